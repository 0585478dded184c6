// The window follows the mouse: unplugged during the load, between changes or
// during a reset, it says so once in the status strip, disables the controls
// and writes nothing from a snapshot it did not read; plugged back in (the
// same mouse or another model) it is loaded and presented as Refresh does. A
// receiver whose mouse is asleep or off is told apart from a missing one.
// The virtual mouse announces its devices through the same udev monitor the
// program listens to.
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>
#include <algorithm>

#include "window_fixture.h"

namespace {

using virtual_mouse::Report;
using virtual_mouse::Settings;

const QList<int> load_codes{0x82, 0x83, 0x84, 0x85, 0x86, 0x87, 0x91, 0x88, 0x8F, 0x05};
constexpr std::uint16_t vanta_4k_receiver = 0x6107;
constexpr int whole_reset_wait = FormZEP::reset_wait_steps * FormZEP::reset_step_ms;

bool only_reads(const std::vector<Report>& requests) {
    return std::all_of(requests.begin(), requests.end(),
                       [](const Report& request) { return (request[ZEP_OFFSET_CODE] & ZEP_READ_FLAG) != 0; });
}

}  // namespace

class PresenceTest : public QObject, private WindowUnderTest {
    Q_OBJECT

private slots:
    void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }
    void init();
    void cleanup() { window.reset(); }

    void unplugged_between_changes();
    void change_after_an_unnoticed_unplug_says_so_once();
    void plugged_back_in_is_loaded_and_presented_data();
    void plugged_back_in_is_loaded_and_presented();
    void unplugged_during_the_load();
    void unplugged_during_the_reset_data();
    void unplugged_during_the_reset();
    void battery_reading_finds_the_mouse_gone();
    void another_device_going_changes_nothing();
    void receiver_whose_mouse_is_asleep_at_start();
    void mouse_falls_asleep_behind_its_receiver();

private:
    void expect_disconnected(const char* why) const;
    void expect_present() const;
};

void PresenceTest::init() {
    reset_world();
    script = ScriptedSeams{};
}

void PresenceTest::expect_disconnected(const char* why) const {
    QVERIFY2(window->mouse_state() == FormZEP::MouseState::disconnected, why);
    QCOMPARE(window->zep_status_label_1->text(), QStringLiteral("Mouse disconnected"));
    for (QWidget* control :
         {static_cast<QWidget*>(window->groupBox1), static_cast<QWidget*>(window->groupBox2),
          static_cast<QWidget*>(window->groupBox3), static_cast<QWidget*>(window->zep_reset_button)})
        QVERIFY2(!control->isEnabled(), qPrintable(control->objectName()));
    // Refresh stays: the user may look for the mouse again.
    QVERIFY(window->refresh_btn->isEnabled());
    QVERIFY(script.messages.isEmpty());
}

void PresenceTest::expect_present() const {
    QCOMPARE(window->mouse_state(), FormZEP::MouseState::present);
    QCOMPARE(window->zep_status_label_1->text(), QStringLiteral("[   ]"));
    QVERIFY(window->groupBox1->isEnabled());
    QVERIFY(window->zep_reset_button->isEnabled());
}

void PresenceTest::unplugged_between_changes() {
    open_window(vanta_4k_cable);

    virtual_mouse::unplug(mouse);

    // Told by the system's device manager, not found by polling.
    QTRY_COMPARE(window->mouse_state(), FormZEP::MouseState::disconnected);
    expect_disconnected("unplugged");
    QVERIFY(virtual_mouse::sent().empty());
    QVERIFY(script.pending_timeouts().isEmpty());  // no battery reading of a missing mouse
}

void PresenceTest::change_after_an_unnoticed_unplug_says_so_once() {
    open_window(vanta_4k_cable, with_switches(1, 0, 0, 1, 2));

    // The change comes before the news of the unplug does.
    virtual_mouse::unplug(mouse);
    window->zep_angle_checkBox->click();

    expect_disconnected("the write failed because the mouse is gone");
    QCOMPARE(attempted_requests().size(), std::size_t{1});
    // The news arrives later and changes nothing; more changes write nothing.
    QTest::qWait(50);
    window->zep_angle_checkBox->click();
    window->zep_led_state_checkBox->click();
    expect_disconnected("still gone");
    QCOMPARE(attempted_requests().size(), std::size_t{1});
}

