// The natives on grid elements: the grid check, the cursor arithmetic and what they hand the grid operations.
#include <gtest/gtest.h>

#include <cstdint>

#include "tests/guest/ui_scripts/screen_natives/screen_natives_support.h"

namespace {

using namespace screen_natives_test;

// Runs the script natives for grid elements against a fake grid in guest memory, with the grid
// operations beneath them replaced by stubs. The fixture writes the fields the natives read, such
// as kind, name, layout and cursor, and its stubs return fixed numbers or just record their
// arguments. A test changes those fields, runs a native and then checks the result register, the
// recorded calls and the log lines. Recorded calls add up within a test until ClearCalls, so
// several expected counts include earlier runs. A second element of another kind shows what
// happens when the grid check fails.
constexpr uint32_t kGrid = 0x46000000u, kText = 0x46100000u, kCell = 0x46200000u, kChild = 0x46300000u;
constexpr uint32_t kCursor = 0x46400000u, kArray = 0x46500000u;
// The three counts differ from one another, so a native that asks the wrong counter gives a
// visibly wrong number.
constexpr uint32_t kFlaggedColumns = 6, kFlaggedRows = 4, kFlaggedCells = 9;

class GridNativesTest : public ScreenNativesTest {
 protected:
  void SetUp() override {
    ScreenNativesTest::SetUp();
    // The word at +20 decides the grid check: 5 passes as a grid, while the 1 on the text element
    // does not. The string at +28 is the name that a rejecting native is expected to log.
    PutU32(kGrid + 20, 5);
    PutString(kGrid + 28, "grid");
    PutU32(kText + 20, 1);
    PutString(kText + 28, "text");
    Layout(3, 4);
    Stub(addr::UIGrid_CountFlaggedColumns, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = kFlaggedColumns; });
    Stub(addr::UIGrid_CountFlaggedRows, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = kFlaggedRows; });
    Stub(addr::UIGrid_CountFlaggedCells, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = kFlaggedCells; });
    Stub(addr::UIGrid_CursorCell, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = kCell; });
    // A coordinate of 9 stands for a cell that does not exist. Any other pair gives the same cell,
    // so tests that care about the position must look at the recorded r4 and r5.
    Stub(addr::UIGrid_CellAt,
         [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = c.r4.u32 == 9 || c.r5.u32 == 9 ? 0 : kCell; });
    // Answers for one parent and one key at a time, so a native finds a child only if it passes
    // the cell it was given and the kind currently in child_kind_.
    Stub(addr::UIElement_FindChildByKey, [this](vela::PPCContext& c, uint8_t*) {
      c.r3.u64 = c.r3.u32 == kCell && c.r4.u32 == child_kind_ ? kChild : 0;
    });
    // Gives 0x420 for the child alone, so that result proves the native went from grid to cell to
    // child. The graphic word has no such getter here and is read straight from +388 of the child.
    Stub(addr::UIText_GetField420, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = c.r3.u32 == kChild ? 0x420 : 0; });
    PutU32(kChild + 388, 0x388);
    // These operations need no answer. Stubbing them keeps the real ones from running and records
    // the registers they were called with.
    for (const uint32_t a : {addr::UIGrid_SetCellTexts, addr::UIGrid_SetItemTextIds, addr::UIGrid_SetCellImages,
                             addr::UIGrid_SetCellColors, addr::UIGrid_SetCellHandlers,
                             addr::UIGrid_SetCellHandlerArgs, addr::UIGrid_SetCellFlagsFromBytes,
                             addr::UIGrid_RequestMoveUp, addr::UIGrid_RequestMoveDown, addr::UIGrid_RequestMoveLeft,
                             addr::UIGrid_RequestMoveRight, addr::UIGrid_Accept}) {
      Stub(a);
    }
  }
  // Stores the grid's full size in cells. The rows at +368 times the columns at +372 give the cell
  // count, 12 for the default 3 by 4.
  void Layout(int32_t rows, int32_t columns) {
    PutU32(kGrid + 368, uint32_t(rows));
    PutU32(kGrid + 372, uint32_t(columns));
  }
  // Places a cursor relative to the visible window and the window's first cell. The row_field is
  // 384 for the current cursor or 392 for the previous one, with the column 4 bytes further on.
  // Both cursors share the window origin at +400 and +404.
  void Cursor(uint32_t row_field, int32_t row, int32_t column, int32_t first_row, int32_t first_column) {
    PutU32(kGrid + row_field, uint32_t(row));
    PutU32(kGrid + row_field + 4, uint32_t(column));
    PutU32(kGrid + 400, uint32_t(first_row));
    PutU32(kGrid + 404, uint32_t(first_column));
  }
  int32_t Result() { return ctx().r3.s32; }
  // The key under which the stubbed cell has a child: 1 for the text natives, 3 for the graphic
  // ones. A test changes it to make the other lookup fail.
  uint32_t child_kind_ = 1;
};

