/*
 * Starts a dbus-daemon through a shell pipe, reads the address and pid it prints, and exports the
 * address; the destructor sends SIGTERM to that pid. prepare_private_desktop exits the process
 * unless the bus runs, clears the variables that name a desktop, and points the config, runtime
 * and data folders at one fresh temporary folder, all before the toolkit starts.
 */
#include "private_bus.h"

#include <signal.h>
#include <stdio.h>
#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// Reads one line of at most 511 characters; gives an empty string at end of input.
std::string read_line(FILE* from) {
    char buffer[512] = {};
    if (std::fgets(buffer, sizeof buffer, from) == nullptr) return {};
    std::string line(buffer);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    return line;
}

}  // namespace

PrivateSessionBus::PrivateSessionBus(const std::string& config_file) {
    const std::string command =
        "dbus-daemon --fork --print-address=1 --print-pid=1 --config-file='" + config_file + "'";
    FILE* daemon = popen(command.c_str(), "r");
    if (daemon == nullptr) {
        why = "dbus-daemon could not be started";
        return;
    }
    // Both print options write to the pipe, the address first and then the pid, so the two reads
    // follow that order.
    bus_address = read_line(daemon);
    const std::string pid_text = read_line(daemon);
    // The forked daemon's parent exits once it has printed, so pclose returns, and a nonzero
    // status means the start failed.
    const int status = pclose(daemon);
    if (status != 0 || bus_address.empty() || pid_text.empty()) {
        why = "dbus-daemon did not start (is it installed?)";
        bus_address.clear();
        return;
    }
    // A pid text without digits gives 0, so running() reports false.
    pid = std::strtol(pid_text.c_str(), nullptr, 10);
    setenv("DBUS_SESSION_BUS_ADDRESS", bus_address.c_str(), 1);
}

PrivateSessionBus::~PrivateSessionBus() {
    if (pid > 0) kill(static_cast<pid_t>(pid), SIGTERM);
}

void prepare_private_desktop(PrivateSessionBus& bus) {
    if (!bus.running()) {
        std::fprintf(stderr, "FAIL: %s\n", bus.error().c_str());
        std::exit(1);
    }
    // The generic desktop: its platform theme finds the tray over D-Bus.
    unsetenv("XDG_CURRENT_DESKTOP");
    unsetenv("DESKTOP_SESSION");
    unsetenv("KDE_FULL_SESSION");
    unsetenv("QT_QPA_PLATFORMTHEME");
    // mkdtemp fills in the six X's in place and creates the folder.
    char config_template[] = "/tmp/torvale-tray-test-XXXXXX";
    const char* config = mkdtemp(config_template);
    if (config == nullptr) {
        std::fprintf(stderr, "FAIL: no temporary folder\n");
        std::exit(1);
    }
    setenv("XDG_CONFIG_HOME", config, 1);
    setenv("XDG_RUNTIME_DIR", config, 1);
    // The profile folder too, never the user's.
    setenv("XDG_DATA_HOME", config, 1);
}
