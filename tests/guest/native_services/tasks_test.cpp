// The native task pool: reset, the common entry's budget, the allocator's record set-up, the four insert
// routines through the insert table, freeing, the per-frame list runner, and the starters of the select
// and versus screens' tasks with the state display handler.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "guest/native_services/routines.h"
#include "guest/native_services/tasks.h"
#include "tests/support/guest_fixture.h"

namespace tasks_test {

using namespace guest;
using namespace guest::native_tasks;
using pugil::testing::GuestTest;
using pugil::testing::Targets;

// Deliberately not 1.0, so a field filled from kUnitFloat cannot be mistaken for one set to a
// plain one.
constexpr float kUnit = 1.5f;
// Guest routines use their stack even when they refuse to do anything, so comparisons of memory
// leave this range out.
constexpr std::pair<uint32_t, uint32_t> kStack{GuestTest::kStackTop - GuestTest::kStackSize, GuestTest::kStackSize};
// Test memory for the handlers' inputs. The tasks hold the addresses of the two bytes, not their
// values.
constexpr uint32_t kStateByte = 0x40000010u, kPositionByte = 0x40000014u, kWorkRam = 0x40100000u;

// The pool with its real allocator, insert and free routines; the two object resets that the pool
// calls are stubbed. Tests call InitPool first, except where the reset itself is tested.
class NativeTaskPoolTest : public GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    InstallTable(routine_lists::native_services);
    Stub(addr::NativeObj_ResetStateBytes);
    Stub(addr::NativeObj_ClearByteF8);
    // The mode given to Dispatch indexes this table: 0 appends, 1 prepends, 2 inserts after the
    // anchor and 3 before it.
    PutWords(kInsertTable, {addr::NativeTask_Append, addr::NativeTask_Prepend, addr::NativeTask_InsertAfter,
                            addr::NativeTask_InsertBefore});
    PutFloat(kUnitFloat, kUnit);
    // The state display handler reaches its mode halfword through this pointer.
    PutU32(0x83E09CC0u, kWorkRam);
  }
  void InitPool() {
    CallGuest(addr::NativeTask_InitPool);
    // Drops the calls made by the reset, so a test sees just those of its own steps.
    ClearCalls();
  }
  // Returns the new record, or 0 when the pool refuses. The anchor matters to modes 2 and 3; the
  // other tests pass 0.
  uint32_t Dispatch(uint32_t anchor, uint32_t list, uint32_t mode) {
    return CallWith(addr::NativeSvc_Dispatch, {anchor, list, mode});
  }
  uint32_t Record(uint32_t i) const { return kRecords + kRecordSize * i; }
  // The records of a list from its tail word back to its head word (the order the insert modes are told in),
  // checking the forward links on the way.
  std::vector<uint32_t> List(uint32_t list) {
    std::vector<uint32_t> out;
    uint32_t prev = 0;
    // The size bound ends the walk if a broken link forms a ring. Such a list comes back longer
    // than the pool, and the comparison in the test fails.
    for (uint32_t r = U32(kListTails + 4 * list); r != 0 && out.size() <= kRecordCount; r = U32(r + field::kPrev)) {
      // Each kNext must name the record visited just before, and the first record must have 0.
      // After appending a, b and c, the tail word names a, b's kNext is a, and the head word names
      // c.
      EXPECT_EQ(U32(r + field::kNext), prev) << std::hex << r;
      out.push_back(r);
      prev = r;
    }
    // Also covers the empty list, where both end words must be 0.
    EXPECT_EQ(U32(kListHeads + 4 * list), prev);
    return out;
  }
  // Counts by following the links, so it can be compared with the pool's own kAllocCount.
  uint32_t FreeCount() {
    uint32_t n = 0;
    for (uint32_t r = U32(kFreeHead); r != 0 && n <= kRecordCount; r = U32(r + field::kFreeNext)) ++n;
    return n;
  }
};

