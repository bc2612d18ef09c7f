// The emitter step (the effect manager's Emitter_Step): the emitter's lifetime and emission timing, its dead
// particles retired with their attachments, and every live particle carried along with its attached instance
// and trail and moved through its ramps, turbulence, orbit and drag; at the end the emitter's bounding radius.
#include <cmath>
#include <cstdint>
#include <cstring>

#include "guest/core/call.h"
#include "guest/core/convert.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/core/vector.h"
#include "guest/engine/effects/effects_common.h"
#include "guest/engine/pools/pools.h"
#include "guest/presentation/effects/instance_helpers.h"
#include "guest/presentation/effects/routines.h"
#include "guest/presentation/effects/trail_points.h"
#include "guest/presentation/effects/trails.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace effects_emitter_step {

// Emitter fields.
constexpr uint32_t kFlags = 0, kEmitCountdown = 4, kLifeCountdown = 8, kPosition = 16, kRadius = 28;
constexpr uint32_t kDirection = 48, kTint = 64, kDef = 92, kParticles = 96, kLive = 100, kStyle = 124;
// kStopped is set once the emitter's lifetime has run out. From then on Emitter_UpdateRate is no
// longer called, and the emitter is destroyed as soon as a step finds its particle list empty.
constexpr uint32_t kEmitting = 0x1, kStopped = 0x4;
// EmitterDef fields.
constexpr uint32_t kAcceleration = 16, kOrbitAxis = 32, kNoiseDrift = 48, kColourKey = 192, kSizeKey = 256;
constexpr uint32_t kDragKey = 336, kEmitterLifetime = 392, kParticleLifetime = 396, kOrbitRate = 404;
constexpr uint32_t kTurbulence = 408, kNoiseFrequency = 412, kDefFlags = 432, kRotationMode = 452;
constexpr uint32_t kRadiusMargin = 468, kTrailWidth = 488;
constexpr uint32_t kLocal = 0x1, kOrbitOwnAxis = 0x8, kAlwaysRate = 0x80;
// EmitterStyle fields.
constexpr uint32_t kStyleColourOn = 32, kStyleColourKey = 48, kStyleScale = 112;
// Particle fields.
constexpr uint32_t kPColour = 16, kPSize = 32, kPVelocity = 48, kPColourRate = 64, kPSizeRate = 80;
constexpr uint32_t kPRotation = 96, kPSpin = 112, kPAttached = 144, kPLifeEffect = 148, kPTrail = 152;
constexpr uint32_t kPStage = 156, kPLife = 160, kPTotalLife = 164, kPDrag = 168, kPDragRate = 172;
// Each bit records that a ramp has entered its second stage. MoveParticle sets them and does not
// clear them, so the switch happens once per particle.
constexpr uint32_t kColourStage = 0x1, kSizeStage = 0x2, kDragStage = 0x4;
// Instance fields.
constexpr uint32_t kSlotCount = 12, kSlots = 20;
// Manager fields.
constexpr uint32_t kParticleCount = 288;
// Globals.
constexpr uint32_t kEffectTimeVector = 0x8481AB90u;
constexpr uint32_t kNoiseReady = 0x8481A580u;  // byte
constexpr uint32_t kNoiseTables[3] = {0x8481A588u, 0x8481A788u, 0x8481A988u};
constexpr uint32_t kOrbitScale = 0x83A4EB1Cu;
// Constants of the executable's data.
constexpr uint32_t kOneF = 0x82000A30u, kZeroF = 0x82000AA0u, kNoiseHalf = 0x82000AD8u;
constexpr uint32_t kEpsPos = 0x8201EB70u, kEpsNeg = 0x82004BCCu, kOrbitA = 0x820258A0u, kOrbitB = 0x8200D0A4u;
constexpr uint32_t kColourUpper = 0x8201ED00u, kColourLower = 0x8200E2E0u;
constexpr uint32_t kZeroLanes = 0x8200DBB0u, kSignMask = 0x8200DBD0u;
constexpr uint32_t kPermA = 0x8200DA80u, kPermB = 0x8200DA90u;
constexpr uint32_t kOne4 = 0x8200DB00u, kHalf4 = 0x8200DB20u;

