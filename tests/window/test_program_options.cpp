// torvale --help and --version print and end the program before the mouse or
// a display is looked for; every other command line starts it. The man page
// names every option --help lists.
#include <QFile>
#include <QRegularExpression>
#include <QtTest>
#include <cstdio>
#include <memory>
#include <vector>

#include "program_options.h"
#include "torvale_version.h"

namespace {

// Closes the stream when an OpenFile leaves scope, including when a failed QVERIFY returns from
// the test function early.
struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using OpenFile = std::unique_ptr<std::FILE, FileCloser>;

// Everything written to the file, from its start.
QByteArray contents(std::FILE* file) {
    // The code under test left the position at the end of what it wrote, so it has to go back to
    // the start before reading. Nothing written gives an empty array, which compares equal to the
    // QString() the starting rows expect.
    std::rewind(file);
    QByteArray bytes;
    for (int c = std::getc(file); c != EOF; c = std::getc(file)) bytes.append(static_cast<char>(c));
    return bytes;
}

}  // namespace

class ProgramOptionsTest : public QObject {
    Q_OBJECT

private slots:
    void answered_data();
    void answered();
    void an_unwritable_answer_fails();
    void the_man_page_names_every_option();
};

// Each row gives the arguments after the program's name, the status expected back and the exact
// text expected on the stream.
void ProgramOptionsTest::answered_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");  // -1: the program starts
    QTest::addColumn<QString>("printed");

    const QString usage =
        QString::fromUtf8(PROGRAM_USAGE.data(), static_cast<qsizetype>(PROGRAM_USAGE.size()));
    const QString version = QStringLiteral("torvale %1\n").arg(QLatin1String(TORVALE_VERSION));
    QTest::newRow("help") << QStringList{"--help"} << 0 << usage;
    QTest::newRow("version") << QStringList{"--version"} << 0 << version;
    QTest::newRow("help after the other options")
        << QStringList{"--hidden", "game.json", "--help"} << 0 << usage;
    // Both requests given: only the first one is answered, so --version before --help prints the
    // version alone.
    QTest::newRow("the first asked for") << QStringList{"--version", "--help"} << 0 << version;
    QTest::newRow("nothing") << QStringList{} << -1 << QString();
    QTest::newRow("hidden with a profile") << QStringList{"--hidden", "game.json"} << -1 << QString();
    // Only the whole word --help is taken as the option, so this name counts as a profile and the
    // program starts.
    QTest::newRow("a profile named like an option") << QStringList{"--help.json"} << -1 << QString();
}

void ProgramOptionsTest::answered() {
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QString, printed);
    // argv[0] is the program's name, as on a real command line.
    arguments.prepend(QStringLiteral("torvale"));
    // Every UTF-8 copy is made before argv takes pointers into them, and bytes lives until the
    // call returns.
    std::vector<QByteArray> bytes;
    for (const QString& argument : arguments) bytes.push_back(argument.toUtf8());
    std::vector<char*> argv;
    for (QByteArray& argument : bytes) argv.push_back(argument.data());

    // A temporary file that can be both written and read back, so contents() can see exactly what
    // was printed.
    const OpenFile out(std::tmpfile());
    QVERIFY(out);
    const std::optional<int> answer = answer_information_request(argv, out.get());
    // A returned nullopt becomes -1, which matches the rows where the program starts.
    QCOMPARE(answer.value_or(-1), status);
    QCOMPARE(QString::fromUtf8(contents(out.get())), printed);
}

void ProgramOptionsTest::an_unwritable_answer_fails() {
    QByteArray name("torvale"), option("--version");
    std::vector<char*> argv{name.data(), option.data()};
    // A full disk: every write fails.
    const OpenFile out(std::fopen("/dev/full", "w"));
    // Where /dev/full does not exist the stream is null and the test fails here.
    QVERIFY(out);
    // The expected status is 1, not 0, when the version text cannot be written.
    QCOMPARE(answer_information_request(argv, out.get()), std::optional<int>(1));
}

void ProgramOptionsTest::the_man_page_names_every_option() {
    QFile page(QStringLiteral(TORVALE_PROGRAM_MAN_PAGE));
    QVERIFY2(page.open(QIODevice::ReadOnly), qPrintable(page.fileName()));
    const QString man = QString::fromUtf8(page.readAll());
    const QString usage =
        QString::fromUtf8(PROGRAM_USAGE.data(), static_cast<qsizetype>(PROGRAM_USAGE.size()));
    // MultilineOption lets ^ match at each line start. The pattern matches usage lines that start
    // with exactly two spaces, then a long option of lowercase letters and hyphens, then a space;
    // "  --hidden  ..." captures "--hidden".
    const QRegularExpression option_line(QStringLiteral("^  (--[a-z-]+) "),
                                         QRegularExpression::MultilineOption);
    int options = 0;
    for (const QRegularExpressionMatch& match : option_line.globalMatch(usage)) {
        ++options;
        // As the page writes a bold option: .B \-\-hidden
        QString marked = match.captured(1);
        // roff escapes each hyphen, so "--hidden" becomes "\-\-hidden". The line after .B must
        // hold the option alone.
        marked.replace(QLatin1Char('-'), QStringLiteral("\\-"));
        QVERIFY2(man.contains(QStringLiteral(".B ") + marked + QLatin1Char('\n')),
                 qPrintable(match.captured(1) + QStringLiteral(" is not in the man page's options")));
    }
    // Without this, a usage text the pattern never matches would pass with nothing checked.
    QVERIFY2(options > 0, "--help lists no option");
}

// No QApplication is made, since answering these options needs no display.
QTEST_APPLESS_MAIN(ProgramOptionsTest)
#include "test_program_options.moc"
