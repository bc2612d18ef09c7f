// The grid's navigation: the scroll steps (the window moves one row or column on, over disabled cells) and the
// cursor moves (the cursor moves inside the window, scrolling only at its edges, or always under hCenterLock).
// Each family is one body and a table of members.
#include "guest/core/call.h"
#include "guest/core/guest_values.h"
#include "guest/ui/grid_elements/routines.h"
#include "guest/ui/grid_elements/ui_grid.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace grid_navigation_detail {

namespace ug = ui_grid;

// Signed on purpose: a trial step back from offset 0 stores -1, and the edge tests compare below
// zero.
int32_t Word(const uint8_t* base, uint32_t grid, uint32_t field) { return int32_t(vela::Load32(base, grid + field)); }
void SetWord(uint8_t* base, uint32_t grid, uint32_t field, int32_t v) { vela::Store32(base, grid + field, uint32_t(v)); }
bool Flag(const uint8_t* base, uint32_t element, uint32_t mask) {
  return (vela::Load32(base, element + ug::kElementFlags) & mask) != 0;
}

// Describes one direction of scrolling. Apart from step, the members are guest addresses, field
// offsets and flag masks rather than values, so Scroll can run on either axis; the sign of step
// decides which end of the list is tested.
struct ScrollStep {
  uint32_t self, offset, cursor, count, wrap, mark;
  int32_t step;
};
// Initialised by position, and the first six members share one type, so two swapped entries would
// still compile. The tables of one axis differ only in self, mark and step.
constexpr ScrollStep kScrollLeft{addr::UIGrid_ScrollLeft, ug::kColOffset, ug::kCurrentCol, ug::kNumCols,
                                 ug::kFlagHWrap, ug::kScrollLeftMark, -1};
constexpr ScrollStep kScrollRight{addr::UIGrid_ScrollRight, ug::kColOffset, ug::kCurrentCol, ug::kNumCols,
                                  ug::kFlagHWrap, ug::kScrollRightMark, +1};
constexpr ScrollStep kScrollUp{addr::UIGrid_ScrollUp, ug::kRowOffset, ug::kCurrentRow, ug::kNumRows,
                               ug::kFlagVWrap, ug::kScrollUpMark, -1};
constexpr ScrollStep kScrollDown{addr::UIGrid_ScrollDown, ug::kRowOffset, ug::kCurrentRow, ug::kNumRows,
                                 ug::kFlagVWrap, ug::kScrollDownMark, +1};

// 1 when the selection moved to an enabled cell; 0 with the offset as it was.
uint32_t Scroll(vela::PPCContext& ctx, uint8_t* base, const ScrollStep& m) {
  Caller call(ctx, base, m.self);
  const uint32_t grid = ctx.r3.u32;
  // The loop writes each trial offset into the grid, so the starting one is kept here for the
  // failure exit.
  const int32_t saved = Word(base, grid, m.offset), count = Word(base, grid, m.count);
  const bool wrap = Flag(base, grid, m.wrap);
  int32_t tests = 0;
  for (;;) {
    int32_t offset = Word(base, grid, m.offset) + m.step;
    SetWord(base, grid, m.offset, offset);
    const int32_t at = Word(base, grid, m.cursor) + offset;
    // Judged before the offset is folded back into range. With count 5, cursor 2 and offset 2, a
    // step right gives offset 3 and at 5, which ends the scroll unless the wrap flag is set.
    if ((m.step > 0 ? at >= count : at < 0) && !wrap) break;
    if (m.step > 0 && offset >= count) offset -= count;
    // Folding does not depend on the wrap flag. With cursor 2, offset 0 and count 10, a step back
    // gives at 1, which passes the edge test, and the offset is stored as 9.
    if (m.step < 0 && offset < 0) offset += count;
    SetWord(base, grid, m.offset, offset);
    // Limits the search to count enabled tests, so a wrapping grid with nothing enabled still
    // ends; a count of 0 leaves before the first test. With wrap, the last test falls on the
    // starting offset again, so a lone enabled cell yields 1 with the offset unchanged.
    if (tests >= count) break;
    ++tests;
    // The callee receives only the grid, which is why the trial offset has to be stored before
    // this call.
    if (call(addr::UIGrid_IsSelectedCellEnabled, {grid}) == 0) continue;
    vela::Store32(base, grid + ug::kElementFlags, vela::Load32(base, grid + ug::kElementFlags) | ug::kFlagMoved);
    if (Flag(base, grid, ug::kFlagAnimatedScroll)) {
      vela::Store8(base, grid + m.mark, 1);
      vela::StoreFloat(base, grid + ug::kScrollProgress, float(guest_values::Constant(base, ug::kScrollAnimStart)));
    }
    return 1;
  }
  SetWord(base, grid, m.offset, saved);
  return 0;
}

