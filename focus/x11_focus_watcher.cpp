/*
 * Follows the X11 focus over xcb with property-change events on two windows: the root's
 * _NET_ACTIVE_WINDOW says which window is active, and that window alone is watched too so a later
 * WM_CLASS is seen. start() connects, subscribes the root and reads the current focus;
 * read_events() runs whenever the connection's descriptor is readable and hands each property
 * change to property_changed(), which rereads the active window or its class. open_applications()
 * uses a separate short connection for a one-off list.
 */
#include "x11_focus_watcher.h"

#include <xcb/xcb.h>

#include <cstdlib>
#include <vector>

namespace {

// xcb's replies are malloc'd.
struct free_reply {
    void operator()(void* reply) const { std::free(reply); }
};
template <typename T>
using reply_ptr = std::unique_ptr<T, free_reply>;

// WM_CLASS holds two strings, each ending in a zero byte: the instance,
// then the class. The class is the application's name; both are kept.
QStringList class_names(const char* bytes, int length) {
    // Splits at zero bytes; a last part without its zero still counts, but the empty tail after a
    // final zero does not. Example: "xterm\0XTerm\0" (12 bytes) gives parts xterm and XTerm, then
    // names XTerm, xterm; "\0B\0" gives an empty instance and only B.
    QStringList parts;
    int start = 0;
    for (int i = 0; i <= length; ++i) {
        if (i == length || bytes[i] == '\0') {
            if (i > start || i < length) parts << QString::fromUtf8(bytes + start, i - start);
            start = i + 1;
        }
    }
    QStringList names;
    if (parts.size() >= 2 && !parts[1].isEmpty()) names << parts[1];
    if (!parts.isEmpty() && !parts[0].isEmpty() && !names.contains(parts[0])) names << parts[0];
    return names;
}

}  // namespace

X11FocusWatcher::X11FocusWatcher(QString display) : display(std::move(display)) {}

X11FocusWatcher::~X11FocusWatcher() {
    notifier.reset();
    if (x != nullptr) xcb_disconnect(x);
}

bool X11FocusWatcher::start() {
    int screen_number = 0;
    const QByteArray name = display.toLocal8Bit();
    // A null name makes xcb use $DISPLAY; screen_number receives the screen the name chose.
    x = xcb_connect(name.isEmpty() ? nullptr : name.constData(), &screen_number);
    // xcb_connect returns a connection object even when it fails, and that object must still be
    // disconnected.
    if (xcb_connection_has_error(x) != 0) {
        xcb_disconnect(x);
        x = nullptr;
        set_problem(tr("cannot connect to the X11 display %1")
                        .arg(display.isEmpty() ? qEnvironmentVariable("DISPLAY") : display));
        return false;
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(x));
    // Steps to the chosen screen, stopping at the last one there is.
    for (int i = 0; i < screen_number && screens.rem > 0; ++i) xcb_screen_next(&screens);
    root = screens.data->root;

    static constexpr char atom_name[] = "_NET_ACTIVE_WINDOW";
    reply_ptr<xcb_intern_atom_reply_t> atom(
        xcb_intern_atom_reply(x, xcb_intern_atom(x, 0, sizeof atom_name - 1, atom_name), nullptr));
    if (!atom) {
        set_problem(tr("the X11 display did not answer"));
        return false;
    }
    active_window_atom = atom->atom;

    const quint32 mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    // Property changes on the root are how _NET_ACTIVE_WINDOW's changes arrive.
    xcb_change_window_attributes(x, root, XCB_CW_EVENT_MASK, &mask);
    notifier = std::make_unique<QSocketNotifier>(xcb_get_file_descriptor(x), QSocketNotifier::Read);
    connect(notifier.get(), &QSocketNotifier::activated, this, &X11FocusWatcher::read_events);
    read_active_window();
    // Events that came with the replies wait in xcb's queue, not on the socket.
    read_events();
    return true;
}

void X11FocusWatcher::read_events() {
    // Takes only events xcb already holds or can read without waiting; each is freed when `event`
    // goes.
    while (xcb_generic_event_t* raw = xcb_poll_for_event(x)) {
        const reply_ptr<xcb_generic_event_t> event(raw);
        // Errors (type 0) are a window that went before it was read: ignored.
        if ((event->response_type & 0x7f) != XCB_PROPERTY_NOTIFY) continue;
        // The 0x7f mask drops the bit set on events another client sent, so those count too.
        const auto* change = reinterpret_cast<const xcb_property_notify_event_t*>(event.get());
        property_changed(change->window, change->atom);
    }
    if (xcb_connection_has_error(x) != 0) {
        // The display went away: nothing more will come.
        notifier->setEnabled(false);
        report({});
    }
}

