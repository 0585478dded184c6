// Every setting the window and torvalectl change, as the mouse holds it, and
// the exchanges that read and write it one record at a time.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "zep.h"
#include "zep_texts.h"

struct mouse_settings {
    std::int32_t polling = 0;
    std::int32_t debounce = 0;
    std::int32_t lift_off = 0;
    std::int32_t angle = 0;
    std::int32_t motion = 0;
    struct_zep_led led{};
    struct_zep_dpi_color dpi{};
    struct_zep_keymap keys{};
};

// One record: what one exchange reads or writes.
enum class mouse_record { polling, debounce, lift_off, angle, motion, led, dpi, keys };

// The order records are written in: the small settings first, the DPI
// record and the button map last.
inline constexpr std::array<mouse_record, 8> MOUSE_RECORDS{
    mouse_record::polling, mouse_record::debounce, mouse_record::lift_off, mouse_record::angle,
    mouse_record::motion,  mouse_record::led,      mouse_record::dpi,      mouse_record::keys,
};

// The order the whole mouse is read in, as the window has always loaded it.
inline constexpr std::array<mouse_record, 8> MOUSE_LOAD_ORDER{
    mouse_record::polling,  mouse_record::dpi,   mouse_record::keys,   mouse_record::debounce,
    mouse_record::lift_off, mouse_record::angle, mouse_record::motion, mouse_record::led,
};

// What a person calls the record: "polling rate", "DPI levels".
std::string_view mouse_record_name(mouse_record record);

// Whether the two hold the same values in this record.
bool same_record(mouse_record record, const mouse_settings& a, const mouse_settings& b);

// Copies one record from `from` into `into`.
void copy_record(mouse_record record, const mouse_settings& from, mouse_settings& into);

// One exchange each. A read fills the record; a write sends it, and where the
// mouse's answer carries the record (every one but the DPI record) the record
// then holds what the mouse answered. On failure the record is left as it was.
bool read_record(mouse_record record, mouse_settings& settings);
bool write_record(mouse_record record, mouse_settings& settings);

// What a failure says when another program held the mouse past the lock's
// wait, so that the exchange was never made: torvalectl prints it, the window
// shows it translated in its status strip and its dialogs.
extern const zep_text mouse_busy_text;

// Reads every record in the load order, going on past a read that fails,
// whose record keeps its previous value. Returns the records that failed, in
// that order; empty when the whole mouse was read.
std::vector<mouse_record> read_mouse(mouse_settings& settings);
