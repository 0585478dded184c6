// Starting with the desktop, hidden in the tray: an XDG autostart entry on
// Linux, the user's Run key on Windows.
#pragma once

#include <QString>

// Writes (on) or removes (off) the entry; false when that failed.
bool set_autostart(bool on);

// Where the entry lives: the file on Linux, the registry value on Windows.
QString autostart_location();
