// The button assignment panel: each assignment button opens the function menu,
// and a chosen function is written into that button's slot of the key map.
#include <QAction>
#include <QMenu>
#include <QPushButton>

#include "form_zep.h"
#include "zep_terms.h"

void FormZEP::zep_key_btn_Click(QObject* sender) {
    const qsizetype slot = zep_key_btns.indexOf(qobject_cast<QPushButton*>(sender));
    if (slot < 0) return;
    const QPushButton* button = zep_key_btns[slot];
    which_btn_clicked = static_cast<std::int32_t>(slot);
    // The menu does not wait for a choice: a chosen item arrives as its own click.
    zep_key_menu->popup(button->mapToGlobal(QPoint(0, button->height())));
}

void FormZEP::zep_key_submenu_btn_Click(QObject* sender) {
    if (mouse_state() != MouseState::present) return;
    const qsizetype leaf_index = zep_key_ToolStripMenuItems.indexOf(qobject_cast<QAction*>(sender));
    if (leaf_index < 0 || which_btn_clicked < 0 || which_btn_clicked >= static_cast<int>(ZEP_KEY_SLOTS))
        return;

    const LiveMouse::Outcome written =
        mouse->assign_key(static_cast<std::size_t>(which_btn_clicked),
                          zep_key_function_of_leaf(static_cast<int>(leaf_index) + 1));
    if (written == LiveMouse::Outcome::refused) {
        seams.show_message(this, tr("At Least One Left Key"));
        return;
    }
    // Presented once written; the captions stay as they were after a failure.
    report_failed_write(written, tr("Error"));
}
