// Automatic profiles on the virtual mouse, with a focus the test gives and a
// clock that moves only when told: which profile each focus sequence leaves
// on the mouse, what waits while the mouse or the user is busy, how a failed
// switch and a broken rules file are told, and the rules file followed on disk.
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
#include <filesystem>
#include <memory>
#include <optional>

#include "automatic_profiles.h"
#include "file_name_text.h"
#include "live_mouse.h"
#include "window_fixture.h"
#include "zep_device_lock.h"

namespace {

// The product ID passed with the ZEP vendor ID when the virtual mouse is plugged in.
constexpr std::uint16_t vanta_4k_receiver = 0x6107;
// FOCUS_HOLD_MS as an int, for Step and for arithmetic such as hold - 1 and 2 * hold.
constexpr int hold = static_cast<int>(FOCUS_HOLD_MS);

// The desktop as the test plays it.
class FakeFocus : public FocusWatcher {
public:
    QString backend_name() const override { return QStringLiteral("test desktop"); }
    bool start() override { return true; }
    // Sends the names through report at the moment the test chooses, standing in for a desktop's
    // focus change.
    void take(const QStringList& names) { report(names); }
};

// Two profiles apart from the factory's settings (lift-off low, no angle
// snapping, no motion sync) and from each other, each naming all three.
const QByteArray game_profile =
    R"({"format": "torvale-profile", "version": 1, "model": "ZEP Vanta 4K Wireless",
    "settings": {"lift_off": "high", "angle_snapping": true, "motion_sync": false}})";
// Differs from game_profile in both angle snapping and motion sync, so every switch between the
// two writes something.
const QByteArray desk_profile =
    R"({"format": "torvale-profile", "version": 1, "model": "ZEP Vanta 4K Wireless",
    "settings": {"lift_off": "high", "angle_snapping": false, "motion_sync": true}})";
// The same format under another model name, for the row where a switch must be refused because of
// the model.
const QByteArray other_model_profile =
    R"({"format": "torvale-profile", "version": 1, "model": "ZEP", "settings": {"lift_off": "high"}})";

// One focus given, how long it is held, and what the mouse then holds.
struct Step {
    // The names the desktop reports for the focus. A rule may match either of them, and "editor"
    // matches "Editor", so case is ignored.
    QStringList names;
    // How far the clock is moved after the focus is given.
    int held_ms;
    QString active;
    // The values the device should then hold: game gives lift_off 2, angle 1, motion 0; desk gives
    // 2, 0, 1; and the factory settings give 1, 0, 0.
    int lift_off;
    int angle;
    int motion;
};

}  // namespace

Q_DECLARE_METATYPE(Step)

class AutomaticProfilesTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void a_focus_sequence_switches_profiles_data();
    void a_focus_sequence_switches_profiles();
    void a_profile_the_mouse_holds_writes_nothing();
    void a_switch_waits_while_blocked_data();
    void a_switch_waits_while_blocked();
    void a_failed_switch_is_said_once_and_tried_again_data();
    void a_failed_switch_is_said_once_and_tried_again();
    void a_broken_rules_file_is_refused_with_nothing_written_data();
    void a_broken_rules_file_is_refused_with_nothing_written();
    void the_rules_file_is_followed_on_disk();
    void new_rules_may_name_the_other_name_of_the_focus();
    void the_feature_is_turned_on_and_off_by_writing_the_rules();
    void a_desktop_without_a_backend_is_said_once();

private:
    void start_mouse(const virtual_mouse::Settings& settings = virtual_mouse::factory_settings());
    // The rules written, then the feature made and started.
    void start_following(const QByteArray& rules);
    void write_file(const QString& name, const QByteArray& text);
    void focus(const QStringList& names) const;
    std::filesystem::path rules_file() const {
        return path_of(folder.filePath(QStringLiteral("rules.json")));
    }

    // The live mouse is built on these seams, and the test's clock moves only through
    // script.advance.
    ScriptedSeams script;
    std::unique_ptr<LiveMouse> mouse;
    std::unique_ptr<AutomaticProfiles> automatic;
    std::unique_ptr<QSignalSpy> notices;
    // Set by the watcher factory each time it makes a FakeFocus, and left null when the factory
    // returns none.
    FakeFocus* desktop = nullptr;  // owned by `automatic`
    // Counts every call of the factory, including the calls that return no watcher.
    int watchers_made = 0;
    // When false, the factory returns nullptr, as on a desktop with no focus backend.
    bool backend = true;
    virtual_mouse::DeviceId device = -1;
    std::unique_ptr<QTemporaryDir> temporary;
    QDir folder;
};

