// Which backend follows the focus, from the session the program runs in.
#include <QTest>

#include "focus_watcher.h"

// Registers FocusBackend with Qt's meta-type system. addColumn<FocusBackend> and QFETCH need this
// to store the enum as row data and hand it back.
Q_DECLARE_METATYPE(FocusBackend)

class TestFocusSession : public QObject {
    Q_OBJECT

private slots:
    // Each row is one session as the program would see it: X display, Wayland display, sway socket
    // path, toolkit platform, desktop names, whether KWin answers on the bus, and the backend
    // expected. Together the rows require three things. A sway socket always wins, even over a KDE
    // desktop with KWin on the bus. KDE, or KWin on the bus, picks kwin when a Wayland display or
    // no display at all is named. x11 needs an X display with the toolkit on xcb or unnamed.
    void picks_the_backend_data() {
        QTest::addColumn<QString>("display");
        QTest::addColumn<QString>("wayland_display");
        QTest::addColumn<QString>("sway_socket");
        QTest::addColumn<QString>("platform");
        QTest::addColumn<QString>("desktop");
        QTest::addColumn<bool>("kwin_on_bus");
        QTest::addColumn<FocusBackend>("backend");
        QTest::newRow("X11 session") << ":0"
                                     << ""
                                     << ""
                                     << ""
                                     << "" << false << FocusBackend::x11;
        QTest::newRow("X11 session, toolkit on xcb") << ":0"
                                                     << ""
                                                     << ""
                                                     << "xcb"
                                                     << "" << false << FocusBackend::x11;
        QTest::newRow("Wayland, toolkit on XWayland") << ":1"
                                                      << "wayland-0"
                                                      << ""
                                                      << "xcb"
                                                      << "" << false << FocusBackend::x11;
        // An X display alone is not enough: with the toolkit native on Wayland and no other
        // backend, the result is none.
        QTest::newRow("Wayland, toolkit native") << ":1"
                                                 << "wayland-0"
                                                 << ""
                                                 << "wayland"
                                                 << "" << false << FocusBackend::none;
        QTest::newRow("Wayland without XWayland") << ""
                                                  << "wayland-0"
                                                  << ""
                                                  << "wayland"
                                                  << "" << false << FocusBackend::none;
        QTest::newRow("no display at all") << ""
                                           << ""
                                           << ""
                                           << "offscreen"
                                           << "" << false << FocusBackend::none;
        QTest::newRow("sway") << ""
                              << "wayland-1"
                              << "/run/user/1000/sway-ipc.sock"
                              << "wayland"
                              << "" << false << FocusBackend::sway;
        QTest::newRow("sway, toolkit on XWayland") << ":0"
                                                   << "wayland-1"
                                                   << "/run/user/1000/sway-ipc.sock"
                                                   << "xcb"
                                                   << "" << false << FocusBackend::sway;
        // The platform by itself picks nothing: xcb with an empty display gives none.
        QTest::newRow("xcb without a display") << ""
                                               << ""
                                               << ""
                                               << "xcb"
                                               << "" << false << FocusBackend::none;
        QTest::newRow("Plasma on Wayland") << ":1"
                                           << "wayland-0"
                                           << ""
                                           << "wayland"
                                           << "KDE" << false << FocusBackend::kwin;
        QTest::newRow("Plasma on Wayland, toolkit on XWayland") << ":1"
                                                                << "wayland-0"
                                                                << ""
                                                                << "xcb"
                                                                << "KDE" << false << FocusBackend::kwin;
        // KDE with KWin on the bus still yields x11 when there is an X display and no Wayland
        // display.
        QTest::newRow("Plasma on X11") << ":0"
                                       << ""
                                       << ""
                                       << "xcb"
                                       << "KDE" << true << FocusBackend::x11;
        QTest::newRow("Plasma without a display") << ""
                                                  << ""
                                                  << ""
                                                  << "offscreen"
                                                  << "KDE" << false << FocusBackend::kwin;
        // The desktop value is a colon-separated list matched without regard to case, so the entry
        // kde after custom: is found.
        QTest::newRow("Plasma named among others, in lower case")
            << ""
            << "wayland-0"
            << ""
            << "wayland"
            << "custom:kde" << false << FocusBackend::kwin;
        QTest::newRow("KWin on the bus, no desktop named") << ""
                                                           << "wayland-0"
                                                           << ""
                                                           << "wayland"
                                                           << "" << true << FocusBackend::kwin;
        // Matching is by whole entry, not by substring: NotKDE contains KDE yet gives none.
        QTest::newRow("a desktop whose name holds KDE") << ""
                                                        << "wayland-0"
                                                        << ""
                                                        << "wayland"
                                                        << "NotKDE" << false << FocusBackend::none;
        // The sway socket outranks both the KDE desktop and KWin on the bus.
        QTest::newRow("sway started from a Plasma login") << ""
                                                          << "wayland-1"
                                                          << "/run/user/1000/sway-ipc.sock"
                                                          << "wayland"
                                                          << "KDE" << true << FocusBackend::sway;
        QTest::newRow("GNOME on Wayland") << ":0"
                                          << "wayland-0"
                                          << ""
                                          << "wayland"
                                          << "ubuntu:GNOME" << false << FocusBackend::none;
    }
    void picks_the_backend() {
        QFETCH(QString, display);
        QFETCH(QString, wayland_display);
        QFETCH(QString, sway_socket);
        QFETCH(QString, platform);
        QFETCH(QString, desktop);
        QFETCH(bool, kwin_on_bus);
        QFETCH(FocusBackend, backend);
        // FocusSession takes the six values positionally, in the same order as the columns, so a
        // new field means changing both.
        const FocusSession session{display, wayland_display, sway_socket, platform, desktop, kwin_on_bus};
        QCOMPARE(focus_backend_for(session), backend);
        // The watcher is only created, never started. It must be null exactly for the rows
        // expecting none, so each other backend must yield a watcher.
        const std::unique_ptr<FocusWatcher> watcher = make_focus_watcher(session);
        QCOMPARE(watcher == nullptr, backend == FocusBackend::none);
    }