// The index is (row + first row) * columns + (column + first column), where a sum that reaches the
// grid's size has that size subtracted once. With 3 by 4 cells, 2 + 2 = 4 becomes row 1 and 3 + 1
// = 4 becomes column 0, giving 4. In the second case 2 + 5 = 7 becomes 4, which is still past the
// last row and stays so, giving 4 * 4 + 3 = 19. A full modulo would give 7 there.
TEST_F(GridNativesTest, TheCursorIndexReducesEachCoordinateOnceAndOnlyDownward) {
  struct {
    const char* what;
    uint32_t field;
    vela::PPCFunc* fn;
    int32_t row, column, first_row, first_column, index;
  } const cases[] = {
      {"both reduced", 384, guest::UIGridNative_CursorIndex, 2, 3, 2, 1, 4},
      {"reduced once only", 384, guest::UIGridNative_CursorIndex, 2, 3, 5, 0, 19},
      {"in range", 384, guest::UIGridNative_CursorIndex, 1, 2, 0, 1, 7},
      {"the previous cursor", 392, guest::UIGridNative_CursorIndexFromPrevious, 2, 3, 2, 1, 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Cursor(c.field, c.row, c.column, c.first_row, c.first_column);
    RunWith(c.fn, {kGrid});
    EXPECT_EQ(Result(), c.index);
  }
  RunWith(guest::UIGridNative_CellCount, {kGrid});
  EXPECT_EQ(Result(), 12);
  // No rows means 0 * 4 = 0 cells. The grid is still a valid one, so nothing may be logged.
  Layout(0, 4);
  RunWith(guest::UIGridNative_CellCount, {kGrid});
  EXPECT_EQ(Result(), 0);
  EXPECT_EQ(Logs(), 0u);
}

// Both rejections give zero but differ in the log: null is silent, a wrong kind leaves one line.
// The calls are cleared for each native so that the counts of 0 and 1 belong to it alone.
TEST_F(GridNativesTest, ANullOrANonGridYieldsZero) {
  for (vela::PPCFunc* fn : {guest::UIGridNative_CountFlaggedRows, guest::UIGridNative_CursorIndex,
                            guest::UIGridNative_CellCount, guest::UIGridNative_ColumnsExceedVisible}) {
    ClearCalls();
    RunWith(fn, {0});
    EXPECT_EQ(Result(), 0);
    EXPECT_EQ(Logs(), 0u) << "a null element is not logged";
    RunWith(fn, {kText});
    EXPECT_EQ(Result(), 0);
    ASSERT_EQ(CallsTo(addr::DebugLogChannelPrint).size(), 1u);
    EXPECT_EQ(CallsTo(addr::DebugLogChannelPrint)[0].r4(), kText + 28) << "with the element's name";
    // The counter must not be reached with an element that failed the check, since it would be
    // handed something that is not a grid.
    EXPECT_EQ(CallsTo(addr::UIGrid_CountFlaggedRows).size(), 0u);
  }
  RunWith(guest::UIGridNative_SetCellHandlerArgs, {kText, 5});
  // The log still holds lines from the loop's last native, so back() is used to reach the newest
  // one.
  EXPECT_NE(CallsTo(addr::DebugLogChannelPrint).back().r4(), kText + 28) << "this one logs without the name";
  EXPECT_EQ(CallsTo(addr::UIGrid_SetCellHandlerArgs).size(), 0u);
}

TEST_F(GridNativesTest, CountsComeFromTheGridAndAreComparedWithTheWindow) {
  const uint32_t columns = kFlaggedColumns, rows = kFlaggedRows;
  RunWith(guest::UIGridNative_CountFlaggedColumns, {kGrid});
  EXPECT_EQ(Result(), int32_t(columns));
  RunWith(guest::UIGridNative_CountFlaggedRows, {kGrid});
  EXPECT_EQ(Result(), int32_t(rows));
  RunWith(guest::UIGridNative_CountFlaggedCells, {kGrid});
  EXPECT_EQ(Result(), int32_t(kFlaggedCells));
  // Moves the window size around the count. At -1 the window holds 5 columns and 3 rows against
  // counts of 6 and 4, so both natives answer 1. At 0 the sizes are equal, which does not count as
  // exceeding. The unsigned addition of -1 wraps to the intended smaller number.
  for (const int32_t shift : {-1, 0}) {
    PutU32(kGrid + 380, columns + uint32_t(shift));
    PutU32(kGrid + 376, rows + uint32_t(shift));
    RunWith(guest::UIGridNative_ColumnsExceedVisible, {kGrid});
    EXPECT_EQ(Result(), shift < 0 ? 1 : 0);
    RunWith(guest::UIGridNative_RowsExceedVisible, {kGrid});
    EXPECT_EQ(Result(), shift < 0 ? 1 : 0);
  }
}

TEST_F(GridNativesTest, CellChildrenAreReachedByKind) {
  RunWith(guest::UIGridNative_CursorTextWord420, {kGrid});
  EXPECT_EQ(Result(), 0x420);
  RunWith(guest::UIGridNative_CellTextWord420, {kGrid, 1, 2});
  EXPECT_EQ(Result(), 0x420);
  EXPECT_EQ(CallsTo(addr::UIGrid_CellAt)[0].r4(), 1u);
  EXPECT_EQ(CallsTo(addr::UIGrid_CellAt)[0].r5(), 2u);
  // From here the cell has a graphic child and no text child, so the graphic native succeeds and
  // the two text natives that follow fail.
  child_kind_ = 3;
  RunWith(guest::UIGridNative_CellGraphicWord388, {kGrid, 1, 2});
  EXPECT_EQ(Result(), 0x388);
  EXPECT_EQ(Logs(), 0u);
  RunWith(guest::UIGridNative_CellTextWord420, {kGrid, 1, 2});
  EXPECT_EQ(Result(), 0) << "no text child";
  RunWith(guest::UIGridNative_CursorTextWord420, {kGrid});
  EXPECT_EQ(Result(), 0);
  // One line for each of the two failed text lookups. Nothing was cleared since the start of the
  // test, so this also shows that the earlier successful runs logged nothing.
  EXPECT_EQ(Logs(), 2u);

  ClearCalls();
  RunWith(guest::UIGridNative_CellGraphicWord388, {kGrid, 9, 0});
  EXPECT_EQ(Result(), 0) << "no cell";
  ASSERT_EQ(CallsTo(addr::DebugLogChannelPrint).size(), 1u);
  EXPECT_EQ(CallsTo(addr::DebugLogChannelPrint)[0].r4(), kGrid + 28);
  RunWith(guest::UIGridNative_CellGraphicWord388, {0, 1, 2});
  EXPECT_EQ(Result(), 0) << "a null grid is logged";
  EXPECT_EQ(CallsTo(addr::DebugLogChannelPrint).size(), 2u);
  // The one call is the lookup at row 9. The null grid was turned away before any cell was asked
  // for.
  EXPECT_EQ(CallsTo(addr::UIGrid_CellAt).size(), 1u);
}

// With the default layout the count passed on is 3 * 4 = 12. The natives do not just forward their
// arguments: the flag native takes (grid, 1, array) and calls its operation with (grid, array, 12,
// 1). Setting texts by index ends in UIGrid_SetItemTextIds, and setting visibility ends in
// UIGrid_SetCellImages.
TEST_F(GridNativesTest, CellOperationsGetTheCellCount) {
  RunWith(guest::UIGridNative_SetCellTexts, {kGrid, kArray});
  RunWith(guest::UIGridNative_SetCellColors, {kGrid, kArray});
  RunWith(guest::UIGridNative_SetCellTextsByIndex, {kGrid, kArray});
  RunWith(guest::UIGridNative_SetCellVisibility, {kGrid, kArray});
  RunWith(guest::UIGridNative_SetCellHandlers, {kGrid, 0xEEu, kArray});
  RunWith(guest::UIGridNative_SetCellHandlerArgs, {kGrid, 0x77u});
  RunWith(guest::UIGridNative_SetCellFlagsFromBytes, {kGrid, 1, kArray});
  struct {
    uint32_t target, r4, r5, r6;
  } const expected[] = {
      {addr::UIGrid_SetCellTexts, kArray, 12, 0},          {addr::UIGrid_SetCellColors, kArray, 12, 0},
      {addr::UIGrid_SetCellHandlers, 0xEE, kArray, 12},    {addr::UIGrid_SetCellHandlerArgs, 0x77, 0, 0},
      {addr::UIGrid_SetCellFlagsFromBytes, kArray, 12, 1}, {addr::UIGrid_SetItemTextIds, kArray, 12, 0},
      {addr::UIGrid_SetCellImages, kArray, 12, 0},
  };
  for (const auto& e : expected) {
    const auto calls = CallsTo(e.target);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].r3(), kGrid);
    EXPECT_EQ(calls[0].r4(), e.r4);
    // A zero in the table means the register is not compared, not that it must be zero. So nothing
    // is claimed about a count for the handler arguments.
    if (e.r5 != 0) EXPECT_EQ(calls[0].r5(), e.r5);
    if (e.r6 != 0) EXPECT_EQ(calls[0].r6(), e.r6);
  }
}

