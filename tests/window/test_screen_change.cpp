// The window fits its screen again when it is moved to another screen, or
// its screen's size or scale changes. CTest runs this on the offscreen
// platform with the screens of tests/window/support/screens-at-four-ratios.json:
// a small (1366 x 768) and a large (1920 x 1080) screen, each at 1, 1.25,
// 1.5 and 2 device pixels to the pixel, with the same device pixels at each.
#include <QApplication>
#include <QFontInfo>
#include <QGroupBox>
#include <QScreen>
#include <QWindow>
#include <QtTest>
#include <cmath>

#include "text_fit.h"
#include "window_fixture.h"

namespace {

QScreen* screen_named(const QString& name) {
    for (QScreen* screen : QGuiApplication::screens())
        if (screen->name() == name) return screen;
    return nullptr;
}

// Why the window does not fit the screen it is on, or draws a text too small
// to read, or a frame across its controls; empty when none of these.
QStringList fit_faults(FormZEP& window) {
    QStringList faults;
    const QRect available = window.screen()->availableGeometry();
    const double ratio = window.devicePixelRatioF();
    const QSizeF frame = QSizeF(FormZEP::frame_allowance) / ratio;
    if (window.width() + frame.width() > available.width() + 0.5 ||
        window.height() + frame.height() > available.height() + 0.5)
        faults << QStringLiteral("%1 x %2 with its frame does not fit %3 x %4")
                      .arg(window.width())
                      .arg(window.height())
                      .arg(available.width())
                      .arg(available.height());
    if (window.minimumSize() != window.size() || window.maximumSize() != window.size())
        faults << QStringLiteral("the size is not fixed to what fits");
    // Fonts come in whole pixels: the nearest one to the smallest size.
    const double half_a_pixel = 0.5 * 72.0 / window.logicalDpiY() * ratio;
    for (const QWidget* control : window.findChildren<QWidget*>()) {
        if (control->isWindow() || !control->isVisibleTo(&window)) continue;
        const double points = QFontInfo(control->font()).pointSizeF() * ratio;
        if (points < FormZEP::smallest_font_points - half_a_pixel)
            faults << QStringLiteral("%1: text at %2 pt at one device pixel to the pixel")
                          .arg(control->objectName())
                          .arg(points);
    }
    return faults + layout_faults(window);
}

// The window's size in device pixels.
QSizeF device_size(const FormZEP& window) {
    return QSizeF(window.size()) * window.devicePixelRatioF();
}

}  // namespace

class ScreenChangeTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void fits_the_screen_it_is_moved_to_data();
    void fits_the_screen_it_is_moved_to();
    void never_smaller_at_a_larger_scale_data();
    void never_smaller_at_a_larger_scale();
    void fits_again_when_its_screen_changes_data();
    void fits_again_when_its_screen_changes();

private:
    // A window on the virtual mouse, shown on this screen, measuring the
    // screen's area by `area` (the real one when left out).
    std::unique_ptr<FormZEP> shown_on(QScreen* screen, std::function<QRect(const QWidget&)> area = {});

    ScriptedSeams script;
    QRect screen_area;  // what a test's own screen offers the window
    std::unique_ptr<FormZEP> window;
};

void ScreenChangeTest::initTestCase() {
    QApplication::setQuitOnLastWindowClosed(false);
    if (QGuiApplication::screens().size() != 8 || screen_named(QStringLiteral("small@2")) == nullptr)
        QFAIL(
            "needs the offscreen platform with the eight screens of screens-at-four-ratios.json, as CTest "
            "runs it");
    QCOMPARE(screen_named(QStringLiteral("large@1.5"))->devicePixelRatio(), 1.5);
}

void ScreenChangeTest::init() {
    reset_world();
    script = ScriptedSeams{};
    virtual_mouse::plug(virtual_mouse::ZEP_VENDOR, vanta_4k_cable);
}

void ScreenChangeTest::cleanup() {
    window.reset();
}

std::unique_ptr<FormZEP> ScreenChangeTest::shown_on(QScreen* screen,
                                                    std::function<QRect(const QWidget&)> area) {
    WindowSeams seams = script.seams();
    seams.available_area = area ? std::move(area) : WindowSeams::real().available_area;
    auto shown = std::make_unique<FormZEP>(seams);
    shown->winId();
    shown->windowHandle()->setScreen(screen);
    shown->move(screen->geometry().topLeft());
    shown->show();
    if (!QTest::qWaitForWindowExposed(shown.get())) return nullptr;
    return shown;
}

void ScreenChangeTest::fits_the_screen_it_is_moved_to_data() {
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::newRow("large to small at 1.5") << "large@1"
                                           << "small@1.5";
    QTest::newRow("large to large at 1.5") << "large@1"
                                           << "large@1.5";
    QTest::newRow("large at 1.25 to small at 2") << "large@1.25"
                                                 << "small@2";
    QTest::newRow("small at 2 back to large") << "small@2"
                                              << "large@1";
    QTest::newRow("small to small at 1.25") << "small@1"
                                            << "small@1.25";
}

