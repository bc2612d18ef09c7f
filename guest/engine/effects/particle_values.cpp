// The particle update's value helpers: the uniform random value between two bounds, the rate that takes a
// vector track to its end over the rest of a duration, and one step of a particle's rate-driven values with
// random jitter. Every intermediate result is single precision; a multiply-add rounds once.
#include "guest/engine/effects/effects_common.h"
#include "guest/engine/effects/routines.h"

namespace guest {

namespace particle_values_detail {

using namespace fx;

constexpr uint32_t kRandomScale = 0x8201ED14u;
constexpr uint32_t kLifeUnit = kOne;          // L
constexpr uint32_t kStepUnit = kNoEndTime;    // K
// Track fields.
constexpr uint32_t kStartFraction = 0, kScalarStart = 8, kScalarEnd = 12, kVectorStart = 32, kVectorEnd = 48;
// Particle fields.
constexpr uint32_t kFlags = 0, kAge = 4, kLimit = 8, kPeriod = 12, kValue = 80, kJittered = 84, kRate = 88;
constexpr uint32_t kDef = 92;
constexpr uint32_t kFollowsTrack = 0x1, kRateTaken = 0x10;
// Definition fields.
constexpr uint32_t kDefTrack = 320, kDefJitter = 376, kDefDuration = 392;

}  // namespace particle_values_detail

namespace pvd = particle_values_detail;

// Random_RangeA(low, high): low + the random fraction of the span.
PPC_FUNC(Random_RangeA) {
  using namespace fx;
  const double low = ctx.f1.f64, high = ctx.f2.f64;
  Caller call(ctx, base, addr::Random_RangeA);
  const double span = SubS(high, low);
  const double r = double(float(double(call(addr::Random_Next))));
  const double product = MulS(r, span);
  ctx.f1.f64 = MaddS(product, Const(base, pvd::kRandomScale), low);
}

// Particle_VectorRate(track, out, duration): (end - start) over the part of the duration still to run.
PPC_FUNC(Particle_VectorRate) {
  using namespace fx;
  const uint32_t track = ctx.r3.u32, out = ctx.r4.u32;
  const double duration = ctx.f1.f64;
  const Vec4 delta = Sub(LoadVec(base, track + pvd::kVectorEnd), LoadVec(base, track + pvd::kVectorStart));
  const float d = float(MulS(SubS(Const(base, pvd::kLifeUnit), F32(base, track + pvd::kStartFraction)), duration));
  const float one = ConstV(base, kOneVector).e[0];
  const float estimate = 1.0f / d;
  const float refined = std::fmaf(estimate, std::fmaf(-estimate, d, one), estimate);
  StoreVec(base, out, MulAdd(delta, Splat(refined), ConstV(base, kZeroVector)));
}

// Particle_Integrate(particle, dt): takes the track's rate once when its start has passed, then advances the
// driven value, adds the jitter and derives the period and the age from it.
PPC_FUNC(Particle_Integrate) {
  using namespace fx;
  const uint32_t p = ctx.r3.u32;
  const double dt = ctx.f1.f64;
  StackFrame<0x60> frame(ctx, base, 0);
  Caller call(ctx, base, addr::Particle_Integrate);
  const uint32_t def = U32(base, p + pvd::kDef);
  const double life = Const(base, pvd::kLifeUnit);
  const uint32_t flags = U32(base, p + pvd::kFlags);
  if ((flags & pvd::kFollowsTrack) != 0 && (flags & pvd::kRateTaken) == 0) {
    const uint32_t track = def + pvd::kDefTrack;
    const double duration = F32(base, def + pvd::kDefDuration);
    const double start = MulS(duration, SubS(life, F32(base, track + pvd::kStartFraction)));
    if (start > F32(base, p + pvd::kLimit)) {
      Put32(base, p + pvd::kFlags, flags | pvd::kRateTaken);
      call(addr::Particle_ScalarRate, {track, p + pvd::kRate}, {duration});
    }
  }
  const double width = F32(base, def + pvd::kDefJitter);
  ctx.f1.f64 = -width;
  ctx.f2.f64 = width;
  call(addr::Random_RangeA);
  const double jitter = call.F1();
  const double value = MaddS(F32(base, p + pvd::kRate), dt, F32(base, p + pvd::kValue));
  PutF32(base, p + pvd::kValue, float(value));
  const double old = F32(base, p + pvd::kPeriod), age = F32(base, p + pvd::kAge);
  const double jittered = AddS(value, jitter);
  PutF32(base, p + pvd::kJittered, float(jittered));
  const double period = DivS(life, jittered);
  PutF32(base, p + pvd::kPeriod, float(period));
  const double k = Const(base, pvd::kStepUnit);
  const double a = MulS(DivS(k, old), age);
  const double b = AddS(MaddS(a, old, age), old);
  const double c = SubS(b, age);
  const double e = MulS(DivS(k, period), age);
  const double f = MaddS(e, period, age);
  PutF32(base, p + pvd::kAge, float(SubS(AddS(f, period), c)));
}

// FontTable_Reset(table): no records; the measuring pass then has none to measure.
PPC_FUNC(FontTable_Reset) {
  using namespace fx;
  const uint32_t table = ctx.r3.u32;
  for (uint32_t k = 0; k < 24; k += 4) Put32(base, table + k, 0);
  Caller call(ctx, base, addr::FontTable_Reset);
  call.Tail(addr::FontTable_Measure, {table});
}

// FontTable_Sort(table): the records in ascending unsigned key order; the table is marked sorted.
PPC_FUNC(FontTable_Sort) {
  using namespace fx;
  const uint32_t table = ctx.r3.u32;
  StackFrame<0x60> frame(ctx, base, 0);
  Caller call(ctx, base, addr::FontTable_Sort);
  call(kConsoleQsort, {U32(base, table + 4), U32(base, table), 496, GA(addr::FontRecord_CompareKeys)});
  vela::Store8(base, table + 8, 1);
}

}  // namespace guest
