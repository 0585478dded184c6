// Texts a person reads, written once in English. torvalectl prints them as
// they are; the window looks each up in its translation catalogue under its
// context (lupdate reads zep_translatable(...) as it reads QT_TRANSLATE_NOOP).
#pragma once

#include <string>
#include <string_view>
#include <vector>

struct zep_text {
    const char* context;
    const char* english;
};

constexpr zep_text zep_translatable(const char* context, const char* english) {
    return {context, english};
}

// A pattern with %1 … %9 and what fills them, in order. An argument may be
// one of the program's own texts, which the window then translates too; any
// other (a model's name, the system's reason) has no catalogue entry and
// stays as it is.
struct zep_message {
    zep_text pattern;
    std::vector<std::string> arguments;
};

// The pattern with each %N replaced by argument N in one pass, so that an
// argument holding "%1" stays as it is; a %N without its argument, and any
// other %, are kept.
std::string zep_fill(std::string_view pattern, const std::vector<std::string>& arguments);

// The messages in English, joined by spaces.
std::string zep_english(const std::vector<zep_message>& messages);

// Wide text (hidapi's, a Windows file name) as UTF-8: where wchar_t is 16 bits
// wide a surrogate pair is one character, and an unpaired surrogate, like any
// code past U+10FFFF, becomes U+FFFD.
std::string zep_utf8_of(const wchar_t* text);
