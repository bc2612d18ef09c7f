// The scroll layout's navigation: directions from the pads become cursor moves on the two axes, the entries
// are told when the current entry changes and when it is accepted, and the pending step value is handed to
// every entry; the four one-step moves and the overflow test of the enabled columns.
#include "guest/core/call.h"
#include "guest/core/guest_values.h"
#include "guest/ui/scroll_layouts/routines.h"
#include "guest/ui/scroll_layouts/scroll_layout.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace scroll_navigation_detail {

namespace sl = scroll_layout;
namespace gv = guest_values;

// Widening through int64_t keeps the sign, so a step of -1 fills all 64 bits of the argument
// register instead of arriving as 0xFFFFFFFF.
uint64_t Signed(int32_t v) { return uint64_t(int64_t(v)); }
bool Flag(const uint8_t* base, uint32_t layout, uint32_t mask) {
  return (vela::Load32(base, layout + sl::kElementFlags) & mask) != 0;
}
// A direction's pad bit or its stick bit.
bool Held(Caller& call, uint32_t test, uint32_t input, uint32_t pad, uint32_t stick) {
  // The stick bit is asked for only when the pad bit fails, so one direction costs one or two test
  // calls.
  return call(test, {input, pad}) != 0 || call(test, {input, stick}) != 0;
}
// While kFlagCurrentEntry is set, the word stored in the layout is taken as it is; otherwise
// UIScrollLayout_SelectCurrentEntry supplies the entry. The result can be 0, which HandleInput
// checks before it reads the entry's element.
uint32_t CurrentEntry(Caller& call, const uint8_t* base, uint32_t layout) {
  if (Flag(base, layout, sl::kFlagCurrentEntry)) return vela::Load32(base, layout + sl::kCurrentEntry);
  return call(addr::UIScrollLayout_SelectCurrentEntry, {layout});
}
// HandleInput passes flag 1 when the receiver is an entry's element and 0 when it is the layout
// itself.
void Tell(Caller& call, uint32_t element, uint32_t message, uint32_t flag) {
  call(addr::UIElement_SendMessage, {element, message, flag});
}

// The layout is still in r3 from the caller and is passed on whole; only the axis and the step are
// added.
void Move(vela::PPCContext& ctx, uint8_t* base, uint32_t self, uint32_t axis, int32_t step) {
  Caller call(ctx, base, self);
  call.Tail(addr::UIScrollLayout_MoveCursor, {ctx.r3.u64, axis, Signed(step)});
}

}  // namespace scroll_navigation_detail

