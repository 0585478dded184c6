// The Battery window in each language, at the scale CTest runs it with
// (BATTERY_SCALE, which the test checks it got): what each chart drew lies
// within its axes, the shaded stretches are the history's charges, the time
// axis speaks the language, and every text has room. A picture of each chart
// is left in the build folder.
#include <QApplication>
#include <QAreaSeries>
#include <QChart>
#include <QChartView>
#include <QDateTimeAxis>
#include <QDir>
#include <QGraphicsLayout>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QLabel>
#include <QLineSeries>
#include <QTabWidget>
#include <QTextDocument>
#include <QValueAxis>
#include <QtTest>
#include <memory>

#include "battery_estimate.h"
#include "battery_window.h"
#include "catalogues.h"
#include "core_texts_translated.h"
#include "text_fit.h"

Q_DECLARE_METATYPE(BatteryWindow::Span)
Q_DECLARE_METATYPE(std::vector<BatterySample>)
Q_DECLARE_METATYPE(std::vector<ChargingStretch>)

namespace {

using std::chrono::minutes;
using std::chrono::sys_seconds;

// Friday 2026-12-11, 17:37:00 UTC: neither on the hour nor at midnight.
const sys_seconds now{std::chrono::seconds(1797010620)};

// Six days of a reading a minute: draining a point each 20 minutes down to
// 20 %, then charging a point a minute up to full; and the program closed for
// two hours on the second day. The charges as they were made.
struct MadeHistory {
    std::vector<BatterySample> samples;
    std::vector<ChargingStretch> charges;
};

MadeHistory six_days() {
    MadeHistory made;
    int level = 60;
    int drained = 0;
    bool charging = false;
    const sys_seconds start = now - std::chrono::days(6);
    const sys_seconds closed = start + std::chrono::hours(30);
    for (sys_seconds time = start; time <= now; time += minutes(1)) {
        if (time >= closed && time < closed + std::chrono::hours(2)) continue;
        if (charging && level >= 100) {
            charging = false;
            made.charges.back().to = time;
        } else if (!charging && level <= 20) {
            charging = true;
            made.charges.push_back({time, time});
        }
        made.samples.push_back({time, level, charging});
        if (charging) {
            ++level;
        } else if (++drained % 20 == 0) {
            --level;
        }
    }
    return made;
}

// The languages, as the session names them.
void add_languages() {
    QTest::addColumn<QString>("language");
    for (const char* language : {"C", "de", "zh_CN"})
        QTest::addRow("%s", language) << QString::fromLatin1(language);
}

void speak(const QString& language) {
    const QLocale locale(language);
    QLocale::setDefault(locale);
    install_translations(*QCoreApplication::instance(), locale);
}

qreal chart_x(sys_seconds time) {
    return static_cast<qreal>(time.time_since_epoch().count()) * 1000;
}

// The axis labels the chart shows, with their place in the view.
struct Label {
    QString text;
    QRectF place;
};

QList<Label> shown_labels(const QChartView& view) {
    QList<Label> labels;
    for (QGraphicsItem* item : view.scene()->items())
        // The axes' titles and the chart's are there too, empty.
        if (auto* text = dynamic_cast<QGraphicsTextItem*>(item);
            text != nullptr && text->isVisible() && !text->toPlainText().isEmpty()) {
            // The glyphs' own box: two labels' lines may touch where their
            // glyphs leave room, as a percentage above a time does.
            const qreal margin = text->document()->documentMargin();
            const QFontMetricsF metrics(text->font());
            const QRectF box = text->sceneBoundingRect();
            const QRectF ink = metrics.tightBoundingRect(text->toPlainText())
                                   .translated(box.left() + margin, box.top() + margin + metrics.ascent());
            labels.append({text->toPlainText(), view.mapFromScene(ink).boundingRect()});
        }
    return labels;
}

}  // namespace

class BatteryWindowTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void charts_draw_within_their_axes_data();
    void charts_draw_within_their_axes();
    void charges_are_shaded_data();
    void charges_are_shaded();
    void time_axis_speaks_the_language_data();
    void time_axis_speaks_the_language();
    void every_text_has_room_data();
    void every_text_has_room();
    void time_left_is_told_only_from_enough_history_data();
    void time_left_is_told_only_from_enough_history();
    void empty_history_says_so_data();
    void empty_history_says_so();
    void charging_stretches_data();
    void charging_stretches();
    void screenshot_data();
    void screenshot();

private:
    void open(const QString& language, std::vector<BatterySample> history);
    QChartView& view_of(BatteryWindow::Span span);

    qreal scale = 1;
    MadeHistory made = six_days();
    std::unique_ptr<BatteryWindow> window;
};

