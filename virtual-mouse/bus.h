// Internal: the bus operations behind the exported hidapi functions, and the
// hooks the environment configuration uses.
#pragma once

#include <hidapi.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "virtual_mouse.h"

namespace virtual_mouse::bus {

int init();
int exit();
hid_device_info* enumerate(std::uint16_t vendor_id, std::uint16_t product_id);
void free_enumeration(hid_device_info* list);
hid_device* open_path(const char* path);
void close(hid_device* handle);
int send(hid_device* handle, const unsigned char* data, std::size_t length);
int fetch(hid_device* handle, unsigned char* data, std::size_t length);

// Why the last hid_open_path failed, as hid_error(NULL) reports it; "Success"
// when it did not.
const wchar_t* global_error();

// True once a test has driven the bus through the control interface; the
// environment is then left alone.
bool controlled();

// Devices plugged since the last reset, whether still present or not.
int device_count();

// A udev monitor handed a program this event: counted, and traced as
// "taken add /dev/hidraw2".
void hotplug_taken(const Hotplug& change);

// Every event is also written to this file, one flushed line each. The bus
// takes ownership; nullptr stops the trace.
void set_trace_file(std::FILE* file);

}  // namespace virtual_mouse::bus

// Reads the environment on the first hidapi call of a preloaded library.
namespace virtual_mouse::environment {
void configure_once();

// The FIFO that VIRTUAL_MOUSE_CONTROL names, empty when it is not set.
std::string control_path();
// Carries out one line written to that FIFO: "unplug N" or "replug N" (N
// counts the devices in plug order from 0) or "plug PRODUCT" (as in
// VIRTUAL_MOUSE_DEVICES, with the settings of VIRTUAL_MOUSE_SETTINGS).
bool control(std::string_view line, std::string* error);
}  // namespace virtual_mouse::environment