TEST_F(NativeTaskPoolTest, ResetChainsTheRecordsAndSetsTheCounters) {
  // Leftover values in both lists, a record and the flag bytes show that the reset clears them and
  // does not rely on zeroed memory.
  PutU32(kListTails, 0x1234);
  PutU32(kListHeads + 4, 0x5678);
  PutU16(kListCounts + 2, 9);
  PutU8(Record(5) + 0x40, 0xEE);
  for (const uint32_t byte : kResetBytes) PutU8(byte, 1);
  CallGuest(addr::NativeTask_InitPool);
  EXPECT_EQ(U32(kFreeHead), kRecords);
  EXPECT_EQ(U32(kFreeTail), 0x83CA6B54u);
  // The budget is ten below the number of records, so Dispatch refuses while ten records are still
  // free.
  EXPECT_EQ(U16(kBudget), 54);
  EXPECT_EQ(U16(kAllocCount), 64);
  for (uint32_t list = 0; list < 2; ++list) {
    EXPECT_EQ(U32(kListTails + 4 * list), 0u);
    EXPECT_EQ(U32(kListHeads + 4 * list), 0u);
    EXPECT_EQ(U16(kListCounts + 2 * list), 0);
  }
  for (uint32_t i = 0; i + 1 < kRecordCount; ++i) EXPECT_EQ(U32(Record(i) + field::kFreeNext), Record(i + 1));
  EXPECT_EQ(U32(kLastRecord + field::kFreeNext), 0u);
  EXPECT_EQ(U8(Record(5) + 0x40), 0);
  for (const uint32_t byte : kResetBytes) EXPECT_EQ(U8(byte), 0);
  EXPECT_EQ(Targets(Calls()), (std::vector<uint32_t>{addr::NativeObj_ResetStateBytes, addr::NativeObj_ClearByteF8}));
}

TEST_F(NativeTaskPoolTest, TheBudgetAllowsFiftyFourLiveTasks) {
  InitPool();
  EXPECT_EQ(Dispatch(0, 0, 0), Record(0));
  EXPECT_EQ(Dispatch(0, 0, 0), Record(1));
  // Alternates between the two lists, which shows that they draw on one shared budget.
  for (int i = 2; i < 54; ++i) ASSERT_NE(Dispatch(0, i & 1, 0), 0u) << i;
  EXPECT_EQ(int16_t(U16(kBudget)), 0);
  EXPECT_EQ(U16(kAllocCount), 10);
  EXPECT_EQ(FreeCount(), 10u);
  const auto snapshot = Snapshot();
  // A refusal returns 0 and changes nothing outside the stack.
  EXPECT_EQ(Dispatch(0, 0, 0), 0u);
  EXPECT_TRUE(snapshot.ChangesOutside({kStack}).empty());
  // Gives one unit of budget back. The freed record joins the end of the free list, so the 54
  // records handed out earlier are followed by number 54.
  CallWith(addr::NativeTask_Free, {Record(7)});
  EXPECT_EQ(U32(kFreeTail), Record(7));
  EXPECT_EQ(Dispatch(0, 0, 0), Record(54));  // the free list's head, not the record freed last
}

TEST_F(NativeTaskPoolTest, ANegativeBudgetRefusesToo) {
  InitPool();
  // As a signed halfword this is -1. Read as unsigned, it would pass for a large budget.
  PutU16(kBudget, 0xFFFF);
  EXPECT_EQ(Dispatch(0, 0, 0), 0u);
  EXPECT_EQ(U32(kFreeHead), kRecords);
}

TEST_F(NativeTaskPoolTest, TheAllocatorRefusesAnEmptyPool) {
  InitPool();
  // The allocator is called directly, past the budget check, and has to refuse by its own count
  // even though the free chain is still full.
  PutU16(kAllocCount, 0);
  const auto snapshot = Snapshot();
  EXPECT_EQ(CallWith(addr::NativeTask_Alloc, {0, 0, 0}), 0u);
  // No range is left out here: the refusal may not touch even the stack.
  EXPECT_TRUE(snapshot.Changes().empty());
}

