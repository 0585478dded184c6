// LED state and effect, battery, and the connection-state query.
#include "zep.h"
#include "zep_bytes.h"
#include "zep_exchange.h"
#include "zep_terms.h"

namespace {

constexpr std::size_t LED_STATE = 5;
constexpr std::size_t LED_EFFECT = 6;
constexpr std::size_t BATTERY_CHARGING = 5;
constexpr std::size_t BATTERY_RAW_LEVEL = 6;
constexpr std::size_t CONNECT_STATE = 5;
// The receiver's answer when no mouse is linked to it.
constexpr std::int32_t RECEIVER_WITHOUT_MOUSE = 0;

}  // namespace

bool zep_set_get_led(bool is_get, struct_zep_led* data) {
    return zep_wire::read_or_write(
        ZEP_LED_CMD, is_get, zep_wire::after_write::decode_answer, zep_wire::first_bytes<LED_EFFECT + 1>,
        [data](zep_report& request) {
            zep_wire::put_u8(request, LED_STATE, data->state);
            zep_wire::put_u8(request, LED_EFFECT, data->effect);
        },
        [data](const zep_report& answer) {
            data->state = zep_wire::get_u8(answer, LED_STATE);
            data->effect = zep_wire::get_u8(answer, LED_EFFECT);
        });
}

bool zep_get_battery(struct_zep_battery* data) {
    return zep_wire::read_only(
        ZEP_BATTERY_CMD, zep_wire::first_bytes<BATTERY_RAW_LEVEL + 1>, [data](const zep_report& answer) {
            data->charging = zep_wire::get_u8(answer, BATTERY_CHARGING);
            data->level = zep_battery_percent(zep_wire::get_u8(answer, BATTERY_RAW_LEVEL));
        });
}

// The query is for the device on the handle itself, so its target byte stays 0
// on the receiver path too.
bool zep_get_connect_state(std::int32_t* data) {
    return zep_wire::read_only(
        ZEP_CONNECT_STATE_CMD, zep_wire::first_bytes<CONNECT_STATE + 1>,
        [data](const zep_report& answer) { *data = zep_wire::get_u8(answer, CONNECT_STATE); },
        zep_wire::target::always_cable);
}

bool zep_receiver_mouse_asleep() {
    std::int32_t connection = 0;
    return !zep_mouse_busy() && is_wireless && zep_get_connect_state(&connection) &&
           connection == RECEIVER_WITHOUT_MOUSE;
}
