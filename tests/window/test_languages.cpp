// The window in the session's language: every text it shows comes from that
// language's catalogue (English and the C locale load none and stay as they
// were), the standard dialogs speak it too, and every text still has room in
// its control, with nothing drawn over a neighbour.
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QXmlStreamReader>
#include <QtTest>
#include <map>

#include "catalogues.h"
#include "firmware.h"
#include "key_menu.h"
#include "mouse_records.h"
#include "profile_apply.h"
#include "profile_file.h"
#include "profile_format.h"
#include "text_fit.h"
#include "track_bar.h"
#include "window_fixture.h"
#include "zep_device_lock.h"
#include "zep_install_names.h"
#include "zep_terms.h"

namespace {

// A catalogue as lupdate keeps it: source text to translation, every context;
// and each entry under its context too, by in_context_key.
using Catalogue = QHash<QString, QString>;

QString in_context_key(const QString& context, const QString& text) {
    return context + QChar(4) + text;
}

Catalogue read_catalogue(const QString& language) {
    Catalogue catalogue;
    QFile file(QStringLiteral(TORVALE_CATALOGUE_DIR "/torvale_%1.ts").arg(language));
    if (!file.open(QIODevice::ReadOnly)) return catalogue;
    QXmlStreamReader xml(&file);
    QString context;
    QString source;
    while (xml.readNextStartElement() || !xml.atEnd()) {
        if (!xml.isStartElement()) continue;
        if (xml.name() == QLatin1String("name")) {
            context = xml.readElementText();
        } else if (xml.name() == QLatin1String("source")) {
            source = xml.readElementText();
        } else if (xml.name() == QLatin1String("translation")) {
            const QString translation = xml.readElementText();
            catalogue.insert(source, translation);
            catalogue.insert(in_context_key(context, source), translation);
        }
    }
    return catalogue;
}

// What a text becomes in a language: its catalogue's translation, or itself
// when the catalogue has no entry (numbers, model names, marks).
QString in_language(const Catalogue& catalogue, const QString& text) {
    return catalogue.value(text, text);
}

// The profile core's message as the catalogue has it: the pattern and each
// argument looked up under the pattern's context, the arguments that are no
// entry of it (keys, numbers, the file's words) as they are.
QString in_language(const Catalogue& catalogue, const std::vector<zep_message>& messages) {
    QStringList sentences;
    for (const zep_message& message : messages) {
        const QString context = QString::fromUtf8(message.pattern.context);
        const auto look_up = [&](const QString& text) {
            return catalogue.value(in_context_key(context, text), text).toStdString();
        };
        std::vector<std::string> arguments;
        for (const std::string& argument : message.arguments)
            arguments.push_back(look_up(QString::fromStdString(argument)));
        sentences << QString::fromStdString(
            zep_fill(look_up(QString::fromUtf8(message.pattern.english)), arguments));
    }
    return sentences.join(QLatin1Char(' '));
}

// Why the core refuses this profile for the model, before or after the mouse
// is read (a rule such as the Left Key's needs what the mouse holds).
std::optional<profile_error> refusal_of(const QString& path, int model) {
    try {
        const model_profile profile =
            profile_for_model(read_profile_file(std::filesystem::path(path.toStdString())), model);
        apply_profile(profile.request, mouse_settings{});
    } catch (const profile_error& error) {
        return error;
    }
    return std::nullopt;
}

// A line of the core's as the window begins it.
QString as_line(QString text) {
    if (!text.isEmpty()) text[0] = text[0].toUpper();
    return text;
}

QByteArray profile_document(const QByteArray& model, const QByteArray& settings) {
    return R"({"format": "torvale-profile", "version": 1, "model": ")" + model + R"(", "settings": )" +
           settings + "}";
}

QString written_file(const QTemporaryDir& folder, const QString& name, const QByteArray& text) {
    const QString path = folder.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size()) return {};
    return path;
}

// Every text the window shows, by the object that shows it.
std::map<QString, QString> shown_texts(const FormZEP& window) {
    std::map<QString, QString> texts;
    for (const QWidget* control : window.findChildren<QWidget*>()) {
        if (qobject_cast<const PictureBox*>(control) != nullptr || control->objectName().isEmpty()) continue;
        const QString name = control->objectName();
        if (const auto* label = qobject_cast<const QLabel*>(control)) texts[name] = label->text();
        if (const auto* button = qobject_cast<const QAbstractButton*>(control)) texts[name] = button->text();
        if (const auto* group = qobject_cast<const QGroupBox*>(control)) texts[name] = group->title();
        if (const auto* bar = qobject_cast<const QProgressBar*>(control)) texts[name] = bar->format();
    }
    for (const QMenu* menu : {window.zep_key_menu, window.zep_profile_menu})
        for (const QAction* action : menu->findChildren<QAction*>())
            if (!action->objectName().isEmpty())
                texts[QStringLiteral("menu ") + action->objectName()] = action->text();
    return texts;
}

struct Session {
    const char* name;
    const char* locale;
    const char* catalogue;  // the catalogue the session should get; empty for English
};

