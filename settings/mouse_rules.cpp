/*
 * Keeps settings within what the mouse accepts. Debounce rows are capped at the last row, and a
 * current DPI level is lowered along with the level count. The DPI and button records are checked
 * before a write, each check giving a translatable message with its numbers as arguments.
 */
#include "mouse_rules.h"

#include <algorithm>

#include "zep_terms.h"

namespace {

// Index of the last debounce row: with five rows it is 4.
constexpr std::int32_t last_debounce_row = static_cast<std::int32_t>(ZEP_DEBOUNCE.size()) - 1;

constexpr zep_text LEVEL_ABOVE_COUNT =
    zep_translatable("Profile", "the current level %1 is above the level count %2");
constexpr zep_text LEFT_KEY_KEPT =
    zep_translatable("Profile", "At Least One Left Key: one button must keep \"Left Key\"");

}  // namespace

bool zep_keeps_left_key(const struct_zep_keymap& keys) {
    return std::ranges::find(keys.func, ZEP_KEY_FUNCTION_LEFT) != keys.func.end();
}

std::int32_t zep_debounce_row_kept(std::int32_t row) {
    // Caps only from above: with rows 0 to 4, row 7 becomes 4 and row 2 stays 2; a negative row
    // passes unchanged.
    return std::min(row, last_debounce_row);
}

// The row is capped in place before the exchange, so the mouse is sent a row that exists.
bool zep_write_back_debounce(std::int32_t* row) {
    *row = zep_debounce_row_kept(*row);
    return zep_set_get_debounce(false, row);
}

void zep_set_level_count(struct_zep_dpi_color& dpi, std::int32_t count) {
    dpi.level_count = count;
    // Only lowers: current level 5 with a new count of 3 becomes 3, while current level 2 stays 2.
    dpi.cur_level = std::min(dpi.cur_level, count);
}

bool zep_level_in_use(const struct_zep_dpi_color& dpi, std::int32_t level) {
    return level >= 1 && level <= dpi.level_count;
}

std::optional<std::size_t> zep_current_level_index(const struct_zep_dpi_color& dpi) {
    if (dpi.cur_level < 1 || dpi.cur_level > static_cast<std::int32_t>(ZEP_DPI_LEVELS)) return std::nullopt;
    return static_cast<std::size_t>(dpi.cur_level - 1);
}

std::optional<zep_message> zep_dpi_rule_broken(const struct_zep_dpi_color& dpi) {
    if (dpi.cur_level > dpi.level_count)
        return zep_message{LEVEL_ABOVE_COUNT,
                           {std::to_string(dpi.cur_level), std::to_string(dpi.level_count)}};
    return std::nullopt;
}

std::optional<zep_message> zep_button_rule_broken(const struct_zep_keymap& keys) {
    if (!zep_keeps_left_key(keys)) return zep_message{LEFT_KEY_KEPT, {}};
    return std::nullopt;
}
