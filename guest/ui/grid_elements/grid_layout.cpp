// The grid's layout: which cells are shown, where the cells of the window go (with the rows and columns just
// outside it while a smooth scroll runs, and the distance falloff of their children's scale), where the
// overlay goes, and the common starting place of all cells.
#include <cmath>

#include "guest/core/call.h"
#include "guest/core/convert.h"
#include "guest/core/guest_values.h"
#include "guest/core/stack_frame.h"
#include "guest/ui/grid_elements/routines.h"
#include "guest/ui/grid_elements/ui_grid.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace grid_layout_detail {

namespace ug = ui_grid;
namespace gv = guest_values;

// Works out visibility and coordinates for the grid's cells and its highlight. UIGrid_Relayout
// decides which cells are shown and marks the layout valid; UIGrid_PlaceItems then gives the cells
// in the window their targets, and UIGrid_PlaceHighlight puts the overlay at the cursor using the
// same spacing and row offsets. Loops over the window count lines from its first visible one, and
// the grid's row and column offsets turn these into cell indices with wrap-around. Cells that are
// moved get the stale-matrix and moved bits, which the draw code consumes.
int32_t Field(const uint8_t* base, uint32_t grid, uint32_t field) { return int32_t(vela::Load32(base, grid + field)); }
uint64_t Signed(int32_t v) { return uint64_t(int64_t(v)); }
float FloatField(const uint8_t* base, uint32_t record, uint32_t field) { return vela::LoadFloat(base, record + field); }
void AddFlags(uint8_t* base, uint32_t element, uint32_t flags) {
  vela::Store32(base, element + ug::kElementFlags, vela::Load32(base, element + ug::kElementFlags) | flags);
}
// One subtraction of the count when the sum reaches it.
int32_t WrapHigh(int32_t v, int32_t count) { return v >= count ? v - count : v; }
// One correction either way.
int32_t WrapBoth(int32_t v, int32_t count) {
  // With 5 lines, 6 becomes 1 and -1 becomes 4. A value more than one whole count out of range
  // would stay out of range.
  if (v >= count) return v - count;
  return v < 0 ? v + count : v;
}
// The horizontal shift belonging to one row, taken from the first float of its offset vector. The
// row must exist, since the record is read without a test.
float RowOffset(Caller& call, const uint8_t* base, uint32_t grid, int32_t row) {
  const uint32_t record = call(addr::UIGrid_RowAt, {grid, Signed(row)});
  return vela::LoadFloat(base, record + ug::kRowOffsetVector);
}
void PutPlace(uint8_t* base, uint32_t address, double x, double y, double z) {
  vela::StoreFloat(base, address, float(x));
  vela::StoreFloat(base, address + 4, float(y));
  vela::StoreFloat(base, address + 8, float(z));
}
// The cell's target, and its position too when `also_position`.
void PlaceCell(uint8_t* base, uint32_t cell, double x, double y, double z, bool also_position) {
  // The target is written in either case. Without also_position the cell stays where it is, and
  // that old position is what UIGrid_Draw saves as the rest offset when a scroll starts.
  PutPlace(base, cell + ug::kItemTargetOffset, x, y, z);
  if (also_position) PutPlace(base, cell + ug::kElementPosition, x, y, z);
}
bool Set(const uint8_t* base, uint32_t grid, uint32_t mark) { return vela::Load8(base, grid + mark) != 0; }

}  // namespace grid_layout_detail

