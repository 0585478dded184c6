// When a battery reading calls for a notice: low, critical, or fully
// charged. Each goes out once per discharge (or charge); a warning is armed
// again only once the charge has risen clear of its threshold. The first
// reading counts as a crossing.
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
    // A warning is armed again above its threshold plus this many points.
    static constexpr int rearm_margin = 5;
    static constexpr int full_level = 100;

    explicit BatteryWarnings(BatteryThresholds thresholds = {}) : limits(thresholds) {}

    // New thresholds apply from the next reading; what was said stays said.
    void set_thresholds(BatteryThresholds thresholds) { limits = thresholds; }
    BatteryThresholds thresholds() const { return limits; }

    // The notice this reading calls for, if any. When the charge falls past
    // both thresholds at once, only the critical one is given.
    std::optional<BatteryNotice> reading(BatteryReading battery);

private:
    BatteryThresholds limits;
    bool low_armed = true;
    bool critical_armed = true;
    bool full_armed = true;
};
