// The fight's object pass with player freeze and slow motion, and the states after a fight.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "guest/arcade/flow/routines.h"
#include "tests/guest/arcade/arcade_flow_fixture.h"

namespace {

using pugil::testing::ArcadeFlowTest;
using pugil::testing::DescribeChanges;
namespace addr = guest::addr;

constexpr uint32_t kPhase = 0x83A2130Cu, kGameMode = 0x83CA294Fu;

// Runs the real routines under test against stubbed callees, so Targets() gives the exact order of
// calls and a test can compare it with a whole list. Work RAM offsets 0x700 and 0xB00 are the two
// player blocks.
class FightPassTest : public ArcadeFlowTest {
 protected:
  void SetUp() override {
    ArcadeFlowTest::SetUp();
    InstallTable(guest::routine_lists::arcade_flow);
    StubAll({addr::Fight_UpdatePlayerInteraction, addr::SuperFlash_RunBoth, addr::Fight_RunCompanions,
             addr::ObjPool_Run16At1900, addr::Grid_SetUpBase, addr::Fight_RunObjectPhase,
             addr::Fight_RunPlayerPass, addr::Match_RunFrameHelpers, addr::Fight_RunFixedObjects,
             addr::Match_SetFlags416, addr::Fight_CheckSideRequestWithSound, addr::MoveListText_Set,
             addr::ObjSystem_Reset, addr::CallRegisteredHook, addr::Results_UpdateSelectState,
             addr::UserInput_SetActiveMask, addr::Arcade_CheckAttackButtons, addr::TaskQueue_Reset,
             addr::Arcade_RunNativeRoutine, addr::Arcade_RunTaskUntilDone, addr::Grid_Fill200,
             addr::Backdrop_ScrollStep, addr::ObjPool_Run, addr::Presentation_ResetSceneWords,
             addr::TaskQueue_Push, addr::Match_ResetStateWords16, addr::Fight_NextStageSetUp,
             addr::ScreenEffect_Start, addr::FighterArt_RunSetup, addr::Select_StoreByte3328});
    // A fixed answer lets the mode 1 test see that the hash result is what reaches the registered
    // hook.
    Stub(addr::HashName, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 0x5151u; });
    // No side request by default; with an answer of 1 the continue countdown takes a different
    // path.
    Answer(addr::Fight_CheckSideRequest, 0);
  }
  // The three calls of a full object pass. A pass that slow motion holds back makes none of them.
  const std::vector<uint32_t> kFull{addr::Fight_RunObjectPhase, addr::Fight_RunPlayerPass,
                                    addr::Match_RunFrameHelpers};
};

TEST_F(FightPassTest, PlayerFreezePassRunsOnlyTheInteraction) {
  for (const uint8_t freeze : {0, 1}) {
    SCOPED_TRACE(int(freeze));
    ClearCalls();
    // A nonzero byte at + 0x1FA of one player is enough to select the freeze pass. The slow-motion
    // bytes are set again each time round because the pass clears them.
    SetB(0xB00 + 0x1FA, 2);
    SetB(0x3A4, 9);
    SetB(0x59D, 1);
    SetB(0x496, freeze);
    Run(addr::Fight_ObjectPassWithSlowMotion);
    std::vector<uint32_t> want{addr::Fight_UpdatePlayerInteraction, addr::SuperFlash_RunBoth, addr::Fight_RunCompanions};
    // The byte at 0x496 adds one object pool, and it has to run before the grid set-up.
    if (freeze) want.push_back(addr::ObjPool_Run16At1900);
    want.push_back(addr::Grid_SetUpBase);
    EXPECT_EQ(Targets(), want);
    // The freeze pass drops any slow motion in progress instead of counting it down, here from 9
    // straight to 0.
    EXPECT_EQ(B(0x3A4), 0);
    EXPECT_EQ(B(0x59D), 0);
  }
}

TEST_F(FightPassTest, WithoutSlowMotionEveryPassIsFull) {
  // The byte at 0x1C is lowered only by a held-back pass, so a full pass must leave the 7 alone.
  SetB(0x1C, 7);
  Run(addr::Fight_ObjectPassWithSlowMotion);
  EXPECT_EQ(Targets(), kFull);
  EXPECT_EQ(B(0x1C), 7);
}

