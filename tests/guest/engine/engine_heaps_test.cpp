// The memory system: the arena split into two engine heaps, first-use set-up, the general, tagged and
// aligned allocations, the owner test and the guarded release.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "guest/engine/memory/routines.h"
#include "tests/guest/engine/engine_test_support.h"

namespace {

using engine_test::Targets;
using pugil::testing::GuestTest;
namespace addr = guest::addr;

// The two records are 0x847FCE9C - 0x847FCB08 = 916 bytes apart, so the word at offset 912 is the
// last that fits in the first record.
constexpr uint32_t kHeap1 = 0x847FCB08u;
constexpr uint32_t kHeap2 = 0x847FCE9Cu;
constexpr uint32_t kConfig = 0x83A4EAF4u;
constexpr uint32_t kArenaBase = 0x847F9C9Cu;
constexpr uint32_t kHeap2Start = 0x847F9CA0u;
constexpr uint32_t kBudget = 0x847F9CA4u;
constexpr uint32_t kArenaCopy = 0x847F9CA8u;
constexpr uint32_t kArenaEnd = 0x847F9CACu;
// This counter and the two after it are 64 bits wide and sit 8 bytes apart, so they must be read
// and written as whole doublewords.
constexpr uint32_t kAllocCount = 0x847F9CB0u;
constexpr uint32_t kFreeCount = 0x847F9CB8u;
constexpr uint32_t kAllocBytes = 0x847F9CC0u;
constexpr uint32_t kQuitByte = 0x8480BC94u;
constexpr uint32_t kActiveSlot = 0x83A4EB08u;
constexpr uint32_t kDebugAllocByte = 0x847F9C99u;

// Heap 1 over [0x40000000, 0x40010000), heap 2 right after it over [0x40010000, 0x40012000).
constexpr uint32_t kHeap1Base = 0x40000000u;
// The end of heap 1 is also the base of heap 2, which lets the owner tests check that the shared
// boundary belongs to exactly one of them.
constexpr uint32_t kHeap2Base = 0x40010000u;
constexpr uint32_t kHeap2End = 0x40012000u;

// Fixture for the memory routines. It writes the heap records straight into guest memory and stubs
// the allocator beneath, so the choice of heap, the counters and the argument passing are tested
// without a working heap.
class EngineHeapsTest : public GuestTest {
 protected:
  // Heap 2 is switched off by zeroing its start word alone, while its record stays filled in.
  // Routines must therefore consult that word and not the record.
  void LayOutHeaps(bool heap2) {
    LayOutHeap(kHeap1, kHeap1Base, kHeap2Base);
    LayOutHeap(kHeap2, kHeap2Base, kHeap2End);
    PutU32(kArenaBase, kHeap1Base);
    PutU32(kHeap2Start, heap2 ? kHeap2Base : 0);
  }
  // The usable region begins 16 bytes after the base, and the size shrinks to match. Heap 1 gets
  // start 0x40000010, size 0xFFF0 and end 0x40010000.
  void LayOutHeap(uint32_t record, uint32_t start, uint32_t end) {
    PutU32(record + 892, start + 16);
    PutU32(record + 896, end - start - 16);
    PutU32(record + 900, end);
    PutU32(record + 912, 0x696E6974u);
  }
  // The answer depends on the heap record passed in r3, so one stub serves both heaps. The results
  // are captured by value because the stub runs after this function has returned.
  void StubHeapAlloc(uint32_t from1, uint32_t from2) {
    Stub(addr::Heap_Alloc, [=](vela::PPCContext& c, uint8_t*) { c.r3.u64 = c.r3.u32 == kHeap1 ? from1 : from2; });
  }
};

// The game's configuration is asked first, as it supplies the size of heap 1. One arena is then
// allocated and cut in two, and its base doubles as the mark that set-up is done.
TEST_F(EngineHeapsTest, InitSplitsTheBudgetIntoTwoHeapsOnce) {
  Stub(addr::Game_ConfigureMemory, [this](vela::PPCContext&, uint8_t*) {
    PutU32(kConfig + 4, 0x03BFE000u);
    PutU32(kConfig + 8, 0x15400000u);
  });
  Stub(addr::Arena_Allocate, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 0x50000000u; });
  Stub(addr::EngineHeap_Init);
  const uint32_t sp = ctx().r1.u32;
  Run(guest::MemorySystem_Init);
  ASSERT_EQ(Targets(Calls()), (std::vector<uint32_t>{addr::Game_ConfigureMemory, addr::Arena_Allocate,
                                                     addr::EngineHeap_Init, addr::EngineHeap_Init}));
  // The arena is the sum of both heaps: 0x03BFE000 + 0x2000 = 0x03C00000.
  EXPECT_EQ(Calls()[1].r3(), 0x03C00000u);
  EXPECT_EQ(Calls()[2].r3(), kHeap1);
  EXPECT_EQ(Calls()[2].r4(), 0x50000000u);
  EXPECT_EQ(Calls()[2].r5(), 0x03BFE000u);
  EXPECT_EQ(Calls()[3].r3(), kHeap2);
  // Heap 2 starts where heap 1 stops, at 0x50000000 + 0x03BFE000 = 0x53BFE000, and its 0x2000
  // bytes reach the arena's end at 0x53C00000.
  EXPECT_EQ(Calls()[3].r4(), 0x53BFE000u);
  EXPECT_EQ(Calls()[3].r5(), 0x2000u);
  EXPECT_EQ(U32(kBudget), 0x03C00000u);
  EXPECT_EQ(U32(kArenaBase), 0x50000000u);
  EXPECT_EQ(U32(kArenaCopy), 0x50000000u);
  EXPECT_EQ(U32(kArenaEnd), 0x53C00000u);
  EXPECT_EQ(U32(kHeap2Start), 0x53BFE000u);
  EXPECT_EQ(ctx().r1.u32, sp);
  EXPECT_EQ(ctx().lr, kTestReturn);

