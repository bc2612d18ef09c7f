// The script event queues: construction, commit, delivery to scenes and targets, and the object flag setter.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <vector>

#include "guest/engine/ui/routines.h"
#include "tests/guest/engine/engine_test_support.h"
#include "tests/guest/engine/ui_test_support.h"

namespace {

using engine_test::Targets;
using pugil::testing::GuestTest;
using ui_test::TestCode;
namespace addr = guest::addr;

constexpr uint32_t kMemDeleteObject = 0x8242D390u;
constexpr uint32_t kIsBlocked = 0x82436A20u;
constexpr uint32_t kVtable = 0x820231D8u;

constexpr uint32_t kQueues = 0x40010000u;
// Each queue is a read index at +0, a write index at +4, a committed index at +8 and 64 events of
// 16 bytes from +12. That is 12 + 64 x 16 = 1036 bytes, so after the object's vtable word the
// second queue starts at 4 + 1036 = 1040.
constexpr uint32_t kA = kQueues + 4, kB = kQueues + 1040;
constexpr uint32_t kHandler = TestCode(1);
constexpr uint32_t kScene = 0x40020000u;
constexpr uint32_t kTarget = 0x40021000u;

class ScriptEventsTest : public GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    // The call is recorded before the hook runs, so a hook that changes guest memory affects what
    // delivery does next but not the entry just stored.
    Stub(kHandler, [this](vela::PPCContext& c, uint8_t* b) {
      delivered_.push_back({c.r3.u32, c.r4.u32, c.r5.u32, c.r6.u32, c.r7.u32});
      if (on_delivery_) on_delivery_(b);
    });
  }
  // Puts an event at the queue's write index and advances it, as the raisers do.
  void Raise(uint32_t queue, uint32_t key, uint32_t a) {
    // The committed index is left alone, so the event stays out of reach until Commit. The
    // arguments a, a + 1 and a + 2 differ, which exposes swapped registers.
    const uint32_t w = U32(queue + 4);
    PutWords(queue + 12 + 16 * w, {key, a, a + 1, a + 2});
    PutU32(queue + 4, (w + 1) % 64);
  }
  void Commit() {
    ctx().r3.u64 = kQueues;
    Run(guest::ScriptEventQueues_Commit);
  }
  // The routine takes the handler in r5 and the scene in r6, the reverse of the parameter order
  // here.
  void Deliver(uint32_t target, uint32_t scene, uint32_t handler = kHandler) {
    ctx().r3.u64 = kQueues;
    ctx().r4.u64 = target;
    ctx().r5.u64 = handler;
    ctx().r6.u64 = scene;
    Run(guest::ScriptEventQueues_Deliver);
  }
  std::vector<uint32_t> FirstArguments() const {
    std::vector<uint32_t> out;
    // Slot 0 is r3, the receiver; slot 1 is the event's first argument, the a given to Raise.
    for (const auto& d : delivered_) out.push_back(d[1]);
    return out;
  }
  std::vector<std::array<uint32_t, 5>> delivered_;
  std::function<void(uint8_t*)> on_delivery_;
};

TEST_F(ScriptEventsTest, ConstructionClearsTheIndexesButNotTheEvents) {
  // The vtable word starts at 0 and all six indexes start nonzero, so each later check proves that
  // a write took place.
  PutWords(kQueues, {0, 5, 6, 7});
  PutWords(kB, {8, 9, 10});
  PutU32(kA + 12, 0xEEEE);
  Install(addr::ScriptEventQueues_Reset, guest::ScriptEventQueues_Reset);
  ctx().r3.u64 = kQueues;
  Run(guest::ScriptEventQueues_Construct);
  EXPECT_EQ(ctx().r3.u32, kQueues);
  EXPECT_EQ(U32(kQueues), kVtable);
  for (uint32_t w : {kA, kA + 4, kA + 8, kB, kB + 4, kB + 8}) EXPECT_EQ(U32(w), 0u);
  EXPECT_EQ(U32(kA + 12), 0xEEEEu);
}

