// How slider positions map to the mouse's values and back.
#pragma once

#include <cstdint>

// The DPI slider moves in steps of 50 up to 10000 and of 100 above.
inline constexpr std::int32_t dpi_fine_positions = 200;
inline constexpr std::int32_t dpi_fine_limit = 10000;

constexpr std::int32_t dpi_of_slider_position(std::int32_t position) {
    return position <= dpi_fine_positions ? position * 50 : (position - 100) * 100;
}

constexpr std::int32_t slider_position_of_dpi(std::int32_t dpi) {
    return dpi <= dpi_fine_limit ? dpi / 50 : (dpi - dpi_fine_limit) / 100 + dpi_fine_positions;
}

static_assert(slider_position_of_dpi(dpi_of_slider_position(290)) == 290);
static_assert(dpi_of_slider_position(360) == 26000 && dpi_of_slider_position(201) == 10100);

// Polling positions 0 to 3 are 1000 to 125 Hz; -1 and -2 are 2000 and 4000 Hz.
constexpr std::int32_t polling_of_slider_position(std::int32_t position) {
    return position >= 0 ? std::int32_t{1} << position : position * -32;
}
