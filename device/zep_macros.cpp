// The mouse's macro memory: free space, the list of macros, create, delete.
#include <algorithm>

#include "zep.h"
#include "zep_bytes.h"
#include "zep_exchange.h"

namespace {

constexpr std::size_t FREE_SPACE = 9;  // 32 bits; bytes 5 to 8 carry nothing we use
constexpr std::size_t FREE_SPACE_SIZE = 4;
constexpr std::size_t MACRO_ID = 5;      // 16 bits, create and delete
constexpr std::size_t MACRO_LENGTH = 7;  // 32 bits, create

// The list: a count, then six bytes per macro (16-bit id, 32-bit size).
constexpr std::size_t LIST_COUNT = 5;
constexpr std::size_t FIRST_ENTRY = 6;
constexpr std::size_t ENTRY_SIZE = 6;
constexpr std::size_t ENTRY_ID = 0;
constexpr std::size_t ENTRY_MACRO_SIZE = 2;
// Entries that fit whole into one answer; a mouse may announce more.
constexpr std::size_t ENTRIES_PER_ANSWER = (ZEP_REPORT_SIZE - FIRST_ENTRY) / ENTRY_SIZE;
static_assert(ENTRIES_PER_ANSWER == 9);

constexpr std::size_t entry_at(std::size_t i) {
    return FIRST_ENTRY + ENTRY_SIZE * i;
}

constexpr std::size_t delivered_entries(const zep_report& answer) {
    return std::min(static_cast<std::size_t>(zep_wire::get_u8(answer, LIST_COUNT)), ENTRIES_PER_ANSWER);
}

// The count, then every entry delivered. A count that did not arrive reads
// as 0, which asks for the count's own byte.
constexpr std::size_t listed_bytes(const zep_report& answer) {
    return entry_at(delivered_entries(answer));
}

}  // namespace

bool zep_get_aviailable_space(std::int32_t* data) {
    return zep_wire::read_only(
        ZEP_GET_MICRO_SPACE_CMD, zep_wire::first_bytes<FREE_SPACE + FREE_SPACE_SIZE>,
        [data](const zep_report& answer) { *data = zep_wire::get_be32(answer, FREE_SPACE); });
}

// count reports the entries delivered, never more than one answer holds. The
// caller's list is reused, so it grows only when it lacks the room.
bool zep_get_all_micro_id_size(std::int32_t* count, std::vector<struct_zep_micro_id_size>* micros) {
    return zep_wire::read_only(
        ZEP_GET_ALL_MICRO_ID_SIZE, listed_bytes, [count, micros](const zep_report& answer) {
            const std::size_t delivered = delivered_entries(answer);
            micros->resize(delivered);
            for (std::size_t i = 0; i < delivered; ++i) {
                (*micros)[i] = {.id = zep_wire::get_be16(answer, entry_at(i) + ENTRY_ID),
                                .size = zep_wire::get_be32(answer, entry_at(i) + ENTRY_MACRO_SIZE)};
            }
            *count = static_cast<std::int32_t>(delivered);
        });
}

bool zep_create_micro(std::int32_t id, std::int32_t length) {
    return zep_wire::write_only(ZEP_CREATE_MICRO, [id, length](zep_report& request) {
        zep_wire::put_be16(request, MACRO_ID, id);
        zep_wire::put_be32(request, MACRO_LENGTH, length);
    });
}

bool zep_delete_micro(std::int32_t id) {
    return zep_wire::write_only(ZEP_DELETE_MICRO,
                                [id](zep_report& request) { zep_wire::put_be16(request, MACRO_ID, id); });
}

// The mouse has no event transfer yet: nothing is sent and nothing touched.
bool zep_set_get_micro_data(bool /*is_get*/, std::int32_t* /*count*/, std::int32_t* /*size*/,
                            struct_zep_micro_event_id* /*data*/) {
    return true;
}
