// The battery: its level as a bar with the percentage, and whether it
// charges. The mouse is read again once a minute while the window is shown
// (or hidden with a companion in the tray); the window shows each reading.
#include <QHideEvent>
#include <QLabel>
#include <QProgressBar>
#include <QShowEvent>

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
