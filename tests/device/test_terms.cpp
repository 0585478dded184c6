// The values in people's terms that the window and the command-line tool
// share: rates, letters, the DPI grid, function texts, button rows, colours.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "zep_terms.h"

namespace {

// ---- Polling --------------------------------------------------------------------

struct PollingCase {
    const char* name;
    int model;
    // Compared in the order zep_polling_values yields, so that order has to run from fastest to
    // slowest.
    std::vector<int> offered_hz;  // fastest first
};

class PollingRates : public testing::TestWithParam<PollingCase> {};

// For each value the model offers, the test checks its rate, that it is offered, that the rate
// maps back to the same value, and that the slider position round-trips. The lookups that can fail
// return something that tests false when there is no match.
TEST_P(PollingRates, TheModelOffersExactlyTheWindowsRates) {
    const PollingCase& c = GetParam();
    std::vector<int> hz;
    for (const std::int32_t value : zep_polling_values(c.model)) {
        hz.push_back(zep_polling_hz(value));
        EXPECT_TRUE(zep_polling_offered(value, c.model)) << value;
        EXPECT_EQ(zep_polling_of_hz(zep_polling_hz(value), c.model), value);
        EXPECT_EQ(zep_polling_of_slider_position(zep_slider_position_of_polling(value)), value);
    }
    EXPECT_EQ(hz, c.offered_hz);
    // Values no model offers. 31 and 33 flank 32, which the 4K models accept for 2000 Hz, so a
    // value one step off the accepted one is refused.
    for (const std::int32_t other : {0, 3, 16, 31, 33, 128, -1})
        EXPECT_FALSE(zep_polling_offered(other, c.model));
    EXPECT_FALSE(zep_polling_of_hz(999, c.model));
}

// The second field is the model number passed to every lookup; the two 4K models add 4000 and 2000
// Hz above the four common rates.
INSTANTIATE_TEST_SUITE_P(Terms, PollingRates,
                         testing::Values(PollingCase{"ZEP", 0, {1000, 500, 250, 125}},
                                         PollingCase{"Vanta4K", 1, {4000, 2000, 1000, 500, 250, 125}},
                                         PollingCase{"VantaCore", 2, {1000, 500, 250, 125}},
                                         PollingCase{"StrataCore", 3, {1000, 500, 250, 125}},
                                         PollingCase{"Strata4K", 4, {4000, 2000, 1000, 500, 250, 125}}),
                         [](const auto& info) { return std::string(info.param.name); });

// The same rate depends on the model: 4000 Hz has no value on model 0 but maps to 64 on model 4,
// and value 64 is refused on model 2.
TEST(Terms, FastRatesAreRefusedWhereTheSliderStopsAtZero) {
    EXPECT_FALSE(zep_polling_of_hz(4000, 0));
    EXPECT_FALSE(zep_polling_offered(64, 2));
    EXPECT_EQ(zep_polling_of_hz(4000, 4), 64);
    EXPECT_EQ(zep_polling_of_hz(2000, 1), 32);
}

// ---- Debounce ------------------------------------------------------------------

TEST(Terms, DebounceLettersNameTheRows) {
    // Rows 0 to 4 map to letters A to E and back, and the lowercase letter parses too: row 2 gives
    // 'C', and both "C" and "c" give 2.
    for (std::int32_t row = 0; row < 5; ++row) {
        const auto letter = zep_debounce_letter(row);
        ASSERT_TRUE(letter);
        EXPECT_EQ(*letter, "ABCDE"[row]);
        EXPECT_EQ(zep_debounce_of_letter(std::string(1, *letter)), row);
        EXPECT_EQ(zep_debounce_of_letter(std::string(1, static_cast<char>(*letter - 'A' + 'a'))), row);
    }
    EXPECT_FALSE(zep_debounce_letter(-1));
    EXPECT_FALSE(zep_debounce_letter(5));
    // Only a single letter from A to E parses: an empty text, two letters, a digit or a space all
    // fail.
    for (const char* bad : {"F", "", "AB", "1", " "}) EXPECT_FALSE(zep_debounce_of_letter(bad)) << bad;
}

// ---- DPI -----------------------------------------------------------------------

struct DpiCase {
    const char* name;
    std::int32_t dpi;
    int model;
    bool in_range;
    // Checked separately from in_range: 425 and 10050 lie in range but off the grid.
    bool on_grid;
};

class DpiGrid : public testing::TestWithParam<DpiCase> {};

TEST_P(DpiGrid, RangeAndGrid) {
    const DpiCase& c = GetParam();
    EXPECT_EQ(zep_dpi_in_range(c.dpi, c.model), c.in_range);
    EXPECT_EQ(zep_dpi_on_grid(c.dpi, c.model), c.on_grid);
}

// Steps are fine up to 10000 and coarser above it: 425 and 10050 are off the grid, 10000 and 10100
// are on it. The top differs by model: 19000 for model 0, 20000 for model 1, 26000 for model 2,
// and model 4 refuses 20000.
INSTANTIATE_TEST_SUITE_P(
    Terms, DpiGrid,
    testing::Values(DpiCase{"Lowest", 50, 0, true, true}, DpiCase{"BelowLowest", 49, 0, false, false},
                    DpiCase{"Zero", 0, 0, false, false}, DpiCase{"FineStep", 10000, 0, true, true},
                    DpiCase{"BetweenFineSteps", 425, 0, true, false},
                    DpiCase{"FineStepAboveTenThousand", 10050, 0, true, false},
                    DpiCase{"CoarseStep", 10100, 0, true, true}, DpiCase{"ZepMaximum", 19000, 0, true, true},
                    DpiCase{"ZepAboveMaximum", 19100, 0, false, false},
                    DpiCase{"Vanta4KMaximum", 20000, 1, true, true},
                    DpiCase{"Vanta4KAboveMaximum", 20100, 1, false, false},
                    DpiCase{"VantaCoreMaximum", 26000, 2, true, true},
                    DpiCase{"VantaCoreAboveMaximum", 26100, 2, false, false},
                    DpiCase{"StrataAboveMaximum", 20000, 4, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

// Every position from 1 to 360 maps to a DPI that maps back to the same position. An off-grid DPI
// still yields a position instead of failing.
TEST(Terms, DpiSliderPositionsRoundTrip) {
    for (std::int32_t position = 1; position <= 360; ++position)
        EXPECT_EQ(zep_slider_position_of_dpi(zep_dpi_of_slider_position(position)), position);
    EXPECT_EQ(zep_slider_position_of_dpi(10050), 200);  // off the grid, truncated
}

// ---- Functions -----------------------------------------------------------------

TEST(Terms, EveryMenuTextNamesItsFunctionBothWays) {
    // Menu leaf n corresponds to ZEP_KEY_FUNCTIONS[n - 1]; each function's value and text must
    // convert in both directions.
    for (int leaf = 1; leaf <= ZEP_KEY_MENU_LEAVES; ++leaf) {
        const zep_key_function& function = ZEP_KEY_FUNCTIONS[static_cast<std::size_t>(leaf - 1)];
        EXPECT_EQ(function.value, zep_key_function_of_leaf(leaf));
        EXPECT_EQ(zep_key_function_text(function.value), function.text);
        EXPECT_EQ(zep_key_function_of_text(function.text), function.value);
    }
    // Text lookup ignores letter case ("LEFT KEY" gives 1), but the cases below show that a
    // partial text or a trailing space does not match.
    EXPECT_EQ(zep_key_function_of_text("polling rate loop"), 29);
    EXPECT_EQ(zep_key_function_of_text("LEFT KEY"), 1);
    // Values with no function, including the gap from 24 to 26 and 30, have no text.
    for (const std::int32_t unassigned : {0, 24, 25, 26, 30, 255, -1})
        EXPECT_FALSE(zep_key_function_text(unassigned)) << unassigned;
    for (const char* bad : {"", "Left", "Left Key ", "DPI", "Media"})
        EXPECT_FALSE(zep_key_function_of_text(bad)) << bad;
}

// ---- Button rows ---------------------------------------------------------------

struct RowCase {
    const char* name;
    int model;
    // Row numbers start at 1, so slots[0] is row 1's slot.
    std::vector<std::size_t> slots;  // of rows 1, 2, ...
};

class ButtonRows : public testing::TestWithParam<RowCase> {};

// Besides the mapped rows, row 0 and the row one past the last must be refused.
TEST_P(ButtonRows, RowsHoldTheSlotsTheWindowShowsThere) {
    const RowCase& c = GetParam();
    for (std::size_t row = 1; row <= c.slots.size(); ++row)
        EXPECT_EQ(zep_key_slot_of_row(static_cast<int>(row), c.model), c.slots[row - 1]) << "row " << row;
    EXPECT_FALSE(zep_key_slot_of_row(0, c.model));
    EXPECT_FALSE(zep_key_slot_of_row(static_cast<int>(c.slots.size()) + 1, c.model));
}

// On six-button models rows 4 to 6 hold slots 5, 4 and 3; on five-button models rows 4 and 5 hold
// slots 4 and 3, and slot 5 has no row.
INSTANTIATE_TEST_SUITE_P(Terms, ButtonRows,
                         testing::Values(RowCase{"SixButtons", 0, {0, 1, 2, 5, 4, 3}},
                                         RowCase{"SixButtonsVantaCore", 2, {0, 1, 2, 5, 4, 3}},
                                         RowCase{"FiveButtonsStrataCore", 3, {0, 1, 2, 4, 3}},
                                         RowCase{"FiveButtonsStrata4K", 4, {0, 1, 2, 4, 3}}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Colours -------------------------------------------------------------------

TEST(Terms, ColoursAsHexLeaveOutTheAlpha) {
    // The top byte is dropped when formatting, whatever its value: 0xFF12AB00 gives #12AB00, and
    // 0x00FF0000 still gives #FF0000. Parsing always sets that byte to FF, and accepts lowercase
    // digits and a missing '#'.
    EXPECT_EQ(zep_color_hex(static_cast<std::int32_t>(0xFF12AB00u)), "#12AB00");
    EXPECT_EQ(zep_color_hex(0x00FF0000), "#FF0000");
    EXPECT_EQ(zep_color_of_hex("#12ab00"), static_cast<std::int32_t>(0xFF12AB00u));
    EXPECT_EQ(zep_color_of_hex("FFFFFF"), static_cast<std::int32_t>(0xFFFFFFFFu));
    // Refused: five or seven digits, non-hex letters, a space, a sign and a 0x prefix.
    for (const char* bad : {"", "#", "#12345", "#1234567", "#GG0000", "12 456", "#-12345", "0x1234"})
        EXPECT_FALSE(zep_color_of_hex(bad)) << bad;
}

}  // namespace
