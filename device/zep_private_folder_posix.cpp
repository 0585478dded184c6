/*
 * Each candidate place goes through private_directory, which makes the folder and then opens and
 * checks it; zep_open_private_folder tries the runtime folder first and falls back to the /tmp
 * one.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "zep_private_folder.h"

namespace {

// Made when missing; its descriptor when it is a real folder, ours, and
// closed to everybody else, else -1.
int private_directory(const std::string& path) {
    // An existing entry (EEXIST) still goes on to the checks below, since another user may have
    // made it.
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return -1;
    const int dir = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (dir < 0) return -1;
    struct stat info {};
    // fstat checks the descriptor just opened, not the path again; mode 0755 gives 055 under the
    // mask and is refused.
    if (::fstat(dir, &info) != 0 || info.st_uid != ::geteuid() || (info.st_mode & 077) != 0) {
        ::close(dir);
        return -1;
    }
    return dir;
}

std::string fallback_directory() {
    return "/tmp/torvale-" + std::to_string(::geteuid());
}

}  // namespace

zep_private_folder zep_open_private_folder() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    // A relative or empty value is skipped.
    if (runtime != nullptr && runtime[0] == '/') {
        std::string path = std::string(runtime) + "/torvale";
        const int dir = private_directory(path);
        if (dir >= 0) return {dir, std::move(path)};
    }
    std::string path = fallback_directory();
    const int dir = private_directory(path);
    if (dir < 0) return {};
    return {dir, std::move(path)};
}

std::string zep_private_folder_places() {
    return "$XDG_RUNTIME_DIR/torvale or " + fallback_directory();
}
