// The device interface: records, command templates, the device-link globals
// and one routine per setting. Every routine returns true on success and
// leaves the caller's record untouched on failure.
#pragma once

#include <hidapi.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "zep_texts.h"

// ---- Reports ---------------------------------------------------------------

inline constexpr std::size_t ZEP_REPORT_SIZE = 65;
using zep_report = std::array<std::uint8_t, ZEP_REPORT_SIZE>;

// Byte offsets shared by every command report and its answer.
inline constexpr std::size_t ZEP_OFFSET_REPORT_ID = 0;
inline constexpr std::size_t ZEP_OFFSET_STATUS = 1;
inline constexpr std::size_t ZEP_OFFSET_LENGTH = 2;
inline constexpr std::size_t ZEP_OFFSET_CODE = 3;
inline constexpr std::size_t ZEP_OFFSET_TARGET = 4;
inline constexpr std::size_t ZEP_OFFSET_DATA = 5;

inline constexpr std::uint8_t ZEP_STATUS_OK = 0xA1;
inline constexpr std::uint8_t ZEP_READ_FLAG = 0x80;
inline constexpr std::uint8_t ZEP_TARGET_RECEIVER = 1;
inline constexpr std::uint16_t ZEP_VENDOR_ID = 0x7F3A;

// A command's constant report: its length byte and code, everything else 0
// but the optional fixed first data byte.
constexpr zep_report zep_command_template(std::uint8_t length, std::uint8_t code,
                                          std::uint8_t fixed_data = 0) {
    zep_report report{};
    report[ZEP_OFFSET_LENGTH] = length;
    report[ZEP_OFFSET_CODE] = code;
    report[ZEP_OFFSET_DATA] = fixed_data;
    return report;
}

// Read/write commands hold their write code; reads add ZEP_READ_FLAG.
inline constexpr zep_report ZEP_POLLING_CMD = zep_command_template(2, 0x02);
inline constexpr zep_report ZEP_DPI_COLOR_CMD = zep_command_template(0x2B, 0x03);
inline constexpr zep_report ZEP_KEYMAP_CMD = zep_command_template(0x24, 0x04);
inline constexpr zep_report ZEP_DEBOUNCE_CMD = zep_command_template(4, 0x05);
inline constexpr zep_report ZEP_LIFT_OFF_CMD = zep_command_template(1, 0x06);
inline constexpr zep_report ZEP_ANGLE_CMD = zep_command_template(1, 0x07);
inline constexpr zep_report ZEP_LED_CMD = zep_command_template(5, 0x08);
inline constexpr zep_report ZEP_MOTION_CMD = zep_command_template(1, 0x11);
// Write-only commands hold the code that is sent.
inline constexpr zep_report ZEP_RESET_CMD = zep_command_template(1, 0x09, 1);
inline constexpr zep_report ZEP_CREATE_MICRO = zep_command_template(6, 0x0B);
inline constexpr zep_report ZEP_DELETE_MICRO = zep_command_template(2, 0x0C);
// Read-only commands already carry the read flag.
inline constexpr zep_report ZEP_GET_MICRO_SPACE_CMD = zep_command_template(8, 0x8A);
inline constexpr zep_report ZEP_GET_ALL_MICRO_ID_SIZE = zep_command_template(8, 0x8E);
inline constexpr zep_report ZEP_BATTERY_CMD = zep_command_template(2, 0x8F);
inline constexpr zep_report ZEP_CONNECT_STATE_CMD = zep_command_template(1, 0x90);

// Debounce rows, sent whole as data bytes 5 to 8; the first byte is the row's index.
inline constexpr std::array<std::array<std::uint8_t, 4>, 5> ZEP_DEBOUNCE{{
    {0x00, 0x01, 0x0C, 0x06},
    {0x01, 0x02, 0x08, 0x06},
    {0x02, 0x00, 0x08, 0x08},
    {0x03, 0x14, 0x06, 0x10},
    {0x04, 0x19, 0x0A, 0x14},
}};

// ---- Records ---------------------------------------------------------------

struct struct_zep_init {
    std::int32_t model;     // 0 to 4; -1 when nothing was found
    std::int32_t wireless;  // 1 through the receiver
    std::int32_t status;    // 0 found and opened, -1 otherwise
};

inline constexpr std::size_t ZEP_DPI_LEVELS = 7;

struct struct_zep_dpi_color {
    std::int32_t level_count;
    std::int32_t cur_level;  // counted from 1
    std::array<std::int32_t, ZEP_DPI_LEVELS> dpi;
    std::array<std::int32_t, ZEP_DPI_LEVELS> color;  // 0xAARRGGBB
};

inline constexpr std::size_t ZEP_KEY_SLOTS = 6;

struct struct_zep_keymap {
    std::array<std::int32_t, ZEP_KEY_SLOTS> func;
    std::array<std::int32_t, ZEP_KEY_SLOTS> param;
    std::array<std::int32_t, ZEP_KEY_SLOTS> param2;
};

struct struct_zep_led {
    std::int32_t state;   // 0 off, 1 on
    std::int32_t effect;  // 1 static, 2 breath
};

struct struct_zep_battery {
    std::int32_t charging;
    std::int32_t level;  // per cent
};

struct struct_zep_micro_id_size {
    std::int32_t id;
    std::int32_t size;
};

// One macro event; the event transfer is not implemented by the mouse yet.
struct struct_zep_micro_event_id {
    std::int32_t id;
    std::int32_t event;
};

// ---- Device link -----------------------------------------------------------

