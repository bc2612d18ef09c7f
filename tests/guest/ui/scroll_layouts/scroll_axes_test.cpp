// The scroll layout's axes: window membership and edges, signed distances and offsets with and without wrap,
// the border ring, the scale and position vectors, the current entry and the change of an axis count.
#include <gtest/gtest.h>

#include <vector>

#include "guest/ui/arrays/routines.h"
#include "guest/ui/scroll_layouts/routines.h"
#include "guest/ui/scroll_layouts/scroll_layout.h"
#include "tests/support/guest_fixture.h"

namespace scroll_axes_test {

namespace addr = guest::addr;
namespace sl = guest::scroll_layout;
using pugil::testing::GuestTest;

// The regions lie far enough apart that eight entries of 0x100 bytes, the most used here, and
// their elements never run into the next region.
constexpr uint32_t kLayout = 0x40010000u, kEntries = 0x40020000u, kEntryData = 0x40030000u;
constexpr uint32_t kEntryBytes = 0x100, kElements = 0x40100000u, kOut = 0x40200000u;
// Both axis records lie inside the layout record. The axis routines get kX or kY directly while
// the layout routines get kLayout, and both see the same words, so setting up an axis also sets up
// the layout.
constexpr uint32_t kX = kLayout + sl::kAxisX, kY = kLayout + sl::kAxisY;

// Installs the array and scroll layout routines and stubs the debug print, so a test writes
// records into guest memory, calls a routine by address and reads back the result or the logged
// calls.
class ScrollAxesTest : public GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    InstallTable(guest::routine_lists::ui_arrays);
    InstallTable(guest::routine_lists::ui_scroll_layouts);
    Stub(addr::DebugLogPrintA);
  }
  // The parameters are not in memory order: the words from kCount on are count, length, start,
  // current and flags. The whole flag word is overwritten, while the step vector at the head of
  // the axis is left alone, so a test may write it before or after this call.
  void Axis(uint32_t axis, int32_t count, int32_t start, int32_t length, int32_t current, bool wraps) {
    PutWords(axis + sl::kCount, {uint32_t(count), uint32_t(length), uint32_t(start), uint32_t(current),
                                 wraps ? sl::kAxisWraps : 0u});
  }
  // The index is sign-extended to 64 bits, so that -1 fills the whole argument register and is
  // still negative for the routine.
  uint32_t Ask(uint32_t routine, uint32_t axis, int32_t i) { return CallWith(routine, {axis, uint64_t(int64_t(i))}); }
  // An entry array of `slots` entries, each with an element.
  void Entries(uint32_t slots) {
    PutU32(kLayout + sl::kEntries, kEntries);
    // The array header holds the slot count twice, then the stride and the data address. Entry i
    // therefore lies at kEntryData + 0x100 * i.
    PutWords(kEntries, {slots, slots, kEntryBytes, kEntryData});
    for (uint32_t i = 0; i < slots; ++i) {
      PutU32(kEntryData + kEntryBytes * i + sl::kEntryElement, kElements + 0x100 * i);
      // Bit 0 of 0x41 is the one the axis count test expects to be cleared. Bit 0x40 is there to
      // show that other bits survive.
      PutU32(kElements + 0x100 * i + sl::kElementFlags, 0x41);
    }
  }
};

TEST_F(ScrollAxesTest, WindowMembershipAndEdges) {
  // Start 2 and length 3 put 2, 3 and 4 in the window. The edges are start - 1 = 1 and start +
  // length = 5, which lie outside it.
  Axis(kX, 10, 2, 3, 0, false);
  for (int32_t i = 0; i <= 6; ++i) {
    EXPECT_EQ(Ask(addr::UIScrollAxis_InWindow, kX, i), (i >= 2 && i <= 4) ? 1u : 0u) << i;
    EXPECT_EQ(Ask(addr::UIScrollAxis_OnWindowEdge, kX, i), (i == 1 || i == 5) ? 1u : 0u) << i;
  }
  Axis(kX, 10, 0, 3, 0, true);
  // The edge before start 0 is -1, which wraps to 9 with a count of 10. The index asked for is not
  // wrapped, so 9 matches and -1 does not.
  EXPECT_EQ(Ask(addr::UIScrollAxis_OnWindowEdge, kX, 9), 1u) << "the edge before the window wraps";
  EXPECT_EQ(Ask(addr::UIScrollAxis_OnWindowEdge, kX, -1), 0u);
  EXPECT_EQ(Ask(addr::UIScrollAxis_OnWindowEdge, kX, 3), 1u);
  EXPECT_EQ(Ask(addr::UIScrollAxis_InWindow, kX, -1), 0u) << "9 is not below the length 3";
  Axis(kX, 10, 0, 10, 0, true);
  // The same offset of 9 is below a length of 10, so -1 is now inside the window.
  EXPECT_EQ(Ask(addr::UIScrollAxis_InWindow, kX, -1), 1u);
  Axis(kX, 0, 0, 0, 0, true);
  EXPECT_EQ(Ask(addr::UIScrollAxis_OnWindowEdge, kX, -1), 1u) << "a count of 0 is not divided by";
}

