// The X11 watcher against a real X server: the test plays the window
// manager's part, making windows with known WM_CLASS and naming the active
// one in _NET_ACTIVE_WINDOW on the root window, as a window manager does.
#include <xcb/xcb.h>

#include <QSignalSpy>
#include <QTest>
#include <cstdlib>
#include <map>
#include <memory>
#include <vector>

#include "x11_focus_watcher.h"

namespace {

// Plays the window manager for the tests through one XCB connection to the display DISPLAY names,
// writing on the first screen's root window the two properties a window manager keeps there. Each
// change is flushed at once, so other clients of the server can see it before the test waits for a
// report.
class Desktop {
public:
    // If the connection fails, the constructor stops here and leaves root and both atoms 0;
    // connected() then fails initTestCase before anything uses them.
    Desktop() : x(xcb_connect(nullptr, nullptr)) {
        if (xcb_connection_has_error(x) != 0) return;
        root = xcb_setup_roots_iterator(xcb_get_setup(x)).data->root;
        active_window = atom("_NET_ACTIVE_WINDOW");
        client_list = atom("_NET_CLIENT_LIST");
    }
    ~Desktop() { xcb_disconnect(x); }
    Desktop(const Desktop&) = delete;
    Desktop& operator=(const Desktop&) = delete;

    bool connected() const { return xcb_connection_has_error(x) == 0; }

    // A small window; WM_CLASS holds these bytes unless they are null.
    xcb_window_t window(const QByteArray* wm_class) {
        const xcb_window_t window = xcb_generate_id(x);
        xcb_create_window(x, XCB_COPY_FROM_PARENT, window, root, 0, 0, 10, 10, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0, nullptr);
        if (wm_class != nullptr) name(window, *wm_class);
        xcb_map_window(x, window);
        xcb_flush(x);
        return window;
    }
    // Replaces WM_CLASS with 8-bit STRING data of exactly the bytes given: the instance and then
    // the class, each ending in a null byte, as "alpha\0Alpha\0" does in 12 bytes. Naming a window
    // again overwrites its earlier class.
    void name(xcb_window_t window, const QByteArray& wm_class) {
        xcb_change_property(x, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8,
                            static_cast<quint32>(wm_class.size()), wm_class.constData());
        xcb_flush(x);
    }
    void destroy(xcb_window_t window) {
        xcb_destroy_window(x, window);
        xcb_flush(x);
    }
    // The windows the window manager lists as its clients; none removes
    // the list.
    void list_clients(const std::vector<xcb_window_t>& windows) {
        // Deleting the property, rather than writing an empty one, is the case the row "no list on
        // the root window" needs.
        if (windows.empty()) {
            xcb_delete_property(x, root, client_list);
        } else {
            // Format 32 with one window ID per item, so the count is the number of windows, not of
            // bytes.
            xcb_change_property(x, XCB_PROP_MODE_REPLACE, root, client_list, XCB_ATOM_WINDOW, 32,
                                static_cast<quint32>(windows.size()), windows.data());
        }
        xcb_flush(x);
    }
    void activate(xcb_window_t window) {
        // One 32-bit window ID; XCB_WINDOW_NONE writes 0, the value for no active window.
        xcb_change_property(x, XCB_PROP_MODE_REPLACE, root, active_window, XCB_ATOM_WINDOW, 32, 1, &window);
        xcb_flush(x);
    }

private:
    xcb_atom_t atom(const char* name) {
        // only_if_exists is 0, so the atom is created if the server lacks it; the reply is awaited
        // at once and freed with free, as XCB requires.
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
            x, xcb_intern_atom(x, 0, static_cast<quint16>(qstrlen(name)), name), nullptr);
        const xcb_atom_t atom = reply->atom;
        std::free(reply);
        return atom;
    }

    xcb_connection_t* x;
    xcb_window_t root = 0;
    xcb_atom_t active_window = 0;
    xcb_atom_t client_list = 0;
};

}  // namespace

