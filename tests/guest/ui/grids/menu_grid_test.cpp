// The menu grids: building from placed items, the flat index, start position and freezing, and the cells
// by column and row or by flat index.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "guest/ui/arrays/routines.h"
#include "guest/ui/grids/menu_grid.h"
#include "guest/ui/grids/routines.h"
#include "tests/guest/ui/arrays/array_test_support.h"

namespace {

namespace addr = guest::addr;
namespace mg = guest::menu_grid;
using Words = std::vector<uint32_t>;

constexpr uint32_t kX = 0x41000000u, kY = 0x41000100u, kZ = 0x41000200u, kW = 0x41000300u;

// Each test starts with one empty grid and calls the menu grid functions directly through a guest
// caller, except where a test goes through Call() to check the register interface.
class MenuGridTest : public array_test::HeapTest {
 protected:
  void SetUp() override {
    HeapTest::SetUp();
    // r1 is the PowerPC stack pointer; it is set 0x100 bytes below the stack's top before the
    // caller is built on this context.
    ctx().r1.u64 = kStackTop - 0x100;
    caller_.emplace(ctx(), base(), addr::DynArray_Append);
    // This allocation is already in the call record when a test body starts, so tests that count
    // calls either include it or use ClearCalls() first.
    grid_ = mg::MenuGrid_Create(Calls(), base());
  }
  int32_t Add(uint32_t item, int32_t column, int32_t row) {
    return mg::MenuGrid_AddItem(ctx(), Calls(), base(), grid_, item, column, row);
  }
  // The items of column c in row order.
  Words Column(int32_t c) {
    // Fillers appear as 0 in the result, and a column that does not exist gives an empty list
    // because its row count is 0.
    Words out;
    for (int32_t r = 0; r < mg::MenuGrid_ColumnRows(Calls(), base(), grid_, c); ++r) {
      out.push_back(mg::MenuGrid_ItemAt(Calls(), base(), grid_, c, r));
    }
    return out;
  }
  uint32_t Cell(int32_t c, int32_t r) { return mg::MenuGrid_CellAt(Calls(), base(), grid_, c, r); }

  // This hides the base class's Calls(), the record of guest calls, so a test that wants the
  // record has to name the base class in full.
  guest::Caller& Calls() { return *caller_; }

