// What the mouse accepts: the rules the window and torvalectl both keep.
#include <limits>
#include <optional>
#include <string>

#include "case_names.h"
#include "core_fixture.h"
#include "mouse_rules.h"

namespace core_test {
namespace {

// ---- One Left Key -----------------------------------------------------------------

struct left_key_case {
    const char* name;
    std::array<std::int32_t, ZEP_KEY_SLOTS> functions;  // by slot
    // Whether Left Key is kept; these cases treat function 1 as Left Key, found in any slot.
    bool kept;
};

class LeftKey : public testing::TestWithParam<left_key_case> {};

// The keymap is zero-initialised, so only func matters. The rule check and its message must agree:
// there is a message exactly when Left Key is not kept.
TEST_P(LeftKey, OneButtonMustKeepLeftKey) {
    struct_zep_keymap keys{};
    keys.func = GetParam().functions;
    EXPECT_EQ(zep_keeps_left_key(keys), GetParam().kept);
    const std::optional<zep_message> broken = zep_button_rule_broken(keys);
    EXPECT_EQ(broken.has_value(), !GetParam().kept);
    if (broken) {
        EXPECT_EQ(zep_english({*broken}), "At Least One Left Key: one button must keep \"Left Key\"");
    }
}

// NothingRead is all zeros, which holds no function 1, so it is refused like NoButton.
INSTANTIATE_TEST_SUITE_P(Core, LeftKey,
                         testing::Values(left_key_case{"FirstButton", {1, 2, 3, 4, 5, 11}, true},
                                         left_key_case{"AnotherButton", {2, 2, 3, 4, 1, 11}, true},
                                         // Slot 3 is the button five-button mice hide.
                                         left_key_case{"OnlyTheHiddenButton", {2, 2, 3, 1, 5, 11}, true},
                                         left_key_case{"NoButton", {2, 2, 3, 4, 5, 11}, false},
                                         left_key_case{"NothingRead", {0, 0, 0, 0, 0, 0}, false}),
                         case_names::ByName{});

// ---- Debounce --------------------------------------------------------------------

struct debounce_case {
    const char* name;
    // The debounce value handed to the write-back.
    std::int32_t reported;
    // The value after limiting, both from zep_debounce_row_kept and in row after the write-back.
    std::int32_t kept;
    std::array<std::uint8_t, 4> row_bytes;  // the row the write-back sends
};

class DebounceWriteBack : public CoreTest, public testing::WithParamInterface<debounce_case> {};

// zep_debounce_row_kept gives the limited value without the mouse. zep_write_back_debounce then
// changes row in place to that value, sends one 0x05 request carrying the whole row, and the
// virtual mouse stores the limited value.
TEST_P(DebounceWriteBack, LimitedToTheLastRowAndSentWhole) {
    const debounce_case& c = GetParam();
    EXPECT_EQ(zep_debounce_row_kept(c.reported), c.kept);
    const vm::DeviceId id = connect();
    std::int32_t row = c.reported;
    ASSERT_TRUE(zep_write_back_debounce(&row));
    EXPECT_EQ(row, c.kept);
    const std::vector<vm::Report> sent = vm::sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0][3], 0x05);
    // Bytes 5 to 8 are the limited value followed by the three bytes of its row, as each case
    // lists them.
    for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(sent[0][5 + i], c.row_bytes[i]) << "byte " << 5 + i;
    EXPECT_EQ(vm::settings(id).debounce, c.kept);
}

// 7 and 255 are both limited to 4 and send exactly the row that 4 sends, while 2 and 0 each send a
// row of their own.
INSTANTIATE_TEST_SUITE_P(
    Core, DebounceWriteBack,
    testing::Values(debounce_case{"SevenIsLimitedToFour", 7, 4, {0x04, 0x19, 0x0A, 0x14}},
                    debounce_case{"TwoFiftyFiveIsLimitedToFour", 255, 4, {0x04, 0x19, 0x0A, 0x14}},
                    debounce_case{"FourIsKept", 4, 4, {0x04, 0x19, 0x0A, 0x14}},
                    debounce_case{"TwoIsKept", 2, 2, {0x02, 0x00, 0x08, 0x08}},
                    debounce_case{"ZeroIsKept", 0, 0, {0x00, 0x01, 0x0C, 0x06}}),
    case_names::ByName{});

using DebounceWriteBackFailure = CoreTest;

// A failed send makes the write-back return false, and the virtual mouse keeps its factory
// debounce.
TEST_F(DebounceWriteBackFailure, IsReported) {
    const vm::DeviceId id = connect();
    vm::faults(id).sends_fail = 1;
    std::int32_t row = 3;
    EXPECT_FALSE(zep_write_back_debounce(&row));
    EXPECT_EQ(vm::settings(id).debounce, vm::factory_settings().debounce);
}

