// An advisory lock on one device, shared by every program of this user that
// talks to it: the window and torvalectl hold it around each exchange (send,
// pause, fetch), so neither can fetch the answer to the other's command.
// The platform's calls live in one file per platform behind this interface.
#pragma once

#include <string>
#include <string_view>

// An open lock file; it holds no lock until zep_lock_hold.
class zep_device_lock {
public:
    zep_device_lock() = default;
    // Opens the lock file of the device with this path. Where no lock file can
    // be made the lock is inert: exchanges go on unguarded rather than not at all.
    explicit zep_device_lock(std::string_view device_path);
    ~zep_device_lock();
    zep_device_lock(zep_device_lock&& other) noexcept;
    zep_device_lock& operator=(zep_device_lock&& other) noexcept;
    zep_device_lock(const zep_device_lock&) = delete;
    zep_device_lock& operator=(const zep_device_lock&) = delete;

    bool usable() const { return file_ != invalid; }
    // Waits until no other process holds the lock, then holds it.
    void hold();
    void let_go();

private:
    static constexpr long long invalid = -1;
    long long file_ = invalid;  // the platform's file handle
};

// Holds a device's lock for one scope.
class zep_device_lock_scope {
public:
    explicit zep_device_lock_scope(zep_device_lock& lock) : lock_(lock) { lock_.hold(); }
    ~zep_device_lock_scope() { lock_.let_go(); }
    zep_device_lock_scope(const zep_device_lock_scope&) = delete;
    zep_device_lock_scope& operator=(const zep_device_lock_scope&) = delete;

private:
    zep_device_lock& lock_;
};

// The lock file's name for a device path: every byte that is not a letter,
// digit, '.', '-' or '_' is written as %XX, so different paths never share a file.
std::string zep_lock_file_name(std::string_view device_path);

// The lock of the device discovery opened last; zep_send_cmd holds it around
// every exchange. Inert while no device is open.
zep_device_lock& zep_exchange_lock();
