// The screen-fixed props with random sounds: the timed prop shows its animation for 128 ordinary steps, and
// the delayed prop waits its delay and plays its animation once; on a random fraction of their steps both
// request one of two sounds instead of running the step.
#include <cstdint>

#include "guest/arcade/core/machine.h"
#include "guest/core/arc.h"
#include "guest/core/call.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/objects/stage_props/routines.h"
#include "guest/objects/stage_props/steps.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace objects::stage_props::sound_props {

inline constexpr uint32_t kRoutine = 0x02, kSubState = 0x03, kGivenFacing = 0x11, kFacing = 0x12, kWait = 0x1A;
inline constexpr uint32_t kVariant = 0x21, kPlane = 0x25, kCreatorByte = 0x46;
inline constexpr uint32_t kStepCounter = 0x1C;  // work RAM

inline constexpr uint32_t kTimedAnimations = 0x83B519B0u, kDelayedAnimations = 0x83B519C0u;
inline constexpr uint32_t kDelays = 0x83A34178u;  // twelve words
inline constexpr uint16_t kShowSteps = 128;
inline constexpr uint8_t kTimedChanceMask = 0x0F, kDelayedChanceMask = 0x1F;

inline constexpr uint16_t kEvenSound = 0xC3, kOddSound = 0xC4, kSoundOption = 0xA0;
inline constexpr uint32_t kEvenPosition = 0x00030010u, kOddPosition = 0x00042010u;

// A random draw; true (after the sound step has run in place of the step) on a draw whose masked bits are 0.
bool SoundInstead(Caller& call, uint8_t* base, Arc& arc, uint8_t mask) {
  call(addr::Arcade_RandomByte);
  arc.SetDW(0, uint16_t(arc.DB(0) & mask));
  arcade::SetResultFlags(arc, arc.DW(0), arcade::Size::Word);
  if (arc.DW(0) != 0) return false;
  const bool odd = (vela::Load8(base, arc.A(5) + kStepCounter) & 1) != 0;
  objects::stage_props::RequestSoundSaved(call, arc, odd ? kOddSound : kEvenSound,
                                           odd ? kOddPosition : kEvenPosition, kSoundOption);
  return true;
}

void StartEntry(Caller& call, uint8_t* base, Arc& arc, uint32_t list) {
  arc.SetDB(0, vela::Load8(base, arc.A(6) + kVariant));
  arc.SetA(0, vela::Load32(base, GA(list)));
  call(addr::CurObj_StartAnimationFromList);
}

}  // namespace objects::stage_props::sound_props

PPC_FUNC(TimedSoundProp_Init) {
  using namespace objects::stage_props::sound_props;
  Caller call(ctx, base, addr::TimedSoundProp_Init);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const uint32_t object = arc.A(6);
  arcade::NextState(base, object + kRoutine);
  vela::Store8(base, object + kFacing, vela::Load8(base, object + kCreatorByte));
  vela::Store16(base, object + kWait, kShowSteps);
  vela::Store8(base, object + kPlane, 0xFF);
  StartEntry(call, base, arc, kTimedAnimations);
}

PPC_FUNC(TimedSoundProp_Run) {
  using namespace objects::stage_props::sound_props;
  Caller call(ctx, base, addr::TimedSoundProp_Run);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const uint32_t object = arc.A(6);
  if (SoundInstead(call, base, arc, kTimedChanceMask)) return;
  if (objects::stage_props::CountDownWord(base, arc, object + kWait) == 0) arcade::NextState(base, object + kRoutine);
  if (!objects::stage_props::SlotsTurn(base, arc)) return;
  call(addr::CurObj_StepAnimation);
  call(addr::CurObj_DispatchByte22);
}

PPC_FUNC(DelayedSoundProp_Init) {
  using namespace objects::stage_props::sound_props;
  Caller call(ctx, base, addr::DelayedSoundProp_Init);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const uint32_t object = arc.A(6);
  arcade::NextState(base, object + kRoutine);
  const uint8_t index = vela::Load8(base, object + kCreatorByte);
  arc.SetDB(0, uint8_t(index + index));
  // An index past the twelve delays reads the word of the data after them.
  vela::Store16(base, object + kWait, vela::Load16(base, GA(kDelays) + arc.DW(0)));
  vela::Store8(base, object + kPlane, 0xFF);
  vela::Store8(base, object + kFacing, vela::Load8(base, object + kGivenFacing));
  call(addr::Arcade_RandomByte);
  arc.SetDW(0, uint16_t(arc.DB(0) & 1));
  vela::Store8(base, object + kFacing, uint8_t(vela::Load8(base, object + kFacing) | arc.DB(0)));
  StartEntry(call, base, arc, kDelayedAnimations);
}

PPC_FUNC(DelayedSoundProp_Wait) {
  using namespace objects::stage_props::sound_props;
  Arc arc(base);
  const uint32_t object = arc.A(6);
  if (objects::stage_props::CountDownWord(base, arc, object + kWait) == 0) arcade::NextState(base, object + kSubState);
}

PPC_FUNC(DelayedSoundProp_Play) {
  using namespace objects::stage_props::sound_props;
  Caller call(ctx, base, addr::DelayedSoundProp_Play);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  if (SoundInstead(call, base, arc, kDelayedChanceMask)) return;
  call(addr::CurObj_StepAnimation);
  objects::stage_props::NextStateAtLastFrame(base, arc);
  if (objects::stage_props::SlotsTurn(base, arc)) call(addr::CurObj_DispatchByte22);
}

}  // namespace guest
