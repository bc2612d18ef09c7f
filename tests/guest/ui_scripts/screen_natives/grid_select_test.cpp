// A grid's cursor moved to a flat cell index and the grid scrolled to show it.
#include <gtest/gtest.h>

#include <cstdint>

#include "tests/guest/ui_scripts/screen_natives/screen_natives_support.h"

namespace {

using namespace screen_natives_test;

// Runs UIGrid_SelectIndex on a grid built in guest memory and checks where the cursor and the
// window's first cell end up. A test describes the grid in a Grid value, and Select writes it out,
// marks the result fields and runs the selection. The cursor is relative to the window, so cursor
// plus first cell gives the selected cell, wrapped round when the grid is centred. The stubs for
// the flagged counts read the same Grid value, so it has to be stored before the run.
constexpr uint32_t kGrid = 0x46000000u, kClass = 0x46001000u, kSelected = 0x82FF0100u;
constexpr uint32_t kCentreColumns = 0x00040000u, kCentreColumnsToo = 0x00010000u, kCentreRows = 0x00080000u;
constexpr uint32_t kResetScroll = 0x00800000u;
// A marker for fields the selection may leave alone. Finding it afterwards proves that there was
// no write, which a zero could not.
constexpr uint32_t kUntouched = 0xDDDDDDDDu;

struct Grid {
  int32_t rows = 1, columns = 10, visible_rows = 1, visible_columns = 4;
  uint32_t flags = 0;
  int32_t flagged_columns = 10, flagged_rows = 1;
};

class GridSelectTest : public ScreenNativesTest {
 protected:
  void SetUp() override {
    ScreenNativesTest::SetUp();
    PutU32(kGrid, kClass);
    // Entry 5 of the class table, at +20. The grid is told of a selection through this pointer, so
    // the stub at kSelected sees the call.
    PutU32(kClass + 4 * 5, kSelected);
    Stub(kSelected);
    Stub(addr::UIGrid_LayoutCells);
    Stub(addr::UIGrid_CountFlaggedColumns,
         [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = uint32_t(grid_.flagged_columns); });
    Stub(addr::UIGrid_CountFlaggedRows,
         [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = uint32_t(grid_.flagged_rows); });
    // The native needs these two constants in guest memory. They come back as the 1.0 expected at
    // +420 and the 0.0 passed to the grid's class function.
    PutFloat(sn::kOneFloat, 1.0f);
    PutFloat(sn::kZeroFloat, 0.0f);
  }
  // Rebuilds all fields on each call, so cases in a loop do not inherit a cursor or scroll from
  // the one before. The calls are cleared last, which leaves those of this selection alone.
  void Select(const Grid& g, int32_t index) {
    grid_ = g;
    PutWords(kGrid + 368, {uint32_t(g.rows), uint32_t(g.columns), uint32_t(g.visible_rows), uint32_t(g.visible_columns),
                           kUntouched, kUntouched});
    PutWords(kGrid + 400, {kUntouched, kUntouched});
    PutU32(kGrid + sn::kElementFlags, g.flags);
    PutU32(kGrid + 420, kUntouched);
    PutU8(kGrid + 428, 0x55);
    ClearCalls();
    RunWith(guest::UIGrid_SelectIndex, {kGrid, uint32_t(index)});
    EXPECT_EQ(ctx().r3.u32, 0u);
  }
  uint32_t CursorRow() const { return U32(kGrid + 384); }
  uint32_t CursorColumn() const { return U32(kGrid + 388); }
  uint32_t FirstRow() const { return U32(kGrid + 400); }
  uint32_t FirstColumn() const { return U32(kGrid + 404); }
  Grid grid_;
};

struct ColumnCase {
  const char* what;
  Grid grid;
  int32_t index;
  uint32_t cursor;
  uint32_t first;
};

// The cell is put half a window in, unless that would run past either end. With 10 columns and a
// window of 4, index 5 gives first 5 - 2 = 3 and cursor 2. Index 9 would give 7, but the last
// start is 10 - 4 = 6, so the cursor moves on to 3. With six flagged columns the last start is 2
// and index 5 has cursor 3. A centred grid wraps instead: index 0 gives 0 - 2 + 10 = 8.
TEST_F(GridSelectTest, TheCursorColumnStandsWhereTheWindowShowsTheCell) {
  Grid odd;
  odd.visible_columns = 5;
  Grid six_flagged;
  six_flagged.flagged_columns = 6;
  Grid centred;
  centred.flags = kCentreColumns;
  Grid centred_too;
  centred_too.flags = kCentreColumnsToo;
  // The flagged count stays at 10 here, so it is the 3 stored columns against a window of 4 that
  // decide that everything fits. The cursor is then the column itself and the first column is not
  // written.
  Grid fits;
  fits.columns = 3;
  const ColumnCase cases[] = {
      {"the first column", Grid{}, 0, 0, 0},
      {"a middle column", Grid{}, 5, 2, 3},
      {"near the end", Grid{}, 8, 2, 6},
      {"the last column", Grid{}, 9, 3, 6},
      {"an odd window", odd, 8, 2, 6},
      {"only flagged columns count", six_flagged, 5, 3, 2},
      {"centred", centred, 0, 2, 8},
      {"centred by the other flag", centred_too, 7, 2, 5},
      {"everything fits", fits, 2, 2, kUntouched},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Select(c.grid, c.index);
    EXPECT_EQ(CursorColumn(), c.cursor);
    EXPECT_EQ(FirstColumn(), c.first);
    EXPECT_EQ(CursorRow(), 0u);
    EXPECT_EQ(FirstRow(), kUntouched) << "one row fits";
  }
}

TEST_F(GridSelectTest, RowsArePlacedAsColumnsAre) {
  Grid g;
  g.rows = 8;
  g.columns = 2;
  g.visible_rows = 3;
  g.visible_columns = 2;
  g.flagged_rows = 8;
  // Index 11 in 2 columns is row 5, column 1. Half of a 3 row window is 1, so the first row is 5 -
  // 1 = 4, and both columns fit.
  Select(g, 2 * 5 + 1);  // row 5, column 1
  EXPECT_EQ(CursorRow(), 1u);
  EXPECT_EQ(FirstRow(), 4u);
  EXPECT_EQ(CursorColumn(), 1u);
  EXPECT_EQ(FirstColumn(), kUntouched);
  g.flags = kCentreRows;
  // Row 0 centred needs a first row of 0 - 1, which wraps to 7 in 8 rows.
  Select(g, 0);
  EXPECT_EQ(CursorRow(), 1u);
  EXPECT_EQ(FirstRow(), 7u) << "wrapped";
}

TEST_F(GridSelectTest, ASelectionLaysTheCellsOutAndTellsTheGrid) {
  Grid g;
  g.flags = kResetScroll;
  Select(g, 5);
  EXPECT_FLOAT_EQ(Float(kGrid + 420), 1.0f);
  EXPECT_EQ(U8(kGrid + 428), 0u);
  ASSERT_EQ(CallsTo(addr::UIGrid_LayoutCells).size(), 1u);
  EXPECT_EQ(CallsTo(addr::UIGrid_LayoutCells)[0].r3(), kGrid);
  EXPECT_EQ(CallsTo(addr::UIGrid_LayoutCells)[0].r4(), 1u);
  ASSERT_EQ(CallsTo(kSelected).size(), 1u);
  EXPECT_EQ(CallsTo(kSelected)[0].r3(), kGrid);
  EXPECT_EQ(CallsTo(kSelected)[0].f[0], 0.0);

  // Select stores the flags again. Clearing them before the snapshot keeps that write from looking
  // like a change made by the selection.
  PutU32(kGrid + sn::kElementFlags, 0);
  const auto before = Snapshot();
  Select(Grid{}, 5);
  EXPECT_EQ(U32(kGrid + 420), kUntouched) << "no scroll reset without the flag";
  // The 64 bytes from +368 reach to +431 and so take in the cursor, the window and the scroll
  // fields, including those that Select itself fills. Apart from the stack, nothing else may
  // change.
  EXPECT_TRUE(before.ChangesOutside({{kStackTop - kStackSize, kStackSize}, {kGrid + 368, 64}}).empty());
}

// Without columns there is no divisor to split the index into row and column, so the whole 7 is
// expected as the column and the row stays 0.
TEST_F(GridSelectTest, AGridWithoutColumnsIsNotDividedByZero) {
  Grid g;
  g.columns = 0;
  g.visible_columns = 0;
  Select(g, 7);
  EXPECT_EQ(CursorColumn(), 7u);
  EXPECT_EQ(CursorRow(), 0u);
}

}  // namespace
