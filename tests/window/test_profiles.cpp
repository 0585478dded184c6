// The Profile button: the mouse saved to a file and restored from it exactly,
// a broken file refused before anything is written, another model's profile
// asked about first, the saved profiles listed newest first, and a file
// handed to the program offered for loading.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QtTest>
#include <array>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>

#include "file_name_text.h"
#include "file_size_limit.h"
#include "later_start.h"
#include "profile_format.h"
#include "program.h"
#include "single_instance.h"
#include "window_fixture.h"

namespace {

// A mouse set up unlike the factory in every record.
virtual_mouse::Settings own_setup() {
    // Starts from `with_switches` and then moves every other record away from what
    // `factory_settings` gives. A load after a reset to factory values must then write each
    // record, and the later checks read these numbers back: 5 levels, 16000 DPI at level 7, and
    // the lift-off and angle widgets.
    virtual_mouse::Settings settings = with_switches(2, 1, 1, 1, 1);
    settings.polling = 2;
    settings.debounce = 4;
    settings.debounce_params = {0x19, 0x0A, 0x14};
    settings.level_count = 5;
    settings.cur_level = 3;
    // Seven values, one per level. `level_count` is 5, so levels 6 and 7 also hold values a
    // profile must carry; the round trip checks `dpi[6]` is 16000.
    settings.dpi = {450, 900, 1800, 3600, 7200, 14000, 16000};
    settings.colour = {0x123456, 0x00FF00, 0x0000FF, 0xFFFF00, 0x00FFFF, 0xFF00FF, 0xABCDEF};
    // Two button entries are given other functions so that the buttons record differs from the
    // factory one too.
    settings.keys[3] = {9};
    settings.keys[5] = {4};
    return settings;
}

// QVERIFY and QCOMPARE inside this void helper return from the helper only. The failure is still
// recorded, but the calling test goes on past it.
void write_file(const QString& path, const QByteArray& text) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Compares the count written with the size, so a short write fails as well as a failed open.
    QCOMPARE(file.write(text), text.size());
}

// The model is put between quotes and the settings are spliced in raw, unescaped. This lets the
// broken-file cases pass text that is not valid JSON, or keys given twice, straight through.
QByteArray document(const QByteArray& model, const QByteArray& settings) {
    return R"({"format": "torvale-profile", "version": 1, "model": ")" + model + R"(", "settings": )" +
           settings + "}";
}

// A window that waits on a FIFO would hang the test for good: after a few
// seconds a writer opens the FIFO and closes it, which lets the reader go
// (with nothing read), and the test fails on what the window then says.
class FifoWatchdog {
public:
    // The thread starts in the member initializer. `watching` is declared after `mutex`, `ended`
    // and `done`, and members are built in declaration order, so all three exist before the thread
    // first touches them.
    explicit FifoWatchdog(QString path)
        : watching([this, path = QFile::encodeName(path)] {
              std::unique_lock lock(mutex);
              // `wait_for` with a predicate returns true as soon as `done` is set within 5
              // seconds; then the FIFO is left alone. If the 5 seconds pass first, it goes on to
              // open the FIFO.
              if (ended.wait_for(lock, std::chrono::seconds(5), [this] { return done; })) return;
              // O_NONBLOCK keeps the watchdog itself from waiting. Under POSIX, a non-blocking
              // write open of a FIFO with no reader fails at once, and then nothing is closed. For
              // a device path such as /dev/null the open simply succeeds and is closed again.
              const int writer = ::open(path.constData(), O_WRONLY | O_NONBLOCK);
              if (writer >= 0) ::close(writer);
          }) {}
    // Sets `done` under the mutex before notifying. The waiting thread checks the predicate and
    // sleeps while holding the same lock, so the wakeup cannot fall between those two steps.
    // `join` then waits for the thread to end before the members go away.
    ~FifoWatchdog() {
        {
            const std::lock_guard lock(mutex);
            done = true;
        }
        ended.notify_all();
        watching.join();
    }
    // The thread's lambda captures `this`, so the object must stay where it was built for as long
    // as the thread runs.
    FifoWatchdog(const FifoWatchdog&) = delete;
    FifoWatchdog& operator=(const FifoWatchdog&) = delete;

private:
    std::mutex mutex;
    std::condition_variable ended;
    bool done = false;
    std::thread watching;
};

}  // namespace

// Takes `window`, `script`, `mouse`, `open_window` and `reset_world` from WindowUnderTest. Each
// test then gets a fresh data folder from `init`.
class ProfilesTest : public QObject, private WindowUnderTest {
    Q_OBJECT

private slots:
    // Runs before each test. It clears the scripted dialog answers and records, and points
    // XDG_DATA_HOME at a new temporary folder, so `folder()` and anything a test saves stay inside
    // that folder.
    void init();
    void cleanup();

