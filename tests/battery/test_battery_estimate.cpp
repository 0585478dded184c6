// The time left, and the time to full, from histories of readings; and the
// words that say it.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "battery_estimate.h"
#include "case_names.h"

namespace {

using namespace std::chrono_literals;
using std::chrono::sys_seconds;

constexpr sys_seconds start{std::chrono::sys_days{std::chrono::year{2026} / 12 / 14} + 8h};

// A part of a history: a reading a minute going from one per cent to
// another, on the charger or off it, give or take up to `noise` points; or
// minutes without a reading; or one reading as it is; or the last reading
// again in the same second, as a Refresh beside the minute's reading gives.
struct piece {
    int from = 0;
    int to = 0;
    int minutes = 0;
    bool charging = false;
    int noise = 0;
    bool silent = false;
    bool repeat = false;
};

piece off(int from, int to, int minutes, int noise = 0) {
    return {from, to, minutes, false, noise, false};
}
piece on(int from, int to, int minutes) {
    return {from, to, minutes, true, 0, false};
}
piece silence(int minutes) {
    return {0, 0, minutes, false, 0, true};
}
piece single(int level) {
    return {level, level, 0, false, 0, false};
}
piece repeat() {
    return {0, 0, 0, false, 0, false, true};
}

std::vector<BatterySample> history_of(const std::vector<piece>& pieces) {
    std::vector<BatterySample> readings;
    sys_seconds time = start;
    std::uint32_t seed = 12345;
    for (const piece& p : pieces) {
        if (p.silent) {
            time += std::chrono::minutes(p.minutes);
            continue;
        }
        if (p.repeat) {
            readings.push_back(readings.back());
            continue;
        }
        for (int minute = 0; minute <= p.minutes; ++minute) {
            const double along = p.minutes == 0 ? 0 : static_cast<double>(minute) / p.minutes;
            int level = static_cast<int>(std::lround(p.from + (p.to - p.from) * along));
            if (p.noise > 0) {
                seed = seed * 1103515245U + 12345U;
                level +=
                    static_cast<int>((seed >> 16) % static_cast<std::uint32_t>(2 * p.noise + 1)) - p.noise;
            }
            readings.push_back({time, level, p.charging});
            time += 1min;
        }
    }
    return readings;
}

struct expected_estimate {
    bool charging;
    double left;  // hours
    double shortest;
    double longest;
    double tolerance;  // a share of each
};

struct estimate_case {
    const char* name;
    std::vector<piece> history;
    int minutes_since_last;  // from the latest reading to now
    std::optional<expected_estimate> expected;
};

// A failure names the case rather than its bytes.
void PrintTo(const estimate_case& c, std::ostream* out) {
    *out << c.name;
}

double hours_of(std::chrono::seconds time) {
    return static_cast<double>(time.count()) / 3600;
}

class Estimate : public testing::TestWithParam<estimate_case> {};

TEST_P(Estimate, FromTheHistory) {
    const estimate_case& c = GetParam();
    const std::vector<BatterySample> history = history_of(c.history);
    const sys_seconds latest = history.empty() ? start : history.back().time;
    const sys_seconds now = latest + std::chrono::minutes(c.minutes_since_last);
    const std::optional<BatteryEstimate> estimate = battery_estimate(history, now);
    if (!c.expected) {
        EXPECT_FALSE(estimate) << "told " << hours_of(estimate->left) << " h";
        return;
    }
    ASSERT_TRUE(estimate) << "told nothing";
    const expected_estimate& e = *c.expected;
    EXPECT_EQ(estimate->charging, e.charging);
    // A little over nothing, for an estimate of none.
    const auto near = [&](double expected) { return expected * e.tolerance + 0.01; };
    EXPECT_NEAR(hours_of(estimate->left), e.left, near(e.left));
    EXPECT_NEAR(hours_of(estimate->shortest), e.shortest, near(e.shortest));
    EXPECT_NEAR(hours_of(estimate->longest), e.longest, near(e.longest));
    EXPECT_LE(estimate->shortest, estimate->left);
    EXPECT_LE(estimate->left, estimate->longest);
}

// 5 % an hour from 80 to 60 %: 55 points to 5 % are 11 h. Each two-hour
// half is 5 % an hour give or take half a point: 10 h at 5.5, 12.2 h at 4.5.
const expected_estimate steady{false, 11.0, 10.0, 12.22, 0.03};

INSTANTIATE_TEST_SUITE_P(
    Battery, Estimate,
    testing::Values(
        estimate_case{"steady_drain", {off(80, 60, 240)}, 0, steady},
        // Only the drain since the charge counts: 4 % an hour, 75 points
        // left; halves of 75 minutes, give or take 0.8.
        estimate_case{"charge_in_between",
                      {off(90, 70, 240), on(70, 90, 60), off(90, 80, 150)},
                      0,
                      expected_estimate{false, 18.75, 75 / 4.8, 75 / 3.2, 0.05}},
        // Readings two points either way still give the drain's rate.
        estimate_case{
            "noisy_readings", {off(80, 60, 240, 2)}, 0, expected_estimate{false, 11.0, 10.0, 12.22, 0.1}},
        // From the line's level now: 5 minutes on, 5/12 of a point less.
        estimate_case{"minutes_after_the_latest",
                      {off(80, 60, 240)},
                      5,
                      expected_estimate{false, 11.0 - 5.0 / 60, 54.583 / 5.5, 54.583 / 4.5, 0.03}},
        estimate_case{"at_empty", {off(20, 4, 240)}, 0, expected_estimate{false, 0, 0, 0, 0}},
        estimate_case{
            "out_of_range_reading_passed_over", {off(80, 70, 120), single(255), off(70, 60, 120)}, 0, steady},
        estimate_case{
            "two_readings_in_one_second", {off(80, 70, 120), repeat(), off(70, 60, 120)}, 0, steady},
        estimate_case{"too_short", {off(80, 72, 100)}, 0, std::nullopt},
        estimate_case{"too_short_since_the_charge",
                      {off(80, 60, 240), on(60, 70, 30), off(70, 66, 90)},
                      0,
                      std::nullopt},
        estimate_case{"gap", {off(80, 65, 180), silence(60), off(65, 62, 60)}, 0, std::nullopt},
        estimate_case{"latest_reading_too_old", {off(80, 60, 240)}, 30, std::nullopt},
        estimate_case{"flat", {off(60, 60, 240)}, 0, std::nullopt},
        estimate_case{"rising_off_the_charger", {off(60, 64, 240)}, 0, std::nullopt},
        // One point in three hours: no half can tell its drain from none.
        estimate_case{"too_slow_to_tell", {off(61, 60, 180)}, 0, std::nullopt},
        estimate_case{
            "charging_without_an_earlier_charge", {off(80, 50, 300), on(50, 55, 10)}, 0, std::nullopt},
        // The earlier charge went 30 % an hour; from 45 %, 55 points to
        // full; its one-hour halves give or take a point.
        estimate_case{"charging_after_an_earlier_charge",
                      {on(20, 80, 120), off(80, 40, 480), on(40, 45, 10)},
                      0,
                      expected_estimate{true, 55.0 / 30, 55.0 / 31, 55.0 / 29, 0.03}},
        // The earlier charge's time at full is no part of its rate.
        estimate_case{
            "charging_after_a_charge_that_sat_at_full",
            {on(20, 80, 120), on(80, 100, 40), on(100, 100, 120), off(100, 40, 480), on(40, 45, 10)},
            0,
            expected_estimate{true, 55.0 / 30, 55.0 / 30.75, 55.0 / 29.25, 0.03}},
        estimate_case{
            "earlier_charge_too_short", {on(20, 30, 20), off(30, 20, 240), on(20, 25, 10)}, 0, std::nullopt},
        estimate_case{
            "charging_at_full", {on(20, 80, 120), off(80, 40, 480), on(95, 100, 10)}, 0, std::nullopt},
        estimate_case{"empty_history", {}, 0, std::nullopt}),
    case_names::ByName{});

struct text_case {
    const char* name;
    BatteryEstimate estimate;
    const char* english;
};

void PrintTo(const text_case& c, std::ostream* out) {
    *out << c.name;
}

class EstimateText : public testing::TestWithParam<text_case> {};

TEST_P(EstimateText, SaysIt) {
    const text_case& c = GetParam();
    const zep_message message = battery_estimate_text(c.estimate);
    EXPECT_STREQ(message.pattern.context, "Battery");
    EXPECT_EQ(zep_english({message}), c.english);
}

INSTANTIATE_TEST_SUITE_P(
    Battery, EstimateText,
    testing::Values(
        text_case{"hours", {false, 9h, 7h, 11h}, "about 9 h left (7–11 h)"},
        text_case{"hours_rounded", {false, 9h + 20min, 7h + 40min, 11h + 29min}, "about 9 h left (8–11 h)"},
        text_case{"minutes", {false, 40min, 30min, 50min}, "about 40 min left (30–50 min)"},
        text_case{"minutes_to_five", {false, 118min, 97min, 151min}, "about 120 min left (95–150 min)"},
        text_case{"few_minutes", {false, 7min, 6min, 9min}, "about 7 min left (6–9 min)"},
        text_case{"from_two_hours", {false, 2h, 100min, 170min}, "about 2 h left (2–3 h)"},
        text_case{"to_full", {true, 110min, 106min, 114min}, "about 110 min to full (105–115 min)"},
        text_case{"hours_to_full", {true, 3h, 2h, 4h}, "about 3 h to full (2–4 h)"}),
    case_names::ByName{});

}  // namespace
