// The window on a scaled screen. CTest runs this program once for each
// screen and scale: a small and a large screen, at device-pixel ratios 1,
// 1.25, 1.5 and 2, set for the whole program (QT_SCALE_FACTOR), for one
// screen (QT_SCREEN_SCALE_FACTORS) or by the screen itself. It says which
// through SCALED_SCREEN, "WIDTHxHEIGHT@RATIO" in device pixels, and the
// window's language through SCALED_SCREEN_LANGUAGE (none: as written). Where the
// window must shrink to fit, it shrinks as one piece: the style's indicators,
// thumbs, arrows and frames with the texts beside them, and its group frames
// still enclose their rows (layout_faults checks them with the rest).
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScreen>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QStyleOptionSlider>
#include <QtTest>
#include <cmath>

#include "catalogues.h"
#include "resource_paths.h"
#include "text_fit.h"
#include "track_bar.h"
#include "window_fixture.h"

namespace {

// The size of a part of a control, in the control's own style or in the
// application's (the window's style when nothing is shrunk).
enum class Part { check_indicator, radio_indicator, slider_thumb, slider_groove, combo_arrow };

int part_size(Part part, QWidget& control, const QStyle& style) {
    switch (part) {
        case Part::check_indicator:
        case Part::radio_indicator: {
            QStyleOptionButton option;
            option.initFrom(&control);
            const auto element = part == Part::check_indicator ? QStyle::SE_CheckBoxIndicator
                                                               : QStyle::SE_RadioButtonIndicator;
            return style.subElementRect(element, &option, &control).height();
        }
        case Part::slider_thumb:
        case Part::slider_groove: {
            auto& slider = static_cast<QSlider&>(control);
            QStyleOptionSlider option;
            option.initFrom(&slider);
            option.orientation = slider.orientation();
            option.minimum = slider.minimum();
            option.maximum = slider.maximum();
            option.sliderPosition = option.sliderValue = slider.value();
            const auto sub = part == Part::slider_thumb ? QStyle::SC_SliderHandle : QStyle::SC_SliderGroove;
            return style.subControlRect(QStyle::CC_Slider, &option, sub, &slider).height();
        }
        case Part::combo_arrow: {
            QStyleOptionComboBox option;
            option.initFrom(&control);
            option.editable = true;
            option.frame = true;
            return style.subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, &control)
                .width();
        }
    }
    return 0;
}

}  // namespace

class ScaledScreensTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void window_fits_its_screen();
    void texts_stay_readable();
    void style_parts_shrink_with_the_layout_data();
    void style_parts_shrink_with_the_layout();
    void nothing_is_drawn_over_a_neighbour_or_its_own_text();
    void level_box_shows_its_number_whole();
    void current_level_frame_keeps_four_edges();
    void pictures_are_held_at_the_screen_s_pixels();
    void icon_has_every_size_at_the_screen_s_pixels();

private:
    ScriptedSeams script;
    std::unique_ptr<FormZEP> window;
    double ratio = 1.0;
};

void ScaledScreensTest::initTestCase() {
    QApplication::setQuitOnLastWindowClosed(false);
    const QRegularExpressionMatch asked = QRegularExpression(QStringLiteral("^(\\d+)x(\\d+)@([0-9.]+)$"))
                                              .match(qEnvironmentVariable("SCALED_SCREEN"));
    if (!asked.hasMatch()) QFAIL("run by CTest, which sets SCALED_SCREEN and the screen it names");
    // The screen is the one asked for: scaling that did not take effect
    // would test ratio 1 under another name.
    // The window's language, when the run names one.
    const QString language = qEnvironmentVariable("SCALED_SCREEN_LANGUAGE");
    if (!language.isEmpty()) install_translations(*QCoreApplication::instance(), QLocale(language));
    const QScreen* screen = QGuiApplication::primaryScreen();
    ratio = asked.captured(3).toDouble();
    QCOMPARE(screen->devicePixelRatio(), ratio);
    const QSize device = screen->geometry().size() * screen->devicePixelRatio();
    QVERIFY2(std::abs(device.width() - asked.captured(1).toInt()) <= 1 &&
                 std::abs(device.height() - asked.captured(2).toInt()) <= 1,
             qPrintable(QStringLiteral("%1 x %2").arg(device.width()).arg(device.height())));
}

void ScaledScreensTest::init() {
    reset_world();
    script = ScriptedSeams{};
    // The real screen's area, not the script's.
    WindowSeams seams = script.seams();
    seams.available_area = WindowSeams::real().available_area;
    virtual_mouse::plug(virtual_mouse::ZEP_VENDOR, vanta_4k_cable);
    window = std::make_unique<FormZEP>(seams);
    QVERIFY(window->device_found());
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    QCOMPARE(window->devicePixelRatioF(), ratio);
}

