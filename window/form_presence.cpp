// Keeping up with the mouse: a mouse that goes away (unplugged, or its
// receiver's mouse asleep or off) is told once, in the status strip, with
// the controls disabled, and nothing is written from a snapshot that was not
// read; a mouse that appears is loaded and presented as Refresh does.
#include "form_zep.h"
#include "snapshot.h"

namespace {

// The receiver's answer when no mouse is linked to it.
constexpr std::int32_t receiver_without_mouse = 0;

}  // namespace

bool FormZEP::load_and_present(std::optional<bool> loaded_already) {
    // One read may fail on a busy link; a second full load settles it.
    for (int attempt = 0; attempt < 2; ++attempt) {
        const bool loaded = attempt == 0 && loaded_already ? *loaded_already : zep_init_all_data();
        if (loaded) {
            show_state(MouseState::present);
            update_ui();
            return state == MouseState::present;
        }
        if (mouse_lost()) return false;
    }
    // There, but not answering: no better than gone.
    show_state(MouseState::disconnected);
    return false;
}

bool FormZEP::mouse_lost() {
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

void FormZEP::device_changed(bool added) {
    switch (state) {
        case MouseState::present:
            // Some device went; whether it was ours the device list tells,
            // without an exchange.
            if (!added && !zep_device_present()) show_state(MouseState::disconnected);
            break;
        case MouseState::disconnected:
        case MouseState::asleep:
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
