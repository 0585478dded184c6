// What each command costs: exactly the exchanges it needs, request by
// request, on a mouse through its receiver and on its cable.
#include "cli_fixture.h"
#include "firmware.h"

namespace cli_test {
namespace {

using code_list = std::vector<std::uint8_t>;

// Byte 3 of each request: a read carries 0x80 with the write's code.
constexpr std::uint8_t polling_read = 0x82, dpi_read = 0x83, keys_read = 0x84, debounce_read = 0x85,
                       lift_off_read = 0x86, angle_read = 0x87, led_read = 0x88, motion_read = 0x91,
                       battery_read = 0x8F, connection_read = 0x90, macro_space_read = 0x8A,
                       macro_list_read = 0x8E;
constexpr std::uint8_t polling_write = 0x02, dpi_write = 0x03, keys_write = 0x04, debounce_write = 0x05,
                       lift_off_write = 0x06, angle_write = 0x07, led_write = 0x08, motion_write = 0x11,
                       reset_write = 0x09, macro_create = 0x0B, macro_delete = 0x0C;

// Every record once, in the order the window loads them.
const code_list whole_mouse{polling_read,  dpi_read,   keys_read,   debounce_read,
                            lift_off_read, angle_read, motion_read, led_read};

struct exchange_case {
    const char* name;
    std::vector<std::string> args;
    code_list requests;
    // What the mouse holds beyond the factory's settings, where the command needs it.
    std::vector<vm::Macro> macros = {};
};

// The Vanta 4K lets motion sync change, so every set applies on both links.
const model_link receiver{"Receiver", 0x6107, 1, true};
const model_link cable{"Cable", 0x6108, 1, false};

class Exchanges : public Torvalectl,
                  public testing::WithParamInterface<std::tuple<exchange_case, model_link>> {};

TEST_P(Exchanges, OnlyWhatTheCommandNeeds) {
    const auto& [c, link] = GetParam();
    vm::Settings settings = vm::factory_settings();
    settings.macros = c.macros;
    plug(link.product_id, settings);
    const run_result result = run(c.args);
    ASSERT_EQ(result.status, 0) << result.err;
    code_list sent;
    for (const vm::Report& request : vm::sent()) sent.push_back(request[3]);
    EXPECT_EQ(sent, c.requests);
    EXPECT_TRUE(vm::protocol_errors().empty());
}

// The reset, the mouse loaded again, and the load's write of the debounce row.
code_list reset_and_reload() {
    code_list requests{reset_write};
    requests.insert(requests.end(), whole_mouse.begin(), whole_mouse.end());
    requests.push_back(debounce_write);
    return requests;
}

const std::vector<exchange_case> exchange_cases{
    {"List", {"list"}, {}},
    {"Profiles", {"profiles"}, {}},
    {"Battery", {"battery"}, {battery_read}},
    {"Info", {"info"}, {battery_read, connection_read}},
    {"GetPolling", {"get", "polling"}, {polling_read}},
    {"GetDebounce", {"get", "debounce"}, {debounce_read}},
    {"GetLiftOff", {"get", "lift-off"}, {lift_off_read}},
    {"GetAngleSnapping", {"get", "angle-snapping"}, {angle_read}},
    {"GetMotionSync", {"get", "motion-sync"}, {motion_read}},
    {"GetLed", {"get", "led"}, {led_read}},
    {"GetLedEffect", {"get", "led-effect"}, {led_read}},
    {"GetLevels", {"get", "levels"}, {dpi_read}},
    {"GetLevel", {"get", "level"}, {dpi_read}},
    {"GetDpi", {"get", "dpi"}, {dpi_read}},
    {"GetColor", {"get", "color"}, {dpi_read}},
    {"GetButtons", {"get", "button"}, {keys_read}},
    {"GetOneButton", {"get", "button", "4"}, {keys_read}},
    {"GetEverything", {"get"}, whole_mouse},
    {"GetJson", {"get", "--json"}, whole_mouse},
    {"Export", {"export"}, whole_mouse},
    // A one-value record is written without a read; its answer is the check.
    {"SetPolling", {"set", "polling", "500"}, {polling_write}},
    {"SetDebounce", {"set", "debounce", "b"}, {debounce_write}},
    {"SetLiftOff", {"set", "lift-off", "high"}, {lift_off_write}},
    {"SetAngleSnapping", {"set", "angle-snapping", "on"}, {angle_write}},
    {"SetMotionSync", {"set", "motion-sync", "on"}, {motion_write}},
    // The LED record and the button map keep what the mouse holds beside the change.
    {"SetLed", {"set", "led", "off"}, {led_read, led_write}},
    {"SetLedEffect", {"set", "led-effect", "static"}, {led_read, led_write}},
    {"SetButton", {"set", "button", "4", "Forward"}, {keys_read, keys_write}},
    // The DPI record's answer carries nothing: it is read back.
    {"SetLevels", {"set", "levels", "6"}, {dpi_read, dpi_write, dpi_read}},
    {"SetLevel", {"set", "level", "3"}, {dpi_read, dpi_write, dpi_read}},
    {"SetDpi", {"set", "dpi", "1600"}, {dpi_read, dpi_write, dpi_read}},
    {"SetDpiOfALevel", {"set", "dpi", "4", "10100"}, {dpi_read, dpi_write, dpi_read}},
    {"SetColor", {"set", "color", "2", "#102030"}, {dpi_read, dpi_write, dpi_read}},
    {"Reset", {"reset", "--yes"}, reset_and_reload()},
    {"MacroSpace", {"macro", "space"}, {macro_space_read}},
    {"MacroList", {"macro", "list"}, {macro_list_read}, {{7, 96}}},
    {"MacroCreate", {"macro", "create", "7", "96"}, {macro_create}},
    {"MacroDelete", {"macro", "delete", "7"}, {macro_delete}, {{7, 96}}},
};

INSTANTIATE_TEST_SUITE_P(
    Cli, Exchanges, testing::Combine(testing::ValuesIn(exchange_cases), testing::Values(receiver, cable)),
    [](const auto& info) {
        return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
    });

// A rule that looks at what the mouse holds refuses after the one read.
TEST_F(Torvalectl, TheLedEffectRuleReadsOnlyTheLed) {
    vm::Settings settings = vm::factory_settings();
    settings.led_state = 0;
    plug(0x6107, settings);
    const run_result result = run({"set", "led-effect", "static"});
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.err, "torvalectl: led-effect: the LED is off; turn it on first (set led on)\n");
    ASSERT_EQ(vm::sent().size(), 1u);
    EXPECT_EQ(vm::sent().front()[3], led_read);
}

TEST_F(Torvalectl, TheLeftKeyRuleReadsOnlyTheButtons) {
    plug(0x6204);
    const run_result result = run({"set", "button", "1", "Forward"});
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(lines_in(result.err), 1);
    EXPECT_TRUE(result.err.starts_with("torvalectl: button: ")) << result.err;
    ASSERT_EQ(vm::sent().size(), 1u);
    EXPECT_EQ(vm::sent().front()[3], keys_read);
}

// Where the write's answer is the check, an answer that differs fails the
// set without another exchange; the DPI record is checked by its read-back.
struct check_case {
    const char* name;
    std::vector<std::string> args;
    std::function<void(vm::Faults&)> fault;
    std::size_t exchanges;
    std::string names;
};

// The answer to one write, with one byte changed.
std::function<void(vm::Faults&)> answer_byte(std::uint8_t write, std::size_t at, std::uint8_t value) {
    return [=](vm::Faults& f) {
        f.tamper = [=](std::uint8_t code, vm::Report& answer) {
            if (code == write) answer[at] = value;
        };
    };
}

class WriteCheck : public Torvalectl,
                   public testing::WithParamInterface<std::tuple<check_case, model_link>> {};

TEST_P(WriteCheck, ADifferentAnswerFails) {
    const auto& [c, link] = GetParam();
    const vm::DeviceId id = plug(link.product_id);
    c.fault(vm::faults(id));
    const run_result result = run(c.args);
    EXPECT_EQ(result.status, 3);
    EXPECT_EQ(lines_in(result.err), 1);
    EXPECT_NE(result.err.find(c.names), std::string::npos) << result.err;
    EXPECT_EQ(vm::sent().size(), c.exchanges);
}

const std::vector<check_case> check_cases{
    {"PollingAnswer",
     {"set", "polling", "125"},
     answer_byte(polling_write, 5, 1),
     1,
     "polling_hz: the mouse holds 1000, not 125"},
    {"LedAnswer",
     {"set", "led", "off"},
     answer_byte(led_write, 5, 1),
     2,
     "led.on: the mouse holds true, not false"},
    // Slot 1's function stays Right Key.
    {"ButtonAnswer", {"set", "button", "2", "Mute"}, answer_byte(keys_write, 5 + 6, 2), 2, "Right Key"},
    {"DpiReadBack",
     {"set", "dpi", "3", "19000"},
     [](vm::Faults& f) {
         f.tamper = [](std::uint8_t, vm::Report& answer) { vm::firmware::clamp_dpi(answer, 16000); };
     },
     3,
     "the mouse holds 16000, not 19000"},
};

INSTANTIATE_TEST_SUITE_P(Cli, WriteCheck,
                         testing::Combine(testing::ValuesIn(check_cases), testing::Values(receiver, cable)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + "_" +
                                    std::get<1>(info.param).name;
                         });

}  // namespace
}  // namespace cli_test
