#include "program.h"

#include <QApplication>
#include <cstdio>
#include <memory>

#include "form_zep.h"
#include "preferences.h"
#include "single_instance.h"
#include "tray_companion.h"

int run_program(const QStringList& arguments, std::future<MouseLoad> started_load) {
    const bool hidden = arguments.contains(QStringLiteral("--hidden"));
    SingleInstance instance;
    if (instance.raise_running()) return 0;
    instance.listen();

    FormZEP window(WindowSeams::real(), std::move(started_load));
    if (!window.device_found()) return 1;

    Preferences preferences;
    std::unique_ptr<TrayCompanion> tray;
    if (TrayCompanion::available()) {
        tray = std::make_unique<TrayCompanion>(window, preferences);
    } else if (hidden) {
        std::fprintf(stderr, "%s\n",
                     qPrintable(QApplication::translate("program", "There is no tray: the window is shown.")));
    }
    QObject::connect(&instance, &SingleInstance::raise_requested, &window, [&window] { bring_forward(window); });
    if (!hidden || !tray) window.show();
    QApplication::exec();
    return 0;
}
