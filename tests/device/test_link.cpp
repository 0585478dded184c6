// The exchange of one report and the header every routine puts on it.
#include <gtest/gtest.h>

#include <stdexcept>
#include <tuple>

#include "case_names.h"
#include "device_fixture.h"
#include "routine_cases.h"

namespace device_test {
namespace {

using Kind = virtual_mouse::LogEntry::Kind;

// Each test in this fixture starts with one cable device connected, after the base fixture's own
// setup has run. The device's id is kept so that a test can reach that device's settings and fault
// switches.
class Exchange : public DeviceTest {
protected:
    void SetUp() override {
        DeviceTest::SetUp();
        device_ = connect(CABLE_PID);
    }
    // Stays -1 until SetUp connects. Tests pass it to virtual_mouse::settings and
    // virtual_mouse::faults to shape the mouse they talk to.
    virtual_mouse::DeviceId device_ = -1;
};

// One exchange must be a send, then a single pause of ZEP_EXCHANGE_PAUSE_MS, then a fetch. A
// pause's log_size is how many log entries existed when it ran, so a value of 1 places it between
// the send and the fetch.
TEST_F(Exchange, PausesThirtyMillisecondsBetweenSendAndFetch) {
    zep_report answer{};
    // This is an ASSERT because every check below reads the log that this call produced.
    ASSERT_TRUE(zep_send_cmd(ZEP_BATTERY_CMD.data(), answer.data()));

    ASSERT_EQ(pauses(), 1u);
    EXPECT_EQ(pause_record().pauses[0].milliseconds, ZEP_EXCHANGE_PAUSE_MS);
    EXPECT_EQ(pause_record().pauses[0].log_size, 1u)
        << "the pause must come after the send, before the fetch";
    // The log is in call order: entry 0 is the request sent, entry 1 is the answer fetched.
    const auto& log = virtual_mouse::log();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].kind, Kind::send);
    EXPECT_EQ(log[0].report, ZEP_BATTERY_CMD);
    EXPECT_EQ(log[1].kind, Kind::fetch);
    // The caller's buffer must hold the fetched report byte for byte, with its status byte
    // acknowledged.
    EXPECT_EQ(answer, log[1].report);
    EXPECT_EQ(answer[ZEP_OFFSET_STATUS], ZEP_STATUS_OK);
}

// If the send fails, the routine must stop at once: no pause, no fetch and a false result.
TEST_F(Exchange, FailedSendMakesNoPauseAndNoFetch) {
    virtual_mouse::faults(device_).sends_fail = 1;
    zep_report answer{};
    EXPECT_FALSE(zep_send_cmd(ZEP_BATTERY_CMD.data(), answer.data()));
    EXPECT_EQ(pauses(), 0u);
    EXPECT_EQ(sends(), 1u);
    EXPECT_EQ(fetches(), 0u);
    // Comparing against a value-initialised report shows that nothing was written into the
    // caller's buffer.
    EXPECT_EQ(answer, zep_report{});
}

// Here the failure comes only after the pause has been taken. So the pause and the fetch each
// count once, and the call still returns false.
TEST_F(Exchange, FailedFetchIsAFailureAfterThePause) {
    virtual_mouse::faults(device_).fetches_fail = 1;
    zep_report answer{};
    EXPECT_FALSE(zep_send_cmd(ZEP_BATTERY_CMD.data(), answer.data()));
    EXPECT_EQ(pauses(), 1u);
    EXPECT_EQ(fetches(), 1u);
}

// zep_Handle is the global open device. With it null, the routine has to return false before
// anything is logged or paused.
TEST_F(Exchange, WithoutAnOpenDeviceNothingReachesTheBus) {
    // The open handle is put back before any check runs, so a failing expectation cannot leave the
    // global null for later code.
    hid_device* open = zep_Handle;
    zep_Handle = nullptr;
    zep_report answer{};
    const bool result = zep_send_cmd(ZEP_BATTERY_CMD.data(), answer.data());
    zep_Handle = open;

    EXPECT_FALSE(result);
    EXPECT_TRUE(virtual_mouse::log().empty());
    EXPECT_EQ(pauses(), 0u);
}

