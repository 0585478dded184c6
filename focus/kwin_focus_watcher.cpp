/*
 * Follows the focus on KWin by loading a small JavaScript into KWin over its D-Bus scripting
 * interface; the script calls back on this program's own bus connection with the active window's
 * class and name. start() checks the bus, records the current owner of org.kde.KWin and watches
 * for owner changes, then registers Callback at callback_path. It writes the script into a file
 * under $XDG_RUNTIME_DIR and runs it, trying Plasma 6's names before Plasma 5's. Callback passes
 * each call to activated(), which accepts it only from the recorded owner and hands the names to
 * report(). unload() and the destructor remove the script by plugin_name and unregister the
 * object.
 */
#include "kwin_focus_watcher.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDBusServiceWatcher>
#include <QDBusVirtualObject>
#include <QDir>
#include <QFile>

namespace {

const QString kwin_service = QStringLiteral("org.kde.KWin");
const QString scripting_path = QStringLiteral("/Scripting");
const QString scripting_interface = QStringLiteral("org.kde.kwin.Scripting");
const QString script_interface = QStringLiteral("org.kde.kwin.Script");
// KWin answers at once; a hung one must not hold the program for long.
constexpr int call_timeout_ms = 5000;

// What the script uses of KWin's scripting, by Plasma version.
struct ScriptingNames {
    // The workspace signal the script connects tell() to.
    const char* signal;
    // The workspace property read once, so the window that is already active is reported at start.
    const char* active_window;
};

// Every value other than plasma6 gets Plasma 5's names.
ScriptingNames names_of(KWinScripting scripting) {
    if (scripting == KWinScripting::plasma6) return {"windowActivated", "activeWindow"};
    return {"clientActivated", "activeClient"};
}

// The running script's object: /Scripting/Script<id> on Plasma 6, /<id> on Plasma 5.
QString script_path(KWinScripting scripting, int id) {
    // id is the number loadScript answered.
    if (scripting == KWinScripting::plasma6) return QStringLiteral("/Scripting/Script%1").arg(id);
    return QStringLiteral("/%1").arg(id);
}

}  // namespace

// The object the script calls: handles the raw message, so the sender is
// checked before anything is read from it.
class KWinFocusWatcher::Callback final : public QDBusVirtualObject {
public:
    // The watcher keeps this object in callback, and its destructor unregisters the path before
    // that member goes away.
    explicit Callback(KWinFocusWatcher& watcher) : owner(watcher) {}

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        // Any other interface or member on the path is left unhandled by returning false.
        if (message.interface() != QLatin1String(callback_interface) ||
            message.member() != QLatin1String(callback_method)) {
            return false;
        }
        QDBusMessage answer;
        // Two strings exactly, so activated() can read both arguments as strings.
        if (message.signature() != QLatin1String("ss")) {
            answer = message.createErrorReply(QDBusError::InvalidArgs,
                                              QStringLiteral("expected a class and a name"));
        } else if (!owner.activated(message)) {
            answer = message.createErrorReply(QDBusError::AccessDenied,
                                              QStringLiteral("only KWin tells which window is active"));
        } else {
            answer = message.createReply();
        }
        // A call sent without expecting a reply gets none.
        if (message.isReplyRequired()) connection.send(answer);
        return true;
    }

    // Describes the single method with its two string arguments for anyone who introspects the
    // path.
    QString introspect(const QString&) const override {
        return QStringLiteral(R"(<interface name="%1"><method name="%2">)"
                              R"(<arg name="resource_class" type="s" direction="in"/>)"
                              R"(<arg name="resource_name" type="s" direction="in"/>)"
                              R"(</method></interface>)")
            .arg(QLatin1String(callback_interface), QLatin1String(callback_method));
    }

private:
    KWinFocusWatcher& owner;
};

KWinFocusWatcher::KWinFocusWatcher() = default;

KWinFocusWatcher::~KWinFocusWatcher() {
    // The script is unloaded first, so it stops calling before the path goes away.
    unload();
    // The path is unregistered only if start() registered it.
    if (connected) QDBusConnection::sessionBus().unregisterObject(QLatin1String(callback_path));
}

