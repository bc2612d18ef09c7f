// Per-slot instances of named scripts: a private copy of an entry's code for a slot and an owner key, made
// once per pair (the auxiliary slot makes a new one every time), and the frozen word tables of a slot's, the
// global slot's and the auxiliary slot's instances.
#include <cstdint>

#include "guest/core/call.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/ui_scripts/registry/registry.h"
#include "guest/ui_scripts/registry/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace instances_detail {
namespace sr = script_registry;

int32_t SlotCount(const uint8_t* base) {
  return int32_t(vela::Load32(base, vela::Load32(base, GA(sr::kSlotLayoutPtr)) + sr::kLayoutSlotCount));
}

uint32_t WordCount(const uint8_t* base, uint32_t array) {
  const uint32_t first = vela::Load32(base, array + sr::kVecFirst);
  return first == 0 ? 0 : (vela::Load32(base, array + sr::kVecLast) - first) / 4;
}

uint32_t SlotArray(const uint8_t* base, uint32_t table, int32_t slot) {
  if (slot == sr::kGlobalSlot) return table + sr::kTableGlobalArray;
  if (slot == sr::kAuxSlot) return table + sr::kTableAuxArray;
  return vela::Load32(base, table + sr::kTableSlotArrays + sr::kFixedData) + uint32_t(slot) * sr::kVecBytes;
}

// A frozen copy of a word array, or 0 when it has no words or the record could not be had.
uint32_t CopyWords(Caller& call, uint8_t* base, uint32_t array, uint32_t alloc, bool tagged, uint32_t line,
                   uint32_t data_line) {
  const uint32_t count = WordCount(base, array);
  if (count == 0) return 0;
  const uint32_t t = tagged ? call(alloc, {sr::kWordTableBytes, 0, line, 0, 0}) : call(alloc, {sr::kWordTableBytes});
  if (t == 0) return 0;
  const uint32_t bytes = count * 4;
  const uint32_t data = tagged ? call(alloc, {bytes, 0, data_line, 0, 0}) : call(alloc, {bytes});
  vela::Store32(base, t + sr::kWordTableData, data);
  if (data == 0) {
    vela::Store32(base, t + sr::kWordTableCount, 0);
    return t;
  }
  vela::Store32(base, t + sr::kWordTableCount, count);
  vela::GuestCopy(base, data, vela::Load32(base, array + sr::kVecFirst), bytes);
  return t;
}

}  // namespace instances_detail

// (result word, entry, slot, owner key): the first instance of the entry for that key and slot, else none
// (the registry's NamedEntry_FindMember).
PPC_FUNC(NamedEntry_FindInstance) {
  namespace sr = script_registry;
  const uint32_t out = ctx.r3.u32;
  const uint32_t entry = ctx.r4.u32;
  const uint32_t slot = ctx.r5.u32 & sr::kRefSlotMask;
  const uint32_t key = ctx.r6.u32;
  vela::Store32(base, out, sr::kRefNone);
  const uint32_t first = vela::Load32(base, entry + sr::kEntryPairs + sr::kVecFirst);
  if (first == 0) return;
  const uint32_t last = vela::Load32(base, entry + sr::kEntryPairs + sr::kVecLast);
  for (uint32_t pair = first; pair < last; pair += sr::kInstanceBytes) {
    const uint32_t ref = vela::Load32(base, pair + sr::kInstanceRef);
    if (vela::Load32(base, pair + sr::kInstanceKey) == key && ((ref >> sr::kRefSlotShift) & sr::kRefSlotMask) == slot) {
      vela::Store32(base, out, ref);
      return;
    }
  }
}

// (entry, owner key, reference): the pair appended to the entry's instances (NamedEntry_AddMember).
PPC_FUNC(NamedEntry_AddInstance) {
  namespace sr = script_registry;
  Caller call(ctx, base, addr::NamedEntry_AddInstance);
  const uint32_t entry = ctx.r3.u32;
  StackFrame<0x60> frame(ctx, base, sr::kInstanceBytes);
  const uint32_t pair = frame.Local(0);
  vela::Store32(base, pair + sr::kInstanceKey, uint32_t(ctx.r4.u32));
  vela::Store32(base, pair + sr::kInstanceRef, uint32_t(ctx.r5.u32));
  call(addr::InstancePairArray_PushBack, {entry + sr::kEntryPairs, pair});
}

