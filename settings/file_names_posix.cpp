// A name is the system's bytes, taken as they are.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "file_names.h"

namespace {

std::FILE* closed_with_error(int descriptor) {
    const int error = errno;
    ::close(descriptor);
    errno = error;
    return nullptr;
}

}  // namespace

std::string path_bytes(const std::filesystem::path& path) {
    return path.native();
}

std::FILE* open_to_read(const std::filesystem::path& path) {
    return std::fopen(path.c_str(), "rb");
}

std::FILE* open_to_append(const std::filesystem::path& path) {
    return std::fopen(path.c_str(), "a+b");
}

std::FILE* open_to_write(const std::filesystem::path& path) {
    return std::fopen(path.c_str(), "wb");
}

std::FILE* open_regular_file_to_read(const std::filesystem::path& path, bool& not_regular) {
    // Without O_NONBLOCK, opening a FIFO waits for a writer. A regular file's
    // reads never wait, so the flag changes nothing for it.
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0) return nullptr;
    struct stat info {};
    if (::fstat(descriptor, &info) != 0) return closed_with_error(descriptor);
    if (!S_ISREG(info.st_mode)) {
        ::close(descriptor);
        not_regular = true;
        return nullptr;
    }
    std::FILE* file = ::fdopen(descriptor, "rb");
    return file != nullptr ? file : closed_with_error(descriptor);
}
