/*
 * Draws the battery history as two charts, the last 24 hours and the last seven days, with the
 * estimated time left below them. The constructor drops readings outside the valid range once,
 * then make_page builds each tab against a span derived from now. Charging stretches are drawn
 * first as shaded areas, then the level line, which is split wherever readings are further apart
 * than battery_estimate_rules::max_gap. charging_stretches uses the same gap rule, so shading and
 * line break at the same silences. show_battery_window loads the history file and opens the window
 * on its own.
 */
#include "battery_window.h"

#include <QAreaSeries>
#include <QChart>
#include <QChartView>
#include <QDateTime>
#include <QDateTimeAxis>
#include <QLabel>
#include <QLineSeries>
#include <QRegularExpression>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QValueAxis>
#include <algorithm>

#include "battery_estimate.h"
#include "battery_warnings.h"
#include "core_texts_translated.h"

namespace {

using std::chrono::sys_seconds;

// Seven ticks over 24 hours make six steps of four hours; eight ticks over seven days make seven
// steps of one day.
constexpr int day_ticks = 7;    // every four hours
constexpr int week_ticks = 8;   // every midnight
// Six ticks over 0 to full_level make five steps, 20 % each when full_level is 100.
constexpr int level_ticks = 6;  // every 20 %
// The charts' least size, in the window font's average characters and lines.
constexpr int chart_columns = 100;
constexpr int chart_lines = 24;
// An alpha out of 255, so the charging shade lets the grid show through.
constexpr int charging_alpha = 70;

bool in_range(const BatterySample& sample) {
    return BatteryWarnings::in_range(sample.level);
}

std::vector<BatterySample> readings_of(std::vector<BatterySample> history) {
    // Readings outside the range are dropped once, so the empty check, the estimate and both
    // charts see only valid ones.
    std::erase_if(history, [](const BatterySample& sample) { return !in_range(sample); });
    return history;
}

qreal chart_x(sys_seconds time) {
    // The date-time axis takes milliseconds since the epoch as x values.
    return static_cast<qreal>(
        std::chrono::duration_cast<std::chrono::milliseconds>(time.time_since_epoch()).count());
}

QDateTime local(sys_seconds time) {
    return QDateTime::fromSecsSinceEpoch(time.time_since_epoch().count());
}

// The span's ends on the local clock: the day ends at the next full hour,
// the week at the next midnight, so that the ticks fall on round times.
std::pair<QDateTime, QDateTime> span_range(BatteryWindow::Span span, sys_seconds now) {
    const QDateTime at = local(now);
    if (span == BatteryWindow::Span::day) {
        // At 14:20 the day ends at 15:00 and starts at 15:00 the day before; at exactly 14:00 it
        // ends at 14:00, because the end is not earlier than now.
        QDateTime end(at.date(), QTime(at.time().hour(), 0));
        if (end < at) end = end.addSecs(3600);
        return {end.addSecs(-24 * 3600), end};
    }
    // On a Tuesday at 14:20 the week ends at Wednesday 00:00 and starts at the previous Wednesday
    // 00:00.
    const QDateTime end(at.date().addDays(1), QTime(0, 0));
    return {end.addDays(-7), end};
}

// The day's short name and its day of the month, "Mo. 14", "周一 14": the
// locale's whole date leaves too little room between ticks.
constexpr auto week_format = "ddd d";

// The locale's time without its seconds.
QString time_format(const QLocale& locale) {
    // Drops the seconds together with the separator before them: "HH:mm:ss" gives "HH:mm", and
    // "h:mm:ss AP" gives "h:mm AP".
    return locale.timeFormat(QLocale::ShortFormat).remove(QRegularExpression(QStringLiteral("[^Hhm]*s+")));
}

}  // namespace

// With readings at 10:00 and 10:05 charging and 10:10 not, the stretch runs from 10:00 to 10:10.
// If the third came after a silence longer than max_gap, the stretch ends at 10:05; a charging
// reading after such a silence opens a new one.
std::vector<ChargingStretch> charging_stretches(const std::vector<BatterySample>& history) {
    std::vector<ChargingStretch> stretches;
    std::optional<ChargingStretch> open;
    std::optional<sys_seconds> previous;
    for (const BatterySample& sample : history) {
        if (!in_range(sample)) continue;
        const bool broken = previous && sample.time - *previous > battery_estimate_rules::max_gap;
        if (open && (broken || !sample.charging)) {
            if (!broken) open->to = sample.time;
            stretches.push_back(*open);
            open.reset();
        }
        if (sample.charging) {
            if (!open) open = ChargingStretch{sample.time, sample.time};
            open->to = sample.time;
        }
        // Every valid reading, charging or not, counts for the gap; skipped readings do not.
        previous = sample.time;
    }
    // A stretch still open at the end closes at its last charging reading.
    if (open) stretches.push_back(*open);
    return stretches;
}

