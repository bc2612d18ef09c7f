// A new particle: its place and velocity by the emitter's shape, its rotation and spin, size, drag, life and
// colour with their first-stage rates, its attached effect and its trail, each random quantity drawn in a
// fixed order.
#include <cmath>
#include <cstdint>
#include <cstring>

#include "guest/core/call.h"
#include "guest/core/convert.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/core/vector.h"
#include "guest/engine/effects/effects_common.h"
#include "guest/presentation/effects/particle_random.h"
#include "guest/presentation/effects/routines.h"
#include "guest/presentation/effects/trails.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace effects_particle_spawn {

// Emitter fields.
constexpr uint32_t kEPosition = 16, kEDirection = 48, kETint = 64, kEDef = 92, kEStyle = 124;
// EmitterDef fields.
constexpr uint32_t kInner = 80, kOuter = 96, kOrientation = 112, kColourJitter = 128, kSizeJitter = 144;
constexpr uint32_t kSpinBase = 160, kSpinJitter = 176, kColourKey = 192, kSizeKey = 256, kDragKey = 336;
// These fields change meaning with the shape: in shape 0, kSpeed2 and kSpeed3 bound the cone
// angle, while in shape 2 they are the random and directional speeds.
constexpr uint32_t kSpeed = 360, kSpeed2 = 364, kSpeed3 = 368, kSpeedJitter = 384, kDragJitter = 388;
constexpr uint32_t kLife = 396, kLifeJitter = 400, kShape = 420, kVolume = 424, kFlags = 432;
constexpr uint32_t kRotationMode = 452, kAttachedKey = 472, kTrailKey = 484;
// kRandomRotation takes precedence over kAlignedRotation when both are set.
constexpr uint32_t kLocal = 0x1, kRandomRotation = 0x8, kAlignedRotation = 0x10, kOriented = 0x200;
// EmitterStyle fields.
constexpr uint32_t kStyleColourOn = 32, kStyleColourKey = 48, kStyleScale = 112;
// Particle fields.
constexpr uint32_t kPColour = 16, kPSize = 32, kPVelocity = 48, kPColourRate = 64, kPSizeRate = 80;
constexpr uint32_t kPRotation = 96, kPSpin = 112, kPStart = 128, kPAttached = 144, kPLifeEffect = 148;
constexpr uint32_t kPTrail = 152, kPStage = 156, kPLife = 160, kPTotalLife = 164, kPDrag = 168, kPDragRate = 172;
// Constants of the executable's data.
constexpr uint32_t kNegMask4 = 0x8200DBD0u, kMaskW = 0x8200DBB0u, kPermA = 0x8200DA80u, kPermB = 0x8200DA90u;
constexpr uint32_t kUp4 = 0x8200DB60u, kW4 = 0x8200E2E0u, kDirEpsilon = 0x820258C0u, kAxisCount = 0x820258D0u;
constexpr uint32_t kConeAngleScale = 0x8200E1E8u, kAzimuthMax = 0x82000BFCu, kSizeMax = 0x8200E1DCu;
constexpr uint32_t kStartAngleMax = 0x8201F170u, kSpinJitterMin = 0x82000E1Cu, kAngleScale = 0x8200D0A4u;

float F(const uint8_t* base, uint32_t address) { return vela::LoadFloat(base, address); }
float DataF(const uint8_t* base, uint32_t address) { return vela::LoadFloat(base, GA(address)); }

uint32_t Bits(float v) {
  uint32_t b = 0;
  std::memcpy(&b, &v, 4);
  return b;
}
float FromBits(uint32_t b) {
  float v = 0;
  std::memcpy(&v, &b, 4);
  return v;
}
// The bitwise select: the lanes (bits) the mask of the game's data sets come from b.
Vec4 Select(const uint8_t* base, const Vec4& a, const Vec4& b, uint32_t mask) {
  Vec4 r;
  for (uint32_t i = 0; i < 4; ++i) {
    const uint32_t m = vela::Load32(base, GA(mask) + 4 * i);
    r.e[i] = FromBits((Bits(a.e[i]) & ~m) | (Bits(b.e[i]) & m));
  }
  return r;
}
Vec4 Zero4(const uint8_t* base) { return LoadVec(base, GA(particle_fx::kZero4)); }

