// One program per user: a later start finds the first on the user's local
// socket, hands over its request with its activation token, and is told the
// first took it; a first that takes no calls is told apart from none; a
// socket left behind by a program that died is taken over. The socket keeps
// its callers short (one line of a few KiB, within a few seconds) and lives
// in a folder only its user can reach.
#include <sys/stat.h>
#include <unistd.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>
#include <vector>

#include "later_start.h"
#include "raw_local_socket.h"
#include "single_instance.h"

using namespace std::chrono_literals;
using HandOver = SingleInstance::HandOver;
// A caller that talks to the socket directly, as any program of the user can.
using raw_local_socket::Caller;

namespace {

// The environment variable as it was, put back when the test ends.
class SavedVariable {
public:
    explicit SavedVariable(const char* name)
        : name(name), had(qEnvironmentVariableIsSet(name)), value(qgetenv(name)) {}
    ~SavedVariable() {
        if (had)
            qputenv(name, value);
        else
            qunsetenv(name);
    }
    SavedVariable(const SavedVariable&) = delete;
    SavedVariable& operator=(const SavedVariable&) = delete;

private:
    const char* name;
    bool had;
    QByteArray value;
};

}  // namespace

class SingleInstanceTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup() { folder.reset(); }

    void a_second_start_raises_the_first();
    void nobody_running_nobody_raised();
    void a_dead_programs_socket_is_taken_over();
    void each_request_raises_once();
    void a_second_start_hands_over_its_profile_data();
    void a_second_start_hands_over_its_profile();
    void a_second_start_hands_over_its_activation_token_data();
    void a_second_start_hands_over_its_activation_token();
    void a_program_that_takes_no_calls_is_unanswered();
    void what_is_no_request_is_dropped_data();
    void what_is_no_request_is_dropped();
    void a_long_path_within_the_limit_is_taken();
    void idle_callers_are_closed();
    void callers_past_the_limit_are_turned_away();
    void the_socket_lives_in_the_runtime_folder();
    void without_a_runtime_folder_the_socket_lives_in_a_private_one();
    void a_folder_open_to_others_is_not_used();
    void a_failure_to_listen_says_why();

private:
    QString socket() const { return folder->filePath(QStringLiteral("torvale.instance")); }
    std::unique_ptr<QTemporaryDir> folder;
};

void SingleInstanceTest::init() {
    folder = std::make_unique<QTemporaryDir>();
    QVERIFY(folder->isValid());
}

void SingleInstanceTest::a_second_start_raises_the_first() {
    SingleInstance first(socket());
    QVERIFY(first.listen());
    QSignalSpy raised(&first, &SingleInstance::raise_requested);

    QCOMPARE(later_start(socket()), HandOver::taken);
    QTRY_COMPARE(raised.count(), 1);
    QCOMPARE(raised.first().first().toString(), QString());
}

void SingleInstanceTest::nobody_running_nobody_raised() {
    SingleInstance alone(socket());
    QCOMPARE(alone.hand_over(), HandOver::nobody_running);
    // The first to listen is the one that is asked from then on.
    QVERIFY(alone.listen());
    SingleInstance other(socket());
    QVERIFY(!other.listen());
}

void SingleInstanceTest::a_dead_programs_socket_is_taken_over() {
    {
        QFile left_behind(socket());
        QVERIFY(left_behind.open(QIODevice::WriteOnly));
    }
    SingleInstance next(socket());
    QCOMPARE(next.hand_over(), HandOver::nobody_running);
    QVERIFY(next.listen());
    QSignalSpy raised(&next, &SingleInstance::raise_requested);
    QCOMPARE(later_start(socket()), HandOver::taken);
    QTRY_COMPARE(raised.count(), 1);
}

