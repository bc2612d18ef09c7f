// Graph data sets: initial state, type names, clamped X and Y reads by type, resizing owned and outside
// buffers, the Y range with its flat span and limits, the total, and the graph's three operations.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "guest/ui/graphs/routines.h"
#include "tests/support/guest_fixture.h"

namespace graph_data_test {

namespace addr = guest::addr;
using pugil::testing::GuestTest;

// kSet is the same address as kSets, so every test works on set 0 of the graph's array. The blocks
// stand 0x10000 apart, so the small writes made here cannot run from one into the next.
constexpr uint32_t kGraph = 0x40010000u, kSets = 0x40020000u, kSet = kSets, kBuffer = 0x40030000u;
constexpr uint32_t kNewBuffer = 0x40040000u;

// Sets are laid out by hand in guest memory, the routines run on them, and the tests read the same
// words back. A set starts with type, count, flags and buffer address at offsets 0, 4, 8 and 0xC.
class GraphDataTest : public GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    InstallTable(guest::routine_lists::ui_graphs);
    // The routines take their constants from these fixed guest addresses, so they must be in place
    // before a call. The 0.25, 100 and -100 placed here are the values the initial-state test
    // expects to find in a set.
    PutFloat(0x82000AA0u, 0.0f);
    PutFloat(0x82000A30u, 1.0f);
    PutFloat(0x82000AD8u, 0.5f);
    PutFloat(0x8200D9C8u, 0.25f);
    PutFloat(0x8200E3D4u, 100.0f);
    PutFloat(0x820277B0u, -100.0f);
    PutFloat(0x8201EB70u, -0.001f);
    PutFloat(0x82004BCCu, 0.001f);
    PutFloat(0x8202478Cu, 0.5f);
    Stub(addr::Mem_Free);
    // refuse_ is read when the guest allocates, not when the stub is installed, so a test can turn
    // refusal on midway. A granted request gets the same address each time.
    Stub(addr::EngineAlloc_Thunk, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = refuse_ ? 0 : kNewBuffer; });
    // Offset 0x178 holds the set count and 0x17C the array address. With a count of 2, index 2 is
    // the first one out of range.
    PutWords(kGraph + 0x178, {2, kSets});
  }
  // Writes the first four words only. Later fields, such as the limits and the margin, keep what
  // earlier steps of the test left in them.
  void Set(uint32_t type, uint32_t count, uint32_t flags, uint32_t buffer = kBuffer) {
    PutWords(kSet, {type, count, flags, buffer});
  }
  double Get(uint32_t routine, int32_t i) {
    ctx().r3.u64 = kSet;
    // The index is sign-extended to the full 64-bit register, so -5 reaches the routine as a
    // negative number and not as a large positive one.
    ctx().r4.u64 = uint64_t(int64_t(i));
    CallGuest(routine);
    return ctx().f1.f64;
  }
  // The value travels in f1 while graph, set index and point index go in r3 to r5, so the
  // registers are filled by hand.
  void SetY(uint32_t i, double v) {
    ctx().r3.u64 = kGraph;
    ctx().r4.u64 = 0;
    ctx().r5.u64 = i;
    ctx().f1.f64 = v;
    CallGuest(addr::UIGraph_SetPointY);
  }
  bool refuse_ = false;
};

