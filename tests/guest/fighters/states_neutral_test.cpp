// The common states of the new rules on a synthetic player record: the facing test, the neutral step, the
// turn, the landing entry and step, and the entries of the attacking and crouching states. The tests they
// ask are stubs answering from a table; the calls after them are the routine's decisions.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <vector>

#include "guest/core/arc.h"
#include "guest/fighters/common/routines.h"
#include "guest/fighters/states/routines.h"
#include "tests/guest/fighters/player_test_support.h"

namespace {

namespace addr = guest::addr;
using pugil::testing::PlayerTest;

// Runs the state routines against stubbed questions and stubbed destinations. A test sets the
// answers and the facing, calls one routine and compares the decisions that remain once the
// questions are filtered out. Byte +0x382 starts at 1, and the landing entry test also tries 0.
class StatesStepTest : public PlayerTest {
 protected:
  void SetUp() override {
    PlayerTest::SetUp();
    InstallTable(guest::routine_lists::fighters_states);
    StubTests();
    StubAll({addr::Player_EnterRoundEndState, addr::Player_EnterTurn, addr::Player_EnterCrouch,
             addr::Player_EnterState10, addr::Player_StartJump, addr::Player_EnterState8, addr::Player_EnterState8Sub4,
             addr::Player_EnterFallState, addr::Player_EnterState0, addr::Player_SetSideFromInput,
             addr::Player_SetAnimationFacing, addr::Player_SetAnimationFirst, addr::CurObj_StepAnimation,
             addr::Player_DriftByFacing, addr::Player_LoadFighterBytes195, addr::Player_EndHitCount,
             addr::Player_ResetStateFields, addr::Player_EnterLanding, addr::Arcade_TestGlobal496,
             addr::Player_ClearByte1B2, addr::SoundCmd_PlayCommonSound, addr::Player_StartFighterFollowUp,
             addr::Player_SubStateSwitchAirborne, addr::Player_DispatchSubState29940});
    PutU8(kPlayer + 0x382, 1);
  }
  // The states' own `routine` runs as it is; the other states' routines the steps decide on stay stubs.
  void UseReal(uint32_t routine) {
    // The order matters here as in SetUp: the table can replace stubs with real routines, so the
    // questions and the routines not under test have to be stubbed after it.
    InstallTable(guest::routine_lists::fighters_states);
    StubTests();
    // SetUp had stubbed these three. The one passed in keeps the routine the table installed and
    // the other two become stubs again, so a decision to enter them is recorded without running
    // them.
    for (uint32_t r : {addr::Player_EnterTurn, addr::Player_EnterState10, addr::Player_SubStateSwitchAirborne}) {
      if (r != routine) Stub(r);
    }
  }
  // Shared by SetUp and UseReal, since both must restore the questions after installing the table.
  // The answer is read at call time, so Answers may be called before or after.
  void StubTests() {
    for (uint32_t test : Tests()) {
      Stub(test, [this, test](vela::PPCContext&, uint8_t* b) { guest::Arc(b).SetFR(answers_[test]); });
    }
  }
  static std::vector<uint32_t> Tests() {
    return {addr::Arcade_TestFlag584, addr::Player_TestDownInput, addr::Player_CallFighterMoveCheckA,
            addr::Player_CallFighterMoveCheckB, addr::Player_TestUpInput, addr::Player_TestGuardCondition,
            addr::Player_CheckAirborneLanding, addr::Player_CheckFighterFollowUp};
  }
  // Clears the earlier answers first, then applies the given ones, so an unnamed test answers no.
  void Answers(std::map<uint32_t, int32_t> answers) {
    for (uint32_t test : Tests()) answers_[test] = 0;
    for (auto [test, answer] : answers) answers_[test] = answer;
  }
  // Keeps the calls that are not questions, in the order they were made. A test therefore fixes
  // what the routine did, not which questions it asked on the way.
  std::vector<uint32_t> Decided() const {
    std::vector<uint32_t> out;
    for (uint32_t c : Called()) {
      if (!answers_.count(c)) out.push_back(c);
    }
    return out;
  }
  // Faces the opponent (or not).
  void Facing(bool toward) {
    // The two bytes are compared with each other: equal means the player faces the opponent. With
    // the side fixed at 1, a facing of 0 gives a difference of 1 and calls for a turn.
    PutU8(kPlayer + 0x1BE, 1);
    PutU8(kPlayer + 0x12, toward ? 1 : 0);
  }
  std::map<uint32_t, int32_t> answers_;
};

TEST_F(StatesStepTest, TheFacingTestAnswersTheSignedDifferenceAndTheBorrow) {
  // FR is the side minus the facing and FA is the borrow spread over the whole value: 1 - 0 gives
  // 1 with no borrow, 0 - 1 gives -1 with FA at -1, and equal bytes give 0 in both.
  const struct {
    uint8_t side, facing;
    int32_t fr, fa;
  } cases[] = {{1, 0, 1, 0}, {0, 1, -1, -1}, {1, 1, 0, 0}, {0, 0, 0, 0}};
  for (const auto& c : cases) {
    PutU8(kPlayer + 0x1BE, c.side);
    PutU8(kPlayer + 0x12, c.facing);
    // A leftover 0x55 would show if the routine failed to set FA when there is no borrow.
    arc().SetFA(0x55);
    Call(addr::Player_CompareFacingToOpponentSide);
    EXPECT_EQ(arc().FR(), c.fr);
    EXPECT_EQ(arc().FA(), c.fa);
    EXPECT_EQ(arc().DB(0), c.side);
  }
}

TEST_F(StatesStepTest, TheNeutralStepTakesTheFirstActionThatApplies) {
  // The first six cases pair the winning condition with one of lower rank that also applies, so
  // they prove the order: round end, turn, crouch, attack, jump, guard, fall. With no answers the
  // player animates and drifts.
  const struct {
    std::map<uint32_t, int32_t> answers;
    bool facing;
    std::vector<uint32_t> decided;
  } cases[] = {
      {{{addr::Arcade_TestFlag584, 1}, {addr::Player_TestDownInput, 1}}, false, {addr::Player_EnterRoundEndState}},
      {{{addr::Player_TestDownInput, 1}, {addr::Player_TestGuardCondition, 1}}, false, {addr::Player_EnterTurn}},
      {{{addr::Player_TestDownInput, 1}, {addr::Player_CallFighterMoveCheckA, 1}}, true, {addr::Player_EnterCrouch}},
      {{{addr::Player_CallFighterMoveCheckA, 1}, {addr::Player_TestUpInput, 1}}, true, {addr::Player_EnterState10}},
      {{{addr::Player_TestUpInput, 1}, {addr::Player_TestGuardCondition, 1}}, true, {addr::Player_StartJump}},
      {{{addr::Player_TestGuardCondition, 1}, {addr::Player_CheckAirborneLanding, 1}}, true, {addr::Player_EnterState8}},
      {{{addr::Player_CheckAirborneLanding, 1}}, true, {addr::Player_EnterFallState}},
      {{}, true, {addr::CurObj_StepAnimation, addr::Player_DriftByFacing}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(&c - cases);
    Answers(c.answers);
    Facing(c.facing);
    Call(addr::Player_NeutralStep);
    // The side is taken from the input before any decision, even when the round end follows, so
    // the expected list starts with that call.
    std::vector<uint32_t> want{addr::Player_SetSideFromInput};
    want.insert(want.end(), c.decided.begin(), c.decided.end());
    EXPECT_EQ(Decided(), want);
  }
}

TEST_F(StatesStepTest, TheWalkRestartsOnlyWhenTheHeldDirectionChanges) {
  Answers({});
  Facing(true);
  // Byte +0x11 is the direction held now and +0x57 the one seen last time. Letting go, from 1 to
  // 0, counts as a change just like pressing; an equal pair must not restart the animation, or a
  // steady walk would stay on its first step.
  const struct {
    uint8_t held, last;
    bool restarts;
  } cases[] = {{1, 1, false}, {0, 1, true}, {2, 0, true}, {2, 2, false}};
  for (const auto& c : cases) {
    PutU8(kPlayer + 0x11, c.held);
    PutU8(kPlayer + 0x57, c.last);
    Call(addr::Player_NeutralStep);
    EXPECT_EQ(CallsTo(addr::Player_SetAnimationFacing).size(), c.restarts ? 1u : 0u);
    // The held direction is stored whether or not it changed, so the next call compares against
    // the latest value.
    EXPECT_EQ(U8(kPlayer + 0x57), c.held);
    if (c.restarts) EXPECT_EQ(CallsTo(addr::Player_SetAnimationFacing)[0].d[1] & 0xFFFF, 0u);
  }
}

TEST_F(StatesStepTest, TheTurnFacesTheOpponentAndChoosesWhatFollows) {
  // Down held leads to attack check B, the low guard, or state 6 sub-state 2 with animation 0x0E.
  // Otherwise come attack check A, the jump and the guard. If none applies, input 2 goes straight
  // to state 0, while 0x04F0, whose low four bits are clear, takes the turn with sub-state 0 and
  // animation 0x0C.
  const struct {
    std::map<uint32_t, int32_t> answers;
    uint16_t input;
    std::vector<uint32_t> decided;
    uint8_t state, sub;
    uint16_t animation;
  } cases[] = {
      {{{addr::Player_TestDownInput, 1}, {addr::Player_CallFighterMoveCheckB, 1}}, 0, {addr::Player_EnterState10}, 0xEE, 0xEE, 0},
      {{{addr::Player_TestDownInput, 1}, {addr::Player_TestGuardCondition, 1}}, 0, {addr::Player_EnterState8Sub4}, 0xEE, 0xEE, 0},
      {{{addr::Player_TestDownInput, 1}}, 0, {addr::Player_SetAnimationFirst}, 6, 2, 0x0E},
      {{{addr::Player_CallFighterMoveCheckA, 1}}, 0, {addr::Player_EnterState10}, 0xEE, 0xEE, 0},
      {{{addr::Player_TestUpInput, 1}, {addr::Player_TestGuardCondition, 1}}, 0, {addr::Player_StartJump}, 0xEE, 0xEE, 0},
      {{{addr::Player_TestGuardCondition, 1}}, 1, {addr::Player_EnterState8}, 0xEE, 0xEE, 0},
      {{}, 2, {addr::Player_EnterState0}, 0xEE, 0xEE, 0},
      {{}, 0x04F0, {addr::Player_SetAnimationFirst}, 6, 0, 0x0C},
  };
  // SetUp stubs Player_EnterTurn for the neutral and landing steps, so it has to be made real
  // before this test can call it.
  UseReal(addr::Player_EnterTurn);
  for (const auto& c : cases) {
    SCOPED_TRACE(&c - cases);
    Answers(c.answers);
    PutU8(kPlayer + 0x1BE, 1);
    // Facing starts opposite to the side byte, so the 1 expected afterwards proves the turn itself
    // wrote it, whatever follows.
    PutU8(kPlayer + 0x12, 0);
    PutU16(kPlayer + 0x390, c.input);
    // When another state's entry takes over, its stub writes nothing, so 0xEE must survive in
    // state and sub-state. State 6 is the one the turn writes itself.
    PutU8(kPlayer + 0x03, 0xEE);
    PutU8(kPlayer + 0x04, 0xEE);
    PutU8(kPlayer + 0x05, 0xEE);
    PutU8(kPlayer + 0x2BE, 0x77);
    Call(addr::Player_EnterTurn);
    EXPECT_EQ(U8(kPlayer + 0x12), 1u);
    EXPECT_EQ(Decided(), c.decided);
    EXPECT_EQ(U8(kPlayer + 0x03), c.state);
    EXPECT_EQ(U8(kPlayer + 0x04), c.sub);
    if (c.state == 6) {
      EXPECT_EQ(U8(kPlayer + 0x05), 0u);
      EXPECT_EQ(CallsTo(addr::Player_SetAnimationFirst)[0].d[1] & 0xFFFF, c.animation);
    }
    // An attack check that started an attack leaves +0x2BE as it was.
    EXPECT_EQ(U8(kPlayer + 0x2BE), c.decided[0] == addr::Player_EnterState10 ? 0x77u : 0u);
  }
}

TEST_F(StatesStepTest, TheLandingReturnsToNeutralAfterSevenQuietFrames) {
  Answers({});
  Facing(true);
  // Seven is the value the landing entry stores. Each quiet call takes one off, and the call that
  // brings it to zero enters state 0 at once instead of waiting for another frame.
  PutU8(kPlayer + 0x1A, 7);
  for (int frame = 1; frame <= 7; ++frame) {
    Call(addr::Player_AirLandingStep);
    EXPECT_EQ(U8(kPlayer + 0x1A), 7u - frame);
    EXPECT_EQ(Decided(), frame == 7 ? std::vector<uint32_t>{addr::Player_EnterState0} : std::vector<uint32_t>{});
  }
}

TEST_F(StatesStepTest, TheLandingStepTakesTheFirstActionThatApplies) {
  // Facing is checked before down, so a player turned away turns even with down held. Down while
  // facing the opponent zeroes the countdown before it chooses an attack, a guard or a crouch. The
  // standing actions leave it at 5, and a taken action also skips the usual decrement.
  const struct {
    std::map<uint32_t, int32_t> answers;
    bool facing;
    std::vector<uint32_t> decided;
    uint8_t countdown;
  } cases[] = {
      {{{addr::Arcade_TestFlag584, 1}}, false, {addr::Player_EnterRoundEndState}, 5},
      {{{addr::Player_TestDownInput, 1}}, false, {addr::Player_EnterTurn}, 5},
      {{{addr::Player_TestDownInput, 1}, {addr::Player_CallFighterMoveCheckB, 1}}, true, {addr::Player_EnterState10}, 0},
      {{{addr::Player_TestDownInput, 1}, {addr::Player_TestGuardCondition, 1}}, true, {addr::Player_EnterState8Sub4}, 0},
      {{{addr::Player_TestDownInput, 1}}, true, {addr::Player_EnterCrouch}, 0},
      {{{addr::Player_CallFighterMoveCheckA, 1}}, true, {addr::Player_EnterState10}, 5},
      {{{addr::Player_TestUpInput, 1}}, true, {addr::Player_StartJump}, 5},
      {{{addr::Player_TestGuardCondition, 1}}, true, {addr::Player_EnterState8}, 5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(&c - cases);
    Answers(c.answers);
    Facing(c.facing);
    PutU8(kPlayer + 0x1A, 5);
    Call(addr::Player_AirLandingStep);
    EXPECT_EQ(Decided(), c.decided);
    EXPECT_EQ(U8(kPlayer + 0x1A), c.countdown);
  }
}

TEST_F(StatesStepTest, TheLandingEntry) {
  // Version 0 passes the landing on to Player_EnterLanding. Version 1 does it here and, when
  // +0x16C is set, ends the hit count and offers a follow-up that can replace the landing
  // animation. The second case has a follow-up willing to start but nothing pending, so it is not
  // taken.
  const struct {
    uint8_t version, pending;
    int32_t takes;
    std::vector<uint32_t> decided;
  } cases[] = {
      {0, 1, 1, {addr::Player_EndHitCount, addr::Player_ResetStateFields, addr::Player_EnterLanding}},
      {1, 0, 1,
       {addr::Arcade_TestGlobal496, addr::Player_ClearByte1B2, addr::SoundCmd_PlayCommonSound,
        addr::Player_SetAnimationFirst, addr::Player_SubStateSwitchAirborne}},
      {1, 1, 1,
       {addr::Arcade_TestGlobal496, addr::Player_ClearByte1B2, addr::SoundCmd_PlayCommonSound, addr::Player_EndHitCount,
        addr::Player_StartFighterFollowUp}},
      {1, 1, 0,
       {addr::Arcade_TestGlobal496, addr::Player_ClearByte1B2, addr::SoundCmd_PlayCommonSound, addr::Player_EndHitCount,
        addr::Player_SetAnimationFirst, addr::Player_SubStateSwitchAirborne}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(&c - cases);
    Answers({{addr::Player_CheckFighterFollowUp, c.takes}});
    PutU8(kPlayer + 0x382, c.version);
    PutU8(kPlayer + 0x16C, c.pending);
    PutU8(kPlayer + 0x195, 9);
    PutU8(kPlayer + 0x2B0, 9);
    PutU16(kPlayer + 0x52, 0x1234);
    PutU8(kPlayer + 0x181, 1);
    PutU8(kPlayer + 0x03, 0xEE);
    Call(addr::Player_EnterState4);
    EXPECT_EQ(Decided(), c.decided);
    EXPECT_EQ(U8(kPlayer + 0x195), 0u);
    EXPECT_EQ(U8(kPlayer + 0x2B0), 0u);
    EXPECT_EQ(U16(kPlayer + 0x52), 0u);
    // The three fields checked above are cleared in both versions. State and pending byte are left
    // alone in version 0, where the stubbed routines would otherwise deal with them.
    if (c.version == 0) {
      EXPECT_EQ(U8(kPlayer + 0x03), 0xEEu);
      EXPECT_EQ(U8(kPlayer + 0x16C), c.pending);
      continue;
    }
    // Guest memory is big-endian, so masking off the top byte leaves +0x03, +0x04 and +0x05: state
    // 4, sub-state 4, and 0 below it.
    EXPECT_EQ(U32(kPlayer + 0x02) & 0x00FFFFFFu, 0x040400u);
    EXPECT_EQ(U8(kPlayer + 0x1A), 7u);
    EXPECT_EQ(U8(kPlayer + 0x181), 0u);
    EXPECT_EQ(U8(kPlayer + 0x16C), 0u);
    // A follow-up that starts takes the place of the animation and the sub-state call, so these
    // arguments exist just in the other version 1 cases.
    if (!CallsTo(addr::Player_SetAnimationFirst).empty()) {
      EXPECT_EQ(CallsTo(addr::Player_SetAnimationFirst)[0].d[1] & 0xFFFF, 0x0Au);
      EXPECT_EQ(CallsTo(addr::Player_SubStateSwitchAirborne)[0].d[0], 0u);
    }
  }
}

TEST_F(StatesStepTest, TheAttackAndCrouchEntriesAndTheMoveReset) {
  // The marker covers fields that the attack entry must write and others that it must leave. The
  // last four stay at 0xEE through Player_EnterState10 and are then cleared by
  // Player_EnterState2Sub2, which the check further down relies on.
  for (uint32_t off : {0x03u, 0x04u, 0x05u, 0x280u, 0x2BEu, 0x18Bu, 0x195u, 0x2B0u, 0x1B2u, 0x16Cu}) PutU8(kPlayer + off, 0xEE);
  PutU16(kPlayer + 0x52, 0x1234);
  UseReal(addr::Player_EnterState10);
  // Taken after the fields are seeded and the real entry is installed, so the comparison sees just
  // the writes of the call.
  auto before = Snapshot();
  Call(addr::Player_EnterState10);
  ExpectOnlyWrote(before, {{guest::kArcRegisterBlock, guest::kArcRegisterBlockSize}, {kPlayer + 0x03, 3},
                           {kPlayer + 0x280, 1}, {kPlayer + 0x2BE, 1}, {kPlayer + 0x18B, 1}});
  EXPECT_EQ(U8(kPlayer + 0x03), 10u);
  EXPECT_EQ(U16(kPlayer + 0x04), 0u);
  EXPECT_EQ(U8(kPlayer + 0x280) | U8(kPlayer + 0x2BE), 0u);
  EXPECT_EQ(U8(kPlayer + 0x18B), 1u);
  EXPECT_EQ(Called(), std::vector<uint32_t>{addr::Player_LoadFighterBytes195});

  Call(addr::Player_EnterState2Sub2);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::Arcade_TestGlobal496, addr::Player_SetAnimationFirst,
                                             addr::Player_DispatchSubState29940}));
  EXPECT_EQ(CallsTo(addr::Player_SetAnimationFirst)[0].d[1] & 0xFFFF, 6u);
  // Read as big-endian bytes this is state 2, sub-state 2, and 0 in +0x05.
  EXPECT_EQ(U32(kPlayer + 0x02) & 0x00FFFFFFu, 0x020200u);
  for (uint32_t off : {0x195u, 0x2B0u, 0x1B2u, 0x16Cu}) EXPECT_EQ(U8(kPlayer + off), 0u) << std::hex << off;
  EXPECT_EQ(U16(kPlayer + 0x52), 0u);

  // The entry above has just cleared these fields, so they need new values before the reset can be
  // seen to clear them.
  PutU8(kPlayer + 0x195, 3);
  PutU16(kPlayer + 0x52, 0x1234);
  Call(addr::Player_ResetMoveFields);
  EXPECT_EQ(Called(), std::vector<uint32_t>{addr::Player_EnterFallState});
  EXPECT_EQ(U8(kPlayer + 0x195), 0u);
  EXPECT_EQ(U16(kPlayer + 0x52), 0u);
}

// From a crouch an attack comes before a jump, as the first case answers yes to both. With
// neither, the routine makes no decision and leaves the rest to its caller.
TEST_F(StatesStepTest, TheCrouchActions) {
  const struct {
    std::map<uint32_t, int32_t> answers;
    std::vector<uint32_t> decided;
  } cases[] = {
      {{{addr::Player_CallFighterMoveCheckB, 1}, {addr::Player_TestUpInput, 1}}, {addr::Player_EnterState10}},
      {{{addr::Player_TestUpInput, 1}}, {addr::Player_StartJump}},
      {{}, {}},
  };
  for (const auto& c : cases) {
    Answers(c.answers);
    Call(addr::Player_CheckCrouchActions);
    EXPECT_EQ(Decided(), c.decided);
  }
}

}  // namespace
