#include "snapshot.h"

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

namespace {
// The mouse keeps five debounce rows; a higher index is written back as the last.
constexpr std::int32_t last_debounce_row = static_cast<std::int32_t>(ZEP_DEBOUNCE.size()) - 1;
}  // namespace

bool zep_init_all_data() {
    // A read that fails keeps the previous value.
    bool all_read = zep_set_get_polling(true, &g_zep_polling);
    all_read &= zep_set_get_dpis_colors(true, &g_zep_dpi_color);
    all_read &= zep_set_get_keys(true, &g_zep_keymap);
    all_read &= zep_set_get_debounce(true, &g_zep_debounce);
    all_read &= zep_set_get_lift_off(true, &g_zep_lift_off);
    all_read &= zep_set_get_angle(true, &g_zep_angle);
    all_read &= zep_set_get_motion(true, &g_zep_motion);
    all_read &= zep_set_get_led(true, &g_zep_led);
    all_read &= zep_get_battery(&g_zep_battery);
    // A load with holes writes nothing back.
    if (!all_read) return false;
    if (g_zep_debounce > last_debounce_row) g_zep_debounce = last_debounce_row;
    // Written on every load, limited or not, so the mouse holds the whole row.
    zep_set_get_debounce(false, &g_zep_debounce);
    return all_read;
}
