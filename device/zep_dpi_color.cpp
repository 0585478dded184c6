// The seven DPI levels with their colours, the level count and the current
// level, always sent and read as one report.
#include "zep.h"
#include "zep_bytes.h"
#include "zep_exchange.h"

namespace {

// Data bytes, the same in a write request and in the answer to a read. The
// current level comes before the count, the reverse of the record.
constexpr std::size_t CUR_LEVEL = 5;
constexpr std::size_t LEVEL_COUNT = 6;
constexpr std::size_t FIRST_LEVEL = 7;
constexpr std::size_t LEVEL_SIZE = 5;
// Within a level: DPI high and low byte, then red, green, blue.
constexpr std::size_t LEVEL_DPI = 0;
constexpr std::size_t LEVEL_RGB = 2;

constexpr std::size_t level_at(std::size_t element) {
    return FIRST_LEVEL + LEVEL_SIZE * element;
}
static_assert(level_at(ZEP_DPI_LEVELS) <= ZEP_OFFSET_DATA + ZEP_DPI_COLOR_CMD[ZEP_OFFSET_LENGTH]);
constexpr std::size_t RGB_SIZE = 3;
// A read decodes through the last level's blue byte.
constexpr auto THROUGH_LAST_LEVEL =
    zep_wire::first_bytes<level_at(ZEP_DPI_LEVELS - 1) + LEVEL_RGB + RGB_SIZE>;

// The mouse keeps no alpha; every colour it reports is opaque.
constexpr std::uint32_t OPAQUE = 0xFF000000u;

void encode(const struct_zep_dpi_color& levels, zep_report& request) {
    zep_wire::put_u8(request, CUR_LEVEL, levels.cur_level);
    zep_wire::put_u8(request, LEVEL_COUNT, levels.level_count);
    for (std::size_t k = 0; k < ZEP_DPI_LEVELS; ++k) {
        zep_wire::put_be16(request, level_at(k) + LEVEL_DPI, levels.dpi[k]);
        zep_wire::put_be24(request, level_at(k) + LEVEL_RGB, levels.color[k]);
    }
}

void decode(const zep_report& answer, struct_zep_dpi_color& levels) {
    levels.cur_level = zep_wire::get_u8(answer, CUR_LEVEL);
    levels.level_count = zep_wire::get_u8(answer, LEVEL_COUNT);
    for (std::size_t k = 0; k < ZEP_DPI_LEVELS; ++k) {
        levels.dpi[k] = zep_wire::get_be16(answer, level_at(k) + LEVEL_DPI);
        const auto rgb = static_cast<std::uint32_t>(zep_wire::get_be24(answer, level_at(k) + LEVEL_RGB));
        levels.color[k] = static_cast<std::int32_t>(OPAQUE | rgb);
    }
}

}  // namespace

// Only a read changes the record; the answer to a write is not looked at.
bool zep_set_get_dpis_colors(bool is_get, struct_zep_dpi_color* data) {
    return zep_wire::read_or_write(
        ZEP_DPI_COLOR_CMD, is_get, zep_wire::after_write::ignore_answer, THROUGH_LAST_LEVEL,
        [data](zep_report& request) { encode(*data, request); },
        [data](const zep_report& answer) { decode(answer, *data); });
}
