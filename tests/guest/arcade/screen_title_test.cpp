// The title mode: the entry's wait for the dim overlay, the title scene with its objects and planes, and the
// loop that runs one title state per frame until the slot routine changes.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/guest/arcade/screen_fixture.h"

namespace {

using pugil::testing::ScreenTest;
namespace addr = guest::addr;

// A state word is doubled to index kStateTable, because state words step by 2 and entries are
// 32-bit routine addresses: word 6 gives offset 12, the fourth entry. The loop runs only while
// kSlotRoutine still holds the title routine's address.
constexpr uint32_t kSlotRoutine = 0x83C1A820u, kStateTable = 0x83A2AB54u;

// The callees are stubs, so a test sees the order and arguments of the calls plus the memory that
// the title routines write themselves. Arcade_RunFramePump is not in the common list: a test whose
// routine pumps frames stubs it with the behaviour it needs.
class TitleModeTest : public ScreenTest {
 protected:
  static constexpr uint32_t kPool = 0x40200000u;  // objects handed out by the stubbed allocator, 192 bytes apart
  void SetUp() override {
    ScreenTest::SetUp();
    StubAll({addr::NativeSvc_ResetWindows, addr::RuleFlags_LoadCustom, addr::RuleFlags_UpdateDateFlag,
             addr::TaskQueue_Push, addr::Arcade_RunTask0C00UntilDone, addr::Arcade_ClearVideoRam,
             addr::NativeSvc_SetPointerPair, addr::FighterArt_ApplyState, addr::ObjSystem_Reset,
             addr::ColourBlocks_LoadEntry14, addr::Fight_ApplyGlobal49A, addr::ObjPool_Run,
             addr::ArcadeRunObjectList20, addr::Match_RunFrameHelpers, addr::NativeSvc_StepRecord3328,
             addr::NativeObj_FloatUpdate, addr::NativeObj_DrawWindowText, addr::GlyphText_DrawQueue});
    // Success is reported twice, in the low byte of D0 and in FR, so a caller may test either. A4
    // changes only on success; after a refusal it keeps what the caller had. With free_ at 3, the
    // calls give kPool, kPool + 0xC0 and kPool + 0x180, and the fourth is refused.
    Stub(addr::Obj_Alloc, [this](vela::PPCContext&, uint8_t* b) {
      guest::Arc a(b);
      const bool free = handed_ < free_;
      a.SetDL(0, free ? 1 : 0);
      a.SetFR(free ? 1 : 0);
      if (free) a.SetA(4, kPool + 0xC0 * handed_++);
    });
    // The scene reuses one record for several calls with different words in it, so the words must
    // be read during the call; after the run only the last pair would be left.
    for (uint32_t plane : {addr::BackgroundPlanes_Update41, addr::BackgroundPlanes_Update21})
      Stub(plane, [this, plane](vela::PPCContext&, uint8_t* b) {
        const uint32_t a6 = guest::Arc(b).A(6);
        planes_.push_back({plane, a6 - kRam, U16(a6 + 8), U16(a6 + 12)});
      });
  }
  struct Plane {
    uint32_t routine, offset;
    uint16_t first, second;
    bool operator==(const Plane&) const = default;
  };
  // Seven objects are enough for the whole scene. A test lowers free_ to make a chosen allocation
  // fail, and must reset handed_ before running the scene again.
  uint32_t free_ = 7, handed_ = 0;
  std::vector<Plane> planes_;
};

// Three rounds of task and pump are expected before the video RAM is cleared. One more frame
// follows the clear, and only then are the pointer pair set, the scene built and the loop entered.
TEST_F(TitleModeTest, RunDarkensUntilTheOverlayIsOnThenBuildsTheScene) {
  StubAll({addr::Title_BuildScene, addr::Title_Loop});
  int frames = 0;
  Stub(addr::Arcade_RunFramePump, [&](vela::PPCContext&, uint8_t*) {
    if (++frames == 3) SetW(0x680, 1);  // the dim task has turned the overlay on
  });
  // The leftover value 7 must not end the wait although it is not zero; the wait ends only after
  // the pump stub has stored 1.
  SetW(0x680, 7);
  Run(addr::Title_Run);
  EXPECT_EQ(Targets(), (std::vector<uint32_t>{
                           addr::NativeSvc_ResetWindows, addr::RuleFlags_LoadCustom, addr::RuleFlags_UpdateDateFlag,
                           addr::TaskQueue_Push, addr::Arcade_RunTask0C00UntilDone, addr::Arcade_RunFramePump,
                           addr::Arcade_RunTask0C00UntilDone, addr::Arcade_RunFramePump,
                           addr::Arcade_RunTask0C00UntilDone, addr::Arcade_RunFramePump, addr::Arcade_ClearVideoRam,
                           addr::Arcade_RunFramePump, addr::NativeSvc_SetPointerPair, addr::Title_BuildScene,
                           addr::Title_Loop}));
  const auto push = CallsTo(addr::TaskQueue_Push)[0];
  EXPECT_EQ(uint16_t(push.d[0]), 0x0000);
  EXPECT_EQ(uint16_t(push.d[1]), 0x0001);
  for (const auto& c : CallsTo(addr::Arcade_RunFramePump)) EXPECT_EQ(uint16_t(c.d[0]), 1);
}

TEST_F(TitleModeTest, SceneSetsTheTitleWordsObjectsAndPlanes) {
  // Taken before the run so that the last check can find stray writes as well as wrong values.
  const auto before = Snapshot();
  Run(addr::Title_BuildScene);
  struct Field {
    uint32_t offset;
    uint16_t value;
  };
  for (const Field& f : {Field{0x4E, 0x06CE}, Field{0x54, 0x4560}, Field{0x56, 0}, Field{0x318, 0xE000},
                         Field{0x30, 0}, Field{0x32, 0x0100}, Field{0x38, 0}, Field{0x3A, 0}, Field{0x480, 0x14},
                         Field{0x49A, 0x14}, Field{0x4E2, 0x14}})
    EXPECT_EQ(W(f.offset), f.value) << std::hex << f.offset;
  EXPECT_EQ(CallsTo(addr::FighterArt_ApplyState)[0].r3(), 1u);
  // Types in allocation order, stored at +0x20 of an object. The two objects of type 0x29 are told
  // apart by the byte at +0x21, which is 0 for the first and 1 for the second.
  const uint8_t types[] = {0x12, 0x52, 0x29, 0x29, 0x53, 0x54, 0x5F};
  for (uint32_t i = 0; i < 7; ++i) {
    EXPECT_EQ(U8(kPool + 0xC0 * i), 1) << i;
    EXPECT_EQ(U8(kPool + 0xC0 * i + 0x20), types[i]) << i;
  }
  EXPECT_EQ(U8(kPool + 0xC0 * 2 + 0x21), 0);
  EXPECT_EQ(U8(kPool + 0xC0 * 3 + 0x21), 1);
  const uint32_t u41 = addr::BackgroundPlanes_Update41, u21 = addr::BackgroundPlanes_Update21;
  // One call for the first plane routine, then eight for the second on the same record. Those
  // eight form a grid of 2 by 4: the first word takes 0x400 and 0x600, and the second runs from
  // 0x400 to 0x700 in steps of 0x100 and varies fastest.
  EXPECT_EQ(planes_, (std::vector<Plane>{{u41, 0xF80, 0x400, 0x400},
                                         {u21, 0x1000, 0x400, 0x400},
                                         {u21, 0x1000, 0x400, 0x500},
                                         {u21, 0x1000, 0x400, 0x600},
                                         {u21, 0x1000, 0x400, 0x700},
                                         {u21, 0x1000, 0x600, 0x400},
                                         {u21, 0x1000, 0x600, 0x500},
                                         {u21, 0x1000, 0x600, 0x600},
                                         {u21, 0x1000, 0x600, 0x700}}));
  // The allowed part of work RAM ends at 0x1010, just past the plane record at 0x1000 whose words
  // at +8 and +12 are set. The pool may change only within its seven objects, 7 * 0xC0 = 0x540
  // bytes.
  const auto changes = before.ChangesOutside({{kRam, 0x1010}, {kPool, 7 * 0xC0}, Stack(), Registers()});
  EXPECT_TRUE(changes.empty()) << pugil::testing::DescribeChanges(changes);
}

// The refusals hit the first, the fourth and the last object. The scene must give up at once: no
// further allocation, and no plane update even when six of the seven objects exist.
TEST_F(TitleModeTest, AFailedAllocationStopsTheSceneAtThatObject) {
  for (uint32_t free : {0u, 3u, 6u}) {
    SCOPED_TRACE(free);
    // The call log, the plane list and the allocator's count outlive one round, so they are reset
    // here for the counts below to hold for this round alone.
    ClearCalls();
    planes_.clear();
    free_ = free;
    handed_ = 0;
    PutU8(kPool + 0xC0 * free + 0x20, 0);
    Run(addr::Title_BuildScene);
    EXPECT_EQ(Count(addr::Obj_Alloc), free + 1);
    EXPECT_EQ(U8(kPool + 0xC0 * free + 0x20), 0);  // the object that was not made
    EXPECT_TRUE(planes_.empty());
    // This call does not depend on the objects: it is expected once even when the first allocation
    // fails.
    EXPECT_EQ(Count(addr::Fight_ApplyGlobal49A), 1u);
  }
}

// The slot is changed by the third state itself, so the log must hold two full frames of 11 calls
// and then the state alone, 23 calls in all.
TEST_F(TitleModeTest, LoopRunsAStateAndTheFrameServicesUntilTheSlotChanges) {
  const uint32_t state_routine = addr::ModeMenu_State;  // a title state, stubbed
  PutU32(kStateTable + 2 * 6, state_routine);
  PutU32(kSlotRoutine, addr::Title_Run);
  SetW(0x00, 6);
  int states = 0;
  Stub(state_routine, [&](vela::PPCContext&, uint8_t* b) {
    // The state routine receives its own state word in D0.w.
    EXPECT_EQ(guest::Arc(b).DW(0), 6);
    if (++states == 3) PutU32(kSlotRoutine, addr::Fight_ControlLoop);
  });
  Stub(addr::Arcade_RunFramePump);
  Run(addr::Title_Loop);
  EXPECT_EQ(states, 3);
  EXPECT_EQ(Count(addr::Arcade_RunFramePump), 2u);  // the third frame ends after its state
  const std::vector<uint32_t> frame = {state_routine,
                                       addr::ObjPool_Run,
                                       addr::ArcadeRunObjectList20,
                                       addr::Match_RunFrameHelpers,
                                       addr::NativeSvc_StepRecord3328,
                                       addr::NativeSvc_StepRecord3328,
                                       addr::NativeObj_FloatUpdate,
                                       addr::NativeObj_FloatUpdate,
                                       addr::NativeObj_DrawWindowText,
                                       addr::GlyphText_DrawQueue,
                                       addr::Arcade_RunFramePump};
  std::vector<uint32_t> expected = frame;
  expected.insert(expected.end(), frame.begin(), frame.end());
  expected.push_back(state_routine);
  EXPECT_EQ(Targets(), expected);
  // The record step and the float update run twice a frame, for index 0 and then index 1, passed
  // in r3.
  const auto steps = CallsTo(addr::NativeSvc_StepRecord3328);
  EXPECT_EQ(steps[0].r3(), 0u);
  EXPECT_EQ(steps[1].r3(), 1u);
  const auto floats = CallsTo(addr::NativeObj_FloatUpdate);
  EXPECT_EQ(floats[0].r3(), 0u);
  EXPECT_EQ(floats[1].r3(), 1u);
}

// The slot is tested before the first state too, so entering the loop without owning it must run
// neither a state nor a frame.
TEST_F(TitleModeTest, LoopDoesNothingWhenAnotherRoutineHoldsTheSlot) {
  PutU32(kSlotRoutine, addr::Fight_ControlLoop);
  Run(addr::Title_Loop);
  EXPECT_TRUE(Calls().empty());
}

}  // namespace
