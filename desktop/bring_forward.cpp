#include "bring_forward.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include "wayland_activation.h"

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

// Without a launcher's token, a Wayland window asks for its own activation
// once the compositor shows it (a surface not yet on screen is not
// activated), after the expose event, when its first picture has gone out.
class ActivationOnceShown : public QObject {
public:
    explicit ActivationOnceShown(QWindow& window) : QObject(&window), window(window) {
        if (window.isExposed())
            activate_soon();
        else
            window.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != &window) return false;
        if (event->type() == QEvent::Expose && window.isExposed()) {
            window.removeEventFilter(this);
            activate_soon();
        } else if (event->type() == QEvent::Hide) {
            deleteLater();
        }
        return false;
    }

private:
    void activate_soon() {
        QTimer::singleShot(0, this, [this] {
            activate_on_wayland(window);
            deleteLater();
        });
    }
    QWindow& window;
};

bool on_wayland() {
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

}  // namespace

void ask_for_attention(QWidget& window) {
    // Qt 6.4's alert sends a Wayland compositor nothing; an activation
    // request of the program's own makes it focus the window or mark it urgent.
    if (QWindow* handle = window.windowHandle(); handle != nullptr && activate_on_wayland(*handle)) return;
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
    if (activation_token.isEmpty() && on_wayland() && window.windowHandle() != nullptr)
        new ActivationOnceShown(*window.windowHandle());
    new ActivationCheck(window, how);
}
