// The grid's highlight: it passes its colour and position on to its one sub-element, draws it in the frames it
// moved, and marks it shown while it and everything around it is visible.
#include "guest/core/call.h"
#include "guest/core/guest_values.h"
#include "guest/ui/grid_elements/routines.h"
#include "guest/ui/grid_elements/ui_grid.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace grid_highlight_detail {

namespace ug = ui_grid;

// Keeps the highlight's sub-element in step with the highlight and reports it for the list of
// shown elements. UIGridHighlight_Draw turns the highlight's changed and moved bits into work on
// the sub-element, clears them, and may then set the sub-element's shown bit.
// UIGridHighlight_CollectDrawn reads that bit, so it must run after the draw to pick up a bit set
// in the same frame.
uint32_t Flags(const uint8_t* base, uint32_t element) { return vela::Load32(base, element + ug::kElementFlags); }
void SetFlags(uint8_t* base, uint32_t element, uint32_t v) { vela::Store32(base, element + ug::kElementFlags, v); }

}  // namespace grid_highlight_detail

// (highlight, frame time in f1) -> 0.
PPC_FUNC(UIGridHighlight_Draw) {
  namespace d = grid_highlight_detail;
  namespace ug = ui_grid;
  Caller call(ctx, base, addr::UIGridHighlight_Draw);
  const uint32_t highlight = ctx.r3.u32;
  const double dt = ctx.f1.f64;
  call(addr::UIElement_Update, {highlight}, {dt});
  const uint32_t sub = vela::Load32(base, highlight + ug::kHighlightSub);
  // Without a sub-element the highlight's changed and moved bits are left set, so they are still
  // pending if one is attached later.
  if (sub == 0) {
    ctx.r3.u64 = 0;
    return;
  }
  if ((d::Flags(base, highlight) & ug::kFlagChanged) != 0) {
    const uint32_t own = call(addr::Colour_PackToU32, {highlight + ug::kElementColour});
    const uint32_t shown = call(addr::Colour_PackToU32, {sub + ug::kElementColour});
    // The colours are compared in packed form, so a difference too small to survive packing causes
    // no copy and no changed bit on the sub-element. The highlight's own bit is cleared in both
    // cases.
    if (own != shown) {
      vela::GuestCopy(base, sub + ug::kElementColour, highlight + ug::kElementColour, ug::kVectorBytes);
      d::SetFlags(base, sub, d::Flags(base, sub) | ug::kFlagChanged);
    }
    d::SetFlags(base, highlight, d::Flags(base, highlight) & ~ug::kFlagChanged);
  }
  const uint32_t context = guest_values::Word(base, ug::kDrawContextPtr);
  if ((d::Flags(base, highlight) & ug::kFlagMoved) != 0) {
    call(addr::DrawContext_PushTransform, {context, highlight + ug::kElementLocalMatrix});
    // The sub-element's position changes, so its matrix is marked stale before its draw. The draw
    // runs between push and pop and therefore takes place relative to the highlight's matrix.
    vela::GuestCopy(base, sub + ug::kElementPosition, highlight + ug::kHighlightPosition, ug::kVectorBytes);
    d::SetFlags(base, sub, d::Flags(base, sub) | ug::kFlagMatrixStale);
    ctx.f1.f64 = dt;
    call.Virtual(sub, ug::kSlotDraw);
    call(addr::DrawContext_PopTransform, {context});
    d::SetFlags(base, highlight, d::Flags(base, highlight) & ~ug::kFlagMoved);
  }
  const uint32_t inherited = call(addr::DrawContext_TopFlags, {guest_values::Word(base, ug::kDrawContextPtr)});
  // One AND over all three flag words: a missing visible bit in the highlight, the sub-element or
  // the inherited flags is enough to leave the shown bit untouched.
  if ((d::Flags(base, highlight) & d::Flags(base, sub) & inherited & ug::kFlagVisible) != 0) {
    d::SetFlags(base, sub, d::Flags(base, sub) | ug::kFlagShown);
  }
  ctx.r3.u64 = 0;
}

// (highlight, shown-element list) -> 0; the list's room is the caller's.
PPC_FUNC(UIGridHighlight_CollectDrawn) {
  namespace d = grid_highlight_detail;
  namespace ug = ui_grid;
  const uint32_t highlight = ctx.r3.u32, list = ctx.r4.u32;
  const uint32_t sub = vela::Load32(base, highlight + ug::kHighlightSub);
  if (sub != 0 && (d::Flags(base, sub) & ug::kFlagShown) != 0) {
    // Appends at the current end with four bytes per entry: a count of 3 writes at byte offset 12
    // and becomes 4.
    const uint32_t count = vela::Load32(base, list + ug::kShownCount);
    vela::Store32(base, vela::Load32(base, list + ug::kShownArray) + 4 * count, sub);
    vela::Store32(base, list + ug::kShownCount, count + 1);
  }
  ctx.r3.u64 = 0;
}

}  // namespace guest
