// Value tables, value rolls, slot pairs and screen-set images on synthetic memory: the integer read at the ends
// of the table, the ease kinds, the stretch of a running roll, the two slot pair resets, the class tables a
// screen-set image's objects receive, and the handler run with an object's value word.
#include <gtest/gtest.h>

#include <cstdint>

#include "guest/ui_scripts/values/routines.h"
#include "tests/support/guest_fixture.h"

namespace values_value_tables_test {

using pugil::testing::DescribeChanges;
using pugil::testing::GuestTest;
namespace addr = guest::addr;

// SetUp writes 0.0f and 1.0f at these two guest addresses before each test, so a called routine
// that loads its constants from there finds real numbers.
constexpr uint32_t kZero = 0x82000AA0u, kOne = 0x82000A30u;
constexpr uint32_t kTable = 0x40000000u, kText = 0x40010000u, kPair = 0x40020000u, kImage = 0x40030000u;
constexpr uint32_t kRecords = 0x40031000u, kElementList = 0x40032000u, kElements = 0x40033000u;
constexpr uint32_t kObject = 0x40040000u;

class ValueTablesTest : public GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    InstallTable(guest::routine_lists::ui_scripts_values);
    PutFloat(kZero, 0.0f);
    PutFloat(kOne, 1.0f);
  }
  // Seeds the elapsed time at +540 and the run length at +544, passes the wanted time in f1, and
  // leaves the outcome in the same two fields. Both are written again on each call, so no case
  // inherits the stretch of the one before.
  void Roll(float elapsed, float run, double wanted) {
    PutFloat(kText + 540, elapsed);
    PutFloat(kText + 544, run);
    ctx().f1.f64 = wanted;
    CallWith(addr::UIText_ExtendValueRoll, {kText});
  }
};

TEST_F(ValueTablesTest, TheIntegerReadStopsAtSlot254) {
  // Slot n lies at 4 + 4 * n, so slot 0 is at +4 and slot 254 at 4 + 1016 = 1020. The word at
  // +1024 would be slot 255; it gets a value other than 0 so that a read past the end shows.
  PutU32(kTable + 1020, 0xFFFFFFF0u);
  PutU32(kTable + 4, 7);
  PutU32(kTable + 1024, 0x55u);
  EXPECT_EQ(int32_t(CallWith(addr::ValueTable_GetInt, {kTable, 254})), -16);
  EXPECT_EQ(CallWith(addr::ValueTable_GetInt, {kTable, 0}), 7u);
  EXPECT_EQ(CallWith(addr::ValueTable_GetInt, {kTable, 255}), 0u);
  EXPECT_EQ(CallWith(addr::ValueTable_GetInt, {kTable, 0xFFFFFFFFu}), 0u);
}

TEST_F(ValueTablesTest, EaseKindsComeFromTheFourCurveHashes) {
  const struct {
    uint32_t hash, kind;
  } cases[] = {{0x2C12D76Eu, 1}, {0x94F23C39u, 2}, {0x4C2EB77Cu, 3}, {0x31D5B9B7u, 4}, {0x12345678u, 0}, {0, 0}};
  for (const auto& c : cases) EXPECT_EQ(CallWith(addr::EaseKind_FromNameHash, {c.hash}), c.kind) << c.hash;
}

TEST_F(ValueTablesTest, ARollIsStretchedOnlyWhenLessThanTheTimeRemains) {
  // Half of the run is over and 0.5 remains, less than the wanted 2.0. The run is scaled to 2.0 /
  // 0.5 = 4 times its length and the elapsed time with it, 0.5 to 2.0, so the finished share stays
  // one half and exactly 2.0 remains.
  Roll(0.5f, 1.0f, 2.0);
  EXPECT_EQ(Float(kText + 540), 2.0f);
  EXPECT_EQ(Float(kText + 544), 4.0f);
  Roll(0.5f, 1.0f, 0.3);
  EXPECT_EQ(Float(kText + 540), 0.5f);
  EXPECT_EQ(Float(kText + 544), 1.0f);
  Roll(0.5f, 1.0f, 0.5);  // exactly what remains: unchanged
  EXPECT_EQ(Float(kText + 544), 1.0f);
  Roll(0.0f, 1.0f, 3.0);
  EXPECT_EQ(Float(kText + 540), 0.0f);
  EXPECT_EQ(Float(kText + 544), 3.0f);
}

