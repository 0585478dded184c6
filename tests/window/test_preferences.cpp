// The tray's preferences file: what is written is read back by the next
// run, and a threshold that is not a per cent from 0 to 100 falls back to its
// default rather than warning at nonsense.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <functional>

#include "file_size_limit.h"
#include "preferences.h"

class PreferencesTest : public QObject {
    Q_OBJECT

private slots:
    void defaults_without_a_file();
    void kept_for_the_next_run();
    void thresholds_out_of_range_data();
    void thresholds_out_of_range();
    void a_full_disk_leaves_the_file_as_it_was_data();
    void a_full_disk_leaves_the_file_as_it_was();

private:
    // One folder serves every test and every data row, so each test uses its own file name under
    // it; rows of one test reuse the same file, rewritten or truncated each time.
    QTemporaryDir folder;
    // The file sits in a subfolder that does not exist yet, so the exists check after the first
    // run shows that the write made the folder too.
    QString file() const { return folder.filePath(QStringLiteral("Torvale/Torvale.conf")); }
};

void PreferencesTest::defaults_without_a_file() {
    // This path is under a folder that was never made, so the defaults 15 and 5 must come without
    // any file at all.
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
        // The braces end the first object before the second is made, so the second can learn the
        // values only from the file.
        Preferences first(file());
        // A critical threshold of 0 is within 0 to 100, so it is kept rather than replaced by the
        // default 5.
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
    // Values from 0 to 100 are kept as written; -1, 101 and a word each give the default 15.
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
    // critical_warning=3 shows that a bad low value falls back on its own, while the valid
    // critical value is still read as written.
    edited.write(QStringLiteral("[battery]\nlow_warning=%1\ncritical_warning=3\n").arg(low).toUtf8());
    edited.close();
    const Preferences preferences(path);
    QTEST(preferences.battery_thresholds().low, "expected");
    QCOMPARE(preferences.battery_thresholds().critical, 3);
}

using Change = std::function<std::optional<QString>(Preferences&)>;

void PreferencesTest::a_full_disk_leaves_the_file_as_it_was_data() {
    QTest::addColumn<Change>("change");
    // Each setter writes a value that differs from the file as it stands after the {20, 0} write,
    // so a write that got through would change the file.
    QTest::newRow("thresholds") << Change([](Preferences& p) { return p.set_battery_thresholds({30, 10}); });
    QTest::newRow("start with the desktop")
        << Change([](Preferences& p) { return p.set_start_with_desktop(true); });
    QTest::newRow("hint given") << Change([](Preferences& p) { return p.set_tray_hint_given(); });
}

// Each write is whole or not at all: on a full disk the old file stays byte
// for byte, nothing is left beside it, and the reason is given.
void PreferencesTest::a_full_disk_leaves_the_file_as_it_was() {
    QFETCH(Change, change);
    const QString path = folder.filePath(QStringLiteral("full/Torvale.conf"));
    Preferences preferences(path);
    // This unlimited first write creates the file; an empty optional means it succeeded.
    QVERIFY(!preferences.set_battery_thresholds({20, 0}));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();
    // The file holds more than 16 bytes, so no full rewrite fits under the 16-byte limit below.
    QVERIFY(before.size() > 16);

    std::optional<QString> failure;
    {
        // The limit lasts only for this block, so the reads and checks after it run without it.
        const test_support::file_size_limit full(16);
        QVERIFY(full.active());
        failure = change(preferences);
    }
    QVERIFY(failure.has_value());
    QCOMPARE(*failure, QStringLiteral("File too large"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), before);
    // Hidden files are listed too, so a temporary file left beside the preferences file would show
    // up.
    QCOMPARE(QDir(folder.filePath(QStringLiteral("full"))).entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("Torvale.conf")});
    // What it holds is what the file holds.
    QCOMPARE(preferences.battery_thresholds().low, 20);
    // The setter failed, so the object keeps its old values in memory as well as on disk.
    QVERIFY(!preferences.start_with_desktop());
    QVERIFY(!preferences.tray_hint_given());
    const Preferences next(path);
    QCOMPARE(next.battery_thresholds().critical, 0);
    QVERIFY(!next.tray_hint_given());
}

QTEST_MAIN(PreferencesTest)
#include "test_preferences.moc"
