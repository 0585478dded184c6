/*
 * Builds a notify callback that shows each text as a tray balloon titled with the application
 * name, critical urgency as a critical message, anything else as information.
 */
#include <QGuiApplication>
#include <QPointer>
#include <QSystemTrayIcon>

#include "desktop_notifications.h"

Notify desktop_notifications(QSystemTrayIcon* tray) {
    return [icon = QPointer<QSystemTrayIcon>(tray)](const QString& text, NoticeUrgency urgency) {
        // The QPointer turns null once the tray icon is destroyed, so a callback kept longer does
        // nothing.
        if (!icon) return;
        icon->showMessage(QGuiApplication::applicationName(), text,
                          urgency == NoticeUrgency::critical ? QSystemTrayIcon::Critical
                                                             : QSystemTrayIcon::Information);
    };
}
