// Handler references on synthetic memory: resolution through the owner's handler table at its bounds,
// firing with the owner's string table and the argument block, the event routines that fire one reference
// of their source, and the deferred-call records with their times kept at or above zero.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "guest/ui_scripts/values/routines.h"
#include "tests/support/guest_fixture.h"

namespace values_handler_refs_test {

using pugil::testing::DescribeChanges;
using pugil::testing::GuestTest;
using pugil::testing::StubCall;

// Runs the handler-reference and deferred-call routines on a memory image laid out by hand, with
// the handler invocation and the pool allocation stubbed. The base fixture builds an owner whose
// first word leads to an info block and whose word at 84 leads to a counted handler table. A
// routine resolves its reference through that table, the invoke stub records what reaches it, and
// the test compares the record, the answer in r3 and the changed memory. The deferred-call fixture
// extends this setup with a pool that hands out one fixed block. The stubs read answer_ and
// exhausted_ when called, so a test sets them first.
constexpr uint32_t kCurrentStrings = 0x84817E68u;
constexpr uint32_t kDeferredHolder = 0x8484BC54u;
constexpr uint32_t kZero = 0x82000AA0u;
constexpr uint32_t kOwner = 0x40000000u;
constexpr uint32_t kOwnerInfo = 0x40001000u;
constexpr uint32_t kTable = 0x40002000u;
constexpr uint32_t kRef = 0x40003000u;
constexpr uint32_t kOut = 0x40003100u;
constexpr uint32_t kSource = 0x40004000u;
constexpr uint32_t kRecords = 0x40005000u;
constexpr uint32_t kHolder = 0x40006000u;
constexpr uint32_t kPool = 0x40006100u;
constexpr uint32_t kBlock = 0x40007000u;

// Packs the kind from bit 26 upwards and the index below it, so Kind(3, 4) is 0x0C000004. The
// index is not masked: one of 2^26 or more would spill into the kind.
constexpr uint32_t Kind(uint32_t kind, uint32_t index) { return (kind << 26) | index; }

// Holds copies of the words rather than their addresses, because the resolved reference and the
// block may lie in a stack frame that later calls overwrite.
struct Invocation {
  uint32_t resolved;
  uint32_t block[4];
  uint32_t strings;
};

class HandlerRefsTest : public GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    InstallTable(guest::routine_lists::ui_scripts_values);
    PutU32(kOwner, kOwnerInfo);
    // The string table hangs off word 12 of the info block. Its value differs from the 0x11110000
    // stored as the current table, so a test can tell whether a routine switched tables.
    PutU32(kOwnerInfo + 12, 0x5A5A0000u);
    PutU32(kCurrentStrings, 0x11110000u);
    PutU32(kOwner + 84, kTable);
    PutU32(kTable, 5);
    // Entry i lies at 4 + 4 * i, after the count, and holds Kind(1, 100 + i). An index resolved to
    // the wrong slot therefore shows up as a wrong number.
    for (uint32_t i = 0; i < 5; ++i) PutU32(kTable + 4 + 4 * i, Kind(1, 100 + i));
    Stub(guest::addr::HandlerRef_Invoke, [this](vela::PPCContext& c, uint8_t* m) {
      // The current string table is read during the call, so a routine that set it only after
      // invoking the handler would fail the test.
      Invocation inv{vela::Load32(m, c.r3.u32), {}, vela::Load32(m, kCurrentStrings)};
      for (uint32_t i = 0; i < 4; ++i) inv.block[i] = vela::Load32(m, c.r4.u32 + 4 * i);
      invocations_.push_back(inv);
      c.r3.u64 = answer_;
    });
  }

  // The routine takes the reference by address and delivers its result through the out address, so
  // both go through guest memory and the out word is read back afterwards.
  uint32_t Resolve(uint32_t reference, uint32_t owner) {
    PutU32(kRef, reference);
    CallWith(guest::addr::HandlerRef_ResolveLocal, {kOut, kRef, owner});
    return U32(kOut);
  }

  std::vector<Invocation> invocations_;
  uint32_t answer_ = 0x77;
};