TEST_F(NativeTaskPoolTest, TheAllocatorClearsTheRecordAndSetsItsDrawingParameters) {
  InitPool();
  // Leftovers in the record that is handed out next; the allocator has to clear them.
  PutU8(Record(0) + 0x70, 0x55);
  PutU32(Record(0) + field::kNext, 0x99);
  const auto snapshot = Snapshot();
  const uint32_t r = Dispatch(0, 1, 0);
  ASSERT_EQ(r, Record(0));
  EXPECT_EQ(U8(r + field::kList), 1);
  EXPECT_EQ(U8(r + 0x70), 0);
  EXPECT_EQ(U32(r + field::kPrev), 0u);
  EXPECT_EQ(U32(r + field::kNext), 0u);
  // These seven floats are filled from kUnitFloat after the record is cleared, while a neighbour
  // such as +0x20 stays 0.
  for (const uint32_t f : {0x2Cu, 0x30u, 0x34u, 0x50u, 0x54u, 0x58u, 0x5Cu}) EXPECT_EQ(Float(r + f), kUnit) << f;
  EXPECT_EQ(Float(r + 0x20), 0.0f);
  EXPECT_EQ(U16(kListCounts + 2), 1);
  EXPECT_EQ(U16(kListCounts), 0);
  EXPECT_EQ(List(1), std::vector<uint32_t>{r});
  EXPECT_EQ(U32(kFreeHead), Record(1));
  // The free list's head and the list's end words and count change too, and have to lie in the 32
  // bytes from kBudget.
  EXPECT_TRUE(snapshot.ChangesOutside({kStack, {r, kRecordSize}, {kAllocCount, 2}, {kBudget, 0x20}}).empty());
}

TEST_F(NativeTaskPoolTest, TheLastRecordClearsTheFreeTail) {
  InitPool();
  // The other records are still chained, so it is the count reaching 0, not the end of the chain,
  // that clears the tail.
  PutU16(kAllocCount, 1);
  ASSERT_EQ(CallWith(addr::NativeTask_Alloc, {0, 0, 0}), Record(0));
  EXPECT_EQ(U32(kFreeTail), 0u);
}

TEST_F(NativeTaskPoolTest, AppendingRunsTheLastRecordFirst) {
  InitPool();
  const uint32_t a = Dispatch(0, 0, 0);
  EXPECT_EQ(List(0), std::vector<uint32_t>{a});
  const uint32_t b = Dispatch(0, 0, 0), c = Dispatch(0, 0, 0);
  EXPECT_EQ(List(0), (std::vector<uint32_t>{a, b, c}));
  // The runner calls the routine whose address is in the record, so a stubbed handler can note the
  // order.
  for (const uint32_t r : {a, b, c}) PutU32(r + field::kHandler, addr::VersusDisplayTask_RunB);
  std::vector<uint32_t> order;
  Stub(addr::VersusDisplayTask_RunB, [&](vela::PPCContext& x, uint8_t*) { order.push_back(x.r3.u32); });
  CallWith(addr::NativeSvc_StepRecord3328, {0});
  // The runner starts at the head word and follows kNext, which is the reverse of what List
  // returns.
  EXPECT_EQ(order, (std::vector<uint32_t>{c, b, a}));
}

TEST_F(NativeTaskPoolTest, PrependingPutsTheRecordAtTheHead) {
  InitPool();
  const uint32_t a = Dispatch(0, 1, 1);
  EXPECT_EQ(List(1), std::vector<uint32_t>{a});
  const uint32_t b = Dispatch(0, 1, 1);
  // The new record goes in at the kListTails end, opposite the end where the runner starts.
  EXPECT_EQ(List(1), (std::vector<uint32_t>{b, a}));
}

TEST_F(NativeTaskPoolTest, PrependingTakesAListWithOnlyItsOtherEndAsNotEmpty) {
  InitPool();
  const uint32_t other = Record(40);
  // Plants a list with a head word but no tail word. The routine judges emptiness by the head
  // word, so it sets the tail to the new record, leaves the head alone and takes over the 0 as
  // kPrev.
  PutU32(kListHeads + 4, other);
  const uint32_t a = Dispatch(0, 1, 1);
  EXPECT_EQ(U32(kListTails + 4), a);
  EXPECT_EQ(U32(kListHeads + 4), other);
  EXPECT_EQ(U32(a + field::kPrev), 0u);
  EXPECT_EQ(U32(a + field::kNext), 0u);
}

TEST_F(NativeTaskPoolTest, InsertingAfterAnAnchor) {
  InitPool();
  const uint32_t a = Dispatch(0, 0, 0), b = Dispatch(0, 0, 0);
  const uint32_t after_a = Dispatch(a, 0, 2);
  EXPECT_EQ(List(0), (std::vector<uint32_t>{a, after_a, b}));
  // b is the last record of the list, so inserting after it must also move the head word to the
  // new record.
  const uint32_t after_tail = Dispatch(b, 0, 2);
  EXPECT_EQ(List(0), (std::vector<uint32_t>{a, after_a, b, after_tail}));
  EXPECT_EQ(U32(kListHeads), after_tail);
}