void AutomaticProfilesTest::init() {
    reset_world();
    script = ScriptedSeams{};
    zep_set_lock_wait(0);
    // A new folder for each test holds game.json and desk.json, so rules naming "game" and "desk"
    // find their profiles and faults made by one test do not reach the next.
    temporary = std::make_unique<QTemporaryDir>();
    folder = QDir(temporary->path());
    watchers_made = 0;
    backend = true;
    desktop = nullptr;
    write_file(QStringLiteral("game.json"), game_profile);
    write_file(QStringLiteral("desk.json"), desk_profile);
}

void AutomaticProfilesTest::cleanup() {
    // The spy watches automatic, and automatic was built from *mouse and owns the FakeFocus, so
    // each is torn down before what it refers to; the folder goes last.
    notices.reset();
    automatic.reset();
    mouse.reset();
    temporary.reset();
}

void AutomaticProfilesTest::start_mouse(const virtual_mouse::Settings& settings) {
    device = virtual_mouse::plug(virtual_mouse::ZEP_VENDOR, vanta_4k_receiver, settings);
    mouse = std::make_unique<LiveMouse>(script.seams());
    mouse->follow_while_hidden(true);
    mouse->start(start_finding_mouse(), false);
}

void AutomaticProfilesTest::start_following(const QByteArray& rules) {
    // Empty rules write no file, which is how a test starts with no rules file at all.
    if (!rules.isEmpty()) write_file(QStringLiteral("rules.json"), rules);
    automatic = std::make_unique<AutomaticProfiles>(*mouse, rules_file(), path_of(folder.path()),
                                                    [this]() -> std::unique_ptr<FocusWatcher> {
                                                        ++watchers_made;
                                                        if (!backend) return nullptr;
                                                        auto made = std::make_unique<FakeFocus>();
                                                        desktop = made.get();
                                                        return made;
                                                    });
    // Made before start, so notices sent while starting, such as a refused rules file, are caught.
    notices = std::make_unique<QSignalSpy>(automatic.get(), &AutomaticProfiles::notice);
    automatic->start();
    // Cleared after start, so writes_sent and sent count only what follows.
    virtual_mouse::clear_log();
}

void AutomaticProfilesTest::write_file(const QString& name, const QByteArray& text) {
    QFile file(folder.filePath(name));
    // Truncate, so a shorter text does not leave the tail of a longer one it replaces.
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(text), text.size());
}

void AutomaticProfilesTest::focus(const QStringList& names) const {
    // Fails the test when no watcher has been made, as while following is off.
    QVERIFY(desktop);
    desktop->take(names);
}

// game goes to the game profile and editor to desk, with no default, so an unmatched focus leaves
// the settings from before.
const QByteArray two_rules = R"({"version": 1, "enabled": true, "default": null,
    "rules": [{"application": "game", "profile": "game"}, {"application": "editor", "profile": "desk"}]})";

