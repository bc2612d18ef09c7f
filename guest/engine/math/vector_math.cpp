// Leaf vector routines of the engine: colour packing, the fast sine and cosine, and the box bounds test.
// They work on 16-byte vectors of four big-endian floats; vector loads and stores ignore the low four bits of
// the address, as the processor's vector unit does.
#include <bit>
#include <cmath>
#include <cstdint>

#include "guest/core/convert.h"
#include "guest/core/vector.h"
#include "guest/engine/engine_support.h"
#include "guest/engine/math/routines.h"

namespace guest {

namespace vector_math_detail {

constexpr uint32_t kColorLower = 0x8200DAF0u;  // also the addend of the scale and the bounds test's fill
constexpr uint32_t kColorUpper = 0x8200DB00u;
constexpr uint32_t kColorScale = 0x82022D60u;
constexpr uint32_t kBoundsHalfExtents = 0x8200DAE0u;
constexpr uint32_t kBoundsSelectMask = 0x8200DBB0u;
constexpr uint32_t kK1AngleScale = 0x8200D9C8u;
constexpr uint32_t kK2RoundingHalf = 0x82000AD8u;
constexpr uint32_t kK3Period = 0x82000BFCu;
constexpr uint32_t kK4Linear = 0x82000AE0u;
constexpr uint32_t kK5Quadratic = 0x82000A2Cu;
constexpr uint32_t kK6QuarterPeriod = 0x82000A30u;
constexpr uint32_t kFillValue = 0x82000AA0u;

inline float Quiet(float x) { return std::bit_cast<float>(std::bit_cast<uint32_t>(x) | 0x00400000u); }

// The vector unit's minimum and maximum: a NaN operand gives that NaN (quieted); -0 is below +0; a denormal
// operand counts as zero of its sign.
inline float VMin(float a, float b) {
  a = FlushDenormal(a);
  b = FlushDenormal(b);
  if (std::isnan(a)) return Quiet(a);
  if (std::isnan(b)) return Quiet(b);
  if (a == b) return std::signbit(a) ? a : b;
  return a < b ? a : b;
}

inline float VMax(float a, float b) {
  a = FlushDenormal(a);
  b = FlushDenormal(b);
  if (std::isnan(a)) return Quiet(a);
  if (std::isnan(b)) return Quiet(b);
  if (a == b) return std::signbit(a) ? b : a;
  return a > b ? a : b;
}

// K4·x + K5·(x·|x|), the second product added in one fused step.
inline float Parabola(float x, float k4, float k5) {
  const float linear = k4 * x;
  const float square = x * std::fabs(x);
  return std::fmaf(square, k5, linear);
}

}  // namespace vector_math_detail

namespace vm = vector_math_detail;

// Color_PackVector(colour vector): clamps the vector to the colour bounds, scales it with one multiply-add
// per element, truncates each element to an integer and combines them with element 0 in the low byte.
PPC_FUNC(Color_PackVector) {
  const Vec4 lower = LoadVec(base, GA(vm::kColorLower));
  const Vec4 upper = LoadVec(base, GA(vm::kColorUpper));
  const float scale = LoadVec(base, GA(vm::kColorScale)).e[0];
  Vec4 v = LoadVec(base, ctx.r3.u32);
  for (int i = 0; i < 4; ++i) {
    v.e[i] = vm::VMax(vm::VMin(v.e[i], upper.e[i]), lower.e[i]);
    v.e[i] = VectorMadd(v.e[i], scale, lower.e[i]);
  }
  // The scaled vector goes to the 16 bytes below the stack pointer and is read back element by element.
  const uint32_t scratch = ctx.r1.u32 - 16;
  StoreVec(base, scratch, v);
  uint32_t packed = 0;
  for (uint32_t i = 0; i < 4; ++i) {
    const float element = vela::LoadFloat(base, VectorAddress(scratch) + 4 * i);
    packed |= uint32_t(TruncToS32(element)) << (8 * i);
  }
  ctx.r3.u64 = packed;
}

// FastSinCos(angle f1, cosine out r4, sine out r5): a parabolic approximation over one period; every step
// rounds to single precision. The sine is stored first.
PPC_FUNC(FastSinCos) {
  const float k1 = vela::LoadFloat(base, GA(vm::kK1AngleScale));
  const float k2 = vela::LoadFloat(base, GA(vm::kK2RoundingHalf));
  const float k3 = vela::LoadFloat(base, GA(vm::kK3Period));
  const float k4 = vela::LoadFloat(base, GA(vm::kK4Linear));
  const float k5 = vela::LoadFloat(base, GA(vm::kK5Quadratic));
  const float k6 = vela::LoadFloat(base, GA(vm::kK6QuarterPeriod));
  const float a = float(ctx.f1.f64 * double(k1));
  const float h = std::copysign(k2, a);
  const float n = float(double(TruncToS32(double(a + h))));
  const float v = (a - n) * k3;
  vela::StoreFloat(base, ctx.r5.u32, vm::Parabola(v, k4, k5));
  float x = v + k6;
  if (x > k4) x = x - k3;
  vela::StoreFloat(base, ctx.r4.u32, vm::Parabola(x, k4, k5));
}

// SinCosVectors(angle address, cosine vector out, sine vector out): the fast sine and cosine of the float
// at r3, each in element 0 of a vector whose other elements hold the fill value.
PPC_FUNC(SinCosVectors) {
  const uint32_t cos_out = ctx.r4.u32;
  const uint32_t sin_out = ctx.r5.u32;
  StackFrame<0x60> frame(ctx, base, 16);
  ctx.f1.f64 = double(vela::LoadFloat(base, ctx.r3.u32));
  ctx.r4.u64 = frame.Local(0);
  ctx.r5.u64 = frame.Local(4);
  CallA(ctx, base, addr::FastSinCos, addr::SinCosVectors);
  const float fill = vela::LoadFloat(base, GA(vm::kFillValue));
  StoreVec(base, cos_out, Vec4{{vela::LoadFloat(base, frame.Local(0)), fill, fill, fill}});
  StoreVec(base, sin_out, Vec4{{vela::LoadFloat(base, frame.Local(4)), fill, fill, fill}});
}

// Vec_InBounds(vector): 1 when elements 0 to 2, after the masked elements are replaced by the fill vector,
// lie within the symmetric box of the half-extents; element 3 is not tested.
PPC_FUNC(Vec_InBounds) {
  const uint32_t v_at = VectorAddress(ctx.r3.u32);
  const uint32_t mask_at = GA(vm::kBoundsSelectMask);
  const uint32_t fill_at = GA(vm::kColorLower);
  const uint32_t box_at = GA(vm::kBoundsHalfExtents);
  uint32_t inside = 1;
  for (uint32_t i = 0; i < 3; ++i) {
    const uint32_t mask = vela::Load32(base, mask_at + 4 * i);
    const uint32_t bits = (vela::Load32(base, v_at + 4 * i) & ~mask) | (vela::Load32(base, fill_at + 4 * i) & mask);
    // The vector unit compares with denormals flushed to zero.
    const float v = FlushDenormal(std::bit_cast<float>(bits));
    const float b = FlushDenormal(vela::LoadFloat(base, box_at + 4 * i));
    if (!(v <= b && v >= -b)) inside = 0;
  }
  ctx.r3.u64 = inside;
}

}  // namespace guest
