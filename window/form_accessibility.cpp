// What assistive technology hears: each caption tied to the control it
// labels, so a screen reader names the control by it, and a name for the
// controls that show neither text nor caption.
#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSizeGrip>
#include <QStatusBar>
#include <array>
#include <utility>

#include "form_zep.h"
#include "picture_box.h"
#include "track_bar.h"

void FormZEP::name_for_assistive_technology() {
    // Sliders and the battery bar take their caption as name.
    label14->setBuddy(zep_polling_rate_trackBar);
    label9->setBuddy(zep_debounce_trackBar);
    label12->setBuddy(zep_battery_progressBar);
    zep_dpi_color_label->setBuddy(zep_dpi_color_btn);
    // On Linux a combo box's name is its current entry and its caption comes
    // through the label relation; its typed field and drop-down have no text
    // of their own, so they take the caption.
    zep_dpi_level_label->setBuddy(zep_dpi_level_combo);
    zep_dpi_level_combo->lineEdit()->setAccessibleName(tr("DPI Level"));
    zep_dpi_level_combo->view()->setAccessibleName(tr("DPI Level"));

    // A check box's own text says only "On" or "Disabled": it is named by its
    // caption and keeps the text as its description.
    const std::array<std::pair<QLabel*, QCheckBox*>, 3> switches{{
        {label13, zep_led_state_checkBox},
        {label11, zep_angle_checkBox},
        {label8, zep_motion_checkBox},
    }};
    for (const auto& [caption, box] : switches) {
        caption->setBuddy(box);
        // Without the caption's colon, half or full width.
        box->setAccessibleName(caption->text().remove(QLatin1Char(':')).remove(QChar(0xFF1A)).trimmed());
    }

    // Radio buttons keep their own text; the caption says what they choose.
    label15->setBuddy(zep_led_static_radioButton);
    label10->setBuddy(zep_liftoff_low_radioButton);
    for (QRadioButton* choice : {zep_led_static_radioButton, zep_led_breath_radioButton})
        choice->setAccessibleDescription(tr("LED effect"));
    for (QRadioButton* choice : {zep_liftoff_low_radioButton, zep_liftoff_high_radioButton})
        choice->setAccessibleDescription(tr("Lift-off distance"));

    // The key buttons show the function; the circled number tells which
    // button of the mouse they set.
    const std::array<std::pair<QLabel*, QPushButton*>, 6> keys{{
        {label1, zep_key_btn_1},
        {label2, zep_key_btn_2},
        {label3, zep_key_btn_3},
        {label4, zep_key_btn_4},
        {label5, zep_key_btn_5},
        {label6, zep_key_btn_6},
    }};
    for (std::size_t n = 0; n < keys.size(); ++n) {
        const auto& [number, button] = keys[n];
        const QString which = tr("Mouse button %1").arg(n + 1);
        number->setBuddy(button);
        number->setAccessibleName(which);
        button->setAccessibleDescription(which);
    }

    // Neither text nor caption.
    zep_dpi_trackBar->setAccessibleName(tr("DPI"));
    zep_dpi_color_btn->setAccessibleName(tr("DPI level colour"));
    zep_battery_progressBar->setAccessibleName(tr("Battery level"));
    zep_charging_label->setAccessibleName(tr("Charging"));
    zep_status->setAccessibleName(tr("Status"));
    for (QSizeGrip* grip : zep_status->findChildren<QSizeGrip*>())
        grip->setAccessibleName(tr("Resize the window"));
    pictureBox1->setAccessibleName(tr("Picture of the mouse, its six buttons numbered"));
    pictureBox2->setAccessibleName(tr("Picture of the VEL Strata Core, its buttons numbered"));
    pictureBox3->setAccessibleName(tr("Picture of the VEL Strata 4K, its buttons numbered"));
}
