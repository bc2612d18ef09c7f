// The list box's cursor operations: the visibility of a cell, the render states of a shown list box, the
// activation of the current cell, the moves to the next filled cell, the selection by index, the highlight
// that follows the current cell and the part count.
#include "guest/core/call.h"
#include "guest/core/convert.h"
#include "guest/core/guest_values.h"
#include "guest/core/stack_frame.h"
#include "guest/ui/list_boxes/list_box.h"
#include "guest/ui/list_boxes/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace list_box_cursor_detail {

namespace lb = list_box;

uint32_t Word(const uint8_t* base, uint32_t record, uint32_t field) { return vela::Load32(base, record + field); }
void SetWord(uint8_t* base, uint32_t record, uint32_t field, uint32_t v) { vela::Store32(base, record + field, v); }
uint64_t Signed(int32_t v) { return uint64_t(int64_t(v)); }
bool Has(const uint8_t* base, uint32_t record, uint32_t mask) { return (Word(base, record, lb::kFlags) & mask) != 0; }
void SetFlags(uint8_t* base, uint32_t record, uint32_t mask) {
  SetWord(base, record, lb::kFlags, Word(base, record, lb::kFlags) | mask);
}

// The cached current cell, or the current cell found (and cached) now.
uint32_t CurrentCell(Caller& call, const uint8_t* base, uint32_t box) {
  if (Has(base, box, lb::kCurrentCellCached)) return Word(base, box, lb::kCurrentCell);
  return call(addr::UIListBox_CurrentCell, {box});
}
uint32_t CellElement(const uint8_t* base, uint32_t cell) { return cell == 0 ? 0 : Word(base, cell, lb::kCellElement); }

}  // namespace list_box_cursor_detail

// (list box, row, column) -> 1 when the column and the row are both in their windows.
PPC_FUNC(UIListBox_IsCellVisible) {
  namespace lb = list_box;
  Caller call(ctx, base, addr::UIListBox_IsCellVisible);
  const uint32_t box = ctx.r3.u32;
  const uint64_t row = ctx.r4.u64, column = ctx.r5.u64;
  const bool visible = call(addr::UIListBoxAxis_IsVisible, {lb::AxisAt(box, 0), column}) != 0 &&
                       call(addr::UIListBoxAxis_IsVisible, {lb::AxisAt(box, 1), row}) != 0;
  ctx.r3.u64 = visible ? 1 : 0;
}

PPC_FUNC(UIListBox_ApplyRenderStatesIfShown) {
  namespace d = list_box_cursor_detail;
  Caller call(ctx, base, addr::UIListBox_ApplyRenderStatesIfShown);
  const uint32_t box = ctx.r3.u32;
  if (!d::Has(base, box, list_box::kShown)) {
    ctx.r3.u64 = 0;
    return;
  }
  call(addr::Render_SetCullNone);
  call(addr::UIElement_ApplyRenderStates, {box});
  call.Tail(addr::UIElement_ApplyRenderStates, {box});
}

// Only while the activity level is below 0.0: the activation event to the current cell's element tree (a
// cell without an element has no tree to tell), then to the list box alone.
PPC_FUNC(UIListBox_SendActivate) {
  namespace d = list_box_cursor_detail;
  namespace lb = list_box;
  namespace gv = guest_values;
  Caller call(ctx, base, addr::UIListBox_SendActivate);
  const uint32_t box = ctx.r3.u32;
  if (gv::FloatAt(base, box + lb::kActivity) < gv::Constant(base, lb::kZeroFloat)) {
    if (const uint32_t element = d::CellElement(base, d::CurrentCell(call, base, box)); element != 0) {
      call(addr::UIElement_SendEvent, {element, lb::kEventActivate, 1});
    }
    call(addr::UIElement_SendEvent, {box, lb::kEventActivate, 0});
  }
  ctx.r3.u64 = 0;
}

