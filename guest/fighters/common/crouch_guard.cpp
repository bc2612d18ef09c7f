// The crouch (state 2: crouching, then rising into the neutral state) and the guard (state 8: standing and
// crouching guard with their ends), with the direction test the guard condition rests on. A switch between
// two of their animations keeps the pose and the frame timer.
#include "guest/core/call.h"
#include "guest/core/stack_frame.h"
#include "guest/fighters/common/guard_switch.h"
#include "guest/fighters/common/player.h"
#include "guest/fighters/common/switch.h"
#include "guest/fighters/common/routines.h"

namespace guest {

namespace crouch_guard_detail {

using namespace fighters;
using arcade::Size;

inline constexpr arcade::StateTable kCrouchSubStates{0x83A29940u, 2};
inline constexpr uint8_t kCrouchState = 2, kRising = 2, kHeldPose = 2;
// These numbers reach the animation routines in D1.w.
inline constexpr uint16_t kCrouchAnimation = 4, kRiseAnimation = 6;

// In each of the three records the second number is the first plus 18. Sub-state 0 goes with the A
// check for a move or jump, 4 and 6 with the B check.
inline constexpr GuardSubState kGuard0{0, 18, addr::Player_CheckMoveOrJumpA};
inline constexpr GuardSubState kGuard4{4, 22, addr::Player_CheckMoveOrJumpB};
inline constexpr GuardSubState kGuard6{6, 24, addr::Player_CheckMoveOrJumpB};

// Switches to `animation` at the current pose with the frame timer kept.
inline void SwitchAnimation(Caller& call, Arc& arc, const Player& p, uint16_t animation) {
  fighters::SwitchAnimation(call, arc, p, animation, addr::Player_SetAnimation);
}

// A byte of the player compared with 2 as the program does it.
inline bool IsTwo(Arc& arc, uint8_t value) {
  // The answer is read back from the flags, so the flags also stay as the program's own compare
  // would leave them for later code.
  arcade::SetCompareFlags(arc, value, 2, Size::Byte, true);
  return arcade::Equal(arc);
}

inline void SetGuard(Caller& call, Arc& arc, const Player& p, const GuardSubState& guard) {
  fighters::SetGuard(call, arc, p, guard, addr::Player_SetAnimation);
}

// The crouch's two steps share their tests; `rising` chooses what each does at the end.
void CrouchStep(Caller& call, uint8_t* base, bool rising) {
  Arc arc(base);
  const Player p(base);
  // The animation moves on before the tests, so the last-frame test at the end sees the frame
  // reached in this call.
  call(addr::CurObj_StepAnimation);
  if (Asks(call, arc, addr::Player_CheckAirborneLanding)) return (void)call(addr::Player_EnterFallState);
  if (Asks(call, arc, addr::Arcade_TestFlag584)) return (void)call(addr::Player_EnterRoundEndState);
  if (Asks(call, arc, addr::Player_CompareFacingToOpponentSide)) return (void)call(addr::Player_EnterTurn);
  if (Asks(call, arc, addr::Player_TestDownInput)) {
    if (Asks(call, arc, addr::Player_CallFighterMoveCheckB)) return (void)call(addr::Player_EnterState10);
    if (Asks(call, arc, addr::Player_TestGuardCondition)) return (void)call(addr::Player_EnterState8Sub4);
    // With down held, a crouching player simply stays. A rising one goes back to sub-state 0
    // unless the facing byte is 2. The compare, and so its effect on the flags, is skipped when
    // not rising.
    if (!rising || IsTwo(arc, p.U8(field::kFacing))) return;
    p.Set8(field::kSubState, 0);
    SwitchAnimation(call, arc, p, kCrouchAnimation);
    return;
  }
  // Down is not held from here on, so the A move check replaces B, a jump becomes possible, and
  // guarding enters state 8 by its plain entry rather than the Sub4 one.
  if (Asks(call, arc, addr::Player_CallFighterMoveCheckA)) return (void)call(addr::Player_EnterState10);
  if (Asks(call, arc, addr::Player_TestUpInput)) return (void)call(addr::Player_StartJump);
  if (Asks(call, arc, addr::Player_TestGuardCondition)) return (void)call(addr::Player_EnterState8);
  if (!rising) {
    // While the pose byte is 2 nothing changes, and the rise waits for a later call that finds
    // another pose.
    if (IsTwo(arc, p.U8(field::kPose))) return;
    Advance(p, field::kSubState);
    SwitchAnimation(call, arc, p, kRiseAnimation);
    return;
  }
  // Until the last frame is reached the player stays in the rise, and all the tests above run
  // again on the next call.
  if (LastFrame(arc, p)) call(addr::Player_EnterState0);
}

// The move and guard checks come before any state byte is written, so a player who attacks or
// guards at once never enters state 2. Otherwise the state and both sub-states are set before the
// animation is started from its first entry.
void PlayerEnterCrouch(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  if (Asks(call, arc, addr::Player_CallFighterMoveCheckB)) return (void)call(addr::Player_EnterState10);
  if (Asks(call, arc, addr::Player_TestGuardCondition)) return (void)call(addr::Player_EnterState8Sub4);
  p.Set8(field::kState, kCrouchState);
  p.Set8(field::kSubState, 0);
  p.Set8(field::kSubSubState, 0);
  arc.SetDW(1, kCrouchAnimation);
  call(addr::Player_SetAnimationFirst);
}

// The two sub-state routines differ only in the flag they pass to CrouchStep.
void PlayerCrouchStep(Caller& call, uint8_t* base) {
  crouch_guard_detail::CrouchStep(call, base, false);
}

void PlayerCrouchRiseStep(Caller& call, uint8_t* base) {
  crouch_guard_detail::CrouchStep(call, base, true);
}

void PlayerDispatchSubState29940(Caller& call, uint8_t* base) {
  fighters::DispatchState(call, base, crouch_guard_detail::kCrouchSubStates,
                          fighters::Player(base).U8(fighters::field::kSubState));
}

// Bit 0 of the input with the facing byte 0, bit 1 with it set.
void PlayerTestDirectionByFacing(Caller& call, uint8_t* base) {
  Arc arc(base);
  const fighters::Player p(base);
  arcade::SetResultFlags(arc, p.U8(fighters::field::kFacing), arcade::Size::Byte);
  if (p.U8(fighters::field::kFacing) != 0) {
    const uint32_t input = arc.DL(1);
    // D0 is rebuilt from D1 with bits 0 and 1 exchanged, so the single test of bit 0 below serves
    // both facings. With facing set, input 2 becomes 1 and passes, while input 1 becomes 2 and
    // fails.
    arc.SetDL(0, 0);
    if (input & 1) arc.SetDW(0, uint16_t(arc.DW(0) | 2));
    if (input & 2) arc.SetDW(0, uint16_t(arc.DW(0) | 1));
  }
  arc.SetDW(0, uint16_t(arc.DW(0) & 1));
  arcade::SetResultFlags(arc, arc.DW(0), arcade::Size::Word);
  // The two outcomes return by different routes: a yes through ReturnCondition, a no through the
  // routine that clears D0.
  if (arc.DW(0) != 0) {
    arcade::ReturnCondition(arc, 0, true);
  } else {
    call(addr::Arcade_ClearD0);
  }
}

void PlayerSetGuardSubState0(Caller& call, uint8_t* base) {
  Arc arc(base);
  crouch_guard_detail::SetGuard(call, arc, fighters::Player(base), crouch_guard_detail::kGuard0);
}

void PlayerSetGuardSubState4(Caller& call, uint8_t* base) {
  Arc arc(base);
  crouch_guard_detail::SetGuard(call, arc, fighters::Player(base), crouch_guard_detail::kGuard4);
}

void PlayerSetGuardSubState6(Caller& call, uint8_t* base) {
  Arc arc(base);
  crouch_guard_detail::SetGuard(call, arc, fighters::Player(base), crouch_guard_detail::kGuard6);
}

// The down input alone chooses how the guard ends: sub-state 6 with it held, sub-state 2 without.
void PlayerEndGuardByDown(Caller& call, uint8_t* base) {
  Arc arc(base);
  call(Asks(call, arc, addr::Player_TestDownInput) ? addr::Player_SetGuardSubState6 : addr::Player_SetGuardSubState2);
}

void PlayerGuardEndStandingStep(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  call(addr::CurObj_StepAnimation);
  // The last frame is tested first, so an animation that has run out returns to state 0 even if
  // the guard condition holds. Before that, guarding again wins over down, and down wins over a
  // move or jump.
  if (LastFrame(arc, p)) return (void)call(addr::Player_EnterState0);
  if (Asks(call, arc, addr::Player_TestGuardCondition)) return (void)call(addr::Player_ResumeGuardByDown);
  call(Asks(call, arc, addr::Player_TestDownInput) ? addr::Player_SetGuardSubState6 : addr::Player_CheckMoveOrJumpA);
}

// Shares GuardStep and supplies only what differs: the B check, as in the records for sub-states 4
// and 6, and the routine that sets sub-state 0.
void PlayerGuardCrouchedStep(Caller& call, uint8_t* base) {
  Arc arc(base);
  fighters::GuardStep(call, arc, fighters::Player(base), addr::Player_CheckMoveOrJumpB, addr::Player_SetGuardSubState0);
}

}  // namespace crouch_guard_detail

// Other routines reach these handlers by their addr:: names through call, as PlayerEndGuardByDown
// does with Player_SetGuardSubState6, so a handler can change without its callers being touched.
PUGIL_FIGHTER_ROUTINE(Player_TestDirectionByFacing, crouch_guard_detail::PlayerTestDirectionByFacing)
PUGIL_FIGHTER_ROUTINE(Player_SetGuardSubState0, crouch_guard_detail::PlayerSetGuardSubState0)
PUGIL_FIGHTER_ROUTINE(Player_SetGuardSubState4, crouch_guard_detail::PlayerSetGuardSubState4)
PUGIL_FIGHTER_ROUTINE(Player_SetGuardSubState6, crouch_guard_detail::PlayerSetGuardSubState6)
PUGIL_FIGHTER_ROUTINE(Player_EnterCrouch, crouch_guard_detail::PlayerEnterCrouch)
PUGIL_FIGHTER_ROUTINE(Player_EndGuardByDown, crouch_guard_detail::PlayerEndGuardByDown)
PUGIL_FIGHTER_ROUTINE(Player_GuardEndStandingStep, crouch_guard_detail::PlayerGuardEndStandingStep)
PUGIL_FIGHTER_ROUTINE(Player_CrouchStep, crouch_guard_detail::PlayerCrouchStep)
PUGIL_FIGHTER_ROUTINE(Player_CrouchRiseStep, crouch_guard_detail::PlayerCrouchRiseStep)
PUGIL_FIGHTER_ROUTINE(Player_GuardCrouchedStep, crouch_guard_detail::PlayerGuardCrouchedStep)
PUGIL_FIGHTER_ROUTINE(Player_DispatchSubState29940, crouch_guard_detail::PlayerDispatchSubState29940)

}  // namespace guest
