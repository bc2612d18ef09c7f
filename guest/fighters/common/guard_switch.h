// A switch between two guard sub-states: the new sub-state, its animation started at the current pose with
// the frame timer kept, then the action check that follows; and the per-frame routine of a held guard.
#pragma once

#include <cstdint>

#include "guest/core/arc.h"
#include "guest/core/call.h"
#include "guest/fighters/common/player.h"
#include "guest/fighters/common/routines.h"

namespace guest::fighters {

struct GuardSubState {
  uint8_t sub_state;
  uint16_t animation;
  uint32_t check;  // run after the switch
};

// Switches to `animation` at the current pose with the frame timer kept.
inline void SwitchAnimation(Caller& call, Arc& arc, const Player& p, uint16_t animation, uint32_t set_animation) {
  arc.SetDB(0, p.U8(field::kPose));
  arc.SetDW(3, p.U16(field::kFrameTimer));
  arc.SetDW(1, animation);
  call(set_animation);
  p.Set16(field::kFrameTimer, arc.DW(3));
}

inline void SetGuard(Caller& call, Arc& arc, const Player& p, const GuardSubState& guard, uint32_t set_animation) {
  p.Set8(field::kSubState, guard.sub_state);
  SwitchAnimation(call, arc, p, guard.animation, set_animation);
  call(guard.check);
}

// The per-frame routine of a held guard: the round end, the turn toward the opponent (with the guard
// posture the turn keeps), the animation, the release when the guard no longer holds, and then the routine
// for down held or not held.
inline void GuardStep(Caller& call, Arc& arc, const Player& p, uint32_t if_down, uint32_t if_not_down) {
  constexpr uint8_t kTurnStanding = 1, kTurnCrouched = 2;
  if (Asks(call, arc, addr::Arcade_TestFlag584)) return (void)call(addr::Player_EnterRoundEndState);
  if (Asks(call, arc, addr::Player_CompareFacingToOpponentSide)) {
    call(addr::Player_SetByte280To3);
    p.Set8(field::kTurnKind, kTurnStanding);
    if (Asks(call, arc, addr::Player_TestDownInput)) p.Set8(field::kTurnKind, kTurnCrouched);
    call(addr::Player_EnterTurn);
    return;
  }
  call(addr::CurObj_StepAnimation);
  if (!Asks(call, arc, addr::Player_TestGuardCondition)) return (void)call(addr::Player_EndGuardByDown);
  call(Asks(call, arc, addr::Player_TestDownInput) ? if_down : if_not_down);
}

}  // namespace guest::fighters
