// The delayed animation object: hidden for 20 steps, then one animation for 50 steps, then a second played
// once to its last frame, after which the root's later states take over. The last step is shared: any object
// whose states follow the +0x02/+0x03 convention can animate to its last frame and move on with it.
#include <cstdint>

#include "guest/arcade/core/machine.h"
#include "guest/core/arc.h"
#include "guest/core/call.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/objects/core/dispatch.h"
#include "guest/objects/stage_props/routines.h"
#include "guest/objects/stage_props/steps.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace objects::stage_props::delayed_anim {

inline constexpr uint32_t kRoutine = 0x02, kSubState = 0x03, kImage = 0x14, kCountdown = 0x1A, kPlane = 0x25;
inline constexpr uint16_t kHiddenSteps = 20, kFirstSteps = 50;
inline constexpr uint32_t kAnimations = 0x83B5218Cu;

// Routine 2: the sub-state, then the display step.
inline constexpr Dispatcher kShown[] = {
    {addr::DelayedAnimObject_ShownStep, {kSubState, 0x83A342ACu, 2}, After::Display},
};

void StartEntry(Caller& call, uint8_t* base, Arc& arc, uint8_t entry) {
  arc.SetDL(0, entry);
  arc.SetA(0, vela::Load32(base, GA(kAnimations)));
  call(addr::CurObj_StartAnimationFromList);
}

}  // namespace objects::stage_props::delayed_anim

PUGIL_OBJECT_DISPATCHER(objects::stage_props::delayed_anim::kShown, DelayedAnimObject_ShownStep, 0)

PPC_FUNC(DelayedAnimObject_Start) {
  using namespace objects::stage_props::delayed_anim;
  Caller call(ctx, base, addr::DelayedAnimObject_Start);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const uint32_t object = arc.A(6);
  arcade::NextState(base, object + kSubState);
  vela::Store16(base, object + kCountdown, kHiddenSteps);
  vela::Store8(base, object + kPlane, 0xFF);
  StartEntry(call, base, arc, 0);
}

PPC_FUNC(DelayedAnimObject_Wait) {
  using namespace objects::stage_props::delayed_anim;
  Arc arc(base);
  const uint32_t object = arc.A(6);
  if (objects::stage_props::CountDownWord(base, arc, object + kCountdown) != 0) return;
  vela::Store16(base, object + kCountdown, kFirstSteps);
  arcade::NextState(base, object + kRoutine);
  vela::Store8(base, object + kSubState, 0);
}

PPC_FUNC(DelayedAnimObject_Play) {
  using namespace objects::stage_props::delayed_anim;
  Caller call(ctx, base, addr::DelayedAnimObject_Play);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const uint32_t object = arc.A(6);
  if (objects::stage_props::CountDownWord(base, arc, object + kCountdown) != 0) {
    call(addr::CurObj_StepAnimation);
    return;
  }
  arcade::NextState(base, object + kSubState);
  StartEntry(call, base, arc, 1);
}

PPC_FUNC(CurObj_AnimateToEndThenAdvance) {
  using namespace objects::stage_props::delayed_anim;
  Caller call(ctx, base, addr::CurObj_AnimateToEndThenAdvance);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const uint32_t object = arc.A(6);
  call(addr::CurObj_StepAnimation);
  const uint8_t image = vela::Load8(base, object + kImage);
  arcade::SetResultFlags(arc, image, arcade::Size::Byte);
  if ((image & 0x80) == 0) return;
  arcade::NextState(base, object + kRoutine);
  vela::Store8(base, object + kSubState, 0);
}

}  // namespace guest
