// The containers of the script registries, instantiated for their element kinds: the variable-set
// definitions' and declarations' arrays, the named entries' array and their instance pairs' arrays, and the
// ordered map from 32-bit keys to 32-bit values (rotations, the step back, copy, assignment, the insertion
// next to a hint and the subscript).
#include <cstdint>

#include "generated/base/pugil_hd_port_pch.h"
#include "guest/core/call.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/ui_scripts/registry/containers.h"
#include "guest/ui_scripts/registry/registry.h"
#include "guest/ui_scripts/registry/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace container_routines_detail {

namespace rc = registry_containers;
namespace sr = script_registry;

// The element kinds: size, maximum count (0xFFFFFFFF / size, or the table's own bound), storage routine,
// special members and single insertion.
const rc::ElementKind kDecl{sr::kDeclBytes, 0xFFFFFFFFu / sr::kDeclBytes, addr::DeclArray_Allocate, 0, 0, 0, 0,
                            addr::DeclArray_Insert, 0};
const rc::ElementKind kSetDef{sr::kDefBytes,          0xFFFFFFFFu / sr::kDefBytes, addr::SetDefArray_AllocateElements,
                              addr::VarSetDef_CopyConstruct, addr::VarSetDef_Assign, addr::VarSetDef_Destroy, 0,
                              addr::SetDefArray_Insert, 0};
const rc::ElementKind kPair{sr::kInstanceBytes, 0x1FFFFFFFu, addr::InstancePairArray_Allocate, 0, 0, 0, 0,
                            addr::InstancePairArray_Insert, 0};
const rc::ElementKind kEntry{sr::kEntryBytes,          0x7FFFFFFu, addr::Array32_Allocate, addr::NamedEntry_CopyConstruct,
                             addr::NamedEntry_Assign, 0,           addr::NamedEntry_DestroyRange, 0, addr::NamedEntryArray_InsertN};

void StorePosition(uint8_t* base, uint32_t at, uint32_t container, uint32_t item) {
  vela::Store32(base, at + sr::kPosContainer, container);
  vela::Store32(base, at + sr::kPosItem, item);
}

// (r3 result, r4 array, r5 first, r6 last) -> r3: the range erased, the result the first position.
void EraseRangeRoutine(vela::PPCContext& ctx, uint8_t* base, uint32_t self, const rc::ElementKind& kind) {
  Caller call(ctx, base, self);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t result = ctx.r3.u32, array = ctx.r4.u32;
  const uint32_t first = rc::EraseRange(call, ctx, base, kind, array, ctx.r5.u64, ctx.r6.u64);
  StorePosition(base, result, array, first);
  ctx.r3.u64 = result;
}

// (r3 array, r4 position, r5 count, r6 value): count copies before the position.
void InsertNRoutine(vela::PPCContext& ctx, uint8_t* base, uint32_t self, const rc::ElementKind& kind) {
  Caller call(ctx, base, self);
  StackFrame<0x60> frame(ctx, base, (kind.size + 15) & ~15u);
  rc::InsertN(call, ctx, base, kind, ctx.r3.u32, ctx.r4.u64, ctx.r5.u32, ctx.r6.u32, frame.Local(0));
}

// (r3 result, r4 array, r5 position, r6 value) -> r3: one copy before the position; the result names it.
void InsertRoutine(vela::PPCContext& ctx, uint8_t* base, uint32_t self, const rc::ElementKind& kind,
                   uint32_t insert_n) {
  Caller call(ctx, base, self);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t result = ctx.r3.u32, array = ctx.r4.u32;
  const uint64_t position = ctx.r5.u64;
  const uint32_t first = vela::Load32(base, array + sr::kVecFirst);
  const uint32_t index = first == 0 ? 0 : (rc::PositionItem(position) - first) / kind.size;
  call(insert_n, {array, position, 1, ctx.r6.u32});
  StorePosition(base, result, array, vela::Load32(base, array + sr::kVecFirst) + index * kind.size);
  ctx.r3.u64 = result;
}

