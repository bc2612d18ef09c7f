// Range M2: module 2's switch block, ending in its attack-state entry with the hit-freeze gate of its
// special kinds, then module 3's handlers with the switches that stand among them.
#include "guest/fighters/attacks/frame.h"

namespace guest {

namespace m2_detail {

using namespace attacks;

inline constexpr uint32_t kFreezeLeft = 0x8A;  // the freeze steps still to run, read by the dash and rush
inline constexpr uint32_t kVariant = 0x149;
inline constexpr SwitchTable kPostureTable{field::kPosture, 0x83A2B060u, 2};
inline constexpr SwitchTable kSpecialKindTable{field::kKind, 0x83A2B038u, 5};

inline constexpr SwitchRoutine kSwitches[] = {
    {addr::M2_SubStateSwitchA, {field::kSubState, 0x83A2AFC8u, 2}},
    {addr::M2_SubStateSwitchB, {field::kSubState, 0x83A2AFD0u, 3}},
    {addr::M2_SubSubStateSwitch, {field::kStep, 0x83A2AFDCu, 2}},
    {addr::M2_SubStateSwitchC, {field::kSubState, 0x83A2AFE4u, 2}},
    {addr::M2_SubStateSwitchD, {field::kSubState, 0x83A2AFECu, 2}},
    {addr::M2_SubStateSwitchE, {field::kSubState, 0x83A2AFF4u, 3}},
    {addr::M2_SubStateSwitchF, {field::kSubState, 0x83A2B000u, 2}},
    {addr::M2_SubStateSwitchG, {field::kSubState, 0x83A2B008u, 6}},
    {addr::M2_SubStateSwitchH, {field::kSubState, 0x83A2B020u, 3}},
    {addr::M2_StrengthSwitchA, {field::kStrength, 0x83A2B02Cu, 3}},
    {addr::M2_StrengthSwitchB, {field::kStrength, 0x83A2B04Cu, 3}},
    {addr::M2_KindSwitch, {field::kKind, 0x83A2B058u, 2}},
    {addr::M2_SubStateSwitchI, {field::kSubState, 0x83A2B0F0u, 5}},
    {addr::M2_SubStateSwitchJ, {field::kSubState, 0x83A2B104u, 5}},
    {addr::M2_SubStateSwitchK, {field::kSubState, 0x83A2B118u, 5}},
    {addr::M2_SubStateSwitchL, {field::kSubState, 0x83A2B130u, 3}},
    {addr::M2_SubStateSwitchM, {field::kSubState, 0x83A2B13Cu, 2}},
    {addr::M2_SubStateSwitchN, {field::kSubState, 0x83A2B144u, 2}},
    {addr::M2_SubStateSwitchO, {field::kSubState, 0x83A2B14Cu, 3}},
    {addr::M2_SubStateSwitchP, {field::kSubState, 0x83A2B158u, 2}},
    {addr::M2_SubStateSwitchQ, {field::kSubState, 0x83A2B160u, 2}},
    {addr::M2_SubStateSwitchR, {field::kSubState, 0x83A2B168u, 2}},
    {addr::M2_SubStateSwitchS, {field::kSubState, 0x83A2B170u, 5}},
    {addr::M2_SubStateSwitchT, {field::kSubState, 0x83A2B184u, 6}},
    {addr::M2_StrengthSwitchC, {field::kStrength, 0x83A2B1A4u, 3}},
    {addr::M2_StrengthSwitchD, {field::kStrength, 0x83A2B1B0u, 3}},
};

// The entry marks nothing; the gate keeps the steps left in +0x8A, read by the dash and rush as contact.
inline constexpr FreezeGate kEntryFreeze{FreezeMark::None, 0};
inline constexpr FreezeGate kSpecialFreeze{FreezeMark::StepsLeft, kFreezeLeft};

}  // namespace m2_detail

#define PUGIL_M2_SWITCH(name, index) PUGIL_ATTACK_SWITCH(m2_detail::kSwitches, name, index)
PUGIL_M2_SWITCH(M2_SubStateSwitchA, 0)
PUGIL_M2_SWITCH(M2_SubStateSwitchB, 1)
PUGIL_M2_SWITCH(M2_SubSubStateSwitch, 2)
PUGIL_M2_SWITCH(M2_SubStateSwitchC, 3)
PUGIL_M2_SWITCH(M2_SubStateSwitchD, 4)
PUGIL_M2_SWITCH(M2_SubStateSwitchE, 5)
PUGIL_M2_SWITCH(M2_SubStateSwitchF, 6)
PUGIL_M2_SWITCH(M2_SubStateSwitchG, 7)
PUGIL_M2_SWITCH(M2_SubStateSwitchH, 8)
PUGIL_M2_SWITCH(M2_StrengthSwitchA, 9)
PUGIL_M2_SWITCH(M2_StrengthSwitchB, 10)
PUGIL_M2_SWITCH(M2_KindSwitch, 11)
PUGIL_M2_SWITCH(M2_SubStateSwitchI, 12)
PUGIL_M2_SWITCH(M2_SubStateSwitchJ, 13)
PUGIL_M2_SWITCH(M2_SubStateSwitchK, 14)
PUGIL_M2_SWITCH(M2_SubStateSwitchL, 15)
PUGIL_M2_SWITCH(M2_SubStateSwitchM, 16)
PUGIL_M2_SWITCH(M2_SubStateSwitchN, 17)
PUGIL_M2_SWITCH(M2_SubStateSwitchO, 18)
PUGIL_M2_SWITCH(M2_SubStateSwitchP, 19)
PUGIL_M2_SWITCH(M2_SubStateSwitchQ, 20)
PUGIL_M2_SWITCH(M2_SubStateSwitchR, 21)
PUGIL_M2_SWITCH(M2_SubStateSwitchS, 22)
PUGIL_M2_SWITCH(M2_SubStateSwitchT, 23)
PUGIL_M2_SWITCH(M2_StrengthSwitchC, 24)
PUGIL_M2_SWITCH(M2_StrengthSwitchD, 25)
#undef PUGIL_M2_SWITCH

// Module 2's attack-state entry: a special kind goes to the freeze gate; otherwise a running hit freeze
// holds the attack (also on the step that counts it to 0), and then the posture picks the attack.
PPC_FUNC(M2_AttackEntry) {
  using namespace m2_detail;
  Caller call(ctx, base, addr::M2_AttackEntry);
  StackFrame<0x60> frame(ctx, base);
  GatedAttackEntry(call, base, addr::M2_FreezeGateKindSwitch, kEntryFreeze, kPostureTable);
}

// A special kind runs on the step its freeze counter reaches 0; the steps left are kept in +0x8A.
PPC_FUNC(M2_FreezeGateKindSwitch) {
  using namespace m2_detail;
  Caller call(ctx, base, addr::M2_FreezeGateKindSwitch);
  StackFrame<0x60> frame(ctx, base);
  SpecialKindGate(call, base, kSpecialFreeze, kSpecialKindTable);
}

PPC_FUNC(M2_SubStateSwitchByVariant) {
  using namespace m2_detail;
  Caller call(ctx, base, addr::M2_SubStateSwitchByVariant);
  StackFrame<0x60> frame(ctx, base);
  call(Player(base).U8(kVariant) != 0 ? addr::M2_SubStateSwitchJ : addr::M2_SubStateSwitchI);
}

PPC_FUNC(M2_SpecialFileSubState) {
  arcade::Forward(ctx, base, addr::M2_SpecialFileSubState, addr::F3_SubSubStateSwitch);
}

}  // namespace guest