TEST_F(NativeTaskPoolTest, InsertingBeforeAnAnchor) {
  InitPool();
  const uint32_t a = Dispatch(0, 0, 0), b = Dispatch(0, 0, 0);
  const uint32_t before_b = Dispatch(b, 0, 3);
  EXPECT_EQ(List(0), (std::vector<uint32_t>{a, before_b, b}));
  // a is named by the tail word. List starts from that word, so the comparison below also shows
  // that it was moved.
  const uint32_t before_head = Dispatch(a, 0, 3);
  EXPECT_EQ(List(0), (std::vector<uint32_t>{before_head, a, before_b, b}));
}

// Describes one position to free from, as the two end words and the neighbours' links are handled
// differently for each.
struct FreeCase {
  const char* name;
  int freed;  // index into the list of three (or 0 with a one-record list)
  int records;
  // Indexes of the records that must remain, in list order.
  std::vector<int> left;
};

TEST_F(NativeTaskPoolTest, FreeingUnlinksTheRecordAndAppendsItToTheFreeList) {
  const FreeCase cases[] = {
      {"middle", 1, 3, {0, 2}},
      {"head", 0, 3, {1, 2}},
      {"tail", 2, 3, {0, 1}},
      {"only", 0, 1, {}},
  };
  for (const FreeCase& k : cases) {
    SCOPED_TRACE(k.name);
    // Each case starts from a fresh pool, so the counters and the free list do not depend on the
    // case before.
    InitPool();
    std::vector<uint32_t> live;
    for (int i = 0; i < k.records; ++i) live.push_back(Dispatch(0, 1, 0));
    const uint32_t freed = live[size_t(k.freed)];
    // Set so that the clearing on free can be seen.
    PutU8(freed + field::kVisible, 1);
    // Read before the free, because the old free tail is the record that must link to the freed
    // one afterwards.
    const uint32_t old_free_tail = U32(kFreeTail);
    const uint16_t budget = U16(kBudget), count = U16(kAllocCount);
    CallWith(addr::NativeTask_Free, {freed});
    std::vector<uint32_t> expected;
    for (const int i : k.left) expected.push_back(live[size_t(i)]);
    EXPECT_EQ(List(1), expected);
    EXPECT_EQ(U16(kListCounts + 2), k.left.size());
    EXPECT_EQ(U8(freed + field::kVisible), 0);
    EXPECT_EQ(U32(old_free_tail + field::kFreeNext), freed);
    EXPECT_EQ(U32(freed + field::kFreeNext), 0u);
    EXPECT_EQ(U32(kFreeTail), freed);
    EXPECT_EQ(U16(kBudget), budget + 1);
    EXPECT_EQ(U16(kAllocCount), count + 1);
  }
}

TEST_F(NativeTaskPoolTest, FreeingIntoAnEmptyFreeListSetsItsHead) {
  InitPool();
  const uint32_t r = Dispatch(0, 0, 0);
  // Plants an empty free list. With no tail to link from, the freed record has to become both head
  // and tail.
  PutU32(kFreeTail, 0);
  PutU32(kFreeHead, 0);
  CallWith(addr::NativeTask_Free, {r});
  EXPECT_EQ(U32(kFreeHead), r);
  EXPECT_EQ(U32(kFreeTail), r);
}

TEST_F(NativeTaskPoolTest, FreeingKeepsThePreviousLink) {
  InitPool();
  const uint32_t a = Dispatch(0, 0, 0), b = Dispatch(0, 0, 0);
  CallWith(addr::NativeTask_Free, {b});
  // The freed record keeps its link towards the rest of the list, so a walk standing on it can
  // still go on to a.
  EXPECT_EQ(U32(b + field::kNext), a);
}

TEST_F(NativeTaskPoolTest, AHandlerThatFreesItsOwnRecordDoesNotStopTheWalk) {
  InitPool();
  const uint32_t a = Dispatch(0, 0, 0), b = Dispatch(0, 0, 0), c = Dispatch(0, 0, 0);
  for (const uint32_t r : {a, b, c}) PutU32(r + field::kHandler, addr::VersusDisplayTask_RunC);
  std::vector<uint32_t> order;
  Stub(addr::VersusDisplayTask_RunC, [&](vela::PPCContext& x, uint8_t*) {
    order.push_back(x.r3.u32);
    // Frees the record whose handler is running. The walk must still reach a, and the list must be
    // closed up to a and c.
    if (x.r3.u32 == b) CallWith(addr::NativeTask_Free, {b});
  });
  CallWith(addr::NativeSvc_StepRecord3328, {0});
  EXPECT_EQ(order, (std::vector<uint32_t>{c, b, a}));
  EXPECT_EQ(List(0), (std::vector<uint32_t>{a, c}));
}