void SingleInstanceTest::each_request_raises_once() {
    SingleInstance first(socket());
    QVERIFY(first.listen());
    QSignalSpy raised(&first, &SingleInstance::raise_requested);
    for (int start = 1; start <= 3; ++start) {
        QCOMPARE(later_start(socket()), HandOver::taken);
        QTRY_COMPARE(raised.count(), start);
    }
    QTest::qWait(50);
    QCOMPARE(raised.count(), 3);
}

void SingleInstanceTest::a_second_start_hands_over_its_profile_data() {
    QTest::addColumn<QString>("given");
    QTest::addColumn<QString>("handed");  // empty: the given path made absolute in this folder
    QTest::newRow("absolute") << QStringLiteral("/home/someone/game.json")
                              << QStringLiteral("/home/someone/game.json");
    QTest::newRow("relative, with spaces") << QStringLiteral("profiles/my game.json") << QString();
    QTest::newRow("a line break and a percent sign")
        << QStringLiteral("/tmp/a\nb 100%.json") << QStringLiteral("/tmp/a\nb 100%.json");
    QTest::newRow("not Latin") << QStringLiteral("/tmp/游戏 Übung.json")
                               << QStringLiteral("/tmp/游戏 Übung.json");
    QTest::newRow("what looks like a token")
        << QStringLiteral("/tmp/a token=b.json") << QStringLiteral("/tmp/a token=b.json");
}

// The running program has a working folder of its own: the path goes whole.
void SingleInstanceTest::a_second_start_hands_over_its_profile() {
    QFETCH(QString, given);
    QFETCH(QString, handed);
    if (handed.isEmpty()) handed = QDir::current().absoluteFilePath(given);
    SingleInstance first(socket());
    QVERIFY(first.listen());
    QSignalSpy raised(&first, &SingleInstance::raise_requested);
    QSignalSpy opened(&first, &SingleInstance::open_requested);

    QCOMPARE(later_start(socket(), given), HandOver::taken);
    QTRY_COMPARE(opened.count(), 1);
    QCOMPARE(opened.first().at(0).toString(), handed);
    QCOMPARE(opened.first().at(1).toString(), QString());
    QCOMPARE(raised.count(), 0);
}

void SingleInstanceTest::a_second_start_hands_over_its_activation_token_data() {
    QTest::addColumn<QString>("profile");
    QTest::addColumn<QString>("token");
    QTest::newRow("raise") << QString() << QStringLiteral("sway-1702570000-42");
    QTest::newRow("open") << QStringLiteral("/tmp/game.json") << QStringLiteral("sway-1702570000-43");
    QTest::newRow("spaces, signs and a line break")
        << QStringLiteral("/tmp/game.json") << QStringLiteral("a b=c%d\ne token=f");
    QTest::newRow("long") << QString() << QString(512, u'x');
}

void SingleInstanceTest::a_second_start_hands_over_its_activation_token() {
    QFETCH(QString, profile);
    QFETCH(QString, token);
    SingleInstance first(socket());
    QVERIFY(first.listen());
    QSignalSpy raised(&first, &SingleInstance::raise_requested);
    QSignalSpy opened(&first, &SingleInstance::open_requested);

    QCOMPARE(later_start(socket(), profile, token), HandOver::taken);
    if (profile.isEmpty()) {
        QTRY_COMPARE(raised.count(), 1);
        QCOMPARE(raised.first().first().toString(), token);
    } else {
        QTRY_COMPARE(opened.count(), 1);
        QCOMPARE(opened.first().at(0).toString(), profile);
        QCOMPARE(opened.first().at(1).toString(), token);
    }
}

// A program stuck on its thread takes the call (the system queues it) but
// never answers: the later start says so instead of leaving as if heard.
void SingleInstanceTest::a_program_that_takes_no_calls_is_unanswered() {
    const raw_local_socket::StuckListener stuck(socket());
    QVERIFY(stuck.listening());
    QElapsedTimer waited;
    waited.start();
    QCOMPARE(SingleInstance(socket()).hand_over({}, {}, 300ms), HandOver::unanswered);
    QVERIFY2(waited.elapsed() < 3000, "waited past its wait");
}

