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
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace effect_pool_detail {

constexpr uint32_t kFreeCount = 0x83CA2994u;      // 16-bit
constexpr uint32_t kRequestsLeft = 0x83CA3318u;   // signed 16-bit
constexpr uint32_t kListCount = 0x83CA331Cu;      // 16-bit per list
constexpr uint32_t kListTail = 0x83CA3320u;       // word per list
constexpr uint32_t kListHead = 0x83CA3328u;       // word per list
constexpr uint32_t kFreeTail = 0x83CA3330u;
constexpr uint32_t kFreeHead = 0x83CA3334u;
constexpr uint32_t kRecords = 0x83CA3338u;
constexpr uint32_t kRecordCount = 64, kRecordSize = 228;
constexpr uint16_t kRequestsAfterReset = 54;

// EffectRecord fields.
constexpr uint32_t kList = 0x01, kLive = 0x02, kPrev = 0x08, kNext = 0x0C, kStep = 0x18;
constexpr uint32_t kFreeNext = kPrev;  // in the free list, +0x08 is the next free record
constexpr uint32_t kUnitFields[] = {0x5C, 0x58, 0x54, 0x50, 0x34, 0x30, 0x2C};
constexpr uint32_t kUnitFloat = 0x82000A30u;
constexpr uint32_t kKindSetups = 0x83A37844u;

// The window state bytes reset with the pool.
constexpr uint32_t kWindowBytes[] = {0x83BE9DF0u, 0x83C9F0E2u, 0x83C98F1Fu};

uint32_t Head(const uint8_t* base, uint32_t list) { return guest_values::Word(base, kListHead + 4 * list); }
uint32_t Tail(const uint8_t* base, uint32_t list) { return guest_values::Word(base, kListTail + 4 * list); }
void SetHead(uint8_t* base, uint32_t list, uint32_t r) { guest_values::SetWord(base, kListHead + 4 * list, r); }
void SetTail(uint8_t* base, uint32_t list, uint32_t r) { guest_values::SetWord(base, kListTail + 4 * list, r); }
void AddCount(uint8_t* base, uint32_t at, int delta) {
  vela::Store16(base, GA(at), uint16_t(vela::Load16(base, GA(at)) + delta));
}

void ResetWindowState(Caller& call, uint8_t* base) {
  for (const uint32_t at : kWindowBytes) vela::Store8(base, GA(at), 0);
  call(addr::NativeObj_ResetStateBytes);
  call(addr::NativeObj_ClearByteF8);
}

}  // namespace effect_pool_detail

PPC_FUNC(EffectPool_Init) {
  namespace d = effect_pool_detail;
  Caller call(ctx, base, addr::EffectPool_Init);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t records = GA(d::kRecords);
  guest_values::SetWord(base, d::kFreeHead, records);
  guest_values::SetWord(base, d::kFreeTail, records + d::kRecordSize * (d::kRecordCount - 1));
  for (uint32_t i = 0; i < d::kRecordCount; ++i) {
    const uint32_t r = records + d::kRecordSize * i;
    vela::GuestFill(base, r, 0, d::kRecordSize);
    if (i + 1 < d::kRecordCount) vela::Store32(base, r + d::kFreeNext, r + d::kRecordSize);
  }
  for (uint32_t list = 0; list < 2; ++list) {
    d::SetHead(base, list, 0);
    d::SetTail(base, list, 0);
    vela::Store16(base, GA(d::kListCount + 2 * list), 0);
  }
  vela::Store16(base, GA(d::kRequestsLeft), d::kRequestsAfterReset);
  vela::Store16(base, GA(d::kFreeCount), d::kRecordCount);
  d::ResetWindowState(call, base);
}

PPC_FUNC(EffectList_RunSteps) {
  namespace d = effect_pool_detail;
  Caller call(ctx, base, addr::EffectList_RunSteps);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t list = ctx.r3.u32 & 0xFF;
  for (uint32_t r = d::Head(base, list); r != 0; r = vela::Load32(base, r + d::kNext)) {
    call.At(vela::Load32(base, r + d::kStep), {r});
  }
}

