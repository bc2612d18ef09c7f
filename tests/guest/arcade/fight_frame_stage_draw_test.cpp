// The start-of-stage plane drawing: plane 2's eight blocks into rows 32 to 63, plane 3's layout bands, fixed
// band and constant band with everything else untouched, the empty plane 1 draw, and plane 1's block and
// sub-block writers on the console's calling convention.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/guest/arcade/fight_frame_fixture.h"

namespace fight_frame_stage_draw_test {

using pugil::testing::kArcadeWorkRam;
using pugil::testing::fight_frame::FightFrameTest;
namespace addr = guest::addr;

constexpr uint32_t kPlane2 = kArcadeWorkRam + 0xF80, kPlane3 = kArcadeWorkRam + 0x1000;
constexpr uint32_t kMap2 = 0x40410000u, kMap3 = 0x40400000u;
constexpr uint32_t kBlocks2 = 0x83DD9150u, kBlocks3 = 0x83DD6950u, kFixedCells = 0x83DD8C50u;
constexpr uint32_t kLayout = 0x40420000u;

// A row is 64 cells of 4 bytes, 0x100 bytes in all, so a column past 63 would land in the next
// row.
uint32_t Cell(uint32_t map, uint32_t column, uint32_t row) { return map + 4 * column + 0x100 * row; }

class FightStageDrawTest : public FightFrameTest {
 protected:
  void SetUp() override {
    FightFrameTest::SetUp();
    // The map pointers carry a nonzero low byte while the cells are expected at the plain map
    // base, so the drawing has to clear that byte.
    PutU32(0x83E09D08u, kMap2 + 0x3C);
    PutU32(0x83E09D10u, kMap3 + 0x5C);
    // The layout lists the blocks backwards, so a drawing that used the position as the block
    // number would fail.
    for (uint32_t i = 0; i < 8; ++i) PutU16(kLayout + 2 * i, uint16_t(7 - i));
    PutU32(kPlane2 + 0x10, kLayout);
    PutU32(kPlane3 + 0x10, kLayout);
  }
  // Block b's cell (column, row) words: (b, column, row, 0) and (b, column, row, 1).
  static uint16_t Word(uint32_t b, uint32_t column, uint32_t row, uint32_t half) {
    // Each field has its own bits, so a misplaced cell names its source, and bit 15 keeps the word
    // from being zero. Block 1, column 2, row 3, half 1 gives 0x8887.
    return uint16_t(0x8000u | b << 11 | column << 6 | row << 1 | half);
  }
  // Cells are stored column by column. With side 16, block 1, column 2, row 3 is cell 256 + 32 + 3
  // = 291, at byte offset 0x48C.
  void FillBlocks(uint32_t store, uint32_t side) {
    for (uint32_t b = 0; b < 8; ++b) {
      for (uint32_t c = 0; c < side; ++c) {
        for (uint32_t r = 0; r < side; ++r) {
          const uint32_t at = store + (b * side * side + c * side + r) * 4;
          PutU16(at, Word(b, c, r, 0));
          PutU16(at + 2, Word(b, c, r, 1));
        }
      }
    }
  }
  // The two stored words change places in the map: the second one ends up in the upper half of the
  // cell.
  uint32_t Expected(uint32_t b, uint32_t column, uint32_t row) const {
    return uint32_t(Word(b, column, row, 1)) << 16 | Word(b, column, row, 0);
  }
};

TEST_F(FightStageDrawTest, Plane2FillsRows32To63) {
  FillBlocks(kBlocks2, 16);
  // Scroll x is 0x100 - 0xC0 = 0x40. With the mode byte set, BgPlane2_Update would write 0x100
  // instead.
  PutU32(kPlane2 + 0x08, 0x01000000);
  PutU32(kPlane2 + 0x0C, 0x00200000);
  PutU8(kArcadeWorkRam + 0x496, 1);  // the scroll x is shifted whatever the mode
  arc().SetA(6, kPlane2);
  const auto snap = Snapshot();
  CallGuest(addr::BgPlane2_DrawStage);
  EXPECT_EQ(U16(kArcadeWorkRam + 0x34), 0x0040);
  EXPECT_EQ(U16(kArcadeWorkRam + 0x36), 0x0020);
  for (uint32_t block = 0; block < 8; ++block) {
    const uint32_t b = 7 - block;  // the layout's entry `block`
    for (uint32_t c = 0; c < 16; ++c) {
      for (uint32_t r = 0; r < 16; ++r) {
        // Four blocks fill the 64 columns, so block 5 starts at column 16, row 48.
        const uint32_t column = (block % 4) * 16 + c, row = 32 + (block / 4) * 16 + r;
        ASSERT_EQ(U32(Cell(kMap2, column, row)), Expected(b, c, r)) << block << " " << c << " " << r;
      }
    }
  }
  EXPECT_TRUE(snap.ChangesOutside({{kMap2 + 0x2000, 0x2000}, {kArcadeWorkRam + 0x34, 4},
                                   {guest::kArcRegisterBlock, guest::kArcRegisterBlockSize}})
                  .empty());
}

TEST_F(FightStageDrawTest, Plane3BandsAndNothingElse) {
  FillBlocks(kBlocks3, 8);
  for (uint32_t c = 0; c < 16; ++c) {
    for (uint32_t r = 0; r < 8; ++r) {
      // Block number 9 does not occur in the layout, so a fixed cell cannot be mistaken for a
      // layout cell.
      PutU16(kFixedCells + (c * 8 + r) * 4, Word(9, c, r, 0));
      PutU16(kFixedCells + (c * 8 + r) * 4 + 2, Word(9, c, r, 1));
    }
  }
  PutU32(kPlane3 + 0x08, 0x01230000);
  PutU32(kPlane3 + 0x0C, 0x00450000);
  arc().SetA(6, kPlane3);
  const auto snap = Snapshot();
  CallGuest(addr::BgPlane3_DrawStage);
  EXPECT_EQ(U16(kArcadeWorkRam + 0x38), 0x0123);
  EXPECT_EQ(U16(kArcadeWorkRam + 0x3A), 0x0045);
  for (uint32_t column = 0; column < 64; ++column) {
    for (uint32_t row = 0; row < 64; ++row) {
      // The map is checked in bands of 8 rows. Bands 3 and 7 take layout entries 0 to 3 and 4 to 7
      // over 32 columns, band 1 the fixed cells over 16, and band 2 one constant over 36. The rest
      // must still be zero.
      const uint32_t band = row / 8, r = row % 8;
      uint32_t expected = 0;
      if ((band == 3 || band == 7) && column < 32) {
        const uint32_t entry = (band == 3 ? 0 : 4) + column / 8;
        expected = Expected(7 - entry, column % 8, r);
      } else if (band == 1 && column < 16) {
        expected = Expected(9, column, r);
      } else if (band == 2 && column < 36) {
        expected = 0x00810000u;
      }
      ASSERT_EQ(U32(Cell(kMap3, column, row)), expected) << column << "," << row;
    }
  }
  // The whole map may be exempted here because the loop above has already compared each of its
  // cells.
  EXPECT_TRUE(snap.ChangesOutside({{kMap3, 0x4000}, {kArcadeWorkRam + 0x38, 4},
                                   {guest::kArcRegisterBlock, guest::kArcRegisterBlockSize}})
                  .empty());
}

TEST_F(FightStageDrawTest, Plane1DrawIsEmpty) {
  arc().SetA(6, kArcadeWorkRam + 0xF00);
  const auto snap = Snapshot();
  CallGuest(addr::BgPlane1_DrawStage);
  // Not even the register block is exempted, so the routine must leave the registers as they were
  // too.
  EXPECT_TRUE(snap.Changes().empty());
}

TEST_F(FightStageDrawTest, Plane1BlockWriters) {
  constexpr uint32_t kBlocks1 = 0x83DE1CB8u, kSubBlocks = 0x83DE20B8u, kMap1 = 0x40430000u;
  for (uint32_t i = 0; i < 256; ++i) PutU32(kBlocks1 + 1024 * 2 + 4 * i, 0x10000000u + i);
  CallWith(addr::BgPlane1_DrawBlock16, {kMap1, 2});
  for (uint32_t row = 0; row < 16; ++row) {
    for (uint32_t column = 0; column < 16; ++column) {
      // Each source row is written to two neighbouring map rows, 0x100 bytes apart, so the 16 rows
      // of a block cover 32 map rows.
      ASSERT_EQ(U32(kMap1 + 0x200 * row + 4 * column), 0x10000000u + 16 * row + column);
      ASSERT_EQ(U32(kMap1 + 0x200 * row + 0x100 + 4 * column), 0x10000000u + 16 * row + column);
    }
  }
  EXPECT_EQ(U32(kMap1 + 0x40), 0u);  // 16 cells a row
  CallWith(addr::BgPlane1_ClearBlock16, {kMap1});
  for (uint32_t i = 0; i < 0x2000; i += 4) ASSERT_EQ(U32(kMap1 + i), 0u);

  // The grid: 8 x 8 sub-blocks of 4 x 4 cells from the block's list of sub-block numbers.
  Stub(addr::ByteSwap16InPlace);
  // The sub-block store begins 0x400 bytes after kBlocks1, so the fill below overwrites block 2's
  // cells. The BgPlane1_DrawBlock16 checks have to come first.
  for (uint32_t i = 0; i < 64; ++i) PutU16(kBlocks1 + 128 * 3 + 2 * i, uint16_t(i + 1));
  for (uint32_t s = 1; s <= 64; ++s) {
    for (uint32_t k = 0; k < 16; ++k) {
      PutU16(kSubBlocks + 64 * s + 4 * k, uint16_t(s << 8 | k << 1));
      PutU16(kSubBlocks + 64 * s + 4 * k + 2, uint16_t(s << 8 | k << 1 | 1));
    }
  }
  CallWith(addr::BgPlane1_DrawBlockGrid, {kMap1, 3});
  EXPECT_EQ(CallsTo(addr::ByteSwap16InPlace).size(), 64u);
  for (uint32_t gc = 0; gc < 8; ++gc) {
    for (uint32_t gr = 0; gr < 8; ++gr) {
      const uint32_t s = gc * 8 + gr + 1;  // the list runs down each grid column first
      for (uint32_t c = 0; c < 4; ++c) {
        for (uint32_t r = 0; r < 4; ++r) {
          // A grid step is four cells across (16 bytes) or four row pairs down (0x800 bytes). Grid
          // column 1, row 2 holds sub-block 11 and starts at +0x1010.
          const uint32_t at = kMap1 + gc * 16 + gr * 0x800 + 4 * c + 0x200 * r;
          const uint32_t k = c * 4 + r;
          // The swap routine is stubbed, so the words arrive with their bytes as stored, the
          // second word in the upper half.
          ASSERT_EQ(U32(at), uint32_t(s << 8 | k << 1 | 1) << 16 | (s << 8 | k << 1)) << s << " " << k;
        }
      }
    }
  }
}

}  // namespace fight_frame_stage_draw_test
