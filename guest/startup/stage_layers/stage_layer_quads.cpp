// The stage backdrop's background pass and the two quad drawers every stage layer ends on.
#include <cmath>
#include <cstdint>

#include "guest/core/arc.h"
#include "guest/core/call.h"
#include "guest/core/convert.h"
#include "guest/core/guest_values.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/startup/arcade_screen/vertices.h"
#include "guest/startup/stage_layers/routines.h"
#include "guest/startup/stage_layers/stage_layer.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace stage_layer_quads_detail {

using namespace stage_layer;

// Turns the scroll position into the kScrollX and kScrollY floats, draws the layers behind the
// foreground depth, and supplies the drawers that put one layer on screen as a textured
// four-vertex strip. StageLayers_DrawBackground stores both floats before it walks the layer list,
// so drawers called from the walk see this pass's scroll. StageLayer_DrawQuad and
// StageLayer_DrawTracked take the same rectangle and colour registers and share BuildQuad and
// Draw; the first skips quads outside the view and handles mirroring and texture repeat, the
// second shifts its quad vertically instead.
constexpr uint32_t kScrollWord = 0x83BE84D8u;
// Replaces a negative scroll word rather than being added to it: -5 becomes 120.
constexpr int16_t kScrollCorrection = 120;
constexpr uint32_t kVerticalScrollField = 0x36;  // of the work RAM
constexpr uint32_t kWorkRamWord = 0x83E09CC0u, kTrackedObject = 0xF00;
constexpr uint32_t kScrollXDivisor = 0x82004B24u, kScrollYDivisor = 0x8200DA20u;
constexpr uint32_t kViewWidth = 0x8200D9F4u, kViewHeight = 0x8200D9F0u;
constexpr uint32_t kScreenWidth = 0x82000EA0u, kScreenHeight = 0x82000E9Cu;
constexpr uint32_t kForegroundDepth = 0x8200DA1Cu;
constexpr uint32_t kZero = 0x82000AA0u, kOne = 0x82000A30u;
constexpr uint32_t kTrackScale = 0x8200D9F8u, kTrackBase = 0x82000CD8u;
constexpr uint32_t kWrap = 0, kClamp = 2;

using guest_values::Constant;

// width and height are guest addresses of float constants, not the sizes themselves.
void Overlay(vela::PPCContext& ctx, Caller& call, uint8_t* base, uint32_t width, uint32_t height) {
  ctx.f1.f64 = Constant(base, width);
  ctx.f2.f64 = Constant(base, height);
  call(addr::OverlayPass_Render);
}

// The quad's four vertices, with the layer's texture offsets (mirrored along x when asked).
uint32_t BuildQuad(Caller& call, uint8_t* base, uint32_t layer, double x, double y, double w, double h,
                   uint32_t colour, bool mirror) {
  const uint32_t block = vertices::TakeArena(call, 96);
  const double z = Constant(base, kZero), one = Constant(base, kOne);
  const double u = double(vela::LoadFloat(base, layer + kOffsetU)), v = double(vela::LoadFloat(base, layer + kOffsetV));
  // The quad spans one whole texture from the layer's offset: with u = 0.25 it runs from 0.25 to
  // 1.25, and mirrored from 1.25 to 0.25.
  const double u0 = mirror ? AddS(u, one) : u, u1 = mirror ? u : AddS(u, one);
  const double v1 = AddS(v, one);
  const double right = AddS(x, w), bottom = AddS(y, h);
  // The strip order matters: the second and third vertices are the diagonal both triangles share,
  // so swapping the last two would fold the quad. The y edge takes v1 and the bottom edge v.
  vertices::PutVertex24(base, block, x, y, z, colour, u0, v1);
  vertices::PutVertex24(base, block + 24, right, y, z, colour, u1, v1);
  vertices::PutVertex24(base, block + 48, x, bottom, z, colour, u0, v);
  vertices::PutVertex24(base, block + 72, right, bottom, z, colour, u1, v);
  return block;
}

void Draw(Caller& call, uint32_t block) { call(addr::Render_DrawTexturedPrimitives, {vertices::kTriangleStrip, 4, block}); }

}  // namespace stage_layer_quads_detail

