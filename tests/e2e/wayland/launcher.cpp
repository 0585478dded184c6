// A launcher as the Wayland end-to-end check needs one: a small window that
// the compositor maps over the others and focuses, and that hands out
// xdg-activation tokens as a launcher gives them to the programs it starts,
// tied to the seat and to the keyboard focus it holds. A headless compositor
// has no keyboard, so the launcher brings a virtual one: the seat then has a
// keyboard, and the focused window an input serial to ask a token with.
//
//   launcher TITLE
// Maps a window titled TITLE, then for each line read on standard input
// prints one fresh token on a line of its own. Ends at the end of its input.
#include <poll.h>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>
#include <xkbcommon/xkbcommon.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

#include "virtual-keyboard-unstable-v1-client-protocol.h"
#include "xdg-activation-v1-client-protocol.h"
#include "xdg-shell-client-protocol.h"

namespace {

// The window's fixed size in pixels, used for the buffer, its damage and the toplevel's minimum
// and maximum size.
constexpr int WIDTH = 320;
constexpr int HEIGHT = 200;
// Written into every pixel of the XRGB8888 buffer, whose top byte the format leaves unused.
constexpr std::uint32_t BACKGROUND = 0xff305070;  // opaque, ARGB

// All the state the listeners share: it is passed as their data, so it lives in main for the whole
// run. The first six fields are filled by on_global during the first roundtrip; the rest are
// filled as the window is made and events arrive.
struct Launcher {
    wl_compositor* compositor = nullptr;
    wl_shm* shm = nullptr;
    wl_seat* seat = nullptr;
    xdg_wm_base* shell = nullptr;
    xdg_activation_v1* activation = nullptr;
    zwp_virtual_keyboard_manager_v1* keyboards = nullptr;

