// The emulated firmware. It checks every request against its own command
// table, kept apart from the device layer's on purpose: the emulated mouse
// judges what the program sends instead of echoing the program's own idea.
#include "firmware.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <optional>

namespace virtual_mouse::firmware {

namespace {

// Which way a command may travel: check rejects a read flag on write_only commands and a missing
// read flag on read_only ones.
enum class Access { read_write, read_only, write_only };

// One row of the firmware's own command table; code is the value without READ_FLAG.
struct Command {
    std::uint8_t code;
    std::uint8_t length;  // data bytes from byte 5, the same in a read and a write
    Access access;
};

// The table check consults for each request, and a code not listed here is reported as unknown.
// Reset, create_macro and delete_macro are write-only and have their own handlers in answer; the
// read-only rows only report.
constexpr std::array<Command, 15> COMMANDS{{
    {code::polling, 2, Access::read_write},
    {code::dpi_colour, 0x2B, Access::read_write},
    {code::keymap, 0x24, Access::read_write},
    {code::debounce, 4, Access::read_write},
    {code::lift_off, 1, Access::read_write},
    {code::angle, 1, Access::read_write},
    {code::led, 5, Access::read_write},
    {code::reset, 1, Access::write_only},
    {code::macro_space, 8, Access::read_only},
    {code::create_macro, 6, Access::write_only},
    {code::delete_macro, 2, Access::write_only},
    {code::macro_list, 8, Access::read_only},
    {code::battery, 2, Access::read_only},
    {code::connect_state, 1, Access::read_only},
    {code::motion, 1, Access::read_write},
}};

// Product ids that link_of treats as a receiver; any other product id of the vendor counts as a
// cable connection.
constexpr std::array<std::uint16_t, 5> RECEIVER_PRODUCT_IDS{0x0021, 0x6107, 0x6103, 0x6203, 0x6207};

// One three-byte row per index, returned unchanged by debounce_parameters.
constexpr std::array<std::array<std::uint8_t, 3>, 5> DEBOUNCE_ROWS{{
    {0x01, 0x0C, 0x06},
    {0x02, 0x08, 0x06},
    {0x00, 0x08, 0x08},
    {0x14, 0x06, 0x10},
    {0x19, 0x0A, 0x14},
}};

// Data layouts, all multi-byte numbers most significant byte first.
constexpr std::size_t DPI_CUR_LEVEL = 5;
// Level k's five bytes start at DPI_FIRST_LEVEL + DPI_LEVEL_STRIDE * k, so level 2 fills bytes 17
// to 21: the DPI value in 17 and 18, then red, green and blue in 19 to 21.
constexpr std::size_t DPI_LEVEL_COUNT = 6;
constexpr std::size_t DPI_FIRST_LEVEL = 7;  // dpi high, dpi low, red, green, blue
constexpr std::size_t DPI_LEVEL_STRIDE = 5;
constexpr std::size_t KEY_FIRST_SLOT = 5;  // func, kind, param high, param low, param2, unused
// Slot s starts at 5 + 6 * s, so slot 1 covers bytes 11 to 16.
constexpr std::size_t KEY_SLOT_STRIDE = 6;
// Macro space answer: the used total in bytes 5 to 8, the remaining space in bytes 9 to 12.
constexpr std::size_t SPACE_USED = 5;
constexpr std::size_t SPACE_FREE = 9;
constexpr std::size_t MACRO_COUNT = 5;
// Entry i starts at 6 + 6 * i, so entry 8, the last one shown, fills bytes 54 to 59.
constexpr std::size_t MACRO_FIRST = 6;  // id (2 bytes), size (4 bytes)
constexpr std::size_t MACRO_STRIDE = 6;
constexpr std::size_t MACROS_PER_LIST = 9;
// create_macro stops at this many, so the count cast to one byte in encode never wraps.
constexpr std::size_t MACROS_MAX = 255;  // the count is one byte

// Linear search that returns a copy of the row, or nullopt when no row has the code; callers strip
// READ_FLAG first.
std::optional<Command> find_command(std::uint8_t code) {
    const auto found = std::find_if(COMMANDS.begin(), COMMANDS.end(),
                                    [code](const Command& command) { return command.code == code; });
    if (found == COMMANDS.end()) return std::nullopt;
    return *found;
}

// Formats printf-style into a 160-byte buffer; snprintf cuts a longer message to 159 characters,
// and the string is built up to the first NUL.
template <typename... Args>
std::string format(const char* pattern, Args... args) {
    std::array<char, 160> text{};
    std::snprintf(text.data(), text.size(), pattern, args...);
    return text.data();
}

// Big-endian: 0x1F40 at offset 7 puts 0x1F in byte 7 and 0x40 in byte 8.
void put16(Report& report, std::size_t offset, std::uint16_t value) {
    report[offset] = static_cast<std::uint8_t>(value >> 8);
    report[offset + 1] = static_cast<std::uint8_t>(value);
}

void put32(Report& report, std::size_t offset, std::uint32_t value) {
    // Byte offset gets bits 24 to 31, byte offset + 3 the lowest eight.
    for (std::size_t i = 0; i < 4; ++i) report[offset + i] = static_cast<std::uint8_t>(value >> (24 - 8 * i));
}

std::uint16_t get16(const Report& report, std::size_t offset) {
    // The byte is promoted to int before the shift, so its high bits survive: bytes 0x1F and 0x40
    // give 0x1F40.
    return static_cast<std::uint16_t>(report[offset] << 8 | report[offset + 1]);
}

std::uint32_t get32(const Report& report, std::size_t offset) {
    std::uint32_t value = 0;
    // Shifts each byte in, most significant first, the inverse of put32.
    for (std::size_t i = 0; i < 4; ++i) value = value << 8 | report[offset + i];
    return value;
}

// Everything a request can get wrong before the firmware looks at its data.
std::string check(const Report& request, Link link) {
    // Checks run in a fixed order and only the first failure is reported; an empty string means
    // the request passed. Foreign devices fail before any byte is read.
    if (link == Link::foreign) return "device of another vendor: it takes no command reports";
    if (request[OFFSET_REPORT_ID] != 0) return format("report id %u, expected 0", request[OFFSET_REPORT_ID]);
    if (request[OFFSET_STATUS] != 0)
        return format("status byte 0x%02X in a request, expected 0", request[OFFSET_STATUS]);

    const std::uint8_t sent_code = request[OFFSET_CODE];
    // The read flag is the top bit of the code byte: 0x83 is a read of dpi_colour (0x03), 0x03 its
    // write.
    const bool read = (sent_code & READ_FLAG) != 0;
    const auto command = find_command(static_cast<std::uint8_t>(sent_code & ~READ_FLAG));
    if (!command) return format("unknown command code 0x%02X", sent_code);
    if (read && command->access == Access::write_only)
        return format("read flag on write-only command 0x%02X", command->code);
    if (!read && command->access == Access::read_only)
        return format("read-only command 0x%02X sent without its read flag", command->code);
    // Reads must carry the table length too, e.g. 0x2B in any dpi_colour request.
    if (request[OFFSET_LENGTH] != command->length)
        return format("length byte %u, command 0x%02X takes %u", request[OFFSET_LENGTH], command->code,
                      command->length);

    // The connection-state query takes target 0 even through a receiver; every other command takes
    // 1 through a receiver and 0 on the cable.
    const bool always_cable = command->code == code::connect_state;
    const std::uint8_t target = link == Link::receiver && !always_cable ? 1 : 0;
    if (request[OFFSET_TARGET] != target)
        return format("target byte %u, expected %u %s", request[OFFSET_TARGET], target,
                      always_cable             ? "for the connection-state query"
                      : link == Link::receiver ? "through the receiver"
                                               : "on the cable");

    // A read carries no data, so every byte from OFFSET_DATA on must be zero; a write fills
    // exactly its length, so a polling write (length 2) must be zero from byte 7 on.
    const std::size_t data_end = read ? OFFSET_DATA : OFFSET_DATA + command->length;
    for (std::size_t i = data_end; i < REPORT_SIZE; ++i) {
        if (request[i] == 0) continue;
        return read ? format("read of command 0x%02X carries data in byte %zu", command->code, i)
                    : format("command 0x%02X carries data in byte %zu, past its length", command->code, i);
    }
    // Beyond the general rules, reset needs its single data byte to be 1.
    if (command->code == code::reset && request[OFFSET_DATA] != 1)
        return format("reset with data byte %u, expected 1", request[OFFSET_DATA]);
    return {};
}

// The stored values of a settings command, at the offsets its write uses.
void encode(std::uint8_t command, const Settings& settings, Report& answer) {
    // Fills only the bytes of the command's layout in an answer whose data is already zero;
    // commands with no stored values (reset, create and delete) fall to default and add nothing.
    switch (command) {
        case code::polling:
            answer[OFFSET_DATA] = settings.polling;
            break;
        case code::dpi_colour:
            answer[DPI_CUR_LEVEL] = settings.cur_level;
            answer[DPI_LEVEL_COUNT] = settings.level_count;
            for (std::size_t k = 0; k < settings.dpi.size(); ++k) {
                const std::size_t at = DPI_FIRST_LEVEL + DPI_LEVEL_STRIDE * k;
                put16(answer, at, settings.dpi[k]);
                // Colours are kept as 0xRRGGBB in one integer: 0xFF8000 gives the bytes FF, 80,
                // 00.
                answer[at + 2] = static_cast<std::uint8_t>(settings.colour[k] >> 16);
                answer[at + 3] = static_cast<std::uint8_t>(settings.colour[k] >> 8);
                answer[at + 4] = static_cast<std::uint8_t>(settings.colour[k]);
            }
            break;
        case code::keymap:
            for (std::size_t s = 0; s < settings.keys.size(); ++s) {
                const std::size_t at = KEY_FIRST_SLOT + KEY_SLOT_STRIDE * s;
                const KeySlot& slot = settings.keys[s];
                answer[at] = slot.func;
                answer[at + 1] = slot.kind;
                put16(answer, at + 2, slot.param);
                answer[at + 4] = slot.param2;
            }
            break;
        case code::debounce:
            answer[OFFSET_DATA] = settings.debounce;
            // Byte 5 holds the row index, the following bytes as many row parameters as
            // debounce_params holds.
            std::copy(settings.debounce_params.begin(), settings.debounce_params.end(),
                      answer.begin() + OFFSET_DATA + 1);
            break;
        case code::lift_off:
            answer[OFFSET_DATA] = settings.lift_off;
            break;
        case code::angle:
            answer[OFFSET_DATA] = settings.angle;
            break;
        case code::led:
            answer[OFFSET_DATA] = settings.led_state;
            answer[OFFSET_DATA + 1] = settings.led_effect;
            break;
        case code::motion:
            answer[OFFSET_DATA] = settings.motion;
            break;
        case code::battery:
            answer[OFFSET_DATA] = settings.charging;
            answer[OFFSET_DATA + 1] = settings.battery_raw;
            break;
        case code::connect_state:
            answer[OFFSET_DATA] = settings.connect_state;
            break;
        case code::macro_space: {
            std::uint32_t used = 0;
            // Used space is summed from the macro sizes on every read; the free figure is the
            // counter that create_macro and delete_macro keep.
            for (const Macro& macro : settings.macros) used += macro.size;
            put32(answer, SPACE_USED, used);
            put32(answer, SPACE_FREE, settings.macro_space);
            break;
        }
        case code::macro_list: {
            // The count is the real one; only nine entries fit behind it.
            answer[MACRO_COUNT] = static_cast<std::uint8_t>(settings.macros.size());
            // With 12 macros the count byte reads 12 but only entries 0 to 8 are listed.
            const std::size_t shown = std::min(settings.macros.size(), MACROS_PER_LIST);
            for (std::size_t i = 0; i < shown; ++i) {
                put16(answer, MACRO_FIRST + MACRO_STRIDE * i, settings.macros[i].id);
                put32(answer, MACRO_FIRST + MACRO_STRIDE * i + 2, settings.macros[i].size);
            }
            break;
        }
        default:
            break;
    }
}

// Keeps the values a write request (or an adopted answer) carries.
void store(std::uint8_t command, const Report& report, Settings& settings) {
    // The inverse of encode at the same offsets. The battery and connection-state cases are
    // reached only through adopt, since check refuses writes of those read-only commands before
    // answer calls store.
    switch (command) {
        case code::polling:
            settings.polling = report[OFFSET_DATA];
            break;
        case code::dpi_colour:
            settings.cur_level = report[DPI_CUR_LEVEL];
            settings.level_count = report[DPI_LEVEL_COUNT];
            for (std::size_t k = 0; k < settings.dpi.size(); ++k) {
                const std::size_t at = DPI_FIRST_LEVEL + DPI_LEVEL_STRIDE * k;
                settings.dpi[k] = get16(report, at);
                settings.colour[k] = static_cast<std::uint32_t>(report[at + 2]) << 16 |
                                     static_cast<std::uint32_t>(report[at + 3]) << 8 | report[at + 4];
            }
            break;
        case code::keymap:
            for (std::size_t s = 0; s < settings.keys.size(); ++s) {
                const std::size_t at = KEY_FIRST_SLOT + KEY_SLOT_STRIDE * s;
                // Byte at + 5 of each slot is not read, so nothing of it is kept.
                settings.keys[s] = {report[at], report[at + 1], get16(report, at + 2), report[at + 4]};
            }
            break;
        case code::debounce:
            settings.debounce = report[OFFSET_DATA];
            std::copy_n(report.begin() + OFFSET_DATA + 1, settings.debounce_params.size(),
                        settings.debounce_params.begin());
            break;
        case code::lift_off:
            settings.lift_off = report[OFFSET_DATA];
            break;
        case code::angle:
            settings.angle = report[OFFSET_DATA];
            break;
        case code::led:
            settings.led_state = report[OFFSET_DATA];
            settings.led_effect = report[OFFSET_DATA + 1];
            break;
        case code::motion:
            settings.motion = report[OFFSET_DATA];
            break;
        case code::battery:
            settings.charging = report[OFFSET_DATA];
            settings.battery_raw = report[OFFSET_DATA + 1];
            break;
        case code::connect_state:
            settings.connect_state = report[OFFSET_DATA];
            break;
        default:
            break;
    }
}

// Back to the factory, keeping what is not a setting: the battery, the
// link, and the macro table's memory so that the reset allocates nothing.
void factory_reset(Settings& settings) {
    // Every field not copied back, macro_space among them, takes its factory value; moving the
    // vector and then clearing it drops every macro but keeps its capacity.
    Settings fresh = factory_settings();
    fresh.charging = settings.charging;
    fresh.battery_raw = settings.battery_raw;
    fresh.connect_state = settings.connect_state;
    fresh.macros = std::move(settings.macros);
    fresh.macros.clear();
    settings = std::move(fresh);
}

// Id from bytes 5 and 6, size from bytes 7 to 10. Refused with nothing changed when the id is
// present, the size exceeds the remaining macro_space, or 255 macros exist; otherwise the size is
// taken from macro_space, e.g. 1000 free and size 300 leave 700.
bool create_macro(const Report& request, Settings& settings) {
    const std::uint16_t id = get16(request, OFFSET_DATA);
    const std::uint32_t size = get32(request, OFFSET_DATA + 2);
    const bool taken = std::any_of(settings.macros.begin(), settings.macros.end(),
                                   [id](const Macro& macro) { return macro.id == id; });
    if (taken || size > settings.macro_space || settings.macros.size() >= MACROS_MAX) return false;
    settings.macros.push_back({id, size});
    settings.macro_space -= size;
    return true;
}

// Gives the found macro's size back to macro_space before erasing it; an unknown id returns false
// and changes nothing.
bool delete_macro(const Report& request, Settings& settings) {
    const std::uint16_t id = get16(request, OFFSET_DATA);
    const auto found = std::find_if(settings.macros.begin(), settings.macros.end(),
                                    [id](const Macro& macro) { return macro.id == id; });
    if (found == settings.macros.end()) return false;
    settings.macro_space += found->size;
    settings.macros.erase(found);
    return true;
}

// Byte 0 stays 0, status is as given, length, code and target are echoed from the request, and
// every data byte is zero.
Report header_of(const Report& request, std::uint8_t status) {
    Report answer{};
    answer[OFFSET_STATUS] = status;
    std::copy(request.begin() + OFFSET_LENGTH, request.begin() + OFFSET_DATA, answer.begin() + OFFSET_LENGTH);
    return answer;
}

}  // namespace

Link link_of(std::uint16_t vendor_id, std::uint16_t product_id) {
    // Any other vendor is foreign whatever its product id.
    if (vendor_id != ZEP_VENDOR) return Link::foreign;
    const bool receiver = std::find(RECEIVER_PRODUCT_IDS.begin(), RECEIVER_PRODUCT_IDS.end(), product_id) !=
                          RECEIVER_PRODUCT_IDS.end();
    return receiver ? Link::receiver : Link::cable;
}

Report rejection(const Report& request) {
    return header_of(request, STATUS_REJECTED);
}

// Order: check, header, the three write-only commands with their own handlers, then store for
// writes and encode for every remaining command. Because store runs before encode, a write is
// answered with the values now kept, read back through the same layout.
Report answer(const Report& request, Link link, Settings& settings, std::string& error) {
    if (std::string problem = check(request, link); !problem.empty()) {
        error = std::move(problem);
        return rejection(request);
    }
    const bool read = (request[OFFSET_CODE] & READ_FLAG) != 0;
    const auto command = static_cast<std::uint8_t>(request[OFFSET_CODE] & ~READ_FLAG);
    Report reply = header_of(request, STATUS_ACCEPTED);

    // Write-only commands answer with the data they were sent.
    auto acknowledge = [&](bool done) {
        // A refused macro command still echoes its data, only with STATUS_REJECTED; reset always
        // reports success.
        if (!done) reply[OFFSET_STATUS] = STATUS_REJECTED;
        std::copy(request.begin() + OFFSET_DATA, request.end(), reply.begin() + OFFSET_DATA);
        return reply;
    };
    switch (command) {
        case code::reset:
            factory_reset(settings);
            return acknowledge(true);
        case code::create_macro:
            return acknowledge(create_macro(request, settings));
        case code::delete_macro:
            return acknowledge(delete_macro(request, settings));
        default:
            break;
    }
    // A read leaves settings untouched and is answered from them.
    if (!read) store(command, request, settings);
    encode(command, settings, reply);
    return reply;
}

void adopt(const Report& answer, Settings& settings) {
    // The read flag is stripped so read answers are kept too; commands without stored values fall
    // to store's default and change nothing.
    const auto command = static_cast<std::uint8_t>(answer[OFFSET_CODE] & ~READ_FLAG);
    store(command, answer, settings);
}

void clamp_dpi(Report& answer, std::uint16_t limit) {
    // Only dpi_colour answers are touched, whether read or write.
    if ((answer[OFFSET_CODE] & ~READ_FLAG) != code::dpi_colour) return;
    for (std::size_t k = 0; k < std::tuple_size_v<decltype(Settings::dpi)>; ++k) {
        const std::size_t at = DPI_FIRST_LEVEL + DPI_LEVEL_STRIDE * k;
        // With limit 16000, a level of 26000 becomes 16000 and one of 800 stays.
        if (get16(answer, at) > limit) put16(answer, at, limit);
    }
}

std::array<std::uint8_t, 3> debounce_parameters(std::uint8_t row) {
    // Indices 0 to 4 select a row; any higher index gives three zero bytes.
    return row < DEBOUNCE_ROWS.size() ? DEBOUNCE_ROWS[row] : std::array<std::uint8_t, 3>{};
}

}  // namespace virtual_mouse::firmware

namespace virtual_mouse {

// The defaults of Settings are the factory's.
Settings factory_settings() {
    // Value-initialised, so every default comes from the member initialisers of Settings.
    return Settings{};
}

}  // namespace virtual_mouse
