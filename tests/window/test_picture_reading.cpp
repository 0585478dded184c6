// The embedded pictures and the window icon are read with the toolkit's own
// PNG reader: no image format plugin is loaded for them, each of which would
// stay in the program's memory for the whole run. A picture box opens its
// picture only once it is seen, so the pictures of other models stay out of
// memory, and the window icon holds none of its drawings between uses.
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QtTest>
#include <utility>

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
    void the_smallest_rendering_not_enlarged_is_read_data();
    void the_smallest_rendering_not_enlarged_is_read();
    void the_window_reads_its_pictures_drawn_at_its_size_data();
    void the_window_reads_its_pictures_drawn_at_its_size();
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

void PictureReadingTest::the_smallest_rendering_not_enlarged_is_read_data() {
    QTest::addColumn<QSize>("box");
    QTest::addColumn<QColor>("read");  // red: the small rendering, blue: the large one
    QTest::addColumn<QSize>("held");
    QTest::newRow("the small one's own size") << QSize(200, 100) << QColor(Qt::red) << QSize(200, 100);
    QTest::newRow("below it: the small one scaled down")
        << QSize(100, 60) << QColor(Qt::red) << QSize(100, 50);
    QTest::newRow("above it: the large one scaled down")
        << QSize(300, 150) << QColor(Qt::blue) << QSize(300, 150);
    QTest::newRow("above both: the large one, never enlarged")
        << QSize(800, 400) << QColor(Qt::blue) << QSize(600, 300);
}

// Two renderings of one picture, the same shape in two colours.
void PictureReadingTest::the_smallest_rendering_not_enlarged_is_read() {
    QFETCH(QSize, box);
    QFETCH(QColor, read);
    QFETCH(QSize, held);
    const QTemporaryDir folder;
    QVERIFY(folder.isValid());
    QStringList renderings;
    for (const auto& [size, colour] :
         {std::pair{QSize(200, 100), Qt::red}, std::pair{QSize(600, 300), Qt::blue}}) {
        QImage rendering(size, QImage::Format_ARGB32);
        rendering.fill(colour);
        renderings.append(folder.filePath(QStringLiteral("%1.png").arg(size.width())));
        QVERIFY(rendering.save(renderings.back(), "png"));
    }

    PictureBox picture;
    picture.resize(box);
    picture.load(renderings);
    picture.show();
    QVERIFY(QTest::qWaitForWindowExposed(&picture));
    QCOMPARE(picture.pixmap().size(), held);
    QCOMPARE(picture.pixmap().toImage().pixelColor(held.width() / 2, held.height() / 2), read);
}

void PictureReadingTest::the_window_reads_its_pictures_drawn_at_its_size_data() {
    QTest::addColumn<QStringList>("renderings");
    QTest::addColumn<QSize>("box");  // as the window places it at scale 1
    QTest::newRow("six buttons") << six_button_mouse_renderings << QSize(467, 387);
    QTest::newRow("Strata Core") << strata_core_renderings << QSize(436, 453);
    QTest::newRow("Strata 4K") << strata_4k_renderings << QSize(436, 453);
}

// On a screen of scale 1 the window's boxes hold the small renderings as
// they are, pixel for pixel: nothing is scaled at start-up.
void PictureReadingTest::the_window_reads_its_pictures_drawn_at_its_size() {
    QFETCH(QStringList, renderings);
    QFETCH(QSize, box);
    PictureBox picture;
    picture.resize(box);
    picture.load(renderings);
    picture.show();
    QVERIFY(QTest::qWaitForWindowExposed(&picture));
    if (picture.devicePixelRatioF() != 1.0) QSKIP("the screen is scaled");
    QImageReader small(renderings.front());
    read_as_png(small);
    // Compared as drawn: a pixmap holds its pixels premultiplied.
    const QImage expected = small.read().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QVERIFY(!expected.isNull());
    QCOMPARE(picture.pixmap().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied), expected);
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