void ScaledScreensTest::cleanup() {
    window.reset();
}

// The frame is kept free in device pixels, so that a larger scale leaves the
// window as many device pixels as scale 1 does.
void ScaledScreensTest::window_fits_its_screen() {
    const QRect available = window->screen()->availableGeometry();
    const QSizeF frame = QSizeF(FormZEP::frame_allowance) / ratio;
    QVERIFY(window->width() + frame.width() <= available.width() + 0.5);
    QVERIFY(window->height() + frame.height() <= available.height() + 0.5);
    // Shrunk only when the layout would not fit at full size.
    const QSize full = window->size() / window->font_shrink();
    QCOMPARE(window->font_shrink() < 1.0, full.width() + frame.width() > available.width() + 1 ||
                                              full.height() + frame.height() > available.height() + 1);
    // And fixed to that size.
    QCOMPARE(window->minimumSize(), window->size());
    QCOMPARE(window->maximumSize(), window->size());
}

// However far the window shrinks, no text is smaller than 8 points at one
// device pixel to the pixel, the texts of every language alike: fonts come
// in whole pixels, so the nearest one.
void ScaledScreensTest::texts_stay_readable() {
    const double half_a_pixel = 0.5 * 72.0 / window->logicalDpiY() * ratio;
    for (const QWidget* control : window->findChildren<QWidget*>()) {
        if (control->isWindow() || !control->isVisibleTo(window.get())) continue;
        const double points = QFontInfo(control->font()).pointSizeF() * ratio;
        QVERIFY2(points >= FormZEP::smallest_font_points - half_a_pixel,
                 qPrintable(QStringLiteral("%1: %2 pt").arg(control->objectName()).arg(points)));
    }
}

void ScaledScreensTest::style_parts_shrink_with_the_layout_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("part");
    QTest::newRow("check box") << QStringLiteral("zep_angle_checkBox") << int(Part::check_indicator);
    QTest::newRow("LED check box") << QStringLiteral("zep_led_state_checkBox") << int(Part::check_indicator);
    QTest::newRow("radio button") << QStringLiteral("zep_liftoff_low_radioButton")
                                  << int(Part::radio_indicator);
    QTest::newRow("LED radio button")
        << QStringLiteral("zep_led_static_radioButton") << int(Part::radio_indicator);
    QTest::newRow("slider thumb") << QStringLiteral("zep_dpi_trackBar") << int(Part::slider_thumb);
    QTest::newRow("slider groove") << QStringLiteral("zep_polling_rate_trackBar") << int(Part::slider_groove);
    QTest::newRow("combo box arrow") << QStringLiteral("zep_dpi_level_combo") << int(Part::combo_arrow);
}

// Each part is the application style's size times the window's shrink, to
// the pixel: the same size beside its text as on a screen that needs no
// shrinking.
void ScaledScreensTest::style_parts_shrink_with_the_layout() {
    QFETCH(QString, name);
    QFETCH(int, part);
    auto* control = window->findChild<QWidget*>(name);
    QVERIFY(control);
    const int full = part_size(Part(part), *control, *QApplication::style());
    const int shown = part_size(Part(part), *control, *control->style());
    QVERIFY(full > 0);
    const double expected = full * window->font_shrink();
    QVERIFY2(std::abs(shown - expected) <= 1.0,
             qPrintable(QStringLiteral("%1 px, expected %2 (%3 px shrunk by %4)")
                            .arg(shown)
                            .arg(expected)
                            .arg(full)
                            .arg(window->font_shrink())));
}

void ScaledScreensTest::nothing_is_drawn_over_a_neighbour_or_its_own_text() {
    const QStringList faults = layout_faults(*window);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

// The widest level count fits the box's field, clear of the arrow.
void ScaledScreensTest::level_box_shows_its_number_whole() {
    QComboBox* combo = window->zep_dpi_level_combo;
    QLineEdit* field = combo->lineEdit();
    QVERIFY(field);
    const QFontMetrics metrics(field->font());
    int widest = 0;
    for (int i = 0; i < combo->count(); ++i)
        widest = std::max(widest, metrics.horizontalAdvance(combo->itemText(i)));
    QVERIFY(widest > 0);
    // QLineEdit keeps a margin of two pixels either side of its text.
    QVERIFY2(field->width() - 4 >= widest,
             qPrintable(QStringLiteral("%1 px for %2").arg(field->width()).arg(widest)));
    QVERIFY2(field->height() >= metrics.height(),
             qPrintable(QStringLiteral("%1 px for %2").arg(field->height()).arg(metrics.height())));
    QStyleOptionComboBox option;
    option.initFrom(combo);
    option.editable = true;
    option.frame = true;
    const QRect arrow =
        combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, combo);
    QVERIFY2(!field->geometry().intersects(arrow),
             qPrintable(QStringLiteral("field %1,%2 %3x%4, arrow %5,%6 %7x%8")
                            .arg(field->x())
                            .arg(field->y())
                            .arg(field->width())
                            .arg(field->height())
                            .arg(arrow.x())
                            .arg(arrow.y())
                            .arg(arrow.width())
                            .arg(arrow.height())));
    QVERIFY(combo->rect().contains(field->geometry()));
}

