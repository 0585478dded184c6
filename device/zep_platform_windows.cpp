// The clock and the sleep on Windows: the performance counter, which is
// monotonic, and Sleep, which works in timer ticks and may end early.
#include <windows.h>

#include "zep_platform.h"

namespace zep_platform {

std::int64_t monotonic_microseconds() {
    LARGE_INTEGER frequency;
    LARGE_INTEGER counter;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&counter);
    return microseconds_of_ticks(counter.QuadPart, frequency.QuadPart);
}

void sleep_milliseconds(int milliseconds) {
    Sleep(milliseconds > 0 ? static_cast<DWORD>(milliseconds) : 0);
}

}  // namespace zep_platform
