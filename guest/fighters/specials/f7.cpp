// Fighter file F7's move programs: the attack runner of file F6 that stands at the head of F7's range,
// the small state helpers the move states share, and the runners and dispatchers after its check list.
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

// The runners and dispatchers after the check list. The index byte goes into D0.b alone: D0.w, with what
// D0 held in its upper byte, indexes the table.
inline constexpr uint32_t kMissedThrow = 0xA0, kKickThrowStrength = 0x99, kSpecialMove = 0x96;
inline constexpr SwitchTable kSpecialMoves{kSpecialMove, 0x83A2FB40u, 6, Selector::WordKept};
inline constexpr SwitchTable kAttackPostures{field::kPosture, 0x83A2FB58u, 3, Selector::WordKept};
inline constexpr SwitchTable kPunchThrowStates{field::kSubState, 0x83A2FB10u, 7, Selector::WordKept};
inline constexpr SwitchTable kKindsC{field::kKind, 0x83A2FB38u, 2, Selector::WordKept};
inline constexpr SwitchTable kVariantsD{field::kSubIndex, 0x83A2FAF0u, 8, Selector::WordDoubledKept};
inline constexpr arcade::StateTable kKickThrowStrengths{0x83A2FB2Cu, 3};

// FA = 0 and FR = the byte, sign-extended.
inline int32_t TestByte(uint8_t* base, uint32_t byte) {
  Arc arc(base);
  arc.SetFA(0);
  const int32_t value = int8_t(Player(base).U8(byte));
  arc.SetFR(value);
  return value;
}
// The hit freeze holds the move; otherwise the table's routine for the byte.
inline void RunUnlessFrozen(Caller& call, uint8_t* base, const SwitchTable& table) {
  if (TestByte(base, field::kHitPause) != 0) {
    HitPauseHolds(base);
    return;
  }
  DispatchState(call, base, table);
}
inline void PunchThrow(Caller& call, uint8_t* base) {
  if (TestByte(base, kMissedThrow) != 0) {
    call(addr::F7_PunchThrowMissDispatch);
    return;
  }
  DispatchState(call, base, kPunchThrowStates);
}
// D0.b = the strength, doubled as a byte; the entry at twice D0.w.
inline void DispatchKickThrowStrength(Caller& call, uint8_t* base) {
  DispatchState(call, base, kKickThrowStrengths, uint8_t(Player(base).U8(kKickThrowStrength) * 2), Selector::WordKept);
}

}  // namespace guest::fighters::specials::f7

namespace guest {

PUGIL_FIGHTER_ROUTINE(F6_AttackStep, fighters::specials::f7::F6AttackStep)
PUGIL_FIGHTER_ROUTINE(F7_FaceVelocityAndStep, fighters::specials::f7::FaceVelocityAndStep)
PUGIL_FIGHTER_LEAF(F7_ClearFrameMarker, fighters::specials::f7::ClearFrameMarker)
PUGIL_FIGHTER_ROUTINE(F7_DispatchVariantD, fighters::DispatchState, fighters::specials::f7::kVariantsD)
PUGIL_FIGHTER_ROUTINE(F7_PunchThrow, fighters::specials::f7::PunchThrow)
PUGIL_FIGHTER_ROUTINE(F7_DispatchKickThrowStrength, fighters::specials::f7::DispatchKickThrowStrength)
PUGIL_FIGHTER_ROUTINE(F7_DispatchKindC, fighters::DispatchState, fighters::specials::f7::kKindsC)
PUGIL_FIGHTER_ROUTINE(F7_RunSpecialMove, fighters::specials::f7::RunUnlessFrozen,
                      fighters::specials::f7::kSpecialMoves)
PUGIL_FIGHTER_ROUTINE(F7_RunAttack, fighters::specials::f7::RunUnlessFrozen, fighters::specials::f7::kAttackPostures)

}  // namespace guest
