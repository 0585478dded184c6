/*
 * Turns the mouse's raw values into the terms in zep_terms.h and back, with no toolkit involved.
 * The polling functions all work from zep_polling_values, which walks the slider positions from
 * the model's lowest to ZEP_POLLING_SLIDER_MAX; zep_polling_offered and zep_polling_of_hz search
 * that list. Debounce letters, button functions and button rows are index lookups into constant
 * tables, and any index or text outside them gives nullopt. Colours pass between ARGB and #RRGGBB
 * through snprintf and from_chars. The static_asserts check at compile time that each model's DPI
 * end label matches its top slider position.
 */
#include "zep_terms.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace {

// The window's polling slider reaches -2 where the model offers 2000 and 4000 Hz.
bool fast_rates(int model) {
    // Only the sign of polling_slider_min is read here; zep_polling_values fixes the lowest
    // position at -2 whatever its exact value.
    return zep_model(model).polling_slider_min < 0;
}

// ASCII only and independent of the locale, so bytes outside a to z, including UTF-8 bytes, pass
// through unchanged.
char upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// Whether text is the decimal digits of a positive number, as a label shows it.
constexpr bool reads_as(std::string_view text, std::int32_t number) {
    // Walks the text from its last character, taking one decimal digit off number for each
    // character: "19000" against 19000 matches 0, 0, 0, 9, 1 and leaves 0; for "019000" the sixth
    // character meets number 0 and fails.
    for (auto digit = text.rbegin(); digit != text.rend(); ++digit, number /= 10)
        if (number == 0 || *digit != static_cast<char>('0' + number % 10)) return false;
    // Empty text never matches, and digits left in number mean the text was too short.
    return !text.empty() && number == 0;
}

static_assert(reads_as("19000", 19000) && !reads_as("1900", 19000) && !reads_as("019000", 19000) &&
              !reads_as("", 0) && !reads_as("20000", 19000));

// The DPI slider's end label names the DPI its highest position gives, on every model.
static_assert(std::ranges::all_of(ZEP_MODELS, [](const zep_model_info& model) {
    // A label edited without the slider maximum, or the other way round, stops the build.
    return reads_as(model.dpi_max_label, zep_dpi_of_slider_position(model.dpi_slider_max));
}));

}  // namespace

bool zep_same_word(std::string_view a, std::string_view b) {
    // std::ranges::equal also compares the lengths, so a prefix never matches.
    return std::ranges::equal(a, b, [](char x, char y) { return upper(x) == upper(y); });
}

bool zep_polling_offered(std::int32_t value, int model) {
    // Builds the model's whole list on every call.
    const std::vector<std::int32_t> offered = zep_polling_values(model);
    return std::ranges::find(offered, value) != offered.end();
}

int zep_polling_hz(std::int32_t value) {
    // Zero and negative values give 0 Hz instead of dividing by zero.
    if (value <= 0) return 0;
    // 1 gives 1000 Hz, 2 gives 500 and 8 gives 125.
    if (value < 32) return 1000 / value;
    return static_cast<int>(std::nearbyint(value * 62.5));
}

std::vector<std::int32_t> zep_polling_values(int model) {
    std::vector<std::int32_t> values;
    // On a model with the fast rates the list is 64, 32, 1, 2, 4, 8, which is 4000 Hz down to 125
    // Hz.
    const int lowest = fast_rates(model) ? -2 : 0;
    for (int position = lowest; position <= ZEP_POLLING_SLIDER_MAX; ++position)
        values.push_back(zep_polling_of_slider_position(position));
    return values;
}

std::optional<std::int32_t> zep_polling_of_hz(int hz, int model) {
    // Only exact rates match: 2000 on a model without the fast rates, or 300 on any model, gives
    // nullopt.
    for (const std::int32_t value : zep_polling_values(model))
        if (zep_polling_hz(value) == hz) return value;
    return std::nullopt;
}

std::optional<char> zep_debounce_letter(std::int32_t row) {
    if (row < 0 || row >= static_cast<std::int32_t>(ZEP_DEBOUNCE_LETTERS.size())) return std::nullopt;
    return ZEP_DEBOUNCE_LETTERS[static_cast<std::size_t>(row)];
}

std::optional<std::int32_t> zep_debounce_of_letter(std::string_view letter) {
    // Exactly one character; "" and "AB" are refused.
    if (letter.size() != 1) return std::nullopt;
    const std::size_t row = ZEP_DEBOUNCE_LETTERS.find(upper(letter.front()));
    if (row == std::string_view::npos) return std::nullopt;
    return static_cast<std::int32_t>(row);
}

std::optional<std::string_view> zep_key_function_text(std::int32_t value) {
    // Leaf 0 covers 0, 24 to 26 and anything past 29.
    const int leaf = zep_key_leaf_of_function(value);
    if (leaf == 0) return std::nullopt;
    // Leaves count from 1: value 27 is leaf 24, which is index 23, "Polling Rate+".
    return ZEP_KEY_FUNCTIONS[static_cast<std::size_t>(leaf - 1)].text;
}

std::optional<std::int32_t> zep_key_function_of_text(std::string_view text) {
    // The whole text must match in any case, and the first match in menu order wins.
    for (const zep_key_function& function : ZEP_KEY_FUNCTIONS)
        if (zep_same_word(function.text, text)) return function.value;
    return std::nullopt;
}

std::optional<std::size_t> zep_key_slot_of_row(int row, int model) {
    // Rows 1 to 3 are buttons 1 to 3. Six buttons: rows 4, 5, 6 are buttons
    // 4, 5, 6. Five buttons: button 4 is hidden and buttons 5 and 6 move up
    // into rows 4 and 5.
    constexpr std::array<int, 6> six_button_rows{1, 2, 3, 4, 5, 6};
    constexpr std::array<int, 5> five_button_rows{1, 2, 3, 5, 6};
    // Any model whose button count is not 6 takes the five-button layout.
    const bool six = zep_model(model).buttons == 6;
    const int rows = six ? 6 : 5;
    if (row < 1 || row > rows) return std::nullopt;
    // Row 4 is button 5 and slot 4 on a five-button model, but button 4 and slot 5 on a six-button
    // one.
    const int button = six ? six_button_rows[static_cast<std::size_t>(row - 1)]
                           : five_button_rows[static_cast<std::size_t>(row - 1)];
    return ZEP_SLOT_OF_KEY_BUTTON[static_cast<std::size_t>(button - 1)];
}

std::string zep_color_hex(std::int32_t argb) {
    // Eight characters hold the '#', six hex digits and the terminator.
    std::array<char, 8> text{};
    // The mask drops the alpha byte, so 0xFF336699 becomes "#336699".
    std::snprintf(text.data(), text.size(), "#%06X", static_cast<unsigned>(argb) & 0xFFFFFFu);
    return text.data();
}

std::optional<std::int32_t> zep_color_of_hex(std::string_view text) {
    if (!text.empty() && text.front() == '#') text.remove_prefix(1);
    if (text.size() != 6) return std::nullopt;
    std::uint32_t rgb = 0;
    // from_chars takes hex digits in either case; any other character leaves end short of the
    // text's end.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), rgb, 16);
    if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    // Alpha is forced to FF, so "336699" gives 0xFF336699, which wraps to a negative int32.
    return static_cast<std::int32_t>(0xFF000000u | rgb);
}
