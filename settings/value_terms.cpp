/*
 * Converts between the words torvalectl reads and prints and the integer values the mouse holds.
 * Numbers are parsed strictly. Settings with two words take their values from where each word sits
 * in its array. Values no word stands for print as "Unknown (N)", and unknown_value reads them
 * back. Debounce letters, key function texts and polling rates come from the zep_terms lookups,
 * and each falls back to the same unknown form.
 */
#include "value_terms.h"

#include <charconv>

#include "zep_terms.h"

namespace {

constexpr std::string_view unknown_prefix = "Unknown (";
constexpr std::int32_t largest_byte = 255;

// A word's value is its place plus one, so in LIFT_OFF_TERMS "low" gives 1 and "high" gives 2; a
// word in neither place gives no value.
std::optional<std::int32_t> value_named(const two_terms& names, std::string_view text) {
    for (std::size_t at = 0; at < names.size(); ++at)
        if (zep_same_word(text, names[at])) return static_cast<std::int32_t>(at + 1);
    return std::nullopt;
}

// The reverse of value_named: only 1 and 2 have words, so 0, 3 or a negative value print as
// "Unknown (N)".
std::string name_of(const two_terms& names, std::int32_t value) {
    if (value >= 1 && value <= static_cast<std::int32_t>(names.size()))
        return std::string(names[static_cast<std::size_t>(value - 1)]);
    return unknown_term(value);
}

}  // namespace

std::optional<long long> whole_number(std::string_view text) {
    long long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The end check turns away trailing text such as "12x", which from_chars would otherwise read
    // as 12; empty text gives no number.
    if (text.empty() || error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::string unknown_term(std::int32_t value) {
    return std::string(unknown_prefix) + std::to_string(value) + ")";
}

// For "Unknown (7)" the prefix and the ")" are cut off and "7" is read as 7. "Unknown (256)" and
// "Unknown (-1)" give none, since they are outside one byte.
std::optional<std::int32_t> unknown_value(std::string_view text) {
    if (text.size() < unknown_prefix.size() ||
        !zep_same_word(text.substr(0, unknown_prefix.size()), unknown_prefix) || !text.ends_with(")"))
        return std::nullopt;
    text.remove_prefix(unknown_prefix.size());
    text.remove_suffix(1);
    const auto value = whole_number(text);
    if (!value || *value < 0 || *value > largest_byte) return std::nullopt;
    return static_cast<std::int32_t>(*value);
}

std::optional<bool> switch_value(std::string_view text) {
    if (zep_same_word(text, "on") || zep_same_word(text, "true")) return true;
    if (zep_same_word(text, "off") || zep_same_word(text, "false")) return false;
    return std::nullopt;
}

std::string_view switch_term(bool on) {
    return on ? "on" : "off";
}

std::optional<std::int32_t> lift_off_value(std::string_view text) {
    return value_named(LIFT_OFF_TERMS, text);
}

std::string lift_off_term(std::int32_t value) {
    return name_of(LIFT_OFF_TERMS, value);
}

std::optional<std::int32_t> led_effect_value(std::string_view text) {
    return value_named(LED_EFFECT_TERMS, text);
}

std::string led_effect_term(std::int32_t value) {
    return name_of(LED_EFFECT_TERMS, value);
}

// Joined in the order zep_polling_values gives, with ", " only between two rates; a model with no
// values gives "".
std::string offered_rates(int model) {
    std::string rates;
    for (const std::int32_t value : zep_polling_values(model))
        rates += (rates.empty() ? "" : ", ") + std::to_string(zep_polling_hz(value));
    return rates;
}

std::string debounce_term(std::int32_t row) {
    if (const auto letter = zep_debounce_letter(row)) return std::string(1, *letter);
    return unknown_term(row);
}

std::string function_term(std::int32_t value) {
    if (const auto text = zep_key_function_text(value)) return std::string(*text);
    return unknown_term(value);
}
