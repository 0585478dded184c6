// A long run against a mouse that fails at random: 100,000 calls of every
// routine with random records, each exchange healthy or hit by one fault (a
// failed send or fetch, a bad status, a short or echoing answer, the mouse
// pulled out). After every call the caller's record is untouched when the
// routine failed, and holds what the mouse answered when it succeeded. An
// accepted answer too short for what the routine reads is a failure.
#include <array>
#include <cstdint>
#include <random>
#include <string_view>

#include "device_fixture.h"
#include "routine_cases.h"

namespace device_test {
namespace {

constexpr int CALLS = 100'000;
constexpr std::mt19937::result_type SEED = 0x5EED0009;

// ---- What the answer says, read straight from its bytes ----------------------

std::int32_t be(const virtual_mouse::Report& answer, std::size_t offset, std::size_t width) {
    std::uint32_t bits = 0;
    for (std::size_t i = 0; i < width; ++i) bits = bits << 8 | answer[offset + i];
    return static_cast<std::int32_t>(bits);
}

std::int32_t battery_percent(std::int32_t raw) {
    return raw > 65 ? (raw - 65) * 50 / 35 + 50 : raw * 50 / 65;
}

using Decode = void (*)(const virtual_mouse::Report&, CallerRecords&);

void number_at_5(const virtual_mouse::Report& a, CallerRecords& r) {
    r.number = a[5];
}
void debounce_at_5(const virtual_mouse::Report& a, CallerRecords& r) {
    r.debounce = a[5];
}
void dpi_levels(const virtual_mouse::Report& a, CallerRecords& r) {
    r.dpi.cur_level = a[5];
    r.dpi.level_count = a[6];
    for (std::size_t k = 0; k < ZEP_DPI_LEVELS; ++k) {
        r.dpi.dpi[k] = be(a, 7 + 5 * k, 2);
        r.dpi.color[k] =
            static_cast<std::int32_t>(0xFF000000u | static_cast<std::uint32_t>(be(a, 9 + 5 * k, 3)));
    }
}
void key_slots(const virtual_mouse::Report& a, CallerRecords& r) {
    for (std::size_t s = 0; s < ZEP_KEY_SLOTS; ++s) {
        r.keys.func[s] = a[5 + 6 * s];
        r.keys.param[s] = be(a, 7 + 6 * s, 2);
        r.keys.param2[s] = a[9 + 6 * s];
    }
}
void led(const virtual_mouse::Report& a, CallerRecords& r) {
    r.led = {a[5], a[6]};
}
void battery(const virtual_mouse::Report& a, CallerRecords& r) {
    r.battery = {a[5], battery_percent(a[6])};
}
void free_space(const virtual_mouse::Report& a, CallerRecords& r) {
    r.number = be(a, 9, 4);
}
void macro_list(const virtual_mouse::Report& a, CallerRecords& r) {
    r.macro_count = std::min<std::int32_t>(a[5], 9);
    r.macros.resize(static_cast<std::size_t>(r.macro_count));
    for (std::size_t i = 0; i < r.macros.size(); ++i)
        r.macros[i] = {be(a, 6 + 6 * i, 2), be(a, 8 + 6 * i, 4)};
}

// How many bytes from the answer's start a routine reads: an answer that
// stops short of them fails it.
using Needs = std::size_t (*)(const virtual_mouse::Report&);

template <std::size_t Bytes>
std::size_t first(const virtual_mouse::Report&) {
    return Bytes;
}
std::size_t listed(const virtual_mouse::Report& a) {
    return 6 + 6 * std::min<std::size_t>(a[5], 9);
}

struct Reading {
    std::string_view routine;
    Decode decode;  // what a successful call takes from the answer; nullptr: nothing
    Needs needs;
};

constexpr std::array<Reading, 23> DECODES{{
    {"polling_read", number_at_5, first<6>},
    {"polling_write", number_at_5, first<6>},
    {"debounce_read", debounce_at_5, first<6>},
    {"debounce_write", debounce_at_5, first<6>},
    {"lift_off_read", number_at_5, first<6>},
    {"lift_off_write", number_at_5, first<6>},
    {"angle_read", number_at_5, first<6>},
    {"angle_write", number_at_5, first<6>},
    {"motion_read", number_at_5, first<6>},
    {"motion_write", number_at_5, first<6>},
    {"reset", nullptr, first<2>},
    {"dpi_read", dpi_levels, first<42>},
    {"dpi_write", nullptr, first<2>},
    {"keys_read", key_slots, first<40>},
    {"keys_write", key_slots, first<40>},
    {"led_read", led, first<7>},
    {"led_write", led, first<7>},
    {"battery", battery, first<7>},
    {"connect_state", number_at_5, first<6>},
    {"macro_space", free_space, first<13>},
    {"macro_list", macro_list, listed},
    {"macro_create", nullptr, first<2>},
    {"macro_delete", nullptr, first<2>},
}};

const Reading& reading_of(const RoutineCase& routine) {
    return *std::find_if(DECODES.begin(), DECODES.end(),
                         [&](const Reading& reading) { return reading.routine == routine.name; });
}

// ---- The faults ----------------------------------------------------------------

enum class Fault { none, send_fails, fetch_fails, bad_status, short_answer, echo, unplug };
constexpr int FAULT_KINDS = 7;

class Soak : public DeviceTest {
protected:
    std::mt19937 random{SEED};

    std::int32_t any_int() { return static_cast<std::int32_t>(random()); }
    int below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); }

