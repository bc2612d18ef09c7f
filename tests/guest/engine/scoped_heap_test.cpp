// Scoped heaps for XML loads and their node pools.
#include <gtest/gtest.h>

#include <vector>

#include "guest/engine/memory/routines.h"
#include "tests/guest/engine/engine_test_support.h"

namespace {

using engine_test::Targets;
using pugil::testing::GuestTest;

// Addresses of guest globals, with guest routines in the group below. A test writes guest words
// through them, runs one routine and reads the words back, while calls leaving that routine land
// in stubs placed at the routine addresses. A heap record is 916 bytes long: kHeap1 + 916 is
// kHeap2, and scoped level n has its record at kLevelHeap0 + 916 * n.
constexpr uint32_t kHeap1 = 0x847FCB08u;
constexpr uint32_t kHeap2 = 0x847FCE9Cu;
constexpr uint32_t kHeap2Start = 0x847F9CA0u;
constexpr uint32_t kFreeCount = 0x847F9CB8u;
constexpr uint32_t kScopedHeapBytes = 0x847F9CE0u;
constexpr uint32_t kCurrentScopedHeap = 0x847F9CE4u;
constexpr uint32_t kScopedHeapDepth = 0x847F9CE8u;
constexpr uint32_t kCurrentNodePools = 0x847F9CECu;
constexpr uint32_t kLevelHeap0 = 0x847F9CF8u;
// A level's pool set takes 208 bytes, 13 pools of 16 bytes, so pool k of level n is at
// kLevelPools0 + 208 * n + 16 * k. The words of a pool are the head of its free list (+0), its
// newest page (+4), the number of elements in its pages (+8) and the number of elements taken
// (+12).
constexpr uint32_t kLevelPools0 = 0x847F9918u;
constexpr uint32_t kNodePoolMaxSize = 0x847D16F0u;
// This word holds the address of an allocator object, whose first word is the allocate routine. A
// page request therefore needs two loads before the call.
constexpr uint32_t kXmlAllocatorPtr = 0x83A4E920u;
constexpr uint32_t kEngineXmlAllocator = 0x83A4EB0Cu;
constexpr uint32_t kOptionSystemAllocator = 0x8480BD05u;

constexpr uint32_t kHeapAlloc = 0x8245C080u;
constexpr uint32_t kHeapFree = 0x8245BC78u;
constexpr uint32_t kEngineHeapInit = 0x8245C880u;
constexpr uint32_t kEngineHeapReinit = 0x8245C908u;
constexpr uint32_t kEngineHeapClear = 0x8245BC30u;
constexpr uint32_t kXmlAllocatorSet = 0x82412ED8u;
constexpr uint32_t kCrtMalloc = 0x83A00BD0u;
constexpr uint32_t kCrtFree = 0x83A00960u;

// There is one refill and one take routine per element size, not per kind; the eight kinds with
// 52-byte elements share one pair.
constexpr uint32_t kRefill16 = 0x8242CEF0u, kRefill52 = 0x8242CFF0u, kRefill104 = 0x8242CF70u;
constexpr uint32_t kRefill88 = 0x8242D070u, kRefill84 = 0x8242D0F0u, kRefill4 = 0x8242D170u;
constexpr uint32_t kTake16 = 0x8242D9F0u, kTake52 = 0x8242DA90u, kTake104 = 0x8242DA40u;
constexpr uint32_t kTake88 = 0x8242DAE0u, kTake84 = 0x8242DB30u, kTake4 = 0x8242DB80u;

// The allocate routine of the allocator object that the tests install (any guest code address).
constexpr uint32_t kPageAllocate = 0x82FF0000u;
constexpr uint32_t kPageArea = 0x41000000u;

// The two ranges touch: heap 1 ends at 0x40010000, where heap 2 begins. A test picks the owner of
// a block just by choosing its address.
constexpr uint32_t kHeap1Base = 0x40000000u, kHeap1Size = 0x10000u;
constexpr uint32_t kHeap2Base = 0x40010000u, kHeap2Size = 0x20000u;

class ScopedHeapTest : public GuestTest {
 protected:
  // The record of heap 2 is filled in even when heap2_exists is false, and the zero at kHeap2Start
  // is then the one sign that the heap is absent. That exposes a routine that goes by the record's
  // range and skips the start word.
  void LayOutHeaps(bool heap2_exists) {
    for (auto [record, heap_base, size] : {std::tuple{kHeap1, kHeap1Base, kHeap1Size},
                                           std::tuple{kHeap2, kHeap2Base, kHeap2Size}}) {
      // The first 16 bytes of a heap's memory lie in front of the address in +892, and the size in
      // +896 is smaller by the same 16. Heap 1 gets 0x40000010, 0xFFF0 and the end 0x40010000.
      PutU32(record + 892, heap_base + 16);
      PutU32(record + 896, size - 16);
      PutU32(record + 900, heap_base + size);
    }
    PutU32(kHeap2Start, heap2_exists ? kHeap2Base : 0);
  }
  // An allocator object whose allocate routine hands out consecutive 4096-byte pages (or 0 once `fail`).
  void InstallPageAllocator() {
    PutU32(kXmlAllocatorPtr, kEngineXmlAllocator);
    PutU32(kEngineXmlAllocator, kPageAllocate);
    Stub(kPageAllocate, [this](vela::PPCContext& c, uint8_t*) {
      // Before a call, kPageArea + 0x1000 * pages_ is the page that comes next, which the tests
      // use to predict addresses. A refused request does not advance the count.
      c.r3.u64 = fail_pages_ ? 0 : kPageArea + 0x1000u * pages_++;
    });
  }
  // Routines installed here really run and do not appear in Calls(), so a test sees the page
  // request made inside a refill but not the refill itself. The 104-byte refill and the 16, 52 and
  // 84-byte takes are among those left out; tests that reach such a routine stub it.
  void InstallOwnPoolRoutines() {
    Install(kRefill16, guest::NodePool16_Refill);
    Install(kRefill88, guest::NodePool88_Refill);
    Install(kRefill4, guest::NodePool4_Refill);
    Install(kTake104, guest::NodePool104_Take);
    Install(kTake88, guest::NodePool88_Take);
    Install(kTake4, guest::NodePool4_Take);
  }
  // The pool address goes in through r3 and the element comes back in r3, with 0 meaning that
  // there was none.
  uint32_t Take(vela::PPCFunc* take, uint32_t pool) {
    ctx().r3.u64 = pool;
    Run(take);
    return ctx().r3.u32;
  }

