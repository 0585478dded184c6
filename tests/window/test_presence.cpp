// The window follows the mouse: unplugged during the load, between changes or
// during a reset, it says so once in the status strip, disables the controls
// and writes nothing from a snapshot it did not read; plugged back in (the
// same mouse or another model) it is loaded and presented as Refresh does. A
// receiver whose mouse is asleep or off is told apart from a missing one.
// The virtual mouse announces its devices through the same udev monitor the
// program listens to.
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>
#include <algorithm>
#include <initializer_list>
#include <string_view>

#include "window_fixture.h"

namespace {

using virtual_mouse::Report;
using virtual_mouse::Settings;

const QList<int> load_codes{0x82, 0x83, 0x84, 0x85, 0x86, 0x87, 0x91, 0x88, 0x8F, 0x05};
constexpr std::uint16_t vanta_4k_receiver = 0x6107;

// When the search for a mouse after a reset gives up.
constexpr int reset_deadline = ZEP_RESET_RECOVERY_MS + ZEP_RESET_SEARCH_MS;

// Plugs the mouse back in the moment its command interface's node goes,
// before anything else runs, for as long as it lives.
class ReplugAtOnce {
public:
    explicit ReplugAtOnce(virtual_mouse::DeviceId mouse)
        : listener(virtual_mouse::add_hotplug_listener([mouse](const virtual_mouse::Hotplug& change) {
              if (!change.added && change.node == virtual_mouse::path_of(mouse, 2))
                  virtual_mouse::replug(mouse);
          })) {}
    ~ReplugAtOnce() { virtual_mouse::remove_hotplug_listener(listener); }
    ReplugAtOnce(const ReplugAtOnce&) = delete;
    ReplugAtOnce& operator=(const ReplugAtOnce&) = delete;

private:
    int listener;
};

bool only_reads(const std::vector<Report>& requests) {
    return std::all_of(requests.begin(), requests.end(),
                       [](const Report& request) { return (request[ZEP_OFFSET_CODE] & ZEP_READ_FLAG) != 0; });
}

// No level value, battery, rate, letter, choice in any pair or function is
// shown, and nothing can be changed.
void expect_no_setting_shown(const FormZEP& window) {
    for (QPushButton* button : window.zep_dpi_btns) QCOMPARE(button->text(), QString());
    for (QPushButton* button : window.zep_key_btns) QCOMPARE(button->text(), QString());
    QCOMPARE(window.zep_dpi_level_combo->currentText(), QString());
    QCOMPARE(window.zep_polling_rate_label->text(), QString());
    QCOMPARE(window.zep_debounce_label->text(), QString());
    for (const QAbstractButton* choice : std::initializer_list<const QAbstractButton*>{
             window.zep_liftoff_low_radioButton, window.zep_liftoff_high_radioButton,
             window.zep_led_static_radioButton, window.zep_led_breath_radioButton, window.zep_angle_checkBox,
             window.zep_motion_checkBox, window.zep_led_state_checkBox}) {
        QVERIFY2(!choice->isChecked(), qPrintable(choice->objectName()));
    }
    QCOMPARE(window.zep_angle_checkBox->text(), QString());
    QCOMPARE(window.zep_led_state_checkBox->text(), QString());
    QCOMPARE(window.zep_battery_progressBar->text(), QString());
    QVERIFY(!window.zep_charging_label->isVisibleTo(&window));
    for (QWidget* control :
         {static_cast<QWidget*>(window.groupBox1), static_cast<QWidget*>(window.groupBox2),
          static_cast<QWidget*>(window.groupBox3), static_cast<QWidget*>(window.zep_reset_button),
          static_cast<QWidget*>(window.profile_btn)})
        QVERIFY2(!control->isEnabled(), qPrintable(control->objectName()));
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
    void quick_replug_leaves_no_dead_handle_data();
    void quick_replug_leaves_no_dead_handle();
    void receiver_whose_mouse_is_asleep_at_start();
    void asleep_at_start_shows_the_model_and_nothing_invented_data();
    void asleep_at_start_shows_the_model_and_nothing_invented();
    void asleep_at_start_wakes_on_refresh();
    void waiting_for_a_mouse_shows_nothing_invented();
    void mouse_falls_asleep_behind_its_receiver();
    void receiver_unplugged_while_its_mouse_sleeps();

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
    QVERIFY(hotplug_events_handled(3));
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
    QVERIFY(hotplug_events_handled(3));
    QCOMPARE(window->mouse_state(), FormZEP::MouseState::resetting);
    if (back_before_the_end) {
        virtual_mouse::replug(mouse);
        QVERIFY(hotplug_events_handled(6));
        QCOMPARE(window->mouse_state(), FormZEP::MouseState::resetting);
    }
    script.advance(reset_deadline);

    if (back_before_the_end) {
        QCOMPARE(script.messages, QStringList{"Reset OK"});
        expect_present();
        return;
    }
    QCOMPARE(script.messages, QStringList{reset_without_return});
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
    const int enumerations = virtual_mouse::counters().enumerations;
    const auto other = virtual_mouse::plug(0x1234, 0x5678);
    virtual_mouse::unplug(other);
    QVERIFY(hotplug_events_handled(6));

    expect_present();
    // The nodes that went are not the mouse's: no need even to list the devices.
    QCOMPARE(virtual_mouse::counters().enumerations, enumerations);
    QVERIFY(virtual_mouse::sent().empty());
    QVERIFY(script.messages.isEmpty());
}

void PresenceTest::quick_replug_leaves_no_dead_handle_data() {
    QTest::addColumn<QString>("when");
    QTest::addColumn<int>("product");
    QTest::newRow("idle, on the cable") << "idle" << int{vanta_4k_cable};
    QTest::newRow("idle, through the receiver") << "idle" << int{vanta_4k_receiver};
    QTest::newRow("during the load of a Refresh") << "refresh" << int{vanta_4k_cable};
    QTest::newRow("during the load at start-up") << "start-up" << int{vanta_4k_receiver};
}

// Pulled out and plugged back in before the window has heard of either: the
// device list shows the same node again, but the old handle is dead.
void PresenceTest::quick_replug_leaves_no_dead_handle() {
    QFETCH(QString, when);
    QFETCH(int, product);
    const auto product_id = static_cast<std::uint16_t>(product);
    if (when == "start-up") {
        mouse = virtual_mouse::plug(virtual_mouse::ZEP_VENDOR, product_id);
        virtual_mouse::faults(mouse).unplug_after = 3;  // in the middle of the load
        const ReplugAtOnce replug(mouse);
        window = make_window(script);
        QVERIFY(window->device_found());
    } else {
        open_window(product_id);
        if (when == "idle") {
            virtual_mouse::unplug(mouse);
            virtual_mouse::replug(mouse);
        } else {
            virtual_mouse::faults(mouse).unplug_after = 3;
            const ReplugAtOnce replug(mouse);
            QTest::mouseClick(window->refresh_btn, Qt::LeftButton);
        }
        QVERIFY(virtual_mouse::plugged(mouse));
        QVERIFY(hotplug_events_handled(6));
    }

    expect_present();
    QVERIFY(script.messages.isEmpty());
    // On a handle that answers: a change is written, and the battery is read.
    virtual_mouse::clear_log();
    window->zep_angle_checkBox->click();
    QVERIFY(script.messages.isEmpty());
    QCOMPARE(virtual_mouse::settings(mouse).angle, 1);
    QCOMPARE(window->zep_angle_checkBox->text(), QStringLiteral("Enabled"));
    virtual_mouse::settings(mouse).battery_raw = 13;
    script.advance(FormZEP::battery_interval_ms);
    QCOMPARE(sent_with_code(0x8F).size(), std::size_t{1});
    QCOMPARE(window->zep_battery_progressBar->value(), 10);
    expect_present();
    QVERIFY(virtual_mouse::protocol_errors().empty());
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

void PresenceTest::asleep_at_start_shows_the_model_and_nothing_invented_data() {
    QTest::addColumn<int>("product");
    QTest::addColumn<int>("model");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("picture");
    QTest::addColumn<bool>("six_buttons");
    QTest::newRow("ZEP Vanta 4K") << int{vanta_4k_receiver} << 1 << "ZEP Vanta 4K Wireless"
                                  << "pictureBox1" << true;
    QTest::newRow("VEL Strata Core") << 0x6203 << 3 << "VEL Strata Core"
                                     << "pictureBox2" << false;
    QTest::newRow("VEL Strata 4K") << 0x6207 << 4 << "VEL Strata 4K"
                                   << "pictureBox3" << false;
}

// Nothing was read, so nothing is shown as if it had been: no level values,
// no battery, no rate, no letter, no choice in any pair, no function.
void PresenceTest::asleep_at_start_shows_the_model_and_nothing_invented() {
    QFETCH(int, product);
    QFETCH(int, model);
    QFETCH(QString, name);
    QFETCH(QString, picture);
    QFETCH(bool, six_buttons);
    Settings asleep = virtual_mouse::factory_settings();
    asleep.connect_state = 0;
    virtual_mouse::plug(virtual_mouse::ZEP_VENDOR, static_cast<std::uint16_t>(product), asleep);

    window = make_window(script);

    QCOMPARE(window->mouse_state(), FormZEP::MouseState::asleep);
    QCOMPARE(window->zep_status_label_1->text(), QStringLiteral("Mouse asleep or off"));
    QCOMPARE(window->mousename->text(), name);
    for (const PictureBox* box : window->findChildren<PictureBox*>())
        QCOMPARE(box->isVisibleTo(window.get()), box->objectName() == picture);
    QCOMPARE(window->zep_key_btn_4->isVisibleTo(window.get()), six_buttons);
    // The model's own range; no value within it.
    const std::string_view highest = zep_model(model).dpi_max_label;
    QCOMPARE(window->zep_dpi_max_label->text(),
             QString::fromUtf8(highest.data(), static_cast<qsizetype>(highest.size())));
    expect_no_setting_shown(*window);
    if (QTest::currentTestFailed()) return;
    QVERIFY(only_reads(attempted_requests()));
    QVERIFY(script.messages.isEmpty());
}

void PresenceTest::asleep_at_start_wakes_on_refresh() {
    Settings asleep = with_switches(2, 1, 0, 1, 1);
    asleep.connect_state = 0;
    asleep.polling = 8;
    const auto id = virtual_mouse::plug(virtual_mouse::ZEP_VENDOR, vanta_4k_receiver, asleep);
    window = make_window(script);
    QCOMPARE(window->mouse_state(), FormZEP::MouseState::asleep);

    virtual_mouse::settings(id).connect_state = 1;
    virtual_mouse::clear_log();
    QTest::mouseClick(window->refresh_btn, Qt::LeftButton);

    expect_present();
    QCOMPARE(codes_of(virtual_mouse::sent()).mid(0, load_codes.size()), load_codes);
    // Everything the mouse holds, and nothing written but the load's debounce
    // row and the choices it read back.
    QCOMPARE(window->zep_polling_rate_label->text(), QStringLiteral("125 Hz"));
    QCOMPARE(window->zep_dpi_btn_1->text(), QStringLiteral("400"));
    QCOMPARE(window->zep_key_btn_1->text(), QStringLiteral("Left Key"));
    QVERIFY(window->zep_liftoff_high_radioButton->isChecked());
    QVERIFY(window->zep_angle_checkBox->isChecked());
    QVERIFY(window->zep_led_static_radioButton->isChecked());
    QCOMPARE(window->zep_battery_progressBar->text(), QStringLiteral("80%"));
    QCOMPARE(virtual_mouse::settings(id).lift_off, 2);
    QCOMPARE(virtual_mouse::settings(id).led_effect, 1);
    QVERIFY(script.messages.isEmpty());
}

// Started to wait in the tray with no mouse in: the window, opened from the
// tray, shows no model and no setting until a mouse comes.
void PresenceTest::waiting_for_a_mouse_shows_nothing_invented() {
    window = std::make_unique<FormZEP>(script.seams(), start_finding_mouse(), FormZEP::WithoutMouse::wait);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));

