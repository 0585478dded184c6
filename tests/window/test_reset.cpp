// The factory reset: asked first, then the reset command, a wait of at least
// eight seconds on the clock, on the event loop (the window keeps painting,
// its controls are disabled, a busy cursor and the status strip show the
// wait), then the search for the mouse until the deadline, the full reload
// and its outcome. A reset the mouse did not take is an error at once.
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

#include "window_fixture.h"

namespace {

using virtual_mouse::Report;
using virtual_mouse::Settings;

constexpr int whole_wait = FormZEP::reset_wait_steps * FormZEP::reset_step_ms;
constexpr int deadline = ZEP_RESET_RECOVERY_MS + ZEP_RESET_SEARCH_MS;

// Counts the paint events a widget receives.
class PaintCounter : public QObject {
public:
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++paints;
        return false;
    }
};

}  // namespace

class ResetTest : public QObject, private WindowUnderTest {
    Q_OBJECT

private slots:
    void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }
    void init();
    void cleanup() { window.reset(); }

    void reset_cancelled_does_nothing();
    void reset_reloads_the_factory_settings_data();
    void reset_reloads_the_factory_settings();
    void window_keeps_running_through_the_wait();
    void reset_the_mouse_does_not_take_data();
    void reset_the_mouse_does_not_take();
    void wait_is_never_shorter_than_eight_seconds_data();
    void wait_is_never_shorter_than_eight_seconds();
    void mouse_is_looked_for_until_the_deadline_data();
    void mouse_is_looked_for_until_the_deadline();
    void reset_after_which_the_mouse_is_gone();
    void reset_after_which_the_mouse_answers_badly_data();
    void reset_after_which_the_mouse_answers_badly();
    void closing_during_the_wait_cancels_it();

private:
    // The controls a user could otherwise reach.
    QList<QWidget*> controls() const {
        return {window->groupBox1,        window->groupBox2,         window->groupBox3,
                window->zep_reset_button, window->refresh_btn,       window->zep_dpi_btn_1,
                window->zep_key_btn_1,    window->zep_angle_checkBox};
    }
};

void ResetTest::init() {
    reset_world();
    script = ScriptedSeams{};
}

void ResetTest::reset_cancelled_does_nothing() {
    open_window(vanta_4k_cable);
    script.answers = {false};

    QTest::mouseClick(window->zep_reset_button, Qt::LeftButton);

    using Question = QPair<QString, QString>;
    QCOMPARE(script.questions, QList<Question>{Question("Are You Sure ? ", "Torvale")});
    QVERIFY(virtual_mouse::sent().empty());
    QVERIFY(!script.waits.contains(FormZEP::reset_step_ms));
    QVERIFY(script.messages.isEmpty());
    QCOMPARE(window->mouse_state(), FormZEP::MouseState::present);
    QVERIFY(window->groupBox1->isEnabled());
}

void ResetTest::reset_reloads_the_factory_settings_data() {
    QTest::addColumn<int>("product");
    QTest::addColumn<int>("target");

    QTest::newRow("cable") << int{vanta_4k_cable} << 0;
    QTest::newRow("receiver") << 0x6107 << 1;
}

