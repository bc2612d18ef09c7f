// The active-slot stack with the slot layout, and the frame timing.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "guest/ui_scripts/files/active_slots.h"
#include "guest/ui_scripts/files/routines.h"
#include "tests/support/guest_fixture.h"

namespace {

namespace addr = guest::addr;
namespace as = guest::active_slots;
using pugil::testing::GuestTest;

constexpr uint32_t kLayout = 0x83C1DA98u;
constexpr uint32_t kStackArray = 0x42000000u;
constexpr uint32_t kGameRecord = 0x42100000u, kSlotRecords = 0x42200000u, kStride = 0x400;

class SlotsTest : public GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    ctx().r1.u64 = kStackTop;
    InstallTable(guest::routine_lists::ui_scripts_files);
    PutU32(as::kSlotLayoutPtr, kLayout);
    PutU32(kLayout + as::kLayoutSlotCount, 3);
    PutU32(as::kActiveSlotStack, kStackArray);
    PutU32(as::kGameRecordPtr, kGameRecord);
    PutU32(kGameRecord + as::kGameRecordSlots, kSlotRecords);
    PutU32(as::kSlotRecordStride, kStride);
    // The layout counts 3 slots, yet 4 records are filled: slot 3 has the group 0x4303, which
    // would turn up if the limit were not applied.
    for (uint32_t s = 0; s < 4; ++s) PutU32(kSlotRecords + kStride * s + as::kSlotRecordGroup, 0x4300 + s);
  }
  void Push(int32_t slot) {
    ctx().r3.u64 = uint64_t(int64_t(slot));
    CallGuest(addr::ActiveSlot_Push);
  }
  void Pop() { CallGuest(addr::ActiveSlot_Pop); }
  int32_t Current() const { return int32_t(U32(as::kCurrentSlot)); }
  uint32_t Group() const { return U32(as::kCurrentResourceGroup); }
};

// A push saves the current slot and then makes the new one current; the group is written only when
// the slot changes. Starting from 0, the two pushes of 2 save 0 and then 2, and the pops take them
// back in reverse.
TEST_F(SlotsTest, PushingTheSameSlotTwiceAndPoppingBackToZero) {
  const auto snapshot = Snapshot();
  Push(2);
  const auto changes = snapshot.ChangesOutside({{as::kCurrentSlot, 4}, {as::kActiveSlotDepth, 4}, {kStackArray, 4},
                                                {as::kCurrentResourceGroup, 4}, {kStackTop - 0x1000, 0x1000}});
  EXPECT_TRUE(changes.empty()) << pugil::testing::DescribeChanges(changes);
  EXPECT_TRUE(Calls().empty());
  EXPECT_EQ(Current(), 2);
  EXPECT_EQ(Group(), 0x4302u);
  // Clearing the group by hand makes a needless second application visible, as it would put 0x4302
  // back.
  PutU32(as::kCurrentResourceGroup, 0);
  Push(2);  // changes nothing but saves 2
  EXPECT_EQ(Group(), 0u);
  EXPECT_EQ(U32(as::kActiveSlotDepth), 2u);
  EXPECT_EQ(U32(kStackArray), 0u);
  EXPECT_EQ(U32(kStackArray + 4), 2u);
  Pop();  // 2 is current: nothing
  EXPECT_EQ(Group(), 0u);
  EXPECT_EQ(Current(), 2);
  Pop();  // back to 0, saved as 0: applied
  EXPECT_EQ(Current(), 0);
  EXPECT_EQ(Group(), 0x4300u);
  EXPECT_EQ(U32(as::kActiveSlotDepth), 0u);
}

// Pushing 0 over slot 1 saves -1; the pop takes the sign off and applies slot 1, which restores
// group 0x4301. Slot 0 cannot carry such a mark, because its negation is still 0.
TEST_F(SlotsTest, PushingZeroSavesTheSlotNegatedSoThePopAppliesItAgain) {
  PutU32(as::kCurrentSlot, 1);
  Push(0);
  EXPECT_EQ(Current(), 0);
  EXPECT_EQ(Group(), 0x4300u);
  EXPECT_EQ(int32_t(U32(kStackArray)), -1);
  Pop();
  EXPECT_EQ(Current(), 1);
  EXPECT_EQ(Group(), 0x4301u);
}

// The count is 3, so the slots that can be applied are 0 to 2. The 0x7777 stands for a group set
// earlier, which neither the slot beyond the count nor the slot whose group is 0 may replace.
TEST_F(SlotsTest, SlotsAtOrAboveTheCountBecomeCurrentButAreNotApplied) {
  PutU32(as::kCurrentResourceGroup, 0x7777);
  Push(3);
  EXPECT_EQ(Current(), 3);
  EXPECT_EQ(Group(), 0x7777u);
  // A slot without a group leaves the current group too.
  PutU32(kSlotRecords + kStride * 1 + as::kSlotRecordGroup, 0);
  Push(1);
  EXPECT_EQ(Group(), 0x7777u);
}

