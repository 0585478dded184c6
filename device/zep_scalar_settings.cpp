// The single-number settings and the factory reset. Each number travels in
// data byte 5, read or written, and the mouse's answer is copied back after a
// write too, so the caller holds what the mouse reports.
#include "zep.h"
#include "zep_bytes.h"
#include "zep_exchange.h"

namespace {

constexpr std::size_t VALUE = ZEP_OFFSET_DATA;  // byte 5; debounce: its row starts here
constexpr auto THROUGH_VALUE = zep_wire::first_bytes<VALUE + 1>;

bool read_or_write_byte(const zep_report& command, bool is_get, std::int32_t* data) {
    return zep_wire::read_or_write(
        command, is_get, zep_wire::after_write::decode_answer, THROUGH_VALUE,
        [data](zep_report& request) { zep_wire::put_u8(request, VALUE, *data); },
        [data](const zep_report& answer) { *data = zep_wire::get_u8(answer, VALUE); });
}

constexpr bool is_debounce_row(std::int32_t index) {
    return index >= 0 && index < static_cast<std::int32_t>(ZEP_DEBOUNCE.size());
}

}  // namespace

bool zep_set_get_polling(bool is_get, std::int32_t* data) {
    return read_or_write_byte(ZEP_POLLING_CMD, is_get, data);
}

bool zep_set_get_lift_off(bool is_get, std::int32_t* data) {
    return read_or_write_byte(ZEP_LIFT_OFF_CMD, is_get, data);
}

bool zep_set_get_angle(bool is_get, std::int32_t* data) {
    return read_or_write_byte(ZEP_ANGLE_CMD, is_get, data);
}

bool zep_set_get_motion(bool is_get, std::int32_t* data) {
    return read_or_write_byte(ZEP_MOTION_CMD, is_get, data);
}

// A write sends the whole row the number indexes; the mouse answers the
// index of the row it now holds.
bool zep_set_get_debounce(bool is_get, std::int32_t* data) {
    // There is no row to send for any other index.
    if (!is_get && !is_debounce_row(*data)) return false;
    return zep_wire::read_or_write(
        ZEP_DEBOUNCE_CMD, is_get, zep_wire::after_write::decode_answer, THROUGH_VALUE,
        [data](zep_report& request) {
            const auto& row = ZEP_DEBOUNCE[static_cast<std::size_t>(*data)];
            for (std::size_t i = 0; i < row.size(); ++i) request[VALUE + i] = row[i];
        },
        [data](const zep_report& answer) { *data = zep_wire::get_u8(answer, VALUE); });
}

bool zep_set_default() {
    return zep_wire::write_only(ZEP_RESET_CMD, zep_wire::no_data);
}
