// The effect system record: set-up, the slot ring, instance release, clearing and the node update walk.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "guest/console/routines.h"
#include "guest/engine/effects/routines.h"
#include "tests/guest/engine/engine_test_support.h"

namespace {

using engine_test::Targets;
using pugil::testing::GuestTest;
using pugil::testing::StubCall;

// This byte chooses between two ways of working. With it set, Init starts a thread and releases
// are deferred; with it clear, a release is done within the call.
constexpr uint32_t kWorkerEnabled = 0x83A4ED05u;
constexpr uint32_t kZero = 0x82000AA0u;

constexpr uint32_t kEngineAllocThunk = 0x82438488u;
constexpr uint32_t kPoolInitInBuffer = 0x8245CE78u;
constexpr uint32_t kIntrusiveListRemove = 0x8245CA30u;
constexpr uint32_t kSlotItemInit = 0x8245CAC8u;
constexpr uint32_t kSemaCreate = 0x823F1C08u;
constexpr uint32_t kThreadStart = 0x823F1D18u;
constexpr uint32_t kConsoleMemset = 0x839FF3C0u;
constexpr uint32_t kWaitIdle = 0x82458588u;
constexpr uint32_t kSignalIdle = 0x82458590u;
constexpr uint32_t kFlushReleases = 0x82458598u;
constexpr uint32_t kWorkerMain = 0x82459D58u;
constexpr uint32_t kNodeDestroy = 0x8242F580u;
constexpr uint32_t kReleaseNow = 0x8242F080u;
constexpr uint32_t kNodeUpdate = 0x8242F238u;

constexpr uint32_t kSystem = 0x40000000u;
constexpr uint32_t kLibrary = 0x40001000u;
constexpr uint32_t kNodePool = 0x40002000u;
constexpr uint32_t kInstancePool = 0x40002100u;
constexpr uint32_t kNodes = 0x40010000u;  // 144-byte nodes with their 8-byte links, 160 bytes apart
constexpr uint32_t kInstance = 0x40020000u;
constexpr uint32_t kOwner = 0x40030000u;
constexpr uint32_t kAllocBase = 0x41000000u;
constexpr uint32_t kRing = 0x40040000u;
constexpr uint32_t kRingUsed = 0x40040100u;
constexpr uint32_t kRingItems = 0x40040200u;

// The link comes before the node: a list points to Node(i) - 8, and the word at Node(i) - 4 holds
// the next link. The offset of 16 leaves room for the link of node 0.
uint32_t Node(int i) { return kNodes + 16 + 160 * uint32_t(i); }

// Fixture for the system record. Tests lay out the records they need and stub the callees below
// the routine under test, then check the order and arguments of the calls along with the memory
// left behind.
class EffectSystemTest : public GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    PutFloat(kZero, 0.0f);
    PutU32(kSystem + 320, kNodePool);
    PutU32(kSystem + 308, kInstancePool);
    PutU32(kSystem + 328, kLibrary);
  }
  void Worker(bool on) { PutU8(kWorkerEnabled, on ? 1 : 0); }

  // Allocations of the engine allocator come one after another from kAllocBase; `fail` lists the numbers
  // (from 0) of the requests that get 0.
  void StubAllocator(std::vector<int> fail = {}) {
    Stub(kEngineAllocThunk, [this, fail](vela::PPCContext& c, uint8_t*) {
      // Refused requests are numbered too, so AllocAddress(5) remains the address of the sixth
      // request even if the fifth got 0.
      const int n = alloc_count_++;
      for (int f : fail) {
        if (f == n) {
          c.r3.u64 = 0;
          return;
        }
      }
      c.r3.u64 = AllocAddress(n);
    });
  }
  uint32_t AllocAddress(int n) const { return kAllocBase + 0x1000u * uint32_t(n); }

  // The node pool's in-use list over nodes 0..n-1 in order.
  void LinkNodes(int n) {
    // The pool's +20 holds the first link and a 0 ends the list. For two nodes, +20 gives Node(0)
    // - 8, Node(0) - 4 gives Node(1) - 8, and Node(1) - 4 is 0.
    PutU32(kNodePool + 20, n > 0 ? Node(0) - 8 : 0);
    for (int i = 0; i < n; ++i) PutU32(Node(i) - 4, i + 1 < n ? Node(i + 1) - 8 : 0);
  }

  // A slot may be 0 when it has no node; it still counts in +12 and +16. With an owner, the link
  // is laid out both ways: +0 holds the owner's address and the owner's word holds the instance.
  void LayOutInstance(std::vector<uint32_t> slots, uint8_t released = 0, uint32_t owner = 0) {
    PutU32(kInstance + 0, owner);
    PutU8(kInstance + 8, released);
    PutU32(kInstance + 12, uint32_t(slots.size()));
    PutU32(kInstance + 16, uint32_t(slots.size()));
    for (size_t i = 0; i < slots.size(); ++i) PutU32(kInstance + 20 + 4 * uint32_t(i), slots[i]);
    if (owner != 0) PutU32(owner, kInstance);
  }

  void Release(uint32_t instance) {
    ctx().r3.u64 = kSystem;
    ctx().r4.u64 = instance;
    Run(guest::EffectSystem_ReleaseInstance);
  }

  int alloc_count_ = 0;
};

