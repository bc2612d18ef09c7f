// The native overlays' two drawing primitives: a solid-colour rectangle and a textured sprite (optionally
// rotated about its first corner), each mapped from the arcade program's screen to the high-definition
// screen and drawn as four corner vertices from a fixed scratch block.
#include "guest/core/call.h"
#include "guest/core/convert.h"
#include "guest/core/stack_frame.h"
#include "guest/native_services/routines.h"
#include "guest/presentation/native_tasks/native_tasks.h"

namespace guest {

namespace quads_detail {

using presentation_native_tasks::Constant;
using presentation_native_tasks::FloatAt;
using presentation_native_tasks::PutFloat;
using presentation_native_tasks::ScreenMapping;

// `NativeVertex` (x, y, z, colour) and `NativeTexVertex` (x, y, z, u, v, colour) scratch blocks.
constexpr uint32_t kRectVertices = 0x83BE9DF8u, kSpriteVertices = 0x83BE9E38u, kCorners = 4;
// Three floats and a 32-bit colour make 16 bytes, so four corners take 64 (0x40) and the rectangle
// block ends exactly where the sprite block begins at 0x83BE9E38; a larger vertex or a fifth
// corner would run into it.
constexpr uint32_t kRectVertexSize = 16, kRectColour = 12;
constexpr uint32_t kSpriteVertexSize = 24, kU = 12, kV = 16, kSpriteColour = 20;
constexpr uint32_t kX = 0, kY = 4, kZ = 8;
constexpr uint32_t kWhite = 0xFFFFFFFFu;
// Game constants: the first corner's offset, the depth numerator and the texel divisor.
constexpr uint32_t kCornerOffset = 0x82000AA0u, kDepthNumerator = 0x82000A30u, kTexelDivisor = 0x82000CD8u;
// `NativeSprite` fields.
constexpr uint32_t kLeft = 0x00, kTop = 0x02, kRight = 0x04, kBottom = 0x06, kImage = 0x08, kAngle = 0x0A;

struct Mapped {
  double x, y, z;
};

// Reads three consecutive floats at the guest address. The depth is the game's numerator divided
// by the position's z, so it varies inversely with that z.
Mapped Map(const uint8_t* base, uint32_t position) {
  const ScreenMapping m(base);
  return {m.X(FloatAt(base, position + kX)), m.Y(FloatAt(base, position + kY)),
          DivS(Constant(base, kDepthNumerator), FloatAt(base, position + kZ))};
}

// The corners in the order top-left, bottom-left, top-right, bottom-right: the first corner's free
// coordinates take the offset c, the others W and H.
struct Corner {
  double x, y;
};
// The offset moves only the near edges; the far edges are measured from the unshifted point. With
// p.x = 100, c = 0.5 and w = 20, the x values are 100.5 and 120, not 120.5. In this order, i / 2
// selects the horizontal side and i % 2 the vertical one, which the sprite's texture coordinates
// rely on.
void Corners(const Mapped& p, double c, double w, double h, Corner (&out)[kCorners]) {
  out[0] = {AddS(p.x, c), AddS(p.y, c)};
  out[1] = {AddS(p.x, c), AddS(p.y, h)};
  out[2] = {AddS(p.x, w), AddS(p.y, c)};
  out[3] = {AddS(p.x, w), AddS(p.y, h)};
}

}  // namespace quads_detail

// Takes the address of the position in r3, the width and height in f1 and f2, their common scale
// in f3 and the colour in r7.
PPC_FUNC(NativeDraw_FillRect) {
  namespace d = quads_detail;
  Caller call(ctx, base, addr::NativeDraw_FillRect);
  StackFrame<0x70> frame(ctx, base);
  const d::Mapped p = d::Map(base, ctx.r3.u32);
  const d::ScreenMapping m(base);
  const double scale = ctx.f3.f64;
  const double w = MulS(MulS(ctx.f1.f64, scale), m.sx), h = MulS(MulS(ctx.f2.f64, scale), m.sy);
  // The three float arguments use up the argument slots of r4 to r6, so the colour arrives in r7.
  const uint32_t colour = ctx.r7.u32;
  d::Corner corners[d::kCorners];
  d::Corners(p, d::Constant(base, d::kCornerOffset), w, h, corners);
  for (uint32_t i = 0; i < d::kCorners; ++i) {
    const uint32_t v = GA(d::kRectVertices) + d::kRectVertexSize * i;
    d::PutFloat(base, v + d::kX, corners[i].x);
    d::PutFloat(base, v + d::kY, corners[i].y);
    d::PutFloat(base, v + d::kZ, p.z);
    vela::Store32(base, v + d::kRectColour, colour);
  }
  // The vertices stay in the fixed block, and the next rectangle overwrites them.
  call(addr::ArcadeSvc_DrawColouredStrip, {GA(d::kRectVertices), d::kCorners});
}

// Takes the sprite record in r3, the address of the position in r4 and the scale in f1. The size
// on screen comes from the sprite's own texture rectangle, so the caller passes no width or
// height.
PPC_FUNC(NativeDraw_Sprite) {
  namespace d = quads_detail;
  Caller call(ctx, base, addr::NativeDraw_Sprite);
  StackFrame<0x70> frame(ctx, base);
  const uint32_t sprite = ctx.r3.u32;
  const d::Mapped p = d::Map(base, ctx.r4.u32);
  const d::ScreenMapping m(base);
  const double scale = ctx.f1.f64;
  // The edges are signed half-words, widened before the subtraction so that the difference cannot
  // wrap at 16 bits. Edges 16 and 48 at scale 2 give a width of 64 before the screen mapping.
  const int32_t left = int16_t(vela::Load16(base, sprite + d::kLeft)), top = int16_t(vela::Load16(base, sprite + d::kTop));
  const int32_t right = int16_t(vela::Load16(base, sprite + d::kRight));
  const int32_t bottom = int16_t(vela::Load16(base, sprite + d::kBottom));
  const double w = MulS(MulS(double(right - left), scale), m.sx), h = MulS(MulS(double(bottom - top), scale), m.sy);
  d::Corner corners[d::kCorners];
  d::Corners(p, d::Constant(base, d::kCornerOffset), w, h, corners);
  const double t = d::Constant(base, d::kTexelDivisor);
  const double u[2] = {DivS(double(left), t), DivS(double(right), t)};
  const double v[2] = {DivS(double(top), t), DivS(double(bottom), t)};
  const uint32_t vertices = GA(d::kSpriteVertices);
  for (uint32_t i = 0; i < d::kCorners; ++i) {
    const uint32_t at = vertices + d::kSpriteVertexSize * i;
    d::PutFloat(base, at + d::kX, corners[i].x);
    d::PutFloat(base, at + d::kY, corners[i].y);
    d::PutFloat(base, at + d::kZ, p.z);
    // Over i = 0 to 3 the indices run 0, 0, 1, 1 for u and 0, 1, 0, 1 for v, matching the
    // left/right and top/bottom order of Corners.
    d::PutFloat(base, at + d::kU, u[i / 2]);
    d::PutFloat(base, at + d::kV, v[i % 2]);
    vela::Store32(base, at + d::kSpriteColour, d::kWhite);
  }
  // A zero angle skips the rotation and its sixteen trigonometry calls, leaving the corners as
  // stored.
  const uint16_t angle = vela::Load16(base, sprite + d::kAngle);
  if (angle != 0) {
    // The pivot is the first corner as stored, offset included. It is read before the loop because
    // the loop rewrites that vertex too; its own differences are zero, so it stays in place.
    const double px = d::FloatAt(base, vertices + d::kX), py = d::FloatAt(base, vertices + d::kY);
    // Each call passes the angle again and picks the result up from f1, which the next call may
    // overwrite.
    const auto trig = [&](uint32_t routine) {
      call(routine, {angle});
      return ctx.f1.f64;
    };
    for (uint32_t i = 0; i < d::kCorners; ++i) {
      const uint32_t at = vertices + d::kSpriteVertexSize * i;
      // Both differences are taken before either coordinate is stored, so the new x never leaks
      // into the new y.
      const double dx = SubS(d::FloatAt(base, at + d::kX), px), dy = SubS(d::FloatAt(base, at + d::kY), py);
      const double xb = MulS(dx, trig(addr::ArcadeSvc_TrigOfAngleB));
      const double ya = MulS(dy, trig(addr::ArcadeSvc_TrigOfAngleA));
      const double xa = MulS(dx, trig(addr::ArcadeSvc_TrigOfAngleA));
      const double yb = MulS(dy, trig(addr::ArcadeSvc_TrigOfAngleB));
      // This is a plane rotation with routine B in the cosine's place and A in the sine's. With B
      // = 0 and A = 1, a corner 10 to the right of the pivot moves to 10 further along y.
      d::PutFloat(base, at + d::kX, SubS(AddS(px, xb), ya));
      d::PutFloat(base, at + d::kY, AddS(AddS(py, xa), yb));
    }
  }
  call(addr::ArcadeSvc_DrawImageB, {vertices, d::kCorners, vela::Load16(base, sprite + d::kImage)});
}

}  // namespace guest
