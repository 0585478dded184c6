// The mouse offered to other programs on the session bus, where the platform
// has one.
#pragma once

#include <QObject>
#include <memory>

class LiveMouse;

// Offered while the returned object lives; nothing without a session bus or
// with the name taken (said once on standard error).
std::unique_ptr<QObject> offer_mouse_on_session_bus(LiveMouse& mouse);