// The byte at 0x3C1 counts down to the next full pass and is reloaded from 0x3C2. With a divider
// of 3 it goes 3, 2, 1, and the third pass is full; with 1 no pass is held back.
TEST_F(FightPassTest, SlowMotionRunsOnePassInEachDivider) {
  const struct {
    uint8_t divider;
    uint16_t stage;
    std::vector<bool> full;  // per pass
  } cases[] = {
      {1, 1, {true, true, true, true}},
      {3, 1, {false, false, true, false, false, true}},
      {3, 12, {false, false, true}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.divider));
    // A count of 50 outlasts the six passes of the longest case, so the end of slow motion doesn't
    // disturb the pattern.
    SetB(0x3A4, 50);
    SetB(0x3C2, c.divider);
    SetB(0x3C1, c.divider);
    SetW(0x480, c.stage);
    for (size_t pass = 0; pass < c.full.size(); ++pass) {
      ClearCalls();
      // Put back before each pass, so that the check below sees the effect of one pass: 0x40 kept
      // when full, 0x3F when held back.
      SetB(0x1C, 0x40);
      Run(addr::Fight_ObjectPassWithSlowMotion);
      if (c.full[pass]) {
        EXPECT_EQ(Targets(), kFull) << pass;
        EXPECT_EQ(B(0x1C), 0x40) << pass;
        EXPECT_EQ(B(0x3C1), c.divider);
      } else {
        std::vector<uint32_t> want;
        // Stage 12 still runs its fixed objects on a held-back pass, ahead of the flags.
        if (c.stage == 12) want.push_back(addr::Fight_RunFixedObjects);
        want.push_back(addr::Match_SetFlags416);
        EXPECT_EQ(Targets(), want) << pass;
        EXPECT_EQ(B(0x1C), 0x3F) << pass;
      }
    }
  }
}

TEST_F(FightPassTest, SlowMotionEndsWhenItsCountRunsOut) {
  // The last tick: 0x3A4 goes from 1 to 0, and the byte at 0x59D is cleared along with it. 0x3C1
  // stands at 1, so this pass is also due to be a full one.
  SetB(0x3A4, 1);
  SetB(0x59D, 1);
  SetB(0x3C1, 1);
  SetB(0x3C2, 2);
  Run(addr::Fight_ObjectPassWithSlowMotion);
  EXPECT_EQ(B(0x3A4), 0);
  EXPECT_EQ(B(0x59D), 0);
  EXPECT_EQ(Targets(), kFull);
}

TEST_F(FightPassTest, CountDownToStateSix) {
  // The first run only takes the timer from 2 to 1. The second brings it to 0, and only then do
  // the state change and the side request check follow.
  SetW(0x0E, 2);
  SetW(0x08, 4);
  SetW(0x0C, 8);
  Run(addr::Match_CountDownToState6);
  EXPECT_EQ(W(0x0E), 1);
  EXPECT_EQ(W(0x08), 4);
  EXPECT_TRUE(Calls().empty());
  Run(addr::Match_CountDownToState6);
  EXPECT_EQ(W(0x08), 6);
  EXPECT_EQ(W(0x0C), 0);
  EXPECT_EQ(Count(addr::Fight_CheckSideRequestWithSound), 1u);
}

// While time is left, the only other work is the side request check; the leaving steps must not
// run yet.
TEST_F(FightPassTest, ResultsTimeoutCountsDown) {
  SetW(0x0E, 3);
  Run(addr::Match_ResultsTimeout);
  EXPECT_EQ(W(0x0E), 2);
  EXPECT_EQ(Targets(), (std::vector<uint32_t>{addr::Fight_CheckSideRequestWithSound}));
}

