// The kernel's thread-local slots and the binding of a thread to a hardware thread.
#include <gtest/gtest.h>

#include <thread>

#include "guest/console/kernel/routines.h"
#include "runtime/console/kernel/kernel_state.h"
#include "tests/support/guest_fixture.h"

namespace {

using pugil::testing::GuestTest;
namespace addr = guest::addr;

// Exercises the thread-local slot calls and the hardware-thread binding, both from the test's own
// thread and from short-lived host threads. Slot allocation is kernel state shared between
// threads, while slot values and the binding belong to one thread. The kernel is therefore reset
// before and after each test, so that slot numbers start from 0 again. Call loads r3 and r4, runs
// the routine and hands back the low 32 bits of r3.
class ThreadSlotsTest : public GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    guest::console::ResetKernel();
    InstallTable(guest::routine_lists::console_kernel);
  }
  void TearDown() override {
    guest::console::ResetKernel();
    GuestTest::TearDown();
  }
  uint32_t Call(uint32_t address, uint64_t r3 = 0, uint64_t r4 = 0) {
    ctx().r3.u64 = r3;
    ctx().r4.u64 = r4;
    CallGuest(address);
    return ctx().r3.u32;
  }
};

TEST_F(ThreadSlotsTest, SlotsAreHandedOutLowestFirstUntilNoneIsLeft) {
  for (uint32_t i = 0; i < guest::console::kTlsSlots; ++i) ASSERT_EQ(Call(addr::KeTlsAlloc), i);
  EXPECT_EQ(Call(addr::KeTlsAlloc), 0xFFFFFFFFu);
  EXPECT_EQ(Call(addr::KeTlsFree, 5), 1u);
  EXPECT_EQ(Call(addr::KeTlsFree, 5), 0u) << "already free";
  // Every slot but 5 is still taken here, so this refusal means that 64 is not a slot number at
  // all.
  EXPECT_EQ(Call(addr::KeTlsFree, 64), 0u);
  EXPECT_EQ(Call(addr::KeTlsAlloc), 5u);
}

TEST_F(ThreadSlotsTest, EachThreadHasItsOwnValueAndAReallocatedSlotStartsAtZero) {
  const uint32_t slot = Call(addr::KeTlsAlloc);
  EXPECT_EQ(Call(addr::KeTlsGetValue, slot), 0u);
  EXPECT_EQ(Call(addr::KeTlsSetValue, slot, 0x1234), 1u);
  uint32_t other_before = 1, other_after = 0;
  std::thread([&] {
    // The second thread needs its own register context, as ctx() is the test's. r3 carries both
    // argument and answer, so the slot is loaded again before each call.
    vela::PPCContext c{};
    c.r3.u64 = slot;
    vela::Call(c, base(), addr::KeTlsGetValue, 0);
    other_before = c.r3.u32;
    c.r3.u64 = slot;
    c.r4.u64 = 0x5678;
    vela::Call(c, base(), addr::KeTlsSetValue, 0);
    c.r3.u64 = slot;
    vela::Call(c, base(), addr::KeTlsGetValue, 0);
    other_after = c.r3.u32;
  }).join();
  EXPECT_EQ(other_before, 0u);
  EXPECT_EQ(other_after, 0x5678u);
  // The other thread's 0x5678 has not touched this thread's value.
  EXPECT_EQ(Call(addr::KeTlsGetValue, slot), 0x1234u);
  EXPECT_EQ(Call(addr::KeTlsFree, slot), 1u);
  EXPECT_EQ(Call(addr::KeTlsGetValue, slot), 0u);
  EXPECT_EQ(Call(addr::KeTlsSetValue, slot, 1), 0u) << "not allocated";
  EXPECT_EQ(Call(addr::KeTlsAlloc), slot);
  EXPECT_EQ(Call(addr::KeTlsGetValue, slot), 0u) << "the old value does not come back";
}

TEST_F(ThreadSlotsTest, OnlyTheCallingThreadIsBoundAndOnlyToHardwareThreadsZeroToFive) {
  struct Case {
    uint32_t handle, hardware_thread;
    bool bound;
  };
  const Case cases[] = {
      {0xFFFFFFFEu, 0, true}, {0xFFFFFFFEu, 5, true}, {0xFFFFFFFEu, 6, false}, {0x10, 2, false}, {0, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hardware_thread);
    // Starting each case unbound keeps an earlier binding from passing for this one, and shows
    // that a refusal changes nothing.
    guest::console::SetCurrentHardwareThread(-1);
    EXPECT_EQ(Call(addr::Thread_BindToHardwareThread, c.handle, c.hardware_thread), c.bound ? 1u : 0u);
    EXPECT_EQ(guest::console::CurrentHardwareThread(), c.bound ? int32_t(c.hardware_thread) : -1);
    // A refusal says why.
    if (!c.bound) EXPECT_EQ(Call(addr::Console_GetLastError), guest::console::kErrorInvalidParameter);
  }
  // Starts at 0 so that the -1 must come from the new thread.
  int32_t other = 0;
  std::thread([&] { other = guest::console::CurrentHardwareThread(); }).join();
  EXPECT_EQ(other, -1) << "a binding belongs to its thread";
}

}  // namespace
