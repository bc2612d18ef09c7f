// The grid record's life: making a grid with its cell and row arrays, its row records and cell slots, its
// overlay, destroying both, and the grid's collection and counting operations over its cells.
#include "guest/core/call.h"
#include "guest/core/guest_values.h"
#include "guest/core/stack_frame.h"
#include "guest/ui/grid_elements/grid_records.h"
#include "guest/ui/grid_elements/routines.h"
#include "guest/ui/grid_elements/ui_grid.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace grid_record_detail {

namespace ug = ui_grid;

int32_t Field(const uint8_t* base, uint32_t record, uint32_t field) {
  return int32_t(vela::Load32(base, record + field));
}
uint64_t Signed(int32_t v) { return uint64_t(int64_t(v)); }
int32_t CellCount(const uint8_t* base, uint32_t grid) {
  return Field(base, grid, ug::kNumRows) * Field(base, grid, ug::kNumCols);
}
// Copies the 16-byte vector of the game's data at `source` to `target`.
void PutVector(uint8_t* base, uint32_t target, uint32_t source) {
  for (uint32_t lane = 0; lane < ug::kVectorBytes; lane += 4) {
    vela::Store32(base, target + lane, guest_values::Word(base, source + lane));
  }
}
// Calls `visit(cell)` for every cell the grid holds, in index order.
template <typename Visit>
void ForEachCell(Caller& call, const uint8_t* base, uint32_t grid, Visit visit) {
  const int32_t cells = CellCount(base, grid);
  for (int32_t i = 0; i < cells; ++i) {
    const uint32_t cell = call(addr::UIGrid_CellByIndex, {grid, Signed(i)});
    if (cell != 0) visit(cell);
  }
}

// Copies the record at `source` over `target` byte for byte, as the copies start.
void CopyRecord(uint8_t* base, uint32_t target, uint32_t source, uint32_t bytes) {
  vela::GuestCopy(base, target, source, bytes);
}
void Destroy(Caller& call, uint32_t element) { call.Virtual(element, ui_grid::kSlotDestroy); }

}  // namespace grid_record_detail

// (rows, columns) -> a new grid of empty cells with default row records, or 0 when the memory is refused.
PPC_FUNC(UIGrid_Create) {
  namespace d = grid_record_detail;
  namespace ug = ui_grid;
  Caller call(ctx, base, addr::UIGrid_Create);
  const KeepReturnAddress keep(ctx);
  const StackFrame<0x60> frame(ctx, base, 0x10);
  const int32_t rows = ctx.r3.s32, columns = ctx.r4.s32;
  const uint32_t grid = ug::NewRecord(
      call, base, {ug::kGridBytes, ug::kAllocSource, ug::kGridAllocSite, ug::kGridAllocLine, ug::kGridClassTable});
  // The game would go on writing through address 0; a refused allocation gives 0 here.
  if (grid == 0) {
    ctx.r3.u64 = 0;
    return;
  }
  vela::Store32(base, grid + ug::kElementKindWord, ug::kGridKind);
  for (uint32_t field = ug::kNumVisibleRows; field <= ug::kRelayoutWord; field += 4) vela::Store32(base, grid + field, 0);
  vela::Store32(base, grid + ug::kScrollSpeed, guest_values::Word(base, ug::kDefaultScrollDuration));
  vela::Store32(base, grid + ug::kScrollProgress, guest_values::Word(base, ug::kScrollAnimIdle));
  for (uint32_t mark = ug::kScrollLeftMark; mark <= ug::kLayoutValid; ++mark) vela::Store8(base, grid + mark, 0);
  vela::Store32(base, grid + ug::kHighlight, 0);
  d::PutVector(base, grid + ug::kItemSpacing, ug::kZeroVector);
  d::PutVector(base, grid + ug::kSecondVector, ug::kZeroVector);
  d::PutVector(base, grid + ug::kThirdVector, ug::kUnitVector);
  d::PutVector(base, grid + ug::kDistanceFalloff, ug::kUnitVector);
  vela::Store32(base, grid + ug::kNumRows, uint32_t(rows));
  vela::Store32(base, grid + ug::kNumCols, uint32_t(columns));
  const int32_t cells = rows * columns;
  const uint32_t cell_array = call(addr::DynArray_Create, {d::Signed(cells), ug::kCellWordBytes});
  vela::Store32(base, grid + ug::kCells, cell_array);
  vela::Store32(base, frame.Local(0), 0);
  for (int32_t i = 0; i < cells; ++i) call(addr::DynArray_Append, {cell_array, frame.Local(0)});
  vela::Store32(base, grid + ug::kRowStyles, call(addr::DynArray_Create, {d::Signed(rows), ug::kRowBytes}));
  for (int32_t r = 0; r < rows; ++r) {
    const uint32_t row = call(addr::UIGrid_RowAt, {grid, d::Signed(r)});
    if (row == 0) continue;
    d::PutVector(base, row + ug::kRowOffsetVector, ug::kZeroVector);
    d::PutVector(base, row + ug::kRowSecond, ug::kZeroVector);
    d::PutVector(base, row + ug::kRowThird, ug::kUnitVector);
    d::PutVector(base, row + ug::kRowFourth, ug::kUnitVector);
  }
  ctx.r3.u64 = grid;
}