// The distance is index minus current, and a wrapping axis adds the count only when that is
// negative: 0 - 9 + 10 = 1. From 1 to 9 the answer stays 8, although going back would take two
// steps. Without wrap, -9 stays negative.
TEST_F(ScrollAxesTest, DistancesTryOnlyTheWayForwardRound) {
  struct Case {
    bool wraps;
    int32_t current, index, distance;
  } const cases[] = {{false, 1, 9, 8}, {true, 1, 9, 8}, {true, 9, 0, 1}, {true, 5, 0, 5}, {true, 3, 3, 0},
                     {false, 9, 0, -9}};
  for (const auto& c : cases) {
    Axis(kY, 10, 0, 3, c.current, c.wraps);
    EXPECT_EQ(int32_t(Ask(addr::UIScrollAxis_Distance, kY, c.index)), c.distance)
        << c.wraps << " " << c.current << " " << c.index;
  }
}

// Offsets count from the window start and, unlike distances, take the shorter way round. With
// start 8 and index 1, -7 becomes 3; with start 2 and index 0, -2 stays because the other way is
// 8. A tie of five each way comes out as 5. The factor then scales every checked lane, so 3 gives
// (30, -6).
TEST_F(ScrollAxesTest, OffsetsScaleTheStepVector) {
  PutFloat(kX + 0, 10.0f);
  PutFloat(kX + 4, -2.0f);
  struct Case {
    bool wraps;
    int32_t start, index;
    float k;
  } const cases[] = {{false, 2, 5, 3}, {false, 2, 0, -2}, {true, 2, 0, -2}, {true, 8, 1, 3}, {true, 0, -5, 5}};
  for (const auto& c : cases) {
    Axis(kX, 10, c.start, 3, 0, c.wraps);
    // The first argument is the address for the resulting vector, and the routine returns that
    // same address.
    EXPECT_EQ(CallWith(addr::UIScrollAxis_OffsetOf, {kOut, kX, uint64_t(int64_t(c.index))}), kOut);
    EXPECT_FLOAT_EQ(Float(kOut), 10.0f * c.k) << c.start << " " << c.index;
    EXPECT_FLOAT_EQ(Float(kOut + 4), -2.0f * c.k);
  }
}

// A cell is on the ring when its row and its column are each inside the window or on its edge, and
// at least one of them is on an edge. So (3, 1) is a corner of the ring, (4, 3) is inside both
// windows, and (0, 1) fails because row 0 is neither.
TEST_F(ScrollAxesTest, TheBorderRingIsOneEntryOutsideBothWindows) {
  Axis(kX, 10, 2, 3, 0, false);  // columns 2..4, edges 1 and 5
  Axis(kY, 10, 4, 2, 0, false);  // rows 4..5, edges 3 and 6
  struct Case {
    int32_t r, c;
    uint32_t ring;
  } const cases[] = {{3, 1, 1}, {4, 1, 1}, {3, 3, 1}, {6, 5, 1}, {4, 3, 0}, {0, 1, 0}, {3, 0, 0}, {7, 3, 0}};
  for (const auto& c : cases) {
    EXPECT_EQ(CallWith(addr::UIScrollLayout_OnBorderRing, {kLayout, uint64_t(c.r), uint64_t(c.c)}), c.ring)
        << c.r << "," << c.c;
  }
}

TEST_F(ScrollAxesTest, ScaleAndPositionVectors) {
  PutFloat(sl::kScaleBias, 0.5f);
  // The stub fills all four lanes with index + 1. Row 2 then gives 3 and column 3 gives 4, and the
  // scale is their product plus the bias, 12.5.
  Stub(addr::UIScrollAxis_Factor, [](vela::PPCContext& c, uint8_t* m) {
    for (uint32_t lane = 0; lane < 16; lane += 4) vela::StoreFloat(m, c.r3.u32 + lane, float(c.r5.s32 + 1));
  });
  CallWith(addr::UIScrollLayout_ScaleAt, {kOut, kLayout, 2, 3});
  EXPECT_FLOAT_EQ(Float(kOut), 3.0f * 4.0f + 0.5f);
  const auto factors = CallsTo(addr::UIScrollAxis_Factor);
  ASSERT_EQ(factors.size(), 2u);
  // A product is the same in either order, so the recorded calls are what shows that the row axis
  // is asked first.
  EXPECT_EQ(factors[0].r4(), kY);
  EXPECT_EQ(factors[1].r4(), kX);

  // The position is the base plus each axis's step vector times the current index's offset from
  // the window start: 1 + 100 * (2 - 0) = 201 and 2 + 10 * (3 - 1) = 22.
  Axis(kX, 10, 0, 3, 2, false);
  Axis(kY, 10, 1, 3, 3, false);
  PutFloat(kX + 0, 100.0f);
  PutFloat(kY + 4, 10.0f);
  PutFloat(kLayout + sl::kBasePosition, 1.0f);
  PutFloat(kLayout + sl::kBasePosition + 4, 2.0f);
  EXPECT_EQ(CallWith(addr::UIScrollLayout_CurrentPosition, {kOut, kLayout}), kOut);
  EXPECT_FLOAT_EQ(Float(kOut), 201.0f);
  EXPECT_FLOAT_EQ(Float(kOut + 4), 22.0f);
}

