// The tray companion as the desktop sees it: a private session bus with the
// test's own watcher and notification server (desktop_host), the item's
// tooltip, icon and menu read over D-Bus, and the window's minute on the
// replaced clock.
#include <QAbstractEventDispatcher>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMenu>
#include <QPixmapCache>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QtTest>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>

#include "automatic_profiles.h"
#include "autostart.h"
#include "battery_history.h"
#include "catalogues.h"
#include "file_size_limit.h"
#include "mouse_load.h"
#include "preferences.h"
#include "private_bus.h"
#include "profile_file.h"
#include "rules_file.h"
#include "tray_companion.h"
#include "tray_host_watch.h"
#include "window_fixture.h"

namespace {

constexpr std::uint16_t vanta_4k_receiver = 0x6107;
constexpr int minute = FormZEP::battery_interval_ms;
const QString item_path = QStringLiteral("/StatusNotifierItem");
const QString item_interface = QStringLiteral("org.kde.StatusNotifierItem");
const QString menu_path = QStringLiteral("/MenuBar");
const QString menu_interface = QStringLiteral("com.canonical.dbusmenu");
const QString mouse_name = QStringLiteral("ZEP Vanta 4K Wireless");

// Raw battery levels of the virtual mouse for these percentages.
constexpr std::uint8_t raw_of_percent(int percent) {
    for (int raw = 0; raw <= 255; ++raw) {
        const int level = raw > 65 ? (raw - 65) * 50 / 35 + 50 : raw * 50 / 65;
        if (level == percent) return static_cast<std::uint8_t>(raw);
    }
    return 0;
}

struct MenuItem {
    int id = 0;
    QString label;
    QString toggle_type;
    int toggle_state = -1;
    bool enabled = true;
    bool visible = true;
};

void read_layout(const QDBusArgument& argument, QList<MenuItem>& items) {
    MenuItem item;
    QVariantMap properties;
    argument.beginStructure();
    argument >> item.id >> properties;
    item.label = properties.value(QStringLiteral("label")).toString();
    item.toggle_type = properties.value(QStringLiteral("toggle-type")).toString();
    item.toggle_state = properties.value(QStringLiteral("toggle-state"), -1).toInt();
    item.enabled = properties.value(QStringLiteral("enabled"), true).toBool();
    item.visible = properties.value(QStringLiteral("visible"), true).toBool();
    if (item.id != 0 && properties.value(QStringLiteral("type")).toString() != QStringLiteral("separator"))
        items.append(item);
    argument.beginArray();
    while (!argument.atEnd()) {
        QDBusVariant child;
        argument >> child;
        read_layout(child.variant().value<QDBusArgument>(), items);
    }
    argument.endArray();
    argument.endStructure();
}

// What an icon shows, by the colours it holds.
struct Colours {
    bool gauge = false;
    bool low_gauge = false;
    bool charging = false;
    bool only_grey = true;
};

Colours colours_of(const QImage& image) {
    Colours found;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            if (qAlpha(pixel) == 0) continue;
            const QRgb opaque = pixel | 0xFF000000U;
            if (qAlpha(pixel) == 255 && opaque == tray_gauge_colour) found.gauge = true;
            if (qAlpha(pixel) == 255 && opaque == tray_low_gauge_colour) found.low_gauge = true;
            if (qAlpha(pixel) == 255 && opaque == tray_charging_colour) found.charging = true;
            if (qRed(pixel) != qGreen(pixel) || qGreen(pixel) != qBlue(pixel)) found.only_grey = false;
        }
    }
    return found;
}

// The timers running in this thread, by id and how long each has left. Ids
// are handed out from 1 up, and a stopped timer's id is given out again.
QStringList running_timers() {
    QStringList running;
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    for (int id = 1; id <= 0xFFFF; ++id) {
        const int left = dispatcher->remainingTime(id);
        if (left >= 0) running.append(QStringLiteral("timer %1 with %2 ms left").arg(id).arg(left));
    }
    return running;
}

// The desktop as the test plays it, for automatic profiles.
class FakeFocus : public FocusWatcher {
public:
    QString backend_name() const override { return QStringLiteral("test desktop"); }
    bool start() override { return true; }
    void take(const QStringList& names) { report(names); }
};

QString profiles_path() {
    return QString::fromStdU16String(profile_folder().value_or(std::filesystem::path()).u16string());
}

}  // namespace

Q_DECLARE_METATYPE(std::vector<BatterySample>)

class TrayTest : public QObject, private WindowUnderTest {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void registers_and_shows_the_mouse();
    void tooltip_and_icon_follow_the_battery_data();
    void tooltip_and_icon_follow_the_battery();
    void icon_drawn_only_when_what_it_shows_changes();
    void warnings_once_per_crossing();
    void out_of_range_readings_never_warn_or_announce();
    void first_reading_counts_as_a_crossing_data();
    void first_reading_counts_as_a_crossing();
    void thresholds_from_the_preferences();
    void dpi_level_from_the_menu_reaches_the_mouse();
    void dpi_level_from_the_menu_keeps_what_changed_behind();
    void a_failed_level_write_is_told_as_the_window_tells_it();
    void menu_holds_its_items_in_order();
    void battery_item_opens_one_battery_window();
    void tooltip_tells_the_time_left_data();
    void tooltip_tells_the_time_left();
    void time_left_comes_with_a_reading();
    void menu_has_mnemonics_in_every_language_data();
    void menu_has_mnemonics_in_every_language();
    void autostart_entry_follows_the_tick();
    void the_tick_is_whether_the_entry_is_there();
    void an_entry_that_cannot_be_written_is_told_data();
    void an_entry_that_cannot_be_written_is_told();
    void closing_hides_to_the_tray_and_says_so_once();
    void battery_read_while_hidden_and_not_while_gone();
    void no_timer_of_the_toolkit_runs_while_hidden_data();
    void no_timer_of_the_toolkit_runs_while_hidden();
    void click_on_the_icon_shows_the_window();
    void a_profile_from_the_menu_is_loaded_and_told_by_a_notification();
    void a_setting_the_mouse_refuses_is_listed_before_the_count();
    void a_profile_named_in_no_encoding_is_listed_and_loaded();
    void a_long_profile_name_is_elided_in_the_menu();
    void a_profile_onto_a_sleeping_mouse_says_it_sleeps();
    void started_hidden_without_a_mouse_waits_in_the_tray();
    void icon_offered_at_the_sizes_hosts_draw();
    void before_the_host_warns_without_an_icon();
    void a_late_tray_host_is_heard_of_without_polling_data();
    void a_late_tray_host_is_heard_of_without_polling();
    void follows_the_live_mouse_with_no_program_window();
    void automatic_profiles_from_the_menu();
    void automatic_profiles_keep_the_mnemonics_apart_data();
    void automatic_profiles_keep_the_mnemonics_apart();

private:
    void open_tray(const virtual_mouse::Settings& settings = virtual_mouse::factory_settings(),
                   std::uint16_t product = vanta_4k_receiver);
    void attach_tray();
    void wait_for_item();
    void start_host(const QStringList& arguments);
    void start_hidden(FormZEP::WithoutMouse without_mouse);
    void set_battery(int percent, bool charging);
    // The history of the mouse on its receiver, written as the program keeps it.
    void write_history(const std::vector<BatterySample>& samples);
    QDBusMessage ask_item(const QString& path, const QString& interface, const QString& method,
                          const QVariantList& arguments = {});
    QVariant item_property(const QString& name);
    QString item_tooltip();
    QImage item_icon();
    QList<MenuItem> menu_items();
    MenuItem menu_item(const QString& label);
    void click_menu_item(const QString& label);
    QStringList notices();

    QProcess host;
    QStringList host_lines;
    QString item_service;
    std::unique_ptr<Preferences> preferences;
    std::unique_ptr<TrayCompanion> tray;
    // A companion with no window of the program's: the live mouse, and any widget to show.
    std::unique_ptr<LiveMouse> bare_mouse;
    std::unique_ptr<QWidget> bare_window;
    QDBusConnection probe{QStringLiteral("unconnected")};
    int new_icons = 0;

public slots:
    void count_new_icon() { ++new_icons; }
};

