// Every file the program writes (a profile, the autostart entry, the
// preferences) is written whole or not at all: into a file beside it, every
// byte checked and flushed, and only then put in the old one's place. A full
// disk leaves the old file as it was, byte for byte.
#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// Makes the folder when it is missing. Nothing when the file holds `content`;
// otherwise the system's reason ("No space left on device"), the old file
// untouched.
std::optional<QString> write_whole_file(const QString& path, const QByteArray& content);