QString KWinFocusWatcher::js_string(const QString& text) {
    QString literal = QStringLiteral("\"");
    for (const QChar c : text) {
        const char16_t unit = c.unicode();
        if (unit == u'"' || unit == u'\\') {
            literal += QLatin1Char('\\');
            literal += c;
        } else if (unit >= 0x20 && unit < 0x7f) {
            literal += c;
        } else {
            // Everything else escaped: control characters, line separators
            // and whatever the file's reader might take for another encoding.
            literal += QStringLiteral("\\u%1").arg(static_cast<unsigned>(unit), 4, 16, QLatin1Char('0'));
        }
    }
    literal += QLatin1Char('"');
    return literal;
}

// The multi-argument arg() fills all six markers in one pass, so a '%' in an inserted text is
// never taken for a marker. The four strings go in as quoted literals, while the signal and
// property names go in bare, as identifiers.
QString KWinFocusWatcher::script_text(KWinScripting scripting, const QString& service) {
    const ScriptingNames names = names_of(scripting);
    return QStringLiteral(R"js("use strict";
// Tells Torvale which application has the focus, as KWin activates windows.
const service = %1;
function text(value) {
    // Plasma 5 gives a window's class and name as bytes, ASCII in practice.
    if (value instanceof ArrayBuffer) {
        let name = "";
        for (const byte of new Uint8Array(value)) name += String.fromCharCode(byte);
        return name;
    }
    return value ? String(value) : "";
}
function tell(window) {
    callDBus(service, %2, %3, %4,
             window ? text(window.resourceClass) : "", window ? text(window.resourceName) : "");
}
workspace.%5.connect(tell);
tell(workspace.%6);
)js")
        .arg(js_string(service), js_string(QLatin1String(callback_path)),
             js_string(QLatin1String(callback_interface)), js_string(QLatin1String(callback_method)),
             QLatin1String(names.signal), QLatin1String(names.active_window));
}

// An error reply to isServiceRegistered counts as not registered.
bool KWinFocusWatcher::on_session_bus() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    return bus.isConnected() && bus.interface()->isServiceRegistered(kwin_service).value();
}

bool KWinFocusWatcher::start() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        set_problem(tr("cannot reach KWin: no session bus (%1)").arg(bus.lastError().message()));
        return false;
    }
    // The unique name of KWin's connection, which activated() compares each caller with.
    const QDBusReply<QString> owner = bus.interface()->serviceOwner(kwin_service);
    if (!owner.isValid()) {
        set_problem(tr("cannot reach KWin: %1 is not on the session bus").arg(kwin_service));
        return false;
    }
    kwin_owner = owner.value();
    // KWin gone takes its scripts along: nothing more will come.
    owner_watch =
        std::make_unique<QDBusServiceWatcher>(kwin_service, bus, QDBusServiceWatcher::WatchForOwnerChange);
    connect(owner_watch.get(), &QDBusServiceWatcher::serviceOwnerChanged, this,
            [this](const QString&, const QString&, const QString& new_owner) {
                // new_owner is empty when KWin leaves, so activated() refuses every call until
                // another owner appears; loaded is cleared because the scripts left with the old
                // KWin, and report({}) says that nothing has the focus.
                kwin_owner = new_owner;
                loaded = false;
                report({});
            });

    callback = std::make_unique<Callback>(*this);
    // The object must exist before the script runs, because the script calls it at once for the
    // window that is already active.
    if (!bus.registerVirtualObject(QLatin1String(callback_path), callback.get())) {
        set_problem(
            tr("cannot reach KWin: %1 is taken on this connection").arg(QLatin1String(callback_path)));
        return false;
    }
    // Tells the destructor that the path needs unregistering.
    connected = true;

    // The script is read by KWin from a file: one only this user can read.
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (runtime.isEmpty()) {
        set_problem(tr("cannot reach KWin: $XDG_RUNTIME_DIR is not set"));
        return false;
    }
    // The file object fills the template's XXXXXX with unique characters.
    script.setFileTemplate(QDir(runtime).filePath(QStringLiteral("torvale-kwin-XXXXXX.js")));
    if (!script.open() || !script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        set_problem(
            tr("cannot reach KWin: cannot write its script in %1: %2").arg(runtime, script.errorString()));
        return false;
    }

    // Plasma 6 first; Plasma 5 when its script object is not where Plasma 6 puts it.
    QString error;
    // An empty error after the Plasma 6 attempt means no script object was found there, so the
    // Plasma 5 layout is tried; if both leave it empty, the generic text is used.
    if (run_script(bus, KWinScripting::plasma6, error)) return true;
    if (error.isEmpty() && run_script(bus, KWinScripting::plasma5, error)) return true;
    if (error.isEmpty()) error = tr("its script did not start");
    set_problem(tr("cannot reach KWin: %1").arg(error));
    return false;
}