TEST_F(NativeTaskPoolTest, AnEmptyListRunsNothing) {
  InitPool();
  // The record goes into list 1 while list 0 is run, so the runner must keep to the list it was
  // given.
  Dispatch(0, 1, 0);
  CallWith(addr::NativeSvc_StepRecord3328, {0});
  EXPECT_TRUE(Calls().empty());
}

TEST_F(NativeTaskPoolTest, FreeingAListReturnsEveryRecord) {
  InitPool();
  const uint32_t keep = Dispatch(0, 0, 0);
  for (int i = 0; i < 5; ++i) Dispatch(0, 1, 0);
  for (const uint32_t byte : kResetBytes) PutU8(byte, 1);
  CallWith(addr::NativeTask_FreeList, {1});
  EXPECT_TRUE(List(1).empty());
  EXPECT_EQ(U16(kListCounts + 2), 0);
  EXPECT_EQ(List(0), std::vector<uint32_t>{keep});
  // One task is still alive in list 0: 54 - 1 = 53 of the budget and 64 - 1 = 63 free records.
  EXPECT_EQ(U16(kBudget), 53);
  EXPECT_EQ(U16(kAllocCount), 63);
  EXPECT_EQ(FreeCount(), 63u);
  for (const uint32_t byte : kResetBytes) EXPECT_EQ(U8(byte), 0);
  // The object resets run once for the whole list, not once for each of the five records.
  EXPECT_EQ(Targets(CallsTo(addr::NativeObj_ClearByteF8)).size(), 1u);
  EXPECT_EQ(Targets(CallsTo(addr::NativeObj_ResetStateBytes)).size(), 1u);
}

TEST_F(NativeTaskPoolTest, TheSelectScreenPictureTask) {
  InitPool();
  PutFloat(kPictureDepth, 0.75f);
  // The position and alpha arrive as doubles in the float registers and are stored as singles.
  // 10.1 and 0.3 have no exact form, so the comparisons with 10.1f and 0.3f check the rounding as
  // well.
  ctx().f1.f64 = 10.1;
  ctx().f2.f64 = 20.5;
  ctx().f3.f64 = 0.3;
  const uint32_t r = CallWith(addr::NativeSvc_RegisterCallback, {});
  ASSERT_EQ(r, Record(0));
  EXPECT_EQ(U8(r + field::kVisible), 0);
  EXPECT_EQ(U32(r + field::kHandler), addr::SelectScreen_PictureHandler);
  EXPECT_EQ(Float(r + field::kScaleX), 10.1f);
  EXPECT_EQ(Float(r + field::kScaleY), 20.5f);
  EXPECT_EQ(Float(r + field::kAlpha), 0.3f);
  EXPECT_EQ(Float(r + field::kDepth), 0.75f);
  EXPECT_EQ(List(0), std::vector<uint32_t>{r});
}

TEST_F(NativeTaskPoolTest, TheSelectScreenPictureTaskWithAFullPool) {
  InitPool();
  // With no budget the starter gets no record. It must return 0 and skip the field writes.
  PutU16(kBudget, 0);
  const auto snapshot = Snapshot();
  EXPECT_EQ(CallWith(addr::NativeSvc_RegisterCallback, {}), 0u);
  EXPECT_TRUE(snapshot.ChangesOutside({kStack}).empty());
}

TEST_F(NativeTaskPoolTest, TheEffectMarkerTask) {
  InitPool();
  CallGuest(addr::NativeTask_StartEffect88);
  const uint32_t r = Record(0);
  EXPECT_EQ(List(1), std::vector<uint32_t>{r});
  EXPECT_EQ(U8(r + field::kVisible), 1);
  EXPECT_EQ(U32(r + field::kHandler), addr::Stub_Args1);
  EXPECT_EQ(U16(r + field::kPicture), 0x0088);
  // The second start is refused, and the first marker's record must stay as it is.
  PutU16(kBudget, 0);
  const auto snapshot = Snapshot();
  CallGuest(addr::NativeTask_StartEffect88);
  EXPECT_TRUE(snapshot.ChangesOutside({kStack}).empty());
}