  uint32_t pages_ = 0;
  bool fail_pages_ = false;
};

TEST_F(ScopedHeapTest, BuildTakesItsMemoryFromTheEngineHeapsHeap2First) {
  struct Case {
    const char* name;
    bool heap2_exists;
    uint32_t heap1_answer, heap2_answer;
    std::vector<uint32_t> asked;
    uint32_t block;
  };
  // In the third row heap 2 would answer if it were asked, so ignoring the zero start word would
  // show both in the asked list and in the block.
  const Case cases[] = {
      {"heap 2 has room", true, 0x40000100u, 0x40010100u, {kHeap2}, 0x40010100u},
      {"heap 2 full", true, 0x40000100u, 0, {kHeap2, kHeap1}, 0x40000100u},
      {"no heap 2", false, 0x40000100u, 0x40010100u, {kHeap1}, 0x40000100u},
      {"no memory", true, 0, 0, {kHeap2, kHeap1}, 0},
  };
  const uint32_t record = kLevelHeap0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ClearCalls();
    LayOutHeaps(c.heap2_exists);
    // Starting from 0x100 tells an addition from a plain store: 0x100 + 0x8000 = 0x8100.
    PutU32(kScopedHeapBytes, 0x100);
    // A nonzero word here makes two things visible: a successful build has zeroed it before the
    // heap is initialised, and a build that finds no memory has not written to it.
    PutU32(record + 912, 0x696E6974u);
    Stub(kHeapAlloc, [&](vela::PPCContext& x, uint8_t*) {
      // r3 names the heap record being asked, so one stub can play both heaps.
      x.r3.u64 = x.r3.u32 == kHeap1 ? c.heap1_answer : c.heap2_answer;
    });
    // The word is sampled inside the stub because the order of the two steps could not be told
    // after the run.
    bool marker_cleared_first = false;
    Stub(kEngineHeapInit,
         [&](vela::PPCContext&, uint8_t*) { marker_cleared_first = U32(record + 912) == 0; });
    ctx().r3.u64 = record;
    ctx().r4.u64 = 0x8000;
    ctx().r5.u64 = 0x100;  // low byte 0: the engine option decides, and it is 0
    Run(guest::ScopedHeap_Build);
    std::vector<uint32_t> asked;
    for (const auto& call : CallsTo(kHeapAlloc)) asked.push_back(call.r3());
    EXPECT_EQ(asked, c.asked);
    EXPECT_EQ(U32(kScopedHeapBytes), 0x8100u) << "the size counts even when the build fails";
    const auto inits = CallsTo(kEngineHeapInit);
    if (c.block == 0) {
      EXPECT_EQ(ctx().r3.u32, 0u);
      EXPECT_TRUE(inits.empty());
      EXPECT_EQ(U32(record + 912), 0x696E6974u) << "the record stays untouched";
    } else {
      EXPECT_EQ(ctx().r3.u32, 1u);
      ASSERT_EQ(inits.size(), 1u);
      EXPECT_EQ(inits[0].r3(), record);
      EXPECT_EQ(inits[0].r4(), c.block);
      EXPECT_EQ(inits[0].r5(), 0x8000u);
      EXPECT_TRUE(marker_cleared_first);
    }
  }
}

