// The hidapi functions the device layer calls, answered from the fuzzer's
// bytes. Lists and handles are real heap objects, freed only by the calls that
// free them in hidapi, so the sanitizers see a leak, a double free or a use
// after free as they would with the real library.
#include "fuzz_transport.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string_view>
#include <vector>

// A handle remembers its path and is marked dead when closed, so that a use
// after hid_close shows even where no sanitizer watches the heap.
struct hid_device_ {
    static constexpr std::uint32_t OPEN = 0x0BE17A11;
    std::string path;
    std::uint32_t state = OPEN;
};

namespace fuzz_transport {

namespace {

// An enumeration list as hidapi hands it out: one allocation per entry and
// per path, linked through next.
constexpr std::size_t HUGE_LIST = 3000;
constexpr std::size_t LONGEST_PATH = 300;

FuzzedDataProvider* script = nullptr;
Tally counts;
bool huge_list_given = false;         // one per input keeps inputs fast enough to run millions
std::wstring open_error;              // what hid_error(NULL) tells after a failed open
std::vector<hid_device_info*> lists;  // handed out and not yet freed

FuzzedDataProvider& bytes() {
    if (script == nullptr) fail("the transport was used outside an input");
    return *script;
}

// How many entries a list has: mostly a few, sometimes none, sometimes thousands.
std::size_t list_length() {
    const auto choice = bytes().ConsumeIntegral<std::uint8_t>();
    if (choice == 0xFF && !huge_list_given) {
        huge_list_given = true;
        return bytes().ConsumeIntegralInRange<std::size_t>(256, HUGE_LIST);
    }
    return choice % 16;
}

char* copy_of(const std::string& text) {
    char* copy = static_cast<char*>(std::malloc(text.size() + 1));
    if (copy == nullptr) fail("out of memory");
    std::copy(text.begin(), text.end(), copy);
    copy[text.size()] = '\0';
    return copy;
}

// A path: none, one of the shapes real systems report, or any text.
char* path() {
    switch (bytes().ConsumeIntegralInRange<int>(0, 3)) {
        case 0:
            return copy_of("/dev/hidraw" + std::to_string(bytes().ConsumeIntegral<std::uint8_t>()));
        case 1:
            return copy_of("\\\\?\\hid#vid_7f3a&pid_6107&mi_0" +
                           std::to_string(bytes().ConsumeIntegralInRange<int>(0, 9)) + "#7&2a7c1e0&0&0000");
        case 2:
            return copy_of(bytes().ConsumeRandomLengthString(LONGEST_PATH));
        default:
            return nullptr;
    }
}

hid_device_info* entry(unsigned short vendor_id, unsigned short product_id) {
    auto* info = static_cast<hid_device_info*>(std::calloc(1, sizeof(hid_device_info)));
    if (info == nullptr) fail("out of memory");
    info->path = path();
    info->vendor_id = vendor_id;
    // Mostly the product asked for; a platform may report another.
    info->product_id = bytes().ConsumeBool() ? bytes().ConsumeIntegral<unsigned short>() : product_id;
    info->interface_number = bytes().ConsumeIntegralInRange<int>(-1, 4);
    if (bytes().ConsumeBool()) info->interface_number = bytes().ConsumeIntegral<int>();
    return info;
}

bool marked(const hid_device_info& entry) {
    return entry.path != nullptr && std::string_view(entry.path).find("mi_02") != std::string_view::npos;
}

// Pointer identity on purpose: hidapi's caller passes the entry's own path.
Opened classify(const char* path) {
    for (const hid_device_info* list : lists) {
        bool any_marked = false;
        for (const hid_device_info* e = list; e != nullptr; e = e->next)
            any_marked = any_marked || marked(*e);
        for (const hid_device_info* e = list; e != nullptr; e = e->next) {
            if (e->path != path) continue;
            const bool command = any_marked ? marked(*e) : e->interface_number == 2;
            return command ? Opened::command_interface : Opened::other_entry;
        }
    }
    return Opened::unlisted;
}

}  // namespace

void begin(FuzzedDataProvider& provider) {
    script = &provider;
    counts = {};
    lists.clear();
    huge_list_given = false;
    open_error.clear();
}

const Tally& tally() {
    return counts;
}

hid_device* open_directly() {
    ++counts.open_handles;
    return new hid_device{"direct"};
}

void fail(const char* what) {
    std::fprintf(stderr, "property broken: %s\n", what);
    std::abort();
}

}  // namespace fuzz_transport

namespace ft = fuzz_transport;

