// The interpreter's helpers in the binding range: the conversion of one operand value between kinds, and the
// report of a traced script's start.
#include <cstdint>

#include "guest/core/call.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/ui_scripts/runtime/kind_predicates.h"
#include "guest/ui_scripts/runtime/routines.h"
#include "guest/ui_scripts/runtime/script_runtime.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

using namespace script_kinds;

namespace {

constexpr uint32_t kUnnamed = 0x820232C0u;      // the name of a value that is no script object
constexpr uint32_t kStartFormat = 0x82028228u;  // the start report's format

}  // namespace

bool ScriptCode_SecondIsOp3Zero(const uint8_t* base, uint32_t code) {
  const uint32_t length = (vela::Load32(base, code) >> 8) & 0xFF;
  const uint32_t second = vela::Load32(base, code + 4 * length);
  return (second & 0xFF) == 3 && ((second >> 16) & 0xFFF) == 0;
}

// (destination, value, from kind, to kind) -> 1 when the converted value is usable.
PPC_FUNC(ScriptValue_ConvertKind) {
  Caller call(ctx, base, addr::ScriptValue_ConvertKind);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t out = ctx.r3.u32, value = ctx.r4.u32, from = ctx.r5.u32, to = ctx.r6.u32;
  vela::Store32(base, out, value);
  const bool to_object = call(addr::ScriptKind_Check, {to}) != 0;
  if (from != to) {
    uint32_t converted = 0;
    if (call(addr::ScriptKind_Check, {from}) != 0) {
      if (to_object) {
        converted = value;
      } else if (to == kKindRecord && value != 0) {
        const uint32_t holder = vela::Load32(base, value + 220);
        converted = holder != 0 ? vela::Load32(base, holder + 36) : 0;
      }
    } else if (from == kKindRecord && to_object) {
      converted = vela::Load32(base, value + 16);
    }
    vela::Store32(base, out, converted);
  }
  const bool must_be_set = to == kKindElement || to == kKindRecord || to_object;
  ctx.r3.u64 = must_be_set ? (vela::Load32(base, out) != 0 ? 1 : 0) : 1;
}

// (run context, code): unless the script keeps its start out of the trace, hands the start line to the debug
// sink, which drops it.
PPC_FUNC(ScriptVM_TraceEntry) {
  Caller call(ctx, base, addr::ScriptVM_TraceEntry);
  StackFrame<0x70> frame(ctx, base);
  const uint32_t record = ctx.r3.u32, code = ctx.r4.u32;
  if (ScriptCode_SecondIsOp3Zero(base, code)) return;
  const auto name = [&](uint32_t entry) {
    const uint32_t value = vela::Load32(base, record + entry), kind = vela::Load32(base, record + entry + 4);
    return value != 0 && kind == kKindObject ? ScriptObject_NameField(value) : GA(kUnnamed);
  };
  const uint32_t first = name(0), second = name(8);
  const uint32_t number = call(addr::FormatIntTemp, {vela::Load32(base, code + 8)});
  call(addr::DebugOutputSink, {2, 4, GA(kStartFormat), code + 12, first, second, vela::Load32(base, code + 4), number});
}

}  // namespace guest
