// When automatic profiles switch, and to what. The program tells it which
// application has the focus and what time it is; it says when a profile is
// due. No clock and no threads of its own: the time is the caller's, in
// milliseconds on a clock that never goes back.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "rules_file.h"

// How long an application holds the focus before its profile is written:
// alt-tabbing across a game must not wear the mouse's memory.
inline constexpr std::int64_t FOCUS_HOLD_MS = 1000;

struct profile_switch {
    // The saved profile to write; none: back to the settings the mouse had
    // before the first switch.
    std::optional<std::string> profile;
    // The first switch: the mouse still holds its own settings, which are to
    // be kept before writing, to come back to.
    bool keep_settings_before = false;
    bool operator==(const profile_switch&) const = default;
};

class profile_follower {
public:
    explicit profile_follower(profile_rules rules = {});

    // The rules changed: what the focused application gets is decided again.
    void set_rules(profile_rules rules, std::int64_t now_ms);
    // An application took the focus ("" for none).
    void focus(const std::string& application, std::int64_t now_ms);
    // While a reset runs, another program holds the mouse or the user is
    // changing a setting, a switch that falls due waits for the end.
    void set_blocked(bool blocked);

    // The switch due now, taken as done; nothing when none is due.
    std::optional<profile_switch> tick(std::int64_t now_ms);
    // The last switch could not be written: the mouse holds what it held,
    // and the next change of focus tries again.
    void switch_failed();

    // When the next tick is worth making; nothing while none waits.
    std::optional<std::int64_t> due_in(std::int64_t now_ms) const;
    // The profile the switches left on the mouse; none before the first and
    // after a switch back to the settings from before.
    const std::optional<std::string>& active_profile() const { return active; }

private:
    struct waiting {
        std::optional<std::string> profile;
        std::int64_t since;
    };

    profile_rules rules;
    std::optional<std::string> focused;
    std::optional<waiting> pending;
    bool blocked = false;
    std::optional<std::string> active;
    bool switched_before = false;  // the settings from before are kept
    // What a failed switch goes back to.
    std::optional<std::string> active_before_last;
    bool switched_before_last = false;
};
