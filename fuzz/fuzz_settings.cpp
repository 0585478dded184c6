// Every settings routine, in both directions, on caller records holding any
// values, against a mouse that answers anything: no crash, no read outside a
// buffer, the record untouched when a routine fails, and on success only
// values the answer's fields can carry, from an accepted answer that holds
// every byte the routine reads.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <vector>

#include "fuzz_transport.h"
#include "zep.h"

namespace {

using fuzz_transport::require;

struct Records {
    std::int32_t number;
    struct_zep_dpi_color dpi;
    struct_zep_keymap keys;
    struct_zep_led led;
    struct_zep_battery battery;
    std::int32_t macro_count;
};
static_assert(std::has_unique_object_representations_v<Records>);

bool same(const Records& a, const Records& b) {
    return std::memcmp(&a, &b, sizeof(Records)) == 0;
}

bool within(std::int32_t value, std::int32_t low, std::int32_t high) {
    return value >= low && value <= high;
}

bool all_within(const auto& values, std::int32_t low, std::int32_t high) {
    for (std::int32_t value : values)
        if (!within(value, low, high)) return false;
    return true;
}

constexpr std::int32_t BYTE = 0xFF;
constexpr std::int32_t WORD = 0xFFFF;
// The battery's raw byte bends at 65 (half charge) and is not limited above 100.
constexpr std::int32_t HIGHEST_PERCENT = (255 - 65) * 50 / 35 + 50;

// When a successful call leaves the caller's record as it was.
enum class Keeps {
    never,     // it decodes the answer into the record
    on_write,  // a write does not look at the answer
    always,    // it exchanges nothing and touches nothing
};

// How many bytes from the answer's start a routine reads; a success on an
// answer cut shorter decoded zeros that the mouse never sent.
using Needs = std::size_t (*)(const zep_report& answer, bool is_get);

template <std::size_t Bytes>
std::size_t first(const zep_report&, bool) {
    return Bytes;
}
constexpr std::size_t STATUS_ONLY = 2;
// The DPI levels are read through the seventh level's blue byte; a write's answer is not read.
std::size_t dpi_bytes(const zep_report&, bool is_get) {
    return is_get ? 42 : STATUS_ONLY;
}
// The count, and six bytes for each entry it announces, at most nine.
std::size_t listed_bytes(const zep_report& answer, bool) {
    return 6 + 6 * std::min<std::size_t>(answer[5], 9);
}

// One routine: runs it, then checks what a success left in the record.
struct Routine {
    const char* name;
    bool (*run)(Records&, std::vector<struct_zep_micro_id_size>&, bool is_get, FuzzedDataProvider&);
    void (*check_success)(const Records&, const std::vector<struct_zep_micro_id_size>&);
    bool exchanges;  // false: never talks to the mouse
    Keeps keeps;
    Needs needs;
};

void byte_value(const Records& r, const std::vector<struct_zep_micro_id_size>&) {
    require(within(r.number, 0, BYTE), "a one-byte setting came back out of 0 to 255");
}
void dpi_levels(const Records& r, const std::vector<struct_zep_micro_id_size>&) {
    require(within(r.dpi.cur_level, 0, BYTE) && within(r.dpi.level_count, 0, BYTE),
            "the level or count came back out of 0 to 255");
    require(all_within(r.dpi.dpi, 0, WORD), "a DPI value came back out of 0 to 65535");
    for (std::int32_t colour : r.dpi.color)
        require((static_cast<std::uint32_t>(colour) >> 24) == 0xFF, "a colour came back not opaque");
}
void key_slots(const Records& r, const std::vector<struct_zep_micro_id_size>&) {
    require(all_within(r.keys.func, 0, BYTE) && all_within(r.keys.param, 0, WORD) &&
                all_within(r.keys.param2, 0, BYTE),
            "a button slot came back out of its field's range");
}
void led(const Records& r, const std::vector<struct_zep_micro_id_size>&) {
    require(within(r.led.state, 0, BYTE) && within(r.led.effect, 0, BYTE), "the LED came back out of range");
}
void battery(const Records& r, const std::vector<struct_zep_micro_id_size>&) {
    require(within(r.battery.charging, 0, BYTE), "the charging flag came back out of range");
    require(within(r.battery.level, 0, HIGHEST_PERCENT), "the battery level came back out of range");
}
void anything(const Records&, const std::vector<struct_zep_micro_id_size>&) {}
void macro_list(const Records& r, const std::vector<struct_zep_micro_id_size>& macros) {
    require(within(r.macro_count, 0, 9), "more macros were listed than one answer holds");
    require(macros.size() == static_cast<std::size_t>(r.macro_count), "the count and the list disagree");
    for (const auto& macro : macros) require(within(macro.id, 0, WORD), "a macro id came back out of range");
}

using MacroList = std::vector<struct_zep_micro_id_size>;

const Routine ROUTINES[] = {
    {"polling",
     [](Records& r, MacroList&, bool is_get, FuzzedDataProvider&) {
         return zep_set_get_polling(is_get, &r.number);
     },
     byte_value, true, Keeps::never, first<6>},
    {"debounce",
     [](Records& r, MacroList&, bool is_get, FuzzedDataProvider&) {
         return zep_set_get_debounce(is_get, &r.number);
     },
     byte_value, true, Keeps::never, first<6>},
    {"lift_off",
     [](Records& r, MacroList&, bool is_get, FuzzedDataProvider&) {
         return zep_set_get_lift_off(is_get, &r.number);
     },
     byte_value, true, Keeps::never, first<6>},
    {"angle",
     [](Records& r, MacroList&, bool is_get, FuzzedDataProvider&) {
         return zep_set_get_angle(is_get, &r.number);
     },
     byte_value, true, Keeps::never, first<6>},
    {"motion",
     [](Records& r, MacroList&, bool is_get, FuzzedDataProvider&) {
         return zep_set_get_motion(is_get, &r.number);
     },
     byte_value, true, Keeps::never, first<6>},
    {"reset", [](Records&, MacroList&, bool, FuzzedDataProvider&) { return zep_set_default(); }, anything,
     true, Keeps::never, first<STATUS_ONLY>},
    {"dpi",
     [](Records& r, MacroList&, bool is_get, FuzzedDataProvider&) {
         return zep_set_get_dpis_colors(is_get, &r.dpi);
     },
     dpi_levels, true, Keeps::on_write, dpi_bytes},
    {"keys",
     [](Records& r, MacroList&, bool is_get, FuzzedDataProvider&) {
         return zep_set_get_keys(is_get, &r.keys);
     },
     key_slots, true, Keeps::never, first<40>},
    {"led",
     [](Records& r, MacroList&, bool is_get, FuzzedDataProvider&) { return zep_set_get_led(is_get, &r.led); },
     led, true, Keeps::never, first<7>},
    {"battery", [](Records& r, MacroList&, bool, FuzzedDataProvider&) { return zep_get_battery(&r.battery); },
     battery, true, Keeps::never, first<7>},
    {"connect_state",
     [](Records& r, MacroList&, bool, FuzzedDataProvider&) { return zep_get_connect_state(&r.number); },
     byte_value, true, Keeps::never, first<6>},
    {"macro_space",
     [](Records& r, MacroList&, bool, FuzzedDataProvider&) { return zep_get_aviailable_space(&r.number); },
     anything, true, Keeps::never, first<13>},
    {"macro_list",
     [](Records& r, MacroList& macros, bool, FuzzedDataProvider&) {
         return zep_get_all_micro_id_size(&r.macro_count, &macros);
     },
     macro_list, true, Keeps::never, listed_bytes},
    {"macro_create",
     [](Records&, MacroList&, bool, FuzzedDataProvider& in) {
         const auto id = in.ConsumeIntegral<std::int32_t>();
         return zep_create_micro(id, in.ConsumeIntegral<std::int32_t>());
     },
     anything, true, Keeps::never, first<STATUS_ONLY>},
    {"macro_delete",
     [](Records&, MacroList&, bool, FuzzedDataProvider& in) {
         return zep_delete_micro(in.ConsumeIntegral<std::int32_t>());
     },
     anything, true, Keeps::never, first<STATUS_ONLY>},
    {"macro_data",
     [](Records& r, MacroList&, bool is_get, FuzzedDataProvider&) {
         struct_zep_micro_event_id event{};
         return zep_set_get_micro_data(is_get, &r.number, &r.macro_count, &event);
     },
     anything, false, Keeps::always, first<0>},
};
constexpr std::size_t ROUTINE_COUNT = std::size(ROUTINES);

// Up to this many calls per input, on one handle.
constexpr int CALLS_PER_INPUT = 24;

void no_pause(int) {}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    fuzz_transport::begin(in);
    zep_set_pause(no_pause);
    is_wireless = in.ConsumeBool();
    // Sometimes no device is open: every routine must then fail untouched.
    zep_Handle = in.ConsumeIntegral<std::uint8_t>() == 0xFF ? nullptr : fuzz_transport::open_directly();

