// The window as it stands before any mouse is presented: every control with
// its kind, parent, place, text, font, colour, range and first state, the
// key menu, the stacking of the pictures, and how the layout scales and
// follows a resize. Built with no mouse on the bus, so nothing presents.
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QGlyphRun>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRawFont>
#include <QStatusBar>
#include <QTextLayout>
#include <QtTest>
#include <array>

#include "button_colour.h"
#include "text_fit.h"
#include "torvale_version.h"
#include "track_bar.h"
#include "window_fixture.h"
#include "zep_models.h"

namespace {

// Checks a freshly built FormZEP against design-unit positions, properties, fonts, colours, menus
// and resize behaviour, using Qt Test's data-driven slots: each *_data slot adds named rows and
// the slot of the same name fetches and checks one row at a time. init runs before each test
// function, and before each row of a data-driven one: it resets the world, builds a new window
// with make_window from an empty ScriptedSeams and requires that no device is found. cleanup
// destroys that window and then restores the application font a test may have changed. Tests that
// need another default font set it first and then build a replacement window. The
// anonymous-namespace helpers turn design tuples into rows, read a control's shown text, list
// action names and texts in order, measure the opaque area of an image and walk parent chains.
constexpr int automatic = -1;  // a width that means "sizes itself to its text"

// Design units, before the window scales them. Braced initialisers with only x and y, such as {38,
// 92}, leave width and height at automatic, which marks a control that is expected to size itself.
struct Design {
    int x, y, width = automatic, height = automatic;
};

// Adds one row for controls(). QRect(x, y, -1, -1) keeps width() equal to -1, so controls() can
// still tell an automatic row from a fixed one after the rectangle has passed through the row.
void add_control(const char* name, const char* kind, const char* parent, Design design, const QString& text) {
    QTest::newRow(name) << QString::fromLatin1(name) << QByteArray(kind) << QString::fromLatin1(parent)
                        << QRect(design.x, design.y, design.width, design.height) << text;
}

// Returns the text a viewer sees for each kind in the table: a label's text, a button's text, a
// group's title, or a combo's current text, which is empty while currentIndex is -1. Any other
// kind, such as TrackBar or QProgressBar, yields an empty string, which is why their rows expect
// "".
QString text_of(const QWidget* control) {
    if (const auto* label = qobject_cast<const QLabel*>(control)) return label->text();
    if (const auto* button = qobject_cast<const QAbstractButton*>(control)) return button->text();
    if (const auto* group = qobject_cast<const QGroupBox*>(control)) return group->title();
    if (const auto* combo = qobject_cast<const QComboBox*>(control)) return combo->currentText();
    return {};
}

// Object names in list order, so that comparing against a QStringList checks both membership and
// order.
QStringList names_of(const QList<QAction*>& actions) {
    QStringList names;
    for (const QAction* action : actions) names << action->objectName();
    return names;
}

// Shown texts in list order; the counterpart of names_of for the same action list.
QStringList texts_of(const QList<QAction*>& actions) {
    QStringList texts;
    for (const QAction* action : actions) texts << action->text();
    return texts;
}

// The smallest rectangle that holds every pixel with some opacity.
QRectF opaque_bounds(const QImage& image) {
    // Converting first lets each scan line be read as an array of QRgb, whatever the source format
    // is.
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    // The bounds start inverted, so the first qualifying pixel sets all four of them.
    int left = argb.width(), top = argb.height(), right = -1, bottom = -1;
    for (int y = 0; y < argb.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        for (int x = 0; x < argb.width(); ++x) {
            if (qAlpha(line[x]) < 128) continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    if (right < 0) return {};
    return QRectF(left, top, right - left + 1, bottom - top + 1);
}

// Walks from the object itself up through its parents, so an object counts as owned by itself. A
// null object gives false.
bool owned_by(const QObject* object, const QObject* owner) {
    for (const QObject* up = object; up != nullptr; up = up->parent())
        if (up == owner) return true;
    return false;
}

}  // namespace

// Each private slot is a test function. Slots ending in _data supply rows for the slot of the same
// name, and init and cleanup bracket every run so that each row starts from a new window.
class LayoutTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void window_frame();
    void controls_data();
    void controls();
    void first_states_data();
    void first_states();
    void level_count_choices();
    void fonts_data();
    void fonts();
    void every_model_name_fits_the_name_label();
    void marks_come_from_a_font_the_control_asks_for_data();
    void marks_come_from_a_font_the_control_asks_for();
    void every_text_is_drawn_without_a_missing_glyph();
    void charging_mark_is_goldenrod();
    void colour_swatch_is_flat_light_steel_blue();
    void flat_level_button_shows_an_orange_border();
    void pictures_hold_their_images_at_the_size_shown();
    void pictures_keep_their_proportions_data();
    void pictures_keep_their_proportions();
    void stacking_front_to_back();
    void status_bar_holds_one_bracket_label();
    void key_menu_top_level_items();
    void key_menu_leaves_in_leaf_order();
    void components_hold_the_menu_and_the_chooser();
    void resizing_centres_the_content_data();
    void resizing_centres_the_content();
    void layout_scales_with_the_default_font_data();
    void layout_scales_with_the_default_font();
    void frames_enclose_their_rows_data();
    void frames_enclose_their_rows();
    void frame_check_sees_a_control_on_the_line_data();
    void frame_check_sees_a_control_on_the_line();

private:
    // Rebuilds the window under a default font of the given pixel size. A size of 0 keeps the
    // current font.
    void window_at_default_font(int pixels);
    template <typename Widget = QWidget>
    Widget* control(const char* name) const {
        // findChild searches recursively by object name. It returns null when no child of the
        // requested type has that name, so callers check the result or rely on the name appearing
        // in the controls table.
        return window->findChild<Widget*>(QString::fromLatin1(name));
    }

    // Handed to make_window on every build; init resets it to a default-constructed value so that
    // no earlier test's script carries over.
    ScriptedSeams script;
    // Owned here and replaced whenever a test rebuilds the window under another font; the old
    // window is destroyed on assignment.
    std::unique_ptr<FormZEP> window;
    // The application font as it was before the test, restored by cleanup because several tests
    // call QApplication::setFont.
    QFont default_font;
};

void LayoutTest::init() {
    // Runs before the script is reset and the window is made, so that the new window is built
    // after the reset.
    reset_world();
    script = {};
    // Captured before any test changes the font, so cleanup puts back the real default.
    default_font = QApplication::font();
    window = make_window(script);
    // Every expectation below is a first state, which holds only while no mouse is found.
    QVERIFY(!window->device_found());
}

void LayoutTest::cleanup() {
    window.reset();
    QApplication::setFont(default_font);
}

void LayoutTest::window_frame() {
    // The project's version, filled in at configure time: four numbers.
    QVERIFY(QRegularExpression(QStringLiteral("^\\d+\\.\\d+\\.\\d+\\.\\d+$"))
                .match(QLatin1String(TORVALE_VERSION))
                .hasMatch());
    // The title joins a fixed prefix to the version string checked just above.
    QCOMPARE(window->windowTitle(), QStringLiteral("Torvale v") + QLatin1String(TORVALE_VERSION));
    QVERIFY(!window->windowIcon().isNull());
    // A 256 x 256 entry must be among the icon's sizes, not only some icon.
    QVERIFY(window->windowIcon().availableSizes().contains(QSize(256, 256)));
    // The size is the design's 944 x 733 passed through the same scaling as every control.
    QCOMPARE(window->size(), window->scaled(0, 0, 944, 733).size());
    // Its size is fixed to what fits its screen, so that tiling desktops
    // float it rather than cut it to a tile.
    QCOMPARE(window->minimumSize(), window->size());
    QCOMPARE(window->maximumSize(), window->size());
}

// The design column is in unscaled units; controls() scales it with the window's own scaled()
// before comparing.
void LayoutTest::controls_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("kind");
    QTest::addColumn<QString>("parent");
    QTest::addColumn<QRect>("design");
    QTest::addColumn<QString>("text");

