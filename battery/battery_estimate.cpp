// The time left from the battery's history, and its words.
#include "battery_estimate.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "battery_warnings.h"

using std::chrono::sys_seconds;
using namespace battery_estimate_rules;

namespace {

using hours = std::chrono::duration<double, std::ratio<3600>>;

// Per cent against hours since `origin`.
struct line_fit {
    sys_seconds origin;
    double intercept = 0;  // per cent at the origin
    double slope = 0;      // per cent per hour

    double level_at(sys_seconds time) const { return intercept + slope * hours(time - origin).count(); }
};

// The least-squares line through the readings; nothing without two times.
std::optional<line_fit> fit(std::span<const BatterySample> readings) {
    if (readings.size() < 2) return std::nullopt;
    const sys_seconds origin = readings.front().time;
    double mean_x = 0;
    double mean_y = 0;
    for (const BatterySample& reading : readings) {
        mean_x += hours(reading.time - origin).count();
        mean_y += reading.level;
    }
    const auto count = static_cast<double>(readings.size());
    mean_x /= count;
    mean_y /= count;
    double sxx = 0;
    double sxy = 0;
    for (const BatterySample& reading : readings) {
        const double dx = hours(reading.time - origin).count() - mean_x;
        sxx += dx * dx;
        sxy += dx * (reading.level - mean_y);
    }
    if (sxx <= 0) return std::nullopt;
    const double slope = sxy / sxx;
    return line_fit{origin, mean_y - slope * mean_x, slope};
}

// A stretch's rate in per cent per hour, falling for a drain and rising for
// a charge, with its slowest and fastest.
struct stretch_rate {
    line_fit line;
    double rate = 0;
    double slowest = 0;
    double fastest = 0;
};

// `direction` is -1 for a drain, +1 for a charge. Nothing when the stretch
// does not go that way clearly enough to tell its rate.
std::optional<stretch_rate> rate_of(std::span<const BatterySample> stretch, double direction) {
    const std::optional<line_fit> whole = fit(stretch);
    if (!whole) return std::nullopt;
    stretch_rate found{*whole, direction * whole->slope, 0, 0};
    if (found.rate <= 0) return std::nullopt;
    found.slowest = found.fastest = found.rate;

    const sys_seconds start = stretch.front().time;
    const sys_seconds end = stretch.back().time;
    const sys_seconds middle = start + (end - start) / 2;
    const auto split = static_cast<std::size_t>(
        std::partition_point(stretch.begin(), stretch.end(),
                             [middle](const BatterySample& s) { return s.time < middle; }) -
        stretch.begin());
    const std::span<const BatterySample> halves[] = {stretch.first(split), stretch.subspan(split)};
    for (const std::span<const BatterySample> half : halves) {
        const std::optional<line_fit> line = fit(half);
        if (!line) return std::nullopt;
        // A whole per cent over the half's length is as much as the
        // readings can tell apart.
        const double resolution = 1.0 / hours(half.back().time - half.front().time).count();
        found.slowest = std::min(found.slowest, direction * line->slope - resolution);
        found.fastest = std::max(found.fastest, direction * line->slope + resolution);
    }
    if (found.slowest <= 0) return std::nullopt;
    return found;
}

// Where the stretch that ends before `end` begins: the same state of
// charging, times never going back, no gap. Two readings in one second (a
// Refresh beside the minute's reading) are no break.
std::size_t stretch_start(const std::vector<BatterySample>& readings, std::size_t end) {
    std::size_t start = end - 1;
    while (start > 0 && readings[start - 1].charging == readings[end - 1].charging &&
           readings[start].time >= readings[start - 1].time &&
           readings[start].time - readings[start - 1].time <= max_gap)
        --start;
    return start;
}

std::chrono::seconds seconds_of(double hours_left) {
    // A drain too slow to measure would overflow the count; a century is
    // as good as forever.
    constexpr double longest_told = 24.0 * 365 * 100;
    return std::chrono::seconds(std::llround(std::clamp(hours_left, 0.0, longest_told) * 3600));
}

BatteryEstimate estimate_from(bool charging, double rest, const stretch_rate& rate) {
    if (rest <= 0) return {charging, {}, {}, {}};
    return {charging, seconds_of(rest / rate.rate), seconds_of(rest / rate.fastest),
            seconds_of(rest / rate.slowest)};
}

std::optional<BatteryEstimate> discharge(const std::vector<BatterySample>& readings, sys_seconds now) {
    const std::size_t start = stretch_start(readings, readings.size());
    const std::span<const BatterySample> stretch(readings.begin() + static_cast<std::ptrdiff_t>(start),
                                                 readings.end());
    if (stretch.back().time - stretch.front().time < min_discharge) return std::nullopt;
    const std::optional<stretch_rate> rate = rate_of(stretch, -1);
    if (!rate) return std::nullopt;
    return estimate_from(false, rate->line.level_at(now) - empty_level, *rate);
}

std::optional<BatteryEstimate> charge(const std::vector<BatterySample>& readings, sys_seconds now) {
    const BatterySample& latest = readings.back();
    if (latest.level >= full_level) return std::nullopt;
    // The charge now under way tells its rate too late: an earlier one's
    // is learnt instead.
    for (std::size_t end = stretch_start(readings, readings.size()); end > 0;) {
        const std::size_t start = stretch_start(readings, end);
        if (readings[start].charging) {
            std::vector<BatterySample> below_full;
            std::copy_if(readings.begin() + static_cast<std::ptrdiff_t>(start),
                         readings.begin() + static_cast<std::ptrdiff_t>(end), std::back_inserter(below_full),
                         [](const BatterySample& s) { return s.level < full_level; });
            if (below_full.size() >= 2 && below_full.back().time - below_full.front().time >= min_charge) {
                if (const std::optional<stretch_rate> rate = rate_of(below_full, +1)) {
                    const double level_now = latest.level + rate->rate * hours(now - latest.time).count();
                    return estimate_from(true, full_level - level_now, *rate);
                }
            }
        }
        end = start;
    }
    return std::nullopt;
}

std::string rounded_minutes(std::chrono::seconds time) {
    const double minutes = static_cast<double>(time.count()) / 60;
    const double step = minutes >= 10 ? 5 : 1;
    return std::to_string(std::llround(minutes / step) * static_cast<long long>(step));
}

std::string rounded_hours(std::chrono::seconds time) {
    return std::to_string(std::llround(static_cast<double>(time.count()) / 3600));
}

}  // namespace

