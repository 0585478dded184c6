// Presenting the settings snapshot in the controls. Program changes to the
// sliders, check boxes and radio buttons run their handlers, so presenting can
// write settings back to the mouse; each step therefore reads the snapshot
// afresh, after whatever the previous step's handlers changed.
#include <QAction>
#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <algorithm>
#include <cstdlib>
#include <initializer_list>
#include <memory>
#include <optional>
#include <vector>

#include "button_colour.h"
#include "form_zep.h"
#include "mouse_rules.h"
#include "picture_box.h"
#include "snapshot.h"
#include "track_bar.h"
#include "zep_models.h"
#include "zep_terms.h"

namespace {

std::int32_t presented_model() {
    return ret ? ret->model : 0;
}

// A mouse that answers every write with the opposite of what it was sent
// would have the presentation and the handlers call each other for ever;
// an honest mouse nests a handful of presentations at most.
constexpr int deepest_presentation = 16;
int presentation_depth = 0;

class presentation_nesting {
public:
    presentation_nesting() { ++presentation_depth; }
    ~presentation_nesting() { --presentation_depth; }
    presentation_nesting(const presentation_nesting&) = delete;
    presentation_nesting& operator=(const presentation_nesting&) = delete;
    bool too_deep() const { return presentation_depth > deepest_presentation; }
};

struct polling_view {
    int position;
    QString label;
};

// A value the model does not offer has no position of its own: it sits at the
// end of the range whose rate value lies nearer to it, the slower end on a tie.
int nearest_end(std::int32_t value, int minimum, int maximum) {
    const auto distance = [value](int position) {
        return std::abs(std::int64_t{value} - zep_polling_of_slider_position(position));
    };
    return distance(minimum) < distance(maximum) ? minimum : maximum;
}

polling_view present_polling(std::int32_t value, int model, int minimum, int maximum) {
    if (!zep_polling_offered(value, model)) {
        return {nearest_end(value, minimum, maximum), FormZEP::tr("Unknown")};
    }
    return {zep_slider_position_of_polling(value), QStringLiteral("%1 Hz").arg(zep_polling_hz(value))};
}

QString key_button_text(std::int32_t function, const QList<QAction*>& leaves) {
    const int leaf = zep_key_leaf_of_function(function);
    if (leaf < 1 || leaf > leaves.size()) return FormZEP::tr("Unknown (%1)").arg(function);
    return leaves[leaf - 1]->text();
}

QString enabled_text(bool on) {
    return on ? FormZEP::tr("Enabled") : FormZEP::tr("Disabled");
}

}  // namespace

bool FormZEP::presenting() {
    return presentation_depth > 0;
}

void FormZEP::present_model(std::int32_t model) {
    const zep_model_info& info = zep_model(model);
    const bool six_buttons = info.buttons == 6;

    // Name, picture and button rows. The pictures overlap, so only the
    // model's own is shown; a six-button model gets rows 4 to 6 back after a
    // five-button one.
    mousename->setText(QString::fromUtf8(info.name.data(), static_cast<qsizetype>(info.name.size())));
    pictureBox1->setVisible(model != 3 && model != 4);
    pictureBox2->setVisible(model == 3);
    pictureBox3->setVisible(model == 4);
    label6->setVisible(six_buttons);
    zep_key_btn_4->setVisible(six_buttons);
    move_to(zep_key_btn_5, six_buttons ? QPoint(62, 209) : QPoint(63, 164));
    move_to(zep_key_btn_6, six_buttons ? QPoint(62, 255) : QPoint(63, 209));

    // The DPI slider's range for this model's highest DPI.
    zep_dpi_trackBar->setMaximum(info.dpi_slider_max);
    zep_dpi_max_label->setText(
        QString::fromUtf8(info.dpi_max_label.data(), static_cast<qsizetype>(info.dpi_max_label.size())));
    explain_model(model);
}

