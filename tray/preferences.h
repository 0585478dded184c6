// What the user chose for the tray companion, kept between runs in
// Torvale.conf in the user's configuration folder: the battery warnings'
// thresholds, starting with the desktop, and whether the hint about hiding to
// the tray was given. Read with QSettings; written whole by the program,
// which can then say why a write failed (QSettings has no reason to give).
#pragma once

#include <QString>
#include <optional>

#include "battery_warnings.h"

class Preferences {
public:
    // The user's file; tests name their own. Read once, here.
    explicit Preferences(const QString& file = default_file());
    static QString default_file();

    // Thresholds from 0 (off) to 100; a value that is not one is taken as the default.
    BatteryThresholds battery_thresholds() const { return thresholds; }
    bool start_with_desktop() const { return with_desktop; }
    bool tray_hint_given() const { return hint_given; }

    // Each writes the whole file: nothing when done, else the system's reason,
    // and then the file and what this object holds stay as they were.
    std::optional<QString> set_battery_thresholds(BatteryThresholds thresholds);
    std::optional<QString> set_start_with_desktop(bool on);
    std::optional<QString> set_tray_hint_given();

    QString file_name() const { return file; }

private:
    std::optional<QString> write(const Preferences& changed);

    QString file;
    BatteryThresholds thresholds;
    bool with_desktop = false;
    bool hint_given = false;
};
