#include <QDBusConnection>
#include <QDBusMessage>
#include <QGuiApplication>
#include <QVariantMap>

#include "desktop_notifications.h"
#include "zep_install_names.h"

namespace {

// The urgency hint's levels: 1 normal, 2 critical.
constexpr unsigned char urgency_normal = 1;
constexpr unsigned char urgency_critical = 2;
// The server decides how long a notification stays.
constexpr int server_default_timeout = -1;

void send_notification(const QString& text, NoticeUrgency urgency, const QString& body) {
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("/org/freedesktop/Notifications"),
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("Notify"));
    QVariantMap hints;
    hints.insert(QStringLiteral("urgency"),
                 QVariant::fromValue(urgency == NoticeUrgency::critical ? urgency_critical : urgency_normal));
    call << QGuiApplication::applicationName() << 0U
         << QString::fromUtf8(ZEP_APP_ID.data(), static_cast<qsizetype>(ZEP_APP_ID.size())) << text
         << body.toHtmlEscaped() << QStringList() << hints << server_default_timeout;
    // Nobody waits for the answer: the notification's id is of no use here.
    QDBusConnection::sessionBus().send(call);
}

}  // namespace

Notify desktop_notifications(QSystemTrayIcon*) {
    return send_notification;
}