// Any status but the acknowledgement fails, however good the data looks.
class AnswerStatus : public Exchange, public ::testing::WithParamInterface<std::uint8_t> {};

// The mouse holds polling 8 but answers with status GetParam(). The routine must return false and
// leave the caller's 4 untouched.
TEST_P(AnswerStatus, OtherThanAcknowledgementFailsAndKeepsTheNumber) {
    virtual_mouse::settings(device_).polling = 8;
    virtual_mouse::faults(device_).bad_status = 1;
    virtual_mouse::faults(device_).status_byte = GetParam();
    std::int32_t polling = 4;
    EXPECT_FALSE(zep_set_get_polling(true, &polling));
    EXPECT_EQ(polling, 4);
    // This proves the failure came from the status alone: the last logged report, the fetched
    // answer, still carried 8 at the data offset.
    EXPECT_EQ(virtual_mouse::log().back().report[ZEP_OFFSET_DATA], 8) << "the answer carried valid data";
}

// Each case is named status_ followed by its byte as case_names::hex renders it. The values run
// from 0x00 to 0xFF.
INSTANTIATE_TEST_SUITE_P(Statuses, AnswerStatus, ::testing::Values(0x00, 0x01, 0xA0, 0xA2, 0x21, 0xFF),
                         [](const auto& info) {
                             return "status_" + case_names::hex(static_cast<std::uint32_t>(info.param));
                         });

// An acknowledged answer whose data is all zero must succeed and overwrite the caller's records
// with zeros. It must not be taken as "nothing to decode".
TEST_F(Exchange, AcknowledgedAnswerOfZerosStoresZeros) {
    // The tamper hook edits every answer before the routine sees it. Zeroing from the length byte
    // onward keeps the report id and status bytes in front of it, so the answer stays
    // acknowledged.
    virtual_mouse::faults(device_).tamper = [](std::uint8_t, virtual_mouse::Report& answer) {
        std::fill(answer.begin() + ZEP_OFFSET_LENGTH, answer.end(), std::uint8_t{0});
    };
    std::int32_t polling = 7;
    // All start values are non-zero, so a record the routine skipped could not pass for a decoded
    // zero.
    struct_zep_keymap keys{{1, 2, 3, 4, 5, 11}, {9, 9, 9, 9, 9, 9}, {8, 8, 8, 8, 8, 8}};
    struct_zep_led led{1, 2};
    EXPECT_TRUE(zep_set_get_polling(true, &polling));
    EXPECT_TRUE(zep_set_get_keys(true, &keys));
    EXPECT_TRUE(zep_set_get_led(true, &led));
    EXPECT_EQ(polling, 0);
    EXPECT_TRUE(same_record(keys, struct_zep_keymap{}));
    EXPECT_TRUE(same_record(led, struct_zep_led{}));
}

// A fetch that delivers fewer bytes is judged on those: without the byte the
// routine decodes it fails, and the caller's number stays.
struct ShortAnswer {
    // The number of bytes the shortened fetch delivers.
    std::size_t length;
    bool succeeds;  // the status byte and byte 5 arrived
    // The value the caller's variable must hold afterwards: 77 is kept on failure, and the mouse's
    // 2 is stored on success.
    std::int32_t lift_off;
};

class ShortFetch : public Exchange, public ::testing::WithParamInterface<ShortAnswer> {};

TEST_P(ShortFetch, IsJudgedOnTheBytesThatArrived) {
    virtual_mouse::settings(device_).lift_off = 2;
    // short_answers switches truncation on, and short_length sets how many answer bytes arrive.
    virtual_mouse::faults(device_).short_answers = 1;
    virtual_mouse::faults(device_).short_length = GetParam().length;
    std::int32_t lift_off = 77;
    EXPECT_EQ(zep_set_get_lift_off(true, &lift_off), GetParam().succeeds);
    EXPECT_EQ(lift_off, GetParam().lift_off);
}

