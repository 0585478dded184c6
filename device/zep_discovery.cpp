// Finding the mouse: the first probe row whose product id is present wins,
// and its command interface (USB interface 2) is opened.
#include <cerrno>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "zep.h"
#include "zep_device_lock.h"
#include "zep_discovery_failure.h"
#include "zep_models.h"

namespace {

// What discovery opened last: how to find it again in the device list.
struct opened_device {
    std::uint16_t product_id = 0;
    std::string path;
};
opened_device last_opened;

constexpr std::string_view INTERFACE_2_MARKER = "mi_02";
constexpr int COMMAND_INTERFACE = 2;

bool path_is_marked(const hid_device_info& entry) {
    return entry.path != nullptr &&
           std::string_view(entry.path).find(INTERFACE_2_MARKER) != std::string_view::npos;
}

// Windows paths name the interface; hidraw paths do not, so there the
// enumeration's interface number decides. One entry per mouse of the list.
std::vector<const hid_device_info*> command_interfaces(const hid_device_info* list) {
    std::vector<const hid_device_info*> found;
    for (const hid_device_info* entry = list; entry != nullptr; entry = entry->next)
        if (path_is_marked(*entry)) found.push_back(entry);
    if (!found.empty()) return found;
    for (const hid_device_info* entry = list; entry != nullptr; entry = entry->next)
        if (entry->interface_number == COMMAND_INTERFACE && entry->path != nullptr) found.push_back(entry);
    return found;
}

const hid_device_info* command_interface(const hid_device_info* list) {
    const auto found = command_interfaces(list);
    return found.empty() ? nullptr : found.front();
}

// The product id of the mouse behind zep_Handle; 0 while none is open.
std::uint16_t opened_product_id = 0;

// Opens the row's command interface (none: nothing listed to open) and, on
// success, makes it the device every exchange talks to.
void open_command_interface(const zep_probe_row& row, const hid_device_info* entry, struct_zep_init& found) {
    hid_device* opened = nullptr;
    if (entry == nullptr) {
        zep_detail::note_unlisted_interface(row);
    } else {
        errno = 0;
        opened = hid_open_path(entry->path);
        // errno and hid_error(NULL) tell why, until the next hidapi call.
        if (opened == nullptr) zep_detail::note_failed_open(row, errno);
    }
    found.wireless = is_wireless ? 1 : 0;
    // Without an open interface the old handle stays, and the window treats
    // the result like a missing mouse.
    if (opened == nullptr) {
        found.status = -1;
        return;
    }
    zep_device_lock lock(entry->path);
    last_opened = {row.product_id, entry->path};
    if (zep_Handle != nullptr) hid_close(zep_Handle);
    zep_Handle = opened;
    opened_product_id = row.product_id;
    zep_exchange_lock() = std::move(lock);
    found.status = 0;
}

}  // namespace

std::unique_ptr<struct_zep_init> zep_init() {
    auto found = std::make_unique<struct_zep_init>();
    zep_detail::forget_discovery_failure();
    if (hid_init() != 0) {
        *found = {.model = 0, .wireless = is_wireless ? 1 : 0, .status = -1};
        return found;
    }

    hid_device_info* list = nullptr;
    const zep_probe_row* tried = nullptr;
    for (const zep_probe_row& row : ZEP_PROBE_LIST) {
        list = hid_enumerate(ZEP_VENDOR_ID, row.product_id);
        is_wireless = row.wireless;
        found->model = row.model;
        tried = &row;
        if (list != nullptr) break;
    }
    if (list == nullptr) {
        *found = {.model = -1, .wireless = 0, .status = -1};
        return found;
    }

    open_command_interface(*tried, command_interface(list), *found);
    hid_free_enumeration(list);
    return found;
}

std::vector<struct_zep_found_mouse> zep_list_mice() {
    std::vector<struct_zep_found_mouse> mice;
    if (hid_init() != 0) return mice;
    for (const zep_probe_row& row : ZEP_PROBE_LIST) {
        hid_device_info* list = hid_enumerate(ZEP_VENDOR_ID, row.product_id);
        for (const hid_device_info* entry : command_interfaces(list))
            mice.push_back({row.product_id, row.model, row.wireless, entry->path});
        if (list != nullptr) hid_free_enumeration(list);
    }
    return mice;
}

std::unique_ptr<struct_zep_init> zep_init_mouse(const struct_zep_found_mouse& mouse) {
    auto found = std::make_unique<struct_zep_init>();
    zep_detail::forget_discovery_failure();
    *found = {.model = -1, .wireless = 0, .status = -1};
    const zep_probe_row* row = nullptr;
    for (const zep_probe_row& each : ZEP_PROBE_LIST)
        if (each.product_id == mouse.product_id) row = &each;
    if (row == nullptr || hid_init() != 0) return found;

    hid_device_info* list = hid_enumerate(ZEP_VENDOR_ID, row->product_id);
    const hid_device_info* entry = nullptr;
    for (const hid_device_info* each : command_interfaces(list))
        if (entry == nullptr && mouse.path == each->path) entry = each;
    // Gone since it was listed: like a mouse that is not there.
    if (entry != nullptr) {
        is_wireless = row->wireless;
        found->model = row->model;
        open_command_interface(*row, entry, *found);
    }
    if (list != nullptr) hid_free_enumeration(list);
    return found;
}

bool zep_get_product_id(std::uint16_t* product_id) {
    if (zep_Handle == nullptr || opened_product_id == 0) return false;
    *product_id = opened_product_id;
    return true;
}

int zep_exit() {
    if (zep_Handle != nullptr) {
        hid_close(zep_Handle);
        zep_Handle = nullptr;
    }
    opened_product_id = 0;
    zep_exchange_lock() = zep_device_lock();
    last_opened = {};
    return hid_exit();
}

bool zep_device_present() {
    if (zep_Handle == nullptr || last_opened.path.empty()) return false;
    hid_device_info* list = hid_enumerate(ZEP_VENDOR_ID, last_opened.product_id);
    bool listed = false;
    for (const hid_device_info* entry = list; entry != nullptr && !listed; entry = entry->next)
        listed = entry->path != nullptr && last_opened.path == entry->path;
    if (list != nullptr) hid_free_enumeration(list);
    return listed;
}

bool zep_get_device_path(std::string* path) {
    if (zep_Handle == nullptr || last_opened.path.empty()) return false;
    *path = last_opened.path;
    return true;
}