constexpr std::array<Session, 7> sessions{{
    {"C", "C", ""},
    {"English (US)", "en_US", ""},
    {"French, no catalogue", "fr_FR", ""},
    {"German", "de_DE", "de"},
    {"German (Austria)", "de_AT", "de"},
    {"Chinese (Simplified)", "zh_CN", "zh_CN"},
    {"Chinese (Simplified, script named)", "zh_Hans_CN", "zh_CN"},
}};

// The sessions whose window is drawn: one for each catalogue, and English.
constexpr std::array<Session, 3> drawn_sessions{{
    {"English", "C", ""},
    {"German", "de_DE", "de"},
    {"Chinese", "zh_CN", "zh_CN"},
}};

void add_session_columns() {
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("language");
}

template <std::size_t count>
void add_session_rows(const std::array<Session, count>& rows) {
    add_session_columns();
    for (const Session& session : rows)
        QTest::newRow(session.name) << QString::fromLatin1(session.locale)
                                    << QString::fromLatin1(session.catalogue);
}

struct Mouse {
    const char* name;
    std::uint16_t product;
    virtual_mouse::Settings settings;
};

// Six and five buttons, every switch off and on, the battery idle and charging.
std::vector<Mouse> mice() {
    virtual_mouse::Settings everything_on = with_switches(2, 1, 1, 1, 1);
    everything_on.charging = 1;
    virtual_mouse::Settings led_off = with_switches(1, 0, 0, 0, 2);
    return {
        {"Vanta 4K, factory settings", vanta_4k_cable, virtual_mouse::factory_settings()},
        {"Vanta 4K, every switch on, charging", vanta_4k_cable, everything_on},
        {"Strata Core, LED off", strata_core_cable, led_off},
        {"Strata 4K, factory settings", strata_4k_cable, virtual_mouse::factory_settings()},
    };
}

}  // namespace

class LanguagesTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void a_session_gets_its_catalogue_data();
    void a_session_gets_its_catalogue();
    void texts_are_the_catalogues_data();
    void texts_are_the_catalogues();
    void assistive_names_follow_the_language_data();
    void assistive_names_follow_the_language();
    void dialogs_speak_the_language_data();
    void dialogs_speak_the_language();
    void cannot_open_box_speaks_the_language_data();
    void cannot_open_box_speaks_the_language();
    void a_refused_profile_is_told_in_the_language_data();
    void a_refused_profile_is_told_in_the_language();
    void values_the_mouse_refused_are_told_in_the_language_data();
    void values_the_mouse_refused_are_told_in_the_language();
    void what_another_model_cannot_take_is_told_in_the_language_data();
    void what_another_model_cannot_take_is_told_in_the_language();
    void a_busy_mouse_is_told_in_the_language_data();
    void a_busy_mouse_is_told_in_the_language();
    void the_outcome_box_has_one_line_per_setting_data();
    void the_outcome_box_has_one_line_per_setting();
    void nothing_is_cut_off_or_overlaps_data();
    void nothing_is_cut_off_or_overlaps();
    void every_text_is_drawn_with_real_glyphs_data();
    void every_text_is_drawn_with_real_glyphs();
    void every_function_fits_a_key_button_data();
    void every_function_fits_a_key_button();
    void menu_entries_fit_data();
    void menu_entries_fit();
    void profile_menu_and_questions_have_mnemonics_data();
    void profile_menu_and_questions_have_mnemonics();
    void tooltips_are_translated_data();
    void tooltips_are_translated();
    void screenshot_data();
    void screenshot();

private:
    void open_window(const Mouse& mouse);
    ScriptedSeams script;
    std::unique_ptr<FormZEP> window;
    // The texts each mouse's window shows with no catalogue installed.
    std::map<QString, std::map<QString, QString>> english;
};

void LanguagesTest::initTestCase() {
    QApplication::setQuitOnLastWindowClosed(false);
    install_translations(*QCoreApplication::instance(), QLocale::c());
    for (const Mouse& mouse : mice()) {
        init();
        open_window(mouse);
        english[QString::fromLatin1(mouse.name)] = shown_texts(*window);
        for (const QWidget* control : window->findChildren<QWidget*>())
            english[QStringLiteral("tooltips ") + QString::fromLatin1(mouse.name)][control->objectName()] =
                control->toolTip();
        cleanup();
    }
}

void LanguagesTest::init() {
    reset_world();
    script = ScriptedSeams{};
}

void LanguagesTest::cleanup() {
    window.reset();
    install_translations(*QCoreApplication::instance(), QLocale::c());
}

void LanguagesTest::open_window(const Mouse& mouse) {
    window = window_for(mouse.product, mouse.settings, script);
    QVERIFY(window->device_found());
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
}

void LanguagesTest::a_session_gets_its_catalogue_data() {
    add_session_rows(sessions);
}