// (list box, axis, delta): the cursor steps by delta until it stands on a filled cell; blocked at an end or
// back at its start, it stays where it started with the window as it was. The steps are bounded by the
// axis's positions (one more than its total), so a cursor that a screen set placed off the axis cannot
// circle for ever: after that many steps the move ends as one that found no filled cell.
PPC_FUNC(UIListBox_MoveSkippingEmpty) {
  namespace d = list_box_cursor_detail;
  namespace lb = list_box;
  Caller call(ctx, base, addr::UIListBox_MoveSkippingEmpty);
  const uint32_t box = ctx.r3.u32;
  const uint32_t axis = lb::AxisAt(box, ctx.r4.u32 == 0 ? 0 : 1);
  const uint64_t delta = ctx.r5.u64;
  const uint32_t start = d::Word(base, axis, lb::kAxisCursor), saved_first = d::Word(base, axis, lb::kAxisFirst);
  const int32_t total = int32_t(d::Word(base, axis, lb::kAxisTotal));
  const uint64_t bound = total > 0 ? uint64_t(total) + 1 : 1;
  uint32_t previous = start;
  for (uint64_t step = 0;; ++step) {
    call(addr::UIListBoxAxis_Move, {axis, delta});
    if (d::Word(base, axis, lb::kAxisCursor) == previous || step >= bound) d::SetWord(base, axis, lb::kAxisCursor, start);
    const uint32_t cell = call(addr::UIListBox_CurrentCell, {box});
    const uint32_t cursor = d::Word(base, axis, lb::kAxisCursor);
    if (cursor == start) {
      d::SetWord(base, axis, lb::kAxisFirst, saved_first);
      break;
    }
    previous = cursor;
    const uint32_t element = d::CellElement(base, cell);
    if (element != 0 && d::Has(base, element, lb::kFilled)) break;
  }
}

// (list box, index) -> 0. With a column total of 0 the row is 0 and the column the index (the console's
// divide would trap).
PPC_FUNC(UIListBox_SelectIndex) {
  namespace d = list_box_cursor_detail;
  namespace lb = list_box;
  namespace gv = guest_values;
  Caller call(ctx, base, addr::UIListBox_SelectIndex);
  const uint32_t box = ctx.r3.u32;
  const int32_t index = ctx.r4.s32, columns = int32_t(d::Word(base, box, lb::kColumnTotal));
  const int32_t row = WrapDiv(index, columns), column = WrapSub(index, WrapMul(row, columns));
  call(addr::UIListBoxAxis_MoveTo, {lb::AxisAt(box, 1), d::Signed(row)});
  call(addr::UIListBoxAxis_MoveTo, {lb::AxisAt(box, 0), d::Signed(column)});
  if (d::Has(base, box, lb::kSelectionActivates)) gv::PutFloat(base, box + lb::kActivity, gv::Constant(base, lb::kOneFloat));
  ctx.f1.f64 = gv::Constant(base, lb::kZeroFloat);
  call.Virtual(box, lb::kSlotUpdate);
  d::SetWord(base, box, lb::kFlags, d::Word(base, box, lb::kFlags) & ~lb::kClearedBySelection);
  ctx.r3.u64 = 0;
}

// The highlight takes the current cell's position and, with flag 0x8000, the current cell element's +144
// vector (its own three floats without a current cell or cell element).
PPC_FUNC(UIListBox_UpdateHighlight) {
  namespace d = list_box_cursor_detail;
  namespace lb = list_box;
  Caller call(ctx, base, addr::UIListBox_UpdateHighlight);
  StackFrame<0x50> frame(ctx, base, 0x10);
  const uint32_t box = ctx.r3.u32;
  const uint32_t h = d::Word(base, box, lb::kHighlight);
  if (h == 0) {
    ctx.r3.u64 = 0;
    return;
  }
  const uint32_t target = frame.Local(0);
  call(addr::UIListBox_HighlightTarget, {target, box});
  if (call(addr::Vec3_Equal, {target, h + lb::kPosition}) == 0) {
    vela::GuestCopy(base, h + lb::kPosition, target, 16);
    d::SetFlags(base, h, lb::kMoved);
  }
  if (d::Has(base, box, lb::kHighlightTakesVector)) {
    if (const uint32_t element = d::CellElement(base, d::CurrentCell(call, base, box)); element != 0) {
      vela::GuestCopy(base, h + lb::kVector144, element + lb::kVector144, 16);
    } else {
      vela::GuestCopy(base, h + lb::kVector144, h + lb::kOwnVectorX, 12);
    }
    d::SetFlags(base, h, lb::kMoved);
  }
  ctx.r3.u64 = 0;
}

PPC_FUNC(UIListBox_CountParts) {
  Caller call(ctx, base, addr::UIListBox_CountParts);
  const uint32_t h = list_box_cursor_detail::Word(base, ctx.r3.u32, list_box::kHighlight);
  ctx.r3.u64 = h == 0 ? 1 : uint32_t(call.Virtual(h, list_box::kSlotPartCount)) + 1;
}

}  // namespace guest