  std::optional<guest::Caller> caller_;
  uint32_t grid_ = 0;
};

TEST_F(MenuGridTest, CreateGivesTheDefaultRecord) {
  ASSERT_NE(grid_, 0u);
  EXPECT_EQ(U32(grid_ + 0), 6u);
  for (uint32_t f = 4; f <= 32; f += 4) {
    // Offset 8, the row count, is left out, so this loop fixes no value for it on a new grid.
    if (f != 8) EXPECT_EQ(U32(grid_ + f), 0u) << f;
  }
  EXPECT_EQ(U32(grid_ + 36), 0xFFFFFFFFu);
  const auto allocs = CallsTo(addr::Mem_AllocTagged);
  ASSERT_EQ(allocs.size(), 1u);
  EXPECT_EQ(allocs[0].r3(), 40u);
  EXPECT_EQ(allocs[0].r4(), 0x8202558Cu);
  EXPECT_EQ(allocs[0].r5(), 0x820255ACu);
  EXPECT_EQ(allocs[0].r6(), 35u);
}

// The two refusals are used up by one grid and one cell, which each print their own message. The
// next cell is then made normally, with no item and its enabled word at 1.
TEST_F(MenuGridTest, RefusedAllocationsGiveZeroAndTheirMessage) {
  Refuse(2);
  EXPECT_EQ(mg::MenuGrid_Create(Calls(), base()), 0u);
  EXPECT_EQ(mg::MenuGrid_NewCell(Calls(), base()), 0u);
  EXPECT_EQ(Printed(addr::DebugLogChannelPrint), (Words{0x82025560u, 0x820255C8u}));
  const uint32_t cell = mg::MenuGrid_NewCell(Calls(), base());
  EXPECT_EQ(U32(cell), 0u);
  EXPECT_EQ(U32(cell + 4), 1u);
  EXPECT_EQ(CallsTo(addr::Mem_AllocTagged).back().r5(), 0x820255ECu);
  EXPECT_EQ(CallsTo(addr::Mem_AllocTagged).back().r6(), 201u);
}

TEST_F(MenuGridTest, TheRoutinesTakeTheScreenLoadersRegisters) {
  // The screen and its grid element in r3 and r4 are not kept: the new grid is the default record.
  ClearCalls();
  const uint32_t grid = Call(guest::MenuGrid_Create, {0x41800000u, 0x41810000u});
  ASSERT_NE(grid, 0u);
  EXPECT_EQ(pugil::testing::Targets(pugil::testing::GuestTest::Calls()), Words{addr::Mem_AllocTagged});
  // The byte comparison works because nothing has been added to grid_ yet, so both records are
  // still as created.
  EXPECT_EQ(Bytes(grid, 40), Bytes(grid_, 40));
  // (grid, item, column, row) -> 0: the item lands in row 2 of column 1, behind two filler cells.
  EXPECT_EQ(Call(guest::MenuGrid_AddItem, {grid, kX, 1, 2}), 0u);
  EXPECT_EQ(ctx().r3.u64, 0u);
  EXPECT_EQ(mg::MenuGrid_ItemAt(Calls(), base(), grid, 1, 2), kX);
  EXPECT_EQ(mg::MenuGrid_ItemAt(Calls(), base(), grid, 1, 0), 0u);
  EXPECT_EQ(mg::MenuGrid_ColumnRows(Calls(), base(), grid, 0), 0);
  // The row count follows the longest column: an item in row 2 makes it 2 + 1 = 3.
  EXPECT_EQ(U32(grid + 8), 3u);
  // A cell that cannot be made: -2 in the whole register.
  Refuse(1);
  Call(guest::MenuGrid_AddItem, {grid, kY, 1, 3});
  // ~1 is 0xFFFFFFFFFFFFFFFE, which is -2 with its sign carried through 64 bits. A zero-extended
  // -2 would be 0x00000000FFFFFFFE and fail here, though its low word is the same.
  EXPECT_EQ(ctx().r3.u64, ~1ull);
  Refuse(1);
  EXPECT_EQ(Call(guest::MenuGrid_Create, {0, 0}), 0u);
}

TEST_F(MenuGridTest, ItemsInTwoColumnsGiveTheRowsAndFlatIndex) {
  EXPECT_EQ(Add(kX, 0, 0), 0);
  EXPECT_EQ(Add(kY, 0, 1), 0);
  EXPECT_EQ(Add(kZ, 1, 0), 0);
  EXPECT_EQ(Column(0), (Words{kX, kY}));
  EXPECT_EQ(Column(1), Words{kZ});
  EXPECT_EQ(U32(grid_ + 8), 2u);
  PutU32(grid_ + 12, 1);
  PutU32(grid_ + 16, 0);
  // The flat index is column * rows + row, with rows taken from the longest column: 1 * 2 + 0 = 2.
  // Shorter columns count at full height, so an index can name a place without a cell.
  EXPECT_EQ(mg::MenuGrid_GetIndex(base(), grid_), 2);
}

TEST_F(MenuGridTest, AnItemBelowTheEndGetsFillerCells) {
  EXPECT_EQ(Add(kX, 0, 3), 0);
  EXPECT_EQ(Column(0), (Words{0, 0, 0, kX}));
  EXPECT_EQ(U32(grid_ + 8), 4u);
  // The last argument chooses what counts: 0 takes the three fillers and the item, 1 leaves
  // fillers out.
  EXPECT_EQ(mg::MenuGrid_CountCells(Calls(), base(), grid_, 0), 4);
  EXPECT_EQ(mg::MenuGrid_CountCells(Calls(), base(), grid_, 1), 1);
}

// Adding at an occupied row inserts and does not overwrite. kW takes row 1, kY goes from 1 to 2
// and kZ from 2 to 3, and the row count grows from 3 to 4.
TEST_F(MenuGridTest, AnItemInsideAColumnMovesTheLaterRowsDown) {
  Add(kX, 0, 0);
  Add(kY, 0, 1);
  Add(kZ, 0, 2);
  EXPECT_EQ(Add(kW, 0, 1), 0);
  EXPECT_EQ(Column(0), (Words{kX, kW, kY, kZ}));
  EXPECT_EQ(U32(grid_ + 8), 4u);
}

TEST_F(MenuGridTest, ARefusedCellStopsTheAddAndKeepsWhatWasMade) {
  Add(kX, 0, 0);
  Add(kY, 0, 1);  // the column now has room for two
  Refuse(100);
  // Row 4 in a column of two needs fillers in rows 2 and 3 first. The add stops at the first one,
  // so nothing is appended.
  EXPECT_EQ(Add(kZ, 0, 4), -2);  // the first filler is refused
  EXPECT_EQ(Add(kZ, 0, 2), -2);  // the item's own cell is refused
  EXPECT_EQ(Column(0), (Words{kX, kY}));
  // The filler and the column's growth come, the item's cell does not: the filler stays.
  Refuse(1, 2);
  EXPECT_EQ(Add(kZ, 0, 3), -2);
  // A failed add is not rolled back: the column is one row longer than before the call, so a
  // caller that tries row 3 again finds row 2 already filled.
  EXPECT_EQ(Column(0), (Words{kX, kY, 0}));
  // One message for each of the three failed adds, since an add gives up at its first refused
  // cell.
  EXPECT_EQ(Printed(addr::DebugLogChannelPrint), (Words{0x820255C8u, 0x820255C8u, 0x820255C8u}));
}

// The split is the reverse of the flat index: column = index / rows and row = index % rows.
TEST_F(MenuGridTest, SetIndexSplitsTheFlatIndex) {
  struct Case {
    int32_t rows, index, column, row;
  };
  // Index 7 with 3 rows gives 7 / 3 = 2 and remainder 1. Index -1 gives column 0 and row -1,
  // because C++ division truncates towards zero; rounding down would give column -1 and row 2.
  for (const Case& c : {Case{3, 7, 2, 1}, Case{3, -1, 0, -1}, Case{3, 0, 0, 0}, Case{4, 9, 2, 1}}) {
    // The 5s and 6s are marker values. SetIndex must replace the current position at +12 and +16
    // and leave the 6s of the previous position at +20 and +24, while SetIndexBoth replaces both
    // pairs.
    PutWords(grid_ + 8, {uint32_t(c.rows), 5, 5, 6, 6});
    mg::MenuGrid_SetIndex(base(), grid_, c.index);
    EXPECT_EQ(int32_t(U32(grid_ + 12)), c.column) << c.index;
    EXPECT_EQ(int32_t(U32(grid_ + 16)), c.row) << c.index;
    EXPECT_EQ(U32(grid_ + 20), 6u);
    mg::MenuGrid_SetIndexBoth(base(), grid_, c.index);
    EXPECT_EQ(int32_t(U32(grid_ + 20)), c.column);
    EXPECT_EQ(int32_t(U32(grid_ + 24)), c.row);
  }
  // With no rows the split would divide by zero, so both functions must return without writing
  // anything.
  PutWords(grid_ + 8, {0, 5, 5, 6, 6});
  const auto before = Snapshot();
  mg::MenuGrid_SetIndex(base(), grid_, 7);
  mg::MenuGrid_SetIndexBoth(base(), grid_, 7);
  EXPECT_TRUE(before.Changes().empty());
}

// Bit 0x10 means frozen, so the argument works the other way round: 0 sets the bit (6 becomes
// 0x16) and 1 clears it.
TEST_F(MenuGridTest, SetActiveAndResetTouchOnlyTheirBits) {
  EXPECT_EQ(mg::MenuGrid_SetActive(base(), grid_, 0), 0);
  EXPECT_EQ(U32(grid_), 0x16u);
  EXPECT_EQ(mg::MenuGrid_SetActive(base(), grid_, 1), 0);
  EXPECT_EQ(U32(grid_), 6u);
  PutU32(grid_, 0x1F);
  PutWords(grid_ + 12, {4, 5, 0, 0, 1, 2});
  mg::MenuGrid_Reset(base(), grid_);
  // Reset clears 0x8 and 0x10, so 0x1F becomes 0x07, and copies the start position at +28 and +32
  // over the current one.
  EXPECT_EQ(U32(grid_), 0x7u);
  EXPECT_EQ(U32(grid_ + 12), 1u);
  EXPECT_EQ(U32(grid_ + 16), 2u);
  PutU32(0x40005000u, 0xF0);
  EXPECT_EQ(mg::Flags_SetBits(base(), 0x40005000u, 0x0F), 0);
  EXPECT_EQ(mg::Flags_ClearBits(base(), 0x40005000u, 0x30), 0);
  // 0xF0 with 0x0F set is 0xFF, and clearing 0x30 leaves 0xCF.
  EXPECT_EQ(U32(0x40005000u), 0xCFu);
}

TEST_F(MenuGridTest, CellAccessOutsideTheGridGivesZeroWithAMessage) {
  Add(kX, 0, 0);
  Add(kY, 1, 0);
  mg::MenuGrid_SetCellEnabled(Calls(), base(), grid_, 1, 0, 0);
  // ItemAt ignores the enabled word; EnabledItemAt gives 0 for a disabled cell, the same answer as
  // for a filler.
  EXPECT_EQ(mg::MenuGrid_ItemAt(Calls(), base(), grid_, 1, 0), kY);
  EXPECT_EQ(mg::MenuGrid_EnabledItemAt(Calls(), base(), grid_, 1, 0), 0u);
  EXPECT_EQ(mg::MenuGrid_EnabledItemAt(Calls(), base(), grid_, 0, 0), kX);
  ClearCalls();
  struct Case {
    int32_t column, row;
  };
  for (const Case& c : {Case{2, 0}, Case{-1, 0}, Case{0, 1}, Case{0, -1}}) {
    EXPECT_EQ(Cell(c.column, c.row), 0u);
    // A bad row does not matter here, since the length is asked of the column alone: column 0
    // still has 1 row, and columns 2 and -1 give 0.
    EXPECT_EQ(mg::MenuGrid_ColumnRows(Calls(), base(), grid_, c.column), c.column == 0 ? 1 : 0);
  }
  const auto prints = CallsTo(addr::DebugLogPrintA);
  // One message per bad lookup, with the column in r4 and the row in r5; the third is from (0, 1).
  ASSERT_EQ(prints.size(), 4u);
  EXPECT_EQ(prints[0].r3(), 0x82025604u);
  EXPECT_EQ(prints[0].r4(), 2u);
  EXPECT_EQ(prints[2].r5(), 1u);
  const uint32_t empty = mg::MenuGrid_Create(Calls(), base());
  EXPECT_EQ(mg::MenuGrid_CellAt(Calls(), base(), empty, 0, 0), 0u);
  EXPECT_EQ(mg::MenuGrid_ColumnRows(Calls(), base(), empty, 0), 0);
  EXPECT_EQ(mg::MenuGrid_CountCells(Calls(), base(), empty, 0), 0);
}

TEST_F(MenuGridTest, SetCellEnabledNeedsRows) {
  Add(kX, 0, 0);
  // The row count is zeroed by hand while the cell itself remains, so the test shows that the
  // count guards the write, not the cell's absence.
  PutU32(grid_ + 8, 0);
  mg::MenuGrid_SetCellEnabled(Calls(), base(), grid_, 0, 0, 0);
  EXPECT_EQ(U32(Cell(0, 0) + 4), 1u);
}

TEST_F(MenuGridTest, SetEnabledFromSetsTheItemsOfTheLaterColumns) {
  Add(kX, 0, 0);
  Add(kY, 1, 1);  // a filler at (1, 0)
  Add(kZ, 2, 0);
  EXPECT_EQ(mg::MenuGrid_SetEnabledFrom(Calls(), base(), grid_, 1, 0), 0);
  EXPECT_EQ(U32(Cell(0, 0) + 4), 1u);
  EXPECT_EQ(U32(Cell(1, 0) + 4), 1u);  // the filler is left alone
  EXPECT_EQ(U32(Cell(1, 1) + 4), 0u);
  EXPECT_EQ(U32(Cell(2, 0) + 4), 0u);
  const auto before = Snapshot();
  // Column 3 is past the last one, so the call fails with a message. Memory is compared outside
  // the stack because guest calls may write their frames there.
  EXPECT_EQ(mg::MenuGrid_SetEnabledFrom(Calls(), base(), grid_, 3, 0), -1);
  EXPECT_EQ(Printed(addr::DebugLogChannelPrint), Words{0x82025634u});
  EXPECT_TRUE(before.ChangesOutside({{kStackTop - kStackSize, kStackSize}}).empty());
}

TEST_F(MenuGridTest, SetEnabledFromBytesWalksTheCells) {
  const uint32_t bytes = 0x40006000u;
  PutBytes(bytes, {1, 0, 1});
  Add(kX, 0, 0);
  Add(kY, 0, 1);
  Add(kZ, 0, 2);
  mg::MenuGrid_SetEnabledFromBytes(Calls(), base(), grid_, bytes, 3, 0);
  EXPECT_EQ((Words{U32(Cell(0, 0) + 4), U32(Cell(0, 1) + 4), U32(Cell(0, 2) + 4)}), (Words{1, 0, 1}));

  // A filler in the middle consumes a byte unless the bytes are kept for items.
  struct Case {
    uint32_t keep;
    Words want;
  };
  for (const Case& c : {Case{0, {1, 1, 1}}, Case{1, {1, 1, 0}}}) {
    // A fresh grid per case keeps enabled words set by the previous case from showing up in this
    // one.
    const uint32_t grid = mg::MenuGrid_Create(Calls(), base());
    PutBytes(bytes, {1, 0, 1});
    mg::MenuGrid_AddItem(ctx(), Calls(), base(), grid, kX, 0, 0);
    mg::MenuGrid_AddItem(ctx(), Calls(), base(), grid, kY, 0, 2);
    mg::MenuGrid_AddItem(ctx(), Calls(), base(), grid, kZ, 0, 3);
    const uint32_t y = mg::MenuGrid_CellAt(Calls(), base(), grid, 0, 2);
    const uint32_t z = mg::MenuGrid_CellAt(Calls(), base(), grid, 0, 3);
    PutU32(z + 4, 1);
    // Y and Z sit behind a filler in row 1. With keep 0 the bytes 1, 0, 1 go to X, the filler and
    // Y, and Z keeps its 1 because the three bytes are spent. With keep 1 the filler takes none,
    // so X, Y and Z get 1, 0 and 1.
    mg::MenuGrid_SetEnabledFromBytes(Calls(), base(), grid, bytes, 3, c.keep);
    EXPECT_EQ((Words{U32(mg::MenuGrid_CellAt(Calls(), base(), grid, 0, 0) + 4), U32(y + 4), U32(z + 4)}),
              c.keep == 0 ? (Words{1, 1, 1}) : (Words{1, 0, 1}))
        << c.keep;
  }
}

// Column and row come from two separate searches. Since 0 is a valid place, as for kX, a missing
// item has to be told by -1.
TEST_F(MenuGridTest, FindItemGivesTheFirstPlaceOrMinusOne) {
  Add(kX, 0, 0);
  Add(kY, 1, 0);
  Add(kZ, 1, 1);
  EXPECT_EQ(mg::MenuGrid_FindItemColumn(Calls(), base(), grid_, kZ), 1);
  EXPECT_EQ(mg::MenuGrid_FindItemRow(Calls(), base(), grid_, kZ), 1);
  EXPECT_EQ(mg::MenuGrid_FindItemColumn(Calls(), base(), grid_, kX), 0);
  EXPECT_EQ(mg::MenuGrid_FindItemRow(Calls(), base(), grid_, kW), -1);
  EXPECT_EQ(mg::MenuGrid_FindItemColumn(Calls(), base(), grid_, kW), -1);
}

TEST_F(MenuGridTest, SetCellEnabledAtTakesTheFlatIndex) {
  for (int32_t c = 0; c < 3; ++c) {
    // The items are 16 bytes apart, so the nine end at kX + 0x80 and do not run into kY.
    for (int32_t r = 0; r < 3; ++r) Add(kX + uint32_t(16 * (3 * c + r)), c, r);
  }
  // With three rows, index 7 is column 2, row 1. Disabling that cell does not take its item out of
  // the count, which stays at 9.
  EXPECT_EQ(mg::MenuGrid_SetCellEnabledAt(Calls(), base(), grid_, 7, 0), 0);
  EXPECT_EQ(U32(Cell(2, 1) + 4), 0u);
  EXPECT_EQ(mg::MenuGrid_CountCells(Calls(), base(), grid_, 1), 9);
  // Without rows an index cannot be split, so the call still reports 0 but touches no cell.
  PutU32(grid_ + 8, 0);
  const auto before = Snapshot();
  EXPECT_EQ(mg::MenuGrid_SetCellEnabledAt(Calls(), base(), grid_, 1, 0), 0);
  EXPECT_TRUE(before.ChangesOutside({{kStackTop - kStackSize, kStackSize}}).empty());
}

}  // namespace
