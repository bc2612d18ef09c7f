// The guard state on synthetic player records: the guard test's threat, forced guard, zone and back
// direction; the standing guard step; the release and resumption; and the return to guarding after a block.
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

// The state routines run for real, while the questions they ask and the routines they hand over to
// are stubs. A case sets the answers and reads the decision from the recorded calls. The table
// goes in before the stubs because a later registration replaces an earlier one, as TheGuardTest
// shows when it brings back the real Player_TestGuard.
class GuardTest : public PlayerTest {
 protected:
  void SetUp() override {
    PlayerTest::SetUp();
    InstallTable(guest::routine_lists::fighters_states);
    // Each stub looks up its answer when it is called, not when it is installed, so a case can
    // change the answers after SetUp without stubbing again.
    for (uint32_t test : Tests()) {
      Stub(test, [this, test](vela::PPCContext&, uint8_t* b) { guest::Arc(b).SetFR(answers_[test]); });
    }
    // This routine answers in host register r3, unlike the tests above, which answer through FR,
    // so it needs its own stub and its own member.
    Stub(addr::Arcade_TestModeMaskBit, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = forced_; });
    Stub(addr::Arcade_RandomByte, [this](vela::PPCContext&, uint8_t* b) { guest::Arc(b).SetDB(0, draw_); });
    StubAll({addr::Arcade_ClearD0, addr::Player_EnterRoundEndState, addr::Player_SetByte280To3,
             addr::Player_EnterTurn, addr::CurObj_StepAnimation, addr::Player_EndGuardByDown,
             addr::Player_SetGuardSubState4, addr::Player_SetGuardSubState0, addr::Player_CheckMoveOrJumpA,
             addr::Player_SetAnimation, addr::Player_EndHitCount, addr::Player_ResetStateFields,
             addr::Cpu_EnterState8, addr::Arcade_TestGlobal496, addr::Player_StartFighterFollowUp,
             addr::Player_EnterState10});
    PutU8(kPlayer + 0x382, 1);
  }
  // The list serves twice: it names the routines to stub, and through the keys of answers_ it
  // tells questions from decisions when the calls are filtered.
  static std::vector<uint32_t> Tests() {
    return {addr::Player_TestOpponentObjectNear, addr::Player_TestGuardZone, addr::Player_TestDirectionByFacing,
            addr::Arcade_TestFlag584, addr::Player_CompareFacingToOpponentSide, addr::Player_TestDownInput,
            addr::Player_TestGuard, addr::Player_CheckFighterFollowUp, addr::Player_CallFighterMoveCheckA,
            addr::Player_CallFighterMoveCheckB};
  }
  // Every test goes back to 0 before the given answers are applied, so a yes from one case cannot
  // leak into the next and a case need name just its yes answers.
  void Answers(std::map<uint32_t, int32_t> answers) {
    for (uint32_t test : Tests()) answers_[test] = 0;
    for (auto [test, answer] : answers) answers_[test] = answer;
  }
  std::map<uint32_t, int32_t> answers_;
  uint64_t forced_ = 0;
  uint8_t draw_ = 0;
};

