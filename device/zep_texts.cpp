// Filling a text's pattern with its arguments.
#include "zep_texts.h"

std::string zep_fill(std::string_view pattern, const std::vector<std::string>& arguments) {
    std::string out;
    out.reserve(pattern.size());
    for (std::size_t at = 0; at < pattern.size(); ++at) {
        const char digit = at + 1 < pattern.size() ? pattern[at + 1] : '\0';
        if (pattern[at] == '%' && digit >= '1' && digit <= '9' &&
            static_cast<std::size_t>(digit - '1') < arguments.size()) {
            out += arguments[static_cast<std::size_t>(digit - '1')];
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
        if (!line.empty()) line += ' ';
        line += zep_fill(message.pattern.english, message.arguments);
    }
    return line;
}