// The frame that marks the current level, as the screen shows it: each of its
// four edges is drawn, on the button's outermost device pixels.
void ScaledScreensTest::current_level_frame_keeps_four_edges() {
    const QColor orange(255, 128, 0);
    for (QPushButton* button : window->zep_dpi_btns) button->setFlat(false);
    QPushButton* button = window->zep_dpi_btn_2;
    button->setEnabled(true);
    button->setFlat(true);
    const QImage screen = window->grab().toImage();
    QCOMPARE(screen.size(), window->size() * ratio);
    // The device pixels wholly inside the button.
    const QRectF logical(button->mapTo(window.get(), QPoint(0, 0)), button->size());
    const QRect device(QPoint(int(std::ceil(logical.left() * ratio)), int(std::ceil(logical.top() * ratio))),
                       QPoint(int(std::floor((logical.left() + logical.width()) * ratio)) - 1,
                              int(std::floor((logical.top() + logical.height()) * ratio)) - 1));
    const auto orange_along = [&](QPoint from, QPoint step, int count) {
        int found = 0;
        for (int i = 0; i < count; ++i)
            if (screen.pixelColor(from + step * i) == orange) ++found;
        return found;
    };
    // The middle half of each edge.
    const int across = device.width() / 2;
    const int down = device.height() / 2;
    const QPoint left_of_middle(device.left() + device.width() / 4, 0);
    const QPoint above_middle(0, device.top() + device.height() / 4);
    QCOMPARE(orange_along(QPoint(left_of_middle.x(), device.top()), {1, 0}, across), across);
    QCOMPARE(orange_along(QPoint(left_of_middle.x(), device.bottom()), {1, 0}, across), across);
    QCOMPARE(orange_along(QPoint(device.left(), above_middle.y()), {0, 1}, down), down);
    QCOMPARE(orange_along(QPoint(device.right(), above_middle.y()), {0, 1}, down), down);
    // And nowhere outside the button.
    QCOMPARE(orange_along(QPoint(left_of_middle.x(), device.top() - 2), {1, 0}, across), 0);
    QCOMPARE(orange_along(QPoint(device.left() - 2, above_middle.y()), {0, 1}, down), 0);
}

// Each picture is held with at least as many pixels as the screen gives the
// place it is drawn in, so it is drawn sharp rather than enlarged.
void ScaledScreensTest::pictures_are_held_at_the_screen_s_pixels() {
    for (PictureBox* picture : {window->pictureBox1, window->pictureBox2, window->pictureBox3}) {
        picture->show();
        const QSize held = picture->pixmap().size();
        const QSize drawn = picture->picture_rect().size();
        QVERIFY2(!drawn.isEmpty(), qPrintable(picture->objectName()));
        QVERIFY2(held.width() + 1 >= drawn.width() * ratio && held.height() + 1 >= drawn.height() * ratio,
                 qPrintable(QStringLiteral("%1: %2 x %3 held for %4 x %5 logical pixels at %6")
                                .arg(picture->objectName())
                                .arg(held.width())
                                .arg(held.height())
                                .arg(drawn.width())
                                .arg(drawn.height())
                                .arg(ratio)));
    }
}

// At the sizes desktops show a window icon, the icon has an image with at
// least the screen's pixels, never one enlarged.
void ScaledScreensTest::icon_has_every_size_at_the_screen_s_pixels() {
    const QList<QSize> sizes = window_icon().availableSizes();
    for (int logical : {16, 24, 32, 48, 64, 128}) {
        const int needed = int(std::ceil(logical * ratio));
        const bool crisp = std::any_of(sizes.cbegin(), sizes.cend(),
                                       [needed](QSize size) { return size.width() >= needed; });
        QVERIFY2(crisp, qPrintable(QStringLiteral("%1 px at %2").arg(logical).arg(ratio)));
        const QPixmap shown = window->windowIcon().pixmap(QSize(logical, logical), ratio);
        QCOMPARE(shown.size(), QSize(needed, needed));
    }
}

QTEST_MAIN(ScaledScreensTest)
#include "test_scaled_screens.moc"
