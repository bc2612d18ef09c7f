// The guard state: the test whether the player guards this frame, the standing guard's per-frame routine,
// the release into the standing release, the resumption of the guard, and the return to guarding at the end
// of a block reaction.
#include "guest/core/call.h"
#include "guest/core/stack_frame.h"
#include "guest/fighters/common/guard_switch.h"
#include "guest/fighters/common/player.h"
#include "guest/fighters/common/routine.h"
#include "guest/fighters/states/routines.h"
#include "guest/fighters/states/state_entry.h"

namespace guest {

namespace guard_detail {

using namespace fighters;

inline constexpr uint32_t kAttacking = 0x18B, kGap = 0x182, kGuardZone = 0x29D;
inline constexpr uint16_t kThreatGap = 0xE0;
inline constexpr uint32_t kForcedGuardBit = 1;
inline constexpr uint32_t kFrameCrouch = 0x12;  // of the current animation frame
inline constexpr uint8_t kGuardState = 8, kStandingGuard = 0, kCrouchingGuard = 4;
inline constexpr uint32_t kAttackDraws = 0x55555555u;  // the random draws that may attack
inline constexpr GuardSubState kRelease{2, 0x14, addr::Player_CheckMoveOrJumpA};

void PlayerTestGuard(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  const uint32_t opponent = p.Opponent();
  bool threat = Asks(call, arc, addr::Player_TestOpponentObjectNear);
  if (!threat) {
    threat = vela::Load8(base, opponent + kAttacking) != 0 && p.U16(kGap) <= kThreatGap;
  }
  if (!threat) {
    call(addr::Arcade_ClearD0);
    return;
  }
  if (call(addr::Arcade_TestModeMaskBit, {kForcedGuardBit}) != 0) {
    arc.SetDL(0, 1);
    arc.SetFR(1);
    return;
  }
  arc.SetDW(0, p.U16(field::kButtons));
  arc.SetDW(1, arc.DW(0));
  arc.SetA(0, opponent);
  if (vela::Load8(base, opponent + kGuardZone) != 0) {
    call(addr::Player_TestGuardZone);
    if (arc.FR() != 0) return;
  }
  call(addr::Player_TestDirectionByFacing);
}

void PlayerStandGuardStep(Caller& call, uint8_t* base) {
  Arc arc(base);
  GuardStep(call, arc, fighters::Player(base), addr::Player_SetGuardSubState4, addr::Player_CheckMoveOrJumpA);
}

void PlayerResumeGuard(Caller& call, uint8_t* base) {
  Arc arc(base);
  call(fighters::Asks(call, arc, addr::Player_TestDownInput) ? addr::Player_SetGuardSubState4
                                                              : addr::Player_SetGuardSubState0);
}

void PlayerEnterGuardRelease(Caller& call, uint8_t* base) {
  Arc arc(base);
  SetGuard(call, arc, Player(base), kRelease, addr::Player_SetAnimation);
}

// The block reaction's end: back into the guard of the frame's posture, where the fighter's follow-up or,
// on half of the random draws, an attack may take over. The guard animation keeps running.
void PlayerReturnToGuard(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  if (HandedToOldRules(call, p, addr::Cpu_EnterState8, [](const Player& q) { q.Set8(field::kByte1AC, 1); })) return;
  call(addr::Arcade_TestGlobal496);
  p.Set16(field::kWord52, 0);
  p.Set8(field::kState, kGuardState);
  p.Set8(field::kSubState, kStandingGuard);
  arc.SetA(1, vela::Load32(base, p.at() + arcade::work_ram::object::kFrame));
  const bool crouched = vela::Load8(base, arc.A(1) + kFrameCrouch) != 0;
  if (crouched) p.Set8(field::kSubState, kCrouchingGuard);
  if (FollowUpTaken(call, arc, p)) return;
  call(addr::Arcade_RandomByte);
  if (((kAttackDraws >> (arc.DB(0) & 31)) & 1) == 0) return;
  if (Asks(call, arc, crouched ? addr::Player_CallFighterMoveCheckB : addr::Player_CallFighterMoveCheckA)) {
    call(addr::Player_EnterState10);
  }
}

}  // namespace guard_detail

PUGIL_FIGHTER_ROUTINE(Player_ReturnToGuard, guard_detail::PlayerReturnToGuard)
PUGIL_FIGHTER_ROUTINE(Player_EnterGuardRelease, guard_detail::PlayerEnterGuardRelease)
PUGIL_FIGHTER_ROUTINE(Player_TestGuard, guard_detail::PlayerTestGuard)
PUGIL_FIGHTER_ROUTINE(Player_ResumeGuard, guard_detail::PlayerResumeGuard)
PUGIL_FIGHTER_ROUTINE(Player_StandGuardStep, guard_detail::PlayerStandGuardStep)

}  // namespace guest
