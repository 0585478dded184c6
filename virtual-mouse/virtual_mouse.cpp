// The bus of emulated mice: plugged devices, open handles, enumeration lists,
// the log and the counters. The exchange path (send, fetch) allocates nothing
// while the log stays within its reserve.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "bus.h"
#include "firmware.h"
#include "shared_answer.h"
#include "zep_models.h"

// One open interface of a device. A request's answer waits here for the fetch.
struct hid_device_ {
    // Index into the bus's device deque, looked up through device_at on every send and fetch, so a
    // handle never holds a pointer to its Device.
    virtual_mouse::DeviceId device;
    int interface_number;
    // Compared by reachable with the device's generation. replug raises the device's count, so a
    // handle opened at 0 fails every send and fetch once the device has been replugged to 1, even
    // though it is plugged again.
    int generation = 0;  // the device's plug generation when it was opened
    virtual_mouse::Report answer{};
    // Set by every send that gets past its failure checks, rejections included. Cleared by every
    // fetch that gets past its own checks, so a second fetch with no send between them is answered
    // with a rejection.
    bool answer_pending = false;
};

namespace virtual_mouse {

namespace {

// Each device has this many paths; the paths array size and every per-interface loop use it.
constexpr int INTERFACES = 3;
// Only requests to this interface reach firmware::answer in send. enumerate leaves it out when
// hides_interface_2 is set.
constexpr int COMMAND_INTERFACE = 2;
// Reserved in the Bus constructor and again by reset, so push_back into the log does not
// reallocate until 8192 entries have been recorded.
constexpr std::size_t LOG_RESERVE = 8192;
constexpr std::size_t ERROR_RESERVE = 1024;
constexpr unsigned short RELEASE_NUMBER = 0x0100;

// Usage page and usage of interfaces 0 (mouse), 1 (keyboard keys) and
// 2 (the vendor's command reports).
constexpr std::array<std::array<unsigned short, 2>, INTERFACES> USAGES{
    {{0x0001, 0x0002}, {0x0001, 0x0006}, {0xFF00, 0x0001}}};

// Lives in a deque indexed by DeviceId. Only reset removes entries, so a device's id stays valid
// for the life of the bus.
struct Device {
    std::uint16_t vendor_id;
    std::uint16_t product_id;
    firmware::Link link;
    std::array<std::string, INTERFACES> paths;
    Settings settings;
    Faults faults;
    // Set false only by pull_out and true again by replug; present and reachable check it on every
    // lookup.
    bool plugged = true;
    bool numbered = true;  // entries report their interface number, not -1
    int generation = 0;    // counts replugs: a handle from an earlier one is dead
};

// One list handed out by hid_enumerate; the entries point into `paths`.
struct Enumeration {
    std::vector<std::string> paths;
    std::vector<hid_device_info> entries;
};

// Lets the unique_ptr close the trace file when set_trace_file replaces it or reset drops it.
struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

// All state of the bus. Handles and lists are held through unique_ptr, so the hid_device and
// hid_device_info pointers handed out stay fixed while these vectors grow.
struct Bus {
    std::deque<Device> devices;  // a deque keeps settings() and faults() references valid
    std::vector<std::unique_ptr<hid_device>> handles;
    std::vector<std::unique_ptr<Enumeration>> lists;
    std::vector<LogEntry> log;
    std::vector<ProtocolError> errors;
    Counters counters;
    bool init_fails = false;
    // Set by every call that goes through controlled_bus (plug, unplug, replug, reset,
    // set_init_fails) and read by bus::controlled; nothing clears it.
    bool controlled = false;
    // Goes up by three per plug, whatever the path style, and only reset sets it back to 0. The
    // first device gets hidraw0 to hidraw2, the second hidraw3 to hidraw5.
    int next_hidraw = 0;
    std::unique_ptr<std::FILE, FileCloser> trace;
    std::wstring global_error;  // why the last open failed; empty when it did not
    // Pairs of id and callback. reset clears neither these nor next_listener, so listener ids are
    // never handed out twice.
    std::vector<std::pair<int, HotplugListener>> listeners;
    int next_listener = 0;

