// Configuration from VIRTUAL_MOUSE_* variables, as a preloaded library reads
// it: devices, first settings, faults and a log file; a malformed variable is
// reported and ignored while the others apply.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "bus_fixture.h"
#include "case_names.h"
#include "environment_variables.h"

namespace {

// All four are cleared before and after every test, so values from the process environment or an
// earlier test never reach configure_from_environment.
constexpr const char* VARIABLES[] = {"VIRTUAL_MOUSE_DEVICES", "VIRTUAL_MOUSE_SETTINGS",
                                     "VIRTUAL_MOUSE_FAULTS", "VIRTUAL_MOUSE_LOG"};

class Environment : public BusTest {
protected:
    // Clearing comes before the bus is set up, and in TearDown before BusTest tears down, so no
    // variable outlives its test.
    void SetUp() override {
        clear();
        BusTest::SetUp();
    }
    void TearDown() override {
        clear();
        BusTest::TearDown();
    }
    static void clear() {
        for (const char* name : VARIABLES) test_support::remove_environment_variable(name);
    }
    static void set(const char* name, const std::string& value) {
        test_support::set_environment_variable(name, value);
    }

    // Configures and expects no complaint.
    static void configure() {
        std::string error;
        // ASSERT inside this helper ends only the helper; the calling test carries on after a
        // failed configure, with the complaint printed.
        ASSERT_TRUE(vm::configure_from_environment(&error)) << error;
        EXPECT_EQ(error, "");
    }
};

// ---- Devices -------------------------------------------------------------------

struct Plugged {
    // One expected device: marked says whether its paths contain &mi_0, and numbered false means
    // each of its entries reports interface number -1.
    std::uint16_t vendor_id;
    std::uint16_t product_id;
    bool marked;
    bool numbered = true;
};

struct DevicesCase {
    const char* name;
    const char* value;
    std::vector<Plugged> devices;
};

class EnvironmentDevices : public Environment, public ::testing::WithParamInterface<DevicesCase> {};

TEST_P(EnvironmentDevices, PlugsTheListedDevicesInOrder) {
    set("VIRTUAL_MOUSE_DEVICES", GetParam().value);
    configure();

    // The list is walked three nodes per expected device; ASSERT_NE stops before a missing node is
    // read, and the final nullptr check rejects extra entries. For Empty no device is expected, so
    // the list itself must be nullptr.
    hid_device_info* list = hid_enumerate(0, 0);
    const hid_device_info* entry = list;
    for (const Plugged& expected : GetParam().devices) {
        for (int i = 0; i < 3; ++i, entry = entry->next) {
            ASSERT_NE(entry, nullptr);
            EXPECT_EQ(entry->vendor_id, expected.vendor_id);
            EXPECT_EQ(entry->product_id, expected.product_id);
            EXPECT_EQ(std::string(entry->path).find("&mi_0") != std::string::npos, expected.marked)
                << entry->path;
            EXPECT_EQ(entry->interface_number, expected.numbered ? i : -1);
        }
    }
    EXPECT_EQ(entry, nullptr);
    hid_free_enumeration(list);
}

// Without a style a device gets the paths of the platform.
constexpr bool NATIVE_MARKED = vm::NATIVE_PATHS != vm::PathStyle::hidraw;

// Items are split on commas; blanks around them and empty items are dropped, a bare product takes
// vendor 0x7F3A, hex is read in either case with an optional 0x, and a /hidraw, /marked or
// /unnumbered suffix picks the style. For example " 6104 , 7f3a:6204/hidraw ,6203/marked" gives
// 6104 in the native style, 6204 unmarked and 6203 marked.
const DevicesCase DEVICES[] = {
    {"OneReceiver", "6107", {{0x7F3A, 0x6107, NATIVE_MARKED}}},
    {"VendorDefaultsAndOtherVendor",
     "0022,046D:C077",
     {{0x7F3A, 0x0022, NATIVE_MARKED}, {0x046D, 0xC077, NATIVE_MARKED}}},
    {"MarkedPaths", "6108/marked", {{0x7F3A, 0x6108, true}}},
    {"BlanksLowerCaseAndExplicitStyle",
     " 6104 , 7f3a:6204/hidraw ,6203/marked",
     {{0x7F3A, 0x6104, NATIVE_MARKED}, {0x7F3A, 0x6204, false}, {0x7F3A, 0x6203, true}}},
    {"UnnumberedPaths",
     "6107/unnumbered,6108/marked",
     {{0x7F3A, 0x6107, true, false}, {0x7F3A, 0x6108, true}}},
    {"HexPrefix", "0x6107", {{0x7F3A, 0x6107, NATIVE_MARKED}}},
    {"EmptyItemsSkipped", "6107,,6108,", {{0x7F3A, 0x6107, NATIVE_MARKED}, {0x7F3A, 0x6108, NATIVE_MARKED}}},
    {"Empty", "", {}},
};

INSTANTIATE_TEST_SUITE_P(Values, EnvironmentDevices, ::testing::ValuesIn(DEVICES), case_names::ByName{});

TEST_F(Environment, StartsFromAnEmptyBus) {
    vm::plug(vm::ZEP_VENDOR, CABLE, vm::factory_settings(), vm::PathStyle::hidraw);
    set("VIRTUAL_MOUSE_DEVICES", "6107/hidraw");
    configure();

    // configure first empties the bus: the hidraw device plugged before is gone, the new one takes
    // id 0, and its interface 2 is /dev/hidraw2, so both ids and hidraw numbers start again.
    EXPECT_TRUE(vm::plugged(0));
    EXPECT_FALSE(vm::plugged(1));
    EXPECT_EQ(vm::path_of(0, 2), "/dev/hidraw2");
}

TEST_F(Environment, NothingSetPlugsNothing) {
    // With no variable set, configure succeeds and leaves the bus empty.
    configure();
    EXPECT_EQ(hid_enumerate(0, 0), nullptr);
}

// ---- Settings --------------------------------------------------------------------

TEST_F(Environment, SettingsApplyToEveryDevice) {
    set("VIRTUAL_MOUSE_DEVICES", "6108,6107");
    set("VIRTUAL_MOUSE_SETTINGS",
        "polling=8, cur_level=3, level_count=7, dpi1=26000, dpi7=0x32, colour2=123456, color3=#ABCDEF, "
        "key3=24, key6=27, key1=2, debounce=3, lift_off=2, angle=1, motion=1, led_state=0, led_effect=1, "
        "charging=1, battery_raw=72, connect_state=2, macro_space=0x100");
    configure();

    // Names count from 1 and arrays from 0: dpi1 is dpi[0], dpi7=0x32 is dpi[6] = 50, colour2 and
    // color3 fill colour[1] and colour[2], with or without #. A key value lands in the first byte
    // of that key's entry, and debounce=3 also brings the row {0x14, 0x06, 0x10} into
    // debounce_params. Fields not named keep their factory values, and the whole struct is
    // compared.
    vm::Settings expected = vm::factory_settings();
    expected.polling = 8;
    expected.cur_level = 3;
    expected.level_count = 7;
    expected.dpi[0] = 26000;
    expected.dpi[6] = 50;
    expected.colour[1] = 0x123456;
    expected.colour[2] = 0xABCDEF;
    expected.keys[0] = {2, 1, 0, 0};
    expected.keys[2] = {24, 3, 0, 0};
    expected.keys[5] = {27, 2, 0, 0};
    expected.debounce = 3;
    expected.debounce_params = {0x14, 0x06, 0x10};
    expected.lift_off = 2;
    expected.angle = 1;
    expected.motion = 1;
    expected.led_state = 0;
    expected.led_effect = 1;
    expected.charging = 1;
    expected.battery_raw = 72;
    expected.connect_state = 2;
    expected.macro_space = 256;
    EXPECT_EQ(vm::settings(0), expected);
    EXPECT_EQ(vm::settings(1), expected);
}

// ---- Faults --------------------------------------------------------------------------

TEST_F(Environment, FaultsApplyToEveryDeviceSeparately) {
    set("VIRTUAL_MOUSE_DEVICES", "6108,6107");
    set("VIRTUAL_MOUSE_FAULTS",
        "sends_fail=2,fetches_fail=1,bad_status=3,status_byte=0x55,short_answers=1,short_length=4,"
        "unplug_after=7,open_fails");
    configure();

    // Each device gets its own copy of the counts: the exchange on device 0 spends one failed
    // send, 2 to 1, while device 1 keeps 2. open_fails is cleared first because it makes open(0)
    // give nullptr; no tamper function comes from the variable.
    for (vm::DeviceId device : {0, 1}) {
        SCOPED_TRACE(device);
        const vm::Faults& faults = vm::faults(device);
        EXPECT_EQ(faults.sends_fail, 2);
        EXPECT_EQ(faults.fetches_fail, 1);
        EXPECT_EQ(faults.bad_status, 3);
        EXPECT_EQ(faults.status_byte, 0x55);
        EXPECT_EQ(faults.short_answers, 1);
        EXPECT_EQ(faults.short_length, 4u);
        EXPECT_EQ(faults.unplug_after, 7);
        EXPECT_TRUE(faults.open_fails);
        EXPECT_FALSE(faults.tamper);
    }
    EXPECT_EQ(open(0), nullptr);
    vm::faults(0).open_fails = false;
    exchange(open(0), report({0, 0, 0x02, 0x82, 0}));
    EXPECT_EQ(vm::faults(0).sends_fail, 1);
    EXPECT_EQ(vm::faults(1).sends_fail, 2);
}

TEST_F(Environment, FaultsForOneDeviceComeOnTopOfTheCommonOnes) {
    set("VIRTUAL_MOUSE_DEVICES", "6108,6107,6207");
    set("VIRTUAL_MOUSE_FAULTS", "sends_fail=1, 1:unplug_after=5, 1:sends_fail=3, 2:open_fails");
    configure();

    // An item prefixed n: applies to device n by plug order on top of the common items: device 1
    // has sends_fail 3 instead of 1 plus unplug_after 5, device 2 keeps the common sends_fail and
    // adds open_fails, and device 0 keeps unplug_after at -1, the disarmed value.
    EXPECT_EQ(vm::faults(0).sends_fail, 1);
    EXPECT_EQ(vm::faults(0).unplug_after, -1);
    EXPECT_EQ(vm::faults(1).sends_fail, 3);
    EXPECT_EQ(vm::faults(1).unplug_after, 5);
    EXPECT_FALSE(vm::faults(1).open_fails);
    EXPECT_TRUE(vm::faults(2).open_fails);
    EXPECT_EQ(vm::faults(2).sends_fail, 1);
}

TEST_F(Environment, InitFails) {
    set("VIRTUAL_MOUSE_FAULTS", "init_fails");
    configure();
    // init_fails is a library-wide fault, so it works with no device plugged; with a device prefix
    // it is rejected, as InitFailsForOneDevice shows.
    EXPECT_EQ(hid_init(), -1);
}

TEST_F(Environment, ClampDpiMakesAMouseThatClamps) {
    set("VIRTUAL_MOUSE_DEVICES", "6108");
    set("VIRTUAL_MOUSE_FAULTS", "clamp_dpi=20000");
    configure();

    // The write carries level 1 as 0x6590 = 26000 in bytes 7 and 8 and level 2 as 0x4E20 = 20000
    // in bytes 12 and 13, high byte first. The answer and the stored dpi[0] show 26000 clamped to
    // 20000, and the level already at the limit is unchanged.
    const vm::Report answer =
        exchange(open(0), report({0, 0, 0x2B, 0x03, 0, 1, 1, 0x65, 0x90, 0, 0, 0, 0x4E, 0x20})).answer;

    EXPECT_EQ(answer[7] << 8 | answer[8], 20000);
    EXPECT_EQ(answer[12] << 8 | answer[13], 20000);
    EXPECT_EQ(vm::settings(0).dpi[0], 20000);
}

// ---- Malformed values ----------------------------------------------------------------

struct Malformed {
    const char* name;
    const char* variable;
    const char* value;
    const char* complaint;  // a fragment of the message
};

class EnvironmentMalformed : public Environment, public ::testing::WithParamInterface<Malformed> {};

TEST_P(EnvironmentMalformed, IsReportedAndIgnoredWhileTheOthersApply) {
    // The three valid variables are set first and one is then overwritten with the malformed
    // value. The message must start with that variable's name and ": ", contain the complaint and
    // say the variable was ignored.
    const Malformed& c = GetParam();
    set("VIRTUAL_MOUSE_DEVICES", "6108");
    set("VIRTUAL_MOUSE_SETTINGS", "polling=8");
    set("VIRTUAL_MOUSE_FAULTS", "sends_fail=1");
    set(c.variable, c.value);

    std::string error;
    EXPECT_FALSE(vm::configure_from_environment(&error));

    EXPECT_EQ(error.rfind(std::string(c.variable) + ": ", 0), 0u) << error;
    EXPECT_NE(error.find(c.complaint), std::string::npos) << error;
    EXPECT_NE(error.find("variable ignored"), std::string::npos) << error;
    const std::string variable = c.variable;
    // A rejected device list plugs nothing, so there is no device to check the other variables on.
    if (variable == "VIRTUAL_MOUSE_DEVICES") {
        EXPECT_EQ(hid_enumerate(0, 0), nullptr);
        return;
    }
    ASSERT_TRUE(vm::plugged(0));
    // 1 is the factory polling rate and 0 the unarmed sends_fail; a malformed log leaves both
    // others applied, 8 and 1.
    EXPECT_EQ(vm::settings(0).polling, variable == "VIRTUAL_MOUSE_SETTINGS" ? 1 : 8);
    EXPECT_EQ(vm::faults(0).sends_fail, variable == "VIRTUAL_MOUSE_FAULTS" ? 0 : 1);
}

// One bad item throws out the whole variable: 6107,12345 plugs nothing, though 6107 alone is
// valid. The checked ranges are 0 to 255 for bytes, 0 to 65535 for dpi, six hex digits for
// colours, 0 to 4 for the debounce row and 0 to 65 for short_length; flags take no value and
// counts need one.
const Malformed MALFORMED[] = {
    {"ProductNotHex", "VIRTUAL_MOUSE_DEVICES", "61x7", "\"61x7\": the product id"},
    {"ProductTooWide", "VIRTUAL_MOUSE_DEVICES", "6107,12345", "\"12345\": the product id"},
    {"VendorNotHex", "VIRTUAL_MOUSE_DEVICES", "ZZ:6107", "the vendor id"},
    {"ProductMissing", "VIRTUAL_MOUSE_DEVICES", "046D:", "the product id"},
    {"UnknownPathStyle", "VIRTUAL_MOUSE_DEVICES", "6107/fancy", "path style"},
    {"UnknownSetting", "VIRTUAL_MOUSE_SETTINGS", "dpi9=100", "\"dpi9\": unknown setting"},
    {"NoSuchKey", "VIRTUAL_MOUSE_SETTINGS", "key7=1", "\"key7\": unknown setting"},
    {"SettingWithoutValue", "VIRTUAL_MOUSE_SETTINGS", "polling", "expected key=value"},
    {"ByteTooLarge", "VIRTUAL_MOUSE_SETTINGS", "polling=256", "0 to 255"},
    {"NegativeByte", "VIRTUAL_MOUSE_SETTINGS", "angle=-1", "0 to 255"},
    {"DpiTooLarge", "VIRTUAL_MOUSE_SETTINGS", "dpi1=70000", "0 to 65535"},
    {"ColourNotHex", "VIRTUAL_MOUSE_SETTINGS", "colour1=GG0000", "RRGGBB"},
    {"ColourTooWide", "VIRTUAL_MOUSE_SETTINGS", "colour1=1000000", "RRGGBB"},
    {"DebounceRowOutOfTable", "VIRTUAL_MOUSE_SETTINGS", "debounce=5", "0 to 4"},
    {"CountWithoutValue", "VIRTUAL_MOUSE_FAULTS", "sends_fail", "needs a value"},
    {"FlagWithValue", "VIRTUAL_MOUSE_FAULTS", "open_fails=1", "takes no value"},
    {"DeniedWithValue", "VIRTUAL_MOUSE_FAULTS", "open_denied=yes", "takes no value"},
    {"UnknownFault", "VIRTUAL_MOUSE_FAULTS", "fly=1", "\"fly\": unknown fault"},
    {"UnknownFaultWithoutValue", "VIRTUAL_MOUSE_FAULTS", "fly", "\"fly\": unknown fault"},
    {"CountNotANumber", "VIRTUAL_MOUSE_FAULTS", "unplug_after=x", "a count from 0"},
    {"ShortLengthTooLong", "VIRTUAL_MOUSE_FAULTS", "short_length=66", "0 to 65"},
    {"LogNotWritable", "VIRTUAL_MOUSE_LOG", "/nonexistent-directory/x.log", "cannot open"},
    {"DeviceNumberNotANumber", "VIRTUAL_MOUSE_FAULTS", "x:sends_fail=1", "a device number"},
    {"UnknownFaultForOneDevice", "VIRTUAL_MOUSE_FAULTS", "1:fly=1", "\"fly\": unknown fault"},
    {"InitFailsForOneDevice", "VIRTUAL_MOUSE_FAULTS", "0:init_fails", "for the library"},
};

INSTANTIATE_TEST_SUITE_P(Values, EnvironmentMalformed, ::testing::ValuesIn(MALFORMED), case_names::ByName{});

TEST_F(Environment, EveryMalformedVariableIsReported) {
    set("VIRTUAL_MOUSE_DEVICES", "61x7");
    set("VIRTUAL_MOUSE_SETTINGS", "dpi9=1");

    std::string error;
    EXPECT_FALSE(vm::configure_from_environment(&error));
    // One line each, in whatever order.
    std::vector<std::string> lines;
    // Each malformed variable gives its own line; sorting makes the check independent of the order
    // they are read in, and DEVICES sorts before SETTINGS.
    std::istringstream text(error);
    for (std::string line; std::getline(text, line);) lines.push_back(line);
    std::sort(lines.begin(), lines.end());
    ASSERT_EQ(lines.size(), 2u) << error;
    EXPECT_TRUE(lines[0].starts_with("VIRTUAL_MOUSE_DEVICES: \"61x7\"")) << lines[0];
    EXPECT_TRUE(lines[1].starts_with("VIRTUAL_MOUSE_SETTINGS: \"dpi9\"")) << lines[1];
}

// ---- Log file ------------------------------------------------------------------------

std::vector<std::string> lines_of(const std::string& path) {
    // A file that cannot be opened yields no lines, since getline fails at once.
    std::ifstream file(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(file, line);) lines.push_back(line);
    return lines;
}

std::string bytes(const vm::Report& report) {
    // hex() output without its last character, the form the log lines are compared in.
    std::string text = hex(report);
    text.pop_back();
    return text;
}

TEST_F(Environment, LogFileGetsOneFlushedLinePerEventAppended) {
    // The file is pre-filled with one line, and finding it first afterwards shows the library
    // appends rather than truncates.
    const std::string path = ::testing::TempDir() + "virtual-mouse-log-test.log";
    { std::ofstream(path) << "earlier run\n"; }
    set("VIRTUAL_MOUSE_DEVICES", "6108/hidraw");
    set("VIRTUAL_MOUSE_LOG", path);
    configure();

    hid_init();
    hid_device_info* list = hid_enumerate(vm::ZEP_VENDOR, 0);
    // list->next->next is interface 2 of the only device, /dev/hidraw2.
    hid_device* handle = hid_open_path(list->next->next->path);
    hid_free_enumeration(list);
    exchange(handle, report({0, 0, 0x02, 0x82, 0}));
    // Target byte 1 on the cable is logged as a protocol error before its answer, which carries
    // 0xA2 instead of 0xA1.
    exchange(handle, report({0, 0, 0x02, 0x82, 1}));
    hid_close(handle);
    hid_exit();

    // Read while the library still holds the file: every line is flushed.
    const std::vector<std::string> expected{
        "earlier run",
        "plugged 7F3A:6108 /dev/hidraw2",
        "init",
        "enumerate 7F3A:0000 3",
        "open 7F3A:6108 if2 /dev/hidraw2",
        "send 7F3A:6108 if2 " + bytes(report({0, 0, 0x02, 0x82, 0})),
        "answer 7F3A:6108 if2 " + bytes(report({0, 0xA1, 0x02, 0x82, 0, 0x01})),
        "send 7F3A:6108 if2 " + bytes(report({0, 0, 0x02, 0x82, 1})),
        "protocol-error 7F3A:6108 if2 target byte 1, expected 0 on the cable",
        "answer 7F3A:6108 if2 " + bytes(report({0, 0xA2, 0x02, 0x82, 1})),
        "close 7F3A:6108 if2",
        "exit",
    };
    // The plugged line comes from configure, before init; the enumerate line gives the filter,
    // product 0000, and the three entries found.
    EXPECT_EQ(lines_of(path), expected);
    vm::reset();
    std::remove(path.c_str());
}

// The refusal a hidraw node owned by root gives: no handle, errno EACCES,
// and an "open-denied" line in the log.
TEST_F(Environment, OpenDeniedRefusesEveryDeviceForWantOfAccess) {
    const std::string path = ::testing::TempDir() + "virtual-mouse-denied-test.log";
    // The log is appended to, so a stale file is removed first and lines_of sees only this run.
    std::remove(path.c_str());
    set("VIRTUAL_MOUSE_DEVICES", "6108/hidraw,6107/hidraw");
    set("VIRTUAL_MOUSE_FAULTS", "open_denied");
    set("VIRTUAL_MOUSE_LOG", path);
    configure();

    for (vm::DeviceId device : {0, 1}) {
        SCOPED_TRACE(device);
        EXPECT_TRUE(vm::faults(device).open_denied);
        EXPECT_FALSE(vm::faults(device).open_fails);
        // errno is zeroed so EACCES can only come from this failed open; open_denied leaves
        // open_fails false, being a fault of its own.
        errno = 0;
        EXPECT_EQ(open(device), nullptr);
        EXPECT_EQ(errno, EACCES);
    }
    const std::vector<std::string> expected{
        "plugged 7F3A:6108 /dev/hidraw2",
        "plugged 7F3A:6107 /dev/hidraw5",
        "open-denied /dev/hidraw2",
        "open-denied /dev/hidraw5",
    };
    // hidraw numbering continues across devices, so the second device's interface 2 is
    // /dev/hidraw5; the log holds only the plugged and open-denied lines, one each per device.
    EXPECT_EQ(lines_of(path), expected);
    vm::reset();
    std::remove(path.c_str());
}

}  // namespace
