// Writing a profile onto the mouse: what is written, in what order, and the
// account of every setting.
#include <functional>

#include "case_names.h"
#include "core_fixture.h"
#include "private_lock_folder.h"
#include "profile_apply.h"
#include "zep_device_lock.h"

namespace core_test {
namespace {

// The model argument passed to parse_profile, profile_differences and write_profile; every test
// here passes 0.
constexpr int zep = 0;

// Wraps a settings object in the document header that parse_profile reads, so each test writes
// only its settings.
std::string document_of(const std::string& settings) {
    return R"({"format": "torvale-profile", "version": 1, "model": "ZEP", "settings": )" + settings + "}";
}

// Keeps only the english text of each difference, in order, to compare with the expected lines.
std::vector<std::string> english(const std::vector<profile_difference>& differences) {
    std::vector<std::string> lines;
    for (const profile_difference& difference : differences) lines.push_back(difference.english);
    return lines;
}

// The differences of a mouse that holds 10000 DPI at levels 6 and 7, where 12800 and 19000 were wanted.
std::vector<profile_difference> two_levels_held_differently() {
    // Value-initialised, so wanted and held differ only at the two DPI entries set here; indexes 5
    // and 6 are levels 6 and 7, as the expected lines name them.
    mouse_settings wanted{};
    wanted.dpi.dpi[5] = 12800;
    wanted.dpi.dpi[6] = 19000;
    mouse_settings held = wanted;
    held.dpi.dpi[5] = 10000;
    held.dpi.dpi[6] = 10000;
    // The result is used by both the DescribeSetting and the SettingLine cases.
    return profile_differences(wanted, held, zep);
}

class WriteProfile : public CoreTest {
protected:
    // Reads the mouse, reads the profile over it, and writes it.
    apply_report write(const std::string& settings, bool force = false) {
        // The mouse is read first, so the profile is laid over what the mouse holds and fields the
        // profile does not name keep the mouse's values.
        mouse_settings held;
        EXPECT_TRUE(read_mouse(held).empty());
        const profile_request request = parse_profile(document_of(settings), zep, false);
        // wanted is kept in the fixture, so tests can compare report.held with it afterwards.
        wanted = apply_profile(request, held);
        // Drops the reads of read_mouse, so codes() lists only what write_profile sends.
        vm::clear_log();
        // The callback runs once for each setting as it finishes. It records the setting in told
        // and then runs after_each, which tests use to change the mouse between settings.
        return write_profile(request, wanted, held, zep, force, [this](const setting_report& setting) {
            told.push_back(setting);
            if (after_each) after_each(setting);
        });
    }
    mouse_settings wanted;
    std::vector<setting_report> told;
    // Runs between two settings, when no exchange holds the lock.
    std::function<void(const setting_report&)> after_each;
};

// Four named settings give four reports, in the order polling, debounce, lift-off, DPI. Polling
// and debounce already match the factory mouse, so they cause no exchange.
TEST_F(WriteProfile, OnlyWhatDiffersIsWrittenAndEverySettingIsTold) {
    const vm::DeviceId id = connect();
    // The factory mouse holds 1000 Hz and debounce C already.
    const apply_report report =
        write(R"({"polling_hz": 1000, "debounce": "C", "lift_off": "high", "dpi": {"level_count": 6}})");
    // Only lift-off (0x06) and DPI (0x03) are written. 0x83, the code read_mouse loads DPI with,
    // follows the DPI write, while no read follows the lift-off write.
    EXPECT_EQ(codes(), (std::vector<int>{0x06, 0x03, 0x83}));
    ASSERT_EQ(report.settings.size(), 4u);
    const std::vector<std::pair<mouse_record, setting_outcome>> expected{
        {mouse_record::polling, setting_outcome::unchanged},
        {mouse_record::debounce, setting_outcome::unchanged},
        {mouse_record::lift_off, setting_outcome::written},
        {mouse_record::dpi, setting_outcome::written}};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(report.settings[i].record, expected[i].first) << i;
        EXPECT_EQ(report.settings[i].outcome, expected[i].second) << i;
        // There are no differences because the mouse took every written value.
        EXPECT_TRUE(report.settings[i].differences.empty());
    }
    ASSERT_EQ(told.size(), report.settings.size()) << "each setting is told as it is done";
    for (std::size_t i = 0; i < told.size(); ++i) EXPECT_EQ(told[i].outcome, report.settings[i].outcome);
    // Complete and not stopped, because every exchange answered; there is something to change,
    // because two settings were written.
    EXPECT_TRUE(report.complete());
    EXPECT_FALSE(report.nothing_to_change());
    EXPECT_FALSE(report.mouse_stopped());
    // report.held ends equal to wanted in every record, so it describes the mouse after the
    // writes.
    for (const mouse_record record : MOUSE_RECORDS)
        EXPECT_TRUE(same_record(record, report.held, wanted)) << mouse_record_name(record);
    // "high" lift-off is held as 2, the same value tuned() uses.
    EXPECT_EQ(vm::settings(id).lift_off, 2);
    EXPECT_EQ(vm::settings(id).level_count, 6);
}

// Both named settings already match the factory mouse, so nothing is sent, yet each is still told:
// two calls for two settings.
TEST_F(WriteProfile, NothingDiffersNothingIsWritten) {
    connect();
    const apply_report report = write(R"({"polling_hz": 1000, "led": {"on": true, "effect": "breath"}})");
    EXPECT_TRUE(codes().empty());
    EXPECT_TRUE(report.nothing_to_change());
    EXPECT_TRUE(report.complete());
    EXPECT_EQ(told.size(), 2u);
}

// With force, both named settings are written even though polling already matches: 0x02 for
// polling and 0x04 for buttons, and nothing for the records the profile leaves out.
TEST_F(WriteProfile, ForceWritesWhatTheProfileNamesAndNothingElse) {
    connect();
    const apply_report report = write(R"({"polling_hz": 1000, "buttons": ["Left Key", "Right Key",
        "Middle Key", "DPI Loop", "Forward", "Backward"]})",
                                      true);
    EXPECT_EQ(codes(), (std::vector<int>{0x02, 0x04}));
    EXPECT_FALSE(report.nothing_to_change());
    EXPECT_TRUE(report.complete());
}

