// The factory reset, asked for here and waited for by the mouse: the window
// keeps painting meanwhile and shows how far the wait has got, with its
// controls disabled. Then the outcome is told.
#include <QProgressBar>

#include "form_zep.h"

void FormZEP::zep_reset_button_Click() {
    if (mouse_state() != MouseState::present) return;
    if (!seams.ask_ok_cancel(this, tr("Are You Sure ? "), QStringLiteral("Torvale"))) return;
    // The mouse may have gone while the question waited for an answer.
    if (mouse_state() != MouseState::present) return;
    // Refused or not answered: nothing was reset and nothing is waited for.
    // The status strip says so too if the mouse has gone.
    if (!mouse->reset()) seams.show_message(this, tr("Reset Error"));
}

void FormZEP::present_reset_step(int steps) {
    zep_reset_progressBar->setValue(steps);
}

// The mouse took the reset; what failed is its coming back, and the status
// strip says what became of it.
void FormZEP::tell_reset_over(bool back) {
    seams.show_message(this,
                       back ? tr("Reset OK")
                            : tr("The reset was sent and the mouse accepted it, but it did not come back."));
}
