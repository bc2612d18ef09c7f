// What the renderer's transform routines share: the constants of the game's data they read at every call,
// single-precision arithmetic rounded after each step, the runtime library's double-precision sin, acos, asin
// and atan (done here on the host, rounded once to single), and the rows and quaternions they pass around.
#pragma once

#include <cmath>
#include <cstdint>

#include "guest/assets/vectors/lanes.h"
#include "guest/core/call.h"
#include "guest/core/convert.h"
#include "guest/core/image.h"
#include "guest/core/vector.h"
#include "runtime/vela/ppc/memory.h"

namespace guest::transforms {

// Float constants.
inline constexpr uint32_t kZero = 0x82000AA0u;
inline constexpr uint32_t kOne = 0x82000A30u;
inline constexpr uint32_t kMinusOne = 0x82000A2Cu;
inline constexpr uint32_t kHalfAngle = 0x82000AD8u;
inline constexpr uint32_t kFullTurn = 0x82000BFCu;
inline constexpr uint32_t kHalfTurn = 0x82000AE0u;
inline constexpr uint32_t kSnapLow = 0x8201EB70u;
inline constexpr uint32_t kSnapHigh = 0x82004BCCu;  // also the blend's small-angle threshold
inline constexpr uint32_t kUnitToRadians = 0x8200D0A4u;
inline constexpr uint32_t kRadiansToUnit = 0x8200E1E8u;
// Vector constants.
inline constexpr uint32_t kAxis0 = 0x8200DB40u, kAxis1 = 0x8200DB50u, kAxis2 = 0x8200DB60u;
inline constexpr uint32_t kRow3 = 0x8200DAF0u;  // also the cross product's addend and the length threshold
inline constexpr uint32_t kSelectMask = 0x8200DB80u;
inline constexpr uint32_t kSignMask = 0x8200DBD0u;
inline constexpr uint32_t kPermute0 = 0x8200DA80u, kPermute1 = 0x8200DA90u;

using vectors::Constant;
using vectors::ConstantVec;

// One single-precision step of the floating-point unit: the result rounded once, the console's NaN.
inline float Single(double v) { return ConsoleNaN(float(v)); }
inline float Add(float a, float b) { return Single(AddS(a, b)); }
inline float Sub(float a, float b) { return Single(SubS(a, b)); }
inline float Mul(float a, float b) { return Single(MulS(a, b)); }
inline float Div(float a, float b) { return Single(DivS(a, b)); }
inline float Madd(float a, float b, float c) { return Single(MaddS(a, b, c)); }   // a * b + c, fused
inline float Nmsub(float a, float b, float c) { return Single(MaddS(-double(a), b, c)); }  // c - a * b, fused
inline float Sqrt(float v) { return Single(std::sqrt(double(v))); }
inline float Negate(float v) { return -v; }  // the sign bit flips, NaN included

// The runtime library's double-precision functions on a single-precision argument, rounded to single.
inline float LibSin(float v) { return Single(std::sin(double(v))); }
inline float LibAcos(float v) { return Single(std::acos(double(v))); }
inline float LibAsin(float v) { return Single(std::asin(double(v))); }
inline float LibAtan(float v) { return Single(std::atan(double(v))); }

// A quaternion (x, y, z, w), read and written one float at a time.
struct Quat {
  float x, y, z, w;
};
inline Quat LoadQuat(const uint8_t* base, uint32_t at) {
  return Quat{vela::LoadFloat(base, at), vela::LoadFloat(base, at + 4), vela::LoadFloat(base, at + 8),
              vela::LoadFloat(base, at + 12)};
}
inline void StoreQuat(uint8_t* base, uint32_t at, const Quat& q) {
  vela::StoreFloat(base, at, q.x);
  vela::StoreFloat(base, at + 4, q.y);
  vela::StoreFloat(base, at + 8, q.z);
  vela::StoreFloat(base, at + 12, q.w);
}

// The three-element dot product of the vector unit: products and sums each rounded, denormals flushed.
inline float Dot3(const Vec4& p, const Vec4& q) {
  const auto mul = [](float a, float b) { return a * b; };
  const auto add = [](float a, float b) { return a + b; };
  const float xy = VectorOp(VectorOp(p.e[0], q.e[0], mul), VectorOp(p.e[1], q.e[1], mul), add);
  return VectorOp(xy, VectorOp(p.e[2], q.e[2], mul), add);
}

using vectors::Select;

// The cross product of two 16-byte vectors in the permute form the game uses:
// (perm(P, K1) * perm(Q, K0) + V[row 3]) - perm(P, K0) * perm(Q, K1), four lanes.
inline Vec4 Cross(const uint8_t* base, const Vec4& p, const Vec4& q) {
  using vectors::Permute;
  const Vec4 lead =
      vectors::Add(vectors::Mul(Permute(p, base, kPermute1), Permute(q, base, kPermute0)), ConstantVec(base, kRow3));
  return vectors::Sub(lead, vectors::Mul(Permute(p, base, kPermute0), Permute(q, base, kPermute1)));
}

// Calls AngleSinCos on `angle`, with the two floats it writes at `cos_at` and `sin_at` (r3 is left as the
// calling routine had it: the routine does not read it). Returns (cos, sin).
struct CosSin {
  float c, s;
};
inline CosSin CallSinCos(Caller& call, vela::PPCContext& ctx, const uint8_t* base, uint32_t target, float angle,
                         uint32_t cos_at, uint32_t sin_at) {
  ctx.r4.u64 = cos_at;
  ctx.r5.u64 = sin_at;
  ctx.f1.f64 = angle;
  call(target);
  return CosSin{vela::LoadFloat(base, cos_at), vela::LoadFloat(base, sin_at)};
}

// A float routine's float argument and result.
inline float F1(const vela::PPCContext& ctx) { return float(ctx.f1.f64); }
inline float F2(const vela::PPCContext& ctx) { return float(ctx.f2.f64); }
inline void SetF1(vela::PPCContext& ctx, float v) { ctx.f1.f64 = double(v); }

}  // namespace guest::transforms
