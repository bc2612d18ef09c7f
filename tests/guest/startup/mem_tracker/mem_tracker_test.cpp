// The memory tracker's category switch over a stubbed charge step, and the free-memory sample over a stubbed
// memory-status call.
#include <gtest/gtest.h>

#include <cstdint>

#include "guest/startup/mem_tracker/routines.h"
#include "tests/support/guest_fixture.h"

namespace {

namespace addr = guest::addr;
using pugil::testing::DescribeChanges;
using pugil::testing::GuestTest;

// The record starts with the last free-memory sample, followed at offset 4 by the current
// category. The charge words, one per category, begin at offset 8.
constexpr uint32_t kTracker = 0x83E38260u;

// The fixture keeps the simulated free memory in free_, and both stubs read it when called. A test
// therefore sets free_ before each switch to stage memory being taken or given back.
class MemTrackerTest : public GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    InstallTable(guest::routine_lists::startup_mem_tracker);
    // The charge step as the game's: free memory now against the last sample, never below 0.
    Stub(addr::MemSections_Charge, [this](vela::PPCContext& c, uint8_t* b) {
      const uint32_t t = c.r3.u32, current = vela::Load32(b, t + 4);
      // The sum is formed in unsigned arithmetic and then read as signed, so a drop below zero
      // shows as a negative number that the next line can clamp.
      int32_t charged = int32_t(vela::Load32(b, t + 8 + 4 * current) + vela::Load32(b, t) - free_);
      vela::Store32(b, t + 8 + 4 * current, uint32_t(charged < 0 ? 0 : charged));
      vela::Store32(b, t, free_);
    });
    Stub(addr::GlobalMemoryStatus, [this](vela::PPCContext& c, uint8_t* b) {
      // The eight words of the status record get distinct patterns before offset 12 is
      // overwritten, so a routine that read the wrong word would return a recognisably different
      // value.
      for (uint32_t i = 0; i < 32; i += 4) vela::Store32(b, c.r3.u32 + i, 0x11111111u * (i / 4));
      vela::Store32(b, c.r3.u32 + 12, free_);
    });
  }
  void Switch(uint32_t category) {
    ClearCalls();
    ctx().r1.u64 = kStackTop;
    ctx().r3.u64 = kTracker;
    ctx().r4.u64 = category;
    CallGuest(addr::MemTracker_SetCategory);
  }
  uint32_t Charged(uint32_t category) const { return U32(kTracker + 8 + 4 * category); }

  uint32_t free_ = 0x10000000u;
};

// Free memory falls from 0x10000000 to 0x0F000000 while category 0 is current, so 0x01000000 goes
// to category 0 and not to the new category 3. The next fall of 0x00800000 then goes to 3.
TEST_F(MemTrackerTest, ASwitchChargesTheCategoryThatWasCurrent) {
  PutU32(kTracker, 0x10000000u);
  free_ = 0x0F000000u;
  Switch(3);  // the first switch after set-up charges category 0
  EXPECT_EQ(Charged(0), 0x01000000u);
  EXPECT_EQ(U32(kTracker + 4), 3u);
  free_ = 0x0E800000u;
  Switch(0);
  EXPECT_EQ(Charged(3), 0x00800000u);
  EXPECT_EQ(U32(kTracker + 4), 0u);
}

TEST_F(MemTrackerTest, SwitchingToTheCurrentCategoryTakesNoSample) {
  PutU32(kTracker, 0x10000000u);
  PutU32(kTracker + 4, 5);
  // Free memory is far below the last sample, so a charge made by mistake would change the record.
  // The comparison leaves out just the 0x1000 bytes below the stack top, where the routine may
  // keep its frame.
  free_ = 0x01000000u;
  const auto before = Snapshot();
  Switch(5);
  EXPECT_TRUE(Calls().empty());
  const auto changes = before.ChangesOutside({{kStackTop - 0x1000u, 0x1000u}});
  EXPECT_TRUE(changes.empty()) << DescribeChanges(changes);
}

TEST_F(MemTrackerTest, MemoryFreedWhileCurrentDoesNotGoBelowZero) {
  PutU32(kTracker, 0x10000000u);
  PutU32(kTracker + 4, 2);
  // Offset 8 + 8 is the charge word of category 2. It holds 0x100 while 0x100000 bytes come free,
  // so the sum is negative and ends at 0. The sample still moves to the new value.
  PutU32(kTracker + 8 + 8, 0x100u);
  free_ = 0x10100000u;
  Switch(0);
  EXPECT_EQ(Charged(2), 0u);
  EXPECT_EQ(U32(kTracker), 0x10100000u);
}

TEST_F(MemTrackerTest, TheFreeMemorySampleIsTheStatusRecordsAvailablePhysicalWord) {
  free_ = 0x0ABCD000u;
  ctx().r1.u64 = kStackTop;
  // An unrelated value in r3 makes sure the result is written by the routine and not left over
  // from the call.
  ctx().r3.u64 = 0xDEAD;
  const auto before = Snapshot();
  CallGuest(addr::Mem_QueryFreeBytes);
  EXPECT_EQ(ctx().r3.u32, 0x0ABCD000u);
  const auto status = CallsTo(addr::GlobalMemoryStatus);
  ASSERT_EQ(status.size(), 1u);
  EXPECT_LT(status[0].r3(), uint32_t(kStackTop)) << "the record lies in the routine's own frame";
  const auto changes = before.ChangesOutside({{kStackTop - 0x1000u, 0x1000u}});
  EXPECT_TRUE(changes.empty()) << DescribeChanges(changes);
}

TEST_F(MemTrackerTest, RowCountAccessor) {
  PutU32(0x83E5EE14u, 26);
  ctx().r1.u64 = kStackTop;
  CallGuest(addr::GetGameGlobal83E5EE14);
  EXPECT_EQ(ctx().r3.u32, 26u);
}

}  // namespace