// (r3 array, r4 value): behind the last element when there is room, else inserted at the end.
void PushBackRoutine(vela::PPCContext& ctx, uint8_t* base, uint32_t self, const rc::ElementKind& kind) {
  Caller call(ctx, base, self);
  StackFrame<0x60> frame(ctx, base, sr::kPosBytes);
  rc::PushBack(call, ctx, base, kind, ctx.r3.u32, ctx.r4.u32, frame.Local(0));
}

// (r3 count) -> storage for count elements.
void AllocateRoutine(vela::PPCContext& ctx, uint8_t* base, uint32_t self, const rc::ElementKind& kind) {
  Caller call(ctx, base, self);
  StackFrame<0x60> frame(ctx, base);
  ctx.r3.u64 = rc::AllocateElements(call, ctx, base, kind, ctx.r3.u32);
}

// (r3 array, r4 count) -> 1 when storage was made.
void AllocateStorageRoutine(vela::PPCContext& ctx, uint8_t* base, uint32_t self, const rc::ElementKind& kind) {
  Caller call(ctx, base, self);
  StackFrame<0x60> frame(ctx, base);
  ctx.r3.u64 = rc::AllocateStorage(call, base, kind, ctx.r3.u32, ctx.r4.u32) ? 1 : 0;
}

// (r3 array, r4 source) -> r3 array.
void CopyConstructRoutine(vela::PPCContext& ctx, uint8_t* base, uint32_t self, const rc::ElementKind& kind) {
  Caller call(ctx, base, self);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t array = ctx.r3.u32;
  rc::CopyConstruct(call, base, kind, array, ctx.r4.u32);
  ctx.r3.u64 = array;
}

void AssignRoutine(vela::PPCContext& ctx, uint8_t* base, uint32_t self, const rc::ElementKind& kind) {
  Caller call(ctx, base, self);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t array = ctx.r3.u32;
  rc::Assign(call, ctx, base, kind, array, ctx.r4.u32);
  ctx.r3.u64 = array;
}

// (-, r4 first, r5 count, r6 value) -> r3 end: copies into raw storage.
void FillNRoutine(vela::PPCContext& ctx, uint8_t* base, uint32_t self, const rc::ElementKind& kind) {
  Caller call(ctx, base, self);
  StackFrame<0x60> frame(ctx, base);
  ctx.r3.u64 = rc::FillUninit(call, base, kind, ctx.r4.u32, ctx.r5.u32, ctx.r6.u32);
}

uint32_t ArrayFirst(const uint8_t* base, uint32_t array) { return vela::Load32(base, array + sr::kVecFirst); }
uint32_t ArrayLast(const uint8_t* base, uint32_t array) { return vela::Load32(base, array + sr::kVecLast); }

}  // namespace container_routines_detail

namespace cr = container_routines_detail;

PPC_FUNC(DeclArray_Allocate) { cr::AllocateRoutine(ctx, base, addr::DeclArray_Allocate, cr::kDecl); }
PPC_FUNC(DeclArray_AllocateStorage) { cr::AllocateStorageRoutine(ctx, base, addr::DeclArray_AllocateStorage, cr::kDecl); }
PPC_FUNC(DeclArray_FillN) { cr::FillNRoutine(ctx, base, addr::DeclArray_FillN, cr::kDecl); }
PPC_FUNC(DeclArray_CopyConstruct) { cr::CopyConstructRoutine(ctx, base, addr::DeclArray_CopyConstruct, cr::kDecl); }
PPC_FUNC(DeclArray_Assign) { cr::AssignRoutine(ctx, base, addr::DeclArray_Assign, cr::kDecl); }
PPC_FUNC(DeclArray_InsertN) { cr::InsertNRoutine(ctx, base, addr::DeclArray_InsertN, cr::kDecl); }
PPC_FUNC(DeclArray_Insert) { cr::InsertRoutine(ctx, base, addr::DeclArray_Insert, cr::kDecl, addr::DeclArray_InsertN); }
PPC_FUNC(DeclArray_PushBack) { cr::PushBackRoutine(ctx, base, addr::DeclArray_PushBack, cr::kDecl); }
PPC_FUNC(DeclArray_EraseRange) { cr::EraseRangeRoutine(ctx, base, addr::DeclArray_EraseRange, cr::kDecl); }

