#include "program.h"

#include <QApplication>
#include <QTimer>
#include <cstdio>
#include <memory>

#include "form_zep.h"
#include "preferences.h"
#include "single_instance.h"
#include "tray_companion.h"

void serve_later_starts(SingleInstance& instance, FormZEP& window) {
    QObject::connect(&instance, &SingleInstance::raise_requested, &window, [&window] { bring_forward(window); });
    QObject::connect(&instance, &SingleInstance::open_requested, &window, [&window](const QString& profile) {
        bring_forward(window);
        window.offer_profile(profile);
    });
}

int run_program(const QStringList& arguments, std::future<MouseLoad> started_load) {
    const bool hidden = arguments.contains(QStringLiteral("--hidden"));
    // The one argument that is not an option: a profile file to offer.
    QString profile;
    for (const QString& argument : arguments.mid(1))
        if (!argument.startsWith(QStringLiteral("--"))) profile = argument;
    SingleInstance instance;
    if (instance.raise_running(profile)) return 0;
    instance.listen();

    const bool tray_available = TrayCompanion::available();
    if (hidden && !tray_available)
        std::fputs("There is no tray: the window is shown.\n", stderr);  // English, as every stderr line
    // Hidden in the tray, the program waits there for a mouse; otherwise
    // the window says there is none, and the program ends.
    const bool waits_in_tray = hidden && tray_available;
    FormZEP window(WindowSeams::real(), std::move(started_load),
                   waits_in_tray ? FormZEP::WithoutMouse::wait : FormZEP::WithoutMouse::say_so);
    if (!window.device_found() && !waits_in_tray) return 1;

    Preferences preferences;
    std::unique_ptr<TrayCompanion> tray;
    if (tray_available) tray = std::make_unique<TrayCompanion>(window, preferences);
    serve_later_starts(instance, window);
    if (!hidden || !tray || !profile.isEmpty()) window.show();
    // Asked once the window is up, from the event loop.
    if (!profile.isEmpty()) QTimer::singleShot(0, &window, [&window, profile] { window.offer_profile(profile); });
    QApplication::exec();
    return 0;
}
