// The hit routines: the damage with its variation and low-vitality reduction, the hit's task request, the
// victim's vitality with its knockout, and each member's own gates and extra steps.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "guest/arcade/hit_damage/routines.h"
#include "tests/guest/arcade/arcade_flow_fixture.h"

namespace {

using pugil::testing::ArcadeFlowTest;
using pugil::testing::DescribeChanges;
namespace addr = guest::addr;

// Runs the routines that apply a hit against emulated memory and registers, and checks the damage,
// both vitality words, the queued task and the raised events. SetUp puts the attacker's address in
// A6, points the lookup tables at fixed areas and stubs the callees, so a test only changes the
// fields it cares about, runs a routine and reads memory or recorded calls. The stub for the base
// damage reads this class's members when it is called, so a test may change them after SetUp.
// Several tests call SetUp again for each case, which restores both vitality words to 100 but
// leaves those members as they were.
class HitApplyTest : public ArcadeFlowTest {
 protected:
  static constexpr uint32_t kAttacker = kSide1, kVictim = kSide2;
  static constexpr uint32_t kFactors = 0x40010000u, kRows = 0x40011000u, kDefence = 0x40012000u;
  static constexpr uint32_t kSecondValue = 0x83C19FA0u, kSavedCode = 0x83C19F9Cu, kVaried = 0x83C19F94u;
  // Results handed out by the base damage stub: 20 is taken from a vitality of 100 unless a test
  // varies it. The two other words differ so that the queued value shows which one was picked.
  uint16_t base_damage = 20, second = 0x0111, alternative = 0x0222;
  // A nonzero value makes the flag test stub answer yes, which stops a knockout. SetUp does not
  // reset it, so looping tests assign it for each case.
  uint32_t prevent = 0;

  void SetUp() override {
    ArcadeFlowTest::SetUp();
    InstallTable(guest::routine_lists::arcade_hit_damage);
    arc().SetA(6, kAttacker);
    // The low word of the victim's address. The routines are given the attacker in A6 and reach
    // the victim through this word.
    PutU16(kAttacker + 0x39E, 0xB00);
    PutU8(kAttacker + 0x381, 0);
    PutU8(kVictim + 0x381, 1);
    PutU16(kVictim + 0x2C, 100);
    PutU16(kVictim + 0x2E, 100);
    // At 60 or more, so varied damage uses the row number in the attacker's byte 0x28F unless a
    // test lowers it.
    PutU16(kAttacker + 0x2C, 144);
    PutU32(0x83B3D8ACu, kFactors);
    PutU32(0x83B3D8A8u, kRows);
    PutU32(kVictim + 0x38, kDefence);
    // Stands in for the real base damage routine and keeps its outputs: the code is saved, D4 gets
    // the damage, D5 the second value, and the stored second value switches to the alternative
    // when bit 7 of the code is set.
    Stub(addr::Hit_BaseDamage, [this](vela::PPCContext&, uint8_t* b) {
      guest::Arc a(b);
      vela::Store16(b, kSavedCode, a.DW(2));
      a.SetDW(4, base_damage);
      a.SetDW(5, second);
      vela::Store16(b, kSecondValue, (a.DW(2) & 0x80) ? alternative : second);
    });
    Stub(addr::Arcade_TestFlags584And587, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = prevent; });
    // Column 0 by default, where the variation rows hold no change, so damage stays at its base
    // unless a test replaces this stub.
    Stub(addr::Arcade_RandomByte, [](vela::PPCContext&, uint8_t* b) { guest::Arc(b).SetDB(0, 0); });
    // A successful allocation as the callers see it: the object in A4, with D0 and FR both
    // nonzero.
    Stub(addr::Obj_Alloc, [](vela::PPCContext&, uint8_t* b) {
      guest::Arc a(b);
      a.SetA(4, kRam + 0x2000);
      a.SetDL(0, 1);
      a.SetFR(1);
    });
    StubAll({addr::SoundCmd_PlayObjectSound, addr::TaskQueue_Push, addr::EventFlag_Raise, addr::Catch_Release,
             addr::Opponent_TallyHit, addr::Player_FillTable1D8});
  }
  // Lists the event codes in call order, checking on the way that each was raised for side 1.
  std::vector<uint32_t> Events() const {
    std::vector<uint32_t> out;
    for (const auto& call : CallsTo(addr::EventFlag_Raise)) {
      EXPECT_EQ(call.r3(), 1u);  // always the victim's side
      out.push_back(call.r4());
    }
    return out;
  }
  // Expects a single push and returns the low word of its D0. With no push it records the failure
  // and returns 0 instead of indexing an empty list.
  uint16_t Queued() const {
    const auto pushes = CallsTo(addr::TaskQueue_Push);
    EXPECT_EQ(pushes.size(), 1u);
    if (pushes.empty()) return 0;
    EXPECT_EQ(pushes[0].d[1], 0u);  // the attacker's side index
    return uint16_t(pushes[0].d[0]);
  }
  // Read as signed because a knockout leaves the word at -1.
  int16_t Vitality(uint32_t field = 0x2C) const { return int16_t(U16(kVictim + field)); }
};

