// The script-driven player's set-up, request reset with its channel dispatch, and the planned air attack.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "guest/arcade/player_script/routines.h"
#include "tests/guest/arcade/arcade_flow_fixture.h"

namespace {

using pugil::testing::ArcadeFlowTest;
namespace addr = guest::addr;

// Each test writes the player's fields straight into guest memory, runs one script routine, then
// reads back the fields and the recorded calls. The fixture installs the routine table and then
// stubs the callees, so what a test sees comes from the routine under test and the answers it was
// given. A6 must hold the player under test, which SetUp arranges; the second side serves as the
// opponent.
constexpr uint32_t kMe = ArcadeFlowTest::kSide1, kHim = ArcadeFlowTest::kSide2;
// Stubbed in SetUp and planted in the dispatch tables by the tests, so one recorded call shows
// that the right entry was picked.
constexpr uint32_t kRoutine = 0x826C0000u;

class SetUpTest : public ArcadeFlowTest {
 protected:
  void SetUp() override {
    ArcadeFlowTest::SetUp();
    InstallTable(guest::routine_lists::arcade_player_script);
    StubAll({addr::Player_InitFromFighterData, addr::Obj_SpawnType8F, addr::Cpu_LoadReactionBox, addr::Cpu_EnterSituation,
             addr::Cpu_UpdateMatchPointFlag, addr::Player_SetAnimationFirst, addr::Cpu_ClearStepsAfterSituation,
             addr::Cpu_ReturnToBaseLevelQuiet, addr::Cpu_AirStep, addr::CurObj_AccelerateAndMove,
             addr::CurObj_StepAnimation, kRoutine});
    // An answer of 0 means that no fighter routine took over, so Player_AirAttackCheck goes on to
    // Cpu_AirStep; the takeover test answers -1 instead.
    Answer(addr::Cpu_RunFighterAirAttack, 0);
    Answer(addr::ExtraFighter_AirAttackStart, 0);
    Answer(addr::Fighter13_AirAttackStart, 0);
    Answer(addr::Fighter7_AirAttackStart, 0);
    arc().SetA(6, kMe);
    PutU16(kMe + 0x39E, 0xB00);
  }
};

TEST_F(SetUpTest, FightStart) {
  constexpr uint32_t kLimits = 0x41000000u;
  PutU32(0x83B3D2DCu, kLimits);
  // Entries are four bytes, indexed by the fighter id at +0x39D: id 3 reads 0x00110022, whose high
  // half 0x11 lands in +0x23A and low half 0x22 in +0x23C.
  PutWords(kLimits + 4 * 3, {0x00110022u});
  PutU8(kMe + 0x39D, 3);
  PutU8(kMe + 0x3C1, 1);  // the extra fighter still takes its own id's limits
  PutU8(kMe + 0x02, 4);
  Run(addr::Player_InitFightState);
  EXPECT_EQ(U8(kMe + 0x02), 6);
  EXPECT_EQ(U8(kMe + 0x273), 2);
  EXPECT_EQ(U8(kMe + 0x11), 2);
  EXPECT_EQ(U8(kMe + 0x57), 2);
  EXPECT_EQ(U16(kMe + 0x23A), 0x11);
  EXPECT_EQ(U16(kMe + 0x23C), 0x22);
  EXPECT_EQ(CallsTo(addr::Player_SetAnimationFirst)[0].d[1] & 0xFFFF, 2u);
  EXPECT_EQ(Targets().front(), addr::Player_InitFromFighterData);
}

TEST_F(SetUpTest, ResetClearsTheRequestsAndDispatchesTheChannelByte) {
  PutWords(0x83A25178u, {0x01F00000u});  // channel 0: the byte at +0x1F0
  // The low nibble 2 is twice the entry number, so it selects the second word and passes over the
  // zero in front of it.
  PutWords(0x83A2516Cu, {0, kRoutine});
  PutU8(kMe + 0x1F0, 0x32);              // low nibble 2
  for (const uint32_t f : {0x270u, 0x147u, 0x213u, 0x22Bu, 0x215u, 0x255u, 0x161u}) PutU8(kMe + f, 1);
  Run(addr::Player_ResetStateFields);
  for (const uint32_t f : {0x270u, 0x147u, 0x213u, 0x22Bu, 0x215u, 0x255u, 0x161u}) EXPECT_EQ(U8(kMe + f), 0) << f;
  EXPECT_EQ(U8(kMe + 0x211) & 2, 2);
  ASSERT_EQ(Count(kRoutine), 1u);
  EXPECT_EQ(CallsTo(kRoutine)[0].d[6] & 0xFF, 0x32u);
}

TEST_F(SetUpTest, HighDispatchByChannel) {
  PutWords(0x83A2515Cu, {0, 0, 0, kRoutine});
  // Channel 6 returns to base level; channel 4 does so unless both +0x1AC and +0x198 are set, and
  // then it neither returns nor dispatches; channel 0 goes through the table.
  const struct {
    uint8_t channel, flag1ac, repeat;
    bool returns, runs;
  } cases[] = {{6, 0, 0, true, false}, {4, 0, 1, true, false}, {4, 1, 0, true, false},
               {4, 1, 1, false, false}, {0, 0, 0, false, true}};
  for (const auto& c : cases) {
    ClearCalls();
    PutU8(kMe + 0x200, c.channel);
    PutU8(kMe + 0x1AC, c.flag1ac);
    PutU8(kMe + 0x198, c.repeat);
    PutU8(kMe + 0x201, 1);
    arc().SetDW(6, 0x0066);  // high nibble 6: the fourth entry
    Run(addr::Player_ScriptDispatchHigh);
    EXPECT_EQ(U8(kMe + 0x201), 0);
    EXPECT_EQ(Count(addr::Cpu_ReturnToBaseLevelQuiet), c.returns ? 1u : 0u);
    EXPECT_EQ(Count(kRoutine), c.runs ? 1u : 0u);
  }
}

TEST_F(SetUpTest, PlannedAirAttack) {
  // An opponent at 0x40 is high, and +0x182 against +0x228 decides: 40 within 50 attacks, 60 does
  // not. At 0x10 he is low, and the player must first be falling or have reached the height in
  // +0x23C: 20 of 30 while rising at 5 waits, the same height at -5 attacks, and 30 of 30 passes
  // but then fails on distance 60 against 50.
  const struct {
    const char* name;
    uint8_t planned;
    uint16_t his_y, limit228, d182, my_y, height, d184, limit238, limit23A;
    int16_t vy;
    bool attack;
  } cases[] = {
      {"nothing planned", 0, 0x40, 0xFFFF, 0, 0, 0, 0, 0, 0, 0, false},
      {"high opponent within the limit", 1, 0x40, 50, 40, 0, 0, 0, 0, 0, 0, true},
      {"high opponent too far", 1, 0x40, 50, 60, 0, 0, 0, 0, 0, 0, false},
      {"low opponent, not high enough yet", 1, 0x10, 0, 10, 20, 30, 10, 50, 50, 5, false},
      {"low opponent, falling, within both limits", 1, 0x10, 0, 10, 20, 30, 10, 50, 50, -5, true},
      {"low opponent, height reached, too far", 1, 0x10, 0, 60, 30, 30, 10, 50, 50, 5, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ClearCalls();
    PutU8(kMe + 0x22B, c.planned);
    PutU16(kHim + 0x0C, c.his_y);
    PutU16(kMe + 0x228, c.limit228);
    PutU16(kMe + 0x182, c.d182);
    PutU16(kMe + 0x184, c.d184);
    PutU16(kMe + 0x0C, c.my_y);
    PutU16(kMe + 0x23C, c.height);
    PutU16(kMe + 0x238, c.limit238);
    PutU16(kMe + 0x23A, c.limit23A);
    // A speed of -5 is stored as 0xFFFB, its 16-bit two's complement form.
    PutU16(kMe + 0x3E, uint16_t(c.vy));
    PutU8(kMe + 0x04, 0);
    Run(addr::Player_AirAttackCheck);
    EXPECT_EQ(Count(addr::Cpu_RunFighterAirAttack), c.attack ? 1u : 0u);
    EXPECT_EQ(Count(addr::Cpu_AirStep), 1u);
    EXPECT_EQ(U8(kMe + 0x04), c.attack ? 8 : 0);
  }
}

TEST_F(SetUpTest, AFighterRoutineTakesOver) {
  PutU8(kMe + 0x22B, 1);
  PutU16(kHim + 0x0C, 0x40);
  Answer(addr::Cpu_RunFighterAirAttack, -1);
  PutU8(kMe + 0x04, 4);
  Run(addr::Player_AirAttackCheck);
  // The takeover is recorded in +0x18B, and the player is moved by CurObj_AccelerateAndMove in
  // place of Cpu_AirStep.
  EXPECT_EQ(U8(kMe + 0x18B), 1);
  EXPECT_EQ(U8(kMe + 0x04), 0);
  EXPECT_EQ(Count(addr::CurObj_AccelerateAndMove), 1u);
  EXPECT_EQ(Count(addr::Cpu_AirStep), 0u);
  ClearCalls();
  PutU8(kMe + 0x47, 1);  // frozen: neither moves nor animates
  Run(addr::Player_AirAttackCheck);
  EXPECT_EQ(Count(addr::CurObj_AccelerateAndMove), 0u);
  ClearCalls();
  PutU8(kMe + 0x39D, 13);
  PutU8(kMe + 0x14D, 1);
  Run(addr::Player_AirAttackCheck);  // fighter 13 without its routine taking over: the plain step
  EXPECT_EQ(Count(addr::Fighter13_AirAttackStart), 1u);
  EXPECT_EQ(Count(addr::Cpu_AirStep), 1u);
}

}  // namespace
