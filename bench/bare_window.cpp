// An empty top-level window of a given size: the start-up, memory and idle
// cost of the toolkit alone, for the benchmarks to set beside the program's.
//
//   bare_window WIDTH HEIGHT
#include <QApplication>
#include <QWidget>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    if (argc != 3) return 2;
    QWidget window;
    window.setWindowTitle(QStringLiteral("bare window"));
    window.resize(QString::fromLocal8Bit(argv[1]).toInt(), QString::fromLocal8Bit(argv[2]).toInt());
    window.show();
    return app.exec();
}
