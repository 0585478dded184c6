// The device-link globals and the exchange of one command report.
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <string>

#include "zep.h"
#include "zep_device_lock.h"
#include "zep_platform.h"

hid_device* zep_Handle = nullptr;
bool is_wireless = false;

namespace {

// The mouse needs the whole pause; a sleep that ends early is continued.
void sleep_for_real(int milliseconds) {
    zep_platform::wait_at_least(milliseconds, zep_platform::monotonic_microseconds,
                                zep_platform::sleep_milliseconds);
}

zep_pause_fn current_pause = sleep_for_real;

// Set by the window's thread while the start-up thread may be exchanging.
std::atomic<int> lock_wait_ms{ZEP_LOCK_WAIT_MS};
bool last_exchange_busy = false;
bool last_exchange_refused = false;

void write_to_standard_error(const char* problem) {
    std::fprintf(stderr, "%s\n", problem);
}

zep_lock_problem_fn report_lock_problem = write_to_standard_error;
std::string problem_told;

// Each reason once: a lock that fails on every exchange fails the same way.
void tell_lock_problem(const std::string& problem) {
    if (problem.empty() || problem == problem_told) return;
    problem_told = problem;
    report_lock_problem(problem.c_str());
}

// Lets go of what it took, however the exchange ends.
class taken_lock {
public:
    explicit taken_lock(zep_device_lock& lock) : lock_(lock) {}
    ~taken_lock() { lock_.let_go(); }
    taken_lock(const taken_lock&) = delete;
    taken_lock& operator=(const taken_lock&) = delete;

private:
    zep_device_lock& lock_;
};

bool exchange_unguarded(const std::uint8_t* cmd, std::uint8_t* buf, std::size_t* received) {
    if (hid_send_feature_report(zep_Handle, cmd, ZEP_REPORT_SIZE) == -1) return false;
    // The mouse needs time to prepare its answer; there is no retry and no time-out.
    current_pause(ZEP_EXCHANGE_PAUSE_MS);
    const int fetched = hid_get_feature_report(zep_Handle, buf, ZEP_REPORT_SIZE);
    if (fetched == -1) return false;
    *received = static_cast<std::size_t>(std::clamp(fetched, 0, static_cast<int>(ZEP_REPORT_SIZE)));
    // A status byte that did not arrive said neither yes nor no.
    if (*received <= ZEP_OFFSET_STATUS) return false;
    last_exchange_refused = buf[ZEP_OFFSET_STATUS] != ZEP_STATUS_OK;
    return !last_exchange_refused;
}

}  // namespace

zep_device_lock& zep_exchange_lock() {
    static zep_device_lock lock;
    return lock;
}

zep_pause_fn zep_set_pause(zep_pause_fn pause) {
    const zep_pause_fn previous = current_pause;
    current_pause = pause != nullptr ? pause : sleep_for_real;
    return previous;
}

int zep_set_lock_wait(int milliseconds) {
    return lock_wait_ms.exchange(std::max(milliseconds, 0));
}

bool zep_last_exchange_refused() {
    return last_exchange_refused;
}

bool zep_mouse_busy() {
    return last_exchange_busy;
}

zep_lock_problem_fn zep_set_lock_problem_report(zep_lock_problem_fn report) {
    const zep_lock_problem_fn previous = report_lock_problem;
    report_lock_problem = report != nullptr ? report : write_to_standard_error;
    problem_told.clear();
    return previous;
}

bool zep_send_cmd(const std::uint8_t* cmd, std::uint8_t* buf) {
    std::size_t received = 0;
    return zep_send_cmd_received(cmd, buf, &received);
}

bool zep_send_cmd_received(const std::uint8_t* cmd, std::uint8_t* buf, std::size_t* received) {
    *received = 0;
    last_exchange_busy = false;
    last_exchange_refused = false;
    // Without an open device there is nobody to talk to; hidapi must not see a null handle.
    if (zep_Handle == nullptr) return false;
    // Another program may talk to the same mouse; the answer waiting in the
    // mouse belongs to whoever sent last, so send, pause and fetch go as one.
    zep_device_lock& lock = zep_exchange_lock();
    const zep_lock_try attempt = lock.hold(lock_wait_ms.load());
    if (attempt == zep_lock_try::busy) {
        last_exchange_busy = true;
        return false;
    }
    // A lock that guards less than it should is told, once.
    tell_lock_problem(lock.problem());
    if (attempt == zep_lock_try::taken) {
        const taken_lock held(lock);
        return exchange_unguarded(cmd, buf, received);
    }
    // Better an exchange without the lock than none.
    return exchange_unguarded(cmd, buf, received);
}
