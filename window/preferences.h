// What the user chose for the tray companion, kept between runs with
// QSettings in Torvale.conf in the user's configuration folder: the battery
// warnings' thresholds, starting with the desktop, and whether the hint about
// hiding to the tray was given.
#pragma once

#include <QSettings>
#include <QString>

#include "battery_warnings.h"

class Preferences {
public:
    // The user's file; tests name their own.
    explicit Preferences(const QString& file = default_file());
    static QString default_file();

    // Thresholds from 0 (off) to 100; a value that is not one is taken as the default.
    BatteryThresholds battery_thresholds() const;
    void set_battery_thresholds(BatteryThresholds thresholds);

    bool start_with_desktop() const;
    void set_start_with_desktop(bool on);

    bool tray_hint_given() const;
    void set_tray_hint_given();

    QString file_name() const { return settings.fileName(); }

private:
    QSettings settings;
};
