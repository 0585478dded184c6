/*
 * Turns starting with the desktop session on or off by writing or deleting a desktop entry in the
 * user's XDG autostart folder. Its path comes from the config location and the app id, and the
 * entry starts the program hidden.
 */
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStandardPaths>

#include "autostart.h"
#include "zep_install_names.h"

namespace {

QString app_id() {
    // The id is given with its size, so it does not have to end in a zero.
    return QString::fromUtf8(ZEP_APP_ID.data(), static_cast<qsizetype>(ZEP_APP_ID.size()));
}

}  // namespace

QString autostart_location() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/autostart/") + app_id() + QStringLiteral(".desktop");
}

bool set_autostart(bool on) {
    const QString file = autostart_location();
    // Turning off succeeds when there is no entry or when it is removed.
    if (!on) return !QFile::exists(file) || QFile::remove(file);
    // Creates the autostart folder when it is missing.
    if (!QDir().mkpath(QFileInfo(file).absolutePath())) return false;
    QSaveFile entry(file);
    if (!entry.open(QIODevice::WriteOnly)) return false;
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
    entry.write(text.toUtf8());
    // commit replaces the file only when every write succeeded; otherwise the old file stays and
    // false is returned.
    return entry.commit();
}