BatteryWindow::BatteryWindow(std::vector<BatterySample> history_, sys_seconds now_, QWidget* parent)
    : QWidget(parent), history(readings_of(std::move(history_))), now(now_) {
    setWindowTitle(tr("Battery"));
    auto* layout = new QVBoxLayout(this);
    // Without readings there are no charts, and chart() returns null for both spans.
    if (history.empty()) {
        auto* none = new QLabel(tr("No readings yet"), this);
        none->setObjectName(QStringLiteral("no_readings"));
        none->setAlignment(Qt::AlignCenter);
        layout->addWidget(none);
        return;
    }
    auto* spans = new QTabWidget(this);
    spans->setObjectName(QStringLiteral("spans"));
    spans->addTab(make_page(Span::day), tr("Last 24 hours"));
    spans->addTab(make_page(Span::week), tr("Last 7 days"));
    layout->addWidget(spans);
    auto* left = new QLabel(this);
    left->setObjectName(QStringLiteral("time_left"));
    // The estimate may be absent, which leaves the label empty and hidden.
    if (const std::optional<BatteryEstimate> estimate = battery_estimate(history, now))
        left->setText(translated(battery_estimate_text(*estimate)));
    // Too little history says nothing rather than guess.
    left->setVisible(!left->text().isEmpty());
    layout->addWidget(left);
}

QChart* BatteryWindow::chart(Span span) const {
    return span == Span::day ? day_chart : week_chart;
}

QWidget* BatteryWindow::make_page(Span span) {
    auto* view = new QChartView(this);
    view->setRenderHint(QPainter::Antialiasing);
    const QFontMetrics metrics = fontMetrics();
    view->setMinimumSize(metrics.averageCharWidth() * chart_columns, metrics.height() * chart_lines);
    QChart* chart = view->chart();
    (span == Span::day ? day_chart : week_chart) = chart;
    chart->legend()->hide();
    // The background follows the palette, like the axis labels below.
    chart->setBackgroundBrush(palette().base());

    const auto [start, end] = span_range(span, now);
    auto* time = new QDateTimeAxis(chart);
    time->setRange(start, end);
    time->setTickCount(span == Span::day ? day_ticks : week_ticks);
    time->setFormat(span == Span::day ? time_format(locale()) : QString::fromLatin1(week_format));
    auto* level = new QValueAxis(chart);
    level->setRange(0, BatteryWarnings::full_level);
    level->setTickCount(level_ticks);
    level->setLabelFormat(QStringLiteral("%d %%"));
    for (QAbstractAxis* axis : {static_cast<QAbstractAxis*>(time), static_cast<QAbstractAxis*>(level)}) {
        axis->setLabelsFont(font());
        axis->setLabelsBrush(palette().text());
    }
    chart->addAxis(time, Qt::AlignBottom);
    chart->addAxis(level, Qt::AlignLeft);

    // The span's ends converted back to seconds, to compare with the readings.
    const sys_seconds from{std::chrono::seconds(start.toSecsSinceEpoch())};
    const sys_seconds to{std::chrono::seconds(end.toSecsSinceEpoch())};
    const auto attach = [&](QAbstractSeries* series) {
        chart->addSeries(series);
        series->attachAxis(time);
        series->attachAxis(level);
    };
    // The charges first, so that the line is drawn over them.
    QColor shade = palette().highlight().color();
    shade.setAlpha(charging_alpha);
    for (const ChargingStretch& stretch : charging_stretches(history)) {
        // Stretches wholly outside the span are skipped; the others are clipped to its ends and
        // drawn as a band of full height.
        if (stretch.to < from || stretch.from > to) continue;
        auto* area = new QAreaSeries(chart);
        area->setName(QStringLiteral("charging"));
        auto* top = new QLineSeries(area);
        top->append(chart_x(std::max(stretch.from, from)), BatteryWarnings::full_level);
        top->append(chart_x(std::min(stretch.to, to)), BatteryWarnings::full_level);
        area->setUpperSeries(top);
        area->setBrush(shade);
        area->setPen(Qt::NoPen);
        attach(area);
    }
    // A line per stretch without a silence, so that a gap is not drawn as a
    // steady charge.
    QList<QPointF> points;
    std::optional<sys_seconds> previous;
    // Turns the points gathered so far into one line series and clears them for the next piece.
    const auto draw = [&] {
        if (points.isEmpty()) return;
        auto* line = new QLineSeries(chart);
        line->setName(QStringLiteral("charge"));
        line->replace(points);
        QPen pen(palette().text().color());
        pen.setWidthF(2);
        line->setPen(pen);
        attach(line);
        points.clear();
    };
    for (const BatterySample& sample : history) {
        if (sample.time < from || sample.time > to) continue;
        // A silence longer than max_gap closes the current line before this reading starts a new
        // one.
        if (previous && sample.time - *previous > battery_estimate_rules::max_gap) draw();
        points.append({chart_x(sample.time), static_cast<qreal>(sample.level)});
        previous = sample.time;
    }
    // Draws the last piece.
    draw();
    return view;
}

BatteryWindow* show_battery_window(QWidget* parent, const std::filesystem::path& history_file) {
    const sys_seconds now =
        std::chrono::time_point_cast<std::chrono::seconds>(std::chrono::system_clock::now());
    BatteryHistory history(history_file);
    // A file that cannot be read is shown as no readings.
    history.load(now);
    auto* window = new BatteryWindow(history.samples(), now, parent);
    // The Window flag makes it a top-level window despite its parent; WA_DeleteOnClose frees it
    // when closed.
    window->setWindowFlag(Qt::Window);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
    return window;
}
