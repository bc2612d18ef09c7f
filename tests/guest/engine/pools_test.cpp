// Fixed-size pools and pool lists: set-up clamps, chunk layout, growth at the limit, refusals, shared sources,
// buffers, the walk and the release of chunks.
#include <gtest/gtest.h>

#include <vector>

#include "guest/engine/pools/pools.h"
#include "guest/engine/pools/routines.h"
#include "tests/guest/engine/engine_test_support.h"

namespace {

namespace pl = guest::pools;

// The pool and list records stand 64 bytes apart, away from the memory the chunks come from and
// from the caller's buffer.
constexpr uint32_t kPool = 0x40000000u;
constexpr uint32_t kPoolB = 0x40000040u;
constexpr uint32_t kSourcePool = 0x40000080u;
constexpr uint32_t kList = 0x400000C0u;
constexpr uint32_t kHeapArea = 0x40100000u;
constexpr uint32_t kBuffer = 0x40200000u;
constexpr uint32_t kCallback = 0x82FF0000u;

// The pool routines run for real and only the memory manager is replaced. An element has two link
// words just before its payload, the previous link at -8 and the next at -4. List heads and links
// hold link addresses, while Alloc and Free deal in payload addresses, 8 higher. A pool keeps a
// free list, an in-use list and a chain of chunks.
class PoolsTest : public engine_test::CallTest {
 protected:
  void SetUp() override {
    CallTest::SetUp();
    InstallTable(guest::routine_lists::engine_pools);
    Stub(guest::addr::Mem_Alloc, [this](vela::PPCContext& c, uint8_t*) {
      // A test sets this flag partway through to make further chunks fail. The 0 is what the pool
      // code takes as no memory.
      if (refuse_memory) {
        c.r3.u64 = 0;
        return;
      }
      const uint32_t block = next_block;
      // Sizes are rounded up to 16, so 404 bytes advance the address by 416. Since Mem_Free is
      // only recorded, no address is handed out twice and chunks can be told apart by address.
      next_block += (c.r3.u32 + 15) & ~15u;
      c.r3.u64 = block;
    });
    Stub(guest::addr::Mem_Free);
  }
  uint32_t Init(uint32_t pool, uint32_t size, uint32_t alignment, uint32_t count, uint32_t growable) {
    return Call(guest::addr::Pool_Init, {pool, size, alignment, count, growable});
  }
  uint32_t Alloc(uint32_t pool) { return Call(guest::addr::Pool_Alloc, {pool}); }
  void Free(uint32_t pool, uint32_t element) { Call(guest::addr::Pool_Free, {pool, element}); }
  // The free list uses the same links, so this walk serves for both lists. It returns payload
  // addresses, and the bound of 1000 ends the walk if broken links form a circle.
  std::vector<uint32_t> InUse(uint32_t head_word) const {
    std::vector<uint32_t> out;
    for (uint32_t link = U32(head_word); link != 0 && out.size() < 1000; link = U32(link + 4)) out.push_back(link + 8);
    return out;
  }

