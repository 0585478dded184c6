// Hears of HID devices coming and going, from the system's device manager,
// without polling. Where the platform offers no such thing there is no
// watcher, and the window learns of a lost mouse from a failed exchange and
// of a new one from Refresh.
#pragma once

#include <QObject>
#include <QString>
#include <memory>

class DeviceWatcher : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    // This platform's watcher, or nullptr where there is none or it cannot start.
    static std::unique_ptr<DeviceWatcher> create();

signals:
    // A HID device node appeared (added) or went away; `node` is its path
    // (/dev/hidrawN), empty where the system does not name it.
    void device_changed(bool added, const QString& node);
};
