// The functions of the six button slots, always sent and read as one report.
#include "zep.h"
#include "zep_bytes.h"
#include "zep_exchange.h"

namespace {

// Six bytes per slot: function value, kind, 16-bit parameter, 8-bit second
// parameter, one unused byte.
constexpr std::size_t FIRST_SLOT = 5;
constexpr std::size_t SLOT_SIZE = 6;
constexpr std::size_t SLOT_FUNC = 0;
constexpr std::size_t SLOT_KIND = 1;
constexpr std::size_t SLOT_PARAM = 2;
constexpr std::size_t SLOT_PARAM2 = 4;

constexpr std::size_t slot_at(std::size_t slot) {
    return FIRST_SLOT + SLOT_SIZE * slot;
}
static_assert(slot_at(ZEP_KEY_SLOTS) == ZEP_OFFSET_DATA + ZEP_KEYMAP_CMD[ZEP_OFFSET_LENGTH]);
// The decode reads through the last slot's second parameter; its unused byte may be missing.
constexpr auto THROUGH_LAST_SLOT = zep_wire::first_bytes<slot_at(ZEP_KEY_SLOTS - 1) + SLOT_PARAM2 + 1>;

// The kind tells the mouse which parameters follow the function value.
constexpr std::uint8_t KIND_PLAIN = 1;         // values up to 23: no parameters
constexpr std::uint8_t KIND_PARAM = 2;         // 25 and above: the 16-bit parameter
constexpr std::uint8_t KIND_PARAM_PARAM2 = 3;  // 24: both parameters
constexpr std::int32_t LAST_PLAIN_FUNC = 23;
constexpr std::int32_t FUNC_WITH_PARAM2 = 24;

void encode_slot(const struct_zep_keymap& keys, std::size_t slot, zep_report& request) {
    const std::size_t at = slot_at(slot);
    const std::int32_t func = keys.func[slot];
    zep_wire::put_u8(request, at + SLOT_FUNC, func);
    if (func <= LAST_PLAIN_FUNC) {
        request[at + SLOT_KIND] = KIND_PLAIN;
        return;
    }
    zep_wire::put_be16(request, at + SLOT_PARAM, keys.param[slot]);
    if (func == FUNC_WITH_PARAM2) {
        request[at + SLOT_KIND] = KIND_PARAM_PARAM2;
        zep_wire::put_u8(request, at + SLOT_PARAM2, keys.param2[slot]);
    } else {
        request[at + SLOT_KIND] = KIND_PARAM;
    }
}

// The parameters are taken whatever the function value; the kind is not consulted.
void decode_slot(const zep_report& answer, std::size_t slot, struct_zep_keymap& keys) {
    const std::size_t at = slot_at(slot);
    keys.func[slot] = zep_wire::get_u8(answer, at + SLOT_FUNC);
    keys.param[slot] = zep_wire::get_be16(answer, at + SLOT_PARAM);
    keys.param2[slot] = zep_wire::get_u8(answer, at + SLOT_PARAM2);
}

}  // namespace

bool zep_set_get_keys(bool is_get, struct_zep_keymap* data) {
    return zep_wire::read_or_write(
        ZEP_KEYMAP_CMD, is_get, zep_wire::after_write::decode_answer, THROUGH_LAST_SLOT,
        [data](zep_report& request) {
            for (std::size_t slot = 0; slot < ZEP_KEY_SLOTS; ++slot) encode_slot(*data, slot, request);
        },
        [data](const zep_report& answer) {
            for (std::size_t slot = 0; slot < ZEP_KEY_SLOTS; ++slot) decode_slot(answer, slot, *data);
        });
}
