// Named-script registration: a script's source compiled into a block of the script heap and registered in
// the named-entry table, or shared with an entry of identical content under an alias.
#include <cstdint>

#include "guest/core/call.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/ui_scripts/registry/registry.h"
#include "guest/ui_scripts/registry/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

// (result word, table, name, source): the entry reference of the script (NamedEntryTable_AddScript), or
// none when nothing compiled.
PPC_FUNC(NamedEntry_ResolveHandler) {
  namespace sr = script_registry;
  Caller call(ctx, base, addr::NamedEntry_ResolveHandler);
  const uint32_t out = ctx.r3.u32;
  const uint32_t table = ctx.r4.u32;
  const uint32_t name = ctx.r5.u32;
  const uint32_t source = ctx.r6.u32;
  vela::Store32(base, out, sr::kRefNone);
  const uint32_t block = call(addr::ScriptSource_LoadIfGiven, {name, source, GACode(addr::ScriptMem_Alloc)});
  if (block == 0) return;

  StackFrame<0x60> frame(ctx, base, sr::kEntryBytes + sr::kPairBytes + sr::kInsertResultBytes + 4);
  const uint32_t entry = frame.Local(0);
  const uint32_t pair = frame.Local(sr::kEntryBytes);
  const uint32_t inserted = frame.Local(sr::kEntryBytes + sr::kPairBytes);
  for (uint32_t at = 0; at < sr::kEntryBytes; at += 4) vela::Store32(base, entry + at, 0);
  call(addr::NamedEntry_SetKey, {entry, name, 0, block});
  call(addr::NamedEntryTable_FindByContent, {out, table, entry});
  const uint32_t found = vela::Load32(base, out);
  const uint32_t name_hash = vela::Load32(base, entry + sr::kEntryName);

  if ((found & sr::kRefKindMask) != 0) {
    // The same content is there already: the name becomes an alias of that entry, unless it is one of
    // another entry already; the new block goes back to the script heap.
    vela::Store32(base, pair + sr::kPairKey, name_hash);
    call(addr::HashIndexMap_Find, {inserted, table + sr::kTableAliasMap, pair + sr::kPairKey});
    const uint32_t node = vela::Load32(base, inserted + sr::kPosItem);
    if (node == vela::Load32(base, table + sr::kTableAliasMap + sr::kMapHead)) {
      vela::Store32(base, pair + sr::kPairValue, found);
      call(addr::HashIndexMap_Insert, {inserted, table + sr::kTableAliasMap, pair});
    } else if (vela::Load32(base, node + sr::kNodeValue) != found) {
      call(addr::DebugOutputSink, {sr::kAliasKeptLevel, sr::kAliasKeptLevel, GA(sr::kAliasKeptFormat), name});
    }
    call(addr::NamedEntry_Clear, {entry});
  } else {
    const uint32_t count = sr::EntryCount(base, table);
    vela::Store32(base, entry + sr::kEntryIndex, count);
    call(addr::NamedEntryArray_PushBack, {table + sr::kTableEntries, entry});
    vela::Store32(base, pair + sr::kPairKey, vela::Load32(base, entry + sr::kEntryContent));
    const uint32_t value = call(addr::HashIndexMap_Subscript, {table + sr::kTableContentMap, pair + sr::kPairKey});
    vela::Store32(base, value, count);
    vela::Store32(base, out, sr::kRefEntry | (sr::EntryCount(base, table) - 1));
  }
  const uint32_t pairs = vela::Load32(base, entry + sr::kEntryPairs + sr::kVecFirst);
  if (pairs != 0) call(addr::Mem_DeleteObject, {pairs});
}

}  // namespace guest
