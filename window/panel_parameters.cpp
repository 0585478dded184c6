// The parameter and LED panel: polling rate, debounce, lift-off, angle
// snapping, motion sync and the LED. A failed write is shown and not rolled
// back: the snapshot keeps the user's choice. Without a mouse to write to,
// nothing is changed.
#include <QCheckBox>
#include <QRadioButton>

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

// The whole LED record goes out: the state with the current effect.
void FormZEP::zep_led_state_checkBox_CheckedChanged() {
    if (state != MouseState::present) return;
    g_zep_led.state = zep_led_state_checkBox->isChecked() ? 1 : 0;
    if (!zep_set_get_led(false, &g_zep_led)) {
        report_failed_write(tr("Error"));
        return;
    }
    update_ui();
}

// Only "Static" is wired; by the time it runs "Breath" already holds the choice.
void FormZEP::zep_led_static_radioButton_CheckedChanged() {
    if (state != MouseState::present) return;
    g_zep_led.effect = zep_led_breath_radioButton->isChecked() ? 2 : 1;
    if (!zep_set_get_led(false, &g_zep_led)) report_failed_write(tr("Error"));
}