    // An empty parent means a direct child of the window; these positions are relative to the
    // window.
    add_control("refresh_btn", "QPushButton", "", {850, 651, 75, 23}, "Refresh");
    add_control("profile_btn", "QPushButton", "", {850, 623, 75, 23}, "Profile");
    add_control("mousename", "QLabel", "", {309, 21, 292, 27}, "ZEP Vanta 4K Wireless");
    add_control("zep_reset_button", "QPushButton", "", {850, 679, 75, 23}, "Reset");
    add_control("groupBox3", "QGroupBox", "", {608, 178, 317, 230}, "Parameter");
    add_control("groupBox2", "QGroupBox", "", {12, 107, 247, 301}, "Key Settings");
    add_control("groupBox1", "QGroupBox", "", {125, 480, 634, 222}, "DPI");
    add_control("pictureBox1", "PictureBox", "", {219, 69, 467, 387}, "");
    add_control("pictureBox3", "PictureBox", "", {245, 30, 436, 453}, "");
    add_control("pictureBox2", "PictureBox", "", {245, 30, 436, 453}, "");

    // Nested rows name their parent's object name, and their positions are relative to that
    // parent.
    add_control("groupBox4", "QGroupBox", "groupBox1", {33, 21, 561, 50}, "LED");
    add_control("zep_dpi_level_label", "QLabel", "groupBox1", {38, 92}, "DPI Level : ");
    add_control("zep_dpi_level_combo", "QComboBox", "groupBox1", {127, 89, 53, 20}, "");
    const QStringList level_texts{"400", "800", "1200", "1600", "2000", "4000", "8000"};
    // Level button n sits at x = 33 + 81 * (n - 1), a 75-wide button plus a 6-unit gap per step;
    // for n = 7 that is 519, the value layout_scales_with_the_default_font checks.
    for (int n = 1; n <= 7; ++n) {
        const QByteArray name = "zep_dpi_btn_" + QByteArray::number(n);
        add_control(name.constData(), "QPushButton", "groupBox1", {33 + 81 * (n - 1), 128, 75, 23},
                    level_texts[n - 1]);
    }
    add_control("label7", "QLabel", "groupBox1", {117, 171}, "50");
    add_control("zep_dpi_trackBar", "TrackBar", "groupBox1", {133, 167, 375, 45}, "");
    add_control("zep_dpi_max_label", "QLabel", "groupBox1", {510, 171}, "19000");

    add_control("label13", "QLabel", "groupBox4", {28, 22}, "State : ");
    add_control("zep_led_state_checkBox", "QCheckBox", "groupBox4", {88, 22}, "On");
    add_control("label15", "QLabel", "groupBox4", {182, 22}, "Effect : ");
    add_control("zep_led_static_radioButton", "QRadioButton", "groupBox4", {241, 21}, "Static");
    add_control("zep_led_breath_radioButton", "QRadioButton", "groupBox4", {316, 21}, "Breath");
    add_control("zep_dpi_color_label", "QLabel", "groupBox4", {439, 22}, "Color : ");
    add_control("zep_dpi_color_btn", "QPushButton", "groupBox4", {498, 13, 30, 30}, "");

    // Each key row pairs a mark label with a button; the marks are the ones
    // marks_come_from_a_font_the_control_asks_for checks glyph by glyph.
    const QStringList marks{"①", "②", "③", "④", "⑤", "⑥"};
    const QStringList key_texts{"Left Key", "Right Key", "Middle Key", "DPI Loop", "Forward", "Backward"};
    for (int n = 1; n <= 6; ++n) {
        // Rows are 46 units apart, so for n = 6 y is 25 + 46 * 5 = 255, matching the zep_key_btn_6
        // geometry in the font-scaling test.
        const int y = 25 + 46 * (n - 1);
        const QByteArray label = "label" + QByteArray::number(n);
        const QByteArray button = "zep_key_btn_" + QByteArray::number(n);
        add_control(label.constData(), "QLabel", "groupBox2", {24, y}, marks[n - 1]);
        add_control(button.constData(), "QPushButton", "groupBox2", {62, y, 139, 25}, key_texts[n - 1]);
    }