TEST_F(GridNativesTest, MovesAndActivationGoToTheGridsRequests) {
  const struct {
    vela::PPCFunc* fn;
    uint32_t request;
  } cases[] = {
      {guest::UIGridNative_MoveRowBack, addr::UIGrid_RequestMoveUp},
      {guest::UIGridNative_MoveRowForward, addr::UIGrid_RequestMoveDown},
      {guest::UIGridNative_MoveColumnBack, addr::UIGrid_RequestMoveLeft},
      {guest::UIGridNative_MoveColumnForward, addr::UIGrid_RequestMoveRight},
      {guest::UIGridNative_ActivateCursorCell, addr::UIGrid_Accept},
  };
  for (const auto& c : cases) {
    ClearCalls();
    // The second argument is an arbitrary word. Its value is not checked on the other side, just
    // that the request reaches the grid.
    RunWith(c.fn, {kGrid, 0x12345678u});
    ASSERT_EQ(CallsTo(c.request).size(), 1u);
    EXPECT_EQ(CallsTo(c.request)[0].r3(), kGrid);
    // Calls are not cleared between the two runs, so a count that stays at 1 means the text
    // element caused no request.
    RunWith(c.fn, {kText, 0});
    EXPECT_EQ(CallsTo(c.request).size(), 1u) << "not a grid";
  }
}