// Moved, the window is what it would have been had it started there: the same
// size, the same places, the same fonts; it fits, every text is readable and
// every frame encloses its rows.
void ScreenChangeTest::fits_the_screen_it_is_moved_to() {
    QFETCH(QString, from);
    QFETCH(QString, to);
    QScreen* target = screen_named(to);
    window = shown_on(screen_named(from));
    QVERIFY(window);
    const QSize before = window->size();
    window->windowHandle()->setScreen(target);
    QCOMPARE(window->screen(), target);
    QVERIFY(window->size() != before);
    const QStringList faults = fit_faults(*window);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));

    std::unique_ptr<FormZEP> started_there = shown_on(target);
    QVERIFY(started_there);
    QCOMPARE(window->size(), started_there->size());
    QCOMPARE(window->font_shrink(), started_there->font_shrink());
    for (QWidget* control : window->findChildren<QWidget*>()) {
        if (control->window() != window.get() || control->objectName().isEmpty()) continue;
        auto* same = started_there->findChild<QWidget*>(control->objectName());
        QVERIFY2(same, qPrintable(control->objectName()));
        QVERIFY2(control->geometry() == same->geometry(), qPrintable(control->objectName()));
        QVERIFY2(control->font() == same->font(), qPrintable(control->objectName()));
    }
}

void ScreenChangeTest::never_smaller_at_a_larger_scale_data() {
    QTest::addColumn<QString>("family");
    QTest::newRow("small screen") << QStringLiteral("small");
    QTest::newRow("large screen") << QStringLiteral("large");
}

// On screens of the same device pixels, a larger scale draws the window, and
// its texts, at least as large in device pixels as a smaller one, and larger
// where the screen has room.
void ScreenChangeTest::never_smaller_at_a_larger_scale() {
    QFETCH(QString, family);
    window = shown_on(screen_named(family + QStringLiteral("@1")));
    QVERIFY(window);
    QSizeF smaller_scale = device_size(*window);
    double smaller_scale_text = QFontInfo(window->font()).pixelSize() * window->devicePixelRatioF();
    for (const char* ratio : {"1.25", "1.5", "2"}) {
        QScreen* screen = screen_named(family + QLatin1Char('@') + QLatin1String(ratio));
        window->windowHandle()->setScreen(screen);
        const QStringList faults = fit_faults(*window);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
        const QSizeF now = device_size(*window);
        // A device pixel of rounding either way.
        QVERIFY2(now.width() + 2 >= smaller_scale.width() && now.height() + 2 >= smaller_scale.height(),
                 qPrintable(QStringLiteral("%1 x %2 at %3, %4 x %5 below it")
                                .arg(now.width())
                                .arg(now.height())
                                .arg(QLatin1String(ratio))
                                .arg(smaller_scale.width())
                                .arg(smaller_scale.height())));
        const double text = QFontInfo(window->font()).pixelSize() * window->devicePixelRatioF();
        QVERIFY2(text + 1 >= smaller_scale_text, qPrintable(QStringLiteral("text %1 px at %2, %3 px below it")
                                                                .arg(text)
                                                                .arg(QLatin1String(ratio))
                                                                .arg(smaller_scale_text)));
        smaller_scale = now;
        smaller_scale_text = text;
    }
}

void ScreenChangeTest::fits_again_when_its_screen_changes_data() {
    QTest::addColumn<int>("change");
    QTest::newRow("screen size") << 0;
    QTest::newRow("area left by the panels") << 1;
    QTest::newRow("scale (logical dots per inch)") << 2;
}

// The screen tells of a change: the window fits the area it has now.
void ScreenChangeTest::fits_again_when_its_screen_changes() {
    QFETCH(int, change);
    // Areas on the screen itself, so that the window kept on its area stays on the screen.
    QScreen* screen = screen_named(QStringLiteral("large@1"));
    const QPoint corner = screen->geometry().topLeft();
    QRect& area = screen_area;
    area = QRect(corner, QSize(1920, 1080));
    window = shown_on(screen, [this](const QWidget&) { return screen_area; });
    QVERIFY(window);
    QCOMPARE(window->font_shrink(), 1.0);
    const QSize full = window->size();

    area = QRect(corner, QSize(1366, 768));
    switch (change) {
        case 0:
            emit screen->geometryChanged(area);
            break;
        case 1:
            emit screen->availableGeometryChanged(area);
            break;
        default:
            emit screen->logicalDotsPerInchChanged(120);
            break;
    }
    QVERIFY(window->font_shrink() < 1.0);
    QVERIFY(window->width() + FormZEP::frame_allowance.width() <= area.width());
    QVERIFY(window->height() + FormZEP::frame_allowance.height() <= area.height());
    QCOMPARE(window->minimumSize(), window->size());
    const QStringList faults = layout_faults(*window);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));

    // And back.
    area = QRect(corner, QSize(1920, 1080));
    emit screen->geometryChanged(area);
    QCOMPARE(window->font_shrink(), 1.0);
    QCOMPARE(window->size(), full);
}

QTEST_MAIN(ScreenChangeTest)
#include "test_screen_change.moc"