// ---- EffectSystem_Init ----

TEST_F(EffectSystemTest, InitBuildsThePoolsTheRingAndTheDrawFlags) {
  Worker(false);
  StubAllocator();
  // The node pool record's capacity comes from laying the pool over its buffer.
  Stub(kPoolInitInBuffer, [this](vela::PPCContext& c, uint8_t*) { PutU32(c.r3.u32, c.r7.u32 / 152); });
  Stub(guest::addr::SlotRing_Init);
  Install(guest::addr::Console_memset, &guest::Console_memset);
  // Junk in all 64 deferred entries and a count of 7 show whether Init clears them. For that the
  // memset has to run for real, so it is installed and not stubbed.
  for (uint32_t i = 0; i < 64; ++i) PutU32(kSystem + 24 + 4 * i, 0xDEADBEEFu);
  PutU32(kSystem + 20, 7);

  ctx().r3.u64 = kSystem;
  ctx().r4.u64 = 0x50000000u;
  ctx().r5.u64 = 176 * 10;
  ctx().r6.u64 = 0x50100000u;
  // Each node takes 152 bytes in the buffer, 144 for itself and 8 for its link, so this size holds
  // 12 nodes.
  ctx().r7.u64 = 152 * 12;
  ctx().r8.u64 = 0x50200000u;
  ctx().r9.u64 = 60 * 5;
  ctx().r10.u64 = 256;
  Run(guest::EffectSystem_Init);

  const auto& calls = Calls();
  ASSERT_EQ(Targets(calls), (std::vector<uint32_t>{kEngineAllocThunk, kPoolInitInBuffer, kEngineAllocThunk,
                                                   kPoolInitInBuffer, kEngineAllocThunk, guest::addr::SlotRing_Init,
                                                   kEngineAllocThunk, kPoolInitInBuffer}));
  // Item pool: 176-byte elements; node pool: 144; instance pool: 52; all aligned to 16.
  EXPECT_EQ(calls[0].r3(), 44u);
  EXPECT_EQ(calls[0].r5(), 227u);
  EXPECT_EQ(calls[1].r3(), AllocAddress(0));
  EXPECT_EQ(calls[1].r4(), 176u);
  EXPECT_EQ(calls[1].r5(), 16u);
  EXPECT_EQ(calls[1].r6(), 0x50000000u);
  EXPECT_EQ(uint32_t(calls[1].r[4]), 1760u);
  EXPECT_EQ(calls[2].r5(), 230u);
  EXPECT_EQ(calls[3].r4(), 144u);
  EXPECT_EQ(calls[3].r6(), 0x50100000u);
  EXPECT_EQ(calls[4].r3(), 16u);
  EXPECT_EQ(calls[4].r5(), 233u);
  // One ring slot per node record, each item over the item pool.
  EXPECT_EQ(calls[5].r3(), AllocAddress(2));
  EXPECT_EQ(calls[5].r4(), AllocAddress(0));
  // The 12 comes from the node pool record, which has its capacity only after the pool was laid
  // out. The ring therefore has to be made after the node pool.
  EXPECT_EQ(calls[5].r5(), 12u);
  EXPECT_EQ(calls[6].r5(), 236u);
  EXPECT_EQ(calls[7].r4(), 52u);
  EXPECT_EQ(calls[7].r6(), 0x50200000u);

  EXPECT_EQ(U32(kSystem + 292), 256u);
  EXPECT_EQ(U32(kSystem + 316), AllocAddress(0));
  EXPECT_EQ(U32(kSystem + 320), AllocAddress(1));
  EXPECT_EQ(U32(kSystem + 312), AllocAddress(2));
  EXPECT_EQ(U32(kSystem + 308), AllocAddress(3));
  EXPECT_EQ(U32(kSystem + 332), 29u);
  EXPECT_EQ(U32(kSystem + 20), 0u);
  for (uint32_t i = 0; i < 64; ++i) EXPECT_EQ(U32(kSystem + 24 + 4 * i), 0u) << i;
}

