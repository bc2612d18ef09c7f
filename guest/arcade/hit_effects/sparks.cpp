// Hit sparks: a pool object of type 0x20 at the contact point, facing as the attacker, with the kind and the
// owner each spawner takes from its own kind of hit; and the extra object of fighter 11.
#include "guest/objects/core/steps.h"
#include "guest/arcade/hit_effects/routines.h"
#include "guest/core/arc.h"
#include "guest/core/call.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace arcade_hit_sparks_detail {

// New object fields.
constexpr uint32_t kX = 0x08, kY = 0x0C, kFacing = 0x12, kKind = 0x21;
constexpr uint32_t kOwnerWord = 0x28;
constexpr uint8_t kSparkType = 0x20, kExtraType = 0x23, kExtraKind = 8;
// Attacker and defender fields.
constexpr uint32_t kOwned = 0x22, kGuarded = 0x49, kSparkKind = 0x4C, kFighterId = 0x39D, kOpponent = 0x39E;
constexpr uint32_t kAttackFlags = 4;
constexpr uint8_t kExtraFighter = 11, kExtraFlag = 0x40;
constexpr uint8_t kGuardKind = 3, kContactKind = 2, kObjectOnPlayerKind = 5;

// `HitScratch`.
constexpr uint32_t kContactY = 0x83C13294u, kContactX = 0x83C13298u;
constexpr uint32_t kChipShift = 0x83C13283u, kQuarterDamage = 0x83C13286u;
constexpr uint32_t kProjectileAttack = 0x83C13282u;

// Takes an object and places it at the contact point as the attacker faces. False when none is free.
bool Place(Caller& call, uint8_t* base, Arc& arc, uint8_t type, bool compute_contact = true) {
  const uint32_t object = objects::TakeObject(call, base, arc, type, objects::TakenWhen::FR);
  if (object == 0) return false;
  if (compute_contact) call(addr::Hit_ComputeContactPoint);
  vela::Store16(base, object + kX, vela::Load16(base, GA(kContactX)));
  vela::Store16(base, object + kY, vela::Load16(base, GA(kContactY)));
  vela::Store8(base, object + kFacing, vela::Load8(base, arc.A(6) + kFacing));
  return true;
}

void SetOwner(uint8_t* base, const Arc& arc, uint32_t owner) {
  vela::Store16(base, arc.A(4) + kOwnerWord, uint16_t(owner));  // the work RAM base has a zero low word
}
void SetKind(uint8_t* base, const Arc& arc, uint8_t kind) { vela::Store8(base, arc.A(4) + kKind, kind); }

// A spark with a fixed owner and kind.
void Spawn(vela::PPCContext& ctx, uint8_t* base, uint32_t self, uint32_t (*owner)(uint8_t*, const Arc&),
           uint8_t (*kind)(uint8_t*, const Arc&)) {
  Caller call(ctx, base, self);
  StackFrame<0x50> frame(ctx, base);
  Arc arc(base);
  if (!Place(call, base, arc, kSparkType)) return;
  SetOwner(base, arc, owner(base, arc));
  SetKind(base, arc, kind(base, arc));
}

uint32_t Defender(uint8_t*, const Arc& arc) { return arc.A(2); }
uint8_t DefenderKind(uint8_t* base, const Arc& arc) { return vela::Load8(base, arc.A(2) + kSparkKind); }

// In the object sweeps a projectile's sparks belong to its owner.
bool ProjectileAttack(uint8_t* base) { return vela::Load8(base, GA(kProjectileAttack)) != 0; }
uint32_t Scorer(uint8_t* base, const Arc& arc) {
  return ProjectileAttack(base) ? arc.A(5) + vela::Load16(base, arc.A(6) + kOwnerWord) : arc.A(6);
}

// The fighter behind an attacker: a projectile's record has no fighter id, so its owner's counts.
uint8_t AttackerFighter(uint8_t* base, const Arc& arc) {
  const uint32_t attacker = arc.A(6);
  const uint32_t fighter =
      vela::Load8(base, attacker + kOwned) != 0 ? arc.A(5) + vela::Load16(base, attacker + kOwnerWord) : attacker;
  return vela::Load8(base, fighter + kFighterId);
}

