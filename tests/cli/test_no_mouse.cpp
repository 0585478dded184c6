// Without a mouse every command says what to look at next, on its one line:
// the cable or the receiver, `torvalectl list`, and the udev rule; other
// failures do not.
#include "cli_fixture.h"

namespace cli_test {
namespace {

struct no_mouse_case {
    const char* name;
    std::vector<std::string> args;
    int status;
    bool hint;  // whether standard error says what to check next
};

class NoMouse : public Torvalectl, public testing::WithParamInterface<no_mouse_case> {};

TEST_P(NoMouse, SaysWhatToCheckNext) {
    vm::plug(0x046D, 0xC077);  // another vendor's mouse only
    const run_result result = run(GetParam().args);
    EXPECT_EQ(result.status, GetParam().status) << result.err;
    EXPECT_EQ(lines_in(result.err), 1) << result.err;
    for (const char* next :
         {"plugged in", "`torvalectl list`", "udev rule 70-torvale.rules", "man torvalectl"})
        EXPECT_EQ(result.err.find(next) != std::string::npos, GetParam().hint)
            << next << " in: " << result.err;
}

const std::vector<no_mouse_case> no_mouse_cases{
    {"Info", {"info"}, 1, true},
    {"Get", {"get", "polling"}, 1, true},
    {"Set", {"set", "polling", "500"}, 1, true},
    {"List", {"list"}, 1, true},
    {"ChosenByProductId", {"--device", "6107", "battery"}, 1, true},
    {"BadUsage", {"set", "volume", "3"}, 2, false},
};

INSTANTIATE_TEST_SUITE_P(Cli, NoMouse, testing::ValuesIn(no_mouse_cases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace cli_test