void TrayTest::initTestCase() {
    QApplication::setQuitOnLastWindowClosed(false);
    connect(&host, &QProcess::readyReadStandardOutput, this, [this] {
        while (host.canReadLine()) host_lines.append(QString::fromUtf8(host.readLine()).trimmed());
    });
    host.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    start_host({});
    probe = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("probe"));
    QVERIFY(probe.isConnected());
    QVERIFY2(TrayCompanion::available(), "the watcher on the private bus was not found");
}

// The test's desktop, started again as desktop_host ARGUMENTS.
void TrayTest::start_host(const QStringList& arguments) {
    if (host.state() != QProcess::NotRunning) {
        host.kill();
        host.waitForFinished();
    }
    host_lines.clear();
    host.start(QStringLiteral(DESKTOP_HOST), arguments);
    QVERIFY2(host.waitForStarted(), "desktop_host did not start");
    QTRY_VERIFY_WITH_TIMEOUT(host_lines.contains(QStringLiteral("ready")), 10000);
}

void TrayTest::cleanupTestCase() {
    host.kill();
    host.waitForFinished();
    QDir(qEnvironmentVariable("XDG_CONFIG_HOME")).removeRecursively();
}

void TrayTest::init() {
    reset_world();
    script = ScriptedSeams{};
    QFile::remove(Preferences::default_file());
    QFile::remove(autostart_location());
    QDir(profiles_path()).removeRecursively();
    // Each case's readings make a history of their own.
    std::filesystem::remove_all(battery_history_folder().value());
    host_lines.clear();
    item_service.clear();
    new_icons = 0;
}

void TrayTest::cleanup() {
    tray.reset();
    bare_mouse.reset();
    bare_window.reset();
    window.reset();
    preferences.reset();
}

void TrayTest::open_tray(const virtual_mouse::Settings& settings, std::uint16_t product) {
    open_window(product, settings);
    if (!preferences) preferences = std::make_unique<Preferences>();
    attach_tray();
}

// A new companion on the window: a new item on the bus.
void TrayTest::attach_tray() {
    tray.reset();
    tray = std::make_unique<TrayCompanion>(window->live_mouse(), *window, *preferences);
    wait_for_item();
}

// The item the companion's icon registered with the watcher.
void TrayTest::wait_for_item() {
    QTRY_VERIFY_WITH_TIMEOUT(std::any_of(host_lines.begin(), host_lines.end(),
                                         [](const QString& line) { return line.startsWith("item "); }),
                             10000);
    for (const QString& line : std::as_const(host_lines))
        if (line.startsWith(QStringLiteral("item "))) item_service = line.mid(5);
    host_lines.removeIf([](const QString& line) { return line.startsWith(QStringLiteral("item ")); });
    probe.connect(item_service, item_path, item_interface, QStringLiteral("NewIcon"), this,
                  SLOT(count_new_icon()));
}

// As torvale --hidden does: the window built and never shown, the companion on it.
void TrayTest::start_hidden(FormZEP::WithoutMouse without_mouse) {
    window = std::make_unique<FormZEP>(script.seams(), start_finding_mouse(), without_mouse);
    preferences = std::make_unique<Preferences>();
    attach_tray();
}

void TrayTest::set_battery(int percent, bool charging) {
    virtual_mouse::settings(mouse).battery_raw = raw_of_percent(percent);
    virtual_mouse::settings(mouse).charging = charging ? 1 : 0;
}

// Asked without blocking: the item answers from this very thread.
QDBusMessage TrayTest::ask_item(const QString& path, const QString& interface, const QString& method,
                                const QVariantList& arguments) {
    QDBusMessage call = QDBusMessage::createMethodCall(item_service, path, interface, method);
    call.setArguments(arguments);
    QDBusPendingCall pending = probe.asyncCall(call, 5000);
    QDBusPendingCallWatcher watcher(pending);
    QSignalSpy finished(&watcher, &QDBusPendingCallWatcher::finished);
    if (!pending.isFinished()) finished.wait(6000);
    return pending.reply();
}

QVariant TrayTest::item_property(const QString& name) {
    const QDBusMessage reply = ask_item(item_path, QStringLiteral("org.freedesktop.DBus.Properties"),
                                        QStringLiteral("Get"), {item_interface, name});
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return {};
    return reply.arguments().constFirst().value<QDBusVariant>().variant();
}

// The pixmaps of a list (a(iiay)): ARGB32 in network byte order. One whose
// data does not fit its size is left out.
static QList<QImage> pixmaps_of(const QDBusArgument& pixmaps) {
    QList<QImage> images;
    pixmaps.beginArray();
    while (!pixmaps.atEnd()) {
        int width = 0;
        int height = 0;
        QByteArray data;
        pixmaps.beginStructure();
        pixmaps >> width >> height >> data;
        pixmaps.endStructure();
        if (data.size() != width * height * 4) continue;
        QImage image(width, height, QImage::Format_ARGB32);
        const auto* bytes = reinterpret_cast<const uchar*>(data.constData());
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const uchar* p = bytes + (y * width + x) * 4;
                image.setPixel(x, y, qRgba(p[1], p[2], p[3], p[0]));
            }
        }
        images.append(image);
    }
    pixmaps.endArray();
    return images;
}

static QImage largest_pixmap(const QDBusArgument& pixmaps) {
    QImage largest;
    for (const QImage& image : pixmaps_of(pixmaps))
        if (image.width() > largest.width()) largest = image;
    return largest;
}

// The tooltip's title: (icon name, pixmaps, title, text).
QString TrayTest::item_tooltip() {
    const QDBusArgument tooltip = item_property(QStringLiteral("ToolTip")).value<QDBusArgument>();
    QString icon_name;
    QString title;
    QString text;
    tooltip.beginStructure();
    tooltip >> icon_name;
    largest_pixmap(tooltip);
    tooltip >> title >> text;
    tooltip.endStructure();
    return title;
}

QImage TrayTest::item_icon() {
    return largest_pixmap(item_property(QStringLiteral("IconPixmap")).value<QDBusArgument>());
}

QList<MenuItem> TrayTest::menu_items() {
    const QDBusMessage reply =
        ask_item(menu_path, menu_interface, QStringLiteral("GetLayout"), {0, -1, QStringList()});
    QList<MenuItem> items;
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().size() < 2) return items;
    read_layout(reply.arguments().at(1).value<QDBusArgument>(), items);
    items.removeIf([](const MenuItem& item) { return !item.visible; });
    return items;
}

MenuItem TrayTest::menu_item(const QString& label) {
    for (const MenuItem& item : menu_items())
        if (item.label == label) return item;
    return {};
}

void TrayTest::click_menu_item(const QString& label) {
    const MenuItem item = menu_item(label);
    QVERIFY2(item.id != 0, qPrintable(QStringLiteral("no menu item ") + label));
    const QDBusMessage reply =
        ask_item(menu_path, menu_interface, QStringLiteral("Event"),
                 {item.id, QStringLiteral("clicked"), QVariant::fromValue(QDBusVariant(0)), 0U});
    QCOMPARE(reply.type(), QDBusMessage::ReplyMessage);
    QCoreApplication::processEvents();
}

// The notifications that arrived since the last call. A round trip on the
// connection they were sent on comes back only after they have all arrived.
QStringList TrayTest::notices() {
    QDBusMessage sync = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("/org/freedesktop/Notifications"),
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("GetServerInformation"));
    const QDBusMessage answer = QDBusConnection::sessionBus().call(sync);
    if (answer.type() != QDBusMessage::ReplyMessage) return {QStringLiteral("no notification server")};
    if (!QTest::qWaitFor([this] { return host_lines.contains(QStringLiteral("sync")); }, 5000))
        return {QStringLiteral("the notification server fell silent")};
    QStringList said;
    for (const QString& line : std::as_const(host_lines))
        if (line.startsWith(QStringLiteral("notify "))) said.append(line.mid(7));
    host_lines.clear();
    return said;
}

void TrayTest::registers_and_shows_the_mouse() {
    open_tray();
    QVERIFY(!item_service.isEmpty());
    QCOMPARE(item_tooltip(), mouse_name + QStringLiteral(": 80 %"));
    const Colours icon = colours_of(item_icon());
    QVERIFY(icon.gauge);
    QVERIFY(!icon.low_gauge);
    QVERIFY(!icon.charging);
    QCOMPARE(notices(), QStringList());
}

