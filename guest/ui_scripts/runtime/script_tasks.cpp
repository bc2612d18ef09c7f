// The script task table and task lists. Tasks are 112-byte records of one global table, named by handles that
// carry a serial number so that a handle kept after its task was freed finds nothing; each owner keeps its
// tasks in a doubly linked list that it runs with a time step. A list being run does not unlink at once: a
// task released during the run is marked and unlinked afterwards.
#include <cstdint>

#include "guest/core/call.h"
#include "guest/core/convert.h"
#include "guest/core/guest_values.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/ui_scripts/runtime/routines.h"
#include "guest/ui_scripts/runtime/script_tasks.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

using namespace script_tasks;

namespace script_tasks {

uint32_t Table(const uint8_t* base) { return vela::Load32(base, GA(HandleTable112Ptr)); }

}  // namespace script_tasks

namespace {

uint16_t Half(const uint8_t* base, uint32_t at) { return vela::Load16(base, at); }
void SetHalf(uint8_t* base, uint32_t at, uint16_t v) { vela::Store16(base, at, v); }
uint8_t State(const uint8_t* base, uint32_t record) { return vela::Load8(base, record + kState); }
void SetState(uint8_t* base, uint32_t record, uint8_t state) { vela::Store8(base, record + kState, state); }
uint32_t RecordAt(uint32_t table, uint32_t index) { return table + kRecordBytes * index; }
uint32_t RecordOf(uint32_t table, uint16_t handle) {
  return NamesRecord(handle) ? RecordAt(table, handle & 0x1FF) : 0;
}
bool Busy(const uint8_t* base, uint32_t list) { return (Half(base, list + kFlags) & kBusy) != 0; }
void SetFlag(uint8_t* base, uint32_t list, uint16_t flag, bool on) {
  const uint16_t flags = Half(base, list + kFlags);
  SetHalf(base, list + kFlags, on ? uint16_t(flags | flag) : uint16_t(flags & ~flag));
}
void Nest(uint8_t* base, uint32_t list, int32_t by) {
  vela::Store32(base, list + kNesting, uint32_t(WrapAdd(int32_t(vela::Load32(base, list + kNesting)), by)));
}
double StartStep(const uint8_t* base) { return guest_values::Constant(base, kStartStep); }

uint32_t Step(Caller& call, vela::PPCContext& ctx, uint32_t record, double step) {
  ctx.f1.f64 = step;
  return call(addr::TaskRecord_RunCallback, {record});
}

// A task whose callback answered that it has finished: released, then unlinked at once or after the run.
void Finished(Caller& call, uint8_t* base, uint32_t list, uint32_t record) {
  call(addr::TaskRecord_Release, {list, record});
  if (Busy(base, list))
    SetFlag(base, list, kReleasePending, true);
  else
    call(addr::TaskList_Unlink, {list, record});
}

// A task made from a template, linked at the front or the back of the list, given its first call; a task
// that its first call finishes is released at once (or after the run). Its handle, or 0xFFFF, goes to `out`.
void AddTask(Caller& call, vela::PPCContext& ctx, uint8_t* base, uint32_t out, uint32_t list, uint32_t user_word,
             uint32_t source, bool front) {
  Nest(base, list, 1);
  uint16_t handle = kNoTask;
  const uint32_t record = call(addr::TaskTable_Alloc, {list, source});
  if (record != 0) {
    vela::Store32(base, record + kUserWord, user_word);
    const uint32_t table = Table(base);
    const uint16_t own = Half(base, record + kOwnHandle);
    const uint32_t end = call(addr::HandleTable112_Lookup, {table, list + (front ? kFirst : kLast)});
    if (end == 0) {
      SetHalf(base, list + (front ? kLast : kFirst), own);
    } else {
      SetHalf(base, end + (front ? kPrevious : kNext), own);
      SetHalf(base, record + (front ? kNext : kPrevious), Half(base, end + kOwnHandle));
    }
    SetHalf(base, list + (front ? kFirst : kLast), own);
    SetHalf(base, list + kCount, uint16_t(Half(base, list + kCount) + 1));
    SetState(base, record, kAdding);
    if (Step(call, ctx, record, StartStep(base)) == kAnswerFinished)
      Finished(call, base, list, record);
    else
      SetState(base, record, kNew);
    handle = Half(base, record + kOwnHandle);
  }
  SetHalf(base, out, handle);
  Nest(base, list, -1);
}

}  // namespace

