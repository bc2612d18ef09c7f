// The active-slot stack and the slot layout.
#include "guest/ui_scripts/files/active_slots.h"

#include <cstdint>

#include "guest/core/call.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/ui_scripts/files/routines.h"
#include "guest/ui_scripts/files/guest_words.h"
#include "runtime/vela/ppc/memory.h"

namespace guest::active_slots {

using namespace ui_words;

namespace {

int32_t SlotCount(const uint8_t* base) {
  return int32_t(vela::Load32(base, Global(base, kSlotLayoutPtr) + kLayoutSlotCount));
}
// Gives the guest address of an entry, not its value: entries are four bytes, so depth 3 lies 12
// bytes past the array's data. The data pointer must already have been set by
// ActiveSlots_InitArrays.
uint32_t StackEntry(const uint8_t* base, uint32_t depth) {
  return vela::Load32(base, GA(kActiveSlotStack) + kArrayData) + 4 * depth;
}

// Makes the slot current; it is applied only while it is below the layout's slot count.
void MakeCurrent(Caller& call, uint8_t* base, int32_t slot) {
  // The slot number is stored even when the count check below rejects it; the resource group then
  // stays as it was.
  SetGlobal(base, kCurrentSlot, uint32_t(slot));
  if (slot < SlotCount(base)) ActiveSlot_Apply(call, base, slot);
}

// The allocation of an array's elements by its mode: 1 the engine heaps, 2 the general entry with this
// group's source tag (the heap ignores it) and line 22; other modes allocate nothing.
void InitArray(Caller& call, uint8_t* base, uint32_t array, uint32_t count, uint32_t mode, uint32_t element) {
  // FillArray later takes its byte length from this stored count.
  vela::Store32(base, array + kArrayCount, count);
  vela::Store32(base, array + kArrayMode, mode);
  if (mode == 1) vela::Store32(base, array + kArrayData, call(addr::Mem_Alloc, {count * element}));
  if (mode == 2) vela::Store32(base, array + kArrayData, call(addr::EngineAlloc_Thunk, {count * element, 0, 22}));
}

// The value is repeated in each byte, so filling four-byte elements with 0xFF makes each word read
// as -1.
void FillArray(uint8_t* base, uint32_t array, uint8_t value, uint32_t element) {
  vela::GuestFill(base, vela::Load32(base, array + kArrayData), value,
                  vela::Load32(base, array + kArrayCount) * element);
}

}  // namespace

// A registered callback takes precedence over the game record's slot table. The answer is 0 when
// there is neither a callback nor a game record.
uint32_t ActiveSlot_GetRecord(Caller& call, uint8_t* base, int32_t slot) {
  const uint32_t callback = Global(base, kSlotGroupCallback);
  if (callback != 0) return call.At(callback, {S(slot)});
  const uint32_t record = Global(base, kGameRecordPtr);
  if (record == 0) return 0;
  const uint32_t slots = vela::Load32(base, record + kGameRecordSlots);
  return vela::Load32(base, slots + uint32_t(slot) * Global(base, kSlotRecordStride) + kSlotRecordGroup);
}

void ActiveSlot_Apply(Caller& call, uint8_t* base, int32_t slot) {
  const uint32_t group = ActiveSlot_GetRecord(call, base, slot);
  // A group of 0 keeps the previous resource group in force.
  if (group != 0) SetGlobal(base, kCurrentResourceGroup, group);
}

void RecordArray112_Init(Caller& call, uint8_t* base, uint32_t array, uint32_t count, uint32_t mode) {
  InitArray(call, base, array, count, mode, kRecord112Size);
}
void WordArray_Fill(uint8_t* base, uint32_t array, uint8_t value) { FillArray(base, array, value, 4); }
void RecordArray112_Fill(uint8_t* base, uint32_t array, uint8_t value) {
  FillArray(base, array, value, kRecord112Size);
}

// The module and slot counts are read from the layout, and SlotLayout_Build is what stores the
// slot count, so the layout has to be built first.
void ActiveSlots_InitArrays(Caller& call, uint8_t* base) {
  const uint32_t layout = Global(base, kSlotLayoutPtr);
  call(addr::WordArray_Init, {GA(kActiveSlotStack), kActiveSlotStackDepth, 1});
  WordArray_Fill(base, GA(kActiveSlotStack), 0);
  call(addr::WordArray_Init, {GA(kModuleSlotWords), vela::Load32(base, layout + kLayoutModules), 1});
  WordArray_Fill(base, GA(kModuleSlotWords), 0xFF);
  RecordArray112_Init(call, base, GA(kSlotRecords112), vela::Load32(base, layout + kLayoutSlotCount), 1);
  RecordArray112_Fill(base, GA(kSlotRecords112), 0);
}

// Places the modules one after another and records which module owns each slot. The module bases
// include the global base offset, while the stored end does not: with start 100, offset 1000 and
// sizes 16 and 32, the bases are 1100 and 1116 and the end is 148.
void SlotLayout_Build(uint8_t* base, uint32_t layout) {
  const uint32_t start = vela::Load32(base, layout + kLayoutBase);
  // Starting at 1 keeps slot 0 in the count even when there are no modules.
  int32_t slots = 1;
  uint32_t end = start;
  uint32_t running = start + Global(base, kSlotLayoutBase);
  vela::Store32(base, layout + kLayoutStart, start);
  const int32_t modules = int32_t(vela::Load32(base, layout + kLayoutModules));
  for (int32_t i = 0; i < modules; ++i) {
    const uint32_t module = layout + kLayoutModule0 + kModuleRecordSize * uint32_t(i);
    const uint32_t size = vela::Load32(base, module + kModuleSize);
    vela::Store32(base, module + kModuleBase, running);
    end += size;
    running += size;
    const int32_t first = int32_t(vela::Load32(base, module + kModuleFirst));
    const int32_t last = int32_t(vela::Load32(base, module + kModuleLast));
    const int32_t step = int32_t(vela::Load32(base, module + kModuleStep));
    // The count becomes the highest last slot plus one; the comparison is widened to 64 bits so
    // that the addition cannot overflow.
    if (int64_t(last) + 1 > slots) slots = int32_t(uint32_t(last) + 1);
    // A step of 0 or less would never pass the last slot: such a module owns its first slot only.
    for (int64_t s = first; s <= last; s += step) {
      // First 2, last 7 and step 2 give slots 2, 4 and 6 to this module. When modules share a
      // slot, the later one wins.
      vela::Store32(base, layout + kLayoutOwners + 4 * uint32_t(s), uint32_t(i));
      if (step <= 0) break;
    }
  }
  vela::Store32(base, layout + kLayoutSlotCount, uint32_t(slots));
  vela::Store32(base, layout + kLayoutEnd, end);
}

}  // namespace guest::active_slots