void TrayTest::tooltip_and_icon_follow_the_battery_data() {
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("tooltip");
    QTest::addColumn<bool>("gauge");
    QTest::addColumn<bool>("low_gauge");
    QTest::addColumn<bool>("charging");
    QTest::addColumn<bool>("grey");
    QTest::newRow("runs down") << "62" << mouse_name + ": 62 %" << true << false << false << false;
    QTest::newRow("low") << "12" << mouse_name + ": 12 %" << false << true << false << false;
    QTest::newRow("at the low threshold") << "15" << mouse_name + ": 15 %" << false << true << false << false;
    QTest::newRow("charging") << "62c" << mouse_name + ": 62 %, charging" << true << false << true << false;
    QTest::newRow("low and charging")
        << "12c" << mouse_name + ": 12 %, charging" << false << true << true << false;
    // A raw level above full charge tells nothing: no gauge, no per cent.
    QTest::newRow("raw level out of range")
        << "raw 255" << mouse_name + ": battery level unknown" << false << false << false << false;
    QTest::newRow("raw level just above full, charging")
        << "raw 101c" << mouse_name + ": battery level unknown, charging" << false << false << false << false;
    QTest::newRow("asleep") << "asleep" << mouse_name + " asleep or off" << false << false << false << true;
    QTest::newRow("unplugged") << "unplugged" << QStringLiteral("No mouse") << false << false << false
                               << true;
    QTest::newRow("every answer short")
        << "answers short" << mouse_name + " does not answer properly" << false << false << false << true;
}

void TrayTest::tooltip_and_icon_follow_the_battery() {
    QFETCH(QString, change);
    open_tray();
    if (change == QStringLiteral("asleep")) {
        // The receiver answers for a mouse that no longer does.
        virtual_mouse::settings(mouse).connect_state = 0;
        inject_fault(mouse, QStringLiteral("status"));
        script.advance(minute);
        QCOMPARE(window->mouse_state(), FormZEP::MouseState::asleep);
    } else if (change == QStringLiteral("unplugged")) {
        virtual_mouse::unplug(mouse);
        QTRY_COMPARE(window->mouse_state(), FormZEP::MouseState::disconnected);
    } else if (change == QStringLiteral("answers short")) {
        virtual_mouse::faults(mouse).short_answers = 1000;
        window->refresh_btn->click();
        QCOMPARE(window->mouse_state(), FormZEP::MouseState::not_answering);
    } else if (change.startsWith(QStringLiteral("raw "))) {
        const bool charging = change.endsWith('c');
        virtual_mouse::settings(mouse).battery_raw =
            static_cast<std::uint8_t>(change.mid(4).chopped(charging ? 1 : 0).toInt());
        virtual_mouse::settings(mouse).charging = charging ? 1 : 0;
        script.advance(minute);
    } else {
        set_battery(change.chopped(change.endsWith('c') ? 1 : 0).toInt(), change.endsWith('c'));
        script.advance(minute);
    }

    QTEST(item_tooltip(), "tooltip");
    const Colours icon = colours_of(item_icon());
    QTEST(icon.gauge, "gauge");
    QTEST(icon.low_gauge, "low_gauge");
    QTEST(icon.charging, "charging");
    QTEST(icon.only_grey, "grey");
}

void TrayTest::icon_drawn_only_when_what_it_shows_changes() {
    open_tray();
    const QImage first = item_icon();
    QCOMPARE(new_icons, 0);

    // The same reading, minute after minute: nothing to draw.
    script.advance(3 * minute);
    QCOMPARE(item_tooltip(), mouse_name + QStringLiteral(": 80 %"));
    QCOMPARE(new_icons, 0);
    QCOMPARE(tray->icon_drawings(), 1);

    set_battery(70, false);
    script.advance(minute);
    QTRY_COMPARE(new_icons, 1);
    QCOMPARE(tray->icon_drawings(), 2);
    QVERIFY(item_icon() != first);

    // A change of DPI level shows in the menu only.
    window->zep_dpi_btn_Click(window->zep_dpi_btns[0]);
    script.advance(minute);
    QCOMPARE(item_tooltip(), mouse_name + QStringLiteral(": 70 %"));
    QCOMPARE(new_icons, 1);
    QCOMPARE(tray->icon_drawings(), 2);
}

void TrayTest::warnings_once_per_crossing() {
    struct Step {
        int percent;
        bool charging;
        QStringList expected;
    };
    const QList<Step> steps{
        {16, false, {}},
        {15, false, {"1 " + mouse_name + " battery low: 15 %"}},
        {12, false, {}},
        {12, false, {}},
        {5, false, {"2 " + mouse_name + " battery critically low: 5 %"}},
        {4, false, {}},
        {4, true, {}},
        {18, true, {}},
        // Charged to 18, not above 20: the low warning is not armed again.
        {14, false, {}},
        {60, true, {}},
        {100, true, {"1 " + mouse_name + " fully charged"}},
        {100, true, {}},
        {100, false, {}},
        {15, false, {"1 " + mouse_name + " battery low: 15 %"}},
    };
    open_tray();
    QCOMPARE(notices(), QStringList());
    int minute_number = 0;
    for (const Step& step : steps) {
        ++minute_number;
        set_battery(step.percent, step.charging);
        script.advance(minute);
        QVERIFY2(window->mouse_state() == FormZEP::MouseState::present, "the mouse stays");
        QCOMPARE(notices(), step.expected);
        QVERIFY2(!QTest::currentTestFailed(), qPrintable(QStringLiteral("minute %1").arg(minute_number)));
    }
}

// Raw levels above full charge, alternating with real readings on the
// charger and off it, as a mouse that misreads gives them.
void TrayTest::out_of_range_readings_never_warn_or_announce() {
    struct Step {
        int raw;
        bool charging;
        QStringList expected;
    };
    const QList<Step> steps{
        {255, true, {}},
        {raw_of_percent(90), true, {}},
        {255, true, {}},
        {raw_of_percent(100), true, {"1 " + mouse_name + " fully charged"}},
        {255, true, {}},
        {raw_of_percent(100), true, {}},
        {101, false, {}},
        {raw_of_percent(100), true, {}},
        {raw_of_percent(14), false, {"1 " + mouse_name + " battery low: 14 %"}},
        {200, true, {}},
        {raw_of_percent(22), false, {}},
        {raw_of_percent(14), false, {}},
    };
    virtual_mouse::Settings settings = virtual_mouse::factory_settings();
    settings.battery_raw = 255;
    open_tray(settings);
    QCOMPARE(notices(), QStringList());
    int minute_number = 0;
    for (const Step& step : steps) {
        ++minute_number;
        virtual_mouse::settings(mouse).battery_raw = static_cast<std::uint8_t>(step.raw);
        virtual_mouse::settings(mouse).charging = step.charging ? 1 : 0;
        script.advance(minute);
        QCOMPARE(notices(), step.expected);
        QVERIFY2(!QTest::currentTestFailed(), qPrintable(QStringLiteral("minute %1").arg(minute_number)));
    }
}

void TrayTest::first_reading_counts_as_a_crossing_data() {
    QTest::addColumn<int>("percent");
    QTest::addColumn<bool>("charging");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("found at 12 %") << 12 << false << QStringList{"1 " + mouse_name + " battery low: 12 %"};
    QTest::newRow("found at 4 %") << 4 << false
                                  << QStringList{"2 " + mouse_name + " battery critically low: 4 %"};
    QTest::newRow("found at 50 %") << 50 << false << QStringList{};
    QTest::newRow("found charging at 4 %") << 4 << true << QStringList{};
    QTest::newRow("found full on the charger")
        << 100 << true << QStringList{"1 " + mouse_name + " fully charged"};
}

void TrayTest::first_reading_counts_as_a_crossing() {
    QFETCH(int, percent);
    QFETCH(bool, charging);
    virtual_mouse::Settings settings = virtual_mouse::factory_settings();
    settings.battery_raw = raw_of_percent(percent);
    settings.charging = charging ? 1 : 0;
    open_tray(settings);
    QTEST(notices(), "expected");
    // And only once.
    script.advance(2 * minute);
    QCOMPARE(notices(), QStringList());
}

