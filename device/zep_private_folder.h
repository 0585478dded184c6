// The folder of this user's own that the device lock's files and the
// window's one-instance socket live in: $XDG_RUNTIME_DIR/torvale, else
// /tmp/torvale-UID. It is made when missing, and taken only when it is a real
// folder (no symbolic link), this user's, and closed to everybody else:
// another user may make /tmp/torvale-UID first, but it is then never used.
// POSIX only; Windows keeps both elsewhere.
#pragma once

#include <string>

// The folder opened (the caller closes the descriptor), or -1 in `descriptor`
// when neither place is private.
struct zep_private_folder {
    int descriptor = -1;
    std::string path;
};
zep_private_folder zep_open_private_folder();

// Where the folder is looked for, for messages: "$XDG_RUNTIME_DIR/torvale or /tmp/torvale-UID".
std::string zep_private_folder_places();
