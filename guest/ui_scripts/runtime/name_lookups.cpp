// The name lookups behind the script operands that name a thing by the hash of its name: scene entries and
// nodes, bound objects, switch keys, and script objects searched over every slot.
#include <cstdint>
#include <utility>

#include "guest/core/call.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/ui_scripts/runtime/routines.h"
#include "guest/ui_scripts/runtime/script_runtime.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

using namespace script_runtime;

namespace {

constexpr uint32_t kCurrentResourceGroup = 0x83E5EF7Cu;
constexpr uint32_t ScriptObjectIdHook = 0x84817E80u;
// Game record words: the number of slot records, the per-slot scenes and switch owners.
constexpr uint32_t kSlotRecordCount = 7980, kSlotScenes = 7988, kSlotSwitchOwners = 8000;
constexpr uint32_t kSlotResourceGroup = 344;
// The three intrusive lists: owner word, link offset in the element, and where the element keeps its name.
constexpr uint32_t kEntryLink = 4, kEntryName = 112, kNodeLink = 168, kBoundLink = 16, kBoundName = 128;

uint32_t GameRecord(const uint8_t* base) { return vela::Load32(base, GA(GameRecordPtr)); }

bool SlotInRange(const uint8_t* base, uint32_t slot) {
  const int32_t count = int32_t(vela::Load32(base, vela::Load32(base, GA(SlotLayoutPtr)) + kLayoutSlotCount));
  return int32_t(slot) >= 0 && int32_t(slot) < count;
}

// Walks an intrusive list from its owner word; `match` decides on each element.
template <typename Match>
uint32_t FindInList(const uint8_t* base, uint32_t owner_word, uint32_t link, Match match) {
  for (uint32_t at = vela::Load32(base, owner_word); at != 0; at = vela::Load32(base, at)) {
    const uint32_t element = at - link;
    if (match(element)) return element;
  }
  return 0;
}

uint32_t SlotScene(const uint8_t* base, uint32_t slot) {
  return vela::Load32(base, vela::Load32(base, GameRecord(base) + kSlotScenes) + 4 * slot);
}

// The script object of all slots whose id word (read through `id_of`) is `id`.
template <typename IdOf>
uint32_t FindInAllSlots(const uint8_t* base, uint32_t where, uint32_t id, IdOf id_of) {
  const uint32_t record = vela::Load32(base, where);
  if (record == 0) return 0;
  for (uint32_t k = 0; k < vela::Load32(base, record + kSlotRecordCount); ++k) {
    const uint32_t slot = vela::Load32(base, record + kSlotRecords) + k * vela::Load32(base, GA(SlotRecordStride));
    for (const auto& [count_field, table_field] : {std::pair{kPoolBCount, kPoolBTable}, std::pair{kPoolACount, kPoolATable}}) {
      const int32_t count = int32_t(vela::Load32(base, slot + count_field));
      const uint32_t table = vela::Load32(base, slot + table_field);
      for (int32_t i = 0; i < count; ++i) {
        const uint32_t object = vela::Load32(base, table + 4 * uint32_t(i));
        if (id_of(object) == id) return object;
      }
    }
  }
  return 0;
}

}  // namespace

uint32_t SlotScene_FindEntryByName(Caller& call, uint8_t* base, uint32_t slot, uint32_t hash) {
  if (!SlotInRange(base, slot)) return 0;
  const uint32_t scene = SlotScene(base, slot);
  if (scene == 0) return 0;
  const uint32_t owner = vela::Load32(base, scene + 100) + 16;
  return FindInList(base, owner, kEntryLink,
                    [&](uint32_t e) { return call(addr::HashName, {e + kEntryName}) == hash; });
}

uint32_t SlotScene_FindNodeByName(Caller& call, uint8_t* base, uint32_t slot, uint32_t hash) {
  if (!SlotInRange(base, slot)) return 0;
  const uint32_t scene = SlotScene(base, slot);
  if (scene == 0) return 0;
  const uint32_t owner = vela::Load32(base, scene + 100) + 4;
  return FindInList(base, owner, kNodeLink, [&](uint32_t e) {
    const uint32_t description = vela::Load32(base, e + 16);
    const uint32_t name = description != 0 ? vela::Load32(base, description + 104) : 0;
    return name != 0 && call(addr::HashName, {name}) == hash;
  });
}

