// An empty top-level window of a given size: the start-up, memory and idle
// cost of the toolkit alone, for the benchmarks to set beside the program's.
// Two references show what text and stock controls alone cost: "text" adds
// one line of text, "controls" a window's worth of buttons, sliders, lists,
// check boxes and labels with text (89 of them).
//
//   bare_window WIDTH HEIGHT [text|controls]
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QWidget>

namespace {

template <typename Control>
Control* add(QWidget& window, QRect place) {
    auto* control = new Control(&window);
    control->setGeometry(place);
    return control;
}

void add_text(QWidget& window) {
    add<QLabel>(window, {10, 10, 300, 20})->setText(QStringLiteral("Torvale 0123456789 DPI"));
}

void add_controls(QWidget& window) {
    for (int i = 0; i < 40; ++i)
        add<QPushButton>(window, {10 + i % 4 * 200, 40 + i / 4 * 30, 180, 26})
            ->setText(QStringLiteral("Button %1").arg(i));
    for (int i = 0; i < 6; ++i) {
        add<QSlider>(window, {10, 400 + i * 30, 300, 20})->setOrientation(Qt::Horizontal);
        add<QComboBox>(window, {400, 400 + i * 30, 150, 26})
            ->addItems({QStringLiteral("125 Hz"), QStringLiteral("500 Hz"), QStringLiteral("1000 Hz")});
        add<QCheckBox>(window, {600, 400 + i * 30, 200, 26})->setText(QStringLiteral("Motion sync"));
    }
    for (int i = 0; i < 30; ++i)
        add<QLabel>(window, {10 + i % 3 * 300, 600 + i / 3 * 20, 280, 20})
            ->setText(QStringLiteral("Label number %1").arg(i));
}

}  // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    if (argc != 3 && argc != 4) return 2;
    QWidget window;
    window.setWindowTitle(QStringLiteral("bare window"));
    window.resize(QString::fromLocal8Bit(argv[1]).toInt(), QString::fromLocal8Bit(argv[2]).toInt());
    const QString with = argc == 4 ? QString::fromLocal8Bit(argv[3]) : QString();
    if (with == QLatin1String("text") || with == QLatin1String("controls")) add_text(window);
    if (with == QLatin1String("controls")) add_controls(window);
    window.show();
    return app.exec();
}