TEST_F(HandlerRefsTest, OwnerTableReferencesResolveInsideTheCount) {
  struct Case {
    uint32_t reference;
    uint32_t expected;
  };
  // With a count of 5, index 4 is the last that resolves and index 5 already gives the none value
  // 0x3FFFF. References of kinds 0, 1 and 2 come back unchanged. The last case is 0xFC000002: its
  // top four bits make the kind field larger than 3, so it is not looked up in the table either.
  for (const Case c : {Case{Kind(3, 4), Kind(1, 104)}, Case{Kind(3, 0), Kind(1, 100)}, Case{Kind(3, 5), 0x3FFFFu},
                       Case{Kind(3, 0x3FFFF), 0x3FFFFu}, Case{Kind(1, 7), Kind(1, 7)}, Case{Kind(2, 3), Kind(2, 3)},
                       Case{0, 0}, Case{0xF0000000u | Kind(3, 2), 0xF0000000u | Kind(3, 2)}}) {
    EXPECT_EQ(Resolve(c.reference, kOwner), c.expected) << std::hex << c.reference;
  }
  // An owner with a null table pointer behaves as if its table were empty, so even index 0 gives
  // the none value.
  PutU32(kOwner + 84, 0);
  EXPECT_EQ(Resolve(Kind(3, 0), kOwner), 0x3FFFFu);
}

TEST_F(HandlerRefsTest, ResolveWritesOnlyTheOutWord) {
  PutU32(kRef, Kind(3, 1));
  const auto before = Snapshot();
  CallWith(guest::addr::HandlerRef_ResolveLocal, {kOut, kRef, kOwner});
  const auto changes = before.ChangesOutside({{kOut, 4}});
  EXPECT_TRUE(changes.empty()) << DescribeChanges(changes);
}

TEST_F(HandlerRefsTest, FireSetsTheStringTableAndInvokesWithTheOwnerBlock) {
  PutU32(kRef, Kind(3, 2));
  const auto before = Snapshot();
  CallWith(guest::addr::HandlerRef_Fire, {kRef, kOwner});
  ASSERT_EQ(invocations_.size(), 1u);
  EXPECT_EQ(invocations_[0].resolved, Kind(1, 102));
  // The argument block reaches the handler by address in r4: the owner first, then the words 16, 0
  // and 15.
  EXPECT_EQ(invocations_[0].block[0], kOwner);
  EXPECT_EQ(invocations_[0].block[1], 16u);
  EXPECT_EQ(invocations_[0].block[2], 0u);
  EXPECT_EQ(invocations_[0].block[3], 15u);
  EXPECT_EQ(invocations_[0].strings, 0x5A5A0000u);
  EXPECT_EQ(U32(kCurrentStrings), 0x5A5A0000u);  // not restored
  // Resolution must not overwrite the stored reference. It stays Kind(3, 2) although the handler
  // saw Kind(1, 102).
  EXPECT_EQ(U32(kRef), Kind(3, 2));
  // The stack is left out of the comparison because the routine's own frame is written there.
  const auto changes = before.ChangesOutside({{kCurrentStrings, 4}, {kStackTop - kStackSize, kStackSize}});
  EXPECT_TRUE(changes.empty()) << DescribeChanges(changes);
}

TEST_F(HandlerRefsTest, KindZeroFiresNothingAndLeavesTheStringTable) {
  // The last value has its top two bits and its low 26 bits set but bits 26 to 29 clear, so
  // neither a full index nor the top two bits make it count as a reference to fire.
  for (const uint32_t reference : {0u, 0x3FFFFu, 0xC3FFFFFFu}) {
    PutU32(kRef, reference);
    const auto before = Snapshot();
    CallWith(guest::addr::HandlerRef_Fire, {kRef, kOwner});
    // The stub would have answered 0x77, so this 0 comes from the routine itself.
    EXPECT_EQ(CallWith(guest::addr::HandlerRef_InvokeOnObject, {kRef, kOwner}), 0u);
    EXPECT_TRUE(invocations_.empty());
    EXPECT_EQ(U32(kCurrentStrings), 0x11110000u);
    const auto changes = before.ChangesOutside({{kStackTop - kStackSize, kStackSize}});
    EXPECT_TRUE(changes.empty()) << DescribeChanges(changes);
  }
}

TEST_F(HandlerRefsTest, InvokeOnObjectAnswersTheHandlersResult) {
  PutU32(kRef, Kind(3, 9));  // outside the table: the none value runs
  answer_ = 0xABCD;
  EXPECT_EQ(CallWith(guest::addr::HandlerRef_InvokeOnObject, {kRef, kOwner}), 0xABCDu);
  ASSERT_EQ(invocations_.size(), 1u);
  // Kind zero is ruled out on the stored reference, before the lookup. Kind(3, 9) passes that
  // check, and the handler then receives 0x3FFFF, a word that would fire nothing if it were the
  // stored reference.
  EXPECT_EQ(invocations_[0].resolved, 0x3FFFFu);
  EXPECT_EQ(invocations_[0].strings, 0x5A5A0000u);
}

