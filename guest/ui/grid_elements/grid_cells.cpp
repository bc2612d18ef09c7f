// The grid's cells: by slot and by row and column, the selected cell, the usable rows and columns, the relay
// of two element operations to the cells' children, and the cells' texts from a list of text ids.
#include "guest/core/call.h"
#include "guest/core/guest_values.h"
#include "guest/ui/grid_elements/routines.h"
#include "guest/ui/grid_elements/ui_grid.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace grid_cells_detail {

namespace ug = ui_grid;

int32_t Word(const uint8_t* base, uint32_t grid, uint32_t field) { return int32_t(vela::Load32(base, grid + field)); }
uint64_t Signed(int32_t v) { return uint64_t(int64_t(v)); }
bool Enabled(const uint8_t* base, uint32_t element) {
  return element != 0 && (vela::Load32(base, element + ug::kElementFlags) & ug::kElementEnabled) != 0;
}
uint32_t CellAt(Caller& call, uint32_t grid, int32_t row, int32_t col) {
  return call(addr::UIGrid_CellAt, {grid, Signed(row), Signed(col)});
}
// A sum brought into [0, count) by at most one correction.
int32_t Wrapped(int32_t v, int32_t count) {
  if (v < 0) return v + count;
  return v >= count ? v - count : v;
}

// The number of lines (rows, or columns when `by_column`) holding at least one enabled cell.
uint32_t CountLines(Caller& call, const uint8_t* base, uint32_t grid, bool by_column) {
  const int32_t rows = Word(base, grid, ug::kNumRows), cols = Word(base, grid, ug::kNumCols);
  const int32_t lines = by_column ? cols : rows, across = by_column ? rows : cols;
  uint32_t count = 0;
  for (int32_t line = 0; line < lines; ++line) {
    for (int32_t k = 0; k < across; ++k) {
      if (Enabled(base, by_column ? CellAt(call, grid, k, line) : CellAt(call, grid, line, k))) {
        ++count;
        break;
      }
    }
  }
  return count;
}

// Calls virtual operation `slot` of every child of every cell (not of the cells themselves).
void RelayToCellChildren(Caller& call, const uint8_t* base, uint32_t grid, uint32_t slot) {
  const int32_t slots = Word(base, grid, ug::kNumRows) * Word(base, grid, ug::kNumCols);
  for (int32_t i = 0; i < slots; ++i) {
    const uint32_t cell = call(addr::UIGrid_CellByIndex, {grid, Signed(i)});
    if (cell == 0) continue;
    for (uint32_t child = vela::Load32(base, cell + ug::kElementFirstChild); child != 0;
         child = vela::Load32(base, child + ug::kElementNextSibling)) {
      call.Virtual(child, slot);
    }
  }
}

void DrawAtStart(Caller& call, vela::PPCContext& ctx, const uint8_t* base, uint32_t grid) {
  ctx.f1.f64 = guest_values::Constant(base, ug::kScrollAnimStart);
  call.Virtual(grid, ug::kSlotDraw);
}

}  // namespace grid_cells_detail

// (grid, slot index) -> the item in that slot of the cell array, or 0 (no such slot, or an empty one).
PPC_FUNC(UIGrid_CellByIndex) {
  Caller call(ctx, base, addr::UIGrid_CellByIndex);
  const uint32_t slot = call(addr::DynArray_At, {vela::Load32(base, ctx.r3.u32 + ui_grid::kCells), ctx.r4.u64});
  ctx.r3.u64 = slot == 0 ? 0 : vela::Load32(base, slot);
}

// (grid, row, column): only the slot index row x columns + column is bounded, by the array.
PPC_FUNC(UIGrid_CellAt) {
  namespace d = grid_cells_detail;
  Caller call(ctx, base, addr::UIGrid_CellAt);
  const uint32_t grid = ctx.r3.u32;
  const int32_t index = ctx.r4.s32 * d::Word(base, grid, ui_grid::kNumCols) + ctx.r5.s32;
  call.Tail(addr::UIGrid_CellByIndex, {grid, d::Signed(index)});
}

PPC_FUNC(UIGrid_SelectedCell) {
  namespace d = grid_cells_detail;
  namespace ug = ui_grid;
  Caller call(ctx, base, addr::UIGrid_SelectedCell);
  const uint32_t grid = ctx.r3.u32;
  const int32_t row = d::Wrapped(d::Word(base, grid, ug::kCurrentRow) + d::Word(base, grid, ug::kRowOffset),
                                 d::Word(base, grid, ug::kNumRows));
  const int32_t col = d::Wrapped(d::Word(base, grid, ug::kCurrentCol) + d::Word(base, grid, ug::kColOffset),
                                 d::Word(base, grid, ug::kNumCols));
  call.Tail(addr::UIGrid_CellAt, {grid, d::Signed(row), d::Signed(col)});
}

