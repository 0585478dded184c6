// The words torvalectl reads and prints for the mouse's values. Numbers that
// no word stands for are shown as "Unknown (N)", which reads back as N.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// A whole decimal number, with no sign other than '-', no blanks and no fraction.
std::optional<long long> whole_number(std::string_view text);

std::string unknown_term(std::int32_t value);
// "Unknown (N)" with N from 0 to 255, the values one byte of the mouse can hold.
std::optional<std::int32_t> unknown_value(std::string_view text);

// A word `named` knows, or "Unknown (N)" for a value no word stands for.
template <typename Named>
std::optional<std::int32_t> named_or_unknown(const Named& named, std::string_view text) {
    if (const auto value = named(text)) return static_cast<std::int32_t>(*value);
    return unknown_value(text);
}

// on and off; true and false are taken too. In any case, as every word below.
std::optional<bool> switch_value(std::string_view text);
std::string_view switch_term(bool on);

// A setting the mouse holds as 1 or 2, by the words for the two.
using two_terms = std::array<std::string_view, 2>;
inline constexpr two_terms LIFT_OFF_TERMS{"low", "high"};
inline constexpr two_terms LED_EFFECT_TERMS{"static", "breath"};

// Lift-off distance: 1 low, 2 high.
std::optional<std::int32_t> lift_off_value(std::string_view text);
std::string lift_off_term(std::int32_t value);

// LED effect: 1 static, 2 breath.
std::optional<std::int32_t> led_effect_value(std::string_view text);
std::string led_effect_term(std::int32_t value);

// The rates in Hz the model offers, fastest first: "4000, 2000, 1000, ...".
std::string offered_rates(int model);

// Debounce row by its letter.
std::string debounce_term(std::int32_t row);

// A button function by its menu text.
std::string function_term(std::int32_t value);