void ResetTest::reset_reloads_the_factory_settings() {
    QFETCH(int, product);
    QFETCH(int, target);
    Settings changed = virtual_mouse::factory_settings();
    changed.polling = 8;
    changed.lift_off = 2;
    changed.debounce = 4;
    open_window(static_cast<std::uint16_t>(product), changed);
    const struct_zep_init* discovery = ret.get();
    const int opens = virtual_mouse::counters().opens;
    QCOMPARE(window->zep_polling_rate_label->text(), QStringLiteral("125 Hz"));

    QTest::mouseClick(window->zep_reset_button, Qt::LeftButton);

    // Only the command has gone out; the reload waits for the mouse.
    Report reset_command{};
    reset_command[2] = 0x01;
    reset_command[3] = 0x09;
    reset_command[4] = static_cast<std::uint8_t>(target);
    reset_command[5] = 0x01;
    QCOMPARE(virtual_mouse::sent().size(), std::size_t{1});
    QVERIFY(virtual_mouse::sent().front() == reset_command);
    script.advance(whole_wait - 1);
    QCOMPARE(virtual_mouse::sent().size(), std::size_t{1});
    QVERIFY(script.messages.isEmpty());
    script.advance(1);

    const std::vector<Report> requests = virtual_mouse::sent();
    QCOMPARE(script.waits.count(FormZEP::reset_step_ms), FormZEP::reset_wait_steps);
    QCOMPARE(virtual_mouse::counters().opens, opens + 1);
    // The full load, then "Low" selected again writes lift-off 1 back.
    const QList<int> after_reset{0x09, 0x82, 0x83, 0x84, 0x85, 0x86, 0x87, 0x91, 0x88, 0x8F, 0x05, 0x06};
    QCOMPARE(codes_of(requests), after_reset);
    QCOMPARE(describe(requests.back()), QStringLiteral("06 01"));
    QCOMPARE(script.messages, QStringList{"Reset OK"});
    QCOMPARE(window->zep_polling_rate_label->text(), QStringLiteral("1000 Hz"));
    QVERIFY(window->zep_liftoff_low_radioButton->isChecked());
    QCOMPARE(window->zep_debounce_label->text(), QStringLiteral("C"));
    // Found again as at start-up: the same mouse, in a discovery of its own.
    QVERIFY(ret.get() != discovery);
    QCOMPARE(ret->model, 1);
    QCOMPARE(ret->status, 0);
}

void ResetTest::window_keeps_running_through_the_wait() {
    open_window(vanta_4k_cable);
    PaintCounter counter;
    window->installEventFilter(&counter);

    QTest::mouseClick(window->zep_reset_button, Qt::LeftButton);

    QCOMPARE(window->mouse_state(), FormZEP::MouseState::resetting);
    QCOMPARE(window->zep_status_label_1->text(), QStringLiteral("Resetting…"));
    QVERIFY(window->zep_reset_progressBar->isVisible());
    QCOMPARE(window->zep_reset_progressBar->value(), 0);
    QCOMPARE(window->zep_reset_progressBar->maximum(), FormZEP::reset_wait_steps);
    QCOMPARE(window->cursor().shape(), Qt::BusyCursor);
    for (QWidget* control : controls()) QVERIFY2(!control->isEnabled(), qPrintable(control->objectName()));

    // The click has returned and the event loop runs: the window repaints.
    counter.paints = 0;
    window->update();
    QTRY_VERIFY(counter.paints > 0);

    // The progress follows the clock, a step a second, and nothing is sent.
    script.advance(3 * FormZEP::reset_step_ms);
    QCOMPARE(window->zep_reset_progressBar->value(), 3);
    QCOMPARE(virtual_mouse::sent().size(), std::size_t{1});
    // A click on a disabled control does nothing meanwhile.
    QTest::mouseClick(window->refresh_btn, Qt::LeftButton);
    QTest::mouseClick(window->zep_reset_button, Qt::LeftButton);
    QCOMPARE(script.questions.size(), 1);
    QCOMPARE(virtual_mouse::sent().size(), std::size_t{1});

    script.advance(whole_wait);
    QCOMPARE(script.messages, QStringList{"Reset OK"});
    QCOMPARE(window->mouse_state(), FormZEP::MouseState::present);
    QCOMPARE(window->zep_status_label_1->text(), QStringLiteral("[   ]"));
    QVERIFY(!window->zep_reset_progressBar->isVisible());
    QCOMPARE(window->cursor().shape(), Qt::ArrowCursor);
    for (QWidget* control : controls()) QVERIFY2(control->isEnabled(), qPrintable(control->objectName()));
}