void BatteryWindowTest::initTestCase() {
    bool given = false;
    scale = qEnvironmentVariable("BATTERY_SCALE").toDouble(&given);
    if (!given) QFAIL("run by CTest, which sets BATTERY_SCALE and the scale it names");
}

void BatteryWindowTest::cleanup() {
    window.reset();
    speak(QStringLiteral("C"));
}

void BatteryWindowTest::open(const QString& language, std::vector<BatterySample> history) {
    speak(language);
    window = std::make_unique<BatteryWindow>(std::move(history), now);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    QCOMPARE(window->devicePixelRatioF(), scale);
}

// The span's chart, on its tab and laid out.
QChartView& BatteryWindowTest::view_of(BatteryWindow::Span span) {
    auto* tabs = window->findChild<QTabWidget*>(QStringLiteral("spans"));
    tabs->setCurrentIndex(span == BatteryWindow::Span::day ? 0 : 1);
    QCoreApplication::processEvents();
    auto* view = qobject_cast<QChartView*>(tabs->currentWidget());
    view->chart()->layout()->activate();
    QCoreApplication::processEvents();
    return *view;
}

namespace {

void add_spans_in_languages() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<BatteryWindow::Span>("span");
    for (const char* language : {"C", "de", "zh_CN"}) {
        QTest::addRow("%s day", language) << QString::fromLatin1(language) << BatteryWindow::Span::day;
        QTest::addRow("%s week", language) << QString::fromLatin1(language) << BatteryWindow::Span::week;
    }
}

QDateTimeAxis& time_axis(QChart& chart) {
    return *qobject_cast<QDateTimeAxis*>(chart.axes(Qt::Horizontal).front());
}

}  // namespace

void BatteryWindowTest::charts_draw_within_their_axes_data() {
    add_spans_in_languages();
}

// Every point of the charge lies within the axes, and every reading of the
// span is drawn.
void BatteryWindowTest::charts_draw_within_their_axes() {
    QFETCH(QString, language);
    QFETCH(BatteryWindow::Span, span);
    open(language, made.samples);
    QChart& chart = *view_of(span).chart();
    QCOMPARE(window->chart(span), &chart);
    const QDateTimeAxis& time = time_axis(chart);
    const auto* level = qobject_cast<QValueAxis*>(chart.axes(Qt::Vertical).front());
    QCOMPARE(level->min(), 0.0);
    QCOMPARE(level->max(), 100.0);
    const qreal from = static_cast<qreal>(time.min().toMSecsSinceEpoch());
    const qreal to = static_cast<qreal>(time.max().toMSecsSinceEpoch());
    // The span ends at now or shortly after, and is as long as it says.
    QVERIFY(from <= chart_x(now) && chart_x(now) <= to);
    const std::chrono::hours length =
        span == BatteryWindow::Span::day ? std::chrono::hours(24) : std::chrono::hours(24 * 7);
    QCOMPARE(to - from, chart_x(sys_seconds(length)));

    qsizetype drawn = 0;
    for (QAbstractSeries* series : chart.series()) {
        QList<QPointF> points;
        if (auto* line = qobject_cast<QLineSeries*>(series)) points = line->points();
        if (auto* area = qobject_cast<QAreaSeries*>(series)) points = area->upperSeries()->points();
        QVERIFY(!points.isEmpty());
        for (const QPointF& point : points) {
            QVERIFY2(from <= point.x() && point.x() <= to, qPrintable(QString::number(point.x(), 'f', 0)));
            QVERIFY2(0 <= point.y() && point.y() <= 100, qPrintable(QString::number(point.y())));
        }
        if (series->type() == QAbstractSeries::SeriesTypeLine) drawn += points.size();
    }
    const auto within = [&](const BatterySample& sample) {
        return from <= chart_x(sample.time) && chart_x(sample.time) <= to;
    };
    QCOMPARE(drawn, std::count_if(made.samples.begin(), made.samples.end(), within));
}

void BatteryWindowTest::charges_are_shaded_data() {
    add_spans_in_languages();
}

// One shaded stretch per charge the history made, as far as it reaches into
// the span, from the first reading on the charger to the first one off it.
void BatteryWindowTest::charges_are_shaded() {
    QFETCH(QString, language);
    QFETCH(BatteryWindow::Span, span);
    open(language, made.samples);
    QChart& chart = *view_of(span).chart();
    const QDateTimeAxis& time = time_axis(chart);
    const qreal from = static_cast<qreal>(time.min().toMSecsSinceEpoch());
    const qreal to = static_cast<qreal>(time.max().toMSecsSinceEpoch());
    QList<std::pair<qreal, qreal>> expected;
    for (const ChargingStretch& charge : made.charges)
        if (chart_x(charge.to) >= from && chart_x(charge.from) <= to)
            expected.append({std::max(chart_x(charge.from), from), std::min(chart_x(charge.to), to)});
    QVERIFY(!expected.isEmpty());
    QList<std::pair<qreal, qreal>> shaded;
    for (QAbstractSeries* series : chart.series())
        if (auto* area = qobject_cast<QAreaSeries*>(series)) {
            const QList<QPointF> top = area->upperSeries()->points();
            QCOMPARE(top.size(), 2);
            QCOMPARE(top.front().y(), 100.0);
            QCOMPARE(top.back().y(), 100.0);
            QCOMPARE(area->lowerSeries(), nullptr);  // down to 0 %
            shaded.append({top.front().x(), top.back().x()});
        }
    QCOMPARE(shaded, expected);
}