// (grid, row) -> the row record, or 0 outside the row array's capacity.
PPC_FUNC(UIGrid_RowAt) {
  Caller call(ctx, base, addr::UIGrid_RowAt);
  call.Tail(addr::DynArray_At, {vela::Load32(base, ctx.r3.u32 + ui_grid::kRowStyles), ctx.r4.u64});
}

// (grid, cell index, cell): callers pass only indexes below rows x columns.
PPC_FUNC(UIGrid_SetCellByIndex) {
  Caller call(ctx, base, addr::UIGrid_SetCellByIndex);
  const uint32_t cell = ctx.r5.u32;
  const uint32_t slot = call(addr::DynArray_At, {vela::Load32(base, ctx.r3.u32 + ui_grid::kCells), ctx.r4.u64});
  // An index outside the array has no slot; nothing is written to address 0.
  if (slot != 0) vela::Store32(base, slot, cell);
}

PPC_FUNC(UIGrid_SetCell) {
  namespace d = grid_record_detail;
  Caller call(ctx, base, addr::UIGrid_SetCell);
  const uint32_t grid = ctx.r3.u32;
  const int32_t index = ctx.r4.s32 * d::Field(base, grid, ui_grid::kNumCols) + ctx.r5.s32;
  call.Tail(addr::UIGrid_SetCellByIndex, {grid, d::Signed(index), ctx.r6.u64});
}

PPC_FUNC(UIGrid_Overlay) { ctx.r3.u64 = vela::Load32(base, ctx.r3.u32 + ui_grid::kHighlight); }

// The grid's destroy operation: its cells through their own, then the record.
PPC_FUNC(UIGrid_Destroy) {
  Caller call(ctx, base, addr::UIGrid_Destroy);
  const uint32_t grid = ctx.r3.u32;
  grid_record_detail::ForEachCell(call, base, grid, [&](uint32_t cell) { grid_record_detail::Destroy(call, cell); });
  call.Tail(addr::Mem_FreeTagged, {grid});
}

// The grid's collection operation: every cell's, then the shown overlay's, with the same record.
PPC_FUNC(UIGrid_Collect) {
  namespace d = grid_record_detail;
  namespace ug = ui_grid;
  Caller call(ctx, base, addr::UIGrid_Collect);
  const uint32_t grid = ctx.r3.u32, record = ctx.r4.u32;
  d::ForEachCell(call, base, grid, [&](uint32_t cell) { call.Virtual(cell, ug::kSlotCollect, {record}); });
  const uint32_t overlay = vela::Load32(base, grid + ug::kHighlight);
  if (d::CellCount(base, grid) >= 1 && overlay != 0 &&
      (vela::Load32(base, overlay + ug::kElementFlags) & ug::kFlagVisible) != 0) {
    call.Virtual(overlay, ug::kSlotCollect, {record});
  }
  ctx.r3.u64 = 0;
}

// One part per class-element child and per text child of every cell, and one for the overlay.
PPC_FUNC(UIGrid_CountDrawParts) {
  namespace ug = ui_grid;
  Caller call(ctx, base, addr::UIGrid_CountDrawParts);
  const uint32_t grid = ctx.r3.u32;
  uint32_t parts = 0;
  grid_record_detail::ForEachCell(call, base, grid, [&](uint32_t cell) {
    if (call(addr::UIElement_FindChildByKey, {cell, ug::kClassElementKind}) != 0) ++parts;
    if (call(addr::UIElement_FindChildByKey, {cell, ug::kTextElementKind}) != 0) ++parts;
  });
  if (vela::Load32(base, grid + ug::kHighlight) != 0) ++parts;
  ctx.r3.u64 = parts;
}

PPC_FUNC(UIGrid_CountSelectableCells) {
  namespace d = grid_record_detail;
  namespace ug = ui_grid;
  Caller call(ctx, base, addr::UIGrid_CountSelectableCells);
  const uint32_t grid = ctx.r3.u32;
  const int32_t rows = d::Field(base, grid, ug::kNumRows), columns = d::Field(base, grid, ug::kNumCols);
  uint32_t count = 0;
  for (int32_t r = 0; r < rows; ++r) {
    for (int32_t c = 0; c < columns; ++c) {
      const uint32_t cell = call(addr::UIGrid_CellAt, {grid, d::Signed(r), d::Signed(c)});
      if (cell != 0 && (vela::Load32(base, cell + ug::kElementFlags) & ug::kElementEnabled) != 0) ++count;
    }
  }
  ctx.r3.u64 = count;
}

