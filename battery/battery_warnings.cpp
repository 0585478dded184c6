#include "battery_warnings.h"

namespace {

bool enabled(int threshold) {
    return threshold > 0;
}

bool at_or_below(int level, int threshold) {
    return enabled(threshold) && level <= threshold;
}

}  // namespace

std::optional<BatteryNotice> BatteryWarnings::reading(BatteryReading battery) {
    const int level = battery.level;
    if (level > limits.low + rearm_margin) low_armed = true;
    if (level > limits.critical + rearm_margin) critical_armed = true;
    // Below full again, the next full charge is worth a word.
    if (level < full_level) full_armed = true;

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
        return BatteryNotice::critical;
    }
    if (low_armed && at_or_below(level, limits.low)) {
        low_armed = false;
        return BatteryNotice::low;
    }
    return std::nullopt;
}
