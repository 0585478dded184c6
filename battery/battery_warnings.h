// When a battery reading calls for a notice: low, critical, or fully
// charged. Each goes out at most once per charge cycle. A warning is armed
// again only once the mouse has been seen charging and the charge has risen
// clear of its threshold; a reading that merely jumps up does not count. The
// fully-charged notice is armed again once the mouse is seen off the charger
// below full, or below 95 % on it. A reading outside 0 to 100 % says nothing
// about the charge and counts for nothing. The first reading counts as a
// crossing.
#pragma once

#include <optional>

struct BatteryReading {
    int level = 0;  // per cent
    bool charging = false;
};

enum class BatteryNotice {
    low,            // at or below the low threshold
    critical,       // at or below the critical threshold
    fully_charged,  // charging and at 100 %
};

// Per cent; 0 turns that warning off.
struct BatteryThresholds {
    int low = 15;
    int critical = 5;
};

class BatteryWarnings {
public:
    // A warning is armed again above its threshold plus this many points,
    // once the mouse has been seen charging.
    static constexpr int rearm_margin = 5;
    static constexpr int full_level = 100;
    // Below this, a charge is no longer full, on the charger or off it.
    static constexpr int full_rearm_below = 95;

    // Whether a reading tells the charge at all.
    static constexpr bool in_range(int level) { return level >= 0 && level <= full_level; }

    explicit BatteryWarnings(BatteryThresholds thresholds = {}) : limits(thresholds) {}

    // New thresholds apply from the next reading; what was said stays said.
    void set_thresholds(BatteryThresholds thresholds) { limits = thresholds; }
    BatteryThresholds thresholds() const { return limits; }

    // The notice this reading calls for, if any. When the charge falls past
    // both thresholds at once, only the critical one is given.
    std::optional<BatteryNotice> reading(BatteryReading battery);

private:
    void rearm_warnings(int level);

    BatteryThresholds limits;
    bool low_armed = true;
    bool critical_armed = true;
    bool full_armed = true;
    // Charging was seen since the last warning was given.
    bool charged_since_warning = false;
};
