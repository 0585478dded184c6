/*
 * Reads profile text from a path or a stream, refusing directories, non-regular files where asked,
 * and anything past PROFILE_SIZE_LIMIT. Each failure is thrown as a profile_error carrying the
 * file's readable name. The file also lists the saved profiles of a folder, newest first, and
 * resolves an import argument to a file in that folder.
 */
#include "profile_file.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <istream>
#include <memory>
#include <system_error>

#include "file_names.h"
#include "profile_format.h"

namespace {

// Read a chunk at a time so that the limit holds whatever the source.
constexpr std::size_t chunk_size = 64 * 1024;

// The file's name and the system's reason, in the system's words.
constexpr zep_text CANNOT_READ = zep_translatable("ProfileQuoted", "profile: %1: %2");
constexpr zep_text TOO_LARGE =
    zep_translatable("ProfileQuoted", "profile: %1: larger than %2 MiB, not a profile");
constexpr zep_text NOT_REGULAR =
    zep_translatable("ProfileQuoted", "profile: %1: not a regular file (a pipe, a device or a socket)");

// The first letter of the system's reason is lowered so that it reads as part of the sentence
// after the name.
[[noreturn]] void cannot_read(const std::string& name, const std::error_code& error) {
    std::string reason = error.message();
    if (!reason.empty())
        reason.front() = static_cast<char>(std::tolower(static_cast<unsigned char>(reason.front())));
    throw profile_error({{CANNOT_READ, {name, reason}}});
}

[[noreturn]] void cannot_read(const std::string& name, int error) {
    // Turns a raw errno value into a generic-category error_code, so its message is the standard
    // text for that number.
    cannot_read(name, std::make_error_code(static_cast<std::errc>(error)));
}

[[noreturn]] void too_large(const std::string& name) {
    throw profile_error({{TOO_LARGE, {name, std::to_string(PROFILE_SIZE_LIMIT / 1024 / 1024)}}});
}

[[noreturn]] void not_regular(const std::string& name) {
    throw profile_error({{NOT_REGULAR, {name}}});
}

struct file_closer {
    // Deleter for unique_ptr, which calls it only for a non-null file, so a failed open is never
    // closed.
    void operator()(std::FILE* file) const { std::fclose(file); }
};

}  // namespace

void refuse_unless_regular_file(const std::filesystem::path& path) {
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(path, error);
    // A path that cannot be examined or is not there passes, so that opening it reports the
    // system's reason; a directory gets "is a directory" rather than the not-regular message.
    if (error || !std::filesystem::exists(status) || std::filesystem::is_regular_file(status)) return;
    if (std::filesystem::is_directory(status)) cannot_read(readable_path(path), EISDIR);
    not_regular(readable_path(path));
}

std::string read_profile_file(const std::filesystem::path& path, profile_source source) {
    const std::string name = readable_path(path);
    std::error_code ignored;
    // Checked for either source, so a directory is named as one before any open.
    if (std::filesystem::is_directory(path, ignored)) cannot_read(name, EISDIR);
    const bool only_regular = source == profile_source::regular_file;
    if (only_regular) refuse_unless_regular_file(path);
    // Cleared so that a failed open is not reported with a leftover errno; ENOENT is reported when
    // the open set none.
    errno = 0;
    bool found_not_regular = false;
    const std::unique_ptr<std::FILE, file_closer> file(
        only_regular ? open_regular_file_to_read(path, found_not_regular) : open_to_read(path));
    // A non-regular file the opener finds is refused before the null check, so it is not reported
    // as a system error.
    if (found_not_regular) not_regular(name);
    if (!file) cannot_read(name, errno != 0 ? errno : ENOENT);
    std::string text;
    std::array<char, chunk_size> chunk{};
    while (true) {
        const std::size_t got = std::fread(chunk.data(), 1, chunk.size(), file.get());
        text.append(chunk.data(), got);
        // Checked after each append: with 64 KiB chunks, 16 full chunks reach exactly 1 MiB and
        // pass, while any byte more is refused. A short read ends the loop, and ferror then
        // separates a read error from the end of the file.
        if (text.size() > PROFILE_SIZE_LIMIT) too_large(name);
        if (got < chunk.size()) break;
    }
    if (std::ferror(file.get())) cannot_read(name, errno != 0 ? errno : EIO);
    return text;
}

std::string read_profile_stream(std::istream& in, const std::string& name) {
    std::string text;
    std::array<char, chunk_size> chunk{};
    // Runs until a read comes up short, appending the gcount bytes that read did deliver; only
    // bad(), not the end of input, counts as a failure.
    while (in) {
        in.read(chunk.data(), static_cast<std::streamsize>(chunk.size()));
        text.append(chunk.data(), static_cast<std::size_t>(in.gcount()));
        if (text.size() > PROFILE_SIZE_LIMIT) too_large(name);
    }
    if (in.bad()) cannot_read(name, EIO);
    return text;
}

std::vector<saved_profile> saved_profiles(const std::filesystem::path& folder) {
    struct dated {
        saved_profile profile;
        std::filesystem::file_time_type modified;
    };
    std::vector<dated> found;
    std::error_code error;
    std::filesystem::directory_iterator entry(folder, error);
    // A missing folder means no profiles yet; any other error ends the loop below and is raised
    // there.
    if (error == std::errc::no_such_file_or_directory) return {};
    // Stepped with the error kept: the loop's own step would throw.
    for (; !error && entry != std::filesystem::directory_iterator(); entry.increment(error)) {
        std::error_code unreadable;
        // An entry whose type cannot be read counts as not regular and is skipped.
        if (!entry->is_regular_file(unreadable) || entry->path().extension() != PROFILE_EXTENSION ||
            entry->path().filename() == RULES_FILE_NAME)
            continue;
        // A time that cannot be read comes back as file_time_type::min(), which sorts that profile
        // last.
        found.push_back(
            {{path_bytes(entry->path().stem()), entry->path()}, entry->last_write_time(unreadable)});
    }
    if (error) cannot_read(readable_path(folder), error);
    // Newest first; the same time by name, so the order is always the same.
    std::ranges::sort(found, [](const dated& a, const dated& b) {
        return a.modified != b.modified ? a.modified > b.modified : a.profile.name < b.profile.name;
    });
    std::vector<saved_profile> profiles;
    for (dated& each : found) profiles.push_back(std::move(each.profile));
    return profiles;
}

std::filesystem::path profile_path(const std::string& argument,
                                   const std::optional<std::filesystem::path>& folder) {
    const std::filesystem::path given(argument);
    std::error_code error;
    // An existing path wins over a saved profile of the same name; without a folder, the argument
    // is used as given.
    if (std::filesystem::exists(given, error) || !folder) return given;
    // Only a bare name is looked for in the folder.
    if (given.has_parent_path()) return given;
    // For "work", <folder>/work.json is tried first, then <folder>/work.
    for (const std::filesystem::path& candidate :
         {*folder / (argument + std::string(PROFILE_EXTENSION)), *folder / given})
        if (std::filesystem::is_regular_file(candidate, error)) return candidate;
    return given;
}
