// The script runtime's set-up and tear-down: the script heap, the record list, the definitions object and the
// named-entry table, the definition files with their includes, and the forwarders to the definitions object.
#include <cstdint>

#include "guest/core/call.h"
#include "guest/core/image.h"
#include "guest/core/ordered_map.h"
#include "guest/core/stack_frame.h"
#include "guest/ui_scripts/files/xml_values.h"
#include "guest/ui_scripts/runtime/routines.h"
#include "guest/ui_scripts/runtime/script_runtime.h"
#include "runtime/vela/ppc/memory.h"

namespace guest::script_setup {

// The runtime's globals.
inline constexpr uint32_t ScriptHeapPtr = 0x84817E88u, ScriptRecordListPtr = 0x84817E8Cu;
inline constexpr uint32_t ScriptDefsObjectPtr = 0x84817E90u, ScriptRuntimeMode = 0x84817E94u;
inline constexpr uint32_t ScriptHeapSize = 0x84817E98u, ScriptHeap = 0x84817EA0u;
inline constexpr uint32_t NamedEntryTable = 0x84818240u;
// The heap record: its ready byte and its size.
inline constexpr uint32_t kHeapReady = 916, kHeapSize = 924;
inline constexpr uint32_t kRecordListBytes = 16, kDefsObjectBytes = 36;
// The executable's texts: the definitions folder and file, the files' ending, the include and entry element
// names and the entry's name attribute; the empty text.
inline constexpr uint32_t kDefsFolder = 0x82023518u, kDefsFile = 0x820233D0u, kDefsSuffix = 0x820234C4u;
inline constexpr uint32_t kIncludeTag = 0x820234BCu, kEntryTag = 0x820232B0u, kNameAttribute = 0x820233D8u;
// The XML document on the loader's frame: its size, its class and its error text.
inline constexpr uint32_t kDocumentBytes = 84, kDocumentClass = 0x8201F2B4u, kDocumentText = 60;
// A definitions file's name comes from the game's files: one too long for the path buffer is refused, and
// includes are followed no deeper than this (a file that includes itself would never end), and no more files
// than this are loaded by one outermost load (a file that includes itself twice would double at every level).
inline constexpr uint32_t kPathBytes = 512, kLongestName = 255, kFormattedBytes = 512;
inline constexpr int kDeepestInclude = 32, kMostFiles = 256;

int g_include_depth = 0, g_files_loaded = 0;

}  // namespace guest::script_setup

