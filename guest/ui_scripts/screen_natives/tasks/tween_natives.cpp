// The tween natives: a script starts a pulse or a move on a bound object or a node in the tween list of a
// slot, or stops the oldest tween still running on one.
#include <cstdint>

#include "guest/core/call.h"
#include "guest/core/convert.h"
#include "guest/core/guest_values.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/ui_scripts/files/file_layer.h"
#include "guest/ui_scripts/runtime/script_runtime.h"
#include "guest/ui_scripts/screen_natives/tasks/routines.h"
#include "guest/ui_scripts/screen_natives/tasks/tasks.h"
#include "runtime/vela/ppc/memory.h"

namespace guest::script_tasks {

namespace tween_natives_detail {

// The game record's word +8012 holds the slots' tween lists, one 16-byte cell per slot.
inline constexpr uint32_t kTweenListsField = 8012, kTweenListBytes = 16;
// The task states a stop finds: added, beginning, running, finishing and finished.
inline constexpr uint32_t kLiveStates = 0xF8;
// The natives' locals: the 112-byte template, the handle word and the copy of the value word.
inline constexpr uint32_t kTemplate = 0, kHandle = 112, kValueCopy = 116, kLocals = 128;

// The tween list of a slot; the slot is not checked against anything.
uint32_t TweenList(const uint8_t* base, uint32_t slot) {
  const uint32_t record = vela::Load32(base, GA(script_runtime::GameRecordPtr));
  return vela::Load32(base, record + kTweenListsField) + kTweenListBytes * slot;
}

// The slot byte of a slot entry or slot item reference as the script passes it.
uint32_t SlotByte(uint32_t value) { return (value >> 8) & 0xFFu; }

bool SlotPasses(Caller& call, uint32_t slot) { return call(addr::ReturnTrueStoreArg, {slot}) != 0; }

using PulseBuilder = uint32_t (*)(Caller&, uint8_t*, uint32_t, uint32_t, double, double, double);
using MoveBuilder = uint32_t (*)(Caller&, uint8_t*, uint32_t, uint32_t, double, double);

// (value, target, f period, f level A, f level B): the pulse's rate is one over the period, and a period no
// longer than the shortest one runs at the shortest one.
void StartPulse(vela::PPCContext& ctx, uint8_t* base, PulseBuilder build) {
  Caller call(ctx, base, file_layer::kUnplacedRoutine);
  StackFrame<0x60> frame(ctx, base, kLocals);
  const uint32_t value = ctx.r3.u32, target = ctx.r4.u32;
  const double period = double(float(ctx.f1.f64)), a = ctx.f2.f64, b = ctx.f3.f64;
  if (target == 0) return;
  vela::Store32(base, frame.Local(kValueCopy), value);
  const uint32_t slot = ScriptValue_Slot(call, ctx, base, frame.Local(kValueCopy));
  if (!SlotPasses(call, slot)) return;
  const double shortest = guest_values::Constant(base, kTweenMinPeriod);
  const double rate = DivS(1.0, period > shortest ? period : shortest);
  const uint32_t list = TweenList(base, slot);
  build(call, base, frame.Local(kTemplate), target, rate, a, b);
  call(addr::TaskList_AddBack, {frame.Local(kHandle), list, 0, frame.Local(kTemplate)});
}

// (value, target, f target value, f duration).
void StartMove(vela::PPCContext& ctx, uint8_t* base, MoveBuilder build) {
  Caller call(ctx, base, file_layer::kUnplacedRoutine);
  StackFrame<0x60> frame(ctx, base, kLocals);
  const uint32_t value = ctx.r3.u32, target = ctx.r4.u32;
  const double to = ctx.f1.f64, duration = ctx.f2.f64;
  if (target == 0) return;
  const uint32_t slot = SlotByte(value);
  if (!SlotPasses(call, slot)) return;
  const uint32_t list = TweenList(base, slot);
  build(call, base, frame.Local(kTemplate), target, to, duration);
  call(addr::TaskList_AddBack, {frame.Local(kHandle), list, 0, frame.Local(kTemplate)});
}

// (value, target): the first task of the list from the front whose key is the hash of the name and whose
// state is a live one is killed. `name_of` gives the name's address, 0 when the target has none.
template <typename NameOf>
void Stop(vela::PPCContext& ctx, uint8_t* base, NameOf name_of) {
  Caller call(ctx, base, file_layer::kUnplacedRoutine);
  StackFrame<0x60> frame(ctx, base, kLocals);
  const uint32_t value = ctx.r3.u32, target = ctx.r4.u32;
  if (target == 0) return;
  const uint32_t slot = SlotByte(value);
  if (!SlotPasses(call, slot)) return;
  const uint32_t list = TweenList(base, slot);
  const uint32_t name = name_of(target);
  if (name == 0) return;
  const uint32_t key = call(addr::HashName, {name});
  const uint32_t task = call(addr::HandleTable112_FindInChain, {list, key, kLiveStates});
  if (task == 0) return;
  vela::Store16(base, frame.Local(kHandle), vela::Load16(base, task + kTaskHandles + 4));
  call(addr::TaskList_Kill, {list, frame.Local(kHandle)});
}

}  // namespace tween_natives_detail

}  // namespace guest::script_tasks

namespace guest {

namespace tnd = script_tasks::tween_natives_detail;

PPC_FUNC(Tween_PulseBound) { tnd::StartPulse(ctx, base, script_tasks::TweenPulse_InitForBound); }
PPC_FUNC(Tween_PulseNode) { tnd::StartPulse(ctx, base, script_tasks::TweenPulse_InitForNode); }
PPC_FUNC(Tween_MoveBound) { tnd::StartMove(ctx, base, script_tasks::TweenMove_InitForBound); }
PPC_FUNC(Tween_MoveNode) { tnd::StartMove(ctx, base, script_tasks::TweenMove_InitForNode); }

PPC_FUNC(Tween_StopBound) {
  tnd::Stop(ctx, base, [](uint32_t object) { return object + script_tasks::kBoundName; });
}

// The node's name is the text its description record names.
PPC_FUNC(Tween_StopNode) {
  tnd::Stop(ctx, base, [base](uint32_t node) {
    const uint32_t record = vela::Load32(base, node + script_tasks::kNodeRecord);
    return record != 0 ? vela::Load32(base, record + script_tasks::kRecordName) : 0u;
  });
}

}  // namespace guest
