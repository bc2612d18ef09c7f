// A background figure of a stage: it plays the idle animation of its variant and switches once to its
// reaction animation when a fighter raises the scene event; the figure of variant 2 also calls out, now and
// then while idle and once when the event comes.
#include "guest/arcade/core/machine.h"
#include "guest/core/arc.h"
#include "guest/core/call.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/objects/props/dispatchers.h"
#include "guest/objects/props/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace event_figure_detail {

inline constexpr uint32_t kState = 0x02, kSubState = 0x03, kLayer = 0x10, kImage = 0x14, kVariant = 0x21;
inline constexpr uint32_t kSceneEventFlag = 0x593;  // work RAM byte
inline constexpr uint8_t kReacting = 2, kCalledOut = 4;
inline constexpr uint8_t kReactingVariants = 4, kCallingVariant = 2;

// Game data: a drawing layer per variant, the idle and reaction animation lists.
inline constexpr uint32_t kLayers = 0x83A32F14u;  // eight variants
inline constexpr uint32_t kIdleList = 0x83B44968u, kReactionList = 0x83B4496Cu;

// The calls of variant 2: the event call, and an idle call when bit (random & 0x1F) of the mask is set.
inline constexpr uint16_t kEventCall = 0x19B, kIdleCall = 0x19C;
inline constexpr uint32_t kEventPan = 0x1400, kEventParameter = 3, kIdlePan = 0x1000;
inline constexpr uint32_t kIdleCallMask = 0x801440;

bool SceneEvent(const Arc& arc, uint8_t* base) { return vela::Load8(base, arc.A(5) + kSceneEventFlag) != 0; }

}  // namespace event_figure_detail

PUGIL_OBJECT_DISPATCHER(objects::props::kPropDispatchers, EventFigure_RunState, 0)

PPC_FUNC(EventFigure_Init) {
  using namespace event_figure_detail;
  Caller call(ctx, base, addr::EventFigure_Init);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const uint32_t object = arc.A(6);
  arcade::NextState(base, object + kState);
  const uint8_t variant = vela::Load8(base, object + kVariant);
  // The layer table has one byte per variant; a variant past it reads the data after it.
  vela::Store8(base, object + kLayer, vela::Load8(base, GA(kLayers) + variant));
  objects::props::StartEntry(call, arc, base, kIdleList, variant, addr::CurObj_StartAnimationFromListEx);
}

PPC_FUNC(EventFigure_Sounds) {
  using namespace event_figure_detail;
  Caller call(ctx, base, addr::EventFigure_Sounds);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const uint32_t object = arc.A(6);
  if (vela::Load8(base, object + kVariant) != kCallingVariant) return;
  if (SceneEvent(arc, base)) {
    if (vela::Load8(base, object + kSubState) == kCalledOut) return;
    vela::Store8(base, object + kSubState, kCalledOut);
    objects::props::RequestSound(call, arc, kEventCall, kEventPan, kEventParameter);
    return;
  }
  if (int16_t(vela::Load16(base, object + kImage)) <= 0) return;
  call(addr::Arcade_RandomByte);
  arc.SetDB(0, uint8_t(arc.DB(0) & 0x1F));
  arc.SetDL(3, kIdleCallMask);
  arcade::SetBitTestFlags(arc, kIdleCallMask, arc.DB(0));
  if ((kIdleCallMask >> arc.DB(0) & 1) == 0) return;
  objects::props::RequestSound(call, arc, kIdleCall, kIdlePan, 0);
  vela::Store16(base, object + kImage, 0);
}

PPC_FUNC(EventFigure_Animate) {
  using namespace event_figure_detail;
  Caller call(ctx, base, addr::EventFigure_Animate);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const uint32_t object = arc.A(6);
  const uint8_t variant = vela::Load8(base, object + kVariant);
  if (variant < kReactingVariants && vela::Load8(base, object + kSubState) == 0 && SceneEvent(arc, base)) {
    vela::Store8(base, object + kSubState, kReacting);
    objects::props::StartEntry(call, arc, base, kReactionList, variant, addr::CurObj_StartAnimationFromListEx);
    return;
  }
  call(addr::EventFigure_Sounds);
  call(addr::CurObj_StepAnimationEx);
}

}  // namespace guest
