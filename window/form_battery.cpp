// The battery: its level as a bar with the percentage, whether it charges,
// and a fresh reading once a minute while the window is shown (or hidden with
// a companion in the tray). One timeout at a time, re-armed after each
// reading; nothing else wakes the program.
// While the receiver's mouse sleeps, the same minute asks whether it woke.
#include <QLabel>
#include <QProgressBar>

#include "form_zep.h"
#include "snapshot.h"
#include "zep_terms.h"

void FormZEP::present_battery() {
    const bool charging = g_zep_battery.charging != 0;
    zep_charging_label->setVisible(charging);
    zep_battery_progressBar->setFormat(charging ? tr("%p% charging") : QStringLiteral("%p%"));
    if (zep_battery_level_known(g_zep_battery.level)) {
        // The bar holds the level, and says it in words too.
        zep_battery_progressBar->setValue(g_zep_battery.level);
    } else {
        // A raw level above full charge tells nothing: an empty bar without a percentage.
        zep_battery_progressBar->reset();
    }
    emit presented();
}

void FormZEP::read_battery_while_hidden(bool on) {
    battery_read_while_hidden = on;
    if (!battery_timeout) schedule_battery_read();
}

void FormZEP::schedule_battery_read() {
    battery_timeout.reset();
    if (!isVisible() && !battery_read_while_hidden) return;
    if (state == MouseState::present) {
        battery_timeout = seams.start_timeout(battery_interval_ms, [this] { read_battery(); });
    } else if (state == MouseState::asleep) {
        battery_timeout = seams.start_timeout(battery_interval_ms, [this] { check_connection(); });
    } else if (state == MouseState::busy) {
        battery_timeout = seams.start_timeout(busy_retry_ms, [this] { load_and_present(); });
    }
}

void FormZEP::read_battery() {
    if (state != MouseState::present) return;
    if (zep_get_battery(&g_zep_battery)) {
        present_battery();
    } else if (mouse_lost()) {
        return;  // the new state has its own timeout, or none
    }
    schedule_battery_read();
}
