// The three scroll layers' cells on synthetic video memory: a position's cell on each layer and its wrap, the
// visible window of each layer at its edges, and the current object's block drawn on a layer only while visible.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "guest/arcade/tile_maps/routines.h"
#include "tests/guest/arcade/arcade_flow_fixture.h"

namespace tile_maps_scroll_layers_test {

using pugil::testing::ArcadeFlowTest;
using pugil::testing::DescribeChanges;
namespace addr = guest::addr;

// Checks how a position becomes a cell address on each of three scroll layers, when the current
// object counts as visible, and what is drawn then. SetUp gives the layers separate bases and puts
// the object's address in A6. The window tests compare the object's position with the layer's
// scroll words and answer in FR, 0 for visible; the drawing chains go on to the draw routine only
// on that answer. The last tests run the cell writers themselves on real source words.
class ScrollLayerTest : public ArcadeFlowTest {
 protected:
  static constexpr uint32_t kLayer1 = 0x40100000u, kLayer2 = 0x40110000u, kLayer3 = 0x40118000u;
  static constexpr uint32_t kSource = 0x40010000u, kObject = kRam + 0x2000;
  void SetUp() override {
    ArcadeFlowTest::SetUp();
    InstallTable(guest::routine_lists::arcade_tile_maps);
    PutU32(0x83E09D00u, kLayer1 | 0x33);  // the low 8 bits are not part of a base
    PutU32(0x83E09D08u, kLayer2 | 0x44);
    PutU32(0x83E09D10u, kLayer3 | 0x55);
    arc().SetA(6, kObject);
    // The answer for an object outside the window: D1 and FR are both 1. The tests below count the
    // calls to this stub.
    Stub(addr::Arcade_SetD1One, [](vela::PPCContext&, uint8_t* b) {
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
  // Takes the position in D0 and D1 and returns the address left in A0.
  uint32_t Cell(uint32_t routine, uint16_t x, uint16_t y) {
    arc().SetDW(0, x);
    arc().SetDW(1, y);
    Run(routine);
    return arc().A(0);
  }
  // The object keeps x at +0x08 and y at +0x0C, the fields the window tests and the drawing chains
  // read.
  void Place(uint16_t x, uint16_t y) {
    PutU16(kObject + 0x08, x);
    PutU16(kObject + 0x0C, y);
  }
};

// Cells are 8, 16 and 32 pixels wide on layers 1, 2 and 3, so x 0x10F (271) falls in columns 33,
// 16 and 8. A cell takes 4 bytes, and a row 0x200 bytes on layer 1 but 0x100 on the other two.
// Rows count upward from the bottom: y 0 is row 63, and y 0x3F0 on layer 2 is row 0.
TEST_F(ScrollLayerTest, APositionFallsInItsCellCountedFromTheLastRow) {
  const struct {
    const char* name;
    uint32_t routine;
    uint16_t x, y;
    uint32_t cell;
  } cases[] = {
      {"layer 2", addr::VideoRam_CellAddress, 0x10F, 0x0000, kLayer2 + 0x40 + 0x3F00},
      {"layer 2, top row", addr::VideoRam_CellAddress, 0, 0x3F0, kLayer2},
      {"layer 1", addr::VideoRam_CellAddressSmall, 0x10F, 0x0000, kLayer1 + 0x21 * 4 + 63 * 0x200},
      {"layer 3", addr::VideoRam_CellAddressB, 0x10F, 0x0000, kLayer3 + 8 * 4 + 63 * 0x100},
      // x wraps every 1024, 1024 and 2048 pixels, y every 512, 1024 and 2048.
      {"layer 1, x wrapped", addr::VideoRam_CellAddressSmall, 0x10F + 1024, 512, kLayer1 + 0x21 * 4 + 63 * 0x200},
      {"layer 2, x wrapped", addr::VideoRam_CellAddress, 0x10F + 1024, 1024, kLayer2 + 0x40 + 0x3F00},
      {"layer 3, x wrapped", addr::VideoRam_CellAddressB, 0x10F + 2048, 2048, kLayer3 + 8 * 4 + 63 * 0x100},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Cell(c.routine, c.x, c.y), c.cell);
  }
}

// Layer 1 accepts x from 0x40 left of the scroll position to 0x1C0 right of it; layers 2 and 3
// accept 0x80 left to 0x200 right. Greater y is higher up: on layer 1 0x180 above the scroll word
// is still visible, while 0x81 below it is not. The answer column names the data register that
// must be zero when visible, D0 for layer 1 and D1 for the others.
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
    // Starts again from fresh state, since the count of calls to the stub below must cover this
    // case alone.
    SetUp();
    for (uint32_t s : {0xF08u, 0xF88u, 0x1008u}) {
      SetW(s, 0x2000);  // the other layers' scroll words do not count
      SetW(s + 4, 0x2000);
    }
    SetW(c.scroll, 0x1000);
    SetW(c.scroll + 4, 0x1000);
    Place(c.x, c.y);
    // Fills both registers with a value that is neither 0 nor 1, so that an answer can only come
    // from the routine.
    arc().SetDL(0, 0x5555);
    arc().SetDL(1, 0x5555);
    Run(c.test);
    EXPECT_EQ(arc().FR(), c.visible ? 0 : 1);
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
      // Both the window test and the draw routine are stubbed, so this checks only the order of
      // calls: the test first, then the draw if FR came back 0.
      SCOPED_TRACE(fr);
      SetUp();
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
      {"layer 2", addr::CurObj_DrawLayer2Cells, kLayer2, kLayer2 + 0x40 + 0x3F00},
      {"layer 3", addr::CurObj_DrawLayer3Cells, kLayer3, kLayer3 + 8 * 4 + 63 * 0x100},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    Place(0x10F, 0);
    // Two columns of one row: a cell, then a transparent one that is skipped whole.
    PutWords(kSource, {0x12345678u, 0x9ABCDEF0u});
    arc().SetA(1, kSource);
    arc().SetDW(3, 2);
    arc().SetDW(4, 1);
    const auto before = Snapshot();
    Run(c.chain);
    // The source word 0x1234 is the tile, stored at +2 as 0x3412; 0x5678 is the attribute, stored
    // at +0 as 0x7856.
    EXPECT_EQ(U16(c.cell + 2), 0x3412);
    EXPECT_EQ(U16(c.cell), 0x7856);
    EXPECT_EQ(U32(c.cell + 4), 0u);
    // A1 has moved past both cells: the transparent one, marked by the top bit of 0x9ABC, is read
    // along with its attribute though neither word is written.
    EXPECT_EQ(arc().A(1), kSource + 8);
    EXPECT_EQ(arc().DL(0), 0u);
    EXPECT_EQ(arc().FR(), 0);
    const auto changes = before.ChangesOutside({{c.cell, 4}, Registers(), Stack()});
    EXPECT_TRUE(changes.empty()) << DescribeChanges(changes);
  }
}

// This writer takes one word per cell, so four rows read 8 bytes. Each word has its top bit set,
// and the map must stay as it was while A1 still reaches the end of the source.
TEST_F(ScrollLayerTest, AColumnOfTransparentWordsChangesNothingButIsRead) {
  PutWords(kSource, {0x80018002u, 0x80038004u});
  arc().SetA(0, kLayer2);
  arc().SetA(1, kSource);
  arc().SetDW(3, 1);
  arc().SetDW(4, 4);
  const auto before = Snapshot();
  Run(addr::VideoRam_WriteWordColumns);
  EXPECT_EQ(arc().A(1), kSource + 8);
  const auto changes = before.ChangesOutside({Registers(), Stack()});
  EXPECT_TRUE(changes.empty()) << DescribeChanges(changes);
}

}  // namespace tile_maps_scroll_layers_test
