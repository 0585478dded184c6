// The window on a small screen (one of 1366 x 768, set up by CTest through
// the offscreen platform's screen file): a layout that would be taller or
// wider than the screen shrinks as a whole, fonts included, so that Refresh,
// Reset and the status strip stay on it.
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QtTest>
#include <cmath>

#include "window_fixture.h"

class SmallScreenTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void shrink_factor_data();
    void shrink_factor();
    void window_fits_the_screen_data();
    void window_fits_the_screen();

private:
    ScriptedSeams script;
    std::unique_ptr<FormZEP> window;
    QFont default_font;
};

void SmallScreenTest::initTestCase() {
    QApplication::setQuitOnLastWindowClosed(false);
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen->geometry().size() != QSize(1366, 768))
        QFAIL(
            "needs the offscreen platform with one 1366 x 768 screen, as CTest runs it: "
            "QT_QPA_PLATFORM=offscreen:configfile=tests/window/support/small-screen.json");
}

void SmallScreenTest::init() {
    reset_world();
    script = ScriptedSeams{};
    default_font = QApplication::font();
    virtual_mouse::plug(virtual_mouse::ZEP_VENDOR, vanta_4k_cable);
}

void SmallScreenTest::cleanup() {
    window.reset();
    QApplication::setFont(default_font);
}

void SmallScreenTest::shrink_factor_data() {
    QTest::addColumn<QSizeF>("client");
    QTest::addColumn<QRect>("available");
    QTest::addColumn<double>("ratio");  // device pixels to the pixel
    QTest::addColumn<double>("factor");
    const QSize frame = FormZEP::frame_allowance;
    QTest::newRow("fits") << QSizeF(944, 733) << QRect(0, 0, 1920, 1080) << 1.0 << 1.0;
    QTest::newRow("fits exactly") << QSizeF(944, 733) << QRect(QPoint(0, 0), QSize(944, 733) + frame) << 1.0
                                  << 1.0;
    QTest::newRow("too tall") << QSizeF(944, 855) << QRect(0, 0, 1366, 768) << 1.0
                              << (768.0 - frame.height()) / 855.0;
    QTest::newRow("too tall and too wide, height rules")
        << QSizeF(1180, 1069) << QRect(0, 0, 1024, 768) << 1.0 << (768.0 - frame.height()) / 1069.0;
    QTest::newRow("too wide, width rules")
        << QSizeF(2000, 600) << QRect(0, 30, 1016, 1000) << 1.0 << (1016.0 - frame.width()) / 2000.0;
    QTest::newRow("no screen known") << QSizeF(944, 733) << QRect() << 1.0 << 1.0;
    // The frame is kept in device pixels: half as many pixels at twice the scale.
    QTest::newRow("too tall at twice the pixels")
        << QSizeF(944, 855) << QRect(0, 0, 683, 384) << 2.0 << (384.0 - frame.height() / 2.0) / 855.0;
    QTest::newRow("fits at one and a half, exactly in height")
        << QSizeF(944, 733) << QRect(0, 0, 955, 733 + 32) << 1.5 << 1.0;
}

void SmallScreenTest::shrink_factor() {
    QFETCH(QSizeF, client);
    QFETCH(QRect, available);
    QFETCH(double, ratio);
    QFETCH(double, factor);
    QCOMPARE(FormZEP::screen_fit(client, available, ratio), factor);
}

void SmallScreenTest::window_fits_the_screen_data() {
    QTest::addColumn<int>("pixels");  // the default font's size; 0 keeps the platform's
    QTest::newRow("platform font") << 0;
    QTest::newRow("a 120 dpi font") << 16;
    QTest::newRow("a small font that needs no shrinking") << 8;
}

void SmallScreenTest::window_fits_the_screen() {
    QFETCH(int, pixels);
    if (pixels > 0) {
        QFont font = QApplication::font();
        font.setPixelSize(pixels);
        QApplication::setFont(font);
    }
    const QFontMetrics cell(QApplication::font());
    const double width_at_font = 944.0 * cell.averageCharWidth() / 6;
    const double height_at_font = 733.0 * cell.height() / 12;
    // The real screen, not the script's.
    WindowSeams seams = script.seams();
    seams.available_area = WindowSeams::real().available_area;
    window = std::make_unique<FormZEP>(seams);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));

    const QRect available = window->screen()->availableGeometry();
    const QSize frame = FormZEP::frame_allowance;
    const bool too_large = width_at_font + frame.width() > available.width() ||
                           height_at_font + frame.height() > available.height();
    QCOMPARE(window->font_shrink() < 1.0, too_large);
    QVERIFY(window->width() + frame.width() <= available.width());
    QVERIFY(window->height() + frame.height() <= available.height());
    // Shrunk as a whole: the same proportions as at the font's own size.
    QVERIFY(std::abs(double(window->width()) / window->height() - width_at_font / height_at_font) < 0.01);

    // Everything a user needs is inside the window, and its texts still fit.
    for (QWidget* control :
         {static_cast<QWidget*>(window->refresh_btn), static_cast<QWidget*>(window->zep_reset_button),
          static_cast<QWidget*>(window->zep_status), static_cast<QWidget*>(window->groupBox1),
          static_cast<QWidget*>(window->groupBox3)})
        QVERIFY2(window->rect().contains(control->geometry()), qPrintable(control->objectName()));
    for (QPushButton* button : {window->refresh_btn, window->zep_reset_button, window->zep_key_btn_1})
        QVERIFY2(QFontMetrics(button->font()).horizontalAdvance(button->text()) < button->width(),
                 qPrintable(button->objectName()));

    // Fonts shrink with the layout, the window's own ones too.
    const QFont normal = QApplication::font();
    const double normal_size = normal.pointSizeF() > 0 ? normal.pointSizeF() : normal.pixelSize();
    const double shown_size =
        window->font().pointSizeF() > 0 ? window->font().pointSizeF() : window->font().pixelSize();
    if (too_large) {
        QVERIFY(shown_size < normal_size);
        QVERIFY(std::abs(shown_size / normal_size - window->font_shrink()) < 0.1);
        QVERIFY(window->mousename->font().pointSizeF() < 20);
        QVERIFY(window->label1->font().pointSizeF() < 12);
    } else {
        QCOMPARE(shown_size, normal_size);
        QCOMPARE(window->mousename->font().pointSizeF(), 20.0);
    }
}

QTEST_MAIN(SmallScreenTest)
#include "test_small_screen.moc"