float F(const uint8_t* base, uint32_t address) { return vela::LoadFloat(base, address); }
// F reads an address as it stands, for fields of records; DataF first passes a constant of the
// executable's data through GA.
float DataF(const uint8_t* base, uint32_t address) { return vela::LoadFloat(base, GA(address)); }

// The lanes that a mask of the game's data marks take the zero.
Vec4 ZeroMarkedLanes(const uint8_t* base, const Vec4& v) {
  // A lane is replaced only where its whole mask word is ones; under any other mask word it keeps
  // its value.
  Vec4 r = v;
  for (uint32_t i = 0; i < 4; ++i)
    if (vela::Load32(base, GA(kZeroLanes) + 4 * i) == 0xFFFFFFFFu) r.e[i] = DataF(base, kZeroF);
  return r;
}

// The vector unit's one-vector permute under a control of the game's data.
Vec4 Permute(const uint8_t* base, const Vec4& v, uint32_t control) {
  // The bytes are laid out with each lane's most significant byte first, whatever the host's
  // order, because the control bytes count that way. Control bytes 4, 5, 6, 7 thus bring lane y
  // over whole.
  uint8_t in[16], out[16];
  for (int lane = 0; lane < 4; ++lane) {
    uint32_t bits = 0;
    std::memcpy(&bits, &v.e[lane], 4);
    for (int b = 0; b < 4; ++b) in[4 * lane + b] = uint8_t(bits >> (24 - 8 * b));
  }
  // Only the low four bits of a control byte select, so the index stays within the sixteen bytes:
  // 0x14 picks byte 4.
  for (uint32_t i = 0; i < 16; ++i) out[i] = in[vela::Load8(base, GA(control) + i) & 15u];
  Vec4 r;
  for (int lane = 0; lane < 4; ++lane) {
    const uint32_t bits = uint32_t(out[4 * lane]) << 24 | uint32_t(out[4 * lane + 1]) << 16 |
                          uint32_t(out[4 * lane + 2]) << 8 | uint32_t(out[4 * lane + 3]);
    std::memcpy(&r.e[lane], &bits, 4);
  }
  return r;
}

// p x q through the two lane rotations of the game's data.
Vec4 Cross(const uint8_t* base, const Vec4& p, const Vec4& q) {
  // The two products use the same pair of controls with the factors' roles swapped. Exchanging p
  // and q flips the sign of the result, so the argument order matters to the callers.
  const Vec4 first = fx::Mul(Permute(base, p, kPermA), Permute(base, q, kPermB));
  return fx::NegMulSub(Permute(base, p, kPermB), Permute(base, q, kPermA), first);
}

// (1 - fraction) x total life: the remaining life below which a ramp's second stage begins.
double StageStart(const uint8_t* base, uint32_t key, double total) {
  // The key's first float is the fraction. With 0.25 and a total life of 4 the result is 3, so the
  // second stage begins once less than 3 is left, a quarter of the way through.
  return MulS(SubS(DataF(base, kOneF), F(base, key)), total);
}

