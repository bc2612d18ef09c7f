// The console's number conversions as guest code sees them: float to integer with truncation, and single
// values in the double-width floating-point registers.
#pragma once

#include <bit>
#include <cfenv>
#include <cmath>
#include <cstdint>
#include <limits>

#include "runtime/vela/ppc/context.h"

namespace guest {

// Float to signed 32-bit integer as the console converts: toward zero, saturating, NaN gives the most
// negative value. A single-precision value converts to double exactly, so this serves both widths.
inline int32_t TruncToS32(double v) {
  if (std::isnan(v)) return std::numeric_limits<int32_t>::min();
  if (v >= 2147483648.0) return std::numeric_limits<int32_t>::max();
  if (v <= -2147483648.0) return std::numeric_limits<int32_t>::min();
  return int32_t(v);
}

// The same to a signed 64-bit integer.
inline int64_t TruncToS64(double v) {
  if (std::isnan(v)) return std::numeric_limits<int64_t>::min();
  if (v >= 9223372036854775808.0) return std::numeric_limits<int64_t>::max();
  if (v <= -9223372036854775808.0) return std::numeric_limits<int64_t>::min();
  return int64_t(v);
}

// Integer arithmetic on guest values wraps as the console's does (two's complement, modulo 2^32); signed
// overflow in C++ would be undefined, so these go through unsigned.
inline constexpr int32_t WrapAdd(int32_t a, int32_t b) { return int32_t(uint32_t(a) + uint32_t(b)); }
inline constexpr int32_t WrapSub(int32_t a, int32_t b) { return int32_t(uint32_t(a) - uint32_t(b)); }
inline constexpr int32_t WrapMul(int32_t a, int32_t b) { return int32_t(uint32_t(a) * uint32_t(b)); }
inline constexpr int32_t WrapNeg(int32_t a) { return int32_t(0u - uint32_t(a)); }
inline constexpr int64_t WrapAdd64(int64_t a, int64_t b) { return int64_t(uint64_t(a) + uint64_t(b)); }
// The console's signed divide: the processor leaves the quotient of INT_MIN / -1 and of a division by zero
// undefined, where the host would trap; 0 is given for both.
inline constexpr int32_t WrapDiv(int32_t a, int32_t b) {
  if (b == 0 || (a == std::numeric_limits<int32_t>::min() && b == -1)) return 0;
  return a / b;
}

// A single-precision argument or result as the floating-point registers hold it: widened to double.
inline void SetF(vela::PPCRegister& reg, float v) { reg.f64 = double(v); }
inline float GetF(const vela::PPCRegister& reg) { return float(reg.f64); }

// The default NaN an invalid operation produces (0/0, inf - inf, sqrt of a negative): the console's is
// positive (0x7FF8... and 0x7FC00000), the host's negative. Results the game stores or compares bit for bit
// go through these; a NaN that came in as an operand keeps its sign and payload.
inline constexpr uint64_t kHostDefaultNaN64 = 0xFFF8000000000000ull;
inline constexpr uint64_t kConsoleDefaultNaN64 = 0x7FF8000000000000ull;
inline constexpr uint32_t kHostDefaultNaN32 = 0xFFC00000u;
inline constexpr uint32_t kConsoleDefaultNaN32 = 0x7FC00000u;
inline double ConsoleNaN(double v) {
  return std::bit_cast<uint64_t>(v) == kHostDefaultNaN64 ? std::bit_cast<double>(kConsoleDefaultNaN64) : v;
}
inline float ConsoleNaN(float v) {
  return std::bit_cast<uint32_t>(v) == kHostDefaultNaN32 ? std::bit_cast<float>(kConsoleDefaultNaN32) : v;
}

// Single-precision operations (fadds, fmuls, fmadds...) take their operands from the full double registers
// and round the exact result once to single: the operands are not rounded to single first. Rounding the
// double nearest the exact result again to single goes wrong where that double lies exactly half-way between
// two singles although the exact result did not; the double is then rounded to odd (moved to its odd
// neighbour on the exact result's side), which a second rounding to single takes correctly.
namespace single_detail {
// Whether rounding `r` (the double nearest the exact result) to single could land on the wrong side: a
// half-way point between two normal singles, or anywhere in the range of the subnormal singles.
inline bool NearHalfway(double r) {
  const uint64_t bits = std::bit_cast<uint64_t>(r);
  return (bits & 0x1FFFFFFFu) == 0x10000000u || std::fabs(r) < 0x1p-126;
}
// `r` rounded to odd, the exact result lying above it when `side` > 0, below when < 0, on it when 0.
inline double ToOdd(double r, int side) {
  if (side == 0 || !std::isfinite(r) || (std::bit_cast<uint64_t>(r) & 1u) != 0) return r;
  return std::nextafter(r, side > 0 ? std::numeric_limits<double>::infinity()
                                    : -std::numeric_limits<double>::infinity());
}
inline int Sign(double v) { return v > 0 ? 1 : v < 0 ? -1 : 0; }
inline double Single(double r) { return double(ConsoleNaN(float(ConsoleNaN(r)))); }
// The sum's rounding error, exactly (two-sum).
inline int SumSide(double a, double b, double s) {
  const double bb = s - a;
  return Sign((a - (s - bb)) + (b - bb));
}
// Where the exact a * b + c lies against `r`, its nearest double: the fused operation rounded both ways (the
// rounding error of a fused multiply-add is not always a double). Only the rare half-way case comes here.
inline int FusedSide(double a, double b, double c, double r) {
  volatile double va = a, vb = b, vc = c;
  const int mode = std::fegetround();
  std::fesetround(FE_UPWARD);
  const volatile double up = std::fma(va, vb, vc);
  std::fesetround(FE_DOWNWARD);
  const volatile double down = std::fma(va, vb, vc);
  std::fesetround(mode);
  if (up == down) return 0;
  return r == down ? 1 : -1;
}
}  // namespace single_detail

inline double AddS(double a, double b) {
  const double r = a + b;
  if (!single_detail::NearHalfway(r)) return single_detail::Single(r);
  return single_detail::Single(single_detail::ToOdd(r, single_detail::SumSide(a, b, r)));
}
inline double SubS(double a, double b) { return AddS(a, -b); }
inline double MulS(double a, double b) {
  const double r = a * b;
  if (!single_detail::NearHalfway(r)) return single_detail::Single(r);
  return single_detail::Single(single_detail::ToOdd(r, single_detail::Sign(std::fma(a, b, -r))));
}
inline double DivS(double a, double b) {
  const double r = a / b;
  if (!single_detail::NearHalfway(r)) return single_detail::Single(r);
  const double remainder = std::fma(-r, b, a);  // a - r * b, exactly
  return single_detail::Single(single_detail::ToOdd(r, single_detail::Sign(remainder) * single_detail::Sign(b)));
}
// a * b + c with one rounding of the product and sum, to single.
inline double MaddS(double a, double b, double c) {
  const double r = std::fma(a, b, c);
  if (!single_detail::NearHalfway(r)) return single_detail::Single(r);
  return single_detail::Single(single_detail::ToOdd(r, single_detail::FusedSide(a, b, c, r)));
}

// c - a x b as the console's negated fused multiply-subtract forms it, -(a x b - c) rounded once to single:
// the negation leaves a NaN result as it is, so its invalid operations give the positive NaN.
inline double NegMsubS(double a, double b, double c) {
  const double r = MaddS(a, b, -c);
  return std::isnan(r) ? r : -r;
}

}  // namespace guest
