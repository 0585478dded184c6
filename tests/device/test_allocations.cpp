// An exchange allocates nothing in the device layer. The global allocation
// functions of this test program count while a test asks them to; the virtual
// mouse keeps its log in storage it reserved beforehand.
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

#include "device_fixture.h"
#include "routine_cases.h"

namespace {

bool counting = false;
int allocations = 0;

void* allocate(std::size_t size) {
    if (counting) ++allocations;
    if (void* block = std::malloc(size == 0 ? 1 : size)) return block;
    throw std::bad_alloc();
}

}  // namespace

void* operator new(std::size_t size) {
    return allocate(size);
}
void* operator new[](std::size_t size) {
    return allocate(size);
}
void operator delete(void* block) noexcept {
    std::free(block);
}
void operator delete[](void* block) noexcept {
    std::free(block);
}
void operator delete(void* block, std::size_t) noexcept {
    std::free(block);
}
void operator delete[](void* block, std::size_t) noexcept {
    std::free(block);
}

namespace device_test {
namespace {

class Allocations : public DeviceTest, public ::testing::WithParamInterface<std::tuple<RoutineCase, bool>> {
protected:
    template <typename Call>
    static int allocations_during(Call&& call) {
        allocations = 0;
        counting = true;
        call();
        counting = false;
        return allocations;
    }
};

TEST_P(Allocations, ExchangeAllocatesNothing) {
    const auto& [routine, wireless] = GetParam();
    virtual_mouse::Settings settings = mouse_for_every_routine();
    settings.macros.push_back({1, 16});
    settings.macros.push_back({2, 32});
    connect(wireless ? RECEIVER_PID : CABLE_PID, settings);
    CallerRecords records;
    records.macros.reserve(9);  // the caller's list has room for a whole answer
    bool result = false;

    EXPECT_EQ(allocations_during([&] { result = routine.run(records); }), 0);
    EXPECT_TRUE(result);
    EXPECT_EQ(virtual_mouse::sent().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(EveryRoutine, Allocations,
                         ::testing::Combine(::testing::ValuesIn(ALL_ROUTINES), ::testing::Bool()),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) ? "_receiver" : "_cable");
                         });

// The counter itself must see allocations, or the test above proves nothing.
TEST(AllocationCounter, SeesAnAllocation) {
    allocations = 0;
    counting = true;
    auto* block = new std::array<char, 32>;
    counting = false;
    delete block;
    EXPECT_EQ(allocations, 1);
}

}  // namespace
}  // namespace device_test
