// The engine's small lighting model (three lights, ambient colour, linear fog) in LightingState, packed into
// 19 constant registers for both shader stages when it is dirty; and the colour vectors written straight into
// vertex constant c14 and the default RenderResource.
#include <array>

#include "guest/platform/render/render_common.h"
#include "guest/platform/render/routines.h"

namespace guest {

namespace lighting_detail {

using namespace render;

constexpr uint32_t kLightStride = 60;
constexpr uint32_t kPosition = 0, kDirection = 12, kColour = 24, kParamsA = 36, kParamsB = 48;
constexpr uint32_t kFogColour = 180, kFogTerm = 196, kFogStart = 200, kFogScale = 204, kFogTermScaled = 208;
constexpr uint32_t kExtra = 212, kAmbient = 224, kDirty = 240, kOverride = 244;
constexpr uint32_t kColorFloor = 0x8200DAF0u;

inline uint32_t State(uint32_t offset) { return GA(kLightingState) + offset; }
inline uint32_t Light(int32_t index, uint32_t field) {
  return GA(kLightingState) + uint32_t(int32_t(kLightStride) * index) + field;
}
inline void MarkDirty(uint8_t* base) { vela::Store8(base, State(kDirty), 1); }

using Vec4 = std::array<float, 4>;

inline Vec4 LoadVec(const uint8_t* base, uint32_t address) {
  return {vela::LoadFloat(base, address), vela::LoadFloat(base, address + 4), vela::LoadFloat(base, address + 8),
          vela::LoadFloat(base, address + 12)};
}
// A vector load ignores the low four address bits.
inline Vec4 LoadVecAligned(const uint8_t* base, uint32_t address) { return LoadVec(base, VectorAddress(address)); }

inline Vec4 MulAdd(const Vec4& acc, const Vec4& row, float s) {
  Vec4 out;
  for (int i = 0; i < 4; ++i) {
    const float product = row[i] * s;
    out[i] = acc[i] + product;
  }
  return out;
}

inline Vec4 Add(const Vec4& a, const Vec4& b) {
  Vec4 out;
  for (int i = 0; i < 4; ++i) out[i] = a[i] + b[i];
  return out;
}

inline void StoreXyz(uint8_t* base, uint32_t address, float x, float y, float z) {
  vela::StoreFloat(base, address, x);
  vela::StoreFloat(base, address + 4, y);
  vela::StoreFloat(base, address + 8, z);
}

inline void CopyFloats(uint8_t* base, uint32_t dst, uint32_t src, uint32_t count) {
  for (uint32_t i = 0; i < count; ++i) vela::StoreFloat(base, dst + 4 * i, vela::LoadFloat(base, src + 4 * i));
}

// Vertex register c14 = the four floats at `src`.
inline void WriteC14(uint8_t* base, uint32_t src) {
  const Vec4 v = LoadVec(base, src);
  ShadowRegister(base, false, 14, v[0], v[1], v[2], v[3]);
}

}  // namespace lighting_detail

// Render_SetLight(index r3, position r4, direction r5, B0 f1, B1 f2): position and direction are moved into
// view space by the cached view matrix.
PPC_FUNC(Render_SetLight) {
  using namespace render;
  namespace L = lighting_detail;
  const int32_t index = ctx.r3.s32;
  if (index >= 3) return;
  const L::Vec4 p = L::LoadVecAligned(base, ctx.r4.u32);
  const L::Vec4 d = L::LoadVecAligned(base, ctx.r5.u32);
  const uint32_t view = GA(kViewMatrixCache);
  const L::Vec4 r0 = L::LoadVec(base, view), r1 = L::LoadVec(base, view + 16);
  const L::Vec4 r2 = L::LoadVec(base, view + 32), r3 = L::LoadVec(base, view + 48);
  const L::Vec4 floor = L::LoadVecAligned(base, GA(L::kColorFloor));
  const L::Vec4 position = L::Add(L::MulAdd(L::MulAdd(L::MulAdd(floor, r0, p[0]), r1, p[1]), r2, p[2]), r3);
  const L::Vec4 direction = L::MulAdd(L::MulAdd(L::MulAdd(floor, r0, d[0]), r1, d[1]), r2, d[2]);
  vela::StoreFloat(base, L::Light(index, L::kParamsB + 8), F32(base, kK0));
  vela::StoreFloat(base, L::Light(index, L::kParamsB), float(ctx.f1.f64));
  vela::StoreFloat(base, L::Light(index, L::kParamsB + 4), float(ctx.f2.f64));
  L::StoreXyz(base, L::Light(index, L::kPosition), position[0], position[1], position[2]);
  L::StoreXyz(base, L::Light(index, L::kDirection), direction[0], direction[1], direction[2]);
  L::MarkDirty(base);
}

// Render_SetLightColor(index r3: 3 the ambient colour, else a light; colour r4), clamped to the floor and
// ceiling vectors. A light keeps only r, g, b.
PPC_FUNC(Render_SetLightColor) {
  using namespace render;
  namespace L = lighting_detail;
  const int32_t index = ctx.r3.s32;
  const L::Vec4 v = L::LoadVecAligned(base, ctx.r4.u32);
  const L::Vec4 ceiling = L::LoadVecAligned(base, GA(kColorCeiling));
  const L::Vec4 floor = L::LoadVecAligned(base, GA(L::kColorFloor));
  L::Vec4 c;
  for (int i = 0; i < 4; ++i) {
    const float low = v[i] < ceiling[i] ? v[i] : ceiling[i];
    c[i] = low > floor[i] ? low : floor[i];
  }
  if (index == 3) {
    PutVec4(base, L::State(L::kAmbient), c[0], c[1], c[2], c[3]);
  } else {
    L::StoreXyz(base, L::Light(index, L::kColour), c[0], c[1], c[2]);
  }
  L::MarkDirty(base);
}

PPC_FUNC(Render_SetLightParams) {
  namespace L = lighting_detail;
  const int32_t index = ctx.r3.s32;
  if (index >= 3) return;
  L::CopyFloats(base, L::Light(index, L::kParamsA), ctx.r4.u32, 3);
  L::MarkDirty(base);
}

// Render_ClearLightColor(index r3): the record is marked dirty whatever the index.
PPC_FUNC(Render_ClearLightColor) {
  using namespace render;
  namespace L = lighting_detail;
  const int32_t index = ctx.r3.s32;
  const float o = F32(base, kK0);
  if (index == 3) {
    PutVec4(base, L::State(L::kAmbient), o, o, o, o);
  } else if (index < 3) {
    PutVec4(base, L::Light(index, L::kColour), o, o, o, o);
  }
  L::MarkDirty(base);
}

// Render_SetFog(start f1, end f2, colour r5).
PPC_FUNC(Render_SetFog) {
  using namespace render;
  namespace L = lighting_detail;
  const double start = ctx.f1.f64, end = ctx.f2.f64;
  L::CopyFloats(base, L::State(L::kFogColour), ctx.r5.u32, 4);
  // Single-precision operations on the double arguments, each rounded once.
  const double d = SubS(end, start);
  const double k0 = F32(base, kK0);
  const double scale = d == k0 ? k0 : DivS(F32(base, kK1), d);
  vela::StoreFloat(base, L::State(L::kFogStart), float(start));
  vela::StoreFloat(base, L::State(L::kFogScale), float(scale));
  vela::StoreFloat(base, L::State(L::kFogTermScaled),
                   float(MulS(vela::LoadFloat(base, L::State(L::kFogTerm)), scale)));
  L::MarkDirty(base);
}

// F and F x scale to zero; the default resource's byte +353 cleared; the dirty mark is left alone.
PPC_FUNC(Render_SetStateFloatPair) {
  using namespace render;
  (void)ctx;
  namespace L = lighting_detail;
  const float o = F32(base, kK0);
  vela::StoreFloat(base, L::State(L::kFogTerm), o);
  vela::StoreFloat(base, L::State(L::kFogTermScaled), o);
  vela::Store8(base, GA(kDefaultResource) + 353, 0);
}

PPC_FUNC(Render_UploadLighting) {
  using namespace render;
  namespace L = lighting_detail;
  if (U8(base, kLightingOverrideFlag) != 0) {
    auto o = [&](uint32_t k) { return vela::LoadFloat(base, L::State(L::kOverride + 4 * k)); };
    L::StoreXyz(base, L::Light(0, L::kColour), o(4), o(3), o(5));
    L::StoreXyz(base, L::State(L::kExtra), o(2), o(1), o(0));
    L::StoreXyz(base, L::State(L::kAmbient), o(6), o(6), o(6));
  }
  if (vela::Load8(base, L::State(L::kDirty)) == 0) return;

  auto f = [&](uint32_t offset) { return vela::LoadFloat(base, L::State(offset)); };
  const float k1 = F32(base, kK1);
  StackFrame<0x60> frame(ctx, base, 19 * 16);
  const uint32_t block = frame.Local(0);
  PutVec4(base, block, f(L::kFogColour), f(L::kFogColour + 4), f(L::kFogColour + 8), f(L::kFogColour + 12));
  PutVec4(base, block + 16, f(L::kFogTerm), f(L::kFogStart), f(L::kFogScale), f(L::kFogTermScaled));
  PutVec4(base, block + 32, f(L::kExtra), f(L::kExtra + 4), f(L::kExtra + 8), k1);
  PutVec4(base, block + 48, f(L::kAmbient), f(L::kAmbient + 4), f(L::kAmbient + 8), f(L::kAmbient + 12));
  for (uint32_t i = 0; i < 3; ++i) {
    const uint32_t light = L::kLightStride * i;
    auto g = [&](uint32_t field) { return f(light + field); };
    const uint32_t r = block + 16 * (4 + 5 * i);
    PutVec4(base, r, g(L::kPosition), g(L::kPosition + 4), g(L::kPosition + 8), k1);
    PutVec4(base, r + 16, g(L::kDirection), g(L::kDirection + 4), g(L::kDirection + 8), k1);
    PutVec4(base, r + 32, g(L::kColour), g(L::kColour + 4), g(L::kColour + 8), g(L::kParamsA));
    PutVec4(base, r + 48, g(L::kParamsA), g(L::kParamsA + 4), g(L::kParamsA + 8), k1);
    PutVec4(base, r + 64, g(L::kParamsB), g(L::kParamsB + 4), g(L::kParamsB + 8), k1);
  }
  ctx.r4.u64 = 15;
  ctx.r5.u64 = block;
  ctx.r6.u64 = 19;
  ctx.r7.u64 = 0x1F80000000000000ull;  // groups of c12..c35
  Caller(ctx, base, addr::Render_UploadLighting)(d3d::kSetVertexShaderConstantF, {Device(base)});
  ctx.r4.u64 = 0;
  ctx.r5.u64 = block;
  ctx.r6.u64 = 19;
  ctx.r7.u64 = 0xF800000000000000ull;  // groups of c0..c19
  Caller(ctx, base, addr::Render_UploadLighting)(d3d::kSetPixelShaderConstantF, {Device(base)});
  vela::Store8(base, L::State(L::kDirty), 0);
}

PPC_FUNC(Render_WriteStateWord) { lighting_detail::WriteC14(base, ctx.r3.u32); }

// Render_WriteStateBlock(a r3, b r4, c r5, d r6): c14 = d; in the default resource V1.xyz = b, V0 = d,
// V2.xyz = c, V3.xyz = a.
PPC_FUNC(Render_WriteStateBlock) {
  using namespace render;
  namespace L = lighting_detail;
  const uint32_t a = ctx.r3.u32, b = ctx.r4.u32, c = ctx.r5.u32, d = ctx.r6.u32;
  L::WriteC14(base, d);
  const uint32_t resource = GA(kDefaultResource);
  L::CopyFloats(base, resource + 300, b, 3);
  L::CopyFloats(base, resource + 284, d, 4);
  L::CopyFloats(base, resource + 316, c, 3);
  L::CopyFloats(base, resource + 332, a, 3);
}

PPC_FUNC(Render_SetFloatState) {
  using namespace render;
  vela::StoreFloat(base, GA(kDefaultResource) + 328, float(ctx.f1.f64));
}

}  // namespace guest
