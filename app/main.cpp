#include "form_zep.h"
#include "program.h"
#include "translations.h"
#include "zep_install_names.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    // Every exchange waits 30 ms for the mouse: it is found and read while
    // the toolkit starts and the window is built.
    std::future<MouseLoad> mouse = start_finding_mouse();
    QApplication app(argc, argv);
    FormZEP::name_application();
    install_translations(app);
    // Wayland desktops find the window's icon and name through its desktop file.
    QGuiApplication::setDesktopFileName(
        QString::fromUtf8(ZEP_APP_ID.data(), static_cast<qsizetype>(ZEP_APP_ID.size())));
    return run_program(QCoreApplication::arguments(), std::move(mouse));
}
