// The crouch entry with a pending follow-up, the turn-around steps, the crouched guard end, the guard and
// input state, and the flight to landing, on synthetic player records with the tests stubbed by answer.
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

// Runs single steps of a player's state machine and checks which routine each hands over to. A row
// loads answers for the stubbed condition tests, sets bytes of the player record and makes one
// Call; Decided then gives the outcome, leaving out the animation step and the condition tests.
// The state entries are mostly stubs, so the bytes seen afterwards come from the step itself. The
// flight tests add a landing answer, a fixed random byte and a stream of push distances.
class TurnTest : public StateStepTest {
 protected:
  void SetUp() override {
    StateStepTest::SetUp();
    StubAll({addr::CurObj_StepAnimation, addr::Player_EnterRoundEndState, addr::Player_EnterState10,
             addr::Player_EnterState8Sub4, addr::Player_EnterState8, addr::Player_StartJump, addr::Player_EnterState0,
             addr::Player_EnterState2WithPending, addr::Player_ResumeGuardByDown, addr::Player_CheckMoveOrJumpB,
             addr::Player_SetGuardSubState2, addr::Player_EndHitCount, addr::Player_ResetStateFields,
             addr::Player_EnterState2Computer, addr::Arcade_TestGlobal496, addr::Player_ClearByte1B2,
             addr::Player_StartFighterFollowUp, addr::Player_DispatchSubState29940});
    // Writes 99 over word 0x18, so a step that must keep that word across an animation change
    // fails unless it puts its own value back.
    Stub(addr::Player_SetAnimation, [this](vela::PPCContext&, uint8_t*) { PutU16(kPlayer + 0x18, 99); });
  }
};

TEST_F(TurnTest, TheCrouchEntryGivesThePendingFollowUpTheFirstSay) {
  // An inactive side leaves before the pending byte is touched, so it stays 1. On an active side a
  // pending follow-up ends the hit count and is cleared whether accepted or refused; acceptance
  // replaces the crouch animation and the sub-state dispatch, refusal goes on to both.
  const struct {
    const char* name;
    uint8_t active, pending;
    int32_t accept;
    std::vector<uint32_t> decided;
    uint8_t pending_after;
  } cases[] = {
      {"the computer's side", 0, 1, 0,
       {addr::Player_EndHitCount, addr::Player_ResetStateFields, addr::Player_EnterState2Computer}, 1},
      {"no follow-up", 1, 0, 0,
       {addr::Arcade_TestGlobal496, addr::Player_ClearByte1B2, addr::Player_SetAnimation,
        addr::Player_DispatchSubState29940}, 0},
      {"follow-up refused", 1, 1, 0,
       {addr::Arcade_TestGlobal496, addr::Player_ClearByte1B2, addr::Player_EndHitCount, addr::Player_SetAnimation,
        addr::Player_DispatchSubState29940}, 0},
      {"follow-up accepted", 1, 1, 1,
       {addr::Arcade_TestGlobal496, addr::Player_ClearByte1B2, addr::Player_EndHitCount,
        addr::Player_StartFighterFollowUp}, 0},
  };
  // SetUp stubs this entry because the turn steps and the guard end hand over to it; without this
  // line the Call below would reach only the stub.
  Install(addr::Player_EnterState2WithPending, &guest::Player_EnterState2WithPending);  // the routine itself
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Answers({{addr::Player_CheckFighterFollowUp, c.accept}});
    PutU8(kPlayer + 0x382, c.active);
    PutU8(kPlayer + 0x16C, c.pending);
    PutBytes(kPlayer + 0x03, {0, 4, 2});
    Call(addr::Player_EnterState2WithPending);
    EXPECT_EQ(Decided(), c.decided);
    EXPECT_EQ(U8(kPlayer + 0x16C), c.pending_after);
    if (c.active) EXPECT_EQ(Bytes(kPlayer + 0x03, 3), (std::vector<uint8_t>{2, 0, 0}));
    const auto animations = CallsTo(addr::Player_SetAnimation);
    if (!animations.empty()) {
      EXPECT_EQ(animations[0].d[1] & 0xFFFF, 4u);
      EXPECT_EQ(animations[0].d[0], 2u);
    }
  }
}

