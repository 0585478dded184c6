// Control interface of the virtual mouse: a bus of emulated mice behind the
// hidapi functions. Tests link this library in place of hidapi and drive it
// from here; a program that has it preloaded is configured through the
// environment instead (see the README).
#pragma once

#include <hidapi.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace virtual_mouse {

inline constexpr std::size_t REPORT_SIZE = 65;
using Report = std::array<std::uint8_t, REPORT_SIZE>;

inline constexpr std::uint16_t ZEP_VENDOR = 0x7F3A;

// Byte 1 of an answer: accepted, or turned down (malformed request, a macro
// that does not fit, a fetch with nothing to answer).
inline constexpr std::uint8_t STATUS_ACCEPTED = 0xA1;
inline constexpr std::uint8_t STATUS_REJECTED = 0xA2;

struct KeySlot {
    std::uint8_t func = 0;
    std::uint8_t kind = 1;
    std::uint16_t param = 0;
    std::uint8_t param2 = 0;

    bool operator==(const KeySlot&) const = default;
};

struct Macro {
    std::uint16_t id = 0;
    std::uint32_t size = 0;

    bool operator==(const Macro&) const = default;
};

// Everything the firmware keeps. Values are as they travel on the wire.
struct Settings {
    std::uint8_t polling = 1;
    std::uint8_t cur_level = 2;
    std::uint8_t level_count = 4;
    std::array<std::uint16_t, 7> dpi{400, 800, 1600, 3200, 6400, 12800, 19000};
    std::array<std::uint32_t, 7> colour{0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00,
                                        0x00FFFF, 0xFF00FF, 0xFFFFFF};  // 0xRRGGBB
    std::array<KeySlot, 6> keys{{{1}, {2}, {3}, {4}, {5}, {11}}};
    std::uint8_t debounce = 2;  // row index; the row's other bytes are kept too
    std::array<std::uint8_t, 3> debounce_params{0x00, 0x08, 0x08};
    std::uint8_t lift_off = 1;
    std::uint8_t angle = 0;
    std::uint8_t motion = 0;
    std::uint8_t led_state = 1;
    std::uint8_t led_effect = 2;
    std::uint8_t charging = 0;
    std::uint8_t battery_raw = 86;  // 80 %
    std::uint8_t connect_state = 1;
    std::uint32_t macro_space = 4096;
    std::vector<Macro> macros;

    bool operator==(const Settings&) const = default;
};

// The settings a mouse has when it leaves the factory, and after a reset.
Settings factory_settings();

// How device paths look: Linux hidraw paths carry no interface marker,
// Windows paths carry "mi_0N". Some platforms mark the path but report
// interface number -1 in the enumeration (marked_unnumbered).
enum class PathStyle { hidraw, marked, marked_unnumbered };

// What the real hidapi reports on the platform this library is built for;
// devices get these paths unless a style is asked for.
#ifdef _WIN32
inline constexpr PathStyle NATIVE_PATHS = PathStyle::marked;
#else
inline constexpr PathStyle NATIVE_PATHS = PathStyle::hidraw;
#endif

// Faults to inject, per device. Counters count down with each use.
struct Faults {
    bool open_fails = false;          // hid_open_path gives no handle (errno EIO)
    bool open_denied = false;         // hid_open_path refused as by a hidraw node owned by root:
                                      //   errno EACCES, and hid_error(NULL) says why
    int sends_fail = 0;               // next N sends return -1
    int fetches_fail = 0;             // next N fetches return -1
    int bad_status = 0;               // next N answers carry status_byte
    std::uint8_t status_byte = 0x00;  //   instead of 0xA1
    int short_answers = 0;            // next N fetches deliver only
    std::size_t short_length = 8;     //   this many bytes (the rest stays as the caller had it)
    int echoes = 0;                   // next N answers repeat the request, status 0xA1 (what it
                                      //   asked for is still carried out)
    int unplug_after = -1;            // unplugged after N more complete exchanges (-1: never)
    bool hides_interface_2 = false;   // hid_enumerate lists interfaces 0 and 1 only
    // Changes a stored value before it is answered: a mouse that clamps or
    // rounds what it is sent. Called with the command code (without the read
    // flag) and the answer about to go out; the firmware then keeps the
    // settings the changed answer shows.
    std::function<void(std::uint8_t code, Report& answer)> tamper;
};