// v times the refined reciprocal of its length (x, y, z).
Vec4 Normalize(const uint8_t* base, const Vec4& v) {
  // v must not be zero: its reciprocal length would be infinite and the refinement would turn that
  // into NaN. Lane w does not count towards the length.
  const float s = fx::Dot3(v, v);
  const float e = 1.0f / std::sqrt(s);
  const float one = LoadVec(base, GA(particle_fx::kOne4)).e[0], half = LoadVec(base, GA(particle_fx::kHalf4)).e[0];
  const float rest = VectorMadd(-s, VectorOp(e, e, [](float x, float y) { return x * y; }), one);
  return fx::Scale(v, VectorMadd(VectorOp(e, half, [](float x, float y) { return x * y; }), rest, e));
}
// The direction of v, or the reference up axis (its masked lanes 0.0) when v is no longer than the epsilon.
Vec4 SafeDirection(const uint8_t* base, const Vec4& v) {
  // The test is written so that a NaN length also falls through to the up axis.
  if (std::sqrt(fx::Dot3(v, v)) > LoadVec(base, GA(kDirEpsilon)).e[0]) return Normalize(base, v);
  return Select(base, LoadVec(base, GA(kUp4)), Zero4(base), kMaskW);
}
// The cross product as the orientation routines form it from the two lane rotations of the game's data.
Vec4 Permute(const uint8_t* base, const Vec4& v, uint32_t control) {
  uint8_t in[16];
  for (int lane = 0; lane < 4; ++lane)
    for (int b = 0; b < 4; ++b) in[4 * lane + b] = uint8_t(Bits(v.e[lane]) >> (24 - 8 * b));
  Vec4 r;
  for (uint32_t lane = 0; lane < 4; ++lane) {
    uint32_t word = 0;
    for (uint32_t b = 0; b < 4; ++b) word = word << 8 | in[vela::Load8(base, GA(control) + 4 * lane + b) & 15u];
    r.e[lane] = FromBits(word);
  }
  return r;
}
Vec4 FrameCross(const uint8_t* base, const Vec4& p, const Vec4& q) {
  // Each lane is one product minus another, so swapping p and q negates the result; the order of
  // arguments decides which way the axis points.
  const Vec4 first = fx::MulAdd(Permute(base, p, kPermB), Permute(base, q, kPermA), Zero4(base));
  return fx::NegMulSub(Permute(base, p, kPermA), Permute(base, q, kPermB), first);
}

double Jitter(Caller& call, vela::PPCContext& ctx, double extent) {
  // The generator is called even for an extent of zero, so the number of draws does not depend on
  // the value. The result comes back in f1.
  call.FloatsOnly(addr::Random_RangeA, {-extent, extent});
  return ctx.f1.f64;
}
double RangeA(Caller& call, vela::PPCContext& ctx, double lo, double hi) {
  call.FloatsOnly(addr::Random_RangeA, {lo, hi});
  return ctx.f1.f64;
}
// base speed + jitter
double Speed(Caller& call, vela::PPCContext& ctx, uint8_t* base, uint32_t def, uint32_t field) {
  // All three speeds share the one jitter extent, but each call draws its own amount.
  return AddS(F(base, def + field), Jitter(call, ctx, F(base, def + kSpeedJitter)));
}

}  // namespace effects_particle_spawn

