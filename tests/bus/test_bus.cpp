// The mouse on a session bus of the test's own: the live mouse on the virtual
// mouse is offered on the bus as the program offers it, and a second
// connection reads and calls it as a panel would, through the daemon.
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QMap>
#include <QSet>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtTest>
#include <chrono>
#include <functional>
#include <memory>

#include "battery_history.h"
#include "environment_variables.h"
#include "live_mouse.h"
#include "mouse_bus.h"
#include "private_bus.h"
#include "window_fixture.h"
#include "zep_device_lock.h"

namespace {

using State = LiveMouse::State;
namespace vm = virtual_mouse;

// USB product id handed to vm::plug with ZEP_VENDOR; every case but one plugs this receiver, whose
// model the bus shows as "ZEP Vanta 4K Wireless".
constexpr std::uint16_t vanta_4k_receiver = 0x6107;
// One battery interval of the live mouse; advancing the scripted clock by it makes the mouse take
// its next reading, which is how the cases bring in a new battery level or notice sleep.
constexpr int minute = LiveMouse::battery_interval_ms;
// Standard interface used for Get, GetAll and the PropertiesChanged subscription; call() sends it
// as a full "org." name.
const QString properties_interface = QStringLiteral("org.freedesktop.DBus.Properties");

// A value as the bus gave it, an array of numbers made a list again.
QVariant plain(const QVariant& value) {
    // A QDBusVariant is unwrapped and its content made plain again, so nesting of any depth ends
    // as an ordinary value.
    if (value.userType() == qMetaTypeId<QDBusVariant>()) return plain(value.value<QDBusVariant>().variant());
    // QtDBus hands arrays and dictionaries over as QDBusArgument; only the two signatures the
    // mouse's properties use are turned back into Qt containers.
    if (value.userType() == qMetaTypeId<QDBusArgument>()) {
        const QDBusArgument argument = value.value<QDBusArgument>();
        // "au" becomes QList<uint>, the type Shown::properties() stores for DpiLevels, so QCOMPARE
        // sees equal variants.
        if (argument.currentSignature() == QLatin1String("au"))
            return QVariant::fromValue(qdbus_cast<QList<uint>>(argument));
        // "a{sv}" becomes a QVariantMap whose values are each made plain in turn.
        if (argument.currentSignature() == QLatin1String("a{sv}")) {
            QVariantMap map = qdbus_cast<QVariantMap>(argument);
            for (QVariant& each : map) each = plain(each);
            return map;
        }
    }
    // Anything else, such as a plain int, string or an argument of another signature, is returned
    // as the bus delivered it.
    return value;
}

// Turns GetAll's first reply argument into a map of plain values.
QVariantMap plain_map(const QVariant& value) {
    QVariantMap map = plain(value).toMap();
    // This second pass covers a reply that already arrived as a QVariantMap rather than a
    // QDBusArgument, which plain() returns unchanged with its values still wrapped.
    for (QVariant& each : map) each = plain(each);
    return map;
}

// What a mouse shows on the bus.
struct Shown {
    // Each field maps to one bus property of the same meaning in properties().
    QString model;
    QString connection;
    QString state;
    // -1 where the row expects no reading: asleep, held by another program, or a raw level beyond
    // full.
    int battery;
    bool charging;
    // The chosen level, counted from 1 as SetDpiLevel takes it; 0 when the mouse is not present.
    uint level;
    // Only the mouse's configured levels, so a two-level mouse shows two values; empty when not
    // present.
    QList<uint> levels;

    // The exact map GetAll must give; no row loads a profile or writes a history, so ActiveProfile
    // is always empty and TimeLeft -1.
    QVariantMap properties() const {
        return {{"Model", model},
                {"Connection", connection},
                {"State", state},
                {"Battery", battery},
                {"Charging", charging},
                {"DpiLevel", level},
                {"DpiLevels", QVariant::fromValue(levels)},
                {"ActiveProfile", QString()},
                {"TimeLeft", QVariant::fromValue(qint64{-1})}};
    }
};

// The DPI levels the rows expect from factory settings of the receiver, four of them.
const QList<uint> vanta_levels{400, 800, 1600, 3200};

// Readings a minute apart, from one per cent to another.
struct Stretch {
    // Number of readings, one a minute; must be at least 2, since the level step divides by
    // minutes - 1.
    int minutes;
    // Level of the first reading; the last one is exactly `to`, those between are interpolated.
    int from;
    int to;
    // Charging flag written on every reading of the stretch.
    bool charging;
};

// How the mouse is kept from being asked when a call comes.
enum class Hindrance { held, resetting, asleep, gone };

// An interface as introspection describes it, annotations left aside.
struct Interface {
    // Method arguments come out as "direction type", an arg without direction counting as "in".
    QStringList methods;     // "Name(in s, out a(ss))"
    QStringList signals_;    // "Name(s, a{sv})"
    QStringList properties;  // "Name s read"