// A text of each context, translated as its catalogue says; a session without
// a catalogue gets the English text, and Qt's own texts in English too.
void LanguagesTest::a_session_gets_its_catalogue() {
    QFETCH(QString, locale);
    QFETCH(QString, language);
    install_translations(*QCoreApplication::instance(), QLocale(locale));
    const Catalogue catalogue = read_catalogue(language);
    QCOMPARE(language.isEmpty(), catalogue.isEmpty());
    for (const auto& [context, text] :
         {std::pair{"FormZEP", "Refresh"}, std::pair{"FormZEP", "Mouse asleep or off"},
          std::pair{"KeyMenu", "Polling Rate Loop"}}) {
        const QString english = QString::fromUtf8(text);
        QCOMPARE(QCoreApplication::translate(context, text), in_language(catalogue, english));
        if (!language.isEmpty()) QVERIFY2(catalogue.value(english) != english, text);
    }
    if (language.isEmpty())
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancel"));
}

void LanguagesTest::texts_are_the_catalogues_data() {
    add_session_columns();
    QTest::addColumn<int>("mouse");
    for (const Session& session : sessions) {
        int index = 0;
        for (const Mouse& mouse : mice()) {
            QTest::addRow("%s, %s", session.name, mouse.name)
                << QString::fromLatin1(session.locale) << QString::fromLatin1(session.catalogue) << index++;
        }
    }
}

// Every text of the window, the menu's included, is its English text as the
// session's catalogue translates it; English sessions see exactly the
// English window.
void LanguagesTest::texts_are_the_catalogues() {
    QFETCH(QString, locale);
    QFETCH(QString, language);
    QFETCH(int, mouse);
    const Mouse shown = mice()[static_cast<std::size_t>(mouse)];
    install_translations(*QCoreApplication::instance(), QLocale(locale));
    const Catalogue catalogue = read_catalogue(language);
    open_window(shown);

    const std::map<QString, QString>& english_texts = english.at(QString::fromLatin1(shown.name));
    const std::map<QString, QString> texts = shown_texts(*window);
    QCOMPARE(texts.size(), english_texts.size());
    int translated = 0;
    for (const auto& [name, english_text] : english_texts) {
        const QString expected = in_language(catalogue, english_text);
        QCOMPARE(texts.at(name), expected);
        if (expected != english_text) ++translated;
    }
    // The group titles, captions, buttons and menu entries at least.
    if (!language.isEmpty()) QVERIFY2(translated > 40, qPrintable(QString::number(translated)));
}

void LanguagesTest::assistive_names_follow_the_language_data() {
    add_session_rows(drawn_sessions);
}

// Names a screen reader says, those made from a caption or a number too.
void LanguagesTest::assistive_names_follow_the_language() {
    QFETCH(QString, locale);
    QFETCH(QString, language);
    install_translations(*QCoreApplication::instance(), QLocale(locale));
    const Catalogue catalogue = read_catalogue(language);
    open_window(mice().front());
    const auto say = [&](const char* text) { return in_language(catalogue, QString::fromUtf8(text)); };

    QCOMPARE(window->zep_dpi_trackBar->accessibleName(), say("DPI"));
    QCOMPARE(window->zep_battery_progressBar->accessibleName(), say("Battery level"));
    QCOMPARE(window->label3->accessibleName(), say("Mouse button %1").arg(3));
    QCOMPARE(window->zep_key_btn_3->accessibleDescription(), say("Mouse button %1").arg(3));
    QCOMPARE(window->zep_liftoff_high_radioButton->accessibleDescription(), say("Lift-off distance"));
    // A switch is named by its caption, without the caption's colon.
    const QString caption = say("Angle Snap : ");
    QVERIFY(caption.contains(QLatin1Char(':')) || caption.contains(QChar(0xFF1A)));
    QString name = caption;
    name.remove(QLatin1Char(':')).remove(QChar(0xFF1A));
    QCOMPARE(window->zep_angle_checkBox->accessibleName(), name.trimmed());
}

void LanguagesTest::dialogs_speak_the_language_data() {
    add_session_columns();
    QTest::addColumn<QString>("cancel");  // Qt's own text for a Cancel button
    QTest::newRow("English") << "C"
                             << ""
                             << "Cancel";
    QTest::newRow("German") << "de_DE"
                            << "de"
                            << "Abbrechen";
    QTest::newRow("Chinese") << "zh_CN"
                             << "zh_CN"
                             << "取消";
}

// The reset's question and outcome in the session's language, and the
// standard buttons from Qt's own catalogue.
void LanguagesTest::dialogs_speak_the_language() {
    QFETCH(QString, locale);
    QFETCH(QString, language);
    QFETCH(QString, cancel);
    install_translations(*QCoreApplication::instance(), QLocale(locale));
    const Catalogue catalogue = read_catalogue(language);
    open_window(mice().front());

    QTest::mouseClick(window->zep_reset_button, Qt::LeftButton);
    QCOMPARE(script.questions.size(), 1);
    QCOMPARE(script.questions.front().first, in_language(catalogue, QStringLiteral("Are You Sure ? ")));
    QCOMPARE(script.questions.front().second, QStringLiteral("Torvale"));
    QCOMPARE(window->zep_status_label_1->text(), in_language(catalogue, QStringLiteral("Resetting…")));
    script.advance(FormZEP::reset_wait_steps * FormZEP::reset_step_ms);
    QCOMPARE(script.messages, QStringList{in_language(catalogue, QStringLiteral("Reset OK"))});

    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), cancel);
}