void ResetTest::reset_the_mouse_does_not_take_data() {
    QTest::addColumn<QString>("fault");
    QTest::newRow("the answer is lost") << "fetch";
    QTest::newRow("the mouse refuses") << "status";
    QTest::newRow("the command is not sent") << "send";
}

void ResetTest::reset_the_mouse_does_not_take() {
    QFETCH(QString, fault);
    Settings changed = virtual_mouse::factory_settings();
    changed.polling = 8;
    open_window(zep_cable, changed);
    const int opens = virtual_mouse::counters().opens;
    inject_fault(mouse, fault);

    QTest::mouseClick(window->zep_reset_button, Qt::LeftButton);

    // Said at once; nothing is waited for and nothing is loaded again.
    QCOMPARE(script.messages, QStringList{"Reset Error"});
    QCOMPARE(codes_of(attempted_requests()), QList<int>{0x09});
    QVERIFY(!script.waits.contains(FormZEP::reset_step_ms));
    script.advance(2 * deadline);
    QCOMPARE(codes_of(attempted_requests()), QList<int>{0x09});
    QCOMPARE(virtual_mouse::counters().opens, opens);
    QCOMPARE(script.messages, QStringList{"Reset Error"});
    // The mouse is still there, as it was, and the window works on.
    QCOMPARE(window->mouse_state(), FormZEP::MouseState::present);
    QVERIFY(window->groupBox1->isEnabled());
    QCOMPARE(window->zep_polling_rate_label->text(), QStringLiteral("125 Hz"));
    QVERIFY(!window->zep_reset_progressBar->isVisible());
}

void ResetTest::wait_is_never_shorter_than_eight_seconds_data() {
    QTest::addColumn<int>("early_by");
    QTest::newRow("timers on time") << 0;
    QTest::newRow("timers 30 ms early") << 30;
    QTest::newRow("timers 400 ms early") << 400;
}

void ResetTest::wait_is_never_shorter_than_eight_seconds() {
    QFETCH(int, early_by);
    open_window(vanta_4k_cable);
    script.fires_early_by = early_by;
    const int opens = virtual_mouse::counters().opens;
    const int enumerations = virtual_mouse::counters().enumerations;

    QTest::mouseClick(window->zep_reset_button, Qt::LeftButton);
    script.advance(whole_wait - 1);

    // However early the timers fire, the mouse is not looked for yet.
    QCOMPARE(virtual_mouse::counters().enumerations, enumerations);
    QCOMPARE(window->mouse_state(), FormZEP::MouseState::resetting);
    QVERIFY(window->zep_reset_progressBar->value() < FormZEP::reset_wait_steps);
    QVERIFY(script.messages.isEmpty());
    script.advance(1);

    QCOMPARE(script.messages, QStringList{"Reset OK"});
    QCOMPARE(virtual_mouse::counters().opens, opens + 1);
    QCOMPARE(window->mouse_state(), FormZEP::MouseState::present);
}

void ResetTest::mouse_is_looked_for_until_the_deadline_data() {
    // Milliseconds after the reset, just before a look; -1: never.
    QTest::addColumn<int>("back_at");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("told_at");
    QTest::newRow("back three seconds into the search")
        << whole_wait + 2999 << "Reset OK" << whole_wait + 3000;
    QTest::newRow("back for the last look") << deadline - 1 << "Reset OK" << deadline;
    QTest::newRow("never back") << -1 << reset_without_return << deadline;
}

