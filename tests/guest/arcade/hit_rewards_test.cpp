// Hit rewards: super meter by fighter row and strength with its gates, the attack-landed mark, the combo
// records and the BCD bonus tally, and the points for striking or breaking an object.
#include <gtest/gtest.h>

#include <cstdint>

#include "tests/guest/arcade/hit_effects_fixture.h"

namespace {

using pugil::testing::hit_effects::HitEffectsTest;
using pugil::testing::hit_effects::kAttacker;
using pugil::testing::hit_effects::kDefender;
using pugil::testing::hit_effects::kOwner;
using pugil::testing::hit_effects::kRecord;
using pugil::testing::DescribeChanges;
using pugil::testing::kArcadeWorkRam;
namespace addr = guest::addr;

// Checks what an attacker earns from a hit: meter, a landed mark, combo records with a decimal
// bonus tally, and points for objects. The award routines are stubbed and their recorded registers
// are inspected, while marks, records and tallies are read back from memory. The fixtures fill the
// tables with values that name their own position, and the combo tests add the link from the
// defender back to the attacker. The decimal adder is a working stub, since the tally depends on
// the carry it passes from byte to byte.
constexpr uint32_t kMeterTable = 0x40200000u;
// kMeterSlot holds a pointer to the meter table, whereas kGate is itself an array with one byte
// for each side.
constexpr uint32_t kMeterSlot = 0x83B3D8A4u, kGate = 0x83CA6C88u;
// The combo bonuses come from two tables, words for codes 0 to 7 and longs for code 8. kRecords
// holds one 32-bit best count for each side.
constexpr uint32_t kBonusWords = 0x83A2A630u, kBonusLongs = 0x83A2A610u, kRecords = 0x83E09DC4u;
constexpr uint32_t kGameMode = 0x83CA294Fu, kOwnedScratch = 0x83C13282u;

class HitRewardsTest : public HitEffectsTest {
 protected:
  // Sets up the tables and stubs shared by the reward tests; the combo tests extend it.
  void SetUp() override {
    HitEffectsTest::SetUp();
    PutU32(kMeterSlot, kMeterTable);
    // Row f, word w: 0x100 * f + w for unguarded hits, + 0x10 for guarded ones.
    for (uint32_t f = 0; f < 16; ++f) {
      // Each row is 16 bytes: four words for unguarded hits, then four for guarded ones. Word 4
      // gets 4 + 0x0C = 0x10, so fighter 3 with strength 2 reads 0x302 unguarded and 0x312
      // guarded.
      for (uint32_t w = 0; w < 8; ++w) PutU16(kMeterTable + 16 * f + 2 * w, uint16_t(0x100 * f + w + (w >= 4 ? 0x0C : 0)));
    }
    Stub(addr::Player_AddSuperMeter);
    Stub(addr::Score_Add);
    Stub(addr::Side_AddBonusCount);
    Stub(addr::PlayerEvent_ReportSide);
    // Reads gate_ at call time, so each case can choose the answer.
    Stub(addr::NetMatch_PresentationGate, [this](vela::PPCContext& x, uint8_t*) { x.r3.u64 = gate_; });
    // The decimal byte adder with the carry in FX, as the arcade services keep it.
    Stub(addr::Arcade_AddDecimalWithExtend, [](vela::PPCContext& x, uint8_t* b) {
      guest::Arc arc(b);
      const auto value = [](uint8_t v) { return uint32_t(v & 0xF) + 10u * (v >> 4); };
      // Adds the two decimal bytes and the incoming carry. The sum is at most 99 + 99 + 1 = 199,
      // so subtracting 100 once is enough.
      uint32_t s = value(vela::Load8(b, x.r3.u32)) + value(vela::Load8(b, x.r4.u32)) + arc.FX();
      arc.SetFX(s >= 100 ? 1 : 0);
      if (s >= 100) s -= 100;
      // The result replaces the operand at r4: 0x99 plus 0x01 stores 0x00 and leaves a carry of 1
      // for the next byte.
      vela::Store8(b, x.r4.u32, uint8_t(((s / 10) << 4) | (s % 10)));
    });
  }
  uint64_t gate_ = 1;
};

// A normal fighter is refused when version and locked are both set, or when the attack is heavy.
// An extra fighter needs the version flag and a negative gate byte for its side, and with those
// the locked flag does not matter.
TEST_F(HitRewardsTest, SuperMeterGatesAndRows) {
  const struct {
    uint8_t extra, version, locked, gate, heavy, guarded, fighter, strength;
    bool awards;
    uint16_t amount;
  } cases[] = {
      {0, 0, 0, 0, 0, 0, 3, 2, true, 0x302},
      {0, 0, 0, 0, 0, 1, 3, 2, true, 0x312},  // guarded: the row's second half
      {0, 0, 0, 0, 0, 0, 15, 7, true, 0xF03},  // strength & 3
      {0, 1, 0, 0, 0, 0, 1, 0, true, 0x100},
      {0, 0, 1, 0, 0, 0, 1, 0, true, 0x100},
      {0, 1, 1, 0, 0, 0, 1, 0, false, 0},      // version and locked together
      {0, 0, 0, 0, 1, 0, 1, 0, false, 0},      // heavy attack
      {1, 1, 0, 0x80, 0, 0, 2, 1, true, 0x201},
      {1, 1, 0, 0x00, 0, 0, 2, 1, false, 0},   // gate byte zero
      {1, 1, 0, 0x7F, 0, 0, 2, 1, false, 0},   // gate byte positive
      {1, 0, 0, 0x80, 0, 0, 2, 1, false, 0},   // extra fighter without version
      {1, 1, 1, 0x80, 0, 0, 2, 1, true, 0x201},
      {0, 0, 0, 0, 0, 0, 16, 0, true, 0x1616},  // fighter past the table: the row after it
  };
  // Marks the row just after the sixteen filled ones, to show that fighter 16 is used as an index
  // without being capped.
  PutU16(kMeterTable + 16 * 16, 0x1616);
  for (const auto& c : cases) {
    ClearCalls();
    PutU8(kAttacker + 0x3C1, c.extra);
    PutU8(kAttacker + 0x382, c.version);
    PutU8(kAttacker + 0x3B6, c.locked);
    PutU8(kAttacker + 0x381, 1);
    PutU8(kGate + 1, c.gate);
    // The attacker is side 1, so this byte belongs to the other side. It is left open so that
    // reading the wrong side would award meter in the refused cases.
    PutU8(kGate, 0x80);
    // Bit 7 of this record byte is what makes an attack heavy.
    PutU8(kRecord + 4, c.heavy ? 0x81 : 0x01);
    PutU8(kRecord + 8, c.strength);
    PutU8(kDefender + 0x49, c.guarded);
    PutU8(kAttacker + 0x39D, c.fighter);
    // Fills D0 with ones so that stale upper bits would spoil the table index if the routine
    // failed to clear them.
    arc().SetDL(0, 0xFFFFFFFFu);
    CallGuest(addr::Hit_AwardSuperMeter);
    const auto calls = CallsTo(addr::Player_AddSuperMeter);
    ASSERT_EQ(calls.size(), c.awards ? 1u : 0u) << int(c.fighter) << " extra " << int(c.extra);
    if (c.awards) {
      EXPECT_EQ(calls[0].d[0] & 0xFFFFu, c.amount);
      EXPECT_EQ(calls[0].a[6], kAttacker);
    }
  }
}

// The mark needs version and state both zero and a kind other than 4; kind 3 still gets it.
TEST_F(HitRewardsTest, AttackLandedMark) {
  const struct {
    uint8_t version, kind, state, mark;
  } cases[] = {{0, 0, 0, 1}, {1, 0, 0, 0}, {0, 4, 0, 0}, {0, 3, 0, 1}, {0, 0, 1, 0}};
  for (const auto& c : cases) {
    // Cleared for each case, since a mark left by an earlier one would hide a refusal.
    PutU8(kAttacker + 0x287, 0);
    PutU8(kAttacker + 0x382, c.version);
    PutU8(kAttacker + 0x188, c.kind);
    PutU8(kAttacker + 0x148, c.state);
    const auto before = Snapshot();
    CallGuest(addr::Player_MarkAttackLanded);
    EXPECT_EQ(U8(kAttacker + 0x287), c.mark) << int(c.kind);
    EXPECT_EQ(DescribeChanges(before.ChangesOutside({{kAttacker + 0x287, 1}})), "");
  }
}

// Prepares the defender's view of the hit: its word at 0x39E leads back to the attacker, who is
// side 1. The two bonus tables get different ranges, 0x10 and up for the words and 0x1000 and up
// for the longs.
class ComboRecordTest : public HitRewardsTest {
 protected:
  void SetUp() override {
    HitRewardsTest::SetUp();
    PutU16(kDefender + 0x39E, 0x700);
    PutU8(kAttacker + 0x381, 1);
    for (uint32_t c = 0; c < 8; ++c) PutU16(kBonusWords + 2 * c, uint16_t(0x10 + c));
    for (uint32_t k = 0; k < 8; ++k) PutU32(kBonusLongs + 4 * k, 0x1000u + k);
  }
  // Runs one hit with the given bonus code in D0. The combo word is the count before this hit, so
  // 6 means that the seventh is being recorded.
  void Record(uint16_t combo, uint8_t code) {
    PutU16(kDefender + 0x1F4, combo);
    arc().SetDL(0, code);
    CallGuest(addr::Hit_RecordComboHit);
  }
};

// The new count is the combo word plus 1, and the record becomes the larger of it and the old
// value. With a stored 0xFFFFFFFF the old value is -1, so a count of 1 replaces it. A gate of 0
// protects the record but does not hold back the award.
TEST_F(ComboRecordTest, SevenHitAwardAndSideRecord) {
  const struct {
    uint16_t combo;
    uint32_t before;
    uint64_t gate;
    bool award;
    uint32_t after;
  } cases[] = {
      {5, 3, 1, false, 6},   // six hits: a new record, no award
      {6, 3, 1, true, 7},    // seven hits: the award
      {7, 3, 1, true, 8},    // and every hit from then on
      {6, 9, 1, true, 9},    // not above the record
      {6, 3, 0, true, 3},    // a rollback re-simulation keeps the record
      {0, 0xFFFFFFFFu, 1, false, 1},  // signed compare
  };
  for (const auto& c : cases) {
    ClearCalls();
    gate_ = c.gate;
    PutU32(kRecords + 4, c.before);
    // The other side's record, which must still hold this value afterwards.
    PutU32(kRecords, 0x55);
    Record(c.combo, 0);
    const auto awards = CallsTo(addr::PlayerEvent_ReportSide);
    ASSERT_EQ(awards.size(), c.award ? 1u : 0u) << c.combo;
    if (c.award) {
      // The award is reported for the attacker's side, with event number 11.
      EXPECT_EQ(awards[0].r3(), 1u);
      EXPECT_EQ(awards[0].r4(), 11u);
    }
    EXPECT_EQ(U32(kRecords + 4), c.after) << c.combo;
    EXPECT_EQ(U32(kRecords), 0x55u);
  }
}

TEST_F(ComboRecordTest, BonusValueByCodeAndRotation) {
  PutU8(kGameMode, 1);  // tally left alone
  for (uint8_t code = 0; code < 8; ++code) {
    Record(0, code);
    EXPECT_EQ(U32(kAttacker + 0x298), 0x10u + code);
  }
  // Code 8 picks its entry with the low three bits of this counter and then advances it. From 0xFE
  // the entries are 6, 7, 0 and 1, and the byte itself wraps past 0xFF to end at 2.
  PutU8(kDefender + 0x2C0, 0xFE);
  const uint32_t expected[] = {0x1006, 0x1007, 0x1000, 0x1001};  // wraps after eight entries
  for (const uint32_t v : expected) {
    Record(0, 8);
    EXPECT_EQ(U32(kAttacker + 0x298), v);
  }
  EXPECT_EQ(U8(kDefender + 0x2C0), 0x02u);
  // A code above 8 gives a bonus of 0 and does not read beyond the tables.
  Record(0, 9);  // past the table
  EXPECT_EQ(U32(kAttacker + 0x298), 0u);
  EXPECT_EQ(U32(kAttacker + 0x294), 0u);
}

// The bonus is added to the tally in modes 0 and 3, while modes 1 and 2 only store it. The
// addition is decimal: 0x99 plus 1 gives 0x100, with the carry moving into the next byte.
TEST_F(ComboRecordTest, TallyAddsByGameMode) {
  const struct {
    uint8_t mode;
    uint32_t tally, bonus, after;
  } cases[] = {
      {0, 0x00000099u, 0x00000001u, 0x00000100u},
      {3, 0x00009999u, 0x00000001u, 0x00010000u},
      {0, 0x99999999u, 0x00000002u, 0x00000001u},  // carry out of the top byte is lost
      {1, 0x00000099u, 0x00000001u, 0x00000099u},
      {2, 0x00000099u, 0x00000001u, 0x00000099u},
  };
  for (const auto& c : cases) {
    ClearCalls();
    PutU8(kGameMode, c.mode);
    PutU32(kAttacker + 0x294, c.tally);
    PutU16(kBonusWords, uint16_t(c.bonus));
    // A leftover carry that the routine has to clear before the first byte; otherwise 99 + 1 would
    // come out as 101.
    arc().SetFX(1);
    const auto before = Snapshot();
    Record(0, 0);
    EXPECT_EQ(U32(kAttacker + 0x298), c.bonus);
    EXPECT_EQ(U32(kAttacker + 0x294), c.after) << int(c.mode) << " " << std::hex << c.tally;
    const auto adds = CallsTo(addr::Arcade_AddDecimalWithExtend);
    ASSERT_EQ(adds.size(), (c.mode == 1 || c.mode == 2) ? 0u : 4u);
    // The bytes are added from the lowest, at offset 3, up to offset 0. The carry only reaches the
    // right digit in this order.
    for (uint32_t i = 0; i < adds.size(); ++i) {
      EXPECT_EQ(adds[i].r3(), kAttacker + 0x298 + 3 - i);
      EXPECT_EQ(adds[i].r4(), kAttacker + 0x294 + 3 - i);
    }
    // The eight bytes from 0x294 cover the tally and the bonus beside it. The combo record may
    // change too, as each call also records a hit.
    EXPECT_EQ(DescribeChanges(before.ChangesOutside({{kAttacker + 0x294, 8},
                                                     {kRecords + 4, 4},
                                                     {guest::kArcRegisterBlock, guest::kArcRegisterBlockSize},
                                                     {kStackTop - kStackSize, kStackSize}})),
              "");
  }
}

// An object with vitality left gives 2 points and one below zero gives 8. The no-score flag stops
// the hit routine but not the break routine. The break bonus is counted once, when the vitality is
// negative and the object's broken byte is still 0.
TEST_F(HitRewardsTest, ObjectPoints) {
    const struct {
    uint32_t routine;
    uint8_t no_score, owned;
    uint16_t vitality;
    uint8_t broken;
    bool scores;
    uint8_t side;
    uint16_t points;
    bool first_break;
  } cases[] = {
      {addr::Object_AwardHitScore, 0, 0, 5, 0, true, 1, 2, false},
      {addr::Object_AwardHitScore, 0, 0, 0xFFFF, 0, true, 1, 8, false},
      {addr::Object_AwardHitScore, 0, 1, 5, 0, true, 0, 2, false},  // the owner's side
      {addr::Object_AwardHitScore, 1, 0, 5, 0, false, 0, 0, false},
      {addr::Object_AwardBreakScore, 1, 0, 5, 0, true, 1, 2, false},
      {addr::Object_AwardBreakScore, 0, 0, 0xFFFF, 0, true, 1, 8, true},
      {addr::Object_AwardBreakScore, 0, 1, 0xFFFF, 0, true, 0, 8, true},
      {addr::Object_AwardBreakScore, 0, 0, 0xFFFF, 1, true, 1, 8, false},  // already broken
  };
  PutU8(kAttacker + 0x381, 1);
  // The low word of kOwner's address. When the owned byte is set, the points go to the side stored
  // there, 0, instead of the attacker's side 1.
  PutU16(kAttacker + 0x28, 0x400);
  PutU8(kOwner + 0x381, 0);
  for (const auto& c : cases) {
    ClearCalls();
    PutU8(kArcadeWorkRam + 0x587, c.no_score);
    PutU8(kOwnedScratch, c.owned);
    PutU16(kDefender + 0x2C, c.vitality);
    PutU8(kDefender + 0x84, c.broken);
    CallGuest(c.routine);
    const auto scores = CallsTo(addr::Score_Add);
    ASSERT_EQ(scores.size(), c.scores ? 1u : 0u);
    if (c.scores) {
      EXPECT_EQ(scores[0].d[1] & 0xFFu, c.side);
      EXPECT_EQ(scores[0].d[0] & 0xFFFFu, c.points);
    }
    const auto breaks = CallsTo(addr::Side_AddBonusCount);
    ASSERT_EQ(breaks.size(), c.first_break ? 1u : 0u);
    if (c.first_break) {
      EXPECT_EQ(breaks[0].d[0] & 0xFFFFu, c.side);
      // The routine sets the broken byte itself, which keeps a later call from counting the same
      // object again.
      EXPECT_EQ(U8(kDefender + 0x84), 1u);
    }
  }
}

}  // namespace
