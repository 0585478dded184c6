// Runs torvalectl's commands in this process against the virtual mouse: no
// pause is slept, the waits after a reset are recorded on a replaced clock,
// and the requests that reached the mouse can be told apart into reads and
// writes.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "command_line.h"
#include "private_lock_folder.h"
#include "virtual_mouse.h"
#include "zep.h"

namespace cli_test {

namespace vm = virtual_mouse;

struct run_result {
    int status;
    std::string out;
    std::string err;
};

// Every model by cable and by receiver, with its product id.
struct model_link {
    const char* name;
    std::uint16_t product_id;
    int model;
    bool wireless;
};

inline const std::vector<model_link>& every_model_and_link() {
    static const std::vector<model_link> all{
        {"ZepCable", 0x0022, 0, false},          {"ZepSecondCable", 0x0024, 0, false},
        {"ZepReceiver", 0x0021, 0, true},        {"Vanta4KCable", 0x6108, 1, false},
        {"Vanta4KReceiver", 0x6107, 1, true},    {"VantaCoreCable", 0x6104, 2, false},
        {"VantaCoreReceiver", 0x6103, 2, true},  {"StrataCoreCable", 0x6204, 3, false},
        {"StrataCoreReceiver", 0x6203, 3, true}, {"Strata4KCable", 0x6208, 4, false},
        {"Strata4KReceiver", 0x6207, 4, true},
    };
    return all;
}

inline std::string name_of(const testing::TestParamInfo<model_link>& info) {
    return info.param.name;
}

class Torvalectl : public testing::Test {
protected:
    void SetUp() override {
        test_support::use_private_lock_folder();
        vm::reset();
        previous_pause = zep_set_pause([](int) {});
    }
    void TearDown() override { zep_set_pause(previous_pause); }

    vm::DeviceId plug(std::uint16_t product_id, vm::Settings settings = vm::factory_settings()) {
        return vm::plug(vm::ZEP_VENDOR, product_id, settings);
    }

    run_result run(const std::vector<std::string>& args, const std::string& input = "",
                   bool terminal = false) {
        std::istringstream in(input);
        std::ostringstream out;
        std::ostringstream err;
        cli_io io{in,
                  out,
                  err,
                  [terminal] { return terminal; },
                  [this](int ms) {
                      waits.push_back(ms);
                      now_us += std::int64_t{wait_lasts(ms)} * 1000;
                  },
                  [this] { return now_us; }};
        const int status = torvalectl_main(args, io);
        return {status, out.str(), err.str()};
    }

    // The requests that changed or could change the mouse: everything sent
    // without the read flag (settings writes, reset, macro create and delete).
    static std::vector<vm::Report> writes() {
        std::vector<vm::Report> found;
        for (const vm::Report& request : vm::sent())
            if ((request[3] & 0x80) == 0) found.push_back(request);
        return found;
    }

    static std::vector<std::uint8_t> write_codes() {
        std::vector<std::uint8_t> codes;
        for (const vm::Report& request : writes()) codes.push_back(request[3]);
        return codes;
    }

    std::vector<int> waits;
    // The replaced clock: only the waits move it, by as long as each lasts.
    std::int64_t now_us = 0;
    // How long a wait asked for this long really lasts; a test may make it
    // come back early, as a coarse timer does.
    std::function<int(int asked)> wait_lasts = [](int asked) { return asked; };

private:
    zep_pause_fn previous_pause = nullptr;
};

// What the line of a command that found no mouse adds: what to check next.
inline const std::string no_mouse_next_steps =
    "; check that the mouse, or its receiver, is plugged in and the mouse switched on: `torvalectl list` "
    "lists "
    "every supported mouse attached, and one listed but not opened needs the udev rule 70-torvale.rules (see "
    "man "
    "torvalectl)";

// The one line a refusal writes to standard error.
inline int lines_in(const std::string& text) {
    int lines = 0;
    for (const char c : text) lines += c == '\n' ? 1 : 0;
    return lines;
}

}  // namespace cli_test
