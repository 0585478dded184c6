// The live mouse on its own, with no window: it finds the mouse, follows it
// going and coming, tells a receiver whose mouse sleeps from a missing one,
// waits out another program's lock on its own timer, writes each setting and
// loads a profile, and says what changed by its signals.
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>

#include "battery_history.h"
#include "environment_variables.h"
#include "live_mouse.h"
#include "window_fixture.h"
#include "zep_device_lock.h"

namespace {

using State = LiveMouse::State;
using Outcome = LiveMouse::Outcome;

// Plugged under the ZEP vendor, this product comes up as model 1 with four DPI levels and 80 %
// battery, as found_lost_and_found_again checks; most tests plug it.
constexpr std::uint16_t vanta_4k_receiver = 0x6107;
// The battery timer's period: advancing the scripted clock by it fires one reading, and
// pending_timeouts lists it whenever that timer is the one waiting.
constexpr int minute = LiveMouse::battery_interval_ms;

using std::chrono::minutes;
using std::chrono::sys_seconds;

// Readings once a minute for so long, ending so long before now, from a
// level on at so many per cent an hour.
struct Stretch {
    // Gap between the stretch's last reading and now.
    minutes ago;
    // Readings fall at each whole minute from 0 to length inclusive, so a stretch of 180 minutes
    // gives 181 readings.
    minutes length;
    double from;
    // Signed: negative for a drain; write_history spreads it over minutes by dividing by 60.
    double per_hour;
    bool charging;
};

// What time_left must say: nothing, or the time until empty or full within
// a margin.
struct Expected {
    // Whether time_left must hold a value; when false, the other fields go unchecked.
    bool told = false;
    bool charging = false;
    minutes left{0};
    // The largest difference between the estimate and left that still passes.
    minutes margin{0};
};

// A change through the live mouse, and what the virtual mouse must then hold.
struct Write {
    // Calls one setter and gives its Outcome; setters that answer with a larger result hand back
    // its outcome field.
    std::function<Outcome(LiveMouse&)> change;
    // Reads from the virtual mouse the one field the change should have set.
    std::function<int(const virtual_mouse::Settings&)> held;
    int expected;
};

}  // namespace

// These declarations let the types serve as QFETCH columns and spy arguments; addColumn needs them
// for every custom type.
Q_DECLARE_METATYPE(Write)
Q_DECLARE_METATYPE(std::vector<Stretch>)
Q_DECLARE_METATYPE(Expected)
Q_DECLARE_METATYPE(LiveMouse::State)
Q_DECLARE_METATYPE(LiveMouse::Outcome)

class LiveMouseTest : public QObject {
    Q_OBJECT

private slots:
    // Each test starts from an empty virtual world and fresh scripted seams, so no timer or device
    // from an earlier test remains.
    void init();
    // Only the live mouse is dropped; the temporary folder lives as long as the test object, so
    // tests overwrite or remove what they write in it.
    void cleanup();

    void found_lost_and_found_again();
    void nothing_found_without_waiting();
    void a_sleeping_mouse_is_asked_each_minute_until_it_wakes();
    void a_held_mouse_is_tried_again_on_its_own_timer();
    void timers_run_only_while_followed();
    void each_battery_reading_goes_into_the_history_data();
    void each_battery_reading_goes_into_the_history();
    void a_history_that_cannot_be_kept_changes_nothing_else();
    void time_left_comes_from_the_history_data();
    void time_left_comes_from_the_history();
    void time_left_is_worked_out_anew_at_each_reading();
    void a_change_reaches_the_mouse_data();
    void a_change_reaches_the_mouse();
    void a_failed_write_is_told_apart_from_a_lost_mouse_data();
    void a_failed_write_is_told_apart_from_a_lost_mouse();
    void a_key_map_without_a_left_button_is_refused();
    void a_profile_is_loaded_and_accounted_for();
    void another_models_profile_waits_for_the_answer_data();
    void another_models_profile_waits_for_the_answer();

private:
    // The live mouse started on what is plugged in, its timers running.
    void start(bool wait_without_mouse = false);
    // Writes text to desk.json in the shared folder, truncating any earlier profile; the file's
    // name is what the load's headline calls the profile. Gives an empty path when the file cannot
    // be opened.
    QString profile_file(const QByteArray& text);
    // The history of the model on its receiver written beforehand, as the
    // program would have kept it; its file.
    std::filesystem::path write_history(const std::vector<Stretch>& stretches);