TEST_F(EffectSystemTest, InitWithTheWorkerCreatesBothSemaphoresAndStartsTheThread) {
  Worker(true);
  PutFloat(kZero, 0.0f);
  StubAllocator();
  Stub(kPoolInitInBuffer);
  Stub(guest::addr::SlotRing_Init);
  Stub(kSemaCreate);
  Stub(kThreadStart);
  // The memset is a stub here, so its call shows in the list and its place after the thread start
  // can be checked.
  Stub(kConsoleMemset);
  PutU32(kSystem + 12, 0x1234u);
  PutFloat(kSystem + 16, 9.0f);
  ctx().r3.u64 = kSystem;
  Run(guest::EffectSystem_Init);

  const auto sema = CallsTo(kSemaCreate);
  ASSERT_EQ(sema.size(), 2u);
  EXPECT_EQ(sema[0].r3(), kSystem + 4);
  EXPECT_EQ(sema[0].r4(), 0u);
  EXPECT_EQ(sema[1].r3(), kSystem + 8);
  EXPECT_EQ(sema[1].r4(), 1u);
  const auto thread = CallsTo(kThreadStart);
  ASSERT_EQ(thread.size(), 1u);
  EXPECT_EQ(thread[0].r4(), kWorkerMain);
  EXPECT_EQ(thread[0].r5(), kSystem + 4);
  EXPECT_EQ(U32(kSystem + 12), 0u);
  EXPECT_EQ(Float(kSystem + 16), 0.0f);
  // The deferred list is cleared last, after the thread has started.
  ASSERT_FALSE(Calls().empty());
  EXPECT_EQ(Targets(Calls()).back(), kConsoleMemset);
  EXPECT_EQ(Calls().back().r3(), kSystem + 24);
  EXPECT_EQ(Calls().back().r5(), 256u);
}

TEST_F(EffectSystemTest, InitSkipsThePoolsWhoseRecordCouldNotBeAllocated) {
  Worker(false);
  // Item pool record and node pool record fail; the ring and the instance pool are made.
  StubAllocator({0, 1});
  Stub(kPoolInitInBuffer);
  Stub(guest::addr::SlotRing_Init);
  Stub(kConsoleMemset);
  ctx().r3.u64 = kSystem;
  Run(guest::EffectSystem_Init);
  // A pool is laid out only when its record was obtained, so these pointers stay 0 and one layout
  // call remains. A missing node pool must count as 0 slots for the ring, without a capacity being
  // read through address 0.
  EXPECT_EQ(U32(kSystem + 316), 0u);
  EXPECT_EQ(U32(kSystem + 320), 0u);
  EXPECT_EQ(CallsTo(kPoolInitInBuffer).size(), 1u);  // the instance pool only
  const auto ring = CallsTo(guest::addr::SlotRing_Init);
  ASSERT_EQ(ring.size(), 1u);
  EXPECT_EQ(ring[0].r4(), 0u);  // no item pool
  EXPECT_EQ(ring[0].r5(), 0u);  // no node pool: a ring without slots
}

// ---- SlotRing_Init / SlotRing_Acquire ----

