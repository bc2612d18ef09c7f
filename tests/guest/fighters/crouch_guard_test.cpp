// The crouch and the guard on synthetic player records: the crouch entry, the crouch and rise steps in the
// order of their tests, the guard's direction test, the setters that keep pose and timer, and the guard
// steps. The tests they make are stubbed by answer.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <vector>

#include "guest/core/arc.h"
#include "guest/fighters/common/routines.h"
#include "tests/guest/fighters/player_test_support.h"

namespace {

namespace addr = guest::addr;
using pugil::testing::StateStepTest;

// Runs one state routine at a time with the routines it may hand over to replaced by stubs, so a
// test reads the choice made and not what follows from it. Answers sets what the stubbed tests
// reply, and Decided lists the hand-overs that resulted.
class CrouchGuardTest : public StateStepTest {
 protected:
  void SetUp() override {
    StateStepTest::SetUp();
    // Only outcomes shared by every test here are stubbed at this point. The guard setters and the
    // end-of-guard choice are left real, because one test runs them, and the tests that need them
    // silent stub them on their own.
    StubAll({addr::CurObj_StepAnimation, addr::Player_EnterFallState, addr::Player_EnterRoundEndState,
             addr::Player_EnterTurn, addr::Player_EnterState10, addr::Player_EnterState8Sub4, addr::Player_EnterState8,
             addr::Player_StartJump, addr::Player_EnterState0, addr::Player_SetAnimationFirst,
             addr::Player_CheckMoveOrJumpA, addr::Player_CheckMoveOrJumpB, addr::Player_SetGuardSubState2,
             addr::Player_ResumeGuardByDown, addr::Player_SetByte280To3});
    // The animation starter loads a new frame timer; the switches put the old one back.
    Stub(addr::Player_SetAnimation, [this](vela::PPCContext&, uint8_t*) { PutU16(kPlayer + 0x18, 99); });
  }
};

// The first row answers yes to both tests and still expects only state 10, which fixes the order:
// the fighter's move check comes before the guard test. The plain crouch is reached when both say
// no.
TEST_F(CrouchGuardTest, TheCrouchEntry) {
  const struct {
    std::map<uint32_t, int32_t> answers;
    std::vector<uint32_t> decided;
  } cases[] = {
      {{{addr::Player_CallFighterMoveCheckB, 1}, {addr::Player_TestGuardCondition, 1}}, {addr::Player_EnterState10}},
      {{{addr::Player_TestGuardCondition, 1}}, {addr::Player_EnterState8Sub4}},
      {{}, {addr::Player_SetAnimationFirst}},
  };
  for (const auto& c : cases) {
    Answers(c.answers);
    // The start values differ from the expected {2, 0, 0} in every byte, so leaving out any one of
    // the three writes shows up.
    PutBytes(kPlayer + 0x03, {0, 2, 2});
    Call(addr::Player_EnterCrouch);
    EXPECT_EQ(Decided(), c.decided);
    if (c.decided[0] == addr::Player_SetAnimationFirst) {
      EXPECT_EQ(Bytes(kPlayer + 0x03, 3), (std::vector<uint8_t>{2, 0, 0}));
      // The animation number travels in the low word of D1. The mask leaves the upper half free,
      // as the routine need not set it.
      EXPECT_EQ(Calls().back().d[1] & 0xFFFF, 4u);
    }
  }
}

// Rows with two yes answers fix the priority of the tests: fall over round end, round end over
// turn, turn over down input. The other rows then follow each branch with and without down held.
TEST_F(CrouchGuardTest, TheCrouchStepsDecideInTheirOrder) {
  const struct {
    const char* name;
    bool rising;
    // A test that is not listed counts as a no, which the "no down" rows rely on.
    std::map<uint32_t, int32_t> answers;
    uint8_t pose, facing;
    // The sign bit marks the last frame of an animation. The value -0x7FFD is the word 0x8003, so
    // the rise ends, while 0x0003 carries the same low byte and goes on.
    int16_t image;
    std::vector<uint32_t> decided;
    // Sub-state 0 is the crouch and 2 the rise. Rows that hand over to another state expect the
    // start value back, since the stub changes nothing.
    uint8_t sub_state_after;
  } cases[] = {
      {"falls first", false, {{addr::Player_CheckAirborneLanding, 1}, {addr::Arcade_TestFlag584, 1}}, 0, 0, 0,
       {addr::Player_EnterFallState}, 0},
      {"round end before the turn", false, {{addr::Arcade_TestFlag584, 1}, {addr::Player_CompareFacingToOpponentSide, 1}},
       0, 0, 0, {addr::Player_EnterRoundEndState}, 0},
      {"turn before any input", true, {{addr::Player_CompareFacingToOpponentSide, 1}, {addr::Player_TestDownInput, 4}},
       0, 0, 0, {addr::Player_EnterTurn}, 2},
      {"down: special move", false, {{addr::Player_TestDownInput, 4}, {addr::Player_CallFighterMoveCheckB, 1}}, 0, 0, 0,
       {addr::Player_EnterState10}, 0},
      {"down: crouching guard", false, {{addr::Player_TestDownInput, 4}, {addr::Player_TestGuardCondition, 1}}, 0, 0, 0,
       {addr::Player_EnterState8Sub4}, 0},
      {"down: stays crouched", false, {{addr::Player_TestDownInput, 4}}, 0, 0, 0, {}, 0},
      {"down while rising: crouch again", true, {{addr::Player_TestDownInput, 4}}, 3, 0, 0,
       {addr::Player_SetAnimation}, 0},
      {"down while rising facing 2", true, {{addr::Player_TestDownInput, 4}}, 3, 2, 0, {}, 2},
      {"no down: special move", false, {{addr::Player_CallFighterMoveCheckA, 1}}, 0, 0, 0, {addr::Player_EnterState10}, 0},
      {"no down: jump", false, {{addr::Player_TestUpInput, 8}}, 0, 0, 0, {addr::Player_StartJump}, 0},
      {"no down: guard", true, {{addr::Player_TestGuardCondition, 1}}, 0, 0, 0, {addr::Player_EnterState8}, 2},
      {"no down: rise", false, {}, 3, 0, 0, {addr::Player_SetAnimation}, 2},
      {"no down: pose 2 holds", false, {}, 2, 0, 0, {}, 0},
      {"rising", true, {}, 3, 0, 0x0003, {}, 2},
      {"last frame of the rise", true, {}, 3, 0, -0x7FFD, {addr::Player_EnterState0}, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Answers(c.answers);
    PutBytes(kPlayer + 0x03, {2, uint8_t(c.rising ? 2 : 0), 0});
    PutU16(kPlayer + 0x14, uint16_t(c.image));
    // The pose is the low byte of the image word just written, so it has to be stored second. The
    // other way round, an image of 0 would wipe a pose of 3.
    PutU8(kPlayer + 0x15, c.pose);
    PutU8(kPlayer + 0x12, c.facing);
    // The animation stub overwrites this with 99, so finding 7 afterwards proves that the step
    // saved the timer and put it back.
    PutU16(kPlayer + 0x18, 7);
    Call(c.rising ? addr::Player_CrouchRiseStep : addr::Player_CrouchStep);
    // The animation advances before any test is made, even on the frame that ends in a fall.
    EXPECT_EQ(Called()[0], addr::CurObj_StepAnimation);
    // Decided leaves out the animation step, which is why a row such as "down: stays crouched" can
    // expect an empty list after that call.
    EXPECT_EQ(Decided(), c.decided);
    EXPECT_EQ(U8(kPlayer + 0x04), c.sub_state_after);
    if (!c.decided.empty() && c.decided[0] == addr::Player_SetAnimation) {
      const auto anim = CallsTo(addr::Player_SetAnimation)[0];
      // The number belongs to the movement being started: a rise broken off by down goes back to
      // animation 4, and a crouch without down starts animation 6.
      EXPECT_EQ(anim.d[1] & 0xFFFF, c.rising ? 4u : 6u);
      // The current pose is handed on in D0, so the reversed movement takes over from the pose
      // already reached.
      EXPECT_EQ(anim.d[0] & 0xFF, c.pose);
      EXPECT_EQ(U16(kPlayer + 0x18), 7u);  // the timer kept
    }
  }
}

// Facing 0 looks at bit 0 of the input and facing 1 at bit 1. Input 2 is therefore a no for facing
// 0 and a yes for facing 1, and the extra bits in 0x000E do not disturb the answer.
TEST_F(CrouchGuardTest, TheDirectionTestByFacing) {
  // The "no" answer is produced through this helper, so the stub has to clear both D0 and the flag
  // result for the checks below to hold.
  Stub(addr::Arcade_ClearD0, [](vela::PPCContext&, uint8_t* b) { guest::Arc(b).SetDL(0, 0); guest::Arc(b).SetFR(0); });
  const struct {
    uint8_t facing;
    uint16_t input;
    uint32_t answer;
  } cases[] = {{0, 0x0003, 1}, {0, 0x0002, 0}, {1, 0x0001, 0}, {1, 0x0002, 1}, {1, 0x000E, 1}, {0, 0x0000, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.facing) << " " << c.input);
    PutU8(kPlayer + 0x12, c.facing);
    // The input goes into both registers, so the case does not depend on which of them the routine
    // reads.
    arc().SetDL(0, c.input);
    arc().SetDL(1, c.input);
    Call(addr::Player_TestDirectionByFacing);
    EXPECT_EQ(arc().DL(0), c.answer);
    EXPECT_EQ(arc().FR(), int32_t(c.answer));
  }
}

TEST_F(CrouchGuardTest, TheGuardSettersKeepPoseAndTimer) {
  const struct {
    uint32_t setter;
    uint8_t sub_state;
    uint32_t animation, check;
  } cases[] = {{addr::Player_SetGuardSubState0, 0, 18, addr::Player_CheckMoveOrJumpA},
               {addr::Player_SetGuardSubState4, 4, 22, addr::Player_CheckMoveOrJumpB},
               {addr::Player_SetGuardSubState6, 6, 24, addr::Player_CheckMoveOrJumpB}};
  for (const auto& c : cases) {
    // Sub-state 2 is none of the expected results, so each setter has to write its own value to
    // pass.
    PutU8(kPlayer + 0x04, 2);
    PutU8(kPlayer + 0x15, 5);
    PutU16(kPlayer + 0x18, 11);
    Call(c.setter);
    EXPECT_EQ(U8(kPlayer + 0x04), c.sub_state);
    EXPECT_EQ(U16(kPlayer + 0x18), 11u);
    // The move or jump check comes after the animation switch. Sub-state 0 uses check A, and 4 and
    // 6 use check B.
    EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::Player_SetAnimation, c.check}));
    EXPECT_EQ(Calls()[0].d[1] & 0xFFFF, c.animation);
    EXPECT_EQ(Calls()[0].d[0] & 0xFF, 5u);
  }
  for (int32_t down : {0, 4}) {
    Answers({{addr::Player_TestDownInput, down}});
    // Stubbed only now, because the loop above needed the real setter.
    Stub(addr::Player_SetGuardSubState6);
    Call(addr::Player_EndGuardByDown);
    EXPECT_EQ(Decided(), std::vector<uint32_t>{down ? addr::Player_SetGuardSubState6 : addr::Player_SetGuardSubState2});
  }
}

