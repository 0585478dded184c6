// The mouse on the session bus, for panels and scripts: the program owns the
// name org.torvale.Torvale1 and offers one object per mouse whose properties
// follow the live mouse, announced by PropertiesChanged, and whose methods
// change it through the live mouse as the window does. The interface is
// written down in org.torvale.Torvale1.xml, installed for other programs.
//
// No thread and no timer of its own: every change comes from the live
// mouse's signals, every call is answered at once on the event loop's
// thread, and a mouse that cannot be asked now (a reset, another program's
// hold, asleep, gone) is answered with a named error rather than waited for.
#pragma once

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusContext>
#include <QList>
#include <QMetaType>
#include <QObject>
#include <QString>
#include <QVariantMap>
#include <memory>

class LiveMouse;

// One line of a profile's load and its outcome: a D-Bus (ss).
struct ProfileLine {
    QString line;
    QString outcome;

    bool operator==(const ProfileLine&) const = default;
};
Q_DECLARE_METATYPE(ProfileLine)
QDBusArgument& operator<<(QDBusArgument& argument, const ProfileLine& line);
const QDBusArgument& operator>>(const QDBusArgument& argument, ProfileLine& line);

namespace torvale_bus {
inline const QString service = QStringLiteral("org.torvale.Torvale1");
inline const QString interface = QStringLiteral("org.torvale.Torvale1.Mouse");
// The object of the mouse counted from 0; the program has one, mouse0.
QString mouse_path(int index);
// "org.torvale.Torvale1.Error.Busy" for "Busy".
QString error_name(const char* which);
}  // namespace torvale_bus

// One mouse's object. Its properties are those of the XML; the D-Bus calls
// are its scriptable slots.
class MouseObject : public QObject, protected QDBusContext {
    Q_OBJECT
    // Named here as well: a property's Get checks the name against the class's.
    Q_CLASSINFO("D-Bus Interface", "org.torvale.Torvale1.Mouse")
    Q_PROPERTY(QString Model READ model)
    Q_PROPERTY(QString Connection READ connection)
    Q_PROPERTY(QString State READ state)
    Q_PROPERTY(int Battery READ battery)
    Q_PROPERTY(bool Charging READ charging)
    Q_PROPERTY(uint DpiLevel READ dpi_level)
    Q_PROPERTY(QList<uint> DpiLevels READ dpi_levels)
    Q_PROPERTY(QString ActiveProfile READ active_profile)
    Q_PROPERTY(qint64 TimeLeft READ time_left)

public:
    // Follows the mouse from now on and announces its changes on the bus
    // under `path`, where the caller registers it.
    MouseObject(LiveMouse& mouse, const QDBusConnection& bus, const QString& path, QObject* parent = nullptr);

    QString model() const;
    QString connection() const;
    QString state() const;
    int battery() const;
    bool charging() const;
    uint dpi_level() const;
    QList<uint> dpi_levels() const;
    QString active_profile() const;
    qint64 time_left() const;

    // Every property by its name, as the bus reads it now.
    QVariantMap properties() const;

public slots:
    Q_SCRIPTABLE void SetDpiLevel(uint level);
    Q_SCRIPTABLE QList<ProfileLine> LoadProfile(const QString& name);
    Q_SCRIPTABLE void Refresh();

private:
    // Compares every property with what was last announced and announces
    // the ones that differ.
    void announce_changes();
    // Answers the call with the error of a mouse that cannot be asked now;
    // false when the mouse is there.
    bool refused_unless_present();
    // The same after a change that did not reach the mouse, by the state it left.
    void refuse_by_state();
    void refuse(const char* which, const QString& message);

    LiveMouse& mouse;
    QDBusConnection bus;
    QString path;
    QVariantMap announced;
};

// The name and the mouse's object on a bus, given up when it ends.
class TorvaleBus : public QObject {
public:
    // Owns the name and offers the mouse on it. Nothing without a bus, and
    // nothing (said once on standard error) when another program owns the name.
    static std::unique_ptr<TorvaleBus> publish(LiveMouse& mouse,
                                               const QDBusConnection& bus = QDBusConnection::sessionBus());
    // The name already owned and the object registered, by publish().
    TorvaleBus(const QDBusConnection& bus, std::unique_ptr<MouseObject> object);
    ~TorvaleBus();
    TorvaleBus(const TorvaleBus&) = delete;
    TorvaleBus& operator=(const TorvaleBus&) = delete;

    MouseObject& first_mouse() { return *object; }

private:
    QDBusConnection connection;
    std::unique_ptr<MouseObject> object;
};
