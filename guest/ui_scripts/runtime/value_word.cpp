// Script value words as the runtime builds and reads them: the tag byte, the binding of the context
// placeholders, the float and slot a value names, slot item references, and named references built from a
// name hash by the fixed search order.
#include <cstdint>

#include "guest/core/call.h"
#include "guest/core/guest_values.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/ui_scripts/runtime/routines.h"
#include "guest/ui_scripts/runtime/script_runtime.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

using namespace script_runtime;

namespace {

constexpr uint32_t kFloatZero = 0x82000AA0u;
constexpr uint32_t kSharedCount = 6840, kSharedRecords = 6844, kSharedBytes = 48;
constexpr uint32_t kHighestSlot = 8, kSlotItemCount = 284, kSlotItems = 280;
constexpr uint32_t kSlotPointers = 260, kSlotPointerCount = 264;
constexpr uint32_t kRefFound = 0x00080000u;
constexpr uint32_t kSpecialA = 0xC87B6F93u, kSpecialB = 0x2E0CF790u, kSpecialC = 0x135E11FBu;

// The tag is the lowest byte of the big-endian word. Bit 2 marks an object reference; without it,
// the high four bits hold the kind.
uint32_t Tag(const uint8_t* base, uint32_t value) { return vela::Load8(base, value + 3); }

}  // namespace

// An object reference is left as it is. The bits are only ever added, so passing bit 2 here would
// turn the word into an object reference.
void ScriptValue_OrLowBits(uint8_t* base, uint32_t value, uint32_t bits) {
  const uint32_t tag = Tag(base, value);
  if (tag & 2) return;
  vela::Store8(base, value + 3, uint8_t(tag | (bits & 0xF)));
}

// Kind 1 is stored as bit 2 and not in the high bits, and once set it blocks later tag changes.
// Other kinds are ORed in, so the high bits must still be zero: kind 3 put over kind 4 would read
// back as 7.
void ScriptValue_SetKind(uint8_t* base, uint32_t value, uint32_t kind) {
  const uint32_t tag = Tag(base, value);
  if (tag & 2) return;
  if (kind == 1) {
    vela::Store8(base, value + 3, uint8_t(tag | 2));
    return;
  }
  vela::Store8(base, value + 3, uint8_t(tag | (kind << 4)));
}

uint32_t ScriptValue_EntryIndex(const uint8_t* base, uint32_t value) {
  const uint32_t tag = Tag(base, value);
  // All ones stands for no entry, so a caller's unsigned test against the count rejects it too.
  // The word 0x00050041 has tag 0x41, which is kind 4, and gives index 5.
  if ((tag & 2) || (tag >> 4) != 4) return 0xFFFFFFFFu;
  return vela::Load16(base, value);
}

void ScriptValue_BindContext(Caller& call, uint8_t* base, uint32_t value, uint32_t first, uint32_t second) {
  const uint32_t tag = Tag(base, value);
  if (tag & 2) return;
  const uint32_t kind = tag >> 4;
  if (kind != 6 && kind != 7) return;
  // The kind has been read by now, because this store replaces the whole word, tag included. The
  // call then receives a null reference instead of placeholder bits.
  vela::Store32(base, value, vela::Load32(base, GA(NullObjectRef)));
  call(addr::ScriptVM_CallFunction, {value, kind == 6 ? first : second});
  ScriptValue_SetKind(base, value, 1);
}

// (value address, first context object, second context object): a placeholder of kind 6 or 7 becomes a reference
// to its object.
PPC_FUNC(ScriptValue_BindContext) {
  Caller call(ctx, base, addr::ScriptValue_BindContext);
  StackFrame<0x60> frame(ctx, base);
  ScriptValue_BindContext(call, base, ctx.r3.u32, ctx.r4.u32, ctx.r5.u32);
}

