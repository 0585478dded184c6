// A stand-in for KWin's scripting: a workspace in a JavaScript engine that
// runs the watcher's script as KWin would, and org.kde.KWin on a private
// session bus that loads, runs and unloads it, in a thread of its own so
// that the watcher's blocking calls are answered.
#pragma once

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusPendingCall>
#include <QJSEngine>
#include <QMap>
#include <QMutex>
#include <QObject>
#include <QStringList>
#include <QThread>
#include <functional>
#include <map>
#include <memory>
#include <optional>

#include "kwin_focus_watcher.h"

// A window as KWin's scripting shows it; no value for no window.
struct FakeWindow {
    QString resource_class;
    QString resource_name;
};

// KWin's `workspace` for one Plasma version, with callDBus handing each
// call's arguments to `call`. Plasma 5 gives the names as bytes.
class FakeWorkspace {
public:
    using Call = std::function<void(const QStringList&)>;
    FakeWorkspace(KWinScripting scripting, std::optional<FakeWindow> active, Call call);

    // Runs a script; the error KWin would log, "" when it ran.
    QString run(const QString& script);
    // Emits the version's activation signal.
    QString activate(const std::optional<FakeWindow>& window);

private:
    QJSValue window_value(const std::optional<FakeWindow>& window);

    KWinScripting scripting;
    QJSEngine engine;
    Call call;
};

class FakeKWin;

// A loaded script's object, where the Plasma version puts it.
class FakeScript : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.kwin.Script")

public:
    FakeScript(FakeKWin& kwin, QString file) : kwin(kwin), file(std::move(file)) {}

public slots:
    void run();

private:
    FakeKWin& kwin;
    QString file;
};

class FakeKWin : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.kwin.Scripting")

public:
    // Connects to the session bus and takes org.kde.KWin.
    FakeKWin(KWinScripting scripting, std::optional<FakeWindow> active);
    ~FakeKWin() override;

    bool owns_name() const { return owned; }
    // What KWin was asked, one call a line: "loadScript PLUGIN", "run PATH",
    // "unloadScript PLUGIN".
    QStringList calls() const;
    // The last script run: its text, its file's permissions, and what the
    // engine said of it ("" when it ran).
    QString script_text() const;
    QFile::Permissions script_permissions() const;
    QString script_error() const;
    QString script_file() const;
    // A plugin loaded before the watcher, as a run that crashed leaves it.
    void preload(const QString& plugin);
    // Scripts fail to run, with this D-Bus error.
    void refuse_runs() { refuse = true; }
    // Sends `call` from KWin's own connection.
    QDBusPendingCall send(const QDBusMessage& call) { return bus.asyncCall(call); }
    // The focus moves to `window`, as the running script hears it.
    void activate(const std::optional<FakeWindow>& window);

public slots:
    int loadScript(const QString& path, const QString& plugin);
    bool unloadScript(const QString& plugin);

private:
    friend class FakeScript;
    void run_script(const QString& file);
    void record(const QString& line);
    // Runs `job` in the fake's thread and waits for it.
    void in_thread(const std::function<void()>& job);

    KWinScripting scripting;
    std::optional<FakeWindow> active;
    QString connection_name;
    QDBusConnection bus;
    bool owned = false;
    bool refuse = false;
    QThread thread;  // the fake lives there
    QMap<QString, int> loaded;
    std::map<int, std::unique_ptr<FakeScript>> scripts;
    int next_id = 0;
    std::unique_ptr<FakeWorkspace> workspace;
    mutable QMutex mutex;
    QStringList log;
    QString text;
    QString file;
    QFile::Permissions permissions;
    QString error;
};
