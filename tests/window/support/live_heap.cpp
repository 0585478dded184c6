#include "live_heap.h"

#include <malloc.h>

// The address sanitizer brings its own allocator, which glibc's counters do
// not see. GCC ships no header for its query, so it is declared here.
#if defined(__SANITIZE_ADDRESS__)
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();

std::size_t live_heap_bytes() {
    return __sanitizer_get_current_allocated_bytes();
}
#else
std::size_t live_heap_bytes() {
    const struct mallinfo2 now = mallinfo2();
    return now.uordblks + now.hblkhd;
}
#endif