    // Supplies the clock and timers: nothing fires until advance is called, and pending_timeouts
    // shows the intervals waiting.
    ScriptedSeams script;
    std::unique_ptr<LiveMouse> mouse;
    // Stays -1 until a test plugs a device.
    virtual_mouse::DeviceId device = -1;
    // One folder for every test of this object; histories and profiles written in it outlive a
    // single test unless removed.
    QTemporaryDir folder;
};

// reset_world must come before the seams are replaced, so a new test starts with no device plugged
// and no timeout pending.
void LiveMouseTest::init() {
    reset_world();
    script = ScriptedSeams{};
    // No real waits: every try for a held lock gives up at once.
    zep_set_lock_wait(0);
}

void LiveMouseTest::cleanup() {
    // Destroyed before the next init resets the world, so the mouse never outlives the devices it
    // was following.
    mouse.reset();
}

void LiveMouseTest::start(bool wait_without_mouse) {
    mouse = std::make_unique<LiveMouse>(script.seams());
    // Following while hidden is what keeps its timers running with no window;
    // timers_run_only_while_followed shows none pending without it.
    mouse->follow_while_hidden(true);
    mouse->start(start_finding_mouse(), wait_without_mouse);
}

QString LiveMouseTest::profile_file(const QByteArray& text) {
    const QString path = folder.filePath(QStringLiteral("desk.json"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return {};
    file.write(text);
    return path;
}

// Unplugging gives exactly one state change and no settings read; replugging reads again.
void LiveMouseTest::found_lost_and_found_again() {
    device = virtual_mouse::plug(virtual_mouse::ZEP_VENDOR, vanta_4k_receiver);
    start();
    QCOMPARE(mouse->state(), State::present);
    QCOMPARE(mouse->model().value_or(-1), 1);
    QCOMPARE(mouse->level_count(), 4);
    QCOMPARE(mouse->current_level(), 2);
    QCOMPARE(mouse->level_dpi(2), 1600);
    QCOMPARE(mouse->battery().level, 80);

    QSignalSpy states(mouse.get(), &LiveMouse::state_changed);
    QSignalSpy read(mouse.get(), &LiveMouse::settings_read);
    virtual_mouse::unplug(device);
    QTRY_COMPARE(mouse->state(), State::disconnected);
    QCOMPARE(states.count(), 1);
    QCOMPARE(read.count(), 0);

    // Changed while unplugged, so reading 3 after the replug proves the settings were read afresh
    // rather than kept from before.
    virtual_mouse::settings(device).cur_level = 3;
    virtual_mouse::replug(device);
    QTRY_COMPARE(mouse->state(), State::present);
    QCOMPARE(mouse->current_level(), 3);
    QVERIFY(read.count() >= 1);
}

void LiveMouseTest::nothing_found_without_waiting() {
    // Without waiting, start fails at once and no model is known.
    mouse = std::make_unique<LiveMouse>(script.seams());
    QVERIFY(!mouse->start(start_finding_mouse(), false));
    QVERIFY(!mouse->model());
    // Asked to wait, it waits for a mouse to be plugged in.
    reset_world();
    mouse = std::make_unique<LiveMouse>(script.seams());
    QVERIFY(!mouse->start(start_finding_mouse(), true));
    QCOMPARE(mouse->state(), State::disconnected);
    device = virtual_mouse::plug(virtual_mouse::ZEP_VENDOR, vanta_4k_receiver);
    QTRY_COMPARE(mouse->state(), State::present);
}

void LiveMouseTest::a_sleeping_mouse_is_asked_each_minute_until_it_wakes() {
    // A connect_state of 0 makes the receiver answer while its mouse does not.
    virtual_mouse::Settings asleep = virtual_mouse::factory_settings();
    asleep.connect_state = 0;
    device = virtual_mouse::plug(virtual_mouse::ZEP_VENDOR, vanta_4k_receiver, asleep);
    start();
    QCOMPARE(mouse->state(), State::asleep);
    // The receiver's model is known; its mouse's settings are not.
    QCOMPARE(mouse->model().value_or(-1), 1);
    // While asleep the only pending timeout is the minute one: the sleeping mouse is asked again
    // on the battery interval, not on a timer of its own.
    QCOMPARE(script.pending_timeouts(), QList<int>{minute});

    script.advance(minute);
    QCOMPARE(mouse->state(), State::asleep);
    // Woken between the two minutes, so the second minute finds it present and reads its settings
    // once.
    virtual_mouse::settings(device).connect_state = 1;
    QSignalSpy read(mouse.get(), &LiveMouse::settings_read);
    script.advance(minute);
    QCOMPARE(mouse->state(), State::present);
    QCOMPARE(read.count(), 1);
    // Awake, the same minute reads the battery.
    QCOMPARE(script.pending_timeouts(), QList<int>{minute});
}

void LiveMouseTest::a_held_mouse_is_tried_again_on_its_own_timer() {
    device = virtual_mouse::plug(virtual_mouse::ZEP_VENDOR, vanta_4k_receiver);
    // Stands for another program holding the device's lock before the live mouse starts; with a
    // lock wait of 0 the live mouse gives up at once.
    zep_device_lock other_program(virtual_mouse::path_of(device, 2));
    QCOMPARE(other_program.try_hold(), zep_lock_try::taken);
    start();
    QCOMPARE(mouse->state(), State::busy);
    QVERIFY(virtual_mouse::sent().empty());
    // Busy, only the retry timer waits; the battery minute has not started.
    QCOMPARE(script.pending_timeouts(), QList<int>{LiveMouse::busy_retry_ms});

    script.advance(LiveMouse::busy_retry_ms);
    QCOMPARE(mouse->state(), State::busy);
    QVERIFY(virtual_mouse::sent().empty());
    // Nothing is written to a mouse another program holds.
    QCOMPARE(mouse->set_angle(true), Outcome::lost);

    // Once the other program lets go, the next retry finds the mouse, and the battery minute
    // replaces the retry timer.
    other_program.let_go();
    script.advance(LiveMouse::busy_retry_ms);
    QCOMPARE(mouse->state(), State::present);
    QCOMPARE(script.pending_timeouts(), QList<int>{minute});
}

void LiveMouseTest::timers_run_only_while_followed() {
    device = virtual_mouse::plug(virtual_mouse::ZEP_VENDOR, vanta_4k_receiver);
    mouse = std::make_unique<LiveMouse>(script.seams());
    // Neither shown nor following while hidden: it finds the mouse but starts no timer.
    mouse->start(start_finding_mouse(), false);
    QCOMPARE(mouse->state(), State::present);
    QCOMPARE(script.pending_timeouts(), QList<int>{});

    mouse->set_shown(true);
    QCOMPARE(script.pending_timeouts(), QList<int>{minute});
    // A raw 0 read at the next minute shows the timer really read the mouse, since the level drops
    // from 80 to 0.
    virtual_mouse::settings(device).battery_raw = 0;
    QSignalSpy battery(mouse.get(), &LiveMouse::battery_read);
    script.advance(minute);
    QCOMPARE(battery.count(), 1);
    QCOMPARE(mouse->battery().level, 0);

    // Hiding stops the timer; following while hidden starts it again with no window.
    mouse->set_shown(false);
    QCOMPARE(script.pending_timeouts(), QList<int>{});
    mouse->follow_while_hidden(true);
    QCOMPARE(script.pending_timeouts(), QList<int>{minute});
}

// Each row pairs a product with the file name its model and connection must get in the history
// folder.
void LiveMouseTest::each_battery_reading_goes_into_the_history_data() {
    QTest::addColumn<std::uint16_t>("product");
    QTest::addColumn<QString>("file");
    QTest::addRow("receiver") << vanta_4k_receiver << "zep-vanta-4k-wireless-receiver.log";
    QTest::addRow("cable") << strata_core_cable << "vel-strata-core-cable.log";
}

// The reading at the load and each minute's, in the history of that model on
// that connection; a raw level above full charge tells nothing and is left out.
void LiveMouseTest::each_battery_reading_goes_into_the_history() {
    QFETCH(std::uint16_t, product);
    QFETCH(QString, file);
    // XDG_STATE_HOME points into the test's folder, so the history is written there and not under
    // the user's home.
    test_support::ClearedEnvironment state_home{"XDG_STATE_HOME"};
    test_support::set_environment_variable("XDG_STATE_HOME", folder.path().toStdString());
    device = virtual_mouse::plug(virtual_mouse::ZEP_VENDOR, product);
    // The reading at the load: 50 % and not charging, the history's first sample.
    virtual_mouse::settings(device).battery_raw = 65;  // 50 %
    virtual_mouse::settings(device).charging = 0;
    start();
    QCOMPARE(mouse->state(), State::present);

    virtual_mouse::settings(device).battery_raw = 100;  // 100 %
    virtual_mouse::settings(device).charging = 1;
    script.advance(minute);
    // Above full charge: the live mouse still reports a level over 100, but the history keeps only
    // the two earlier samples.
    virtual_mouse::settings(device).battery_raw = 200;  // above full charge
    script.advance(minute);
    QVERIFY(mouse->battery().level > 100);

    const auto path = std::filesystem::path(battery_history_folder().value()) / file.toStdString();
    BatteryHistory history(path);
    QVERIFY(!history.load(std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now())));
    QCOMPARE(history.samples().size(), std::size_t{2});
    QCOMPARE(history.samples()[0].level, 50);
    QCOMPARE(history.samples()[0].charging, false);
    QCOMPARE(history.samples()[1].level, 100);
    QCOMPARE(history.samples()[1].charging, true);
    // Sample times come from the wall clock, not the scripted one, so the latest must be under a
    // minute old.
    const auto age = std::chrono::system_clock::now() - history.samples()[1].time;
    QVERIFY(age >= std::chrono::seconds(0) && age < std::chrono::minutes(1));
}

// A folder the history cannot be made in: the readings go on as before.
void LiveMouseTest::a_history_that_cannot_be_kept_changes_nothing_else() {
    // An ordinary file where the state folder should be, so nothing can be made beneath it.
    const QString blocked = folder.filePath(QStringLiteral("not-a-folder"));
    QFile file(blocked);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    test_support::ClearedEnvironment state_home{"XDG_STATE_HOME"};
    test_support::set_environment_variable("XDG_STATE_HOME", blocked.toStdString());
    device = virtual_mouse::plug(virtual_mouse::ZEP_VENDOR, vanta_4k_receiver);
    start();
    QCOMPARE(mouse->state(), State::present);
    QSignalSpy battery(mouse.get(), &LiveMouse::battery_read);
    virtual_mouse::settings(device).battery_raw = 65;
    script.advance(minute);
    QCOMPARE(battery.count(), 1);
    QCOMPARE(mouse->battery().level, 50);
    QCOMPARE(mouse->state(), State::present);
    // The readings went on, and no folder was made under the blocked path.
    QVERIFY(!std::filesystem::exists(std::filesystem::path(blocked.toStdString()) / "torvale"));
}

// Example for {1 min ago, 180 min, 80, -10}: the first reading is at now minus 181 minutes at 80
// %, the last at now minus 1 minute at 80 - 10 * 180 / 60 = 50 %.
std::filesystem::path LiveMouseTest::write_history(const std::vector<Stretch>& stretches) {
    const std::filesystem::path file = std::filesystem::path(battery_history_folder().value()) /
                                       battery_history_file_name("ZEP Vanta 4K Wireless", "receiver");
    const sys_seconds now = std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now());
    // Removed first so a history from an earlier row or test does not add its samples.
    std::filesystem::remove(file);
    BatteryHistory history(file);
    for (const Stretch& stretch : stretches) {
        for (minutes at{0}; at <= stretch.length; ++at) {
            const double level = stretch.from + stretch.per_hour * static_cast<double>(at.count()) / 60;
            const sys_seconds time = now - stretch.ago - stretch.length + at;
            // A true from append ends the writing and gives an empty path, which callers check
            // before going on.
            if (history.append({time, static_cast<int>(std::lround(level)), stretch.charging})) return {};
        }
    }
    return file;
}