// (result word, table, slot, owner key, reference): the instance of the referenced entry for that slot and
// key, made when there is none yet.
PPC_FUNC(NamedEntryTable_RequestInstance) {
  namespace sr = script_registry;
  namespace id = instances_detail;
  Caller call(ctx, base, addr::NamedEntryTable_RequestInstance);
  const uint32_t out = ctx.r3.u32;
  const uint32_t table = ctx.r4.u32;
  const int32_t slot = ctx.r5.s32;
  const uint32_t key = ctx.r6.u32;
  const uint32_t ref = ctx.r7.u32;
  vela::Store32(base, out, ref);
  if (slot != sr::kGlobalSlot && slot != sr::kAuxSlot && (slot < 0 || slot >= id::SlotCount(base))) return;
  const uint32_t index = ref & sr::kRefIndexMask;
  if ((ref & sr::kRefKindMask) != sr::kRefEntry || index >= sr::EntryCount(base, table)) return;
  const uint32_t entry = sr::EntryAt(base, table, index);

  vela::Store32(base, out, sr::kRefNone);
  if (slot != sr::kAuxSlot) {
    call(addr::NamedEntry_FindInstance, {out, entry, uint64_t(uint32_t(slot)), key});
    if ((vela::Load32(base, out) & sr::kRefKindMask) != 0) return;
  }
  const uint32_t block = vela::Load32(base, entry + sr::kEntryBlock);
  call(addr::ScriptCode_CheckNativeCalls, {block});
  const uint32_t copy = call(addr::ScriptCode_Clone, {block, GACode(addr::ScriptMem_AllocTagged)});
  if (copy == 0) return;
  call(addr::ScriptCode_Instantiate, {uint64_t(uint32_t(slot)), key, copy});
  // A global slot already frozen takes no more instances: the request is answered with index 0.
  uint32_t at = 0;
  if (slot != sr::kGlobalSlot || vela::Load8(base, table + sr::kTableGlobalFrozen) == 0) {
    const uint32_t array = id::SlotArray(base, table, slot);
    at = id::WordCount(base, array);
    StackFrame<0x60> frame(ctx, base, 4);
    vela::Store32(base, frame.Local(0), copy);
    call(addr::WordVector_PushBack, {array, frame.Local(0)});
  }
  const uint32_t made = call(addr::HandlerRef_MakeInstance, {out, uint64_t(uint32_t(slot)), at});
  call(addr::NamedEntry_AddInstance, {entry, key, made});
}

// (table, slot) -> the slot's instances frozen into a word table, or 0; the slot is marked frozen with its
// count and the bytes of its code.
PPC_FUNC(NamedEntryTable_FreezeSlot) {
  namespace sr = script_registry;
  namespace id = instances_detail;
  Caller call(ctx, base, addr::NamedEntryTable_FreezeSlot);
  const uint32_t table = ctx.r3.u32;
  const int32_t slot = ctx.r4.s32;
  if (slot < 0 || slot >= id::SlotCount(base)) {
    ctx.r3.u64 = 0;
    return;
  }
  const uint32_t array = id::SlotArray(base, table, slot);
  const uint32_t counts = vela::Load32(base, table + sr::kTableSlotCounts + sr::kFixedData) + 4 * uint32_t(slot);
  const uint32_t sizes = vela::Load32(base, table + sr::kTableSlotSizes + sr::kFixedData) + 4 * uint32_t(slot);
  const uint32_t count = id::WordCount(base, array);
  vela::Store32(base, counts, count);
  vela::Store32(base, sizes, 0);
  const uint32_t t = id::CopyWords(call, base, array, addr::EngineAlloc_Thunk, true, sr::kFreezeSlotLine,
                                   sr::kFreezeSlotDataLine);
  if (t != 0) {
    const uint32_t n = vela::Load32(base, t + sr::kWordTableCount);
    const uint32_t data = vela::Load32(base, t + sr::kWordTableData);
    for (uint32_t i = 0; i < n; ++i) {
      const uint32_t code = vela::Load32(base, data + 4 * i);
      call(addr::ScriptCode_CheckNativeCalls, {code});
      const uint32_t bytes = call(addr::ScriptCode_ByteSize, {code});
      vela::Store32(base, sizes, vela::Load32(base, sizes) + bytes);
    }
  }
  vela::Store8(base, vela::Load32(base, table + sr::kTableSlotFrozen + sr::kFixedData) + uint32_t(slot), 1);
  ctx.r3.u64 = t;
}

// (table) -> the global slot's instances frozen into a word table, once; 0 afterwards or when empty.
PPC_FUNC(NamedEntryTable_FreezeGlobal) {
  namespace sr = script_registry;
  Caller call(ctx, base, addr::NamedEntryTable_FreezeGlobal);
  const uint32_t table = ctx.r3.u32;
  if (vela::Load8(base, table + sr::kTableGlobalFrozen) != 0) {
    ctx.r3.u64 = 0;
    return;
  }
  const uint32_t t = instances_detail::CopyWords(call, base, table + sr::kTableGlobalArray, addr::EngineAlloc_Thunk,
                                                 true, sr::kFreezeGlobalLine, sr::kFreezeGlobalDataLine);
  vela::Store8(base, table + sr::kTableGlobalFrozen, 1);
  ctx.r3.u64 = t;
}

// (table) -> a new word table of the auxiliary slot's instances, or 0.
PPC_FUNC(NamedEntryTable_CopyAuxTable) {
  namespace sr = script_registry;
  Caller call(ctx, base, addr::NamedEntryTable_CopyAuxTable);
  const uint32_t table = ctx.r3.u32;
  ctx.r3.u64 = instances_detail::CopyWords(call, base, table + sr::kTableAuxArray, addr::Mem_Alloc, false, 0, 0);
}

// (-, word table or 0): its words and then the record freed.
PPC_FUNC(WordTable_Free) {
  namespace sr = script_registry;
  Caller call(ctx, base, addr::WordTable_Free);
  const uint32_t t = ctx.r4.u32;
  if (t == 0) return;
  call(addr::Mem_Free, {vela::Load32(base, t + sr::kWordTableData)});
  call(addr::Mem_Free, {t});
}

}  // namespace guest
