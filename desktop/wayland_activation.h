// A Wayland window activated without a launcher's token: the program asks
// the compositor for a token for the window's own surface and activates the
// surface with it, as a launcher would. The compositor then gives the window
// the focus or marks it urgent, as its policy says. Qt 6.4 has no call for
// this (its request for attention sends nothing on Wayland).
#pragma once

class QWindow;

// Asks the compositor to activate the window, with a token asked for its own
// surface. Waits a short while at most for the compositor's answers. False
// when not on Wayland, when the window has no surface, or when the
// compositor offers no activation or gives no token in time.
bool activate_on_wayland(QWindow& window);