    QCOMPARE(window->mouse_state(), FormZEP::MouseState::disconnected);
    QCOMPARE(window->mousename->text(), QString());
    for (const PictureBox* box : window->findChildren<PictureBox*>())
        QVERIFY2(!box->isVisibleTo(window.get()), qPrintable(box->objectName()));
    QCOMPARE(window->zep_dpi_max_label->text(), QString());
    expect_no_setting_shown(*window);
    if (QTest::currentTestFailed()) return;
    QVERIFY(script.messages.isEmpty());

    Settings held = with_switches(2, 1, 0, 1, 1);
    held.polling = 8;
    virtual_mouse::plug(virtual_mouse::ZEP_VENDOR, 0x6203, held);
    QTRY_COMPARE(window->mouse_state(), FormZEP::MouseState::present);
    QCOMPARE(window->mousename->text(), QStringLiteral("VEL Strata Core"));
    QVERIFY(window->pictureBox2->isVisibleTo(window.get()));
    const std::string_view highest = zep_model(3).dpi_max_label;
    QCOMPARE(window->zep_dpi_max_label->text(),
             QString::fromUtf8(highest.data(), static_cast<qsizetype>(highest.size())));
    QCOMPARE(window->zep_polling_rate_label->text(), QStringLiteral("125 Hz"));
    QCOMPARE(window->zep_dpi_btn_1->text(), QStringLiteral("400"));
    QVERIFY(window->zep_liftoff_high_radioButton->isChecked());
    QVERIFY(window->zep_angle_checkBox->isChecked());
    QVERIFY(window->groupBox3->isEnabled());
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

void PresenceTest::receiver_unplugged_while_its_mouse_sleeps() {
    open_window(vanta_4k_receiver);
    virtual_mouse::settings(mouse).connect_state = 0;
    window->zep_angle_checkBox->click();
    QCOMPARE(window->mouse_state(), FormZEP::MouseState::asleep);

    virtual_mouse::unplug(mouse);
    QVERIFY(hotplug_events_handled(3));

    expect_disconnected("the receiver went");
    QVERIFY(script.pending_timeouts().isEmpty());  // no minute's look at a missing receiver
}

QTEST_MAIN(PresenceTest)
#include "test_presence.moc"