TEST_F(ScopedHeapTest, BuildUsesTheCRuntimeAllocatorWhenChosen) {
  // A nonzero low byte of r5 chooses the C runtime, and with a zero byte the engine option
  // decides. 0x101 has the low byte 1, while the 0x100 of the previous test has the low byte 0 and
  // falls through to the option.
  for (auto [choice, option] : {std::pair{1u, 0}, std::pair{0x101u, 0}, std::pair{0u, 1}}) {
    ClearCalls();
    LayOutHeaps(true);
    PutU8(kOptionSystemAllocator, uint8_t(option));
    Stub(kCrtMalloc, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 0x48000000u; });
    Stub(kEngineHeapInit);
    // This stub is expected to stay unused. A call to it would be recorded and break the exact
    // comparison of the call list.
    Stub(kHeapAlloc);
    ctx().r3.u64 = kLevelHeap0;
    ctx().r4.u64 = 0x4000;
    ctx().r5.u64 = choice;
    Run(guest::ScopedHeap_Build);
    EXPECT_EQ(ctx().r3.u32, 1u);
    ASSERT_EQ(Targets(Calls()), (std::vector<uint32_t>{kCrtMalloc, kEngineHeapInit}));
    EXPECT_EQ(Calls()[0].r3(), 0x4000u);
    EXPECT_EQ(Calls()[1].r4(), 0x48000000u);
  }
}