void LanguagesTest::cannot_open_box_speaks_the_language_data() {
    add_session_columns();
    QTest::addColumn<QString>("refusal");
    for (const Session& session : drawn_sessions)
        for (const char* refusal : {"denied", "fails"})
            QTest::addRow("%s, open %s", session.name, refusal)
                << QString::fromLatin1(session.locale) << QString::fromLatin1(session.catalogue) << refusal;
}

// The box of a mouse that was found but cannot be opened: its first line
// and its next step as the catalogue has them, filled with the mouse's name,
// its id, the rule's place and the commands, which stay as they are typed;
// the system's reason, which no catalogue has, only under Details. English is
// what torvalectl prints.
void LanguagesTest::cannot_open_box_speaks_the_language() {
    QFETCH(QString, locale);
    QFETCH(QString, language);
    QFETCH(QString, refusal);
    install_translations(*QCoreApplication::instance(), QLocale(locale));
    const Catalogue catalogue = read_catalogue(language);
    const auto id = virtual_mouse::plug(virtual_mouse::ZEP_VENDOR, vanta_4k_cable);
    virtual_mouse::faults(id).open_denied = refusal == "denied";
    virtual_mouse::faults(id).open_fails = refusal == "fails";

    window = make_window(script);

    struct_zep_discovery_failure failure{};
    QVERIFY(zep_get_discovery_failure(&failure));
    const zep_message headline = zep_discovery_failure_headline(failure);
    const zep_message remedy = zep_discovery_failure_remedy(failure);
    QCOMPARE(script.messages, QStringList{in_language(catalogue, std::vector<zep_message>{headline})});
    QCOMPARE(script.details, QStringList{in_language(catalogue, std::vector<zep_message>{remedy})});
    QCOMPARE(script.unfolded, QStringList{QString::fromStdString(failure.reason)});
    QCOMPARE(script.icons, QList<BoxIcon>{BoxIcon::warning});
    // Translated throughout, but for names, numbers, paths and commands.
    QCOMPARE(script.messages.front() == QString::fromStdString(zep_english({headline})), language.isEmpty());
    QCOMPARE(script.details.front() == QString::fromStdString(zep_english({remedy})), language.isEmpty());
    QVERIFY(script.messages.front().contains(QStringLiteral("ZEP Vanta 4K Wireless")));
    QVERIFY(!script.messages.front().contains(QString::fromStdString(failure.reason)));
    if (refusal == "denied") {
        for (std::string_view command : ZEP_UDEV_RELOAD_COMMANDS)
            QVERIFY(script.details.front().contains(
                QStringLiteral("sudo ") + QString::fromUtf8(command.data(), qsizetype(command.size()))));
        QVERIFY(script.details.front().contains(QStringLiteral("/usr/lib/udev/rules.d/70-torvale.rules")));
    }
}

void LanguagesTest::a_refused_profile_is_told_in_the_language_data() {
    add_session_columns();
    QTest::addColumn<QByteArray>("text");   // empty: the path is a folder
    QTest::addColumn<QString>("english");   // the line in English; empty where it names the path
    QTest::addColumn<QString>("verbatim");  // stays as the file has it in every language
    struct Refusal {
        const char* name;
        QByteArray text;
        const char* english;
        const char* verbatim;
    };
    const std::array<Refusal, 6> refusals{{
        {"out of range",
         profile_document("ZEP", R"({"dpi": {"levels": [{}, {}, {"dpi": 99999}, {}, {}, {}, {}]}})"),
         "Level 3: 99999 DPI is above this model's 19000", "99999"},
        {"wrong kind", profile_document("ZEP", R"({"angle_snapping": "yes"})"),
         "Angle snapping: must be true or false, not a string", "true"},
        // A word of the file that is also one of the core's texts stays the file's word.
        {"the file's word", profile_document("ZEP", R"({"lift_off": "missing"})"),
         R"(Lift-off distance: "missing" is not "low" or "high")", "missing"},
        {"no Left Key",
         profile_document(
             "ZEP",
             R"({"buttons": ["Right Key", "Right Key", "Middle Key", "DPI Loop", "Forward", "Backward"]})"),
         R"(At Least One Left Key: one button must keep "Left Key")", ""},
        {"not JSON", QByteArray("{\"format\": "), "Line 1 of broken.json: not valid JSON", "broken.json"},
        {"a folder", QByteArray(), "", "broken.json"},
    }};
    for (const Session& session : drawn_sessions)
        for (const Refusal& refusal : refusals)
            QTest::addRow("%s, %s", session.name, refusal.name)
                << QString::fromLatin1(session.locale) << QString::fromLatin1(session.catalogue)
                << refusal.text << QString::fromUtf8(refusal.english) << QString::fromUtf8(refusal.verbatim);
}