void BatteryWindowTest::time_axis_speaks_the_language_data() {
    add_spans_in_languages();
}

// Each tick of the time axis is labelled, in the language: the day's ticks
// as the locale writes a time, the week's with the locale's short day name.
void BatteryWindowTest::time_axis_speaks_the_language() {
    QFETCH(QString, language);
    QFETCH(BatteryWindow::Span, span);
    open(language, made.samples);
    QChartView& view = view_of(span);
    const QDateTimeAxis& time = time_axis(*view.chart());
    const QLocale locale(language);
    QStringList texts;
    for (const Label& label : shown_labels(view))
        if (!label.text.endsWith(QLatin1Char('%'))) texts << label.text;
    QCOMPARE(texts.size(), time.tickCount());
    const qint64 step =
        (time.max().toSecsSinceEpoch() - time.min().toSecsSinceEpoch()) / (time.tickCount() - 1);
    for (int tick = 0; tick < time.tickCount(); ++tick) {
        const QDateTime at = time.min().addSecs(step * tick);
        if (span == BatteryWindow::Span::day) {
            QCOMPARE(at.time().minute(), 0);
            QString written = locale.toString(at.time(), QLocale::ShortFormat);
            // A tick's seconds are always :00 and left out (the C locale writes them).
            if (locale.timeFormat(QLocale::ShortFormat).endsWith(QLatin1String(":ss"))) written.chop(3);
            QVERIFY2(texts.contains(written),
                     qPrintable(written + QStringLiteral(" in ") + texts.join(QStringLiteral(", "))));
        } else {
            QCOMPARE(at.time(), QTime(0, 0));
            const QString day = locale.dayName(at.date().dayOfWeek(), QLocale::ShortFormat);
            const QString date = QString::number(at.date().day());
            QVERIFY2(
                std::any_of(texts.begin(), texts.end(),
                            [&](const QString& text) { return text.startsWith(day) && text.contains(date); }),
                qPrintable(day + QStringLiteral(" ") + date + QStringLiteral(" in ") +
                           texts.join(QStringLiteral(", "))));
        }
    }
}

void BatteryWindowTest::every_text_has_room_data() {
    add_spans_in_languages();
}

// The axis labels lie whole inside the chart and apart from each other, and
// the window's own texts fit their controls.
void BatteryWindowTest::every_text_has_room() {
    QFETCH(QString, language);
    QFETCH(BatteryWindow::Span, span);
    open(language, made.samples);
    QChartView& view = view_of(span);
    const QList<Label> labels = shown_labels(view);
    const qsizetype ticks = time_axis(*view.chart()).tickCount() +
                            qobject_cast<QValueAxis*>(view.chart()->axes(Qt::Vertical).front())->tickCount();
    QCOMPARE(labels.size(), ticks);
    for (qsizetype i = 0; i < labels.size(); ++i) {
        // The chart cuts a label short that has no room, with three dots.
        QVERIFY2(!labels[i].text.endsWith(QLatin1String("...")), qPrintable(labels[i].text));
        QVERIFY2(view.viewport()->rect().contains(labels[i].place.toAlignedRect()),
                 qPrintable(labels[i].text));
        for (qsizetype j = i + 1; j < labels.size(); ++j)
            QVERIFY2(!labels[i].place.intersects(labels[j].place),
                     qPrintable(labels[i].text + QStringLiteral(" over ") + labels[j].text));
    }
    const QStringList faults = layout_faults(*window);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

void BatteryWindowTest::time_left_is_told_only_from_enough_history_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<int>("hours");
    QTest::addColumn<bool>("told");
    for (const char* language : {"C", "de", "zh_CN"}) {
        QTest::addRow("%s six days", language) << QString::fromLatin1(language) << 24 * 6 << true;
        QTest::addRow("%s one hour", language) << QString::fromLatin1(language) << 1 << false;
    }
}