void SingleInstanceTest::what_is_no_request_is_dropped_data() {
    QTest::addColumn<QByteArray>("sent");
    QTest::newRow("no line break at all") << QByteArray(1024 * 1024, 'a');
    QTest::newRow("a line one byte too long")
        << QByteArray("raise token=") + QByteArray(SingleInstance::REQUEST_LIMIT - 12, 'x') + '\n';
    QTest::newRow("an unknown request") << QByteArray("quit\n");
    QTest::newRow("open without a path") << QByteArray("open\n");
    QTest::newRow("raise with a path") << QByteArray("raise /tmp/game.json\n");
    QTest::newRow("two tokens") << QByteArray("raise token=a token=b\n");
    QTest::newRow("an empty line") << QByteArray("\n");
}

// Dropped unanswered, setting nothing off; the instance goes on serving.
void SingleInstanceTest::what_is_no_request_is_dropped() {
    QFETCH(QByteArray, sent);
    SingleInstance first(socket());
    QVERIFY(first.listen());
    QSignalSpy raised(&first, &SingleInstance::raise_requested);
    QSignalSpy opened(&first, &SingleInstance::open_requested);

    const std::unique_ptr<Caller> caller = Caller::of(socket());
    QVERIFY(caller);
    caller->write(sent);
    QTRY_VERIFY(!caller->connected());
    QVERIFY(!caller->read_all().contains("taken"));
    QCOMPARE(later_start(socket()), HandOver::taken);
    QTRY_COMPARE(raised.count(), 1);
    QCOMPARE(opened.count(), 0);
}

// The longest path the system allows, each byte percent-encoded, fits.
void SingleInstanceTest::a_long_path_within_the_limit_is_taken() {
    const QString path = QStringLiteral("/tmp/") + QString(4000 / 2, u'ü') + QStringLiteral(".json");
    SingleInstance first(socket());
    QVERIFY(first.listen());
    QSignalSpy opened(&first, &SingleInstance::open_requested);
    QCOMPARE(later_start(socket(), path, QStringLiteral("token")), HandOver::taken);
    QTRY_COMPARE(opened.count(), 1);
    QCOMPARE(opened.first().at(0).toString(), path);
}

// Callers that send nothing, or not the whole line, are closed once their
// time is up; the instance still serves the next start.
void SingleInstanceTest::idle_callers_are_closed() {
    SingleInstance first(socket());
    first.set_caller_time(200ms);
    QVERIFY(first.listen());
    QSignalSpy raised(&first, &SingleInstance::raise_requested);

    std::vector<std::unique_ptr<Caller>> idle;
    for (int i = 0; i < 10; ++i) {
        idle.push_back(Caller::of(socket()));
        QVERIFY(idle.back());
    }
    idle.back()->write("rai");
    for (const auto& caller : idle) QTRY_VERIFY(!caller->connected());
    QCOMPARE(raised.count(), 0);
    QCOMPARE(later_start(socket()), HandOver::taken);
    QTRY_COMPARE(raised.count(), 1);
}

// A few callers at once at most: the ones past that are closed at once,
// and a place is free again as soon as one of the others goes.
void SingleInstanceTest::callers_past_the_limit_are_turned_away() {
    SingleInstance first(socket());
    first.set_caller_time(10min);
    QVERIFY(first.listen());
    QSignalSpy raised(&first, &SingleInstance::raise_requested);

    constexpr int past = 3;
    std::vector<std::unique_ptr<Caller>> callers;
    for (int i = 0; i < SingleInstance::CALLERS_AT_ONCE + past; ++i) {
        callers.push_back(Caller::of(socket()));
        QVERIFY(callers.back());
    }
    const auto closed = [&callers] {
        return static_cast<int>(std::count_if(callers.begin(), callers.end(),
                                              [](const auto& caller) { return !caller->connected(); }));
    };
    QTRY_COMPARE(closed(), past);
    for (int i = 0; i < SingleInstance::CALLERS_AT_ONCE; ++i)
        QVERIFY(callers[static_cast<std::size_t>(i)]->connected());

    // Its place is free once the instance has seen it go: until then a
    // start is turned away like the others.
    callers.front()->close();
    HandOver handed = later_start(socket());
    for (QDeadlineTimer deadline(5s); handed != HandOver::taken && !deadline.hasExpired();
         handed = later_start(socket()))
        QTest::qWait(10);
    QCOMPARE(handed, HandOver::taken);
    QTRY_COMPARE(raised.count(), 1);
}

