// A hit's base damage by attack code, the pool objects spawned with hits, and the player's second level.
#include <gtest/gtest.h>

#include <cstdint>

#include "guest/arcade/hit_damage/routines.h"
#include "tests/guest/arcade/arcade_flow_fixture.h"

namespace {

using pugil::testing::ArcadeFlowTest;
using pugil::testing::DescribeChanges;
namespace addr = guest::addr;

// Checks how an attack code becomes a base damage and a second value, how hit objects are filled
// in, and how a player's second level is worked out. SetUp points the routines' table pointers at
// areas whose entries encode their own index, so a wrong row, column or table shows up in the
// result. Codes below 32 look up a damage by level, while higher ones go through a record that
// follows the victim's vitality. Many tests take a snapshot after preparing memory and then
// require that nothing outside the listed ranges changed.
class HitBaseDamageTest : public ArcadeFlowTest {
 protected:
  static constexpr uint32_t kAttacker = kSide1, kVictim = kSide2;
  static constexpr uint32_t kRows = 0x40010000u, kRowsSecond = 0x40011000u, kSecond = 0x40012000u;
  static constexpr uint32_t kAlternative = 0x40012100u, kHigh = 0x40012200u, kRecords = 0x40013000u;
  static constexpr uint32_t kSecondValue = 0x83C19FA0u, kSavedCode = 0x83C19F9Cu;
  void SetUp() override {
    ArcadeFlowTest::SetUp();
    InstallTable(guest::routine_lists::arcade_hit_damage);
    // A6 is the attacker, which supplies the level and owns spawned objects; the victim is passed
    // in both A3 and A2.
    arc().SetA(6, kAttacker);
    arc().SetA(3, kVictim);
    arc().SetA(2, kVictim);
    PutU32(0x83B3D8BCu, kRows);
    PutU32(0x83B3D8B8u, kRowsSecond);
    PutU32(0x83B3D8C0u, kSecond);
    PutU32(0x83B3D8C4u, kAlternative);
    PutU32(0x83B3D8CCu, kHigh);
    PutU32(0x83B3D8C8u, kRecords);
    // Damage of code c at column l: c + l (the second table adds 100); negative for column 30.
    for (uint32_t c = 0; c < 32; ++c) {
      for (uint32_t l = 0; l < 32; ++l) {
        // One row of 32 signed bytes for each code, so code 5 at level 3 reads 8. Column 30 holds
        // 0xF0, which is -16 and must reach D4 as 0xFFF0.
        PutU8(kRows + 32 * c + l, uint8_t(l == 30 ? 0xF0 : c + l));
        PutU8(kRowsSecond + 32 * c + l, uint8_t(100 + c + l));
      }
      // The three word tables start at 0x100, 0x200 and 0x300, so the upper byte of a result names
      // its table and the lower byte its index.
      PutU16(kSecond + 2 * c, uint16_t(0x100 + c));
      PutU16(kAlternative + 2 * c, uint16_t(0x200 + c));
      PutU16(kHigh + 2 * c, uint16_t(0x300 + c));
    }
  }
  // Writes one 16-byte record of five words: the shift, the low limit with its damage, then the
  // high limit with its damage.
  void Record(uint32_t index, uint8_t shift, uint16_t low, uint16_t low_damage, uint16_t high, uint16_t high_damage) {
    const uint32_t r = kRecords + 16 * index;
    PutU16(r, shift);
    PutU16(r + 2, low);
    PutU16(r + 4, low_damage);
    PutU16(r + 6, high);
    PutU16(r + 8, high_damage);
  }
  void Damage(uint16_t code) {
    arc().SetDW(2, code);
    Run(addr::Hit_BaseDamage);
  }
};

TEST_F(HitBaseDamageTest, CodesBelow32ReadTheLevelColumn) {
  // The raise adds 7 to the level before the lookup, so level 3 reads column 10 and code 5 gives 5
  // + 10 = 15. The cap at column 31 keeps the read inside the code's own row.
  const struct {
    uint16_t code, level;
    uint8_t rule, extra, version, mode;
    uint16_t second_tables, d4, d5, second_value;
  } cases[] = {
      {5, 3, 0, 0, 0, 0, 0, 8, 0x105, 0x105},
      {0x85, 3, 0, 0, 0, 0, 0, 8, 0x105, 0x205},  // bit 7: the alternative second value
      {0x40, 3, 0, 0, 0, 0, 0, 3, 0x100, 0x100},  // bit 6 is masked off
      {5, 3, 0, 0, 0, 0, 1, 108, 0x105, 0x105},   // the second damage table
      {5, 30, 0, 0, 0, 0, 0, 0xFFF0, 0x105, 0x105},  // a negative byte is sign-extended
      {5, 3, 1, 1, 1, 0, 0, 15, 0x105, 0x105},    // the extra fighter's raise
      {5, 26, 1, 1, 1, 0, 0, 36, 0x105, 0x105},   // 26 + 7 stops at 31
      {5, 25, 1, 1, 1, 0, 0, 36, 0x105, 0x105},   // 25 + 7 lands on 32, past the row: stops at 31
      {5, 24, 1, 1, 1, 0, 0, 36, 0x105, 0x105},   // 24 + 7 is the row's last column itself
      {5, 3, 1, 1, 0, 2, 0, 15, 0x105, 0x105},    // game mode 2 raises without the version flag
      {5, 3, 1, 1, 0, 1, 0, 8, 0x105, 0x105},     // other modes need it
      {5, 3, 0, 1, 1, 0, 0, 8, 0x105, 0x105},     // the rule byte is needed
      {5, 3, 1, 0, 1, 0, 0, 8, 0x105, 0x105},     // and the extra-fighter flag
  };
  for (const auto& c : cases) {
    // The level comes from the attacker, but the extra-fighter and version bytes come from the
    // victim.
    PutU16(kAttacker + 0x58, c.level);
    PutU8(0x83A3876Du, c.rule);
    PutU8(kVictim + 0x3C1, c.extra);
    PutU8(kVictim + 0x382, c.version);
    PutU8(0x83CA294Fu, c.mode);
    SetW(0x380, c.second_tables);
    // Taken after the inputs are written, so any difference comes from the routine.
    const auto before = Snapshot();
    Damage(c.code);
    EXPECT_EQ(arc().DW(4), c.d4) << std::hex << c.code << " level " << std::dec << c.level;
    EXPECT_EQ(arc().DW(5), c.d5);
    EXPECT_EQ(U16(kSecondValue), c.second_value);
    EXPECT_EQ(U16(kSavedCode), c.code);
    const auto changes = before.ChangesOutside({{kSavedCode, 2}, {kSecondValue, 2}, Registers()});
    EXPECT_TRUE(changes.empty()) << DescribeChanges(changes);
  }
}

// Up to the low limit and from the high limit on, the damage is fixed at 7 or 50. In between it is
// the vitality less its shifted value: 41 - (41 >> 2) = 31 and 100 - 25 = 75.
TEST_F(HitBaseDamageTest, CodesFrom32FollowTheVictimsVitality) {
  Record(3, 2, 40, 7, 120, 50);
  Record(4, 20, 40, 7, 120, 50);
  const struct {
    uint16_t code, vitality, d4;
  } cases[] = {
      {35, 40, 7},     {35, 0, 7},    {35, 41, 41 - 10},  {35, 100, 75},  // the shift leaves vitality >> 2
      {35, 119, 119 - 29}, {35, 120, 50}, {35, 0xFFFF, 50},  // a negative vitality is large unsigned
      {36, 100, 100},  // a shift of 16 or more leaves nothing
      {0xA3, 41, 31},
  };
  for (const auto& c : cases) {
    PutU16(kVictim + 0x2C, c.vitality);
    Damage(c.code);
    EXPECT_EQ(arc().DW(4), c.d4) << c.code << " " << c.vitality;
    // Bits 6 and 7 are masked off before 32 is subtracted: 0xA3 gives 35 and so record 3, the same
    // as code 35. Bit 7 then only changes the stored second value.
    const uint16_t index = uint16_t((c.code & 0x3F) - 32);
    EXPECT_EQ(arc().DW(5), 0x300 + index);
    EXPECT_EQ(U16(kSecondValue), (c.code & 0x80) ? 0x200 + index : 0x300 + index);
  }
}

// Adds an object pool that can be switched to empty. A successful allocation returns kObject in
// A4, while a failed one clears D0 and FR and leaves A4 alone.
class HitSpawnTest : public HitBaseDamageTest {
 protected:
  static constexpr uint32_t kObject = kRam + 0x2000;
  // Read by the stub on each call, so a test can set it after SetUp.
  bool pool_empty = false;
  void SetUp() override {
    HitBaseDamageTest::SetUp();
    Stub(addr::Obj_Alloc, [this](vela::PPCContext&, uint8_t* b) {
      guest::Arc a(b);
      a.SetFA(0);
      a.SetDL(0, pool_empty ? 0 : 1);
      a.SetFR(pool_empty ? 0 : 1);
      if (!pool_empty) a.SetA(4, kObject);
    });
  }
};

// D4 and D5 are signed offsets from the owner's position: 100 - 10 = 90 and 5 + 30 = 35. D3
// supplies the byte at 0x21, and the facing is copied from the object in A3, not from the owner in
// A6.
TEST_F(HitSpawnTest, Type20TakesTheOwnersPositionAndTheFacingOfA3) {
  PutU16(kAttacker + 0x08, 100);
  PutU16(kAttacker + 0x0C, 5);
  PutU8(kVictim + 0x12, 1);
  arc().SetDB(3, 9);
  arc().SetDW(4, 0xFFF6);  // -10
  arc().SetDW(5, 30);
  const auto before = Snapshot();
  Run(addr::Obj_SpawnType20);
  EXPECT_EQ(U8(kObject + 0x00), 1);
  EXPECT_EQ(U8(kObject + 0x20), 0x20);
  EXPECT_EQ(U8(kObject + 0x21), 9);
  EXPECT_EQ(U16(kObject + 0x08), 90);
  EXPECT_EQ(U16(kObject + 0x0C), 35);
  EXPECT_EQ(U16(kObject + 0x28), uint16_t(kAttacker));
  EXPECT_EQ(U8(kObject + 0x12), 1);
  // The stack is allowed to change as well, since the routine may save registers there.
  const auto changes = before.ChangesOutside({{kObject, 0xC0}, Registers(), Stack()});
  EXPECT_TRUE(changes.empty()) << DescribeChanges(changes);
}

TEST_F(HitSpawnTest, AnEmptyPoolSpawnsNothing) {
  pool_empty = true;
  // A recognisable value that must survive: with no object to fill, A4 stays as the caller left it
  // and nothing is written to work RAM, including the mark that type 38 sets on success.
  arc().SetA(4, 0x12345678u);
  for (const uint32_t routine : {addr::Obj_SpawnType20, addr::Obj_SpawnType38}) {
    const auto before = Snapshot();
    Run(routine);
    EXPECT_EQ(arc().A(4), 0x12345678u);
    const auto changes = before.ChangesOutside({Registers(), Stack()});
    EXPECT_TRUE(changes.empty()) << DescribeChanges(changes);
  }
}

TEST_F(HitSpawnTest, Type38IsMarkedAndHeldByAForcedEntry) {
  Run(addr::Obj_SpawnType38);
  EXPECT_EQ(U8(kObject + 0x00), 1);
  EXPECT_EQ(U8(kObject + 0x20), 0x38);
  EXPECT_EQ(U8(kObject + 0x21), 1);
  EXPECT_EQ(U8(kObject + 0x46), 1);
  EXPECT_EQ(B(0x59D), 1);
  EXPECT_EQ(U16(kObject + 0x08), 0);
  // Starts from fresh memory, because the first spawn left 0x59D at 1 and the check below needs it
  // to be 0.
  SetUp();
  SetB(0x496, 1);
  Run(addr::Obj_SpawnType38);
  // Flag 0x496 is tested before the pool is touched, so no object is taken.
  EXPECT_EQ(Count(addr::Obj_Alloc), 0u);
  EXPECT_EQ(B(0x59D), 0);
}

// The level is the smaller of two: one looked up by vitality, one derived from the counter at
// 0x580. Vitality 144 gives 144 / 20 = 7 and counter 40 gives 1, so the result is 1; vitality 60
// with counter 255 gives 3.
TEST_F(HitBaseDamageTest, SecondLevelIsTheSmallerOfVitalityAndCounterLevels) {
  constexpr uint32_t kLevels = 0x40014000u;
  PutU32(0x83B57DE0u, kLevels);
  for (uint32_t v = 0; v <= 144; ++v) PutU8(kLevels + v, uint8_t(v / 20));  // 0 to 7
  // One past the last valid entry, with a value that would stand out if the cap at 144 failed.
  PutU8(kLevels + 145, 0x7F);                                             // never read
  const struct {
    uint16_t vitality;
    uint8_t counter;
    uint16_t level;
  } cases[] = {
      {144, 255, 7}, {144, 40, 1}, {144, 15, 0}, {144, 16, 1}, {144, 48, 2}, {144, 128, 7}, {144, 127, 6},
      {60, 255, 3},  {0xFFFF, 255, 0},                                   // a knocked-out player counts 0
      {200, 255, 7},                                                     // above 144 reads entry 144
  };
  for (const auto& c : cases) {
    arc().SetA(6, kAttacker);
    PutU16(kAttacker + 0x2C, c.vitality);
    SetB(0x580, c.counter);
    const auto before = Snapshot();
    Run(addr::Player_ComputeLevel1D6);
    EXPECT_EQ(U16(kAttacker + 0x1D6), c.level) << c.vitality << " " << int(c.counter);
    const auto changes = before.ChangesOutside({{kAttacker + 0x1D6, 2}, Registers()});
    EXPECT_TRUE(changes.empty()) << DescribeChanges(changes);
  }
  for (const uint32_t force : {0x55Au, 0x3C9u}) {
    // The counter of 0 would pull the level down to 0, so a result of 7 shows that the flag
    // overrides it. Both flags are cleared first so that each is tried alone.
    SetB(0x580, 0);
    SetB(0x55A, 0);
    SetB(0x3C9, 0);
    SetB(force, 1);
    Run(addr::Player_ComputeLevel1D6);
    EXPECT_EQ(U16(kAttacker + 0x1D6), 7) << std::hex << force;
  }
}

TEST_F(HitBaseDamageTest, RefreshComputesTheLevelThenFillsTheTable) {
  Stub(addr::Player_FillTable1D8);
  // Forces the level to 7, which makes the result known without preparing a level table.
  SetB(0x55A, 1);
  Run(addr::Player_RefreshLevelState);
  EXPECT_EQ(U16(kAttacker + 0x1D6), 7);
  EXPECT_EQ(Count(addr::Player_FillTable1D8), 1u);
}

}  // namespace
