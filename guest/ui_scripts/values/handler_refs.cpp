// Handler references fired on their owner: resolution through the owner's handler table, firing with the
// owner as argument (and the routines of events that fire one reference of their source), and the queue
// record of handler calls that run after a delay.
#include <cstdint>

#include "guest/core/call.h"
#include "guest/core/convert.h"
#include "guest/core/guest_values.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/ui_scripts/values/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace handler_refs_detail {

// A handler reference: the kind in bits 26..29, the index in bits 0..17; kind 3 names an entry of the
// owner's handler table. kNoHandler is what resolution yields for a missing entry.
constexpr uint32_t kKindShift = 26;
constexpr uint32_t kKindMask = 0xFu;
constexpr uint32_t kKindOwnerTable = 3;
constexpr uint32_t kIndexMask = 0x3FFFFu;
constexpr uint32_t kNoHandler = 0x0003FFFFu;

uint32_t KindOf(uint32_t reference) { return (reference >> kKindShift) & kKindMask; }

// The owner: +0 a record whose word +12 is its string table, +84 its handler table (count, then entries).
constexpr uint32_t kOwnerStrings = 0;
constexpr uint32_t kStringsTable = 12;
constexpr uint32_t kOwnerHandlers = 84;
constexpr uint32_t kTableCount = 0;
constexpr uint32_t kTableEntries = 4;
// Further owner fields: the pair an event copies, its scale pair, its selected record index.
constexpr uint32_t kOwnerPairFirst = 28;
constexpr uint32_t kOwnerPairSecond = 32;
constexpr uint32_t kOwnerScaleX = 76;
constexpr uint32_t kOwnerScaleY = 80;
constexpr uint32_t kOwnerRecordIndex = 8;
constexpr uint32_t kRecordStride = 48;

// The current (secondary) string table word.
constexpr uint32_t kCurrentStrings = 0x84817E68u;

// The argument block of a firing: the owner with type code 16, then 0 with type code 15.
struct ArgBlock {
  static constexpr uint32_t owner = 0;
  static constexpr uint32_t owner_type = 4;
  static constexpr uint32_t value = 8;
  static constexpr uint32_t value_type = 12;
  static constexpr uint32_t size = 16;
};
constexpr uint32_t kTypeObject = 16;
constexpr uint32_t kTypeNone = 15;

// An event source: its references at +8, +12 and +16, its selection at +4, its pair at +20/+24; bit 2 of
// +16 makes the source select a record instead of firing.
struct Source {
  static constexpr uint32_t selection = 4;
  static constexpr uint32_t check = 8;
  static constexpr uint32_t handler = 12;
  static constexpr uint32_t second_handler = 16;
  static constexpr uint32_t first = 20;
  static constexpr uint32_t second = 24;
};
constexpr uint32_t kSelectsBit = 0x4u;

// A deferred call record and its pool holder.
struct DeferredCall {
  static constexpr uint32_t state0 = 0;
  static constexpr uint32_t state1 = 4;
  static constexpr uint32_t state2 = 8;
  static constexpr uint32_t first = 12;
  static constexpr uint32_t second = 16;
  static constexpr uint32_t delay = 20;
  static constexpr uint32_t second_time = 24;
  static constexpr uint32_t routine = 28;
  static constexpr uint32_t context = 32;
};
constexpr uint32_t kHolderPool = 0;
constexpr uint32_t kDeferredHolder = 0x8484BC54u;
constexpr uint32_t kZero = 0x82000AA0u;

uint32_t Resolved(const uint8_t* base, uint32_t reference, uint32_t owner) {
  if (KindOf(reference) != kKindOwnerTable) return reference;
  const uint32_t table = vela::Load32(base, owner + kOwnerHandlers);
  const uint32_t index = reference & kIndexMask;
  if (table != 0 && index < vela::Load32(base, table + kTableCount)) {
    return vela::Load32(base, table + kTableEntries + 4 * index);
  }
  return kNoHandler;
}

// The steps shared by firing and calling: the owner's string table becomes the current one, the reference
// is resolved into a local word and invoked with the argument block. Answers the invocation's result.
template <uint32_t kHeader>
uint32_t Invoke(Caller& call, StackFrame<kHeader>& frame, uint8_t* base, uint32_t reference_at, uint32_t owner) {
  const uint32_t strings = vela::Load32(base, vela::Load32(base, owner + kOwnerStrings) + kStringsTable);
  guest_values::SetWord(base, kCurrentStrings, strings);
  const uint32_t resolved = frame.Local(0);
  const uint32_t block = frame.Local(ArgBlock::size);
  vela::Store32(base, resolved, Resolved(base, vela::Load32(base, reference_at), owner));
  vela::Store32(base, block + ArgBlock::owner, owner);
  vela::Store32(base, block + ArgBlock::owner_type, kTypeObject);
  vela::Store32(base, block + ArgBlock::value, 0);
  vela::Store32(base, block + ArgBlock::value_type, kTypeNone);
  return call(addr::HandlerRef_Invoke, {resolved, block});
}

// 0.0 when zero is greater than the value (a NaN stays).
double NotBelowZero(const uint8_t* base, double v) {
  const double zero = guest_values::Constant(base, kZero);
  return zero > v ? zero : v;
}

}  // namespace handler_refs_detail

PPC_FUNC(HandlerRef_ResolveLocal) {
  namespace d = handler_refs_detail;
  vela::Store32(base, ctx.r3.u32, d::Resolved(base, vela::Load32(base, ctx.r4.u32), ctx.r5.u32));
}

