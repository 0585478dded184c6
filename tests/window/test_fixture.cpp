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
    // Clears the globals and unplugs every mouse, so each test starts on an empty bus.
    void init() { reset_world(); }

    void message_and_question_boxes_follow_the_script();
    void timeouts_run_when_the_clock_is_moved();
    void colour_chooser_follows_the_script();
    void reset_world_empties_the_bus_and_the_snapshot();
    void exchanges_record_their_pause_instead_of_sleeping();
    void drag_slider_passes_through_each_value_data();
    void drag_slider_passes_through_each_value();
    void click_slider_ends_a_capture_without_moving();
    void requests_are_described_by_their_length_byte();
    void attempted_requests_keep_the_failed_sends();
    void faults_are_injected_by_name_data();
    void faults_are_injected_by_name();
    void cable_products_follow_the_probe_list();
};

void FixtureTest::message_and_question_boxes_follow_the_script() {
    ScriptedSeams script;
    // Answers are consumed in order, and a question with nothing left to answer gets OK.
    script.answers = {false, true};
    WindowSeams seams = script.seams();
    seams.show_message(nullptr, QStringLiteral("first"));
    seams.show_box(
        nullptr, {BoxIcon::warning, QStringLiteral("second"), QStringLiteral("why"), QStringLiteral("how")});
    QCOMPARE(seams.ask_ok_cancel(nullptr, QStringLiteral("sure?"), QStringLiteral("caption")), false);
    QCOMPARE(seams.ask_ok_cancel(nullptr, QStringLiteral("again?"), QString()), true);
    QCOMPARE(seams.ask_ok_cancel(nullptr, QStringLiteral("unscripted"), QString()), true);  // OK when empty
    // show_message and show_box both record their text, but only show_box adds details, unfolded
    // text and an icon.
    QCOMPARE(script.messages, (QStringList{QStringLiteral("first"), QStringLiteral("second")}));
    QCOMPARE(script.details, QStringList{QStringLiteral("why")});
    QCOMPARE(script.unfolded, QStringList{QStringLiteral("how")});
    QCOMPARE(script.icons, QList<BoxIcon>{BoxIcon::warning});
    // Every question is recorded, including the unscripted one.
    QCOMPARE(script.questions.size(), 3);
    QCOMPARE(script.questions.first(), (QPair<QString, QString>{"sure?", "caption"}));
}

// Timeouts run only when the test moves the clock, in the order they fall
// due; a cancelled one never runs, and one started by another runs in the
// same move when it falls due within it.
void FixtureTest::timeouts_run_when_the_clock_is_moved() {
    ScriptedSeams script;
    WindowSeams seams = script.seams();
    QStringList ran;
    std::unique_ptr<PendingTimeout> chained;
    // Destroying a returned handle cancels its timeout; the two handles here are kept alive.
    const auto late = seams.start_timeout(3000, [&] { ran << "late"; });
    const auto early = seams.start_timeout(1000, [&] {
        ran << "early";
        chained = seams.start_timeout(1500, [&] { ran << "chained"; });
    });
    auto cancelled = seams.start_timeout(500, [&] { ran << "cancelled"; });
    // Resetting cancels, so the 500 ms timeout drops out of the pending list even though it falls
    // due first.
    cancelled.reset();
    // Pending timeouts are listed by delay in start order.
    QCOMPARE(script.pending_timeouts(), (QList<int>{3000, 1000}));

    script.advance(999);
    QVERIFY(ran.isEmpty());
    // The clock reaches 1000, so early runs and starts chained, due at 1000 + 1500 = 2500.
    script.advance(1);
    QCOMPARE(ran, QStringList{"early"});
    // The clock moves to 3000: chained runs at 2500 first, then late at 3000.
    script.advance(2000);
    QCOMPARE(ran, (QStringList{"early", "chained", "late"}));
    QCOMPARE(script.now, 3000);
    // waits records the delay of every timeout ever started, the cancelled one included.
    QCOMPARE(script.waits, (QList<int>{3000, 1000, 500, 1500}));
    QVERIFY(script.pending_timeouts().isEmpty());
}

void FixtureTest::colour_chooser_follows_the_script() {
    ScriptedSeams script;
    script.colours = {QColor(10, 20, 30), std::nullopt};
    WindowSeams seams = script.seams();
    QColorDialog dialog(Qt::black);
    // A scripted colour becomes the dialog's current colour and counts as accepted.
    QVERIFY(seams.choose_colour(dialog));
    QCOMPARE(dialog.currentColor(), QColor(10, 20, 30));
    QVERIFY(!seams.choose_colour(dialog));  // cancelled
    QCOMPARE(dialog.currentColor(), QColor(10, 20, 30));
    QVERIFY(!seams.choose_colour(dialog));  // nothing scripted: cancelled
    // Each opening records the colour the dialog held when it opened, so the two cancels both saw
    // the colour chosen first.
    QCOMPARE(script.chooser_start_colours,
             (QList<QColor>{QColor(Qt::black), QColor(10, 20, 30), QColor(10, 20, 30)}));
}

