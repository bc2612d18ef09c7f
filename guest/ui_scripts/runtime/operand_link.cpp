// Native operand linking: when a script's code is linked, each operand of a native call is replaced once by
// the run-time value its parameter kind asks for.
#include <cstdint>

#include "guest/core/call.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/ui_scripts/natives/natives.h"
#include "guest/ui_scripts/runtime/kind_predicates.h"
#include "guest/ui_scripts/runtime/routines.h"
#include "guest/ui_scripts/runtime/script_runtime.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

using namespace script_runtime;
using namespace script_kinds;

namespace {

// The shared empty text of the game's read-only data.
constexpr uint32_t EmptyString = 0x8200354Bu;
constexpr uint32_t kReportLevel = 4;
// ORed into the operand's flags byte, so the byte's other bits survive.
constexpr uint8_t kLinkedObject = 4;
// Bits 26 to 29 of a handler reference; a reference with all four clear is reported as unresolved.
constexpr uint32_t kHandlerKindBits = 0x3C000000u;

bool IsContextPlaceholder(uint32_t word) { return word == kPlaceholderContextA || word == kPlaceholderContextB; }

// The kinds whose operands name script objects.
bool ObjectKind(Caller& call, int32_t kind) {
  // The listed kinds are answered without a guest call; any other kind counts as an object only
  // when ScriptKind_Check returns exactly 1.
  switch (kind) {
    case 7: case 8: case 9: case 15: case 16: case 18: case 19: case 20: case 21: case 22: case 24: case 25:
    case 32:
      return true;
    default:
      return call(addr::ScriptKind_Check, {uint64_t(uint32_t(kind))}) == 1;
  }
}

}  // namespace

void LinkReport_Value(Caller& call, vela::PPCContext& ctx, uint8_t* base, uint32_t message, uint32_t, uint32_t extra) {
  // The value's text is dropped with the line, so the local buffer only carries an empty text.
  StackFrame<0x60> frame(ctx, base, 0x40);
  // The terminator must be stored before the call, since the sink receives this buffer's address
  // as a text.
  vela::Store8(base, frame.Local(0), 0);
  call(addr::DebugOutputSink, {kReportLevel, message != 0 ? message : GA(EmptyString), frame.Local(0), extra});
}

void LinkReport_Pair(Caller& call, uint8_t*, uint32_t a, uint32_t b, uint8_t) {
  call(addr::DebugOutputSink, {kReportLevel, a != 0 ? a : GA(EmptyString), b != 0 ? b : GA(EmptyString)});
}

// Each test that fails returns `fallback`, so the caller gets a usable context word even when the
// first operand names no live object.
uint32_t NativeCall_LinkContext(Caller& call, vela::PPCContext& ctx, uint8_t* base, uint32_t module,
                                uint32_t fallback, uint32_t signature, uint32_t first_operand) {
  using namespace script_natives;
  // The range test comes before the record address is computed from the index.
  if (signature >= kSignatureCount) return fallback;
  const uint32_t record = SignatureAddress(signature);
  // With a parameter count of 0 there is no first kind to read.
  if (vela::Load32(base, record + kSigCount) == 0) return fallback;
  const uint32_t kind = vela::Load32(base, record + kSigKinds);
  // Kind 16 is accepted whatever ScriptKind_Check returns for it.
  if (call(addr::ScriptKind_Check, {kind}) != 1 && kind != 16) return fallback;
  if (IsPlaceholder(first_operand)) return fallback;
  StackFrame<0x60> frame(ctx, base, 0x10);
  // The search returns a reference word, while ScriptVM_CheckFlags takes the address of one, so
  // the word goes through a frame local.
  vela::Store32(base, frame.Local(0), call(addr::ScriptObject_FindAcrossSlots, {first_operand, module, 1, 0}));
  // Gives 0 for a reference without its valid bit, so a failed search needs no test of its own.
  const uint32_t object = call(addr::ScriptVM_CheckFlags, {frame.Local(0), 0});
  if (object == 0) return fallback;
  const uint32_t holder = vela::Load32(base, object + kObjectContext);
  if (holder == 0) return fallback;
  const uint32_t word = vela::Load32(base, holder + 8);
  return word != 0 ? word : fallback;
}

