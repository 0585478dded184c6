// The device-link globals and the exchange of one command report.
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

bool last_exchange_refused = false;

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

bool zep_last_exchange_refused() {
    return last_exchange_refused;
}

bool zep_send_cmd(const std::uint8_t* cmd, std::uint8_t* buf) {
    last_exchange_refused = false;
    // Without an open device there is nobody to talk to; hidapi must not see a null handle.
    if (zep_Handle == nullptr) return false;
    // Another program may talk to the same mouse; the answer waiting in the
    // mouse belongs to whoever sent last, so send, pause and fetch go as one.
    const zep_device_lock_scope held(zep_exchange_lock());
    if (hid_send_feature_report(zep_Handle, cmd, ZEP_REPORT_SIZE) == -1) return false;
    // The mouse needs time to prepare its answer; there is no retry and no time-out.
    current_pause(ZEP_EXCHANGE_PAUSE_MS);
    if (hid_get_feature_report(zep_Handle, buf, ZEP_REPORT_SIZE) == -1) return false;
    last_exchange_refused = buf[ZEP_OFFSET_STATUS] != ZEP_STATUS_OK;
    return !last_exchange_refused;
}