// The rows fix two different orders. The end step looks at the last frame, then the guard test,
// then down, then the move check. The crouched step looks at round end and turn first, and only
// then advances the animation and tests the guard.
TEST_F(CrouchGuardTest, TheGuardSteps) {
  // These three run for real in the setter test, so they are silenced here and not in the set-up.
  Stub(addr::Player_SetGuardSubState6);
  Stub(addr::Player_SetGuardSubState0);
  Stub(addr::Player_EndGuardByDown);
  const struct {
    const char* name;
    uint32_t step;
    int16_t image;
    std::map<uint32_t, int32_t> answers;
    std::vector<uint32_t> decided;
    // False for round end and turn: the crouched step leaves before it advances the animation,
    // unlike the crouch steps above.
    bool steps_animation;
    // Byte 0x281 after the step: 1 for a turn while standing, 2 for a turn with down held, and 0
    // where no turn was made.
    uint8_t turn_kind;
  } cases[] = {
      {"end: last frame first", addr::Player_GuardEndStandingStep, -1, {{addr::Player_TestGuardCondition, 1}},
       {addr::Player_EnterState0}, true, 0},
      {"end: a new threat", addr::Player_GuardEndStandingStep, 1, {{addr::Player_TestGuardCondition, 1}},
       {addr::Player_ResumeGuardByDown}, true, 0},
      {"end: down", addr::Player_GuardEndStandingStep, 1, {{addr::Player_TestDownInput, 4}},
       {addr::Player_SetGuardSubState6}, true, 0},
      {"end: nothing", addr::Player_GuardEndStandingStep, 1, {}, {addr::Player_CheckMoveOrJumpA}, true, 0},
      {"crouched: round end", addr::Player_GuardCrouchedStep, 1, {{addr::Arcade_TestFlag584, 1}},
       {addr::Player_EnterRoundEndState}, false, 0},
      {"crouched: turn standing", addr::Player_GuardCrouchedStep, 1, {{addr::Player_CompareFacingToOpponentSide, 1}},
       {addr::Player_SetByte280To3, addr::Player_EnterTurn}, false, 1},
      {"crouched: turn with down", addr::Player_GuardCrouchedStep, 1,
       {{addr::Player_CompareFacingToOpponentSide, 1}, {addr::Player_TestDownInput, 4}},
       {addr::Player_SetByte280To3, addr::Player_EnterTurn}, false, 2},
      {"crouched: threat gone", addr::Player_GuardCrouchedStep, 1, {}, {addr::Player_EndGuardByDown}, true, 0},
      {"crouched: guarding with down", addr::Player_GuardCrouchedStep, 1,
       {{addr::Player_TestGuardCondition, 1}, {addr::Player_TestDownInput, 4}}, {addr::Player_CheckMoveOrJumpB}, true, 0},
      {"crouched: guarding standing up", addr::Player_GuardCrouchedStep, 1, {{addr::Player_TestGuardCondition, 1}},
       {addr::Player_SetGuardSubState0}, true, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Answers(c.answers);
    PutU16(kPlayer + 0x14, uint16_t(c.image));
    // Cleared for each row, or the kind left by one turn would pass for the result of the next
    // row.
    PutU8(kPlayer + 0x281, 0);
    Call(c.step);
    EXPECT_EQ(Decided(), c.decided);
    EXPECT_EQ(CallsTo(addr::CurObj_StepAnimation).size(), c.steps_animation ? 1u : 0u);
    EXPECT_EQ(U8(kPlayer + 0x281), c.turn_kind);
  }
}

}  // namespace
