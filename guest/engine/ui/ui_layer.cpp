// The draw pass of one user-interface layer: the drawable elements of every open screen whose layer matches,
// sorted back to front and drawn one by one with their depth comparison and their alpha masks.
#include "guest/console/crt_sort/routines.h"
#include "guest/engine/ui/routines.h"
#include "guest/engine/ui/ui_common.h"

namespace guest {

namespace ui_layer_detail {

// Screen stack fields: the draw list (capacity, count, array) and the open screens.
constexpr uint32_t kListCapacity = 8, kListCount = 12, kListArray = 16;
constexpr uint32_t kEntries = 72, kCount = 136;
// Element fields.
constexpr uint32_t kFlags = 112, kMask = 352;
constexpr uint32_t kHidden = 0x40, kNoDepthCompare = 0x80, kDrawPending = 0x800;
constexpr uint32_t kDrawSlot = 6;
// The console's depth compare numbers.
constexpr uint32_t kLessEqual = 3, kAlways = 7;

}  // namespace ui_layer_detail

namespace uld = ui_layer_detail;

// UILayer_Draw(stack, layer): collects, sorts and draws the layer's elements; the depth function is 3
// (less-or-equal) when the pass ends.
PPC_FUNC(UILayer_Draw) {
  const uint32_t stack = ctx.r3.u32;
  const uint32_t layer = ctx.r4.u32;
  StackFrame<0x60> frame(ctx, base, 0);
  Caller call(ctx, base, addr::UILayer_Draw);
  vela::Store32(base, stack + uld::kListCount, 0);
  // Every screen up to the stack's count, as the game walks them.
  for (int32_t k = 0; k < vela::LoadS32(base, stack + uld::kCount); ++k) {
    const uint32_t screen = vela::Load32(base, stack + uld::kEntries + 4 * uint32_t(k));
    call(addr::UIScreen_CollectDrawables, {screen, layer, stack + uld::kListCapacity});
  }
  // The count as the collection left it: an element's own listing routine (a group's parts) may take it past
  // the capacity, and then the game sorts and draws the entries past the array too.
  const uint32_t count = vela::Load32(base, stack + uld::kListCount);
  const uint32_t array = vela::Load32(base, stack + uld::kListArray);
  if (count > 0) call(addr::Console_qsort, {array, count, 4, GA(addr::DrawList_CompareElements)});
  uint32_t current = uld::kLessEqual;
  for (uint32_t i = 0; i < count; ++i) {
    const uint32_t element = vela::Load32(base, array + 4 * i);
    const uint32_t flags = vela::Load32(base, element + uld::kFlags);
    if ((flags & uld::kHidden) != 0) continue;
    const uint32_t wanted = (flags & uld::kNoDepthCompare) != 0 ? uld::kAlways : uld::kLessEqual;
    if (wanted != current) {
      call(addr::Render_SetDepthFunc, {wanted});
      current = wanted;
    }
    const uint32_t mask = vela::Load32(base, element + uld::kMask);
    if (mask != 0) {
      call(addr::Render_SetColorWriteAlphaOnly);
      call(addr::Render_EnableAlphaTest);
      call.Virtual(mask, uld::kDrawSlot);
      call(addr::Render_SetColorWriteAll);
      call(addr::Render_DisableAlphaTest);
    }
    if ((vela::Load32(base, element + uld::kFlags) & uld::kDrawPending) != 0) {
      call.Virtual(element, uld::kDrawSlot);
      uie::ClearBits(base, element + uld::kFlags, uld::kDrawPending);
    }
  }
  call(addr::Render_SetDepthFunc, {uld::kLessEqual});
}

}  // namespace guest
