#include "bring_forward.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

namespace {

const char* const activation_token_variable = "XDG_ACTIVATION_TOKEN";

// The one look, a while after the request, whether the desktop activated the
// window. Hidden meanwhile (closed to the tray), there is nothing to ask
// attention for, and no timer is left to wake the program.
class ActivationCheck : public QObject {
public:
    ActivationCheck(QWidget& window, const Forwarding& how) : QObject(&window), window(window) {
        timer.setSingleShot(true);
        connect(&timer, &QTimer::timeout, this, [this, ask_attention = how.ask_attention] {
            if (this->window.isVisible() && !this->window.isActiveWindow()) ask_attention(this->window);
            deleteLater();
        });
        timer.start(how.activation_wait);
        window.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &window && event->type() == QEvent::Hide) {
            timer.stop();
            deleteLater();
        }
        return false;
    }

private:
    QWidget& window;
    QTimer timer;
};

}  // namespace

void ask_for_attention(QWidget& window) {
    QApplication::alert(&window);
}

void bring_forward(QWidget& window, const QString& activation_token, const Forwarding& how) {
    // A token left from an earlier request has been used or has expired: it
    // must not stand in for this one.
    if (activation_token.isEmpty())
        qunsetenv(activation_token_variable);
    else
        qputenv(activation_token_variable, activation_token.toUtf8());
    window.setWindowState(window.windowState() & ~Qt::WindowMinimized);
    window.show();
    window.raise();
    window.activateWindow();
    new ActivationCheck(window, how);
}
