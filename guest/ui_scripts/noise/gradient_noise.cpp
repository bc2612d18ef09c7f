// Improved gradient noise over a caller's permutation table: the table built from a seed of the shared
// Mersenne Twister, the gradient step, and the noise value at a point in three dimensions.
#include <cmath>
#include <cstdint>

#include "guest/core/call.h"
#include "guest/core/convert.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/ui_scripts/noise/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace gradient_noise_detail {

// The table: a permutation of 0..255 (kPermutation bytes), then the same bytes again.
constexpr uint32_t kPermutation = 256;

// A sorting pair on the builder's stack: the index, then the random key it is ordered by.
struct SortPair {
  static constexpr uint32_t index = 0;
  static constexpr uint32_t key = 4;
  static constexpr uint32_t size = 8;
};

// The fade coefficients and the constant one, in the game's read-only data.
constexpr uint32_t kFadeA = 0x82004B80u;
constexpr uint32_t kFadeB = 0x82000C44u;
constexpr uint32_t kFadeC = 0x82000C3Cu;
constexpr uint32_t kOne = 0x82000A30u;

struct Fade {
  double a;
  double b;
  double c;
};

// t^3 (t (t a - b) + c), every step rounded to single.
double Faded(double t, const Fade& k) {
  double r = MaddS(t, k.a, -k.b);  // t a - b, one fused step
  r = MaddS(r, t, k.c);
  r = MulS(r, t);
  r = MulS(r, t);
  return MulS(r, t);
}

double Lerp(double t, double p, double q) { return MaddS(t, SubS(q, p), p); }

// The lattice cell of one coordinate (low 8 bits of the floored value, converted with saturation) and the
// fraction inside it.
struct Axis {
  uint32_t cell;
  double fraction;
};

Axis Split(double v) {
  const double floored = std::floor(v);
  return {uint32_t(TruncToS32(floored)) & 0xFFu, SubS(v, floored)};
}

}  // namespace gradient_noise_detail

PPC_FUNC(PerlinNoise_Grad) {
  (void)base;
  const uint32_t h = ctx.r3.u32 & 15u;
  const double x = ctx.f1.f64;
  const double y = ctx.f2.f64;
  const double z = ctx.f3.f64;
  const double p = h < 8 ? x : y;
  const double q = h < 4 ? y : ((h == 12 || h == 14) ? x : z);
  ctx.f1.f64 = AddS((h & 1) != 0 ? -p : p, (h & 2) != 0 ? -q : q);
}

PPC_FUNC(PerlinNoise_Sample3) {
  using namespace gradient_noise_detail;
  Caller call(ctx, base, addr::PerlinNoise_Sample3);
  const StackFrame<0x50> frame(ctx, base);
  const uint32_t table = ctx.r3.u32;
  const Axis ax = Split(ctx.f1.f64);
  const Axis ay = Split(ctx.f2.f64);
  const Axis az = Split(ctx.f3.f64);
  const Fade k{vela::LoadFloat(base, GA(kFadeA)), vela::LoadFloat(base, GA(kFadeB)), vela::LoadFloat(base, GA(kFadeC))};
  const double one = vela::LoadFloat(base, GA(kOne));
  const double x = ax.fraction;
  const double y = ay.fraction;
  const double z = az.fraction;
  const double u = Faded(x, k);
  const double v = Faded(y, k);
  const double w = Faded(z, k);
  const auto p = [&](uint32_t i) { return uint32_t(vela::Load8(base, table + i)); };
  const uint32_t a = p(ax.cell) + ay.cell;
  const uint32_t aa = p(a) + az.cell;
  const uint32_t ab = p(a + 1) + az.cell;
  const uint32_t b = p(ax.cell + 1) + ay.cell;
  const uint32_t ba = p(b) + az.cell;
  const uint32_t bb = p(b + 1) + az.cell;
  const double x1 = SubS(x, one);
  const double y1 = SubS(y, one);
  const double z1 = SubS(z, one);
  const auto g = [&](uint32_t hash, double gx, double gy, double gz) {
    call(addr::PerlinNoise_Grad, {p(hash)}, {gx, gy, gz});
    return ctx.f1.f64;
  };
  const double near_z = Lerp(v, Lerp(u, g(aa, x, y, z), g(ba, x1, y, z)), Lerp(u, g(ab, x, y1, z), g(bb, x1, y1, z)));
  const double far_z = Lerp(v, Lerp(u, g(aa + 1, x, y, z1), g(ba + 1, x1, y, z1)),
                            Lerp(u, g(ab + 1, x, y1, z1), g(bb + 1, x1, y1, z1)));
  ctx.f1.f64 = Lerp(w, near_z, far_z);
}

PPC_FUNC(PerlinNoise_InitTable) {
  using namespace gradient_noise_detail;
  Caller call(ctx, base, addr::PerlinNoise_InitTable);
  const uint32_t table = ctx.r3.u32;
  const uint32_t seed = ctx.r4.u32;
  const StackFrame<0x50> frame(ctx, base, kPermutation * SortPair::size);
  const uint32_t pairs = frame.Local(0);
  call(addr::Random_Seed, {seed});
  for (uint32_t i = 0; i < kPermutation; ++i) {
    const uint32_t draw = call(addr::Random_Next);
    vela::Store32(base, pairs + SortPair::size * i + SortPair::index, i);
    vela::Store32(base, pairs + SortPair::size * i + SortPair::key, draw & 0xFFu);
  }
  call(addr::Console_qsort, {pairs, kPermutation, SortPair::size, GA(addr::Record_CompareWord4)});
  for (uint32_t i = 0; i < kPermutation; ++i) {
    const uint8_t index = uint8_t(vela::Load32(base, pairs + SortPair::size * i + SortPair::index));
    vela::Store8(base, table + i, index);
    vela::Store8(base, table + kPermutation + i, index);
  }
}

}  // namespace guest
