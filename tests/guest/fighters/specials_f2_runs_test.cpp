// Fighter file F2's running states: move 2's dash through its stages of presses, move 0's launch and
// travel with the recoil, the super move's start and runs to a wall or a contact, and the closing states.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/guest/fighters/specials_test_support.h"

namespace specials_f2_runs_test {

using pugil::testing::SpecialsTest;
namespace addr = guest::addr;

// Fixture for the running states. SetP8 and SetP16 place values in the player's fields, CallGuest
// runs one guest routine, and the calls it makes to stubbed routines are recorded. The record
// grows over successive CallGuest calls, so counts cover a whole run. A test that goes through
// several cases calls SetUp again to start each one with an empty record.
class F2RunsTest : public SpecialsTest {
 protected:
  void SetUp() override {
    SpecialsTest::SetUp();
    // These routines are replaced so that a test sees only that they were called. Nothing moves,
    // animates or recoils, which leaves the state bytes to the routine under test.
    StubAll({addr::Player_EnterState0, addr::CurObj_MoveByVelocity, addr::AnimationStep_Call,
             addr::CurObj_StartRecoil, addr::Player_StartSuperOnCue2});
    // The answer goes out both in D0 and in the flags. The lambda reads sequence_ends_ when it is
    // called, not when it is installed, so DashStep can change the answer between steps.
    Stub(addr::F2_StepAndTestEnd, [this](vela::PPCContext&, uint8_t* b) {
      guest::Arc a(b);
      a.SetDL(0, sequence_ends_ ? 1 : 0);
      a.SetFA(0);
      a.SetFR(sequence_ends_ ? 1 : 0);
    });
  }
  // The dash after its launch: strength 2, stages needing 2, 1 and 1 presses, a window of 5, 2 loops.
  void LaunchedDash() {
    constexpr uint32_t kPresses = 0x83A2E734u + 4;
    PutBytes(kPresses, {2, 1, 1});
    // Read as 16-bit values these are 7, 8, 9 and 0. Strength 2 works as a byte offset and picks
    // 8, the value the closing animation is checked against.
    PutWords(0x83A2E7E4u, {0x00070008u, 0x00090000u});
    SetP8(0x8F, 2);
    SetP8(0x04, 4);
    PutU32(kPlayer + 0xA0, kPresses);
    // 0x9F is the number of presses the current stage needs, equal to the first byte of the list.
    // 0xA5 counts the loops left and returns to 2 with a new stage, while 0x1A is the running
    // press window. Tests below overwrite 0xA5 and 0x1A to start close to an end.
    SetP8(0x9F, 2);
    SetP8(0xA4, 5);
    SetP8(0xA5, 2);
    SetP8(0xA6, 2);
    SetP8(0x1A, 5);
  }
  // One dash step with the punch buttons now and one frame earlier.
  void DashStep(uint16_t now, uint16_t before, bool ends) {
    // Passing 0 as the earlier buttons makes a button in `now` a new press, even if the previous
    // DashStep passed the same one.
    SetP16(0x390, now);
    SetP16(0x392, before);
    sequence_ends_ = ends;
    CallGuest(addr::F2_RunMove2Dash);
  }
  bool sequence_ends_ = false;
};

TEST_F(F2RunsTest, DashGoesThroughItsStagesWhileThePressesComeInTime) {
  LaunchedDash();
  // The first step counts one press, the second is a release, and the third brings 0x9C to 2. That
  // equals the need in 0x9F, so the completion flag 0x9E goes up.
  DashStep(0x10, 0, false);
  DashStep(0x00, 0x10, false);
  DashStep(0x20, 0, false);  // the second press completes stage 0
  EXPECT_EQ(P8(0x9C), 2);
  EXPECT_EQ(P8(0x9E), 1);
  DashStep(0x40, 0, false);  // not counted once complete
  EXPECT_EQ(P8(0x9C), 2);
  EXPECT_EQ(P8(0x1A), 5);
  DashStep(0, 0, true);
  EXPECT_EQ(P8(0xA5), 1) << "one loop used";
  // The first ended sequence only took 0xA5 from 2 to 1. This one uses the last loop with 0x9E
  // set, so the stage moves from 0 to 1, the count and the flag are cleared, and the need becomes
  // 1 from the second byte of the list.
  DashStep(0, 0, true);  // the loops run out with the presses complete: stage 1
  EXPECT_EQ(P8(0x9D), 1);
  EXPECT_EQ(P8(0x9F), 1);
  EXPECT_EQ(P8(0x9C), 0);
  EXPECT_EQ(P8(0x9E), 0);
  EXPECT_EQ(P8(0xA5), 2);
  EXPECT_EQ(P8(0x1A), 5);
  const auto stage = CallsTo(addr::Player_SetAnimation);
  ASSERT_EQ(stage.size(), 1u);
  EXPECT_EQ(stage[0].d[1] & 0xFFFF, 0x4Eu);
  EXPECT_EQ(stage[0].d[0] & 0xFF, (8u + 2u) >> 1);
  EXPECT_EQ(Count(addr::SoundCmd_PlayObjectSound), 2u);
}

TEST_F(F2RunsTest, DashCountsTheLastPressOnTheStepTheLoopsRunOut) {
  LaunchedDash();
  // With one loop left and two presses needed, the second press arrives together with the end of
  // the sequence. The press has to be counted before the loops are tested; in the other order the
  // stage would still look incomplete.
  SetP8(0xA5, 1);
  DashStep(0x10, 0, false);
  DashStep(0x10, 0, true);  // press and end of loops in the same step
  EXPECT_EQ(P8(0x9D), 1) << "the stage counts as complete";
}

TEST_F(F2RunsTest, DashEndsWhenTheWindowRunsOutOrAfterTheThirdStage) {
  // No presses: one more loop at a time while the window runs, then the end.
  LaunchedDash();
  // One loop and a window of 2, without presses: the first ended sequence gets another loop
  // because the window still runs, and the second finds it used up and moves the state from 4 to
  // 6.
  SetP8(0xA5, 1);
  SetP8(0x1A, 2);
  DashStep(0, 0, true);
  EXPECT_EQ(P8(0xA5), 1) << "one more loop";
  EXPECT_EQ(P8(0x04), 4);
  DashStep(0, 0, true);
  EXPECT_EQ(P8(0x04), 6) << "the window ran out";
  // Only expects a single call, so this also shows that granting the extra loop started no
  // animation of its own.
  const auto closing = Only(addr::Player_SetAnimation);
  EXPECT_EQ(closing.d[0], 0x0008u) << "the closing sub-index of strength 2";
  // The third stage with its presses complete ends the dash at the end of its loops.
  SetUp();
  LaunchedDash();
  // Stage 2 is the third one, already complete and on its last loop. Its end still raises 0x9D to
  // 3, but state 6 follows instead of another stage.
  SetP8(0x9D, 2);
  SetP8(0x9E, 1);
  SetP8(0xA5, 1);
  DashStep(0, 0, true);
  EXPECT_EQ(P8(0x9D), 3);
  EXPECT_EQ(P8(0x04), 6);
  // The fight conditions end it at once.
  for (const uint32_t flag : {0x584u, 0x587u}) {
    SetUp();
    LaunchedDash();
    // The step below offers both a new press and an ended sequence. Neither is looked at: 0x9C
    // stays 0 and the step routine is not called, so the flag is tested before them.
    PutU8(kRam + flag, 1);
    DashStep(0x10, 0, true);
    EXPECT_EQ(P8(0x04), 6);
    EXPECT_EQ(P8(0x9C), 0);
    EXPECT_EQ(Count(addr::F2_StepAndTestEnd), 0u);
  }
}

TEST_F(F2RunsTest, Move0LaunchesOnCue1AndTravelsForTenSteps) {
  // As 16-bit speeds these are 0x100, 0x200, 0x300 and 0. The 2 in 0x8B is a byte offset and picks
  // 0x200, which facing 0 turns into -0x200, the 0xFE00 expected in 0x3C.
  PutWords(0x83A2E8A4u, {0x01000200u, 0x03000000u});
  SetP8(0x8B, 2);
  SetP8(0x12, 0);
  // 0x88 and 0x3E start nonzero so that the launch can be seen to clear them. The cue in 0x15 is
  // set beforehand, which lets the start run on into the launch in one call.
  SetP8(0x88, 6);
  SetP16(0x3E, 0x0100);
  SetP8(0x15, 1);
  CallGuest(addr::F2_BeginMove0);
  EXPECT_EQ(P8(0x29D), 1);
  EXPECT_EQ(P16(0x29E), 0x48);
  EXPECT_EQ(P16(0x3C), 0xFE00);
  EXPECT_EQ(P8(0x04), 4) << "the launch state ran in the same step";
  EXPECT_EQ(P8(0x88), 0);
  EXPECT_EQ(P8(0x1A), 10);
  EXPECT_EQ(P16(0x3E), 0);
  EXPECT_EQ(P8(0x181), 1);
  const auto sound = Only(addr::SoundCmd_PlaySideVariant);
  EXPECT_EQ(sound.d[0] & 0xFF, 1u);
  EXPECT_EQ(sound.d[1], 0x014E0078u);
  const auto started = Only(addr::Player_SetAnimation);
  EXPECT_EQ(started.d[1] & 0xFFFF, 0x50u);
  EXPECT_EQ(started.d[0] & 0xFF, 1u);
  int steps = 0;
  // The limit of 20 stops the loop if the state never leaves 4. In a correct run 0x1A counts down
  // from 10 and the tenth call changes the state.
  while (P8(0x04) == 4 && steps < 20) {
    CallGuest(addr::F2_Move0Travel);
    ++steps;
  }
  EXPECT_EQ(steps, 10);
  EXPECT_EQ(P8(0x04), 8) << "the next state is skipped";
  EXPECT_EQ(Count(addr::CurObj_MoveByVelocity), 10u);
}

TEST_F(F2RunsTest, Move0RecoilsOnContactAndLeavesAtAWall) {
  // The rows also fix the order of the tests. The wall row has the stop word set too, yet it
  // leaves for state 8 without a recoil, so a wall ahead outranks the stop. The same stop without
  // a wall gives a recoil. With facing 1 the wall value 2 is ahead and 1 is behind.
  const struct {
    const char* name;
    uint8_t connected, facing, wall, block;
    uint16_t stop;
    bool recoils, skips;
  } cases[] = {
      {"contact", 1, 1, 0, 0, 0, true, false},
      {"a wall in the facing direction", 0, 1, 2, 0, 1, false, true},
      {"a block in the facing direction", 0, 0, 0, 1, 0, false, true},
      {"a wall behind", 0, 1, 1, 0, 0, false, false},
      {"the fight stops the travel", 0, 1, 0, 0, 1, true, false},
  };
  for (const auto& c : cases) {
    SetUp();
    SetP8(0x04, 4);
    // Time is left on purpose, so a change to state 8 can only come from the wall or the block and
    // not from the travel running out.
    SetP8(0x1A, 5);
    SetP8(0x9A, c.connected);
    SetP8(0x12, c.facing);
    SetP8(0x48, c.wall);
    SetP8(0x5B, c.block);
    PutU16(kRam + 0x6D0, c.stop);
    CallGuest(addr::F2_Move0Travel);
    EXPECT_EQ(Count(addr::CurObj_StartRecoil), c.recoils ? 1u : 0u) << c.name;
    EXPECT_EQ(P8(0x04), c.skips ? 8 : 4) << c.name;
    EXPECT_EQ(Count(addr::CurObj_MoveByVelocity), c.recoils ? 0u : 1u) << c.name;
  }
  SetUp();
  SetP8(0x9A, 1);
  CallGuest(addr::F2_Move0LaunchOnCue1);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::CurObj_StartRecoil})) << "no animation step";
}

