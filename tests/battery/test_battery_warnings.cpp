// The low-battery warnings and the fully-charged notice, reading by reading.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "battery_warnings.h"
#include "case_names.h"

namespace {

// Readings as "20 15 12c": per cent, "c" while charging. Notices per reading
// as "- low - critical full".
struct WarningCase {
    const char* name;
    BatteryThresholds thresholds;
    const char* readings;
    const char* notices;
};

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
        // The device layer can report more than 100 from a raw level above 100.
        WarningCase{"above_100_counts_as_full", usual, "99c 101c", "- full"},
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