    add_control("label14", "QLabel", "groupBox3", {21, 29}, "Polling Rate :");
    add_control("zep_polling_rate_trackBar", "TrackBar", "groupBox3", {124, 25, 115, 45}, "");
    add_control("zep_polling_rate_label", "QLabel", "groupBox3", {244, 29}, "1000 Hz");
    add_control("label9", "QLabel", "groupBox3", {21, 59}, "Debounce Time : ");
    add_control("zep_debounce_trackBar", "TrackBar", "groupBox3", {124, 55, 115, 45}, "");
    add_control("zep_debounce_label", "QLabel", "groupBox3", {250, 59}, "0 ms");
    add_control("label10", "QLabel", "groupBox3", {21, 89}, "Lift Off : ");
    add_control("zep_liftoff_low_radioButton", "QRadioButton", "groupBox3", {110, 87}, "Low");
    add_control("zep_liftoff_high_radioButton", "QRadioButton", "groupBox3", {176, 87}, "High");
    add_control("label11", "QLabel", "groupBox3", {21, 119}, "Angle Snap : ");
    add_control("zep_angle_checkBox", "QCheckBox", "groupBox3", {110, 118}, "Disabled");
    add_control("label8", "QLabel", "groupBox3", {21, 144}, "Motion Sync : ");
    add_control("zep_motion_checkBox", "QCheckBox", "groupBox3", {110, 143}, "Disabled");
    add_control("label12", "QLabel", "groupBox3", {21, 171}, "Battery : ");
    add_control("zep_battery_progressBar", "QProgressBar", "groupBox3", {93, 166, 170, 23}, "");
    add_control("zep_charging_label", "QLabel", "groupBox3", {272, 168}, "⚡");
}

// Checks one row: the name is unique, the kind, the parent, the scaled place, the text, and that
// the control is neither hidden nor disabled.
void LayoutTest::controls() {
    QFETCH(QString, name);
    QFETCH(QByteArray, kind);
    QFETCH(QString, parent);
    QFETCH(QRect, design);
    QFETCH(QString, text);

    // findChildren instead of findChild, so that two widgets with the same name fail the count
    // rather than one of them going unchecked.
    const QList<QWidget*> found = window->findChildren<QWidget*>(name);
    QCOMPARE(found.size(), 1);
    QWidget* widget = found.first();
    // inherits() accepts subclasses of the kind; the actual class name is printed on failure.
    QVERIFY2(widget->inherits(kind.constData()), widget->metaObject()->className());
    if (parent.isEmpty())
        QCOMPARE(widget->parentWidget(), window.get());
    else
        QCOMPARE(widget->parentWidget()->objectName(), parent);
    // For a self-sizing control only the top-left is scaled; its size must equal sizeHint(),
    // whatever font it has.
    if (design.width() == automatic) {
        QCOMPARE(widget->pos(), window->scaled(design.x(), design.y()));
        QCOMPARE(widget->size(), widget->sizeHint());
    } else {
        QCOMPARE(widget->geometry(), window->scaled(design.x(), design.y(), design.width(), design.height()));
    }
    QCOMPARE(text_of(widget), text);
    // isHidden rather than isVisible, because the window is never shown here and isVisible would
    // be false for every control.
    QVERIFY(!widget->isHidden());
    QVERIFY(widget->isEnabled());
}

// Each row reads a property through the meta-object system and is tagged "name property", for
// example "zep_dpi_trackBar minimum".
void LayoutTest::first_states_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("property");
    QTest::addColumn<QVariant>("expected");
    const auto row = [](const char* name, const char* property, const QVariant& expected) {
        QTest::addRow("%s %s", name, property)
            << QString::fromLatin1(name) << QByteArray(property) << expected;
    };

    // The three track bars share the same checks, differing only in range and first value; the
    // polling-rate bar starts at 0 within -2 to 3.
    for (const auto& [name, minimum, maximum, value] :
         {std::tuple{"zep_dpi_trackBar", 1, 290, 1}, std::tuple{"zep_polling_rate_trackBar", -2, 3, 0},
          std::tuple{"zep_debounce_trackBar", 0, 4, 0}}) {
        row(name, "minimum", minimum);
        row(name, "maximum", maximum);
        row(name, "value", value);
        row(name, "singleStep", 0);
        row(name, "pageStep", 0);
        // Enum values are stored as int because first_states compares enumeration properties
        // through toInt.
        row(name, "orientation", int(Qt::Horizontal));
        row(name, "tickPosition", int(QSlider::NoTicks));
        row(name, "focusPolicy", int(Qt::NoFocus));
    }
    row("zep_battery_progressBar", "minimum", 0);
    row("zep_battery_progressBar", "maximum", 100);
    row("zep_battery_progressBar", "value", 60);
    row("zep_led_state_checkBox", "checked", true);
    row("zep_led_static_radioButton", "checked", false);
    row("zep_led_breath_radioButton", "checked", true);
    row("zep_liftoff_low_radioButton", "checked", true);
    row("zep_liftoff_high_radioButton", "checked", false);
    row("zep_angle_checkBox", "checked", false);
    row("zep_motion_checkBox", "checked", false);
    row("zep_dpi_level_combo", "editable", true);
    // An index of -1 with empty text means no level is chosen until a device reports one.
    row("zep_dpi_level_combo", "currentIndex", -1);
    row("zep_dpi_level_combo", "currentText", QString());
    row("zep_dpi_color_btn", "flat", true);
    // The buffer behind qPrintable lasts until the end of the full expression, which covers the
    // row call where the name is copied into the row.
    for (int n = 1; n <= 7; ++n) row(qPrintable("zep_dpi_btn_" + QString::number(n)), "flat", false);
    for (const char* picture : {"pictureBox1", "pictureBox2", "pictureBox3"}) {
        // Drawn in proportion by the box itself, never stretched by the label.
        row(picture, "scaledContents", false);
        row(picture, "focusPolicy", int(Qt::NoFocus));
    }
}

// An invalid QVariant means the widget has no property of that name, so a misspelt property fails
// instead of comparing two invalid values.
void LayoutTest::first_states() {
    QFETCH(QString, name);
    QFETCH(QByteArray, property);
    QFETCH(QVariant, expected);
    QWidget* widget = window->findChild<QWidget*>(name);
    QVERIFY(widget);
    const QVariant actual = widget->property(property.constData());
    QVERIFY2(actual.isValid(), property.constData());
    // Enumeration properties come back as their own enum type, which would not compare equal to
    // the int stored in the row, so both sides are reduced to int.
    if (actual.metaType().flags() & QMetaType::IsEnumeration)
        QCOMPARE(actual.toInt(), expected.toInt());
    else
        QCOMPARE(actual, expected);
}