TEST_F(FightPassTest, ResultsTimeoutLeavesByGameMode) {
  for (const uint8_t mode : {0, 1, 2, 3}) {
    SCOPED_TRACE(int(mode));
    ClearCalls();
    PutU8(kGameMode, mode);
    PutU8(0x83E09DB0u, 1);
    // Fills the state words up to 0x16 with a marker, so a word that the routine skips still reads
    // 0x22. The timer at 0x0E is then set to 1 to make this run the one that expires.
    for (uint32_t w = 0; w < 0x18; w += 2) SetW(w, 0x22);
    SetW(0x0E, 1);
    Run(addr::Match_ResultsTimeout);
    EXPECT_EQ(U32(kPhase), 10u);
    EXPECT_EQ(U8(0x83E09DB0u), 0);
    ASSERT_EQ(Count(addr::MoveListText_Set), 1u);
    // The move list text is set with -1 in every mode.
    EXPECT_EQ(CallsTo(addr::MoveListText_Set)[0].r3(), 0xFFFFFFFFu);
    EXPECT_EQ(Targets().back(), addr::ObjSystem_Reset);
    // Mode 3 goes to a state of its own, 2 and 14, with the lower state words cleared.
    if (mode == 3) {
      EXPECT_EQ(W(0x00), 2);
      EXPECT_EQ(W(0x04), 14);
      for (const uint32_t w : {0x08u, 0x0Cu, 0x10u, 0x14u}) EXPECT_EQ(W(w), 0);
    } else if (mode == 1) {
      EXPECT_EQ(W(0x04), 0x22);
      EXPECT_EQ(W(0x08), 0x22);
      EXPECT_EQ(Count(addr::HashName), 2u);
      EXPECT_EQ(CallsTo(addr::HashName)[0].r3(), 0x820064CCu);
      ASSERT_EQ(Count(addr::CallRegisteredHook), 2u);
      EXPECT_EQ(CallsTo(addr::CallRegisteredHook)[0].r3(), 0x5151u);
      EXPECT_EQ(CallsTo(addr::CallRegisteredHook)[0].r4(), 0u);
      EXPECT_EQ(Count(addr::Results_UpdateSelectState), 1u);
    } else {
      EXPECT_EQ(W(0x00), 0x22);
      EXPECT_EQ(W(0x04), 0x22);
      EXPECT_EQ(W(0x08), 0);
      EXPECT_EQ(W(0x0C), 0);
    }
  }
}

TEST_F(FightPassTest, ResultsUserMask) {
  const struct {
    uint32_t user1, user2, mask;
  } cases[] = {{0, 3, 0x12}, {0xFFFFFFFFu, 1, 0x04}, {4, 0xFFFFFFFFu, 0}, {2, 2, 0x08}, {0x7FFFFFFFu, 0, 0x02}};
  PutU8(kGameMode, 1);
  PutU32(0x8480BD30u, 0x40123450u);
  for (const auto& c : cases) {
    ClearCalls();
    PutU32(0x83A37C08u, c.user1);
    PutU32(0x83A37C0Cu, c.user2);
    SetW(0x0E, 1);
    Run(addr::Match_ResultsTimeout);
    ASSERT_EQ(Count(addr::UserInput_SetActiveMask), 1u);
    EXPECT_EQ(CallsTo(addr::UserInput_SetActiveMask)[0].r3(), 0x40123450u);
    EXPECT_EQ(CallsTo(addr::UserInput_SetActiveMask)[0].r4(), c.mask) << c.user1 << " " << c.user2;
  }
}

// The byte at 0x4B2 names the side that plays, and the other one may join. Its index at + 0x381 is
// the bit looked up in the presses at 0x490.
TEST_F(FightPassTest, ContinueCountdownJoinsTheSideThatPressesStart) {
  const struct {
    uint8_t selector, index1, index2, presses;
    bool joins;
    uint32_t cleared;  // the player whose +0x380 is cleared
  } cases[] = {
      {0, 0, 1, 0b10, true, 0x700},   // side 2 waits and pressed start
      {1, 0, 1, 0b01, true, 0xB00},   // side 1 waits
      {0, 0, 1, 0b01, false, 0},      // only the side that plays pressed
      {0, 0, 0x21, 0b10, false, 0},   // an index with bit 5 set never joins
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.selector) << " " << int(c.presses));
    ClearCalls();
    // In the last case the low five bits of 0x21 are 1, and bit 1 is pressed. A bit test that
    // merely reduced the index modulo 32 would let that side join.
    SetB(0x4B2, c.selector);
    SetB(0x700 + 0x381, c.index1);
    SetB(0xB00 + 0x381, c.index2);
    SetB(0x700 + 0x380, 5);
    SetB(0xB00 + 0x380, 5);
    SetB(0x490, c.presses);
    SetW(0x0E, 10);
    SetW(0x04, 6);
    SetW(0x08, 2);
    SetW(0x0C, 2);
    Run(addr::Match_ContinueCountdown);
    // The timer moves on by one whether or not somebody joins.
    EXPECT_EQ(W(0x0E), 9);
    EXPECT_EQ(Targets().front(), addr::Arcade_CheckAttackButtons);
    if (c.joins) {
      // The byte is cleared for the side that was playing, while 0x54C takes the index of the side
      // that joins.
      EXPECT_EQ(B(c.cleared + 0x380), 0);
      EXPECT_EQ(B(0x54C), c.selector ? c.index1 : c.index2);
      EXPECT_EQ(W(0x04), 12);
      EXPECT_EQ(W(0x08), 4);
      EXPECT_EQ(W(0x0C), 0);
      // Joining ends the routine early: the side request check, the scroll step and the object
      // pool are not reached.
      EXPECT_EQ(Targets(), (std::vector<uint32_t>{addr::Arcade_CheckAttackButtons, addr::TaskQueue_Reset,
                                                  addr::Arcade_RunNativeRoutine, addr::Arcade_RunTaskUntilDone,
                                                  addr::Match_SetFlags416}));
    } else {
      EXPECT_EQ(B(0x700 + 0x380), 5);
      EXPECT_EQ(B(0xB00 + 0x380), 5);
      EXPECT_EQ(W(0x04), 6);
      EXPECT_EQ(Targets(), (std::vector<uint32_t>{addr::Arcade_CheckAttackButtons, addr::Fight_CheckSideRequest,
                                                  addr::Backdrop_ScrollStep, addr::ObjPool_Run,
                                                  addr::Match_RunFrameHelpers}));
    }
  }
}

