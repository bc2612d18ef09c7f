// A projectile's attack on its owner's opponent: the gates before the box test, the hits it may still
// deal, the damage without chip shift, the spark of its last hit and how it is used up.
#include "guest/arcade/core/machine.h"

#include "guest/arcade/hits/hit_scratch.h"
#include "guest/arcade/hits/routines.h"
#include "guest/core/call.h"
#include "guest/core/stack_frame.h"

namespace guest {

namespace arcade_projectile_attack_detail {

using namespace arcade::hits;

// Projectile fields.
constexpr uint32_t kOwner = 0x28, kStrength = 0x2C, kHitStop = 0x47, kHitsLeft = 0x4F, kFacing = 0x12;
// As a signed word this is -2, so the strength turns negative, as it does for a projectile spent
// in a clash.
constexpr uint16_t kUsedUp = 0xFFFE;
// Player fields.
constexpr uint32_t kActive = 0x000, kOpponent = 0x39E, kVersion = 0x382, kSideIndex = 0x381;
constexpr uint32_t kVitality = 0x2C, kStayAtZero = 0x2E, kGuarded = 0x49, kSparkKind = 0x4C, kKnockSide = 0x54;
constexpr uint32_t kCleared166 = 0x166, kCopy19C = 0x19C, kMarked71 = 0x71;
constexpr uint32_t kNoHit[3] = {0x1B3, 0x1A1, 0x1BF};
// Work RAM fields.
constexpr uint32_t kHitLock = 0x590, kNewRulesOnly = 0x3A1, kFinishingSide = 0x5A4, kNoTaskRequest = 0x555;

// Bit 38 is bit 6 of the high mask word (38 - 32). Both presets have it clear, so under either of
// them it does not hold the slowdown back.
constexpr uint32_t kRuleNoSlowdownUnlessFinished = 38;

}  // namespace arcade_projectile_attack_detail

// A6 = projectile; A0 := its owner, A2 := the owner's opponent.
PPC_FUNC(Hit_ProjectileOnOpponent) {
  using namespace arcade_projectile_attack_detail;
  Caller call(ctx, base, addr::Hit_ProjectileOnOpponent);
  StackFrame<0x50> frame(ctx, base);
  Arc arc(base);
  const uint32_t ram = arc.A(5), shot = arc.A(6);
  // Owner and opponent are stored as 16-bit work RAM offsets, so the base in A5 has to be added to
  // each.
  const uint32_t owner = ram + vela::Load16(base, shot + kOwner);
  const uint32_t defender = ram + vela::Load16(base, owner + kOpponent);
  // Both registers are set before the first gate, so they hold these players even when the routine
  // returns early.
  arc.SetA(0, owner);
  arc.SetA(2, defender);
  if (vela::Load8(base, defender + kActive) != 1 || vela::Load8(base, ram + kHitLock) != 0 ||
      vela::Load8(base, shot + kHitStop) != 0)
    return;
  for (const uint32_t field : kNoHit)
    if (vela::Load8(base, defender + field) != 0) return;
  if (vela::Load8(base, owner + kVersion) == 0 && vela::Load8(base, ram + kNewRulesOnly) != 0) return;
  // The order matters: the attack box lookup comes first because the attack record in A3 is used
  // from here on. The first step that leaves FR zero ends the attack before a hit is used up.
  for (const uint32_t step : {addr::Obj_LookupAttackBox, addr::Hit_TestDefenderState, addr::Hit_TestHurtBoxes}) {
    call(step);
    if (arc.FR() == 0) return;
  }
  // The count is spent before the damage and the last hit is the one that makes it negative. A
  // count of 1 thus allows two hits: the first leaves 0, the second 0xFF, which reads as -1.
  vela::Store8(base, shot + kHitsLeft, uint8_t(vela::Load8(base, shot + kHitsLeft) - 1));
  vela::Store8(base, defender + kSparkKind, vela::Load8(base, arc.A(3) + kAttackStrength));
  vela::Store8(base, defender + kCleared166, 0);
  vela::Store8(base, defender + kKnockSide, vela::Load8(base, shot + kFacing));
  // The side the hit is counted for: the defender's opponent.
  const auto side = [&] { return vela::Load8(base, ram + vela::Load16(base, defender + kOpponent) + kSideIndex); };

  call(addr::Hit_SetHitStop);
  call(addr::Hit_ComputeDamage);
  call(addr::Hit_ResolveGuard);
  if (arc.FR() == 0) {
    call(addr::Hit_AddDamageVariance);
    call(addr::Hit_ScaleDamageLowHealth);
    QuarterDamage(base, arc);
    if (TakeVitality(base, arc, defender) < 0) {
      if (call(addr::Arcade_TestFlags584And587) != 0) {
        vela::Store16(base, defender + kVitality, 0);
        vela::Store16(base, defender + kStayAtZero, 1);
      } else {
        vela::Store16(base, defender + kVitality, 0xFFFF);
        // A finish makes this the last hit, even when the projectile had more to deal.
        vela::Store8(base, shot + kHitsLeft, 0xFF);
        if ((vela::Load8(base, arc.A(3) + kAttackFlags) & 0x80u) != 0)
          vela::Store8(base, ram + kFinishingSide, uint8_t(side() + 1));
        vela::Store8(base, GA(kQuarterDamage), 0);
        vela::Store8(base, defender + kGuarded, 0);
      }
    }
  }
  vela::Store8(base, defender + kCopy19C, vela::Load8(base, arc.A(3) + kAttackCopy19C));
  vela::Store8(base, defender + kMarked71, 1);
  call(addr::Hit_SelectReaction);
  call(addr::Hit_PlayHitSound);

  // The -1 of a finish fails this test, while a vitality held at 0 by the flags branch still
  // passes as standing.
  const bool standing = int16_t(vela::Load16(base, defender + kVitality)) >= 0;
  const bool last = int8_t(vela::Load8(base, shot + kHitsLeft)) < 0;
  const bool guarded = vela::Load8(base, defender + kGuarded) != 0;
  if (standing && !last) {
    call(addr::Spark_SpawnPlayerHit);
  } else {
    // The slowdown is skipped for a standing defender who guarded, or who is standing while rule
    // 38 is on. The rule is asked only when the defender stands unguarded; a finishing hit fails
    // both conditions and so always gets the slowdown.
    if (!(standing && guarded) &&
        !(standing && call(addr::RuleFlags_TestBit, {kRuleNoSlowdownUnlessFinished}) != 0))
      call(addr::Hit_SpawnSlowdown);
    call(addr::Spark_SpawnProjectileHit);
    // This waits until the reaction, sound and spark calls are done, so they still see the
    // projectile's own strength.
    vela::Store16(base, shot + kStrength, kUsedUp);
  }
  if (vela::Load8(base, defender + kGuarded) != 0 || vela::Load8(base, ram + kNoTaskRequest) != 0) return;
  arc.SetDL(1, side());
  arc.SetDW(0, HitTaskWord(base, defender));
  call(addr::TaskQueue_Push);
}

}  // namespace guest
