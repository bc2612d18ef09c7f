// The effect library: construction, sorting the definitions by id, preparing templates, the defaults a
// template gets before its attributes are read, and the values derived from a loaded template.
#include <bit>
#include <cmath>

#include "guest/engine/effects/effects_common.h"
#include "guest/engine/effects/routines.h"

namespace guest {

namespace effect_library_detail {

using namespace fx;

constexpr uint32_t kV1 = 0x8200DB60u;
constexpr uint32_t kV2 = 0x8200DB50u;
constexpr uint32_t kV3 = 0x83A4EB20u;  // in the image's writable data
constexpr uint32_t kF1 = 0x82000AD8u;
constexpr uint32_t kF2 = 0x82000E98u;
constexpr uint32_t kF3 = 0x82000C3Cu;
constexpr uint32_t kF4 = 0x82004B84u;
constexpr uint32_t kF5 = 0x82000A2Cu;
constexpr uint32_t kReachAngle = 0x8200D9C8u;
constexpr uint32_t kReachScale = 0x820224C8u;

// The 16 bytes of a vector: each bit from the zero vector where the select mask has a 1, else from `a`.
inline void StoreSelected(uint8_t* base, uint32_t dst, uint32_t a) {
  const uint32_t zero = GA(kZeroVector) & ~15u;
  const uint32_t mask = GA(kSelectMask) & ~15u;
  const uint32_t src = a & ~15u;
  uint32_t out[4];
  for (uint32_t i = 0; i < 4; ++i) {
    const uint32_t m = U32(base, mask + 4 * i);
    out[i] = (U32(base, zero + 4 * i) & m) | (U32(base, src + 4 * i) & ~m);
  }
  for (uint32_t i = 0; i < 4; ++i) Put32(base, (dst & ~15u) + 4 * i, out[i]);
}

inline void PutFloats(uint8_t* base, uint32_t t, std::initializer_list<uint32_t> offsets, float v) {
  for (uint32_t o : offsets) PutF32(base, t + o, v);
}
inline void PutWords(uint8_t* base, uint32_t t, std::initializer_list<uint32_t> offsets, uint32_t v) {
  for (uint32_t o : offsets) Put32(base, t + o, v);
}
inline void PutVectors(uint8_t* base, uint32_t t, std::initializer_list<uint32_t> offsets, const Vec4& v) {
  for (uint32_t o : offsets) StoreVec(base, t + o, v);
}

}  // namespace effect_library_detail

namespace eld = effect_library_detail;

// EffectLibrary_Construct(library): empty tables, not sorted, not paused; the data addresses stay.
PPC_FUNC(EffectLibrary_Construct) {
  using namespace fx;
  const uint32_t library = ctx.r3.u32;
  for (uint32_t o : {0u, 12u, 24u, 28u}) Put32(base, library + o, 0);
  for (uint32_t o : {8u, 20u, 32u, 33u}) vela::Store8(base, library + o, 0);
}

// EffectLibrary_SortDefs(table): the 1040-byte definitions in ascending order of their ids.
PPC_FUNC(EffectLibrary_SortDefs) {
  using namespace fx;
  const uint32_t table = ctx.r3.u32;
  StackFrame<0x60> frame(ctx, base, 0);
  Caller call(ctx, base, addr::EffectLibrary_SortDefs);
  call(kConsoleQsort, {U32(base, table + lib::kTableData), U32(base, table + lib::kTableCount), lib::kDefSize,
                       GA(addr::CompareFirstWord)});
  vela::Store8(base, table + lib::kTableSorted, 1);
}

// CompareFirstWord(a, b): the records' first words compared as unsigned numbers.
PPC_FUNC(CompareFirstWord) {
  const uint32_t x = vela::Load32(base, ctx.r3.u32);
  const uint32_t y = vela::Load32(base, ctx.r4.u32);
  ctx.r3.s64 = x < y ? -1 : (x > y ? 1 : 0);
}

// EffectLibrary_PrepareTemplates(table): the template preparation for every template, in order.
PPC_FUNC(EffectLibrary_PrepareTemplates) {
  using namespace fx;
  const uint32_t table = ctx.r3.u32;
  const int32_t count = S32(base, table + lib::kTableCount);
  if (count <= 0) return;
  const uint32_t data = U32(base, table + lib::kTableData);
  StackFrame<0x60> frame(ctx, base, 0);
  Caller call(ctx, base, addr::EffectLibrary_PrepareTemplates);
  for (int32_t i = 0; i < count; ++i) call(kTextMetricsCompute, {data + tmpl::kSize * uint32_t(i)});
}

// EffectTemplate_SetDefaults(template): the values every template starts from.
PPC_FUNC(EffectTemplate_SetDefaults) {
  using namespace fx;
  const uint32_t t = ctx.r3.u32;
  const Vec4 zero_vector = ConstV(base, kZeroVector);
  const Vec4 one_vector = ConstV(base, kOneVector);
  eld::PutVectors(base, t, {16, 64, 80, 128, 144, 160, 176}, zero_vector);
  eld::StoreSelected(base, t + 32, GA(eld::kV1));
  eld::StoreSelected(base, t + 48, GA(eld::kV1));
  eld::StoreSelected(base, t + 96, GA(kOneVector));
  eld::StoreSelected(base, t + 112, GA(eld::kV2));
  eld::PutVectors(base, t, {208, 224, 240}, one_vector);
  eld::PutVectors(base, t, {272, 288, 304}, ConstV(base, eld::kV3));
  eld::PutFloats(base, t, {192, 256, 320, 336}, Const(base, eld::kF1));
  eld::PutFloats(base, t, {324, 328, 332, 368, 396, 412, 468, 488}, Const(base, kOne));
  eld::PutFloats(base, t, {340, 344, 348, 360, 364, 376, 384, 388, 400, 404, 408, 440, 444, 448, 464, 480},
                 Const(base, kZero));
  eld::PutFloats(base, t, {352, 356}, Const(base, eld::kF2));
  eld::PutFloats(base, t, {372}, Const(base, eld::kF3));
  eld::PutFloats(base, t, {380}, Const(base, eld::kF4));
  eld::PutFloats(base, t, {392}, Const(base, eld::kF5));
  eld::PutWords(base, t, {416, 432, 452, 460, 472, 476, 484}, 0);
  eld::PutWords(base, t, {420, 428}, 1);
  eld::PutWords(base, t, {436}, 100);
}

// EffectTemplate_ComputeReach(template): the reach at +464 from the scale +256 and the three phase groups.
PPC_FUNC(EffectTemplate_ComputeReach) {
  using namespace fx;
  const uint32_t t = ctx.r3.u32;
  auto f = [&](uint32_t o) { return F32(base, t + o); };
  const float s = f(256);
  const float k0 = Const(base, eld::kReachAngle);
  const float r0 = Const(base, eld::kReachScale);
  const float a = ((((f(276) + f(280)) + f(272)) + f(288)) + f(292)) + f(296);
  const float b = ((((f(312) + f(308)) + f(304)) + f(288)) + f(292)) + f(296);
  const float p = k0 * b;
  const float sa = s * (k0 * a);
  const float rest = Const(base, kOne) - s;
  PutF32(base, t + tmpl::kReach, r0 * std::fmaf(p, rest, sa));
}

// EffectTemplate_FixDirection(template): a zero-length direction becomes the reference direction, unless
// the template keeps its direction as given (+420 non-zero).
PPC_FUNC(EffectTemplate_FixDirection) {
  using namespace fx;
  const uint32_t t = ctx.r3.u32;
  if (U32(base, t + tmpl::kKeepDirection) != 0) return;
  const Vec4 d = LoadVec(base, t + tmpl::kDirection);
  const float squared = Dot3(d, d);
  const float length = squared == 0.0f ? 0.0f : std::sqrt(squared);
  if (Const(base, kBandLow) <= length && length <= Const(base, kBandHigh)) {
    eld::StoreSelected(base, t + tmpl::kDirection, GA(eld::kV1));
  }
}

// EffectDef_FixDirections(definition): the direction fix for the template of every node entry.
PPC_FUNC(EffectDef_FixDirections) {
  using namespace fx;
  const uint32_t def = ctx.r3.u32;
  StackFrame<0x60> frame(ctx, base, 0);
  Caller call(ctx, base, addr::EffectDef_FixDirections);
  for (int32_t i = 0; i < S32(base, def + lib::kDefCount); ++i) {
    call(addr::EffectTemplate_FixDirection, {U32(base, def + lib::kDefEntries + lib::kEntrySize * uint32_t(i))});
  }
}

}  // namespace guest