    void profile_button_opens_its_menu();
    void save_then_load_restores_the_mouse_exactly();
    void loading_what_the_mouse_holds_writes_nothing();
    void a_broken_file_is_refused_and_nothing_written_data();
    void a_broken_file_is_refused_and_nothing_written();
    void another_models_profile_is_asked_about_first_data();
    void another_models_profile_is_asked_about_first();
    void a_refusing_mouse_is_told_setting_by_setting();
    void saved_profiles_are_listed_newest_first();
    void a_long_name_is_elided_in_the_middle();
    void a_handed_file_is_offered_first_data();
    void a_handed_file_is_offered_first();
    void no_profile_without_a_mouse();
    void a_later_start_with_a_file_offers_it();
    void a_file_name_passes_through_text_whole_data();
    void a_file_name_passes_through_text_whole();
    void a_name_that_is_not_utf8_is_listed_and_loaded();
    void a_name_that_is_not_utf8_is_offered_from_the_command_line();
    void a_save_on_a_full_disk_leaves_the_old_file();
    void a_later_starts_activation_token_raises_the_window();
    void what_is_no_regular_file_is_refused_without_waiting_data();
    void what_is_no_regular_file_is_refused_without_waiting();

private:
    // The profile folder under the per-test data home. The save test expects both file dialogs to
    // start here and the save to create it.
    QString folder() const { return data_home->filePath(QStringLiteral("torvale/profiles")); }
    QAction* menu_action(const QString& name) const;
    QStringList saved_in_menu() const;
    QString save_to(const QString& name);

    // Owned per test. `cleanup` destroys the window first and only then removes this folder, which
    // the window may still be using.
    std::unique_ptr<QTemporaryDir> data_home;
};

void ProfilesTest::init() {
    reset_world();
    script = ScriptedSeams{};
    data_home = std::make_unique<QTemporaryDir>();
    QVERIFY(data_home->isValid());
    qputenv("XDG_DATA_HOME", data_home->path().toLocal8Bit());
}

void ProfilesTest::cleanup() {
    window.reset();
    data_home.reset();
}

// Matches by object name, not by text, so translated or elided texts do not matter here. Callers
// trigger the result without a check, so each name they pass must be in the menu.
QAction* ProfilesTest::menu_action(const QString& name) const {
    for (QAction* action : window->zep_profile_menu->actions())
        if (action->objectName() == name) return action;
    return nullptr;
}

// What the menu lists as it opens.
QStringList ProfilesTest::saved_in_menu() const {
    // Emits `aboutToShow` by hand so the menu rebuilds its list of saved profiles without being
    // shown on screen. The later checks show that the folder is read anew on each rebuild.
    emit window->zep_profile_menu->aboutToShow();
    QStringList names;
    for (const QAction* action : window->zep_profile_menu->actions())
        if (action->objectName() == QStringLiteral("saved_profile")) names << action->text();
    return names;
}

// Saves the mouse through the menu to this file of the profile folder.
QString ProfilesTest::save_to(const QString& name) {
    // Queues the answer the save dialog will give, then triggers the save. The checks that follow
    // each call rely on the save having finished inside `trigger`.
    const QString path = folder() + QLatin1Char('/') + name;
    script.files_to_save << path;
    menu_action(QStringLiteral("save_profile_action"))->trigger();
    return path;
}

void ProfilesTest::profile_button_opens_its_menu() {
    open_window(zep_cable);
    QVERIFY(window->profile_btn->isEnabled());
    QCOMPARE(window->profile_btn->text(), QStringLiteral("Profile"));
    // A real click on the button. QTRY waits for the menu to show, since it may open through the
    // event loop.
    QTest::mouseClick(window->profile_btn, Qt::LeftButton);
    QTRY_VERIFY(window->zep_profile_menu->isVisible());
    QStringList texts;
    for (const QAction* action : window->zep_profile_menu->actions())
        if (!action->isSeparator()) texts << action->text();
    // The texts keep their `&` mnemonics. Separators were skipped above, so only these three
    // entries count.
    QCOMPARE(texts, (QStringList{QStringLiteral("&Save profile…"), QStringLiteral("&Load profile…"),
                                 QStringLiteral("&Automatic profiles…")}));
    window->zep_profile_menu->hide();
    // Opening the menu talks to the mouse not at all.
    QCOMPARE(virtual_mouse::sent().size(), std::size_t{0});
}