using DeviceId = int;

// Plugs a device in; every device enumerates interfaces 0, 1 and 2 (unless
// hides_interface_2), and only interface 2 takes command reports.
// Devices enumerate in plug order.
DeviceId plug(std::uint16_t vendor_id, std::uint16_t product_id, Settings settings = factory_settings(),
              PathStyle style = NATIVE_PATHS);
void unplug(DeviceId device);
bool plugged(DeviceId device);
// Plugs an unplugged device back in, as the same device: its settings and
// paths stay, its unplug countdown is cleared. Handles opened before it went
// stay dead; it must be opened again.
void replug(DeviceId device);

// Each device node that comes or goes, as the system's device manager
// announces it: one per interface, on every plug, unplug and replug (and when
// an unplug countdown runs out). Listeners are called at once, in order.
struct Hotplug {
    bool added;        // false: removed
    std::string node;  // the interface's path
};
using HotplugListener = std::function<void(const Hotplug&)>;
// Returns an id for remove_hotplug_listener.
int add_hotplug_listener(HotplugListener listener);
void remove_hotplug_listener(int id);

// Back to an empty bus: no devices, no faults, no log, counters at zero.
void reset();

Settings& settings(DeviceId device);
Faults& faults(DeviceId device);

// hid_init gives -1 while this is set.
void set_init_fails(bool fails);

// One entry per call of a hidapi function that carries a report.
struct LogEntry {
    enum class Kind { send, fetch } kind;
    DeviceId device;  // -1 when the handle was not open
    int interface_number;
    Report report;  // what was sent, or what was answered
    int result;     // what the hidapi function returned
};
const std::vector<LogEntry>& log();
void clear_log();

// The requests sent to devices, in order: a shortcut over log().
std::vector<Report> sent();
// How many of them were writes (a read carries the read flag).
int writes_sent();

// Requests whose length byte or target byte was wrong for their command, or
// that went to an interface other than 2; each was answered with a failure.
struct ProtocolError {
    DeviceId device;
    Report request;
    std::string reason;
};
const std::vector<ProtocolError>& protocol_errors();

struct Counters {
    int inits = 0;
    int exits = 0;
    int enumerations = 0;        // hid_enumerate calls
    int enumerations_freed = 0;  // hid_free_enumeration calls
    int opens = 0;               // successful hid_open_path calls
    int closes = 0;              // hid_close calls
    int open_handles = 0;
    int lists_outstanding = 0;           // lists hid_enumerate handed out and nobody freed yet
    int handles_open_at_last_exit = -1;  // open handles when hid_exit was last called (-1: never)
    int hotplug_events_taken = 0;        // events handed out by udev monitors (udev_monitor_receive_device)
};
const Counters& counters();

// Which device and interface an open handle talks to; -1 for a handle that
// is not open.
DeviceId device_of(const hid_device* handle);
int interface_of(const hid_device* handle);

// The path hid_enumerate reports for one interface of a device.
std::string path_of(DeviceId device, int interface_number);

// A device in words, for people: its model and how it is reached, as in
// "ZEP Vanta 4K Wireless through its receiver (7F3A:6107)".
std::string describe(DeviceId device);

// Reads VIRTUAL_MOUSE_* from the environment, as a preloaded library does on
// its first hidapi call: starts from an empty bus (reset()), then plugs what
// the variables say. Returns false with a message when a value is malformed;
// that variable is ignored and the others still apply.
bool configure_from_environment(std::string* error);

}  // namespace virtual_mouse
