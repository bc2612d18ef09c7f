// The small steps between finding a hit and applying it: the juggle limit of a defender already reeling,
// the hit-stop counts of both sides, the knock-back side chosen by the attack record, the reaction rule by
// guard and health, and the clearing of the guard damage flags for object attacks.
#include "guest/arcade/core/machine.h"

#include "guest/arcade/hits/hit_scratch.h"
#include "guest/arcade/hits/routines.h"
#include "guest/core/call.h"
#include "guest/core/stack_frame.h"

namespace guest {

namespace arcade_hit_checks_detail {

using namespace arcade::hits;
using arcade::ReturnCondition;

// Player fields.
constexpr uint32_t kState = 0x03, kHitStop = 0x47, kPendingReaction = 0x4B, kGuarded = 0x49, kKnockSide = 0x54;
constexpr uint32_t kRunningReaction = 0x55, kAirborne = 0x181, kAirHits = 0x2AC, kVitality = 0x2C;
constexpr uint32_t kX = 0x08, kFacing = 0x12, kOpponentSide = 0x1BE, kOwnHitStop = 0x62, kDefenderHitStop = 0x70;
constexpr uint32_t kVersion = 0x382, kResult90 = 0x90;
constexpr uint32_t kFrameCrouch = 0x12;  // byte of the defender's animation frame
constexpr uint8_t kHitState = 0x0E;
constexpr uint8_t kDefaultHitStop = 14;

// The knock-back rules: four code addresses indexed by the low nibble of attack byte +0x0D.
constexpr uint32_t kKnockbackRules = 0x83A2A650u;

constexpr uint32_t kRuleGuardChip = 40;

// The juggle limit of an attack reaction against a defender already in a juggle reaction; 0 = none.
uint8_t JuggleLimit(uint8_t attack_reaction) {
  switch (attack_reaction) {
    case 0x3E: case 0x48: return 3;
    case 0x50: return 4;
    case 0x44: case 0x4E: case 0x42: case 0x46: case 0x4A: return 5;
    default: return 0;
  }
}

void SetKnockSide(uint8_t* base, uint8_t side) { vela::Store8(base, Arc(base).A(2) + kKnockSide, side); }

}  // namespace arcade_hit_checks_detail

// D0 = FR = 1 when the hit may land: always unless the defender is reeling in a juggle reaction, where the
// attack's own reaction sets how many air hits it may take.
PPC_FUNC(Hit_TestDefenderState) {
  using namespace arcade_hit_checks_detail;
  Arc arc(base);
  const uint32_t defender = arc.A(2);
  if (vela::Load8(base, defender + kState) != kHitState) return ReturnCondition(arc, 0, true);
  switch (vela::Load8(base, defender + kRunningReaction)) {
    case 0x48: case 0x50: case 0x3E: case 0x44: break;
    case 0x4E: return ReturnCondition(arc, 0, false);
    default: return ReturnCondition(arc, 0, true);
  }
  const uint8_t limit = JuggleLimit(vela::Load8(base, arc.A(3) + kAttackReaction));
  if (limit == 0) return ReturnCondition(arc, 0, false);
  const bool below = vela::Load8(base, defender + kAirHits) < limit;
  ReturnCondition(arc, 0, below);
  arc.SetFA(below ? -1 : 0);
}

PPC_FUNC(Hit_SetHitStop) {
  using namespace arcade_hit_checks_detail;
  Arc arc(base);
  const uint32_t attacker = arc.A(6), defender = arc.A(2);
  vela::Store8(base, attacker + kHitStop, kDefaultHitStop);
  vela::Store8(base, defender + kHitStop, kDefaultHitStop);
  if (const uint8_t own = vela::Load8(base, attacker + kOwnHitStop); own != 0) vela::Store8(base, attacker + kHitStop, own);
  if (const uint8_t other = vela::Load8(base, attacker + kDefenderHitStop); other != 0)
    vela::Store8(base, defender + kHitStop, other);
}

// The knock-back table holds four rules; a nibble past them takes its routine from the data after it.
PPC_FUNC(Hit_RunEffectByNibble) {
  using namespace arcade_hit_checks_detail;
  Caller call(ctx, base, addr::Hit_RunEffectByNibble);
  Arc arc(base);
  const uint32_t nibble = vela::Load8(base, arc.A(3) + kAttackEffect) & 0x0Fu;
  arc.SetDW(0, uint16_t(nibble * 2));
  call.TailAt(vela::Load32(base, GA(kKnockbackRules) + 4 * nibble));
}

PPC_FUNC(Knockback_FromAttackerFacing) {
  using namespace arcade_hit_checks_detail;
  SetKnockSide(base, vela::Load8(base, Arc(base).A(6) + kFacing));
}
PPC_FUNC(Knockback_FromPosition) {
  using namespace arcade_hit_checks_detail;
  Arc arc(base);
  SetKnockSide(base, 0);
  if (vela::Load16(base, arc.A(6) + kX) < vela::Load16(base, arc.A(2) + kX)) SetKnockSide(base, 1);
}
PPC_FUNC(Knockback_AgainstAttackerFacing) {
  using namespace arcade_hit_checks_detail;
  SetKnockSide(base, uint8_t(vela::Load8(base, Arc(base).A(6) + kFacing) ^ 1u));
}
PPC_FUNC(Knockback_FromOpponentSide) {
  using namespace arcade_hit_checks_detail;
  SetKnockSide(base, vela::Load8(base, Arc(base).A(6) + kOpponentSide));
}

// A1 = the defender's animation frame (its byte +0x12 is the crouch byte).
PPC_FUNC(Reaction_ByGuardAndHealth) {
  using namespace arcade_hit_checks_detail;
  Arc arc(base);
  const uint32_t attacker = arc.A(6), defender = arc.A(2);
  vela::Store8(base, attacker + kResult90, 0xFF);
  if (vela::Load8(base, defender + kAirborne) != 0) {
    vela::Store8(base, defender + kPendingReaction, 0x10);
    return;
  }
  if (vela::Load8(base, attacker + kVersion) != 0) vela::Store8(base, attacker + kResult90, 1);
  const bool crouching = vela::Load8(base, arc.A(1) + kFrameCrouch) != 0;
  if (vela::Load8(base, defender + kGuarded) != 0) {
    vela::Store8(base, defender + kPendingReaction, crouching ? 8 : 6);
    return;
  }
  const bool finished = int16_t(vela::Load16(base, defender + kVitality)) < 0;
  vela::Store8(base, attacker + kResult90, finished ? 0xFF : 1);
  vela::Store8(base, defender + kPendingReaction, crouching ? 0x0A : 0x0C);
}

PPC_FUNC(Guard_ClearUnlessRule40) {
  using namespace arcade_hit_checks_detail;
  Caller call(ctx, base, addr::Guard_ClearUnlessRule40);
  StackFrame<0x50> frame(ctx, base);
  if (call(addr::RuleFlags_TestBit, {kRuleGuardChip}) != 0) return;
  vela::Store8(base, GA(kChipShift), 0);
  vela::Store8(base, GA(kQuarterDamage), 0);
}

}  // namespace guest
