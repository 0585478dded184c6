#include "fake_kwin.h"

#include <QDBusMessage>
#include <QFile>
#include <QMutexLocker>

namespace {

// callDBus's arguments, handed from the engine to C++.
class CallBridge final : public QObject {
    Q_OBJECT

public:
    // Holds its own copy of the workspace's call.
    explicit CallBridge(FakeWorkspace::Call call) : call(std::move(call)) {}
    // Each JavaScript argument is turned into text, so callDBus(":1.42", "/p", "i", "m") reaches
    // call as four strings.
    Q_INVOKABLE void send(const QVariantList& arguments) {
        QStringList texts;
        for (const QVariant& argument : arguments) texts << argument.toString();
        call(texts);
    }

private:
    FakeWorkspace::Call call;
};

QString error_of(const QJSValue& value) {
    if (!value.isError()) return {};
    return value.toString() +
           QStringLiteral(" (line %1)").arg(value.property(QStringLiteral("lineNumber")).toInt());
}

// Numbers the fakes' connections, starting at fake-kwin-1, so that several fakes in one process
// each have a name of their own.
int fake_count = 0;

}  // namespace

FakeWorkspace::FakeWorkspace(KWinScripting scripting, std::optional<FakeWindow> active, Call call)
    : scripting(scripting), call(std::move(call)) {
    const bool six = scripting == KWinScripting::plasma6;
    // connect only stores each handler; activate calls them later, in the order they were stored.
    QJSValue signal =
        engine.evaluate(QStringLiteral("({handlers: [], connect(f) { this.handlers.push(f); }})"));
    QJSValue workspace = engine.newObject();
    // Plasma 6 uses windowActivated and activeWindow, Plasma 5 clientActivated and activeClient; a
    // script written for the other version meets undefined there.
    workspace.setProperty(six ? QStringLiteral("windowActivated") : QStringLiteral("clientActivated"),
                          signal);
    workspace.setProperty(six ? QStringLiteral("activeWindow") : QStringLiteral("activeClient"),
                          window_value(active));
    engine.globalObject().setProperty(QStringLiteral("workspace"), workspace);
    QJSValue bridge = engine.newQObject(new CallBridge(this->call));  // the engine owns it
    // The bridge's send takes a single list, so callDBus is a JavaScript wrapper that gathers its
    // arguments into an array and passes them on.
    engine.globalObject().setProperty(
        QStringLiteral("callDBus"),
        engine
            .evaluate(QStringLiteral(
                "(function (bridge) {"
                "    return function () { bridge.send(Array.prototype.slice.call(arguments)); };"
                "})"))
            .call({bridge}));
}

QString FakeWorkspace::run(const QString& script) {
    // The file name given here is the one the engine puts into its errors.
    return error_of(engine.evaluate(script, QStringLiteral("torvale-focus.js")));
}

QString FakeWorkspace::activate(const std::optional<FakeWindow>& window) {
    const QString signal = scripting == KWinScripting::plasma6 ? QStringLiteral("windowActivated")
                                                               : QStringLiteral("clientActivated");
    // The handlers are read when the signal fires, so every handler the script has connected by
    // then is called.
    const QJSValue handlers = engine.globalObject()
                                  .property(QStringLiteral("workspace"))
                                  .property(signal)
                                  .property(QStringLiteral("handlers"));
    const int count = handlers.property(QStringLiteral("length")).toInt();
    for (int i = 0; i < count; ++i) {
        const QString error =
            error_of(handlers.property(static_cast<quint32>(i)).call({window_value(window)}));
        // The first handler that throws stops the rest, and its error is returned; with no
        // handlers, "" is returned.
        if (!error.isEmpty()) return error;
    }
    return {};
}

QJSValue FakeWorkspace::window_value(const std::optional<FakeWindow>& window) {
    // No window is JavaScript null.
    if (!window) return QJSValue(QJSValue::NullValue);
    QJSValue value = engine.newObject();
    // Plasma 5's names are bytes: an ArrayBuffer in the engine.
    QJSValue to_bytes = engine.evaluate(
        QStringLiteral("(function (s) { const b = new Uint8Array(s.length);"
                       "  for (let i = 0; i < s.length; ++i) b[i] = s.charCodeAt(i); return b.buffer; })"));
    const auto name = [&](const QString& text) {
        return scripting == KWinScripting::plasma6 ? QJSValue(text) : to_bytes.call({text});
    };
    value.setProperty(QStringLiteral("resourceClass"), name(window->resource_class));
    value.setProperty(QStringLiteral("resourceName"), name(window->resource_name));
    return value;
}

void FakeScript::run() {
    // The log line holds the path of the object called, such as "run /Scripting/Script0", not the
    // script's file.
    kwin.record(QStringLiteral("run ") + message().path());
    if (kwin.refuse) {
        sendErrorReply(QStringLiteral("org.kde.kwin.Error"), QStringLiteral("the script cannot run"));
        return;
    }
    kwin.run_script(file);
}

