// The Linux watcher: a udev monitor of the hidraw subsystem, whose
// descriptor the event loop watches. Every event waiting is taken at once.
#include <libudev.h>

#include <QSocketNotifier>
#include <cstring>

#include "device_watcher.h"

namespace {

struct UdevDeleter {
    void operator()(udev* context) const { udev_unref(context); }
    void operator()(udev_monitor* monitor) const { udev_monitor_unref(monitor); }
    void operator()(udev_device* device) const { udev_device_unref(device); }
};

template <typename T>
using udev_ptr = std::unique_ptr<T, UdevDeleter>;

class UdevWatcher : public DeviceWatcher {
public:
    // The notifier reads its descriptor through `this->monitor`, because the parameters shadow the
    // members; `monitor` is declared before `notifier`, so it is already set when that read
    // happens.
    UdevWatcher(udev_ptr<udev> context, udev_ptr<udev_monitor> monitor)
        : context(std::move(context)),
          monitor(std::move(monitor)),
          notifier(udev_monitor_get_fd(this->monitor.get()), QSocketNotifier::Read) {
        connect(&notifier, &QSocketNotifier::activated, this, &UdevWatcher::take_events);
    }

private:
    // Drains every queued event each time the descriptor is readable, until the receive returns
    // null; each device is released at the end of its pass. Events without an action, or with one
    // other than "add" or "remove", emit nothing.
    void take_events() {
        while (const udev_ptr<udev_device> device{udev_monitor_receive_device(monitor.get())}) {
            const char* action = udev_device_get_action(device.get());
            if (action == nullptr) continue;
            const char* devnode = udev_device_get_devnode(device.get());
            const QString node = devnode != nullptr ? QString::fromLocal8Bit(devnode) : QString();
            if (std::strcmp(action, "add") == 0) emit device_changed(true, node);
            if (std::strcmp(action, "remove") == 0) emit device_changed(false, node);
        }
    }

    // Members are destroyed in reverse order: the notifier first, then the monitor, then the
    // context it came from.
    udev_ptr<udev> context;
    udev_ptr<udev_monitor> monitor;
    QSocketNotifier notifier;
};

}  // namespace

// Any failed step returns nullptr, and the pointers release whatever was already made. The filter
// takes every hidraw device, whatever its devtype.
std::unique_ptr<DeviceWatcher> DeviceWatcher::create() {
    udev_ptr<udev> context{udev_new()};
    if (!context) return nullptr;
    udev_ptr<udev_monitor> monitor{udev_monitor_new_from_netlink(context.get(), "udev")};
    if (!monitor || udev_monitor_filter_add_match_subsystem_devtype(monitor.get(), "hidraw", nullptr) < 0 ||
        udev_monitor_enable_receiving(monitor.get()) < 0 || udev_monitor_get_fd(monitor.get()) < 0)
        return nullptr;
    return std::make_unique<UdevWatcher>(std::move(context), std::move(monitor));
}
