// Each exit status, and which wins when there are two reasons.
#include <cerrno>
#include <sstream>
#include <streambuf>

#include "cli_fixture.h"

namespace cli_test {
namespace {

// One row of the table: what is put on the bus before the run, the arguments, the status expected
// and a piece of text that must appear on standard error.
struct status_case {
    const char* name;
    std::function<void()> bus;  // what is attached
    std::vector<std::string> args;
    int status;
    std::string names;  // on standard error; empty: nothing there
};

class ExitStatus : public Torvalectl, public testing::WithParamInterface<status_case> {};

TEST_P(ExitStatus, TellsWhatHappened) {
    const status_case& c = GetParam();
    // The bus is set up before the run, so the program finds the virtual mouse, or finds none,
    // when it looks.
    c.bus();
    const run_result result = run(c.args);
    EXPECT_EQ(result.status, c.status) << result.err;
    // An expected message must be present and must be the only line, so a failure that reported a
    // second reason as well would show up as an extra line.
    if (c.names.empty()) {
        EXPECT_EQ(result.err, "");
    } else {
        EXPECT_NE(result.err.find(c.names), std::string::npos) << result.err;
        EXPECT_EQ(lines_in(result.err), 1) << result.err;
    }
}

void zep() {
    // A ZEP-vendor mouse with product 0x0022, as the cases that end in status 0 need.
    vm::plug(vm::ZEP_VENDOR, 0x0022);
}

void nothing() {}

// Turns down every write of the given command; reads still succeed.
void refusing(std::uint8_t code) {
    const vm::DeviceId id = vm::plug(vm::ZEP_VENDOR, 0x0022);
    // The hook sees each answer before the program does. Byte 3 holds the command code, and a zero
    // in byte 1 turns the answer into a refusal. Reads carry a code with the top bit set (see
    // exchanges_made), so matching the bare code catches only the write.
    vm::faults(id).tamper = [code](std::uint8_t, vm::Report& answer) {
        if (answer[3] == code) answer[1] = 0x00;
    };
}

// Status 0 is done, 1 is no matching mouse, 2 is a usage or value error, 3 is a mouse that
// answered wrongly or not at all, and 4 is a mouse found but not opened.
// BadUsageBeforeLookingForTheMouse has nothing attached and still expects 2, so arguments are
// checked before the mouse is looked for.
const std::vector<status_case> status_cases{
    {"DoneInfo", zep, {"info"}, 0, ""},
    {"DoneSet", zep, {"set", "dpi", "1600"}, 0, ""},
    {"DoneHelp", nothing, {"--help"}, 0, ""},
    {"DoneCommandHelp", nothing, {"set", "--help"}, 0, ""},
    {"NoMouse", nothing, {"info"}, 1, "No Device Found!"},
    {"NoMouseOfOurs", [] { vm::plug(0x046D, 0x0022); }, {"get"}, 1, "No Device Found!"},
    {"BadUsageBeforeLookingForTheMouse", nothing, {"set", "volume", "3"}, 2, "unknown setting"},
    {"BadValue", zep, {"set", "polling", "3"}, 2, "3 Hz"},
    {"WriteRefused", [] { refusing(0x02); }, {"set", "polling", "500"}, 3, "did not take the polling rate"},
    {"ResetRefused",
     [] { refusing(0x09); },
     {"reset", "--yes"},
     3,
     "Reset Error: the mouse did not take the reset"},
    {"ResetNotAnswered",
     [] { vm::faults(vm::plug(vm::ZEP_VENDOR, 0x0022)).fetches_fail = 1; },
     {"reset", "--yes"},
     3,
     "Reset Error: the mouse did not take the reset"},
    {"NoAnswer",
     [] { vm::faults(vm::plug(vm::ZEP_VENDOR, 0x0022)).fetches_fail = 100; },
     {"get"},
     3,
     "did not answer"},
    {"AnotherValueHeld",
     [] {
         const vm::DeviceId id = vm::plug(vm::ZEP_VENDOR, 0x0022);
         vm::faults(id).tamper = [](std::uint8_t code, vm::Report& answer) {
             if (code == 0x06) answer[5] = 1;  // stays on low
         };
     },
     {"set", "lift-off", "high"},
     3,
     "lift_off: the mouse holds \"low\", not \"high\""},
    {"CannotOpen",
     [] { vm::faults(vm::plug(vm::ZEP_VENDOR, 0x6107)).open_fails = true; },
     {"info"},
     4,
     "Found the ZEP Vanta 4K Wireless through its receiver (USB 7F3A:6107) but cannot open it"},
    {"CommandInterfaceNotListed",
     [] { vm::faults(vm::plug(vm::ZEP_VENDOR, 0x6204)).hides_interface_2 = true; },
     {"export"},
     4,
     "Found the VEL Strata Core on its cable (USB 7F3A:6204) but cannot open it"},
};

// Each test takes its case's name, so every name must be unique and must be a valid test
// identifier.
INSTANTIATE_TEST_SUITE_P(Cli, ExitStatus, testing::ValuesIn(status_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// Standard output on a full disk, as stdio has it: the lines are taken into
// the buffer, and writing them out fails when it is flushed.
class full_disk : public std::streambuf {
protected:
    // Accepts every character and only notes that something is waiting, so nothing fails until the
    // flush.
    int overflow(int c) override {
        if (c != traits_type::eof()) pending = true;
        return traits_type::not_eof(c);
    }
    // Claims all count bytes as written; a zero-length write leaves pending as it was.
    std::streamsize xsputn(const char*, std::streamsize count) override {
        pending = pending || count > 0;
        return count;
    }
    // Fails with ENOSPC only when something is waiting. A flush with nothing written succeeds, and
    // ACommandWithoutOutputIsDone relies on that.
    int sync() override {
        if (!pending) return 0;
        errno = ENOSPC;
        return -1;
    }

private:
    bool pending = false;
};

class FullDisk : public Torvalectl {
protected:
    // The status; standard error in `err`.
    int run_on_full_disk(const std::vector<std::string>& args) {
        std::istringstream in;
        full_disk disk;
        std::ostream out(&disk);
        // Input is empty and output goes to the full disk. The sleep callback moves the fake clock
        // forward instead of waiting: 250 ms adds 250000 µs to now_us.
        cli_io io{in,
                  out,
                  err,
                  [] { return false; },
                  [this](int milliseconds) { now_us += std::int64_t{milliseconds} * 1000; },
                  [this] { return now_us; }};
        return torvalectl_main(args, io);
    }
    std::ostringstream err;
};

struct output_case {
    const char* name;
    std::function<void()> bus;
    std::vector<std::string> args;
};

class OutputOnAFullDisk : public FullDisk, public testing::WithParamInterface<output_case> {};

TEST_P(OutputOnAFullDisk, IsAFailureThatSaysSo) {
    GetParam().bus();
    // Losing the output gives status 2, and the message is the only text on standard error.
    EXPECT_EQ(run_on_full_disk(GetParam().args), 2) << err.str();
    EXPECT_EQ(err.str(), "torvalectl: cannot write the output: No space left on device\n");
}

// Help, version and command help need no mouse, so the write failure is checked apart from any
// device.
const std::vector<output_case> output_cases{
    {"Export", zep, {"export"}},
    {"GetEverySetting", zep, {"get"}},
    {"GetAsJson", zep, {"get", "--json"}},
    {"GetOne", zep, {"get", "polling"}},
    {"List", zep, {"list"}},
    {"Info", zep, {"info"}},
    {"Battery", zep, {"battery", "--json"}},
    {"MacroSpace", zep, {"macro", "space"}},
    // The mouse was reset; only the line saying so is lost.
    {"Reset", zep, {"reset", "--yes"}},
    {"Help", nothing, {"--help"}},
    {"CommandHelp", nothing, {"import", "--help"}},
    {"Version", nothing, {"--version"}},
};

INSTANTIATE_TEST_SUITE_P(Cli, OutputOnAFullDisk, testing::ValuesIn(output_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// Nothing to write, nothing lost: a command without output is done, and a
// failure keeps its own status.
TEST_F(FullDisk, ACommandWithoutOutputIsDone) {
    const vm::DeviceId id = plug(0x0022);
    EXPECT_EQ(run_on_full_disk({"set", "polling", "500"}), 0) << err.str();
    EXPECT_EQ(err.str(), "");
    // The mouse holds 500 Hz as 2, as in the import tests where 250 Hz becomes 4.
    EXPECT_EQ(vm::settings(id).polling, 2);
}

TEST_F(FullDisk, AFailureBeforeAnyOutputKeepsItsStatus) {
    vm::faults(plug(0x0022)).fetches_fail = 100;
    EXPECT_EQ(run_on_full_disk({"export"}), 3);
    // The read failure's status 3 is kept, and with no output there is no "cannot write" message.
    EXPECT_EQ(err.str().find("cannot write"), std::string::npos) << err.str();
}

}  // namespace
}  // namespace cli_test
