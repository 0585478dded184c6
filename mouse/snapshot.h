// The settings snapshot: the last values read from or written to the mouse.
// The mouse is the only store of settings; these live for the whole run.
#pragma once

#include <cstdint>
#include <functional>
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

// A change to one record that the window does not hold whole in its
// controls (the DPI levels, the LED): it is read from the mouse first, so
// that what another program or the mouse's own DPI button changed since it
// was shown stays and only the change goes out; one exchange more than the
// write. `change` makes the change to the record it is given, or returns
// false when the record has no room for it (a level no longer in use).
struct record_change {
    enum class outcome {
        written,  // the snapshot holds the record as written (as the mouse answered, where it does)
        failed,   // the read or the write failed; the snapshot holds the change over what it held
        no_room,  // nothing was written; the snapshot holds the record as the mouse holds it
    };
    outcome result = outcome::failed;
    // The mouse held other values in the record than the snapshot did.
    bool changed_behind = false;
};
// Without `read_first` the change is made to the snapshot's record as it is,
// for a record that was read from the mouse a moment ago.
record_change change_record(mouse_record record, const std::function<bool(mouse_settings&)>& change,
                            bool read_first = true);

// Whether a discovery found and opened a mouse.
inline bool mouse_found(const std::unique_ptr<struct_zep_init>& discovery) {
    return discovery && discovery->status != -1;
}

// Loads every setting from the mouse into the snapshot; true when every read
// succeeded. Only a complete load writes the debounce row back.
bool zep_init_all_data();