// Fills a particle from its emitter, the emitter's definition and its style. Steps depend on
// earlier ones: the shape writes whole vectors for place and velocity, so 2D rotation can put its
// angle and spin in their w lanes only afterwards; life is drawn before the rates that are
// computed from it; the style's scale comes after the rates; and the start position and attached
// effect use the finished place. Moving a draw would change the random values of everything after
// it.
PPC_FUNC(Particle_Spawn) {
  namespace ps = effects_particle_spawn;
  namespace pfx = particle_fx;
  Caller call(ctx, base, addr::Particle_Spawn);
  const uint32_t particle = ctx.r3.u32, emitter = ctx.r4.u32, spawn_at = ctx.r5.u32, manager = ctx.r6.u32;
  const uint32_t def = vela::Load32(base, emitter + ps::kEDef);
  const uint32_t style = vela::Load32(base, emitter + ps::kEStyle);
  const uint32_t flags = vela::Load32(base, def + ps::kFlags);
  const bool local = (flags & ps::kLocal) != 0;
  StackFrame<0x50> frame(ctx, base, 0x80);
  // Scratch in the guest frame, because the helpers take addresses: a, b and q are one vector
  // each, and m is last since it holds three rows, up to byte 96 of the 128.
  const uint32_t a = frame.Local(0), b = frame.Local(16), q = frame.Local(32), m = frame.Local(48);
  auto F = [&](uint32_t address) { return ps::F(base, address); };
  auto D = [&](uint32_t address) { return ps::DataF(base, address); };

  // 1. Spin: the base plus a point between -J and J.
  {
    Vec4 negated = LoadVec(base, def + ps::kSpinJitter);
    // The box routine needs the address of its lower corner, so -J is made by flipping the bits
    // the mask sets and is stored in a.
    for (uint32_t i = 0; i < 4; ++i)
      negated.e[i] = ps::FromBits(ps::Bits(negated.e[i]) ^ vela::Load32(base, GA(ps::kNegMask4) + 4 * i));
    StoreVec(base, a, negated);
  }
  pfx::Random_Vec4InBox(call, base, b, a, def + ps::kSpinJitter);
  const Vec4 spin = fx::Add(LoadVec(base, def + ps::kSpinBase), LoadVec(base, b));

  // 2. Place and velocity by the shape.
  const uint32_t shape = vela::Load32(base, def + ps::kShape);
  // A local particle starts at zero, relative to its emitter; otherwise the spawn point is its
  // origin in the world.
  const Vec4 origin = local ? ps::Zero4(base) : LoadVec(base, spawn_at);
  if (shape == 0) {
    const double speed = ps::Speed(call, ctx, base, def, ps::kSpeed);
    StoreVec(base, particle, origin);
    // The velocity field briefly holds the unit direction, because the quaternion routine reads it
    // by address; lanes x, y and z are replaced below.
    StoreVec(base, particle + ps::kPVelocity, ps::Normalize(base, LoadVec(base, emitter + ps::kEDirection)));
    call(addr::Quat_FromFrame, {q, particle + ps::kPVelocity, GA(ps::kUp4)});
    StoreVec(base, a, {{D(pfx::kZero), D(pfx::kOne), D(pfx::kZero), D(pfx::kZero)}});
    // The Y axis is tilted by a cone angle t and then swung round Y by p, giving (sin t sin p, cos
    // t, sin t cos p). The quaternion then turns this into the emitter's frame, and the speed is
    // multiplied in last.
    const double cone = MulS(ps::RangeA(call, ctx, F(def + ps::kSpeed2), F(def + ps::kSpeed3)), D(ps::kConeAngleScale));
    pfx::Vec3_RotateX(call, ctx, base, a, cone);
    pfx::Vec3_RotateY(call, ctx, base, a, ps::RangeA(call, ctx, 0.0, D(ps::kAzimuthMax)));
    pfx::Quat_RotateVec3(base, b, q, a);
    const Vec4 d = LoadVec(base, b);
    for (uint32_t lane = 0; lane < 3; ++lane)
      vela::StoreFloat(base, particle + ps::kPVelocity + 4 * lane, float(MulS(d.e[lane], speed)));
  } else if (shape == 1) {
    const double speed = ps::Speed(call, ctx, base, def, ps::kSpeed);
    StoreVec(base, particle, origin);
    call(addr::Random_Vec3InRange, {a}, {D(pfx::kMinusOne), D(pfx::kOne)});
    const Vec4 v = ps::Select(base, LoadVec(base, a), ps::Zero4(base), ps::kMaskW);
    StoreVec(base, particle + ps::kPVelocity, v);
    // A random vector can fall too close to zero to normalize; SafeDirection then uses the up
    // axis, so the particle still gets its full speed.
    StoreVec(base, particle + ps::kPVelocity, fx::Scale(ps::SafeDirection(base, v), float(speed)));
  } else if (shape == 2) {
    const uint32_t volume = vela::Load32(base, def + ps::kVolume);
    const float w4 = LoadVec(base, GA(ps::kW4)).e[0];
    // A volume other than 0 or 1 keeps the place already in the particle.
    Vec4 o = LoadVec(base, particle);
    if (volume == 0) {
      pfx::Random_Vec4Spread(call, base, a, def + ps::kOuter);
      o = LoadVec(base, a);
      // One axis is redrawn between the inner and outer extent, the other two keep the spread over
      // the outer box. A draw of 1.7 truncates to 1, so y is redrawn; the range check covers a
      // draw that reaches the upper end.
      const int32_t axis = TruncToS32(ps::RangeA(call, ctx, 0.0, D(ps::kAxisCount)));
      if (axis >= 0 && axis <= 2) {
        const uint32_t lane = uint32_t(axis);
        o.e[lane] = float(ps::RangeA(call, ctx, F(def + ps::kInner + 4 * lane), F(def + ps::kOuter + 4 * lane)));
      }
      o.e[3] = w4;
    } else if (volume == 1) {
      pfx::Random_Direction(call, base, a);
      pfx::Random_Vec4InBox(call, base, b, def + ps::kInner, def + ps::kOuter);
      // Direction and box point are multiplied lane by lane, so different inner and outer extents
      // per axis stretch the volume.
      o = fx::Mul(LoadVec(base, a), LoadVec(base, b));
      o.e[3] = w4;
    }
    // The definition's orientation merely enables this step; the rotation itself comes from the
    // emitter's direction.
    if ((flags & ps::kOriented) != 0 && pfx::Vec4_IsZero(base, def + ps::kOrientation) == 0) {
      call(addr::Quat_FromFrame, {q, emitter + ps::kEDirection, GA(ps::kUp4)});
      StoreVec(base, a, o);
      pfx::Quat_RotateVec3(base, b, q, a);
      o = ps::Select(base, LoadVec(base, b), ps::Zero4(base), ps::kMaskW);
    }
    StoreVec(base, particle, o);
    Vec4 radial = ps::Zero4(base), random = ps::Zero4(base), directional = ps::Zero4(base);
    // A speed of exactly zero skips its term along with the draws for it, so jitter alone never
    // produces motion here.
    if (F(def + ps::kSpeed) != 0.0f) {
      const double s = ps::Speed(call, ctx, base, def, ps::kSpeed);
      // The radial direction uses the place before the spawn point is added, so it points away
      // from the centre of the volume.
      radial = fx::Scale(ps::SafeDirection(base, o), float(s));
    }
    if (F(def + ps::kSpeed2) != 0.0f) {
      const double s = ps::Speed(call, ctx, base, def, ps::kSpeed2);
      pfx::Random_Vec4InRange(call, base, a, D(pfx::kMinusOne), D(pfx::kOne));
      Vec4 v = LoadVec(base, a);
      v.e[3] = w4;
      random = fx::Scale(ps::Normalize(base, v), float(s));
    }
    if (F(def + ps::kSpeed3) != 0.0f) {
      const double s = ps::Speed(call, ctx, base, def, ps::kSpeed3);
      directional = fx::Scale(ps::Normalize(base, LoadVec(base, emitter + ps::kEDirection)), float(s));
    }
    StoreVec(base, particle + ps::kPVelocity, fx::Add(fx::Add(random, radial), directional));
    const float scale = F(style + ps::kStyleScale);
    // The style scales the offset before the spawn point is added, so the volume grows around that
    // point without moving it. Velocity is left for step 9.
    for (uint32_t lane = 0; lane < 3; ++lane) o.e[lane] = float(MulS(o.e[lane], scale));
    if (!local) o = fx::Add(o, LoadVec(base, spawn_at));
    StoreVec(base, particle, o);
  }

  // 3. Rotation: an angle and spin in lane w (2D), or three angles and their spin (3D).
  if (vela::Load32(base, def + ps::kRotationMode) != 0) {
    // In this mode the spin sits in lane w of the velocity and the angle in lane w of the
    // position, so both must be written after the shape has stored those vectors.
    vela::StoreFloat(base, particle + ps::kPVelocity + 12, spin.e[0]);
    vela::StoreFloat(base, particle + 12, LoadVec(base, GA(ps::kW4)).e[0]);
    if (F(def + ps::kSpinJitter) > D(ps::kSpinJitterMin))
      vela::StoreFloat(base, particle + 12, float(ps::RangeA(call, ctx, 0.0, D(ps::kStartAngleMax))));
  } else {
    StoreVec(base, particle + ps::kPSpin, spin);
    StoreVec(base, particle + ps::kPRotation, ps::Zero4(base));
    if ((flags & ps::kRandomRotation) != 0) {
      pfx::Random_Vec4InRange(call, base, particle + ps::kPRotation, 0.0, D(ps::kStartAngleMax));
    } else if ((flags & ps::kAlignedRotation) != 0) {
      call(addr::Vec3Normalize, {a, particle + ps::kPVelocity});
      const Vec4 d = LoadVec(base, a);
      // The direction d becomes the middle row, c1 is perpendicular to d and the up vector, and c2
      // to c1 and d. The angles of this frame are then scaled to the engine's unit.
      const Vec4 c1 = ps::FrameCross(base, d, LoadVec(base, GA(ps::kUp4)));
      const Vec4 c2 = ps::FrameCross(base, c1, d);
      StoreVec(base, m, c1);
      StoreVec(base, m + 16, d);
      StoreVec(base, m + 32, c2);
      call(addr::Matrix3_ToEuler, {m, b});
      const float k = D(ps::kAngleScale);
      Vec4 e = LoadVec(base, b);
      for (uint32_t lane = 0; lane < 3; ++lane) e.e[lane] = float(MulS(e.e[lane], k));
      e.e[3] = D(pfx::kZero);
      StoreVec(base, particle + ps::kPRotation, e);
      // An aligned particle does not spin, so the spin stored above is cleared again.
      StoreVec(base, particle + ps::kPSpin, ps::Zero4(base));
    }
  }

  // 4 to 8. Size, drag, life and colour, with their first-stage rates.
  pfx::Vec4_JitterClamped(call, base, particle + ps::kPSize, def + ps::kSizeKey, def + ps::kSizeJitter, 0.0,
                          D(ps::kSizeMax));
  vela::StoreFloat(base, particle + ps::kPDrag,
                   float(AddS(F(def + ps::kDragKey + 4), ps::Jitter(call, ctx, F(def + ps::kDragJitter)))));
  const double mean = F(def + ps::kLife), spread = F(def + ps::kLifeJitter);
  // One draw within the jitter on either side of the mean: 2 with a jitter of 0.5 gives 1.5 to
  // 2.5. Remaining and total life start equal, so their ratio, which Particle_SpawnLifeEffect
  // tests, begins at 1.
  const double life = ps::RangeA(call, ctx, SubS(mean, spread), AddS(mean, spread));
  vela::StoreFloat(base, particle + ps::kPLife, float(life));
  vela::StoreFloat(base, particle + ps::kPTotalLife, float(life));
  // The style's colour key replaces the definition's when switched on. The choice is kept so that
  // the colour and its rate come from the same key.
  const uint32_t colour_key =
      vela::Load32(base, style + ps::kStyleColourOn) != 0 ? style + ps::kStyleColourKey : def + ps::kColourKey;
  pfx::Vec4_JitterClamped(call, base, particle + ps::kPColour, colour_key, def + ps::kColourJitter, 0.0, 1.0);
  call(addr::VectorKey_InitialRamp, {colour_key, particle + ps::kPColourRate}, {life});
  call(addr::VectorKey_InitialRamp, {def + ps::kSizeKey, particle + ps::kPSizeRate}, {life});
  call(addr::ScalarKey_InitialRamp, {def + ps::kDragKey, particle + ps::kPDragRate}, {life});

  // 9. The style's scale.
  const float k = F(style + ps::kStyleScale);
  // Lane w is left out, as in the velocity it may hold the 2D spin, which must not grow with the
  // style.
  for (uint32_t field : {ps::kPVelocity, ps::kPSizeRate, ps::kPSize})
    for (uint32_t lane = 0; lane < 12; lane += 4)
      vela::StoreFloat(base, particle + field + lane, float(MulS(F(particle + field + lane), k)));
  // Clearing the stage word also clears the bit that marks the life effect as started, so a reused
  // particle can start one again.
  vela::Store32(base, particle + ps::kPStage, 0);
  // Copied here because the place, including a 2D angle in lane w, is final by now.
  StoreVec(base, particle + ps::kPStart, LoadVec(base, particle));

  // 10. The attached effect, tinted by the emitter.
  const uint32_t effect_key = vela::Load32(base, def + ps::kAttachedKey);
  if (effect_key == 0) {
    vela::Store32(base, particle + ps::kPAttached, 0);
  } else {
    Vec4 at = LoadVec(base, particle);
    // The effect is created at a world position, so a local particle's place needs the emitter's
    // position added.
    if (local) at = fx::Add(LoadVec(base, emitter + ps::kEPosition), at);
    StoreVec(base, a, at);
    if (call(addr::EffectInstance_Create, {manager, effect_key, a, particle + ps::kPAttached}) == 0)
      vela::Store32(base, particle + ps::kPAttached, 0);
    // The slot is read back from the particle, since the create call was given its address; a
    // failed creation has zeroed it and skips the tinting.
    if (const uint32_t instance = vela::Load32(base, particle + ps::kPAttached); instance != 0) {
      for (int32_t i = 0; i < int32_t(vela::Load32(base, instance + 12)); ++i) {
        const uint32_t e = vela::Load32(base, instance + 20 + 4 * uint32_t(i));
        if (e != 0) StoreVec(base, e + ps::kETint, LoadVec(base, emitter + ps::kETint));
      }
    }
  }
  // Particle_SpawnLifeEffect fills this slot later; zero means no such effect yet.
  vela::Store32(base, particle + ps::kPLifeEffect, 0);

  // 12. The trail.
  const uint32_t trail_key = vela::Load32(base, def + ps::kTrailKey);
  uint32_t trail = 0;
  if (trail_key != 0) {
    trail = pfx::TrailLibrary_CreateTrail(call, ctx, base, GA(pfx::kTrailLibrary), trail_key);
    if (trail != 0) pfx::Trail_Restart(base, trail);
  }
  // The slot is written in every case, so a reused particle holds zero, not its former trail, when
  // there is no key or the creation returns zero.
  vela::Store32(base, particle + ps::kPTrail, trail);
}

}  // namespace guest
