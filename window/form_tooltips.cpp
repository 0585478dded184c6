// A sentence on each control of the window, shown as its tooltip: what it
// does, and how, where the control does not say it itself.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <array>
#include <initializer_list>
#include <optional>

#include "form_zep.h"
#include "track_bar.h"
#include "zep_models.h"

// Sets every control's tooltip in one pass. The swatch and motion sync get their general wording
// here, and later calls with a level or a model replace it.
void FormZEP::explain_controls() {
    // The rows move on five-button models; the number beside a button, not
    // its name, tells which of the mouse's buttons it sets.
    const QString key =
        tr("Opens the list of functions for the mouse button numbered beside it in the picture.");
    for (QPushButton* button :
         {zep_key_btn_1, zep_key_btn_2, zep_key_btn_3, zep_key_btn_4, zep_key_btn_5, zep_key_btn_6})
        button->setToolTip(key);

    const QString polling =
        tr("How often the mouse reports its movement to the computer; drag the handle to change it.");
    // The slider and the label beside it share one text, so hovering either one explains the
    // setting.
    for (QWidget* control :
         std::initializer_list<QWidget*>{zep_polling_rate_trackBar, zep_polling_rate_label})
        control->setToolTip(polling);
    const QString debounce =
        tr("How long the mouse waits for a button's contact to settle before it counts a "
           "click, one of its five settings A to E; drag the handle to change it.");
    for (QWidget* control : std::initializer_list<QWidget*>{zep_debounce_trackBar, zep_debounce_label})
        control->setToolTip(debounce);
    zep_liftoff_low_radioButton->setToolTip(tr("The mouse stops tracking as soon as it is lifted slightly."));
    zep_liftoff_high_radioButton->setToolTip(
        tr("The mouse keeps tracking when it is lifted a little higher."));
    zep_angle_checkBox->setToolTip(tr("Straightens slightly wavy lines drawn by hand into straight ones."));
    zep_battery_progressBar->setToolTip(
        tr("How much charge the mouse's battery has left. Double-click for its history."));

    zep_led_state_checkBox->setToolTip(tr("Turns the mouse's light on or off."));
    zep_led_static_radioButton->setToolTip(tr("The light stays lit evenly."));
    zep_led_breath_radioButton->setToolTip(tr("The light fades slowly in and out."));
    zep_dpi_level_combo->setToolTip(tr("How many DPI levels the mouse's DPI button steps through, 1 to 7."));
    const std::array<QPushButton*, 7> level_buttons{zep_dpi_btn_1, zep_dpi_btn_2, zep_dpi_btn_3,
                                                    zep_dpi_btn_4, zep_dpi_btn_5, zep_dpi_btn_6,
                                                    zep_dpi_btn_7};
    // level runs from 0 to 6 and is shown plus one, matching zep_dpi_btns, where index i is level
    // i + 1: zep_dpi_btn_3 sits at index 2 and reads "DPI level 3".
    for (std::size_t level = 0; level < level_buttons.size(); ++level)
        level_buttons[level]->setToolTip(tr("Makes DPI level %1 the current one.").arg(level + 1));
    zep_dpi_trackBar->setToolTip(tr("The current level's DPI; drag the handle to change it."));
    // No level is known yet, so the swatch gets the unnumbered current-level wording.
    explain_colour_swatch(std::nullopt);

    profile_btn->setToolTip(tr("Opens a menu to save the mouse's settings as a profile or to load one."));
    refresh_btn->setToolTip(tr("Looks for the mouse again and reads all its settings."));
    zep_reset_button->setToolTip(tr("Returns the mouse to its factory settings, after asking."));
    // -1 stands for no model, so motion sync keeps its ordinary explanation until a model is
    // known.
    explain_model(-1);
}

// Motion sync can be switched off on one model only; elsewhere it is greyed
// and its tooltip says why.
void FormZEP::explain_model(std::int32_t model) {
    // Any negative value counts as unknown. The || below short-circuits on !known, so zep_model is
    // looked up only for 0 and above.
    const bool known = model >= 0;
    // Example: model -1 gives the smoothing text without calling zep_model. A known model whose
    // motion_sync_adjustable is false gives the always-on text instead.
    zep_motion_checkBox->setToolTip(
        !known || zep_model(model).motion_sync_adjustable
            ? tr("Matches the mouse's reports to the computer's polling, for smoother movement at a little "
                 "delay.")
            : tr("This model always keeps motion sync on; it cannot be switched off."));
}

void FormZEP::explain_colour_swatch(std::optional<std::size_t> level) {
    // level counts from 0, like the buttons' index, so level 2 reads "DPI level 3". nullopt gives
    // the unnumbered text.
    zep_dpi_color_btn->setToolTip(
        level ? tr("The colour of DPI level %1; click to choose another.").arg(*level + 1)
              : tr("The current DPI level's colour; click to choose another."));
}