// Under the charts, the estimate's text in the language; nothing when the
// history is too short to tell.
void BatteryWindowTest::time_left_is_told_only_from_enough_history() {
    QFETCH(QString, language);
    QFETCH(int, hours);
    QFETCH(bool, told);
    std::vector<BatterySample> history;
    for (const BatterySample& sample : made.samples)
        if (sample.time > now - std::chrono::hours(hours)) history.push_back(sample);
    open(language, history);
    auto* left = window->findChild<QLabel*>(QStringLiteral("time_left"));
    QVERIFY(left != nullptr);
    QCOMPARE(left->isVisible(), told);
    const std::optional<BatteryEstimate> estimate = battery_estimate(history, now);
    QCOMPARE(estimate.has_value(), told);
    if (!told) return;
    const zep_message message = battery_estimate_text(*estimate);
    QCOMPARE(left->text(), translated(message));
    const QString english = QString::fromStdString(zep_fill(message.pattern.english, message.arguments));
    QCOMPARE(left->text() == english, language == QLatin1String("C"));
}

void BatteryWindowTest::empty_history_says_so_data() {
    add_languages();
}

void BatteryWindowTest::empty_history_says_so() {
    QFETCH(QString, language);
    // A reading outside 0 to 100 % is none.
    open(language, {{now - minutes(1), 255, false}});
    QCOMPARE(window->findChild<QTabWidget*>(), nullptr);
    QCOMPARE(window->chart(BatteryWindow::Span::day), nullptr);
    auto* none = window->findChild<QLabel*>(QStringLiteral("no_readings"));
    QVERIFY(none != nullptr && none->isVisible());
    QCOMPARE(none->text(), QCoreApplication::translate("BatteryWindow", "No readings yet"));
    QCOMPARE(none->text() == QLatin1String("No readings yet"), language == QLatin1String("C"));
    QCOMPARE(window->windowTitle() == QLatin1String("Battery"), language == QLatin1String("C"));
    const QStringList faults = layout_faults(*window);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

void BatteryWindowTest::charging_stretches_data() {
    QTest::addColumn<std::vector<BatterySample>>("history");
    QTest::addColumn<std::vector<ChargingStretch>>("stretches");
    const auto at = [](int minute) { return now + minutes(minute); };
    QTest::newRow("never charging") << std::vector<BatterySample>{{at(0), 50, false}, {at(1), 49, false}}
                                    << std::vector<ChargingStretch>{};
    QTest::newRow("ends at the first reading off the charger")
        << std::vector<BatterySample>{{at(0), 50, false},
                                      {at(1), 51, true},
                                      {at(2), 52, true},
                                      {at(3), 52, false}}
        << std::vector<ChargingStretch>{{at(1), at(3)}};
    QTest::newRow("still charging at the end")
        << std::vector<BatterySample>{{at(0), 50, true}, {at(1), 51, true}}
        << std::vector<ChargingStretch>{{at(0), at(1)}};
    QTest::newRow("a silence ends it at its last reading")
        << std::vector<BatterySample>{{at(0), 50, true},
                                      {at(1), 51, true},
                                      {at(30), 80, true},
                                      {at(31), 80, false}}
        << std::vector<ChargingStretch>{{at(0), at(1)}, {at(30), at(31)}};
    QTest::newRow("a reading out of range is passed over") << std::vector<BatterySample>{{at(0), 50, true},
                                                                                         {at(1), 255, false},
                                                                                         {at(2), 52, true},
                                                                                         {at(3), 52, false}}
                                                           << std::vector<ChargingStretch>{{at(0), at(3)}};
    QTest::newRow("two charges") << std::vector<BatterySample>{{at(0), 50, true},
                                                               {at(1), 51, false},
                                                               {at(2), 50, false},
                                                               {at(3), 51, true},
                                                               {at(4), 52, false}}
                                 << std::vector<ChargingStretch>{{at(0), at(1)}, {at(3), at(4)}};
}

void BatteryWindowTest::charging_stretches() {
    QFETCH(std::vector<BatterySample>, history);
    QFETCH(std::vector<ChargingStretch>, stretches);
    QVERIFY(::charging_stretches(history) == stretches);
}

void BatteryWindowTest::screenshot_data() {
    add_spans_in_languages();
}

// A picture of each chart in each language and at the run's scale.
void BatteryWindowTest::screenshot() {
    QFETCH(QString, language);
    QFETCH(BatteryWindow::Span, span);
    open(language, made.samples);
    view_of(span);
    const QDir folder(QStringLiteral(QT_TESTCASE_BUILDDIR "/screenshots"));
    QVERIFY(folder.mkpath(QStringLiteral(".")));
    const QString name =
        QStringLiteral("battery-window-%1-%2-at-%3.png")
            .arg(span == BatteryWindow::Span::day ? QStringLiteral("day") : QStringLiteral("week"), language,
                 QString::number(scale));
    const QPixmap picture = window->grab();
    QVERIFY(picture.save(folder.filePath(name)));
    QCOMPARE(QImage(folder.filePath(name)).size(), window->size() * scale);
}

QTEST_MAIN(BatteryWindowTest)
#include "test_battery_window.moc"
