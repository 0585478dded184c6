// The device lock on Windows: LockFileEx on a lock file in the user's own
// %LOCALAPPDATA%\torvale (the user's temporary folder where that is not set).
// Windows locks a byte range per handle, and lets go when the handle closes,
// also when the program ends without letting go.
#include <windows.h>

#include <cstdint>
#include <string>
#include <utility>

#include "zep_device_lock.h"

namespace {

HANDLE handle_of(long long file) {
    return reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(file));
}

std::wstring lock_directory() {
    std::wstring folder(MAX_PATH + 1, L'\0');
    DWORD length = GetEnvironmentVariableW(L"LOCALAPPDATA", folder.data(), static_cast<DWORD>(folder.size()));
    if (length == 0 || length >= folder.size())
        length = GetTempPathW(static_cast<DWORD>(folder.size()), folder.data());
    if (length == 0 || length >= folder.size()) return {};
    folder.resize(length);
    if (folder.back() != L'\\') folder += L'\\';
    folder += L"torvale";
    if (!CreateDirectoryW(folder.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS) return {};
    return folder;
}

// The lock is the file's first byte; the file itself stays empty.
constexpr DWORD LOCKED_BYTES = 1;

constexpr std::string_view unguarded = "; another program could take this one's answers from the mouse";

}  // namespace

zep_device_lock::zep_device_lock(std::string_view device_path) {
    const std::wstring folder = lock_directory();
    if (folder.empty()) {
        problem_ = "no folder for the mouse's lock file (%LOCALAPPDATA%\\torvale)" + std::string(unguarded);
        return;
    }
    // Lock file names are plain ASCII: every other byte is written as %XX.
    const std::string name = zep_lock_file_name(device_path);
    const std::wstring path = folder + L'\\' + std::wstring(name.begin(), name.end());
    const HANDLE file = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        problem_ = "cannot open the mouse's lock file " + name + " (error " + std::to_string(GetLastError()) +
                   ")" + std::string(unguarded);
        return;
    }
    file_ = static_cast<long long>(reinterpret_cast<std::intptr_t>(file));
}

zep_device_lock::~zep_device_lock() {
    if (usable()) CloseHandle(handle_of(file_));
}

zep_device_lock::zep_device_lock(zep_device_lock&& other) noexcept
    : file_(std::exchange(other.file_, invalid)), problem_(std::move(other.problem_)) {}

zep_device_lock& zep_device_lock::operator=(zep_device_lock&& other) noexcept {
    if (this != &other) {
        if (usable()) CloseHandle(handle_of(file_));
        file_ = std::exchange(other.file_, invalid);
        problem_ = std::move(other.problem_);
    }
    return *this;
}

zep_lock_try zep_device_lock::try_hold() {
    if (!usable()) return zep_lock_try::failed;
    OVERLAPPED from_start{};
    if (LockFileEx(handle_of(file_), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, LOCKED_BYTES, 0,
                   &from_start))
        return zep_lock_try::taken;
    const DWORD error = GetLastError();
    if (error == ERROR_LOCK_VIOLATION || error == ERROR_IO_PENDING) return zep_lock_try::busy;
    problem_ = "cannot lock the mouse (error " + std::to_string(error) + ")" + std::string(unguarded);
    return zep_lock_try::failed;
}

void zep_device_lock::let_go() {
    if (!usable()) return;
    OVERLAPPED from_start{};
    UnlockFileEx(handle_of(file_), 0, LOCKED_BYTES, 0, &from_start);
}
