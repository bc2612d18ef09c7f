// The BCD additions: four-byte sums with the carry between bytes, bonus sums by bit set, and score awards
// with their cap, on the arcade program's own one-byte decimal adder.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "guest/arcade/services/routines.h"
#include "tests/guest/arcade/screen_fixture.h"

namespace {

using pugil::testing::DescribeChanges;
using pugil::testing::ScreenTest;
namespace addr = guest::addr;

// Checks three decimal routines that work on four-byte numbers: a plain sum, a total of table
// values chosen by bits, and a capped award to a player's points. Arguments go in through the
// emulated D and A registers, and the tests also check what those hold afterwards. The service
// routines are installed without stubs here, so sums pass through the real adder.
class BcdTest : public ScreenTest {
 protected:
  static constexpr uint32_t kA = 0x40150000u, kB = 0x40150010u;
  static constexpr uint32_t kScoreEntries = 0x83A2AC38u, kBonusValues = 0x83A2ACB8u, kBonusSum = 0x83C13310u;
  void SetUp() override {
    ScreenTest::SetUp();
    InstallTable(guest::routine_lists::arcade_services);
  }
};

// 0x99 plus 0x01 leaves 0x00 and carries into the next byte, giving 0x0100. A carry out of the top
// byte is dropped from the sum and remains in the extend flag.
TEST_F(BcdTest, AddFourCarriesBetweenBytesAndLosesTheTopCarry) {
  struct Case {
    uint32_t destination, source, sum, carry;
  };
  const Case cases[] = {
      {0x00000099, 0x00000001, 0x00000100, 0}, {0x99999999, 0x00000001, 0x00000000, 1},
      {0x12345678, 0x87654321, 0x99999999, 0}, {0x50000000, 0x50000000, 0x00000000, 1},
      {0x00000000, 0x00000000, 0x00000000, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.destination);
    PutU32(kA, c.destination);
    PutU32(kB, c.source);
    arc().SetFX(1);  // a stale carry does not count
    arc().SetA(0, kA);
    arc().SetA(1, kB);
    const auto before = Snapshot();
    Run(addr::BcdNumber_Add4);
    EXPECT_EQ(U32(kA), c.sum);
    EXPECT_EQ(arc().FX(), c.carry);
    EXPECT_EQ(arc().A(0), kA);
    EXPECT_EQ(arc().A(1), kB);
    const auto changes = before.ChangesOutside({{kA, 4}, Registers()});
    EXPECT_TRUE(changes.empty()) << DescribeChanges(changes);
  }
}

TEST_F(BcdTest, SumBitsAddsTheSelectedBonusValues) {
  // Stops at nine entries because the next value, 0xA00, would not be a decimal number.
  for (uint32_t i = 0; i < 9; ++i) PutU32(kBonusValues + 4 * i, 0x00000100u * (i + 1));  // 100, 200, .. 900
  PutU32(kBonusValues + 60, 0x00005000);
  struct Case {
    uint16_t bits;
    uint32_t sum;
  };
  // Bit i selects entry i: 0x8001 adds entry 0 and entry 15, 100 + 5000. Bits 7 and 8 give 800 +
  // 900 = 1700, which needs a decimal carry.
  for (const Case& c : {Case{0, 0}, Case{0x8001, 0x00005100}, Case{0x0006, 0x00000500}, Case{0x0180, 0x00001700}}) {
    SCOPED_TRACE(c.bits);
    // An old total that must be replaced, not added to.
    PutU32(kBonusSum, 0x77777777);
    arc().SetDW(0, c.bits);
    Run(addr::BcdTable_SumBits);
    EXPECT_EQ(U32(kBonusSum), c.sum);
    EXPECT_EQ(arc().DW(0), 0);
    EXPECT_EQ(arc().DL(1), 0u);
    EXPECT_EQ(arc().A(0), kBonusSum);
    // The pointer ends just past 16 entries of four bytes, even when no bit is set.
    EXPECT_EQ(arc().A(1), kBonusValues + 64);
    EXPECT_EQ(arc().DW(2), 0xFFFF);
  }
}

// The entry number arrives doubled and is doubled again for the byte offset: 22 reads at 44, and
// 0xFFFE, taken as -2, reads at -4. At the cap, 9999990 + 100 would need an eighth digit, so
// 9999999 is stored.
TEST_F(BcdTest, ScoreAddAwardsTheEntryUpToSevenNines) {
  PutU32(kScoreEntries + 4, 0x00000100);
  PutU32(kScoreEntries + 44, 0x00050000);
  PutU32(kScoreEntries - 4, 0x00000001);
  struct Case {
    uint16_t entry2;
    uint8_t side, scores;
    uint32_t points, after;
  };
  const Case cases[] = {
      {2, 0, 1, 0x00001234, 0x00001334},
      {22, 1, 1, 0x00001234, 0x00051234},
      {2, 0, 0, 0x00001234, 0x00001234},      // a player outside the scoring gets nothing
      {2, 1, 1, 0x09999990, 0x09999999},      // capped at seven nines
      {22, 0, 1, 0x09999999, 0x09999999},
      {0xFFFE, 0, 1, 0x00000009, 0x00000010},  // a negative entry number reads before the table
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.entry2 << " side " << int(c.side) << " points " << c.points);
    const uint32_t player = kRam + (c.side != 0 ? 0xB00 : 0x700);
    PutU8(player + 0x382, c.scores);
    PutU32(player + 0x154, c.points);
    arc().SetDW(0, c.entry2);
    arc().SetDB(1, c.side);
    const auto before = Snapshot();
    Run(addr::Score_Add);
    EXPECT_EQ(U32(player + 0x154), c.after);
    // A3 points to the player even when no points are given.
    EXPECT_EQ(arc().A(3), player);
    const auto changes = before.ChangesOutside({{player + 0x154, 4}, Registers()});
    EXPECT_TRUE(changes.empty()) << DescribeChanges(changes);
  }
}

}  // namespace
