// HelpText_Load on any help-text file, then the two help natives for a top screen named like one of the sets
// read (or like none). The text buffer comes from a heap whose block ends against an inaccessible page; the
// disk-file layer, the heap, the name hash, the string tables and the user interface's screen stack are stood
// in for here. The string tables know every key whose hash is divisible by three.
// Properties: every stand-in gets its arguments inside the text buffer or the routine's frame; the table holds
// what a model of the file's grammar gives (sets in line order, up to 100, rows up to 20, keys the tables lack
// left 0), nothing past it is written; the buffer is freed and nothing else is allocated; the natives answer
// the first set's title and rows, or their fallbacks.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz/support/fuzz_check.h"
#include "fuzz/support/guest_space.h"
#include "fuzz/support/whole_file_read.h"
#include "fuzz/support/text_hash.h"
#include "guest/game/text/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace {

using namespace pugil::fuzz;
namespace addr = guest::addr;

constexpr uint32_t kHeapBase = 0x40000000u, kHeapSpan = 0x01000000u;
constexpr uint32_t kSets = 0x83C28140u, kSetBytes = 92, kCapacity = 100, kRows = 20;
constexpr uint32_t kTitleFallback = 0x83C2A530u, kRowFallback = 0x83C2A5B0u;
constexpr uint32_t kTablePages = 0x83C28000u, kTablePagesSize = 3 * kGuestPage;
constexpr uint32_t kPath = 0x8200B5B8u, kMode = 0x82000A9Cu;
constexpr uint32_t kNameDelimiters = 0x8200B5A0u, kKeyDelimiters = 0x82000A80u;
constexpr const char* kNameDelimiterText = " \t";
constexpr const char* kKeyDelimiterText = " \t,";
constexpr uint32_t kScreenStack = 0x00E00000u, kTopScreen = 0x00E00100u, kUiRoot = 0x00E00200u;
constexpr uint32_t kTexts = 0x00D00000u;

GuardedHeap g_heap(kHeapBase, kHeapSpan);

struct Run : WholeFileRun {
  uint32_t screen_id = 0;
};
Run g_run;

bool Known(uint32_t hash) { return hash % 3 == 0; }
uint32_t TextFor(uint32_t id) { return kTexts + 4 * id; }

PPC_FUNC(OpenStandIn) {
  FUZZ_CHECK(OnFuzzStack(ctx.r3.u32, 32) && ctx.r4.u32 == kPath && ctx.r5.u32 == kMode);
  ctx.r3.u64 = 1;
}
PPC_FUNC(GetSizeStandIn) {
  FUZZ_CHECK(OnFuzzStack(ctx.r3.u32, 32));
  ctx.r3.u64 = g_run.size;
}
PPC_FUNC(ReadStandIn) {
  ReadWholeFile(g_run, ctx, base);
  ctx.r3.u64 = 1;
}
PPC_FUNC(AllocStandIn) { TakeTextBuffer(g_run, g_heap, ctx); }
PPC_FUNC(FreeStandIn) { GiveBackTextBuffer(g_run, g_heap, ctx); }
PPC_FUNC(HashStandIn) {
  FUZZ_CHECK(g_run.text != 0);
  ctx.r3.u64 = Fnv(TextInside(base, ctx.r3.u32, g_run.text, uint64_t(g_run.size) + 1));
}
PPC_FUNC(FindIdStandIn) { ctx.r3.u64 = Known(ctx.r3.u32) ? (ctx.r3.u32 & 0xFFFF) : 0xFFFFFFFFu; }
PPC_FUNC(GetTextStandIn) {
  FUZZ_CHECK(ctx.r3.u32 <= 0xFFFF);
  ctx.r3.u64 = TextFor(ctx.r3.u32);
}
PPC_FUNC(RootStandIn) { ctx.r3.u64 = kUiRoot; }
PPC_FUNC(Field136StandIn) {
  FUZZ_CHECK(ctx.r3.u32 == kUiRoot);
  ctx.r3.u64 = kScreenStack;
}
PPC_FUNC(TopStandIn) {
  FUZZ_CHECK(ctx.r3.u32 == kScreenStack);
  ctx.r3.u64 = kTopScreen;
}
PPC_FUNC(Word16StandIn) {
  FUZZ_CHECK(ctx.r3.u32 == kTopScreen);
  ctx.r3.u64 = g_run.screen_id;
}

struct ModelSet {
  uint32_t hash = 0, rows = 0, title = 0;
  uint32_t row[kRows] = {};
};

bool In(const char* set, uint8_t c) { return c != 0 && std::strchr(set, c) != nullptr; }
bool IsBreak(uint8_t c) { return c == '\r' || c == '\n'; }

// The sets the file's grammar gives: comments blanked up to the line feed, lines ending at the last break
// of a run, the name split off with the name delimiters and the rest with the key delimiters.
std::vector<ModelSet> Model() {
  std::vector<uint8_t> text(g_run.file, g_run.file + g_run.size);
  text.push_back(0);
  for (uint32_t t = 0; t < g_run.size; ++t) {
    if (text[t] != '/' || text[t + 1] != '/') continue;
    for (; t < g_run.size && text[t] != 0 && text[t] != '\n'; ++t) text[t] = ' ';
  }
  std::vector<ModelSet> sets;
  uint32_t start = 0;
  for (uint32_t p = 0; p < g_run.size; ++p) {
    if (!IsBreak(text[p]) || IsBreak(text[p + 1])) continue;
    std::string line;
    for (uint32_t k = start; k < p && text[k] != 0; ++k) line.push_back(char(text[k]));
    start = p + 1;
    size_t at = 0;
    while (at < line.size() && In(kNameDelimiterText, uint8_t(line[at]))) ++at;
    if (at == line.size() || sets.size() == kCapacity) continue;
    size_t end = at;
    while (end < line.size() && !In(kNameDelimiterText, uint8_t(line[end]))) ++end;
    ModelSet set;
    set.hash = Fnv(line.substr(at, end - at));
    std::vector<std::string> keys;
    for (size_t k = end + 1; k < line.size();) {
      while (k < line.size() && In(kKeyDelimiterText, uint8_t(line[k]))) ++k;
      size_t e = k;
      while (e < line.size() && !In(kKeyDelimiterText, uint8_t(line[e]))) ++e;
      if (e > k) keys.push_back(line.substr(k, e - k));
      k = e;
    }
    for (size_t k = 0; k < keys.size() && k <= kRows; ++k) {
      const uint32_t h = Fnv(keys[k]);
      const uint32_t text_of = Known(h) ? TextFor(h & 0xFFFF) : 0;
      if (k == 0) {
        set.title = text_of;
      } else {
        set.row[set.rows++] = text_of;
      }
    }
    sets.push_back(set);
  }
  return sets;
}