void ProfilesTest::save_then_load_restores_the_mouse_exactly() {
    open_window(zep_cable, own_setup());
    // The save dialog starts in the profile folder, made for it.
    const QString path = save_to(QStringLiteral("mine.json"));
    // One dialog so far. The second member of the pair is the folder the dialog starts in.
    QCOMPARE(script.file_dialogs.size(), 1);
    QCOMPARE(script.file_dialogs.first().second, folder());
    QVERIFY(QFileInfo(folder()).isDir());
    QVERIFY(QFile::exists(path));
    // Saving only reads the mouse; no write report is sent.
    QCOMPARE(virtual_mouse::writes_sent(), 0);
    QVERIFY(script.messages.isEmpty());

    // Changed behind the window's back, in every record.
    const virtual_mouse::Settings saved = virtual_mouse::settings(mouse);
    virtual_mouse::settings(mouse) = virtual_mouse::factory_settings();
    virtual_mouse::clear_log();

    script.files_to_open << path;
    menu_action(QStringLiteral("load_profile_action"))->trigger();
    QCOMPARE(script.file_dialogs.size(), 2);
    QCOMPARE(script.file_dialogs.last().second, folder());
    // The profile is for the same model, so no question is asked before writing.
    QVERIFY(script.questions.isEmpty());
    QCOMPARE(virtual_mouse::settings(mouse), saved);
    QCOMPARE(script.messages, QStringList{QStringLiteral("The profile \"mine\" was loaded.")});
    QCOMPARE(script.details.size(), 1);
    // One line per setting, in the order written.
    QCOMPARE(script.details.first().split(QLatin1Char('\n')),
             (QStringList{"Polling rate: written", "Debounce time: written", "Lift-off distance: written",
                          "Angle snapping: written", "Motion sync: written", "LED: written",
                          "DPI levels: written", "Button functions: written"}));
    // One box, with an empty text under Details. Compare the JSON reader's words that appear there
    // for a file that is not JSON.
    QCOMPARE(script.unfolded, QStringList{QString()});

    // The window shows what the mouse now holds.
    QCOMPARE(g_zep_dpi_color.level_count, 5);
    QCOMPARE(g_zep_dpi_color.dpi[6], 16000);
    QCOMPARE(window->zep_dpi_level_combo->currentText(), QStringLiteral("5"));
    QVERIFY(window->zep_liftoff_high_radioButton->isChecked());
    QVERIFY(window->zep_angle_checkBox->isChecked());
}

void ProfilesTest::loading_what_the_mouse_holds_writes_nothing() {
    // A saved profile loaded at once onto the same mouse: every setting compares equal, so not one
    // write is sent.
    open_window(vanta_4k_cable, own_setup());
    const QString path = save_to(QStringLiteral("same.json"));
    virtual_mouse::clear_log();
    script.files_to_open << path;
    menu_action(QStringLiteral("load_profile_action"))->trigger();
    QCOMPARE(virtual_mouse::writes_sent(), 0);
    QCOMPARE(
        script.messages,
        QStringList{QStringLiteral("The mouse already holds the profile \"same\"; nothing was written.")});
    QVERIFY(script.details.first().contains(QStringLiteral("Polling rate: already held")));

    // A cancelled dialog loads nothing and reads nothing.
    virtual_mouse::clear_log();
    // No file is queued, so the dialog comes back empty as if cancelled. Nothing is sent at all,
    // not even a read, and the earlier message stays the only one.
    menu_action(QStringLiteral("load_profile_action"))->trigger();
    QCOMPARE(virtual_mouse::sent().size(), std::size_t{0});
    QCOMPARE(script.messages.size(), 1);
}

void ProfilesTest::a_broken_file_is_refused_and_nothing_written_data() {
    QTest::addColumn<QByteArray>("text");  // empty: the path is a folder
    QTest::addColumn<QString>("reason");
    QTest::addColumn<bool>("mouse_read");  // the rule needs what the mouse holds
    QTest::addColumn<QString>("words");    // the JSON reader's own, under the box's Details

    QTest::newRow("not JSON") << QByteArray("{\n\"format\": ") << "Line 2 of broken.json: not valid JSON"
                              << false << "parse error at line 2";
    QTest::newRow("unknown key") << document("ZEP", R"({"polling": 1000})")
                                 << "Settings: unknown key \"polling\"" << false << "";
    QTest::newRow("wrong type") << document("ZEP", R"({"angle_snapping": "yes"})")
                                << "Angle snapping: must be true or false, not a string" << false << "";
    QTest::newRow("out of range") << document("ZEP", R"({"dpi": {"current_level": 9}})")
                                  << "Current DPI level: 9 is outside 1 to 7" << false << "";
    // This rule depends on what the mouse holds, so the mouse is read even though nothing is
    // written.
    QTest::newRow("no Left Key")
        << document(
               "ZEP",
               R"({"buttons": ["Right Key", "Right Key", "Middle Key", "DPI Loop", "Forward", "Backward"]})")
        << "At Least One Left Key" << true << "";
    // An empty text makes the test create a directory named broken.json in place of a file.
    QTest::newRow("a folder") << QByteArray() << "is a directory" << false << "";
    // A key given twice is refused rather than the last value winning.
    QTest::newRow("a key given twice") << document("ZEP", R"({"polling_hz": 500, "polling_hz": 250})")
                                       << "Polling rate: given twice" << false << "";
}

