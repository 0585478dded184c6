// A StatusNotifierItem host: the org.kde.StatusNotifierWatcher name on the
// session bus with a host registered with it. On X11 also an older tray: a
// manager owning the _NET_SYSTEM_TRAY_S0 selection, which it announces with
// a MANAGER message to the root window. Both are heard of, never polled.
// A panel that is both (a status tray that also embeds older icons) takes
// the selection a few milliseconds before its watcher is on the bus: the
// selection is given a moment for the better kind of host to follow.
#include <xcb/xcb.h>

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <QGuiApplication>
#include <QTimer>
#include <cstdlib>

#include "tray_host_watch.h"

namespace {

const QString watcher_service = QStringLiteral("org.kde.StatusNotifierWatcher");
const QString watcher_path = QStringLiteral("/StatusNotifierWatcher");
// Long enough for a watcher busy at login, short enough not to hold the start.
constexpr int watcher_answer_ms = 3000;
// How long a new tray selection waits for a StatusNotifierItem host; the
// icon still shows within a second of the panel's coming.
constexpr int selection_grace_ms = 400;

QDBusMessage host_registered_question() {
    QDBusMessage get = QDBusMessage::createMethodCall(watcher_service, watcher_path,
                                                      QStringLiteral("org.freedesktop.DBus.Properties"),
                                                      QStringLiteral("Get"));
    get << watcher_service << QStringLiteral("IsStatusNotifierHostRegistered");
    return get;
}

bool says_host_registered(const QDBusMessage& reply) {
    return reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty() &&
           reply.arguments().constFirst().value<QDBusVariant>().variant().toBool();
}

xcb_atom_t atom(xcb_connection_t* x, const char* name) {
    const xcb_intern_atom_cookie_t cookie = xcb_intern_atom(x, 0, static_cast<uint16_t>(qstrlen(name)), name);
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(x, cookie, nullptr);
    if (reply == nullptr) return XCB_ATOM_NONE;
    const xcb_atom_t found = reply->atom;
    std::free(reply);
    return found;
}

xcb_connection_t* x11_connection() {
#if QT_CONFIG(xcb)
    if (auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()) return x11->connection();
#endif
    return nullptr;
}

class XdgTrayHostWatch final : public TrayHostWatch, private QAbstractNativeEventFilter {
    Q_OBJECT

public:
    XdgTrayHostWatch();
    ~XdgTrayHostWatch() override;

    bool watching() const { return bus.isConnected() || x != nullptr; }
    bool host_present() const override { return present; }

private slots:
    void host_registered() { arrive(); }

private:
    void watch_bus();
    void watch_x11();
    void ask_watcher();
    bool nativeEventFilter(const QByteArray& type, void* message, qintptr* result) override;
    void arrive();

    QDBusConnection bus = QDBusConnection::sessionBus();
    QDBusServiceWatcher watcher_name;
    xcb_connection_t* x = nullptr;
    xcb_atom_t manager = XCB_ATOM_NONE;
    xcb_atom_t tray_selection = XCB_ATOM_NONE;
    QTimer selection_grace;
    bool present = false;
};

XdgTrayHostWatch::XdgTrayHostWatch() {
    watch_bus();
    watch_x11();
}

XdgTrayHostWatch::~XdgTrayHostWatch() {
    if (x != nullptr) QCoreApplication::instance()->removeNativeEventFilter(this);
}

// Heard first, then asked: a host that comes in between is not missed.
void XdgTrayHostWatch::watch_bus() {
    if (!bus.isConnected()) return;
    watcher_name.setConnection(bus);
    watcher_name.setWatchMode(QDBusServiceWatcher::WatchForRegistration);
    watcher_name.addWatchedService(watcher_service);
    connect(&watcher_name, &QDBusServiceWatcher::serviceRegistered, this, &XdgTrayHostWatch::ask_watcher);
    bus.connect(watcher_service, watcher_path, watcher_service,
                QStringLiteral("StatusNotifierHostRegistered"), this, SLOT(host_registered()));
    if (bus.interface()->isServiceRegistered(watcher_service).value() &&
        says_host_registered(bus.call(host_registered_question(), QDBus::Block, watcher_answer_ms)))
        present = true;
}

// A watcher that has just come may have its host already, or get it later
// and say so with StatusNotifierHostRegistered.
void XdgTrayHostWatch::ask_watcher() {
    auto* answer =
        new QDBusPendingCallWatcher(bus.asyncCall(host_registered_question(), watcher_answer_ms), this);
    connect(answer, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* call) {
        if (says_host_registered(call->reply())) arrive();
        call->deleteLater();
    });
}

void XdgTrayHostWatch::watch_x11() {
    x = x11_connection();
    if (x == nullptr) return;
    selection_grace.setSingleShot(true);
    selection_grace.setInterval(selection_grace_ms);
    connect(&selection_grace, &QTimer::timeout, this, &XdgTrayHostWatch::arrive);
    manager = atom(x, "MANAGER");
    tray_selection = atom(x, "_NET_SYSTEM_TRAY_S0");
    // The toolkit listens to the root window's structure for this message.
    QCoreApplication::instance()->installNativeEventFilter(this);
    xcb_get_selection_owner_reply_t* owner =
        xcb_get_selection_owner_reply(x, xcb_get_selection_owner(x, tray_selection), nullptr);
    if (owner != nullptr && owner->owner != XCB_WINDOW_NONE) present = true;
    std::free(owner);
}

bool XdgTrayHostWatch::nativeEventFilter(const QByteArray& type, void* message, qintptr*) {
    if (type != "xcb_generic_event_t") return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if ((event->response_type & ~0x80) != XCB_CLIENT_MESSAGE) return false;
    const auto* client = static_cast<const xcb_client_message_event_t*>(message);
    if (client->type == manager && client->format == 32 && client->data.data32[1] == tray_selection &&
        !present && !selection_grace.isActive())
        selection_grace.start();
    return false;
}

void XdgTrayHostWatch::arrive() {
    selection_grace.stop();
    if (present) return;
    present = true;
    emit host_arrived();
}

}  // namespace

std::unique_ptr<TrayHostWatch> TrayHostWatch::create() {
    auto watch = std::make_unique<XdgTrayHostWatch>();
    if (!watch->watching()) return nullptr;
    return watch;
}

#include "tray_host_watch_xdg.moc"
