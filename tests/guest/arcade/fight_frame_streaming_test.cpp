// The background cell streaming on synthetic cell maps and block stores: every cell a column, a row or a
// redraw writes is checked against the picture's own addressing (world position to map cell, world position
// to block cell through the layout), with the cell counts, the row wrap at column 63, the band rule of a
// column run, and plane 3's edge streaming by its boundary toggles.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "tests/guest/arcade/fight_frame_fixture.h"

namespace fight_frame_streaming_test {

using pugil::testing::kArcadeWorkRam;
using pugil::testing::fight_frame::FightFrameTest;
namespace addr = guest::addr;

constexpr uint32_t kPlane2 = kArcadeWorkRam + 0xF80, kPlane3 = kArcadeWorkRam + 0x1000;
constexpr uint32_t kMap2 = 0x40410000u, kMap3 = 0x40400000u;
constexpr uint32_t kBlocks2 = 0x83DD9150u, kBlocks3 = 0x83DD6950u;
constexpr uint32_t kLayout2 = 0x40420000u, kLayout3 = 0x40420100u;
constexpr uint32_t kLayoutRoutines = 0x83A32780u, kDirections = 0x83A32558u;

struct Plane {
  uint32_t object, map, blocks, layout;
  uint32_t cell_px;        // 16 or 32
  uint32_t block_cells;    // cells per block side: 16 or 8
  uint32_t layout_blocks;  // layout width and height in blocks: 4 x 2 or 8 x 8
};
constexpr Plane kP2{kPlane2, kMap2, kBlocks2, kLayout2, 16, 16, 0};
constexpr Plane kP3{kPlane3, kMap3, kBlocks3, kLayout3, 32, 8, 0};

uint16_t Code(uint32_t block, uint32_t column, uint32_t row) {
  return uint16_t(0x8000u | block << 10 | column << 5 | row);
}

class FightStreamingTest : public FightFrameTest {
 protected:
  void SetUp() override {
    FightFrameTest::SetUp();
    Stub(addr::ByteSwap16InPlace);
    PutU32(0x83E09D08u, kMap2 + 0x3C);  // the low bytes are cleared
    PutU32(0x83E09D10u, kMap3 + 0x5C);
    PutWords(kLayoutRoutines, {addr::BgLayout_Block4x2, addr::BgLayout_Block8x8});
    // Plane 2: kind 0 (4 x 2 blocks, 8 bytes a layout row); plane 3: kind 2 (8 x 8 blocks, 16 bytes a row).
    PutU16(kPlane2 + 0x06, 0);
    PutU32(kPlane2 + 0x10, kLayout2);
    PutWords(kPlane2 + 0x14, {0x0008000F, 0x00060008});
    PutU16(kPlane3 + 0x06, 2);
    PutU32(kPlane3 + 0x10, kLayout3);
    PutWords(kPlane3 + 0x14, {0x0010007E, 0x000E0070});
    for (uint32_t i = 0; i < 8; ++i) PutU16(kLayout2 + 2 * i, uint16_t((i * 3) % 8));
    for (uint32_t i = 0; i < 64; ++i) PutU16(kLayout3 + 2 * i, uint16_t((i * 7) % 40));
    FillBlocks(kBlocks2, 8, 16);
    FillBlocks(kBlocks3, 40, 8);
  }
  void FillBlocks(uint32_t store, uint32_t blocks, uint32_t side) {
    for (uint32_t b = 0; b < blocks; ++b) {
      for (uint32_t c = 0; c < side; ++c) {
        for (uint32_t r = 0; r < side; ++r) {
          const uint32_t at = store + b * side * side * 4 + c * side * 4 + r * 4;
          PutU16(at, Code(b, c, r));
          PutU16(at + 2, uint16_t(Code(b, c, r) ^ 0x7FFF));
        }
      }
    }
  }
  // The map cell of world (x, ny) and the words it must hold.
  static uint32_t MapCell(const Plane& p, uint16_t x, uint16_t ny) {
    if (p.cell_px == 32) return p.map + ((x & 0x7E0u) >> 3) + (((ny & 0x7E0u) << 3) & 0xFFFFu);
    return p.map + ((x & 0x3F0u) >> 2) + (((ny & 0x3F0u) << 4) & 0xFFFFu);
  }
  uint32_t Expected(const Plane& p, uint16_t x, uint16_t ny) const {
    const uint32_t offset = p.cell_px == 32 ? ((ny & 0x700u) >> 4) + ((x & 0x700u) >> 7)
                                            : ((ny & 0x100u) >> 5) + ((x & 0x300u) >> 7);
    const uint32_t block = U16(p.layout + offset);
    const uint32_t c = (x / p.cell_px) % p.block_cells, r = (ny / p.cell_px) % p.block_cells;
    return uint32_t(Code(block, c, r) ^ 0x7FFF) << 16 | Code(block, c, r);
  }
  size_t CellsWritten(const Plane& p) const {
    size_t n = 0;
    for (uint32_t i = 0; i < 64 * 64; ++i) n += U32(p.map + 4 * i) != 0;
    return n;
  }
  void Position(const Plane& p, uint16_t x, uint16_t ny) {
    arc().SetA(6, p.object);
    arc().SetDW(5, x);
    arc().SetDW(6, ny);
  }
  void ClearMaps() {
    PutBytes(kMap2, std::vector<uint8_t>(0x4000, 0));
    PutBytes(kMap3, std::vector<uint8_t>(0x4000, 0));
  }
  // A column (or a row) drawn from (x, ny) through the area's own routines.
  void Draw(const Plane& p, uint16_t x, uint16_t ny, bool row) {
    Position(p, x, ny);
    CallGuest(p.cell_px == 32 ? addr::BgPlane3_CellAddress : addr::BgPlane2_CellAddress);
    CallGuest(p.cell_px == 32 ? addr::BgPlane3_BlockSource : addr::BgPlane2_BlockSource);
    CallGuest(row ? addr::BgPlane3_DrawRow : (p.cell_px == 32 ? addr::BgPlane3_DrawColumn : addr::BgPlane2_DrawColumn));
  }
};

TEST_F(FightStreamingTest, Plane3ColumnsFromEveryRowOfABlock) {
  for (uint16_t ny = 0x0400; ny < 0x0500; ny = uint16_t(ny + 32)) {
    SCOPED_TRACE(ny);
    ClearMaps();
    ClearCalls();
    const auto snap = Snapshot();
    Draw(kP3, 0x0260, ny, false);
    EXPECT_EQ(CellsWritten(kP3), 18u);
    EXPECT_TRUE(snap.ChangesOutside({{kMap3, 0x4000}, {kPlane3 + 0x20, 0x0A},
                                     {guest::kArcRegisterBlock, guest::kArcRegisterBlockSize},
                                     {kStackTop - 0x1000, 0x1000}})
                    .empty());
    for (uint32_t i = 0; i < 18; ++i) {
      const uint16_t cell_ny = uint16_t(ny + 32 * i);
      ASSERT_EQ(U32(MapCell(kP3, 0x0260, cell_ny)), Expected(kP3, 0x0260, cell_ny)) << i;
    }
    EXPECT_EQ(CallsTo(addr::ByteSwap16InPlace).size(), 36u);  // each word passes through it on a copy
  }
}

TEST_F(FightStreamingTest, Plane3ColumnWrapsAtTheMapsBottom) {
  ClearMaps();
  Draw(kP3, 0x07E0, 0x0700, false);  // rows 56 to 63, then 0 to 9; the last map column
  EXPECT_EQ(CellsWritten(kP3), 18u);
  for (uint32_t i = 0; i < 18; ++i) {
    const uint16_t cell_ny = uint16_t(0x0700 + 32 * i);
    ASSERT_EQ(U32(MapCell(kP3, 0x07E0, cell_ny)), Expected(kP3, 0x07E0, cell_ny)) << i;
  }
}

TEST_F(FightStreamingTest, Plane2ColumnsFromEveryRowOfABlock) {
  for (uint16_t ny = 0x0100; ny < 0x0200; ny = uint16_t(ny + 16)) {
    SCOPED_TRACE(ny);
    ClearMaps();
    Draw(kP2, 0x0130, ny, false);
    EXPECT_EQ(CellsWritten(kP2), 34u);
    for (uint32_t i = 0; i < 34; ++i) {
      const uint16_t cell_ny = uint16_t(ny + 16 * i);
      ASSERT_EQ(U32(MapCell(kP2, 0x0130, cell_ny)), Expected(kP2, 0x0130, cell_ny)) << i;
    }
  }
}

TEST_F(FightStreamingTest, Plane3RowsFromEveryColumnOfABlockAndTheWrapAtColumn63) {
  for (uint16_t x = 0x0600; x < 0x0700; x = uint16_t(x + 32)) {
    SCOPED_TRACE(x);
    ClearMaps();
    Draw(kP3, x, 0x0240, true);
    EXPECT_EQ(CellsWritten(kP3), 22u);
    std::set<uint32_t> columns;
    for (uint32_t i = 0; i < 22; ++i) {
      const uint16_t cell_x = uint16_t(x + 32 * i);
      columns.insert((cell_x & 0x7E0u) >> 5);
      ASSERT_EQ(U32(MapCell(kP3, cell_x, 0x0240)), Expected(kP3, cell_x, 0x0240)) << i;
    }
    EXPECT_TRUE(columns.count(63) && columns.count(0));  // the row runs on past column 63 into column 0
  }
}

TEST_F(FightStreamingTest, AColumnRunLeavingItsBandsLastRowStaysInTheBand) {
  PutWords(kBlocks3 + 0x2000, {0x11112222, 0x33334444});
  const uint32_t last_row = kMap3 + 0x0700 + 0x10;  // band 0, row 7, column 4
  arc().SetA(0, last_row);
  arc().SetA(1, kBlocks3 + 0x2000);
  arc().SetDW(0, 0);
  CallGuest(addr::BgPlane3_CopyColumnRun);
  EXPECT_EQ(U32(last_row), 0x22221111u);
  EXPECT_EQ(arc().A(0), kMap3 + 0x14);  // the band's first row, one column on
  EXPECT_EQ(arc().DWs(0), -1);
  arc().SetA(0, kMap3 + 0x07FC);  // the band's last row, the map's last column
  arc().SetDW(0, 0);
  CallGuest(addr::BgPlane3_CopyColumnRun);
  EXPECT_EQ(arc().A(0), kMap3 + 0x0800);  // on into the next band
}

TEST_F(FightStreamingTest, RedrawsCoverTheirColumnsAroundThePosition) {
  const struct {
    const char* name;
    const Plane* plane;
    uint32_t routine;
    uint16_t x, y;
    uint32_t columns, rows;
    uint16_t left;
    uint32_t scroll_x, scroll_y;
  } cases[] = {
      {"plane 3, 22 columns", &kP3, addr::BackgroundPlanes_Update21, 0x0300, 0x0040, 22, 18, 0xA0, 0x38, 0x3A},
      {"plane 2, 42 columns", &kP2, addr::BackgroundPlanes_Update41, 0x0200, 0x0020, 42, 34, 0x90, 0x34, 0x36},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ClearMaps();
    PutU16(c.plane->object + 0x08, c.x);
    PutU16(c.plane->object + 0x0C, c.y);
    arc().SetA(6, c.plane->object);
    CallGuest(c.routine);
    EXPECT_EQ(U16(kArcadeWorkRam + c.scroll_x), c.x);
    EXPECT_EQ(U16(kArcadeWorkRam + c.scroll_y), c.y);
    EXPECT_EQ(CellsWritten(*c.plane), c.columns * c.rows);
    const uint16_t top = uint16_t(~uint16_t(c.y + 0x180));
    for (uint32_t col = 0; col < c.columns; ++col) {
      for (uint32_t row = 0; row < c.rows; ++row) {
        const uint16_t x = uint16_t(c.x - c.left + c.plane->cell_px * col);
        const uint16_t ny = uint16_t(top + c.plane->cell_px * row);
        ASSERT_EQ(U32(MapCell(*c.plane, x, ny)), Expected(*c.plane, x, ny)) << col << "," << row;
      }
    }
  }
}

TEST_F(FightStreamingTest, EdgeStreamingByTheBoundaryToggles) {
  // Direction records (dx, dy) for the codes 0, 4, 8 and 12.
  PutWords(kDirections, {0x00000100, 0x01600000, 0x0000FF40, 0xFF800000});
  const struct {
    const char* name;
    uint16_t x, y;
    uint8_t toggle_x, toggle_y, direction_x, direction_y;
    bool column, row;
    uint16_t column_x;  // the edge column's world x
    uint16_t row_y;     // the edge row's world y
  } cases[] = {
      {"bit 5 clear with toggle 0: a column and a row", 0x0240, 0x0080, 0, 0, 4, 0, true, true, 0x03A0, 0x0180},
      {"bit 5 set with toggle 0: nothing", 0x0260, 0x00A0, 0, 0, 4, 0, false, false, 0, 0},
      {"bit 5 set with toggle 0x20: a column to lower x", 0x0260, 0x0080, 0x20, 0x20, 0x0C, 8, true, false, 0x01E0,
       0},
      {"a row towards lower y", 0x0260, 0x00A0, 0, 0x20, 4, 8, false, true, 0, 0xFFE0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ClearMaps();
    PutU16(kPlane3 + 0x08, c.x);
    PutU16(kPlane3 + 0x0C, c.y);
    PutU8(kPlane3 + 0x1E, c.toggle_x);
    PutU8(kPlane3 + 0x1F, c.toggle_y);
    PutU8(kPlane3 + 0x24, c.direction_x);
    PutU8(kPlane3 + 0x25, c.direction_y);
    arc().SetA(6, kPlane3);
    CallGuest(addr::Fight_UpdateBackgroundPlanes);
    EXPECT_EQ(U16(kArcadeWorkRam + 0x38), c.x);
    EXPECT_EQ(U16(kArcadeWorkRam + 0x3A), c.y);
    EXPECT_EQ(U8(kPlane3 + 0x1E), c.column ? uint8_t(c.toggle_x ^ 0x20) : c.toggle_x);
    EXPECT_EQ(U8(kPlane3 + 0x1F), c.row ? uint8_t(c.toggle_y ^ 0x20) : c.toggle_y);
    EXPECT_EQ(CellsWritten(kP3), size_t(c.column ? 18 : 0) + size_t(c.row ? 22 : 0));
    // The x directions' records move only x and the y directions' only y.
    if (c.column) {
      for (uint32_t i = 0; i < 18; ++i) {
        const uint16_t ny = uint16_t(uint16_t(~c.y) + 32 * i);
        ASSERT_EQ(U32(MapCell(kP3, c.column_x, ny)), Expected(kP3, c.column_x, ny)) << i;
      }
    }
    if (c.row) {
      const uint16_t ny = uint16_t(~c.row_y);
      for (uint32_t i = 0; i < 22; ++i) {
        const uint16_t x = uint16_t(c.x + 32 * i);
        ASSERT_EQ(U32(MapCell(kP3, x, ny)), Expected(kP3, x, ny)) << i;
      }
    }
  }
}

}  // namespace fight_frame_streaming_test