void ProfilesTest::a_broken_file_is_refused_and_nothing_written() {
    QFETCH(QByteArray, text);
    QFETCH(QString, reason);
    QFETCH(bool, mouse_read);
    QFETCH(QString, words);
    open_window(zep_cable, own_setup());
    QVERIFY(QDir().mkpath(folder()));
    QString path = folder() + QStringLiteral("/broken.json");
    // The empty-text case (a folder) goes through mkpath, so the load meets a directory with a
    // .json name.
    if (text.isEmpty())
        QVERIFY(QDir().mkpath(path));
    else
        write_file(path, text);
    const virtual_mouse::Settings before = virtual_mouse::settings(mouse);

    script.files_to_open << path;
    menu_action(QStringLiteral("load_profile_action"))->trigger();
    QCOMPARE(script.messages,
             QStringList{QStringLiteral("The profile \"broken\" cannot be loaded; nothing was written.")});
    QVERIFY2(script.details.first().contains(reason), qPrintable(script.details.first()));
    // The details must not name a place by its path in the document.
    QVERIFY2(!script.details.first().contains(QLatin1String("settings.")),
             qPrintable(script.details.first()));
    QCOMPARE(script.unfolded.size(), 1);
    // Every string starts with an empty `words`. The next check therefore adds that an empty
    // `words` demands an empty text under Details, and a non-empty one a non-empty text.
    QVERIFY2(script.unfolded.first().startsWith(words), qPrintable(script.unfolded.first()));
    QCOMPARE(script.unfolded.first().isEmpty(), words.isEmpty());
    QCOMPARE(virtual_mouse::writes_sent(), 0);
    // The mouse is read only when the case says its rule needs it; otherwise nothing at all is
    // sent.
    QCOMPARE(virtual_mouse::sent().empty(), !mouse_read);
    QCOMPARE(virtual_mouse::settings(mouse), before);
    QVERIFY(script.questions.isEmpty());
}

void ProfilesTest::another_models_profile_is_asked_about_first_data() {
    QTest::addColumn<bool>("answer");
    QTest::newRow("no") << false;
    QTest::newRow("yes") << true;
}

// A profile of the 4K on the ZEP: 4000 Hz and 20000 DPI are beyond the ZEP.
void ProfilesTest::another_models_profile_is_asked_about_first() {
    QFETCH(bool, answer);
    open_window(zep_cable);
    QVERIFY(QDir().mkpath(folder()));
    const QString path = folder() + QStringLiteral("/fast.json");
    write_file(path, document("ZEP Vanta 4K Wireless",
                              R"({"polling_hz": 4000, "debounce": "E", "lift_off": "high",
                                  "dpi": {"levels": [{"dpi": 20000}, {}, {}, {}, {}, {}, {}]}})"));
    script.answers << answer;
    script.files_to_open << path;
    menu_action(QStringLiteral("load_profile_action"))->trigger();

    QCOMPARE(script.questions.size(), 1);
    QCOMPARE(
        script.questions.first().first,
        QStringLiteral("This profile is for the ZEP Vanta 4K Wireless. Write what the ZEP can take of it?"));
    // Answering no ends it before any read or write, and no box follows.
    if (!answer) {
        QCOMPARE(virtual_mouse::sent().size(), std::size_t{0});
        QVERIFY(script.messages.isEmpty());
        return;
    }
    // Debounce "E" and lift-off "high" arrive as the numbers 4 and 2.
    QCOMPARE(virtual_mouse::settings(mouse).debounce, 4);
    QCOMPARE(virtual_mouse::settings(mouse).lift_off, 2);
    // Polling and the whole DPI table keep their factory values. Only level 1 of seven is beyond
    // the ZEP, yet the DPI record is left out whole, not written with that one level changed.
    QCOMPARE(virtual_mouse::settings(mouse).polling, virtual_mouse::factory_settings().polling);
    QCOMPARE(virtual_mouse::settings(mouse).dpi, virtual_mouse::factory_settings().dpi);
    QCOMPARE(script.messages, QStringList{QStringLiteral("The profile \"fast\" was loaded only in part.")});
    // Each whole record left out is said to be, with what caused it.
    QCOMPARE(
        script.details.first().split(QLatin1Char('\n')),
        (QStringList{"Debounce time: written", "Lift-off distance: written",
                     "Polling rate: not written: 4000 Hz is not a rate the ZEP offers (1000, 500, 250, 125)",
                     "DPI levels: not written: level 1: 20000 DPI is above this model's 19000"}));
    QCOMPARE(g_zep_debounce, 4);
}

void ProfilesTest::a_refusing_mouse_is_told_setting_by_setting() {
    open_window(zep_cable);
    QVERIFY(QDir().mkpath(folder()));
    const QString path = folder() + QStringLiteral("/two.json");
    write_file(path, document("ZEP", R"({"lift_off": "high", "angle_snapping": true})"));
    // A mouse that keeps its lift-off distance low whatever it is sent.
    virtual_mouse::faults(mouse).tamper = [](std::uint8_t code, virtual_mouse::Report& answer) {
        if (code == 0x06) answer[ZEP_OFFSET_DATA] = 1;
    };
    script.files_to_open << path;
    menu_action(QStringLiteral("load_profile_action"))->trigger();
    // One setting refused means "only in part", not "cannot be loaded".
    QCOMPARE(script.messages, QStringList{QStringLiteral("The profile \"two\" was loaded only in part.")});
    // The refused write does not stop the next one; each setting is one line.
    QCOMPARE(script.details.first(),
             QStringLiteral("Lift-off distance: refused by the mouse, which holds \"low\", not \"high\"\n"
                            "Angle snapping: written"));
    // The virtual mouse holds lift-off 1, and the radio buttons show what the mouse holds, not
    // what the profile asked for.
    QCOMPARE(virtual_mouse::settings(mouse).lift_off, 1);
    QCOMPARE(virtual_mouse::settings(mouse).angle, 1);
    QVERIFY(window->zep_liftoff_low_radioButton->isChecked());
    QVERIFY(window->zep_angle_checkBox->isChecked());
}

