/*
 * Keeps the autostart entry as a desktop file named after the application id in the user's
 * autostart folder, and its existence alone counts as enabled. Turning it on rewrites the whole
 * file; turning it off deletes it.
 */
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include "autostart.h"
#include "whole_file.h"
#include "zep_install_names.h"

namespace {

QString app_id() {
    return QString::fromUtf8(ZEP_APP_ID.data(), static_cast<qsizetype>(ZEP_APP_ID.size()));
}

}  // namespace

QString autostart_location() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/autostart/") + app_id() + QStringLiteral(".desktop");
}

bool autostart_enabled() {
    return QFileInfo::exists(autostart_location());
}

std::optional<QString> set_autostart(bool on) {
    const QString file = autostart_location();
    if (!on) {
        QFile entry(file);
        // A file that is already missing means the entry is already off, so that counts as done.
        if (!entry.exists() || entry.remove()) return std::nullopt;
        return entry.errorString();
    }
    const QString text = QStringLiteral(
                             "[Desktop Entry]\n"
                             "Type=Application\n"
                             "Name=Torvale\n"
                             "Comment=The mouse's battery in the tray\n"
                             "Exec=torvale --hidden\n"
                             "Icon=%1\n"
                             "Terminal=false\n"
                             "X-GNOME-Autostart-enabled=true\n")
                             .arg(app_id());
    // The writer's result is passed on as it is: nothing when written, else the reason.
    return write_whole_file(file, text.toUtf8());
}
