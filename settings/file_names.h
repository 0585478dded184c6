// A file's name as the program shows it, prints it and opens it. A name is
// bytes (on Windows, UTF-16 units) that no encoding need cover: a profile
// named in Latin-1 on an old disk is listed, shown and opened like any other,
// and no conversion of a name may throw.
#pragma once

#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

// The length of the UTF-8 sequence that begins `rest`; 0 when `rest` is
// empty or does not begin with one (a stray byte, an overlong form, a
// surrogate, past U+10FFFF).
std::size_t utf8_sequence_length(std::string_view rest);

// The name's bytes as the system holds them; on Windows its UTF-8, an
// unpaired surrogate as U+FFFD.
std::string path_bytes(const std::filesystem::path& path);

// Valid UTF-8 for a person to read: each byte that is no part of UTF-8 shown
// as U+FFFD.
std::string readable_name(std::string_view bytes);
std::string readable_path(const std::filesystem::path& path);

// One line for a script, as bash's $'...' writes it: a backslash doubled,
// \n, \t and \r, and every other control character and every byte that is no
// part of UTF-8 as \xHH.
std::string escaped_name(std::string_view bytes);

// The file opened for reading its bytes; nullptr with errno set.
std::FILE* open_to_read(const std::filesystem::path& path);
// The file opened for appending bytes, made when missing; it can be read
// too. nullptr with errno set.
std::FILE* open_to_append(const std::filesystem::path& path);
// The file emptied, or made, for writing bytes; nullptr with errno set.
std::FILE* open_to_write(const std::filesystem::path& path);
// The same for a regular file only. On POSIX it is opened without waiting
// (a FIFO without a writer would keep the caller), and what turns out to be
// no regular file is closed again, with `not_regular` set; on Windows, which
// keeps no FIFOs among files, it is opened as any file.
std::FILE* open_regular_file_to_read(const std::filesystem::path& path, bool& not_regular);