TEST_F(F2RunsTest, SuperDashStartsAndRunsUntilAContact) {
  for (const uint8_t rule_set : {uint8_t(0), uint8_t(1)}) {
    SetUp();
    PutU8(kRuleSet, rule_set);
    SetP8(0x12, 0);
    CallGuest(addr::F2_BeginSuperDash);
    EXPECT_EQ(P8(0x04), 2);
    EXPECT_EQ(P8(0x70), 6);
    EXPECT_EQ(P8(0x62), 0x0E);
    EXPECT_EQ(P8(0x1FA), 1);
    EXPECT_EQ(P8(0x29D), 1);
    EXPECT_EQ(P16(0x29E), 0x48);
    EXPECT_EQ(P8(0x1A), 0x3A);
    // With facing 0 the speeds are negative: 0xF700 is -0x900 under the rule set and 0xF600 is
    // -0xA00 without it.
    EXPECT_EQ(P16(0x3C), rule_set != 0 ? 0xF700 : 0xF600);
    EXPECT_EQ(Targets({addr::Player_SetAnimation, addr::Player_StartSuperOnCue2}),
              (std::vector<uint32_t>{addr::Player_SetAnimation, addr::Player_StartSuperOnCue2}));
  }
  const struct {
    const char* name;
    uint8_t rule_set, opponent_kind, opponent_byte, connected, facing, wall;
    bool advances, rebounds;
  } cases[] = {
      {"running", 0, 0, 0, 0, 1, 0, false, false},
      {"the opponent caught, under the rule set", 1, 0x4C, 2, 0, 1, 2, true, false},
      {"the opponent caught, first rule set", 0, 0x4C, 2, 0, 1, 0, false, false},
      {"contact", 0, 0, 0, 1, 1, 2, true, false},
      {"a wall ahead", 0, 0, 0, 0, 1, 2, false, true},
      {"a wall behind", 0, 0, 0, 0, 0, 2, false, false},
  };
  for (const auto& c : cases) {
    SetUp();
    PutU8(kRuleSet, c.rule_set);
    PutU8(kOpponent + 0x4B, c.opponent_kind);
    PutU8(kOpponent + 0x4A, c.opponent_byte);
    SetP8(0x9A, c.connected);
    SetP8(0x12, c.facing);
    SetP8(0x48, c.wall);
    SetP8(0x04, 4);
    CallGuest(addr::F2_DashUntilContact);
    // The movement comes first in each case, so contact and walls are judged after the step has
    // been made.
    EXPECT_EQ(Called().front(), addr::CurObj_AccelerateAndMove) << c.name;
    EXPECT_EQ(P8(0x04), c.advances ? 6 : c.rebounds ? 16 : 4) << c.name;
  }
}

