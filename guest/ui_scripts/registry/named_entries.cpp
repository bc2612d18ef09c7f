// The named-entry table's records and lookups: the fixed arrays it is built from, an entry's key and its
// release, the lookups by name, by formatted value and by content, and the code block of an entry
// reference; with the map lookup and the pair clearing they use.
#include <cstdint>

#include "guest/core/call.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/ui_scripts/registry/registry.h"
#include "guest/ui_scripts/registry/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace named_entries_detail {
namespace sr = script_registry;

// The members of the fixed-array family: the element size and the type tag of each.
struct FixedKind {
  uint32_t self;
  uint32_t element_bytes;
  uint32_t type_tag;
};

void InitFixed(vela::PPCContext& ctx, uint8_t* base, const FixedKind& kind) {
  Caller call(ctx, base, kind.self);
  const uint32_t array = ctx.r3.u32;
  const uint32_t count = ctx.r4.u32;
  const uint32_t mode = ctx.r5.u32;
  vela::Store32(base, array + sr::kFixedCount, count);
  vela::Store32(base, array + sr::kFixedMode, mode);
  const uint32_t bytes = count * kind.element_bytes;
  if (mode == sr::kFixedModeHeap) {
    vela::Store32(base, array + sr::kFixedData, call(addr::Mem_Alloc, {bytes}));
  } else if (mode == sr::kFixedModeTagged) {
    const uint32_t data = call(addr::EngineAlloc_Thunk, {bytes, GA(sr::kFixedFileTag), sr::kFixedLine,
                                                         GA(kind.type_tag), GA(sr::kFixedTag)});
    vela::Store32(base, array + sr::kFixedData, data);
  }
}

}  // namespace named_entries_detail

// (fixed array, count, mode): 16-byte, 1-byte and 4-byte elements.
PPC_FUNC(FixedArray_Init16) {
  named_entries_detail::InitFixed(ctx, base, {addr::FixedArray_Init16, 16, script_registry::kFixedType16});
}
PPC_FUNC(FixedArray_InitBytes) {
  named_entries_detail::InitFixed(ctx, base, {addr::FixedArray_InitBytes, 1, script_registry::kFixedTypeBytes});
}
PPC_FUNC(FixedArray_InitWords) {
  named_entries_detail::InitFixed(ctx, base, {addr::FixedArray_InitWords, 4, script_registry::kFixedTypeWords});
}

// (fixed array of growable-array headers): every header made empty; its allocator word is not written.
PPC_FUNC(FixedArray_ConstructVectors) {
  namespace sr = script_registry;
  const uint32_t array = ctx.r3.u32;
  const uint32_t data = vela::Load32(base, array + sr::kFixedData);
  const int32_t count = int32_t(vela::Load32(base, array + sr::kFixedCount));
  for (int32_t i = 0; i < count; ++i) {
    const uint32_t header = data + uint32_t(i) * sr::kVecBytes;
    vela::Store32(base, header + sr::kVecFirst, 0);
    vela::Store32(base, header + sr::kVecLast, 0);
    vela::Store32(base, header + sr::kVecEnd, 0);
  }
}

// (entry, name, -, code block): the name's hash, the block, the block's content hash.
PPC_FUNC(NamedEntry_SetKey) {
  namespace sr = script_registry;
  Caller call(ctx, base, addr::NamedEntry_SetKey);
  const uint32_t entry = ctx.r3.u32;
  const uint32_t name = ctx.r4.u32;
  const uint32_t block = ctx.r6.u32;
  vela::Store32(base, entry + sr::kEntryName, call(addr::HashStringNoCase, {name}));
  vela::Store32(base, entry + sr::kEntryBlock, block);
  vela::Store32(base, entry + sr::kEntryContent, call(addr::ScriptCode_ContentHash, {block}));
}

// (pair array): every pair erased, the storage kept.
PPC_FUNC(InstancePairArray_Clear) {
  namespace sr = script_registry;
  const uint32_t array = ctx.r3.u32;
  vela::Store32(base, array + sr::kVecLast, vela::Load32(base, array + sr::kVecFirst));
}

// (entry): its keys cleared, its block back to the script heap, its pairs erased; its index stays.
PPC_FUNC(NamedEntry_Clear) {
  namespace sr = script_registry;
  Caller call(ctx, base, addr::NamedEntry_Clear);
  const uint32_t entry = ctx.r3.u32;
  vela::Store32(base, entry + sr::kEntryName, 0);
  vela::Store32(base, entry + sr::kEntryContent, 0);
  const uint32_t block = vela::Load32(base, entry + sr::kEntryBlock);
  if (block != 0) {
    call(addr::ScriptMem_Free, {block});
    vela::Store32(base, entry + sr::kEntryBlock, 0);
  }
  call(addr::InstancePairArray_Clear, {entry + sr::kEntryPairs});
}

