// How long the charge will last, or how long until it is full, from the
// battery's history; nothing when the history is too thin to tell.
//
// Discharging: the latest stretch of readings off the charger with no gap
// longer than max_gap, ending at most max_gap before now, at least
// min_discharge long. A least-squares line through its per cent over time
// gives the drain rate, and the line's level now, less empty_level, over
// that rate the time left. The range comes from the rates of the stretch's
// first and second half, each widened by one per cent point over the half's
// length since the mouse reports whole per cents: the fastest rate gives
// the short end, the slowest the long end. A line that is flat or rising, or
// a half whose slowest rate is not a drain, gives nothing.
//
// Charging: the rate is learnt the same way from the latest earlier charge
// of at least min_charge below 100 % with no gap; the time to full is the
// rest to 100 % at that rate from the latest reading. Without such a charge,
// or once full, nothing.
//
// Readings outside 0 to 100 % are passed over.
#pragma once

#include <chrono>
#include <optional>
#include <span>

#include "battery_history.h"
#include "zep_texts.h"

struct BatteryEstimate {
    bool charging = false;  // the time until full rather than until empty
    std::chrono::seconds left{0};
    std::chrono::seconds shortest{0};
    std::chrono::seconds longest{0};
};

namespace battery_estimate_rules {
// Per cent at which the charge counts as spent: the mouse warns and soon
// turns off.
inline constexpr int empty_level = 5;
inline constexpr int full_level = 100;
inline constexpr std::chrono::hours min_discharge{2};
inline constexpr std::chrono::minutes min_charge{30};
// Readings come once a minute; a longer silence (the program closed, the
// mouse asleep or away) breaks a stretch.
inline constexpr std::chrono::minutes max_gap{10};
}  // namespace battery_estimate_rules

// The history oldest first, as BatteryHistory keeps it.
std::optional<BatteryEstimate> battery_estimate(std::span<const BatterySample> history,
                                                std::chrono::sys_seconds now);

// "about 9 h left (7–11 h)", "about 40 min to full (30–50 min)": hours from
// two hours on, else minutes, rounded to five minutes from ten minutes on.
zep_message battery_estimate_text(const BatteryEstimate& estimate);