TEST_F(HitApplyTest, LowVitalityReducesTheDamageBelow31) {
  // Factors count in 32nds of the damage: 16 takes half, so 20 becomes 10, and 21 loses 21 * 16 /
  // 32 = 10 and becomes 11.
  for (uint32_t v = 0; v < 31; ++v) PutU8(kFactors + v, 16);
  PutU8(kFactors + 5, 32);  // all of it: the damage becomes 1
  const struct {
    // 31 lies just past the reduced range, and 0xFFFF is -1, which is not treated as low. At
    // vitality 5 the factor removes all 20 points and the result is raised to 1.
    uint16_t vitality, damage, after;
  } cases[] = {{31, 20, 20}, {30, 20, 10}, {0, 21, 11}, {5, 20, 1}, {0xFFFF, 20, 20}};
  for (const auto& c : cases) {
    PutU16(kVictim + 0x2C, c.vitality);
    base_damage = c.damage;
    Run(addr::Hit_DamageFixed);
    EXPECT_EQ(arc().DW(4), c.after) << c.vitality;
    EXPECT_EQ(arc().A(1), kVictim);
  }
}

TEST_F(HitApplyTest, VariedDamageTakesTheRowByVitalityTheRandomColumnAndTheDefence) {
  // Selects byte 4 of the victim's defence table, the one each case fills in below.
  PutU16(kVictim + 0x58, 4);
  // The row numbers: byte 0x28F is used at an attacker vitality of 60 or more, byte 0x290 below
  // that.
  PutU8(kAttacker + 0x28F, 1);
  PutU8(kAttacker + 0x290, 2);
  PutU8(kRows + 1 * 32 + 3, 5);
  PutU8(kRows + 2 * 32 + 3, 0xFE);  // -2
  PutU8(kRows + 2 * 32 + 4, 0xE0);  // -32: the damage would be below 1
  // The column is read from memory at call time, so the loop can change it without a new stub. The
  // extra bit 0x20 proves that the random byte is cut to its low five bits: 0x23 must still give
  // column 3.
  Stub(addr::Arcade_RandomByte, [](vela::PPCContext&, uint8_t* b) {
    guest::Arc a(b);
    a.SetDB(0, uint8_t(0x20 | (vela::Load8(b, 0x40015000u))));
  });
  const struct {
    uint16_t attacker_vitality;
    uint8_t column, defence;
    uint16_t damage;
  } cases[] = {
      {60, 3, 0, 25},      // row 1: 20 + 5
      {59, 3, 0, 18},      // row 2: 20 - 2
      {0xFFFF, 3, 0, 25},  // a negative word counts as 60 or more
      {59, 4, 0, 1},       // the variation drives it to 1
      {60, 3, 8, 19},      // 25 - 25 * 8 / 32
      {60, 3, 32, 1},      // the whole damage defended: 1
  };
  for (const auto& c : cases) {
    PutU16(kAttacker + 0x2C, c.attacker_vitality);
    PutU8(0x40015000u, c.column);
    PutU8(kDefence + 4, c.defence);
    // Marker values in D1 to D3, which the routine has to hand back unchanged to its callers.
    arc().SetDL(1, 0x11111111u);
    arc().SetDL(2, 0x22222222u);
    arc().SetDL(3, 0x33333333u);
    Run(addr::Hit_DamageVaried);
    EXPECT_EQ(arc().DW(4), c.damage) << c.attacker_vitality << " " << int(c.column) << " " << int(c.defence);
    EXPECT_EQ(arc().DL(1), 0x11111111u);
    EXPECT_EQ(arc().DL(2), 0x22222222u);
    EXPECT_EQ(arc().DL(3), 0x33333333u);
  }
}

