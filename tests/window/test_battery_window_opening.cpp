// Opening the Battery window: from its module, built here and loaded as the
// program loads it, on the mouse's history, one window at a time, in the
// session's language; a box when the module cannot be loaded; and a
// double-click on the window's battery bar.
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QtTest>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <vector>

#include "battery_estimate.h"
#include "battery_history.h"
#include "battery_window_module.h"
#include "catalogues.h"
#include "core_texts_translated.h"
#include "window_fixture.h"

namespace {

using std::chrono::minutes;
using std::chrono::sys_seconds;

sys_seconds now_s() {
    return std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now());
}

// Three hours off the charger, one reading a minute up to a minute ago, 5 %
// an hour down to the level now: from 75 %, 70 points to 5 % in 14 hours.
std::vector<BatterySample> steady_drain(sys_seconds now, int level_now) {
    std::vector<BatterySample> samples;
    for (int minute = 0; minute <= 180; ++minute) {
        const double level = level_now + 15 - 5.0 * minute / 60;
        samples.push_back({now - minutes(181 - minute), static_cast<int>(std::lround(level)), false});
    }
    return samples;
}

// The history written to the file; false when it could not be.
bool write_history(const std::filesystem::path& file, const std::vector<BatterySample>& samples) {
    std::filesystem::remove(file);
    BatteryHistory history(file);
    for (const BatterySample& sample : samples)
        if (history.append(sample)) return false;
    return true;
}

void speak(const QString& language) {
    const QLocale locale(language);
    QLocale::setDefault(locale);
    install_translations(*QCoreApplication::instance(), locale);
}

// The Battery windows there are.
QList<QWidget*> battery_windows() {
    QList<QWidget*> found;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->inherits("BatteryWindow")) found.append(widget);
    return found;
}

QString time_left_of(const QWidget& window) {
    const auto* label = window.findChild<QLabel*>(QStringLiteral("time_left"));
    return label != nullptr && label->isVisible() ? label->text() : QString();
}

}  // namespace

class BatteryWindowOpeningTest : public QObject, private WindowUnderTest {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void opens_from_the_module_with_the_time_left_data();
    void opens_from_the_module_with_the_time_left();
    void one_window_at_a_time();
    void a_module_that_cannot_be_loaded_is_told_data();
    void a_module_that_cannot_be_loaded_is_told();
    void the_module_files_are_tried_in_order();
    void the_program_looks_beside_itself_then_where_installed();
    void double_click_on_the_battery_bar_opens_it_data();
    void double_click_on_the_battery_bar_opens_it();

private:
    QTemporaryDir folder;
    std::filesystem::path history_file() const {
        return std::filesystem::path(folder.filePath("h.log").toStdString());
    }
};

void BatteryWindowOpeningTest::init() {
    reset_world();
    script = ScriptedSeams{};
}

void BatteryWindowOpeningTest::cleanup() {
    qDeleteAll(battery_windows());
    window.reset();
    speak(QStringLiteral("C"));
}

void BatteryWindowOpeningTest::opens_from_the_module_with_the_time_left_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("left");
    QTest::addRow("C") << "C"
                       << "Battery"
                       << "about 14 h left (12–16 h)";
    QTest::addRow("de") << "de"
                        << "Akku"
                        << "noch etwa 14 h (12–16 h)";
    QTest::addRow("zh_CN") << "zh_CN"
                           << "电池"
                           << "约剩 14 小时（12–16 小时）";
}

// The module built here, loaded as the program loads it: the window it opens
// reads the history file and tells the time left in the session's language.
void BatteryWindowOpeningTest::opens_from_the_module_with_the_time_left() {
    QFETCH(QString, language);
    QFETCH(QString, title);
    QFETCH(QString, left);
    speak(language);
    QVERIFY(write_history(history_file(), steady_drain(now_s(), 75)));
    QWidget* opened = open_battery_window(nullptr, history_file(), script.seams());
    QVERIFY(opened != nullptr);
    QVERIFY(script.messages.isEmpty());
    QCOMPARE(opened->metaObject()->className(), "BatteryWindow");
    QVERIFY(QTest::qWaitForWindowExposed(opened));
    QCOMPARE(opened->windowTitle(), title);
    QCOMPARE(time_left_of(*opened), left);
    QVERIFY(opened->testAttribute(Qt::WA_DeleteOnClose));
}

// A second opening brings the open window forward; once it is closed, the
// next opening makes a new one.
void BatteryWindowOpeningTest::one_window_at_a_time() {
    QWidget* first = open_battery_window(nullptr, history_file(), script.seams());
    QVERIFY(first != nullptr);
    QCOMPARE(open_battery_window(nullptr, history_file(), script.seams()), first);
    QCOMPARE(battery_windows(), QList<QWidget*>{first});

    const QPointer<QWidget> closed = first;
    QVERIFY(first->close());
    QTRY_VERIFY(closed.isNull());
    QVERIFY(battery_windows().isEmpty());
    QWidget* second = open_battery_window(nullptr, history_file(), script.seams());
    QVERIFY(second != nullptr);
    QCOMPARE(battery_windows(), QList<QWidget*>{second});
}

