// The console's number conversions as guest code sees them: float to integer with truncation, and single
// values in the double-width floating-point registers.
#pragma once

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

// A single-precision argument or result as the floating-point registers hold it: widened to double.
inline void SetF(vela::PPCRegister& reg, float v) { reg.f64 = double(v); }
inline float GetF(const vela::PPCRegister& reg) { return float(reg.f64); }

}  // namespace guest