TEST_F(HitApplyTest, HitBTakesTheVitalityAndQueuesTheSecondValue) {
  // Bit 7 is clear, so the stored second value equals D5 and either source would queue 0x0111.
  arc().SetDW(2, 0x0005);
  Run(addr::Player_ApplyHitB);
  // A3 must be left on the victim.
  EXPECT_EQ(arc().A(3), kVictim);
  EXPECT_EQ(Vitality(), 80);
  EXPECT_EQ(Vitality(0x2E), 100);  // only the first word
  EXPECT_EQ(Queued(), 0x0111);
  EXPECT_EQ(Events(), std::vector<uint32_t>{3});
  EXPECT_EQ(Count(addr::Opponent_TallyHit), 1u);
  EXPECT_EQ(U8(kRam + 0x2000 + 0x20), 0x20);  // the hit object
  EXPECT_EQ(Count(addr::SoundCmd_PlayObjectSound), 1u);
}

// A knockout needs the first word to go below zero: 20 - 20 = 0 is none, 19 - 20 = -1 is one. When
// prevented, the words end at 0 and 1. The queued word is D5 while vitality remains, and the
// stored alternative once it is at zero or below.
TEST_F(HitApplyTest, HitBKnockoutAndItsCases) {
  const struct {
    const char* name;
    uint16_t vitality;
    uint32_t prevent;
    uint8_t marks, rule_set;
    int16_t after, second_after;
    uint16_t queued;
    std::vector<uint32_t> events;
    size_t tallies;
    uint8_t knockout_side;
  } cases[] = {
      {"exactly all the vitality", 20, 0, 0, 0, 0, 100, 0x0222, {3}, 1, 0},
      {"knockout", 19, 0, 0, 0, -1, 100, 0x0222, {6}, 0, 1},
      {"knockout prevented", 19, 1, 0, 0, 0, 1, 0x0222, {3}, 1, 0},
      {"marks keep the event", 50, 0, 1, 0, 30, 100, 0x0111, {}, 0, 0},
      {"the rebalanced rules tally nothing", 50, 0, 0, 1, 30, 100, 0x0111, {3}, 0, 0},
  };
  for (const auto& c : cases) {
    SetUp();
    prevent = c.prevent;
    PutU16(kVictim + 0x2C, c.vitality);
    PutU8(kVictim + 0x1F1, c.marks);
    PutU8(0x83A3876Du, c.rule_set);
    // Bit 7 is set so that the two second values differ, and so that a knockout records the side
    // at 0x5A4.
    arc().SetDW(2, 0x0085);
    Run(addr::Player_ApplyHitB);
    EXPECT_EQ(Vitality(), c.after) << c.name;
    EXPECT_EQ(Vitality(0x2E), c.second_after) << c.name;
    EXPECT_EQ(Queued(), c.queued) << c.name;
    EXPECT_EQ(Events(), c.events) << c.name;
    EXPECT_EQ(Count(addr::Opponent_TallyHit), c.tallies) << c.name;
    EXPECT_EQ(B(0x5A4), c.knockout_side) << c.name;
    // The marks byte is cleared by the hit, and its former value is left in D0.
    EXPECT_EQ(U8(kVictim + 0x1F1), 0) << c.name;
    EXPECT_EQ(arc().DB(0), c.marks) << c.name;
  }
}