  ClearCalls();
  auto snap = Snapshot();
  Run(guest::MemorySystem_Init);
  EXPECT_TRUE(Calls().empty()) << "a second call finds the arena and returns";
  // The repeated call may touch its own stack area, the 0x100 bytes below the stack pointer, but
  // no other guest memory.
  EXPECT_TRUE(snap.ChangesOutside({{ctx().r1.u32 - 0x100, 0x100}}).empty());
}

// Allocation has to work before the engine has started. The settings and the platform
// configuration must precede the memory system, and only after the whole sequence is the heap
// asked.
TEST_F(EngineHeapsTest, AnAllocationBeforeStartUpSetsTheEngineUpFirst) {
  // The real first-use routine is installed at its guest address, so that the call from the
  // allocator runs it and the log shows the steps inside it.
  Install(addr::MemorySystem_InitOnFirstUse, guest::MemorySystem_InitOnFirstUse);
  for (uint32_t a : {addr::EngineSettings_ApplyDefaults, addr::Game_ConfigurePlatform, addr::ActiveSlot_Reset,
                     addr::Mem_QueryStatistics}) {
    Stub(a);
  }
  // The stub leaves behind what real initialisation would: a non-zero arena base and filled heap
  // records, which the allocation that follows needs.
  Stub(addr::MemorySystem_Init, [this](vela::PPCContext&, uint8_t*) { LayOutHeaps(true); });
  StubHeapAlloc(0x40000100u, 0);
  ctx().r3.u64 = 0x20;
  Run(guest::Mem_Alloc);
  EXPECT_EQ(ctx().r3.u32, 0x40000100u);
  ASSERT_EQ(Targets(Calls()), (std::vector<uint32_t>{addr::EngineSettings_ApplyDefaults, addr::Game_ConfigurePlatform,
                                                     addr::MemorySystem_Init, addr::ActiveSlot_Reset,
                                                     addr::Mem_QueryStatistics, addr::Heap_Alloc}));
  EXPECT_EQ(Calls()[1].r3(), 1u);
  EXPECT_EQ(Calls()[5].r3(), kHeap1);
  EXPECT_EQ(Calls()[5].r4(), 0x20u);
}