TEST_F(NativeTaskPoolTest, TheStateDisplayTasks) {
  InitPool();
  CallWith(addr::NativeTask_StartStateDisplay, {kStateByte, kPositionByte});
  // Tasks are appended, so List returns them in the order they were started and the position
  // equals the index.
  const auto live = List(0);
  ASSERT_EQ(live.size(), 2u);
  for (uint32_t i = 0; i < 2; ++i) {
    EXPECT_EQ(U8(live[i] + field::kVisible), 0);
    EXPECT_EQ(U32(live[i] + field::kHandler), addr::StateDisplayTask_Run);
    EXPECT_EQ(U8(live[i] + field::kIndex), i);
    EXPECT_EQ(U32(live[i] + field::kParamA), kStateByte);
    EXPECT_EQ(U32(live[i] + field::kParamB), kPositionByte);
  }
}

TEST_F(NativeTaskPoolTest, TheVersusDisplayGroups) {
  InitPool();
  CallWith(addr::NativeTask_StartVersusDisplays, {kStateByte, kPositionByte});
  const auto live = List(0);
  struct Expected {
    uint32_t handler;
    uint8_t index;
    // The first group gets no parameters; its two fields keep the 0 left by the allocator.
    bool params;
  };
  std::vector<Expected> expected;
  for (uint8_t i = 0; i < 4; ++i) expected.push_back({addr::VersusDisplayTask_RunA, i, false});
  for (uint8_t i = 0; i < 8; ++i) expected.push_back({addr::VersusDisplayTask_RunB, i, true});
  for (uint8_t i = 0; i < 2; ++i) expected.push_back({addr::VersusDisplayTask_RunC, i, true});
  // The last two handlers alternate, D0, E0, D1, E1, instead of forming two separate runs. In all
  // 4 + 8 + 2 + 4 = 18 tasks are started.
  for (uint8_t i = 0; i < 2; ++i) {
    expected.push_back({addr::VersusDisplayTask_RunD, i, true});
    expected.push_back({addr::VersusDisplayTask_RunE, i, true});
  }
  ASSERT_EQ(live.size(), expected.size());
  for (size_t i = 0; i < live.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(U32(live[i] + field::kHandler), expected[i].handler);
    EXPECT_EQ(U8(live[i] + field::kIndex), expected[i].index);
    EXPECT_EQ(U32(live[i] + field::kParamA), expected[i].params ? kStateByte : 0u);
    EXPECT_EQ(U32(live[i] + field::kParamB), expected[i].params ? kPositionByte : 0u);
  }
}

TEST_F(NativeTaskPoolTest, TheVersusDisplaysSkipWhatTheBudgetRefuses) {
  InitPool();
  // Enough for the four tasks of the first group and one of the second; the remaining starts are
  // refused one by one.
  PutU16(kBudget, 5);
  CallWith(addr::NativeTask_StartVersusDisplays, {kStateByte, kPositionByte});
  const auto live = List(0);
  ASSERT_EQ(live.size(), 5u);
  EXPECT_EQ(U32(live[4] + field::kHandler), addr::VersusDisplayTask_RunB);
  EXPECT_EQ(Calls().size(), 0u);
}