// (record, step) -> the callback's answer, 3 without a callback; the step is added to the elapsed time first.
PPC_FUNC(TaskRecord_RunCallback) {
  Caller call(ctx, base, addr::TaskRecord_RunCallback);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t record = ctx.r3.u32;
  const double step = ctx.f1.f64;
  const uint32_t callback = vela::Load32(base, record + kCallback);
  if (callback == 0) {
    ctx.r3.u64 = kAnswerFinished;
    return;
  }
  vela::StoreFloat(base, record + kElapsed, float(AddS(double(vela::LoadFloat(base, record + kElapsed)), step)));
  ctx.f1.f64 = step;
  const uint32_t answer = call.At(callback, {record, vela::Load32(base, record + kUserWord)});
  vela::Store8(base, record + kAnswer, uint8_t(answer));
  ctx.r3.u64 = S(int32_t(answer));
}

// (table, handle address) -> the record of the handle's index, without the serial test; 0 for none.
PPC_FUNC(HandleTable112_Lookup) {
  ctx.r3.u64 = RecordOf(ctx.r3.u32, Half(base, ctx.r4.u32));
}

// (table, handle address) -> 1 when the handle names a record whose own handle is the handle.
PPC_FUNC(HandleTable112_IsValid) {
  const uint16_t handle = Half(base, ctx.r4.u32);
  const uint32_t record = RecordOf(ctx.r3.u32, handle);
  ctx.r3.u64 = record != 0 && Half(base, record + kOwnHandle) == handle ? 1 : 0;
}

// (table, handle address): clears the record and returns its index to the free stack.
PPC_FUNC(TaskTable_Free) {
  Caller call(ctx, base, addr::TaskTable_Free);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t table = ctx.r3.u32, handle_address = ctx.r4.u32;
  if (call(addr::HandleTable112_IsValid, {table, handle_address}) == 0) return;
  const uint32_t index = Half(base, handle_address) & 0x1FF;
  const uint32_t record = RecordAt(table, index);
  vela::GuestFill(base, record, 0, kDataBytes);
  vela::Store32(base, record + kElapsed, vela::Load32(base, GA(kStartStep)));
  for (uint32_t field : {kKey, kUserWord, kCallback, kOwner}) vela::Store32(base, record + field, 0);
  for (uint32_t field : {kNext, kPrevious, kOwnHandle}) SetHalf(base, record + field, kNoTask);
  vela::Store8(base, record + kAnswer, 0);
  SetState(base, record, kFree);
  const int32_t top = int32_t(vela::Load32(base, table + kFreeTop));
  if (top + 1 == int32_t(kRecords)) return;  // the stack is full
  vela::Store32(base, table + kFreeTop, uint32_t(top + 1));
  vela::Store32(base, table + kFreeStack + 4 * uint32_t(top + 1), index);
}

// (owner, record): the task's final call (state 64), then state 128; nothing for a released task.
PPC_FUNC(TaskRecord_Release) {
  Caller call(ctx, base, addr::TaskRecord_Release);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t record = ctx.r4.u32;
  if (State(base, record) == kReleased) return;
  SetState(base, record, kReleasing);
  Step(call, ctx, record, StartStep(base));
  SetState(base, record, kReleased);
}

// (list, handle address) -> 1 when the handle's record is met walking the list forward.
PPC_FUNC(TaskList_Contains) {
  Caller call(ctx, base, addr::TaskList_Contains);
  StackFrame<0x60> frame(ctx, base, 0x10);
  const uint32_t list = ctx.r3.u32, handle_address = ctx.r4.u32;
  const uint32_t table = Table(base);
  const uint32_t target = call(addr::HandleTable112_Lookup, {table, handle_address});
  uint32_t found = 0;
  if (target != 0) {
    for (uint32_t cur = call(addr::HandleTable112_Lookup, {table, list + kFirst}); cur != 0;
         cur = call(addr::HandleTable112_Get, {table, cur + kNext})) {
      if (cur == target) {
        found = 1;
        break;
      }
    }
  }
  ctx.r3.u64 = found;
}

// (record) -> 1 when the record is in use but its owner's list does not hold it (without an owner: unless
// its state is 1).
PPC_FUNC(TaskRecord_IsStray) {
  Caller call(ctx, base, addr::TaskRecord_IsStray);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t record = ctx.r3.u32;
  const uint8_t state = State(base, record);
  const uint32_t owner = vela::Load32(base, record + kOwner);
  uint32_t stray = 0;
  if (state != kFree) {
    stray = owner != 0 ? (call(addr::TaskList_Contains, {owner, record + kOwnHandle}) == 0 ? 1 : 0)
                       : (state != kAllocated ? 1 : 0);
  }
  ctx.r3.u64 = stray;
}

