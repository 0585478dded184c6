// Several mice at once: list names them all, --device picks one for any
// command, and without it the first in probe order is used.
#include "cli_fixture.h"

namespace cli_test {
namespace {

using value_list = std::vector<std::string>;

// The receiver (0x6107) is plugged first and the cable (0x6204) second; the ids hold -1 until
// SetUp sets them.
class SeveralMice : public Torvalectl {
protected:
    void SetUp() override {
        Torvalectl::SetUp();
        receiver = plug(0x6107);
        cable = plug(0x6204);
    }

    vm::DeviceId receiver = -1;
    vm::DeviceId cable = -1;
};

TEST_F(SeveralMice, ListNamesEachWithoutAnExchange) {
    vm::plug(0x046D, 0xC077);  // another vendor's mouse is not listed
    const run_result result = run({"list"});
    ASSERT_EQ(result.status, 0) << result.err;
    // The cable comes first in probe order, though it was plugged second.
    EXPECT_EQ(result.out, "VEL Strata Core\tcable\t6204\t" + vm::path_of(cable, 2) +
                              "\nZEP Vanta 4K Wireless\treceiver\t6107\t" + vm::path_of(receiver, 2) + "\n");
    // Listing works from enumeration alone: nothing is sent, nothing is opened, and every
    // enumeration is released.
    EXPECT_TRUE(vm::sent().empty());
    EXPECT_EQ(vm::counters().opens, 0);
    EXPECT_EQ(vm::counters().lists_outstanding, 0);
}

// Uses the bare fixture, so only the other vendor's mouse is present; list fails with status 1 and
// the next-step hint, and prints nothing to standard output.
TEST_F(Torvalectl, ListWithoutAMouse) {
    vm::plug(0x046D, 0xC077);
    const run_result result = run({"list"});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "torvalectl: no supported mouse found" + no_mouse_next_steps + "\n");
}

// Which mouse a command reaches, by the way it is chosen.
struct choice_case {
    const char* name;
    // A function of the two ids, because the ids exist only after SetUp has plugged the mice, and
    // the case table is built before that.
    std::function<std::vector<std::string>(vm::DeviceId receiver, vm::DeviceId cable)> args;
    bool reaches_receiver;
};

class DeviceChoice : public SeveralMice, public testing::WithParamInterface<choice_case> {};

TEST_P(DeviceChoice, OnlyTheChosenMouseChanges) {
    const run_result result = run(GetParam().args(receiver, cable));
    ASSERT_EQ(result.status, 0) << result.err;
    const vm::DeviceId chosen = GetParam().reaches_receiver ? receiver : cable;
    const vm::DeviceId other = GetParam().reaches_receiver ? cable : receiver;
    // Both mice start at polling 1 and "set polling 500" stores 2, so the other mouse still reads
    // 1 only if nothing reached it.
    EXPECT_EQ(vm::settings(chosen).polling, 2);
    EXPECT_EQ(vm::settings(other).polling, 1);
    for (const vm::LogEntry& entry : vm::log()) EXPECT_EQ(entry.device, chosen);
    // One open and a log holding only the chosen mouse show that no other mouse was touched.
    EXPECT_EQ(vm::counters().opens, 1);
    EXPECT_TRUE(vm::protocol_errors().empty());
}

const std::vector<choice_case> choice_cases{
    {"FirstFoundWithoutDevice",
     [](vm::DeviceId, vm::DeviceId) {
         // Without --device, the cable is used because it comes first in probe order.
         return value_list{"set", "polling", "500"};
     },
     false},
    {"ProductId",
     [](vm::DeviceId, vm::DeviceId) {
         return value_list{"--device", "6107", "set", "polling", "500"};
     },
     true},
    {"ProductIdWithPrefixInLowerCase",
     [](vm::DeviceId, vm::DeviceId) {
         return value_list{"--device", "0x6204", "set", "polling", "500"};
     },
     false},
    {"Path",
     [](vm::DeviceId receiver, vm::DeviceId) {
         // Paths are the ones list prints, which path_of gives with 2 as its second argument.
         return value_list{"--device", vm::path_of(receiver, 2), "set", "polling", "500"};
     },
     true},
    {"PathWithEquals",
     [](vm::DeviceId, vm::DeviceId cable) {
         return value_list{"--device=" + vm::path_of(cable, 2), "set", "polling", "500"};
     },
     false},
    {"AfterTheCommand",
     [](vm::DeviceId, vm::DeviceId) {
         // --device is still accepted after the command and its values.
         return value_list{"set", "polling", "500", "--device", "6107"};
     },
     true},
};

INSTANTIATE_TEST_SUITE_P(Cli, DeviceChoice, testing::ValuesIn(choice_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SeveralMice, InfoOfEachByItsProductId) {
    const run_result receiver_info = run({"--device", "6107", "info"});
    const run_result cable_info = run({"--device", "6204", "info"});
    EXPECT_NE(receiver_info.out.find("model: ZEP Vanta 4K Wireless\nconnection: receiver\n"),
              std::string::npos)
        << receiver_info.out << receiver_info.err;
    EXPECT_NE(cable_info.out.find("model: VEL Strata Core\nconnection: cable\n"), std::string::npos)
        << cable_info.out << cable_info.err;
}

// Two mice of one product id: the id picks the first, the path either.
TEST_F(SeveralMice, TwoOfOneModelByPath) {
    // A second 0x6107 receiver: the product id reaches the first one (250 stored as 4), and only
    // its path reaches the second (125 stored as 8).
    const vm::DeviceId second = plug(0x6107);
    ASSERT_EQ(run({"--device", "6107", "set", "polling", "250"}).status, 0);
    EXPECT_EQ(vm::settings(receiver).polling, 4);
    EXPECT_EQ(vm::settings(second).polling, 1);
    const run_result result = run({"--device", vm::path_of(second, 2), "set", "polling", "125"});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(vm::settings(second).polling, 8);
    EXPECT_EQ(vm::settings(receiver).polling, 4);
}

struct missing_case {
    const char* name;
    std::function<std::string(vm::DeviceId receiver)> device;
    int status;
    std::string err;
};

class MissingChoice : public SeveralMice, public testing::WithParamInterface<missing_case> {};

TEST_P(MissingChoice, NothingIsOpened) {
    const std::string device = GetParam().device(receiver);
    const run_result result = run({"--device", device, "get"});
    EXPECT_EQ(result.status, GetParam().status);
    // The expected message is the prefix, the case's text and the value given; only status 1 has
    // the next-step hints appended.
    EXPECT_EQ(result.err, "torvalectl: " + GetParam().err + device +
                              (GetParam().status == 1 ? no_mouse_next_steps : std::string()) + "\n");
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(vm::counters().opens, 0);
}

// An id that no supported mouse uses is bad input (status 2), unlike 6108, a supported id that is
// simply not attached (status 1).
TEST_F(SeveralMice, AProductIdOfNoSupportedMouseIsBadInput) {
    const run_result result = run({"--device", "1234", "get"});
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.err,
              "torvalectl: --device: 1234 is neither the product id of a supported mouse nor a path\n");
}

// One rule for a --device that can name no mouse, whatever the command and
// whether or not it opens one: status 2, naming the value, nothing opened.
struct bad_choice_case {
    const char* name;
    std::string device;
    std::string named;  // as the message shows it
};

// Combine crosses each bad value with get, list and set, giving 4 × 3 = 12 cases, so even list,
// which opens nothing, must reject the value first.
class BadChoice : public SeveralMice,
                  public testing::WithParamInterface<std::tuple<bad_choice_case, std::vector<std::string>>> {
};

TEST_P(BadChoice, IsBadInputNamingIt) {
    const auto& [choice, command] = GetParam();
    std::vector<std::string> args{"--device", choice.device};
    args.insert(args.end(), command.begin(), command.end());
    const run_result result = run(args);
    EXPECT_EQ(result.status, 2) << result.err;
    EXPECT_EQ(result.err, "torvalectl: --device: " + choice.named +
                              " is neither the product id of a supported mouse nor a path\n");
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(vm::counters().opens, 0);
}

// "61070" is rejected even though 6107 is attached; an empty value is named as "" in quotes.
INSTANTIATE_TEST_SUITE_P(
    Cli, BadChoice,
    testing::Combine(testing::Values(bad_choice_case{"FiveDigits", "61070", "61070"},
                                     bad_choice_case{"FiveDigitsWithPrefix", "0x61070", "0x61070"},
                                     bad_choice_case{"UnsupportedProductId", "1234", "1234"},
                                     bad_choice_case{"Empty", "", "\"\""}),
                     testing::Values(std::vector<std::string>{"get"}, std::vector<std::string>{"list"},
                                     std::vector<std::string>{"set", "polling", "500"})),
    [](const auto& info) {
        // Names each case by the value's name and the command's first word, for example Empty_set.
        return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).front();
    });

// Status 1 cases: a supported id that is not attached, a path that does not exist, and the
// receiver's interface 0, which exists but is reported as no supported mouse at that path.
const std::vector<missing_case> missing_cases{
    {"SupportedProductIdNotAttached", [](vm::DeviceId) { return "6108"; }, 1, "no supported mouse at "},
    {"PathNotAttached", [](vm::DeviceId) { return "/dev/hidraw99"; }, 1, "no supported mouse at "},
    {"InterfaceThatCarriesNoCommands", [](vm::DeviceId receiver) { return vm::path_of(receiver, 0); }, 1,
     "no supported mouse at "},
};

INSTANTIATE_TEST_SUITE_P(Cli, MissingChoice, testing::ValuesIn(missing_cases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace cli_test