namespace guest {

namespace ss = script_setup;

// (heap record, size): creates the heap once; a second call while it is ready changes nothing.
PPC_FUNC(ScriptHeap_Create) {
  Caller call(ctx, base, addr::ScriptHeap_Create);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t heap = ctx.r3.u32, size = ctx.r4.u32;
  if (vela::Load8(base, heap + ss::kHeapReady) != 0) return;
  const uint32_t ok = call(addr::EngineHeap_Create, {heap, size, 0});
  vela::Store8(base, heap + ss::kHeapReady, uint8_t(ok));
  vela::Store32(base, heap + ss::kHeapSize, size);
}

// (heap record): releases a ready heap with the size it was made with.
PPC_FUNC(ScriptHeap_Destroy) {
  Caller call(ctx, base, addr::ScriptHeap_Destroy);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t heap = ctx.r3.u32;
  if (vela::Load8(base, heap + ss::kHeapReady) == 0) return;
  call(addr::ScopedHeap_Teardown, {heap, vela::Load32(base, heap + ss::kHeapSize), 0});
  vela::Store8(base, heap + ss::kHeapReady, 0);
  vela::Store32(base, heap + ss::kHeapSize, 0);
}

// The definitions object's forwarders: the object goes first; without it nothing is called.
// (name, destination).
PPC_FUNC(ScriptDefs_CopyDefinition) {
  Caller call(ctx, base, addr::ScriptDefs_CopyDefinition);
  const uint32_t object = vela::Load32(base, GA(ss::ScriptDefsObjectPtr));
  if (object != 0) call.Tail(addr::ScriptDefsObject_CopyByName, {object, ctx.r3.u32, ctx.r4.u32});
}

// (XML element): nothing for no element.
PPC_FUNC(ScriptDefs_ReadXml) {
  Caller call(ctx, base, addr::ScriptDefs_ReadXml);
  const uint32_t object = vela::Load32(base, GA(ss::ScriptDefsObjectPtr)), element = ctx.r3.u32;
  if (object != 0 && element != 0) call.Tail(addr::ScriptDefsObject_ReadXml, {object, element});
}

// (name).
PPC_FUNC(ScriptDefs_PushByName) {
  Caller call(ctx, base, addr::ScriptDefs_PushByName);
  const uint32_t object = vela::Load32(base, GA(ss::ScriptDefsObjectPtr));
  if (object != 0) call.Tail(addr::ScriptDefsObject_PushByName, {object, ctx.r3.u32});
}

PPC_FUNC(ScriptDefs_Pop) {
  Caller call(ctx, base, addr::ScriptDefs_Pop);
  const uint32_t object = vela::Load32(base, GA(ss::ScriptDefsObjectPtr));
  if (object != 0) call.Tail(addr::ScriptDefsObject_Pop, {object});
}

// (name) -> the definition's index, -1 without the object.
PPC_FUNC(ScriptDefs_FindIndex) {
  Caller call(ctx, base, addr::ScriptDefs_FindIndex);
  const uint32_t object = vela::Load32(base, GA(ss::ScriptDefsObjectPtr));
  if (object == 0) {
    ctx.r3.u64 = ~uint64_t(0);
    return;
  }
  call.Tail(addr::ScriptDefsObject_FindIndex, {object, ctx.r3.u32});
}

// (definition name or 0, kind 1 to 3, name hash) -> the variable's slot in the definitions object, -1 when it has
// none; 0 without the object.
PPC_FUNC(ScriptResource_Find) {
  Caller call(ctx, base, addr::ScriptResource_Find);
  const uint32_t object = vela::Load32(base, GA(ss::ScriptDefsObjectPtr));
  if (object == 0) {
    ctx.r3.u64 = 0;
    return;
  }
  call.Tail(addr::ScriptDefsObject_FindValue, {object, ctx.r3.u32, ctx.r4.u32, ctx.r5.u32});
}

// (a, text, c) -> 0 for no text, else the script source's load.
PPC_FUNC(ScriptSource_LoadIfGiven) {
  Caller call(ctx, base, addr::ScriptSource_LoadIfGiven);
  if (ctx.r4.u32 == 0) {
    ctx.r3.u64 = 0;
    return;
  }
  call.Tail(addr::ScriptSource_Load, {ctx.r3.u32, ctx.r4.u32, ctx.r5.u32});
}

// (slot, word, reference) -> the reference resolved for the slot by the named-entry table.
PPC_FUNC(NamedEntryTable_Request) {
  Caller call(ctx, base, addr::NamedEntryTable_Request);
  StackFrame<0x60> frame(ctx, base, 0x10);
  const uint32_t out = frame.Local(0);
  call(addr::NamedEntryTable_ResolveRef, {out, GA(ss::NamedEntryTable), ctx.r3.u32, ctx.r4.u32, ctx.r5.u32});
  ctx.r3.u64 = vela::Load32(base, out);
}

// Tears down what a set-up left: the record list, the definitions object, the named-entry table's contents
// and the heap. Safe when nothing was set up.
PPC_FUNC(ScriptRuntime_Shutdown) {
  Caller call(ctx, base, addr::ScriptRuntime_Shutdown);
  StackFrame<0x60> frame(ctx, base);
  if (const uint32_t list = vela::Load32(base, GA(ss::ScriptRecordListPtr)); list != 0) {
    ScriptRecordList_Clear(call, base, list);
    call(addr::ScriptMem_Free, {list});
    vela::Store32(base, GA(ss::ScriptRecordListPtr), 0);
  }
  if (const uint32_t object = vela::Load32(base, GA(ss::ScriptDefsObjectPtr)); object != 0) {
    call(addr::ScriptDefsObject_Destroy, {object});
    call(addr::ScriptMem_Free, {object});
    vela::Store32(base, GA(ss::ScriptDefsObjectPtr), 0);
  }
  call(addr::NamedEntryTable_Clear, {GA(ss::NamedEntryTable)});
  if (vela::Load32(base, GA(ss::ScriptHeapPtr)) != 0) {
    call(addr::ScriptHeap_Destroy, {GA(ss::ScriptHeap)});
    vela::Store32(base, GA(ss::ScriptHeapPtr), 0);
  }
}

// (mode): a full tear-down, then the heap, the record list, the named-entry table built anew, the definitions
// object and the definition files.
PPC_FUNC(ScriptRuntime_Init) {
  Caller call(ctx, base, addr::ScriptRuntime_Init);
  StackFrame<0x60> frame(ctx, base);
  const uint8_t mode = ctx.r3.u8;
  call(addr::ScriptRuntime_Shutdown);
  vela::Store8(base, GA(ss::ScriptRuntimeMode), mode);
  if (vela::Load32(base, GA(ss::ScriptHeapPtr)) == 0) {
    vela::Store32(base, GA(ss::ScriptHeapPtr), GA(ss::ScriptHeap));
    call(addr::ScriptHeap_Create, {GA(ss::ScriptHeap), vela::Load32(base, GA(ss::ScriptHeapSize))});
  }
  const uint32_t list = call(addr::ScriptMem_Alloc, {ss::kRecordListBytes, 0, 0, 0});
  vela::Store32(base, GA(ss::ScriptRecordListPtr), list);
  if (list != 0)
    for (const uint32_t w : {4u, 8u, 12u}) vela::Store32(base, list + w, 0);
  call(addr::NamedEntryTable_Construct, {GA(ss::NamedEntryTable)});
  const uint32_t object = call(addr::ScriptMem_Alloc, {ss::kDefsObjectBytes, 0, 0, 0});
  vela::Store32(base, GA(ss::ScriptDefsObjectPtr), object);
  if (object != 0)
    for (const uint32_t w : {8u, 12u, 16u, 24u, 28u, 32u}) vela::Store32(base, object + w, 0);
  // The object is built and loads its own definitions only when the heap could serve it.
  if (object != 0) {
    call(addr::ScriptDefsObject_Construct, {object});
    call(addr::ScriptDefsObject_LoadFile, {object, GA(ss::kDefsFolder), GA(ss::kDefsFile)});
  }
  ScriptDefs_LoadFile(call, ctx, base, GA(ss::kDefsFolder), GA(ss::kDefsFile));
}

uint32_t ScriptDefs_LoadFile(Caller& call, vela::PPCContext& ctx, uint8_t* base, uint32_t prefix, uint32_t name) {
  if (ss::g_include_depth == 0) ss::g_files_loaded = 0;
  if (name == 0 || ss::g_files_loaded >= ss::kMostFiles || xml_values::BoundedLength(base, name, ss::kLongestName) > ss::kLongestName ||
      xml_values::BoundedLength(base, prefix, ss::kLongestName) > ss::kLongestName ||
      ss::g_include_depth >= ss::kDeepestInclude)
    return 0;
  ++ss::g_files_loaded;
  StackFrame<0x60> frame(ctx, base, ss::kPathBytes + ss::kDocumentBytes);
  const uint32_t path = frame.Local(0), document = frame.Local(ss::kPathBytes);
  call(addr::CString_Concat3, {path, prefix, name, GA(ss::kDefsSuffix)});
  call(addr::XmlDocument_ConstructNamed, {document, path});
  uint32_t result = 0;
  if (call(addr::XmlDocument_LoadNamedFile, {document, 0}) != 0) {
    call(addr::FileAccessLog_WritePath, {path});
    const uint32_t root = call(addr::XmlNode_FirstChildElement, {document});
    ++ss::g_include_depth;
    for (uint32_t e = root != 0 ? call(addr::XmlNode_FirstChildElementNamed, {root, GA(ss::kIncludeTag)}) : 0;
         e != 0; e = call(addr::XmlNode_NextSiblingElementNamed, {e, GA(ss::kIncludeTag)}))
      ScriptDefs_LoadFile(call, ctx, base, prefix, xml_values::FirstChildText(base, e));
    --ss::g_include_depth;
    ScriptDefs_ReadEntries(call, ctx, base, root);
    result = 1;
  }
  vela::Store32(base, document, GA(ss::kDocumentClass));
  call(addr::XmlString_Free, {document + ss::kDocumentText});
  call(addr::XmlNode_Destruct, {document});
  return result;
}

void ScriptDefs_ReadEntries(Caller& call, vela::PPCContext& ctx, uint8_t* base, uint32_t root) {
  if (root == 0) return;
  StackFrame<0x60> frame(ctx, base, ss::kFormattedBytes + 16);
  const uint32_t formatted = frame.Local(0), result = frame.Local(ss::kFormattedBytes);
  for (uint32_t e = call(addr::XmlNode_FirstChildElementNamed, {root, GA(ss::kEntryTag)}); e != 0;
       e = call(addr::XmlNode_NextSiblingElementNamed, {e, GA(ss::kEntryTag)})) {
    const uint32_t name = call(addr::Xml_GetAttributeString, {e, GA(ss::kNameAttribute), 0});
    const uint32_t text = call(addr::XmlElement_GetText, {e});
    // A name too long for the formatting buffer is skipped like a missing one.
    if (name == 0 || text == 0 || xml_values::BoundedLength(base, name, ss::kLongestName) > ss::kLongestName) continue;
    call(addr::FormatValueIfSet, {formatted, name});
    call(addr::ScriptObject_Construct, {result, GA(ss::NamedEntryTable), formatted, text});
  }
}

}  // namespace guest

