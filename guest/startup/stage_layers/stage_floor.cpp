// The stage floor drawn in perspective: a trapezoid from the fight screen's far edge to a wider near edge,
// cut into strips and textured with a slice of the floor texture that slides with the horizontal scroll.
#include <cstdint>

#include "guest/core/call.h"
#include "guest/core/convert.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/startup/stage_layers/routines.h"
#include "guest/startup/stage_layers/stage_layer.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace stage_floor_detail {

using namespace stage_layer;

// Draws a stage layer's floor as a four-corner shape whose edges follow the vertical scroll and
// whose texture slice follows the horizontal one. StageLayer_DrawFloor first turns the layer's
// height and depth and the kScrollX and kScrollY globals into ratios, then places the corners
// relative to the fight screen rectangle, and last sets the render state and hands the corners to
// the quad builder. Arguments and results travel through the shared ctx registers, so a value
// needed later is copied to a local before the next call.
constexpr uint32_t kFightScreenRect = 0x83BE951Cu;  // x0, y0, x1, y1
constexpr uint32_t kFloorOffset = 0x83A38848u;
constexpr uint32_t kHeightDivisor = 0x8200D9ECu, kScrollFactor = 0x82000E18u, kDepthDivisor = 0x8200D9E8u;
constexpr uint32_t kSliceWidth = 0x8200D9E0u, kEdgeNumerator = 0x82000E10u;  // doubles
constexpr uint32_t kFarDivisor = 0x8200D9D8u, kNearDivisor = 0x8200D9D0u;    // doubles
constexpr uint32_t kWidening = 0x82000AE0u, kZero = 0x82000AA0u, kOne = 0x82000A30u;
constexpr uint32_t kStripWidth = 8;
constexpr uint32_t kOpaqueWhite = 0xFFFFFFFFu;
// Four 16-byte corners fill 0x00 to 0x3F and the scratch vector takes the 16 bytes after them,
// which makes 0x50; a fifth corner would mean moving the scratch vector too.
constexpr uint32_t kCorners = 0x00, kCornerScratch = 0x40, kLocalsSize = 0x50;

double Float(uint8_t* base, uint32_t address) { return double(vela::LoadFloat(base, GA(address))); }
double Double(uint8_t* base, uint32_t address) { return vela::LoadDouble(base, GA(address)); }

double Clamp(vela::PPCContext& ctx, Caller& call, uint8_t* base, double value) {
  ctx.f1.f64 = value;
  ctx.f2.f64 = Float(base, kZero);
  ctx.f3.f64 = Float(base, kOne);
  call(addr::Math_ClampBetween);
  return ctx.f1.f64;
}

// One corner: built in the scratch vector, then copied into its slot (the fourth float is left as it is).
void Corner(vela::PPCContext& ctx, Caller& call, uint32_t slot, uint32_t scratch, double x, double y, double z) {
  ctx.f1.f64 = x;
  ctx.f2.f64 = y;
  ctx.f3.f64 = z;
  call(addr::Vec3Set, {scratch});
  call(addr::Vec4Copy, {slot, scratch});
}

}  // namespace stage_floor_detail

PPC_FUNC(StageLayer_DrawFloor) {
  using namespace stage_floor_detail;
  Caller call(ctx, base, addr::StageLayer_DrawFloor);
  StackFrame<0x60> frame(ctx, base, kLocalsSize);
  const uint32_t layer = ctx.r3.u32;
  const uint32_t texture = call(addr::SubObjectAt4, {vela::Load32(base, layer + kTexture)});

  const double a = DivS(double(float(int32_t(vela::Load32(base, layer + kHeight)))), Float(base, kHeightDivisor));
  const double b = MulS(double(vela::LoadFloat(base, GA(kScrollY))), Float(base, kScrollFactor));
  const double c = DivS(double(float(int32_t(vela::Load32(base, layer + kDepth)))), Float(base, kDepthDivisor));
  // Depth sets how fast the slice slides: a layer of depth 0 stays at the start of the texture
  // whatever the scroll.
  const double u0 = Clamp(ctx, call, base, MulS(c, double(vela::LoadFloat(base, GA(kScrollX)))));
  // Clamped separately from u0, so the slice narrows at the end of the texture: with a slice width
  // of 0.25, u0 = 0.9 gives u1 = 1, not 1.15.
  const double u1 = Clamp(ctx, call, base, double(float(u0 + Double(base, kSliceWidth))));
  const double e = Double(base, kEdgeNumerator);
  // n is part of both edges, so vertical scroll moves them together and leaves the distance
  // between them, a * e / kFarDivisor spans, unchanged apart from rounding.
  const double n = (e - b) / Double(base, kNearDivisor);
  const double d = double(float(n + a * e / Double(base, kFarDivisor)));

  const uint32_t corners = frame.Local(kCorners), scratch = frame.Local(kCornerScratch);
  call(addr::ConstructArray, {corners, 16, 4, GA(addr::DebugOutputSink)});
  const uint32_t rect = GA(kFightScreenRect);
  const double x0 = double(vela::LoadFloat(base, rect)), y0 = double(vela::LoadFloat(base, rect + 4));
  const double x1 = double(vela::LoadFloat(base, rect + 8)), y1 = double(vela::LoadFloat(base, rect + 12));
  const double ground = AddS(y1, Float(base, kFloorOffset)), span = SubS(y1, y0);
  const double z = Float(base, kZero);
  // With ground and span both 720, d = 0.3 puts the far edge at 504 and n = 0.1 puts the near edge
  // at 648.
  const double far_y = SubS(ground, MulS(d, span));
  Corner(ctx, call, corners, scratch, x0, far_y, z);
  Corner(ctx, call, corners + 16, scratch, x1, far_y, z);
  const double near_y = double(float(ground - n * span));
  const double widen = DivS(AddS(x0, x1), Float(base, kWidening));
  Corner(ctx, call, corners + 32, scratch, SubS(x0, widen), near_y, z);
  Corner(ctx, call, corners + 48, scratch, AddS(x1, widen), near_y, z);

  call(addr::DebugOutputSink);
  call(addr::Render_SetCullNone);
  call(addr::Render_SetTextureFilter0, {1, 1});
  call(addr::Render_SetTextureAddressMode0, {2, 2});
  call(addr::Render_BindTexture0, {texture});
  call(addr::Render_SetBlendOpaque);
  // Loaded only now, because the calls above may overwrite the float registers.
  ctx.f1.f64 = u0;
  ctx.f2.f64 = u1;
  ctx.r9.u64 = kOpaqueWhite;
  call(addr::SpriteBatch_BuildQuads, {corners, texture, vela::Load32(base, layer + kWidth), kStripWidth});
  call(addr::Render_SetBlendAlpha);
}

}  // namespace guest
