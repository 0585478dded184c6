// An advisory lock on one device, shared by every program that talks to it:
// the window and torvalectl hold it around each exchange (send, pause,
// fetch), so neither can fetch the answer to the other's command. The wait
// for it is bounded; a program that holds it for good (a stopped torvalectl)
// makes the others give up, not freeze.
// The platform's calls live in one file per platform behind this interface.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

// How one try for the lock ended.
enum class zep_lock_try {
    taken,
    busy,    // another open of the lock holds it
    failed,  // no lock to take, or the system refused: problem() says why
};

class zep_device_lock {
public:
    // No lock: every try fails, with no problem to tell.
    zep_device_lock() = default;
    // On Linux a path that names a device node is locked on the node itself,
    // opened a second time read-only, so that every program of every user
    // that can open the mouse meets at the same lock. Other paths (a virtual
    // mouse's, and every path on Windows) get a lock file of this user's.
    explicit zep_device_lock(std::string_view device_path);
    ~zep_device_lock();
    zep_device_lock(zep_device_lock&& other) noexcept;
    zep_device_lock& operator=(zep_device_lock&& other) noexcept;
    zep_device_lock(const zep_device_lock&) = delete;
    zep_device_lock& operator=(const zep_device_lock&) = delete;

    bool usable() const { return file_ != invalid; }
    // Why the lock guards less than it should, in words for the user; empty
    // while nothing went wrong.
    const std::string& problem() const { return problem_; }

    // One try, without waiting.
    zep_lock_try try_hold();
    // Tries until the lock is taken or refused, or `milliseconds` have passed
    // on `now` (microseconds), sleeping through `sleep` (milliseconds) between tries.
    template <typename Now, typename Sleep>
    zep_lock_try hold(int milliseconds, Now&& now, Sleep&& sleep);
    // The same on the platform's clock.
    zep_lock_try hold(int milliseconds);
    void let_go();

    // Between two tries; short against an exchange, which holds the lock ~30 ms.
    static constexpr int RETRY_MS = 2;

private:
    static constexpr long long invalid = -1;
    long long file_ = invalid;  // the platform's file handle
    std::string problem_;
};

template <typename Now, typename Sleep>
zep_lock_try zep_device_lock::hold(int milliseconds, Now&& now, Sleep&& sleep) {
    const std::int64_t end = now() + std::int64_t{milliseconds} * 1000;
    for (;;) {
        const zep_lock_try attempt = try_hold();
        if (attempt != zep_lock_try::busy) return attempt;
        const std::int64_t left = end - now();
        if (left <= 0) return attempt;
        sleep(static_cast<int>(std::min<std::int64_t>(RETRY_MS, (left + 999) / 1000)));
    }
}

// The lock file's name for a device path: every byte that is not a letter,
// digit, '.', '-' or '_' is written as %XX, so different paths never share a file.
std::string zep_lock_file_name(std::string_view device_path);

// The lock of the device discovery opened last; zep_send_cmd holds it around
// every exchange. No lock while no device is open.
zep_device_lock& zep_exchange_lock();
