// The parameter and LED panel: polling rate, debounce, lift-off, angle
// snapping, motion sync and the LED. A failed write is shown and not rolled
// back: the snapshot keeps the user's choice. Without a mouse to write to,
// nothing is changed.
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
    if (state != MouseState::present) return;
    if (!is_polling_value_changed) return;
    is_polling_value_changed = false;
    g_zep_polling = zep_polling_of_slider_position(zep_polling_rate_trackBar->value());
    if (!zep_set_get_polling(false, &g_zep_polling)) {
        report_failed_write(tr("Error"));
        return;
    }
    update_ui();
}

void FormZEP::zep_debounce_trackBar_ValueChanged() {
    is_debounce_value_changed = true;
}

void FormZEP::zep_debounce_trackBar_MouseCaptureChanged() {
    if (state != MouseState::present) return;
    if (!is_debounce_value_changed) return;
    is_debounce_value_changed = false;
    g_zep_debounce = zep_debounce_trackBar->value();
    if (!zep_set_get_debounce(false, &g_zep_debounce)) {
        report_failed_write(tr("Error"));
        return;
    }
    update_ui();
}

// ---- Single settings ----------------------------------------------------------

// Only "Low" is wired; it changes state whichever of the pair is chosen.
void FormZEP::zep_liftoff_low_radioButton_CheckedChanged() {
    if (state != MouseState::present) return;
    g_zep_lift_off = zep_liftoff_low_radioButton->isChecked() ? 1 : 2;
    if (!zep_set_get_lift_off(false, &g_zep_lift_off)) report_failed_write(tr("Error"));
}

void FormZEP::zep_angle_checkBox_CheckedChanged() {
    if (state != MouseState::present) return;
    g_zep_angle = zep_angle_checkBox->isChecked() ? 1 : 0;
    if (!zep_set_get_angle(false, &g_zep_angle)) {
        report_failed_write(tr("Error"));
        return;
    }
    update_ui();
}

void FormZEP::zep_motion_checkBox_CheckedChanged() {
    if (state != MouseState::present) return;
    g_zep_motion = zep_motion_checkBox->isChecked() ? 1 : 0;
    if (!zep_set_get_motion(false, &g_zep_motion)) {
        report_failed_write(tr("Error"));
        return;
    }
    update_ui();
}

// The whole LED record goes out, as the mouse holds it with the one change.
// Within a presentation the record was read a moment ago.
record_change FormZEP::change_led(const std::function<void(struct_zep_led&)>& change) {
    return change_record(
        mouse_record::led,
        [&change](mouse_settings& settings) {
            change(settings.led);
            return true;
        },
        !presenting());
}

void FormZEP::zep_led_state_checkBox_CheckedChanged() {
    if (state != MouseState::present) return;
    const std::int32_t on = zep_led_state_checkBox->isChecked() ? 1 : 0;
    const record_change written = change_led([on](struct_zep_led& led) { led.state = on; });
    if (written.result == record_change::outcome::failed) {
        report_failed_write(tr("Error"));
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
    if (state != MouseState::present) return;
    const std::int32_t effect = zep_led_breath_radioButton->isChecked() ? 2 : 1;
    tell_quiet_change(change_led([effect](struct_zep_led& led) { led.effect = effect; }), tr("Error"));
}

void FormZEP::tell_quiet_change(const record_change& written, const QString& failure) {
    if (written.result == record_change::outcome::failed) {
        report_failed_write(failure);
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
