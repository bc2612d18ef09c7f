// The draw pass over an element tree: before each element its update and the pushes of its transform, colour
// and blend mode on the draw context, after it the pops, so every element draws under its ancestors' state.
#include "guest/core/call.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/ui/draw/draw_context.h"
#include "guest/ui/tree/element_base.h"
#include "guest/ui/tree/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace draw_pass {
namespace {

// The flag of an element drawn with the inherited blend mode, and the blend bit both must have.
constexpr uint32_t kFlagInheritedBlend = 0x800u, kBlendBit = 2;

uint32_t Context(const uint8_t* base) { return vela::Load32(base, GA(ui_draw::kDrawContextPtr)); }

}  // namespace
}  // namespace draw_pass

PPC_FUNC(UIElement_IsRaised) {
  ctx.r3.u64 = (vela::Load32(base, ctx.r3.u32 + ui_tree::kElementFlags) & ui_tree::kFlagRaised) != 0 ? 1 : 0;
}

PPC_FUNC(UIElement_DrawBegin) {
  namespace t = ui_tree;
  namespace dp = draw_pass;
  Caller call(ctx, base, addr::UIElement_DrawBegin);
  const KeepReturnAddress keep(ctx);
  const uint32_t e = ctx.r3.u32, elapsed = ctx.r4.u32;
  if (e == 0) {
    ctx.r3.s64 = t::kWalkNull;
    return;
  }
  int32_t result = t::kWalkSkip;
  if ((vela::Load32(base, e + t::kElementFlags) & t::kFlagEnabled) != 0) {
    ctx.f1.f64 = double(vela::LoadFloat(base, elapsed));
    result = int32_t(call.Virtual(e, t::kClassUpdateSlot));
  }
  const uint32_t context = dp::Context(base);
  const uint32_t top = call(addr::DrawContext_TopBlendMode, {context});
  const uint32_t flags = vela::Load32(base, e + t::kElementFlags);
  const uint32_t mode = flags & top & dp::kBlendBit;
  if (mode == dp::kBlendBit) vela::Store32(base, e + t::kElementFlags, flags | dp::kFlagInheritedBlend);
  call(addr::DrawContext_PushTransform, {context, e + t::kElementLocalMatrix});
  call(addr::DrawContext_PushClip, {context, e + t::kElementColour});
  call(addr::DrawContext_PushBlendMode, {context, mode});
  ctx.r3.s64 = result;
}

PPC_FUNC(UIElement_DrawEnd) {
  Caller call(ctx, base, addr::UIElement_DrawEnd);
  const KeepReturnAddress keep(ctx);
  const uint32_t context = draw_pass::Context(base);
  call(addr::DrawContext_PopTransform, {context});
  call(addr::DrawContext_PopClip, {context});
  call(addr::DrawContext_PopBlendMode, {context});
  ctx.r3.u64 = 0;
}

PPC_FUNC(UIElement_DrawTree) {
  namespace t = ui_tree;
  Caller call(ctx, base, addr::UIElement_DrawTree);
  const KeepReturnAddress keep(ctx);
  const StackFrame<0x50> frame(ctx, base, 4);
  const uint32_t root = ctx.r3.u32, elapsed = frame.Local(0);
  vela::StoreFloat(base, elapsed, float(ctx.f1.f64));
  const uint32_t context = draw_pass::Context(base);
  vela::Store32(base, context + ui_draw::kTransformDepth, 0);
  vela::Store32(base, context + ui_draw::kBlendDepth, 0);
  if ((vela::Load32(base, root + t::kElementFlags) & t::kFlagEnabled) != 0 && call(addr::UIElement_IsRaised, {root}) == 0) {
    call(addr::UIElement_WalkPrePost,
         {root, GACode(addr::UIElement_DrawBegin), GACode(addr::UIElement_DrawEnd), elapsed});
  }
  ctx.r3.u64 = 0;
}

}  // namespace guest
