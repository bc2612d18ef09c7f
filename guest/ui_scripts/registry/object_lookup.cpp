// The lookup of a script object by name hash across script slots: the asking slot, slot 0, and on request
// the slots it links to; the first live object of that hash gives the object reference.
#include <cstdint>

#include "guest/core/call.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/ui_scripts/registry/registry.h"
#include "guest/ui_scripts/registry/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace object_lookup_detail {
namespace sr = script_registry;

uint32_t SlotRecord(const uint8_t* base, int32_t slot) {
  const uint32_t records = vela::Load32(base, vela::Load32(base, GA(sr::kGameRecordPtr)) + sr::kGameSlotRecords);
  return records + uint32_t(slot) * vela::Load32(base, GA(sr::kSlotRecordStride));
}

}  // namespace object_lookup_detail

// (name hash, asking slot, search links, where the object goes or 0) -> the object reference, or 0.
// A search list the heap cannot give finds nothing.
PPC_FUNC(ScriptObject_FindAcrossSlots) {
  namespace sr = script_registry;
  Caller call(ctx, base, addr::ScriptObject_FindAcrossSlots);
  const uint32_t hash = ctx.r3.u32;
  const int32_t asking = ctx.r4.s32;
  const bool links = (ctx.r5.u32 & 0xFFu) != 0;
  const uint32_t found_out = ctx.r6.u32;
  StackFrame<0x60> frame(ctx, base, 16 + sr::kSearchBytes);
  const uint32_t list = frame.Local(0);
  const uint32_t record = frame.Local(16);
  const uint32_t layout = vela::Load32(base, GA(sr::kSlotLayoutPtr));
  const int32_t n = int32_t(vela::Load32(base, layout + sr::kLayoutLinkCount));
  call(addr::WordArray_Init, {list, uint64_t(int64_t(n + int32_t(sr::kSearchFixedWords))), sr::kFixedModeHeap});
  const uint32_t words = vela::Load32(base, list + sr::kFixedData);
  uint32_t result = 0;
  if (words != 0) {
    vela::Store32(base, words, uint32_t(asking));
    vela::Store32(base, words + 4, 0);
    vela::Store32(base, words + 8, uint32_t(sr::kSearchEnd));
    if (links) call(addr::ScriptSlot_AppendLinks, {words});
    vela::Store32(base, record + sr::kSearchHash, hash);
    vela::Store32(base, record + sr::kSearchFound, 0);
    for (uint32_t at = words;; at += 4) {
      const int32_t slot = int32_t(vela::Load32(base, at));
      if (slot == sr::kSearchEnd) break;
      if (slot < 0) continue;
      const uint32_t rec = object_lookup_detail::SlotRecord(base, slot);
      const int32_t n1 = int32_t(vela::Load32(base, rec + sr::kSlotFirstCount));
      const int32_t n2 = int32_t(vela::Load32(base, rec + sr::kSlotSecondCount));
      if (n1 + n2 <= 0) continue;
      for (int32_t i = 0; i < n1 + n2; ++i) {
        const uint32_t obj = i < n1 ? vela::Load32(base, vela::Load32(base, rec + sr::kSlotFirstTable) + 4 * uint32_t(i))
                                    : vela::Load32(base, vela::Load32(base, rec + sr::kSlotSecondTable) + 4 * uint32_t(i - n1));
        if (obj == 0 || vela::Load32(base, obj + sr::kObjectPool) == 0) continue;
        if (call(addr::ScriptSlot_MatchObjectName, {obj, uint64_t(int64_t(slot)), record}) == 0) break;
      }
      const uint32_t found = vela::Load32(base, record + sr::kSearchFound);
      if (found != 0) {
        vela::Store32(base, record + sr::kSearchHash, vela::Load32(base, GA(sr::kEmptyObjectRef)));
        call(addr::ScriptVM_CallFunction, {record + sr::kSearchHash, found});
        result = vela::Load32(base, record + sr::kSearchHash);
        if (found_out != 0) vela::Store32(base, found_out, found);
        break;
      }
    }
  }
  call(addr::FixedArray_Release, {list});
  ctx.r3.u64 = result;
}

}  // namespace guest