void AutomaticProfilesTest::a_focus_sequence_switches_profiles_data() {
    QTest::addColumn<QByteArray>("rules");
    QTest::addColumn<QList<Step>>("steps");
    const QByteArray with_default = R"({"version": 1, "enabled": true,
        "default": "desk", "rules": [{"application": "game", "profile": "game"}]})";
    const QStringList game{"game"};
    const QStringList editor{"editor"};
    const QStringList shell{"shell"};

    // game held for hold switches to game and leaves 2, 1, 0 on the device; held for hold - 1 it
    // switches nothing and keeps 1, 0, 0.
    QTest::newRow("held a second") << two_rules << QList<Step>{{game, hold, "game", 2, 1, 0}};
    QTest::newRow("held under a second") << two_rules << QList<Step>{{game, hold - 1, "", 1, 0, 0}};
    QTest::newRow("one then the other")
        << two_rules << QList<Step>{{game, hold, "game", 2, 1, 0}, {editor, hold, "desk", 2, 0, 1}};
    // The game is held only 300 ms, which the row expects to be too short to switch, so the
    // editor's return finds desk still on the mouse and must write nothing.
    QTest::newRow("an alt-tab across a game writes nothing") << two_rules
                                                             << QList<Step>{{editor, hold, "desk", 2, 0, 1},
                                                                            {game, 300, "desk", 2, 0, 1},
                                                                            {editor, hold, "desk", 2, 0, 1}};
    // After game, a focus with no rule puts back what the mouse held before anything was switched:
    // 1, 0, 0, with no active profile.
    QTest::newRow("no rule and no default: the settings from before")
        << two_rules << QList<Step>{{game, hold, "game", 2, 1, 0}, {shell, hold, "", 1, 0, 0}};
    QTest::newRow("no focus at all: the settings from before")
        << two_rules << QList<Step>{{editor, hold, "desk", 2, 0, 1}, {{}, hold, "", 1, 0, 0}};
    QTest::newRow("the default where no rule matches")
        << with_default << QList<Step>{{shell, hold, "desk", 2, 0, 1}, {game, hold, "game", 2, 1, 0}};
    // The reported names are "code-oss" and "Editor"; only the second matches the rule for
    // "editor".
    QTest::newRow("a rule naming the class, not the instance")
        << two_rules << QList<Step>{{{"code-oss", "Editor"}, hold, "desk", 2, 0, 1}};
}

void AutomaticProfilesTest::a_focus_sequence_switches_profiles() {
    QFETCH(QByteArray, rules);
    QFETCH(QList<Step>, steps);
    start_mouse();
    start_following(rules);
    QCOMPARE(watchers_made, 1);
    QSignalSpy changes(automatic.get(), &AutomaticProfiles::active_profile_changed);
    QString shown;
    int expected_changes = 0;
    for (const Step& step : steps) {
        const int written_before = virtual_mouse::writes_sent();
        focus(step.names);
        script.advance(step.held_ms);
        const virtual_mouse::Settings& held = virtual_mouse::settings(device);
        const QString at = step.names.join(QLatin1Char('/'));
        QVERIFY2(automatic->active_profile() == step.active, qPrintable(at));
        // The live mouse tells others the same, none after a switch back.
        QVERIFY2(mouse->active_profile() == step.active, qPrintable(at));
        QVERIFY2(held.lift_off == step.lift_off, qPrintable(at));
        QVERIFY2(held.angle == step.angle, qPrintable(at));
        QVERIFY2(held.motion == step.motion, qPrintable(at));
        // A change is expected whenever the active profile differs from the step before, starting
        // from none: game then desk gives 2, and desk three times gives 1.
        if (step.active != shown) ++expected_changes;
        // Only a switch writes.
        if (step.active == shown) QVERIFY2(virtual_mouse::writes_sent() == written_before, qPrintable(at));
        shown = step.active;
    }
    QCOMPARE(changes.count(), expected_changes);
    QCOMPARE(notices->count(), 0);
}

void AutomaticProfilesTest::a_profile_the_mouse_holds_writes_nothing() {
    // The mouse starts already holding game's values (lift_off 2, angle 1, motion from the
    // factory), so switching to game must only read.
    virtual_mouse::Settings game = virtual_mouse::factory_settings();
    game.lift_off = 2;
    game.angle = 1;
    start_mouse(game);
    start_following(two_rules);
    focus({"game"});
    script.advance(hold);
    QCOMPARE(automatic->active_profile(), QStringLiteral("game"));
    QCOMPARE(virtual_mouse::writes_sent(), 0);
    QVERIFY(!virtual_mouse::sent().empty());  // it was read
    QCOMPARE(notices->count(), 0);
}

