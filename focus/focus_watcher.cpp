#include "focus_watcher.h"

#include <QCoreApplication>
#include <algorithm>

#include "kwin_focus_watcher.h"
#include "sway_focus_watcher.h"
#include "x11_focus_watcher.h"

QString FocusWatcher::not_available_text() {
    return tr("automatic profiles are not available on this desktop");
}

void FocusWatcher::report(const QStringList& names) {
    if (reported && names == focused_names) return;
    reported = true;
    focused_names = names;
    emit focused(names.isEmpty() ? QString() : names.constFirst());
}

FocusSession FocusSession::from_environment(const QString& platform) {
    FocusSession session{qEnvironmentVariable("DISPLAY"), qEnvironmentVariable("WAYLAND_DISPLAY"),
                         qEnvironmentVariable("SWAYSOCK"), platform,
                         qEnvironmentVariable("XDG_CURRENT_DESKTOP")};
    if (focus_backend_for(session) == FocusBackend::none &&
        qEnvironmentVariableIsSet("DBUS_SESSION_BUS_ADDRESS")) {
        session.kwin_on_bus = KWinFocusWatcher::on_session_bus();
    }
    return session;
}

FocusBackend focus_backend_for(const FocusSession& session) {
    // sway names every window, XWayland's too, where the X11 root would see
    // only XWayland's: it comes first, whatever the toolkit runs on.
    if (!session.sway_socket.isEmpty()) return FocusBackend::sway;
    // Plasma on Wayland: the X11 root would see only XWayland's windows, and
    // KWin's script sees them all. Plasma on X11 keeps the X11 watcher: KWin
    // keeps _NET_ACTIVE_WINDOW there for every window, and the watcher needs
    // neither the bus nor a script inside the window manager.
    const bool plasma =
        session.kwin_on_bus ||
        session.desktop.split(QLatin1Char(':')).contains(QLatin1String("KDE"), Qt::CaseInsensitive);
    if (plasma && (!session.wayland_display.isEmpty() || session.display.isEmpty()))
        return FocusBackend::kwin;
    // An X11 session, or the toolkit on X11.
    if (session.platform == QLatin1String("xcb") && !session.display.isEmpty()) return FocusBackend::x11;
    if (!session.display.isEmpty() && session.wayland_display.isEmpty()) return FocusBackend::x11;
    return FocusBackend::none;
}

std::unique_ptr<FocusWatcher> make_focus_watcher(const FocusSession& session) {
    switch (focus_backend_for(session)) {
        case FocusBackend::x11:
            return std::make_unique<X11FocusWatcher>(session.display);
        case FocusBackend::sway:
            return std::make_unique<SwayFocusWatcher>(session.sway_socket);
        case FocusBackend::kwin:
            return std::make_unique<KWinFocusWatcher>();
        case FocusBackend::none:
            break;
    }
    return nullptr;
}

QStringList open_applications(const FocusSession& session) {
    switch (focus_backend_for(session)) {
        case FocusBackend::x11:
            return X11FocusWatcher::open_applications(session.display);
        case FocusBackend::sway:
            return SwayFocusWatcher::open_applications(session.sway_socket);
        case FocusBackend::kwin:
            // KWin tells of the active window through the watcher's script,
            // and lists none without one: the name is typed.
        case FocusBackend::none:
            break;
    }
    return {};
}

namespace {

// The case rules match without: A to Z only, whatever the locale.
QString folded(const QString& name) {
    QString folded = name;
    for (QChar& c : folded) {
        if (c >= u'A' && c <= u'Z') c = QChar(c.unicode() + (u'a' - u'A'));
    }
    return folded;
}

}  // namespace

QStringList application_list(const QStringList& names) {
    QStringList kept;
    QStringList seen;
    for (const QString& name : names) {
        if (name.isEmpty() || seen.contains(folded(name))) continue;
        seen << folded(name);
        kept << name;
    }
    std::sort(kept.begin(), kept.end(), [](const QString& a, const QString& b) {
        const int by_letters = QString::compare(a, b, Qt::CaseInsensitive);
        return by_letters != 0 ? by_letters < 0 : a < b;
    });
    return kept;
}