TEST_F(GraphDataTest, InitialStateAndTypeNames) {
  // The 88 bytes run through the word at 0x54, the last one checked. Filling them with 0xEE proves
  // that the expected zeros were written by the routine and were not there before.
  std::vector<uint8_t> dirty(88, 0xEE);
  PutBytes(kSet, dirty);
  CallWith(addr::UIGraphDataSet_Init, {kSet});
  EXPECT_EQ(U32(kSet + 8), 0x78Cu);
  EXPECT_EQ(Float(kSet + 0x14), 0.0f);
  EXPECT_EQ(Float(kSet + 0x18), 1.0f);
  EXPECT_EQ(Float(kSet + 0x48), 0.25f);
  EXPECT_EQ(Float(kSet + 0x24), 100.0f);
  EXPECT_EQ(Float(kSet + 0x30), -100.0f);
  EXPECT_EQ(U32(kSet + 0x54), 0u);
  struct Case {
    uint32_t hash, type;
  } const cases[] = {{0x3E5E4FB1u, 1}, {0xE25C86EBu, 2}, {0x955BB67Du, 3}, {0x869311C9u, 4}, {0x12345678u, 0}};
  // The last hash matches no type name and must fall back to type 0.
  for (const auto& c : cases) EXPECT_EQ(CallWith(addr::UIGraphDataSet_TypeFromNameHash, {c.hash}), c.type);
}

TEST_F(GraphDataTest, ReadsAreClampedAndFollowTheType) {
  Set(0, 5, 1);
  for (uint32_t i = 0; i < 5; ++i) PutFloat(kBuffer + 4 * i, 10.0f + float(i));
  // Indices are clamped to 0 through count - 1: with five points, -5 reads point 0 (10.0) and 9
  // reads point 4 (14.0).
  EXPECT_EQ(Get(addr::UIGraphDataSet_GetY, -5), 10.0);
  EXPECT_EQ(Get(addr::UIGraphDataSet_GetY, 9), 14.0);
  EXPECT_EQ(Get(addr::UIGraphDataSet_GetX, 3), 3.0) << "type 0: X is the index";
  // Type 1 swaps the roles over the same buffer: X is now the stored value and Y the index.
  Set(1, 5, 1);
  EXPECT_EQ(Get(addr::UIGraphDataSet_GetX, 3), 13.0);
  EXPECT_EQ(Get(addr::UIGraphDataSet_GetY, 3), 3.0);
  Set(3, 2, 1);
  // Point 1 of type 3 starts at byte 16. Its X is the 14.0 still there from the loop above, so
  // only its Y at byte 20 has to be written.
  PutFloat(kBuffer + 20, 15.0f);
  EXPECT_EQ(Get(addr::UIGraphDataSet_GetX, 1), 14.0) << "vectors of 16 bytes";
  EXPECT_EQ(Get(addr::UIGraphDataSet_GetY, 1), 15.0);
  Set(4, 2, 1);
  // Type 4 holds signed integers; read as unsigned, this word would come back as 4294967289.
  PutU32(kBuffer + 4, uint32_t(-7));
  EXPECT_EQ(Get(addr::UIGraphDataSet_GetX, 1), -7.0);
  Set(6, 2, 1);
  EXPECT_EQ(Get(addr::UIGraphDataSet_GetY, 1), 0.0);
}

TEST_F(GraphDataTest, ResizingAnOwnedBufferReallocatesOnlyToGrow) {
  // Flag 0x2 marks the buffer as the set's own, which is what allows Resize to free and replace
  // it. Twenty 4-byte values make the 80 bytes requested below.
  Set(1, 10, 0x2);
  PutU32(kBuffer, 0xFFFFFFFFu);
  CallWith(addr::UIGraphDataSet_Resize, {kSet, 1, 20, 1});
  EXPECT_EQ(CallsTo(addr::Mem_Free).at(0).r3(), kBuffer);
  EXPECT_EQ(CallsTo(addr::EngineAlloc_Thunk).at(0).r3(), 80u);
  EXPECT_EQ(U32(kSet + 0xC), kNewBuffer);
  EXPECT_EQ(U32(kSet + 8), 0x63u);
  EXPECT_EQ(U32(kSet + 4), 20u);
  // These nonzero words show how far the next fill reaches: five values clear bytes 0 to 19, so
  // the word at 16 becomes 0 and the 6 at 20 survives.
  PutWords(kNewBuffer, {1, 2, 3, 4, 5, 6});
  ClearCalls();
  CallWith(addr::UIGraphDataSet_Resize, {kSet, 1, 5, 1});
  EXPECT_TRUE(CallsTo(addr::EngineAlloc_Thunk).empty());
  EXPECT_EQ(U32(kNewBuffer + 16), 0u) << "20 bytes zero-filled";
  EXPECT_EQ(U32(kNewBuffer + 20), 6u);
}

