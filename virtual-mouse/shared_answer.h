// One answer slot shared by every process that names the same file in
// VIRTUAL_MOUSE_SHARED_ANSWER: like a real mouse, which keeps one answer for
// whoever sends next, whichever program that is. Without the variable each
// open handle keeps its own answer. The slot is plain memory with no guard
// of its own, so programs that do not take turns lose answers, as they would
// with a real mouse.
#pragma once

#include <string>

#include "virtual_mouse.h"

namespace virtual_mouse::shared_answer {

// Maps the slot in `path`, creating the file if needed; false with the reason.
bool attach(const std::string& path, std::string& problem);
void detach();
bool attached();

void put(const Report& answer);
// Takes the waiting answer; false when none waits.
bool take(Report& answer);

}  // namespace virtual_mouse::shared_answer
