// Keeping up with the mouse: a mouse that goes away (unplugged, or its
// receiver's mouse asleep or off) or that another program holds is told once,
// by the state, and nothing is written from settings that were not read; a
// mouse that appears, or is free again, is loaded as Refresh does.
#include "live_mouse.h"

#include <algorithm>
#include <string>

#include "device_watcher.h"
#include "mouse_rules.h"
#include "zep_terms.h"

LiveMouse::LiveMouse(WindowSeams seams, QObject* parent) : QObject(parent), seams_(std::move(seams)) {}

LiveMouse::~LiveMouse() {
    watcher.reset();
    zep_exit();
}

bool LiveMouse::start(std::future<MouseLoad> started_load, bool wait_without_mouse) {
    MouseLoad loaded = started_load.get();
    // The load waited for the lock as long as any program; from here on the
    // event loop's thread gives up sooner and tries again later.
    zep_set_lock_wait(lock_wait_ms);
    ret = std::move(loaded.discovery);
    if (!mouse_found(ret)) {
        if (!wait_without_mouse) return false;
        watch_devices();
        set_state(State::disconnected);
        return false;
    }
    started_model = ret->model;
    // From here on the mouse is followed: one that went away during the
    // load is waited for like one that goes away later.
    watch_devices();
    load(loaded.complete);
    return true;
}

void LiveMouse::watch_devices() {
    watcher = DeviceWatcher::create();
    if (watcher) connect(watcher.get(), &DeviceWatcher::device_changed, this, &LiveMouse::device_changed);
}

std::optional<std::int32_t> LiveMouse::model() const {
    if (mouse_found(ret) && ret->model >= 0) return ret->model;
    return std::nullopt;
}

int LiveMouse::level_count() const {
    return std::clamp(g_zep_dpi_color.level_count, 0, static_cast<int>(ZEP_DPI_LEVELS));
}

std::int32_t LiveMouse::level_dpi(int index) const {
    if (index < 0 || index >= static_cast<int>(ZEP_DPI_LEVELS)) return 0;
    return g_zep_dpi_color.dpi[static_cast<std::size_t>(index)];
}

std::optional<struct_zep_discovery_failure> LiveMouse::discovery_failure() {
    struct_zep_discovery_failure failure;
    if (!zep_get_discovery_failure(&failure)) return std::nullopt;
    return failure;
}

void LiveMouse::set_state(State next) {
    current = next;
    emit state_changed(next);
    schedule();
}

bool LiveMouse::refresh() {
    if (current == State::resetting) return false;
    return connect_found(zep_init());
}

bool LiveMouse::connect_found(std::unique_ptr<struct_zep_init> discovery) {
    ret = std::move(discovery);
    if (!mouse_found(ret)) {
        set_state(State::disconnected);
        return false;
    }
    return load();
}

bool LiveMouse::load(std::optional<bool> loaded_already) {
    // One read may fail on a busy link; a second full load settles it. The
    // mouse is opened afresh for it: one pulled out and plugged back in at
    // once is listed as before, but its old handle never answers again.
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (attempt > 0) {
            ret = zep_init();
            if (!mouse_found(ret)) {
                set_state(State::disconnected);
                return false;
            }
        }
        const bool loaded = attempt == 0 && loaded_already ? *loaded_already : zep_init_all_data();
        if (loaded) {
            record_battery();
            set_state(State::present);
            emit settings_read();
            // Showing the settings may have written to a mouse that then went.
            return current == State::present;
        }
        if (mouse_lost()) return false;
    }
    // There, but not answering properly: nothing is read or written from it
    // until it comes again.
    set_state(State::not_answering);
    return false;
}

bool LiveMouse::mouse_lost() {
    // Another program's turn: nothing was sent, and nothing is written until
    // the mouse has been read again.
    if (zep_mouse_busy()) {
        set_state(State::busy);
        return true;
    }
    if (!zep_device_present()) {
        set_state(State::disconnected);
        return true;
    }
    if (zep_receiver_mouse_asleep()) {
        set_state(State::asleep);
        return true;
    }
    return false;
}

bool LiveMouse::open_node_removed(const QString& node) const {
    std::string open_path;
    // The handle is dead once its node has gone, even when a node of the same
    // name is back already.
    if (!node.isEmpty() && zep_get_device_path(&open_path)) return node.toStdString() == open_path;
    // Not named: whether the mouse is still listed tells, without an exchange.
    return !zep_device_present();
}

void LiveMouse::device_changed(bool added, const QString& node) {
    switch (current) {
        case State::present:
        case State::busy:
            if (!added && open_node_removed(node)) set_state(State::disconnected);
            break;
        case State::asleep:
        case State::not_answering:
            // The receiver itself may go; a device that comes may be its
            // mouse, or the mouse plugged in again and answering.
            if (!added && open_node_removed(node)) {
                set_state(State::disconnected);
            } else if (added) {
                refresh();
            }
            break;
        case State::disconnected:
            if (added) refresh();
            break;
        case State::resetting:
            // The reset looks for the mouse itself when its wait is over.
            break;
    }
}

// ---- Timers -----------------------------------------------------------------