void TrayTest::thresholds_from_the_preferences() {
    preferences = std::make_unique<Preferences>();
    preferences->set_battery_thresholds({30, 0});
    virtual_mouse::Settings settings = virtual_mouse::factory_settings();
    settings.battery_raw = raw_of_percent(25);
    open_tray(settings);
    QCOMPARE(notices(), QStringList{"1 " + mouse_name + " battery low: 25 %"});
    QVERIFY(tray->look().low);
    // The critical warning is off.
    set_battery(3, false);
    script.advance(minute);
    QCOMPARE(notices(), QStringList());
    // Kept in the user's file for the next run.
    QCOMPARE(Preferences().battery_thresholds().low, 30);
    QCOMPARE(Preferences().battery_thresholds().critical, 0);
}

void TrayTest::dpi_level_from_the_menu_reaches_the_mouse() {
    open_tray();
    QCOMPARE(menu_item("Level _2: 800 DPI").toggle_state, 1);
    QCOMPARE(menu_item("Level _2: 800 DPI").toggle_type, QStringLiteral("radio"));
    QCOMPARE(menu_item("Level _3: 1600 DPI").toggle_state, 0);

    click_menu_item("Level _3: 1600 DPI");

    QTRY_COMPARE(virtual_mouse::settings(mouse).cur_level, std::uint8_t{3});
    QCOMPARE(g_zep_dpi_color.cur_level, 3);
    QVERIFY(window->zep_dpi_btn_3->isFlat());
    QTRY_COMPARE(menu_item("Level _3: 1600 DPI").toggle_state, 1);
    QCOMPARE(menu_item("Level _2: 800 DPI").toggle_state, 0);
    QVERIFY(script.messages.isEmpty());
}

// Another program set level 1 to 3000 DPI and six levels: choosing a level
// keeps both, and the menu then lists what the mouse holds.
void TrayTest::dpi_level_from_the_menu_keeps_what_changed_behind() {
    open_tray();
    virtual_mouse::settings(mouse).dpi[0] = 3000;
    virtual_mouse::settings(mouse).level_count = 6;
    virtual_mouse::clear_log();

    click_menu_item("Level _3: 1600 DPI");

    QTRY_COMPARE(virtual_mouse::settings(mouse).cur_level, std::uint8_t{3});
    QCOMPARE(codes_of(virtual_mouse::sent()), (QList<int>{0x83, 0x03}));
    QCOMPARE(virtual_mouse::settings(mouse).dpi[0], std::uint16_t{3000});
    QCOMPARE(virtual_mouse::settings(mouse).level_count, std::uint8_t{6});
    QTRY_VERIFY(menu_item("Level _6: 12800 DPI").id != 0);
    QVERIFY(menu_item("Level _1: 3000 DPI").id != 0);
    QCOMPARE(menu_item("Level _1: 3000 DPI").toggle_state, 0);
    QCOMPARE(menu_item("Level _3: 1600 DPI").toggle_state, 1);
    QCOMPARE(menu_item("Level _6: 12800 DPI").toggle_state, 0);
    QVERIFY(window->zep_dpi_btn_6->isEnabled());
    QVERIFY(script.messages.isEmpty());
}

void TrayTest::a_failed_level_write_is_told_as_the_window_tells_it() {
    open_tray();
    inject_fault(mouse, QStringLiteral("send"));
    click_menu_item("Level _4: 3200 DPI");
    // The window's own message, and the menu agrees with the window.
    QTRY_COMPARE(script.messages, QStringList{"DPI btn Error"});
    QCOMPARE(virtual_mouse::settings(mouse).cur_level, std::uint8_t{2});
    QCOMPARE(menu_item("Level _4: 3200 DPI").toggle_state, window->zep_dpi_btn_4->isFlat() ? 1 : 0);
    QCOMPARE(menu_item("Level _2: 800 DPI").toggle_state, window->zep_dpi_btn_2->isFlat() ? 1 : 0);
}

void TrayTest::menu_holds_its_items_in_order() {
    virtual_mouse::Settings settings = virtual_mouse::factory_settings();
    settings.level_count = 3;
    open_tray(settings);
    QStringList labels;
    for (const MenuItem& item : menu_items()) labels.append(item.label);
    QCOMPARE(labels, (QStringList{"_Show Torvale", "_Battery…", "Level _1: 400 DPI", "Level _2: 800 DPI",
                                  "Level _3: 1600 DPI", "_Profiles", "No saved profiles",
                                  "Start with the _desktop", "_Quit"}));
    QVERIFY(!menu_item("No saved profiles").enabled);
    QCOMPARE(menu_item("Start with the _desktop").toggle_type, QStringLiteral("checkmark"));

    // The mouse gone, no level can be chosen.
    virtual_mouse::unplug(mouse);
    QTRY_COMPARE(window->mouse_state(), FormZEP::MouseState::disconnected);
    labels.clear();
    for (const MenuItem& item : menu_items()) labels.append(item.label);
    QCOMPARE(labels, (QStringList{"_Show Torvale", "_Battery…", "_Profiles", "No saved profiles",
                                  "Start with the _desktop", "_Quit"}));
}

namespace {

using std::chrono::minutes;
using std::chrono::sys_seconds;

// A reading a minute for so long up to a minute ago, from a level on at so
// many per cent an hour.
std::vector<BatterySample> readings(minutes ago, minutes length, double from, double per_hour,
                                    bool charging) {
    const sys_seconds now = std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now());
    std::vector<BatterySample> samples;
    for (minutes at{0}; at <= length; ++at)
        samples.push_back(
            {now - ago - length + at,
             static_cast<int>(std::lround(from + per_hour * static_cast<double>(at.count()) / 60)),
             charging});
    return samples;
}

}  // namespace

void TrayTest::write_history(const std::vector<BatterySample>& samples) {
    BatteryHistory history(battery_history_folder().value() /
                           battery_history_file_name("ZEP Vanta 4K Wireless", "receiver"));
    for (const BatterySample& sample : samples) QVERIFY(!history.append(sample));
}

// The Battery window, over the program's window, once however often it is asked for.
void TrayTest::battery_item_opens_one_battery_window() {
    open_tray();
    for (int time = 0; time < 2; ++time) {
        click_menu_item(QStringLiteral("_Battery…"));
        QList<QWidget*> opened;
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (widget->inherits("BatteryWindow")) opened.append(widget);
        QCOMPARE(opened.size(), 1);
        QCOMPARE(opened.front()->parentWidget(), window.get());
        QVERIFY(opened.front()->isVisible());
    }
    QVERIFY(script.messages.isEmpty());
}

void TrayTest::tooltip_tells_the_time_left_data() {
    QTest::addColumn<std::vector<BatterySample>>("history");
    QTest::addColumn<int>("percent");
    QTest::addColumn<bool>("charging");
    QTest::addColumn<QString>("tooltip");
    // 5 % an hour down to 80 %: 75 points to 5 % in 15 hours.
    QTest::addRow("a steady drain") << readings(minutes(1), minutes(180), 95, -5, false) << 80 << false
                                    << mouse_name + ": 80 %, about 15 h left (13–17 h)";
    QTest::addRow("a drain too short")
        << readings(minutes(1), minutes(60), 85, -5, false) << 80 << false << mouse_name + ": 80 %";
    // An earlier charge of 30 % an hour: 50 points to full in 100 minutes.
    QTest::addRow("charging after an earlier charge")
        << readings(minutes(180), minutes(120), 20, 30, true) << 50 << true
        << mouse_name + ": 50 %, charging, about 100 min to full (95–105 min)";
    QTest::addRow("charging with no earlier charge")
        << readings(minutes(1), minutes(180), 65, -5, false) << 50 << true << mouse_name + ": 50 %, charging";
}

