// Requests that are wrong for their command are turned down, change nothing
// and are recorded as protocol errors; every well-formed request passes.
#include "bus_fixture.h"
#include "case_names.h"

namespace {

// One malformed request and the device it is sent to; reason only has to occur somewhere in the
// recorded reason, so a short fragment such as "write-only" is enough.
struct Malformed {
    const char* name;
    std::uint16_t vendor_id;
    std::uint16_t product_id;
    vm::Report request;
    const char* reason;  // a fragment of the recorded reason
};

class ProtocolErrors : public BusTest, public ::testing::WithParamInterface<Malformed> {};

// Requiring exactly one recorded error assumes the error list holds nothing from before this case.
TEST_P(ProtocolErrors, AreAnsweredWithFailureAndRecorded) {
    const Malformed& c = GetParam();
    const vm::DeviceId device = vm::plug(c.vendor_id, c.product_id);

    // Even a rejected request must move the full 65 bytes both ways: the refusal is carried in the
    // answer's status byte, not by a failing transfer.
    const Exchange result = exchange(open(device), c.request);

    EXPECT_EQ(result.sent, 65);
    EXPECT_EQ(result.fetched, 65);
    EXPECT_EQ(result.answer[1], vm::STATUS_REJECTED);
    // A rejected answer carries no data, so bytes 5 to 64 must all be zero; bytes 2 to 4 are not
    // checked here.
    for (std::size_t at = 5; at < 65; ++at) EXPECT_EQ(result.answer[at], 0) << "byte " << at;
    // Comparing with the factory settings shows that a rejected write took no partial effect.
    EXPECT_EQ(vm::settings(device), vm::factory_settings());
    ASSERT_EQ(vm::protocol_errors().size(), 1u);
    EXPECT_EQ(vm::protocol_errors()[0].device, device);
    // The recorded request must be the whole report exactly as sent.
    EXPECT_EQ(hex(vm::protocol_errors()[0].request), hex(c.request));
    EXPECT_NE(vm::protocol_errors()[0].reason.find(c.reason), std::string::npos)
        << vm::protocol_errors()[0].reason;
}

// Vendor id shortened to keep the table rows on one line.
constexpr std::uint16_t Z = vm::ZEP_VENDOR;

// The cases bear out the layout: byte 0 report id, byte 1 status, byte 2 length, byte 3 command
// code with 0x80 as the read flag, byte 4 target, data from byte 5. For example, 0x82 is the read
// form of 0x02, whose length is 2 in COMMANDS, so sending 0x02 with length 1 is refused.
const Malformed MALFORMED[] = {
    // Length byte
    {"PollingLengthOne", Z, CABLE, report({0, 0, 0x01, 0x02, 0, 0x08}), "length byte 1"},
    {"DpiLengthOneShort", Z, CABLE, report({0, 0, 0x2A, 0x83, 0}), "length byte 42"},
    {"KeymapLengthOneLong", Z, CABLE, report({0, 0, 0x25, 0x84, 0}), "length byte 37"},
    {"DebounceLengthZero", Z, CABLE, report({0, 0, 0x00, 0x85, 0}), "length byte 0"},
    {"LedLengthTwo", Z, RECEIVER, report({0, 0, 0x02, 0x08, 1, 1, 2}), "length byte 2"},
    {"BatteryLengthOne", Z, CABLE, report({0, 0, 0x01, 0x8F, 0}), "length byte 1"},
    // Target byte
    {"TargetOneOnTheCable", Z, CABLE, report({0, 0, 0x02, 0x82, 1}),
     "target byte 1, expected 0 on the cable"},
    {"TargetZeroThroughTheReceiver", Z, RECEIVER, report({0, 0, 0x02, 0x82, 0}),
     "target byte 0, expected 1 through the receiver"},
    {"ResetWithoutTargetThroughTheReceiver", Z, 0x0021, report({0, 0, 0x01, 0x09, 0, 1}), "expected 1"},
    {"ConnectStateWithTargetOneThroughTheReceiver", Z, RECEIVER, report({0, 0, 0x01, 0x90, 1}),
     "for the connection-state query"},
    {"ConnectStateWithTargetOneOnTheCable", Z, CABLE, report({0, 0, 0x01, 0x90, 1}), "connection-state"},
    {"TargetTwo", Z, RECEIVER, report({0, 0, 0x01, 0x86, 2}), "target byte 2"},
    // Codes and directions
    {"UnknownCode", Z, CABLE, report({0, 0, 0x01, 0x01, 0}), "unknown command code 0x01"},
    {"UnknownCodeBetweenMacroCommands", Z, CABLE, report({0, 0, 0x08, 0x8D, 0}), "unknown command code 0x8D"},
    {"UnknownCodeAfterMotion", Z, CABLE, report({0, 0, 0x01, 0x12, 0}), "unknown command code 0x12"},
    {"ReadFlagOnReset", Z, CABLE, report({0, 0, 0x01, 0x89, 0}), "read flag on write-only command 0x09"},
    {"ReadFlagOnCreateMacro", Z, CABLE, report({0, 0, 0x06, 0x8B, 0}), "write-only"},
    {"ReadFlagOnDeleteMacro", Z, CABLE, report({0, 0, 0x02, 0x8C, 0}), "write-only"},
    {"BatteryWithoutReadFlag", Z, CABLE, report({0, 0, 0x02, 0x0F, 0}), "without its read flag"},
    {"MacroSpaceWithoutReadFlag", Z, CABLE, report({0, 0, 0x08, 0x0A, 0}), "without its read flag"},
    {"ConnectStateWithoutReadFlag", Z, CABLE, report({0, 0, 0x01, 0x10, 0}), "without its read flag"},
    // Data bytes
    {"ReadCarryingData", Z, CABLE, report({0, 0, 0x02, 0x82, 0, 0x08}), "carries data in byte 5"},
    {"ReadCarryingDataInTheLastByte", Z, CABLE, with(report({0, 0, 0x01, 0x86, 0}), 64, {1}), "byte 64"},
    {"WriteWithDataPastItsLength", Z, CABLE, report({0, 0, 0x01, 0x06, 0, 0x02, 0x01}),
     "byte 6, past its length"},
    {"ResetWithoutItsFixedByte", Z, CABLE, report({0, 0, 0x01, 0x09, 0, 0x00}), "reset with data byte 0"},
    // Header
    {"ReportIdOne", Z, CABLE, report({1, 0, 0x02, 0x82, 0}), "report id 1"},
    {"StatusByteInARequest", Z, CABLE, report({0, 0xA1, 0x02, 0x82, 0}), "status byte 0xA1"},
    // Another vendor's device speaks none of it.
    {"ForeignDevice", 0x046D, 0xC077, report({0, 0, 0x02, 0x82, 0}), "another vendor"},
};

INSTANTIATE_TEST_SUITE_P(Requests, ProtocolErrors, ::testing::ValuesIn(MALFORMED), case_names::ByName{});

// ---- Well-formed requests --------------------------------------------------

struct Command {
    // Includes the read flag, so 0x82 is the read of 0x02; the answer must echo it unchanged.
    std::uint8_t code;  // as sent
    // The one length byte accepted for this command; the read and write forms share it.
    std::uint8_t length;
    // Written from byte 5 on; the read forms carry none, since a read carrying data is refused.
    std::initializer_list<std::uint8_t> data;
};

// Every form of every command, as a correct device layer sends it.
const Command COMMANDS[] = {
    {0x02, 2, {0x08}},
    {0x82, 2, {}},
    {0x03, 0x2B, {1, 2}},
    {0x83, 0x2B, {}},
    {0x04, 0x24, {1, 1}},
    {0x84, 0x24, {}},
    {0x05, 4, {1, 2, 8, 6}},
    {0x85, 4, {}},
    {0x06, 1, {2}},
    {0x86, 1, {}},
    {0x07, 1, {1}},
    {0x87, 1, {}},
    {0x08, 5, {1, 2}},
    {0x88, 5, {}},
    {0x09, 1, {1}},
    {0x8A, 8, {}},
    {0x0B, 6, {0, 9, 0, 0, 0, 16}},  // the delete after it removes this one
    {0x0C, 2, {0, 9}},
    {0x8E, 8, {}},
    {0x8F, 2, {}},
    {0x90, 1, {}},
    {0x11, 1, {1}},
    {0x91, 1, {}},
};

// The parameter is the product id plugged under the vendor's id.
class WellFormed : public BusTest, public ::testing::WithParamInterface<std::uint16_t> {};

TEST_P(WellFormed, EveryCommandIsAcceptedWithTheTargetOfItsLink) {
    const std::uint16_t product = GetParam();
    // The link decides the target byte: 1 through the receiver, 0 on the cable.
    const bool receiver = vm::firmware::link_of(vm::ZEP_VENDOR, product) == vm::firmware::Link::receiver;
    hid_device* handle = plug_and_open(product);

    for (const Command& command : COMMANDS) {
        SCOPED_TRACE(testing::Message() << "command 0x" << std::hex << int{command.code});
        // The connection-state query 0x90 always takes target 0, even through the receiver, where
        // target 1 is refused for it.
        const bool target_one = receiver && command.code != 0x90;
        vm::Report request =
            report({0, 0, command.length, command.code, static_cast<std::uint8_t>(target_one)});
        std::size_t at = 5;
        for (std::uint8_t byte : command.data) request[at++] = byte;

        // The commands run in table order on one device, so earlier writes are in effect for later
        // ones. Each accepted answer echoes the length, code and target of its request.
        const vm::Report answer = exchange(handle, request).answer;
        EXPECT_EQ(answer[1], vm::STATUS_ACCEPTED);
        EXPECT_EQ(answer[2], command.length);
        EXPECT_EQ(answer[3], command.code);
        EXPECT_EQ(answer[4], request[4]);
    }
    // No form of any command may have been recorded as a protocol error on any link.
    EXPECT_TRUE(vm::protocol_errors().empty());
}

// Cable, receiver, and a product id of the vendor that no probe row names.
INSTANTIATE_TEST_SUITE_P(Links, WellFormed, ::testing::Values(CABLE, RECEIVER, 0x0021, 0x1234),
                         [](const auto& info) { return "product_" + case_names::hex(info.param, 4); });

// ---- Errors of the transport itself -------------------------------------------

class OtherInterfaces : public BusTest, public ::testing::WithParamInterface<int> {};

// The same well-formed polling write, opened on interface 0 or 1, is refused and leaves polling at
// 1.
TEST_P(OtherInterfaces, TakeNoCommandReports) {
    const vm::DeviceId device = vm::plug(vm::ZEP_VENDOR, CABLE);
    const vm::Report request = report({0, 0, 0x02, 0x02, 0, 0x08});

    const Exchange result = exchange(open(device, GetParam()), request);

    EXPECT_EQ(result.sent, 65);
    EXPECT_EQ(result.answer[1], vm::STATUS_REJECTED);
    EXPECT_EQ(vm::settings(device).polling, 1);
    ASSERT_EQ(vm::protocol_errors().size(), 1u);
    EXPECT_NE(vm::protocol_errors()[0].reason.find("interface " + std::to_string(GetParam())),
              std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Interfaces, OtherInterfaces, ::testing::Values(0, 1),
                         [](const auto& info) { return "interface_" + std::to_string(info.param); });

// A 64-byte report, one short of the 65 used elsewhere.
TEST_F(BusTest, ReportOfAnotherSizeIsTurnedDown) {
    hid_device* handle = plug_and_open(CABLE);
    const vm::Report request = report({0, 0, 0x02, 0x82, 0});

    // The short send itself reports 64 bytes taken; the size fault shows only in the fetched
    // answer.
    EXPECT_EQ(hid_send_feature_report(handle, request.data(), 64), 64);
    vm::Report answer{};
    EXPECT_EQ(hid_get_feature_report(handle, answer.data(), answer.size()), 65);
    EXPECT_EQ(answer[1], vm::STATUS_REJECTED);
    ASSERT_EQ(vm::protocol_errors().size(), 1u);
    EXPECT_NE(vm::protocol_errors()[0].reason.find("64 bytes"), std::string::npos);
}

// Fetching before any request was sent still returns a full 65-byte report, with the rejected
// status.
TEST_F(BusTest, FetchWithoutARequestAnswersFailure) {
    hid_device* handle = plug_and_open(CABLE);
    vm::Report answer{};

    EXPECT_EQ(hid_get_feature_report(handle, answer.data(), answer.size()), 65);
    EXPECT_EQ(answer[1], vm::STATUS_REJECTED);
    ASSERT_EQ(vm::protocol_errors().size(), 1u);
    EXPECT_NE(vm::protocol_errors()[0].reason.find("no request"), std::string::npos);
}

// The first exchange records no error, so the single error counted belongs to the second fetch of
// the same answer.
TEST_F(BusTest, AnAnswerIsFetchedOnlyOnce) {
    hid_device* handle = plug_and_open(CABLE);
    EXPECT_EQ(exchange(handle, report({0, 0, 0x02, 0x82, 0})).answer[1], vm::STATUS_ACCEPTED);

    vm::Report again{};
    hid_get_feature_report(handle, again.data(), again.size());
    EXPECT_EQ(again[1], vm::STATUS_REJECTED);
    EXPECT_EQ(vm::protocol_errors().size(), 1u);
}

TEST_F(BusTest, FetchOfAnotherReportIdIsTurnedDown) {
    hid_device* handle = plug_and_open(CABLE);
    const vm::Report request = report({0, 0, 0x02, 0x82, 0});
    hid_send_feature_report(handle, request.data(), request.size());

    // Byte 0 of the fetch buffer names the report id asked for: 3 instead of 0.
    vm::Report answer = report({3});
    EXPECT_EQ(hid_get_feature_report(handle, answer.data(), answer.size()), 65);
    EXPECT_EQ(answer[1], vm::STATUS_REJECTED);
    ASSERT_EQ(vm::protocol_errors().size(), 1u);
    EXPECT_NE(vm::protocol_errors()[0].reason.find("report id 3"), std::string::npos);
}

}  // namespace
