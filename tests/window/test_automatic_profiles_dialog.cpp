// The "Automatic profiles…" dialog from the Profile menu: the rules read from
// rules.json, changed and written back whole on OK, untouched on Cancel; a
// duplicate application refused; a broken file kept until the user agrees to
// start afresh; a write that fails told, with nothing in the dialog lost.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "automatic_profiles_dialog.h"
#include "catalogues.h"
#include "profile_file.h"
#include "rules_file.h"
#include "window_fixture.h"

namespace {

namespace fs = std::filesystem;

// Reads the whole file as raw bytes; a file that does not exist gives an empty string, because the
// stream simply yields no characters.
std::string contents(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Creates the file or truncates it to exactly `text`; the tests use it for profile stubs, for
// rules files, and once for a plain file put where the folder was.
void write(const fs::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

// Following off, no default, and two rules; the Cancel case compares bytes against this, so the
// trailing newline is part of what must survive untouched.
const std::string two_rules =
    R"({"version": 1, "enabled": false, "default": null, "rules": [)"
    R"({"application": "cs2", "profile": "Shooter"}, {"application": "foot", "profile": "Desktop"}]})"
    "\n";

// Each row becomes "application=profile", taken from columns 0 and 1; both items must exist in
// every row.
QStringList row_texts(const QTableWidget& table) {
    QStringList rows;
    for (int row = 0; row < table.rowCount(); ++row)
        rows << table.item(row, 0)->text() + QLatin1Char('=') + table.item(row, 1)->text();
    return rows;
}

QStringList combo_texts(const QComboBox& combo) {
    QStringList texts;
    for (int i = 0; i < combo.count(); ++i) texts << combo.itemText(i);
    return texts;
}

// The dialog's controls, found as a user's tools find them.
struct Controls {
    // Each control is looked up by object name; a name that is not found leaves a null pointer,
    // which found() reports before any test uses the controls.
    explicit Controls(AutomaticProfilesDialog& dialog)
        : follow(dialog.findChild<QCheckBox*>(QStringLiteral("follow_check"))),
          table(dialog.findChild<QTableWidget*>(QStringLiteral("rules_table"))),
          application(dialog.findChild<QComboBox*>(QStringLiteral("application_combo"))),
          profile(dialog.findChild<QComboBox*>(QStringLiteral("rule_profile_combo"))),
          fallback(dialog.findChild<QComboBox*>(QStringLiteral("default_profile_combo"))),
          add(dialog.findChild<QPushButton*>(QStringLiteral("add_rule_button"))),
          remove(dialog.findChild<QPushButton*>(QStringLiteral("remove_rule_button"))),
          buttons(dialog.findChild<QDialogButtonBox*>(QStringLiteral("dialog_buttons"))) {}

    bool found() const {
        return follow && table && application && profile && fallback && add && remove && buttons;
    }
    // A rule added as a user adds it: the name typed, the profile picked.
    void add_rule(const QString& name, const QString& profile_name) {
        // Any text left from an earlier pick is cleared, so the typed name replaces it instead of
        // adding to it.
        application->clearEditText();
        // Keys for what a keyboard types; the rest as an input method puts it in.
        const bool ascii = std::all_of(name.begin(), name.end(), [](QChar c) { return c.unicode() < 0x80; });
        if (ascii)
            QTest::keyClicks(application->lineEdit(), name);
        else
            application->lineEdit()->insert(name);
        // findText gives -1 for a profile that is not listed, which leaves the combo with no
        // current item.
        profile->setCurrentIndex(profile->findText(profile_name));
        add->click();
    }
    // Both click the box's standard buttons, so the dialog goes through its own accept and reject
    // handling.
    void ok() { buttons->button(QDialogButtonBox::Ok)->click(); }
    void cancel() { buttons->button(QDialogButtonBox::Cancel)->click(); }

    QCheckBox* follow;
    QTableWidget* table;
    QComboBox* application;
    QComboBox* profile;
    QComboBox* fallback;
    QPushButton* add;
    QPushButton* remove;
    QDialogButtonBox* buttons;
};

}  // namespace

// Before each function a fresh profile folder holds three saved profiles, a window is open on a
// Vanta 4K cable, and the desktop reports "Game" and "steam" as open.
class AutomaticProfilesTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    // The window goes first; then the C locale's translations are restored, since the locale rows
    // below install others.
    void cleanup() {
        window.reset();
        install_translations(*QCoreApplication::instance(), QLocale::c());
    }

    void the_profile_menu_opens_the_dialog();
    void ok_writes_the_rules_and_cancel_nothing_data();
    void ok_writes_the_rules_and_cancel_nothing();
    void a_duplicate_application_is_refused_data();
    void a_duplicate_application_is_refused();
    void a_broken_file_is_kept_until_the_user_agrees_data();
    void a_broken_file_is_kept_until_the_user_agrees();
    void a_write_that_fails_is_told_and_nothing_is_lost();
    void return_in_the_name_adds_the_rule_and_elsewhere_presses_ok();
    void every_control_is_named_and_reached_by_a_key_data();
    void every_control_is_named_and_reached_by_a_key();
    void the_dialog_takes_the_window_s_fitted_font_data();
    void the_dialog_takes_the_window_s_fitted_font();

private:
    // Opens the dialog from the Profile menu and runs `steps` in it while it
    // is open; a dialog the steps leave open is cancelled. False when no
    // dialog opened.
    bool in_dialog(const std::function<void(AutomaticProfilesDialog&)>& steps);
    QAction* automatic_profiles_action() const;

    ScriptedSeams script;
    std::unique_ptr<FormZEP> window;
    fs::path folder;
    fs::path rules_file;
};

void AutomaticProfilesTest::init() {
    reset_world();
    // A fresh script, so queued answers and recorded messages from the last function cannot leak
    // into this one.
    script = {};
    script.open_applications = {"Game", "steam"};
    const std::optional<fs::path> profiles = profile_folder();
    QVERIFY(profiles);
    folder = *profiles;
    fs::remove_all(folder);
    fs::create_directories(folder);
    // Saved newest first: Shooter, then Racing, then Desktop.
    int age = 0;
    for (const char* name : {"Shooter", "Racing", "Desktop"}) {
        const fs::path file = folder / (std::string(name) + ".json");
        write(file, "{}");
        // Shooter ends up one hour old, Racing two and Desktop three; the profile lists follow
        // write time, newest first, as the expected combo contents show.
        fs::last_write_time(file, fs::file_time_type::clock::now() - std::chrono::hours(++age));
    }
    rules_file = *rules_path();
    // The rules file must sit in the profile folder, because taking that folder away is how a
    // later test makes the write fail.
    QCOMPARE(rules_file.parent_path(), folder);
    // The mouse is plugged before the window is built, so the window finds it at start-up.
    virtual_mouse::plug(virtual_mouse::ZEP_VENDOR, vanta_4k_cable);
    window = make_window(script);
    QVERIFY(window->device_found());
}

// Found by object name, so translated menu texts do not matter; null when the menu has no such
// action.
QAction* AutomaticProfilesTest::automatic_profiles_action() const {
    for (QAction* action : window->zep_profile_menu->actions())
        if (action->objectName() == QStringLiteral("automatic_profiles_action")) return action;
    return nullptr;
}

bool AutomaticProfilesTest::in_dialog(const std::function<void(AutomaticProfilesDialog&)>& steps) {
    bool opened = false;
    // The steps are queued before the action triggers; the modal dialog's own event loop then runs
    // them while the dialog is open. If nothing modal opens, processEvents below runs them and
    // they find no dialog.
    QMetaObject::invokeMethod(
        qApp,
        [&] {
            auto* dialog = qobject_cast<AutomaticProfilesDialog*>(QApplication::activeModalWidget());
            if (dialog == nullptr) return;
            opened = true;
            steps(*dialog);
            // Rejected only when the steps did not close it; a dialog already closed by OK or
            // Cancel is left alone.
            if (dialog->isVisible()) dialog->reject();
        },
        Qt::QueuedConnection);
    QAction* action = automatic_profiles_action();
    if (action == nullptr) return false;
    action->trigger();
    // Where no dialog ran its own loop, the steps are not left waiting.
    QCoreApplication::processEvents();
    return opened;
}

void AutomaticProfilesTest::the_profile_menu_opens_the_dialog() {
    QAction* action = automatic_profiles_action();
    QVERIFY(action);
    // Beside saving and loading, before the saved profiles.
    const QList<QAction*> items = window->zep_profile_menu->actions();
    // Index 2 puts it third, after the save and load entries.
    QCOMPARE(items.indexOf(action), 2);
    QCOMPARE(action->text().remove(QLatin1Char('&')), QStringLiteral("Automatic profiles…"));
    QString title;
    bool modal = false;
    QWidget* parent = nullptr;
    // The dialog's properties are captured inside the steps, because the dialog is closed by the
    // time in_dialog returns.
    QVERIFY(in_dialog([&](AutomaticProfilesDialog& dialog) {
        title = dialog.windowTitle();
        modal = dialog.isModal();
        parent = dialog.parentWidget();
    }));
    QCOMPARE(title, QStringLiteral("Automatic profiles"));
    QVERIFY(modal);
    QCOMPARE(parent, window.get());
    // Cancelled with no file: none is made.
    QVERIFY(!fs::exists(rules_file));
}

void AutomaticProfilesTest::ok_writes_the_rules_and_cancel_nothing_data() {
    QTest::addColumn<bool>("ok");
    QTest::newRow("OK writes") << true;
    QTest::newRow("Cancel writes nothing") << false;
}

// Each row opens on the two-rule file, adds steam with Racing from the list and a typed name with
// Desktop, removes foot, picks Shooter as default and turns following on; then it ends with OK or
// with Cancel.
void AutomaticProfilesTest::ok_writes_the_rules_and_cancel_nothing() {
    QFETCH(bool, ok);
    write(rules_file, two_rules);
    QStringList shown_rules;
    QStringList offered;
    QStringList profiles;
    QStringList defaults;
    QString first_default;
    bool first_follow = true;
    QVERIFY(in_dialog([&](AutomaticProfilesDialog& dialog) {
        Controls controls(dialog);
        QVERIFY(controls.found());
        shown_rules = row_texts(*controls.table);
        offered = combo_texts(*controls.application);
        profiles = combo_texts(*controls.profile);
        defaults = combo_texts(*controls.fallback);
        first_default = controls.fallback->currentText();
        first_follow = controls.follow->isChecked();

        // An open application picked from the list, then one typed.
        pick_from_list(controls.application, QStringLiteral("steam"));
        controls.profile->setCurrentIndex(controls.profile->findText(QStringLiteral("Racing")));
        controls.add->click();
        controls.add_rule(QStringLiteral("org.example.Chat"), QStringLiteral("Desktop"));
        // foot's rule removed.
        controls.table->selectRow(1);
        controls.remove->click();
        pick_from_list(controls.fallback, QStringLiteral("Shooter"));
        controls.follow->click();
        if (ok)
            controls.ok();
        else
            controls.cancel();
    }));
    // Everything the dialog first showed is checked after it closes, against the file's two rules
    // and the three profiles.
    QCOMPARE(shown_rules, (QStringList{"cs2=Shooter", "foot=Desktop"}));
    QCOMPARE(offered, (QStringList{"Game", "steam"}));
    QCOMPARE(profiles, (QStringList{"Shooter", "Racing", "Desktop"}));
    // The fallback list opens with an entry for keeping the settings from before, then the
    // profiles in the same order; the file's null default selects that entry.
    QCOMPARE(defaults, (QStringList{"The settings from before", "Shooter", "Racing", "Desktop"}));
    QCOMPARE(first_default, QStringLiteral("The settings from before"));
    QVERIFY(!first_follow);
    // An ordinary edit, whether it ends in OK or Cancel, shows no message box.
    QVERIFY(script.messages.isEmpty());

    if (!ok) {
        QCOMPARE(contents(rules_file), two_rules);
        return;
    }
    // Following turned on by the click, Shooter as default, and the rules in the table's final
    // order.
    const profile_rules expected{
        true, "Shooter", {{"cs2", "Shooter"}, {"steam", "Racing"}, {"org.example.Chat", "Desktop"}}};
    QCOMPARE(read_rules(rules_file), expected);
    // The bytes must equal rules_text's output for the same rules, so OK writes the whole file
    // afresh rather than patching the old one.
    QCOMPARE(contents(rules_file), rules_text(expected));
}

void AutomaticProfilesTest::a_duplicate_application_is_refused_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("refused");
    QTest::newRow("the same name") << "cs2" << true;
    QTest::newRow("in capitals") << "CS2" << true;
    QTest::newRow("with spaces around") << "  foot " << true;
    QTest::newRow("a longer name") << "cs2-beta" << false;
    // The file holds "été" in lower case, and "Été" is still added, so case is ignored only for
    // letters A to Z.
    QTest::newRow("a letter beyond A to Z in another case") << "\u00C9t\u00E9" << false;
}

