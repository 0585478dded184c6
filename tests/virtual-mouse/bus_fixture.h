// What the virtual mouse's tests share: an empty bus around every test,
// reports written as their bytes, and one exchange through the hidapi calls.
#pragma once

#include <gtest/gtest.h>
#include <hidapi.h>

#include <cstdint>
#include <initializer_list>
#include <string>

#include "firmware.h"
#include "virtual_mouse.h"

namespace vm = virtual_mouse;
namespace code = virtual_mouse::firmware::code;

// A report whose first bytes are `bytes`, zero after them.
inline vm::Report report(std::initializer_list<std::uint8_t> bytes) {
    vm::Report built{};
    std::size_t at = 0;
    for (std::uint8_t byte : bytes) built[at++] = byte;
    return built;
}

// `bytes` written into a copy of `base` from `offset` on.
inline vm::Report with(vm::Report base, std::size_t offset, std::initializer_list<std::uint8_t> bytes) {
    for (std::uint8_t byte : bytes) base[offset++] = byte;
    return base;
}

// Receiver and cable ids used throughout.
inline constexpr std::uint16_t CABLE = 0x6108;
inline constexpr std::uint16_t RECEIVER = 0x6107;

struct Exchange {
    int sent;
    int fetched;
    vm::Report answer;
};

class BusTest : public ::testing::Test {
protected:
    void SetUp() override { vm::reset(); }
    void TearDown() override { vm::reset(); }

    static hid_device* open(vm::DeviceId device, int interface_number = 2) {
        return hid_open_path(vm::path_of(device, interface_number).c_str());
    }

    // Send, then fetch into a buffer that starts as `fill` with report id 0.
    static Exchange exchange(hid_device* handle, const vm::Report& request, std::uint8_t fill = 0) {
        Exchange result{};
        result.answer.fill(fill);
        result.answer[0] = 0;
        result.sent = hid_send_feature_report(handle, request.data(), request.size());
        result.fetched = hid_get_feature_report(handle, result.answer.data(), result.answer.size());
        return result;
    }

    // Plugs one device and returns its open command interface.
    static hid_device* plug_and_open(std::uint16_t product_id,
                                     vm::Settings settings = vm::factory_settings()) {
        return open(vm::plug(vm::ZEP_VENDOR, product_id, std::move(settings)));
    }
};

// Reports compare as hex text, so that a failure shows which byte differs.
inline std::string hex(const vm::Report& bytes) {
    static constexpr char DIGITS[] = "0123456789ABCDEF";
    std::string text;
    for (std::uint8_t byte : bytes) {
        text += DIGITS[byte >> 4];
        text += DIGITS[byte & 0xF];
        text += ' ';
    }
    return text;
}