// ---- DPI levels ------------------------------------------------------------------

struct level_count_case {
    const char* name;
    std::int32_t current;
    std::int32_t count;
    // The current level zep_set_level_count must leave.
    std::int32_t current_after;
};

class LevelCount : public testing::TestWithParam<level_count_case> {};

// zep_set_level_count sets the count and, in these cases, pulls cur_level down only when it is
// above the count: current 6 with count 3 gives 3. The seven DPI values stay as they were, so
// levels past the count keep their values, and the result passes the DPI rule.
TEST_P(LevelCount, ACurrentLevelAboveTheCountBecomesTheLast) {
    struct_zep_dpi_color dpi{};
    dpi.level_count = 7;
    dpi.cur_level = GetParam().current;
    dpi.dpi = {1, 2, 3, 4, 5, 6, 7};
    const auto levels = dpi.dpi;
    zep_set_level_count(dpi, GetParam().count);
    EXPECT_EQ(dpi.level_count, GetParam().count);
    EXPECT_EQ(dpi.cur_level, GetParam().current_after);
    EXPECT_EQ(dpi.dpi, levels);
    EXPECT_FALSE(zep_dpi_rule_broken(dpi).has_value());
    // Levels in use run from 1 to the count inclusive; with count 3, levels 0 and 4 to 8 are not
    // in use.
    for (std::int32_t level = 0; level <= 8; ++level)
        EXPECT_EQ(zep_level_in_use(dpi, level), level >= 1 && level <= GetParam().count) << level;
}

INSTANTIATE_TEST_SUITE_P(Core, LevelCount,
                         testing::Values(level_count_case{"CurrentBelowStays", 2, 4, 2},
                                         level_count_case{"CurrentAtTheCountStays", 4, 4, 4},
                                         level_count_case{"CurrentAboveComesDown", 6, 3, 3},
                                         level_count_case{"DownToOne", 7, 1, 1},
                                         level_count_case{"UpToSeven", 3, 7, 3}),
                         case_names::ByName{});

// The window marks, moves and colours the current level by this index, and
// torvalectl changes it: a level no button stands for gives none.
struct current_level_case {
    const char* name;
    std::int32_t current;
    // nullopt when cur_level names none of the seven levels.
    std::optional<std::size_t> index;
};

class CurrentLevelIndex : public testing::TestWithParam<current_level_case> {};

// level_count stays 3 in every case, so the index does not follow the count: cur_level 1 gives 0,
// 5 gives 4, and 7 gives 6.
TEST_P(CurrentLevelIndex, OnlyForALevelOneToSeven) {
    struct_zep_dpi_color dpi{};
    dpi.level_count = 3;
    dpi.cur_level = GetParam().current;
    EXPECT_EQ(zep_current_level_index(dpi), GetParam().index);
}

// The int32 extremes are included so that only 1 to 7 give an index across the whole range of
// cur_level.
INSTANTIATE_TEST_SUITE_P(
    Core, CurrentLevelIndex,
    testing::Values(current_level_case{"FirstLevel", 1, 0}, current_level_case{"LastLevel", 7, 6},
                    // Above the count but one of the seven: the mouse keeps a button for it.
                    current_level_case{"AboveTheCount", 5, 4},
                    current_level_case{"ZeroAfterAFailedRead", 0, std::nullopt},
                    current_level_case{"JustAboveTheLevels", 8, std::nullopt},
                    current_level_case{"Negative", -1, std::nullopt},
                    current_level_case{"Lowest", std::numeric_limits<std::int32_t>::min(), std::nullopt},
                    current_level_case{"Highest", std::numeric_limits<std::int32_t>::max(), std::nullopt}),
    case_names::ByName{});

// The rule check refuses a current level above the count, which zep_set_level_count never leaves.
// The message's arguments carry the current level and the count as text, in that order: 5 then 3.
TEST(DpiRule, ACurrentLevelAboveTheCountIsRefused) {
    struct_zep_dpi_color dpi{};
    dpi.level_count = 3;
    dpi.cur_level = 5;
    const std::optional<zep_message> broken = zep_dpi_rule_broken(dpi);
    ASSERT_TRUE(broken.has_value());
    EXPECT_EQ(zep_english({*broken}), "the current level 5 is above the level count 3");
    EXPECT_EQ(broken->arguments, (std::vector<std::string>{"5", "3"}));
}

}  // namespace
}  // namespace core_test
