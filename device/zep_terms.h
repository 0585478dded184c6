// The mouse's values in the terms people use: polling rates in Hz, debounce
// letters, the DPI grid and each model's range, button functions by their
// menu texts, colours as #RRGGBB, and which button row is which slot. The
// window and the command-line tool both speak these terms, so they live here
// once, free of any toolkit.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "zep.h"
#include "zep_models.h"

// Words people type are taken in any case: ASCII letters match either case.
bool zep_same_word(std::string_view a, std::string_view b);

// ---- Polling rate -------------------------------------------------------------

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

// Polling slider positions 0 to 3 are the values 1, 2, 4, 8 (1000 to 125 Hz);
// -1 and -2 are 32 and 64 (2000 and 4000 Hz) on the models that offer them.
inline constexpr int ZEP_POLLING_SLIDER_MAX = 3;

constexpr std::int32_t zep_polling_of_slider_position(int position) {
    return position >= 0 ? std::int32_t{1} << position : position * -32;
}

// The slider position of an offered polling value.
constexpr int zep_slider_position_of_polling(std::int32_t value) {
    return value < 32 ? zep_utils_get2power(value) : value / -32;
}

// Whether the window offers this polling value on this model.
bool zep_polling_offered(std::int32_t value, int model);

// The rate of an offered polling value: 1000 / value, or value x 62.5 for the
// fast rates, which the mouse counts in steps of 62.5 Hz.
int zep_polling_hz(std::int32_t value);

// The polling values the model offers, fastest first.
std::vector<std::int32_t> zep_polling_values(int model);

// The polling value of a rate the model offers.
std::optional<std::int32_t> zep_polling_of_hz(int hz, int model);

// ---- Debounce -----------------------------------------------------------------

// One letter per debounce row, A for row 0.
inline constexpr std::string_view ZEP_DEBOUNCE_LETTERS = "ABCDE";
static_assert(ZEP_DEBOUNCE_LETTERS.size() == ZEP_DEBOUNCE.size());

std::optional<char> zep_debounce_letter(std::int32_t row);
// Upper or lower case.
std::optional<std::int32_t> zep_debounce_of_letter(std::string_view letter);

// ---- DPI ----------------------------------------------------------------------

// The DPI slider moves in steps of 50 up to 10000 and of 100 above; its
// lowest position, 1, is 50 DPI.
inline constexpr std::int32_t ZEP_DPI_FINE_POSITIONS = 200;
inline constexpr std::int32_t ZEP_DPI_FINE_LIMIT = 10000;
inline constexpr std::int32_t ZEP_DPI_MIN = 50;

constexpr std::int32_t zep_dpi_of_slider_position(std::int32_t position) {
    return position <= ZEP_DPI_FINE_POSITIONS ? position * 50 : (position - 100) * 100;
}

constexpr std::int32_t zep_slider_position_of_dpi(std::int32_t dpi) {
    return dpi <= ZEP_DPI_FINE_LIMIT ? dpi / 50 : (dpi - ZEP_DPI_FINE_LIMIT) / 100 + ZEP_DPI_FINE_POSITIONS;
}

// The highest DPI the model's slider reaches.
constexpr std::int32_t zep_dpi_max(int model) {
    return zep_dpi_of_slider_position(zep_model(model).dpi_slider_max);
}

constexpr bool zep_dpi_in_range(std::int32_t dpi, int model) {
    return dpi >= ZEP_DPI_MIN && dpi <= zep_dpi_max(model);
}

// Within the model's range and on a step of the slider.
constexpr bool zep_dpi_on_grid(std::int32_t dpi, int model) {
    return zep_dpi_in_range(dpi, model) && zep_dpi_of_slider_position(zep_slider_position_of_dpi(dpi)) == dpi;
}

static_assert(zep_slider_position_of_dpi(zep_dpi_of_slider_position(290)) == 290);
static_assert(zep_dpi_of_slider_position(360) == 26000 && zep_dpi_of_slider_position(201) == 10100);
static_assert(zep_dpi_max(0) == 19000 && zep_dpi_max(1) == 20000 && zep_dpi_max(2) == 26000);
static_assert(zep_dpi_on_grid(10100, 0) && !zep_dpi_on_grid(10050, 0) && !zep_dpi_on_grid(20100, 1));

// ---- Button functions -----------------------------------------------------------

struct zep_key_function {
    std::int32_t value;
    std::string_view text;  // the menu item that assigns it
};