TEST_F(F2RunsTest, LaunchedRunGoesToTheWallOrRebounds) {
  for (const uint8_t rule_set : {uint8_t(0), uint8_t(1)}) {
    SetUp();
    PutU8(kRuleSet, rule_set);
    SetP8(0x12, 0);
    // Recognisable values for speed and acceleration: the first rule set must leave them alone,
    // while the other replaces them with 0xF300, which is -0xD00 for facing 0, and 0.
    SetP16(0x3C, 0x0123);
    SetP16(0x40, 0x0011);
    CallGuest(addr::F2_DashLaunchOnCue1);
    EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::AnimationStep_Call}));
    SetP8(0x15, 1);
    CallGuest(addr::F2_DashLaunchOnCue1);
    EXPECT_EQ(P8(0x04), 2);
    EXPECT_EQ(P8(0x181), 1);
    EXPECT_EQ(P16(0x3C), rule_set != 0 ? 0xF300 : 0x0123) << "the first rule set keeps the speed";
    EXPECT_EQ(P16(0x40), rule_set != 0 ? 0 : 0x0011);
    EXPECT_EQ(Count(addr::SoundCmd_PlaySideVariant), 1u);
    EXPECT_EQ(Count(addr::CurObj_AccelerateAndMove), 1u) << "the run ran in the same step";
  }
  SetUp();
  SetP8(0x9A, 1);
  SetP8(0x04, 6);
  CallGuest(addr::F2_DashUntilWall);
  EXPECT_EQ(P8(0x04), 16);
  ExpectAnimation(0x54, 1);
  SetUp();
  SetP8(0x12, 0);
  SetP8(0x5B, 1);
  CallGuest(addr::F2_DashUntilWall);
  EXPECT_EQ(P8(0x04), 16);
}

