// The desktop as the tray companion sees it over D-Bus, for the tests: a
// StatusNotifierWatcher with a host, and a notification server. What
// arrives is written to standard output, one line each:
//   ready
//   item SERVICE
//   notify URGENCY SUMMARY, and a tab and the body's lines joined by " / "
//     when it has a body
//   sync
//   host, when the watcher's host registers late (below)
// With --no-tray it is only the notification server. With --host-after MS
// the watcher comes at once but without a host, which registers MS
// milliseconds later, as a panel that starts its watcher first does.
#include <QCoreApplication>
#include <QDBusAbstractAdaptor>
#include <QDBusConnection>
#include <QDBusVariant>
#include <QStringList>
#include <QTimer>
#include <QVariantMap>
#include <cstdio>

namespace {

void say(const QString& line) {
    std::printf("%s\n", qPrintable(line));
    std::fflush(stdout);
}

class Watcher : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
    Q_PROPERTY(QStringList RegisteredStatusNotifierItems READ items)
    Q_PROPERTY(bool IsStatusNotifierHostRegistered READ host_registered)
    Q_PROPERTY(int ProtocolVersion READ protocol_version)

public:
    Watcher(QObject* parent, bool with_host) : QDBusAbstractAdaptor(parent), host(with_host) {}
    QStringList items() const { return registered; }
    bool host_registered() const { return host; }
    void register_host() {
        host = true;
        say(QStringLiteral("host"));
        emit StatusNotifierHostRegistered();
    }
    int protocol_version() const { return 0; }

public slots:
    void RegisterStatusNotifierItem(const QString& service) {
        registered.append(service);
        say(QStringLiteral("item ") + service);
        emit StatusNotifierItemRegistered(service);
    }
    void RegisterStatusNotifierHost(const QString&) {}

signals:
    void StatusNotifierItemRegistered(const QString& service);
    void StatusNotifierItemUnregistered(const QString& service);
    void StatusNotifierHostRegistered();

private:
    QStringList registered;
    bool host;
};

class Notifications : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public:
    explicit Notifications(QObject* parent) : QDBusAbstractAdaptor(parent) {}

public slots:
    uint Notify(const QString&, uint, const QString&, const QString& summary, const QString& body,
                const QStringList&, const QVariantMap& hints, int) {
        // Urgency is a byte; anything else is written as it came.
        const QVariant urgency = hints.value(QStringLiteral("urgency"));
        const QString level = urgency.typeId() == QMetaType::UChar ? QString::number(urgency.value<uchar>())
                                                                   : QStringLiteral("none");
        QString line = QStringLiteral("notify %1 %2").arg(level, summary);
        if (!body.isEmpty()) line += u'\t' + QString(body).replace(u'\n', QStringLiteral(" / "));
        say(line);
        return ++last_id;
    }
    QStringList GetCapabilities() { return {QStringLiteral("body")}; }
    void CloseNotification(uint) {}
    // Also a mark in the output: every notification sent on the caller's
    // connection before this call has been written above it.
    QString GetServerInformation(QString& vendor, QString& version, QString& spec_version) {
        say(QStringLiteral("sync"));
        vendor = QStringLiteral("tests");
        version = QStringLiteral("1");
        spec_version = QStringLiteral("1.2");
        return QStringLiteral("desktop_host");
    }

private:
    uint last_id = 0;
};

}  // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    const bool tray = !arguments.contains(QStringLiteral("--no-tray"));
    const qsizetype host_after = arguments.indexOf(QStringLiteral("--host-after"));
    const int host_after_ms = host_after > 0 ? arguments.value(host_after + 1).toInt() : 0;
    QDBusConnection bus = QDBusConnection::sessionBus();
    QObject watcher_object;
    QObject notifications_object;
    new Notifications(&notifications_object);
    if (!bus.registerObject(QStringLiteral("/org/freedesktop/Notifications"), &notifications_object) ||
        !bus.registerService(QStringLiteral("org.freedesktop.Notifications"))) {
        return 1;
    }
    if (tray) {
        auto* watcher = new Watcher(&watcher_object, host_after_ms == 0);
        if (host_after_ms > 0) QTimer::singleShot(host_after_ms, watcher, &Watcher::register_host);
        if (!bus.registerObject(QStringLiteral("/StatusNotifierWatcher"), &watcher_object) ||
            !bus.registerService(QStringLiteral("org.kde.StatusNotifierWatcher"))) {
            return 1;
        }
    }
    say(QStringLiteral("ready"));
    return app.exec();
}

#include "desktop_host.moc"