    // Records holding anything: each call writes what it holds, and a stray
    // write over it shows.
    void scramble(CallerRecords& records) {
        records.number = any_int();
        records.debounce = below(8) - 1;  // rows 0 to 4, and indexes with no row
        for (std::size_t k = 0; k < ZEP_DPI_LEVELS; ++k) records.dpi.dpi[k] = any_int();
        for (std::size_t k = 0; k < ZEP_DPI_LEVELS; ++k) records.dpi.color[k] = any_int();
        records.dpi.cur_level = any_int();
        records.dpi.level_count = any_int();
        for (auto* field : {&records.keys.func, &records.keys.param, &records.keys.param2})
            for (std::int32_t& value : *field) value = below(3) == 0 ? below(40) : any_int();
        records.led = {any_int(), any_int()};
        records.battery = {any_int(), any_int()};
        records.macro_count = any_int();
        records.macros.assign(static_cast<std::size_t>(below(4)), {any_int(), any_int()});
    }

    // Half the exchanges are healthy; the rest carry one fault.
    void inject(virtual_mouse::DeviceId mouse, Fault fault) {
        virtual_mouse::Faults& faults = virtual_mouse::faults(mouse);
        switch (fault) {
            case Fault::none:
                break;
            case Fault::send_fails:
                faults.sends_fail = 1;
                break;
            case Fault::fetch_fails:
                faults.fetches_fail = 1;
                break;
            case Fault::bad_status:
                faults.bad_status = 1;
                faults.status_byte = static_cast<std::uint8_t>(below(256));
                break;
            case Fault::short_answer:
                faults.short_answers = 1;
                faults.short_length = static_cast<std::size_t>(below(66));
                break;
            case Fault::echo:
                faults.echoes = 1;
                break;
            case Fault::unplug:
                // Gone before this exchange, or right after it.
                if (below(2) == 0)
                    virtual_mouse::unplug(mouse);
                else
                    faults.unplug_after = 1;
                break;
        }
    }

    // Faults left armed by a call that never reached the mouse do not carry over.
    static void disarm(virtual_mouse::DeviceId mouse) {
        virtual_mouse::Faults& faults = virtual_mouse::faults(mouse);
        faults.sends_fail = faults.fetches_fail = faults.bad_status = faults.short_answers = faults.echoes =
            0;
        faults.unplug_after = -1;
    }
};

// The answer the routine received: the last fetch of the call, or nothing.
const virtual_mouse::LogEntry* last_fetch() {
    const auto& log = virtual_mouse::log();
    for (auto entry = log.rbegin(); entry != log.rend(); ++entry)
        if (entry->kind == virtual_mouse::LogEntry::Kind::fetch) return &*entry;
    return nullptr;
}

TEST_F(Soak, EveryCallLeavesTheRecordUntouchedOrHoldingTheAnswer) {
    for (const RoutineCase& routine : ALL_ROUTINES)
        ASSERT_TRUE(std::any_of(DECODES.begin(), DECODES.end(),
                                [&](const Reading& reading) { return reading.routine == routine.name; }))
            << routine.name << " has no decode";

    const virtual_mouse::DeviceId mouse = connect(CABLE_PID, mouse_for_every_routine());
    CallerRecords records;
    int exchanges = 0;
    int failures = 0;
    int reconnections = 0;
    int cut_short = 0;
    for (int call = 0; call < CALLS; ++call) {
        // A mouse that left comes back now and then, and discovery opens it again.
        if (!virtual_mouse::plugged(mouse) && below(2) == 0) {
            virtual_mouse::replug(mouse);
            ASSERT_EQ(zep_init()->status, 0) << "call " << call;
            ASSERT_EQ(virtual_mouse::counters().open_handles, 1) << "call " << call;
            ++reconnections;
        }
        const RoutineCase& routine = ALL_ROUTINES[static_cast<std::size_t>(below(ALL_ROUTINES.size()))];
        const Fault fault = below(2) == 0 ? Fault::none : static_cast<Fault>(1 + below(FAULT_KINDS - 1));
        scramble(records);
        const CallerRecords before = records;
        virtual_mouse::clear_log();
        inject(mouse, fault);

        const bool succeeded = routine.run(records);
        disarm(mouse);

        const auto sent = virtual_mouse::sent();
        exchanges += static_cast<int>(sent.size());
        const virtual_mouse::LogEntry* fetch = last_fetch();
        const Reading& reading = reading_of(routine);
        const bool accepted =
            fetch != nullptr && fetch->result >= 2 && fetch->report[ZEP_OFFSET_STATUS] == ZEP_STATUS_OK;
        const bool answered =
            accepted && static_cast<std::size_t>(fetch->result) >= reading.needs(fetch->report);
        cut_short += accepted && !answered ? 1 : 0;
        CallerRecords expected = before;
        if (answered && reading.decode != nullptr) reading.decode(fetch->report, expected);
        if (succeeded != answered || !same_records(records, expected)) {
            ADD_FAILURE() << "call " << call << ": " << routine.name << " with fault "
                          << static_cast<int>(fault) << (succeeded ? " succeeded" : " failed")
                          << "; the answer was "
                          << (fetch != nullptr ? hex(fetch->report) : std::string("never fetched"));
            break;
        }
        failures += succeeded ? 0 : 1;
    }
    // The run did what it set out to: most calls reached the mouse, and every
    // kind of ending happened many times.
    EXPECT_GT(exchanges, CALLS / 2);
    EXPECT_GT(failures, CALLS / 10);
    EXPECT_GT(reconnections, 100);
    EXPECT_GT(cut_short, 300);
    EXPECT_EQ(virtual_mouse::counters().open_handles, 1);
}

}  // namespace
}  // namespace device_test
