// The airborne state on a synthetic player record: the flight step with its landing and the edge rebound of
// the two fighters that have one, and the air attack check in front of it.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "guest/core/arc.h"
#include "guest/fighters/common/routines.h"
#include "guest/fighters/states/routines.h"
#include "tests/guest/fighters/player_test_support.h"

namespace {

namespace addr = guest::addr;
using pugil::testing::PlayerTest;

// The flight step and the attack check in front of it run for real against recording stubs. Three
// of the stubs return a value chosen by the test, and those answers select the branch: whether the
// player has landed, whether the flag at 0x584 is set, and what the fighter's own move check says.
// The fields the branches write are then read back from the record.
class AirStateTest : public PlayerTest {
 protected:
  void SetUp() override {
    PlayerTest::SetUp();
    InstallTable(guest::routine_lists::fighters_states);
    StubAll({addr::CurObj_AccelerateAndMove, addr::CurObj_StepAnimation, addr::Player_ClearByte1B2,
             addr::SoundCmd_PlayCommonSound, addr::Player_SetAnimationFirst, addr::Player_EnterRoundEndState,
             addr::Player_EnterTurn, addr::Player_ClearHitFlags, addr::Player_RestartReaction,
             addr::Player_LoadFighterBytes195, addr::Player_DelayThenFly});
    Stub(addr::CurObj_CheckLanding, [this](vela::PPCContext&, uint8_t* b) { guest::Arc(b).SetFR(landed_); });
    // This answer serves the landing path. The rebound path reads the byte at 0x584 from memory
    // without this call, so its test writes the byte and leaves decided_ at 0.
    Stub(addr::Arcade_TestFlag584, [this](vela::PPCContext&, uint8_t* b) { guest::Arc(b).SetFR(decided_); });
    Stub(addr::Player_CallFighterMoveCheckC, [this](vela::PPCContext&, uint8_t* b) { guest::Arc(b).SetFR(air_); });
  }
  int32_t landed_ = 0, decided_ = 0, air_ = 0;
};

// The landing stub would say yes, but it is not even called while the vertical velocity is zero or
// positive, so zero counts as not falling. The step still counts +0x2B0 down from 2 to 1.
TEST_F(AirStateTest, ARisingPlayerNeverLands) {
  landed_ = 1;
  for (uint16_t vy : {0x0000, 0x0100}) {
    PutU16(kPlayer + 0x3E, vy);
    PutU16(kPlayer + 0x0C, 0x10);
    PutU8(kPlayer + 0x2B0, 2);
    Call(addr::Player_AirStep);
    EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::CurObj_AccelerateAndMove, addr::CurObj_StepAnimation}));
    EXPECT_EQ(U8(kPlayer + 0x2B0), 1u);
  }
}