void AutomaticProfilesTest::a_switch_waits_while_blocked_data() {
    QTest::addColumn<QString>("block");
    QTest::newRow("another program holds the mouse") << "busy";
    QTest::newRow("the user is changing a setting") << "editing";
    QTest::newRow("a reset runs") << "reset";
}

void AutomaticProfilesTest::a_switch_waits_while_blocked() {
    QFETCH(QString, block);
    start_mouse();
    start_following(two_rules);
    std::optional<zep_device_lock> other_program;
    if (block == "busy") {
        // Holding the device's lock from a second lock object plays another program using the
        // mouse.
        other_program.emplace(virtual_mouse::path_of(device, 2));
        QCOMPARE(other_program->try_hold(), zep_lock_try::taken);
        // The live mouse learns of it by its next exchange.
        QVERIFY(!mouse->refresh());
        QCOMPARE(mouse->state(), LiveMouse::State::busy);
    } else if (block == "editing") {
        mouse->set_user_editing(true);
    } else {
        QVERIFY(mouse->reset());
        QCOMPARE(mouse->state(), LiveMouse::State::resetting);
    }
    // Cleared so that what the block itself sent, such as a reset, is not counted as a switch.
    virtual_mouse::clear_log();

    focus({"game"});
    // Even twice the hold does not switch while blocked, yet the wish is kept rather than dropped.
    script.advance(2 * hold);
    QCOMPARE(virtual_mouse::writes_sent(), 0);
    QCOMPARE(automatic->active_profile(), QString());
    QCOMPARE(virtual_mouse::settings(device).angle, std::uint8_t{0});

    // Each block is lifted its own way: the lock is let go and the busy retry waited out, editing
    // ends, or the reset's steps are all waited through.
    if (block == "busy") {
        other_program->let_go();
        script.advance(LiveMouse::busy_retry_ms);
    } else if (block == "editing") {
        mouse->set_user_editing(false);
    } else {
        script.advance(LiveMouse::reset_wait_steps * LiveMouse::reset_step_ms);
    }
    // No new focus is given: the kept game focus is switched to once the mouse is present again,
    // writing lift_off 2 and angle 1.
    script.advance(1);
    QCOMPARE(mouse->state(), LiveMouse::State::present);
    QCOMPARE(automatic->active_profile(), QStringLiteral("game"));
    QCOMPARE(virtual_mouse::settings(device).lift_off, std::uint8_t{2});
    QCOMPARE(virtual_mouse::settings(device).angle, std::uint8_t{1});
    QCOMPARE(notices->count(), 0);
}

void AutomaticProfilesTest::a_failed_switch_is_said_once_and_tried_again_data() {
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("said");
    QTest::newRow("a profile that no longer exists")
        << "missing"
        << "The profile \"game\" does not exist; it was not switched to.";
    QTest::newRow("a profile for another model")
        << "other model"
        << "The profile \"game\" was not switched to: it was saved from another model.";
    QTest::newRow("a broken profile") << "broken"
                                      << "The profile \"game\" cannot be loaded; nothing was written.";
    QTest::newRow("a mouse asleep before it was seen")
        << "asleep"
        << "The mouse's settings could not be read; no profile was switched to.";
}