    // Compares the three lists element by element, which is why interfaces_of sorts them before
    // returning.
    bool operator==(const Interface&) const = default;
};

// Every interface in an introspection document, by name.
QMap<QString, Interface> interfaces_of(const QString& xml) {
    // Keyed by interface name; QMap keeps keys sorted, so keys() compares predictably.
    QMap<QString, Interface> found;
    QXmlStreamReader reader(xml);
    // Parser state carried between elements: the interface being read, the member being built,
    // whether it is a method or a signal, and its arguments so far.
    QString current;
    QString member;
    QString kind;
    QStringList arguments;
    while (!reader.atEnd()) {
        reader.readNext();
        // Reads an attribute of the current element; a missing one gives an empty string.
        const auto attribute = [&reader](const char* name) {
            return reader.attributes().value(QLatin1String(name)).toString();
        };
        if (reader.isStartElement()) {
            if (reader.name() == QLatin1String("interface")) {
                current = attribute("name");
                // Indexing inserts an empty entry, so an interface with no members is still
                // listed.
                found[current];
            } else if (reader.name() == QLatin1String("method") || reader.name() == QLatin1String("signal")) {
                // Remembered so later arg elements and the closing tag know which format and list
                // apply.
                kind = reader.name().toString();
                member = attribute("name");
                // Arguments start afresh for each member, since arg elements of a property or
                // annotation never reach here.
                arguments.clear();
            } else if (reader.name() == QLatin1String("arg")) {
                const QString direction = attribute("direction");
                // Example: in a method, <arg type="s"/> becomes "in s" and <arg type="a(ss)"
                // direction="out"/> becomes "out a(ss)"; in a signal only the type is kept, "s".
                arguments << (kind == QLatin1String("method")
                                  ? (direction.isEmpty() ? QStringLiteral("in") : direction) +
                                        QLatin1Char(' ') + attribute("type")
                                  : attribute("type"));
            } else if (reader.name() == QLatin1String("property")) {
                // Example: <property name="Battery" type="i" access="read"/> becomes "Battery i
                // read".
                found[current].properties << attribute("name") + QLatin1Char(' ') + attribute("type") +
                                                 QLatin1Char(' ') + attribute("access");
            }
        } else if (reader.isEndElement() &&
                   (reader.name() == QLatin1String("method") || reader.name() == QLatin1String("signal"))) {
            // The order of arguments counts only within one direction.
            if (kind == QLatin1String("method")) std::stable_sort(arguments.begin(), arguments.end());
            // Example: arguments "out a(ss)" and "in s" sort to "in s" first, giving "Name(in s,
            // out a(ss))".
            const QString described =
                member + QLatin1Char('(') + arguments.join(QStringLiteral(", ")) + QLatin1Char(')');
            (kind == QLatin1String("method") ? found[current].methods : found[current].signals_) << described;
        }
    }
    // Sorted so the order in which the XML lists members does not affect equality.
    for (Interface& each : found) {
        each.methods.sort();
        each.signals_.sort();
        each.properties.sort();
    }
    // Interfaces that appear without members map to an empty Interface.
    return found;
}

}  // namespace

// Registering these types lets QTest columns and QFETCH carry them.
Q_DECLARE_METATYPE(Shown)
Q_DECLARE_METATYPE(Stretch)
Q_DECLARE_METATYPE(vm::Settings)
class BusTest;
using Change = std::function<void(BusTest&)>;
// A Change is a step run against the test object itself, hence the forward declaration of BusTest
// before it.
Q_DECLARE_METATYPE(Change)
Q_DECLARE_METATYPE(Hindrance)

class BusTest : public QObject {
    Q_OBJECT

private slots:
    // QtTest runs this before every test function, once per data row, so each row gets a fresh
    // world, home and subscription.
    void init();
    // Runs after every row, even one that failed a check.
    void cleanup();

    // Each *_data slot builds the rows; QtTest then runs the slot of the same name once per row.
    void every_property_against_the_mouse_data();
    void every_property_against_the_mouse();
    void the_time_left_comes_from_the_history_data();
    void the_time_left_comes_from_the_history();
    void a_change_is_announced_with_only_what_changed_data();
    void a_change_is_announced_with_only_what_changed();
    void a_level_is_chosen_data();
    void a_level_is_chosen();
    void a_saved_profile_is_loaded_by_its_name();
    void a_profile_that_cannot_be_loaded_is_refused_data();
    void a_profile_that_cannot_be_loaded_is_refused();
    void refresh_reads_the_mouse_again();
    void a_mouse_that_cannot_be_asked_is_a_named_error_data();
    void a_mouse_that_cannot_be_asked_is_a_named_error();
    void a_mouse_another_program_takes_is_busy_at_once();
    void introspection_is_the_installed_interface();
    void the_name_is_owned_once();

    // The client's end of PropertiesChanged.
    void properties_changed(const QString& interface, const QVariantMap& changed,
                            const QStringList& invalidated);

private:
    // The live mouse started on what is plugged in and offered on the bus.
    void start();
    // A method of the mouse's object called through the daemon, waited for
    // on the event loop (the object answers on this same thread).
    QDBusMessage call(const QString& method, const QVariantList& arguments = {});
    // Empty map when the call fails, which the cases read as "nothing offered on the bus".
    QVariantMap all_properties();
    // Writes name.json in this case's profile folder and returns its path, or an empty string if
    // the file cannot be opened.
    QString saved_profile(const QString& name, const QByteArray& text);
    // Puts the started mouse into the state named by how and checks it got there.
    void hinder(Hindrance how);

    // Scripted seams of the live mouse; its clock only moves when a case calls advance, so battery
    // readings and retries come only when asked.
    ScriptedSeams script;
    // Destroyed after the bus in cleanup, since the bus was published on this mouse.
    std::unique_ptr<LiveMouse> mouse;
    std::unique_ptr<TorvaleBus> bus;
    // -1 until a case plugs a virtual mouse.
    vm::DeviceId device = -1;
    // The device lock taken as another program would take it; released first in cleanup.
    std::unique_ptr<zep_device_lock> other_program;
    // Temporary folder that the XDG variables point into; replaced in each init, which removes the
    // previous one.
    std::unique_ptr<QTemporaryDir> home;
    // Every PropertiesChanged payload of the mouse's interface, in arrival order, with values made
    // plain.
    QList<QVariantMap> announced;
    // Not connected until init connects it under the name "panel".
    QDBusConnection client{QString()};
};