// A new overlay with its default vectors, or 0 when the memory is refused.
PPC_FUNC(UIGridOverlay_New) {
  namespace d = grid_record_detail;
  namespace ug = ui_grid;
  Caller call(ctx, base, addr::UIGridOverlay_New);
  const KeepReturnAddress keep(ctx);
  const uint32_t overlay = ug::NewRecord(call, base,
                                         {ug::kOverlayBytes, ug::kAllocSource, ug::kOverlayAllocSite,
                                          ug::kOverlayAllocLine, ug::kOverlayClassTable});
  if (overlay == 0) {
    ctx.r3.u64 = 0;
    return;
  }
  vela::Store32(base, overlay + ug::kElementKindWord, ug::kOverlayKind);
  d::PutVector(base, overlay + ug::kOverlayVectorA, ug::kUnitVector);
  d::PutVector(base, overlay + ug::kOverlayVectorB, ug::kUnitVector);
  d::PutVector(base, overlay + ug::kOverlayVectorC, ug::kZeroVector);
  d::PutVector(base, overlay + ug::kOverlayVectorD, ug::kZeroVector);
  d::PutVector(base, overlay + ug::kOverlayVectorE, ug::kUnitVector);
  d::PutVector(base, overlay + ug::kOverlayVectorF, ug::kUnitVector);
  ctx.r3.u64 = overlay;
}

// The overlay's destroy operation: its class element through its own, then the record.
PPC_FUNC(UIGridOverlay_Destroy) {
  Caller call(ctx, base, addr::UIGridOverlay_Destroy);
  const uint32_t overlay = ctx.r3.u32;
  const uint32_t element = vela::Load32(base, overlay + ui_grid::kHighlightSub);
  if (element != 0) grid_record_detail::Destroy(call, element);
  call.Tail(addr::Mem_FreeTagged, {overlay});
}

// (source) -> a copy with its own cells, rows and overlay; a 10 x 10 grid for no source; 0 when a part of the
// copy cannot be made (the partly built copy is destroyed first). The game's debug reports have no effect.
PPC_FUNC(UIGrid_Clone) {
  namespace d = grid_record_detail;
  namespace ug = ui_grid;
  Caller call(ctx, base, addr::UIGrid_Clone);
  const KeepReturnAddress keep(ctx);
  const uint32_t source = ctx.r3.u32;
  if (source == 0) {
    ctx.r3.u64 = call(addr::UIGrid_Create, {d::Signed(ug::kDefaultGridSize), d::Signed(ug::kDefaultGridSize)});
    return;
  }
  const uint32_t copy = call(addr::UIGrid_Create, {vela::Load32(base, source + ug::kNumRows),
                                                   vela::Load32(base, source + ug::kNumCols)});
  if (copy == 0) {
    ctx.r3.u64 = 0;
    return;
  }
  const uint32_t cells = vela::Load32(base, copy + ug::kCells), rows = vela::Load32(base, copy + ug::kRowStyles);
  d::CopyRecord(base, copy, source, ug::kGridBytes);
  call(addr::UIElement_CopyBindings, {copy, source});
  vela::Store32(base, copy + ug::kCells, cells);
  vela::Store32(base, copy + ug::kRowStyles, rows);
  const int32_t count = d::CellCount(base, source);
  for (int32_t i = 0; i < count; ++i) {
    const uint32_t cell = call(addr::UIGrid_CellByIndex, {source, d::Signed(i)});
    uint32_t cell_copy = 0;
    if (cell != 0) {
      cell_copy = call(addr::UIGridCell_Clone, {cell});
      if (cell_copy == 0) {
        d::Destroy(call, copy);
        ctx.r3.u64 = 0;
        return;
      }
    }
    call(addr::UIGrid_SetCellByIndex, {copy, d::Signed(i), cell_copy});
  }
  call(addr::DynArray_CopyFrom, {rows, vela::Load32(base, source + ug::kRowStyles)});
  const uint32_t overlay = vela::Load32(base, source + ug::kHighlight);
  if (overlay != 0) {
    const uint32_t overlay_copy = call(addr::UIGridOverlay_Clone, {overlay});
    vela::Store32(base, copy + ug::kHighlight, overlay_copy);
    if (overlay_copy == 0) {
      d::Destroy(call, copy);
      ctx.r3.u64 = 0;
      return;
    }
  }
  ctx.r3.u64 = copy;
}

// (source) -> a copy with its own class element when that is one (kind 3); any other element is shared, as the
// game leaves it. 0 when the memory is refused.
PPC_FUNC(UIGridOverlay_Clone) {
  namespace d = grid_record_detail;
  namespace ug = ui_grid;
  Caller call(ctx, base, addr::UIGridOverlay_Clone);
  const KeepReturnAddress keep(ctx);
  const uint32_t source = ctx.r3.u32;
  const uint32_t copy = call(addr::UIGridOverlay_New);
  if (copy == 0) {
    ctx.r3.u64 = 0;
    return;
  }
  d::CopyRecord(base, copy, source, ug::kOverlayBytes);
  call(addr::UIElement_CopyBindings, {copy, source});
  const uint32_t element = vela::Load32(base, source + ug::kHighlightSub);
  if (element != 0 && vela::Load32(base, element + ug::kElementKindWord) == ug::kClassElementKind) {
    vela::Store32(base, copy + ug::kHighlightSub, call(addr::UIElement_CloneByClass, {element}));
  }
  ctx.r3.u64 = copy;
}

}  // namespace guest