std::optional<BatteryEstimate> battery_estimate(std::span<const BatterySample> history, sys_seconds now) {
    std::vector<BatterySample> readings;
    std::copy_if(history.begin(), history.end(), std::back_inserter(readings),
                 [](const BatterySample& s) { return BatteryWarnings::in_range(s.level); });
    if (readings.empty()) return std::nullopt;
    // An old reading says nothing of now.
    const sys_seconds latest = readings.back().time;
    if (latest > now || now - latest > max_gap) return std::nullopt;
    return readings.back().charging ? charge(readings, now) : discharge(readings, now);
}

zep_message battery_estimate_text(const BatteryEstimate& estimate) {
    static constexpr zep_text hours_left = zep_translatable("Battery", "about %1 h left (%2–%3 h)");
    static constexpr zep_text minutes_left = zep_translatable("Battery", "about %1 min left (%2–%3 min)");
    static constexpr zep_text hours_to_full = zep_translatable("Battery", "about %1 h to full (%2–%3 h)");
    static constexpr zep_text minutes_to_full =
        zep_translatable("Battery", "about %1 min to full (%2–%3 min)");
    if (estimate.left >= std::chrono::hours(2))
        return {estimate.charging ? hours_to_full : hours_left,
                {rounded_hours(estimate.left), rounded_hours(estimate.shortest),
                 rounded_hours(estimate.longest)}};
    return {estimate.charging ? minutes_to_full : minutes_left,
            {rounded_minutes(estimate.left), rounded_minutes(estimate.shortest),
             rounded_minutes(estimate.longest)}};
}
