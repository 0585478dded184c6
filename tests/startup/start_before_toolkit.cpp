// The program's own start, as main() does it: the mouse is found and read on
// a thread of its own while the toolkit starts (it sets the process's locale)
// and loads the catalogues, and the window then takes the thread's result.
// Several starts in one process, each against another mouse, give the two
// threads several chances to meet; the ThreadSanitizer build watches them.
#include <QApplication>
#include <QString>
#include <cstdint>
#include <cstdio>
#include <future>
#include <thread>

#include "catalogues.h"
#include "form_zep.h"
#include "mouse_load.h"
#include "virtual_mouse.h"
#include "window_fixture.h"

namespace {

struct Start {
    std::uint16_t product;
    std::int32_t polling;      // what the mouse holds
    const char* polling_text;  // what the window must show for it
};

constexpr Start starts[] = {
    {zep_cable, 8, "125 Hz"},
    {zep_cable, 4, "250 Hz"},
    {vanta_4k_cable, 32, "2000 Hz"},
    {vanta_4k_cable, 64, "4000 Hz"},
};

// The exchanges keep their turns without the 30 ms sleep: the reading thread
// stays busy while the toolkit starts, as on a real mouse.
void yield_instead_of_sleeping(int) {
    std::this_thread::yield();
}

bool start_once(int argc, char** argv, const Start& start) {
    reset_world();
    zep_set_pause(&yield_instead_of_sleeping);
    virtual_mouse::Settings settings = virtual_mouse::factory_settings();
    settings.polling = start.polling;
    virtual_mouse::plug(virtual_mouse::ZEP_VENDOR, start.product, settings);

    std::future<MouseLoad> mouse = start_finding_mouse();
    QApplication application(argc, argv);
    install_translations(application);
    ScriptedSeams script;
    FormZEP window(script.seams(), std::move(mouse));

    const QString shown = window.zep_polling_rate_label->text();
    if (window.device_found() && window.mouse_state() == FormZEP::MouseState::present &&
        shown == QLatin1String(start.polling_text) && script.messages.isEmpty())
        return true;
    std::fprintf(stderr, "product %04x: found %d, shows \"%s\" for \"%s\", %d message(s)\n",
                 unsigned{start.product}, int{window.device_found()}, qPrintable(shown), start.polling_text,
                 static_cast<int>(script.messages.size()));
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    for (const Start& start : starts)
        if (!start_once(argc, argv, start)) return 1;
    std::puts("every start showed the mouse it read");
    return 0;
}
