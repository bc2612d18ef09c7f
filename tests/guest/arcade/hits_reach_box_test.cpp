// The reach-box loader: the table by rule set and version bytes, the fighter's list, signed record numbers.
#include <gtest/gtest.h>

#include <cstdint>

#include "guest/arcade/hits/routines.h"
#include "guest/arcade/hits/rule_flags.h"
#include "tests/guest/arcade/arcade_core_fixture.h"

namespace {

using pugil::testing::ArcadeCoreTest;
using pugil::testing::DescribeChanges;
using pugil::testing::kArcadeWorkRam;
namespace addr = guest::addr;

constexpr uint32_t kPlayer = kArcadeWorkRam + 0x700;
// The order matters: SetUp tags the records of table t with t + 1, and the table column of the
// cases indexes this array.
constexpr uint32_t kTables[3] = {0x40100000u, 0x40110000u, 0x40120000u};  // rule set 1, rule set 0, both versions

class ReachBoxTest : public ArcadeCoreTest {
 protected:
  void SetUp() override {
    ArcadeCoreTest::SetUp();
    InstallTable(guest::routine_lists::arcade_hits);
    PutU32(0x83B3D864u, kTables[0]);
    PutU32(0x83B3D824u, kTables[1]);
    PutU32(0x83B3D7E4u, kTables[2]);
    // Each table: fighter 5's list at +0x40; record n's words are (table tag, n, 2n, 3n).
    for (uint32_t t = 0; t < 3; ++t) {
      PutU16(kTables[t] + 2 * 5, 0x40);
      for (int n = -2; n < 4; ++n) {
        // Records are 8 bytes, and the conversion to unsigned wraps for negative n, so record -2
        // lands at +0x30, before the list but clear of the offset word at +0x0A.
        const uint32_t at = kTables[t] + 0x40 + uint32_t(8 * n);
        PutU16(at, uint16_t(t + 1));
        PutU16(at + 2, uint16_t(n));
        PutU16(at + 4, uint16_t(2 * n));
        PutU16(at + 6, uint16_t(3 * n));
      }
    }
    PutU8(kPlayer + 0x39D, 5);
    arc().SetA(6, kPlayer);
  }
};

// Rule set 1 picks its table whatever the version bytes say. Under rule set 0 the third table
// needs both version bytes nonzero, and any nonzero value counts, as 0xFF with 0x80 shows.
TEST_F(ReachBoxTest, TableByRuleSetAndVersionBytes) {
  const struct {
    uint8_t rule_set, version, alt_version;
    int table;
  } cases[] = {{1, 0, 0, 0}, {1, 1, 1, 0}, {0, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {0, 1, 1, 2}, {0, 0xFF, 0x80, 2}};
  for (const auto& c : cases) {
    PutU8(guest::arcade::rule_flags::kRuleSetByte, c.rule_set);
    PutU8(kPlayer + 0x382, c.version);
    PutU8(kPlayer + 0x3B6, c.alt_version);
    // Only the low part is the record number. The upper half is filler that has to survive: 2
    // becomes the byte offset 2 * 8 = 0x10 below an unchanged 0xABCD.
    arc().SetDL(0, 0xABCD0002u);
    arc().SetFR(0x55);
    const auto before = Snapshot();
    CallGuest(addr::ReachBox_Load);
    EXPECT_EQ(U16(kPlayer + 0x64), uint16_t(c.table + 1)) << int(c.rule_set) << int(c.version) << int(c.alt_version);
    EXPECT_EQ(U16(kPlayer + 0x66), 2u);
    EXPECT_EQ(U16(kPlayer + 0x68), 4u);
    EXPECT_EQ(U16(kPlayer + 0x6A), 6u);
    // A1 ends just past the record read: list +0x40, 16 bytes to record 2, then its 8 bytes.
    EXPECT_EQ(arc().A(1), kTables[c.table] + 0x40 + 8 * 2 + 8);
    EXPECT_EQ(arc().DL(1), 10u);
    EXPECT_EQ(arc().DL(0), 0xABCD0010u);  // the upper half stays
    if (c.rule_set != 0) EXPECT_EQ(arc().FR(), 0x55);
    EXPECT_EQ(DescribeChanges(before.ChangesOutside({{kPlayer + 0x64, 8}, {0x83CD52A0u, 21 * 4}})), "");
  }
}

TEST_F(ReachBoxTest, NegativeRecordNumbersReachBeforeTheList) {
  PutU8(guest::arcade::rule_flags::kRuleSetByte, 1);
  // The byte 0xFE has to be sign-extended before scaling: -2 * 8 is -16, the 0xFFF0 checked below.
  // Read as unsigned it would be record 254.
  arc().SetDL(0, 0x000000FEu);  // -2
  CallGuest(addr::ReachBox_Load);
  EXPECT_EQ(int16_t(U16(kPlayer + 0x66)), -2);
  EXPECT_EQ(int16_t(U16(kPlayer + 0x6A)), -6);
  EXPECT_EQ(arc().DW(0), 0xFFF0u);
}

}  // namespace
