// The grid's cells: addressing by slot and by row and column, the selected cell with its one correction, the
// usable rows and columns, the relay to the cells' children and the text fill from text ids.
#include <gtest/gtest.h>

#include <vector>

#include "guest/ui/arrays/routines.h"
#include "guest/ui/grid_elements/routines.h"
#include "guest/ui/grid_elements/ui_grid.h"
#include "tests/support/guest_fixture.h"

namespace grid_cells_test {

namespace addr = guest::addr;
namespace ug = guest::ui_grid;
using pugil::testing::GuestTest;

// The grid points to an array header at kCells, which in turn points to the slots at kSlotData; a
// slot holds an item address or 0.
constexpr uint32_t kGrid = 0x40010000u, kCells = 0x40020000u, kSlotData = 0x40021000u;
constexpr uint32_t kItems = 0x40030000u, kItemBytes = 0x200;
constexpr uint32_t kTable = 0x40100000u, kIds = 0x40200000u;
// Made-up code addresses that are stubbed and reached through the class table, so a call to one
// proves that the table entry was used.
constexpr uint32_t kOp2 = 0x82500000u, kOp3 = 0x82500100u, kDraw = 0x82500200u;

class GridCellsTest : public GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    InstallTable(guest::routine_lists::ui_arrays);
    InstallTable(guest::routine_lists::ui_grid_elements);
    // Entries are four bytes wide: kOp2 sits at offset 8, kOp3 at 12 and kDraw at 20.
    PutWords(kTable, {0, 0, kOp2, kOp3, 0, kDraw});
    Stub(kOp2);
    Stub(kOp3);
    Stub(kDraw);
    Stub(addr::UIText_Refresh);
    Stub(addr::UIElement_Unlink);
    // A value other than zero, so that the draw after a text fill can be recognised by its time
    // argument.
    PutFloat(ug::kScrollAnimStart, 0.25f);
  }
  // A grid of rows x cols whose slots hold the items of `placed` (0 = empty; n = item n).
  void Grid(int32_t rows, int32_t cols, const std::vector<uint32_t>& placed) {
    PutU32(kGrid + ug::kElementClassTable, kTable);
    PutU32(kGrid + ug::kNumRows, uint32_t(rows));
    PutU32(kGrid + ug::kNumCols, uint32_t(cols));
    PutU32(kGrid + ug::kCells, kCells);
    const uint32_t n = uint32_t(rows * cols);
    // The count comes first and the slot address last; the 4 matches the byte stride used for the
    // slots below.
    PutWords(kCells, {n, n, 4, kSlotData});
    // Slots past the end of `placed` are not written, so a second Grid() call in a test leaves
    // their old contents.
    for (uint32_t i = 0; i < placed.size(); ++i) PutU32(kSlotData + 4 * i, placed[i] == 0 ? 0 : Item(placed[i]));
  }
  static uint32_t Item(uint32_t n) { return kItems + kItemBytes * n; }
  void Enable(uint32_t n, bool on = true) { PutU32(Item(n) + ug::kElementFlags, on ? ug::kElementEnabled : 0); }
  // Each PutWords writes a row and the column in the word after it, so this relies on the two
  // fields being neighbours in the grid.
  void Cursor(int32_t row, int32_t col, int32_t row_offset, int32_t col_offset) {
    PutWords(kGrid + ug::kCurrentRow, {uint32_t(row), uint32_t(col)});
    PutWords(kGrid + ug::kRowOffset, {uint32_t(row_offset), uint32_t(col_offset)});
  }
  uint32_t CellAt(int32_t r, int32_t c) {
    // Row and column are widened with their sign, so -1 arrives as a negative number and not as
    // 0xFFFFFFFF.
    return CallWith(addr::UIGrid_CellAt, {kGrid, uint64_t(int64_t(r)), uint64_t(int64_t(c))});
  }
  uint32_t On(uint32_t address) { return CallWith(address, {kGrid}); }
};

// The slot is row * columns + column, with no check per axis. With 3 columns, (1, 2) and (0, 5)
// both give slot 5, item 6; (2, 0) gives 6 and (0, -1) gives -1, both outside the six slots.
TEST_F(GridCellsTest, OnlyTheSlotIndexIsBounded) {
  Grid(2, 3, {1, 2, 3, 4, 5, 6});
  EXPECT_EQ(CellAt(1, 2), Item(6));
  EXPECT_EQ(CellAt(0, 5), Item(6));
  EXPECT_EQ(CellAt(2, 0), 0u) << "slot 6 is outside the array";
  EXPECT_EQ(CellAt(0, -1), 0u);
  // Byte offset 4 is slot 1: a valid index may still hold no cell, and the result is then 0 as
  // well.
  PutU32(kSlotData + 4, 0);
  EXPECT_EQ(CallWith(addr::UIGrid_CellByIndex, {kGrid, 1}), 0u) << "an empty slot";
}

