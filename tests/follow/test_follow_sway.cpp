// Automatic profiles end to end on sway: the real sway watcher hears a
// headless sway's focus move between two windows of distinct app_id, and the
// profiles land on the virtual mouse, on a clock that moves only when told.
// run-follow-sway.sh starts sway and runs this with SWAYSOCK set.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "automatic_profiles.h"
#include "file_name_text.h"
#include "focus_watcher.h"
#include "live_mouse.h"
#include "window_fixture.h"
#include "zep_device_lock.h"

namespace {

constexpr std::uint16_t vanta_4k_receiver = 0x6107;
constexpr int hold = static_cast<int>(FOCUS_HOLD_MS);

const QString alpha = QStringLiteral("org.torvale.FocusAlpha");
const QString beta = QStringLiteral("org.torvale.FocusBeta");
const QString focus_alpha = QString::fromLatin1(R"([app_id="^org\.torvale\.FocusAlpha$"] focus)");
const QString focus_beta = QString::fromLatin1(R"([app_id="^org\.torvale\.FocusBeta$"] focus)");

// Apart from the factory's settings (lift-off low, no angle snapping, no
// motion sync) and from each other.
const QByteArray game_profile =
    R"({"format": "torvale-profile", "version": 1, "model": "ZEP Vanta 4K Wireless",
    "settings": {"lift_off": "high", "angle_snapping": true, "motion_sync": false}})";
const QByteArray desk_profile =
    R"({"format": "torvale-profile", "version": 1, "model": "ZEP Vanta 4K Wireless",
    "settings": {"lift_off": "high", "angle_snapping": false, "motion_sync": true}})";
const QByteArray rules = R"({"version": 1, "enabled": true, "default": null, "rules": [
    {"application": "org.torvale.FocusAlpha", "profile": "game"},
    {"application": "org.torvale.FocusBeta", "profile": "desk"}]})";

// What the test does on sway, the application sway then focuses, how long
// the clock then moves, and what the mouse then holds.
struct Step {
    QString action;  // "start APP_ID" for a new window, a swaymsg command otherwise
    QStringList focused;
    int held_ms;
    QString active;
    int lift_off;
    int angle;
    int motion;
};

}  // namespace

Q_DECLARE_METATYPE(Step)

class FollowSwayTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void focus_moved_on_sway_switches_profiles_data();
    void focus_moved_on_sway_switches_profiles();

private:
    void act(const QString& action);
    void write_file(const QString& name, const QByteArray& text);

    ScriptedSeams script;
    std::unique_ptr<QTemporaryDir> temporary;
    std::unique_ptr<LiveMouse> mouse;
    std::unique_ptr<AutomaticProfiles> automatic;
    std::vector<std::unique_ptr<QProcess>> clients;
    FocusWatcher* watcher = nullptr;  // owned by `automatic`
};

void FollowSwayTest::init() {
    QVERIFY2(qEnvironmentVariableIsSet("SWAYSOCK"), "run by run-follow-sway.sh, with sway started");
    reset_world();
    script = ScriptedSeams{};
    zep_set_lock_wait(0);
    temporary = std::make_unique<QTemporaryDir>();
    write_file(QStringLiteral("game.json"), game_profile);
    write_file(QStringLiteral("desk.json"), desk_profile);
    write_file(QStringLiteral("rules.json"), rules);
}

void FollowSwayTest::cleanup() {
    automatic.reset();
    mouse.reset();
    for (const std::unique_ptr<QProcess>& client : clients) {
        client->kill();
        client->waitForFinished();
    }
    clients.clear();
    temporary.reset();
}

void FollowSwayTest::write_file(const QString& name, const QByteArray& text) {
    QFile file(QDir(temporary->path()).filePath(name));
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(text), text.size());
}

