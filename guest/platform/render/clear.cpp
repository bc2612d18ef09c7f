// Clear with the clear-state cache: each render target remembers the value of its last clear, so a clear that
// would write what the buffer already holds is skipped. Drawing drops the records.
#include "guest/platform/render/render_common.h"
#include "guest/platform/render/routines.h"

namespace guest {

// Render_Clear(flags r3: bit 0 colour, bit 1 stencil, bit 2 depth; colour r4; stencil r5; depth f1).
PPC_FUNC(Render_Clear) {
  using namespace render;
  const uint32_t request = ctx.r3.u32;
  const uint32_t colour = ctx.r4.u32;
  const uint32_t stencil = ctx.r5.u32;
  const double depth = ctx.f1.f64;

  uint32_t flags = 0;
  const uint32_t target0 = U32(base, kDisplayObjectTable);
  if (target0 != 0 && (request & 1u)) {
    const bool cached =
        vela::Load8(base, target0 + kRtColourValid) != 0 && vela::Load32(base, target0 + kRtClearColour) == colour;
    if (!cached) flags |= 0xFu;
  }
  const uint32_t depth_object = U32(base, kDisplayDepthObject);
  if (depth_object != 0) {
    if (request & 4u) {
      // An unordered comparison (a NaN on either side) counts as different.
      const bool cached = vela::Load8(base, depth_object + kRtDepthValid) != 0 &&
                          double(vela::LoadFloat(base, depth_object + kRtClearDepth)) == depth;
      if (!cached) flags |= 0x10u;
    }
    if (request & 2u) {
      const bool cached = vela::Load8(base, depth_object + kRtStencilValid) != 0 &&
                          vela::Load32(base, depth_object + kRtClearStencil) == stencil;
      if (!cached) flags |= 0x20u;
    }
  }
  if (flags == 0) return;

  // The runtime's colour word has red and blue the other way round from the engine's.
  const uint32_t swapped = (colour & 0xFF00FF00u) | ((colour & 0xFFu) << 16) | ((colour >> 16) & 0xFFu);
  ctx.r4.u64 = 0;
  ctx.r5.u64 = 0;
  ctx.r6.u64 = flags;
  ctx.r7.u64 = swapped;
  ctx.f1.f64 = depth;
  ctx.r9.u64 = stencil;
  ctx.r10.u64 = 0;
  Caller(ctx, base, addr::Render_Clear)(d3d::kClear, {Device(base)});
  CallA(ctx, base, addr::Render_InvalidateClearState, addr::Render_Clear);

  if (flags & 0xFu) {
    const uint32_t t = U32(base, kDisplayObjectTable);
    vela::Store8(base, t + kRtColourValid, 1);
    vela::Store32(base, t + kRtClearColour, colour);
  }
  if ((flags & 0x10u) && U8(base, kDepthTestMirror) != 0) {
    const uint32_t d = U32(base, kDisplayDepthObject);
    vela::Store8(base, d + kRtDepthValid, 1);
    vela::StoreFloat(base, d + kRtClearDepth, float(depth));
  }
  if ((flags & 0x20u) && U8(base, kStencilMirror) != 0) {
    const uint32_t d = U32(base, kDisplayDepthObject);
    vela::Store8(base, d + kRtStencilValid, 1);
    vela::Store32(base, d + kRtClearStencil, stencil);
  }
}

// Drawing spoils the colour records of every bound colour target, and the depth or stencil record only while
// that test is on (with the test off, drawing is taken not to write the buffer).
PPC_FUNC(Render_InvalidateClearState) {
  using namespace render;
  (void)ctx;
  for (uint32_t i = 0; i < 4; ++i) {
    const uint32_t t = U32(base, kDisplayObjectTable + 4 * i);
    if (t == 0) continue;
    vela::Store8(base, t + kRtTextureFresh, 0);
    vela::Store8(base, t + kRtColourValid, 0);
  }
  const uint32_t d = U32(base, kDisplayDepthObject);
  if (d == 0) return;
  const bool depth_test = U8(base, kDepthTestMirror) != 0;
  const bool stencil_test = U8(base, kStencilMirror) != 0;
  if (depth_test || stencil_test) vela::Store8(base, d + kRtTextureFresh, 0);
  if (depth_test) vela::Store8(base, d + kRtDepthValid, 0);
  if (stencil_test) vela::Store8(base, d + kRtStencilValid, 0);
}

}  // namespace guest
