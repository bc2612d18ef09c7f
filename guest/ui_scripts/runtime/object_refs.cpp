// Script object references: a 32-bit word naming a script object by slot, pool and pool index, built from an
// object and resolved again each time it is used.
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

namespace script_runtime {

uint32_t SlotRecord(const uint8_t* base, uint32_t slot) {
  const uint32_t record = vela::Load32(base, GA(GameRecordPtr));
  return vela::Load32(base, record + kSlotRecords) + slot * vela::Load32(base, GA(SlotRecordStride));
}

}  // namespace script_runtime

namespace {

uint32_t Layout(const uint8_t* base, uint32_t field) {
  return vela::Load32(base, vela::Load32(base, GA(SlotLayoutPtr)) + field);
}

}  // namespace

// (object) -> the index of its pool record in its pool; 0 without a pool record or for a slot past the
// layout's count, -1 when the record lies in neither pool.
PPC_FUNC(ScriptObject_PoolIndex) {
  const uint32_t object = ctx.r3.u32;
  const uint32_t pool = vela::Load32(base, object + kObjectPoolRecord);
  uint32_t index = 0;
  if (pool != 0) {
    const uint32_t slot = vela::Load8(base, pool + kPoolSlot);
    if (int32_t(slot) < int32_t(Layout(base, kLayoutSlotCount))) {
      const uint32_t flags = vela::Load32(base, pool + kPoolFlags);
      if (flags & kInPoolA)
        index = (pool - vela::Load32(base, SlotRecord(base, slot) + kPoolABase)) >> 6;
      else if (flags & kInPoolB)
        index = (pool - vela::Load32(base, SlotRecord(base, slot) + kPoolBBase)) >> 6;
      else
        index = 0xFFFFFFFFu;
    }
  }
  ctx.r3.u64 = S(int32_t(index));
}

void Slot_AppendChildSlots(uint8_t* base, uint32_t list) {
  const uint32_t parent = vela::Load32(base, list);
  uint32_t at = list;
  while (vela::Load32(base, at) != kEndOfSlots) at += 4;
  if (vela::Load32(base, GA(GameRecordPtr)) != 0) {
    const uint32_t entries = vela::Load32(base, SlotRecord(base, parent) + kChildSlots);
    for (uint32_t i = 0; i < Layout(base, kLayoutChildEntries); ++i) {
      const uint32_t child = vela::Load32(base, entries + i * kChildSlotBytes);
      if (int32_t(child) > 0) {
        vela::Store32(base, at, child);
        at += 4;
      }
    }
  }
  vela::Store32(base, at, kEndOfSlots);
}

uint32_t ScriptObject_MatchId(uint8_t* base, uint32_t object, uint32_t, uint32_t search) {
  if (vela::Load32(base, object + kObjectId) != vela::Load32(base, search)) return 1;
  vela::Store32(base, search + 4, object);
  return 0;
}

void ObjectRef_Make(Caller& call, uint8_t* base, uint32_t ref, uint32_t object) {
  uint32_t w = vela::Load32(base, ref);
  if (object == 0) {
    vela::Store32(base, ref, w & ~kRefValid);
    return;
  }
  w |= kRefValid;
  const uint32_t index = call(addr::ScriptObject_PoolIndex, {object});
  w = (w & ~0x3FCu) | (index << 2);
  const uint32_t pool = vela::Load32(base, object + kObjectPoolRecord);
  w = (vela::Load32(base, pool + kPoolFlags) & kInPoolA) ? (w | kRefPoolA) : (w & ~kRefPoolA);
  w = (w & ~0x3FC00u) | (uint32_t(vela::Load8(base, pool + kPoolSlot)) << 10);
  vela::Store32(base, ref, w);
}

// (reference word address, unused) -> the object the reference names, or 0.
PPC_FUNC(ScriptVM_CheckFlags) {
  Caller call(ctx, base, addr::ScriptVM_CheckFlags);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t w = vela::Load32(base, ctx.r3.u32);
  uint32_t object = 0;
  if ((w & kRefValid) && vela::Load32(base, GA(GameRecordPtr)) != 0) {
    const uint32_t slot = (w >> 10) & 0xFF;
    // A reference word can come from a script's code: a slot past the layout's slots names nothing.
    if (int32_t(slot) < int32_t(Layout(base, kLayoutSlotCount)) && call(addr::ReturnTrueStoreArg, {slot}) != 0) {
      const uint32_t record = SlotRecord(base, slot);
      const uint32_t index = (w >> 2) & 0xFF;
      const bool pool_a = (w & kRefPoolA) != 0;
      const int32_t count = int32_t(vela::Load32(base, record + (pool_a ? kPoolACount : kPoolBCount)));
      if (int32_t(index) < count)
        object = vela::Load32(base, vela::Load32(base, record + (pool_a ? kPoolATable : kPoolBTable)) + 4 * index);
    }
  }
  ctx.r3.u64 = object;
}

uint32_t ScriptObject_FindById(Caller& call, vela::PPCContext& ctx, uint8_t* base, uint32_t id, uint32_t slot,
                               bool child_slots, uint32_t out) {
  // The slot list has room for every child-slot entry and three words more; the search record follows it.
  const uint32_t entries = vela::Load32(base, GA(GameRecordPtr)) != 0 && child_slots ? Layout(base, kLayoutChildEntries) : 0;
  StackFrame<0x60> frame(ctx, base, 4 * (entries + 3) + 8);
  const uint32_t list = frame.Local(0), search = frame.Local(4 * (entries + 3));
  vela::Store32(base, list + 0, slot);
  vela::Store32(base, list + 4, 0);
  vela::Store32(base, list + 8, kEndOfSlots);
  if (child_slots) Slot_AppendChildSlots(base, list);
  vela::Store32(base, search + 0, id);
  vela::Store32(base, search + 4, 0);
  for (uint32_t at = list; vela::Load32(base, at) != kEndOfSlots; at += 4) {
    const uint32_t record = SlotRecord(base, vela::Load32(base, at));
    for (const auto& [count_field, table_field] : {std::pair{kPoolACount, kPoolATable}, std::pair{kPoolBCount, kPoolBTable}}) {
      const int32_t count = int32_t(vela::Load32(base, record + count_field));
      const uint32_t table = vela::Load32(base, record + table_field);
      for (int32_t i = 0; i < count; ++i) {
        const uint32_t object = vela::Load32(base, table + 4 * uint32_t(i));
        if (object == 0 || vela::Load32(base, object + kObjectPoolRecord) == 0) continue;
        if (ScriptObject_MatchId(base, object, 0, search) != 0) continue;
        const uint32_t ref = search + 4;  // the found object's word becomes the reference word
        vela::Store32(base, ref, vela::Load32(base, GA(NullObjectRef)));
        ObjectRef_Make(call, base, ref, object);
        if (out != 0) vela::Store32(base, out, object);
        return vela::Load32(base, ref);
      }
    }
  }
  return 0;
}

}  // namespace guest