// Lengths 0, 1, 2 and 5 all end before index 5, the decoded byte, so they fail and keep 77. Length
// 2 fails even though the status byte at index 1 arrived. Length 6 is the shortest that reaches
// index 5, so it yields 2.
INSTANTIATE_TEST_SUITE_P(Lengths, ShortFetch,
                         ::testing::Values(ShortAnswer{0, false, 77}, ShortAnswer{1, false, 77},
                                           ShortAnswer{2, false, 77}, ShortAnswer{5, false, 77},
                                           ShortAnswer{6, true, 2}, ShortAnswer{64, true, 2}),
                         [](const auto& info) { return std::to_string(info.param.length) + "_bytes"; });

// The one-byte field keeps only the low eight bits. 300 is 0x12C, so 0x2C (44) goes out in the
// request and is what the mouse stores.
TEST_F(Exchange, OneByteFieldTakesTheLowEightBits) {
    std::int32_t polling = 300;
    ASSERT_TRUE(zep_set_get_polling(false, &polling));
    EXPECT_EQ(only_request()[ZEP_OFFSET_DATA], 0x2C);
    EXPECT_EQ(virtual_mouse::settings(device_).polling, 0x2C);
}

// Read and write request of one command differ only in the code's read flag
// and in the data bytes, which a read leaves at 0.
struct ReadWritePair {
    std::string_view name;
    // Makes one call of its routine in the given direction and returns the routine's result.
    bool (*run)(bool is_get);  // with a record whose data bytes are not all 0
};

// Lets gtest print a parameter by its name.
std::ostream& operator<<(std::ostream& out, const ReadWritePair& pair) {
    return out << pair.name;
}

// Each routine here both reads and writes. The start values make every write request carry at
// least one non-zero data byte, which the test checks.
const ReadWritePair READ_WRITE_COMMANDS[] = {
    {"polling",
     [](bool is_get) {
         std::int32_t v = 8;
         return zep_set_get_polling(is_get, &v);
     }},
    {"debounce",
     [](bool is_get) {
         std::int32_t v = 4;
         return zep_set_get_debounce(is_get, &v);
     }},
    {"lift_off",
     [](bool is_get) {
         std::int32_t v = 2;
         return zep_set_get_lift_off(is_get, &v);
     }},
    {"angle",
     [](bool is_get) {
         std::int32_t v = 1;
         return zep_set_get_angle(is_get, &v);
     }},
    {"motion",
     [](bool is_get) {
         std::int32_t v = 1;
         return zep_set_get_motion(is_get, &v);
     }},
    {"dpi",
     [](bool is_get) {
         struct_zep_dpi_color v{3, 2, {800, 1600}, {0x123456}};
         return zep_set_get_dpis_colors(is_get, &v);
     }},
    {"keys",
     [](bool is_get) {
         struct_zep_keymap v{{1, 2, 3, 27, 5, 24}, {}, {}};
         return zep_set_get_keys(is_get, &v);
     }},
    {"led",
     [](bool is_get) {
         struct_zep_led v{1, 2};
         return zep_set_get_led(is_get, &v);
     }},
};

class ReadAndWriteRequest : public Exchange, public ::testing::WithParamInterface<ReadWritePair> {};

