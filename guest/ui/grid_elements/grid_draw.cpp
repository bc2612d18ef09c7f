// The grid's draw operation: centre-lock checks, the layout when it is stale, the update, the eased scroll
// animation that the scroll steps start, every item and then the highlight; and the grid item's draw with the
// setters of its rest and target offsets.
#include "guest/core/call.h"
#include "guest/core/guest_values.h"
#include "guest/ui/grid_elements/routines.h"
#include "guest/ui/grid_elements/ui_grid.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace grid_draw_detail {

namespace ug = ui_grid;
namespace gv = guest_values;

// Draws a grid one frame at a time and advances its scroll animation. UIGrid_Draw makes its checks
// first, rebuilds a stale layout, places items and highlight, then pushes the grid's transform,
// colour and flags and draws the items inside them. The scroll progress field carries the state
// between frames: while it is below the start constant no scroll runs, otherwise an eased value
// computed from it goes to UIGridItem_Draw. That method moves the item's moved and changed bits on
// to its children, so a change at the grid reaches the leaves within the same frame.
uint32_t Flags(const uint8_t* base, uint32_t e) { return vela::Load32(base, e + ug::kElementFlags); }
void SetFlags(uint8_t* base, uint32_t e, uint32_t v) { vela::Store32(base, e + ug::kElementFlags, v); }
int32_t Word(const uint8_t* base, uint32_t grid, uint32_t field) { return int32_t(vela::Load32(base, grid + field)); }
// Rounds to single precision while keeping the value in a double. The scroll arithmetic applies it
// after each step, so dropping one call can change the low bits of the result.
double Single(double v) { return double(float(v)); }
uint32_t Context(const uint8_t* base) { return gv::Word(base, ug::kDrawContextPtr); }

// Pushes the element's matrix and colour.
void PushElement(Caller& call, const uint8_t* base, uint32_t e) {
  call(addr::DrawContext_PushTransform, {Context(base), e + ug::kElementLocalMatrix});
  call(addr::DrawContext_PushColour, {Context(base), e + ug::kElementColour});
}
void PopElement(Caller& call, const uint8_t* base) {
  call(addr::DrawContext_PopColour, {Context(base)});
  call(addr::DrawContext_PopTransform, {Context(base)});
}
uint32_t TopFlags(Caller& call, const uint8_t* base) { return call(addr::DrawContext_TopFlags, {Context(base)}); }

// Refuses a centre lock on an even (or empty) window: the wrap flag the lock forces stays set.
bool CentreLockRefused(Caller& call, uint8_t* base, uint32_t grid, uint32_t lock, uint32_t wrap, uint32_t window,
                       uint32_t message) {
  // The wrap bit is set before the window is tested, so it stays on either way. A window of 3
  // gives 3 % 2 = 1 and passes; 4 and 0 give 0 and are refused, and so is a negative odd count,
  // whose remainder is -1.
  if ((Flags(base, grid) & lock) == 0) return false;
  SetFlags(base, grid, Flags(base, grid) | wrap);
  if (Word(base, grid, window) % 2 == 1) return false;
  call(addr::DebugLogPrintA, {message});
  return true;
}

// (item, f1 x, f2 y, f3 z) -> 0: lanes 0 to 2 of one of the item's offsets.
void StoreOffset(vela::PPCContext& ctx, uint8_t* base, uint32_t field) {
  const uint32_t at = ctx.r3.u32 + field;
  gv::PutFloat(base, at, ctx.f1.f64);
  gv::PutFloat(base, at + 4, ctx.f2.f64);
  gv::PutFloat(base, at + 8, ctx.f3.f64);
  ctx.r3.u64 = 0;
}

}  // namespace grid_draw_detail

