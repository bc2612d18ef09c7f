// The engine natives on script objects: keyed timers and other tasks on the object's task list, the words of
// its control record, its event, its attachment to another object and the values of its display record;
// with the helpers of this range that the natives and the UI code share.
#include <cstdint>

#include "guest/core/call.h"
#include "guest/core/convert.h"
#include "guest/core/guest_values.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/ui_scripts/files/active_slots.h"
#include "guest/ui_scripts/interpreter/routines.h"
#include "guest/ui_scripts/runtime/script_tasks.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

using guest_values::Constant;
using script_tasks::Table;

namespace {

// Script object fields.
constexpr uint32_t kTransform = 16, kPlacement = 32, kLayout = 200, kControl = 220, kAttachment = 264;
constexpr uint32_t kEventId = 332, kTasks = 336, kTaskTail = 338, kLinked = 352;
// Control record fields, display record fields.
constexpr uint32_t kControlValue = 40, kControlSet = 64;
constexpr uint32_t kDisplayVector = 32, kDisplayFloat = 68;
// Task record fields of a keyed timer.
constexpr uint32_t kTimerId = 0, kTimerDuration = 4;
constexpr uint32_t kLiveStates = 0xF8;
// Data of the game executable.
constexpr uint32_t kEventDispatcher = 0x8480BD80u;
constexpr uint32_t kDefaultAttachVector = 0x8200DAF0u;
constexpr uint32_t kNoProgress = 0x82000A2Cu, kProgressScale = 0x82000E98u;
constexpr uint32_t kRateNumerator = 0x82000A30u, kSmallestDuration = 0x82000E1Cu;
constexpr uint32_t kDisplayDirty = 0x8000;
// The three state names and the state bits they clear.
struct StateName {
  uint32_t hash, bits;
};
constexpr StateName kStateNames[] = {{0x64A45EECu, 2}, {0x68DDF2FEu, 1}, {0xFB19DDB7u, 0x10000000u}};

// A task built in a local record and added to the object's own list; the handle is not kept.
void AddTask(Caller& call, uint8_t* base, uint32_t object, uint32_t handle, uint32_t record) {
  call(addr::TaskList_Add, {handle, object + kTasks, object, record});
  (void)base;
}

void RemoveTask(Caller& call, uint32_t object, uint32_t record) {
  call(addr::TaskList_Remove, {object + kTasks, record + script_tasks::kOwnHandle});
}

}  // namespace

// (object, target, value, vector) -> 1: attaches through the object's attachment record when it has one.
PPC_FUNC(ScriptObject_AttachTo) {
  Caller call(ctx, base, addr::ScriptObject_AttachTo);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t object = ctx.r3.u32, target = ctx.r4.u32, value = ctx.r5.u32, vector = ctx.r6.u32;
  const uint32_t attachment = vela::Load32(base, object + kAttachment);
  if (attachment != 0) call(addr::ScriptObject_Attach, {attachment, object, target, value, vector, 1});
  ctx.r3.u64 = 1;
}

// (object, value): posts the object's event with the value.
PPC_FUNC(Native_PostObjectEvent) {
  Caller call(ctx, base, addr::Native_PostObjectEvent);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t object = ctx.r3.u32, value = ctx.r4.u32;
  if (object == 0) return;
  const uint32_t event = vela::Load32(base, object + kEventId);
  if (event == 0) return;
  call(addr::UIScript_DispatchEventB, {vela::Load32(base, GA(kEventDispatcher)), event, object, value, 0, 0, 0});
}

// (object): releases the record the object owns and takes it out of its list.
PPC_FUNC(ScriptObject_ReleaseLinked) {
  Caller call(ctx, base, addr::ScriptObject_ReleaseLinked);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t object = ctx.r3.u32;
  const uint32_t linked = vela::Load32(base, object + kLinked);
  if (linked == 0) return;
  call(addr::LinkedRecord_Release, {linked});
  call(addr::AnimPlayer_UnlinkC, {linked});
  vela::Store32(base, object + kLinked, 0);
}

// (address of an object address) -> 1 when that object owns a linked record.
PPC_FUNC(ScriptObject_HasLinked) {
  ctx.r3.u64 = vela::Load32(base, vela::Load32(base, ctx.r3.u32) + kLinked) != 0 ? 1 : 0;
}

