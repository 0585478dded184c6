// The clock and the sleep on POSIX systems: the standard library's steady
// clock and sleep do it.
#include <chrono>
#include <thread>

#include "zep_platform.h"

namespace zep_platform {

std::int64_t monotonic_microseconds() {
    using std::chrono::duration_cast, std::chrono::microseconds, std::chrono::steady_clock;
    return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

void sleep_milliseconds(int milliseconds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

}  // namespace zep_platform
