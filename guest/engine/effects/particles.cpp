// The particle renderer: each particle of a node becomes a camera-facing quad of four 24-byte vertices,
// written in batches of up to ten quads into the per-frame arena and drawn one batch per draw call.
// Texture, blend mode and depth test are cached in globals, so state calls are made only on a change.
#include <bit>
#include <cmath>

#include "guest/engine/effects/effects_common.h"
#include "guest/engine/effects/routines.h"

namespace guest {

namespace particles_detail {

using namespace fx;

constexpr uint32_t kSignMask = 0x8200DBD0u;
constexpr uint32_t kBudgetBias = 0x8201EC70u;
constexpr uint32_t kBatchReserve = 1008;
constexpr uint32_t kBatchLimit = 912;
constexpr uint32_t kQuadBytes = 96;
constexpr uint32_t kVertexBytes = 24;

// A new batch: the arena cursor, not yet advanced; both batch words point at it.
inline uint32_t ReserveBatch(Caller& call, uint8_t* base) {
  const uint32_t start = call(kFrameArenaAllocB, {kBatchReserve});
  Put32(base, GA(kParticleBatchStart), start);
  Put32(base, GA(kParticleBatchCursor), start);
  return start;
}

inline void ClearBatch(uint8_t* base) {
  Put32(base, GA(kParticleBatchStart), 0);
  Put32(base, GA(kParticleBatchCursor), 0);
}

inline void AdvanceArena(uint8_t* base, uint32_t bytes) {
  const uint32_t cursor = GA(kFrameArenaCursor);
  Put32(base, cursor, U32(base, cursor) + bytes);
}

// Commits a batch's vertices to the arena (rounded up to whole words), draws them and closes the batch.
inline void FlushBatch(Caller& call, uint8_t* base, uint32_t start, uint32_t cursor) {
  AdvanceArena(base, (cursor - start + 3u) & ~3u);
  call(kParticleQuadsDraw, {start, cursor});
  ClearBatch(base);
}

// The open vertex batch of a particle pass: quads are written at its cursor, and a batch that reaches its
// limit is drawn and a new one opened.
class QuadBatch {
 public:
  QuadBatch(Caller& call, uint8_t* base) : call_(call), base_(base) { Open(); }
  uint32_t cursor() const { return U32(base_, GA(kParticleBatchCursor)); }
  // After a quad has been written at the cursor.
  void Advance() {
    const uint32_t next = cursor() + kQuadBytes;
    Put32(base_, GA(kParticleBatchCursor), next);
    if (next < limit_) return;
    FlushBatch(call_, base_, start_, next);
    Open();
  }
  // Draws what the open batch holds and closes it.
  void Finish() {
    const uint32_t end = cursor();
    if (end != 0 && end != start_) FlushBatch(call_, base_, start_, end);
    ClearBatch(base_);
  }

