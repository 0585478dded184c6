// The window brought to the front: for a later start, or from the tray. On
// Wayland a window takes the focus only with an xdg-activation token; a later
// start hands over the one it was started with, and the toolkit's Wayland
// plugin reads it from XDG_ACTIVATION_TOKEN (and clears it) when the window
// asks to be activated; without one, the window asks the compositor for a
// token of its own (wayland_activation.h), and the compositor focuses it or
// marks it urgent. A desktop that still keeps the window back is asked to
// draw the user's attention to it instead.
#pragma once

#include <QString>
#include <chrono>
#include <functional>

class QWidget;

// The taskbar entry or the window's frame asks for attention: QApplication::alert,
// on Wayland an activation request of the program's own.
void ask_for_attention(QWidget& window);

struct Forwarding {
    // How long the desktop has to activate the window before attention is asked for.
    std::chrono::milliseconds activation_wait{1500};
    std::function<void(QWidget& window)> ask_attention = ask_for_attention;
};

// Shows the window, restored, and asks for it to be activated with the token
// (none: the toolkit asks the desktop as it can).
void bring_forward(QWidget& window, const QString& activation_token = {}, const Forwarding& how = {});
