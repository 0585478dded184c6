// The device layer's own clock and sleep: the pause lasts its whole length
// even where a sleep ends early, and the Windows counter converts without
// overflowing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "case_names.h"
#include "zep_platform.h"

namespace {

// A clock that only the sleeps move, by what `wake_after` makes of each
// request (in microseconds).
struct SleeperCase {
    const char* name;
    std::int64_t (*wake_after)(int milliseconds);
    int milliseconds;
    int min_sleeps;
};

struct FakeTime {
    std::int64_t now = 1'000'000;
    std::vector<int> sleeps;
};

class WaitAtLeast : public ::testing::TestWithParam<SleeperCase> {};

TEST_P(WaitAtLeast, LastsTheWholeTimeAndNoLongerThanOneSleep) {
    const SleeperCase& sleeper = GetParam();
    FakeTime time;
    const std::int64_t start = time.now;
    std::int64_t longest_sleep = 0;
    zep_platform::wait_at_least(
        sleeper.milliseconds, [&] { return time.now; },
        [&](int milliseconds) {
            time.sleeps.push_back(milliseconds);
            const std::int64_t slept = sleeper.wake_after(milliseconds);
            longest_sleep = std::max(longest_sleep, slept);
            time.now += slept;
            if (time.sleeps.size() == 100) {
                ADD_FAILURE() << "the wait does not end";
                time.now += 1'000'000'000;
            }
        });

    const std::int64_t waited = time.now - start;
    const std::int64_t asked = std::int64_t{sleeper.milliseconds} * 1000;
    EXPECT_GE(waited, asked);
    // It stops after the sleep that reaches the end: less than one sleep too long.
    EXPECT_LT(waited - asked, std::max<std::int64_t>(longest_sleep, 1));
    EXPECT_GE(static_cast<int>(time.sleeps.size()), sleeper.min_sleeps);
    EXPECT_EQ(time.sleeps.empty() ? 0 : time.sleeps.front(), sleeper.milliseconds)
        << "the first sleep asks for all";
    for (int milliseconds : time.sleeps)
        EXPECT_GE(milliseconds, 1) << "a sleep of 0 ms while time is left only spins";
}

constexpr std::int64_t TICK = 15'625;  // Windows' default timer tick, in microseconds

const SleeperCase SLEEPERS[] = {
    {"Exact", [](int ms) { return std::int64_t{ms} * 1000; }, 30, 1},
    {"Late", [](int ms) { return std::int64_t{ms} * 1000 + 4'000; }, 30, 1},
    // Sleep between one and two ticks long: Windows may end it after one tick.
    {"OneTimerTick", [](int) { return TICK; }, 30, 2},
    {"TicksRoundedDown", [](int ms) { return std::max<std::int64_t>(TICK, ms * 1000 / TICK * TICK); }, 30, 2},
    {"HalfOfWhatItAsks", [](int ms) { return std::int64_t{ms} * 500; }, 30, 6},
    {"SubMillisecondRest", [](int ms) { return std::int64_t{ms} * 1000 - 400; }, 30, 2},
    {"NothingToWait", [](int ms) { return std::int64_t{ms} * 1000; }, 0, 0},
};

INSTANTIATE_TEST_SUITE_P(Sleepers, WaitAtLeast, ::testing::ValuesIn(SLEEPERS), case_names::ByName{});

struct TicksCase {
    const char* name;
    std::int64_t ticks;
    std::int64_t per_second;
    std::int64_t microseconds;
};

class TicksToMicroseconds : public ::testing::TestWithParam<TicksCase> {};

TEST_P(TicksToMicroseconds, ConvertsExactly) {
    const TicksCase& row = GetParam();
    EXPECT_EQ(zep_platform::microseconds_of_ticks(row.ticks, row.per_second), row.microseconds);
}

constexpr std::int64_t TEN_MHZ = 10'000'000;
constexpr std::int64_t DAY = 86'400;

const TicksCase TICKS[] = {
    {"Zero", 0, TEN_MHZ, 0},
    {"OneTick", 1, TEN_MHZ, 0},
    {"TenTicks", 10, TEN_MHZ, 1},
    {"ThirtyMilliseconds", 300'000, TEN_MHZ, 30'000},
    {"OddFrequency", 3'579'545 + 3'579'545 / 2, 3'579'545, 1'499'999},
    // Past 2^63 / 10^6 ticks the plain product overflows.
    {"ThirtyDaysAtTenMegahertz", 30 * DAY* TEN_MHZ + 123, TEN_MHZ, 30 * DAY * 1'000'000 + 12},
    {"ThreeYearsAtTenMegahertz", 3 * 365 * DAY* TEN_MHZ, TEN_MHZ, 3 * 365 * DAY * 1'000'000},
    {"ThirtyDaysAtThreeGigahertz", 30 * DAY * 3'000'000'000, 3'000'000'000, 30 * DAY * 1'000'000},
};

INSTANTIATE_TEST_SUITE_P(Counters, TicksToMicroseconds, ::testing::ValuesIn(TICKS), case_names::ByName{});

// The platform's own clock and sleep, over a few milliseconds: the clock
// never goes back, and a wait through them lasts what it asks on that clock.
TEST(PlatformClock, WaitOnTheRealClockLastsWhatItAsks) {
    const std::int64_t before = zep_platform::monotonic_microseconds();
    zep_platform::wait_at_least(3, zep_platform::monotonic_microseconds, zep_platform::sleep_milliseconds);
    const std::int64_t after = zep_platform::monotonic_microseconds();
    EXPECT_GE(after - before, 3'000);
    EXPECT_LT(after - before, 1'000'000) << "a 3 ms wait took a second: the clock's unit is wrong";
}

}  // namespace
