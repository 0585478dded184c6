// When automatic profiles switch: sequences of focus (application, time in
// ms), with the periods the mouse was not to be written, and the switches
// they give. The clock is the test's; a timer ticks every 100 ms.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "case_names.h"
#include "profile_follower.h"

namespace {

// The three kinds of input a sequence feeds the follower; block and unblock mark the periods the
// mouse was not to be written.
enum class happening { focus, block, unblock };

// One input at a given time in ms; application is read only for a focus and stays empty for a
// block or an unblock.
struct event {
    std::int64_t at;
    happening what;
    std::string application{};
};

event focus(std::int64_t at, std::string application) {
    return {at, happening::focus, std::move(application)};
}
event block(std::int64_t at) {
    return {at, happening::block};
}
event unblock(std::int64_t at) {
    return {at, happening::unblock};
}

// A game with a rule, a second with the same profile, a third with another.
profile_rules rules_with(std::optional<std::string> fallback, bool enabled = true) {
    // Two applications share Shooter so a case can move between games of one profile, and forza
    // gives a second profile; every case uses this rule list and differs only in the default and
    // the on/off switch.
    return {enabled, std::move(fallback), {{"cs2", "Shooter"}, {"valorant", "Shooter"}, {"forza", "Racing"}}};
}

struct sequence_case {
    const char* name;
    profile_rules rules;
    std::vector<event> events;
    // Each switch as "TIME: PROFILE", "before" for the settings from
    // before, and " (keep)" where those are to be kept first.
    std::vector<std::string> switches;
    std::string active;                // afterwards; "" for none
    std::set<std::int64_t> failing{};  // the switches at these times cannot be written
};

// Prints only the name, so a failed case is reported by it rather than by the bytes of the whole
// struct.
void PrintTo(const sequence_case& each, std::ostream* out) {
    *out << each.name;
}

// Renders a switch in the form of the case tables: at 1000 with profile Shooter and keep set this
// gives "1000: Shooter (keep)", and with no profile at 3000 it gives "3000: before".
std::string described(std::int64_t at, const profile_switch& made) {
    return std::to_string(at) + ": " + made.profile.value_or("before") +
           (made.keep_settings_before ? " (keep)" : "");
}

class FocusSequence : public testing::TestWithParam<sequence_case> {};

// Drives the follower with the test's clock: every 100 ms it first hands over the events that are
// due, then ticks once and records what the tick returns.
TEST_P(FocusSequence, SwitchesWhenHeld) {
    const sequence_case& sequence = GetParam();
    profile_follower follower(sequence.rules);
    std::vector<std::string> made;
    auto next = sequence.events.begin();
    // Runs 3000 ms past the last event so a hold begun by it, or one deferred by a late unblock,
    // can still come due; back() needs every case to have at least one event.
    const std::int64_t end = sequence.events.back().at + 3000;
    for (std::int64_t now = 0; now <= end; now += 100) {
        // An event at exactly now is delivered before the tick at now, and focus gets the event's
        // own time, so a hold is measured from the event and not from the step it was read in.
        for (; next != sequence.events.end() && next->at <= now; ++next) {
            if (next->what == happening::focus) follower.focus(next->application, next->at);
            if (next->what == happening::block) follower.set_blocked(true);
            if (next->what == happening::unblock) follower.set_blocked(false);
        }
        if (const auto due = follower.tick(now)) {
            made.push_back(described(now, *due));
            // The failure is reported right after the tick that returned the switch, as a caller
            // would after its write to the mouse failed.
            if (sequence.failing.contains(now)) follower.switch_failed();
        }
    }
    EXPECT_EQ(made, sequence.switches);
    // active_profile is nullopt both before any switch and after going back to the settings from
    // before; both show here as an empty string.
    EXPECT_EQ(follower.active_profile().value_or(""), sequence.active);
}

// Read together, the cases hold a focus 1000 ms before switching, mark the first switch away from
// the settings from before with keep, and write nothing when the held result equals what is
// active. While blocked only the last focus counts: a hold met during the block switches at the
// unblock (2500), while a shorter block still waits the full 1000 ms from the focus (1200). After
// a failed switch the same result is written again on the next hold, still with keep when nothing
// was applied.
INSTANTIATE_TEST_SUITE_P(
    Rules, FocusSequence,
    testing::Values(
        sequence_case{"AfterOneSecond",
                      rules_with(std::nullopt),
                      {focus(0, "cs2")},
                      {"1000: Shooter (keep)"},
                      "Shooter"},
        sequence_case{
            "NotBeforeOneSecond", rules_with(std::nullopt), {focus(0, "cs2"), focus(900, "konsole")}, {}, ""},
        sequence_case{"TheSameApplicationAgainKeepsItsHold",
                      rules_with(std::nullopt),
                      {focus(0, "cs2"), focus(600, "cs2")},
                      {"1000: Shooter (keep)"},
                      "Shooter"},
        sequence_case{
            "AnyCase", rules_with(std::nullopt), {focus(300, "CS2")}, {"1300: Shooter (keep)"}, "Shooter"},
        sequence_case{"BackToTheSettingsFromBefore",
                      rules_with(std::nullopt),
                      {focus(0, "cs2"), focus(2000, "konsole")},
                      {"1000: Shooter (keep)", "3000: before"},
                      ""},
        sequence_case{"AltTabAcrossAGameWritesNothing",
                      rules_with(std::nullopt),
                      {focus(0, "konsole"), focus(2000, "cs2"), focus(2400, "firefox")},
                      {},
                      ""},
        sequence_case{"AltTabOutOfTheGameAndBackWritesNothing",
                      rules_with(std::nullopt),
                      {focus(0, "cs2"), focus(3000, "konsole"), focus(3400, "cs2"), focus(5000, "konsole")},
                      {"1000: Shooter (keep)", "6000: before"},
                      ""},
        sequence_case{"AnotherGameOfTheSameProfileWritesNothing",
                      rules_with(std::nullopt),
                      {focus(0, "cs2"), focus(2000, "valorant")},
                      {"1000: Shooter (keep)"},
                      "Shooter"},
        sequence_case{"FromGameToGame",
                      rules_with(std::nullopt),
                      {focus(0, "cs2"), focus(2000, "forza"), focus(2500, "cs2"), focus(4000, "forza")},
                      {"1000: Shooter (keep)", "5000: Racing"},
                      "Racing"},
        sequence_case{"TheDefaultForEveryOther",
                      rules_with("Desktop"),
                      {focus(0, "konsole"), focus(2000, "cs2"), focus(4000, "firefox")},
                      {"1000: Desktop (keep)", "3000: Shooter", "5000: Desktop"},
                      "Desktop"},
        sequence_case{"TheDefaultForNoWindow",
                      rules_with("Desktop"),
                      {focus(0, "")},
                      {"1000: Desktop (keep)"},
                      "Desktop"},
        sequence_case{"AnotherApplicationOfTheDefaultWritesNothing",
                      rules_with("Desktop"),
                      {focus(0, "konsole"), focus(2000, "firefox")},
                      {"1000: Desktop (keep)"},
                      "Desktop"},
        sequence_case{
            "NoDefaultNoRuleWritesNothing", rules_with(std::nullopt), {focus(0, "konsole")}, {}, ""},
        sequence_case{"TurnedOffWritesNothing", rules_with("Desktop", false), {focus(0, "cs2")}, {}, ""},
        sequence_case{"BlockedDefersTheSwitchToItsEnd",
                      rules_with(std::nullopt),
                      {focus(0, "cs2"), block(500), unblock(2500)},
                      {"2500: Shooter (keep)"},
                      "Shooter"},
        sequence_case{"BlockedShorterThanTheHold",
                      rules_with(std::nullopt),
                      {block(0), focus(200, "cs2"), unblock(500)},
                      {"1200: Shooter (keep)"},
                      "Shooter"},
        sequence_case{"AnAltTabWhileBlockedWritesNothing",
                      rules_with(std::nullopt),
                      {block(0), focus(100, "cs2"), focus(600, "konsole"), unblock(2000)},
                      {},
                      ""},
        sequence_case{"WhileBlockedTheLastFocusCounts",
                      rules_with(std::nullopt),
                      {focus(0, "cs2"), block(500), focus(1500, "forza"), unblock(2000)},
                      {"2500: Racing (keep)"},
                      "Racing"},
        sequence_case{"BackToTheSettingsFromBeforeWaitsToo",
                      rules_with(std::nullopt),
                      {focus(0, "cs2"), focus(2000, "konsole"), block(2500), unblock(4000)},
                      {"1000: Shooter (keep)", "4000: before"},
                      ""},
        sequence_case{"AFailedSwitchIsTriedAgainOnTheNextFocus",
                      rules_with(std::nullopt),
                      {focus(0, "cs2"), focus(2000, "konsole"), focus(3000, "cs2")},
                      {"1000: Shooter (keep)", "4000: Shooter (keep)"},
                      "Shooter",
                      {1000}},
        sequence_case{"AFailedSwitchBackIsTriedAgain",
                      rules_with("Desktop"),
                      {focus(0, "cs2"), focus(2000, "konsole"), focus(4000, "firefox")},
                      {"1000: Shooter (keep)", "3000: Desktop", "5000: Desktop"},
                      "Desktop",
                      {3000}}),
    case_names::ByName{});

// Changed rules start a new hold from the time they are given, not from the last focus: given at
// 5000, the switch comes at 6000 and not at 5900.
TEST(ProfileFollower, NewRulesAreDecidedAgainFromWhenTheyCame) {
    profile_follower follower(rules_with(std::nullopt));
    follower.focus("cs2", 0);
    ASSERT_EQ(follower.tick(1000), (profile_switch{"Shooter", true}));
    profile_rules changed = rules_with(std::nullopt);
    changed.rules.front().profile = "Tactical";
    follower.set_rules(changed, 5000);
    EXPECT_EQ(follower.tick(5900), std::nullopt);
    // keep is false now, as the settings from before were already kept at the first switch.
    EXPECT_EQ(follower.tick(6000), (profile_switch{"Tactical", false}));
    EXPECT_EQ(follower.active_profile(), "Tactical");
    follower.set_rules(changed, 7000);
    // Rules equal to the ones in force decide the profile that is already active, so no switch
    // comes even 2000 ms later.
    EXPECT_EQ(follower.tick(9000), std::nullopt) << "the same rules write nothing again";
}

// due_in gives the ms left until a tick would return a switch, or nullopt when none is pending.
TEST(ProfileFollower, SaysWhenTheNextTickIsWorthMaking) {
    profile_follower follower(rules_with(std::nullopt));
    EXPECT_EQ(follower.due_in(0), std::nullopt);
    follower.focus("cs2", 100);
    // A focus at 100 with a 1000 ms hold is due at 1100, so at 400 there are 700 ms left.
    EXPECT_EQ(follower.due_in(400), 700);
    follower.set_blocked(true);
    // While blocked nothing can come due, whatever the time.
    EXPECT_EQ(follower.due_in(400), std::nullopt);
    follower.set_blocked(false);
    // A hold already past due gives 0, not a negative count.
    EXPECT_EQ(follower.due_in(1500), 0);
    ASSERT_TRUE(follower.tick(1500));
    EXPECT_EQ(follower.due_in(1500), std::nullopt);
}

TEST(ProfileFollower, AClockThatWentBackSwitchesNothing) {
    profile_follower follower(rules_with(std::nullopt));
    follower.focus("cs2", 5000);
    // A tick at a time before the focus switches nothing, and the hold still comes due 1000 ms
    // after the focus.
    EXPECT_EQ(follower.tick(4000), std::nullopt);
    EXPECT_EQ(follower.tick(6000), (profile_switch{"Shooter", true}));
}

}  // namespace
