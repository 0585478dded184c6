// The DPI panel: level buttons, the DPI slider, the level count and the level
// colour. Every change writes the whole DPI record to the mouse, as the mouse
// holds it with the one change made: the record is read first, so what other
// programs changed since it was shown is kept, and then shown.
#include <QColorDialog>
#include <QComboBox>
#include <QPushButton>
#include <optional>

#include "button_colour.h"
#include "form_zep.h"
#include "mouse_rules.h"
#include "snapshot.h"
#include "track_bar.h"
#include "zep_terms.h"

void FormZEP::zep_dpi_btn_Click(QObject* sender) {
    const qsizetype index = zep_dpi_btns.indexOf(qobject_cast<QPushButton*>(sender));
    if (index >= 0) choose_dpi_level(static_cast<std::int32_t>(index + 1));
}

void FormZEP::choose_dpi_level(std::int32_t level) {
    if (mouse_state() != MouseState::present) return;
    // Presented either way: the snapshot holds the new level whatever the mouse did.
    report_failed_write(mouse->choose_level(level).outcome, tr("DPI btn Error"));
}

void FormZEP::zep_dpi_trackBar_ValueChanged() {
    is_dpi_value_changed = true;
    // Only the button shows the value; the mouse hears of it when the drag ends.
    if (const auto index = zep_current_level_index(g_zep_dpi_color)) {
        const std::int32_t dpi = zep_dpi_of_slider_position(zep_dpi_trackBar->value());
        zep_dpi_btns[static_cast<qsizetype>(*index)]->setText(QString::number(dpi));
    }
}

void FormZEP::zep_dpi_trackBar_MouseCaptureChanged() {
    if (mouse_state() != MouseState::present) return;
    if (!is_dpi_value_changed) return;
    is_dpi_value_changed = false;
    const auto index = zep_current_level_index(g_zep_dpi_color);
    if (!index) return;
    // The button's text is what the user saw last, whichever change put it
    // there, and it belongs to the level the window shows as current.
    const std::int32_t dpi = zep_dpi_btns[static_cast<qsizetype>(*index)]->text().toInt();
    // The button already shows the value; the rest is shown only when another program changed it.
    tell_quiet_change(mouse->set_level_dpi(*index, dpi), tr("DPI Trackbar Error"));
}

void FormZEP::zep_dpi_level_combo_SelectionChangeCommitted() {
    if (mouse_state() != MouseState::present) return;
    bool is_number = false;
    const std::int32_t count =
        zep_dpi_level_combo->itemText(zep_dpi_level_combo->currentIndex()).toInt(&is_number);
    if (!is_number) return;
    // Presented once written; a failure is told instead.
    report_failed_write(mouse->set_level_count(count).outcome, tr("DPI Level Error"));
}

void FormZEP::zep_dpi_color_btn_Click() {
    if (mouse_state() != MouseState::present) return;
    const auto index = zep_current_level_index(g_zep_dpi_color);
    if (!index) return;
    // The chooser keeps whatever colour it was left on; it is not preset.
    QColorDialog& chooser = colour_chooser();
    mouse->set_user_editing(true);
    const bool confirmed = seams.choose_colour(chooser);
    mouse->set_user_editing(false);
    if (!confirmed) return;
    const QColor chosen = chooser.currentColor();
    set_button_colour(zep_dpi_color_btn, chosen);
    const auto colour = static_cast<std::int32_t>(chosen.rgba());
    // Read after the choice: the chooser may have been open for a while.
    tell_quiet_change(mouse->set_level_colour(*index, colour), tr("DPI Color Error"));
}