extern hid_device* zep_Handle;
extern bool is_wireless;

// The pause between sending a command and fetching its answer goes through
// this hook so that tests can record it instead of sleeping. Passing nullptr
// restores the real sleep; the previous hook is returned.
using zep_pause_fn = void (*)(int milliseconds);
zep_pause_fn zep_set_pause(zep_pause_fn pause);
inline constexpr int ZEP_EXCHANGE_PAUSE_MS = 30;

bool zep_send_cmd(const std::uint8_t* cmd, std::uint8_t* buf);
// The same exchange; *received is how many answer bytes arrived (0 when none).
// Success needs the status byte among them.
bool zep_send_cmd_received(const std::uint8_t* cmd, std::uint8_t* buf, std::size_t* received);
// Whether the last exchange was answered with a refusal (a status byte other
// than ZEP_STATUS_OK), as against no answer at all, after which the mouse may
// or may not have taken a write. An answer cut short after an accepting status
// byte is no refusal.
bool zep_last_exchange_refused();

// Every exchange holds the mouse's lock, which another program may hold too.
// The wait for it is bounded; past the bound the exchange is not made, fails,
// and zep_mouse_busy() says why until the next exchange. Returns the previous bound.
inline constexpr int ZEP_LOCK_WAIT_MS = 3000;
int zep_set_lock_wait(int milliseconds);
bool zep_mouse_busy();

// A lock that cannot be taken for any reason but another program holding it
// is told once per reason, through this hook: a line without its newline.
// The default writes it to standard error; nullptr restores that default.
using zep_lock_problem_fn = void (*)(const char* problem);
zep_lock_problem_fn zep_set_lock_problem_report(zep_lock_problem_fn report);

std::unique_ptr<struct_zep_init> zep_init();
int zep_exit();
// The product id of the mouse the last discovery opened; false while none is open.
bool zep_get_product_id(std::uint16_t* product_id);
// True while the device that the last successful discovery opened is still
// listed by the HID library: false once it has been unplugged.
bool zep_device_present();
// The path of the interface the last successful discovery opened (on Linux
// its hidraw node, as the system's device manager names it); false while
// none is open.
bool zep_get_device_path(std::string* path);

// One supported mouse in the device list: what discovery would open for it.
struct struct_zep_found_mouse {
    std::uint16_t product_id;
    int model;         // index into ZEP_MODELS
    bool wireless;     // through its receiver
    std::string path;  // of its command interface
};

// Every supported mouse attached, in the order discovery tries them.
std::vector<struct_zep_found_mouse> zep_list_mice();
// Discovery of that one mouse, as zep_init does it for the first one found;
// status -1 when it is no longer listed or cannot be opened.
std::unique_ptr<struct_zep_init> zep_init_mouse(const struct_zep_found_mouse& mouse);

// What the last zep_init found when it saw a supported mouse but could not
// open its command interface.
struct struct_zep_discovery_failure {
    std::uint16_t product_id;  // of the mouse that was found
    int model;                 // index into ZEP_MODELS
    bool wireless;             // through its receiver
    bool permission_denied;    // the open failed for want of access
    std::string reason;        // as hidapi reports it, or a fallback text
};

// True, with *failure filled, when the last zep_init found a supported mouse
// but could not open it; false otherwise (before any zep_init, and after one
// that opened a mouse, found none or could not start the HID library).
bool zep_get_discovery_failure(struct_zep_discovery_failure* failure);

// For the user: the mouse found, the reason, and the remedy, as one line in
// English (torvalectl, standard error).
std::vector<zep_message> zep_discovery_failure_message(const struct_zep_discovery_failure& failure);
std::string zep_describe_discovery_failure(const struct_zep_discovery_failure& failure);
// The same in parts, to translate for a box: the mouse found and not opened,
// and what to do about it. The reason stays as failure.reason has it.
zep_message zep_discovery_failure_headline(const struct_zep_discovery_failure& failure);
zep_message zep_discovery_failure_remedy(const struct_zep_discovery_failure& failure);

// ---- Settings --------------------------------------------------------------

bool zep_set_get_polling(bool is_get, std::int32_t* data);
bool zep_set_get_debounce(bool is_get, std::int32_t* data);
bool zep_set_get_lift_off(bool is_get, std::int32_t* data);
bool zep_set_get_angle(bool is_get, std::int32_t* data);
bool zep_set_get_motion(bool is_get, std::int32_t* data);
bool zep_set_default();

bool zep_set_get_dpis_colors(bool is_get, struct_zep_dpi_color* data);
bool zep_set_get_keys(bool is_get, struct_zep_keymap* data);

bool zep_set_get_led(bool is_get, struct_zep_led* data);
bool zep_get_battery(struct_zep_battery* data);
bool zep_get_connect_state(std::int32_t* data);
// Whether the open mouse is one behind its receiver that is asleep or off:
// the receiver answers that no mouse is linked to it. A mouse on its cable
// never is. A mouse another program holds is not asked (the question would
// wait for the lock again), and a receiver that does not answer tells nothing.
bool zep_receiver_mouse_asleep();

bool zep_get_aviailable_space(std::int32_t* data);
bool zep_get_all_micro_id_size(std::int32_t* count, std::vector<struct_zep_micro_id_size>* micros);
bool zep_create_micro(std::int32_t id, std::int32_t length);
bool zep_delete_micro(std::int32_t id);
bool zep_set_get_micro_data(bool is_get, std::int32_t* count, std::int32_t* size,
                            struct_zep_micro_event_id* data);