// Cursor plus offset is brought back by one grid length when it leaves the range. In a 3 x 2 grid,
// row 2 + 2 = 4 becomes 1 and column 1 + 1 = 2 becomes 0, so slot 2, item 3; row 0 - 1 becomes 2,
// so slot 4, item 5.
TEST_F(GridCellsTest, TheSelectionIsCorrectedOncePerAxis) {
  Grid(3, 2, {1, 2, 3, 4, 5, 6});
  struct Case {
    int32_t row, col, row_offset, col_offset;
    uint32_t item;
  } const cases[] = {
      {0, 0, 0, 0, 1}, {1, 1, 0, 0, 4}, {2, 0, 1, 0, 1}, {0, 0, -1, 0, 5}, {0, 1, 0, 1, 1},
      {0, 0, 0, -1, 2}, {2, 1, 2, 1, 3},
  };
  for (const auto& c : cases) {
    Cursor(c.row, c.col, c.row_offset, c.col_offset);
    EXPECT_EQ(On(addr::UIGrid_SelectedCell), Item(c.item)) << c.row << "+" << c.row_offset << ", " << c.col << "+"
                                                           << c.col_offset;
  }
  Cursor(1, 1, 0, 0);
  EXPECT_EQ(On(addr::UIGrid_IsSelectedCellEnabled), 0u);
  Enable(4);
  EXPECT_EQ(On(addr::UIGrid_IsSelectedCellEnabled), 1u);
  // Byte offset 12 is slot 3, the cell at row 1, column 1. With the slot empty the answer must be
  // 0 without reading flags from a null cell.
  PutU32(kSlotData + 12, 0);
  EXPECT_EQ(On(addr::UIGrid_IsSelectedCellEnabled), 0u) << "no cell";
}

TEST_F(GridCellsTest, UsableRowsAndColumnsCountOnceEach) {
  // Rows are {1, 2, -}, {4, 5, 6} and {-, -, 9}; the gaps check that empty slots are passed over.
  Grid(3, 3, {1, 2, 0, 4, 5, 6, 0, 0, 9});
  EXPECT_EQ(On(addr::UIGrid_CountEnabledRows), 0u);
  EXPECT_EQ(On(addr::UIGrid_CountFlaggedColumns), 0u);
  Enable(1);
  Enable(2);
  Enable(9);
  // Items 1 and 2 share row 0 and item 9 is in row 2, so two rows count, not three; the same items
  // lie in three different columns.
  EXPECT_EQ(On(addr::UIGrid_CountEnabledRows), 2u);
  EXPECT_EQ(On(addr::UIGrid_CountFlaggedColumns), 3u);
  // Visible rows, then visible columns. Overflow needs strictly more than the window: 2 rows in 2
  // and 3 columns in 3 do not overflow.
  PutWords(kGrid + ug::kNumVisibleRows, {2, 3});
  EXPECT_EQ(On(addr::UIGrid_RowsOverflow), 0u) << "exactly as many as the window";
  EXPECT_EQ(On(addr::UIGrid_ColumnsOverflow), 0u);
  // Item 4 brings in row 1, making 3 usable rows for a window of 2.
  Enable(4);
  PutWords(kGrid + ug::kNumVisibleRows, {2, 2});
  EXPECT_EQ(On(addr::UIGrid_RowsOverflow), 1u);
  EXPECT_EQ(On(addr::UIGrid_ColumnsOverflow), 1u);
  // The columns remain at 3 here, so the column count has to cope with there being no row to look
  // in.
  Grid(0, 3, {});
  EXPECT_EQ(On(addr::UIGrid_CountEnabledRows), 0u);
  EXPECT_EQ(On(addr::UIGrid_CountFlaggedColumns), 0u);
}

