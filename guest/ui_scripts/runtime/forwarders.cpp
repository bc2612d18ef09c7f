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
void GameSizingParams_Set(uint8_t* base, uint32_t record) { vela::Store32(base, GA(GameSizingParamsPtr), record); }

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

namespace guest {

namespace {

constexpr uint32_t kScriptRecordBytes = 24, kScriptItemBytes = 20;
constexpr uint32_t kUnsetHandlerRef = 0x0003FFFFu;

// Frees a script-heap block held in a word and clears the word.
void FreeHeld(Caller& call, uint8_t* base, uint32_t word) {
  const uint32_t block = vela::Load32(base, word);
  if (block == 0) return;
  call(addr::ScriptMem_Free, {block});
  vela::Store32(base, word, 0);
}

}  // namespace

// (format, ...): the text would be formatted into a local buffer and dropped; nothing is seen.
PPC_FUNC(DebugPrintfDiscard) {}

void ScriptRecordItem_Clear(Caller& call, uint8_t* base, uint32_t item) {
  FreeHeld(call, base, item + 0);
  FreeHeld(call, base, item + 4);
  vela::Store32(base, item + 8, kUnsetHandlerRef);
  FreeHeld(call, base, item + 12);
  vela::Store32(base, item + 16, 0);
}

void ScriptRecord_Clear(Caller& call, uint8_t* base, uint32_t record) {
  vela::Store32(base, record, 0);
  FreeHeld(call, base, record + 4);
  const uint32_t first = vela::Load32(base, record + 12);
  const uint32_t items = (vela::Load32(base, record + 16) - first) / kScriptItemBytes;
  for (uint32_t i = 0; i < items; ++i) ScriptRecordItem_Clear(call, base, first + kScriptItemBytes * i);
  vela::Store32(base, record + 16, first);
}

void ScriptRecordList_Clear(Caller& call, uint8_t* base, uint32_t list) {
  const uint32_t first = vela::Load32(base, list + 4);
  for (uint32_t i = 0; i < (vela::Load32(base, list + 8) - first) / kScriptRecordBytes; ++i)
    ScriptRecord_Clear(call, base, first + kScriptRecordBytes * i);
  vela::Store32(base, list + 8, first);
}

}  // namespace guest

namespace guest {

namespace named_entry_tags {

// The tag's argument: at most 63 characters, up to a NUL or the closing bracket.
inline constexpr uint32_t kArgumentBytes = 64, kSegmentValue = 8;

}  // namespace named_entry_tags

uint32_t NamedEntryTable_FindFormatted(Caller& call, vela::PPCContext& ctx, uint8_t* base, uint32_t text) {
  StackFrame<0x60> frame(ctx, base, 0x10);
  const uint32_t out = frame.Local(0);
  call(addr::NamedEntryTable_FindFormattedName, {out, GA(kNamedEntryTableObject), text});
  return vela::Load32(base, out);
}

// (segment, text after the tag name) -> 0: the segment's value is the resolved reference of the named entry
// the tag's argument names.
PPC_FUNC(MarkupTag_NamedEntry) {
  namespace nt = named_entry_tags;
  Caller call(ctx, base, 0);
  StackFrame<0x60> frame(ctx, base, nt::kArgumentBytes);
  const uint32_t segment = ctx.r3.u32, text = ctx.r4.u32, argument = frame.Local(0);
  uint32_t n = 0;
  for (; n < nt::kArgumentBytes - 1; ++n) {
    const uint8_t c = vela::Load8(base, text + n);
    if (c == 0 || c == ']') break;
    vela::Store8(base, argument + n, c);
  }
  vela::Store8(base, argument + n, 0);
  const uint32_t ref = NamedEntryTable_FindFormatted(call, ctx, base, argument);
  vela::Store32(base, segment + nt::kSegmentValue, call(addr::NamedEntryTable_Request, {0, 0, ref}));
  ctx.r3.u64 = 0;
}

}  // namespace guest
