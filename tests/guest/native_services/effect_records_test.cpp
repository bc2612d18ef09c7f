// The pool of native effect records: its reset, taking and giving back records, the two active lists, their
// step runs and their clearing.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/guest/native_services/native_services_test_support.h"

namespace effect_records_test {

namespace addr = guest::addr;
using pugil::testing::GuestTest;
using pugil::testing::StubCall;
using pugil::testing::Targets;

// The list counts are halfwords, two bytes apart per list, while the list heads and tails are
// words, four bytes apart. The free count lies away from this block, so a check on what the reset
// writes has to name it separately.
constexpr uint32_t kFreeCount = 0x83CA2994u, kRequestsLeft = 0x83CA3318u, kListCount = 0x83CA331Cu;
constexpr uint32_t kListTail = 0x83CA3320u, kListHead = 0x83CA3328u, kFreeTail = 0x83CA3330u;
constexpr uint32_t kFreeHead = 0x83CA3334u, kRecords = 0x83CA3338u, kRecordSize = 228;
constexpr uint32_t kUnitFloat = 0x82000A30u, kKindSetups = 0x83A37844u;
constexpr uint32_t kWindowBytes[] = {0x83BE9DF0u, 0x83C9F0E2u, 0x83C98F1Fu};
// Synthetic routines of the test: a kind set-up that appends to its list, and a step routine.
constexpr uint32_t kAppendingSetup = 0x82600000u, kPlainSetup = 0x82600010u, kStepRoutine = 0x82600020u;
constexpr uint32_t kFreeingStep = 0x82600030u;

// Records lie back to back, so Record(64) is the first address past the pool: 0x83CA3338 + 228 *
// 64 = 0x83CA6C38.
constexpr uint32_t Record(uint32_t i) { return kRecords + kRecordSize * i; }

class EffectRecordsTest : public native_services_test::NativeServicesTest {
 protected:
  void SetUp() override {
    NativeServicesTest::SetUp();
    Stub(addr::NativeObj_ResetStateBytes);
    Stub(addr::NativeObj_ClearByteF8);
    PutU32(kUnitFloat, 0x3F800000u);
    PutU32(kKindSetups + 0, kAppendingSetup);
    PutU32(kKindSetups + 4, kPlainSetup);
    // The registers go on to the append routine just as the set-up received them. r3 is put back
    // afterwards because the nested call may change it.
    Stub(kAppendingSetup, [this](vela::PPCContext& c, uint8_t*) {
      const uint64_t r3 = c.r3.u64;
      vela::Call(c, base(), addr::EffectList_Append, kTestReturn);
      c.r3.u64 = r3;
    });
    Stub(kPlainSetup);
    Stub(kStepRoutine);
    // A step routine gets its record in r3, so passing the registers on makes the record free
    // itself in the middle of a run.
    Stub(kFreeingStep, [this](vela::PPCContext& c, uint8_t*) { vela::Call(c, base(), addr::EffectRecord_Free, kTestReturn); });
    // The stubs must be in place first, since Init itself calls the two reset routines. Each test
    // then starts with 64 free records and two empty lists.
    Call(addr::EffectPool_Init);
  }
  // Kind 0 links the new record into its list, kind 1 leaves it unlinked. The result is the guest
  // address of the record, or 0 when the pool has none left.
  uint32_t Create(uint32_t list, uint32_t kind = 0, uint32_t parameter = 0x1234) {
    Call(addr::EffectRecord_Create, {parameter, list, kind});
    return ctx().r3.u32;
  }
  // The records of a list from head to tail, checking the back links on the way.
  std::vector<uint32_t> Walk(uint32_t list) {
    std::vector<uint32_t> out;
    uint32_t prev = 0;
    // The size limit ends a walk round a circular chain after 65 records, so a broken link shows
    // up as a failed check and not as a hang.
    for (uint32_t r = U32(kListHead + 4 * list); r != 0 && out.size() <= 64; r = U32(r + 0x0C)) {
      EXPECT_EQ(U32(r + 0x08), prev);
      out.push_back(r);
      prev = r;
    }
    // An empty list must have a tail of 0, as prev never moved. The count rises when a record is
    // created, not when it is linked, so Walk suits a list only once its counted records are all
    // linked.
    EXPECT_EQ(U32(kListTail + 4 * list), prev);
    EXPECT_EQ(U16(kListCount + 2 * list), out.size());
    return out;
  }
  std::vector<uint32_t> FreeList() {
    std::vector<uint32_t> out;
    uint32_t last = 0;
    // A free record keeps its next link at 0x08, the word that serves as the back link while it is
    // in an active list. The free chain therefore runs one way and has no back links to check.
    for (uint32_t r = U32(kFreeHead); r != 0 && out.size() <= 64; r = U32(r + 0x08)) {
      out.push_back(r);
      last = r;
    }
    EXPECT_EQ(U32(kFreeTail), U16(kFreeCount) == 0 ? 0u : last);
    EXPECT_EQ(U16(kFreeCount), out.size());
    return out;
  }
};

TEST_F(EffectRecordsTest, InitChainsEveryRecordInAddressOrder) {
  const auto free = FreeList();
  ASSERT_EQ(free.size(), 64u);
  for (uint32_t i = 0; i < 64; ++i) EXPECT_EQ(free[i], Record(i));
  // This counter starts ten below the number of records, yet it does not stop creation when it
  // reaches zero.
  EXPECT_EQ(U16(kRequestsLeft), 54);
  EXPECT_EQ(U16(kFreeCount), 64);
  for (uint32_t list = 0; list < 2; ++list) EXPECT_TRUE(Walk(list).empty());
}

TEST_F(EffectRecordsTest, InitClearsRecordsAndTheWindowState) {
  PutU8(Record(5) + 0x40, 0x77);
  for (const uint32_t at : kWindowBytes) PutU8(at, 9);
  const auto before = Snapshot();
  Call(addr::EffectPool_Init);
  EXPECT_EQ(U8(Record(5) + 0x40), 0);
  for (const uint32_t at : kWindowBytes) EXPECT_EQ(U8(at), 0);
  EXPECT_EQ(Targets(Calls()), (std::vector<uint32_t>{addr::NativeObj_ResetStateBytes, addr::NativeObj_ClearByteF8}));
  // The second range runs from the request counter to the end of the last record, so it takes in
  // the list counts, heads, tails and the free chain ends.
  EXPECT_TRUE(before.ChangesOutside({{kFreeCount, 2}, {kRequestsLeft, 0x83CA6C38u - kRequestsLeft},
                                     {kWindowBytes[0], 1}, {kWindowBytes[1], 1}, {kWindowBytes[2], 1},
                                     {kStackTop - 0x1000u, 0x1000u}})
                  .empty());
}

TEST_F(EffectRecordsTest, CreateSetsUpTheRecordThroughItsKind) {
  // The field is made dirty first, so the 1.0f expected there below must have been written by
  // Create.
  PutU8(Record(0) + 0x30, 0x55);
  const uint32_t r = Create(1, 1, 0xABCD);
  EXPECT_EQ(r, Record(0));
  const auto setups = CallsTo(kPlainSetup);
  ASSERT_EQ(setups.size(), 1u);
  EXPECT_EQ(setups[0].r3(), 0xABCDu);
  EXPECT_EQ(setups[0].r4(), r);
  EXPECT_EQ(setups[0].r5(), 1u);
  EXPECT_EQ(U8(r + 1), 1);
  for (const uint32_t field : {0x2Cu, 0x30u, 0x34u, 0x50u, 0x54u, 0x58u, 0x5Cu}) EXPECT_EQ(U32(r + field), 0x3F800000u);
  // While the record was free this word pointed at Record(1). It has to be cleared, or it would
  // pass for a back link.
  EXPECT_EQ(U32(r + 0x08), 0u);
  EXPECT_EQ(U16(kFreeCount), 63);
  EXPECT_EQ(U16(kRequestsLeft), 53);
  // The count of list 1 rises although nothing has been linked into it yet.
  EXPECT_EQ(U16(kListCount + 2), 1);
  EXPECT_EQ(U32(kFreeHead), Record(1));
  EXPECT_EQ(U32(kListHead + 4), 0u);  // the plain kind does not link it
}

TEST_F(EffectRecordsTest, TheLastRecordClearsTheFreeTailAndAFullPoolGivesNone) {
  for (uint32_t i = 0; i < 64; ++i) ASSERT_EQ(Create(0), Record(i));
  EXPECT_EQ(U32(kFreeTail), 0u);
  EXPECT_EQ(U16(kFreeCount), 0);
  // 54 - 64 = -10, hence the signed reading.
  EXPECT_EQ(int16_t(U16(kRequestsLeft)), -10);
  const auto before = Snapshot();
  EXPECT_EQ(Create(0), 0u);
  EXPECT_TRUE(CallsTo(kAppendingSetup).empty());
  EXPECT_TRUE(before.ChangesOutside({{kStackTop - 0x1000u, 0x1000u}}).empty());
  // With the free list empty, the returned record has to become both its head and its tail.
  Call(addr::EffectRecord_Free, {Record(10)});
  EXPECT_EQ(U32(kFreeHead), Record(10));
  EXPECT_EQ(U32(kFreeTail), Record(10));
  EXPECT_EQ(FreeList(), std::vector<uint32_t>{Record(10)});
  EXPECT_EQ(Walk(0).size(), 63u);
}

TEST_F(EffectRecordsTest, FreedRecordsAreReusedInTheOrderTheyWereFreed) {
  const uint32_t a = Create(0), b = Create(0), c = Create(0);
  // The three frees take a middle record, then the tail, then the sole one left, so each way of
  // unlinking is met here except a head with followers.
  Call(addr::EffectRecord_Free, {b});
  EXPECT_EQ(U8(b + 2), 0);
  EXPECT_EQ(Walk(0), (std::vector<uint32_t>{a, c}));
  Call(addr::EffectRecord_Free, {c});
  EXPECT_EQ(Walk(0), (std::vector<uint32_t>{a}));
  const auto free = FreeList();
  EXPECT_EQ(free.size(), 63u);
  // The 61 records never handed out come first, so b stands at index 61 and c at index 62.
  EXPECT_EQ(free[free.size() - 2], b);
  EXPECT_EQ(free.back(), c);
  Call(addr::EffectRecord_Free, {a});
  EXPECT_TRUE(Walk(0).empty());
  EXPECT_EQ(U16(kRequestsLeft), 54);
}

TEST_F(EffectRecordsTest, FreeingTheHeadOfALongerListMovesTheHead) {
  const uint32_t a = Create(1), b = Create(1);
  Call(addr::EffectRecord_Free, {a});
  EXPECT_EQ(Walk(1), std::vector<uint32_t>{b});
}

TEST_F(EffectRecordsTest, InsertAfterLinksInTheMiddleAndAtTheTail) {
  const uint32_t a = Create(0), b = Create(0);
  // Kind 1 counts c and d in list 0 but leaves the linking to InsertAfter, so the count of 4 fits
  // the final walk.
  const uint32_t c = Create(0, 1), d = Create(0, 1);
  Call(addr::EffectList_InsertAfter, {a, c, 0});  // the count was taken at creation
  EXPECT_EQ(U32(a + 0x0C), c);
  EXPECT_EQ(U32(b + 0x08), c);
  EXPECT_EQ(U32(kListTail), b);
  Call(addr::EffectList_InsertAfter, {b, d, 0});
  EXPECT_EQ(Walk(0), (std::vector<uint32_t>{a, c, b, d}));
}

TEST_F(EffectRecordsTest, RunStepsCallsEachRecordHeadToTailEvenWhenOneFreesItself) {
  const uint32_t a = Create(0), b = Create(0), c = Create(0), other = Create(1);
  PutU32(a + 0x18, kStepRoutine);
  // Freeing b rewrites its links during the run, and the run must still get from b to c.
  PutU32(b + 0x18, kFreeingStep);
  PutU32(c + 0x18, kStepRoutine);
  PutU32(other + 0x18, kStepRoutine);
  Call(addr::EffectList_RunSteps, {0x100});  // the list index is a byte
  std::vector<uint32_t> stepped;
  for (const StubCall& call : Calls()) {
    if (call.target == kStepRoutine || call.target == kFreeingStep) stepped.push_back(call.r3());
  }
  EXPECT_EQ(stepped, (std::vector<uint32_t>{a, b, c}));
  EXPECT_EQ(Walk(0), (std::vector<uint32_t>{a, c}));
}

TEST_F(EffectRecordsTest, ClearFreesOneListAndLeavesTheOther) {
  const uint32_t a = Create(0), b = Create(1), c = Create(1);
  for (const uint32_t at : kWindowBytes) PutU8(at, 3);
  Call(addr::EffectList_Clear, {1});
  EXPECT_EQ(Walk(0), std::vector<uint32_t>{a});
  EXPECT_TRUE(Walk(1).empty());
  EXPECT_EQ(FreeList().size(), 63u);
  // Two of the three records came back, so the counter reads 54 - 1 = 53.
  EXPECT_EQ(U16(kRequestsLeft), 53);
  for (const uint32_t at : kWindowBytes) EXPECT_EQ(U8(at), 0);
  EXPECT_EQ(CallsTo(addr::NativeObj_ResetStateBytes).size(), 1u);
  EXPECT_EQ(U8(b + 2), 0);
  EXPECT_EQ(U32(FreeList().back()), U32(c));
}

TEST_F(EffectRecordsTest, ResetWindowsResetsThePoolToo) {
  Create(0);
  Create(1);
  Call(addr::NativeSvc_ResetWindows);
  EXPECT_EQ(FreeList().size(), 64u);
  EXPECT_TRUE(Walk(0).empty());
  EXPECT_TRUE(Walk(1).empty());
  // A single Init makes one such pair of calls, so the window reset accounts for a second pair.
  EXPECT_EQ(Targets(Calls()), (std::vector<uint32_t>{addr::NativeObj_ResetStateBytes, addr::NativeObj_ClearByteF8,
                                                     addr::NativeObj_ResetStateBytes, addr::NativeObj_ClearByteF8}));
}

}  // namespace effect_records_test
