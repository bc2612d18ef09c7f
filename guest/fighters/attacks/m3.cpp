// Range M3: module 3's switch block, ending in its attack-state entry with the hit-freeze gate of its
// special kinds; the landing finish that several modules share; then module 4's handlers with the
// switches that stand among them.
#include "guest/fighters/attacks/frame.h"

namespace guest {

namespace m3_detail {

using namespace attacks;

inline constexpr uint32_t kFrozenMark = 0x80;  // the hit flag module 3's moves read
inline constexpr FreezeGate kFreeze{FreezeMark::One, kFrozenMark};
inline constexpr SwitchTable kPostureTable{field::kPosture, 0x83A2B210u, 2};
inline constexpr SwitchTable kSpecialKindTable{field::kKind, 0x83A2B1F8u, 6};

inline constexpr SwitchRoutine kSwitches[] = {
    {addr::M3_SubStateSwitchA, {field::kSubState, 0x83A2B1BCu, 5}},
    {addr::M3_KindSwitchA, {field::kKind, 0x83A2B1D0u, 2}},
    {addr::M3_SubStateSwitchB, {field::kSubState, 0x83A2B1D8u, 8}},
    {addr::M3_StepSwitchA, {field::kStep, 0x83A2B254u, 2}},
    {addr::M3_StepSwitchB, {field::kStep, 0x83A2B25Cu, 2}},
    {addr::M3_SubIndexSwitchA, {field::kSubIndex, 0x83A2B27Cu, 3, true}},
    {addr::M3_SubStateSwitchC, {field::kSubState, 0x83A2B2B4u, 4}},
    {addr::M3_SubStateSwitchD, {field::kSubState, 0x83A2B2C4u, 3}},
    {addr::M3_SubStateSwitchE, {field::kSubState, 0x83A2B2D0u, 5}},
    {addr::M3_SubIndexSwitchB, {field::kSubIndex, 0x83A2B2E4u, 9, true}},
    {addr::M3_StepSwitchC, {field::kStep, 0x83A2B308u, 3}},
    {addr::M3_StepSwitchD, {field::kStep, 0x83A2B314u, 3}},
    {addr::M3_SubStateSwitchF, {field::kSubState, 0x83A2B320u, 2}},
};

}  // namespace m3_detail

#define PUGIL_M3_SWITCH(name, index) PUGIL_ATTACK_SWITCH(m3_detail::kSwitches, name, index)
PUGIL_M3_SWITCH(M3_SubStateSwitchA, 0)
PUGIL_M3_SWITCH(M3_KindSwitchA, 1)
PUGIL_M3_SWITCH(M3_SubStateSwitchB, 2)
PUGIL_M3_SWITCH(M3_StepSwitchA, 3)
PUGIL_M3_SWITCH(M3_StepSwitchB, 4)
PUGIL_M3_SWITCH(M3_SubIndexSwitchA, 5)
PUGIL_M3_SWITCH(M3_SubStateSwitchC, 6)
PUGIL_M3_SWITCH(M3_SubStateSwitchD, 7)
PUGIL_M3_SWITCH(M3_SubStateSwitchE, 8)
PUGIL_M3_SWITCH(M3_SubIndexSwitchB, 9)
PUGIL_M3_SWITCH(M3_StepSwitchC, 10)
PUGIL_M3_SWITCH(M3_StepSwitchD, 11)
PUGIL_M3_SWITCH(M3_SubStateSwitchF, 12)
#undef PUGIL_M3_SWITCH

PPC_FUNC(M3_AttackEntry) {
  using namespace m3_detail;
  Caller call(ctx, base, addr::M3_AttackEntry);
  StackFrame<0x60> frame(ctx, base);
  GatedAttackEntry(call, base, addr::M3_FreezeGateKindSwitch, kFreeze, kPostureTable);
}

PPC_FUNC(M3_FreezeGateKindSwitch) {
  using namespace m3_detail;
  Caller call(ctx, base, addr::M3_FreezeGateKindSwitch);
  StackFrame<0x60> frame(ctx, base);
  SpecialKindGate(call, base, kFreeze, kSpecialKindTable);
}

// The landing finish: +0x147 and +0x14A cleared, then the landing state.
PPC_FUNC(CurObj_ResetStateB) {
  using namespace m3_detail;
  Caller call(ctx, base, addr::CurObj_ResetStateB);
  StackFrame<0x60> frame(ctx, base);
  const Player p(base);
  p.Set8(field::kFinishClearA, 0);
  p.Set8(field::kFinishClearB, 0);
  call(addr::Player_EnterState4Sub4);
}

}  // namespace guest