PPC_FUNC(EffectList_Append) {
  namespace d = effect_pool_detail;
  const uint32_t record = ctx.r4.u32, list = ctx.r5.u32 & 0xFF;
  const uint32_t tail = d::Tail(base, list);
  if (d::Head(base, list) != 0 || tail != 0) {
    vela::Store32(base, record + d::kNext, 0);
    vela::Store32(base, record + d::kPrev, tail);
    vela::Store32(base, tail + d::kNext, record);
    d::SetTail(base, list, record);
  } else {
    d::SetTail(base, list, record);
    d::SetHead(base, list, record);
  }
}

PPC_FUNC(EffectList_InsertAfter) {
  namespace d = effect_pool_detail;
  const uint32_t ref = ctx.r3.u32, record = ctx.r4.u32, list = ctx.r5.u32 & 0xFF;
  const uint32_t next = vela::Load32(base, ref + d::kNext);
  vela::Store32(base, record + d::kPrev, ref);
  if (next != 0) {
    vela::Store32(base, record + d::kNext, next);
    vela::Store32(base, next + d::kPrev, record);
    vela::Store32(base, ref + d::kNext, record);
  } else {
    vela::Store32(base, record + d::kNext, 0);
    vela::Store32(base, ref + d::kNext, record);
    d::SetTail(base, list, record);
  }
}

PPC_FUNC(EffectRecord_Free) {
  namespace d = effect_pool_detail;
  const uint32_t record = ctx.r3.u32;
  vela::Store8(base, record + d::kLive, 0);
  const uint32_t list = vela::Load8(base, record + d::kList);
  const uint32_t prev = vela::Load32(base, record + d::kPrev), next = vela::Load32(base, record + d::kNext);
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
  d::AddCount(base, d::kListCount + 2 * list, -1);
  const uint32_t free_tail = guest_values::Word(base, d::kFreeTail);
  if (free_tail != 0) vela::Store32(base, free_tail + d::kFreeNext, record);
  else guest_values::SetWord(base, d::kFreeHead, record);
  vela::Store32(base, record + d::kFreeNext, 0);
  guest_values::SetWord(base, d::kFreeTail, record);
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
    r = vela::Load32(base, r + d::kNext);
  }
  d::SetHead(base, list, 0);
  d::SetTail(base, list, 0);
  vela::Store16(base, GA(d::kListCount + 2 * list), 0);
  d::ResetWindowState(call, base);
}

PPC_FUNC(EffectRecord_Create) {
  namespace d = effect_pool_detail;
  Caller call(ctx, base, addr::EffectRecord_Create);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t parameter = ctx.r3.u32, list = ctx.r4.u32 & 0xFF, kind = ctx.r5.u32 & 0xFF;
  if (vela::Load16(base, GA(d::kFreeCount)) == 0) {
    ctx.r3.u64 = 0;
    return;
  }
  const uint32_t record = guest_values::Word(base, d::kFreeHead);
  guest_values::SetWord(base, d::kFreeHead, vela::Load32(base, record + d::kFreeNext));
  d::AddCount(base, d::kRequestsLeft, -1);
  d::AddCount(base, d::kFreeCount, -1);
  if (vela::Load16(base, GA(d::kFreeCount)) == 0) guest_values::SetWord(base, d::kFreeTail, 0);
  d::AddCount(base, d::kListCount + 2 * list, 1);
  vela::GuestFill(base, record, 0, d::kRecordSize);
  vela::Store8(base, record + d::kList, uint8_t(list));
  const uint32_t unit = vela::Load32(base, GA(d::kUnitFloat));
  for (const uint32_t field : d::kUnitFields) vela::Store32(base, record + field, unit);
  call.At(guest_values::Word(base, d::kKindSetups + 4 * kind), {parameter, record, list});
  ctx.r3.u64 = record;
}

}  // namespace guest
