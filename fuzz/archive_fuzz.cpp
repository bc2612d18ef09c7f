// The packed game archive reader on guest memory, on any archive file: Archive_Init over the file's bytes, a
// few lookups and entry reads, then Archive_Shutdown, with every callee stood in for here.
//
// The bytes 8..2047 of the header are read by the game and not used, so the target takes its script from them:
//   +8   bit 0: creating the read event fails
//   +9   the heap's allocation that fails (1 = the first; 0: none fails)
//   +10  piece size of the entry reads, 16-bit little-endian (0: 4096)
//   +12  names to look up, each ending in a zero byte, up to the end of the header
//
// Guest memory is one reservation with no access anywhere but the archive's globals page, the stack, the
// caller's record words, name and destination, the heap blocks the reader holds and the function lookup; each
// block ends against an inaccessible page and goes inaccessible again when freed. A read or write anywhere else stops the run.
// Properties: every stand-in gets arguments inside that memory (a copy stays inside the block and the
// destination, a free names a live block, a close an open handle); a refused archive leaves the count 0, no
// table, no open handle and no block; an accepted one holds the file's index; a lookup finds the first entry
// with the name's key; an entry reads back as zlib inflates the file's bytes, never more than its size, in
// pieces of at most the count asked; a failed read keeps nothing; shutdown closes and frees everything.
#include <sys/mman.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "fuzz/support/fuzz_check.h"
#include "fuzz/support/guest_space.h"
#include "guest/core/image.h"
#include "guest/platform/files/files_common.h"
#include "guest/platform/files/routines.h"
#include "guest/platform/services/routines.h"
#include "runtime/vela/ppc/call.h"
#include "runtime/vela/ppc/memory.h"

