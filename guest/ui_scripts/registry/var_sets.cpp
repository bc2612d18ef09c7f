// The script variable-set registry: definitions of named sets of flags, integers and floats, each variable a
// declaration with a name and a default; the slot of a variable by definition, kind and name hash; the
// signature of a definition; and the 1,024-byte blocks a definition initialises. Also the definitions' and
// tables' own construction, copy, assignment and destruction, which the registry's containers call.
#include <cstdint>

#include "generated/base/pugil_hd_port_pch.h"
#include "guest/core/call.h"
#include "guest/core/convert.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/ui_scripts/registry/registry.h"
#include "guest/ui_scripts/registry/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace var_sets_detail {

using namespace script_registry;
// Named here as well: unqualified names of this namespace stay unambiguous beside other areas' kinds.
using script_registry::kContainerTrap;
using script_registry::kDeclBytes;
using script_registry::kDefBytes;
using script_registry::kDefTables;
using script_registry::kKindFlag;
using script_registry::kKindFloat;
using script_registry::kRegDefs;
using script_registry::kTableDecls;
using script_registry::kVecFirst;
using script_registry::VecCount;

uint32_t DefCount(const uint8_t* base, uint32_t registry) { return VecCount(base, registry + kRegDefs, kDefBytes); }

// Definition `index` by a checked access: an index at or past the count (unsigned) is reported and answers 0.
uint32_t DefAt(vela::PPCContext& ctx, uint8_t* base, uint32_t registry, int32_t index) {
  if (uint32_t(index) >= DefCount(base, registry)) {
    ppc_trap(ctx, base, kContainerTrap);
    return 0;
  }
  return vela::Load32(base, registry + kRegDefs + kVecFirst) + uint32_t(index) * kDefBytes;
}

uint32_t TableOfKind(uint32_t def, uint32_t kind) {
  return kind >= kKindFlag && kind <= kKindFloat ? def + kDefTables[kind - 1] : 0;
}

uint32_t DeclCount(const uint8_t* base, uint32_t table) { return VecCount(base, table + kTableDecls, kDeclBytes); }
uint32_t DeclAt(const uint8_t* base, uint32_t table, uint32_t i) {
  return vela::Load32(base, table + kTableDecls + kVecFirst) + i * kDeclBytes;
}

// A new definition built in a temporary, appended and the temporary destroyed.
void AppendDefinition(Caller& call, uint32_t registry, uint32_t temp, uint32_t name) {
  call(addr::VarSetDef_Construct, {temp});
  call(addr::VarSetDef_Init, {temp, name});
  call(addr::SetDefArray_PushBack, {registry + kRegDefs, temp});
  call(addr::VarSetDef_Destroy, {temp});
}

void SetS32(vela::PPCContext& ctx, int32_t v) { ctx.r3.u64 = uint64_t(int64_t(v)); }

}  // namespace var_sets_detail

// (registry): reset, then definition 0 with the fixed name, current.
PPC_FUNC(VarSetRegistry_Init) {
  namespace d = var_sets_detail;
  Caller call(ctx, base, addr::VarSetRegistry_Init);
  StackFrame<0x60> frame(ctx, base, d::kDefBytes);
  const uint32_t registry = ctx.r3.u32;
  call(addr::VarSetRegistry_Reset, {registry});
  vela::Store32(base, registry + d::kRegCurrent, 0);
  d::AppendDefinition(call, registry, frame.Local(0), GA(d::kFirstDefName));
}

// (registry): no current definition, every definition destroyed and the stack emptied; storage is kept.
PPC_FUNC(VarSetRegistry_Reset) {
  namespace d = var_sets_detail;
  Caller call(ctx, base, addr::VarSetRegistry_Reset);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t registry = ctx.r3.u32;
  vela::Store32(base, registry + d::kRegCurrent, uint32_t(d::kNoDefinition));
  call(addr::SetDefArray_Clear, {registry + d::kRegDefs});
  call(addr::WordArray_Clear, {registry + d::kRegStack});
}