namespace named_entries_detail {

// The current script slot count, which every per-slot array of the table holds.
int32_t SlotCount(const uint8_t* base) {
  return vela::LoadS32(base, vela::Load32(base, GA(sr::kSlotLayoutPtr)) + sr::kLayoutSlotCount);
}

// A growable array of trivially destroyed elements emptied: its storage is kept.
void EmptyVector(uint8_t* base, uint32_t vec) {
  vela::Store32(base, vec + sr::kVecLast, vela::Load32(base, vec + sr::kVecFirst));
}

// Element `i` of a per-slot array cleared, or emptied for the array of slot vectors; an array that got no storage
// is neither read nor written.
void ClearSlot(uint8_t* base, uint32_t table, int32_t i) {
  const uint32_t n = uint32_t(i);
  if (const uint32_t vectors = vela::Load32(base, table + sr::kTableSlotArrays); vectors != 0) {
    EmptyVector(base, vectors + n * sr::kVecBytes);
  }
  if (const uint32_t flags = vela::Load32(base, table + sr::kTableSlotFrozen); flags != 0) {
    vela::Store8(base, flags + n, 0);
  }
  for (const uint32_t words : {sr::kTableSlotCounts, sr::kTableSlotSizes}) {
    if (const uint32_t data = vela::Load32(base, table + words); data != 0) vela::Store32(base, data + 4 * n, 0);
  }
}

}  // namespace named_entries_detail

// (table): the per-slot arrays made for the current slot count on the engine heap, every slot's function table
// empty and its byte and words 0; the auxiliary array emptied, the global slot open and the table constructed.
PPC_FUNC(NamedEntryTable_Construct) {
  namespace d = named_entries_detail;
  namespace sr = script_registry;
  Caller call(ctx, base, addr::NamedEntryTable_Construct);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t table = ctx.r3.u32;
  const int32_t slots = d::SlotCount(base);
  const uint32_t n = uint32_t(slots);
  call(addr::FixedArray_Init16, {table + sr::kTableSlotArrays, n, sr::kFixedModeHeap});
  call(addr::FixedArray_ConstructVectors, {table + sr::kTableSlotArrays});
  call(addr::FixedArray_InitBytes, {table + sr::kTableSlotFrozen, n, sr::kFixedModeHeap});
  call(addr::FixedArray_InitWords, {table + sr::kTableSlotCounts, n, sr::kFixedModeHeap});
  call(addr::FixedArray_InitWords, {table + sr::kTableSlotSizes, n, sr::kFixedModeHeap});
  for (int32_t i = 0; i < slots; ++i) d::ClearSlot(base, table, i);
  d::EmptyVector(base, table + sr::kTableAuxArray);
  vela::Store8(base, table + sr::kTableGlobalFrozen, 0);
  vela::Store8(base, table + sr::kTableReady, 1);
}

// (table): when constructed, every entry released in index order and the entries erased, both maps emptied, every
// slot's function table emptied and its byte and words 0, the per-slot arrays freed, the auxiliary array emptied
// and the table no longer constructed.
PPC_FUNC(NamedEntryTable_Reset) {
  namespace d = named_entries_detail;
  namespace sr = script_registry;
  Caller call(ctx, base, addr::NamedEntryTable_Reset);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t table = ctx.r3.u32;
  if (vela::Load8(base, table + sr::kTableReady) == 0) return;
  for (uint32_t i = 0; i < sr::EntryCount(base, table); ++i) {
    call(addr::NamedEntry_Clear, {sr::EntryAt(base, table, i)});
  }
  call(addr::NamedEntryArray_Clear, {table + sr::kTableEntries});
  call(addr::HashIndexMap_EraseAll, {table + sr::kTableContentMap});
  call(addr::HashIndexMap_EraseAll, {table + sr::kTableAliasMap});
  const int32_t slots = d::SlotCount(base);
  for (int32_t i = 0; i < slots; ++i) d::ClearSlot(base, table, i);
  for (const uint32_t array : {sr::kTableSlotArrays, sr::kTableSlotFrozen, sr::kTableSlotCounts, sr::kTableSlotSizes}) {
    call(addr::FixedArray_Release, {table + array});
  }
  d::EmptyVector(base, table + sr::kTableAuxArray);
  vela::Store8(base, table + sr::kTableReady, 0);
}

// (result position, map, address of the key): the position of the key's node, or of the head.
PPC_FUNC(HashIndexMap_Find) {
  namespace sr = script_registry;
  const uint32_t out = ctx.r3.u32;
  const uint32_t map = ctx.r4.u32;
  const uint32_t key = vela::Load32(base, ctx.r5.u32);
  const uint32_t head = vela::Load32(base, map + sr::kMapHead);
  uint32_t bound = head;
  uint32_t node = vela::Load32(base, head + sr::kNodeParent);
  while (vela::Load8(base, node + sr::kNodeNil) == 0) {
    if (vela::Load32(base, node + sr::kNodeKey) < key) {
      node = vela::Load32(base, node + sr::kNodeRight);
    } else {
      bound = node;
      node = vela::Load32(base, node + sr::kNodeLeft);
    }
  }
  if (bound != head && key < vela::Load32(base, bound + sr::kNodeKey)) bound = head;
  vela::Store32(base, out + sr::kPosContainer, map);
  vela::Store32(base, out + sr::kPosItem, bound);
  ctx.r3.u64 = out;
}