PPC_FUNC(StageLayers_DrawBackground) {
  using namespace stage_layer_quads_detail;
  Caller call(ctx, base, addr::StageLayers_DrawBackground);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t scroll_word = GA(kScrollWord);
  // The corrected value goes back to guest memory, so other readers of the word see it as well.
  if (int16_t(vela::Load16(base, scroll_word)) < 0) vela::Store16(base, scroll_word, uint16_t(kScrollCorrection));
  const double scroll_x = DivS(double(float(int16_t(vela::Load16(base, scroll_word)))), Constant(base, kScrollXDivisor));
  vela::StoreFloat(base, GA(kScrollX), float(scroll_x));
  const int16_t vertical = int16_t(vela::Load16(base, Arc(base).A(5) + kVerticalScrollField));
  vela::StoreFloat(base, GA(kScrollY), float(DivS(double(float(vertical)), Constant(base, kScrollYDivisor))));

  Overlay(ctx, call, base, kViewWidth, kViewHeight);
  for (uint32_t layer = vela::Load32(base, GA(kListHead)); layer != 0; layer = vela::Load32(base, layer + kNext)) {
    const double depth = double(float(int32_t(vela::Load32(base, layer + kDepth))));
    // The test is strict: a layer exactly at the foreground depth is left out of this pass.
    if (Constant(base, kForegroundDepth) > depth) call(addr::StageLayer_Draw, {layer});
  }
  Overlay(ctx, call, base, kScreenWidth, kScreenHeight);
}

// r3 = layer, f1..f4 = x, y, width, height, r8 = colour, r9 low byte = mirror flag.
PPC_FUNC(StageLayer_DrawQuad) {
  using namespace stage_layer_quads_detail;
  Caller call(ctx, base, addr::StageLayer_DrawQuad);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t layer = ctx.r3.u32, colour = ctx.r8.u32;
  const bool mirror = uint8_t(ctx.r9.u32) != 0;
  const double x = ctx.f1.f64, y = ctx.f2.f64, w = ctx.f3.f64, h = ctx.f4.f64;
  const double zero = Constant(base, kZero);
  // Touching the view's border still counts as inside: x equal to the view width, or x + w equal
  // to zero, is drawn. Returning here also avoids taking arena memory for a hidden quad.
  if (x > Constant(base, kViewWidth) || AddS(x, w) < zero || y > Constant(base, kViewHeight) || AddS(y, h) < zero) {
    return;
  }
  const uint32_t block = BuildQuad(call, base, layer, x, y, w, h, colour, mirror);
  // A scrolling layer (a NaN speed counts as one) repeats its texture while it is drawn.
  const bool scrolling = !(double(vela::LoadFloat(base, layer + kSpeedU)) == zero) ||
                         !(double(vela::LoadFloat(base, layer + kSpeedV)) == zero);
  // A scrolled offset pushes the coordinates past 1, where clamping would smear the texture's
  // edge. Clamping is set again after the draw so that later quads don't inherit the repeat.
  if (scrolling) call(addr::Render_SetTextureAddressMode0, {kWrap, kWrap});
  Draw(call, block);
  if (scrolling) call(addr::Render_SetTextureAddressMode0, {kClamp, kClamp});
}

// The layer that follows the fixed arcade object at work RAM +0xF00 up and down.
PPC_FUNC(StageLayer_DrawTracked) {
  using namespace stage_layer_quads_detail;
  Caller call(ctx, base, addr::StageLayer_DrawTracked);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t layer = ctx.r3.u32, colour = ctx.r8.u32;
  const double x = ctx.f1.f64, y = ctx.f2.f64, w = ctx.f3.f64, h = ctx.f4.f64;
  const uint32_t object = vela::Load32(base, GA(kWorkRamWord)) + kTrackedObject;
  double dy = Constant(base, kZero);
  if (vela::Load8(base, object + 0x2B) != 2) {
    const int32_t height = int16_t(vela::Load16(base, object + 0x0C));
    // A height of 256 gives kTrackScale * kTrackBase, and 300 gives kTrackScale * (kTrackBase -
    // 44). When the byte at +0x2B is 2 the shift stays zero.
    dy = MulS(Constant(base, kTrackScale), SubS(Constant(base, kTrackBase), double(float(WrapSub(height, 256)))));
  }
  Draw(call, BuildQuad(call, base, layer, x, AddS(y, dy), w, h, colour, false));
}

}  // namespace guest
