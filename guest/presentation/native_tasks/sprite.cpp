// A sprite task drawn from its sprite definition: each part a textured quad placed from the anchor by the
// task's position and scale, optionally turned about the anchor, tinted with the task's colour, at its own
// depth.
#include <cstdint>

#include "guest/core/call.h"
#include "guest/core/convert.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/presentation/native_tasks/native_tasks.h"
#include "guest/presentation/native_tasks/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace presentation_native_tasks {

// The word that holds the sprite-definition table's address. SpriteDef (12 bytes): part count +0x02, anchor
// x and y +0x04/+0x06 (signed), first part +0x08. SpritePart (20 bytes): image word +0x00, depth offset
// +0x02, texture u and v +0x04/+0x06, texture width and height +0x08/+0x0A, drawn width and height
// +0x0C/+0x0E, x and y offsets from the anchor +0x10/+0x12 (signed).
constexpr uint32_t kSpriteDefsWord = 0x83E09E44u, kSpriteDefSize = 12, kSpritePartSize = 20;

// The depth formula's doubles and the inset factor of the far texture edges.
constexpr uint32_t kDepthNumerator = 0x82000C18u, kDepthPerPart = 0x82004BB8u, kInsetFactor = 0x82000AE0u;

// The texture scale T and half-texel inset H chosen by bits 15, 14 and 11 of a part's image word.
struct TextureScale {
  uint32_t divisor, inset;
};
constexpr TextureScale kSmallScale{0x82000CE0u, 0x82001A34u};   // bit 15 clear, bit 11 set
constexpr TextureScale kMediumScale{0x82004BC4u, 0x82004BC0u};  // bit 15 set, bit 14 clear
constexpr TextureScale kLargeScale{0x82000CD8u, 0x82004BC8u};   // any other combination

TextureScale ScaleOf(uint16_t word) {
  if ((word & 0x8000u) == 0 && (word & 0x0800u) != 0) return kSmallScale;
  if ((word & 0x8000u) != 0 && (word & 0x4000u) == 0) return kMediumScale;
  return kLargeScale;
}

uint32_t ImageIdOf(uint16_t word) {
  if ((word & 0x0800u) != 0) return word & 0x7FFFu;
  if ((word & 0x4000u) != 0) return word & 0xBFFFu;
  return (word & 0x7FFFu) + 0xC000u;
}

double RoundToWhole(Caller& call, double v) {
  call.FloatsOnly(addr::ArcadeSvc_RoundShifted, {v});
  return call.F1();
}

double Trig(Caller& call, uint32_t routine, uint32_t angle) {
  call(routine, {angle});
  return call.F1();
}

double U16Float(const uint8_t* base, uint32_t address) { return double(vela::Load16(base, address)); }
double S16Float(const uint8_t* base, uint32_t address) { return double(int16_t(vela::Load16(base, address))); }

}  // namespace presentation_native_tasks

