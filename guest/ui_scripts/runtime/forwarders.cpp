// Forwarders of the script runtime to the named-entry table, and small helpers beside them.
#include <cstdint>

#include "guest/core/call.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/ui_scripts/runtime/routines.h"
#include "guest/ui_scripts/runtime/script_runtime.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace {

constexpr uint32_t kNamedEntryTableObject = 0x84818240u;
constexpr uint32_t kValueFormat = 0x820233ACu;
constexpr uint32_t GameSizingParamsPtr = 0x84817E74u;

}  // namespace

uint32_t GameSizingParams_Get(const uint8_t* base) { return vela::Load32(base, GA(GameSizingParamsPtr)); }

// (buffer, value): the value formatted into the buffer when both are set.
PPC_FUNC(FormatValueIfSet) {
  Caller call(ctx, base, addr::FormatValueIfSet);
  const uint32_t buffer = ctx.r3.u32, value = ctx.r4.u32;
  if (buffer != 0 && value != 0) call.Tail(addr::FormatString, {buffer, GA(kValueFormat), value});
}

// (name) -> the handler reference of the named entry, or 0x0003FFFF.
PPC_FUNC(NamedEntryTable_Find) {
  Caller call(ctx, base, addr::NamedEntryTable_Find);
  StackFrame<0x60> frame(ctx, base, 0x10);
  const uint32_t out = frame.Local(0);
  call(addr::NamedEntryTable_FindByName, {out, GA(kNamedEntryTableObject), ctx.r3.u32});
  ctx.r3.u64 = vela::Load32(base, out);
}

// (address) -> the word at address + 4.
PPC_FUNC(ReadWordAt4) { ctx.r3.u64 = vela::Load32(base, ctx.r3.u32 + 4); }

}  // namespace guest
