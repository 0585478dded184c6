// The program once the toolkit runs: one instance per user, the window, and
// the companion in the tray where the desktop has a tray.
#pragma once

#include <QStringList>
#include <future>

#include "bring_forward.h"
#include "mouse_load.h"

class FormZEP;
class SingleInstance;

// What a later start asks of the running program: its window shown (with
// the start's activation token), and a profile file it was handed offered
// for loading.
void serve_later_starts(SingleInstance& instance, FormZEP& window, const Forwarding& how = {});

// The exit status: 0, 1 when no mouse was found at start-up, or 2 when a
// running program did not answer this start. With "--hidden" and a tray the
// window waits there until it is asked for, and without a mouse the program
// waits there for one.
int run_program(const QStringList& arguments, std::future<MouseLoad> started_load);
