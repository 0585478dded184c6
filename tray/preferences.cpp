/*
 * Loads the tray companion's settings once through QSettings and saves them by writing the whole
 * INI file itself. Each setter copies the object, changes the copy and hands it to write. Write
 * replaces this object only after the file was written, so a failed write leaves both as they
 * were.
 */
#include "preferences.h"

#include <QSettings>
#include <QStandardPaths>

#include "whole_file.h"

namespace {

const QString low_key = QStringLiteral("battery/low_warning");
const QString critical_key = QStringLiteral("battery/critical_warning");
const QString autostart_key = QStringLiteral("tray/start_with_desktop");
const QString hint_key = QStringLiteral("tray/hidden_hint_shown");

// A value that is not a number, or lies outside 0 to 100, gives the fallback. For example, "150"
// or "abc" under low_warning both yield defaults.low.
int threshold(const QSettings& settings, const QString& key, int fallback) {
    bool number = false;
    const int value = settings.value(key, fallback).toInt(&number);
    return number && value >= 0 && value <= 100 ? value : fallback;
}

// Spelled as true and false so that QSettings' toBool reads them back the same.
QString flag(bool on) {
    return on ? QStringLiteral("true") : QStringLiteral("false");
}

}  // namespace

Preferences::Preferences(const QString& path) : file(path) {
    const QSettings settings(file, QSettings::IniFormat);
    const BatteryThresholds defaults;
    thresholds = {threshold(settings, low_key, defaults.low),
                  threshold(settings, critical_key, defaults.critical)};
    with_desktop = settings.value(autostart_key, false).toBool();
    hint_given = settings.value(hint_key, false).toBool();
}

QString Preferences::default_file() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/Torvale/Torvale.conf");
}

std::optional<QString> Preferences::set_battery_thresholds(BatteryThresholds chosen) {
    Preferences changed = *this;
    changed.thresholds = chosen;
    return write(changed);
}

std::optional<QString> Preferences::set_start_with_desktop(bool on) {
    Preferences changed = *this;
    changed.with_desktop = on;
    return write(changed);
}

std::optional<QString> Preferences::set_tray_hint_given() {
    Preferences changed = *this;
    changed.hint_given = true;
    return write(changed);
}

// The file as QSettings writes it, so that it reads it back the same.
std::optional<QString> Preferences::write(const Preferences& changed) {
    // Sections and key names must match the key constants above, or the next load falls back to
    // the defaults.
    const QString text = QStringLiteral(
                             "[battery]\n"
                             "low_warning=%1\n"
                             "critical_warning=%2\n"
                             "\n"
                             "[tray]\n"
                             "start_with_desktop=%3\n"
                             "hidden_hint_shown=%4\n")
                             .arg(changed.thresholds.low)
                             .arg(changed.thresholds.critical)
                             .arg(flag(changed.with_desktop), flag(changed.hint_given));
    // Returns before assigning, so this object keeps matching what is on disk.
    if (auto failure = write_whole_file(file, text.toUtf8())) return failure;
    *this = changed;
    return std::nullopt;
}
