// The skill rating of online players: a mean and a deviation (32-bit floats), their defaults, the conservative
// value shown for a rating, and the update of both players' ratings after a match. Every step rounds to single
// precision as the floating-point unit does; a product followed by a sum is one fused operation.
#include <cmath>

#include "generated/base/pugil_hd_port_pch.h"
#include "guest/core/call.h"
#include "guest/core/convert.h"
#include "guest/core/guest_values.h"
#include "guest/network/lobby/routines.h"

namespace guest {
namespace skill_rating {

// Constants of the game's data.
inline constexpr uint32_t kLow = 0x82000AA0u;      // lower bound of means and deviations; split of the curve V
inline constexpr uint32_t kBase = 0x82000A30u;     // numerator of the scale, the factor base
inline constexpr uint32_t kAdd = 0x82021D84u;      // added to the two variances
inline constexpr uint32_t kMeanMax = 0x82021D80u;  // upper bound of a mean
inline constexpr uint32_t kDevMax = 0x82021D5Cu;   // upper bound and default of a deviation
inline constexpr uint32_t kMean0 = 0x82004B88u;    // the default mean
inline constexpr uint32_t kShown = 0x82004E80u;    // the multiple of the deviation the conservative value drops
inline constexpr uint32_t kV1 = 0x82021D64u, kV2 = 0x82021D60u, kV3 = 0x82000BFCu, kV4 = 0x82000CF4u, kV6 = 0x82000AD8u;

inline double Clamp(double a, double low, double high) {
  if (a < low) return low;
  if (a > high) return high;
  return a;
}
inline double SqrtS(double a) { return double(float(std::sqrt(a))); }

}  // namespace skill_rating

PPC_FUNC(Rating_GetDefaults) {
  namespace sr = skill_rating;
  vela::Store32(base, ctx.r3.u32, guest_values::Word(base, sr::kMean0));
  vela::Store32(base, ctx.r4.u32, guest_values::Word(base, sr::kDevMax));
}

PPC_FUNC(Rating_CurveV) {
  namespace sr = skill_rating;
  const auto k = [base](uint32_t address) { return guest_values::Constant(base, address); };
  const double x = ctx.f1.f64;
  if (x > k(sr::kLow)) {
    const double scaled = MulS(SubS(x, k(sr::kV1)), k(sr::kV2));
    ctx.f1.f64 = sr::Clamp(NegMsubS(scaled, k(sr::kV3), k(sr::kV4)), k(sr::kBase), k(sr::kV4));
  } else {
    ctx.f1.f64 = sr::Clamp(NegMsubS(x, k(sr::kV6), k(sr::kBase)), k(sr::kLow), k(sr::kBase));
  }
}

PPC_FUNC(Float_SubScaledFloorZero) {
  const double v = NegMsubS(ctx.f2.f64, guest_values::Constant(base, skill_rating::kShown), ctx.f1.f64);
  ctx.f1.f64 = v >= 0.0 ? v : guest_values::Constant(base, skill_rating::kLow);
}

PPC_FUNC(Rating_UpdatePair) {
  Caller call(ctx, base, addr::Rating_UpdatePair);
  namespace sr = skill_rating;
  const auto k = [base](uint32_t address) { return guest_values::Constant(base, address); };
  const uint32_t means = ctx.r3.u32, deviations = ctx.r4.u32;
  const uint32_t i = ctx.r5.u32, j = i == 0 ? 1 : 0;
  const double mi = guest_values::FloatAt(base, means + 4 * i), mj = guest_values::FloatAt(base, means + 4 * j);
  const double di = guest_values::FloatAt(base, deviations + 4 * i);
  const double dj = guest_values::FloatAt(base, deviations + 4 * j);

  const double di2 = MulS(di, di), dj2 = MulS(dj, dj);
  const double c = sr::SqrtS(AddS(MaddS(dj, dj, di2), k(sr::kAdd)));
  const double q = DivS(k(sr::kBase), c);
  const double t = MulS(SubS(mi, mj), q);
  call.FloatsOnly(addr::Rating_CurveV, {t});
  const double v = call.F1();
  call.FloatsOnly(addr::Float_ThreeSegmentRamp, {t});
  const double w = call.F1();

  const double low = k(sr::kLow), mean_max = k(sr::kMeanMax), dev_max = k(sr::kDevMax);
  const double new_mi = sr::Clamp(MaddS(MulS(MulS(q, di), di), v, mi), low, mean_max);
  const double new_mj = sr::Clamp(NegMsubS(MulS(MulS(q, dj), dj), v, mj), low, mean_max);
  const double cc = MulS(c, c);
  // A radicand below zero (only with extreme constants or ratings) is taken as zero.
  const auto deviation = [&](double d2) {
    const double radicand = MulS(d2, NegMsubS(DivS(d2, cc), w, k(sr::kBase)));
    return sr::Clamp(sr::SqrtS(radicand > 0.0 ? radicand : 0.0), low, dev_max);
  };
  const double new_di = deviation(di2), new_dj = deviation(dj2);

  guest_values::PutFloat(base, means + 4 * i, new_mi);
  guest_values::PutFloat(base, means + 4 * j, new_mj);
  guest_values::PutFloat(base, deviations + 4 * i, new_di);
  guest_values::PutFloat(base, deviations + 4 * j, new_dj);
}

}  // namespace guest