// The particle's motion through one step of dt.
void MoveParticle(Caller& call, vela::PPCContext& ctx, uint8_t* base, uint32_t emitter, uint32_t def,
                  uint32_t particle, double dt) {
  // The order matters: ramps switch stage first, then the rates are integrated, then acceleration,
  // turbulence and orbit gather in a local velocity, which is stored and moves the position. Drag
  // comes last and so slows the next step's movement, not this one's.
  const uint32_t style = vela::Load32(base, emitter + kStyle);
  const double total = F(base, particle + kPTotalLife);
  const double left = F(base, particle + kPLife);
  // The stage word is read afresh at each use, so a bit set by one ramp's block survives when the
  // next block sets its own.
  auto stage = [&] { return vela::Load32(base, particle + kPStage); };
  auto set_stage = [&](uint32_t bit) { vela::Store32(base, particle + kPStage, stage() | bit); };

  // The second stages of the colour, size and drag ramps.
  if ((stage() & kColourStage) == 0) {
    // A nonzero word in the style makes its own colour key replace the definition's, both for the
    // moment of the switch and for the new ramp.
    const uint32_t key = vela::Load32(base, style + kStyleColourOn) != 0 ? style + kStyleColourKey : def + kColourKey;
    if (left < StageStart(base, key, total)) {
      // Without the bit the ramp would be started again in every remaining step of the particle's
      // life.
      set_stage(kColourStage);
      call(addr::VectorKey_StartRamp, {key, particle + kPColourRate}, {total});
    }
  }
  if ((stage() & kSizeStage) == 0 && left < StageStart(base, def + kSizeKey, total)) {
    set_stage(kSizeStage);
    call(addr::VectorKey_StartRamp, {def + kSizeKey, particle + kPSizeRate}, {total});
    // The style's scale is applied to the rate just written, in x, y and z only. This must happen
    // once per ramp start, or the scale would compound.
    const float scale = F(base, style + kStyleScale);
    for (uint32_t lane = 0; lane < 12; lane += 4)
      vela::StoreFloat(base, particle + kPSizeRate + lane, float(MulS(F(base, particle + kPSizeRate + lane), scale)));
  }
  if ((stage() & kDragStage) == 0 && left < StageStart(base, def + kDragKey, total)) {
    set_stage(kDragStage);
    // The ramp start is given a stack slot, and one word of it is copied to the particle's drag
    // rate while the frame is still open.
    StackFrame<0x50> frame(ctx, base, 16);
    call(addr::ScalarKey_StartRamp, {def + kDragKey, frame.Local(0)}, {total});
    vela::Store32(base, particle + kPDragRate, vela::Load32(base, frame.Local(0)));
  }

  // Integration.
  const Vec4 s = fx::Splat(float(dt));
  // A rate replaced by a stage switch above already acts over the whole of this dt; the step is
  // not split at the moment of the switch.
  StoreVec(base, particle + kPColour,
           fx::MulAdd(s, LoadVec(base, particle + kPColourRate), LoadVec(base, particle + kPColour)));
  StoreVec(base, particle + kPSize, fx::MulAdd(s, LoadVec(base, particle + kPSizeRate), LoadVec(base, particle + kPSize)));
  vela::StoreFloat(base, particle + kPDrag,
                   float(MaddS(F(base, particle + kPDragRate), dt, F(base, particle + kPDrag))));
  // The style's scale also multiplies the definition's acceleration, so a scale of 2 doubles the
  // speed gained per step.
  const float push = float(MulS(dt, F(base, style + kStyleScale)));
  Vec4 velocity = fx::MulAdd(fx::Splat(push), LoadVec(base, def + kAcceleration), LoadVec(base, particle + kPVelocity));
  if (vela::Load32(base, def + kRotationMode) == 0)
    StoreVec(base, particle + kPRotation,
             fx::MulAdd(s, LoadVec(base, particle + kPSpin), LoadVec(base, particle + kPRotation)));
  {
    // The clamp works on the stored colour, so an overshoot does not build up over the steps. A
    // NaN lane passes through both bounds unchanged.
    const float upper = LoadVec(base, GA(kColourUpper)).e[0], lower = LoadVec(base, GA(kColourLower)).e[0];
    Vec4 c = LoadVec(base, particle + kPColour);
    for (float& lane : c.e) {
      const float low = std::isnan(lane) ? lane : (lane < upper ? lane : upper);
      lane = std::isnan(low) ? low : (low > lower ? low : lower);
    }
    StoreVec(base, particle + kPColour, c);
  }
  // A strength or rate counts only outside the near-zero band that the two constants bound.
  auto counts = [&](float v) {
    // Taking the maximum and minimum makes the order of the two constants irrelevant. A value
    // equal to a bound does not count, nor does NaN, since both comparisons fail.
    const float a = DataF(base, kEpsPos), b = DataF(base, kEpsNeg);
    return v > std::fmax(a, b) || v < std::fmin(a, b);
  };
  const bool local = (vela::Load32(base, def + kDefFlags) & kLocal) != 0;
  // This is the position at the start of the step. Turbulence and orbit are both evaluated from
  // it, and the final move is added to it.
  const Vec4 position = LoadVec(base, particle);

  // Turbulence from the three noise tables.
  const float strength = F(base, def + kTurbulence);
  if (counts(strength)) {
    // The tables are filled on first use, each from its own random number, and then shared by
    // every emitter. The byte is set only after all three are ready.
    if (vela::Load8(base, GA(kNoiseReady)) == 0) {
      for (uint32_t table : kNoiseTables) {
        const uint32_t seed = call(addr::Random_Next);
        call(addr::NoiseTable_Init, {GA(table), seed});
      }
      vela::Store8(base, GA(kNoiseReady), 1);
    }
    // The sample point is the position times the frequency plus the drift times the effect clock,
    // so even a particle at rest passes through changing noise.
    const float clock = vela::LoadFloat(base, GA(kEffectTimeVector));
    const Vec4 q = fx::MulAdd(fx::Splat(clock), LoadVec(base, def + kNoiseDrift),
                              fx::Mul(fx::Splat(F(base, def + kNoiseFrequency)), position));
    Vec4 n{{0, 0, 0, DataF(base, kZeroF)}};
    for (int i = 0; i < 3; ++i) {
      // The table goes in r3, and in r6 behind the three coordinates as well.
      const uint32_t table = GA(kNoiseTables[i]);
      ctx.r6.u64 = table;
      // The coordinates go in as absolute values, so the noise is mirrored about zero: -2 and 2
      // sample the same place.
      call(addr::Noise3_Eval, {table},
           {std::fabs(double(q.e[0])), std::fabs(double(q.e[1])), std::fabs(double(q.e[2]))});
      n.e[i] = float(SubS(double(float(ctx.f1.f64)), DataF(base, kNoiseHalf)));
    }
    const Vec4 t = ZeroMarkedLanes(base, fx::Mul(fx::Splat(strength), n));
    // The noise acts as an acceleration: it is multiplied by dt here and changes the velocity, not
    // the position directly.
    velocity = fx::MulAdd(s, t, velocity);
  }

  // Orbit about the axis.
  const float rate = F(base, def + kOrbitRate);
  if (counts(rate)) {
    const bool own_axis = (vela::Load32(base, def + kDefFlags) & kOrbitOwnAxis) != 0;
    const Vec4 axis = LoadVec(base, own_axis ? emitter + kDirection : def + kOrbitAxis);
    const Vec4 def_axis = LoadVec(base, def + kOrbitAxis);
    // A local particle's position is already relative to the emitter; otherwise the emitter's
    // position has to be taken off first.
    const Vec4 offset = local ? position : fx::Sub(position, LoadVec(base, emitter + kPosition));
    // The angle comes from the rate alone, without dt or the particle's age. Time enters only when
    // the result is added to the velocity through s.
    const double angle = MulS(MulS(rate, DataF(base, kOrbitA)), DataF(base, kOrbitB));
    call.FloatsOnly(addr::Console_sin, {angle});
    // The sine's own sign is dropped, and the sign mask is applied only for a negative rate. The
    // direction therefore follows the rate, not the quadrant the angle falls in.
    float k = std::fabs(float(ctx.f1.f64));
    if (rate < 0.0f) {
      uint32_t bits = 0;
      std::memcpy(&bits, &k, 4);
      bits ^= vela::Load32(base, GA(kSignMask));
      std::memcpy(&k, &bits, 4);
    }
    const Vec4 c = Cross(base, offset, axis);
    const Vec4 d = Cross(base, def_axis, c);
    // The weights keep and k add up to one: k = 0.25 gives keep = 0.75.
    const float keep = VectorOp(DataF(base, kOneF), k, [](float x, float y) { return x - y; });
    const Vec4 mixed = fx::NegMulSub(fx::Splat(k), d, fx::Mul(fx::Splat(keep), c));
    // The gain contains k as well, so a k of zero adds nothing to the velocity.
    const float gain = VectorOp(F(base, GA(kOrbitScale)), k, [](float x, float y) { return x * y; });
    velocity = fx::MulAdd(s, ZeroMarkedLanes(base, fx::Mul(fx::Splat(gain), mixed)), velocity);
  }
  StoreVec(base, particle + kPVelocity, velocity);
  // The move uses the velocity just updated. From rest, with an acceleration of 4, a style scale
  // of 1 and dt 0.5, the velocity becomes 2 and the position advances by 1.
  StoreVec(base, particle, fx::MulAdd(s, velocity, position));

  // Quadratic drag, never more than the speed.
  const double drag = F(base, particle + kPDrag);
  if (drag > 0.0) {
    StackFrame<0x50> frame(ctx, base, 32);
    const uint32_t unit = frame.Local(0), length = frame.Local(16);
    call(addr::Vec3_NormalizeLength, {unit, particle + kPVelocity, length});
    const double speed = F(base, length);
    const Vec4 v = LoadVec(base, particle + kPVelocity);
    const double squared = MaddS(v.e[2], v.e[2], MaddS(v.e[0], v.e[0], MulS(v.e[1], v.e[1])));
    double r = MulS(MulS(squared, drag), dt);
    // At speed 10 and dt 0.1, a drag of 0.5 gives r = 5 and halves the speed; a drag of 2 gives
    // 20, which is cut to 10 and stops the particle instead of reversing it. The negated test also
    // catches a NaN r.
    if (!(r < speed)) r = speed;
    for (uint32_t lane = 0; lane < 12; lane += 4)
      vela::StoreFloat(base, particle + kPVelocity + lane,
                       float(NegMsubS(r, F(base, unit + lane), F(base, particle + kPVelocity + lane))));
  }
}

