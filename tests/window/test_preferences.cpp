// The tray's preferences file: what is written is read back by the next
// run, and a threshold that is not a per cent from 0 to 100 falls back to its
// default rather than warning at nonsense.
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include "preferences.h"

class PreferencesTest : public QObject {
    Q_OBJECT

private slots:
    void defaults_without_a_file();
    void kept_for_the_next_run();
    void thresholds_out_of_range_data();
    void thresholds_out_of_range();

private:
    QTemporaryDir folder;
    QString file() const { return folder.filePath(QStringLiteral("Torvale/Torvale.conf")); }
};

void PreferencesTest::defaults_without_a_file() {
    const Preferences fresh(folder.filePath(QStringLiteral("none/Torvale.conf")));
    QCOMPARE(fresh.battery_thresholds().low, 15);
    QCOMPARE(fresh.battery_thresholds().critical, 5);
    QVERIFY(!fresh.start_with_desktop());
    QVERIFY(!fresh.tray_hint_given());
    // Reading writes nothing.
    QVERIFY(!QFile::exists(folder.filePath(QStringLiteral("none/Torvale.conf"))));
}

void PreferencesTest::kept_for_the_next_run() {
    {
        Preferences first(file());
        first.set_battery_thresholds({20, 0});
        first.set_start_with_desktop(true);
        first.set_tray_hint_given();
    }
    QVERIFY(QFile::exists(file()));
    const Preferences next(file());
    QCOMPARE(next.battery_thresholds().low, 20);
    QCOMPARE(next.battery_thresholds().critical, 0);
    QVERIFY(next.start_with_desktop());
    QVERIFY(next.tray_hint_given());
}

void PreferencesTest::thresholds_out_of_range_data() {
    QTest::addColumn<QString>("low");
    QTest::addColumn<int>("expected");
    QTest::newRow("a per cent") << "30" << 30;
    QTest::newRow("off") << "0" << 0;
    QTest::newRow("full") << "100" << 100;
    QTest::newRow("negative") << "-1" << 15;
    QTest::newRow("above 100") << "101" << 15;
    QTest::newRow("not a number") << "often" << 15;
}

void PreferencesTest::thresholds_out_of_range() {
    QFETCH(QString, low);
    const QString path = folder.filePath(QStringLiteral("edited.conf"));
    QFile edited(path);
    QVERIFY(edited.open(QIODevice::WriteOnly | QIODevice::Truncate));
    edited.write(QStringLiteral("[battery]\nlow_warning=%1\ncritical_warning=3\n").arg(low).toUtf8());
    edited.close();
    const Preferences preferences(path);
    QTEST(preferences.battery_thresholds().low, "expected");
    QCOMPARE(preferences.battery_thresholds().critical, 3);
}

QTEST_MAIN(PreferencesTest)
#include "test_preferences.moc"
