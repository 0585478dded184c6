// Every exchange takes the mouse's lock. Another program holding it past the
// wait makes the routine fail without a word to the mouse, and says so; the
// next exchange with the lock free goes ahead.
#include <gtest/gtest.h>

#include <string>
#include <tuple>

#include "device_fixture.h"
#include "routine_cases.h"
#include "zep_device_lock.h"

namespace device_test {
namespace {

class ExchangeLock : public DeviceTest {
protected:
    void SetUp() override {
        DeviceTest::SetUp();
        previous_wait_ = zep_set_lock_wait(0);
    }
    void TearDown() override {
        zep_set_lock_wait(previous_wait_);
        DeviceTest::TearDown();
    }

    // The lock as another program opens it: a second open of the same lock.
    static zep_device_lock other_program(virtual_mouse::DeviceId device) {
        return zep_device_lock(virtual_mouse::path_of(device, 2));
    }

private:
    int previous_wait_ = 0;
};

TEST_F(ExchangeLock, TheWaitIsThreeSecondsUnlessSetOtherwise) {
    EXPECT_EQ(zep_set_lock_wait(ZEP_LOCK_WAIT_MS), 0);
    EXPECT_EQ(ZEP_LOCK_WAIT_MS, 3000);
    EXPECT_EQ(zep_set_lock_wait(-5), ZEP_LOCK_WAIT_MS);
    EXPECT_EQ(zep_set_lock_wait(0), 0) << "a negative wait is no wait";
}

class BusyMouse : public ExchangeLock, public ::testing::WithParamInterface<RoutineCase> {};

TEST_P(BusyMouse, FailsUntouchedWithoutAWordToTheMouse) {
    const virtual_mouse::DeviceId device = connect(CABLE_PID, mouse_for_every_routine());
    zep_device_lock other = other_program(device);
    ASSERT_EQ(other.try_hold(), zep_lock_try::taken);

    CallerRecords records;
    EXPECT_FALSE(GetParam().run(records));
    EXPECT_TRUE(zep_mouse_busy());
    EXPECT_TRUE(same_records(records, CallerRecords{}));
    EXPECT_EQ(sends(), 0u);
    EXPECT_EQ(pauses(), 0u);

    other.let_go();
    EXPECT_TRUE(GetParam().run(records));
    EXPECT_FALSE(zep_mouse_busy()) << "a later exchange still says busy";
    EXPECT_EQ(sends(), 1u);
}

INSTANTIATE_TEST_SUITE_P(EveryRoutine, BusyMouse, ::testing::ValuesIn(ALL_ROUTINES), routine_name);

// Busy names the lock only: a mouse that fails otherwise is not busy.
TEST_F(ExchangeLock, OtherFailuresAreNotBusy) {
    const virtual_mouse::DeviceId device = connect(CABLE_PID);
    zep_device_lock other = other_program(device);
    ASSERT_EQ(other.try_hold(), zep_lock_try::taken);
    std::int32_t polling = 0;
    EXPECT_FALSE(zep_set_get_polling(true, &polling));
    ASSERT_TRUE(zep_mouse_busy());
    other.let_go();

    virtual_mouse::faults(device).sends_fail = 1;
    EXPECT_FALSE(zep_set_get_polling(true, &polling));
    EXPECT_FALSE(zep_mouse_busy());
    zep_Handle = nullptr;
    EXPECT_FALSE(zep_set_get_polling(true, &polling));
    EXPECT_FALSE(zep_mouse_busy());
}

// Each discovery opens the lock of the mouse it opened: a lock on another
// device's path does not stop it.
TEST_F(ExchangeLock, OnlyTheOpenedMousesLockCounts) {
    const virtual_mouse::DeviceId device = connect(CABLE_PID);
    const virtual_mouse::DeviceId other_mouse = virtual_mouse::plug(virtual_mouse::ZEP_VENDOR, 0x6108);
    zep_device_lock elsewhere = other_program(other_mouse);
    ASSERT_EQ(elsewhere.try_hold(), zep_lock_try::taken);
    std::int32_t polling = 0;
    EXPECT_TRUE(zep_set_get_polling(true, &polling));
    EXPECT_EQ(virtual_mouse::device_of(zep_Handle), device);
}

}  // namespace
}  // namespace device_test
