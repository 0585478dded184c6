// Configuration of a preloaded virtual mouse from VIRTUAL_MOUSE_* variables.
// A malformed variable is reported and ignored as a whole; the others apply.
#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "bus.h"
#include "firmware.h"
#include "shared_answer.h"

namespace virtual_mouse {

namespace {

// Names of the variables read by configure_from_environment and configure_once;
// VIRTUAL_MOUSE_CONTROL is only read by control_path and never counts as configuration.
constexpr const char* DEVICES = "VIRTUAL_MOUSE_DEVICES";
constexpr const char* SETTINGS = "VIRTUAL_MOUSE_SETTINGS";
constexpr const char* FAULTS = "VIRTUAL_MOUSE_FAULTS";
constexpr const char* LOG = "VIRTUAL_MOUSE_LOG";
constexpr const char* SHARED_ANSWER = "VIRTUAL_MOUSE_SHARED_ANSWER";
constexpr const char* CONTROL = "VIRTUAL_MOUSE_CONTROL";

// An unset variable and one set to nothing both give an empty view, so the rest of the file treats
// them alike.
std::string_view variable(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? std::string_view(value) : std::string_view();
}

// Only spaces are dropped; a tab or newline stays part of the text and makes a number fail to
// parse.
std::string_view trim(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    return text;
}

// The comma-separated items of a value, blanks around them dropped and empty ones skipped.
std::vector<std::string_view> items(std::string_view text) {
    // For example "a, ,b," gives "a" and "b": the blank item and the empty one after the last
    // comma are skipped. Empty text gives no items.
    std::vector<std::string_view> found;
    while (!text.empty()) {
        const std::size_t comma = text.find(',');
        const std::string_view item = trim(text.substr(0, comma));
        if (!item.empty()) found.push_back(item);
        // Without a comma the whole remaining text was the last item, so the loop ends here.
        text = comma == std::string_view::npos ? std::string_view() : text.substr(comma + 1);
    }
    return found;
}

// Accepts only digits of the base covering the whole text and a value no larger than max; a sign,
// a leftover character or an overflow gives nullopt.
std::optional<unsigned long> parse(std::string_view text, int base, unsigned long max) {
    unsigned long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || value > max)
        return std::nullopt;
    return value;
}

// Decimal, or hexadecimal after "0x".
std::optional<unsigned long> parse_number(std::string_view text, unsigned long max) {
    // std::from_chars does not take a "0x" prefix itself, so it is cut off before parsing in base
    // 16.
    if (text.starts_with("0x") || text.starts_with("0X")) return parse(text.substr(2), 16, max);
    return parse(text, 10, max);
}

// Hexadecimal, with or without "0x" (or "#" for colours).
std::optional<unsigned long> parse_hex(std::string_view text, unsigned long max) {
    // "#" is looked at only when no "0x" came first, so "0x#12" fails to parse.
    if (text.starts_with("0x") || text.starts_with("0X"))
        text.remove_prefix(2);
    else if (text.starts_with("#"))
        text.remove_prefix(1);
    return parse(text, 16, max);
}

std::string quoted(std::string_view text) {
    return "\"" + std::string(text) + "\"";
}

// ---- VIRTUAL_MOUSE_DEVICES ---------------------------------------------------

struct ListedDevice {
    // Filled from VENDOR:PRODUCT/STYLE; a missing vendor or style keeps the defaults set in
    // parse_devices.
    std::uint16_t vendor_id;
    std::uint16_t product_id;
    PathStyle style;
};

// Any bad item rejects the whole list, and error names that item; empty text gives an empty list,
// not a failure. "abcd", "0x1234:abcd" and "1234:abcd/hidraw" are all valid.
std::optional<std::vector<ListedDevice>> parse_devices(std::string_view text, std::string& error) {
    std::vector<ListedDevice> devices;
    for (std::string_view item : items(text)) {
        // Defaults: the ZEP vendor id and native paths, kept when the item has no colon or no
        // slash.
        ListedDevice device{ZEP_VENDOR, 0, NATIVE_PATHS};
        std::string_view ids = item;
        // The style is split off at the first slash before the ids are looked at, so a colon after
        // the slash belongs to the style and makes it unknown.
        if (const std::size_t slash = item.find('/'); slash != std::string_view::npos) {
            const std::string_view style = item.substr(slash + 1);
            ids = item.substr(0, slash);
            if (style == "marked")
                device.style = PathStyle::marked;
            else if (style == "unnumbered")
                device.style = PathStyle::marked_unnumbered;
            else if (style == "hidraw")
                device.style = PathStyle::hidraw;
            else {
                error = quoted(item) + ": path style must be \"marked\", \"unnumbered\" or \"hidraw\"";
                return std::nullopt;
            }
        }
        std::string_view product = ids;
        if (const std::size_t colon = ids.find(':'); colon != std::string_view::npos) {
            const auto vendor = parse_hex(ids.substr(0, colon), 0xFFFF);
            if (!vendor) {
                error = quoted(item) + ": the vendor id is not a hexadecimal number up to FFFF";
                return std::nullopt;
            }
            device.vendor_id = static_cast<std::uint16_t>(*vendor);
            product = ids.substr(colon + 1);
        }
        const auto product_id = parse_hex(product, 0xFFFF);
        if (!product_id) {
            error = quoted(item) + ": the product id is not a hexadecimal number up to FFFF";
            return std::nullopt;
        }
        device.product_id = static_cast<std::uint16_t>(*product_id);
        devices.push_back(device);
    }
    return devices;
}

// ---- VIRTUAL_MOUSE_SETTINGS --------------------------------------------------

struct ByteSetting {
    // key is matched exactly; member points at the one-byte field of Settings that its value is
    // stored into.
    std::string_view key;
    std::uint8_t Settings::*member;
};

// Settings held in a single byte, each taking a number from 0 to 255 in decimal or hex.
constexpr std::array<ByteSetting, 11> BYTE_SETTINGS{{
    {"polling", &Settings::polling},
    {"cur_level", &Settings::cur_level},
    {"level_count", &Settings::level_count},
    {"lift_off", &Settings::lift_off},
    {"angle", &Settings::angle},
    {"motion", &Settings::motion},
    {"led_state", &Settings::led_state},
    {"led_effect", &Settings::led_effect},
    {"charging", &Settings::charging},
    {"battery_raw", &Settings::battery_raw},
    {"connect_state", &Settings::connect_state},
}};

// "dpi3" with prefix "dpi" and up to 7 gives 2: the element of level 3.
std::optional<std::size_t> element(std::string_view key, std::string_view prefix, std::size_t count) {
    // The number after the prefix must be from 1 to count; "dpi0", "dpi" alone and one past count
    // all fail, and apply_setting then tries the next kind of key.
    if (!key.starts_with(prefix)) return std::nullopt;
    const auto number = parse(key.substr(prefix.size()), 10, count);
    if (!number || *number == 0) return std::nullopt;
    return *number - 1;
}

// The kind byte the program sends with a function value.
std::uint8_t kind_of(std::uint8_t func) {
    // For example 10 gives 1, 24 gives 3 and 30 gives 2.
    return func <= 23 ? 1 : func == 24 ? 3 : 2;
}

// Applies one key=value; returns what is wrong with it, or nothing.
std::string apply_setting(std::string_view key, std::string_view value, Settings& settings) {
    // Built before the key is known, so every value error quotes the item as it was written.
    const std::string bad = quoted(std::string(key) + "=" + std::string(value));
    for (const ByteSetting& setting : BYTE_SETTINGS) {
        if (key != setting.key) continue;
        const auto number = parse_number(value, 0xFF);
        if (!number) return bad + ": the value must be a number from 0 to 255";
        settings.*setting.member = static_cast<std::uint8_t>(*number);
        return {};
    }
    if (key == "debounce") {
        // The row is kept together with its derived parameters from the firmware table, so the two
        // never disagree.
        const auto number = parse_number(value, 4);
        if (!number) return bad + ": the debounce row must be 0 to 4";
        settings.debounce = static_cast<std::uint8_t>(*number);
        settings.debounce_params = firmware::debounce_parameters(settings.debounce);
        return {};
    }
    if (key == "macro_space") {
        const auto number = parse_number(value, 0xFFFFFFFF);
        if (!number) return bad + ": the value must be a 32-bit number";
        settings.macro_space = static_cast<std::uint32_t>(*number);
        return {};
    }
    // The byte settings, debounce and macro_space are tried first; only then do the numbered
    // prefixes dpi, colour or color and key decide.
    if (const auto k = element(key, "dpi", settings.dpi.size())) {
        const auto number = parse_number(value, 0xFFFF);
        if (!number) return bad + ": a DPI value must be 0 to 65535";
        settings.dpi[*k] = static_cast<std::uint16_t>(*number);
        return {};
    }
    auto colour = element(key, "colour", settings.colour.size());
    if (!colour) colour = element(key, "color", settings.colour.size());
    if (colour) {
        const auto number = parse_hex(value, 0xFFFFFF);
        if (!number) return bad + ": a colour must be hexadecimal RRGGBB";
        settings.colour[*colour] = static_cast<std::uint32_t>(*number);
        return {};
    }
    if (const auto s = element(key, "key", settings.keys.size())) {
        const auto number = parse_number(value, 0xFF);
        if (!number) return bad + ": a function value must be 0 to 255";
        const auto func = static_cast<std::uint8_t>(*number);
        // A key takes the function byte, the kind derived from it, and zero for the two remaining
        // fields.
        settings.keys[*s] = {func, kind_of(func), 0, 0};
        return {};
    }
    return quoted(key) +
           ": unknown setting; known are polling, cur_level, level_count, dpi1 to dpi7, colour1 to colour7, "
           "key1 to key6, debounce, lift_off, angle, motion, led_state, led_effect, charging, battery_raw, "
           "connect_state and macro_space";
}

// Applies the items in order onto settings, which starts as the factory values or as a device's
// current ones (used by "set"). The first bad item fails the whole text and the partly changed
// copy is dropped.
std::optional<Settings> parse_settings(std::string_view text, std::string& error,
                                       Settings settings = factory_settings()) {
    for (std::string_view item : items(text)) {
        // The split is at the first '=', so a value may itself hold '='; key and value are
        // trimmed.
        const std::size_t equals = item.find('=');
        if (equals == std::string_view::npos) {
            error = quoted(item) + ": expected key=value";
            return std::nullopt;
        }
        error = apply_setting(trim(item.substr(0, equals)), trim(item.substr(equals + 1)), settings);
        if (!error.empty()) return std::nullopt;
    }
    return settings;
}

// ---- VIRTUAL_MOUSE_FAULTS ----------------------------------------------------

// A fault meant for one device only: "N:key=value".
struct DeviceFault {
    // The device number is the DeviceId given at plug time; key and optional value are kept as
    // owned strings and applied again later.
    std::size_t device;
    std::string key;
    std::optional<std::string> value;
};

struct FaultChoice {
    Faults faults;
    // Kept out of Faults: it is handed to set_init_fails for the library as a whole.
    bool init_fails = false;
    std::vector<DeviceFault> for_one_device;  // applied on top of `faults`
};

// apply stores a number already checked against max; range only fills the error message.
struct ValuedFault {
    std::string_view key;
    unsigned long max;
    const char* range;  // for the message
    void (*apply)(Faults&, unsigned long);
};

// Capture-less lambdas turn into plain function pointers, which lets the table be constexpr.
constexpr std::array<ValuedFault, 9> VALUED_FAULTS{{
    {"sends_fail", 1'000'000, "a count from 0 to 1000000",
     [](Faults& f, unsigned long n) { f.sends_fail = static_cast<int>(n); }},
    {"fetches_fail", 1'000'000, "a count from 0 to 1000000",
     [](Faults& f, unsigned long n) { f.fetches_fail = static_cast<int>(n); }},
    {"bad_status", 1'000'000, "a count from 0 to 1000000",
     [](Faults& f, unsigned long n) { f.bad_status = static_cast<int>(n); }},
    {"short_answers", 1'000'000, "a count from 0 to 1000000",
     [](Faults& f, unsigned long n) { f.short_answers = static_cast<int>(n); }},
    {"echoes", 1'000'000, "a count from 0 to 1000000",
     [](Faults& f, unsigned long n) { f.echoes = static_cast<int>(n); }},
    {"unplug_after", 1'000'000, "a count from 0 to 1000000",
     [](Faults& f, unsigned long n) { f.unplug_after = static_cast<int>(n); }},
    {"status_byte", 0xFF, "a status byte from 0 to 255",
     [](Faults& f, unsigned long n) { f.status_byte = static_cast<std::uint8_t>(n); }},
    {"short_length", REPORT_SIZE, "a length from 0 to 65",
     [](Faults& f, unsigned long n) { f.short_length = n; }},
    {"clamp_dpi", 0xFFFF, "a DPI limit from 0 to 65535",
     [](Faults& f, unsigned long n) {
         // clamp_dpi becomes a tamper function that rewrites answers through firmware::clamp_dpi,
         // replacing any tamper set before it.
         const auto limit = static_cast<std::uint16_t>(n);
         f.tamper = [limit](std::uint8_t, Report& answer) { firmware::clamp_dpi(answer, limit); };
     }},
}};

// Flags must come bare and valued faults must come with a value; "open_fails=1" and a bare
// "sends_fail" are both rejected.
std::string apply_fault(std::string_view key, std::optional<std::string_view> value, FaultChoice& chosen) {
    const std::array<std::pair<std::string_view, bool*>, 3> flags{{
        {"open_fails", &chosen.faults.open_fails},
        {"open_denied", &chosen.faults.open_denied},
        {"init_fails", &chosen.init_fails},
    }};
    for (const auto& [name, flag] : flags) {
        if (key != name) continue;
        if (value) return quoted(key) + ": takes no value";
        *flag = true;
        return {};
    }
    const auto fault = std::find_if(VALUED_FAULTS.begin(), VALUED_FAULTS.end(),
                                    [key](const ValuedFault& candidate) { return candidate.key == key; });
    if (fault == VALUED_FAULTS.end())
        return quoted(key) +
               ": unknown fault; known are open_fails, open_denied, init_fails, sends_fail, fetches_fail, "
               "bad_status, status_byte, short_answers, short_length, echoes, unplug_after and clamp_dpi";
    if (!value) return quoted(key) + ": needs a value, as in " + std::string(key) + "=1";
    const auto number = parse_number(*value, fault->max);
    if (!number)
        return quoted(std::string(key) + "=" + std::string(*value)) + ": the value must be " + fault->range;
    fault->apply(chosen.faults, *number);
    return {};
}

// Items are key or key=value, with an optional "N:" for one device; the first bad item fails the
// whole text.
std::optional<FaultChoice> parse_faults(std::string_view text, std::string& error) {
    FaultChoice chosen;
    for (std::string_view item : items(text)) {
        const std::size_t equals = item.find('=');
        const std::optional<std::string_view> value =
            equals == std::string_view::npos ? std::nullopt : std::optional(trim(item.substr(equals + 1)));
        std::string_view key = trim(item.substr(0, equals));
        const std::size_t colon = key.find(':');
        if (colon == std::string_view::npos) {
            error = apply_fault(key, value, chosen);
            if (!error.empty()) return std::nullopt;
            continue;
        }
        // For one device: checked now, applied when that device is plugged.
        const auto device = parse_number(trim(key.substr(0, colon)), 0xFFFF);
        key = trim(key.substr(colon + 1));
        if (!device) {
            error = quoted(item) + ": a device number from 0 comes before the colon";
            return std::nullopt;
        }
        if (key == "init_fails") {
            error = quoted(item) + ": init_fails is for the library, not for one device";
            return std::nullopt;
        }
        // Applying into a scratch choice checks key and value now, so faults_of can later replay
        // the entry without checking.
        FaultChoice scratch;
        error = apply_fault(key, value, scratch);
        if (!error.empty()) return std::nullopt;
        chosen.for_one_device.push_back(
            {*device, std::string(key), value ? std::optional(std::string(*value)) : std::nullopt});
    }
    return chosen;
}

// The faults of the device plugged as number `device`.
Faults faults_of(const FaultChoice& chosen, std::size_t device) {
    // Starts from the faults shared by all devices and replays this device's entries in the order
    // written, so a later entry overrides an earlier one and both override the shared value.
    FaultChoice mine{chosen.faults, false, {}};
    for (const DeviceFault& fault : chosen.for_one_device)
        if (fault.device == device) apply_fault(fault.key, fault.value, mine);
    return mine.faults;
}

// Problems are joined one per line, each as "NAME: problem; variable ignored"; configure_once
// prints them line by line.
void complain(std::string* messages, const char* name, const std::string& problem) {
    if (messages == nullptr) return;
    if (!messages->empty()) *messages += '\n';
    *messages += std::string(name) + ": " + problem + "; variable ignored";
}

}  // namespace

