// Every routine, in every direction, against every way an exchange can fail:
// the caller's records keep every field, and a failed send makes no pause and
// no fetch.
#include <gtest/gtest.h>

#include <tuple>

#include "device_fixture.h"
#include "routine_cases.h"

namespace device_test {
namespace {

enum class Failure {
    send_fails,
    fetch_fails,
    status_zero,
    status_near_ack,
    unplugged,
    unplugged_between,
    no_handle
};

struct FailureCase {
    Failure failure;
    std::string_view name;
    bool sends;    // whether a request reaches the bus
    bool fetches;  // whether an answer is asked for
};

std::ostream& operator<<(std::ostream& out, const FailureCase& failure) {
    return out << failure.name;
}

const FailureCase FAILURES[] = {
    {Failure::send_fails, "send_fails", true, false},
    {Failure::fetch_fails, "fetch_fails", true, true},
    {Failure::status_zero, "status_zero", true, true},
    {Failure::status_near_ack, "status_near_ack", true, true},
    {Failure::unplugged, "unplugged", true, false},
    {Failure::unplugged_between, "unplugged_between_exchanges", true, false},
    {Failure::no_handle, "no_handle", false, false},
};

class FailedExchange : public DeviceTest,
                       public ::testing::WithParamInterface<std::tuple<RoutineCase, FailureCase>> {
protected:
    void SetUp() override {
        DeviceTest::SetUp();
        device_ = connect(CABLE_PID, mouse_for_every_routine());
    }

    // Breaks the link; returns the handle to put back for the teardown.
    hid_device* inject(Failure failure) {
        virtual_mouse::Faults& faults = virtual_mouse::faults(device_);
        switch (failure) {
            case Failure::send_fails:
                faults.sends_fail = 1;
                break;
            case Failure::fetch_fails:
                faults.fetches_fail = 1;
                break;
            case Failure::status_zero:
                faults.bad_status = 1;
                faults.status_byte = 0x00;
                break;
            case Failure::status_near_ack:
                faults.bad_status = 1;
                faults.status_byte = 0xA0;
                break;
            case Failure::unplugged:
                virtual_mouse::unplug(device_);
                break;
            case Failure::unplugged_between: {
                // One good exchange, then the mouse is gone before the next.
                faults.unplug_after = 1;
                std::int32_t polling = 0;
                EXPECT_TRUE(zep_set_get_polling(true, &polling));
                virtual_mouse::clear_log();
                pause_record() = {};
                break;
            }
            case Failure::no_handle: {
                hid_device* open = zep_Handle;
                zep_Handle = nullptr;
                return open;
            }
        }
        return zep_Handle;
    }

    virtual_mouse::DeviceId device_ = -1;
};

TEST_P(FailedExchange, ReturnsFalseAndLeavesEveryFieldAsItWas) {
    const auto& [routine, failure] = GetParam();
    hid_device* handle = inject(failure.failure);

    CallerRecords records;
    const bool result = routine.run(records);
    zep_Handle = handle;

    EXPECT_FALSE(result);
    EXPECT_TRUE(same_records(records, CallerRecords{}));
    EXPECT_EQ(sends(), failure.sends ? 1u : 0u);
    EXPECT_EQ(fetches(), failure.fetches ? 1u : 0u);
    // The pause belongs between a send that went out and its fetch.
    EXPECT_EQ(pauses(), failure.fetches ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(EveryRoutine, FailedExchange,
                         ::testing::Combine(::testing::ValuesIn(ALL_ROUTINES), ::testing::ValuesIn(FAILURES)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + "_" +
                                    std::string(std::get<1>(info.param).name);
                         });

// Answers full of bytes no caller holds: the routines that copy the answer
// back change the records, the others leave them alone even on success.
class AnswerCopyBack : public DeviceTest, public ::testing::WithParamInterface<RoutineCase> {};

TEST_P(AnswerCopyBack, FollowsTheRoutinesRule) {
    const virtual_mouse::DeviceId device = connect(CABLE_PID, mouse_for_every_routine());
    virtual_mouse::faults(device).tamper = [](std::uint8_t, virtual_mouse::Report& answer) {
        std::fill(answer.begin() + ZEP_OFFSET_DATA, answer.end(), std::uint8_t{0xEE});
    };

    CallerRecords records;
    EXPECT_TRUE(GetParam().run(records));
    EXPECT_EQ(!same_records(records, CallerRecords{}), GetParam().decodes == Touches::the_record);
}

INSTANTIATE_TEST_SUITE_P(EveryRoutine, AnswerCopyBack, ::testing::ValuesIn(ALL_ROUTINES), routine_name);

}  // namespace
}  // namespace device_test
