// The device lock on POSIX systems: flock on a lock file in a directory that
// only this user can write, $XDG_RUNTIME_DIR/torvale or else /tmp/torvale-UID.
// Device paths of virtual devices are not files, so the lock is never taken
// on the device node itself.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <utility>

#include "zep_device_lock.h"

namespace {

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

int lock_directory() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime != nullptr && runtime[0] == '/') {
        const int dir = private_directory(std::string(runtime) + "/torvale");
        if (dir >= 0) return dir;
    }
    return private_directory("/tmp/torvale-" + std::to_string(::geteuid()));
}

}  // namespace

zep_device_lock::zep_device_lock(std::string_view device_path) {
    const int dir = lock_directory();
    if (dir < 0) return;
    const std::string name = zep_lock_file_name(device_path);
    const int file = ::openat(dir, name.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    ::close(dir);
    if (file >= 0) file_ = file;
}

zep_device_lock::~zep_device_lock() {
    if (usable()) ::close(static_cast<int>(file_));
}

zep_device_lock::zep_device_lock(zep_device_lock&& other) noexcept
    : file_(std::exchange(other.file_, invalid)) {}

zep_device_lock& zep_device_lock::operator=(zep_device_lock&& other) noexcept {
    if (this != &other) {
        if (usable()) ::close(static_cast<int>(file_));
        file_ = std::exchange(other.file_, invalid);
    }
    return *this;
}

void zep_device_lock::hold() {
    if (!usable()) return;
    while (::flock(static_cast<int>(file_), LOCK_EX) != 0 && errno == EINTR) {
    }
}

void zep_device_lock::let_go() {
    if (usable()) ::flock(static_cast<int>(file_), LOCK_UN);
}
