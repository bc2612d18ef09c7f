// Tagged value words: one 32-bit word of UI data that is a variable reference, a packed entry reference, a
// module object reference or a transform index (its fourth byte is the tag), and the routines that turn it
// into a packed record, a vector or a rotation.
#include <cstdint>

#include "guest/core/call.h"
#include "guest/core/convert.h"
#include "guest/core/guest_values.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/ui_scripts/interpreter/routines.h"
#include "guest/ui_scripts/runtime/script_runtime.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace {

constexpr uint32_t kDefaultPacked4 = 0x83A4F2C4u;
constexpr uint32_t ScriptValue_NullReference = 0x8484B6CCu;
constexpr uint32_t kDefaultVector = 0x8200DAF0u;
constexpr uint32_t kAngleScale = 0x820225B0u;
constexpr uint32_t kRotationZero = 0x82000AA0u, kRotationOne = 0x82000A30u;
constexpr uint32_t kApplication = 0x83C1A8B8u;
constexpr uint32_t kTransformCount = 6840, kTransformArray = 6844, kTransformBytes = 48;
constexpr uint32_t kKindVariable = 1, kKindPacked = 2, kKindSlotObject = 3, kKindTransform = 4;

uint32_t WordKind(uint32_t word) { return (word & 2) ? kKindVariable : (word & 0xFF) >> 4; }
uint32_t Aligned(uint32_t address) { return address & ~15u; }

// The object a variable reference word names, or 0.
uint32_t VariableObject(Caller& call, uint32_t value, uint32_t scratch) {
  call(addr::ScriptValue_VariableWord, {scratch, value});
  return call(addr::ScriptVM_CheckFlags, {scratch, 0});
}

// The packed entry of a kind-2 word, or 0.
uint32_t PackedEntry(Caller& call, uint32_t value, uint32_t scratch) {
  call(addr::ScriptValue_EvalPacked4, {scratch, value});
  return call(addr::ScriptPacked4_Resolve, {scratch});
}

}  // namespace

// (value word address) -> 1 for a variable reference, else the tag's high nibble.
PPC_FUNC(ScriptValue_Kind) { ctx.r3.u64 = WordKind(vela::Load32(base, ctx.r3.u32)); }

// (value word address) -> the tag's low nibble; 0 for a variable reference.
PPC_FUNC(ScriptValue_LowNibble) {
  const uint32_t word = vela::Load32(base, ctx.r3.u32);
  ctx.r3.u64 = (word & 2) ? 0 : word & 0xF;
}

// (output, value word address) -> the output: the word itself for a variable reference, else the null reference.
PPC_FUNC(ScriptValue_VariableWord) {
  const uint32_t out = ctx.r3.u32, word = vela::Load32(base, ctx.r4.u32);
  vela::Store32(base, out, (word & 2) ? word : vela::Load32(base, GA(ScriptValue_NullReference)));
  ctx.r3.u64 = out;
}

// (output record, value word address): the packed entry reference of a kind-2 word, else the default record.
PPC_FUNC(ScriptValue_EvalPacked4) {
  const uint32_t out = ctx.r3.u32, word = vela::Load32(base, ctx.r4.u32);
  uint32_t packed = vela::Load32(base, GA(kDefaultPacked4));
  if (WordKind(word) == kKindPacked) packed = ((word & 0xF) << 24) | (((word >> 8) & 0xFF) << 16) | (word >> 16);
  if ((packed & 0xFFFF) == 0xFFFF) packed = vela::Load32(base, GA(kDefaultPacked4));
  vela::Store32(base, out, packed);
}

// (output record, value word address): {entry index, module, low nibble} of a kind-3 word, else {0xFF, 0, 0}.
PPC_FUNC(ScriptValue_UnpackSlotRef) {
  Caller call(ctx, base, addr::ScriptValue_UnpackSlotRef);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t out = ctx.r3.u32, value = ctx.r4.u32;
  const uint32_t word = vela::Load32(base, value);
  uint32_t ref = 0xFF000000u;
  if (WordKind(word) == kKindSlotObject) {
    const uint32_t nibble = call(addr::ScriptValue_LowNibble, {value});
    ref = (((word >> 16) & 0xFF) << 24) | (((word >> 8) & 0xFF) << 16) | (nibble & 0xFFFF);
  }
  vela::Store32(base, out, ref);
}

// (value word address) -> the module object entry of a kind-3 word, or 0.
PPC_FUNC(ScriptValue_ResolveSlotEntry) {
  Caller call(ctx, base, addr::ScriptValue_ResolveSlotEntry);
  StackFrame<0x60> frame(ctx, base, 0x10);
  call(addr::ScriptValue_UnpackSlotRef, {frame.Local(0), ctx.r3.u32});
  ctx.r3.u64 = call(addr::ScriptSlotRef_Resolve, {frame.Local(0)});
}

// (value word address) -> the transform table entry of a kind-4 word below the table's count, or 0.
PPC_FUNC(ScriptValue_TransformEntry) {
  const uint32_t word = vela::Load32(base, ctx.r3.u32);
  const uint32_t application = vela::Load32(base, GA(kApplication));
  const uint32_t index = word >> 16;
  uint32_t entry = 0;
  if (WordKind(word) == kKindTransform && index < vela::Load32(base, application + kTransformCount))
    entry = vela::Load32(base, application + kTransformArray) + kTransformBytes * index;
  ctx.r3.u64 = entry;
}