// The combo offers the counts 1 to 7 but, being editable, shows an empty line edit until a level
// is set.
void LayoutTest::level_count_choices() {
    auto* combo = control<QComboBox>("zep_dpi_level_combo");
    QStringList items;
    for (int i = 0; i < combo->count(); ++i) items << combo->itemText(i);
    QCOMPARE(items, (QStringList{"1", "2", "3", "4", "5", "6", "7"}));
    QVERIFY(combo->lineEdit() != nullptr);
    QCOMPARE(combo->lineEdit()->text(), QString());
}

// A row with an empty family and 0 points means the control must keep the application font
// unchanged.
void LayoutTest::fonts_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("family");
    QTest::addColumn<int>("points");
    for (const char* name : {"label1", "label2", "label3", "label4", "label5", "label6"})
        QTest::newRow(name) << QString::fromLatin1(name) << QStringLiteral("微软雅黑") << 12;
    QTest::newRow("zep_charging_label")
        << QStringLiteral("zep_charging_label") << QStringLiteral("宋体") << 13;
    QTest::newRow("mousename") << QStringLiteral("mousename") << QStringLiteral("宋体") << 20;
    // Everything else keeps the default interface font.
    for (const char* name :
         {"refresh_btn", "groupBox1", "zep_key_btn_1", "label14", "zep_dpi_btn_3", "label7"})
        QTest::newRow(name) << QString::fromLatin1(name) << QString() << 0;
}

// Only the first family is compared; value(0) yields an empty string if the list is empty, so the
// comparison fails rather than indexing past the end.
void LayoutTest::fonts() {
    QFETCH(QString, name);
    QFETCH(QString, family);
    QFETCH(int, points);
    auto* widget = window->findChild<QWidget*>(name);
    QVERIFY(widget);
    const QFont font = widget->font();
    if (family.isEmpty()) {
        // Equality with QApplication::font() shows that the control sets no font of its own.
        QCOMPARE(font, QApplication::font());
        return;
    }
    QCOMPARE(font.families().value(0), family);
    QCOMPARE(font.pointSize(), points);
    QCOMPARE(font.weight(), QFont::Normal);
    QVERIFY(!font.italic());
    // The family may be missing here; what the label shows must still be drawn.
    auto* label = qobject_cast<QLabel*>(widget);
    QVERIFY2(renders(label->text(), font), qPrintable(label->text()));
}

// Each model name must fit the name label's width in its own font and be drawable, since any model
// may be the one shown.
void LayoutTest::every_model_name_fits_the_name_label() {
    auto* name_label = control<QLabel>("mousename");
    QCOMPARE(name_label->alignment(), Qt::AlignCenter);
    const QFontMetrics metrics(name_label->font());
    for (const zep_model_info& model : ZEP_MODELS) {
        // The name is built from its data pointer and explicit size, so it does not depend on a
        // terminating zero.
        const QString name = QString::fromUtf8(model.name.data(), qsizetype(model.name.size()));
        // horizontalAdvance measures the full text width; centred alignment needs no extra margin
        // beyond the label's width.
        QVERIFY2(metrics.horizontalAdvance(name) <= name_label->width(), qPrintable(name));
        QVERIFY2(renders(name, name_label->font()), qPrintable(name));
    }
}

// The signs beyond Latin text: each is drawn by a face that has it, of a
// family the control names, not by the missing-glyph box or by whatever face
// the system would fall back to.
void LayoutTest::marks_come_from_a_font_the_control_asks_for_data() {
    // The mark column holds one code point as char32_t, so a mark outside the Basic Multilingual
    // Plane would still fit in one value.
    QTest::addColumn<QString>("name");
    QTest::addColumn<char32_t>("mark");
    const std::array<const char*, 6> numbers{"label1", "label2", "label3", "label4", "label5", "label6"};
    for (std::size_t i = 0; i < numbers.size(); ++i)
        QTest::newRow(numbers[i]) << QString::fromLatin1(numbers[i]) << char32_t(U'①' + i);
    QTest::newRow("zep_charging_label") << QStringLiteral("zep_charging_label") << char32_t(U'⚡');
}

void LayoutTest::marks_come_from_a_font_the_control_asks_for() {
    QFETCH(QString, name);
    QFETCH(char32_t, mark);
    auto* label = window->findChild<QLabel*>(name);
    QVERIFY(label);
    // The label must show exactly that one code point; any extra space or character fails here
    // before the font is examined.
    QCOMPARE(label->text(), QString::fromUcs4(&mark, 1));

    // Laying out one line of the label's text in its font exposes the glyph runs Qt chose,
    // including which face supplies each glyph.
    QTextLayout layout(label->text(), label->font());
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    const QList<QGlyphRun> runs = layout.glyphRuns();
    // A single run with a single glyph means one face draws the mark, without splitting it across
    // fallbacks.
    QCOMPARE(runs.size(), 1);
    QCOMPARE(runs[0].glyphIndexes().size(), 1);
    // Glyph index 0 is the missing-glyph glyph in a font, so a non-zero index shows that the face
    // really has the mark.
    QVERIFY2(runs[0].glyphIndexes()[0] != 0, "drawn as the missing-glyph box");
    const QRawFont face = runs[0].rawFont();
    QVERIFY2(face.supportsCharacter(mark), qPrintable(face.familyName()));
    // The face's family must be one of the families the label's font asks for, which rules out a
    // system fallback face.
    QVERIFY2(label->font().families().contains(face.familyName()),
             qPrintable(face.familyName() + QStringLiteral(" is not among ") +
                        label->font().families().join(QStringLiteral(", "))));
}

// Every text of every control and menu item, in the font it is shown in.
void LayoutTest::every_text_is_drawn_without_a_missing_glyph() {
    int texts = 0;
    // Texts that are empty or only spaces are skipped and not counted, so placeholders such as the
    // swatch's empty text do not need a font.
    auto check = [&texts](const QString& text, const QFont& font, const QObject* where) {
        if (text.trimmed().isEmpty()) return;
        ++texts;
        QVERIFY2(renders(text, font), qPrintable(where->objectName() + QStringLiteral(": ") + text));
    };
    // findChildren searches the whole tree, so labels inside group boxes and the status bar are
    // included.
    for (const QLabel* label : window->findChildren<QLabel*>()) check(label->text(), label->font(), label);
    for (const QAbstractButton* button : window->findChildren<QAbstractButton*>())
        check(button->text(), button->font(), button);
    for (const QGroupBox* group : window->findChildren<QGroupBox*>())
        check(group->title(), group->font(), group);
    for (const QComboBox* combo : window->findChildren<QComboBox*>())
        for (int i = 0; i < combo->count(); ++i) check(combo->itemText(i), combo->font(), combo);
    // Menu items are checked in the menu's font, the one they are drawn in, and each action's
    // object name labels a failure.
    for (const QMenu* menu : window->findChildren<QMenu*>())
        for (const QAction* action : menu->actions()) check(action->text(), menu->font(), action);
    // The window has many texts; finding none would mean the search above broke.
    QVERIFY(texts > 50);
}

