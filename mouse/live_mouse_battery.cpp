// Each battery reading also goes into the mouse's history, one file per model
// and connection, from which the time left is estimated. The history is a
// convenience: a reading it cannot keep (a full disk, a folder that cannot be
// written) changes nothing else, and is said once on standard error.
#include <QtGlobal>
#include <chrono>

#include "battery_history.h"
#include "live_mouse.h"
#include "zep_models.h"

void LiveMouse::record_battery() {
    if (!mouse_found(ret)) return;
    const std::optional<std::filesystem::path> folder = battery_history_folder();
    if (!folder) return;
    const std::string_view connection = ret->wireless != 0 ? "receiver" : "cable";
    BatteryHistory history(*folder / battery_history_file_name(zep_model(ret->model).name, connection));
    const BatterySample sample{std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now()),
                               g_zep_battery.level, g_zep_battery.charging != 0};
    const std::optional<BatteryHistoryFailure> failure = history.append(sample);
    if (failure && !history_failure_said) {
        history_failure_said = true;
        qWarning("torvale: the battery's history is not kept: %s", failure->describe().c_str());
    }
}
