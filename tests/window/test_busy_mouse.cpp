// Another program holding the mouse's lock (a torvalectl stopped in the
// middle of an exchange): the window still appears, says so in its status
// strip, writes nothing, and loads the mouse from the event loop once the
// lock is free. Its own thread waits for the lock no longer than one exchange.
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QtTest>
#include <optional>

#include "window_fixture.h"
#include "zep_device_lock.h"

namespace {

const QString busy_text = QStringLiteral("the mouse is busy: another Torvale program is using it");

}  // namespace

class BusyMouseTest : public QObject, private WindowUnderTest {
    Q_OBJECT

private slots:
    void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }
    void init();
    void cleanup();

    void held_before_the_window_starts();
    void held_when_a_change_is_written();
    void unplugged_while_busy();

private:
    // The lock as another program has it open.
    void hold_the_lock();
    void expect_busy() const;
    void expect_present() const;

    std::optional<zep_device_lock> other_program;
};

void BusyMouseTest::init() {
    reset_world();
    script = ScriptedSeams{};
    // No real waits: every try for a held lock gives up at once.
    zep_set_lock_wait(0);
}

void BusyMouseTest::cleanup() {
    window.reset();
    other_program.reset();
}

void BusyMouseTest::hold_the_lock() {
    other_program.emplace(virtual_mouse::path_of(mouse, 2));
    QCOMPARE(other_program->try_hold(), zep_lock_try::taken);
}

void BusyMouseTest::expect_busy() const {
    QCOMPARE(window->mouse_state(), FormZEP::MouseState::busy);
    QCOMPARE(window->zep_status_label_1->text(), busy_text);
    for (QWidget* control :
         {static_cast<QWidget*>(window->groupBox1), static_cast<QWidget*>(window->groupBox2),
          static_cast<QWidget*>(window->groupBox3), static_cast<QWidget*>(window->zep_reset_button)})
        QVERIFY2(!control->isEnabled(), qPrintable(control->objectName()));
    QVERIFY(script.messages.isEmpty());
}

void BusyMouseTest::expect_present() const {
    QCOMPARE(window->mouse_state(), FormZEP::MouseState::present);
    QCOMPARE(window->zep_status_label_1->text(), QStringLiteral("[   ]"));
    QVERIFY(window->groupBox1->isEnabled());
}

void BusyMouseTest::held_before_the_window_starts() {
    mouse = virtual_mouse::plug(virtual_mouse::ZEP_VENDOR, 0x6108);
    hold_the_lock();

    window = make_window(script);
    QVERIFY(window->device_found());
    QVERIFY(window->isVisible());
    expect_busy();
    QVERIFY(virtual_mouse::sent().empty());
    // From here on the window's thread waits at most one exchange for the lock.
    QCOMPARE(zep_set_lock_wait(0), FormZEP::lock_wait_ms);
    QVERIFY(FormZEP::lock_wait_ms <= ZEP_EXCHANGE_PAUSE_MS);

    // Still held: tried again later, still busy, still nothing sent.
    QCOMPARE(script.pending_timeouts(), QList<int>{FormZEP::busy_retry_ms});
    script.advance(FormZEP::busy_retry_ms);
    expect_busy();
    QVERIFY(virtual_mouse::sent().empty());

    other_program->let_go();
    script.advance(FormZEP::busy_retry_ms);
    expect_present();
    QVERIFY(!virtual_mouse::sent().empty());
}

void BusyMouseTest::held_when_a_change_is_written() {
    open_window(0x6108, with_switches(1, 0, 0, 1, 2));
    expect_present();
    hold_the_lock();

    window->zep_angle_checkBox->click();
    expect_busy();
    QVERIFY(virtual_mouse::sent().empty());
    QCOMPARE(virtual_mouse::settings(mouse).angle, 0);

    other_program->let_go();
    script.advance(FormZEP::busy_retry_ms);
    expect_present();
    // The window shows what the mouse holds, not the change it could not write.
    QVERIFY(!window->zep_angle_checkBox->isChecked());
    QCOMPARE(virtual_mouse::settings(mouse).angle, 0);
}

// Busy is no reason to miss the mouse going.
void BusyMouseTest::unplugged_while_busy() {
    open_window(0x6108);
    hold_the_lock();
    window->zep_angle_checkBox->click();
    expect_busy();

    virtual_mouse::unplug(mouse);
    QTRY_COMPARE(window->mouse_state(), FormZEP::MouseState::disconnected);
    QCOMPARE(window->zep_status_label_1->text(), QStringLiteral("Mouse disconnected"));
}

QTEST_MAIN(BusyMouseTest)
#include "test_busy_mouse.moc"
