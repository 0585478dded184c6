// The KWin watcher: its script run in a JavaScript engine as KWin runs it,
// for each Plasma version, and the watcher against a fake org.kde.KWin on a
// private session bus that loads the script, runs it and plays the focus.
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTest>

#include "fake_kwin.h"
#include "focus_watcher.h"
#include "kwin_focus_watcher.h"
#include "private_bus.h"

using Window = std::optional<FakeWindow>;
using Windows = QList<Window>;
// These let the test tables carry the types below as columns.
Q_DECLARE_METATYPE(KWinScripting)
Q_DECLARE_METATYPE(Window)
Q_DECLARE_METATYPE(Windows)
Q_DECLARE_METATYPE(FocusBackend)

namespace {

// The bus name the scripts under test are told to call back; the watcher's real name replaces it
// only in the bus tests.
const QString service = QStringLiteral(":1.42");

// The arguments callDBus is given for `window`, as the script should send them.
QStringList call_for(const Window& window) {
    // The script must send the callback's service, path, interface and method, then the class and
    // the name, with empty strings when no window is active.
    return {service,
            QLatin1String(KWinFocusWatcher::callback_path),
            QLatin1String(KWinFocusWatcher::callback_interface),
            QLatin1String(KWinFocusWatcher::callback_method),
            window ? window->resource_class : QString(),
            window ? window->resource_name : QString()};
}

const FakeWindow game{QStringLiteral("steam_app_730"), QStringLiteral("cs2")};
const FakeWindow konsole{QStringLiteral("org.kde.konsole"), QStringLiteral("konsole")};
const FakeWindow same_names{QStringLiteral("firefox"), QStringLiteral("firefox")};

// The names the watcher should report for `window`: class, then the name.
QStringList names_of(const Window& window) {
    // No window gives no names. The class comes first, and the name is added only when it is not
    // empty and not the same as the class: same_names gives just "firefox", and a window named
    // "Game" with no name gives "Game".
    if (!window) return {};
    QStringList names;
    if (!window->resource_class.isEmpty()) names << window->resource_class;
    if (!window->resource_name.isEmpty() && !names.contains(window->resource_name))
        names << window->resource_name;
    return names;
}

}  // namespace

