// The keyboard: Tab moves through the controls in reading order, panel by
// panel as a reader's eye goes: the key buttons ① to ⑥, the Parameter panel
// top to bottom, the LED row, the level count, the level buttons, then
// Profile, Refresh and Reset. The sliders are dragged only and are no stops.
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>
#include <initializer_list>

#include "form_zep.h"

void FormZEP::order_tab_stops() {
    const std::initializer_list<QWidget*> stops{
        // Rows ① to ⑥; on five-button models 4 is hidden and 5 and 6 stand in rows ④ and ⑤.
        zep_key_btn_1,
        zep_key_btn_2,
        zep_key_btn_3,
        zep_key_btn_4,
        zep_key_btn_5,
        zep_key_btn_6,
        zep_liftoff_low_radioButton,
        zep_liftoff_high_radioButton,
        zep_angle_checkBox,
        zep_motion_checkBox,
        zep_led_state_checkBox,
        zep_led_static_radioButton,
        zep_led_breath_radioButton,
        zep_dpi_color_btn,
        zep_dpi_level_combo,
        zep_dpi_btn_1,
        zep_dpi_btn_2,
        zep_dpi_btn_3,
        zep_dpi_btn_4,
        zep_dpi_btn_5,
        zep_dpi_btn_6,
        zep_dpi_btn_7,
        profile_btn,
        refresh_btn,
        zep_reset_button,
    };
    QWidget* previous = nullptr;
    for (QWidget* stop : stops) {
        if (previous != nullptr) setTabOrder(previous, stop);
        previous = stop;
    }
}