void BusTest::init() {
    // Clears the virtual world left by the previous row before anything is plugged.
    reset_world();
    script = ScriptedSeams{};
    // Lock wait set to zero, so a taken lock is met straight away; the busy cases time their
    // answers against busy_retry_ms.
    zep_set_lock_wait(0);
    // A history and a profile folder of each case's own.
    home = std::make_unique<QTemporaryDir>();
    // Set before the mouse starts, so the history the mouse reads and the one the_time_left case
    // writes both lie under this case's home.
    test_support::set_environment_variable("XDG_STATE_HOME",
                                           home->filePath(QStringLiteral("state")).toStdString());
    // saved_profile writes under data/torvale/profiles in the same home, where LoadProfile looks
    // for names.
    test_support::set_environment_variable("XDG_DATA_HOME",
                                           home->filePath(QStringLiteral("data")).toStdString());
    // A second connection to the private session bus set up in main; it reaches the service only
    // through the daemon, as a panel does.
    client = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("panel"));
    QVERIFY(client.isConnected());
    // Subscribed before the mouse is published, so its first announcements are not missed.
    QVERIFY(client.connect(torvale_bus::service, torvale_bus::mouse_path(0), properties_interface,
                           QStringLiteral("PropertiesChanged"), this,
                           SLOT(properties_changed(QString, QVariantMap, QStringList))));
    announced.clear();
}

// Releases the lock first, then withdraws the bus before the mouse it serves is destroyed.
void BusTest::cleanup() {
    other_program.reset();
    bus.reset();
    mouse.reset();
    // Undoes init's subscription; the named "panel" connection outlives the row, so the next init
    // would otherwise subscribe a second time.
    client.disconnect(torvale_bus::service, torvale_bus::mouse_path(0), properties_interface,
                      QStringLiteral("PropertiesChanged"), this,
                      SLOT(properties_changed(QString, QVariantMap, QStringList)));
}

// The invalidated list is ignored; the cases expect values only.
void BusTest::properties_changed(const QString& interface, const QVariantMap& changed, const QStringList&) {
    // Drops announcements for other interfaces on the same object.
    if (interface != torvale_bus::interface) return;
    QVariantMap values = changed;
    for (QVariant& each : values) each = plain(each);
    announced << values;
}

// The mouse and the bus are made fresh for each row that calls this.
void BusTest::start() {
    mouse = std::make_unique<LiveMouse>(script.seams());
    mouse->follow_while_hidden(true);
    mouse->start(start_finding_mouse(), true);
    // publish gives null when the name cannot be taken; QVERIFY here only returns from start(),
    // and the row is already marked failed.
    bus = TorvaleBus::publish(*mouse);
    QVERIFY(bus);
}

// A name starting with "org." is a full interface and member, split at its last dot:
// "org.freedesktop.DBus.Properties.GetAll" goes to interface "org.freedesktop.DBus.Properties",
// member "GetAll". Any other name is a member of the mouse's interface.
QDBusMessage BusTest::call(const QString& method, const QVariantList& arguments) {
    QDBusMessage message = QDBusMessage::createMethodCall(
        torvale_bus::service, torvale_bus::mouse_path(0),
        method.startsWith(QLatin1String("org.")) ? QString() : torvale_bus::interface, method);
    if (method.startsWith(QLatin1String("org."))) {
        const qsizetype dot = method.lastIndexOf(QLatin1Char('.'));
        message = QDBusMessage::createMethodCall(torvale_bus::service, torvale_bus::mouse_path(0),
                                                 method.left(dot), method.mid(dot + 1));
    }
    message.setArguments(arguments);
    // Asynchronous with a 10 s timeout, so the event loop below can run the mouse's object while
    // the call waits.
    QDBusPendingCall pending = client.asyncCall(message, 10000);
    QDBusPendingCallWatcher watcher(pending);
    QEventLoop loop;
    connect(&watcher, &QDBusPendingCallWatcher::finished, &loop, &QEventLoop::quit);
    // The loop ends on the watcher's finished signal; if the reply has already come, it is not
    // entered.
    if (!pending.isFinished()) loop.exec();
    // May be an error message; callers check the type or error name.
    return pending.reply();
}

QVariantMap BusTest::all_properties() {
    // Asks for every property of the mouse's interface in one reply, an a{sv} dictionary.
    const QDBusMessage reply =
        call(QStringLiteral("org.freedesktop.DBus.Properties.GetAll"), {torvale_bus::interface});
    // An error reply, as when nothing owns the name, gives an empty map.
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return {};
    return plain_map(reply.arguments().constFirst());
}

QString BusTest::saved_profile(const QString& name, const QByteArray& text) {
    // Matches XDG_DATA_HOME set in init.
    const QString folder = home->filePath(QStringLiteral("data/torvale/profiles"));
    // Creates the missing folders on the first save in a case.
    QDir().mkpath(folder);
    // Example: name "desk" is written to data/torvale/profiles/desk.json.
    const QString path = folder + QLatin1Char('/') + name + QStringLiteral(".json");
    QFile file(path);
    // An existing file of the same name is truncated and replaced.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return {};
    file.write(text);
    return path;
}