// Describes one cursor direction. Here scroll and overflow are guest routines to call, saved is
// the field that receives the cursor from before the move, and jump is a mask for the highlight's
// flag word, while wrap is one for the grid's.
struct CursorMove {
  uint32_t self, cursor, saved, visible, count, offset, scroll, wrap, jump, overflow;
  int32_t step;
};
constexpr CursorMove kMoveDown{addr::UIGrid_MoveDown, ug::kCurrentRow, ug::kSavedRow, ug::kNumVisibleRows,
                               ug::kNumRows, ug::kRowOffset, addr::UIGrid_ScrollDown, ug::kFlagVWrap,
                               ug::kHighlightJumpVertical, addr::UIGrid_RowsOverflow, +1};
constexpr CursorMove kMoveUp{addr::UIGrid_MoveUp, ug::kCurrentRow, ug::kSavedRow, ug::kNumVisibleRows,
                             ug::kNumRows, ug::kRowOffset, addr::UIGrid_ScrollUp, ug::kFlagVWrap,
                             ug::kHighlightJumpVertical, addr::UIGrid_RowsOverflow, -1};
constexpr CursorMove kMoveRight{addr::UIGrid_MoveRight, ug::kCurrentCol, ug::kSavedCol, ug::kNumVisibleCols,
                                ug::kNumCols, ug::kColOffset, addr::UIGrid_ScrollRight, ug::kFlagHWrap,
                                ug::kHighlightJumpHorizontal, addr::UIGrid_ColumnsOverflow, +1};
constexpr CursorMove kMoveLeft{addr::UIGrid_MoveLeft, ug::kCurrentCol, ug::kSavedCol, ug::kNumVisibleCols,
                               ug::kNumCols, ug::kColOffset, addr::UIGrid_ScrollLeft, ug::kFlagHWrap,
                               ug::kHighlightJumpHorizontal, addr::UIGrid_ColumnsOverflow, -1};

// The jump to the other end of the list: the cursor to the far window edge and, when the usable lines do not
// all fit, the offset one step before that end so that the scroll step lands on its first usable line.
void JumpToOtherEnd(Caller& call, uint8_t* base, uint32_t grid, const CursorMove& m) {
  const int32_t visible = Word(base, grid, m.visible), count = Word(base, grid, m.count);
  // When the lines do not overflow, this edge position is the whole jump and the offset stays as
  // it is.
  SetWord(base, grid, m.cursor, m.step > 0 ? 0 : visible - 1);
  if (call(m.overflow, {grid}) == 1) {
    SetWord(base, grid, m.offset, m.step > 0 ? -1 : count - visible + 1);
    call(m.scroll, {grid});
  }
}