// The cursor element hangs off the grid at +496 and has its flag word at +112. Until that pointer
// is set, neither native has an element to change.
TEST_F(GridNativesTest, TheCursorElementTakesItsFlagAndColour) {
  RunWith(guest::UIGridNative_SetCursorFlag, {kGrid, 1});
  ctx().f1.f64 = 0.25;
  RunWith(guest::UIGridNative_SetCursorColor, {kGrid});
  EXPECT_EQ(CallsTo(addr::DebugLogPrintA).size(), 1u) << "no cursor element: the colour is logged, the flag not";

  PutU32(kGrid + 496, kCursor);
  PutU32(kCursor + 112, 0x2);
  RunWith(guest::UIGridNative_SetCursorFlag, {kGrid, 0});
  EXPECT_EQ(U32(kCursor + 112), 0x10u) << "bit 1 cleared and the update bit set";
  // A nonzero value sets bit 1 whatever its own bits are: 3 gives 0x10 | 0x2 = 0x12, with bit 0
  // left clear.
  RunWith(guest::UIGridNative_SetCursorFlag, {kGrid, 3});
  EXPECT_EQ(U32(kCursor + 112), 0x12u);
  // Colour components arrive in the floating point registers as doubles and are stored as single
  // floats, hence the comparison with 0.1f. The -2.0 shows that values are not clamped to the
  // range 0 to 1.
  ctx().f1.f64 = 0.1;
  ctx().f2.f64 = 0.5;
  ctx().f3.f64 = -2.0;
  ctx().f4.f64 = 1.0;
  RunWith(guest::UIGridNative_SetCursorColor, {kGrid});
  EXPECT_EQ(Float(kCursor + 368), 0.1f);
  EXPECT_EQ(Float(kCursor + 372), 0.5f);
  EXPECT_EQ(Float(kCursor + 376), -2.0f);
  EXPECT_EQ(Float(kCursor + 380), 1.0f);
  // The colour adds 0x20 to the 0x12 left by the flag native, so bits already set survive.
  EXPECT_EQ(U32(kCursor + 112), 0x32u);
}

