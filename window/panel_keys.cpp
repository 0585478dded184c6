// The button assignment panel: each assignment button opens the function menu,
// and a chosen function is written into that button's slot of the key map.
#include <QAction>
#include <QMenu>
#include <QPushButton>

#include "form_zep.h"
#include "mouse_rules.h"
#include "snapshot.h"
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
    if (state != MouseState::present) return;
    const qsizetype leaf_index = zep_key_ToolStripMenuItems.indexOf(qobject_cast<QAction*>(sender));
    if (leaf_index < 0 || which_btn_clicked < 0 || which_btn_clicked >= static_cast<int>(ZEP_KEY_SLOTS))
        return;

    struct_zep_keymap edited = g_zep_keymap;
    edited.func[static_cast<std::size_t>(which_btn_clicked)] =
        zep_key_function_of_leaf(static_cast<int>(leaf_index) + 1);
    if (!zep_keeps_left_key(edited)) {
        seams.show_message(this, tr("At Least One Left Key"));
        return;
    }

    g_zep_keymap = edited;
    if (zep_set_get_keys(false, &g_zep_keymap)) {
        update_ui();
        return;
    }
    if (mouse_lost()) return;
    seams.show_message(this, tr("Error"));
    // The mouse may or may not hold the choice; take back what it says it holds.
    // The captions stay as they were.
    zep_set_get_keys(true, &g_zep_keymap);
}
