// The front-end's small drawers: the progress row of twelve cells, the two images of the versus screen, the
// cycle marker that steps through three textures every three frames, and the zoom image that grows, holds
// and shrinks as its scale advances once per call.
#include <cstdint>

#include "guest/core/arc.h"
#include "guest/core/call.h"
#include "guest/core/convert.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/presentation/frontend/frontend.h"
#include "guest/presentation/frontend/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace presentation_frontend {

constexpr uint32_t kProgressRowIds = 0x83A212C8u, kProgressRowState = 0x83BE5A74u, kProgressCells = 12;
constexpr uint32_t kMode9ImageFixed = 0x83BE5900u, kMode9ImageTable = 0x83BE5908u, kMode9ImageIndex = 0x480u;
constexpr uint32_t kCycleMarkerArt = 0x83BE594Cu, kFightFrameCounter = 0x83E37F78u;
constexpr uint32_t kZoomImageTable = 0x83BE2F20u, kZoomImageIndex = 0x83A21304u, kZoomImageScale = 0x83BE5AC0u;
constexpr uint32_t kDimmedProgressCell = 0xFF555555u;

constexpr uint32_t kRowLeft = 0x82000AA0u;
constexpr uint32_t kZoomFloor = 0x82000AA0u, kZoomFull = 0x82000A30u, kZoomStep = 0x82000D08u;
constexpr uint32_t kZoomLeft = 0x82000D0Cu, kZoomEnd = 0x82000D10u, kZoomHoldEnd = 0x82000D14u;
constexpr uint32_t kZoomAspect = 0x82000D18u, kZoomTop = 0x82000CD4u, kZoomOrigin = 0x82000AE8u;

}  // namespace presentation_frontend

// Twelve square cells edge to edge, each a placeholder, a lit icon or a dimmed icon; an id of -1 in the first
// cell hides the row.
PPC_FUNC(ScreenArt_DrawProgressRow) {
  using namespace presentation_frontend;
  Caller call(ctx, base, addr::ScreenArt_DrawProgressRow);
  StackFrame<0x60> frame(ctx, base);
  double x = F(base, kRowLeft);
  const double y = F(base, kCellSize);
  if (SWord(base, kProgressRowIds) == kNoFighter) return;
  for (uint32_t i = 0; i < kProgressCells; ++i) {
    const int32_t state = SWord(base, kProgressRowState + 4 * i);
    uint32_t art = Word(base, kProgressPlaceholderArt), colour = kWhite;
    if (state != 0) {
      art = Entry(base, kFighterIconTable, SWord(base, kProgressRowIds + 4 * i));
      colour = state == 1 ? kWhite : kDimmedProgressCell;
    }
    const double size = F(base, kCellSize);
    DrawArt(call, art, x, y, size, size, colour, false);
    x = AddS(x, F(base, kCellSize));
  }
}

// The versus screen's fixed image and the one its work-RAM index picks.
PPC_FUNC(ScreenArt_DrawMode9Images) {
  using namespace presentation_frontend;
  Caller call(ctx, base, addr::ScreenArt_DrawMode9Images);
  StackFrame<0x60> frame(ctx, base);
  DrawArt(call, base, Word(base, kMode9ImageFixed), {0x82000CF8u, 0x82000CFCu, 0x82000CD4u, 0x82000AE8u}, kWhite,
          false);
  const int16_t index = int16_t(vela::Load16(base, Arc(base).A(5) + kMode9ImageIndex));
  DrawArt(call, base, Entry(base, kMode9ImageTable, index),
          {0x82000CF0u, 0x82000CF4u, 0x82000BE0u, 0x82000AE8u}, kWhite, false);
}

// Texture 0, 1 or 2 for three frames each, in step with the fight's frame counter; a missing one is left out.
PPC_FUNC(ScreenArt_DrawCycleMarker) {
  using namespace presentation_frontend;
  const uint32_t phase = (Word(base, kFightFrameCounter) % 9u) / 3u;
  const uint32_t art = Word(base, kCycleMarkerArt + 4 * phase);
  if (art == 0) return;
  Caller call(ctx, base, addr::ScreenArt_DrawCycleMarker);
  StackFrame<0x60> frame(ctx, base);
  DrawArt(call, base, art, {0x82000AD0u, 0x82000D1Cu, 0x82000D20u, 0x82000AE8u}, kWhite, false);
}

// The zoom image at its own aspect ratio and the visible scale of its progress, then one step of progress,
// kept between the floor and the end value. An index from game state past the seven images reads the data
// after them; art that did not load and a texture of no height draw nothing; the progress still moves.
PPC_FUNC(ZoomImage_Draw) {
  using namespace presentation_frontend;
  Caller call(ctx, base, addr::ZoomImage_Draw);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t scale_at = GA(kZoomImageScale);
  const double s = double(vela::LoadFloat(base, scale_at));
  if (const uint32_t art = Entry(base, kZoomImageTable, SWord(base, kZoomImageIndex)); art != 0) {
    const uint32_t descriptor = call(addr::SubObjectAt4, {art});
    const double w = double(call(addr::TextureDesc_GetWidth, {descriptor}) & 0xFFFFu);
    const double h = double(call(addr::TextureDesc_GetHeight, {descriptor}) & 0xFFFFu);
    if (h != 0) {
      const double aspect = MulS(DivS(w, h), F(base, kZoomAspect));
      call(addr::Render_BindTexture0, {descriptor});
      double k = s;
      if (s > F(base, kZoomHoldEnd)) {
        k = SubS(F(base, kZoomEnd), s);
      } else if (s > F(base, kZoomFull)) {
        k = F(base, kZoomFull);
      }
      const double size = F(base, kCellSize), origin = F(base, kZoomOrigin);
      const double height = MulS(k, size), width = MulS(k, MulS(aspect, size));
      const double y = SubS(F(base, kZoomTop), MulS(k, origin));
      const double x = SubS(F(base, kZoomLeft), MulS(k, MulS(aspect, origin)));
      call(addr::SpriteQuad_BuildScaled, {0, 0, 0, 0, kWhite, 0}, {x, y, width, height});
    }
  }
  const double t = AddS(s, F(base, kZoomStep));
  double next = t;
  if (F(base, kZoomFloor) > t) {
    next = F(base, kZoomFloor);
  } else if (F(base, kZoomEnd) < t) {
    next = F(base, kZoomEnd);
  }
  vela::StoreFloat(base, scale_at, float(next));
}

}  // namespace guest
