// The memory arena: virtual memory at its fixed address, or physical memory, as the configuration byte says.
#include <gtest/gtest.h>

#include "guest/console/kernel/routines.h"
#include "guest/engine/heaps/routines.h"
#include "runtime/console/kernel/kernel_state.h"
#include "tests/support/guest_fixture.h"

namespace {

using pugil::testing::GuestTest;

constexpr uint32_t kUseVirtual = 0x8480BD0Cu;
constexpr uint32_t kArenaSize = 0x01000000u;

class MemoryArenaTest : public GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    guest::console::ResetKernel();
    guest::console::AttachMemory(&pugil::testing::TestMemory());
    InstallTable(guest::routine_lists::console_kernel);
    InstallTable(guest::routine_lists::engine_heaps);
  }
  void TearDown() override {
    guest::console::AttachMemory(nullptr);
    guest::console::ResetKernel();
    GuestTest::TearDown();
  }
  uint32_t Allocate(uint32_t size) {
    ctx().r3.u64 = size;
    CallGuest(guest::addr::MemoryArena_Allocate);
    return ctx().r3.u32;
  }
};

TEST_F(MemoryArenaTest, VirtualMemoryAtTheFixedAddress) {
  PutU8(kUseVirtual, 1);
  guest::console::SetLastError(5);
  EXPECT_EQ(Allocate(kArenaSize), 0x18000000u);
  EXPECT_EQ(guest::console::GetLastError(), 0u);
  // The range is held now: a second request at the same place is refused with the error recorded.
  EXPECT_EQ(Allocate(kArenaSize), 0u);
  EXPECT_EQ(guest::console::GetLastError(), 487u);
}

TEST_F(MemoryArenaTest, PhysicalMemoryWhereverTheConsolePlacesIt) {
  PutU8(kUseVirtual, 0);
  const uint32_t arena = Allocate(kArenaSize);
  ASSERT_NE(arena, 0u);
  EXPECT_NE(arena, 0x18000000u);
  EXPECT_EQ(arena % 4096, 0u);
  const uint32_t second = Allocate(0x1000);
  EXPECT_TRUE(second >= arena + kArenaSize || second + 0x1000 <= arena);
}

TEST_F(MemoryArenaTest, RefusalsGiveZero) {
  PutU8(kUseVirtual, 1);
  EXPECT_EQ(Allocate(0), 0u);
  EXPECT_EQ(guest::console::GetLastError(), 87u);
  EXPECT_EQ(Allocate(0x60000000u), 0u);  // past the system heap's start
  PutU8(kUseVirtual, 0);
  EXPECT_EQ(Allocate(0x20000000u), 0u);  // more than the physical memory holds
}

}  // namespace
