// The factory reset. The mouse restarts after the command: the window leaves
// it alone for the recovery time, then looks for it until the deadline,
// all on the event loop, so the window keeps painting and shows how far the
// wait has got, with its controls disabled. A timer may fire early, so every
// step asks the clock how long is left. Then the outcome is told.
#include <QProgressBar>
#include <algorithm>

#include "form_zep.h"
#include "snapshot.h"

void FormZEP::zep_reset_button_Click() {
    if (state != MouseState::present) return;
    if (!seams.ask_ok_cancel(this, tr("Are You Sure ? "), QStringLiteral("Torvale"))) return;
    // The mouse may have gone while the question waited for an answer.
    if (state != MouseState::present) return;
    if (!zep_set_default()) {
        // Refused or not answered: nothing was reset and nothing is waited
        // for. The status strip says so too if the mouse has gone.
        mouse_lost();
        seams.show_message(this, tr("Reset Error"));
        return;
    }
    reset_wait = {seams.clock()};
    show_state(MouseState::resetting);
    continue_reset_wait();
}

void FormZEP::continue_reset_wait() {
    const std::int64_t now = seams.clock();
    const auto seconds_passed = (now - reset_wait.started_us) / (std::int64_t{reset_step_ms} * 1000);
    zep_reset_progressBar->setValue(
        static_cast<int>(std::clamp<std::int64_t>(seconds_passed, 0, reset_wait_steps)));
    if (const int left = zep_reset_recovery_left_ms(reset_wait, now); left > 0) {
        reset_timeout = seams.start_timeout(std::min(left, reset_step_ms), [this] { continue_reset_wait(); });
        return;
    }
    look_for_reset_mouse();
}

void FormZEP::look_for_reset_mouse() {
    std::unique_ptr<struct_zep_init> discovery = zep_init();
    if (!mouse_found(discovery)) {
        if (const int next = zep_reset_next_look_ms(reset_wait, seams.clock()); next >= 0) {
            reset_timeout = seams.start_timeout(next, [this] { look_for_reset_mouse(); });
            return;
        }
    }
    finish_reset(std::move(discovery));
}

void FormZEP::finish_reset(std::unique_ptr<struct_zep_init> discovery) {
    reset_timeout.reset();
    bool reloaded = false;
    try {
        // Found as at start-up: whatever mouse is there now is presented as itself.
        reloaded = connect_found(std::move(discovery));
    } catch (...) {
        reloaded = false;
    }
    if (state == MouseState::resetting) show_state(MouseState::disconnected);
    // The mouse took the reset; what failed is its coming back, and the
    // status strip says what became of it.
    seams.show_message(
        this, reloaded ? tr("Reset OK")
                       : tr("The reset was sent and the mouse accepted it, but it did not come back."));
}