void AutomaticProfilesTest::a_failed_switch_is_said_once_and_tried_again() {
    QFETCH(QString, fault);
    QFETCH(QString, said);
    start_mouse();
    // The profile faults are made in game.json before following starts; asleep is set on the
    // device after.
    if (fault == "missing") QVERIFY(folder.remove(QStringLiteral("game.json")));
    if (fault == "other model") write_file(QStringLiteral("game.json"), other_model_profile);
    if (fault == "broken") write_file(QStringLiteral("game.json"), "{\"format\": ");
    start_following(two_rules);
    if (fault == "asleep") virtual_mouse::settings(device).connect_state = 0;

    focus({"game"});
    script.advance(hold);
    QCOMPARE(notices->count(), 1);
    QCOMPARE(notices->at(0).at(0).toString(), said);
    QCOMPARE(automatic->active_profile(), QString());
    QCOMPARE(virtual_mouse::writes_sent(), 0);
    // Not tried again while the focus stays.
    script.advance(5 * hold);
    QCOMPARE(virtual_mouse::writes_sent(), 0);
    QCOMPARE(notices->count(), 1);

    // The same fault on the next focus change is not said again.
    if (fault == "asleep") {
        virtual_mouse::settings(device).connect_state = 1;
        // The device answers again, and one battery interval is expected to bring the mouse back
        // to present.
        script.advance(LiveMouse::battery_interval_ms);
        QCOMPARE(mouse->state(), LiveMouse::State::present);
    } else {
        // shell is reported and replaced at once, never held, so game arrives as a fresh focus
        // change and meets the same fault while the notice count stays 1.
        focus({"shell"});
        focus({"game"});
        script.advance(hold);
        QCOMPARE(notices->count(), 1);
        QCOMPARE(automatic->active_profile(), QString());
        write_file(QStringLiteral("game.json"), game_profile);
    }
    // From here the fault is gone: a new focus on game must switch, and the earlier notice is
    // still the only one.
    virtual_mouse::clear_log();
    focus({"shell"});
    focus({"game"});
    script.advance(hold);
    QCOMPARE(automatic->active_profile(), QStringLiteral("game"));
    QCOMPARE(virtual_mouse::settings(device).angle, std::uint8_t{1});
    QCOMPARE(notices->count(), 1);
}

void AutomaticProfilesTest::a_broken_rules_file_is_refused_with_nothing_written_data() {
    QTest::addColumn<QByteArray>("rules");
    QTest::addColumn<QString>("reason");
    // The reason is a piece of the notice's second argument: the file name for text that is not
    // JSON, and the path of the bad field for a profile given as a number.
    QTest::newRow("not JSON") << QByteArray("{\"version\": 1,") << "rules.json";
    QTest::newRow("a profile that is a number")
        << QByteArray(R"({"version": 1, "enabled": true, "default": null,
            "rules": [{"application": "game", "profile": 7}]})")
        << "rules[0].profile";
}

void AutomaticProfilesTest::a_broken_rules_file_is_refused_with_nothing_written() {
    QFETCH(QByteArray, rules);
    QFETCH(QString, reason);
    start_mouse();
    start_following(rules);
    QCOMPARE(notices->count(), 1);
    QCOMPARE(notices->at(0).at(0).toString(),
             QStringLiteral("Automatic profiles are off until the rules file is fixed."));
    QVERIFY2(notices->at(0).at(1).toString().contains(reason), qPrintable(notices->at(0).at(1).toString()));
    QVERIFY(automatic->refused());
    QVERIFY(!automatic->following());
    QVERIFY(!automatic->switchable());
    QCOMPARE(watchers_made, 0);
    // Turning it on does not write over the file.
    QVERIFY(automatic->set_following(true));
    QFile file(folder.filePath(QStringLiteral("rules.json")));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), rules);
    QCOMPARE(virtual_mouse::writes_sent(), 0);
    QCOMPARE(notices->count(), 1);

    // Fixed on disk, it is followed.
    write_rules(rules_file(), parse_rules(two_rules.toStdString()));
    QTRY_VERIFY(automatic->following());
    QVERIFY(!automatic->refused());
    QCOMPARE(watchers_made, 1);
    focus({"game"});
    script.advance(hold);
    QCOMPARE(automatic->active_profile(), QStringLiteral("game"));
}

