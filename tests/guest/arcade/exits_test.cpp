// Leaving a fight after the screen effect, entering main state 2, and the timed screen with the match
// counters, on a synthetic work RAM with the neighbours stubbed.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "guest/arcade/fight/routines.h"
#include "guest/core/arc.h"
#include "tests/guest/arcade/fight_test_support.h"

namespace {

namespace addr = guest::addr;
using pugil::testing::FightTest;

constexpr uint32_t kGameMode = 0x83CA294Fu;

// Runs the exit routines for real while each neighbour they call is a stub that just records the
// call. Each Call starts a fresh record, so Called() and CallsTo() speak of the last routine run,
// not of the whole test.
class ExitTest : public FightTest {
 protected:
  void SetUp() override {
    FightTest::SetUp();
    StubAll({addr::Match_EnterState12, addr::SoundCmd_SendFF00, addr::ObjSystem_Reset, addr::Audio_PlayCueById,
             addr::Fight_ApplyGlobal49A, addr::Match_SumWord49A, addr::VideoRam_WriteCells, addr::FighterArt_ApplyState,
             addr::Results_UpdateSelectState, addr::UserInput_SetActiveMask, addr::CallRegisteredHook,
             addr::Grid_MapPositions, addr::Fight_NextStageSetUp, addr::BackgroundPlanes_Update21,
             addr::Fight_SpawnObjectsBy4B1, addr::Versus_SetUpPortraits, addr::Versus_ScreenRoutine, addr::Task_Request,
             addr::SoundCmd_PlayVoice5000, addr::SoundCmd_SendFF01, addr::VideoRam_ClearPlanes, addr::Round_StepCounter4BE,
             addr::Stage_UpdateFromWords, addr::Match_StartClearSequence, addr::Backdrop_ScrollStep, addr::ObjPool_Run,
             addr::Match_RunFrameHelpers, addr::DebugOutputSink, addr::Arcade_RunNativeRoutine, addr::TaskQueue_Push,
             addr::Grid_Fill200, addr::Match_SetFlags416});
    // The recognisable result 0x4A54 lets the tests see the hash arrive unchanged in r3 of
    // Audio_PlayCueById and CallRegisteredHook.
    Stub(addr::HashName, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 0x4A54; });
    // The answer is read from request_ when the stub runs, so a test can change it between two
    // calls.
    Stub(addr::Fight_CheckSideRequest, [this](vela::PPCContext&, uint8_t* b) { guest::Arc(b).SetFR(request_); });
  }
  int32_t request_ = 0;
};

// The word at 0x680 gates both routines. While it is not set they make no call and may touch
// nothing outside the register block.
TEST_F(ExitTest, NothingHappensUntilTheScreenEffectIsDone) {
  const auto before = Snapshot();
  Call(addr::Match_ExitAfterEffect);
  Call(addr::Match_RunIfEffectDone);
  EXPECT_TRUE(Called().empty());
  ExpectOnlyWrote(before, {{guest::kArcRegisterBlock, guest::kArcRegisterBlockSize}});
  PutU16(kRam + 0x680, 1);
  Call(addr::Match_RunIfEffectDone);
  EXPECT_EQ(Called(), std::vector<uint32_t>{addr::Match_EnterState12});
}

