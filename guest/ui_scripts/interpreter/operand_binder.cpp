// The native-call operand binder: before a native whose signature asks for binding runs, the copied operand
// words become what the native expects (placeholders the run's objects or the accumulator, references
// objects, element names elements, function-valued words their values); and the call-trace line, which is
// built and dropped.
#include <cstdint>
#include <cstring>

#include "guest/core/call.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/ui_scripts/interpreter/routines.h"
#include "guest/ui_scripts/interpreter/script_vm.h"
#include "guest/ui_scripts/natives/natives.h"
#include "guest/ui_scripts/runtime/kind_predicates.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

using namespace script_natives;
using namespace script_kinds;

namespace {

constexpr uint32_t ScriptBind_ExtensionHook = 0x8484B644u;
constexpr uint32_t kTraceFormat = 0x82028258u;
constexpr uint32_t kTraceBuffer = 2048;

uint32_t KindAt(const uint8_t* base, uint32_t sig, uint32_t i) {
  if (sig >= kSignatureCount || i >= vela::Load32(base, SignatureAddress(sig) + kSigCount)) return 0;
  return vela::Load32(base, SignatureAddress(sig) + kSigKinds + 4 * i);
}

void Append(uint8_t* base, uint32_t buffer, const char* text) {
  uint32_t end = buffer;
  while (vela::Load8(base, end) != 0) ++end;
  vela::GuestWrite(base, end, text, uint32_t(std::strlen(text) + 1));
}

uint32_t TextEnd(const uint8_t* base, uint32_t buffer) {
  while (vela::Load8(base, buffer) != 0) ++buffer;
  return buffer;
}

}  // namespace

// (operand words, signature id, count, mask (not read), argument record) -> 1 when every operand was bound.
PPC_FUNC(NativeCall_BindOperands) {
  Caller call(ctx, base, addr::NativeCall_BindOperands);
  StackFrame<0x60> frame(ctx, base, 0x20);
  const uint32_t operands = ctx.r3.u32, sig = ctx.r4.u32, count = ctx.r5.u32, record = ctx.r7.u32;
  const uint32_t copy = frame.Local(0), a = frame.Local(4), b = frame.Local(8);
  uint32_t ok = 1;
  for (uint32_t i = 0; ok != 0 && i < count; ++i) {
    const uint32_t kind = KindAt(base, sig, i);
    const bool object = call(addr::ScriptKind_Check, {kind}) != 0;
    const uint32_t slot = operands + 4 * i;
    const uint32_t w = vela::Load32(base, slot);
    const auto convert = [&](uint32_t value, uint32_t from) {
      return call(addr::ScriptValue_ConvertKind, {slot, value, from, kind});
    };
    if (w == kPlaceholderResult) {
      ok = convert(vela::Load32(base, GA(script_vm::ScriptVM_Accumulator)), kind);
    } else if (w == kPlaceholderContextA) {
      ok = convert(vela::Load32(base, record + 0), vela::Load32(base, record + 4));
    } else if (w == kPlaceholderContextB) {
      ok = convert(vela::Load32(base, record + 8), vela::Load32(base, record + 12));
    } else if (object) {
      vela::Store32(base, copy, w);
      vela::Store32(base, slot, call(addr::ScriptVM_CheckFlags, {copy, 0}));
    } else if (kind == kKindRecord) {
      vela::Store32(base, copy, w);
      const uint32_t r = call(addr::ScriptVM_CheckFlags, {copy, 0});
      const uint32_t holder = r != 0 ? vela::Load32(base, r + 220) : 0;
      const uint32_t v = holder != 0 ? vela::Load32(base, holder + 36) : 0;
      vela::Store32(base, slot, v);
      if (v == 0) ok = 0;
    } else if (kind == kKindValue) {
      call(addr::ScriptValue_ConvertKind, {a, vela::Load32(base, record + 0), vela::Load32(base, record + 4), kKindObject});
      call(addr::ScriptValue_ConvertKind, {b, vela::Load32(base, record + 8), vela::Load32(base, record + 12), kKindObject});
      vela::Store32(base, copy, w);
      call(addr::ScriptValue_EvaluateCall, {copy, vela::Load32(base, a), vela::Load32(base, b)});
      if (call(addr::ScriptValue_IsValid, {copy}) != 0) {
        vela::Store32(base, slot, vela::Load32(base, copy));
      } else {
        vela::Store32(base, slot, 0);
        ok = 0;
      }
    } else if (kind == kKindElement) {
      const uint32_t element = call(addr::UI_FindElementLogged, {w});
      vela::Store32(base, slot, element);
      if (element == 0) ok = 0;
    } else {
      const uint32_t hook = vela::Load32(base, GA(ScriptBind_ExtensionHook));
      if (hook != 0) ok = call.At(hook, {slot, kind, record}) != 0 ? 1 : 0;
    }
    // A first object argument must name an object; later ones may pass as 0.
    if (object && i == 0 && vela::Load32(base, slot) == 0) ok = 0;
  }
  ctx.r3.u64 = ok;
}

// (native index, signature id, operand words, result value): the trace line of one native call, built in a
// local buffer and dropped.
PPC_FUNC(NativeCall_FormatTrace) {
  Caller call(ctx, base, addr::NativeCall_FormatTrace);
  StackFrame<0x60> frame(ctx, base, kTraceBuffer);
  const uint32_t index = ctx.r3.u32, sig = ctx.r4.u32, operands = ctx.r5.u32, result = ctx.r6.u32;
  const uint32_t buffer = frame.Local(0);
  vela::Store8(base, buffer, 0);
  call(addr::FormatString, {buffer, GA(kTraceFormat), index});
  const uint32_t count = sig < kSignatureCount ? vela::Load32(base, SignatureAddress(sig) + kSigCount) : 0;
  for (uint32_t i = 0; i < count; ++i) {
    Append(base, buffer, i > 0 ? ", " : " ");
    call(addr::ScriptValue_FormatText, {TextEnd(base, buffer), KindAt(base, sig, i), vela::Load32(base, operands + 4 * i)});
  }
  Append(base, buffer, " )");
  const uint32_t result_kind = sig < kSignatureCount ? vela::Load32(base, SignatureAddress(sig) + kSigResultKind) : 0;
  if (result_kind != kResultNone) {
    Append(base, buffer, " = ");
    call(addr::ScriptValue_FormatText, {TextEnd(base, buffer), result_kind, result});
  }
  Append(base, buffer, ";\n");
}

}  // namespace guest
