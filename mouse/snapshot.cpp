#include "snapshot.h"

#include "mouse_rules.h"

std::int32_t g_zep_polling = 0;
struct_zep_dpi_color g_zep_dpi_color{};
struct_zep_keymap g_zep_keymap{};
std::int32_t g_zep_debounce = 0;
std::int32_t g_zep_lift_off = 0;
std::int32_t g_zep_angle = 0;
std::int32_t g_zep_motion = 0;
struct_zep_led g_zep_led{};
struct_zep_battery g_zep_battery{};
std::unique_ptr<struct_zep_init> ret;

mouse_settings snapshot_settings() {
    return {g_zep_polling, g_zep_debounce, g_zep_lift_off,  g_zep_angle,
            g_zep_motion,  g_zep_led,      g_zep_dpi_color, g_zep_keymap};
}

void take_into_snapshot(const mouse_settings& settings) {
    g_zep_polling = settings.polling;
    g_zep_debounce = settings.debounce;
    g_zep_lift_off = settings.lift_off;
    g_zep_angle = settings.angle;
    g_zep_motion = settings.motion;
    g_zep_led = settings.led;
    g_zep_dpi_color = settings.dpi;
    g_zep_keymap = settings.keys;
}

namespace {

// The snapshot with one record taken from `from`.
void take_record(mouse_record record, const mouse_settings& from) {
    mouse_settings settings = snapshot_settings();
    copy_record(record, from, settings);
    take_into_snapshot(settings);
}

}  // namespace

record_change change_record(mouse_record record, const std::function<bool(mouse_settings&)>& change,
                            bool read_first) {
    const mouse_settings shown = snapshot_settings();
    mouse_settings wanted = shown;
    record_change outcome;
    if (read_first) {
        if (!read_record(record, wanted)) {
            // Nothing is known of the mouse: the window keeps the user's choice.
            mouse_settings kept = shown;
            if (change(kept)) take_record(record, kept);
            return outcome;
        }
        outcome.changed_behind = !same_record(record, wanted, shown);
    }
    if (!change(wanted)) {
        take_record(record, wanted);
        outcome.result = record_change::outcome::no_room;
        return outcome;
    }
    // A failed write keeps the values that were meant to be written.
    if (write_record(record, wanted)) outcome.result = record_change::outcome::written;
    take_record(record, wanted);
    return outcome;
}

bool zep_init_all_data() {
    // A read that fails keeps the previous value.
    mouse_settings settings = snapshot_settings();
    bool all_read = read_mouse(settings).empty();
    take_into_snapshot(settings);
    // A mouse another program holds is not asked again: the read would wait for the lock in vain.
    if (zep_mouse_busy()) return false;
    all_read &= zep_get_battery(&g_zep_battery);
    // A load with holes writes nothing back.
    if (!all_read) return false;
    zep_write_back_debounce(&g_zep_debounce);
    return true;
}
