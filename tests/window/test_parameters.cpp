// The parameter and LED panel driven as a user does, and what reaches the mouse.
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

#include "track_bar.h"
#include "window_fixture.h"

namespace {

using virtual_mouse::Report;
using virtual_mouse::Settings;

// The snapshot entry a single-setting control changes.
std::int32_t snapshot_entry(const QString& name) {
    // Opens the window on a virtual mouse, drives the polling and debounce sliders and the switch
    // controls as a user would, and checks the exchanges sent, the g_zep_* snapshot, the mouse's
    // record and the widgets. A slider drag writes once when it is released, not once per move,
    // and a click without a move writes nothing. Each LED control sends a read of the LED record
    // before its write, while each other switch sends a single write. When a send, a status or a
    // fetch fails, an "Error" message appears and the snapshot keeps the user's choice.
    // snapshot_entry maps a data row's entry name to the snapshot value that the control sets.
    if (name == "lift_off") return g_zep_lift_off;
    if (name == "angle") return g_zep_angle;
    if (name == "motion") return g_zep_motion;
    if (name == "led_state") return g_zep_led.state;
    if (name == "led_effect") return g_zep_led.effect;
    // qFatal aborts the whole test run, not just the current row.
    qFatal("no snapshot entry %s", qPrintable(name));
}

}  // namespace

class ParametersTest : public QObject, private WindowUnderTest {
    Q_OBJECT

private slots:
    // Each row closes its own window in cleanup, and this keeps the application from quitting when
    // that happens.
    void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }
    void init();
    void cleanup() { window.reset(); }

    void polling_drag_writes_once_at_release_data();
    void polling_drag_writes_once_at_release();
    void polling_goes_no_lower_than_the_model_allows();
    void slider_click_without_move_writes_nothing();
    void failed_polling_write_keeps_the_choice();

    void debounce_drag_writes_the_row_data();
    void debounce_drag_writes_the_row();
    void failed_debounce_write_keeps_the_choice();

    void each_switch_writes_once_data();
    void each_switch_writes_once();

    void check_box_texts_follow_a_successful_write();

    void failed_switch_shows_error_and_keeps_the_choice_data();
    void failed_switch_shows_error_and_keeps_the_choice();
};

void ParametersTest::init() {
    reset_world();
    script = ScriptedSeams{};
}

// moves lists the slider positions the thumb passes through, and the last one is where it is
// released. written is the polling byte expected in the single 0x02 write, and label is the text
// shown afterwards.
void ParametersTest::polling_drag_writes_once_at_release_data() {
    QTest::addColumn<int>("product");
    QTest::addColumn<QList<int>>("moves");
    QTest::addColumn<int>("written");
    QTest::addColumn<QString>("label");

    QTest::newRow("model 1 to -2") << int{vanta_4k_cable} << QList<int>{-1, -2} << 64 << "4000 Hz";
    QTest::newRow("model 1 to -1") << int{vanta_4k_cable} << QList<int>{-1} << 32 << "2000 Hz";
    // A drag that goes out and comes back still writes once, with the value where it ends.
    // Position -1 gives 32, as in the row above.
    QTest::newRow("model 1 to 3 and back to -1")
        << int{vanta_4k_cable} << QList<int>{1, 2, 3, 0, -1} << 32 << "2000 Hz";
    QTest::newRow("model 0 to 3") << int{zep_cable} << QList<int>{1, 2, 3} << 8 << "125 Hz";
    QTest::newRow("model 0 to 2") << int{zep_cable} << QList<int>{1, 2} << 4 << "250 Hz";
    // A drag that ends where it began still writes, since the thumb moved: position 0 gives 1 and
    // 1000 Hz.
    QTest::newRow("model 0 back where it began") << int{zep_cable} << QList<int>{1, 0} << 1 << "1000 Hz";
}

