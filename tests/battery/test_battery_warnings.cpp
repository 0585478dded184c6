// The low-battery warnings and the fully-charged notice, reading by reading.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "battery_warnings.h"
#include "case_names.h"

namespace {

// Readings as "20 15 12c": per cent, "c" while charging. Notices per reading
// as "- low - critical full". A raw level above 100 comes as more than 100 %
// (raw 101 as 101 %, raw 255 as 321 %).
struct WarningCase {
    std::string name;
    BatteryThresholds thresholds;
    std::string readings;
    std::string notices;
};

// The same readings (or notices) one after another, as a minute's readings
// over an hour give them.
std::string times(int count, const std::string& text) {
    std::string all;
    for (int i = 0; i < count; ++i) all += (i == 0 ? "" : " ") + text;
    return all;
}

std::vector<std::string> words(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> out;
    for (std::string word; in >> word;) out.push_back(word);
    return out;
}

BatteryReading parse_reading(const std::string& word) {
    const bool charging = word.back() == 'c';
    return {std::stoi(charging ? word.substr(0, word.size() - 1) : word), charging};
}

std::string describe(std::optional<BatteryNotice> notice) {
    if (!notice) return "-";
    switch (*notice) {
        case BatteryNotice::low:
            return "low";
        case BatteryNotice::critical:
            return "critical";
        case BatteryNotice::fully_charged:
            return "full";
    }
    return "?";
}

// What the warnings say to each reading in turn, in the notation above.
std::string notices_for(BatteryWarnings& warnings, const std::string& readings) {
    std::string said;
    for (const std::string& word : words(readings)) {
        if (!said.empty()) said += ' ';
        said += describe(warnings.reading(parse_reading(word)));
    }
    return said;
}

class Warnings : public ::testing::TestWithParam<WarningCase> {};

TEST_P(Warnings, NoticePerReading) {
    const WarningCase& c = GetParam();
    ASSERT_EQ(words(c.readings).size(), words(c.notices).size()) << "the case's two lists differ in length";
    BatteryWarnings warnings(c.thresholds);
    EXPECT_EQ(notices_for(warnings, c.readings), c.notices) << "readings: " << c.readings;
}

const BatteryThresholds usual{15, 5};

INSTANTIATE_TEST_SUITE_P(
    Battery, Warnings,
    ::testing::Values(
        WarningCase{"low_once_per_discharge", usual, "20 16 15 14 13 12", "- - low - - -"},
        WarningCase{"critical_after_low", usual, "16 15 10 6 5 4 0", "- low - - critical - -"},
        WarningCase{"first_reading_below_low", usual, "12 11 10", "low - -"},
        WarningCase{"first_reading_below_critical_gives_only_critical", usual, "4 3 10 2", "critical - - -"},
        WarningCase{"a_fall_past_both_gives_only_critical", usual, "40 3 2", "- critical -"},
        WarningCase{"none_while_charging", usual, "14c 10c 4c 1c", "- - - -"},
        WarningCase{"off_the_charger_below_low_warns_then", usual, "12c 12 11", "- low -"},
        WarningCase{"off_the_charger_below_critical_warns_then", usual, "3c 3", "- critical"},
        // Armed again only above 20: charged to 20 and run down it stays quiet.
        WarningCase{"low_rearmed_only_above_threshold_plus_5", usual, "15 20c 20 15 21c 21 15",
                    "low - - - - - low"},
        WarningCase{"critical_rearmed_only_above_threshold_plus_5", usual, "5 10c 5 11c 11 5",
                    "critical - - - - critical"},
        // Rearming critical does not rearm low: 11 is not above 20.
        WarningCase{"critical_rearm_leaves_low_disarmed", usual, "4 11c 11 15 14", "critical - - - -"},
        WarningCase{"fully_charged_once", usual, "98c 99c 100c 100c 100 100c", "- - full - - -"},
        WarningCase{"fully_charged_again_after_a_discharge", usual, "100c 99 100c", "full - full"},
        WarningCase{"first_reading_full_and_charging", usual, "100c", "full"},
        WarningCase{"full_only_while_charging", usual, "100 99 100", "- - -"},
        // The device layer reports more than 100 from a raw level above 100:
        // no charge at all, and no notice from it.
        WarningCase{"above_100_is_no_reading", usual, "99c 101c 321c", "- - -"},
        WarningCase{"low_off", BatteryThresholds{0, 5}, "14 12 6 4 3", "- - - critical -"},
        WarningCase{"critical_off", BatteryThresholds{15, 0}, "15 4 0", "low - -"},
        WarningCase{"both_off", BatteryThresholds{0, 0}, "15 5 0 100c", "- - - full"},
        WarningCase{"zero_per_cent_with_both_off_is_quiet", BatteryThresholds{0, 0}, "0", "-"},
        WarningCase{"other_thresholds", BatteryThresholds{30, 10}, "31 30 20 11 10 36c 30",
                    "- low - - critical - low"},
        // A critical threshold above the low one: at 12 only critical is due,
        // and the low one still comes at 8.
        WarningCase{"critical_above_low", BatteryThresholds{10, 20}, "25 12 8", "- critical low"}),
    case_names::ByName{});

// A reading a minute for an hour, wavering the ways mice do: at most one
// notice of each kind per charge cycle.
INSTANTIATE_TEST_SUITE_P(
    Storms, Warnings,
    ::testing::Values(WarningCase{"full_once_while_99_and_100_alternate_on_the_charger", usual,
                                  times(30, "99c 100c"), "- full " + times(29, "- -")},
                      WarningCase{"full_once_while_raw_255_alternates_with_real_readings_on_the_charger",
                                  usual, times(15, "97c 321c") + " " + times(15, "100c 321c"),
                                  times(15, "- -") + " full - " + times(14, "- -")},
                      WarningCase{"low_once_while_14_and_21_alternate_off_the_charger", usual,
                                  times(30, "14 21"), "low - " + times(29, "- -")},
                      WarningCase{"critical_once_while_4_and_11_alternate_off_the_charger", usual,
                                  times(30, "4 11"), "critical - " + times(29, "- -")},
                      WarningCase{"out_of_range_alternating_with_low_readings", usual, times(30, "14 321"),
                                  "low - " + times(29, "- -")},
                      WarningCase{"charging_flag_wavering_at_full", usual, times(30, "100c 100"),
                                  "full - " + times(29, "- -")}),
    case_names::ByName{});

// What arms a notice again, and what does not.
INSTANTIATE_TEST_SUITE_P(
    Rearming, Warnings,
    ::testing::Values(
        WarningCase{"a_jump_up_without_charging_does_not_rearm_low", usual, "14 60 14", "low - -"},
        WarningCase{"a_jump_up_without_charging_does_not_rearm_critical", usual, "4 60 4", "critical - -"},
        WarningCase{"seen_charging_then_above_the_margin_rearms_low", usual, "14 21 14 16c 22 14",
                    "low - - - - low"},
        WarningCase{"seen_charging_then_above_the_margin_rearms_critical", usual, "4 5c 11 4",
                    "critical - - critical"},
        WarningCase{"an_out_of_range_charging_reading_is_not_seen_charging", usual, "14 321c 101c 22 14",
                    "low - - - -"},
        WarningCase{"out_of_range_readings_never_warn", usual, "101 321 101c 321c 150", "- - - - -"},
        WarningCase{"an_out_of_range_reading_off_the_charger_does_not_rearm_full", usual, "100c 321 101 100c",
                    "full - - -"},
        WarningCase{"full_again_after_falling_below_95_on_the_charger", usual, "100c 95c 100c 94c 100c",
                    "full - - - full"},
        WarningCase{"full_again_after_use_off_the_charger", usual, "100c 100 100c 99 100c",
                    "full - - - full"}),
    case_names::ByName{});

TEST(BatteryThresholdChange, AppliesFromTheNextReadingAndKeepsWhatWasSaid) {
    BatteryWarnings warnings;
    EXPECT_EQ(notices_for(warnings, "25"), "-");
    warnings.set_thresholds({30, 5});
    EXPECT_EQ(warnings.thresholds().low, 30);
    EXPECT_EQ(notices_for(warnings, "25 24"), "low -");
    // Back to 15: the low warning was given in this discharge already.
    warnings.set_thresholds({15, 5});
    EXPECT_EQ(notices_for(warnings, "14"), "-");
}

TEST(BatteryThresholdChange, TurningOnAtTheCurrentLevelWarnsAtTheNextReading) {
    BatteryWarnings warnings({0, 0});
    EXPECT_EQ(notices_for(warnings, "12 4"), "- -");
    warnings.set_thresholds({15, 5});
    EXPECT_EQ(notices_for(warnings, "4 3"), "critical -");
}

}  // namespace
