// The depth blur: the main picture and the depth buffer are combined into the post-effect target, blurred
// there horizontally and vertically, and composited back into the main target.
#include "guest/platform/effects/effects_common.h"

namespace guest {

namespace depth_blur_detail {

using namespace effects;

constexpr uint32_t kResource = 0x83E5EA2Cu;
constexpr uint32_t kGuard = 0x83E5EA90u;
constexpr uint32_t kClearFlag = 0x83A38C69u;
constexpr uint32_t kClearColour = 0x83E5EA28u;

// The depth texture's fetch constant: data format (word +60, bits 0..5) and component selectors (word +68,
// bits 1..12); every other bit is kept.
void PatchFetch(uint8_t* base, uint32_t record, uint32_t format, uint32_t selectors) {
  const uint32_t w1 = record + 60, w3 = record + 68;
  vela::Store32(base, w1, (vela::Load32(base, w1) & ~0x3Fu) | (format & 0x3Fu));
  vela::Store32(base, w3, (vela::Load32(base, w3) & ~0x1FFEu) | ((selectors & 0xFFFu) << 1));
}

// The rectangle's four 32-byte vertices (x, y, z, colour left as it is, ua, va, ub, vb).
struct Rect {
  double left, right, top, bottom;
};

void PutPositions(uint8_t* base, uint32_t vertices, const Rect& r) {
  const float sx = F32(base, kSX), m = F32(base, kM), sy = F32(base, kSY), z = F32(base, kZ);
  const double xs[4] = {r.left, r.right, r.left, r.right}, ys[4] = {r.top, r.top, r.bottom, r.bottom};
  for (uint32_t i = 0; i < 4; ++i) {
    const uint32_t v = vertices + 32 * i;
    vela::StoreFloat(base, v, float(MulS(sx, SubS(xs[i], m))));
    vela::StoreFloat(base, v + 4, float(MulS(sy, SubS(ys[i], m))));
    vela::StoreFloat(base, v + 8, z);
  }
}

// Texture coordinates of one stage (0: +16, 1: +24) scaled by the texture's picture-to-storage ratio.
void PutCoords(uint8_t* base, uint32_t vertices, const Rect& r, uint32_t stage, uint32_t record) {
  const float s = ScaleU(base, record), t = ScaleV(base, record);
  const double us[4] = {r.left, r.right, r.left, r.right}, vs[4] = {r.top, r.top, r.bottom, r.bottom};
  for (uint32_t i = 0; i < 4; ++i) {
    const uint32_t v = vertices + 32 * i + 16 + 8 * stage;
    vela::StoreFloat(base, v, float(MulS(s, us[i])));
    vela::StoreFloat(base, v + 4, float(MulS(t, vs[i])));
  }
}

}  // namespace depth_blur_detail

// Render_DrawDepthBlur(blur variant r3, strength f1, step f2, parameter B f3, left f4, right f5, top f6,
// bottom f7).
PPC_FUNC(Render_DrawDepthBlur) {
  using namespace effects;
  namespace D = depth_blur_detail;
  const uint32_t variant = ctx.r3.u32;
  // The float arguments are used as the full doubles the registers hold; the two parameters are stored
  // rounded to single.
  const double strength = ctx.f1.f64, step = ctx.f2.f64, param_b = ctx.f3.f64;
  const D::Rect rect{ctx.f4.f64, ctx.f5.f64, ctx.f6.f64, ctx.f7.f64};
  const float u = F32(base, kK1), o = F32(base, kK0);
  if (!(strength > double(o))) return;
  const uint32_t self = addr::Render_DrawDepthBlur;
  StackFrame<0x60> frame(ctx, base, 16 + 128);
  const uint32_t targets = frame.Local(0), vertices = frame.Local(16);
  const uint32_t r = GA(D::kResource);
  const uint32_t g = U32(base, kPostEffectTarget);

  BeginScreenPass(ctx, base, self);
  Caller(ctx, base, self)(addr::Display_GetTargets, {targets, 0, targets + 4});
  const uint32_t a = vela::Load32(base, targets), b = vela::Load32(base, targets + 4);
  const uint32_t picture = TargetTexture(ctx, base, a, self);
  const uint32_t depth = TargetTexture(ctx, base, b, self);
  D::PatchFetch(base, depth, 6, 0x60A);
  D::PutPositions(base, vertices, rect);
  D::PutCoords(base, vertices, rect, 0, picture);
  D::PutCoords(base, vertices, rect, 1, depth);

  EnsureResource(ctx, base, D::kResource, D::kGuard, addr::DepthBlurResource_AtExit, self);
  vela::Store32(base, r + kPeMode, 0);
  vela::Store32(base, r + kPeStage0, picture);
  vela::Store32(base, r + kPeStage1, depth);
  // The sizes are converted exactly and each quotient rounded once.
  vela::StoreFloat(base, r + kPeStepY, float(DivS(u, double(int32_t(Caller(ctx, base, self).Virtual(g, 2))))));
  vela::StoreFloat(base, r + kPeStepX, float(DivS(u, double(int32_t(Caller(ctx, base, self).Virtual(g, 1))))));

  // Pass 1: the picture and the depth buffer combined into the post-effect target.
  Caller(ctx, base, self)(addr::RenderTarget_AcquireEdram, {g});
  BindTargets(ctx, base, g, 0, self);
  if (U8(base, D::kClearFlag) != 0) ClearTargets(ctx, base, 1, U32(base, D::kClearColour), self);
  Caller(ctx, base, self)(addr::Render_SetTextureFilter, {0, 1, 1});
  Caller(ctx, base, self)(addr::Render_SetTextureFilter, {1, 1, 1});
  Caller(ctx, base, self)(addr::Render_SetTextureAddressMode, {0, 2, 2});
  Caller(ctx, base, self)(addr::Render_SetTextureAddressMode, {1, 2, 2});
  Caller(ctx, base, self)(addr::Render_SelectVertexDecl, {2});
  DrawWithResource(ctx, base, vertices, 32, r, self);
  BindTargets(ctx, base, 0, 0, self);

  // Pass 2: horizontal blur in place.
  const uint32_t t1 = TargetTexture(ctx, base, g, self);
  vela::Store32(base, r + kPeStage0, t1);
  vela::Store32(base, r + kPeMode, variant == 0 ? 5 : 6);
  D::PutCoords(base, vertices, rect, 0, t1);
  vela::StoreFloat(base, r + kPeStepY, o);
  vela::StoreFloat(base, r + kPeParamA, float(strength));
  vela::StoreFloat(base, r + kPeParamB, float(param_b));
  vela::StoreFloat(base, r + kPeStepX, float(DivS(step, vela::Load16(base, t1 + kTexWidth))));
  BindTargets(ctx, base, g, 0, self);
  DrawWithResource(ctx, base, vertices, 32, r, self);
  BindTargets(ctx, base, 0, 0, self);

  // Pass 3: vertical blur in place.
  const uint32_t t2 = TargetTexture(ctx, base, g, self);
  BindTargets(ctx, base, g, 0, self);
  vela::StoreFloat(base, r + kPeStepX, o);
  vela::Store32(base, r + kPeStage0, t2);
  vela::StoreFloat(base, r + kPeStepY, float(DivS(step, vela::Load16(base, t2 + kTexHeight))));
  DrawWithResource(ctx, base, vertices, 32, r, self);

  BindTargets(ctx, base, a, 0, self);
  Caller(ctx, base, self)(addr::RenderTarget_ReleaseEdram, {g});

  // Pass 4: the blurred image composited with the picture into the main target.
  vela::Store32(base, r + kPeStage0, picture);
  vela::Store32(base, r + kPeMode, 7);
  vela::Store32(base, r + kPeStage1, TargetTexture(ctx, base, g, self));
  D::PutCoords(base, vertices, rect, 0, picture);
  D::PutCoords(base, vertices, rect, 1, t2);
  Caller(ctx, base, self)(addr::Render_SelectVertexDecl, {2});
  DrawWithResource(ctx, base, vertices, 32, r, self);

  D::PatchFetch(base, depth, 22, 0xB48);
  BindTargets(ctx, base, a, b, self);
  CallA(ctx, base, addr::Render_EnableDepthTest, self);
}

PPC_FUNC(DepthBlurResource_AtExit) {
  (void)ctx;
  effects::DestroyResource(base, depth_blur_detail::kResource);
}

}  // namespace guest