// Runs the write, then the read, of one command, and compares the two requests that were sent.
TEST_P(ReadAndWriteRequest, DifferOnlyInReadFlagAndData) {
    ASSERT_TRUE(GetParam().run(false));
    ASSERT_TRUE(GetParam().run(true));
    // sent() keeps sending order, so index 0 is the write and index 1 is the read.
    const auto requests = virtual_mouse::sent();
    ASSERT_EQ(requests.size(), 2u);
    const zep_report& write = requests[0];
    const zep_report& read = requests[1];

    // The tables pair write 0x02 with read 0x82. With the flag clear in the write code, OR-ing it
    // in must give exactly the read code.
    EXPECT_EQ(read[ZEP_OFFSET_CODE], write[ZEP_OFFSET_CODE] | ZEP_READ_FLAG);
    EXPECT_EQ(write[ZEP_OFFSET_CODE] & ZEP_READ_FLAG, 0);
    // The report id, status, length and target bytes must match, so the two requests differ only
    // where this test allows.
    for (std::size_t i : {ZEP_OFFSET_REPORT_ID, ZEP_OFFSET_STATUS, ZEP_OFFSET_LENGTH, ZEP_OFFSET_TARGET})
        EXPECT_EQ(read[i], write[i]) << "byte " << i;
    // A read sends no data: every byte from ZEP_OFFSET_DATA to the end must be 0. The report is
    // printed in hex on failure.
    EXPECT_TRUE(std::all_of(read.begin() + ZEP_OFFSET_DATA, read.end(), [](auto b) { return b == 0; }))
        << hex(read);
    // Without any non-zero write data, the read-versus-write data check above would prove nothing.
    EXPECT_TRUE(std::any_of(write.begin() + ZEP_OFFSET_DATA, write.end(), [](auto b) { return b != 0; }))
        << "the write carried no data to tell apart: " << hex(write);
}

INSTANTIATE_TEST_SUITE_P(EveryReadWriteCommand, ReadAndWriteRequest, ::testing::ValuesIn(READ_WRITE_COMMANDS),
                         case_names::ByName{});

// The request of every routine: its template's length byte and code, and the
// target byte of the path; the connection-state query always says cable.
struct RequestHeader {
    std::string_view routine;
    std::uint8_t length;
    std::uint8_t code;
};

// Holds the length byte and code each routine's request must carry. Read codes are the write codes
// with the high bit set, for example 0x05 and 0x85. battery, connect_state, macro_space and
// macro_list have no write row.
const RequestHeader REQUEST_HEADERS[] = {
    {"polling_read", 2, 0x82},   {"polling_write", 2, 0x02}, {"debounce_read", 4, 0x85},
    {"debounce_write", 4, 0x05}, {"lift_off_read", 1, 0x86}, {"lift_off_write", 1, 0x06},
    {"angle_read", 1, 0x87},     {"angle_write", 1, 0x07},   {"motion_read", 1, 0x91},
    {"motion_write", 1, 0x11},   {"reset", 1, 0x09},         {"dpi_read", 0x2B, 0x83},
    {"dpi_write", 0x2B, 0x03},   {"keys_read", 0x24, 0x84},  {"keys_write", 0x24, 0x04},
    {"led_read", 5, 0x88},       {"led_write", 5, 0x08},     {"battery", 2, 0x8F},
    {"connect_state", 1, 0x90},  {"macro_space", 8, 0x8A},   {"macro_list", 8, 0x8E},
    {"macro_create", 6, 0x0B},   {"macro_delete", 2, 0x0C},
};

// Searches the table one row at a time. A routine with no row throws logic_error, so it fails
// loudly instead of being compared with nothing.
const RequestHeader& header_of(std::string_view routine) {
    for (const auto& header : REQUEST_HEADERS)
        if (header.routine == routine) return header;
    throw std::logic_error("no header for " + std::string(routine));
}

class RequestOnPath : public DeviceTest,
                      public ::testing::WithParamInterface<std::tuple<RoutineCase, bool>> {};