// A nonzero byte at 0x555 holds back the queue push alone; the vitality is still taken.
TEST_F(HitApplyTest, TheTaskRequestWaitsForWorkRam555) {
  SetB(0x555, 1);
  Run(addr::Player_ApplyHitB);
  EXPECT_EQ(Count(addr::TaskQueue_Push), 0u);
  EXPECT_EQ(Vitality(), 80);
}

TEST_F(HitApplyTest, HitDNeverKnocksOut) {
  // Both words are smaller than the damage of 20, so a plain subtraction would give -10. They must
  // stop at 0 although nothing prevents a knockout here.
  PutU16(kVictim + 0x2C, 10);
  PutU16(kVictim + 0x2E, 10);
  Run(addr::Player_ApplyHitDEntry);
  EXPECT_EQ(Vitality(), 0);
  EXPECT_EQ(Vitality(0x2E), 0);
  EXPECT_EQ(Queued(), 0x0111);  // always the second value
  EXPECT_EQ(Events(), std::vector<uint32_t>{1});
  EXPECT_EQ(U8(kVictim + 0x286), 1);
  EXPECT_EQ(U8(kAttacker + 0x47), 12);
  // The same byte as kVaried: this entry selects fixed damage by clearing it.
  EXPECT_EQ(U8(0x83C19F94u), 0);
  EXPECT_EQ(arc().DL(0), 0u);
  EXPECT_EQ(arc().FR(), 0);
  EXPECT_EQ(arc().FA(), 0);
  EXPECT_EQ(U16(kRam + 0x2000 + 0x28), uint16_t(kAttacker));
}

// A pending byte from 0 up replaces the low byte of the attack code, 0x1234 becoming 0x1207, and
// is then spent by setting it to 0xFF. Negative bytes such as 0x80 leave both the code and
// themselves alone.
TEST_F(HitApplyTest, HitDTakesThePendingAttackByte) {
  const struct {
    uint8_t pending;
    uint16_t code, pending_after;
  } cases[] = {{0x07, 0x1207, 0xFF}, {0xFF, 0x1234, 0xFF}, {0x80, 0x1234, 0x80}};
  for (const auto& c : cases) {
    PutU8(kAttacker + 0x150, c.pending);
    arc().SetDW(2, 0x1234);
    Run(addr::Player_ApplyHitD);
    EXPECT_EQ(U16(kSavedCode), c.code) << int(c.pending);
    EXPECT_EQ(U8(kAttacker + 0x150), c.pending_after);
  }
}

// Flag 0x584 stops the routine before the base damage and the queue push. The other three let both
// happen and only protect the vitality. The event is raised in all four cases.
TEST_F(HitApplyTest, HitDGates) {
  const struct {
    const char* name;
    uint32_t flag;
    bool damage, vitality;
  } cases[] = {
      {"584 holds everything", 0x584, false, false}, {"55A keeps the vitality", 0x55A, true, false},
      {"3C9 keeps the vitality", 0x3C9, true, false}, {"496 keeps the vitality", 0x496, true, false},
  };
  for (const auto& c : cases) {
    SetUp();
    SetB(c.flag, 1);
    Run(addr::Player_ApplyHitD);
    EXPECT_EQ(Count(addr::Hit_BaseDamage), c.damage ? 1u : 0u) << c.name;
    EXPECT_EQ(Count(addr::TaskQueue_Push), c.damage ? 1u : 0u) << c.name;
    EXPECT_EQ(Vitality(), c.vitality ? 80 : 100) << c.name;
    EXPECT_EQ(Events(), std::vector<uint32_t>{1}) << c.name;
  }
}

TEST_F(HitApplyTest, HitDVariesWhenTheSwitchIsSet) {
  PutU8(kVaried, 1);
  // Row 0, since the attacker's row bytes are not set here: column 3 adds 4, so the hit takes 24
  // and 100 becomes 76.
  PutU8(kRows + 3, 4);
  Stub(addr::Arcade_RandomByte, [](vela::PPCContext&, uint8_t* b) { guest::Arc(b).SetDB(0, 3); });
  Run(addr::Player_ApplyHitD);
  EXPECT_EQ(Vitality(), 76);
  // Runs on the vitality left by the first hit: 76 - 20 = 56.
  Run(addr::Player_ApplyHitDEntry);
  EXPECT_EQ(Vitality(), 56);  // the entry clears the switch: fixed damage
}