void LiveMouseTest::time_left_comes_from_the_history_data() {
    QTest::addColumn<std::vector<Stretch>>("history");
    QTest::addColumn<bool>("charging");  // the mouse at 50 % now
    QTest::addColumn<Expected>("expected");
    // 10 % an hour down to the 50 % read now: 45 points to 5 % in 4.5 hours.
    QTest::addRow("a steady drain") << std::vector<Stretch>{{minutes(1), minutes(180), 80, -10, false}}
                                    << false << Expected{true, false, minutes(270), minutes(10)};
    // One hour from 60 % to 50 %: too short a drain to tell anything.
    QTest::addRow("a drain too short")
        << std::vector<Stretch>{{minutes(1), minutes(60), 60, -10, false}} << false << Expected{};
    // The same drain as the steady one but ending an hour ago: it must not be used.
    QTest::addRow("a drain that ended long ago")
        << std::vector<Stretch>{{minutes(60), minutes(180), 80, -10, false}} << false << Expected{};
    // No stretches: the file is removed and never written, yet its path still comes back, so the
    // mouse is expected to name it.
    QTest::addRow("no history") << std::vector<Stretch>{} << false << Expected{};
    // An earlier charge of one per cent a minute: the 50 points to full in 50 minutes.
    QTest::addRow("charging after an earlier charge")
        << std::vector<Stretch>{{minutes(180), minutes(60), 20, 60, true}} << true
        << Expected{true, true, minutes(50), minutes(3)};
    // Charging now with only a drain behind it: no earlier charge to go by.
    QTest::addRow("charging with no earlier charge")
        << std::vector<Stretch>{{minutes(1), minutes(180), 80, -10, false}} << true << Expected{};
}

