// Follows the focus with the backend the session picks and prints what it
// hears: "backend NAME", then each focused application, one a line ("" for
// none printed as "-"). The real-desktop checks read it.
#include <QCoreApplication>
#include <cstdio>

#include "focus_watcher.h"

int main(int argc, char* argv[]) {
    QCoreApplication application(argc, argv);
    const std::unique_ptr<FocusWatcher> watcher = make_focus_watcher(FocusSession::from_environment({}));
    if (!watcher) {
        std::printf("%s\n", qPrintable(FocusWatcher::not_available_text()));
        return 1;
    }
    QObject::connect(watcher.get(), &FocusWatcher::focused, [](const QString& focused) {
        std::printf("%s\n", focused.isEmpty() ? "-" : qPrintable(focused));
        std::fflush(stdout);
    });
    std::printf("backend %s\n", qPrintable(watcher->backend_name()));
    std::fflush(stdout);
    if (!watcher->start()) {
        std::fprintf(stderr, "%s\n", qPrintable(watcher->problem()));
        return 1;
    }
    return application.exec();
}