void ProfilesTest::saved_profiles_are_listed_newest_first() {
    open_window(zep_cable);
    QCOMPARE(saved_in_menu(), QStringList());
    QVERIFY(QDir().mkpath(folder()));
    const QDateTime now = QDateTime::currentDateTime();
    // Ages in seconds before now. notes.txt is the newest, but it is no .json file, so it must not
    // be listed.
    const QList<QPair<QString, int>> files{
        {"work", -300}, {"game & fun", -10}, {"old", -9000}, {"notes.txt", 0}};
    for (const auto& [name, age] : files) {
        // Only names without .txt get .json, so notes.txt stays as written.
        const QString path = folder() + QLatin1Char('/') + name + (name.endsWith(".txt") ? "" : ".json");
        write_file(path, document("ZEP", R"({"lift_off": "high"})"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadWrite));
        // Sets the modification time after writing. Writing would otherwise leave every file at
        // about the same time and make the order depend on the sequence of the loop.
        QVERIFY(file.setFileTime(now.addSecs(age), QFileDevice::FileModificationTime));
    }
    // Trace of the order: -10 s, -300 s and -9000 s give game & fun, work, old. The `&` is doubled
    // so the menu shows it as a plain character rather than a mnemonic.
    QCOMPARE(saved_in_menu(), (QStringList{"game && fun", "work", "old"}));
    // Read again each time: a profile saved meanwhile comes first.
    save_to(QStringLiteral("newest.json"));
    QCOMPARE(saved_in_menu(), (QStringList{"newest", "game && fun", "work", "old"}));

    // Choosing one loads it.
    virtual_mouse::clear_log();
    // Found by its text, as a user picks it. Triggering the entry loads straight away.
    for (QAction* action : window->zep_profile_menu->actions())
        if (action->text() == QStringLiteral("work")) action->trigger();
    QCOMPARE(virtual_mouse::settings(mouse).lift_off, 2);
    QCOMPARE(script.messages, QStringList{QStringLiteral("The profile \"work\" was loaded.")});
}

// A name as long as a file name may be: the menu stays narrower than the
// screen, the entry shows both ends, and its tooltip the whole name.
void ProfilesTest::a_long_name_is_elided_in_the_middle() {
    open_window(zep_cable);
    QVERIFY(QDir().mkpath(folder()));
    // 6 + 240 + 4 characters make 250, near the common limit for a file name with its .json added.
    const QString name = QStringLiteral("start-") + QString(240, u'x') + QStringLiteral("-end");
    QCOMPARE(name.size(), 250);
    write_file(folder() + QLatin1Char('/') + name + QStringLiteral(".json"),
               document("ZEP", R"({"lift_off": "high"})"));

    const QStringList listed = saved_in_menu();
    QCOMPARE(listed.size(), 1);
    QVERIFY2(listed.front().startsWith(QStringLiteral("start-")), qPrintable(listed.front()));
    QVERIFY2(listed.front().endsWith(QStringLiteral("-end")), qPrintable(listed.front()));
    // The elided text holds U+2026, the ellipsis, between its two kept ends.
    QVERIFY2(listed.front().contains(QChar(0x2026)), qPrintable(listed.front()));
    QVERIFY(listed.front().size() < name.size());
    QMenu* menu = window->zep_profile_menu;
    // The only saved profile is the last action, after the fixed entries.
    QAction* entry = menu->actions().constLast();
    QCOMPARE(entry->toolTip(), name);
    QVERIFY(menu->toolTipsVisible());
    const QRect screen = menu->screen()->availableGeometry();
    // The sizeHint is measured against half the available width of the screen the menu is on.
    QVERIFY2(
        menu->sizeHint().width() <= screen.width() / 2,
        qPrintable(
            QStringLiteral("%1 wide on a screen %2 wide").arg(menu->sizeHint().width()).arg(screen.width())));

    // The entry still loads the file of that name.
    virtual_mouse::clear_log();
    entry->trigger();
    QCOMPARE(virtual_mouse::settings(mouse).lift_off, 2);
    // Headlines carry the whole name, not the elided one.
    QCOMPARE(script.messages, QStringList{QStringLiteral("The profile \"%1\" was loaded.").arg(name)});
}

void ProfilesTest::a_handed_file_is_offered_first_data() {
    // Same no/yes column as the other-model test.
    another_models_profile_is_asked_about_first_data();
}

