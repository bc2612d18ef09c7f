// The small engine natives of the script binding layer: virtual calls and events on script objects, the
// task test, the kind-16 record words, the track player's list accessors and the accumulator natives.
#include <bit>
#include <cstdint>

#include "guest/core/call.h"
#include "guest/core/convert.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/ui_scripts/interpreter/routines.h"
#include "guest/ui_scripts/interpreter/script_vm.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace {

constexpr uint32_t kTaskList = 336;
constexpr uint32_t kTaskStates = 0x38;
constexpr uint32_t kHandlerBlock = 212, kBlockHandlers = 108, kObjectHandlers = 96;
constexpr uint32_t kEventHandlerKinds = 0x3C000000u;
constexpr uint32_t kNoEvent = 0xFFFFFFFFu;
// The track player: its address word, entry count and table, list flags; entries 540 bytes apart.
constexpr uint32_t kTrackPlayer = 0x848189CCu;
constexpr uint32_t kTrackCount = 0x2C, kTrackEntries = 0x30, kTrackFlags = 0x94, kTrackEntryBytes = 540;
constexpr uint32_t kRandomRow = 4;
constexpr uint32_t kSlotObjectKey = 0x7000B34Bu;

uint32_t Accumulator(const uint8_t* base) { return vela::Load32(base, GA(script_vm::ScriptVM_Accumulator)); }
void SetAccumulator(uint8_t* base, uint32_t v) { vela::Store32(base, GA(script_vm::ScriptVM_Accumulator), v); }

// The column word of track entry `index`, or -1 past the entry count.
uint32_t TrackColumn(const uint8_t* base, uint32_t index, uint32_t field) {
  const uint32_t player = vela::Load32(base, GA(kTrackPlayer));
  if (int32_t(index) >= int32_t(vela::Load32(base, player + kTrackCount))) return 0xFFFFFFFFu;
  return vela::Load32(base, vela::Load32(base, player + kTrackEntries) + kTrackEntryBytes * index + field);
}

// Sets or clears the bit value 2 of the flag word of the module object entry a kind-23 value names.
void SetSlotObjectFlag2(Caller& call, uint8_t* base, uint32_t value, uint32_t key, bool on) {
  const uint32_t entry = call(addr::ScriptValue_ResolveSlotEntry, {value});
  if (entry == 0 || key != kSlotObjectKey) return;
  const uint32_t flags = vela::Load32(base, entry + 76);
  vela::Store32(base, entry + 76, on ? flags | 2u : flags & ~2u);
}

}  // namespace

// (key, pad) -> the first system action bound to the key.
PPC_FUNC(Native_InputFirstSystemAction) {
  Caller call(ctx, base, addr::Native_InputFirstSystemAction);
  call.Tail(addr::InputMap_GetSystemAction, {ctx.r3.u32, 0, ctx.r4.u32});
}

// (object, integer): the object's integer value.
PPC_FUNC(Native_ObjectSetInt) {
  Caller call(ctx, base, addr::Native_ObjectSetInt);
  call.Tail(addr::ScriptObject_SetInt, {ctx.r3.u32, ctx.r4.u32});
}

// (object, value): the object's virtual operation 52 with (value, 0).
PPC_FUNC(Native_ObjectVirtual52) {
  Caller call(ctx, base, addr::Native_ObjectVirtual52);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t object = ctx.r3.u32, value = ctx.r4.u32;
  if (object != 0) call.Virtual(object, 52, {value, 0});
}

// (object, value): switches the object to the named value.
PPC_FUNC(Native_ObjectSwitchNamed) {
  Caller call(ctx, base, addr::Native_ObjectSwitchNamed);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t object = ctx.r3.u32, value = ctx.r4.u32;
  if (object != 0) call(addr::ScriptObject_SwitchNamed, {object, value});
}

// (object[, object]): hands the objects to the debug sink, which drops them.
PPC_FUNC(Native_DebugOutput) {
  Caller call(ctx, base, addr::Native_DebugOutput);
  StackFrame<0x60> frame(ctx, base);
  if (ctx.r3.u32 != 0) call(addr::DebugOutputSink, {ctx.r3.u32, ctx.r4.u32});
}

// (object, key) -> 1 when a task of the object's list with that key is waiting or running.
PPC_FUNC(Native_ObjectHasTask) {
  Caller call(ctx, base, addr::Native_ObjectHasTask);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t object = ctx.r3.u32, key = ctx.r4.u32;
  ctx.r3.u64 = object != 0 && call(addr::HandleTable112_FindInChain, {object + kTaskList, key, kTaskStates}) != 0 ? 1 : 0;
}

// (object) -> the result of the object's virtual operation 32; 0 for no object.
PPC_FUNC(Native_ObjectVirtual32) {
  Caller call(ctx, base, addr::Native_ObjectVirtual32);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t object = ctx.r3.u32;
  ctx.r3.u64 = object != 0 ? call.Virtual(object, 32) : 0;
}

