// Devices coming and going: replugging the same device, the announcements
// of every interface node, the stand-in udev monitor a program listens to,
// the control FIFO a script unplugs through, and a receiver whose mouse is
// asleep or off.
#include <fcntl.h>
#include <libudev.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "bus.h"
#include "bus_fixture.h"
#include "case_names.h"

namespace {

using Announced = std::vector<std::pair<bool, std::string>>;

// Polls with a zero timeout, so this only tells whether data is waiting right now and never
// blocks.
bool readable(int fd) {
    pollfd watched{fd, POLLIN, 0};
    return ::poll(&watched, 1, 0) == 1 && (watched.revents & POLLIN) != 0;
}

class Hotplug : public BusTest {
protected:
    void TearDown() override {
        // The listeners capture this, so they are removed before the base teardown, and no later
        // announcement reaches a destroyed fixture.
        for (int id : listeners) vm::remove_hotplug_listener(id);
        BusTest::TearDown();
    }

    // Records every announcement from now on.
    Announced& listen() {
        // Each call adds another listener writing into the same heard vector, so calling listen
        // twice would record every announcement twice.
        listeners.push_back(vm::add_hotplug_listener(
            [this](const vm::Hotplug& change) { heard.emplace_back(change.added, change.node); }));
        return heard;
    }

    // A device has three interface nodes, listed here in interface order 0, 1, 2; the tests expect
    // that order for adds and removes.
    static Announced every_node(vm::DeviceId device, bool added) {
        Announced nodes;
        for (int i = 0; i < 3; ++i) nodes.emplace_back(added, vm::path_of(device, i));
        return nodes;
    }

    std::vector<int> listeners;
    Announced heard;
};

TEST_F(Hotplug, ReplugBringsBackTheSameDeviceButNotItsOldHandles) {
    vm::Settings settings = vm::factory_settings();
    settings.polling = 8;
    const vm::DeviceId device = vm::plug(vm::ZEP_VENDOR, CABLE, settings);
    hid_device* before = open(device);
    ASSERT_NE(before, nullptr);
    // The countdown is armed before the unplug. The six reads after the replug exceed 5, so
    // passing them shows the replug left no countdown.
    vm::faults(device).unplug_after = 5;

    vm::unplug(device);
    EXPECT_FALSE(vm::plugged(device));
    EXPECT_EQ(hid_enumerate(vm::ZEP_VENDOR, CABLE), nullptr);
    vm::replug(device);

    EXPECT_TRUE(vm::plugged(device));
    hid_device_info* list = hid_enumerate(vm::ZEP_VENDOR, CABLE);
    ASSERT_NE(list, nullptr);
    // The replugged device comes back under its old id and interface-0 path.
    EXPECT_EQ(std::string(list->path), vm::path_of(device, 0));
    hid_free_enumeration(list);
    // The handle from before the unplug stays dead; a new one works, with the
    // settings the device kept and no countdown left.
    EXPECT_EQ(exchange(before, report({0, 0, 2, 0x82})).sent, -1);
    hid_device* after = open(device);
    ASSERT_NE(after, nullptr);
    for (int i = 0; i < 6; ++i) {
        const Exchange read = exchange(after, report({0, 0, 2, 0x82}));
        ASSERT_EQ(read.fetched, 65) << "exchange " << i;
        EXPECT_EQ(read.answer[5], 8);
    }
    EXPECT_TRUE(vm::plugged(device));
}

TEST_F(Hotplug, ReplugOfADevicePluggedInDoesNothing) {
    Announced& announced = listen();
    const vm::DeviceId device = vm::plug(vm::ZEP_VENDOR, CABLE);
    // Replugging a device that is plugged in, or an id never plugged (42), must announce nothing.
    // Only the three adds of the plug are heard.
    vm::replug(device);
    vm::replug(42);
    EXPECT_EQ(announced, every_node(device, true));
}

TEST_F(Hotplug, EveryInterfaceNodeIsAnnouncedEachWay) {
    Announced& announced = listen();
    const vm::DeviceId device = vm::plug(vm::ZEP_VENDOR, RECEIVER);
    vm::unplug(device);
    vm::unplug(device);  // already gone: nothing more
    vm::replug(device);

    // The expected sequence is three adds, three removes, three adds; the repeated unplug adds
    // nothing.
    Announced expected = every_node(device, true);
    for (auto node : every_node(device, false)) expected.push_back(node);
    for (auto node : every_node(device, true)) expected.push_back(node);
    EXPECT_EQ(announced, expected);
}

TEST_F(Hotplug, ACountdownThatRunsOutIsAnnouncedOnce) {
    const vm::DeviceId device = vm::plug(vm::ZEP_VENDOR, CABLE);
    hid_device* handle = open(device);
    // Listening starts after the plug, so only removals can be heard. With a countdown of 1, the
    // device leaves during these exchanges, and the later exchange must not announce a second
    // removal.
    vm::faults(device).unplug_after = 1;
    Announced& announced = listen();

    exchange(handle, report({0, 0, 2, 0x82}));
    exchange(handle, report({0, 0, 2, 0x82}));

    EXPECT_EQ(announced, every_node(device, false));
}

TEST_F(Hotplug, RemovedListenersHearNothing) {
    int calls = 0;
    const int id = vm::add_hotplug_listener([&calls](const vm::Hotplug&) { ++calls; });
    vm::plug(vm::ZEP_VENDOR, CABLE);
    vm::remove_hotplug_listener(id);
    vm::plug(vm::ZEP_VENDOR, RECEIVER);
    // The listener counts only the first plug's three nodes, so removing it takes effect before
    // the receiver is plugged.
    EXPECT_EQ(calls, 3);
}

// ---- The stand-in udev monitor ------------------------------------------------

struct Received {
    std::string action;
    std::string node;
    // The defaulted comparison lets whole events be compared in EXPECT_EQ.
    bool operator==(const Received&) const = default;
};

std::vector<Received> receive_all(udev_monitor* monitor) {
    std::vector<Received> all;
    // Drains the monitor until receive returns null. Each device is unreferenced only after its
    // action and node have been copied into std::string.
    while (udev_device* device = udev_monitor_receive_device(monitor)) {
        all.push_back({udev_device_get_action(device), udev_device_get_devnode(device)});
        udev_device_unref(device);
    }
    return all;
}

class UdevMonitor : public BusTest {
protected:
    void SetUp() override {
        BusTest::SetUp();
        context = udev_new();
        ASSERT_NE(context, nullptr);
        monitor = udev_monitor_new_from_netlink(context, "udev");
        ASSERT_NE(monitor, nullptr);
        // Only hidraw events are kept, which is the subsystem the bus announces its nodes under.
        ASSERT_EQ(udev_monitor_filter_add_match_subsystem_devtype(monitor, "hidraw", nullptr), 0);
    }
    void TearDown() override {
        udev_monitor_unref(monitor);
        udev_unref(context);
        BusTest::TearDown();
    }

