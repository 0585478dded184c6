// Every value `get` prints for one setting, `set` takes back, beyond the
// words test_shell_use.cpp tries: "Unknown (N)" for a value no word stands
// for, and one level's DPI or colour out of the seven get prints. Setting
// what the mouse holds writes it again and leaves the mouse as it was.
#include <sstream>

#include "cli_fixture.h"

namespace cli_test {
namespace {

struct get_set_case {
    const char* name;
    std::function<void(vm::Settings&)> hold;  // what the mouse holds, beside the factory settings
    std::vector<std::string> setting;         // after get, and after set before the value
    const char* printed;                      // what get prints
    // 0: all get prints is the value; N: the Nth word get prints, set at level N.
    int level = 0;
};

class GetSetEveryValue : public Torvalectl, public testing::WithParamInterface<get_set_case> {};

// The value as get prints it, with the arguments that set it back.
std::vector<std::string> set_arguments(const get_set_case& c, const std::string& printed) {
    std::vector<std::string> args{"set"};
    args.insert(args.end(), c.setting.begin(), c.setting.end());
    std::string value = printed.substr(0, printed.find('\n'));
    if (c.level > 0) {
        std::istringstream words(value);
        for (int word = 0; word < c.level; ++word) words >> value;
        args.push_back(std::to_string(c.level));
    }
    args.push_back(value);
    return args;
}

TEST_P(GetSetEveryValue, SetTakesBackWhatGetPrints) {
    vm::Settings held = vm::factory_settings();
    GetParam().hold(held);
    const vm::DeviceId mouse = plug(0x6108, held);  // the Vanta 4K's cable: motion sync can change there

    std::vector<std::string> get{"get"};
    get.insert(get.end(), GetParam().setting.begin(), GetParam().setting.end());
    const run_result printed = run(get);
    ASSERT_EQ(printed.status, 0) << printed.err;
    ASSERT_EQ(printed.out, std::string(GetParam().printed) + "\n");

    const std::vector<std::string> set = set_arguments(GetParam(), printed.out);
    const run_result taken = run(set);
    EXPECT_EQ(taken.status, 0) << set.back() << ": " << taken.err;
    EXPECT_EQ(taken.err, "");
    EXPECT_FALSE(writes().empty()) << "set wrote nothing";
    EXPECT_EQ(vm::settings(mouse), held);
    EXPECT_EQ(run(get).out, printed.out);
}

// Every button but the Left Key's holds this function, with the kind the
// mouse gives it.
void every_other_button(vm::Settings& s, std::uint8_t function, std::uint8_t kind) {
    for (std::size_t slot = 1; slot < s.keys.size(); ++slot) s.keys[slot] = {function, kind};
}

const std::vector<get_set_case> get_set_cases{
    {"PollingWithoutAName", [](vm::Settings& s) { s.polling = 16; }, {"polling"}, "Unknown (16)"},
    {"LiftOffWithoutAName", [](vm::Settings& s) { s.lift_off = 7; }, {"lift-off"}, "Unknown (7)"},
    {"LedEffectWithoutAName", [](vm::Settings& s) { s.led_effect = 9; }, {"led-effect"}, "Unknown (9)"},
    {"DpiOfTheSecondLevel",
     [](vm::Settings& s) { s.dpi[1] = 10100; },
     {"dpi"},
     "400 10100 1600 3200 6400 12800 19000",
     2},
    {"ColorOfTheThirdLevel",
     [](vm::Settings& s) { s.colour[2] = 0x123456; },
     {"color"},
     "#FF0000 #00FF00 #123456 #FFFF00 #00FFFF #FF00FF #FFFFFF",
     3},
    {"ButtonWithoutAName",
     [](vm::Settings& s) { every_other_button(s, 24, 3); },
     {"button", "4"},
     "Unknown (24)"},
    {"ButtonWithoutANameZero",
     [](vm::Settings& s) { every_other_button(s, 0, 1); },
     {"button", "2"},
     "Unknown (0)"},
};

INSTANTIATE_TEST_SUITE_P(Cli, GetSetEveryValue, testing::ValuesIn(get_set_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// The one value get prints that set refuses: a debounce row the mouse does
// not have, refused as a profile's is, before anything is written.
TEST_F(Torvalectl, ADebounceRowTheMouseLacksIsRefused) {
    vm::Settings held = vm::factory_settings();
    held.debounce = 9;
    const vm::DeviceId mouse = plug(0x6108, held);
    ASSERT_EQ(run({"get", "debounce"}).out, "Unknown (9)\n");

    const run_result refused = run({"set", "debounce", "Unknown (9)"});
    EXPECT_EQ(refused.status, 2);
    EXPECT_NE(refused.err.find("debounce: the mouse has debounce rows A to E only"), std::string::npos)
        << refused.err;
    EXPECT_TRUE(writes().empty());
    EXPECT_EQ(vm::settings(mouse), held);
}

// "Unknown (N)" stands for one byte: past it, or not a number, it is no value.
TEST_F(Torvalectl, UnknownPastAByteIsRefused) {
    plug(0x6108);
    for (const std::string value : {"Unknown (256)", "Unknown (-1)", "Unknown ()", "Unknown (x)"}) {
        const run_result refused = run({"set", "lift-off", value});
        EXPECT_EQ(refused.status, 2) << value;
        EXPECT_NE(refused.err.find("is not low or high"), std::string::npos) << value << ": " << refused.err;
    }
    EXPECT_TRUE(writes().empty());
}

}  // namespace
}  // namespace cli_test