PPC_FUNC(HandlerRef_Fire) {
  namespace d = handler_refs_detail;
  Caller call(ctx, base, addr::HandlerRef_Fire);
  StackFrame<0x60> frame(ctx, base, 0x20);
  const uint32_t reference_at = ctx.r3.u32;
  const uint32_t owner = ctx.r4.u32;
  if (d::KindOf(vela::Load32(base, reference_at)) == 0) return;
  d::Invoke(call, frame, base, reference_at, owner);
}

PPC_FUNC(HandlerRef_InvokeOnObject) {
  namespace d = handler_refs_detail;
  Caller call(ctx, base, addr::HandlerRef_InvokeOnObject);
  StackFrame<0x60> frame(ctx, base, 0x20);
  const uint32_t reference_at = ctx.r3.u32;
  const uint32_t owner = ctx.r4.u32;
  if (d::KindOf(vela::Load32(base, reference_at)) == 0) {
    ctx.r3.u64 = 0;
    return;
  }
  const uint32_t result = d::Invoke(call, frame, base, reference_at, owner);
  ctx.r3.u64 = result;
}

PPC_FUNC(HandlerRef_FireWithPair) {
  namespace d = handler_refs_detail;
  Caller call(ctx, base, addr::HandlerRef_FireWithPair);
  const uint32_t source = ctx.r3.u32;
  const uint32_t owner = ctx.r4.u32;
  vela::Store32(base, owner + d::kOwnerPairSecond, vela::Load32(base, source + d::Source::second));
  vela::Store32(base, owner + d::kOwnerPairFirst, vela::Load32(base, source + d::Source::first));
  call.Tail(addr::HandlerRef_Fire, {source + d::Source::handler, owner});
}

PPC_FUNC(HandlerRef_FireAndSetScale) {
  namespace d = handler_refs_detail;
  Caller call(ctx, base, addr::HandlerRef_FireAndSetScale);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t source = ctx.r3.u32;
  const uint32_t owner = ctx.r4.u32;
  call(addr::HandlerRef_Fire, {source + d::Source::handler, owner});
  const double scale = guest_values::FloatAt(base, source + d::Source::second);
  if (!(guest_values::Constant(base, d::kZero) > scale)) {
    guest_values::PutFloat(base, owner + d::kOwnerScaleX, scale);
    guest_values::PutFloat(base, owner + d::kOwnerScaleY, scale);
  }
}

PPC_FUNC(HandlerRef_FireAt16) {
  namespace d = handler_refs_detail;
  Caller call(ctx, base, addr::HandlerRef_FireAt16);
  call.Tail(addr::HandlerRef_Fire, {ctx.r3.u32 + d::Source::second_handler, ctx.r4.u32});
}

PPC_FUNC(HandlerRef_FireOrSelect) {
  namespace d = handler_refs_detail;
  Caller call(ctx, base, addr::HandlerRef_FireOrSelect);
  const uint32_t source = ctx.r3.u32;
  const uint32_t owner = ctx.r4.u32;
  if ((vela::Load32(base, source + d::Source::second_handler) & d::kSelectsBit) == 0) {
    call.Tail(addr::HandlerRef_Fire, {source + d::Source::handler, owner});
    return;
  }
  const int32_t k = int32_t(vela::Load32(base, owner + d::kOwnerRecordIndex));
  const uint32_t selected =
      k >= 0 ? vela::Load32(base, vela::Load32(base, owner)) + d::kRecordStride * uint32_t(k) : 0;
  vela::Store32(base, source + d::Source::selection, selected);
}

PPC_FUNC(HandlerRef_CheckAt8) {
  namespace d = handler_refs_detail;
  Caller call(ctx, base, addr::HandlerRef_CheckAt8);
  const uint32_t source = ctx.r3.u32;
  if (d::KindOf(vela::Load32(base, source + d::Source::check)) == 0) {
    ctx.r3.u64 = 1;
    return;
  }
  call.Tail(addr::HandlerRef_InvokeOnObject, {source + d::Source::check, ctx.r4.u32});
}

PPC_FUNC(DeferredCall_Queue) {
  namespace d = handler_refs_detail;
  using D = d::DeferredCall;
  Caller call(ctx, base, addr::DeferredCall_Queue);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t holder = ctx.r3.u32;
  const uint32_t routine = ctx.r4.u32;
  const uint32_t context = ctx.r5.u32;
  const uint32_t first = ctx.r6.u32;
  const uint32_t second = ctx.r7.u32;
  const double delay = ctx.f1.f64;
  const double second_time = ctx.f2.f64;
  const uint32_t block = call(addr::Pool_Alloc, {vela::Load32(base, holder + d::kHolderPool)});
  if (block == 0) {
    ctx.r3.u64 = 0;
    return;
  }
  for (const uint32_t field : {D::state0, D::state1, D::state2}) vela::Store32(base, block + field, 0);
  vela::Store32(base, block + D::first, first);
  vela::Store32(base, block + D::second, second);
  guest_values::PutFloat(base, block + D::delay, d::NotBelowZero(base, delay));
  guest_values::PutFloat(base, block + D::second_time, d::NotBelowZero(base, second_time));
  vela::Store32(base, block + D::routine, routine);
  vela::Store32(base, block + D::context, context);
  ctx.r3.u64 = block;
}

PPC_FUNC(DeferredCall_QueueHandler) {
  namespace d = handler_refs_detail;
  Caller call(ctx, base, addr::DeferredCall_QueueHandler);
  const uint32_t holder = guest_values::Word(base, d::kDeferredHolder);
  ctx.f2.f64 = guest_values::Constant(base, d::kZero);  // the delay stays in f1
  call.Tail(addr::DeferredCall_Queue, {holder, GA(addr::DeferredCall_RunHandler), ctx.r3.u32, ctx.r5.u32, ctx.r6.u32});
}

}  // namespace guest
