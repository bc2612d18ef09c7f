// The float reader and the "mean less three deviations, not below zero" step that the rating decoders call,
// stood in by the targets that decode ratings, and the page of constants where the shown rating's scale lives.
#pragma once

#include <cstdint>
#include <cstring>

#include "runtime/vela/ppc/context.h"
#include "runtime/vela/ppc/memory.h"

namespace pugil::fuzz::rating_floats {

inline constexpr uint32_t kConstants = 0x82000000u;  // the shown rating's scale lives here
inline constexpr uint32_t kShownScale = 0x82000E98u;

// r3 = a cursor word: the big-endian float it points at goes to f1, and the cursor moves past it.
inline PPC_FUNC(GetFloat) {
  const uint32_t at = vela::Load32(base, ctx.r3.u32);
  uint32_t bits = 0;
  for (uint32_t i = 0; i < 4; ++i) bits = bits << 8 | vela::Load8(base, at + i);
  float value;
  std::memcpy(&value, &bits, 4);
  ctx.f1.f64 = double(value);
  vela::Store32(base, ctx.r3.u32, at + 4);
}

inline PPC_FUNC(SubScaledFloorZero) {
  const double v = ctx.f1.f64 - 3.0 * ctx.f2.f64;
  ctx.f1.f64 = v > 0.0 ? v : 0.0;
}

}  // namespace pugil::fuzz::rating_floats
