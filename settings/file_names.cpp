/*
 * Turns a name's bytes into text. utf8_sequence_length is a strict UTF-8 check that readable_name
 * and escaped_name step through, one sequence at a time, replacing or escaping each byte it
 * rejects. readable_name gives text for people, and escaped_name gives a one-line form for
 * scripts. readable_path gets its bytes from the platform's path_bytes.
 */
#include "file_names.h"

#include <algorithm>

namespace {

constexpr std::string_view REPLACEMENT = "\xEF\xBF\xBD";  // U+FFFD

// Matches bytes of the form 10xxxxxx, 0x80 to 0xBF.
bool continuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

// Hex digits are lowercase: byte 0x1B gives \x1b.
void append_hex_escape(std::string& out, unsigned char byte) {
    constexpr std::string_view digits = "0123456789abcdef";
    out += "\\x";
    out += digits[byte >> 4];
    out += digits[byte & 0x0F];
}

}  // namespace

std::size_t utf8_sequence_length(std::string_view rest) {
    if (rest.empty()) return 0;
    const auto at = [rest](std::size_t i) { return static_cast<unsigned char>(rest[i]); };
    const unsigned char lead = at(0);
    if (lead < 0x80) return 1;
    std::size_t length = 0;
    // The second byte's range, narrower after the leads that could start an
    // overlong form, a surrogate or a code point past U+10FFFF.
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    // 0xC0 and 0xC1 are left out because they could only start overlong forms; 0x80 to 0xBF and
    // 0xF5 up reach the else.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        // E0 80 80 would encode U+0000 in three bytes and is refused; ED A0 80 would encode the
        // surrogate U+D800 and is refused as well.
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    // A sequence cut short at the end of `rest` is invalid, so its lead byte is handled alone and
    // the bytes after it are scanned again.
    if (rest.size() < length || at(1) < low || at(1) > high) return 0;
    for (std::size_t i = 2; i < length; ++i)
        if (!continuation(at(i))) return 0;
    return length;
}

std::string readable_name(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    while (!bytes.empty()) {
        // Each rejected byte gets its own replacement, so two stray bytes become two replacement
        // characters.
        const std::size_t length = utf8_sequence_length(bytes);
        if (length == 0) {
            out += REPLACEMENT;
            bytes.remove_prefix(1);
            continue;
        }
        out += bytes.substr(0, length);
        bytes.remove_prefix(length);
    }
    return out;
}

std::string readable_path(const std::filesystem::path& path) {
    return readable_name(path_bytes(path));
}

std::string escaped_name(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    while (!bytes.empty()) {
        const std::size_t length = utf8_sequence_length(bytes);
        const auto lead = static_cast<unsigned char>(bytes.front());
        // U+0080 to U+009F are control characters too.
        const bool c1_control = length == 2 && lead == 0xC2 && static_cast<unsigned char>(bytes[1]) < 0xA0;
        if (length == 0 || c1_control) {
            // When length is 0, max gives 1: one invalid byte is escaped and consumed.
            for (std::size_t i = 0; i < std::max<std::size_t>(length, 1); ++i)
                append_hex_escape(out, static_cast<unsigned char>(bytes[i]));
            bytes.remove_prefix(std::max<std::size_t>(length, 1));
            continue;
        }
        if (length > 1) {
            out += bytes.substr(0, length);
        } else if (lead == '\\') {
            out += "\\\\";
        } else if (lead == '\n') {
            out += "\\n";
        } else if (lead == '\t') {
            out += "\\t";
        } else if (lead == '\r') {
            out += "\\r";
        } else if (lead < 0x20 || lead == 0x7F) {
            append_hex_escape(out, lead);
        } else {
            out += static_cast<char>(lead);
        }
        bytes.remove_prefix(length);
    }
    return out;
}
