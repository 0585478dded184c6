// Internal to the device layer: what discovery tells the record of its last
// failure, which zep_get_discovery_failure hands out.
#pragma once

#include "zep_models.h"

namespace zep_detail {

// A new discovery starts with no failure.
void forget_discovery_failure();

// The row's mouse lists no command interface to open.
void note_unlisted_interface(const zep_probe_row& row);

// hid_open_path gave no handle for the row's mouse; error_number is errno as
// the call left it.
void note_failed_open(const zep_probe_row& row, int error_number);

}  // namespace zep_detail
