// The window from the keyboard: Tab moves through the controls in reading
// order and back, every control it stops at shows that it has the focus,
// Return alone never answers the reset's question with OK, and Escape closes
// every dialog the window opens.
#include <QApplication>
#include <QColorDialog>
#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include "window_fixture.h"

namespace {

// The control a focused widget belongs to, by its object name: the combo
// box's text field stands for the combo box.
QString focused_control() {
    for (const QWidget* widget = QApplication::focusWidget(); widget != nullptr;
         widget = widget->parentWidget())
        if (!widget->objectName().isEmpty() && !widget->objectName().startsWith(QLatin1String("qt_")))
            return widget->objectName();
    return QStringLiteral("(nothing)");
}

// The two radio pairs, each a single stop.
const QString lift_off_pair = QStringLiteral("zep_liftoff_low_radioButton|zep_liftoff_high_radioButton");
const QString led_effect_pair = QStringLiteral("zep_led_static_radioButton|zep_led_breath_radioButton");

// The stop the focused control makes: a radio button stands for its pair.
QString focused_stop() {
    const QString name = focused_control();
    for (const QString& pair : {lift_off_pair, led_effect_pair})
        if (pair.split(u'|').contains(name)) return pair;
    return name;
}

void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* target = QApplication::focusWidget();
    if (target == nullptr) target = QApplication::activeWindow();
    QTest::keyClick(target, key, modifiers);
}

constexpr std::uint8_t reset_command = 0x10;

}  // namespace

class KeyboardTest : public QObject, private WindowUnderTest {
    Q_OBJECT

private slots:
    void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }
    void init();
    void cleanup() { window.reset(); }

    void tab_moves_in_reading_order_data();
    void tab_moves_in_reading_order();
    void every_tab_stop_shows_its_focus_data();
    void every_tab_stop_shows_its_focus();
    void return_in_the_reset_question_does_not_reset();
    void escape_closes_every_dialog_data();
    void escape_closes_every_dialog();

private:
    void open_shown(std::uint16_t product, const virtual_mouse::Settings& settings);
};

void KeyboardTest::init() {
    reset_world();
    script = ScriptedSeams{};
}

void KeyboardTest::open_shown(std::uint16_t product, const virtual_mouse::Settings& settings) {
    open_window(product, settings);
    window->show();
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
}

void KeyboardTest::tab_moves_in_reading_order_data() {
    QTest::addColumn<int>("product");
    QTest::addColumn<int>("led_state");
    QTest::addColumn<QStringList>("stops");  // from the first to the last, by object name

    const QStringList keys{"zep_key_btn_1", "zep_key_btn_2", "zep_key_btn_3",
                           "zep_key_btn_4", "zep_key_btn_5", "zep_key_btn_6"};
    // A radio pair is one stop (the toolkit picks which of the two takes the
    // focus); the arrow keys move within it.
    const QStringList parameters{lift_off_pair, "zep_angle_checkBox", "zep_motion_checkBox"};
    const QStringList led{"zep_led_state_checkBox", led_effect_pair, "zep_dpi_color_btn"};
    const QStringList levels{"zep_dpi_level_combo", "zep_dpi_btn_1", "zep_dpi_btn_2", "zep_dpi_btn_3",
                             "zep_dpi_btn_4",       "zep_dpi_btn_5", "zep_dpi_btn_6", "zep_dpi_btn_7"};
    const QStringList last{"profile_btn", "refresh_btn", "zep_reset_button"};

    QTest::newRow("six buttons, motion sync to switch, seven levels")
        << int{vanta_4k_cable} << 1 << keys + parameters + led + levels + last;
    // Button 4 is hidden, 5 and 6 stand in rows ④ and ⑤; motion sync is
    // greyed; the LED's effect waits while the LED is off.
    QStringList five_keys = keys;
    five_keys.removeAll(QStringLiteral("zep_key_btn_4"));
    QStringList without_motion = parameters;
    without_motion.removeAll(QStringLiteral("zep_motion_checkBox"));
    QTest::newRow("five buttons, LED off")
        << int{strata_core_cable} << 0
        << five_keys + without_motion + QStringList{"zep_led_state_checkBox", "zep_dpi_color_btn"} + levels +
               last;
}

void KeyboardTest::tab_moves_in_reading_order() {
    QFETCH(int, product);
    QFETCH(int, led_state);
    QFETCH(QStringList, stops);
    virtual_mouse::Settings settings = virtual_mouse::factory_settings();
    settings.level_count = 7;
    settings.led_state = static_cast<std::uint8_t>(led_state);
    open_shown(static_cast<std::uint16_t>(product), settings);

    // From the last stop, Tab goes round once and back to it.
    window->zep_reset_button->setFocus(Qt::TabFocusReason);
    QStringList forward;
    for (qsizetype i = 0; i < stops.size(); ++i) {
        press(Qt::Key_Tab);
        forward << focused_stop();
    }
    QCOMPARE(forward, stops);

    QStringList backward;
    for (qsizetype i = 0; i < stops.size(); ++i) {
        press(Qt::Key_Tab, Qt::ShiftModifier);
        backward.prepend(focused_stop());
    }
    QStringList expected_backward = stops;
    expected_backward.move(stops.size() - 1, 0);  // the walk back starts one before the last
    QCOMPARE(backward, expected_backward);
}

void KeyboardTest::every_tab_stop_shows_its_focus_data() {
    QTest::addColumn<int>("product");
    QTest::addColumn<int>("current_level");
    QTest::newRow("six buttons, level 3 current") << int{vanta_4k_cable} << 3;
    QTest::newRow("five buttons, level 7 current") << int{strata_4k_cable} << 7;
}