FakeKWin::FakeKWin(KWinScripting scripting, std::optional<FakeWindow> active)
    : scripting(scripting),
      active(std::move(active)),
      connection_name(QStringLiteral("fake-kwin-%1").arg(++fake_count)),
      bus(QDBusConnection::connectToBus(QDBusConnection::SessionBus, connection_name)) {
    // The object is moved before its thread starts, so the bus delivers its slots to that thread
    // while the test's thread waits in its blocking calls. owned is false if either registration
    // fails.
    moveToThread(&thread);
    thread.start();
    owned = bus.registerObject(QStringLiteral("/Scripting"), this, QDBusConnection::ExportAllSlots) &&
            bus.registerService(QStringLiteral("org.kde.KWin"));
}

FakeKWin::~FakeKWin() {
    // The scripts and the workspace were made in the fake's thread and are destroyed there, which
    // needs the thread still running; that is why it is stopped last.
    in_thread([this] {
        scripts.clear();
        workspace.reset();
    });
    bus.unregisterService(QStringLiteral("org.kde.KWin"));
    bus.unregisterObject(QStringLiteral("/Scripting"));
    QDBusConnection::disconnectFromBus(connection_name);
    thread.quit();
    thread.wait();
}

QStringList FakeKWin::calls() const {
    const QMutexLocker lock(&mutex);
    return log;
}

QString FakeKWin::script_text() const {
    const QMutexLocker lock(&mutex);
    return text;
}

QFile::Permissions FakeKWin::script_permissions() const {
    const QMutexLocker lock(&mutex);
    return permissions;
}

QString FakeKWin::script_error() const {
    const QMutexLocker lock(&mutex);
    return error;
}

QString FakeKWin::script_file() const {
    const QMutexLocker lock(&mutex);
    return file;
}

void FakeKWin::preload(const QString& plugin) {
    // The plugin takes an id but gets no script object, so a later loadScript of it returns -1 and
    // its unload erases nothing.
    in_thread([&] { loaded.insert(plugin, next_id++); });
}

void FakeKWin::activate(const std::optional<FakeWindow>& window) {
    in_thread([&] {
        // The window is kept even with no workspace yet, so a script run later starts with it as
        // the active window.
        active = window;
        if (!workspace) return;
        const QString failed = workspace->activate(window);
        const QMutexLocker lock(&mutex);
        if (!failed.isEmpty()) error = failed;
    });
}

int FakeKWin::loadScript(const QString& path, const QString& plugin) {
    record(QStringLiteral("loadScript ") + plugin);
    {
        const QMutexLocker lock(&mutex);
        // The path is kept even when the load is refused below.
        file = path;
    }
    // A plugin that is already loaded is refused with -1, as KWin does.
    if (loaded.contains(plugin)) return -1;
    const int id = next_id++;
    loaded.insert(plugin, id);
    auto script = std::make_unique<FakeScript>(*this, path);
    // Ids run from 0 and are shared with preload: on Plasma 5, a load, an unload and a second load
    // put the second script at /1.
    const QString object = scripting == KWinScripting::plasma6 ? QStringLiteral("/Scripting/Script%1").arg(id)
                                                               : QStringLiteral("/%1").arg(id);
    bus.registerObject(object, script.get(), QDBusConnection::ExportAllSlots);
    scripts[id] = std::move(script);
    return id;
}

bool FakeKWin::unloadScript(const QString& plugin) {
    record(QStringLiteral("unloadScript ") + plugin);
    // An unknown plugin gives false.
    if (!loaded.contains(plugin)) return false;
    const int id = loaded.take(plugin);
    // Only a load that made a script has an object to unregister and a workspace to drop.
    if (scripts.erase(id) > 0) {
        bus.unregisterObject(scripting == KWinScripting::plasma6
                                 ? QStringLiteral("/Scripting/Script%1").arg(id)
                                 : QStringLiteral("/%1").arg(id));
        // Its connections go with it.
        workspace.reset();
    }
    return true;
}

void FakeKWin::run_script(const QString& path) {
    QFile source(path);
    const bool read = source.open(QIODevice::ReadOnly);
    const QString script = read ? QString::fromUtf8(source.readAll()) : QString();
    {
        const QMutexLocker lock(&mutex);
        text = script;
        permissions = source.permissions();
        error = read ? QString() : QStringLiteral("cannot read ") + path;
    }
    if (!read) return;
    // Each run replaces the previous workspace together with its handlers. A call with fewer than
    // four arguments is dropped; the first four are service, path, interface and method, and the
    // rest become the call's arguments. It is sent from this fake's own connection, so the
    // receiver sees the fake as the sender.
    workspace = std::make_unique<FakeWorkspace>(scripting, active, [this](const QStringList& arguments) {
        if (arguments.size() < 4) return;
        QDBusMessage call =
            QDBusMessage::createMethodCall(arguments[0], arguments[1], arguments[2], arguments[3]);
        for (qsizetype i = 4; i < arguments.size(); ++i) call << arguments[i];
        bus.asyncCall(call);
    });
    const QString failed = workspace->run(script);
    const QMutexLocker lock(&mutex);
    error = failed;
}

void FakeKWin::record(const QString& line) {
    const QMutexLocker lock(&mutex);
    log << line;
}

void FakeKWin::in_thread(const std::function<void()>& job) {
    // The job is run in the fake's thread while this one waits, so the reference to job stays
    // valid until it ends. Calling this from the fake's own thread would deadlock.
    QMetaObject::invokeMethod(
        this, [&job] { job(); }, Qt::BlockingQueuedConnection);
}

#include "fake_kwin.moc"