// The refusal under the headline is the catalogue's sentence around the
// file's values and numbers, the place named as the window names it, never
// by its key; the JSON reader's own English goes to the box's details.
void LanguagesTest::a_refused_profile_is_told_in_the_language() {
    QFETCH(QString, locale);
    QFETCH(QString, language);
    QFETCH(QByteArray, text);
    QFETCH(QString, english);
    QFETCH(QString, verbatim);
    install_translations(*QCoreApplication::instance(), QLocale(locale));
    const Catalogue catalogue = read_catalogue(language);
    const QTemporaryDir folder;
    QString path = folder.filePath(QStringLiteral("broken.json"));
    if (text.isEmpty())
        QVERIFY(QDir().mkpath(path));
    else
        path = written_file(folder, QStringLiteral("broken.json"), text);
    QVERIFY(!path.isEmpty());
    const auto id = virtual_mouse::plug(virtual_mouse::ZEP_VENDOR, zep_cable);
    window = make_window(script);
    const std::optional<profile_error> refusal = refusal_of(path, ret->model);
    QVERIFY(refusal.has_value());
    const virtual_mouse::Settings before = virtual_mouse::settings(id);
    virtual_mouse::clear_log();

    const std::optional<FormZEP::ProfileLoad> loaded = window->load_profile(path);
    QVERIFY(loaded.has_value());
    QCOMPARE(
        loaded->headline,
        in_language(catalogue, QStringLiteral("The profile \"%1\" cannot be loaded; nothing was written."))
            .arg(QStringLiteral("broken")));
    const QString line = as_line(in_language(catalogue, refusal_in_file(*refusal, "broken.json")));
    QCOMPARE(loaded->lines, QStringList{line});
    QCOMPARE(loaded->changes, QStringList{line});
    QVERIFY2(line.contains(verbatim), qPrintable(line));
    QVERIFY2(!line.contains(QLatin1String("settings")), qPrintable(line));
    QCOMPARE(loaded->reader_words, QString::fromStdString(refusal->reader_words()));
    if (language.isEmpty() && !english.isEmpty()) QCOMPARE(line, english);
    if (!language.isEmpty())
        QVERIFY2(line != as_line(QString::fromStdString(zep_english(refusal->message()))), qPrintable(line));
    for (const virtual_mouse::Report& request : virtual_mouse::sent())
        QVERIFY((request[ZEP_OFFSET_CODE] & ZEP_READ_FLAG) != 0);
    QCOMPARE(virtual_mouse::settings(id), before);
}

void LanguagesTest::values_the_mouse_refused_are_told_in_the_language_data() {
    add_session_rows(drawn_sessions);
}

// A mouse that keeps its lift-off distance low: the value it holds is told
// in the refused setting's own line, in the file's words, inside the
// catalogue's sentence.
void LanguagesTest::values_the_mouse_refused_are_told_in_the_language() {
    QFETCH(QString, locale);
    QFETCH(QString, language);
    install_translations(*QCoreApplication::instance(), QLocale(locale));
    const Catalogue catalogue = read_catalogue(language);
    const QTemporaryDir folder;
    const QString path =
        written_file(folder, QStringLiteral("two.json"),
                     profile_document("ZEP", R"({"lift_off": "high", "angle_snapping": true})"));
    QVERIFY(!path.isEmpty());
    const auto id = virtual_mouse::plug(virtual_mouse::ZEP_VENDOR, zep_cable);
    window = make_window(script);
    virtual_mouse::faults(id).tamper = [](std::uint8_t code, virtual_mouse::Report& answer) {
        if (code == virtual_mouse::firmware::code::lift_off) answer[ZEP_OFFSET_DATA] = 1;
    };

    const std::optional<FormZEP::ProfileLoad> loaded = window->load_profile(path);
    QVERIFY(loaded.has_value());
    QCOMPARE(loaded->headline,
             in_language(catalogue, QStringLiteral("The profile \"%1\" was loaded only in part."))
                 .arg(QStringLiteral("two")));
    mouse_settings wanted{};
    wanted.lift_off = 2;
    mouse_settings held{};
    held.lift_off = 1;
    const setting_report refused{mouse_record::lift_off, setting_outcome::refused,
                                 profile_differences(wanted, held, 0)};
    const setting_report written{mouse_record::angle, setting_outcome::written, {}};
    const QStringList lines{as_line(in_language(catalogue, setting_line(refused))),
                            as_line(in_language(catalogue, setting_line(written)))};
    QCOMPARE(loaded->lines, lines);
    QVERIFY2(!lines.join(QString()).contains(QStringLiteral("lift_off")), qPrintable(lines.join('\n')));
    QVERIFY2(lines.first().contains(QStringLiteral("low")), qPrintable(lines.first()));
    QVERIFY2(lines.first().contains(QStringLiteral("high")), qPrintable(lines.first()));
    if (language.isEmpty())
        QCOMPARE(lines,
                 (QStringList{R"(Lift-off distance: refused by the mouse, which holds "low", not "high")",
                              "Angle snapping: written"}));
    else
        QVERIFY(lines.first() != as_line(QString::fromStdString(zep_english(setting_line(refused)))));
}