TEST_F(GraphDataTest, AnOutsideBufferIsNeverFilledAndARefusedAllocationLeavesNone) {
  // Flag 0x1 without 0x2 means values are present but belong to someone else, so Resize drops the
  // 0x1 and leaves the 9 in the buffer alone.
  Set(0, 4, 0x1);
  PutU32(kBuffer, 9);
  CallWith(addr::UIGraphDataSet_Resize, {kSet, 0, 2, 0});
  EXPECT_EQ(U32(kSet + 8), 0x60u) << "no values until a buffer is attached";
  EXPECT_EQ(U32(kBuffer), 9u);
  refuse_ = true;
  // Growing from 1 to 8 needs a new block. When that is refused, the address and both flags must
  // go, or the set would still claim values and ownership of a buffer it lacks.
  Set(0, 1, 0x3);
  CallWith(addr::UIGraphDataSet_Resize, {kSet, 0, 8, 1});
  EXPECT_EQ(U32(kSet + 0xC), 0u);
  EXPECT_EQ(U32(kSet + 8) & 0x3u, 0u);
}

TEST_F(GraphDataTest, TheYRangeAddsItsMarginWithinTheLimits) {
  Set(0, 3, 1);
  // With 100 at 0x2C and -100 at 0x30 the limits have no effect, because they only widen the
  // range: the low end drops to the first if that is lower, the high end rises to the second if
  // that is higher.
  PutWords(kSet + 0x2C, {0x42C80000u /*100*/, 0xC2C80000u /*-100*/});
  PutFloat(kSet + 0x38, 0.5f);
  PutFloat(kBuffer, 2.0f);
  PutFloat(kBuffer + 4, 6.0f);
  PutFloat(kBuffer + 8, 4.0f);
  CallWith(addr::UIGraphDataSet_ComputeYRange, {kSet});
  EXPECT_FLOAT_EQ(Float(kSet + 0x1C), 1.0f) << "margin 0.5 x 0.5 x 4";
  EXPECT_FLOAT_EQ(Float(kSet + 0x20), 7.0f);
  // All three values are now 2.0, so the span is 0. The result is 2 ± 0.25, the margin that a span
  // of 1 would give.
  PutFloat(kBuffer + 4, 2.0f);
  PutFloat(kBuffer + 8, 2.0f);
  CallWith(addr::UIGraphDataSet_ComputeYRange, {kSet});
  EXPECT_FLOAT_EQ(Float(kSet + 0x1C), 1.75f) << "a flat set takes the fixed span";
  EXPECT_FLOAT_EQ(Float(kSet + 0x20), 2.25f);
  // The computed 1.75 to 2.25 lies inside 0 to 5, so both ends move out to the limits.
  PutFloat(kSet + 0x2C, 0.0f);
  PutFloat(kSet + 0x30, 5.0f);
  CallWith(addr::UIGraphDataSet_ComputeYRange, {kSet});
  EXPECT_FLOAT_EQ(Float(kSet + 0x1C), 0.0f);
  EXPECT_FLOAT_EQ(Float(kSet + 0x20), 5.0f);
}

