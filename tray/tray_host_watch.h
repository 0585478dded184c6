// The desktop's tray host, followed from outside the toolkit. The toolkit
// decides once per process whether a D-Bus tray exists, when its first tray
// icon is made or the tray is first asked about; an icon made before the
// host came never reaches it. A program started with the desktop therefore
// learns here when the host is there, and only then makes its icon.
#pragma once

#include <QObject>
#include <memory>

class TrayHostWatch : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    // This platform's watch, or nullptr where a tray cannot be waited for:
    // its tray is always there, or nothing would tell of one coming.
    static std::unique_ptr<TrayHostWatch> create();

    // Whether a host is there to show an icon now.
    virtual bool host_present() const = 0;

signals:
    // A host came; said once.
    void host_arrived();
};
