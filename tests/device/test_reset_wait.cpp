// The reset's timing: the mouse is left alone for the whole recovery time,
// however early a sleep comes back, then looked for at intervals until the
// deadline, where the last look is made.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "case_names.h"
#include "zep_reset.h"

namespace {

constexpr std::int64_t start_us = 5'000'000'000;  // any point of a monotonic clock
constexpr std::int64_t ms = 1000;

// ---- The two rules at given moments -------------------------------------------

struct MomentCase {
    const char* name;
    std::int64_t since_reset_us;
    int recovery_left_ms;
    int next_look_ms;
};

class ResetMoments : public ::testing::TestWithParam<MomentCase> {};

TEST_P(ResetMoments, TellWhatIsLeft) {
    const MomentCase& c = GetParam();
    const struct_zep_reset_wait wait{start_us};
    EXPECT_EQ(zep_reset_recovery_left_ms(wait, start_us + c.since_reset_us), c.recovery_left_ms);
    EXPECT_EQ(zep_reset_next_look_ms(wait, start_us + c.since_reset_us), c.next_look_ms);
}

INSTANTIATE_TEST_SUITE_P(
    ResetWait, ResetMoments,
    ::testing::Values(MomentCase{"AtTheReset", 0, 8000, 500},
                      // A part of a millisecond left is waited for whole: never less than 8 s.
                      MomentCase{"APartOfAMillisecondBeforeTheEnd", 8000 * ms - 1, 1, 500},
                      MomentCase{"AfterASleepThatEndedEarly", 7800 * ms, 200, 500},
                      MomentCase{"AtTheEndOfTheRecovery", 8000 * ms, 0, 500},
                      MomentCase{"LessThanALookBeforeTheDeadline", 15800 * ms, 0, 200},
                      MomentCase{"APartOfAMillisecondBeforeTheDeadline", 16000 * ms - 1, 0, 1},
                      MomentCase{"AtTheDeadline", 16000 * ms, 0, -1},
                      MomentCase{"LongAfter", 600'000 * ms, 0, -1},
                      // A clock read before the reset (another thread's, say) changes nothing.
                      MomentCase{"BeforeTheReset", -3 * ms, 8003, 500}),
    case_names::ByName{});

// ---- The whole wait on a replaced clock ------------------------------------------

struct WaitCase {
    const char* name;
    int short_by_ms;  // each sleep comes back this much early (at least 1 ms passes)
    int found_at_ms;  // the first look at or after this finds the mouse; -1: never
    bool found;
    int ends_at_ms;  // since the reset
};

class ResetWaitForMouse : public ::testing::TestWithParam<WaitCase> {};

TEST_P(ResetWaitForMouse, LooksOnlyAfterTheRecoveryAndUntilTheDeadline) {
    const WaitCase& c = GetParam();
    std::int64_t now = start_us;
    std::vector<std::int64_t> looks;
    int sleeps = 0;
    const bool found =
        zep_reset_wait_for_mouse([&] { return now; },
                                 [&](int milliseconds) {
                                     EXPECT_GE(milliseconds, 1) << "a sleep of 0 ms only spins";
                                     now += std::max(1, milliseconds - c.short_by_ms) * ms;
                                     if (++sleeps == 100'000) {
                                         ADD_FAILURE() << "the wait does not end";
                                         now += 1'000'000 * ms;
                                     }
                                 },
                                 [&] {
                                     looks.push_back(now - start_us);
                                     return c.found_at_ms >= 0 && now - start_us >= c.found_at_ms * ms;
                                 });

    EXPECT_EQ(found, c.found);
    ASSERT_FALSE(looks.empty());
    EXPECT_EQ(looks.front(), ZEP_RESET_RECOVERY_MS * ms) << "the first look comes when the wait is over";
    EXPECT_EQ(looks.back(), c.ends_at_ms * ms);
    for (std::size_t i = 1; i < looks.size(); ++i)
        EXPECT_LE(looks[i] - looks[i - 1], ZEP_RESET_LOOK_INTERVAL_MS * ms) << "look " << i;
    EXPECT_EQ(now - start_us, c.ends_at_ms * ms) << "nothing is waited after the last look";
}

INSTANTIATE_TEST_SUITE_P(ResetWait, ResetWaitForMouse,
                         ::testing::Values(WaitCase{"BackAtOnce", 0, 0, true, 8000},
                                           WaitCase{"BackAtOnceWithSleepsThatEndEarly", 40, 0, true, 8000},
                                           WaitCase{"BackAfterThreeLooks", 0, 9001, true, 9500},
                                           WaitCase{"BackAtTheDeadline", 0, 16000, true, 16000},
                                           WaitCase{"NeverBack", 0, -1, false, 16000},
                                           WaitCase{"NeverBackWithSleepsThatEndEarly", 70, -1, false, 16000}),
                         case_names::ByName{});

}  // namespace
