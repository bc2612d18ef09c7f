// Hit reaction selection: every reaction rule over airborne, guarded and crouching defenders, the building
// blocks, and the selection of the rule from the attack, the attacker's override and the rule-set swap.
#include <gtest/gtest.h>

#include <cstdint>

#include "guest/arcade/hits/hit_scratch.h"
#include "guest/arcade/hits/routines.h"
#include "guest/arcade/hits/rule_flags.h"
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
// A value that no rule in the table stores, so finding it afterwards means that the rule left the
// reaction byte alone.
constexpr uint8_t kKeep = 0x77;

class ReactionsTest : public HitStepTest {
 protected:
  // The kind sits in the upper four bits, so 0x50 yields the 5 that the rules store whenever they
  // set a level.
  void SetUp() override {
    HitStepTest::SetUp();
    PutU8(kRecord + hits::kAttackEffect, 0x50);  // hit effect kind 5
  }
};

// Bits of a situation, combined freely in the rows and spread over the real state bytes by the
// loop. kAir, kGuard and kCrouch describe the defender; kHeavy and kPart come from the attack
// record and the struck-part byte.
enum : uint8_t { kAir = 1, kGuard = 2, kCrouch = 4, kHeavy = 8, kPart = 16 };

// Many rules share the same guard ending, 6 standing or 8 crouching, and differ in whether the
// airborne test comes first. For Reaction_GroundHit the order reads off the rows: guard gives 6 or
// 8, then crouch 0x0A, and otherwise 0x0C with level 1, or level 3 for a heavy attack.
TEST_F(ReactionsTest, RulesByDefenderSituation) {
  const struct {
    uint32_t rule;
    uint8_t situation;
    uint8_t reaction, level, count;
  } cases[] = {
      {addr::Reaction_GroundHit, kGuard, 6, 0, 0},
      {addr::Reaction_GroundHit, kGuard | kCrouch, 8, 0, 0},
      {addr::Reaction_GroundHit, kCrouch, 0x0A, 0, 0},
      {addr::Reaction_GroundHit, 0, 0x0C, 1, 0},
      {addr::Reaction_GroundHit, kHeavy, 0x0C, 3, 0},
      {addr::Reaction_AirLaunch0E, kAir | kGuard, 0x10, 0, 0},
      {addr::Reaction_AirLaunch0E, kGuard, 6, 0, 0},
      {addr::Reaction_AirLaunch0E, 0, 0x0E, 0, 0},
      {addr::Reaction_Ground12, kAir | kGuard, 6, 0, 0},
      {addr::Reaction_Ground12, kAir, 0x12, 0, 0},
      {addr::Reaction_Level1, kAir, 0x12, 0, 0},
      {addr::Reaction_Level1, kGuard, 6, 0, 0},
      {addr::Reaction_Level1, 0, kKeep, 1, 0},
      {addr::Reaction_Level3, 0, kKeep, 3, 0},
      {addr::Reaction_Set38, kAir | kGuard, 0x44, 0, 1},
      {addr::Reaction_Set38, kGuard, 6, 0, 0},
      {addr::Reaction_Set38, 0, 0x38, 1, 0},
      {addr::Reaction_AirTo12, kAir, 0x12, 0, 0},
      {addr::Reaction_AirTo12, kGuard | kCrouch, 8, 0, 0},
      {addr::Reaction_AirTo12, 0, kKeep, 0, 0},
      {addr::Reaction_CountUnlessGuarded, kAir | kGuard, kKeep, 0, 1},
      {addr::Reaction_CountUnlessGuarded, kGuard, 6, 0, 0},
      {addr::Reaction_CountUnlessGuarded, 0, kKeep, 0, 1},
      {addr::Reaction_AirTo10, kAir, 0x10, 0, 0},
      {addr::Reaction_AirTo10, 0, kKeep, 0, 0},
      {addr::Reaction_GuardOnly, kGuard, 6, 0, 0},
      {addr::Reaction_GuardOnly, kAir, kKeep, 0, 0},
      {addr::Reaction_GuardOnlyB, kGuard | kCrouch, 8, 0, 0},
      {addr::Reaction_Set30, kGuard, 6, 0, 0},
      {addr::Reaction_Set30, kAir, 0x30, 3, 0},
      {addr::Reaction_Set36, kAir, 0x18, 0, 0},
      {addr::Reaction_Set36, kGuard, 6, 0, 0},
      {addr::Reaction_Set36, 0, kKeep, 3, 0},
      {addr::Reaction_Set36, kPart, 0x36, 3, 0},
      {addr::Reaction_GuardOrCount, kGuard | kAir, 6, 0, 0},
      {addr::Reaction_GuardOrCount, kAir, kKeep, 0, 1},
      {addr::Reaction_ByStruckPart, kAir, 0x10, 0, 0},
      {addr::Reaction_ByStruckPart, kGuard, 6, 0, 0},
      {addr::Reaction_ByStruckPart, kCrouch | kPart, 0x0A, 0, 0},
      {addr::Reaction_ByStruckPart, kPart, 4, 0, 0},
      {addr::Reaction_ByStruckPart, 0, 0, 0, 0},
      {addr::Reaction_Air3E, kAir, 0x3E, 0, 1},
      {addr::Reaction_Air3E, 0, 0x0C, 1, 0},
      {addr::Reaction_Air10, kAir, 0x10, 0, 0},
      {addr::Reaction_Air10, kCrouch, 0x0A, 0, 0},
      {addr::Reaction_Air18Level3, kAir, 0x18, 0, 0},
      {addr::Reaction_Air18Level3, kCrouch, 0x30, 3, 0},
      {addr::Reaction_Air18Level3, kCrouch | kGuard, 8, 0, 0},
      {addr::Reaction_Air18Level3, kGuard, 6, 0, 0},
      {addr::Reaction_Air18Level3, 0, kKeep, 3, 0},
      {addr::Reaction_Air48, kAir | kGuard, 6, 0, 0},  // 0x48 first, then the guard replaces it
      {addr::Reaction_Air48, kAir, 0x48, 0, 1},
      {addr::Reaction_Air48, 0, kKeep, 3, 0},
      {addr::Reaction_Guarded, kCrouch, 8, 0, 0},
      {addr::Reaction_Set06, 0, 0x06, 0, 0},
      {addr::Reaction_Set08, 0, 0x08, 0, 0},
      {addr::Reaction_Set0A, 0, 0x0A, 0, 0},
      {addr::Reaction_Set10, 0, 0x10, 0, 0},
      {addr::Reaction_Set12, 0, 0x12, 0, 0},
      {addr::Reaction_Set18, 0, 0x18, 0, 0},
  };
  // SetUp is not repeated here, so the loop itself has to rewrite each byte that a rule reads or
  // changes. A rule that depends on a further byte needs it added to this list, or cases will leak
  // into each other.
  for (const auto& c : cases) {
    PutU8(kDefender + 0x4B, kKeep);
    PutU8(kDefender + 0x181, (c.situation & kAir) != 0 ? 1 : 0);
    PutU8(kDefender + 0x49, (c.situation & kGuard) != 0 ? 1 : 0);
    PutU8(kFrame + 0x12, (c.situation & kCrouch) != 0 ? 1 : 0);
    PutU8(kRecord + hits::kAttackFlags, (c.situation & kHeavy) != 0 ? 0x80 : 0);
    PutU8(hits::kStruckPart, (c.situation & kPart) != 0 ? 4 : 0);
    PutU8(kDefender + 0x2A3, 0);
    PutU8(kDefender + 0x2A1, 0);
    // Starting from 2 tells an increment (3) from a rule that merely stores 1.
    PutU8(kDefender + 0x2AC, 2);
    const auto before = Snapshot();
    CallGuest(c.rule);
    EXPECT_EQ(U8(kDefender + 0x4B), c.reaction) << std::hex << c.rule << " situation " << int(c.situation);
    EXPECT_EQ(U8(kDefender + 0x2A3), c.level) << std::hex << c.rule << " situation " << int(c.situation);
    // The effect kind and the level go together: a rule that sets no level must leave the kind at
    // 0.
    EXPECT_EQ(U8(kDefender + 0x2A1), c.level != 0 ? 5u : 0u) << std::hex << c.rule;
    EXPECT_EQ(U8(kDefender + 0x2AC), 2u + c.count) << std::hex << c.rule << " situation " << int(c.situation);
    // Everything else must stay as it was; the stack area is let through because what a call
    // leaves there is not a result.
    EXPECT_EQ(DescribeChanges(before.ChangesOutside({{kDefender + 0x4B, 1},
                                                     {kDefender + 0x2A1, 1},
                                                     {kDefender + 0x2A3, 1},
                                                     {kDefender + 0x2AC, 1},
                                                     {kStackTop - kStackSize, kStackSize}})),
              "");
  }
}

