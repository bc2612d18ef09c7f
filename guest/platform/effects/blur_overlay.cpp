// The blur overlay: the main picture is copied into the post-effect target, blurred there horizontally and
// vertically, redrawn unblurred into the main target, and the blurred copy is blended over a rectangle.
#include <cmath>

#include "guest/platform/effects/effects_common.h"

namespace guest {

namespace blur_overlay_detail {

using namespace effects;

constexpr uint32_t kResource = 0x83E5EA94u;
constexpr uint32_t kGuard = 0x83E5EAF8u;
constexpr uint32_t kVariant = 0x83A38C6Cu;
constexpr uint32_t kE = 0x82004BB0u;

void PutVertex(uint8_t* base, uint32_t v, float x, float y, uint32_t colour, float u, float w) {
  vela::StoreFloat(base, v, x);
  vela::StoreFloat(base, v + 4, y);
  vela::StoreFloat(base, v + 8, F32(base, kZ));
  vela::Store32(base, v + 12, colour);
  vela::StoreFloat(base, v + 16, u);
  vela::StoreFloat(base, v + 20, w);
}

// The full-screen quad for a texture: only its picture part is sampled.
void FullScreen(uint8_t* base, uint32_t vertices, uint32_t record) {
  const float s = ScaleU(base, record), t = ScaleV(base, record);
  const float one = F32(base, kK1), minus = F32(base, kK2), zero = F32(base, kK0);
  const float zs = float(MulS(zero, s)), zt = float(MulS(zero, t));
  PutVertex(base, vertices, minus, one, 0xFFFFFFFFu, zs, zt);
  PutVertex(base, vertices + 24, minus, minus, 0xFFFFFFFFu, zs, t);
  PutVertex(base, vertices + 48, one, minus, 0xFFFFFFFFu, s, t);
  PutVertex(base, vertices + 72, one, one, 0xFFFFFFFFu, s, zt);
}

// Only the texture coordinates of the full-screen quad, for another texture.
void FullScreenCoords(uint8_t* base, uint32_t vertices, uint32_t record) {
  const float s = ScaleU(base, record), t = ScaleV(base, record), zero = F32(base, kK0);
  const float zs = float(MulS(zero, s)), zt = float(MulS(zero, t));
  const float us[4] = {zs, zs, s, s}, vs[4] = {zt, t, t, zt};
  for (uint32_t i = 0; i < 4; ++i) {
    vela::StoreFloat(base, vertices + 24 * i + 16, us[i]);
    vela::StoreFloat(base, vertices + 24 * i + 20, vs[i]);
  }
}

// The opacity byte: the low 8 bits of (1 - (1 - f1)^2) x E, truncated to a 64-bit integer. q is a single
// difference with the double f1; a is one - q x q as the negated fused multiply-subtract forms it.
uint32_t OpacityByte(const uint8_t* base, double f1) {
  const double one = F32(base, kK1);
  const double q = SubS(one, f1);
  const double a = NegMsubS(q, q, one);
  return uint32_t(TruncToS64(MulS(a, F32(base, kE)))) & 0xFFu;
}

}  // namespace blur_overlay_detail

// Render_DrawBlurOverlay(opacity f1, step f2, left f3, right f4, top f5, bottom f6).
PPC_FUNC(Render_DrawBlurOverlay) {
  using namespace effects;
  namespace B = blur_overlay_detail;
  // The float arguments are used as the full doubles the registers hold.
  const double f1 = ctx.f1.f64, step = ctx.f2.f64;
  const double left = ctx.f3.f64, right = ctx.f4.f64, top = ctx.f5.f64, bottom = ctx.f6.f64;
  const float o = F32(base, kK0);
  if (!(f1 > double(o))) return;
  const uint32_t self = addr::Render_DrawBlurOverlay;
  StackFrame<0x60> frame(ctx, base, 16 + 96);
  const uint32_t targets = frame.Local(0), vertices = frame.Local(16);
  const uint32_t r = GA(B::kResource);
  const uint32_t g = U32(base, kPostEffectTarget);
  const bool variant = U32(base, B::kVariant) != 0;

  BeginScreenPass(ctx, base, self);
  Caller(ctx, base, self)(addr::Display_GetTargets, {targets, 0, targets + 4});
  const uint32_t a = vela::Load32(base, targets), b = vela::Load32(base, targets + 4);
  const uint32_t picture = TargetTexture(ctx, base, a, self);
  B::FullScreen(base, vertices, picture);

  // Pass 1: a copy of the picture in the post-effect target.
  Caller(ctx, base, self)(addr::RenderTarget_AcquireEdram, {g});
  BindTargets(ctx, base, g, 0, self);
  Caller(ctx, base, self)(addr::Render_SetTextureFilter, {0, 1, 1});
  Caller(ctx, base, self)(addr::Render_SetTextureAddressMode, {0, 2, 2});
  Caller(ctx, base, self)(addr::Render_BindTexture, {0, picture});
  Caller(ctx, base, self)(addr::Render_SelectVertexDecl, {1});
  DrawQuads(ctx, base, 1, vertices, 2, self);

  EnsureResource(ctx, base, B::kResource, B::kGuard, addr::BlurOverlayResource_AtExit, self);

  // Pass 2: horizontal blur; the colour target stays the post-effect target.
  const uint32_t t1 = TargetTexture(ctx, base, g, self);
  vela::Store32(base, r + kPeStage0, t1);
  B::FullScreenCoords(base, vertices, t1);
  vela::Store32(base, r + kPeMode, variant ? 3 : 1);
  vela::StoreFloat(base, r + kPeStepY, o);
  vela::StoreFloat(base, r + kPeStepX, float(DivS(step, vela::Load16(base, t1 + kTexWidth))));
  DrawWithResource(ctx, base, vertices, 24, r, self);

  // Pass 3: vertical blur.
  const uint32_t t2 = TargetTexture(ctx, base, g, self);
  BindTargets(ctx, base, g, 0, self);
  vela::StoreFloat(base, r + kPeStepX, o);
  vela::Store32(base, r + kPeMode, variant ? 4 : 2);
  vela::Store32(base, r + kPeStage0, t2);
  vela::StoreFloat(base, r + kPeStepY, float(DivS(step, vela::Load16(base, t2 + kTexHeight))));
  DrawWithResource(ctx, base, vertices, 24, r, self);

  // Pass 4: the unblurred picture back into the main target.
  BindTargets(ctx, base, a, b, self);
  B::FullScreen(base, vertices, picture);
  Caller(ctx, base, self)(addr::Render_SetTextureFilter, {0, 1, 1});
  Caller(ctx, base, self)(addr::Render_SetTextureAddressMode, {0, 2, 2});
  Caller(ctx, base, self)(addr::Render_BindTexture, {0, picture});
  Caller(ctx, base, self)(addr::Render_SelectVertexDecl, {1});
  DrawQuads(ctx, base, 1, vertices, 2, self);

  const uint32_t t3 = TargetTexture(ctx, base, g, self);
  Caller(ctx, base, self)(addr::RenderTarget_ReleaseEdram, {g});

  // Pass 5: the blurred copy blended over the rectangle.
  const float sx = F32(base, kSX), m = F32(base, kM), sy = F32(base, kSY);
  const float s = ScaleU(base, t3), t = ScaleV(base, t3);
  const uint32_t colour = B::OpacityByte(base, f1) * 0x1000000u + 0xFFFFFFu;
  const double xs[4] = {left, left, right, right}, ys[4] = {top, bottom, bottom, top};
  for (uint32_t i = 0; i < 4; ++i) {
    B::PutVertex(base, vertices + 24 * i, float(MulS(sx, SubS(xs[i], m))), float(MulS(sy, SubS(ys[i], m))), colour,
                 float(MulS(s, xs[i])), float(MulS(t, ys[i])));
  }
  CallA(ctx, base, addr::Render_EnableAlphaBlend, self);
  CallA(ctx, base, addr::Render_SetBlendAlpha, self);
  Caller(ctx, base, self)(addr::Render_BindTexture, {0, t3});
  DrawQuads(ctx, base, 1, vertices, 2, self);

  CallA(ctx, base, addr::Render_EnableDepthTest, self);
  CallA(ctx, base, addr::Render_DisableAlphaBlend, self);
}

PPC_FUNC(BlurOverlayResource_AtExit) {
  (void)ctx;
  effects::DestroyResource(base, blur_overlay_detail::kResource);
}

}  // namespace guest
