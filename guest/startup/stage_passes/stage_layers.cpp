// The stage layer list drawn in the fight scene: the front pass over the layers at or above the pass
// threshold, and the per-layer step: the animation frame gate, the placement with the camera factors, the
// texture scrolling while input is not blocked, and the dispatch on the layer's kind.
#include <cstdint>

#include "guest/core/call.h"
#include "guest/core/convert.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/startup/stage_passes/routines.h"
#include "guest/startup/stage_passes/stage_layers.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace stage_layers_detail {

using namespace stage;

constexpr uint32_t kScrollWord = 0x83BE84D8u;  // signed 16-bit
// kWorkRamWord holds a guest address, not data: the vertical scroll is a signed 16-bit value 0x36
// bytes past the address loaded from it.
constexpr uint32_t kWorkRamWord = 0x83E09CC0u, kRamVerticalScroll = 0x36;
// These constants are the addresses of floats in the executable, not their values, so they must be
// read through F.
constexpr uint32_t kKx = 0x82004B24u, kKy = 0x8200DA20u, kKy2 = 0x8200DA18u;
constexpr uint32_t kThreshold = 0x8200DA1Cu;
constexpr uint32_t kKlo = 0x82000A2Cu, kKwrap = 0x8200DA14u, kK3 = 0x82000AE0u;
constexpr uint32_t kKb0 = 0x82000AA0u, kKb1 = 0x8200D73Cu, kKb2 = 0x82000CE8u;
// Only rates in this range go through the frame gate of StageLayer_Draw. Sway nodes carry 10,000
// plus their frames per image, which keeps them out of it, and StageLayer_DrawSway does its own
// gating.
constexpr int32_t kAnimatedRateFirst = 2, kAnimatedRateLast = 9999;

enum class Draw { kQuad, kSwingLong, kSwingShort, kSway, kTracked, kIfState, kEventActor, kStateArc, kFloorA, kFloorB, kBobbing };

struct Kind {
  uint32_t hash;
  Draw draw;
  uint32_t selector;  // r9 of the kinds that take one
};

// Searched from the top by the node's kind hash; a hash that is not listed is drawn as a plain
// quad.
constexpr Kind kKinds[] = {
    {0xE75F04B4u, Draw::kSwingLong, 0},  {0x7C97DE91u, Draw::kSwingShort, 0}, {0x333D5F96u, Draw::kSway, 0},
    {0x1ABDFBE8u, Draw::kTracked, 0},    {0x8BF11829u, Draw::kIfState, 0},    {0xDB2C1696u, Draw::kIfState, 0},
    {0x8E8EB225u, Draw::kIfState, 1},    {0xD500C136u, Draw::kIfState, 1},    {0x5EC1035Du, Draw::kEventActor, 0},
    {0xC7C852E7u, Draw::kEventActor, 1}, {0x6A99F031u, Draw::kStateArc, 0},   {0x570744EEu, Draw::kFloorA, 0},
    {0xCA32F60Fu, Draw::kFloorB, 0},     {0xCCA50690u, Draw::kBobbing, 0},
};

// One texture offset advanced by its speed and brought back into range.
double Scroll(const uint8_t* base, double offset, double speed) {
  // The speed is subtracted, so a positive speed lowers the offset. Each bound is corrected at
  // most once per call, and the lower test sees the result of the upper one.
  double u = SubS(offset, speed);
  if (F(base, kK1) < u) u = AddS(u, F(base, kKwrap));
  if (u < F(base, kKlo)) u = AddS(u, F(base, kK3));
  return u;
}

}  // namespace stage_layers_detail

// Turns the two scroll positions into the camera factors, then walks the node list under the
// layer-area view. The factors are stored before the walk because StageLayer_Draw and the swing
// kinds read them from the globals.
PPC_FUNC(StageLayers_DrawFront) {
  using namespace stage_layers_detail;
  Caller call(ctx, base, addr::StageLayers_DrawFront);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t ram = vela::Load32(base, GA(kWorkRamWord));
  const double cx = DivS(double(float(vela::LoadS16(base, GA(kScrollWord)))), F(base, kKx));
  const double cy = DivS(double(float(vela::LoadS16(base, ram + kRamVerticalScroll))), F(base, kKy));
  vela::StoreFloat(base, GA(kCameraX), float(cx));
  vela::StoreFloat(base, GA(kCameraY), float(cy));
  call.FloatsOnly(addr::FightAreaView_Setup, {F(base, kLayerAreaW), F(base, kLayerAreaH)});
  for (uint32_t node = vela::Load32(base, GA(kListHead)); node != 0;) {
    // A key equal to the threshold is drawn too.
    if (!(F(base, kThreshold) > double(float(vela::LoadS32(base, node + kKey))))) call(addr::StageLayer_Draw, {node});
    // The link is read after the draw, so the node has to outlive its own drawing.
    node = vela::Load32(base, node + kNext);
  }
  call.FloatsOnly(addr::FightAreaView_Setup, {F(base, kFightAreaW), F(base, kFightAreaH)});
}

