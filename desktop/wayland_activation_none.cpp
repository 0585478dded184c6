#include "wayland_activation.h"

// Built without Wayland's client library: nothing to ask.
bool activate_on_wayland(QWindow&) {
    return false;
}
