#include "wayland_activation.h"

#include <poll.h>
#include <qpa/qplatformnativeinterface.h>
#include <wayland-client.h>

#include <QGuiApplication>
#include <QWindow>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

#include "xdg-activation-v1-client-protocol.h"

namespace {

using Clock = std::chrono::steady_clock;

// The compositor answers a sync or a token at once; the window never waits
// longer than this for it.
constexpr std::chrono::milliseconds answer_bound{500};

template <auto destroy>
struct Destroy {
    void operator()(auto* object) const { destroy(object); }
};
template <typename Object, auto destroy>
using Owned = std::unique_ptr<Object, Destroy<destroy>>;

// What the compositor's answers fill in, on a queue of the program's own.
struct Answers {
    Owned<xdg_activation_v1, xdg_activation_v1_destroy> activation;
    bool synced = false;
    std::optional<std::string> token;
};

void on_global(void* data, wl_registry* registry, std::uint32_t name, const char* interface, std::uint32_t) {
    auto& answers = *static_cast<Answers*>(data);
    if (std::strcmp(interface, xdg_activation_v1_interface.name) == 0 && !answers.activation)
        answers.activation.reset(static_cast<xdg_activation_v1*>(
            wl_registry_bind(registry, name, &xdg_activation_v1_interface, 1)));
}
void on_global_remove(void*, wl_registry*, std::uint32_t) {}
const wl_registry_listener registry_listener{.global = on_global, .global_remove = on_global_remove};

void on_synced(void* data, wl_callback*, std::uint32_t) {
    static_cast<Answers*>(data)->synced = true;
}
const wl_callback_listener sync_listener{.done = on_synced};

void on_token(void* data, xdg_activation_token_v1*, const char* token) {
    static_cast<Answers*>(data)->token = token;
}
const xdg_activation_token_v1_listener token_listener{.done = on_token};

// Dispatches the queue's events until `answered` holds. False when the
// connection fails or the bound passes first. Qt's own thread reads the same
// connection; wl_display_prepare_read_queue lets both read it in turn.
template <typename Answered>
bool dispatch_until(wl_display* display, wl_event_queue* queue, Clock::time_point deadline,
                    Answered answered) {
    while (!answered()) {
        if (wl_display_prepare_read_queue(display, queue) != 0) {
            if (wl_display_dispatch_queue_pending(display, queue) < 0) return false;
            continue;
        }
        if (wl_display_flush(display) < 0 && errno != EAGAIN) {
            wl_display_cancel_read(display);
            return false;
        }
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
        pollfd connection{.fd = wl_display_get_fd(display), .events = POLLIN, .revents = 0};
        const int ready = left.count() > 0 ? poll(&connection, 1, static_cast<int>(left.count())) : 0;
        if (ready <= 0) {
            wl_display_cancel_read(display);
            if (ready < 0 && errno == EINTR) continue;
            return false;
        }
        if (wl_display_read_events(display) < 0 || wl_display_dispatch_queue_pending(display, queue) < 0)
            return false;
    }
    return true;
}

}  // namespace

bool activate_on_wayland(QWindow& window) {
    if (!QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) return false;
    auto* native = QGuiApplication::platformNativeInterface();
    if (native == nullptr || window.handle() == nullptr) return false;
    auto* display = static_cast<wl_display*>(native->nativeResourceForIntegration("wl_display"));
    auto* surface = static_cast<wl_surface*>(native->nativeResourceForWindow("surface", &window));
    if (display == nullptr || surface == nullptr) return false;

    const auto deadline = Clock::now() + answer_bound;
    // Declared first, destroyed last: every object on the queue goes before it.
    const Owned<wl_event_queue, wl_event_queue_destroy> queue{wl_display_create_queue(display)};
    Answers answers;
    const Owned<wl_display, wl_proxy_wrapper_destroy> on_queue{
        static_cast<wl_display*>(wl_proxy_create_wrapper(display))};
    if (!queue || !on_queue) return false;
    wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(on_queue.get()), queue.get());

    const Owned<wl_registry, wl_registry_destroy> registry{wl_display_get_registry(on_queue.get())};
    wl_registry_add_listener(registry.get(), &registry_listener, &answers);
    {
        const Owned<wl_callback, wl_callback_destroy> sync{wl_display_sync(on_queue.get())};
        wl_callback_add_listener(sync.get(), &sync_listener, &answers);
        if (!dispatch_until(display, queue.get(), deadline, [&] { return answers.synced; })) return false;
    }
    if (!answers.activation) return false;

    const Owned<xdg_activation_token_v1, xdg_activation_token_v1_destroy> token{
        xdg_activation_v1_get_activation_token(answers.activation.get())};
    xdg_activation_token_v1_add_listener(token.get(), &token_listener, &answers);
    // No input serial: the program acts on a request that came to it from
    // elsewhere (a later start, the tray), not on an input event of its own.
    xdg_activation_token_v1_set_surface(token.get(), surface);
    const QString desktop_file = QGuiApplication::desktopFileName();
    if (!desktop_file.isEmpty())
        xdg_activation_token_v1_set_app_id(token.get(), desktop_file.toUtf8().constData());
    xdg_activation_token_v1_commit(token.get());
    if (!dispatch_until(display, queue.get(), deadline, [&] { return answers.token.has_value(); }))
        return false;

    xdg_activation_v1_activate(answers.activation.get(), answers.token->c_str(), surface);
    wl_display_flush(display);
    return true;
}