// (registry, name) -> the index of the first definition of that name in any letter case, or -1 (also for 0).
PPC_FUNC(VarSetRegistry_Find) {
  namespace d = var_sets_detail;
  Caller call(ctx, base, addr::VarSetRegistry_Find);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t registry = ctx.r3.u32, name = ctx.r4.u32;
  if (name != 0) {
    for (uint32_t i = 0; i < d::DefCount(base, registry); ++i) {
      const uint32_t def = vela::Load32(base, registry + d::kRegDefs + d::kVecFirst) + i * d::kDefBytes;
      if (call(addr::Console_stricmp, {def + d::kDefName, name}) == 0) {
        ctx.r3.u64 = i;
        return;
      }
    }
  }
  d::SetS32(ctx, d::kNoDefinition);
}

// (registry, name): the definition of that name becomes current, appended first when there is none.
PPC_FUNC(VarSetRegistry_Begin) {
  namespace d = var_sets_detail;
  Caller call(ctx, base, addr::VarSetRegistry_Begin);
  StackFrame<0x60> frame(ctx, base, d::kDefBytes);
  const uint32_t registry = ctx.r3.u32, name = ctx.r4.u32;
  const int32_t found = int32_t(call(addr::VarSetRegistry_Find, {registry, name}));
  vela::Store32(base, registry + d::kRegCurrent, uint32_t(found));
  if (found == d::kNoDefinition) {
    vela::Store32(base, registry + d::kRegCurrent, d::DefCount(base, registry));
    d::AppendDefinition(call, registry, frame.Local(0), name);
  }
}

// (registry) -> the current definition's address; with none current the failed check is reported and 0
// answered.
PPC_FUNC(VarSetRegistry_Current) {
  namespace d = var_sets_detail;
  const uint32_t registry = ctx.r3.u32;
  ctx.r3.u64 = d::DefAt(ctx, base, registry, int32_t(vela::Load32(base, registry + d::kRegCurrent)));
}

// (registry): the current definition's signature and slot bases; then none is current.
PPC_FUNC(VarSetRegistry_End) {
  namespace d = var_sets_detail;
  Caller call(ctx, base, addr::VarSetRegistry_End);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t registry = ctx.r3.u32;
  call(addr::VarSetDef_ComputeSignature, {call(addr::VarSetRegistry_Current, {registry})});
  call(addr::VarSetDef_AssignBases, {call(addr::VarSetRegistry_Current, {registry})});
  vela::Store32(base, registry + d::kRegCurrent, uint32_t(d::kNoDefinition));
}

// (registry) -> the index on top of the stack, or -1 when it is empty or has no storage.
PPC_FUNC(VarSetRegistry_Top) {
  namespace d = var_sets_detail;
  const uint32_t stack = ctx.r3.u32 + d::kRegStack;
  const uint32_t first = vela::Load32(base, stack + d::kVecFirst), last = vela::Load32(base, stack + d::kVecLast);
  if (first == 0 || first == last) {
    d::SetS32(ctx, d::kNoDefinition);
    return;
  }
  ctx.r3.u64 = uint64_t(int64_t(int32_t(vela::Load32(base, last - 4))));
}

// (registry): the top of the stack is removed when there is one.
PPC_FUNC(VarSetRegistry_Pop) {
  namespace d = var_sets_detail;
  const uint32_t stack = ctx.r3.u32 + d::kRegStack;
  if (d::VecCount(base, stack, 4) != 0) {
    vela::Store32(base, stack + d::kVecLast, vela::Load32(base, stack + d::kVecLast) - 4);
  }
}

// (registry, definition name or 0, kind, name hash) -> the variable's slot (its flag number for flags), or -1.
// Without a name the definition on top of the stack is asked.
PPC_FUNC(VarSetRegistry_GetSlot) {
  namespace d = var_sets_detail;
  Caller call(ctx, base, addr::VarSetRegistry_GetSlot);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t registry = ctx.r3.u32, name = ctx.r4.u32, kind = ctx.r5.u32, hash = ctx.r6.u32;
  const int32_t index = int32_t(name != 0 ? call(addr::VarSetRegistry_Find, {registry, name})
                                          : call(addr::VarSetRegistry_Top, {registry}));
  if (index < 0) {
    d::SetS32(ctx, d::kNoDefinition);
    return;
  }
  const uint32_t def = d::DefAt(ctx, base, registry, index);
  if (def == 0) {  // a stale index on the stack: reported, and nothing found
    d::SetS32(ctx, d::kNoDefinition);
    return;
  }
  call(addr::VarSetDef_FindSlot, {def, kind, hash});
}