extern "C" {

int HID_API_EXPORT HID_API_CALL hid_init(void) {
    return ft::bytes().ConsumeIntegral<std::uint8_t>() == 0xFF ? -1 : 0;
}

int HID_API_EXPORT HID_API_CALL hid_exit(void) {
    return 0;
}

struct hid_device_info HID_API_EXPORT* HID_API_CALL hid_enumerate(unsigned short vendor_id,
                                                                  unsigned short product_id) {
    const std::size_t length = ft::list_length();
    hid_device_info* head = nullptr;
    hid_device_info** tail = &head;
    for (std::size_t i = 0; i < length; ++i) {
        *tail = ft::entry(vendor_id, product_id);
        tail = &(*tail)->next;
    }
    if (head != nullptr) {
        ++ft::counts.lists_outstanding;
        ft::lists.push_back(head);
    }
    return head;
}

void HID_API_EXPORT HID_API_CALL hid_free_enumeration(struct hid_device_info* devs) {
    if (devs == nullptr) return;
    const auto listed = std::find(ft::lists.begin(), ft::lists.end(), devs);
    ft::require(listed != ft::lists.end(), "a list was freed that hid_enumerate did not hand out");
    ft::lists.erase(listed);
    --ft::counts.lists_outstanding;
    while (devs != nullptr) {
        hid_device_info* next = devs->next;
        std::free(devs->path);
        std::free(devs);
        devs = next;
    }
}

HID_API_EXPORT hid_device* HID_API_CALL hid_open_path(const char* path) {
    ft::require(path != nullptr, "hid_open_path was given no path");
    ft::counts.opened = ft::classify(path);
    if (ft::bytes().ConsumeIntegral<std::uint8_t>() == 0xFF) {
        // A failed open leaves errno and a reason of any wide characters:
        // unpaired surrogates, values past Unicode, negative ones.
        errno = ft::bytes().PickValueInArray({0, EACCES, EPERM, EIO, ENOENT, EBUSY});
        ft::open_error.clear();
        const auto length = ft::bytes().ConsumeIntegralInRange<std::size_t>(0, 80);
        for (std::size_t i = 0; i < length; ++i) {
            const auto character = static_cast<wchar_t>(ft::bytes().ConsumeIntegral<std::uint32_t>());
            if (character != L'\0') ft::open_error += character;
        }
        return nullptr;
    }
    ++ft::counts.open_handles;
    return new hid_device{path};
}

void HID_API_EXPORT HID_API_CALL hid_close(hid_device* dev) {
    ft::require(dev != nullptr, "hid_close was given no handle");
    ft::require(dev->state == hid_device::OPEN, "a handle was closed twice");
    --ft::counts.open_handles;
    dev->state = 0;
    delete dev;
}

// Written: all of it, nothing, a part, or a failure.
int HID_API_EXPORT HID_API_CALL hid_send_feature_report(hid_device* dev, const unsigned char* data,
                                                        size_t length) {
    ft::require(dev != nullptr && data != nullptr, "a report was sent without a handle or data");
    ft::require(dev->state == hid_device::OPEN, "a report was sent on a closed handle");
    ft::require(length == ZEP_REPORT_SIZE, "a report of another length than 65 was sent");
    ++ft::counts.sends;
    std::copy_n(data, ZEP_REPORT_SIZE, ft::counts.last_request.begin());
    switch (ft::bytes().ConsumeIntegral<std::uint8_t>() % 4) {
        case 0:
            return static_cast<int>(length);
        case 1:
            return -1;
        case 2:
            return 0;
        default:
            return ft::bytes().ConsumeIntegralInRange<int>(1, static_cast<int>(length));
    }
}

// Answered: the mouse's bytes, accepted unless the script says otherwise; the
// request echoed back; a short answer; or a failure that may leave garbage.
int HID_API_EXPORT HID_API_CALL hid_get_feature_report(hid_device* dev, unsigned char* data, size_t length) {
    ft::require(dev != nullptr && data != nullptr, "an answer was fetched without a handle or buffer");
    ft::require(dev->state == hid_device::OPEN, "an answer was fetched on a closed handle");
    ft::require(length == ZEP_REPORT_SIZE, "an answer of another length than 65 was asked for");
    ++ft::counts.fetches;
    zep_report answer{};
    const auto form = ft::bytes().ConsumeIntegral<std::uint8_t>();
    if (form % 4 == 3) {
        answer = ft::counts.last_request;
    } else {
        const std::vector<std::uint8_t> given = ft::bytes().ConsumeBytes<std::uint8_t>(ZEP_REPORT_SIZE);
        std::copy(given.begin(), given.end(), answer.begin());
    }
    // Bit 4 clear: the status byte says accepted, as a working mouse's does.
    if ((form & 0x10) == 0) answer[ZEP_OFFSET_STATUS] = ZEP_STATUS_OK;
    std::size_t delivered = length;
    switch (form % 4) {
        case 1:
            std::copy_n(answer.begin(), length, data);
            ft::counts.last_answer = {};
            ft::counts.last_fetch_result = -1;
            return -1;
        case 2:
            delivered = ft::bytes().ConsumeIntegralInRange<std::size_t>(0, length);
            break;
        default:
            break;
    }
    std::copy_n(answer.begin(), delivered, data);
    ft::counts.last_answer = {};
    std::copy_n(answer.begin(), delivered, ft::counts.last_answer.begin());
    ft::counts.last_fetch_result = static_cast<int>(delivered);
    return static_cast<int>(delivered);
}

// The rest of hidapi: never called by the device layer.
HID_API_EXPORT hid_device* HID_API_CALL hid_open(unsigned short, unsigned short, const wchar_t*) {
    ft::fail("hid_open is not used");
}

// The device layer asks for the reason of a failed open only.
HID_API_EXPORT const wchar_t* HID_API_CALL hid_error(hid_device* dev) {
    ft::require(dev == nullptr, "hid_error was asked about a handle");
    return ft::open_error.empty() && ft::bytes().ConsumeBool() ? nullptr : ft::open_error.c_str();
}

}  // extern "C"
