// The grid's scroll steps and cursor moves: over disabled cells, at the edges with and without wrap, under
// centre lock, with the highlight's jump flags, and what a failed step leaves.
#include <gtest/gtest.h>

#include <vector>

#include "guest/ui/arrays/routines.h"
#include "guest/ui/grid_elements/routines.h"
#include "guest/ui/grid_elements/ui_grid.h"
#include "tests/support/guest_fixture.h"

namespace grid_navigation_test {

namespace addr = guest::addr;
namespace ug = guest::ui_grid;
using pugil::testing::GuestTest;

// The grid is written field by field at fixed addresses instead of being created, so a test
// controls each count, flag and slot directly.
constexpr uint32_t kGrid = 0x40010000u, kCells = 0x40020000u, kSlotData = 0x40021000u;
constexpr uint32_t kItems = 0x40030000u, kItemBytes = 0x200, kHighlight = 0x40080000u;

class GridNavigationTest : public GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    InstallTable(guest::routine_lists::ui_arrays);
    InstallTable(guest::routine_lists::ui_grid_elements);
    Stub(addr::DebugLogPrintA);
    PutFloat(ug::kScrollAnimStart, 0.0f);
  }
  // A grid of rows x cols with a window of visible rows x cols; `enabled` marks the enabled slots.
  void Grid(int32_t rows, int32_t cols, int32_t vis_rows, int32_t vis_cols, const std::vector<int>& enabled,
            uint32_t flags = 0) {
    // Just the flags, the four counts and the cells are rewritten. Offsets, cursor, saved row and
    // column, scroll marks and highlight survive a second Grid() in the same test, so a test that
    // calls it twice goes on from where the first part ended.
    PutU32(kGrid + ug::kElementFlags, flags);
    // The four counts lie next to each other in the record: rows, columns, visible rows, visible
    // columns.
    PutWords(kGrid + ug::kNumRows, {uint32_t(rows), uint32_t(cols), uint32_t(vis_rows), uint32_t(vis_cols)});
    PutU32(kGrid + ug::kCells, kCells);
    const uint32_t n = uint32_t(rows * cols);
    PutWords(kCells, {n, n, 4, kSlotData});
    for (uint32_t i = 0; i < n; ++i) {
      PutU32(kSlotData + 4 * i, kItems + kItemBytes * i);
      // Slots beyond the end of `enabled` are disabled, so an empty list disables the whole grid.
      PutU32(kItems + kItemBytes * i + ug::kElementFlags, i < enabled.size() && enabled[i] ? ug::kElementEnabled : 0);
    }
  }
  int32_t W(uint32_t field) const { return int32_t(U32(kGrid + field)); }
  void Set(uint32_t field, int32_t v) { PutU32(kGrid + field, uint32_t(v)); }
  // The result is read as signed, because a move can answer -1. Scroll steps answer 1 when they
  // moved and 0 when they did not; moves answer 0 both for a cursor step and for a scroll.
  int32_t Do(uint32_t routine) { return int32_t(CallWith(routine, {kGrid})); }
};

TEST_F(GridNavigationTest, AScrollStepSkipsDisabledRows) {
  // From offset 0 the step passes rows 1 and 2 and stops at 3. The offset is not held to rows
  // minus visible rows, which would be 4 - 2 = 2.
  Grid(4, 1, 2, 1, {1, 0, 0, 1});
  EXPECT_EQ(Do(addr::UIGrid_ScrollDown), 1);
  EXPECT_EQ(W(ug::kRowOffset), 3);
  EXPECT_EQ(U32(kGrid + ug::kElementFlags) & ug::kFlagMoved, ug::kFlagMoved) << "moved without animation too";
  EXPECT_EQ(U8(kGrid + ug::kScrollDownMark), 0u);
}

TEST_F(GridNavigationTest, AllDisabledFailsAndRestoresTheOffset) {
  for (uint32_t routine : {addr::UIGrid_ScrollDown, addr::UIGrid_ScrollUp, addr::UIGrid_ScrollLeft,
                           addr::UIGrid_ScrollRight}) {
    // Wrapping is on in both directions and no cell is enabled, so the search can go round without
    // a hit and has to end by itself.
    Grid(3, 3, 2, 2, {}, ug::kFlagVWrap | ug::kFlagHWrap);
    // Row and column get different offsets, neither of them 0, so an offset that was cleared or
    // swapped instead of restored would be noticed.
    Set(ug::kRowOffset, 1);
    Set(ug::kColOffset, 2);
    ClearCalls();
    const auto before = Snapshot();
    EXPECT_EQ(Do(routine), 0) << routine;
    EXPECT_EQ(W(ug::kRowOffset), 1);
    EXPECT_EQ(W(ug::kColOffset), 2);
    EXPECT_TRUE(before.Changes().empty()) << "a failed step leaves the grid as it was";
  }
}