// (object, event, object A, object B): runs the handler block's handler for the event, then the object's own.
PPC_FUNC(UIObject_FireEvent) {
  Caller call(ctx, base, addr::UIObject_FireEvent);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t object = ctx.r3.u32, event = ctx.r4.u32, a = ctx.r5.u32, b = ctx.r6.u32;
  if (event == kNoEvent) return;
  const uint32_t block = vela::Load32(base, object + kHandlerBlock);
  if (block != 0) {
    const uint32_t ref = block + kBlockHandlers + 4 * event;
    if (vela::Load32(base, ref) & kEventHandlerKinds) call(addr::HandlerRef_InvokeWithObjects, {ref, a, b});
  }
  const uint32_t own = object + kObjectHandlers + 4 * event;
  if (vela::Load32(base, own) & kEventHandlerKinds) call(addr::HandlerRef_InvokeWithObjects, {own, a, b});
}

// (kind-16 record) -> word +4 of the holder's entry at the record's index; 0 when there is none.
PPC_FUNC(Native_Kind16EntryValue) {
  const uint32_t record = ctx.r3.u32;
  uint32_t value = 0;
  if (record != 0) {
    const int32_t index = int32_t(vela::Load32(base, record + 4));
    if (index >= 0) {
      const uint32_t entry = vela::Load32(base, vela::Load32(base, record)) + 48 * uint32_t(index);
      if (entry != 0) value = vela::Load32(base, entry + 4);
    }
  }
  ctx.r3.u64 = value;
}

// (flag): whether the track list starts with the random-choice row.
PPC_FUNC(TrackNative_SetRandomRowFlag) {
  const uint32_t player = vela::Load32(base, GA(kTrackPlayer));
  const uint32_t flags = vela::Load32(base, player + kTrackFlags);
  vela::Store32(base, player + kTrackFlags, ctx.r3.u32 != 0 ? flags | kRandomRow : flags & ~kRandomRow);
}

// (index) -> the entry's column 1 or 2 value, or -1 past the entry count.
PPC_FUNC(TrackNative_EntryColumn1) { ctx.r3.u64 = S(int32_t(TrackColumn(base, ctx.r3.u32, 392))); }
PPC_FUNC(TrackNative_EntryColumn2) { ctx.r3.u64 = S(int32_t(TrackColumn(base, ctx.r3.u32, 396))); }

// (object): events 7 and 8 of the object, with the object as object A.
PPC_FUNC(UIObject_FireEvent7) {
  Caller call(ctx, base, addr::UIObject_FireEvent7);
  const uint32_t object = ctx.r3.u32;
  if (object != 0) call.Tail(addr::UIObject_FireEvent, {object, 7, object, 0});
}
PPC_FUNC(Native_ObjectFireEvent8) {
  Caller call(ctx, base, addr::Native_ObjectFireEvent8);
  const uint32_t object = ctx.r3.u32;
  if (object != 0) call.Tail(addr::UIObject_FireEvent, {object, 8, object, 0});
}

// (kind-16 record, float): the float into both +76 and +80.
PPC_FUNC(Native_Kind16SetFloatPair) {
  const uint32_t record = ctx.r3.u32;
  if (record == 0) return;
  vela::StoreFloat(base, record + 76, float(ctx.f1.f64));
  vela::StoreFloat(base, record + 80, float(ctx.f1.f64));
}

// (integer) -> the integer, also in the accumulator.
PPC_FUNC(Native_AccumulatorSet) {
  SetAccumulator(base, ctx.r3.u32);
  ctx.r3.u64 = S(int32_t(ctx.r3.u32));
}

// (float) -> the float's single-precision bits, also in the accumulator.
PPC_FUNC(Native_AccumulatorSetFloat) {
  const uint32_t bits = std::bit_cast<uint32_t>(float(ctx.f1.f64));
  SetAccumulator(base, bits);
  ctx.r3.u64 = S(int32_t(bits));
}

// (float) -> the accumulator as a float times the argument, in single precision; the accumulator stays.
PPC_FUNC(Native_AccumulatorScale) {
  ctx.f1.f64 = MulS(double(std::bit_cast<float>(Accumulator(base))), ctx.f1.f64);
}

// (kind-23 value, key): sets or clears the bit value 2 of the flags of the module object entry the value
// names, for the one key that asks for it.
PPC_FUNC(Native_SlotObjectSetFlag2) {
  Caller call(ctx, base, addr::Native_SlotObjectSetFlag2);
  StackFrame<0x60> frame(ctx, base);
  SetSlotObjectFlag2(call, base, ctx.r3.u32, ctx.r4.u32, true);
}
PPC_FUNC(Native_SlotObjectClearFlag2) {
  Caller call(ctx, base, addr::Native_SlotObjectClearFlag2);
  StackFrame<0x60> frame(ctx, base);
  SetSlotObjectFlag2(call, base, ctx.r3.u32, ctx.r4.u32, false);
}

}  // namespace guest
