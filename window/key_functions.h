// The functions of the assignment menu: its leaves in order give the values
// 1 to 23, then 27 to 29 (24 to 26 are never assigned from the window).
#pragma once

#include <cstdint>

inline constexpr int key_menu_leaf_count = 26;
inline constexpr int key_menu_plain_leaves = 23;
inline constexpr std::int32_t key_function_left = 1;

constexpr std::int32_t key_function_of_leaf(int position) {
    return position <= key_menu_plain_leaves ? position : position + 3;
}

// The leaf position that assigns a function value, or 0 when no leaf does.
constexpr int key_leaf_of_function(std::int32_t value) {
    if (value >= 1 && value <= key_menu_plain_leaves) return static_cast<int>(value);
    if (value >= 27 && value <= 29) return static_cast<int>(value) - 3;
    return 0;
}

static_assert(key_function_of_leaf(24) == 27 && key_leaf_of_function(key_function_of_leaf(26)) == 26);
static_assert(key_leaf_of_function(24) == 0 && key_leaf_of_function(0) == 0);