TEST_F(TurnTest, TheTurnStepsDecideInTheirOrder) {
  // Rows that set several conditions pin the precedence. Down stores sub-state 2 before the move,
  // guard and last-frame outcomes, so it is 2 in all of them. Input 0x0002 leads to state 0
  // although move check A would accept. In the crouched step, releasing down brings the sub-state
  // back to 0 only with the switch to animation 12; the guard and end exits leave it at 2.
  const struct {
    const char* name;
    bool crouched;
    std::map<uint32_t, int32_t> answers;
    uint16_t input;
    // Goes into word 0x14 and is read as signed: -1 marks the last frame of the animation, 1 one
    // that is still running.
    int16_t image;
    std::vector<uint32_t> decided;
    uint8_t sub_state_after;
    uint32_t switched;  // animation switched to, 0 none
  } cases[] = {
      {"round end", false, {{addr::Arcade_TestFlag584, 1}}, 0, 0, {addr::Player_EnterRoundEndState}, 0, 0},
      {"down moves to the crouched turn first", false, {{addr::Player_TestDownInput, 4}, {addr::Player_CallFighterMoveCheckB, 1}},
       0, 0, {addr::Player_EnterState10}, 2, 0},
      {"down: guard", false, {{addr::Player_TestDownInput, 4}, {addr::Player_TestGuardCondition, 1}}, 0, 0,
       {addr::Player_EnterState8Sub4}, 2, 0},
      {"down on the last frame: the crouch", false, {{addr::Player_TestDownInput, 4}}, 0, -1,
       {addr::Player_EnterState2WithPending}, 2, 0},
      {"down: switch", false, {{addr::Player_TestDownInput, 4}}, 0, 1, {addr::Player_SetAnimation}, 2, 14},
      {"a direction: neutral before the move check", false, {{addr::Player_CallFighterMoveCheckA, 1}}, 0x0002, 1,
       {addr::Player_EnterState0}, 0, 0},
      {"move", false, {{addr::Player_CallFighterMoveCheckA, 1}}, 0, 1, {addr::Player_EnterState10}, 0, 0},
      {"jump", false, {{addr::Player_TestUpInput, 8}}, 0, 1, {addr::Player_StartJump}, 0, 0},
      {"guard", false, {{addr::Player_TestGuardCondition, 1}}, 0, 1, {addr::Player_EnterState8}, 0, 0},
      {"end", false, {}, 0, -1, {addr::Player_EnterState0}, 0, 0},
      {"running", false, {}, 0, 1, {}, 0, 0},
      {"crouched: down, end", true, {{addr::Player_TestDownInput, 4}}, 0, -1, {addr::Player_EnterState2WithPending}, 2, 0},
      {"crouched: down, running", true, {{addr::Player_TestDownInput, 4}}, 0, 1, {}, 2, 0},
      {"crouched: released, guard crouched", true, {{addr::Player_TestGuardCondition, 1}}, 0, 1,
       {addr::Player_EnterState8Sub4}, 2, 0},
      {"crouched: released, end", true, {}, 0, -1, {addr::Player_EnterState0}, 2, 0},
      {"crouched: released, switch", true, {}, 0, 1, {addr::Player_SetAnimation}, 0, 12},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Answers(c.answers);
    PutBytes(kPlayer + 0x03, {6, uint8_t(c.crouched ? 2 : 0), 0});
    PutU16(kPlayer + 0x390, c.input);
    PutU16(kPlayer + 0x14, uint16_t(c.image));
    PutU16(kPlayer + 0x18, 5);
    Call(c.crouched ? addr::Player_TurnCrouchedStep : addr::Player_TurnStandingStep);
    EXPECT_EQ(Called()[0], addr::CurObj_StepAnimation);
    EXPECT_EQ(Decided(), c.decided);
    EXPECT_EQ(U8(kPlayer + 0x04), c.sub_state_after);
    if (c.switched) {
      EXPECT_EQ(CallsTo(addr::Player_SetAnimation)[0].d[1] & 0xFFFF, c.switched);
      // The word was 5 before the step and the stub wrote 99, so 5 here means the step saved it
      // and restored it after the switch.
      EXPECT_EQ(U16(kPlayer + 0x18), 5u);
    }
  }
}

TEST_F(TurnTest, TheCrouchedGuardEnd) {
  // The order is last frame, guard, down, then the default. The first row also answers yes to
  // guard, and the negative image still wins.
  const struct {
    int16_t image;
    std::map<uint32_t, int32_t> answers;
    std::vector<uint32_t> decided;
  } cases[] = {
      {-1, {{addr::Player_TestGuardCondition, 1}}, {addr::Player_EnterState2WithPending}},
      {1, {{addr::Player_TestGuardCondition, 1}}, {addr::Player_ResumeGuardByDown}},
      {1, {{addr::Player_TestDownInput, 4}}, {addr::Player_CheckMoveOrJumpB}},
      {1, {}, {addr::Player_SetGuardSubState2}},
  };
  for (const auto& c : cases) {
    Answers(c.answers);
    PutU16(kPlayer + 0x14, uint16_t(c.image));
    Call(addr::Player_GuardEndCrouchedStep);
    EXPECT_EQ(Decided(), c.decided);
  }
}

