// The few libudev functions a program uses to hear of devices coming and
// going, served by the bus: a monitor's descriptor becomes readable when a
// virtual device is plugged, unplugged or replugged, and each event names
// one interface's node. Preloaded, these take the place of the real
// library's; linked into tests, they stand in for it.
//
// With VIRTUAL_MOUSE_CONTROL naming a FIFO, a line written to it ("unplug 0",
// "replug 0", "plug 6207") is carried out when the monitor is next read, so a
// script can unplug a mouse from a running program. The monitor's descriptor
// is an epoll set of the FIFO and the monitor's own event counter, readable
// when either is.
#include <fcntl.h>
#include <libudev.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <memory>
#include <string>

#include "bus.h"

namespace vm = virtual_mouse;

struct udev {
    int references = 1;
};

struct udev_device {
    int references = 1;
    std::string action;  // "add" or "remove"
    std::string node;
};

struct udev_monitor {
    int references = 1;
    int listener = -1;    // bus listener id while receiving
    int events = -1;      // eventfd: counts queued events
    int control = -1;     // the control FIFO, when one is named
    int readable = -1;    // epoll set of the two; what get_fd hands out
    std::string pending;  // a control line not yet complete
    std::deque<vm::Hotplug> queue;
};

namespace {

void close_if_open(int& fd) {
    if (fd >= 0) ::close(fd);
    fd = -1;
}

void watch(int set, int fd) {
    epoll_event event{};
    event.events = EPOLLIN;
    event.data.fd = fd;
    epoll_ctl(set, EPOLL_CTL_ADD, fd, &event);
}

// Carries out every complete line waiting in the control FIFO.
void take_control_lines(udev_monitor& monitor) {
    if (monitor.control < 0) return;
    std::array<char, 256> chunk{};
    for (ssize_t got; (got = ::read(monitor.control, chunk.data(), chunk.size())) > 0;)
        monitor.pending.append(chunk.data(), static_cast<std::size_t>(got));
    for (std::size_t end; (end = monitor.pending.find('\n')) != std::string::npos;) {
        const std::string line = monitor.pending.substr(0, end);
        monitor.pending.erase(0, end + 1);
        if (line.empty()) continue;
        std::string error;
        if (!vm::environment::control(line, &error))
            std::fprintf(stderr, "virtual mouse: %s\n", error.c_str());
    }
}

void stop_receiving(udev_monitor& monitor) {
    if (monitor.listener >= 0) vm::remove_hotplug_listener(monitor.listener);
    monitor.listener = -1;
    close_if_open(monitor.readable);
    close_if_open(monitor.control);
    close_if_open(monitor.events);
    monitor.queue.clear();
}

}  // namespace

extern "C" {

struct udev* udev_new(void) {
    vm::environment::configure_once();
    return new udev;
}

struct udev* udev_ref(struct udev* context) {
    if (context != nullptr) ++context->references;
    return context;
}

struct udev* udev_unref(struct udev* context) {
    if (context != nullptr && --context->references == 0) delete context;
    return nullptr;
}

struct udev_monitor* udev_monitor_new_from_netlink(struct udev* context, const char*) {
    if (context == nullptr) return nullptr;
    auto monitor = std::make_unique<udev_monitor>();
    monitor->events = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    monitor->readable = epoll_create1(EPOLL_CLOEXEC);
    if (monitor->events < 0 || monitor->readable < 0) {
        stop_receiving(*monitor);
        return nullptr;
    }
    watch(monitor->readable, monitor->events);
    return monitor.release();
}

struct udev_monitor* udev_monitor_ref(struct udev_monitor* monitor) {
    if (monitor != nullptr) ++monitor->references;
    return monitor;
}

struct udev_monitor* udev_monitor_unref(struct udev_monitor* monitor) {
    if (monitor != nullptr && --monitor->references == 0) {
        stop_receiving(*monitor);
        delete monitor;
    }
    return nullptr;
}

// Every virtual device is a hidraw device; other subsystems hear nothing.
int udev_monitor_filter_add_match_subsystem_devtype(struct udev_monitor* monitor, const char*, const char*) {
    return monitor != nullptr ? 0 : -1;
}

int udev_monitor_enable_receiving(struct udev_monitor* monitor) {
    if (monitor == nullptr) return -1;
    if (monitor->listener >= 0) return 0;
    monitor->listener = vm::add_hotplug_listener([monitor](const vm::Hotplug& change) {
        monitor->queue.push_back(change);
        const std::uint64_t one = 1;
        [[maybe_unused]] const ssize_t written = ::write(monitor->events, &one, sizeof one);
    });
    // Opened for writing too, so that the FIFO never reads as closed between writers.
    if (const std::string path = vm::environment::control_path(); !path.empty()) {
        monitor->control = ::open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
        if (monitor->control >= 0)
            watch(monitor->readable, monitor->control);
        else
            std::perror(("virtual mouse: VIRTUAL_MOUSE_CONTROL: " + path).c_str());
    }
    return 0;
}

int udev_monitor_get_fd(struct udev_monitor* monitor) {
    return monitor != nullptr ? monitor->readable : -1;
}

// The next event, or nullptr when none is waiting.
struct udev_device* udev_monitor_receive_device(struct udev_monitor* monitor) {
    if (monitor == nullptr || monitor->listener < 0) return nullptr;
    take_control_lines(*monitor);
    if (monitor->queue.empty()) {
        std::uint64_t count = 0;
        [[maybe_unused]] const ssize_t drained = ::read(monitor->events, &count, sizeof count);
        return nullptr;
    }
    const vm::Hotplug change = monitor->queue.front();
    monitor->queue.pop_front();
    vm::bus::hotplug_taken(change);
    return new udev_device{1, change.added ? "add" : "remove", change.node};
}

struct udev_device* udev_device_ref(struct udev_device* device) {
    if (device != nullptr) ++device->references;
    return device;
}

struct udev_device* udev_device_unref(struct udev_device* device) {
    if (device != nullptr && --device->references == 0) delete device;
    return nullptr;
}

const char* udev_device_get_action(struct udev_device* device) {
    return device != nullptr ? device->action.c_str() : nullptr;
}

const char* udev_device_get_devnode(struct udev_device* device) {
    return device != nullptr ? device->node.c_str() : nullptr;
}

const char* udev_device_get_subsystem(struct udev_device* device) {
    return device != nullptr ? "hidraw" : nullptr;
}

}  // extern "C"