void AutomaticProfilesTest::the_rules_file_is_followed_on_disk() {
    start_mouse();
    // No rules file: off, and no desktop is asked.
    start_following({});
    QVERIFY(!automatic->following());
    QCOMPARE(watchers_made, 0);
    QCOMPARE(automatic->backend_name(), QString());

    QSignalSpy changed(automatic.get(), &AutomaticProfiles::rules_changed);
    // Writing the file alone turns following on; the feature is expected to see the change with no
    // call from the test.
    write_rules(rules_file(), parse_rules(two_rules.toStdString()));
    QTRY_VERIFY(automatic->following());
    QCOMPARE(watchers_made, 1);
    QCOMPARE(automatic->backend_name(), QStringLiteral("test desktop"));
    focus({"game"});
    script.advance(hold);
    QCOMPARE(automatic->active_profile(), QStringLiteral("game"));

    // A rule changed on disk decides again for the application that has the focus.
    profile_rules other = parse_rules(two_rules.toStdString());
    other.rules[0].profile = "desk";
    write_rules(rules_file(), other);
    QTRY_COMPARE(automatic->rules(), other);
    // No new focus is given: once the rules are in, the hold passes and game's focus is decided
    // again, giving desk's motion 1.
    script.advance(hold);
    QCOMPARE(automatic->active_profile(), QStringLiteral("desk"));
    QCOMPARE(virtual_mouse::settings(device).motion, std::uint8_t{1});

    // Turned off: the desktop is let go.
    other.enabled = false;
    write_rules(rules_file(), other);
    QTRY_VERIFY(!automatic->following());
    QCOMPARE(automatic->backend_name(), QString());
    // Three writes were made since the spy began, so at least three signals are expected.
    QVERIFY(changed.count() >= 3);
    QCOMPARE(notices->count(), 0);
}

void AutomaticProfilesTest::new_rules_may_name_the_other_name_of_the_focus() {
    start_mouse();
    start_following(two_rules);
    focus({"code-oss", "Editor"});
    script.advance(hold);
    QCOMPARE(automatic->active_profile(), QStringLiteral("desk"));

    // Now the instance has the rule, and the class none.
    const profile_rules by_instance{true, std::nullopt, {{"code-oss", "game"}}};
    write_rules(rules_file(), by_instance);
    QTRY_COMPARE(automatic->rules(), by_instance);
    script.advance(hold);
    QCOMPARE(automatic->active_profile(), QStringLiteral("game"));
    QCOMPARE(virtual_mouse::settings(device).angle, std::uint8_t{1});
    QCOMPARE(notices->count(), 0);
}

void AutomaticProfilesTest::the_feature_is_turned_on_and_off_by_writing_the_rules() {
    start_mouse();
    profile_rules off = parse_rules(two_rules.toStdString());
    off.enabled = false;
    // The file exists but is turned off, so start_following writes nothing and the feature starts
    // off yet switchable.
    write_rules(rules_file(), off);
    start_following({});
    QVERIFY(automatic->switchable());
    // An empty optional means success; turning on rewrites the file with enabled true and the
    // rules kept as they were.
    QCOMPARE(automatic->set_following(true), std::optional<QString>());
    QVERIFY(automatic->following());
    QVERIFY(read_rules(rules_file()).enabled);
    QCOMPARE(read_rules(rules_file()).rules, off.rules);
    QCOMPARE(watchers_made, 1);

    // Turning off writes enabled false back and lets the desktop go.
    QCOMPARE(automatic->set_following(false), std::optional<QString>());
    QVERIFY(!automatic->following());
    QVERIFY(!read_rules(rules_file()).enabled);
    QCOMPARE(automatic->backend_name(), QString());
}

void AutomaticProfilesTest::a_desktop_without_a_backend_is_said_once() {
    backend = false;
    start_mouse();
    start_following(two_rules);
    QCOMPARE(watchers_made, 1);
    // One notice, carrying the watcher's own text for a desktop it cannot watch.
    QCOMPARE(notices->count(), 1);
    QCOMPARE(notices->at(0).at(0).toString(), FocusWatcher::not_available_text());
    // Off and on again: asked again, said no more.
    QCOMPARE(automatic->set_following(false), std::optional<QString>());
    QCOMPARE(automatic->set_following(true), std::optional<QString>());
    QCOMPARE(watchers_made, 2);
    QCOMPARE(notices->count(), 1);
    QCOMPARE(virtual_mouse::writes_sent(), 0);
}

QTEST_MAIN(AutomaticProfilesTest)
#include "test_automatic_profiles.moc"
