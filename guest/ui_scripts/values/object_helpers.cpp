// Event relays (class-table operations that hand an event record to a source's listeners one at a time)
// and small object helpers: class-table setters, the object events' initialiser, a forward with the largest
// count, a field read and a number formatted into a static buffer.
#include <cstdint>

#include "guest/core/call.h"
#include "guest/core/guest_values.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/ui_scripts/values/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace object_helpers_detail {

// The event record: the handler reference and the word the relays set per listener.
constexpr uint32_t kRecordHandler = 4;
constexpr uint32_t kRecordWord = 8;
constexpr uint32_t kNoHandler = 0x0003FFFFu;

// The source: its main listener, its object list {array, count} and its entry list {array, ..., count}.
constexpr uint32_t kMainListener = 12;
constexpr uint32_t kObjectArray = 16;
constexpr uint32_t kObjectCount = 20;
constexpr uint32_t kEntryArray = 32;
constexpr uint32_t kEntryCount = 44;
// A 12-byte listener entry.
struct Entry {
  static constexpr uint32_t word = 0;
  static constexpr uint32_t handler = 4;
  static constexpr uint32_t object = 8;
  static constexpr uint32_t size = 12;
};

// Class-table slots of the event record's class and of a listener.
constexpr uint32_t kRecordObjectsSlot = 4;
constexpr uint32_t kRecordForwardBSlot = 5;
constexpr uint32_t kRecordEntriesSlot = 6;
constexpr uint32_t kRecordForwardASlot = 7;
constexpr uint32_t kListenerSlot2 = 2;
constexpr uint32_t kListenerSlot3 = 3;
constexpr uint32_t kListenerSlot4 = 4;

// Class tables of the game image: of value, handler and array members and of event records.
constexpr uint32_t kClassA = 0x82028FD4u;
constexpr uint32_t kClassB = 0x82028FF0u;
constexpr uint32_t kArrayMemberClass = 0x8202900Cu;
constexpr uint32_t kEventRecordClass = 0x82029028u;
// A description's global transitions: their records are {event id, transition, condition}; a state's and an event
// record's own table is {id, condition, value}.
constexpr uint32_t kKeyedId = 0, kGlobalTransition = 4, kKeyedValue = 8;
constexpr uint32_t kClassTable = 0;

// The object events' initialiser: the embedded sub-object, the word cleared without the full reset, and
// the allocation tag mode that asks for the full reset.
constexpr uint32_t kEventsSubObject = 52;
constexpr uint32_t kEventsWord = 12;
constexpr uint32_t kTagMode = 0x83A4EB08u;
constexpr uint32_t kFullReset = 0xFFFFFFFFu;

// The forward with the largest count and its debug text.
constexpr uint32_t kMaxCount = 0x7FFFFFFFu;
constexpr uint32_t kMsgForward = 0x82028DCCu;

// The field read and the number formatter's format and static buffer.
constexpr uint32_t kWord16 = 16;
constexpr uint32_t kNumberFormat = 0x82029044u;
constexpr uint32_t kStaticText = 0x8484BC58u;

void ResetRecord(uint8_t* base, uint32_t record) {
  vela::Store32(base, record + kRecordHandler, kNoHandler);
  vela::Store32(base, record + kRecordWord, 0);
}

// Record slot `record_slot` with the source, the reset, then the main listener's slot with the record.
void Forward(vela::PPCContext& ctx, uint8_t* base, uint32_t self, uint32_t record_slot, uint32_t listener_slot) {
  Caller call(ctx, base, self);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t source = ctx.r3.u32;
  const uint32_t record = ctx.r4.u32;
  call.Virtual(record, record_slot, {source});
  ResetRecord(base, record);
  const uint32_t answer = call.Virtual(vela::Load32(base, source + kMainListener), listener_slot, {record});
  ctx.r3.u64 = answer;
}

// Continues in the target's (r4) operation `slot` with r3 = the target and r4 = the source (r3).
void CallTargetSlot(vela::PPCContext& ctx, uint8_t* base, uint32_t self, uint32_t slot) {
  Caller call(ctx, base, self);
  const uint32_t source = ctx.r3.u32;
  const uint32_t target = ctx.r4.u32;
  ctx.r4.u64 = source;
  ctx.r3.u64 = target;
  call.TailAt(vela::Load32(base, vela::Load32(base, target + kClassTable) + 4 * slot));
}

}  // namespace object_helpers_detail

PPC_FUNC(EventRelay_ForwardA) {
  namespace d = object_helpers_detail;
  d::Forward(ctx, base, addr::EventRelay_ForwardA, d::kRecordForwardASlot, d::kListenerSlot3);
}

PPC_FUNC(EventRelay_ForwardB) {
  namespace d = object_helpers_detail;
  d::Forward(ctx, base, addr::EventRelay_ForwardB, d::kRecordForwardBSlot, d::kListenerSlot4);
}

PPC_FUNC(EventRelay_BroadcastEntries) {
  namespace d = object_helpers_detail;
  Caller call(ctx, base, addr::EventRelay_BroadcastEntries);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t source = ctx.r3.u32;
  const uint32_t record = ctx.r4.u32;
  call.Virtual(record, d::kRecordEntriesSlot, {source});
  for (int32_t i = 0; i < int32_t(vela::Load32(base, source + d::kEntryCount)); ++i) {
    const uint32_t entry = vela::Load32(base, source + d::kEntryArray) + d::Entry::size * uint32_t(i);
    vela::Store32(base, record + d::kRecordWord, vela::Load32(base, entry + d::Entry::word));
    vela::Store32(base, record + d::kRecordHandler, vela::Load32(base, entry + d::Entry::handler));
    call.Virtual(vela::Load32(base, entry + d::Entry::object), d::kListenerSlot3, {record});
  }
  d::ResetRecord(base, record);
}

