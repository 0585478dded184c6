// The profile folder's profiles as the window's Profile menu and the tray's
// Profiles submenu list them.
#pragma once

#include <QList>
#include <QString>

struct SavedProfileEntry {
    QString label;  // the profile's name, an '&' in it shown as itself, a byte that is no UTF-8 as U+FFFD
    QString path;   // its file, as file_name_text keeps it
};

// Newest first, read from the folder now; none when there is no folder.
QList<SavedProfileEntry> saved_profile_entries();