    Bus() { reserve(); }
    void reserve() {
        log.reserve(LOG_RESERVE);
        errors.reserve(ERROR_RESERVE);
    }
};

// Function-local static: built on first use by any caller, then shared by all.
Bus& the_bus() {
    static Bus bus;
    return bus;
}

Bus& controlled_bus() {
    Bus& bus = the_bus();
    bus.controlled = true;
    return bus;
}

// ---- Trace file ------------------------------------------------------------

struct Tag {
    // 32 bytes hold the longest tag, "7F3A:6107 if2" plus its terminator.
    std::array<char, 32> text{};
};

// "7F3A:6107 if2", or "7F3A:6107" for the device as a whole.
Tag tag_of(const Device& device, int interface_number = -1) {
    Tag tag;
    // Both ids print as four hex digits, so used is 9 and the interface suffix is written right
    // after it.
    const int used =
        std::snprintf(tag.text.data(), tag.text.size(), "%04X:%04X", device.vendor_id, device.product_id);
    if (interface_number >= 0)
        std::snprintf(tag.text.data() + used, tag.text.size() - static_cast<std::size_t>(used), " if%d",
                      interface_number);
    return tag;
}

void trace(const char* event, const char* detail) {
    Bus& bus = the_bus();
    if (!bus.trace) return;
    // An empty detail, as init and exit pass, gets no separating space.
    std::fprintf(bus.trace.get(), "%s%s%s\n", event, *detail != '\0' ? " " : "", detail);
    // Flushed after each line, so the file holds every event up to the last one even if the
    // process dies.
    std::fflush(bus.trace.get());
}

void trace_report(const char* event, const char* who, const Report& report, std::size_t length) {
    if (!the_bus().trace) return;
    // Three characters per byte for " %02X", plus room for the tag and the terminator.
    std::array<char, 32 + REPORT_SIZE * 3> line{};
    int used = std::snprintf(line.data(), line.size(), "%s", who);
    // send traces with the caller's length, which may exceed 65, so only the report's own bytes
    // are printed.
    for (std::size_t i = 0; i < length && i < REPORT_SIZE; ++i)
        used += std::snprintf(line.data() + used, line.size() - static_cast<std::size_t>(used), " %02X",
                              report[i]);
    trace(event, line.data());
}

// ---- Devices and handles ---------------------------------------------------

Device* device_at(DeviceId id) {
    Bus& bus = the_bus();
    // Negative ids and ids past the end both give nullptr, so unplug, replug, plugged and path_of
    // ignore them.
    if (id < 0 || static_cast<std::size_t>(id) >= bus.devices.size()) return nullptr;
    return &bus.devices[static_cast<std::size_t>(id)];
}

void announce(const Device& device, bool added) {
    // A copy: a listener may add or remove listeners.
    const auto listeners = the_bus().listeners;
    // One event per interface for each listener, in path order: plugging with two listeners makes
    // six calls.
    for (const std::string& path : device.paths)
        for (const auto& [id, listener] : listeners) listener(Hotplug{added, path});
}

void pull_out(Device& device) {
    // A second pull_out of the same device neither traces nor announces again.
    if (!device.plugged) return;
    device.plugged = false;
    trace("unplugged", tag_of(device).text.data());
    announce(device, false);
}

// A device whose countdown has run out leaves the bus when it is next looked at.
bool present(Device& device) {
    // fetch pulls a device out when its countdown reaches 0. This also catches unplug_after set to
    // 0 directly through faults(); -1 never triggers it.
    if (device.plugged && device.faults.unplug_after == 0) pull_out(device);
    return device.plugged;
}

// A handle reaches its device only while the device is plugged in as it was
// when the handle was opened.
bool reachable(Device& device, const hid_device& handle) {
    return present(device) && device.generation == handle.generation;
}

// Uses up one count of a positive fault counter. With 3 it gives true three times and then false;
// 0 and negative values are left alone.
bool take(int& countdown) {
    if (countdown <= 0) return false;
    --countdown;
    return true;
}

// Compares addresses only, so a stale or foreign pointer is turned away without being
// dereferenced.
hid_device* known(const hid_device* handle) {
    for (const auto& open : the_bus().handles)
        if (open.get() == handle) return open.get();
    return nullptr;
}

void update_handle_counters() {
    Bus& bus = the_bus();
    bus.counters.open_handles = static_cast<int>(bus.handles.size());
    bus.counters.lists_outstanding = static_cast<int>(bus.lists.size());
}

void record(LogEntry::Kind kind, const hid_device* handle, const Report& report, int result) {
    Bus& bus = the_bus();
    // A handle the bus does not know is logged with device and interface -1.
    bus.log.push_back({kind, handle != nullptr ? handle->device : -1,
                       handle != nullptr ? handle->interface_number : -1, report, result});
}

void protocol_error(const hid_device& handle, const Report& request, std::string reason) {
    Bus& bus = the_bus();
    // device_at cannot fail here: the handle is a known one, and reset clears handles together
    // with devices.
    const Tag tag = tag_of(*device_at(handle.device), handle.interface_number);
    std::array<char, 256> line{};
    std::snprintf(line.data(), line.size(), "%s %s", tag.text.data(), reason.c_str());
    trace("protocol-error", line.data());
    bus.errors.push_back({handle.device, request, std::move(reason)});
}

// A failed hid_open_path as hidraw reports it: errno set, and hid_error(NULL)
// naming the path and the system's reason.
hid_device* refuse_open(const char* event, const char* path, int error_number) {
    trace(event, path);
    std::array<char, 512> text{};
    // Built before errno is set, since strerror, snprintf and mbstowcs may change errno.
    std::snprintf(text.data(), text.size(), "Failed to open a device with path '%s': %s", path,
                  std::strerror(error_number));
    std::wstring wide(text.size(), L'\0');
    const std::size_t length = std::mbstowcs(wide.data(), text.data(), wide.size());
    // If conversion fails, mbstowcs returns -1 and the message becomes empty, so global_error
    // falls back to "Success".
    wide.resize(length == static_cast<std::size_t>(-1) ? 0 : length);
    the_bus().global_error = std::move(wide);
    errno = error_number;
    return nullptr;
}

std::string make_path(const Device& device, int interface_number, PathStyle style, int hidraw_number,
                      DeviceId id) {
    std::array<char, 128> path{};
    if (style == PathStyle::hidraw) {
        // hidraw paths carry only the running number and no interface marker.
        std::snprintf(path.data(), path.size(), "/dev/hidraw%d", hidraw_number);
    } else {
        std::snprintf(
            path.data(), path.size(),
            "\\\\?\\hid#vid_%04x&pid_%04x&mi_%02d#8&%07x&0&0000#{4d1e55b2-f16f-11cf-88cb-001111000030}",
            device.vendor_id, device.product_id, interface_number, 0x2a7c1e0 + id);
    }
    return path.data();
}

}  // namespace

// ---- Control interface -----------------------------------------------------

DeviceId plug(std::uint16_t vendor_id, std::uint16_t product_id, Settings settings, PathStyle style) {
    Bus& bus = controlled_bus();
    // The new device's index, taken before emplace_back adds it.
    const auto id = static_cast<DeviceId>(bus.devices.size());
    // Room for a full macro table, so that creating a macro allocates nothing.
    settings.macros.reserve(255);
    Device& device = bus.devices.emplace_back(
        Device{vendor_id, product_id, firmware::link_of(vendor_id, product_id), {}, std::move(settings), {}});
    device.numbered = style != PathStyle::marked_unnumbered;
    for (int i = 0; i < INTERFACES; ++i)
        device.paths[static_cast<std::size_t>(i)] = make_path(device, i, style, bus.next_hidraw++, id);
    std::array<char, 200> line{};
    std::snprintf(line.data(), line.size(), "%s %s", tag_of(device).text.data(),
                  device.paths[COMMAND_INTERFACE].c_str());
    trace("plugged", line.data());
    // Announced after the paths are set, so listeners hear every interface's node.
    announce(device, true);
    return id;
}

void unplug(DeviceId device) {
    controlled_bus();
    // Unknown ids are ignored.
    if (Device* found = device_at(device)) pull_out(*found);
}

void replug(DeviceId device) {
    controlled_bus();
    Device* found = device_at(device);
    // present may pull out a device whose countdown has run out, and then replug goes ahead. A
    // device still plugged is left as it is.
    if (found == nullptr || present(*found)) return;
    found->plugged = true;
    ++found->generation;
    // Cleared, or the countdown left at 0 would pull the device out again at its next lookup.
    found->faults.unplug_after = -1;
    trace("replugged", tag_of(*found).text.data());
    announce(*found, true);
}

int add_hotplug_listener(HotplugListener listener) {
    Bus& bus = the_bus();
    const int id = bus.next_listener++;
    bus.listeners.emplace_back(id, std::move(listener));
    return id;
}

void remove_hotplug_listener(int id) {
    // An unknown id removes nothing.
    std::erase_if(the_bus().listeners, [id](const auto& entry) { return entry.first == id; });
}

bool plugged(DeviceId device) {
    Device* found = device_at(device);
    return found != nullptr && present(*found);
}

void reset() {
    Bus& bus = controlled_bus();
    bus.devices.clear();
    // Frees every open handle and every enumeration list the program still holds.
    bus.handles.clear();
    bus.lists.clear();
    bus.log.clear();
    bus.errors.clear();
    bus.counters = {};
    bus.init_fails = false;
    bus.next_hidraw = 0;
    bus.trace.reset();
    bus.global_error.clear();
    shared_answer::detach();
    bus.reserve();
}

Settings& settings(DeviceId device) {
    // at throws for an unknown id. The reference stays valid across later plugs, since
    // emplace_back on a deque does not move existing elements.
    return the_bus().devices.at(static_cast<std::size_t>(device)).settings;
}

Faults& faults(DeviceId device) {
    return the_bus().devices.at(static_cast<std::size_t>(device)).faults;
}

void set_init_fails(bool fails) {
    controlled_bus().init_fails = fails;
}

const std::vector<LogEntry>& log() {
    return the_bus().log;
}

void clear_log() {
    the_bus().log.clear();
}

std::vector<Report> sent() {
    std::vector<Report> requests;
    for (const LogEntry& entry : the_bus().log)
        if (entry.kind == LogEntry::Kind::send && entry.result != -1) requests.push_back(entry.report);
    return requests;
}

int writes_sent() {
    const std::vector<Report> requests = sent();
    return static_cast<int>(std::count_if(requests.begin(), requests.end(), [](const Report& request) {
        // A write is a request whose code byte lacks the read flag.
        return (request[firmware::OFFSET_CODE] & firmware::READ_FLAG) == 0;
    }));
}

const std::vector<ProtocolError>& protocol_errors() {
    return the_bus().errors;
}

const Counters& counters() {
    return the_bus().counters;
}

DeviceId device_of(const hid_device* handle) {
    const hid_device* open = known(handle);
    return open != nullptr ? open->device : -1;
}

int interface_of(const hid_device* handle) {
    const hid_device* open = known(handle);
    return open != nullptr ? open->interface_number : -1;
}

std::string path_of(DeviceId device, int interface_number) {
    const Device* found = device_at(device);
    // Empty for an unknown device or an interface outside 0 to 2.
    if (found == nullptr || interface_number < 0 || interface_number >= INTERFACES) return {};
    return found->paths[static_cast<std::size_t>(interface_number)];
}

std::string describe(DeviceId device) {
    const Device* found = device_at(device);
    if (found == nullptr) return "no device";
    const std::string ids = std::string(" (") + tag_of(*found).text.data() + ")";
    if (found->vendor_id != ZEP_VENDOR) return "another vendor's device" + ids;
    const auto row =
        std::find_if(ZEP_PROBE_LIST.begin(), ZEP_PROBE_LIST.end(),
                     [found](const zep_probe_row& r) { return r.product_id == found->product_id; });
    // The vendor matches, but the product is not in ZEP_PROBE_LIST.
    if (row == ZEP_PROBE_LIST.end()) return "an unknown device of the mouse's vendor" + ids;
    return std::string(zep_model(row->model).name) +
           (row->wireless ? " through its receiver" : " on its cable") + ids;
}

// ---- What the hidapi functions do ------------------------------------------

namespace bus {

bool controlled() {
    return the_bus().controlled;
}

int device_count() {
    return static_cast<int>(the_bus().devices.size());
}

void set_trace_file(std::FILE* file) {
    the_bus().trace.reset(file);
}

int init() {
    Bus& bus = the_bus();
    ++bus.counters.inits;
    // Counted whether or not it fails.
    const int result = bus.init_fails ? -1 : 0;
    trace(result == 0 ? "init" : "init-failed", "");
    return result;
}

int exit() {
    Bus& bus = the_bus();
    ++bus.counters.exits;
    // A snapshot that later closes do not change.
    bus.counters.handles_open_at_last_exit = static_cast<int>(bus.handles.size());
    trace("exit", "");
    return 0;
}

hid_device_info* enumerate(std::uint16_t vendor_id, std::uint16_t product_id) {
    Bus& bus = the_bus();
    ++bus.counters.enumerations;
    std::vector<const Device*> matching;
    for (Device& device : bus.devices) {
        // present may pull out devices whose countdown has run out, so they are not listed.
        if (!present(device)) continue;
        if ((vendor_id == 0 || device.vendor_id == vendor_id) &&
            (product_id == 0 || device.product_id == product_id))
            matching.push_back(&device);
    }

    auto list = std::make_unique<Enumeration>();
    // Reserved for the largest possible count, so paths never reallocates after entries start
    // pointing into its strings.
    list->paths.reserve(matching.size() * INTERFACES);  // no reallocation: entries point into these
    for (const Device* device : matching) {
        for (int i = 0; i < INTERFACES; ++i) {
            if (i == COMMAND_INTERFACE && device->faults.hides_interface_2) continue;
            const auto index = static_cast<std::size_t>(i);
            list->paths.push_back(device->paths[index]);
            hid_device_info info{};
            info.vendor_id = device->vendor_id;
            info.product_id = device->product_id;
            info.release_number = RELEASE_NUMBER;
            info.usage_page = USAGES[index][0];
            info.usage = USAGES[index][1];
            // -1 for devices plugged with the marked_unnumbered style.
            info.interface_number = device->numbered ? i : -1;
            info.bus_type = HID_API_BUS_USB;
            list->entries.push_back(info);
        }
    }
    std::array<char, 40> query{};
    // Traced as the query ids and the entry count, for example "7F3A:0000 3".
    std::snprintf(query.data(), query.size(), "%04X:%04X %zu", vendor_id, product_id, list->entries.size());
    trace("enumerate", query.data());
    // An empty list is freed when its unique_ptr goes out of scope and never counts as
    // outstanding.
    if (list->entries.empty()) return nullptr;

    // Links are set only after entries has stopped growing, since push_back may have moved its
    // elements.
    for (std::size_t k = 0; k < list->entries.size(); ++k) {
        list->entries[k].path = list->paths[k].data();
        list->entries[k].next = k + 1 < list->entries.size() ? &list->entries[k + 1] : nullptr;
    }
    // free_enumeration finds the list again by this pointer.
    hid_device_info* head = list->entries.data();
    bus.lists.push_back(std::move(list));
    update_handle_counters();
    return head;
}

void free_enumeration(hid_device_info* head) {
    Bus& bus = the_bus();
    ++bus.counters.enumerations_freed;
    // A null or unknown head removes nothing, but the call still counts as freed.
    std::erase_if(bus.lists, [head](const auto& list) { return list->entries.data() == head; });
    update_handle_counters();
}

const wchar_t* global_error() {
    const std::wstring& error = the_bus().global_error;
    return error.empty() ? L"Success" : error.c_str();
}

hid_device* open_path(const char* path) {
    Bus& bus = the_bus();
    // Cleared first, so a successful open leaves hid_error(NULL) at "Success".
    bus.global_error.clear();
    if (path == nullptr) return refuse_open("open-failed", "(null)", EINVAL);
    for (std::size_t id = 0; id < bus.devices.size(); ++id) {
        Device& device = bus.devices[id];
        // Paths of unplugged devices are skipped and end in ENOENT.
        if (!present(device)) continue;
        for (int i = 0; i < INTERFACES; ++i) {
            if (device.paths[static_cast<std::size_t>(i)] != path) continue;
            // When both faults are set, the denial wins.
            if (device.faults.open_denied) return refuse_open("open-denied", path, EACCES);
            if (device.faults.open_fails) return refuse_open("open-failed", path, EIO);
            bus.handles.push_back(
                std::make_unique<hid_device>(hid_device{static_cast<DeviceId>(id), i, device.generation}));
            ++bus.counters.opens;
            update_handle_counters();
            std::array<char, 200> line{};
            std::snprintf(line.data(), line.size(), "%s %s", tag_of(device, i).text.data(), path);
            trace("open", line.data());
            return bus.handles.back().get();
        }
    }
    return refuse_open("open-failed", path, ENOENT);
}

void close(hid_device* handle) {
    Bus& bus = the_bus();
    ++bus.counters.closes;
    // Every call counts as a close, but only a known handle is traced and freed.
    if (const hid_device* open = known(handle)) {
        trace("close", tag_of(*device_at(open->device), open->interface_number).text.data());
        std::erase_if(bus.handles, [handle](const auto& candidate) { return candidate.get() == handle; });
    }
    update_handle_counters();
}

int send(hid_device* handle, const unsigned char* data, std::size_t length) {
    Report request{};
    // The request is zero-padded, and at most 65 bytes are copied.
    if (data != nullptr) std::copy_n(data, std::min(length, REPORT_SIZE), request.begin());
    hid_device* open = known(handle);
    Device* device = open != nullptr ? device_at(open->device) : nullptr;
    if (device == nullptr || data == nullptr || !reachable(*device, *open) ||
        take(device->faults.sends_fail)) {
        record(LogEntry::Kind::send, open, request, -1);
        trace_report("send-failed",
                     device != nullptr ? tag_of(*device, open->interface_number).text.data() : "-", request,
                     length);
        return -1;
    }
    // The caller's length is returned even when it is wrong: a 64-byte send returns 64 and is
    // answered with a rejection.
    const int result = static_cast<int>(length);
    record(LogEntry::Kind::send, open, request, result);
    trace_report("send", tag_of(*device, open->interface_number).text.data(), request, length);

    std::string error;
    if (length != REPORT_SIZE) {
        error = "report of " + std::to_string(length) + " bytes, expected 65";
        open->answer = firmware::rejection(request);
    } else if (open->interface_number != COMMAND_INTERFACE) {
        error = "command report to interface " + std::to_string(open->interface_number) +
                "; only interface 2 takes them";
        open->answer = firmware::rejection(request);
    } else if (device->link == firmware::Link::receiver && device->settings.connect_state == 0 &&
               (request[firmware::OFFSET_CODE] & ~firmware::READ_FLAG) != firmware::code::connect_state) {
        // No mouse behind the receiver (asleep or off): only the receiver's
        // own connection-state query is answered; the rest is turned down.
        open->answer = firmware::rejection(request);
    } else {
        open->answer = firmware::answer(request, device->link, device->settings, error);
        const Faults& faults = device->faults;
        // Only accepted answers are tampered with, and the settings are then brought in line with
        // the changed answer.
        if (faults.tamper && open->answer[firmware::OFFSET_STATUS] == STATUS_ACCEPTED) {
            faults.tamper(static_cast<std::uint8_t>(request[firmware::OFFSET_CODE] & ~firmware::READ_FLAG),
                          open->answer);
            firmware::adopt(open->answer, device->settings);
        }
        // The echo replaces any answer already made, tampered or not, and firmware::answer has
        // already run on the request.
        if (take(device->faults.echoes)) {
            open->answer = request;
            open->answer[firmware::OFFSET_STATUS] = STATUS_ACCEPTED;
        }
    }
    if (!error.empty()) protocol_error(*open, request, std::move(error));
    // Set for rejections too, so the next fetch returns this rejection and not an error of its
    // own.
    open->answer_pending = true;
    if (shared_answer::attached()) shared_answer::put(open->answer);
    return result;
}

void hotplug_taken(const Hotplug& change) {
    ++the_bus().counters.hotplug_events_taken;
    trace(change.added ? "taken add" : "taken remove", change.node.c_str());
}

int fetch(hid_device* handle, unsigned char* data, std::size_t length) {
    hid_device* open = known(handle);
    Device* device = open != nullptr ? device_at(open->device) : nullptr;
    if (device == nullptr || data == nullptr || !reachable(*device, *open) ||
        take(device->faults.fetches_fail)) {
        record(LogEntry::Kind::fetch, open, Report{}, -1);
        trace("answer-failed", device != nullptr ? tag_of(*device, open->interface_number).text.data() : "-");
        return -1;
    }
    Report answer{};
    bool complete = false;
    // When a shared answer is attached, both the answer and whether one is pending come from it in
    // place of the handle's own.
    if (shared_answer::attached()) open->answer_pending = shared_answer::take(open->answer);
    // A first byte other than 0 asks for another report id; it is turned down even when an answer
    // is pending.
    if (length > 0 && data[0] != 0) {
        Report asked{};
        asked[firmware::OFFSET_REPORT_ID] = data[0];
        protocol_error(*open, asked, "fetch of report id " + std::to_string(data[0]) + ", expected 0");
        answer = firmware::rejection(Report{});
    } else if (!open->answer_pending) {
        protocol_error(*open, Report{}, "fetch with no request to answer");
        answer = firmware::rejection(Report{});
    } else {
        answer = open->answer;
        complete = true;
    }
    // Cleared in all three cases, so even the first fetch that asks with a wrong report id uses up
    // the pending answer.
    open->answer_pending = false;

    Faults& faults = device->faults;
    // Applies to rejections as well as to real answers.
    if (take(faults.bad_status)) answer[firmware::OFFSET_STATUS] = faults.status_byte;
    std::size_t delivered = std::min(length, REPORT_SIZE);
    // With length 65 and short_length 8, 8 bytes are copied and the rest of the caller's buffer is
    // left as it was.
    if (take(faults.short_answers)) delivered = std::min(delivered, faults.short_length);
    std::copy_n(answer.begin(), delivered, data);

    Report logged{};
    // Bytes past what was delivered stay zero in the log entry.
    std::copy_n(answer.begin(), delivered, logged.begin());
    const int result = static_cast<int>(delivered);
    record(LogEntry::Kind::fetch, open, logged, result);
    trace_report("answer", tag_of(*device, open->interface_number).text.data(), logged, delivered);

    // Only complete exchanges count down. With unplug_after 1, this answer is still delivered and
    // the device is then pulled out.
    if (complete && faults.unplug_after > 0 && --faults.unplug_after == 0) pull_out(*device);
    return result;
}

}  // namespace bus

}  // namespace virtual_mouse
