// Filling a text's pattern with its arguments, and wide text as UTF-8.
#include "zep_texts.h"

namespace {

// Writes one code point as one to four UTF-8 bytes. zep_utf8_of never passes a surrogate or
// anything above U+10FFFF.
void append_utf8(std::string& out, char32_t code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        // U+00E9 gives 0xC3 then 0xA9.
        out += static_cast<char>(0xC0 | code >> 6);
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | code >> 12);
        out += static_cast<char>(0x80 | (code >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | code >> 18);
        out += static_cast<char>(0x80 | (code >> 12 & 0x3F));
        out += static_cast<char>(0x80 | (code >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

bool is_high_surrogate(char32_t code) {
    return code >= 0xD800 && code < 0xDC00;
}
bool is_low_surrogate(char32_t code) {
    return code >= 0xDC00 && code < 0xE000;
}

}  // namespace

std::string zep_utf8_of(const wchar_t* text) {
    constexpr char32_t REPLACEMENT = 0xFFFD;
    std::string out;
    for (; *text != L'\0'; ++text) {
        auto code = static_cast<char32_t>(*text);
        // text[1] is always readable because *text is not the terminator; at the end it is 0,
        // which is no low surrogate.
        if (is_high_surrogate(code) && is_low_surrogate(static_cast<char32_t>(text[1]))) {
            // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = U+1F600.
            code = 0x10000 + ((code - 0xD800) << 10) + (static_cast<char32_t>(text[1]) - 0xDC00);
            ++text;
        } else if (is_high_surrogate(code) || is_low_surrogate(code) || code > 0x10FFFF) {
            code = REPLACEMENT;
        }
        append_utf8(out, code);
    }
    return out;
}

std::string zep_fill(std::string_view pattern, const std::vector<std::string>& arguments) {
    std::string out;
    out.reserve(pattern.size());
    for (std::size_t at = 0; at < pattern.size(); ++at) {
        // A '%' at the very end sees '\0' and is kept as it is.
        const char digit = at + 1 < pattern.size() ? pattern[at + 1] : '\0';
        if (pattern[at] == '%' && digit >= '1' && digit <= '9' &&
            static_cast<std::size_t>(digit - '1') < arguments.size()) {
            out += arguments[static_cast<std::size_t>(digit - '1')];
            // Skips the digit; the inserted argument is never scanned again.
            ++at;
        } else {
            out += pattern[at];
        }
    }
    return out;
}

std::string zep_english(const std::vector<zep_message>& messages) {
    std::string line;
    for (const zep_message& message : messages) {
        // Spaces go only between messages, never at the start.
        if (!line.empty()) line += ' ';
        line += zep_fill(message.pattern.english, message.arguments);
    }
    return line;
}
