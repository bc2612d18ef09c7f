// The pool of native effect records: 64 records of 228 bytes, a free list singly linked through +0x08 and two
// active lists doubly linked through +0x08 (back) and +0x0C (forward). A record is taken from the free list, set
// up by the routine of its kind (which links it into its list), stepped through the routine word it keeps and
// given back to the tail of the free list.
#include <cstdint>

#include "guest/core/call.h"
#include "guest/core/guest_values.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/native_services/routines.h"
#include "guest/native_services/tasks.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace effect_pool_detail {

using namespace native_tasks;
using native_tasks::field::kFreeNext;
using native_tasks::field::kHandler;
using native_tasks::field::kList;
using native_tasks::field::kNext;
using native_tasks::field::kPrev;
using native_tasks::field::kVisible;
constexpr uint32_t kRequestsLeft = kBudget, kFreeCount = kAllocCount;

uint32_t Head(const uint8_t* base, uint32_t list) { return vela::Load32(base, ListHead(list)); }
uint32_t Tail(const uint8_t* base, uint32_t list) { return vela::Load32(base, ListTail(list)); }
void SetHead(uint8_t* base, uint32_t list, uint32_t r) { vela::Store32(base, ListHead(list), r); }
void SetTail(uint8_t* base, uint32_t list, uint32_t r) { vela::Store32(base, ListTail(list), r); }
// The sum is cut to 16 bits, so a delta of -1 takes one off a nonzero count and would turn 0 into
// 65535.
void AddAt(uint8_t* base, uint32_t place, int delta) {
  vela::Store16(base, place, uint16_t(vela::Load16(base, place) + delta));
}
void AddCount(uint8_t* base, uint32_t at, int delta) { AddAt(base, GA(at), delta); }

// One end of an active list: the link that leads towards that end, the one back, and the end's word. The
// pool's insert routines come in mirror-image pairs, one for each end.
struct Side {
  // The end members are functions that give the guest address of a list's end word, not the record
  // stored in it.
  uint32_t toward, back;
  uint32_t (*end)(uint32_t list);
  uint32_t (*other_end)(uint32_t list);
};
// Towards the tail means following the forward link, towards the head the back link. Swapping
// links and ends together lets one insert routine serve both directions.
constexpr Side kTailSide{kNext, kPrev, ListTail, ListHead};
constexpr Side kHeadSide{kPrev, kNext, ListHead, ListTail};

// The record becomes the list's end on that side; a list with either end word set is not empty.
void AddAtEnd(uint8_t* base, uint32_t record, const Side& side, uint32_t list) {
  const uint32_t end = vela::Load32(base, side.end(list));
  if (end != 0 || vela::Load32(base, side.other_end(list)) != 0) {
    vela::Store32(base, record + side.toward, 0);
    vela::Store32(base, record + side.back, end);
    vela::Store32(base, end + side.toward, record);
  } else {
    // The first record of a list becomes both ends and its links are not written. They must
    // already be 0, as they are after the fill in EffectRecord_Create.
    vela::Store32(base, side.other_end(list), record);
  }
  vela::Store32(base, side.end(list), record);
}

// The record goes next to the anchor on that side, becoming the list's end when the anchor was.
void InsertBeside(uint8_t* base, uint32_t anchor, uint32_t record, const Side& side, uint32_t list) {
  // Read before the anchor's link is overwritten below, since it is the only way to the neighbour
  // on that side. Zero means the anchor was the end of the list.
  const uint32_t beyond = vela::Load32(base, anchor + side.toward);
  vela::Store32(base, record + side.toward, beyond);
  vela::Store32(base, record + side.back, anchor);
  if (beyond != 0) {
    vela::Store32(base, beyond + side.back, record);
  } else {
    vela::Store32(base, side.end(list), record);
  }
  vela::Store32(base, anchor + side.toward, record);
}