void BusTest::hinder(Hindrance how) {
    switch (how) {
        // Takes the device's lock, then makes the mouse meet it through one exchange, so its state
        // turns busy before any call comes.
        case Hindrance::held:
            other_program = std::make_unique<zep_device_lock>(vm::path_of(device, 2));
            QCOMPARE(other_program->try_hold(), zep_lock_try::taken);
            // The next exchange finds the lock taken.
            QCOMPARE(mouse->choose_level(1).outcome, LiveMouse::Outcome::lost);
            QCOMPARE(mouse->state(), State::busy);
            break;
        case Hindrance::resetting:
            // The reset is left running, so the state stays resetting while the call is made.
            QVERIFY(mouse->reset());
            QCOMPARE(mouse->state(), State::resetting);
            break;
        case Hindrance::asleep:
            // The virtual mouse reports it is not connected; the mouse learns this at its next
            // battery reading, one minute on.
            vm::settings(device).connect_state = 0;
            script.advance(minute);
            QCOMPARE(mouse->state(), State::asleep);
            break;
        case Hindrance::gone:
            vm::unplug(device);
            // Retried until the mouse notices the unplug, which it does on its own and not within
            // this call.
            QTRY_COMPARE(mouse->state(), State::disconnected);
            break;
    }
}

void BusTest::every_property_against_the_mouse_data() {
    // Each row plugs a product with given settings, optionally takes its lock first, and expects
    // the properties in shown.
    QTest::addColumn<std::uint16_t>("product");
    QTest::addColumn<vm::Settings>("settings");
    QTest::addColumn<bool>("held");
    QTest::addColumn<Shown>("shown");
    vm::Settings half = vm::factory_settings();
    half.battery_raw = 65;  // 50 %
    half.charging = 1;
    // The same number comes out as DpiLevel, levels counting from 1.
    half.cur_level = 3;
    QTest::newRow("receiver, charging")
        << vanta_4k_receiver << half << false
        << Shown{"ZEP Vanta 4K Wireless", "receiver", "present", 50, true, 3, vanta_levels};
    vm::Settings six = vm::factory_settings();
    // Only the first level_count DPI values are shown, so this row expects two levels.
    six.level_count = 2;
    six.dpi[0] = 1000;
    six.dpi[1] = 26000;
    six.cur_level = 1;
    // The row expects this raw level to read as 100 %.
    six.battery_raw = 100;
    QTest::newRow("cable, two levels")
        << strata_core_cable << six << false
        << Shown{"VEL Strata Core", "cable", "present", 100, false, 1, {1000, 26000}};
    vm::Settings over = vm::factory_settings();
    over.battery_raw = 200;  // beyond full charge
    // Every other property still reads; level 2 is the factory choice.
    QTest::newRow("battery out of range")
        << vanta_4k_receiver << over << false
        << Shown{"ZEP Vanta 4K Wireless", "receiver", "present", -1, false, 2, vanta_levels};
    vm::Settings asleep = vm::factory_settings();
    asleep.connect_state = 0;
    // Nothing is read from a sleeping mouse: no battery, no level, no levels.
    QTest::newRow("asleep") << vanta_4k_receiver << asleep << false
                            << Shown{"ZEP Vanta 4K Wireless", "receiver", "asleep", -1, false, 0, {}};
    // The lock is taken before start, so the mouse is busy from its first exchange and reads
    // nothing.
    QTest::newRow("held by another program")
        << vanta_4k_receiver << vm::factory_settings() << true
        << Shown{"ZEP Vanta 4K Wireless", "receiver", "busy", -1, false, 0, {}};
}

void BusTest::every_property_against_the_mouse() {
    QFETCH(std::uint16_t, product);
    QFETCH(vm::Settings, settings);
    QFETCH(bool, held);
    QFETCH(Shown, shown);
    device = vm::plug(vm::ZEP_VENDOR, product, settings);
    // Taken before start, so the mouse meets it from its first exchange.
    if (held) {
        other_program = std::make_unique<zep_device_lock>(vm::path_of(device, 2));
        QCOMPARE(other_program->try_hold(), zep_lock_try::taken);
    }
    start();
    // GetAll must give exactly the expected map, no property more or less.
    QCOMPARE(all_properties(), shown.properties());
    // Each one alone too, as `busctl get-property` asks.
    for (const auto& [name, value] : shown.properties().asKeyValueRange()) {
        // Get answers with a variant; plain() unwraps it for the comparison.
        const QDBusMessage reply =
            call(QStringLiteral("org.freedesktop.DBus.Properties.Get"), {torvale_bus::interface, name});
        QVERIFY2(reply.type() == QDBusMessage::ReplyMessage, qPrintable(reply.errorMessage()));
        QCOMPARE(plain(reply.arguments().value(0)), value);
    }
}