// A falling player who lands gets animation 0x0A and sub-state 4 first, and only then is the flag
// tested. If it is set, the round-end state follows. Otherwise +0x1BE is compared with +0x12: 1
// against 0 starts a turn and writes 1 to +0x2BE, while equal values write 0 and call nothing
// more.
TEST_F(AirStateTest, TheLandingEntersTheLandingSubStateInPlace) {
  landed_ = 1;
  const struct {
    int32_t decided;
    uint8_t side, facing;
    uint32_t last;
    uint8_t turn;
  } cases[] = {{1, 1, 0, addr::Player_EnterRoundEndState, 0}, {0, 1, 0, addr::Player_EnterTurn, 1},
               {0, 1, 1, addr::Arcade_TestFlag584, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(&c - cases);
    decided_ = c.decided;
    PutU16(kPlayer + 0x3E, 0xFF00);
    PutU8(kPlayer + 0x1BE, c.side);
    PutU8(kPlayer + 0x12, c.facing);
    PutU8(kPlayer + 0x04, 2);
    PutU8(kPlayer + 0x181, 1);
    PutU8(kPlayer + 0x16C, 1);
    // A value that neither branch writes, so that a 0 afterwards proves the byte was cleared and
    // not just left alone.
    PutU8(kPlayer + 0x2BE, 0x55);
    Call(addr::Player_AirStep);
    EXPECT_EQ(U8(kPlayer + 0x04), 4u);
    EXPECT_EQ(U8(kPlayer + 0x1A), 7u);
    EXPECT_EQ(U8(kPlayer + 0x181), 0u);
    EXPECT_EQ(U8(kPlayer + 0x16C), 1u);  // the follow-up byte is left for later
    EXPECT_EQ(CallsTo(addr::Player_SetAnimationFirst)[0].d[1] & 0xFFFF, 0x0Au);
    EXPECT_EQ(Called().back(), c.last);
    // Landing returns before the usual animation step, so the animation just started is not
    // advanced in the same frame.
    EXPECT_EQ(CallsTo(addr::CurObj_StepAnimation).size(), 0u);
    if (!c.decided) EXPECT_EQ(U8(kPlayer + 0x2BE), c.turn);
  }
}

// Fighters 5 and 11 rebound when the height is at least 0x68, the horizontal velocity is not zero,
// the cooldown is 0, the flag at 0x584 is clear and the input holds the direction bit of the edge.
// A nonzero +0x5B takes precedence over +0x48 as the source of that bit, so 2 there with input 2
// rebounds although +0x48 says 1. Bit 1 gives facing 0 and bit 2 gives facing 1.
TEST_F(AirStateTest, TheEdgeRebound) {
  const struct {
    uint8_t fighter, decided, cooldown;
    uint16_t height, vx;
    uint8_t wall, block;
    uint16_t input;
    bool rebounds;
    uint8_t facing;  // the edge's direction bit
    uint8_t cooldown_after;
  } cases[] = {
      {11, 0, 0, 0x68, 0x100, 1, 0, 0x0001, true, 0, 0},  {11, 0, 0, 0x67, 0x100, 1, 0, 0x0001, false, 0, 0},
      {5, 0, 0, 0x90, 0x100, 0, 2, 0x0002, true, 1, 0},   {5, 0, 0, 0x90, 0x100, 1, 2, 0x0002, true, 1, 0},
      {5, 0, 0, 0x90, 0x100, 1, 2, 0x0001, false, 0, 0},  // +0x5B decides which direction bit counts
      {11, 0, 3, 0x90, 0x100, 1, 0, 0x0001, false, 0, 2}, {11, 1, 3, 0x90, 0x100, 1, 0, 0x0001, false, 0, 3},
      {11, 0, 0, 0x90, 0x000, 1, 0, 0x0001, false, 0, 0}, {11, 0, 0, 0x90, 0x100, 0, 0, 0x0003, false, 0, 0},
      {4, 0, 3, 0x90, 0x100, 1, 0, 0x0001, false, 0, 3},  // other fighters: the cooldown is not touched
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(&c - cases);
    PutU8(kPlayer + 0x39D, c.fighter);
    PutU8(kRam + 0x584, c.decided);
    PutU8(kPlayer + 0x126, c.cooldown);
    PutU16(kPlayer + 0x0C, c.height);
    PutU16(kPlayer + 0x3C, c.vx);
    // A rising velocity keeps the landing check out of these cases, so the list of calls shows the
    // rebound alone.
    PutU16(kPlayer + 0x3E, 0x0100);
    PutU8(kPlayer + 0x48, c.wall);
    PutU8(kPlayer + 0x5B, c.block);
    PutU16(kPlayer + 0x390, c.input);
    // Neither 0 nor 1, so both possible facings show up as a write.
    PutU8(kPlayer + 0x12, 0x77);
    PutU8(kPlayer + 0x04, 0);
    PutU8(kPlayer + 0x12D, 0);
    PutU8(kPlayer + 0x195, 4);
    Call(addr::Player_AirStep);
    EXPECT_EQ(U8(kPlayer + 0x126), c.cooldown_after);
    if (!c.rebounds) {
      // Without a rebound the step carries on to its normal end, which is the animation step.
      EXPECT_EQ(Called().back(), addr::CurObj_StepAnimation);
      EXPECT_EQ(U8(kPlayer + 0x04), 0u);
      continue;
    }
    // The rebound replaces the rest of the step: the player has already moved this frame, but
    // there is no animation step after the new animation starts.
    EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::CurObj_AccelerateAndMove, addr::Player_ClearHitFlags,
                                               addr::SoundCmd_PlayCommonSound, addr::Player_SetAnimationFirst}));
    EXPECT_EQ(U8(kPlayer + 0x12), c.facing);
    EXPECT_EQ(U8(kPlayer + 0x04), 8u);
    EXPECT_EQ(U8(kPlayer + 0x12D), 6u);
    EXPECT_EQ(U8(kPlayer + 0x195), 0u);
    EXPECT_EQ(Calls().back().d[1] & 0xFFFF, c.fighter == 5 ? 0x50u : 0x4Cu);
  }
}

// The fighter's move check is called first and the sign of its answer decides. Zero goes on to the
// ordinary flight step, a negative answer restarts the reaction, and a positive one enters
// sub-state 6, sets +0x18B and runs the delay routine in the same frame.
TEST_F(AirStateTest, TheAirAttackCheckChoosesTheStep) {
  const struct {
    int32_t answer;
    std::vector<uint32_t> after;
    uint8_t sub;
  } cases[] = {
      {0, {addr::Player_AirStep}, 2},
      {-1, {addr::Player_RestartReaction}, 2},
      {1, {addr::Player_LoadFighterBytes195, addr::Player_DelayThenFly}, 6},
  };
  // This stub replaces the real flight step that SetUp installed, so the choice is tested without
  // the flight's own calls.
  Stub(addr::Player_AirStep);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer);
    air_ = c.answer;
    PutU8(kPlayer + 0x04, 2);
    PutU8(kPlayer + 0x18B, 0);
    Call(addr::Player_AirActionStep);
    std::vector<uint32_t> want{addr::Player_CallFighterMoveCheckC};
    want.insert(want.end(), c.after.begin(), c.after.end());
    EXPECT_EQ(Called(), want);
    EXPECT_EQ(U8(kPlayer + 0x04), c.sub);
    EXPECT_EQ(U8(kPlayer + 0x18B), c.answer > 0 ? 1u : 0u);
  }
}

}  // namespace
