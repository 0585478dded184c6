// The emulated firmware: takes one command report, checks it against the
// command table, keeps the settings and builds the answer report.
#pragma once

#include <cstdint>
#include <string>

#include "virtual_mouse.h"

namespace virtual_mouse::firmware {

// Command codes as they travel, without the read flag.
namespace code {
inline constexpr std::uint8_t polling = 0x02;
inline constexpr std::uint8_t dpi_colour = 0x03;
inline constexpr std::uint8_t keymap = 0x04;
inline constexpr std::uint8_t debounce = 0x05;
inline constexpr std::uint8_t lift_off = 0x06;
inline constexpr std::uint8_t angle = 0x07;
inline constexpr std::uint8_t led = 0x08;
inline constexpr std::uint8_t reset = 0x09;
inline constexpr std::uint8_t macro_space = 0x0A;
inline constexpr std::uint8_t create_macro = 0x0B;
inline constexpr std::uint8_t delete_macro = 0x0C;
inline constexpr std::uint8_t macro_list = 0x0E;
inline constexpr std::uint8_t battery = 0x0F;
inline constexpr std::uint8_t connect_state = 0x10;
inline constexpr std::uint8_t motion = 0x11;
}  // namespace code

inline constexpr std::uint8_t READ_FLAG = 0x80;

// Byte offsets shared by every request and answer.
inline constexpr std::size_t OFFSET_REPORT_ID = 0;
inline constexpr std::size_t OFFSET_STATUS = 1;
inline constexpr std::size_t OFFSET_LENGTH = 2;
inline constexpr std::size_t OFFSET_CODE = 3;
inline constexpr std::size_t OFFSET_TARGET = 4;
inline constexpr std::size_t OFFSET_DATA = 5;

// Who is on the other end decides which target byte a request must carry:
// 0 straight over the cable, 1 for a mouse behind its receiver. Devices of
// other vendors do not speak this protocol at all.
enum class Link { cable, receiver, foreign };

Link link_of(std::uint16_t vendor_id, std::uint16_t product_id);

// Carries out one request and returns the answer. A request that is wrong
// for its command changes nothing, is answered with STATUS_REJECTED and
// leaves the reason in `error` (untouched otherwise).
Report answer(const Report& request, Link link, Settings& settings, std::string& error);

// The answer for a request the firmware does not carry out: the header
// echoed, status STATUS_REJECTED, no data.
Report rejection(const Report& request);

// Keeps what an answer shows as the stored settings, so that a changed
// answer and the firmware agree. Answers that carry no settings are ignored.
void adopt(const Report& answer, Settings& settings);

// A sensor that tops out at `limit`: every DPI value above it in a DPI
// answer becomes `limit`. Meant for Faults::tamper.
void clamp_dpi(Report& answer, std::uint16_t limit);

// The debounce row the firmware keeps for a row index (parameters only
// the sensor interprets); a debounce write sends the whole row.
std::array<std::uint8_t, 3> debounce_parameters(std::uint8_t row);

}  // namespace virtual_mouse::firmware
