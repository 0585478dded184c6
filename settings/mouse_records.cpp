#include "mouse_records.h"

const zep_text mouse_busy_text =
    zep_translatable("MouseBusy", "the mouse is busy: another Torvale program is using it");

namespace {

// What the window and torvalectl do with one record, whatever its type.
struct record_routines {
    mouse_record record;
    std::string_view name;  // what a person calls it: "polling rate", "DPI levels"
    bool (*exchange)(mouse_settings& settings, bool is_get);
    bool (*same)(const mouse_settings& a, const mouse_settings& b);
    void (*copy)(const mouse_settings& from, mouse_settings& into);
};

// The routine works on a copy, so that a failed exchange leaves the record
// alone whatever the routine does with it.
template <auto Field, auto Routine>
bool exchange_field(mouse_settings& settings, bool is_get) {
    auto copy = settings.*Field;
    if (!Routine(is_get, &copy)) return false;
    settings.*Field = copy;
    return true;
}

template <auto Field>
bool equal_field(const mouse_settings& a, const mouse_settings& b) {
    return a.*Field == b.*Field;
}

template <auto Field>
void copy_field(const mouse_settings& from, mouse_settings& into) {
    into.*Field = from.*Field;
}

bool same_led(const mouse_settings& a, const mouse_settings& b) {
    return a.led.state == b.led.state && a.led.effect == b.led.effect;
}

bool same_dpi(const mouse_settings& a, const mouse_settings& b) {
    return a.dpi.level_count == b.dpi.level_count && a.dpi.cur_level == b.dpi.cur_level &&
           a.dpi.dpi == b.dpi.dpi && a.dpi.color == b.dpi.color;
}

bool same_keys(const mouse_settings& a, const mouse_settings& b) {
    return a.keys.func == b.keys.func && a.keys.param == b.keys.param && a.keys.param2 == b.keys.param2;
}

// A record: its field of mouse_settings and the routine that reads and writes it.
template <auto Field, auto Routine, auto Same = equal_field<Field>>
constexpr record_routines record_of(mouse_record record, zep_text name) {
    return {record, name.english, exchange_field<Field, Routine>, Same, copy_field<Field>};
}

// Every record, in the order of mouse_record. The names are the window's too,
// which translates them in the profile texts' context.
constexpr std::array<record_routines, 8> RECORDS{
    record_of<&mouse_settings::polling, zep_set_get_polling>(mouse_record::polling,
                                                             zep_translatable("Profile", "polling rate")),
    record_of<&mouse_settings::debounce, zep_set_get_debounce>(mouse_record::debounce,
                                                               zep_translatable("Profile", "debounce time")),
    record_of<&mouse_settings::lift_off, zep_set_get_lift_off>(
        mouse_record::lift_off, zep_translatable("Profile", "lift-off distance")),
    record_of<&mouse_settings::angle, zep_set_get_angle>(mouse_record::angle,
                                                         zep_translatable("Profile", "angle snapping")),
    record_of<&mouse_settings::motion, zep_set_get_motion>(mouse_record::motion,
                                                           zep_translatable("Profile", "motion sync")),
    record_of<&mouse_settings::led, zep_set_get_led, same_led>(mouse_record::led,
                                                               zep_translatable("Profile", "LED")),
    record_of<&mouse_settings::dpi, zep_set_get_dpis_colors, same_dpi>(
        mouse_record::dpi, zep_translatable("Profile", "DPI levels")),
    record_of<&mouse_settings::keys, zep_set_get_keys, same_keys>(
        mouse_record::keys, zep_translatable("Profile", "button functions")),
};

static_assert([] {
    for (std::size_t at = 0; at < RECORDS.size(); ++at)
        if (RECORDS[at].record != static_cast<mouse_record>(at)) return false;
    return true;
}());

const record_routines& routines(mouse_record record) {
    return RECORDS.at(static_cast<std::size_t>(record));
}

}  // namespace

std::string_view mouse_record_name(mouse_record record) {
    return routines(record).name;
}

bool same_record(mouse_record record, const mouse_settings& a, const mouse_settings& b) {
    return routines(record).same(a, b);
}

void copy_record(mouse_record record, const mouse_settings& from, mouse_settings& into) {
    routines(record).copy(from, into);
}

bool read_record(mouse_record record, mouse_settings& settings) {
    return routines(record).exchange(settings, true);
}

bool write_record(mouse_record record, mouse_settings& settings) {
    return routines(record).exchange(settings, false);
}

std::vector<mouse_record> read_mouse(mouse_settings& settings) {
    std::vector<mouse_record> failed;
    for (const mouse_record record : MOUSE_LOAD_ORDER) {
        // A mouse another program holds is not asked again: each read would
        // wait for the lock in vain. What is left counts as not read.
        if (!failed.empty() && zep_mouse_busy()) {
            failed.push_back(record);
            continue;
        }
        if (!read_record(record, settings)) failed.push_back(record);
    }
    return failed;
}
