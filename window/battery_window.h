// The Battery window: the charge over the last 24 hours and the last 7 days
// as charts, the charging stretches shaded, and the time left under them.
#pragma once

#include <QWidget>
#include <chrono>
#include <filesystem>
#include <vector>

#include "battery_history.h"

class QChart;

// A stretch of the history on the charger: from its first reading on it to
// the next reading off it, or to its last reading where the history breaks.
struct ChargingStretch {
    std::chrono::sys_seconds from;
    std::chrono::sys_seconds to;

    bool operator==(const ChargingStretch&) const = default;
};

// The history's charging stretches, oldest first. Readings outside 0 to
// 100 % are passed over; a silence longer than the estimate's gap ends a
// stretch.
std::vector<ChargingStretch> charging_stretches(const std::vector<BatterySample>& history);

class BatteryWindow : public QWidget {
    Q_OBJECT

public:
    enum class Span { day, week };

    // The history oldest first; now is the right end of both charts.
    BatteryWindow(std::vector<BatterySample> history, std::chrono::sys_seconds now,
                  QWidget* parent = nullptr);

    // The chart of a span, for whoever looks at what was drawn.
    QChart* chart(Span span) const;

private:
    QWidget* make_page(Span span);

    std::vector<BatterySample> history;
    std::chrono::sys_seconds now;
    QChart* day_chart = nullptr;
    QChart* week_chart = nullptr;
};

// Opens a Battery window on the history in the file, as of now: a window of
// its own (deleted on close) over the parent, which may be none.
BatteryWindow* show_battery_window(QWidget* parent, const std::filesystem::path& history_file);