TEST_F(GridCellsTest, TheRelayReachesTheChildrenOfTheCellsOnly) {
  Grid(1, 3, {1, 0, 3});
  const uint32_t a = Item(10), b = Item(11), c = Item(12);
  for (uint32_t child : {a, b, c}) PutU32(child + ug::kElementClassTable, kTable);
  PutU32(Item(1) + ug::kElementFirstChild, a);
  PutU32(a + ug::kElementNextSibling, b);
  PutU32(Item(3) + ug::kElementFirstChild, c);
  // The cell gets a working table too, so that a relay wrongly sent to the cell itself would show
  // up in the recorded calls.
  PutU32(Item(1) + ug::kElementClassTable, kTable);
  const auto before = Snapshot();
  EXPECT_EQ(On(addr::UIGrid_RelayOp2ToCellChildren), 0u);
  std::vector<uint32_t> objects;
  for (const auto& call : CallsTo(kOp2)) objects.push_back(call.r3());
  // Slot order first, then sibling order inside a cell: a and b from item 1, the empty slot
  // skipped, then c from item 3.
  EXPECT_EQ(objects, (std::vector<uint32_t>{a, b, c}));
  EXPECT_TRUE(CallsTo(kOp3).empty());
  EXPECT_EQ(On(addr::UIGrid_RelayOp3ToCellChildren), 0u);
  EXPECT_EQ(CallsTo(kOp3).size(), 3u);
  EXPECT_TRUE(before.Changes().empty()) << "the relay writes nothing";
}

// An id is used up only by a cell with a text child: item 1 takes -1, the empty slot and item 3
// take none, item 4 takes 77, and 99 is left over.
TEST_F(GridCellsTest, TextIdsGoToTheTextCellsInSlotOrder) {
  Grid(2, 2, {1, 0, 3, 4});
  const uint32_t text1 = Item(20), text4 = Item(21);
  PutU32(text1 + ug::kElementKindWord, ug::kTextElementKind);
  PutU32(text4 + ug::kElementKindWord, ug::kTextElementKind);
  // Item 3 has no text child and takes no id.
  Stub(addr::UIElement_FindChildByKey, [=](vela::PPCContext& ctx, uint8_t*) {
    ctx.r3.u64 = ctx.r3.u32 == Item(1) ? text1 : ctx.r3.u32 == Item(4) ? text4 : 0;
  });
  // The extra bits 0x20 and 0x40 must survive, which shows that just the enabled bit is changed.
  PutU32(Item(1) + ug::kElementFlags, 0x20 | ug::kElementEnabled);
  PutU32(Item(4) + ug::kElementFlags, 0x40);
  PutWords(kIds, {0xFFFFFFFFu, 77, 99});
  const auto before = Snapshot();
  EXPECT_EQ(CallWith(addr::UIGrid_SetItemTextIds, {kGrid, kIds, 3}), 0u);
  EXPECT_EQ(U32(Item(1) + ug::kElementFlags), 0x20u) << "-1 disables the cell";
  EXPECT_EQ(U32(Item(4) + ug::kElementFlags), 0x41u);
  const auto refreshes = CallsTo(addr::UIText_Refresh);
  ASSERT_EQ(refreshes.size(), 2u);
  EXPECT_EQ(refreshes[0].r3(), text1);
  // The id -1 is still passed to the refresh; disabling the cell does not skip its text.
  EXPECT_EQ(refreshes[0].r4(), 0xFFFFFFFFu);
  EXPECT_EQ(refreshes[1].r3(), text4);
  EXPECT_EQ(refreshes[1].r4(), 77u);
  EXPECT_EQ(refreshes[1].r5(), 0u);
  const auto draws = CallsTo(kDraw);
  ASSERT_EQ(draws.size(), 2u);
  EXPECT_EQ(draws[0].r3(), kGrid);
  // The second draw gets the scroll start value as its time step, the 0.25 put there in SetUp.
  EXPECT_FLOAT_EQ(float(draws[1].f[0]), 0.25f);
  EXPECT_TRUE(before.ChangesOutside({{Item(1) + ug::kElementFlags, 4}, {Item(4) + ug::kElementFlags, 4}}).empty());
}

TEST_F(GridCellsTest, NoIdsFillNothing) {
  Grid(1, 2, {1, 2});
  Stub(addr::UIElement_FindChildByKey, [](vela::PPCContext& ctx, uint8_t*) { ctx.r3.u64 = Item(30); });
  // A null id list is refused with -2 before any draw, unlike a count of 0, which succeeds and
  // still draws.
  EXPECT_EQ(CallWith(addr::UIGrid_SetItemTextIds, {kGrid, 0, 2}), uint32_t(-2));
  EXPECT_TRUE(CallsTo(kDraw).empty());
  const auto before = Snapshot();
  EXPECT_EQ(CallWith(addr::UIGrid_SetItemTextIds, {kGrid, kIds, 0}), 0u);
  EXPECT_EQ(CallsTo(kDraw).size(), 2u) << "drawn twice even with no id";
  EXPECT_TRUE(CallsTo(addr::UIText_Refresh).empty());
  EXPECT_EQ(U32(Item(1) + ug::kElementFlags), 0u);
}

}  // namespace grid_cells_test
