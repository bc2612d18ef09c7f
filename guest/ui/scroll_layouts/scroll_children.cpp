// The scroll layout's operations on all its entries or children at once: handlers bound per entry, the fonts
// of the children's texts, children enabled and shown by a byte mask, the argument of every child's handlers,
// the element's vectors refreshed, and the forwarders that supply "every entry".
#include "guest/core/call.h"
#include "guest/core/guest_values.h"
#include "guest/ui/scroll_layouts/routines.h"
#include "guest/ui/scroll_layouts/scroll_layout.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace scroll_children_detail {

namespace sl = scroll_layout;

uint64_t Signed(int32_t v) { return uint64_t(int64_t(v)); }
// A count below 0 stands for every entry: rows x columns.
int32_t Count(const uint8_t* base, uint32_t layout, int32_t count) {
  if (count >= 0) return count;
  return int32_t(vela::Load32(base, layout + sl::kAxisY + sl::kCount)) *
         int32_t(vela::Load32(base, layout + sl::kAxisX + sl::kCount));
}
uint32_t FirstChild(const uint8_t* base, uint32_t e) { return vela::Load32(base, e + sl::kFirstChild); }
uint32_t Next(const uint8_t* base, uint32_t e) { return vela::Load32(base, e + sl::kNextSibling); }

}  // namespace scroll_children_detail

PPC_FUNC(UIScrollLayout_UnpackValues) {
  Caller call(ctx, base, addr::UIScrollLayout_UnpackValues);
  call(addr::UIElement_UnpackVectors, {ctx.r3.u64});
  ctx.r3.u64 = 0;
}

PPC_FUNC(UIScrollLayout_SetChildHandlerArgs) {
  namespace d = scroll_children_detail;
  Caller call(ctx, base, addr::UIScrollLayout_SetChildHandlerArgs);
  const uint32_t layout = ctx.r3.u32, value = ctx.r4.u32;
  for (uint32_t c = d::FirstChild(base, layout); c != 0; c = d::Next(base, c)) {
    call(addr::UIElement_SetHandlerArgs, {c, value});
  }
  ctx.r3.u64 = 0;
}

// (layout, message hash, pointers to handler references, count) -> 0. Each entry takes one pointer in order;
// a null pointer clears the entry element's handler of that message.
PPC_FUNC(UIScrollLayout_BindEntryHandlers) {
  namespace d = scroll_children_detail;
  namespace sl = scroll_layout;
  Caller call(ctx, base, addr::UIScrollLayout_BindEntryHandlers);
  const uint32_t layout = ctx.r3.u32, message = ctx.r4.u32, refs = ctx.r5.u32;
  const int32_t count = d::Count(base, layout, ctx.r6.s32);
  const uint32_t entries = vela::Load32(base, layout + sl::kEntries);
  int32_t used = 0;
  for (int32_t i = 0; i < int32_t(vela::Load32(base, entries + sl::kArrayCapacity)) && used < count; ++i) {
    const uint32_t entry = call(addr::DynArray_At, {entries, d::Signed(i)});
    const uint32_t p = vela::Load32(base, refs + 4 * uint32_t(used));
    ++used;
    const uint32_t element = vela::Load32(base, entry + sl::kEntryElement);
    if (element == 0) continue;
    if (p != 0) {
      call(addr::UIElement_SetHandler, {element, message, vela::Load32(base, p)});
    } else {
      call(addr::UIElement_ClearHandler, {element, message});
    }
  }
  ctx.r3.u64 = 0;
}

// (layout, font words, count, n) -> 0, or -2 for no fonts. A child without its text element takes no word.
PPC_FUNC(UIScrollLayout_SetChildFonts) {
  namespace d = scroll_children_detail;
  namespace sl = scroll_layout;
  Caller call(ctx, base, addr::UIScrollLayout_SetChildFonts);
  const uint32_t layout = ctx.r3.u32, fonts = ctx.r4.u32, n = ctx.r6.u32;
  if (fonts == 0) {
    ctx.r3.u64 = d::Signed(-2);
    return;
  }
  const int32_t count = d::Count(base, layout, ctx.r5.s32);
  int32_t used = 0;
  for (uint32_t c = d::FirstChild(base, layout); c != 0 && used < count; c = d::Next(base, c)) {
    uint32_t text;
    if (n == 0 && vela::Load32(base, c + sl::kKindWord) == sl::kTextKind) {
      text = c;
    } else {
      text = call(addr::UIElement_FindDescendantOfKindAt, {c, sl::kTextKind, n});
    }
    if (text == 0) continue;
    call(addr::UIText_SetFont, {text, vela::Load32(base, fonts + 4 * uint32_t(used))});
    ++used;
  }
  ctx.r3.u64 = 0;
}

// (layout, bytes, keep visible, count) -> 0, or -2 for no bytes (after the draw). Children past the count
// are disabled, and hidden unless kept visible.
PPC_FUNC(UIScrollLayout_EnableChildren) {
  namespace d = scroll_children_detail;
  namespace sl = scroll_layout;
  Caller call(ctx, base, addr::UIScrollLayout_EnableChildren);
  const uint32_t layout = ctx.r3.u32, bytes = ctx.r4.u32, keep = ctx.r5.u32;
  const int32_t count_word = ctx.r6.s32;
  ctx.f1.f64 = guest_values::Constant(base, sl::kScrollAnimStart);
  call.Virtual(layout, sl::kSlotDraw);
  if (bytes == 0) {
    ctx.r3.u64 = d::Signed(-2);
    return;
  }
  const int32_t count = d::Count(base, layout, count_word);
  int32_t i = 0;
  for (uint32_t c = d::FirstChild(base, layout); c != 0; c = d::Next(base, c), ++i) {
    uint32_t flags = vela::Load32(base, c + sl::kElementFlags);
    if (i < count && vela::Load8(base, bytes + uint32_t(i)) != 0) {
      flags |= sl::kElementEnabled | sl::kElementVisible;
    } else {
      flags &= ~sl::kElementEnabled;
      if (keep == 0) flags &= ~sl::kElementVisible;
    }
    vela::Store32(base, c + sl::kElementFlags, flags);
  }
  ctx.r3.u64 = 0;
}

PPC_FUNC(UIScrollLayout_ForwardA) { TailA(ctx, base, addr::UIScrollLayout_CountEnabledColumns); }

PPC_FUNC(UIScrollLayout_ForwardB) {
  ctx.r6.u64 = ctx.r5.u64;
  ctx.r5.u64 = scroll_children_detail::Signed(scroll_layout::kEveryEntry);
  TailA(ctx, base, addr::UIScrollLayout_SetEntryTexts);
}

PPC_FUNC(UIScrollLayout_SetChildFontsAll) {
  ctx.r6.u64 = ctx.r5.u64;
  ctx.r5.u64 = scroll_children_detail::Signed(scroll_layout::kEveryEntry);
  TailA(ctx, base, addr::UIScrollLayout_SetChildFonts);
}

PPC_FUNC(UIScrollLayout_EnableChildrenAll) {
  const uint64_t flag = ctx.r4.u64;
  ctx.r4.u64 = ctx.r5.u64;
  ctx.r5.u64 = flag;
  ctx.r6.u64 = scroll_children_detail::Signed(scroll_layout::kEveryEntry);
  TailA(ctx, base, addr::UIScrollLayout_EnableChildren);
}

}  // namespace guest