enum class GuardedKind { Guard, Own };
void SpawnObjectHit(vela::PPCContext& ctx, uint8_t* base, uint32_t self, GuardedKind guarded_kind) {
  Caller call(ctx, base, self);
  StackFrame<0x50> frame(ctx, base);
  Arc arc(base);
  if (!Place(call, base, arc, kSparkType)) return;
  SetOwner(base, arc, Scorer(base, arc));
  const bool guarded = guarded_kind == GuardedKind::Guard && vela::Load8(base, arc.A(2) + kGuarded) != 0;
  if (ProjectileAttack(base)) {
    SetKind(base, arc, kGuardKind);
    if (!guarded) call(addr::Spark_SetKindFromType);
  } else {
    SetKind(base, arc, guarded ? kGuardKind : DefenderKind(base, arc));
  }
}

}  // namespace arcade_hit_sparks_detail

PPC_FUNC(Spark_SpawnPlayerHit) {
  using namespace arcade_hit_sparks_detail;
  Caller call(ctx, base, addr::Spark_SpawnPlayerHit);
  StackFrame<0x50> frame(ctx, base);
  Arc arc(base);
  const uint32_t attacker = arc.A(6);
  const bool placed = Place(call, base, arc, kSparkType);
  if (placed) {
    SetOwner(base, arc, attacker);
    SetKind(base, arc, DefenderKind(base, arc));
    // A guard that took no damage shows the guard spark and nothing more.
    if (vela::Load8(base, GA(kQuarterDamage)) == 0 && vela::Load8(base, GA(kChipShift)) == 0 &&
        vela::Load8(base, arc.A(2) + kGuarded) != 0) {
      return SetKind(base, arc, kGuardKind);
    }
  }
  if (AttackerFighter(base, arc) != kExtraFighter || (vela::Load8(base, arc.A(3) + kAttackFlags) & kExtraFlag) == 0) {
    return;
  }
  // Without a spark the contact point has not been worked out for this hit yet.
  if (!Place(call, base, arc, kExtraType, !placed)) return;
  SetKind(base, arc, kExtraKind);
  SetOwner(base, arc, attacker);
}

PPC_FUNC(Spark_SpawnProjectileHit) {
  using namespace arcade_hit_sparks_detail;
  Caller call(ctx, base, addr::Spark_SpawnProjectileHit);
  StackFrame<0x50> frame(ctx, base);
  Arc arc(base);
  if (!Place(call, base, arc, kSparkType)) return;
  call(addr::Spark_SetKindFromType);
}

PPC_FUNC(Spark_SpawnObjectHitAB) {
  arcade_hit_sparks_detail::SpawnObjectHit(ctx, base, addr::Spark_SpawnObjectHitAB,
                                           arcade_hit_sparks_detail::GuardedKind::Guard);
}
PPC_FUNC(Spark_SpawnObjectHitC) {
  arcade_hit_sparks_detail::SpawnObjectHit(ctx, base, addr::Spark_SpawnObjectHitC,
                                           arcade_hit_sparks_detail::GuardedKind::Own);
}

PPC_FUNC(Spark_SpawnKind5) {
  using namespace arcade_hit_sparks_detail;
  Spawn(ctx, base, addr::Spark_SpawnKind5, Defender, [](uint8_t*, const Arc&) { return kObjectOnPlayerKind; });
}
PPC_FUNC(Spark_SpawnObjectOnPlayer) {
  using namespace arcade_hit_sparks_detail;
  Spawn(ctx, base, addr::Spark_SpawnObjectOnPlayer, Defender, DefenderKind);
}
PPC_FUNC(Spark_SpawnContact) {
  using namespace arcade_hit_sparks_detail;
  Spawn(
      ctx, base, addr::Spark_SpawnContact,
      [](uint8_t* b, const Arc& arc) { return arc.A(5) + vela::Load16(b, arc.A(2) + kOpponent); },
      [](uint8_t*, const Arc&) { return kContactKind; });
}

}  // namespace guest
