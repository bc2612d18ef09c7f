// The engine heap's block allocator: set-up, the bins and top, resizing, aligned blocks, exhaustion, and a long
// seeded run against a model of the live blocks.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>
#include <vector>

#include "guest/engine/heaps/heap_allocator.h"
#include "guest/engine/heaps/routines.h"
#include "guest/engine/memory/routines.h"
#include "tests/guest/engine/engine_test_support.h"

namespace {

namespace eh = guest::engine_heap;

constexpr uint32_t kHeap = 0x847FCB08u;
constexpr uint32_t kRegion = 0x40000000u;
constexpr uint32_t kRegionSize = 0x400000u;
constexpr uint32_t kFreed = 0x847F9CC8u;

class HeapAllocatorTest : public engine_test::CallTest {
 protected:
  void SetUp() override {
    CallTest::SetUp();
    InstallTable(guest::routine_lists::engine_heaps);
  }

  uint32_t Init(uint32_t region = kRegion, uint32_t size = kRegionSize) {
    return Call(guest::addr::EngineHeap_Init, {kHeap, region, size});
  }
  uint32_t Alloc(uint32_t bytes) { return Call(guest::addr::Heap_Alloc, {kHeap, bytes}); }
  void Free(uint32_t block) { Call(guest::addr::Heap_Free, {kHeap, block}); }
  uint32_t Realloc(uint32_t block, uint32_t bytes) { return Call(guest::addr::Heap_Realloc, {kHeap, block, bytes}); }
  uint32_t Aligned(uint32_t alignment, uint32_t bytes) {
    return Call(guest::addr::Heap_AllocAligned, {kHeap, alignment, bytes});
  }

