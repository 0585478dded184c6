/*
 * Serves the mouse on D-Bus. MouseObject reads every property from the live mouse; whenever one of
 * the live mouse's signals fires, it rebuilds the whole property map and sends PropertiesChanged
 * with only the entries that differ from the last map it sent. Its scriptable slots look at the
 * mouse's state first. A mouse that cannot be asked gets a named error built by error_name;
 * otherwise the change is left to the live mouse. TorvaleBus::publish claims the service name
 * without queueing or replacement, then registers one object at mouse0, and its destructor gives
 * up both. ProfileLine travels as a (ss) structure through the two streaming operators, which the
 * constructor registers.
 */
#include "mouse_bus.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <optional>

#include "battery_estimate.h"
#include "file_name_text.h"
#include "live_mouse.h"
#include "profile_file.h"
#include "profile_format.h"
#include "zep_models.h"

// Writes line, then outcome, inside one structure, which gives the (ss) signature; operator>> must
// read them back in the same order.
QDBusArgument& operator<<(QDBusArgument& argument, const ProfileLine& line) {
    argument.beginStructure();
    argument << line.line << line.outcome;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, ProfileLine& line) {
    argument.beginStructure();
    argument >> line.line >> line.outcome;
    argument.endStructure();
    return argument;
}

namespace torvale_bus {

QString mouse_path(int index) {
    return QStringLiteral("/org/torvale/Torvale1/mouse%1").arg(index);
}

QString error_name(const char* which) {
    return QStringLiteral("org.torvale.Torvale1.Error.") + QLatin1String(which);
}

}  // namespace torvale_bus

namespace {

using State = LiveMouse::State;

// A name that could lead out of the profile folder is no saved profile's.
bool plain_name(const QString& name) {
    // Refuses an empty name, any slash or backslash, any embedded NUL and "..". The dots are
    // looked for anywhere, so a name like "a..b" is refused too.
    return !name.isEmpty() && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) &&
           !name.contains(QStringLiteral("..")) && !name.contains(QChar(u'\0'));
}

// Looks the name up among the profiles listed in the folder instead of joining it to the folder
// path, so only a listed profile's path can come back. No folder, no exact match, or a
// profile_error from the listing all give nullopt.
std::optional<std::filesystem::path> saved_profile_path(const QString& name) {
    const std::optional<std::filesystem::path> folder = profile_folder();
    if (!folder) return std::nullopt;
    const std::string wanted = name.toStdString();
    try {
        for (const saved_profile& profile : saved_profiles(*folder))
            if (profile.name == wanted) return profile.path;
    } catch (const profile_error&) {
        // A folder that cannot be read holds no profile to load.
    }
    return std::nullopt;
}

}  // namespace

MouseObject::MouseObject(LiveMouse& live_mouse, const QDBusConnection& connection_,
                         const QString& object_path, QObject* parent)
    : QObject(parent), mouse(live_mouse), bus(connection_), path(object_path) {
    // Both types must be known to the D-Bus marshalling before LoadProfile's QList<ProfileLine>
    // reply can be sent.
    qDBusRegisterMetaType<ProfileLine>();
    qDBusRegisterMetaType<QList<ProfileLine>>();
    // Every one of these signals leads to the same full comparison, so a signal that changed
    // nothing sends nothing.
    connect(&mouse, &LiveMouse::state_changed, this, &MouseObject::announce_changes);
    connect(&mouse, &LiveMouse::battery_read, this, &MouseObject::announce_changes);
    connect(&mouse, &LiveMouse::settings_read, this, &MouseObject::announce_changes);
    connect(&mouse, &LiveMouse::settings_written, this, &MouseObject::announce_changes);
    connect(&mouse, &LiveMouse::active_profile_changed, this, &MouseObject::announce_changes);
    // The baseline is the state at construction, so the first announcement carries only what
    // differs from it.
    announced = properties();
}

QString MouseObject::model() const {
    const std::optional<std::int32_t> found = mouse.model();
    if (!found) return {};
    // The view's size is passed explicitly, so the name need not end in a NUL.
    const std::string_view name = zep_model(*found).name;
    return QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
}

QString MouseObject::connection() const {
    // Empty while no model is known, like Model.
    if (!mouse.model()) return {};
    return mouse.through_receiver() ? QStringLiteral("receiver") : QStringLiteral("cable");
}

// A reset and another program's hold both keep the mouse from being asked
// for a while; a mouse that does not answer is as good as gone until it
// comes again.
QString MouseObject::state() const {
    switch (mouse.state()) {
        case State::present:
            return QStringLiteral("present");
        case State::asleep:
            return QStringLiteral("asleep");
        case State::busy:
        case State::resetting:
            return QStringLiteral("busy");
        case State::disconnected:
        case State::not_answering:
            break;
    }
    // disconnected and not_answering fall through to here.
    return QStringLiteral("gone");
}