void BusTest::the_time_left_comes_from_the_history_data() {
    QTest::addColumn<QList<Stretch>>("history");
    QTest::addColumn<bool>("charging");
    // low and high are inclusive bounds in seconds on TimeLeft; -1 for both means the mouse must
    // give no estimate.
    QTest::addColumn<qint64>("low");
    QTest::addColumn<qint64>("high");
    // Three hours from 80 to 51 %, then 50 % at the load: about 10 % an
    // hour, 45 points to go to 5 %.
    QTest::newRow("steady drain") << QList<Stretch>{{180, 80, 51, false}} << false << qint64{4 * 3600}
                                  << qint64{5 * 3600};
    // An earlier charge of a point a minute, then the charger again at 50 %:
    // 50 points to full.
    QTest::newRow("charging") << QList<Stretch>{{40, 10, 50, true}, {20, 50, 49, false}} << true
                              << qint64{45 * 60} << qint64{55 * 60};
    // An hour from 56 to 51 %: too short a drain for an estimate.
    QTest::newRow("too short a drain")
        << QList<Stretch>{{60, 56, 51, false}} << false << qint64{-1} << qint64{-1};
    // On the charger now, with only a discharge in the history: nothing to estimate charging from.
    QTest::newRow("no earlier charge")
        << QList<Stretch>{{180, 80, 51, false}} << true << qint64{-1} << qint64{-1};
}

// The history's readings end a minute ago, a reading a minute; the load adds
// the mouse's own, 50 %.
void BusTest::the_time_left_comes_from_the_history() {
    QFETCH(QList<Stretch>, history);
    QFETCH(bool, charging);
    QFETCH(qint64, low);
    QFETCH(qint64, high);
    device = vm::plug(vm::ZEP_VENDOR, vanta_4k_receiver);
    // Charging as the row says; the level below reads as 50 %.
    vm::settings(device).charging = charging ? 1 : 0;
    vm::settings(device).battery_raw = 65;
    // Whole seconds, so every appended time is a whole second.
    const auto now = std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now());
    // The file the mouse reads for this model on a receiver, in the folder under XDG_STATE_HOME.
    BatteryHistory file(battery_history_folder().value() /
                        battery_history_file_name("ZEP Vanta 4K Wireless", "receiver"));
    int minutes_ago = 0;
    // Total readings, so the first lies that many minutes back.
    for (const Stretch& stretch : history) minutes_ago += stretch.minutes;
    for (const Stretch& stretch : history) {
        // One reading per minute, counting down to one minute ago for the last reading of the last
        // stretch.
        for (int minute_in = 0; minute_in < stretch.minutes; ++minute_in, --minutes_ago) {
            // Straight line from `from` to `to`, truncated by integer division. Example: {180, 80,
            // 51} at minute_in 90 gives 80 + (-29 * 90) / 179 = 80 - 14 = 66.
            const int level = stretch.from + (stretch.to - stretch.from) * minute_in / (stretch.minutes - 1);
            // Each append must give no error.
            QVERIFY(!file.append({now - std::chrono::minutes(minutes_ago), level, stretch.charging}));
        }
    }
    // Started only after the history is written, so the mouse reads it at load.
    start();
    QCOMPARE(mouse->battery().level, 50);
    const qint64 left = all_properties().value(QStringLiteral("TimeLeft")).toLongLong();
    QVERIFY2(left >= low && left <= high, qPrintable(QString::number(left)));
    QCOMPARE(mouse->battery().charging != 0, charging);
}

// Each row makes one change to the device or mouse after start; expected is everything announced
// for it, merged.
void BusTest::a_change_is_announced_with_only_what_changed_data() {
    QTest::addColumn<Change>("change");
    QTest::addColumn<QVariantMap>("expected");
    QTest::newRow("battery read") << Change([](BusTest& test) {
        // Seen only at the next battery reading, one minute on.
        vm::settings(test.device).battery_raw = 65;
        test.script.advance(minute);
    }) << QVariantMap{{"Battery", 50}};
    QTest::newRow("charger plugged in") << Change([](BusTest& test) {
        vm::settings(test.device).charging = 1;
        test.script.advance(minute);
    }) << QVariantMap{{"Charging", true}};
    // As the tray's menu chooses it.
    QTest::newRow("level chosen") << Change([](BusTest& test) {
        // Called on the mouse directly, not through the bus; the bus must still announce it,
        // unsigned as the property's type.
        QCOMPARE(test.mouse->choose_level(4).outcome, LiveMouse::Outcome::done);
    }) << QVariantMap{{"DpiLevel", 4u}};
    QTest::newRow("level's DPI written") << Change([](BusTest& test) {
        // Index 0 is the first level here, so its 400 becomes 1200 and the other three stay.
        QCOMPARE(test.mouse->set_level_dpi(0, 1200).outcome, LiveMouse::Outcome::done);
    }) << QVariantMap{{"DpiLevels", QVariant::fromValue(QList<uint>{1200, 800, 1600, 3200})}};
    // On the bus the disconnected mouse shows as "gone", with no battery and no levels; model and
    // connection are not announced.
    QTest::newRow("unplugged") << Change([](BusTest& test) {
        vm::unplug(test.device);
        QTRY_COMPARE(test.mouse->state(), State::disconnected);
    })
                               << QVariantMap{{"State", "gone"},
                                              {"Battery", -1},
                                              {"DpiLevel", 0u},
                                              {"DpiLevels", QVariant::fromValue(QList<uint>{})}};
    // Same as unplugged, but the state shows as "asleep".
    QTest::newRow("asleep") << Change([](BusTest& test) { test.hinder(Hindrance::asleep); })
                            << QVariantMap{{"State", "asleep"},
                                           {"Battery", -1},
                                           {"DpiLevel", 0u},
                                           {"DpiLevels", QVariant::fromValue(QList<uint>{})}};
    QTest::newRow("profile loaded") << Change([](BusTest& test) {
        // A profile setting only lift-off to high for this model.
        const QString path = test.saved_profile(
            QStringLiteral("desk"),
            R"({"format": "torvale-profile", "version": 1, "model": "ZEP Vanta 4K Wireless", "settings": {"lift_off": "high"}})");
        // The callback is handed to load_profile and returns false for any text it is given.
        QVERIFY(test.mouse->load_profile(path, [](const QString&) { return false; }));
    }) << QVariantMap{{"ActiveProfile", "desk"}};
}

