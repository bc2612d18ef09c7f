// The sorted key-value map (pairs in ascending unsigned key order, searched by bisection) and the name list
// built from a text file and indexed by it.
#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "guest/core/call.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/ui_scripts/files/routines.h"
#include "guest/ui_scripts/files/text_files.h"
#include "guest/ui_scripts/text/routines.h"
#include "guest/ui_scripts/text/text_layer.h"
#include "guest/ui_scripts/files/guest_words.h"
#include "runtime/vela/ppc/memory.h"

namespace guest::text_layer {

using namespace ui_words;

namespace {

// Keeps a map of key and value words in guest memory, sorted by key so that lookups can bisect,
// and builds a name list on top of it from a text file. Each kept line becomes a fixed-size entry,
// and the map leads from the hash of its name to the entry's address. The map never grows, so the
// file is scanned once to size both arrays and a second time to fill them. SortedMap_Init must run
// before any other map call.
uint32_t PairAt(const uint8_t* base, uint32_t map, uint32_t i) { return Word(base, map + kMapPairs) + kPairSize * i; }

// The largest entry count whose array of 76-byte entries fits a 32-bit size.
constexpr uint32_t kMaxNames = 0xFFFFFFFFu / kNameEntrySize;

}  // namespace

// The allocator's first word is the function called for the block. A failed allocation leaves the
// pairs word at 0 with the capacity already set, so callers must test that word before inserting.
void SortedMap_Init(Caller& call, uint8_t* base, uint32_t map, uint32_t capacity, uint32_t allocator, uint32_t tag) {
  SetWord(base, map + kMapCapacity, capacity);
  SetWord(base, map + kMapCount, 0);
  SetWord(base, map + kMapPairs, call.At(Word(base, allocator), {capacity * kPairSize, tag}));
}

// With keys 10, 20, 30, 40 and a search for 30, mid is 1 first; 20 is too small, so lo becomes 2
// and mid 2 matches. Keys compare unsigned, as the sort in SortedMap_Insert orders them.
int32_t SortedMap_IndexOf(const uint8_t* base, uint32_t map, uint32_t key) {
  const uint32_t count = Word(base, map + kMapCount);
  if (count == 0) return -1;
  int32_t lo = 0, hi = int32_t(count - 1);
  while (lo <= hi) {
    const int32_t mid = int32_t((int64_t(lo) + hi) / 2);
    const uint32_t k = Word(base, PairAt(base, map, uint32_t(mid)));
    if (k == key) return mid;
    if (key < k) {
      hi = mid - 1;
    } else {
      lo = mid + 1;
    }
  }
  return -1;
}

// A stored value equal to the fallback looks the same as a missing key; SortedMap_IndexOf tells
// them apart.
uint32_t SortedMap_Get(const uint8_t* base, uint32_t map, uint32_t key, uint32_t fallback) {
  const int32_t i = SortedMap_IndexOf(base, map, key);
  return i < 0 ? fallback : Word(base, PairAt(base, map, uint32_t(i)) + 4);
}

// An existing key gets its value replaced, even in a full map. Returns 0 only when a new key finds
// no room.
uint32_t SortedMap_Insert(uint8_t* base, uint32_t map, uint32_t key, uint32_t value) {
  if (const int32_t i = SortedMap_IndexOf(base, map, key); i >= 0) {
    SetWord(base, PairAt(base, map, uint32_t(i)) + 4, value);
    return 1;
  }
  const uint32_t count = Word(base, map + kMapCount);
  if (count >= Word(base, map + kMapCapacity)) return 0;
  SetWord(base, PairAt(base, map, count), key);
  SetWord(base, PairAt(base, map, count) + 4, value);
  SetWord(base, map + kMapCount, count + 1);
  // The game sorts the pairs with the C runtime's quicksort on SortKey_Compare; the keys being unique, the
  // order is the one ascending order of their keys.
  std::vector<std::pair<uint32_t, uint32_t>> pairs(count + 1);
  // Here count is still the old number, so index count is the pair just appended.
  for (uint32_t i = 0; i <= count; ++i) pairs[i] = {Word(base, PairAt(base, map, i)), Word(base, PairAt(base, map, i) + 4)};
  std::sort(pairs.begin(), pairs.end());
  for (uint32_t i = 0; i <= count; ++i) {
    SetWord(base, PairAt(base, map, i), pairs[i].first);
    SetWord(base, PairAt(base, map, i) + 4, pairs[i].second);
  }
  return 1;
}

PPC_FUNC(SortKey_Compare) {
  const uint32_t a = vela::Load32(base, ctx.r3.u32), b = vela::Load32(base, ctx.r4.u32);
  // Comparing instead of subtracting keeps distant keys in order: 1 against 0xFFFFFFFF gives -1,
  // where the wrapped difference would be 2.
  ctx.r3.u64 = S(a < b ? -1 : a > b ? 1 : 0);
}

uint32_t NameList_Create(Caller& call, vela::PPCContext& ctx, uint8_t* base, uint32_t path) {
  const uint32_t list = call(addr::EngineAlloc_Thunk, {kNameListSize});
  NameList_Construct(call, ctx, base, list, path);
  return list;
}

void NameList_Construct(Caller& call, vela::PPCContext& ctx, uint8_t* base, uint32_t list, uint32_t path) {
  StackFrame<0x60> frame(ctx, base, 16);
  const uint32_t buffer_word = frame.Local(0), size_word = frame.Local(4);
  if (text_files::TextFile_Load(call, ctx, base, path, buffer_word, size_word) == 0) return;
  const uint32_t text = Word(base, buffer_word);
  // One entry for the first line and one for each line that a line feed at offset 1 or beyond starts.
  uint32_t capacity = 1;
  // Covers a line feed at offset 0, which the loop below does not visit. The total is an upper
  // bound: "ab" counts 2 for one name.
  if (vela::Load8(base, text + 1) != 0 && vela::Load8(base, text + 1) != '\n') ++capacity;
  for (uint32_t p = text + 1; vela::Load8(base, p) != 0; ++p) {
    const uint8_t next = vela::Load8(base, p + 1);
    if (vela::Load8(base, p) == '\n' && next != 0 && next != '\n') ++capacity;
  }
  const uint32_t entries = capacity <= kMaxNames ? call(addr::EngineAlloc_Thunk, {capacity * kNameEntrySize}) : 0;
  SetWord(base, list + kListEntries, entries);
  const uint32_t index = call(addr::EngineAlloc_Thunk, {kNameListSize});
  SetWord(base, list + kListIndex, index);
  uint32_t n = 0;
  // Without the blocks for the entries and the index the names have nowhere to go: the list stays empty.
  if (entries != 0 && index != 0) {
    SortedMap_Init(call, base, index, capacity, GA(kNameListAllocator), GA(kNameListTag));
  }
  // The map's own allocation may have failed too, and SortedMap_Insert would then write through a
  // null array.
  if (entries != 0 && index != 0 && Word(base, index + kMapPairs) != 0) {
    for (uint32_t line = text;;) {
      uint32_t end = line;
      while (vela::Load8(base, end) != 0 && vela::Load8(base, end) != '\n') ++end;
      // Remembered before the byte is overwritten, because the end of the loop needs to know
      // whether another line follows.
      const bool line_feed = vela::Load8(base, end) == '\n';
      if (line_feed) vela::Store8(base, end, 0);
      if (vela::Load8(base, line) != 0) {
        // Only the text before the first comma is the name: "alpha,5" becomes "alpha", and ",5"
        // becomes empty and is skipped.
        for (uint32_t c = line; vela::Load8(base, c) != 0; ++c) {
          if (vela::Load8(base, c) == ',') {
            vela::Store8(base, c, 0);
            break;
          }
        }
        if (vela::Load8(base, line) != 0) {
          const uint32_t entry = entries + kNameEntrySize * n;
          SetWord(base, entry, 0);
          const uint32_t length = vela::GuestStrLen(base, line);
          const uint32_t kept = length < kNameLimit ? length : kNameLimit;
          vela::GuestCopy(base, entry + kNameEntryName, line, kept);
          // Fills at least one byte, so a name cut at kNameLimit still ends in zero.
          vela::GuestFill(base, entry + kNameEntryName + kept, 0, kNameLimit + 1 - kept);
          // Hashes the whole name, not the shortened copy, so long names that differ only past the
          // limit still get their own hash input.
          const uint32_t hash = call(addr::HashName, {line});
          SetWord(base, entry + kNameEntryHash, hash);
          // When two lines hash alike, the map leads to the later entry, while both stay in the
          // array and in the count.
          SortedMap_Insert(base, index, hash, entry);
          ++n;
        }
      }
      if (!line_feed) break;
      line = end + 1;
    }
  }
  SetWord(base, list + kListCount, n);
  // The entries hold copies of the names, so nothing in the list refers to the file text any more.
  call(addr::Mem_Free, {text});
}

}  // namespace guest::text_layer
