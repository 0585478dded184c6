// How long a reset takes: after the reset command the mouse restarts, so it
// is left alone for the recovery time, then looked for again and again until
// the search deadline. Times are on a monotonic clock, in microseconds, as
// zep_platform::monotonic_microseconds gives them; a wait that ends early is
// simply asked again. The window and torvalectl both follow this.
#pragma once

#include <cstdint>

inline constexpr int ZEP_RESET_RECOVERY_MS = 8000;
// How long after the recovery time the mouse is still looked for.
inline constexpr int ZEP_RESET_SEARCH_MS = 8000;
inline constexpr int ZEP_RESET_LOOK_INTERVAL_MS = 500;

struct struct_zep_reset_wait {
    std::int64_t started_us;  // when the reset command was answered
};

// Milliseconds left before the mouse may be looked for; 0 once the whole
// recovery time has passed.
int zep_reset_recovery_left_ms(const struct_zep_reset_wait& wait, std::int64_t now_us);

// After a look that did not find the mouse: milliseconds until the next look
// (never past the deadline, where the last look is made), or -1 once the
// deadline has passed and the search is over.
int zep_reset_next_look_ms(const struct_zep_reset_wait& wait, std::int64_t now_us);

// The whole wait, for a caller that may block: sleeps through the recovery
// time however early each sleep comes back, then calls look() until it
// returns true (true) or the deadline has passed (false).
template <typename Now, typename Sleep, typename Look>
bool zep_reset_wait_for_mouse(Now&& now, Sleep&& sleep, Look&& look) {
    const struct_zep_reset_wait wait{now()};
    for (int left = zep_reset_recovery_left_ms(wait, now()); left > 0;
         left = zep_reset_recovery_left_ms(wait, now()))
        sleep(left);
    for (;;) {
        if (look()) return true;
        const int next = zep_reset_next_look_ms(wait, now());
        if (next < 0) return false;
        sleep(next);
    }
}
