#include "zep_reset.h"

#include <algorithm>

namespace {

// Whole milliseconds from now until `end`, rounded up so that a wait of that
// length never ends before it; 0 when `end` has come.
int milliseconds_until(std::int64_t end_us, std::int64_t now_us) {
    const std::int64_t left = end_us - now_us;
    return left > 0 ? static_cast<int>((left + 999) / 1000) : 0;
}

std::int64_t after(const struct_zep_reset_wait& wait, int milliseconds) {
    return wait.started_us + std::int64_t{milliseconds} * 1000;
}

}  // namespace

int zep_reset_recovery_left_ms(const struct_zep_reset_wait& wait, std::int64_t now_us) {
    return milliseconds_until(after(wait, ZEP_RESET_RECOVERY_MS), now_us);
}

int zep_reset_next_look_ms(const struct_zep_reset_wait& wait, std::int64_t now_us) {
    const std::int64_t deadline = after(wait, ZEP_RESET_RECOVERY_MS + ZEP_RESET_SEARCH_MS);
    if (now_us >= deadline) return -1;
    return std::min(ZEP_RESET_LOOK_INTERVAL_MS, milliseconds_until(deadline, now_us));
}
