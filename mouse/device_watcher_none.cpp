// Platforms without a device manager the window can listen to.
#include "device_watcher.h"

std::unique_ptr<DeviceWatcher> DeviceWatcher::create() {
    return nullptr;
}
