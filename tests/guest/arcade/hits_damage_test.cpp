// Hit damage: the base damage by strength and level with its task words, the special strengths by the
// defender's vitality, the variance and defence cut, the low-vitality cut, the chip shift and the task push.
#include <gtest/gtest.h>

#include <cstdint>

#include "guest/arcade/hits/hit_scratch.h"
#include "guest/arcade/hits/routines.h"
#include "guest/arcade/hits/rule_flags.h"
#include "tests/guest/arcade/arcade_core_fixture.h"

namespace {

using pugil::testing::ArcadeCoreTest;
using pugil::testing::kArcadeWorkRam;
namespace addr = guest::addr;
namespace hits = guest::arcade::hits;
namespace rf = guest::arcade::rule_flags;

// Runs the damage steps on synthetic tables and checks what they leave in D6 (the damage) and D5
// (the defence). The tables are filled so that an entry tells its own row and column, which lets
// an expected number show exactly which entry was read. Each guest call runs one step by itself,
// with the attacker in A6, the defender in A2 and the attack record in A3, so a test of a later
// step puts the incoming damage into D6 by hand. Several loops call a routine repeatedly after one
// SetUp and therefore rely on those three registers surviving the call.
constexpr uint32_t kAttacker = kArcadeWorkRam + 0x700, kDefender = kArcadeWorkRam + 0xB00;
constexpr uint32_t kShot = kArcadeWorkRam + 0x2000;
constexpr uint32_t kRecord = 0x40100000u;
constexpr uint32_t kBaseA = 0x40200000u, kBaseB = 0x40210000u, kDefence = 0x40220000u, kVariance = 0x40230000u;
constexpr uint32_t kLowVitality = 0x40240000u, kTasks = 0x40250000u, kFinishTasks = 0x40251000u;
constexpr uint32_t kSpecial = 0x40260000u, kSpecialTasks = 0x40261000u, kSpecialFinishTasks = 0x40262000u;

class DamageTest : public ArcadeCoreTest {
 protected:
  void SetUp() override {
    ArcadeCoreTest::SetUp();
    InstallTable(guest::routine_lists::arcade_hits);
    // Each pair is a pointer cell and the table address stored in it. The routines find the tables
    // through these cells, so moving a table constant needs no other change here.
    const uint32_t slots[][2] = {{0x83B3D8B8u, kBaseA},       {0x83B3D8BCu, kBaseB},        {0x83B3D8C0u, kTasks},
                                 {0x83B3D8C4u, kFinishTasks}, {0x83B3D8C8u, kSpecial},      {0x83B3D8CCu, kSpecialTasks},
                                 {0x83B3D8D0u, kSpecialFinishTasks}, {0x83B3D8A8u, kVariance}, {0x83B3D8ACu, kLowVitality}};
    for (const auto& s : slots) PutU32(s[0], s[1]);
    for (uint32_t s = 0; s < 17; ++s) {
      for (uint32_t c = 0; c < 32; ++c) {
        // An entry is strength plus column, so strength 3 at column 16 reads 19. The second table
        // holds 100 plus the column whatever the strength, so 116 can only have come from there.
        PutU8(kBaseA + 32 * s + c, uint8_t(s + c));
        PutU8(kBaseB + 32 * s + c, uint8_t(100 + c));
      }
      // The top digit of a task word names its table: 1 for hit, 2 for finish, 3 and 4 for the
      // same two of the special strengths. The low digits are the index used.
      PutU16(kTasks + 2 * s, uint16_t(0x1000 + s));
      PutU16(kFinishTasks + 2 * s, uint16_t(0x2000 + s));
    }
    for (uint32_t k = 0; k < 4; ++k) {
      PutU16(kSpecialTasks + 2 * k, uint16_t(0x3000 + k));
      PutU16(kSpecialFinishTasks + 2 * k, uint16_t(0x4000 + k));
    }
    // An identity table: the defence that comes out equals the level that went in, so D5 shows
    // directly which level was looked up.
    for (uint32_t level = 0; level < 32; ++level) PutU8(kDefence + level, uint8_t(level));
    PutU32(kAttacker + 0x38, kDefence);
    PutU32(kDefender + 0x38, kDefence);
    PutU16(kAttacker + 0x58, 16);
    PutU16(kDefender + 0x58, 16);
    PutU16(kArcadeWorkRam + rf::kDamageTableWord, 2);
    PutU8(kAttacker + 0x381, 1);
    arc().SetA(6, kAttacker);
    arc().SetA(2, kDefender);
    arc().SetA(3, kRecord);
    // Rule 37 is the one rule a test can switch on; a query for another rule number answers 0.
    Stub(addr::RuleFlags_TestBit, [this](vela::PPCContext& x, uint8_t*) { x.r3.u64 = x.r3.u32 == 37 ? rule37_ : 0; });
    Stub(addr::Arcade_RandomByte, [this](vela::PPCContext&, uint8_t* b) { guest::Arc(b).SetDB(0, random_); });
    Stub(addr::TaskQueue_Push);
  }
  uint64_t rule37_ = 0;
  uint8_t random_ = 0;
};

TEST_F(DamageTest, BaseDamageAndTaskWords) {
  const struct {
    const char* name;
    uint8_t flags;
    bool table_a = true, shot = false, owner_level = false;
    uint64_t rule37 = 0;
    uint16_t attacker_level = 16;
    bool extra_fighter = false;
    uint8_t rule_set = 0;
    int16_t damage = 0;
    uint16_t hit_word = 0, finish_word = 0;
  } cases[] = {
      {"strength 3 at level 16", 0x03, true, false, false, 0, 16, false, 0, 19, 0x1003, 0x1003},
      {"the second table", 0x03, false, false, false, 0, 16, false, 0, 116, 0x1003, 0x1003},
      {"heavy attack: finishing word", 0x85, true, false, false, 0, 16, false, 0, 21, 0x1005, 0x2005},
      {"a projectile uses column 0", 0x03, true, true, false, 0, 16, false, 0, 3, 0x1003, 0x1003},
      {"a projectile with the owner-level flag", 0x03, true, true, true, 0, 16, false, 0, 3 + 20, 0x1003, 0x1003},
      {"a projectile under rule 37", 0x03, true, true, false, 1, 16, false, 0, 3 + 20, 0x1003, 0x1003},
      {"extra fighter defender, rule set 1", 0x02, true, false, false, 0, 16, true, 1, 2 + 21, 0x1002, 0x1002},
      {"extra fighter column clamped", 0x02, true, false, false, 0, 30, true, 1, 2 + 31, 0x1002, 0x1002},
      {"extra fighter under rule set 0", 0x02, true, false, false, 0, 16, true, 0, 2 + 16, 0x1002, 0x1002},
  };
  for (const auto& c : cases) {
    // Projectile cases move A6 to kShot, so the registers and levels must be set up afresh for
    // each case. SetUp does not touch rule37_, which is why it is assigned right after.
    SetUp();
    rule37_ = c.rule37;
    PutU8(kRecord + 4, c.flags);
    PutU8(kRecord + 0x0E, c.owner_level ? 1 : 0);
    PutU16(kArcadeWorkRam + rf::kDamageTableWord, c.table_a ? 2 : 0);
    PutU16(kAttacker + 0x58, c.attacker_level);
    // The owner's level is 20 while the projectile's own word at +0x58 is 7. A result of 3 + 20
    // therefore proves that the column came from the owner, reached through the offset 0x700
    // stored at +0x28 of the projectile.
    PutU16(kAttacker + 0x58, c.shot ? 20 : c.attacker_level);
    if (c.shot) {
      PutU8(kShot + 0x22, 1);
      PutU16(kShot + 0x28, 0x700);
      PutU16(kShot + 0x58, 7);
      arc().SetA(6, kShot);
    }
    // Under rule set 1 this flag raises the column by 5: level 16 reads column 21, and level 30
    // would read 35 but stops at 31, the last column of a row.
    PutU8(kDefender + 0x3C1, c.extra_fighter ? 1 : 0);
    PutU8(kDefender + 0x382, 1);
    PutU8(rf::kRuleSetByte, c.rule_set);
    CallGuest(addr::Hit_ComputeDamage);
    EXPECT_EQ(arc().DWs(6), c.damage) << c.name;
    // The defence comes from the defender's level, 16 in each case, even where the attacker's
    // level is 30.
    EXPECT_EQ(arc().DW(5), 16u) << c.name;
    EXPECT_EQ(U16(hits::kTaskWordHit), c.hit_word) << c.name;
    EXPECT_EQ(U16(hits::kTaskWordFinish), c.finish_word) << c.name;
  }
}

TEST_F(DamageTest, FighterTwoGuardBreakCase) {
  PutU8(rf::kRuleSetByte, 1);
  // Two bytes are written here, 0x0C at +0x03 and 6 at +0x04. The second is the one changed below
  // to leave the special case.
  PutBytes(kDefender + 0x03, {0x0C, 6});
  PutU8(kDefender + 0x39D, 2);
  PutU8(kDefender + 0x18B, 1);
  PutU16(kDefender + 0x58, 2);  // defence 2: 2 - 4 clears to 0
  PutU8(kRecord + 4, 0x01);
  arc().SetDL(5, 0);
  CallGuest(addr::Hit_ComputeDamage);
  EXPECT_EQ(arc().DL(5), 0u);
  EXPECT_EQ(arc().DWs(6), 1 + 25);  // column 16 + 9
  PutU8(kDefender + 0x04, 8);       // sub-state past 6: no special case
  // The second call needs no reset of D5 or D6, since the routine loads both anew: the plain level
  // 2 is back as the defence and the column is 16 again.
  CallGuest(addr::Hit_ComputeDamage);
  EXPECT_EQ(arc().DW(5), 2u);
  EXPECT_EQ(arc().DWs(6), 1 + 16);
}

TEST_F(DamageTest, SpecialStrengthsByVitality) {
  // Record 1: shift 1, low threshold 40 -> 11, high threshold 100 -> 99.
  PutWords(kSpecial + 16, {0x00010028u, 0x000B0064u, 0x00630000u});
  const struct {
    // Between the thresholds the damage is the vitality less its shifted half: 41 - (41 >> 1) =
    // 21. Both thresholds belong to the fixed values, 40 giving 11 and 100 giving 99. Vitality
    // 0xFFFF gives 99, so the comparison is unsigned; read as -1 it would have given 11.
    uint16_t vitality;
    int16_t damage;
  } cases[] = {{30, 11}, {40, 11}, {41, 41 - 20}, {60, 30}, {99, 99 - 49}, {100, 99}, {0xFFFF, 99}};
  for (const auto& c : cases) {
    // Strength 0x21 selects special record 1, and bit 0x80 goes with the finishing word 0x4001,
    // taken from the finishing table instead of the hit table.
    PutU8(kRecord + 4, 0x80 | 0x21);
    PutU16(kDefender + 0x2C, c.vitality);
    CallGuest(addr::Hit_ComputeDamage);
    EXPECT_EQ(arc().DWs(6), c.damage) << c.vitality;
    EXPECT_EQ(U16(hits::kTaskWordHit), 0x3001u);
    EXPECT_EQ(U16(hits::kTaskWordFinish), 0x4001u);
  }
}

TEST_F(DamageTest, VarianceAndDefence) {
  // Row 1 adds 3 except column 5 (-10); row 2 adds 7.
  for (uint32_t c = 0; c < 32; ++c) {
    PutU8(kVariance + 32 * 1 + c, 3);
    PutU8(kVariance + 32 * 2 + c, 7);
  }
  PutU8(kVariance + 32 * 1 + 5, uint8_t(-10));
  // Bytes +9 and +10 of the record name the two variance rows. The attacker's vitality decides
  // between them: 100 uses row 1 and 59 uses row 2.
  PutBytes(kRecord + 9, {1, 2});
  // The variance is added first, then defence / 32 of the sum is cut: 17 + 3 = 20, less 20 * 16 /
  // 32, leaves 10. Random byte 0x25 keeps its low five bits, column 5, so 20 - 10 = 10. With
  // defence 40 the cut of 10 is 12, more than the damage, and the result is held at 1.
  const struct {
    const char* name;
    uint16_t damage, defence, attacker_vitality;
    uint8_t random;
    bool test_switch = false;
    int16_t result = 0;
    bool consumed = false;
  } cases[] = {
      {"defence 16, damage 17 + 3", 17, 16, 100, 0, false, 10},
      {"defence 0", 17, 0, 100, 0, false, 20},
      {"low attacker vitality picks the second row", 13, 16, 59, 0, false, 10},
      {"random bits past 5 are dropped", 20, 0, 100, 0x25, false, 10},
      {"a negative sum gives 1", 5, 16, 100, 0x05, false, 1},
      {"a cut of all the damage gives 1", 7, 32, 100, 0, false, 1, true},
      {"a cut past the damage gives 1", 7, 40, 100, 0, false, 1},
      {"the test switch deals 200", 7, 16, 100, 0, true, 200},
  };
  for (const auto& c : cases) {
    arc().SetDW(6, c.damage);
    arc().SetDL(5, c.defence);
    // FR starts at 0 so that the 1 expected in the consumed case must have been written by the
    // routine.
    arc().SetFR(0);
    PutU16(kAttacker + 0x2C, c.attacker_vitality);
    PutU8(kAttacker + 0x382, 1);
    PutU8(hits::kTestSwitch, c.test_switch ? 1 : 0);
    random_ = c.random;
    CallGuest(addr::Hit_AddDamageVariance);
    EXPECT_EQ(arc().DWs(6), c.result) << c.name;
    if (c.consumed) EXPECT_EQ(arc().FR(), 1) << c.name;
  }
}

TEST_F(DamageTest, LowVitalityCutAndChipShift) {
  // Only entries 0 to 30 are filled, matching the vitalities that get a cut. An entry is in 32nds:
  // 16 halves the damage, and 32 at vitality 20 removes all of it, which the routine turns into 1.
  for (uint32_t v = 0; v < 31; ++v) PutU8(kLowVitality + v, uint8_t(v == 20 ? 32 : 16));
  const struct {
    uint16_t vitality, damage, result;
  } low[] = {{10, 20, 10}, {20, 20, 1}, {30, 3, 2}, {31, 20, 20}, {0xFFFF, 20, 20}, {0, 1, 1}};
  for (const auto& c : low) {
    PutU16(kDefender + 0x2C, c.vitality);
    arc().SetDW(6, c.damage);
    CallGuest(addr::Hit_ScaleDamageLowHealth);
    EXPECT_EQ(arc().DW(6), c.result) << c.vitality << " " << c.damage;
  }
  const struct {
    uint16_t damage;
    uint8_t shift;
    uint16_t result;
  } chip[] = {{10, 2, 2}, {3, 4, 1}, {100, 16, 1}, {0x8000, 15, 1}, {100, 0, 100}, {0xFFFF, 8, 0xFF}};
  // The shift is logical, as 0x8000 >> 15 gives 1 and not 0xFFFF. A result of 0 is raised to 1,
  // and a count of 16 clears the word before that happens.
  for (const auto& c : chip) {
    PutU8(hits::kChipShift, c.shift);
    arc().SetDW(6, c.damage);
    CallGuest(addr::Hit_ShiftGuardDamage);
    EXPECT_EQ(arc().DW(6), c.result) << c.damage << " >> " << int(c.shift);
  }
}

TEST_F(DamageTest, TaskPushByAttack) {
  const struct {
    uint8_t strength;
    bool shot;
    uint16_t word;
    uint32_t side;
  } cases[] = {{3, false, 0x1003, 1}, {0x22, false, 0x3002, 1}, {3, true, 0x1003, 0}};
  for (const auto& c : cases) {
    // SetUp is not repeated in this loop, so calls recorded by an earlier case would break the
    // count of one push.
    ClearCalls();
    PutU8(kRecord + 4, c.strength);
    PutU8(kShot + 0x22, 1);
    // The projectile belongs to the object at 0xB00, the defender, so its push must carry side 0
    // where the attacker's own pushes carry side 1.
    PutU16(kShot + 0x28, 0xB00);
    arc().SetA(6, c.shot ? kShot : kAttacker);
    // All bits of D1 are set beforehand because the whole register is compared below: the routine
    // must clear the upper part and not just write the low byte.
    arc().SetDL(1, 0xFFFFFFFFu);
    CallGuest(addr::Hit_PushTaskByAttack);
    const auto pushes = CallsTo(addr::TaskQueue_Push);
    ASSERT_EQ(pushes.size(), 1u);
    EXPECT_EQ(pushes[0].d[0] & 0xFFFF, c.word);
    EXPECT_EQ(pushes[0].d[1], c.side);
  }
}

}  // namespace