PPC_FUNC(UIGrid_Relayout) {
  namespace d = grid_layout_detail;
  namespace ug = ui_grid;
  Caller call(ctx, base, addr::UIGrid_Relayout);
  const uint32_t grid = ctx.r3.u32;
  const int32_t rows = d::Field(base, grid, ug::kNumRows), columns = d::Field(base, grid, ug::kNumCols);
  const int32_t visible_rows = d::Field(base, grid, ug::kNumVisibleRows);
  const int32_t visible_columns = d::Field(base, grid, ug::kNumVisibleCols);
  const int32_t first_row = d::Field(base, grid, ug::kRowOffset), first_column = d::Field(base, grid, ug::kColOffset);
  const bool smooth = (vela::Load32(base, grid + ug::kElementFlags) & ug::kFlagAnimatedScroll) != 0;
  const bool show_all = d::Field(base, grid, ug::kShowUnselectable) != 0;
  for (int32_t r = 0; r < rows; ++r) {
    for (int32_t c = 0; c < columns; ++c) {
      // r and c count from the window's first line, g and h are the real indices: with 6 rows and
      // a first row of 4, r = 3 gives 7 and wraps to 1. The offsets are expected to lie between 0
      // and the count less one, as only the upper end is corrected.
      const int32_t g = d::WrapHigh(first_row + r, rows), h = d::WrapHigh(first_column + c, columns);
      bool shown = r < visible_rows && c < visible_columns;
      // Smooth scrolling also shows the line after the window and the one before it, which wraps
      // round to the last r or c. With 8 rows and 3 visible, r = 3 and r = 7 join 0 to 2, each
      // across all columns.
      if (smooth && (r == visible_rows || r == rows - 1 || c == visible_columns || c == columns - 1)) shown = true;
      const uint32_t cell = call(addr::UIGrid_CellAt, {grid, d::Signed(g), d::Signed(h)});
      if (cell == 0) continue;
      const uint32_t flags = vela::Load32(base, cell + ug::kElementFlags);
      // This test comes last so that it also hides disabled cells that the window or the smooth
      // scroll would show.
      if (!show_all && (flags & ug::kElementEnabled) == 0) shown = false;
      vela::Store32(base, cell + ug::kElementFlags, shown ? flags | ug::kFlagVisible : flags & ~ug::kFlagVisible);
    }
  }
  vela::Store8(base, grid + ug::kLayoutValid, 1);
}

