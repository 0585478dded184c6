/*
 * Asks the focus watcher's session, for Qt's platform, which applications are open.
 */
#include "open_applications_now.h"

#include <QGuiApplication>

#include "focus_watcher.h"

QStringList open_applications_now() {
    return open_applications(FocusSession::from_environment(QGuiApplication::platformName()));
}