bool LiveMouse::timers_run() const {
    return shown || followed_while_hidden;
}

void LiveMouse::set_shown(bool now_shown) {
    shown = now_shown;
    if (!timers_run()) {
        schedule();
    } else if (now_shown && !any_timer()) {
        // Hidden to the tray, the minute kept running: it is not started again.
        schedule();
    }
}

void LiveMouse::follow_while_hidden(bool on) {
    followed_while_hidden = on;
    if (!any_timer()) schedule();
}

void LiveMouse::set_user_editing(bool now_editing) {
    if (editing == now_editing) return;
    editing = now_editing;
    emit user_editing_changed(editing);
}

bool LiveMouse::any_timer() const {
    return battery_minute || asleep_check || busy_retry;
}

void LiveMouse::schedule() {
    battery_minute.reset();
    asleep_check.reset();
    busy_retry.reset();
    if (!timers_run()) return;
    if (current == State::present) {
        battery_minute = seams_.start_timeout(battery_interval_ms, [this] { read_battery(); });
    } else if (current == State::asleep) {
        asleep_check = seams_.start_timeout(battery_interval_ms, [this] { check_asleep(); });
    } else if (current == State::busy) {
        busy_retry = seams_.start_timeout(busy_retry_ms, [this] { load(); });
    }
}

void LiveMouse::read_battery() {
    if (current != State::present) return;
    if (zep_get_battery(&g_zep_battery)) {
        record_battery();
        emit battery_read();
    } else if (mouse_lost()) {
        return;  // the new state has its own timer, or none
    }
    schedule();
}

// Once a minute while the receiver's mouse sleeps: awake again, it is loaded.
void LiveMouse::check_asleep() {
    if (!zep_device_present()) {
        set_state(State::disconnected);
    } else if (!zep_receiver_mouse_asleep()) {
        load();
    } else {
        schedule();
    }
}

// ---- Changes ----------------------------------------------------------------

LiveMouse::Outcome LiveMouse::after_write(bool written) {
    if (written) return Outcome::done;
    return mouse_lost() ? Outcome::lost : Outcome::failed;
}

LiveMouse::Change LiveMouse::outcome_of(const record_change& written) {
    switch (written.result) {
        case record_change::outcome::written:
            return {Outcome::done, written.changed_behind};
        case record_change::outcome::no_room:
            return {Outcome::no_room, written.changed_behind};
        case record_change::outcome::failed:
            break;
    }
    return {after_write(false), written.changed_behind};
}

LiveMouse::Change LiveMouse::dpi_change(const std::function<bool(mouse_settings&)>& change) {
    return outcome_of(change_record(mouse_record::dpi, change));
}

LiveMouse::Change LiveMouse::choose_level(std::int32_t level) {
    if (current != State::present) return {Outcome::lost, false};
    const Change written = dpi_change([level](mouse_settings& settings) {
        // Another program may have taken the level away since it was shown.
        if (!zep_level_in_use(settings.dpi, level)) return false;
        settings.dpi.cur_level = level;
        return true;
    });
    // Shown either way: the snapshot holds the new level whatever the mouse did.
    emit settings_read();
    return written;
}

LiveMouse::Change LiveMouse::set_level_dpi(std::size_t index, std::int32_t dpi) {
    if (current != State::present) return {Outcome::lost, false};
    const Change written = dpi_change([index, dpi](mouse_settings& settings) {
        settings.dpi.dpi[index] = dpi;
        return true;
    });
    emit settings_written();
    return written;
}

LiveMouse::Change LiveMouse::set_level_count(std::int32_t count) {
    if (current != State::present) return {Outcome::lost, false};
    const Change written = dpi_change([count](mouse_settings& settings) {
        zep_set_level_count(settings.dpi, count);
        return true;
    });
    if (written.outcome == Outcome::failed || written.outcome == Outcome::lost) {
        emit settings_written();
    } else {
        emit settings_read();
    }
    return written;
}

LiveMouse::Change LiveMouse::set_level_colour(std::size_t index, std::int32_t colour) {
    if (current != State::present) return {Outcome::lost, false};
    const Change written = dpi_change([index, colour](mouse_settings& settings) {
        settings.dpi.color[index] = colour;
        return true;
    });
    emit settings_written();
    return written;
}

LiveMouse::Change LiveMouse::led_change(const std::function<void(struct_zep_led&)>& change, bool read_first) {
    if (current != State::present) return {Outcome::lost, false};
    const Change written = outcome_of(change_record(
        mouse_record::led,
        [&change](mouse_settings& settings) {
            change(settings.led);
            return true;
        },
        read_first));
    emit settings_written();
    return written;
}

LiveMouse::Change LiveMouse::set_led_state(bool on, bool read_first) {
    return led_change([on](struct_zep_led& led) { led.state = on ? 1 : 0; }, read_first);
}

LiveMouse::Change LiveMouse::set_led_effect(std::int32_t effect, bool read_first) {
    return led_change([effect](struct_zep_led& led) { led.effect = effect; }, read_first);
}