// (output vector, value word address) -> the output: the vector the word names, or the default vector.
PPC_FUNC(ScriptValue_EvalVector) {
  Caller call(ctx, base, addr::ScriptValue_EvalVector);
  StackFrame<0x60> frame(ctx, base, 0x10);
  const uint32_t out = ctx.r3.u32, value = ctx.r4.u32;
  uint32_t source = 0;
  switch (WordKind(vela::Load32(base, value))) {
    case kKindVariable:
      if (const uint32_t object = VariableObject(call, value, frame.Local(0)))
        source = vela::Load32(base, object + 16);
      break;
    case kKindPacked:
      if (const uint32_t entry = PackedEntry(call, value, frame.Local(0))) source = entry + 32;
      break;
    case kKindSlotObject:
      if (const uint32_t entry = call(addr::ScriptValue_ResolveSlotEntry, {value})) source = entry + 16;
      break;
    case kKindTransform:
      if (const uint32_t entry = call(addr::ScriptValue_TransformEntry, {value})) source = entry + 16;
      break;
    default:
      break;
  }
  vela::GuestCopy(base, Aligned(out), source != 0 ? Aligned(source) : GA(kDefaultVector), 16);
  ctx.r3.u64 = out;
}

// (output of four floats, value word address) -> the output: the rotation the word names, or the default.
PPC_FUNC(ScriptValue_EvalRotation) {
  Caller call(ctx, base, addr::ScriptValue_EvalRotation);
  StackFrame<0x60> frame(ctx, base, 0x20);
  const uint32_t out = ctx.r3.u32, value = ctx.r4.u32;
  uint32_t angles = 0;
  switch (WordKind(vela::Load32(base, value))) {
    case kKindVariable:
      if (const uint32_t object = VariableObject(call, value, frame.Local(0))) {
        vela::GuestCopy(base, out, vela::Load32(base, object + 16) + 16, 16);
        ctx.r3.u64 = out;
        return;
      }
      break;
    case kKindPacked:
      if (const uint32_t entry = PackedEntry(call, value, frame.Local(0))) angles = Aligned(entry) + 48;
      break;
    case kKindTransform:
      if (const uint32_t entry = call(addr::ScriptValue_TransformEntry, {value})) angles = Aligned(entry) + 32;
      break;
    default:
      break;
  }
  if (angles != 0) {
    const double scale = guest_values::Constant(base, kAngleScale);
    const uint32_t scaled = frame.Local(0x10);
    for (uint32_t i = 0; i < 4; ++i)
      vela::StoreFloat(base, scaled + 4 * i, float(MulS(double(vela::LoadFloat(base, angles + 4 * i)), scale)));
    call(addr::Quaternion_FromEulerAngles, {out, scaled});
  } else {
    const float zero = vela::LoadFloat(base, GA(kRotationZero)), one = vela::LoadFloat(base, GA(kRotationOne));
    for (uint32_t i = 0; i < 3; ++i) vela::StoreFloat(base, out + 4 * i, zero);
    vela::StoreFloat(base, out + 12, one);
  }
  ctx.r3.u64 = out;
}

}  // namespace guest

namespace guest {

namespace {

constexpr uint32_t SlotEntryTablePtr = 0x8484B6C4u;
constexpr uint32_t kKindAlwaysValid = 8;
constexpr uint32_t kItemTable = 280;

uint32_t ItemSlotRecord(const uint8_t* base, uint32_t slot) {
  const uint32_t record = vela::Load32(base, GA(kApplication));
  return vela::Load32(base, record + 7976) + slot * vela::Load32(base, GA(0x84817E7Cu));
}

}  // namespace

bool SlotItemRef_IsSet(const uint8_t* base, uint32_t ref) { return vela::Load8(base, ref) != 0xFF; }

// (value word address) -> 1 when the word names something: kind 8 always, a word whose first half is 0xFFFF
// never, a packed or slot object reference when its record is set.
PPC_FUNC(ScriptValue_IsValid) {
  Caller call(ctx, base, addr::ScriptValue_IsValid);
  StackFrame<0x60> frame(ctx, base, 0x10);
  const uint32_t value = ctx.r3.u32;
  const uint32_t word = vela::Load32(base, value);
  const uint32_t kind = WordKind(word);
  uint32_t valid = 1;
  if (kind == kKindAlwaysValid) {
    valid = 1;
  } else if ((word >> 16) == 0xFFFF) {
    valid = 0;
  } else if (kind == kKindPacked) {
    call(addr::ScriptValue_EvalPacked4, {frame.Local(0), value});
    valid = call(addr::ScriptPacked4_IsSet, {frame.Local(0)}) != 0 ? 1 : 0;
  } else if (kind == kKindSlotObject) {
    call(addr::ScriptValue_UnpackSlotRef, {frame.Local(0), value});
    valid = SlotItemRef_IsSet(base, frame.Local(0)) ? 1 : 0;
  }
  ctx.r3.u64 = valid;
}

// (slot item reference) -> the 80-byte item it names, or 0 when its index is unset.
PPC_FUNC(ScriptSlotRef_Resolve) {
  const uint32_t ref = ctx.r3.u32;
  uint32_t item = 0;
  if (SlotItemRef_IsSet(base, ref)) {
    const uint32_t record = ItemSlotRecord(base, vela::Load8(base, ref + 1));
    item = vela::Load32(base, record + kItemTable) + 80 * vela::Load8(base, ref);
  }
  ctx.r3.u64 = item;
}

// (out packed reference, key): the slot entry of that key from the directory, or {0, 0, 0xFFFF} without one.
PPC_FUNC(SlotEntryRef_Find) {
  Caller call(ctx, base, addr::SlotEntryRef_Find);
  const uint32_t out = ctx.r3.u32, key = ctx.r4.u32;
  const uint32_t directory = vela::Load32(base, GA(SlotEntryTablePtr));
  if (directory == 0) {
    vela::Store32(base, out, 0x0000FFFFu);
    return;
  }
  call.Tail(addr::ScriptFunctionDirectory_Find, {out, directory, key});
}

}  // namespace guest