TEST_F(WriteProfile, ValuesTheMouseHoldsDifferentlyAreNamed) {
    const vm::DeviceId id = connect();
    vm::faults(id).tamper = [](std::uint8_t code, vm::Report& answer) {
        if (code == 0x02) answer[5] = 8;  // keeps 125 Hz whatever it is sent
    };
    // Every polling answer says 8, which is not the 500 Hz that was asked for, so polling is
    // refused with one difference. Angle snapping is still written after it, so a refusal does not
    // stop the settings that follow.
    const apply_report report = write(R"({"polling_hz": 500, "angle_snapping": true})");
    ASSERT_EQ(report.settings.size(), 2u);
    EXPECT_EQ(report.settings[0].outcome, setting_outcome::refused);
    EXPECT_EQ(english(report.settings[0].differences),
              std::vector<std::string>{"polling_hz: the mouse holds 125, not 500"});
    EXPECT_EQ(report.settings[1].outcome, setting_outcome::written);
    // held takes the value from the answer, not the value that was sent.
    EXPECT_EQ(report.held.polling, 8) << "what the mouse answered";
    // A refusal makes the account incomplete without counting as a stopped mouse.
    EXPECT_FALSE(report.complete());
    EXPECT_FALSE(report.mouse_stopped());
}

// Another program takes the mouse once the polling rate is written, and holds
// it past the wait: nothing more is sent, the rest is not reached, and the
// account names the busy mouse rather than a silent one.
TEST_F(WriteProfile, AMouseAnotherProgramTakesStopsTheWrites) {
    test_support::use_private_lock_folder();
    const vm::DeviceId id = connect();
    // A wait of 0 keeps the test from waiting on the lock held below; the previous wait is put
    // back after the write.
    const int previous_wait = zep_set_lock_wait(0);
    // A second lock on the mouse's device path, which this test takes and lets go of itself.
    zep_device_lock other(vm::path_of(id, 2));
    // after_each runs while write_profile holds no lock, so try_hold can take it. It is taken only
    // after polling, so lift-off and DPI meet a held lock.
    after_each = [&other](const setting_report& setting) {
        if (setting.record == mouse_record::polling) {
            ASSERT_EQ(setting.outcome, setting_outcome::written);
            ASSERT_EQ(other.try_hold(), zep_lock_try::taken);
        }
    };
    const apply_report report =
        write(R"({"polling_hz": 500, "lift_off": "high", "dpi": {"level_count": 6}})");
    // Let go and restored before the checks below, so a failing check cannot leave the lock held
    // or the wait at 0 for the next test.
    other.let_go();
    zep_set_lock_wait(previous_wait);

    EXPECT_EQ(codes(), std::vector<int>{0x02}) << "neither a write nor a read after the lock was lost";
    ASSERT_EQ(report.settings.size(), 3u);
    EXPECT_EQ(report.settings[0].outcome, setting_outcome::written);
    EXPECT_EQ(report.settings[1].outcome, setting_outcome::not_reached);
    EXPECT_EQ(report.settings[2].outcome, setting_outcome::not_reached);
    // busy is set because the lock could not be had, and a busy mouse counts as stopped.
    EXPECT_TRUE(report.busy);
    EXPECT_TRUE(report.mouse_stopped());
    EXPECT_FALSE(report.complete());
    EXPECT_EQ(
        describe_shortfall(report),
        "the mouse is busy: another Torvale program is using it; not written: lift-off distance, DPI levels");
    // The polling write did reach the mouse: 500 Hz is held as 2, as in RecordsToWrite.
    EXPECT_EQ(vm::settings(id).polling, 2);
    EXPECT_EQ(vm::settings(id).lift_off, vm::factory_settings().lift_off);
    EXPECT_EQ(vm::settings(id).level_count, vm::factory_settings().level_count);
}