TEST_F(ScriptEventsTest, DeleteFreesOnlyOnRequest) {
  Install(addr::ScriptEventQueues_Destruct, guest::ScriptEventQueues_Destruct);
  Stub(kMemDeleteObject);
  for (uint32_t flags : {0u, 1u}) {
    // The vtable word is cleared again for each pass, so both flag values must show the
    // destructor's store.
    PutU32(kQueues, 0);
    ctx().r3.u64 = kQueues;
    ctx().r4.u64 = flags;
    Run(guest::ScriptEventQueues_Delete);
    EXPECT_EQ(ctx().r3.u32, kQueues);
    EXPECT_EQ(U32(kQueues), kVtable);
  }
  ASSERT_EQ(CallsTo(kMemDeleteObject).size(), 1u);
  EXPECT_EQ(CallsTo(kMemDeleteObject)[0].r3(), kQueues);
}

TEST_F(ScriptEventsTest, OnlyCommittedEventsAreDeliveredAndDeliveryConsumesNothing) {
  Raise(kA, kScene, 0x100);
  Commit();
  Raise(kA, kScene, 0x200);  // raised after the commit
  Raise(kA, 0x999, 0x300);   // for someone else
  // The walk runs from read index 0 to committed index 1, so it covers slot 0 alone although the
  // write index is already 3.
  Deliver(0, kScene);
  ASSERT_EQ(delivered_.size(), 1u);
  EXPECT_EQ(delivered_[0], (std::array<uint32_t, 5>{kScene, 0x100, 0x101, 0x102, kScene}));
  Deliver(0, kScene);  // a second scene step of the same frame sees it again
  EXPECT_EQ(FirstArguments(), (std::vector<uint32_t>{0x100, 0x100}));
  EXPECT_EQ(U32(kA), 0u);
  delivered_.clear();
  // Delivery leaves the read index alone, so the test moves it to 1 itself. The next commit raises
  // the committed index to 3; slots 1 and 2 are walked and the key 0x999 in slot 2 does not match.
  PutU32(kA, U32(kA + 8));  // the consume
  Commit();
  Deliver(0, kScene);
  EXPECT_EQ(FirstArguments(), (std::vector<uint32_t>{0x200}));
}

TEST_F(ScriptEventsTest, TheWalkWrapsAtSixtyFour) {
  // Seven events from slot 60 fill slots 60 to 63 and then 0 to 2, so the write index ends at (60
  // + 7) % 64 = 3, below the read index.
  PutU32(kA, 60);
  PutU32(kA + 4, 60);
  for (uint32_t i = 0; i < 7; ++i) Raise(kA, kScene, i);
  Commit();
  EXPECT_EQ(U32(kA + 8), 3u);
  Deliver(0, kScene);
  EXPECT_EQ(FirstArguments(), (std::vector<uint32_t>{0, 1, 2, 3, 4, 5, 6}));
}

// A read index past the 64 events (the game's own word) starts the walk at the event record it names after
// them; the cursor wraps at 64 from there.
TEST_F(ScriptEventsTest, AReadIndexPastTheQueueStartsAtTheRecordItNames) {
  PutWords(kA + 12 + 16 * 70, {kScene, 0x70, 0x71, 0x72});
  PutWords(kA + 12 + 16 * 7, {kScene, 0x07, 0x08, 0x09});
  // Record 70 is read where it lies, then the cursor becomes (70 + 1) % 64 = 7. Slot 7 is
  // delivered and the walk stops at the committed index 8.
  PutU32(kA, 70);
  PutU32(kA + 8, 8);
  Deliver(0, kScene);
  EXPECT_EQ(FirstArguments(), (std::vector<uint32_t>{0x70, 0x07}));
}

TEST_F(ScriptEventsTest, ALeavingSceneGetsNoFurtherQueueAEventsButStillItsQueueBEvents) {
  PutU32(kTarget + 324, 0xA1);
  PutU32(kTarget + 328, 0);
  Raise(kA, kTarget, 1);
  Raise(kA, kTarget, 2);
  Raise(kB, 0xA1, 3);
  Raise(kB, 0xA1, 4);
  Raise(kB, 0xB2, 5);
  Commit();
  Stub(kIsBlocked, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 0; });
  // Writing 0x200 at scene + 40 during the first delivery makes the walk skip event 2 of queue A.
  // Queue B does not look at that word, so events 3 and 4 still arrive.
  on_delivery_ = [](uint8_t* b) { vela::Store32(b, kScene + 40, 0x200); };  // the handler requests a new scene
  Deliver(kTarget, kScene);
  ASSERT_EQ(FirstArguments(), (std::vector<uint32_t>{1, 3, 4}));
  EXPECT_EQ(delivered_[1][0], kTarget);
  EXPECT_EQ(delivered_[1][4], kScene);
  std::vector<uint32_t> asked;
  for (const auto& c : CallsTo(kIsBlocked)) asked.push_back(c.r4());
  // Event 5 has key 0xB2, which matches neither owner key, so the blocked check is not even asked
  // about it.
  ASSERT_EQ(asked, (std::vector<uint32_t>{3, 4}));
  EXPECT_EQ(CallsTo(kIsBlocked)[0].r3(), kTarget);
}

