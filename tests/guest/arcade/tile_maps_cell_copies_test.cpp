// Cell-block copies into a tile map: plain, byte-swapped, and mirrored left to right.
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>

#include "guest/arcade/tile_maps/routines.h"
#include "tests/guest/arcade/arcade_flow_fixture.h"

namespace {

using pugil::testing::ArcadeFlowTest;
using pugil::testing::DescribeChanges;
namespace addr = guest::addr;

// Checks two guest routines that copy a block of cells from a source list into a tile map. The
// source runs down each column before going on to the next, and each cell is a tile word followed
// by an attribute word, while the map stores the attribute first. Source writes the list, Copy
// loads the registers and runs one routine, and Cell reads the result. The stub stands in for the
// byte swap that the routines call.
class CellCopyTest : public ArcadeFlowTest {
 protected:
  static constexpr uint32_t kMap = 0x40100000u, kSource = 0x40010000u;
  void SetUp() override {
    ArcadeFlowTest::SetUp();
    InstallTable(guest::routine_lists::arcade_tile_maps);
    // Swaps the two bytes at the address in r3, in place: 0x0A0B becomes 0x0B0A.
    Stub(addr::ByteSwap16InPlace, [](vela::PPCContext& c, uint8_t* b) {
      const uint16_t v = vela::Load16(b, c.r3.u32);
      vela::Store16(b, c.r3.u32, uint16_t(v << 8 | v >> 8));
    });
  }
  // Cells as (tile, attribute) pairs in column order.
  void Source(std::initializer_list<uint16_t> words) {
    uint32_t at = kSource;
    for (uint16_t w : words) {
      PutU16(at, w);
      at += 2;
    }
  }
  // A0 is the target, A1 the source, D3 the columns, D4 the rows, and a nonzero D1 mirrors the
  // block.
  void Copy(uint32_t routine, uint16_t columns, uint16_t rows, uint16_t mirror) {
    arc().SetA(0, kMap);
    arc().SetA(1, kSource);
    arc().SetDW(3, columns);
    arc().SetDW(4, rows);
    arc().SetDW(1, mirror);
    Run(routine);
  }
  // The cell at (column, row): attribute word, then tile word.
  uint32_t Cell(uint32_t column, uint32_t row) const { return U32(kMap + 4 * column + 256 * row); }
};

TEST_F(CellCopyTest, PlainCopyKeepsTheWords) {
  Source({0x0102, 0x0A0B, 0x8003, 0x0C0D, 0x0405, 0x0E0F, 0x0607, 0x1011});
  const auto before = Snapshot();
  Copy(addr::Arcade_CopySwappedWords, 2, 2, 0);
  EXPECT_EQ(Cell(0, 0), 0x0A0B0102u);
  EXPECT_EQ(Cell(0, 1), 0x0C0D8003u);  // every cell is written
  EXPECT_EQ(Cell(1, 0), 0x0E0F0405u);
  EXPECT_EQ(Cell(1, 1), 0x10110607u);
  EXPECT_EQ(arc().DL(0), 0u);
  const auto changes = before.ChangesOutside({{kMap, 8}, {kMap + 256, 8}, Registers(), Stack()});
  EXPECT_TRUE(changes.empty()) << DescribeChanges(changes);
}

TEST_F(CellCopyTest, SwappedCopySkipsTransparentCells) {
  Source({0x0102, 0x0A0B, 0x8003, 0x0C0D});
  // The source word 0x8003 has its top bit set and marks the cell as transparent. The test is on
  // the word before its bytes are swapped, since 0x0380 would no longer have that bit.
  PutU32(kMap + 256, 0x77777777u);
  Copy(addr::Arcade_CopySwappedBlock, 1, 2, 0);
  EXPECT_EQ(Cell(0, 0), 0x0B0A0201u);
  EXPECT_EQ(Cell(0, 1), 0x77777777u);
}

TEST_F(CellCopyTest, MirroredCopyReversesTheColumnsAndFlipsTheMirrorBit) {
  Source({0x0001, 0x0100, 0x0002, 0x0200, 0x0003, 0x0300, 0x0004, 0x0400});
  for (const uint32_t routine : {addr::Arcade_CopySwappedBlock, addr::Arcade_CopySwappedWords}) {
    Copy(routine, 2, 2, 1);
    // The cell (0x0003, 0x0300) has both words byte-swapped and 0x2000 set in the attribute:
    // 0x0003 becomes tile 0x0300, and 0x0300 becomes 0x0003, then 0x2003. Here the two routines
    // agree, though the unmirrored Arcade_CopySwappedWords leaves the bytes alone.
    EXPECT_EQ(Cell(0, 0), 0x20030300u);  // the last source column first, rows in their order
    EXPECT_EQ(Cell(0, 1), 0x20040400u);
    EXPECT_EQ(Cell(1, 0), 0x20010100u);
    EXPECT_EQ(Cell(1, 1), 0x20020200u);
    EXPECT_EQ(Cell(0, 2), 0u);
    EXPECT_EQ(arc().A(1), kSource);
  }
}

TEST_F(CellCopyTest, MirroredTransparentCellsKeepTheirPlace) {
  Source({0x0001, 0x0100, 0x8002, 0x0200, 0x0003, 0x0300});
  PutU32(kMap + 256, 0x55555555u);
  Copy(addr::Arcade_CopySwappedBlock, 1, 3, 1);
  EXPECT_EQ(Cell(0, 0), 0x20010100u);
  EXPECT_EQ(Cell(0, 1), 0x55555555u);
  // A skipped cell still uses up its row, so the third source cell lands in row 2.
  EXPECT_EQ(Cell(0, 2), 0x20030300u);
  Copy(addr::Arcade_CopySwappedWords, 1, 3, 1);
  EXPECT_EQ(Cell(0, 1), 0x20020280u);  // every cell written by the other copy
}

}  // namespace
