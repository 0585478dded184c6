#include "form_zep.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    // The command line is ignored.
    FormZEP window;
    if (!window.device_found()) return 1;
    window.show();
    app.exec();
    return 0;
}