// The state display handler: the text lists and the marker.
class StateDisplayTest : public NativeTaskPoolTest {
 protected:
  // The record lies outside the pool, as the handler is called directly with its address and no
  // list is involved.
  static constexpr uint32_t kRecord = 0x40001000u, kStrings = 0x40002000u;
  void SetUp() override {
    NativeTaskPoolTest::SetUp();
    Stub(addr::ArcadeFloatTable_Get);
    Stub(addr::GlyphText_QueueString);
    PutU32(kRecord + field::kParamA, kStateByte);
    PutU32(kRecord + field::kParamB, kPositionByte);
    PutFloat(0x82007CE0u, 0.5f);
    // A list starts at any record and runs to the next end word: record i draws string i at (i, 1), and the
    // odd records end a list, so an even list draws two strings and an odd one one.
    for (uint32_t i = 0; i < 27; ++i) {
      // Each 16-byte record holds x, y, the string and the end word.
      const uint32_t at = 0x83A36410u + 16 * i;
      PutFloat(at, float(i));
      PutFloat(at + 4, 1.0f);
      PutU32(at + 8, kStrings + i);
      PutU32(at + 12, i % 2);
    }
    // The byte for a state names its list. State 11 breaks the v + 1 pattern with 3, so a handler
    // that computed the list instead of reading it would fail.
    for (uint32_t v = 0; v < 32; ++v) PutU8(0x83A36958u + v, uint8_t(v == 11 ? 3 : v + 1));
  }
  // The strings drawn by one run of the handler.
  std::vector<uint32_t> Run(int8_t state) {
    // The state is a signed byte: -1 is stored as 0xFF.
    PutU8(kStateByte, uint8_t(state));
    ClearCalls();
    CallWith(addr::StateDisplayTask_Run, {kRecord});
    std::vector<uint32_t> strings;
    for (const auto& c : CallsTo(addr::GlyphText_QueueString)) strings.push_back(uint32_t(c.r[4]));
    return strings;
  }
};

TEST_F(StateDisplayTest, TheTextListOfEachState) {
  struct Case {
    int8_t state;
    uint16_t mode;
    // States 0 and 10 do not follow the byte table, which holds 1 and 11 for them. They show lists
    // 0 and 5 when the mode is 0, and 16 and 17 when it is not. The other states here follow the
    // table, as state 1 does even with mode 1.
    uint32_t list;
  } cases[] = {{0, 0, 0}, {0, 1, 16}, {10, 0, 5}, {10, 2, 17}, {4, 0, 5}, {11, 0, 3}, {1, 1, 2}};
  for (const Case& k : cases) {
    SCOPED_TRACE(int(k.state));
    PutU16(kWorkRam + 0x12, k.mode);
    const auto strings = Run(k.state);
    std::vector<uint32_t> expected{kStrings + k.list};
    // List 0 draws strings 0 and 1, because record 1 carries the end word; list 5 ends on its own
    // first record.
    if (k.list % 2 == 0) expected.push_back(kStrings + k.list + 1);
    EXPECT_EQ(strings, expected);
  }
}

TEST_F(StateDisplayTest, TheTextsAreDrawnWithTheListSetting) {
  const auto strings = Run(1);
  // Stops the test on a wrong count, since the calls are indexed below.
  ASSERT_EQ(strings.size(), 2u);
  EXPECT_EQ(Targets(Calls()), (std::vector<uint32_t>{addr::ArcadeFloatTable_Get, addr::GlyphText_QueueString,
                                                     addr::GlyphText_QueueString, addr::ArcadeFloatTable_Get}));
  EXPECT_EQ(Calls()[0].r3(), 1u);
  // The setting is put back to 0 once the texts are queued.
  EXPECT_EQ(Calls()[3].r3(), 0u);
  const auto& first = Calls()[1];
  EXPECT_EQ(first.f[0], 2.0);  // state 1 shows list 2 of the table
  EXPECT_EQ(first.f[1], 1.0);
  EXPECT_EQ(first.f[2], 0.5);
  EXPECT_EQ(first.r[3], 7u);
  EXPECT_EQ(Calls()[2].f[0], 3.0);
}

TEST_F(StateDisplayTest, TheFirstRunSetsTheStepAndANegativeStateDrawsNothing) {
  // Set so that the hiding by the first run can be seen.
  PutU8(kRecord + field::kVisible, 1);
  EXPECT_TRUE(Run(-1).empty());
  EXPECT_TRUE(Calls().empty());
  EXPECT_EQ(U8(kRecord + field::kStep), 1);
  EXPECT_EQ(U16(kRecord + field::kWord62), 0x00FF);
  EXPECT_EQ(U8(kRecord + field::kVisible), 0);
  // A changed value shows whether a later run repeats the set-up.
  PutU16(kRecord + field::kWord62, 3);
  Run(2);
  EXPECT_EQ(U16(kRecord + field::kWord62), 3);  // only the first run sets it
}

TEST_F(StateDisplayTest, AVariantRecordShowsList25) {
  PutU8(kRecord + field::kVariant, 1);
  PutU8(kRecord + field::kVisible, 1);
  // The state is negative, yet the list is drawn: a variant record ignores the state, and its step
  // stays 0.
  EXPECT_EQ(Run(-1), std::vector<uint32_t>{kStrings + 25});
  EXPECT_EQ(U8(kRecord + field::kVisible), 0);
  EXPECT_EQ(U8(kRecord + field::kStep), 0);
}