uint32_t ResourceGroup_FindBoundObject(Caller& call, uint8_t* base, uint32_t hash, uint32_t group) {
  if (group == 0) return 0;
  return FindInList(base, group + 16, kBoundLink,
                    [&](uint32_t e) { return call(addr::HashName, {e + kBoundName}) == hash; });
}

uint32_t Slot_FindBoundObjectByName(Caller& call, uint8_t* base, uint32_t slot, uint32_t hash) {
  const uint32_t current = vela::Load32(base, GA(kCurrentResourceGroup));
  if (slot == 255 || !SlotInRange(base, slot)) return ResourceGroup_FindBoundObject(call, base, hash, current);
  const uint32_t own = vela::Load32(base, SlotRecord(base, slot) + kSlotResourceGroup);
  const uint32_t found = ResourceGroup_FindBoundObject(call, base, hash, own);
  return found != 0 ? found : ResourceGroup_FindBoundObject(call, base, hash, current);
}

uint32_t SwitchTable_CountByKey(const uint8_t* base, uint32_t table, uint32_t key, uint32_t second) {
  const int32_t count = int32_t(vela::Load32(base, table + 12));
  const uint32_t entries = vela::Load32(base, table + 32);
  uint32_t n = 0;
  for (int32_t i = 0; i < count; ++i) {
    const uint32_t e = entries + 16 * uint32_t(i);
    if (vela::Load32(base, e + 4) == key || vela::Load32(base, e + 8) == second) ++n;
  }
  return n;
}

uint32_t Slot_HasSwitchKey(uint8_t* base, uint32_t slot, uint32_t key) {
  if (!SlotInRange(base, slot)) return 0;
  const uint32_t owner = vela::Load32(base, vela::Load32(base, GameRecord(base) + kSlotSwitchOwners) + 4 * slot);
  if (owner == 0) return 0;
  const uint32_t table = vela::Load32(base, vela::Load32(base, owner + 100) + 28);
  if (table == 0) return 0;
  return SwitchTable_CountByKey(base, table, key, key) > 0 ? 1 : 0;
}

uint32_t ScriptObject_FindByDescriptorId(const uint8_t* base, uint32_t where, uint32_t id) {
  return FindInAllSlots(base, where, id, [&](uint32_t object) {
    return vela::Load32(base, vela::Load32(base, object + kObjectContext) + 8);
  });
}

uint32_t ScriptObject_FindByIdInAllSlots(const uint8_t* base, uint32_t where, uint32_t id) {
  return FindInAllSlots(base, where, id, [&](uint32_t object) { return vela::Load32(base, object + kObjectId); });
}

uint32_t ScriptObject_FindDescriptorById(Caller& call, uint8_t* base, uint32_t where, uint32_t id) {
  const uint32_t hook = vela::Load32(base, GA(ScriptObjectIdHook));
  if (hook != 0) {
    const uint32_t answer = call.At(hook, {id});
    if (answer != 0) return answer;
  }
  const uint32_t object = ScriptObject_FindByDescriptorId(base, where, id);
  return object != 0 ? vela::Load32(base, object + kObjectContext) : 0;
}

// (address of the game record's pointer, id) -> the first script object of the slots' object arrays whose descriptor
// (word +212) has the id at +8, or 0.
PPC_FUNC(ScriptObject_FindByDescriptorId) {
  ctx.r3.u64 = ScriptObject_FindByDescriptorId(base, ctx.r3.u32, ctx.r4.u32);
}

// (address of the game record's pointer, id) -> the first script object of the slots' object arrays whose own id
// (word +88) is the id, or 0.
PPC_FUNC(ScriptObject_FindByIdInAllSlots) {
  ctx.r3.u64 = ScriptObject_FindByIdInAllSlots(base, ctx.r3.u32, ctx.r4.u32);
}

// (name hash) -> 0 to 3 for the four names of kind 31; any other name is reported (and dropped) and gives 0.
PPC_FUNC(ScriptKind31_FromName) {
  Caller call(ctx, base, addr::ScriptKind31_FromName);
  StackFrame<0x60> frame(ctx, base);
  constexpr uint32_t kNames[] = {0x4C082DEDu, 0xE6C31D53u, 0xEF152317u, 0x65252CE7u};
  const uint32_t hash = ctx.r3.u32;
  for (uint32_t i = 0; i < 4; ++i) {
    if (kNames[i] == hash) {
      ctx.r3.u64 = i;
      return;
    }
  }
  call(addr::DebugOutputSink, {call(addr::FormatIntTemp, {hash})});
  ctx.r3.u64 = 0;
}

}  // namespace guest
