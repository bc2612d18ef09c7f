// The triggered step effect: an object a fighter owns, from the free list at work RAM +0x6D8. It stands 16
// pixels ahead of where its creator put it and animates entry 0 of the current list until its trigger +0x80 is
// raised, then shows entries 1 and 2 for 16 steps each and starts entry 3; variant 1 goes straight to entry 3 at
// x 0x280. Its end clears the owner's references to it and gives the slot back to the same list.
#include <cstdint>

#include "guest/arcade/core/machine.h"
#include "guest/core/arc.h"
#include "guest/core/call.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/objects/core/dispatch.h"
#include "guest/objects/stage_props/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace objects::stage_props::triggered_step {

inline constexpr uint32_t kOnScreen = 0x01, kRoutine = 0x02, kSubState = 0x03, kX = 0x08, kAttribute = 0x10;
inline constexpr uint32_t kFacing = 0x12, kMark = 0x13, kDisplayWord = 0x16, kEntrySteps = 0x1A;
inline constexpr uint32_t kVariant = 0x21, kPlane = 0x25, kOwnerLink = 0x28, kTrigger = 0x80;
inline constexpr uint32_t kOpponentLink = 0x39E, kFighterId = 0x39D, kOpponentMark = 0x3B1;
inline constexpr uint32_t kCurrentList = 0x83C19D18u;  // the address of the list in use, written elsewhere
inline constexpr uint8_t kEntryStepCount = 16, kLastEntry = 3;
inline constexpr StateTable kRootTable{kRoutine, 0x83A34540u, 5};

// Entry `entry` of the current list starts.
void StartEntry(Caller& call, uint8_t* base, Arc& arc, uint32_t entry) {
  arc.SetDL(0, entry);
  arc.SetA(0, vela::Load32(base, GA(kCurrentList)));
  call(addr::CurObj_StartAnimationFromList);
}

// The sub-state moves on and entry `entry` starts with its 16 steps.
void NextEntry(Caller& call, uint8_t* base, Arc& arc, uint32_t entry) {
  arcade::NextState(base, arc.A(6) + kSubState);
  vela::Store8(base, arc.A(6) + kEntrySteps, kEntryStepCount);
  StartEntry(call, base, arc, entry);
}

// Sub-states 2 and 4: the shown entry counts its 16 steps, then the next entry starts; culled and displayed.
void StepEntry(Caller& call, uint8_t* base, uint32_t next_entry) {
  Arc arc(base);
  const uint32_t object = arc.A(6);
  const uint8_t old_steps = vela::Load8(base, object + kEntrySteps);
  const uint8_t steps = uint8_t(old_steps - 1);
  vela::Store8(base, object + kEntrySteps, steps);
  arcade::SetCounterFlags(arc, old_steps, steps, arcade::Size::Byte, false);
  if (steps != 0) {
    call(addr::CurObj_StepAnimation);
  } else {
    NextEntry(call, base, arc, next_entry);
  }
  call(addr::CurObj_CullAndDispatch);
}

}  // namespace objects::stage_props::triggered_step

PPC_FUNC(TriggeredStepEffect_Start) {
  using namespace objects::stage_props::triggered_step;
  Caller call(ctx, base, addr::TriggeredStepEffect_Start);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const uint32_t object = arc.A(6);
  vela::Store8(base, object + kRoutine, 4);
  vela::Store8(base, object + kPlane, 0);
  vela::Store8(base, object + kTrigger, 0);
  vela::Store8(base, object + kMark, 1);
  vela::Store8(base, object + kAttribute, 6);
  vela::Store16(base, object + kDisplayWord, 0x1A);
  const uint32_t owner = arc.A(5) + vela::Load16(base, object + kOwnerLink);
  const uint32_t opponent = arc.A(5) + vela::Load16(base, owner + kOpponentLink);
  arc.SetA(4, opponent);
  if (vela::Load8(base, opponent + kFighterId) == 8 && vela::Load8(base, opponent + kOpponentMark) == 0) {
    vela::Store16(base, object + kDisplayWord, 0x1B);
  }
  arc.SetDW(0, vela::Load8(base, object + kFacing) != 0 ? uint16_t(-0x10) : uint16_t(0x10));
  vela::Store16(base, object + kX, uint16_t(vela::Load16(base, object + kX) + arc.DW(0)));
  uint32_t entry = 0;
  if (vela::Load8(base, object + kVariant) != 0) {
    vela::Store8(base, object + kSubState, 6);
    vela::Store16(base, object + kX, 0x280);
    entry = kLastEntry;
  }
  StartEntry(call, base, arc, entry);
  call(addr::CurObj_CullAndDispatch);
}

PPC_FUNC(TriggeredStepEffect_WaitTrigger) {
  using namespace objects::stage_props::triggered_step;
  Caller call(ctx, base, addr::TriggeredStepEffect_WaitTrigger);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const uint32_t object = arc.A(6);
  const uint8_t trigger = vela::Load8(base, object + kTrigger);
  arcade::SetResultFlags(arc, trigger, arcade::Size::Byte);
  if (trigger == 0) {
    call(addr::CurObj_StepAnimation);
  } else {
    NextEntry(call, base, arc, 1);
  }
  call(addr::CurObj_CullAndDispatch);
}

PPC_FUNC(TriggeredStepEffect_ToEntry2) {
  Caller call(ctx, base, addr::TriggeredStepEffect_ToEntry2);
  StackFrame<0x60> frame(ctx, base);
  objects::stage_props::triggered_step::StepEntry(call, base, 2);
}

PPC_FUNC(TriggeredStepEffect_ToEntry3) {
  Caller call(ctx, base, addr::TriggeredStepEffect_ToEntry3);
  StackFrame<0x60> frame(ctx, base);
  objects::stage_props::triggered_step::StepEntry(call, base, 3);
}

PPC_FUNC(TriggeredStepEffect_Free) {
  Caller call(ctx, base, addr::TriggeredStepEffect_Free);
  StackFrame<0x60> frame(ctx, base);
  call(addr::CurObj_FreeOwnedToList6D8);
}

PPC_FUNC(TriggeredStepEffect_Root) {
  using namespace objects::stage_props::triggered_step;
  Caller call(ctx, base, addr::TriggeredStepEffect_Root);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  vela::Store8(base, arc.A(6) + kOnScreen, 0);
  objects::Dispatch(call, base, kRootTable);
}

}  // namespace guest
