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

// What a profile may be read from: any file, pipes included (torvalectl
// reads a shell's process substitution), or only a regular file (the
// window, whose thread must never wait for a FIFO's writer).
enum class profile_source { any_file, regular_file };

// The whole text, or profile_error naming the file and the system's reason
// ("is a directory", "no such file or directory", "permission denied"), or
// that it is larger than the limit. For a regular file only, anything else
// is refused without waiting: before it is opened, and again once it is.
std::string read_profile_file(const std::filesystem::path& path,
                              profile_source source = profile_source::any_file);
// Raises profile_error when `path` is there but is no regular file (a FIFO,
// a device, a socket); opens nothing.
void refuse_unless_regular_file(const std::filesystem::path& path);
// The same from a stream (standard input); `name` names it in the message.
std::string read_profile_stream(std::istream& in, const std::string& name);

// ---- The profile folder ---------------------------------------------------------

// $XDG_DATA_HOME/torvale/profiles (else ~/.local/share/torvale/profiles);
// %APPDATA%\torvale\profiles on Windows. Nothing when the environment names
// no home for it.
std::optional<std::filesystem::path> profile_folder();

inline constexpr std::string_view PROFILE_EXTENSION = ".json";
// Not a profile: the rules of automatic profiles, kept beside the profiles.
inline constexpr std::string_view RULES_FILE_NAME = "rules.json";

struct saved_profile {
    std::string name;  // the file's name without .json, its bytes as the system holds them
    std::filesystem::path path;
};

// The profiles (*.json files but the rules file) in the folder, newest first; none when the
// folder does not exist. Raises profile_error with the system's reason when
// the folder cannot be read.
std::vector<saved_profile> saved_profiles(const std::filesystem::path& folder);

// What `torvalectl import ARGUMENT` reads: the file ARGUMENT when there is
// one, else the profile of that name in the folder; else ARGUMENT itself,
// whose reading then says why it cannot be read.
std::filesystem::path profile_path(const std::string& argument,
                                   const std::optional<std::filesystem::path>& folder);