void LanguagesTest::what_another_model_cannot_take_is_told_in_the_language_data() {
    add_session_rows(drawn_sessions);
}

// A 4K's profile on the ZEP: the polling rate and the whole DPI record are
// left out, each said to be, with the core's reason in the session's
// language and the level named as the window names it.
void LanguagesTest::what_another_model_cannot_take_is_told_in_the_language() {
    QFETCH(QString, locale);
    QFETCH(QString, language);
    install_translations(*QCoreApplication::instance(), QLocale(locale));
    const Catalogue catalogue = read_catalogue(language);
    const QTemporaryDir folder;
    const QByteArray text = profile_document("ZEP Vanta 4K Wireless", R"({"polling_hz": 4000, "debounce": "E",
        "dpi": {"levels": [{"dpi": 20000}, {}, {}, {}, {}, {}, {}]}})");
    const QString path = written_file(folder, QStringLiteral("fast.json"), text);
    QVERIFY(!path.isEmpty());
    virtual_mouse::plug(virtual_mouse::ZEP_VENDOR, zep_cable);
    window = make_window(script);
    const model_profile profile = profile_for_model(text.toStdString(), ret->model);
    QCOMPARE(profile.left_out.size(), std::size_t{2});
    script.answers << true;

    const std::optional<FormZEP::ProfileLoad> loaded = window->load_profile(path);
    QVERIFY(loaded.has_value());
    QCOMPARE(loaded->headline,
             in_language(catalogue, QStringLiteral("The profile \"%1\" was loaded only in part."))
                 .arg(QStringLiteral("fast")));
    const setting_report debounce{mouse_record::debounce, setting_outcome::written, {}};
    QStringList lines{as_line(in_language(catalogue, setting_line(debounce)))};
    for (const profile_error& reason : profile.left_out)
        lines << as_line(in_language(catalogue, left_out_line(reason)));
    QCOMPARE(loaded->lines, lines);
    for (const QString& line : lines) QVERIFY2(!line.contains(QLatin1String("settings")), qPrintable(line));
    if (language.isEmpty())
        QCOMPARE(lines,
                 (QStringList{"Debounce time: written",
                              "Polling rate: not written: 4000 Hz is not a rate the ZEP offers (1000, 500, "
                              "250, 125)",
                              "DPI levels: not written: level 1: 20000 DPI is above this model's 19000"}));
}

void LanguagesTest::a_busy_mouse_is_told_in_the_language_data() {
    add_session_rows(drawn_sessions);
}

// Another program holds the mouse: the Profile menu says so with the status
// strip's own text, and writes nothing.
void LanguagesTest::a_busy_mouse_is_told_in_the_language() {
    QFETCH(QString, locale);
    QFETCH(QString, language);
    install_translations(*QCoreApplication::instance(), QLocale(locale));
    const Catalogue catalogue = read_catalogue(language);
    const QTemporaryDir folder;
    const QString path = written_file(folder, QStringLiteral("game.json"),
                                      profile_document("ZEP", R"({"angle_snapping": true})"));
    QVERIFY(!path.isEmpty());
    const auto id = virtual_mouse::plug(virtual_mouse::ZEP_VENDOR, zep_cable);
    window = make_window(script);
    const int previous_wait = zep_set_lock_wait(0);
    zep_device_lock other_program(virtual_mouse::path_of(id, 2));
    QCOMPARE(other_program.try_hold(), zep_lock_try::taken);
    virtual_mouse::clear_log();

    const std::optional<FormZEP::ProfileLoad> loaded = window->load_profile(path);
    zep_set_lock_wait(previous_wait);
    QVERIFY(loaded.has_value());
    const QString busy = in_language(catalogue, QString::fromUtf8(mouse_busy_text.english));
    QCOMPARE(window->zep_status_label_1->text(), busy);
    QCOMPARE(loaded->headline,
             in_language(catalogue, QStringLiteral("%1; the profile \"%2\" was not loaded."))
                 .arg(as_line(busy), QStringLiteral("game")));
    if (language.isEmpty())
        QCOMPARE(loaded->headline,
                 QStringLiteral("The mouse is busy: another Torvale program is using it; the "
                                "profile \"game\" was not loaded."));
    QVERIFY(virtual_mouse::sent().empty());
    QCOMPARE(virtual_mouse::settings(id).angle, 0);
}

void LanguagesTest::the_outcome_box_has_one_line_per_setting_data() {
    add_session_rows(drawn_sessions);
}