TEST_F(GridNavigationTest, ScrollUpAtTheTopNeedsWrap) {
  Grid(3, 1, 1, 1, {1, 1, 1});
  EXPECT_EQ(Do(addr::UIGrid_ScrollUp), 0);
  EXPECT_EQ(W(ug::kRowOffset), 0);
  Grid(3, 1, 1, 1, {1, 1, 1}, ug::kFlagVWrap | ug::kFlagAnimatedScroll);
  // A value other than the 0 from SetUp shows that the progress is loaded from this guest constant
  // when an animated step begins.
  PutFloat(ug::kScrollAnimStart, 0.125f);
  EXPECT_EQ(Do(addr::UIGrid_ScrollUp), 1);
  EXPECT_EQ(W(ug::kRowOffset), 2) << "the last row";
  EXPECT_EQ(U8(kGrid + ug::kScrollUpMark), 1u);
  EXPECT_EQ(U8(kGrid + ug::kScrollDownMark), 0u);
  EXPECT_EQ(U8(kGrid + ug::kScrollLeftMark), 0u);
  EXPECT_FLOAT_EQ(Float(kGrid + ug::kScrollProgress), 0.125f);
}

// Going right, the offset runs 0, 1, 3, 0: column 2 is passed over, and the step after the last
// column wraps. Going left from 0 wraps straight to 3.
TEST_F(GridNavigationTest, HorizontalStepsUseTheColumnsAndTheirMarks) {
  Grid(1, 4, 1, 2, {1, 1, 0, 1}, ug::kFlagHWrap | ug::kFlagAnimatedScroll);
  EXPECT_EQ(Do(addr::UIGrid_ScrollRight), 1);
  EXPECT_EQ(W(ug::kColOffset), 1);
  EXPECT_EQ(U8(kGrid + ug::kScrollRightMark), 1u);
  EXPECT_EQ(Do(addr::UIGrid_ScrollRight), 1);
  EXPECT_EQ(W(ug::kColOffset), 3) << "column 2 is disabled";
  EXPECT_EQ(Do(addr::UIGrid_ScrollRight), 1);
  EXPECT_EQ(W(ug::kColOffset), 0) << "wrapped";
  EXPECT_EQ(Do(addr::UIGrid_ScrollLeft), 1);
  EXPECT_EQ(W(ug::kColOffset), 3);
  EXPECT_EQ(U8(kGrid + ug::kScrollLeftMark), 1u);
}

// With 2 of 4 rows visible, the first move steps the cursor and the second has to scroll, because
// the cursor is already on the last window row. kSavedRow holds the cursor row from before the
// move, hence 0 after the first move and 1 after the move up.
TEST_F(GridNavigationTest, MoveDownMovesTheCursorInsideTheWindowAndScrollsAtItsEdge) {
  Grid(4, 1, 2, 1, {1, 1, 1, 1});
  EXPECT_EQ(Do(addr::UIGrid_MoveDown), 0);
  EXPECT_EQ(W(ug::kCurrentRow), 1);
  EXPECT_EQ(W(ug::kRowOffset), 0);
  EXPECT_EQ(W(ug::kSavedRow), 0);
  EXPECT_EQ(Do(addr::UIGrid_MoveDown), 0);
  EXPECT_EQ(W(ug::kCurrentRow), 1);
  EXPECT_EQ(W(ug::kRowOffset), 1) << "scrolled at the bottom edge";
  EXPECT_EQ(Do(addr::UIGrid_MoveUp), 0);
  EXPECT_EQ(W(ug::kCurrentRow), 0);
  EXPECT_EQ(W(ug::kSavedRow), 1);
}

TEST_F(GridNavigationTest, MoveDownSkipsDisabledRowsAndJumpsBackWithoutAHighlight) {
  // The cursor counts from the window's top, so the selected grid row is offset plus cursor. The
  // three moves select 2 + 0 = 2, then 2 + 1 = 3, and at the end 0 + 0 = 0. The last jump needs
  // neither a wrap flag nor a highlight, since some rows are hidden.
  Grid(4, 1, 2, 1, {1, 0, 1, 1});
  EXPECT_EQ(Do(addr::UIGrid_MoveDown), 0);
  EXPECT_EQ(W(ug::kCurrentRow), 0) << "the cursor went back when it left the window";
  EXPECT_EQ(W(ug::kRowOffset), 2) << "row 1 disabled: the window scrolled to row 2";
  EXPECT_EQ(Do(addr::UIGrid_MoveDown), 0);
  EXPECT_EQ(W(ug::kCurrentRow), 1);
  EXPECT_EQ(W(ug::kRowOffset), 2);
  EXPECT_EQ(Do(addr::UIGrid_MoveDown), 0);
  EXPECT_EQ(W(ug::kCurrentRow), 0);
  EXPECT_EQ(W(ug::kRowOffset), 0) << "no further row: back to the first";
}

