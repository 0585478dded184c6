// The DPI panel: level buttons, the DPI slider, the level count and the level
// colour. Every change writes the whole DPI record to the mouse.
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

namespace {

// The index in zep_dpi_btns of the current level, or nothing when the mouse
// reported a level that no button stands for (0 after a failed read).
std::optional<qsizetype> current_level_index(const QList<QPushButton*>& buttons) {
    const qsizetype index = g_zep_dpi_color.cur_level - 1;
    if (index < 0 || index >= buttons.size()) return std::nullopt;
    return index;
}

}  // namespace

void FormZEP::zep_dpi_btn_Click(QObject* sender) {
    if (state != MouseState::present) return;
    const qsizetype index = zep_dpi_btns.indexOf(qobject_cast<QPushButton*>(sender));
    if (index < 0) return;
    g_zep_dpi_color.cur_level = static_cast<std::int32_t>(index + 1);
    if (!zep_set_get_dpis_colors(false, &g_zep_dpi_color)) report_failed_write(tr("DPI btn Error"));
    // Presented either way: the snapshot holds the new level whatever the mouse did.
    update_ui();
}

void FormZEP::zep_dpi_trackBar_ValueChanged() {
    is_dpi_value_changed = true;
    // Only the button shows the value; the mouse hears of it when the drag ends.
    if (const auto index = current_level_index(zep_dpi_btns)) {
        const std::int32_t dpi = zep_dpi_of_slider_position(zep_dpi_trackBar->value());
        zep_dpi_btns[*index]->setText(QString::number(dpi));
    }
}

void FormZEP::zep_dpi_trackBar_MouseCaptureChanged() {
    if (state != MouseState::present) return;
    if (!is_dpi_value_changed) return;
    is_dpi_value_changed = false;
    const auto index = current_level_index(zep_dpi_btns);
    if (!index) return;
    // The button's text is what the user saw last, whichever change put it there.
    g_zep_dpi_color.dpi[static_cast<std::size_t>(*index)] = zep_dpi_btns[*index]->text().toInt();
    if (!zep_set_get_dpis_colors(false, &g_zep_dpi_color)) report_failed_write(tr("DPI Trackbar Error"));
}

void FormZEP::zep_dpi_level_combo_SelectionChangeCommitted() {
    if (state != MouseState::present) return;
    bool is_number = false;
    const std::int32_t count =
        zep_dpi_level_combo->itemText(zep_dpi_level_combo->currentIndex()).toInt(&is_number);
    if (!is_number) return;
    zep_set_level_count(g_zep_dpi_color, count);
    if (!zep_set_get_dpis_colors(false, &g_zep_dpi_color)) {
        report_failed_write(tr("DPI Level Error"));
        return;
    }
    update_ui();
}

void FormZEP::zep_dpi_color_btn_Click() {
    if (state != MouseState::present) return;
    const auto index = current_level_index(zep_dpi_btns);
    if (!index) return;
    // The chooser keeps whatever colour it was left on; it is not preset.
    QColorDialog& chooser = colour_chooser();
    if (!seams.choose_colour(chooser)) return;
    const QColor chosen = chooser.currentColor();
    set_button_colour(zep_dpi_color_btn, chosen);
    g_zep_dpi_color.color[static_cast<std::size_t>(*index)] = static_cast<std::int32_t>(chosen.rgba());
    if (!zep_set_get_dpis_colors(false, &g_zep_dpi_color)) report_failed_write(tr("DPI Color Error"));
}