// Heap 2 is asked only if heap 1 returns 0 and heap 2 exists. The counters rise even when both
// fail, so they measure requests, not successes.
TEST_F(EngineHeapsTest, AllocTriesHeap1ThenHeap2AndCountsEveryCall) {
  struct Case {
    const char* name;
    bool heap2;
    uint32_t from1, from2;
    std::vector<uint32_t> asked;
    uint32_t result;
  };
  const Case cases[] = {
      {"heap 1 has room", true, 0x40000100u, 0x40010100u, {kHeap1}, 0x40000100u},
      {"only heap 2 has room", true, 0, 0x40010100u, {kHeap1, kHeap2}, 0x40010100u},
      {"both full", true, 0, 0, {kHeap1, kHeap2}, 0},
      {"no heap 2", false, 0, 0x40010100u, {kHeap1}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ClearCalls();
    LayOutHeaps(c.heap2);
    // One more call carries into the upper half, 0xFFFFFFFF + 1 = 0x100000000, so a 32-bit counter
    // would wrap to 0 here.
    PutU64(kAllocCount, 0xFFFFFFFFull);
    PutU64(kAllocBytes, 0x10);
    StubHeapAlloc(c.from1, c.from2);
    auto snap = Snapshot();
    // With 0x10 already counted, an unsigned addition gives 0x100000000. Sign extension would
    // treat the size as -16 and give 0.
    ctx().r3.u64 = 0xFFFFFFF0u;
    Run(guest::Mem_Alloc);
    EXPECT_EQ(ctx().r3.u32, c.result);
    std::vector<uint32_t> asked;
    for (const auto& call : CallsTo(addr::Heap_Alloc)) asked.push_back(call.r3());
    EXPECT_EQ(asked, c.asked);
    EXPECT_EQ(U64(kAllocCount), 0x100000000ull) << "all 64 bits count";
    EXPECT_EQ(U64(kAllocBytes), 0x10ull + 0xFFFFFFF0u) << "the size counts as unsigned";
    EXPECT_TRUE(snap.ChangesOutside({{kAllocCount, 8}, {kAllocBytes, 8}, {ctx().r1.u32 - 0x100, 0x100}}).empty());
  }
}

// A heap owns the addresses from its region start minus 16 up to, but not including, its end. With
// both heaps laid out, 0x4000FFFF is heap 1's last byte and 0x40010000 is heap 2's first; with
// heap 2 switched off, that same address has no owner.
TEST_F(EngineHeapsTest, HeapOfNamesTheHeapWhoseRangeHoldsTheBlock) {
  struct Case {
    uint32_t block;
    bool heap2;
    uint32_t owner;
  };
  const Case cases[] = {
      {0, true, 0},
      {kHeap1Base, true, kHeap1},           // region start - 16
      {kHeap1Base - 1, true, 0},
      {kHeap2Base - 1, true, kHeap1},
      {kHeap2Base, true, kHeap2},           // heap 1's end is heap 2's base
      {kHeap2Base, false, 0},
      {kHeap2End - 1, true, kHeap2},
      {kHeap2End, true, 0},                 // heap 2's end
  };
  LayOutHeaps(true);
  for (const Case& c : cases) {
    PutU32(kHeap2Start, c.heap2 ? kHeap2Base : 0);
    ctx().r3.u64 = c.block;
    Run(guest::Mem_HeapOf);
    EXPECT_EQ(ctx().r3.u32, c.owner) << std::hex << c.block << " heap2 " << c.heap2;
  }
}

// The quit byte is tested before anything else and suppresses both the count and the release.
// Otherwise the count rises first, even for a null block or one that neither heap owns, and only
// an owned block is passed on.
TEST_F(EngineHeapsTest, CheckedFreeCountsEveryReleaseUnlessTheGameQuits) {
  struct Case {
    const char* name;
    uint8_t quit;
    uint32_t block;
    uint32_t freed_into;  // 0: not freed
    uint64_t counted;
  };
  const Case cases[] = {
      {"null block", 0, 0, 0, 1},
      {"heap 1 block", 0, kHeap1Base + 0x40, kHeap1, 1},
      {"heap 2 block", 0, kHeap2Base + 0x40, kHeap2, 1},
      {"foreign block", 0, 0x60000000u, 0, 1},
      {"quitting, heap 1 block", 1, kHeap1Base + 0x40, 0, 0},
      {"quitting, null block", 1, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ClearCalls();
    LayOutHeaps(true);
    PutU8(kQuitByte, c.quit);
    PutU64(kFreeCount, 7);
    Stub(addr::Heap_Free);
    auto snap = Snapshot();
    ctx().r3.u64 = c.block;
    // An unrelated value in r4, which must be overwritten: the heap expects its own record in r3
    // and the block in r4.
    ctx().r4.u64 = 0x82001234u;
    Run(guest::Mem_FreeChecked);
    EXPECT_EQ(U64(kFreeCount), 7 + c.counted);
    if (c.freed_into == 0) {
      EXPECT_TRUE(Calls().empty());
    } else {
      ASSERT_EQ(Calls().size(), 1u);
      EXPECT_EQ(Calls()[0].r3(), c.freed_into);
      EXPECT_EQ(Calls()[0].r4(), c.block);
    }
    EXPECT_EQ(ctx().lr, kTestReturn);
    // No stack range is exempt here, so the release counter is the only guest memory this routine
    // may change.
    EXPECT_TRUE(snap.ChangesOutside({{kFreeCount, 8}}).empty());
  }
}

// Slots -1 and 0 take the plain path and slot 2 the debug path. Either way the target's result
// comes back in r3 unchanged.
TEST_F(EngineHeapsTest, TaggedAllocationFollowsTheActiveSlot) {
  struct Case {
    int32_t slot;
    uint32_t target;
  };
  for (const Case& c : {Case{-1, addr::EngineAlloc_Thunk}, Case{0, addr::EngineAlloc_Thunk},
                        Case{2, addr::Mem_AllocTaggedDebug}}) {
    SCOPED_TRACE(c.slot);
    ClearCalls();
    // Stored as a word, -1 is 0xFFFFFFFF. The slot must be compared as signed, or this case would
    // count as a large positive slot and take the debug path.
    PutU32(kActiveSlot, uint32_t(c.slot));
    Stub(addr::EngineAlloc_Thunk, [](vela::PPCContext& x, uint8_t*) { x.r3.u64 = 0x40000200u; });
    Stub(addr::Mem_AllocTaggedDebug, [](vela::PPCContext& x, uint8_t*) { x.r3.u64 = 0x40000300u; });
    ctx().r3.u64 = 120;
    ctx().r4.u64 = 0x820225F0u;
    ctx().r5.u64 = 0x8202261Cu;
    ctx().r6.u64 = 127;
    Run(guest::Mem_AllocTagged);
    ASSERT_EQ(Calls().size(), 1u);
    const auto& call = Calls()[0];
    EXPECT_EQ(call.target, c.target);
    EXPECT_EQ(call.r3(), 120u);
    EXPECT_EQ(call.lr, kTestReturn);
    if (c.target == addr::Mem_AllocTaggedDebug) {
      EXPECT_EQ(call.r4(), 0x820225F0u);
      // The debug entry takes its arguments in another order: the incoming r5 and r6 change
      // places, while r7 and r8 are filled with two fixed addresses. Entry i of the array is
      // register r3 + i, so r[4] is r7.
      EXPECT_EQ(call.r5(), 127u);
      EXPECT_EQ(call.r6(), 0x8202261Cu);
      EXPECT_EQ(uint32_t(call.r[4]), 0x8202258Cu);
      EXPECT_EQ(uint32_t(call.r[5]), 0x82022598u);
      EXPECT_EQ(ctx().r3.u32, 0x40000300u);
    } else {
      EXPECT_EQ(ctx().r3.u32, 0x40000200u);
    }
  }
}

// Each of these routines sets up at most a few fixed arguments and jumps to its target, which is
// why the target sees the test's own return address.
TEST_F(EngineHeapsTest, ForwardersPassTheirArgumentsOn) {
  struct Case {
    const char* name;
    vela::PPCFunc* fn;
    uint32_t target;
    std::vector<uint32_t> args;  // r3.. as the target receives them
  };
  const Case cases[] = {
      {"aligned 16", guest::Mem_AllocAligned16, addr::Mem_AllocAlignedTagged, {0x300, 16, 0x8202247Cu}},
      {"aligned 16 B", guest::Mem_AllocAligned16B, addr::Mem_AllocAlignedTagged, {0x300, 16, 0x82022480u}},
      {"tagged debug", guest::Mem_AllocTaggedDebug, addr::Mem_AllocNoInit, {0x300}},
      {"tagged free", guest::Mem_FreeTagged, addr::Mem_Free, {0x300}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ClearCalls();
    Stub(c.target, [](vela::PPCContext& x, uint8_t*) { x.r3.u64 = 0x40000400u; });
    ctx().r3.u64 = 0x300;
    Run(c.fn);
    ASSERT_EQ(Calls().size(), 1u);
    EXPECT_EQ(Calls()[0].target, c.target);
    // Only the listed registers are compared, so a short list leaves the remaining arguments open.
    for (size_t i = 0; i < c.args.size(); ++i) EXPECT_EQ(uint32_t(Calls()[0].r[i]), c.args[i]) << i;
    EXPECT_EQ(Calls()[0].lr, kTestReturn);
  }
}

TEST_F(EngineHeapsTest, DebugAllocFlagReadsItsByte) {
  PutU8(kDebugAllocByte, 0xA5);
  // All ones beforehand prove that the whole register is replaced. The byte 0xA5 has its top bit
  // set, so a sign-extending load would not give the plain 0xA5 expected.
  ctx().r3.u64 = 0xFFFFFFFFFFFFFFFFull;
  Run(guest::Mem_GetDebugAllocFlag);
  EXPECT_EQ(ctx().r3.u64, 0xA5u);
}

// The arena base alone decides. The second case has a heap 2 start but no arena base and still
// triggers set-up, while the third has an arena and no heap 2 and does not.
TEST_F(EngineHeapsTest, AlignedAllocationSetsTheEngineUpWhileTheArenaBaseIsZero) {
  struct Case {
    uint32_t arena, heap2;
    bool first_use;
  };
  for (const Case& c : {Case{0, 0, true}, Case{0, kHeap2Base, true}, Case{kHeap1Base, 0, false}}) {
    ClearCalls();
    // This writes the arena base and heap 2 words too, so it must come before the case's own
    // values are stored over them.
    LayOutHeaps(false);
    PutU32(kArenaBase, c.arena);
    PutU32(kHeap2Start, c.heap2);
    // The stub leaves the arena base at 0, yet the allocation goes ahead after one call, so the
    // routine does not loop until set-up has taken effect.
    Stub(addr::MemorySystem_InitOnFirstUse);
    Stub(addr::Heap_AllocAligned, [](vela::PPCContext& x, uint8_t*) { x.r3.u64 = 0x40000040u; });
    ctx().r3.u64 = 0x40;
    ctx().r4.u64 = 64;
    Run(guest::Mem_AllocAlignedTagged);
    EXPECT_EQ(CallsTo(addr::MemorySystem_InitOnFirstUse).size(), c.first_use ? 1u : 0u) << c.arena << " " << c.heap2;
    EXPECT_EQ(ctx().r3.u32, 0x40000040u);
  }
}

}  // namespace