using pools::FirstElement, pools::NextElement;

}  // namespace effects_emitter_step

// r3 = emitter, r5 = manager, f1 = the time step. The emitter may be destroyed by this call, so
// the caller must not count on it afterwards.
PPC_FUNC(Emitter_StepParticles) {
  namespace es = effects_emitter_step;
  namespace pfx = particle_fx;
  Caller call(ctx, base, addr::Emitter_StepParticles);
  const uint32_t emitter = ctx.r3.u32, manager = ctx.r5.u32;
  const double dt = double(float(ctx.f1.f64));
  const uint32_t def = vela::Load32(base, emitter + es::kDef);

  const double life = SubS(es::F(base, emitter + es::kLifeCountdown), dt);
  vela::StoreFloat(base, emitter + es::kLifeCountdown, float(life));
  // A lifetime of zero or less never stops the emitter, though its countdown still runs. The test
  // is strict: a countdown of 1 with dt 0.5 goes to 0.5, 0 and -0.5, and stops at the third step.
  if (es::F(base, def + es::kEmitterLifetime) > 0.0f && life < 0.0)
    vela::Store32(base, emitter + es::kFlags, vela::Load32(base, emitter + es::kFlags) | es::kStopped);
  const uint32_t list = vela::Load32(base, emitter + es::kParticles);
  // The flags are read after the stop bit may have been set, so an emitter that expires with no
  // particles is destroyed in this same step.
  uint32_t flags = vela::Load32(base, emitter + es::kFlags);
  if ((flags & es::kStopped) != 0 && es::FirstElement(base, list) == 0) {
    call(addr::EffectManager_DestroyEmitter, {manager, emitter});
    return;
  }
  vela::StoreFloat(base, emitter + es::kEmitCountdown, float(SubS(es::F(base, emitter + es::kEmitCountdown), dt)));
  if ((flags & es::kStopped) == 0 &&
      ((flags & es::kEmitting) != 0 || (vela::Load32(base, def + es::kDefFlags) & es::kAlwaysRate) != 0))
    call(addr::Emitter_UpdateRate, {emitter}, {dt});

  StackFrame<0x50> frame(ctx, base, 16);
  const uint32_t place = frame.Local(0);
  const bool local = (vela::Load32(base, def + es::kDefFlags) & es::kLocal) != 0;
  // With a particle lifetime of zero or less, particles neither lose life nor are retired here.
  const bool ageing = es::F(base, def + es::kParticleLifetime) > 0.0f;
  double farthest = 0.0;
  // The head is fetched again after Emitter_UpdateRate, so the walk starts from the list as that
  // call left it.
  uint32_t particle = es::FirstElement(base, list);
  while (particle != 0) {
    uint32_t life_fx = pfx::Particle_SpawnLifeEffect(call, ctx, base, emitter, particle, manager);
    bool ended = false;
    // This loop retires a whole run of dead neighbours before one live particle is moved. A life
    // of exactly zero still gets another step.
    while (ageing && es::F(base, particle + es::kPLife) < 0.0f) {
      // The successor and the attachments are read before PoolList_Free, because the particle's
      // record must not be relied on after it.
      const uint32_t next = es::NextElement(base, particle);
      if (const uint32_t a = vela::Load32(base, particle + es::kPAttached); a != 0)
        call(addr::EffectInstance_Release, {manager, a});
      if (const uint32_t b = vela::Load32(base, particle + es::kPLifeEffect); b != 0 && life_fx == 0)
        call(addr::EffectInstance_Release, {manager, b});
      if (const uint32_t t = vela::Load32(base, particle + es::kPTrail); t != 0)
        call(addr::Trail_Detach, {GA(pfx::kTrailLibrary), t});
      call(addr::PoolList_Free, {list, particle});
      vela::Store32(base, emitter + es::kLive, vela::Load32(base, emitter + es::kLive) - 1);
      // At the end of the list, particle still names the freed record, so the outer loop has to be
      // left before anything below uses it.
      if (next == 0) {
        ended = true;
        break;
      }
      particle = next;
      // life_fx belongs to a single particle and decides whether its life effect is released, so
      // it is fetched anew for the successor.
      life_fx = pfx::Particle_SpawnLifeEffect(call, ctx, base, emitter, particle, manager);
    }
    if (ended) break;

    // Where the attachments go: the particle's position, in the world.
    Vec4 at = LoadVec(base, particle);
    if (local) at = fx::Add(at, LoadVec(base, emitter + es::kPosition));
    StoreVec(base, place, at);
    if (const uint32_t instance = vela::Load32(base, particle + es::kPAttached); instance != 0) {
      pfx::EffectInstance_SetPosition(base, instance, place);
      const Vec4 tint = fx::Mul(LoadVec(base, particle + es::kPColour), LoadVec(base, emitter + es::kTint));
      for (int32_t i = 0; i < int32_t(vela::Load32(base, instance + es::kSlotCount)); ++i) {
        const uint32_t e = vela::Load32(base, instance + es::kSlots + 4 * uint32_t(i));
        if (e != 0) StoreVec(base, e + es::kTint, tint);
      }
    }
    if (const uint32_t trail = vela::Load32(base, particle + es::kPTrail); trail != 0) {
      // The trail takes the particle's colour alone; the emitter's tint is applied only to the
      // attached instance.
      const uint32_t colour = call(addr::ColorVec4_ToPackedU32, {particle + es::kPColour});
      pfx::Trail_AddPoint(call, base, trail, place, 1, colour, es::F(base, def + es::kTrailWidth));
    }
    es::MoveParticle(call, ctx, base, emitter, def, particle, dt);
    // Life is reduced after the move, so the ramps saw its value from the start of the step. A
    // particle that drops below zero here still counts in the radius and is retired in the next
    // step.
    if (ageing)
      vela::StoreFloat(base, particle + es::kPLife, float(SubS(es::F(base, particle + es::kPLife), dt)));
    Vec4 d = LoadVec(base, particle);
    if (!local) d = fx::Sub(d, LoadVec(base, emitter + es::kPosition));
    const double squared = MaddS(d.e[2], d.e[2], MaddS(d.e[0], d.e[0], MulS(d.e[1], d.e[1])));
    // A NaN distance is taken over deliberately by the second test and then stays, since no later
    // comparison with it succeeds; it reaches the radius.
    if (squared > farthest || std::isnan(squared)) farthest = squared;
    vela::Store32(base, manager + es::kParticleCount, vela::Load32(base, manager + es::kParticleCount) + 1);
    particle = es::NextElement(base, particle);
  }

  // The bounding radius: the farthest particle's distance plus the definition's margin.
  double root = 0.0;
  // Zero, which includes an emitter without particles, skips the root: its reciprocal would be
  // infinite and the product NaN. The radius is then the margin alone.
  if (farthest != 0.0) {
    // The reciprocal root gets one Newton-Raphson step and is multiplied by the square. For 25, e
    // is 0.2, the rest is 1 - 25 x 0.04 = 0, and the root is 25 x 0.2 = 5.
    const float e = 1.0f / std::sqrt(float(farthest));
    const float one = LoadVec(base, GA(es::kOne4)).e[0], half = LoadVec(base, GA(es::kHalf4)).e[0];
    const float rest = VectorMadd(-float(farthest), e * e, one);
    root = MulS(farthest, double(VectorMadd(e * half, rest, e)));
  }
  // The radius at +28 is also the fourth lane of the vector loaded from kPosition, so only x, y
  // and z of that vector are a position.
  vela::StoreFloat(base, emitter + es::kRadius, float(AddS(root, es::F(base, def + es::kRadiusMargin))));
}

}  // namespace guest
