// A hidapi stand-in for fuzzing: every answer, result and enumeration list
// comes from the fuzzer's bytes. Read from a zeroed script, everything goes
// well: init succeeds, opens succeed, answers are full and accepted.
#pragma once

#include <fuzzer/FuzzedDataProvider.h>
#include <hidapi.h>

#include <cstddef>
#include <string>

#include "zep.h"

namespace fuzz_transport {

// What the last hid_open_path was given, against the lists not yet freed.
enum class Opened {
    nothing,
    command_interface,  // the path of an entry marked "mi_02", or numbered 2 where none is marked
    other_entry,        // the path of a listed entry that is not the command interface
    unlisted,           // a path no list holds (a copy, or a freed one)
};

// What the code under test did with the transport during one input.
struct Tally {
    int open_handles = 0;       // opened and not yet closed
    int lists_outstanding = 0;  // enumerated and not yet freed
    int sends = 0;
    int fetches = 0;
    Opened opened = Opened::nothing;
    zep_report last_request{};
    // The last fetch: the bytes it delivered (the rest of the report 0) and
    // its result, the count delivered or -1.
    zep_report last_answer{};
    int last_fetch_result = -1;
};

// Starts one input: the script the transport reads, and a clean tally.
void begin(FuzzedDataProvider& script);
const Tally& tally();

// A handle as if hid_open_path had given it, for targets that start with an
// open device; closed by hid_close like any other.
hid_device* open_directly();

// Stops the fuzzer with a message when a property does not hold.
[[noreturn]] void fail(const char* what);
inline void require(bool holds, const char* what) {
    if (!holds) fail(what);
}

}  // namespace fuzz_transport
