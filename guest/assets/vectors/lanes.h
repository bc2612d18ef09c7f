// Four-lane single-precision work of the vector unit on matrix rows and vectors, shared by the matrix,
// quaternion and view routines: each lane rounds once, denormals are flushed on the way in and out, and
// loads and stores ignore the low four address bits.
#pragma once

#include <cstdint>
#include <cstring>
#include <functional>

#include "guest/core/image.h"
#include "guest/core/vector.h"
#include "runtime/vela/ppc/memory.h"

namespace guest::vectors {

// Constants of the game's data the routines read.
inline constexpr uint32_t kOne = 0x82000A30u, kZero = 0x82000AA0u, kTwo = 0x82000AE0u;
inline constexpr uint32_t kPermYzx = 0x8200DA80u, kPermZxy = 0x8200DA90u;
inline constexpr uint32_t kUnitW = 0x8200DAF0u;  // row 3 of a rotation; the value added in cross products
inline constexpr uint32_t kOnes = 0x8200DB00u, kHalves = 0x8200DB20u, kFacingAxis = 0x8200DB60u;
inline constexpr uint32_t kLaneMask = 0x8200DBB0u, kSignMask = 0x8200DBD0u;

inline float Constant(const uint8_t* base, uint32_t address) { return vela::LoadFloat(base, GA(address)); }
inline Vec4 ConstantVec(const uint8_t* base, uint32_t address) { return LoadVec(base, GA(address)); }

template <typename Op>
inline Vec4 Lanes(const Vec4& a, const Vec4& b, Op op) {
  Vec4 r;
  for (int i = 0; i < 4; ++i) r.e[i] = VectorOp(a.e[i], b.e[i], op);
  return r;
}
inline Vec4 Add(const Vec4& a, const Vec4& b) { return Lanes(a, b, std::plus<float>()); }
inline Vec4 Sub(const Vec4& a, const Vec4& b) { return Lanes(a, b, std::minus<float>()); }
inline Vec4 Mul(const Vec4& a, const Vec4& b) { return Lanes(a, b, std::multiplies<float>()); }
inline Vec4 Splat(float v) { return Vec4{{v, v, v, v}}; }

inline uint32_t Bits(float v) {
  uint32_t u;
  std::memcpy(&u, &v, 4);
  return u;
}
inline float FromBits(uint32_t u) {
  float v;
  std::memcpy(&v, &u, 4);
  return v;
}

// The bits of `v` with those of `mask` flipped (a sign mask negates the lanes it selects).
inline Vec4 Flip(const Vec4& v, const Vec4& mask) {
  Vec4 r;
  for (int i = 0; i < 4; ++i) r.e[i] = FromBits(Bits(v.e[i]) ^ Bits(mask.e[i]));
  return r;
}

// The vector unit's select: where the mask's bits are set, `b`'s bits replace `a`'s.
inline Vec4 Select(const Vec4& a, const Vec4& b, const Vec4& mask) {
  Vec4 r;
  for (int i = 0; i < 4; ++i) {
    const uint32_t m = Bits(mask.e[i]);
    r.e[i] = FromBits((Bits(a.e[i]) & ~m) | (Bits(b.e[i]) & m));
  }
  return r;
}

// A byte permutation of one vector: byte i of the result is byte (control byte i mod 16) of `v`, in the
// vector's big-endian byte order.
inline Vec4 Permute(const Vec4& v, const uint8_t (&control)[16]) {
  uint8_t in[16], out[16];
  for (int i = 0; i < 4; ++i) {
    const uint32_t u = Bits(v.e[i]);
    for (int k = 0; k < 4; ++k) in[4 * i + k] = uint8_t(u >> (24 - 8 * k));
  }
  for (uint32_t i = 0; i < 16; ++i) out[i] = in[control[i] & 15u];
  Vec4 r;
  for (int i = 0; i < 4; ++i) {
    r.e[i] = FromBits(uint32_t(out[4 * i]) << 24 | uint32_t(out[4 * i + 1]) << 16 | uint32_t(out[4 * i + 2]) << 8 |
                      out[4 * i + 3]);
  }
  return r;
}
// The same with the control vector read from the game's data at `control`.
inline Vec4 Permute(const Vec4& v, const uint8_t* base, uint32_t control) {
  uint8_t bytes[16];
  const uint32_t c = VectorAddress(GA(control));
  for (uint32_t i = 0; i < 16; ++i) bytes[i] = vela::Load8(base, c + i);
  return Permute(v, bytes);
}

// A 16-byte vector copied as the vector unit moves it: both addresses lose their low four bits, the bits
// are moved as they stand.
inline void CopyVector(uint8_t* base, uint32_t to, uint32_t from) {
  const uint32_t t = VectorAddress(to), f = VectorAddress(from);
  for (uint32_t i = 0; i < 16; i += 4) vela::Store32(base, t + i, vela::Load32(base, f + i));
}

// A 4 x 4 matrix: four rows of four floats.
struct Matrix {
  Vec4 row[4];
};
inline Matrix LoadMatrix(const uint8_t* base, uint32_t address) {
  const uint32_t a = VectorAddress(address);
  return Matrix{{LoadVec(base, a), LoadVec(base, a + 16), LoadVec(base, a + 32), LoadVec(base, a + 48)}};
}
inline void StoreMatrix(uint8_t* base, uint32_t address, const Matrix& m) {
  const uint32_t a = VectorAddress(address);
  for (uint32_t i = 0; i < 4; ++i) StoreVec(base, a + 16 * i, m.row[i]);
}

}  // namespace guest::vectors