TEST_F(ScrollAxesTest, TheCurrentEntryIsRowMajor) {
  Entries(6);
  Axis(kX, 3, 0, 3, 2, false);
  Axis(kY, 2, 0, 2, 1, false);
  // Row 1 times 3 columns plus column 2 is 5, the last of the six cells.
  EXPECT_EQ(CallWith(addr::UIScrollLayout_CurrentIndex, {kLayout}), 5u);
  EXPECT_EQ(CallWith(addr::UIScrollLayout_CellCount, {kLayout}), 6u);
  EXPECT_EQ(CallWith(addr::UIScrollLayout_SelectCurrentEntry, {kLayout}), kEntryData + 5 * kEntryBytes);
  EXPECT_EQ(U32(kLayout + sl::kCurrentEntry), kEntryData + 5 * kEntryBytes);
  EXPECT_EQ(U32(kLayout + sl::kElementFlags), sl::kFlagCurrentEntry);
  // The flag says that the stored current entry is up to date. It is cleared so that the next
  // check can show it being set again.
  PutU32(kLayout + sl::kElementFlags, 0);
  // Row 2 gives index 2 * 3 + 2 = 8, past the six slots. The stored entry becomes null, yet the
  // flag is set, so a set flag does not promise an entry.
  Axis(kY, 2, 0, 2, 2, false);
  CallWith(addr::UIScrollLayout_SelectCurrentEntry, {kLayout});
  EXPECT_EQ(U32(kLayout + sl::kCurrentEntry), 0u) << "beyond the array";
  EXPECT_EQ(U32(kLayout + sl::kElementFlags), sl::kFlagCurrentEntry);
}

TEST_F(ScrollAxesTest, AnAxisCountIsClampedAndTheRestStopsBeingSelectable) {
  Entries(8);
  Axis(kX, 2, 1, 2, 1, false);
  Axis(kY, 2, 1, 2, 1, false);
  // Eight slots shared by 2 rows leave room for 4 columns, so 5 is cut to 4 and the limit is
  // logged. The changed axis also goes back to window start 0 and current 0.
  CallWith(addr::UIScrollLayout_SetAxisCount, {kLayout, sl::kAxisColumns, 5});
  const auto logs = CallsTo(addr::DebugLogPrintA);
  ASSERT_EQ(logs.size(), 1u);
  EXPECT_EQ(logs[0].r3(), sl::kAxisCountClamped);
  EXPECT_EQ(logs[0].r4(), 4u);
  EXPECT_EQ(U32(kX + sl::kCount), 4u);
  EXPECT_EQ(U32(kX + sl::kWindowStart), 0u);
  EXPECT_EQ(U32(kX + sl::kCurrent), 0u);
  EXPECT_EQ(U32(kY + sl::kCurrent), 1u) << "the other axis stays";
  // Two rows of 4 columns use all eight entries, so none loses its bit.
  for (uint32_t i = 0; i < 8; ++i) EXPECT_EQ(U32(kElements + 0x100 * i + sl::kElementFlags), 0x41u) << i;
  ClearCalls();
  // One row of 4 columns leaves cells 0 to 3. Entries 4 to 7 drop from 0x41 to 0x40.
  CallWith(addr::UIScrollLayout_SetAxisCount, {kLayout, sl::kAxisRows, 1});
  EXPECT_TRUE(CallsTo(addr::DebugLogPrintA).empty());
  for (uint32_t i = 0; i < 8; ++i) {
    EXPECT_EQ(U32(kElements + 0x100 * i + sl::kElementFlags), i < 4 ? 0x41u : 0x40u) << i;
  }
  Axis(kY, 0, 0, 0, 0, false);
  CallWith(addr::UIScrollLayout_SetAxisCount, {kLayout, sl::kAxisColumns, 3});
  EXPECT_EQ(U32(kX + sl::kCount), 0u) << "no rows: no column fits";
}

}  // namespace scroll_axes_test
