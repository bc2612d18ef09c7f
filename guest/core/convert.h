// The console's number conversions as guest code sees them: float to integer with truncation, and single
// values in the double-width floating-point registers.
#pragma once

#include <bit>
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
// and round the exact result once to single: the operands are not rounded to single first.
inline double AddS(double a, double b) { return double(ConsoleNaN(float(ConsoleNaN(a + b)))); }
inline double SubS(double a, double b) { return double(ConsoleNaN(float(ConsoleNaN(a - b)))); }
inline double MulS(double a, double b) { return double(ConsoleNaN(float(ConsoleNaN(a * b)))); }
inline double DivS(double a, double b) { return double(ConsoleNaN(float(ConsoleNaN(a / b)))); }
// a * b + c with one rounding of the product and sum to double, then to single.
inline double MaddS(double a, double b, double c) { return double(ConsoleNaN(float(ConsoleNaN(std::fma(a, b, c))))); }

}  // namespace guest
