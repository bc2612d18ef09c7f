// A grid's cursor moved to a flat cell index, with the grid scrolled so that the cell shows: the cursor stands centred,
// against an edge or at the cell's own place when everything fits.
#include "guest/core/convert.h"
#include "guest/core/stack_frame.h"
#include "guest/ui_scripts/screen_natives/routines.h"
#include "guest/ui_scripts/screen_natives/screen_natives.h"

namespace guest {

namespace grid_select_detail {

constexpr uint32_t kRows = 368, kColumns = 372, kVisibleRows = 376, kVisibleColumns = 380;
constexpr uint32_t kCursorRow = 384, kCursorColumn = 388, kFirstRow = 400, kFirstColumn = 404;
constexpr uint32_t kScroll = 420, kMoved = 428;
constexpr uint32_t kCentreColumns = 0x00010000u | 0x00040000u;
constexpr uint32_t kCentreRows = 0x00080000u | 0x00200000u;
constexpr uint32_t kResetScroll = 0x00800000u;
// The grid's operation that takes the selection over.
constexpr uint32_t kSelectedSlot = 5;

// Where the cursor stands along one axis: {scroll offset, cursor} for the cell at `at` of `total`, with `visible`
// places, `flagged` of the lines holding a flagged cell and centring asked for or not.
struct Placement {
  int32_t offset;
  int32_t cursor;
};
Placement Place(bool centred, int32_t at, int32_t total, int32_t visible, int32_t flagged) {
  const int32_t half = WrapDiv(visible, 2);
  if (centred) return {half, half};
  if (visible >= total) return {0, at};
  if (WrapSub(at, half) < 0) return {at, at};
  if (flagged >= WrapAdd(at, half)) return {half, half};
  if (flagged <= visible) return {at, at};
  return {WrapSub(visible, 1), WrapSub(visible, 1)};
}

// The first visible line once the cursor stands at `offset` places into the window, wrapped once.
int32_t FirstVisible(int32_t at, int32_t offset, int32_t total) {
  const int32_t first = WrapSub(at, offset);
  return first < 0 ? WrapAdd(first, total) : first;
}

}  // namespace grid_select_detail

namespace gsd = grid_select_detail;

// UIGrid_SelectIndex(grid, index): always 0. A grid without columns has no cell to select: the row and column are taken
// as 0 rather than divided by zero.
PPC_FUNC(UIGrid_SelectIndex) {
  const uint32_t grid = ctx.r3.u32;
  const int32_t index = ctx.r4.s32;
  StackFrame<0x60> frame(ctx, base, 0);
  Caller call(ctx, base, addr::UIGrid_SelectIndex);
  const int32_t rows = vela::LoadS32(base, grid + gsd::kRows);
  const int32_t columns = vela::LoadS32(base, grid + gsd::kColumns);
  const int32_t visible_rows = vela::LoadS32(base, grid + gsd::kVisibleRows);
  const int32_t visible_columns = vela::LoadS32(base, grid + gsd::kVisibleColumns);
  const int32_t row = WrapDiv(index, columns);
  const int32_t column = WrapSub(index, WrapMul(row, columns));

  const int32_t flagged_columns = int32_t(call(addr::UIGrid_CountFlaggedColumns, {grid}));
  uint32_t flags = vela::Load32(base, grid + screen_natives::kElementFlags);
  const gsd::Placement across =
      gsd::Place((flags & gsd::kCentreColumns) != 0, column, columns, visible_columns, flagged_columns);
  const int32_t flagged_rows = int32_t(call(addr::UIGrid_CountFlaggedRows, {grid}));
  flags = vela::Load32(base, grid + screen_natives::kElementFlags);
  const gsd::Placement down = gsd::Place((flags & gsd::kCentreRows) != 0, row, rows, visible_rows, flagged_rows);

  if ((flags & gsd::kCentreColumns) != 0 || visible_columns < columns) {
    vela::Store32(base, grid + gsd::kFirstColumn, uint32_t(gsd::FirstVisible(column, across.offset, columns)));
  }
  if ((flags & gsd::kCentreRows) != 0 || visible_rows < rows) {
    vela::Store32(base, grid + gsd::kFirstRow, uint32_t(gsd::FirstVisible(row, down.offset, rows)));
  }
  vela::Store32(base, grid + gsd::kCursorRow, uint32_t(down.cursor));
  vela::Store32(base, grid + gsd::kCursorColumn, uint32_t(across.cursor));
  if ((flags & gsd::kResetScroll) != 0) {
    vela::Store32(base, grid + gsd::kScroll, vela::Load32(base, GA(screen_natives::kOneFloat)));
  }
  call(addr::UIGrid_LayoutCells, {grid, 1});
  ctx.f1.f64 = double(vela::LoadFloat(base, GA(screen_natives::kZeroFloat)));
  call.Virtual(grid, gsd::kSelectedSlot);
  vela::Store8(base, grid + gsd::kMoved, 0);
  ctx.r3.u64 = 0;
}

}  // namespace guest