void AutomaticProfilesTest::a_duplicate_application_is_refused() {
    QFETCH(QString, typed);
    QFETCH(bool, refused);
    // Three rules; the third's application is a non-ASCII name, written into the JSON as UTF-8.
    write(rules_file, R"({"version": 1, "rules": [{"application": "cs2", "profile": "Shooter"},)"
                      R"( {"application": "foot", "profile": "Desktop"}, {"application": ")" +
                          std::string("\u00E9t\u00E9") + R"(", "profile": "Racing"}]})");
    QStringList rules_after;
    QVERIFY(in_dialog([&](AutomaticProfilesDialog& dialog) {
        Controls controls(dialog);
        QVERIFY(controls.found());
        controls.add_rule(typed, QStringLiteral("Racing"));
        rules_after = row_texts(*controls.table);
        // What the refusal leaves is what OK writes.
        QCOMPARE(dialog.rules().rules.size(), static_cast<std::size_t>(rules_after.size()));
    }));
    // A refused name leaves the three rules from the file; an accepted one makes a fourth row.
    QCOMPARE(rules_after.size(), refused ? 3 : 4);
    QCOMPARE(script.messages.size(), refused ? 1 : 0);
    if (refused) {
        QCOMPARE(script.icons.constFirst(), BoxIcon::warning);
        // The warning names the duplicate as it reads once trimmed, matched without case: "  foot
        // " is looked for as "foot".
        QVERIFY2(script.messages.constFirst().contains(typed.trimmed(), Qt::CaseInsensitive),
                 qPrintable(script.messages.constFirst()));
    } else {
        // An accepted name is added at the end exactly as typed, "cs2-beta=Racing" for example.
        QCOMPARE(rules_after.constLast(), typed + QStringLiteral("=Racing"));
    }
}