// After the per cent, the time left or to full where the history tells it;
// nothing where it cannot.
void TrayTest::tooltip_tells_the_time_left() {
    QFETCH(std::vector<BatterySample>, history);
    QFETCH(int, percent);
    QFETCH(bool, charging);
    write_history(history);
    virtual_mouse::Settings settings = virtual_mouse::factory_settings();
    settings.battery_raw = raw_of_percent(percent);
    settings.charging = charging ? 1 : 0;
    open_tray(settings);
    QTEST(item_tooltip(), "tooltip");
}

// The time left is told when a reading comes, not looked for in between.
void TrayTest::time_left_comes_with_a_reading() {
    open_tray();
    QCOMPARE(item_tooltip(), mouse_name + QStringLiteral(": 80 %"));
    std::filesystem::remove_all(battery_history_folder().value());
    write_history(readings(minutes(1), minutes(180), 95, -5, false));
    script.advance(minute - 1);
    QCOMPARE(item_tooltip(), mouse_name + QStringLiteral(": 80 %"));
    script.advance(1);
    QCOMPARE(item_tooltip(), mouse_name + QStringLiteral(": 80 %, about 15 h left (13–17 h)"));
}

void TrayTest::menu_has_mnemonics_in_every_language_data() {
    QTest::addColumn<QString>("locale");
    QTest::newRow("English") << "C";
    QTest::newRow("German") << "de_DE";
    QTest::newRow("Chinese") << "zh_CN";
}

// Alt and a letter (or the level's digit) reach every entry the menu lets be
// chosen, and no letter stands for two.
void TrayTest::menu_has_mnemonics_in_every_language() {
    QFETCH(QString, locale);
    install_translations(*QCoreApplication::instance(), QLocale(locale));
    virtual_mouse::Settings settings = virtual_mouse::factory_settings();
    settings.level_count = 7;
    open_tray(settings);
    QStringList entries;
    for (const QAction* action : tray->context_menu().actions())
        if (!action->isSeparator()) entries << action->text();
    install_translations(*QCoreApplication::instance(), QLocale::c());
    QCOMPARE(entries.size(), 12);
    const QStringList faults = mnemonic_faults(entries);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

void TrayTest::autostart_entry_follows_the_tick() {
    open_tray();
    const QString entry = qEnvironmentVariable("XDG_CONFIG_HOME") + "/autostart/org.torvale.Torvale.desktop";
    QCOMPARE(autostart_location(), entry);
    QCOMPARE(menu_item("Start with the _desktop").toggle_state, 0);

    click_menu_item("Start with the _desktop");
    QTRY_VERIFY(QFile::exists(entry));
    QFile file(entry);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(file.readAll().split('\n').contains("Exec=torvale --hidden"));
    QProcess validate;
    validate.start(QStringLiteral("desktop-file-validate"), {entry});
    QVERIFY2(validate.waitForFinished(), "desktop-file-validate is missing");
    QVERIFY2(validate.exitStatus() == QProcess::NormalExit && validate.exitCode() == 0,
             validate.readAllStandardOutput().constData());
    QVERIFY(Preferences().start_with_desktop());
    QCOMPARE(menu_item("Start with the _desktop").toggle_state, 1);

    click_menu_item("Start with the _desktop");
    QTRY_VERIFY(!QFile::exists(entry));
    QVERIFY(!Preferences().start_with_desktop());

    // The tick is remembered from one run to the next.
    click_menu_item("Start with the _desktop");
    QTRY_VERIFY(QFile::exists(entry));
    attach_tray();
    QCOMPARE(menu_item("Start with the _desktop").toggle_state, 1);
}

// Made or removed by another program (the desktop's own settings), the entry
// is what the tick shows, whatever the preferences say.
void TrayTest::the_tick_is_whether_the_entry_is_there() {
    open_tray();
    QVERIFY(!preferences->start_with_desktop());
    QVERIFY(QDir().mkpath(QFileInfo(autostart_location()).absolutePath()));
    QFile entry(autostart_location());
    QVERIFY(entry.open(QIODevice::WriteOnly));
    entry.write("[Desktop Entry]\nType=Application\nName=Torvale\nExec=torvale --hidden\n");
    entry.close();
    attach_tray();
    QCOMPARE(menu_item("Start with the _desktop").toggle_state, 1);

    // Gone behind its back: the menu shows it as it opens.
    QVERIFY(QFile::remove(autostart_location()));
    const QDBusMessage shown = ask_item(menu_path, menu_interface, QStringLiteral("AboutToShow"), {0});
    QCOMPARE(shown.type(), QDBusMessage::ReplyMessage);
    QTRY_COMPARE(menu_item("Start with the _desktop").toggle_state, 0);
}

void TrayTest::an_entry_that_cannot_be_written_is_told_data() {
    QTest::addColumn<bool>("folder_is_a_file");  // else the disk is full
    QTest::addColumn<QString>("reason");
    QTest::newRow("the autostart folder is a file") << true << "Not a directory";
    QTest::newRow("the disk is full") << false << "File too large";
}

// The tick does not silently go away: a notification says why, and no entry,
// empty or cut short, is left.
void TrayTest::an_entry_that_cannot_be_written_is_told() {
    QFETCH(bool, folder_is_a_file);
    QFETCH(QString, reason);
    open_tray();
    const QString folder = QFileInfo(autostart_location()).absolutePath();
    QDir(folder).removeRecursively();
    if (folder_is_a_file) {
        QFile in_the_way(folder);
        QVERIFY(in_the_way.open(QIODevice::WriteOnly));
    }
    notices();
    {
        std::optional<test_support::file_size_limit> full;
        if (!folder_is_a_file) full.emplace(16);
        click_menu_item("Start with the _desktop");
    }
    const QStringList said = notices();
    QCOMPARE(said.size(), 1);
    QVERIFY2(said.first().startsWith(QStringLiteral("1 The autostart entry could not be written: ") + reason),
             qPrintable(said.first()));
    QVERIFY(!QFileInfo(autostart_location()).isFile());
    QCOMPARE(menu_item("Start with the _desktop").toggle_state, 0);
    QVERIFY(!Preferences().start_with_desktop());
    QFile::remove(folder);
    QDir(folder).removeRecursively();
}

void TrayTest::closing_hides_to_the_tray_and_says_so_once() {
    open_tray();
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));

    QVERIFY(!window->close());
    QVERIFY(!window->isVisible());
    const QString hint =
        QStringLiteral("1 Torvale is still running in the tray; quit it from the tray icon's menu.");
    QCOMPARE(notices(), QStringList{hint});
    QVERIFY(Preferences().tray_hint_given());

    click_menu_item("_Show Torvale");
    QTRY_VERIFY(window->isVisible());
    QVERIFY(!window->close());
    QVERIFY(!window->isVisible());
    QCOMPARE(notices(), QStringList());

    // Said once for good: a later run says nothing either.
    attach_tray();
    window->show();
    QVERIFY(!window->close());
    QCOMPARE(notices(), QStringList());
}

void TrayTest::battery_read_while_hidden_and_not_while_gone() {
    open_tray();
    window->close();
    QVERIFY(!window->isVisible());
    // One timeout, the minute's; nothing else wakes the program.
    QCOMPARE(script.pending_timeouts(), QList<int>{minute});
    set_battery(40, false);
    script.advance(minute);
    QCOMPARE(sent_with_code(0x8F).size(), std::size_t{1});
    QCOMPARE(item_tooltip(), mouse_name + QStringLiteral(": 40 %"));
    QCOMPARE(script.pending_timeouts(), QList<int>{minute});

    // Unplugged: no reading and no timeout until it is back.
    virtual_mouse::unplug(mouse);
    QTRY_COMPARE(window->mouse_state(), FormZEP::MouseState::disconnected);
    QVERIFY(script.pending_timeouts().isEmpty());
    script.advance(5 * minute);
    QCOMPARE(sent_with_code(0x8F).size(), std::size_t{1});
    virtual_mouse::replug(mouse);
    QTRY_COMPARE(window->mouse_state(), FormZEP::MouseState::present);
    QCOMPARE(script.pending_timeouts(), QList<int>{minute});
    QCOMPARE(item_tooltip(), mouse_name + QStringLiteral(": 40 %"));
}