// (registry, definition name, block): a known definition initialises the block, an unknown name clears it.
PPC_FUNC(VarSetRegistry_InitBlock) {
  namespace d = var_sets_detail;
  Caller call(ctx, base, addr::VarSetRegistry_InitBlock);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t registry = ctx.r3.u32, name = ctx.r4.u32, block = ctx.r5.u32;
  if (block == 0) return;
  const int32_t index = int32_t(call(addr::VarSetRegistry_Find, {registry, name}));
  if (index == d::kNoDefinition) {
    call(addr::VarBlock_Clear, {block});
    return;
  }
  if (const uint32_t def = d::DefAt(ctx, base, registry, index); def != 0) call(addr::VarSetDef_InitBlock, {def, block});
}

// (registry, name): the index of the definition of that name (-1 when none) goes on the stack.
PPC_FUNC(ScriptVarRegistry_PushGroup) {
  namespace d = var_sets_detail;
  Caller call(ctx, base, addr::ScriptVarRegistry_PushGroup);
  StackFrame<0x60> frame(ctx, base, 0x10);
  const uint32_t registry = ctx.r3.u32;
  const uint32_t word = frame.Local(0);
  vela::Store32(base, word, call(addr::VarSetRegistry_Find, {registry, ctx.r4.u32}));
  call(addr::WordVector_PushBack, {registry + d::kRegStack, word});
}

// (definition, kind, name, default): the variable goes to the table of its kind; other kinds add nothing.
PPC_FUNC(VarSetDef_AddVar) {
  namespace d = var_sets_detail;
  Caller call(ctx, base, addr::VarSetDef_AddVar);
  const uint32_t table = d::TableOfKind(ctx.r3.u32, ctx.r4.u32);
  if (table == 0) return;
  call.Tail(addr::VarTable_Add, {table, ctx.r4.u32, ctx.r5.u32, ctx.r6.u32});
}

// (table, kind, name, default) -> the address of the map's value word for the name's hash: the declaration
// is appended with the next index and the hash maps to it (a repeated name maps to the newer one).
PPC_FUNC(VarTable_Add) {
  namespace d = var_sets_detail;
  Caller call(ctx, base, addr::VarTable_Add);
  StackFrame<0x70> frame(ctx, base, d::kDeclBytes + 0x10);
  const uint32_t table = ctx.r3.u32, kind = ctx.r4.u32, name = ctx.r5.u32, value = ctx.r6.u32;
  const uint32_t decl = frame.Local(0), hash_word = frame.Local(d::kDeclBytes);
  call(addr::ScriptVar_Init, {decl});
  uint32_t n = 0;
  for (; n < d::kVarNameLongest; ++n) {
    const uint8_t c = vela::Load8(base, name + n);
    if (c == 0) break;
    vela::Store8(base, decl + d::kDeclName + n, c);
  }
  for (; n < d::kDeclNameBytes; ++n) vela::Store8(base, decl + d::kDeclName + n, 0);
  const uint32_t hash = call(addr::HashName, {name});
  vela::Store32(base, decl + d::kDeclHash, hash);
  const uint32_t index = d::DeclCount(base, table);
  vela::Store32(base, decl + d::kDeclIndex, index);
  vela::Store32(base, decl + d::kDeclKind, kind);
  vela::Store32(base, decl + d::kDeclDefault, value);
  call(addr::DeclArray_PushBack, {table + d::kTableDecls, decl});
  vela::Store32(base, hash_word, hash);
  const uint32_t slot = call(addr::HashIndexMap_Subscript, {table + d::kTableMap, hash_word});
  vela::Store32(base, slot, index);
  ctx.r3.u64 = slot;
}

// (definition, kind, name hash) -> the variable's slot or flag number, -1 for an unknown hash or kind.
PPC_FUNC(VarSetDef_FindSlot) {
  namespace d = var_sets_detail;
  Caller call(ctx, base, addr::VarSetDef_FindSlot);
  const uint32_t table = d::TableOfKind(ctx.r3.u32, ctx.r4.u32);
  if (table == 0) {
    d::SetS32(ctx, d::kNoDefinition);
    return;
  }
  call.Tail(addr::ScriptVarSet_SlotOf, {table, ctx.r5.u32});
}