// The functions in the order of the assignment menu's leaves: values 1 to 23,
// then 27 to 29. No item assigns 24 to 26.
inline constexpr std::array<zep_key_function, 26> ZEP_KEY_FUNCTIONS{{
    {1, "Left Key"},       {2, "Right Key"},
    {3, "Middle Key"},     {4, "Backward"},
    {5, "Forward"},        {6, "Roll Up"},
    {7, "Roll Down"},      {8, "Disable"},
    {9, "DPI+"},           {10, "DPI-"},
    {11, "DPI Loop"},      {12, "Player"},
    {13, "Play/Pause"},    {14, "Previous Song"},
    {15, "Next Song"},     {16, "Stop"},
    {17, "Mute"},          {18, "Volume+"},
    {19, "Volume-"},       {20, "Mail"},
    {21, "Calculator"},    {22, "Explorer"},
    {23, "Home Page"},     {27, "Polling Rate+"},
    {28, "Polling Rate-"}, {29, "Polling Rate Loop"},
}};

inline constexpr int ZEP_KEY_MENU_LEAVES = static_cast<int>(ZEP_KEY_FUNCTIONS.size());
inline constexpr int ZEP_KEY_MENU_PLAIN_LEAVES = 23;
inline constexpr std::int32_t ZEP_KEY_FUNCTION_LEFT = 1;

constexpr std::int32_t zep_key_function_of_leaf(int position) {
    return position <= ZEP_KEY_MENU_PLAIN_LEAVES ? position : position + 3;
}

// The leaf position that assigns a function value, or 0 when no leaf does.
constexpr int zep_key_leaf_of_function(std::int32_t value) {
    if (value >= 1 && value <= ZEP_KEY_MENU_PLAIN_LEAVES) return static_cast<int>(value);
    if (value >= 27 && value <= 29) return static_cast<int>(value) - 3;
    return 0;
}

static_assert(zep_key_function_of_leaf(24) == 27 &&
              zep_key_leaf_of_function(zep_key_function_of_leaf(26)) == 26);
static_assert(zep_key_leaf_of_function(24) == 0 && zep_key_leaf_of_function(0) == 0);
static_assert(ZEP_KEY_FUNCTIONS[25].value == zep_key_function_of_leaf(26));

std::optional<std::string_view> zep_key_function_text(std::int32_t value);
// Matches a menu text regardless of case.
std::optional<std::int32_t> zep_key_function_of_text(std::string_view text);

// ---- Button rows ----------------------------------------------------------------

// The window's assignment buttons zep_key_btn_1 to zep_key_btn_6 hold these
// slots of the button map.
inline constexpr std::array<std::size_t, ZEP_KEY_SLOTS> ZEP_SLOT_OF_KEY_BUTTON{0, 1, 2, 5, 4, 3};

// The slot of the button in row 1 to 6 of the window's picture (1 to 5 on a
// five-button model, whose fourth button is hidden); nothing for another row.
std::optional<std::size_t> zep_key_slot_of_row(int row, int model);

// ---- Battery --------------------------------------------------------------------

// The raw scale bends at 65, which is half charge: 0 to 65 cover 0 to 50 per
// cent, 66 to 100 the rest. Raw levels above 100 are not limited.
inline constexpr std::int32_t ZEP_BATTERY_RAW_HALF = 65;
inline constexpr std::int32_t ZEP_BATTERY_FULL = 100;

constexpr std::int32_t zep_battery_percent(std::int32_t raw) {
    if (raw > ZEP_BATTERY_RAW_HALF) return (raw - ZEP_BATTERY_RAW_HALF) * 50 / 35 + 50;
    return raw * 50 / ZEP_BATTERY_RAW_HALF;
}

// The raw level behind a level above 100 per cent. Above half charge each raw
// step is more than one per cent, so no two raw levels give the same level.
constexpr std::optional<std::int32_t> zep_battery_raw_above_full(std::int32_t level) {
    for (std::int32_t raw = ZEP_BATTERY_FULL + 1; raw <= 255; ++raw)
        if (zep_battery_percent(raw) == level) return raw;
    return std::nullopt;
}

// Whether a level tells the charge: a raw level above full gives more than
// 100 per cent, which the window and the tray show as unknown.
constexpr bool zep_battery_level_known(std::int32_t level) {
    return level >= 0 && level <= ZEP_BATTERY_FULL;
}

static_assert(zep_battery_percent(65) == 50 && zep_battery_percent(100) == 100);
static_assert(zep_battery_level_known(zep_battery_percent(100)) &&
              !zep_battery_level_known(zep_battery_percent(101)));
static_assert(zep_battery_percent(200) == 242 && zep_battery_raw_above_full(242) == 200);
static_assert(zep_battery_raw_above_full(zep_battery_percent(255)) == 255);

// ---- Colours --------------------------------------------------------------------

// A level's colour as #RRGGBB; the alpha byte the mouse does not keep is left out.
std::string zep_color_hex(std::int32_t argb);
// #RRGGBB (the # may be left out) as an opaque ARGB value, as the window's
// colour chooser gives it.
std::optional<std::int32_t> zep_color_of_hex(std::string_view text);
