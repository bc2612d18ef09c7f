// The parser's helpers: the text length and copy that build its syntax-error message, the symbol names of
// its grammar without their quotes, its error report and result words, and the 280-byte block that the
// element natives and element builders share.
#include <cstdint>

#include "guest/core/call.h"
#include "guest/core/image.h"
#include "guest/ui_scripts/compiler/compiler.h"
#include "guest/ui_scripts/compiler/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace parser_support_detail {

inline constexpr uint32_t kSharedBlockPtr = 0x84855A04u, kSharedBlockBytes = 280;

// The unquoted form of a quoted symbol name: its length, or -1 when the name is used whole. Each produced
// character goes to `to` + n when `to` is not 0. A name without its closing quote is used whole, so the walk
// never reads past the name's terminating zero.
int64_t Unquote(uint8_t* base, uint32_t to, uint32_t name) {
  if (vela::Load8(base, name) != '"') return -1;
  uint32_t n = 0;
  for (uint32_t p = name + 1;; ++p) {
    uint8_t c = vela::Load8(base, p);
    if (c == '"') break;
    if (c == 0 || c == '\'' || c == ',') return -1;
    if (c == '\\') {
      if (vela::Load8(base, p + 1) != '\\') return -1;
      ++p;
    }
    if (to != 0) vela::Store8(base, to + n, c);
    ++n;
  }
  if (to != 0) vela::Store8(base, to + n, 0);
  return n;
}

}  // namespace parser_support_detail

namespace ps = parser_support_detail;
namespace sc = script_compiler;

// (text) -> the number of characters before its terminating zero.
PPC_FUNC(ScriptText_Length) {
  const uint32_t text = ctx.r3.u32;
  uint32_t n = 0;
  while (vela::Load8(base, text + n) != 0) ++n;
  ctx.r3.u64 = n;
}

// (destination, text) -> the address of the copied terminating zero.
PPC_FUNC(ScriptParser_CopyEnd) {
  uint32_t to = ctx.r3.u32, from = ctx.r4.u32;
  for (;; ++to, ++from) {
    const uint8_t c = vela::Load8(base, from);
    vela::Store8(base, to, c);
    if (c == 0) break;
  }
  ctx.r3.u64 = to;
}

// (destination or 0, symbol name) -> the length of the name produced (written when a destination is given).
PPC_FUNC(ScriptParser_SymbolName) {
  Caller call(ctx, base, addr::ScriptParser_SymbolName);
  const uint32_t to = ctx.r3.u32, name = ctx.r4.u32;
  const int64_t n = ps::Unquote(base, to, name);
  if (n >= 0) {
    ctx.r3.u64 = uint64_t(n);
  } else if (to != 0) {
    const uint32_t end = call(addr::ScriptParser_CopyEnd, {to, name});
    ctx.r3.u64 = end - to;
  } else {
    ctx.r3.u64 = call(addr::ScriptText_Length, {name});
  }
}

// (message): the message to the discarded debug print; the parse is marked failed.
PPC_FUNC(ScriptParser_ReportError) {
  Caller call(ctx, base, addr::ScriptParser_ReportError);
  call(addr::DebugPrintfDiscard, {ctx.r3.u32});
  vela::Store32(base, GA(sc::kParseError), sc::kParseErrorReported);
}

PPC_FUNC(ScriptParser_ResetResult) {
  vela::Store32(base, GA(sc::kParseRoot), 0);
  vela::Store32(base, GA(sc::kParseError), 0);
}

// () -> the tree of a parse that reported no error, else 0; both words cleared.
PPC_FUNC(ScriptParser_TakeResult) {
  const uint32_t root = vela::Load32(base, GA(sc::kParseRoot));
  const bool failed = vela::Load32(base, GA(sc::kParseError)) != 0;
  vela::Store32(base, GA(sc::kParseRoot), 0);
  vela::Store32(base, GA(sc::kParseError), 0);
  ctx.r3.u64 = failed ? 0 : root;
}

// () -> the shared 280-byte block, made on first use and never cleared.
PPC_FUNC(LazyBlock280_Get) {
  Caller call(ctx, base, addr::LazyBlock280_Get);
  uint32_t block = vela::Load32(base, GA(ps::kSharedBlockPtr));
  if (block == 0) {
    block = call(addr::Console_malloc, {ps::kSharedBlockBytes});
    vela::Store32(base, GA(ps::kSharedBlockPtr), block);
  }
  ctx.r3.u64 = block;
}

}  // namespace guest