// (grid, snap) -> 0: the cells of the window (and the ones just outside it while a smooth scroll runs) get
// their targets, and their positions when snapping or when the entering line is put in place at once.
PPC_FUNC(UIGrid_PlaceItems) {
  namespace d = grid_layout_detail;
  namespace ug = ui_grid;
  Caller call(ctx, base, addr::UIGrid_PlaceItems);
  const KeepReturnAddress keep(ctx);
  const uint32_t grid = ctx.r3.u32;
  bool snap = (ctx.r4.u32 & 0xFF) != 0;
  // When the falloff vector equals kUnitVector the scale work is skipped and the children's scale
  // is left as it is.
  const bool falloff = call(addr::Vec3_Equal, {grid + ug::kDistanceFalloff, GA(ug::kUnitVector)}) == 0;
  const int32_t rows = d::Field(base, grid, ug::kNumRows), columns = d::Field(base, grid, ug::kNumCols);
  const int32_t visible_rows = d::Field(base, grid, ug::kNumVisibleRows);
  const int32_t visible_columns = d::Field(base, grid, ug::kNumVisibleCols);
  const int32_t first_row = d::Field(base, grid, ug::kRowOffset), first_column = d::Field(base, grid, ug::kColOffset);
  const int32_t cursor_row = d::Field(base, grid, ug::kCurrentRow), cursor_column = d::Field(base, grid, ug::kCurrentCol);
  const double pitch_x = d::FloatField(base, grid, ug::kItemSpacing);
  const double pitch_y = d::FloatField(base, grid, ug::kItemSpacing + 4);
  const double depth = d::FloatField(base, grid, ug::kElementPosition + 8);
  const bool left = d::Set(base, grid, ug::kScrollLeftMark), right = d::Set(base, grid, ug::kScrollRightMark);
  const bool up = d::Set(base, grid, ug::kScrollUpMark), down = d::Set(base, grid, ug::kScrollDownMark);
  int32_t r0 = 0, r1 = visible_rows, c0 = 0, c1 = visible_columns;
  bool row_scroll = false, column_scroll = false;
  // Without animated scrolling nothing would carry a cell from its position to its target, so both
  // are always written together.
  if ((vela::Load32(base, grid + ug::kElementFlags) & ug::kFlagAnimatedScroll) == 0) {
    snap = true;
  } else {
    if (visible_rows < rows) {
      row_scroll = true;
      if (down) {
        r0 = -1;
      } else if (up) {
        r1 = visible_rows + 1;
      }
    }
    // The range grows by one column on each side whatever the scroll direction, but only if some
    // column lies outside the window. With 8 columns and 5 visible, c runs from -1 to 5.
    if (visible_columns < columns) {
      column_scroll = true;
      c0 = -1;
      c1 = visible_columns + 1;
    }
  }
  for (int32_t r = r0; r < r1; ++r) {
    for (int32_t c = c0; c < c1; ++c) {
      const int32_t g = d::WrapBoth(first_row + r, rows), h = d::WrapBoth(first_column + c, columns);
      const uint32_t cell = call(addr::UIGrid_CellAt, {grid, d::Signed(g), d::Signed(h)});
      if (cell == 0) continue;
      d::AddFlags(base, cell, ug::kFlagMatrixStale | ug::kFlagMoved);
      // Looked up by the wrapped grid row g, not by the window row r, so a row keeps its own shift
      // wherever it is scrolled to. For c = 2, a spacing of 100 and a shift of 20, x is 220.
      const double offset = d::RowOffset(call, base, grid, g);
      double x = MaddS(double(c), pitch_x, offset), y = MulS(double(r), pitch_y);
      bool force = false;
      if (column_scroll) {
        if (left && c == c0) {
          // Forcing needs two hidden columns. With 6 columns and 5 visible, c = -1 and c = 5 wrap
          // to the same cell, which is visited twice, and the right-hand target wins; its position
          // is then left alone unless snapping. The x set here equals the general formula for c =
          // -1, so force is the only real difference.
          force = columns - visible_columns >= 2;
          x = SubS(offset, pitch_x);
        } else if (right && c == c1 - 1) {
          force = columns - visible_columns >= 2;
          x = MaddS(double(visible_columns), pitch_x, offset);
        }
      }
      if (row_scroll) {
        if (up && r == r0) {
          force = rows - visible_rows >= 2;
          y = -pitch_y;
        } else if (down && r == r1 - 1) {
          force = rows - visible_rows >= 2;
          y = MulS(double(visible_rows), pitch_y);
        }
      }
      d::PlaceCell(base, cell, x, y, depth, snap || force);
      if (!falloff) continue;
      // Distance is counted in window steps from the cursor, rows plus columns: cursor (1, 1) and
      // cell (0, 3) give 1 + 2 = 3, so a factor of 0.9 scales by 0.729. At the cursor the exponent
      // is 0 and the initial scale is kept.
      const double steps = double(std::abs(cursor_row - r) + std::abs(cursor_column - c));
      call.FloatsOnly(addr::Console_pow, {d::FloatField(base, grid, ug::kDistanceFalloff), steps});
      // The result has to be taken from f1 before the second power call replaces it.
      const double fa = ctx.f1.f64;
      call.FloatsOnly(addr::Console_pow, {d::FloatField(base, grid, ug::kDistanceFalloff + 4), steps});
      const double fb = ctx.f1.f64;
      for (uint32_t child = vela::Load32(base, cell + ug::kElementFirstChild); child != 0;
           child = vela::Load32(base, child + ug::kElementNextSibling)) {
        // Scaling starts from the initial scale, not the current one, so running this on every
        // frame does not shrink the children further and further. The third lane is copied
        // unscaled.
        d::PutPlace(base, child + ug::kElementScale, MulS(fa, d::FloatField(base, child, ug::kElementInitialScale)),
                    MulS(fb, d::FloatField(base, child, ug::kElementInitialScale + 4)),
                    d::FloatField(base, child, ug::kElementInitialScale + 8));
        d::AddFlags(base, child, ug::kFlagMatrixStale | ug::kFlagMoved);
      }
    }
  }
  ctx.r3.u64 = 0;
}