// The reading at the load finds the time left in the mouse's history, or
// nothing where the history cannot tell.
void LiveMouseTest::time_left_comes_from_the_history() {
    QFETCH(std::vector<Stretch>, history);
    QFETCH(bool, charging);
    QFETCH(Expected, expected);
    test_support::ClearedEnvironment state_home{"XDG_STATE_HOME"};
    test_support::set_environment_variable("XDG_STATE_HOME", folder.path().toStdString());
    // An empty path means an append failed, and the test stops there.
    const std::filesystem::path file = write_history(history);
    QVERIFY(!file.empty());
    device = virtual_mouse::plug(virtual_mouse::ZEP_VENDOR, vanta_4k_receiver);
    virtual_mouse::settings(device).battery_raw = 65;  // 50 %
    virtual_mouse::settings(device).charging = charging ? 1 : 0;
    start();
    QCOMPARE(mouse->state(), State::present);
    // The live mouse finds the same file that write_history named from the model and the receiver
    // connection.
    QCOMPARE(mouse->battery_history_file(), std::optional(file));

    const std::optional<BatteryEstimate>& left = mouse->time_left();
    QCOMPARE(left.has_value(), expected.told);
    if (!left) return;
    QCOMPARE(left->charging, expected.charging);
    const auto off = std::chrono::abs(left->left - expected.left);
    QVERIFY2(off <= expected.margin, qPrintable(QStringLiteral("%1 s left").arg(left->left.count())));
    // The estimate's range must hold its central value and must not be a single point.
    QVERIFY(left->shortest <= left->left && left->left <= left->longest);
    QVERIFY(left->shortest < left->longest);
}