TEST_F(GraphDataTest, SettingPointsByTypeAndTheTotal) {
  Set(4, 3, 0x11);
  // Storing into an integer set saturates, sends NaN to the lowest integer and truncates toward
  // zero, so -2.7 becomes -2 and not -3.
  struct Case {
    double v;
    uint32_t stored;
  } const cases[] = {{3.0e9, 0x7FFFFFFFu}, {-3.0e9, 0x80000000u}, {std::numeric_limits<double>::quiet_NaN(), 0x80000000u},
                     {-2.7, uint32_t(-2)}};
  for (const auto& c : cases) {
    SetY(1, c.v);
    EXPECT_EQ(U32(kBuffer + 4), c.stored) << c.v;
  }
  // Flag 0x10 selects total mode, in which each SetPointY refreshes the sum without a separate
  // call: 1 + 3 + 2 = 6. It is stored at 0x20, where the range test finds the high end.
  SetY(0, 1.0);
  SetY(2, 2.0);
  SetY(1, 3.0);
  EXPECT_FLOAT_EQ(Float(kSet + 0x20), 6.0f) << "total mode refreshes at once";
  Set(2, 3, 0x1);
  // Type 2 points take 8 bytes, so point 1 has X at byte 8 and Y at byte 12. Setting Y must leave
  // the X word as it is.
  PutWords(kBuffer + 8, {0x11111111u, 0x22222222u});
  SetY(1, 3.5);
  EXPECT_EQ(U32(kBuffer + 8), 0x11111111u);
  EXPECT_FLOAT_EQ(Float(kBuffer + 12), 3.5f);
  Set(0, 2, 0x10);
  // The sum of 0.2 lies under the 0.5 floor, so the floor is stored.
  PutFloat(kBuffer, 0.1f);
  PutFloat(kBuffer + 4, 0.1f);
  CallWith(addr::UIGraphDataSet_ComputeYTotal, {kSet});
  EXPECT_FLOAT_EQ(Float(kSet + 0x20), 0.5f) << "not below the floor";
}

TEST_F(GraphDataTest, TheGraphOperationsCheckTheIndex) {
  Set(1, 4, 0x2);
  CallWith(addr::UIGraph_ResizeDataSetThunk, {kGraph, 2, 8, 1});
  EXPECT_EQ(U32(kSet + 4), 4u) << "index 2 of 2 sets";
  EXPECT_EQ(U32(kGraph + 0x70), 0u);
  CallWith(addr::UIGraph_ResizeDataSetThunk, {kGraph, 0, 8, 1});
  EXPECT_EQ(U32(kSet + 4), 8u);
  EXPECT_EQ(U32(kSet), 1u) << "keeps its type";
  EXPECT_EQ(U32(kGraph + 0x70), 0x10u);
  // Clearing the graph's word lets the next check show that attaching a buffer sets 0x10 by
  // itself.
  PutU32(kGraph + 0x70, 0);
  PutFloat(kSet + 0x3C, 9.0f);
  CallWith(addr::UIGraph_SetDataSetBufferThunk, {kGraph, 0, 0x40050000u});
  EXPECT_EQ(U32(kSet + 0xC), 0x40050000u);
  EXPECT_EQ(U32(kSet + 8) & 0x63u, 0x63u);
  EXPECT_EQ(Float(kSet + 0x3C), 0.0f);
  EXPECT_EQ(U32(kGraph + 0x70), 0x10u);
  // The count is still 2 and index 0 is valid, so only the missing array can stop this call.
  PutU32(kGraph + 0x17C, 0);
  PutU32(kGraph + 0x70, 0);
  CallWith(addr::UIGraph_SetDataSetBufferThunk, {kGraph, 0, 0x40060000u});
  EXPECT_EQ(U32(kGraph + 0x70), 0u) << "no array: nothing";
  PutU32(kGraph + 0x17C, kSets);
  // Flags are 0 here, and the write still lands in the buffer: setting a point does not depend on
  // flag 0x1.
  Set(0, 2, 0);
  ctx().r3.u64 = kGraph;
  ctx().r4.u64 = 0;
  ctx().r5.u64 = 1;
  ctx().f1.f64 = 4.0;
  CallGuest(addr::UIGraph_SetPointYThunk);
  EXPECT_FLOAT_EQ(Float(kBuffer + 4), 4.0f);
}

}  // namespace graph_data_test