// (result word, table, name): the lowest entry with the name's hash, else the alias of that hash, else none.
PPC_FUNC(NamedEntryTable_FindByName) {
  namespace sr = script_registry;
  Caller call(ctx, base, addr::NamedEntryTable_FindByName);
  const uint32_t out = ctx.r3.u32;
  const uint32_t table = ctx.r4.u32;
  const uint32_t name = ctx.r5.u32;
  vela::Store32(base, out, sr::kRefNone);
  const uint32_t count = sr::EntryCount(base, table);
  const uint32_t hash = call(addr::HashStringNoCase, {name});
  if (hash == 0) return;
  for (uint32_t i = 0; i < count; ++i) {
    if (vela::Load32(base, sr::EntryAt(base, table, i) + sr::kEntryName) == hash) {
      vela::Store32(base, out, sr::kRefEntry | i);
      return;
    }
  }
  StackFrame<0x60> frame(ctx, base, 16);
  const uint32_t key = frame.Local(0);
  const uint32_t position = frame.Local(8);
  vela::Store32(base, key, hash);
  call(addr::HashIndexMap_Find, {position, table + sr::kTableAliasMap, key});
  const uint32_t node = vela::Load32(base, position + sr::kPosItem);
  const uint32_t head = vela::Load32(base, table + sr::kTableAliasMap + sr::kMapHead);
  if (node != head) vela::Store32(base, out, vela::Load32(base, node + sr::kNodeValue));
}

// (result word, table, value): the lookup by name of the text the value formats to (the table's
// NamedEntryTable_FindFormatted).
PPC_FUNC(NamedEntryTable_FindFormattedName) {
  namespace sr = script_registry;
  Caller call(ctx, base, addr::NamedEntryTable_FindFormattedName);
  const uint32_t out = ctx.r3.u32;
  const uint32_t table = ctx.r4.u32;
  const uint32_t value = ctx.r5.u32;
  vela::Store32(base, out, sr::kRefNone);
  if (value == 0) return;
  StackFrame<0x60> frame(ctx, base, sr::kFormatBufferBytes);
  const uint32_t text = frame.Local(0);
  call(addr::FormatValueIfSet, {text, value});
  call(addr::NamedEntryTable_FindByName, {out, table, text});
}

// (result word, table, key entry): the entry whose content hash and length field equal the key's, else none.
PPC_FUNC(NamedEntryTable_FindByContent) {
  namespace sr = script_registry;
  Caller call(ctx, base, addr::NamedEntryTable_FindByContent);
  const uint32_t out = ctx.r3.u32;
  const uint32_t table = ctx.r4.u32;
  const uint32_t key_entry = ctx.r5.u32;
  vela::Store32(base, out, sr::kRefNone);
  StackFrame<0x60> frame(ctx, base, 16);
  const uint32_t key = frame.Local(0);
  const uint32_t position = frame.Local(8);
  vela::Store32(base, key, vela::Load32(base, key_entry + sr::kEntryContent));
  call(addr::HashIndexMap_Find, {position, table + sr::kTableContentMap, key});
  const uint32_t node = vela::Load32(base, position + sr::kPosItem);
  if (node == vela::Load32(base, table + sr::kTableContentMap + sr::kMapHead)) return;
  const uint32_t entry = sr::EntryAt(base, table, vela::Load32(base, node + sr::kNodeValue));
  const uint32_t key_header = vela::Load32(base, vela::Load32(base, key_entry + sr::kEntryBlock));
  const uint32_t header = vela::Load32(base, vela::Load32(base, entry + sr::kEntryBlock));
  if ((key_header ^ header) < sr::kSameLength) {
    vela::Store32(base, out, vela::Load32(base, entry + sr::kEntryIndex) | sr::kRefEntry);
  }
}

// (table, handler reference) -> the referenced entry's code block, or 0.
PPC_FUNC(NamedEntryTable_GetBlock) {
  namespace sr = script_registry;
  const uint32_t table = ctx.r3.u32;
  const uint32_t ref = ctx.r4.u32;
  const uint32_t index = ref & sr::kRefIndexMask;
  if ((ref & sr::kRefKindMask) != sr::kRefEntry || vela::Load32(base, table + sr::kTableEntries + sr::kVecFirst) == 0 ||
      index >= sr::EntryCount(base, table)) {
    ctx.r3.u64 = 0;
    return;
  }
  ctx.r3.u64 = vela::Load32(base, sr::EntryAt(base, table, index) + sr::kEntryBlock);
}

}  // namespace guest