// (table, name hash) -> base + the index the map gives, -1 when the hash is not there.
PPC_FUNC(ScriptVarSet_SlotOf) {
  namespace d = var_sets_detail;
  Caller call(ctx, base, addr::ScriptVarSet_SlotOf);
  StackFrame<0x60> frame(ctx, base, 0x10);
  const uint32_t table = ctx.r3.u32;
  const uint32_t key = frame.Local(0), position = frame.Local(8);
  vela::Store32(base, key, ctx.r4.u32);
  call(addr::HashIndexMap_Find, {position, table + d::kTableMap, key});
  const uint32_t node = vela::Load32(base, position + d::kPosItem);
  if (node == vela::Load32(base, table + d::kTableMap + d::kMapHead)) {
    d::SetS32(ctx, d::kNoDefinition);
    return;
  }
  ctx.r3.u64 = uint64_t(int64_t(WrapAdd(int32_t(vela::Load32(base, table + d::kTableBase)),
                                        int32_t(vela::Load32(base, node + d::kNodeValue)))));
}

// (table) -> its checksum: CRC-32 chained over the declarations' name hashes, stored after every step.
PPC_FUNC(VarTable_ComputeCrc) {
  namespace d = var_sets_detail;
  Caller call(ctx, base, addr::VarTable_ComputeCrc);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t table = ctx.r3.u32;
  vela::Store32(base, table + d::kTableChecksum, 0);
  for (uint32_t i = 0; i < d::DeclCount(base, table); ++i) {
    const uint32_t crc = call(addr::Crc32, {vela::Load32(base, table + d::kTableChecksum),
                                            d::DeclAt(base, table, i) + d::kDeclHash, 4});
    vela::Store32(base, table + d::kTableChecksum, crc);
  }
  ctx.r3.u64 = vela::Load32(base, table + d::kTableChecksum);
}

// (table) -> its last slot: base + slots - 1, a flag table taking one slot per 32 flags.
PPC_FUNC(VarTable_LastSlot) {
  namespace d = var_sets_detail;
  const uint32_t table = ctx.r3.u32;
  const uint32_t count = d::DeclCount(base, table);
  const uint32_t slots = vela::Load32(base, table + d::kTableKind) == d::kKindFlag
                             ? (count + d::kFlagsPerSlot - 1) / d::kFlagsPerSlot
                             : count;
  d::SetS32(ctx, WrapSub(WrapAdd(int32_t(vela::Load32(base, table + d::kTableBase)), int32_t(slots)), 1));
}

// (definition): flags from slot 0, the integers after them, the floats after the integers.
PPC_FUNC(VarSetDef_AssignBases) {
  namespace d = var_sets_detail;
  Caller call(ctx, base, addr::VarSetDef_AssignBases);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t def = ctx.r3.u32;
  vela::Store32(base, def + d::kDefFlags + d::kTableBase, 0);
  vela::Store32(base, def + d::kDefInts + d::kTableBase, call(addr::VarTable_LastSlot, {def + d::kDefFlags}) + 1);
  vela::Store32(base, def + d::kDefFloats + d::kTableBase, call(addr::VarTable_LastSlot, {def + d::kDefInts}) + 1);
}

// (definition): the three checksums, then the signature.
PPC_FUNC(ScriptVarGroup_ComputeSignature) {
  namespace d = var_sets_detail;
  Caller call(ctx, base, addr::ScriptVarGroup_ComputeSignature);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t def = ctx.r3.u32;
  const uint32_t flags = call(addr::VarTable_ComputeCrc, {def + d::kDefFlags});
  const uint32_t ints = call(addr::VarTable_ComputeCrc, {def + d::kDefInts});
  const uint32_t floats = call(addr::VarTable_ComputeCrc, {def + d::kDefFloats});
  vela::Store32(base, def + d::kDefSignature,
                (floats & d::kSigFloatMask) | (ints & d::kSigIntMask) | (flags & d::kSigFlagMask));
}

