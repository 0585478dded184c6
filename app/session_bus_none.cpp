/*
 * Without a session bus nothing is offered; the result is always null.
 */
#include "session_bus.h"

std::unique_ptr<QObject> offer_mouse_on_session_bus(LiveMouse&) {
    return nullptr;
}