TEST_F(ExitTest, TheWaysOutOfTheFight) {
  // Each row is one path. A marker of 0 means that no single call identifies the path, and
  // sub_state is the value expected in the word at 0x08 after the routine.
  const struct {
    const char* name;
    uint8_t mode, limit, skip_scene;
    uint32_t port1, port2;
    uint32_t marker;  // a call that marks the path
    uint16_t sub_state;
  } cases[] = {
      {"online", 3, 1, 0, 0, 0, addr::Audio_PlayCueById, 0},
      {"results in mode 1", 1, 1, 0, 0, 3, addr::Grid_MapPositions, 8},
      {"sub-state 10", 0, 1, 0, 0, 0, addr::Fight_NextStageSetUp, 10},
      {"sub-state 10 without the scene", 0, 1, 1, 0, 0, 0, 10},
      {"the task path", 0, 0, 0, 0, 0, addr::SoundCmd_PlayVoice5000, 8},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PutU16(kRam + 0x680, 1);
    PutU8(kGameMode, c.mode);
    PutU8(kRam + 0x546, c.limit);
    PutU8(kRam + 0x38C, c.skip_scene);
    PutU32(0x83A37C08u, c.port1);
    PutU32(0x83A37C0Cu, c.port2);
    // Both words are planted again for each row, because the previous row left its own results
    // there. Starting from 6 makes the expected 0, 8 and 10 all real changes.
    PutU16(kRam + 0x00, 0);
    PutU16(kRam + 0x08, 6);
    // Planted as 1 so that the clearing checked for sub-state 10 can be seen.
    PutU8(kSide1 + 0x380, 1);
    Call(addr::Match_ExitAfterEffect);
    EXPECT_EQ(U32(0x83A2130Cu), 10u);
    EXPECT_EQ(U16(kRam + 0x08), c.sub_state);
    if (c.marker) EXPECT_EQ(CallsTo(c.marker).size(), 1u);
    // Checked on every row, since this is what separates the two sub-state 10 rows: with
    // skip_scene set the sub-state is still 10 but the stage set-up is not called.
    EXPECT_EQ(CallsTo(addr::Fight_NextStageSetUp).size(), c.marker == addr::Fight_NextStageSetUp ? 1u : 0u);
    // The online path goes to words 2 and 14 instead, so the checks shared by the other rows are
    // skipped.
    if (c.mode == 3) {
      EXPECT_EQ(U16(kRam + 0x00), 2u);
      EXPECT_EQ(U16(kRam + 0x04), 14u);
      EXPECT_EQ(CallsTo(addr::Audio_PlayCueById)[0].r3(), 0x4A54u);
      continue;
    }
    EXPECT_EQ(U16(kRam + 0x49A), 18u);
    EXPECT_EQ(U16(kRam + 0x4E), 0x09C1u);
    EXPECT_EQ(U16(kRam + 0x318), 0xE000u);
    if (c.mode == 1) {
      EXPECT_EQ(CallsTo(addr::UserInput_SetActiveMask)[0].r4(), 0x12u);
      EXPECT_EQ(CallsTo(addr::CallRegisteredHook)[0].r3(), 0x4A54u);
    }
    if (c.sub_state == 10) EXPECT_EQ(U8(kSide1 + 0x380), 0u);
    if (c.limit == 0) {
      EXPECT_EQ(U16(kRam + 0x1008), 0x20u);
      // The argument is a word in D0, so the upper half is masked off and left unchecked.
      EXPECT_EQ(CallsTo(addr::SoundCmd_PlayVoice5000)[0].d[0] & 0xFFFF, 0x36u);
      EXPECT_EQ(CallsTo(addr::Task_Request)[0].d[0] & 0xFFFF, 2u);
    }
  }
}

// A nonzero byte at 0x667 holds the first routine back. Once it is 0, the state word moves from 2
// to 4 and the word at 0x0E is loaded with 5, the count that MainState_Enter2 then uses up.
TEST_F(ExitTest, MainStateTwoIsEnteredAfterFiveFrames) {
  PutU8(kRam + 0x667, 1);
  Call(addr::MainState_WaitTaskThenReset);
  EXPECT_TRUE(Called().empty());
  PutU8(kRam + 0x667, 0);
  PutU16(kRam + 0x0C, 2);
  Call(addr::MainState_WaitTaskThenReset);
  EXPECT_EQ(U16(kRam + 0x0C), 4u);
  EXPECT_EQ(U16(kRam + 0x0E), 5u);
  for (uint8_t pad_side : {0, 1}) {
    SCOPED_TRACE(int(pad_side));
    PutU8(0x83CA294Eu, pad_side);
    // Fills all twelve words with 6 so the later clearing shows. The count at 0x0E lies inside
    // this range, so it has to be written after the loop.
    for (uint32_t off = 0; off < 0x18; off += 2) PutU16(kRam + off, 6);
    PutU16(kRam + 0x0E, 5);
    for (uint32_t p : {kSide1, kSide2}) PutBytes(p + 0x3B1, {3, 3, 0, 0, 1});
    // Four calls, from i = 1 to 4, must leave main state 6 in place; the fifth uses up the count
    // and enters state 2.
    for (int i = 1; i < 5; ++i) Call(addr::MainState_Enter2);
    EXPECT_EQ(U16(kRam + 0x00), 6u);
    Call(addr::MainState_Enter2);
    EXPECT_EQ(U16(kRam + 0x00), 2u);
    for (uint32_t off = 2; off < 0x18; off += 2) EXPECT_EQ(U16(kRam + off), 0u) << off;
    EXPECT_EQ(U8(kRam + 0x3A2), pad_side ? 2u : 1u);
    EXPECT_EQ(U8(kRam + 0x490), pad_side ? 2u : 1u);
    EXPECT_EQ(U8(kSide1 + 0x382), pad_side ? 0u : 1u);
    EXPECT_EQ(U8(kSide2 + 0x382), pad_side ? 1u : 0u);
    EXPECT_EQ(U8(kSide1 + 0x3B1), 0u);
    EXPECT_EQ(U8(kSide2 + 0x3B6), 0u);
    EXPECT_EQ(U8(kSide1 + 0x3A9), 1u);
  }
}