    Records records{};
    std::vector<struct_zep_micro_id_size> macros(in.ConsumeIntegralInRange<std::size_t>(0, 12));
    for (int call = 0; call < CALLS_PER_INPUT && in.remaining_bytes() > 0; ++call) {
        // The caller's record holds whatever it held, or any value at all.
        if (in.ConsumeBool()) {
            const std::vector<std::uint8_t> fill = in.ConsumeBytes<std::uint8_t>(sizeof(Records));
            if (!fill.empty()) std::memcpy(&records, fill.data(), fill.size());
        }
        const Routine& routine = ROUTINES[in.ConsumeIntegralInRange<std::size_t>(0, ROUTINE_COUNT - 1)];
        const Records before = records;
        const auto macros_before = macros;
        const int sends_before = fuzz_transport::tally().sends;

        const bool is_get = in.ConsumeBool();
        const bool succeeded = routine.run(records, macros, is_get, in);

        const int sends = fuzz_transport::tally().sends - sends_before;
        require(sends <= (routine.exchanges ? 1 : 0), "a routine sent more than one report");
        if (zep_Handle == nullptr)
            require(!succeeded || !routine.exchanges, "a routine succeeded with no device");
        const bool kept = routine.keeps == Keeps::always || (routine.keeps == Keeps::on_write && !is_get);
        if (succeeded && routine.exchanges) {
            const fuzz_transport::Tally& last = fuzz_transport::tally();
            require(last.last_fetch_result >= 0 && static_cast<std::size_t>(last.last_fetch_result) >=
                                                       routine.needs(last.last_answer, is_get),
                    "a routine succeeded on an answer shorter than what it reads");
            require(last.last_answer[ZEP_OFFSET_STATUS] == ZEP_STATUS_OK, "a routine succeeded on a refusal");
        }
        if (succeeded && !kept) {
            routine.check_success(records, macros);
        } else {
            require(same(before, records), "a failed routine, or one that keeps the record, changed it");
            require(std::equal(macros.begin(), macros.end(), macros_before.begin(), macros_before.end(),
                               [](const auto& a, const auto& b) { return a.id == b.id && a.size == b.size; }),
                    "a failed routine changed the macro list");
        }
    }
    zep_exit();
    require(fuzz_transport::tally().open_handles == 0, "a handle stayed open after zep_exit");
    return 0;
}
