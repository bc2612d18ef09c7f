// The five-kind overlay object: its variant byte +0x21 picks one of five kind routines out of a table of the
// game's data, each a small machine of its own. The list kind starts the animation entry equal to its variant;
// the frame-record kind shows the frame that the fight frame writes into guest RAM and starts it again each
// time the new-frame byte is raised, taking the byte down; the frame kind starts one frame in its first step
// and then only culls and displays. The side counters' digits are one more kind. None frees itself.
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

namespace objects::stage_props::five_kind {

inline constexpr uint32_t kRoutine = 0x02, kAttribute = 0x10, kKind = 0x21;
inline constexpr uint32_t kNewFrame = 0x83C19E00u, kFrameRecord = 0x83C19E04u;

// The kind's routine out of its five-entry table; a kind past the table takes the next datum's.
inline constexpr Dispatcher kByKind[] = {
    {addr::FiveKindOverlay_Root, {kKind, 0x83A349E8u, 5, IndexForm::Word, true}},
};

// The frame record starts from its first frame word and the new-frame byte goes down.
void StartFrameRecord(Caller& call, uint8_t* base, Arc& arc) {
  vela::Store8(base, GA(kNewFrame), 0);
  arc.SetA(0, GA(kFrameRecord));
  call(addr::CurObj_StartFrame);
}

}  // namespace objects::stage_props::five_kind

PUGIL_OBJECT_DISPATCHER(objects::stage_props::five_kind::kByKind, FiveKindOverlay_Root, 0)

// The animation list is the one in A0 as the pool runner left it, from its type table.
PPC_FUNC(FiveKindOverlay_ListStart) {
  using namespace objects::stage_props::five_kind;
  Caller call(ctx, base, addr::FiveKindOverlay_ListStart);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const uint32_t object = arc.A(6);
  arcade::NextState(base, object + kRoutine);
  vela::Store8(base, object + kAttribute, 2);
  arc.SetDL(0, 0);
  arc.SetDB(0, vela::Load8(base, object + kKind));
  call(addr::CurObj_StartAnimationFromListEx);
}

PPC_FUNC(FiveKindOverlay_RamFrameStart) {
  using namespace objects::stage_props::five_kind;
  Caller call(ctx, base, addr::FiveKindOverlay_RamFrameStart);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const uint32_t object = arc.A(6);
  arcade::NextState(base, object + kRoutine);
  vela::Store8(base, object + kAttribute, 4);
  StartFrameRecord(call, base, arc);
  call(addr::CurObj_CullAndDispatch);
}

PPC_FUNC(FiveKindOverlay_RamFrameRun) {
  using namespace objects::stage_props::five_kind;
  Caller call(ctx, base, addr::FiveKindOverlay_RamFrameRun);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const uint8_t raised = vela::Load8(base, GA(kNewFrame));
  arcade::SetResultFlags(arc, raised, arcade::Size::Byte);
  if (raised != 0) StartFrameRecord(call, base, arc);
  call(addr::CurObj_StepAnimation);
  call(addr::CurObj_CullAndDispatch);
}

// The frame is the one in A0 as the pool runner left it, from its type table.
PPC_FUNC(FiveKindOverlay_FrameOnce) {
  using namespace objects::stage_props::five_kind;
  Caller call(ctx, base, addr::FiveKindOverlay_FrameOnce);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const uint32_t object = arc.A(6);
  const uint8_t routine = vela::Load8(base, object + kRoutine);
  arcade::SetResultFlags(arc, routine, arcade::Size::Byte);
  if (routine == 0) {
    vela::Store8(base, object + kRoutine, 2);
    vela::Store8(base, object + kAttribute, 6);
    call(addr::CurObj_StartFrame);
  }
  call(addr::CurObj_CullAndDispatch);
}

}  // namespace guest