// Each minute's reading works the time left out again, before it tells of
// the reading: a history gone meanwhile leaves nothing to tell.
void LiveMouseTest::time_left_is_worked_out_anew_at_each_reading() {
    test_support::ClearedEnvironment state_home{"XDG_STATE_HOME"};
    test_support::set_environment_variable("XDG_STATE_HOME", folder.path().toStdString());
    const std::filesystem::path file = write_history({{minutes(1), minutes(180), 80, -10, false}});
    QVERIFY(!file.empty());
    device = virtual_mouse::plug(virtual_mouse::ZEP_VENDOR, vanta_4k_receiver);
    virtual_mouse::settings(device).battery_raw = 65;
    start();
    QVERIFY(mouse->time_left());

    std::optional<bool> told_at_reading;
    // Records whether time_left holds a value at the moment battery_read is sent, to show the
    // estimate is redone before the signal.
    connect(mouse.get(), &LiveMouse::battery_read, this,
            [&] { told_at_reading = mouse->time_left().has_value(); });
    // Removed between readings, so the next minute finds no history and the estimate is dropped.
    std::filesystem::remove(file);
    script.advance(minute);
    QCOMPARE(told_at_reading, std::optional(false));
    QVERIFY(!mouse->time_left());
}

void LiveMouseTest::a_change_reaches_the_mouse_data() {
    QTest::addColumn<Write>("write");
    QTest::newRow("polling rate") << Write{[](LiveMouse& m) { return m.set_polling(4); },
                                           [](const virtual_mouse::Settings& s) { return int{s.polling}; },
                                           4};
    QTest::newRow("debounce") << Write{[](LiveMouse& m) { return m.set_debounce(4); },
                                       [](const virtual_mouse::Settings& s) { return int{s.debounce}; }, 4};
    QTest::newRow("lift-off") << Write{[](LiveMouse& m) { return m.set_lift_off(2); },
                                       [](const virtual_mouse::Settings& s) { return int{s.lift_off}; }, 2};
    QTest::newRow("angle snapping") << Write{[](LiveMouse& m) { return m.set_angle(true); },
                                             [](const virtual_mouse::Settings& s) { return int{s.angle}; },
                                             1};
    QTest::newRow("motion sync") << Write{[](LiveMouse& m) { return m.set_motion(true); },
                                          [](const virtual_mouse::Settings& s) { return int{s.motion}; }, 1};
    QTest::newRow("LED off") << Write{[](LiveMouse& m) { return m.set_led_state(false, true).outcome; },
                                      [](const virtual_mouse::Settings& s) { return int{s.led_state}; }, 0};
    QTest::newRow("LED static") << Write{[](LiveMouse& m) { return m.set_led_effect(1, true).outcome; },
                                         [](const virtual_mouse::Settings& s) { return int{s.led_effect}; },
                                         1};
    QTest::newRow("current level") << Write{[](LiveMouse& m) { return m.choose_level(4).outcome; },
                                            [](const virtual_mouse::Settings& s) { return int{s.cur_level}; },
                                            4};
    QTest::newRow("level count") << Write{[](LiveMouse& m) { return m.set_level_count(6).outcome; },
                                          [](const virtual_mouse::Settings& s) { return int{s.level_count}; },
                                          6};
    QTest::newRow("level DPI") << Write{[](LiveMouse& m) { return m.set_level_dpi(0, 1200).outcome; },
                                        [](const virtual_mouse::Settings& s) { return int{s.dpi[0]}; }, 1200};
    // Written with the top byte set; the row expects the mouse to hold only the low three bytes.
    QTest::newRow("level colour") << Write{
        [](LiveMouse& m) { return m.set_level_colour(1, static_cast<std::int32_t>(0xFF123456)).outcome; },
        [](const virtual_mouse::Settings& s) { return static_cast<int>(s.colour[1]); }, 0x123456};
    // assign_key gives its Outcome directly, with no wider result to unwrap.
    QTest::newRow("button function") << Write{
        [](LiveMouse& m) { return m.assign_key(2, 5); },
        [](const virtual_mouse::Settings& s) { return int{s.keys[2].func}; }, 5};
}

