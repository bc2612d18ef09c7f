// The placement of an effect instance's emitters, and the unit vector and length of a 3-vector that the drag
// step and the renderer share.
#include <cmath>
#include <cstdint>

#include "guest/core/convert.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/core/vector.h"
#include "guest/presentation/effects/instance_helpers.h"
#include "guest/presentation/effects/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace effects_instance_helpers {
// Moves an instance's emitters, starts a second effect from a particle partway through its life,
// and normalizes a 3-vector, all on guest memory at fixed offsets. The first two walk an instance
// the same way: a count at +12, then emitter addresses from +20, where a zero entry is an empty
// slot to skip. An emitter leads to its definition at +92, which supplies the offset, the flags
// and the life-effect settings. A bit in the particle's stage word keeps the life effect from
// being started twice.
constexpr uint32_t kSlotCount = 12, kSlots = 20, kEmitterPosition = 16, kEmitterDef = 92, kDefOffset = 64;
constexpr uint32_t kEmitterTint = 64, kDefFlags = 432, kDefLocal = 0x1, kLifeEffectKey = 476, kLifeFraction = 480;
constexpr uint32_t kParticleLifeEffect = 148, kParticleStage = 156, kLifeEffectDone = 0x8;
constexpr uint32_t kParticleLife = 160, kParticleTotalLife = 164;
constexpr uint32_t kPermute = 0x8200DA70u, kZeroF = 0x82000AA0u, kOneF = 0x82000A30u;
}  // namespace effects_instance_helpers

void particle_fx::EffectInstance_SetPosition(uint8_t* base, uint32_t instance, uint32_t position) {
  namespace ih = effects_instance_helpers;
  for (int32_t i = 0; i < int32_t(vela::Load32(base, instance + ih::kSlotCount)); ++i) {
    const uint32_t e = vela::Load32(base, instance + ih::kSlots + 4 * uint32_t(i));
    if (e == 0) continue;
    const uint32_t def = vela::Load32(base, e + ih::kEmitterDef);
    const Vec4 p = LoadVec(base, position), offset = LoadVec(base, def + ih::kDefOffset);
    const uint32_t place = VectorAddress(e + ih::kEmitterPosition);
    // The permute needs both vectors whole while it overwrites the place they come from, so each
    // is copied out as guest bytes first.
    uint8_t previous[16], sum[16];
    for (uint32_t b = 0; b < 16; ++b) previous[b] = vela::Load8(base, place + b);
    Vec4 s;
    for (int lane = 0; lane < 4; ++lane)
      s.e[lane] = VectorOp(p.e[lane], offset.e[lane], [](float x, float y) { return x + y; });
    StoreVec(base, place, s);
    for (uint32_t b = 0; b < 16; ++b) sum[b] = vela::Load8(base, place + b);
    // The byte permute of the sum and the previous position under the game's control vector.
    const uint32_t control = GA(ih::kPermute);
    for (uint32_t b = 0; b < 16; ++b) {
      // Five bits index the 32 bytes of sum followed by previous: 5 takes sum[5], and 28 takes
      // previous[12], the first byte of the old lane w.
      const uint32_t pick = vela::Load8(base, control + b) & 31u;
      vela::Store8(base, place + b, pick < 16 ? sum[pick] : previous[pick - 16]);
    }
  }
}

uint32_t particle_fx::Particle_SpawnLifeEffect(Caller& call, vela::PPCContext& ctx, uint8_t* base,
                                               uint32_t emitter, uint32_t particle, uint32_t manager) {
  namespace ih = effects_instance_helpers;
  const uint32_t def = vela::Load32(base, emitter + ih::kEmitterDef);
  const uint32_t key = vela::Load32(base, def + ih::kLifeEffectKey);
  if (key == 0) return 0;
  const uint32_t stage = vela::Load32(base, particle + ih::kParticleStage);
  if ((stage & ih::kLifeEffectDone) != 0) return 0;
  const double left = DivS(vela::LoadFloat(base, particle + ih::kParticleLife),
                           vela::LoadFloat(base, particle + ih::kParticleTotalLife));
  // The definition gives the elapsed part of life and left is the remaining part, so the fraction
  // is subtracted from one. With a fraction of 0.25 the limit is 0.75: a life of 3 out of 4 does
  // not pass yet, 2 out of 4 does. A NaN quotient fails the test and returns 0.
  const double fraction = SubS(vela::LoadFloat(base, GA(ih::kOneF)), vela::LoadFloat(base, def + ih::kLifeFraction));
  if (!(fraction > left)) return 0;
  // Set before the create call, so a failed creation is not tried again for this particle.
  vela::Store32(base, particle + ih::kParticleStage, stage | ih::kLifeEffectDone);
  StackFrame<0x50> frame(ctx, base, 16);
  const uint32_t at = frame.Local(0);
  Vec4 w = LoadVec(base, particle);
  // A local particle stores its place relative to the emitter, so the emitter's position is added
  // to get the point where the effect starts.
  if ((vela::Load32(base, def + ih::kDefFlags) & ih::kDefLocal) != 0) {
    const Vec4 e = LoadVec(base, emitter + ih::kEmitterPosition);
    for (int lane = 0; lane < 4; ++lane) w.e[lane] = VectorOp(w.e[lane], e.e[lane], [](float x, float y) { return x + y; });
  }
  StoreVec(base, at, w);
  const uint32_t slot = particle + ih::kParticleLifeEffect;
  // Success is read from the low byte of the result. On failure the slot is zeroed, which also
  // skips the tinting below.
  if ((call(addr::EffectInstance_Create, {manager, key, at, slot}) & 0xFFu) == 0) vela::Store32(base, slot, 0);
  const uint32_t instance = vela::Load32(base, slot);
  if (instance != 0) {
    for (int32_t i = 0; i < int32_t(vela::Load32(base, instance + ih::kSlotCount)); ++i) {
      const uint32_t e = vela::Load32(base, instance + ih::kSlots + 4 * uint32_t(i));
      if (e != 0) StoreVec(base, e + ih::kEmitterTint, LoadVec(base, emitter + ih::kEmitterTint));
    }
  }
  return 1;
}

PPC_FUNC(Vec3_NormalizeLength) {
  namespace ih = effects_instance_helpers;
  const uint32_t out = ctx.r3.u32, in = ctx.r4.u32, length_out = ctx.r5.u32;
  // All three lanes are read before the first store, so out may be the same vector as in.
  const double x = vela::LoadFloat(base, in), y = vela::LoadFloat(base, in + 4), z = vela::LoadFloat(base, in + 8);
  const double q = MaddS(z, z, MaddS(x, x, MulS(y, y)));
  const float zero = vela::LoadFloat(base, GA(ih::kZeroF));
  // A zero vector would divide by zero below; it gives length zero and a zero vector instead.
  if (q == double(zero)) {
    for (uint32_t a : {length_out, out, out + 4, out + 8}) vela::StoreFloat(base, a, zero);
    return;
  }
  const double length = double(ConsoleNaN(float(std::sqrt(q))));
  vela::StoreFloat(base, length_out, float(length));
  // One division serves all three lanes: (3, 0, 4) has q = 25 and length 5, so the scale is 0.2
  // and the result (0.6, 0, 0.8).
  const double scale = DivS(vela::LoadFloat(base, GA(ih::kOneF)), length);
  vela::StoreFloat(base, out, float(MulS(x, scale)));
  vela::StoreFloat(base, out + 4, float(MulS(y, scale)));
  vela::StoreFloat(base, out + 8, float(MulS(z, scale)));
}

}  // namespace guest
