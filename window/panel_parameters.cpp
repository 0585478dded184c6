// The parameter and LED panel: polling rate, debounce, lift-off, angle
// snapping, motion sync, the LED, and the factory reset. A failed write is
// shown and not rolled back: the snapshot keeps the user's choice.
#include <QCheckBox>
#include <QRadioButton>
#include <memory>

#include "form_zep.h"
#include "snapshot.h"
#include "track_bar.h"
#include "zep_terms.h"

namespace {

const QString error_text = QStringLiteral("Error");

// The mouse needs this long to come back after a reset.
constexpr int reset_recovery_ms = 8000;

}  // namespace

// ---- Sliders: every move sets the flag; the end of a press writes once. ------

void FormZEP::zep_polling_rate_trackBar_ValueChanged() {
    is_polling_value_changed = true;
}

void FormZEP::zep_polling_rate_trackBar_MouseCaptureChanged() {
    if (!is_polling_value_changed) return;
    is_polling_value_changed = false;
    g_zep_polling = zep_polling_of_slider_position(zep_polling_rate_trackBar->value());
    if (!zep_set_get_polling(false, &g_zep_polling)) {
        seams.show_message(this, error_text);
        return;
    }
    update_ui();
}

void FormZEP::zep_debounce_trackBar_ValueChanged() {
    is_debounce_value_changed = true;
}

void FormZEP::zep_debounce_trackBar_MouseCaptureChanged() {
    if (!is_debounce_value_changed) return;
    is_debounce_value_changed = false;
    g_zep_debounce = zep_debounce_trackBar->value();
    if (!zep_set_get_debounce(false, &g_zep_debounce)) {
        seams.show_message(this, error_text);
        return;
    }
    update_ui();
}

// ---- Single settings ----------------------------------------------------------

// Only "Low" is wired; it changes state whichever of the pair is chosen.
void FormZEP::zep_liftoff_low_radioButton_CheckedChanged() {
    g_zep_lift_off = zep_liftoff_low_radioButton->isChecked() ? 1 : 2;
    if (!zep_set_get_lift_off(false, &g_zep_lift_off)) seams.show_message(this, error_text);
}

void FormZEP::zep_angle_checkBox_CheckedChanged() {
    g_zep_angle = zep_angle_checkBox->isChecked() ? 1 : 0;
    if (!zep_set_get_angle(false, &g_zep_angle)) {
        seams.show_message(this, error_text);
        return;
    }
    update_ui();
}

void FormZEP::zep_motion_checkBox_CheckedChanged() {
    g_zep_motion = zep_motion_checkBox->isChecked() ? 1 : 0;
    if (!zep_set_get_motion(false, &g_zep_motion)) {
        seams.show_message(this, error_text);
        return;
    }
    update_ui();
}

// The whole LED record goes out: the state with the current effect.
void FormZEP::zep_led_state_checkBox_CheckedChanged() {
    g_zep_led.state = zep_led_state_checkBox->isChecked() ? 1 : 0;
    if (!zep_set_get_led(false, &g_zep_led)) {
        seams.show_message(this, error_text);
        return;
    }
    update_ui();
}

// Only "Static" is wired; by the time it runs "Breath" already holds the choice.
void FormZEP::zep_led_static_radioButton_CheckedChanged() {
    g_zep_led.effect = zep_led_breath_radioButton->isChecked() ? 2 : 1;
    if (!zep_set_get_led(false, &g_zep_led)) seams.show_message(this, error_text);
}

// ---- Reset --------------------------------------------------------------------

void FormZEP::zep_reset_button_Click() {
    if (!seams.ask_ok_cancel(this, QStringLiteral("Are You Sure ? "), QStringLiteral("Torvale"))) return;
    zep_set_default();
    seams.wait(reset_recovery_ms);

    bool reloaded = false;
    try {
        // Found only to be opened again; ret keeps the discovery it had.
        const std::unique_ptr<struct_zep_init> found = zep_init();
        if (found && found->status != -1) {
            zep_init_all_data();
            update_ui();
            reloaded = true;
        }
    } catch (...) {
        reloaded = false;
    }
    // A mouse that did not come back must not be reported as reset.
    seams.show_message(this, reloaded ? QStringLiteral("Reset OK") : QStringLiteral("Reset Error"));
}
