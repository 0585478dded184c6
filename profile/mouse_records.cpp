/*
 * Ties each mouse record to its field in mouse_settings and to the zep routine that gets or sets
 * it, then builds the per-record operations on that tie: naming, comparing, copying, reading and
 * writing one record, and reading them all. with_record is the one place that pairs record, field
 * and routine. read_record and write_record pass it a visitor that runs exchange, which changes
 * the field only when the routine reports success. The snapshot and profile code call these to
 * move single records between the mouse and a mouse_settings.
 */
#include "mouse_records.h"

namespace {

// Each record's place in mouse_settings and the routine that reads and writes it.
template <typename Visit>
decltype(auto) with_record(mouse_record record, mouse_settings& settings, Visit&& visit) {
    // Every switch here handles keys after the switch, so a value outside the listed records is
    // treated as keys; decltype(auto) gives back whatever the visitor returns.
    switch (record) {
        case mouse_record::polling:
            return visit(zep_set_get_polling, settings.polling);
        case mouse_record::debounce:
            return visit(zep_set_get_debounce, settings.debounce);
        case mouse_record::lift_off:
            return visit(zep_set_get_lift_off, settings.lift_off);
        case mouse_record::angle:
            return visit(zep_set_get_angle, settings.angle);
        case mouse_record::motion:
            return visit(zep_set_get_motion, settings.motion);
        case mouse_record::led:
            return visit(zep_set_get_led, settings.led);
        case mouse_record::dpi:
            return visit(zep_set_get_dpis_colors, settings.dpi);
        case mouse_record::keys:
            break;
    }
    return visit(zep_set_get_keys, settings.keys);
}

// The routine works on a copy, so that a failed exchange leaves the record alone
// whatever the routine does with it.
template <typename Value>
bool exchange(bool (*routine)(bool, Value*), Value& value, bool is_get) {
    Value copy = value;
    if (!routine(is_get, &copy)) return false;
    value = copy;
    return true;
}

}  // namespace

std::string_view mouse_record_name(mouse_record record) {
    switch (record) {
        case mouse_record::polling:
            return "polling rate";
        case mouse_record::debounce:
            return "debounce time";
        case mouse_record::lift_off:
            return "lift-off distance";
        case mouse_record::angle:
            return "angle snapping";
        case mouse_record::motion:
            return "motion sync";
        case mouse_record::led:
            return "LED";
        case mouse_record::dpi:
            return "DPI levels";
        case mouse_record::keys:
            break;
    }
    return "button functions";
}

bool same_record(mouse_record record, const mouse_settings& a, const mouse_settings& b) {
    switch (record) {
        case mouse_record::polling:
            return a.polling == b.polling;
        case mouse_record::debounce:
            return a.debounce == b.debounce;
        case mouse_record::lift_off:
            return a.lift_off == b.lift_off;
        case mouse_record::angle:
            return a.angle == b.angle;
        case mouse_record::motion:
            return a.motion == b.motion;
        case mouse_record::led:
            // Only state and effect decide whether two LED records count as the same, and
            // change_record's changed_behind rests on this comparison.
            return a.led.state == b.led.state && a.led.effect == b.led.effect;
        case mouse_record::dpi:
            return a.dpi.level_count == b.dpi.level_count && a.dpi.cur_level == b.dpi.cur_level &&
                   a.dpi.dpi == b.dpi.dpi && a.dpi.color == b.dpi.color;
        case mouse_record::keys:
            break;
    }
    return a.keys.func == b.keys.func && a.keys.param == b.keys.param && a.keys.param2 == b.keys.param2;
}

// Used to lay one record over the snapshot, so the other records stay as the snapshot held them.
void copy_record(mouse_record record, const mouse_settings& from, mouse_settings& into) {
    switch (record) {
        case mouse_record::polling:
            into.polling = from.polling;
            return;
        case mouse_record::debounce:
            into.debounce = from.debounce;
            return;
        case mouse_record::lift_off:
            into.lift_off = from.lift_off;
            return;
        case mouse_record::angle:
            into.angle = from.angle;
            return;
        case mouse_record::motion:
            into.motion = from.motion;
            return;
        case mouse_record::led:
            into.led = from.led;
            return;
        case mouse_record::dpi:
            into.dpi = from.dpi;
            return;
        case mouse_record::keys:
            into.keys = from.keys;
            return;
    }
}

bool read_record(mouse_record record, mouse_settings& settings) {
    return with_record(record, settings, [](auto routine, auto& value) { return exchange(routine, value, true); });
}

// With is_get false the routine sends the field. Whatever the routine leaves in the copy on
// success is kept, so a written field can come back as the mouse answered.
bool write_record(mouse_record record, mouse_settings& settings) {
    return with_record(record, settings, [](auto routine, auto& value) { return exchange(routine, value, false); });
}

// A failed read does not stop the rest: every record is tried in MOUSE_LOAD_ORDER, and a failed
// one keeps its earlier value. An empty list means all were read, which is what the callers test.
std::vector<mouse_record> read_mouse(mouse_settings& settings) {
    std::vector<mouse_record> failed;
    for (const mouse_record record : MOUSE_LOAD_ORDER)
        if (!read_record(record, settings)) failed.push_back(record);
    return failed;
}
