// The sprite quad builders: a coloured rectangle, a textured rectangle (optionally mirrored left to right) and
// a four-cornered area cut into a run of textured quads. Vertices go into the frame arena and to the device
// layer in one draw (the run in batches of 170 quads).
#include <cstdint>

#include "guest/core/guest_values.h"
#include "guest/core/call.h"
#include "guest/core/convert.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/presentation/quads/routines.h"
#include "guest/presentation/quads/vertex_calls.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace presentation_quad_builders {

constexpr uint32_t kScaleX = 0x82000B28u, kScaleY = 0x82000AE0u, kOffset = 0x82000AE8u;
constexpr uint32_t kDepth = 0x82000AA0u, kTexNear = 0x82000AA0u, kTexFar = 0x82000A30u;
using presentation_vertices::kTriangleStrip;
constexpr uint32_t kColouredSize = 16, kTexturedSize = presentation_vertices::kTexturedVertexSize;
constexpr uint32_t kQuadBytes = 4 * kTexturedSize, kBatchQuads = 170;
constexpr uint32_t kArenaBuffer = 0x10000u;  // one buffer of the frame arena: no block is larger
constexpr uint32_t kOpaqueWhite = 0xFFFFFFFFu;

using guest_values::Constant;

// A rectangle in screen units mapped to device coordinates: its four corners in strip order.
struct Rect {
  double x0, y0, x1, y1;
};
Rect MapRect(uint8_t* base, double x, double y, double w, double h) {
  const double sx = Constant(base, kScaleX), sy = Constant(base, kScaleY), o = Constant(base, kOffset);
  const double mx = MaddS(x, sx, o), my = MaddS(y, sy, o);
  return {mx, my, AddS(mx, MulS(w, sx)), AddS(my, MulS(h, sy))};
}

using presentation_vertices::PutPosition;
using presentation_vertices::TakeArena;

// The positions of a strip quad (0 = top left, 1 = top right, 2 = bottom left, 3 = bottom right), each built
// in the temporary and copied into its vertex.
void PutPositions(Caller& call, uint8_t* base, const Rect& r, uint32_t vertices, uint32_t stride, uint32_t temp) {
  const double z = Constant(base, kDepth);
  const double corners[4][2] = {{r.x0, r.y0}, {r.x1, r.y0}, {r.x0, r.y1}, {r.x1, r.y1}};
  for (uint32_t i = 0; i < 4; ++i) PutPosition(call, vertices + stride * i, temp, corners[i][0], corners[i][1], z);
}

void PutColours(Caller& call, uint32_t vertices, uint32_t stride, uint32_t colour) {
  for (uint32_t i = 0; i < 4; ++i) call(addr::Vertex_SetColor, {vertices + stride * i, colour});
}

}  // namespace presentation_quad_builders

// f1 = x, f2 = y, f3 = w, f4 = h (screen units), r7 = colour: an untextured rectangle.
PPC_FUNC(SpriteQuad_Build) {
  using namespace presentation_quad_builders;
  Caller call(ctx, base, addr::SpriteQuad_Build);
  StackFrame<0x60> frame(ctx, base, 16);
  const uint32_t colour = ctx.r7.u32;
  const Rect r = MapRect(base, ctx.f1.f64, ctx.f2.f64, ctx.f3.f64, ctx.f4.f64);
  call(addr::Render_UnbindTexture0);
  const uint32_t vertices = TakeArena(call, 4 * kColouredSize);
  PutPositions(call, base, r, vertices, kColouredSize, frame.Local(0));
  PutColours(call, vertices, kColouredSize, colour);
  call(addr::Render_DrawColouredPrimitives, {kTriangleStrip, 4, vertices});
}

// f1 = x, f2 = y, f3 = w, f4 = h, r7 = colour, r8 = mirror flag (low byte): a rectangle with whatever texture
// the caller bound, mirrored left to right when the flag is set.
PPC_FUNC(SpriteQuad_BuildScaled) {
  using namespace presentation_quad_builders;
  Caller call(ctx, base, addr::SpriteQuad_BuildScaled);
  StackFrame<0x60> frame(ctx, base, 16);
  const uint32_t colour = ctx.r7.u32;
  const bool mirror = (ctx.r8.u32 & 0xFFu) != 0;
  const Rect r = MapRect(base, ctx.f1.f64, ctx.f2.f64, ctx.f3.f64, ctx.f4.f64);
  const uint32_t vertices = TakeArena(call, kQuadBytes);
  PutPositions(call, base, r, vertices, kTexturedSize, frame.Local(0));
  PutColours(call, vertices, kTexturedSize, colour);
  const double t0 = Constant(base, kTexNear), t1 = Constant(base, kTexFar);
  const double left = mirror ? t1 : t0, right = mirror ? t0 : t1;
  const double uv[4][2] = {{left, t1}, {right, t1}, {left, t0}, {right, t0}};
  for (uint32_t i = 0; i < 4; ++i) call(addr::Vertex_SetTexCoord, {vertices + kTexturedSize * i}, {uv[i][0], uv[i][1]});
  call(addr::Render_DrawTexturedPrimitives, {kTriangleStrip, 4, vertices});
}

