// Script object references: a 32-bit word naming a script object by slot, pool and pool index, built from an
// object and resolved again each time it is used.
#include <cstdint>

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

// (slot list) -> the child slots of the list's first slot, written from its terminator on, then a new terminator.
PPC_FUNC(ScriptSlot_AppendLinks) {
  const uint32_t list = ctx.r3.u32;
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

// (object, ignored, search record {+0 identifier, +4 found}) -> 0 when the object's identifier matches (it is
// stored at +4), else 1.
PPC_FUNC(ScriptSlot_MatchObjectName) {
  const uint32_t object = ctx.r3.u32, search = ctx.r5.u32;
  if (vela::Load32(base, object + kObjectId) != vela::Load32(base, search)) {
    ctx.r3.u64 = 1;
    return;
  }
  vela::Store32(base, search + 4, object);
  ctx.r3.u64 = 0;
}

// (reference word address, object or 0): builds the reference word for the object; a null object clears only
// the valid bit.
PPC_FUNC(ScriptVM_CallFunction) {
  Caller call(ctx, base, addr::ScriptVM_CallFunction);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t ref = ctx.r3.u32, object = ctx.r4.u32;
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

}  // namespace guest