void BusTest::a_change_is_announced_with_only_what_changed() {
    QFETCH(Change, change);
    QFETCH(QVariantMap, expected);
    device = vm::plug(vm::ZEP_VENDOR, vanta_4k_receiver);
    start();
    // A call after the match is in place: the daemon keeps their order.
    QVERIFY(!all_properties().isEmpty());
    change(*this);
    // Waits until at least one announcement has come.
    QTRY_VERIFY(!announced.isEmpty());
    // Whatever came late comes within another call's time.
    QVERIFY(!all_properties().isEmpty());
    QVariantMap all;
    // Later payloads overwrite earlier ones, so a property announced twice counts with its last
    // value; the comparison also rejects any property announced that the row does not expect.
    for (const QVariantMap& each : announced) all.insert(each);
    QCOMPARE(all, expected);
}

void BusTest::a_level_is_chosen_data() {
    QTest::addColumn<uint>("level");
    QTest::addColumn<QString>("error");
    QTest::addColumn<int>("held");
    // held is the level the device holds afterwards; valid choices run 1 to 4 and refused ones
    // leave factory level 2.
    QTest::newRow("the last") << 4u << QString() << 4;
    QTest::newRow("the first") << 1u << QString() << 1;
    // Refused with the standard InvalidArgs error.
    QTest::newRow("none below the first") << 0u << "org.freedesktop.DBus.Error.InvalidArgs" << 2;
    QTest::newRow("none above the last") << 5u << "org.freedesktop.DBus.Error.InvalidArgs" << 2;
}

void BusTest::a_level_is_chosen() {
    QFETCH(uint, level);
    QFETCH(QString, error);
    QFETCH(int, held);
    device = vm::plug(vm::ZEP_VENDOR, vanta_4k_receiver);
    start();
    const QDBusMessage reply = call(QStringLiteral("SetDpiLevel"), {level});
    // Empty when the call succeeded.
    QCOMPARE(reply.type() == QDBusMessage::ErrorMessage ? reply.errorName() : QString(), error);
    // The device itself holds the level, not only the mouse's own record.
    QCOMPARE(int{vm::settings(device).cur_level}, held);
    QCOMPARE(all_properties().value(QStringLiteral("DpiLevel")).toUInt(), static_cast<uint>(held));
}

void BusTest::a_saved_profile_is_loaded_by_its_name() {
    device = vm::plug(vm::ZEP_VENDOR, vanta_4k_receiver);
    start();
    // Two settings, so the reply has two lines.
    saved_profile(QStringLiteral("desk"), R"({"format": "torvale-profile", "version": 1,
        "model": "ZEP Vanta 4K Wireless", "settings": {"lift_off": "high", "angle_snapping": true}})");
    // Angle snapping already on, so that line is held and only lift-off is written.
    vm::settings(device).angle = 1;
    const QDBusMessage reply = call(QStringLiteral("LoadProfile"), {QStringLiteral("desk")});
    QCOMPARE(reply.type(), QDBusMessage::ReplyMessage);
    // One line per setting of the profile, each with its text and what became of it.
    const QList<ProfileLine> lines = qdbus_cast<QList<ProfileLine>>(reply.arguments().value(0));
    QCOMPARE(lines.size(), 2);
    QStringList outcomes;
    for (const ProfileLine& line : lines) {
        QVERIFY(!line.line.isEmpty());
        outcomes << line.outcome;
    }
    // Sorted, since the order of lines is not checked.
    outcomes.sort();
    QCOMPARE(outcomes, (QStringList{"held", "written"}));
    // The row expects 2 after "high"; factory lift-off is 1.
    QCOMPARE(vm::settings(device).lift_off, std::uint8_t{2});
    QCOMPARE(all_properties().value(QStringLiteral("ActiveProfile")).toString(), QStringLiteral("desk"));
    // The change is announced as well as readable.
    QTRY_VERIFY(std::any_of(announced.cbegin(), announced.cend(), [](const QVariantMap& each) {
        return each.value(QStringLiteral("ActiveProfile")) == QStringLiteral("desk");
    }));
}

void BusTest::a_profile_that_cannot_be_loaded_is_refused_data() {
    // Each row asks LoadProfile for one name and expects one error name.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("error");
    QTest::newRow("a path") << "../profiles/desk"
                            << "org.torvale.Torvale1.Error.Refused";
    QTest::newRow("a folder in it") << "old/desk"
                                    << "org.torvale.Torvale1.Error.Refused";
    QTest::newRow("a Windows folder") << "old\\desk"
                                      << "org.torvale.Torvale1.Error.Refused";
    QTest::newRow("two dots") << ".."
                              << "org.torvale.Torvale1.Error.Refused";
    QTest::newRow("no name") << ""
                             << "org.torvale.Torvale1.Error.Refused";
    // Nothing saved under that name.
    QTest::newRow("none saved so") << "games"
                                   << "org.torvale.Torvale1.Error.NoSuchProfile";
    // Saved as rules.json, yet this name is still not loaded as a profile.
    QTest::newRow("the rules file") << "rules"
                                    << "org.torvale.Torvale1.Error.NoSuchProfile";
    // Saved, but for another model.
    QTest::newRow("another model's") << "strata"
                                     << "org.torvale.Torvale1.Error.Refused";
    // Saved with its JSON cut short.
    QTest::newRow("not a profile") << "broken"
                                   << "org.torvale.Torvale1.Error.Refused";
}