class TestFocusX11 : public QObject {
    Q_OBJECT

private slots:
    // The windows are made once for every test and kept by the names the data rows use. "Alpha
    // again" carries the same bytes as "Alpha", "game" has instance and class alike, "tool" has an
    // empty class and "unnamed" has no WM_CLASS. "gone" is destroyed at once, so its ID names no
    // window, and "None" maps to XCB_WINDOW_NONE.
    void initTestCase() {
        QVERIFY2(desktop.connected(), "no X server: the test runs under xvfb-run");
        // The length is given because building from a bare char pointer stops at the first null
        // byte: "alpha" and "Alpha" with their nulls make 6 + 6 = 12 bytes, "beta-instance" and
        // "Beta" make 14 + 5 = 19, and "tool\0\0" is 6 bytes with an empty class.
        const QByteArray alpha("alpha\0Alpha\0", 12);
        const QByteArray alpha_again("alpha\0Alpha\0", 12);
        const QByteArray beta("beta-instance\0Beta\0", 19);
        const QByteArray game("game\0game\0", 10);
        const QByteArray instance_only("tool\0\0", 6);
        windows["Alpha"] = desktop.window(&alpha);
        windows["Alpha again"] = desktop.window(&alpha_again);
        windows["Beta"] = desktop.window(&beta);
        windows["game"] = desktop.window(&game);
        windows["tool"] = desktop.window(&instance_only);
        windows["unnamed"] = desktop.window(nullptr);
        windows["gone"] = desktop.window(&beta);
        desktop.destroy(windows["gone"]);
        windows["None"] = XCB_WINDOW_NONE;
    }

    // Each row: the windows made active in turn, each as "window=report",
    // "-" where the watcher reports nothing (the same application again),
    // and the names it holds at the end.
    void follows_the_active_window_data() {
        // A step reads as window=report: "Alpha again=-" makes a window active with no report
        // awaited, while "unnamed=" expects a report of the empty name.
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QStringList>("last_names");
        QTest::newRow("two applications in turn")
            << QStringList{"Alpha=Alpha", "Beta=Beta", "Alpha=Alpha"} << QStringList{"Alpha", "alpha"};
        QTest::newRow("the class and the instance")
            << QStringList{"Beta=Beta"} << QStringList{"Beta", "beta-instance"};
        QTest::newRow("a second window of the same application")
            << QStringList{"Alpha=Alpha", "Alpha again=-", "Beta=Beta"}
            << QStringList{"Beta", "beta-instance"};
        QTest::newRow("instance and class alike") << QStringList{"game=game"} << QStringList{"game"};
        QTest::newRow("an empty class gives the instance") << QStringList{"tool=tool"} << QStringList{"tool"};
        QTest::newRow("a window without WM_CLASS is none")
            << QStringList{"Alpha=Alpha", "unnamed=", "Beta=Beta"} << QStringList{"Beta", "beta-instance"};
        QTest::newRow("no active window")
            << QStringList{"Beta=Beta", "None=", "Alpha=Alpha"} << QStringList{"Alpha", "alpha"};
        QTest::newRow("ends with none") << QStringList{"Beta=Beta", "None="} << QStringList{};
        // gone's ID names no window any more, so its class cannot be read and it is reported as no
        // name.
        QTest::newRow("a window gone before it was read")
            << QStringList{"Alpha=Alpha", "gone=", "Beta=Beta"} << QStringList{"Beta", "beta-instance"};
    }
    void follows_the_active_window() {
        QFETCH(QStringList, steps);
        QFETCH(QStringList, last_names);
        // The watcher starts with no window active, which it reports first.
        desktop.activate(XCB_WINDOW_NONE);
        X11FocusWatcher watcher;
        QSignalSpy spy(&watcher, &FocusWatcher::focused);
        QVERIFY2(watcher.start(), qPrintable(watcher.problem()));
        // The report from start is there when start returns, with no waiting; takeFirst removes
        // it, so heard later holds only the changes.
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.takeFirst().constFirst().toString(), QString());
        QCOMPARE(watcher.backend_name(), QStringLiteral("X11"));