// Everything is reset first, so only what these variables describe is left. Returns false when any
// variable was ignored; the rest still apply.
bool configure_from_environment(std::string* error) {
    reset();
    bool clean = true;
    auto fail = [&](const char* name, const std::string& problem) {
        clean = false;
        complain(error, name, problem);
    };

    // The trace file is opened before any device is plugged, so the plugs below can be written to
    // it.
    if (const std::string path(variable(LOG)); !path.empty()) {
        if (std::FILE* file = std::fopen(path.c_str(), "a"))
            bus::set_trace_file(file);
        else
            fail(LOG, "cannot open " + quoted(path) + " for appending: " + std::strerror(errno));
    }

    std::string problem;
    if (const std::string path(variable(SHARED_ANSWER)); !path.empty()) {
        if (!shared_answer::attach(path, problem)) fail(SHARED_ANSWER, problem);
    }

    // A bad VIRTUAL_MOUSE_SETTINGS leaves every device with factory settings, and a bad
    // VIRTUAL_MOUSE_FAULTS leaves every device without faults; the devices are still plugged.
    std::optional<Settings> settings = parse_settings(variable(SETTINGS), problem);
    if (!settings) {
        fail(SETTINGS, problem);
        settings = factory_settings();
    }
    std::optional<FaultChoice> faults = parse_faults(variable(FAULTS), problem);
    if (!faults) {
        fail(FAULTS, problem);
        faults = FaultChoice{};
    }
    set_init_fails(faults->init_fails);
    std::optional<std::vector<ListedDevice>> devices = parse_devices(variable(DEVICES), problem);
    // A bad device list plugs nothing at all, because value_or below yields an empty list.
    if (!devices) fail(DEVICES, problem);

    for (const ListedDevice& device : devices.value_or(std::vector<ListedDevice>{})) {
        // Each device gets the same settings; the faults given as "N:" apply to the device whose
        // id is N, ids being the ones plug hands back.
        const DeviceId id = plug(device.vendor_id, device.product_id, *settings, device.style);
        virtual_mouse::faults(id) = faults_of(*faults, static_cast<std::size_t>(id));
    }
    return clean;
}