namespace {

// A setting whole in one value: written at once; a failed write is not
// rolled back, the snapshot keeps the choice.
template <typename Write>
bool write_value(std::int32_t& held, std::int32_t value, Write write) {
    held = value;
    return write(false, &held);
}

}  // namespace

LiveMouse::Outcome LiveMouse::set_polling(std::int32_t value) {
    if (current != State::present) return Outcome::lost;
    const Outcome outcome = after_write(write_value(g_zep_polling, value, zep_set_get_polling));
    if (outcome == Outcome::done) {
        emit settings_read();
    } else {
        emit settings_written();
    }
    return outcome;
}

LiveMouse::Outcome LiveMouse::set_debounce(std::int32_t row) {
    if (current != State::present) return Outcome::lost;
    const Outcome outcome = after_write(write_value(g_zep_debounce, row, zep_set_get_debounce));
    if (outcome == Outcome::done) {
        emit settings_read();
    } else {
        emit settings_written();
    }
    return outcome;
}

LiveMouse::Outcome LiveMouse::set_lift_off(std::int32_t value) {
    if (current != State::present) return Outcome::lost;
    const Outcome outcome = after_write(write_value(g_zep_lift_off, value, zep_set_get_lift_off));
    emit settings_written();
    return outcome;
}

LiveMouse::Outcome LiveMouse::set_angle(bool on) {
    if (current != State::present) return Outcome::lost;
    const Outcome outcome = after_write(write_value(g_zep_angle, on ? 1 : 0, zep_set_get_angle));
    if (outcome == Outcome::done) {
        emit settings_read();
    } else {
        emit settings_written();
    }
    return outcome;
}

LiveMouse::Outcome LiveMouse::set_motion(bool on) {
    if (current != State::present) return Outcome::lost;
    const Outcome outcome = after_write(write_value(g_zep_motion, on ? 1 : 0, zep_set_get_motion));
    if (outcome == Outcome::done) {
        emit settings_read();
    } else {
        emit settings_written();
    }
    return outcome;
}

LiveMouse::Outcome LiveMouse::assign_key(std::size_t slot, std::int32_t function) {
    if (current != State::present || slot >= ZEP_KEY_SLOTS) return Outcome::lost;
    struct_zep_keymap edited = g_zep_keymap;
    edited.func[slot] = function;
    if (!zep_keeps_left_key(edited)) return Outcome::refused;
    g_zep_keymap = edited;
    const Outcome outcome = after_write(zep_set_get_keys(false, &g_zep_keymap));
    if (outcome == Outcome::done) {
        emit settings_read();
        return outcome;
    }
    // The mouse may or may not hold the choice; take back what it says it
    // holds. What was shown stays as it was.
    if (outcome == Outcome::failed) zep_set_get_keys(true, &g_zep_keymap);
    emit settings_written();
    return outcome;
}

LiveMouse::Outcome LiveMouse::read_settings(mouse_settings& held) {
    if (current != State::present) return Outcome::lost;
    held = snapshot_settings();
    if (!read_mouse(held).empty()) return after_write(false);
    take_into_snapshot(held);
    emit settings_read();
    return Outcome::done;
}

// ---- The reset ----------------------------------------------------------------
// The mouse restarts after the command: it is left alone for the recovery
// time, then looked for until the deadline, all on the event loop. A timer
// may fire early, so every step asks the clock how long is left.

bool LiveMouse::reset() {
    if (current != State::present) return false;
    if (!zep_set_default()) {
        // Refused or not answered: nothing was reset and nothing is waited for.
        mouse_lost();
        return false;
    }
    reset_wait = {seams_.clock()};
    set_state(State::resetting);
    continue_reset_wait();
    return true;
}

void LiveMouse::continue_reset_wait() {
    const std::int64_t now = seams_.clock();
    const auto seconds_passed = (now - reset_wait.started_us) / (std::int64_t{reset_step_ms} * 1000);
    emit reset_step(static_cast<int>(std::clamp<std::int64_t>(seconds_passed, 0, reset_wait_steps)));
    if (const int left = zep_reset_recovery_left_ms(reset_wait, now); left > 0) {
        reset_timeout =
            seams_.start_timeout(std::min(left, reset_step_ms), [this] { continue_reset_wait(); });
        return;
    }
    look_for_reset_mouse();
}

void LiveMouse::look_for_reset_mouse() {
    std::unique_ptr<struct_zep_init> discovery = zep_init();
    if (!mouse_found(discovery)) {
        if (const int next = zep_reset_next_look_ms(reset_wait, seams_.clock()); next >= 0) {
            reset_timeout = seams_.start_timeout(next, [this] { look_for_reset_mouse(); });
            return;
        }
    }
    finish_reset(std::move(discovery));
}

void LiveMouse::finish_reset(std::unique_ptr<struct_zep_init> discovery) {
    reset_timeout.reset();
    bool back = false;
    try {
        // Found as at start-up: whatever mouse is there now is loaded as itself.
        back = connect_found(std::move(discovery));
    } catch (...) {
        back = false;
    }
    if (current == State::resetting) set_state(State::disconnected);
    // The mouse took the reset; what failed is its coming back.
    emit reset_over(back);
}