void ResetWindowState(Caller& call, uint8_t* base) {
  for (const uint32_t at : kResetBytes) vela::Store8(base, GA(at), 0);
  call(addr::NativeObj_ResetStateBytes);
  call(addr::NativeObj_ClearByteF8);
}

}  // namespace effect_pool_detail

PPC_FUNC(EffectPool_Init) {
  namespace d = effect_pool_detail;
  Caller call(ctx, base, addr::EffectPool_Init);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t records = GA(d::kRecords);
  vela::Store32(base, GA(d::kFreeHead), records);
  // The tail is the last record, at 228 * 63 = 14364 bytes from the first.
  vela::Store32(base, GA(d::kFreeTail), records + d::kRecordSize * (d::kRecordCount - 1));
  for (uint32_t i = 0; i < d::kRecordCount; ++i) {
    const uint32_t r = records + d::kRecordSize * i;
    vela::GuestFill(base, r, 0, d::kRecordSize);
    // Chains each record to the one after it. The last keeps the 0 of its fill, which ends the
    // free list.
    if (i + 1 < d::kRecordCount) vela::Store32(base, r + d::kFreeNext, r + d::kRecordSize);
  }
  for (uint32_t list = 0; list < 2; ++list) {
    d::SetHead(base, list, 0);
    d::SetTail(base, list, 0);
    vela::Store16(base, d::ListCount(list), 0);
  }
  vela::Store16(base, GA(d::kRequestsLeft), d::kStartBudget);
  vela::Store16(base, GA(d::kFreeCount), d::kRecordCount);
  d::ResetWindowState(call, base);
}

PPC_FUNC(EffectList_RunSteps) {
  namespace d = effect_pool_detail;
  Caller call(ctx, base, addr::EffectList_RunSteps);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t list = ctx.r3.u32 & 0xFF;
  // The forward link is read after the step routine returns. If a step frees its own record, the
  // walk can still go on, because EffectRecord_Free leaves that link in place.
  for (uint32_t r = d::Head(base, list); r != 0; r = vela::Load32(base, r + d::kNext)) {
    call.At(vela::Load32(base, r + d::kHandler), {r});
  }
}

// Adds at the head of the list, despite the name. r4 is the record and the low byte of r5 the
// list; r3 is not used.
PPC_FUNC(NativeTask_Append) {
  namespace d = effect_pool_detail;
  d::AddAtEnd(base, ctx.r4.u32, d::kHeadSide, ctx.r5.u32 & 0xFF);
}

PPC_FUNC(EffectList_Append) {
  namespace d = effect_pool_detail;
  d::AddAtEnd(base, ctx.r4.u32, d::kTailSide, ctx.r5.u32 & 0xFF);
}

// Puts the record in r4 on the head side of the anchor in r3, which is just before it in forward
// order.
PPC_FUNC(NativeTask_InsertAfter) {
  namespace d = effect_pool_detail;
  d::InsertBeside(base, ctx.r3.u32, ctx.r4.u32, d::kHeadSide, ctx.r5.u32 & 0xFF);
}

PPC_FUNC(EffectList_InsertAfter) {
  namespace d = effect_pool_detail;
  d::InsertBeside(base, ctx.r3.u32, ctx.r4.u32, d::kTailSide, ctx.r5.u32 & 0xFF);
}

