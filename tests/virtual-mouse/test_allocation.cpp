// An exchange with the virtual mouse allocates nothing, so that tests of the
// device layer can count allocations around an exchange.
#include <cstdlib>
#include <new>

#include "bus_fixture.h"

namespace {
// Tests read this counter only as a difference taken around the code they measure, so allocations
// made earlier, such as during startup, do not matter.
long allocations = 0;
}  // namespace

// Every allocation in the test binary passes through this replacement. A zero size is asked of
// malloc as one byte, since malloc(0) may return null, which would then be thrown as bad_alloc.
void* operator new(std::size_t size) {
    ++allocations;
    if (void* block = std::malloc(size == 0 ? 1 : size)) return block;
    throw std::bad_alloc();
}
void operator delete(void* block) noexcept {
    std::free(block);
}
void operator delete(void* block, std::size_t) noexcept {
    std::free(block);
}

namespace {

const vm::Report REQUESTS[] = {
    report({0, 0, 0x02, 0x82, 0}),
    report({0, 0, 0x02, 0x02, 0, 0x08}),
    report({0, 0, 0x2B, 0x83, 0}),
    report({0, 0, 0x2B, 0x03, 0, 1, 2, 0x65, 0x90, 0x12, 0x34, 0x56}),
    report({0, 0, 0x24, 0x84, 0}),
    report({0, 0, 0x24, 0x04, 0, 0x18, 0x03, 0x12, 0x34, 0x56}),
    report({0, 0, 0x04, 0x05, 0, 0x03, 0x14, 0x06, 0x10}),
    report({0, 0, 0x05, 0x08, 0, 1, 2}),
    report({0, 0, 0x02, 0x8F, 0}),
    report({0, 0, 0x01, 0x90, 0}),
    report({0, 0, 0x06, 0x0B, 0, 0, 1, 0, 0, 0, 16}),
    report({0, 0, 0x08, 0x8E, 0}),
    report({0, 0, 0x02, 0x0C, 0, 0, 1}),
    report({0, 0, 0x08, 0x8A, 0}),
    report({0, 0, 0x01, 0x09, 0, 1}),
};

TEST_F(BusTest, ExchangesAllocateNothing) {
    const vm::DeviceId device = vm::plug(vm::ZEP_VENDOR, CABLE);
    hid_device* handle = open(device);
    // The fault settings, including the lambda, are made before the count starts, so any
    // allocation they need is not counted, while the answers they alter are.
    vm::faults(device).tamper = [](std::uint8_t, vm::Report& answer) {
        vm::firmware::clamp_dpi(answer, 20000);
    };
    vm::faults(device).bad_status = 5;
    vm::faults(device).short_answers = 5;
    vm::faults(device).fetches_fail = 5;

    const long before = allocations;
    for (int round = 0; round < 20; ++round)
        for (const vm::Report& request : REQUESTS) ASSERT_EQ(exchange(handle, request).sent, 65);
    const long during = allocations - before;

    EXPECT_EQ(during, 0);
    // With two log entries per exchange, 20 rounds of 15 requests give 600.
    EXPECT_EQ(vm::log().size(), 20 * std::size(REQUESTS) * 2);
    EXPECT_TRUE(vm::protocol_errors().empty());
}

// The counter itself works: the log's copy for sent() does allocate.
TEST_F(BusTest, AllocationCounterSeesAllocations) {
    hid_device* handle = plug_and_open(CABLE);
    exchange(handle, REQUESTS[0]);

    // The exchange above runs before this reading, so only the sent() call is counted.
    const long before = allocations;
    EXPECT_EQ(vm::sent().size(), 1u);
    EXPECT_GT(allocations, before);
}

}  // namespace
