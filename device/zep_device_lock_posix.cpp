// The device lock on POSIX systems: flock. A device node is locked on itself,
// opened again read-only, which every program and every user that can open
// the mouse shares, whatever its environment. Paths that are no device file
// (a virtual mouse's) get a lock file in a directory only this user can
// write, $XDG_RUNTIME_DIR/torvale or else /tmp/torvale-UID.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

#include "zep_device_lock.h"

namespace {

std::string reason(int error) {
    return std::strerror(error);
}

// A directory we may keep lock files in: a real directory (no symlink),
// ours, and closed to everybody else. Returns its descriptor or -1.
int private_directory(const std::string& path) {
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return -1;
    const int dir = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (dir < 0) return -1;
    struct stat info {};
    if (::fstat(dir, &info) != 0 || info.st_uid != ::geteuid() || (info.st_mode & 077) != 0) {
        ::close(dir);
        return -1;
    }
    return dir;
}

std::string fallback_directory() {
    return "/tmp/torvale-" + std::to_string(::geteuid());
}

int lock_directory() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime != nullptr && runtime[0] == '/') {
        const int dir = private_directory(std::string(runtime) + "/torvale");
        if (dir >= 0) return dir;
    }
    return private_directory(fallback_directory());
}

bool is_device_node(std::string_view path) {
    struct stat info {};
    return ::stat(std::string(path).c_str(), &info) == 0 && S_ISCHR(info.st_mode);
}

constexpr std::string_view unguarded = "; another program could take this one's answers from the mouse";

}  // namespace

zep_device_lock::zep_device_lock(std::string_view device_path) {
    if (is_device_node(device_path)) {
        const int node = ::open(std::string(device_path).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (node >= 0) {
            file_ = node;
            return;
        }
        // Only this user's programs can then be kept apart.
        problem_ = "cannot open " + std::string(device_path) + " to lock the mouse (" + reason(errno) +
                   "); only this user's programs take turns with it";
    }
    const int dir = lock_directory();
    if (dir < 0) {
        problem_ = "no private folder for the mouse's lock file ($XDG_RUNTIME_DIR/torvale or " +
                   fallback_directory() + ")" + std::string(unguarded);
        return;
    }
    const std::string name = zep_lock_file_name(device_path);
    const int file = ::openat(dir, name.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    const int error = errno;
    ::close(dir);
    if (file < 0) {
        problem_ =
            "cannot open the mouse's lock file " + name + " (" + reason(error) + ")" + std::string(unguarded);
        return;
    }
    file_ = file;
}

zep_device_lock::~zep_device_lock() {
    if (usable()) ::close(static_cast<int>(file_));
}

zep_device_lock::zep_device_lock(zep_device_lock&& other) noexcept
    : file_(std::exchange(other.file_, invalid)), problem_(std::move(other.problem_)) {}

zep_device_lock& zep_device_lock::operator=(zep_device_lock&& other) noexcept {
    if (this != &other) {
        if (usable()) ::close(static_cast<int>(file_));
        file_ = std::exchange(other.file_, invalid);
        problem_ = std::move(other.problem_);
    }
    return *this;
}

zep_lock_try zep_device_lock::try_hold() {
    if (!usable()) return zep_lock_try::failed;
    for (;;) {
        if (::flock(static_cast<int>(file_), LOCK_EX | LOCK_NB) == 0) return zep_lock_try::taken;
        if (errno == EWOULDBLOCK) return zep_lock_try::busy;
        if (errno != EINTR) break;
    }
    problem_ = "cannot lock the mouse (" + reason(errno) + ")" + std::string(unguarded);
    return zep_lock_try::failed;
}

void zep_device_lock::let_go() {
    if (usable()) ::flock(static_cast<int>(file_), LOCK_UN);
}