  uint32_t Head(uint32_t block) const { return U32(block - 4); }
  uint32_t ChunkSize(uint32_t block) const { return Head(block) & ~3u; }
  uint32_t Top() const { return U32(kHeap + eh::kTop); }
  uint32_t Unsorted() const { return kHeap + 56; }
  uint32_t FastBin(uint32_t index) const { return U32(kHeap + 4 + 4 * index); }
  std::vector<uint32_t> UnsortedChunks() const {
    std::vector<uint32_t> out;
    for (uint32_t p = U32(Unsorted() + 8); p != Unsorted() && out.size() < 100; p = U32(p + 8)) out.push_back(p);
    return out;
  }
  uint32_t FirstChunk(uint32_t region = kRegion) const { return ((region + 16 + 4095) & ~4095u) - 8; }
};

TEST_F(HeapAllocatorTest, InitTakesTheRegionAndPrimesFastBinZero) {
  EXPECT_EQ(Init(), 1u);
  EXPECT_EQ(U32(kHeap + eh::kMarker), eh::kMarkerInit);
  EXPECT_EQ(U32(kHeap + eh::kRegionStart), kRegion + 16);
  EXPECT_EQ(U32(kHeap + eh::kRegionLength), kRegionSize - 16);
  EXPECT_EQ(U32(kHeap + eh::kRegionEnd), kRegion + kRegionSize);
  EXPECT_EQ(U32(kHeap + eh::kRegionEndCopy), kRegion + kRegionSize);
  EXPECT_EQ(U32(kHeap + eh::kCurrentBreak), kRegion + kRegionSize);
  EXPECT_EQ(U32(kHeap + eh::kMaxFast), 0x53u);
  EXPECT_EQ(U32(kHeap + eh::kTrimThreshold), 0x40000u);
  EXPECT_EQ(U32(kHeap + eh::kMapThreshold), 0x40000u);
  EXPECT_EQ(U32(kHeap + eh::kPageSize), 4096u);
  EXPECT_EQ(U32(kHeap + eh::kBreakProperties), 0u);
  // The priming chunk at base + 4088 sits in fast bin 0; top follows it up to the region end.
  EXPECT_EQ(FastBin(0), kRegion + 4088);
  EXPECT_EQ(Top(), kRegion + 4104);
  EXPECT_EQ(U32(Top() + 4), (kRegion + kRegionSize - (kRegion + 4104)) | 1u);
  EXPECT_EQ(U32(kHeap + eh::kBreakBytes), kRegionSize - 4088);
  EXPECT_EQ(U32(kHeap + eh::kBreakBytesPeak), kRegionSize - 4088);
  EXPECT_EQ(U64(kFreed), 16u);
  // Empty bins link to themselves.
  for (uint32_t i : {1u, 2u, 40u, 95u}) EXPECT_EQ(U32(kHeap + 56 + 8 * i), kHeap + 48 + 8 * i) << i;
}

TEST_F(HeapAllocatorTest, FirstRequestAfterInit) {
  struct Case {
    uint32_t bytes;
    uint32_t block;
  };
  for (const Case& c : {Case{0, kRegion + 4096}, Case{12, kRegion + 4096}, Case{13, kRegion + 4112},
                        Case{236, kRegion + 4112}, Case{237, kRegion + 4096}, Case{5000, kRegion + 4096}}) {
    PutU32(kHeap + eh::kMarker, 0);
    Init();
    EXPECT_EQ(Alloc(c.bytes), c.block) << c.bytes;
  }
}

TEST_F(HeapAllocatorTest, RequestSizesAndRefusals) {
  Init();
  const uint32_t zero = Alloc(0);
  EXPECT_EQ(Head(zero), 16u | 1u);
  EXPECT_EQ(Alloc(0xFFFFFFDFu), 0u);
  EXPECT_EQ(Alloc(0xFFFFFFFFu), 0u);
  EXPECT_EQ(Alloc(0xFFFFFFDDu), 0u);
  EXPECT_EQ(Alloc(0xFFFFFFDEu), 0u);
  EXPECT_EQ(Realloc(zero, 0xFFFFFFDFu), 0u);
  EXPECT_EQ(Aligned(64, 0xFFFFFFDFu), 0u);
  for (uint32_t bytes : {1u, 28u, 29u, 100u, 300u, 4000u}) {
    const uint32_t block = Alloc(bytes);
    EXPECT_EQ(block % 16, 0u);
    EXPECT_EQ(ChunkSize(block), (bytes + 19) & ~15u) << bytes;
  }
}

TEST_F(HeapAllocatorTest, LargeBinIndex) {
  struct Case {
    uint32_t size, index;
  };
  for (const Case& c : {Case{256, 32}, Case{319, 32}, Case{320, 33}, Case{384, 34}, Case{448, 35}, Case{511, 35},
                        Case{512, 36}, Case{640, 37}, Case{1024, 40}, Case{0xFFFFFF, 95}, Case{0x1000000, 95},
                        Case{0xFFFFFFF0u, 95}}) {
    EXPECT_EQ(eh::Heap_LargeBinIndex(c.size), c.index) << c.size;
  }
}

TEST_F(HeapAllocatorTest, InitTwiceKeepsBlocksReinitDropsThem) {
  Init();
  const uint32_t a = Alloc(100);
  const uint32_t b = Alloc(100);
  EXPECT_EQ(Init(), 0u);
  EXPECT_EQ(Alloc(100), b + 112);
  EXPECT_EQ(Call(guest::addr::EngineHeap_Reinit, {kHeap, kRegion, kRegionSize}), 1u);
  EXPECT_EQ(Alloc(100), a);
}

TEST_F(HeapAllocatorTest, DestroyAndClearUnlessInit) {
  Init();
  const uint32_t block = Alloc(40);
  PutU32(block, 0x12345678u);
  EXPECT_EQ(Call(guest::addr::EngineHeap_ClearUnlessInit, {kHeap}), kHeap);
  EXPECT_EQ(U32(kHeap + eh::kMarker), eh::kMarkerInit);
  EXPECT_EQ(U32(kHeap + eh::kRegionStart), kRegion + 16);
  EXPECT_EQ(Call(guest::addr::EngineHeap_Destroy, {kHeap}), 1u);
  EXPECT_EQ(U32(kHeap + eh::kMarker), eh::kMarkerDestroyed);
  EXPECT_EQ(U32(kHeap + eh::kRegionStart), 0u);
  EXPECT_EQ(U32(block), 0x12345678u);
  EXPECT_EQ(Call(guest::addr::EngineHeap_ClearUnlessInit, {kHeap}), kHeap);
  EXPECT_EQ(U32(kHeap + eh::kMarker), 0u);
  EXPECT_EQ(Init(), 1u);
}

TEST_F(HeapAllocatorTest, FastBinReusesTheSameBlock) {
  Init();
  Alloc(1);
  const uint32_t a = Alloc(64);
  Alloc(8);
  Free(a);
  EXPECT_EQ(FastBin(8), a - 8);
  EXPECT_EQ(Alloc(64), a);
  EXPECT_EQ(FastBin(8), 0u);
}

TEST_F(HeapAllocatorTest, NeighboursCoalesceInTheUnsortedList) {
  Init();
  Alloc(1);
  const uint32_t a = Alloc(100);
  const uint32_t b = Alloc(100);
  Alloc(100);
  Free(a);
  Free(b);
  const std::vector<uint32_t> unsorted = UnsortedChunks();
  ASSERT_EQ(unsorted.size(), 1u);
  EXPECT_EQ(unsorted[0], a - 8);
  EXPECT_EQ(Head(a), 224u | 1u);
  EXPECT_EQ(U32(a - 8 + 224), 224u);                 // the foot
  EXPECT_EQ(U32(a - 8 + 224 + 4) & 1u, 0u);           // the next chunk sees a free predecessor
  // An exact request takes it back whole.
  EXPECT_EQ(Alloc(205), a);
  EXPECT_TRUE(UnsortedChunks().empty());
}

TEST_F(HeapAllocatorTest, FreeBorderingTopMergesIntoTop) {
  Init();
  Alloc(1);
  const uint32_t a = Alloc(300);
  const uint32_t top_size = U32(Top() + 4) & ~3u;
  Free(a);
  EXPECT_EQ(Top(), a - 8);
  EXPECT_EQ(ChunkSize(a), top_size + 304);
  EXPECT_TRUE(UnsortedChunks().empty());
}

TEST_F(HeapAllocatorTest, LargeFreeConsolidatesFastBins) {
  Init();
  Alloc(1);
  const uint32_t small = Alloc(20);
  const uint32_t big = Alloc(0x20000);
  Alloc(20);
  Free(small);
  EXPECT_EQ(FastBin(2), small - 8);
  Free(big);
  EXPECT_EQ(FastBin(2), 0u);
  EXPECT_EQ(U32(kHeap + eh::kMaxFast) & eh::kFastChunks, 0u);
  // The small chunk merged with the big one in front of it.
  EXPECT_EQ(ChunkSize(small), 32u + ((0x20000u + 19) & ~15u));
  EXPECT_EQ(U64(kFreed), 16u + 32u + ((0x20000u + 19) & ~15u));
}

TEST_F(HeapAllocatorTest, AlignedBlocks) {
  Init();
  Alloc(1);
  struct Case {
    uint32_t alignment, effective;
  };
  for (const Case& c : {Case{48, 64}, Case{64, 64}, Case{100, 128}, Case{256, 256}, Case{4096, 4096},
                        Case{3000, 4096}}) {
    const uint32_t block = Aligned(c.alignment, 40);
    ASSERT_NE(block, 0u);
    EXPECT_EQ(block % c.effective, 0u) << c.alignment;
    EXPECT_EQ(ChunkSize(block), 48u) << c.alignment;
  }
  // 16 or less is a plain allocation, served as a request of that size would be.
  const uint32_t plain = Aligned(16, 40);
  Free(plain);
  EXPECT_EQ(Alloc(40), plain);
  EXPECT_EQ(ChunkSize(plain), 48u);
  // No power of two above 2^31 exists: refused.
  EXPECT_EQ(Aligned(0x80000001u, 8), 0u);
  EXPECT_EQ(Aligned(0x80000000u, 8), 0u);
}

// The memory manager's aligned entry hands the heap the alignment and the size in the heap's own order: a
// library request of 0x300 bytes at 256 comes back aligned to 256 and of that size.
TEST_F(HeapAllocatorTest, TheMemoryManagersAlignedEntryGetsAnAlignedBlockOfItsSize) {
  InstallTable(guest::routine_lists::engine_memory);
  Init();
  Alloc(1);
  const uint32_t block = Call(guest::addr::Mem_LibAllocAligned, {0x300, 256});
  ASSERT_NE(block, 0u);
  EXPECT_EQ(block % 256, 0u);
  EXPECT_EQ(ChunkSize(block), 0x310u);
}

TEST_F(HeapAllocatorTest, ReallocShrinksAndGrows) {
  Init();
  Alloc(1);
  const uint32_t a = Alloc(200);
  Alloc(8);
  for (uint32_t i = 0; i < 200; i += 4) PutU32(a + i, i);
  // Shrinking by less than 16 bytes keeps the chunk whole.
  EXPECT_EQ(Realloc(a, 190), a);
  EXPECT_EQ(ChunkSize(a), 208u);
  // Shrinking further frees the tail.
  EXPECT_EQ(Realloc(a, 100), a);
  EXPECT_EQ(ChunkSize(a), 112u);
  EXPECT_EQ(ChunkSize(a + 112), 96u);
  EXPECT_EQ(UnsortedChunks(), std::vector<uint32_t>{a + 104});
  // Growing a block that borders top stays in place.
  const uint32_t t = Alloc(2000);
  EXPECT_EQ(t + ChunkSize(t) - 8, Top());
  PutU32(t, 0xCAFEF00Du);
  EXPECT_EQ(Realloc(t, 5000), t);
  EXPECT_EQ(ChunkSize(t), (5000u + 19) & ~15u);
  EXPECT_EQ(Top(), t - 8 + ChunkSize(t));
  // Growing a block with a neighbour in use moves it and keeps its contents.
  Alloc(8);
  const uint32_t moved = Realloc(a, 1000);
  EXPECT_NE(moved, a);
  for (uint32_t i = 0; i < 100; i += 4) EXPECT_EQ(U32(moved + i), i);
  EXPECT_EQ(U32(t), 0xCAFEF00Du);
  // Realloc of a null block allocates.
  EXPECT_NE(Realloc(0, 10), 0u);
}

TEST_F(HeapAllocatorTest, ExhaustionReturnsZeroAndFreesStillWork) {
  constexpr uint32_t kSmallSize = 0x3000;
  Init(kRegion, kSmallSize);
  std::vector<uint32_t> blocks;
  for (uint32_t block; (block = Alloc(200)) != 0;) {
    EXPECT_GE(block, kRegion + 16);
    EXPECT_LE(block + 200, kRegion + kSmallSize);
    blocks.push_back(block);
  }
  EXPECT_EQ(blocks.size(), (kSmallSize - 4088 - 16) / 208);
  EXPECT_EQ(Alloc(200), 0u);
  EXPECT_EQ(Alloc(0x10000), 0u);
  EXPECT_EQ(Aligned(256, 100), 0u);
  EXPECT_EQ(Realloc(blocks[0], 5000), 0u);
  EXPECT_EQ(ChunkSize(blocks[0]), 208u);
  Free(blocks[3]);
  EXPECT_EQ(Alloc(200), blocks[3]);
}

// Console behaviour where nothing is checked: a block released twice, a pointer that is not a block and a damaged
// header are taken as the size words say.
TEST_F(HeapAllocatorTest, DoubleFreeOfAFastBlockHandsItOutTwice) {
  Init();
  Alloc(1);
  const uint32_t a = Alloc(40);
  Alloc(8);
  Free(a);
  Free(a);
  EXPECT_EQ(FastBin(4), a - 8);
  EXPECT_EQ(U32(a), a - 8);  // the list links back onto itself
  EXPECT_EQ(Alloc(40), a);
  EXPECT_EQ(Alloc(40), a);
  // A later consolidation walks the looped list once and comes back.
  Free(a);
  Free(a);
  EXPECT_NE(Alloc(5000), 0u);
  EXPECT_EQ(FastBin(4), 0u);
}

TEST_F(HeapAllocatorTest, FreeOfANonBlockUsesTheWordBeforeIt) {
  Init();
  Alloc(1);
  const uint32_t a = Alloc(200);
  Alloc(8);
  // Inside the block, a word that reads as a 32-byte chunk head.
  PutU32(a + 64 + 4, 32u | 1u);
  Free(a + 64 + 8);
  EXPECT_EQ(FastBin(2), a + 64);
  EXPECT_EQ(Alloc(20), a + 72);
}

TEST_F(HeapAllocatorTest, DamagedHeaderReleasesWhatItSays) {
  Init();
  Alloc(1);
  const uint32_t a = Alloc(100);
  const uint32_t b = Alloc(100);
  Alloc(8);
  // The head of a is overwritten to cover b as well.
  PutU32(a - 4, 224u | 1u);
  Free(a);
  ASSERT_EQ(UnsortedChunks().size(), 1u);
  EXPECT_EQ(ChunkSize(a), 224u);
  const uint32_t again = Alloc(205);
  EXPECT_EQ(again, a);
  EXPECT_LT(b, again + 205);  // the block now spans b, which its owner still holds
}

TEST_F(HeapAllocatorTest, OperationsWriteOnlyTheRecordRegionAndCounter) {
  Init();
  const auto snapshot = Snapshot();
  std::vector<uint32_t> blocks;
  for (uint32_t i = 0; i < 40; ++i) blocks.push_back(Alloc(i * 37));
  for (uint32_t i = 0; i < 40; i += 2) Free(blocks[i]);
  Realloc(blocks[1], 3000);
  Aligned(512, 70);
  EXPECT_TRUE(snapshot.ChangesOutside({{kHeap, eh::kRecordSize}, {kRegion, kRegionSize}, {kFreed, 8}}).empty());
}

// A long seeded run of allocations, releases, resizes and aligned allocations of many sizes. The model holds the
// live blocks with the bytes written into each; after every step batch the heap's chunks must tile the region
// exactly, its in-use chunks must be the model's live blocks, every free chunk must be in a bin of its size or a
// fast bin, no two free chunks may touch, and every block's bytes must be intact.
class HeapModelTest : public HeapAllocatorTest {
 protected:
  struct Live {
    uint32_t bytes;
    uint32_t alignment;
    uint8_t fill;
  };
  std::map<uint32_t, Live> live;

