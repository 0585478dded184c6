// Names of parameterised cases as the test list, CTest and a failure show
// them: what the case is, in the letters, digits and underscores GoogleTest
// allows. Every instantiation names its cases, so that no name falls back to
// a bare index or to the bytes of its parameter.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace case_names {

// A signed number: "300", "minus_1".
inline std::string number(std::int64_t value) {
    return value < 0 ? "minus_" + std::to_string(-value) : std::to_string(value);
}

// A number as the reports are written, in upper-case hexadecimal: "A2", "6107".
inline std::string hex(std::uint32_t value, int digits = 2) {
    std::string text(static_cast<std::size_t>(digits), '0');
    for (auto at = text.rbegin(); at != text.rend(); ++at, value >>= 4) *at = "0123456789ABCDEF"[value & 0xF];
    return text;
}

// The path to the mouse that a "through the receiver" flag names.
inline std::string path(bool receiver) {
    return receiver ? "receiver" : "cable";
}

// The direction that an is_get flag names.
inline std::string direction(bool is_get) {
    return is_get ? "read" : "write";
}

// For cases that carry their own `name`.
struct ByName {
    template <class Case>
    std::string operator()(const ::testing::TestParamInfo<Case>& info) const {
        return std::string(info.param.name);
    }
};

}  // namespace case_names