void PresenceTest::plugged_back_in_is_loaded_and_presented_data() {
    QTest::addColumn<int>("product");  // 0: the same mouse again
    QTest::addColumn<QString>("name");
    QTest::newRow("the same mouse") << 0 << "ZEP Vanta 4K Wireless";
    QTest::newRow("another model") << int{strata_core_cable} << "VEL Strata Core";
    QTest::newRow("another model's receiver") << 0x6207 << "VEL Strata 4K";
}

void PresenceTest::plugged_back_in_is_loaded_and_presented() {
    QFETCH(int, product);
    QFETCH(QString, name);
    open_window(vanta_4k_cable);
    virtual_mouse::unplug(mouse);
    QTRY_COMPARE(window->mouse_state(), FormZEP::MouseState::disconnected);

    Settings changed = virtual_mouse::factory_settings();
    changed.polling = 8;
    if (product == 0) {
        virtual_mouse::settings(mouse) = changed;  // changed elsewhere meanwhile
        virtual_mouse::replug(mouse);
    } else {
        virtual_mouse::plug(virtual_mouse::ZEP_VENDOR, static_cast<std::uint16_t>(product), changed);
    }

    QTRY_COMPARE(window->mouse_state(), FormZEP::MouseState::present);
    expect_present();
    QCOMPARE(codes_of(virtual_mouse::sent()).mid(0, load_codes.size()), load_codes);
    QCOMPARE(window->mousename->text(), name);
    QCOMPARE(window->zep_polling_rate_label->text(), QStringLiteral("125 Hz"));
    QCOMPARE(window->pictureBox1->isVisibleTo(window.get()), product == 0);
    QVERIFY(script.messages.isEmpty());
    QVERIFY(virtual_mouse::protocol_errors().empty());
    // The battery is read once a minute again.
    QCOMPARE(script.pending_timeouts(), QList<int>{FormZEP::battery_interval_ms});
}

void PresenceTest::unplugged_during_the_load() {
    const auto id = virtual_mouse::plug(virtual_mouse::ZEP_VENDOR, vanta_4k_cable,
                                        with_switches(2, 1, 0, 0, 1));  // each would be written back
    virtual_mouse::faults(id).unplug_after = 3;

    window = make_window(script);

    // The window stands, but shows nothing it did not read and writes nothing.
    QVERIFY(window->device_found());
    QVERIFY(window->isVisible());
    QCOMPARE(codes_of(virtual_mouse::sent()), (QList<int>{0x82, 0x83, 0x84}));
    QVERIFY(only_reads(attempted_requests()));
    expect_disconnected("gone during the load");

    virtual_mouse::clear_log();
    virtual_mouse::replug(id);
    QTRY_COMPARE(window->mouse_state(), FormZEP::MouseState::present);
    QCOMPARE(codes_of(virtual_mouse::sent()).mid(0, load_codes.size()), load_codes);
    QVERIFY(window->zep_liftoff_high_radioButton->isChecked());
    QVERIFY(window->zep_angle_checkBox->isChecked());
}

void PresenceTest::unplugged_during_the_reset_data() {
    QTest::addColumn<bool>("back_before_the_end");
    QTest::newRow("back before the wait ends") << true;
    QTest::newRow("still gone when it ends") << false;
}

void PresenceTest::unplugged_during_the_reset() {
    QFETCH(bool, back_before_the_end);
    open_window(vanta_4k_cable);
    QTest::mouseClick(window->zep_reset_button, Qt::LeftButton);
    script.advance(FormZEP::reset_step_ms);

    // A mouse that re-enumerates after its reset goes and comes back.
    virtual_mouse::unplug(mouse);
    QTest::qWait(20);
    QCOMPARE(window->mouse_state(), FormZEP::MouseState::resetting);
    if (back_before_the_end) {
        virtual_mouse::replug(mouse);
        QTest::qWait(20);
    }
    script.advance(whole_reset_wait);

    if (back_before_the_end) {
        QCOMPARE(script.messages, QStringList{"Reset OK"});
        expect_present();
        return;
    }
    QCOMPARE(script.messages, QStringList{"Reset Error"});
    script.messages.clear();
    expect_disconnected("gone after the reset");
    virtual_mouse::replug(mouse);
    QTRY_COMPARE(window->mouse_state(), FormZEP::MouseState::present);
    QVERIFY(script.messages.isEmpty());
}

