// Every text the profile core gives the window and the tray to show, in
// every language: none names a place by its path in the profile document
// ("settings.dpi.levels[6].dpi"); levels are named as the window names them.
// The cases below make every text of the core's sources, which the test
// reads as lupdate does, so a text added without a case fails it.
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QtTest>
#include <filesystem>

#include "catalogues.h"
#include "core_texts_translated.h"
#include "profile_apply.h"
#include "profile_file.h"
#include "profile_format.h"

namespace {

constexpr int zep = 0;    // ZEP: up to 1000 Hz, DPI to 19000
constexpr int vanta = 1;  // ZEP Vanta 4K Wireless: 4000 Hz, DPI to 26000

// A place named by its path in the document: a key under another
// ("settings.dpi", "led.on"), an entry by its index ("[6]"), or one of the
// format's own keys ("polling_hz").
const QRegularExpression json_path(
    QStringLiteral(R"((\b(settings|dpi|led|levels|buttons)(\.|\[))|\[\d+\]|)"
                   R"(\b(polling_hz|lift_off|angle_snapping|motion_sync|level_count|current_level)\b)"));

using Text = QPair<QString, QString>;  // context and English

// The texts the core marks for translation, from its sources.
QSet<Text> core_texts() {
    QSet<Text> texts;
    const QRegularExpression marked(
        QStringLiteral(R"re(zep_translatable\(\s*"([^"]+)",\s*"((?:[^"\\]|\\.)*)"\s*\))re"));
    for (const QFileInfo& source :
         QDir(QStringLiteral(TORVALE_SETTINGS_SOURCE_DIR)).entryInfoList({"*.cpp"})) {
        QFile file(source.filePath());
        if (!file.open(QIODevice::ReadOnly)) return {};
        const QString code = QString::fromUtf8(file.readAll());
        for (const QRegularExpressionMatch& match : marked.globalMatch(code))
            texts.insert(
                {match.captured(1), match.captured(2).replace(QStringLiteral("\\\""), QStringLiteral("\""))});
    }
    return texts;
}

std::string document_of(const std::string& settings, const std::string& model = "ZEP") {
    return R"({"format": "torvale-profile", "version": 1, "model": ")" + model + R"(", "settings": )" +
           settings + "}";
}

// Seven levels, the one at `index` (from 0) as given.
std::string levels_with(std::size_t index, const std::string& level) {
    std::string list = "[";
    for (std::size_t i = 0; i < 7; ++i)
        list += (i > 0 ? ", " : "") + (i == index ? level : std::string("{}"));
    return list + "]";
}

