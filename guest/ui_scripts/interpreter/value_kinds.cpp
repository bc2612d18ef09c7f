// The value kinds' context-value test: whether a placeholder name may stand for an argument of a kind.
#include <cstdint>

#include "guest/core/call.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/ui_scripts/interpreter/routines.h"
#include "guest/ui_scripts/runtime/kind_predicates.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

// (kind) -> 1 for kinds 2 to 6, 8, 15, 17, 33, 41, 44 and 45; any other kind asks the extension.
PPC_FUNC(ScriptKind_IsContextValue) {
  Caller call(ctx, base, addr::ScriptKind_IsContextValue);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t kind = ctx.r3.u32;
  switch (kind) {
    case 2: case 3: case 4: case 5: case 6: case 8: case 15: case 17: case 33: case 41: case 44: case 45:
      ctx.r3.u64 = 1;
      return;
    default:
      break;
  }
  const uint32_t extension = vela::Load32(base, GA(script_kinds::kContextValueExtension));
  ctx.r3.u64 = extension != 0 && call.At(extension, {kind}) != 0 ? 1 : 0;
}

// (operand word address, kind, value) -> 1 after storing the value over a placeholder operand of a kind that
// takes context values; else 0 and the operand stays.
PPC_FUNC(ScriptOperand_ReplacePlaceholder) {
  Caller call(ctx, base, addr::ScriptOperand_ReplacePlaceholder);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t cell = ctx.r3.u32, kind = ctx.r4.u32, value = ctx.r5.u32;
  uint32_t replaced = 0;
  if (call(addr::ScriptKind_IsContextValue, {kind}) == 1 && script_kinds::IsPlaceholder(vela::Load32(base, cell))) {
    vela::Store32(base, cell, value);
    replaced = 1;
  }
  ctx.r3.u64 = replaced;
}

}  // namespace guest