// (table, owner): frees every record in use that the owner owns, without callbacks.
PPC_FUNC(TaskTable_FreeAllOfOwner) {
  Caller call(ctx, base, addr::TaskTable_FreeAllOfOwner);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t table = ctx.r3.u32, owner = ctx.r4.u32;
  for (uint32_t i = 0; i < kRecords; ++i) {
    const uint32_t record = RecordAt(table, i);
    if (State(base, record) == kFree || vela::Load32(base, record + kOwner) != owner) continue;
    SetState(base, record, kReleased);
    call(addr::TaskTable_Free, {table, record + kOwnHandle});
  }
}

void script_tasks::HandleTable112_Alloc(Caller& call, uint8_t* base, uint32_t out, uint32_t table) {
  if (int32_t(vela::Load32(base, table + kFreeTop)) < 0) HandleTable112_Collect(call, base, table);
  const int32_t top = int32_t(vela::Load32(base, table + kFreeTop));
  if (top < 0) {
    SetHalf(base, out, kNoTask);
    return;
  }
  const uint32_t slot = table + kFreeStack + 4 * uint32_t(top);
  const uint32_t index = vela::Load32(base, slot);
  vela::Store32(base, slot, 0xFFFFFFFFu);
  vela::Store32(base, table + kFreeTop, uint32_t(top - 1));
  const uint32_t serial = vela::Load32(base, table + kSerial);
  const uint16_t handle = uint16_t((serial << 9) | (index & 0x1FF));
  vela::Store32(base, table + kSerial, serial + 1 > 127 ? 1 : serial + 1);
  const uint32_t record = RecordAt(table, index & 0x1FF);
  SetHalf(base, record + kOwnHandle, handle);
  SetState(base, record, kAllocated);
  SetHalf(base, out, handle);
}

void script_tasks::HandleTable112_Collect(Caller& call, uint8_t* base, uint32_t table) {
  for (uint32_t i = 0; i < kRecords; ++i) {
    const uint32_t record = RecordAt(table, i);
    if (State(base, record) == kFree) continue;
    if ((Half(base, record + kOwnHandle) & 0x1FF) == i && call(addr::TaskRecord_IsStray, {record}) == 0) continue;
    SetState(base, record, kReleased);
    call(addr::TaskTable_Free, {table, record + kOwnHandle});
  }
}

void script_tasks::HandleTable112_FindOwnedBy(uint8_t* base, uint32_t out, uint32_t table, uint32_t owner,
                                              uint32_t start) {
  const uint16_t from = Half(base, start);
  for (uint32_t i = NamesRecord(from) ? (from & 0x1FF) : 0; i < kRecords; ++i) {
    const uint32_t record = RecordAt(table, i);
    if (State(base, record) != kFree && (Half(base, record + kOwnHandle) & 0x1FF) == i &&
        vela::Load32(base, record + kOwner) == owner) {
      SetHalf(base, out, Half(base, record + kOwnHandle));
      return;
    }
  }
  SetHalf(base, out, kNoTask);
}

// (owner, template) -> a new record owned by the list, filled from the template; 0 without a callback or a
// free record.
PPC_FUNC(TaskTable_Alloc) {
  Caller call(ctx, base, addr::TaskTable_Alloc);
  StackFrame<0x60> frame(ctx, base, 0x10);
  const uint32_t owner = ctx.r3.u32, source = ctx.r4.u32;
  uint32_t record = 0;
  if (vela::Load32(base, source + kCallback) != 0) {
    const uint32_t table = Table(base);
    HandleTable112_Alloc(call, base, frame.Local(0), table);
    const uint16_t handle = Half(base, frame.Local(0));
    if (NamesRecord(handle)) {
      record = RecordAt(table, handle & 0x1FF);
      vela::GuestCopy(base, record, source, kDataBytes);
      for (uint32_t field : {kKey, kUserWord, kCallback, kElapsed})
        vela::Store32(base, record + field, vela::Load32(base, source + field));
      vela::Store8(base, record + kAnswer, vela::Load8(base, source + kAnswer));
      SetState(base, record, State(base, source));
      vela::Store32(base, record + kOwner, owner);
    }
  }
  ctx.r3.u64 = record;
}

// (list, record): a new task's start call; 3 releases it, anything else makes it run.
PPC_FUNC(TaskList_StartTask) {
  Caller call(ctx, base, addr::TaskList_StartTask);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t list = ctx.r3.u32, record = ctx.r4.u32;
  if (Step(call, ctx, record, StartStep(base)) == kAnswerFinished) {
    call(addr::TaskRecord_Release, {list, record});
    SetFlag(base, list, kReleasePending, true);
  } else {
    SetState(base, record, kRunning);
  }
}