    udev* context = nullptr;
    udev_monitor* monitor = nullptr;
};

TEST_F(UdevMonitor, HearsNothingBeforeItReceives) {
    vm::plug(vm::ZEP_VENDOR, CABLE);
    // Receiving is enabled after the plug, and the plug's events are not kept for it: the
    // descriptor is not readable and nothing is received.
    ASSERT_EQ(udev_monitor_enable_receiving(monitor), 0);
    EXPECT_FALSE(readable(udev_monitor_get_fd(monitor)));
    EXPECT_TRUE(receive_all(monitor).empty());
}

TEST_F(UdevMonitor, ItsDescriptorIsReadableWhileEventsWait) {
    ASSERT_EQ(udev_monitor_enable_receiving(monitor), 0);
    const int fd = udev_monitor_get_fd(monitor);
    ASSERT_GE(fd, 0);
    const vm::DeviceId device = vm::plug(vm::ZEP_VENDOR, CABLE);
    EXPECT_TRUE(readable(fd));

    // The counter moves as events are taken, not as they are announced.
    EXPECT_EQ(vm::counters().hotplug_events_taken, 0) << "announced, not yet taken";
    const std::vector<Received> plugged = receive_all(monitor);
    EXPECT_FALSE(readable(fd));
    ASSERT_EQ(plugged.size(), 3u);
    // The last of the three adds is interface 2's node, matching the 0, 1, 2 order.
    EXPECT_EQ(plugged[2], (Received{"add", vm::path_of(device, 2)}));
    EXPECT_EQ(vm::counters().hotplug_events_taken, 3);

    vm::unplug(device);
    EXPECT_TRUE(readable(fd));
    udev_device* first = udev_monitor_receive_device(monitor);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(vm::counters().hotplug_events_taken, 4) << "counted as each is taken";
    EXPECT_STREQ(udev_device_get_action(first), "remove");
    // Removals also start with interface 0.
    EXPECT_STREQ(udev_device_get_devnode(first), vm::path_of(device, 0).c_str());
    udev_device_unref(first);
    // Two more wait: still readable until they are taken.
    EXPECT_TRUE(readable(fd));
    EXPECT_EQ(receive_all(monitor).size(), 2u);
    EXPECT_FALSE(readable(fd));
    EXPECT_EQ(vm::counters().hotplug_events_taken, 6);
}

TEST_F(UdevMonitor, HearsNothingOnceReleased) {
    ASSERT_EQ(udev_monitor_enable_receiving(monitor), 0);
    // The monitor is released before the plug, so the plug must find no monitor to queue into.
    // Receiving from null yields null.
    udev_monitor_unref(monitor);
    monitor = nullptr;
    vm::plug(vm::ZEP_VENDOR, CABLE);  // no listener left to call
    EXPECT_EQ(udev_monitor_receive_device(nullptr), nullptr);
}

// ---- The control FIFO -----------------------------------------------------------

class ControlFifo : public UdevMonitor {
protected:
    void SetUp() override {
        // The process id in the name keeps separate test processes apart. Any leftover path is
        // removed so that mkfifo can create it fresh.
        fifo =
            std::filesystem::temp_directory_path() / ("virtual-mouse-control-" + std::to_string(::getpid()));
        std::filesystem::remove(fifo);
        ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
        ::setenv("VIRTUAL_MOUSE_CONTROL", fifo.c_str(), 1);
        // The control path is exported before the monitor is created and receiving is enabled.
        UdevMonitor::SetUp();
        ASSERT_EQ(udev_monitor_enable_receiving(monitor), 0);
        // Opening a FIFO write-only with O_NONBLOCK fails with ENXIO while nobody holds the read
        // end. So this open succeeds only if the read end is already open once receiving is
        // enabled.
        writer = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
        ASSERT_GE(writer, 0);
    }
    void TearDown() override {
        ::close(writer);
        // The writer is closed before the monitor is released. The variable and the FIFO go last.
        UdevMonitor::TearDown();
        ::unsetenv("VIRTUAL_MOUSE_CONTROL");
        std::filesystem::remove(fifo);
    }

