// The hidapi functions, with the signatures of <hidapi.h>, served by the bus
// of virtual mice. Preloaded, these take the place of the real library's.
#include <hidapi.h>

#include "bus.h"

namespace vm = virtual_mouse;

namespace {

// Every entry point reads the environment first, so that a preloaded library
// is configured before the program sees any device.
void configure() {
    vm::environment::configure_once();
}

constexpr hid_api_version VERSION{HID_API_VERSION_MAJOR, HID_API_VERSION_MINOR, HID_API_VERSION_PATCH};

}  // namespace

extern "C" {

int HID_API_EXPORT HID_API_CALL hid_init(void) {
    configure();
    return vm::bus::init();
}

int HID_API_EXPORT HID_API_CALL hid_exit(void) {
    configure();
    return vm::bus::exit();
}

struct hid_device_info HID_API_EXPORT* HID_API_CALL hid_enumerate(unsigned short vendor_id,
                                                                  unsigned short product_id) {
    configure();
    return vm::bus::enumerate(vendor_id, product_id);
}

void HID_API_EXPORT HID_API_CALL hid_free_enumeration(struct hid_device_info* devs) {
    configure();
    vm::bus::free_enumeration(devs);
}

HID_API_EXPORT hid_device* HID_API_CALL hid_open_path(const char* path) {
    configure();
    return vm::bus::open_path(path);
}

void HID_API_EXPORT HID_API_CALL hid_close(hid_device* dev) {
    configure();
    vm::bus::close(dev);
}

int HID_API_EXPORT HID_API_CALL hid_send_feature_report(hid_device* dev, const unsigned char* data,
                                                        size_t length) {
    configure();
    return vm::bus::send(dev, data, length);
}

int HID_API_EXPORT HID_API_CALL hid_get_feature_report(hid_device* dev, unsigned char* data, size_t length) {
    configure();
    return vm::bus::fetch(dev, data, length);
}

// The rest of the library's face: present so that nothing falls through to a
// real hidapi behind the preload, and failing, since no mouse uses them.

HID_API_EXPORT hid_device* HID_API_CALL hid_open(unsigned short, unsigned short, const wchar_t*) {
    return nullptr;
}

int HID_API_EXPORT HID_API_CALL hid_write(hid_device*, const unsigned char*, size_t) {
    return -1;
}

int HID_API_EXPORT HID_API_CALL hid_read_timeout(hid_device*, unsigned char*, size_t, int) {
    return -1;
}

int HID_API_EXPORT HID_API_CALL hid_read(hid_device*, unsigned char*, size_t) {
    return -1;
}

int HID_API_EXPORT HID_API_CALL hid_set_nonblocking(hid_device*, int) {
    return -1;
}

int HID_API_EXPORT HID_API_CALL hid_get_input_report(hid_device*, unsigned char*, size_t) {
    return -1;
}

int HID_API_EXPORT_CALL hid_get_manufacturer_string(hid_device*, wchar_t*, size_t) {
    return -1;
}

int HID_API_EXPORT_CALL hid_get_product_string(hid_device*, wchar_t*, size_t) {
    return -1;
}

int HID_API_EXPORT_CALL hid_get_serial_number_string(hid_device*, wchar_t*, size_t) {
    return -1;
}

int HID_API_EXPORT_CALL hid_get_indexed_string(hid_device*, int, wchar_t*, size_t) {
    return -1;
}

struct hid_device_info HID_API_EXPORT* HID_API_CALL hid_get_device_info(hid_device*) {
    return nullptr;
}

// With no device: why the last open failed, as hidapi 0.13 keeps it.
HID_API_EXPORT const wchar_t* HID_API_CALL hid_error(hid_device* dev) {
    if (dev == nullptr) return vm::bus::global_error();
    return L"the virtual mouse supports feature reports only";
}

HID_API_EXPORT const struct hid_api_version* HID_API_CALL hid_version(void) {
    return &VERSION;
}

HID_API_EXPORT const char* HID_API_CALL hid_version_str(void) {
    return HID_API_VERSION_STR;
}

}  // extern "C"
