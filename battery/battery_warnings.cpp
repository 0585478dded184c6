#include "battery_warnings.h"

namespace {

bool enabled(int threshold) {
    return threshold > 0;
}

bool at_or_below(int level, int threshold) {
    return enabled(threshold) && level <= threshold;
}

}  // namespace

void BatteryWarnings::rearm_warnings(int level) {
    if (!charged_since_warning) return;
    if (level > limits.low + rearm_margin) low_armed = true;
    if (level > limits.critical + rearm_margin) critical_armed = true;
}

std::optional<BatteryNotice> BatteryWarnings::reading(BatteryReading battery) {
    const int level = battery.level;
    if (!in_range(level)) return std::nullopt;
    if (battery.charging) charged_since_warning = true;
    rearm_warnings(level);
    // Taken off the charger and used, or run well below full on it: the next
    // full charge is worth a word. A charge that wavers at the top is not.
    if ((!battery.charging && level < full_level) || level < full_rearm_below) full_armed = true;

    if (battery.charging) {
        if (level >= full_level && full_armed) {
            full_armed = false;
            return BatteryNotice::fully_charged;
        }
        return std::nullopt;
    }
    if (critical_armed && at_or_below(level, limits.critical)) {
        critical_armed = false;
        // The low warning would say less, later: it counts as given.
        if (at_or_below(level, limits.low)) low_armed = false;
        charged_since_warning = false;
        return BatteryNotice::critical;
    }
    if (low_armed && at_or_below(level, limits.low)) {
        low_armed = false;
        charged_since_warning = false;
        return BatteryNotice::low;
    }
    return std::nullopt;
}
