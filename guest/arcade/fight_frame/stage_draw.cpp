// The start-of-stage drawing of the planes: plane 2's picture whole into the lower half of its cell map,
// plane 3's two bands of layout blocks, its band from the fixed cell buffer and its band of a constant cell;
// plane 1's draw is empty, and its block and sub-block writers (which nothing calls but one another) work on
// the console's own calling convention.
#include "guest/arcade/core/machine.h"
#include "guest/arcade/fight_frame/cells.h"
#include "guest/arcade/fight_frame/planes.h"
#include "guest/arcade/fight_frame/routines.h"
#include "guest/core/call.h"
#include "guest/core/stack_frame.h"

namespace guest {

namespace fight_frame_stage_draw {

namespace c = arcade::fight_frame::cells;
namespace p = arcade::fight_frame::plane;

constexpr uint32_t kLayout = 0x10;
constexpr uint16_t kScroll2Shift = 0xC0;
constexpr uint32_t kPlane2Band2 = 0x2000;
constexpr uint16_t kPlane2Blocks = 7, kPlane2BlockCells = 0xFF;
constexpr uint32_t kPlane3Band1 = 0x800, kPlane3Band2 = 0x1000, kPlane3Band3 = 0x1800, kPlane3Band7 = 0x3800;
constexpr uint16_t kPlane3BandBlocks = 3, kPlane3BlockCells = 0x3F;
constexpr uint32_t kFixedCells = 0x83DD8C50u;
constexpr uint16_t kFixedCellCount = 0x7F;
constexpr uint32_t kConstantCell = 0x00810000u;
constexpr uint16_t kConstantCellCount = 0x11F;

// Plane 1's block stores: blocks of 16 x 16 longs (also read as lists of 64 sub-block words), and
// sub-blocks of 4 x 4 cells stored column by column.
constexpr uint32_t kPlane1Blocks = 0x83DE1CB8u, kPlane1SubBlocks = 0x83DE20B8u;
constexpr uint32_t kBlockBytes = 1024, kListBytes = 128, kSubBlockBytes = 64;
constexpr uint32_t kBlockSide = 16, kGridSide = 8, kSubBlockSide = 4;
constexpr uint32_t kTwoRowsOn = 0x1C0, kGridDown = 0x800, kGridBack = 0x3FF0, kSubBlockRow = 0x200;

// D2.w + 1 cells from A1 into A0 down the columns of a band; D2.w ends at -1.
void CopyColumnCells(Arc& arc, uint8_t* base, uint16_t cells_less_one, const c::Band& band) {
  arc.SetDW(2, cells_less_one);
  do {
    c::CopyCell(base, arc.A(0), arc.A(1));
    arc.SetA(0, c::ColumnStep(arc.A(0), band));
    arc.SetA(1, arc.A(1) + 4);
    arc.SetDW(2, uint16_t(arc.DW(2) - 1u));
  } while (arc.DWs(2) >= 0);
}

// D1.w + 1 blocks of the layout from offset D0.w on, each copied whole from its store.
void DrawLayoutBlocks(Arc& arc, uint8_t* base, uint32_t store, uint32_t shift, uint16_t cells_less_one,
                      const c::Band& band) {
  const uint32_t layout = vela::Load32(base, arc.A(6) + kLayout);
  do {
    arc.SetA(1, GA(store) + (uint32_t(vela::Load16(base, layout + arc.DW(0))) << shift));
    CopyColumnCells(arc, base, cells_less_one, band);
    arc.SetDW(0, uint16_t(arc.DW(0) + 2));
    arc.SetDW(1, uint16_t(arc.DW(1) - 1u));
  } while (arc.DWs(1) >= 0);
}

// Plane 1's 16 x 16 block walk: each source long (or 0 when clearing) fills two cells one row apart.
void Plane1BlockWalk(uint8_t* base, uint32_t cell, uint32_t source, bool clear) {
  for (uint32_t row = 0; row < kBlockSide; ++row) {
    for (uint32_t column = 0; column < kBlockSide; ++column) {
      vela::Store32(base, cell + c::kRowBytes, clear ? 0 : vela::Load32(base, source));
      vela::Store32(base, cell, vela::Load32(base, cell + c::kRowBytes));
      cell += 4;
      source += 4;
    }
    cell += kTwoRowsOn;
  }
}

}  // namespace fight_frame_stage_draw

PPC_FUNC(BgPlane2_DrawStage) {
  namespace d = fight_frame_stage_draw;
  namespace c = arcade::fight_frame::cells;
  namespace p = arcade::fight_frame::plane;
  Arc arc(base);
  const uint32_t object = arc.A(6), ram = arc.A(5);
  vela::Store16(base, ram + p::kScroll2X, uint16_t(vela::Load16(base, object + p::kX) - d::kScroll2Shift));
  vela::Store16(base, ram + p::kScroll2Y, vela::Load16(base, object + p::kY));
  arc.SetA(0, c::MapBase(base, c::kCellMap2) + d::kPlane2Band2);
  arc.SetDL(0, 0);
  arc.SetDW(1, d::kPlane2Blocks);
  d::DrawLayoutBlocks(arc, base, c::kBlocks2, c::kBlockShift2, d::kPlane2BlockCells, c::kBand2);
}

PPC_FUNC(BgPlane3_DrawBlocks) {
  namespace d = fight_frame_stage_draw;
  namespace c = arcade::fight_frame::cells;
  Arc arc(base);
  d::DrawLayoutBlocks(arc, base, c::kBlocks3, c::kBlockShift3, d::kPlane3BlockCells, c::kBand3);
}

PPC_FUNC(BgPlane3_DrawStage) {
  namespace d = fight_frame_stage_draw;
  namespace c = arcade::fight_frame::cells;
  namespace p = arcade::fight_frame::plane;
  Caller call(ctx, base, addr::BgPlane3_DrawStage);
  Arc arc(base);
  const uint32_t object = arc.A(6), ram = arc.A(5);
  vela::Store16(base, ram + p::kScroll3X, vela::Load16(base, object + p::kX));
  vela::Store16(base, ram + p::kScroll3Y, vela::Load16(base, object + p::kY));
  const uint32_t map = c::MapBase(base, c::kCellMap3);
  arc.SetA(0, map + d::kPlane3Band3);
  arc.SetDL(0, 0);
  arc.SetDW(1, d::kPlane3BandBlocks);
  call(addr::BgPlane3_DrawBlocks);
  arc.SetA(0, map + d::kPlane3Band7);
  arc.SetDW(1, d::kPlane3BandBlocks);
  call(addr::BgPlane3_DrawBlocks);
  arc.SetDL(0, 0);
  arc.SetA(1, GA(d::kFixedCells));
  arc.SetA(0, map + d::kPlane3Band1);
  d::CopyColumnCells(arc, base, d::kFixedCellCount, c::kBand3);
  arc.SetA(0, map + d::kPlane3Band2);
  arc.SetDW(0, d::kConstantCellCount);
  do {
    vela::Store32(base, arc.A(0), d::kConstantCell);
    arc.SetA(0, c::ColumnStep(arc.A(0), c::kBand3));
    arc.SetDW(0, uint16_t(arc.DW(0) - 1u));
  } while (arc.DWs(0) >= 0);
}

PPC_FUNC(BgPlane1_DrawStage) {}

PPC_FUNC(BgPlane1_DrawBlock16) {
  namespace d = fight_frame_stage_draw;
  const uint32_t source = GA(d::kPlane1Blocks) + uint32_t(int32_t(int16_t(ctx.r4.u32))) * d::kBlockBytes;
  d::Plane1BlockWalk(base, ctx.r3.u32, source, false);
}

PPC_FUNC(BgPlane1_ClearBlock16) { fight_frame_stage_draw::Plane1BlockWalk(base, ctx.r3.u32, 0, true); }

PPC_FUNC(BgPlane1_DrawCell4x4) {
  namespace d = fight_frame_stage_draw;
  Caller call(ctx, base, addr::BgPlane1_DrawCell4x4);
  StackFrame<0x60> frame(ctx, base, 0x10);
  const uint32_t cell = ctx.r3.u32, number = ctx.r4.u32;
  const uint32_t kept = frame.Local(0);
  vela::Store32(base, kept, number);
  call(addr::ByteSwap16InPlace, {kept});
  uint32_t source = GA(d::kPlane1SubBlocks) + number * d::kSubBlockBytes;
  for (uint32_t column = 0; column < d::kSubBlockSide; ++column) {
    for (uint32_t row = 0; row < d::kSubBlockSide; ++row) {
      const uint32_t at = cell + 4 * column + d::kSubBlockRow * row;
      vela::Store16(base, at + 2, vela::Load16(base, source));
      vela::Store16(base, at, vela::Load16(base, source + 2));
      source += 4;
    }
  }
}

PPC_FUNC(BgPlane1_DrawBlockGrid) {
  namespace d = fight_frame_stage_draw;
  Caller call(ctx, base, addr::BgPlane1_DrawBlockGrid);
  StackFrame<0x60> frame(ctx, base, 0x10);
  uint32_t cell = ctx.r3.u32;
  uint32_t list = GA(d::kPlane1Blocks) + uint32_t(int32_t(int16_t(ctx.r4.u32))) * d::kListBytes;
  for (uint32_t column = 0; column < d::kGridSide; ++column) {
    for (uint32_t row = 0; row < d::kGridSide; ++row) {
      call(addr::BgPlane1_DrawCell4x4, {cell, uint64_t(int64_t(int16_t(vela::Load16(base, list))))});
      list += 2;
      cell += d::kGridDown;
    }
    cell -= d::kGridBack;
  }
}

}  // namespace guest