void ParametersTest::polling_drag_writes_once_at_release() {
    QFETCH(int, product);
    QFETCH(QList<int>, moves);
    QFETCH(int, written);
    QFETCH(QString, label);
    open_window(static_cast<std::uint16_t>(product));

    drag_slider(window->zep_polling_rate_trackBar, moves);

    const auto writes = sent_with_code(0x02);
    QCOMPARE(writes.size(), std::size_t{1});
    // written 64 formats as the hex "40", so the expected line is "02 40 00".
    QCOMPARE(describe(writes.front()), QStringLiteral("02 %1 00").arg(written, 2, 16, QChar(u'0')).toUpper());
    // The write is the only exchange, with no read before it and none after.
    QCOMPARE(virtual_mouse::sent().size(), std::size_t{1});
    QCOMPARE(g_zep_polling, written);
    QCOMPARE(virtual_mouse::settings(mouse).polling, written);
    QCOMPARE(window->zep_polling_rate_trackBar->value(), moves.last());
    QCOMPARE(window->zep_polling_rate_label->text(), label);
    // The pending-change flag is clear once the write is done.
    QVERIFY(!window->is_polling_value_changed);
    QVERIFY(script.messages.isEmpty());
}

void ParametersTest::polling_goes_no_lower_than_the_model_allows() {
    open_window(zep_cable);
    // On model 0 the slider stops at 0, so the moves below it in the second drag clamp to 0.
    QCOMPARE(window->zep_polling_rate_trackBar->minimum(), 0);

    // Past the left end the thumb stays at 1000 Hz; the drag still moved it.
    drag_slider(window->zep_polling_rate_trackBar, {2, 0});
    drag_slider(window->zep_polling_rate_trackBar, {-1, -2});

    QCOMPARE(window->zep_polling_rate_trackBar->value(), 0);
    // Across both drags only one polling write goes out, with the byte for position 0.
    QCOMPARE(described(sent_with_code(0x02)), QStringList{"02 01 00"});
    QCOMPARE(window->zep_polling_rate_label->text(), QStringLiteral("1000 Hz"));
}

void ParametersTest::slider_click_without_move_writes_nothing() {
    open_window(vanta_4k_cable);

    click_slider(window->zep_polling_rate_trackBar);
    click_slider(window->zep_debounce_trackBar);

    // Presenting the factory settings moved the debounce slider from 0 to
    // row 2, so the first click there writes that row; nothing else goes out.
    QCOMPARE(described(virtual_mouse::sent()), QStringList{"05 02 00 08 08"});

    // With the log cleared, the second round checks that neither slider, clicked in the other
    // order, sends anything.
    virtual_mouse::clear_log();
    click_slider(window->zep_debounce_trackBar);
    click_slider(window->zep_polling_rate_trackBar);
    QVERIFY(virtual_mouse::sent().empty());
}

void ParametersTest::failed_polling_write_keeps_the_choice() {
    open_window(vanta_4k_cable);
    // The next send fails, so the write never reaches the mouse.
    virtual_mouse::faults(mouse).sends_fail = 1;

    drag_slider(window->zep_polling_rate_trackBar, {-1, -2});

    QCOMPARE(script.messages, QStringList{"Error"});
    // The snapshot keeps 64, the choice for position -2, while the mouse's record still holds 1.
    QCOMPARE(g_zep_polling, 64);
    QCOMPARE(virtual_mouse::settings(mouse).polling, 1);
    QCOMPARE(window->zep_polling_rate_trackBar->value(), -2);
    // The label keeps 1000 Hz, since it is not updated after the failed write.
    QCOMPARE(window->zep_polling_rate_label->text(), QStringLiteral("1000 Hz"));
    // Nothing reached the mouse, and nothing is read back after the failure.
    QVERIFY(virtual_mouse::sent().empty());
}

// written is the whole debounce exchange as it is sent, and label is the letter shown for the
// final position.
void ParametersTest::debounce_drag_writes_the_row_data() {
    QTest::addColumn<QList<int>>("moves");
    QTest::addColumn<QString>("written");
    QTest::addColumn<QString>("label");

    QTest::newRow("to 4") << QList<int>{3, 4} << "05 04 19 0A 14"
                          << "E";
    QTest::newRow("to 0") << QList<int>{1, 0} << "05 00 01 0C 06"
                          << "A";
    QTest::newRow("to 3") << QList<int>{3} << "05 03 14 06 10"
                          << "D";
    // Passing through every position still writes only the row for the position where the drag
    // ends.
    QTest::newRow("to 1 through the whole range") << QList<int>{4, 3, 2, 1, 0, 1} << "05 01 02 08 06"
                                                  << "B";
}