void FormZEP::present_model_only(std::int32_t model) {
    present_model(model);
    zep_polling_rate_trackBar->setMinimum(zep_model(model).polling_slider_min);
    present_no_settings();
}

void FormZEP::present_no_mouse() {
    mousename->setText(QString());
    for (PictureBox* picture : {pictureBox1, pictureBox2, pictureBox3}) picture->hide();
    zep_dpi_max_label->setText(QString());
    explain_model(-1);
    present_no_settings();
}

void FormZEP::present_no_settings() {
    // Blanks, not choices: no handler runs and no slider flag is set.
    std::vector<std::unique_ptr<QSignalBlocker>> quiet;
    for (QObject* control : std::initializer_list<QObject*>{
             zep_dpi_trackBar, zep_dpi_level_combo, zep_polling_rate_trackBar, zep_debounce_trackBar,
             zep_liftoff_low_radioButton, zep_liftoff_high_radioButton, zep_angle_checkBox,
             zep_motion_checkBox, zep_led_state_checkBox, zep_led_static_radioButton,
             zep_led_breath_radioButton})
        quiet.push_back(std::make_unique<QSignalBlocker>(control));

    for (QPushButton* button : zep_dpi_btns) {
        button->setText(QString());
        button->setFlat(false);
    }
    zep_dpi_trackBar->setValue(zep_dpi_trackBar->minimum());
    zep_dpi_level_combo->setCurrentIndex(-1);
    zep_dpi_level_combo->setEditText(QString());
    set_button_colour(zep_dpi_color_btn, palette().color(QPalette::Button));
    explain_colour_swatch(std::nullopt);
    for (QPushButton* button : zep_key_btns) button->setText(QString());
    zep_polling_rate_trackBar->setValue(zep_polling_rate_trackBar->minimum());
    zep_polling_rate_label->setText(QString());
    zep_debounce_trackBar->setValue(zep_debounce_trackBar->minimum());
    zep_debounce_label->setText(QString());
    for (QRadioButton* radio : {zep_liftoff_low_radioButton, zep_liftoff_high_radioButton,
                                zep_led_static_radioButton, zep_led_breath_radioButton}) {
        // Neither of a pair chosen: the pair must let go of its choice for that.
        radio->setAutoExclusive(false);
        radio->setChecked(false);
        radio->setAutoExclusive(true);
    }
    for (QCheckBox* box : {zep_angle_checkBox, zep_motion_checkBox, zep_led_state_checkBox}) {
        box->setChecked(false);
        box->setText(QString());
    }
    // A bar without a value shows no percentage.
    zep_battery_progressBar->reset();
    zep_charging_label->hide();
}