void AutomaticProfilesTest::a_broken_file_is_kept_until_the_user_agrees_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<bool>("agree");
    QTest::addColumn<bool>("ok");
    // The first is cut off mid-object, so its reason names the file; the second is valid JSON with
    // a number where a profile name belongs, so its reason names the path rules[0].profile.
    const QByteArray not_json("{\"version\": 1, ");
    const QByteArray wrong_kind(R"({"version": 1, "rules": [{"application": "cs2", "profile": 7}]})");
    QTest::newRow("not JSON, declined") << not_json << "rules.json" << false << false;
    QTest::newRow("a wrong kind, declined") << wrong_kind << "rules[0].profile" << false << false;
    QTest::newRow("agreed, then cancelled") << wrong_kind << "rules[0].profile" << true << false;
    QTest::newRow("agreed, then OK") << not_json << "rules.json" << true << true;
}

void AutomaticProfilesTest::a_broken_file_is_kept_until_the_user_agrees() {
    QFETCH(QByteArray, file);
    QFETCH(QString, reason);
    QFETCH(bool, agree);
    QFETCH(bool, ok);
    write(rules_file, file.toStdString());
    // This answers the question of whether to start afresh with empty rules.
    script.answers = {agree};
    int rules_shown = -1;
    const bool opened = in_dialog([&](AutomaticProfilesDialog& dialog) {
        Controls controls(dialog);
        QVERIFY(controls.found());
        rules_shown = controls.table->rowCount();
        if (ok) controls.ok();
    });
    // Declining means the dialog never opens, so the steps never run.
    QCOMPARE(opened, agree);
    // Said first, the English reason under the details; then asked.
    QCOMPARE(script.messages.size(), 1);
    QCOMPARE(script.icons.constFirst(), BoxIcon::warning);
    // The reason is checked in the details folded under the box's button, not in its main text.
    QVERIFY2(script.unfolded.constFirst().contains(reason), qPrintable(script.unfolded.constFirst()));
    QCOMPARE(script.questions.size(), 1);
    // Agreeing opens the dialog with no rules at all, not with whatever part of the file could be
    // read.
    if (agree) QCOMPARE(rules_shown, 0);
    if (ok) {
        // Only OK after agreeing replaces the broken file, and then with empty rules; declining,
        // or agreeing and then cancelling, leaves its bytes as they were.
        QCOMPARE(read_rules(rules_file), profile_rules{});
    } else {
        QCOMPARE(contents(rules_file), file.toStdString());
    }
}

