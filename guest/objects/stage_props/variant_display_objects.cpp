// Two objects whose variant byte +0x21 selects everything they show. The timed variant object waits for the
// fight flag of work RAM +0x497, counts its variant's delay and plays its variant's animation; its cycle runs a
// first period of 60 steps and then periods taken in turn from a short table of durations. The kind display
// object takes its plane, attribute and start delay from per-kind tables, stays hidden for the delay, then
// runs its kind's own routine and displays itself on every step. Neither frees itself.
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

namespace objects::stage_props::variant_display {

inline constexpr uint32_t kRoutine = 0x02, kSubState = 0x03, kAttribute = 0x10, kCreatorFacing = 0x11;
inline constexpr uint32_t kFacing = 0x12, kCycleMark = 0x13, kCycleCount = 0x16, kCountdown = 0x1A;
inline constexpr uint32_t kVariant = 0x21, kPlane = 0x25;
inline constexpr uint32_t kFightFlag = 0x497;  // work RAM: raised when the timed objects may start

inline constexpr uint32_t kTimedDelays = 0x83A342D4u, kCycleDurations = 0x83A342F8u;
inline constexpr uint32_t kTimedAnimations = 0x83B52760u;
inline constexpr uint16_t kFirstPeriod = 60;

inline constexpr uint32_t kKindDelays = 0x83A34380u, kKindAttributes = 0x83A343ACu, kKindPlanes = 0x83A343C4u;
inline constexpr uint32_t kKindAnimations = 0x83B526FCu;

// The kind's routine out of its 22-entry table, then the display step without culling.
inline constexpr Dispatcher kRunKind[] = {
    {addr::KindDisplayObject_RunKind, {kVariant, 0x83A34328u, 22, IndexForm::Word, true, true}, After::Display},
};

// D0.b = the variant and A0 = the list whose address stands at `list`: the variant's animation starts.
void StartVariantAnimation(Caller& call, uint8_t* base, Arc& arc, uint32_t list) {
  arc.SetDB(0, vela::Load8(base, arc.A(6) + kVariant));
  arc.SetA(0, vela::Load32(base, GA(list)));
  call(addr::CurObj_StartAnimationFromList);
}

// D0.b = twice the variant; answers the word of `table` (image A data) at that byte offset.
uint16_t VariantWord(uint8_t* base, Arc& arc, uint32_t table) {
  arc.SetDB(0, uint8_t(vela::Load8(base, arc.A(6) + kVariant) * 2));
  return vela::Load16(base, GA(table) + arc.DB(0));
}

}  // namespace objects::stage_props::variant_display

PUGIL_OBJECT_DISPATCHER(objects::stage_props::variant_display::kRunKind, KindDisplayObject_RunKind, 0)

PPC_FUNC(TimedVariantObject_WaitFlag) {
  using namespace objects::stage_props::variant_display;
  Arc arc(base);
  const uint32_t object = arc.A(6);
  const uint8_t flag = vela::Load8(base, arc.A(5) + kFightFlag);
  arcade::SetResultFlags(arc, flag, arcade::Size::Byte);
  if (flag == 0) return;
  arcade::NextState(base, object + kSubState);
  vela::Store16(base, object + kCountdown, VariantWord(base, arc, kTimedDelays));
}

PPC_FUNC(TimedVariantObject_Cycle) {
  using namespace objects::stage_props::variant_display;
  Caller call(ctx, base, addr::TimedVariantObject_Cycle);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const uint32_t object = arc.A(6);
  if (objects::stage_props::CountDownWord(base, arc, object + kCountdown) == 0) {
    // The count of reloads runs 0, -1, -2 ... and its negation picks the next duration; a cycle longer than the
    // table reads the words that follow it, as the arcade program does.
    const uint16_t count = vela::Load16(base, object + kCycleCount);
    arc.SetDW(0, uint16_t(uint16_t(-count) * 2));
    vela::Store16(base, object + kCountdown, vela::Load16(base, GA(kCycleDurations) + arc.DW(0)));
    vela::Store16(base, object + kCycleCount, uint16_t(count - 1));
  }
  call(addr::CurObj_StepAnimation);
}

PPC_FUNC(TimedVariantObject_StartAnim) {
  using namespace objects::stage_props::variant_display;
  Caller call(ctx, base, addr::TimedVariantObject_StartAnim);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  arcade::NextState(base, arc.A(6) + kRoutine);
  StartVariantAnimation(call, base, arc, kTimedAnimations);
}

PPC_FUNC(TimedVariantObject_StartCycle) {
  using namespace objects::stage_props::variant_display;
  Caller call(ctx, base, addr::TimedVariantObject_StartCycle);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const uint32_t object = arc.A(6);
  arcade::NextState(base, object + kSubState);
  vela::Store16(base, object + kCountdown, kFirstPeriod);
  vela::Store8(base, object + kCycleMark, 0xFF);
  vela::Store16(base, object + kCycleCount, 0);
  call(addr::TimedVariantObject_Cycle);
}

PPC_FUNC(TimedVariantObject_RunSubState) {
  Caller call(ctx, base, addr::TimedVariantObject_RunSubState);
  StackFrame<0x60> frame(ctx, base);
  call(addr::CurObj_DispatchByte3_4304);
}

PPC_FUNC(KindDisplayObject_Delay) {
  using namespace objects::stage_props::variant_display;
  Caller call(ctx, base, addr::KindDisplayObject_Delay);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const uint32_t object = arc.A(6);
  if (objects::stage_props::CountDownWord(base, arc, object + kCountdown) != 0) return;
  arcade::NextState(base, object + kRoutine);
  vela::Store8(base, object + kSubState, 0);
  call(addr::KindDisplayObject_RunKind);
}

PPC_FUNC(KindDisplayObject_Start) {
  using namespace objects::stage_props::variant_display;
  Caller call(ctx, base, addr::KindDisplayObject_Start);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const uint32_t object = arc.A(6);
  arcade::NextState(base, object + kSubState);
  vela::Store8(base, object + kFacing, vela::Load8(base, object + kCreatorFacing));
  const uint8_t kind = vela::Load8(base, object + kVariant);
  arc.SetDB(0, kind);
  vela::Store8(base, object + kPlane, vela::Load8(base, GA(kKindPlanes) + kind));
  vela::Store8(base, object + kAttribute, vela::Load8(base, GA(kKindAttributes) + kind));
  vela::Store16(base, object + kCountdown, VariantWord(base, arc, kKindDelays));
  StartVariantAnimation(call, base, arc, kKindAnimations);
  call(addr::KindDisplayObject_Delay);
}

}  // namespace guest