PPC_FUNC(EventRelay_BroadcastObjects) {
  namespace d = object_helpers_detail;
  Caller call(ctx, base, addr::EventRelay_BroadcastObjects);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t source = ctx.r3.u32;
  const uint32_t record = ctx.r4.u32;
  call.Virtual(record, d::kRecordObjectsSlot, {source});
  for (int32_t i = 0; i < int32_t(vela::Load32(base, source + d::kObjectCount)); ++i) {
    vela::Store32(base, record + d::kRecordWord, uint32_t(i));
    vela::Store32(base, record + d::kRecordHandler, d::kNoHandler);
    const uint32_t object = vela::Load32(base, vela::Load32(base, source + d::kObjectArray) + 4 * uint32_t(i));
    call.Virtual(object, d::kListenerSlot3, {record});
  }
  d::ResetRecord(base, record);
}

PPC_FUNC(Listener_CallSlot3) {
  namespace d = object_helpers_detail;
  d::CallTargetSlot(ctx, base, addr::Listener_CallSlot3, d::kListenerSlot3);
}

PPC_FUNC(Listener_CallSlot2) {
  namespace d = object_helpers_detail;
  d::CallTargetSlot(ctx, base, addr::Listener_CallSlot2, d::kListenerSlot2);
}

PPC_FUNC(SubObject_SetClassA) {
  vela::Store32(base, ctx.r3.u32 + object_helpers_detail::kClassTable, GA(object_helpers_detail::kClassA));
}

PPC_FUNC(SubObject_SetClassB) {
  vela::Store32(base, ctx.r3.u32 + object_helpers_detail::kClassTable, GA(object_helpers_detail::kClassB));
}

PPC_FUNC(ArrayMember_Construct) {
  vela::Store32(base, ctx.r3.u32 + object_helpers_detail::kClassTable, GA(object_helpers_detail::kArrayMemberClass));
}

PPC_FUNC(EventRecord_Construct) {
  vela::Store32(base, ctx.r3.u32 + object_helpers_detail::kClassTable, GA(object_helpers_detail::kEventRecordClass));
}

// (record or 0, id) -> r3 the value of the first entry of the record's keyed table whose id matches, or 0.
PPC_FUNC(EventRecord_FindValue) {
  namespace d = object_helpers_detail;
  const uint32_t record = ctx.r3.u32, id = ctx.r4.u32;
  ctx.r3.u64 = 0;
  if (record == 0) return;
  const uint32_t entries = vela::Load32(base, record + d::kEntryArray);
  const uint32_t count = vela::Load32(base, record + d::kEntryCount);
  for (uint32_t i = 0; i < count; ++i) {
    const uint32_t entry = entries + d::Entry::size * i;
    if (vela::Load32(base, entry + d::kKeyedId) == id) {
      ctx.r3.u64 = vela::Load32(base, entry + d::kKeyedValue);
      return;
    }
  }
}

// (description, group word or 0, event id) -> r3 the first global transition for the event that is not blocked
// for the group, or 0.
PPC_FUNC(ScriptFsm_FindGlobalTransition) {
  namespace d = object_helpers_detail;
  Caller call(ctx, base, addr::ScriptFsm_FindGlobalTransition);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t description = ctx.r3.u32, group = ctx.r4.u32, id = ctx.r5.u32;
  for (uint32_t i = 0; i < vela::Load32(base, description + d::kEntryCount); ++i) {
    const uint32_t entry = vela::Load32(base, description + d::kEntryArray) + d::Entry::size * i;
    if (vela::Load32(base, entry + d::kKeyedId) != id) continue;
    const uint32_t transition = vela::Load32(base, entry + d::kGlobalTransition);
    if ((call(addr::ScriptFsm_GlobalTransitionBlocked, {transition, group}) & 0xFF) == 0) {
      ctx.r3.u64 = transition;
      return;
    }
  }
  ctx.r3.u64 = 0;
}

PPC_FUNC(UIObjectEvents_Init) {
  namespace d = object_helpers_detail;
  Caller call(ctx, base, addr::UIObjectEvents_Init);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t object = ctx.r3.u32;
  call(addr::SubObject_SetClassA, {object + d::kEventsSubObject});
  if (guest_values::Word(base, d::kTagMode) == d::kFullReset) {
    call(addr::UIObjectEvents_Reset, {object});
  } else {
    vela::Store32(base, object + d::kEventsWord, 0);
  }
  ctx.r3.u64 = object;
}

PPC_FUNC(Object_ForwardWithMaxCount) {
  namespace d = object_helpers_detail;
  Caller call(ctx, base, addr::Object_ForwardWithMaxCount);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t object = ctx.r3.u32;
  const uint64_t r4 = ctx.r4.u64, r6 = ctx.r6.u64, r7 = ctx.r7.u64, r8 = ctx.r8.u64, r9 = ctx.r9.u64;
  const double f1 = ctx.f1.f64;
  call(addr::DebugLogPrintA, {GA(d::kMsgForward)});
  ctx.f1.f64 = f1;
  const uint32_t answer = call.Virtual(object, 0, {r4, d::kMaxCount, r6, r7, r8, r9});
  ctx.r3.u64 = answer;
}

PPC_FUNC(GetWord16) { ctx.r3.u64 = vela::Load32(base, ctx.r3.u32 + object_helpers_detail::kWord16); }

PPC_FUNC(Text_FormatToStatic) {
  namespace d = object_helpers_detail;
  Caller call(ctx, base, addr::Text_FormatToStatic);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t value = ctx.r3.u32;
  call(addr::FormatString, {GA(d::kStaticText), GA(d::kNumberFormat), value});
  ctx.r3.u64 = GA(d::kStaticText);
}

}  // namespace guest