double ScriptValue_FloatField(Caller& call, vela::PPCContext& ctx, uint8_t* base, uint32_t value) {
  StackFrame<0x60> frame(ctx, base, 0x10);
  const uint32_t kind = call(addr::ScriptValue_Kind, {value});
  // Zero means nothing was resolved. Other kinds and failed lookups both end in the constant zero,
  // so a caller can't tell them from a stored zero.
  uint32_t field = 0;
  if (kind == 1) {
    if (const uint32_t object = call(addr::ScriptVM_CheckFlags, {value, 0})) field = object + 48;
  } else if (kind == 2) {
    call(addr::ScriptValue_EvalPacked4, {frame.Local(0), value});
    if (const uint32_t entry = call(addr::ScriptPacked4_Resolve, {frame.Local(0)})) field = entry + 64;
  } else if (kind == 3) {
    call(addr::ScriptValue_UnpackSlotRef, {frame.Local(0), value});
    if (const uint32_t item = call(addr::ScriptSlotRef_Resolve, {frame.Local(0)})) field = item + 32;
  }
  return field != 0 ? double(vela::LoadFloat(base, field)) : guest_values::Constant(base, kFloatZero);
}

uint32_t ScriptValue_Slot(Caller& call, vela::PPCContext& ctx, uint8_t* base, uint32_t value) {
  StackFrame<0x60> frame(ctx, base);
  const uint32_t kind = call(addr::ScriptValue_Kind, {value});
  if (kind == 1) {
    const uint32_t object = call(addr::ScriptVM_CheckFlags, {value, 0});
    const uint32_t pool = object != 0 ? vela::Load32(base, object + kObjectPoolRecord) : 0;
    return pool != 0 ? vela::Load8(base, pool + 53) : 0;
  }
  if (kind == 4) {
    const uint32_t record = vela::Load32(base, GA(GameRecordPtr));
    const uint32_t index = ScriptValue_EntryIndex(base, value);
    // This bound also catches the all-ones index. Index 2 reads the word at 2 * 48 + 4 = 100 bytes
    // into the records.
    if (index < vela::Load32(base, record + kSharedCount))
      return vela::Load32(base, vela::Load32(base, record + kSharedRecords) + kSharedBytes * index + 4);
  }
  return 0;
}

// Byte 0 of the result is the item index and byte 1 the slot. A valid slot without the key still
// gets its slot byte written, so a miss must be recognised by 0xFF in byte 0. The item count is a
// single byte, so a found index is at most 254 and can't be mistaken for a miss.
void SlotItemRef_Find(uint8_t* base, uint32_t ref, int32_t slot, uint32_t key) {
  vela::Store32(base, ref, 0xFF000000u);
  const int32_t count = int32_t(vela::Load32(base, vela::Load32(base, GA(SlotLayoutPtr)) + kLayoutSlotCount));
  if (slot <= 0 || slot >= count) return;
  vela::Store8(base, ref + 1, uint8_t(slot));
  const uint32_t record = SlotRecord(base, uint32_t(slot));
  const uint32_t items = vela::Load8(base, record + kSlotItemCount);
  const uint32_t first = vela::Load32(base, record + kSlotItems);
  for (uint32_t i = 0; i < items; ++i) {
    if (vela::Load32(base, first + 80 * i) == key) {
      vela::Store8(base, ref, uint8_t(i));
      return;
    }
  }
}

uint32_t SharedRecord_FindByKey(const uint8_t* base, uint32_t where, uint32_t key) {
  const uint32_t record = vela::Load32(base, where);
  const uint32_t count = vela::Load32(base, record + kSharedCount);
  // Key 0 counts as no key, even if a record holds 0.
  if (key == 0 || count == 0) return 0xFFFFFFFFu;
  const uint32_t records = vela::Load32(base, record + kSharedRecords);
  for (uint32_t i = 0; i < count; ++i)
    if (vela::Load32(base, records + kSharedBytes * i) == key) return i;
  return 0xFFFFFFFFu;
}