TEST_F(GridNavigationTest, AllRowsVisibleAndAHighlightWithoutTheJumpFlagKeepTheCursor) {
  Grid(2, 1, 2, 1, {1, 1});
  PutU32(kGrid + ug::kHighlight, kHighlight);
  Set(ug::kCurrentRow, 1);
  const auto before = Snapshot();
  EXPECT_EQ(Do(addr::UIGrid_MoveDown), 0);
  EXPECT_EQ(W(ug::kCurrentRow), 1);
  // The saved row is the one word that a move without effect may change.
  EXPECT_TRUE(before.ChangesOutside({{kGrid + ug::kSavedRow, 4}}).empty());
  PutU32(kHighlight + ug::kElementFlags, ug::kHighlightJumpVertical);
  EXPECT_EQ(Do(addr::UIGrid_MoveDown), 0);
  EXPECT_EQ(W(ug::kCurrentRow), 0) << "the jump flag goes back to the first row";
  PutU32(kGrid + ug::kHighlight, 0);
  // The jump before this left the cursor on row 0, so it is put back on the last row to repeat the
  // same move without a highlight.
  Set(ug::kCurrentRow, 1);
  EXPECT_EQ(Do(addr::UIGrid_MoveDown), 0);
  EXPECT_EQ(W(ug::kCurrentRow), 1) << "no highlight: the cursor stays";
}

TEST_F(GridNavigationTest, CentreLockOnlyScrolls) {
  // This flag holds the row cursor in a vertical move as well, so the selection changes through
  // the offset alone: 0 + 1 becomes 1 + 1.
  Grid(4, 1, 3, 1, {1, 1, 1, 1}, ug::kFlagHCenterLock);
  Set(ug::kCurrentRow, 1);
  EXPECT_EQ(Do(addr::UIGrid_MoveDown), 0);
  EXPECT_EQ(W(ug::kCurrentRow), 1);
  EXPECT_EQ(W(ug::kRowOffset), 1);
  // With every row disabled the scroll step fails, and under centre lock the move reports that
  // with -1 and a log line. The count of 1 also covers the first move, which must not have logged
  // anything.
  Grid(4, 1, 3, 1, {0, 0, 0, 0}, ug::kFlagHCenterLock);
  EXPECT_EQ(Do(addr::UIGrid_MoveDown), -1);
  const auto logs = CallsTo(addr::DebugLogPrintA);
  ASSERT_EQ(logs.size(), 1u);
  EXPECT_EQ(logs[0].r3(), ug::kCentreLockScrollFailed);
}

TEST_F(GridNavigationTest, HorizontalMovesUseTheColumns) {
  // The cursor passes the disabled column 1 in both directions. A further move left from column 0
  // finds all columns visible and no highlight, so it neither wraps nor scrolls.
  Grid(1, 3, 1, 3, {1, 0, 1});
  EXPECT_EQ(Do(addr::UIGrid_MoveRight), 0);
  EXPECT_EQ(W(ug::kCurrentCol), 2) << "column 1 disabled";
  EXPECT_EQ(W(ug::kSavedCol), 0);
  EXPECT_EQ(Do(addr::UIGrid_MoveLeft), 0);
  EXPECT_EQ(W(ug::kCurrentCol), 0);
  EXPECT_EQ(Do(addr::UIGrid_MoveLeft), 0);
  EXPECT_EQ(W(ug::kCurrentCol), 0) << "all visible, no highlight: stays";
}

TEST_F(GridNavigationTest, NoUsableCellLeavesTheCursorWhereItWas) {
  // Rows 1 and 2 are disabled, so the move finds nothing below. The jump flag sends the cursor to
  // the first row, which is also where it started.
  Grid(3, 1, 3, 1, {1, 0, 0});
  PutU32(kGrid + ug::kHighlight, kHighlight);
  PutU32(kHighlight + ug::kElementFlags, ug::kHighlightJumpVertical);
  EXPECT_EQ(Do(addr::UIGrid_MoveDown), 0);
  EXPECT_EQ(W(ug::kCurrentRow), 0) << "after the jump row 0 is the only usable one";
}

}  // namespace grid_navigation_test