// (grid, frame time in f1) -> 0; -2 without cells; -1 for a centre lock on an even window.
PPC_FUNC(UIGrid_Draw) {
  namespace d = grid_draw_detail;
  namespace gv = guest_values;
  namespace ug = ui_grid;
  Caller call(ctx, base, addr::UIGrid_Draw);
  const uint32_t grid = ctx.r3.u32;
  const double dt = ctx.f1.f64;
  double s = gv::Constant(base, ug::kScrollAnimIdle);
  bool starting = false;
  const uint32_t cells = vela::Load32(base, grid + ug::kCells);
  // The count is read only when the array pointer is non-zero, and as a signed number, so a
  // negative count is also treated as no cells.
  if (cells == 0 || int32_t(vela::Load32(base, cells + ug::kArrayCount)) <= 0) {
    call(addr::DebugLogPrintA, {ug::kNoCellsMessage});
    ctx.r3.u64 = uint64_t(int64_t(-2));
    return;
  }
  const uint32_t highlight = vela::Load32(base, grid + ug::kHighlight);
  if ((d::Flags(base, grid) & ug::kFlagGridEnabled) == 0 && highlight != 0) {
    vela::GuestCopy(base, highlight + ug::kElementColour, highlight + ug::kHighlightDisabledColour, ug::kVectorBytes);
    d::SetFlags(base, highlight, d::Flags(base, highlight) | ug::kFlagChanged);
  }
  // The horizontal lock is tested first. If it is refused, the vertical test does not run and its
  // wrap bit is not set in this call. Both tests come before the first push, so returning here
  // leaves the draw context's stacks balanced.
  if (d::CentreLockRefused(call, base, grid, ug::kFlagHCenterLock, ug::kFlagHWrap, ug::kNumVisibleCols,
                           ug::kEvenColumnsMessage) ||
      d::CentreLockRefused(call, base, grid, ug::kFlagVCenterLock, ug::kFlagVWrap, ug::kNumVisibleRows,
                           ug::kEvenRowsMessage)) {
    ctx.r3.u64 = uint64_t(int64_t(-1));
    return;
  }
  // UIGrid_Relayout sets this byte to 1, so the block runs again only after something clears it. A
  // centre lock then puts the cursor in the middle of the window: 5 visible columns give 5 / 2 =
  // 2, with two columns on each side. This has to precede UIGrid_PlaceItems, which measures its
  // scale falloff from the cursor.
  if (vela::Load8(base, grid + ug::kLayoutValid) == 0) {
    call(addr::UIGrid_Relayout, {grid});
    if ((d::Flags(base, grid) & ug::kFlagHCenterLock) != 0) {
      vela::Store32(base, grid + ug::kCurrentCol, uint32_t(d::Word(base, grid, ug::kNumVisibleCols) / 2));
    }
    if ((d::Flags(base, grid) & ug::kFlagVCenterLock) != 0) {
      vela::Store32(base, grid + ug::kCurrentRow, uint32_t(d::Word(base, grid, ug::kNumVisibleRows) / 2));
    }
    call(addr::UIGrid_PlaceItems, {grid, 1});
    d::SetFlags(base, grid, d::Flags(base, grid) | ug::kFlagMatrixStale | ug::kFlagMoved);
  }
  call(addr::UIElement_Update, {grid}, {dt});
  if ((d::Flags(base, grid) & ug::kFlagMoved) != 0) d::SetFlags(base, grid, d::Flags(base, grid) & ~ug::kFlagMoved);
  // The grid's changed bit is spent here and copied to each cell; UIGridItem_Draw later passes it
  // from the cell to the cell's children.
  if ((d::Flags(base, grid) & ug::kFlagChanged) != 0) {
    d::SetFlags(base, grid, d::Flags(base, grid) & ~ug::kFlagChanged);
    for (int32_t i = 0; i < int32_t(vela::Load32(base, cells + ug::kArrayCount)); ++i) {
      const uint32_t cell = call(addr::UIGrid_CellByIndex, {grid, uint64_t(i)});
      if (cell != 0) d::SetFlags(base, cell, d::Flags(base, cell) | ug::kFlagChanged);
    }
  }
  // Targets are worked out again on each frame. The 0 asks for no snapping, so with animated
  // scrolling on, positions are written only for the lines that UIGrid_PlaceItems forces into
  // place.
  call(addr::UIGrid_PlaceItems, {grid, 0});
  if (highlight != 0) {
    vela::GuestCopy(base, highlight + ug::kElementColour, highlight + ug::kHighlightEnabledColour, ug::kVectorBytes);
    d::SetFlags(base, highlight, d::Flags(base, highlight) | ug::kFlagChanged);
    // UIGrid_PlaceHighlight reads through the highlight pointer without testing it, so the call
    // must stay inside this check.
    call(addr::UIGrid_PlaceHighlight, {grid});
  }
  d::PushElement(call, base, grid);
  // The grid's own flags are combined with the inherited ones and cut down to the visible bit, so
  // items inside a hidden parent count as hidden even when the grid itself is visible.
  call(addr::DrawContext_PushFlags, {d::Context(base), d::Flags(base, grid) & d::TopFlags(call, base) & ug::kFlagVisible});

  const double start = gv::Constant(base, ug::kScrollAnimStart), end = gv::Constant(base, ug::kScrollAnimEnd);
  const double progress = gv::FloatAt(base, grid + ug::kScrollProgress);
  // Only the frame that finds progress exactly at the start constant counts as starting. Progress
  // grows by frame time over kScrollSpeed, so the field acts as a duration: 0.1 over 0.4 adds 0.25
  // per frame, and a larger value scrolls more slowly.
  if (!(progress < start)) {
    starting = progress == start;
    double p = d::Single(progress + d::Single(dt / gv::FloatAt(base, grid + ug::kScrollSpeed)));
    gv::PutFloat(base, grid + ug::kScrollProgress, p);
    // The stored progress returns to idle, which lets UIGrid_HandleInput accept input again, while
    // the local p is held at the end value so that this last frame is drawn at the end of the
    // curve. The loop relies on the direction marks being consecutive bytes from left to down.
    // They are cleared before the message goes out, so its receiver no longer sees a scroll
    // direction.
    if (p > end) {
      gv::PutFloat(base, grid + ug::kScrollProgress, gv::Constant(base, ug::kScrollAnimIdle));
      for (uint32_t mark = ug::kScrollLeftMark; mark <= ug::kScrollDownMark; ++mark) vela::Store8(base, grid + mark, 0);
      call(addr::UIElement_SendMessage, {grid, ug::kMsgScrollDone, 1});
      p = end;
    }
    call.FloatsOnly(addr::Console_cos, {d::Single(gv::Constant(base, ug::kScrollPhase) * p)});
    const double eased = d::Single(d::Single(call.F1()) + end);
    s = d::Single(end - d::Single(eased * gv::Constant(base, ug::kScrollBlend)));
    call(addr::DebugLogPrintB, {ug::kScrollValueMessage}, {s});
  }
  const int32_t slots = d::Word(base, grid, ug::kNumRows) * d::Word(base, grid, ug::kNumCols);
  for (int32_t i = 0; i < slots; ++i) {
    const uint32_t item = call(addr::UIGrid_CellByIndex, {grid, uint64_t(i)});
    if (item == 0) continue;
    // On the first frame of a scroll each item's current position is saved as its rest offset.
    // This must come before the item's draw, which applies the scroll.
    if (starting) {
      const uint32_t at = item + ug::kElementPosition;
      call(addr::UIGridItem_SetRestOffset, {item},
           {gv::FloatAt(base, at), gv::FloatAt(base, at + 4), gv::FloatAt(base, at + 8)});
    }
    call(addr::UIGridItem_Draw, {item}, {dt, s});
  }
  if (slots >= 1 && highlight != 0) {
    // The virtual call takes no float argument here, so f1 has to be loaded again; the calls above
    // may have left another value in it.
    ctx.f1.f64 = dt;
    call.Virtual(highlight, ug::kSlotDraw);
  }
  call(addr::DrawContext_PopTransform, {d::Context(base)});
  call(addr::DrawContext_PopColour, {d::Context(base)});
  call(addr::DrawContext_PopFlags, {d::Context(base)});
  ctx.r3.u64 = 0;
}

