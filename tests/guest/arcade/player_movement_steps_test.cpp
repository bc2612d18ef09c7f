// The script-driven player's per-frame movement steps and their action ladders.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <vector>

#include "guest/arcade/player_script/routines.h"
#include "tests/guest/arcade/arcade_flow_fixture.h"

namespace {

using pugil::testing::ArcadeFlowTest;
namespace addr = guest::addr;

constexpr uint32_t kMe = ArcadeFlowTest::kSide1;

// Replaces the conditions and the actions of the step routines by stubs. A test fills answers_
// with the conditions that hold, runs one step and compares the actions it started.
class MovementStepsTest : public ArcadeFlowTest {
 protected:
  void SetUp() override {
    ArcadeFlowTest::SetUp();
    InstallTable(guest::routine_lists::arcade_player_script);
    // The answer is looked up when the stub is called, so a test can change answers_ between runs.
    // It goes to both FR and D0, which lets a caller read either one. A condition without an entry
    // answers 0.
    for (const uint32_t test : {addr::Arcade_TestFlag584, addr::Player_CompareFacingToOpponentSide, addr::Cpu_TestFlag212,
                                addr::Player_ScriptCheckTriggerA, addr::Cpu_TestLevel4Switch, addr::Cpu_TestAttackRequest,
                                addr::Cpu_TestFlag213, addr::Cpu_TestHold, addr::Cpu_TestHoldKind1})
      Stub(test, [this, test](vela::PPCContext&, uint8_t*) {
        const int32_t v = answers_.count(test) ? answers_[test] : 0;
        arc().SetFR(v);
        arc().SetDL(0, uint32_t(v));
      });
    StubAll({addr::Cpu_EnterRoundEndState, addr::Player_StartTurn, addr::Cpu_SwitchToRequestedLevel6,
             addr::Cpu_SwitchToLevel4, addr::Player_StartCrouchingAttack, addr::Player_StartStandingAttack,
             addr::PlayerScript_StartJump, addr::Cpu_EnterHoldState, addr::CurObj_StepAnimation, addr::Player_DriftByFacing,
             addr::Player_SetAnimationFacing, addr::Player_SetAnimation, addr::Player_SetAnimationFirst,
             addr::Player_ResetMoveState, addr::Player_EnterState2, addr::Player_ClearByte1B2,
             addr::Player_CheckAttackOrJump, addr::Player_SwitchHeldSubState, addr::Player_SwitchReleasedSubState,
             addr::Player_SwitchSubState0Anim12, addr::Player_SwitchSubState2Anim14, addr::Player_SwitchSubState4Anim16,
             addr::Player_SwitchSubState6Anim18});
    arc().SetA(6, kMe);
  }
  // Lists the started actions in call order. Animation, drift and the byte clearing are left out,
  // so a frame that does nothing but move gives an empty list.
  std::vector<uint32_t> Actions() const {
    return Targets({addr::Cpu_EnterRoundEndState, addr::Player_StartTurn, addr::Cpu_SwitchToRequestedLevel6,
                    addr::Cpu_SwitchToLevel4, addr::Player_StartCrouchingAttack, addr::Player_StartStandingAttack,
                    addr::PlayerScript_StartJump, addr::Cpu_EnterHoldState, addr::Player_ResetMoveState,
                    addr::Player_EnterState2, addr::Player_CheckAttackOrJump, addr::Player_SwitchHeldSubState,
                    addr::Player_SwitchReleasedSubState, addr::Player_SwitchSubState0Anim12,
                    addr::Player_SwitchSubState2Anim14, addr::Player_SwitchSubState4Anim16,
                    addr::Player_SwitchSubState6Anim18});
  }
  std::map<uint32_t, int32_t> answers_;
};

// Several rows set two conditions at once to pin the order, such as the attack request together
// with flag 213, where the attack must win.
TEST_F(MovementStepsTest, TheStandingLadderStartsTheFirstActionThatApplies) {
  const struct {
    const char* name;
    std::map<uint32_t, int32_t> answers;
    uint32_t action;
  } cases[] = {
      {"round end first", {{addr::Arcade_TestFlag584, 1}, {addr::Cpu_TestAttackRequest, 1}}, addr::Cpu_EnterRoundEndState},
      {"wrong facing", {{addr::Player_CompareFacingToOpponentSide, 1}}, addr::Player_StartTurn},
      {"trigger A", {{addr::Player_ScriptCheckTriggerA, 1}, {addr::Cpu_TestFlag213, 1}}, addr::Cpu_SwitchToRequestedLevel6},
      {"trigger B", {{addr::Cpu_TestLevel4Switch, 1}}, addr::Cpu_SwitchToLevel4},
      {"attack before jump", {{addr::Cpu_TestAttackRequest, 1}, {addr::Cpu_TestFlag213, 1}}, addr::Player_StartStandingAttack},
      {"jump", {{addr::Cpu_TestFlag213, 1}, {addr::Cpu_TestHold, 1}}, addr::PlayerScript_StartJump},
      {"hold", {{addr::Cpu_TestHold, 1}}, addr::Cpu_EnterHoldState},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ClearCalls();
    answers_ = c.answers;
    Run(addr::PlayerScript_StandStep);
    // Comparing the whole list also proves that the ladder stops after its first action.
    EXPECT_EQ(Actions(), std::vector<uint32_t>{c.action});
    EXPECT_EQ(Count(addr::Player_DriftByFacing), 0u);
  }
}

TEST_F(MovementStepsTest, AStandingFrameWithoutActionDrifts) {
  // The requested movement 3 differs from the 2 at +0x57, so this frame copies it to both movement
  // bytes and starts a facing animation. On the second run the two agree and the animation is left
  // alone.
  PutU8(kMe + 0x211, 3);
  PutU8(kMe + 0x57, 2);
  Run(addr::PlayerScript_StandStep);
  EXPECT_EQ(U8(kMe + 0x11), 3);
  EXPECT_EQ(U8(kMe + 0x57), 3);
  EXPECT_EQ(Count(addr::Player_SetAnimationFacing), 1u);
  // The animation has to be stepped before the drift is applied.
  EXPECT_EQ(Targets({addr::CurObj_StepAnimation, addr::Player_DriftByFacing}),
            (std::vector<uint32_t>{addr::CurObj_StepAnimation, addr::Player_DriftByFacing}));
  ClearCalls();
  Run(addr::PlayerScript_StandStep);
  EXPECT_EQ(Count(addr::Player_SetAnimationFacing), 0u);  // the movement did not change
}

TEST_F(MovementStepsTest, TheCrouchRequestSkipsTheStandingTriggers) {
  // Flag 213 alone would start a jump, as the ladder test shows. With flag 212 also set the step
  // enters state 2 with animation 4 instead.
  answers_ = {{addr::Cpu_TestFlag212, 1}, {addr::Cpu_TestFlag213, 1}};
  Run(addr::PlayerScript_StandStep);
  EXPECT_TRUE(Actions().empty());  // no jump in the crouching ladder
  EXPECT_EQ(U8(kMe + 0x03), 2);
  EXPECT_EQ(CallsTo(addr::Player_SetAnimationFirst)[0].d[1] & 0xFFFF, 4u);
}

TEST_F(MovementStepsTest, Landing) {
  PutU8(kMe + 0x1A, 7);
  // The counter starts at 7 and loses one per step, so the seventh step reaches 0 and resets the
  // move state; the six before it must not.
  for (int step = 1; step <= 7; ++step) {
    ClearCalls();
    Run(addr::Player_LandingStep);
    EXPECT_EQ(Count(addr::Player_ResetMoveState), step == 7 ? 1u : 0u) << step;
  }
  PutU8(kMe + 0x1A, 0);  // wraps to 255, then 7, then six more steps
  int resets_at = 0;
  // The bound of 9 ends the loop if no reset comes, and resets_at then stays 0.
  for (int step = 1; step <= 9 && resets_at == 0; ++step) {
    ClearCalls();
    Run(addr::Player_LandingStep);
    if (Count(addr::Player_ResetMoveState)) resets_at = step;
  }
  // Step 1 leaves 255, step 2 cuts that to 7 and leaves 6, and steps 3 to 8 count the rest down to
  // 0.
  EXPECT_EQ(resets_at, 8);
  PutU8(kMe + 0x1A, 8);  // 8 and up count down from 7
  Run(addr::Player_LandingStep);
  // The cut to 7 comes before the subtraction, so one step takes 8 to 6.
  EXPECT_EQ(U8(kMe + 0x1A), 6);
  // A crouch request in the middle of a landing ends it at once: the counter goes from 5 straight
  // to 0 and state 2 is entered.
  PutU8(kMe + 0x1A, 5);
  answers_ = {{addr::Cpu_TestFlag212, 1}};
  ClearCalls();
  Run(addr::Player_LandingStep);
  EXPECT_EQ(U8(kMe + 0x1A), 0);
  EXPECT_EQ(U8(kMe + 0x03), 2);
}

TEST_F(MovementStepsTest, TurnsAndRise) {
  // SetUp put a stub at this address, so the real routine has to be installed again before it can
  // be tested.
  Install(addr::Player_StartTurn, &guest::Player_StartTurn);  // the real turn start
  // The turn takes the new facing from this byte.
  PutU8(kMe + 0x1BE, 1);
  PutU8(kMe + 0x211, 0);
  Run(addr::Player_StartTurn);
  EXPECT_EQ(U8(kMe + 0x12), 1);
  EXPECT_EQ(Actions(), std::vector<uint32_t>{addr::Player_ResetMoveState});  // the script wants to walk
  ClearCalls();
  // With a request other than 0 the turn is played out, as state 6 from sub-state 0.
  PutU8(kMe + 0x211, 2);
  Run(addr::Player_StartTurn);
  EXPECT_EQ(U8(kMe + 0x03), 6);
  EXPECT_EQ(U8(kMe + 0x04), 0);
  ClearCalls();
  PutU8(kMe + 0x211, 0);
  Run(addr::Player_TurnStandStep);  // walking resets before the ladder
  EXPECT_EQ(Actions(), std::vector<uint32_t>{addr::Player_ResetMoveState});
  ClearCalls();
  // The top bit of this word marks an ended animation, which ends the rise with a reset.
  PutU16(kMe + 0x14, 0x8000);
  Run(addr::Player_RiseStep);
  EXPECT_EQ(Actions(), std::vector<uint32_t>{addr::Player_ResetMoveState});
  ClearCalls();
  // A crouch request during the rise goes back to sub-state 0 with animation 4 and keeps the frame
  // time of 7.
  answers_ = {{addr::Cpu_TestFlag212, 1}};
  PutU8(kMe + 0x04, 2);
  PutU16(kMe + 0x18, 7);
  Run(addr::Player_RiseStep);
  EXPECT_EQ(U8(kMe + 0x04), 0);
  EXPECT_EQ(CallsTo(addr::Player_SetAnimation)[0].d[1] & 0xFFFF, 4u);
  EXPECT_EQ(U16(kMe + 0x18), 7);
}

// A hold step compares its own pose with the wanted one. If the request and the variant both
// match, it just checks for an attack or jump; otherwise it switches between held and released or
// between standing and crouching.
TEST_F(MovementStepsTest, HoldSteps) {
  const struct {
    uint32_t routine;
    int32_t requested, variant_fr;  // FR of the variant test: 0 for the standing variant
    uint32_t action;
  } cases[] = {
      {addr::Player_HoldStandStep, 1, 0, addr::Player_CheckAttackOrJump},
      {addr::Player_HoldStandStep, 1, 1, addr::Player_SwitchSubState4Anim16},
      {addr::Player_HoldStandStep, 0, 0, addr::Player_SwitchReleasedSubState},
      {addr::Player_HoldCrouchStep, 1, 0, addr::Player_SwitchSubState0Anim12},
      {addr::Player_HoldCrouchStep, 1, 1, addr::Player_CheckAttackOrJump},
      {addr::Player_HoldReleaseStandStep, 1, 0, addr::Player_SwitchHeldSubState},
      {addr::Player_HoldReleaseStandStep, 0, 0, addr::Player_CheckAttackOrJump},
      {addr::Player_HoldReleaseStandStep, 0, 1, addr::Player_SwitchSubState6Anim18},
      {addr::Player_HoldReleaseCrouchStep, 0, 0, addr::Player_SwitchSubState2Anim14},
      {addr::Player_HoldReleaseCrouchStep, 0, 1, addr::Player_CheckAttackOrJump},
  };
  for (const auto& c : cases) {
    ClearCalls();
    answers_ = {{addr::Cpu_TestHold, c.requested}, {addr::Cpu_TestHoldKind1, c.variant_fr}};
    Run(c.routine);
    EXPECT_EQ(Actions(), std::vector<uint32_t>{c.action}) << std::hex << c.routine << " " << c.requested;
  }
  // A release whose animation ended leaves the hold.
  for (const auto& [routine, action] : {std::pair{addr::Player_HoldReleaseStandStep, addr::Player_ResetMoveState},
                                        std::pair{addr::Player_HoldReleaseCrouchStep, addr::Player_EnterState2}}) {
    ClearCalls();
    // The answers of the last case, no request and variant 1, are still in force. They would
    // switch the standing release to animation 0x18, so this also shows that the ended animation
    // is handled before the variant.
    PutU16(kMe + 0x14, 0x8001);
    Run(routine);
    EXPECT_EQ(Actions(), std::vector<uint32_t>{action});
  }
}

// Tables are 16 bytes apart. Fighter 5 uses number 5, or number 6 when the version byte is 1, and
// the extra fighter uses number 16 even though its version byte is 1 too.
TEST_F(MovementStepsTest, StandEntryChoosesTheDriftTable) {
  PutU32(0x83B3D258u, 0x40E00000u);
  const struct {
    uint8_t extra, version;
    uint32_t table;
  } cases[] = {{0, 0, 0x40E00000u + 5 * 16}, {0, 1, 0x40E00000u + 6 * 16}, {1, 1, 0x40E00000u + 16 * 16}};
  for (const auto& c : cases) {
    PutU8(kMe + 0x39D, 5);
    PutU8(kMe + 0x3C1, c.extra);
    PutU8(kMe + 0x3B6, c.version);
    // The step moves the sub-state on to 2, so it must be set back to 0 for each case.
    PutU8(kMe + 0x04, 0);
    Run(addr::Player_StandEntryStep);
    EXPECT_EQ(U32(kMe + 0x30), c.table);
    EXPECT_EQ(U8(kMe + 0x04), 2);
  }
}

}  // namespace