// Only a mouse that answers now has a charge to tell.
int MouseObject::battery() const {
    const int level = mouse.battery().level;
    // -1 stands for no known charge: either the mouse is not present or the reading is outside 0
    // to 100. For example, a reading of 120 gives -1.
    if (mouse.state() != State::present || level < 0 || level > 100) return -1;
    return level;
}

bool MouseObject::charging() const {
    // False whenever the mouse is not present, whatever the last reading held.
    return mouse.state() == State::present && mouse.battery().charging != 0;
}

uint MouseObject::dpi_level() const {
    if (mouse.state() != State::present) return 0;
    const std::int32_t level = mouse.current_level();
    // 0 means no valid level. Levels count from 1, so with 4 levels a current level of 0 or 5
    // reports 0.
    return level >= 1 && level <= mouse.level_count() ? static_cast<uint>(level) : 0;
}

QList<uint> MouseObject::dpi_levels() const {
    QList<uint> levels;
    if (mouse.state() != State::present) return levels;
    for (int index = 0; index < mouse.level_count(); ++index)
        levels << static_cast<uint>(std::max(mouse.level_dpi(index), 0));
    return levels;
}

// The live mouse works it out at each reading; while charging it is the time
// until full, which Charging tells.
qint64 MouseObject::time_left() const {
    const std::optional<BatteryEstimate>& estimate = mouse.time_left();
    if (mouse.state() != State::present || !estimate) return -1;
    // The count is in the duration's own ticks; -1 covers both an absent mouse and a missing
    // estimate.
    return estimate->left.count();
}

QString MouseObject::active_profile() const {
    return mouse.active_profile();
}

// The keys are the Q_PROPERTY names, because announce_changes sends these keys as the changed
// names. fromValue keeps DpiLevels a QList<uint> and TimeLeft a qint64 inside the variants.
QVariantMap MouseObject::properties() const {
    return {
        {QStringLiteral("Model"), model()},
        {QStringLiteral("Connection"), connection()},
        {QStringLiteral("State"), state()},
        {QStringLiteral("Battery"), battery()},
        {QStringLiteral("Charging"), charging()},
        {QStringLiteral("DpiLevel"), dpi_level()},
        {QStringLiteral("DpiLevels"), QVariant::fromValue(dpi_levels())},
        {QStringLiteral("ActiveProfile"), active_profile()},
        {QStringLiteral("TimeLeft"), QVariant::fromValue(time_left())},
    };
}

void MouseObject::announce_changes() {
    const QVariantMap now = properties();
    QVariantMap changed;
    // A key missing from the announced map compares against an invalid QVariant, so it counts as
    // changed.
    for (auto property = now.cbegin(); property != now.cend(); ++property)
        if (announced.value(property.key()) != property.value())
            changed.insert(property.key(), property.value());
    if (changed.isEmpty()) return;
    // The whole map is stored, not only the changed part, so the next comparison starts from what
    // listeners now hold.
    announced = now;
    QDBusMessage signal = QDBusMessage::createSignal(path, QStringLiteral("org.freedesktop.DBus.Properties"),
                                                     QStringLiteral("PropertiesChanged"));
    // The invalidated list is left empty because every changed property is sent with its value.
    signal << torvale_bus::interface << changed << QStringList{};
    bus.send(signal);
}

void MouseObject::refuse(const char* which, const QString& message) {
    // Outside a D-Bus call, such as a direct C++ call, nothing is sent and the caller just
    // returns.
    if (calledFromDBus()) sendErrorReply(torvale_bus::error_name(which), message);
}

void MouseObject::refuse_by_state() {
    // Picks the error from the state the mouse is in now, so after a failed change it tells why. A
    // mouse still present after a failure is reported as Failed.
    switch (mouse.state()) {
        case State::busy:
            refuse("Busy", QStringLiteral("Another program holds the mouse; try again shortly."));
            return;
        case State::resetting:
            refuse("Busy", QStringLiteral("The mouse is being reset; try again once it is back."));
            return;
        case State::asleep:
            refuse("Asleep", QStringLiteral("The mouse is asleep or off; wake it with a click or a move."));
            return;
        case State::disconnected:
        case State::not_answering:
            refuse("Gone", QStringLiteral("No mouse answers."));
            return;
        case State::present:
            refuse("Failed", QStringLiteral("The mouse did not take the change."));
            return;
    }
}

bool MouseObject::refused_unless_present() {
    if (mouse.state() == State::present) return false;
    refuse_by_state();
    return true;
}

void MouseObject::SetDpiLevel(uint level) {
    if (refused_unless_present()) return;
    // Levels run from 1 to level_count. Anything else gets the standard InvalidArgs rather than
    // one of the program's errors: with 5 levels, 6 is answered with "The mouse has levels 1 to
    // 5."
    if (level < 1 || level > static_cast<uint>(mouse.level_count())) {
        if (calledFromDBus())
            sendErrorReply(QDBusError::InvalidArgs,
                           QStringLiteral("The mouse has levels 1 to %1.").arg(mouse.level_count()));
        return;
    }
    // Any outcome other than done is reported by the state the mouse is left in.
    if (mouse.choose_level(static_cast<std::int32_t>(level)).outcome != LiveMouse::Outcome::done)
        refuse_by_state();
}