namespace guest {

using namespace active_slots;

PPC_FUNC(WordArray_Init) {
  Caller call(ctx, base, addr::WordArray_Init);
  StackFrame<0x50> frame(ctx, base);
  InitArray(call, base, ctx.r3.u32, ctx.r4.u32, ctx.r5.u32, 4);
}

PPC_FUNC(ActiveSlots_Init) {
  Caller call(ctx, base, addr::ActiveSlots_Init);
  StackFrame<0x50> frame(ctx, base);
  vela::GuestFill(base, GA(kClearedBlock), 0, kClearedBlockSize);
  ActiveSlots_InitArrays(call, base);
}

// The sign of the saved entry tells the pop what to do. With slot 3 current, pushing 0 saves -3,
// and the pop negates it and applies 3 unconditionally; pushing 5 saves 3, which the pop applies
// only if another slot is current by then.
PPC_FUNC(ActiveSlot_Push) {
  Caller call(ctx, base, addr::ActiveSlot_Push);
  StackFrame<0x50> frame(ctx, base);
  const int32_t slot = ctx.r3.s32;
  const int32_t current = int32_t(vela::Load32(base, GA(kCurrentSlot)));
  const uint32_t depth = vela::Load32(base, GA(kActiveSlotDepth));
  vela::Store32(base, GA(kActiveSlotDepth), depth + 1);
  // Negative slots are treated as slot 0.
  if (slot <= 0) {
    // The previous slot is saved negated, so the matching pop applies it again even when it is current.
    vela::Store32(base, StackEntry(base, depth), 0u - uint32_t(current));
    vela::Store32(base, GA(kCurrentSlot), 0);
    ActiveSlot_Apply(call, base, 0);
    return;
  }
  vela::Store32(base, StackEntry(base, depth), uint32_t(current));
  // The entry is saved before this return, so a push of the current slot still needs its own pop.
  if (current == slot) return;
  MakeCurrent(call, base, slot);
}

PPC_FUNC(ActiveSlot_Pop) {
  Caller call(ctx, base, addr::ActiveSlot_Pop);
  StackFrame<0x50> frame(ctx, base);
  // The depth names the next free entry, so it is lowered before the read. Each pop needs an
  // earlier push.
  const uint32_t depth = vela::Load32(base, GA(kActiveSlotDepth)) - 1;
  vela::Store32(base, GA(kActiveSlotDepth), depth);
  const int32_t saved = int32_t(vela::Load32(base, StackEntry(base, depth)));
  // A saved 0 also comes here, so returning to slot 0 applies it again each time.
  if (saved <= 0) {
    MakeCurrent(call, base, int32_t(0u - uint32_t(saved)));
    return;
  }
  if (int32_t(vela::Load32(base, GA(kCurrentSlot))) == saved) return;
  MakeCurrent(call, base, saved);
}

}  // namespace guest
