// Fighter file F7's normal attacks: the attack-button entries of the three rows with their row
// dispatchers, the dispatchers by strength, kind, variant, sub-state and pose step, the intro sequence
// runner, and the leap attack's first two states.
#include "guest/fighters/common/routine.h"
#include "guest/fighters/common/switch.h"
#include "guest/fighters/specials/moves.h"
#include "guest/fighters/specials/special_frame.h"

namespace guest::fighters::specials::f7 {

using fighters::field::kAccelerationX;
using fighters::field::kAccelerationY;
using fighters::field::kAirborne;
using fighters::field::kVelocityX;
using fighters::field::kVelocityY;

inline constexpr uint32_t kRepeatEnable = 0x89, kAirThrowCaught = 0x98, kIntroStep = 0x94, kIntroDelay = 0x1A;
inline constexpr uint32_t kIntroGate = 0x497;  // work RAM: the intro runs while it holds 2
inline constexpr uint8_t kIntroRuns = 2, kAirThrowState = 10;
inline constexpr uint16_t kStrengthAnimationA = 0x0048, kStrengthAnimationB = 0x004A, kLeapAnimation = 0x0040;

// The attack selectors by button kind, one table per row; only the standing row clears D0 first.
inline constexpr SwitchTable kRow0Kinds{field::kKind, 0x83A2F910u, 2, Selector::WordKept, true};
inline constexpr SwitchTable kRow2Kinds{field::kKind, 0x83A2F918u, 2, Selector::WordKept};
inline constexpr SwitchTable kRow4Kinds{field::kKind, 0x83A2FA54u, 2, Selector::WordKept};
inline constexpr SwitchTable kStrengthsA{field::kStrength, 0x83A2F920u, 3, Selector::WordKept};
inline constexpr SwitchTable kStrengthsB{field::kStrength, 0x83A2F92Cu, 3, Selector::WordKept};
inline constexpr SwitchTable kIntroSteps{kIntroStep, 0x83A2F8D4u, 15, Selector::WordKept};

// The one-line dispatchers: by kind, by variant (D0.w doubled first), by sub-state and by pose step.
inline constexpr SwitchRoutine kDispatchers[] = {
    {addr::F7_DispatchKindA, {field::kKind, 0x83A2F97Cu, 2, Selector::WordKept}},
    {addr::F7_DispatchKindB, {field::kKind, 0x83A2FA5Cu, 18, Selector::WordKept}},
    {addr::F7_DispatchVariantA, {field::kSubIndex, 0x83A2F940u, 8, Selector::WordDoubledKept}},
    {addr::F7_DispatchVariantB, {field::kSubIndex, 0x83A2F960u, 4, Selector::WordDoubledKept}},
    {addr::F7_DispatchVariantC, {field::kSubIndex, 0x83A2F970u, 3, Selector::WordDoubledKept}},
    {addr::F7_DispatchStateA, {field::kSubState, 0x83A2F938u, 2, Selector::WordKept}},
    {addr::F7_DispatchStateB, {field::kSubState, 0x83A2F984u, 2, Selector::WordKept}},
    {addr::F7_DispatchStateC, {field::kSubState, 0x83A2F98Cu, 11, Selector::WordKept}},
    {addr::F7_DispatchStateD, {field::kSubState, 0x83A2F9B8u, 2, Selector::WordKept}},
    {addr::F7_DispatchStateE, {field::kSubState, 0x83A2F9C0u, 12, Selector::WordKept}},
    {addr::F7_DispatchStateF, {field::kSubState, 0x83A2FAA4u, 19, Selector::WordKept}},
    {addr::F7_RunPoseSequence, {field::kSubSubState, 0x83A2F9F0u, 25, Selector::WordKept}},
};

// An attack of `row` begins: counted, its row recorded and the buttons in D6.w for the selectors.
void BeginRow(uint8_t* base, uint8_t row) {
  const Player p(base);
  CountAction(base);
  p.Set8(field::kPosture, row);
  Arc(base).SetDW(6, p.U16(field::kButtons));
}

void AttackRow0(Caller& call, uint8_t* base) {
  Player(base).Set8(kRepeatEnable, 0);
  BeginRow(base, 0);
  DispatchState(call, base, kRow0Kinds);
}

void AttackRow2(Caller& call, uint8_t* base) {
  Player(base).Set8(kRepeatEnable, 0);
  BeginRow(base, 2);
  DispatchState(call, base, kRow2Kinds);
}

// The airborne row counts twice; a selector that caught the opponent makes it the air throw (FR = -1).
void AttackRow4(Caller& call, uint8_t* base) {
  const Player p(base);
  p.Set8(kAirThrowCaught, 0);
  BeginRow(base, 4);
  DispatchState(call, base, kRow4Kinds);
  CountAction(base);
  if (p.U8(kAirThrowCaught) == 0) {
    Answer(base, 1);
    return;
  }
  Arc arc(base);
  p.Set8(field::kState, kAirThrowState);
  arc.SetFA(0);
  arc.SetDB(0, 0xFF);
  arc.SetFR(-1);
}

// The strength's handler, then the animation `animation` at the attack variant.
void StrengthThenAnimation(Caller& call, uint8_t* base, const SwitchTable& table, uint16_t animation) {
  const Player p(base);
  Arc arc(base);
  DispatchState(call, base, table);
  arc.SetDB(0, p.U8(field::kSubIndex));
  arc.SetDW(1, animation);
  call(addr::Player_SetAnimation);
  Answer(base, 1);
}
void DispatchStrengthAnim48(Caller& call, uint8_t* base) {
  Player(base).Set8(kRepeatEnable, 0);
  StrengthThenAnimation(call, base, kStrengthsA, kStrengthAnimationA);
}
void DispatchStrengthAnim4A(Caller& call, uint8_t* base) {
  StrengthThenAnimation(call, base, kStrengthsB, kStrengthAnimationB);
}

// The intro waits for its gate in work RAM, then for its delay, then runs its step.
void RunIntroSequence(Caller& call, uint8_t* base) {
  const Player p(base);
  if (p.Ram8(kIntroGate) != kIntroRuns) return;
  if (p.U8(kIntroDelay) != 0) {
    p.Set8(kIntroDelay, uint8_t(p.U8(kIntroDelay) - 1));
    return;
  }
  DispatchState(call, base, kIntroSteps);
}

// The leap's motion for facing +x, turned by the facing, then one animation step (the player stays put).
void SetLeapAndStep(Caller& call, uint8_t* base, uint16_t vx) {
  const Player p(base);
  p.Set16(kVelocityX, vx);
  p.Set16(kAccelerationX, 0x0010);
  p.Set16(kVelocityY, 0x0480);
  p.Set16(kAccelerationY, 0x0060);
  call(addr::F7_FaceVelocityAndStep);
}
inline constexpr uint16_t kShortLeap = 0x0A00, kLongLeap = 0x1200;
void SetLongLeapAndStep(Caller& call, uint8_t* base) { SetLeapAndStep(call, base, kLongLeap); }

// Before the frame marker the long leap's motion is only set; on it the player takes off, an even variant
// with the short leap.
void LeapAttackTakeOff(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc(base).SetFA(0);
  if (p.U8(field::kCue) == 0) {
    call(addr::F7_SetLongLeapAndStep);
    return;
  }
  StepOn(p, field::kSubState);
  p.Set8(field::kCue, 0);
  p.Set8(kAirborne, 1);
  if ((p.U8(field::kSubIndex) & 1) == 0) {
    SetLeapAndStep(call, base, kShortLeap);
    return;
  }
  call(addr::F7_SetLongLeapAndStep);
}

void LeapAttackStart(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  StepOn(p, field::kSubState);
  arc.SetDB(0, p.U8(field::kSubIndex));
  arc.SetDW(1, kLeapAnimation);
  call(addr::Player_SetAnimation);
  call(addr::F7_LeapAttackTakeOff);
}

}  // namespace guest::fighters::specials::f7