TEST_F(ScopedHeapTest, TeardownGivesTheMemoryBackAndClearsTheRecord) {
  struct Case {
    const char* name;
    bool heap2_exists;
    uint32_t choice;
    uint32_t first_block;  // the record's word +892
    std::vector<uint32_t> calls;
    uint32_t freed_to;
  };
  // The block to free is first_block - 16, and its address selects the heap: 0x40010110 gives
  // 0x40010100, inside heap 2, while 0x50000010 gives 0x50000000, inside neither. In the last row
  // +892 is 0, which means no block, so the C runtime must not be handed 0 - 16.
  const Case cases[] = {
      {"block of heap 1", true, 0, 0x40000110u, {kHeapFree, kEngineHeapClear}, kHeap1},
      {"block of heap 2", true, 0, 0x40010110u, {kHeapFree, kEngineHeapClear}, kHeap2},
      {"heap 2 gone", false, 0, 0x40010110u, {kEngineHeapClear}, 0},
      {"foreign block", true, 0, 0x50000010u, {kEngineHeapClear}, 0},
      {"C runtime block", true, 1, 0x48000010u, {kCrtFree, kEngineHeapClear}, 0},
      {"never built, C runtime", true, 1, 0, {kEngineHeapClear}, 0},
  };
  // The record of the second level is used, so a routine that worked on the first level instead of
  // on r3 would be noticed.
  const uint32_t record = kLevelHeap0 + 916;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ClearCalls();
    LayOutHeaps(c.heap2_exists);
    PutU32(record + 892, c.first_block);
    PutU32(kScopedHeapBytes, 0x9000);
    Stub(kHeapFree);
    Stub(kCrtFree);
    Stub(kEngineHeapClear);
    ctx().r3.u64 = record;
    ctx().r4.u64 = 0x8000;
    ctx().r5.u64 = c.choice;
    Run(guest::ScopedHeap_Teardown);
    ASSERT_EQ(Targets(Calls()), c.calls);
    // 0x9000 - 0x8000, also in the rows where no memory is given back: the counter follows the
    // size passed in r4, not the outcome of the free.
    EXPECT_EQ(U32(kScopedHeapBytes), 0x1000u);
    // The clear comes last because the address of the block is read from the same record.
    EXPECT_EQ(Calls().back().r3(), record);
    if (c.freed_to != 0) {
      EXPECT_EQ(Calls()[0].r3(), c.freed_to);
      EXPECT_EQ(Calls()[0].r4(), c.first_block - 16);
    }
    if (c.calls[0] == kCrtFree) {
      EXPECT_EQ(Calls()[0].r3(), c.first_block - 16);
    }
    EXPECT_EQ(U64(kFreeCount), 0u) << "the free counter is not touched";
  }
}

TEST_F(ScopedHeapTest, TeardownOfNoRecordDoesNothing) {
  Stub(kHeapFree);
  Stub(kEngineHeapClear);
  // A size is passed along with the null record, so an unchanged counter shows that the routine
  // returns before the subtraction.
  PutU32(kScopedHeapBytes, 0x9000);
  ctx().r3.u64 = 0;
  ctx().r4.u64 = 0x8000;
  Run(guest::ScopedHeap_Teardown);
  EXPECT_TRUE(Calls().empty());
  EXPECT_EQ(U32(kScopedHeapBytes), 0x9000u);
}

TEST_F(ScopedHeapTest, DestroyPopsToThePreviousLevelAndThenToNone) {
  // Depth 2 means that levels 0 and 1 are open, with the current pointers naming the heap record
  // and pool set of level 1. The first pop has to step both back by one stride, 916 and 208 bytes.
  PutU32(kScopedHeapDepth, 2);
  PutU32(kCurrentScopedHeap, kLevelHeap0 + 916);
  PutU32(kCurrentNodePools, kLevelPools0 + 208);
  PutU32(kXmlAllocatorPtr, kEngineXmlAllocator);
  PutU8(kOptionSystemAllocator, 1);
  Stub(guest::addr::ScopedHeap_Teardown);

  ctx().r3.u64 = 0x8000;
  ctx().r4.u64 = 0;
  Run(guest::Mem_DestroyScopedHeap);
  ASSERT_EQ(Calls().size(), 1u);
  EXPECT_EQ(Calls()[0].r3(), kLevelHeap0 + 916);
  EXPECT_EQ(Calls()[0].r4(), 0x8000u);
  EXPECT_EQ(Calls()[0].r5(), 1u) << "a zero choice takes the engine option";
  EXPECT_EQ(U32(kScopedHeapDepth), 1u);
  EXPECT_EQ(U32(kCurrentScopedHeap), kLevelHeap0);
  EXPECT_EQ(U32(kCurrentNodePools), kLevelPools0);

  // r3 and r4 are not set again, so only the record address of this second call is checked.
  Run(guest::Mem_DestroyScopedHeap);
  EXPECT_EQ(Calls().at(1).r3(), kLevelHeap0);
  EXPECT_EQ(U32(kScopedHeapDepth), 0u);
  EXPECT_EQ(U32(kCurrentScopedHeap), 0u);
  EXPECT_EQ(U32(kCurrentNodePools), 0u);
  // Closing the last level leaves the allocator pointer as it was, unlike the heap and pool
  // pointers, which go to 0.
  EXPECT_EQ(U32(kXmlAllocatorPtr), kEngineXmlAllocator);
}