// A nonzero override at the attacker's +0x56 wins over the record. Otherwise the upper four bits
// of the effect byte count, and when they are 0 the old kind stays: 0x0F keeps 0x33 although the
// byte itself is not zero.
TEST_F(ReactionsTest, HitEffectOverride) {
  const struct {
    uint8_t effect_byte, override, kind;
  } cases[] = {{0x50, 0, 5}, {0x0F, 0, 0x33}, {0x50, 9, 9}, {0x00, 0, 0x33}};
  for (const auto& c : cases) {
    PutU8(kRecord + hits::kAttackEffect, c.effect_byte);
    PutU8(kAttacker + 0x56, c.override);
    PutU8(kDefender + 0x2A1, 0x33);
    CallGuest(addr::Reaction_SetHitEffect);
    EXPECT_EQ(U8(kDefender + 0x2A1), c.kind);
  }
}

TEST_F(ReactionsTest, SelectionRunsTheRuleOfTheReaction) {
  // Rules by reaction byte: 0x10 sets 0x10, 0x14 guards, 0x20 sets 0x12, 0x26 sets 0x18.
  PutU32(0x83A2A758u + 2 * 0x10, addr::Reaction_Set10);
  // Entries are 4 bytes wide while reaction bytes are even, hence the factor 2: reaction 0x14
  // finds its rule at +0x28.
  PutU32(0x83A2A758u + 2 * 0x14, addr::Reaction_Set06);
  PutU32(0x83A2A758u + 2 * 0x20, addr::Reaction_Set12);
  // Reaction_GuardOnly changes nothing on an unguarded defender, so rows that end here expect 0x26
  // itself. That shows the selection stores the chosen reaction before it runs the rule.
  PutU32(0x83A2A758u + 2 * 0x26, addr::Reaction_GuardOnly);
  const struct {
    const char* name;
    // The override counts only while the overrides byte is set. For fighter 11 under rule set 1,
    // reaction 0x26 is swapped for 0x14, whose rule here stores 6; changing either the fighter or
    // the rule set leaves 0x26 in place.
    uint8_t attack, overrides, override, rule_set, fighter, flags;
    uint8_t reaction, heavy;
  } cases[] = {
      {"the attack's reaction", 0x10, 0, 0, 0, 0, 0, 0x10, 0},
      {"the attacker's override", 0x10, 1, 0x20, 0, 0, 0, 0x12, 0},
      {"fighter 11 under rule set 1", 0x26, 0, 0, 1, 11, 0, 0x06, 0},
      {"fighter 11 under rule set 0", 0x26, 0, 0, 0, 11, 0, 0x26, 0},
      {"another fighter under rule set 1", 0x26, 0, 0, 1, 10, 0, 0x26, 0},
      {"a heavy attack", 0x10, 0, 0, 0, 0, 0x80, 0x10, 1},
  };
  for (const auto& c : cases) {
    PutU8(kRecord + hits::kAttackReaction, c.attack);
    PutU8(kRecord + hits::kAttackFlags, c.flags);
    PutU8(kAttacker + 0x4D, c.overrides);
    PutU8(kAttacker + 0x4E, c.override);
    PutU8(guest::arcade::rule_flags::kRuleSetByte, c.rule_set);
    PutU8(kAttacker + 0x39D, c.fighter);
    // Stale values in the effect kind and the level: the selection has to clear both before the
    // rule runs, since the rules used here set neither.
    PutBytes(kDefender + 0x2A1, {9, 0, 9});
    // Neither 0 nor 1, so the check also catches a selection that writes the heavy byte for heavy
    // attacks only.
    PutU8(kDefender + 0x19E, 9);
    // Cleared so that finding kFrame in A1 afterwards proves that the selection loaded it in this
    // very case.
    arc().SetA(1, 0);
    CallGuest(addr::Hit_SelectReaction);
    EXPECT_EQ(U8(kDefender + 0x4B), c.reaction) << c.name;
    EXPECT_EQ(U8(kDefender + 0x19E), c.heavy) << c.name;
    EXPECT_EQ(U8(kDefender + 0x2A1), 0u) << c.name;
    EXPECT_EQ(U8(kDefender + 0x2A3), 0u) << c.name;
    EXPECT_EQ(arc().A(1), kFrame) << c.name;
  }
}

// With a projectile in A6 the fighter number has to be looked up through the owner link at +0x28.
// Fighter 11 then triggers the swap from 0x26 to 0x14 and the result is 6; without the lookup,
// Reaction_Set18 would run and leave 0x18.
TEST_F(ReactionsTest, ProjectileAttackerUsesItsOwnersFighter) {
  constexpr uint32_t kShot = kArcadeWorkRam + 0x2000;
  PutU32(0x83A2A758u + 2 * 0x14, addr::Reaction_Set06);
  PutU32(0x83A2A758u + 2 * 0x26, addr::Reaction_Set18);
  PutU8(guest::arcade::rule_flags::kRuleSetByte, 1);
  PutU8(kRecord + hits::kAttackReaction, 0x26);
  PutU16(kShot + 0x28, 0x700);
  PutU8(kAttacker + 0x39D, 11);
  arc().SetA(6, kShot);
  CallGuest(addr::Hit_SelectReaction);
  EXPECT_EQ(U8(kDefender + 0x4B), 6u);
}

}  // namespace