        // Each report is waited for before the next change: the watcher
        // reads the property as it is when it hears of a change.
        QStringList expected;
        for (const QString& step : steps) {
            const QString window = step.section(u'=', 0, 0);
            // section(u'=', 1) keeps everything after the first '=', so "unnamed=" yields an empty
            // report and "Beta=Beta" yields "Beta".
            const QString report = step.section(u'=', 1);
            desktop.activate(windows.at(window));
            // A "-" step adds nothing and waits for nothing; if the watcher reported it anyway,
            // the count would run ahead and the final list comparison would fail.
            if (report != QLatin1String("-")) expected << report;
            // QTRY_COMPARE runs the event loop while it polls, so the watcher can handle what the
            // server sends until the count reaches the size expected.
            if (report != QLatin1String("-")) QTRY_COMPARE(spy.count(), expected.size());
        }
        QStringList heard;
        for (const QList<QVariant>& arguments : std::as_const(spy))
            heard << arguments.constFirst().toString();
        QCOMPARE(heard, expected);
        // The last focus's names are the class first and the instance only where it differs:
        // {"Alpha", "alpha"} for Alpha, {"game"} for game, and an empty list after None.
        QCOMPARE(watcher.names(), last_names);
    }

    void reports_what_the_window_already_active_is() {
        desktop.activate(windows.at("Beta"));
        X11FocusWatcher watcher;
        QSignalSpy spy(&watcher, &FocusWatcher::focused);
        QVERIFY(watcher.start());
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.takeFirst().constFirst().toString(), QStringLiteral("Beta"));
    }

    void hears_a_class_given_after_the_focus() {
        // The window has no WM_CLASS yet, so the first report is the empty name; giving the class
        // later must produce a report although _NET_ACTIVE_WINDOW never changes.
        const xcb_window_t late = desktop.window(nullptr);
        desktop.activate(late);
        X11FocusWatcher watcher;
        QSignalSpy spy(&watcher, &FocusWatcher::focused);
        QVERIFY(watcher.start());
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.takeFirst().constFirst().toString(), QString());
        desktop.name(late, QByteArray("late\0Late\0", 10));
        QTRY_COMPARE(spy.count(), 1);
        QCOMPARE(spy.takeFirst().constFirst().toString(), QStringLiteral("Late"));
        desktop.destroy(late);
    }

    // Each row: the windows the window manager lists, and the applications
    // offered for a rule.
    void lists_the_open_applications_data() {
        // An application is listed by its class, and by its instance too where the two differ
        // other than in case. It appears once however many windows share it, and the list is
        // sorted ignoring case: Alpha, Beta, beta-instance, game, tool.
        QTest::addColumn<QStringList>("clients");
        QTest::addColumn<QStringList>("applications");
        QTest::newRow("the class, and the instance where it differs")
            << QStringList{"Beta"} << QStringList{"Beta", "beta-instance"};
        QTest::newRow("an instance that differs only in case is the same application")
            << QStringList{"Alpha"} << QStringList{"Alpha"};
        QTest::newRow("two windows of one application, once")
            << QStringList{"Alpha", "Alpha again"} << QStringList{"Alpha"};
        QTest::newRow("sorted without regard to case")
            << QStringList{"tool", "game", "Beta", "Alpha"}
            << QStringList{"Alpha", "Beta", "beta-instance", "game", "tool"};
        QTest::newRow("a window without WM_CLASS names nothing")
            << QStringList{"unnamed", "game"} << QStringList{"game"};
        QTest::newRow("a window gone before it was read")
            << QStringList{"gone", "Beta"} << QStringList{"Beta", "beta-instance"};
        QTest::newRow("no list on the root window") << QStringList{} << QStringList{};
        QTest::newRow("windows not listed are not open applications")
            << QStringList{"game"} << QStringList{"game"};
    }
    void lists_the_open_applications() {
        QFETCH(QStringList, clients);
        QFETCH(QStringList, applications);
        std::vector<xcb_window_t> listed;
        for (const QString& client : clients) listed.push_back(windows.at(client));
        desktop.list_clients(listed);
        QCOMPARE(X11FocusWatcher::open_applications({}), applications);
        // The session picks the X11 backend for the same list.
        const FocusSession x11{qEnvironmentVariable("DISPLAY"), {}, {}, QStringLiteral("xcb"), {}, false};
        QCOMPARE(open_applications(x11), applications);
    }

    void a_display_that_cannot_be_reached_lists_nothing() {
        // No server is expected at display :4242; an unreachable display gives an empty list
        // rather than a failure.
        QCOMPARE(X11FocusWatcher::open_applications(QStringLiteral(":4242")), QStringList{});
    }

    void a_display_that_cannot_be_reached_is_said() {
        X11FocusWatcher watcher(QStringLiteral(":4242"));
        QVERIFY(!watcher.start());
        QVERIFY(watcher.problem().contains(QStringLiteral(":4242")));
    }

private:
    Desktop desktop;
    std::map<QString, xcb_window_t> windows;
};

QTEST_GUILESS_MAIN(TestFocusX11)
#include "test_focus_x11.moc"