TEST_F(GuardTest, TheGuardTest) {
  InstallTable(guest::routine_lists::fighters_states);  // the real test
  // Installing the table again can overwrite stubs from SetUp as well as bring back the real guard
  // test, so the other questions are stubbed once more. Player_TestGuard is skipped because it is
  // the routine under test.
  for (uint32_t test : Tests()) {
    if (test == addr::Player_TestGuard) continue;
    Stub(test, [this, test](vela::PPCContext&, uint8_t* b) { guest::Arc(b).SetFR(answers_[test]); });
  }
  // A near object counts as a threat whatever the gap, so 0xFFFF still passes. Without one the
  // opponent must be attacking and the gap at most 0xE0: 0xE1 is refused. After that a forced
  // guard answers at once, then the zone is asked if the opponent's byte +0x29D is set, and a no
  // from the zone still leaves the back direction to decide.
  const struct {
    int32_t object;
    uint8_t attacking;
    uint16_t gap;
    uint8_t zone;
    uint64_t forced;
    int32_t zone_answer, back;
    std::vector<uint32_t> after;  // the calls after the object test
    bool guards;
  } cases[] = {
      {0, 1, 0xE0, 0, 0, 0, 1, {addr::Arcade_TestModeMaskBit, addr::Player_TestDirectionByFacing}, true},
      {0, 1, 0xE1, 0, 0, 0, 1, {addr::Arcade_ClearD0}, false},
      {0, 0, 0x00, 0, 0, 0, 1, {addr::Arcade_ClearD0}, false},
      {1, 0, 0xFFFF, 0, 0, 0, 0, {addr::Arcade_TestModeMaskBit, addr::Player_TestDirectionByFacing}, false},
      {1, 0, 0xFFFF, 0, 1, 0, 0, {addr::Arcade_TestModeMaskBit}, true},
      {1, 0, 0, 1, 0, 1, 0, {addr::Arcade_TestModeMaskBit, addr::Player_TestGuardZone}, true},
      {1, 0, 0, 1, 0, 0, 1,
       {addr::Arcade_TestModeMaskBit, addr::Player_TestGuardZone, addr::Player_TestDirectionByFacing}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(&c - cases);
    Answers({{addr::Player_TestOpponentObjectNear, c.object},
             {addr::Player_TestGuardZone, c.zone_answer},
             {addr::Player_TestDirectionByFacing, c.back}});
    forced_ = c.forced;
    PutU8(kOpponent + 0x18B, c.attacking);
    PutU16(kPlayer + 0x182, c.gap);
    PutU8(kOpponent + 0x29D, c.zone);
    PutU16(kPlayer + 0x390, 0x0021);
    arc().SetFR(0x77);
    Call(addr::Player_TestGuard);
    std::vector<uint32_t> want{addr::Player_TestOpponentObjectNear};
    want.insert(want.end(), c.after.begin(), c.after.end());
    EXPECT_EQ(Called(), want);
    // A refusal goes through the stubbed Arcade_ClearD0, so FR holds no verdict there and the
    // recorded call is the evidence. The other paths are judged by zero or nonzero, not by an
    // exact value.
    if (c.after.back() != addr::Arcade_ClearD0) EXPECT_EQ(arc().FR() != 0, c.guards);
    // With two or more calls after the object test, index 1 is the mask-bit test and index 2 is
    // the zone or direction test. Either of those two must receive the player's input word in D1
    // and the opponent's record in A0.
    if (c.after.size() > 1) {
      EXPECT_EQ(Calls()[1].r[0], 1u);  // the forced-guard bit
      EXPECT_EQ(Calls()[2].d[1] & 0xFFFF, 0x0021u);
      EXPECT_EQ(Calls()[2].a[0], kOpponent);
    }
  }
}

// The cases run in order of priority: the round end, then a turn when the facing differs, then the
// animation step followed by the guard test. A lost guard ends by Player_EndGuardByDown; a kept
// one goes to sub-state 4 with down held, or else checks for a move or jump.
TEST_F(GuardTest, TheStandingGuardStep) {
  const struct {
    std::map<uint32_t, int32_t> answers;
    std::vector<uint32_t> decided;
    uint8_t turn_kind;
  } cases[] = {
      {{{addr::Arcade_TestFlag584, 1}}, {addr::Player_EnterRoundEndState}, 0},
      {{{addr::Player_CompareFacingToOpponentSide, 1}}, {addr::Player_SetByte280To3, addr::Player_EnterTurn}, 1},
      {{{addr::Player_CompareFacingToOpponentSide, 1}, {addr::Player_TestDownInput, 1}},
       {addr::Player_SetByte280To3, addr::Player_EnterTurn}, 2},
      {{}, {addr::CurObj_StepAnimation, addr::Player_EndGuardByDown}, 0},
      {{{addr::Player_TestGuard, 1}, {addr::Player_TestDownInput, 1}},
       {addr::CurObj_StepAnimation, addr::Player_SetGuardSubState4}, 0},
      {{{addr::Player_TestGuard, 1}}, {addr::CurObj_StepAnimation, addr::Player_CheckMoveOrJumpA}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(&c - cases);
    Answers(c.answers);
    // Cleared for each case so that a 0 afterwards shows the byte was not written. A turn stores 1
    // here when standing and 2 when down is held.
    PutU8(kPlayer + 0x281, 0);
    Call(addr::Player_StandGuardStep);
    std::vector<uint32_t> decided;
    for (uint32_t call : Called()) {
      // Calls whose address is a key of answers_ are questions and are dropped, so the comparison
      // fixes the order of the decisions but not which questions led to them.
      if (!answers_.count(call)) decided.push_back(call);
    }
    EXPECT_EQ(decided, c.decided);
    EXPECT_EQ(U8(kPlayer + 0x281), c.turn_kind);
  }
}

TEST_F(GuardTest, TheReleaseKeepsThePoseAndTimerAndTheResumeFollowsDown) {
  PutU8(kPlayer + 0x15, 3);
  PutU16(kPlayer + 0x18, 0x0009);
  Stub(addr::Player_SetAnimation, [](vela::PPCContext&, uint8_t* b) { guest::Arc(b).SetDW(3, 0x0009); });
  Call(addr::Player_EnterGuardRelease);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::Player_SetAnimation, addr::Player_CheckMoveOrJumpA}));
  EXPECT_EQ(U8(kPlayer + 0x04), 2u);
  // Animation 0x14 must start at the step the player already shows: byte +0x15 holds 3 and arrives
  // as the low byte of D0. The word at +0x18 must read 9 afterwards, so the release does not
  // restart the current frame's time.
  EXPECT_EQ(Calls()[0].d[1] & 0xFFFF, 0x14u);
  EXPECT_EQ(Calls()[0].d[0] & 0xFF, 3u);
  EXPECT_EQ(U16(kPlayer + 0x18), 0x0009u);

  for (int32_t down : {0, 1}) {
    Answers({{addr::Player_TestDownInput, down}});
    Call(addr::Player_ResumeGuard);
    // The last call is compared because the routine asks about down before it chooses the
    // sub-state.
    EXPECT_EQ(Called().back(), down ? addr::Player_SetGuardSubState4 : addr::Player_SetGuardSubState0);
  }
}

