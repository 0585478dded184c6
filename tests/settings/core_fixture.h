// The profile core against the virtual mouse: a mouse plugged and opened, no
// pause slept, and the requests it was sent told apart by their codes.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "virtual_mouse.h"
#include "zep.h"

namespace core_test {

namespace vm = virtual_mouse;

inline constexpr std::uint16_t ZEP_CABLE = 0x0022;

class CoreTest : public testing::Test {
protected:
    void SetUp() override {
        zep_Handle = nullptr;
        is_wireless = false;
        vm::reset();
        previous_pause = zep_set_pause([](int) {});
    }
    void TearDown() override {
        zep_exit();
        zep_set_pause(previous_pause);
        EXPECT_TRUE(vm::protocol_errors().empty());
    }

    // Plugs the mouse, opens it and starts a clean log.
    vm::DeviceId connect(vm::Settings settings = vm::factory_settings(),
                         std::uint16_t product_id = ZEP_CABLE) {
        const vm::DeviceId id = vm::plug(vm::ZEP_VENDOR, product_id, settings);
        EXPECT_EQ(zep_init()->status, 0);
        vm::clear_log();
        return id;
    }

    // The command code of every request that reached the mouse.
    static std::vector<int> codes() {
        std::vector<int> found;
        for (const vm::Report& request : vm::sent()) found.push_back(request[3]);
        return found;
    }

private:
    zep_pause_fn previous_pause = nullptr;
};

}  // namespace core_test
