// The embedded pictures and the window icon are read with the toolkit's own
// PNG reader: no image format plugin is loaded for them, each of which would
// stay in the program's memory for the whole run. A picture box opens its
// picture only once it is seen, so the pictures of other models stay out of
// memory, and the window icon holds none of its drawings between uses.
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QtTest>

#include "picture_box.h"
#include "resource_paths.h"

namespace {

// The image format plugins in this process's memory, by file.
QStringList loaded_image_plugins() {
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly)) return {QStringLiteral("(cannot read /proc/self/maps)")};
    QStringList plugins;
    for (const QByteArray& line : maps.readAll().split('\n'))
        if (line.contains("/imageformats/"))
            plugins.append(QString::fromLocal8Bit(line.mid(line.lastIndexOf(' ') + 1)));
    plugins.removeDuplicates();
    return plugins;
}

}  // namespace

class PictureReadingTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void every_picture_and_icon_is_read_without_a_plugin();
    void a_box_opens_its_picture_only_once_seen();
    void the_window_icon_holds_none_of_its_drawings_data();
    void the_window_icon_holds_none_of_its_drawings();
};

void PictureReadingTest::initTestCase() {
    // The platform may have loaded none yet: otherwise the test proves nothing.
    QCOMPARE(loaded_image_plugins(), QStringList());
}

void PictureReadingTest::every_picture_and_icon_is_read_without_a_plugin() {
    const QIcon icon = window_icon();
    QCOMPARE(icon.availableSizes().size(), 8);
    for (const QSize& size : icon.availableSizes()) QVERIFY(!icon.pixmap(size).isNull());
    QCOMPARE(window_icon_image(22).size(), QSize(22, 22));

    for (const QString& picture : {six_button_mouse_picture, strata_core_picture, strata_4k_picture}) {
        PictureBox box;
        box.resize(300, 200);
        box.load(picture);
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        QVERIFY2(!box.pixmap().isNull(), qPrintable(picture));
        QVERIFY(box.picture_rect().width() == 300 || box.picture_rect().height() == 200);
    }
    QCOMPARE(loaded_image_plugins(), QStringList());
}

// The file is changed between the box's load and its first showing: what
// is drawn is the file as it is when the box is seen.
void PictureReadingTest::a_box_opens_its_picture_only_once_seen() {
    const QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("picture.png"));
    QImage landscape(200, 100, QImage::Format_ARGB32);
    landscape.fill(Qt::red);
    QVERIFY(landscape.save(path, "png"));

    PictureBox box;
    box.resize(300, 300);
    box.load(path);
    QVERIFY(box.pixmap().isNull());
    QFile::remove(path);
    QImage portrait(100, 200, QImage::Format_ARGB32);
    portrait.fill(Qt::blue);
    QVERIFY(portrait.save(path, "png"));

    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    QCOMPARE(box.pixmap().size(), QSize(100, 200));
    QCOMPARE(box.pixmap().toImage().pixelColor(50, 100), QColor(Qt::blue));
}

void PictureReadingTest::the_window_icon_holds_none_of_its_drawings_data() {
    QTest::addColumn<int>("asked");
    QTest::addColumn<int>("drawing");
    QTest::addColumn<int>("given");
    QTest::newRow("a drawing's own size") << 256 << 256 << 256;
    QTest::newRow("between drawings: the larger, scaled down") << 100 << 256 << 100;
    QTest::newRow("above the largest: never enlarged") << 300 << 256 << 256;
    QTest::newRow("the smallest") << 16 << 16 << 16;
}

// Each size is read from its drawing as it is asked for: an icon that kept
// its pixmaps would hand out the same one twice and keep it for the run.
void PictureReadingTest::the_window_icon_holds_none_of_its_drawings() {
    QFETCH(int, asked);
    QFETCH(int, drawing);
    QFETCH(int, given);
    const QIcon icon = window_icon();
    const QPixmap first = icon.pixmap(QSize(asked, asked));
    const QPixmap second = icon.pixmap(QSize(asked, asked));
    QCOMPARE(first.size(), QSize(given, given));
    QCOMPARE(icon.actualSize(QSize(asked, asked)), QSize(given, given));
    QVERIFY(first.cacheKey() != second.cacheKey());
    QImageReader reader(QStringLiteral(":/icon/icon-%1.png").arg(drawing));
    read_as_png(reader);
    QImage drawn = reader.read();
    if (drawing != given) drawn = drawn.scaled(given, given, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QCOMPARE(first.toImage(), QPixmap::fromImage(drawn).toImage());
}

QTEST_MAIN(PictureReadingTest)
#include "test_picture_reading.moc"