namespace guest::script_setup {

// The named-entry table's parts: the entry list (+4 first, +8 end of used, +12 end of storage), the two
// ordered maps (head and count after each map's own word), the two word lists and the flag byte.
inline constexpr uint32_t kEntries = 0, kMapA = 16, kMapB = 28, kListA = 52, kListB = 68, kTableFlag = 121;
inline constexpr uint32_t kListFirst = 4, kListUsed = 8, kListEnd = 12, kMapHead = 4, kMapCount = 8;

void ZeroList(uint8_t* base, uint32_t list) {
  for (const uint32_t w : {kListFirst, kListUsed, kListEnd}) vela::Store32(base, list + w, 0);
}

// Frees a list's storage and empties it.
void FreeList(Caller& call, uint8_t* base, uint32_t list) {
  call(addr::Mem_DeleteObject, {vela::Load32(base, list + kListFirst)});
  ZeroList(base, list);
}

void DestroyMap(Caller& call, uint8_t* base, uint32_t map) {
  call(addr::HashIndexMap_Destroy, {map});
  vela::Store32(base, map + kMapHead, 0);
  vela::Store32(base, map + kMapCount, 0);
}

}  // namespace guest::script_setup

namespace guest {

void NamedEntryTable_StaticInit(Caller& call, uint8_t* base, uint32_t table) {
  ss::ZeroList(base, table + ss::kEntries);
  call(addr::HashIndexMap_Construct, {table + ss::kMapA});
  call(addr::HashIndexMap_Construct, {table + ss::kMapB});
  ss::ZeroList(base, table + ss::kListA);
  ss::ZeroList(base, table + ss::kListB);
  vela::Store8(base, table + ss::kTableFlag, 0);
}

void NamedEntryTable_StaticDestroy(Caller& call, uint8_t* base, uint32_t table) {
  ss::FreeList(call, base, table + ss::kListB);
  ss::FreeList(call, base, table + ss::kListA);
  ss::DestroyMap(call, base, table + ss::kMapB);
  ss::DestroyMap(call, base, table + ss::kMapA);
  const uint32_t entries = table + ss::kEntries;
  call(addr::NamedEntry_DestroyRange,
       {vela::Load32(base, entries + ss::kListFirst), vela::Load32(base, entries + ss::kListUsed)});
  ss::FreeList(call, base, entries);
}

// (table r3) -> r3: the static construction at start-up.
PPC_FUNC(NamedEntryTable_StaticInit) {
  Caller call(ctx, base, addr::NamedEntryTable_StaticInit);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t table = ctx.r3.u32;
  NamedEntryTable_StaticInit(call, base, table);
  ctx.r3.u64 = table;
}

// (table r3): the destruction the start-up registers for program exit.
PPC_FUNC(NamedEntryTable_StaticDestroy) {
  Caller call(ctx, base, addr::NamedEntryTable_StaticDestroy);
  StackFrame<0x60> frame(ctx, base);
  NamedEntryTable_StaticDestroy(call, base, ctx.r3.u32);
}

// (map r3) -> r3: an empty map of word values whose 24-byte head node comes from the engine's aligned
// allocator. When the heap has no node the map keeps no head (0) and the count 0, and nothing is linked.
PPC_FUNC(HashIndexMap_Construct) {
  Caller call(ctx, base, addr::HashIndexMap_Construct);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t map = ctx.r3.u32;
  GuestOrderedMap tree(base, map, 4);
  tree.SetEmptyHead(call(addr::Mem_AllocAligned16, {tree.NodeSize()}));
  ctx.r3.u64 = map;
}

}  // namespace guest

