// Copying a render target's EDRAM picture into its texture (with an optional clear), and the target's
// two-pass in-place filter.
#include "guest/platform/targets/targets_common.h"

namespace guest {

namespace resolve_detail {

using namespace targets;

// Copies a target's EDRAM picture into a texture through the runtime's resolve call, with an
// optional colour or depth-stencil clear, and filters a target in place with two screen passes.
// RenderTarget_Resolve chooses rectangle, flags and clear values and passes them to a helper that
// loads the registers and stack slots. The filter draws the target's own texture back into the
// target, so it alternates between fetching the texture and binding the target, and restores the
// previously bound pair at the end.
constexpr uint32_t kDefaultClearColour = 0x8201B080u;  // four floats
constexpr uint32_t kColourScale = 0x8200E1FCu;
constexpr uint32_t kDepthZ = 0x8200E1E4u;

// Resolve(device, flags, rectangle, header, 0, 0, 0, colour, depth f1, stencil (9th), 0 (10th)).
void Resolve(vela::PPCContext& ctx, uint8_t* base, const StackFrame<0x60>& frame, uint32_t flags, uint32_t rect,
             uint32_t header, uint32_t colour, float depth, uint32_t stencil, uint32_t from) {
  ctx.r4.u64 = flags;
  ctx.r5.u64 = rect;
  ctx.r6.u64 = header;
  ctx.r7.u64 = 0;
  ctx.r8.u64 = 0;
  ctx.r9.u64 = 0;
  ctx.r10.u64 = colour;
  SetF(ctx.f1, depth);
  // Registers r3 to r10 hold eight integer arguments, so the ninth and tenth go into the caller's
  // stack frame.
  frame.Arg<0>(stencil);
  frame.Arg<1>(0);
  Caller(ctx, base, from)(d3d::kResolve, {Device(base)});
}

}  // namespace resolve_detail

// RenderTarget_Resolve(target r3, texture record r4, clear request r5 or 0).
PPC_FUNC(RenderTarget_Resolve) {
  using namespace targets;
  namespace R = resolve_detail;
  const uint32_t t = ctx.r3.u32, texture = ctx.r4.u32, request = ctx.r5.u32;
  const uint32_t self = addr::RenderTarget_Resolve;
  StackFrame<0x60> frame(ctx, base, 32);
  const uint32_t rect = frame.Local(0), colour = frame.Local(16);
  // A texture of the target's own size gets the exact rectangle, another one the rounded texture
  // size. For an unsplit 100 x 50 target that is 0, 0, 100, 50 or 0, 0, 104, 56.
  const bool whole = vela::Load16(base, texture + kTexWidth) == vela::Load32(base, t + kRtWidth) &&
                     vela::Load16(base, texture + kTexHeight) == vela::Load32(base, t + kRtHeight);
  vela::Store32(base, rect, 0);
  vela::Store32(base, rect + 4, 0);
  vela::Store32(base, rect + 8, vela::Load32(base, t + (whole ? kRtWidth : kRtTextureWidth)));
  vela::Store32(base, rect + 12, vela::Load32(base, t + (whole ? kRtHeight : kRtTextureHeight)));
  CopyAligned16(base, colour, GA(R::kDefaultClearColour), 1);
  float depth = F32(base, kK1);
  uint32_t stencil = 0, flags = 0;
  const uint32_t format = Caller(ctx, base, self).Virtual(t, 3);
  const uint32_t depth_stencil = Caller(ctx, base, self)(addr::Format_IsDepthStencil, {format});
  if (request != 0) {
    const uint32_t what = vela::Load32(base, request);
    // Bit 0 wins over bit 1: a request of 3 sets only 0x100, and its depth and stencil are
    // ignored.
    if (what & 1u) {
      flags = 0x100;
      const float k = F32(base, R::kColourScale);
      for (uint32_t i = 0; i < 4; ++i) {
        vela::StoreFloat(base, colour + 4 * i, float(vela::Load8(base, request + 4 + i)) * k);
      }
    } else if (what & 2u) {
      flags = 0x200;
      depth = vela::LoadFloat(base, request + 8);
      stencil = vela::Load32(base, request + 12);
    }
  }
  // The depth-stencil format adds 0x14, so a request with bit 1 alone ends at 0x214.
  if (depth_stencil == 1) flags |= 0x14;
  const uint32_t header = texture + kTexHeader;
  if (Caller(ctx, base, self)(addr::Texture_IsTiled, {texture}) != 0) {
    R::Resolve(ctx, base, frame, flags, rect, header, colour, depth, stencil, self);
  } else {
    // A linear texture takes the resolve in the tiled layout and is converted back; it gets no clear colour.
    Caller(ctx, base, self)(addr::Texture_Tile, {texture});
    R::Resolve(ctx, base, frame, flags, rect, header, 0, F32(base, kK0), 0, self);
    Caller(ctx, base, self)(addr::Texture_Untile, {texture});
  }
}

// RenderTarget_FilterTwoPass(target r3, mode r4, parameters r5): only mode 1 filters, horizontally then
// vertically through pixel shader 20.
PPC_FUNC(RenderTarget_FilterTwoPass) {
  using namespace targets;
  namespace R = resolve_detail;
  const uint32_t t = ctx.r3.u32, params = ctx.r5.u32;
  if (ctx.r4.u32 != 1) return;
  const uint32_t self = addr::RenderTarget_FilterTwoPass;
  // 16 bytes cover the saved target pair, 96 the four vertices of 24 bytes.
  StackFrame<0x60> frame(ctx, base, 16 + 96);
  const float k = F32(base, kK2), u = F32(base, kK1), o = F32(base, kK0), z = F32(base, R::kDepthZ);
  BeginScreenPass(ctx, base, self);
  const uint32_t saved = frame.Local(0);
  ctx.r3.u64 = saved;
  ctx.r4.u64 = 0;
  ctx.r5.u64 = saved + 4;
  // The pair must be saved before the first BindTargets replaces it.
  CallA(ctx, base, addr::Display_GetTargets, self);
  BindTargets(ctx, base, 0, 0, self);

  uint32_t texture = TargetTexture(ctx, base, t, self);
  const float su = ScaleU(base, texture), sv = ScaleV(base, texture);
  const uint32_t vertices = frame.Local(16);
  const float xs[4] = {k, k, u, u}, ys[4] = {u, k, u, k}, us[4] = {o, o, su, su}, vs[4] = {o, sv, o, sv};
  for (uint32_t i = 0; i < 4; ++i) {
    const uint32_t v = vertices + 24 * i;
    PutVec4(base, v, xs[i], ys[i], z, 0);
    // Has to follow PutVec4, whose fourth component occupies the same four bytes at 12.
    vela::Store32(base, v + 12, 0xFFFFFFFFu);
    vela::StoreFloat(base, v + 16, us[i]);
    vela::StoreFloat(base, v + 20, vs[i]);
  }
  const float step = vela::LoadFloat(base, params + 4), w = vela::LoadFloat(base, params + 8);
  // The first pass puts its step in x: a step of 1 on a texture 640 wide gives 1 / 640 =
  // 0.0015625.
  ShadowRegister(base, true, 0, float(DivS(step, vela::Load16(base, texture + kTexWidth))), o, o, w);

  Caller(ctx, base, self)(addr::Render_BindTexture0, {texture});
  BindTargets(ctx, base, t, 0, self);
  Caller(ctx, base, self)(addr::Render_SetTextureFilter0, {1, 1});
  Caller(ctx, base, self)(addr::Render_SelectVertexDecl, {1});
  DrawQuads(ctx, base, 1, vertices, 20, self);
  BindTargets(ctx, base, 0, 0, self);

  // Asked for again because the first pass has drawn into the target and the second needs that
  // result as its input; the target is unbound while the texture is fetched.
  texture = TargetTexture(ctx, base, t, self);
  BindTargets(ctx, base, t, 0, self);
  ShadowRegister(base, true, 0, o, float(DivS(step, vela::Load16(base, texture + kTexHeight))), o, w);
  DrawQuads(ctx, base, 1, vertices, 20, self);
  BindTargets(ctx, base, vela::Load32(base, saved), vela::Load32(base, saved + 4), self);
}

}  // namespace guest