// Hidden in the tray, the program sleeps until the minute's reading: the
// toolkit keeps no timer of its own (the upkeep of its pixmap cache would
// wake it half a minute after each new icon, and again and again while it
// empties), not even after the icon is drawn anew and the desktop has read it
// at every size it asks for. Started hidden, or hidden after being shown.
void TrayTest::no_timer_of_the_toolkit_runs_while_hidden_data() {
    QTest::addColumn<bool>("shown_first");
    QTest::newRow("started hidden") << false;
    QTest::newRow("closed to the tray") << true;
}

void TrayTest::no_timer_of_the_toolkit_runs_while_hidden() {
    QFETCH(bool, shown_first);
    if (shown_first) {
        open_tray();
        window->close();
    } else {
        // What the windows of the cases before drew is of no concern here.
        QPixmapCache::clear();
        mouse = virtual_mouse::plug(virtual_mouse::ZEP_VENDOR, vanta_4k_receiver,
                                    virtual_mouse::factory_settings());
        start_hidden(FormZEP::WithoutMouse::say_so);
        QVERIFY(window->device_found());
    }
    QVERIFY(!window->isVisible());
    QVERIFY(!item_icon().isNull());
    set_battery(40, true);
    script.advance(minute);
    QTRY_COMPARE(new_icons, 1);
    QVERIFY(colours_of(item_icon()).charging);
    QCOMPARE(item_tooltip(), mouse_name + QStringLiteral(": 40 %, charging"));
    QCOMPARE(running_timers(), QStringList());
    // The minute's reading is the one timeout.
    QCOMPARE(script.pending_timeouts(), QList<int>{minute});
}

void TrayTest::click_on_the_icon_shows_the_window() {
    open_tray();
    window->close();
    QVERIFY(!window->isVisible());
    const QDBusMessage reply = ask_item(item_path, item_interface, QStringLiteral("Activate"), {0, 0});
    QCOMPARE(reply.type(), QDBusMessage::ReplyMessage);
    QTRY_VERIFY(window->isVisible());
}