    // Taken from the seat once, when the seat first announces a keyboard; main waits for it before
    // making the window.
    wl_keyboard* keyboard = nullptr;
    wl_surface* surface = nullptr;
    wl_buffer* buffer = nullptr;
    bool configured = false;
    // The latest serial the seat gave this client, with the keyboard focus.
    std::optional<std::uint32_t> focus_serial;
    // The text of the latest token; main clears it before each request, so the wait sees only the
    // new one.
    std::optional<std::string> token;
};

// Prints the reason on standard error and gives main the exit status 1 to return.
int fail(const char* what) {
    std::fprintf(stderr, "launcher: %s\n", what);
    return 1;
}

// Binds each global this program uses at the lower of the version the compositor offers and the
// highest its listeners handle; a compositor offering wl_compositor 6 is bound at 4. Only the
// first seat is kept. Interfaces it does not use are ignored.
void on_global(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
               std::uint32_t version) {
    auto& launcher = *static_cast<Launcher*>(data);
    const auto bind = [&](const wl_interface& wanted, std::uint32_t highest) {
        return wl_registry_bind(registry, name, &wanted, std::min(version, highest));
    };
    if (std::strcmp(interface, wl_compositor_interface.name) == 0)
        launcher.compositor = static_cast<wl_compositor*>(bind(wl_compositor_interface, 4));
    else if (std::strcmp(interface, wl_shm_interface.name) == 0)
        launcher.shm = static_cast<wl_shm*>(bind(wl_shm_interface, 1));
    else if (std::strcmp(interface, wl_seat_interface.name) == 0 && launcher.seat == nullptr)
        launcher.seat = static_cast<wl_seat*>(bind(wl_seat_interface, 5));
    else if (std::strcmp(interface, xdg_wm_base_interface.name) == 0)
        launcher.shell = static_cast<xdg_wm_base*>(bind(xdg_wm_base_interface, 1));
    else if (std::strcmp(interface, xdg_activation_v1_interface.name) == 0)
        launcher.activation = static_cast<xdg_activation_v1*>(bind(xdg_activation_v1_interface, 1));
    else if (std::strcmp(interface, zwp_virtual_keyboard_manager_v1_interface.name) == 0)
        launcher.keyboards =
            static_cast<zwp_virtual_keyboard_manager_v1*>(bind(zwp_virtual_keyboard_manager_v1_interface, 1));
}
// Removed globals are not followed; the launcher lives only as long as its test.
void on_global_remove(void*, wl_registry*, std::uint32_t) {}
const wl_registry_listener registry_listener{on_global, on_global_remove};

// Answering each ping keeps the compositor from taking the window for unresponsive.
void on_ping(void*, xdg_wm_base* shell, std::uint32_t serial) {
    xdg_wm_base_pong(shell, serial);
}
const xdg_wm_base_listener shell_listener{on_ping};

// The real keymap is not needed, only the focus and serials; closing the descriptor keeps each
// keymap event from leaving an open file behind.
void on_keymap(void*, wl_keyboard*, std::uint32_t, std::int32_t fd, std::uint32_t) {
    close(fd);
}
// Only entering this launcher's own surface gives a serial to ask tokens with.
void on_enter(void* data, wl_keyboard*, std::uint32_t serial, wl_surface* surface, wl_array*) {
    auto& launcher = *static_cast<Launcher*>(data);
    if (surface == launcher.surface) launcher.focus_serial = serial;
}
// Without the focus no serial is valid for a token, and main fails on the next line it reads.
void on_leave(void* data, wl_keyboard*, std::uint32_t, wl_surface*) {
    static_cast<Launcher*>(data)->focus_serial.reset();
}
// A key pressed while focused gives a newer serial, which the next token is asked with; keys
// arriving without the focus are ignored.
void on_key(void* data, wl_keyboard*, std::uint32_t serial, std::uint32_t, std::uint32_t, std::uint32_t) {
    auto& launcher = *static_cast<Launcher*>(data);
    if (launcher.focus_serial) launcher.focus_serial = serial;
}
void on_modifiers(void*, wl_keyboard*, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t,
                  std::uint32_t) {}
void on_repeat_info(void*, wl_keyboard*, std::int32_t, std::int32_t) {}
const wl_keyboard_listener keyboard_listener{on_keymap, on_enter,     on_leave,
                                             on_key,    on_modifiers, on_repeat_info};

// The keyboard is asked for once; this is what main waits on after adding the virtual keyboard,
// since the seat announces a keyboard only after that.
void on_capabilities(void* data, wl_seat* seat, std::uint32_t capabilities) {
    auto& launcher = *static_cast<Launcher*>(data);
    if ((capabilities & WL_SEAT_CAPABILITY_KEYBOARD) != 0 && launcher.keyboard == nullptr) {
        launcher.keyboard = wl_seat_get_keyboard(seat);
        wl_keyboard_add_listener(launcher.keyboard, &keyboard_listener, &launcher);
    }
}
void on_seat_name(void*, wl_seat*, const char*) {}
const wl_seat_listener seat_listener{on_capabilities, on_seat_name};

// Every configure is acknowledged, but only the first attaches the buffer and commits: xdg-shell
// forbids a buffer before the first acknowledged configure, and the window's content never changes
// after that.
void on_surface_configure(void* data, xdg_surface* surface, std::uint32_t serial) {
    auto& launcher = *static_cast<Launcher*>(data);
    xdg_surface_ack_configure(surface, serial);
    if (launcher.configured) return;
    launcher.configured = true;
    wl_surface_attach(launcher.surface, launcher.buffer, 0, 0);
    wl_surface_damage(launcher.surface, 0, 0, WIDTH, HEIGHT);
    wl_surface_commit(launcher.surface);
}
const xdg_surface_listener surface_listener{on_surface_configure};

// The toplevel's events are ignored: the size is fixed, and closing ends nothing, as only the end
// of standard input ends the program.
void on_toplevel_configure(void*, xdg_toplevel*, std::int32_t, std::int32_t, wl_array*) {}
void on_toplevel_close(void*, xdg_toplevel*) {}
void on_toplevel_bounds(void*, xdg_toplevel*, std::int32_t, std::int32_t) {}
void on_toplevel_capabilities(void*, xdg_toplevel*, wl_array*) {}
const xdg_toplevel_listener toplevel_listener{on_toplevel_configure, on_toplevel_close, on_toplevel_bounds,
                                              on_toplevel_capabilities};

// Each token object gives one token: its text is copied into the launcher, and the object is
// destroyed at once.
void on_token(void* data, xdg_activation_token_v1* token, const char* text) {
    static_cast<Launcher*>(data)->token = text;
    xdg_activation_token_v1_destroy(token);
}
const xdg_activation_token_v1_listener token_listener{on_token};

// A memory file holding SIZE bytes, or -1.
int memory_file(const char* name, std::size_t size) {
    // Close-on-exec keeps the descriptor out of any program started from here. A failed
    // memfd_create returns its -1 as it stands, and a failed resize closes the file and returns
    // -1.
    const int fd = memfd_create(name, MFD_CLOEXEC);
    if (fd >= 0 && ftruncate(fd, static_cast<off_t>(size)) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

// The virtual keyboard, with the default keymap (the compositor refuses keys
// without one, and gives the seat no keyboard until it has one).
bool add_keyboard(Launcher& launcher) {
    // Each unique_ptr frees its xkb object or string on every return, including the early ones.
    const auto context = std::unique_ptr<xkb_context, decltype(&xkb_context_unref)>(
        xkb_context_new(XKB_CONTEXT_NO_FLAGS), xkb_context_unref);
    if (!context) return false;
    const auto keymap = std::unique_ptr<xkb_keymap, decltype(&xkb_keymap_unref)>(
        xkb_keymap_new_from_names(context.get(), nullptr, XKB_KEYMAP_COMPILE_NO_FLAGS), xkb_keymap_unref);
    if (!keymap) return false;
    const auto text = std::unique_ptr<char, decltype(&std::free)>(
        xkb_keymap_get_as_string(keymap.get(), XKB_KEYMAP_FORMAT_TEXT_V1), std::free);
    if (!text) return false;
    // The size counts the terminating NUL, so a keymap text of 40000 characters makes a 40001-byte
    // file and keymap event.
    const std::size_t size = std::strlen(text.get()) + 1;
    const int fd = memory_file("launcher-keymap", size);
    if (fd < 0 || write(fd, text.get(), size) != static_cast<ssize_t>(size)) {
        if (fd >= 0) close(fd);
        return false;
    }
    // The virtual keyboard object is not kept: it lasts as long as the connection, which is the
    // whole run.
    auto* keyboard =
        zwp_virtual_keyboard_manager_v1_create_virtual_keyboard(launcher.keyboards, launcher.seat);
    zwp_virtual_keyboard_v1_keymap(keyboard, WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1, fd,
                                   static_cast<std::uint32_t>(size));
    // The keymap request already holds the descriptor, so the local one is closed here.
    close(fd);
    return true;
}

// One plain-coloured buffer for the window.
bool make_buffer(Launcher& launcher) {
    // 320 pixels of 4 bytes give a stride of 1280 bytes and a size of 1280 × 200 = 256000 bytes.
    constexpr std::size_t stride = WIDTH * 4;
    constexpr std::size_t size = stride * HEIGHT;
    const int fd = memory_file("launcher-buffer", size);
    if (fd < 0) return false;
    void* pixels = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (pixels == MAP_FAILED) {
        close(fd);
        return false;
    }
    std::fill_n(static_cast<std::uint32_t*>(pixels), WIDTH * HEIGHT, BACKGROUND);
    // The pixels are written once through a temporary mapping; the compositor reads them from the
    // shared file.
    munmap(pixels, size);
    wl_shm_pool* pool = wl_shm_create_pool(launcher.shm, fd, static_cast<std::int32_t>(size));
    launcher.buffer = wl_shm_pool_create_buffer(pool, 0, WIDTH, HEIGHT, stride, WL_SHM_FORMAT_XRGB8888);
    // The buffer stays usable after its pool is destroyed, so only the buffer is kept.
    wl_shm_pool_destroy(pool);
    close(fd);
    return true;
}

// Dispatches the display's events, waiting at most a tenth of a second for
// some; false when the connection failed.
bool dispatch(wl_display* display) {
    while (wl_display_prepare_read(display) != 0) wl_display_dispatch_pending(display);
    wl_display_flush(display);
    pollfd wanted{wl_display_get_fd(display), POLLIN, 0};
    if (poll(&wanted, 1, 100) > 0) {
        if (wl_display_read_events(display) != 0) return false;
    } else {
        wl_display_cancel_read(display);
    }
    return wl_display_dispatch_pending(display) >= 0;
}

// Runs the display until DONE holds, for at most TENTHS tenths of a second.
template <typename Done>
bool dispatch_until(wl_display* display, int tenths, Done done) {
    // done is checked before each round, so a condition already met costs no wait. With 50 it runs
    // at most 50 rounds of at most 100 ms, about five seconds, and fewer when events arrive. The
    // result is done's value at the end, not whether time ran out.
    for (; tenths > 0 && !done(); --tenths)
        if (!dispatch(display)) return false;
    return done();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) return fail("usage: launcher TITLE");
    wl_display* display = wl_display_connect(nullptr);
    if (display == nullptr) return fail("no Wayland display");
    Launcher launcher;
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &registry_listener, &launcher);
    // One roundtrip makes sure on_global has seen every global the compositor announced before
    // they are checked.
    wl_display_roundtrip(display);
    if (!launcher.compositor || !launcher.shm || !launcher.seat || !launcher.shell || !launcher.activation ||
        !launcher.keyboards)
        return fail("the compositor lacks a seat, xdg-shell, xdg-activation-v1 or the virtual keyboard");
    xdg_wm_base_add_listener(launcher.shell, &shell_listener, nullptr);
    // The seat listener is added before the virtual keyboard, so the capabilities event it causes
    // reaches on_capabilities.
    wl_seat_add_listener(launcher.seat, &seat_listener, &launcher);
    if (!add_keyboard(launcher)) return fail("no keymap for the virtual keyboard");
    if (!dispatch_until(display, 50, [&] { return launcher.keyboard != nullptr; }))
        return fail("the seat got no keyboard");
    if (!make_buffer(launcher)) return fail("no memory for the window");

    // The surface is made only after the seat has a keyboard, so the enter event that follows
    // mapping is heard.
    launcher.surface = wl_compositor_create_surface(launcher.compositor);
    xdg_surface* surface = xdg_wm_base_get_xdg_surface(launcher.shell, launcher.surface);
    xdg_surface_add_listener(surface, &surface_listener, &launcher);
    xdg_toplevel* toplevel = xdg_surface_get_toplevel(surface);
    xdg_toplevel_add_listener(toplevel, &toplevel_listener, &launcher);
    xdg_toplevel_set_title(toplevel, argv[1]);
    xdg_toplevel_set_app_id(toplevel, "launcher");
    // A fixed size: a tiling compositor floats the window, over the others.
    xdg_toplevel_set_min_size(toplevel, WIDTH, HEIGHT);
    xdg_toplevel_set_max_size(toplevel, WIDTH, HEIGHT);
    // This first commit carries no buffer and asks for the first configure; on_surface_configure
    // then maps the window, and the compositor's focus gives the serial waited on below.
    wl_surface_commit(launcher.surface);
    if (!dispatch_until(display, 50, [&] { return launcher.focus_serial.has_value(); }))
        return fail("the window was not given the keyboard focus");

    // Standard input and the display are waited on together, so pings, focus changes and key
    // serials are handled while no line comes.
    for (;;) {
        pollfd wanted[] = {{STDIN_FILENO, POLLIN, 0}, {wl_display_get_fd(display), POLLIN, 0}};
        wl_display_flush(display);
        if (poll(wanted, 2, -1) < 0) return fail("poll failed");
        // Display events are dispatched first, so a token asked for below uses the newest focus
        // serial.
        if ((wanted[1].revents & (POLLIN | POLLHUP | POLLERR)) != 0 && !dispatch(display))
            return fail("the compositor went away");
        // A hang-up on standard input is read too, so the end of input reaches read as 0.
        if ((wanted[0].revents & (POLLIN | POLLHUP)) == 0) continue;
        char text[256];
        // Up to 256 bytes are read at a time, and each newline among them asks for one token;
        // "a\n\n" gives two tokens, and other bytes are ignored. A line split over two reads
        // counts once, when its newline comes. A result of 0 or less leaves the loop.
        const ssize_t got = read(STDIN_FILENO, text, sizeof text);
        if (got <= 0) break;
        for (const char c : std::string(text, static_cast<std::size_t>(got))) {
            if (c != '\n') continue;
            if (!launcher.focus_serial) return fail("the window has lost the keyboard focus");
            launcher.token.reset();
            xdg_activation_token_v1* token = xdg_activation_v1_get_activation_token(launcher.activation);
            xdg_activation_token_v1_add_listener(token, &token_listener, &launcher);
            // The serial and the seat tie the token to the keyboard focus; the surface names the
            // window asking for it.
            xdg_activation_token_v1_set_serial(token, *launcher.focus_serial, launcher.seat);
            xdg_activation_token_v1_set_surface(token, launcher.surface);
            xdg_activation_token_v1_commit(token);
            if (!dispatch_until(display, 50, [&] { return launcher.token.has_value(); }))
                return fail("the compositor gave no token");
            std::printf("%s\n", launcher.token->c_str());
            // Flushing after each token lets a reader on a pipe see it at once, without waiting
            // for a full buffer.
            if (std::fflush(stdout) != 0) return fail("cannot write the token");
        }
    }
    wl_display_disconnect(display);
    return 0;
}