// Unlinks a record from the list named by its own list byte and adds it to the free list's tail.
// The record must be in that list: nothing checks this, and a second call would count it twice.
PPC_FUNC(EffectRecord_Free) {
  namespace d = effect_pool_detail;
  const uint32_t record = ctx.r3.u32;
  vela::Store8(base, record + d::kVisible, 0);
  const uint32_t list = vela::Load8(base, record + d::kList);
  const uint32_t prev = vela::Load32(base, record + d::kPrev), next = vela::Load32(base, record + d::kNext);
  // The three cases are a record with neighbours on both sides, the tail, and the head. A head
  // with no next record was alone, so both ends become 0.
  if (prev != 0 && next != 0) {
    vela::Store32(base, prev + d::kNext, next);
    vela::Store32(base, next + d::kPrev, prev);
  } else if (prev != 0) {
    d::SetTail(base, list, prev);
    vela::Store32(base, prev + d::kNext, 0);
  } else {
    d::SetHead(base, list, next);
    if (next != 0) vela::Store32(base, next + d::kPrev, 0);
    else d::SetTail(base, list, 0);
  }
  d::AddAt(base, d::ListCount(list), -1);
  const uint32_t free_tail = vela::Load32(base, GA(d::kFreeTail));
  // A free tail of 0 means the free list was empty, so the record becomes its head as well.
  if (free_tail != 0) vela::Store32(base, free_tail + d::kFreeNext, record);
  else vela::Store32(base, GA(d::kFreeHead), record);
  // This link shares offset 0x08 with the back link, so it can be written only after the record is
  // unlinked. The forward link at 0x0C stays as it was.
  vela::Store32(base, record + d::kFreeNext, 0);
  vela::Store32(base, GA(d::kFreeTail), record);
  d::AddCount(base, d::kRequestsLeft, 1);
  d::AddCount(base, d::kFreeCount, 1);
}

PPC_FUNC(NativeSvc_ResetWindows) {
  namespace d = effect_pool_detail;
  Caller call(ctx, base, addr::NativeSvc_ResetWindows);
  StackFrame<0x60> frame(ctx, base);
  d::ResetWindowState(call, base);
  call(addr::EffectPool_Init);
}

PPC_FUNC(EffectList_Clear) {
  namespace d = effect_pool_detail;
  Caller call(ctx, base, addr::EffectList_Clear);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t list = ctx.r3.u32 & 0xFF;
  for (uint32_t r = d::Head(base, list); r != 0;) {
    call(addr::EffectRecord_Free, {r});
    // Still valid after the free, which does not touch the forward link of the freed record.
    r = vela::Load32(base, r + d::kNext);
  }
  d::SetHead(base, list, 0);
  d::SetTail(base, list, 0);
  vela::Store16(base, d::ListCount(list), 0);
  d::ResetWindowState(call, base);
}

// Takes a parameter in r3, a list in r4 and a kind in r5, and returns the new record, or 0 when no
// record is free.
PPC_FUNC(EffectRecord_Create) {
  namespace d = effect_pool_detail;
  Caller call(ctx, base, addr::EffectRecord_Create);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t parameter = ctx.r3.u32, list = ctx.r4.u32 & 0xFF, kind = ctx.r5.u32 & 0xFF;
  if (vela::Load16(base, GA(d::kFreeCount)) == 0) {
    ctx.r3.u64 = 0;
    return;
  }
  const uint32_t record = vela::Load32(base, GA(d::kFreeHead));
  // The free link must be read before the fill below clears the record.
  vela::Store32(base, GA(d::kFreeHead), vela::Load32(base, record + d::kFreeNext));
  d::AddCount(base, d::kRequestsLeft, -1);
  d::AddCount(base, d::kFreeCount, -1);
  // Taking the last record leaves no tail, and this 0 is what makes EffectRecord_Free set the head
  // again.
  if (vela::Load16(base, GA(d::kFreeCount)) == 0) vela::Store32(base, GA(d::kFreeTail), 0);
  d::AddAt(base, d::ListCount(list), 1);
  vela::GuestFill(base, record, 0, d::kRecordSize);
  // EffectRecord_Free finds the list through this byte. The list's count has gone up already, so
  // the kind's routine must link the record into this same list.
  vela::Store8(base, record + d::kList, uint8_t(list));
  const uint32_t unit = vela::Load32(base, GA(d::kUnitFloat));
  for (const uint32_t field : native_tasks::field::kUnitFields) vela::Store32(base, record + field, unit);
  // The table holds one four-byte routine address for each kind, and the kind is not checked
  // against its length.
  call.At(vela::Load32(base, GA(d::kInsertTable) + 4 * kind), {parameter, record, list});
  // Set last, because r3 carries the parameter into the call above.
  ctx.r3.u64 = record;
}

}  // namespace guest
