// Handles, the counters, and the log of every report sent and answered.
#include <string>
#include <vector>

#include "bus_fixture.h"
#include "case_names.h"

namespace {

// ---- Handles ---------------------------------------------------------------

class Handles : public BusTest, public ::testing::WithParamInterface<int> {};

TEST_P(Handles, EachInterfaceOpensToItsOwnHandle) {
    // The receiver is plugged first so the cable mouse is not the only device on the bus. With the
    // marked path style, each interface number must still lead back to this device and interface.
    vm::plug(vm::ZEP_VENDOR, RECEIVER);
    const vm::DeviceId device =
        vm::plug(vm::ZEP_VENDOR, CABLE, vm::factory_settings(), vm::PathStyle::marked);

    hid_device* handle = open(device, GetParam());

    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(vm::device_of(handle), device);
    EXPECT_EQ(vm::interface_of(handle), GetParam());
}

INSTANTIATE_TEST_SUITE_P(Interfaces, Handles, ::testing::Values(0, 1, 2),
                         [](const auto& info) { return "interface_" + std::to_string(info.param); });

TEST_F(BusTest, OpensAndClosesAreCounted) {
    const vm::DeviceId device = vm::plug(vm::ZEP_VENDOR, CABLE);
    hid_device* first = open(device);
    hid_device* second = open(device);
    // Each open yields a distinct handle, even for the same device.
    EXPECT_NE(first, second);
    EXPECT_EQ(vm::counters().opens, 2);
    EXPECT_EQ(vm::counters().open_handles, 2);

    hid_close(first);
    EXPECT_EQ(vm::counters().closes, 1);
    EXPECT_EQ(vm::counters().open_handles, 1);
    // A closed handle is no longer mapped, so device_of gives -1 for it. The other handle of the
    // same device stays mapped.
    EXPECT_EQ(vm::device_of(first), -1);
    EXPECT_EQ(vm::device_of(second), device);
}

TEST_F(BusTest, UnknownPathsDoNotOpen) {
    vm::plug(vm::ZEP_VENDOR, CABLE);

    // An unknown path, an empty string and null all fail to open, and failed attempts do not count
    // as opens.
    EXPECT_EQ(hid_open_path("/dev/hidraw9"), nullptr);
    EXPECT_EQ(hid_open_path(""), nullptr);
    EXPECT_EQ(hid_open_path(nullptr), nullptr);
    EXPECT_EQ(vm::counters().opens, 0);
}

TEST_F(BusTest, ClosedHandleNoLongerTalks) {
    hid_device* handle = plug_and_open(CABLE);
    hid_close(handle);

    const Exchange result = exchange(handle, report({0, 0, 0x02, 0x82, 0}));

    // Both transfers on a closed handle fail with -1, yet both attempts are still logged, with
    // device and interface -1.
    EXPECT_EQ(result.sent, -1);
    EXPECT_EQ(result.fetched, -1);
    ASSERT_EQ(vm::log().size(), 2u);
    EXPECT_EQ(vm::log()[0].device, -1);
    EXPECT_EQ(vm::log()[0].interface_number, -1);
}

TEST_F(BusTest, NullHandleIsRefused) {
    vm::plug(vm::ZEP_VENDOR, CABLE);
    const vm::Report request = report({0, 0, 0x02, 0x82, 0});
    vm::Report answer{};

    // A null handle fails both transfers with -1, and closing null leaves the handle count
    // untouched.
    EXPECT_EQ(hid_send_feature_report(nullptr, request.data(), request.size()), -1);
    EXPECT_EQ(hid_get_feature_report(nullptr, answer.data(), answer.size()), -1);
    hid_close(nullptr);
    EXPECT_EQ(vm::counters().open_handles, 0);
}

TEST_F(BusTest, HandlesOfOneDeviceKeepTheirOwnAnswers) {
    const vm::DeviceId device = vm::plug(vm::ZEP_VENDOR, CABLE);
    hid_device* first = open(device);
    hid_device* second = open(device);
    const vm::Report polling = report({0, 0, 0x02, 0x82, 0});
    const vm::Report led = report({0, 0, 0x05, 0x88, 0});
    // Each handle keeps its own pending answer. The LED read through the second handle must not
    // replace the polling answer that the first will fetch.
    hid_send_feature_report(first, polling.data(), polling.size());
    hid_send_feature_report(second, led.data(), led.size());

    vm::Report answer{};
    hid_get_feature_report(first, answer.data(), answer.size());
    EXPECT_EQ(answer[3], 0x82);
}

TEST_F(BusTest, InitAndExitMayRepeat) {
    EXPECT_EQ(hid_init(), 0);
    EXPECT_EQ(hid_exit(), 0);
    EXPECT_EQ(hid_init(), 0);
    EXPECT_EQ(hid_exit(), 0);
    EXPECT_EQ(vm::counters().inits, 2);
    EXPECT_EQ(vm::counters().exits, 2);
}

TEST_F(BusTest, ExitRecordsTheHandlesStillOpen) {
    // -1 marks that no exit has happened yet.
    EXPECT_EQ(vm::counters().handles_open_at_last_exit, -1) << "before any exit";
    const vm::DeviceId device = vm::plug(vm::ZEP_VENDOR, CABLE);
    hid_device* first = open(device);
    hid_device* second = open(device, 0);

    // Exit only records the number of open handles without closing them. The closes after it still
    // work, and only the next exit updates the value.
    EXPECT_EQ(hid_exit(), 0);
    EXPECT_EQ(vm::counters().handles_open_at_last_exit, 2);
    hid_close(first);
    EXPECT_EQ(vm::counters().handles_open_at_last_exit, 2) << "a close after the exit changes nothing";
    hid_close(second);
    EXPECT_EQ(hid_exit(), 0);
    EXPECT_EQ(vm::counters().handles_open_at_last_exit, 0);

    vm::reset();
    EXPECT_EQ(vm::counters().handles_open_at_last_exit, -1);
}

TEST_F(BusTest, ResetEmptiesEverything) {
    hid_device* handle = plug_and_open(CABLE);
    hid_init();
    // Target byte 1 on a cable handle is what makes this a protocol error.
    exchange(handle, report({0, 0, 0x02, 0x82, 1}));  // a protocol error on the cable
    vm::set_init_fails(true);

    // Reset also clears the forced init failure, which is why hid_init succeeds afterwards.
    vm::reset();

    EXPECT_EQ(vm::counters().inits, 0);
    EXPECT_EQ(vm::counters().opens, 0);
    EXPECT_EQ(vm::counters().open_handles, 0);
    EXPECT_TRUE(vm::log().empty());
    EXPECT_TRUE(vm::protocol_errors().empty());
    EXPECT_FALSE(vm::plugged(0));
    EXPECT_EQ(hid_enumerate(0, 0), nullptr);
    EXPECT_EQ(hid_init(), 0);
}

// ---- Log -------------------------------------------------------------------

TEST_F(BusTest, LogHoldsEveryReportSentAndAnswered) {
    // A receiver opened this way lands on interface 2, so every log entry names interface 2.
    const vm::DeviceId device = vm::plug(vm::ZEP_VENDOR, RECEIVER);
    hid_device* handle = open(device);
    const vm::Report write = report({0, 0, 0x02, 0x02, 1, 0x04});
    const vm::Report read = report({0, 0, 0x05, 0x88, 1});
    exchange(handle, write);
    exchange(handle, read);

    const std::vector<vm::LogEntry>& log = vm::log();
    ASSERT_EQ(log.size(), 4u);
    const vm::LogEntry::Kind kinds[] = {vm::LogEntry::Kind::send, vm::LogEntry::Kind::fetch,
                                        vm::LogEntry::Kind::send, vm::LogEntry::Kind::fetch};
    // The write's answer is the write with byte 1 set to 0xA1. The LED read answers the factory
    // values 01 02.
    const vm::Report reports[] = {write, with(write, 1, {0xA1}), read,
                                  report({0, 0xA1, 0x05, 0x88, 1, 0x01, 0x02})};
    for (std::size_t i = 0; i < log.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(log[i].kind, kinds[i]);
        EXPECT_EQ(log[i].device, device);
        EXPECT_EQ(log[i].interface_number, 2);
        EXPECT_EQ(hex(log[i].report), hex(reports[i]));
        EXPECT_EQ(log[i].result, 65);
    }
    // sent() holds only the send entries, in order.
    EXPECT_EQ(vm::sent(), (std::vector<vm::Report>{write, read}));
}

TEST_F(BusTest, ClearLogKeepsTheBus) {
    hid_device* handle = plug_and_open(CABLE);
    exchange(handle, report({0, 0, 0x02, 0x82, 0}));

    // The log is emptied but devices and handles stay, so the next exchange logs exactly two new
    // entries.
    vm::clear_log();

    EXPECT_TRUE(vm::log().empty());
    EXPECT_TRUE(vm::sent().empty());
    EXPECT_EQ(exchange(handle, report({0, 0, 0x02, 0x82, 0})).answer[1], 0xA1);
    EXPECT_EQ(vm::log().size(), 2u);
}

}  // namespace