void LiveMouseTest::a_change_reaches_the_mouse() {
    QFETCH(Write, write);
    device = virtual_mouse::plug(virtual_mouse::ZEP_VENDOR, vanta_4k_receiver);
    start();
    QCOMPARE(mouse->state(), State::present);
    QSignalSpy read(mouse.get(), &LiveMouse::settings_read);
    QSignalSpy written(mouse.get(), &LiveMouse::settings_written);

    QCOMPARE(write.change(*mouse), Outcome::done);
    QCOMPARE(write.held(virtual_mouse::settings(device)), write.expected);
    // Every change is said once, one way or the other.
    QCOMPARE(read.count() + written.count(), 1);
}

void LiveMouseTest::a_failed_write_is_told_apart_from_a_lost_mouse_data() {
    QTest::addColumn<bool>("unplugged");
    QTest::addColumn<Outcome>("outcome");
    QTest::addColumn<State>("state");
    // A fault on the send with the mouse still there: the write failed, the mouse stays present.
    QTest::newRow("there") << false << Outcome::failed << State::present;
    // The mouse gone during the exchange: the write is lost and the state moves to disconnected.
    QTest::newRow("gone") << true << Outcome::lost << State::disconnected;
}

void LiveMouseTest::a_failed_write_is_told_apart_from_a_lost_mouse() {
    QFETCH(bool, unplugged);
    QFETCH(Outcome, outcome);
    QFETCH(State, state);
    device = virtual_mouse::plug(virtual_mouse::ZEP_VENDOR, vanta_4k_receiver);
    start();
    if (unplugged) {
        // Gone the moment the next exchange ends, before the device watcher says so.
        virtual_mouse::faults(device).unplug_after = 0;
    } else {
        // Makes the next send fail while the device stays plugged.
        inject_fault(device, QStringLiteral("send"));
    }
    QCOMPARE(mouse->set_polling(4), outcome);
    QCOMPARE(mouse->state(), state);
    // The snapshot keeps the choice either way.
    QCOMPARE(g_zep_polling, 4);
}