// A 4K's whole profile on the ZEP: six settings written, two left out. The
// box the window shows lays out each setting whole on a line of its own, in
// every language: none runs into the next, none is wrapped inside a word.
void LanguagesTest::the_outcome_box_has_one_line_per_setting() {
    QFETCH(QString, locale);
    QFETCH(QString, language);
    install_translations(*QCoreApplication::instance(), QLocale(locale));
    const QTemporaryDir folder;
    const QString path = written_file(
        folder, QStringLiteral("everything.json"),
        profile_document("ZEP Vanta 4K Wireless", R"({"polling_hz": 4000, "debounce": "E", "lift_off": "high",
            "angle_snapping": true, "motion_sync": true, "led": {"on": false, "effect": "static"},
            "dpi": {"level_count": 7, "current_level": 7, "levels": [{}, {}, {}, {}, {}, {}, {"dpi": 20000}]},
            "buttons": ["Left Key", "Right Key", "Middle Key", "Forward", "Backward", "Mute"]})"));
    QVERIFY(!path.isEmpty());
    virtual_mouse::plug(virtual_mouse::ZEP_VENDOR, zep_cable);
    window = make_window(script);
    script.answers << true;
    const std::optional<FormZEP::ProfileLoad> loaded = window->load_profile(path);
    QVERIFY(loaded.has_value());
    // Six written; the polling rate and the DPI levels left out, named last.
    QCOMPARE(loaded->lines.size(), 8);
    QVERIFY2(loaded->lines.last().contains(QStringLiteral("20000")), qPrintable(loaded->lines.last()));

    const ShownLines shown =
        shown_lines_box(window.get(), loaded->icon, loaded->headline, loaded->lines, loaded->reader_words);
    QVERIFY(!shown.laid_out.clipped);
    QCOMPARE(shown.laid_out.paragraphs, one_line_each(loaded->lines));
}

void LanguagesTest::nothing_is_cut_off_or_overlaps_data() {
    texts_are_the_catalogues_data();
}