namespace {

using namespace guest::files;

constexpr uint32_t kPage = 0x1000;
constexpr uint32_t kHeaderSize = 2048;
constexpr uint32_t kEntrySize = 16;
constexpr uint32_t kMaxEntries = 0x00100000;
constexpr uint32_t kNameLimit = 259;

// The archive's globals share one page, which holds nothing else the reader may change.
constexpr uint32_t kGlobalsPage = kArchiveOverlapped & ~(kPage - 1);
struct Range {
  uint32_t start;
  uint32_t size;
};
constexpr Range kGlobals[] = {{kArchiveOverlapped, 20}, {kArchiveHandle, 4}, {kArchiveHeader, kHeaderSize},
                              {kArchiveEntryTable, 4}};

constexpr uint32_t kStackBase = pugil::fuzz::kFuzzStackBase;
constexpr uint32_t kStackSize = pugil::fuzz::kFuzzStackSize;
constexpr uint32_t kStackPointer = kStackBase + kStackSize - 0x100;
// The caller's side: a file record's buffer and position words, the name looked up (ending against the
// page after it) and the destination of the reads (ending against the page after its area).
constexpr uint32_t kRecordPage = 0x60000000;
constexpr uint32_t kBufferWord = kRecordPage;
constexpr uint32_t kPositionWord = kRecordPage + 4;
constexpr uint32_t kNamePage = 0x60001000;
constexpr uint32_t kDestinationArea = 0x60100000;
constexpr uint32_t kDestinationSize = 0x00400000;
// The heap: blocks from the bottom up, each on pages of its own with an inaccessible page after it.
constexpr uint32_t kHeapBase = 0x40000000;
constexpr uint32_t kHeapSpan = 0x02000000;
constexpr uint64_t kHeapLimit = 0x00100000;  // bytes the blocks may hold at once
constexpr uint8_t kFreshByte = 0xA5;      // what a new block holds
constexpr uint8_t kSlackByte = 0x5C;      // the unused start of a block's first page

constexpr uint32_t kFileHandle = 0x1000;
constexpr uint32_t kEventHandle = 0x2000;
constexpr const char* kNormalizedPath = "game:\\zido_x360.fpg";

uint32_t PageDown(uint32_t a) { return a & ~(kPage - 1); }
uint64_t PageUp(uint64_t a) { return (a + kPage - 1) & ~uint64_t(kPage - 1); }

bool Inside(uint32_t address, uint64_t size, uint32_t start, uint64_t span) {
  return address >= start && uint64_t(address) + size <= uint64_t(start) + span;
}

uint8_t* Reservation() {
  static uint8_t* base = [] {
    uint8_t* b = pugil::fuzz::GuestBase();  // the lookup and the stack are open
    pugil::fuzz::OpenGuest(kGlobalsPage, kPage);
    pugil::fuzz::OpenGuest(kRecordPage, kPage);
    pugil::fuzz::OpenGuest(kNamePage, kPage);
    pugil::fuzz::OpenGuest(kDestinationArea, kDestinationSize);
    return b;
  }();
  return base;
}

// One run's state: the file, the handles and blocks the reader holds, and what the script asks for.
struct Run {
  std::span<const uint8_t> file;
  std::set<uint32_t> open_handles;
  std::map<uint32_t, uint32_t> blocks;  // address -> size
  uint32_t heap_next = kHeapBase;
  uint64_t heap_used = 0;
  uint32_t mallocs = 0;
  uint32_t failing_malloc = 0;
  uint32_t refused_mallocs = 0;
  bool event_fails = false;
  // The destination range of the entry read under way.
  uint32_t destination = 0;
  uint32_t destination_size = 0;
};
Run* g_run = nullptr;

std::optional<uint32_t> BlockHolding(uint32_t address, uint64_t size) {
  auto it = g_run->blocks.upper_bound(address);
  if (it == g_run->blocks.begin()) return std::nullopt;
  --it;
  if (!Inside(address, size, it->first, it->second)) return std::nullopt;
  return it->first;
}

// A zero-terminated string that lies on the stack.
std::string StackString(uint8_t* base, uint32_t address) {
  std::string s;
  for (uint32_t a = address;; ++a) {
    FUZZ_CHECK(Inside(a, 1, kStackBase, kStackSize));
    const char c = char(vela::Load8(base, a));
    if (!c) return s;
    s.push_back(c);
  }
}

uint32_t KeyOf(const std::string& name) {
  std::string upper = name;
  for (char& c : upper) {
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  }
  return uint32_t(crc32(0, reinterpret_cast<const Bytef*>(upper.data()), uInt(upper.size())));
}

// The stand-ins.

PPC_FUNC(NormalizePathStandIn) {
  FUZZ_CHECK(ctx.r4.u32 == guest::GA(kArchivePath));
  FUZZ_CHECK(Inside(ctx.r3.u32, kPathBufferSize, kStackBase, kStackSize));
  vela::GuestWrite(base, ctx.r3.u32, kNormalizedPath, uint32_t(std::strlen(kNormalizedPath) + 1));
}

PPC_FUNC(CreateFileStandIn) {
  FUZZ_CHECK(StackString(base, ctx.r3.u32) == kNormalizedPath);
  FUZZ_CHECK(ctx.r4.u32 == kGenericRead && ctx.r7.u32 == kOpenExisting);
  FUZZ_CHECK(g_run->open_handles.insert(kFileHandle).second);
  ctx.r3.u64 = kFileHandle;
}

PPC_FUNC(CreateEventStandIn) {
  if (g_run->event_fails) {
    ctx.r3.u64 = 0;
    return;
  }
  FUZZ_CHECK(g_run->open_handles.insert(kEventHandle).second);
  ctx.r3.u64 = kEventHandle;
}

PPC_FUNC(GetLastErrorStandIn) { ctx.r3.u64 = 6; }

PPC_FUNC(CloseHandleStandIn) { FUZZ_CHECK(g_run->open_handles.erase(ctx.r3.u32) == 1); }

// Serves the file: a read that starts at or past its end fails, one that runs past it gives what there is.
PPC_FUNC(ReadAtStandIn) {
  const uint32_t overlapped = ctx.r4.u32, offset = ctx.r5.u32, destination = ctx.r6.u32, count = ctx.r7.u32;
  FUZZ_CHECK(ctx.r3.u32 == kFileHandle && g_run->open_handles.count(kFileHandle));
  FUZZ_CHECK(overlapped == guest::GA(kArchiveOverlapped));
  FUZZ_CHECK(Inside(destination, count, guest::GA(kArchiveHeader), kHeaderSize) ||
             BlockHolding(destination, count).has_value());
  vela::Store32(base, overlapped + 8, offset);
  if (offset >= g_run->file.size()) {
    ctx.r3.u64 = 0;
    return;
  }
  const uint32_t n = uint32_t(std::min<uint64_t>(count, g_run->file.size() - offset));
  vela::GuestWrite(base, destination, g_run->file.data() + offset, n);
  ctx.r3.u64 = 1;
}

PPC_FUNC(MallocStandIn) {
  Run& run = *g_run;
  const uint32_t size = ctx.r3.u32;
  const uint64_t pages = std::max<uint64_t>(1, PageUp(size) / kPage);
  ++run.mallocs;
  if (run.mallocs == run.failing_malloc || run.heap_used + size > kHeapLimit ||
      uint64_t(run.heap_next) + (pages + 1) * kPage > uint64_t(kHeapBase) + kHeapSpan) {
    ++run.refused_mallocs;
    ctx.r3.u64 = 0;
    return;
  }
  const uint32_t start = run.heap_next;
  FUZZ_CHECK(mprotect(base + start, pages * kPage, PROT_READ | PROT_WRITE) == 0);
  const uint32_t block = uint32_t(start + pages * kPage - size);
  vela::GuestFill(base, start, kSlackByte, block - start);
  vela::GuestFill(base, block, kFreshByte, size);
  run.blocks[block] = size;
  run.heap_used += size;
  run.heap_next = uint32_t(start + (pages + 1) * kPage);
  ctx.r3.u64 = block;
}

PPC_FUNC(FreeStandIn) {
  const uint32_t block = ctx.r3.u32;
  if (block == 0) return;
  auto it = g_run->blocks.find(block);
  FUZZ_CHECK(it != g_run->blocks.end());
  const uint32_t start = PageDown(block);
  for (uint32_t a = start; a < block; ++a) FUZZ_CHECK(vela::Load8(base, a) == kSlackByte);
  FUZZ_CHECK(mprotect(base + start, PageUp(uint64_t(block) + it->second) - start, PROT_NONE) == 0);
  g_run->heap_used -= it->second;
  g_run->blocks.erase(it);
}

PPC_FUNC(MemcpyStandIn) {
  const uint32_t destination = ctx.r3.u32, source = ctx.r4.u32, n = ctx.r5.u32;
  FUZZ_CHECK(Inside(destination, n, g_run->destination, g_run->destination_size));
  FUZZ_CHECK(BlockHolding(source, n).has_value());
  vela::GuestCopy(base, destination, source, n);
}

PPC_FUNC(StrlwrStandIn) {
  const std::string s = StackString(base, ctx.r3.u32);
  for (uint32_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    if (c >= 'A' && c <= 'Z') vela::Store8(base, ctx.r3.u32 + i, uint8_t(c - 'A' + 'a'));
  }
}

PPC_FUNC(HashStandIn) { ctx.r3.u64 = KeyOf(StackString(base, ctx.r3.u32)); }

void InstallStandIns(uint8_t* base) {
  const struct {
    uint32_t address;
    vela::PPCFunc* routine;
  } stand_ins[] = {
      {guest::addr::NormalizePath, &NormalizePathStandIn}, {kCreateFile, &CreateFileStandIn},
      {kCreateEvent, &CreateEventStandIn},                 {kGetLastError, &GetLastErrorStandIn},
      {kCloseHandle, &CloseHandleStandIn},                 {guest::addr::DiskFile_ReadAt, &ReadAtStandIn},
      {kCrtMalloc, &MallocStandIn},                        {kCrtFree, &FreeStandIn},
      {kCrtMemcpy, &MemcpyStandIn},                        {kCrtStrlwr, &StrlwrStandIn},
      {guest::addr::HashStringNoCase, &HashStandIn},
  };
  for (const auto& s : stand_ins) vela::StoreSlot(base, s.address, s.routine);
}

// Guest memory as a run finds it: the pages the last run used zeroed, the heap inaccessible again.
void Reset(uint8_t* base, uint32_t heap_next) {
  std::memset(base + kGlobalsPage, 0, kPage);
  std::memset(base + kStackBase, 0, kStackSize);
  std::memset(base + kRecordPage, 0, kPage);
  if (heap_next > kHeapBase) {
    FUZZ_CHECK(mprotect(base + kHeapBase, heap_next - kHeapBase, PROT_NONE) == 0);
    FUZZ_CHECK(madvise(base + kHeapBase, heap_next - kHeapBase, MADV_DONTNEED) == 0);
  }
  vela::ResetUnresolvedCallStats();
}

// The file's little-endian word at `at`, bytes past its end read as zero (as the zeroed header global keeps
// them).
uint32_t FileWord(std::span<const uint8_t> file, uint64_t at) {
  uint32_t v = 0;
  for (uint64_t i = 0; i < 4; ++i) {
    if (at + i < file.size()) v |= uint32_t(file[at + i]) << (8 * i);
  }
  return v;
}

struct Script {
  bool event_fails = false;
  uint32_t failing_malloc = 0;
  uint32_t piece = 4096;
  std::vector<std::string> names;
};

Script ReadScript(std::span<const uint8_t> file) {
  auto byte = [&](size_t at) { return at < file.size() ? file[at] : uint8_t(0); };
  Script s;
  s.event_fails = (byte(8) & 1) != 0;
  s.failing_malloc = byte(9);
  const uint32_t piece = uint32_t(byte(10)) | uint32_t(byte(11)) << 8;
  if (piece) s.piece = piece;
  const size_t end = std::min<size_t>(file.size(), kHeaderSize);
  for (size_t at = 12; at < end && s.names.size() < 8;) {
    const auto* start = file.data() + at;
    const auto* stop = std::find(start, file.data() + end, uint8_t(0));
    if (stop != start) s.names.emplace_back(start, stop);
    at += size_t(stop - start) + 1;
  }
  return s;
}

uint32_t TableWord(uint8_t* base) { return vela::Load32(base, guest::GA(kArchiveEntryTable)); }
uint32_t EntryCount(uint8_t* base) { return vela::Load32(base, guest::GA(kArchiveEntryCount)); }
uint32_t EntryWord(uint8_t* base, uint32_t index, uint32_t field) {
  return vela::Load32(base, TableWord(base) + kEntrySize * index + field);
}

void CheckInit(uint8_t* base, const Run& run) {
  const uint32_t table = TableWord(base);
  const uint32_t count = EntryCount(base);
  const uint32_t event = vela::Load32(base, guest::GA(kArchiveOverlapped) + 16);
  if (table == 0) {
    FUZZ_CHECK(count == 0);
    FUZZ_CHECK(vela::Load32(base, guest::GA(kArchiveHandle)) == kInvalidHandle);
    FUZZ_CHECK(run.open_handles.empty() && run.blocks.empty());
    FUZZ_CHECK(run.event_fails ? event == 0 : event == kInvalidHandle);
    return;
  }
  FUZZ_CHECK(!run.event_fails);
  FUZZ_CHECK(vela::Load32(base, guest::GA(kArchiveHandle)) == kFileHandle && event == kEventHandle);
  FUZZ_CHECK(run.open_handles.size() == 2);
  FUZZ_CHECK(count >= 1 && count <= kMaxEntries && count == FileWord(run.file, 4));
  FUZZ_CHECK(run.blocks.size() == 1 && run.blocks.count(table));
  FUZZ_CHECK(run.blocks.at(table) == (kEntrySize * count + 2047u) / 2048u * 2048u);
  FUZZ_CHECK(vela::Load32(base, guest::GA(kArchiveHeader)) == FileWord(run.file, 0));
  std::vector<uint8_t> header(kHeaderSize, 0);
  std::copy_n(run.file.begin(), std::min<size_t>(run.file.size(), kHeaderSize), header.begin());
  FUZZ_CHECK(std::memcmp(vela::GuestPtr(base, guest::GA(kArchiveHeader)) + 8, header.data() + 8, kHeaderSize - 8) == 0);
  // Entries the file holds whole are its index, each word turned around; the rest of a cut index is whatever
  // the block held.
  const uint64_t in_file = run.file.size() > kHeaderSize ? (run.file.size() - kHeaderSize) / kEntrySize : 0;
  const uint64_t whole = std::min<uint64_t>(count, in_file);
  std::vector<uint8_t> index;
  if (whole) index.assign(run.file.begin() + kHeaderSize, run.file.begin() + long(kHeaderSize + whole * kEntrySize));
  for (size_t w = 0; w < index.size(); w += 4) std::reverse(index.begin() + long(w), index.begin() + long(w) + 4);
  FUZZ_CHECK(index.empty() || std::memcmp(vela::GuestPtr(base, table), index.data(), index.size()) == 0);
}

// Looks up a name placed so that its zero byte is the last byte before an inaccessible page; the index found.
int32_t CheckLookup(uint8_t* base, vela::PPCContext& ctx, const std::string& name) {
  const uint32_t at = kNamePage + kPage - uint32_t(name.size()) - 1;
  vela::GuestWrite(base, at, name.data(), uint32_t(name.size()) + 1);
  ctx.r3.u64 = at;
  guest::Archive_FindEntry(ctx, base);
  const int32_t found = ctx.r3.s32;
  int32_t expected = -1;
  if (const uint32_t table = TableWord(base)) {
    std::string key_name = name.substr(0, kNameLimit);
    std::replace(key_name.begin(), key_name.end(), '\\', '/');
    const uint32_t key = __builtin_bswap32(KeyOf(key_name));
    const uint8_t* entries = vela::GuestPtr(base, table);
    for (uint32_t i = 0, count = EntryCount(base); i < count; ++i) {
      uint32_t hash;
      std::memcpy(&hash, entries + size_t(kEntrySize) * i, 4);
      if (hash == key) {
        expected = int32_t(i);
        break;
      }
    }
  }
  FUZZ_CHECK(found == expected);
  return found;
}

// What an entry must read as, when the file holds its compressed bytes whole: the inflated bytes, or nothing
// when they do not inflate to the entry's size.
std::optional<std::vector<uint8_t>> ExpectedEntry(std::span<const uint8_t> file, uint32_t offset, uint32_t packed,
                                                  uint32_t unpacked) {
  std::vector<uint8_t> out(unpacked);
  uLongf produced = unpacked;
  // zlib needs a place to write even for an empty result.
  uint8_t spare = 0;
  const int result = uncompress(unpacked ? out.data() : &spare, &produced, file.data() + offset, packed);
  if (result != Z_OK || produced != unpacked) return std::nullopt;
  return out;
}

void CheckRead(uint8_t* base, vela::PPCContext& ctx, Run& run, int32_t index, uint32_t piece) {
  const bool valid = TableWord(base) != 0 && index >= 0 && uint32_t(index) < EntryCount(base);
  ctx.r3.u64 = uint64_t(int64_t(index));
  guest::Archive_GetEntrySize(ctx, base);
  const uint32_t unpacked = valid ? EntryWord(base, uint32_t(index), 12) : 0;
  FUZZ_CHECK(ctx.r3.u32 == unpacked);

  // Few enough pieces that a large entry reads quickly; never more than the destination holds.
  piece = std::max<uint32_t>(piece, uint32_t((uint64_t(unpacked) + 255) / 256));
  piece = std::min(piece, kDestinationSize);
  run.destination = kDestinationArea + kDestinationSize - piece;
  run.destination_size = piece;
  vela::Store32(base, kBufferWord, 0);
  vela::Store32(base, kPositionWord, 0);
  const auto blocks_before = run.blocks;
  const uint32_t refused_before = run.refused_mallocs;
  std::vector<uint8_t> data;
  for (;;) {
    ctx.r3.u64 = uint64_t(int64_t(index));
    ctx.r4.u64 = kBufferWord;
    ctx.r5.u64 = kPositionWord;
    ctx.r6.u64 = run.destination;
    ctx.r7.u64 = piece;
    guest::Archive_ReadEntry(ctx, base);
    const uint32_t n = ctx.r3.u32;
    FUZZ_CHECK(n <= piece && data.size() + n <= unpacked);
    const uint8_t* from = vela::GuestPtr(base, run.destination);
    data.insert(data.end(), from, from + n);
    FUZZ_CHECK(vela::Load32(base, kPositionWord) == data.size());
    if (n == 0) break;
  }
  const uint32_t buffer = vela::Load32(base, kBufferWord);
  if (buffer == 0) {
    FUZZ_CHECK(data.empty() && run.blocks == blocks_before);  // a failed read keeps nothing
  } else {
    FUZZ_CHECK(valid && data.size() == unpacked);
    FUZZ_CHECK(run.blocks.size() == blocks_before.size() + 1 && run.blocks.count(buffer));
    FUZZ_CHECK(run.blocks.at(buffer) == unpacked);
  }
  if (valid && run.refused_mallocs == refused_before) {
    const uint32_t offset = EntryWord(base, uint32_t(index), 4), packed = EntryWord(base, uint32_t(index), 8);
    if (offset >= run.file.size()) {
      FUZZ_CHECK(buffer == 0);
    } else if (uint64_t(offset) + packed <= run.file.size()) {
      const auto expected = ExpectedEntry(run.file, offset, packed, unpacked);
      FUZZ_CHECK(expected.has_value() == (buffer != 0));
      if (expected) FUZZ_CHECK(data == *expected);
    }
  }
  ctx.r4.u64 = kBufferWord;
  guest::DiskFile_FreeEntryBuffer(ctx, base);
  FUZZ_CHECK(vela::Load32(base, kBufferWord) == 0 && run.blocks == blocks_before);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  uint8_t* base = Reservation();
  static bool installed = [&] {
    InstallStandIns(base);
    return true;
  }();
  (void)installed;
  static uint32_t last_heap_next = kHeapBase;
  Reset(base, last_heap_next);

  const Script script = ReadScript({data, size});
  Run run;
  run.file = {data, size};
  run.event_fails = script.event_fails;
  run.failing_malloc = script.failing_malloc;
  g_run = &run;
  vela::PPCContext ctx{};
  ctx.r1.u64 = kStackPointer;

  guest::Archive_Init(ctx, base);
  CheckInit(base, run);

  std::vector<int32_t> indices;
  for (const std::string& name : script.names) {
    const int32_t found = CheckLookup(base, ctx, name);
    if (found >= 0) indices.push_back(found);
  }
  const int32_t count = int32_t(EntryCount(base));
  for (int32_t index : {0, 1, count - 1, count, -1}) indices.push_back(index);
  std::sort(indices.begin(), indices.end());
  indices.erase(std::unique(indices.begin(), indices.end()), indices.end());
  for (int32_t index : indices) CheckRead(base, ctx, run, index, script.piece);

  guest::Archive_Shutdown(ctx, base);
  FUZZ_CHECK(run.open_handles.empty() && run.blocks.empty());
  FUZZ_CHECK(TableWord(base) == 0 && vela::Load32(base, guest::GA(kArchiveHandle)) == kInvalidHandle);
  const uint32_t mallocs = run.mallocs;
  guest::Archive_Shutdown(ctx, base);  // a second shutdown does nothing
  FUZZ_CHECK(run.mallocs == mallocs && run.open_handles.empty());

  FUZZ_CHECK(ctx.r1.u64 == kStackPointer);
  FUZZ_CHECK(vela::GetUnresolvedCallStats().count == 0);
  // The rest of the globals page is as the run found it.
  std::vector<uint8_t> page(vela::GuestPtr(base, kGlobalsPage), vela::GuestPtr(base, kGlobalsPage) + kPage);
  for (const Range& r : kGlobals) std::fill_n(page.begin() + (r.start - kGlobalsPage), r.size, 0);
  static const std::vector<uint8_t> zeros(kPage, 0);
  FUZZ_CHECK(page == zeros);
  last_heap_next = run.heap_next;
  g_run = nullptr;
  return 0;
}
