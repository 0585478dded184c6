/*
 * Shows notices as the tray icon's own message, with the body on lines under the headline.
 */
#include <QGuiApplication>
#include <QPointer>
#include <QSystemTrayIcon>

#include "desktop_notifications.h"

Notify desktop_notifications(QSystemTrayIcon* tray) {
    return [icon = QPointer<QSystemTrayIcon>(tray)](const QString& text, NoticeUrgency urgency,
                                                    const QString& body) {
        // The guarded pointer goes null once the icon is destroyed, so later notices are dropped
        // rather than touching it.
        if (!icon) return;
        icon->showMessage(
            QGuiApplication::applicationName(), body.isEmpty() ? text : text + u'\n' + body,
            urgency == NoticeUrgency::critical ? QSystemTrayIcon::Critical : QSystemTrayIcon::Information);
    };
}
