// The one pattern every settings routine follows around zep_send_cmd: copy the
// template, set the target byte on the receiver path, add the read flag or
// fill the data bytes, exchange into a zeroed answer, decode on success.
// Routines supply only their encode and decode, and how much of the answer
// the decode reads; the buffers live on the stack.
#pragma once

#include <cstddef>
#include <utility>

#include "zep.h"

namespace zep_wire {

// What a routine does with the answer of a successful write.
enum class after_write { decode_answer, ignore_answer };

// The connection-state query carries target byte 0 on both paths.
enum class target { by_path, always_cable };

// How many bytes from the answer's start the decode reads. An answer that
// stops short of them fails the routine, and the record stays as it was:
// the missing bytes are zeros, not the mouse's values.
using answer_size_fn = std::size_t (*)(const zep_report& answer);

template <std::size_t Bytes>
constexpr std::size_t first_bytes(const zep_report& /*answer*/) {
    return Bytes;
}

struct exchange_form {
    bool read;               // code + ZEP_READ_FLAG, data bytes stay 0
    bool encode;             // the routine fills the data bytes
    bool decode;             // the answer goes back into the caller's record
    target addressing;       // whether is_wireless sets the target byte
    answer_size_fn decoded;  // what the decode reads, when it decodes
};

inline constexpr auto no_data = [](auto&) {};

template <typename Encode, typename Decode>
bool exchange(const zep_report& command, exchange_form form, Encode&& encode, Decode&& decode) {
    zep_report answer{};
    zep_report request = command;
    if (form.addressing == target::by_path && is_wireless) request[ZEP_OFFSET_TARGET] = ZEP_TARGET_RECEIVER;
    if (form.read)
        request[ZEP_OFFSET_CODE] = static_cast<std::uint8_t>(request[ZEP_OFFSET_CODE] + ZEP_READ_FLAG);
    if (form.encode) std::forward<Encode>(encode)(request);
    std::size_t received = 0;
    if (!zep_send_cmd_received(request.data(), answer.data(), &received)) return false;
    if (!form.decode) return true;
    if (received < form.decoded(answer)) return false;
    std::forward<Decode>(decode)(std::as_const(answer));
    return true;
}

// A command with a read and a write form; is_get picks the direction.
template <typename Encode, typename Decode>
bool read_or_write(const zep_report& command, bool is_get, after_write written, answer_size_fn decoded,
                   Encode&& encode, Decode&& decode) {
    const exchange_form form{
        .read = is_get,
        .encode = !is_get,
        .decode = is_get || written == after_write::decode_answer,
        .addressing = target::by_path,
        .decoded = decoded,
    };
    return exchange(command, form, std::forward<Encode>(encode), std::forward<Decode>(decode));
}

// A read-only command: its template already holds the read code.
template <typename Decode>
bool read_only(const zep_report& command, answer_size_fn decoded, Decode&& decode,
               target addressing = target::by_path) {
    const exchange_form form{
        .read = false, .encode = false, .decode = true, .addressing = addressing, .decoded = decoded};
    return exchange(command, form, no_data, std::forward<Decode>(decode));
}

// A write-only command: the answer's data bytes are not looked at.
template <typename Encode>
bool write_only(const zep_report& command, Encode&& encode) {
    const exchange_form form{
        .read = false, .encode = true, .decode = false, .addressing = target::by_path, .decoded = nullptr};
    return exchange(command, form, std::forward<Encode>(encode), no_data);
}

}  // namespace zep_wire
