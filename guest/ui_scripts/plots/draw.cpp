// The plot element's per-frame update, its draw with the dispatch over the draw modes, and its line strips.
#include "guest/core/call.h"
#include "guest/core/image.h"
#include "guest/ui_scripts/plots/plot_element.h"
#include "guest/ui_scripts/plots/routines.h"

namespace guest {

namespace plot_draw {

namespace {

// Decides at each update whether the plot can be drawn, draws it in one of four modes, and builds
// the vertices of its line strips. The update leaves its verdict in the valid bit of the plot
// flags, and the draw tests that bit before it touches any series. The draw packs the colour once,
// then either hands the whole element to the stacked pass or walks the series slots, drawing the
// body of a present series and then its points. The element's state lives in guest memory at fixed
// offsets.
constexpr uint32_t kZero = 0x82000AA0u, kDrawContextPtr = 0x8481899Cu;
// Masking the count before multiplying by 16 keeps the size within 32 bits: the largest masked
// count gives 0xFFFFFFF0.
constexpr uint32_t kVertexBytes = 16, kCountMask = 0x0FFFFFFFu;
constexpr uint32_t kModeLines = 0, kModeArea = 1, kModeSprites = 2, kModeStacked = 3;

}  // namespace

}  // namespace plot_draw

// The plot is valid when it has a track array, no series check fails and at least one slot is
// present. The first failing check ends the loop.
PPC_FUNC(PlotElement_Update) {
  using namespace plots;
  Caller call(ctx, base, addr::PlotElement_Update);
  const uint32_t element = ctx.r3.u32;
  uint32_t ok = vela::Load32(base, element + track::kElementTrackArray) != 0 ? 1 : 0;
  uint32_t any = 0;
  const uint32_t flags = vela::Load32(base, element + plot::kPlotFlags);
  const bool was_valid = (flags & plot::kFlagValid) != 0;
  if (ok != 0) {
    for (uint32_t k = 0; k < plot::kSeriesCount && ok != 0; ++k) {
      ok = call(addr::PlotElement_CheckSeries, {element, k});
      any |= vela::Load32(base, element + plot::kSeries + plot::kSeriesSize * k + series::kPresent);
    }
  }
  if (any == 0) ok = 0;
  // Loaded again instead of reusing flags, so that a bit changed during the series checks is not
  // overwritten from the older copy.
  const uint32_t now = vela::Load32(base, element + plot::kPlotFlags);
  vela::Store32(base, element + plot::kPlotFlags, ok != 0 ? (now | plot::kFlagValid) : (now & ~plot::kFlagValid));
  // Only the step from not valid to valid restarts the reveals and asks for a layout; a plot that
  // stays valid keeps its reveal progress.
  if (ok != 0 && !was_valid) {
    const int32_t count = int32_t(vela::Load32(base, element + plot::kTrackCount));
    const uint32_t tracks = vela::Load32(base, element + track::kElementTrackArray);
    const uint32_t zero = vela::Load32(base, GA(plot_draw::kZero));
    for (int32_t i = 0; i < count; ++i) {
      vela::Store32(base, tracks + track::kSize * uint32_t(i) + track::kValueReveal, zero);
      vela::Store32(base, tracks + track::kSize * uint32_t(i) + track::kTimeReveal, zero);
    }
    vela::Store32(base, element + plot::kBaseFlags,
                  vela::Load32(base, element + plot::kBaseFlags) | plot::kBaseFlagLayout);
  }
  call(addr::UIElement_UpdateBase, {element});
  // The flags are read after the base update, so a layout request raised there is honoured in the
  // same frame.
  if (ok != 0 && (vela::Load32(base, element + plot::kBaseFlags) & plot::kBaseFlagLayout) != 0) {
    call(addr::PlotElement_Layout, {element});
  }
  ctx.r3.u64 = 0;
}

PPC_FUNC(PlotElement_Draw) {
  using namespace plots;
  namespace pd = plot_draw;
  Caller call(ctx, base, addr::PlotElement_Draw);
  const uint32_t element = ctx.r3.u32;
  ctx.r3.u64 = 0;
  // Leaving here is possible because no render state has been changed yet; past this point the
  // culling must be put back at the end.
  if ((vela::Load32(base, element + plot::kBaseFlags) & plot::kBaseFlagDrawn) == 0) return;
  call(addr::Render_SetCullNone);
  call(addr::Render_SetWorldMatrix, {element + plot::kWorldMatrix});
  call(addr::UIElement_ApplyRenderState, {element});
  if ((vela::Load32(base, element + plot::kPlotFlags) & plot::kFlagValid) != 0) {
    // The series are drawn under the plot's own matrix, which replaces the world matrix set for
    // the base state.
    call(addr::Render_SetWorldMatrix, {element + plot::kPlotMatrix});
    const uint32_t colour = call(addr::Color_PackVector, {element + plot::kColour});
    if (vela::Load32(base, element + plot::kDrawMode) == pd::kModeStacked) {
      call(addr::PlotElement_DrawStacked, {element, colour});
    } else {
      for (uint32_t k = 0; k < plot::kSeriesCount; ++k) {
        const uint32_t slot = element + plot::kSeries + plot::kSeriesSize * k;
        if (vela::Load32(base, slot + series::kPresent) == 0) continue;
        const uint32_t count = vela::Load32(base, slot + series::kPointCount);
        const uint32_t xt = vela::Load32(base, slot + series::kXTrack), yt = vela::Load32(base, slot + series::kYTrack);
        const uint32_t mode = vela::Load32(base, element + plot::kDrawMode);
        // An unknown mode, such as 7, skips the points as well as the body.
        if (mode > pd::kModeSprites) continue;
        const uint32_t target = mode == pd::kModeLines  ? addr::PlotElement_DrawLineStrip
                                : mode == pd::kModeArea ? addr::PlotElement_DrawMode1
                                                        : addr::PlotElement_DrawMode2;
        // The body is submitted before the points of the same series.
        call(target, {element, count, xt, yt, colour});
        call(addr::PlotElement_DrawPoints, {element, count, xt, yt, vela::Load32(base, slot + series::kSizeTrack),
                                            vela::Load32(base, slot + series::kImageTrack), colour});
      }
    }
  }
  call(addr::Render_SetCullDefault);
  ctx.r3.u64 = 0;
}

// Turns n keys into vertices of 16 bytes: x at 0, y at 4, z at 8 and colour at 12. Key times of
// track xt give x, and key values of track yt give y.
PPC_FUNC(PlotElement_DrawLineStrip) {
  using namespace plots;
  namespace pd = plot_draw;
  Caller call(ctx, base, addr::PlotElement_DrawLineStrip);
  const uint32_t element = ctx.r3.u32, n = ctx.r4.u32;
  const uint32_t xt = ctx.r5.u32, yt = ctx.r6.u32, colour = ctx.r7.u32;
  const uint32_t buffer = call(addr::FrameArena_Alloc, {(n & pd::kCountMask) * pd::kVertexBytes});
  // The signed test leaves out counts with the top bit set, which the unsigned loop below would
  // take as huge.
  if (int32_t(n) >= 1) {
    const uint32_t swapped = plots::SwapRedBlue(colour);
    const uint32_t z = vela::Load32(base, GA(pd::kZero));
    const uint32_t tracks = vela::Load32(base, element + track::kElementTrackArray);
    for (uint32_t i = 0; i < n; ++i) {
      call(addr::KeyTrack_KeyTimeRevealed, {tracks + track::kSize * xt, i});
      // The reader's result is in f1, so it has to be saved before the next reader call replaces
      // it.
      const float x = float(ctx.f1.f64);
      call(addr::KeyTrack_KeyValueRevealed, {tracks + track::kSize * yt, i});
      const float y = float(ctx.f1.f64);
      const uint32_t v = buffer + pd::kVertexBytes * i;
      vela::StoreFloat(base, v, x);
      vela::StoreFloat(base, v + 4, y);
      vela::Store32(base, v + 8, z);
      vela::Store32(base, v + 12, swapped);
    }
  }
  call(addr::Draw_LineStrip, {vela::Load32(base, GA(pd::kDrawContextPtr)), buffer, n},
       {double(vela::LoadFloat(base, element + plot::kLineWidth))});
}

}  // namespace guest