void PresenceTest::battery_reading_finds_the_mouse_gone() {
    open_window(vanta_4k_cable);
    window->zep_battery_progressBar->setValue(60);
    // Unplugged with the news of it lost: the minute's reading finds out.
    virtual_mouse::faults(mouse).sends_fail = 1000;
    virtual_mouse::unplug(mouse);
    script.advance(FormZEP::battery_interval_ms);

    expect_disconnected("the battery reading failed");
    QCOMPARE(window->zep_battery_progressBar->value(), 60);
}

void PresenceTest::another_device_going_changes_nothing() {
    open_window(vanta_4k_cable);
    const auto other = virtual_mouse::plug(0x1234, 0x5678);
    virtual_mouse::unplug(other);
    QTest::qWait(50);

    expect_present();
    QVERIFY(virtual_mouse::sent().empty());
    QVERIFY(script.messages.isEmpty());
}

void PresenceTest::receiver_whose_mouse_is_asleep_at_start() {
    Settings asleep = with_switches(2, 1, 0, 0, 1);
    asleep.connect_state = 0;
    const auto id = virtual_mouse::plug(virtual_mouse::ZEP_VENDOR, vanta_4k_receiver, asleep);

    window = make_window(script);

    QVERIFY(window->device_found());
    QCOMPARE(window->mouse_state(), FormZEP::MouseState::asleep);
    QCOMPARE(window->zep_status_label_1->text(), QStringLiteral("Mouse asleep or off"));
    QVERIFY(!window->groupBox1->isEnabled());
    QVERIFY(only_reads(attempted_requests()));
    QVERIFY(sent_with_code(0x90).size() >= 1);
    QVERIFY(script.messages.isEmpty());
    QVERIFY(virtual_mouse::protocol_errors().empty());

    // Asleep still, a minute later; then it wakes and the next minute finds it.
    script.advance(FormZEP::battery_interval_ms);
    QCOMPARE(window->mouse_state(), FormZEP::MouseState::asleep);
    virtual_mouse::settings(id).connect_state = 1;
    virtual_mouse::clear_log();
    script.advance(FormZEP::battery_interval_ms);
    QCOMPARE(window->mouse_state(), FormZEP::MouseState::present);
    QCOMPARE(codes_of(virtual_mouse::sent()).mid(1, load_codes.size()), load_codes);
    QVERIFY(window->zep_angle_checkBox->isChecked());
    QVERIFY(script.messages.isEmpty());
}

void PresenceTest::mouse_falls_asleep_behind_its_receiver() {
    open_window(vanta_4k_receiver);
    virtual_mouse::settings(mouse).connect_state = 0;

    window->zep_angle_checkBox->click();

    QCOMPARE(window->mouse_state(), FormZEP::MouseState::asleep);
    QCOMPARE(window->zep_status_label_1->text(), QStringLiteral("Mouse asleep or off"));
    QVERIFY(script.messages.isEmpty());
    QVERIFY(!window->groupBox3->isEnabled());
    // Refresh while it sleeps says the same, without a box.
    QTest::mouseClick(window->refresh_btn, Qt::LeftButton);
    QCOMPARE(window->mouse_state(), FormZEP::MouseState::asleep);
    QVERIFY(script.messages.isEmpty());
    // Awake, Refresh loads it.
    virtual_mouse::settings(mouse).connect_state = 1;
    QTest::mouseClick(window->refresh_btn, Qt::LeftButton);
    expect_present();
}

QTEST_MAIN(PresenceTest)
#include "test_presence.moc"
