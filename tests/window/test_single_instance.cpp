// One program per user: a second start finds the first on the user's local
// socket, asks it to show its window, and is told it was heard; a socket left
// behind by a program that died is taken over.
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

QTEST_MAIN(SingleInstanceTest)
#include "test_single_instance.moc"