void BatteryWindowOpeningTest::a_module_that_cannot_be_loaded_is_told_data() {
    QTest::addColumn<QString>("module");
    const QFileInfo built(built_battery_window_module());
    QTest::addRow("no such file")
        << QDir(folder.path()).filePath(QStringLiteral("missing/") + built.fileName());
    QTest::addRow("not a library") << QStringLiteral("not a library");  // made by the test
    QTest::addRow("a library without the window") << QStringLiteral(VIRTUAL_MOUSE_LIBRARY);
    // The current folder holds the module, and a path from it would find it
    // there: it is never looked for there.
    QTest::addRow("a path from the current folder") << QStringLiteral("./") + built.fileName();
}

// Nothing opens, and a box with the words alone says why.
void BatteryWindowOpeningTest::a_module_that_cannot_be_loaded_is_told() {
    QFETCH(QString, module);
    if (module == QStringLiteral("not a library")) {
        module = QDir(folder.path()).filePath(QStringLiteral("libtorvale-battery-window.so"));
        QFile file(module);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("not a library\n");
    }
    const QString was = QDir::currentPath();
    QVERIFY(QDir::setCurrent(QFileInfo(built_battery_window_module()).path()));
    script.battery_window_modules = {module};
    QWidget parent;
    QWidget* opened = open_battery_window(&parent, history_file(), script.seams());
    QVERIFY(QDir::setCurrent(was));
    QCOMPARE(opened, nullptr);
    QVERIFY(battery_windows().isEmpty());
    QCOMPARE(script.messages,
             QStringList{"The Battery window cannot be opened: its part of Torvale is missing or cannot be "
                         "loaded. Installing Torvale again should bring it back."});
}

// A file that is not there is passed over for the next.
void BatteryWindowOpeningTest::the_module_files_are_tried_in_order() {
    script.battery_window_modules = {QDir(folder.path()).filePath(QStringLiteral("missing.so")),
                                     QStringLiteral(VIRTUAL_MOUSE_LIBRARY), built_battery_window_module()};
    QWidget* opened = open_battery_window(nullptr, history_file(), script.seams());
    QVERIFY(opened != nullptr);
    QVERIFY(script.messages.isEmpty());
    QCOMPARE(battery_windows(), QList<QWidget*>{opened});
}

// The program's own list: beside the program first, as in the build tree,
// then under a library folder's torvale/; whole paths only.
void BatteryWindowOpeningTest::the_program_looks_beside_itself_then_where_installed() {
    const QString name = QFileInfo(built_battery_window_module()).fileName();
    const QStringList files = WindowSeams::real().battery_window_modules();
    QVERIFY(files.size() >= 2);
    QCOMPARE(files.front(), QDir(QCoreApplication::applicationDirPath()).filePath(name));
    for (const QString& file : files.mid(1)) {
        QVERIFY2(QDir::isAbsolutePath(file), qPrintable(file));
        QVERIFY2(file.endsWith(QStringLiteral("/torvale/") + name), qPrintable(file));
        QVERIFY2(!file.contains(QStringLiteral("/../")), qPrintable(file));
    }
    QStringList distinct = files;
    QCOMPARE(distinct.removeDuplicates(), 0);
}

void BatteryWindowOpeningTest::double_click_on_the_battery_bar_opens_it_data() {
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<bool>("double_click");
    QTest::addColumn<bool>("opens");
    QTest::addRow("left double-click") << Qt::LeftButton << true << true;
    QTest::addRow("right double-click") << Qt::RightButton << true << false;
    QTest::addRow("left click") << Qt::LeftButton << false << false;
}

// On the mouse's own history, over the program's window.
void BatteryWindowOpeningTest::double_click_on_the_battery_bar_opens_it() {
    QFETCH(Qt::MouseButton, button);
    QFETCH(bool, double_click);
    QFETCH(bool, opens);
    const std::filesystem::path file = std::filesystem::path(battery_history_folder().value()) /
                                       battery_history_file_name("ZEP Vanta 4K Wireless", "receiver");
    QVERIFY(write_history(file, steady_drain(now_s(), 80)));
    virtual_mouse::Settings settings = virtual_mouse::factory_settings();
    settings.battery_raw = 86;  // 80 %, as the history ends
    open_window(0x6107, settings);
    QCOMPARE(window->live_mouse().battery_history_file(), std::optional(file));
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));

    QProgressBar* bar = window->zep_battery_progressBar;
    if (double_click)
        QTest::mouseDClick(bar, button);
    else
        QTest::mouseClick(bar, button);
    const QList<QWidget*> opened = battery_windows();
    QCOMPARE(opened.size(), opens ? 1 : 0);
    if (!opens) return;
    QCOMPARE(opened.front()->parentWidget(), window.get());
    // The history and the reading of the window's load: the time left from both.
    BatteryHistory history(file);
    QVERIFY(!history.load(now_s()));
    const std::optional<BatteryEstimate> estimate = battery_estimate(history.samples(), now_s());
    QVERIFY(estimate);
    QCOMPARE(time_left_of(*opened.front()), translated(battery_estimate_text(*estimate)));
}

QTEST_MAIN(BatteryWindowOpeningTest)
#include "test_battery_window_opening.moc"
