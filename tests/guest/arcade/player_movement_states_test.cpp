// The script-driven player's movement state entries, jump and fall starts and hold switches.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "guest/arcade/player_script/routines.h"
#include "tests/guest/arcade/arcade_flow_fixture.h"

namespace {

using pugil::testing::ArcadeFlowTest;
namespace addr = guest::addr;

constexpr uint32_t kMe = ArcadeFlowTest::kSide1;
// Stand-alone stub addresses for the sub-state tables, one for each of the states 0, 2 and 4.
// Every word of a table gets the same stub, so the last call shows which state's table was used,
// not which entry.
constexpr uint32_t kSubA = 0x826A0000u, kSubB = 0x826A0100u, kSubC = 0x826A0200u;

// Stubs the animation, sound, attack and sub-state calls, so the tests see just the fields a
// routine writes and the calls it makes. A6 must hold the player record before a routine runs.
class MovementStatesTest : public ArcadeFlowTest {
 protected:
  void SetUp() override {
    ArcadeFlowTest::SetUp();
    InstallTable(guest::routine_lists::arcade_player_script);
    StubAll({addr::Arcade_TestGlobal496, addr::Player_ClearByte1B2, addr::Arcade_CallHelperSavingA6,
             addr::Player_SetAnimation, addr::Player_SetAnimationFirst, addr::Player_SetAnimationFacing,
             addr::SoundCmd_PlayCommonSound, addr::Cpu_EnterAttackState, kSubA, kSubB, kSubC});
    // With 0 here the entries go on to their sub-state. A test that wants the reaction to win
    // answers 1 instead.
    Answer(addr::Cpu_TryReactionSlot, 0);
    Answer(addr::Cpu_TestHoldKind1, 0);
    PutWords(0x83A25180u, {kSubA, kSubA});
    PutWords(0x83A25188u, {kSubB, kSubB});
    PutWords(0x83A25190u, {kSubC, kSubC, kSubC, kSubC, kSubC});
    arc().SetA(6, kMe);
  }
};

// Checks the entries in pairs: the script-side ones ask for another pass and try a reaction slot
// first, the plain ones only set the state and sub-state. Both kinds run the sub-state routine
// within the same call.
TEST_F(MovementStatesTest, EntriesRunTheirFirstSubState) {
  const struct {
    const char* name;
    uint32_t routine;
    uint8_t state, sub;
    uint32_t sub_routine;
    bool another_pass, checks_pending;
  } cases[] = {
      {"stand", addr::Player_EnterStand, 0, 0, kSubA, true, true},
      {"reset move state", addr::Player_ResetMoveState, 0, 0, kSubA, false, false},
      {"crouch", addr::PlayerScript_EnterCrouch, 2, 0, kSubB, true, true},
      {"state 2", addr::Player_EnterState2, 2, 0, kSubB, false, false},
      {"rise", addr::Player_EnterRise, 2, 2, kSubB, false, false},
      {"landing", addr::Player_EnterLanding, 4, 4, kSubC, true, true},
      {"state 4 sub 4", addr::Player_EnterState4Sub4, 4, 4, kSubC, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ClearCalls();
    PutU8(kMe + 0x258, 0);
    // 9 is no expected state or sub-state, and 5 is not the cleared value, so a missing write
    // shows up.
    PutU8(kMe + 0x03, 9);
    PutU8(kMe + 0x04, 9);
    PutU8(kMe + 0x287, 5);
    Run(c.routine);
    EXPECT_EQ(U8(kMe + 0x03), c.state);
    EXPECT_EQ(U8(kMe + 0x04), c.sub);
    EXPECT_EQ(U8(kMe + 0x258), c.another_pass ? 1 : 0);
    // The entries that ask for another pass also clear this byte; in the others the 5 must
    // survive.
    EXPECT_EQ(U8(kMe + 0x287), c.another_pass ? 0 : 5);
    EXPECT_EQ(Count(addr::Cpu_TryReactionSlot), c.checks_pending ? 1u : 0u);
    EXPECT_EQ(Targets().back(), c.sub_routine);
  }
}

TEST_F(MovementStatesTest, APendingScriptActionTakesOver) {
  Answer(addr::Cpu_TryReactionSlot, 1);
  for (const uint32_t routine : {addr::Player_EnterStand, addr::PlayerScript_EnterCrouch, addr::Player_EnterLanding}) {
    ClearCalls();
    Run(routine);
    // The reaction test being the last call proves that no sub-state routine ran after it.
    EXPECT_EQ(Targets().back(), addr::Cpu_TryReactionSlot);
  }
  // The landing still restarts its counter and plays its sound.
  EXPECT_EQ(U8(kMe + 0x1A), 7);
  // The calls are cleared on each turn of the loop, so this counts just the last routine. The
  // landing entry must stay last in the list.
  EXPECT_EQ(Count(addr::SoundCmd_PlayCommonSound), 1u);
}

TEST_F(MovementStatesTest, StandSetsTheStandingMovement) {
  PutU8(kMe + 0x11, 1);
  Run(addr::Player_EnterStand);
  EXPECT_EQ(U8(kMe + 0x11), 3);
  EXPECT_EQ(U8(kMe + 0x57), 3);
}

TEST_F(MovementStatesTest, JumpVelocitiesFromTheFightersTable) {
  constexpr uint32_t kTables = 0x40D00000u;
  PutU32(0x83B3D1D4u, kTables);
  // Fighter 2's table, direction 1: vx 0x0200, ax 0x0010, vy 0x0600, ay 0x0048.
  PutWords(kTables + 2 * 32 + 8, {0x02000010u, 0x06000048u});
  // Table 16 is read in place of the fighter's own when +0x3C1 is set.
  PutWords(kTables + 16 * 32 + 8, {0x03000020u, 0x07000050u});
  const struct {
    uint8_t facing, extra;
    uint16_t vx, ax, vy;
    uint8_t movement;
  } cases[] = {{0, 0, 0x0200, 0x0010, 0x0600, 1}, {1, 0, 0xFE00, 0xFFF0, 0x0600, 0}, {0, 1, 0x0300, 0x0020, 0x0700, 1}};
  for (const auto& c : cases) {
    PutU8(kMe + 0x39D, 2);
    PutU8(kMe + 0x3C1, c.extra);
    PutU8(kMe + 0x12, c.facing);
    PutU8(kMe + 0x227, 1);
    Run(addr::PlayerScript_StartJump);
    EXPECT_EQ(U8(kMe + 0x03), 4);
    EXPECT_EQ(U16(kMe + 0x3C), c.vx);
    EXPECT_EQ(U16(kMe + 0x40), c.ax);
    EXPECT_EQ(U16(kMe + 0x3E), c.vy);
    EXPECT_EQ(U8(kMe + 0x11), c.movement);
    // The calls pile up over the cases, so the last one belongs to the current case.
    EXPECT_EQ(CallsTo(addr::Player_SetAnimationFacing).back().d[1] & 0xFFFF, 8u);
  }
}

TEST_F(MovementStatesTest, FallFromRest) {
  // A fall from rest must drop the old horizontal velocity, so it starts from a nonzero one.
  PutU16(kMe + 0x3C, 5);
  Run(addr::Player_StartFallCall);
  EXPECT_EQ(U8(kMe + 0x03), 4);
  EXPECT_EQ(U8(kMe + 0x04), 2);
  EXPECT_EQ(U16(kMe + 0x3C), 0);
  EXPECT_EQ(U16(kMe + 0x42), 0x48);
  EXPECT_EQ(U8(kMe + 0x181), 1);
  EXPECT_EQ(CallsTo(addr::Player_SetAnimationFirst)[0].d[1] & 0xFFFF, 0x10u);
}

TEST_F(MovementStatesTest, AttacksByStance) {
  // The crouch flag 1 must arrive as stance 2. The whole of D0 is compared, so its upper bits must
  // be zero too.
  for (const auto& [crouch, stance] : {std::pair{0, 0u}, std::pair{1, 2u}}) {
    ClearCalls();
    PutU8(kMe + 0x147, 1);
    PutU8(kMe + 0x212, uint8_t(crouch));
    Run(addr::Player_CheckAttackOrJump);
    EXPECT_EQ(CallsTo(addr::Cpu_EnterAttackState)[0].d[0], stance);
  }
}

TEST_F(MovementStatesTest, HoldSwitchesKeepPoseAndTime) {
  const struct {
    uint32_t routine;
    uint8_t sub;
    uint16_t animation;
  } cases[] = {{addr::Player_SwitchSubState0Anim12, 0, 0x12}, {addr::Player_SwitchSubState2Anim14, 2, 0x14},
               {addr::Player_SwitchSubState4Anim16, 4, 0x16}, {addr::Player_SwitchSubState6Anim18, 6, 0x18}};
  for (const auto& c : cases) {
    ClearCalls();
    PutU8(kMe + 0x15, 3);
    PutU16(kMe + 0x18, 9);
    // Writes 30 over the frame time when the animation is set. The routine has to save the 9
    // before the call and put it back afterwards for the check below to hold.
    Stub(addr::Player_SetAnimation, [this](vela::PPCContext&, uint8_t*) { PutU16(kMe + 0x18, 30); });
    Run(c.routine);
    EXPECT_EQ(U8(kMe + 0x04), c.sub);
    EXPECT_EQ(U16(kMe + 0x18), 9);
    const auto anim = CallsTo(addr::Player_SetAnimation);
    ASSERT_EQ(anim.size(), 1u);
    EXPECT_EQ(anim[0].d[1] & 0xFFFF, c.animation);
    // The pose byte from +0x15 is handed on in the low byte of D0, so the new animation begins at
    // the same pose.
    EXPECT_EQ(anim[0].d[0] & 0xFF, 3u);
  }
  // The held and released switches choose between the four routines above by variant: 0 gives
  // animations 0x12 and 0x14, 1 gives 0x16 and 0x18.
  for (const auto& [variant, held, released] : {std::tuple{0, 0x12, 0x14}, std::tuple{1, 0x16, 0x18}}) {
    ClearCalls();
    Answer(addr::Cpu_TestHoldKind1, variant);  // FR = +0x27B - 1: 0 for the standing variant
    Run(addr::Player_SwitchHeldSubState);
    Run(addr::Player_SwitchReleasedSubState);
    const auto anim = CallsTo(addr::Player_SetAnimation);
    ASSERT_EQ(anim.size(), 2u);
    EXPECT_EQ(anim[0].d[1] & 0xFFFF, uint32_t(held));
    EXPECT_EQ(anim[1].d[1] & 0xFFFF, uint32_t(released));
  }
}

}  // namespace
