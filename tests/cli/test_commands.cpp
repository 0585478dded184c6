// Each command on a six-button model (through its receiver) and a
// five-button model (on the cable).
#include <algorithm>
#include <functional>

#include "cli_fixture.h"
#include "zep_reset.h"

namespace cli_test {
namespace {

// Describes one mouse the parameterised suites run against. The name becomes the test-name suffix,
// the product id is passed to plug(), and model is compared in the tests: 3 takes the five-button
// branches, and 1 is the only value for which motion sync and 4000 Hz are expected to be accepted.
struct button_model {
    const char* name;
    std::uint16_t product_id;
    int model;
};

// Every EachModel and SetCommand case runs once with each of these two values. Their names end up
// in gtest test names, so they must stay letters, digits and underscores only.
const button_model six_buttons{"SixButtons", 0x6107, 1};    // Vanta 4K, receiver
const button_model five_buttons{"FiveButtons", 0x6204, 3};  // Strata Core, cable

// Name generator for INSTANTIATE_TEST_SUITE_P, giving suffixes such as "/SixButtons" instead of
// "/0".
std::string model_name(const testing::TestParamInfo<button_model>& info) {
    return info.param.name;
}

// Fixture that plugs the mouse lazily, so a test can first edit `settings` and then call mouse()
// to plug a mouse that holds them.
class EachModel : public Torvalectl, public testing::WithParamInterface<button_model> {
protected:
    // Plugs on the first call only and returns the same id afterwards. Changes to `settings` made
    // after that call never reach the mouse, which is why ResetAsksOnATerminal edits
    // vm::settings(id) instead.
    vm::DeviceId mouse() {
        if (device < 0) device = plug(GetParam().product_id, settings);
        return device;
    }
    // Any model other than 3 counts as six buttons, so among the two values only five_buttons
    // takes the five-button expectations.
    bool six() const { return GetParam().model != 3; }