// The natives on the animation player an object owns (object, f1 for the setters): the player's own operation
// when there is one, nothing otherwise.
namespace {
void ForwardToPlayer(vela::PPCContext& ctx, uint8_t* base, uint32_t self, uint32_t operation) {
  const uint32_t player = vela::Load32(base, ctx.r3.u32 + kLinked);
  if (player == 0) return;
  Caller call(ctx, base, self);
  call.Tail(operation, {player});
}
}  // namespace

PPC_FUNC(AnimPlayer_NativeSetTimeScale) {
  ForwardToPlayer(ctx, base, addr::AnimPlayer_NativeSetTimeScale, addr::AnimPlayer_SetTimeScale);
}
PPC_FUNC(AnimPlayer_NativeSetSpeed) {
  ForwardToPlayer(ctx, base, addr::AnimPlayer_NativeSetSpeed, addr::AnimPlayer_SetSpeed);
}
PPC_FUNC(AnimPlayer_NativePause) { ForwardToPlayer(ctx, base, addr::AnimPlayer_NativePause, addr::AnimPlayer_Pause); }

// (task record) -> the next record of its list, or 0.
PPC_FUNC(TaskRecord_Next) {
  Caller call(ctx, base, addr::TaskRecord_Next);
  call.Tail(addr::HandleTable112_Get, {Table(base), ctx.r3.u32 + script_tasks::kNext});
}

// (task record) -> 1 for a keyed timer with a timer id.
PPC_FUNC(TaskRecord_IsKeyedTimer) {
  Caller call(ctx, base, addr::TaskRecord_IsKeyedTimer);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t record = ctx.r3.u32;
  const uint32_t type = call(addr::TimerTask_TypeHash);
  ctx.r3.u64 = vela::Load32(base, record + script_tasks::kKey) == type && vela::Load32(base, record + kTimerId) != 0;
}

// (object, value): the control record's operation with the value.
PPC_FUNC(Native_ControlCall) {
  Caller call(ctx, base, addr::Native_ControlCall);
  call.Tail(addr::ScreenFlow_RequestSceneForSlot, {vela::Load32(base, ctx.r3.u32 + kControl), ctx.r4.u32});
}

// (object, integer): the control record's value, marked set.
PPC_FUNC(Native_ControlSetValue) {
  const uint32_t control = vela::Load32(base, ctx.r3.u32 + kControl);
  vela::Store8(base, control + kControlSet, 1);
  vela::Store32(base, control + kControlValue, ctx.r4.u32);
}

// (object) -> the control record's value.
PPC_FUNC(Native_ControlGetValue) {
  ctx.r3.u64 = vela::Load32(base, vela::Load32(base, ctx.r3.u32 + kControl) + kControlValue);
}

// (object, parent data or 0): composes the object's display record and lays the object out.
PPC_FUNC(ScriptObject_UpdateDisplay) {
  Caller call(ctx, base, addr::ScriptObject_UpdateDisplay);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t object = ctx.r3.u32, parent = ctx.r4.u32;
  const uint32_t display = call.Virtual(object, 1);
  call(addr::Object_ClearStateFlags, {object, kDisplayDirty});
  if (display != 0) {
    const uint32_t transform = vela::Load32(base, object + kTransform);
    call(addr::DisplayRecord_Compose, {display, transform, parent != 0 ? parent : object + kPlacement, transform + 16});
  }
  call(addr::ScriptObject_Layout, {object + kLayout, object});
}

// (object, name hash, value) -> 1 when the object was attached to the named object.
PPC_FUNC(Native_AttachToNamed) {
  Caller call(ctx, base, addr::Native_AttachToNamed);
  StackFrame<0x60> frame(ctx, base, 0x20);
  const uint32_t object = ctx.r3.u32, name = ctx.r4.u32, value = ctx.r5.u32;
  const uint32_t target = call(addr::ScriptSlots_FindObject, {GA(active_slots::kGameRecordPtr), name});
  uint32_t attached = 0;
  if (target != 0) {
    const uint32_t vector = frame.Local(0);
    vela::GuestCopy(base, vector, GA(kDefaultAttachVector), 16);
    attached = call(addr::ScriptObject_AttachTo, {object, target, value, vector});
  }
  ctx.r3.u64 = attached;
}

// (object, float): the display record's float.
PPC_FUNC(Native_SetDisplayFloat68) {
  Caller call(ctx, base, addr::Native_SetDisplayFloat68);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t object = ctx.r3.u32;
  const double value = ctx.f1.f64;
  if (object == 0) return;
  const uint32_t display = call.Virtual(object, 1);
  if (display != 0) vela::StoreFloat(base, display + kDisplayFloat, float(value));
}

