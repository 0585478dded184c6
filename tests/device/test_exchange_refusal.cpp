// A refusing answer told apart from no answer: after a failed write only a
// refusal says the mouse did not take it.
#include "case_names.h"
#include "device_fixture.h"

namespace device_test {
namespace {

struct refusal_case {
    const char* name;
    void (*fault)(virtual_mouse::Faults&);
    bool succeeds;
    bool refused;
};

class ExchangeRefusal : public DeviceTest, public testing::WithParamInterface<refusal_case> {};

TEST_P(ExchangeRefusal, OnlyARefusingAnswerCounts) {
    const virtual_mouse::DeviceId id = connect(CABLE_PID);
    // A refusal before must not colour this exchange.
    virtual_mouse::faults(id).bad_status = 1;
    std::int32_t polling = 2;
    ASSERT_FALSE(zep_set_get_polling(false, &polling));
    ASSERT_TRUE(zep_last_exchange_refused());

    GetParam().fault(virtual_mouse::faults(id));
    EXPECT_EQ(zep_set_get_polling(false, &polling), GetParam().succeeds);
    EXPECT_EQ(zep_last_exchange_refused(), GetParam().refused);
}

INSTANTIATE_TEST_SUITE_P(
    Device, ExchangeRefusal,
    testing::Values(
        refusal_case{"Answered", [](virtual_mouse::Faults&) {}, true, false},
        refusal_case{"Refused", [](virtual_mouse::Faults& f) { f.bad_status = 1; }, false, true},
        refusal_case{"NoAnswer", [](virtual_mouse::Faults& f) { f.fetches_fail = 1; }, false, false},
        refusal_case{"NotSent", [](virtual_mouse::Faults& f) { f.sends_fail = 1; }, false, false}),
    case_names::ByName{});

}  // namespace
}  // namespace device_test
