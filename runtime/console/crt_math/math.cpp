// Double-precision math of the console C runtime.
#include <cmath>

#include "guest/console/crt_math/routines.h"

namespace guest {

PPC_FUNC(Console_sin) { ctx.f1.f64 = std::sin(ctx.f1.f64); }

PPC_FUNC(Console_cos) { ctx.f1.f64 = std::cos(ctx.f1.f64); }

// atan2: f1 y, f2 x.
PPC_FUNC(Console_atan2) { ctx.f1.f64 = std::atan2(ctx.f1.f64, ctx.f2.f64); }

// pow: f1 x, f2 y; x to the power y.
PPC_FUNC(Console_pow) { ctx.f1.f64 = std::pow(ctx.f1.f64, ctx.f2.f64); }

// fmod: f1 x, f2 y; the remainder of x / y with the sign of x.
PPC_FUNC(Console_fmod) { ctx.f1.f64 = std::fmod(ctx.f1.f64, ctx.f2.f64); }

}  // namespace guest
