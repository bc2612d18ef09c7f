// One player's attack on the other: the gates that keep an attack from striking twice or striking a player
// who cannot be struck, then the guard, the damage with a finishing hit, the reaction, spark and sound, and
// the task request of the hit.
#include "guest/arcade/core/machine.h"

#include "guest/arcade/hits/hit_scratch.h"
#include "guest/arcade/hits/routines.h"
#include "guest/core/call.h"
#include "guest/core/stack_frame.h"

namespace guest {

namespace arcade_player_attack_detail {

using namespace arcade::hits;

// Defender fields.
constexpr uint32_t kVitality = 0x2C, kStayAtZero = 0x2E, kGuarded = 0x49, kLastHit = 0x4A, kSparkKind = 0x4C;
constexpr uint32_t kCleared71 = 0x71, kLockOut = 0x14B, kCleared166 = 0x166, kCopy19C = 0x19C;
constexpr uint32_t kNoHit[3] = {0x1B3, 0x1A1, 0x1BF};
constexpr uint32_t kVersion = 0x382;
// Attacker field.
constexpr uint32_t kSideIndex = 0x381;
// Work RAM fields.
constexpr uint32_t kOldRulesHits = 0x596, kFinishingSide = 0x5A4, kNoTaskRequest = 0x555;

// Reactions whose hits lock the defender out of the same reactions for a while.
constexpr uint8_t kReactionLong = 0x2C, kReactionShortA = 0x16, kReactionShortB = 0x1A;
constexpr uint8_t kLockOutLong = 0x0A, kLockOutShort = 0x12;

bool LockedReaction(uint8_t reaction) {
  return reaction == kReactionLong || reaction == kReactionShortA || reaction == kReactionShortB;
}

}  // namespace arcade_player_attack_detail

// A6 = attacker, A2 = defender; the damage travels in D6.w.
PPC_FUNC(Hit_PlayerAttack) {
  using namespace arcade_player_attack_detail;
  Caller call(ctx, base, addr::Hit_PlayerAttack);
  StackFrame<0x50> frame(ctx, base);
  Arc arc(base);
  // These addresses are read once, before the first call, so the rest of the routine keeps using
  // them whatever the calls leave in the registers.
  const uint32_t attacker = arc.A(6), defender = arc.A(2), ram = arc.A(5);
  call(addr::Obj_LookupAttackBox);
  // A frame without an attack box forgets the last hit, so the same attack can strike again later.
  // This comes before the no-hit gates, so it happens even while the defender cannot be struck.
  if (arc.FR() == 0) {
    vela::Store8(base, defender + kLastHit, 0);
    return;
  }
  for (const uint32_t field : kNoHit)
    if (vela::Load8(base, defender + field) != 0) return;
  const uint32_t record = arc.A(3);
  // The identity comes from two record bytes. While it equals the one stored on the defender, the
  // attack has already struck and is ignored, which keeps a box that stays out for several frames
  // from hitting on each of them.
  const uint8_t identity = HitIdentity(vela::Load8(base, record), vela::Load8(base, record + kAttackFarX));
  if (identity == vela::Load8(base, defender + kLastHit)) return;
  const uint8_t reaction = vela::Load8(base, record + kAttackReaction);
  // The lock-out stops just the three listed reactions: with it running, an attack of reaction
  // 0x16 ends here, while one of 0x18 goes on.
  if (LockedReaction(reaction) && vela::Load8(base, defender + kLockOut) != 0) return;
  call(addr::Hit_TestDefenderState);
  if (arc.FR() == 0) return;
  call(addr::Hit_TestHurtBoxes);
  if (arc.FR() == 0) return;

  // The lock-out and the identity are written after both tests have passed, so an attack that
  // misses stays free to strike on a later frame.
  if (reaction == kReactionLong) vela::Store8(base, defender + kLockOut, kLockOutLong);
  if (reaction == kReactionShortA || reaction == kReactionShortB) vela::Store8(base, defender + kLockOut, kLockOutShort);
  if (vela::Load8(base, defender + kVersion) == 0)
    vela::Store16(base, ram + kOldRulesHits, uint16_t(vela::Load16(base, ram + kOldRulesHits) + 1));
  vela::Store8(base, defender + kLastHit, identity);
  vela::Store8(base, defender + kSparkKind, vela::Load8(base, record + kAttackStrength));
  vela::Store8(base, defender + kCleared166, 0);

  call(addr::Hit_SetHitStop);
  call(addr::Hit_RunEffectByNibble);
  call(addr::Hit_ComputeDamage);
  call(addr::Hit_ResolveGuard);
  // Zero in FR leads to the damage. Otherwise the vitality is left alone here, but the reaction,
  // meter and sound below still run.
  if (arc.FR() == 0) {
    call(addr::Hit_AddDamageVariance);
    call(addr::Hit_ScaleDamageLowHealth);
    QuarterDamage(base, arc);
    if (vela::Load8(base, GA(kChipShift)) != 0) call(addr::Hit_ShiftGuardDamage);
    // Only a result below zero is a finish; a hit that leaves exactly 0 is not.
    if (TakeVitality(base, arc, defender) < 0) {
      if (call(addr::Arcade_TestFlags584And587) != 0) {
        vela::Store16(base, defender + kVitality, 0);
        vela::Store16(base, defender + kStayAtZero, 1);
      } else {
        // The word is -1 when read as signed, however far the damage overshot.
        vela::Store16(base, defender + kVitality, 0xFFFF);
        if ((vela::Load8(base, arc.A(3) + kAttackFlags) & 0x80u) != 0)
          vela::Store8(base, ram + kFinishingSide, uint8_t(vela::Load8(base, attacker + kSideIndex) + 1));
        call(addr::Hit_SpawnSlowdown);
        vela::Store8(base, GA(kQuarterDamage), 0);
        vela::Store8(base, GA(kChipShift), 0);
        // Without the guard mark, Hit_SelectReaction cannot take its guard branches, and the task
        // request at the end is not held back by a guard.
        vela::Store8(base, defender + kGuarded, 0);
      }
    }
  }
  vela::Store8(base, defender + kCopy19C, vela::Load8(base, arc.A(3) + kAttackCopy19C));
  vela::Store8(base, defender + kCleared71, 0);

  call(addr::Player_MarkAttackLanded);
  call(addr::Hit_SelectReaction);
  call(addr::Hit_AwardSuperMeter);
  call(addr::Hit_PlayHitSound);
  call(addr::Spark_SpawnPlayerHit);
  if (vela::Load8(base, defender + kGuarded) != 0 || vela::Load8(base, ram + kNoTaskRequest) != 0) return;
  // The index in D1 and the task word in D0 must be in place before the push.
  arc.SetDL(1, vela::Load8(base, attacker + kSideIndex));
  arc.SetDW(0, HitTaskWord(base, defender));
  call(addr::TaskQueue_Push);
}

}  // namespace guest