TEST_F(ValueTablesTest, TheSlotPairResetsClearTheirFields) {
  // The pattern covers 160 bytes, more than the reset may write, so a word left alone still reads
  // 0xAAAAAAAA.
  for (uint32_t i = 0; i < 160; i += 4) PutU32(kPair + i, 0xAAAAAAAAu);
  const auto snapshot = Snapshot();
  EXPECT_EQ(CallWith(addr::SlotPair_Reset, {kPair, 0x1234u}), 0u);
  EXPECT_EQ(U32(kPair + 4), 0u);
  EXPECT_EQ(U32(kPair + 8), 0x1234u);
  // Two slots of 68 bytes follow the three leading words: 12 + 68 = 80, and 80 + 68 = 148, which
  // is where the allowed window of 144 bytes from +4 ends.
  for (const uint32_t slot : {kPair + 12, kPair + 80}) {
    for (uint32_t w = 0; w < 20; w += 4) EXPECT_EQ(U32(slot + w), 0u) << w;
    for (const uint32_t f : {20u, 24u, 28u, 36u, 40u, 44u}) EXPECT_EQ(Float(slot + f), 0.0f) << f;
    EXPECT_EQ(U32(slot + 32), 0xAAAAAAAAu);  // the triples' fourth lanes are not touched
    EXPECT_EQ(U32(slot + 48), 0xAAAAAAAAu);
  }
  EXPECT_EQ(U32(kPair), 0xAAAAAAAAu);
  EXPECT_TRUE(snapshot.ChangesOutside({{kPair + 4, 144}, {kStackTop - kStackSize, kStackSize}}).empty())
      << DescribeChanges(snapshot.Changes());
  // The first reset left zeros in the headers, which would satisfy the next checks by themselves,
  // so the pattern is laid again.
  for (uint32_t i = 0; i < 160; i += 4) PutU32(kPair + i, 0xAAAAAAAAu);
  CallWith(addr::SlotPair_ClearHeaders, {kPair});
  for (const uint32_t slot : {kPair + 12, kPair + 80}) {
    for (uint32_t w = 0; w < 20; w += 4) EXPECT_EQ(U32(slot + w), 0u) << w;
    EXPECT_EQ(U32(slot + 20), 0xAAAAAAAAu);
  }
  EXPECT_EQ(U32(kPair + 4), 0xAAAAAAAAu);
  EXPECT_EQ(U32(kPair + 8), 0xAAAAAAAAu);
}

TEST_F(ValueTablesTest, AScreenSetImagesObjectsGetTheirClassTablesByType) {
  PutU32(kImage + 0, kRecords);
  PutU32(kImage + 4, 2);
  PutU32(kImage + 16, kElementList);
  PutU32(kImage + 28, 6);
  const uint32_t types[] = {0, 1, 2, 3, 4, 9};
  for (uint32_t i = 0; i < 6; ++i) {
    // The list holds addresses, not the elements themselves. Each element starts with a marker
    // where its class table goes and has its type at +8.
    PutU32(kElementList + 4 * i, kElements + 0x40 * i);
    PutU32(kElements + 0x40 * i, 0xEEEEEEEEu);
    PutU32(kElements + 0x40 * i + 8, types[i]);
  }
  const auto snapshot = Snapshot();
  CallWith(addr::ScreenSetImage_InitObjects, {kImage});
  EXPECT_EQ(U32(kImage + 52), 0x82028FD4u);
  EXPECT_EQ(U32(kRecords), 0x82029028u);
  EXPECT_EQ(U32(kRecords + 48), 0x82029028u);
  // Types 1 and 9 have no class table, so elements 1 and 5 must keep the marker. They are also
  // absent from the allowed ranges below, which makes any write to them a failure.
  const uint32_t expected[] = {0x82028EB8u, 0xEEEEEEEEu, 0x82028FD4u, 0x82028FF0u, 0x8202900Cu, 0xEEEEEEEEu};
  for (uint32_t i = 0; i < 6; ++i) EXPECT_EQ(U32(kElements + 0x40 * i), expected[i]) << i;
  EXPECT_TRUE(snapshot
                  .ChangesOutside({{kImage + 52, 4}, {kRecords, 4}, {kRecords + 48, 4}, {kElements, 4},
                                   {kElements + 0x80, 4}, {kElements + 0xC0, 4}, {kElements + 0x100, 4},
                                   {kStackTop - kStackSize, kStackSize}})
                  .empty())
      << DescribeChanges(snapshot.Changes());
}

TEST_F(ValueTablesTest, TheObjectsHandlerRunsWithItsValueWordTwice) {
  PutU32(kObject + 12, 0x4242u);
  PutU32(kObject + 32, 0x08000005u);
  uint32_t args[4] = {};
  Stub(addr::HandlerRef_Invoke, [&](vela::PPCContext& c, uint8_t*) {
    // The argument words are copied while the stub runs, because the list behind r4 belongs to the
    // caller and need not outlive the call.
    for (uint32_t i = 0; i < 4; ++i) args[i] = U32(c.r4.u32 + 4 * i);
    c.r3.u64 = 0x99;
  });
  EXPECT_EQ(CallWith(addr::ObjectHandler_FireWithValue, {kObject}), 0x99u);
  ASSERT_EQ(CallsTo(addr::HandlerRef_Invoke).size(), 1u);
  // The handler receives the address of the reference at +32, not the word stored there, and its
  // result 0x99 comes back unchanged.
  EXPECT_EQ(CallsTo(addr::HandlerRef_Invoke)[0].r3(), kObject + 32);
  EXPECT_EQ(args[0], 0x4242u);
  EXPECT_EQ(args[1], 3u);
  EXPECT_EQ(args[2], 0x4242u);
  EXPECT_EQ(args[3], 3u);
}

}  // namespace values_value_tables_test
