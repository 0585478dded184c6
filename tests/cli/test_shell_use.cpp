// The tool as a shell user tries it: what get prints, set takes back;
// keywords in any case; a set without its value says what it needs.
#include "cli_fixture.h"

namespace cli_test {
namespace {

// get SETTING, then set SETTING with exactly what get printed: accepted,
// and the mouse holds what it held.
class GetThenSet : public Torvalectl, public testing::WithParamInterface<std::vector<std::string>> {};

// Many fields are moved off their factory values, so a get or set that silently fell back to a
// default would show up in the final comparison of the whole record.
TEST_P(GetThenSet, WhatGetPrintsSetTakesBack) {
    vm::Settings settings = vm::factory_settings();
    settings.polling = 2;  // 500 Hz
    settings.debounce = 4;
    settings.debounce_params = {0x19, 0x0A, 0x14};
    settings.lift_off = 2;
    settings.angle = 1;
    settings.motion = 1;
    settings.keys[4] = {29, 2};  // row 5: Polling Rate Loop, with the kind the mouse gives it
    // The fixture's plug attaches a mouse of this product id holding these settings, and the
    // returned id is used at the end to read back what it holds.
    const vm::DeviceId id = plug(0x6107, settings);
    std::vector<std::string> get{"get"};
    // Each parameter is the setting's words, so the same words can follow both get and set;
    // {"button", "5"} gives get button 5.
    get.insert(get.end(), GetParam().begin(), GetParam().end());
    const run_result shown = run(get);
    ASSERT_EQ(shown.status, 0) << shown.err;
    // The newline is cut off below with size() - 1, so it must be there; this also ensures the
    // output is not empty before that subtraction.
    ASSERT_TRUE(shown.out.ends_with("\n"));

    std::vector<std::string> set{"set"};
    set.insert(set.end(), GetParam().begin(), GetParam().end());
    // The value handed to set is get's whole output line without its newline: output X\n becomes
    // the last argument X.
    set.push_back(shown.out.substr(0, shown.out.size() - 1));
    const run_result result = run(set);
    EXPECT_EQ(result.status, 0) << set.back() << ": " << result.err;
    // Settings are compared as a whole, so a set that changed any other field, such as the kind
    // paired with keys[4], also fails.
    EXPECT_EQ(vm::settings(id), settings);
}

INSTANTIATE_TEST_SUITE_P(
    Cli, GetThenSet,
    testing::Values(std::vector<std::string>{"polling"}, std::vector<std::string>{"debounce"},
                    std::vector<std::string>{"lift-off"}, std::vector<std::string>{"angle-snapping"},
                    std::vector<std::string>{"motion-sync"}, std::vector<std::string>{"led"},
                    std::vector<std::string>{"led-effect"}, std::vector<std::string>{"levels"},
                    std::vector<std::string>{"level"}, std::vector<std::string>{"button", "1"},
                    std::vector<std::string>{"button", "5"}),
    [](const auto& info) {
        // Test names keep only letters and digits of every word, since dashes and spaces are not
        // allowed there: {"button", "5"} becomes button5 and lift-off becomes liftoff.
        std::string name;
        for (const std::string& word : info.param)
            for (const char c : word)
                if (std::isalnum(static_cast<unsigned char>(c))) name += c;
        return name;
    });

// Words in any case, a rate with its unit; what the mouse then holds.
struct spelling_case {
    const char* name;
    std::vector<std::string> args;
    // Runs on the settings the mouse holds after the command and makes its own EXPECTs.
    std::function<void(const vm::Settings&)> check;
};

class Spelling : public Torvalectl, public testing::WithParamInterface<spelling_case> {};

TEST_P(Spelling, IsTaken) {
    const vm::DeviceId id = plug(0x6107);
    // Unlike GetThenSet, the arguments already include the command word, so casing of the command
    // itself can be tested.
    const run_result result = run(GetParam().args);
    ASSERT_EQ(result.status, 0) << result.err;
    GetParam().check(vm::settings(id));
}

// Spellings map to the same stored codes as plain forms: "500 Hz" and the 500 used above both give
// 2, "250hz" gives 4, "125" gives 8; letter "a" gives debounce 0, and on this model button 4 lands
// in keys[5].
const std::vector<spelling_case> spelling_cases{
    {"RateWithItsUnit", {"set", "polling", "500 Hz"}, [](const vm::Settings& s) { EXPECT_EQ(s.polling, 2); }},
    {"RateWithItsUnitJoined",
     {"set", "polling", "250hz"},
     [](const vm::Settings& s) { EXPECT_EQ(s.polling, 4); }},
    {"LiftOffInCapitals",
     {"set", "lift-off", "HIGH"},
     [](const vm::Settings& s) { EXPECT_EQ(s.lift_off, 2); }},
    {"SwitchCapitalised",
     {"set", "angle-snapping", "On"},
     [](const vm::Settings& s) { EXPECT_EQ(s.angle, 1); }},
    {"SwitchAsTrue", {"set", "led", "FALSE"}, [](const vm::Settings& s) { EXPECT_EQ(s.led_state, 0); }},
    {"EffectMixedCase",
     {"set", "led-effect", "Static"},
     [](const vm::Settings& s) { EXPECT_EQ(s.led_effect, 1); }},
    {"SettingInCapitals", {"set", "POLLING", "125"}, [](const vm::Settings& s) { EXPECT_EQ(s.polling, 8); }},
    {"CommandInCapitals", {"SET", "Debounce", "a"}, [](const vm::Settings& s) { EXPECT_EQ(s.debounce, 0); }},
    {"FunctionInCapitals",
     {"set", "button", "4", "VOLUME+"},
     [](const vm::Settings& s) { EXPECT_EQ(s.keys[5].func, 18); }},
};

INSTANTIATE_TEST_SUITE_P(Cli, Spelling, testing::ValuesIn(spelling_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// A set without its value, or a button without its function: one line that
// names what is missing, with the attached model's range; nothing is sent.
struct missing_case {
    const char* name;
    // With 0 no mouse is plugged, which tests the wording used when no model's range is known.
    std::uint16_t product_id;  // 0: no mouse attached
    std::vector<std::string> args;
    std::string err;
};

class MissingValue : public Torvalectl, public testing::WithParamInterface<missing_case> {};

TEST_P(MissingValue, NamesWhatItNeeds) {
    if (GetParam().product_id != 0) plug(GetParam().product_id);
    const run_result result = run(GetParam().args);
    // Status 2 marks the refused command line; the message must be exactly one line with the
    // program's prefix.
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.err, "torvalectl: " + GetParam().err + "\n");
    // Nothing may reach the mouse, so the check has to happen before any exchange.
    EXPECT_TRUE(vm::sent().empty());
}

// Ranges come from the attached model: 0x6107 tops out at 20000 dpi and 0x6104 at 26000, 0x6207
// lists 4000 Hz, 0x6204 has five buttons. "LED" typed in capitals is still named led in the
// message.
const std::vector<missing_case> missing_cases{
    {"DpiOnTheVanta4K", 0x6107, {"set", "dpi"}, "dpi: needs a value, 50 to 20000"},
    {"DpiOnTheVantaCore", 0x6104, {"set", "dpi"}, "dpi: needs a value, 50 to 26000"},
    {"DpiWithoutAMouse", 0, {"set", "dpi"}, "dpi: needs a value, 50 to the model's maximum"},
    {"PollingOnA4KModel",
     0x6207,
     {"set", "polling"},
     "polling: needs a value, 4000, 2000, 1000, 500, 250, 125 Hz"},
    {"Debounce", 0x6107, {"set", "debounce"}, "debounce: needs a value, A to E"},
    {"LiftOff", 0x6107, {"set", "lift-off"}, "lift-off: needs a value, low or high"},
    {"Led", 0x6107, {"set", "LED"}, "led: needs a value, on or off"},
    {"LedEffect", 0x6107, {"set", "led-effect"}, "led-effect: needs a value, static or breath"},
    {"Levels", 0x6107, {"set", "levels"}, "levels: needs a value, 1 to 7"},
    {"Color", 0x6107, {"set", "color"}, "color: needs a value, #RRGGBB"},
    {"ButtonOnFiveButtons",
     0x6204,
     {"set", "button"},
     "button: needs a button, 1 to 5, and a function such as \"Forward\""},
    {"ButtonFunction",
     0x6107,
     {"set", "button", "2"},
     "button: needs a function such as \"Forward\" (torvalectl set --help lists them)"},
};

INSTANTIATE_TEST_SUITE_P(Cli, MissingValue, testing::ValuesIn(missing_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// get button N: the one row's function, in the window's rows.
TEST_F(Torvalectl, GetOneButtonByItsRow) {
    vm::Settings settings = vm::factory_settings();
    // Row 5 is slot 3 on this model, so this value is what get button 5 has to report as unknown,
    // with its number.
    settings.keys[3].func = 26;  // no menu item assigns 26
    plug(0x6204, settings);      // five buttons: rows 4 and 5 are slots 4 and 3
    EXPECT_EQ(run({"get", "button", "1"}).out, "Left Key\n");
    EXPECT_EQ(run({"get", "button", "4"}).out, "Forward\n");
    // A function code without a menu name prints as Unknown with the code in parentheses rather
    // than failing.
    EXPECT_EQ(run({"get", "button", "5"}).out, "Unknown (26)\n");
}

struct get_refusal {
    const char* name;
    std::vector<std::string> args;
    std::string err;
};

class GetRefusal : public Torvalectl, public testing::WithParamInterface<get_refusal> {};

// Every refusal is on the five-button 0x6204, exits with 2, and prints nothing to standard output.
TEST_P(GetRefusal, OneLine) {
    plug(0x6204);
    const run_result result = run(GetParam().args);
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.err, "torvalectl: " + GetParam().err + "\n");
    EXPECT_EQ(result.out, "");
}

// Row 6 is inside the general 1 to 6 range but past this model's buttons, so its message names the
// model; row 7 is outside every model and gets the general range. A value after any setting other
// than button is refused.
const std::vector<get_refusal> get_refusals{
    {"RowSixOnFiveButtons", {"get", "button", "6"}, "button: the VEL Strata Core has buttons 1 to 5"},
    {"RowSeven", {"get", "button", "7"}, "button: button 7 is outside 1 to 6"},
    {"RowNotANumber", {"get", "button", "x"}, "button: \"x\" is not a whole number"},
    {"TwoRows", {"get", "button", "1", "2"}, "button: get takes one row, not 2"},
    {"ValueOfAnotherSetting",
     {"get", "polling", "3"},
     "polling: get takes no value here; only get button N names one"},
};

INSTANTIATE_TEST_SUITE_P(Cli, GetRefusal, testing::ValuesIn(get_refusals),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace cli_test
