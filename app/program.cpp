#include "program.h"

#include <QApplication>
#include <QGuiApplication>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <memory>

#include "automatic_profiles.h"
#include "desktop_notifications.h"
#include "focus_watcher.h"
#include "form_zep.h"
#include "preferences.h"
#include "profile_file.h"
#include "session_bus.h"
#include "single_instance.h"
#include "tray_companion.h"
#include "tray_host_watch.h"

void serve_later_starts(SingleInstance& instance, FormZEP& window, const Forwarding& how) {
    QObject::connect(
        &instance, &SingleInstance::raise_requested, &window,
        [&window, how](const QString& activation_token) { bring_forward(window, activation_token, how); });
    QObject::connect(&instance, &SingleInstance::open_requested, &window,
                     [&window, how](const QString& profile, const QString& activation_token) {
                         bring_forward(window, activation_token, how);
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
    switch (instance.hand_over(profile, qEnvironmentVariable("XDG_ACTIVATION_TOKEN"))) {
        case SingleInstance::HandOver::taken:
            return 0;
        case SingleInstance::HandOver::unanswered:
            std::fprintf(
                stderr, "Torvale is running but did not answer within %lld seconds.\n",
                static_cast<long long>(
                    std::chrono::duration_cast<std::chrono::seconds>(SingleInstance::ANSWER_WAIT).count()));
            return 2;
        case SingleInstance::HandOver::nobody_running:
            break;
    }
    if (!instance.listen())
        std::fprintf(stderr, "Cannot listen for later starts: %s; a later start runs beside this one.\n",
                     qPrintable(instance.problem()));

    // Started with the desktop, the program may come before the tray's host:
    // it waits for one in the background. Whether the toolkit has a tray is
    // asked only once a host is there, since its answer holds for good.
    const std::unique_ptr<TrayHostWatch> host = hidden ? TrayHostWatch::create() : nullptr;
    const bool host_now = !host || host->host_present();
    const bool tray_available = host_now && TrayCompanion::available();
    const bool waits_for_tray = hidden && !host_now;
    // English, as every stderr line.
    if (waits_for_tray)
        std::fputs("There is no tray yet: waiting for one in the background.\n", stderr);
    else if (hidden && !tray_available)
        std::fputs("There is no tray: the window is shown.\n", stderr);
    // In the background the program waits for a mouse; otherwise the window
    // says there is none, and the program ends.
    const bool in_background = tray_available ? hidden : waits_for_tray;
    FormZEP window(WindowSeams::real(), std::move(started_load),
                   in_background ? FormZEP::WithoutMouse::wait : FormZEP::WithoutMouse::say_so);
    if (!window.device_found() && !in_background) return 1;

    // Panels and scripts see the mouse, window shown or not.
    const std::unique_ptr<QObject> on_bus = offer_mouse_on_session_bus(window.live_mouse());
    Preferences preferences;
    // Automatic profiles for the window and the tray alike; the desktop is
    // asked only while the rules are on.
    AutomaticProfiles automatic(window.live_mouse(), rules_path(), profile_folder(), [] {
        return make_focus_watcher(FocusSession::from_environment(QGuiApplication::platformName()));
    });
    std::unique_ptr<TrayCompanion> tray;
    if (tray_available || waits_for_tray)
        tray = std::make_unique<TrayCompanion>(
            window.live_mouse(), window, preferences,
            tray_available ? TrayCompanion::Icon::now : TrayCompanion::Icon::later);
    if (waits_for_tray)
        QObject::connect(host.get(), &TrayHostWatch::host_arrived, tray.get(), &TrayCompanion::show_icon);

    const Notify notify_without_tray = tray ? Notify() : desktop_notifications(nullptr);
    if (tray)
        tray->show_automatic_profiles(automatic);
    else
        QObject::connect(&automatic, &AutomaticProfiles::notice, &automatic,
                         [&notify_without_tray](const QString& text, const QString& body) {
                             notify_without_tray(text, NoticeUrgency::normal, body);
                         });
    automatic.start();
    serve_later_starts(instance, window);
    if (!in_background || !profile.isEmpty()) window.show();
    // Asked once the window is up, from the event loop.
    if (!profile.isEmpty())
        QTimer::singleShot(0, &window, [&window, profile] { window.offer_profile(profile); });
    QApplication::exec();
    return 0;
}
