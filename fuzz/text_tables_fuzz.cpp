// The string-table loader on any key file and language file: StringTable_Load of one language over the two
// files, with every line's markup compiled through a tag table that names each of the game's tag handlers.
//
// The input's first two bytes (little-endian) give the key file's length; the key file's bytes follow, and
// the rest is the language file.
//
// Guest memory has no access anywhere but the globals and data pages the loader reads, the table, the stack,
// the function lookup and the heap blocks it holds; each block ends against an inaccessible page. A read or
// write anywhere else stops the run.
// Properties: every stand-in gets arguments inside that memory (a hash or token of a text inside a live
// block, a free of a live block, a size word on the stack); the load answers 0 or -1; a loaded language has
// an array of count text addresses, each the missing text or inside that language's file buffer, and an array
// of count segment arrays, each 0 or a live block whose records end with the closing record inside it; only
// the key array, the language's buffer, its two arrays and its segment arrays stay allocated.
#include <zlib.h>

#include <cstdint>
#include <cstring>
#include <set>
#include <span>
#include <string>

#include "fuzz/support/fuzz_check.h"
#include "fuzz/support/guest_space.h"
#include "guest/console/crt_string/routines.h"
#include "guest/core/image.h"
#include "guest/ui_scripts/files/routines.h"
#include "guest/ui_scripts/text/routines.h"
#include "guest/ui_scripts/text/text_layer.h"
#include "runtime/vela/ppc/memory.h"