TEST_F(ExitTest, TheMatchCounters) {
  // The counter starts at 0 on each row. It goes to 1 unless the stage flag is set or the mode is
  // 3, and stage 32 also starts the clear sequence.
  const struct {
    uint8_t stage_flag, mode;
    uint16_t stage;
    uint16_t counter_after;
    bool clear_sequence;
  } cases[] = {{0, 0, 5, 1, false}, {1, 0, 5, 0, false}, {0, 3, 5, 0, false}, {0, 0, 32, 1, true}};
  for (const auto& c : cases) {
    PutU8(kRam + 0x496, c.stage_flag);
    PutU8(kRam + 0x397, c.mode);
    PutU16(kRam + 0x480, c.stage);
    PutU16(kRam + 0x482, 0);
    Call(addr::Match_AdvanceWithCounts);
    EXPECT_EQ(U16(kRam + 0x482), c.counter_after);
    EXPECT_EQ(U8(kRam + 0x4B7), c.stage_flag);
    EXPECT_EQ(CallsTo(addr::Match_StartClearSequence).size(), c.clear_sequence ? 1u : 0u);
  }
}

// The byte at 0x502 counts held frames, the word at 0x0E counts the screen down, and the byte at
// 0x501 gives the verdict on the hold. The steps build on each other's RAM, so their order
// matters.
TEST_F(ExitTest, TheTimedScreenCountsTheHold) {
  PutU8(kRam + 0x39E, 1);
  Call(addr::TimedScreen_Begin);
  EXPECT_EQ(U16(kRam + 0x0C), 0u);
  PutU8(kRam + 0x39E, 0);
  Call(addr::TimedScreen_Begin);
  EXPECT_EQ(U16(kRam + 0x0C), 2u);
  EXPECT_EQ(U16(kRam + 0x0E), 180u);
  EXPECT_EQ(U16(0x83CA6C98u), 300u);

  // Side 2's buttons held for the whole screen on a stage: 180 frames are not a long hold.
  PutU8(kRam + 0x4B1, 1);
  PutU8(kRam + 0x496, 1);
  PutU16(kSide2 + 0x390, 0x0010);
  PutU16(kSide1 + 0x390, 0);
  // Makes 179 calls, one short of the timer of 180, so the next call is the ending frame. That
  // frame is counted in the hold too.
  for (int frame = 1; frame < 180; ++frame) Call(addr::TimedScreen_WaitOrHold);
  EXPECT_EQ(U8(kRam + 0x502), 179u);
  Call(addr::TimedScreen_WaitOrHold);
  EXPECT_EQ(U8(kRam + 0x502), 180u);
  EXPECT_EQ(U8(kRam + 0x501), 0u);
  EXPECT_EQ(U16(kRam + 0x0C), 4u);
  // This is the same byte that makes MainState_WaitTaskThenReset wait.
  EXPECT_EQ(U8(kRam + 0x667), 1u);
  // The side request is not asked for on the ending frame.
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::Arcade_RunNativeRoutine, addr::TaskQueue_Push}));
  EXPECT_EQ(Calls()[1].d[0] & 0xFFFF, 0x0C1Cu);

  // A hold carried past 240 frames when the timer ends.
  PutU16(kRam + 0x0E, 1);
  PutU8(kRam + 0x502, 239);
  Call(addr::TimedScreen_WaitOrHold);
  EXPECT_EQ(U8(kRam + 0x501), 1u);

  // A release restarts the count; a side request ends the frame with the grid.
  PutU16(kRam + 0x0E, 10);
  PutU16(kSide2 + 0x390, 0);
  Call(addr::TimedScreen_WaitOrHold);
  EXPECT_EQ(U8(kRam + 0x502), 0u);
  request_ = 1;
  Call(addr::TimedScreen_WaitOrHold);
  // The previous step left this byte at 1, so 0 here is a real change.
  EXPECT_EQ(U8(kRam + 0x501), 0u);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::Fight_CheckSideRequest, addr::Grid_Fill200, addr::Match_SetFlags416}));
}

}  // namespace
