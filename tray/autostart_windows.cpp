/*
 * Keeps the autostart entry as one value under the current user's Run key; its presence alone
 * means enabled, whatever it holds.
 */
#include <QCoreApplication>
#include <QDir>
#include <QSettings>

#include "autostart.h"

namespace {

const QString run_key =
    QStringLiteral("HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Run");
const QString value_name = QStringLiteral("Torvale");

}  // namespace

QString autostart_location() {
    return run_key + QStringLiteral("\\") + value_name;
}

bool autostart_enabled() {
    return QSettings(run_key, QSettings::NativeFormat).contains(value_name);
}

std::optional<QString> set_autostart(bool on) {
    QSettings run(run_key, QSettings::NativeFormat);
    if (on) {
        const QString program = QDir::toNativeSeparators(QCoreApplication::applicationFilePath());
        // The path is quoted so that spaces in it don't split the command, and --hidden starts the
        // program hidden in the tray.
        run.setValue(value_name, QStringLiteral("\"%1\" --hidden").arg(program));
    } else {
        run.remove(value_name);
    }
    // Status only reports the write once sync has flushed it to the registry.
    run.sync();
    if (run.status() == QSettings::NoError) return std::nullopt;
    return QCoreApplication::translate("Autostart", "the registry refused the change");
}
