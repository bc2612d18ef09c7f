// The registry of loaded screen sets: an ordered map from a screen set's name hash to its record (name,
// screen script, exported handler list), an ordered map from a screen script to the name hashes of the sets
// it includes, and the UI scenes made of registered screen sets.
#include "guest/core/ordered_map.h"
#include "guest/ui/screen_sets/screen_sets.h"

namespace guest {

using namespace ::guest::guest_values;

namespace registry_detail {

using namespace ::guest::screen_sets;

constexpr uint32_t kScriptLine = 214, kScriptType = 0x82024E34u;
constexpr uint32_t kSceneSize = 96, kSceneLine = 291, kBlockLine = 299, kSceneType = 0x82024C8Cu;
constexpr uint32_t kContextSize = 1024;
constexpr uint32_t kNameLimit = 255;
constexpr uint32_t kDefaultFloat = 0x82000AA0u;

GuestOrderedMap ScreenSets(uint8_t* base) { return GuestOrderedMap(base, GA(kScreenSetTable), kRecordSize); }
GuestOrderedMap HashLists(uint8_t* base) { return GuestOrderedMap(base, GA(kHashListTable), kWordListSize); }

// Nodes come 16-byte aligned from the engine heap.
auto NodeAlloc(Caller& call) {
  return [&call](uint32_t size) { return call(addr::Mem_AllocAligned16, {size, 0}); };
}

// Frees a word list's storage and leaves it empty.
void ReleaseList(Caller& call, uint8_t* base, uint32_t list) {
  const uint32_t first = vela::Load32(base, list + kListFirst);
  if (first != 0) call(addr::Mem_DeleteObject, {first});
  for (uint32_t w : {kListFirst, kListLast, kListEnd}) vela::Store32(base, list + w, 0);
}

// Appends a word to a list of words, growing its storage by half when it is full.
void PushBack(Caller& call, uint8_t* base, uint32_t list, uint32_t word) {
  uint32_t first = vela::Load32(base, list + kListFirst), last = vela::Load32(base, list + kListLast);
  const uint32_t end = vela::Load32(base, list + kListEnd);
  if (last == end) {
    const uint32_t size = (last - first) / 4, capacity = (end - first) / 4;
    const uint32_t grown = std::max(size + 1, capacity + capacity / 2);
    const uint32_t storage = call(addr::Mem_Alloc, {4 * grown});
    if (storage == 0) return;
    if (size != 0) vela::GuestCopy(base, storage, first, 4 * size);
    if (first != 0) call(addr::Mem_DeleteObject, {first});
    first = storage;
    last = storage + 4 * size;
    vela::Store32(base, list + kListFirst, first);
    vela::Store32(base, list + kListEnd, storage + 4 * grown);
  }
  vela::Store32(base, last, word);
  vela::Store32(base, list + kListLast, last + 4);
}

}  // namespace registry_detail

namespace rgd = registry_detail;

namespace registry_detail {

// An empty map of `value_size`-byte values at the header in r3, with its head node.
void Construct(vela::PPCContext& ctx, uint8_t* base, uint32_t self, uint32_t value_size) {
  const uint32_t table = ctx.r3.u32;
  StackFrame<0x60> frame(ctx, base);
  Caller call(ctx, base, self);
  GuestOrderedMap(base, table, value_size).Construct(NodeAlloc(call));
  ctx.r3.u64 = table;
}

}  // namespace registry_detail

PPC_FUNC(ScreenSetTable_Construct) {
  rgd::Construct(ctx, base, addr::ScreenSetTable_Construct, rgd::kRecordSize);
}

PPC_FUNC(HashListTable_Construct) {
  rgd::Construct(ctx, base, addr::HashListTable_Construct, rgd::kWordListSize);
}

PPC_FUNC(ScreenSetTable_FindRecord) {
  const uint32_t node = rgd::ScreenSets(base).Find(ctx.r3.u32);
  ctx.r3.u64 = node != 0 ? node + GuestOrderedMap::kValue : 0;
}

PPC_FUNC(ScreenSetTable_FindScript) {
  const uint32_t node = rgd::ScreenSets(base).Find(ctx.r3.u32);
  ctx.r3.u64 = node != 0 ? vela::Load32(base, node + GuestOrderedMap::kValue + rgd::kRecordScript) : 0;
}

PPC_FUNC(ScreenSetRecord_Destroy) {
  const uint32_t record = ctx.r3.u32;
  StackFrame<0x60> frame(ctx, base);
  Caller call(ctx, base, addr::ScreenSetRecord_Destroy);
  vela::Store32(base, record + rgd::kRecordScript, 0);
  rgd::ReleaseList(call, base, record + rgd::kRecordList);
}

PPC_FUNC(ScreenSetRecord_RequestHandlers) {
  Caller call(ctx, base, addr::ScreenSetRecord_RequestHandlers);
  call.Tail(addr::HandlerList_Request, {ctx.r3.u64 + rgd::kRecordKind, ctx.r4.u64, ctx.r5.u64});
}

// ScreenSetTable_Register(name, slot): a new screen script under the name's hash, replacing the record of an
// earlier registration of that hash.
PPC_FUNC(ScreenSetTable_Register) {
  const uint32_t name = ctx.r3.u32, slot = ctx.r4.u32;
  StackFrame<0x60> frame(ctx, base, rgd::kRecordSize);
  Caller call(ctx, base, addr::ScreenSetTable_Register);
  const uint32_t hash = call(addr::HashName, {name});
  const uint32_t script = rgd::Alloc(call, rgd::kScriptSize, rgd::kScriptLine, rgd::kScriptType);
  if (script != 0) {
    call(addr::ScriptObject_BaseInit, {script});
    call(addr::ScreenScript_Init, {script, hash});
    call(addr::ScreenScript_NoteName, {script, name});
  }
  SetWord(base, rgd::kCurrentScript, script);
  SetWord(base, rgd::kLoadSlot, slot);
  // The record's name holds 255 characters: a longer name is cut there.
  const uint32_t temporary = frame.Local(0);
  vela::GuestFill(base, temporary, 0, rgd::kRecordSize);
  for (uint32_t i = 0; name != 0 && i < rgd::kNameLimit; ++i) {
    const uint8_t c = vela::Load8(base, name + i);
    if (c == 0) break;
    vela::Store8(base, temporary + i, c);
  }
  vela::Store32(base, temporary + rgd::kRecordScript, script);
  vela::Store32(base, temporary + rgd::kRecordKind, 3);
  auto table = rgd::ScreenSets(base);
  const uint32_t node = table.FindOrInsert(hash, rgd::NodeAlloc(call));
  if (node != 0) {
    const uint32_t record = node + GuestOrderedMap::kValue;
    rgd::ReleaseList(call, base, record + rgd::kRecordList);
    vela::GuestCopy(base, record, temporary, rgd::kRecordSize);
  }
  call(addr::ScreenSetRecord_Destroy, {temporary});
  ctx.r3.u64 = script;
}

namespace registry_detail {

void ClearScreenSets(Caller& call, uint8_t* base) {
  ScreenSets(base).Clear([&](uint32_t node) {
    ReleaseList(call, base, node + GuestOrderedMap::kValue + kRecordList);
    call(addr::Mem_DeleteObject, {node});
  });
}

}  // namespace registry_detail

PPC_FUNC(ScreenSetTable_Reset) {
  StackFrame<0x60> frame(ctx, base);
  Caller call(ctx, base, addr::ScreenSetTable_Reset);
  rgd::ClearScreenSets(call, base);
  call(addr::ElementPath_Clear);
}

PPC_FUNC(ScreenSetTable_Clear) {
  StackFrame<0x60> frame(ctx, base);
  Caller call(ctx, base, addr::ScreenSetTable_Clear);
  rgd::ClearScreenSets(call, base);
}

namespace registry_detail {

// The exit routine of a table at r3 whose values hold a word list `list` bytes in: every element node freed
// with its list's storage, then the head node, as the engine's other map destructors do; the header keeps
// no head and the count 0.
void Destroy(vela::PPCContext& ctx, uint8_t* base, uint32_t self, uint32_t value_size, uint32_t list) {
  const uint32_t table = ctx.r3.u32;
  StackFrame<0x60> frame(ctx, base);
  Caller call(ctx, base, self);
  GuestOrderedMap map(base, table, value_size);
  map.Clear([&](uint32_t node) {
    ReleaseList(call, base, node + GuestOrderedMap::kValue + list);
    call(addr::Mem_DeleteObject, {node});
  });
  call(addr::Mem_DeleteObject, {map.Head()});
  vela::Store32(base, table + 4, 0);
  vela::Store32(base, table + 8, 0);
}

}  // namespace registry_detail

PPC_FUNC(GameGlobal84819604_Destruct) {
  rgd::Destroy(ctx, base, addr::GameGlobal84819604_Destruct, rgd::kWordListSize, 0);
}

PPC_FUNC(GameGlobal848195F8_Destruct) {
  rgd::Destroy(ctx, base, addr::GameGlobal848195F8_Destruct, rgd::kRecordSize, rgd::kRecordList);
}

PPC_FUNC(HashListTable_Get) {
  const uint32_t key = ctx.r3.u32;
  StackFrame<0x60> frame(ctx, base);
  Caller call(ctx, base, addr::HashListTable_Get);
  const uint32_t node = rgd::HashLists(base).FindOrInsert(key, rgd::NodeAlloc(call));
  ctx.r3.u64 = node != 0 ? node + GuestOrderedMap::kValue : 0;
}

// (list of words, address of a word): the word appended, the storage grown by half when it is full.
PPC_FUNC(WordVector_PushBack) {
  const uint32_t list = ctx.r3.u32, word = vela::Load32(base, ctx.r4.u32);
  StackFrame<0x60> frame(ctx, base);
  Caller call(ctx, base, addr::WordVector_PushBack);
  rgd::PushBack(call, base, list, word);
}

PPC_FUNC(HashListTable_AddUnique) {
  const uint32_t key = ctx.r3.u32, word = ctx.r4.u32;
  StackFrame<0x60> frame(ctx, base);
  Caller call(ctx, base, addr::HashListTable_AddUnique);
  const uint32_t list = call(addr::HashListTable_Get, {key});
  if (list == 0) return;
  const uint32_t last = vela::Load32(base, list + rgd::kListLast);
  for (uint32_t at = vela::Load32(base, list + rgd::kListFirst); at != last; at += 4) {
    if (vela::Load32(base, at) == word) return;
  }
  rgd::PushBack(call, base, list, word);
}

// UIScene_Create(name hash, owner, -): a scene of a registered screen set, with a script context when the
// script service knows a script of the set's name.
PPC_FUNC(UIScene_Create) {
  const uint32_t hash = ctx.r3.u32, owner = ctx.r4.u32;
  StackFrame<0x60> frame(ctx, base);
  Caller call(ctx, base, addr::UIScene_Create);
  const uint32_t record = call(addr::ScreenSetTable_FindRecord, {hash});
  const uint32_t script = record != 0 ? vela::Load32(base, record + rgd::kRecordScript) : 0;
  if (script == 0) {
    ctx.r3.u64 = 0;
    return;
  }
  call(addr::ScreenScript_ScanMemberList, {script});
  const uint32_t scene = rgd::Alloc(call, rgd::kSceneSize, rgd::kSceneLine, rgd::kSceneType);
  if (scene == 0) {
    ctx.r3.u64 = 0;
    return;
  }
  vela::Store32(base, scene, 0);  // the base set-up reads the first word
  uint32_t block = 0;
  if (int32_t(call(addr::ScriptService_FindScript, {record})) >= 0) {
    block = rgd::Alloc(call, rgd::kContextSize, rgd::kBlockLine, rgd::kSceneType);
    if (block != 0) {
      vela::GuestFill(base, block, 0, rgd::kContextSize);
      call(addr::ScriptContext_Clear, {block});
      call(addr::ScriptService_CreateInstance, {record, block});
    }
  }
  call(addr::UIScene_RegisterScreenSet, {scene});
  call(addr::UIScene_InitFields, {scene, script, owner, block});
  ctx.r3.u64 = scene;
}

PPC_FUNC(UIScene_InitFields) {
  const uint32_t scene = ctx.r3.u32, script = ctx.r4.u32, owner = ctx.r5.u32, block = ctx.r6.u32;
  vela::Store32(base, scene + 0x00, script);
  vela::Store32(base, scene + 0x10, owner);
  for (uint32_t w : {0x04u, 0x08u, 0x0Cu}) vela::Store32(base, scene + w, UINT32_MAX);
  vela::Store32(base, scene + 0x28, 0);
  const uint32_t word = Word(base, rgd::kDefaultFloat);
  for (uint32_t i = 0; i < 4; ++i) {
    vela::Store32(base, scene + 0x2C + 4 * i, word);
    vela::StoreFloat(base, scene + 0x3C + 4 * i, vela::LoadFloat(base, GA(rgd::kDefaultFloat)));
  }
  vela::StoreFloat(base, scene + 0x4C, vela::LoadFloat(base, GA(rgd::kDefaultFloat)));
  vela::Store32(base, scene + 0x58, block);
  for (uint32_t w : {0x14u, 0x18u, 0x1Cu, 0x20u, 0x24u, 0x54u}) vela::Store32(base, scene + w, 0);
}

// UIScene_BindHandlers(scene, a, b): the screen set's string table becomes the secondary one and the scene
// gets one request per exported handler.
PPC_FUNC(UIScene_BindHandlers) {
  const uint32_t scene = ctx.r3.u32, a = ctx.r4.u32, b = ctx.r5.u32;
  if (scene == 0) return;
  const uint32_t script = vela::Load32(base, scene);
  if (script == 0) return;
  StackFrame<0x60> frame(ctx, base);
  Caller call(ctx, base, addr::UIScene_BindHandlers);
  const uint32_t record = call(addr::ScreenSetTable_FindRecord, {vela::Load32(base, script + rgd::kScriptName)});
  if (record == 0) return;
  SetWord(base, rgd::kSecondaryStrings, vela::Load32(base, script + rgd::kStringTable));
  vela::Store32(base, scene + 0x54, call(addr::ScreenSetRecord_RequestHandlers, {record, a, b}));
}

PPC_FUNC(ScreenScript_ScanMemberList) { ctx.r3.u64 = 0; }

}  // namespace guest