void AutomaticProfilesTest::a_write_that_fails_is_told_and_nothing_is_lost() {
    QStringList rules_after_failure;
    bool open_after_failure = false;
    QVERIFY(in_dialog([&](AutomaticProfilesDialog& dialog) {
        Controls controls(dialog);
        QVERIFY(controls.found());
        controls.add_rule(QStringLiteral("steam"), QStringLiteral("Racing"));
        controls.follow->click();
        // The profile folder taken away and a file put in its place: no
        // rules file can be made there, whoever runs the test.
        fs::remove_all(folder);
        write(folder, "not a folder");
        controls.ok();
        // Taken straight after the failed OK: the dialog must still be open, with its one rule
        // still in the table.
        open_after_failure = dialog.isVisible();
        rules_after_failure = row_texts(*controls.table);
        // The folder back, OK again writes what the dialog kept.
        fs::remove(folder);
        fs::create_directories(folder);
        // This OK succeeds and closes the dialog, so in_dialog has nothing left to reject.
        controls.ok();
    }));
    QVERIFY(open_after_failure);
    QCOMPARE(rules_after_failure, QStringList{"steam=Racing"});
    // Exactly one message, from the failed OK; the second OK, which succeeds, says nothing.
    QCOMPARE(script.messages.size(), 1);
    QCOMPARE(script.messages.constFirst(), QStringLiteral("The automatic profiles could not be saved."));
    QCOMPARE(script.icons.constFirst(), BoxIcon::warning);
    QVERIFY2(script.unfolded.constFirst().contains(QStringLiteral("rules.json")),
             qPrintable(script.unfolded.constFirst()));
    // The default stays null because the fallback combo was never touched, and following is on
    // from the click.
    QCOMPARE(read_rules(rules_file), (profile_rules{true, std::nullopt, {{"steam", "Racing"}}}));
}