PPC_FUNC(UIGrid_RelayOp2ToCellChildren) {
  Caller call(ctx, base, addr::UIGrid_RelayOp2ToCellChildren);
  grid_cells_detail::RelayToCellChildren(call, base, ctx.r3.u32, ui_grid::kSlotOp2);
  ctx.r3.u64 = 0;
}

// The grid's unregistering: its own engine object is unlinked first, then the cells' children are relayed to.
PPC_FUNC(UIGrid_RelayOp3ToCellChildren) {
  Caller call(ctx, base, addr::UIGrid_RelayOp3ToCellChildren);
  const uint32_t grid = ctx.r3.u32;
  call(addr::UIElement_Unlink, {grid});
  grid_cells_detail::RelayToCellChildren(call, base, grid, ui_grid::kSlotOp3);
  ctx.r3.u64 = 0;
}

PPC_FUNC(UIGrid_CountFlaggedColumns) {
  Caller call(ctx, base, addr::UIGrid_CountFlaggedColumns);
  ctx.r3.u64 = grid_cells_detail::CountLines(call, base, ctx.r3.u32, true);
}

PPC_FUNC(UIGrid_CountEnabledRows) {
  Caller call(ctx, base, addr::UIGrid_CountEnabledRows);
  ctx.r3.u64 = grid_cells_detail::CountLines(call, base, ctx.r3.u32, false);
}

PPC_FUNC(UIGrid_IsSelectedCellEnabled) {
  Caller call(ctx, base, addr::UIGrid_IsSelectedCellEnabled);
  ctx.r3.u64 = grid_cells_detail::Enabled(base, call(addr::UIGrid_SelectedCell, {ctx.r3.u64})) ? 1 : 0;
}

// (grid, text ids, count) -> 0, or -2 for no ids. The ids go to the cells with a text child in slot order;
// an id of -1 disables its cell, any other enables it.
PPC_FUNC(UIGrid_SetItemTextIds) {
  namespace d = grid_cells_detail;
  namespace ug = ui_grid;
  Caller call(ctx, base, addr::UIGrid_SetItemTextIds);
  const uint32_t grid = ctx.r3.u32, ids = ctx.r4.u32;
  const int32_t count = ctx.r5.s32;
  if (ids == 0) {
    ctx.r3.u64 = d::Signed(-2);
    return;
  }
  d::DrawAtStart(call, ctx, base, grid);
  int32_t used = 0;
  const uint32_t cells = vela::Load32(base, grid + ug::kCells);
  for (int32_t i = 0; i < d::Word(base, cells, ug::kArrayCount) && used < count; ++i) {
    const uint32_t cell = call(addr::UIGrid_CellByIndex, {grid, d::Signed(i)});
    if (cell == 0) continue;
    const uint32_t text = call(addr::UIElement_FindChildByKey, {cell, ug::kTextElementKind});
    if (text == 0) continue;
    const uint32_t id = vela::Load32(base, ids + 4 * uint32_t(used));
    const uint32_t flags = vela::Load32(base, cell + ug::kElementFlags);
    vela::Store32(base, cell + ug::kElementFlags,
                  id == ug::kNoTextId ? flags & ~ug::kElementEnabled : flags | ug::kElementEnabled);
    call(addr::UIText_Refresh, {text, id, 0});
    ++used;
  }
  d::DrawAtStart(call, ctx, base, grid);
  ctx.r3.u64 = 0;
}

PPC_FUNC(UIGrid_ColumnsOverflow) {
  Caller call(ctx, base, addr::UIGrid_ColumnsOverflow);
  const uint32_t grid = ctx.r3.u32;
  const int32_t used = int32_t(call(addr::UIGrid_CountFlaggedColumns, {grid}));
  ctx.r3.u64 = grid_cells_detail::Word(base, grid, ui_grid::kNumVisibleCols) < used ? 1 : 0;
}

PPC_FUNC(UIGrid_RowsOverflow) {
  Caller call(ctx, base, addr::UIGrid_RowsOverflow);
  const uint32_t grid = ctx.r3.u32;
  const int32_t used = int32_t(call(addr::UIGrid_CountEnabledRows, {grid}));
  ctx.r3.u64 = grid_cells_detail::Word(base, grid, ui_grid::kNumVisibleRows) < used ? 1 : 0;
}

}  // namespace guest
