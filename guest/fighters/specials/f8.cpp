// Fighter file F8: its attack-button entries with their bodies, and the dispatchers that choose an attack
// routine by the button kind, the strength or the attack variant.
#include "guest/fighters/common/routine.h"
#include "guest/fighters/common/switch.h"
#include "guest/fighters/specials/special_frame.h"

namespace guest::fighters::specials::f8 {

namespace {

using fighters::field::kVelocityX;
using fighters::field::kY;

inline constexpr uint8_t kAirSpecialVariant = 6, kAirSpecialState = 10;
inline constexpr uint16_t kAirSpecialHeight = 72, kAirSpecialButton = 0x0004;
inline constexpr uint16_t kAirPunchAnimation = 72, kAirKickAnimation = 74;

// The attack button newly pressed, decoded into its kind and strength; without one the entry answers false.
bool AttackButton(Caller& call, uint8_t* base) {
  call(addr::Player_ReadAttackButton);
  if (Arc(base).FR() != 0) return true;
  Answer(base, 0);
  return false;
}

// The attack counted and its posture recorded.
void BeginAttack(uint8_t* base, uint8_t posture) {
  CountAction(base);
  Player(base).Set8(field::kPosture, posture);
}

// The handler of a table for the button kind.
void ByKind(Caller& call, uint8_t* base, uint32_t table, bool clear_d0) {
  DispatchState(call, base, SwitchTable{field::kKind, table, 2, Selector::Byte, clear_d0});
}

}  // namespace

void F8_StandingAttack(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  CountAction(base);
  arc.SetDW(6, p.U16(field::kButtons));
  arc.SetDW(5, p.U16(field::kStickInput));
  arc.SetDL(0, 0);
  p.Set8(field::kPosture, 0);
  ByKind(call, base, 0x83A2FD1C, false);
  Answer(base, 1);
}

void F8_CrouchingAttack(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  CountAction(base);
  arc.SetDW(6, p.U16(field::kStickInput));
  p.Set8(field::kPosture, 2);
  ByKind(call, base, 0x83A2FD24, true);
  Answer(base, 1);
}

// In the air: the player of the second version has the strongest button, high enough and with the stick
// bit 0x0004 held, as a special case of its own; else its airborne animation by kind and strength (one
// further while moving sideways).
void F8_AirborneAttack(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  BeginAttack(base, 4);
  if (p.U8(field::kVersion) == 0) {
    ByKind(call, base, 0x83A2FC68, false);
    return;
  }
  const uint8_t strength = p.U8(field::kStrength);
  arc.SetDB(0, strength);
  if (strength == 4 && p.U16(kY) >= kAirSpecialHeight && (p.U16(field::kButtons) & kAirSpecialButton) != 0) {
    p.Set8(field::kSubIndex, kAirSpecialVariant);
    p.Set8(field::kState, kAirSpecialState);
    Answer(base, -1);
    return;
  }
  p.Set8(field::kSubIndex, strength);
  arc.SetDW(1, p.U8(field::kKind) == 0 ? kAirPunchAnimation : kAirKickAnimation);
  arc.SetDB(0, uint8_t(strength + (p.U16(kVelocityX) != 0 ? 1 : 0)));
  call(addr::Player_SetAnimation);
  Answer(base, 1);
}

void F8_AttackEntryStanding(Caller& call, uint8_t* base) {
  if (AttackButton(call, base)) call(addr::F8_StandingAttack);
}
void F8_AttackEntryCrouching(Caller& call, uint8_t* base) {
  if (AttackButton(call, base)) call(addr::F8_CrouchingAttack);
}
void F8_AttackEntryAirborne(Caller& call, uint8_t* base) {
  if (AttackButton(call, base)) call(addr::F8_AirborneAttack);
}

// The variant dispatcher whose table holds a second row of variants for the player of the second version.
inline constexpr uint8_t kVersionVariants = 6;
void F8_DispatchVariantD(Caller& call, uint8_t* base) {
  const Player p(base);
  const uint8_t variant = uint8_t(p.U8(field::kSubIndex) + (p.U8(field::kVersion) != 0 ? kVersionVariants : 0));
  DispatchState(call, base, {0x83A2FD4C, 12}, variant, Selector::ByteTimesFour);
}

// The one-line dispatchers: by strength, by kind (two entries each) and by variant (four bytes each).
inline constexpr SwitchRoutine kDispatchers[] = {
    {addr::F8_DispatchStrengthA, {field::kStrength, 0x83A2FC38, 3}},
    {addr::F8_DispatchStrengthB, {field::kStrength, 0x83A2FC44, 3}},
    {addr::F8_DispatchStrengthC, {field::kStrength, 0x83A2FC50, 3}},
    {addr::F8_DispatchStrengthD, {field::kStrength, 0x83A2FC5C, 3}},
    {addr::F8_DispatchKindA, {field::kKind, 0x83A2FE0C, 2}},
    {addr::F8_DispatchKindB, {field::kKind, 0x83A2FE14, 2}},
    {addr::F8_DispatchVariantA, {field::kSubIndex, 0x83A2FC8C, 6, Selector::ByteTimesFour}},
    {addr::F8_DispatchVariantB, {field::kSubIndex, 0x83A2FCA4, 6, Selector::ByteTimesFour}},
    {addr::F8_DispatchVariantC, {field::kSubIndex, 0x83A2FD2C, 6, Selector::ByteTimesFour}},
};

}  // namespace guest::fighters::specials::f8

namespace guest {

namespace f8_specials = fighters::specials::f8;

PUGIL_FIGHTER_SWITCH(F8_DispatchStrengthA, f8_specials::kDispatchers, 0)
PUGIL_FIGHTER_SWITCH(F8_DispatchStrengthB, f8_specials::kDispatchers, 1)
PUGIL_FIGHTER_SWITCH(F8_DispatchStrengthC, f8_specials::kDispatchers, 2)
PUGIL_FIGHTER_SWITCH(F8_DispatchStrengthD, f8_specials::kDispatchers, 3)
PUGIL_FIGHTER_ROUTINE(F8_AirborneAttack, f8_specials::F8_AirborneAttack)
PUGIL_FIGHTER_SWITCH(F8_DispatchVariantA, f8_specials::kDispatchers, 6)
PUGIL_FIGHTER_SWITCH(F8_DispatchVariantB, f8_specials::kDispatchers, 7)
PUGIL_FIGHTER_ROUTINE(F8_AttackEntryAirborne, f8_specials::F8_AttackEntryAirborne)
PUGIL_FIGHTER_ROUTINE(F8_StandingAttack, f8_specials::F8_StandingAttack)
PUGIL_FIGHTER_ROUTINE(F8_CrouchingAttack, f8_specials::F8_CrouchingAttack)
PUGIL_FIGHTER_SWITCH(F8_DispatchVariantC, f8_specials::kDispatchers, 8)
PUGIL_FIGHTER_ROUTINE(F8_DispatchVariantD, f8_specials::F8_DispatchVariantD)
PUGIL_FIGHTER_ROUTINE(F8_AttackEntryStanding, f8_specials::F8_AttackEntryStanding)
PUGIL_FIGHTER_ROUTINE(F8_AttackEntryCrouching, f8_specials::F8_AttackEntryCrouching)
PUGIL_FIGHTER_SWITCH(F8_DispatchKindA, f8_specials::kDispatchers, 4)
PUGIL_FIGHTER_SWITCH(F8_DispatchKindB, f8_specials::kDispatchers, 5)

}  // namespace guest