// A mouse that stops answering is no busy mouse, even if it was once.
TEST_F(WriteProfile, AMouseThatStopsAnsweringIsNotBusy) {
    const vm::DeviceId id = connect();
    // Once the first setting is done, every fetch fails, so the lift-off write is sent but its
    // answer never comes.
    after_each = [id](const setting_report&) { vm::faults(id).fetches_fail = 1000; };
    const apply_report report = write(R"({"polling_hz": 500, "lift_off": "high"})");
    ASSERT_EQ(report.settings.size(), 2u);
    // not_verified means sent but not confirmed; busy stays false because no lock stood in the
    // way.
    EXPECT_EQ(report.settings[1].outcome, setting_outcome::not_verified);
    EXPECT_FALSE(report.busy);
    EXPECT_EQ(describe_shortfall(report),
              "the mouse stopped answering; not written: lift-off distance; not verified");
}

// held matches the profile only for polling. Without force, lift-off (low against high) and DPI
// (current level 1 against 3) are written; force adds polling, and angle, which the profile does
// not name, is never written.
TEST(RecordsToWrite, DifferingNamedRecordsOrAllNamedWithForce) {
    const profile_request request = parse_profile(document_of(R"({"polling_hz": 500, "lift_off": "low",
        "dpi": {"current_level": 1}})"),
                                                  zep, false);
    mouse_settings held;
    held.polling = 2;   // 500 Hz already
    held.lift_off = 2;  // high
    held.angle = 1;
    held.dpi.level_count = 4;
    held.dpi.cur_level = 3;
    const mouse_settings wanted = apply_profile(request, held);
    EXPECT_EQ(records_to_write(request, wanted, held, false),
              (std::vector<mouse_record>{mouse_record::lift_off, mouse_record::dpi}));
    EXPECT_EQ(records_to_write(request, wanted, held, true),
              (std::vector<mouse_record>{mouse_record::polling, mouse_record::lift_off, mouse_record::dpi}));
}