// Reads the directions, moves the cursor at most once on each axis, then compares the current
// entry before and after to decide which messages to send. The accept button is tested last, so it
// applies to the entry reached by this call's moves.
PPC_FUNC(UIScrollLayout_HandleInput) {
  namespace d = scroll_navigation_detail;
  namespace sl = scroll_layout;
  namespace gv = guest_values;
  Caller call(ctx, base, addr::UIScrollLayout_HandleInput);
  const uint32_t layout = ctx.r3.u32;
  const uint32_t input = gv::Word(base, sl::kUIInputPtr);
  // The flag chooses the button set for the directions only; the accept button further down is
  // read from set A in either case.
  const uint32_t test = d::Flag(base, layout, sl::kFlagButtonSetA) ? addr::UIInput_TestButtonsA : addr::UIInput_TestButtonsB;
  bool up = false, down = false, left = false, right = false;
  // Up wins when up and down are both held, and left wins over right below. The two axes are
  // tested separately, so a diagonal gives one move on each.
  if (d::Held(call, test, input, sl::kPadUp, sl::kStickUp)) {
    up = true;
  } else if (d::Held(call, test, input, sl::kPadDown, sl::kStickDown)) {
    down = true;
  }
  if (d::Held(call, test, input, sl::kPadLeft, sl::kStickLeft)) {
    left = true;
  } else if (d::Held(call, test, input, sl::kPadRight, sl::kStickRight)) {
    right = true;
  }
  // This must be read before the moves, as it is the only record of which entry was left.
  const uint32_t old_entry = d::CurrentEntry(call, base, layout);
  if (up || down) call(addr::UIScrollLayout_MoveCursor, {layout, sl::kAxisRows, d::Signed(up ? -1 : 1)});
  if (left || right) call(addr::UIScrollLayout_MoveCursor, {layout, sl::kAxisColumns, d::Signed(left ? -1 : 1)});
  const uint32_t new_entry = d::CurrentEntry(call, base, layout);
  // A move that ends on the same entry sends nothing. Otherwise the old entry hears first, then
  // the new one, then the layout; either entry may be 0 and is then skipped.
  if (new_entry != old_entry) {
    if (old_entry != 0) d::Tell(call, vela::Load32(base, old_entry + sl::kEntryElement), sl::kMsgLeftEntry, 1);
    if (new_entry != 0) d::Tell(call, vela::Load32(base, new_entry + sl::kEntryElement), sl::kMsgEnteredEntry, 1);
    d::Tell(call, layout, sl::kMsgEnteredEntry, 0);
  }
  // This depends on a direction being held, not on the entry having changed, so a blocked move
  // hands over the step value too.
  if (up || down || left || right) {
    const double zero = gv::Constant(base, sl::kScrollAnimStart);
    const double step = gv::FloatAt(base, layout + sl::kStepValue);
    if (!(step < zero)) {
      const uint32_t entries = vela::Load32(base, layout + sl::kEntries);
      // The bound is the array's slot bound, not its element count, and it is read again on every
      // pass.
      for (int32_t i = 0; i < int32_t(vela::Load32(base, entries + sl::kArrayCapacity)); ++i) {
        const uint32_t entry = call(addr::DynArray_At, {entries, d::Signed(i)});
        call(addr::ScrollEntry_FinishTransition, {entry}, {step});
      }
    }
    // Clearing the value after the loop means each pending step is handed over once; a negative
    // one is dropped without reaching the entries.
    gv::PutFloat(base, layout + sl::kStepValue, zero);
  }
  if (call(addr::UIInput_TestButtonsA, {input, sl::kPadAccept}) != 0) {
    const uint32_t entry = d::CurrentEntry(call, base, layout);
    if (entry != 0) d::Tell(call, vela::Load32(base, entry + sl::kEntryElement), sl::kMsgAccepted, 1);
    d::Tell(call, layout, sl::kMsgAccepted, 0);
  }
  ctx.r3.u64 = 0;
}

// 1 when the rows' window is shorter than the number of columns holding an enabled entry.
PPC_FUNC(UIScrollLayout_ColumnsExceedWindow) {
  namespace sl = scroll_layout;
  Caller call(ctx, base, addr::UIScrollLayout_ColumnsExceedWindow);
  const uint32_t layout = ctx.r3.u32;
  const int32_t used = int32_t(call(addr::UIScrollLayout_CountEnabledColumns, {layout}));
  // The comparison is signed and strict: a window of 3 with 3 used columns gives 0, with 4 used
  // columns it gives 1.
  ctx.r3.u64 = int32_t(vela::Load32(base, layout + sl::kAxisY + sl::kWindowLength)) < used ? 1 : 0;
}

// The four one-step moves use the same axis and sign as the matching direction in HandleInput, but
// go straight to the cursor move, without its comparison of entries and the messages that follow.
PPC_FUNC(UIScrollLayout_MoveUp) {
  scroll_navigation_detail::Move(ctx, base, addr::UIScrollLayout_MoveUp, scroll_layout::kAxisRows, -1);
}
PPC_FUNC(UIScrollLayout_MoveDown) {
  scroll_navigation_detail::Move(ctx, base, addr::UIScrollLayout_MoveDown, scroll_layout::kAxisRows, 1);
}
PPC_FUNC(UIScrollLayout_MoveLeft) {
  scroll_navigation_detail::Move(ctx, base, addr::UIScrollLayout_MoveLeft, scroll_layout::kAxisColumns, -1);
}
PPC_FUNC(UIScrollLayout_MoveRight) {
  scroll_navigation_detail::Move(ctx, base, addr::UIScrollLayout_MoveRight, scroll_layout::kAxisColumns, 1);
}

}  // namespace guest
