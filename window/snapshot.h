// The settings snapshot: the last values read from or written to the mouse.
// The mouse is the only store of settings; these live for the whole run.
#pragma once

#include <cstdint>
#include <memory>

#include "mouse_records.h"
#include "zep.h"

extern std::int32_t g_zep_polling;
extern struct_zep_dpi_color g_zep_dpi_color;
extern struct_zep_keymap g_zep_keymap;
extern std::int32_t g_zep_debounce;
extern std::int32_t g_zep_lift_off;
extern std::int32_t g_zep_angle;
extern std::int32_t g_zep_motion;
extern struct_zep_led g_zep_led;
extern struct_zep_battery g_zep_battery;
// The latest discovery made at start-up or by Refresh.
extern std::unique_ptr<struct_zep_init> ret;

// The snapshot's settings as one value, and back (the battery stays apart).
mouse_settings snapshot_settings();
void take_into_snapshot(const mouse_settings& settings);

// Whether a discovery found and opened a mouse.
inline bool mouse_found(const std::unique_ptr<struct_zep_init>& discovery) {
    return discovery && discovery->status != -1;
}

// Loads every setting from the mouse into the snapshot; true when every read
// succeeded. Only a complete load writes the debounce row back.
bool zep_init_all_data();