    vm::Settings settings = vm::factory_settings();
    // -1 means not plugged yet; mouse() replaces it on its first call.
    vm::DeviceId device = -1;
};

// The raw battery, charging and connection values are expected to show as "10 %", "yes" and "3".
// Info must neither write nor cause a protocol error.
TEST_P(EachModel, InfoNamesTheMouseAndItsBattery) {
    settings.battery_raw = 13;
    settings.charging = 2;
    settings.connect_state = 3;
    mouse();
    const run_result result = run({"info"});
    ASSERT_EQ(result.status, 0) << result.err;
    // Only the first three lines depend on the model; the battery lines that follow are the same
    // for both.
    const std::string expected =
        six() ? "model: ZEP Vanta 4K Wireless\nconnection: receiver\nproduct id: 6107\n"
              : "model: VEL Strata Core\nconnection: cable\nproduct id: 6204\n";
    EXPECT_EQ(result.out, expected + "battery: 10 %\ncharging: yes\nconnection state: 3\n");
    EXPECT_TRUE(writes().empty());
    EXPECT_TRUE(vm::protocol_errors().empty());
}

// Slot 3 is shown as row 6 on six buttons and row 5 on five. Slot 5 is row 4 on six buttons and
// hidden on five, so "Unknown (26)" appears only in the six-button output.
TEST_P(EachModel, GetShowsEverySettingInTheWindowsTerms) {
    settings.polling = 64;
    settings.keys[3].func = 28;  // slot 3: row 6 on six buttons, row 5 on five
    settings.keys[5].func = 26;  // no menu item assigns 26
    mouse();
    const run_result result = run({"get"});
    ASSERT_EQ(result.status, 0) << result.err;
    const std::string common =
        "debounce: C\nlift-off: low\nangle-snapping: off\nmotion-sync: off\nled: on\nled-effect: breath\n"
        "levels: 4\nlevel: 2\ndpi: 400 800 1600 3200 6400 12800 19000\n"
        "color: #FF0000 #00FF00 #0000FF #FFFF00 #00FFFF #FF00FF #FFFFFF\n"
        "button 1: Left Key\nbutton 2: Right Key\nbutton 3: Middle Key\n";
    // The Strata Core offers no 4000 Hz, so the value has no name there.
    const std::string expected =
        six() ? "polling: 4000 Hz\n" + common +
                    "button 4: Unknown (26)\nbutton 5: Forward\nbutton 6: Polling Rate-\n"
              : "polling: Unknown (64)\n" + common + "button 4: Forward\nbutton 5: Polling Rate-\n";
    EXPECT_EQ(result.out, expected);
    EXPECT_TRUE(writes().empty());
}

// A single setting prints just its value, with no "name: " prefix. "button" prints every row the
// model shows, and the five-button list has no DPI Loop row.
TEST_P(EachModel, GetOneSetting) {
    mouse();
    const std::vector<std::pair<std::string, std::string>> cases{
        {"polling", "1000 Hz\n"},
        {"level", "2\n"},
        {"levels", "4\n"},
        {"led-effect", "breath\n"},
        {"dpi", "400 800 1600 3200 6400 12800 19000\n"},
    };
    // EXPECT rather than ASSERT, so every failing setting is reported in one run, tagged with its
    // name.
    for (const auto& [setting, shown] : cases) {
        const run_result result = run({"get", setting});
        EXPECT_EQ(result.status, 0) << setting << ": " << result.err;
        EXPECT_EQ(result.out, shown) << setting;
    }
    const run_result buttons = run({"get", "button"});
    EXPECT_EQ(buttons.out,
              six() ? "1: Left Key\n2: Right Key\n3: Middle Key\n4: DPI Loop\n5: Forward\n6: Backward\n"
                    : "1: Left Key\n2: Right Key\n3: Middle Key\n4: Forward\n5: Backward\n");
    EXPECT_TRUE(writes().empty());
}

// "get --json" must print byte for byte what "export" prints, and that output is a torvale-profile
// document.
TEST_P(EachModel, GetJsonIsTheExport) {
    mouse();
    const run_result json = run({"get", "--json"});
    const run_result exported = run({"export"});
    ASSERT_EQ(json.status, 0) << json.err;
    EXPECT_EQ(json.out, exported.out);
    EXPECT_NE(json.out.find("\"format\": \"torvale-profile\""), std::string::npos);
}

// One set command, what the firmware then keeps, and the one write it took.
struct set_case {
    const char* name;
    std::vector<std::string> args;
    // Byte code of the single write that write_codes() must report; reads do not count.
    std::uint8_t code;  // of the one write
    // Receives the mouse's settings after the command, plus whether the model has six buttons, so
    // one lambda can check either slot layout.
    std::function<void(const vm::Settings&, bool six)> check;
};

// Crosses every set_case with both models, so each set command is checked on the receiver model
// and on the cable model.
class SetCommand : public Torvalectl,
                   public testing::WithParamInterface<std::tuple<set_case, button_model>> {};

// Plugs with the factory settings, unlike EachModel. The case's arguments are appended after
// "set", and the six flag is computed exactly as six() does.
TEST_P(SetCommand, WritesOnceAndTheMouseHoldsIt) {
    const auto& [c, model] = GetParam();
    const vm::DeviceId mouse = plug(model.product_id);
    std::vector<std::string> args{"set"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const run_result result = run(args);
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err, "");
    // Exactly one write, and of the expected code: a set that wrote twice or wrote another record
    // fails here.
    EXPECT_EQ(write_codes(), std::vector<std::uint8_t>{c.code});
    c.check(vm::settings(mouse), model.model != 3);
    EXPECT_TRUE(vm::protocol_errors().empty());
}

// Factory state as shown by the get tests: current level 2, four levels, DPI 400 at level 1 and
// 800 at level 2, LED on with effect "breath".
const std::vector<set_case> set_cases{
    {"Polling500", {"polling", "500"}, 0x02, [](const vm::Settings& s, bool) { EXPECT_EQ(s.polling, 2); }},
    {"Polling125", {"polling", "125"}, 0x02, [](const vm::Settings& s, bool) { EXPECT_EQ(s.polling, 8); }},
    {"DebounceLowerCase",
     {"debounce", "e"},
     0x05,
     [](const vm::Settings& s, bool) {
         // The lower-case letter is accepted. The firmware is expected to keep both the debounce
         // index and its three-byte parameter row.
         EXPECT_EQ(s.debounce, 4);
         EXPECT_EQ(s.debounce_params, (std::array<std::uint8_t, 3>{0x19, 0x0A, 0x14}));
     }},
    {"LiftOffHigh",
     {"lift-off", "high"},
     0x06,
     [](const vm::Settings& s, bool) { EXPECT_EQ(s.lift_off, 2); }},
    {"AngleOn", {"angle-snapping", "on"}, 0x07, [](const vm::Settings& s, bool) { EXPECT_EQ(s.angle, 1); }},
    {"LedOffKeepsTheEffect",
     {"led", "off"},
     0x08,
     [](const vm::Settings& s, bool) {
         // Turning the LED off leaves the effect at its factory value, 2, shown as "breath".
         EXPECT_EQ(s.led_state, 0);
         EXPECT_EQ(s.led_effect, 2);
     }},
    {"LedEffectStatic",
     {"led-effect", "static"},
     0x08,
     [](const vm::Settings& s, bool) {
         // Choosing an effect writes the LED record with the LED still on.
         EXPECT_EQ(s.led_state, 1);
         EXPECT_EQ(s.led_effect, 1);
     }},
    {"SevenLevels",
     {"levels", "7"},
     0x03,
     [](const vm::Settings& s, bool) {
         EXPECT_EQ(s.level_count, 7);
         // Raising the level count keeps the current level (2) where it was.
         EXPECT_EQ(s.cur_level, 2);
     }},
    {"OneLevelTakesTheCurrentLevelDown",
     {"levels", "1"},
     0x03,
     [](const vm::Settings& s, bool) {
         EXPECT_EQ(s.level_count, 1);
         // With one level, level 2 no longer exists, so the current level drops to 1.
         EXPECT_EQ(s.cur_level, 1);
     }},
    {"CurrentLevel", {"level", "4"}, 0x03, [](const vm::Settings& s, bool) { EXPECT_EQ(s.cur_level, 4); }},
    {"DpiOfTheCurrentLevel",
     {"dpi", "10100"},
     0x03,
     [](const vm::Settings& s, bool) {
         // Without a level number, the current level's DPI changes: level 2 is index 1. Level 1's
         // 400 must stay as it was.
         EXPECT_EQ(s.dpi[1], 10100);
         EXPECT_EQ(s.dpi[0], 400);
     }},
    {"DpiOfANamedLevel",
     {"dpi", "3", "50"},
     0x03,
     [](const vm::Settings& s, bool) {
         // "dpi 3 50" changes index 2 only; the current level stays 2.
         EXPECT_EQ(s.dpi[2], 50);
         EXPECT_EQ(s.cur_level, 2);
     }},
    {"ColorOfTheCurrentLevel",
     {"color", "#12ab34"},
     0x03,
     [](const vm::Settings& s, bool) { EXPECT_EQ(s.colour[1], 0x12AB34u); }},
    {"ColorOfANamedLevel",
     {"color", "4", "#000001"},
     0x03,
     [](const vm::Settings& s, bool) { EXPECT_EQ(s.colour[3], 0x000001u); }},
    // Row 4 is button 4 (slot 5) on six buttons, button 5 (slot 4) on five.
    {"ButtonRowFour",
     {"button", "4", "Polling Rate-"},
     0x04,
     [](const vm::Settings& s, bool six) {
         // The row's slot gets function 28 ("Polling Rate-" in the get output). The other slot of
         // the pair must keep the value the test expects per model, so the write cannot have
         // disturbed a neighbouring slot.
         EXPECT_EQ(s.keys[six ? 5 : 4].func, 28);
         EXPECT_EQ(s.keys[six ? 4 : 5].func, six ? 5 : 11);
     }},
    {"ButtonRowFiveByLowerCaseText",
     {"button", "5", "home page"},
     0x04,
     [](const vm::Settings& s, bool six) { EXPECT_EQ(s.keys[six ? 4 : 3].func, 23); }},
    {"ButtonOneKeepsItsLeftKeyWhenAnotherHasOne",
     {"button", "2", "Left Key"},
     0x04,
     [](const vm::Settings& s, bool) { EXPECT_EQ(s.keys[1].func, 1); }},
};

// Test names read "Case_Model", for example "Polling500_FiveButtons".
INSTANTIATE_TEST_SUITE_P(Cli, SetCommand,
                         testing::Combine(testing::ValuesIn(set_cases),
                                          testing::Values(six_buttons, five_buttons)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + "_" +
                                    std::get<1>(info.param).name;
                         });

// Only model 1 accepts motion sync. The other model must refuse with status 2 and a "cannot be
// changed" message before writing anything.
TEST_P(EachModel, MotionSyncOnlyWhereTheWindowLetsItChange) {
    const vm::DeviceId id = mouse();
    const run_result result = run({"set", "motion-sync", "on"});
    if (GetParam().model == 1) {
        EXPECT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(vm::settings(id).motion, 1);
    } else {
        EXPECT_EQ(result.status, 2);
        EXPECT_NE(result.err.find("cannot be changed"), std::string::npos) << result.err;
        EXPECT_TRUE(writes().empty());
    }
}

// On model 1, 4000 Hz is stored as 64, the value the get test shows as "4000 Hz". The other model
// refuses and lists the rates it does offer.
TEST_P(EachModel, FastPollingOnlyWhereTheModelOffersIt) {
    const vm::DeviceId id = mouse();
    const run_result result = run({"set", "polling", "4000"});
    if (GetParam().model == 1) {
        EXPECT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(vm::settings(id).polling, 64);
    } else {
        EXPECT_EQ(result.status, 2);
        EXPECT_NE(result.err.find("1000, 500, 250, 125"), std::string::npos) << result.err;
        EXPECT_TRUE(writes().empty());
    }
}

// Rows 1 to 3 are slots 0 to 2 on both models, so keys[0] and keys[2] mean rows 1 and 3 here.
TEST_P(EachModel, TheLastLeftKeyCannotGo) {
    const vm::DeviceId id = mouse();
    const run_result refused = run({"set", "button", "1", "Forward"});
    EXPECT_EQ(refused.status, 2);
    EXPECT_NE(refused.err.find("At Least One Left Key"), std::string::npos) << refused.err;
    EXPECT_TRUE(writes().empty());

    // Once another button holds "Left Key", the first may change.
    ASSERT_EQ(run({"set", "button", "3", "Left Key"}).status, 0);
    const run_result moved = run({"set", "button", "1", "Forward"});
    EXPECT_EQ(moved.status, 0) << moved.err;
    EXPECT_EQ(vm::settings(id).keys[0].func, 5);
    EXPECT_EQ(vm::settings(id).keys[2].func, 1);
}

// Slot 5 holds a Left Key: it is hidden on five buttons and row 4 on six. Either way, row 1 may
// then give up its Left Key.
TEST_P(EachModel, TheHiddenButtonCountsForTheLeftKeyRule) {
    settings.keys[5].func = 1;  // the hidden slot on five-button models
    const vm::DeviceId id = mouse();
    const run_result result = run({"set", "button", "1", "Forward"});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(vm::settings(id).keys[0].func, 5);
}

// Row 6 exists only on six-button models. The five-button refusal names the valid range and writes
// nothing.
TEST_P(EachModel, ButtonRowsEndWithTheModelsButtons) {
    mouse();
    const run_result result = run({"set", "button", "6", "Forward"});
    if (six()) {
        EXPECT_EQ(result.status, 0) << result.err;
    } else {
        EXPECT_EQ(result.status, 2);
        EXPECT_NE(result.err.find("buttons 1 to 5"), std::string::npos) << result.err;
        EXPECT_TRUE(writes().empty());
    }
}

// The reset waits once for 8000 ms, then reloads the mouse and writes the debounce row. The mouse
// is opened twice, once before and once after the wait, and the polling and level-2 DPI are back
// to their factory values.
TEST_P(EachModel, ResetWaitsAndReloadsAsTheWindowDoes) {
    settings.polling = 8;
    settings.dpi[1] = 5000;
    const vm::DeviceId id = mouse();
    const run_result result = run({"reset", "--yes"});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, "Reset OK\n");
    EXPECT_EQ(waits, std::vector<int>{8000});
    // The reset, then the load's write of the debounce row.
    EXPECT_EQ(write_codes(), (std::vector<std::uint8_t>{0x09, 0x05}));
    EXPECT_EQ(vm::settings(id).polling, 1);
    EXPECT_EQ(vm::settings(id).dpi[1], 800);
    EXPECT_EQ(vm::counters().opens, 2) << "the mouse is found again after the wait";
}

// The third argument of run() makes the input a terminal. "n" declines with status 0, and nothing
// is written or waited for. The second run answers "y" and resets.
TEST_P(EachModel, ResetAsksOnATerminal) {
    const vm::DeviceId id = mouse();
    vm::settings(id).polling = 8;
    const run_result declined = run({"reset"}, "n\n", true);
    EXPECT_EQ(declined.status, 0);
    EXPECT_NE(declined.err.find("Are You Sure ?"), std::string::npos);
    EXPECT_TRUE(writes().empty());
    EXPECT_TRUE(waits.empty());

    const run_result accepted = run({"reset"}, "y\n", true);
    EXPECT_EQ(accepted.status, 0) << accepted.err;
    EXPECT_EQ(vm::settings(id).polling, 1);
}

// Without a terminal, even a "y" on the input is not taken as an answer: status 2 tells the user
// to pass --yes.
TEST_P(EachModel, ResetWithoutATerminalNeedsYes) {
    mouse();
    const run_result result = run({"reset"}, "y\n", false);
    EXPECT_EQ(result.status, 2);
    EXPECT_NE(result.err.find("--yes"), std::string::npos) << result.err;
    EXPECT_TRUE(writes().empty());
}

TEST_P(EachModel, ResetOfAMouseThatDoesNotComeBack) {
    const vm::DeviceId id = mouse();
    // The mouse answers the reset and then vanishes. The command fails with status 3 and a single
    // error line.
    vm::faults(id).unplug_after = 1;  // gone after the reset's exchange
    const run_result result = run({"reset", "--yes"});
    EXPECT_EQ(result.status, 3);
    EXPECT_NE(result.err.find("Reset Error"), std::string::npos) << result.err;
    EXPECT_EQ(lines_in(result.err), 1);
}

TEST_P(EachModel, ResetThatTheMouseDoesNotTakeChangesNothing) {
    settings.polling = 8;
    const vm::DeviceId id = mouse();
    // The reset's send fails, so there is no wait and no reload, and polling keeps its 8.
    vm::faults(id).sends_fail = 1;  // the reset never reaches the mouse
    const run_result result = run({"reset", "--yes"});
    EXPECT_EQ(result.status, 3);
    EXPECT_EQ(result.err, "torvalectl: Reset Error: the mouse did not take the reset\n");
    EXPECT_EQ(result.out, "");
    EXPECT_TRUE(waits.empty()) << "nothing to wait for";
    EXPECT_TRUE(writes().empty());
    EXPECT_EQ(vm::settings(id).polling, 8);
}

// The mouse goes away with the reset; it is waited for at least eight seconds
// on the clock, then looked for until eight seconds more have passed.
struct reset_wait_case {
    const char* name;
    // Makes every wait return this many milliseconds early, though never below 1 ms.
    int short_by_ms;  // how much earlier than asked each wait comes back
    int back_at_ms;   // when the mouse is there again, on the clock; -1: never
    int status;
    std::string err;
    // Together with ends_before_ms, brackets the clock value now_us must have when the command
    // returns.
    int ends_at_least_ms;  // the clock when the command ends
    int ends_before_ms;
};

class ResetWait : public Torvalectl, public testing::WithParamInterface<reset_wait_case> {};

TEST_P(ResetWait, LooksForTheMouseOnlyAfterTheWholeWaitAndUntilTheDeadline) {
    const reset_wait_case& c = GetParam();
    const vm::DeviceId id = plug(0x6107);
    vm::faults(id).unplug_after = 1;  // gone once the reset is answered
    int enumerations_at_reset = -1;
    // Stands in for each wait. It records the enumeration count at the first wait and fails if any
    // look for the mouse happens before ZEP_RESET_RECOVERY_MS on the clock. It replugs the mouse
    // once the current wait would reach back_at_ms.
    wait_lasts = [&](int asked) {
        // The first wait begins right after the reset command: no look yet.
        if (enumerations_at_reset < 0) enumerations_at_reset = vm::counters().enumerations;
        if (now_us < std::int64_t{ZEP_RESET_RECOVERY_MS} * 1000) {
            EXPECT_EQ(vm::counters().enumerations, enumerations_at_reset)
                << "looked for the mouse " << now_us << " us after the reset";
        }
        // The 1 ms floor keeps the clock moving even when short_by_ms exceeds the asked wait.
        const int lasts = std::max(1, asked - c.short_by_ms);
        // The !plugged test means the replug happens once, at the first wait that crosses
        // back_at_ms.
        if (c.back_at_ms >= 0 && !vm::plugged(id) &&
            now_us + std::int64_t{lasts} * 1000 >= c.back_at_ms * 1000LL)
            vm::replug(id);
        return lasts;
    };

    const run_result result = run({"reset", "--yes"});

    EXPECT_EQ(result.status, c.status) << result.err;
    EXPECT_EQ(result.err, c.err);
    EXPECT_EQ(result.out, c.status == 0 ? "Reset OK\n" : "");
    EXPECT_GE(now_us, c.ends_at_least_ms * 1000LL);
    EXPECT_LT(now_us, c.ends_before_ms * 1000LL);
    if (c.status == 0) {
        // A successful reset leaves the mouse holding the factory settings.
        EXPECT_EQ(vm::settings(id), vm::factory_settings());
    }
}

// Traced: BackBeforeTheWaitEnds returns at 3000 ms but is not looked for until 8000, so it ends at
// 8000. NeverBack searches until 16000 and fails. BackJustBeforeTheDeadline (15999) is still
// found, ending at 16000. Early-ending waits widen the upper bound.
const std::vector<reset_wait_case> reset_wait_cases{
    {"NeverBack", 0, -1, 3, "torvalectl: Reset Error: No Device Found!\n", 16000, 16001},
    {"NeverBackWithWaitsThatEndEarly", 30, -1, 3, "torvalectl: Reset Error: No Device Found!\n", 16000,
     16500},
    {"BackDuringTheSearch", 0, 11000, 0, "", 11000, 11001},
    {"BackBeforeTheWaitEnds", 0, 3000, 0, "", 8000, 8001},
    {"BackBeforeTheWaitEndsWithWaitsThatEndEarly", 900, 3000, 0, "", 8000, 8100},
    {"BackJustBeforeTheDeadline", 0, 15999, 0, "", 16000, 16001},
};

INSTANTIATE_TEST_SUITE_P(Cli, ResetWait, testing::ValuesIn(reset_wait_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// The memory starts at 4096; after creating macros of 1000 and 96, it is 3000 (4096 − 1000 − 96).
// The list keeps creation order. Creating an existing id or deleting a missing one gives status 3.
TEST_P(EachModel, MacroMemory) {
    const vm::DeviceId id = mouse();
    EXPECT_EQ(run({"macro", "space"}).out, "4096\n");
    EXPECT_EQ(run({"macro", "create", "258", "1000"}).status, 0);
    EXPECT_EQ(run({"macro", "create", "7", "96"}).status, 0);
    EXPECT_EQ(run({"macro", "space"}).out, "3000\n");
    EXPECT_EQ(run({"macro", "list"}).out, "258 1000\n7 96\n");
    EXPECT_EQ(vm::settings(id).macros.size(), 2u);

    const run_result taken = run({"macro", "create", "7", "1"});
    EXPECT_EQ(taken.status, 3);
    EXPECT_NE(taken.err.find("did not create macro 7"), std::string::npos) << taken.err;

    EXPECT_EQ(run({"macro", "delete", "258"}).status, 0);
    EXPECT_EQ(run({"macro", "list"}).out, "7 96\n");
    EXPECT_EQ(run({"macro", "delete", "258"}).status, 3);
    EXPECT_TRUE(vm::protocol_errors().empty());
}

// Instantiates every EachModel test for both models, named by model_name.
INSTANTIATE_TEST_SUITE_P(Cli, EachModel, testing::Values(six_buttons, five_buttons), model_name);

}  // namespace
}  // namespace cli_test