  void CheckHeap() {
    const uint32_t first = FirstChunk();
    const uint32_t end = kRegion + kRegionSize;
    std::set<uint32_t> fast, binned;
    for (uint32_t i = 0; i < 11; ++i) {
      for (uint32_t p = FastBin(i); p != 0; p = U32(p + 8)) {
        ASSERT_TRUE(fast.insert(p).second) << "fast list loops";
        ASSERT_EQ(ChunkSize(p + 8), 16 + 8 * i);
      }
    }
    for (uint32_t i = 1; i < 96; ++i) {
      const uint32_t bin = kHeap + 48 + 8 * i;
      bool any = false;
      for (uint32_t p = U32(bin + 8); p != bin; p = U32(p + 8)) {
        ASSERT_TRUE(binned.insert(p).second) << "bin list loops";
        ASSERT_EQ(U32(U32(p + 8) + 12), p) << "broken backward link";
        const uint32_t size = ChunkSize(p + 8);
        if (i >= 2) ASSERT_EQ(size < 256 ? size >> 3 : eh::Heap_LargeBinIndex(size), i);
        any = true;
      }
      if (any && i >= 2) {
        ASSERT_NE(U32(kHeap + eh::kBinMap + 4 * (i >> 5)) & (1u << (i & 31)), 0u) << "bin " << i;
      }
    }
    std::set<uint32_t> seen;
    uint64_t in_use = 0;
    bool previous_free = false;
    uint32_t p = first;
    while (p != Top()) {
      ASSERT_LT(p, end);
      const uint32_t size = ChunkSize(p + 8);
      ASSERT_GE(size, 16u);
      ASSERT_EQ(size % 16, 0u);
      ASSERT_EQ((Head(p + 8) & 1u) == 0, previous_free) << std::hex << p;
      const bool is_free = binned.count(p) != 0;
      ASSERT_EQ((U32(p + size + 4) & 1u) == 0, is_free);
      if (is_free) {
        ASSERT_FALSE(previous_free) << "two free chunks touch";
        ASSERT_EQ(U32(p + size), size) << "foot";
      } else if (fast.count(p) == 0) {
        const auto it = live.find(p + 8);
        ASSERT_NE(it, live.end()) << "an in-use chunk the model does not hold at " << std::hex << p;
        const uint32_t nb = eh::RequestToChunk(it->second.bytes);
        ASSERT_GE(size, nb);
        ASSERT_LT(size, nb + 16);
        seen.insert(p + 8);
        in_use += size;
      }
      previous_free = is_free;
      p += size;
    }
    ASSERT_EQ(seen.size(), live.size());
    ASSERT_EQ(Top() + ChunkSize(Top() + 8), end);
    ASSERT_NE(Head(Top() + 8) & 1u, 0u);
    uint64_t free_bytes = ChunkSize(Top() + 8);
    for (uint32_t c : fast) free_bytes += ChunkSize(c + 8);
    for (uint32_t c : binned) free_bytes += ChunkSize(c + 8);
    ASSERT_EQ(free_bytes + in_use, end - first);
  }