// The focused control is drawn otherwise than the same control without the
// focus: the flat button of the current level and the colour swatch too.
void KeyboardTest::every_tab_stop_shows_its_focus() {
    QFETCH(int, product);
    QFETCH(int, current_level);
    virtual_mouse::Settings settings = virtual_mouse::factory_settings();
    settings.level_count = 7;
    settings.cur_level = static_cast<std::uint8_t>(current_level);
    open_shown(static_cast<std::uint16_t>(product), settings);
    QVERIFY(window->zep_dpi_btns[current_level - 1]->isFlat());

    window->zep_reset_button->setFocus(Qt::TabFocusReason);
    QStringList seen;
    for (;;) {
        press(Qt::Key_Tab);
        QWidget* control = QApplication::focusWidget();
        QVERIFY(control != nullptr);
        const QString name = focused_control();
        if (seen.contains(name)) break;
        seen << name;
        while (control->objectName().isEmpty()) control = control->parentWidget();
        const QImage focused = control->grab().toImage();
        // Focus moved on, the control is drawn as it is without it.
        press(Qt::Key_Tab);
        QVERIFY(!control->hasFocus() && !control->isAncestorOf(QApplication::focusWidget()));
        const QImage unfocused = control->grab().toImage();
        QVERIFY2(focused != unfocused, qPrintable(name + " looks the same with and without the focus"));
        press(Qt::Key_Tab, Qt::ShiftModifier);
        QCOMPARE(focused_control(), name);
    }
    QVERIFY(seen.contains(QStringLiteral("zep_dpi_color_btn")));
    QVERIFY(seen.contains(QStringLiteral("zep_dpi_btn_%1").arg(current_level)));
    QVERIFY(seen.size() > 15);
}

// Cancel is the question's default button: Return alone leaves the mouse as it is.
void KeyboardTest::return_in_the_reset_question_does_not_reset() {
    mouse = virtual_mouse::plug(virtual_mouse::ZEP_VENDOR, vanta_4k_cable);
    WindowSeams seams = script.seams();
    seams.ask_ok_cancel = WindowSeams::real().ask_ok_cancel;
    window = std::make_unique<FormZEP>(seams);
    QVERIFY(window->device_found());
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    virtual_mouse::clear_log();

    QString asked;
    QString focused_button;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        QVERIFY(box);
        asked = box->text();
        QWidget* focused = box->focusWidget();
        if (auto* button = qobject_cast<QPushButton*>(focused)) focused_button = button->text();
        QTest::keyClick(focused != nullptr ? focused : box, Qt::Key_Return);
    });
    window->zep_reset_button->click();

    QCOMPARE(asked, QStringLiteral("Are You Sure ? "));
    QVERIFY2(!focused_button.contains(QLatin1String("OK")), qPrintable(focused_button));
    QCOMPARE(window->mouse_state(), FormZEP::MouseState::present);
    QVERIFY(sent_with_code(reset_command).empty());
    QVERIFY(virtual_mouse::sent().empty());
    QVERIFY(script.messages.isEmpty());
}

void KeyboardTest::escape_closes_every_dialog_data() {
    QTest::addColumn<QString>("dialog");
    for (const char* dialog :
         {"message", "box with details", "question", "colour chooser", "open file", "save file"})
        QTest::newRow(dialog) << QString::fromLatin1(dialog);
}

// Each dialog of the real seams, answered with Escape alone: it closes and
// counts as cancelled.
void KeyboardTest::escape_closes_every_dialog() {
    QFETCH(QString, dialog);
    open_shown(vanta_4k_cable, virtual_mouse::factory_settings());
    const WindowSeams real = WindowSeams::real();

    QPointer<QWidget> opened;
    bool stuck = false;
    QTimer::singleShot(0, [&] {
        opened = QApplication::activeModalWidget();
        QVERIFY(opened);
        QWidget* focused = opened->focusWidget();
        QTest::keyClick(focused != nullptr ? focused : opened.data(), Qt::Key_Escape);
    });
    // Should Escape not close it, the test must not hang.
    QTimer::singleShot(5000, [&] {
        if (QWidget* still = QApplication::activeModalWidget()) {
            stuck = true;
            still->close();
        }
    });
    bool cancelled = true;
    if (dialog == "message") {
        real.show_message(window.get(), QStringLiteral("Reset OK"));
    } else if (dialog == "box with details") {
        real.show_box(window.get(),
                      {BoxIcon::warning, QStringLiteral("Cannot be opened."),
                       QStringLiteral("Plug it in again."), QStringLiteral("Permission denied")});
    } else if (dialog == "question") {
        cancelled =
            !real.ask_ok_cancel(window.get(), QStringLiteral("Are You Sure ? "), QStringLiteral("Torvale"));
    } else if (dialog == "colour chooser") {
        cancelled = !real.choose_colour(window->colour_chooser());
    } else if (dialog == "open file") {
        cancelled = real.choose_file_to_open(window.get(), QStringLiteral("Load profile"), QDir::tempPath())
                        .isEmpty();
    } else {
        cancelled = real.choose_file_to_save(window.get(), QStringLiteral("Save profile"), QDir::tempPath())
                        .isEmpty();
    }
    QVERIFY(!stuck);
    QVERIFY(cancelled);
    QVERIFY(opened.isNull() || !opened->isVisible());
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
}

QTEST_MAIN(KeyboardTest)
#include "test_keyboard.moc"
