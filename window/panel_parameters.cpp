// The parameter and LED panel: polling rate, debounce, lift-off, angle
// snapping, motion sync and the LED, each written through the mouse. A failed
// write is shown and not rolled back: the snapshot keeps the user's choice.
// Without a mouse to write to, nothing is changed.
#include <QCheckBox>
#include <QRadioButton>
#include <QSignalBlocker>

#include "form_zep.h"
#include "snapshot.h"
#include "track_bar.h"
#include "zep_terms.h"

// ---- Sliders: every move sets the flag; the end of a press writes once. ------

void FormZEP::zep_polling_rate_trackBar_ValueChanged() {
    is_polling_value_changed = true;
}

void FormZEP::zep_polling_rate_trackBar_MouseCaptureChanged() {
    if (mouse_state() != MouseState::present) return;
    if (!is_polling_value_changed) return;
    is_polling_value_changed = false;
    // Presented once written; a failure is told instead.
    report_failed_write(
        mouse->set_polling(zep_polling_of_slider_position(zep_polling_rate_trackBar->value())), tr("Error"));
}

void FormZEP::zep_debounce_trackBar_ValueChanged() {
    is_debounce_value_changed = true;
}

void FormZEP::zep_debounce_trackBar_MouseCaptureChanged() {
    if (mouse_state() != MouseState::present) return;
    if (!is_debounce_value_changed) return;
    is_debounce_value_changed = false;
    report_failed_write(mouse->set_debounce(zep_debounce_trackBar->value()), tr("Error"));
}

// ---- Single settings ----------------------------------------------------------

// Only "Low" is wired; it changes state whichever of the pair is chosen.
void FormZEP::zep_liftoff_low_radioButton_CheckedChanged() {
    if (mouse_state() != MouseState::present) return;
    report_failed_write(mouse->set_lift_off(zep_liftoff_low_radioButton->isChecked() ? 1 : 2), tr("Error"));
}

void FormZEP::zep_angle_checkBox_CheckedChanged() {
    if (mouse_state() != MouseState::present) return;
    report_failed_write(mouse->set_angle(zep_angle_checkBox->isChecked()), tr("Error"));
}

void FormZEP::zep_motion_checkBox_CheckedChanged() {
    if (mouse_state() != MouseState::present) return;
    report_failed_write(mouse->set_motion(zep_motion_checkBox->isChecked()), tr("Error"));
}

// The whole LED record goes out, as the mouse holds it with the one change.
// Within a presentation the record was read a moment ago.
void FormZEP::zep_led_state_checkBox_CheckedChanged() {
    if (mouse_state() != MouseState::present) return;
    const LiveMouse::Change written =
        mouse->set_led_state(zep_led_state_checkBox->isChecked(), !presenting());
    if (written.outcome == LiveMouse::Outcome::failed || written.outcome == LiveMouse::Outcome::lost) {
        report_failed_write(written.outcome, tr("Error"));
        return;
    }
    if (written.changed_behind) {
        present_written_record();
    } else {
        update_ui();
    }
}

// Only "Static" is wired; by the time it runs "Breath" already holds the choice.
void FormZEP::zep_led_static_radioButton_CheckedChanged() {
    if (mouse_state() != MouseState::present) return;
    const std::int32_t effect = zep_led_breath_radioButton->isChecked() ? 2 : 1;
    tell_quiet_change(mouse->set_led_effect(effect, !presenting()), tr("Error"));
}

void FormZEP::report_failed_write(LiveMouse::Outcome outcome, const QString& text) {
    if (outcome == LiveMouse::Outcome::failed) seams.show_message(this, text);
}

void FormZEP::tell_quiet_change(const LiveMouse::Change& written, const QString& failure) {
    if (written.outcome == LiveMouse::Outcome::failed || written.outcome == LiveMouse::Outcome::lost) {
        report_failed_write(written.outcome, failure);
    } else if (written.changed_behind) {
        present_written_record();
    }
}

// The mouse holds what the snapshot now holds, which another program had
// changed: the controls follow it without writing the LED again.
void FormZEP::present_written_record() {
    const QSignalBlocker quiet_state(zep_led_state_checkBox);
    const QSignalBlocker quiet_effect(zep_led_static_radioButton);
    update_ui();
}