TEST_F(ScopedHeapTest, ResetRebuildsTheInnermostHeapOverItsOwnMemory) {
  Stub(kEngineHeapReinit);
  Stub(guest::addr::NodePools_Prime);
  // Without an open scoped heap there is nothing to rebuild, so the result is 0 and neither the
  // heap nor the pools are touched.
  Run(guest::Mem_ResetScopedHeap);
  EXPECT_EQ(ctx().r3.u32, 0u);
  EXPECT_TRUE(Calls().empty());

  const uint32_t heap = kLevelHeap0 + 916;
  PutU32(kCurrentScopedHeap, heap);
  PutU32(kCurrentNodePools, kLevelPools0 + 208);
  // The reset works out the original block from the record: 0x40000110 - 16 = 0x40000100 and
  // 0x7FF0 + 16 = 0x8000. The pools are primed after the heap has been set up again.
  PutU32(heap + 892, 0x40000110u);
  PutU32(heap + 896, 0x7FF0u);
  Run(guest::Mem_ResetScopedHeap);
  EXPECT_EQ(ctx().r3.u32, 1u);
  ASSERT_EQ(Targets(Calls()), (std::vector<uint32_t>{kEngineHeapReinit, guest::addr::NodePools_Prime}));
  EXPECT_EQ(Calls()[0].r3(), heap);
  EXPECT_EQ(Calls()[0].r4(), 0x40000100u);
  EXPECT_EQ(Calls()[0].r5(), 0x8000u);
  EXPECT_EQ(Calls()[1].r3(), kLevelPools0 + 208);
}

TEST_F(ScopedHeapTest, PrimeEmptiesEveryPoolAndRefillsThemInKindOrder) {
  InstallPageAllocator();
  InstallOwnPoolRoutines();
  for (uint32_t r : {kRefill52, kRefill104, kRefill84}) Stub(r);
  const uint32_t table = kLevelPools0;
  // Garbage in all 52 words of the table reveals a word that the prime fails to clear.
  for (uint32_t w = 0; w < 208; w += 4) PutU32(table + w, 0xCDCDCDCDu);
  ctx().r3.u64 = table;
  Run(guest::NodePools_Prime);

  // One entry per kind, 0 to 12. Kinds 0, 9 and 12 appear as page requests because their refills
  // really run; the others appear as their stubbed refills.
  EXPECT_EQ(Targets(Calls()),
            (std::vector<uint32_t>{kPageAllocate, kRefill52, kRefill52, kRefill52, kRefill104, kRefill52, kRefill52,
                                   kRefill52, kRefill52, kPageAllocate, kRefill52, kRefill84, kPageAllocate}));
  for (const auto& call : Calls()) {
    if (call.target == kPageAllocate) {
      EXPECT_EQ(call.r3(), 4096u);
      EXPECT_EQ(call.r4(), 16u);
      EXPECT_EQ(call.r5(), 1u);
      EXPECT_EQ(call.r6(), 0u);
    }
  }
  const auto refills52 = CallsTo(kRefill52);
  EXPECT_EQ(refills52.at(0).r3(), table + 16);
  EXPECT_EQ(CallsTo(kRefill104).at(0).r3(), table + 64);
  EXPECT_EQ(CallsTo(kRefill84).at(0).r3(), table + 176);
  // The maximum ends at the largest element size among the kinds, the 104 bytes of kind 4.
  EXPECT_EQ(U32(kNodePoolMaxSize), 104u);

  // Pools that the stubbed refills did not fill are left empty.
  EXPECT_EQ(Bytes(table + 16, 16), std::vector<uint8_t>(16, 0));
  // Kind 0: one page of 255 elements of 16 bytes, the highest element first.
  const uint32_t page0 = kPageArea;
  // The last word of a page links to the page before it, which leaves 4092 bytes for elements. At
  // 16 bytes that is 255 elements, numbered 0 to 254, so the head of the list is at offset 16 *
  // 254 = 4064.
  EXPECT_EQ(U32(table + 0), page0 + 16 * 254);
  EXPECT_EQ(U32(table + 4), page0);
  EXPECT_EQ(U32(table + 8), 255u);
  EXPECT_EQ(U32(table + 12), 0u);
  EXPECT_EQ(U32(page0 + 4092), 0u) << "the first page has no predecessor";
  uint32_t walked = 0;
  // The first word of a free element holds the address of the next one, and 0 ends the list.
  for (uint32_t e = U32(table); e != 0; e = U32(e)) ++walked;
  EXPECT_EQ(walked, 255u);
  // Kind 9: 46 elements of 88 bytes; kind 12: 1023 elements of 4 bytes.
  EXPECT_EQ(U32(table + 144), kPageArea + 0x1000 + 88 * 45);
  // 46 * 88 = 4048 bytes fit below the link word; a 47th element would need 4136.
  EXPECT_EQ(U32(table + 152), 46u);
  // 1023 * 4 = 4092, so these elements reach exactly up to the link word.
  EXPECT_EQ(U32(table + 192), kPageArea + 0x2000 + 4 * 1022);
  EXPECT_EQ(U32(table + 200), 1023u);
}

