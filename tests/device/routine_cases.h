// Every routine that talks to the mouse, in each direction it has, run on one
// set of caller records. Tests use the table to apply one check to all of them.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "device_fixture.h"
#include "zep.h"

namespace device_test {

// What callers hand to the routines. Every field starts at a value that no
// answer in these tests carries, so a stray write shows.
struct CallerRecords {
    static constexpr std::int32_t UNTOUCHED = 0x5A5A5A5A;
    static constexpr std::int32_t DEBOUNCE_ROW = 3;  // a write needs an existing row

    std::int32_t number = UNTOUCHED;
    std::int32_t debounce = DEBOUNCE_ROW;
    struct_zep_dpi_color dpi{UNTOUCHED, UNTOUCHED, filled(), filled()};
    struct_zep_keymap keys{filled6(), filled6(), filled6()};
    struct_zep_led led{UNTOUCHED, UNTOUCHED};
    struct_zep_battery battery{UNTOUCHED, UNTOUCHED};
    std::int32_t macro_count = UNTOUCHED;
    std::vector<struct_zep_micro_id_size> macros{{UNTOUCHED, UNTOUCHED}, {UNTOUCHED, UNTOUCHED}};

    static constexpr std::array<std::int32_t, ZEP_DPI_LEVELS> filled() {
        std::array<std::int32_t, ZEP_DPI_LEVELS> values{};
        values.fill(UNTOUCHED);
        return values;
    }
    static constexpr std::array<std::int32_t, ZEP_KEY_SLOTS> filled6() {
        std::array<std::int32_t, ZEP_KEY_SLOTS> values{};
        values.fill(UNTOUCHED);
        return values;
    }
};

// Every field of every record compared.
inline bool same_records(const CallerRecords& a, const CallerRecords& b) {
    return a.number == b.number && a.debounce == b.debounce && same_record(a.dpi, b.dpi) &&
           same_record(a.keys, b.keys) && same_record(a.led, b.led) && same_record(a.battery, b.battery) &&
           a.macro_count == b.macro_count &&
           std::equal(a.macros.begin(), a.macros.end(), b.macros.begin(), b.macros.end(),
                      [](const auto& x, const auto& y) { return same_record(x, y); });
}

enum class Touches { nothing, the_record };

struct RoutineCase {
    std::string_view name;
    bool (*run)(CallerRecords&);
    Touches decodes;  // whether a successful call changes the caller's records
};

inline std::ostream& operator<<(std::ostream& out, const RoutineCase& routine) {
    return out << routine.name;
}

// A mouse on which every routine below succeeds: the macro to delete exists.
inline constexpr virtual_mouse::Macro HELD_MACRO{0x0010, 64};

inline virtual_mouse::Settings mouse_for_every_routine() {
    virtual_mouse::Settings settings = virtual_mouse::factory_settings();
    settings.macros = {HELD_MACRO};
    return settings;
}

// Every exchange of the device layer. Captureless lambdas, so running one
// allocates nothing.
inline const std::array<RoutineCase, 23> ALL_ROUTINES{{
    {"polling_read", [](CallerRecords& r) { return zep_set_get_polling(true, &r.number); },
     Touches::the_record},
    {"polling_write", [](CallerRecords& r) { return zep_set_get_polling(false, &r.number); },
     Touches::the_record},
    {"debounce_read", [](CallerRecords& r) { return zep_set_get_debounce(true, &r.debounce); },
     Touches::the_record},
    {"debounce_write", [](CallerRecords& r) { return zep_set_get_debounce(false, &r.debounce); },
     Touches::the_record},
    {"lift_off_read", [](CallerRecords& r) { return zep_set_get_lift_off(true, &r.number); },
     Touches::the_record},
    {"lift_off_write", [](CallerRecords& r) { return zep_set_get_lift_off(false, &r.number); },
     Touches::the_record},
    {"angle_read", [](CallerRecords& r) { return zep_set_get_angle(true, &r.number); }, Touches::the_record},
    {"angle_write", [](CallerRecords& r) { return zep_set_get_angle(false, &r.number); },
     Touches::the_record},
    {"motion_read", [](CallerRecords& r) { return zep_set_get_motion(true, &r.number); },
     Touches::the_record},
    {"motion_write", [](CallerRecords& r) { return zep_set_get_motion(false, &r.number); },
     Touches::the_record},
    {"reset", [](CallerRecords&) { return zep_set_default(); }, Touches::nothing},
    {"dpi_read", [](CallerRecords& r) { return zep_set_get_dpis_colors(true, &r.dpi); }, Touches::the_record},
    {"dpi_write", [](CallerRecords& r) { return zep_set_get_dpis_colors(false, &r.dpi); }, Touches::nothing},
    {"keys_read", [](CallerRecords& r) { return zep_set_get_keys(true, &r.keys); }, Touches::the_record},
    {"keys_write", [](CallerRecords& r) { return zep_set_get_keys(false, &r.keys); }, Touches::the_record},
    {"led_read", [](CallerRecords& r) { return zep_set_get_led(true, &r.led); }, Touches::the_record},
    {"led_write", [](CallerRecords& r) { return zep_set_get_led(false, &r.led); }, Touches::the_record},
    {"battery", [](CallerRecords& r) { return zep_get_battery(&r.battery); }, Touches::the_record},
    {"connect_state", [](CallerRecords& r) { return zep_get_connect_state(&r.number); }, Touches::the_record},
    {"macro_space", [](CallerRecords& r) { return zep_get_aviailable_space(&r.number); },
     Touches::the_record},
    {"macro_list", [](CallerRecords& r) { return zep_get_all_micro_id_size(&r.macro_count, &r.macros); },
     Touches::the_record},
    {"macro_create", [](CallerRecords&) { return zep_create_micro(0x0102, 0x0300); }, Touches::nothing},
    {"macro_delete", [](CallerRecords&) { return zep_delete_micro(HELD_MACRO.id); }, Touches::nothing},
}};

inline std::string routine_name(const ::testing::TestParamInfo<RoutineCase>& info) {
    return std::string(info.param.name);
}

}  // namespace device_test