void ProfilesTest::a_handed_file_is_offered_first() {
    QFETCH(bool, answer);
    open_window(zep_cable);
    const QString path = data_home->filePath(QStringLiteral("game.json"));
    write_file(path, document("ZEP", R"({"angle_snapping": true})"));
    script.answers << answer;
    // `offer_profile` asks before loading. On no, the mouse keeps angle 0 and no box follows.
    window->offer_profile(path);
    QCOMPARE(script.questions.size(), 1);
    QCOMPARE(script.questions.first().first, QStringLiteral("Load the profile \"game\" onto the mouse?"));
    QCOMPARE(virtual_mouse::settings(mouse).angle, answer ? 1 : 0);
    QCOMPARE(script.messages,
             answer ? QStringList{QStringLiteral("The profile \"game\" was loaded.")} : QStringList());
}

void ProfilesTest::no_profile_without_a_mouse() {
    open_window(zep_cable);
    const QString path = data_home->filePath(QStringLiteral("game.json"));
    write_file(path, document("ZEP", R"({"angle_snapping": true})"));
    // Unplugged and the hotplug event handled. The window is then disconnected and the Profile
    // button disabled.
    virtual_mouse::unplug(mouse);
    QVERIFY(hotplug_events_handled(1));
    QCOMPARE(window->mouse_state(), FormZEP::MouseState::disconnected);
    QVERIFY(!window->profile_btn->isEnabled());
    // Calling `load_profile` directly still gives a result with a headline, and the mouse is never
    // addressed.
    const std::optional<FormZEP::ProfileLoad> loaded = window->load_profile(path);
    QVERIFY(loaded.has_value());
    QCOMPARE(loaded->headline, QStringLiteral("No mouse to load the profile \"game\" onto."));
    QCOMPARE(virtual_mouse::sent().size(), std::size_t{0});
}

// `torvale FILE` while the program runs: the second start is heard (and
// ends with status 0), the running window offers the file.
void ProfilesTest::a_later_start_with_a_file_offers_it() {
    open_window(zep_cable);
    const QString path = data_home->filePath(QStringLiteral("game.json"));
    write_file(path, document("ZEP", R"({"angle_snapping": true})"));
    // The instance socket lives in the per-test folder, so separate tests and runs do not meet.
    SingleInstance running(data_home->filePath(QStringLiteral("torvale.instance")));
    QVERIFY(running.listen());
    serve_later_starts(running, *window);
    // Hidden so the check below shows a later start brings the window back.
    window->hide();

    // The hand-over returns as soon as the running side takes it. The question comes later through
    // the event loop, hence QTRY.
    QCOMPARE(later_start(data_home->filePath(QStringLiteral("torvale.instance")), path),
             SingleInstance::HandOver::taken);
    QTRY_COMPARE(script.questions.size(), 1);
    QCOMPARE(script.questions.first().first, QStringLiteral("Load the profile \"game\" onto the mouse?"));
    QVERIFY(window->isVisible());
    QCOMPARE(virtual_mouse::settings(mouse).angle, 1);
    QCOMPARE(script.messages, QStringList{QStringLiteral("The profile \"game\" was loaded.")});
}

void ProfilesTest::a_file_name_passes_through_text_whole_data() {
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QString>("shown");
    QByteArray every_byte;
    // Every byte from 1 to 255 but `/`, which separates path parts. Byte 0 cannot occur in a file
    // name.
    for (int byte = 1; byte <= 0xFF; ++byte)
        if (byte != '/') every_byte += static_cast<char>(byte);
    QString every_byte_shown;
    // Bytes below 0x80 are ASCII and shown as themselves. Each of the 0x80 bytes from 0x80 to 0xFF
    // is shown as its own U+FFFD: 128 of them, since they stand here one after another and never
    // form a valid sequence.
    for (int byte = 1; byte <= 0x7F; ++byte)
        if (byte != '/') every_byte_shown += QChar(byte);
    every_byte_shown += QString(0x80, QChar::ReplacementCharacter);
    QTest::newRow("UTF-8") << QByteArray("caf\xC3\xA9 \xE6\xB8\xB8\xE6\x88\x8F")
                           << QStringLiteral("café 游戏");
    // The lone byte 0xE9 is not UTF-8, so one U+FFFD takes its place.
    QTest::newRow("Latin-1") << QByteArray("caf\xE9") << QStringLiteral("caf\uFFFD");
    QTest::newRow("every byte") << every_byte << every_byte_shown;
    // The first four bytes are one valid four-byte sequence. The trailing 0x80 starts nothing, so
    // it alone becomes U+FFFD.
    QTest::newRow("a pair, then a stray byte")
        << QByteArray("\xF0\x9F\x8E\xAE\x80") << QStringLiteral("\U0001F3AE\uFFFD");
    // UTF-8 forbids encoded surrogates, so each of the three bytes becomes its own U+FFFD.
    QTest::newRow("an encoded surrogate")
        << QByteArray("\xED\xB2\x80") << QStringLiteral("\uFFFD\uFFFD\uFFFD");
}