// (r3 first, r4 last, r5 destination) -> r3 destination end: the 80-byte elements copied forwards.
PPC_FUNC(DeclArray_MoveDown) {
  Caller call(ctx, base, addr::DeclArray_MoveDown);
  ctx.r3.u64 = registry_containers::AssignForward(call, base, cr::kDecl, ctx.r3.u32, ctx.r4.u32, ctx.r5.u32);
}

// (first position, last position, destination) -> r3 destination end: the 80-byte declarations of the range copied
// into raw storage, a null destination skipped.
PPC_FUNC(DeclArray_CopyUninit) {
  Caller call(ctx, base, addr::DeclArray_CopyUninit);
  ctx.r3.u64 = registry_containers::CopyUninit(call, base, cr::kDecl, registry_containers::PositionItem(ctx.r3.u64),
                                               registry_containers::PositionItem(ctx.r4.u64), ctx.r5.u32);
}

// (array): every declaration erased; the storage is kept.
PPC_FUNC(DeclArray_Clear) {
  Caller call(ctx, base, addr::DeclArray_Clear);
  StackFrame<0x60> frame(ctx, base, cr::sr::kPosBytes);
  const uint32_t array = ctx.r3.u32;
  call(addr::DeclArray_EraseRange, {frame.Local(0), array, registry_containers::MakePosition(array, cr::ArrayFirst(base, array)),
                                    registry_containers::MakePosition(array, cr::ArrayLast(base, array))});
}

// (r3 first, r4 last, r5 destination) -> r3 destination end: each definition assigned forwards.
PPC_FUNC(SetDef_CopyRange) {
  Caller call(ctx, base, addr::SetDef_CopyRange);
  StackFrame<0x60> frame(ctx, base);
  ctx.r3.u64 = registry_containers::AssignForward(call, base, cr::kSetDef, ctx.r3.u32, ctx.r4.u32, ctx.r5.u32);
}

// (r3 first, r4 last, r5 destination end) -> r3 destination start: each definition assigned from the back.
PPC_FUNC(SetDef_CopyRangeBackward) {
  Caller call(ctx, base, addr::SetDef_CopyRangeBackward);
  StackFrame<0x60> frame(ctx, base);
  ctx.r3.u64 = registry_containers::AssignBackward(call, base, cr::kSetDef, ctx.r3.u32, ctx.r4.u32, ctx.r5.u32);
}

PPC_FUNC(SetDef_FillN) { cr::FillNRoutine(ctx, base, addr::SetDef_FillN, cr::kSetDef); }
PPC_FUNC(SetDefArray_EraseRange) { cr::EraseRangeRoutine(ctx, base, addr::SetDefArray_EraseRange, cr::kSetDef); }
PPC_FUNC(SetDefArray_InsertN) { cr::InsertNRoutine(ctx, base, addr::SetDefArray_InsertN, cr::kSetDef); }
PPC_FUNC(SetDefArray_Insert) {
  cr::InsertRoutine(ctx, base, addr::SetDefArray_Insert, cr::kSetDef, addr::SetDefArray_InsertN);
}
PPC_FUNC(SetDefArray_PushBack) { cr::PushBackRoutine(ctx, base, addr::SetDefArray_PushBack, cr::kSetDef); }

// (array): every definition erased and destroyed; the storage is kept.
PPC_FUNC(SetDefArray_Clear) {
  Caller call(ctx, base, addr::SetDefArray_Clear);
  StackFrame<0x60> frame(ctx, base, cr::sr::kPosBytes);
  const uint32_t array = ctx.r3.u32;
  call(addr::SetDefArray_EraseRange, {frame.Local(0), array, registry_containers::MakePosition(array, cr::ArrayFirst(base, array)),
                                      registry_containers::MakePosition(array, cr::ArrayLast(base, array))});
}