PPC_FUNC(StageLayer_Draw) {
  using namespace stage_layers_detail;
  Caller call(ctx, base, addr::StageLayer_Draw);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t node = ctx.r3.u32;
  const auto s32 = [&](uint32_t field) { return vela::LoadS32(base, node + field); };

  // The selector byte chooses which of the node's two rates applies; a rate of 0 hides the layer.
  const int32_t rate = s32(vela::Load8(base, GA(kRateSelector)) == 0 ? kRate : kRateAlt);
  if (rate == 0) return;
  if (rate >= kAnimatedRateFirst && rate <= kAnimatedRateLast) {
    // A frame count that makes the cycle 0 frames long cannot be animated: the node is not drawn.
    const uint32_t cycle = uint32_t(WrapMul(s32(kFrameCount), rate));
    if (cycle == 0) return;
    // Each node stands for one image of the animation. With rate 5 and 4 images the cycle is 20
    // frames; at counter 47 p is 7, 7 / 5 gives 1, and only a node with frame index 1 is drawn.
    const uint32_t p = vela::Load32(base, GA(kFrameCounter)) % cycle;
    if (WrapDiv(int32_t(p), rate) != s32(kFrameIndex)) return;
  }

  const double w = double(float(s32(kWidth))), h = double(float(s32(kHeight)));
  // The key sets the parallax: a layer whose key equals the layer area width stays put, and the
  // shift grows with the distance from it.
  const double x = SubS(double(float(s32(kX))),
                        MulS(SubS(double(float(s32(kKey))), F(base, kLayerAreaW)), F(base, kCameraX)));
  double y = SubS(double(float(s32(kY))), MulS(F(base, kCameraY), F(base, kKy2)));

  // Blocked input freezes the offsets, but the layer is still drawn. A node turned away by the
  // gate above does not scroll either, as its offsets advance only when it is drawn.
  if (uint8_t(call(addr::Input_IsBlocked)) == 0) {
    const double u = Scroll(base, double(vela::LoadFloat(base, node + kScrollU)), double(vela::LoadFloat(base, node + kSpeedU)));
    vela::StoreFloat(base, node + kScrollU, float(u));
    const double v = Scroll(base, double(vela::LoadFloat(base, node + kScrollV)), double(vela::LoadFloat(base, node + kSpeedV)));
    vela::StoreFloat(base, node + kScrollV, float(v));
  }
  call(addr::Render_BindTexture0, {call(addr::SubObjectAt4, {vela::Load32(base, node + kImage)})});

  const uint32_t hash = vela::Load32(base, node + kKindHash);
  Draw draw = Draw::kQuad;
  uint32_t selector = 0;
  for (const Kind& k : kKinds) {
    if (k.hash == hash) {
      draw = k.draw;
      selector = k.selector;
      break;
    }
  }
  // The registers are loaded last because the calls made before this may overwrite them; x, y, w
  // and h wait in locals until then.
  const auto quad = [&](uint32_t target, double at_y, bool with_selector, uint32_t r9) {
    ctx.r3.u64 = node;
    ctx.f1.f64 = x;
    ctx.f2.f64 = at_y;
    ctx.f3.f64 = w;
    ctx.f4.f64 = h;
    ctx.r8.u64 = S(kNoColourChange);
    if (with_selector) ctx.r9.u64 = r9;
    call(target);
  };
  // Floor routines get only the node and run under the fight-area view. The layer-area view is put
  // back afterwards for the nodes that follow in the list.
  const auto floor = [&](uint32_t target) {
    call.FloatsOnly(addr::FightAreaView_Setup, {F(base, kFightAreaW), F(base, kFightAreaH)});
    call(target, {node});
    call.FloatsOnly(addr::FightAreaView_Setup, {F(base, kLayerAreaW), F(base, kLayerAreaH)});
  };
  switch (draw) {
    case Draw::kSwingLong: return quad(addr::StageLayer_DrawSwingLong, y, false, 0);
    case Draw::kSwingShort: return quad(addr::StageLayer_DrawSwingShort, y, false, 0);
    case Draw::kSway: return quad(addr::StageLayer_DrawSway, y, false, 0);
    case Draw::kTracked: return quad(addr::StageLayer_DrawTracked, y, false, 0);
    case Draw::kIfState: return quad(addr::StageLayer_DrawIfState, y, true, selector);
    case Draw::kEventActor: return quad(addr::StageLayer_DrawEventActor, y, true, selector);
    case Draw::kStateArc: return quad(addr::StageLayer_DrawStateArc, y, false, 0);
    case Draw::kFloorA: return floor(addr::StageLayer_DrawFloorA);
    case Draw::kFloorB: return floor(addr::StageLayer_DrawFloor);
    case Draw::kBobbing: {
      const uint32_t frame_count = vela::Load32(base, GA(kFrameCounter));
      uint32_t t = frame_count & 0x7F;
      // The second 128 frames run backwards: frame 127 gives 127, frame 128 gives 127 again, and
      // frame 255 gives 0, so the movement turns without a jump.
      if (frame_count & 0x80) t = 127 - t;
      call.FloatsOnly(addr::Math_CosineEase,
                 {F(base, kKb0), F(base, kKb1), DivS(double(float(int32_t(t))), F(base, kKb2))});
      // The ease leaves its result in f1, which must be used before quad loads x there.
      y = SubS(y, ctx.f1.f64);
      return quad(addr::StageLayer_DrawQuad, y, true, 0);
    }
    // The quad drawer takes its mirror flag in r9, so 0 draws the layer unmirrored.
    case Draw::kQuad: return quad(addr::StageLayer_DrawQuad, y, true, 0);
  }
}

}  // namespace guest