void X11FocusWatcher::property_changed(quint32 window, quint32 property) {
    // Only the root's active-window property and the active window's class matter; every other
    // property change is ignored.
    if (window == root && property == active_window_atom) {
        read_active_window();
    } else if (window == active && active != 0 && property == XCB_ATOM_WM_CLASS) {
        read_class();
    }
}

void X11FocusWatcher::read_active_window() {
    reply_ptr<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        x, xcb_get_property(x, 0, root, active_window_atom, XCB_ATOM_WINDOW, 0, 1), nullptr));
    quint32 window = 0;
    if (reply && reply->format == 32 && xcb_get_property_value_length(reply.get()) >= 4) {
        window = *static_cast<const quint32*>(xcb_get_property_value(reply.get()));
    }
    if (window != active && active != 0) {
        // No longer told of the class of a window that lost the focus.
        const quint32 none = XCB_EVENT_MASK_NO_EVENT;
        xcb_change_window_attributes(x, active, XCB_CW_EVENT_MASK, &none);
    }
    if (window != active && window != 0) {
        // A window that names itself only after it took the focus.
        const quint32 mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_change_window_attributes(x, window, XCB_CW_EVENT_MASK, &mask);
    }
    active = window;
    // Runs even when the window is unchanged, so a rewritten _NET_ACTIVE_WINDOW reports the class
    // again.
    read_class();
}

void X11FocusWatcher::read_class() {
    if (active == 0) {
        report({});
        return;
    }
    xcb_generic_error_t* error = nullptr;
    reply_ptr<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        x, xcb_get_property(x, 0, active, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 0, 1024), &error));
    std::free(error);  // the window has gone: it names nothing
    // A window without WM_CLASS, or whose value is not 8-bit text, names nothing.
    if (!reply || reply->format != 8) {
        report({});
        return;
    }
    report(class_names(static_cast<const char*>(xcb_get_property_value(reply.get())),
                       xcb_get_property_value_length(reply.get())));
}

QStringList X11FocusWatcher::open_applications(const QString& display) {
    const QByteArray name = display.toLocal8Bit();
    int screen_number = 0;
    // Disconnected on every return, a failed connection too.
    const std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> x(
        xcb_connect(name.isEmpty() ? nullptr : name.constData(), &screen_number), xcb_disconnect);
    if (xcb_connection_has_error(x.get()) != 0) return {};
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(x.get()));
    for (int i = 0; i < screen_number && screens.rem > 0; ++i) xcb_screen_next(&screens);
    const xcb_window_t root = screens.data->root;

    static constexpr char atom_name[] = "_NET_CLIENT_LIST";
    const reply_ptr<xcb_intern_atom_reply_t> atom(xcb_intern_atom_reply(
        x.get(), xcb_intern_atom(x.get(), 0, sizeof atom_name - 1, atom_name), nullptr));
    if (!atom) return {};
    // A window manager lists its clients in a few hundred at most.
    constexpr quint32 most_windows = 4096;
    const reply_ptr<xcb_get_property_reply_t> list(xcb_get_property_reply(
        x.get(), xcb_get_property(x.get(), 0, root, atom->atom, XCB_ATOM_WINDOW, 0, most_windows), nullptr));
    if (!list || list->format != 32) return {};
    const auto* windows = static_cast<const xcb_window_t*>(xcb_get_property_value(list.get()));
    // The value length is in bytes; each window id takes 4.
    const int count = xcb_get_property_value_length(list.get()) / 4;

    // Every request first, then every answer: one round trip, not one a window.
    std::vector<xcb_get_property_cookie_t> cookies;
    cookies.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        cookies.push_back(
            xcb_get_property(x.get(), 0, windows[i], XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 0, 1024));
    QStringList names;
    for (const xcb_get_property_cookie_t cookie : cookies) {
        xcb_generic_error_t* error = nullptr;
        const reply_ptr<xcb_get_property_reply_t> reply(xcb_get_property_reply(x.get(), cookie, &error));
        std::free(error);  // a window that went meanwhile names nothing
        if (!reply || reply->format != 8) continue;
        // Names are appended as each window gives them, repeats included, before
        // application_list() sees them.
        names << class_names(static_cast<const char*>(xcb_get_property_value(reply.get())),
                             xcb_get_property_value_length(reply.get()));
    }
    return application_list(names);
}
