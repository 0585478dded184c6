// Another program holding the mouse's lock (a torvalectl stopped in the
// middle of an exchange): the window still appears, says so in its status
// strip, writes nothing, and loads the mouse from the event loop once the
// lock is free. Its own thread waits for the lock no longer than one exchange.
// The Profile menu says so too, with nothing written.
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>
#include <optional>

#include "firmware.h"
#include "window_fixture.h"
#include "zep_device_lock.h"

namespace {

const QString busy_text = QStringLiteral("the mouse is busy: another Torvale program is using it");

// A profile that changes the lift-off distance and then angle snapping.
QString two_change_profile(const QTemporaryDir& folder) {
    const QString path = folder.filePath(QStringLiteral("two.json"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return {};
    file.write(R"({"format": "torvale-profile", "version": 1, "model": "ZEP",
                   "settings": {"lift_off": "high", "angle_snapping": true}})");
    return path;
}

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
    void a_profile_is_not_loaded_onto_a_held_mouse();
    void a_profile_is_not_saved_from_a_held_mouse();
    void a_profile_load_stopped_by_the_lock_says_so_data();
    void a_profile_load_stopped_by_the_lock_says_so();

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

void BusyMouseTest::a_profile_is_not_loaded_onto_a_held_mouse() {
    open_window(0x6108);
    const QTemporaryDir folder;
    const QString path = two_change_profile(folder);
    QVERIFY(!path.isEmpty());
    const virtual_mouse::Settings before = virtual_mouse::settings(mouse);
    hold_the_lock();

    const std::optional<FormZEP::ProfileLoad> loaded = window->load_profile(path);
    QVERIFY(loaded.has_value());
    QCOMPARE(loaded->headline, QStringLiteral("The mouse is busy: another Torvale program is using it; the "
                                              "profile \"two\" was not loaded."));
    QCOMPARE(loaded->lines, QStringList());
    expect_busy();
    QVERIFY(virtual_mouse::sent().empty());
    QCOMPARE(virtual_mouse::settings(mouse), before);
}

void BusyMouseTest::a_profile_is_not_saved_from_a_held_mouse() {
    open_window(0x6108);
    const QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("held.json"));
    hold_the_lock();

    script.files_to_save << path;
    window->save_profile();
    QCOMPARE(script.messages,
             QStringList{QStringLiteral(
                 "The mouse is busy: another Torvale program is using it; no profile was saved.")});
    QVERIFY(!QFile::exists(path));
    QCOMPARE(window->mouse_state(), FormZEP::MouseState::busy);
    QCOMPARE(window->zep_status_label_1->text(), busy_text);
    QVERIFY(virtual_mouse::sent().empty());
}

void BusyMouseTest::a_profile_load_stopped_by_the_lock_says_so_data() {
    QTest::addColumn<int>("taken_after");  // the request whose answer lets the other program in
    QTest::addColumn<QString>("headline");
    QTest::addColumn<QString>("details");
    QTest::addColumn<int>("written");
    namespace code = virtual_mouse::firmware::code;

    // The LED is read last: the mouse was read whole, then taken before the first write.
    QTest::newRow("before the first write")
        << (code::led | ZEP_READ_FLAG)
        << QStringLiteral(
               "The mouse is busy: another Torvale program is using it; the profile \"two\" was not loaded.")
        << QStringLiteral("Lift-off distance: not reached\nAngle snapping: not reached") << 0;
    QTest::newRow("after the first write")
        << int{code::lift_off} << QStringLiteral("The profile \"two\" was loaded only in part.")
        << QStringLiteral(
               "The mouse is busy: another Torvale program is using it\nLift-off distance: written\n"
               "Angle snapping: not reached")
        << 1;
}

// Another program takes the lock the moment one of the window's exchanges
// lets go of it, between the reads and the writes or between two writes.
void BusyMouseTest::a_profile_load_stopped_by_the_lock_says_so() {
    QFETCH(int, taken_after);
    QFETCH(QString, headline);
    QFETCH(QString, details);
    QFETCH(int, written);
    open_window(0x6108);
    const QTemporaryDir folder;
    const QString path = two_change_profile(folder);
    QVERIFY(!path.isEmpty());
    other_program.emplace(virtual_mouse::path_of(mouse, 2));
    bool taken = false;
    virtual_mouse::faults(mouse).tamper = [&](std::uint8_t, virtual_mouse::Report&) {
        if (taken || virtual_mouse::sent().back()[ZEP_OFFSET_CODE] != taken_after) return;
        // The window's exchange ends here: its lock goes, the other program's comes.
        zep_exchange_lock().let_go();
        taken = other_program->try_hold() == zep_lock_try::taken;
    };
    virtual_mouse::clear_log();

    const std::optional<FormZEP::ProfileLoad> loaded = window->load_profile(path);
    QVERIFY(taken);
    QVERIFY(loaded.has_value());
    QCOMPARE(loaded->headline, headline);
    QCOMPARE(loaded->lines.join(QLatin1Char('\n')), details);
    QCOMPARE(virtual_mouse::writes_sent(), written);
    QCOMPARE(virtual_mouse::settings(mouse).lift_off, written > 0 ? 2 : 1);
    QCOMPARE(virtual_mouse::settings(mouse).angle, 0);
    expect_busy();
}

QTEST_MAIN(BusyMouseTest)
#include "test_busy_mouse.moc"
