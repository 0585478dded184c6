// The profile folder under the roaming application data.
#include <cstdlib>

#include "profile_file.h"

std::optional<std::filesystem::path> profile_folder() {
    const char* app_data = std::getenv("APPDATA");
    if (app_data == nullptr || *app_data == '\0') return std::nullopt;
    return std::filesystem::path(app_data) / "torvale" / "profiles";
}
