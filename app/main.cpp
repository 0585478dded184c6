#include <QApplication>
#include <cstdio>

#include "catalogues.h"
#include "file_name_text.h"
#include "form_zep.h"
#include "program.h"
#include "program_options.h"
#include "zep_install_names.h"

int main(int argc, char* argv[]) {
    // Help and the version need no mouse and no display.
    if (const auto status = answer_information_request({argv, static_cast<std::size_t>(argc)}, stdout))
        return *status;
    // Every exchange waits 30 ms for the mouse: it is found and read while
    // the toolkit starts and the window is built.
    std::future<MouseLoad> mouse = start_finding_mouse();
    QApplication app(argc, argv);
    FormZEP::name_application();
    install_translations(app);
    // Wayland desktops find the window's icon and name through its desktop file.
    QGuiApplication::setDesktopFileName(
        QString::fromUtf8(ZEP_APP_ID.data(), static_cast<qsizetype>(ZEP_APP_ID.size())));
    // A file's name is taken as its bytes: QCoreApplication::arguments() would
    // decode one that is not UTF-8 into a name no file has.
    return run_program(program_arguments(argc, argv), std::move(mouse));
}