// With +0x382 at 0 the routine takes the short path through Cpu_EnterState8 and sets +0x1AC. With
// 1 it writes state 8 and the sub-state itself, 4 for a crouched frame and 0 for a standing one. A
// pending follow-up is offered first; otherwise an even draw such as 0x22 allows an attack check,
// B crouched or A standing.
TEST_F(GuardTest, TheReturnToGuard) {
  constexpr uint32_t kFrame = 0x41000000u;
  const struct {
    uint8_t version, crouched, pending;
    int32_t takes;
    uint8_t draw;
    int32_t attacks;
    std::vector<uint32_t> decided;
    uint8_t sub;
  } cases[] = {
      {0, 0, 0, 0, 0, 0, {addr::Player_EndHitCount, addr::Player_ResetStateFields, addr::Cpu_EnterState8}, 0xEE},
      {1, 1, 0, 0, 1, 1, {addr::Arcade_TestGlobal496, addr::Arcade_RandomByte}, 4},  // odd draw: no attack check
      {1, 0, 0, 0, 0, 1,
       {addr::Arcade_TestGlobal496, addr::Arcade_RandomByte, addr::Player_CallFighterMoveCheckA,
        addr::Player_EnterState10}, 0},
      {1, 1, 0, 0, 0x22, 0,
       {addr::Arcade_TestGlobal496, addr::Arcade_RandomByte, addr::Player_CallFighterMoveCheckB}, 4},
      {1, 0, 1, 1, 0, 0,
       {addr::Arcade_TestGlobal496, addr::Player_EndHitCount, addr::Player_CheckFighterFollowUp,
        addr::Player_StartFighterFollowUp}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(&c - cases);
    Answers({{addr::Player_CheckFighterFollowUp, c.takes},
             {addr::Player_CallFighterMoveCheckA, c.attacks},
             {addr::Player_CallFighterMoveCheckB, c.attacks}});
    draw_ = c.draw;
    PutU8(kPlayer + 0x382, c.version);
    // The routine learns whether the player crouches from byte +0x12 of the animation frame this
    // pointer leads to, so the pointer must be set before the call.
    PutU32(kPlayer + 0x1C, kFrame);
    PutU8(kFrame + 0x12, c.crouched);
    PutU8(kPlayer + 0x16C, c.pending);
    // 0xEE is a value the routine does not store here, so the version 0 case can prove that state
    // and sub-state were left alone.
    PutU8(kPlayer + 0x03, 0xEE);
    PutU8(kPlayer + 0x04, 0xEE);
    PutU8(kPlayer + 0x195, 5);
    PutU8(kPlayer + 0x1AC, 0);
    Call(addr::Player_ReturnToGuard);
    EXPECT_EQ(Called(), c.decided);
    EXPECT_EQ(U8(kPlayer + 0x195), 0u);
    EXPECT_EQ(U8(kPlayer + 0x04), c.sub);
    // State 8 is expected even in the cases that go on to an attack or a follow-up, because those
    // entries are stubs and do not overwrite the byte.
    EXPECT_EQ(U8(kPlayer + 0x03), c.version ? 8u : 0xEEu);
    EXPECT_EQ(U8(kPlayer + 0x1AC), c.version ? 0u : 1u);
    EXPECT_TRUE(CallsTo(addr::Player_SetAnimation).empty());  // the block's guard animation keeps running
  }
}

}  // namespace