TEST_F(FightPassTest, ContinueCountdownWithAStartRequest) {
  // The request replaces the scroll step, the object pool and the frame helpers by a grid fill and
  // the flags.
  Answer(addr::Fight_CheckSideRequest, 1);
  SetW(0x0E, 10);
  Run(addr::Match_ContinueCountdown);
  EXPECT_EQ(Targets(), (std::vector<uint32_t>{addr::Arcade_CheckAttackButtons, addr::Fight_CheckSideRequest,
                                              addr::Grid_Fill200, addr::Match_SetFlags416}));
}

// Expiry raises the byte at 0x501 only when 0x4FD is set and 0x4AF is clear.
TEST_F(FightPassTest, ContinueTimeout) {
  const struct {
    uint8_t skip, report, flag;
  } cases[] = {{0, 1, 1}, {1, 1, 0}, {0, 0, 0}};
  for (const auto& c : cases) {
    ClearCalls();
    SetB(0x4AF, c.skip);
    SetB(0x4FD, c.report);
    SetB(0x501, 0);
    SetB(0x39F, 1);
    SetW(0x0E, 1);
    SetW(0x08, 4);
    Run(addr::Match_ContinueCountdown);
    EXPECT_EQ(B(0x501), c.flag);
    EXPECT_EQ(W(0x08), 6);
    EXPECT_EQ(B(0x39F), 0);
    // Marks the pushed task as pending. Match_PickSideAfterTask does nothing while this byte is
    // set.
    EXPECT_EQ(B(0x667), 1);
    ASSERT_EQ(Count(addr::TaskQueue_Push), 1u);
    // Only the low word of D0 is compared, so the test makes no demand on the upper half.
    EXPECT_EQ(CallsTo(addr::TaskQueue_Push)[0].d[0] & 0xFFFF, 0x0C1Cu);
    EXPECT_EQ(CallsTo(addr::TaskQueue_Push)[0].d[1], 2u);
    EXPECT_EQ(Targets(), (std::vector<uint32_t>{addr::Arcade_CheckAttackButtons, addr::Presentation_ResetSceneWords,
                                                addr::Arcade_RunNativeRoutine, addr::TaskQueue_Push,
                                                addr::Match_SetFlags416}));
  }
}