// (grid) -> 0: the overlay over the cursor's window position, offset by and scaled like the selected cell's
// class element when its flags ask for it.
PPC_FUNC(UIGrid_PlaceHighlight) {
  namespace d = grid_layout_detail;
  namespace ug = ui_grid;
  Caller call(ctx, base, addr::UIGrid_PlaceHighlight);
  const KeepReturnAddress keep(ctx);
  const uint32_t grid = ctx.r3.u32;
  // The overlay must exist; UIGrid_Draw checks for it before calling.
  const uint32_t overlay = vela::Load32(base, grid + ug::kHighlight);
  const uint32_t overlay_flags = vela::Load32(base, overlay + ug::kElementFlags);
  const int32_t cursor_row = d::Field(base, grid, ug::kCurrentRow), cursor_column = d::Field(base, grid, ug::kCurrentCol);
  // The cursor is relative to the window, so the row offset is added to find the row whose
  // horizontal shift applies. The position itself uses the window coordinates, as in
  // UIGrid_PlaceItems.
  const int32_t g = d::WrapHigh(cursor_row + d::Field(base, grid, ug::kRowOffset), d::Field(base, grid, ug::kNumRows));
  double x = MaddS(double(cursor_column), d::FloatField(base, grid, ug::kItemSpacing), d::RowOffset(call, base, grid, g));
  double y = MulS(double(cursor_row), d::FloatField(base, grid, ug::kItemSpacing + 4));
  // Cells are placed at the grid's own depth, and this step sets the overlay apart from them.
  const double z = SubS(d::FloatField(base, grid, ug::kElementPosition + 8), guest_values::Constant(base, ug::kOverlayDepthStep));
  const uint32_t selected = call(addr::UIGrid_SelectedCell, {grid});
  const uint32_t image =
      selected == 0 ? 0 : call(addr::UIElement_FindChildByKey, {selected, ug::kClassElementKind});
  if ((overlay_flags & ug::kOverlayOffsetByCell) != 0 && image != 0) {
    x = AddS(x, d::FloatField(base, image, ug::kElementPosition));
    y = AddS(y, d::FloatField(base, image, ug::kElementPosition + 4));
  }
  const uint32_t at = overlay + ug::kElementPosition;
  // An unordered comparison counts as a difference.
  if (!(d::FloatField(base, at, 0) == float(x)) || !(d::FloatField(base, at, 4) == float(y)) ||
      !(d::FloatField(base, at, 8) == float(z))) {
    d::PutPlace(base, at, x, y, z);
  }
  if ((overlay_flags & ug::kOverlayCopiesCellScale) != 0) {
    const uint32_t element = vela::Load32(base, overlay + ug::kHighlightSub);
    // Without a selected class element the overlay's sub-element falls back to its own initial
    // scale, so a scale copied from an earlier cell does not linger. The fallback copies just
    // three floats.
    const uint32_t from = image != 0 ? image + ug::kElementScale : element + ug::kElementInitialScale;
    vela::GuestCopy(base, element + ug::kElementScale, from, image != 0 ? ug::kVectorBytes : 12);
  }
  // Set on each call, even when the position was not rewritten.
  d::AddFlags(base, overlay, ug::kFlagMatrixStale);
  ctx.r3.u64 = 0;
}

// (grid, also-position) -> 0: every cell's target (and position) one pitch before the first visible column
// and row.
PPC_FUNC(UIGrid_ResetCellTargets) {
  namespace d = grid_layout_detail;
  namespace ug = ui_grid;
  Caller call(ctx, base, addr::UIGrid_ResetCellTargets);
  const uint32_t grid = ctx.r3.u32;
  const bool also_position = (ctx.r4.u32 & 0xFF) != 0;
  const int32_t rows = d::Field(base, grid, ug::kNumRows), columns = d::Field(base, grid, ug::kNumCols);
  const double pitch_x = d::FloatField(base, grid, ug::kItemSpacing);
  // The row offset less one, times the spacing: an offset of 3 and a spacing of 50 give 100. All
  // rows share this y.
  const double y = MulS(double(d::Field(base, grid, ug::kRowOffset) - 1), d::FloatField(base, grid, ug::kItemSpacing + 4));
  const double z = d::FloatField(base, grid, ug::kElementPosition + 8);
  const double column = double(d::Field(base, grid, ug::kColOffset) - 1);
  for (int32_t g = 0; g < rows; ++g) {
    for (int32_t h = 0; h < columns; ++h) {
      const uint32_t cell = call(addr::UIGrid_CellAt, {grid, d::Signed(g), d::Signed(h)});
      if (cell == 0) continue;
      d::AddFlags(base, cell, ug::kFlagMatrixStale | ug::kFlagMoved);
      // Cells of one row all land on the same point, and rows differ only by their own shift. With
      // a column offset of 2, a spacing of 100 and a shift of 10, x is 1 * 100 + 10 = 110.
      d::PlaceCell(base, cell, MaddS(column, pitch_x, d::RowOffset(call, base, grid, g)), y, z, also_position);
    }
  }
  ctx.r3.u64 = 0;
}

}  // namespace guest
