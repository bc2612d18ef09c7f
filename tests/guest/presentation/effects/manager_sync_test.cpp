// The effect manager's idle token and its deferred releases: the semaphore word handed to the wait and the
// release, and the flush's walk over the deferred instances and their emitter slots.
#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "guest/core/call.h"
#include "guest/presentation/effects/routines.h"
#include "tests/support/guest_fixture.h"

namespace manager_sync_test {
namespace {

namespace addr = guest::addr;

// In the manager, +8 is the idle token, +20 the count of deferred instances and +24 the first of
// their entries, one word each.
constexpr uint32_t kManager = 0x847FB000u, kInstanceA = 0x42000000u, kInstanceB = 0x42000100u;

// The semaphore routines only record their calls, and the destroy stub notes each emitter with the
// manager passed beside it, so the order of the flush can be compared as one list.
class ManagerSyncTest : public pugil::testing::GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    InstallTable(guest::routine_lists::presentation_effects);
    Stub(addr::Sema_Wait);
    Stub(addr::Sema_Release);
    Stub(addr::Emitter_Destroy, [this](vela::PPCContext& c, uint8_t*) {
      destroyed_.push_back({c.r3.u32, c.r4.u32});
      // The entry being flushed is already cleared when its emitters go.
      entry_at_destroy_.push_back(U32(kManager + 24));
    });
  }
  // Slot count at +12, slot words from +20; a zero in the list is an empty slot.
  void Instance(uint32_t instance, std::vector<uint32_t> slots) {
    PutU32(instance + 12, uint32_t(slots.size()));
    for (size_t i = 0; i < slots.size(); ++i) PutU32(instance + 20 + 4 * uint32_t(i), slots[i]);
  }
  std::vector<std::pair<uint32_t, uint32_t>> destroyed_;
  std::vector<uint32_t> entry_at_destroy_;
};

TEST_F(ManagerSyncTest, TheTokenIsTheSemaphoreWordAtPlus8) {
  const auto snap = Snapshot();
  ctx().r3.u64 = kManager;
  CallGuest(addr::EffectManager_WaitIdle);
  // r3 is set again because a call is free to change it.
  ctx().r3.u64 = kManager;
  CallGuest(addr::EffectManager_SignalIdle);
  ASSERT_EQ(Calls().size(), 2u);
  EXPECT_EQ(Calls()[0].target, addr::Sema_Wait);
  EXPECT_EQ(Calls()[0].r3(), kManager + 8);
  EXPECT_EQ(Calls()[1].target, addr::Sema_Release);
  EXPECT_EQ(Calls()[1].r3(), kManager + 8);
  // Both continue in the semaphore routine, which returns to the wrapper's caller.
  EXPECT_EQ(Calls()[0].lr, uint64_t(kTestReturn));
  EXPECT_EQ(Calls()[1].lr, uint64_t(kTestReturn));
  // Without an exemption for the stack, this also holds the two wrappers to writing no frame.
  EXPECT_TRUE(snap.Changes().empty());
}

// Instances go in entry order and slots in slot order, with empty ones passed over: two emitters
// from A, then one from B. A's slot 1 and B's slot 0 are empty, so neither a leading nor a middle
// gap may end the walk.
TEST_F(ManagerSyncTest, FlushDestroysTheEmittersOfEveryDeferredInstance) {
  Instance(kInstanceA, {0x43000000u, 0, 0x43000200u});
  Instance(kInstanceB, {0, 0x43000400u});
  PutU32(kManager + 20, 2);
  PutWords(kManager + 24, {kInstanceA, kInstanceB});
  const auto snap = Snapshot();
  ctx().r3.u64 = kManager;
  CallGuest(addr::EffectManager_FlushDeferred);
  const std::vector<std::pair<uint32_t, uint32_t>> want = {
      {0x43000000u, kManager}, {0x43000200u, kManager}, {0x43000400u, kManager}};
  EXPECT_EQ(destroyed_, want);
  // Entry 0 must already be zero at the first destruction, so code reached from there no longer
  // finds the instance in the list.
  EXPECT_EQ(entry_at_destroy_[0], 0u);
  for (const auto& c : CallsTo(addr::Emitter_Destroy))
    EXPECT_EQ(c.lr, guest::ReturnAddress(addr::EffectManager_FlushDeferred));
  EXPECT_EQ(U32(kManager + 20), 0u);
  EXPECT_EQ(U32(kManager + 24), 0u);
  EXPECT_EQ(U32(kManager + 28), 0u);
  // The instances themselves are left as they were.
  const auto changes = snap.ChangesOutside({{kManager + 20, 12}});
  EXPECT_TRUE(changes.empty()) << pugil::testing::DescribeChanges(changes);
}

// Both loops start with a count of 1. During the first destruction the deferred count becomes 2,
// with B as entry 1, and instance A gains a second slot at +24. A count held from before the call
// would miss 0x43000400 or 0x43000100.
TEST_F(ManagerSyncTest, FlushReadsTheCountsAgainOnEveryPass) {
  // The first emitter's destruction defers one more instance, and grows the second instance's slots.
  Instance(kInstanceA, {0x43000000u});
  Instance(kInstanceB, {0x43000400u});
  PutU32(kManager + 20, 1);
  PutU32(kManager + 24, kInstanceA);
  // Replaces the fixture's stub, so entry_at_destroy_ stays empty in this test.
  Stub(addr::Emitter_Destroy, [this](vela::PPCContext& c, uint8_t*) {
    destroyed_.push_back({c.r3.u32, c.r4.u32});
    if (c.r3.u32 == 0x43000000u) {
      PutU32(kManager + 20, 2);
      PutU32(kManager + 28, kInstanceB);
      PutU32(kInstanceA + 12, 2);
      PutU32(kInstanceA + 24, 0x43000100u);
    }
  });
  ctx().r3.u64 = kManager;
  CallGuest(addr::EffectManager_FlushDeferred);
  const std::vector<std::pair<uint32_t, uint32_t>> want = {
      {0x43000000u, kManager}, {0x43000100u, kManager}, {0x43000400u, kManager}};
  EXPECT_EQ(destroyed_, want);
  EXPECT_EQ(U32(kManager + 20), 0u);
}

// Read as signed, 0xFFFFFFFE is -2 and means nothing to walk. The count is still set to 0, while
// the entry stays, since only the walk clears entries. The live emitter in slot 0 would expose a
// pass that ran anyway.
TEST_F(ManagerSyncTest, EmptyAndNegativeCounts) {
  for (uint32_t count : {0u, 0xFFFFFFFEu}) {
    SCOPED_TRACE(count);
    PutU32(kManager + 20, count);
    PutU32(kManager + 24, kInstanceA);
    Instance(kInstanceA, {0x43000000u});
    const auto snap = Snapshot();
    ctx().r3.u64 = kManager;
    CallGuest(addr::EffectManager_FlushDeferred);
    EXPECT_TRUE(destroyed_.empty());
    EXPECT_EQ(U32(kManager + 20), 0u);
    EXPECT_EQ(U32(kManager + 24), kInstanceA);
    EXPECT_TRUE(snap.ChangesOutside({{kManager + 20, 4}}).empty());
  }
}

}  // namespace
}  // namespace manager_sync_test
