// Scoped heap levels and their pool sets: opening levels, the scoped allocator entries, the grow and take
// routines of the item pools and the release by size class.
#include <gtest/gtest.h>

#include <vector>

#include "guest/engine/memory/routines.h"
#include "tests/guest/engine/engine_test_support.h"

namespace {

using engine_test::Targets;
using pugil::testing::GuestTest;
namespace addr = guest::addr;

// The depth counts the open levels. The current pointers name the heap record and pool set of
// level depth - 1, at kHeapRecords + 916 * n and kPoolSets + 208 * n, and are 0 when no level is
// open.
constexpr uint32_t kCurrentHeap = 0x847F9CE4u;
constexpr uint32_t kDepth = 0x847F9CE8u;
constexpr uint32_t kCurrentPools = 0x847F9CECu;
constexpr uint32_t kScopedAllocCount = 0x847F9CF0u;
constexpr uint32_t kHeapRecords = 0x847F9CF8u;
constexpr uint32_t kPoolSets = 0x847F9918u;
constexpr uint32_t kSystemAllocByte = 0x8480BD05u;
constexpr uint32_t kAllocatorPtr = 0x83A4E920u;
constexpr uint32_t kAllocatorRecord = 0x83A50000u;

class ScopedLevelsTest : public GuestTest {
 protected:
  // Opening a level calls these three routines in this order. Only the first one's answer is set
  // here, because it becomes the result of the whole operation.
  void StubLevelOpening(uint32_t open_result) {
    Stub(addr::ScopedHeap_Open, [=](vela::PPCContext& c, uint8_t*) { c.r3.u64 = open_result; });
    Stub(addr::PoolSet_Init);
    Stub(addr::Allocator_SelectScoped);
  }
  // The allocator record in use hands out 4096-byte chunks from `next` on.
  void UseChunkAllocator(uint32_t first_chunk) {
    next_chunk_ = first_chunk;
    // A grow routine finds its allocate routine through this pointer and the first word of the
    // record, so both have to be in place before an item pool can grow.
    PutU32(kAllocatorPtr, kAllocatorRecord);
    PutU32(kAllocatorRecord, addr::ScopedHeap_Alloc);
    Stub(addr::ScopedHeap_Alloc, [this](vela::PPCContext& c, uint8_t*) {
      c.r3.u64 = next_chunk_;
      next_chunk_ += 0x1000;
    });
  }
  uint32_t next_chunk_ = 0;
};

TEST_F(ScopedLevelsTest, OpeningALevelMakesItsHeapAndPoolSetCurrent) {
  struct Case {
    const char* name;
    int32_t depth;
    uint8_t byte, settings_byte;
    uint32_t open_result;
    uint32_t system;
  };
  const Case cases[] = {
      {"first level, engine heaps", 0, 0, 0, 1, 0},
      {"second level, C runtime by request", 1, 1, 0, 1, 1},
      {"fourth level, C runtime by setting", 3, 0, 1, 1, 1},
      {"no memory", 0, 0, 0, 0, 0},
      // The depth is never tested: a fifth or sixth level takes the places past the four records, and a
      // depth below zero the places before them.
      {"fifth level", 4, 0, 0, 1, 0},
      {"sixth level", 5, 0, 0, 1, 0},
      {"a depth below zero", -1, 0, 0, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ClearCalls();
    PutU32(kDepth, uint32_t(c.depth));
    PutU8(kSystemAllocByte, c.settings_byte);
    StubLevelOpening(c.open_result);
    ctx().r3.u64 = 0x100000;
    ctx().r4.u64 = 0xFF00u | c.byte;  // only the low byte counts
    Run(guest::Mem_CreateScopedHeap);
    // The arithmetic is unsigned and wraps on purpose: for depth -1 the product is 2^32 - 916, and
    // the sum lands 916 bytes below kHeapRecords. The pool set address is worked out in the same
    // way.
    const uint32_t heap = kHeapRecords + 916u * uint32_t(c.depth);
    const uint32_t pools = kPoolSets + 208u * uint32_t(c.depth);
    EXPECT_EQ(ctx().r3.u32, c.open_result);
    // The no-memory case passes through the same checks: the depth still goes up, the pointers
    // still move and the pool set is still initialised. The result 0 is what tells the caller that
    // the heap was not opened.
    EXPECT_EQ(U32(kDepth), uint32_t(c.depth + 1));
    EXPECT_EQ(U32(kCurrentHeap), heap);
    EXPECT_EQ(U32(kCurrentPools), pools);
    ASSERT_EQ(Targets(Calls()),
              (std::vector<uint32_t>{addr::ScopedHeap_Open, addr::PoolSet_Init, addr::Allocator_SelectScoped}));
    EXPECT_EQ(Calls()[0].r3(), heap);
    EXPECT_EQ(Calls()[0].r4(), 0x100000u);
    // This is 1 when either the low byte of r4 or the settings byte is nonzero, so the setting can
    // turn the C runtime on but a zero request cannot turn it off.
    EXPECT_EQ(Calls()[0].r5(), c.system);
    EXPECT_EQ(Calls()[1].r3(), pools);
  }
}

// Closing a level past the fourth closes its records and makes the level below it current, whatever its
// depth; closing the last level leaves none current.
TEST_F(ScopedLevelsTest, ClosingALevelMakesTheOneBelowItCurrentAtAnyDepth) {
  Stub(addr::ScopedHeap_Close);
  // Depth 6 has index 5 as its innermost level and goes back to index 4. Depth 1 has index 0 and
  // no level below it, so both pointers become 0.
  for (const int32_t depth : {6, 5, 1}) {
    SCOPED_TRACE(depth);
    ClearCalls();
    const uint32_t innermost = kHeapRecords + 916u * uint32_t(depth - 1);
    PutU32(kDepth, uint32_t(depth));
    PutU32(kCurrentHeap, innermost);
    PutU32(kCurrentPools, kPoolSets + 208u * uint32_t(depth - 1));
    ctx().r3.u64 = 0x1000;
    ctx().r4.u64 = 0;
    Run(guest::Mem_DestroyScopedHeap);
    ASSERT_EQ(Targets(Calls()), std::vector<uint32_t>{addr::ScopedHeap_Close});
    EXPECT_EQ(Calls()[0].r3(), innermost);
    EXPECT_EQ(U32(kDepth), uint32_t(depth - 1));
    EXPECT_EQ(U32(kCurrentHeap), depth > 1 ? kHeapRecords + 916u * uint32_t(depth - 2) : 0u);
    EXPECT_EQ(U32(kCurrentPools), depth > 1 ? kPoolSets + 208u * uint32_t(depth - 2) : 0u);
  }
}

TEST_F(ScopedLevelsTest, ScopedAllocationCountsEveryCallAndUsesTheCurrentHeap) {
  Stub(addr::Heap_Alloc, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 0x41000040u; });
  Stub(addr::Heap_Free);
  // Starting at 9 shows that the counter is incremented, to 10 and then 11. The free between the
  // two allocations does not change it.
  PutU32(kScopedAllocCount, 9);
  ctx().r3.u64 = 0x80;
  Run(guest::ScopedHeap_Alloc);
  EXPECT_EQ(ctx().r3.u32, 0u);
  EXPECT_EQ(U32(kScopedAllocCount), 10u) << "counted with no level open";
  ctx().r3.u64 = 0x41000040u;
  Run(guest::ScopedHeap_Free);
  // With no level open a free is dropped without reaching the heap, even for an address that looks
  // like a block.
  EXPECT_TRUE(Calls().empty());

  PutU32(kCurrentHeap, kHeapRecords);
  ctx().r3.u64 = 0x80;
  Run(guest::ScopedHeap_Alloc);
  EXPECT_EQ(ctx().r3.u32, 0x41000040u);
  EXPECT_EQ(U32(kScopedAllocCount), 11u);
  ctx().r3.u64 = 0x41000040u;
  Run(guest::ScopedHeap_Free);
  ASSERT_EQ(Targets(Calls()), (std::vector<uint32_t>{addr::Heap_Alloc, addr::Heap_Free}));
  EXPECT_EQ(Calls()[0].r3(), kHeapRecords);
  // The entry takes the size in r3, but the heap routine expects the heap there, so the size moves
  // on to r4. The free moves its address in the same way.
  EXPECT_EQ(Calls()[0].r4(), 0x80u);
  EXPECT_EQ(Calls()[1].r3(), kHeapRecords);
  EXPECT_EQ(Calls()[1].r4(), 0x41000040u);
}

TEST_F(ScopedLevelsTest, GrowAddsOneChunkOfItemsLastItemFirst) {
  struct Case {
    vela::PPCFunc* grow;
    uint32_t size, count;
  };
  // The counts are what fits below the link word at +4092: 104 * 39 = 4056, 52 * 78 = 4056 and 84
  // * 48 = 4032. One item more would need 4160, 4108 or 4116 bytes.
  for (const Case& c : {Case{guest::Pool_Grow104, 104, 39}, Case{guest::Pool_Grow52, 52, 78},
                        Case{guest::Pool_Grow84, 84, 48}}) {
    SCOPED_TRACE(c.size);
    ClearCalls();
    UseChunkAllocator(0x42000000u);
    constexpr uint32_t kPool = 0x83A51000u;
    // The pool starts with an empty free list, an earlier chunk, a capacity of 5 and 2 items
    // taken, so the test can tell fields that are added to from fields that are replaced or left
    // alone.
    PutWords(kPool, {0, 0x41FFF000u, 5, 2});
    auto snap = Snapshot();
    ctx().r3.u64 = kPool;
    Run(c.grow);
    ASSERT_EQ(Calls().size(), 1u);
    EXPECT_EQ(Calls()[0].r3(), 4096u);
    EXPECT_EQ(Calls()[0].r4(), 16u);
    EXPECT_EQ(Calls()[0].r5(), 1u);
    EXPECT_EQ(Calls()[0].r6(), 0u);
    // Items are linked from the highest address down: for 104 bytes the head is 0x42000000 + 104 *
    // 38 = 0x42000F70.
    const uint32_t last = 0x42000000u + c.size * (c.count - 1);
    EXPECT_EQ(U32(kPool), last);
    EXPECT_EQ(U32(kPool + 4), 0x42000000u);
    EXPECT_EQ(U32(0x42000000u + 4092), 0x41FFF000u) << "the chunk links the previous one";
    EXPECT_EQ(U32(kPool + 8), 5 + c.count);
    // Growing adds capacity but takes nothing, so the 2 stays.
    EXPECT_EQ(U32(kPool + 12), 2u);
    EXPECT_EQ(U32(0x42000000u), 0u) << "the first item ends the free list";
    EXPECT_EQ(U32(last), last - c.size);
    EXPECT_LE(c.size * c.count, 4092u);
    // The snapshot confirms that a grow writes nowhere but in the pool record and the new chunk.
    EXPECT_TRUE(snap.ChangesOutside({{kPool, 16}, {0x42000000u, 4096}}).empty());
  }
}

TEST_F(ScopedLevelsTest, TakingItem79OfAClass52PoolGrowsASecondChunk) {
  UseChunkAllocator(0x42000000u);
  // The take calls its grow routine by guest address, so the real one has to be installed there
  // for chunks to be built.
  Install(addr::Pool_Grow52, guest::Pool_Grow52);
  constexpr uint32_t kPool = 0x83A51000u;
  std::vector<uint32_t> items;
  for (int i = 0; i < 79; ++i) {
    ctx().r3.u64 = kPool;
    Run(guest::Pool_Take52);
    items.push_back(ctx().r3.u32);
  }
  // The 78 items of the first chunk come out from offset 52 * 77 = 4004 down to 0. Take 79 finds
  // the list empty and starts again at the top of the second chunk.
  EXPECT_EQ(items[0], 0x42000000u + 52 * 77);
  EXPECT_EQ(items[77], 0x42000000u);
  EXPECT_EQ(items[78], 0x42001000u + 52 * 77);
  // Two chunks of 78 items each, of which 79 are taken.
  EXPECT_EQ(U32(kPool + 8), 156u);
  EXPECT_EQ(U32(kPool + 12), 79u);
  EXPECT_EQ(U32(0x42001000u + 4092), 0x42000000u);
}

TEST_F(ScopedLevelsTest, TakesOfEachSizeGrowWithTheirOwnRoutine) {
  struct Case {
    vela::PPCFunc* take;
    uint32_t grow;
  };
  for (const Case& c : {Case{guest::Pool_Take16, addr::Pool_Grow16}, Case{guest::Pool_Take52, addr::Pool_Grow52},
                        Case{guest::Pool_Take84, addr::Pool_Grow84}}) {
    ClearCalls();
    constexpr uint32_t kPool = 0x83A51000u;
    PutWords(kPool, {0, 0, 0, 0});
    // The stub supplies just a list head, so the address returned and the 1 at +12 come from the
    // take routine.
    Stub(c.grow, [this](vela::PPCContext& x, uint8_t*) { PutU32(x.r3.u32, 0x42000100u); });
    ctx().r3.u64 = kPool;
    Run(c.take);
    EXPECT_EQ(Targets(Calls()), std::vector<uint32_t>{c.grow});
    EXPECT_EQ(ctx().r3.u32, 0x42000100u);
    EXPECT_EQ(U32(kPool + 12), 1u);
  }
}

TEST_F(ScopedLevelsTest, FreedItemsComeBackFirst) {
  constexpr uint32_t kPools = kPoolSets;
  PutU32(kCurrentPools, kPools);
  // Kind 11 is the pool of 84-byte items, at 16 * 11 = 176 bytes into the set.
  const uint32_t pool = kPools + 16 * 11;
  PutWords(pool, {0x42000000u, 0, 48, 3});
  for (uint32_t item : {0x42000100u, 0x42000200u}) {
    ctx().r3.u64 = item;
    ctx().r4.u64 = 11;
    Run(guest::PoolSet_Free);
  }
  // A freed item becomes the new head and its first word is overwritten with the old head, so
  // 0x42000200, freed last, comes back first.
  EXPECT_EQ(U32(pool), 0x42000200u);
  EXPECT_EQ(U32(0x42000200u), 0x42000100u);
  EXPECT_EQ(U32(0x42000100u), 0x42000000u);
  // Each free lowers the taken count by one, from 3 to 1, while the capacity has no part in it.
  EXPECT_EQ(U32(pool + 12), 1u);

  auto snap = Snapshot();
  // Kinds from 13 up, with -1 read as unsigned among them, are ignored before the item or a pool
  // is written.
  for (uint32_t kind : {13u, 0xFFFFFFFFu}) {
    ctx().r3.u64 = 0x42000300u;
    ctx().r4.u64 = kind;
    Run(guest::PoolSet_Free);
  }
  PutU32(kCurrentPools, 0);
  ctx().r3.u64 = 0x42000300u;
  ctx().r4.u64 = 0;
  Run(guest::PoolSet_Free);
  // The test itself cleared the current pool pointer, so those 4 bytes are left out of the
  // comparison.
  EXPECT_TRUE(snap.ChangesOutside({{kCurrentPools, 4}}).empty());
}

}  // namespace