// The victim is placed 32 units from the attacker, on the side the facing selects: 100 - 32 = 68
// or 100 + 32 = 132. It also takes over the attacker's other coordinate and facing.
TEST_F(HitApplyTest, State20CarriesTheVictimBesideTheAttacker) {
  const struct {
    uint8_t facing;
    uint16_t x;
  } cases[] = {{0, 68}, {1, 132}};
  for (const auto& c : cases) {
    SetUp();
    PutU16(kAttacker + 0x08, 100);
    PutU16(kAttacker + 0x0C, 7);
    PutU8(kAttacker + 0x12, c.facing);
    Run(addr::Player_ApplyHitToState20);
    EXPECT_EQ(U16(kVictim + 0x08), c.x);
    EXPECT_EQ(U16(kVictim + 0x0C), 7);
    EXPECT_EQ(U8(kVictim + 0x54), c.facing);
    EXPECT_EQ(U8(kVictim + 0x76), 18);
    EXPECT_EQ(U8(kVictim + 0x03), 20);
    EXPECT_EQ(Vitality(), 80);
    // Unlike hit B, this routine takes the damage from both words.
    EXPECT_EQ(Vitality(0x2E), 80);
    EXPECT_EQ(Count(addr::Catch_Release), 1u);
    // The release has to be the last call made.
    EXPECT_EQ(Calls().back().target, addr::Catch_Release);
    EXPECT_EQ(Count(addr::Obj_Alloc), 0u);
    EXPECT_EQ(Count(addr::SoundCmd_PlayObjectSound), 0u);
  }
}

// Here the second word decides: 19 - 20 = -1 knocks out, while a first word of 19 alone does not.
// Without bit 7 in the code the event still comes but the side and the mark are not written. A
// prevented knockout stops at 0 and raises no event.
TEST_F(HitApplyTest, State20KnocksOutOnTheSecondWord) {
  const struct {
    const char* name;
    uint16_t first, second, code;
    uint32_t prevent;
    int16_t after;
    uint8_t side, mark;
    std::vector<uint32_t> events;
  } cases[] = {
      {"second word goes below 0", 50, 19, 0x0085, 0, -1, 1, 1, {6}},
      {"without bit 7 no side is recorded", 50, 19, 0x0005, 0, -1, 0, 0, {6}},
      {"first word alone below 0", 19, 50, 0x0085, 0, 30, 0, 0, {}},
      {"prevented", 50, 19, 0x0085, 1, 0, 0, 0, {}},
  };
  for (const auto& c : cases) {
    SetUp();
    prevent = c.prevent;
    PutU16(kVictim + 0x2C, c.first);
    PutU16(kVictim + 0x2E, c.second);
    arc().SetDW(2, c.code);
    Run(addr::Player_ApplyHitToState20);
    EXPECT_EQ(Vitality(0x2E), c.after) << c.name;
    EXPECT_EQ(B(0x5A4), c.side) << c.name;
    EXPECT_EQ(U8(kVictim + 0x2C2), c.mark) << c.name;
    EXPECT_EQ(Events(), c.events) << c.name;
  }
}

// All three flags protect the vitality, but only 0x496 still lets the task be queued. The victim
// enters state 20 whichever flag is set.
TEST_F(HitApplyTest, State20DamageGates) {
  for (const uint32_t flag : {0x3C9u, 0x584u, 0x496u}) {
    SetUp();
    SetB(flag, 1);
    Run(addr::Player_ApplyHitToState20);
    EXPECT_EQ(Vitality(), 100) << std::hex << flag;
    EXPECT_EQ(Count(addr::TaskQueue_Push), flag == 0x496u ? 1u : 0u) << std::hex << flag;
    EXPECT_EQ(U8(kVictim + 0x03), 20);
  }
}

}  // namespace
