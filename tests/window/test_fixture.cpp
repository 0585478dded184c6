// The window tests stand on the fixture: its scripted dialogs, its fresh
// world and its user's mouse on the sliders must do what they promise.
#include <QColorDialog>
#include <QSignalSpy>
#include <QtTest>

#include "track_bar.h"
#include "window_fixture.h"

class FixtureTest : public QObject {
    Q_OBJECT

private slots:
    void init() { reset_world(); }

    void message_and_question_boxes_follow_the_script();
    void colour_chooser_follows_the_script();
    void reset_world_empties_the_bus_and_the_snapshot();
    void exchanges_record_their_pause_instead_of_sleeping();
    void drag_slider_passes_through_each_value_data();
    void drag_slider_passes_through_each_value();
    void click_slider_ends_a_capture_without_moving();
};

void FixtureTest::message_and_question_boxes_follow_the_script() {
    ScriptedSeams script;
    script.answers = {false, true};
    WindowSeams seams = script.seams();
    seams.show_message(nullptr, QStringLiteral("first"));
    QCOMPARE(seams.ask_ok_cancel(nullptr, QStringLiteral("sure?"), QStringLiteral("caption")), false);
    QCOMPARE(seams.ask_ok_cancel(nullptr, QStringLiteral("again?"), QString()), true);
    QCOMPARE(seams.ask_ok_cancel(nullptr, QStringLiteral("unscripted"), QString()), true);  // OK when empty
    seams.wait(8000);
    QCOMPARE(script.messages, QStringList{QStringLiteral("first")});
    QCOMPARE(script.questions.size(), 3);
    QCOMPARE(script.questions.first(), (QPair<QString, QString>{"sure?", "caption"}));
    QCOMPARE(script.waits, QList<int>{8000});
}

void FixtureTest::colour_chooser_follows_the_script() {
    ScriptedSeams script;
    script.colours = {QColor(10, 20, 30), std::nullopt};
    WindowSeams seams = script.seams();
    QColorDialog dialog(Qt::black);
    QVERIFY(seams.choose_colour(dialog));
    QCOMPARE(dialog.currentColor(), QColor(10, 20, 30));
    QVERIFY(!seams.choose_colour(dialog));  // cancelled
    QCOMPARE(dialog.currentColor(), QColor(10, 20, 30));
    QVERIFY(!seams.choose_colour(dialog));  // nothing scripted: cancelled
    QCOMPARE(script.chooser_start_colours,
             (QList<QColor>{QColor(Qt::black), QColor(10, 20, 30), QColor(10, 20, 30)}));
}

void FixtureTest::reset_world_empties_the_bus_and_the_snapshot() {
    virtual_mouse::plug(virtual_mouse::ZEP_VENDOR, 0x6108);
    g_zep_polling = 8;
    g_zep_dpi_color.cur_level = 3;
    g_zep_keymap.func[2] = 5;
    g_zep_debounce = 2;
    g_zep_lift_off = 2;
    g_zep_angle = 1;
    g_zep_motion = 1;
    g_zep_led.effect = 2;
    g_zep_battery.level = 50;
    ret = std::make_unique<struct_zep_init>(struct_zep_init{1, 0, 0});

    reset_world();
    QCOMPARE(zep_init()->status, -1);  // nothing left on the bus
    QCOMPARE(g_zep_polling, 0);
    QCOMPARE(g_zep_dpi_color.cur_level, 0);
    QCOMPARE(g_zep_keymap.func[2], 0);
    QCOMPARE(g_zep_debounce, 0);
    QCOMPARE(g_zep_lift_off, 0);
    QCOMPARE(g_zep_angle, 0);
    QCOMPARE(g_zep_motion, 0);
    QCOMPARE(g_zep_led.effect, 0);
    QCOMPARE(g_zep_battery.level, 0);
    QVERIFY(!ret);
}

void FixtureTest::exchanges_record_their_pause_instead_of_sleeping() {
    virtual_mouse::plug(virtual_mouse::ZEP_VENDOR, 0x6108);
    QCOMPARE(zep_init()->status, 0);
    QElapsedTimer clock;
    clock.start();
    std::int32_t polling = 0;
    for (int i = 0; i < 20; ++i) QVERIFY(zep_set_get_polling(true, &polling));
    QVERIFY(clock.elapsed() < 20 * ZEP_EXCHANGE_PAUSE_MS);
    QCOMPARE(recorded_pauses(), 20);
    QCOMPARE(recorded_pause_lengths(), QList<int>(20, ZEP_EXCHANGE_PAUSE_MS));
    zep_exit();
    reset_world();
    QCOMPARE(recorded_pauses(), 0);
}

void FixtureTest::drag_slider_passes_through_each_value_data() {
    QTest::addColumn<QList<int>>("path");
    QTest::newRow("up") << QList<int>{40, 41, 200};
    QTest::newRow("down and up") << QList<int>{0, 290, 7};
}

void FixtureTest::drag_slider_passes_through_each_value() {
    QFETCH(QList<int>, path);
    TrackBar slider;
    slider.setRange(0, 290);
    slider.setValue(30);
    slider.resize(375, 45);
    slider.show();
    QVERIFY(QTest::qWaitForWindowExposed(&slider));
    QSignalSpy moved(&slider, &TrackBar::valueChanged);
    QList<int> captured_at;
    connect(&slider, &TrackBar::mouseCaptureChanged, this, [&] { captured_at << slider.value(); });
    drag_slider(&slider, path);
    QList<int> values;
    for (const QList<QVariant>& signal : moved) values << signal.first().toInt();
    QCOMPARE(values, path);
    QCOMPARE(captured_at, QList<int>{path.last()});
}

void FixtureTest::click_slider_ends_a_capture_without_moving() {
    TrackBar slider;
    slider.setRange(-2, 3);
    slider.setValue(1);
    slider.resize(115, 45);
    slider.show();
    QVERIFY(QTest::qWaitForWindowExposed(&slider));
    QSignalSpy moved(&slider, &TrackBar::valueChanged);
    QSignalSpy captures(&slider, &TrackBar::mouseCaptureChanged);
    click_slider(&slider);
    QCOMPARE(moved.count(), 0);
    QCOMPARE(captures.count(), 1);
    QCOMPARE(slider.value(), 1);
}

QTEST_MAIN(FixtureTest)
#include "test_fixture.moc"