TEST_F(HandlerRefsTest, FireWithPairCopiesThePairThenFiresTheReferenceAt12) {
  // The source keeps its reference at 12 and the pair at 20 and 24; the pair ends up at 28 and 32
  // of the owner.
  PutU32(kSource + 12, Kind(1, 5));
  PutU32(kSource + 20, 0x2020);
  PutU32(kSource + 24, 0x2424);
  CallWith(guest::addr::HandlerRef_FireWithPair, {kSource, kOwner});
  EXPECT_EQ(U32(kOwner + 28), 0x2020u);
  EXPECT_EQ(U32(kOwner + 32), 0x2424u);
  ASSERT_EQ(invocations_.size(), 1u);
  EXPECT_EQ(invocations_[0].resolved, Kind(1, 5));
}

TEST_F(HandlerRefsTest, FireAndSetScaleStoresZeroAndPositiveValuesOnly) {
  PutFloat(kZero, 0.0f);
  PutU32(kSource + 12, Kind(1, 1));
  struct Case {
    float scale;
    bool stored;
  };
  // A NaN is stored because it does not compare less than zero; only a value below zero is turned
  // away.
  for (const Case c : {Case{0.0f, true}, Case{2.5f, true}, Case{-1.0f, false},
                       Case{std::numeric_limits<float>::quiet_NaN(), true}}) {
    PutFloat(kOwner + 76, 9.0f);
    PutFloat(kOwner + 80, 9.0f);
    PutFloat(kSource + 24, c.scale);
    invocations_.clear();
    CallWith(guest::addr::HandlerRef_FireAndSetScale, {kSource, kOwner});
    EXPECT_EQ(invocations_.size(), 1u);
    // Bits are compared instead of floats, since a NaN never equals itself. 0x41100000 is the 9.0f
    // written beforehand, so a refused scale leaves both words alone while the handler still runs
    // once.
    EXPECT_EQ(U32(kOwner + 76), c.stored ? U32(kSource + 24) : 0x41100000u) << c.scale;
    EXPECT_EQ(U32(kOwner + 80), c.stored ? U32(kSource + 24) : 0x41100000u) << c.scale;
  }
}

TEST_F(HandlerRefsTest, FireAt16FiresTheSecondReference) {
  // A different reference at 12 shows that the one at 16 is taken.
  PutU32(kSource + 12, Kind(1, 1));
  PutU32(kSource + 16, Kind(1, 2));
  CallWith(guest::addr::HandlerRef_FireAt16, {kSource, kOwner});
  ASSERT_EQ(invocations_.size(), 1u);
  EXPECT_EQ(invocations_[0].resolved, Kind(1, 2));
}

TEST_F(HandlerRefsTest, FireOrSelectFiresWithoutBitTwoAndSelectsWithIt) {
  PutU32(kSource + 12, Kind(1, 3));
  // Bits 0 and 1 are set to show that they do not select.
  PutU32(kSource + 16, 0x3);  // bit 2 clear
  PutU32(kSource + 4, 0xEEEE);
  CallWith(guest::addr::HandlerRef_FireOrSelect, {kSource, kOwner});
  EXPECT_EQ(invocations_.size(), 1u);
  EXPECT_EQ(U32(kSource + 4), 0xEEEEu);
  // With bit 2: record k of the list the word at the owner's first word's place points to.
  PutU32(kOwnerInfo, kRecords);
  PutU32(kSource + 16, 0x4);
  PutU32(kOwner + 8, 2);
  CallWith(guest::addr::HandlerRef_FireOrSelect, {kSource, kOwner});
  EXPECT_EQ(invocations_.size(), 1u);
  // The records are 48 bytes apart, so index 2 from the owner's word at 8 gives kRecords + 96. The
  // invocation count stays at 1 because selecting fires nothing.
  EXPECT_EQ(U32(kSource + 4), kRecords + 96);
  // Index -1 means no record and stores 0 instead of an address 48 bytes before the list.
  PutU32(kOwner + 8, 0xFFFFFFFFu);
  CallWith(guest::addr::HandlerRef_FireOrSelect, {kSource, kOwner});
  EXPECT_EQ(U32(kSource + 4), 0u);
}

TEST_F(HandlerRefsTest, CheckAt8AnswersOneWithoutAReferenceElseTheHandlersResult) {
  // An absent check counts as passed: the answer is 1 and no handler runs.
  PutU32(kSource + 8, 0x3FFFF);
  EXPECT_EQ(CallWith(guest::addr::HandlerRef_CheckAt8, {kSource, kOwner}), 1u);
  EXPECT_TRUE(invocations_.empty());
  PutU32(kSource + 8, Kind(1, 8));
  // A handler answer of 0 differs from both the default 1 and the usual 0x77, so it must have been
  // passed on.
  answer_ = 0;
  EXPECT_EQ(CallWith(guest::addr::HandlerRef_CheckAt8, {kSource, kOwner}), 0u);
  ASSERT_EQ(invocations_.size(), 1u);
  EXPECT_EQ(invocations_[0].resolved, Kind(1, 8));
}