void SingleInstanceTest::the_socket_lives_in_the_runtime_folder() {
    const SavedVariable runtime("XDG_RUNTIME_DIR");
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(folder->path()));
    const QString name = SingleInstance::default_name();
    QCOMPARE(name, folder->filePath(QStringLiteral("torvale/instance")));
    struct stat info {};
    QCOMPARE(::lstat(QFile::encodeName(folder->filePath(QStringLiteral("torvale"))).constData(), &info), 0);
    QCOMPARE(info.st_mode & 0777, 0700u);
    SingleInstance first(name);
    QVERIFY(first.listen());
    QCOMPARE(later_start(name), HandOver::taken);
}

// Without XDG_RUNTIME_DIR, not a folder any other user can make first and
// keep: one the program makes itself, and takes only while it is its own.
void SingleInstanceTest::without_a_runtime_folder_the_socket_lives_in_a_private_one() {
    const SavedVariable runtime("XDG_RUNTIME_DIR");
    qunsetenv("XDG_RUNTIME_DIR");
    const QString private_folder = QStringLiteral("/tmp/torvale-%1").arg(::geteuid());
    const QString name = SingleInstance::default_name();
    QCOMPARE(name, private_folder + QStringLiteral("/instance"));
    struct stat info {};
    QCOMPARE(::lstat(QFile::encodeName(private_folder).constData(), &info), 0);
    QVERIFY(S_ISDIR(info.st_mode));
    QCOMPARE(info.st_uid, ::geteuid());
    QCOMPARE(info.st_mode & 077, 0u);
}

// $XDG_RUNTIME_DIR/torvale made by someone else, here as a link to a folder
// open to all: not used.
void SingleInstanceTest::a_folder_open_to_others_is_not_used() {
    const SavedVariable runtime("XDG_RUNTIME_DIR");
    const QString open_to_all = folder->filePath(QStringLiteral("open"));
    QVERIFY(QDir().mkdir(open_to_all));
    QVERIFY(QFile::setPermissions(open_to_all, QFile::Permissions(0x7777)));
    QVERIFY(QFile::link(open_to_all, folder->filePath(QStringLiteral("torvale"))));
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(folder->path()));
    const QString name = SingleInstance::default_name();
    QVERIFY2(!name.startsWith(folder->path()), qPrintable(name));
    QCOMPARE(name, QStringLiteral("/tmp/torvale-%1/instance").arg(::geteuid()));
}

void SingleInstanceTest::a_failure_to_listen_says_why() {
    const QString unreachable = folder->filePath(QStringLiteral("missing/instance"));
    SingleInstance nowhere(unreachable);
    QVERIFY(!nowhere.listen());
    QVERIFY2(nowhere.problem().startsWith(unreachable + QStringLiteral(": ")), qPrintable(nowhere.problem()));

    SingleInstance without_folder{QString()};
    QVERIFY(!without_folder.listen());
    QVERIFY2(without_folder.problem().startsWith(QStringLiteral("no private folder for its socket")),
             qPrintable(without_folder.problem()));
    QCOMPARE(without_folder.hand_over(), HandOver::nobody_running);
}

QTEST_MAIN(SingleInstanceTest)
#include "test_single_instance.moc"