// (definition, block): a block not yet initialised is cleared, signed and given every declaration's default.
PPC_FUNC(VarSetDef_InitBlock) {
  namespace d = var_sets_detail;
  Caller call(ctx, base, addr::VarSetDef_InitBlock);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t def = ctx.r3.u32, block = ctx.r4.u32;
  if (vela::Load32(base, block) != 0) return;
  call(addr::VarBlock_Clear, {block});
  vela::Store32(base, block, vela::Load32(base, def + d::kDefSignature));
  const uint32_t flags = def + d::kDefFlags;
  for (uint32_t i = 0; i < d::DeclCount(base, flags); ++i) {
    const uint32_t decl = d::DeclAt(base, flags, i);
    call(addr::VarBlock_SetBit, {block, vela::Load32(base, decl + d::kDeclIndex), vela::Load32(base, decl + d::kDeclDefault)});
  }
  const uint32_t ints = def + d::kDefInts;
  for (uint32_t i = 0; i < d::DeclCount(base, ints); ++i) {
    const uint32_t decl = d::DeclAt(base, ints, i);
    call(addr::VarBlock_SetWord, {block, vela::Load32(base, ints + d::kTableBase) + vela::Load32(base, decl + d::kDeclIndex),
                                  vela::Load32(base, decl + d::kDeclDefault)});
  }
  const uint32_t floats = def + d::kDefFloats;
  for (uint32_t i = 0; i < d::DeclCount(base, floats); ++i) {
    const uint32_t decl = d::DeclAt(base, floats, i);
    call(addr::VarBlock_SetFloat,
         {block, vela::Load32(base, floats + d::kTableBase) + vela::Load32(base, decl + d::kDeclIndex)},
         {double(vela::LoadFloat(base, decl + d::kDeclDefault))});
  }
}

// (declaration): its hash, index and default cleared (name and kind untouched).
PPC_FUNC(ScriptVar_Init) {
  namespace d = var_sets_detail;
  for (const uint32_t field : {d::kDeclHash, d::kDeclIndex, d::kDeclDefault}) vela::Store32(base, ctx.r3.u32 + field, 0);
}

// (table): kind and base 0, the map and the declarations emptied.
PPC_FUNC(ScriptVarSet_Init) {
  namespace d = var_sets_detail;
  Caller call(ctx, base, addr::ScriptVarSet_Init);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t table = ctx.r3.u32;
  vela::Store32(base, table + d::kTableKind, 0);
  vela::Store32(base, table + d::kTableBase, 0);
  call(addr::HashIndexMap_EraseAll, {table + d::kTableMap});
  call(addr::DeclArray_Clear, {table + d::kTableDecls});
}

// (definition): empty name, signature 0, the three tables emptied.
PPC_FUNC(ScriptVarGroup_Init) {
  namespace d = var_sets_detail;
  Caller call(ctx, base, addr::ScriptVarGroup_Init);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t def = ctx.r3.u32;
  vela::Store8(base, def + d::kDefName, 0);
  vela::Store32(base, def + d::kDefSignature, 0);
  for (const uint32_t table : d::kDefTables) call(addr::ScriptVarSet_Init, {def + table});
}

// (definition, name or 0): emptied, the name copied, the tables' kinds 1, 2 and 3. A name longer than the
// field keeps its first 255 characters (the declarations come from the game's files).
PPC_FUNC(ScriptVarGroup_InitNamed) {
  namespace d = var_sets_detail;
  Caller call(ctx, base, addr::ScriptVarGroup_InitNamed);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t def = ctx.r3.u32, name = ctx.r4.u32;
  call(addr::ScriptVarGroup_Init, {def});
  if (name != 0) {
    uint32_t n = 0;
    for (; n + 1 < d::kDefNameBytes; ++n) {
      const uint8_t c = vela::Load8(base, name + n);
      if (c == 0) break;
      vela::Store8(base, def + d::kDefName + n, c);
    }
    vela::Store8(base, def + d::kDefName + n, 0);
  }
  for (uint32_t k = d::kKindFlag; k <= d::kKindFloat; ++k) vela::Store32(base, d::TableOfKind(def, k) + d::kTableKind, k);
}

// (definition): each table's map constructed and its declaration array empty; nothing else is touched.
PPC_FUNC(VarSetDef_Construct) {
  namespace d = var_sets_detail;
  Caller call(ctx, base, addr::VarSetDef_Construct);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t def = ctx.r3.u32;
  for (const uint32_t table : d::kDefTables) {
    call(addr::HashIndexMap_Construct, {def + table + d::kTableMap});
    for (const uint32_t w : {d::kVecFirst, d::kVecLast, d::kVecEnd}) vela::Store32(base, def + table + d::kTableDecls + w, 0);
  }
  ctx.r3.u64 = def;
}