// The account's words, one line per setting.
struct describe_case {
    const char* name;
    setting_report setting;
    std::string line;
};

class DescribeSetting : public testing::TestWithParam<describe_case> {};

// describe_setting names each difference by its profile key, such as dpi.levels[5].dpi, with the
// level in brackets after it.
TEST_P(DescribeSetting, InPlainWords) {
    EXPECT_EQ(describe_setting(GetParam().setting), GetParam().line);
}

// Refused differences are joined with "; " after "which holds other values:", in the order
// profile_differences gave them.
INSTANTIATE_TEST_SUITE_P(
    Core, DescribeSetting,
    testing::Values(
        describe_case{"Unchanged",
                      {mouse_record::polling, setting_outcome::unchanged, {}},
                      "polling rate: already held"},
        describe_case{"Written", {mouse_record::led, setting_outcome::written, {}}, "LED: written"},
        describe_case{"Refused",
                      {mouse_record::lift_off, setting_outcome::refused, {}},
                      "lift-off distance: refused by the mouse"},
        describe_case{
            "HeldDifferently",
            {mouse_record::dpi, setting_outcome::refused, two_levels_held_differently()},
            "DPI levels: refused by the mouse, which holds other values: dpi.levels[5].dpi: the mouse "
            "holds 10000, not 12800 (level 6); dpi.levels[6].dpi: the mouse holds 10000, not 19000 "
            "(level 7)"},
        describe_case{"NotVerified",
                      {mouse_record::keys, setting_outcome::not_verified, {}},
                      "button functions: not verified, the mouse stopped answering"},
        describe_case{"NotReached",
                      {mouse_record::motion, setting_outcome::not_reached, {}},
                      "motion sync: not reached"}),
    case_names::ByName{});

// The same accounts as the window and the tray give them: the places named
// as the window names them, no key of the profile.
struct person_line_case {
    const char* name;
    setting_report setting;
    std::string line;
};

class SettingLine : public testing::TestWithParam<person_line_case> {};

// setting_line gives a message that zep_english renders; unlike describe_setting, it names DPI
// places as "level 6" instead of by profile keys.
TEST_P(SettingLine, NamesPlacesAsTheWindowDoes) {
    EXPECT_EQ(zep_english(setting_line(GetParam().setting)), GetParam().line);
}

// In the lift-off case, the held and wanted values follow "which holds" directly, with no level
// named.
INSTANTIATE_TEST_SUITE_P(
    Core, SettingLine,
    testing::Values(
        person_line_case{"Written", {mouse_record::led, setting_outcome::written, {}}, "LED: written"},
        person_line_case{"NotReached",
                         {mouse_record::keys, setting_outcome::not_reached, {}},
                         "button functions: not reached"},
        person_line_case{"HeldDifferently",
                         {mouse_record::dpi, setting_outcome::refused, two_levels_held_differently()},
                         "DPI levels: refused by the mouse, which holds level 6: 10000, not 12800; level 7: "
                         "10000, not 19000"},
        person_line_case{"OneValueOfTheSettingItself",
                         {mouse_record::lift_off,
                          setting_outcome::refused,
                          {{"lift_off: the mouse holds \"low\", not \"high\"", {}, "\"low\"", "\"high\""}}},
                         "lift-off distance: refused by the mouse, which holds \"low\", not \"high\""}),
    case_names::ByName{});

// One line counts all settings already held, singular for 1 and plural for 6.
TEST(SettingLine, SettingsAlreadyHeldAreCountedInOneLine) {
    EXPECT_EQ(zep_english({already_held_line(1)}), "1 setting already held");
    EXPECT_EQ(zep_english({already_held_line(6)}), "6 settings already held");
}