// The palette colour must be used through the WindowText role; checking the role too shows that
// the goldenrod is what gets painted.
void LayoutTest::charging_mark_is_goldenrod() {
    auto* label = control<QLabel>("zep_charging_label");
    QCOMPARE(label->palette().color(QPalette::WindowText), QColor(218, 165, 32));
    QCOMPARE(label->foregroundRole(), QPalette::WindowText);
}

// The swatch starts light steel blue, flat and borderless, and a colour set later is read back and
// painted.
void LayoutTest::colour_swatch_is_flat_light_steel_blue() {
    auto* swatch = control<QPushButton>("zep_dpi_color_btn");
    const QColor light_steel_blue(176, 196, 222);
    QCOMPARE(button_colour(swatch), light_steel_blue);
    QVERIFY(swatch->isFlat());
    // Border width 0: the colour reaches the edges.
    const QImage image = swatch->grab().toImage();
    // The centre, the middle of the left and top edges and the bottom-right corner must all be the
    // colour, which only holds with no border drawn.
    for (QPoint at : {QPoint(image.width() / 2, image.height() / 2), QPoint(0, image.height() / 2),
                      QPoint(image.width() / 2, 0), QPoint(image.width() - 1, image.height() - 1)})
        QCOMPARE(image.pixelColor(at), light_steel_blue);

    // The new colour must reach both the value button_colour reads and the painted pixels; the
    // first image's size stands for the button's, which has not changed.
    set_button_colour(swatch, QColor(10, 200, 30));
    QCOMPARE(button_colour(swatch), QColor(10, 200, 30));
    QCOMPARE(swatch->grab().toImage().pixelColor(image.width() / 2, image.height() / 2), QColor(10, 200, 30));
}

void LayoutTest::flat_level_button_shows_an_orange_border() {
    const QColor orange(255, 128, 0);
    // Samples the middle of each of the four edges, where a border would be drawn.
    const auto border_pixels = [](QPushButton* button) {
        const QImage image = button->grab().toImage();
        return QList<QColor>{image.pixelColor(image.width() / 2, 0), image.pixelColor(0, image.height() / 2),
                             image.pixelColor(image.width() / 2, image.height() - 1),
                             image.pixelColor(image.width() - 1, image.height() / 2)};
    };
    // Each level button shows the orange border only while flat, and loses it again when made
    // non-flat.
    for (int n = 1; n <= 7; ++n) {
        auto* button = window->findChild<QPushButton*>(QStringLiteral("zep_dpi_btn_%1").arg(n));
        for (const QColor& pixel : border_pixels(button)) QVERIFY(pixel != orange);
        button->setFlat(true);
        for (const QColor& pixel : border_pixels(button)) QCOMPARE(pixel, orange);
        button->setFlat(false);
        for (const QColor& pixel : border_pixels(button)) QVERIFY(pixel != orange);
    }
    // The swatch is flat without a border.
    for (const QColor& pixel : border_pixels(control<QPushButton>("zep_dpi_color_btn")))
        QVERIFY(pixel != orange);
}

// The pictures are drawn far larger than their boxes (1400 x 1100 and
// 1000 x 1000), for screens of twice the pixels: each is held only at the
// size it is shown. A box that is never seen reads nothing.
void LayoutTest::pictures_hold_their_images_at_the_size_shown() {
    // Each box is paired with the full size of its source image.
    const std::array pictures{std::pair{"pictureBox1", QSize(1400, 1100)},
                              std::pair{"pictureBox2", QSize(1000, 1000)},
                              std::pair{"pictureBox3", QSize(1000, 1000)}};
    // Hidden before the window is shown, so no box is ever seen before the check below.
    for (const auto& [name, source] : pictures) control<PictureBox>(name)->hide();
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    // A box that has never been seen holds no pixmap.
    for (const auto& [name, source] : pictures) QVERIFY2(control<PictureBox>(name)->pixmap().isNull(), name);

    const auto check_held = [](PictureBox* picture, QSize source) {
        // The QByteArray is kept in a local so that the name pointer stays valid for every message
        // in the lambda.
        const QByteArray object_name = picture->objectName().toUtf8();
        const char* name = object_name.constData();
        const QSize held = picture->pixmap().size();
        QVERIFY2(!held.isEmpty(), name);
        QVERIFY2(held.width() <= source.width() && held.height() <= source.height(), name);
        // The source's proportions, up to the rounding of a pixel.
        QVERIFY2(std::abs(held.width() * source.height() - held.height() * source.width()) <= source.width(),
                 name);
        // Exactly what is drawn when the box is smaller than the source, so
        // nothing is scaled twice; the whole source otherwise.
        const QSize drawn = PictureBox::fitted(source, picture->contentsRect()).size();
        // When the drawn width is below the source width the pixmap held must equal the drawn
        // size; otherwise the source size is kept as it is.
        QCOMPARE(held, drawn.width() < source.width() ? drawn : source);
    };
    for (const auto& [name, source] : pictures) {
        auto* picture = control<PictureBox>(name);
        picture->show();
        check_held(picture, source);
        // A failed check inside the lambda only leaves the lambda, so the failure is looked up
        // here to stop the test.
        if (QTest::currentTestFailed()) return;
    }
    auto* six_buttons = control<PictureBox>("pictureBox1");
    // The six-button picture is shown smaller than its 1400-wide source, so a reduced copy is
    // held.
    QVERIFY(six_buttons->pixmap().width() < 1400);

    // A box made smaller is read again at its new size.
    const QSize before = six_buttons->pixmap().size();
    // Halving the box must make it read the image again at the smaller size, then pass the same
    // checks.
    six_buttons->resize(six_buttons->size() / 2);
    QVERIFY(six_buttons->pixmap().width() < before.width());
    check_held(six_buttons, pictures[0].second);
}