// (new definition, source): the name bytes and the signature, and copies of the three tables.
PPC_FUNC(VarSetDef_CopyConstruct) {
  namespace d = var_sets_detail;
  Caller call(ctx, base, addr::VarSetDef_CopyConstruct);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t def = ctx.r3.u32, source = ctx.r4.u32;
  vela::GuestCopy(base, def + d::kDefName, source + d::kDefName, d::kDefNameBytes);
  vela::Store32(base, def + d::kDefSignature, vela::Load32(base, source + d::kDefSignature));
  for (const uint32_t table : d::kDefTables) call(addr::VarTable_CopyConstruct, {def + table, source + table});
  ctx.r3.u64 = def;
}

// (definition, source) -> the definition: the name bytes one by one, the signature and the three tables.
PPC_FUNC(VarSetDef_Assign) {
  namespace d = var_sets_detail;
  Caller call(ctx, base, addr::VarSetDef_Assign);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t def = ctx.r3.u32, source = ctx.r4.u32;
  for (uint32_t i = 0; i < d::kDefNameBytes; ++i) vela::Store8(base, def + i, vela::Load8(base, source + i));
  vela::Store32(base, def + d::kDefSignature, vela::Load32(base, source + d::kDefSignature));
  for (const uint32_t table : d::kDefTables) call(addr::VarTable_Assign, {def + table, source + table});
  ctx.r3.u64 = def;
}

// (definition): the float, the integer and then the flag table destroyed.
PPC_FUNC(VarSetDef_Destroy) {
  namespace d = var_sets_detail;
  Caller call(ctx, base, addr::VarSetDef_Destroy);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t def = ctx.r3.u32;
  for (const uint32_t table : {d::kDefFloats, d::kDefInts, d::kDefFlags}) call(addr::VarTable_Destroy, {def + table});
}

// (new table, source): checksum, kind and base; the map with a copy of the source's tree; the declarations.
PPC_FUNC(VarTable_CopyConstruct) {
  namespace d = var_sets_detail;
  Caller call(ctx, base, addr::VarTable_CopyConstruct);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t table = ctx.r3.u32, source = ctx.r4.u32;
  for (const uint32_t w : {d::kTableChecksum, d::kTableKind, d::kTableBase}) {
    vela::Store32(base, table + w, vela::Load32(base, source + w));
  }
  call(addr::HashIndexMap_Construct, {table + d::kTableMap});
  call(addr::HashIndexMap_CopyTree, {table + d::kTableMap, source + d::kTableMap});
  call(addr::DeclArray_CopyConstruct, {table + d::kTableDecls, source + d::kTableDecls});
  ctx.r3.u64 = table;
}

// (table, source) -> the table: checksum, kind and base, then the map and the declarations assigned.
PPC_FUNC(VarTable_Assign) {
  namespace d = var_sets_detail;
  Caller call(ctx, base, addr::VarTable_Assign);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t table = ctx.r3.u32, source = ctx.r4.u32;
  for (const uint32_t w : {d::kTableChecksum, d::kTableKind, d::kTableBase}) {
    vela::Store32(base, table + w, vela::Load32(base, source + w));
  }
  call(addr::HashIndexMap_Assign, {table + d::kTableMap, source + d::kTableMap});
  call(addr::DeclArray_Assign, {table + d::kTableDecls, source + d::kTableDecls});
  ctx.r3.u64 = table;
}

// (table): the declarations' storage freed and the array emptied, then the map destroyed.
PPC_FUNC(VarTable_Destroy) {
  namespace d = var_sets_detail;
  Caller call(ctx, base, addr::VarTable_Destroy);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t table = ctx.r3.u32;
  const uint32_t decls = table + d::kTableDecls;
  if (const uint32_t first = vela::Load32(base, decls + d::kVecFirst); first != 0) call(addr::Mem_DeleteObject, {first});
  for (const uint32_t w : {d::kVecFirst, d::kVecLast, d::kVecEnd}) vela::Store32(base, decls + w, 0);
  call(addr::HashIndexMap_Destroy, {table + d::kTableMap});
}

// Returns at once; nothing in the game calls it.
PPC_FUNC(VarSet_Nop) {}

}  // namespace guest