void AutomaticProfilesTest::return_in_the_name_adds_the_rule_and_elsewhere_presses_ok() {
    QStringList rules_after_return;
    bool open_after_return = false;
    QVERIFY(in_dialog([&](AutomaticProfilesDialog& dialog) {
        Controls controls(dialog);
        QVERIFY(controls.found());
        controls.application->setFocus();
        QTest::keyClicks(controls.application->lineEdit(), QStringLiteral("steam"));
        // Return in the application's line edit adds the rule instead of accepting the dialog; the
        // profile combo is still on its first entry, Shooter.
        QTest::keyClick(controls.application->lineEdit(), Qt::Key_Return);
        open_after_return = dialog.isVisible();
        rules_after_return = row_texts(*controls.table);
        // Return anywhere else is OK.
        controls.fallback->setFocus();
        // Here Return accepts the dialog and writes the file; following was never clicked, so it
        // stays off.
        QTest::keyClick(controls.fallback, Qt::Key_Return);
    }));
    QVERIFY(open_after_return);
    QCOMPARE(rules_after_return, QStringList{"steam=Shooter"});
    QCOMPARE(read_rules(rules_file), (profile_rules{false, std::nullopt, {{"steam", "Shooter"}}}));
}

void AutomaticProfilesTest::every_control_is_named_and_reached_by_a_key_data() {
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QStringList>("expected_names");
    QTest::newRow("English") << "C" << QStringList{"Rules", "Application", "Profile", "Default profile"};
    QTest::newRow("German") << "de_DE" << QStringList{"Regeln", "Anwendung", "Profil", "Standardprofil"};
    QTest::newRow("Chinese") << "zh_CN" << QStringList{"规则", "应用程序", "配置文件", "默认配置文件"};
}

