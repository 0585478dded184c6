// Which application has the focus: told by the desktop, one backend per
// desktop, picked at run time from the session the program runs in.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>

class FocusWatcher : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    // The desktop as the tray names it: "X11", "sway", "KWin".
    virtual QString backend_name() const = 0;
    // Connects to the desktop and says which application has the focus now;
    // false, with problem() saying why, when the desktop cannot be reached.
    virtual bool start() = 0;
    QString problem() const { return reason; }

    // Every name the desktop gives the focused application, the one
    // focused() reported first: X11 gives a class and an instance, and a
    // rule may name either. Empty while no application has the focus.
    QStringList names() const { return focused_names; }

    // Said once when no backend follows this desktop.
    static QString not_available_text();

signals:
    // The focused application changed; "" when none has the focus (a
    // window that gives no name counts as none).
    void focused(const QString& application);

protected:
    // Reports the names when they differ from the last ones.
    void report(const QStringList& names);
    void set_problem(const QString& text) { reason = text; }

private:
    QStringList focused_names;
    bool reported = false;
    QString reason;
};

// What decides the backend, read from the environment and the toolkit.
struct FocusSession {
    QString display;          // $DISPLAY
    QString wayland_display;  // $WAYLAND_DISPLAY
    QString sway_socket;      // $SWAYSOCK
    QString platform;         // Qt's platform name, "" when there is none yet
    QString desktop;          // $XDG_CURRENT_DESKTOP
    // org.kde.KWin is on the session bus: asked only when nothing above
    // decides, so that the bus is not opened for the focus otherwise.
    bool kwin_on_bus = false;

    static FocusSession from_environment(const QString& platform);
};

enum class FocusBackend { none, x11, sway, kwin };
FocusBackend focus_backend_for(const FocusSession& session);

// The backend for this session; nullptr where none follows the focus.
std::unique_ptr<FocusWatcher> make_focus_watcher(const FocusSession& session);

// The applications that have a window open now, by every name the desktop
// gives them, for a person to pick one from; empty where no backend follows
// this desktop or the desktop cannot be reached.
QStringList open_applications(const FocusSession& session);

// Names listed once and sorted without regard to case. Two names that differ
// only in the case of A to Z are one application, as a rule matches them: the
// first one given stays.
QStringList application_list(const QStringList& names);