void FixtureTest::reset_world_empties_the_bus_and_the_snapshot() {
    // Every global is set to something nonzero and ret is filled, so the reset can be seen
    // clearing each one.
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
    // With the bus emptied, init finds no mouse and reports −1.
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
    // Twenty polling exchanges, each of which pauses once.
    for (int i = 0; i < 20; ++i) QVERIFY(zep_set_get_polling(true, &polling));
    // A real sleep would take at least 20 pauses of wall time, so staying under that shows the
    // pause is only recorded.
    QVERIFY(clock.elapsed() < 20 * ZEP_EXCHANGE_PAUSE_MS);
    QCOMPARE(recorded_pauses(), 20);
    QCOMPARE(recorded_pause_lengths(), QList<int>(20, ZEP_EXCHANGE_PAUSE_MS));
    // Closes the device before the reset.
    zep_exit();
    reset_world();
    // The reset also clears the recorded pauses.
    QCOMPARE(recorded_pauses(), 0);
}

void FixtureTest::drag_slider_passes_through_each_value_data() {
    QTest::addColumn<QList<int>>("path");
    // Both paths start away from the slider's 30, so every point on them emits a value change.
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
    // The slider emits each point on the path exactly once, in order.
    QCOMPARE(values, path);
    // Capture changes once, on release, after the slider is already at the last point.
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
    // The click alone ends a capture, which is what the window's write-on-release reacts to.
    QCOMPARE(captures.count(), 1);
    QCOMPARE(slider.value(), 1);
}

void FixtureTest::requests_are_described_by_their_length_byte() {
    virtual_mouse::Report debounce{};
    // A length of 4 covers the code and four data bytes, so A4 and A5 are left out of the
    // description.
    debounce[ZEP_OFFSET_LENGTH] = 4;
    debounce[ZEP_OFFSET_CODE] = 0x05;
    for (std::size_t i = 0; i < 6; ++i) debounce[ZEP_OFFSET_DATA + i] = static_cast<std::uint8_t>(0xA0 + i);
    virtual_mouse::Report read{};
    // Length 0, so only the code is shown.
    read[ZEP_OFFSET_CODE] = 0x8F;
    read[ZEP_OFFSET_DATA] = 0x12;  // past the length: left out

    QCOMPARE(describe(debounce), QStringLiteral("05 A0 A1 A2 A3"));
    QCOMPARE(describe(read), QStringLiteral("8F"));
    QCOMPARE(described({debounce, read}), (QStringList{"05 A0 A1 A2 A3", "8F"}));
    // The second argument skips that many requests from the front; skipping both leaves an empty
    // list.
    QCOMPARE(described({debounce, read}, 1), QStringList{"8F"});
    QCOMPARE(described({debounce, read}, 2), QStringList{});
    QCOMPARE(codes_of({debounce, read}), (QList<int>{0x05, 0x8F}));
}

void FixtureTest::attempted_requests_keep_the_failed_sends() {
    const auto id = virtual_mouse::plug(virtual_mouse::ZEP_VENDOR, vanta_4k_cable);
    QCOMPARE(zep_init()->status, 0);
    virtual_mouse::clear_log();
    // Only the first send fails, so the next polling read goes through.
    virtual_mouse::faults(id).sends_fail = 1;
    std::int32_t polling = 0;
    QVERIFY(!zep_set_get_polling(true, &polling));
    QVERIFY(zep_set_get_polling(true, &polling));
    zep_exit();

    // attempted_requests keeps the failed send as well; sent() holds only the exchange that went
    // through.
    QCOMPARE(codes_of(attempted_requests()), (QList<int>{0x82, 0x82}));
    QCOMPARE(codes_of(virtual_mouse::sent()), QList<int>{0x82});
    QCOMPARE(codes_of(sent_with_code(0x82)), QList<int>{0x82});
    // sent_with_code matches the whole code byte, so 0x02 does not match a sent 0x82.
    QVERIFY(sent_with_code(0x02).empty());
}

void FixtureTest::faults_are_injected_by_name_data() {
    QTest::addColumn<QString>("fault");
    QTest::addColumn<int>("sends_fail");
    QTest::addColumn<int>("fetches_fail");
    QTest::addColumn<int>("bad_status");
    QTest::newRow("send") << "send" << 1 << 0 << 0;
    QTest::newRow("fetch") << "fetch" << 0 << 1 << 0;
    QTest::newRow("status") << "status" << 0 << 0 << 1;
    // A name can carry a count: "send twice" fails two sends.
    QTest::newRow("send twice") << "send twice" << 2 << 0 << 0;
}

void FixtureTest::faults_are_injected_by_name() {
    QFETCH(QString, fault);
    QFETCH(int, sends_fail);
    QFETCH(int, fetches_fail);
    QFETCH(int, bad_status);
    const auto id = virtual_mouse::plug(virtual_mouse::ZEP_VENDOR, vanta_4k_cable);
    inject_fault(id, fault);
    const virtual_mouse::Faults& faults = virtual_mouse::faults(id);
    QCOMPARE(faults.sends_fail, sends_fail);
    QCOMPARE(faults.fetches_fail, fetches_fail);
    QCOMPARE(faults.bad_status, bad_status);
}

// The named cables are the first one discovery knows for each model.
void FixtureTest::cable_products_follow_the_probe_list() {
    QCOMPARE(zep_cable, std::uint16_t{0x0022});
    QCOMPARE(vanta_4k_cable, std::uint16_t{0x6108});
    QCOMPARE(vanta_core_cable, std::uint16_t{0x6104});
    QCOMPARE(strata_core_cable, std::uint16_t{0x6204});
    QCOMPARE(strata_4k_cable, std::uint16_t{0x6208});
    // A model number the probe list does not know gives product 0.
    QCOMPARE(cable_product(5), std::uint16_t{0});
}

QTEST_MAIN(FixtureTest)
#include "test_fixture.moc"