TEST_F(GridNativesTest, SelectIndexMovesOnlyAGrid) {
  // Not among the fixture's stubs. Without this one the real selection would run on a grid that
  // has just part of its fields filled in.
  Stub(addr::UIGrid_SelectIndex);
  RunWith(guest::UIGridNative_SelectIndex, {0, 3});
  EXPECT_EQ(Logs(), 0u);
  RunWith(guest::UIGridNative_SelectIndex, {kText, 3});
  EXPECT_EQ(CallsTo(addr::DebugLogChannelPrint).size(), 1u);
  RunWith(guest::UIGridNative_SelectIndex, {kGrid, 3});
  ASSERT_EQ(CallsTo(addr::UIGrid_SelectIndex).size(), 1u);
  EXPECT_EQ(CallsTo(addr::UIGrid_SelectIndex)[0].r4(), 3u);
}

TEST_F(GridNativesTest, ACellChildStartsANamedAnimation) {
  Stub(addr::UIElement_StartAnimationByName);
  child_kind_ = 3;
  RunWith(guest::UIGridNative_StartCellChildAnimation, {kGrid, 6, 3, 0xA1});
  ASSERT_EQ(CallsTo(addr::UIGrid_CellAt).size(), 1u);
  // Row * 4 + column is compared so that the check fixes the cell and not the split: row 1 column
  // 2 and row 0 column 6 both give 6.
  EXPECT_EQ(CallsTo(addr::UIGrid_CellAt)[0].r4() * 4 + CallsTo(addr::UIGrid_CellAt)[0].r5(), 6u) << "the flat index";
  ASSERT_EQ(CallsTo(addr::UIElement_StartAnimationByName).size(), 1u);
  EXPECT_EQ(CallsTo(addr::UIElement_StartAnimationByName)[0].r3(), kChild);
  EXPECT_EQ(CallsTo(addr::UIElement_StartAnimationByName)[0].r4(), 0xA1u);
  // Each of these runs fails at a different step. Kind 1 has no child because child_kind_ is 3,
  // and index 9 meets the stub's missing cell, which needs a coordinate that is itself 9. The text
  // element fails the grid check.
  RunWith(guest::UIGridNative_StartCellChildAnimation, {kGrid, 6, 1, 0xA1});
  RunWith(guest::UIGridNative_StartCellChildAnimation, {kGrid, 9, 3, 0xA1});
  RunWith(guest::UIGridNative_StartCellChildAnimation, {kText, 6, 3, 0xA1});
  EXPECT_EQ(CallsTo(addr::UIElement_StartAnimationByName).size(), 1u) << "no child, no cell, not a grid";
}

}  // namespace

namespace {

// Of the cell operations only the visibility native logs a null grid; both new ones log another kind.
TEST_F(GridNativesTest, TheVisibilityNativeAloneLogsANullGrid) {
  RunWith(guest::UIGridNative_SetCellTextsByIndex, {0, kArray});
  EXPECT_EQ(CallsTo(addr::DebugLogChannelPrint).size(), 0u);
  RunWith(guest::UIGridNative_SetCellVisibility, {0, kArray});
  EXPECT_EQ(CallsTo(addr::DebugLogChannelPrint).size(), 1u);
  // Turns the grid into another kind while its name stays at +28, so the last log line can be
  // matched to this element.
  PutU32(kGrid + 20, 1);
  RunWith(guest::UIGridNative_SetCellTextsByIndex, {kGrid, kArray});
  RunWith(guest::UIGridNative_SetCellVisibility, {kGrid, kArray});
  // One line from the null grid and one from each native on the wrong kind, as the log was never
  // cleared.
  ASSERT_EQ(CallsTo(addr::DebugLogChannelPrint).size(), 3u);
  EXPECT_EQ(CallsTo(addr::DebugLogChannelPrint)[2].r4(), kGrid + 28);
  EXPECT_TRUE(CallsTo(addr::UIGrid_SetItemTextIds).empty());
  EXPECT_TRUE(CallsTo(addr::UIGrid_SetCellImages).empty());
}

}  // namespace