void FollowSwayTest::act(const QString& action) {
    if (action.startsWith(QLatin1String("start "))) {
        auto client = std::make_unique<QProcess>();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("wayland"));
        environment.insert(QStringLiteral("WAYLAND_DISPLAY"), qEnvironmentVariable("CLIENT_WAYLAND_DISPLAY"));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), qEnvironmentVariable("CLIENT_RUNTIME_DIR"));
        client->setProcessEnvironment(environment);
        client->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        client->start(QStringLiteral(FOCUS_CLIENT), {action.mid(6)});
        QVERIFY2(client->waitForStarted(), qPrintable(client->errorString()));
        clients.push_back(std::move(client));
        return;
    }
    QProcess swaymsg;
    swaymsg.start(QStringLiteral("swaymsg"), {action});
    QVERIFY(swaymsg.waitForFinished(10000));
    QVERIFY2(swaymsg.exitCode() == 0, qPrintable(swaymsg.readAllStandardError()));
}

void FollowSwayTest::focus_moved_on_sway_switches_profiles_data() {
    QTest::addColumn<QList<Step>>("steps");
    QTest::newRow("two windows, an alt-tab and an empty workspace") << QList<Step>{
        // A new window held a second: its profile.
        {"start " + alpha, {alpha}, hold, "game", 2, 1, 0},
        // Another for under a second, then back: nothing written.
        {"start " + beta, {beta}, hold - 1, "game", 2, 1, 0},
        {focus_alpha, {alpha}, hold, "game", 2, 1, 0},
        // The other held a second: its profile.
        {focus_beta, {beta}, hold, "desk", 2, 0, 1},
        // No application: the settings from before the first switch.
        {"workspace 2", {}, hold, "", 1, 0, 0},
        {"workspace 1", {beta}, hold, "desk", 2, 0, 1},
    };
}

void FollowSwayTest::focus_moved_on_sway_switches_profiles() {
    QFETCH(QList<Step>, steps);
    const virtual_mouse::DeviceId device =
        virtual_mouse::plug(virtual_mouse::ZEP_VENDOR, vanta_4k_receiver, virtual_mouse::factory_settings());
    mouse = std::make_unique<LiveMouse>(script.seams());
    mouse->follow_while_hidden(true);
    mouse->start(start_finding_mouse(), false);
    const QString folder = temporary->path();
    automatic = std::make_unique<AutomaticProfiles>(
        *mouse, path_of(QDir(folder).filePath(QStringLiteral("rules.json"))), path_of(folder),
        [this]() -> std::unique_ptr<FocusWatcher> {
            std::unique_ptr<FocusWatcher> made = make_focus_watcher(FocusSession::from_environment({}));
            watcher = made.get();
            return made;
        });
    QSignalSpy notices(automatic.get(), &AutomaticProfiles::notice);
    automatic->start();
    QVERIFY(watcher);
    QCOMPARE(automatic->backend_name(), QStringLiteral("sway"));
    // sway's empty workspace: no application.
    QTRY_VERIFY_WITH_TIMEOUT(watcher->names().isEmpty(), 10000);
    virtual_mouse::clear_log();

    QString shown;
    for (const Step& step : steps) {
        const int written_before = virtual_mouse::writes_sent();
        act(step.action);
        QTRY_COMPARE_WITH_TIMEOUT(watcher->names(), step.focused, 10000);
        script.advance(step.held_ms);
        const virtual_mouse::Settings& held = virtual_mouse::settings(device);
        const QByteArray action = step.action.toUtf8();
        const char* at = action.constData();
        QVERIFY2(automatic->active_profile() == step.active, at);
        QVERIFY2(held.lift_off == step.lift_off, at);
        QVERIFY2(held.angle == step.angle, at);
        QVERIFY2(held.motion == step.motion, at);
        // Only a switch writes.
        if (step.active == shown) QVERIFY2(virtual_mouse::writes_sent() == written_before, at);
        if (step.active != shown) QVERIFY2(virtual_mouse::writes_sent() > written_before, at);
        shown = step.active;
    }
    QCOMPARE(notices.count(), 0);
}

QTEST_MAIN(FollowSwayTest)
#include "test_follow_sway.moc"