TEST_F(EffectSystemTest, SlotRingInitGivesEverySlotAnItemOverTheArgument) {
  StubAllocator({4});  // the third item fails
  Stub(kSlotItemInit);
  ctx().r3.u64 = kRing;
  ctx().r4.u64 = 0x40050000u;
  ctx().r5.u64 = 4;
  // Requests run 0 for the items array, 1 for the array of used marks and 2 to 5 for the items, so
  // number 4 is the third item. The old index 3 written here must go back to 0.
  PutU32(kRing + 4, 3);
  Run(guest::SlotRing_Init);

  const auto allocs = CallsTo(kEngineAllocThunk);
  ASSERT_EQ(allocs.size(), 6u);
  EXPECT_EQ(allocs[0].r3(), 16u);
  EXPECT_EQ(allocs[0].r5(), 913u);
  EXPECT_EQ(allocs[1].r3(), 16u);
  EXPECT_EQ(allocs[1].r5(), 914u);
  for (int i = 2; i < 6; ++i) {
    EXPECT_EQ(allocs[i].r3(), 8u);
    EXPECT_EQ(allocs[i].r5(), 923u);
  }
  EXPECT_EQ(U32(kRing + 0), 4u);
  EXPECT_EQ(U32(kRing + 4), 0u);
  EXPECT_EQ(U32(kRing + 12), AllocAddress(0));
  EXPECT_EQ(U32(kRing + 8), AllocAddress(1));
  const uint32_t items = AllocAddress(0);
  EXPECT_EQ(U32(items + 0), AllocAddress(2));
  EXPECT_EQ(U32(items + 4), AllocAddress(3));
  // A failed item leaves 0 in its slot but does not stop the loop: the last slot still gets
  // request 5, and the slot count remains 4.
  EXPECT_EQ(U32(items + 8), 0u);
  EXPECT_EQ(U32(items + 12), AllocAddress(5));
  const auto inits = CallsTo(kSlotItemInit);
  ASSERT_EQ(inits.size(), 3u);
  for (const auto& c : inits) EXPECT_EQ(c.r4(), 0x40050000u);
  EXPECT_EQ(inits[2].r3(), AllocAddress(5));
}

TEST_F(EffectSystemTest, SlotRingWithoutItsArraysHasNoSlots) {
  // Request 1 is the array of used marks. With it missing the slot count must be 0, so that
  // Acquire finds nothing to search and returns 0.
  StubAllocator({1});
  Stub(kSlotItemInit);
  ctx().r3.u64 = kRing;
  ctx().r4.u64 = 0x40050000u;
  ctx().r5.u64 = 4;
  Run(guest::SlotRing_Init);
  EXPECT_EQ(U32(kRing + 0), 0u);
  EXPECT_TRUE(CallsTo(kSlotItemInit).empty());
  ctx().r3.u64 = kRing;
  Run(guest::SlotRing_Acquire);
  EXPECT_EQ(ctx().r3.u32, 0u);
}

struct AcquireCase {
  const char* name;
  // The size of used is also the slot count. start and next are the index at +4 of the ring before
  // and after the call.
  std::vector<uint32_t> used;
  int32_t start;
  int32_t slot;  // -1: none
  int32_t next;
};

class SlotRingAcquireTest : public EffectSystemTest, public ::testing::WithParamInterface<AcquireCase> {};

TEST_P(SlotRingAcquireTest, TakesTheFirstFreeSlotFromTheNextIndex) {
  const AcquireCase& c = GetParam();
  const uint32_t n = uint32_t(c.used.size());
  PutU32(kRing + 0, n);
  PutU32(kRing + 4, uint32_t(c.start));
  PutU32(kRing + 8, kRingUsed);
  PutU32(kRing + 12, kRingItems);
  for (uint32_t i = 0; i < n; ++i) {
    PutU32(kRingUsed + 4 * i, c.used[i]);
    PutU32(kRingItems + 4 * i, 0x7000u + i);
  }
  ctx().r3.u64 = kRing;
  Run(guest::SlotRing_Acquire);
  if (c.slot < 0) {
    EXPECT_EQ(ctx().r3.u32, 0u);
  } else {
    EXPECT_EQ(ctx().r3.u32, 0x7000u + uint32_t(c.slot));
    EXPECT_EQ(U32(kRingUsed + 4 * uint32_t(c.slot)), 1u);
  }
  EXPECT_EQ(U32(kRing + 4), uint32_t(c.next));
}

