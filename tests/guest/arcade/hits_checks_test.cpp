// The hit steps between finding a hit and applying it: the juggle limit, the hit-stop counts, the knock-back
// side rules, the reaction rule by guard and health, and the guard flags of object attacks.
#include <gtest/gtest.h>

#include <cstdint>

#include "guest/arcade/hits/hit_scratch.h"
#include "guest/arcade/hits/routines.h"
#include "tests/guest/arcade/hits_fixture.h"

namespace {

using pugil::testing::DescribeChanges;
using pugil::testing::kArcadeWorkRam;
namespace addr = guest::addr;
namespace hits = guest::arcade::hits;

using pugil::testing::hit_steps::HitStepTest;
using pugil::testing::hit_steps::kAttacker;
using pugil::testing::hit_steps::kDefender;
using pugil::testing::hit_steps::kFrame;
using pugil::testing::hit_steps::kRecord;

class HitChecksTest : public HitStepTest {};

// The first rows fix the order of the checks: state 0 gives true although 0x4E is running and 99
// hits are counted, while in state 0x0E a running 0x4E gives false even at no hits. The later
// pairs sit on either side of a limit: with 0x48 running, attack 0x50 passes at 3 air hits and
// fails at 4. The last row needs an unsigned count, since 0xFF read as -1 would fall below a
// limit.
TEST_F(HitChecksTest, JuggleLimit) {
  const struct {
    uint8_t state, running, attack, air_hits;
    bool eligible;
  } cases[] = {
      {0x00, 0x4E, 0x10, 99, true},   // not reeling: always
      {0x0E, 0x4E, 0x3E, 0, false},   // 0x4E running: never
      {0x0E, 0x20, 0x10, 99, true},   // a reaction outside the five: always
      {0x0E, 0x48, 0x50, 3, true},    {0x0E, 0x48, 0x50, 4, false},
      {0x0E, 0x3E, 0x10, 0, false},   // no limit for the attack's reaction
      {0x0E, 0x50, 0x3E, 2, true},    {0x0E, 0x50, 0x3E, 3, false},
      {0x0E, 0x44, 0x44, 4, true},    {0x0E, 0x44, 0x44, 5, false},
      {0x0E, 0x3E, 0x4E, 4, true},    {0x0E, 0x3E, 0x48, 3, false},
      {0x0E, 0x3E, 0x42, 4, true},    {0x0E, 0x3E, 0x46, 5, false},
      {0x0E, 0x3E, 0x4A, 4, true},    {0x0E, 0x48, 0x4A, 0xFF, false},
  };
  for (const auto& c : cases) {
    PutU8(kDefender + 0x03, c.state);
    PutU8(kDefender + 0x55, c.running);
    PutU8(kRecord + hits::kAttackReaction, c.attack);
    PutU8(kDefender + 0x2AC, c.air_hits);
    // The seed fills the whole long, so a result written only to the low byte or word of D0 would
    // leave old bits above it and fail.
    arc().SetDL(0, 0x12345678u);
    const auto before = Snapshot();
    CallGuest(addr::Hit_TestDefenderState);
    EXPECT_EQ(arc().DL(0), c.eligible ? 1u : 0u) << std::hex << int(c.running) << " " << int(c.attack) << " " << int(c.air_hits);
    EXPECT_EQ(arc().FR(), c.eligible ? 1 : 0);
    // The routine only answers a question, so no memory may change outside the 21 longs at
    // 0x83CD52A0.
    EXPECT_EQ(DescribeChanges(before.ChangesOutside({{0x83CD52A0u, 21 * 4}})), "");
  }
}

TEST_F(HitChecksTest, HitStop) {
  // Both counts come from the attacker: +0x62 sets its own stop and +0x70 the defender's. A zero
  // is replaced by 14 on each side separately, so {3, 0} gives 3 and 14, not 14 for both.
  const struct {
    uint8_t own, other, attacker_after, defender_after;
  } cases[] = {{0, 0, 14, 14}, {3, 0, 3, 14}, {0, 20, 14, 20}, {1, 2, 1, 2}};
  for (const auto& c : cases) {
    PutU8(kAttacker + 0x62, c.own);
    PutU8(kAttacker + 0x70, c.other);
    CallGuest(addr::Hit_SetHitStop);
    EXPECT_EQ(U8(kAttacker + 0x47), c.attacker_after);
    EXPECT_EQ(U8(kDefender + 0x47), c.defender_after);
  }
}

TEST_F(HitChecksTest, KnockbackRules) {
  // The last row needs an unsigned comparison of the positions: 0xFFF0 is right of 10 and gives
  // side 0, whereas read as -16 it would be left of it and give 1. Equal positions also give 0.
  const struct {
    uint32_t rule;
    uint8_t facing, opponent_side;
    uint16_t attacker_x, defender_x;
    uint8_t side;
  } cases[] = {
      {addr::Knockback_FromAttackerFacing, 1, 0, 0, 0, 1},    {addr::Knockback_FromAttackerFacing, 0, 1, 0, 0, 0},
      {addr::Knockback_AgainstAttackerFacing, 1, 0, 0, 0, 0}, {addr::Knockback_AgainstAttackerFacing, 0, 0, 0, 0, 1},
      {addr::Knockback_FromOpponentSide, 0, 1, 0, 0, 1},      {addr::Knockback_FromOpponentSide, 1, 0, 0, 0, 0},
      {addr::Knockback_FromPosition, 0, 0, 100, 200, 1},      {addr::Knockback_FromPosition, 0, 0, 200, 100, 0},
      {addr::Knockback_FromPosition, 0, 0, 150, 150, 0},      {addr::Knockback_FromPosition, 0, 0, 0xFFF0, 10, 0},
  };
  // The rules reached through the table by the attack's low nibble.
  const uint32_t table[4] = {addr::Knockback_FromAttackerFacing, addr::Knockback_FromPosition,
                             addr::Knockback_AgainstAttackerFacing, addr::Knockback_FromOpponentSide};
  for (uint32_t i = 0; i < 4; ++i) PutU32(0x83A2A650u + 4 * i, table[i]);
  for (const auto& c : cases) {
    PutU8(kAttacker + 0x12, c.facing);
    PutU8(kAttacker + 0x1BE, c.opponent_side);
    PutU16(kAttacker + 0x08, c.attacker_x);
    PutU16(kDefender + 0x08, c.defender_x);
    // 0x77 is neither side, so a rule that never ran or never wrote cannot pass.
    PutU8(kDefender + 0x54, 0x77);
    // The search has no bound and ends only because each rule in the cases is also in the table; a
    // case with a new rule needs a table entry first.
    uint32_t nibble = 0;
    while (table[nibble] != c.rule) ++nibble;
    // The high nibble 0xA must be masked off: 0xA1 has to select entry 1, Knockback_FromPosition.
    PutU8(kRecord + hits::kAttackEffect, uint8_t(0xA0 | nibble));
    const auto before = Snapshot();
    CallGuest(addr::Hit_RunEffectByNibble);
    EXPECT_EQ(U8(kDefender + 0x54), c.side) << std::hex << c.rule << " " << c.attacker_x;
    // D0 keeps twice the nibble, although the table entries here are four bytes wide: nibble 3
    // leaves 6.
    EXPECT_EQ(arc().DW(0), 2 * nibble);
    EXPECT_EQ(DescribeChanges(before.ChangesOutside({{kDefender + 0x54, 1}, {0x83CD52A0u, 21 * 4}})), "");
  }
}

TEST_F(HitChecksTest, NibblePastTheKnockbackTableRunsNothing) {
  for (uint32_t i = 0; i < 4; ++i) PutU32(0x83A2A650u + 4 * i, addr::Knockback_FromAttackerFacing);
  PutU32(0x83A2A660u, 0x40000000u);  // the next table's data, not code
  PutU8(kAttacker + 0x12, 1);
  // Nibble 4 is the first one past the four entries and lands on the long at 0x83A2A660. With
  // facing 1, a rule run by mistake would write side 1 to the defender's +0x54, which the last
  // check does not allow.
  PutU8(kRecord + hits::kAttackEffect, 0x04);
  const auto before = Snapshot();
  CallGuest(addr::Hit_RunEffectByNibble);
  EXPECT_EQ(arc().DW(0), 8u);
  EXPECT_EQ(DescribeChanges(before.ChangesOutside({{0x83CD52A0u, 21 * 4}})), "");
}

TEST_F(HitChecksTest, ReactionByGuardAndHealth) {
  // Vitality counts as spent only below zero: the crouching row at 0 still gives 1 at the
  // attacker's +0x90, while -1 gives 0xFF. The airborne row sets the guard and crouch bytes too,
  // to show that reaction 0x10 wins over both.
  const struct {
    const char* name;
    uint8_t airborne, version, guarded, crouch;
    int16_t vitality;
    uint8_t reaction, result90;
  } cases[] = {
      {"airborne ignores the guard", 1, 1, 1, 1, 10, 0x10, 0xFF},
      {"guarded standing", 0, 0, 1, 0, 10, 6, 0xFF},
      {"guarded crouching, new rules", 0, 1, 1, 1, 10, 8, 1},
      {"struck standing", 0, 0, 0, 0, 10, 0x0C, 1},
      {"struck crouching", 0, 0, 0, 1, 0, 0x0A, 1},
      {"finished", 0, 1, 0, 0, -1, 0x0C, 0xFF},
  };
  for (const auto& c : cases) {
    PutU8(kDefender + 0x181, c.airborne);
    PutU8(kAttacker + 0x382, c.version);
    PutU8(kDefender + 0x49, c.guarded);
    PutU8(kFrame + 0x12, c.crouch);
    PutU16(kDefender + 0x2C, uint16_t(c.vitality));
    CallGuest(addr::Reaction_ByGuardAndHealth);
    EXPECT_EQ(U8(kDefender + 0x4B), c.reaction) << c.name;
    EXPECT_EQ(U8(kAttacker + 0x90), c.result90) << c.name;
  }
}

TEST_F(HitChecksTest, GuardFlagsKeptOnlyUnderRule40) {
  for (const bool rule : {false, true}) {
    // The stub answers for bit 40 alone, so asking for another bit clears the flags and fails the
    // second round. Its yes is 0x100, which has a zero low byte: the caller must test more than
    // that byte.
    Stub(addr::RuleFlags_TestBit, [rule](vela::PPCContext& x, uint8_t*) { x.r3.u64 = x.r3.u32 == 40 && rule ? 0x100 : 0; });
    // Both flags are set again in each round, because the round without the rule clears them.
    PutU8(hits::kChipShift, 2);
    PutU8(hits::kQuarterDamage, 1);
    CallGuest(addr::Guard_ClearUnlessRule40);
    EXPECT_EQ(U8(hits::kChipShift), rule ? 2u : 0u);
    EXPECT_EQ(U8(hits::kQuarterDamage), rule ? 1u : 0u);
  }
}

}  // namespace