// The record of slot 2 holds 0x4302, so 0x5002 can only have come from the callback, which gets
// the slot in r3. With both sources gone, the push must leave the group as it was.
TEST_F(SlotsTest, TheGroupCallbackWinsOverTheSlotRecords) {
  constexpr uint32_t kCallback = 0x82FF0100u;
  Stub(kCallback, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 0x5000 + c.r3.u32; });
  PutU32(as::kSlotGroupCallback, kCallback);
  Push(2);
  EXPECT_EQ(Group(), 0x5002u);
  ASSERT_EQ(CallsTo(kCallback).size(), 1u);
  EXPECT_EQ(CallsTo(kCallback)[0].r3(), 2u);
  // Without the callback and the game record there is no group.
  PutU32(as::kSlotGroupCallback, 0);
  PutU32(as::kGameRecordPtr, 0);
  PutU32(as::kCurrentResourceGroup, 0x1234);
  Push(1);
  EXPECT_EQ(Group(), 0x1234u);
}

// From +4 a module holds its size, first slot, last slot and step. Modules lie one after another:
// 0x1000 and 0x2000 put the end at 0x50003000, each size counted once although the second module
// owns two slots. The extra 0x100 shifts the module bases but not the start or end of the layout.
TEST_F(SlotsTest, TheLayoutGivesSlotCountBasesAndOwners) {
  PutU32(kLayout + as::kLayoutModules, 2);
  PutU32(kLayout + as::kLayoutBase, 0x50000000u);
  PutU32(as::kSlotLayoutBase, 0x100);
  const uint32_t m0 = kLayout + as::kLayoutModule0, m1 = m0 + as::kModuleRecordSize;
  PutWords(m0 + 4, {0x1000, 0, 0, 1});
  PutWords(m1 + 4, {0x2000, 1, 2, 1});
  // 0xEE marks an owner word that was not written: slot 3 belongs to neither module, so its word
  // must keep the mark.
  for (uint32_t s = 0; s < 4; ++s) PutU32(kLayout + as::kLayoutOwners + 4 * s, 0xEE);
  as::SlotLayout_Build(base(), kLayout);
  EXPECT_EQ(U32(kLayout + as::kLayoutSlotCount), 3u);
  EXPECT_EQ(U32(kLayout + as::kLayoutStart), 0x50000000u);
  EXPECT_EQ(U32(kLayout + as::kLayoutEnd), 0x50003000u);
  EXPECT_EQ(U32(m0 + as::kModuleBase), 0x50000100u);
  EXPECT_EQ(U32(m1 + as::kModuleBase), 0x50001100u);
  EXPECT_EQ(U32(kLayout + as::kLayoutOwners), 0u);
  EXPECT_EQ(U32(kLayout + as::kLayoutOwners + 4), 1u);
  EXPECT_EQ(U32(kLayout + as::kLayoutOwners + 8), 1u);
  EXPECT_EQ(U32(kLayout + as::kLayoutOwners + 12), 0xEEu);
  // A step of 0 would never end: the module owns its first slot only.
  PutWords(m1 + 4, {0x2000, 1, 2, 0});
  PutU32(kLayout + as::kLayoutOwners + 8, 0xEE);
  as::SlotLayout_Build(base(), kLayout);
  EXPECT_EQ(U32(kLayout + as::kLayoutOwners + 4), 1u);
  EXPECT_EQ(U32(kLayout + as::kLayoutOwners + 8), 0xEEu);
}

// The stack has a fixed length of 256 words, or 1024 bytes. The other two arrays follow the
// layout: 2 modules at 4 bytes make 8, and 3 slots at 112 bytes make 336.
TEST_F(SlotsTest, InitSizesTheArraysFromTheLayout) {
  uint32_t next = 0x44000000u;
  Stub(addr::Mem_Alloc, [&next](vela::PPCContext& c, uint8_t*) {
    c.r3.u64 = next;
    next += (c.r3.u32 + 15) & ~15u;
  });
  PutU32(kLayout + as::kLayoutModules, 2);
  PutU32(kLayout + as::kLayoutSlotCount, 3);
  for (uint32_t i = 0; i < 112; ++i) PutU8(as::kClearedBlock + i, 0x5A);
  CallGuest(addr::ActiveSlots_Init);
  for (uint32_t i = 0; i < 112; ++i) ASSERT_EQ(U8(as::kClearedBlock + i), 0u);
  const auto allocs = CallsTo(addr::Mem_Alloc);
  ASSERT_EQ(allocs.size(), 3u);
  EXPECT_EQ(allocs[0].r3(), 1024u);
  EXPECT_EQ(allocs[1].r3(), 8u);
  EXPECT_EQ(allocs[2].r3(), 336u);
  EXPECT_EQ(U32(as::kActiveSlotStack + 4), 256u);
  EXPECT_EQ(U32(as::kActiveSlotStack + 8), 1u);
  EXPECT_EQ(U32(U32(as::kModuleSlotWords)), 0xFFFFFFFFu);
  EXPECT_EQ(U32(U32(as::kModuleSlotWords) + 4), 0xFFFFFFFFu);
  EXPECT_EQ(U32(as::kSlotRecords112 + 4), 3u);

  // Mode 2 allocates through the general entry; other modes allocate nothing.
  Stub(addr::EngineAlloc_Thunk, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 0x45000000u; });
  // Count and mode are stored in both cases, but in mode 7 the data word keeps its old 0xABCD and
  // is not cleared. In mode 2 the 5 words ask for 20 bytes.
  for (const uint32_t mode : {2u, 7u}) {
    PutWords(0x46000000u, {0xABCD, 0, 0});
    ctx().r3.u64 = 0x46000000u;
    ctx().r4.u64 = 5;
    ctx().r5.u64 = mode;
    CallGuest(addr::WordArray_Init);
    EXPECT_EQ(U32(0x46000000u), mode == 2 ? 0x45000000u : 0xABCDu);
    EXPECT_EQ(U32(0x46000004u), 5u);
    EXPECT_EQ(U32(0x46000008u), mode);
  }
  EXPECT_EQ(CallsTo(addr::EngineAlloc_Thunk).size(), 1u);
  EXPECT_EQ(CallsTo(addr::EngineAlloc_Thunk)[0].r3(), 20u);
}