// Through the toolkit's strings and back, a name keeps every byte, and is
// shown with U+FFFD for each byte that is no UTF-8.
void ProfilesTest::a_file_name_passes_through_text_whole() {
    QFETCH(QByteArray, name);
    QFETCH(QString, shown);
    // The path is made from the raw bytes, with no decoding on the way in.
    const std::filesystem::path path = std::filesystem::path("/tmp") / name.toStdString();
    const QString text = file_name_text(path);
    // `path_of` must give back exactly the same bytes from the QString that `file_name_text` made.
    QVERIFY(path_of(text) == path);
    QCOMPARE(readable_text(text), QStringLiteral("/tmp/") + shown);
}

// A profile named in Latin-1 (from an old disk or a zip): listed with U+FFFD
// for the byte that is no UTF-8, and loaded by its own bytes when chosen.
void ProfilesTest::a_name_that_is_not_utf8_is_listed_and_loaded() {
    open_window(zep_cable);
    QVERIFY(QDir().mkpath(folder()));
    // The name is made through std::filesystem with the raw byte 0xE9, so the file on disk has a
    // name that is not UTF-8.
    const std::filesystem::path latin1 = path_of(folder()) / "caf\xE9 & co.json";
    // Written with std::ofstream on the raw path, not with QFile, so the toolkit's name conversion
    // plays no part in creating it.
    std::ofstream(latin1, std::ios::binary) << document("ZEP", R"({"lift_off": "high"})").toStdString();
    write_file(folder() + QStringLiteral("/plain.json"), document("ZEP", R"({"angle_snapping": true})"));
    const QStringList listed = saved_in_menu();
    // Listed with one U+FFFD for the byte, and with `&` doubled for the menu.
    QVERIFY2(listed.contains(QStringLiteral("caf\uFFFD && co")), qPrintable(listed.join(u'|')));
    QVERIFY(listed.contains(QStringLiteral("plain")));

    for (QAction* action : window->zep_profile_menu->actions())
        if (action->text() == QStringLiteral("caf\uFFFD && co")) action->trigger();
    // The headline shows the single `&`. The lift-off check that follows proves the file opened
    // was the one with the original byte.
    QCOMPARE(script.messages, QStringList{QStringLiteral("The profile \"caf\uFFFD & co\" was loaded.")});
    QCOMPARE(virtual_mouse::settings(mouse).lift_off, 2);
}

// `torvale "$(printf 'caf\xe9').json"`: the file is found by its bytes, here
// and when handed to the running program.
void ProfilesTest::a_name_that_is_not_utf8_is_offered_from_the_command_line() {
    open_window(zep_cable);
    const std::filesystem::path latin1 = path_of(data_home->path()) / "caf\xE9.json";
    std::ofstream(latin1, std::ios::binary) << document("ZEP", R"({"angle_snapping": true})").toStdString();
    // A hand-made argv with the raw byte, as a shell would pass it.
    std::string program = "torvale";
    std::string file = latin1.native();
    std::array<char*, 2> argv{program.data(), file.data()};
    const QStringList arguments = program_arguments(static_cast<int>(argv.size()), argv.data());
    QCOMPARE(arguments.size(), 2);
    // `program_arguments` must keep the byte, so the second argument leads back to the same file.
    QCOMPARE(path_of(arguments[1]), latin1);

    const QString question = QStringLiteral("Load the profile \"caf\uFFFD\" onto the mouse?");
    script.answers << true;
    window->offer_profile(arguments[1]);
    QCOMPARE(script.questions.size(), 1);
    QCOMPARE(script.questions.first().first, question);
    QCOMPARE(virtual_mouse::settings(mouse).angle, 1);
    QCOMPARE(script.messages, QStringList{QStringLiteral("The profile \"caf\uFFFD\" was loaded.")});

    // Reset so the hand-over below has something to write; otherwise the load would report that
    // the mouse already holds it.
    virtual_mouse::settings(mouse).angle = 0;
    SingleInstance running(data_home->filePath(QStringLiteral("torvale.instance")));
    QVERIFY(running.listen());
    serve_later_starts(running, *window);
    script.answers << true;
    QCOMPARE(later_start(data_home->filePath(QStringLiteral("torvale.instance")), arguments[1]),
             SingleInstance::HandOver::taken);
    // The second question, for the same file, now reached through the running instance.
    QTRY_COMPARE(script.questions.size(), 2);
    QCOMPARE(script.questions.last().first, question);
    QCOMPARE(virtual_mouse::settings(mouse).angle, 1);
    QCOMPARE(script.messages.size(), 2);
    QCOMPARE(script.messages.last(), QStringLiteral("The profile \"caf\uFFFD\" was loaded."));
}

