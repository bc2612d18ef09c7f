// The background cell streaming: where a world position lands in a plane's cell map and in its block store,
// the copy runs with their band rules, the block changes along a column or a row, the column and row writers
// that split their line at block boundaries, plane 3's edge streaming and the whole-width redraws.
//
// The arcade program keeps its working values in the emulated registers: D5.w = world x, D6.w = NOT world y,
// A0 = the cell being written, A1 = the block cell being read, D0.w = the cells of a run less one.
#include <initializer_list>
#include <utility>

#include "guest/arcade/core/machine.h"
#include "guest/arcade/fight_frame/cells.h"
#include "guest/arcade/fight_frame/planes.h"
#include "guest/arcade/fight_frame/routines.h"
#include "guest/core/call.h"
#include "guest/core/stack_frame.h"

namespace guest {

namespace fight_frame_streaming {

namespace p = arcade::fight_frame::plane;

uint16_t W(const uint8_t* base, uint32_t at) { return vela::Load16(base, at); }
void SetW(uint8_t* base, uint32_t at, uint32_t v) { vela::Store16(base, at, uint16_t(v)); }

namespace c = arcade::fight_frame::cells;
using c::kBand2, c::kBand3, c::kBlocks2, c::kBlocks3, c::kBlockShift2, c::kBlockShift3, c::kCellMap2, c::kCellMap3;
using c::Band, c::CopyCell, c::ColumnStep, c::MapBase;
// The layout table is entered by a plane's layout kind, the direction table by a masked direction
// whose record begins with a word added to x and a word added to y.
constexpr uint32_t kLayoutRoutines = 0x83A32780u, kDirections = 0x83A32558u;
constexpr uint32_t kDirectionMask = 0x000F;

// Plane object fields of the streaming.
constexpr uint32_t kLayoutKind = 0x06, kLayout = 0x10;
// The down step and mask move the block list offset along a column with wrap-around; the two right
// masks split an offset into the part that steps along a row and the part that stays.
constexpr uint32_t kDownStep = 0x14, kDownMask = 0x16, kRightMaskA = 0x18, kRightMaskB = 0x1A;
// The offsets are byte positions in the plane's block list, the cell values byte positions inside
// a block. BlockSource fills all four, and a later block change relies on them to enter the next
// block at the same column or row.
constexpr uint32_t kColumnOffset = 0x20, kRowOffset = 0x22, kCellColumn = 0x26, kCellRow = 0x28;
constexpr uint8_t kBoundaryBit = 0x20;
constexpr uint32_t kXLow = 0x09, kYLow = 0x0D;  // the pixel words' low bytes

// Clears bits 8 to 13, where CellAddress puts the row, and bits 0 and 1; the column in bits 2 to 7
// and the upper address bits stay.
constexpr uint32_t kKeepColumn = 0xFFFFC0FCu;

// One copy run: D0.w + 1 cells, D0.w ending at -1.
template <typename Step>
void Run(Arc& arc, Step&& step) {
  // The body comes before the test, so D0.w = 0 still copies one cell and D0.w = 4 copies five.
  do {
    step();
    arc.SetDW(0, uint16_t(arc.DW(0) - 1u));
  } while (arc.DWs(0) >= 0);
}

// Cells that follow each other along a column are adjacent in the block store, 4 bytes apart,
// while in the map the step to the next one depends on the band.
void CopyColumnRun(uint8_t* base, const Band& band) {
  Arc arc(base);
  Run(arc, [&] {
    CopyCell(base, arc.A(0), arc.A(1));
    arc.SetA(0, ColumnStep(arc.A(0), band));
    arc.SetA(1, arc.A(1) + 4);
  });
}

// Called between two runs of a column: moves A0 on to the next band in the same map column and A1
// to the first row of the next block. D0 is overwritten with the block number, so the caller must
// reload its run length afterwards.
void NextColumnBlock(uint8_t* base, const Band& band, uint32_t blocks, uint32_t shift) {
  Arc arc(base);
  const uint32_t object = arc.A(6);
  uint32_t a0 = arc.A(0) - c::kRowBytes;
  // The run left A0 one step past its last cell, so a row is taken back first. Row bits that are
  // all ones then show that the run ended at the band's edge, and the step made there has to be
  // undone before the band is advanced.
  if ((a0 & band.rows_mask) == band.rows_mask) {
    a0 += band.back;
    if ((a0 & band.rows_mask) != band.rows_mask) a0 -= band.rows_mask;
  }
  arc.SetA(0, ((a0 + band.band_bytes) & band.bands_mask) | (a0 & kKeepColumn));
  // The mask wraps the offset, so a column running past the end of the list continues at its
  // start.
  const uint16_t offset = uint16_t((W(base, object + kColumnOffset) + W(base, object + kDownStep)) &
                                   W(base, object + kDownMask));
  SetW(base, object + kColumnOffset, offset);
  arc.SetDW(0, W(base, vela::Load32(base, object + kLayout) + offset));
  // Only the column inside the block is added, since a new block is entered at its row 0.
  arc.SetA(1, GA(blocks) + (uint32_t(arc.DW(0)) << shift) + W(base, object + kCellColumn));
}

// Finds the block under (D5, D6) and points A1 at the cell inside it. The row and column parts are
// also stored in the object, because NextColumnBlock needs the column again and NextRowBlock the
// row.
void BlockSource(vela::PPCContext& ctx, uint8_t* base, uint32_t self, uint32_t blocks, uint32_t shift, uint8_t cell_mask,
                 unsigned row_shift_right, unsigned column_shift_left) {
  Caller call(ctx, base, self);
  Arc arc(base);
  call(addr::BgPlane_BlockAtPosition);
  const uint32_t object = arc.A(6);
  arc.SetDL(0, arc.DL(0) << shift);
  const uint32_t row = uint32_t(arc.DB(6) & cell_mask) >> row_shift_right;
  const uint32_t column = uint32_t(arc.DB(5) & cell_mask) << column_shift_left;
  SetW(base, object + kCellRow, row);
  SetW(base, object + kCellColumn, column);
  arc.SetA(1, GA(blocks) + arc.DL(0) + row + column);
}

// The layout routines: the byte offset of the block at (X, NY) in the plane's list of block numbers.
void LayoutBlock(uint8_t* base, uint16_t offset) {
  Arc arc(base);
  const uint32_t object = arc.A(6);
  // Both offsets start at the same block; afterwards a column run advances one and a row run the
  // other.
  SetW(base, object + kColumnOffset, offset);
  SetW(base, object + kRowOffset, offset);
  const uint32_t layout = vela::Load32(base, object + kLayout);
  arc.SetA(1, layout);
  arc.SetDL(0, W(base, layout + offset));
}

constexpr uint16_t kRedraw3Left = 0xA0, kRedraw2Left = 0x90, kRedrawTop = 0x180;
constexpr uint16_t kColumnWidth3 = 0x20, kColumnWidth2 = 0x10;
// Loop counts less one: 21 gives 22 columns of 32 pixels (704), 41 gives 42 columns of 16 pixels
// (672).
constexpr uint16_t kColumns21 = 21, kColumns41 = 41;

// A column writer: its line of 2 x `block_cells` + 2 cells split into runs that end at block boundaries.
struct ColumnWriter {
  uint32_t self, run, next_block;
  uint16_t block_cells;  // 8 or 16
  unsigned cell_shift;   // 5 or 4: the cell size in pixels as a shift
};
constexpr ColumnWriter kColumn2{addr::BgPlane2_DrawColumn, addr::BgPlane2_CopyColumnRun, addr::BgPlane2_NextColumnBlock,
                                16, 4};
constexpr ColumnWriter kColumn3{addr::BgPlane3_DrawColumn, addr::BgPlane3_CopyColumnRun, addr::BgPlane3_NextColumnBlock,
                                8, 5};

// Expects A0 and A1 to be set by the plane's CellAddress and BlockSource for the position in D5
// and D6. The first run's count is kept in D3 because the block change overwrites D0.
void DrawColumn(vela::PPCContext& ctx, uint8_t* base, const ColumnWriter& w) {
  Caller call(ctx, base, w.self);
  Arc arc(base);
  const uint16_t last = uint16_t(w.block_cells - 1);
  // Inverting D6 turns the cell's row in its block into the number of cells after it. On plane 3,
  // D6 = 0x60 is row 3, so first = 4 and five cells, rows 3 to 7, finish the block.
  const uint16_t first = uint16_t((uint16_t(~arc.DW(6)) & (uint32_t(last) << w.cell_shift)) >> w.cell_shift);
  arc.SetDW(3, first);
  arc.SetDW(0, first);
  call(w.run);
  call(w.next_block);
  arc.SetDW(0, last);
  call(w.run);
  call(w.next_block);
  arc.SetDW(3, uint16_t(arc.DW(3) + w.block_cells));
  // What is left of the line, less one. On plane 3 with first = 4 this is 16 - 12 = 4, so the runs
  // are 5 + 8 + 5 = 18 cells.
  arc.SetDW(0, uint16_t(2 * w.block_cells - arc.DW(3)));
  // Happens when first is 0: the rest is then one cell longer than a block, and it is split into a
  // whole block and a single cell, on plane 3 1 + 8 + 8 + 1 = 18.
  if (arc.DW(0) > last) {
    arc.SetDW(0, last);
    call(w.run);
    call(w.next_block);
    arc.SetDW(0, 0);
  }
  // The line ends here, so no block change follows.
  call.Tail(w.run);
}

// A whole-width redraw: D4.w + 1 columns from x less `left`, each from y + 384 towards lower y.
struct Redrawer {
  uint32_t self, scroll_x, scroll_y;
  uint16_t left, width;
  uint32_t cell_address, block_source, draw_column;
};
constexpr Redrawer kRedraw2{addr::BgPlane2_RedrawColumns, p::kScroll2X, p::kScroll2Y, kRedraw2Left, kColumnWidth2,
                            addr::BgPlane2_CellAddress, addr::BgPlane2_BlockSource, addr::BgPlane2_DrawColumn};
constexpr Redrawer kRedraw3{addr::BgPlane3_RedrawColumns, p::kScroll3X, p::kScroll3Y, kRedraw3Left, kColumnWidth3,
                            addr::BgPlane3_CellAddress, addr::BgPlane3_BlockSource, addr::BgPlane3_DrawColumn};

// D4, D5 and D6 carry the column count and the position through the loop, so the routines called
// from it must leave them unchanged. The scroll words receive the plane's own position, before the
// left and top margins are applied.
void Redraw(vela::PPCContext& ctx, uint8_t* base, const Redrawer& r) {
  Caller call(ctx, base, r.self);
  Arc arc(base);
  const uint32_t object = arc.A(6), ram = arc.A(5);
  arc.SetDW(5, W(base, object + p::kX));
  SetW(base, ram + r.scroll_x, arc.DW(5));
  arc.SetDW(5, uint16_t(arc.DW(5) - r.left));
  arc.SetDW(6, W(base, object + p::kY));
  SetW(base, ram + r.scroll_y, arc.DW(6));
  arc.SetDW(6, uint16_t(~uint16_t(arc.DW(6) + kRedrawTop)));
  do {
    // Address and source are worked out afresh for each column, as the column writer leaves A0 and
    // A1 at the far end of its line.
    call(r.cell_address);
    call(r.block_source);
    call(r.draw_column);
    arc.SetDW(5, uint16_t(arc.DW(5) + r.width));
    arc.SetDW(4, uint16_t(arc.DW(4) - 1));
  } while (arc.DWs(4) >= 0);
}

}  // namespace fight_frame_streaming

PPC_FUNC(BgPlane_EdgePosition) {
  namespace d = fight_frame_streaming;
  namespace p = arcade::fight_frame::plane;
  Arc arc(base);
  const uint32_t object = arc.A(6);
  arc.SetDW(5, d::W(base, object + p::kX));
  arc.SetDW(6, d::W(base, object + p::kY));
  // The caller may have loaded just the low byte of D0, so the mask also removes what was left in
  // the upper byte. The result is used directly as a byte offset into the records.
  arc.SetDW(0, arc.DW(0) & d::kDirectionMask);
  const uint32_t record = GA(d::kDirections) + arc.DW(0);
  arc.SetDW(5, uint16_t(arc.DW(5) + d::W(base, record)));
  arc.SetDW(6, uint16_t(~uint16_t(arc.DW(6) + d::W(base, record + 2))));
  arc.SetA(0, record + 4);
}

PPC_FUNC(BgPlane2_CellAddress) {
  namespace d = fight_frame_streaming;
  Arc arc(base);
  const uint32_t x = arc.DW(5), ny = arc.DW(6);
  // 64 columns of 4 bytes and 64 rows of 256 bytes, repeating every 1024 pixels. For x = 0x123 and
  // NOT y = 0x45 the offset is 0x48 + 0x400 = 0x448.
  arc.SetA(0, d::MapBase(base, d::kCellMap2) + ((x & 0x3F0u) >> 2) + (((ny & 0x3F0u) << 4) & 0xFFFFu));
}

PPC_FUNC(BgPlane3_CellAddress) {
  namespace d = fight_frame_streaming;
  Arc arc(base);
  const uint32_t x = arc.DW(5), ny = arc.DW(6);
  // The same 64 by 64 map with 32-pixel cells, repeating every 2048 pixels: x = 0x123 and NOT y =
  // 0x45 give 0x24 + 0x200 = 0x224.
  arc.SetA(0, d::MapBase(base, d::kCellMap3) + ((x & 0x7E0u) >> 3) + (((ny & 0x7E0u) << 3) & 0xFFFFu));
}

PPC_FUNC(BgLayout_Block4x2) {
  Arc arc(base);
  const uint32_t x = arc.DW(5), ny = arc.DW(6);
  // Blocks are 256 pixels square and their numbers are words, four to a row: x = 0x200 and NOT y =
  // 0x100 give 8 + 4 = 12.
  fight_frame_streaming::LayoutBlock(base, uint16_t(((ny & 0x100u) >> 5) + ((x & 0x300u) >> 7)));
}

PPC_FUNC(BgLayout_Block8x8) {
  Arc arc(base);
  const uint32_t x = arc.DW(5), ny = arc.DW(6);
  // Eight words to a row, so a row is 16 bytes: x = 0x300 and NOT y = 0x200 give 0x20 + 6 = 0x26.
  fight_frame_streaming::LayoutBlock(base, uint16_t(((ny & 0x700u) >> 4) + ((x & 0x700u) >> 7)));
}

PPC_FUNC(BgPlane2_CopyColumnRun) { fight_frame_streaming::CopyColumnRun(base, fight_frame_streaming::kBand2); }

PPC_FUNC(BgPlane2_NextColumnBlock) {
  namespace d = fight_frame_streaming;
  d::NextColumnBlock(base, d::kBand2, d::kBlocks2, d::kBlockShift2);
}

PPC_FUNC(BgPlane3_NextColumnBlock) {
  namespace d = fight_frame_streaming;
  d::NextColumnBlock(base, d::kBand3, d::kBlocks3, d::kBlockShift3);
}

PPC_FUNC(BgPlane3_CopyRowRun) {
  namespace d = fight_frame_streaming;
  Arc arc(base);
  d::Run(arc, [&] {
    d::CopyCell(base, arc.A(0), arc.A(1));
    uint32_t a0 = arc.A(0) + 4;
    if ((a0 & 0xFF) == 0) a0 += d::kBand3.rows_mask;
    arc.SetA(0, a0);
    // A block of plane 3 is stored column by column, eight cells of 4 bytes each, so the neighbour
    // in a row is 32 bytes on.
    arc.SetA(1, arc.A(1) + 32);
  });
}

// Undoes the carry that CopyRowRun makes at the end of a 256-byte map row. After a last cell in
// column 63 the address returns to that row, and the new column wraps to 0.
PPC_FUNC(BgPlane3_NextRowBlock) {
  namespace d = fight_frame_streaming;
  Arc arc(base);
  const uint32_t object = arc.A(6);
  uint32_t a0 = arc.A(0) - 4;
  if ((a0 & 0xFF) == 0xFC) a0 -= d::kBand3.rows_mask;
  arc.SetA(0, (a0 & 0xFFFFFF00u) | ((a0 + 4) & 0xFFu));
  arc.SetDW(0, d::W(base, object + d::kRowOffset));
  arc.SetDW(1, arc.DW(0));
  // Steps one word to the right while the row part stays. If the masks were 0x0E and 0x70, offset
  // 0x2E would become 0x20, the first block of the same row.
  arc.SetDW(0, uint16_t(((arc.DW(0) + 2u) & d::W(base, object + d::kRightMaskA)) |
                        (arc.DW(1) & d::W(base, object + d::kRightMaskB))));
  d::SetW(base, object + d::kRowOffset, arc.DW(0));
  const uint16_t block = d::W(base, vela::Load32(base, object + d::kLayout) + arc.DW(0));
  arc.SetA(1, GA(d::kBlocks3) + (uint32_t(block) << d::kBlockShift3) + d::W(base, object + d::kCellRow));
}

// Leaves the block number in D0 and takes x, NOT y and the plane from D5, D6 and A6, as the layout
// routines read them there.
PPC_FUNC(BgPlane_BlockAtPosition) {
  namespace d = fight_frame_streaming;
  Caller call(ctx, base, addr::BgPlane_BlockAtPosition);
  Arc arc(base);
  arc.SetDL(0, 0);
  arc.SetDW(0, d::W(base, arc.A(6) + d::kLayoutKind));
  arcade::DispatchAt(call, base, d::kLayoutRoutines, int32_t(int16_t(arc.DW(0))) * 2);
}

PPC_FUNC(BgPlane2_BlockSource) {
  namespace d = fight_frame_streaming;
  // 16 rows of 4 bytes and 16 columns of 64 bytes: x = 0x30 and NOT y = 0x50 give column 0xC0 and
  // row 0x14.
  d::BlockSource(ctx, base, addr::BgPlane2_BlockSource, d::kBlocks2, d::kBlockShift2, 0xF0, 2, 2);
}

PPC_FUNC(BgPlane3_BlockSource) {
  namespace d = fight_frame_streaming;
  // x needs no shift here, because a column is 32 pixels wide and also takes 32 bytes in the
  // block.
  d::BlockSource(ctx, base, addr::BgPlane3_BlockSource, d::kBlocks3, d::kBlockShift3, 0xE0, 3, 0);
}

PPC_FUNC(BgPlane3_CopyColumnRun) {
  namespace d = fight_frame_streaming;
  Caller call(ctx, base, addr::BgPlane3_CopyColumnRun);
  StackFrame<0x60> frame(ctx, base, 0x10);
  Arc arc(base);
  const uint32_t copy = frame.Local(0);
  d::Run(arc, [&] {
    const uint32_t to = arc.A(0), from = arc.A(1);
    // The two words of a cell change places on the way: the second is stored first in the map, the
    // first second.
    for (const auto& [source, target] : {std::pair<uint32_t, uint32_t>{from + 2, to}, {from, to + 2}}) {
      const uint16_t word = vela::Load16(base, source);
      vela::Store16(base, copy, word);
      call(addr::ByteSwap16InPlace, {copy});
      vela::Store16(base, target, word);
    }
    arc.SetA(0, d::ColumnStep(to, d::kBand3));
    arc.SetA(1, from + 4);
  });
}

PPC_FUNC(BgPlane2_DrawColumn) { fight_frame_streaming::DrawColumn(ctx, base, fight_frame_streaming::kColumn2); }

PPC_FUNC(BgPlane3_DrawColumn) { fight_frame_streaming::DrawColumn(ctx, base, fight_frame_streaming::kColumn3); }

// The row counterpart of DrawColumn: 22 cells in runs that end at block boundaries, with D2
// holding the count that the block change would destroy in D0.
PPC_FUNC(BgPlane3_DrawRow) {
  Caller call(ctx, base, addr::BgPlane3_DrawRow);
  Arc arc(base);
  const uint16_t first = uint16_t((uint16_t(~arc.DW(5)) & 0xE0u) >> 5);
  arc.SetDW(2, first);
  arc.SetDW(0, first);
  call(addr::BgPlane3_CopyRowRun);
  call(addr::BgPlane3_NextRowBlock);
  arc.SetDW(0, 7);
  call(addr::BgPlane3_CopyRowRun);
  call(addr::BgPlane3_NextRowBlock);
  arc.SetDW(2, uint16_t(arc.DW(2) + 9));
  // Cells left, less one. With first = 5 the runs are 6 + 8 + 8 = 22.
  arc.SetDW(0, uint16_t(21 - arc.DW(2)));
  // A rest longer than a block is split once more: first = 0 leaves 13 cells, written as 8 and 5.
  if (arc.DW(0) > 7) {
    arc.SetDW(2, arc.DW(0));
    arc.SetDW(0, 7);
    call(addr::BgPlane3_CopyRowRun);
    call(addr::BgPlane3_NextRowBlock);
    arc.SetDW(2, uint16_t(arc.DW(2) - 8));
    arc.SetDW(0, arc.DW(2));
  }
  call.Tail(addr::BgPlane3_CopyRowRun);
}

// Draws a new column or row of plane 3 when its position has crossed a 32-pixel boundary on that
// axis. The axes are handled separately, so a diagonal move can draw both in one call.
PPC_FUNC(Fight_UpdateBackgroundPlanes) {
  namespace d = fight_frame_streaming;
  namespace p = arcade::fight_frame::plane;
  Caller call(ctx, base, addr::Fight_UpdateBackgroundPlanes);
  Arc arc(base);
  const uint32_t object = arc.A(6), ram = arc.A(5);
  d::SetW(base, ram + p::kScroll3X, d::W(base, object + p::kX));
  d::SetW(base, ram + p::kScroll3Y, d::W(base, object + p::kY));
  arc.SetFA(0);
  const struct {
    uint32_t low, toggle, direction, writer;
  } edges[] = {{d::kXLow, p::kEdgeX, p::kDirectionX, addr::BgPlane3_DrawColumn},
               {d::kYLow, p::kEdgeY, p::kDirectionY, addr::BgPlane3_DrawRow}};
  for (const auto& edge : edges) {
    const uint8_t bit = vela::Load8(base, object + edge.low) & d::kBoundaryBit;
    const uint8_t toggle = vela::Load8(base, object + edge.toggle);
    arcade::SetCompareFlags(arc, bit, toggle, arcade::Size::Byte, false);
    // The toggle holds the bit value that the next crossing will produce. With toggle 0x20, x =
    // 0x1F draws nothing and x = 0x20 draws; the toggle then becomes 0 and waits for 0x40 or for a
    // return below 0x20.
    if (bit != toggle) continue;
    vela::Store8(base, object + edge.toggle, uint8_t(toggle ^ d::kBoundaryBit));
    arc.SetDB(0, vela::Load8(base, object + edge.direction));
    call(addr::BgPlane_EdgePosition);
    call(addr::BgPlane3_CellAddress);
    call(addr::BgPlane3_BlockSource);
    call(edge.writer);
  }
}

PPC_FUNC(BgPlane2_RedrawColumns) { fight_frame_streaming::Redraw(ctx, base, fight_frame_streaming::kRedraw2); }

PPC_FUNC(BgPlane3_RedrawColumns) { fight_frame_streaming::Redraw(ctx, base, fight_frame_streaming::kRedraw3); }

PPC_FUNC(BackgroundPlanes_Update41) {
  Caller call(ctx, base, addr::BackgroundPlanes_Update41);
  Arc(base).SetDW(4, fight_frame_streaming::kColumns41);
  call.Tail(addr::BgPlane2_RedrawColumns);
}

PPC_FUNC(BackgroundPlanes_Update21) {
  Caller call(ctx, base, addr::BackgroundPlanes_Update21);
  Arc(base).SetDW(4, fight_frame_streaming::kColumns21);
  call.Tail(addr::BgPlane3_RedrawColumns);
}

}  // namespace guest
