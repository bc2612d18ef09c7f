// Four floats as a vector register holds them, with the vector unit's loads and stores: they ignore the low
// four bits of the address.
#pragma once

#include <bit>
#include <cmath>
#include <cstdint>

#include "guest/core/convert.h"

#include "runtime/vela/ppc/memory.h"

namespace guest {

struct Vec4 {
  float e[4];
};

// The vector unit works with denormals flushed to zero: a denormal operand counts as zero of its sign, and
// a denormal result is written as zero of its sign. Its invalid operations give the console's default NaN.
inline float FlushDenormal(float v) {
  return std::fpclassify(v) == FP_SUBNORMAL ? std::copysign(0.0f, v) : v;
}
// One element operation of the vector unit on its operands as it sees them.
template <typename Op>
inline float VectorOp(float a, float b, Op op) {
  return FlushDenormal(ConsoleNaN(float(op(FlushDenormal(a), FlushDenormal(b)))));
}
// The vector unit's fused multiply-add: one rounding, denormals flushed on the way in and out.
inline float VectorMadd(float a, float b, float c) {
  return FlushDenormal(ConsoleNaN(std::fmaf(FlushDenormal(a), FlushDenormal(b), FlushDenormal(c))));
}

// The vector unit's reciprocal square root estimate of one element: +infinity for a zero of either sign, 0
// for +infinity, the default NaN for a negative operand; a NaN operand comes back as it is. The estimate is
// taken as the correctly rounded reciprocal square root, which lies within the unit's stated error of its own
// estimate.
inline float VectorRsqrte(float a) {
  const float v = FlushDenormal(a);
  if (v == 0.0f) return INFINITY;
  if (std::isnan(v)) return v;
  if (v < 0.0f) return std::bit_cast<float>(kConsoleDefaultNaN32);
  if (std::isinf(v)) return 0.0f;
  return FlushDenormal(float(1.0 / std::sqrt(double(v))));
}

// The 16-byte block a vector load or store at `address` reaches.
inline uint32_t VectorAddress(uint32_t address) { return address & ~15u; }

inline Vec4 LoadVec(const uint8_t* base, uint32_t address) {
  Vec4 v;
  const uint32_t a = VectorAddress(address);
  for (uint32_t i = 0; i < 4; ++i) v.e[i] = vela::LoadFloat(base, a + 4 * i);
  return v;
}

inline void StoreVec(uint8_t* base, uint32_t address, const Vec4& v) {
  const uint32_t a = VectorAddress(address);
  for (uint32_t i = 0; i < 4; ++i) vela::StoreFloat(base, a + 4 * i, v.e[i]);
}

// The vector unit's bit select: each bit that the mask sets comes from `chosen`, every other bit from `other`.
// The three sources are read before the result is stored, so the destination may be one of them.
inline void VectorSelectBits(uint8_t* base, uint32_t dst, uint32_t chosen, uint32_t other, uint32_t mask) {
  uint32_t words[4];
  for (uint32_t i = 0; i < 4; ++i) {
    const uint32_t m = vela::Load32(base, VectorAddress(mask) + 4 * i);
    words[i] = (vela::Load32(base, VectorAddress(chosen) + 4 * i) & m) |
               (vela::Load32(base, VectorAddress(other) + 4 * i) & ~m);
  }
  for (uint32_t i = 0; i < 4; ++i) vela::Store32(base, VectorAddress(dst) + 4 * i, words[i]);
}

// The vector unit's permute: each byte of the control picks, by its low five bits, one byte of the 32 bytes of
// `first` followed by `second`. The sources are read before the result is stored.
inline void VectorPermuteBytes(uint8_t* base, uint32_t dst, uint32_t first, uint32_t second, uint32_t control) {
  uint8_t bytes[32], result[16];
  for (uint32_t i = 0; i < 16; ++i) {
    bytes[i] = vela::Load8(base, VectorAddress(first) + i);
    bytes[16 + i] = vela::Load8(base, VectorAddress(second) + i);
  }
  for (uint32_t i = 0; i < 16; ++i) result[i] = bytes[vela::Load8(base, VectorAddress(control) + i) & 31];
  for (uint32_t i = 0; i < 16; ++i) vela::Store8(base, VectorAddress(dst) + i, result[i]);
}

}  // namespace guest