class DeferredCallTest : public HandlerRefsTest {
 protected:
  void SetUp() override {
    HandlerRefsTest::SetUp();
    PutFloat(kZero, 0.0f);
    PutU32(kHolder, kPool);
    Stub(guest::addr::Pool_Alloc, [this](vela::PPCContext& c, uint8_t*) {
      c.r3.u64 = exhausted_ ? 0 : kBlock;
    });
  }
  // The two times travel in f1 and f2 as doubles, apart from the integer arguments, so they are
  // set in the context just before the call.
  uint32_t Queue(double delay, double second) {
    ctx().f1.f64 = delay;
    ctx().f2.f64 = second;
    return CallWith(guest::addr::DeferredCall_Queue, {kHolder, 0x82001234u, 0xC0C0, 0x1212, 0x1616});
  }
  bool exhausted_ = false;
};

TEST_F(DeferredCallTest, QueueFillsTheRecordFromThePool) {
  // Filling the block with ones first proves that the three leading zero words are written and not
  // merely left over.
  for (uint32_t i = 0; i < 9; ++i) PutU32(kBlock + 4 * i, 0xFFFFFFFFu);
  const auto before = Snapshot();
  EXPECT_EQ(Queue(3.0, 1.5), kBlock);
  // The pool is the word stored in the holder, not the holder's own address.
  EXPECT_EQ(Calls().back().r3(), kPool);
  for (const uint32_t field : {0u, 4u, 8u}) EXPECT_EQ(U32(kBlock + field), 0u);
  EXPECT_EQ(U32(kBlock + 12), 0x1212u);
  EXPECT_EQ(U32(kBlock + 16), 0x1616u);
  EXPECT_EQ(Float(kBlock + 20), 3.0f);
  EXPECT_EQ(Float(kBlock + 24), 1.5f);
  EXPECT_EQ(U32(kBlock + 28), 0x82001234u);
  EXPECT_EQ(U32(kBlock + 32), 0xC0C0u);
  const auto changes = before.ChangesOutside({{kBlock, 36}, {kStackTop - kStackSize, kStackSize}});
  EXPECT_TRUE(changes.empty()) << DescribeChanges(changes);
}

TEST_F(DeferredCallTest, NegativeTimesBecomeZeroAndNaNStays) {
  Queue(-2.5, -0.0001);
  // The bit pattern is compared so that a negative zero would fail as well.
  EXPECT_EQ(U32(kBlock + 20), 0u);
  EXPECT_EQ(U32(kBlock + 24), 0u);
  // A clamp that replaces only values below zero lets a NaN through, as the comparison is false
  // for it.
  Queue(std::numeric_limits<double>::quiet_NaN(), 0.0);
  EXPECT_TRUE(std::isnan(Float(kBlock + 20)));
}

TEST_F(DeferredCallTest, AnExhaustedPoolAnswersZero) {
  exhausted_ = true;
  const auto before = Snapshot();
  EXPECT_EQ(Queue(1.0, 1.0), 0u);
  ctx().f1.f64 = 1.0;
  EXPECT_EQ(CallWith(guest::addr::DeferredCall_QueueHandler, {0x1234, 0, 5, 6}), 0u);
  const auto changes = before.ChangesOutside({{kStackTop - kStackSize, kStackSize}});
  EXPECT_TRUE(changes.empty()) << DescribeChanges(changes);
}

TEST_F(DeferredCallTest, QueueHandlerQueuesTheHandlerRunWithTheReferenceAsContext) {
  // QueueHandler takes no holder argument; it finds the holder through this fixed address, so the
  // word must be set first.
  PutU32(kDeferredHolder, kHolder);
  ctx().f1.f64 = 0.75;
  ctx().f2.f64 = 9.0;  // replaced by zero
  EXPECT_EQ(CallWith(guest::addr::DeferredCall_QueueHandler, {Kind(1, 4), 0xDEAD, 0xA5A5, 0x6B6B}), kBlock);
  EXPECT_EQ(U32(kBlock + 12), 0xA5A5u);
  EXPECT_EQ(U32(kBlock + 16), 0x6B6Bu);
  EXPECT_EQ(Float(kBlock + 20), 0.75f);
  EXPECT_EQ(Float(kBlock + 24), 0.0f);
  // The record calls the handler runner and carries the reference word itself as context, not an
  // address that would have to outlive the delay.
  EXPECT_EQ(U32(kBlock + 28), guest::addr::DeferredCall_RunHandler);
  EXPECT_EQ(U32(kBlock + 32), Kind(1, 4));
}

}  // namespace values_handler_refs_test
