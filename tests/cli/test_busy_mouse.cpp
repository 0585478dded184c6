// Another program holding the mouse past the lock's wait: every command
// stops with status 3 and one line that says so, and nothing reaches the mouse.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli_fixture.h"
#include "zep_device_lock.h"

namespace cli_test {
namespace {

struct BusyCommand {
    const char* name;
    std::vector<std::string> args;
};

std::ostream& operator<<(std::ostream& out, const BusyCommand& command) {
    return out << command.name;
}

const BusyCommand BUSY_COMMANDS[] = {
    {"info", {"info"}},
    {"get_all", {"get"}},
    {"get_one", {"get", "polling"}},
    {"get_json", {"get", "--json"}},
    {"set_polling", {"set", "polling", "500"}},
    {"set_levels", {"set", "levels", "4"}},
    {"set_led", {"set", "led", "on"}},
    {"export", {"export"}},
    {"macro_list", {"macro", "list"}},
};

class BusyMouse : public Torvalectl, public testing::WithParamInterface<BusyCommand> {
protected:
    void SetUp() override {
        Torvalectl::SetUp();
        previous_wait = zep_set_lock_wait(0);
    }
    void TearDown() override {
        zep_set_lock_wait(previous_wait);
        Torvalectl::TearDown();
    }

    int previous_wait = 0;
};

TEST_P(BusyMouse, StopsWithStatusThreeAndWritesNothing) {
    const vm::DeviceId mouse = plug(0x6107);
    // Another program's open of the same lock, held throughout.
    zep_device_lock other(vm::path_of(mouse, 2));
    ASSERT_EQ(other.try_hold(), zep_lock_try::taken);

    const run_result result = run(GetParam().args);
    EXPECT_EQ(result.status, 3);
    EXPECT_EQ(result.err, "torvalectl: the mouse is busy: another Torvale program is using it\n");
    EXPECT_EQ(result.out, "");
    EXPECT_TRUE(vm::sent().empty());
    EXPECT_EQ(vm::settings(mouse), vm::factory_settings());
}

// The same commands with the lock free: the busy status above is the lock's doing.
TEST_P(BusyMouse, GoesAheadOnceTheOtherProgramLetsGo) {
    const vm::DeviceId mouse = plug(0x6107);
    zep_device_lock other(vm::path_of(mouse, 2));
    ASSERT_EQ(other.try_hold(), zep_lock_try::taken);
    other.let_go();

    const run_result result = run(GetParam().args);
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_FALSE(vm::sent().empty());
}

INSTANTIATE_TEST_SUITE_P(Commands, BusyMouse, testing::ValuesIn(BUSY_COMMANDS),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace cli_test