// Index 1 turns the same handler into the marker, which moves its record instead of drawing texts.
class MarkerTest : public StateDisplayTest {
 protected:
  void SetUp() override {
    StateDisplayTest::SetUp();
    PutU8(kRecord + field::kIndex, 1);
    PutFloat(0x82000AA0u, 0.0f);
    PutFloat(0x82007CD8u, 0.25f);
    PutFloat(0x82007CDCu, 0.125f);
    PutFloat(0x8200353Cu, 32.0f);
    PutFloat(0x82000C14u, 16.0f);
    // Entry i holds 10 * i, so a coordinate shows which entry it was read from.
    for (uint32_t i = 0; i < 16; ++i) PutFloat(0x83A36938u + 4 * i, float(10 * i));
  }
};

TEST_F(MarkerTest, TheFirstRunSetsTheDrawingParameters) {
  // A leftover that the set-up must replace with 0.
  PutFloat(kRecord + field::kX, 9.0f);
  Run(-1);
  EXPECT_EQ(U8(kRecord + field::kStep), 1);
  for (const uint32_t f : {field::kX, field::kY, field::kRectX, field::kRectY}) EXPECT_EQ(Float(kRecord + f), 0.0f);
  EXPECT_EQ(Float(kRecord + field::kDepth), 0.25f);
  EXPECT_EQ(Float(kRecord + field::kRectWidth), 32.0f);
  EXPECT_EQ(Float(kRecord + field::kRectHeight), 16.0f);
  EXPECT_EQ(U8(kRecord + field::kDrawFlags), 8);
  for (uint32_t i = 0; i < 8; ++i) EXPECT_EQ(Float(kRecord + 0xA0 + 4 * i), kUnit);
  EXPECT_EQ(U8(kRecord + field::kVisible), 0);
  EXPECT_TRUE(Calls().empty());
  // Changed after the set-up; the second run must leave it alone.
  PutFloat(kRecord + field::kRectWidth, 1.0f);
  Run(-1);
  EXPECT_EQ(Float(kRecord + field::kRectWidth), 1.0f);
}

TEST_F(MarkerTest, TheMarkerShowsOnlyForStates10And11) {
  struct Case {
    int8_t state;
    int8_t position;
    uint8_t variant;
    bool visible;
    // x and y come from entries 4 * variant + 2 * position and the one after. State 11 at position
    // 1 with variant 1 reads entries 6 and 7, giving 60 and 70. Hidden cases keep the zeros of the
    // set-up.
    float x, y;
  } cases[] = {
      {10, 1, 0, true, 20.0f, 30.0f}, {11, 0, 0, true, 0.0f, 10.0f}, {11, 1, 1, true, 60.0f, 70.0f},
      {12, 1, 0, false, 0.0f, 0.0f},  {-1, 1, 0, false, 0.0f, 0.0f}, {0, 2, 0, false, 0.0f, 0.0f},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(int(k.state));
    // Repeats the set-up for each case, as it picks the depth by variant and zeroes x and y.
    // Otherwise a hidden case would still hold the coordinates of the case before.
    PutU8(kRecord + field::kStep, 0);
    PutU8(kRecord + field::kVariant, k.variant);
    PutU8(kPositionByte, uint8_t(k.position));
    Run(k.state);
    EXPECT_EQ(U8(kRecord + field::kVisible), k.visible ? 1 : 0);
    EXPECT_EQ(Float(kRecord + field::kX), k.x);
    EXPECT_EQ(Float(kRecord + field::kY), k.y);
    EXPECT_EQ(Float(kRecord + field::kDepth), k.variant ? 0.125f : 0.25f);
  }
}

TEST_F(MarkerTest, TheMarkerWritesOnlyItsRecord) {
  PutU8(kPositionByte, 2);
  const auto snapshot = Snapshot();
  Run(10);
  // The state byte is left out because Run writes it after the snapshot; the position byte was
  // written before it and needs no exception.
  EXPECT_TRUE(snapshot.ChangesOutside({kStack, {kRecord, kRecordSize}, {kStateByte, 1}}).empty());
}

}  // namespace tasks_test