void Check(uint8_t* base, const std::vector<ModelSet>& sets) {
  FUZZ_CHECK(g_run.frees == 1 && g_heap.Live() == 0);
  for (uint32_t i = 0; i < kCapacity; ++i) {
    const uint32_t at = kSets + kSetBytes * i;
    const ModelSet want = i < sets.size() ? sets[i] : ModelSet{};
    FUZZ_CHECK(vela::Load32(base, at) == want.hash);
    FUZZ_CHECK(vela::Load32(base, at + 4) == want.rows);
    FUZZ_CHECK(vela::Load32(base, at + 8) == want.title);
    for (uint32_t r = 0; r < kRows; ++r) FUZZ_CHECK(vela::Load32(base, at + 12 + 4 * r) == want.row[r]);
  }
  for (uint32_t a = kTablePages; a < kSets; ++a) FUZZ_CHECK(vela::Load8(base, a) == 0);
  for (uint32_t a = kSets + kSetBytes * kCapacity; a < kTablePages + kTablePagesSize; ++a)
    FUZZ_CHECK(vela::Load8(base, a) == 0);
}

void CheckNatives(const std::vector<ModelSet>& sets, uint32_t row) {
  const ModelSet* found = nullptr;
  for (uint32_t i = 0; i < kCapacity && found == nullptr; ++i) {
    static const ModelSet kEmptySet{};
    const ModelSet& s = i < sets.size() ? sets[i] : kEmptySet;
    if (s.hash == g_run.screen_id) found = &s;
  }
  vela::PPCContext title{};
  CallGuest(title, addr::HelpNative_GetScreenTitle);
  FUZZ_CHECK(title.r3.u32 == (found != nullptr ? found->title : kTitleFallback));
  vela::PPCContext rows{};
  rows.r3.u64 = row;
  CallGuest(rows, addr::HelpNative_GetScreenRow);
  const uint32_t text = found != nullptr && row < kRows ? found->row[row] : 0;
  FUZZ_CHECK(rows.r3.u32 == (text != 0 ? text : kRowFallback));
}

void Prepare(uint8_t* base) {
  OpenGuest(0x82000000u, kGuestPage);
  OpenGuest(0x8200B000u, kGuestPage);
  OpenGuest(kTablePages, kTablePagesSize);
  vela::GuestWrite(base, kNameDelimiters, kNameDelimiterText, uint32_t(std::strlen(kNameDelimiterText) + 1));
  vela::GuestWrite(base, kKeyDelimiters, kKeyDelimiterText, uint32_t(std::strlen(kKeyDelimiterText) + 1));
  vela::GuestWrite(base, kPath, "help.txt", 9);
  vela::GuestWrite(base, kMode, "rb", 3);
  Place(addr::HelpText_Load, &guest::HelpText_Load);
  Place(addr::HelpNative_GetScreenTitle, &guest::HelpNative_GetScreenTitle);
  Place(addr::HelpNative_GetScreenRow, &guest::HelpNative_GetScreenRow);
  Place({
      {addr::DiskFile_Open, &OpenStandIn},          {addr::DiskFile_GetSize, &GetSizeStandIn},
      {addr::DiskFile_Read, &ReadStandIn},          {addr::DiskFile_Close, &CloseStandIn},
      {addr::HandleDiscReadError, &DiscErrorStandIn}, {addr::Mem_Alloc, &AllocStandIn},
      {addr::Mem_Free, &FreeStandIn},               {addr::HashName, &HashStandIn},
      {addr::StringTable_FindId, &FindIdStandIn},   {addr::StringTable_GetText, &GetTextStandIn},
      {addr::GetGameGlobal847FAF4C, &RootStandIn},  {addr::UIObject_GetField136, &Field136StandIn},
      {addr::UIObject_GetSlotValue, &TopStandIn},   {addr::GetWord16, &Word16StandIn},
  });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  uint8_t* base = PreparedGuest(&Prepare);
  if (size > 0x100000) return 0;
  g_heap.Reset();
  ZeroGuest(kTablePages, kTablePagesSize);
  g_run = Run{};
  g_run.file = data;
  g_run.size = uint32_t(size);
  vela::PPCContext ctx{};
  CallGuest(ctx, addr::HelpText_Load);
  const std::vector<ModelSet> sets = Model();
  Check(base, sets);
  // A top screen named like the set the file's first byte picks, or like none; a row from its second byte.
  const uint32_t pick = size != 0 ? data[0] : 0;
  g_run.screen_id = sets.empty() || pick % 4 == 3 ? Fnv("no such screen") : sets[pick % sets.size()].hash;
  CheckNatives(sets, size > 1 ? data[1] % 24 : 0);
  g_heap.Reset();
  return 0;
}
