// The battery is read again once a minute while the window is shown and the
// mouse is there: one timeout at a time, nothing else, and no reading while
// the window is hidden.
#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QtTest>

#include "window_fixture.h"

class BatteryTest : public QObject, private WindowUnderTest {
    Q_OBJECT

private slots:
    void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }
    void init();
    void cleanup() { window.reset(); }

    void read_again_once_a_minute();
    void only_while_the_window_is_shown();
    void a_failed_reading_keeps_the_last_one();
    void a_level_out_of_range_is_shown_as_unknown_data();
    void a_level_out_of_range_is_shown_as_unknown();

private:
    int battery_reads() const { return static_cast<int>(sent_with_code(0x8F).size()); }
};

void BatteryTest::init() {
    reset_world();
    script = ScriptedSeams{};
}

void BatteryTest::read_again_once_a_minute() {
    open_window(vanta_4k_cable);
    QCOMPARE(script.pending_timeouts(), QList<int>{FormZEP::battery_interval_ms});
    QCOMPARE(window->zep_battery_progressBar->text(), QStringLiteral("80%"));

    // The battery runs down and goes on charge between readings.
    virtual_mouse::settings(mouse).battery_raw = 72;
    virtual_mouse::settings(mouse).charging = 1;
    script.advance(FormZEP::battery_interval_ms - 1);
    QCOMPARE(battery_reads(), 0);
    script.advance(1);

    // One exchange: the battery and nothing else, presented without a write.
    QCOMPARE(codes_of(virtual_mouse::sent()), QList<int>{0x8F});
    QCOMPARE(window->zep_battery_progressBar->value(), 60);
    QCOMPARE(window->zep_battery_progressBar->text(), QStringLiteral("60% charging"));
    QVERIFY(window->zep_charging_label->isVisible());
    // Re-armed: still exactly one timeout waiting.
    QCOMPARE(script.pending_timeouts(), QList<int>{FormZEP::battery_interval_ms});

    script.advance(10 * FormZEP::battery_interval_ms);
    QCOMPARE(battery_reads(), 11);
    QCOMPARE(codes_of(virtual_mouse::sent()), QList<int>(11, 0x8F));
    QVERIFY(script.messages.isEmpty());
}

void BatteryTest::only_while_the_window_is_shown() {
    open_window(vanta_4k_cable);
    window->hide();
    QVERIFY(script.pending_timeouts().isEmpty());
    script.advance(5 * FormZEP::battery_interval_ms);
    QCOMPARE(battery_reads(), 0);

    window->show();
    QCOMPARE(script.pending_timeouts(), QList<int>{FormZEP::battery_interval_ms});
    script.advance(FormZEP::battery_interval_ms);
    QCOMPARE(battery_reads(), 1);
}

void BatteryTest::a_failed_reading_keeps_the_last_one() {
    open_window(vanta_4k_cable);
    virtual_mouse::settings(mouse).battery_raw = 13;
    virtual_mouse::faults(mouse).bad_status = 1;

    script.advance(FormZEP::battery_interval_ms);

    QCOMPARE(window->zep_battery_progressBar->value(), 80);
    QVERIFY(script.messages.isEmpty());
    // The next minute reads it again.
    script.advance(FormZEP::battery_interval_ms);
    QCOMPARE(window->zep_battery_progressBar->value(), 10);
}

// A raw level above full charge (101 to 255) tells nothing: the bar is
// empty and says no percentage, at start-up and at a later reading, until a
// real level comes again.
void BatteryTest::a_level_out_of_range_is_shown_as_unknown_data() {
    QTest::addColumn<int>("raw");
    QTest::addColumn<bool>("charging");
    QTest::newRow("just above full") << 101 << false;
    QTest::newRow("just above full, charging") << 101 << true;
    QTest::newRow("highest raw level") << 255 << false;
    QTest::newRow("highest raw level, charging") << 255 << true;
}

void BatteryTest::a_level_out_of_range_is_shown_as_unknown() {
    QFETCH(int, raw);
    QFETCH(bool, charging);
    virtual_mouse::Settings settings = virtual_mouse::factory_settings();
    settings.battery_raw = static_cast<std::uint8_t>(raw);
    settings.charging = charging ? 1 : 0;
    open_window(vanta_4k_cable, settings);
    QProgressBar* bar = window->zep_battery_progressBar;

    QVERIFY2(bar->value() < bar->minimum(), qPrintable(QString::number(bar->value())));
    QCOMPARE(bar->text(), QString());
    QCOMPARE(window->zep_charging_label->isVisible(), charging);

    // A real level, then out of range again.
    virtual_mouse::settings(mouse).battery_raw = 86;
    script.advance(FormZEP::battery_interval_ms);
    QCOMPARE(bar->value(), 80);
    QCOMPARE(bar->text(), charging ? QStringLiteral("80% charging") : QStringLiteral("80%"));
    virtual_mouse::settings(mouse).battery_raw = static_cast<std::uint8_t>(raw);
    script.advance(FormZEP::battery_interval_ms);
    QVERIFY(bar->value() < bar->minimum());
    QCOMPARE(bar->text(), QString());
    QVERIFY(script.messages.isEmpty());
}

QTEST_MAIN(BatteryTest)
#include "test_battery.moc"