// Frame timing over a stubbed timer.
constexpr uint32_t kDelta = 0x84817D70u, kTime = 0x84817D74u, kRawDelta = 0x84817D78u, kRawTime = 0x84817D7Cu;
constexpr uint32_t kLast = 0x84817D80u, kDeltaCount = 0x84817D88u, kHeld = 0x84817D90u, kEngineDelta = 0x83A4ED10u;

// The timing code reads its constants from guest memory, so SetUp lays them there: the scale from
// counts to seconds, the largest step and zero. now_ is the reading the timer stub gives next.
class TimingTest : public GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    ctx().r1.u64 = kStackTop;
    InstallTable(guest::routine_lists::ui_scripts_files);
    PutFloat(0x82023224u, 0.001f);  // counts are milliseconds
    PutFloat(0x82001A14u, 0.1f);
    PutFloat(0x82000AA0u, 0.0f);
    Stub(addr::Timer_ElapsedMilliseconds, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = now_; });
  }
  uint64_t now_ = 0;
};

// Two pairs of values are kept: a step and a time that a hold freezes, and a raw pair that goes
// on. The step comes from the difference between two readings, the time from the reading itself,
// so the time is not the sum of the steps: after the first update they are 0.016 and 5.016.
TEST_F(TimingTest, StepsAreMeasuredLimitedAndHeld) {
  for (const uint32_t a : {kDelta, kTime, kRawDelta, kRawTime}) PutFloat(a, 9.0f);
  PutU8(kHeld, 1);
  now_ = 5000;
  CallGuest(addr::FrameTiming_Reset);
  for (const uint32_t a : {kDelta, kTime, kRawDelta, kRawTime}) EXPECT_EQ(Float(a), 0.0f);
  EXPECT_EQ(U64(kLast), 5000u);
  EXPECT_EQ(U8(kHeld), 0u);
  ASSERT_EQ(Calls().size(), 1u);
  EXPECT_EQ(Calls()[0].r3(), 0x8480BCB8u);

  now_ = 5016;  // measured from the reset
  CallGuest(addr::FrameTiming_Update);
  EXPECT_EQ(U64(kDeltaCount), 16u);
  // The product is formed in double from the widened float constant and rounded once at the end; a
  // product formed in float could differ in the last bit and fail the exact comparison.
  EXPECT_EQ(Float(kDelta), float(16.0 * double(0.001f)));
  EXPECT_EQ(Float(kTime), float(5016.0 * double(0.001f)));
  EXPECT_EQ(Float(kEngineDelta), Float(kDelta));

  now_ = 6016;  // a second: cut to the largest step
  CallGuest(addr::FrameTiming_Update);
  EXPECT_EQ(Float(kDelta), 0.1f);
  EXPECT_EQ(Float(kRawDelta), 0.1f);

  // While held, the step keeps its last value of 0.1 instead of falling to 0, and the engine's
  // copy follows it. The raw step still takes the 5 counts from 6016 to 6021.
  PutU8(kHeld, 1);
  const float held_delta = Float(kDelta), held_time = Float(kTime);
  now_ = 6021;
  CallGuest(addr::FrameTiming_Update);
  EXPECT_EQ(Float(kDelta), held_delta);
  EXPECT_EQ(Float(kTime), held_time);
  EXPECT_EQ(Float(kEngineDelta), held_delta);
  EXPECT_EQ(Float(kRawDelta), float(5.0 * double(0.001f)));
  EXPECT_EQ(Float(kRawTime), float(6021.0 * double(0.001f)));

  PutU8(kHeld, 0);
  now_ = 100;  // the timer went back: 125,000 counts, cut to the largest step
  CallGuest(addr::FrameTiming_Update);
  // 100 lies below the last reading of 6021, so a plain unsigned difference would be huge. The
  // fixed 125,000 counts are used instead, 125 seconds by the scale. The last reading still
  // becomes 100, so the next step is measured from there.
  EXPECT_EQ(U64(kDeltaCount), 125000u);
  EXPECT_EQ(U64(kLast), 100u);
  EXPECT_EQ(Float(kDelta), 0.1f);
}

}  // namespace
