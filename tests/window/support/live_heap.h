// The bytes the program holds on the heap right now: what a leak check
// compares before and after a long run.
#pragma once

#include <cstddef>

std::size_t live_heap_bytes();