    void command(const std::string& line) const {
        // An ASSERT here ends only this helper, not the test. A short write fails it, since a
        // partial write would send a different line.
        ASSERT_EQ(::write(writer, line.data(), line.size()), static_cast<ssize_t>(line.size()));
    }

    std::filesystem::path fifo;
    int writer = -1;
};

TEST_F(ControlFifo, UnplugsReplugsAndPlugsWhatAScriptWrites) {
    const vm::DeviceId device = vm::plug(vm::ZEP_VENDOR, CABLE);
    // The plug's three adds are drained first, so the counts below cover only what the commands
    // cause.
    receive_all(monitor);
    const int fd = udev_monitor_get_fd(monitor);

    command("unplug 0\n");
    EXPECT_TRUE(readable(fd));
    const std::vector<Received> removed = receive_all(monitor);
    EXPECT_FALSE(vm::plugged(device));
    ASSERT_EQ(removed.size(), 3u);
    EXPECT_EQ(removed[0].action, "remove");
    EXPECT_FALSE(readable(fd));

    // Split across writes, and two at once.
    command("rep");
    // "rep" has no newline yet, so nothing runs until the rest of the line arrives.
    EXPECT_TRUE(receive_all(monitor).empty());
    // This completes "replug 0" and plugs a second device, three adds each, for six. The
    // enumeration with 0x6207 below shows the plug number is read as hex.
    command("lug 0\nplug 6207\n");
    const std::vector<Received> added = receive_all(monitor);
    EXPECT_TRUE(vm::plugged(device));
    EXPECT_TRUE(vm::plugged(1));
    EXPECT_EQ(vm::path_of(1, 2), added.back().node);
    EXPECT_EQ(added.size(), 6u);
    hid_device_info* list = hid_enumerate(vm::ZEP_VENDOR, 0x6207);
    EXPECT_NE(list, nullptr);
    hid_free_enumeration(list);
}

struct ControlLine {
    const char* name;
    const char* line;
    bool accepted;
    bool plugged_after;  // device 0, which starts plugged in
    // Device 0's battery afterwards: its factory value unless a line set it.
    std::uint8_t battery_raw_after = vm::factory_settings().battery_raw;
};

class ControlLines : public BusTest, public ::testing::WithParamInterface<ControlLine> {};

TEST_P(ControlLines, AreCarriedOutOrTurnedDown) {
    vm::plug(vm::ZEP_VENDOR, CABLE);
    std::string error;
    // control fills error only on refusal, so error must be empty exactly when the line is
    // accepted.
    EXPECT_EQ(vm::environment::control(GetParam().line, &error), GetParam().accepted) << error;
    EXPECT_EQ(error.empty(), GetParam().accepted) << error;
    EXPECT_EQ(vm::plugged(0), GetParam().plugged_after);
    EXPECT_EQ(vm::settings(0).battery_raw, GetParam().battery_raw_after);
}

// A refused line changes nothing, even when it also holds a valid pair: an unknown key or the
// value 300 leaves battery_raw at its factory value. A plug line takes one product id, and a set
// line needs at least one key=value pair. Blanks around a line are tolerated.
INSTANTIATE_TEST_SUITE_P(
    Lines, ControlLines,
    ::testing::Values(ControlLine{"Unplug", "unplug 0", true, false},
                      ControlLine{"UnplugWithBlanks", "  unplug 0 ", true, false},
                      ControlLine{"ReplugOfAPluggedDevice", "replug 0", false, true},
                      ControlLine{"UnplugOfNoSuchDevice", "unplug 3", false, true},
                      ControlLine{"UnplugWithoutNumber", "unplug", false, true},
                      ControlLine{"PlugAnother", "plug 6107", true, true},
                      ControlLine{"PlugTwo", "plug 6107,6108", false, true},
                      ControlLine{"PlugMalformed", "plug 61x7", false, true},
                      ControlLine{"UnknownVerb", "shake 0", false, true},
                      ControlLine{"SetBattery", "set 0 battery_raw=65", true, true, 65},
                      ControlLine{"SetTwo", "set 0 charging=1, battery_raw=13", true, true, 13},
                      ControlLine{"SetOfNoSuchDevice", "set 4 battery_raw=65", false, true},
                      ControlLine{"SetNothing", "set 0", false, true},
                      ControlLine{"SetUnknownKey", "set 0 shine=1,battery_raw=65", false, true},
                      ControlLine{"SetOutOfRange", "set 0 battery_raw=300", false, true}),
    case_names::ByName{});

// ---- A receiver without its mouse -----------------------------------------------

TEST_F(BusTest, AReceiverWhoseMouseIsOffTurnsCommandsDownButAnswersItsState) {
    vm::Settings off = vm::factory_settings();
    // A connect_state of 0 is the mouse being off.
    off.connect_state = 0;
    hid_device* receiver = plug_and_open(RECEIVER, off);
    // Both devices get the same settings. The cable is device 1, so settings(0) below is the
    // receiver's.
    hid_device* cable = plug_and_open(CABLE, off);

    // With the mouse off, reads and writes aimed at target 1 are refused with a status rather than
    // logged as protocol errors. The refused angle write leaves the setting at 0.
    const Exchange read = exchange(receiver, report({0, 0, 2, 0x82, 1}));
    EXPECT_EQ(read.answer[1], vm::STATUS_REJECTED);
    const Exchange write = exchange(receiver, report({0, 0, 1, 0x07, 1, 1}));
    EXPECT_EQ(write.answer[1], vm::STATUS_REJECTED);
    EXPECT_EQ(vm::settings(0).angle, 0) << "nothing carried out";
    // The connect-state read carries target 0 and is still answered, reporting state 0.
    const Exchange state = exchange(receiver, report({0, 0, 1, 0x90, 0}));
    EXPECT_EQ(state.answer[1], vm::STATUS_ACCEPTED);
    EXPECT_EQ(state.answer[5], 0);
    // A cable has no receiver between: the byte means nothing there.
    EXPECT_EQ(exchange(cable, report({0, 0, 2, 0x82})).answer[1], vm::STATUS_ACCEPTED);
    EXPECT_TRUE(vm::protocol_errors().empty());

    // Once the state is set to 1, the same read through the receiver is accepted again.
    vm::settings(0).connect_state = 1;
    EXPECT_EQ(exchange(receiver, report({0, 0, 2, 0x82, 1})).answer[1], vm::STATUS_ACCEPTED);
}

}  // namespace
