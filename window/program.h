// The program once the toolkit runs: one instance per user, the window, and
// the companion in the tray where the desktop has a tray.
#pragma once

#include <QStringList>
#include <future>

#include "mouse_load.h"

class FormZEP;
class SingleInstance;

// What a later start asks of the running program: its window shown, and a
// profile file it was handed offered for loading.
void serve_later_starts(SingleInstance& instance, FormZEP& window);

// The exit status: 0, or 1 when no mouse was found at start-up. With
// "--hidden" and a tray the window waits there until it is asked for, and
// without a mouse the program waits there for one.
int run_program(const QStringList& arguments, std::future<MouseLoad> started_load);
