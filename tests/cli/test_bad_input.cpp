// Every kind of bad input: one line on standard error naming what was wrong,
// exit status 2, and not one write reaching the mouse.
#include <nlohmann/json.hpp>

#include "cli_fixture.h"

namespace cli_test {
namespace {

using json = nlohmann::json;

// One row of the table: the command line, the standard input it reads, and a piece of text the
// single error line must contain. Rows that give only those four values are run against the ZEP on
// the cable (0x0022) with its LED on.
struct bad_case {
    std::string name;
    std::vector<std::string> args;
    std::string input;                  // standard input, for import
    std::string names;                  // what the error line must name
    std::uint16_t product_id = 0x0022;  // ZEP on the cable unless said otherwise
    // When true the mouse is plugged with led_state 0, so a command that needs the LED on can be
    // refused. Only LedEffectWhileTheLedIsOff sets it.
    bool led_off = false;
};

// A whole, valid ZEP profile with one change made by `edit`.
std::string zep_profile(const std::function<void(json&)>& edit) {
    // Seven level entries whatever level_count says. The level cases SixLevels and
    // EightLevelEntries show the list must hold exactly seven. Each dpi is 400 times the level
    // number, so i = 6 gives 2800, inside the ZEP's 50 to 19000.
    json levels = json::array();
    for (int i = 0; i < 7; ++i) levels.push_back({{"dpi", 400 * (i + 1)}, {"color", "#102030"}});
    // Six button names, matching the ZEP's six buttons ("has 5 buttons, not 6"). The first is
    // "Left Key", which NoLeftKey replaces to trip the rule that one Left Key must stay.
    json document = {
        {"format", "torvale-profile"},
        {"version", 1},
        {"model", "ZEP"},
        {"settings",
         {{"polling_hz", 1000},
          {"debounce", "A"},
          {"lift_off", "low"},
          {"angle_snapping", false},
          {"motion_sync", false},
          {"led", {{"on", true}, {"effect", "breath"}}},
          {"dpi", {{"level_count", 4}, {"current_level", 1}, {"levels", levels}}},
          {"buttons", {"Left Key", "Right Key", "Middle Key", "DPI Loop", "Forward", "Backward"}}}},
    };
    // The edit works on the JSON object before it becomes text, so it can erase keys, change a
    // value's type or add keys the loader has to reject.
    edit(document);
    // dump() with no indent writes compact text on one line. ProfileCutShort keeps only its first
    // 120 characters, so the document stops partway and is no longer valid JSON.
    return document.dump();
}

// The "Profile" prefix keeps test names unique: DebounceLetter, PollingNotOffered, NoLevels,
// UnknownFunction and others also name command-line rows, and parameter names must not repeat. The
// profile arrives on standard input, since the arguments are only "import".
bad_case import_case(const char* name, const std::function<void(json&)>& edit, std::string names) {
    return {std::string("Profile") + name, {"import"}, zep_profile(edit), std::move(names)};
}

// Each bad_case becomes one instance of the test below, on a fresh virtual mouse prepared by the
// fixture's SetUp.
class BadInput : public Torvalectl, public testing::WithParamInterface<bad_case> {};

// The order matters: plug the mouse, then run the command once, then check. Every request the
// command made is still in vm::sent() when writes() reads it.
TEST_P(BadInput, OneLineAndNoWrite) {
    const bad_case& c = GetParam();
    vm::Settings settings = vm::factory_settings();
    if (c.led_off) settings.led_state = 0;
    plug(c.product_id, settings);
    const run_result result = run(c.args, c.input);
    // Printing the error text makes a failing case show what torvalectl actually said.
    EXPECT_EQ(result.status, 2) << result.err;
    // lines_in counts newline characters. An error with no trailing newline would count 0, and a
    // second line would count 2, so both fail.
    EXPECT_EQ(lines_in(result.err), 1) << result.err;
    EXPECT_NE(result.err.find(c.names), std::string::npos) << result.err;
    EXPECT_EQ(result.out, "");
    // Reads are allowed, for example asking the mouse how many levels it has before refusing level
    // 5. Only requests without the 0x80 flag in byte 3 fail the test.
    EXPECT_TRUE(writes().empty());
}

// Each name doubles as the test's parameter name, so it must be unique and made only of letters,
// digits or underscores.
const std::vector<bad_case> bad_cases{
    // The command line.
    {"NoCommand", {}, "", "subcommand"},
    {"UnknownCommand", {"frobnicate"}, "", "unknown command \"frobnicate\""},
    {"UnknownMacroCommand", {"macro", "erase", "1"}, "", "unknown command \"erase\""},
    {"UnknownOption", {"get", "--yaml"}, "", "--yaml"},
    {"UnknownSetting", {"set", "volume", "3"}, "", "unknown setting \"volume\""},
    {"UnknownSettingToGet", {"get", "volume"}, "", "unknown setting \"volume\""},
    {"GetOneSettingAsJson", {"get", "dpi", "--json"}, "", "--json"},
    {"SetWithoutAValue", {"set", "polling"}, "", "polling: needs a value, 1000, 500, 250, 125 Hz"},
    {"SetWithTooManyValues", {"set", "polling", "500", "250"}, "", "takes 1 value, not 2"},
    // Values out of range for the model, or not values at all.
    {"PollingNotANumber", {"set", "polling", "fast"}, "", "\"fast\" is not a whole number"},
    {"PollingNotOffered", {"set", "polling", "3000"}, "", "3000 Hz is not a rate the ZEP offers"},
    {"PollingFastOnASlowModel", {"set", "polling", "2000"}, "", "2000 Hz"},
    {"DebounceLetter", {"set", "debounce", "F"}, "", "\"F\" is not a letter A to E"},
    {"LiftOffWord", {"set", "lift-off", "medium"}, "", "\"medium\" is not low or high"},
    {"SwitchWord", {"set", "angle-snapping", "maybe"}, "", "\"maybe\" is not on or off"},
    {"MotionSyncOnAModelThatKeepsItOn", {"set", "motion-sync", "off"}, "", "cannot be changed"},
    {"LedEffectWord", {"set", "led-effect", "rainbow"}, "", "\"rainbow\""},
    {"LedEffectWhileTheLedIsOff", {"set", "led-effect", "static"}, "", "the LED is off", 0x0022, true},
    {"NoLevels", {"set", "levels", "0"}, "", "count 0 is outside 1 to 7"},
    {"EightLevels", {"set", "levels", "8"}, "", "count 8 is outside 1 to 7"},
    {"LevelAboveTheCount", {"set", "level", "5"}, "", "level 5 is not in use; the mouse has 4 levels"},
    {"DpiAboveTheModelsMaximum", {"set", "dpi", "19100"}, "", "DPI 19100 is outside 50 to 19000"},
    {"DpiBelowFifty", {"set", "dpi", "49"}, "", "DPI 49 is outside 50 to 19000"},
    {"DpiOffTheGrid", {"set", "dpi", "425"}, "", "not on the DPI grid"},
    {"DpiOffTheCoarseGrid", {"set", "dpi", "10050"}, "", "not on the DPI grid"},
    {"DpiOfALevelNotInUse", {"set", "dpi", "5", "800"}, "", "level 5 is not in use"},
    {"DpiOfLevelEight", {"set", "dpi", "8", "800"}, "", "level 8 is outside 1 to 7"},
    {"ColourShort", {"set", "color", "#12345"}, "", "\"#12345\" is not a colour #RRGGBB"},
    {"ColourName", {"set", "color", "2", "red"}, "", "\"red\" is not a colour"},
    {"ButtonSeven", {"set", "button", "7", "Forward"}, "", "button 7 is outside 1 to 6"},
    {"ButtonSixOnFiveButtons", {"set", "button", "6", "Forward"}, "", "buttons 1 to 5", 0x6204},
    {"UnknownFunction", {"set", "button", "2", "Jump"}, "", "\"Jump\" is not a button function"},
    {"NoLeftKeyLeft", {"set", "button", "1", "Right Key"}, "", "At Least One Left Key"},
    {"MacroIdTooLarge", {"macro", "create", "70000", "1"}, "", "70000"},
    {"MacroLengthNegative", {"macro", "create", "1", "-1"}, "", "-1"},
    {"MacroIdNotANumber", {"macro", "delete", "x"}, "", "the id x"},
    {"ResetWithoutATerminal", {"reset"}, "", "--yes"},
    {"ImportFileMissing",
     {"import", "/nonexistent/profile.json"},
     "",
     "/nonexistent/profile.json: no such file or directory"},
    // Profiles: malformed, partial, wrong types.
    {"ProfileEmpty", {"import"}, "", "not valid JSON"},
    {"ProfileMalformed", {"import"}, "{\"format\": \"torvale-profile\",", "not valid JSON"},
    {"ProfileCutShort", {"import"}, zep_profile([](json&) {}).substr(0, 120), "not valid JSON"},
    {"ProfileNotAnObject", {"import"}, "[1, 2]", "must be an object"},
    import_case(
        "WrongFormat", [](json& d) { d["format"] = "other"; }, "format"),
    import_case(
        "NoFormat", [](json& d) { d.erase("format"); }, "format"),
    import_case(
        "LaterVersion", [](json& d) { d["version"] = 2; }, "version"),
    import_case(
        "VersionAsText", [](json& d) { d["version"] = "1"; }, "version"),
    import_case(
        "NoModel", [](json& d) { d.erase("model"); }, "model"),
    import_case(
        "AnotherModel", [](json& d) { d["model"] = "VEL Strata Core"; }, "--any-model"),
    import_case(
        "UnknownTopKey", [](json& d) { d["comment"] = "mine"; }, "comment: unknown key"),
    import_case(
        "UnknownSettingKey", [](json& d) { d["settings"]["volume"] = 3; }, "settings.volume: unknown key"),
    import_case(
        "UnknownLedKey", [](json& d) { d["settings"]["led"]["colour"] = "red"; }, "settings.led.colour"),
    import_case(
        "UnknownLevelKey", [](json& d) { d["settings"]["dpi"]["levels"][2]["speed"] = 1; },
        "settings.dpi.levels[2].speed"),
    import_case(
        "SettingsNotAnObject", [](json& d) { d["settings"] = 5; }, "settings: must be an object"),
    import_case(
        "PollingAsText", [](json& d) { d["settings"]["polling_hz"] = "1000"; }, "settings.polling_hz"),
    import_case(
        "PollingAsFraction", [](json& d) { d["settings"]["polling_hz"] = 1000.5; }, "a fraction"),
    import_case(
        "PollingNotOffered", [](json& d) { d["settings"]["polling_hz"] = 4000; }, "4000 Hz"),
    import_case(
        "UnknownPastAByte", [](json& d) { d["settings"]["polling_hz"] = "Unknown (256)"; },
        "settings.polling_hz"),
    import_case(
        "DebounceLetter", [](json& d) { d["settings"]["debounce"] = "F"; }, "settings.debounce"),
    import_case(
        "DebounceRowTheMouseLacks", [](json& d) { d["settings"]["debounce"] = "Unknown (9)"; },
        "debounce rows A to E"),
    import_case(
        "LiftOffWord", [](json& d) { d["settings"]["lift_off"] = "mid"; }, "settings.lift_off"),
    import_case(
        "AngleAsNumber", [](json& d) { d["settings"]["angle_snapping"] = 1; },
        "settings.angle_snapping: must be true or false"),
    import_case(
        "LedOnAsText", [](json& d) { d["settings"]["led"]["on"] = "yes"; }, "settings.led.on"),
    import_case(
        "LedNotAnObject", [](json& d) { d["settings"]["led"] = true; }, "settings.led: must be an object"),
    import_case(
        "LevelCountAsText", [](json& d) { d["settings"]["dpi"]["level_count"] = "4"; },
        "settings.dpi.level_count: must be a whole number"),
    import_case(
        "NoLevels", [](json& d) { d["settings"]["dpi"]["level_count"] = 0; }, "0 is outside 1 to 7"),
    import_case(
        "EightLevels", [](json& d) { d["settings"]["dpi"]["level_count"] = 8; }, "8 is outside 1 to 7"),
    import_case(
        "CurrentLevelAboveTheCount", [](json& d) { d["settings"]["dpi"]["current_level"] = 5; },
        "current level 5 is above the level count 4"),
    import_case(
        "CurrentLevelAboveTheMousesCount",
        [](json& d) {
            // With level_count gone the profile gives no count of its own. The expected message
            // names 4, the level count of the plugged mouse's factory settings, so the current
            // level is checked against that.
            d["settings"]["dpi"].erase("level_count");
            // Level 6 is inside 1 to 7, so this row fails only the comparison with the mouse's
            // count of 4.
            d["settings"]["dpi"]["current_level"] = 6;
        },
        "current level 6 is above the level count 4"),
    import_case(
        "SixLevels", [](json& d) { d["settings"]["dpi"]["levels"].erase(6); }, "has 6 levels, not 7"),
    import_case(
        "EightLevelEntries",
        [](json& d) {
            // An eighth entry with only a dpi. The expected error is about the count of 8,
            // reported before any check of the entry's missing colour.
            d["settings"]["dpi"]["levels"].push_back({{"dpi", 400}});
        },
        "has 8 levels, not 7"),
    import_case(
        "LevelsNotAList",
        [](json& d) {
            // nlohmann reads a braced list of key and value pairs as an object, so levels becomes
            // {"dpi": 400}, an object where a list is required.
            d["settings"]["dpi"]["levels"] = {{"dpi", 400}};
        },
        "settings.dpi.levels: must be a list"),
    import_case(
        "DpiAboveTheModelsMaximum", [](json& d) { d["settings"]["dpi"]["levels"][6]["dpi"] = 19100; },
        "settings.dpi.levels[6].dpi: 19100 is outside 50 to 19000 for the ZEP (level 7)"),
    import_case(
        "DpiBelowFifty", [](json& d) { d["settings"]["dpi"]["levels"][0]["dpi"] = 40; },
        "settings.dpi.levels[0].dpi: 40 is outside 50 to 19000 for the ZEP (level 1)"),
    import_case(
        "DpiNegative", [](json& d) { d["settings"]["dpi"]["levels"][0]["dpi"] = -400; }, "-400"),
    import_case(
        "ColourWithoutHash", [](json& d) { d["settings"]["dpi"]["levels"][1]["color"] = "FF0000"; },
        "settings.dpi.levels[1].color"),
    import_case(
        "ColourNotHex", [](json& d) { d["settings"]["dpi"]["levels"][1]["color"] = "#GG0000"; },
        "\"#GG0000\" is not a colour"),
    import_case(
        "ColourAsNumber", [](json& d) { d["settings"]["dpi"]["levels"][1]["color"] = 255; },
        "must be a string"),
    import_case(
        "FiveButtons", [](json& d) { d["settings"]["buttons"].erase(5); }, "has 5 buttons, not 6"),
    import_case(
        "SevenButtons", [](json& d) { d["settings"]["buttons"].push_back("Mute"); }, "has 7 buttons, not 6"),
    import_case(
        "UnknownFunction", [](json& d) { d["settings"]["buttons"][3] = "Jump"; },
        "settings.buttons[3]: \"Jump\" is not a button function"),
    import_case(
        "FunctionAsNumber", [](json& d) { d["settings"]["buttons"][3] = 11; }, "settings.buttons[3]"),
    import_case(
        "NoLeftKey", [](json& d) { d["settings"]["buttons"][0] = "Forward"; }, "At Least One Left Key"),
    // Another model's values stay refused with --any-model.
    {"AnyModelStillRefusesWhatTheModelCannotTake",
     {"import", "--any-model"},
     zep_profile([](json& d) {
         // A name other than ZEP, which --any-model lets pass instead of refusing the mismatch as
         // AnotherModel shows.
         d["model"] = "ZEP Vanta Core Wireless";
         // 26000 must still be refused against the plugged ZEP's 50 to 19000. The range comes from
         // the mouse, not from the model the profile names.
         d["settings"]["dpi"]["levels"][6]["dpi"] = 26000;
     }),
     "26000 is outside 50 to 19000"},
};

// The generator hands back the row's name unchanged, giving instance names like
// Cli/BadInput.OneLineAndNoWrite/NoCommand.
INSTANTIATE_TEST_SUITE_P(Cli, BadInput, testing::ValuesIn(bad_cases),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace cli_test
