// Tile-map cell addresses, the block writers with their transparent words, the block clear and the current
// object's blocks drawn inside its map's window; the scroll layers' windows at their edges and their chains.
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "guest/arcade/tile_maps/routines.h"
#include "tests/guest/arcade/arcade_flow_fixture.h"

namespace {

using pugil::testing::ArcadeFlowTest;
using pugil::testing::DescribeChanges;
namespace addr = guest::addr;

// Checks the tile-map routines from the address of a single cell up to drawing the current
// object's block. SetUp installs the routines, gives three map regions their bases and points A6
// at the object. Block runs a writer straight on a given cell, while the visibility tests go
// through the object's position and the scroll words. The class derived from it reuses the same
// memory for the scroll-layer routines.
class TileMapTest : public ArcadeFlowTest {
 protected:
  static constexpr uint32_t kRegion0 = 0x40100000u, kRegion2 = 0x40110000u, kRegion3 = 0x40118000u;
  static constexpr uint32_t kSource = 0x40010000u, kObject = kRam + 0x2000;
  void SetUp() override {
    ArcadeFlowTest::SetUp();
    InstallTable(guest::routine_lists::arcade_tile_maps);
    PutU32(0x83E09D00u, kRegion0 | 0x7F);  // the low 8 bits are not part of the base
    PutU32(0x83E09D08u, kRegion2);
    PutU32(0x83E09D10u, kRegion3);
    arc().SetA(6, kObject);
    // Stands in for the answer "outside the window": D1 and FR become 1 and FA becomes 0.
    Stub(addr::Arcade_SetD1True, [](vela::PPCContext&, uint8_t* b) {
      guest::Arc a(b);
      a.SetDL(1, 1);
      a.SetFA(0);
      a.SetFR(1);
    });
    Stub(addr::ByteSwap16InPlace, [](vela::PPCContext& c, uint8_t* b) {
      const uint16_t v = vela::Load16(b, c.r3.u32);
      vela::Store16(b, c.r3.u32, uint16_t(v << 8 | v >> 8));
    });
  }
  // Writes the list from kSource up. Words left there by a longer earlier list stay in place, so
  // the columns and rows passed to a writer decide how much is read.
  void Source(std::initializer_list<uint16_t> words) {
    uint32_t at = kSource;
    for (uint16_t w : words) {
      PutU16(at, w);
      at += 2;
    }
  }
  // A0 is the top left cell, A1 the source, D3 the columns and D4 the rows. Both pointers are
  // loaded again on each call, because the writers move A1 on.
  void Block(uint32_t routine, uint32_t top_left, uint16_t columns, uint16_t rows) {
    arc().SetA(0, top_left);
    arc().SetA(1, kSource);
    arc().SetDW(3, columns);
    arc().SetDW(4, rows);
    Run(routine);
  }
};

// Only the low bits of a position count. In region 0, x 0xFC08 keeps 0x008, which is column 1 or 4
// bytes. In the region at kRegion2, y 0xFFEF keeps 0x3EF, the 16-pixel row 62 from the bottom, so
// row 1 from the top and 256 bytes in. At kRegion3, y 0xFFDF does the same with 32-pixel rows.
TEST_F(TileMapTest, CellAddressesOfEachRegion) {
  const struct {
    uint32_t routine;
    uint16_t x, y;
    uint32_t address;
  } cases[] = {
      {addr::VideoRam_CellAddressRegion0, 0, 0xFFFF, kRegion0},
      {addr::VideoRam_CellAddressRegion0, 0x3FF, 0xFFFF, kRegion0 + (0x3F8 >> 1)},
      {addr::VideoRam_CellAddressRegion0, 0x3F8, 0xFFFF, kRegion0 + (0x3F8 >> 1)},
      {addr::VideoRam_CellAddressRegion0, 0xFC08, 0xFFFF, kRegion0 + 4},  // high x bits ignored
      {addr::VideoRam_CellAddressRegion0, 0, 0, kRegion0 + 63 * 512},      // y = 0 is the last row
      {addr::VideoRam_CellAddress, 0x10, 0xFFEF, kRegion2 + 4 + 256},
      {addr::VideoRam_CellAddressB, 0x20, 0xFFDF, kRegion3 + 4 + 256},
  };
  for (const auto& c : cases) {
    arc().SetDW(0, c.x);
    arc().SetDW(1, c.y);
    Run(c.routine);
    EXPECT_EQ(arc().A(0), c.address) << std::hex << c.routine << " " << c.x << " " << c.y;
  }
}

TEST_F(TileMapTest, BlocksAreWrittenInColumnOrderSkippingTransparentWords) {
  Source({0x0001, 0x8000, 0x0003, 0x0004});
  // A marker in the tile word of column 0, row 1, where the transparent 0x8000 would land.
  PutU16(kRegion0 + 512 + 2, 0x7777);
  const auto before = Snapshot();
  Block(addr::VideoRam_WriteTileBlock, kRegion0, 2, 2);
  // The writer touches only the tile word at +2 of each 4-byte cell. The first two source words go
  // down column 0, the next two down column 1, with rows 512 bytes apart.
  EXPECT_EQ(U16(kRegion0 + 2), 0x0001);
  EXPECT_EQ(U16(kRegion0 + 512 + 2), 0x7777);  // transparent: unchanged
  EXPECT_EQ(U16(kRegion0 + 4 + 2), 0x0003);
  EXPECT_EQ(U16(kRegion0 + 4 + 512 + 2), 0x0004);
  EXPECT_EQ(arc().DL(0), 0u);
  EXPECT_EQ(arc().FR(), 0);
  // All four words are read, the transparent one included, so A1 moves by 8.
  EXPECT_EQ(arc().A(1), kSource + 8);
  const auto changes = before.ChangesOutside({{kRegion0, 8}, {kRegion0 + 512, 8}, Registers(), Stack()});
  EXPECT_TRUE(changes.empty()) << DescribeChanges(changes);
}

TEST_F(TileMapTest, AttributeBlocksTakeTwoWordsPerCell) {
  Source({0x0011, 0x0A00, 0x9000, 0x0B00, 0x0033, 0x0C00});
  PutU32(kRegion0 + 512, 0x55556666u);
  // Each cell takes a tile and then an attribute, stored with the attribute first. 0x9000 has its
  // top bit set, so this cell keeps its old content, and 0x0033 must still land in the third row.
  Block(addr::VideoRam_WriteTileAttrBlock, kRegion0, 1, 3);
  EXPECT_EQ(U32(kRegion0), 0x0A000011u);
  EXPECT_EQ(U32(kRegion0 + 512), 0x55556666u);  // the attribute after a transparent tile is skipped too
  EXPECT_EQ(U32(kRegion0 + 1024), 0x0C000033u);
}

TEST_F(TileMapTest, OtherWritersAndTheClear) {
  Source({0x3412, 0x0080});
  // This writer tests for transparency after swapping the bytes: 0x0080 looks ordinary in the
  // source but becomes 0x8000.
  Block(addr::VideoRam_WriteSwappedTileBlock, kRegion3, 1, 2);
  EXPECT_EQ(U16(kRegion3 + 2), 0x1234);
  EXPECT_EQ(U16(kRegion3 + 256 + 2), 0);  // 0x8000 after the swap: transparent
  Source({0x0042, 0x0043});
  // Unlike the writers above, this one stores the tile at +0 of the cell. Its rows are 256 bytes
  // apart.
  Block(addr::VideoRam_WriteTileBlock256, kRegion2, 1, 2);
  EXPECT_EQ(U16(kRegion2), 0x0042);
  EXPECT_EQ(U16(kRegion2 + 256), 0x0043);
  // Fills one row and one column more than the clear should cover, so that a clear of 8 columns by
  // 7 rows leaves a border of ones that can be checked.
  for (uint32_t row = 0; row < 8; ++row)
    for (uint32_t column = 0; column < 9; ++column) PutU32(kRegion2 + 256 * row + 4 * column, 0xFFFFFFFFu);
  arc().SetA(0, kRegion2);
  Run(addr::VideoRam_ClearBlock8x7);
  for (uint32_t row = 0; row < 8; ++row)
    for (uint32_t column = 0; column < 9; ++column)
      EXPECT_EQ(U32(kRegion2 + 256 * row + 4 * column), (row < 7 && column < 8) ? 0u : 0xFFFFFFFFu);
}

// With the scroll words at 100 and 50, x is accepted from 36 (100 - 64) to 548 (100 + 448), and y
// up to 434 (50 + 384). The cases take the last accepted value and the first refused one at each
// of these three edges.
TEST_F(TileMapTest, TheObjectsBlockIsDrawnInsideTheWindow) {
  SetW(0xF08, 100);
  SetW(0xF0C, 50);
  Source({0x0005, 0x0600});
  const struct {
    uint16_t x, y;
    bool drawn;
  } cases[] = {{100, 50, true}, {548, 50, true}, {549, 50, false}, {36, 50, true}, {35, 50, false},
               {100, 434, true}, {100, 435, false}};
  for (const auto& c : cases) {
    // Clears what the case before drew. It also resets the scroll words and the source, so they
    // are written again.
    SetUp();
    SetW(0xF08, 100);
    SetW(0xF0C, 50);
    Source({0x0005, 0x0600});
    PutU16(kObject + 0x08, c.x);
    PutU16(kObject + 0x0C, c.y);
    arc().SetA(1, kSource);
    arc().SetDW(3, 1);
    arc().SetDW(4, 1);
    Run(addr::CurObj_DrawRegion0IfVisible);
    // Asks the address routine where the position falls, so the check follows the object to its
    // own cell. A refused block must leave that cell at zero.
    arc().SetDW(0, c.x);
    arc().SetDW(1, c.y);
    Run(addr::VideoRam_CellAddressRegion0);
    EXPECT_EQ(U32(arc().A(0)), c.drawn ? 0x06000005u : 0u) << c.x << " " << c.y;
  }
}

TEST_F(TileMapTest, OtherRegionsAskTheirOwnWindowTest) {
  // The window test is replaced by a fixed answer, first 0 and then 1, so only the reaction of the
  // drawing chain is checked here.
  for (const auto& [test, answer] : {std::pair<uint32_t, int32_t>{addr::CurObj_TestOutsideRegion2Window, 0},
                                     {addr::CurObj_TestOutsideRegion2Window, 1}}) {
    Stub(test, [answer](vela::PPCContext&, uint8_t* b) { guest::Arc(b).SetFR(answer); });
    Source({0x0009});
    // There is no new SetUp between the two passes, so the 9 drawn in the first must be cleared
    // before the second can show that nothing was drawn.
    PutU16(kRegion2, 0);
    arc().SetA(1, kSource);
    arc().SetDW(3, 1);
    arc().SetDW(4, 1);
    // The lowest row number comes from the highest y, so 0xFFFF puts the block at the very start
    // of the region. The region 3 check below relies on the same y.
    PutU16(kObject + 0x0C, 0xFFFF);
    Run(addr::CurObj_DrawRegion2IfVisible);
    EXPECT_EQ(U16(kRegion2), answer == 0 ? 9 : 0);
  }
  Stub(addr::CurObj_TestOutsideRegion3Window, [](vela::PPCContext&, uint8_t* b) { guest::Arc(b).SetFR(0); });
  Source({0x0900});
  arc().SetA(1, kSource);
  arc().SetDW(3, 1);
  arc().SetDW(4, 1);
  Run(addr::CurObj_DrawRegion3IfVisible);
  // In region 3 the word is byte-swapped, 0x0900 to 0x0009, and stored at +2 rather than at +0.
  EXPECT_EQ(U16(kRegion3 + 2), 9);
}

// The scroll layers by their own names: the cells, the windows and the chains of the current object.
class ScrollLayerTest : public TileMapTest {
 protected:
  // Loads D0 and D1 again each time, so a case does not depend on what the one before left in the
  // registers.
  uint32_t Cell(uint32_t routine, uint16_t x, uint16_t y) {
    arc().SetDW(0, x);
    arc().SetDW(1, y);
    Run(routine);
    return arc().A(0);
  }
  // Sets only the object's position. The scroll words it is compared with are set by the test.
  void Place(uint16_t x, uint16_t y) {
    PutU16(kObject + 0x08, x);
    PutU16(kObject + 0x0C, y);
  }
};

// Adding a whole map width or height must give the same cell. Layer 1 is 128 columns of 8 pixels
// by 64 rows, so 0x10F + 1024 is again column 33 and y 512 is again the bottom row. Layers 2 and 3
// are 64 by 64 cells of 16 and 32 pixels, which gives their periods of 1024 and 2048.
TEST_F(ScrollLayerTest, APositionFallsInItsCellCountedFromTheLastRow) {
  const struct {
    const char* name;
    uint32_t routine;
    uint16_t x, y;
    uint32_t cell;
  } cases[] = {
      {"layer 2", addr::VideoRam_CellAddress, 0x10F, 0x0000, kRegion2 + 0x40 + 0x3F00},
      {"layer 2, top row", addr::VideoRam_CellAddress, 0, 0x3F0, kRegion2},
      {"layer 1", addr::VideoRam_CellAddressSmall, 0x10F, 0x0000, kRegion0 + 0x21 * 4 + 63 * 0x200},
      {"layer 3", addr::VideoRam_CellAddressB, 0x10F, 0x0000, kRegion3 + 8 * 4 + 63 * 0x100},
      // x wraps every 1024, 1024 and 2048 pixels, y every 512, 1024 and 2048.
      {"layer 1, x wrapped", addr::VideoRam_CellAddressSmall, 0x10F + 1024, 512, kRegion0 + 0x21 * 4 + 63 * 0x200},
      {"layer 2, x wrapped", addr::VideoRam_CellAddress, 0x10F + 1024, 1024, kRegion2 + 0x40 + 0x3F00},
      {"layer 3, x wrapped", addr::VideoRam_CellAddressB, 0x10F + 2048, 2048, kRegion3 + 8 * 4 + 63 * 0x100},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Cell(c.routine, c.x, c.y), c.cell);
  }
}