  void CheckBytes(uint32_t block, const Live& l, uint32_t bytes) {
    const std::vector<uint8_t> got = Bytes(block, bytes);
    for (uint32_t i = 0; i < bytes; ++i) ASSERT_EQ(got[i], l.fill) << std::hex << block << "+" << i;
  }

  void Place(uint32_t block, uint32_t bytes, uint32_t alignment, uint8_t fill) {
    ASSERT_NE(block, 0u);
    ASSERT_EQ(block % (alignment < 16 ? 16 : alignment), 0u);
    ASSERT_GE(block, kRegion + 16);
    ASSERT_LE(uint64_t{block} + bytes, uint64_t{kRegion} + kRegionSize);
    ASSERT_GE(ChunkSize(block) - 4, bytes);
    std::vector<uint8_t> filled(bytes, fill);
    PutBytes(block, filled);
    live[block] = Live{bytes, alignment, fill};
  }
};

TEST_F(HeapModelTest, LongSeededRunMatchesTheModel) {
  Init();
  std::mt19937 random(20261227u);
  auto below = [&](uint32_t n) { return uint32_t(random() % n); };
  auto size = [&] {
    switch (below(10)) {
      case 0: case 1: case 2: case 3: return below(65);
      case 4: case 5: case 6: return 65 + below(200);
      case 7: case 8: return 256 + below(6000);
      default: return below(20) == 0 ? 0x18000 + below(0x10000) : 6000 + below(20000);
    }
  };
  uint8_t fill = 1;
  for (int step = 0; step < 6000; ++step) {
    const uint32_t op = below(100);
    if (op < 50 || live.empty()) {
      const uint32_t bytes = size();
      const uint32_t block = Alloc(bytes);
      if (block != 0) Place(block, bytes, 16, fill++);
    } else if (op < 85) {
      auto it = live.begin();
      std::advance(it, below(uint32_t(live.size())));
      CheckBytes(it->first, it->second, it->second.bytes);
      Free(it->first);
      live.erase(it);
    } else if (op < 93) {
      auto it = live.begin();
      std::advance(it, below(uint32_t(live.size())));
      const Live old = it->second;
      const uint32_t from = it->first;
      const uint32_t bytes = size();
      const uint32_t block = Realloc(from, bytes);
      if (block != 0) {
        live.erase(it);
        CheckBytes(block, old, std::min(old.bytes, bytes));
        Place(block, bytes, 16, fill++);
      } else {
        CheckBytes(from, old, old.bytes);
      }
    } else {
      const uint32_t alignment = 32u << below(8);
      const uint32_t bytes = size();
      const uint32_t block = Aligned(alignment, bytes);
      if (block != 0) Place(block, bytes, alignment, fill++);
    }
    if (fill == 0) fill = 1;
    if (HasFatalFailure()) return;
    if (step % 50 == 0) {
      CheckHeap();
      if (HasFatalFailure()) return;
    }
  }
  CheckHeap();
  // Releasing everything leaves one free region: after a consolidation all of it is top again.
  while (!live.empty()) {
    Free(live.begin()->first);
    live.erase(live.begin());
  }
  Alloc(300);
  Alloc(0x30000);
  EXPECT_EQ(Top(), FirstChunk() + 304 + ((0x30000u + 19) & ~15u));
}

}  // namespace
