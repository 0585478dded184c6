// The focus on X11: the window manager names the active window in
// _NET_ACTIVE_WINDOW on the root window, and the window names its
// application in WM_CLASS. Both are followed by their change events on a
// connection of this watcher's own, never by asking again and again.
#pragma once

#include <QSocketNotifier>
#include <memory>

#include "focus_watcher.h"

struct xcb_connection_t;

class X11FocusWatcher final : public FocusWatcher {
    Q_OBJECT

public:
    // The display as $DISPLAY names it; "" for $DISPLAY itself.
    explicit X11FocusWatcher(QString display = {});
    ~X11FocusWatcher() override;

    QString backend_name() const override { return QStringLiteral("X11"); }
    bool start() override;

    // The applications of the windows the window manager lists in
    // _NET_CLIENT_LIST, by WM_CLASS; empty when the display cannot be reached.
    static QStringList open_applications(const QString& display);

private:
    void read_events();
    void property_changed(quint32 window, quint32 property);
    void read_active_window();
    void read_class();

    QString display;
    xcb_connection_t* x = nullptr;
    std::unique_ptr<QSocketNotifier> notifier;
    quint32 root = 0;
    quint32 active_window_atom = 0;
    quint32 active = 0;  // the window whose WM_CLASS is followed; 0 for none
};