// Cell sizes are character width by line height in pixels; 6 x 12 is the cell the design units are
// based on.
void LayoutTest::pictures_keep_their_proportions_data() {
    QTest::addColumn<int>("cell_width");
    QTest::addColumn<int>("cell_height");
    QTest::newRow("6 x 12 cell, as designed") << 6 << 12;
    QTest::newRow("6 x 14 cell") << 6 << 14;
    QTest::newRow("7 x 16 cell") << 7 << 16;
}

// Under a cell taller than the design's, the boxes grow more in height than in
// width; the mouse and its circled numbers must not become ovals.
void LayoutTest::pictures_keep_their_proportions() {
    QFETCH(int, cell_width);
    QFETCH(int, cell_height);
    // Finds an installed font whose cell has exactly these pixel dimensions, or nothing.
    const std::optional<QFont> font = font_with_cell(cell_width, cell_height);
    // Never passed over: without such a font the proportions go unchecked.
    if (!font)
        QFAIL(qPrintable(
            QStringLiteral("no installed font has a %1 x %2 cell; scripts/install-deps.sh installs "
                           "the fonts that do")
                .arg(cell_width)
                .arg(cell_height)));
    // The font is set before the window is rebuilt so that the new window is laid out under it;
    // the old window is destroyed by the assignment.
    QApplication::setFont(*font);
    window = make_window(script);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));

    for (const char* name : {"pictureBox1", "pictureBox2", "pictureBox3"}) {
        auto* picture = control<PictureBox>(name);
        picture->show();  // the model decides which one is seen; all three are drawn alike
        const QRect box = picture->contentsRect();
        const QRect drawn = picture->picture_rect();
        const QSize image = picture->pixmap().size();
        // The drawn rectangle must lie wholly inside the box's contents, never spilling past its
        // edges.
        QVERIFY2(box.contains(drawn), name);
        // One factor for both axes, up to the rounding of a pixel.
        const double across = double(drawn.width()) / image.width();
        const double down = double(drawn.height()) / image.height();
        QVERIFY2(std::abs(across - down) * std::min(image.width(), image.height()) <= 1.0, name);
        // As large as fits: it touches the box on one axis and is centred on both.
        QVERIFY2(drawn.width() == box.width() || drawn.height() == box.height(), name);
        // Left and right margins, and then top and bottom margins, may differ by at most one pixel
        // of rounding; QRect's right() and bottom() are used on both rectangles alike.
        QVERIFY2(std::abs((drawn.left() - box.left()) - (box.right() - drawn.right())) <= 1, name);
        QVERIFY2(std::abs((drawn.top() - box.top()) - (box.bottom() - drawn.bottom())) <= 1, name);

        // What is painted has the picture's own proportions.
        const QRectF source = opaque_bounds(picture->pixmap().toImage());
        QImage painted(picture->size(), QImage::Format_ARGB32);
        painted.fill(Qt::transparent);
        // Only DrawChildren is passed, so no window background is drawn and the transparent fill
        // remains wherever the picture paints nothing.
        picture->render(&painted, {}, {}, QWidget::DrawChildren);
        const QRectF shown = opaque_bounds(painted);
        QVERIFY2(!shown.isEmpty(), name);
        const double source_ratio = source.width() / source.height();
        const double shown_ratio = shown.width() / shown.height();
        // The painted and source aspect ratios must agree within 3 percent.
        QVERIFY2(std::abs(shown_ratio / source_ratio - 1.0) < 0.03,
                 qPrintable(QStringLiteral("%1: %2 painted, %3 in the image")
                                .arg(name)
                                .arg(shown_ratio)
                                .arg(source_ratio)));
    }
}

void LayoutTest::stacking_front_to_back() {
    QStringList back_to_front;
    // A widget's children list follows the stacking order, back first, so reading it gives the
    // stacking. Non-widget children and separate windows such as the colour chooser are skipped.
    for (QObject* child : window->children()) {
        auto* widget = qobject_cast<QWidget*>(child);
        if (widget != nullptr && !widget->isWindow()) back_to_front << widget->objectName();
    }
    const QStringList front_to_back{"profile_btn", "refresh_btn", "mousename",  "zep_reset_button",
                                    "groupBox3",   "groupBox2",   "zep_status", "groupBox1",
                                    "pictureBox1", "pictureBox3", "pictureBox2"};
    // The expected order is written front to back and reversed here to match the order in which
    // children are listed.
    QStringList expected = front_to_back;
    std::reverse(expected.begin(), expected.end());
    QCOMPARE(back_to_front, expected);
}

void LayoutTest::status_bar_holds_one_bracket_label() {
    auto* status = control<QStatusBar>("zep_status");
    QVERIFY(status);
    QCOMPARE(status->parentWidget(), window.get());
    // Exactly one label anywhere beneath the status bar, with the given name and bracket text.
    const QList<QLabel*> labels = status->findChildren<QLabel*>();
    QCOMPARE(labels.size(), 1);
    QCOMPARE(labels.first()->objectName(), QStringLiteral("zep_status_label_1"));
    QCOMPARE(labels.first()->text(), QStringLiteral("[   ]"));
    // The window must be shown, because before that isVisible is false for everything.
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    QVERIFY(labels.first()->isVisible());
    // The bar spans the full width along the bottom edge, at the scaled design height of 22.
    QCOMPARE(status->geometry(),
             QRect(0, window->height() - status->height(), window->width(), status->height()));
    QCOMPARE(status->height(), window->scaled(0, 0, 0, 22).height());
}

