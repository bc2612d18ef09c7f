// A switch between two guard sub-states: the new sub-state, its animation started at the current pose with
// the frame timer kept, then the action check that follows.
#pragma once

#include <cstdint>

#include "guest/core/arc.h"
#include "guest/core/call.h"
#include "guest/fighters/common/player.h"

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

}  // namespace guest::fighters
