// Fighter file F7's move programs: the attack runner of file F6 that stands at the head of F7's range,
// and the small state helpers the move states share.
#include "guest/fighters/common/routine.h"
#include "guest/fighters/common/switch.h"
#include "guest/fighters/specials/special_frame.h"

namespace guest::fighters::specials::f7 {

// File F6's attack handlers by posture (standing, crouching, airborne).
inline constexpr SwitchTable kF6AttackHandlers{field::kPosture, 0x83A2F6A0u, 3, Selector::WordKept};

// File F6's attack runner: the hit stop counted down (its copy in +0x92 follows while it runs), otherwise
// the attack handler of the posture.
inline constexpr uint32_t kF6HitStopCopy = 0x92;
inline void F6AttackStep(Caller& call, uint8_t* base) {
  const Player p(base);
  if (p.U8(field::kHitPause) != 0) {
    const uint8_t left = uint8_t(p.U8(field::kHitPause) - 1);
    p.Set8(field::kHitPause, left);
    if (left != 0) p.Set8(kF6HitStopCopy, left);
    return;
  }
  DispatchState(call, base, kF6AttackHandlers);
}

// Velocity and acceleration are given for facing +x; facing -x (+0x12 = 0) turns them, then the step.
inline void FaceVelocityAndStep(Caller& call, uint8_t* base) {
  const Player p(base);
  if (p.U8(fighters::field::kFacing) == 0) {
    p.Set16(fighters::field::kVelocityX, uint16_t(-p.S16(fighters::field::kVelocityX)));
    p.Set16(fighters::field::kAccelerationX, uint16_t(-p.S16(fighters::field::kAccelerationX)));
  }
  call(addr::CurObj_StepAnimation);
}

inline void ClearFrameMarker(uint8_t* base) { Player(base).Set8(field::kCue, 0); }

}  // namespace guest::fighters::specials::f7

namespace guest {

PUGIL_FIGHTER_ROUTINE(F6_AttackStep, fighters::specials::f7::F6AttackStep)
PUGIL_FIGHTER_ROUTINE(F7_FaceVelocityAndStep, fighters::specials::f7::FaceVelocityAndStep)
PUGIL_FIGHTER_LEAF(F7_ClearFrameMarker, fighters::specials::f7::ClearFrameMarker)

}  // namespace guest
