// Starting with the desktop, hidden in the tray: an XDG autostart entry on
// Linux, the user's Run key on Windows.
#pragma once

#include <QString>
#include <optional>

// Writes (on) or removes (off) the entry: nothing when done, else why not.
std::optional<QString> set_autostart(bool on);

// Whether the entry is there, whoever made or removed it.
bool autostart_enabled();

// Where the entry lives: the file on Linux, the registry value on Windows.
QString autostart_location();