TEST_F(TurnTest, TheGuardAndInputState) {
  // With posture 0 down is asked before up, so the crouching row, which answers both, gets state
  // 6; with a nonzero posture up comes first and the same answers give 8. The answer in D0 is
  // separate from the state: up and standing both store 8 but answer 1 and 0.
  const struct {
    const char* name;
    std::map<uint32_t, int32_t> answers;
    uint8_t posture;
    uint8_t state;
    uint32_t answer;
  } cases[] = {
      {"round decided", {{addr::Arcade_TestFlag584, 1}, {addr::Player_CheckAirborneLanding, 1}}, 0, 2, 1},
      {"in the air", {{addr::Player_CheckAirborneLanding, 1}}, 0, 12, 1},
      {"turning", {{addr::Player_CompareFacingToOpponentSide, 1}}, 0, 4, 1},
      {"crouching", {{addr::Player_TestDownInput, 4}, {addr::Player_TestUpInput, 8}}, 0, 6, 1},
      {"up", {{addr::Player_TestUpInput, 8}}, 0, 8, 1},
      {"standing", {}, 0, 8, 0},
      {"postured, up first", {{addr::Player_TestUpInput, 8}, {addr::Player_TestDownInput, 4}}, 2, 8, 1},
      {"postured, down", {{addr::Player_TestDownInput, 4}}, 4, 10, 0},
      {"postured, nothing", {}, 4, 10, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Answers(c.answers);
    PutU8(kPlayer + 0x188, c.posture);
    Call(addr::Player_UpdateState127);
    EXPECT_EQ(U8(kPlayer + 0x127), c.state);
    EXPECT_EQ(arc().DL(0), c.answer);
    EXPECT_EQ(arc().FR(), int32_t(c.answer));
    EXPECT_EQ(arc().FA(), 0);
    // The row's landing answer is 1, yet a decided round settles the state before the landing
    // check is called at all.
    if (c.state == 2) EXPECT_TRUE(CallsTo(addr::Player_CheckAirborneLanding).empty());
  }
}

class FlightTest : public StateStepTest {
 protected:
  void SetUp() override {
    StateStepTest::SetUp();
    StubAll({addr::CurObj_AccelerateAndMove, addr::CurObj_StepAnimation, addr::Player_EnterState4});
    // The flag is read when the stub runs, so a test can set lands_ after SetUp, as long as it
    // does so before Call.
    Stub(addr::CurObj_CheckLanding, [this](vela::PPCContext&, uint8_t* b) { guest::Arc(b).SetFR(lands_ ? 1 : 0); });
    // 0xE3 has bits above the low five, so an index taken without the 0x1F mask would be 227 and
    // miss the byte the landing test places at 3.
    Stub(addr::Arcade_RandomByte, [](vela::PPCContext&, uint8_t* b) { guest::Arc(b).SetDB(0, 0xE3); });
    PutU32(kPlayer + 0x118, kStream);
    PutU16(kOpponent + 0x08, 100);
  }
  // Guest address of the push distances, one byte for each moving frame; 0xFF ends them and is not
  // stepped over.
  static constexpr uint32_t kStream = 0x41000000u;
  bool lands_ = false;
};

// Follows the countdown in byte 0x145: contact loads 12 and zeroes both speeds, eleven calls bring
// it to 1 without calling anything, and the twelfth brings it to 0 and moves. The opponent goes
// from 100 to 103 to 106, so the frozen frames push nothing.
TEST_F(FlightTest, AWallFreezesTheFlightOnceForTwelveFrames) {
  PutBytes(kStream, {3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 0x80});
  PutU16(kPlayer + 0x3C, 0x0200);
  PutU16(kPlayer + 0x3E, 0x0100);  // rising
  PutU16(kPlayer + 0x12A, 0xFF00);  // travelling toward negative x
  PutU8(kPlayer + 0x48, 1);
  Call(addr::Player_FlyUntilLanding);
  EXPECT_EQ(U8(kPlayer + 0x145), 12u);
  EXPECT_EQ(U16(kPlayer + 0x3C), 0u);
  EXPECT_EQ(U16(kPlayer + 0x3E), 0u);
  EXPECT_EQ(U16(kOpponent + 0x08), 103u);  // pushed on the frame of contact
  for (int frame = 1; frame <= 11; ++frame) {
    Call(addr::Player_FlyUntilLanding);
    EXPECT_TRUE(Called().empty()) << frame;
  }
  // Byte 0x120 records that the freeze was taken. The wall still counts on the next moving frame,
  // as the push to 106 shows, so without this byte the countdown would start again.
  EXPECT_EQ(U8(kPlayer + 0x120), 1u);
  Call(addr::Player_FlyUntilLanding);  // the countdown reaches 0 and the player moves again
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::CurObj_AccelerateAndMove, addr::CurObj_StepAnimation}));
  EXPECT_EQ(U8(kPlayer + 0x145), 0u);  // no second freeze
  EXPECT_EQ(U16(kOpponent + 0x08), 106u);
}

