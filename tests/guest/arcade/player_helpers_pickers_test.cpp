// The pickers of an attack's count byte from the per-rule step-count tables: index, slot, rule-set half,
// row and each member's own rule.
#include <gtest/gtest.h>

#include <cstdint>
#include <tuple>

#include "guest/arcade/player_helpers/routines.h"
#include "tests/guest/arcade/arcade_flow_fixture.h"

namespace {

using pugil::testing::ArcadeFlowTest;
using pugil::testing::DescribeChanges;
namespace addr = guest::addr;

// The fixture puts a distinct byte at each row and column of both halves, so the picked count
// tells a test where the picker read. The slot does not show in that byte. It shows in the table
// address left in A0, which the tests compare with Table().
class StepCountPickerTest : public ArcadeFlowTest {
 protected:
  static constexpr uint32_t kPlayer = kSide1;
  // The two pointer lists lie back to back: 0x83B41BC0 - 0x83B41A98 = 0x128, which is 74 slots of
  // 4 bytes each.
  static constexpr uint32_t kClassic = 0x83B41A98u, kNeoform = 0x83B41BC0u, kTables = 0x40010000u;
  // The byte table of slot s in half h (0 classic, 1 Neoform): every byte is 0x10 * h + 4 * row + column,
  // plus s in the high bits, so the read byte tells half, row, column and slot apart.
  static uint32_t Table(uint32_t slot, uint32_t half) { return kTables + 0x100 * (2 * slot + half); }
  void SetUp() override {
    ArcadeFlowTest::SetUp();
    InstallTable(guest::routine_lists::arcade_player_helpers);
    arc().SetA(6, kPlayer);
    for (uint32_t slot = 0; slot < 74; ++slot) {
      for (uint32_t half = 0; half < 2; ++half) {
        // A list entry is a pointer, so a pick takes two reads: the slot's pointer from the list
        // of its half, then the byte from that table.
        PutU32((half ? kNeoform : kClassic) + 4 * slot, Table(slot, half));
        for (uint32_t k = 0; k < 12; ++k) PutU8(Table(slot, half) + k, uint8_t(0x10 * half + k));
      }
    }
  }
  uint8_t Pick(uint32_t member) {
    Run(member);
    return U8(kPlayer + 0x1A);
  }
};

// The column is strength >> 1. Where a picker uses rows, D2 = 6 gives row 1, 8 gives row 2 and the
// other tried values give row 0. "D row 1" has rules 1, strength 2 and D2 = 6, so it reads 0x10 +
// 4 + 1 = 0x15. The fixed and fighter pickers stay in the classic half under rules 1, and the side
// picker does so for row 0.
TEST_F(StepCountPickerTest, MembersReadTheirSlotByRuleSet) {
  const struct {
    const char* name;
    uint32_t member, slot;
    uint8_t rules, strength, d2;
    uint8_t expected;
  } cases[] = {
      {"by rules, classic", addr::Player_PickTableByRules, 4, 0, 4, 0, 0x02},
      {"by rules, Neoform", addr::Player_PickTableByRules, 4, 1, 2, 0, 0x11},
      {"B", addr::Player_PickTableByRulesB, 2, 1, 0, 0, 0x10},
      {"C", addr::Player_PickTableByRulesC, 3, 0, 4, 0, 0x02},
      {"fixed reads classic in Neoform", addr::Player_PickTableFixed, 48, 1, 4, 0, 0x02},
      {"D row 1", addr::Player_PickTableByRulesD, 7, 1, 2, 6, 0x15},
      {"D row 2", addr::Player_PickTableByRulesD, 7, 0, 2, 8, 0x09},
      {"D other values read row 0", addr::Player_PickTableByRulesD, 7, 0, 2, 10, 0x01},
      {"side: row 0 classic in Neoform", addr::Player_PickTableBySide, 0, 1, 2, 0, 0x01},
      {"side: row 1 Neoform", addr::Player_PickTableBySide, 0, 1, 2, 6, 0x15},
      {"fighter 0 row 1", addr::Player_PickTableByFighter, 44, 1, 0, 6, 0x04},
      {"fighter 0 row 2 is row 0", addr::Player_PickTableByFighter, 44, 0, 0, 8, 0x00},
  };
  for (const auto& c : cases) {
    PutU8(0x83A3876Du, c.rules);
    PutU8(kPlayer + 0x187, c.strength);
    arc().SetDB(2, c.d2);
    EXPECT_EQ(Pick(c.member), c.expected) << c.name;
    EXPECT_EQ(arc().DL(0), uint32_t(c.strength >> 1)) << c.name;
    // A0 may include the row offset, which is at most 8. The tables start on 0x100 boundaries, so
    // clearing the low byte gives the table's start.
    const uint32_t table = arc().A(0) & ~0xFFu;
    EXPECT_EQ(table, Table(c.slot, (c.expected & 0x10) ? 1 : 0)) << c.name;
  }
}

// Fighter 3 reads row 0 although D2 is 6: strength 2 gives column 1, hence 0x01. A0 needs no mask
// here because no row offset is added.
TEST_F(StepCountPickerTest, AnotherFighterReadsSlot46) {
  PutU8(kPlayer + 0x39D, 3);
  PutU8(kPlayer + 0x187, 2);
  arc().SetDB(2, 6);
  EXPECT_EQ(Pick(addr::Player_PickTableByFighter), 0x01);
  EXPECT_EQ(arc().A(0), Table(46, 0));
}

// Halving the 4, 2 and 6 gives columns 2, 1 and 3, while the 3 at +0x90 is a column already. Were
// it halved too, the G picker would read column 1 for version 1.
TEST_F(StepCountPickerTest, VersionIndexes) {
  PutU8(kPlayer + 0x187, 4);
  PutU8(kPlayer + 0x90, 3);
  PutU8(kPlayer + 0xA0, 2);
  PutU8(kPlayer + 0xB4, 6);
  const struct {
    uint32_t member;
    uint8_t version, expected;
  } cases[] = {
      {addr::Player_PickTableByRulesG, 1, 3}, {addr::Player_PickTableByRulesG, 0, 2},  // +0x90 is not shifted
      {addr::Player_PickTableByVersion, 1, 3}, {addr::Player_PickTableByVersion, 0, 2},
      {addr::Player_PickTableByRulesF, 1, 3},  {addr::Player_PickTableByRulesF, 0, 1},
      {addr::Player_PickTableFixedF, 1, 3},    {addr::Player_PickTableFixedF, 0, 1},
  };
  for (const auto& c : cases) {
    PutU8(kPlayer + 0x382, c.version);
    EXPECT_EQ(Pick(c.member), c.expected) << std::hex << c.member << " " << int(c.version);
  }
}

// Strength 2 gives column 1, and a set +0xC0 adds 4 for row 1: 0x11 becomes 0x15. Masking with
// 0x0F drops the half bit, because the fixed picker reads the classic half under both rule sets.
TEST_F(StepCountPickerTest, ByteC0ReadsRow1) {
  PutU8(kPlayer + 0x187, 2);
  for (const auto& [c0, rules, expected] :
       {std::tuple<uint8_t, uint8_t, uint8_t>{0, 1, 0x11}, {1, 1, 0x15}, {1, 0, 0x05}}) {
    PutU8(kPlayer + 0xC0, c0);
    PutU8(0x83A3876Du, rules);
    EXPECT_EQ(Pick(addr::Player_PickTableByRulesE), expected);
    EXPECT_EQ(Pick(addr::Player_PickTableFixedE), expected & 0x0F);
  }
}

// A set flag gives 10 whatever D2 holds. There is one flag byte per side from 0x83C19C40 on, so
// side 1 looks at 0x83C19C41 and ignores its neighbour.
TEST_F(StepCountPickerTest, ASideFlagGivesTen) {
  PutU8(kPlayer + 0x381, 1);
  PutU8(0x83C19C41u, 1);
  // Marker values: both must survive the run, which shows that the table lookup was skipped and
  // not just overruled.
  arc().SetDL(0, 0x12345678u);
  arc().SetA(0, 0x11111111u);
  for (const uint8_t d2 : {0, 6, 8}) {
    arc().SetDB(2, d2);
    EXPECT_EQ(Pick(addr::Player_PickTableBySide), 10);
  }
  EXPECT_EQ(arc().DL(0), 0x12345678u);
  EXPECT_EQ(arc().A(0), 0x11111111u);
  PutU8(0x83C19C41u, 0);
  PutU8(0x83C19C40u, 1);  // the other side's flag
  EXPECT_NE(Pick(addr::Player_PickTableBySide), 10);
}

TEST_F(StepCountPickerTest, APickerWritesOnlyTheCount) {
  const auto before = Snapshot();
  Run(addr::Player_PickTableByRules);
  const auto changes = before.ChangesOutside({{kPlayer + 0x1A, 1}, Registers()});
  EXPECT_TRUE(changes.empty()) << DescribeChanges(changes);
}

}  // namespace
