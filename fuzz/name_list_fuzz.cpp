// The name list built from any text file: NameList_Construct over the file's bytes, read whole through the
// text-file loader (whose file layer, heaps and name hash are stood in for here).
//
// Guest memory has no access anywhere but the list record, the allocator word the index is made with, the
// stack, the function lookup and the heap blocks; each block ends against an inaccessible page. A read or
// write anywhere else stops the run.
// Properties: the file's buffer is given back; the list holds no more entries than its capacity, each name
// zero-terminated inside its 64 bytes and not empty; the index's pairs are in ascending key order, no more
// than its capacity, each naming an entry of the list; only the entries, the index and its pairs stay
// allocated.
#include <zlib.h>

#include <cstdint>
#include <set>
#include <span>
#include <string>

#include "fuzz/support/fuzz_check.h"
#include "fuzz/support/guest_space.h"
#include "guest/core/call.h"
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
constexpr uint32_t kList = 0x60000000u, kPath = 0x60000100u;
constexpr uint32_t kHeapBase = 0x40000000u, kHeapSpan = 0x04000000u;
constexpr uint32_t kMapAlloc = 0x82FF0000u;

struct Run {
  std::span<const uint8_t> file;
  GuardedHeap heap{kHeapBase, kHeapSpan};
  uint32_t text = 0;
};
Run* g_run = nullptr;

PPC_FUNC(Alloc) {
  const uint32_t size = ctx.r3.u32;
  ctx.r3.u64 = size <= 0x01000000u ? g_run->heap.Alloc(size) : 0;
}
PPC_FUNC(FreeText) {
  FUZZ_CHECK(ctx.r3.u32 == g_run->text);
  FUZZ_CHECK(g_run->heap.Free(ctx.r3.u32));
}
PPC_FUNC(HashName) {
  const uint32_t text = ctx.r3.u32;
  const uint32_t block = g_run->heap.BlockHolding(text, 1);
  FUZZ_CHECK(block == g_run->text);
  std::string s = pugil::fuzz::TextInside(base, text, block, g_run->heap.Blocks().at(block));
  for (char& c : s) c = (c >= 'a' && c <= 'z') ? char(c - 32) : c;
  ctx.r3.u64 = uint32_t(crc32(0, reinterpret_cast<const Bytef*>(s.data()), uInt(s.size())));
}
PPC_FUNC(FileOpen) {
  FUZZ_CHECK(pugil::fuzz::OnFuzzStack(ctx.r3.u32, 16) && ctx.r4.u32 == kPath);
  const uint32_t record = ctx.r3.u32;
  if (g_run->file.empty()) {
    vela::Store32(base, record + 4, 0);
    vela::Store32(base, record + 8, 0);
    ctx.r3.u64 = 1;  // an empty file opens; the loader refuses it
    return;
  }
  const uint32_t block = g_run->heap.Alloc(uint32_t(g_run->file.size()));
  FUZZ_CHECK(block != 0);
  vela::GuestWrite(base, block, g_run->file.data(), uint32_t(g_run->file.size()));
  vela::Store32(base, record, 0);
  vela::Store32(base, record + 4, block);
  vela::Store32(base, record + 8, uint32_t(g_run->file.size()));
  vela::Store32(base, record + 12, 0);
  ctx.r3.u64 = 1;
}
PPC_FUNC(FileClose) {
  const uint32_t contents = vela::Load32(base, ctx.r3.u32 + 4);
  if (contents != 0) FUZZ_CHECK(g_run->heap.Free(contents));
}
PPC_FUNC(LogPath) { FUZZ_CHECK(ctx.r3.u32 == kPath); }
PPC_FUNC(MemAlloc) {
  Alloc(ctx, base);
  g_run->text = ctx.r3.u32;
}

void Prepare(uint8_t* base) {
  pugil::fuzz::OpenGuest(kList, kPage);
  pugil::fuzz::OpenGuest(guest::GA(tl::kNameListAllocator) & ~(kPage - 1), kPage);
  pugil::fuzz::Place({{kMapAlloc, Alloc}, {addr::EngineAlloc_Thunk, Alloc}, {addr::Mem_Alloc, MemAlloc},
                      {addr::Mem_Free, FreeText}, {addr::HashName, HashName}, {addr::File_Open, FileOpen},
                      {addr::File_Close, FileClose}, {addr::FileAccessLog_WritePath, LogPath},
                      {addr::MemStream_Read, guest::MemStream_Read}});
  vela::Store32(base, guest::GA(tl::kNameListAllocator), kMapAlloc);
  vela::GuestWrite(base, kPath, "names.txt", 10);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  uint8_t* base = pugil::fuzz::PreparedGuest(Prepare);
  Run run;
  run.file = {data, size};
  g_run = &run;
  for (uint32_t i = 0; i < 3; ++i) vela::Store32(base, kList + 4 * i, 0);
  vela::PPCContext ctx{};
  ctx.r1.u64 = pugil::fuzz::kFuzzStackPointer;
  {
    guest::Caller call(ctx, base, addr::EngineAlloc_Thunk);
    tl::NameList_Construct(call, ctx, base, kList, kPath);
  }
  FUZZ_CHECK(ctx.r1.u64 == pugil::fuzz::kFuzzStackPointer);
  const uint32_t entries = vela::Load32(base, kList), count = vela::Load32(base, kList + 4);
  const uint32_t index = vela::Load32(base, kList + 8);
  std::set<uint32_t> kept;
  if (entries != 0) {
    kept.insert(entries);
    kept.insert(index);
    const uint32_t capacity = vela::Load32(base, index + tl::kMapCapacity);
    const uint32_t pairs = vela::Load32(base, index + tl::kMapPairs);
    FUZZ_CHECK(count <= capacity);
    FUZZ_CHECK(run.heap.BlockHolding(entries, uint64_t(capacity) * tl::kNameEntrySize) == entries);
    for (uint32_t i = 0; i < count; ++i) {
      const uint32_t name = entries + tl::kNameEntrySize * i + tl::kNameEntryName;
      const std::string s = pugil::fuzz::TextInside(base, name, name, 64);
      FUZZ_CHECK(!s.empty() && s.size() <= tl::kNameLimit);
    }
    if (pairs != 0) {
      kept.insert(pairs);
      const uint32_t used = vela::Load32(base, index + tl::kMapCount);
      FUZZ_CHECK(used <= capacity && used <= count);
      for (uint32_t i = 0; i < used; ++i) {
        const uint32_t key = vela::Load32(base, pairs + 8 * i), value = vela::Load32(base, pairs + 8 * i + 4);
        if (i > 0) FUZZ_CHECK(vela::Load32(base, pairs + 8 * (i - 1)) < key);
        FUZZ_CHECK(value >= entries && value < entries + tl::kNameEntrySize * count &&
                   (value - entries) % tl::kNameEntrySize == 0);
        FUZZ_CHECK(vela::Load32(base, value + tl::kNameEntryHash) == key);
      }
    }
  }
  FUZZ_CHECK(run.heap.LiveOnlyAmong(kept));
  run.heap.Reset();
  g_run = nullptr;
  return 0;
}
