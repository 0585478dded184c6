// The history's folder under the local application data: a history belongs
// to this machine's mouse and does not roam.
#include <cstdlib>

#include "battery_history.h"

std::optional<std::filesystem::path> battery_history_folder() {
    const char* local_app_data = std::getenv("LOCALAPPDATA");
    if (local_app_data == nullptr || *local_app_data == '\0') return std::nullopt;
    return std::filesystem::path(local_app_data) / "torvale" / "battery";
}