// Nothing reaches the mouse, and nothing is asked.
void BusTest::a_profile_that_cannot_be_loaded_is_refused() {
    QFETCH(QString, name);
    QFETCH(QString, error);
    device = vm::plug(vm::ZEP_VENDOR, vanta_4k_receiver);
    start();
    // desk is valid for this mouse; refusal must come from the name alone.
    const QByteArray lift_off_high =
        R"({"format": "torvale-profile", "version": 1, "model": "ZEP Vanta 4K Wireless", "settings": {"lift_off": "high"}})";
    saved_profile(QStringLiteral("desk"), lift_off_high);
    saved_profile(QStringLiteral("rules"), lift_off_high);
    saved_profile(
        QStringLiteral("strata"),
        R"({"format": "torvale-profile", "version": 1, "model": "VEL Strata Core", "settings": {"lift_off": "high"}})");
    saved_profile(QStringLiteral("broken"), R"({"format": "torvale-profile", "version": 1, "settings": )");
    const QDBusMessage reply = call(QStringLiteral("LoadProfile"), {name});
    QCOMPARE(reply.type(), QDBusMessage::ErrorMessage);
    QCOMPARE(reply.errorName(), error);
    QVERIFY(!reply.errorMessage().isEmpty());
    // Lift-off stays at factory 1: nothing was written.
    QCOMPARE(vm::settings(device).lift_off, std::uint8_t{1});
    // No question was put through the seams.
    QVERIFY(script.questions.isEmpty());
    QCOMPARE(mouse->active_profile(), QString());
}

void BusTest::refresh_reads_the_mouse_again() {
    device = vm::plug(vm::ZEP_VENDOR, vanta_4k_receiver);
    start();
    // Changed behind the mouse's back after it read them at start.
    vm::settings(device).dpi[0] = 500;
    // Read only at the next battery reading or a refresh; the clock is never advanced here.
    vm::settings(device).battery_raw = 65;
    const QDBusMessage reply = call(QStringLiteral("Refresh"));
    QCOMPARE(reply.type(), QDBusMessage::ReplyMessage);
    const QVariantMap now = all_properties();
    QCOMPARE(now.value(QStringLiteral("DpiLevels")), QVariant::fromValue(QList<uint>{500, 800, 1600, 3200}));
    // Both come from the new reading that Refresh made.
    QCOMPARE(now.value(QStringLiteral("Battery")).toInt(), 50);
}

void BusTest::a_mouse_that_cannot_be_asked_is_a_named_error_data() {
    QTest::addColumn<Hindrance>("hindrance");
    QTest::addColumn<QString>("method");
    QTest::addColumn<QVariantList>("arguments");
    QTest::addColumn<QString>("error");
    // Each hindrance with the error every method must answer with; held and resetting both count
    // as Busy.
    const struct {
        const char* name;
        Hindrance hindrance;
        const char* error;
    } hindrances[] = {{"held", Hindrance::held, "org.torvale.Torvale1.Error.Busy"},
                      {"resetting", Hindrance::resetting, "org.torvale.Torvale1.Error.Busy"},
                      {"asleep", Hindrance::asleep, "org.torvale.Torvale1.Error.Asleep"},
                      {"gone", Hindrance::gone, "org.torvale.Torvale1.Error.Gone"}};
    // Each method with arguments that would succeed on a free mouse.
    const struct {
        const char* name;
        QVariantList arguments;
    } methods[] = {{"SetDpiLevel", {1u}}, {"LoadProfile", {QStringLiteral("desk")}}, {"Refresh", {}}};
    // Every hindrance with every method: four by three, twelve rows, named as "held, SetDpiLevel".
    for (const auto& hindrance : hindrances)
        for (const auto& method : methods)
            QTest::addRow("%s, %s", hindrance.name, method.name)
                << hindrance.hindrance << method.name << method.arguments << hindrance.error;
}

// Answered at once, and nothing reaches the mouse.
void BusTest::a_mouse_that_cannot_be_asked_is_a_named_error() {
    QFETCH(Hindrance, hindrance);
    QFETCH(QString, method);
    QFETCH(QVariantList, arguments);
    QFETCH(QString, error);
    device = vm::plug(vm::ZEP_VENDOR, vanta_4k_receiver);
    start();
    // Saved so that LoadProfile would succeed without the hindrance.
    saved_profile(QStringLiteral("desk"), R"({"format": "torvale-profile", "version": 1,
        "model": "ZEP Vanta 4K Wireless", "settings": {"lift_off": "high"}})");
    hinder(hindrance);
    // The call must leave the state as the hindrance left it.
    const State before = mouse->state();
    // From here on the log holds only what the call sends.
    vm::clear_log();
    QElapsedTimer timer;
    timer.start();
    const QDBusMessage reply = call(method, arguments);
    // Answered before a busy retry could have come, so it did not wait for the mouse.
    QVERIFY(timer.elapsed() < LiveMouse::busy_retry_ms);
    QCOMPARE(reply.type(), QDBusMessage::ErrorMessage);
    QCOMPARE(reply.errorName(), error);
    QCOMPARE(mouse->state(), before);
    // Lift-off stays at factory 1: LoadProfile wrote nothing.
    QCOMPARE(vm::settings(device).lift_off, std::uint8_t{1});
    for (const vm::Report& request : vm::sent())
        QVERIFY((request[ZEP_OFFSET_CODE] & ZEP_READ_FLAG) != 0 || request[ZEP_OFFSET_CODE] == 0x90);
}

