// The random points, spreads and directions of a new particle and its small rotations.
#include "guest/presentation/effects/particle_random.h"

#include <cmath>
#include <cstring>

#include "guest/core/convert.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/engine/effects/effects_common.h"
#include "guest/presentation/effects/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest::particle_fx {

namespace {

// Turns draws of the engine's generator into vectors and rotates vectors in guest memory. The
// random routines build on Random_Vec4Unit, which draws four values; the spread, box and range
// forms map those onto an interval per lane, and the clamped jitter and the direction build on
// these in turn. The generator's state is shared, so the number and order of draws decide what
// later callers get. The rotations draw nothing: two turn a vector in place about an axis, and one
// applies a quaternion.
float DataFloat(const uint8_t* base, uint32_t address) { return vela::LoadFloat(base, GA(address)); }
Vec4 DataVec(const uint8_t* base, uint32_t address) { return LoadVec(base, GA(address)); }

// The vector unit's minimum and maximum: a NaN lane gives NaN.
float LaneMin(float a, float b) { return std::isnan(a) ? a : std::isnan(b) ? b : (a < b ? a : b); }
float LaneMax(float a, float b) { return std::isnan(a) ? a : std::isnan(b) ? b : (a > b ? a : b); }

// A plain vector multiply: a multiply-add with the zero vector of the game's data as the added term.
Vec4 Times(const uint8_t* base, const Vec4& a, const Vec4& b) { return fx::MulAdd(a, b, DataVec(base, kZero4)); }

// The console's reciprocal square root estimate refined by one Newton-Raphson step.
float RefinedReciprocalSqrt(const uint8_t* base, float s) {
  // s must be above zero. The step is e + e * half * (1 - s * e * e); for s = 4, e is 0.5, the
  // bracket is 0 and e stays as it is.
  const float e = 1.0f / std::sqrt(s);
  const float one = DataVec(base, kOne4).e[0], half = DataVec(base, kHalf4).e[0];
  const float rest = VectorMadd(-s, VectorOp(e, e, [](float x, float y) { return x * y; }), one);
  return VectorMadd(VectorOp(e, half, [](float x, float y) { return x * y; }), rest, e);
}

struct Quat {
  float x, y, z, w;
};

// The product a * b, which is not commutative: swapping the arguments changes the signs of the
// cross terms in x, y and z.
Quat Hamilton(const Quat& a, const Quat& b) {
  return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
          a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

// The cosine and sine of an angle of the engine's unit, through the engine's angle routine.
void SinCos(Caller& call, vela::PPCContext& ctx, uint8_t* base, double angle, float& c, float& s) {
  // The angle routine returns its results through guest addresses, so they need room on the guest
  // stack.
  StackFrame<0x50> frame(ctx, base, 16);
  const uint32_t cos_out = frame.Local(0), sin_out = frame.Local(4);
  call(addr::AngleSinCos, {0, cos_out, sin_out}, {angle});
  c = vela::LoadFloat(base, cos_out);
  s = vela::LoadFloat(base, sin_out);
}

}  // namespace

Vec4 Random_Vec4Unit(Caller& call, uint8_t* base) {
  const double scale = DataFloat(base, kRandScale);
  Vec4 r;
  for (float& lane : r.e) {
    const uint32_t u = call(addr::Random_Next);
    // The integer is rounded to single precision before it is scaled, so draws above 2^24 can lose
    // their low bits.
    lane = float(MulS(double(float(u)), scale));
  }
  return r;
}

void Random_Vec4Unit(Caller& call, uint8_t* base, uint32_t out) { StoreVec(base, out, Random_Vec4Unit(call, base)); }

void Random_Vec4Spread(Caller& call, uint8_t* base, uint32_t out, uint32_t extent) {
  const Vec4 r = Random_Vec4Unit(call, base);
  const Vec4 j = LoadVec(base, extent);
  // The factor sets where the interval ends: were it 2, an extent of 3 with r = 0.25 would give
  // 1.5 - 3 = -1.5, and the lane would span -3 to 3.
  const Vec4 scaled = Times(base, j, fx::Splat(DataVec(base, kSpreadFactor).e[0]));
  StoreVec(base, out, fx::Sub(Times(base, scaled, r), j));
}

void Random_Vec4InBox(Caller& call, uint8_t* base, uint32_t out, uint32_t a, uint32_t b) {
  const Vec4 r = Random_Vec4Unit(call, base);
  // Corners are read after the draws and before the store, so out may be one of them. They need no
  // order: a = 6, b = 2 and r = 0.25 give 5.
  const Vec4 lo = LoadVec(base, a);
  StoreVec(base, out, fx::MulAdd(fx::Sub(LoadVec(base, b), lo), r, lo));
}

void Random_Vec4InRange(Caller& call, uint8_t* base, uint32_t out, double lo, double hi) {
  const Vec4 r = Random_Vec4Unit(call, base);
  const float span = float(SubS(hi, lo));
  StoreVec(base, out, fx::MulAdd(fx::Splat(span), r, fx::Splat(float(lo))));
}

void Vec4_JitterClamped(Caller& call, uint8_t* base, uint32_t out, uint32_t record, uint32_t extent, double lo,
                        double hi) {
  // out doubles as scratch for the spread and is overwritten before the record is read, so it must
  // not overlap the record's vector at +16.
  Random_Vec4Spread(call, base, out, extent);
  const Vec4 t = fx::Add(LoadVec(base, record + 16), LoadVec(base, out));
  Vec4 r;
  // The upper bound is applied first, so lo wins if the bounds cross. With bounds 0 and 1, a sum
  // of 1.2 becomes 1; a NaN lane stays NaN.
  for (int i = 0; i < 4; ++i) r.e[i] = LaneMax(LaneMin(t.e[i], float(hi)), float(lo));
  StoreVec(base, out, r);
}

void Random_Direction(Caller& call, uint8_t* base, uint32_t v) {
  const uint32_t mode = vela::Load32(base, GA(kRandomDirectionMode));
  Random_Vec4InRange(call, base, v, DataFloat(base, kMinusOne), DataFloat(base, kOne));
  if (mode >= 2) {
    call(addr::Vec3Normalize, {v, v});
    return;
  }
  Vec4 p = LoadVec(base, v);
  const float s = fx::Dot3(p, p);
  const float one = DataVec(base, kOne4).e[0];
  // A point already inside the unit ball is kept as drawn, in modes 0 and 1 alike.
  if (s <= one) return;
  if (mode == 0) {
    p = Times(base, p, fx::Splat(RefinedReciprocalSqrt(base, s)));
    const Vec4 factors = [&] {
      // Mode 0 draws four more values here, so its use of the generator depends on where the first
      // point fell. v serves as scratch for the factors, while the unit vector waits in p.
      Random_Vec4InBox(call, base, v, GA(kZero4), GA(kOne4));
      return LoadVec(base, v);
    }();
    StoreVec(base, v, Times(base, p, factors));
    return;
  }
  // Mode 1 multiplies the point by half * (s - 1) / s, with 1 / s refined once. A squared length
  // of 2.25 gives 0.625 / 2.25, about 0.278.
  const float inverse = VectorMadd(1.0f / s, VectorMadd(-s, 1.0f / s, one), 1.0f / s);
  p = Times(base, p, fx::Splat(inverse));
  const float k = VectorOp(DataVec(base, kHalf4).e[0], VectorOp(s, one, [](float x, float y) { return x - y; }),
                           [](float x, float y) { return x * y; });
  StoreVec(base, v, Times(base, p, fx::Splat(k)));
}

uint32_t Vec4_IsZero(const uint8_t* base, uint32_t v) {
  const Vec4 a = LoadVec(base, v), zero = DataVec(base, kZero4);
  for (int i = 0; i < 4; ++i)
    if (!(FlushDenormal(a.e[i]) == FlushDenormal(zero.e[i]))) return 0;
  return 1;
}

void Vec3_RotateX(Caller& call, vela::PPCContext& ctx, uint8_t* base, uint32_t v, double angle) {
  float c = 0, s = 0;
  SinCos(call, ctx, base, angle, c, s);
  // Both old lanes are read before either store, since each result needs both. (0, 1, 0) becomes
  // (0, c, s); x and w are untouched.
  const float y = vela::LoadFloat(base, v + 4), z = vela::LoadFloat(base, v + 8);
  vela::StoreFloat(base, v + 4, ConsoleNaN(y * c - z * s));
  vela::StoreFloat(base, v + 8, ConsoleNaN(z * c + y * s));
}

void Vec3_RotateY(Caller& call, vela::PPCContext& ctx, uint8_t* base, uint32_t v, double angle) {
  float c = 0, s = 0;
  SinCos(call, ctx, base, angle, c, s);
  const float x = vela::LoadFloat(base, v), z = vela::LoadFloat(base, v + 8);
  const float nx = ConsoleNaN(x * c + z * s), nz = ConsoleNaN(z * c - x * s);
  // x' goes in through the lane mask, a bitwise select over the whole vector.
  const uint32_t a = VectorAddress(v), mask = GA(kMaskX);
  uint32_t bits = 0;
  std::memcpy(&bits, &nx, 4);
  // Each word takes the bits of x' where its mask is set and keeps its own bits elsewhere.
  for (uint32_t i = 0; i < 16; i += 4) {
    const uint32_t m = vela::Load32(base, mask + i);
    vela::Store32(base, a + i, (vela::Load32(base, a + i) & ~m) | (bits & m));
  }
  vela::StoreFloat(base, v + 8, nz);
}

void Quat_RotateVec3(uint8_t* base, uint32_t out, uint32_t q, uint32_t v) {
  const Vec4 qv = LoadVec(base, q), vv = LoadVec(base, v);
  const float w0 = DataFloat(base, kZero);
  const Quat a{qv.e[0], qv.e[1], qv.e[2], qv.e[3]};
  // The conjugate is the inverse only for a unit quaternion; any other q also scales the vector by
  // its squared length. Lane w of v is ignored and lane w of out is set to the zero constant.
  const Quat conj{-qv.e[0], -qv.e[1], -qv.e[2], qv.e[3]};
  const Quat u = Hamilton(Hamilton(a, {vv.e[0], vv.e[1], vv.e[2], w0}), conj);
  StoreVec(base, out, {{ConsoleNaN(u.x), ConsoleNaN(u.y), ConsoleNaN(u.z), w0}});
}

}  // namespace guest::particle_fx