void LayoutTest::key_menu_top_level_items() {
    QMenu* menu = window->zep_key_menu;
    QVERIFY(menu);
    QCOMPARE(menu->objectName(), QStringLiteral("zep_key_menu"));
    const QList<QAction*> items = menu->actions();
    // Eleven items in this order; the Backward item comes before Forward here, unlike the key
    // buttons.
    QCOMPARE(
        names_of(items),
        (QStringList{"Left_ToolStripMenuItem", "Right_ToolStripMenuItem", "Middle_ToolStripMenuItem",
                     "Backward_ToolStripMenuItem", "Forward_ToolStripMenuItem", "Rollup_ToolStripMenuItem",
                     "Rolldown_ToolStripMenuItem", "Disable_ToolStripMenuItem", "DPI_ToolStripMenuItem",
                     "Media_ToolStripMenuItem", "PR_add_ToolStripMenuItem"}));
    QCOMPARE(texts_of(items),
             (QStringList{"Left Key", "Right Key", "Middle Key", "Backward", "Forward", "Roll Up",
                          "Roll Down", "Disable", "DPI", "Media", "Polling Rate"}));
    // The first eight items are plain actions; the last three open the window's three submenus.
    for (int i = 0; i < 8; ++i) QCOMPARE(items[i]->menu(), nullptr);
    QCOMPARE(items[8]->menu(), window->DPI_ToolStripMenuItem);
    QCOMPARE(items[9]->menu(), window->Media_ToolStripMenuItem);
    QCOMPARE(items[10]->menu(), window->PR_add_ToolStripMenuItem);
    for (QMenu* sub_menu :
         {window->DPI_ToolStripMenuItem, window->Media_ToolStripMenuItem, window->PR_add_ToolStripMenuItem}) {
        QVERIFY(sub_menu);
        // Each submenu's name and title must match those of the action that opens it.
        QCOMPARE(sub_menu->objectName(), sub_menu->menuAction()->objectName());
        QCOMPARE(sub_menu->title(), sub_menu->menuAction()->text());
        // Submenus go only one level deep, which key_menu_leaves_in_leaf_order relies on when
        // flattening.
        for (QAction* leaf : sub_menu->actions()) QCOMPARE(leaf->menu(), nullptr);
    }
}

void LayoutTest::key_menu_leaves_in_leaf_order() {
    QStringList names;
    QStringList texts;
    for (const MenuLeaf& leaf : key_menu_leaves) {
        names << leaf.name;
        texts << leaf.text;
    }
    QList<QAction*> leaves;
    // Flattens the menu: a submenu's actions replace its item in place, and a plain item stays as
    // itself.
    for (QAction* item : window->zep_key_menu->actions()) {
        if (item->menu() != nullptr)
            leaves << item->menu()->actions();
        else
            leaves << item;
    }
    // Both names and texts must follow the order of key_menu_leaves exactly.
    QCOMPARE(names_of(leaves), names);
    QCOMPARE(texts_of(leaves), texts);
    // Each name belongs to exactly one action.
    for (const QString& name : names) QCOMPARE(window->components->findChildren<QAction*>(name).size(), 1);
    // The window's own leaf list must hold the same actions in the same order as the menu shows
    // them.
    QCOMPARE(window->zep_key_ToolStripMenuItems, leaves);
}

void LayoutTest::components_hold_the_menu_and_the_chooser() {
    QVERIFY(window->components);
    // components holds the menu and the leaves without being shown itself.
    QVERIFY(!window->components->isVisible());
    QVERIFY(owned_by(window->zep_key_menu, window->components.get()));
    for (QAction* leaf : window->zep_key_ToolStripMenuItems)
        QVERIFY(owned_by(leaf, window->components.get()));
    QVERIFY(!window->zep_key_menu->isVisible());
    // The chooser is made when first asked for, and then kept.
    QVERIFY(!window->zep_dpi_color_dialog);
    QColorDialog* chooser = &window->colour_chooser();
    QCOMPARE(window->zep_dpi_color_dialog, chooser);
    // A second call returns the same object rather than making another.
    QCOMPARE(&window->colour_chooser(), chooser);
    QCOMPARE(chooser->objectName(), QStringLiteral("zep_dpi_color_dialog"));
    // The chooser belongs to the window itself, so that it opens centred on
    // it and stays in front of it, as a window of its own.
    QCOMPARE(chooser->parentWidget(), window.get());
    QVERIFY(chooser->isWindow());
    QVERIFY(!chooser->isVisible());
    // The chooser starts at black until a colour is loaded into it.
    QCOMPARE(chooser->currentColor(), QColor(Qt::black));
}

// A 0 in the size keeps that dimension of the window; the two flags say on which axes the content
// is expected to move.
void LayoutTest::resizing_centres_the_content_data() {
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("centred_across");
    QTest::addColumn<bool>("centred_down");
    QTest::newRow("larger") << QSize(1200, 1000) << true << true;
    QTest::newRow("smaller") << QSize(500, 400) << false << false;
    QTest::newRow("wider only") << QSize(1300, 0) << true << false;
    QTest::newRow("taller only") << QSize(0, 1100) << false << true;
    QTest::newRow("wider, lower") << QSize(1300, 500) << true << false;
}

// Made larger, the window keeps every control's size and moves them all by
// one offset, so that they stay centred; made smaller, nothing moves. The
// status bar spans the bottom edge either way, and going back to the first
// size puts everything back where it was.
void LayoutTest::resizing_centres_the_content() {
    QFETCH(QSize, size);
    QFETCH(bool, centred_across);
    QFETCH(bool, centred_down);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    // Its size is fixed, but a desktop may still impose another (full screen).
    window->setMinimumSize(0, 0);
    window->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    QStatusBar* status = window->zep_status;
    const QSize first_size = window->size();
    // The snapshot leaves out the status bar, its descendants and separate windows, because those
    // are not expected to keep their geometry.
    QHash<QWidget*, QRect> before;
    for (QWidget* widget : window->findChildren<QWidget*>())
        if (widget != status && !status->isAncestorOf(widget) && !widget->isWindow())
            before.insert(widget, widget->geometry());
    const int status_height = status->height();

    // Zero dimensions are replaced by the window's current ones, so "wider only" grows just the
    // width.
    const QSize target(size.width() > 0 ? size.width() : window->width(),
                       size.height() > 0 ? size.height() : window->height());
    window->resize(target);
    QApplication::processEvents();
    QCOMPARE(window->size(), target);

    // The offset is half the growth on each centred axis, using integer division. For a first size
    // of 944 x 733 and a target of 1200 x 1000 it is (128, 133); an axis that does not grow gets
    // 0.
    const QPoint offset((centred_across ? (target.width() - first_size.width()) / 2 : 0),
                        (centred_down ? (target.height() - first_size.height()) / 2 : 0));
    // The window's own centring_offset must agree with the offset worked out here.
    QCOMPARE(window->centring_offset(target), offset);
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        // Children of the window move; their own children move with them.
        const bool top = it.key()->parentWidget() == window.get();
        QVERIFY2(it.key()->geometry() == it.value().translated(top ? offset : QPoint()),
                 qPrintable(it.key()->objectName()));
    }
    // The status bar is checked against the new size and its first height, so it must stay at the
    // bottom edge at full width.
    QCOMPARE(status->geometry(), QRect(0, window->height() - status_height, window->width(), status_height));
    QCOMPARE(window->zep_status_label_1->text(), QStringLiteral("[   ]"));

    // Going back to the first size must restore every recorded geometry exactly, with no drift
    // from rounding.
    window->resize(first_size);
    QApplication::processEvents();
    for (auto it = before.cbegin(); it != before.cend(); ++it)
        QVERIFY2(it.key()->geometry() == it.value(), qPrintable(it.key()->objectName()));
}