// A name as long as a file name may be keeps the Profiles submenu narrower
// than the screen: both ends shown, the middle elided.
void TrayTest::a_long_profile_name_is_elided_in_the_menu() {
    open_tray();
    QVERIFY(QDir().mkpath(profiles_path()));
    const QString name = QStringLiteral("start-") + QString(240, u'x') + QStringLiteral("-end");
    QFile file(profiles_path() + QLatin1Char('/') + name + QStringLiteral(".json"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(
        R"({"format": "torvale-profile", "version": 1, "model": "ZEP Vanta 4K Wireless", "settings": {}})");
    file.close();

    // The desktop says the menu is about to open: the folder is read again.
    const QDBusMessage shown =
        ask_item(menu_path, menu_interface, QStringLiteral("AboutToShow"), {menu_item("_Profiles").id});
    QCOMPARE(shown.type(), QDBusMessage::ReplyMessage);
    QStringList listed;
    QTRY_VERIFY([&] {
        listed.clear();
        for (const MenuItem& item : menu_items())
            if (item.label.startsWith(QStringLiteral("start-"))) listed << item.label;
        return listed.size() == 1;
    }());
    QVERIFY2(listed.front().endsWith(QStringLiteral("-end")), qPrintable(listed.front()));
    QVERIFY2(listed.front().contains(QChar(0x2026)), qPrintable(listed.front()));
    QMenu* profiles = nullptr;
    for (QAction* action : tray->context_menu().actions())
        if (action->menu() != nullptr) profiles = action->menu();
    QVERIFY(profiles != nullptr);
    QCOMPARE(profiles->actions().constFirst()->toolTip(), name);
    const int screen_width = profiles->screen()->availableGeometry().width();
    QVERIFY2(profiles->sizeHint().width() <= screen_width / 2,
             qPrintable(QStringLiteral("%1 wide on a screen %2 wide")
                            .arg(profiles->sizeHint().width())
                            .arg(screen_width)));
}

namespace {

// Writes a profile of these settings for each name into the profile folder,
// the later ones newer.
void write_profiles(const QList<QPair<QString, QByteArray>>& files) {
    QVERIFY(QDir().mkpath(profiles_path()));
    int age = 100 * static_cast<int>(files.size());
    for (const auto& [name, settings] : files) {
        QFile file(profiles_path() + QLatin1Char('/') + name + QStringLiteral(".json"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(
            R"({"format": "torvale-profile", "version": 1, "model": "ZEP Vanta 4K Wireless", "settings": )" +
            settings + "}");
        QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(-(age -= 100)),
                                 QFileDevice::FileModificationTime));
    }
}

}  // namespace

// Two profiles, the newer first in the menu once it opens, and a broken one;
// each chosen over D-Bus is loaded onto the mouse and told by a notification,
// the window's box not shown: the profile named in the headline, what was
// written or failed under it, and the settings already held counted in one
// line, since a desktop shows a notification's first lines only.
void TrayTest::a_profile_from_the_menu_is_loaded_and_told_by_a_notification() {
    open_tray();
    write_profiles({{"work", R"({"lift_off": "high"})"},
                    {"game", R"({"polling_hz": 1000, "debounce": "C", "angle_snapping": true})"},
                    {"broken", R"({"lift": 1})"}});
    // The desktop says the menu is about to open: the folder is read again.
    const QDBusMessage shown =
        ask_item(menu_path, menu_interface, QStringLiteral("AboutToShow"), {menu_item("_Profiles").id});
    QCOMPARE(shown.type(), QDBusMessage::ReplyMessage);
    QTRY_VERIFY(menu_item("broken").id != 0);
    QStringList labels;
    for (const MenuItem& item : menu_items()) labels.append(item.label);
    const qsizetype at = labels.indexOf(QStringLiteral("_Profiles"));
    QCOMPARE(labels.mid(at, 5),
             (QStringList{"_Profiles", "broken", "game", "work", "Start with the _desktop"}));

    QCOMPARE(notices(), QStringList());
    click_menu_item("work");
    QCOMPARE(virtual_mouse::settings(mouse).lift_off, 2);
    QCOMPARE(notices(),
             QStringList{QStringLiteral("1 The profile \"work\" was loaded.\tLift-off distance: written")});
    click_menu_item("game");
    QCOMPARE(virtual_mouse::settings(mouse).angle, 1);
    QVERIFY(window->zep_angle_checkBox->isChecked());
    QCOMPARE(notices(),
             QStringList{QStringLiteral(
                 "1 The profile \"game\" was loaded.\tAngle snapping: written / 2 settings already held")});
    // Loaded again: nothing to write, and only the count under the headline.
    click_menu_item("game");
    QCOMPARE(notices(), QStringList{QStringLiteral(
                            "1 The mouse already holds the profile \"game\"; nothing was written.\t"
                            "3 settings already held")});

    virtual_mouse::clear_log();
    click_menu_item("broken");
    // The body is escaped for the servers that read markup in it.
    QCOMPARE(notices(),
             QStringList{QStringLiteral("1 The profile \"broken\" cannot be loaded; nothing was written.\t"
                                        "Settings: unknown key &quot;lift&quot;")});
    QVERIFY(virtual_mouse::sent().empty());
    QVERIFY(script.messages.isEmpty());
}

// A mouse that keeps its lift-off distance low: the notification lists the
// refused setting and the written one, in the order written, and counts the
// one already held after them.
void TrayTest::a_setting_the_mouse_refuses_is_listed_before_the_count() {
    open_tray();
    write_profiles({{"mixed", R"({"polling_hz": 1000, "lift_off": "high", "angle_snapping": true})"}});
    virtual_mouse::faults(mouse).tamper = [](std::uint8_t code, virtual_mouse::Report& answer) {
        if (code == 0x06) answer[ZEP_OFFSET_DATA] = 1;
    };
    const QDBusMessage shown =
        ask_item(menu_path, menu_interface, QStringLiteral("AboutToShow"), {menu_item("_Profiles").id});
    QCOMPARE(shown.type(), QDBusMessage::ReplyMessage);
    QTRY_VERIFY(menu_item("mixed").id != 0);
    notices();
    click_menu_item("mixed");
    QCOMPARE(virtual_mouse::settings(mouse).lift_off, 1);
    QCOMPARE(virtual_mouse::settings(mouse).angle, 1);
    QCOMPARE(notices(), QStringList{QStringLiteral(
                            "1 The profile \"mixed\" was loaded only in part.\t"
                            "Lift-off distance: refused by the mouse, which holds &quot;low&quot;, "
                            "not &quot;high&quot; / Angle snapping: written / 1 setting already held")});
}

// A Latin-1 name in the folder (from an old disk or a zip): the tray is built
// and its menu read, the name shown with U+FFFD, and the profile loaded by its
// own bytes when chosen.
void TrayTest::a_profile_named_in_no_encoding_is_listed_and_loaded() {
    QVERIFY(QDir().mkpath(profiles_path()));
    const std::filesystem::path latin1 = profile_folder().value() / "caf\xE9.json";
    std::ofstream(latin1, std::ios::binary)
        << R"({"format": "torvale-profile", "version": 1, "model": "ZEP Vanta 4K Wireless",)"
        << R"( "settings": {"angle_snapping": true}})";
    open_tray();
    const QDBusMessage shown =
        ask_item(menu_path, menu_interface, QStringLiteral("AboutToShow"), {menu_item("_Profiles").id});
    QCOMPARE(shown.type(), QDBusMessage::ReplyMessage);
    QTRY_VERIFY(menu_item(QStringLiteral("caf\uFFFD")).id != 0);
    notices();
    click_menu_item(QStringLiteral("caf\uFFFD"));
    QCOMPARE(virtual_mouse::settings(mouse).angle, 1);
    QCOMPARE(notices(),
             QStringList{QStringLiteral("1 The profile \"caf\uFFFD\" was loaded.\tAngle snapping: written")});
}

// The receiver is there and its mouse asleep: a profile from the tray says
// the mouse sleeps (not that there is none), and a broken file is told
// first, as it would be with the mouse awake; nothing is sent.
void TrayTest::a_profile_onto_a_sleeping_mouse_says_it_sleeps() {
    open_tray();
    write_profiles({{"game", R"({"angle_snapping": true})"}, {"broken", R"({"angle_snapping": )"}});
    virtual_mouse::settings(mouse).connect_state = 0;
    inject_fault(mouse, QStringLiteral("status"));
    script.advance(minute);
    QCOMPARE(window->mouse_state(), FormZEP::MouseState::asleep);
    const QDBusMessage shown =
        ask_item(menu_path, menu_interface, QStringLiteral("AboutToShow"), {menu_item("_Profiles").id});
    QCOMPARE(shown.type(), QDBusMessage::ReplyMessage);
    QTRY_VERIFY(menu_item("broken").id != 0);
    notices();
    virtual_mouse::clear_log();

    click_menu_item("game");
    QCOMPARE(notices(),
             QStringList{QStringLiteral("1 The ") + mouse_name +
                         QStringLiteral(" is asleep or off; the profile \"game\" was not loaded.\t"
                                        "Wake the mouse with a click or a move, then load the profile "
                                        "again.")});
    click_menu_item("broken");
    QCOMPARE(notices(),
             QStringList{QStringLiteral("1 The profile \"broken\" cannot be loaded; nothing was written.\t"
                                        "Line 1 of broken.json: not valid JSON")});
    QVERIFY(virtual_mouse::sent().empty());
    QCOMPARE(virtual_mouse::settings(mouse).angle, 0);
    QVERIFY(script.messages.isEmpty());
}

// torvale --hidden with no mouse: no box, "No mouse" in the tray, and the
// mouse loaded when it comes.
void TrayTest::started_hidden_without_a_mouse_waits_in_the_tray() {
    start_hidden(FormZEP::WithoutMouse::wait);
    QVERIFY(!window->device_found());
    QCOMPARE(window->mouse_state(), FormZEP::MouseState::disconnected);
    QVERIFY(!window->isVisible());
    QCOMPARE(item_tooltip(), QStringLiteral("No mouse"));
    QVERIFY(colours_of(item_icon()).only_grey);
    QVERIFY(script.pending_timeouts().isEmpty());

    mouse =
        virtual_mouse::plug(virtual_mouse::ZEP_VENDOR, vanta_4k_receiver, virtual_mouse::factory_settings());
    QTRY_COMPARE(window->mouse_state(), FormZEP::MouseState::present);
    QCOMPARE(item_tooltip(), mouse_name + QStringLiteral(": 80 %"));
    QVERIFY(colours_of(item_icon()).gauge);
    QCOMPARE(menu_item("Level _2: 800 DPI").toggle_state, 1);
    QCOMPARE(script.pending_timeouts(), QList<int>{minute});
    QVERIFY(!window->isVisible());
    QCOMPARE(script.messages, QStringList());
    QCOMPARE(notices(), QStringList());
}

// Hosts draw the icon at 16 to 32 px at scale 1 and up to 64 at scale 2: it
// is offered at each, so that none blurs a smaller one up.
void TrayTest::icon_offered_at_the_sizes_hosts_draw() {
    open_tray();
    QList<QSize> sizes;
    for (const QImage& pixmap :
         pixmaps_of(item_property(QStringLiteral("IconPixmap")).value<QDBusArgument>()))
        sizes.append(pixmap.size());
    std::sort(sizes.begin(), sizes.end(), [](QSize a, QSize b) { return a.width() < b.width(); });
    QCOMPARE(sizes, (QList<QSize>{{16, 16}, {22, 22}, {24, 24}, {32, 32}, {44, 44}, {48, 48}, {64, 64}}));
    // Each drawn at its own size, the gauge sharp in it.
    for (const int side : {22, 44, 64})
        QVERIFY2(colours_of(draw_tray_icon(tray->look(), side)).gauge,
                 qPrintable(QStringLiteral("%1 px").arg(side)));
}

// Started with the desktop before its tray has a host: no icon until
// show_icon(), but the battery is read and warned of all the same, and the
// icon then shows the mouse as it is by then.
void TrayTest::before_the_host_warns_without_an_icon() {
    virtual_mouse::Settings settings = virtual_mouse::factory_settings();
    settings.battery_raw = raw_of_percent(12);
    mouse = virtual_mouse::plug(virtual_mouse::ZEP_VENDOR, vanta_4k_receiver, settings);
    window = std::make_unique<FormZEP>(script.seams(), start_finding_mouse(), FormZEP::WithoutMouse::wait);
    preferences = std::make_unique<Preferences>();
    tray = std::make_unique<TrayCompanion>(window->live_mouse(), *window, *preferences,
                                           TrayCompanion::Icon::later);
    QVERIFY(!tray->icon_shown());
    QCOMPARE(notices(), QStringList{"1 " + mouse_name + " battery low: 12 %"});
    QCOMPARE(script.pending_timeouts(), QList<int>{minute});
    set_battery(4, false);
    script.advance(minute);
    QCOMPARE(notices(), QStringList{"2 " + mouse_name + " battery critically low: 4 %"});
    QCOMPARE(tray->icon_drawings(), 0);
    QVERIFY(!std::any_of(host_lines.begin(), host_lines.end(),
                         [](const QString& line) { return line.startsWith(QStringLiteral("item ")); }));
    QVERIFY(!window->isVisible());

    tray->show_icon();
    wait_for_item();
    QCOMPARE(item_tooltip(), mouse_name + QStringLiteral(": 4 %"));
    QVERIFY(colours_of(item_icon()).low_gauge);
    QCOMPARE(tray->icon_drawings(), 1);
    QCOMPARE(menu_item("Level _2: 800 DPI").toggle_state, 1);
    QVERIFY(!window->isVisible());
    // Shown once only.
    tray->show_icon();
    QCOMPARE(tray->icon_drawings(), 1);
    QCOMPARE(notices(), QStringList());
}

// Started before the desktop's tray, the program hears of its host coming
// and keeps no timer meanwhile: the watcher with its host, the host
// registering after its watcher, or an X11 tray taking the selection.
void TrayTest::a_late_tray_host_is_heard_of_without_polling_data() {
    QTest::addColumn<QStringList>("late_host");
    QTest::addColumn<bool>("x11");
    QTest::newRow("the watcher with its host") << QStringList{} << false;
    QTest::newRow("the host after its watcher") << QStringList{"--host-after", "1500"} << false;
    QTest::newRow("an X11 tray") << QStringList{"--no-tray"} << true;
}

void TrayTest::a_late_tray_host_is_heard_of_without_polling() {
    QFETCH(QStringList, late_host);
    QFETCH(bool, x11);
    start_host({QStringLiteral("--no-tray")});
    // Which timers run, whatever they have left: the earlier cases' own may.
    const auto timer_ids = [] {
        QStringList ids;
        for (const QString& timer : running_timers()) ids.append(timer.section(u' ', 1, 1));
        return ids;
    };
    const QStringList timers_before = timer_ids();
    const std::unique_ptr<TrayHostWatch> watch = TrayHostWatch::create();
    QVERIFY(watch);
    QVERIFY(!watch->host_present());
    QSignalSpy arrived(watch.get(), &TrayHostWatch::host_arrived);
    QTest::qWait(300);
    QCOMPARE(arrived.count(), 0);
    QCOMPARE(timer_ids(), timers_before);

    QProcess x11_tray;
    x11_tray.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    start_host(late_host);
    // A watcher without its host is no tray yet.
    if (late_host.contains(QStringLiteral("--host-after"))) {
        QTest::qWait(300);
        QCOMPARE(arrived.count(), 0);
    }
    if (x11) {
        x11_tray.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral(X11_TRAY_MANAGER)});
        QVERIFY2(x11_tray.waitForStarted(), "the X11 tray manager did not start");
    }
    // Heard of as soon as it is there, maybe while the host was still starting.
    QTRY_COMPARE_WITH_TIMEOUT(arrived.count(), 1, 10000);
    QVERIFY(watch->host_present());
    x11_tray.kill();
    x11_tray.waitForFinished();
    start_host({});
}