void AutomaticProfilesTest::every_control_is_named_and_reached_by_a_key() {
    QFETCH(QString, locale);
    QFETCH(QStringList, expected_names);
    install_translations(*QCoreApplication::instance(), QLocale(locale));
    // The language changes before the dialog opens, as when the program starts.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
    QStringList names;
    QStringList texts;
    QStringList unreached;
    QVERIFY(in_dialog([&](AutomaticProfilesDialog& dialog) {
        Controls controls(dialog);
        QVERIFY(controls.found());
        // The accessible names of the table and the three combos must match the translated
        // captions for this locale.
        for (QWidget* control : std::initializer_list<QWidget*>{controls.table, controls.application,
                                                                controls.profile, controls.fallback})
            names << control->accessibleName();
        for (const QLabel* label : dialog.findChildren<QLabel*>()) {
            texts << label->text();
            // A label with no buddy cannot send focus anywhere, so its text is recorded as
            // unreached.
            if (label->buddy() == nullptr) unreached << label->text();
        }
        texts << controls.follow->text() << controls.add->text() << controls.remove->text();
        for (QAbstractButton* button : controls.buttons->buttons()) texts << button->text();
        // Tab goes round every control, the table too.
        QWidget* start = controls.follow;
        QWidget* at = start;
        QList<QWidget*> visited;
        // Follows the focus chain from the check box until it comes back; the limit of 100 steps
        // ends a chain that never returns.
        do {
            visited << at;
            at = at->nextInFocusChain();
        } while (at != start && visited.size() < 100);
        for (QWidget* control :
             std::initializer_list<QWidget*>{controls.table, controls.application, controls.profile,
                                             controls.add, controls.remove, controls.fallback}) {
            // A control counts as reached only if it is in the chain and can take focus.
            if (!visited.contains(control) || control->focusPolicy() == Qt::NoFocus)
                unreached << control->objectName();
        }
    }));
    QCOMPARE(names, expected_names);
    QCOMPARE(unreached, QStringList{});
    // All the dialog's texts are checked together, as it shows them: each needs one mnemonic, and
    // no letter may be used twice.
    QCOMPARE(mnemonic_faults(texts), QStringList{});
}

void AutomaticProfilesTest::the_dialog_takes_the_window_s_fitted_font_data() {
    QTest::addColumn<QRect>("area");
    QTest::addColumn<bool>("shrunk");
    QTest::newRow("room for the window") << QRect(0, 0, 8192, 8192) << false;
    QTest::newRow("a screen too small for it") << QRect(0, 0, 480, 320) << true;
}

void AutomaticProfilesTest::the_dialog_takes_the_window_s_fitted_font() {
    QFETCH(QRect, area);
    QFETCH(bool, shrunk);
    // The window is built again for this row's screen area, because its fitted font is chosen when
    // the window is made.
    window.reset();
    script.screen_area = area;
    window = make_window(script);
    // On a 480x320 area the window's font comes out smaller than the application's; with ample
    // room it does not.
    QCOMPARE(window->font().pointSizeF() < QApplication::font().pointSizeF(), shrunk);
    QFont dialog_font;
    QFont table_font;
    QVERIFY(in_dialog([&](AutomaticProfilesDialog& dialog) {
        dialog_font = dialog.font();
        table_font = Controls(dialog).table->font();
    }));
    // Both the dialog and its table take the window's point size, whether that size was shrunk or
    // not.
    QCOMPARE(dialog_font.pointSizeF(), window->font().pointSizeF());
    QCOMPARE(table_font.pointSizeF(), window->font().pointSizeF());
}

QTEST_MAIN(AutomaticProfilesTest)
#include "test_automatic_profiles_dialog.moc"
