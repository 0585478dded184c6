// The Battery window lives in a module of its own, loaded the first time it
// is opened: its charts need Qt Charts and the libraries below it, which
// would otherwise be mapped at every start of the program.
#pragma once

#include <QStringList>
#include <filesystem>
#include <optional>

#include "window_seams.h"

class QWidget;

// The module's one entry point: opens a Battery window on the history in the
// file (a window of its own, deleted on close, over the parent) and returns it.
using BatteryWindowEntry = QWidget* (*)(QWidget* parent,
                                        const std::filesystem::path::value_type* history_file);
inline constexpr char battery_window_entry_name[] = "torvale_battery_window";

// The module's files, in the order they are tried: beside the program (as
// the build tree has it), then where it is installed, next to the program's
// prefix and at the prefix it was built for. Every one is a whole path.
QStringList battery_window_module_files();

// Opens the Battery window on the mouse's history file (none: no readings),
// over the parent. One at a time: while one is open, it is brought forward
// instead. When the module cannot be loaded, a box says so and nothing opens.
QWidget* open_battery_window(QWidget* parent, const std::optional<std::filesystem::path>& history_file,
                             const WindowSeams& seams);