    // Each row: a session whose desktop does not list its windows.
    void lists_no_applications_where_the_desktop_does_not_data() {
        QTest::addColumn<QString>("desktop");
        QTest::addColumn<FocusBackend>("backend");
        // GNOME has no backend, while KDE does pick kwin. Both must still list nothing, so a
        // chosen backend does not by itself make applications listable.
        QTest::newRow("no backend") << "GNOME" << FocusBackend::none;
        QTest::newRow("KWin") << "KDE" << FocusBackend::kwin;
    }
    void lists_no_applications_where_the_desktop_does_not() {
        QFETCH(QString, desktop);
        QFETCH(FocusBackend, backend);
        // There is no X display and no sway socket, so only the desktop decides between none and
        // kwin.
        const FocusSession session{{},   QStringLiteral("wayland-0"), {}, QStringLiteral("wayland"), desktop,
                                   false};
        QCOMPARE(focus_backend_for(session), backend);
        QCOMPARE(open_applications(session), QStringList{});
    }

    // Each row: names as the desktop gives them, and as they are offered.
    void lists_each_application_once_data() {
        // Worked example from the first row: compared in lower case, the order is blender, code,
        // firefox, steam. The output is Blender, code, Firefox, steam, each keeping its own case.
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QStringList>("listed");
        QTest::newRow("sorted without regard to case") << QStringList{"steam", "Firefox", "code", "Blender"}
                                                       << QStringList{"Blender", "code", "Firefox", "steam"};
        QTest::newRow("the same name twice") << QStringList{"foot", "foot"} << QStringList{"foot"};
        // Steam, steam and STEAM count as one name, and the one met first in the input is the one
        // kept.
        QTest::newRow("the first of names differing in case stays")
            << QStringList{"Steam", "steam", "STEAM"} << QStringList{"Steam"};
        // Only A to Z are compared without case: É and é differ only by case yet both stay, in the
        // order shown.
        QTest::newRow("letters beyond A to Z are not folded")
            << QStringList{"\u00C9t\u00E9", "\u00E9t\u00E9"} << QStringList{"\u00C9t\u00E9", "\u00E9t\u00E9"};
        // Empty names are dropped, and an empty input gives an empty list rather than failing.
        QTest::newRow("empty names are left out") << QStringList{"", "game", ""} << QStringList{"game"};
        QTest::newRow("nothing") << QStringList{} << QStringList{};
    }
    void lists_each_application_once() {
        QFETCH(QStringList, names);
        QFETCH(QStringList, listed);
        QCOMPARE(application_list(names), listed);
    }

    // The wording is compared in full, so any change to the text returned by the static
    // not_available_text must be made here too.
    void says_once_where_none_follows() {
        QCOMPARE(FocusWatcher::not_available_text(),
                 QStringLiteral("automatic profiles are not available on this desktop"));
    }
};

// Runs with a QCoreApplication and no GUI, so the test needs no display server. The display and
// platform columns are only data handed to FocusSession.
QTEST_GUILESS_MAIN(TestFocusSession)
#include "test_focus_session.moc"