void ParametersTest::debounce_drag_writes_the_row() {
    QFETCH(QList<int>, moves);
    QFETCH(QString, written);
    QFETCH(QString, label);
    open_window(zep_cable);

    drag_slider(window->zep_debounce_trackBar, moves);

    QCOMPARE(described(virtual_mouse::sent()), QStringList{written});
    QCOMPARE(g_zep_debounce, moves.last());
    QCOMPARE(virtual_mouse::settings(mouse).debounce, moves.last());
    QCOMPARE(window->zep_debounce_label->text(), label);
    // The pending-change flag is clear after the write.
    QVERIFY(!window->is_debounce_value_changed);
}

void ParametersTest::failed_debounce_write_keeps_the_choice() {
    open_window(zep_cable);
    // The mouse answers with a bad status, so unlike a failed send the write still appears in the
    // log.
    virtual_mouse::faults(mouse).bad_status = 1;

    drag_slider(window->zep_debounce_trackBar, {3, 4});

    QCOMPARE(script.messages, QStringList{"Error"});
    QCOMPARE(g_zep_debounce, 4);
    QCOMPARE(window->zep_debounce_trackBar->value(), 4);
    // The label keeps its old letter C even though the slider and snapshot hold 4, whose label
    // after a success is E.
    QCOMPARE(window->zep_debounce_label->text(), QStringLiteral("C"));
    QCOMPARE(described(virtual_mouse::sent()), QStringList{"05 04 19 0A 14"});
}

// The LED record is read just before it is written (other programs may have
// changed it); the other settings are written at once.
const QString led_read = QStringLiteral("88 00 00 00 00 00");

// sent lists every exchange in order, and entry and value name the snapshot value and what it must
// hold afterwards.
void ParametersTest::each_switch_writes_once_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<QStringList>("sent");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<int>("value");

    QTest::newRow("High") << "zep_liftoff_high_radioButton" << QStringList{"06 02"} << "lift_off" << 2;
    QTest::newRow("Static") << "zep_led_static_radioButton" << QStringList{led_read, "08 01 01 00 00 00"}
                            << "led_effect" << 1;
    QTest::newRow("angle on") << "zep_angle_checkBox" << QStringList{"07 01"} << "angle" << 1;
    QTest::newRow("motion on") << "zep_motion_checkBox" << QStringList{"11 01"} << "motion" << 1;
    QTest::newRow("LED off") << "zep_led_state_checkBox" << QStringList{led_read, "08 00 02 00 00 00"}
                             << "led_state" << 0;
}

void ParametersTest::each_switch_writes_once() {
    QFETCH(QString, control);
    QFETCH(QStringList, sent);
    QFETCH(QString, entry);
    QFETCH(int, value);
    open_window(vanta_4k_cable);
    // findChild looks the control up by object name, so each row's control must match a widget's
    // objectName.
    auto* clicked = window->findChild<QAbstractButton*>(control);
    QVERIFY(clicked);

    QTest::mouseClick(clicked, Qt::LeftButton);

    QCOMPARE(described(virtual_mouse::sent()), sent);
    QCOMPARE(snapshot_entry(entry), value);
    QVERIFY(script.messages.isEmpty());
}

