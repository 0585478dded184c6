// What torvalectl's exit status tells a script, and the error that carries it
// from wherever a command gives up to the one place that reports it.
#pragma once

#include <stdexcept>
#include <string>

#include "mouse_records.h"
#include "zep.h"

enum class exit_status : int {
    done = 0,
    no_mouse = 1,   // no supported mouse is attached
    bad_input = 2,  // bad usage, a bad value or a bad profile; nothing was written
    // Standard output could not be written (a full disk): a fault of how the
    // command was run, like bad usage. What it did to the mouse stands.
    output_lost = 2,
    mouse_failed = 3,  // the mouse refused a write, answered other values, did not answer, or was busy
    cannot_open = 4,   // a supported mouse is attached but cannot be opened
};

// One line for standard error, and the status to leave with.
class cli_error : public std::runtime_error {
public:
    cli_error(exit_status status, const std::string& message)
        : std::runtime_error(message), status_(status) {}
    exit_status status() const { return status_; }

private:
    exit_status status_;
};

// Shorthands for the errors most commands raise.
[[noreturn]] inline void bad_input(const std::string& message) {
    throw cli_error(exit_status::bad_input, message);
}

// A failure whose exchange was never made, because another program held the
// mouse past the lock's wait, says so instead.
[[noreturn]] inline void mouse_failed(const std::string& message) {
    throw cli_error(exit_status::mouse_failed,
                    zep_mouse_busy() ? std::string(mouse_busy_text.english) : message);
}
