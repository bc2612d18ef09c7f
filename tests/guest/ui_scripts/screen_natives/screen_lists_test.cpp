// The natives on the selection lists of the top screen: the first list, every list, or the list in a slot.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/guest/ui_scripts/screen_natives/screen_natives_support.h"

namespace {

using namespace screen_natives_test;

// Checks the natives that read and change the lists of the top screen, on lists laid out by hand
// in guest memory. The tests link lists into the screen's four slots, run a native, and then read
// r3 or the list's own words. The selected row and column sit at list + 12 and + 16, a second pair
// at + 20 and + 24, and a free word at + 36; a flat index is row * columns + column. The last two
// tests take away the list, the open screens and the stack itself to pin down what is logged and
// returned.
constexpr uint32_t kElementBase = 0x47000000u;

// A list of rows; a cell of element 0 holds no element, and a missing cell (kNoCell) is a null pointer.
constexpr uint32_t kNoCell = 0xFFFFFFFFu;

// Builds and reads lists in guest memory. A list points to a row array, which is a count followed
// by row pointers; a row is a count followed by cell pointers; a cell is an element word followed
// by a value word.
class ScreenListsTest : public ScreenNativesTest {
 protected:
  void SetUp() override {
    ScreenNativesTest::SetUp();
    // With two screens open the top one is not also the bottom one, so a native that looked at
    // entry 0 would find empty slots.
    OpenScreens(2);
  }
  uint32_t Top() const { return ScreenAt(1); }
  // A list at `list` with `columns` columns and the given rows of element words.
  uint32_t MakeList(uint32_t slot, uint32_t list, int32_t columns, const std::vector<std::vector<uint32_t>>& rows) {
    // Rows and cells are handed out from list + 0x200 upward. For Full, row 0 lies at + 0x200, its
    // cells at + 0x240, + 0x248 and + 0x250, and row 1 at + 0x258.
    const uint32_t row_array = list + 0x100;
    uint32_t next = list + 0x200;
    PutWords(list, {0, row_array, uint32_t(columns), 0, 0, 0, 0, 0, 0, 0});
    PutU32(row_array, uint32_t(rows.size()));
    for (size_t r = 0; r < rows.size(); ++r) {
      const uint32_t cells = next;
      // A row block holds the count and at most 15 cell pointers; a longer row would run into its
      // own cells.
      next += 0x40;
      PutU32(row_array + 4 + 4 * uint32_t(r), cells);
      PutU32(cells, uint32_t(rows[r].size()));
      for (size_t c = 0; c < rows[r].size(); ++c) {
        // Nothing is written for a missing cell, so a list rebuilt at the same address must keep
        // its gaps in the same places, or an old pointer shows through.
        if (rows[r][c] == kNoCell) continue;
        const uint32_t cell = next;
        next += 8;
        // The value starts as a pattern, which tells a cell that was left alone from one that was
        // set.
        PutWords(cell, {rows[r][c], 0xBBBBBBBBu});
        PutU32(cells + 4 + 4 * uint32_t(c), cell);
      }
    }
    // A slot of 4 or more builds the list without linking it to the screen.
    if (slot < 4) PutU32(Top() + sn::kScreenLists + 4 * slot, list);
    return list;
  }
  // Follows the pointers without a null check. A kNoCell position yields 0, so Value must not be
  // asked for one: it would read guest address 4.
  uint32_t Cell(uint32_t list, uint32_t row, uint32_t column) const {
    return U32(U32(U32(list + 4) + 4 + 4 * row) + 4 + 4 * column);
  }
  uint32_t Value(uint32_t list, uint32_t row, uint32_t column) const { return U32(Cell(list, row, column) + 4); }
  int32_t Result() { return ctx().r3.s32; }
  // A 2 x 3 list of elements.
  uint32_t Full(uint32_t slot, uint32_t list) {
    return MakeList(
        slot, list, 3,
        {{kElementBase, kElementBase + 1, kElementBase + 2}, {kElementBase + 3, kElementBase + 4, kElementBase + 5}});
  }
};

// Slots 0 and 1 stay empty, so each native has to pass them to reach slot 2. Row 1 and column 2
// with 3 columns give the index 1 * 3 + 2 = 5.
TEST_F(ScreenListsTest, TheFirstListIsTheFirstFilledSlot) {
  const uint32_t list = Full(2, 0x48000000u);
  PutWords(list + 12, {1, 2});
  PutU32(list + 36, 0x3636u);
  struct {
    vela::PPCFunc* fn;
    int32_t expected;
  } const reads[] = {
      {guest::TopScreen_FirstListSelectedIndex, 5},  {guest::TopScreen_FirstListSelectedRow, 1},
      {guest::TopScreen_FirstListSelectedColumn, 2}, {guest::TopScreen_FirstListRowCount, 2},
      {guest::TopScreen_FirstListWord36, 0x3636},
  };
  for (const auto& r : reads) {
    Run(r.fn);
    EXPECT_EQ(Result(), r.expected);
  }
  RunWith(guest::TopScreen_FirstListRowLength, {1});
  EXPECT_EQ(Result(), 3);
  RunWith(guest::TopScreen_FirstListRowLength, {2});
  EXPECT_EQ(Result(), 0) << "a missing row passes the list's own 0 through";
  EXPECT_EQ(Logs(), 0u);

  RunWith(guest::TopScreen_SetFirstListWord36, {0x77u});
  EXPECT_EQ(U32(list + 36), 0x77u);
}

TEST_F(ScreenListsTest, SelectionsSplitTheFlatIndexByTheColumns) {
  const uint32_t list = Full(0, 0x48000000u);
  // 7 over 3 columns is row 2, column 1. The list has only rows 0 and 1, so the selection is
  // stored without a check against the row count.
  RunWith(guest::TopScreen_SelectInFirstList, {7});
  EXPECT_EQ(U32(list + 12), 2u);
  EXPECT_EQ(U32(list + 16), 1u);
  EXPECT_EQ(U32(list + 20), 0u) << "the second pair is left";
  RunWith(guest::TopScreen_SelectInFirstListBoth, {4});
  EXPECT_EQ((std::vector<uint32_t>{U32(list + 12), U32(list + 16), U32(list + 20), U32(list + 24)}),
            (std::vector<uint32_t>{1, 1, 1, 1}));

  // The column count divides the flat index, so 0 has to be caught first. SetFirstListValue takes
  // a row and a column instead, yet leaves such a list alone too.
  PutU32(list + 8, 0);
  const auto before = Snapshot();
  RunWith(guest::TopScreen_SelectInFirstList, {7});
  RunWith(guest::TopScreen_SelectInFirstListBoth, {7});
  RunWith(guest::TopScreen_SetFirstListValueAt, {1, 9});
  RunWith(guest::TopScreen_SetFirstListValue, {0, 0, 9});
  EXPECT_TRUE(WrittenBeyondStack(before).empty()) << "a list of 0 columns changes nothing";
}

TEST_F(ScreenListsTest, CellValuesAreSetByIndexByPlaceAndFromARowOn) {
  const uint32_t list = MakeList(
      1, 0x48000000u, 2, {{kElementBase, kElementBase + 1}, {0, kElementBase + 3}, {kElementBase + 4, kNoCell}});
  // Index 3 over 2 columns is row 1, column 1.
  RunWith(guest::TopScreen_SetFirstListValueAt, {3, 0x11});
  EXPECT_EQ(Value(list, 1, 1), 0x11u);
  RunWith(guest::TopScreen_SetFirstListValue, {0, 1, 0x22});
  EXPECT_EQ(Value(list, 0, 1), 0x22u);
  RunWith(guest::TopScreen_SetFirstListValue, {2, 1, 0x33});
  EXPECT_EQ(CallsTo(addr::DebugLogPrintA).size(), 1u) << "a missing cell is logged";

  // Filling starts at row 1 and passes two kinds of gap: the cell at row 1, column 0, whose
  // element is 0, and the null pointer at row 2, column 1.
  RunWith(guest::TopScreen_FillFirstListValues, {1, 0x44});
  EXPECT_EQ(Value(list, 0, 0), 0xBBBBBBBBu) << "rows before the first are left";
  EXPECT_EQ(Value(list, 1, 0), 0xBBBBBBBBu) << "a cell without an element is left";
  EXPECT_EQ(Value(list, 1, 1), 0x44u);
  EXPECT_EQ(Value(list, 2, 0), 0x44u);
}

TEST_F(ScreenListsTest, EveryListGetsTheFlagsAndTheSwitch) {
  const uint32_t a = Full(0, 0x48000000u), b = Full(3, 0x48010000u);
  PutU32(a, 0xFF00u);
  // The first argument drives bit 1 and the second bit 2, by whether each is nonzero: 1, 0 gives
  // 0x2, and 0, 9 clears that and gives 0x4. The 0xFF00 shows that other bits are kept.
  RunWith(guest::TopScreen_SetListFlags, {1, 0});
  EXPECT_EQ(U32(a), 0xFF02u);
  EXPECT_EQ(U32(b), 0x2u);
  RunWith(guest::TopScreen_SetListFlags, {0, 9});
  EXPECT_EQ(U32(a), 0xFF04u);
  EXPECT_EQ(U32(b), 0x4u);
  // Bit 4 has the opposite sense to the argument: 0 sets it, turning 0xFF04 into 0xFF14, and 1
  // clears it.
  RunWith(guest::TopScreen_SetListsEnabled, {0});
  EXPECT_EQ(U32(a), 0xFF14u);
  EXPECT_EQ(U32(b), 0x14u);
  RunWith(guest::TopScreen_SetListsEnabled, {1});
  EXPECT_EQ(U32(a), 0xFF04u);
  EXPECT_EQ(U32(b), 0x4u);
  RunWith(guest::TopScreen_SetListEnabled, {3, 0});
  EXPECT_EQ(U32(a), 0xFF04u);
  EXPECT_EQ(U32(b), 0x14u);
}

TEST_F(ScreenListsTest, ValueBytesSkipEmptyCellsOnlyWhenAskedTo) {
  constexpr uint32_t kBytes = 0x49000000u;
  PutBytes(kBytes, {10, 20, 30, 40, 50});
  const std::vector<std::vector<uint32_t>> rows = {{kElementBase, 0, kElementBase + 2}, {kElementBase + 3}};
  uint32_t list = MakeList(0, 0x48000000u, 3, rows);
  // With 0 as the last argument the cell without an element still uses up byte 20, though nothing
  // is stored in it.
  RunWith(guest::TopScreen_LoadListValueBytes, {kBytes, 0});
  EXPECT_EQ(Value(list, 0, 0), 10u);
  EXPECT_EQ(Value(list, 0, 1), 0xBBBBBBBBu);
  EXPECT_EQ(Value(list, 0, 2), 30u) << "the third cell takes the third byte";
  EXPECT_EQ(Value(list, 1, 0), 40u);

  // Building the list again restores the pattern in its values, so the checks below cannot pass on
  // bytes left by the first load.
  list = MakeList(0, 0x48000000u, 3, rows);
  RunWith(guest::TopScreen_LoadListValueBytes, {kBytes, 1});
  EXPECT_EQ(Value(list, 0, 2), 20u) << "the third cell takes the second byte";
  EXPECT_EQ(Value(list, 1, 0), 30u);

  list = MakeList(2, 0x48010000u, 3, rows);
  // Loading starts at the second byte and skips the empty cell, so 20 and 30 go to row 0 and 40 to
  // row 1.
  RunWith(guest::TopScreen_LoadOneListValueBytes, {2, kBytes + 1, 1});
  EXPECT_EQ(Value(list, 0, 0), 20u);
  EXPECT_EQ(Value(list, 1, 0), 40u);
}

TEST_F(ScreenListsTest, SlotNativesWorkOnTheNamedSlot) {
  // Slot 0 is filled as well, so a native that fell back to the first list would be caught.
  Full(0, 0x48000000u);
  const uint32_t list =
      MakeList(1, 0x48010000u, 2, {{kElementBase + 8, kElementBase + 9}, {kNoCell, kElementBase + 7}});
  RunWith(guest::TopScreen_SelectInList, {1, 3});
  EXPECT_EQ(U32(list + 12), 1u);
  EXPECT_EQ(U32(list + 16), 1u);
  RunWith(guest::TopScreen_ListSelectedIndex, {1});
  EXPECT_EQ(Result(), 3);
  RunWith(guest::TopScreen_SelectInListBoth, {1, 2});
  EXPECT_EQ(U32(list + 20), 1u);
  EXPECT_EQ(U32(list + 24), 0u);
  RunWith(guest::TopScreen_SetListWord36, {1, 0x5A});
  RunWith(guest::TopScreen_ListWord36, {1});
  EXPECT_EQ(Result(), 0x5A);
  RunWith(guest::TopScreen_SetListValueAt, {1, 1, 0x66});
  EXPECT_EQ(Value(list, 0, 1), 0x66u);
  // The search must step over the null cell at row 1, column 0 without logging, as the count at
  // the end confirms.
  RunWith(guest::TopScreen_ListRowOfElement, {1, kElementBase + 7});
  EXPECT_EQ(Result(), 1);
  RunWith(guest::TopScreen_ListColumnOfElement, {1, kElementBase + 7});
  EXPECT_EQ(Result(), 1);
  RunWith(guest::TopScreen_ListRowOfElement, {1, 0x1234u});
  EXPECT_EQ(Result(), -1) << "an element no cell holds";
  RunWith(guest::TopScreen_ListColumnOfElement, {1, 0x1234u});
  EXPECT_EQ(Result(), -1);
  EXPECT_EQ(Logs(), 0u);
}

// One native run on a slot without a list, with the number of lines expected from DebugLogPrintA
// (log_a) and from DebugLogChannelPrint (log_channel).
struct FailureCase {
  const char* what;
  vela::PPCFunc* fn;
  uint32_t slot;
  size_t log_a;
  size_t log_channel;
};

TEST_F(ScreenListsTest, AnEmptySlotLogsItsIndexAndAnswersMinusOne) {
  Full(0, 0x48000000u);
  const FailureCase cases[] = {
      {"the selected index logs a second line", guest::TopScreen_ListSelectedIndex, 2, 1, 1},
      {"the free word logs a second line", guest::TopScreen_ListWord36, 3, 1, 1},
      {"the row of an element", guest::TopScreen_ListRowOfElement, 1, 0, 1},
      {"a slot past the screen's four", guest::TopScreen_ListColumnOfElement, 4, 0, 1},
      {"a negative slot", guest::TopScreen_ListSelectedIndex, 0xFFFFFFFFu, 1, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ClearCalls();
    RunWith(c.fn, {c.slot, kElementBase});
    EXPECT_EQ(Result(), -1);
    EXPECT_EQ(CallsTo(addr::DebugLogPrintA).size(), c.log_a);
    ASSERT_EQ(CallsTo(addr::DebugLogChannelPrint).size(), c.log_channel);
    EXPECT_EQ(CallsTo(addr::DebugLogChannelPrint)[0].r4(), c.slot) << "the slot index";
  }
  const auto before = Snapshot();
  RunWith(guest::TopScreen_SetListValueAt, {2, 0, 9});
  RunWith(guest::TopScreen_SelectInList, {3, 1});
  EXPECT_TRUE(WrittenBeyondStack(before).empty());
}

TEST_F(ScreenListsTest, WithoutATopScreenOrAListNothingIsRead) {
  // Only the stack and the top screen's slots are read before the failure.
  PutU32(kStack + sn::kCount, 0);
  for (vela::PPCFunc* fn : {guest::TopScreen_FirstListSelectedIndex, guest::TopScreen_ListRowOfElement}) {
    ClearCalls();
    RunWith(fn, {1, kElementBase});
    EXPECT_EQ(Result(), -1);
    EXPECT_EQ(CallsTo(addr::DebugLogPrintA).size(), 2u) << "the top screen's line and the native's";
  }
  ClearCalls();
  RunWith(guest::TopScreen_ListSelectedIndex, {1});
  EXPECT_EQ(CallsTo(addr::DebugLogPrintA).size(), 3u) << "and a second line of its own";

  // The entries were not touched, so restoring the count makes screen 1 the top again, now with
  // empty slots.
  PutU32(kStack + sn::kCount, 2);
  ClearCalls();
  Run(guest::TopScreen_FirstListSelectedRow);
  EXPECT_EQ(Result(), -1) << "no list in any slot";
  EXPECT_EQ(CallsTo(addr::DebugLogPrintA).size(), 1u);
  ClearCalls();
  const auto before = Snapshot();
  RunWith(guest::TopScreen_SelectInFirstList, {1});
  RunWith(guest::TopScreen_SetListsEnabled, {0});
  EXPECT_EQ(Logs(), 0u) << "the natives without a result say nothing of empty slots";
  EXPECT_TRUE(WrittenBeyondStack(before).empty());

  // Here the missing stack is counted on the channel printer, whereas ScreenStack_GetTop reports
  // it through DebugLogPrintA.
  PutU32(kRoot + 136, 0);
  ClearCalls();
  Run(guest::TopScreen_FirstListSelectedIndex);
  EXPECT_EQ(Result(), -1);
  EXPECT_EQ(CallsTo(addr::DebugLogChannelPrint).size(), 1u) << "no screen stack";
  ClearCalls();
  RunWith(guest::TopScreen_SetListsEnabled, {0});
  EXPECT_EQ(CallsTo(addr::DebugLogChannelPrint).size(), 1u);
}

}  // namespace
