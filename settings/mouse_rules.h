// What the mouse accepts, as both the window and torvalectl enforce it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "zep.h"
#include "zep_texts.h"

// ---- Buttons ------------------------------------------------------------------

// One button must keep "Left Key"; the hidden sixth slot of five-button mice
// counts too.
bool zep_keeps_left_key(const struct_zep_keymap& keys);

// ---- Debounce -----------------------------------------------------------------

// The mouse keeps five debounce rows; a higher index is taken as the last.
std::int32_t zep_debounce_row_kept(std::int32_t row);

// After a load the debounce row is written back, limited to the rows there
// are, so that the mouse holds the whole row; *row then holds the mouse's
// answer. One exchange.
bool zep_write_back_debounce(std::int32_t* row);

// ---- DPI levels ---------------------------------------------------------------

// A new level count; a current level above it becomes the last level left.
void zep_set_level_count(struct_zep_dpi_color& dpi, std::int32_t count);

// Whether a level (counted from 1) is one of the levels in use.
bool zep_level_in_use(const struct_zep_dpi_color& dpi, std::int32_t level);

// The current level's index into the record's levels, or nothing for a level
// outside 1 to ZEP_DPI_LEVELS (0 after a failed read, or any byte a mouse sends).
std::optional<std::size_t> zep_current_level_index(const struct_zep_dpi_color& dpi);

// ---- Whole records ------------------------------------------------------------

// Why the mouse must not be sent this record, or nothing when it may.
std::optional<zep_message> zep_dpi_rule_broken(const struct_zep_dpi_color& dpi);
std::optional<zep_message> zep_button_rule_broken(const struct_zep_keymap& keys);