void ResetTest::mouse_is_looked_for_until_the_deadline() {
    QFETCH(int, back_at);
    QFETCH(QString, message);
    QFETCH(int, told_at);
    open_window(vanta_4k_cable);
    virtual_mouse::faults(mouse).unplug_after = 1;  // gone once the reset command is through

    QTest::mouseClick(window->zep_reset_button, Qt::LeftButton);
    if (back_at >= 0) {
        script.advance(back_at);
        virtual_mouse::replug(mouse);
    }
    script.advance(told_at - 1 - script.now);
    QVERIFY(script.messages.isEmpty());
    QCOMPARE(window->mouse_state(), FormZEP::MouseState::resetting);
    QVERIFY(!window->refresh_btn->isEnabled());
    script.advance(1);

    QCOMPARE(script.messages, QStringList{message});
    QCOMPARE(window->mouse_state(),
             back_at >= 0 ? FormZEP::MouseState::present : FormZEP::MouseState::disconnected);
    // No look is left waiting; a mouse that is back has its battery read.
    QCOMPARE(script.pending_timeouts(),
             back_at >= 0 ? QList<int>{FormZEP::battery_interval_ms} : QList<int>{});
    QVERIFY(virtual_mouse::protocol_errors().empty());
}

void ResetTest::reset_after_which_the_mouse_is_gone() {
    open_window(vanta_4k_cable);
    const struct_zep_init* discovery = ret.get();
    virtual_mouse::faults(mouse).unplug_after = 1;  // gone once the reset command is through

    QTest::mouseClick(window->zep_reset_button, Qt::LeftButton);
    script.advance(deadline);

    QCOMPARE(codes_of(virtual_mouse::sent()), QList<int>{0x09});
    // One message, and the status strip keeps saying what became of the mouse.
    QCOMPARE(script.messages, QStringList{reset_without_return});
    QVERIFY(ret.get() != discovery);
    QCOMPARE(ret->status, -1);
    QCOMPARE(window->mouse_state(), FormZEP::MouseState::disconnected);
    QCOMPARE(window->zep_status_label_1->text(), QStringLiteral("Mouse disconnected"));
    QVERIFY(!window->groupBox1->isEnabled());
    QVERIFY(window->refresh_btn->isEnabled());
}

// The mouse took the reset and is found again, but its answers fail: the
// reset is not called an error, and the status strip says why nothing is shown.
void ResetTest::reset_after_which_the_mouse_answers_badly_data() {
    QTest::addColumn<QString>("fault");
    QTest::newRow("answers lost") << "fetch";
    QTest::newRow("answers short") << "short";
}

void ResetTest::reset_after_which_the_mouse_answers_badly() {
    QFETCH(QString, fault);
    open_window(vanta_4k_cable);
    QTest::mouseClick(window->zep_reset_button, Qt::LeftButton);
    QCOMPARE(codes_of(virtual_mouse::sent()), QList<int>{0x09});
    QCOMPARE(window->mouse_state(), FormZEP::MouseState::resetting);
    if (fault == "fetch") virtual_mouse::faults(mouse).fetches_fail = 1000;
    if (fault == "short") virtual_mouse::faults(mouse).short_answers = 1000;

    script.advance(deadline);

    QCOMPARE(script.messages, QStringList{reset_without_return});
    QVERIFY(!script.messages.contains(QStringLiteral("Reset Error")));
    QVERIFY(mouse_found(ret));
    QCOMPARE(window->mouse_state(), FormZEP::MouseState::not_answering);
    QCOMPARE(window->zep_status_label_1->text(), QStringLiteral("Mouse does not answer properly"));
    QVERIFY(!window->groupBox1->isEnabled());
    QVERIFY(window->refresh_btn->isEnabled());
}

void ResetTest::closing_during_the_wait_cancels_it() {
    open_window(vanta_4k_cable);
    QTest::mouseClick(window->zep_reset_button, Qt::LeftButton);
    QVERIFY(script.pending_timeouts().contains(FormZEP::reset_step_ms));

    window.reset();

    QVERIFY(script.pending_timeouts().isEmpty());
    script.advance(whole_wait);
    QCOMPARE(codes_of(virtual_mouse::sent()), QList<int>{0x09});
    QVERIFY(script.messages.isEmpty());
}

QTEST_MAIN(ResetTest)
#include "test_reset.moc"
