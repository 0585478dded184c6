// The battery: its level as a bar with the percentage, and whether it
// charges. The mouse is read again once a minute while the window is shown
// (or hidden with a companion in the tray); the window shows each reading.
// A double-click on the bar opens the Battery window on the mouse's history.
#include <QHideEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QProgressBar>
#include <QShowEvent>
#include <functional>

#include "battery_window_module.h"
#include "form_zep.h"
#include "snapshot.h"
#include "zep_terms.h"

namespace {

// Runs an action on a double-click with the left button on the widget it
// watches, which owns it.
class DoubleClickWatch : public QObject {
public:
    DoubleClickWatch(QWidget& watched, std::function<void()> action)
        : QObject(&watched), action(std::move(action)) {
        watched.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonDblClick &&
            static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            action();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> action;
};

}  // namespace

void FormZEP::watch_battery_bar() {
    new DoubleClickWatch(*zep_battery_progressBar, [this] { show_battery_window(); });
}

void FormZEP::show_battery_window() {
    open_battery_window(this, mouse->battery_history_file(), seams);
}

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