// What an account says as a whole.
struct account_case {
    const char* name;
    std::vector<setting_outcome> outcomes;  // of polling, debounce, LED in turn
    bool nothing_to_change;
    bool complete;
    bool stopped;
    std::string shortfall;
    bool busy = false;  // another program held the mouse
};

class Account : public testing::TestWithParam<account_case> {};

// Outcomes go to polling, debounce and LED in turn; describe_shortfall is checked only when the
// account is incomplete.
TEST_P(Account, SaysWhatBecameOfTheProfile) {
    const account_case& c = GetParam();
    apply_report report;
    const std::array<mouse_record, 3> records{mouse_record::polling, mouse_record::debounce,
                                              mouse_record::led};
    for (std::size_t i = 0; i < c.outcomes.size(); ++i)
        report.settings.push_back({records[i], c.outcomes[i], {}});
    report.busy = c.busy;
    EXPECT_EQ(report.nothing_to_change(), c.nothing_to_change);
    EXPECT_EQ(report.complete(), c.complete);
    EXPECT_EQ(report.mouse_stopped(), c.stopped);
    if (!c.complete) {
        EXPECT_EQ(describe_shortfall(report), c.shortfall);
    }
}

using o = setting_outcome;
// In these cases, a refusal alone makes an account incomplete but not stopped, while not_verified
// or busy makes it stopped. The shortfall lists refused, not_verified and not_reached settings
// under "not written", adds "not verified" when one is not_verified, and names busy before any
// silence.
INSTANTIATE_TEST_SUITE_P(
    Core, Account,
    testing::Values(
        account_case{"AllHeld", {o::unchanged, o::unchanged, o::unchanged}, true, true, false, ""},
        account_case{"SomeWritten", {o::written, o::unchanged, o::written}, false, true, false, ""},
        account_case{"Refused",
                     {o::written, o::refused, o::written},
                     false,
                     false,
                     false,
                     "the mouse does not hold the whole profile; not written: debounce time"},
        account_case{"Stopped",
                     {o::written, o::not_verified, o::not_reached},
                     false,
                     false,
                     true,
                     "the mouse stopped answering; not written: debounce time, LED; not verified"},
        account_case{"RefusedThenStopped",
                     {o::refused, o::not_verified, o::unchanged},
                     false,
                     false,
                     true,
                     "the mouse stopped answering; not written: polling rate, debounce time; not verified"},
        account_case{
            "Busy",
            {o::written, o::not_reached, o::not_reached},
            false,
            false,
            true,
            "the mouse is busy: another Torvale program is using it; not written: debounce time, LED",
            true},
        account_case{
            "BusyAfterAWriteItCouldNotCheck",
            {o::written, o::not_verified, o::not_reached},
            false,
            false,
            true,
            "the mouse is busy: another Torvale program is using it; not written: debounce time, LED; "
            "not verified",
            true}),
    case_names::ByName{});

// Whether anything at all went to the mouse: a write refused or left
// unverified was sent; one already held or not reached was not.
TEST(Account, NothingSentOnlyWhenNoSettingWasWritten) {
    // An empty account counts as nothing sent, and so does one of only unchanged and not_reached
    // settings; any written, refused or not_verified setting counts as sent.
    const std::array<std::pair<std::vector<setting_outcome>, bool>, 6> cases{{
        {{}, true},
        {{o::unchanged, o::not_reached}, true},
        {{o::not_reached, o::not_reached}, true},
        {{o::written, o::not_reached}, false},
        {{o::refused, o::not_reached}, false},
        {{o::unchanged, o::not_verified}, false},
    }};
    for (const auto& [outcomes, nothing_sent] : cases) {
        apply_report report;
        for (const setting_outcome outcome : outcomes)
            report.settings.push_back({mouse_record::polling, outcome, {}});
        EXPECT_EQ(report.nothing_sent(), nothing_sent) << outcomes.size();
    }
}

}  // namespace
}  // namespace core_test
