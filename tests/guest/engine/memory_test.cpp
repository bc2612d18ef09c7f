// The memory manager's frees, counters and library allocation entries.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "guest/engine/memory/routines.h"
#include "tests/guest/engine/engine_test_support.h"

namespace {

using pugil::testing::GuestTest;
using pugil::testing::StubCall;

// Checks how the memory manager chooses a heap and keeps its counters, with the heap routines
// themselves stubbed. The fixture lays out two heap records over adjacent ranges, and a separate
// start word says whether heap 2 exists yet. The stubs answer by the record passed in r3, so the
// call log shows which heap was asked, in which order and with what arguments. Engine entries and
// library entries count in separate 64-bit counters, and the tests check that one kind does not
// move the other's.
constexpr uint32_t kHeap1 = 0x847FCB08u;
constexpr uint32_t kHeap2 = 0x847FCE9Cu;
constexpr uint32_t kPlainAllocFlag = 0x847F9C99u;
// Zero until heap 2 exists. The routines must consult this word before they ask heap 2, since its
// record alone does not tell them.
constexpr uint32_t kHeap2Start = 0x847F9CA0u;
constexpr uint32_t kAllocCount = 0x847F9CB0u;
constexpr uint32_t kFreeCount = 0x847F9CB8u;
constexpr uint32_t kAllocBytes = 0x847F9CC0u;
constexpr uint32_t kLibCallCount = 0x847F9CD0u;
constexpr uint32_t kLibFreeCount = 0x847F9CD8u;

constexpr uint32_t kHeapAlloc = 0x8245C080u;
constexpr uint32_t kHeapFree = 0x8245BC78u;
constexpr uint32_t kHeapAllocAligned = 0x8245C6F0u;
constexpr uint32_t kHeapResize = 0x8245C4B0u;
constexpr uint32_t kMemHeapOfBlock = 0x8242D220u;
constexpr uint32_t kMemFreeChecked = 0x8242D2B0u;
constexpr uint32_t kMemorySystemFirstUse = 0x8242DBD0u;
constexpr uint32_t kEngineAllocThunk = 0x82438488u;
constexpr uint32_t kConsoleMemcpy = 0x839FF460u;
constexpr uint32_t kQueryMemoryStatus = 0x839C4238u;
constexpr uint32_t kInputShutdown = 0x823F3C68u;
constexpr uint32_t kArchiveShutdown = 0x823F2778u;

// Heap 1 lies over [0x40000000, 0x40010000), heap 2 right after it over [0x40010000, 0x40030000).
constexpr uint32_t kHeap1Base = 0x40000000u;
constexpr uint32_t kHeap1Size = 0x10000u;
// Heap 2 begins at the very address where heap 1 ends, so an ownership test that included the end
// address would give heap 2's first block to heap 1.
constexpr uint32_t kHeap2Base = kHeap1Base + kHeap1Size;
constexpr uint32_t kHeap2Size = 0x20000u;

class EngineMemoryTest : public GuestTest {
 protected:
  // Lays out the two 916-byte heap records as the heap set-up leaves them.
  void LayOutHeaps(bool heap2_exists) {
    // Both records are filled in even when heap 2 is said not to exist. A routine that skipped the
    // start word would find a usable record and give itself away by asking it.
    LayOutHeap(kHeap1, kHeap1Base, kHeap1Size);
    LayOutHeap(kHeap2, kHeap2Base, kHeap2Size);
    PutU32(kHeap2Start, heap2_exists ? kHeap2Base : 0);
  }
  void LayOutHeap(uint32_t record, uint32_t heap_base, uint32_t size) {
    // The start field lies 16 bytes into the heap and the size is reduced to match, while the end
    // is exclusive. For heap 1 that gives 0x40000010, 0xFFF0 and 0x40010000.
    PutU32(record + 892, heap_base + 16);
    PutU32(record + 896, size - 16);
    PutU32(record + 900, heap_base + size);
    PutU32(record + 904, heap_base + size);
    PutU32(record + 912, 0x696E6974u);
  }
  // Heap_Alloc / Heap_AllocAligned stubs that answer per heap record.
  void StubHeapAllocs(uint32_t from_heap1, uint32_t from_heap2) {
    // A record that is neither heap gets 0xDEAD0000, which no test expects, so a wrong first
    // argument cannot pass for a full heap.
    auto answer = [from_heap1, from_heap2](vela::PPCContext& c, uint8_t*) {
      c.r3.u64 = c.r3.u32 == kHeap1 ? from_heap1 : c.r3.u32 == kHeap2 ? from_heap2 : 0xDEAD0000u;
    };
    Stub(kHeapAlloc, answer);
    Stub(kHeapAllocAligned, answer);
  }
  // The heap that owns a block, as the memory manager's ownership query answers it.
  void StubHeapOfBlock() {
    Stub(kMemHeapOfBlock, [this](vela::PPCContext& c, uint8_t*) {
      const uint32_t b = c.r3.u32;
      // Subtracting 16 turns the start field back into the heap's base. The range is half open:
      // 0x4000FFFF belongs to heap 1 and 0x40010000 does not.
      auto owns = [&](uint32_t h) { return U32(h + 892) - 16 <= b && b < U32(h + 900); };
      c.r3.u64 = b == 0 ? 0 : owns(kHeap1) ? kHeap1 : (U32(kHeap2Start) && owns(kHeap2)) ? kHeap2 : 0;
    });
  }
};

// A counter near the 32-bit boundary shows that all 64 bits count.
constexpr uint64_t kCounterStart = 0x00000000FFFFFFFFull;

struct FreeCase {
  const char* name;
  uint32_t block;
  bool heap2_exists;
  uint32_t owner;  // heap record that gets the block, 0 = none
  // Separate from the owner, because a block that no heap owns still counts as a free; only the
  // null block does not.
  bool counted;
};

void PrintTo(const FreeCase& c, std::ostream* os) { *os << c.name; }

class MemFreeOwnership : public EngineMemoryTest, public ::testing::WithParamInterface<FreeCase> {};

TEST_P(MemFreeOwnership, ReturnsTheBlockToTheHeapThatOwnsIt) {
  const FreeCase& c = GetParam();
  LayOutHeaps(c.heap2_exists);
  PutU64(kFreeCount, kCounterStart);
  Stub(kHeapFree);
  auto snap = Snapshot();
  ctx().r3.u64 = c.block;
  Run(guest::Mem_Free);
  const auto frees = CallsTo(kHeapFree);
  if (c.owner == 0) {
    EXPECT_TRUE(frees.empty());
  } else {
    ASSERT_EQ(frees.size(), 1u);
    EXPECT_EQ(frees[0].r3(), c.owner);
    EXPECT_EQ(frees[0].r4(), c.block);
  }
  // The increment must carry into the high word: 0xFFFFFFFF + 1 is 0x100000000, where a 32-bit
  // addition would leave 0.
  EXPECT_EQ(U64(kFreeCount), kCounterStart + (c.counted ? 1 : 0));
  // Nothing but the counter may change, so a block that no heap owns is left unwritten, as are the
  // heap records.
  EXPECT_TRUE(snap.ChangesOutside({{kFreeCount, 8}}).empty());
}

// The cases sit on both sides of each boundary: 0x3FFFFFFF is below heap 1, 0x4000FFFF is its last
// byte, and 0x40030000 is just past heap 2.
INSTANTIATE_TEST_SUITE_P(
    Blocks, MemFreeOwnership,
    ::testing::Values(FreeCase{"Null", 0, true, 0, false},
                      FreeCase{"Heap1Start", kHeap1Base, true, kHeap1, true},
                      FreeCase{"Heap1LastByte", kHeap1Base + kHeap1Size - 1, true, kHeap1, true},
                      FreeCase{"Heap1EndIsHeap2", kHeap2Base, true, kHeap2, true},
                      FreeCase{"Heap2Inside", kHeap2Base + 0x100, true, kHeap2, true},
                      FreeCase{"Heap2BeforeItExists", kHeap2Base + 0x100, false, 0, true},
                      FreeCase{"Heap1EndWithoutHeap2", kHeap2Base, false, 0, true},
                      FreeCase{"Heap2End", kHeap2Base + kHeap2Size, true, 0, true},
                      FreeCase{"BelowHeap1", kHeap1Base - 1, true, 0, true},
                      FreeCase{"Foreign", 0x50000000u, true, 0, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(EngineMemoryTest, DeletesContinueInTheCheckedFreeWithTheirTags) {
  struct Case {
    vela::PPCFunc* fn;
    uint32_t tag;
  };
  // The two entries differ in the tag they load into r4; the block stays in r3 as the caller
  // passed it.
  for (const Case& c : {Case{guest::Mem_DeleteObject, 0x82022424u}, Case{guest::Mem_DeleteBlock, 0x8202242Cu}}) {
    ClearCalls();
    Stub(kMemFreeChecked);
    ctx().r3.u64 = 0x40000100u;
    Run(c.fn);
    ASSERT_EQ(Calls().size(), 1u);
    EXPECT_EQ(Calls()[0].target, kMemFreeChecked);
    EXPECT_EQ(Calls()[0].r3(), 0x40000100u);
    EXPECT_EQ(Calls()[0].r4(), c.tag);
    EXPECT_EQ(Calls()[0].lr, kTestReturn) << "a tail branch keeps the caller's return address";
  }
}

TEST_F(EngineMemoryTest, AllocFromHeapsTriesHeap1ThenHeap2AndCountsAfterwards) {
  struct Case {
    const char* name;
    bool heap2_exists;
    uint32_t heap1_answer, heap2_answer;
    std::vector<uint32_t> asked;
    uint32_t result;
  };
  const Case cases[] = {
      {"heap1 has room", true, 0x40000100u, 0x40010100u, {kHeap1}, 0x40000100u},
      {"heap1 full", true, 0, 0x40010100u, {kHeap1, kHeap2}, 0x40010100u},
      {"both full", true, 0, 0, {kHeap1, kHeap2}, 0},
      {"no heap2 yet", false, 0, 0x40010100u, {kHeap1}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ClearCalls();
    LayOutHeaps(c.heap2_exists);
    PutU64(kAllocCount, kCounterStart);
    // Chosen so that the request carries past 32 bits: 0xFFFFFF00 + 0x180 = 0x100000080.
    PutU64(kAllocBytes, 0xFFFFFF00u);
    bool counted_before = false;
    StubHeapAllocs(c.heap1_answer, c.heap2_answer);
    // Replaces the plain stub just installed with one that also looks at the counter during the
    // call. The |= keeps a hit from the heap 1 attempt when heap 2 is asked afterwards.
    Stub(kHeapAlloc, [&](vela::PPCContext& x, uint8_t*) {
      counted_before |= U64(kAllocCount) != kCounterStart;
      x.r3.u64 = x.r3.u32 == kHeap1 ? c.heap1_answer : c.heap2_answer;
    });
    ctx().r3.u64 = 0x180;
    Run(guest::Mem_AllocFromHeaps);
    EXPECT_EQ(ctx().r3.u32, c.result);
    std::vector<uint32_t> asked;
    for (const StubCall& call : CallsTo(kHeapAlloc)) {
      asked.push_back(call.r3());
      EXPECT_EQ(call.r4(), 0x180u);
    }
    EXPECT_EQ(asked, c.asked);
    EXPECT_FALSE(counted_before) << "the traffic is counted after the attempts";
    // One request counts once, with its full size, whether one heap or two were asked and even
    // when both refused.
    EXPECT_EQ(U64(kAllocCount), kCounterStart + 1);
    EXPECT_EQ(U64(kAllocBytes), 0xFFFFFF00ull + 0x180);
  }
}

TEST_F(EngineMemoryTest, AllocAlignedBringsTheMemorySystemUpAndCountsBeforeTheAttempts) {
  LayOutHeaps(false);
  bool counted_before = false;
  // Heap 2 comes into being during this call, so the routine has to read the start word after it;
  // a value read earlier would still be zero and heap 2 would be passed over.
  Stub(kMemorySystemFirstUse, [this](vela::PPCContext&, uint8_t*) { PutU32(kHeap2Start, kHeap2Base); });
  Stub(kHeapAllocAligned, [&](vela::PPCContext& c, uint8_t*) {
    // Assigned on every attempt, so the value from heap 2 is the one that remains. A count of 1
    // and 0x44 bytes there means the request was counted once, not once per heap.
    counted_before = U64(kAllocCount) == 1 && U64(kAllocBytes) == 0x44;
    c.r3.u64 = c.r3.u32 == kHeap2 ? 0x40010040u : 0;
  });
  ctx().r3.u64 = 0x44;
  ctx().r4.u64 = 64;
  ctx().r5.u64 = 0x12345678;  // source tag, ignored
  Run(guest::Mem_AllocAlignedImpl);
  EXPECT_EQ(ctx().r3.u32, 0x40010040u);
  ASSERT_EQ(Calls().size(), 3u);
  EXPECT_EQ(Calls()[0].target, kMemorySystemFirstUse);
  EXPECT_EQ(Calls()[1].r3(), kHeap1);
  EXPECT_EQ(Calls()[2].r3(), kHeap2) << "heap 2 exists once the first use has run";
  // The order is swapped on the way down: the caller passes the size and then the alignment, while
  // the heap takes its record, the alignment and the size.
  EXPECT_EQ(Calls()[2].r4(), 64u) << "the alignment";
  EXPECT_EQ(Calls()[2].r5(), 0x44u) << "the size";
  EXPECT_TRUE(counted_before);
  // The routine makes calls of its own, so it must save the link register and put it back before
  // returning.
  EXPECT_EQ(ctx().lr, kTestReturn);
}

TEST_F(EngineMemoryTest, AllocAlignedWithThePlainFlagTakesAPlainAllocation) {
  LayOutHeaps(true);
  PutU8(kPlainAllocFlag, 1);
  Stub(kEngineAllocThunk, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 0x40000400u; });
  ctx().r3.u64 = 0x20;
  ctx().r4.u64 = 128;
  Run(guest::Mem_AllocAlignedImpl);
  EXPECT_EQ(ctx().r3.u32, 0x40000400u);
  // A single call means that neither the first-use set-up nor either heap was reached on this
  // path.
  ASSERT_EQ(Calls().size(), 1u);
  const StubCall& call = Calls()[0];
  EXPECT_EQ(call.r3(), 0x20u);
  EXPECT_EQ(call.r4(), 0x82022458u);
  EXPECT_EQ(call.r5(), 415u);
  EXPECT_EQ(call.r6(), 0x82022470u);
  EXPECT_EQ(uint32_t(call.r[4]), 0x820084F4u);
  EXPECT_EQ(U64(kAllocCount), 0u) << "the plain allocator counts for itself";
}

TEST_F(EngineMemoryTest, SetPlainAllocFlagStoresTheLowByte) {
  ctx().r3.u64 = 0x1234;
  Run(guest::Mem_SetPlainAllocFlag);
  // 0x1234 is stored as 0x34: the byte is cut off, not turned into 0 or 1.
  EXPECT_EQ(U8(kPlainAllocFlag), 0x34);
}

TEST_F(EngineMemoryTest, LibAllocAlignedCountsALibraryCallOnly) {
  LayOutHeaps(false);
  // Heap 2 would have a block to give, so a result of zero shows that it was not asked.
  StubHeapAllocs(0, 0x40010000u);
  ctx().r3.u64 = 0x100;
  ctx().r4.u64 = 32;
  Run(guest::Mem_LibAllocAligned);
  EXPECT_EQ(ctx().r3.u32, 0u) << "heap 2 is not asked before it exists, nor is the memory system brought up";
  ASSERT_EQ(Calls().size(), 1u);
  EXPECT_EQ(Calls()[0].r4(), 32u) << "the alignment";
  EXPECT_EQ(Calls()[0].r5(), 0x100u) << "the size";
  // The call counts although it yielded no block.
  EXPECT_EQ(U64(kLibCallCount), 1u);
  EXPECT_EQ(U64(kAllocCount), 0u);
  EXPECT_EQ(U64(kAllocBytes), 0u);

  // The same request again, now with heap 2 in place: heap 1 still refuses and heap 2 supplies the
  // block.
  LayOutHeaps(true);
  ClearCalls();
  ctx().r3.u64 = 0x100;
  ctx().r4.u64 = 32;
  Run(guest::Mem_LibAllocAligned);
  EXPECT_EQ(ctx().r3.u32, 0x40010000u);
  EXPECT_EQ(U64(kLibCallCount), 2u);
}

TEST_F(EngineMemoryTest, LibResizeMovesTheContentsToHeap2WhenTheOwnerCannotGrowTheBlock) {
  LayOutHeaps(true);
  StubHeapOfBlock();
  const uint32_t old_block = kHeap1Base + 0x100;
  const uint32_t new_block = kHeap2Base + 0x200;
  // The word just before the block holds 0x43. The low two bits have to be masked off to get the
  // size 0x40 that the copy must use.
  PutU32(old_block - 4, 0x40 | 3);  // size word with its two flag bits
  // Zero from the resize means that the owner could not grow the block, which sends the routine on
  // to allocate, copy and free.
  Stub(kHeapResize, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 0; });
  StubHeapAllocs(0, new_block);
  // Copies for real, so that the bytes in the new block can be compared with the old ones.
  Stub(kConsoleMemcpy, [](vela::PPCContext& c, uint8_t* b) { vela::GuestCopy(b, c.r3.u32, c.r4.u32, c.r5.u32); });
  Stub(kHeapFree);
  // The bytes run from 1 to 0x40, none of them zero, so an uncopied byte stands out from a copied
  // one.
  for (uint32_t i = 0; i < 0x40; ++i) PutU8(old_block + i, uint8_t(i + 1));
  ctx().r3.u64 = old_block;
  ctx().r4.u64 = 0x100;
  Run(guest::Mem_LibResize);
  EXPECT_EQ(ctx().r3.u32, new_block);
  EXPECT_EQ(Bytes(new_block, 0x40), Bytes(old_block, 0x40));
  EXPECT_EQ(U8(new_block + 0x40), 0) << "only the old block's size is copied";
  const auto resizes = CallsTo(kHeapResize);
  ASSERT_EQ(resizes.size(), 1u);
  EXPECT_EQ(resizes[0].r3(), kHeap1);
  EXPECT_EQ(resizes[0].r4(), old_block);
  EXPECT_EQ(resizes[0].r5(), 0x100u);
  const auto copies = CallsTo(kConsoleMemcpy);
  ASSERT_EQ(copies.size(), 1u);
  EXPECT_EQ(copies[0].r5(), 0x40u);
  const auto frees = CallsTo(kHeapFree);
  ASSERT_EQ(frees.size(), 1u);
  // The old block goes back to heap 1, which owned it, although its replacement came from heap 2.
  EXPECT_EQ(frees[0].r3(), kHeap1);
  EXPECT_EQ(frees[0].r4(), old_block);
  EXPECT_EQ(U64(kLibCallCount), 1u);
}

TEST_F(EngineMemoryTest, LibResizeCases) {
  struct Case {
    const char* name;
    bool heap2_exists;
    uint32_t block;
    uint32_t resize_answer;
    uint32_t heap1_answer, heap2_answer;
    uint32_t result;
    // False in every row: a null block has nothing to free, a block resized in place is still in
    // use, and after a failure the caller keeps the old block.
    bool old_freed;
  };
  const uint32_t b1 = kHeap1Base + 0x100;
  const Case cases[] = {
      {"null block allocates from heap 1", true, 0, 0, 0x40000500u, 0, 0x40000500u, false},
      {"null block, heap 1 full, heap 2", true, 0, 0, 0, 0x40010500u, 0x40010500u, false},
      {"resized in place", true, b1, b1, 0, 0, b1, false},
      {"cannot grow, no heap 2", false, b1, 0, 0, 0x40010500u, 0, false},
      {"cannot grow, heap 2 full", true, b1, 0, 0, 0, 0, false},
      {"foreign block", true, 0x50000000u, 0x50000000u, 0, 0x40010500u, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ClearCalls();
    LayOutHeaps(c.heap2_exists);
    StubHeapOfBlock();
    StubHeapAllocs(c.heap1_answer, c.heap2_answer);
    // In the foreign-block case this would answer with a valid address, and heap 2 has room as
    // well. The expected zero therefore shows that a block without an owner is neither resized nor
    // moved.
    Stub(kHeapResize, [&](vela::PPCContext& x, uint8_t*) { x.r3.u64 = c.resize_answer; });
    Stub(kConsoleMemcpy);
    Stub(kHeapFree);
    ctx().r3.u64 = c.block;
    ctx().r4.u64 = 0x80;
    Run(guest::Mem_LibResize);
    EXPECT_EQ(ctx().r3.u32, c.result);
    EXPECT_EQ(CallsTo(kHeapFree).empty(), !c.old_freed);
  }
}

TEST_F(EngineMemoryTest, LibFreeCountsEveryCallAndFreesOnlyOwnedBlocks) {
  LayOutHeaps(true);
  StubHeapOfBlock();
  Stub(kHeapFree);
  // A null block, one that no heap owns and one inside heap 2: all three calls count, but only the
  // last reaches a heap.
  for (uint32_t block : {0u, 0x50000000u, kHeap2Base + 0x30}) {
    ctx().r3.u64 = block;
    Run(guest::Mem_LibFree);
  }
  EXPECT_EQ(U64(kLibFreeCount), 3u);
  // The engine's free counter stays put, since library frees have a counter of their own.
  EXPECT_EQ(U64(kFreeCount), 0u);
  const auto frees = CallsTo(kHeapFree);
  ASSERT_EQ(frees.size(), 1u);
  EXPECT_EQ(frees[0].r3(), kHeap2);
  EXPECT_EQ(frees[0].r4(), kHeap2Base + 0x30);
}

TEST_F(EngineMemoryTest, MemoryStatusIsQueriedIntoAStackRecordAndDropped) {
  // Fills 32 bytes with a visible pattern, so that a record placed outside the routine's stack
  // frame would show up as a change in the snapshot.
  Stub(kQueryMemoryStatus, [](vela::PPCContext& c, uint8_t* b) { vela::GuestFill(b, c.r3.u32, 0xAB, 32); });
  const uint32_t sp = ctx().r1.u32;
  auto snap = Snapshot();
  // The real routine is installed so that the thunk runs through to the stubbed query.
  Install(guest::addr::Mem_QueryMemoryStatus, guest::Mem_QueryMemoryStatus);
  Run(guest::Mem_QueryMemoryStatusThunk);
  ASSERT_EQ(CallsTo(kQueryMemoryStatus).size(), 1u);
  const uint32_t record = CallsTo(kQueryMemoryStatus)[0].r3();
  EXPECT_LT(record, sp);
  // The record must lie within the 0x200 bytes below the caller's stack pointer, the same window
  // in which the snapshot check allows changes.
  EXPECT_GE(record, sp - 0x200);
  EXPECT_EQ(ctx().r1.u32, sp);
  EXPECT_TRUE(snap.ChangesOutside({{sp - 0x200, 0x200}}).empty());
}

TEST_F(EngineMemoryTest, PlatformServicesShutDownInputFirstThenTheArchive) {
  Stub(kInputShutdown);
  Stub(kArchiveShutdown);
  Run(guest::PlatformServices_Shutdown);
  ASSERT_EQ(Calls().size(), 2u);
  // The order is part of the contract checked here: input goes down before the archive.
  EXPECT_EQ(Calls()[0].target, kInputShutdown);
  EXPECT_EQ(Calls()[1].target, kArchiveShutdown);
}

}  // namespace