// (list, record): unless the list is being run, unlinks the record, frees it and counts it out.
PPC_FUNC(TaskList_Unlink) {
  Caller call(ctx, base, addr::TaskList_Unlink);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t list = ctx.r3.u32, record = ctx.r4.u32;
  if (Busy(base, list)) return;
  const uint32_t table = Table(base);
  const uint16_t own = Half(base, record + kOwnHandle);
  const uint16_t first = Half(base, list + kFirst), last = Half(base, list + kLast);
  const uint32_t next = call(addr::HandleTable112_Lookup, {table, record + kNext});
  const uint32_t previous = call(addr::HandleTable112_Lookup, {table, record + kPrevious});
  if (own == first && own == last) {
    SetHalf(base, list + kFirst, kNoTask);
    SetHalf(base, list + kLast, kNoTask);
  } else if (own == first) {
    SetHalf(base, next + kPrevious, kNoTask);
    SetHalf(base, list + kFirst, Half(base, next + kOwnHandle));
  } else if (own == last) {
    SetHalf(base, previous + kNext, kNoTask);
    SetHalf(base, list + kLast, Half(base, previous + kOwnHandle));
  } else {
    SetHalf(base, previous + kNext, Half(base, next + kOwnHandle));
    SetHalf(base, next + kPrevious, Half(base, previous + kOwnHandle));
  }
  call(addr::TaskTable_Free, {table, record + kOwnHandle});
  SetHalf(base, list + kCount, uint16_t(Half(base, list + kCount) - 1));
}

// (list, handle address) -> 1 when a live task was released (and unlinked, or left for after the run).
PPC_FUNC(TaskList_Remove) {
  Caller call(ctx, base, addr::TaskList_Remove);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t list = ctx.r3.u32, handle_address = ctx.r4.u32;
  Nest(base, list, 1);
  const uint32_t table = Table(base);
  uint32_t removed = 0;
  if (call(addr::HandleTable112_IsValid, {table, handle_address}) != 0) {
    const uint32_t record = call(addr::HandleTable112_Lookup, {table, handle_address});
    if (record != 0) {
      Finished(call, base, list, record);
      removed = 1;
    }
  }
  Nest(base, list, -1);
  ctx.r3.u64 = removed;
}

// (list): when releases are pending, gives releasing tasks their final call and unlinks the released ones.
PPC_FUNC(TaskList_ProcessPending) {
  Caller call(ctx, base, addr::TaskList_ProcessPending);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t list = ctx.r3.u32;
  if (!(Half(base, list + kFlags) & kReleasePending)) return;
  const uint32_t table = Table(base);
  for (uint32_t record = call(addr::HandleTable112_Lookup, {table, list + kFirst}); record != 0;) {
    const uint32_t next = call(addr::HandleTable112_Lookup, {table, record + kNext});
    const uint8_t state = State(base, record);
    if (state == kReleasing)
      call(addr::TaskRecord_Release, {list, record});
    else if (state == kReleased)
      call(addr::TaskList_Unlink, {list, record});
    record = next;
  }
  SetFlag(base, list, kReleasePending, false);
}

// (list, step): starts the new tasks and steps the running ones, from the first to the one that was last when
// the run began.
PPC_FUNC(TaskList_Run) {
  Caller call(ctx, base, addr::TaskList_Run);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t list = ctx.r3.u32;
  const double step = ctx.f1.f64;
  if (Half(base, list + kFlags) & kReleasePending) call(addr::TaskList_ProcessPending, {list});
  if (Busy(base, list)) return;
  const uint32_t table = Table(base);
  uint32_t record = call(addr::HandleTable112_Lookup, {table, list + kFirst});
  if (record == 0) return;
  const uint32_t last = call(addr::HandleTable112_Lookup, {table, list + kLast});
  SetFlag(base, list, kBusy, true);
  for (;;) {
    if (State(base, record) == kNew) {
      call(addr::TaskList_StartTask, {list, record});
      if (!Busy(base, list)) return;  // the list was torn down by the callback
    }
    if (State(base, record) == kRunning) {
      const uint32_t answer = Step(call, ctx, record, step);
      if (!Busy(base, list)) return;
      if (answer == kAnswerFinished) {
        call(addr::TaskRecord_Release, {list, record});
        SetFlag(base, list, kReleasePending, true);
      } else if (answer != kAnswerContinue) {
        break;
      }
    }
    if (record == last) break;
    record = call(addr::HandleTable112_Lookup, {table, record + kNext});
    if (record == 0) break;
  }
  SetFlag(base, list, kBusy, false);
  call(addr::TaskList_ProcessPending, {list});
}