// The companion stands on the live mouse alone: with no window of the
// program's built, it shows the battery, lists and switches the DPI levels
// and follows the mouse going.
void TrayTest::follows_the_live_mouse_with_no_program_window() {
    mouse = virtual_mouse::plug(virtual_mouse::ZEP_VENDOR, vanta_4k_receiver);
    bare_mouse = std::make_unique<LiveMouse>(script.seams());
    QVERIFY(bare_mouse->start(start_finding_mouse(), false));
    bare_window = std::make_unique<QWidget>();
    preferences = std::make_unique<Preferences>();
    tray = std::make_unique<TrayCompanion>(*bare_mouse, *bare_window, *preferences);
    wait_for_item();
    const QList<QWidget*> widgets = QApplication::allWidgets();
    QVERIFY(std::none_of(widgets.begin(), widgets.end(),
                         [](QWidget* widget) { return qobject_cast<FormZEP*>(widget) != nullptr; }));

    QCOMPARE(item_tooltip(), mouse_name + QStringLiteral(": 80 %"));
    QCOMPARE(menu_item("Level _2: 800 DPI").toggle_state, 1);
    click_menu_item("Level _3: 1600 DPI");
    QTRY_COMPARE(virtual_mouse::settings(mouse).cur_level, std::uint8_t{3});
    QTRY_COMPARE(menu_item("Level _3: 1600 DPI").toggle_state, 1);
    QCOMPARE(menu_item("Level _2: 800 DPI").toggle_state, 0);

    // The minute runs with the window hidden, on the mouse's own timer.
    set_battery(62, false);
    script.advance(minute);
    QTRY_COMPARE(item_tooltip(), mouse_name + QStringLiteral(": 62 %"));
    virtual_mouse::unplug(mouse);
    QTRY_COMPARE(item_tooltip(), QStringLiteral("No mouse"));
    QVERIFY(script.messages.isEmpty());
}

// The tick writes the rules' switch, the active profile is named in the menu
// and the tooltip, and what automatic profiles have to say is a notification.
void TrayTest::automatic_profiles_from_the_menu() {
    open_tray();
    write_profiles({{"game", R"({"angle_snapping": true})"}});
    const std::filesystem::path rules = *rules_path();
    write_rules(rules, {false, std::nullopt, {{"shooter", "game"}}});
    FakeFocus* desktop = nullptr;
    AutomaticProfiles automatic(window->live_mouse(), rules, profile_folder(),
                                [&desktop]() -> std::unique_ptr<FocusWatcher> {
                                    auto made = std::make_unique<FakeFocus>();
                                    desktop = made.get();
                                    return made;
                                });
    tray->show_automatic_profiles(automatic);
    automatic.start();

    const QString follow = QStringLiteral("Follow the active _application");
    const QString mouse_alone = QStringLiteral("ZEP Vanta 4K Wireless: 80 %");
    QCOMPARE(menu_item(follow).toggle_type, QStringLiteral("checkmark"));
    QCOMPARE(menu_item(follow).toggle_state, 0);
    QVERIFY(menu_item(follow).enabled);
    QCOMPARE(menu_item(QStringLiteral("No automatic profile active")).id, 0);  // hidden while off
    QCOMPARE(tray->tooltip(), mouse_alone);

    click_menu_item(follow);
    QVERIFY(read_rules(rules).enabled);
    QCOMPARE(read_rules(rules).rules, (std::vector<profile_rule>{{"shooter", "game"}}));
    QTRY_COMPARE(menu_item(follow).toggle_state, 1);
    QVERIFY(!menu_item(QStringLiteral("No automatic profile active")).enabled);
    QCOMPARE(tray->tooltip(),
             mouse_alone + QStringLiteral("\nFollowing the active application on test desktop"));

    QVERIFY(desktop);
    desktop->take({QStringLiteral("shooter")});
    script.advance(static_cast<int>(FOCUS_HOLD_MS));
    QCOMPARE(virtual_mouse::settings(mouse).angle, 1);
    QVERIFY(!menu_item(QStringLiteral("Automatic profile: game")).enabled);
    QCOMPARE(menu_item(QStringLiteral("No automatic profile active")).id, 0);
    QCOMPARE(tray->tooltip(),
             mouse_alone + QStringLiteral("\nAutomatic profile: game"
                                          "\nFollowing the active application on test desktop"));
    QCOMPARE(notices(), QStringList());

    // A broken file: said by notification, the tick off and greyed out.
    QFile broken(QString::fromStdU16String(rules.u16string()));
    QVERIFY(broken.open(QIODevice::WriteOnly | QIODevice::Truncate));
    broken.write("{");
    broken.close();
    QTRY_VERIFY(!menu_item(follow).enabled);
    QCOMPARE(menu_item(follow).toggle_state, 0);
    const QStringList said = notices();
    QCOMPARE(said.size(), 1);
    QVERIFY2(said.at(0).startsWith(
                 QStringLiteral("1 Automatic profiles are off until the rules file is fixed.\t")),
             qPrintable(said.at(0)));
    QCOMPARE(tray->tooltip(), mouse_alone);
}

void TrayTest::automatic_profiles_keep_the_mnemonics_apart_data() {
    menu_has_mnemonics_in_every_language_data();
}

// The tick's letter is no other entry's, in every language; the active
// profile's name is shown, never chosen.
void TrayTest::automatic_profiles_keep_the_mnemonics_apart() {
    QFETCH(QString, locale);
    install_translations(*QCoreApplication::instance(), QLocale(locale));
    open_tray();
    const std::filesystem::path rules = *rules_path();
    write_rules(rules, {true, std::nullopt, {}});
    AutomaticProfiles automatic(window->live_mouse(), rules, profile_folder(),
                                [] { return std::make_unique<FakeFocus>(); });
    tray->show_automatic_profiles(automatic);
    automatic.start();
    QStringList entries;
    QStringList shown_only;
    for (const QAction* action : tray->context_menu().actions()) {
        if (action->isSeparator() || !action->isVisible()) continue;
        entries << action->text();
        if (!action->isEnabled()) shown_only << action->text();
    }
    install_translations(*QCoreApplication::instance(), QLocale::c());
    QCOMPARE(shown_only.size(), 1);
    const QStringList faults = mnemonic_faults(entries, shown_only);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

int main(int argc, char* argv[]) {
    PrivateSessionBus bus(SESSION_BUS_CONFIG);
    prepare_private_desktop(bus);
    QApplication app(argc, argv);
    FormZEP::name_application();
    TrayTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_tray.moc"
