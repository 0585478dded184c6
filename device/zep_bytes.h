// Numbers in a report. A one-byte field takes the low 8 bits of a host number
// and reads back as 0 to 255; wider fields travel most significant byte first.
// A value read from 32 bits keeps its bit pattern in the signed host number.
#pragma once

#include <cstddef>
#include <cstdint>

#include "zep.h"

namespace zep_wire {

constexpr std::uint8_t byte_of(std::uint32_t bits, int shift) {
    return static_cast<std::uint8_t>((bits >> shift) & 0xFFu);
}

constexpr void put_u8(zep_report& report, std::size_t offset, std::int32_t value) {
    report[offset] = byte_of(static_cast<std::uint32_t>(value), 0);
}

constexpr void put_be16(zep_report& report, std::size_t offset, std::int32_t value) {
    const auto bits = static_cast<std::uint32_t>(value);
    report[offset] = byte_of(bits, 8);
    report[offset + 1] = byte_of(bits, 0);
}

constexpr void put_be24(zep_report& report, std::size_t offset, std::int32_t value) {
    const auto bits = static_cast<std::uint32_t>(value);
    report[offset] = byte_of(bits, 16);
    report[offset + 1] = byte_of(bits, 8);
    report[offset + 2] = byte_of(bits, 0);
}

constexpr void put_be32(zep_report& report, std::size_t offset, std::int32_t value) {
    const auto bits = static_cast<std::uint32_t>(value);
    report[offset] = byte_of(bits, 24);
    report[offset + 1] = byte_of(bits, 16);
    report[offset + 2] = byte_of(bits, 8);
    report[offset + 3] = byte_of(bits, 0);
}

constexpr std::uint32_t be_bits(const zep_report& report, std::size_t offset, std::size_t width) {
    std::uint32_t bits = 0;
    for (std::size_t i = 0; i < width; ++i) bits = (bits << 8) | report[offset + i];
    return bits;
}

constexpr std::int32_t get_u8(const zep_report& report, std::size_t offset) {
    return report[offset];
}

constexpr std::int32_t get_be16(const zep_report& report, std::size_t offset) {
    return static_cast<std::int32_t>(be_bits(report, offset, 2));
}

constexpr std::int32_t get_be24(const zep_report& report, std::size_t offset) {
    return static_cast<std::int32_t>(be_bits(report, offset, 3));
}

constexpr std::int32_t get_be32(const zep_report& report, std::size_t offset) {
    return static_cast<std::int32_t>(be_bits(report, offset, 4));
}

}  // namespace zep_wire
