// Macro memory: free space, the list, create and delete.
#include <gtest/gtest.h>

#include "case_names.h"
#include "device_fixture.h"

namespace device_test {
namespace {

// Adds nothing to the base fixture: each test connects itself, on the path and with the settings
// it needs.
class Macros : public DeviceTest {};

struct MacroRequest {
    std::string_view name;
    bool (*run)();
    // Space-separated hex bytes, followed by zeros_after zero bytes. Every row adds up to 65:
    // 11+54, 7+58 and 5+60.
    std::string_view leading_bytes;
    std::size_t zeros_after;
    // Defaults to empty. Only the delete rows fill it, so the mouse already holds the macro being
    // deleted.
    std::vector<virtual_mouse::Macro> held = {};  // what the mouse holds before, so a delete finds it
};

std::ostream& operator<<(std::ostream& out, const MacroRequest& row) {
    return out << row.name;
}

class MacroOrder : public Macros, public ::testing::WithParamInterface<MacroRequest> {};

TEST_P(MacroOrder, IsByteExact) {
    // Starts from the factory settings, adds the held macros and leaves room for any length, so
    // only the request's bytes can decide the result.
    virtual_mouse::Settings settings = virtual_mouse::factory_settings();
    settings.macros = GetParam().held;
    settings.macro_space = UINT32_MAX;  // room for any length
    connect(CABLE_PID, settings);
    EXPECT_TRUE(GetParam().run());
    // Comparing hex strings makes a failure show both reports in readable form.
    EXPECT_EQ(hex(only_request()), hex(report_bytes(GetParam().leading_bytes, GetParam().zeros_after)));
}

// In create, the id is two big-endian bytes from byte 5 and the length four big-endian bytes after
// it. 0x12345 keeps its low 16 bits, 23 45, and -2 becomes FF FF FF FE. In delete, -1 becomes FF
// FF.
INSTANTIATE_TEST_SUITE_P(
    Requests, MacroOrder,
    ::testing::Values(
        MacroRequest{"create", [] { return zep_create_micro(0x0102, 0x0300); },
                     "00 00 06 0B 00 01 02 00 00 03 00", 54},
        MacroRequest{"create_low_16_bits_of_id_negative_length", [] { return zep_create_micro(0x12345, -2); },
                     "00 00 06 0B 00 23 45 FF FF FF FE", 54},
        MacroRequest{
            "delete", [] { return zep_delete_micro(0x0102); }, "00 00 02 0C 00 01 02", 58, {{0x0102, 16}}},
        MacroRequest{"delete_low_16_bits",
                     [] { return zep_delete_micro(-1); },
                     "00 00 02 0C 00 FF FF",
                     58,
                     {{0xFFFF, 16}}},
        MacroRequest{"space_query",
                     [] {
                         std::int32_t space = 0;
                         return zep_get_aviailable_space(&space);
                     },
                     "00 00 08 8A 00", 60},
        MacroRequest{"list_query",
                     [] {
                         std::int32_t count = 0;
                         std::vector<struct_zep_micro_id_size> list;
                         return zep_get_all_micro_id_size(&count, &list);
                     },
                     "00 00 08 8E 00", 60}),
    case_names::ByName{});

// Free space is bytes 9 to 12, big-endian, its bit pattern kept.
struct SpaceAnswer {
    // Eight answer bytes starting at byte 5. Only the last four, bytes 9 to 12, hold the free
    // space.
    std::array<std::uint8_t, 8> bytes_5_to_12;
    std::int32_t space;
};

class FreeSpace : public Macros, public ::testing::WithParamInterface<SpaceAnswer> {};

TEST_P(FreeSpace, IsTheBigEndianNumberInBytesNineToTwelve) {
    const virtual_mouse::DeviceId mouse = connect(CABLE_PID);
    const auto& b = GetParam().bytes_5_to_12;
    // answer_with puts these eight bytes into the answer starting at byte 5.
    answer_with(mouse, 5, {b[0], b[1], b[2], b[3], b[4], b[5], b[6], b[7]});
    std::int32_t space = 12345;
    ASSERT_TRUE(zep_get_aviailable_space(&space));
    EXPECT_EQ(space, GetParam().space);
}

// The second case fills bytes 5 to 8 with FF to show they are ignored. FF FF FF FE gives -2 and 80
// 00 00 00 gives INT32_MIN, so the bits are not range-checked.
INSTANTIATE_TEST_SUITE_P(Answers, FreeSpace,
                         ::testing::Values(SpaceAnswer{{0, 0, 0, 0, 0x00, 0x00, 0x01, 0x00}, 256},
                                           SpaceAnswer{{0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x01, 0x00}, 256},
                                           SpaceAnswer{{0, 0, 0, 0, 0x12, 0x34, 0x56, 0x78}, 0x12345678},
                                           SpaceAnswer{{0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFE}, -2},
                                           SpaceAnswer{{0, 0, 0, 0, 0x80, 0x00, 0x00, 0x00}, INT32_MIN}),
                         [](const auto& info) {
                             const auto& b = info.param.bytes_5_to_12;
                             // Names get a suffix when any of bytes 5 to 8 is non-zero.
                             const bool other_bytes_set = b[0] | b[1] | b[2] | b[3];
                             return "space_" + case_names::number(info.param.space) +
                                    (other_bytes_set ? "_bytes_before_it_set" : "");
                         });

// On the receiver path, the space reported is exactly the mouse's macro_space.
TEST_F(Macros, FreeSpaceIsWhatTheMouseHolds) {
    virtual_mouse::Settings settings = virtual_mouse::factory_settings();
    settings.macro_space = 0x00ABCDEF;
    connect(RECEIVER_PID, settings);
    std::int32_t space = 0;
    ASSERT_TRUE(zep_get_aviailable_space(&space));
    EXPECT_EQ(space, 0x00ABCDEF);
}

class MacroList : public Macros {
protected:
    // Runs the list query against an answer carrying `bytes` from byte 5 on.
    void list(std::initializer_list<std::uint8_t> bytes) {
        const virtual_mouse::DeviceId mouse = connect(CABLE_PID);
        answer_with(mouse, 5, bytes);
        ASSERT_TRUE(zep_get_all_micro_id_size(&count_, &macros_));
    }

