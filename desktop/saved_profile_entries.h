// The profile folder's profiles as the window's Profile menu and the tray's
// Profiles submenu list them.
#pragma once

#include <QList>
#include <QString>

class QAction;
class QMenu;

struct SavedProfileEntry {
    QString name;  // the profile's name, as it is, a byte that is no UTF-8 as U+FFFD
    QString path;  // its file, as file_name_text keeps it
};

// Newest first, read from the folder now; none when there is no folder.
QList<SavedProfileEntry> saved_profile_entries();

// A profile's entry, added at the end of the menu. A long name is elided in
// the middle, so that the menu stays narrower than the screen, and the whole
// name is the entry's tooltip; an '&' in it is shown as itself.
QAction* add_saved_profile_action(QMenu& menu, const SavedProfileEntry& entry);
