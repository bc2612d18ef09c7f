// Script source text from the game's files (the script library and the scripts inside screen sets), cut
// into tokens by the script scanner over a small automaton laid out where the game keeps its tables, then
// compiled whole: parsed by the parser over a small grammar laid out where the game keeps its parser tables,
// and turned into code. The text is the one outside input; every block comes from a guarded heap.
// Properties: the scan ends with the end-of-input token after no more tokens than the text has characters;
// each name and string token's value is a NUL-terminated copy inside a live heap block; the scanner never
// writes to the caller's text; deleting the buffer and freeing the token copies gives back every block. The
// compile ends, leaves no scanner buffer behind, and gives either no block or one block whose header counts
// its words, which end with the end word and hold no jump out of the block.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "fuzz/support/fuzz_check.h"
#include "fuzz/support/guest_space.h"
#include "guest/ui_scripts/compiler/compiler.h"
#include "guest/ui_scripts/compiler/routines.h"
#include "runtime/vela/ppc/memory.h"
#include "tests/guest/ui_scripts/compiler_parse_tables.h"
#include "tests/guest/ui_scripts/compiler_scan_tables.h"

namespace {

using namespace pugil::fuzz;
namespace addr = guest::addr;
namespace sc = guest::script_compiler;

constexpr uint32_t kSource = 0x40000000u, kSourceSpan = 0x10000u;
constexpr uint32_t kHeapBase = 0x50000000u, kHeapSpan = 0x04000000u;

GuardedHeap g_heap(kHeapBase, kHeapSpan);

PPC_FUNC(AllocStandIn) { ctx.r3.u64 = g_heap.Alloc(ctx.r3.u32); }
PPC_FUNC(FreeStandIn) {
  if (ctx.r3.u32 != 0) FUZZ_CHECK(g_heap.Free(ctx.r3.u32));
}
PPC_FUNC(NothingStandIn) {}
PPC_FUNC(CodeAllocStandIn) { ctx.r3.u64 = g_heap.Alloc(ctx.r3.u32); }
constexpr uint32_t kCodeAlloc = 0x83900000u;

void Prepare(uint8_t* base) {
  OpenGuest(0x82000000u, kGuestPage);       // the float constant
  OpenGuest(0x82003000u, kGuestPage);       // a scan format, the empty text
  OpenGuest(0x8201F000u, kGuestPage);       // the float format
  OpenGuest(0x82022000u, kGuestPage);       // a scan format
  OpenGuest(0x82029000u, 2 * kGuestPage);   // the scanner's tables and texts
  OpenGuest(0x83A4F000u, kGuestPage);       // the scanner's start words
  OpenGuest(0x84854000u, kGuestPage);       // the scanner's and parser's globals
  OpenGuest(kSource, kSourceSpan);
  OpenGuest(kFuzzStackBase, kFuzzStackSize);
  InstallRoutines(guest::routine_lists::ui_scripts_compiler);
  Place({{addr::ScriptMem_Alloc, &AllocStandIn},
         {addr::ScriptMem_Free, &FreeStandIn},
         {addr::DebugOutputSink, &NothingStandIn},
         {addr::DebugPrintfDiscard, &NothingStandIn}});
  Place(kCodeAlloc, &CodeAllocStandIn);
  compiler_scan_tables::LayOut(base);
  compiler_parse_tables::LayOut(base);
  // The node classes' release entries; the literals release nothing.
  const std::pair<uint32_t, uint32_t> classes[] = {
      {sc::kClassStmtBase, addr::ScriptStmt_ReleaseBase}, {sc::kClassInt, addr::ScriptScanner_Nop}};
  for (const auto& [cls, release] : classes) vela::Store32(base, cls + 4, release);
}

uint32_t Run(vela::PPCContext& ctx, uint32_t address, uint32_t r3 = 0) {
  ctx.r3.u64 = r3;
  CallGuest(ctx, address);
  return ctx.r3.u32;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  uint8_t* base = PreparedGuest(&Prepare);
  const size_t length = std::min<size_t>(size, kSourceSpan - 1);
  ZeroGuest(kSource, kSourceSpan);
  if (length) vela::GuestWrite(base, kSource, data, uint32_t(length));
  const std::vector<uint8_t> before(base + kSource, base + kSource + length + 1);
  const size_t chars = strnlen(reinterpret_cast<const char*>(base + kSource), length);

  vela::PPCContext ctx{};
  Run(ctx, addr::ScriptScanner_RequestRestart);
  const uint32_t buffer = Run(ctx, addr::ScriptScanner_ScanString, kSource);
  FUZZ_CHECK(buffer != 0 && g_heap.BlockHolding(buffer, sc::kBufBytes) == buffer);
  std::vector<uint32_t> copies;
  size_t tokens = 0;
  for (;;) {
    const uint32_t code = Run(ctx, addr::ScriptScanner_NextToken);
    if (code == sc::kTokenEnd) break;
    FUZZ_CHECK(++tokens <= chars);
    if (code == sc::kTokenName || code == sc::kTokenString) {
      const uint32_t copy = vela::Load32(base, sc::kTokenValue);
      const uint32_t block = g_heap.BlockHolding(copy, 1);
      FUZZ_CHECK(block == copy);
      TextInside(base, copy, block, g_heap.Blocks().at(block));
      copies.push_back(copy);
    }
  }
  FUZZ_CHECK(Run(ctx, addr::ScriptScanner_NextToken) == sc::kTokenEnd);
  FUZZ_CHECK(std::memcmp(before.data(), base + kSource, before.size()) == 0);
  Run(ctx, addr::ScriptScanner_DeleteBuffer, buffer);
  FUZZ_CHECK(vela::Load32(base, sc::kCurrentBuffer) == 0);
  for (const uint32_t copy : copies) Run(ctx, addr::ScriptScanner_Free, copy);
  FUZZ_CHECK(g_heap.Live() == 0);

  // The whole compile of the text.
  ctx.r3.u64 = sc::kEmptyNameText;
  ctx.r4.u64 = kSource;
  ctx.r5.u64 = kCodeAlloc;
  CallGuest(ctx, addr::ScriptSource_Compile);
  const uint32_t block = ctx.r3.u32;
  FUZZ_CHECK(vela::Load32(base, sc::kCurrentBuffer) == 0);
  if (block != 0) {
    const uint32_t words = vela::Load32(base, block) >> sc::kTotalShift;
    FUZZ_CHECK(words >= 5 && g_heap.BlockHolding(block, 4ull * words) == block);
    FUZZ_CHECK(vela::Load32(base, block + 4 * (words - 1)) == sc::kEndWord);
    for (uint32_t i = 0; i < words;) {
      const uint32_t w = vela::Load32(base, block + 4 * i);
      const uint32_t op = w & 0xFF;
      if (op >= sc::kOpJump && op <= sc::kOpLastJump) {
        const int32_t distance = int32_t(w << 4) >> 20;
        FUZZ_CHECK(int64_t(i) + distance >= 0 && int64_t(i) + distance < words);
      }
      const uint32_t length = (w >> 8) & 0xFF;
      i += length == 0 ? 1 : length;
    }
  }
  g_heap.Reset();
  return 0;
}