namespace guest {

namespace f7a = fighters::specials::f7;

PUGIL_FIGHTER_ROUTINE(F7_SetLongLeapAndStep, f7a::SetLongLeapAndStep)
PUGIL_FIGHTER_ROUTINE(F7_RunIntroSequence, f7a::RunIntroSequence)
PUGIL_FIGHTER_ROUTINE(F7_AttackRow0, f7a::AttackRow0)
PUGIL_FIGHTER_ROUTINE(F7_AttackRow2, f7a::AttackRow2)
PUGIL_FIGHTER_ROUTINE(F7_DispatchStrengthAnim48, f7a::DispatchStrengthAnim48)
PUGIL_FIGHTER_ROUTINE(F7_DispatchStrengthAnim4A, f7a::DispatchStrengthAnim4A)
PUGIL_FIGHTER_SWITCH(F7_DispatchStateA, f7a::kDispatchers, 5)
PUGIL_FIGHTER_ROUTINE(F7_LeapAttackTakeOff, f7a::LeapAttackTakeOff)
PUGIL_FIGHTER_SWITCH(F7_DispatchVariantA, f7a::kDispatchers, 2)
PUGIL_FIGHTER_SWITCH(F7_DispatchVariantB, f7a::kDispatchers, 3)
PUGIL_FIGHTER_SWITCH(F7_DispatchVariantC, f7a::kDispatchers, 4)
PUGIL_FIGHTER_SWITCH(F7_DispatchKindA, f7a::kDispatchers, 0)
PUGIL_FIGHTER_SWITCH(F7_DispatchStateB, f7a::kDispatchers, 6)
PUGIL_FIGHTER_SWITCH(F7_DispatchStateC, f7a::kDispatchers, 7)
PUGIL_FIGHTER_SWITCH(F7_DispatchStateD, f7a::kDispatchers, 8)
PUGIL_FIGHTER_SWITCH(F7_DispatchStateE, f7a::kDispatchers, 9)
PUGIL_FIGHTER_SWITCH(F7_RunPoseSequence, f7a::kDispatchers, 11)
PUGIL_FIGHTER_ROUTINE(F7_AttackEntryRow0, fighters::specials::AttackOnNewPress, addr::F7_AttackRow0)
PUGIL_FIGHTER_ROUTINE(F7_AttackEntryRow2, fighters::specials::AttackOnNewPress, addr::F7_AttackRow2)
PUGIL_FIGHTER_ROUTINE(F7_AttackRow4, f7a::AttackRow4)
PUGIL_FIGHTER_ROUTINE(F7_LeapAttackStart, f7a::LeapAttackStart)
PUGIL_FIGHTER_SWITCH(F7_DispatchKindB, f7a::kDispatchers, 1)
PUGIL_FIGHTER_ROUTINE(F7_AttackEntryRow4, fighters::specials::AttackOnNewPress, addr::F7_AttackRow4)
PUGIL_FIGHTER_SWITCH(F7_DispatchStateF, f7a::kDispatchers, 10)

}  // namespace guest
