// Render-state and stencil wrappers: each loads the device from RenderDevice and calls one Direct3D setter,
// a few also keep an engine-side mirror (depth test, stencil test, cull mode).
#include "guest/platform/render/render_common.h"
#include "guest/platform/render/routines.h"

namespace guest {

namespace state_detail {

using namespace render;

// A fixed blend: operation, source factor, destination factor, in that order.
void SetBlend(vela::PPCContext& ctx, uint8_t* base, uint32_t self, uint32_t op, uint32_t src, uint32_t dst) {
  // Each call loads the device afresh, and `self` is the address of the public wrapper, so the
  // call is made on behalf of that wrapper and not of this helper.
  Caller(ctx, base, self)(d3d::kSetBlendOp, {Device(base), op});
  Caller(ctx, base, self)(d3d::kSetSrcBlend, {Device(base), src});
  Caller(ctx, base, self)(d3d::kSetDestBlend, {Device(base), dst});
}

// A stencil wrapper's per-face call: the front setter for a nonzero face, else the back one.
void SetFace(vela::PPCContext& ctx, uint8_t* base, uint32_t face, uint32_t front, uint32_t back, uint32_t value,
             uint32_t from) {
  Caller(ctx, base, from)(face != 0 ? front : back, {Device(base), value});
}

}  // namespace state_detail

PPC_FUNC(Render_EnableAlphaTest) {
  using namespace render;
  Caller(ctx, base, addr::Render_EnableAlphaTest)(d3d::kSetAlphaTestEnable, {Device(base), 1});
}
PPC_FUNC(Render_DisableAlphaTest) {
  using namespace render;
  Caller(ctx, base, addr::Render_DisableAlphaTest)(d3d::kSetAlphaTestEnable, {Device(base), 0});
}
// The mirror byte is stored before the call: the clear logic reads it to know whether drawing writes depth.
PPC_FUNC(Render_EnableDepthTest) {
  using namespace render;
  Put8(base, kDepthTestMirror, 1);
  Caller(ctx, base, addr::Render_EnableDepthTest)(d3d::kSetZEnable, {Device(base), 1});
}
// Clears the same mirror byte that Render_EnableDepthTest sets, also before the setter, so the two
// routines must stay a pair.
PPC_FUNC(Render_DisableDepthTest) {
  using namespace render;
  Put8(base, kDepthTestMirror, 0);
  Caller(ctx, base, addr::Render_DisableDepthTest)(d3d::kSetZEnable, {Device(base), 0});
}
// Depth writes have no mirror here: kDepthTestMirror follows the depth test alone and is not
// changed by this routine or its counterpart.
PPC_FUNC(Render_EnableDepthWrite) {
  using namespace render;
  Caller(ctx, base, addr::Render_EnableDepthWrite)(d3d::kSetZWriteEnable, {Device(base), 1});
}
PPC_FUNC(Render_DisableDepthWrite) {
  using namespace render;
  Caller(ctx, base, addr::Render_DisableDepthWrite)(d3d::kSetZWriteEnable, {Device(base), 0});
}
PPC_FUNC(Render_EnableAlphaBlend) {
  using namespace render;
  Caller(ctx, base, addr::Render_EnableAlphaBlend)(d3d::kSetAlphaBlendEnable, {Device(base), 1});
}
PPC_FUNC(Render_DisableAlphaBlend) {
  using namespace render;
  Caller(ctx, base, addr::Render_DisableAlphaBlend)(d3d::kSetAlphaBlendEnable, {Device(base), 0});
}

// Re-applies the mode last given to Render_SetCullMode (a pass that turned culling off restores it so).
PPC_FUNC(Render_SetCullDefault) {
  using namespace render;
  Caller(ctx, base, addr::Render_SetCullDefault)(d3d::kSetCullMode, {Device(base), U32(base, kRenderCullMode)});
}
// Leaves kRenderCullMode alone, which is what lets Render_SetCullDefault bring the earlier mode
// back: after SetCullMode(m), SetCullNone and SetCullDefault, the device is at m again.
PPC_FUNC(Render_SetCullNone) {
  using namespace render;
  Caller(ctx, base, addr::Render_SetCullNone)(d3d::kSetCullMode, {Device(base), 0});
}
PPC_FUNC(Render_SetCullMode) {
  using namespace render;
  // The mode is copied out of r3 because the setter call puts the device there, and the mirror
  // store below still needs it.
  const uint32_t mode = ctx.r3.u32;
  Caller(ctx, base, addr::Render_SetCullMode)(d3d::kSetCullMode, {Device(base), mode});
  Put32(base, kRenderCullMode, mode);
}

// The mask has one bit per channel, red 1, green 2, blue 4 and alpha 8, so 15 enables all four and
// the 8 below leaves alpha alone.
PPC_FUNC(Render_SetColorWriteAll) {
  using namespace render;
  Caller(ctx, base, addr::Render_SetColorWriteAll)(d3d::kSetColorWriteEnable0, {Device(base), 15});
}
PPC_FUNC(Render_SetColorWriteAlphaOnly) {
  using namespace render;
  Caller(ctx, base, addr::Render_SetColorWriteAlphaOnly)(d3d::kSetColorWriteEnable0, {Device(base), 8});
}

PPC_FUNC(Render_SetWireframe) {
  using namespace render;
  // Any nonzero argument selects the same fill value. r3 is read while the argument list is built,
  // before the call replaces it with the device.
  Caller(ctx, base, addr::Render_SetWireframe)(d3d::kSetFillMode, {Device(base), ctx.r3.u32 != 0 ? 0x25u : 0u});
}

// The function first, then the reference (an integer the runtime scales).
PPC_FUNC(Render_SetAlphaTestFunc) {
  using namespace render;
  // Both arguments are saved before the first setter, which takes the device in r3 and the
  // function in r4 and so would destroy the reference.
  const uint32_t func = ctx.r3.u32;
  const uint32_t ref = ctx.r4.u32;
  Caller(ctx, base, addr::Render_SetAlphaTestFunc)(d3d::kSetAlphaFunc, {Device(base), func});
  Caller(ctx, base, addr::Render_SetAlphaTestFunc)(d3d::kSetAlphaRef, {Device(base), ref});
}

PPC_FUNC(Render_SetDepthFunc) {
  using namespace render;
  Caller(ctx, base, addr::Render_SetDepthFunc)(d3d::kSetZFunc, {Device(base), ctx.r3.u32});
}

// The three numbers are operation, source factor and destination factor. These wrappers don't
// touch the blend enable, so their settings only show while Render_EnableAlphaBlend is in effect.
PPC_FUNC(Render_SetBlendAlpha) { state_detail::SetBlend(ctx, base, addr::Render_SetBlendAlpha, 0, 6, 7); }
PPC_FUNC(Render_SetBlendAdditive) { state_detail::SetBlend(ctx, base, addr::Render_SetBlendAdditive, 0, 6, 1); }
// Uses the same factors as the additive blend, 6 and 1; only the operation differs, 4 instead of
// 0.
PPC_FUNC(Render_SetBlendSubtractive) { state_detail::SetBlend(ctx, base, addr::Render_SetBlendSubtractive, 4, 6, 1); }
PPC_FUNC(Render_SetBlendScreen) { state_detail::SetBlend(ctx, base, addr::Render_SetBlendScreen, 0, 9, 5); }
// Sets factors only and does not switch blending off; that takes Render_DisableAlphaBlend.
PPC_FUNC(Render_SetBlendOpaque) { state_detail::SetBlend(ctx, base, addr::Render_SetBlendOpaque, 0, 1, 0); }
PPC_FUNC(Render_SetBlendMultiply) { state_detail::SetBlend(ctx, base, addr::Render_SetBlendMultiply, 0, 8, 7); }
// Max and min share the factors 1 and 1 and are told apart by the operation alone.
PPC_FUNC(Render_SetBlendMax) { state_detail::SetBlend(ctx, base, addr::Render_SetBlendMax, 3, 1, 1); }
PPC_FUNC(Render_SetBlendMin) { state_detail::SetBlend(ctx, base, addr::Render_SetBlendMin, 2, 1, 1); }

// The engine's blend modes 0..7 (opaque, alpha, additive, subtractive, screen, multiply, max, min); any other
// value changes nothing. The mode routine is reached by a jump, so it returns to this routine's caller.
PPC_FUNC(Render_SetBlendMode) {
  using namespace render;
  // The mode number is the index, so the order of entries matters and differs from the order of
  // the definitions above: mode 0 is opaque, mode 4 is screen.
  static constexpr uint32_t kModes[8] = {addr::Render_SetBlendOpaque,   addr::Render_SetBlendAlpha,
                                         addr::Render_SetBlendAdditive, addr::Render_SetBlendSubtractive,
                                         addr::Render_SetBlendScreen,   addr::Render_SetBlendMultiply,
                                         addr::Render_SetBlendMax,      addr::Render_SetBlendMin};
  const uint32_t mode = ctx.r3.u32;
  // The comparison is unsigned, so a negative mode such as -1 (0xFFFFFFFF) is rejected too and
  // can't index outside the table.
  if (mode > 7) return;
  TailA(ctx, base, kModes[mode]);
}

// Stencil wrappers. Three of them keep StencilMirror, stored before their setters.
PPC_FUNC(Render_EnableStencilWrite) {
  using namespace render;
  // The reference is kept aside because the two setters before its use overwrite the argument
  // registers.
  const uint32_t ref = ctx.r3.u32;
  Put8(base, kStencilMirror, 1);
  Caller(ctx, base, addr::Render_EnableStencilWrite)(d3d::kSetStencilEnable, {Device(base), 1});
  // Only the front pass operation and front reference are set. The compare function, masks and
  // back-face state stay as earlier calls left them, and a front pass operation from
  // Render_SetStencilOps is replaced, so call that afterwards if it should win.
  Caller(ctx, base, addr::Render_EnableStencilWrite)(d3d::kSetStencilPassFront, {Device(base), 2});
  Caller(ctx, base, addr::Render_EnableStencilWrite)(d3d::kSetStencilRefFront, {Device(base), ref});
}

// Goes one step further than Render_DisableStencil by also zeroing the front reference;
// operations, masks and the back reference are not touched.
PPC_FUNC(Render_ResetStencil) {
  using namespace render;
  Put8(base, kStencilMirror, 0);
  Caller(ctx, base, addr::Render_ResetStencil)(d3d::kSetStencilEnable, {Device(base), 0});
  Caller(ctx, base, addr::Render_ResetStencil)(d3d::kSetStencilRefFront, {Device(base), 0});
}

// Switches on separate back-face state but fills in none of it; Render_SetStencilFunc and
// Render_SetStencilOps do that, one call per face. Neither Render_ResetStencil nor
// Render_DisableStencil sends the two-sided switch, so disabling stencil through them does not ask
// for it to be cleared.
PPC_FUNC(Render_EnableTwoSidedStencil) {
  using namespace render;
  Put8(base, kStencilMirror, 1);
  Caller(ctx, base, addr::Render_EnableTwoSidedStencil)(d3d::kSetStencilEnable, {Device(base), 1});
  Caller(ctx, base, addr::Render_EnableTwoSidedStencil)(d3d::kSetTwoSidedStencil, {Device(base), 1});
}

// The front reference survives this call, unlike with Render_ResetStencil, so a later enable can
// go on using it.
PPC_FUNC(Render_DisableStencil) {
  using namespace render;
  Put8(base, kStencilMirror, 0);
  Caller(ctx, base, addr::Render_DisableStencil)(d3d::kSetStencilEnable, {Device(base), 0});
}

PPC_FUNC(Render_SetStencilFunc) {
  using namespace render;
  // All four arguments are read before the first setter, which reuses r3 and r4. One call covers
  // one face: face 1 goes to the three front setters, face 0 to the three back ones, so setting
  // both faces takes two calls. The stencil enable and its mirror are not changed.
  const uint32_t face = ctx.r3.u32, func = ctx.r4.u32, ref = ctx.r5.u32, mask = ctx.r6.u32;
  const uint32_t self = addr::Render_SetStencilFunc;
  state_detail::SetFace(ctx, base, face, d3d::kSetStencilFuncFront, d3d::kSetStencilFuncBack, func, self);
  state_detail::SetFace(ctx, base, face, d3d::kSetStencilRefFront, d3d::kSetStencilRefBack, ref, self);
  state_detail::SetFace(ctx, base, face, d3d::kSetStencilMaskFront, d3d::kSetStencilMaskBack, mask, self);
}

PPC_FUNC(Render_SetStencilMask) {
  using namespace render;
  // With a single setter the arguments can be read straight from the registers, as they are
  // evaluated before the call is made.
  state_detail::SetFace(ctx, base, ctx.r3.u32, d3d::kSetStencilMaskFront, d3d::kSetStencilMaskBack, ctx.r4.u32,
                        addr::Render_SetStencilMask);
}

PPC_FUNC(Render_SetStencilOps) {
  using namespace render;
  // The operations arrive in the order stencil fail, depth fail, pass, and are saved first because
  // three setter calls follow. Swapping two of them would still compile, as all are plain
  // integers.
  const uint32_t face = ctx.r3.u32, fail = ctx.r4.u32, zfail = ctx.r5.u32, pass = ctx.r6.u32;
  const uint32_t self = addr::Render_SetStencilOps;
  state_detail::SetFace(ctx, base, face, d3d::kSetStencilFailFront, d3d::kSetStencilFailBack, fail, self);
  state_detail::SetFace(ctx, base, face, d3d::kSetStencilZFailFront, d3d::kSetStencilZFailBack, zfail, self);
  state_detail::SetFace(ctx, base, face, d3d::kSetStencilPassFront, d3d::kSetStencilPassBack, pass, self);
}

}  // namespace guest
