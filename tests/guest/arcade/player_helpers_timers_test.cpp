// The animation setters, the state-8 entries and the hold timers with their count-downs by version.
#include <gtest/gtest.h>

#include <cstdint>

#include "guest/arcade/player_helpers/routines.h"
#include "tests/guest/arcade/arcade_flow_fixture.h"

namespace {

using pugil::testing::ArcadeFlowTest;
namespace addr = guest::addr;

// The fixture replaces the amount routines, the random byte and the animation starters with stubs.
// A count-down then depends only on the counter and on amount, and the tests can see which routine
// was asked by its call count.
class PlayerTimersTest : public ArcadeFlowTest {
 protected:
  static constexpr uint32_t kPlayer = kSide1, kOpponent = kSide2;
  // Each amount stub returns this in the low word of D3. It is read at call time, so a test may
  // change it between runs.
  uint16_t amount = 0;
  void SetUp() override {
    ArcadeFlowTest::SetUp();
    InstallTable(guest::routine_lists::arcade_player_helpers);
    arc().SetA(6, kPlayer);
    PutU16(kPlayer + 0x39E, 0xB00);
    for (const uint32_t amount_routine :
         {addr::Obj_InputMashAmount, addr::Obj_RandomMashAmount, addr::Opponent_HoldAmountOld})
      Stub(amount_routine, [this](vela::PPCContext&, uint8_t* b) { guest::Arc(b).SetDW(3, amount); });
    StubAll({addr::Player_SetAnimationFirst, addr::Player_RunAnimationStarter, addr::AnimStart_FromTable});
    // Only the low bits of the random byte choose a table column: 0x22 leads to column 2, which is
    // where TimersLoadARandomCount puts its values.
    Stub(addr::Arcade_RandomByte, [](vela::PPCContext&, uint8_t* b) { guest::Arc(b).SetDB(0, 0x22); });
  }
};

// The facing setter hands its starter over in A4. The other one takes the caller's selector in D6
// and multiplies it by 4, so 5 arrives at the starter as 20.
TEST_F(PlayerTimersTest, AnimationSettersPutTheirStarterInA4) {
  Run(addr::Player_SetAnimationFacing);
  ASSERT_EQ(Count(addr::Player_RunAnimationStarter), 1u);
  EXPECT_EQ(CallsTo(addr::Player_RunAnimationStarter)[0].a[4], addr::AnimStub_TableFacing);
  arc().SetDL(6, 5);
  Run(addr::Player_SetAnimationAlt);
  ASSERT_EQ(Count(addr::AnimStart_FromTable), 1u);  // through the selector given by the caller
  EXPECT_EQ(CallsTo(addr::AnimStart_FromTable)[0].d[6], 20u);
}

// The animation follows the new sub-state: 0x12 for 0 and 0x12 + 4 = 0x16 for 4. The entry by
// sub-state keeps 0 as 0 and turns 2 into 4. The 9s at +0x05 and +0x280 show that both fields are
// cleared.
TEST_F(PlayerTimersTest, StateEightEntries) {
  const struct {
    uint32_t routine;
    uint8_t sub_before, sub;
    uint16_t animation;
  } cases[] = {{addr::Player_EnterState8, 7, 0, 0x12},
               {addr::Player_EnterState8Sub4, 0, 4, 0x16},
               {addr::Player_EnterState8BySubState, 0, 0, 0x12},
               {addr::Player_EnterState8BySubState, 2, 4, 0x16}};
  for (const auto& c : cases) {
    PutU8(kPlayer + 0x04, c.sub_before);
    PutU8(kPlayer + 0x05, 9);
    PutU8(kPlayer + 0x280, 9);
    ClearCalls();
    Run(c.routine);
    EXPECT_EQ(U8(kPlayer + 0x03), 8);
    EXPECT_EQ(U8(kPlayer + 0x04), c.sub);
    EXPECT_EQ(U8(kPlayer + 0x05), 0);
    EXPECT_EQ(U8(kPlayer + 0x280), 0);
    ASSERT_EQ(Count(addr::Player_SetAnimationFirst), 1u);
    EXPECT_EQ(uint16_t(CallsTo(addr::Player_SetAnimationFirst)[0].d[1]), c.animation);
  }
}

// The table bytes are signed offsets to the base in D0: 40 - 3 = 37 and 40 + 5 = 45. The player's
// own timer also stores the result at +0x7E as the reload value and D1 at +0x150. The opponent's
// timer leaves +0x7E alone and clears +0x286.
TEST_F(PlayerTimersTest, TimersLoadARandomCount) {
  PutU8(0x83A35690u + 2, 0xFD);  // -3 at column 2
  PutU8(0x83A356B0u + 2, 5);
  arc().SetDB(0, 40);
  arc().SetDB(1, 0x07);
  Run(addr::CurObj_SetRandomTimer);
  EXPECT_EQ(U16(kPlayer + 0x7C), 37);
  EXPECT_EQ(U16(kPlayer + 0x7E), 37);
  EXPECT_EQ(U8(kPlayer + 0x150), 0x07);
  PutU8(kOpponent + 0x286, 1);
  // The base is loaded again because the random byte is returned in the same register.
  arc().SetDB(0, 40);
  Run(addr::Opponent_SetRandomTimer);
  EXPECT_EQ(U16(kOpponent + 0x7C), 45);
  EXPECT_EQ(U8(kOpponent + 0x286), 0);
  EXPECT_EQ(U16(kOpponent + 0x7E), 0);
}

// With the version flag set both count-downs ask the input routine. Without it the player's own
// uses the random routine and the opponent's uses the older hold amount. The opponent's count-down
// must pass the opponent in A4, or the amount would be worked out for another object.
TEST_F(PlayerTimersTest, CountDownsByVersion) {
  const struct {
    uint8_t version;
    uint32_t expected;
  } own[] = {{1, addr::Obj_InputMashAmount}, {0, addr::Obj_RandomMashAmount}};
  for (const auto& c : own) {
    PutU8(kPlayer + 0x382, c.version);
    ClearCalls();
    Run(addr::CurObj_CountDownWord7C);
    EXPECT_EQ(Count(c.expected), 1u);
  }
  const struct {
    uint8_t version;
    uint32_t expected;
  } other[] = {{1, addr::Obj_InputMashAmount}, {0, addr::Opponent_HoldAmountOld}};
  for (const auto& c : other) {
    PutU8(kOpponent + 0x382, c.version);
    ClearCalls();
    Run(addr::Opponent_CountDownWord7C);
    EXPECT_EQ(Count(c.expected), 1u);
    EXPECT_EQ(CallsTo(c.expected)[0].a[4], kOpponent);
  }
}

// The timer runs out on going below zero, not on reaching it: 5 - 5 = 0 reports 0, while 5 - 6 and
// 0 - 1 report 1. The player's own counter is then reloaded with the 50 from +0x7E, and the
// opponent's stays at 0xFFFF.
TEST_F(PlayerTimersTest, CountersRunOutBelowZero) {
  const struct {
    uint16_t counter, amount;
    uint32_t ran_out;
    uint16_t own_after, opponent_after;
  } cases[] = {{0, 1, 1, 50, 0xFFFF}, {5, 0, 0, 5, 5}, {5, 5, 0, 0, 0}, {5, 6, 1, 50, 0xFFFF}};
  for (const auto& c : cases) {
    amount = c.amount;
    PutU16(kPlayer + 0x7C, c.counter);
    PutU16(kPlayer + 0x7E, 50);
    Run(addr::CurObj_CountDownWord7C);
    EXPECT_EQ(arc().DL(0), c.ran_out);
    EXPECT_EQ(arc().FR(), int32_t(c.ran_out));
    EXPECT_EQ(U16(kPlayer + 0x7C), c.own_after);
    PutU16(kOpponent + 0x7C, c.counter);
    PutU16(kOpponent + 0x7E, 50);
    Run(addr::Opponent_CountDownWord7C);
    EXPECT_EQ(arc().DL(0), c.ran_out);
    EXPECT_EQ(U16(kOpponent + 0x7C), c.opponent_after);  // the opponent's counter is not reloaded
  }
}

// The early end reports 1 without asking for an amount, so the 30 left in the counter is not
// touched. A caller must go by D0 and not by the counter.
TEST_F(PlayerTimersTest, WorkRam584EndsTheOpponentsHoldAtOnce) {
  SetB(0x584, 1);
  PutU16(kOpponent + 0x7C, 30);
  Run(addr::Opponent_CountDownWord7C);
  EXPECT_EQ(arc().DL(0), 1u);
  EXPECT_EQ(U16(kOpponent + 0x7C), 30);
  EXPECT_EQ(Count(addr::Opponent_HoldAmountOld), 0u);
}

}  // namespace
