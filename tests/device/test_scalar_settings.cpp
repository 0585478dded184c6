// Polling rate, debounce, lift-off, angle snapping, motion sync and reset.
#include <gtest/gtest.h>

#include "case_names.h"
#include "device_fixture.h"

namespace device_test {
namespace {

// Empty fixture over DeviceTest, so every test below shares its connection helpers and the virtual
// mouse it sets up.
class ScalarSettings : public DeviceTest {};

// The exact request of one call, on the path its row names.
struct ExactRequest {
    // Printed by the operator<< below, so a failing row is reported by this name.
    std::string_view name;
    // Picks the path: true connects through RECEIVER_PID, false through CABLE_PID, and the
    // expected request differs between the two.
    bool wireless;
    // A call with no arguments that returns whether the routine succeeded; rows fill it with a
    // write_value or read_value instantiation, or with zep_set_default directly.
    bool (*run)();
    // The expected request is these bytes followed by zeros_after zero bytes; in every row the two
    // add up to 65, e.g. 6 + 59 for a write, 5 + 60 for a read, 9 + 56 for a debounce write.
    std::string_view leading_bytes;
    std::size_t zeros_after;
};

// Lets gtest print the row by its name instead of dumping the struct's bytes.
std::ostream& operator<<(std::ostream& out, const ExactRequest& row) {
    return out << row.name;
}

class ScalarRequest : public ScalarSettings, public ::testing::WithParamInterface<ExactRequest> {};

// Exactly one request must have been sent, and it is compared as a hex rendering against the
// expected bytes.
TEST_P(ScalarRequest, IsByteExact) {
    // The connection has to exist before the call, since the request depends on which path the
    // routine sees.
    connect(GetParam().wireless ? RECEIVER_PID : CABLE_PID);
    EXPECT_TRUE(GetParam().run());
    EXPECT_EQ(hex(only_request()), hex(report_bytes(GetParam().leading_bytes, GetParam().zeros_after)));
}

// The value is a template argument so each instantiation is a plain bool(*)() that fits
// ExactRequest::run; false selects the write direction.
template <auto Routine, std::int32_t Value>
bool write_value() {
    // A local copy is needed because the routine takes a pointer and may write the answered value
    // back into it.
    std::int32_t number = Value;
    return Routine(false, &number);
}

template <auto Routine>
bool read_value() {
    // The starting value does not matter here: only the sent request is checked, not what the read
    // leaves behind.
    std::int32_t number = -1;
    return Routine(true, &number);
}

// The polling 300 and -1 rows expect the call to succeed and send only the value's low byte: 300
// is 0x12C, so 2C goes out, and -1 goes out as FF.
INSTANTIATE_TEST_SUITE_P(
    Requests, ScalarRequest,
    ::testing::Values(
        ExactRequest{"polling_write_8_cable", false, write_value<zep_set_get_polling, 8>, "00 00 02 02 00 08",
                     59},
        ExactRequest{"polling_read_receiver", true, read_value<zep_set_get_polling>, "00 00 02 82 01", 60},
        ExactRequest{"debounce_write_row_3_receiver", true, write_value<zep_set_get_debounce, 3>,
                     "00 00 04 05 01 03 14 06 10", 56},
        ExactRequest{"debounce_write_row_0_cable", false, write_value<zep_set_get_debounce, 0>,
                     "00 00 04 05 00 00 01 0C 06", 56},
        ExactRequest{"debounce_write_row_1_cable", false, write_value<zep_set_get_debounce, 1>,
                     "00 00 04 05 00 01 02 08 06", 56},
        ExactRequest{"debounce_write_row_2_receiver", true, write_value<zep_set_get_debounce, 2>,
                     "00 00 04 05 01 02 00 08 08", 56},
        ExactRequest{"debounce_write_row_4_cable", false, write_value<zep_set_get_debounce, 4>,
                     "00 00 04 05 00 04 19 0A 14", 56},
        ExactRequest{"debounce_read_cable", false, read_value<zep_set_get_debounce>, "00 00 04 85 00", 60},
        ExactRequest{"lift_off_write_2_cable", false, write_value<zep_set_get_lift_off, 2>,
                     "00 00 01 06 00 02", 59},
        ExactRequest{"lift_off_read_receiver", true, read_value<zep_set_get_lift_off>, "00 00 01 86 01", 60},
        ExactRequest{"angle_write_1", false, write_value<zep_set_get_angle, 1>, "00 00 01 07 00 01", 59},
        ExactRequest{"angle_write_0", false, write_value<zep_set_get_angle, 0>, "00 00 01 07 00 00", 59},
        ExactRequest{"motion_write_1", false, write_value<zep_set_get_motion, 1>, "00 00 01 11 00 01", 59},
        ExactRequest{"motion_write_0_receiver", true, write_value<zep_set_get_motion, 0>, "00 00 01 11 01 00",
                     59},
        ExactRequest{"motion_read_cable", false, read_value<zep_set_get_motion>, "00 00 01 91 00", 60},
        ExactRequest{"polling_write_300_cable", false, write_value<zep_set_get_polling, 300>,
                     "00 00 02 02 00 2C", 59},
        ExactRequest{"polling_write_minus_1_cable", false, write_value<zep_set_get_polling, -1>,
                     "00 00 02 02 00 FF", 59},
        ExactRequest{"reset_cable", false, zep_set_default, "00 00 01 09 00 01", 59},
        ExactRequest{"reset_receiver", true, zep_set_default, "00 00 01 09 01 01", 59}),
    case_names::ByName{});

// After a read and after a write alike the number is answer byte 5, so a
// mouse that holds another value than was written has the last word.
struct Setting {
    std::string_view name;
    // Called as routine(read, &value): false writes *value, true reads into it, and both return
    // whether the exchange succeeded.
    bool (*routine)(bool, std::int32_t*);
    // The value WriteKeepsTheValueTheMouseReports writes and, when no answer is forced, expects
    // back.
    std::int32_t written;
};

std::ostream& operator<<(std::ostream& out, const Setting& setting) {
    return out << setting.name;
}

// round_trips picks entries by position (0 polling, 1 debounce, 2 lift-off, 3 angle, 4 motion), so
// reordering this table changes what those trips test.
const Setting SETTINGS[] = {
    {"polling", zep_set_get_polling, 8},   {"debounce", zep_set_get_debounce, 2},
    {"lift_off", zep_set_get_lift_off, 2}, {"angle", zep_set_get_angle, 1},
    {"motion", zep_set_get_motion, 1},
};

class ScalarAnswer : public ScalarSettings, public ::testing::WithParamInterface<Setting> {};

// Without a forced answer, the write leaves the written value in place. Forcing a different answer
// byte then shows that the routine copies the mouse's value over the caller's.
TEST_P(ScalarAnswer, WriteKeepsTheValueTheMouseReports) {
    const virtual_mouse::DeviceId mouse = connect(CABLE_PID);
    std::int32_t number = GetParam().written;
    ASSERT_TRUE(GetParam().routine(false, &number));
    EXPECT_EQ(number, GetParam().written);

    // 0xC3 is not the written value of any setting, so the next call's overwrite is visible.
    answer_with(mouse, ZEP_OFFSET_DATA, {0xC3});
    ASSERT_TRUE(GetParam().routine(false, &number));
    EXPECT_EQ(number, 0xC3);
}

// 0x81 has its top bit set and is followed by 0x7F bytes, so the expected 0x81 (129) rules out
// both sign extension (-127) and a read that runs into the following bytes. The starting value of
// -5 would show if the routine wrote nothing.
TEST_P(ScalarAnswer, ReadTakesAnswerByteFiveOnly) {
    const virtual_mouse::DeviceId mouse = connect(CABLE_PID);
    answer_with(mouse, ZEP_OFFSET_DATA, {0x81, 0x7F, 0x7F, 0x7F});
    std::int32_t number = -5;
    ASSERT_TRUE(GetParam().routine(true, &number));
    EXPECT_EQ(number, 0x81) << "an unsigned byte, not sign-extended";
}

INSTANTIATE_TEST_SUITE_P(EverySetting, ScalarAnswer, ::testing::ValuesIn(SETTINGS), case_names::ByName{});

// The first answer agrees with the written 2; the second call still writes 2, but the answer of 1
// ends up in the caller's variable.
TEST_F(ScalarSettings, LiftOffWriteTakesTheAnsweredValue) {
    const virtual_mouse::DeviceId mouse = connect(CABLE_PID);
    std::int32_t lift_off = 2;
    answer_with(mouse, ZEP_OFFSET_DATA, {2});
    ASSERT_TRUE(zep_set_get_lift_off(false, &lift_off));
    EXPECT_EQ(lift_off, 2);
    answer_with(mouse, ZEP_OFFSET_DATA, {1});
    ASSERT_TRUE(zep_set_get_lift_off(false, &lift_off));
    EXPECT_EQ(lift_off, 1);
}

// With the mouse holding row 2, the read reports the index 2 itself, not the row's bytes that a
// write sends.
TEST_F(ScalarSettings, DebounceReadGivesTheRowIndex) {
    virtual_mouse::Settings settings = virtual_mouse::factory_settings();
    settings.debounce = 2;
    connect(CABLE_PID, settings);
    std::int32_t debounce = 0;
    ASSERT_TRUE(zep_set_get_debounce(true, &debounce));
    EXPECT_EQ(debounce, 2);
}

// There is no row to send for an index outside the table.
class DebounceOutsideTheTable : public ScalarSettings, public ::testing::WithParamInterface<std::int32_t> {};

// The call must fail, leave the caller's value unchanged and log no exchange at all. 256 and
// INT32_MIN both have a low byte of 0, a valid row, so they show that the index is checked before
// any narrowing to a byte.
TEST_P(DebounceOutsideTheTable, IsNotSent) {
    connect(CABLE_PID);
    std::int32_t debounce = GetParam();
    EXPECT_FALSE(zep_set_get_debounce(false, &debounce));
    EXPECT_EQ(debounce, GetParam());
    EXPECT_TRUE(virtual_mouse::log().empty());
}

INSTANTIATE_TEST_SUITE_P(Indexes, DebounceOutsideTheTable, ::testing::Values(-1, 5, 256, INT32_MIN),
                         [](const auto& info) { return "row_" + case_names::number(info.param); });

// Written values are what the mouse then holds and reads back.
struct RoundTrip {
    Setting setting;
    std::int32_t value;
};

std::ostream& operator<<(std::ostream& out, const RoundTrip& trip) {
    return out << trip.setting.name << "_" << trip.value;
}

class ScalarRoundTrip : public ScalarSettings, public ::testing::WithParamInterface<RoundTrip> {};

// Runs over the receiver path. Both the read and the caller's written variable, which the write
// overwrites from the answer, must equal the value.
TEST_P(ScalarRoundTrip, WriteThenReadGivesTheValue) {
    connect(RECEIVER_PID);
    std::int32_t written = GetParam().value;
    ASSERT_TRUE(GetParam().setting.routine(false, &written));
    std::int32_t read = -1;
    ASSERT_TRUE(GetParam().setting.routine(true, &read));
    EXPECT_EQ(read, GetParam().value);
    EXPECT_EQ(written, GetParam().value);
}

// 6 polling values, 5 debounce rows, 2 lift-off values and 0 and 1 for both angle and motion: 17
// trips in all.
std::vector<RoundTrip> round_trips() {
    std::vector<RoundTrip> trips;
    for (std::int32_t polling : {1, 2, 4, 8, 32, 64}) trips.push_back({SETTINGS[0], polling});
    for (std::int32_t row = 0; row < 5; ++row) trips.push_back({SETTINGS[1], row});
    for (std::int32_t lift_off : {1, 2}) trips.push_back({SETTINGS[2], lift_off});
    for (std::int32_t on : {0, 1}) {
        trips.push_back({SETTINGS[3], on});
        trips.push_back({SETTINGS[4], on});
    }
    return trips;
}

// Names each case as setting and value, e.g. polling_64 or debounce_3.
INSTANTIATE_TEST_SUITE_P(EveryValue, ScalarRoundTrip, ::testing::ValuesIn(round_trips()),
                         [](const auto& info) {
                             return std::string(info.param.setting.name) + "_" +
                                    std::to_string(info.param.value);
                         });

// Moves polling and lift-off away from their defaults first. The same variables are then reused
// for the reads, so after the reset they hold what the mouse reports.
TEST_F(ScalarSettings, ResetRestoresFactorySettings) {
    connect(CABLE_PID);
    std::int32_t polling = 64;
    std::int32_t lift_off = 2;
    ASSERT_TRUE(zep_set_get_polling(false, &polling));
    ASSERT_TRUE(zep_set_get_lift_off(false, &lift_off));

    EXPECT_TRUE(zep_set_default());
    ASSERT_TRUE(zep_set_get_polling(true, &polling));
    ASSERT_TRUE(zep_set_get_lift_off(true, &lift_off));
    EXPECT_EQ(polling, virtual_mouse::factory_settings().polling);
    EXPECT_EQ(lift_off, virtual_mouse::factory_settings().lift_off);
}

}  // namespace
}  // namespace device_test
