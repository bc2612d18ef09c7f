// Tile-map cells in the video memory regions (bases in the longs from 0x83E09D00, low 8 bits cleared; 4-byte
// cells, attribute word at +0 and tile word at +2): cell addresses, block writers that skip transparent words
// (bit 15 set), a block clear and the current object's blocks drawn while inside its map's window.
#include "guest/arcade/core/machine.h"
#include "guest/arcade/tile_maps/routines.h"
#include "guest/core/call.h"

namespace guest {

namespace tile_map_detail {

// The cell address routines use longs 0, 2 and 4 of this table.
constexpr uint32_t kRegionBases = 0x83E09D00u;  // one long per region
constexpr uint32_t kX = 0x08, kY = 0x0C;
constexpr uint16_t kWindowMarginY = 128, kWindowLimitY = 0x200;
constexpr uint32_t kRows512 = 512, kRows256 = 256;

uint32_t RegionBase(uint8_t* base, uint32_t region) {
  return vela::Load32(base, GA(kRegionBases) + 4 * region) & 0xFFFFFF00u;
}

// Leaves the cell's address in A0, where the block writers take their top left cell. The column
// and row arguments are byte offsets already.
void SetCell(uint8_t* base, uint32_t region, uint32_t column_bits, uint32_t row_bits) {
  Arc(base).SetA(0, RegionBase(base, region) + column_bits + uint16_t(row_bits));
}

// One block writer: the source words per cell, where the tile word goes, the row stride, and whether the
// tile word is byte-swapped first.
struct Writer {
  bool attributes;
  uint32_t tile_at;
  uint32_t row_stride;
  bool swapped;
};
constexpr Writer kTiles{false, 2, kRows512, false};
constexpr Writer kTilesWithAttributes{true, 2, kRows512, false};
// This form stores its word at +0 of the cell and leaves +2 alone; the other three put the tile
// word at +2.
constexpr Writer kTiles256{false, 0, kRows256, false};
constexpr Writer kSwappedTiles{false, 2, kRows256, true};

// Takes the top left cell in A0, the source in A1, the columns in D3.w and the rows in D4.w, and
// goes down each column before moving 4 bytes right. The counts are lowered by one first and
// tested after each pass, so a count of 0 still runs once, as 1 does. On return A1 is past the
// source block and A0 past the last column.
void WriteBlock(Caller& call, uint8_t* base, const Writer& w) {
  Arc arc(base);
  arc.SetDW(3, uint16_t(arc.DW(3) - 1));
  arc.SetDW(4, uint16_t(arc.DW(4) - 1));
  do {
    arc.SetA(2, arc.A(0));
    arc.SetDW(2, arc.DW(4));
    do {
      const uint32_t source = arc.A(1);
      arc.SetDW(0, vela::Load16(base, source));
      arc.SetA(1, source + 2);
      // Swaps D0's low word where the register lies in memory: guest longs are big-endian, so that
      // word is at +2. The transparency test below sees the swapped word, so bit 7 of the source
      // word decides: 0x0080 becomes 0x8000 and is skipped.
      if (w.swapped) call(addr::ByteSwap16InPlace, {GA(ArcDAddress(0)) + 2});
      const uint16_t tile = arc.DW(0);
      // The attribute is stepped over for a transparent cell too, which keeps the source in step
      // with the map.
      if (w.attributes) arc.SetA(1, arc.A(1) + 2);
      if (int16_t(tile) >= 0) {
        vela::Store16(base, arc.A(2) + w.tile_at, tile);
        if (w.attributes) vela::Store16(base, arc.A(2), vela::Load16(base, source + 2));
      }
      arc.SetA(2, arc.A(2) + w.row_stride);
      arc.SetDW(2, uint16_t(arc.DW(2) - 1));
    } while (arc.DWs(2) >= 0);
    arc.SetA(0, arc.A(0) + 4);
    arc.SetDW(3, uint16_t(arc.DW(3) - 1));
  } while (arc.DWs(3) >= 0);
  arcade::ReturnAnswer(arc, 0, 0);
}

// D0.w and D1.w from the current object's position words.
void ObjectPosition(uint8_t* base) {
  Arc arc(base);
  arc.SetDW(0, vela::Load16(base, arc.A(6) + kX));
  arc.SetDW(1, vela::Load16(base, arc.A(6) + kY));
}

// The visible window of a map (a ScrollLayer): its scroll words in work RAM, the x margin and limit, and the register that the
// test works in (the other answers 0 when the object is inside).
struct Window {
  uint32_t scroll_x, scroll_y;
  uint16_t margin_x, limit_x;
  int work, answer;
};
// The scroll words are the x and y words of the scroll plane objects at work RAM +0xF00, +0xF80
// and +0x1000.
constexpr Window kWindow0{0xF08, 0xF0C, 64, 0x200, 1, 0};
constexpr Window kWindow2{0xF88, 0xF8C, 128, 0x280, 0, 1};
constexpr Window kWindow3{0x1008, 0x100C, 128, 0x280, 0, 1};

// Each axis, unsigned: position - scroll + margin at or below the limit is inside; x is tested first. Outside
// answers D1 = 1 (FR = 1).
void TestWindow(Caller& call, uint8_t* base, const Window& w) {
  Arc arc(base);
  const uint32_t object = arc.A(6), ram = arc.A(5);
  const uint16_t x = uint16_t(vela::Load16(base, object + kX) - vela::Load16(base, ram + w.scroll_x) + w.margin_x);
  arc.SetDW(w.work, x);
  if (x <= w.limit_x) {
    const uint16_t y =
        uint16_t(vela::Load16(base, object + kY) - vela::Load16(base, ram + w.scroll_y) + kWindowMarginY);
    arc.SetDW(w.work, y);
    if (y <= kWindowLimitY) {
      arcade::ReturnAnswer(arc, w.answer, 0);
      return;
    }
  }
  call.Tail(addr::Arcade_SetD1True);
}

// Runs `draw` when the window test leaves FR = 0 (inside).
void DrawIfInside(Caller& call, uint8_t* base, uint32_t test, uint32_t draw) {
  call(test);
  if (Arc(base).FR() == 0) call.Tail(draw);
}

}  // namespace tile_map_detail

// Cells of 8 x 8 pixels, 128 to a row of 512 bytes, 64 rows. y counts upwards and rows downwards,
// hence the complement: x 24 and y 16 give 0x0C and 0x7A00, column 3 of row 61. Higher bits are
// masked off, so positions wrap round the map.
PPC_FUNC(VideoRam_CellAddressRegion0) {
  namespace d = tile_map_detail;
  Arc arc(base);
  d::SetCell(base, 0, (arc.DW(0) & 0x3F8u) >> 1, (uint32_t(uint16_t(~arc.DW(1))) & 0x1F8u) << 6);
}

// Cells of 16 x 16 pixels, 64 to a row of 256 bytes, 64 rows: x 0x50 and y 0x20 give 0x14 and
// 0x3D00, column 5 of row 61.
PPC_FUNC(VideoRam_CellAddress) {
  namespace d = tile_map_detail;
  Arc arc(base);
  d::SetCell(base, 2, (arc.DW(0) & 0x3F0u) >> 2, (uint32_t(uint16_t(~arc.DW(1))) & 0x3F0u) << 4);
}

// Cells of 32 x 32 pixels in the same 64 x 64 layout with 256-byte rows: x 0x60 and y 0 give 0x0C
// and 0x3F00, column 3 of the bottom row. The base is long 4, though the callers below speak of
// region 3.
PPC_FUNC(VideoRam_CellAddressB) {
  namespace d = tile_map_detail;
  Arc arc(base);
  d::SetCell(base, 4, (arc.DW(0) & 0x7E0u) >> 3, (uint32_t(uint16_t(~arc.DW(1))) & 0x7E0u) << 3);
}

PPC_FUNC(VideoRam_WriteTileBlock) {
  Caller call(ctx, base, addr::VideoRam_WriteTileBlock);
  tile_map_detail::WriteBlock(call, base, tile_map_detail::kTiles);
}

PPC_FUNC(VideoRam_WriteTileAttrBlock) {
  Caller call(ctx, base, addr::VideoRam_WriteTileAttrBlock);
  tile_map_detail::WriteBlock(call, base, tile_map_detail::kTilesWithAttributes);
}

PPC_FUNC(VideoRam_WriteTileBlock256) {
  Caller call(ctx, base, addr::VideoRam_WriteTileBlock256);
  tile_map_detail::WriteBlock(call, base, tile_map_detail::kTiles256);
}

PPC_FUNC(VideoRam_WriteSwappedTileBlock) {
  Caller call(ctx, base, addr::VideoRam_WriteSwappedTileBlock);
  tile_map_detail::WriteBlock(call, base, tile_map_detail::kSwappedTiles);
}

// Clears both words of each cell, with the 256-byte row stride. A0 and D3 are left as a block
// writer leaves them after eight columns: A0 32 bytes further on and D3.w at -1.
PPC_FUNC(VideoRam_ClearBlock8x7) {
  Arc arc(base);
  const uint32_t top_left = arc.A(0);
  for (uint32_t column = 0; column < 8; ++column)
    for (uint32_t row = 0; row < 7; ++row) vela::Store32(base, top_left + 4 * column + tile_map_detail::kRows256 * row, 0);
  arc.SetA(0, top_left + 4 * 8);
  arc.SetDW(3, 0xFFFF);
  arcade::ReturnAnswer(arc, 0, 0);
}

PPC_FUNC(CurObj_CellAddressRegion0) {
  Caller call(ctx, base, addr::CurObj_CellAddressRegion0);
  tile_map_detail::ObjectPosition(base);
  call.Tail(addr::VideoRam_CellAddressRegion0);
}

PPC_FUNC(CurObj_CellAddressRegion2) {
  Caller call(ctx, base, addr::CurObj_CellAddressRegion2);
  tile_map_detail::ObjectPosition(base);
  call.Tail(addr::VideoRam_CellAddress);
}

PPC_FUNC(CurObj_CellAddressRegion3) {
  Caller call(ctx, base, addr::CurObj_CellAddressRegion3);
  tile_map_detail::ObjectPosition(base);
  call.Tail(addr::VideoRam_CellAddressB);
}

PPC_FUNC(CurObj_TestOutsideRegion0Window) {
  Caller call(ctx, base, addr::CurObj_TestOutsideRegion0Window);
  tile_map_detail::TestWindow(call, base, tile_map_detail::kWindow0);
}

PPC_FUNC(CurObj_TestOutsideRegion2Window) {
  Caller call(ctx, base, addr::CurObj_TestOutsideRegion2Window);
  tile_map_detail::TestWindow(call, base, tile_map_detail::kWindow2);
}

PPC_FUNC(CurObj_TestOutsideRegion3Window) {
  Caller call(ctx, base, addr::CurObj_TestOutsideRegion3Window);
  tile_map_detail::TestWindow(call, base, tile_map_detail::kWindow3);
}

// The address must come first, since it sets the A0 that the writer starts from. The writer's
// stride has to match the map: 512 bytes a row here, 256 for regions 2 and 3.
PPC_FUNC(CurObj_WriteTileBlockRegion0) {
  Caller call(ctx, base, addr::CurObj_WriteTileBlockRegion0);
  call(addr::CurObj_CellAddressRegion0);
  call.Tail(addr::VideoRam_WriteTileBlock);
}

PPC_FUNC(CurObj_WriteTileAttrBlockRegion0) {
  Caller call(ctx, base, addr::CurObj_WriteTileAttrBlockRegion0);
  call(addr::CurObj_CellAddressRegion0);
  call.Tail(addr::VideoRam_WriteTileAttrBlock);
}

PPC_FUNC(CurObj_WriteTileBlockRegion2) {
  Caller call(ctx, base, addr::CurObj_WriteTileBlockRegion2);
  call(addr::CurObj_CellAddressRegion2);
  call.Tail(addr::VideoRam_WriteTileBlock256);
}

PPC_FUNC(CurObj_WriteSwappedBlockRegion3) {
  Caller call(ctx, base, addr::CurObj_WriteSwappedBlockRegion3);
  call(addr::CurObj_CellAddressRegion3);
  call.Tail(addr::VideoRam_WriteSwappedTileBlock);
}

PPC_FUNC(CurObj_DrawLayer1IfVisible) {
  Caller call(ctx, base, addr::CurObj_DrawLayer1IfVisible);
  tile_map_detail::DrawIfInside(call, base, addr::CurObj_TestOutsideRegion0Window, addr::CurObj_WriteTileBlockRegion0);
}

PPC_FUNC(CurObj_DrawRegion0IfVisible) {
  Caller call(ctx, base, addr::CurObj_DrawRegion0IfVisible);
  tile_map_detail::DrawIfInside(call, base, addr::CurObj_TestOutsideRegion0Window, addr::CurObj_WriteTileAttrBlockRegion0);
}

PPC_FUNC(CurObj_DrawRegion2IfVisible) {
  Caller call(ctx, base, addr::CurObj_DrawRegion2IfVisible);
  tile_map_detail::DrawIfInside(call, base, addr::CurObj_TestOutsideRegion2Window, addr::CurObj_WriteTileBlockRegion2);
}

// Here the source holds a tile and an attribute word per cell, and the copy tests for transparency
// before it swaps the bytes, unlike the swapped block writer.
PPC_FUNC(CurObj_DrawLayer2Cells) {
  Caller call(ctx, base, addr::CurObj_DrawLayer2Cells);
  call(addr::CurObj_CellAddressRegion2);
  call.Tail(addr::VideoRam_CopySwappedCells);
}

PPC_FUNC(CurObj_DrawLayer3Cells) {
  Caller call(ctx, base, addr::CurObj_DrawLayer3Cells);
  call(addr::CurObj_CellAddressRegion3);
  call.Tail(addr::VideoRam_CopySwappedCells);
}

PPC_FUNC(CurObj_DrawLayer2IfVisible) {
  Caller call(ctx, base, addr::CurObj_DrawLayer2IfVisible);
  tile_map_detail::DrawIfInside(call, base, addr::CurObj_TestOutsideRegion2Window, addr::CurObj_DrawLayer2Cells);
}

PPC_FUNC(CurObj_DrawRegion3IfVisible) {
  Caller call(ctx, base, addr::CurObj_DrawRegion3IfVisible);
  tile_map_detail::DrawIfInside(call, base, addr::CurObj_TestOutsideRegion3Window, addr::CurObj_WriteSwappedBlockRegion3);
}

PPC_FUNC(CurObj_DrawLayer3IfVisible) {
  Caller call(ctx, base, addr::CurObj_DrawLayer3IfVisible);
  tile_map_detail::DrawIfInside(call, base, addr::CurObj_TestOutsideRegion3Window, addr::CurObj_DrawLayer3Cells);
}

}  // namespace guest
