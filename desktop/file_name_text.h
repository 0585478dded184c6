// A file's path in a QString, without loss, and as a person reads it. On
// Windows a QString holds any name as it is. Elsewhere a name is bytes: each
// byte that is no part of UTF-8 is kept as one of the lone surrogates U+DC80
// to U+DCFF and given back as that byte, so that a file named in Latin-1
// still opens after passing through the toolkit's strings.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <filesystem>

QString file_name_text(const std::filesystem::path& path);
std::filesystem::path path_of(const QString& file_name);

// The name shown: each byte kept as a surrogate shown as U+FFFD.
QString readable_text(const QString& file_name);

// The path as bytes for a message between processes, and back.
QByteArray path_message(const std::filesystem::path& path);
std::filesystem::path path_of_message(const QByteArray& message);

// The program's command line, each argument as file_name_text keeps it.
QStringList program_arguments(int argc, char* argv[]);
