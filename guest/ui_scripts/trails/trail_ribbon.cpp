// The camera-facing trail ribbon: every point of a polyline becomes two vertices offset to either side,
// across both the line and the direction to the eye, and the pairs are drawn as one smoothed strip.
#include <array>
#include <cstdint>

#include "guest/core/call.h"
#include "guest/core/convert.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/ui_scripts/trails/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace trail_ribbon_detail {

// The style: texture holder (0 for none), blend code, width.
struct Style {
  static constexpr uint32_t texture = 0;
  static constexpr uint32_t blend = 4;
  static constexpr uint32_t width = 8;
  static constexpr uint32_t kAdditive = 2;
};

// A texture holder keeps its texture after its first word.
constexpr uint32_t kHolderTexture = 4;

// One ribbon vertex in the frame arena.
struct Vertex {
  static constexpr uint32_t x = 0;
  static constexpr uint32_t y = 4;
  static constexpr uint32_t z = 8;
  static constexpr uint32_t colour = 12;
  static constexpr uint32_t u = 16;
  static constexpr uint32_t v = 20;
  static constexpr uint32_t size = 24;
};

constexpr uint32_t kRibbonPairBytes = 2 * Vertex::size;
constexpr uint32_t kVector = 16;   // positions and the eye point are four-lane vectors
constexpr uint32_t kColour = 4;
constexpr uint32_t kCoordinate = 4;
constexpr uint32_t kOpaqueWhite = 0xFFFFFFFFu;

// Texture address modes of stage 0 while the ribbon draws, and afterwards.
constexpr uint32_t kAddressWrap = 2;
constexpr uint32_t kAddressRestore = 0;

// The half-width factor and the shared zero and one, in the game's read-only data.
constexpr uint32_t kHalfWidth = 0x82000AD8u;
constexpr uint32_t kZero = 0x82000AA0u;
constexpr uint32_t kOne = 0x82000A30u;

using Vec3 = std::array<double, 3>;

Vec3 Load(const uint8_t* base, uint32_t address) {
  return {vela::LoadFloat(base, address), vela::LoadFloat(base, address + 4), vela::LoadFloat(base, address + 8)};
}

void Store(uint8_t* base, uint32_t address, const Vec3& v) {
  for (uint32_t lane = 0; lane < 3; ++lane) vela::StoreFloat(base, address + 4 * lane, float(v[lane]));
}

Vec3 Sub(const Vec3& a, const Vec3& b) { return {SubS(a[0], b[0]), SubS(a[1], b[1]), SubS(a[2], b[2])}; }

void WriteVertex(uint8_t* base, uint32_t vertex, const Vec3& p, uint32_t colour, uint32_t u_bits, double v) {
  vela::StoreFloat(base, vertex + Vertex::x, float(p[0]));
  vela::StoreFloat(base, vertex + Vertex::y, float(p[1]));
  vela::StoreFloat(base, vertex + Vertex::z, float(p[2]));
  vela::Store32(base, vertex + Vertex::colour, colour);
  vela::Store32(base, vertex + Vertex::u, u_bits);  // the coordinate goes over unchanged
  vela::StoreFloat(base, vertex + Vertex::v, float(v));
}

}  // namespace trail_ribbon_detail

PPC_FUNC(TrailRibbon_Draw) {
  using namespace trail_ribbon_detail;
  Caller call(ctx, base, addr::TrailRibbon_Draw);
  const int32_t count = ctx.r3.s32;
  const uint32_t positions = ctx.r4.u32;
  const uint32_t colours = ctx.r5.u32;
  const uint32_t coordinates = ctx.r6.u32;
  const uint32_t style = ctx.r7.u32;
  const uint32_t eye_point = ctx.r8.u32;
  const StackFrame<0x50> frame(ctx, base, 3 * kVector);
  const uint32_t to_eye = frame.Local(0);
  const uint32_t direction = frame.Local(kVector);
  const uint32_t across = frame.Local(2 * kVector);

  call(addr::Render_SetBlendAlpha);
  if (vela::Load32(base, style + Style::blend) == Style::kAdditive) call(addr::Render_SetBlendAdditive);
  call(addr::Render_SetTextureAddressMode0, {0, kAddressWrap});
  call(addr::Render_DisableDepthWrite);
  call(addr::Render_SetMatrixB);
  call(addr::Render_SetCullNone);
  const uint32_t holder = vela::Load32(base, style + Style::texture);
  if (holder == 0) {
    call(addr::Render_ClearRenderTarget0);
  } else {
    call(addr::Render_SetRenderTarget0, {holder + kHolderTexture});
  }

  const uint32_t block = call(addr::FrameArena_Alloc, {uint64_t(uint32_t(count) * kRibbonPairBytes)});
  if (count >= 1) {
    const double h = MulS(vela::LoadFloat(base, style + Style::width), vela::LoadFloat(base, GA(kHalfWidth)));
    const double zero = vela::LoadFloat(base, GA(kZero));
    const double one = vela::LoadFloat(base, GA(kOne));
    const Vec3 eye = Load(base, eye_point);
    for (int32_t i = 0; i < count; ++i) {
      const uint32_t at = positions + kVector * uint32_t(i);
      const Vec3 p = Load(base, at);
      // With one point there is no neighbour; the lone pair is never drawn.
      const Vec3 d = i == 0 ? (count > 1 ? Sub(Load(base, at + kVector), p) : Vec3{0, 0, 0})
                            : Sub(p, Load(base, at - kVector));
      Store(base, to_eye, Sub(eye, p));
      Store(base, direction, d);
      call(addr::View_ComputeMatrices, {across, to_eye, direction});
      const Vec3 n = Load(base, across);
      Vec3 a{};
      Vec3 b{};
      for (uint32_t lane = 0; lane < 3; ++lane) {
        a[lane] = MaddS(h, n[lane], p[lane]);
        b[lane] = NegMsubS(h, n[lane], p[lane]);
      }
      const uint32_t colour = colours != 0 ? vela::Load32(base, colours + kColour * uint32_t(i)) : kOpaqueWhite;
      const uint32_t u_bits = vela::Load32(base, coordinates + kCoordinate * uint32_t(i));
      const uint32_t pair = block + kRibbonPairBytes * uint32_t(i);
      WriteVertex(base, pair, a, colour, u_bits, zero);
      WriteVertex(base, pair + Vertex::size, b, colour, u_bits, one);
    }
  }
  call(addr::VertexBatch_Alloc, {block, uint64_t(int64_t(count))});

  call(addr::Render_SetCullDefault);
  call(addr::Render_DisableDepthWrite);
  call(addr::Render_SetTextureAddressMode0, {0, kAddressRestore});
}

}  // namespace guest
