// The device lock on POSIX systems: flock. A device node is locked on itself,
// opened again read-only, which every program and every user that can open
// the mouse shares, whatever its environment. Paths that are no device file
// (a virtual mouse's) get a lock file in the folder only this user can
// reach (zep_private_folder.h).
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <utility>

#include "zep_device_lock.h"
#include "zep_private_folder.h"

namespace {

std::string reason(int error) {
    return std::strerror(error);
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
    const int dir = zep_open_private_folder().descriptor;
    if (dir < 0) {
        problem_ = "no private folder for the mouse's lock file (" + zep_private_folder_places() + ")" +
                   std::string(unguarded);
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