TEST_F(FightPassTest, PickSideAfterTheTask) {
  // With the task still pending the routine must return before it calls anything.
  SetB(0x667, 1);
  Run(addr::Match_PickSideAfterTask);
  EXPECT_TRUE(Calls().empty());
  // Modes 0 and 2 clear the byte of the side named by the selector and set up the next stage
  // unless 0x38C is set. Mode 1 only resets the sixteen state words and does neither.
  const struct {
    uint8_t mode, selector, no_scene;
    uint32_t cleared;
    bool scene, reset16;
  } cases[] = {
      {0, 0, 0, 0x700, true, false}, {2, 1, 0, 0xB00, true, false},
      {0, 1, 1, 0xB00, false, false}, {1, 0, 0, 0, false, true},
  };
  for (const auto& c : cases) {
    ClearCalls();
    SetB(0x667, 0);
    PutU8(kGameMode, c.mode);
    SetB(0x4B2, c.selector);
    SetB(0x38C, c.no_scene);
    SetB(0x700 + 0x380, 5);
    SetB(0xB00 + 0x380, 5);
    // A value no selector has, so mode 1 can be seen to leave this byte alone.
    SetB(0x54C, 9);
    SetW(0x08, 2);
    Run(addr::Match_PickSideAfterTask);
    EXPECT_EQ(W(0x08), 4);
    EXPECT_EQ(Count(addr::Match_ResetStateWords16), c.reset16 ? 1u : 0u);
    EXPECT_EQ(Count(addr::Fight_NextStageSetUp), c.scene ? 1u : 0u);
    if (!c.reset16) {
      EXPECT_EQ(B(c.cleared + 0x380), 0);
      EXPECT_EQ(B((c.cleared == 0x700 ? 0xB00 : 0x700) + 0x380), 5);  // the other side keeps its byte
      EXPECT_EQ(B(0x54C), c.selector);
    } else {
      EXPECT_EQ(B(0x54C), 9);
    }
  }
}

// The cell is bit fighter + 16 * version: fighter 3 in version 1 gives bit 19, and fighter 16 in
// version 1 gives 32, which has no bit in the long. The byte at 0x4FE picks rule bit 0x40 over
// 0x80, and without it no cell is taken.
TEST_F(FightPassTest, ClearSequenceRecordsTheChosenPlayer) {
  const struct {
    uint8_t player_on_side2, fixed_voice, extra, version, fighter;
    uint32_t rule_bit, cells;
  } cases[] = {
      {0, 1, 0, 0, 5, 0x40, 1u << 5},
      {1, 1, 0, 1, 3, 0x40, 1u << 19},
      {0, 0, 0, 0, 5, 0x80, 0},
      {0, 1, 1, 0, 5, 0x40, 0},        // the extra fighter takes no cell
      {0, 1, 0, 1, 16, 0x40, 0},       // 32 and above take none
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.player_on_side2) << int(c.fighter));
    ClearCalls();
    // A bit already set, which must survive when the rule bit is added.
    PutU32(0x83CD518Cu, 0x100);
    PutU32(0x83CD5184u, 0);
    SetB(0x4B1, c.player_on_side2);
    SetB(0x49C, 7);
    SetB(0x4FD, 1);
    SetB(0x4FE, c.fixed_voice);
    const uint32_t player = c.player_on_side2 ? 0xB00 : 0x700;
    SetB(player + 0x3C1, c.extra);
    SetB(player + 0x3B6, c.version);
    SetB(player + 0x39D, c.fighter);
    // Negative as a signed byte, to show the sign extension in the call to Select_StoreByte3328.
    SetB(player + 0x3B1, 0xFE);
    SetB(0x700 + 0x380, 1);
    SetB(0xB00 + 0x380, 1);
    SetW(0x04, 2);
    Run(addr::Match_StartClearSequence);
    EXPECT_EQ(W(0x04), 4);
    EXPECT_EQ(B(0x49E), 7);
    EXPECT_EQ(B(0x4FF), 1);
    EXPECT_EQ(B(0x4CE), c.player_on_side2);
    // Work RAM keeps just the low 16 bits of the chosen player's address.
    EXPECT_EQ(W(0x4CC), uint16_t(kRam + player));
    EXPECT_EQ(B(0x494), 1);
    EXPECT_EQ(B(0x3AA), 1);
    EXPECT_EQ(B(0x700 + 0x380), 0);
    EXPECT_EQ(B(0xB00 + 0x380), 0);
    EXPECT_EQ(U32(0x83CD518Cu), 0x100 | c.rule_bit);
    EXPECT_EQ(U32(0x83CD5184u), c.cells);
    EXPECT_EQ(CallsTo(addr::ScreenEffect_Start)[0].r3(), 5u);
    // 0xFE reaches the callee as -2, compared here in its low 32 bits as 0xFFFFFFFE.
    EXPECT_EQ(CallsTo(addr::Select_StoreByte3328)[0].r3(), 0xFFFFFFFFFFFFFFFEull & 0xFFFFFFFFu);
    EXPECT_EQ(Targets(), (std::vector<uint32_t>{addr::Grid_Fill200, addr::ScreenEffect_Start,
                                                addr::FighterArt_RunSetup, addr::Select_StoreByte3328}));
  }
}

}  // namespace