void SlotPointer_FindByKey(uint8_t* base, uint32_t out, uint32_t key) {
  // A miss leaves index 0x00FF and slot 0. The caller compares the index with a one-byte count,
  // which can't exceed 255, so the miss fails that test.
  vela::Store32(base, out, 0x00FF0000u);
  const int32_t highest = int32_t(vela::Load32(base, vela::Load32(base, GA(GameRecordPtr)) + kHighestSlot));
  for (int32_t s = 0; s <= highest; ++s) {
    const uint32_t record = SlotRecord(base, uint32_t(s));
    const uint32_t entries = vela::Load32(base, record + kSlotPointers);
    for (uint32_t i = 0; i < vela::Load8(base, record + kSlotPointerCount); ++i) {
      // The table holds pointers, so each key takes two loads: the entry's address, then the word
      // 4 bytes into it.
      if (vela::Load32(base, vela::Load32(base, entries + 4 * i) + 4) == key) {
        vela::Store16(base, out, uint16_t(i));
        vela::Store8(base, out + 2, uint8_t(s));
        return;
      }
    }
  }
}

// The first table that knows the hash wins, so reordering the searches would change what a name
// shared by two tables refers to. With slot 255 the hash comes back unchanged and nothing is
// searched.
uint32_t ScriptRef_FromName(Caller& call, vela::PPCContext& ctx, uint8_t* base, uint32_t slot, uint32_t hash) {
  if (slot == 255) return hash;
  StackFrame<0x60> frame(ctx, base, 0x10);
  const uint32_t w = frame.Local(0), work = frame.Local(4);
  // Index 0xFFFF, slot 0 and an empty tag: the answer when every search misses. The empty tag also
  // lets the kind be ORed in cleanly.
  vela::Store32(base, w, 0xFFFF0000u);
  // Packs index, slot and tag: index 5 in slot 3 with kind 2 gives 0x00050321.
  const auto finish = [&](uint32_t index, uint32_t in_slot, uint32_t kind) {
    vela::Store16(base, w, uint16_t(index));
    vela::Store8(base, w + 2, uint8_t(in_slot));
    ScriptValue_SetKind(base, w, kind);
    ScriptValue_OrLowBits(base, w, 1);
    return vela::Load32(base, w);
  };
  if (hash == kSpecialA || hash == kSpecialB || hash == kSpecialC) {
    // These names keep index 0xFFFF and get no low bit, so the first one yields 0xFFFF0060. Kinds
    // 6 and 7 are the placeholders that ScriptValue_BindContext later replaces.
    ScriptValue_SetKind(base, w, hash == kSpecialA ? 6 : hash == kSpecialB ? 7 : 8);
    return vela::Load32(base, w);
  }
  const uint32_t ref = call(addr::ScriptObject_FindAcrossSlots, {hash, slot, 1, 0});
  if (ref & kRefFound) {
    vela::Store32(base, w, ref);
    ScriptValue_SetKind(base, w, 1);
    return vela::Load32(base, w);
  }
  call(addr::SlotEntryRef_Find, {work, hash});
  // This result is laid out differently from the later ones: index in the last two bytes, slot in
  // byte 1.
  if (vela::Load16(base, work + 2) != 0xFFFF) return finish(vela::Load16(base, work + 2), vela::Load8(base, work + 1), 2);
  // The own slot goes first, then the next, then the previous. From slot 1 the order is 1, 2, 0,
  // and the range test in SlotItemRef_Find turns 0 away.
  for (const int32_t s : {int32_t(slot), int32_t(slot) + 1, int32_t(slot) - 1}) {
    SlotItemRef_Find(base, work, s, hash);
    if (vela::Load8(base, work) != 0xFF) return finish(vela::Load8(base, work), vela::Load8(base, work + 1), 3);
  }
  const uint32_t i = SharedRecord_FindByKey(base, GA(GameRecordPtr), hash);
  // The slot byte stays 0 because a shared record is found by index alone.
  if (i < vela::Load32(base, vela::Load32(base, GA(GameRecordPtr)) + kSharedCount)) return finish(i & 0xFFFF, 0, 4);
  SlotPointer_FindByKey(base, work, hash);
  const uint32_t in_slot = vela::Load8(base, work + 2), index = vela::Load16(base, work);
  if (index < vela::Load8(base, SlotRecord(base, in_slot) + kSlotPointerCount)) return finish(index, in_slot, 5);
  return vela::Load32(base, w);
}

}  // namespace guest
