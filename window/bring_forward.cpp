#include "bring_forward.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>

namespace {

const char* const activation_token_variable = "XDG_ACTIVATION_TOKEN";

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
    QTimer::singleShot(how.activation_wait, &window, [&window, ask_attention = how.ask_attention] {
        if (window.isVisible() && !window.isActiveWindow()) ask_attention(window);
    });
}