  bool refuse_memory = false;
  uint32_t next_block = kHeapArea;
};

TEST_F(PoolsTest, InitClampsAndLaysOutTheFirstChunk) {
  struct Case {
    uint32_t size, alignment, count, growable;
    uint32_t want_alignment, want_stride, want_count;
  };
  // The alignment is raised to at least 16, and the size, taken as signed, to at least the
  // alignment. The stride is that size plus 8 link bytes, rounded up to the alignment: 32 + 8
  // gives 48, and 0xFFFFFFFF with alignment 64 gives 64 + 8, so 128. A count of 1 becomes 4 if the
  // pool can grow and stays 1 if it cannot.
  for (const Case& c : {Case{32, 4, 8, 1, 16, 48, 8}, Case{4, 1, 16, 1, 16, 32, 16}, Case{0, 16, 4, 1, 16, 32, 4},
                        Case{0xFFFFFFFFu, 64, 2, 0, 64, 128, 2}, Case{100, 32, 1, 1, 32, 128, 4},
                        Case{100, 32, 1, 0, 32, 128, 1}}) {
    // Each case starts again from the same heap address, so the chunk can be compared with
    // kHeapArea.
    next_block = kHeapArea;
    ClearCalls();
    EXPECT_EQ(Init(kPool, c.size, c.alignment, c.count, c.growable), kPool);
    EXPECT_EQ(U32(kPool + pl::kAlignment), c.want_alignment) << c.size;
    EXPECT_EQ(U32(kPool + pl::kPayload), c.want_stride - 8) << c.size;
    EXPECT_EQ(U32(kPool + pl::kPerChunk), c.want_count) << c.size;
    EXPECT_EQ(U32(kPool + pl::kAllocMode), 0xFFFFFFFFu);
    EXPECT_EQ(U8(kPool + pl::kGrowable), c.growable);
    EXPECT_EQ(U32(kPool + pl::kFixedBuffer), 0u);
    const auto calls = CallsTo(guest::addr::Mem_Alloc);
    ASSERT_EQ(calls.size(), 1u);
    // Besides the elements, the chunk needs 4 bytes for its link to the next chunk and room to
    // align the first payload. The first case asks for 8 x 48 + 16 + 4 = 404 bytes.
    EXPECT_EQ(calls[0].r3(), c.want_count * c.want_stride + c.want_alignment + 4);
    const uint32_t chunk = U32(kPool + pl::kChunkList);
    EXPECT_EQ(chunk, kHeapArea);
    const uint32_t first = U32(kPool + pl::kFreeList);
    // The payload is aligned, not the link before it. With the chunk at 0x40100000 and alignment
    // 16, the sum 0x4010001B rounds down to 0x40100010, and the first link is at 0x40100008.
    EXPECT_EQ(first, ((chunk + 4 + c.want_alignment + 7) & (0u - c.want_alignment)) - 8);
    EXPECT_EQ((first + 8) % c.want_alignment, 0u);
    // 12 bytes must fit ahead of the first payload: the chunk's own link word and the element's
    // two links.
    EXPECT_GE(first + 8, chunk + 12);
    // The free list runs through every element of the chunk, one stride apart.
    std::vector<uint32_t> links = InUse(kPool + pl::kFreeList);
    ASSERT_EQ(links.size(), c.want_count);
    for (uint32_t i = 0; i < links.size(); ++i) {
      EXPECT_EQ(links[i], first + 8 + i * c.want_stride);
      // The previous links mirror the next links, and 0 marks the head.
      EXPECT_EQ(U32(links[i] - 8), i == 0 ? 0u : links[i - 1] - 8);
    }
  }
}

TEST_F(PoolsTest, GrowthAtTheLimitAndRefusals) {
  Init(kPool, 32, 4, 8, 1);
  std::vector<uint32_t> got;
  for (int i = 0; i < 8; ++i) got.push_back(Alloc(kPool));
  EXPECT_EQ(U32(kPool + pl::kFreeList), 0u);
  // Emptying the free list does not bring on a new chunk. The pool grows at the next allocation.
  EXPECT_EQ(CallsTo(guest::addr::Mem_Alloc).size(), 1u);
  const uint32_t first_chunk = U32(kPool + pl::kChunkList);
  const uint32_t ninth = Alloc(kPool);
  EXPECT_NE(ninth, 0u);
  EXPECT_EQ(CallsTo(guest::addr::Mem_Alloc).size(), 2u);
  const uint32_t second_chunk = U32(kPool + pl::kChunkList);
  EXPECT_NE(second_chunk, first_chunk);
  // The first word of a chunk links to the older one, and the release follows this chain.
  EXPECT_EQ(U32(second_chunk), first_chunk);  // newest chunk first
  EXPECT_EQ(U32(kPool + pl::kInUseCount), 9u);

  // A pool that cannot grow refuses the ninth and changes nothing.
  Init(kPoolB, 32, 4, 8, 0);
  for (int i = 0; i < 8; ++i) EXPECT_NE(Alloc(kPoolB), 0u);
  // The snapshot is taken with the pool already full, so even a count that was raised and left
  // behind would show up as a change.
  const auto snapshot = Snapshot();
  EXPECT_EQ(Alloc(kPoolB), 0u);
  EXPECT_TRUE(snapshot.Changes().empty());
  EXPECT_EQ(U32(kPoolB + pl::kInUseCount), 8u);

  // No memory for a further chunk: the pool stays as it was and the allocation finds nothing.
  refuse_memory = true;
  // The second chunk holds eight elements and the ninth allocation took one, so seven more use it
  // up and bring the count to 16.
  for (int i = 0; i < 7; ++i) Alloc(kPool);
  EXPECT_EQ(U32(kPool + pl::kFreeList), 0u);
  EXPECT_EQ(Alloc(kPool), 0u);
  EXPECT_EQ(U32(kPool + pl::kChunkList), second_chunk);
  EXPECT_EQ(U32(kPool + pl::kInUseCount), 16u);
}

TEST_F(PoolsTest, ListsAreNewestFirstAndFreesComeBackFirst) {
  Init(kPool, 16, 16, 4, 0);
  const uint32_t a = Alloc(kPool), b = Alloc(kPool), c = Alloc(kPool);
  EXPECT_EQ(InUse(kPool + pl::kInUseList), (std::vector<uint32_t>{c, b, a}));
  // Freeing the head makes its successor the head with no previous link.
  Free(kPool, c);
  EXPECT_EQ(InUse(kPool + pl::kInUseList), (std::vector<uint32_t>{b, a}));
  EXPECT_EQ(U32(b - 8), 0u);
  // Here a is the tail. The free list now starts with a, then c, so the next two allocations
  // return them in that order.
  Free(kPool, a);
  EXPECT_EQ(Alloc(kPool), a);
  EXPECT_EQ(Alloc(kPool), c);
  // The in-use list is c, a, b by now, so this takes away the oldest entry and leaves the two
  // before it linked.
  Free(kPool, b);
  EXPECT_EQ(InUse(kPool + pl::kInUseList), (std::vector<uint32_t>{c, a}));
  Free(kPool, c);
  Free(kPool, a);
  EXPECT_EQ(U32(kPool + pl::kInUseList), 0u);
  EXPECT_EQ(U32(kPool + pl::kInUseCount), 0u);
  EXPECT_EQ(InUse(kPool + pl::kFreeList).size(), 4u);
}

TEST_F(PoolsTest, SharedPoolsUseTheSourceSupply) {
  Init(kSourcePool, 24, 16, 4, 1);
  // A shared pool copies the source's layout but keeps its own in-use list and count. Its elements
  // come from the free list of the source and go back there.
  pl::Pool_InitShared(base(), kPool, kSourcePool);
  pl::Pool_InitShared(base(), kPoolB, kSourcePool);
  EXPECT_EQ(U32(kPool + pl::kSource), kSourcePool);
  EXPECT_EQ(U32(kPool + pl::kPayload), U32(kSourcePool + pl::kPayload));
  EXPECT_EQ(U8(kPool + pl::kGrowable), 1u);
  const uint32_t x = Alloc(kPool);
  Alloc(kPoolB);
  EXPECT_EQ(U32(kPool + pl::kInUseCount), 1u);
  EXPECT_EQ(U32(kPoolB + pl::kInUseCount), 1u);
  EXPECT_EQ(U32(kSourcePool + pl::kInUseCount), 0u);
  Free(kPool, x);
  // The element freed through one shared pool comes straight back through the other, as both use
  // one free list.
  EXPECT_EQ(Alloc(kPoolB), x);
  // The source grows for them; a shared pool asked to grow itself leaves its marker.
  for (int i = 0; i < 3; ++i) EXPECT_NE(Alloc(kPoolB), 0u);
  EXPECT_EQ(CallsTo(guest::addr::Mem_Alloc).size(), 2u);
  pl::Pool_Grow(ctx(), base(), kPool, guest::addr::Pool_Alloc);
  EXPECT_EQ(U32(kPool + pl::kFreeList), pl::kNoGrowthMarker);
  // Releasing a shared pool frees nothing; the source frees its two chunks, each link read before its release.
  ClearCalls();
  Call(guest::addr::Pool_Destroy, {kPool});
  EXPECT_TRUE(CallsTo(guest::addr::Mem_Free).empty());
  // Both chunk addresses are read ahead of the release for comparison with the recorded frees.
  const uint32_t newest = U32(kSourcePool + pl::kChunkList);
  const uint32_t oldest = U32(newest);
  // Through the release's second entry, which continues in the first; the record keeps its words.
  const auto before = Snapshot();
  Call(guest::addr::Pool_DestroyThunk, {kSourcePool});
  EXPECT_EQ(Targets(Calls()), (std::vector<uint32_t>{guest::addr::Mem_Free, guest::addr::Mem_Free}));
  const auto frees = CallsTo(guest::addr::Mem_Free);
  ASSERT_EQ(frees.size(), 2u);
  EXPECT_EQ(frees[0].r3(), newest);
  EXPECT_EQ(frees[1].r3(), oldest);
  // The release does not clear the pool's words, so its chunk list still names freed memory.
  // Pool_ForgetChunks is the separate step that clears the source and chunk words of a record.
  EXPECT_TRUE(before.Changes().empty()) << pugil::testing::DescribeChanges(before.Changes());
  pl::Pool_ForgetChunks(base(), kPool);
  EXPECT_EQ(U32(kPool + pl::kSource), 0u);
  EXPECT_EQ(U32(kPool + pl::kChunkList), 0u);
}

TEST_F(PoolsTest, BufferPools) {
  EXPECT_EQ(Call(guest::addr::Pool_InitInBuffer, {kPool, 24, 16, kBuffer, 1000}), kPool);
  EXPECT_EQ(U32(kPool + pl::kPayload), 24u);
  // The overhead is the same as for an allocated chunk: 30 elements need 30 x 32 + 16 + 4 = 980
  // bytes, and 31 would need 1012.
  EXPECT_EQ(U32(kPool + pl::kPerChunk), 30u);
  EXPECT_EQ(U32(kPool + pl::kChunkList), kBuffer);
  EXPECT_TRUE(CallsTo(guest::addr::Mem_Alloc).empty());
  uint32_t last = 0;
  for (int i = 0; i < 30; ++i) {
    last = Alloc(kPool);
    ASSERT_NE(last, 0u);
  }
  // The last payload has to end inside the buffer, since nothing past it belongs to the pool.
  EXPECT_LE(last + 24, kBuffer + 1000);
  EXPECT_EQ(Alloc(kPool), 0u);
  // The buffer stays the caller's, so it is not freed although the chunk list names it.
  Call(guest::addr::Pool_Destroy, {kPool});
  EXPECT_TRUE(CallsTo(guest::addr::Mem_Free).empty());
  // A buffer without room for one element gives an empty pool instead of links past its end.
  const auto snapshot = Snapshot();
  // 40 bytes less the overhead of 20 leave less than one stride of 32, so the count is 0.
  Call(guest::addr::Pool_InitInBuffer, {kPoolB, 24, 16, kBuffer + 0x1000, 40});
  EXPECT_EQ(U32(kPoolB + pl::kPerChunk), 0u);
  EXPECT_EQ(Alloc(kPoolB), 0u);
  EXPECT_TRUE(snapshot.ChangesOutside({{kPoolB, pl::kPoolSize}}).empty());
  // 10 bytes are fewer than the overhead alone. An unsigned subtraction would wrap here and give a
  // huge count.
  Call(guest::addr::Pool_InitInBuffer, {kPoolB, 24, 16, kBuffer + 0x1000, 10});
  EXPECT_EQ(U32(kPoolB + pl::kPerChunk), 0u);
}

TEST_F(PoolsTest, TheWalkAndTheReleaseStandAtTheirAddresses) {
  Init(kPool, 16, 16, 4, 0);
  const uint32_t a = Alloc(kPool), b = Alloc(kPool);
  std::vector<uint32_t> seen;
  Stub(kCallback, [&](vela::PPCContext& cx, uint8_t*) {
    seen.push_back(cx.r3.u32);
    EXPECT_EQ(cx.r4.u32, 0x55u);
    // A result other than zero keeps the walk going, and the walk itself returns 0 at its end.
    cx.r3.u64 = 1;
  });
  EXPECT_EQ(Call(guest::addr::List_ForEach, {kPool, kCallback, 0x55}), 0u);
  EXPECT_EQ(seen, (std::vector<uint32_t>{b, a}));
  ClearCalls();
  const uint32_t chunk = U32(kPool + pl::kChunkList);
  const auto before = Snapshot();
  Call(guest::addr::Pool_Release, {kPool});
  EXPECT_EQ(pugil::testing::Targets(Calls()), (std::vector<uint32_t>{guest::addr::Mem_Free}));
  EXPECT_EQ(Calls().at(0).r3(), chunk);
  EXPECT_EQ(U32(kPool + pl::kChunkList), chunk) << "the record keeps its words";
  // The routine may use its stack frame, but no byte of the pool record or the chunk may change.
  EXPECT_TRUE(before.ChangesOutside({{kStackTop - kStackSize, kStackSize}}).empty());
}

TEST_F(PoolsTest, ForEachVisitsNewestFirstAndMayFreeTheCurrent) {
  Init(kPool, 16, 16, 4, 0);
  const uint32_t a = Alloc(kPool), b = Alloc(kPool), c = Alloc(kPool);
  std::vector<uint32_t> seen;
  Stub(kCallback, [&](vela::PPCContext& cx, uint8_t*) {
    seen.push_back(cx.r3.u32);
    EXPECT_EQ(cx.r4.u32, 0x1234u);
    // The element is saved first because r3 is also the result register and is overwritten next.
    const uint32_t element = cx.r3.u32;
    cx.r3.u64 = 1;
    if (element == b) {
      // Freeing b puts it on the free list and rewrites its next link. The walk still reaches a
      // only because it reads the next link before it calls back.
      Free(kPool, b);
      // The callback's result is set again, because Free runs a guest routine that can leave
      // something else in r3.
      cx.r3.u64 = 1;
    }
  });
  ctx().r3.u64 = ~0ull;
  EXPECT_EQ(Call(guest::addr::Pool_ForEach, {kPool, kCallback, 0x1234}), 0u);
  EXPECT_EQ(ctx().r3.u64, 0u);
  EXPECT_EQ(seen, (std::vector<uint32_t>{c, b, a}));
  // A zero result stops the walk.
  seen.clear();
  Stub(kCallback, [&](vela::PPCContext& cx, uint8_t*) {
    seen.push_back(cx.r3.u32);
    cx.r3.u64 = 0x100;  // low byte 0 is not a stop: the whole word is tested
  });
  Call(guest::addr::Pool_ForEach, {kPool, kCallback, 0});
  // The first walk freed b, so only two elements are left to visit.
  EXPECT_EQ(seen, (std::vector<uint32_t>{c, a}));
  seen.clear();
  Stub(kCallback, [&](vela::PPCContext& cx, uint8_t*) {
    seen.push_back(cx.r3.u32);
    cx.r3.u64 = 0;
  });
  Call(guest::addr::Pool_ForEach, {kPool, kCallback, 0});
  EXPECT_EQ(seen, (std::vector<uint32_t>{c}));
}

TEST_F(PoolsTest, PoolListsDrawOnTheirPoolWithoutCounting) {
  Init(kSourcePool, 16, 16, 4, 0);
  // A pool list is two words, a head and the address of its pool. It has no count of its own.
  Call(guest::addr::PoolList_Init, {kList, kSourcePool});
  EXPECT_EQ(U32(kList), 0u);
  EXPECT_EQ(U32(kList + 4), kSourcePool);
  std::vector<uint32_t> got;
  for (int i = 0; i < 4; ++i) got.push_back(Call(guest::addr::PoolList_Alloc, {kList}));
  // The pool is fixed at four elements, so the fifth request gets 0.
  EXPECT_EQ(Call(guest::addr::PoolList_Alloc, {kList}), 0u);
  EXPECT_EQ(InUse(kList), (std::vector<uint32_t>{got[3], got[2], got[1], got[0]}));
  EXPECT_EQ(U32(kSourcePool + pl::kInUseCount), 0u);
  // This element lies in the middle of the list, so the links of both neighbours, got[3] and
  // got[1], have to be joined.
  Call(guest::addr::PoolList_Free, {kList, got[2]});
  EXPECT_EQ(InUse(kList), (std::vector<uint32_t>{got[3], got[1], got[0]}));
  // The free list head holds the link address, 8 below the payload.
  EXPECT_EQ(U32(kSourcePool + pl::kFreeList), got[2] - 8);
  EXPECT_EQ(Call(guest::addr::PoolList_Alloc, {kList}), got[2]);
  EXPECT_EQ(U32(kSourcePool + pl::kInUseCount), 0u);
}

// A list on a growable pool grows that pool when its free list runs out: a second chunk from the memory
// manager, newest first, whose first element the list takes; the pool's count stays 0. Without memory for a
// further chunk the list finds nothing.
TEST_F(PoolsTest, APoolListGrowsAGrowablePool) {
  Init(kSourcePool, 16, 16, 4, 1);
  Call(guest::addr::PoolList_Init, {kList, kSourcePool});
  std::vector<uint32_t> got;
  for (int i = 0; i < 4; ++i) got.push_back(Call(guest::addr::PoolList_Alloc, {kList}));
  EXPECT_EQ(U32(kSourcePool + pl::kFreeList), 0u);
  const uint32_t first_chunk = U32(kSourcePool + pl::kChunkList);
  ASSERT_EQ(CallsTo(guest::addr::Mem_Alloc).size(), 1u);
  const uint32_t fifth = Call(guest::addr::PoolList_Alloc, {kList});
  ASSERT_EQ(CallsTo(guest::addr::Mem_Alloc).size(), 2u);
  // A further chunk is as large as the first: 4 x 32 + 16 + 4 = 148 bytes.
  EXPECT_EQ(CallsTo(guest::addr::Mem_Alloc)[1].r3(), CallsTo(guest::addr::Mem_Alloc)[0].r3());
  const uint32_t second_chunk = U32(kSourcePool + pl::kChunkList);
  EXPECT_NE(second_chunk, first_chunk);
  EXPECT_EQ(U32(second_chunk), first_chunk);
  EXPECT_EQ(fifth, ((second_chunk + 4 + 16 + 7) & ~15u));  // the new chunk's first element
  EXPECT_EQ(InUse(kList), (std::vector<uint32_t>{fifth, got[3], got[2], got[1], got[0]}));
  // The next free element is one stride of 32 bytes after the one just taken.
  EXPECT_EQ(U32(kSourcePool + pl::kFreeList), fifth - 8 + 32);
  EXPECT_EQ(U32(kSourcePool + pl::kInUseCount), 0u);

  refuse_memory = true;
  // Three elements of the second chunk are still free, so a refusal by the memory manager shows
  // only at the fourth request.
  for (int i = 0; i < 3; ++i) EXPECT_NE(Call(guest::addr::PoolList_Alloc, {kList}), 0u);
  EXPECT_EQ(Call(guest::addr::PoolList_Alloc, {kList}), 0u);
  EXPECT_EQ(U32(kSourcePool + pl::kChunkList), second_chunk);
  EXPECT_EQ(InUse(kList).size(), 8u);
}

}  // namespace