TEST_F(ScriptEventsTest, QueueBNeedsAnOwnerKeyAndAnUnblockedEvent) {
  Raise(kB, 0xA1, 1);
  Raise(kB, 0xC3, 2);
  Commit();
  Stub(kIsBlocked, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = c.r4.u32 == 2 ? 1 : 0; });
  Deliver(kTarget, kScene);
  EXPECT_TRUE(delivered_.empty()) << "no owner keys";
  EXPECT_TRUE(CallsTo(kIsBlocked).empty());
  // Now both keys match: event 1 through target + 324 and event 2 through target + 328. The stub
  // blocks event 2, so a matching key alone is not enough.
  PutU32(kTarget + 328, 0xC3);
  PutU32(kTarget + 324, 0xA1);
  Deliver(kTarget, kScene);
  EXPECT_EQ(FirstArguments(), (std::vector<uint32_t>{1}));
}

TEST_F(ScriptEventsTest, WithoutASceneTheTargetsFlowNamesTheSceneAndWithoutAHandlerNothingHappens) {
  constexpr uint32_t kFlow = 0x40030000u, kCurrent = 0x40031000u;
  PutU32(kTarget + 220, kFlow);
  PutU32(kFlow + 36, kCurrent);
  // With scene 0 the routine goes from target + 220 to the flow, and from flow + 36 to its current
  // scene. The 0x200 there holds back delivery just as it does on a scene passed in.
  PutU32(kCurrent + 40, 0x200);
  Raise(kA, kTarget, 1);
  Commit();
  Deliver(kTarget, 0);
  EXPECT_TRUE(delivered_.empty()) << "the flow's current scene is being left";
  PutU32(kCurrent + 40, 0);
  Deliver(kTarget, 0);
  EXPECT_EQ(delivered_.size(), 1u);
  Deliver(kTarget, kScene, 0);
  EXPECT_EQ(delivered_.size(), 1u);
}

TEST_F(ScriptEventsTest, SetFlagsMarksTheStateRecordAndForBit2AlsoTheSecondOperationsRecord) {
  constexpr uint32_t kObject = 0x40040000u, kObjVtable = 0x40041000u, kState = 0x40042000u, kRecord = 0x40043000u;
  PutU32(kObject, kObjVtable);
  PutU32(kObjVtable + 4, TestCode(2));
  PutU32(kObject + 16, kState);
  PutU32(kState + 36, 0x1);
  PutU32(kRecord + 20, 0x40);
  Stub(TestCode(2), [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = kRecord; });
  ctx().r3.u64 = kObject;
  ctx().r4.u64 = 0x200;
  Run(guest::UIObject_SetFlags);
  EXPECT_EQ(U32(kState + 36), 0x201u);
  EXPECT_TRUE(Calls().empty());
  // Flags are ORed in: 0x1 | 0x200 gave 0x201, and 0x2 now gives 0x203. Bit 0x2 also goes through
  // the vtable entry at +4, whose returned record changes from 0x40 to 0x42 at +20. That entry is
  // called twice for one request.
  ctx().r3.u64 = kObject;
  ctx().r4.u64 = 0x2;
  Run(guest::UIObject_SetFlags);
  EXPECT_EQ(U32(kState + 36), 0x203u);
  EXPECT_EQ(U32(kRecord + 20), 0x42u);
  ASSERT_EQ(CallsTo(TestCode(2)).size(), 2u);
  EXPECT_EQ(CallsTo(TestCode(2))[0].r3(), kObject);
}

}  // namespace