// The refusals of whole documents, one for each way a document can be broken.
std::vector<std::string> broken_documents() {
    return {
        "{\"format\": ",
        "[]",
        R"({"format": "other", "version": 1, "model": "ZEP"})",
        R"({"format": "torvale-profile", "version": 2, "model": "ZEP"})",
        R"({"format": "torvale-profile", "version": 1})",
        R"({"format": "torvale-profile", "version": 1, "model": 7})",
        R"({"format": "torvale-profile", "version": 1, "model": "ZEP", "comment": "mine"})",
        document_of("5"),
        document_of(R"({"volume": 3})"),
        document_of(R"({"debounce": "A", "debounce": "B"})"),
        document_of(R"({"polling_hz": "fast"})"),
        document_of(R"({"polling_hz": 4000})"),
        document_of(R"({"polling_hz": {}})"),
        document_of(R"({"debounce": "Z"})"),
        document_of(R"json({"debounce": "Unknown (9)"})json"),
        document_of(R"({"lift_off": "middle"})"),
        document_of(R"({"angle_snapping": "yes"})"),
        document_of(R"({"motion_sync": []})"),
        document_of(R"({"led": true})"),
        document_of(R"({"led": {"on": 1}})"),
        document_of(R"({"led": {"effect": "blink"}})"),
        document_of(R"({"led": {"blink": true}})"),
        document_of(R"({"dpi": {"level_count": 2.5}})"),
        document_of(R"({"dpi": {"level_count": 0}})"),
        document_of(R"({"dpi": {"current_level": 9}})"),
        document_of(R"({"dpi": {"levels": 4}})"),
        document_of(R"({"dpi": {"levels": [{}, {}, {}]}})"),
        document_of(R"({"dpi": {"levels": )" + levels_with(6, R"({"dpi": 20000})") + "}}"),
        document_of(R"({"dpi": {"levels": )" + levels_with(0, R"({"dpi": 40})") + "}}"),
        document_of(R"({"dpi": {"levels": )" + levels_with(2, R"({"color": "red"})") + "}}"),
        document_of(R"({"dpi": {"levels": )" + levels_with(3, R"({"color": 5})") + "}}"),
        document_of(R"({"dpi": {"levels": )" + levels_with(4, R"({"speed": 1})") + "}}"),
        document_of(R"({"dpi": {"levels": )" + levels_with(5, "true") + "}}"),
        document_of(R"({"dpi": {"levels": [null, {}, {}, {}, {}, {}, {}]}})"),
        document_of(R"({"buttons": "Left Key"})"),
        document_of(R"({"buttons": ["Left Key"]})"),
        document_of(R"({"buttons": ["Left Key", "Jump", "Middle Key", "Forward", "Backward", "Mute"]})"),
        document_of(R"({"buttons": ["Left Key", null, "Middle Key", "Forward", "Backward", "Mute"]})"),
    };
}

// What a case that should have been refused and was not leaves behind.
constexpr zep_text unrefused{"Test", "nothing was refused"};

// Every text of the core for people, each as a list of messages as the
// window and the tray get them.
std::vector<std::vector<zep_message>> every_message(const QTemporaryDir& folder) {
    std::vector<std::vector<zep_message>> said;
    const auto refused = [&said](const auto& attempt, const std::string& file) {
        try {
            attempt();
            said.push_back({{unrefused, {}}});
        } catch (const profile_error& error) {
            said.push_back(refusal_in_file(error, file));
            said.push_back(error.message());
        }
    };
    for (const std::string& text : broken_documents())
        refused([&text] { profile_for_model(text, zep); }, "broken.json");

    // Rules the profile breaks with what the mouse holds.
    mouse_settings held{};
    held.dpi.level_count = 4;
    held.keys.func = {1, 2, 3, 11, 5, 4};
    refused(
        [&] {
            apply_profile(parse_profile(document_of(R"({"dpi": {"current_level": 6}})"), zep, false), held);
        },
        "rule.json");
    refused(
        [&] {
            apply_profile(
                parse_profile(document_of(R"({"buttons": ["Right Key", "Right Key", "Middle Key", "Forward",
                                                                "Backward", "Mute"]})"),
                              zep, false),
                held);
        },
        "rule.json");

    // Files that are no profile.
    refused([&folder] { read_profile_file(std::filesystem::path(folder.path().toStdString())); }, "folder");
    const QString large = folder.filePath(QStringLiteral("large.json"));
    QFile file(large);
    if (file.open(QIODevice::WriteOnly))
        file.write(QByteArray(static_cast<qsizetype>(PROFILE_SIZE_LIMIT) + 1, ' '));
    file.close();
    refused([&large] { read_profile_file(std::filesystem::path(large.toStdString())); }, "large.json");
    const QByteArray fifo = QFile::encodeName(folder.filePath(QStringLiteral("fifo.json")));
    if (::mkfifo(fifo.constData(), 0600) == 0)
        refused([&fifo] { read_profile_file(fifo.toStdString(), profile_source::regular_file); },
                "fifo.json");

    // Another model's profile: each setting this model cannot take left out whole.
    const model_profile other = profile_for_model(
        document_of(R"({"polling_hz": 4000, "dpi": {"levels": )" + levels_with(6, R"({"dpi": 20000})") + "}}",
                    "ZEP Vanta 4K Wireless"),
        zep);
    for (const profile_error& reason : other.left_out) said.push_back(left_out_line(reason));

    // What became of each setting, and the values a mouse holds otherwise, in every record.
    mouse_settings wanted{};
    wanted.polling = 1;
    wanted.led = {1, 2};
    wanted.dpi.level_count = 4;
    wanted.dpi.cur_level = 2;
    wanted.dpi.dpi = {400, 800, 1600, 3200, 6400, 12800, 19000};
    wanted.keys.func = {1, 2, 3, 11, 5, 4};
    mouse_settings other_values = wanted;
    other_values.polling = 2;
    other_values.led = {0, 1};
    other_values.dpi.level_count = 5;
    other_values.dpi.cur_level = 3;
    other_values.dpi.dpi[5] = 10000;
    other_values.dpi.color[2] = 0x123456;
    other_values.keys.func[4] = 6;
    for (const mouse_record record : MOUSE_RECORDS) {
        for (const setting_outcome outcome :
             {setting_outcome::unchanged, setting_outcome::written, setting_outcome::refused,
              setting_outcome::not_verified, setting_outcome::not_reached})
            said.push_back(setting_line({record, outcome, {}}));
        mouse_settings held_otherwise = wanted;
        copy_record(record, other_values, held_otherwise);
        said.push_back(setting_line(
            {record, setting_outcome::refused, profile_differences(wanted, held_otherwise, vanta)}));
    }
    said.push_back({already_held_line(1)});
    said.push_back({already_held_line(3)});
    said.push_back({{mouse_busy_text, {}}});
    return said;
}

}  // namespace

