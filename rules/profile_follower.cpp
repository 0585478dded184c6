#include "profile_follower.h"

#include <algorithm>
#include <utility>

profile_follower::profile_follower(profile_rules given) : rules(std::move(given)) {}

void profile_follower::set_rules(profile_rules given, std::int64_t now_ms) {
    rules = std::move(given);
    pending.reset();
    if (focused) focus(*focused, now_ms);
}

void profile_follower::focus(const std::string& application, std::int64_t now_ms) {
    focused = application;
    if (!rules.enabled) {
        pending.reset();
        return;
    }
    std::optional<std::string> wanted = rules.profile_for(application);
    // Back to what the mouse holds already (an alt-tab that came back):
    // nothing to write.
    if (wanted == active) {
        pending.reset();
        return;
    }
    // Another application with the same profile does not start the hold
    // again: the mouse would get the same either way.
    if (pending && pending->profile == wanted) return;
    pending = waiting{std::move(wanted), now_ms};
}

void profile_follower::set_blocked(bool now_blocked) {
    blocked = now_blocked;
}

std::optional<profile_switch> profile_follower::tick(std::int64_t now_ms) {
    if (!pending || blocked || now_ms - pending->since < FOCUS_HOLD_MS) return std::nullopt;
    active_before_last = std::exchange(active, pending->profile);
    switched_before_last = std::exchange(switched_before, true);
    pending.reset();
    return profile_switch{active, !switched_before_last};
}

void profile_follower::switch_failed() {
    active = active_before_last;
    switched_before = switched_before_last;
    pending.reset();
}

std::optional<std::int64_t> profile_follower::due_in(std::int64_t now_ms) const {
    if (!pending || blocked) return std::nullopt;
    return std::max<std::int64_t>(0, pending->since + FOCUS_HOLD_MS - now_ms);
}
