// An accepted answer that stops short of the bytes a routine decodes: the
// missing bytes would read as zeros, and a caller would take them for the
// mouse's settings. Such a call fails and leaves the caller's records alone;
// one byte more and it succeeds. Routines that decode nothing need only the
// status byte.
#include <gtest/gtest.h>

#include <string>
#include <tuple>

#include "case_names.h"
#include "device_fixture.h"
#include "routine_cases.h"

namespace device_test {
namespace {

// The bytes from the answer's start that each routine needs, on the mouse of
// mouse_for_every_routine (one macro in its list).
struct NeededBytes {
    std::string_view routine;
    std::size_t bytes;
};

constexpr std::size_t STATUS_ONLY = 2;

constexpr std::array<NeededBytes, 23> NEEDED{{
    {"polling_read", 6},     // byte 5
    {"polling_write", 6},    //
    {"debounce_read", 6},    // the row's index
    {"debounce_write", 6},   //
    {"lift_off_read", 6},    //
    {"lift_off_write", 6},   //
    {"angle_read", 6},       //
    {"angle_write", 6},      //
    {"motion_read", 6},      //
    {"motion_write", 6},     //
    {"reset", STATUS_ONLY},  // nothing decoded
    {"dpi_read", 42},        // through the seventh level's blue byte
    {"dpi_write", STATUS_ONLY},
    {"keys_read", 40},     // through the sixth slot's second parameter
    {"keys_write", 40},    //
    {"led_read", 7},       // state and effect
    {"led_write", 7},      //
    {"battery", 7},        // charging and level
    {"connect_state", 6},  //
    {"macro_space", 13},   // 32 bits from byte 9
    {"macro_list", 12},    // the count and its one entry
    {"macro_create", STATUS_ONLY},
    {"macro_delete", STATUS_ONLY},
}};

std::size_t needed_by(const RoutineCase& routine) {
    for (const NeededBytes& needed : NEEDED)
        if (needed.routine == routine.name) return needed.bytes;
    ADD_FAILURE() << routine.name << " has no length in the table";
    return ZEP_REPORT_SIZE;
}

// How far short of, or past, the needed length the answer stops.
enum class Cut { nothing_arrived, status_only, one_short, exactly, one_more };

struct CutCase {
    Cut cut;
    std::string_view name;
};

std::ostream& operator<<(std::ostream& out, const CutCase& cut) {
    return out << cut.name;
}

constexpr CutCase CUTS[] = {
    {Cut::nothing_arrived, "nothing_arrived"}, {Cut::status_only, "status_only"},
    {Cut::one_short, "one_byte_short"},        {Cut::exactly, "exactly_enough"},
    {Cut::one_more, "one_byte_more"},
};

std::size_t length_of(Cut cut, std::size_t needed) {
    switch (cut) {
        case Cut::nothing_arrived:
            return 0;
        case Cut::status_only:
            return STATUS_ONLY;
        case Cut::one_short:
            return needed - 1;
        case Cut::exactly:
            return needed;
        case Cut::one_more:
            return needed + 1;
    }
    return ZEP_REPORT_SIZE;
}

class ShortAnswer : public DeviceTest,
                    public ::testing::WithParamInterface<std::tuple<RoutineCase, CutCase>> {};

TEST_P(ShortAnswer, FailsUntouchedBelowWhatTheRoutineDecodes) {
    const auto& [routine, cut] = GetParam();
    const std::size_t needed = needed_by(routine);
    const std::size_t length = length_of(cut.cut, needed);
    // Answers full of bytes no caller holds, so that a decode shows.
    const virtual_mouse::DeviceId device = connect(RECEIVER_PID, mouse_for_every_routine());
    virtual_mouse::faults(device).tamper = [](std::uint8_t code, virtual_mouse::Report& answer) {
        // The list's count must stay what the mouse holds: it says how much follows.
        const std::size_t from = code == (ZEP_GET_ALL_MICRO_ID_SIZE[ZEP_OFFSET_CODE] & 0x7F) ? 6 : 5;
        std::fill(answer.begin() + static_cast<std::ptrdiff_t>(from), answer.end(), std::uint8_t{0xEE});
    };
    virtual_mouse::faults(device).short_answers = 1;
    virtual_mouse::faults(device).short_length = length;

    CallerRecords records;
    const bool result = routine.run(records);

    ASSERT_EQ(fetches(), 1u);
    EXPECT_EQ(virtual_mouse::log().back().result, static_cast<int>(length));
    const bool enough = length >= needed;
    EXPECT_EQ(result, enough) << length << " of the " << needed << " bytes needed";
    if (!enough || routine.decodes == Touches::nothing) {
        EXPECT_TRUE(same_records(records, CallerRecords{}));
    } else {
        EXPECT_FALSE(same_records(records, CallerRecords{})) << "a full enough answer was not decoded";
    }
}

INSTANTIATE_TEST_SUITE_P(EveryRoutine, ShortAnswer,
                         ::testing::Combine(::testing::ValuesIn(ALL_ROUTINES), ::testing::ValuesIn(CUTS)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + "_" +
                                    std::string(std::get<1>(info.param).name);
                         });

// The list asks for as many entries as its count announces, up to the nine
// one answer holds: an answer cut inside the third entry fails.
struct ListCut {
    std::size_t macros;
    std::size_t length;
    bool succeeds;
    std::string_view name;
};

std::ostream& operator<<(std::ostream& out, const ListCut& cut) {
    return out << cut.name;
}

class ShortMacroList : public DeviceTest, public ::testing::WithParamInterface<ListCut> {};

TEST_P(ShortMacroList, NeedsEveryEntryItAnnounces) {
    virtual_mouse::Settings settings = virtual_mouse::factory_settings();
    for (std::size_t i = 0; i < GetParam().macros; ++i)
        settings.macros.push_back({static_cast<std::uint16_t>(i + 1), 8});
    const virtual_mouse::DeviceId device = connect(CABLE_PID, settings);
    virtual_mouse::faults(device).short_answers = 1;
    virtual_mouse::faults(device).short_length = GetParam().length;

    std::int32_t count = CallerRecords::UNTOUCHED;
    std::vector<struct_zep_micro_id_size> macros{{7, 7}};
    EXPECT_EQ(zep_get_all_micro_id_size(&count, &macros), GetParam().succeeds);
    if (GetParam().succeeds) {
        EXPECT_EQ(count, static_cast<std::int32_t>(GetParam().macros));
    } else {
        EXPECT_EQ(count, CallerRecords::UNTOUCHED);
        ASSERT_EQ(macros.size(), 1u);
        EXPECT_EQ(macros[0].id, 7);
    }
}

INSTANTIATE_TEST_SUITE_P(Entries, ShortMacroList,
                         ::testing::Values(ListCut{0, 5, false, "empty_list_without_its_count"},
                                           ListCut{0, 6, true, "empty_list_with_its_count"},
                                           ListCut{3, 23, false, "third_entry_cut"},
                                           ListCut{3, 24, true, "three_whole_entries"},
                                           ListCut{9, 59, false, "ninth_entry_cut"},
                                           ListCut{9, 60, true, "nine_whole_entries"}),
                         case_names::ByName{});

// The exchange itself reports how many bytes arrived.
class ReceivedCount : public DeviceTest, public ::testing::WithParamInterface<std::size_t> {};

TEST_P(ReceivedCount, IsWhatTheFetchDelivered) {
    const virtual_mouse::DeviceId device = connect(CABLE_PID);
    virtual_mouse::faults(device).short_answers = 1;
    virtual_mouse::faults(device).short_length = GetParam();
    zep_report answer{};
    std::size_t received = 99;
    const bool accepted = zep_send_cmd_received(ZEP_BATTERY_CMD.data(), answer.data(), &received);
    EXPECT_EQ(received, GetParam());
    // Judged on the status byte alone, when it arrived.
    EXPECT_EQ(accepted, GetParam() >= 2);
}

INSTANTIATE_TEST_SUITE_P(Lengths, ReceivedCount, ::testing::Values(0u, 1u, 2u, 7u, 65u),
                         [](const auto& info) { return std::to_string(info.param) + "_bytes"; });

}  // namespace
}  // namespace device_test
