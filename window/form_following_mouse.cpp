// Keeping up with the mouse: a mouse that goes away (unplugged, or its
// receiver's mouse asleep or off) or that another program holds is told
// once, in the status strip, with the controls disabled, and nothing is
// written from a snapshot that was not read; a mouse that appears, or is
// free again, is loaded and presented as Refresh does.
#include <string>

#include "form_zep.h"
#include "snapshot.h"

namespace {

// The receiver's answer when no mouse is linked to it.
constexpr std::int32_t receiver_without_mouse = 0;

}  // namespace

bool FormZEP::load_and_present(std::optional<bool> loaded_already) {
    // One read may fail on a busy link; a second full load settles it. The
    // mouse is opened afresh for it: one pulled out and plugged back in at
    // once is listed as before, but its old handle never answers again.
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (attempt > 0) {
            ret = zep_init();
            if (!mouse_found(ret)) {
                show_state(MouseState::disconnected);
                return false;
            }
        }
        const bool loaded = attempt == 0 && loaded_already ? *loaded_already : zep_init_all_data();
        if (loaded) {
            show_state(MouseState::present);
            update_ui();
            return state == MouseState::present;
        }
        if (mouse_lost()) return false;
    }
    // There, but not answering properly: nothing is shown or written from it
    // until it comes again.
    show_state(MouseState::not_answering);
    return false;
}

bool FormZEP::mouse_lost() {
    // Another program's turn: nothing was sent, and nothing is written until
    // the mouse has been read again.
    if (zep_mouse_busy()) {
        show_state(MouseState::busy);
        return true;
    }
    if (!zep_device_present()) {
        show_state(MouseState::disconnected);
        return true;
    }
    std::int32_t connection = 0;
    if (is_wireless && zep_get_connect_state(&connection) && connection == receiver_without_mouse) {
        show_state(MouseState::asleep);
        return true;
    }
    return false;
}

void FormZEP::report_failed_write(const QString& text) {
    if (mouse_lost()) return;
    seams.show_message(this, text);
}

bool FormZEP::open_node_removed(const QString& node) const {
    std::string open_path;
    // The handle is dead once its node has gone, even when a node of the same
    // name is back already.
    if (!node.isEmpty() && zep_get_device_path(&open_path)) return node.toStdString() == open_path;
    // Not named: whether the mouse is still listed tells, without an exchange.
    return !zep_device_present();
}

void FormZEP::device_changed(bool added, const QString& node) {
    switch (state) {
        case MouseState::present:
        case MouseState::busy:
            if (!added && open_node_removed(node)) show_state(MouseState::disconnected);
            break;
        case MouseState::asleep:
        case MouseState::not_answering:
            // The receiver itself may go; a device that comes may be its
            // mouse, or the mouse plugged in again and answering.
            if (!added && open_node_removed(node)) {
                show_state(MouseState::disconnected);
            } else if (added) {
                connect_mouse();
            }
            break;
        case MouseState::disconnected:
            if (added) connect_mouse();
            break;
        case MouseState::resetting:
            // The reset looks for the mouse itself when its wait is over.
            break;
    }
}

// Once a minute while the receiver's mouse sleeps: awake again, it is loaded.
void FormZEP::check_connection() {
    std::int32_t connection = 0;
    if (!zep_device_present()) {
        show_state(MouseState::disconnected);
    } else if (zep_get_connect_state(&connection) && connection != receiver_without_mouse) {
        load_and_present();
    } else {
        schedule_battery_read();
    }
}