// Runs every routine of ALL_ROUTINES on both the cable and the receiver path.
TEST_P(RequestOnPath, CarriesTheCommandsHeaderAndTargetByte) {
    const auto& [routine, wireless] = GetParam();
    connect(wireless ? RECEIVER_PID : CABLE_PID, mouse_for_every_routine());
    // is_wireless is the global path flag. Checking it first makes sure the expected target byte
    // fits the path actually chosen.
    ASSERT_EQ(is_wireless, wireless);

    CallerRecords records;
    EXPECT_TRUE(routine.run(records));
    // Each routine is expected to send a single request, and that request is the one checked here.
    const zep_report request = only_request();
    const RequestHeader& expected = header_of(routine.name);
    // On the receiver path, every request carries target byte 1 except the connection-state query.
    // That query stays 0, as every request does on cable.
    const bool addressed = wireless && routine.name != "connect_state";

    EXPECT_EQ(request[ZEP_OFFSET_REPORT_ID], 0);
    EXPECT_EQ(request[ZEP_OFFSET_STATUS], 0);
    EXPECT_EQ(request[ZEP_OFFSET_LENGTH], expected.length);
    EXPECT_EQ(request[ZEP_OFFSET_CODE], expected.code);
    EXPECT_EQ(request[ZEP_OFFSET_TARGET], addressed ? 1 : 0);
}

// Combine crosses each routine with false and true. Names take the form polling_read_cable or
// polling_read_receiver.
INSTANTIATE_TEST_SUITE_P(EveryRoutine, RequestOnPath,
                         ::testing::Combine(::testing::ValuesIn(ALL_ROUTINES), ::testing::Bool()),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) ? "_receiver" : "_cable");
                         });

// The templates are the command table, and no routine writes into them.
struct TemplateRow {
    std::string_view name;
    const zep_report* command;
    std::uint8_t length;
    std::uint8_t code;
    // The one data byte the template itself holds. Only reset has 1; every other template's data
    // is zero.
    std::uint8_t fixed_data;
};

const TemplateRow TEMPLATES[] = {
    {"polling", &ZEP_POLLING_CMD, 2, 0x02, 0},
    {"dpi_color", &ZEP_DPI_COLOR_CMD, 43, 0x03, 0},
    {"keymap", &ZEP_KEYMAP_CMD, 36, 0x04, 0},
    {"debounce", &ZEP_DEBOUNCE_CMD, 4, 0x05, 0},
    {"lift_off", &ZEP_LIFT_OFF_CMD, 1, 0x06, 0},
    {"angle", &ZEP_ANGLE_CMD, 1, 0x07, 0},
    {"led", &ZEP_LED_CMD, 5, 0x08, 0},
    {"reset", &ZEP_RESET_CMD, 1, 0x09, 1},
    {"micro_space", &ZEP_GET_MICRO_SPACE_CMD, 8, 0x8A, 0},
    {"create_micro", &ZEP_CREATE_MICRO, 6, 0x0B, 0},
    {"delete_micro", &ZEP_DELETE_MICRO, 2, 0x0C, 0},
    {"all_micro_id_size", &ZEP_GET_ALL_MICRO_ID_SIZE, 8, 0x8E, 0},
    {"battery", &ZEP_BATTERY_CMD, 2, 0x8F, 0},
    {"connect_state", &ZEP_CONNECT_STATE_CMD, 1, 0x90, 0},
    {"motion", &ZEP_MOTION_CMD, 1, 0x11, 0},
};

class CommandTemplate : public DeviceTest, public ::testing::WithParamInterface<TemplateRow> {};

// The expected report is all zeros except the length, the code and the first data byte. Any other
// non-zero byte in a template makes the test fail.
TEST_P(CommandTemplate, MatchesTheCommandTable) {
    zep_report expected{};
    expected[ZEP_OFFSET_LENGTH] = GetParam().length;
    expected[ZEP_OFFSET_CODE] = GetParam().code;
    expected[ZEP_OFFSET_DATA] = GetParam().fixed_data;
    EXPECT_EQ(*GetParam().command, expected) << hex(*GetParam().command);
}

// ByName takes each case's name from its name field.
INSTANTIATE_TEST_SUITE_P(AllFifteen, CommandTemplate, ::testing::ValuesIn(TEMPLATES), case_names::ByName{});

}  // namespace
}  // namespace device_test
