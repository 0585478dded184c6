// The Battery window's module: its one entry point, which the program finds
// by name when the window is first opened.
#include <QtGlobal>
#include <type_traits>

#include "battery_window.h"
#include "battery_window_module.h"

extern "C" Q_DECL_EXPORT QWidget* torvale_battery_window(
    QWidget* parent, const std::filesystem::path::value_type* history_file) {
    return show_battery_window(parent, std::filesystem::path(history_file));
}

static_assert(std::is_same_v<decltype(&torvale_battery_window), BatteryWindowEntry>,
              "the entry point is called as the program expects it");