void LiveMouseTest::a_key_map_without_a_left_button_is_refused() {
    device = virtual_mouse::plug(virtual_mouse::ZEP_VENDOR, vanta_4k_receiver);
    start();
    // Cleared so that sent() shows only what assign_key itself sends.
    virtual_mouse::clear_log();
    // Slot 0 holds the only left button.
    QCOMPARE(mouse->assign_key(0, 2), Outcome::refused);
    QVERIFY(virtual_mouse::sent().empty());
    // Slot 0 keeps the function it had before the refusal.
    QCOMPARE(virtual_mouse::settings(device).keys[0].func, std::uint8_t{1});
}

void LiveMouseTest::a_profile_is_loaded_and_accounted_for() {
    device = virtual_mouse::plug(virtual_mouse::ZEP_VENDOR, vanta_4k_receiver);
    start();
    // Three settings in the profile, so three lines and three outcomes; its model matches the
    // plugged mouse.
    const QString path =
        profile_file(R"({"format": "torvale-profile", "version": 1, "model": "ZEP Vanta 4K Wireless",
        "settings": {"lift_off": "high", "angle_snapping": true, "debounce": "B"}})");
    QSignalSpy read(mouse.get(), &LiveMouse::settings_read);
    QSignalSpy active(mouse.get(), &LiveMouse::active_profile_changed);
    QCOMPARE(mouse->active_profile(), QString());
    // Fails the whole test if called: a profile for the mouse's own model must load without a
    // question.
    const auto asked = [](const QString&) -> bool {
        qFatal("no question for the mouse's own model");
        return false;
    };
    const std::optional<LiveMouse::ProfileLoad> loaded = mouse->load_profile(path, asked);
    QVERIFY(loaded);
    QCOMPARE(loaded->headline, QStringLiteral("The profile \"desk\" was loaded."));
    QCOMPARE(loaded->icon, BoxIcon::information);
    QCOMPARE(loaded->lines.size(), 3);
    QCOMPARE(loaded->outcomes, QStringList(3, QStringLiteral("written")));
    QCOMPARE(loaded->already_held, 0);
    QCOMPARE(mouse->active_profile(), QStringLiteral("desk"));
    // lift_off "high" is held as 2 on the mouse and in the snapshot, against 1 before.
    QCOMPARE(virtual_mouse::settings(device).lift_off, std::uint8_t{2});
    QCOMPARE(virtual_mouse::settings(device).angle, std::uint8_t{1});
    QCOMPARE(g_zep_lift_off, 2);
    // One settings read follows the load's writes.
    QCOMPARE(read.count(), 1);

    // Again: the mouse holds it all, and nothing is written.
    virtual_mouse::clear_log();
    const std::optional<LiveMouse::ProfileLoad> again = mouse->load_profile(path, asked);
    QVERIFY(again);
    QCOMPARE(again->already_held, 3);
    QCOMPARE(again->outcomes, QStringList(3, QStringLiteral("held")));
    QVERIFY(again->changes.isEmpty());
    // The second load only reads, to compare, and writes nothing.
    for (const virtual_mouse::Report& request : virtual_mouse::sent())
        QVERIFY((request[ZEP_OFFSET_CODE] & ZEP_READ_FLAG) != 0);
    // Told once, when it became the active one.
    QCOMPARE(active.count(), 1);
}

