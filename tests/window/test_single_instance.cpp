// One program per user: a second start finds the first on the user's local
// socket, asks it to show its window, and is told it was heard; a socket left
// behind by a program that died is taken over.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include "single_instance.h"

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

    SingleInstance second(socket());
    QVERIFY(second.raise_running());
    QTRY_COMPARE(raised.count(), 1);
}

void SingleInstanceTest::nobody_running_nobody_raised() {
    SingleInstance alone(socket());
    QVERIFY(!alone.raise_running());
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
    QVERIFY(!next.raise_running());
    QVERIFY(next.listen());
    QSignalSpy raised(&next, &SingleInstance::raise_requested);
    QVERIFY(SingleInstance(socket()).raise_running());
    QTRY_COMPARE(raised.count(), 1);
}

void SingleInstanceTest::each_request_raises_once() {
    SingleInstance first(socket());
    QVERIFY(first.listen());
    QSignalSpy raised(&first, &SingleInstance::raise_requested);
    for (int start = 1; start <= 3; ++start) {
        QVERIFY(SingleInstance(socket()).raise_running());
        QTRY_COMPARE(raised.count(), start);
    }
    QTest::qWait(50);
    QCOMPARE(raised.count(), 3);
}

void SingleInstanceTest::a_second_start_hands_over_its_profile_data() {
    QTest::addColumn<QString>("given");
    QTest::addColumn<QString>("handed");  // empty: the given path made absolute in this folder
    QTest::newRow("absolute") << QStringLiteral("/home/someone/game.json") << QStringLiteral("/home/someone/game.json");
    QTest::newRow("relative, with spaces") << QStringLiteral("profiles/my game.json") << QString();
    QTest::newRow("a line break and a percent sign") << QStringLiteral("/tmp/a\nb 100%.json")
                                                     << QStringLiteral("/tmp/a\nb 100%.json");
    QTest::newRow("not Latin") << QStringLiteral("/tmp/游戏 Übung.json") << QStringLiteral("/tmp/游戏 Übung.json");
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

    QVERIFY(SingleInstance(socket()).raise_running(given));
    QTRY_COMPARE(opened.count(), 1);
    QCOMPARE(opened.first().first().toString(), handed);
    QCOMPARE(raised.count(), 0);
}

QTEST_MAIN(SingleInstanceTest)
#include "test_single_instance.moc"