uint32_t NativeOperand_Link(Caller& call, vela::PPCContext& ctx, uint8_t* base, uint32_t module, uint32_t context,
                            int32_t kind, uint32_t operand, uint32_t flags) {
  // `flags` is a guest address, tested before any lookup or report takes place.
  if (flags == 0) return operand;
  // A placeholder in a context-value kind stays as it is, ahead of the switch, so no lookup treats
  // it as a name.
  if (call(addr::ScriptKind_IsContextValue, {uint64_t(uint32_t(kind))}) != 0 && IsPlaceholder(operand))
    return operand;
  switch (kind) {
    case 1: case 2: case 3: case 4: case 5: case 6: case 10: case 13: case 28: case 29: case 30: case 31: case 33:
    case 35: case 36: case 37: case 38: case 39: case 40: case 41: case 43: case 44: case 45:
      return operand;
    case 11: case 12:
      // Both paths give 0; only a nonzero operand is reported.
      if (operand != 0) {
        call(addr::Stub_ReturnZero, {operand});
        LinkReport_Value(call, ctx, base, 0, operand, module);
      }
      return 0;
    case 17:
      return call(addr::StringTable_FindId, {operand});
    case 42: {
      const uint32_t ref = call(addr::NamedEntryTable_Request, {module, context, operand});
      // The reference is returned even when it is reported, so the caller must still handle one
      // that designates nothing.
      if ((ref & kHandlerKindBits) == 0) LinkReport_Value(call, ctx, base, 0, operand, module);
      return ref;
    }
    case 14:
    case 26:
    case 34: {
      const uint32_t found = kind == 14   ? SlotScene_FindEntryByName(call, base, module, operand)
                             : kind == 26 ? Slot_FindBoundObjectByName(call, base, module, operand)
                                          : SlotScene_FindNodeByName(call, base, module, operand);
      if (found == 0) LinkReport_Value(call, ctx, base, 0, operand, module);
      return found;
    }
    case 27:
      // The key is only checked for existence; the operand is kept whether or not the slot has it.
      if (Slot_HasSwitchKey(base, module, operand) == 0) LinkReport_Value(call, ctx, base, 0, operand, module);
      return operand;
    case 23: {
      const uint32_t value = ScriptRef_FromName(call, ctx, base, module, operand);
      // Bit 1 alone means kind 1; otherwise the kind is bits 4 to 7. For example, 0xFFFF0060 gives
      // 6 and is not reported, 0xFFFF0050 gives 5 and is, and 0xFFFF0062 gives 1 and is.
      const uint32_t tag_kind = (value & 2) ? 1 : (value & 0xFF) >> 4;
      if ((value >> 16) == 0xFFFF && tag_kind != 6 && tag_kind != 7 && tag_kind != 8)
        LinkReport_Value(call, ctx, base, 0, operand, module);
      return value;
    }
    case 46:
      // The descriptor lookup of kind 46 (its record's lookup is not carried over yet): the operand stays.
      return operand;
    default:
      break;
  }
  // Reached only by kinds the switch does not return for, so a kind given its own case there never
  // gets the object flag.
  if (ObjectKind(call, kind)) {
    uint32_t result = operand;
    // A context placeholder skips the search but still has its flags byte marked below.
    if (!IsContextPlaceholder(operand)) {
      result = call(addr::ScriptObject_FindAcrossSlots, {operand, module, 1, 0});
      // A failed search is reported, yet its word replaces the operand; with the valid bit clear
      // it resolves to no object later.
      if (!(result & kRefValid)) LinkReport_Value(call, ctx, base, 0, operand, module);
    }
    vela::Store8(base, flags, uint8_t(vela::Load8(base, flags) | kLinkedObject));
    return result;
  }
  // Kinds handled nowhere above go to the routine whose address this word holds; while it is 0 the
  // operand stays unchanged.
  const uint32_t extension = vela::Load32(base, GA(kOperandResolveExtension));
  if (extension != 0) return call.At(extension, {module, context, uint64_t(uint32_t(kind)), operand});
  return operand;
}

}  // namespace guest