TEST_F(FlightTest, ThePushFollowsTheWallOnTheSideOfTravel) {
  // A push moves the opponent against the travel: 5 gives 105 for travel -1 and 95 for travel 1.
  // Wall 1 belongs to negative travel and wall 2 to positive, so wall 1 with travel 1 pushes
  // nothing. Block counts without a wall, and no_push holds the opponent still. The stream
  // advances in those rows too; only 0xFF leaves both pointer and opponent alone.
  const struct {
    int16_t travel;
    uint8_t wall, block, no_push;
    std::vector<uint8_t> stream;
    uint16_t x_after;
    uint32_t stream_after;
  } cases[] = {
      {-1, 1, 0, 0, {5}, 105, 1}, {1, 2, 0, 0, {5}, 95, 1}, {1, 1, 0, 0, {5}, 100, 1}, {-1, 0, 1, 0, {4}, 104, 1},
      {-1, 1, 0, 1, {5}, 100, 1}, {-1, 1, 0, 0, {0xFF}, 100, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.travel << " " << int(c.wall) << int(c.block) << int(c.no_push));
    PutU16(kOpponent + 0x08, 100);
    PutU32(kPlayer + 0x118, kStream);
    PutBytes(kStream, c.stream);
    PutU16(kPlayer + 0x12A, uint16_t(c.travel));
    PutU8(kPlayer + 0x48, c.wall);
    PutU8(kPlayer + 0x5B, c.block);
    PutU8(kPlayer + 0x19F, c.no_push);
    // Otherwise the first wall row would load the twelve-frame countdown, and the rows after it
    // would be frozen with no push.
    PutU8(kPlayer + 0x120, 1);  // the freeze was taken
    Call(addr::Player_FlyUntilLanding);
    EXPECT_EQ(U16(kOpponent + 0x08), c.x_after);
    EXPECT_EQ(U32(kPlayer + 0x118), kStream + c.stream_after);
  }
}

TEST_F(FlightTest, LandingArmsTheFollowUp) {
  // This word holds the address of the byte table, so the lookup takes two reads: the table's
  // address, then the byte at the masked random index.
  PutU32(0x83B3D1D0u, 0x41001000u);
  PutU8(0x41001000u + 3, 0x77);  // random 0xE3 & 0x1F = 3
  PutU16(kPlayer + 0x3E, 0xFF00);
  lands_ = true;
  PutU8(kPlayer + 0x1BF, 1);
  PutU8(kPlayer + 0x196, 1);
  PutU8(kPlayer + 0x16E, 1);
  Call(addr::Player_FlyUntilLanding);
  EXPECT_EQ(U8(kPlayer + 0x143), 0x77u);
  // The crouch entry reads this same byte as its pending follow-up and clears it on an active
  // side.
  EXPECT_EQ(U8(kPlayer + 0x16C), 1u);
  for (uint32_t off : {0x1BFu, 0x196u, 0x16Eu}) EXPECT_EQ(U8(kPlayer + off), 0u) << off;
  EXPECT_EQ(Called().back(), addr::Player_EnterState4);
  EXPECT_TRUE(CallsTo(addr::CurObj_StepAnimation).empty());
}

TEST_F(TurnTest, TheSubStateDispatchers) {
  const struct {
    uint32_t dispatcher, table, entries;
  } cases[] = {{addr::Player_DispatchSubState299C0, 0x83A299C0u, 4},
               {addr::Player_DispatchSubState299D0, 0x83A299D0u, 2},
               {addr::Player_DispatchSubState299D8, 0x83A299D8u, 4}};
  // The tables adjoin, and five words from either of the first two run into the next, so each pass
  // writes its own words just before its calls.
  for (const auto& c : cases) {
    // Five words from the table: past its entries the dispatch takes the data after it.
    for (uint32_t i = 0; i < 5; ++i) {
      PutU32(c.table + 4 * i, 0x82F00100u + 4 * i);
      Stub(0x82F00100u + 4 * i);
    }
    // Sub-states go up in twos and entries take 4 bytes, so the offset is twice the sub-state: 4
    // picks entry 2, the routine at 0x82F00108, and 8 picks entry 4, the first word past a
    // four-entry table.
    for (uint8_t sub : {0, 2, 4, 8}) {
      PutU8(kPlayer + 0x04, sub);
      Call(c.dispatcher);
      EXPECT_EQ(Called(), std::vector<uint32_t>{0x82F00100u + 2u * sub});
    }
  }
}

}  // namespace