TEST_F(ScopedHeapTest, PrimeKeepsALargerMaximumElementSize) {
  InstallPageAllocator();
  for (uint32_t r : {kRefill16, kRefill52, kRefill104, kRefill88, kRefill84, kRefill4}) Stub(r);
  // 300 is above the 104 of the largest kind, so storing without comparing would lower it.
  PutU32(kNodePoolMaxSize, 300);
  ctx().r3.u64 = kLevelPools0;
  Run(guest::NodePools_Prime);
  EXPECT_EQ(U32(kNodePoolMaxSize), 300u);
}

TEST_F(ScopedHeapTest, TakesRefillWhenThePageIsUsedUp) {
  InstallPageAllocator();
  InstallOwnPoolRoutines();
  struct Case {
    vela::PPCFunc* take;
    uint32_t size;
    uint32_t per_page;
  };
  // The pool record does not hold the element size, which is fixed by the routine called on it.
  // One record can therefore serve both cases once its four words are zeroed.
  const uint32_t pool = kLevelPools0 + 16 * 12;
  for (const Case& c : {Case{guest::NodePool4_Take, 4, 1023}, Case{guest::NodePool88_Take, 88, 46}}) {
    SCOPED_TRACE(c.size);
    for (uint32_t w = 0; w < 16; w += 4) PutU32(pool + w, 0);
    // pages_ runs on between the cases: the 4-byte case starts at page 0x41000000 and the 88-byte
    // case, two pages later, at 0x41002000.
    const uint32_t first_page = kPageArea + 0x1000u * pages_;
    EXPECT_EQ(Take(c.take, pool), first_page + c.size * (c.per_page - 1)) << "an empty pool refills first";
    for (uint32_t i = 1; i < c.per_page; ++i) {
      const uint32_t e = Take(c.take, pool);
      ASSERT_EQ(e, first_page + c.size * (c.per_page - 1 - i));
    }
    // The last element is gone but the capacity is still one page, so the refill waits for the
    // next take.
    EXPECT_EQ(U32(pool + 8), c.per_page);
    const uint32_t second_page = kPageArea + 0x1000u * pages_;
    EXPECT_EQ(Take(c.take, pool), second_page + c.size * (c.per_page - 1));
    EXPECT_EQ(U32(pool + 8), 2 * c.per_page);
    // The count of taken elements runs on across pages: for 88-byte elements it is 47 out of a
    // capacity of 92.
    EXPECT_EQ(U32(pool + 12), c.per_page + 1);
    EXPECT_EQ(U32(pool + 4), second_page);
    EXPECT_EQ(U32(second_page + 4092), first_page) << "pages are linked through their last word";
  }
}

