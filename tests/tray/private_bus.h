// A session bus of the test's own: dbus-daemon started with the test's
// configuration, its address in DBUS_SESSION_BUS_ADDRESS for everything the
// process connects from then on, and stopped at the end. The machine's own
// bus is never used.
#pragma once

#include <string>

class PrivateSessionBus {
public:
    // Starts the daemon; error() says why when it could not.
    explicit PrivateSessionBus(const std::string& config_file);
    ~PrivateSessionBus();
    PrivateSessionBus(const PrivateSessionBus&) = delete;
    PrivateSessionBus& operator=(const PrivateSessionBus&) = delete;

    bool running() const { return pid > 0; }
    const std::string& address() const { return bus_address; }
    const std::string& error() const { return why; }

private:
    long pid = 0;
    std::string bus_address;
    std::string why;
};

// Before the toolkit starts: a private bus for the process, the desktop a
// generic one, preferences and autostart entries in a fresh folder. Exits
// the process with a message when something is missing.
void prepare_private_desktop(PrivateSessionBus& bus);