namespace {

// The first task from the handle at `start` along the links at `link` whose state has a bit of the mask and
// whose key is the key; 0 when none.
uint32_t FindInChain(Caller& call, uint8_t* base, uint32_t start, uint32_t link, uint32_t key, uint8_t mask) {
  const uint32_t table = Table(base);
  uint32_t record = call(addr::HandleTable112_Lookup, {table, start});
  while (record != 0 && !((State(base, record) & mask) && vela::Load32(base, record + kKey) == key))
    record = call(addr::HandleTable112_Lookup, {table, record + link});
  return record;
}

}  // namespace

// (first-handle address, key, state mask): the search walking forward from the first task.
PPC_FUNC(HandleTable112_FindInChain) {
  Caller call(ctx, base, addr::HandleTable112_FindInChain);
  StackFrame<0x60> frame(ctx, base);
  ctx.r3.u64 = FindInChain(call, base, ctx.r3.u32, kNext, ctx.r4.u32, uint8_t(ctx.r5.u32));
}

// (list, key, state mask): the same search from the last task backwards.
PPC_FUNC(HandleTable112_FindInChainFromTail) {
  Caller call(ctx, base, addr::HandleTable112_FindInChainFromTail);
  StackFrame<0x60> frame(ctx, base);
  ctx.r3.u64 = FindInChain(call, base, ctx.r3.u32 + kLast, kPrevious, ctx.r4.u32, uint8_t(ctx.r5.u32));
}

// (handle out, list, user word, template): a new task at the front of the list, given its first call.
PPC_FUNC(BehaviourChain_AddHead) {
  Caller call(ctx, base, addr::BehaviourChain_AddHead);
  StackFrame<0x60> frame(ctx, base);
  AddTask(call, ctx, base, ctx.r3.u32, ctx.r4.u32, ctx.r5.u32, ctx.r6.u32, true);
}

// (handle out, list, user word, template): a new task at the back of the list, given its first call.
PPC_FUNC(TaskList_Add) {
  Caller call(ctx, base, addr::TaskList_Add);
  StackFrame<0x60> frame(ctx, base);
  AddTask(call, ctx, base, ctx.r3.u32, ctx.r4.u32, ctx.r5.u32, ctx.r6.u32, false);
}

// (list): releases every task of the list, then unlinks them unless the list is being run.
PPC_FUNC(TaskList_ReleaseAll) {
  Caller call(ctx, base, addr::TaskList_ReleaseAll);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t list = ctx.r3.u32;
  if (Half(base, list + kCount) == 0) return;
  const uint32_t table = Table(base);
  for (uint32_t record = call(addr::HandleTable112_Lookup, {table, list + kFirst}); record != 0;
       record = call(addr::HandleTable112_Lookup, {table, record + kNext}))
    call(addr::TaskRecord_Release, {list, record});
  SetFlag(base, list, kReleasePending, true);
  if (!Busy(base, list)) call(addr::TaskList_ProcessPending, {list});
}

void script_tasks::TaskList_AddFront(Caller& call, vela::PPCContext& ctx, uint8_t* base, uint32_t out,
                                     uint32_t list, uint32_t user_word, uint32_t task_template) {
  AddTask(call, ctx, base, out, list, user_word, task_template, true);
}

void script_tasks::TaskList_Init(Caller& call, uint8_t* base, uint32_t list) {
  const uint32_t table = Table(base);
  if (table != 0) {
    const uint32_t first = RecordOf(table, Half(base, list + kFirst));
    if (first != 0 && vela::Load32(base, first + kOwner) == list) call(addr::TaskList_ReleaseAll, {list});
  }
  SetHalf(base, list + kFirst, kNoTask);
  SetHalf(base, list + kLast, kNoTask);
  SetHalf(base, list + kCount, 0);
  SetHalf(base, list + kFlags, 0);
  vela::Store32(base, list + kNesting, 0);
}

void script_tasks::TaskList_Destroy(Caller& call, uint8_t* base, uint32_t list) {
  SetFlag(base, list, kBusy, false);
  call(addr::TaskList_ReleaseAll, {list});
  const uint32_t table = Table(base);
  if (table != 0) call(addr::TaskTable_FreeAllOfOwner, {table, list});
}

void script_tasks::TaskList_KillAllThunk(Caller& call, uint32_t list) { call(addr::TaskList_ReleaseAll, {list}); }

}  // namespace guest
