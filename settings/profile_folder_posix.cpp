// The profile folder under the XDG data home.
#include <cstdlib>

#include "profile_file.h"

std::optional<std::filesystem::path> profile_folder() {
    const char* data_home = std::getenv("XDG_DATA_HOME");
    // The XDG rule: an unset, empty or relative value means the default.
    if (data_home != nullptr && std::filesystem::path(data_home).is_absolute())
        return std::filesystem::path(data_home) / "torvale" / "profiles";
    const char* home = std::getenv("HOME");
    if (home == nullptr || *home == '\0') return std::nullopt;
    return std::filesystem::path(home) / ".local" / "share" / "torvale" / "profiles";
}
