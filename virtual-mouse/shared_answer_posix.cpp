// The shared answer slot on POSIX systems: a file mapped into every process.
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "shared_answer.h"

namespace virtual_mouse::shared_answer {

namespace {

// Layout of the mapped file: pending is 1 while an answer waits and 0 once taken.
struct Slot {
    std::uint32_t pending;
    Report answer;
};

// Null while detached; put and take dereference it, so they need a successful attach first.
Slot* slot = nullptr;

}  // namespace

bool attach(const std::string& path, std::string& problem) {
    // Unmaps any earlier slot, so attaching again switches files.
    detach();
    const int file = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (file < 0) {
        problem = "cannot open \"" + path + "\": " + std::strerror(errno);
        return false;
    }
    struct stat info {};
    bool sized = ::fstat(file, &info) == 0;
    // A new or short file is grown to the size of Slot; added bytes read as zero, so pending
    // starts at 0 and nothing waits.
    if (sized && info.st_size < static_cast<off_t>(sizeof(Slot)))
        sized = ::ftruncate(file, static_cast<off_t>(sizeof(Slot))) == 0;
    void* mapped =
        sized ? ::mmap(nullptr, sizeof(Slot), PROT_READ | PROT_WRITE, MAP_SHARED, file, 0) : MAP_FAILED;
    // errno is saved before close can change it, so the reason given is that of fstat, ftruncate
    // or mmap; the mapping outlives the closed descriptor.
    const int error = errno;
    ::close(file);
    if (mapped == MAP_FAILED) {
        problem = "cannot map \"" + path + "\": " + std::strerror(error);
        return false;
    }
    slot = static_cast<Slot*>(mapped);
    return true;
}

void detach() {
    if (slot != nullptr) ::munmap(slot, sizeof(Slot));
    slot = nullptr;
}

bool attached() {
    return slot != nullptr;
}

void put(const Report& answer) {
    std::memcpy(slot->answer.data(), answer.data(), answer.size());
    // pending is set only after the copy; a put replaces any answer still waiting.
    slot->pending = 1;
}

bool take(Report& answer) {
    if (slot->pending == 0) return false;
    std::memcpy(answer.data(), slot->answer.data(), answer.size());
    slot->pending = 0;
    return true;
}

}  // namespace virtual_mouse::shared_answer