namespace environment {

std::string control_path() {
    return std::string(variable(CONTROL));
}

// The verb is the text up to the first space and the argument is the trimmed rest. Returns true on
// success; otherwise puts the problem into error when error is given.
bool control(std::string_view line, std::string* error) {
    line = trim(line);
    const std::size_t blank = line.find(' ');
    const std::string_view verb = line.substr(0, blank);
    const std::string_view argument =
        blank == std::string_view::npos ? std::string_view() : trim(line.substr(blank + 1));
    std::string problem;
    if (verb == "unplug" || verb == "replug") {
        const bool unplugging = verb == "unplug";
        const auto number = parse_number(argument, 0xFFFF);
        // A number that does not parse becomes -1; like any number without a path below, it is
        // refused as no such device.
        const DeviceId device = number ? static_cast<DeviceId>(*number) : -1;
        // Unplug needs a device that is plugged in, replug one that is unplugged; anything else is
        // refused.
        if (path_of(device, 0).empty() || plugged(device) != unplugging) {
            problem = quoted(line) + ": no such device " + (unplugging ? "plugged in" : "unplugged");
        } else if (unplugging) {
            unplug(device);
        } else {
            replug(device);
        }
    } else if (verb == "plug") {
        // A device is plugged with the current VIRTUAL_MOUSE_SETTINGS, falling back to factory
        // settings when they do not parse; that settings problem is then cleared and not reported.
        std::optional<std::vector<ListedDevice>> devices = parse_devices(argument, problem);
        std::optional<Settings> settings = parse_settings(variable(SETTINGS), problem);
        // Exactly one device must be listed; a list that fails to parse keeps its own problem.
        if (devices && devices->size() == 1) {
            const ListedDevice& device = devices->front();
            plug(device.vendor_id, device.product_id, settings.value_or(factory_settings()), device.style);
            problem.clear();
        } else if (devices) {
            problem = quoted(line) + ": plug takes one device";
        }
    } else if (verb == "set") {
        // "set N key=value,...": the firmware's values change under a running program.
        const std::size_t blank_after = argument.find(' ');
        const auto number = parse_number(argument.substr(0, blank_after), 0xFFFF);
        const DeviceId device = number ? static_cast<DeviceId>(*number) : -1;
        // For example "set 0 dpi1=800,cur_level=1" changes device 0; a missing blank after N or an
        // unknown device is refused.
        if (path_of(device, 0).empty() || blank_after == std::string_view::npos) {
            problem = quoted(line) + ": expected set N key=value,... for a device N";
        } else if (std::optional<Settings> changed =
                       parse_settings(trim(argument.substr(blank_after + 1)), problem, settings(device))) {
            settings(device) = *changed;
        }
    } else {
        problem =
            quoted(line) + ": unknown command; known are unplug N, replug N, plug PRODUCT and set N SETTINGS";
    }
    if (problem.empty()) return true;
    if (error != nullptr) *error = problem;
    return false;
}

void configure_once() {
    // Later calls return at once, even when the first one configured nothing.
    static bool done = false;
    if (done) return;
    done = true;
    // Once a test drives the bus through the control interface, the environment is never read.
    if (bus::controlled()) return;
    // Only these five variables count; a program with just VIRTUAL_MOUSE_CONTROL set skips
    // configuration and messages.
    const bool any = !variable(DEVICES).empty() || !variable(SETTINGS).empty() || !variable(FAULTS).empty() ||
                     !variable(LOG).empty() || !variable(SHARED_ANSWER).empty();
    if (!any) return;
    std::string error;
    configure_from_environment(&error);
    for (std::string_view rest = error; !rest.empty();) {
        // Prints the problems one per line; for example "A\nB" prints "A" then "B", and
        // remove_prefix never goes past the end.
        const std::size_t end = std::min(rest.find('\n'), rest.size());
        std::fprintf(stderr, "virtual mouse: %.*s\n", static_cast<int>(end), rest.data());
        rest.remove_prefix(std::min(end + 1, rest.size()));
    }
    // Says what it stands in for, so that whoever started the program knows
    // which model the window ought to show.
    if (bus::device_count() == 0) std::fprintf(stderr, "virtual mouse: no device plugged\n");
    // Ids are counted from 0 up to device_count, one line per device.
    for (DeviceId id = 0; id < bus::device_count(); ++id)
        std::fprintf(stderr, "virtual mouse: plugged %s\n", describe(id).c_str());
}

}  // namespace environment

}  // namespace virtual_mouse
