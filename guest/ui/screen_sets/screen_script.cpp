// The screen script object of a screen set: its event records, value, handler and array members, and the
// bindings that tie members together through handler references, built one XML element at a time.
#include "guest/ui/screen_sets/screen_sets.h"

namespace guest {

using namespace ::guest::guest_values;

namespace screen_script_detail {

using namespace ::guest::screen_sets;

constexpr uint32_t kEventArrayLine = 817, kEventArrayType = 0x82024C70u;
constexpr uint32_t kValueLine = 377, kValueType = 0x82024C54u;
constexpr uint32_t kHandlerLine = 402, kHandlerType = 0x82024CCCu;
constexpr uint32_t kArrayLine = 432, kArrayType = 0x82024D64u;
constexpr uint32_t kBindingLine = 512, kBindingType = 0x82024D80u;
constexpr uint32_t kListBindingLine = 546, kListBindingType = 0x82024DFCu;
constexpr uint32_t kItemSetterSlot = 5;  // byte offset 20 of a member's class table
constexpr uint32_t kMaxArrayIndex = 31;

// The caller's stack argument n (0 = the ninth position), read from the callee's entry stack pointer.
uint32_t StackArg(const uint8_t* base, uint64_t entry_sp, uint32_t n) {
  return vela::Load32(base, uint32_t(entry_sp) + 0x54 + 8 * n);
}

// Resolves a handler text into a reference word with a path piece appended meanwhile.
void ResolveUnder(Caller& call, uint32_t piece, uint32_t out, uint32_t text, bool literal) {
  Append(call, GA(piece));
  call(addr::HandlerRef_Resolve, {out, text, 0, literal ? 1u : 0u});
  Cut(call);
}

}  // namespace screen_script_detail

namespace ssd = screen_script_detail;

// ScreenScript_Init(object, name hash): no events, members or bindings yet; the built-in value member.
PPC_FUNC(ScreenScript_Init) {
  const uint32_t object = ctx.r3.u32, hash = ctx.r4.u32;
  for (uint32_t w = 0; w < 16; w += 4) vela::Store32(base, object + w, 0);
  vela::Store32(base, object + ssd::kScriptName, hash);
  vela::Store32(base, object + ssd::kBuiltIn + ssd::kName, ssd::kBuiltInMember);
  vela::Store32(base, object + ssd::kBuiltIn + ssd::kKind, 2);
  vela::Store32(base, object + ssd::kBuiltIn + ssd::kMemberWord12, 0);
  vela::Store8(base, object + ssd::kScriptFlag, 0);
}

// ScreenScript_NoteName(object, name): the console formats the name into a local text and keeps nothing of
// it, so nothing is left to do.
PPC_FUNC(ScreenScript_NoteName) {}

PPC_FUNC(ScreenScript_AllocEvents) {
  const uint32_t object = ctx.r3.u32, n = ctx.r4.u32;
  if (n == 0) return;
  StackFrame<0x60> frame(ctx, base);
  Caller call(ctx, base, addr::ScreenScript_AllocEvents);
  vela::Store32(base, object + ssd::kEventCapacity, n);
  const uint32_t events = ssd::Alloc(call, n * ssd::kEventSize, ssd::kEventArrayLine, ssd::kEventArrayType);
  vela::Store32(base, object + ssd::kEvents, events);
  if (events != 0) {
    for (uint32_t i = 0; i < n; ++i) {
      const uint32_t record = events + i * ssd::kEventSize;
      call(addr::EventRecord_Construct, {record});
      vela::Store32(base, record + ssd::kName, 0);
      for (uint32_t w = 0; w < 16; w += 4) vela::Store32(base, record + ssd::kEvTable + w, 0);
    }
  }
  vela::Store32(base, object + ssd::kEventCount, 0);
}

namespace screen_script_detail {

// A list of the object (member list or binding table): n = 0 leaves it without storage, else a fixed array
// of n elements with a count of 0.
void InitList(vela::PPCContext& ctx, uint8_t* base, uint32_t self, uint32_t field, uint32_t create) {
  const uint32_t object = ctx.r3.u32, n = ctx.r4.u32;
  if (n == 0) {
    for (uint32_t w = 0; w < 16; w += 4) vela::Store32(base, object + field + w, 0);
    return;
  }
  StackFrame<0x60> frame(ctx, base);
  Caller call(ctx, base, self);
  call(create, {object + field, n, 2});
}

}  // namespace screen_script_detail

PPC_FUNC(ScreenScript_InitMemberList) {
  ssd::InitList(ctx, base, addr::ScreenScript_InitMemberList, ssd::kMembers, addr::FixedArray_Create4C);
}

PPC_FUNC(ScreenScript_InitBindingTable) {
  ssd::InitList(ctx, base, addr::ScreenScript_InitBindingTable, ssd::kBindings, addr::FixedArray_Create12);
}

// ScreenScript_FindMember(object, hash): the built-in member, a listed member, or an event record.
PPC_FUNC(ScreenScript_FindMember) {
  const uint32_t object = ctx.r3.u32, hash = ctx.r4.u32;
  if (hash == ssd::kBuiltInMember) {
    ctx.r3.u64 = object + ssd::kBuiltIn;
    return;
  }
  for (uint32_t i = 0; i < vela::Load32(base, object + ssd::kMembers + ssd::kArrCount); ++i) {
    const uint32_t member = vela::Load32(base, vela::Load32(base, object + ssd::kMembers) + 4 * i);
    if (vela::Load32(base, member + ssd::kName) == hash) {
      ctx.r3.u64 = member;
      return;
    }
  }
  Caller call(ctx, base, addr::ScreenScript_FindMember);
  ctx.r3.u64 = object + ssd::kEvents;
  ctx.r4.u64 = hash;
  call.Tail(addr::EventArray_FindByHash);
}

// ScreenScript_SizeMember(object, hash, n): an event record's keyed table or an array member's values.
PPC_FUNC(ScreenScript_SizeMember) {
  const uint32_t object = ctx.r3.u32, hash = ctx.r4.u32, n = ctx.r5.u32;
  if (n == 0) return;
  StackFrame<0x60> frame(ctx, base);
  Caller call(ctx, base, addr::ScreenScript_SizeMember);
  const uint32_t member = call(addr::ScreenScript_FindMember, {object, hash});
  if (member == 0) return;
  const uint32_t kind = vela::Load32(base, member + ssd::kKind);
  if (kind == 1) {
    call(addr::FixedArray_Create12B, {member + ssd::kEvTable, n, 2});
  } else if (kind == 4) {
    call(addr::FixedArray_Init4B, {member + ssd::kAmArray, n, 2});
    const uint32_t data = vela::Load32(base, member + ssd::kAmArray + ssd::kArrData);
    if (data != 0) {
      for (uint32_t i = 0; i < n; ++i) vela::Store32(base, data + 4 * i, 0);
    }
  }
}

PPC_FUNC(ValueMember_Init) {
  const uint32_t record = ctx.r3.u32;
  vela::Store32(base, record + ssd::kName, ctx.r4.u32);
  vela::Store32(base, record + ssd::kKind, 2);
  vela::Store32(base, record + ssd::kMemberWord12, 0);
}

// ScreenScript_AddValueMember(object, name, value address): a value member starting at 0.
PPC_FUNC(ScreenScript_AddValueMember) {
  const uint32_t object = ctx.r3.u32, name = ctx.r4.u32;
  StackFrame<0x60> frame(ctx, base);
  Caller call(ctx, base, addr::ScreenScript_AddValueMember);
  const uint32_t id = call(addr::HashNameChecked, {name});
  const uint32_t record = ssd::Alloc(call, ssd::kValueSize, ssd::kValueLine, ssd::kValueType);
  if (record == 0) return;
  call(addr::ValueMember_Construct, {record});
  call(addr::ValueMember_Init, {record, id});
  call(addr::FixedArray_PushWord, {object + ssd::kMembers, record});
}

PPC_FUNC(HandlerMember_Setup) {
  const uint32_t record = ctx.r3.u32, name = ctx.r4.u32, handler = ctx.r5.u32;
  const uint32_t first = ctx.r6.u32, second = ctx.r8.u32;
  if (name == 0) return;
  StackFrame<0x60> frame(ctx, base);
  Caller call(ctx, base, addr::HandlerMember_Setup);
  vela::Store32(base, record + ssd::kName, call(addr::HashNameChecked, {name}));
  vela::Store32(base, record + ssd::kKind, 3);
  vela::Store32(base, record + ssd::kMemberWord16, 0);
  ssd::Append(call, name);
  ssd::ResolveUnder(call, ssd::kPieceHandler, record + ssd::kMemberWord12, handler, false);
  ssd::Cut(call);
  vela::Store32(base, record + ssd::kHmFirst, first);
  vela::Store32(base, record + ssd::kHmSecond, second);
}

PPC_FUNC(ScreenScript_AddHandlerMember) {
  const uint32_t object = ctx.r3.u32, name = ctx.r4.u32, handler = ctx.r5.u32;
  const uint32_t first = ctx.r6.u32, second = ctx.r8.u32;
  StackFrame<0x60> frame(ctx, base);
  Caller call(ctx, base, addr::ScreenScript_AddHandlerMember);
  const uint32_t record = ssd::Alloc(call, ssd::kHandlerSize, ssd::kHandlerLine, ssd::kHandlerType);
  if (record == 0) return;
  call(addr::HandlerMember_Construct, {record});
  call(addr::HandlerMember_Setup, {record, name, handler, first, 0, second});
  call(addr::FixedArray_PushWord, {object + ssd::kMembers, record});
}

PPC_FUNC(ArrayMember_Setup) {
  const uint32_t record = ctx.r3.u32, name = ctx.r4.u32, handler = ctx.r5.u32;
  StackFrame<0x60> frame(ctx, base);
  Caller call(ctx, base, addr::ArrayMember_Setup);
  vela::Store32(base, record + ssd::kName, call(addr::HashNameChecked, {name}));
  vela::Store32(base, record + ssd::kAmArray + ssd::kArrCount, UINT32_MAX);
  vela::Store32(base, record + ssd::kKind, 4);
  vela::Store32(base, record + ssd::kAmLast, UINT32_MAX);
  ssd::Append(call, name);
  ssd::ResolveUnder(call, ssd::kPieceArray, record + ssd::kMemberWord12, handler, false);
  ssd::Cut(call);
}

PPC_FUNC(ScreenScript_AddArrayMember) {
  const uint32_t object = ctx.r3.u32, name = ctx.r4.u32, handler = ctx.r5.u32;
  StackFrame<0x60> frame(ctx, base);
  Caller call(ctx, base, addr::ScreenScript_AddArrayMember);
  if (call(addr::ScreenScript_FindMember, {object, call(addr::HashNameChecked, {name})}) != 0) return;
  const uint32_t record = ssd::Alloc(call, ssd::kArraySize, ssd::kArrayLine, ssd::kArrayType);
  if (record == 0) return;
  call(addr::ArrayMember_Construct, {record});
  for (uint32_t w = 0; w < 12; w += 4) vela::Store32(base, record + ssd::kAmArray + w, 0);
  call(addr::ArrayMember_Setup, {record, name, handler});
  call(addr::FixedArray_PushWord, {object + ssd::kMembers, record});
}

// EventRecord_Setup(record, name, h1, h2, h3, value, -, -, group): the group record's address lies in the
// ninth position, in the caller's parameter area.
PPC_FUNC(EventRecord_Setup) {
  const uint32_t record = ctx.r3.u32, name = ctx.r4.u32;
  const uint32_t h1 = ctx.r5.u32, h2 = ctx.r6.u32, h3 = ctx.r7.u32;
  const double value = ctx.f1.f64;
  const uint32_t group = ssd::StackArg(base, ctx.r1.u64, 0);
  if (name == 0) return;
  StackFrame<0x60> frame(ctx, base);
  Caller call(ctx, base, addr::EventRecord_Setup);
  ssd::Append(call, name);
  vela::Store32(base, record + ssd::kName, call(addr::HashNameChecked, {name}));
  vela::StoreFloat(base, record + ssd::kEvValue, float(value));
  vela::Store32(base, record + ssd::kKind, 1);
  ssd::ResolveUnder(call, ssd::kPieceEvent1, record + ssd::kEvHandler1, h1, false);
  ssd::ResolveUnder(call, ssd::kPieceEvent2, record + ssd::kEvHandler2, h2, false);
  ssd::ResolveUnder(call, ssd::kPieceEvent3, record + ssd::kEvHandler3, h3, false);
  vela::Store32(base, record + ssd::kEvGroupWord, vela::Load32(base, group));
  ssd::Cut(call);
}

// ScreenScript_AddEvent(object, name, h1, h2, h3, -, -, group, value, settings): the next event record.
PPC_FUNC(ScreenScript_AddEvent) {
  const uint32_t object = ctx.r3.u32, name = ctx.r4.u32;
  const uint32_t h1 = ctx.r5.u32, h2 = ctx.r6.u32, h3 = ctx.r7.u32, group = ctx.r10.u32;
  const double value = ctx.f1.f64;
  const uint32_t settings = ssd::StackArg(base, ctx.r1.u64, 1);
  StackFrame<0x70> frame(ctx, base);
  Caller call(ctx, base, addr::ScreenScript_AddEvent);
  const uint32_t record = call(addr::FixedArray_Emplace48, {object + ssd::kEvents});
  if (record == 0) return;
  call(addr::EventRecord_Construct, {record});
  frame.Arg<0>(group);
  frame.Arg<1>(settings);
  call(addr::EventRecord_Setup, {record, name, h1, h2, h3, 0, 0, 0}, {value});
}

PPC_FUNC(Binding_Setup) {
  const uint32_t record = ctx.r3.u32, target = ctx.r4.u32, t1 = ctx.r5.u32, t2 = ctx.r6.u32;
  const uint32_t set = ctx.r7.u32, bits = ctx.r8.u32;
  StackFrame<0x60> frame(ctx, base);
  Caller call(ctx, base, addr::Binding_Setup);
  vela::Store32(base, record + ssd::kBdTarget, target);
  vela::Store32(base, record + ssd::kBdFlags, bits | (set != 0 ? ssd::kBindingSet : 0));
  ssd::ResolveUnder(call, ssd::kPieceFirst, record + ssd::kBdFirst, t1, false);
  ssd::ResolveUnder(call, ssd::kPieceHandler, record + ssd::kBdSecond, t2, false);
  if (call(addr::HashNameChecked, {t2}) == ssd::kNeverResolved) {
    vela::Store32(base, record + ssd::kBdFlags, vela::Load32(base, record + ssd::kBdFlags) | ssd::kBindingUnresolved);
  }
}

// ListBinding_Setup(record, target, t1, t2, word list, set, bits): a binding with its own copy of the list.
PPC_FUNC(ListBinding_Setup) {
  const uint32_t record = ctx.r3.u32, target = ctx.r4.u32, t1 = ctx.r5.u32, t2 = ctx.r6.u32;
  const uint32_t list = ctx.r7.u32, set = ctx.r8.u32, bits = ctx.r9.u32;
  StackFrame<0x60> frame(ctx, base);
  Caller call(ctx, base, addr::ListBinding_Setup);
  call(addr::Binding_Setup, {record, target, t1, t2, set, bits});
  if (list == 0) return;
  for (uint32_t w = 0; w < 12; w += 4) vela::Store32(base, record + ssd::kLbList + w, 0);
  const int32_t n = int32_t(vela::Load32(base, list + 4));
  if (n <= 0) return;
  call(addr::FixedArray_Init4, {record + ssd::kLbList, uint32_t(n), 2});
  const uint32_t data = vela::Load32(base, record + ssd::kLbList);
  if (data == 0) return;
  vela::GuestCopy(base, data, vela::Load32(base, list), 4 * uint32_t(n));
}

// ScreenScript_BindItem(object, member A, member B, key, second handler name, set, first handler, -): a
// binding handed to member A's item setter.
PPC_FUNC(ScreenScript_BindItem) {
  const uint32_t object = ctx.r3.u32, name_a = ctx.r4.u32, name_b = ctx.r5.u32, key = ctx.r6.u32;
  const uint32_t name_c = ctx.r7.u32, set = ctx.r8.u32, t1 = ctx.r9.u32;
  StackFrame<0x60> frame(ctx, base);
  Caller call(ctx, base, addr::ScreenScript_BindItem);
  const uint32_t ha = call(addr::HashNameChecked, {name_a});
  const uint32_t hb = call(addr::HashNameChecked, {name_b});
  const uint32_t hc = call(addr::HashNameChecked, {name_c});
  const uint32_t ma = call(addr::ScreenScript_FindMember, {object, ha});
  if (ma == 0) return;
  const uint32_t mb = call(addr::ScreenScript_FindMember, {object, hb});
  if (mb == 0 && hc != ssd::kNeverResolved) return;
  ssd::Append(call, key);
  const uint32_t binding = ssd::Alloc(call, ssd::kBindingSize, ssd::kBindingLine, ssd::kBindingType);
  if (binding != 0) {
    vela::Store32(base, binding + ssd::kClass, GA(ssd::kBindingClass));
    call(addr::Binding_Setup, {binding, mb, t1, name_c, set, 0});
  }
  call.Virtual(ma, ssd::kItemSetterSlot, {key, binding});
  ssd::Cut(call);
}

// ScreenScript_AddListBinding(object, target, key, t2, word list, t1, set, bits, -): a list binding in the
// binding table under its key.
PPC_FUNC(ScreenScript_AddListBinding) {
  const uint32_t object = ctx.r3.u32, target = ctx.r4.u32, key = ctx.r5.u32, t2 = ctx.r6.u32;
  const uint32_t list = ctx.r7.u32, t1 = ctx.r8.u32, set = ctx.r9.u32, bits = ctx.r10.u32;
  StackFrame<0x60> frame(ctx, base, 16);
  Caller call(ctx, base, addr::ScreenScript_AddListBinding);
  const uint32_t mt = call(addr::ScreenScript_FindMember, {object, call(addr::HashNameChecked, {target})});
  const uint32_t record = ssd::Alloc(call, ssd::kListBindingSize, ssd::kListBindingLine, ssd::kListBindingType);
  if (record == 0) return;
  ssd::Append(call, key);
  vela::Store32(base, record + ssd::kClass, GA(ssd::kListBindingClass));
  call(addr::ListBinding_Setup, {record, mt, t1, t2, list, set, bits});
  const uint32_t ref_at = frame.Local(0);
  call(addr::HandlerRef_Resolve, {ref_at, key, 0, 1});
  const uint32_t hash = call(addr::HashNameChecked, {key});
  const uint64_t first = uint64_t(hash) << 32 | record;
  const uint64_t last = uint64_t(vela::Load32(base, ref_at)) << 32;
  call(addr::FixedArray_Push12, {object + ssd::kBindings, first, last});
  ssd::Cut(call);
}

// ArrayMember_SetItem(record, index text, value): one value of the array, the index kept within it.
PPC_FUNC(ArrayMember_SetItem) {
  const uint32_t record = ctx.r3.u32, index_text = ctx.r4.u32, value = ctx.r5.u32;
  if (value == 0) return;
  StackFrame<0x60> frame(ctx, base);
  Caller call(ctx, base, addr::ArrayMember_SetItem);
  int32_t i = int32_t(call(addr::XmlElement_ParseIntAttribute, {index_text}));
  if (i >= int32_t(ssd::kMaxArrayIndex) + 1) i = ssd::kMaxArrayIndex;
  const int32_t capacity = int32_t(vela::Load32(base, record + ssd::kAmArray + ssd::kArrCapacity));
  if (i >= capacity) i = capacity - 1;
  const uint32_t data = vela::Load32(base, record + ssd::kAmArray + ssd::kArrData);
  // A negative index, an array of no capacity or one without storage takes nothing.
  if (i < 0 || data == 0) return;
  vela::Store32(base, data + 4 * uint32_t(i), value);
}

// EventRecord_SetItem(record, key, value): a keyed value, the first one of a key kept.
PPC_FUNC(EventRecord_SetItem) {
  const uint32_t record = ctx.r3.u32, key = ctx.r4.u32, value = ctx.r5.u32;
  if (value == 0) return;
  StackFrame<0x60> frame(ctx, base);
  Caller call(ctx, base, addr::EventRecord_SetItem);
  const uint32_t id = call(addr::HashNameChecked, {key});
  if (call(addr::EventRecord_FindValue, {record, id}) != 0) return;
  const uint32_t entry = call(addr::FixedArray_Emplace12, {record + ssd::kEvTable});
  if (entry == 0) return;
  vela::Store32(base, entry, id);
  call(addr::HandlerRef_Resolve, {entry + 4, key, 0, 1});
  vela::Store32(base, entry + 8, value);
}

PPC_FUNC(Member_SetWord12) { vela::Store32(base, ctx.r3.u32 + ssd::kMemberWord12, ctx.r5.u32); }
PPC_FUNC(Member_SetWord16) { vela::Store32(base, ctx.r3.u32 + ssd::kMemberWord16, ctx.r5.u32); }

// ListBinding_ReleaseList(record): the copied list's storage; a binding made without a list holds none.
PPC_FUNC(ListBinding_ReleaseList) {
  Caller call(ctx, base, addr::ListBinding_ReleaseList);
  call.Tail(addr::FixedArray_Release, {ctx.r3.u64 + ssd::kLbList});
}

PPC_FUNC(Binding_DeletingDestructor) {
  const uint32_t record = ctx.r3.u32, flags = ctx.r4.u32;
  vela::Store32(base, record + ssd::kClass, GA(ssd::kBindingClass));
  if (flags & 1) {
    StackFrame<0x60> frame(ctx, base);
    Caller call(ctx, base, addr::Binding_DeletingDestructor);
    call(addr::Mem_DeleteObject, {record});
  }
  ctx.r3.u64 = record;
}

}  // namespace guest