// (object, timer id) -> the newest keyed timer with the id (0: the default id), searched from the tail.
PPC_FUNC(ScriptObject_FindKeyedTimer) {
  Caller call(ctx, base, addr::ScriptObject_FindKeyedTimer);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t object = ctx.r3.u32;
  uint32_t id = ctx.r4.u32;
  if (id == 0) id = call(addr::TimerTask_DefaultKey);
  const uint32_t table = Table(base);
  uint32_t record = call(addr::HandleTable112_Lookup, {table, object + kTaskTail});
  while (record != 0 &&
         !(call(addr::TaskRecord_IsKeyedTimer, {record}) != 0 && vela::Load32(base, record + kTimerId) == id))
    record = call(addr::HandleTable112_Lookup, {table, record + script_tasks::kPrevious});
  ctx.r3.u64 = record;
}

// (object, timer id): removes the object's keyed timer with the id.
PPC_FUNC(Native_StopKeyedTimer) {
  Caller call(ctx, base, addr::Native_StopKeyedTimer);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t object = ctx.r3.u32, id = ctx.r4.u32;
  if (object == 0) return;
  const uint32_t record = call(addr::ScriptObject_FindKeyedTimer, {object, id});
  if (record != 0) RemoveTask(call, object, record);
}

// (object, timer id) -> how much of the keyed timer is left, scaled; the no-timer value without one.
PPC_FUNC(Native_TimerProgress) {
  Caller call(ctx, base, addr::Native_TimerProgress);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t object = ctx.r3.u32, id = ctx.r4.u32;
  const uint32_t record = object != 0 ? call(addr::ScriptObject_FindKeyedTimer, {object, id}) : 0;
  if (record == 0) {
    ctx.f1.f64 = Constant(base, kNoProgress);
    return;
  }
  const double d = double(vela::LoadFloat(base, record + kTimerDuration));
  const double e = double(vela::LoadFloat(base, record + script_tasks::kElapsed));
  ctx.f1.f64 = DivS(MulS(Constant(base, kProgressScale), SubS(d, e)), d);
}

// (object, task key): removes the first live task with the key, from the head.
PPC_FUNC(Native_StopFirstTaskWithKey) {
  Caller call(ctx, base, addr::Native_StopFirstTaskWithKey);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t object = ctx.r3.u32, key = ctx.r4.u32;
  if (object == 0) return;
  const uint32_t record = call(addr::HandleTable112_FindInChain, {object + kTasks, key, kLiveStates});
  if (record != 0) RemoveTask(call, object, record);
}

// (object, task key): removes every task with the key.
PPC_FUNC(Native_StopTasksWithKey) {
  Caller call(ctx, base, addr::Native_StopTasksWithKey);
  StackFrame<0x60> frame(ctx, base, 0x10);
  const uint32_t object = ctx.r3.u32, key = ctx.r4.u32;
  if (object == 0) return;
  const uint32_t table = Table(base), next = frame.Local(0);
  uint32_t record = call(addr::HandleTable112_Lookup, {table, object + kTasks});
  while (record != 0) {
    vela::Store16(base, next, vela::Load16(base, record + script_tasks::kNext));
    if (vela::Load32(base, record + script_tasks::kKey) == key) RemoveTask(call, object, record);
    record = call(addr::HandleTable112_Lookup, {table, next});
  }
}

// (object, name hash): clears the state bit the name stands for.
PPC_FUNC(Native_ClearStateByName) {
  Caller call(ctx, base, addr::Native_ClearStateByName);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t object = ctx.r3.u32, name = ctx.r4.u32;
  for (const StateName& s : kStateNames)
    if (s.hash == name) call(addr::Object_ClearStateFlags, {object, s.bits});
  // Any other name would only be warned about, in a line that is dropped.
}

// (object, a, b, c, d): the display record's vector.
PPC_FUNC(Native_SetDisplayVector) {
  Caller call(ctx, base, addr::Native_SetDisplayVector);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t object = ctx.r3.u32;
  const double v[4] = {ctx.f1.f64, ctx.f2.f64, ctx.f3.f64, ctx.f4.f64};
  if (object == 0) return;
  const uint32_t display = call.Virtual(object, 1);
  if (display == 0) return;
  for (uint32_t i = 0; i < 4; ++i) vela::StoreFloat(base, display + kDisplayVector + 4 * i, float(v[i]));
}

