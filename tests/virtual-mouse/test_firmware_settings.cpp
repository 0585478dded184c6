// The firmware keeps every setting: reads answer the stored values in the
// documented layout, writes store them and answer them back, reset returns
// to the factory but keeps the battery.
#include <vector>

#include "bus_fixture.h"
#include "case_names.h"
#include "zep_models.h"

namespace {

// ---- Reads -----------------------------------------------------------------

struct ReadCase {
    const char* name;
    std::uint16_t product_id;
    // setup edits a copy of the factory settings before plugging. That same struct is then the
    // expected state after the read, which must change nothing.
    void (*setup)(vm::Settings&);
    vm::Report request;
    vm::Report answer;
};

class FirmwareRead : public BusTest, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(FirmwareRead, AnswersTheStoredValuesAndChangesNothing) {
    const ReadCase& c = GetParam();
    vm::Settings stored = vm::factory_settings();
    c.setup(stored);
    const vm::DeviceId device = vm::plug(vm::ZEP_VENDOR, c.product_id, stored);

    const Exchange result = exchange(open(device), c.request);

    // Both directions move the full 65-byte report.
    EXPECT_EQ(result.sent, 65);
    EXPECT_EQ(result.fetched, 65);
    EXPECT_EQ(hex(result.answer), hex(c.answer));
    EXPECT_EQ(vm::settings(device), stored);
    EXPECT_TRUE(vm::protocol_errors().empty());
}

// with() writes the listed bytes into the answer header from offset 5 onward. After the current
// level and the count come seven 5-byte levels: the DPI as two big-endian bytes, then the colour
// as three bytes. For example, 26000 = 0x6590 is followed by 0x123456.
const vm::Report DPI_DATA =
    with(report({0x00, 0xA1, 0x2B, 0x83, 0x00}), 5, {0x03, 0x07,                      // current level, count
                                                     0x65, 0x90, 0x12, 0x34, 0x56,    // 26000, 12 34 56
                                                     0x06, 0x40, 0xFF, 0x00, 0x00,    // 1600
                                                     0x00, 0x32, 0x00, 0xFF, 0x00,    // 50
                                                     0x01, 0x90, 0x00, 0x00, 0xFF,    // 400
                                                     0x03, 0x20, 0xAB, 0xCD, 0xEF,    // 800
                                                     0x04, 0xB0, 0x01, 0x02, 0x03,    // 1200
                                                     0xFF, 0xFF, 0xFF, 0xFF, 0xFF});  // 65535

// Mirrors DPI_DATA field by field, so the read case and the reset test share one non-factory DPI
// state.
void set_dpi(vm::Settings& s) {
    s.cur_level = 3;
    s.level_count = 7;
    s.dpi = {26000, 1600, 50, 400, 800, 1200, 65535};
    s.colour = {0x123456, 0xFF0000, 0x00FF00, 0x0000FF, 0xABCDEF, 0x010203, 0xFFFFFF};
}

// Holds six 6-byte slots: function, kind, a 16-bit parameter big-endian, an 8-bit parameter, then
// a zero byte. So {24, 3, 0x1234, 0x56} becomes 18 03 12 34 56 00.
const vm::Report KEYMAP_DATA = with(report({0x00, 0xA1, 0x24, 0x84, 0x00}), 5,
                                    {0x01, 0x01, 0x00, 0x00, 0x00, 0x00,    //
                                     0x02, 0x01, 0x00, 0x00, 0x00, 0x00,    //
                                     0x18, 0x03, 0x12, 0x34, 0x56, 0x00,    // 24 with both parameters
                                     0x1B, 0x02, 0x01, 0x02, 0x00, 0x00,    // polling rate+
                                     0x05, 0x02, 0x00, 0x10, 0x07, 0x00,    // kind kept as stored
                                     0x1D, 0x02, 0x00, 0x00, 0x00, 0x00});  // polling rate loop

// Mirrors KEYMAP_DATA slot by slot.
void set_keys(vm::Settings& s) {
    s.keys = {{{1, 1, 0, 0},
               {2, 1, 0, 0},
               {24, 3, 0x1234, 0x56},
               {27, 2, 0x0102, 0},
               {5, 2, 0x0010, 7},
               {29, 2, 0, 0}}};
}

// Byte 4 of each request is the target byte: receiver requests set it to 1, cable requests to 0.
// The connect-state read sends 0 even through the receiver.
const ReadCase READS[] = {
    {"Polling", CABLE, [](vm::Settings& s) { s.polling = 8; }, report({0, 0, 0x02, 0x82, 0}),
     report({0, 0xA1, 0x02, 0x82, 0, 0x08})},
    {"PollingThroughReceiver", RECEIVER, [](vm::Settings& s) { s.polling = 64; },
     report({0, 0, 0x02, 0x82, 1}), report({0, 0xA1, 0x02, 0x82, 1, 0x40})},
    {"DpiAndColours", CABLE, set_dpi, report({0, 0, 0x2B, 0x83, 0}), DPI_DATA},
    {"Keymap", CABLE, set_keys, report({0, 0, 0x24, 0x84, 0}), KEYMAP_DATA},
    {"DebounceRowAndParameters", CABLE,
     [](vm::Settings& s) {
         s.debounce = 3;
         s.debounce_params = {0x14, 0x06, 0x10};
     },
     report({0, 0, 0x04, 0x85, 0}), report({0, 0xA1, 0x04, 0x85, 0, 0x03, 0x14, 0x06, 0x10})},
    {"LiftOff", CABLE, [](vm::Settings& s) { s.lift_off = 2; }, report({0, 0, 0x01, 0x86, 0}),
     report({0, 0xA1, 0x01, 0x86, 0, 0x02})},
    {"Angle", CABLE, [](vm::Settings& s) { s.angle = 1; }, report({0, 0, 0x01, 0x87, 0}),
     report({0, 0xA1, 0x01, 0x87, 0, 0x01})},
    {"Led", CABLE,
     [](vm::Settings& s) {
         s.led_state = 0;
         s.led_effect = 1;
     },
     report({0, 0, 0x05, 0x88, 0}), report({0, 0xA1, 0x05, 0x88, 0, 0x00, 0x01})},
    {"Motion", CABLE, [](vm::Settings& s) { s.motion = 1; }, report({0, 0, 0x01, 0x91, 0}),
     report({0, 0xA1, 0x01, 0x91, 0, 0x01})},
    {"BatteryThroughReceiver", RECEIVER,
     [](vm::Settings& s) {
         s.charging = 2;
         s.battery_raw = 72;
     },
     report({0, 0, 0x02, 0x8F, 1}), report({0, 0xA1, 0x02, 0x8F, 1, 0x02, 0x48})},
    {"ConnectStateThroughReceiverCarriesTargetZero", RECEIVER, [](vm::Settings& s) { s.connect_state = 3; },
     report({0, 0, 0x01, 0x90, 0}), report({0, 0xA1, 0x01, 0x90, 0, 0x03})},
    {"MacroSpaceUsedThenFree", CABLE,
     [](vm::Settings& s) {
         // The space answer reports the summed lengths as used, 16 + 4 = 20 = 0x14 at bytes 5–8.
         // It reports the stored free space, 256 = 0x0100, at bytes 9–12.
         s.macros = {{1, 16}, {2, 4}};
         s.macro_space = 256;
     },
     report({0, 0, 0x08, 0x8A, 0}), report({0, 0xA1, 0x08, 0x8A, 0, 0, 0, 0, 0x14, 0, 0, 0x01, 0x00})},
    {"MacroList", CABLE,
     [](vm::Settings& s) {
         // The second entry's 256 bytes shows up as 00 00 01 00 in its 4-byte length.
         s.macros = {{1, 16}, {2, 256}};
     },
     report({0, 0, 0x08, 0x8E, 0}),
     report({0, 0xA1, 0x08, 0x8E, 0, 0x02, 0x00, 0x01, 0, 0, 0, 0x10, 0x00, 0x02, 0, 0, 0x01, 0x00})},
    {"EmptyMacroList", CABLE, [](vm::Settings&) {}, report({0, 0, 0x08, 0x8E, 0}),
     report({0, 0xA1, 0x08, 0x8E, 0, 0x00})},
};

INSTANTIATE_TEST_SUITE_P(Layouts, FirmwareRead, ::testing::ValuesIn(READS), case_names::ByName{});

// ---- Writes ----------------------------------------------------------------

struct WriteCase {
    const char* name;
    std::uint16_t product_id;
    vm::Report request;
    // stored checks only the fields that the write touches.
    bool (*stored)(const vm::Settings&);
};

class FirmwareWrite : public BusTest, public ::testing::WithParamInterface<WriteCase> {};

// Turns a request into its expected answer by setting the status in byte 1. With read set, it also
// raises bit 0x80 of byte 3, which is how each write command here maps to its read (0x02 becomes
// 0x82).
vm::Report accepted(vm::Report report, bool read = false) {
    report[1] = vm::STATUS_ACCEPTED;
    if (read) report[3] |= 0x80;
    return report;
}

// The write answer echoes the request with only the status changed. A read of the same command and
// target must then return exactly the payload that was written.
TEST_P(FirmwareWrite, StoresTheValuesAndAnswersThemAtTheSameOffsets) {
    const WriteCase& c = GetParam();
    const vm::DeviceId device = vm::plug(vm::ZEP_VENDOR, c.product_id);
    hid_device* handle = open(device);

    EXPECT_EQ(hex(exchange(handle, c.request).answer), hex(accepted(c.request)));
    EXPECT_TRUE(c.stored(vm::settings(device)));

    // A later read shows the same bytes at the same offsets.
    vm::Report read =
        report({0, 0, c.request[2], static_cast<std::uint8_t>(c.request[3] | 0x80), c.request[4]});
    EXPECT_EQ(hex(exchange(handle, read).answer), hex(accepted(c.request, true)));
    EXPECT_TRUE(vm::protocol_errors().empty());
}

// The with() cases turn a read answer into a write by overwriting bytes 1–4 with a zero status,
// the same byte 2, the command without bit 0x80, and the target. Keymap goes through the receiver
// with target 1.
const WriteCase WRITES[] = {
    {"Polling", CABLE, report({0, 0, 0x02, 0x02, 0, 0x08}),
     [](const vm::Settings& s) { return s.polling == 8; }},
    {"PollingThroughReceiver", RECEIVER, report({0, 0, 0x02, 0x02, 1, 0x40}),
     [](const vm::Settings& s) { return s.polling == 64; }},
    {"DpiAndColours", CABLE, with(DPI_DATA, 1, {0x00, 0x2B, 0x03, 0x00}),
     [](const vm::Settings& s) {
         return s.cur_level == 3 && s.level_count == 7 && s.dpi[0] == 26000 && s.dpi[6] == 65535 &&
                s.colour[0] == 0x123456 && s.colour[4] == 0xABCDEF;
     }},
    {"Keymap", RECEIVER, with(KEYMAP_DATA, 1, {0x00, 0x24, 0x04, 0x01}),
     [](const vm::Settings& s) {
         // Slots with both parameters nonzero are compared whole, so each parameter must land in
         // its own field.
         return s.keys[2] == vm::KeySlot{24, 3, 0x1234, 0x56} && s.keys[4] == vm::KeySlot{5, 2, 0x0010, 7} &&
                s.keys[5].func == 29;
     }},
    {"DebounceRowThroughReceiver", RECEIVER, report({0, 0, 0x04, 0x05, 1, 0x03, 0x14, 0x06, 0x10}),
     [](const vm::Settings& s) {
         return s.debounce == 3 && s.debounce_params == std::array<std::uint8_t, 3>{0x14, 0x06, 0x10};
     }},
    {"LiftOff", CABLE, report({0, 0, 0x01, 0x06, 0, 0x02}),
     [](const vm::Settings& s) { return s.lift_off == 2; }},
    {"Angle", CABLE, report({0, 0, 0x01, 0x07, 0, 0x01}), [](const vm::Settings& s) { return s.angle == 1; }},
    {"Motion", CABLE, report({0, 0, 0x01, 0x11, 0, 0x01}),
     [](const vm::Settings& s) { return s.motion == 1; }},
    {"Led", CABLE, report({0, 0, 0x05, 0x08, 0, 0x00, 0x01}),
     [](const vm::Settings& s) { return s.led_state == 0 && s.led_effect == 1; }},
};

INSTANTIATE_TEST_SUITE_P(Layouts, FirmwareWrite, ::testing::ValuesIn(WRITES), case_names::ByName{});

// ---- Reset and battery -----------------------------------------------------

class FirmwareReset : public BusTest, public ::testing::WithParamInterface<std::uint16_t> {};

TEST_P(FirmwareReset, RestoresFactorySettingsButKeepsBatteryAndLink) {
    // The receiver flag picks target 1 for the reset request.
    const bool receiver = GetParam() == RECEIVER;
    vm::Settings changed = vm::factory_settings();
    set_dpi(changed);
    set_keys(changed);
    changed.polling = 8;
    changed.debounce = 4;
    changed.debounce_params = {0x19, 0x0A, 0x14};
    changed.lift_off = 2;
    changed.angle = changed.motion = 1;
    changed.led_state = 0;
    changed.macros = {{7, 32}};
    changed.macro_space = 100;
    changed.charging = 1;
    changed.battery_raw = 13;
    changed.connect_state = 2;
    // Every stored setting is changed, including the three that reset keeps. Equality with factory
    // settings plus those three then proves nothing else survived.
    const vm::DeviceId device = vm::plug(vm::ZEP_VENDOR, GetParam(), changed);

    const vm::Report request = report({0, 0, 0x01, 0x09, static_cast<std::uint8_t>(receiver), 0x01});
    EXPECT_EQ(hex(exchange(open(device), request).answer), hex(accepted(request)));

    // Only charging, battery_raw and connect_state keep their values from before the reset.
    vm::Settings expected = vm::factory_settings();
    expected.charging = 1;
    expected.battery_raw = 13;
    expected.connect_state = 2;
    EXPECT_EQ(vm::settings(device), expected);
}

INSTANTIATE_TEST_SUITE_P(Links, FirmwareReset, ::testing::Values(CABLE, RECEIVER),
                         [](const auto& info) { return case_names::path(info.param == RECEIVER); });

// The factory battery_raw reads back as 86 at byte 6.
TEST_F(BusTest, BatteryLevelAndChargingSetFromOutsideShowInTheNextRead) {
    const vm::DeviceId device = vm::plug(vm::ZEP_VENDOR, CABLE);
    hid_device* handle = open(device);
    const vm::Report read = report({0, 0, 0x02, 0x8F, 0});

    EXPECT_EQ(exchange(handle, read).answer[6], 86);
    // The stored settings are written through directly, as an outside change, with no request
    // sent. The next read shows charging at byte 5 and the new level at byte 6.
    vm::settings(device).battery_raw = 255;
    vm::settings(device).charging = 1;
    const vm::Report answer = exchange(handle, read).answer;
    EXPECT_EQ(answer[5], 1);
    EXPECT_EQ(answer[6], 255);
}

TEST_F(BusTest, EachDeviceKeepsItsOwnSettings) {
    const vm::DeviceId first = vm::plug(vm::ZEP_VENDOR, CABLE);
    const vm::DeviceId second = vm::plug(vm::ZEP_VENDOR, 0x6104);
    // The polling write reaches only the first device, so the second, another product, must still
    // equal factory settings.
    exchange(open(first), report({0, 0, 0x02, 0x02, 0, 0x08}));
    EXPECT_EQ(vm::settings(first).polling, 8);
    EXPECT_EQ(vm::settings(second), vm::factory_settings());
}

// ---- Who takes which target byte ---------------------------------------------

TEST(FirmwareLink, ReceiversAreThoseTheProbeListReachesWirelessly) {
    // Each probe-list row marked wireless must map to the receiver link, and every other row to
    // cable.
    for (const zep_probe_row& row : ZEP_PROBE_LIST) {
        SCOPED_TRACE(row.product_id);
        EXPECT_EQ(vm::firmware::link_of(vm::ZEP_VENDOR, row.product_id),
                  row.wireless ? vm::firmware::Link::receiver : vm::firmware::Link::cable);
    }
    // An unlisted product of the same vendor falls back to cable. Another vendor is foreign, even
    // with the receiver's product id.
    EXPECT_EQ(vm::firmware::link_of(vm::ZEP_VENDOR, 0x1234), vm::firmware::Link::cable);
    EXPECT_EQ(vm::firmware::link_of(0x046D, RECEIVER), vm::firmware::Link::foreign);
}

}  // namespace
