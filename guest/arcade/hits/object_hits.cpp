// Pool objects struck by the players' attacks and projectiles: three hit workers that share the gates, the box
// test and the hit-stop, and differ in how the object takes damage (three breakable parts, or one vitality
// word that removes the object or throws debris) and in what a hit brings; with the sounds of struck objects
// and the follow-ups that score a part hit and throw the debris.
#include "guest/arcade/core/machine.h"

#include "guest/arcade/hits/hit_scratch.h"
#include "guest/arcade/hits/routines.h"
#include "guest/core/call.h"
#include "guest/core/stack_frame.h"

namespace guest {

namespace arcade_object_hits_detail {

using namespace arcade::hits;

// Struck-object fields.
constexpr uint32_t kActive = 0x00, kDebrisKind = 0x15, kVitality = 0x2C, kHitStop = 0x47, kNoDamage = 0x49;
constexpr uint32_t kHitStrength = 0x4C, kHitDirection = 0x54, kPartVitality = 0x80, kBreakCount = 0x93;
constexpr uint8_t kRemoved = 2, kDebrisPair = 2, kStopFrames = 14, kLastBreakCount = 14;
// Attacker fields; a projectile also has its owner, strength and hits left.
constexpr uint32_t kHitsLeft = 0x4F;
constexpr uint16_t kUsedUp = 0xFFFE;
// Work RAM fields.
constexpr uint32_t kRoundClock = 0x580, kNoObjectDamage = 0x587;
constexpr uint16_t kHarmlessClock = 1;
// Attack record byte: the sound of a struck object.
constexpr uint32_t kAttackObjectSound = 6;

// `HitScratch`.
constexpr uint32_t kPartLeft = 0x83C13280u;  // word

// Guest data.
constexpr uint32_t kBreakScores = 0x83A2A678u;  // score entry word by break count
constexpr uint32_t kSoundPairs = 0x83A2A698u;   // side-0 word, side-1 word per sound selector from 0x28
constexpr int32_t kFirstPairSelector = 0x28;
constexpr uint16_t kPartHitScore = 2;
constexpr uint16_t kBreakSound0 = 0x53, kBreakSound1 = 0x11B;

// The three workers: which damage model, and the four follow-ups in their order.
enum class Damage : uint8_t { ThreeParts, RemoveWhenBroken, Debris };
struct Worker {
  uint32_t self;
  Damage damage;
  uint32_t follow_ups[4];
};
constexpr Worker kWorkerA{addr::Hit_AttackOnObjectA,
                          Damage::ThreeParts,
                          {addr::Hit_PlayGuardOrHitSound, addr::Spark_SpawnObjectHitAB, addr::Obj_SpawnType9D,
                           addr::Object_ScorePartHit}};
constexpr Worker kWorkerB{addr::Hit_AttackOnObjectB,
                          Damage::RemoveWhenBroken,
                          {addr::Hit_PushTaskByAttack, addr::Hit_PlayObjectSoundOrBreak, addr::Spark_SpawnObjectHitAB,
                           addr::Object_AwardBreakScore}};
constexpr Worker kWorkerC{addr::Hit_AttackOnObjectC,
                          Damage::Debris,
                          {addr::Hit_PlayObjectSoundSaved, addr::Spark_SpawnObjectHitC, addr::Object_AfterHitC,
                           addr::Object_AwardHitScore}};

// A word loses `damage`; a negative result is kept as -1.
int16_t TakeDamage(uint8_t* base, uint32_t at, uint16_t damage) {
  int16_t left = int16_t(uint16_t(vela::Load16(base, at) - damage));
  if (left < 0) left = -1;
  vela::Store16(base, at, uint16_t(left));
  return left;
}

// A6 = attacker, A2 = object, A1 = this attacker's result byte in the object.
void RunWorker(vela::PPCContext& ctx, uint8_t* base, const Worker& worker) {
  Caller call(ctx, base, worker.self);
  StackFrame<0x50> frame(ctx, base);
  Arc arc(base);
  const uint32_t attacker = arc.A(6), object = arc.A(2), result = arc.A(1), ram = arc.A(5);
  call(addr::Obj_LookupAttackBox);
  if (arc.FR() == 0) {
    vela::Store8(base, result, 0);
    return;
  }
  const uint32_t record = arc.A(3);
  const uint8_t identity = HitIdentity(vela::Load8(base, record), vela::Load8(base, record + kAttackFarX));
  // This attack has struck the object already.
  if (identity == vela::Load8(base, result)) return;
  if (worker.damage == Damage::ThreeParts) {
    call(addr::Hit_TestHurtBoxes);
  } else {
    call(addr::Obj_LookupHurtBox0);
    if (arc.FR() != 0) call(addr::AttackBox_TestOverlap);
  }
  if (arc.FR() == 0) {
    vela::Store8(base, result, 0);
    return;
  }
  vela::Store8(base, result, identity);
  const uint8_t strength = vela::Load8(base, record + kAttackStrength);
  vela::Store8(base, object + kHitStrength, strength);
  vela::Store8(base, attacker + kHitStop, kStopFrames);
  vela::Store8(base, object + kHitStop, kStopFrames);
  vela::Store8(base, object + kHitDirection, vela::Load8(base, attacker + kObjFacing));
  vela::Store8(base, object + kNoDamage, 0);

  const uint16_t damage = uint16_t(strength + 1u);
  if (worker.damage == Damage::ThreeParts) {
    const uint32_t part = object + kPartVitality + 2u * vela::Load8(base, GA(kStruckPart));
    if (vela::Load16(base, ram + kRoundClock) == kHarmlessClock || vela::Load8(base, ram + kNoObjectDamage) != 0 ||
        int16_t(vela::Load16(base, part)) < 0) {
      vela::Store8(base, object + kNoDamage, 1);
    } else {
      vela::Store16(base, GA(kPartLeft), uint16_t(TakeDamage(base, part, damage)));
    }
  } else if (TakeDamage(base, object + kVitality, damage) < 0 && worker.damage == Damage::RemoveWhenBroken) {
    vela::Store8(base, object + kActive, kRemoved);
  }

  if (vela::Load8(base, GA(kProjectileAttack)) == 1) {
    const uint8_t left = uint8_t(vela::Load8(base, attacker + kHitsLeft) - 1);
    vela::Store8(base, attacker + kHitsLeft, left);
    if (int8_t(left) >= 0) {
      // The projectile may strike this object again.
      vela::Store8(base, result, 0);
      if (worker.damage == Damage::Debris) vela::Store8(base, attacker + kHitStop, kStopFrames);
    } else {
      vela::Store16(base, attacker + kProjectileStrength, kUsedUp);
      if (worker.damage != Damage::ThreeParts) vela::Store8(base, attacker + kActive, kRemoved);
    }
  }
  for (const uint32_t follow_up : worker.follow_ups) call(follow_up);
}

}  // namespace arcade_object_hits_detail

PPC_FUNC(Hit_AttackOnObjectA) { arcade_object_hits_detail::RunWorker(ctx, base, arcade_object_hits_detail::kWorkerA); }
PPC_FUNC(Hit_AttackOnObjectB) { arcade_object_hits_detail::RunWorker(ctx, base, arcade_object_hits_detail::kWorkerB); }
PPC_FUNC(Hit_AttackOnObjectC) { arcade_object_hits_detail::RunWorker(ctx, base, arcade_object_hits_detail::kWorkerC); }

// After a hit on a three-part object: the task of the attack, the score, and the break stage of the part hit or
// of the part that broke.
PPC_FUNC(Object_ScorePartHit) {
  using namespace arcade_object_hits_detail;
  Caller call(ctx, base, addr::Object_ScorePartHit);
  StackFrame<0x50> frame(ctx, base);
  Arc arc(base);
  const uint32_t object = arc.A(2);
  if (vela::Load8(base, object + kNoDamage) != 0) return;
  call(addr::Hit_PushTaskByAttack);
  arc.SetDB(1, ScoringSide(base, arc));
  if (int16_t(vela::Load16(base, GA(kPartLeft))) >= 0) {
    arc.SetDW(0, kPartHitScore);
    call(addr::Score_Add);
    arc.SetDL(6, 1);
    call.Tail(addr::Object_RunBreakStage);
    return;
  }
  // The break count goes one up, but a count of 15 is set back to 14: the fifteenth broken part, and any
  // later one, scores as the fourteenth.
  uint8_t count = uint8_t(vela::Load8(base, object + kBreakCount) + 1);
  if (count == kLastBreakCount + 1) count = kLastBreakCount;
  vela::Store8(base, object + kBreakCount, count);
  arc.SetDW(0, vela::Load16(base, GA(kBreakScores) + 2u * count));
  call(addr::Score_Add);
  arc.SetDL(6, 0);
  call.Tail(addr::Object_RunBreakStage);
}

// After a hit on a debris-throwing object: the task of the attack and the debris.
PPC_FUNC(Object_AfterHitC) {
  using namespace arcade_object_hits_detail;
  Caller call(ctx, base, addr::Object_AfterHitC);
  StackFrame<0x50> frame(ctx, base);
  Arc arc(base);
  if (vela::Load8(base, arc.A(5) + kNoObjectDamage) != 0) return;
  call(addr::Hit_PushTaskByAttack);
  const uint32_t object = arc.A(2);
  const bool broken = int16_t(vela::Load16(base, object + kVitality)) < 0;
  call.Tail(broken && vela::Load8(base, object + kDebrisKind) == kDebrisPair ? addr::Obj_SpawnDebrisPair
                                                                              : addr::Obj_SpawnDebrisFour);
}

// The sound of a struck object by the attack's sound selector; the caller has saved the registers, and every
// path gives them back.
PPC_FUNC(Hit_PlayObjectSound) {
  using namespace arcade_object_hits_detail;
  Caller call(ctx, base, addr::Hit_PlayObjectSound);
  Arc arc(base);
  if (vela::Load8(base, arc.A(2) + kNoDamage) != 0) {
    call.Tail(addr::Hit_PlayGuardSound);
    return;
  }
  const uint8_t selector = vela::Load8(base, arc.A(3) + kAttackObjectSound);
  switch (selector) {
    case 0x36: call.Tail(addr::Hit_PlaySound132); return;
    case 0x3E: call.Tail(addr::Hit_PlaySound12C); return;
    case 0x86: call.Tail(addr::Hit_PlaySound121); return;
    default: break;
  }
  // The pair table starts at selector 0x28; a selector below it reads the data before the table, as the
  // arcade program does.
  const uint32_t pair = GA(kSoundPairs) + uint32_t(4 * (int32_t(selector) - kFirstPairSelector));
  arc.SetDW(1, vela::Load16(base, pair));
  arc.SetDW(2, vela::Load16(base, pair + 2));
  call.Tail(addr::Hit_RequestSidedSound);
}

PPC_FUNC(Hit_PlayObjectSoundSaved) {
  Caller call(ctx, base, addr::Hit_PlayObjectSoundSaved);
  call(addr::SaveArcadeRegisters);
  call.Tail(addr::Hit_PlayObjectSound);
}

// A broken object makes the break sound instead.
PPC_FUNC(Hit_PlayObjectSoundOrBreak) {
  using namespace arcade_object_hits_detail;
  Caller call(ctx, base, addr::Hit_PlayObjectSoundOrBreak);
  Arc arc(base);
  call(addr::SaveArcadeRegisters);
  if (int16_t(vela::Load16(base, arc.A(2) + kVitality)) >= 0) {
    call.Tail(addr::Hit_PlayObjectSound);
    return;
  }
  arc.SetDW(1, kBreakSound0);
  arc.SetDW(2, kBreakSound1);
  call.Tail(addr::Hit_RequestSidedSound);
}

}  // namespace guest