namespace guest {

namespace function_lists {

// The global module's function list (+0) and the list copied from the named-entry table (+4).
inline constexpr uint32_t GlobalFunctionTable = 0x84819E10u, kCopiedList = 4;

}  // namespace function_lists

uint32_t NamedEntryTable_BuildSlotList(Caller& call, uint8_t* base, uint32_t slot) {
  (void)base;
  return call(addr::NamedEntryTable_BuildSlotFunctions, {GA(ss::NamedEntryTable), slot});
}

// () -> the global module's function list: the named-entry table's global instances, frozen once. Start-up
// keeps it as the global handler table.
PPC_FUNC(NamedEntryTable_BuildGlobalList) {
  Caller call(ctx, base, addr::NamedEntryTable_BuildGlobalList);
  call.Tail(addr::NamedEntryTable_FreezeGlobal, {GA(ss::NamedEntryTable)});
}

uint32_t ScriptDefs_FindValue(Caller& call, uint8_t* base, uint32_t name, uint32_t selector, uint32_t key) {
  const uint32_t object = vela::Load32(base, GA(ss::ScriptDefsObjectPtr));
  return object != 0 ? call(addr::ScriptDefsObject_FindValue, {object, name, selector, key}) : 0;
}

// (): the list copied from the named-entry table is released and built anew.
PPC_FUNC(NamedEntryTable_RebuildGlobalList) {
  namespace fl = function_lists;
  Caller call(ctx, base, addr::NamedEntryTable_RebuildGlobalList);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t word = GA(fl::GlobalFunctionTable) + fl::kCopiedList;
  if (const uint32_t old = vela::Load32(base, word); old != 0) {
    call(addr::NamedEntryTable_ReleaseList, {GA(ss::NamedEntryTable), old});
    vela::Store32(base, word, 0);
  }
  vela::Store32(base, word, call(addr::NamedEntryTable_BuildList, {GA(ss::NamedEntryTable)}));
}

}  // namespace guest