// r3 = the task. Parts go in table order, the first with the full part count in its depth term. A part whose
// texture width or height is 0 has no texture scale to divide by: it is not drawn, and the count still
// moves on. In texture-origin mode no inset is chosen and the far edges take none (H = 0).
PPC_FUNC(NativeTask_DrawSprite) {
  using namespace presentation_native_tasks;
  Caller call(ctx, base, addr::NativeTask_DrawSprite);
  StackFrame<0x60> frame(ctx, base, kQuadVertices * kImageVertexSize);
  const uint32_t task = ctx.r3.u32, quad = frame.Local(0);
  const ScreenMapping map(base);
  const uint8_t kind = vela::Load8(base, task + kTaskKindFlags);
  const double depth = Constant(base, kTaskDepthCounter), bias = FloatAt(base, task + kTaskDepthBias);
  const double scale_x = FloatAt(base, task + kTaskScaleX), scale_y = FloatAt(base, task + kTaskScaleY);

  const uint32_t def = vela::Load32(base, GA(kSpriteDefsWord)) + kSpriteDefSize * vela::Load16(base, task + kTaskSprite);
  uint32_t remaining = vela::Load16(base, def + 2), part = vela::Load32(base, def + 8);
  const double ax = AddS(S16Float(base, def + 4), RoundToWhole(call, FloatAt(base, task + kTaskX)));
  const double ay = AddS(S16Float(base, def + 6), RoundToWhole(call, FloatAt(base, task + kTaskY)));
  const double px = map.X(ax), py = map.Y(ay);

  for (; remaining != 0; --remaining, part += kSpritePartSize) {
    const uint16_t image_word = vela::Load16(base, part);
    const double w = U16Float(base, part + 0x08), h = U16Float(base, part + 0x0A);
    if (w == 0.0 || h == 0.0) continue;
    const double tp = SubS(SubS(depth, bias), U16Float(base, part + 0x02));
    const double rx = DivS(U16Float(base, part + 0x0C), w), ry = DivS(U16Float(base, part + 0x0E), h);
    double t, inset, u_left, v_top;
    if ((kind & kKindTextureOrigin) != 0) {
      t = w;
      inset = 0.0;
      u_left = AddS(FloatAt(base, task + kTaskOriginU), DivS(U16Float(base, part + 0x04), t));
      v_top = AddS(FloatAt(base, task + kTaskOriginV), DivS(U16Float(base, part + 0x06), t));
    } else {
      const TextureScale s = ScaleOf(image_word);
      t = Constant(base, s.divisor);
      inset = Constant(base, s.inset);
      u_left = AddS(inset, DivS(U16Float(base, part + 0x04), t));
      v_top = AddS(inset, DivS(U16Float(base, part + 0x06), t));
    }
    const double x0 = map.X(AddS(MulS(scale_x, S16Float(base, part + 0x10)), ax));
    const double y0 = map.Y(AddS(MulS(scale_y, S16Float(base, part + 0x12)), ay));
    const double x1 = AddS(x0, MulS(rx, MulS(scale_x, MulS(map.sx, w))));
    const double y1 = AddS(y0, MulS(ry, MulS(scale_y, MulS(map.sy, h))));
    const double near_sum = vela::LoadDouble(base, GA(kDepthPerPart)) * double(remaining) + tp;
    const double z = double(ConsoleNaN(float(ConsoleNaN(vela::LoadDouble(base, GA(kDepthNumerator)) / -near_sum))));

    double xs[kQuadVertices] = {x0, x0, x1, x1}, ys[kQuadVertices] = {y0, y1, y0, y1};
    if ((kind & kKindRotated) != 0) {
      const uint32_t angle = vela::Load16(base, task + kTaskAngle);
      for (uint32_t v = 0; v < kQuadVertices; ++v) {
        const double dx = SubS(xs[v], px), dy = SubS(ys[v], py);
        const double cos_x = Trig(call, addr::ArcadeSvc_TrigOfAngleB, angle);
        const double sin_x = Trig(call, addr::ArcadeSvc_TrigOfAngleA, angle);
        xs[v] = SubS(AddS(px, MulS(dx, cos_x)), MulS(dy, sin_x));
        const double sin_y = Trig(call, addr::ArcadeSvc_TrigOfAngleA, angle);
        const double cos_y = Trig(call, addr::ArcadeSvc_TrigOfAngleB, angle);
        ys[v] = AddS(MulS(dy, cos_y), AddS(py, MulS(dx, sin_y)));
      }
    }
    const double edge_inset = MulS(Constant(base, kInsetFactor), inset);
    const double u_right = SubS(AddS(DivS(w, t), u_left), edge_inset);
    const double v_bottom = SubS(AddS(DivS(h, t), v_top), edge_inset);
    const double us[kQuadVertices] = {u_left, u_left, u_right, u_right};
    const double vs[kQuadVertices] = {v_top, v_bottom, v_top, v_bottom};
    const uint32_t colour = PackColour(call, base, FloatAt(base, task + kTaskAlpha), FloatAt(base, task + kTaskRed),
                                       FloatAt(base, task + kTaskGreen), FloatAt(base, task + kTaskBlue));
    for (uint32_t v = 0; v < kQuadVertices; ++v) {
      PutImageVertex(base, quad + kImageVertexSize * v, xs[v], ys[v], z, us[v], vs[v], colour);
    }
    const uint32_t id = ImageIdOf(image_word);
    call(addr::Stub_Args1, {id});
    call(addr::ArcadeSvc_DrawImageB, {quad, kQuadVertices, id, (kind & kKindNoBlendHint) == 0 ? 1u : 0u});
    call(addr::Stub_Args2, {quad, kQuadVertices});
  }
  StepTaskDepth(base);
}

}  // namespace guest