// UIGrid_Draw fills the rest offset when a scroll starts. The target offset below is the same
// field that PlaceCell in the layout code writes directly.
PPC_FUNC(UIGridItem_SetRestOffset) { grid_draw_detail::StoreOffset(ctx, base, ui_grid::kItemRestOffset); }
PPC_FUNC(UIGridItem_SetTargetOffset) { grid_draw_detail::StoreOffset(ctx, base, ui_grid::kItemTargetOffset); }

// (item, frame time f1, scroll value f2) -> 0. The change bits go to the children even while the item is
// hidden; only a visible item's children are marked shown.
PPC_FUNC(UIGridItem_Draw) {
  namespace d = grid_draw_detail;
  namespace gv = guest_values;
  namespace ug = ui_grid;
  Caller call(ctx, base, addr::UIGridItem_Draw);
  const uint32_t item = ctx.r3.u32;
  // Both floats are copied out of their registers first, because the calls below may overwrite f1
  // and f2.
  const double dt = ctx.f1.f64, s = ctx.f2.f64;
  if (!(s < gv::Constant(base, ug::kScrollAnimStart))) call(addr::UIGridItem_ApplyScroll, {item}, {s});
  call(addr::UIElement_Update, {item}, {dt});
  // Collects the bits to hand down. Each is cleared on the item as it is collected, so one move or
  // change reaches the children once and is not repeated on the next frame.
  uint32_t pass = 0;
  if ((d::Flags(base, item) & ug::kFlagMoved) != 0) {
    d::SetFlags(base, item, d::Flags(base, item) & ~ug::kFlagMoved);
    pass = ug::kFlagMoved;
  }
  if ((d::Flags(base, item) & ug::kFlagChanged) != 0) {
    d::SetFlags(base, item, d::Flags(base, item) & ~ug::kFlagChanged);
    pass |= ug::kFlagChanged;
  }
  const uint32_t vis = d::Flags(base, item) & d::TopFlags(call, base) & ug::kFlagVisible;
  call(addr::DrawContext_PushFlags, {d::Context(base), vis});
  // A hidden item with nothing to pass on skips its children. A hidden item with a pending bit
  // still runs their draw operation, but under pushed flags of 0.
  if (pass != 0 || vis != 0) {
    d::PushElement(call, base, item);
    for (uint32_t child = vela::Load32(base, item + ug::kElementFirstChild); child != 0;
         child = vela::Load32(base, child + ug::kElementNextSibling)) {
      d::SetFlags(base, child, d::Flags(base, child) | pass);
      ctx.f1.f64 = dt;
      call.Virtual(child, ug::kSlotDraw);
      // The child's flags are read again after its draw, which may have changed them. When vis is
      // 0 the test fails for every child.
      if ((d::Flags(base, child) & vis) != 0) d::SetFlags(base, child, d::Flags(base, child) | ug::kFlagShown);
    }
    d::PopElement(call, base);
  }
  call(addr::DrawContext_PopFlags, {d::Context(base)});
  ctx.r3.u64 = 0;
}

}  // namespace guest
