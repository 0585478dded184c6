// Helpers of the presentation that other parts of the window may share.
#pragma once

#include <cstdint>

// How many times n must be halved to reach 1: the integer part of log2 n for
// n of 1 or more. Anything below 2 gives 0, so no value can keep it looping.
constexpr std::int32_t zep_utils_get2power(std::int32_t n) {
    std::int32_t halvings = 0;
    while (n > 1) {
        n >>= 1;
        ++halvings;
    }
    return halvings;
}

static_assert(zep_utils_get2power(1) == 0 && zep_utils_get2power(3) == 1 && zep_utils_get2power(32) == 5);
static_assert(zep_utils_get2power(0) == 0 && zep_utils_get2power(-8) == 0);