TEST_F(ScopedHeapTest, The104ByteTakeUsesItsOwnRefill) {
  const uint32_t pool = kLevelPools0 + 64;
  // The stub sets the list but not the word at +12, so the 2 found there at the end comes from the
  // takes themselves.
  Stub(kRefill104, [this](vela::PPCContext& c, uint8_t*) {
    PutU32(c.r3.u32, 0x41000068u);  // two elements: 0x41000068 -> 0x41000000 -> end
    PutU32(0x41000068u, 0x41000000u);
    PutU32(0x41000000u, 0);
  });
  EXPECT_EQ(Take(guest::NodePool104_Take, pool), 0x41000068u);
  ASSERT_EQ(CallsTo(kRefill104).size(), 1u);
  EXPECT_EQ(CallsTo(kRefill104)[0].r3(), pool);
  EXPECT_EQ(Take(guest::NodePool104_Take, pool), 0x41000000u);
  EXPECT_EQ(CallsTo(kRefill104).size(), 1u) << "no refill while the free list holds elements";
  EXPECT_EQ(U32(pool + 12), 2u);
}

TEST_F(ScopedHeapTest, ATakeWithoutAPageGivesNothing) {
  InstallPageAllocator();
  InstallOwnPoolRoutines();
  fail_pages_ = true;
  const uint32_t pool = kLevelPools0;
  EXPECT_EQ(Take(guest::NodePool4_Take, pool), 0u);
  // A failed take is not counted, so +12 stays 0 like the other words.
  EXPECT_EQ(Bytes(pool, 16), std::vector<uint8_t>(16, 0));
}

TEST_F(ScopedHeapTest, TakeKindChoosesThePoolAndTakeOfTheKind) {
  const uint32_t takes[] = {kTake16, kTake52, kTake52, kTake52, kTake104, kTake52, kTake52,
                            kTake52, kTake52, kTake88, kTake52, kTake84, kTake4};
  for (uint32_t t : {kTake16, kTake52, kTake104, kTake88, kTake84, kTake4}) {
    // Returning the pool address plus 1 shows which pool was passed and that the result is handed
    // back unchanged.
    Stub(t, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = c.r3.u32 + 1; });
  }
  // The set of the third level proves that the current pointer is followed.
  const uint32_t pools = kLevelPools0 + 2 * 208;
  PutU32(kCurrentNodePools, pools);
  for (uint32_t kind = 0; kind < 13; ++kind) {
    ClearCalls();
    ctx().r3.u64 = kind;
    Run(guest::NodePools_TakeKind);
    ASSERT_EQ(Calls().size(), 1u);
    EXPECT_EQ(Calls()[0].target, takes[kind]) << kind;
    EXPECT_EQ(ctx().r3.u32, pools + 16 * kind + 1);
  }
  ClearCalls();
  // 0xFFFFFFFF is -1 when read as signed, which a signed test for less than 13 would let through.
  for (uint32_t kind : {13u, 0xFFFFFFFFu}) {
    ctx().r3.u64 = kind;
    Run(guest::NodePools_TakeKind);
    EXPECT_EQ(ctx().r3.u32, 0u);
  }
  PutU32(kCurrentNodePools, 0);
  ctx().r3.u64 = 1;
  Run(guest::NodePools_TakeKind);
  EXPECT_EQ(ctx().r3.u32, 0u);
  EXPECT_TRUE(Calls().empty());
}

TEST_F(ScopedHeapTest, InstallXmlAllocatorPointsTheReaderAtTheEngineObject) {
  Stub(kXmlAllocatorSet);
  Run(guest::Mem_InstallXmlAllocator);
  ASSERT_EQ(Calls().size(), 1u);
  EXPECT_EQ(Calls()[0].r3(), kEngineXmlAllocator);
  // The setter sees the test's own return address in the link register, so the routine leaves by a
  // jump; a call would have put an address of its own there.
  EXPECT_EQ(Calls()[0].lr, kTestReturn);
}

}  // namespace