// Writes the script for `scripting`, loads and runs it. False with `error`
// empty when KWin has no script object where this Plasma version puts it.
bool KWinFocusWatcher::run_script(QDBusConnection& bus, KWinScripting scripting, QString& error) {
    // baseService is this connection's unique name, the service the script calls back.
    const QByteArray text = script_text(scripting, bus.baseService()).toUtf8();
    // Truncates and rewrites the same file, so the Plasma 5 attempt replaces the Plasma 6 text.
    if (!script.resize(0) || !script.seek(0) || script.write(text) != text.size() || !script.flush()) {
        error = tr("cannot write its script: %1").arg(script.errorString());
        return false;
    }
    QDBusMessage load = QDBusMessage::createMethodCall(kwin_service, scripting_path, scripting_interface,
                                                       QStringLiteral("loadScript"));
    // plugin_name is also the name unloadScript uses later.
    load << script.fileName() << QLatin1String(plugin_name);
    QDBusMessage reply;
    if (!call_scripting(bus, load, reply, error)) return false;
    // A missing argument reads as -1.
    int id = reply.arguments().value(0, -1).toInt();
    if (id < 0) {
        // Left loaded by a run of the program that did not end well.
        QDBusMessage unload_call = QDBusMessage::createMethodCall(
            kwin_service, scripting_path, scripting_interface, QStringLiteral("unloadScript"));
        unload_call << QLatin1String(plugin_name);
        // The stale script is unloaded and the load is tried once more; a second refusal ends the
        // attempt.
        if (!call_scripting(bus, unload_call, reply, error) || !call_scripting(bus, load, reply, error))
            return false;
        id = reply.arguments().value(0, -1).toInt();
    }
    if (id < 0) {
        error = tr("KWin did not load its script");
        return false;
    }
    // Set before run, so the unload() on failure below really removes the script.
    loaded = true;
    const QDBusMessage run = QDBusMessage::createMethodCall(kwin_service, script_path(scripting, id),
                                                            script_interface, QStringLiteral("run"));
    const QDBusMessage ran = bus.call(run, QDBus::Block, call_timeout_ms);
    if (ran.type() == QDBusMessage::ReplyMessage) return true;
    // Unloading frees plugin_name for the next Plasma version's attempt.
    unload();
    const QString name = ran.errorName();
    // These errors mean no script object at this version's path, so error stays empty and start()
    // tries the other layout.
    if (name == QLatin1String("org.freedesktop.DBus.Error.UnknownObject") ||
        name == QLatin1String("org.freedesktop.DBus.Error.UnknownMethod") ||
        name == QLatin1String("org.freedesktop.DBus.Error.UnknownInterface")) {
        return false;
    }
    error = ran.errorMessage();
    return false;
}

bool KWinFocusWatcher::call_scripting(QDBusConnection& bus, const QDBusMessage& call, QDBusMessage& reply,
                                      QString& error) {
    // A timeout comes back as an error reply, and its message becomes the problem text.
    reply = bus.call(call, QDBus::Block, call_timeout_ms);
    if (reply.type() == QDBusMessage::ReplyMessage) return true;
    error = reply.errorMessage();
    return false;
}

void KWinFocusWatcher::unload() {
    // Cleared before the call, so a second unload() does nothing; the answer to the call is not
    // checked.
    if (!loaded) return;
    loaded = false;
    QDBusMessage call = QDBusMessage::createMethodCall(kwin_service, scripting_path, scripting_interface,
                                                       QStringLiteral("unloadScript"));
    call << QLatin1String(plugin_name);
    QDBusConnection::sessionBus().call(call, QDBus::Block, call_timeout_ms);
}

bool KWinFocusWatcher::activated(const QDBusMessage& message) {
    // Only the owner of org.kde.KWin: any other peer could name any window.
    if (kwin_owner.isEmpty() || message.service() != kwin_owner) return false;
    const QString resource_class = message.arguments().value(0).toString();
    const QString resource_name = message.arguments().value(1).toString();
    // Class first, then the name where it differs, as X11's WM_CLASS is reported.
    QStringList names;
    if (!resource_class.isEmpty()) names << resource_class;
    // A class "App" with name "App" gives ["App"]; class "App" with name "app" gives both.
    if (!resource_name.isEmpty() && !names.contains(resource_name)) names << resource_name;
    // report() emits only when the names differ from the last ones.
    report(names);
    return true;
}
