// Viewport and target binding: the bound colour and depth targets, the viewport rectangle kept in guest
// globals and clamped to colour target 0, and the current RenderResource.
#include "guest/platform/render/render_common.h"
#include "guest/platform/render/routines.h"

namespace guest {

// Hands the stored viewport to the runtime, with the depth range K0..K1.
PPC_FUNC(Render_ApplyViewport) {
  using namespace render;
  StackFrame<0x60> frame(ctx, base, 24);
  const uint32_t record = frame.Local(0);
  vela::Store32(base, record, U32(base, kViewportX));
  vela::Store32(base, record + 4, U32(base, kViewportY));
  vela::Store32(base, record + 8, U32(base, kViewportWidth));
  vela::Store32(base, record + 12, U32(base, kViewportHeight));
  vela::StoreFloat(base, record + 16, F32(base, kK0));
  vela::StoreFloat(base, record + 20, F32(base, kK1));
  ctx.r4.u64 = record;
  Caller(ctx, base, addr::Render_ApplyViewport)(d3d::kSetViewport, {Device(base)});
}

// Render_SetViewport(x0 r3, y0 r4, x1 r5, y1 r6): clamped to colour target 0, stored as x, y, width, height.
PPC_FUNC(Render_SetViewport) {
  using namespace render;
  StackFrame<0x60> frame(ctx, base, 16);
  const uint32_t corners = frame.Local(0);
  vela::Store32(base, corners, ctx.r3.u32);
  vela::Store32(base, corners + 4, ctx.r4.u32);
  vela::Store32(base, corners + 8, ctx.r5.u32);
  vela::Store32(base, corners + 12, ctx.r6.u32);
  ctx.r3.u64 = corners;
  ctx.r4.u64 = corners + 4;
  ctx.r5.u64 = corners + 8;
  ctx.r6.u64 = corners + 12;
  CallA(ctx, base, addr::Render_ClampRect, addr::Render_SetViewport);
  const int32_t x0 = vela::LoadS32(base, corners), y0 = vela::LoadS32(base, corners + 4);
  const int32_t x1 = vela::LoadS32(base, corners + 8), y1 = vela::LoadS32(base, corners + 12);
  Put32(base, kViewportX, uint32_t(x0));
  Put32(base, kViewportY, uint32_t(y0));
  Put32(base, kViewportWidth, uint32_t(x1) - uint32_t(x0));
  Put32(base, kViewportHeight, uint32_t(y1) - uint32_t(y0));
  CallA(ctx, base, addr::Render_ApplyViewport, addr::Render_SetViewport);
}

// Render_ClampRect(&x0 r3, &y0 r4, &x1 r5, &y1 r6): at least one pixel each way, inside colour target 0.
PPC_FUNC(Render_ClampRect) {
  using namespace render;
  const uint32_t px0 = ctx.r3.u32, py0 = ctx.r4.u32, px1 = ctx.r5.u32, py1 = ctx.r6.u32;
  const uint32_t target = U32(base, kDisplayObjectTable);
  // Slots 1 and 2 of a render target give its width and height.
  const int32_t w = int32_t(Caller(ctx, base, addr::Render_ClampRect).Virtual(target, 1));
  const int32_t h = int32_t(Caller(ctx, base, addr::Render_ClampRect).Virtual(U32(base, kDisplayObjectTable), 2));
  int32_t x0 = vela::LoadS32(base, px0), y0 = vela::LoadS32(base, py0);
  int32_t x1 = vela::LoadS32(base, px1), y1 = vela::LoadS32(base, py1);
  if (x0 < 0) x0 = 0;
  if (y0 < 0) y0 = 0;
  // The console's adds wrap: a corner at the largest value gives a bound at the smallest.
  if (x1 < WrapAdd(x0, 1)) x1 = WrapAdd(x0, 1);
  if (y1 < WrapAdd(y0, 1)) y1 = WrapAdd(y0, 1);
  if (x1 > w) x1 = w;
  if (y1 > h) y1 = h;
  if (x0 > WrapSub(x1, 1)) x0 = WrapSub(x1, 1);
  if (y0 > WrapSub(y1, 1)) y0 = WrapSub(y1, 1);
  vela::Store32(base, px0, uint32_t(x0));
  vela::Store32(base, py0, uint32_t(y0));
  vela::Store32(base, px1, uint32_t(x1));
  vela::Store32(base, py1, uint32_t(y1));
}

PPC_FUNC(Render_GetViewportWidth) {
  using namespace render;
  ctx.r3.u64 = U32(base, kViewportWidth);
}

PPC_FUNC(Render_GetViewportHeight) {
  using namespace render;
  ctx.r3.u64 = U32(base, kViewportHeight);
}

// Width and height of colour target 0: tail calls of its slots 1 and 2.
PPC_FUNC(DisplayObject0_CallSlot1) {
  using namespace render;
  const uint32_t object = U32(base, kDisplayObjectTable);
  ctx.r3.u64 = object;
  TailResolved(ctx, base, SlotTarget(base, object, 1));
}

PPC_FUNC(DisplayObject0_CallSlot2) {
  using namespace render;
  const uint32_t object = U32(base, kDisplayObjectTable);
  ctx.r3.u64 = object;
  TailResolved(ctx, base, SlotTarget(base, object, 2));
}

// Display_GetTargets(&colour r3, index r4, &depth r5).
PPC_FUNC(Display_GetTargets) {
  using namespace render;
  vela::Store32(base, ctx.r3.u32, U32(base, kDisplayObjectTable + 4 * ctx.r4.u32));
  vela::Store32(base, ctx.r5.u32, U32(base, kDisplayDepthObject));
}

PPC_FUNC(Render_SetCurrentRenderResource) {
  using namespace render;
  Put32(base, kCurrentRenderResource, ctx.r3.u32);
}

// Render_BindTargets(colour target r3 or 0, index r4, depth target r5 or 0).
PPC_FUNC(Render_BindTargets) {
  using namespace render;
  const uint32_t colour = ctx.r3.u32, index = ctx.r4.u32, depth = ctx.r5.u32;
  const uint32_t self = addr::Render_BindTargets;
  const uint32_t slot_entry = kDisplayObjectTable + 4 * index;
  const float k1 = F32(base, kK1);

  // Targets about to be replaced get their texture copies brought up to date first.
  bool end_tiled = false;
  const uint32_t old_colour = U32(base, slot_entry);
  if (old_colour != colour && old_colour != 0) {
    TargetTexture(ctx, base, old_colour, self);
    if (vela::Load8(base, old_colour + kRtTiled) != 0) end_tiled = true;
  }
  const uint32_t old_depth = U32(base, kDisplayDepthObject);
  if (old_depth != depth && old_depth != 0) TargetTexture(ctx, base, old_depth, self);

  if (end_tiled) {
    ctx.r4.u64 = ctx.r5.u64 = ctx.r6.u64 = ctx.r7.u64 = 0;
    SetF(ctx.f1, k1);
    ctx.r9.u64 = ctx.r10.u64 = 0;
    Caller(ctx, base, self)(d3d::kEndTiling, {Device(base)});
    Put8(base, kTiledFrameOpen, 0);
  }

  if (U32(base, kDisplayDepthObject) != depth) {
    const uint32_t previous = U32(base, kDisplayDepthObject);
    if (previous != 0) vela::Store8(base, previous + kRtBound, 0);
    Put32(base, kDisplayDepthObject, depth);
    ctx.r4.u64 = depth != 0 ? depth + kRtSurface : 0;
    Caller(ctx, base, self)(d3d::kSetDepthStencilSurface, {Device(base)});
    if (depth != 0) {
      vela::Store8(base, depth + kRtBound, 1);
      vela::Store8(base, depth + kRtDepthValid, 0);
    }
  }

  if (U32(base, slot_entry) != colour) {
    const uint32_t previous = U32(base, slot_entry);
    if (previous != 0) {
      ctx.r4.u64 = index;
      ctx.r5.u64 = 0;
      Caller(ctx, base, self)(d3d::kSetRenderTarget, {Device(base)});
      vela::Store8(base, previous + kRtBound, 0);
    }
    Put32(base, slot_entry, colour);
    if (colour != 0) {
      ctx.r4.u64 = index;
      ctx.r5.u64 = colour + kRtSurface;
      Caller(ctx, base, self)(d3d::kSetRenderTarget, {Device(base)});
      const int32_t height = int32_t(Caller(ctx, base, self).Virtual(colour, 2));
      const int32_t width = int32_t(Caller(ctx, base, self).Virtual(colour, 1));
      ctx.r3.u64 = 0;
      ctx.r4.u64 = 0;
      ctx.r5.s64 = width;
      ctx.r6.s64 = height;
      CallA(ctx, base, addr::Render_SetViewport, self);
      vela::Store8(base, colour + kRtBound, 1);
      vela::Store8(base, colour + kRtColourValid, 0);
      if (vela::Load8(base, colour + kRtTiled) != 0) BeginTiling(ctx, base, colour, GA(kTiledClearColour), self);
      ClearTargets(ctx, base, 7, 0, self);
    }
  }
  CallA(ctx, base, addr::Render_ApplyViewport, self);
}

}  // namespace guest