int32_t Move(vela::PPCContext& ctx, uint8_t* base, const CursorMove& m) {
  Caller call(ctx, base, m.self);
  const uint32_t grid = ctx.r3.u32;
  const int32_t saved = Word(base, grid, m.cursor);
  SetWord(base, grid, m.saved, saved);
  // Checked for vertical moves as well. The cursor stays put and the scroll does all the work; a
  // failed scroll is the only case that returns -1.
  if (Flag(base, grid, ug::kFlagHCenterLock)) {
    if (call(m.scroll, {grid}) == 0) {
      call(addr::DebugLogPrintA, {ug::kCentreLockScrollFailed});
      return -1;
    }
    return 0;
  }
  const uint32_t highlight = vela::Load32(base, grid + ug::kHighlight);
  // A grid without a highlight may jump after a failed scroll, though not when every line is
  // visible and wrap is off, where the branch below returns instead.
  const bool jumps = highlight == 0 || Flag(base, highlight, m.jump);
  int32_t attempts = 0;
  for (;;) {
    ++attempts;
    const int32_t cursor = Word(base, grid, m.cursor) + m.step;
    SetWord(base, grid, m.cursor, cursor);
    const int32_t visible = Word(base, grid, m.visible), count = Word(base, grid, m.count);
    if (m.step > 0 ? cursor >= visible : cursor < 0) {
      SetWord(base, grid, m.cursor, saved);
      if (Flag(base, grid, m.wrap) || visible < count) {
        if (call(m.scroll, {grid}) != 1) {
          if (jumps) {
            JumpToOtherEnd(call, base, grid, m);
          } else {
            SetWord(base, grid, m.cursor, saved);
          }
        }
      } else {
        // Every line visible and no wrap: only a highlight with the jump flag moves the cursor on.
        if (highlight == 0 || !Flag(base, highlight, m.jump)) return 0;
        SetWord(base, grid, m.cursor, m.step > 0 ? 0 : visible - 1);
      }
    }
    // Disabled cells are stepped over for at most count + 1 passes, which keeps a grid with no
    // enabled cell from looping forever.
    if (call(addr::UIGrid_IsSelectedCellEnabled, {grid}) == 0 && attempts <= Word(base, grid, m.count)) continue;
    if (attempts > Word(base, grid, m.count)) SetWord(base, grid, m.cursor, saved);
    return 0;
  }
}

}  // namespace grid_navigation_detail

PPC_FUNC(UIGrid_ScrollLeft) { ctx.r3.u64 = grid_navigation_detail::Scroll(ctx, base, grid_navigation_detail::kScrollLeft); }
PPC_FUNC(UIGrid_ScrollRight) { ctx.r3.u64 = grid_navigation_detail::Scroll(ctx, base, grid_navigation_detail::kScrollRight); }
PPC_FUNC(UIGrid_ScrollUp) { ctx.r3.u64 = grid_navigation_detail::Scroll(ctx, base, grid_navigation_detail::kScrollUp); }
PPC_FUNC(UIGrid_ScrollDown) { ctx.r3.u64 = grid_navigation_detail::Scroll(ctx, base, grid_navigation_detail::kScrollDown); }

// The result is sign-extended, so the -1 of a failed centre-lock scroll fills the whole 64-bit
// register.
PPC_FUNC(UIGrid_MoveDown) {
  ctx.r3.u64 = uint64_t(int64_t(grid_navigation_detail::Move(ctx, base, grid_navigation_detail::kMoveDown)));
}
PPC_FUNC(UIGrid_MoveUp) {
  ctx.r3.u64 = uint64_t(int64_t(grid_navigation_detail::Move(ctx, base, grid_navigation_detail::kMoveUp)));
}
PPC_FUNC(UIGrid_MoveRight) {
  ctx.r3.u64 = uint64_t(int64_t(grid_navigation_detail::Move(ctx, base, grid_navigation_detail::kMoveRight)));
}
PPC_FUNC(UIGrid_MoveLeft) {
  ctx.r3.u64 = uint64_t(int64_t(grid_navigation_detail::Move(ctx, base, grid_navigation_detail::kMoveLeft)));
}

}  // namespace guest
