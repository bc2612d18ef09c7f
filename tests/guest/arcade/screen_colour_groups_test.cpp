// The colour group copies: the flag-keeping merge of one row and the three group copies from the game's
// palette tables into the effect colour groups of the colour RAM.
#include <gtest/gtest.h>

#include <cstdint>

#include "tests/guest/arcade/screen_fixture.h"

namespace {

using pugil::testing::DescribeChanges;
using pugil::testing::ScreenTest;
namespace addr = guest::addr;

constexpr uint32_t kBlock0Table = 0x83B3C918u, kBlock2Table = 0x83B3C904u, kBlock3Table = 0x83B3C8FCu;
constexpr uint32_t kGroupSetA = 0x83B3D8D8u, kGroupSetB = 0x83B3D8DCu;

class ColourGroupsTest : public ScreenTest {
 protected:
  static constexpr uint32_t kTables = 0x40200000u;
  // Fills the colour RAM with a marker whose flag bit alternates, so the kept flags show.
  void PutColourRam() {
    for (uint32_t i = 0; i < 2048; ++i) PutU16(kColourRam + 2 * i, i % 2 == 0 ? 0x8123 : 0x0456);
  }
  // 64 bytes of source colours at `at`, numbered from `first`.
  void PutSource(uint32_t at, uint16_t first) {
    for (uint32_t i = 0; i < 32; ++i) PutU16(at + 2 * i, uint16_t(first + i));
  }
  void ExpectGroup(uint32_t offset, uint16_t first) const {
    for (uint32_t i = 0; i < 32; ++i) {
      const uint16_t kept = i % 2 == 0 ? 0x8000 : 0;
      EXPECT_EQ(U16(kColourRam + offset + 2 * i), uint16_t(kept | (first + i))) << std::hex << offset << " " << i;
    }
  }
};

TEST_F(ColourGroupsTest, MergeRowKeepsTheDestinationFlags) {
  struct Case {
    uint32_t destination, source, expected;
  };
  const Case cases[] = {
      {0x80008000, 0x00000000, 0x80008000},  // flags kept, a zero source clears the rest
      {0xFFFF7FFF, 0x00010002, 0x80010002},  // only bit 15 of each colour survives
      {0x00000000, 0x80018002, 0x80018002},  // a flag comes from the source when the colour had none
      {0x7FFF8000, 0x12340000, 0x12348000},
  };
  for (uint32_t i = 0; i < 8; ++i) {
    PutU32(kColourRam + 4 * i, cases[i % 4].destination);
    PutU32(kTables + 4 * i, cases[i % 4].source);
  }
  arc().SetA(0, kColourRam);
  arc().SetA(1, kTables);
  const auto before = Snapshot();
  Run(addr::ColourRam_MergeRow);
  for (uint32_t i = 0; i < 8; ++i) EXPECT_EQ(U32(kColourRam + 4 * i), cases[i % 4].expected) << i;
  EXPECT_EQ(arc().A(0), kColourRam + 32);
  EXPECT_EQ(arc().A(1), kTables + 32);
  EXPECT_EQ(arc().DL(0), cases[3].expected);
  EXPECT_EQ(arc().DW(3), 0xFFFF);
  const auto changes = before.ChangesOutside({{kColourRam, 32}, Registers()});
  EXPECT_TRUE(changes.empty()) << DescribeChanges(changes);
}

TEST_F(ColourGroupsTest, TwoGroupsCopyTakesEachGroupFromItsBlockTable) {
  PutColourRam();
  PutU32(kBlock0Table, kTables);
  PutU32(kBlock2Table, kTables + 0x10000);
  PutU32(kBlock3Table, kTables + 0x20000);
  PutSource(kTables + 0xA680, 0x0100);
  PutSource(kTables + 0x10000 + 0xA380, 0x0200);
  PutSource(kTables + 0x20000 + 0xA380, 0x0300);
  const auto before = Snapshot();
  Run(addr::ColourRam_CopyTwoGroups);
  ExpectGroup(0x340, 0x0100);
  ExpectGroup(0x9C0, 0x0200);
  ExpectGroup(0xDC0, 0x0300);
  const auto changes = before.ChangesOutside(
      {{kColourRam + 0x340, 64}, {kColourRam + 0x9C0, 64}, {kColourRam + 0xDC0, 64}, Registers(), Stack()});
  EXPECT_TRUE(changes.empty()) << DescribeChanges(changes);
}

TEST_F(ColourGroupsTest, ThreeGroupsCopiesRunOnThroughOneSet) {
  struct Case {
    uint32_t routine, pointer;
  };
  for (const Case& c : {Case{addr::ColourRam_CopyThreeGroups, kGroupSetA},
                        Case{addr::ColourRam_CopyThreeGroupsB, kGroupSetB}}) {
    SCOPED_TRACE(c.pointer);
    PutColourRam();
    PutU32(kGroupSetA, 0);
    PutU32(kGroupSetB, 0);
    PutU32(c.pointer, kTables + 0x100);
    PutSource(kTables + 0x100, 0x0100);
    PutSource(kTables + 0x140, 0x0200);
    PutSource(kTables + 0x180, 0x0300);
    const auto before = Snapshot();
    Run(c.routine);
    ExpectGroup(0x340, 0x0100);
    ExpectGroup(0x9C0, 0x0200);
    ExpectGroup(0xDC0, 0x0300);
    EXPECT_EQ(arc().A(1), kTables + 0x1C0);
    const auto changes = before.ChangesOutside(
        {{kColourRam + 0x340, 64}, {kColourRam + 0x9C0, 64}, {kColourRam + 0xDC0, 64}, Registers(), Stack()});
    EXPECT_TRUE(changes.empty()) << DescribeChanges(changes);
  }
}

}  // namespace