void FormZEP::update_ui() {
    const presentation_nesting nesting;
    if (nesting.too_deep()) return;
    settings_shown = true;

    const std::int32_t model = presented_model();
    const zep_model_info& info = zep_model(model);

    // Name, picture and button rows; the DPI slider's range.
    present_model(model);

    // Level buttons: every value shown, levels beyond the count disabled,
    // the current level's button flat.
    for (qsizetype i = 0; i < zep_dpi_btns.size(); ++i) {
        QPushButton* button = zep_dpi_btns[i];
        button->setText(QString::number(g_zep_dpi_color.dpi[static_cast<std::size_t>(i)]));
        button->setFlat(false);
        button->setEnabled(i < g_zep_dpi_color.level_count);
    }
    if (const auto level = zep_current_level_index(g_zep_dpi_color))
        zep_dpi_btns[static_cast<qsizetype>(*level)]->setFlat(true);

    // The current level's DPI on the slider. A value beyond the slider's
    // reach puts the thumb at the nearer end, but the button keeps the mouse's
    // own value, and a click on the thumb without a move writes nothing.
    if (const auto level = zep_current_level_index(g_zep_dpi_color)) {
        const std::int32_t dpi = g_zep_dpi_color.dpi[*level];
        const std::int32_t position = zep_slider_position_of_dpi(dpi);
        const int reachable = std::clamp(position, zep_dpi_trackBar->minimum(), zep_dpi_trackBar->maximum());
        zep_dpi_trackBar->setValue(reachable);
        if (reachable != position) {
            zep_dpi_btns[static_cast<qsizetype>(*level)]->setText(QString::number(dpi));
            is_dpi_value_changed = false;
        }
    }

    // The level count, selected in the list too, so that arrow keys and the
    // wheel step on from the count the mouse holds. Selecting runs no handler.
    const QString level_count = QString::number(g_zep_dpi_color.level_count);
    zep_dpi_level_combo->setCurrentIndex(zep_dpi_level_combo->findText(level_count));
    zep_dpi_level_combo->setEditText(level_count);

    // The current level's colour.
    if (const auto level = zep_current_level_index(g_zep_dpi_color)) {
        set_button_colour(zep_dpi_color_btn,
                          QColor::fromRgba(static_cast<QRgb>(g_zep_dpi_color.color[*level])));
    }
    explain_colour_swatch(zep_current_level_index(g_zep_dpi_color));

    // Each button's function by the menu item that assigns it.
    for (qsizetype slot = 0; slot < zep_key_btns.size(); ++slot) {
        const std::int32_t function = g_zep_keymap.func[static_cast<std::size_t>(slot)];
        zep_key_btns[slot]->setText(key_button_text(function, zep_key_ToolStripMenuItems));
    }

    // Polling rate, with 2000 and 4000 Hz only where the model offers them.
    zep_polling_rate_trackBar->setMinimum(info.polling_slider_min);
    const polling_view polling = present_polling(g_zep_polling, model, zep_polling_rate_trackBar->minimum(),
                                                 zep_polling_rate_trackBar->maximum());
    zep_polling_rate_trackBar->setValue(polling.position);
    zep_polling_rate_label->setText(polling.label);

    // Debounce: rows A to E.
    zep_debounce_trackBar->setValue(g_zep_debounce);
    if (const auto letter = zep_debounce_letter(g_zep_debounce)) zep_debounce_label->setText(QChar(*letter));

    // Lift-off: low or high.
    if (g_zep_lift_off == 1) {
        zep_liftoff_low_radioButton->setChecked(true);
    } else {
        zep_liftoff_high_radioButton->setChecked(true);
    }

    // Angle snapping on or off.
    const bool angle_on = g_zep_angle != 0;
    zep_angle_checkBox->setChecked(angle_on);
    zep_angle_checkBox->setText(enabled_text(angle_on));

    // Motion sync; always on where the model does not let it be changed.
    if (info.motion_sync_adjustable) {
        zep_motion_checkBox->setEnabled(true);
        const bool motion_on = g_zep_motion != 0;
        zep_motion_checkBox->setChecked(motion_on);
        zep_motion_checkBox->setText(enabled_text(motion_on));
    } else {
        zep_motion_checkBox->setChecked(true);
        zep_motion_checkBox->setText(enabled_text(true));
        zep_motion_checkBox->setEnabled(false);
    }

    // LED on or off; the effect can be chosen only while it is on.
    const bool led_on = g_zep_led.state != 0;
    zep_led_state_checkBox->setChecked(led_on);
    zep_led_state_checkBox->setText(led_on ? tr("On") : tr("Off"));
    zep_led_breath_radioButton->setEnabled(led_on);
    zep_led_static_radioButton->setEnabled(led_on);

    // LED effect: static or breathing.
    if (g_zep_led.effect == 1) {
        zep_led_static_radioButton->setChecked(true);
    } else {
        zep_led_breath_radioButton->setChecked(true);
    }

    // Texts that size themselves follow what they now say.
    for (QWidget* fitted :
         std::initializer_list<QWidget*>{zep_dpi_max_label, zep_polling_rate_label, zep_debounce_label,
                                         zep_angle_checkBox, zep_motion_checkBox, zep_led_state_checkBox}) {
        fitted->adjustSize();
    }

    // Battery level and charging.
    present_battery();
}