void ParametersTest::check_box_texts_follow_a_successful_write() {
    open_window(vanta_4k_cable);

    QTest::mouseClick(window->zep_angle_checkBox, Qt::LeftButton);
    QTest::mouseClick(window->zep_motion_checkBox, Qt::LeftButton);
    QTest::mouseClick(window->zep_led_state_checkBox, Qt::LeftButton);
    QCOMPARE(window->zep_angle_checkBox->text(), QStringLiteral("Enabled"));
    QCOMPARE(window->zep_motion_checkBox->text(), QStringLiteral("Enabled"));
    QCOMPARE(window->zep_led_state_checkBox->text(), QStringLiteral("Off"));
    // Switching the LED off disables both effect buttons.
    QVERIFY(!window->zep_led_static_radioButton->isEnabled());
    QVERIFY(!window->zep_led_breath_radioButton->isEnabled());

    // And back, each pair switched in both directions once.
    QTest::mouseClick(window->zep_angle_checkBox, Qt::LeftButton);
    QTest::mouseClick(window->zep_motion_checkBox, Qt::LeftButton);
    QTest::mouseClick(window->zep_led_state_checkBox, Qt::LeftButton);
    QTest::mouseClick(window->zep_liftoff_high_radioButton, Qt::LeftButton);
    QTest::mouseClick(window->zep_liftoff_low_radioButton, Qt::LeftButton);
    QTest::mouseClick(window->zep_led_static_radioButton, Qt::LeftButton);
    QTest::mouseClick(window->zep_led_breath_radioButton, Qt::LeftButton);
    QCOMPARE(window->zep_angle_checkBox->text(), QStringLiteral("Disabled"));
    QCOMPARE(window->zep_motion_checkBox->text(), QStringLiteral("Disabled"));
    QCOMPARE(window->zep_led_state_checkBox->text(), QStringLiteral("On"));
    QVERIFY(window->zep_led_static_radioButton->isEnabled());

    // Each LED click sends its own read before its write, and each other click sends one write, in
    // click order.
    const QStringList expected{"07 01",  "11 01",
                               led_read, "08 00 02 00 00 00",
                               "07 00",  "11 00",
                               led_read, "08 01 02 00 00 00",
                               "06 02",  "06 01",
                               led_read, "08 01 01 00 00 00",
                               led_read, "08 01 02 00 00 00"};
    QCOMPARE(described(virtual_mouse::sent()), expected);
    QVERIFY(script.messages.isEmpty());
}

void ParametersTest::failed_switch_shows_error_and_keeps_the_choice_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<int>("value");
    QTest::addColumn<bool>("checked");
    QTest::addColumn<QString>("text");  // a check box's text, unchanged: only a success presents again

    QTest::newRow("angle") << "zep_angle_checkBox"
                           << "angle" << 1 << true << "Disabled";
    QTest::newRow("motion") << "zep_motion_checkBox"
                            << "motion" << 1 << true << "Disabled";
    QTest::newRow("LED state") << "zep_led_state_checkBox"
                               << "led_state" << 0 << false << "On";
    QTest::newRow("High") << "zep_liftoff_high_radioButton"
                          << "lift_off" << 2 << true << QString();
    QTest::newRow("Static") << "zep_led_static_radioButton"
                            << "led_effect" << 1 << true << QString();
}

void ParametersTest::failed_switch_shows_error_and_keeps_the_choice() {
    QFETCH(QString, control);
    QFETCH(QString, entry);
    QFETCH(int, value);
    QFETCH(bool, checked);
    QFETCH(QString, text);
    open_window(vanta_4k_cable);
    auto* clicked = window->findChild<QAbstractButton*>(control);
    QVERIFY(clicked);
    // The next fetch fails, and every row then expects exactly one exchange to have been sent.
    virtual_mouse::faults(mouse).fetches_fail = 1;

    QTest::mouseClick(clicked, Qt::LeftButton);

    QCOMPARE(script.messages, QStringList{"Error"});
    QCOMPARE(snapshot_entry(entry), value);
    // The control stays as clicked: check boxes and radio buttons checked, and the LED state check
    // box unchecked.
    QCOMPARE(clicked->isChecked(), checked);
    // A radio button's text never changes; a check box's would on success only.
    if (!text.isEmpty()) QCOMPARE(clicked->text(), text);
    // The effect buttons stay as they were, though the LED is now "off".
    QVERIFY(window->zep_led_static_radioButton->isEnabled());
    QCOMPARE(virtual_mouse::sent().size(), std::size_t{1});
}

QTEST_MAIN(ParametersTest)
#include "test_parameters.moc"