// (engine object) -> r3 the bone count of the skeleton its slot 2 answers (word +8 of the record the answer's
// first word names), or 0 when the slot answers none.
PPC_FUNC(Object_GetBoneCount) {
  constexpr uint32_t kSkeletonSlot = 2, kBoneCount = 8;
  Caller call(ctx, base, addr::Object_GetBoneCount);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t answer = call.Virtual(ctx.r3.u32, kSkeletonSlot);
  ctx.r3.u64 = answer == 0 ? 0 : vela::Load32(base, vela::Load32(base, answer) + kBoneCount);
}

// (object, duration): a rate task whose rate is the numerator over the duration (at least the smallest).
PPC_FUNC(Native_StartRateTask) {
  Caller call(ctx, base, addr::Native_StartRateTask);
  StackFrame<0x60> frame(ctx, base, script_tasks::kRecordBytes + 16);
  const uint32_t object = ctx.r3.u32;
  const double duration = ctx.f1.f64, smallest = Constant(base, kSmallestDuration);
  if (object == 0) return;
  const double rate = DivS(Constant(base, kRateNumerator), duration > smallest ? duration : smallest);
  const uint32_t record = frame.Local(0), handle = frame.Local(script_tasks::kRecordBytes);
  ctx.f1.f64 = rate;
  call(addr::RateTask_Build, {record, 0, 1});
  AddTask(call, base, object, handle, record);
}

// (object, a, b, flag): a pair task.
PPC_FUNC(Native_StartPairTask) {
  Caller call(ctx, base, addr::Native_StartPairTask);
  StackFrame<0x60> frame(ctx, base, script_tasks::kRecordBytes + 16);
  const uint32_t object = ctx.r3.u32, flag = ctx.r6.u32 & 0xFF;
  const double a = ctx.f1.f64, b = ctx.f2.f64;
  if (object == 0) return;
  const uint32_t record = frame.Local(0), handle = frame.Local(script_tasks::kRecordBytes);
  call(addr::PairTask_Build, {record, 0, 0, flag}, {a, b});
  AddTask(call, base, object, handle, record);
}

// (object, duration, timer id): replaces the object's keyed timer of the id with a new one.
PPC_FUNC(Native_StartKeyedTimer) {
  Caller call(ctx, base, addr::Native_StartKeyedTimer);
  StackFrame<0x60> frame(ctx, base, script_tasks::kRecordBytes + 16);
  const uint32_t object = ctx.r3.u32, id = ctx.r5.u32;
  const double duration = ctx.f1.f64;
  if (object == 0) return;
  const uint32_t old = call(addr::ScriptObject_FindKeyedTimer, {object, id});
  if (old != 0) RemoveTask(call, object, old);
  const uint32_t record = frame.Local(0), handle = frame.Local(script_tasks::kRecordBytes);
  call(addr::TimerTask_Build, {record, 0, id, 1}, {duration});
  AddTask(call, base, object, handle, record);
}

// (object): removes every keyed timer of the object.
PPC_FUNC(Native_StopKeyedTimers) {
  Caller call(ctx, base, addr::Native_StopKeyedTimers);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t object = ctx.r3.u32;
  const uint32_t type = call(addr::TimerTask_TypeHash);
  call(addr::Native_StopTasksWithKey, {object, type});
}

// (holder address, index) -> the 64-byte entry of the held record's array, or 0 without a record.
// PairTable_FindKey(address of the table's word, key): the index of the first 8-byte entry whose first word
// is the key, -1 when there is no table, its count (+8) is 0 or less, or no entry holds the key. The record
// keeps the address of its entries at +12.
PPC_FUNC(PairTable_FindKey) {
  const uint32_t holder = ctx.r3.u32, key = ctx.r4.u32;
  const uint32_t record = holder != 0 ? vela::Load32(base, holder) : 0;
  ctx.r3.u64 = S(-1);
  if (record == 0) return;
  const int32_t count = int32_t(vela::Load32(base, record + 8));
  const uint32_t entries = vela::Load32(base, record + 12);
  for (int32_t i = 0; i < count; ++i) {
    if (vela::Load32(base, entries + 8 * uint32_t(i)) == key) {
      ctx.r3.u64 = uint32_t(i);
      return;
    }
  }
}

PPC_FUNC(Array64_Entry) {
  const uint32_t record = vela::Load32(base, ctx.r3.u32);
  ctx.r3.u64 = record != 0 ? vela::Load32(base, record + 4) + 64 * ctx.r4.u32 : 0;
}

}  // namespace guest