// The cases come in pairs around an edge where the limit matters: layer 1 accepts x 0x1C0 past the
// scroll word and refuses 0x1C1, layers 2 and 3 accept 0x200 and refuse 0x201. The margin on the
// left is 0x40 for layer 1 and 0x80 for layer 2.
TEST_F(ScrollLayerTest, EachLayerHasItsVisibleWindow) {
  const struct {
    const char* name;
    uint32_t test, scroll;
    uint16_t x, y;
    bool visible;
    int answer;
  } cases[] = {
      {"layer 1 at its right edge", addr::CurObj_IsOffLayer1, 0xF08, 0x1000 + 0x200 - 0x40, 0x1000, true, 0},
      {"layer 1 past it", addr::CurObj_IsOffLayer1, 0xF08, 0x1000 + 0x201 - 0x40, 0x1000, false, 0},
      {"layer 1 left of its margin", addr::CurObj_IsOffLayer1, 0xF08, 0x1000 - 0x41, 0x1000, false, 0},
      {"layer 1 at its margin", addr::CurObj_IsOffLayer1, 0xF08, 0x1000 - 0x40, 0x1000, true, 0},
      {"layer 1 below", addr::CurObj_IsOffLayer1, 0xF08, 0x1000, 0x1000 - 0x81, false, 0},
      {"layer 1 at its top", addr::CurObj_IsOffLayer1, 0xF08, 0x1000, 0x1000 + 0x180, true, 0},
      {"layer 2 at its right edge", addr::CurObj_IsOffLayer2, 0xF88, 0x1000 + 0x280 - 0x80, 0x1000, true, 1},
      {"layer 2 past it", addr::CurObj_IsOffLayer2, 0xF88, 0x1000 + 0x281 - 0x80, 0x1000, false, 1},
      {"layer 2 left of its margin", addr::CurObj_IsOffLayer2, 0xF88, 0x1000 - 0x81, 0x1000, false, 1},
      {"layer 2 above", addr::CurObj_IsOffLayer2, 0xF88, 0x1000, 0x1000 + 0x181, false, 1},
      {"layer 3 at its right edge", addr::CurObj_IsOffLayer3, 0x1008, 0x1000 + 0x280 - 0x80, 0x1000, true, 1},
      {"layer 3 past it", addr::CurObj_IsOffLayer3, 0x1008, 0x1000 + 0x281 - 0x80, 0x1000, false, 1},
      {"layer 3 below", addr::CurObj_IsOffLayer3, 0x1008, 0x1000, 0x1000 - 0x81, false, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    // Sets the scroll words of all three layers far from the object first, then only those of the
    // tested layer near it. A routine that read another layer's words would then refuse an object
    // it should accept.
    for (uint32_t s : {0xF08u, 0xF88u, 0x1008u}) {
      SetW(s, 0x2000);  // the other layers' scroll words do not count
      SetW(s + 4, 0x2000);
    }
    SetW(c.scroll, 0x1000);
    SetW(c.scroll + 4, 0x1000);
    Place(c.x, c.y);
    arc().SetDL(0, 0x5555);
    arc().SetDL(1, 0x5555);
    Run(c.test);
    EXPECT_EQ(arc().FR(), c.visible ? 0 : 1);
    // A visible object gives FR 0 and a zero in the layer's own answer register; one outside gives
    // FR 1 and D1 1.
    if (c.visible) {
      EXPECT_EQ(arc().DL(c.answer), 0u);
    } else {
      EXPECT_EQ(Count(addr::Arcade_SetD1One), 1u);
      EXPECT_EQ(arc().DL(1), 1u);
    }
  }
}

TEST_F(ScrollLayerTest, TheChainsDrawOnlyWhileVisible) {
  const struct {
    uint32_t chain, test, draw;
  } cases[] = {
      {addr::CurObj_DrawLayer1IfVisible, addr::CurObj_IsOffLayer1, addr::CurObj_DrawLayer1Block},
      {addr::CurObj_DrawLayer2IfVisible, addr::CurObj_IsOffLayer2, addr::CurObj_DrawLayer2Cells},
      {addr::CurObj_DrawLayer3IfVisible, addr::CurObj_IsOffLayer3, addr::CurObj_DrawLayer3Cells},
  };
  for (const auto& c : cases) {
    for (int32_t fr : {0, 1}) {
      SCOPED_TRACE(fr);
      SetUp();
      // Forces the window test's answer, so no position or scroll word is needed. FR 1 must end
      // the chain before the draw routine is called.
      Answer(c.test, fr);
      Stub(c.draw);
      Run(c.chain);
      EXPECT_EQ(Targets(), fr == 0 ? (std::vector<uint32_t>{c.test, c.draw}) : (std::vector<uint32_t>{c.test}));
    }
  }
}

TEST_F(ScrollLayerTest, TheCellChainsWriteBothWordsByteSwapped) {
  const struct {
    const char* name;
    uint32_t chain;
    uint32_t layer;
    uint32_t cell;
  } cases[] = {
      {"layer 2", addr::CurObj_DrawLayer2Cells, kRegion2, kRegion2 + 0x40 + 0x3F00},
      {"layer 3", addr::CurObj_DrawLayer3Cells, kRegion3, kRegion3 + 8 * 4 + 63 * 0x100},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    // Position (0x10F, 0) is column 16 of the bottom row on layer 2 and column 8 of the bottom row
    // on layer 3, the cells named in the table.
    Place(0x10F, 0);
    // Two columns of one row: a cell, then a transparent one that is skipped whole.
    PutWords(kSource, {0x12345678u, 0x9ABCDEF0u});
    arc().SetA(1, kSource);
    arc().SetDW(3, 2);
    arc().SetDW(4, 1);
    const auto before = Snapshot();
    Run(c.chain);
    EXPECT_EQ(U16(c.cell + 2), 0x3412);
    EXPECT_EQ(U16(c.cell), 0x7856);
    // The second column is the transparent cell: 0x9ABC has its top bit set, so the cell 4 bytes
    // further on keeps its zero, and its attribute 0xDEF0 is passed over as well.
    EXPECT_EQ(U32(c.cell + 4), 0u);
    EXPECT_EQ(arc().A(1), kSource + 8);
    EXPECT_EQ(arc().DL(0), 0u);
    EXPECT_EQ(arc().FR(), 0);
    // Only the 4 bytes of the one drawn cell may change in memory, apart from the registers and
    // the stack.
    const auto changes = before.ChangesOutside({{c.cell, 4}, Registers(), Stack()});
    EXPECT_TRUE(changes.empty()) << DescribeChanges(changes);
  }
}

// Skipping must not stop the reading: with one column of four rows and one word per cell, A1 ends
// 8 bytes on although the map is untouched.
TEST_F(ScrollLayerTest, AColumnOfTransparentWordsChangesNothingButIsRead) {
  PutWords(kSource, {0x80018002u, 0x80038004u});
  arc().SetA(0, kRegion2);
  arc().SetA(1, kSource);
  arc().SetDW(3, 1);
  arc().SetDW(4, 4);
  const auto before = Snapshot();
  Run(addr::VideoRam_WriteWordColumns);
  EXPECT_EQ(arc().A(1), kSource + 8);
  const auto changes = before.ChangesOutside({Registers(), Stack()});
  EXPECT_TRUE(changes.empty()) << DescribeChanges(changes);
}

}  // namespace