// Another program takes the mouse between the mouse's own exchanges: the call
// finds its lock taken, and answers Busy without waiting for it.
void BusTest::a_mouse_another_program_takes_is_busy_at_once() {
    device = vm::plug(vm::ZEP_VENDOR, vanta_4k_receiver);
    start();
    // Taken after start, so the mouse last saw itself present and free.
    other_program = std::make_unique<zep_device_lock>(vm::path_of(device, 2));
    QCOMPARE(other_program->try_hold(), zep_lock_try::taken);
    QElapsedTimer timer;
    timer.start();
    const QDBusMessage reply = call(QStringLiteral("SetDpiLevel"), {3u});
    // The elapsed time is printed if the answer took too long.
    QVERIFY2(timer.elapsed() < LiveMouse::busy_retry_ms, qPrintable(QString::number(timer.elapsed())));
    QCOMPARE(reply.errorName(), QStringLiteral("org.torvale.Torvale1.Error.Busy"));
    // Factory level 2 is kept.
    QCOMPARE(int{vm::settings(device).cur_level}, 2);
    // The failed exchange turned the mouse busy.
    QCOMPARE(all_properties().value(QStringLiteral("State")).toString(), QStringLiteral("busy"));
    // Let go, the mouse is loaded again on its own timer and takes the call.
    other_program.reset();
    // Fires the busy retry, which loads the mouse again.
    script.advance(LiveMouse::busy_retry_ms);
    QCOMPARE(call(QStringLiteral("SetDpiLevel"), {3u}).type(), QDBusMessage::ReplyMessage);
    QCOMPARE(int{vm::settings(device).cur_level}, 3);
}

void BusTest::introspection_is_the_installed_interface() {
    device = vm::plug(vm::ZEP_VENDOR, vanta_4k_receiver);
    start();
    // INTERFACE_XML names the interface file as installed with the program.
    QFile installed(QStringLiteral(INTERFACE_XML));
    QVERIFY(installed.open(QIODevice::ReadOnly));
    const QMap<QString, Interface> written = interfaces_of(QString::fromUtf8(installed.readAll()));
    // The installed file declares only the mouse's interface.
    QCOMPARE(written.keys(), QStringList{torvale_bus::interface});
    const QDBusMessage reply = call(QStringLiteral("org.freedesktop.DBus.Introspectable.Introspect"));
    QCOMPARE(reply.type(), QDBusMessage::ReplyMessage);
    // Introspection also lists standard interfaces, so only the mouse's one is looked up.
    const QMap<QString, Interface> offered = interfaces_of(reply.arguments().value(0).toString());
    QVERIFY(offered.contains(torvale_bus::interface));
    const Interface& mine = offered[torvale_bus::interface];
    const Interface& theirs = written[torvale_bus::interface];
    // Compared list by list, so a failure shows which kind of member differs.
    QCOMPARE(mine.properties, theirs.properties);
    QCOMPARE(mine.methods, theirs.methods);
    QCOMPARE(mine.signals_, theirs.signals_);
    // The comparison itself sees a difference.
    QVERIFY(
        interfaces_of(QString::fromUtf8(
            R"(<node><interface name="i"><method name="M"><arg type="s" direction="in"/></method></interface></node>)")) !=
        interfaces_of(QString::fromUtf8(
            R"(<node><interface name="i"><method name="M"><arg type="s" direction="out"/></method></interface></node>)")));
}

// A second offer on a bus where the name is owned gives nothing, and the
// first keeps serving; without a bus there is nothing to offer on.
void BusTest::the_name_is_owned_once() {
    device = vm::plug(vm::ZEP_VENDOR, vanta_4k_receiver);
    start();
    // A second connection to the same private bus.
    QDBusConnection other =
        QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("second"));
    // The name is already owned by the first publish, so this one gives null.
    QVERIFY(!TorvaleBus::publish(*mouse, other));
    QDBusConnection::disconnectFromBus(QStringLiteral("second"));
    // The first still answers after the refused offer.
    QCOMPARE(all_properties().value(QStringLiteral("State")).toString(), QStringLiteral("present"));
    // A connection that was never made cannot be offered on.
    QVERIFY(!TorvaleBus::publish(*mouse, QDBusConnection(QStringLiteral("never connected"))));
    // Given up, the name is free for the next.
    bus.reset();
    // After the bus is given up, nothing answers on the name.
    QVERIFY(all_properties().isEmpty());
    // The name can be taken again at once.
    bus = TorvaleBus::publish(*mouse);
    QVERIFY(bus);
    QCOMPARE(all_properties().value(QStringLiteral("Model")).toString(),
             QStringLiteral("ZEP Vanta 4K Wireless"));
}

int main(int argc, char* argv[]) {
    // A private session bus from the test's config, kept for the whole run; the QDBus connections
    // in the cases connect to it.
    PrivateSessionBus bus(SESSION_BUS_CONFIG);
    prepare_private_desktop(bus);
    // The Qt application is made after the bus is up.
    QApplication app(argc, argv);
    BusTest test;
    // Runs every slot of BusTest with its data rows; its result is the exit code.
    return QTest::qExec(&test, argc, argv);
}

#include "test_bus.moc"