// A window built under a default font of so many pixels (0: the one there is).
void LayoutTest::window_at_default_font(int pixels) {
    // A size of 0 leaves the application font untouched, so that row checks the layout under the
    // font already set.
    if (pixels > 0) {
        QFont font = QApplication::font();
        font.setPixelSize(pixels);
        QApplication::setFont(font);
    }
    // Replaces the window made by init, which was built under the previous font.
    window = make_window(script);
}

// frames_enclose_their_rows_data reuses these rows, so both tests run under the same three fonts.
void LayoutTest::layout_scales_with_the_default_font_data() {
    QTest::addColumn<int>("pixels");  // the default font's size; 0 keeps it
    QTest::newRow("default font") << 0;
    QTest::newRow("larger font") << 22;
    QTest::newRow("smaller font") << 9;
}

void LayoutTest::layout_scales_with_the_default_font() {
    QFETCH(int, pixels);
    window_at_default_font(pixels);
    // The design assumes a 6 x 12 pixel cell, so each axis scales by the ratio of the current cell
    // to it. For a 12-wide, 24-high cell both factors are 2, and the refresh button becomes (1700,
    // 1302, 150, 46).
    const QFontMetrics cell(QApplication::font());
    const double scale_x = cell.averageCharWidth() / 6.0;
    const double scale_y = cell.height() / 12.0;
    // At 22 pixels the cell must really be larger, so this row cannot pass by scaling nothing.
    if (pixels == 22) QVERIFY(scale_x > 1.5 && scale_y > 1.5);
    // Each of x, y, width and height is rounded separately, so a width is not derived from rounded
    // edges.
    const auto expected = [&](int x, int y, int width, int height) {
        return QRect(qRound(x * scale_x), qRound(y * scale_y), qRound(width * scale_x),
                     qRound(height * scale_y));
    };
    // scaled() itself must follow the same rule before controls are compared with it.
    QCOMPARE(window->scaled(850, 651, 75, 23), expected(850, 651, 75, 23));
    QCOMPARE(window->size(), expected(0, 0, 944, 733).size());
    QCOMPARE(control("refresh_btn")->geometry(), expected(850, 651, 75, 23));
    QCOMPARE(control("groupBox1")->geometry(), expected(125, 480, 634, 222));
    // 33 + 81 * 6 is 519, the seventh level button's design x.
    QCOMPARE(control("zep_dpi_btn_7")->geometry(), expected(33 + 81 * 6, 128, 75, 23));
    QCOMPARE(control("zep_key_btn_6")->geometry(), expected(62, 255, 139, 25));
    QCOMPARE(control("zep_dpi_trackBar")->geometry(), expected(133, 167, 375, 45));
    QCOMPARE(control("pictureBox1")->geometry(), expected(219, 69, 467, 387));
    // For self-sizing labels only the position is compared, since their size follows the font
    // through sizeHint.
    QCOMPARE(control("label12")->pos(), expected(21, 171, 0, 0).topLeft());
    QCOMPARE(control("zep_charging_label")->pos(), expected(272, 168, 0, 0).topLeft());
}

void LayoutTest::frames_enclose_their_rows_data() {
    layout_scales_with_the_default_font_data();
}

// Each group's frame, as drawn, runs around its controls: its top line
// above the first row, clear of the title, under every font.
void LayoutTest::frames_enclose_their_rows() {
    // Each row rebuilds the window under its font before any group box is examined.
    QFETCH(int, pixels);
    window_at_default_font(pixels);
    for (QGroupBox* group : window->findChildren<QGroupBox*>()) {
        // The frame is drawn: each side found inside the box.
        const QRectF inside = inside_drawn_frame(*group);
        QVERIFY2(inside.top() > 0 && inside.left() > 0 && inside.right() < group->width() - 1 &&
                     inside.bottom() < group->height() - 1,
                 qPrintable(group->objectName()));
    }
    // frame_faults returns one message per problem; they are joined so that every fault is printed
    // at once.
    const QStringList faults = frame_faults(*window);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

void LayoutTest::frame_check_sees_a_control_on_the_line_data() {
    QTest::addColumn<QString>("name");
    // The place is given in design units and scaled when the control is moved.
    QTest::addColumn<QPoint>("place");  // in the group, at the window's scale
    QTest::newRow("row 1 on the top line") << QStringLiteral("label1") << QPoint(24, 0);
    QTest::newRow("swatch across the bottom line") << QStringLiteral("zep_dpi_color_btn") << QPoint(498, 30);
    QTest::newRow("battery over the right line")
        << QStringLiteral("zep_battery_progressBar") << QPoint(200, 166);
    QTest::newRow("a level button over the title") << QStringLiteral("zep_dpi_btn_1") << QPoint(0, 0);
}

// The check itself finds a control that the frame does not enclose.
void LayoutTest::frame_check_sees_a_control_on_the_line() {
    QFETCH(QString, name);
    QFETCH(QPoint, place);
    auto* control = window->findChild<QWidget*>(name);
    QVERIFY(control);
    // The unmodified window must have no faults, so any fault found after the move comes from that
    // move.
    QVERIFY(frame_faults(*window).isEmpty());
    control->move(window->scaled(place.x(), place.y()));
    const QStringList faults = frame_faults(*window);
    QVERIFY(!faults.isEmpty());
    // Every fault must start with the moved control's name, so the check blames that control and
    // no other.
    for (const QString& fault : faults) QVERIFY2(fault.startsWith(name), qPrintable(fault));
}

// QTEST_MAIN creates the QApplication and runs every private slot; the moc include is needed
// because Q_OBJECT is declared in this .cpp file.
QTEST_MAIN(LayoutTest)
#include "test_layout.moc"