QList<ProfileLine> MouseObject::LoadProfile(const QString& name) {
    if (!plain_name(name)) {
        refuse("Refused", QStringLiteral("A profile is named as saved, without a folder: \"%1\".").arg(name));
        return {};
    }
    // Resolved before the mouse's state is checked, so a missing profile is reported as such even
    // when no mouse is there.
    const std::optional<std::filesystem::path> file = saved_profile_path(name);
    if (!file) {
        refuse("NoSuchProfile", QStringLiteral("No saved profile is named \"%1\".").arg(name));
        return {};
    }
    if (refused_unless_present()) return {};
    // Never asked: nobody may be there to answer.
    const std::optional<LiveMouse::ProfileLoad> loaded =
        mouse.load_profile(file_name_text(*file), [](const QString&) { return false; });
    if (!loaded) {
        refuse("Refused", QStringLiteral("The profile \"%1\" is for another model; the window can load what "
                                         "this mouse takes of it.")
                              .arg(name));
        return {};
    }
    // No setting reached the mouse: it could not be asked, or the file was
    // refused whole.
    const bool reached =
        std::any_of(loaded->outcomes.cbegin(), loaded->outcomes.cend(), [](const QString& word) {
            // These four outcome words count as having reached the mouse; any other word does not.
            return word == QLatin1String("written") || word == QLatin1String("held") ||
                   word == QLatin1String("refused") || word == QLatin1String("unverified");
        });
    // Nothing reached the mouse and it is no longer present, so its state names the error.
    if (!reached && mouse.state() != State::present) {
        refuse_by_state();
        return {};
    }
    // Nothing reached the mouse while it is still present. A warning-level result becomes one
    // Refused error: the headline and its lines, all joined by spaces.
    if (!reached && loaded->icon == BoxIcon::warning) {
        refuse("Refused",
               QStringList{loaded->headline, loaded->lines.join(QLatin1Char(' '))}.join(QLatin1Char(' ')));
        return {};
    }
    QList<ProfileLine> lines;
    // Outcomes are paired with lines by index; value() gives an empty outcome where the outcome
    // list is shorter.
    for (qsizetype index = 0; index < loaded->lines.size(); ++index)
        lines << ProfileLine{loaded->lines[index], loaded->outcomes.value(index)};
    return lines;
}

void MouseObject::Refresh() {
    // Busy and resetting are refused before asking. Every other state still calls refresh(), and a
    // failure there is named by the state it leaves.
    if (mouse.state() == State::busy || mouse.state() == State::resetting) {
        refuse_by_state();
        return;
    }
    if (!mouse.refresh()) refuse_by_state();
}

TorvaleBus::TorvaleBus(const QDBusConnection& bus, std::unique_ptr<MouseObject> mouse_object)
    : connection(bus), object(std::move(mouse_object)) {}

std::unique_ptr<TorvaleBus> TorvaleBus::publish(LiveMouse& mouse, const QDBusConnection& bus) {
    // Without a connected bus or a daemon interface, nothing is published and nothing is printed.
    if (!bus.isConnected()) return nullptr;
    QDBusConnectionInterface* daemon = bus.interface();
    if (daemon == nullptr) return nullptr;
    // DontQueueService makes the request fail at once when the name is taken, and
    // DontAllowReplacement keeps a later program from taking it over.
    const QDBusReply<QDBusConnectionInterface::RegisterServiceReply> owned =
        daemon->registerService(torvale_bus::service, QDBusConnectionInterface::DontQueueService,
                                QDBusConnectionInterface::DontAllowReplacement);
    if (!owned.isValid() || owned.value() != QDBusConnectionInterface::ServiceRegistered) {
        std::fprintf(stderr, "Another program owns %s on the session bus: the mouse is not offered there.\n",
                     qPrintable(torvale_bus::service));
        return nullptr;
    }
    const QString path = torvale_bus::mouse_path(0);
    auto object = std::make_unique<MouseObject>(mouse, bus, path);
    // registerObject is not const, so a copy of the connection does the registering; copies share
    // one underlying connection.
    QDBusConnection registering = bus;
    registering.registerObject(path, torvale_bus::interface, object.get(),
                               QDBusConnection::ExportScriptableSlots | QDBusConnection::ExportAllProperties);
    return std::make_unique<TorvaleBus>(bus, std::move(object));
}

TorvaleBus::~TorvaleBus() {
    // Index 0 gives the same path that publish registered.
    connection.unregisterObject(torvale_bus::mouse_path(0));
    if (QDBusConnectionInterface* daemon = connection.interface())
        daemon->unregisterService(torvale_bus::service);
}
