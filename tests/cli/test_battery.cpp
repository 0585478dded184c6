// The battery as a status bar asks for it: one exchange, the charge as the
// window reads it, and a receiver whose mouse sleeps told as such.
#include "cli_fixture.h"

namespace cli_test {
namespace {

// raw and charging are written into the virtual mouse's battery_raw and charging settings before
// it is plugged. out is the whole of standard output expected. Any nonzero charging byte reads as
// charging: ChargingFlagOtherThanOne uses 2.
struct battery_case {
    const char* name;
    std::uint16_t product_id;
    std::uint8_t raw;
    std::uint8_t charging;
    std::vector<std::string> args;
    std::string out;
};

class Battery : public Torvalectl, public testing::WithParamInterface<battery_case> {};

// Even behind a receiver a successful battery read is a single request, with no connection-state
// query added.
TEST_P(Battery, OneExchange) {
    const battery_case& c = GetParam();
    vm::Settings settings = vm::factory_settings();
    settings.battery_raw = c.raw;
    settings.charging = c.charging;
    plug(c.product_id, settings);
    const run_result result = run(c.args);
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.out, c.out);
    // ASSERT rather than EXPECT, so front() is never called on an empty list.
    ASSERT_EQ(vm::sent().size(), 1u);
    EXPECT_EQ(vm::sent().front()[3], 0x8F);
    EXPECT_TRUE(vm::protocol_errors().empty());
}

// Raw 72 is 60 %, 86 is 80 %; 100 is full; above 100 no percentage stands
// for it (raw 101 would read 101 %, raw 200 242 %).
const std::vector<battery_case> battery_cases{
    {"ChargingOnTheReceiver", 0x6107, 72, 1, {"battery"}, "60% charging\n"},
    {"ChargingFlagOtherThanOne", 0x6107, 72, 2, {"battery"}, "60% charging\n"},
    {"NotCharging", 0x6107, 86, 0, {"battery"}, "80%\n"},
    {"OnTheCable", 0x6204, 86, 1, {"battery"}, "80% charging\n"},
    {"Empty", 0x0021, 0, 0, {"battery"}, "0%\n"},
    {"Full", 0x6207, 100, 0, {"battery"}, "100%\n"},
    {"JustAboveFull", 0x6207, 101, 0, {"battery"}, "raw level 101, out of range\n"},
    {"FarAboveFull", 0x6207, 200, 1, {"battery"}, "raw level 200, out of range charging\n"},
    {"JsonCharging", 0x6107, 72, 1, {"battery", "--json"}, "{\"percent\": 60, \"charging\": true}\n"},
    {"JsonNotCharging", 0x6108, 86, 0, {"battery", "--json"}, "{\"percent\": 80, \"charging\": false}\n"},
    {"JsonAboveFull",
     0x6107,
     255,
     0,
     {"battery", "--json"},
     "{\"percent\": null, \"raw_level\": 255, \"charging\": false}\n"},
};

// name is a const char*, wrapped in std::string for the generator's return.
INSTANTIATE_TEST_SUITE_P(Cli, Battery, testing::ValuesIn(battery_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// info prints an out-of-range raw level as battery does, inside its longer output. On the receiver
// it makes exactly two requests.
TEST_F(Torvalectl, InfoShowsARawLevelAboveFullAsItIs) {
    vm::Settings settings = vm::factory_settings();
    settings.battery_raw = 200;
    plug(0x6107, settings);
    const run_result result = run({"info"});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_NE(result.out.find("\nbattery: raw level 200, out of range\n"), std::string::npos) << result.out;
    EXPECT_EQ(vm::sent().size(), 2u) << "the battery and the connection state";
}

// A receiver with no mouse behind it turns every command down but the
// connection-state query, which says why.
class AsleepMouse : public Torvalectl, public testing::WithParamInterface<std::vector<std::string>> {};

// A receiver with connect_state 0 must refuse every listed command with status 3 and one line
// naming the model, including set commands.
TEST_P(AsleepMouse, IsReportedAsSuch) {
    vm::Settings settings = vm::factory_settings();
    settings.connect_state = 0;
    const vm::DeviceId id = plug(0x6107, settings);
    const run_result result = run(GetParam());
    EXPECT_EQ(result.status, 3);
    EXPECT_EQ(result.err, "torvalectl: the ZEP Vanta 4K Wireless is asleep or off\n");
    EXPECT_EQ(result.out, "");
    // Comparing the mouse's settings with those it was plugged with proves that set polling and
    // set dpi changed nothing.
    EXPECT_EQ(vm::settings(id), settings) << "the receiver carried nothing out";
    ASSERT_FALSE(vm::sent().empty());
    // The connection state is asked last, after the command's own request failed, and its answer
    // decides the sleep message.
    EXPECT_EQ(vm::sent().back()[3], 0x90) << "asked last for the connection state";
}

INSTANTIATE_TEST_SUITE_P(
    Cli, AsleepMouse,
    testing::Values(std::vector<std::string>{"battery"}, std::vector<std::string>{"battery", "--json"},
                    std::vector<std::string>{"info"}, std::vector<std::string>{"macro", "space"},
                    std::vector<std::string>{"get", "polling"}, std::vector<std::string>{"export"},
                    std::vector<std::string>{"set", "polling", "500"},
                    std::vector<std::string>{"set", "dpi", "1600"}),
    [](const auto& info) {
        // Only letters and digits are kept, so {"set", "polling", "500"} gives setpolling500. The
        // cast to unsigned char keeps isalnum defined for bytes above 127.
        std::string name;
        for (const std::string& arg : info.param)
            for (const char c : arg)
                if (std::isalnum(static_cast<unsigned char>(c))) name += c;
        return name;
    });

// On the cable the connection-state byte means nothing: a refused read is
// the mouse's failure, not sleep.
TEST_F(Torvalectl, ARefusedReadOnTheCableIsNotSleep) {
    // connect_state 0 on the cable (0x6108) is ignored. The refused battery read is reported as a
    // failure, and no connection-state request follows, so only one request is sent.
    vm::Settings settings = vm::factory_settings();
    settings.connect_state = 0;
    const vm::DeviceId id = plug(0x6108, settings);
    vm::faults(id).bad_status = 1;
    const run_result result = run({"battery"});
    EXPECT_EQ(result.status, 3);
    EXPECT_EQ(result.err, "torvalectl: the mouse did not answer when asked for its battery\n");
    EXPECT_EQ(vm::sent().size(), 1u);
}

// Behind an awake receiver a refused read is followed by a connection-state query (0x90). Since it
// reports the mouse present, the error stays "did not answer" instead of asleep.
TEST_F(Torvalectl, ARefusedReadBehindAnAwakeReceiverIsNotSleep) {
    const vm::DeviceId id = plug(0x6107);
    vm::faults(id).bad_status = 1;
    const run_result result = run({"battery"});
    EXPECT_EQ(result.status, 3);
    EXPECT_EQ(result.err, "torvalectl: the mouse did not answer when asked for its battery\n");
    ASSERT_EQ(vm::sent().size(), 2u);
    EXPECT_EQ(vm::sent().back()[3], 0x90);
}

}  // namespace
}  // namespace cli_test