// SearchWraps starts at the used slot 3, passes 0 and 1, takes 2 and leaves 3 as the next index.
// SkipsUsed takes 3 although 0 is free, since it looks from 1 upwards, and the index after 3 wraps
// to 0. A failed search leaves the index alone.
INSTANTIATE_TEST_SUITE_P(Cases, SlotRingAcquireTest,
                         ::testing::Values(AcquireCase{"AllFree", {0, 0, 0, 0}, 0, 0, 1},
                                           AcquireCase{"LastSlotWrapsTheIndex", {1, 1, 1, 0}, 3, 3, 0},
                                           AcquireCase{"SearchWraps", {1, 1, 0, 1}, 3, 2, 3},
                                           AcquireCase{"SkipsUsed", {0, 1, 1, 0}, 1, 3, 0},
                                           AcquireCase{"AllUsedFromZero", {1, 1, 1}, 0, -1, 0},
                                           AcquireCase{"AllUsedFromTwo", {1, 1, 1}, 2, -1, 2},
                                           AcquireCase{"NoSlots", {}, 0, -1, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(EffectSystemTest, SlotRingHandsOutSlotsInOrderAndWraps) {
  PutU32(kRing + 0, 3);
  PutU32(kRing + 8, kRingUsed);
  PutU32(kRing + 12, kRingItems);
  for (uint32_t i = 0; i < 3; ++i) PutU32(kRingItems + 4 * i, 0x7000u + i);
  std::vector<uint32_t> got;
  for (int k = 0; k < 4; ++k) {
    ctx().r3.u64 = kRing;
    Run(guest::SlotRing_Acquire);
    got.push_back(ctx().r3.u32);
  }
  EXPECT_EQ(got, (std::vector<uint32_t>{0x7000u, 0x7001u, 0x7002u, 0u}));
  // Slot 0 given back: the search from the wrapped index finds it.
  PutU32(kRingUsed, 0);
  ctx().r3.u64 = kRing;
  Run(guest::SlotRing_Acquire);
  EXPECT_EQ(ctx().r3.u32, 0x7000u);
}

// ---- EffectSystem_ReleaseInstance ----

TEST_F(EffectSystemTest, ReleaseOfNoInstanceDoesNothing) {
  // A null instance has to be refused in both modes; the deferring one would otherwise put a 0 in
  // its list.
  for (bool worker : {false, true}) {
    Worker(worker);
    Stub(kNodeDestroy);
    Stub(kReleaseNow);
    const auto snapshot = Snapshot();
    Release(0);
    EXPECT_TRUE(Calls().empty());
    EXPECT_TRUE(snapshot.ChangesOutside({{kStackTop - kStackSize, kStackSize}}).empty());
  }
}

TEST_F(EffectSystemTest, UnthreadedReleaseDestroysTheNodesAndReturnsTheInstance) {
  Worker(false);
  LayOutInstance({Node(0), 0, Node(2)});
  PutU32(kSystem + 280, 5);
  Stub(kNodeDestroy);
  Stub(guest::addr::EffectInstance_Detach);
  Stub(kIntrusiveListRemove);
  Release(kInstance);
  // The order matters: the nodes are destroyed while the instance still lists them, Detach then
  // clears the remaining links, and the record goes back to its pool last, after its final use.
  // The empty slot makes no call.
  ASSERT_EQ(Targets(Calls()), (std::vector<uint32_t>{kNodeDestroy, kNodeDestroy, guest::addr::EffectInstance_Detach,
                                                     kIntrusiveListRemove}));
  EXPECT_EQ(Calls()[0].r3(), Node(0));
  EXPECT_EQ(Calls()[0].r4(), kSystem);
  EXPECT_EQ(Calls()[1].r3(), Node(2));
  EXPECT_EQ(Calls()[2].r3(), kInstance);
  EXPECT_EQ(Calls()[3].r3(), kInstancePool);
  EXPECT_EQ(Calls()[3].r4(), kInstance);
  EXPECT_EQ(U32(kSystem + 280), 4u);
}

TEST_F(EffectSystemTest, UnthreadedReleaseOfAReleasedInstanceOnlyDestroysItsNodes) {
  Worker(false);
  PutU32(kSystem + 280, 5);
  Stub(guest::addr::EffectInstance_Detach);
  Stub(kIntrusiveListRemove);
  // Already released before the call.
  LayOutInstance({Node(0)}, 1);
  Stub(kNodeDestroy);
  Release(kInstance);
  EXPECT_EQ(Targets(Calls()), (std::vector<uint32_t>{kNodeDestroy}));
  EXPECT_EQ(U32(kSystem + 280), 5u);
  // Released by the destruction of its last node.
  ClearCalls();
  LayOutInstance({Node(0), Node(1)}, 0);
  // The flag changes during the loop, so the routine has to read it after the nodes are destroyed.
  // A value read earlier would return the record to the pool again and lower the count twice.
  Stub(kNodeDestroy, [this](vela::PPCContext& c, uint8_t*) {
    if (c.r3.u32 == Node(1)) PutU8(kInstance + 8, 1);
  });
  Release(kInstance);
  EXPECT_EQ(Targets(Calls()), (std::vector<uint32_t>{kNodeDestroy, kNodeDestroy}));
  EXPECT_EQ(U32(kSystem + 280), 5u);
}

TEST_F(EffectSystemTest, ThreadedReleaseIsDeferredAndTheOwnerLetsGo) {
  Worker(true);
  LayOutInstance({Node(0)}, 0, kOwner);
  // With 63 waiting, the instance takes the last of the 64 entries, at +276. The owner is cut off
  // at once, while the nodes and the released flag wait for the flush.
  PutU32(kSystem + 20, 63);
  Stub(kNodeDestroy);
  Stub(kReleaseNow);
  Release(kInstance);
  EXPECT_TRUE(Calls().empty());
  EXPECT_EQ(U32(kSystem + 20), 64u);
  EXPECT_EQ(U32(kSystem + 24 + 4 * 63), kInstance);
  EXPECT_EQ(U32(kOwner), 0u);
  EXPECT_EQ(U32(kInstance + 0), 0u);
  EXPECT_EQ(U8(kInstance + 8), 0u);  // still live until the flush
}

TEST_F(EffectSystemTest, ThreadedReleaseBeyondSixtyFourIsDoneAtOnce) {
  Worker(true);
  LayOutInstance({Node(0)}, 0, kOwner);
  // A 65th entry would lie at 24 + 4 x 64 = +280, on top of the instance count, so a full list has
  // to lead to a direct release. The owner's word stays as it is here because clearing it is left
  // to the stubbed callee.
  PutU32(kSystem + 20, 64);
  Stub(kReleaseNow);
  Release(kInstance);
  ASSERT_EQ(Targets(Calls()), (std::vector<uint32_t>{kReleaseNow}));
  EXPECT_EQ(Calls()[0].r3(), kSystem);
  EXPECT_EQ(Calls()[0].r4(), kInstance);
  EXPECT_EQ(U32(kSystem + 20), 64u);
  EXPECT_EQ(U32(kOwner), kInstance);
}

// ---- EffectSystem_Clear / DestroyNode ----

TEST_F(EffectSystemTest, ClearDestroysEveryLiveNodeAndResetsTheStartValue) {
  for (bool worker : {false, true}) {
    SCOPED_TRACE(worker);
    ClearCalls();
    Worker(worker);
    LinkNodes(3);
    // The constant is set to 0.25 so that the reset of +300 is seen to load it from memory; a
    // literal 0 would fail.
    PutFloat(kZero, 0.25f);
    PutFloat(kSystem + 300, 7.0f);
    Install(guest::addr::EffectSystem_DestroyNode, &guest::EffectSystem_DestroyNode);
    // The destruction unlinks the node, so the walk must have read the next link before.
    Stub(kNodeDestroy, [this](vela::PPCContext& c, uint8_t*) { PutU32(c.r3.u32 - 4, 0); });
    Stub(kWaitIdle);
    Stub(kFlushReleases);
    Stub(kSignalIdle);
    ctx().r3.u64 = kSystem;
    Run(guest::EffectSystem_Clear);
    std::vector<uint32_t> expected;
    // With the worker on, deferred releases are flushed between the wait and the signal, and the
    // walk over the nodes follows all three. A deferred instance still has its nodes until that
    // flush, so it has to come before the walk.
    if (worker) expected = {kWaitIdle, kFlushReleases, kSignalIdle};
    for (int i = 0; i < 3; ++i) expected.push_back(kNodeDestroy);
    ASSERT_EQ(Targets(Calls()), expected);
    const size_t first = worker ? 3 : 0;
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(Calls()[first + i].r3(), Node(i));
      EXPECT_EQ(Calls()[first + i].r4(), kSystem);
    }
    if (worker) EXPECT_EQ(Calls()[0].r3(), kSystem);
    EXPECT_EQ(Float(kSystem + 300), 0.25f);
  }
}

// ---- EffectSystem_UpdateNodes ----

TEST_F(EffectSystemTest, UpdateNodesRunsEachNodesUpdateWithTheTimeStep) {
  LinkNodes(2);
  // The stub spoils f1, as a callee may, so the routine has to keep the time step and load it
  // again for the second node.
  Stub(kNodeUpdate, [](vela::PPCContext& c, uint8_t*) { c.f1.f64 = -99.0; });
  ctx().r3.u64 = kSystem;
  ctx().f1.f64 = 0.5;
  Run(guest::EffectSystem_UpdateNodes);
  const auto calls = CallsTo(kNodeUpdate);
  ASSERT_EQ(calls.size(), 2u);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(calls[i].r3(), Node(i));
    EXPECT_EQ(calls[i].r4(), kSystem);
    EXPECT_EQ(calls[i].r5(), kSystem) << "the emitter step reads its scene from r5";
    EXPECT_EQ(calls[i].f[0], 0.5);
  }
}

TEST_F(EffectSystemTest, UpdateNodesDoesNothingWhileTheLibraryIsPaused) {
  LinkNodes(2);
  // Two nodes are linked, so it is this byte and not an empty list that keeps the updates from
  // running.
  PutU8(kLibrary + 32, 1);
  Stub(kNodeUpdate);
  const auto snapshot = Snapshot();
  ctx().r3.u64 = kSystem;
  ctx().f1.f64 = 0.5;
  Run(guest::EffectSystem_UpdateNodes);
  EXPECT_TRUE(Calls().empty());
  EXPECT_TRUE(snapshot.ChangesOutside({{kStackTop - kStackSize, kStackSize}}).empty());
}

// ---- EffectInstance_MarkReleased / Detach ----

struct MarkCase {
  // The value fills a register, but +8 of the instance gets its low byte and the flag follows that
  // byte: 0x80 sets it, while 0x100 has a low byte of 0 and clears it.
  uint32_t value;
  bool set;
};

class MarkReleasedTest : public EffectSystemTest, public ::testing::WithParamInterface<MarkCase> {};

TEST_P(MarkReleasedTest, MirrorsTheValueInEveryNodesFlag) {
  LayOutInstance({Node(0), 0, Node(2)});
  PutU32(kInstance + 20 + 12, Node(3));  // beyond the slot count
  // Bit 0x4 is the mirrored flag. Node 0 starts without it and node 2 with it, so both directions
  // are seen: 0x13 becomes 0x17, 0x104 becomes 0x100, and the other bits stay.
  PutU32(Node(0), 0x13u);
  PutU32(Node(2), 0x4u | 0x100u);
  PutU32(Node(3), 0x0u);
  ctx().r3.u64 = kInstance;
  ctx().r4.u64 = GetParam().value;
  Run(guest::EffectInstance_MarkReleased);
  EXPECT_EQ(U8(kInstance + 8), uint8_t(GetParam().value));
  EXPECT_EQ(U32(Node(0)), GetParam().set ? 0x17u : 0x13u);
  EXPECT_EQ(U32(Node(2)), GetParam().set ? 0x104u : 0x100u);
  EXPECT_EQ(U32(Node(3)), 0u);
}

INSTANTIATE_TEST_SUITE_P(Values, MarkReleasedTest,
                         ::testing::Values(MarkCase{1, true}, MarkCase{0, false}, MarkCase{0x80, true},
                                           MarkCase{0x100, false}),
                         [](const auto& info) { return "Value" + std::to_string(info.param.value); });

TEST_F(EffectSystemTest, DetachClearsTheOwnerAndTheNodesBackLinks) {
  // The owner's word is reached through +0 of the instance, so that address has to be read before
  // +0 is cleared. The empty slot has no node to write to.
  LayOutInstance({Node(0), 0, Node(2)}, 0, kOwner);
  PutU32(Node(0) + 116, kInstance);
  PutU32(Node(2) + 116, kInstance);
  ctx().r3.u64 = kInstance;
  Run(guest::EffectInstance_Detach);
  EXPECT_EQ(U32(kOwner), 0u);
  EXPECT_EQ(U32(kInstance + 0), 0u);
  EXPECT_EQ(U32(Node(0) + 116), 0u);
  EXPECT_EQ(U32(Node(2) + 116), 0u);
}

TEST_F(EffectSystemTest, DetachWithoutOwnerWritesOnlyTheNodes) {
  // Without an owner +0 is 0, and a write through it would hit guest address 0. The snapshot below
  // allows four changed bytes and leaves out even the stack, so Detach has to manage without
  // writing a stack frame.
  LayOutInstance({Node(0)});
  PutU32(Node(0) + 116, kInstance);
  const auto snapshot = Snapshot();
  ctx().r3.u64 = kInstance;
  Run(guest::EffectInstance_Detach);
  EXPECT_TRUE(snapshot.ChangesOutside({{Node(0) + 116, 4}}).empty());
  EXPECT_EQ(U32(Node(0) + 116), 0u);
}

}  // namespace