void LanguagesTest::nothing_is_cut_off_or_overlaps() {
    QFETCH(QString, locale);
    QFETCH(int, mouse);
    install_translations(*QCoreApplication::instance(), QLocale(locale));
    open_window(mice()[static_cast<std::size_t>(mouse)]);
    const QStringList faults = layout_faults(*window);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

void LanguagesTest::every_text_is_drawn_with_real_glyphs_data() {
    every_function_fits_a_key_button_data();
}

// A text that fits but comes out as boxes is no better: some installed font
// draws every character, the menu's included.
void LanguagesTest::every_text_is_drawn_with_real_glyphs() {
    QFETCH(QString, locale);
    install_translations(*QCoreApplication::instance(), QLocale(locale));
    open_window(mice().front());
    int checked = 0;
    for (const auto& [name, text] : shown_texts(*window)) {
        if (text.isEmpty()) continue;
        const QWidget* control = window->findChild<QWidget*>(name);
        const QFont font = control != nullptr ? control->font() : window->zep_key_menu->font();
        QVERIFY2(renders(text, font), qPrintable(name + QStringLiteral(": ") + text));
        ++checked;
    }
    QVERIFY(checked > 60);
}

void LanguagesTest::every_function_fits_a_key_button_data() {
    add_session_rows(drawn_sessions);
}

// A key button shows whichever function it holds, and an unknown one by number.
void LanguagesTest::every_function_fits_a_key_button() {
    QFETCH(QString, locale);
    install_translations(*QCoreApplication::instance(), QLocale(locale));
    open_window(mice().front());
    QStringList texts{FormZEP::tr("Unknown (%1)").arg(255)};
    for (const zep_key_function& function : ZEP_KEY_FUNCTIONS) texts << key_function_name(function.value);
    QPushButton* button = window->zep_key_btn_1;
    for (const QString& text : texts) {
        button->setText(text);
        const QStringList faults = layout_faults(*window);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }
}

void LanguagesTest::menu_entries_fit_data() {
    every_function_fits_a_key_button_data();
}

void LanguagesTest::menu_entries_fit() {
    QFETCH(QString, locale);
    install_translations(*QCoreApplication::instance(), QLocale(locale));
    open_window(mice().front());
    const QStringList faults = menu_faults(*window->zep_key_menu) + menu_faults(*window->zep_profile_menu);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

void LanguagesTest::profile_menu_and_questions_have_mnemonics_data() {
    add_session_rows(drawn_sessions);
}

// Alt and a letter reach each entry of the Profile menu and each answer of a
// question, in every language, and no letter stands for two of them.
void LanguagesTest::profile_menu_and_questions_have_mnemonics() {
    QFETCH(QString, locale);
    QFETCH(QString, language);
    install_translations(*QCoreApplication::instance(), QLocale(locale));
    const Catalogue catalogue = read_catalogue(language);
    open_window(mice().front());

    QStringList entries;
    for (const QAction* action : window->zep_profile_menu->actions())
        if (!action->isSeparator()) entries << action->text();
    QCOMPARE(entries.size(), 3);
    QCOMPARE(entries.front(), in_language(catalogue, QStringLiteral("&Save profile…")));
    QCOMPARE(entries.back(), in_language(catalogue, QStringLiteral("&Automatic profiles…")));
    QStringList faults = mnemonic_faults(entries);

    QStringList answers;
    QTimer::singleShot(0, [&answers] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        QVERIFY(box);
        for (const QAbstractButton* button : box->buttons()) answers << button->text();
        box->button(QMessageBox::Cancel)->click();
    });
    QVERIFY(
        !WindowSeams::real().ask_ok_cancel(window.get(), QStringLiteral("Load?"), QStringLiteral("Torvale")));
    QCOMPARE(answers.size(), 2);
    QVERIFY(answers.contains(in_language(catalogue, QStringLiteral("&Cancel"))));
    faults += mnemonic_faults(answers);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

void LanguagesTest::tooltips_are_translated_data() {
    texts_are_the_catalogues_data();
}

// Each control that does something says what in its tooltip, in the
// session's language: the swatch names the level whose colour it shows, and
// a greyed motion sync says why.
void LanguagesTest::tooltips_are_translated() {
    QFETCH(QString, locale);
    QFETCH(QString, language);
    QFETCH(int, mouse);
    const Mouse shown = mice()[static_cast<std::size_t>(mouse)];
    install_translations(*QCoreApplication::instance(), QLocale(locale));
    const Catalogue catalogue = read_catalogue(language);
    open_window(shown);
    const auto say = [&](const char* text) { return in_language(catalogue, QString::fromUtf8(text)); };

    const QStringList explained{"zep_key_btn_1",
                                "zep_key_btn_6",
                                "zep_polling_rate_trackBar",
                                "zep_debounce_trackBar",
                                "zep_debounce_label",
                                "zep_liftoff_low_radioButton",
                                "zep_liftoff_high_radioButton",
                                "zep_angle_checkBox",
                                "zep_motion_checkBox",
                                "zep_led_state_checkBox",
                                "zep_led_static_radioButton",
                                "zep_led_breath_radioButton",
                                "zep_dpi_color_btn",
                                "zep_dpi_level_combo",
                                "zep_dpi_btn_1",
                                "zep_dpi_btn_7",
                                "zep_dpi_trackBar",
                                "profile_btn",
                                "refresh_btn",
                                "zep_reset_button"};
    for (const QString& name : explained) {
        const QWidget* control = window->findChild<QWidget*>(name);
        QVERIFY2(control != nullptr, qPrintable(name));
        const QString tip = control->toolTip();
        QVERIFY2(!tip.isEmpty(), qPrintable(name));
        // A sentence, ended as the language ends one.
        QVERIFY2(tip.endsWith(u'.') || tip.endsWith(QChar(0x3002)), qPrintable(name + ": " + tip));
    }
    QCOMPARE(
        window->zep_debounce_trackBar->toolTip(),
        say("How long the mouse waits for a button's contact to settle before it counts a click, one of its "
            "five settings A to E; drag the handle to change it."));
    QVERIFY(window->zep_debounce_trackBar->toolTip().contains(QStringLiteral("A")));
    QVERIFY(window->zep_debounce_trackBar->toolTip().contains(QStringLiteral("E")));
    QCOMPARE(window->profile_btn->toolTip(),
             say("Opens a menu to save the mouse's settings as a profile or to load one."));
    QCOMPARE(window->zep_dpi_color_btn->toolTip(),
             say("The colour of DPI level %1; click to choose another.").arg(int{shown.settings.cur_level}));
    QCOMPARE(window->zep_dpi_btn_7->toolTip(), say("Makes DPI level %1 the current one.").arg(7));
    const bool motion_switchable =
        zep_model(window->mouse_state() == FormZEP::MouseState::present ? ret->model : 0)
            .motion_sync_adjustable;
    QCOMPARE(!window->zep_motion_checkBox->isEnabled(), !motion_switchable);
    QCOMPARE(window->zep_motion_checkBox->toolTip(),
             motion_switchable ? say("Matches the mouse's reports to the computer's polling, for smoother "
                                     "movement at a little delay.")
                               : say("This model always keeps motion sync on; it cannot be switched off."));
    // Translated where there is a catalogue: no English tooltip is left.
    const std::map<QString, QString>& english_tips =
        english.at(QStringLiteral("tooltips ") + QString::fromLatin1(shown.name));
    for (const QString& name : explained)
        QCOMPARE(window->findChild<QWidget*>(name)->toolTip() == english_tips.at(name), language.isEmpty());
}

void LanguagesTest::screenshot_data() {
    every_function_fits_a_key_button_data();
}

// A picture of the window in each language, left in the build folder for
// resources/screenshots/ (main-window.png is the English one).
void LanguagesTest::screenshot() {
    QFETCH(QString, locale);
    QFETCH(QString, language);
    install_translations(*QCoreApplication::instance(), QLocale(locale));
    open_window(mice().front());
    const QDir folder(QStringLiteral(QT_TESTCASE_BUILDDIR "/screenshots"));
    QVERIFY(folder.mkpath(QStringLiteral(".")));
    const QString name = language.isEmpty() ? QStringLiteral("main-window.png")
                                            : QStringLiteral("main-window-%1.png").arg(language);
    const QPixmap picture = window->grab();
    QVERIFY(picture.save(folder.filePath(name)));
    QCOMPARE(QImage(folder.filePath(name)).size(), window->size() * window->devicePixelRatio());
}

QTEST_MAIN(LanguagesTest)
#include "test_languages.moc"
