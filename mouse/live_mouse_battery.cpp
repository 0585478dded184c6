// Each battery reading also goes into the mouse's history, one file per model
// and connection, from which the time left is estimated. The history is a
// convenience: a reading it cannot keep (a full disk, a folder that cannot be
// written) changes nothing else, and is said once on standard error.
#include <QtGlobal>
#include <chrono>

#include "battery_history.h"
#include "live_mouse.h"
#include "zep_models.h"

bool LiveMouse::through_receiver() const {
    return ret && ret->wireless != 0;
}

std::optional<std::filesystem::path> LiveMouse::battery_history_file() const {
    if (!mouse_found(ret)) return std::nullopt;
    const std::optional<std::filesystem::path> folder = battery_history_folder();
    if (!folder) return std::nullopt;
    const std::string_view connection = through_receiver() ? "receiver" : "cable";
    return *folder / battery_history_file_name(zep_model(ret->model).name, connection);
}

void LiveMouse::record_battery() {
    estimate.reset();
    const std::optional<std::filesystem::path> file = battery_history_file();
    if (!file) return;
    const auto now = std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now());
    BatteryHistory history(*file);
    const BatterySample sample{now, g_zep_battery.level, g_zep_battery.charging != 0};
    std::optional<BatteryHistoryFailure> failure = history.append(sample);
    // Read back whole for the estimate: the history is kept in no memory
    // between readings, as it may hold a month of them.
    if (!failure) failure = history.load(now);
    if (failure) {
        if (!history_failure_said) {
            history_failure_said = true;
            qWarning("torvale: the battery's history is not kept: %s", failure->describe().c_str());
        }
        return;
    }
    estimate = battery_estimate(history.samples(), now);
}
