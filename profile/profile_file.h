// Reading a profile document from a file or a stream, within a size limit,
// and the folder where profiles are kept.
#pragma once

#include <cstddef>
#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

// A profile is a few kilobytes; anything past this is not one, and reading
// stops there (a device file such as /dev/zero never ends).
inline constexpr std::size_t PROFILE_SIZE_LIMIT = 1024 * 1024;

// The whole text, or profile_error naming the file and the system's reason
// ("is a directory", "no such file or directory", "permission denied"), or
// that it is larger than the limit.
std::string read_profile_file(const std::filesystem::path& path);
// The same from a stream (standard input); `name` names it in the message.
std::string read_profile_stream(std::istream& in, const std::string& name);

// ---- The profile folder ---------------------------------------------------------

// $XDG_DATA_HOME/torvale/profiles (else ~/.local/share/torvale/profiles);
// %APPDATA%\torvale\profiles on Windows. Nothing when the environment names
// no home for it.
std::optional<std::filesystem::path> profile_folder();

inline constexpr std::string_view PROFILE_EXTENSION = ".json";

struct saved_profile {
    std::string name;  // the file's name without .json, its bytes as the system holds them
    std::filesystem::path path;
};

// The profiles (*.json files) in the folder, newest first; none when the
// folder does not exist. Raises profile_error with the system's reason when
// the folder cannot be read.
std::vector<saved_profile> saved_profiles(const std::filesystem::path& folder);

// What `torvalectl import ARGUMENT` reads: the file ARGUMENT when there is
// one, else the profile of that name in the folder; else ARGUMENT itself,
// whose reading then says why it cannot be read.
std::filesystem::path profile_path(const std::string& argument,
                                   const std::optional<std::filesystem::path>& folder);