// The disk fills up while the profile is written: the old file stays byte for
// byte, nothing is left beside it, and the box says why.
void ProfilesTest::a_save_on_a_full_disk_leaves_the_old_file() {
    open_window(zep_cable, own_setup());
    QVERIFY(QDir().mkpath(folder()));
    const QString old = folder() + QStringLiteral("/old.json");
    const QByteArray before = document("ZEP", R"({"lift_off": "high"})");
    write_file(old, before);
    script.files_to_save << old;
    {
        // Past the document's first bytes, as a disk with a little room left.
        const test_support::file_size_limit full(16);
        QVERIFY(full.active());
        menu_action(QStringLiteral("save_profile_action"))->trigger();
    }
    // Details carry the system's own words for the failed write.
    QCOMPARE(script.messages, QStringList{QStringLiteral("The profile could not be saved.")});
    QCOMPARE(script.details, QStringList{QStringLiteral("File too large")});
    QFile file(old);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), before);
    // Hidden files are listed too, so a temporary file left beside old.json would show up here.
    QCOMPARE(QDir(folder()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("old.json")});

    // With room again, the same save replaces it.
    script.files_to_save << old;
    menu_action(QStringLiteral("save_profile_action"))->trigger();
    QCOMPARE(script.messages.size(), 1);
    file.close();
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The file now holds own_setup's 5 levels; the old document held only lift-off.
    QVERIFY(file.readAll().contains("\"level_count\": 5"));
}

// The token the later start brings is where the toolkit's Wayland plugin
// reads it when the window asks to be activated (the offscreen platform
// leaves it there); a start without one leaves none behind.
void ProfilesTest::a_later_starts_activation_token_raises_the_window() {
    open_window(zep_cable);
    const QString socket = data_home->filePath(QStringLiteral("torvale.instance"));
    SingleInstance running(socket);
    QVERIFY(running.listen());
    serve_later_starts(running, *window);
    window->hide();
    // Unset first, so the next check can only see what the later start put there.
    qunsetenv("XDG_ACTIVATION_TOKEN");

    // The third argument is the activation token the second start brings with it.
    QCOMPARE(later_start(socket, {}, QStringLiteral("sway-1702570000-7")), SingleInstance::HandOver::taken);
    QTRY_VERIFY(window->isVisible());
    QCOMPARE(qEnvironmentVariable("XDG_ACTIVATION_TOKEN"), QStringLiteral("sway-1702570000-7"));

    window->hide();
    // A start with no token must also clear the one the earlier start left.
    QCOMPARE(later_start(socket), SingleInstance::HandOver::taken);
    QTRY_VERIFY(window->isVisible());
    QVERIFY(!qEnvironmentVariableIsSet("XDG_ACTIVATION_TOKEN"));
}

void ProfilesTest::what_is_no_regular_file_is_refused_without_waiting_data() {
    QTest::addColumn<QString>("way");
    // Each row is either a FIFO in the data folder or /dev/null.
    QTest::addColumn<bool>("fifo");  // else a device
    QTest::newRow("a FIFO handed to the running window") << QStringLiteral("later start") << true;
    QTest::newRow("a FIFO on the command line") << QStringLiteral("command line") << true;
    QTest::newRow("a FIFO chosen to load") << QStringLiteral("load dialog") << true;
    QTest::newRow("a device on the command line") << QStringLiteral("command line") << false;
}

// Refused with the reason, before the question and before any open that
// could wait; the window goes on.
void ProfilesTest::what_is_no_regular_file_is_refused_without_waiting() {
    QFETCH(QString, way);
    QFETCH(bool, fifo);
    open_window(zep_cable);
    // /dev/null stands for a device; it exists on every POSIX system.
    QString path = QStringLiteral("/dev/null");
    if (fifo) {
        path = data_home->filePath(QStringLiteral("game.json"));
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    }
    // Made before any way of loading is tried. If the window did open the FIFO and wait, the
    // watchdog releases it after 5 seconds, and the test fails on the message rather than hanging.
    const FifoWatchdog watchdog(path);
    const QString socket = data_home->filePath(QStringLiteral("torvale.instance"));
    SingleInstance running(socket);
    QVERIFY(running.listen());
    serve_later_starts(running, *window);

    // A later start goes through the socket, the command line through `offer_profile`, and the
    // load dialog through `choose_and_load_profile`.
    if (way == QStringLiteral("later start")) {
        QCOMPARE(later_start(socket, path), SingleInstance::HandOver::taken);
    } else if (way == QStringLiteral("command line")) {
        window->offer_profile(path);
    } else {
        script.files_to_open << path;
        window->choose_and_load_profile();
    }
    // QTRY because the later-start way reaches the window through the event loop. completeBaseName
    // gives "game" for game.json and "null" for /dev/null.
    QTRY_COMPARE(script.messages,
                 QStringList{QStringLiteral("The profile \"%1\" cannot be loaded; nothing was written.")
                                 .arg(QFileInfo(path).completeBaseName())});
    QCOMPARE(script.details,
             QStringList{
                 QStringLiteral("Profile: %1: not a regular file (a pipe, a device or a socket)").arg(path)});
    // Refused before the question is asked and before any write.
    QCOMPARE(script.questions.size(), 0);
    QCOMPARE(virtual_mouse::writes_sent(), 0);
    // Still serving: a later start is answered.
    QCOMPARE(later_start(socket), SingleInstance::HandOver::taken);
}

QTEST_MAIN(ProfilesTest)
#include "test_profiles.moc"