    // The start values are -1 and three {7, 7} entries, so a decode that appended to the caller's
    // list or kept stale entries would show.
    std::int32_t count_ = -1;
    std::vector<struct_zep_micro_id_size> macros_{{7, 7}, {7, 7}, {7, 7}};
};

TEST_F(MacroList, EmptyListEmptiesTheCallersList) {
    // Byte 5 is the count. With 0, the count becomes 0 and the caller's list is emptied.
    list({0});
    EXPECT_EQ(count_, 0);
    EXPECT_TRUE(macros_.empty());
}

TEST_F(MacroList, EachEntryFromItsOwnBytes) {
    // Each entry is a 2-byte big-endian id and a 4-byte big-endian size. 00 01 / 00 00 00 10 gives
    // {1, 16}, and 00 02 / 00 00 01 00 gives {2, 256}. The EE bytes after the announced two are
    // ignored.
    list({2, 0x00, 0x01, 0x00, 0x00, 0x00, 0x10, 0x00, 0x02, 0x00, 0x00, 0x01, 0x00, 0xEE, 0xEE});
    EXPECT_EQ(count_, 2);
    ASSERT_EQ(macros_.size(), 2u);
    EXPECT_TRUE(same_record(macros_[0], struct_zep_micro_id_size{1, 16}));
    EXPECT_TRUE(same_record(macros_[1], struct_zep_micro_id_size{2, 256}));
}

TEST_F(MacroList, SizeKeepsItsBitPattern) {
    // The id FF FE becomes 0xFFFE, not a negative number. The size 80 00 00 01 becomes INT32_MIN +
    // 1.
    list({1, 0xFF, 0xFE, 0x80, 0x00, 0x00, 0x01});
    ASSERT_EQ(macros_.size(), 1u);
    EXPECT_TRUE(same_record(macros_[0], struct_zep_micro_id_size{0xFFFE, INT32_MIN + 1}));
}

// An answer holds nine entries at most; more are announced but not delivered,
// and nothing past the report's last byte is read.
class LongMacroList : public MacroList, public ::testing::WithParamInterface<std::uint8_t> {};

TEST_P(LongMacroList, ReportsTheNineDelivered) {
    const virtual_mouse::DeviceId mouse = connect(CABLE_PID);
    virtual_mouse::faults(mouse).tamper = [announced = GetParam()](std::uint8_t,
                                                                   virtual_mouse::Report& answer) {
        // Byte 5 announces the count, and every later byte holds its own index. Entry i therefore
        // starts at index 6 + 6i.
        answer[5] = announced;
        for (std::size_t i = 6; i < answer.size(); ++i) answer[i] = static_cast<std::uint8_t>(i);
    };
    ASSERT_TRUE(zep_get_all_micro_id_size(&count_, &macros_));
    EXPECT_EQ(count_, 9);
    ASSERT_EQ(macros_.size(), 9u);
    for (std::size_t i = 0; i < 9; ++i) {
        const auto at = static_cast<std::int32_t>(6 + 6 * i);
        // Entry 0 starts at 6, so its id is 0x0607 and its size 0x08090A0B. Entry 8 ends at index
        // 59.
        EXPECT_EQ(macros_[i].id, at << 8 | (at + 1)) << "entry " << i;
        EXPECT_EQ(macros_[i].size, (at + 2) << 24 | (at + 3) << 16 | (at + 4) << 8 | (at + 5))
            << "entry " << i;
    }
}

// Announcing 9, 10 or 255 delivers the same nine entries.
INSTANTIATE_TEST_SUITE_P(Announced, LongMacroList, ::testing::Values(9, 10, 255),
                         [](const auto& info) { return std::to_string(info.param) + "_macros"; });

TEST_F(Macros, CreateListDeleteAgainstTheMouse) {
    virtual_mouse::Settings settings = virtual_mouse::factory_settings();
    settings.macros = {{0x0010, 64}};
    connect(RECEIVER_PID, settings);

    // The mouse already holds 0x0010, so the new macro is listed after it, as entry 1.
    ASSERT_TRUE(zep_create_micro(0x0102, 0x0300));
    std::int32_t count = 0;
    std::vector<struct_zep_micro_id_size> macros;
    ASSERT_TRUE(zep_get_all_micro_id_size(&count, &macros));
    ASSERT_EQ(count, 2);
    ASSERT_EQ(macros.size(), 2u);
    EXPECT_TRUE(same_record(macros[0], struct_zep_micro_id_size{0x0010, 64}));
    EXPECT_EQ(macros[1].id, 0x0102);

    // After the delete, the list is read again and the caller's vector reused. Only 0x0102 must
    // remain.
    ASSERT_TRUE(zep_delete_micro(0x0010));
    ASSERT_TRUE(zep_get_all_micro_id_size(&count, &macros));
    ASSERT_EQ(count, 1);
    EXPECT_EQ(macros.at(0).id, 0x0102);
}

// Event transfer does nothing: nothing sent, nothing touched, true.
class MacroData : public Macros, public ::testing::WithParamInterface<bool> {};

// In both directions, the call leaves the caller's values, the log and the pause count untouched.
TEST_P(MacroData, SendsNothingAndTouchesNothing) {
    connect(CABLE_PID);
    std::int32_t count = 3;
    std::int32_t size = 4;
    std::array<struct_zep_micro_event_id, 2> events{{{5, 6}, {7, 8}}};
    EXPECT_TRUE(zep_set_get_micro_data(GetParam(), &count, &size, events.data()));
    // Null pointers are accepted as well, and the call still returns true.
    EXPECT_TRUE(zep_set_get_micro_data(GetParam(), nullptr, nullptr, nullptr));
    EXPECT_EQ(count, 3);
    EXPECT_EQ(size, 4);
    EXPECT_TRUE(same_record(events[0], struct_zep_micro_event_id{5, 6}));
    EXPECT_TRUE(same_record(events[1], struct_zep_micro_event_id{7, 8}));
    EXPECT_TRUE(virtual_mouse::log().empty());
    EXPECT_EQ(pauses(), 0u);
}

INSTANTIATE_TEST_SUITE_P(BothDirections, MacroData, ::testing::Bool(),
                         [](const auto& info) { return case_names::direction(info.param); });

}  // namespace
}  // namespace device_test