void LiveMouseTest::another_models_profile_waits_for_the_answer_data() {
    QTest::addColumn<bool>("answer");
    QTest::addColumn<int>("lift_off");
    // Declined: nothing is written and lift-off stays at its factory 1.
    QTest::newRow("declined") << false << 1;
    QTest::newRow("accepted") << true << 2;
}

void LiveMouseTest::another_models_profile_waits_for_the_answer() {
    QFETCH(bool, answer);
    QFETCH(int, lift_off);
    device = virtual_mouse::plug(virtual_mouse::ZEP_VENDOR, vanta_4k_receiver);
    start();
    const QString path = profile_file(
        R"({"format": "torvale-profile", "version": 1, "model": "ZEP", "settings": {"lift_off": "high"}})");
    QStringList questions;
    const std::optional<LiveMouse::ProfileLoad> loaded =
        mouse->load_profile(path, [&questions, answer](const QString& question) {
            questions << question;
            return answer;
        });
    QCOMPARE(
        questions,
        QStringList{"This profile is for the ZEP. Write what the ZEP Vanta 4K Wireless can take of it?"});
    // A declined question gives no load result at all.
    QCOMPARE(loaded.has_value(), answer);
    QCOMPARE(int{virtual_mouse::settings(device).lift_off}, lift_off);
}

// QTEST_MAIN makes the application and runs every private slot; the moc include is needed because
// the Q_OBJECT class is defined in this source file.
QTEST_MAIN(LiveMouseTest)
#include "test_live_mouse.moc"