TEST_F(F2RunsTest, ClosingStates) {
  // Cue 1 is too early for this state and gives only an animation step; cue 2 closes it.
  SetP8(0x15, 1);
  CallGuest(addr::F2_SettleOnCue2);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::AnimationStep_Call}));
  SetP8(0x15, 2);
  SetP8(0x181, 1);
  SetP8(0x9A, 1);
  CallGuest(addr::F2_SettleOnCue2);
  EXPECT_EQ(P8(0x04), 2);
  EXPECT_EQ(P8(0x181) + P8(0x9A), 0);
  EXPECT_EQ(Count(addr::SoundCmd_PlayCommonSound), 1u);

  // Cue 2 marks the frame on which the fall waits. Before it the animation runs, on it nothing is
  // stepped until the landing check succeeds, and the landing then steps once and moves the state
  // on.
  const struct {
    int32_t landed;
    uint8_t cue;
    bool lands;
    uint32_t step, held_step;
  } falls[] = {{0, 0, false, 0, 1}, {0, 2, false, 0, 0}, {1, 2, true, 1, 0}};
  for (const auto& c : falls) {
    SetUp();
    SetP8(0x181, 1);
    SetP8(0x15, c.cue);
    landed_ = c.landed;
    CallGuest(addr::F2_FallUntilLanding);
    EXPECT_EQ(Count(addr::CurObj_CheckLanding), 1u) << "tested whatever the velocity";
    EXPECT_EQ(P8(0x04), c.lands ? 2 : 0);
    EXPECT_EQ(P8(0x181), c.lands ? 0 : 1);
    EXPECT_EQ(Count(addr::CurObj_StepAnimation), c.step);
    EXPECT_EQ(Count(addr::AnimationStep_Call), c.held_step);
  }

  SetUp();
  CallGuest(addr::F2_AnimateToState0);
  // The word at 0x14 covers the frame flags in its high byte and the cue at 0x15 in its low byte.
  // Bit 15 marks the last frame, on which state 0 is entered without another animation step.
  SetP16(0x14, 0x8000);
  CallGuest(addr::F2_AnimateToState0);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::AnimationStep_Call, addr::Player_EnterState0}));

  SetUp();
  SetP8(0x181, 1);
  SetP16(0x3C, 0x100);
  CallGuest(addr::F2_RecoverUntilLastFrame);
  EXPECT_EQ(P8(0x181), 0);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::CurObj_StepAnimation}));
  SetP16(0x14, 0x8001);
  CallGuest(addr::F2_RecoverUntilLastFrame);
  EXPECT_EQ(P16(0x3C), 0) << "the common end";
  EXPECT_EQ(Count(addr::Player_EnterState0), 1u);
}

}  // namespace specials_f2_runs_test