namespace {

namespace tl = guest::text_layer;
namespace addr = guest::addr;
using pugil::fuzz::GuardedHeap;

constexpr uint32_t kPage = 0x1000;
constexpr uint32_t kTable = 0x60000000u, kLanguages = 0x60000200u, kMissing = 0x60000300u;
constexpr uint32_t kHeapBase = 0x40000000u, kHeapSpan = 0x04000000u;
constexpr uint32_t kTaggedHook = 0x82FF0000u, kPlainHook = 0x82FF0010u, kFreeHook = 0x82FF0020u;
constexpr uint32_t kAllocator = 0x60000400u;
constexpr uint32_t kHandlers = 0x82FE0000u;
constexpr uint32_t kTagNames = 0x60001000u;
// The pages of the executable's data and of the globals the loader reads.
constexpr uint32_t kDataPages[] = {0x82000000u, 0x82001000u, 0x82003000u, 0x8201F000u, 0x82023000u,
                                   0x83A4E000u, 0x83A4F000u, 0x84817000u, 0x8481A000u, 0x847FA000u};

struct Run {
  std::span<const uint8_t> keys, text;
  GuardedHeap heap{kHeapBase, kHeapSpan};
  uint32_t strtok_next = 0;
};
Run* g_run = nullptr;

uint32_t LiveBlockOf(uint32_t address) {
  const uint32_t block = g_run->heap.BlockHolding(address, 1);
  FUZZ_CHECK(block != 0);
  return block;
}
// A zero-terminated text inside one live block.
std::string BlockText(uint8_t* base, uint32_t address) {
  const uint32_t block = LiveBlockOf(address);
  return pugil::fuzz::TextInside(base, address, block, g_run->heap.Blocks().at(block));
}

uint32_t Crc(std::string s) {
  for (char& c : s) c = (c >= 'a' && c <= 'z') ? char(c - 32) : c;
  return uint32_t(crc32(0, reinterpret_cast<const Bytef*>(s.data()), uInt(s.size())));
}

PPC_FUNC(Alloc) {
  const uint32_t size = ctx.r3.u32;
  ctx.r3.u64 = size <= 0x01000000u ? g_run->heap.Alloc(size) : 0;
}
PPC_FUNC(Free) { FUZZ_CHECK(g_run->heap.Free(ctx.r3.u32)); }

PPC_FUNC(HashName) {
  // The loader hashes lines of its files and names it keeps on its stack.
  const uint32_t text = ctx.r3.u32;
  std::string s = pugil::fuzz::OnFuzzStack(text, 1)
                      ? pugil::fuzz::TextInside(base, text, pugil::fuzz::kFuzzStackBase, pugil::fuzz::kFuzzStackSize)
                      : text == guest::GA(tl::kWordS7) || text == guest::GA(tl::kHashCode3Special)
                            ? vela::LoadCString(base, text)
                            : BlockText(base, text);
  ctx.r3.u64 = Crc(s);
}

PPC_FUNC(FormatString) {
  FUZZ_CHECK(pugil::fuzz::OnFuzzStack(ctx.r3.u32, 16));
  vela::GuestWrite(base, ctx.r3.u32, "table", 6);
}

void Load(vela::PPCContext& ctx, uint8_t* base, std::span<const uint8_t> file) {
  FUZZ_CHECK(pugil::fuzz::OnFuzzStack(ctx.r4.u32, 4));
  FUZZ_CHECK(ctx.r5.u32 == kAllocator);
  if (file.empty()) {
    vela::Store32(base, ctx.r4.u32, 0);
    ctx.r3.u64 = 0;
    return;
  }
  const uint32_t block = g_run->heap.Alloc(uint32_t(file.size() + 1));
  FUZZ_CHECK(block != 0);
  vela::GuestWrite(base, block, file.data(), uint32_t(file.size()));
  vela::Store8(base, uint32_t(block + file.size()), 0);
  vela::Store32(base, ctx.r4.u32, uint32_t(file.size()));
  ctx.r3.u64 = block;
}
PPC_FUNC(LoadKeys) { Load(ctx, base, g_run->keys); }
PPC_FUNC(LoadText) { Load(ctx, base, g_run->text); }

// strtok over one text of a live block, with the delimiters of the tag arguments.
PPC_FUNC(Strtok) {
  const std::string delimiters = vela::LoadCString(base, ctx.r4.u32);
  const auto is_delimiter = [&](uint8_t c) { return c != 0 && delimiters.find(char(c)) != std::string::npos; };
  uint32_t p = ctx.r3.u32 ? ctx.r3.u32 : g_run->strtok_next;
  const uint32_t block = LiveBlockOf(p);
  const uint64_t end = uint64_t(block) + g_run->heap.Blocks().at(block);
  const auto at = [&](uint32_t a) {
    FUZZ_CHECK(a < end);
    return vela::Load8(base, a);
  };
  while (is_delimiter(at(p))) ++p;
  if (at(p) == 0) {
    g_run->strtok_next = p;
    ctx.r3.u64 = 0;
    return;
  }
  const uint32_t start = p;
  while (at(p) != 0 && !is_delimiter(at(p))) ++p;
  if (at(p) != 0) vela::Store8(base, p++, 0);
  g_run->strtok_next = p;
  ctx.r3.u64 = start;
}

PPC_FUNC(ReturnZero) { ctx.r3.u64 = 0; }

void Prepare(uint8_t* base) {
  for (const uint32_t page : kDataPages) pugil::fuzz::OpenGuest(page, kPage);
  pugil::fuzz::OpenGuest(kTable & ~(kPage - 1), kPage);
  pugil::fuzz::OpenGuest(kTagNames, kPage);
  pugil::fuzz::InstallRoutines(guest::routine_lists::ui_scripts_text);
  pugil::fuzz::InstallRoutines(guest::routine_lists::console_crt_string);
  pugil::fuzz::Place({{kTaggedHook, Alloc}, {kPlainHook, Alloc}, {kFreeHook, Free}, {addr::HashName, HashName},
                      {addr::FormatString, FormatString}, {addr::File_LoadText, LoadText},
                      {addr::File_LoadTextUntagged, LoadKeys}, {addr::Console_strtok, Strtok},
                      {addr::Stub_ReturnZero, ReturnZero}});
  const auto put = [&](uint32_t at, const char* text) { vela::GuestWrite(base, at, text, uint32_t(std::strlen(text) + 1)); };
  put(guest::GA(tl::kHeaderFormat), "%d %d");
  put(guest::GA(tl::kEmptyString), "");
  put(guest::GA(tl::kFixedSearched), "~");
  put(guest::GA(tl::kFixedReplacement), " ");
  put(guest::GA(tl::kWordS7), "DEFAULT");
  put(guest::GA(tl::kWordS8), "SELECTED");
  put(guest::GA(tl::kTokenDelimiters), " ]");
  put(guest::GA(tl::kHashCode3Special), "none");
  put(guest::GA(tl::kValueFormat), "%x");
  put(guest::GA(tl::kFloatFormat), "%f");
  for (const uint32_t f : {tl::kKeyPathFormat0, tl::kKeyPathFormat1, tl::kKeyPathFormat2, tl::kTextPathFormat0,
                           tl::kTextPathFormat1, tl::kTextPathFormat2}) {
    put(guest::GA(f), "%s");
  }
  put(guest::GA(tl::kTableBaseName), "menu");
  vela::Store32(base, guest::GA(tl::kTextWordTable), guest::GA(tl::kTableBaseName));
  vela::Store32(base, kAllocator + tl::kTextAllocTagged, kTaggedHook);
  vela::Store32(base, kAllocator + tl::kTextAlloc, kPlainHook);
  vela::Store32(base, kAllocator + tl::kTextFree, kFreeHook);
  vela::Store32(base, guest::GA(tl::kTextAllocatorPtr), kAllocator);
  put(kMissing, "?");
  vela::Store32(base, guest::GA(tl::kMissingTextPtr), kMissing);
  struct Tag {
    const char* name;
    uint32_t skip;
    vela::PPCFunc* handler;
  };
  const Tag tags[] = {{"X", 0, tl::MarkupTag_Code4},      {"Y", 0, tl::MarkupTag_Code5},
                      {"H", 1, tl::MarkupTag_HashCode2},  {"I", 0, tl::MarkupTag_HashCode3},
                      {"P", 0, tl::MarkupTag_Plain},      {"V", 1, tl::MarkupTag_Value},
                      {"N", 1, tl::MarkupTag_NamedLookup}, {"F", 0, tl::MarkupTag_Float}};
  uint32_t i = 0;
  for (const Tag& t : tags) {
    const uint32_t name = kTagNames + 16 * i, entry = guest::GA(tl::kMarkupTags) + tl::kMarkupTagSize * i;
    put(name, t.name);
    vela::Store32(base, entry + tl::kTagName, name);
    vela::Store32(base, entry + tl::kTagId, 100 + i);
    vela::Store32(base, entry + tl::kTagHandler, kHandlers + 16 * i);
    vela::Store32(base, entry + tl::kTagSkip, t.skip);
    pugil::fuzz::Place(kHandlers + 16 * i, t.handler);
    ++i;
  }
  vela::Store32(base, guest::GA(tl::kMarkupTagCount), i);
}

void CheckLanguage(uint8_t* base) {
  const uint32_t count = vela::Load32(base, kTable + tl::kTableCount);
  const uint32_t texts = vela::Load32(base, kTable + tl::kTableTexts);
  const uint32_t segments = vela::Load32(base, kTable + tl::kTableSegments);
  const uint32_t buffer = vela::Load32(base, kTable + tl::kTableBuffers);
  if (texts == 0 || segments == 0) return;
  FUZZ_CHECK(g_run->heap.BlockHolding(texts, uint64_t(count) * 4) == texts);
  FUZZ_CHECK(g_run->heap.BlockHolding(segments, uint64_t(count) * 4) == segments);
  const uint32_t buffer_size = g_run->heap.Blocks().at(buffer);
  for (uint32_t i = 0; i < count; ++i) {
    const uint32_t text = vela::Load32(base, texts + 4 * i);
    FUZZ_CHECK(text == kMissing || (text >= buffer && text < buffer + buffer_size));
    const uint32_t s = vela::Load32(base, segments + 4 * i);
    if (s == 0) continue;
    const uint32_t size = g_run->heap.Blocks().at(LiveBlockOf(s));
    FUZZ_CHECK(LiveBlockOf(s) == s && size % tl::kSegmentSize == 0);
    bool closed = false;
    for (uint32_t r = s; r + tl::kSegmentSize <= s + size; r += tl::kSegmentSize) {
      if (vela::Load32(base, r + tl::kSegmentId) == 0xFFFFFFFFu) {
        closed = true;
        break;
      }
    }
    FUZZ_CHECK(closed);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  uint8_t* base = pugil::fuzz::PreparedGuest(Prepare);
  if (size < 2) return 0;
  const size_t key_size = std::min<size_t>(size - 2, size_t(data[0]) | size_t(data[1]) << 8);
  Run run;
  run.keys = {data + 2, key_size};
  run.text = {data + 2 + key_size, size - 2 - key_size};
  g_run = &run;
  pugil::fuzz::ZeroGuest(kTable & ~(kPage - 1), kPage);
  vela::Store32(base, guest::GA(tl::kMissingTextPtr), kMissing);
  vela::GuestWrite(base, kMissing, "?", 2);
  vela::Store32(base, guest::GA(tl::kTextAllocatorPtr), kAllocator);
  vela::Store32(base, kAllocator + tl::kTextAllocTagged, kTaggedHook);
  vela::Store32(base, kAllocator + tl::kTextAlloc, kPlainHook);
  vela::Store32(base, kAllocator + tl::kTextFree, kFreeHook);
  vela::Store32(base, kLanguages, 0);

  vela::PPCContext ctx{};
  ctx.r3.u64 = kTable;
  ctx.r4.u64 = kLanguages;
  ctx.r5.u64 = 1;
  ctx.r6.u64 = 0;
  ctx.r7.u64 = 0;
  pugil::fuzz::CallGuest(ctx, addr::StringTable_Load);
  const int32_t result = ctx.r3.s32;
  FUZZ_CHECK(result == 0 || result == -1);

  // What stays allocated: the key array, the language's buffer, its arrays and its segment arrays.
  std::set<uint32_t> kept;
  for (const uint32_t w : {tl::kTableKeys, tl::kTableBuffers, tl::kTableTexts, tl::kTableSegments}) {
    if (const uint32_t b = vela::Load32(base, kTable + w); b != 0) kept.insert(b);
  }
  CheckLanguage(base);
  const uint32_t segments = vela::Load32(base, kTable + tl::kTableSegments);
  if (segments != 0) {
    for (uint32_t i = 0; i < vela::Load32(base, kTable + tl::kTableCount); ++i) {
      if (const uint32_t s = vela::Load32(base, segments + 4 * i); s != 0) kept.insert(s);
    }
  }
  FUZZ_CHECK(run.heap.LiveOnlyAmong(kept));
  run.heap.Reset();
  g_run = nullptr;
  return 0;
}
