// LED state and effect, battery level and charging, connection state.
#include <gtest/gtest.h>

#include "case_names.h"
#include "device_fixture.h"

namespace device_test {
namespace {

class LedBattery : public DeviceTest {};

// An LED write uses command 0x08 with length 05 and target 00 on the cable, then state at byte 5
// and effect at byte 6.
TEST_F(LedBattery, LedWriteOnTheCable) {
    const virtual_mouse::DeviceId mouse = connect(CABLE_PID);
    answer_with(mouse, 5, {0x01, 0x02});
    struct_zep_led led{1, 2};
    ASSERT_TRUE(zep_set_get_led(false, &led));
    EXPECT_EQ(hex(only_request()), hex(report_bytes("00 00 05 08 00 01 02", 58)));
    EXPECT_TRUE(same_record(led, struct_zep_led{1, 2}));
}

// The write stores what the mouse answered, 0 and 1, over the 1 and 2 it sent.
TEST_F(LedBattery, LedWriteTakesTheAnsweredValues) {
    const virtual_mouse::DeviceId mouse = connect(CABLE_PID);
    answer_with(mouse, 5, {0x00, 0x01});
    struct_zep_led led{1, 2};
    ASSERT_TRUE(zep_set_get_led(false, &led));
    EXPECT_TRUE(same_record(led, struct_zep_led{0, 1}));
}

// Only the low byte of each field is sent, so 0x101 and 0x202 go out as 01 and 02.
TEST_F(LedBattery, LedWriteTakesTheLowEightBits) {
    connect(CABLE_PID);
    struct_zep_led led{0x101, 0x202};
    ASSERT_TRUE(zep_set_get_led(false, &led));
    EXPECT_EQ(hex(only_request()), hex(report_bytes("00 00 05 08 00 01 02", 58)));
}

// A read on the receiver uses command 0x88 and target 01. The 7s in the record are replaced by the
// mouse's state and effect.
TEST_F(LedBattery, LedReadOnTheReceiver) {
    virtual_mouse::Settings settings = virtual_mouse::factory_settings();
    settings.led_state = 0;
    settings.led_effect = 1;
    connect(RECEIVER_PID, settings);
    struct_zep_led led{7, 7};
    ASSERT_TRUE(zep_set_get_led(true, &led));
    EXPECT_EQ(hex(only_request()), hex(report_bytes("00 00 05 88 01", 60)));
    EXPECT_TRUE(same_record(led, struct_zep_led{0, 1}));
}

class LedRoundTrip : public LedBattery, public ::testing::WithParamInterface<struct_zep_led> {};

TEST_P(LedRoundTrip, WriteThenReadGivesTheRecord) {
    connect(RECEIVER_PID);
    struct_zep_led written = GetParam();
    ASSERT_TRUE(zep_set_get_led(false, &written));
    // Starting from -1 shows that both fields were written by the read.
    struct_zep_led read{-1, -1};
    ASSERT_TRUE(zep_set_get_led(true, &read));
    EXPECT_TRUE(same_record(read, GetParam()));
}

INSTANTIATE_TEST_SUITE_P(StatesAndEffects, LedRoundTrip,
                         ::testing::Values(struct_zep_led{0, 1}, struct_zep_led{0, 2}, struct_zep_led{1, 1},
                                           struct_zep_led{1, 2}),
                         [](const auto& info) {
                             return "state_" + std::to_string(info.param.state) + "_effect_" +
                                    std::to_string(info.param.effect);
                         });

// The battery query uses command 0x8F with length 02. There is only a read, so it takes no
// direction flag.
TEST_F(LedBattery, BatteryReadOnTheReceiver) {
    connect(RECEIVER_PID);
    struct_zep_battery battery{};
    ASSERT_TRUE(zep_get_battery(&battery));
    EXPECT_EQ(hex(only_request()), hex(report_bytes("00 00 02 8F 01", 60)));
}

// The raw scale bends at 65 = 50 per cent and is not limited above 100.
struct RawLevel {
    // The raw level the mouse reports.
    std::uint8_t raw;
    // The percentage the routine must store.
    std::int32_t percent;
};

class BatteryLevel : public LedBattery, public ::testing::WithParamInterface<RawLevel> {};

TEST_P(BatteryLevel, IsThePercentOfTheRawLevel) {
    virtual_mouse::Settings settings = virtual_mouse::factory_settings();
    settings.battery_raw = GetParam().raw;
    connect(CABLE_PID, settings);
    struct_zep_battery battery{-1, -1};
    ASSERT_TRUE(zep_get_battery(&battery));
    EXPECT_EQ(battery.level, GetParam().percent) << "raw " << int{GetParam().raw};
}

// The pairs fit percent = raw × 50 / 65 below 65 and 50 + (raw − 65) × 50 / 35 from 65 on,
// truncated. For example, 64 gives 49, 86 gives 80, and 255 gives 50 + 190 × 50 / 35 = 321.
INSTANTIATE_TEST_SUITE_P(RawLevels, BatteryLevel,
                         ::testing::Values(RawLevel{0, 0}, RawLevel{13, 10}, RawLevel{64, 49},
                                           RawLevel{65, 50}, RawLevel{66, 51}, RawLevel{72, 60},
                                           RawLevel{86, 80}, RawLevel{100, 100}, RawLevel{101, 101},
                                           RawLevel{255, 321}),
                         [](const auto& info) { return "raw_" + std::to_string(info.param.raw); });

class BatteryCharging : public LedBattery, public ::testing::WithParamInterface<std::uint8_t> {};

// The charging byte is stored as it came. Cases 0x80 and 0xFF show it is neither sign-extended nor
// limited.
TEST_P(BatteryCharging, IsAnswerByteFiveUnchanged) {
    virtual_mouse::Settings settings = virtual_mouse::factory_settings();
    settings.charging = GetParam();
    connect(RECEIVER_PID, settings);
    struct_zep_battery battery{-1, -1};
    ASSERT_TRUE(zep_get_battery(&battery));
    EXPECT_EQ(battery.charging, GetParam());
}

INSTANTIATE_TEST_SUITE_P(Values, BatteryCharging, ::testing::Values(0, 1, 2, 0x80, 0xFF),
                         [](const auto& info) { return "byte_" + case_names::hex(info.param); });

// The query goes out with target byte 0 on both paths.
class ConnectState : public LedBattery, public ::testing::WithParamInterface<bool> {};

// Command 0x90 with length 01 keeps target 00 even when connected through the receiver. The state
// byte 0xB4 comes back unchanged.
TEST_P(ConnectState, AlwaysAddressesTheCable) {
    virtual_mouse::Settings settings = virtual_mouse::factory_settings();
    settings.connect_state = 0xB4;
    connect(GetParam() ? RECEIVER_PID : CABLE_PID, settings);
    std::int32_t state = -1;
    ASSERT_TRUE(zep_get_connect_state(&state));
    EXPECT_EQ(hex(only_request()), hex(report_bytes("00 00 01 90 00", 60)));
    EXPECT_EQ(state, 0xB4);
}

INSTANTIATE_TEST_SUITE_P(BothPaths, ConnectState, ::testing::Bool(),
                         [](const auto& info) { return std::string(info.param ? "receiver" : "cable"); });

}  // namespace
}  // namespace device_test