 private:
  void Open() {
    start_ = ReserveBatch(call_, base_);
    limit_ = start_ + kBatchLimit;
  }
  Caller& call_;
  uint8_t* base_;
  uint32_t start_ = 0, limit_ = 0;
};

// The cached blend mode follows a template's; the renderer is called only on a change.
inline void MatchBlend(Caller& call, uint8_t* base, uint32_t blend) {
  if (blend == U32(base, GA(kParticleBlendMode))) return;
  Put32(base, GA(kParticleBlendMode), blend);
  call(kRenderSetBlendMode, {blend});
}

// The cached render target: true when it changes to `target` (and the caller binds it).
inline bool TargetChanges(uint8_t* base, uint32_t target) {
  if (target == U32(base, GA(kParticleTexture))) return false;
  Put32(base, GA(kParticleTexture), target);
  return true;
}

// The render target (the default one while the override byte is set), blend mode and depth test of a
// template, each set only when its cached state differs; `bind` binds a target that is not the default.
template <typename Bind>
inline void MatchStates(Caller& call, uint8_t* base, uint32_t tmp, Bind bind) {
  const uint32_t target = vela::Load8(base, GA(kParticleTextureOff)) != 0 ? 0 : U32(base, tmp + tmpl::kTexture);
  if (TargetChanges(base, target)) {
    if (target == 0) {
      call(kRenderUnbindTexture0);
    } else {
      bind(target);
    }
  }
  MatchBlend(call, base, U32(base, tmp + tmpl::kBlendMode));
  MatchDepthTest(call, base, U32(base, tmp + tmpl::kFlags));
}

// The first node of a particle list, or a list end when the emitter has no list.
inline uint32_t FirstNode(const uint8_t* base, uint32_t emitter) {
  const uint32_t list = U32(base, emitter + node::kItem);
  return list != 0 ? U32(base, list) : 0;
}

}  // namespace particles_detail

namespace ptd = particles_detail;

// Quad_BuildRotated(out, centre, half-size, colour, angle address, axis A, axis B): four vertices of a quad
// turned by the angle in the plane of the two axes.
PPC_FUNC(Quad_BuildRotated) {
  using namespace fx;
  const uint32_t out = ctx.r3.u32;
  const uint32_t centre_at = ctx.r4.u32;
  const uint32_t half_at = ctx.r5.u32;
  const uint32_t colour_at = ctx.r6.u32;
  const uint32_t angle_at = ctx.r7.u32;
  const uint32_t axis_a_at = ctx.r8.u32;
  const uint32_t axis_b_at = ctx.r9.u32;
  StackFrame<0x60> frame(ctx, base, 32);
  Caller call(ctx, base, addr::Quad_BuildRotated);
  const uint32_t packed = call(kColorPackVector, {colour_at});
  const uint32_t colour = ((packed >> 24) << 24) | ((packed & 0xFFu) << 16) | (((packed >> 8) & 0xFFu) << 8) |
                          ((packed >> 16) & 0xFFu);
  call(kSinCosVectors, {angle_at, frame.Local(0), frame.Local(16)});
  const Vec4 c = Splat(F32(base, frame.Local(0)));
  const Vec4 s = Splat(F32(base, frame.Local(16)));
  const Vec4 a = LoadVec(base, axis_a_at);
  const Vec4 b = LoadVec(base, axis_b_at);
  const Vec4 u = MulAdd(c, a, Mul(s, b));
  const Vec4 v = NegMulSub(s, a, Mul(c, b));
  const Vec4 m = LoadVec(base, centre_at);
  const Vec4 h = LoadVec(base, half_at);
  const Vec4 hx = Splat(h.e[0]);
  const Vec4 hy = Splat(h.e[1]);
  const Vec4 plus_u = MulAdd(hx, u, m);
  const Vec4 minus_u = NegMulSub(hx, u, m);
  const Vec4 corners[4] = {MulAdd(hy, v, plus_u), MulAdd(hy, v, minus_u), NegMulSub(hy, v, minus_u),
                         NegMulSub(hy, v, plus_u)};
  const float tex0 = Const(base, kZero);
  const float tex1 = Const(base, kOne);
  const float us[4] = {tex0, tex1, tex1, tex0};
  const float vs[4] = {tex0, tex0, tex1, tex1};
  for (uint32_t i = 0; i < 4; ++i) {
    const uint32_t vertex = out + ptd::kVertexBytes * i;
    PutF32(base, vertex + 0, corners[i].e[0]);
    PutF32(base, vertex + 4, corners[i].e[1]);
    PutF32(base, vertex + 8, corners[i].e[2]);
    Put32(base, vertex + 12, colour);
    PutF32(base, vertex + 16, us[i]);
    PutF32(base, vertex + 20, vs[i]);
  }
}

// EffectNode_DrawDetailed(node, depth plane, detail factor): the node's particles, culled against the view's
// depth plane and, with a positive detail factor, limited by a fill budget. Always returns 0.
PPC_FUNC(EffectNode_DrawDetailed) {
  using namespace fx;
  const uint32_t n = ctx.r3.u32;
  const uint32_t plane_at = ctx.r4.u32;
  const double detail = ctx.f1.f64;  // compared and scaled as the full double
  const uint32_t first = ptd::FirstNode(base, n);
  if (IsListEnd(first)) {
    ptd::ClearBatch(base);
    ctx.r3.u64 = 0;
    return;
  }
  // Locals: the world position and the colour handed to the quad builder.
  StackFrame<0x60> frame(ctx, base, 32);
  Caller call(ctx, base, addr::EffectNode_DrawDetailed);
  const uint32_t world_at = frame.Local(0);
  const uint32_t colour_at = frame.Local(16);
  const uint32_t tmp = U32(base, n + node::kTemplate);
  const uint32_t flags = U32(base, tmp + tmpl::kFlags);

  ptd::MatchStates(call, base, tmp, [&](uint32_t texture) {
    call(kDebugOutputSink);
    call(kRenderBindTexture0, {U32(base, texture + 4)});
  });
  ptd::QuadBatch batch(call, base);

  const Vec4 position = LoadVec(base, n + node::kPosition);
  Vec4 origin = (flags & tmpl::kFlagParticlesRelative) != 0 ? position : ConstV(base, kZeroVector);
  const float depth_offset = F32(base, tmp + tmpl::kDepthBias);
  if (!InBand(base, depth_offset)) {
    Vec4 d = Sub(position, LoadVec(base, GA(kCameraPosition)));
    const float inverse = 1.0f / std::sqrt(Dot3(d, d));
    for (int i = 0; i < 3; ++i) d.e[i] = d.e[i] * inverse;
    origin = MulAdd(Splat(depth_offset), d, origin);
  }

  const Vec4 plane = LoadVec(base, plane_at);
  // Minus the radius: the radius word with the sign bits of the mask's matching element flipped.
  const float radius_bound =
      std::bit_cast<float>(U32(base, n + node::kRadius) ^ U32(base, (GA(ptd::kSignMask) & ~15u) + 12));
  const bool budgeted = detail > double(Const(base, kZero));
  const float budget = float(MulS(detail, Const(base, kParticleFillScale)));
  const float bias = ConstV(base, ptd::kBudgetBias).e[0];
  const float addend = ConstV(base, kOneVector).e[0];
  const Vec4 colour_base = ConstV(base, kZeroVector);
  const Vec4 multiplier = LoadVec(base, n + node::kColour);
  float spent = colour_base.e[0];

  for (uint32_t link = first; !IsListEnd(link);) {
    const uint32_t p = link + 8;
    link = NextLink(base, p);
    const Vec4 world = Add(LoadVec(base, p + 0), origin);
    const float dist = plane.e[3] - Dot3(plane, world);
    if (!(radius_bound <= dist)) continue;
    if (budgeted) {
      const float e = dist - bias;
      if (e > Const(base, kBandHigh) || e < Const(base, kBandLow)) {
        const Vec4 half = LoadVec(base, p + 32);
        const float shifted = dist + addend;
        spent = std::fmaf(half.e[1] * half.e[0], RefinedReciprocal(shifted * shifted), spent);
      }
      if (budget < spent) break;
    }
    StoreVec(base, world_at, world);
    StoreVec(base, colour_at, MulAdd(LoadVec(base, p + 16), multiplier, colour_base));
    call(addr::Quad_BuildRotated, {batch.cursor(), world_at, p + 32, colour_at, p + 12, GA(kCameraX), GA(kCameraY)});
    batch.Advance();
  }
  batch.Finish();
  ctx.r3.u64 = 0;
}

// Emitter_Draw(emitter): the emitter's particles as camera-facing quads in batches of at most ten, after the
// render target, blend mode and depth test have been brought into line with its definition (each only on a
// change of its cached state). Always returns 0.
PPC_FUNC(Emitter_Draw) {
  using namespace fx;
  const uint32_t emitter = ctx.r3.u32;
  const uint32_t first = ptd::FirstNode(base, emitter);
  if (IsListEnd(first)) {
    ptd::ClearBatch(base);
    ctx.r3.u64 = 0;
    return;
  }
  StackFrame<0x60> frame(ctx, base, 48);
  Caller call(ctx, base, addr::Emitter_Draw);
  const uint32_t centre_at = frame.Local(0);
  const uint32_t colour_at = frame.Local(16);
  const uint32_t turn_at = frame.Local(32);
  const uint32_t def = U32(base, emitter + node::kTemplate);
  const uint32_t flags = U32(base, def + tmpl::kFlags);

  // The target's surface starts at +4.
  ptd::MatchStates(call, base, def, [&](uint32_t target) { call(kRenderBindTexture0, {target + 4}); });
  ptd::QuadBatch batch(call, base);

  const Vec4 position = LoadVec(base, emitter + node::kPosition);
  Vec4 offset = (flags & tmpl::kFlagRelative) != 0 ? position : ConstV(base, kZeroVector);
  const float depth = F32(base, def + tmpl::kDepthBias);
  if (!InBand(base, depth)) {
    const Vec4 d = Sub(position, LoadVec(base, GA(kCameraPosition)));
    const float length = std::sqrt(std::fmaf(d.e[0], d.e[0], std::fmaf(d.e[2], d.e[2], d.e[1] * d.e[1])));
    const float along = depth * (Const(base, kOne) / length);
    for (int i = 0; i < 3; ++i) offset.e[i] = std::fmaf(along, d.e[i], offset.e[i]);
    offset.e[3] = std::fmaf(depth, d.e[3], offset.e[3]);
  }
  const Vec4 multiplier = LoadVec(base, emitter + node::kColour);
  const Vec4 zero = ConstV(base, kZeroVector);

  for (uint32_t link = first; !IsListEnd(link);) {
    const uint32_t p = link + 8;
    link = NextLink(base, p);
    const Vec4 at = LoadVec(base, p);
    StoreVec(base, centre_at, Add(at, offset));
    StoreVec(base, colour_at, MulAdd(LoadVec(base, p + 16), multiplier, zero));
    StoreVec(base, turn_at, Vec4{{at.e[3], at.e[0], at.e[1], at.e[2]}});
    call(addr::ParticleQuad_Build, {batch.cursor(), centre_at, p + 32, colour_at, turn_at, GA(kCameraX), GA(kCameraY)});
    batch.Advance();
  }
  batch.Finish();
  ctx.r3.u64 = 0;
}

// QuadBatch_Draw(start, end): the whole quads of 24-byte vertices between the two pointers.
PPC_FUNC(QuadBatch_Draw) {
  const int32_t bytes = WrapSub(int32_t(ctx.r4.u32), int32_t(ctx.r3.u32));
  if (bytes < int32_t(particles_detail::kVertexBytes)) return;
  const int32_t vertices = bytes / int32_t(particles_detail::kVertexBytes);
  Caller call(ctx, base, addr::QuadBatch_Draw);
  call.Tail(addr::Render_DrawTexturedQuads, {uint32_t(vertices / 4), ctx.r3.u32});
}

// ParticleBatch_Reset(): forgets the batch being filled.
PPC_FUNC(ParticleBatch_Reset) { particles_detail::ClearBatch(base); }

// Two empty routines that the game refers to only from data.
PPC_FUNC(Engine_Nop2) {}
PPC_FUNC(Engine_Nop3) {}

}  // namespace guest
