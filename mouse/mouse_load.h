// Finding the mouse and reading its settings at start-up, apart from the
// window: every exchange waits 30 ms for the mouse, and that time is spent
// starting the toolkit and building the controls instead.
#pragma once

#include <future>
#include <memory>

#include "zep.h"

struct MouseLoad {
    std::unique_ptr<struct_zep_init> discovery;
    bool complete = false;  // every setting was read into the snapshot
};

// Discovery, then, when a mouse was found, the snapshot's load. It touches
// only the device link and the snapshot, which nothing else may use until
// its result is taken.
MouseLoad find_and_load_mouse();

// The same on a thread of its own, started at once.
std::future<MouseLoad> start_finding_mouse();
