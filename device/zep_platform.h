// What the device layer needs from the operating system, in one place: a
// monotonic clock and a sleep. Each platform has its own .cpp, chosen by the
// build; nothing else in the device layer asks the system directly.
#pragma once

#include <cstdint>

namespace zep_platform {

// Microseconds on a clock that never goes back; only differences mean anything.
std::int64_t monotonic_microseconds();

// A count of a counter's ticks in microseconds, whole seconds and the rest
// apart: ticks × 1 000 000 alone overflows after eleven days at 10 MHz.
constexpr std::int64_t microseconds_of_ticks(std::int64_t ticks, std::int64_t ticks_per_second) {
    return ticks / ticks_per_second * 1'000'000 + ticks % ticks_per_second * 1'000'000 / ticks_per_second;
}

// Sleeps for about this long. It may come back early: on Windows a sleep
// shorter than two timer ticks (2 × 15.6 ms) can end after one tick.
void sleep_milliseconds(int milliseconds);

// Waits until `milliseconds` have passed on `now`, sleeping through `sleep`
// for as long as is left, however early each sleep comes back.
template <typename Now, typename Sleep>
void wait_at_least(int milliseconds, Now&& now, Sleep&& sleep) {
    const std::int64_t end = now() + std::int64_t{milliseconds} * 1000;
    for (std::int64_t left = end - now(); left > 0; left = end - now())
        sleep(static_cast<int>((left + 999) / 1000));
}

}  // namespace zep_platform