// r3 = corner record (P0, P1 the ends of the first edge, P2, P3 those of the second; 16-byte vectors),
// r4 = texture descriptor, r5 = length L, r6 = step S (0: 32 or 64 by the descriptor's format byte),
// f1 = first texture coordinate s0, f2 = last s1. Cuts the area into ceil(L / S) quads across the edges and
// draws them as quad lists of at most 170 quads. A length of 0 or below, a step that gives no quad, or more
// quads than one arena buffer holds draws nothing and writes nothing.
PPC_FUNC(SpriteBatch_BuildQuads) {
  using namespace presentation_quad_builders;
  Caller call(ctx, base, addr::SpriteBatch_BuildQuads);
  // Locals: the scalar vector, the constant vector, their difference, two scaled points and the two cut points.
  StackFrame<0x60> frame(ctx, base, 7 * 16);
  const uint32_t corners = ctx.r3.u32, descriptor = ctx.r4.u32;
  const int32_t length = int32_t(ctx.r5.u32);
  int32_t step = int32_t(ctx.r6.u32);
  const double s0 = ctx.f1.f64, s1 = ctx.f2.f64;
  if (step == 0) step = call(addr::TextureDesc_GetByte10, {descriptor}) == 32 ? 32 : 64;
  if (length <= 0) return;
  const int32_t quads = WrapDiv(WrapSub(WrapAdd(length, step), 1), step);
  if (quads <= 0 || uint64_t(quads) * kQuadBytes > kArenaBuffer) return;

  const double du = DivS(double(float(step)), double(float(length)));
  const double ds = DivS(SubS(s1, s0), double(float(quads)));
  const double height = double(float(call(addr::TextureDesc_GetHeight, {descriptor})));
  const double stored = double(float(call(addr::TextureDesc_GetStoredHeight, {descriptor})));
  const double t1 = DivS(height, stored);
  const double z = Constant(base, kDepth);

  const uint32_t vertices = call(addr::FrameArena_Alloc, {uint32_t(quads) * kQuadBytes});
  if (vertices == 0) return;
  const uint32_t scalar = frame.Local(0), constant = frame.Local(16), rest = frame.Local(32);
  const uint32_t near_part = frame.Local(48), far_part = frame.Local(64);
  const uint32_t point_a = frame.Local(80), point_b = frame.Local(96);
  const uint32_t p0 = corners, p1 = corners + 16, p2 = corners + 32, p3 = corners + 48;
  // A vertex of the run: position from a vector, texture (s, t), opaque white.
  auto put = [&](uint32_t vertex, uint32_t position, double s, double t) {
    call(addr::Vec3Copy, {vertex, position});
    call(addr::Vertex_SetTexCoord, {vertex}, {s, t});
    call(addr::Vertex_SetColor, {vertex, kOpaqueWhite});
  };
  // The point u of the way from `from` to `to`: from x (c - u) + to x u.
  auto cut = [&](uint32_t out, uint32_t from, uint32_t to) {
    call(addr::Vec4_ScaleByFirst, {near_part, from, rest});
    call(addr::Vec4_ScaleByFirst, {far_part, to, scalar});
    call(addr::Vec4_Add, {out, near_part, far_part});
  };
  double u = z, s = s0;
  for (int32_t i = 0; i < quads; ++i) {
    const uint32_t quad = vertices + kQuadBytes * uint32_t(i);
    call(addr::Vec4_SetScalar, {scalar}, {u});
    call(addr::Vec4_SetConstDB00, {constant});
    call(addr::Vec4_Sub, {rest, constant, scalar});
    cut(point_a, p0, p1);
    cut(point_b, p2, p3);
    put(quad, point_a, s, z);
    put(quad + kTexturedSize, point_b, s, t1);
    u = AddS(u, du);
    s = AddS(s, ds);
  }
  // Each quad closes on the next one's first cut: corners A(i), B(i), B(i + 1), A(i + 1).
  for (int32_t i = 0; i + 1 < quads; ++i) {
    const uint32_t quad = vertices + kQuadBytes * uint32_t(i);
    vela::GuestCopy(base, quad + 3 * kTexturedSize, quad + kQuadBytes, kTexturedSize);
    vela::GuestCopy(base, quad + 2 * kTexturedSize, quad + kQuadBytes + kTexturedSize, kTexturedSize);
  }
  // The last quad ends on the far corners with the last texture coordinate, whatever rounding left.
  const uint32_t last = vertices + kQuadBytes * uint32_t(quads - 1);
  put(last + 3 * kTexturedSize, p1, s1, z);
  put(last + 2 * kTexturedSize, p3, s1, t1);

  uint32_t at = vertices;
  for (uint32_t left = uint32_t(quads); left > 0;) {
    const uint32_t k = left < kBatchQuads ? left : kBatchQuads;
    call(addr::Render_DrawTexturedQuads, {k, at});
    at += k * kQuadBytes;
    left -= k;
  }
}

}  // namespace guest
