// The soft shadow of a fighter sprite in the shadow layer: the sprite's silhouette squashed into a slanted
// band at the ground line, in translucent black, drawn as a grid of copies with small offsets so that its
// edges look soft.
#include <algorithm>
#include <cstdint>

#include "guest/console/routines.h"
#include "guest/core/call.h"
#include "guest/core/convert.h"
#include "guest/core/image.h"
#include "guest/presentation/quads/vertex_calls.h"
#include "guest/presentation/sprites/routines.h"
#include "guest/presentation/sprites/sprite_draw.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace presentation_sprite_shadow {

using namespace presentation_sprites;

constexpr uint32_t kShadowScale = 0x83A21268u;
constexpr uint32_t kLiftA = 0x83A21B08u, kLiftB = 0x83A21A80u;
// The lift tables hold one float per fighter id the game uses: 0x88 bytes lie between their starts.
constexpr uint32_t kGroundOffset = 0x82000E10u;  // a double
constexpr uint32_t kSlant = 0x82000CE0u, kScreenOffset = 0x82000AE8u;
constexpr uint32_t kLiftFactor = 0x82000E08u, kTallFactor = 0x82000E00u, kGround = 0x82000E04u;
constexpr uint32_t kFirstOffset = 0x82000A2Cu, kMarkerLift = 0x82000DFCu;
constexpr uint32_t kShadowColour = 0x22000000u;
// Copies per axis at most: the game's offsets give three; a unit that does not step the offset past itself
// (0, negative or far smaller than the first offset) would otherwise never end the grid.
constexpr int kMostCopies = 16;

}  // namespace presentation_sprite_shadow

void presentation_sprites::DrawShadow(Caller& call, uint8_t* base, const Sprite& s) {
  using namespace presentation_sprite_shadow;
  using presentation_vertices::PutTextured;
  call(addr::Console_memcpy, {s.shadow, s.corners, kCornerBytes});

  const double g = double(float(double(float(WrapNeg(VerticalScroll(base)))) +
                                vela::LoadDouble(base, GA(kGroundOffset))));
  const double unit = Constant(base, kUnit), screen_h = Constant(base, kScreenHeight);
  const double scale = double(vela::LoadFloat(base, GA(kShadowScale)));
  const double band_base =
      DivS(MulS(SubS(Constant(base, kScreenOffset), g), screen_h), Constant(base, kHeightReference));
  const double lift = MulS(scale, Constant(base, kLiftFactor));
  const double tall = MulS(Constant(base, kTallFactor), unit);
  const double ground = Constant(base, kGround);
  const double limit = MulS(SubS(unit, scale), screen_h);
  const double ww = MulS(s.w, unit);
  const double slant = Constant(base, kSlant);

  // x: the upper edge shifted sideways by the slant, the lower edge under the sprite.
  double xs[4] = {AddS(s.x, slant), s.x, AddS(AddS(s.x, ww), slant), AddS(s.x, ww)};
  // y: the lower edge on the ground line, the upper edge kept inside the band.
  const double low_edge = AddS(ground, band_base), top_bound = AddS(limit, band_base);
  const double lo = std::min(top_bound, low_edge), hi = std::max(top_bound, low_edge);
  double top = MaddS(-tall, lift, low_edge);
  if (top < lo) {
    top = lo;
  } else if (top > hi) {
    top = hi;
  }
  double ys[4] = {top, low_edge, top, low_edge};

  // The lower corners lifted per fighter (image 0xDEAD by one constant); a fighter id past the tables reads
  // the floats after them, as the game does.
  const uint32_t id = s.image & 0xFFu;
  const double none = Constant(base, kBase);
  double a = none, b = none;
  if (s.image == 0xDEAD) {
    a = b = Constant(base, kMarkerLift);
  } else {
    a = double(vela::LoadFloat(base, GA(kLiftA) + 4 * id));
    b = double(vela::LoadFloat(base, GA(kLiftB) + 4 * id));
  }
  if (!(a == none && b == none)) {
    ys[s.mirror_x ? 1 : 3] = AddS(ys[s.mirror_x ? 1 : 3], a);
    ys[s.mirror_x ? 3 : 1] = AddS(ys[s.mirror_x ? 3 : 1], b);
  }
  const double z = MulS(double(WrapSub(8, int32_t(s.layer))), Constant(base, kLayerDepth));
  for (uint32_t i = 0; i < 4; ++i) {
    const uint32_t c = s.shadow + kCornerSize * i;
    vela::StoreFloat(base, c + kCornerX, float(xs[i]));
    vela::StoreFloat(base, c + kCornerY, float(ys[i]));
    vela::StoreFloat(base, c + kCornerZ, float(z));
    vela::Store32(base, c + kCornerColour, kShadowColour);
  }

  const double first = Constant(base, kFirstOffset);
  int across = 0;
  for (double ox = first; ox <= unit && across < kMostCopies; ox = AddS(ox, unit), ++across) {
    int down = 0;
    for (double oy = first; oy <= unit && down < kMostCopies; oy = AddS(oy, unit), ++down) {
      const uint32_t block = presentation_vertices::TakeArena(call, kCornerBytes);
      for (uint32_t i = 0; i < 4; ++i) {
        const uint32_t c = s.shadow + kCornerSize * i;
        PutTextured(call, block + kCornerSize * i, s.temp, AddS(FloatAt(base, c + kCornerX), ox),
                    AddS(SubS(screen_h, FloatAt(base, c + kCornerY)), oy), FloatAt(base, c + kCornerZ),
                    FloatAt(base, c + kCornerU), FloatAt(base, c + kCornerV), kShadowColour);
      }
      call(addr::Render_SetTextureFilter0, {0, 0});
      call(addr::Render_DrawTexturedPrimitives, {presentation_vertices::kTriangleStrip, 4, block});
    }
  }
}

}  // namespace guest
