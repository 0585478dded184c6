// Telling the user something while the window may be hidden: a desktop
// notification through org.freedesktop.Notifications on Linux, the tray
// icon's message elsewhere.
#pragma once

#include <QString>
#include <functional>

class QSystemTrayIcon;

enum class NoticeUrgency { normal, critical };

// The text is the headline; the body, when there is one, lines under it.
using Notify = std::function<void(const QString& text, NoticeUrgency urgency, const QString& body)>;

// This platform's notifications; the tray icon shows them where the desktop
// has no notification service of its own.
Notify desktop_notifications(QSystemTrayIcon* tray);