class TestFocusKWin : public QObject {
    Q_OBJECT

private slots:
    void quotes_any_text_for_the_script_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("a unique bus name") << QStringLiteral(":1.42");
        QTest::newRow("quotes") << QStringLiteral("a\"b'c");
        QTest::newRow("a backslash before a quote") << QStringLiteral("\\\"");
        QTest::newRow("a line break and a tab") << QStringLiteral("a\nb\r\tc");
        // If quoting failed, this text would close the string and the call, then run code of its
        // own.
        QTest::newRow("the end of the call") << QStringLiteral("\"); workspace = null; (\"");
        QTest::newRow("line and paragraph separators") << QStringLiteral("a\u2028b\u2029c");
        QTest::newRow("letters beyond ASCII") << QStringLiteral("café 鼠标 \U0001F5B1");
        QTest::newRow("empty") << QString();
    }
    // The literal must hold printable ASCII only, so that a line break, a separator or a quote
    // inside it cannot end the string or the line in the script, and it must evaluate back to
    // exactly the same text.
    void quotes_any_text_for_the_script() {
        QFETCH(QString, text);
        const QString literal = KWinFocusWatcher::js_string(text);
        for (const QChar c : literal)
            QVERIFY2(c.unicode() >= 0x20 && c.unicode() < 0x7f, qPrintable(literal));
        QJSEngine engine;
        const QJSValue value = engine.evaluate(literal);
        QVERIFY2(value.isString(), qPrintable(value.toString()));
        QCOMPARE(value.toString(), text);
    }

    void script_tells_each_activation_data() {
        QTest::addColumn<KWinScripting>("scripting");
        QTest::addColumn<Window>("active");
        QTest::addColumn<Windows>("activations");
        QTest::newRow("Plasma 6") << KWinScripting::plasma6 << Window(konsole) << Windows{game, konsole};
        QTest::newRow("Plasma 6, no window at the start")
            << KWinScripting::plasma6 << Window() << Windows{game};
        QTest::newRow("Plasma 6, the desktop activated")
            << KWinScripting::plasma6 << Window(game) << Windows{Window(), same_names};
        QTest::newRow("Plasma 5, names as bytes")
            << KWinScripting::plasma5 << Window(konsole) << Windows{game};
        QTest::newRow("Plasma 5, no window at the start")
            << KWinScripting::plasma5 << Window() << Windows{same_names, Window()};
        QTest::newRow("Plasma 5, a window without a name")
            << KWinScripting::plasma5 << Window(game)
            << Windows{FakeWindow{QStringLiteral("Game"), QString()}};
    }
    // The script calls back once when it starts, for the window active then, and once more after
    // each activation, in that order.
    void script_tells_each_activation() {
        QFETCH(KWinScripting, scripting);
        QFETCH(Window, active);
        QFETCH(Windows, activations);
        QList<QStringList> calls;
        FakeWorkspace workspace(scripting, active, [&](const QStringList& arguments) { calls << arguments; });
        const QString script = KWinFocusWatcher::script_text(scripting, service);
        QCOMPARE(workspace.run(script), QString());
        QList<QStringList> expected{call_for(active)};
        for (const Window& window : activations) {
            QCOMPARE(workspace.activate(window), QString());
            expected << call_for(window);
        }
        QCOMPARE(calls, expected);
    }

    // The other version's script does not run: each names its own signal.
    void script_fits_one_plasma_only_data() {
        QTest::addColumn<KWinScripting>("written_for");
        QTest::addColumn<KWinScripting>("run_on");
        QTest::newRow("Plasma 6's script on Plasma 5") << KWinScripting::plasma6 << KWinScripting::plasma5;
        QTest::newRow("Plasma 5's script on Plasma 6") << KWinScripting::plasma5 << KWinScripting::plasma6;
    }
    void script_fits_one_plasma_only() {
        QFETCH(KWinScripting, written_for);
        QFETCH(KWinScripting, run_on);
        FakeWorkspace workspace(run_on, game, [](const QStringList&) {});
        // Connecting to the other version's signal throws a TypeError, so no wrong script runs
        // unnoticed.
        QVERIFY(workspace.run(KWinFocusWatcher::script_text(written_for, service))
                    .contains(QLatin1String("TypeError")));
    }

    void script_keeps_a_hostile_service_name() {
        // The name is built to close the string and add a second callDBus if it were pasted in
        // unquoted; exactly one call, whose first argument is the whole name, shows that it was
        // not.
        const QString name = QStringLiteral("x\", \"/\", \"i\", \"m\"); callDBus(\"evil");
        QList<QStringList> calls;
        FakeWorkspace workspace(KWinScripting::plasma6, game,
                                [&](const QStringList& arguments) { calls << arguments; });
        QCOMPARE(workspace.run(KWinFocusWatcher::script_text(KWinScripting::plasma6, name)), QString());
        QCOMPARE(calls.size(), 1);
        QCOMPARE(calls[0].value(0), name);
    }

    // The watcher on the bus: loads, runs, reports, refuses others, unloads.
    void follows_kwin_over_the_bus_data() {
        QTest::addColumn<KWinScripting>("scripting");
        QTest::addColumn<bool>("left_loaded");
        QTest::addColumn<QStringList>("calls");
        const QString plugin = QLatin1String(KWinFocusWatcher::plugin_name);
        // The script's object path shows the id: on Plasma 6 the first load is id 0, so the run is
        // on /Scripting/Script0.
        QTest::newRow("Plasma 6") << KWinScripting::plasma6 << false
                                  << QStringList{"loadScript " + plugin, "run /Scripting/Script0"};
        // This row expects a load, an unload and a second load, so the second script gets id 1 and
        // runs at /1.
        QTest::newRow("Plasma 5") << KWinScripting::plasma5 << false
                                  << QStringList{"loadScript " + plugin, "unloadScript " + plugin,
                                                 "loadScript " + plugin, "run /1"};
        // preload takes id 0, so the first loadScript is refused; the watcher then unloads the
        // plugin and loads it again, which gets id 1.
        QTest::newRow("Plasma 6, a script left by a run that crashed")
            << KWinScripting::plasma6 << true
            << QStringList{"loadScript " + plugin, "unloadScript " + plugin, "loadScript " + plugin,
                           "run /Scripting/Script1"};
    }
    void follows_kwin_over_the_bus() {
        QFETCH(KWinScripting, scripting);
        QFETCH(bool, left_loaded);
        QFETCH(QStringList, calls);
        const QString plugin = QLatin1String(KWinFocusWatcher::plugin_name);
        FakeKWin kwin(scripting, konsole);
        // The fake must hold org.kde.KWin on the private bus, or the watcher would find no KWin at
        // all.
        QVERIFY(kwin.owns_name());
        if (left_loaded) kwin.preload(plugin);
        auto watcher = std::make_unique<KWinFocusWatcher>();
        QCOMPARE(watcher->backend_name(), QStringLiteral("KWin"));
        QSignalSpy focused(watcher.get(), &FocusWatcher::focused);
        QVERIFY2(watcher->start(), qPrintable(watcher->problem()));
        QCOMPARE(kwin.calls(), calls);
        QCOMPARE(kwin.script_error(), QString());
        // The script is written for the watcher's own unique bus name, the one KWin must call
        // back.
        QCOMPARE(kwin.script_text(),
                 KWinFocusWatcher::script_text(scripting, QDBusConnection::sessionBus().baseService()));
        const QString file = kwin.script_file();
        // The script file must lie in $XDG_RUNTIME_DIR and be readable and writable by its owner
        // only.
        QCOMPARE(QFileInfo(file).absolutePath(),
                 QFileInfo(qEnvironmentVariable("XDG_RUNTIME_DIR")).absoluteFilePath());
        QCOMPARE(kwin.script_permissions(),
                 QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);

        // The window active when the script starts, then each activation.
        QTRY_COMPARE(watcher->names(), names_of(konsole));
        QCOMPARE(focused.takeFirst().value(0).toString(), konsole.resource_class);
        for (const Window& window : {Window(game), Window(), Window(same_names)}) {
            kwin.activate(window);
            QTRY_COMPARE(watcher->names(), names_of(window));
            // focused carries the class, or "" when no window is active.
            QCOMPARE(focused.takeFirst().value(0).toString(), window ? window->resource_class : QString());
        }
        QCOMPARE(kwin.script_error(), QString());

        // Another peer naming a window is refused, and changes nothing.
        const QString other_name = QStringLiteral("other-peer");
        {
            // A second connection is a different peer from the fake, so the watcher must refuse
            // its call with AccessDenied.
            QDBusConnection other = QDBusConnection::connectToBus(QDBusConnection::SessionBus, other_name);
            QDBusMessage call = QDBusMessage::createMethodCall(
                QDBusConnection::sessionBus().baseService(), QLatin1String(KWinFocusWatcher::callback_path),
                QLatin1String(KWinFocusWatcher::callback_interface),
                QLatin1String(KWinFocusWatcher::callback_method));
            call << game.resource_class << game.resource_name;
            const QDBusPendingCall pending = other.asyncCall(call);
            QTRY_VERIFY(pending.isFinished());
            QVERIFY(pending.isError());
            QCOMPARE(pending.error().type(), QDBusError::AccessDenied);
        }
        // The connection is closed by name once its object has gone out of scope.
        QDBusConnection::disconnectFromBus(other_name);
        QCOMPARE(watcher->names(), names_of(same_names));
        QVERIFY(focused.isEmpty());

        // Gone: the script unloaded and its file removed.
        watcher.reset();
        QCOMPARE(kwin.calls().constLast(), "unloadScript " + plugin);
        QVERIFY(!QFileInfo::exists(file));
    }

    // A call with other arguments than a class and a name is refused.
    void refuses_other_arguments() {
        FakeKWin kwin(KWinScripting::plasma6, game);
        KWinFocusWatcher watcher;
        QVERIFY2(watcher.start(), qPrintable(watcher.problem()));
        QTRY_COMPARE(watcher.names(), names_of(game));
        // As KWin itself, from its own connection.
        QDBusMessage call = QDBusMessage::createMethodCall(
            QDBusConnection::sessionBus().baseService(), QLatin1String(KWinFocusWatcher::callback_path),
            QLatin1String(KWinFocusWatcher::callback_interface),
            QLatin1String(KWinFocusWatcher::callback_method));
        call << konsole.resource_class;
        // Sent from the fake's connection, the call comes from KWin as the script's would, so only
        // the missing name argument can make it fail with InvalidArgs.
        const QDBusPendingCall pending = kwin.send(call);
        QTRY_VERIFY(pending.isFinished());
        QVERIFY(pending.isError());
        QCOMPARE(pending.error().type(), QDBusError::InvalidArgs);
        QCOMPARE(watcher.names(), names_of(game));
    }

    void says_why_it_cannot_start_data() {
        QTest::addColumn<bool>("kwin_there");
        QTest::addColumn<bool>("runtime_folder");
        QTest::addColumn<QString>("problem");
        QTest::newRow("no KWin on the bus") << false << true << "org.kde.KWin is not on the session bus";
        QTest::newRow("no runtime folder") << true << false << "$XDG_RUNTIME_DIR is not set";
        QTest::newRow("KWin refuses to run the script") << true << true << "the script cannot run";
    }
    void says_why_it_cannot_start() {
        QFETCH(bool, kwin_there);
        QFETCH(bool, runtime_folder);
        QFETCH(QString, problem);
        std::optional<FakeKWin> kwin;
        if (kwin_there) {
            kwin.emplace(KWinScripting::plasma6, game);
            kwin->refuse_runs();
        }
        const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
        // Only this row runs without the runtime folder; the value is put back below.
        if (!runtime_folder) qunsetenv("XDG_RUNTIME_DIR");
        {
            KWinFocusWatcher watcher;
            const bool started = watcher.start();
            // The variable is restored right after start and before any check, because a failing
            // QVERIFY returns from the test and would leave it unset.
            qputenv("XDG_RUNTIME_DIR", runtime);
            QVERIFY(!started);
            QVERIFY2(watcher.problem().startsWith(QLatin1String("cannot reach KWin: ")),
                     qPrintable(watcher.problem()));
            QVERIFY2(watcher.problem().contains(problem), qPrintable(watcher.problem()));
        }
        // Nothing stays loaded in KWin.
        if (kwin) {
            const QStringList calls = kwin->calls();
            // Every load must have a matching unload, so a failed start leaves nothing in KWin.
            QCOMPARE(calls.count(QStringLiteral("loadScript torvale-focus")),
                     calls.count(QStringLiteral("unloadScript torvale-focus")));
        }
    }

    // A Plasma session that does not name itself is found by KWin on the bus.
    void finds_kwin_on_the_bus_data() {
        QTest::addColumn<bool>("kwin_there");
        QTest::addColumn<QString>("desktop");
        QTest::addColumn<FocusBackend>("backend");
        QTest::newRow("KWin on the bus") << true << "" << FocusBackend::kwin;
        QTest::newRow("nothing on the bus") << false << "" << FocusBackend::none;
        // A desktop named KDE chooses KWin even when no KWin is on the bus.
        QTest::newRow("named KDE, nothing on the bus") << false << "KDE" << FocusBackend::kwin;
        QTest::newRow("GNOME") << false << "GNOME" << FocusBackend::none;
    }
    void finds_kwin_on_the_bus() {
        QFETCH(bool, kwin_there);
        QFETCH(QString, desktop);
        QFETCH(FocusBackend, backend);
        std::optional<FakeKWin> kwin;
        if (kwin_there) kwin.emplace(KWinScripting::plasma6, game);
        // Only WAYLAND_DISPLAY and XDG_CURRENT_DESKTOP are left set, so the session is described
        // by the desktop's name and KWin's presence on the bus.
        qunsetenv("DISPLAY");
        qunsetenv("SWAYSOCK");
        qputenv("WAYLAND_DISPLAY", "wayland-0");
        qputenv("XDG_CURRENT_DESKTOP", desktop.toUtf8());
        const FocusSession session = FocusSession::from_environment(QStringLiteral("wayland"));
        // The variables are removed after the session is read, so later tests do not see them.
        qunsetenv("WAYLAND_DISPLAY");
        qunsetenv("XDG_CURRENT_DESKTOP");
        QCOMPARE(focus_backend_for(session), backend);
    }
};

int main(int argc, char* argv[]) {
    // The private bus is a local of main, so it outlives every test run by qExec below.
    PrivateSessionBus bus(SESSION_BUS_CONFIG);
    prepare_private_desktop(bus);
    QCoreApplication application(argc, argv);
    TestFocusKWin test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_focus_kwin.moc"
