// The factory reset. The mouse needs about eight seconds to come back; the
// wait runs on the event loop, one step a second, so the window keeps
// painting and shows how far the wait has got, with its controls disabled.
// Then the mouse is found and loaded again, and the outcome is told.
#include <QProgressBar>

#include "form_zep.h"
#include "snapshot.h"

void FormZEP::zep_reset_button_Click() {
    if (state != MouseState::present) return;
    if (!seams.ask_ok_cancel(this, tr("Are You Sure ? "), QStringLiteral("Torvale"))) return;
    // The mouse may have gone while the question waited for an answer.
    if (state != MouseState::present) return;
    // Whether the command got through shows after the wait: the mouse is
    // found and loaded again either way.
    zep_set_default();
    show_state(MouseState::resetting);
    reset_steps_done = 0;
    zep_reset_progressBar->setValue(0);
    reset_timeout = seams.start_timeout(reset_step_ms, [this] { reset_wait_step(); });
}

void FormZEP::reset_wait_step() {
    zep_reset_progressBar->setValue(++reset_steps_done);
    if (reset_steps_done < reset_wait_steps) {
        reset_timeout = seams.start_timeout(reset_step_ms, [this] { reset_wait_step(); });
        return;
    }
    finish_reset();
}

void FormZEP::finish_reset() {
    reset_timeout.reset();
    bool reloaded = false;
    try {
        // Found as at start-up: whatever mouse is there now is presented as itself.
        reloaded = connect_mouse();
    } catch (...) {
        reloaded = false;
    }
    if (state == MouseState::resetting) show_state(MouseState::disconnected);
    // A mouse that did not come back must not be reported as reset; the
    // status strip says what became of it.
    seams.show_message(this, reloaded ? tr("Reset OK") : tr("Reset Error"));
}
