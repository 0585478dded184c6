// Filling a text's pattern: each %N once, in one pass.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "case_names.h"
#include "zep_texts.h"

namespace {

// One row of the filling table: a pattern, the arguments that stand for %1, %2 and so on in that
// order, and the text the pattern must become.
struct FillCase {
    const char* name;
    const char* pattern;
    std::vector<std::string> arguments;
    const char* filled;
};

class Fill : public testing::TestWithParam<FillCase> {};

// Each row runs as its own test, so a failure names the case that broke.
TEST_P(Fill, ReplacesEachNumberWithItsArgument) {
    const FillCase& c = GetParam();
    EXPECT_EQ(zep_fill(c.pattern, c.arguments), c.filled);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, Fill,
    testing::Values(FillCase{"in_order", "%1 on %2", {"mouse", "cable"}, "mouse on cable"},
                    FillCase{"reordered", "%2: %1", {"name", "id"}, "id: name"},
                    FillCase{"used_twice", "%1 and %1", {"x"}, "x and x"},
                    FillCase{"argument_holding_a_number_stays", "%1 %2", {"%2", "b"}, "%2 b"},
                    FillCase{"number_without_its_argument_kept", "%1 %3", {"a", "b"}, "a %3"},
                    FillCase{"other_percent_signs_kept", "50% %1 %", {"z"}, "50% z %"},
                    FillCase{"percent_then_zero_kept", "%0 %1", {"a"}, "%0 a"},
                    FillCase{"pattern_without_numbers", "no arguments", {"ignored"}, "no arguments"},
                    FillCase{"utf8_untouched", "已找到 %1。", {"ZEP"}, "已找到 ZEP。"}),
    case_names::ByName{});

TEST(Texts, EnglishJoinsTheMessagesWithSpaces) {
    constexpr zep_text first = zep_translatable("Test", "Found the %1.");
    constexpr zep_text second = zep_translatable("Test", "Try again.");
    // "Found the %1." is filled with "mouse", and the messages are joined by one space; an empty
    // list gives an empty text.
    EXPECT_EQ(zep_english({{first, {"mouse"}}, {second, {}}}), "Found the mouse. Try again.");
    EXPECT_EQ(zep_english({}), "");
}

}  // namespace