PPC_FUNC(InstancePairArray_Allocate) { cr::AllocateRoutine(ctx, base, addr::InstancePairArray_Allocate, cr::kPair); }
PPC_FUNC(InstancePairArray_AllocateStorage) {
  cr::AllocateStorageRoutine(ctx, base, addr::InstancePairArray_AllocateStorage, cr::kPair);
}
PPC_FUNC(InstancePairArray_CopyConstruct) {
  cr::CopyConstructRoutine(ctx, base, addr::InstancePairArray_CopyConstruct, cr::kPair);
}
PPC_FUNC(InstancePairArray_Assign) { cr::AssignRoutine(ctx, base, addr::InstancePairArray_Assign, cr::kPair); }
PPC_FUNC(InstancePairArray_InsertN) { cr::InsertNRoutine(ctx, base, addr::InstancePairArray_InsertN, cr::kPair); }
PPC_FUNC(InstancePairArray_PushBack) { cr::PushBackRoutine(ctx, base, addr::InstancePairArray_PushBack, cr::kPair); }
PPC_FUNC(InstancePairArray_EraseRange) {
  cr::EraseRangeRoutine(ctx, base, addr::InstancePairArray_EraseRange, cr::kPair);
}

// (destination, source) -> destination: the four words, then a copy of the pair array.
PPC_FUNC(NamedEntry_CopyConstruct) {
  namespace sr = script_registry;
  Caller call(ctx, base, addr::NamedEntry_CopyConstruct);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t to = ctx.r3.u32, from = ctx.r4.u32;
  for (const uint32_t w : {sr::kEntryName, sr::kEntryContent, sr::kEntryBlock, sr::kEntryIndex}) {
    vela::Store32(base, to + w, vela::Load32(base, from + w));
  }
  call(addr::InstancePairArray_CopyConstruct, {to + sr::kEntryPairs, from + sr::kEntryPairs});
  ctx.r3.u64 = to;
}

// (r3 first, r4 last, r5 destination) -> r3 destination end: each entry assigned forwards.
PPC_FUNC(NamedEntry_CopyRange) {
  Caller call(ctx, base, addr::NamedEntry_CopyRange);
  StackFrame<0x60> frame(ctx, base);
  ctx.r3.u64 = registry_containers::AssignForward(call, base, cr::kEntry, ctx.r3.u32, ctx.r4.u32, ctx.r5.u32);
}

// (destination, source): the four words, then the pair array assigned.
PPC_FUNC(NamedEntry_Assign) {
  namespace sr = script_registry;
  Caller call(ctx, base, addr::NamedEntry_Assign);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t to = ctx.r3.u32, from = ctx.r4.u32;
  for (const uint32_t w : {sr::kEntryName, sr::kEntryContent, sr::kEntryBlock, sr::kEntryIndex}) {
    vela::Store32(base, to + w, vela::Load32(base, from + w));
  }
  call(addr::InstancePairArray_Assign, {to + sr::kEntryPairs, from + sr::kEntryPairs});
  ctx.r3.u64 = to;
}

PPC_FUNC(InstancePairArray_Insert) {
  cr::InsertRoutine(ctx, base, addr::InstancePairArray_Insert, cr::kPair, addr::InstancePairArray_InsertN);
}
PPC_FUNC(NamedEntryArray_PushBack) { cr::PushBackRoutine(ctx, base, addr::NamedEntryArray_PushBack, cr::kEntry); }

// (array): every entry erased (each vacated entry's pair storage freed); the storage is kept.
PPC_FUNC(NamedEntryArray_Clear) {
  Caller call(ctx, base, addr::NamedEntryArray_Clear);
  StackFrame<0x60> frame(ctx, base, cr::sr::kPosBytes);
  const uint32_t array = ctx.r3.u32;
  call(addr::NamedEntryArray_EraseRange, {frame.Local(0), array, registry_containers::MakePosition(array, cr::ArrayFirst(base, array)),
                                          registry_containers::MakePosition(array, cr::ArrayLast(base, array))});
}

PPC_FUNC(NamedEntry_FillN) { cr::FillNRoutine(ctx, base, addr::NamedEntry_FillN, cr::kEntry); }
PPC_FUNC(NamedEntryArray_InsertN) { cr::InsertNRoutine(ctx, base, addr::NamedEntryArray_InsertN, cr::kEntry); }
PPC_FUNC(NamedEntryArray_EraseRange) {
  cr::EraseRangeRoutine(ctx, base, addr::NamedEntryArray_EraseRange, cr::kEntry);
}

}  // namespace guest