class ProfileTextsTest : public QObject {
    Q_OBJECT

private slots:
    void every_core_text_is_made_by_a_case();
    void no_text_names_a_key_data();
    void no_text_names_a_key();
    void cleanupTestCase() { install_translations(*QCoreApplication::instance(), QLocale::c()); }
};

void ProfileTextsTest::every_core_text_is_made_by_a_case() {
    const QSet<Text> texts = core_texts();
    QVERIFY(texts.size() > 40);
    const QTemporaryDir folder;
    QSet<Text> made;
    for (const std::vector<zep_message>& messages : every_message(folder))
        for (const zep_message& message : messages) {
            const QString context = QString::fromUtf8(message.pattern.context);
            made.insert({context, QString::fromUtf8(message.pattern.english)});
            for (const std::string& argument : message.arguments)
                made.insert({context, QString::fromStdString(argument)});
        }
    QVERIFY2(!made.contains({QStringLiteral("Test"), QString::fromUtf8(unrefused.english)}),
             "a broken case was taken");
    QStringList missing;
    for (const Text& text : texts)
        if (!made.contains(text)) missing << text.first + QStringLiteral(": ") + text.second;
    missing.sort();
    QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QLatin1Char('\n'))));
}

void ProfileTextsTest::no_text_names_a_key_data() {
    QTest::addColumn<QString>("locale");
    QTest::newRow("English") << "C";
    QTest::newRow("German") << "de_DE";
    QTest::newRow("Chinese") << "zh_CN";
}

void ProfileTextsTest::no_text_names_a_key() {
    QFETCH(QString, locale);
    install_translations(*QCoreApplication::instance(), QLocale(locale));
    const QTemporaryDir folder;
    int levels = 0;
    for (const std::vector<zep_message>& messages : every_message(folder)) {
        const QString shown = translated(messages);
        QVERIFY2(!json_path.match(shown).hasMatch(), qPrintable(shown));
        // Levels are named as the window names them.
        if (QString::fromStdString(zep_english(messages)).contains(QStringLiteral("level 7:"))) ++levels;
    }
    QVERIFY2(levels > 0, "a level is named as the window names it");
}

QTEST_MAIN(ProfileTextsTest)
#include "test_profile_texts.moc"
