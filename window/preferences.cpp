/*
 * Keeps the tray companion's choices in an INI file through QSettings, under fixed keys: the
 * battery warnings' thresholds, starting with the desktop, and whether the hint was shown. Each
 * setter calls sync, so the change reaches the file at once rather than when the settings object
 * is destroyed.
 */
#include "preferences.h"

#include <QStandardPaths>

namespace {

const QString low_key = QStringLiteral("battery/low_warning");
const QString critical_key = QStringLiteral("battery/critical_warning");
const QString autostart_key = QStringLiteral("tray/start_with_desktop");
const QString hint_key = QStringLiteral("tray/hidden_hint_shown");

// A stored value that is not a whole number, or lies outside 0 to 100, yields fallback: "150" or
// "high" both give it.
int threshold(const QSettings& settings, const QString& key, int fallback) {
    bool number = false;
    const int value = settings.value(key, fallback).toInt(&number);
    return number && value >= 0 && value <= 100 ? value : fallback;
}

}  // namespace

Preferences::Preferences(const QString& file) : settings(file, QSettings::IniFormat) {}

QString Preferences::default_file() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/Torvale/Torvale.conf");
}

BatteryThresholds Preferences::battery_thresholds() const {
    // Each key falls back on its own to a default-constructed BatteryThresholds' member.
    const BatteryThresholds defaults;
    return {threshold(settings, low_key, defaults.low), threshold(settings, critical_key, defaults.critical)};
}

void Preferences::set_battery_thresholds(BatteryThresholds thresholds) {
    settings.setValue(low_key, thresholds.low);
    settings.setValue(critical_key, thresholds.critical);
    settings.sync();
}

bool Preferences::start_with_desktop() const {
    return settings.value(autostart_key, false).toBool();
}

void Preferences::set_start_with_desktop(bool on) {
    settings.setValue(autostart_key, on);
    settings.sync();
}

bool Preferences::tray_hint_given() const {
    return settings.value(hint_key, false).toBool();
}

void Preferences::set_tray_hint_given() {
    settings.setValue(hint_key, true);
    settings.sync();
}
