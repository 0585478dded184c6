// The history's folder under the XDG state home.
#include <cstdlib>

#include "battery_history.h"

std::optional<std::filesystem::path> battery_history_folder() {
    const char* state_home = std::getenv("XDG_STATE_HOME");
    // The XDG rule: an unset, empty or relative value means the default.
    if (state_home != nullptr && std::filesystem::path(state_home).is_absolute())
        return std::filesystem::path(state_home) / "torvale" / "battery";
    const char* home = std::getenv("HOME");
    if (home == nullptr || *home == '\0') return std::nullopt;
    return std::filesystem::path(home) / ".local" / "state" / "torvale" / "battery";
}
