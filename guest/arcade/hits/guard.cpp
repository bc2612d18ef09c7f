// Guard resolution: the defender's guard posture (its frame's, or a posture pending while it turns) against
// the guard rule that the attack's reaction byte picks, and the guard itself with its chip or quarter damage.
#include "guest/arcade/core/machine.h"

#include "guest/arcade/hits/hit_scratch.h"
#include "guest/arcade/hits/routines.h"
#include "guest/arcade/hits/rule_flags.h"
#include "guest/core/call.h"
#include "guest/core/stack_frame.h"

namespace guest {

namespace arcade_guard_detail {

using namespace arcade::hits;
using arcade::ReturnCondition;

// Defender fields.
constexpr uint32_t kGuarded = 0x49, kPending = 0x280, kPendingPosture = 0x281, kVersion = 0x382;
constexpr uint32_t kFramePosture = 0x11;  // byte of the animation frame
// Attack record bytes.
constexpr uint32_t kAttackGuard = 0x0C;  // bits 0..6: chip shift

// The guard rules: code addresses indexed by the reaction byte (entry k serves reaction 2k).
constexpr uint32_t kGuardRules = 0x83A2A6B0u;
// The hurt lists a posture-1 guard covers against the upper-part rule: bits 0, 1 and 3.
constexpr uint32_t kUpperParts = 11;
constexpr uint32_t kModeBitForcedGuard = 1;
constexpr uint16_t kForcedGuardAnimation = 0x20;

// The rules by posture (D0.b = posture - 1): guard, the forced guard of game mode 2, or none.
enum class Otherwise { ForcedGuard, NoGuard };
void GuardWhen(vela::PPCContext& ctx, uint8_t* base, uint32_t self, bool guards, Otherwise otherwise) {
  Caller call(ctx, base, self);
  if (guards) return call.Tail(addr::Guard_Apply);
  call.Tail(otherwise == Otherwise::ForcedGuard ? addr::Guard_TestForcedGuard : addr::Arcade_ClearD0);
}

}  // namespace arcade_guard_detail

// The guard acts: the chip shift of the attack, else the quarter damage of a heavy attack, else the whole
// hit is absorbed (D0 = FR = 1).
PPC_FUNC(Guard_Apply) {
  using namespace arcade_guard_detail;
  Caller call(ctx, base, addr::Guard_Apply);
  StackFrame<0x50> frame(ctx, base);
  Arc arc(base);
  vela::Store8(base, arc.A(2) + kGuarded, 1);
  const uint8_t chip = vela::Load8(base, arc.A(3) + kAttackGuard) & 0x7Fu;
  vela::Store8(base, GA(kChipShift), chip);
  if (chip != 0) {
    call(addr::Match_BumpEventCounter);
    return ReturnCondition(arc, 0, false);
  }
  if ((vela::Load8(base, arc.A(3) + kAttackFlags) & 0x80u) != 0) {
    vela::Store8(base, GA(kQuarterDamage), 1);
    return ReturnCondition(arc, 0, false);
  }
  call(addr::Match_BumpEventCounter);
  ReturnCondition(arc, 0, true);
}

PPC_FUNC(Guard_ApplyIfZero) {
  using namespace arcade_guard_detail;
  GuardWhen(ctx, base, addr::Guard_ApplyIfZero, Arc(base).DB(0) == 0, Otherwise::NoGuard);
}
PPC_FUNC(Guard_ApplyIfSet) {
  using namespace arcade_guard_detail;
  GuardWhen(ctx, base, addr::Guard_ApplyIfSet, Arc(base).DB(0) != 0, Otherwise::NoGuard);
}
PPC_FUNC(Guard_ApplyAlways) {
  using namespace arcade_guard_detail;
  GuardWhen(ctx, base, addr::Guard_ApplyAlways, true, Otherwise::NoGuard);
}

// Game mode 2 with option bit 1: the defender guards whatever its posture, in guard animation 0x20.
PPC_FUNC(Guard_TestForcedGuard) {
  using namespace arcade_guard_detail;
  Caller call(ctx, base, addr::Guard_TestForcedGuard);
  StackFrame<0x50> frame(ctx, base, kArcRegisterBlockSize);
  Arc arc(base);
  if (vela::Load8(base, GA(arcade::rule_flags::kGameMode)) != 2 ||
      call(addr::RuleFlags_TestModeBit, {kModeBitForcedGuard}) == 0)
    return call.Tail(addr::Arcade_ClearD0);
  const uint32_t saved = frame.Local(0);
  vela::GuestCopy(base, saved, GA(kArcRegisterBlock), kArcRegisterBlockSize);
  arc.SetA(6, arc.A(2));
  arc.SetDW(1, kForcedGuardAnimation);
  call(addr::Player_SetAnimationFirst);
  vela::GuestCopy(base, GA(kArcRegisterBlock), saved, kArcRegisterBlockSize);
  call(addr::Guard_Apply);
}

PPC_FUNC(GuardRule_Posture2OrUpperPart) {
  using namespace arcade_guard_detail;
  const uint32_t list = vela::Load8(base, GA(kStruckPart)) / 2u;
  const bool guards = Arc(base).DB(0) != 0 || (list < 32 && ((kUpperParts >> list) & 1u) != 0);
  GuardWhen(ctx, base, addr::GuardRule_Posture2OrUpperPart, guards, Otherwise::ForcedGuard);
}
PPC_FUNC(GuardRule_Posture2) {
  using namespace arcade_guard_detail;
  GuardWhen(ctx, base, addr::GuardRule_Posture2, Arc(base).DB(0) != 0, Otherwise::ForcedGuard);
}

// A6 = attacker, A2 = defender, A3 = attack record; D0 = FR non-zero when the guard absorbs the hit.
PPC_FUNC(Hit_ResolveGuard) {
  using namespace arcade_guard_detail;
  Caller call(ctx, base, addr::Hit_ResolveGuard);
  Arc arc(base);
  const uint32_t defender = arc.A(2);
  vela::Store8(base, GA(kQuarterDamage), 0);
  vela::Store8(base, GA(kChipShift), 0);
  const uint8_t pending = vela::Load8(base, defender + kPending);
  arc.SetDB(1, pending);
  vela::Store8(base, defender + kPending, 0);
  uint8_t posture = vela::Load8(base, vela::Load32(base, defender + kObjFrame) + kFramePosture);
  if (vela::Load8(base, GA(kTestSwitch)) != 0 && vela::Load8(base, defender + kVersion) == 0) posture = 0;
  if (posture == 0) {
    if (pending == 0) {
      arc.SetDB(0, 0);
      return ReturnCondition(arc, 0, false);
    }
    posture = vela::Load8(base, defender + kPendingPosture);
  }
  arc.SetDB(0, uint8_t(posture - 1));
  const int32_t entry = int32_t(int8_t(vela::Load8(base, arc.A(3) + kAttackReaction))) * 2;
  call.TailAt(vela::Load32(base, GA(kGuardRules) + uint32_t(entry)));
}

}  // namespace guest
