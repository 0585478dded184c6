// A small window whose application is named by its first argument: the
// Wayland app_id, from the desktop file name.
#include <QGuiApplication>
#include <QPainter>
#include <QRasterWindow>

namespace {

class Plain final : public QRasterWindow {
protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(QRect(QPoint(), size()), Qt::darkCyan); }
};

}  // namespace

int main(int argc, char* argv[]) {
    QGuiApplication application(argc, argv);
    if (argc != 2) return 2;
    QGuiApplication::setDesktopFileName(QString::fromLocal8Bit(argv[1]));
    Plain window;
    window.setTitle(QString::fromLocal8Bit(argv[1]));
    window.resize(200, 150);
    window.show();
    return application.exec();
}
