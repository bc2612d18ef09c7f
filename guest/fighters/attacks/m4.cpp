// Range M4: module 4's switch block, ending in its attack-state entry (the handlers it serves lie at the
// end of range M3), then module 5's handlers with the switches that stand among them. Module 5 is the
// fighter of special-move file F5; its own switch block heads range M5.
#include "guest/fighters/attacks/frame.h"

namespace guest {

namespace m4_detail {

using namespace attacks;

// Module 4's block.
inline constexpr uint32_t kFrozenMark = 0xA0;  // set while hit-freeze steps are left
inline constexpr FreezeGate kFreeze{FreezeMark::One, kFrozenMark};
inline constexpr SwitchTable kPostureTable{field::kPosture, 0x83A2B3D0u, 3};

inline constexpr SwitchRoutine kSwitches[] = {
    {addr::M4_SubStateSwitchA, {field::kSubState, 0x83A2B330u, 4}},
    {addr::M4_SubStateSwitchB, {field::kSubState, 0x83A2B340u, 7}},
    {addr::M4_SubStateSwitchC, {field::kSubState, 0x83A2B35Cu, 2}},
    {addr::M4_SubIndexSwitchA, {field::kSubIndex, 0x83A2B364u, 11, true}},
    {addr::M4_SubIndexSwitchB, {field::kSubIndex, 0x83A2B390u, 3, true}},
    {addr::M4_KindSwitchA, {field::kKind, 0x83A2B39Cu, 2}},
    {addr::M4_KindSwitchB, {field::kKind, 0x83A2B3A4u, 3}},
    {addr::M4_SubStateSwitchD, {field::kSubState, 0x83A2B3B0u, 2}},
    {addr::M4_SubStateSwitchE, {field::kSubState, 0x83A2B3B8u, 2}},
    {addr::M4_KindSwitchC, {field::kKind, 0x83A2B3C0u, 2}},
    {addr::M4_KindSwitchD, {field::kKind, 0x83A2B3C8u, 2}},
};

// The computer player's repeat of module 4: the finish at the last frame, an animation step on frames
// without a cue or when the repeat draw says no; then the guard state the guard update chose, or else the
// attack again from sub-state 0 through `redispatch` in the same logic step. Unlike the common shape, the
// sub-state is cleared only when the attack restarts.
void RepeatOnCue(vela::PPCContext& ctx, uint8_t* base, uint32_t self, uint32_t redispatch) {
  Caller call(ctx, base, self);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const Player p(base);
  if (LastFrameOnShow(p)) {
    call(addr::CurObj_ResetStateA);
    return;
  }
  if (p.U8(field::kCue) == 0 || (call(addr::Player_RandomChoice), arc.FR() == 0)) {
    call(addr::CurObj_StepAnimation);
    return;
  }
  call(addr::Player_UpdateGuardState);
  if (arc.FR() != 0) {
    call(addr::CurObj_DispatchByte127B);
    return;
  }
  p.Set8(field::kSubState, 0);
  call(redispatch);
}

}  // namespace m4_detail

#define PUGIL_M4_SWITCH(name, index) PUGIL_ATTACK_SWITCH(m4_detail::kSwitches, name, index)
PUGIL_M4_SWITCH(M4_SubStateSwitchA, 0)
PUGIL_M4_SWITCH(M4_SubStateSwitchB, 1)
PUGIL_M4_SWITCH(M4_SubStateSwitchC, 2)
PUGIL_M4_SWITCH(M4_SubIndexSwitchA, 3)
PUGIL_M4_SWITCH(M4_SubIndexSwitchB, 4)
PUGIL_M4_SWITCH(M4_KindSwitchA, 5)
PUGIL_M4_SWITCH(M4_KindSwitchB, 6)
PUGIL_M4_SWITCH(M4_SubStateSwitchD, 7)
PUGIL_M4_SWITCH(M4_SubStateSwitchE, 8)
PUGIL_M4_SWITCH(M4_KindSwitchC, 9)
PUGIL_M4_SWITCH(M4_KindSwitchD, 10)
#undef PUGIL_M4_SWITCH

// Module 4's attack-state entry: a running hit freeze holds the attack (also on the step that counts it
// to 0), marking +0xA0 while steps are left; then a special kind goes by its kind alone, any other attack
// by the posture.
PPC_FUNC(M4_AttackEntry) {
  using namespace m4_detail;
  Caller call(ctx, base, addr::M4_AttackEntry);
  StackFrame<0x60> frame(ctx, base);
  const Player p(base);
  if (p.U8(field::kHitFreeze) != 0) {
    CountFreezeDown(base, kFreeze);
    return;
  }
  if (p.U8(field::kSpecialKind) != 0) {
    call(addr::M4_KindSwitchB);
    return;
  }
  RunSwitch(call, base, kPostureTable);
}

PPC_FUNC(M4_RepeatStepA) { m4_detail::RepeatOnCue(ctx, base, addr::M4_RepeatStepA, addr::M4_SubStateSwitchC); }
PPC_FUNC(M4_RepeatStepB) { m4_detail::RepeatOnCue(ctx, base, addr::M4_RepeatStepB, addr::M4_SubStateSwitchD); }

}  // namespace guest
