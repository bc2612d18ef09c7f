// The list box's cursor operations: the moves to the next filled cell, the selection by index, the
// activation of the current cell, the highlight, the part count, the cell visibility and the render states.
#include <gtest/gtest.h>

#include <vector>

#include "tests/guest/ui/list_boxes/list_box_test_support.h"

namespace list_box_cursor_test {

namespace addr = guest::addr;
namespace lb = guest::list_box;
using list_box_test::kBox;
using list_box_test::ListBoxTest;

// An address outside the ranges that Element(n) and the XML nodes use, so writes to the highlight
// can't be mistaken for writes to a cell's element.
constexpr uint32_t kHighlight = 0x40800000u;

class ListBoxCursorTest : public ListBoxTest {
 protected:
  void SetUp() override {
    ListBoxTest::SetUp();
    for (uint32_t a : {addr::UIElement_SendEvent, addr::Render_SetCullNone}) Stub(a);
    // The 9 is an arbitrary mark: the render state test expects it back, which shows that the
    // routine passes on this call's result.
    Stub(addr::UIElement_ApplyRenderStates, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 9; });
    // Compares real memory, so whether the highlight counts as moved depends on the positions the
    // test wrote. The fourth lane is ignored.
    Stub(addr::Vec3_Equal, [this](vela::PPCContext& c, uint8_t*) {
      bool same = true;
      for (uint32_t lane = 0; lane < 12; lane += 4) same = same && Float(c.r3.u32 + lane) == Float(c.r4.u32 + lane);
      c.r3.u64 = same ? 1 : 0;
    });
  }
  void MoveSkipping(uint32_t axis, int32_t delta) {
    // The step is sign-extended to 64 bits, so a negative one would fill the whole register.
    CallWith(addr::UIListBox_MoveSkippingEmpty, {kBox, axis, uint64_t(int64_t(delta))});
  }
  int32_t Cursor(uint32_t axis) const { return int32_t(U32(Axis(axis) + lb::kAxisCursor)); }
  int32_t First(uint32_t axis) const { return int32_t(U32(Axis(axis) + lb::kAxisFirst)); }
};

TEST_F(ListBoxCursorTest, TheCursorSkipsEmptyCellsToTheNextFilledOne) {
  Cells(6, 1, {1, 2, 3, 4, 5, 6});
  PutU32(Axis(0) + lb::kAxisVisible, 2);
  // Element 4 sits in cell 3, since cell i holds element i + 1 here. From cursor 0 the search
  // passes the empty cells 1 and 2 and stops at 3; a window of two must then start at 3 - 2 + 1 =
  // 2 to show it.
  PutU32(Element(4) + lb::kFlags, lb::kFilled);
  MoveSkipping(0, 1);
  EXPECT_EQ(Cursor(0), 3);
  EXPECT_EQ(First(0), 2);
  EXPECT_EQ(U32(kBox + lb::kCurrentCell), Cell(3)) << "the cell is cached";
  EXPECT_NE(U32(kBox + lb::kFlags) & lb::kCurrentCellCached, 0u);
}

TEST_F(ListBoxCursorTest, WithNoOtherFilledCellTheCursorAndWindowComeBack) {
  Cells(5, 1, {1, 2, 3, 4, 5});
  SetAxis(0, 5, 2, 1, 1, lb::kWrapWindow);
  // Element 2 is in cell 1, the cursor's own cell, so a search to the right meets nothing filled
  // until it has gone round through 4 and 0.
  PutU32(Element(2) + lb::kFlags, lb::kFilled);
  MoveSkipping(0, 1);
  EXPECT_EQ(Cursor(0), 1) << "wrapping all the way round";
  EXPECT_EQ(First(0), 1);
  // SetAxis also writes the flags, here 0, which turns wrapping off. The cursor can try only cell
  // 4, which is empty, and the filled cell 1 lies behind it.
  SetAxis(0, 5, 2, 3, 3);
  MoveSkipping(0, 1);
  EXPECT_EQ(Cursor(0), 3) << "blocked at the end without wrapping";
  EXPECT_EQ(First(0), 3);
}

TEST_F(ListBoxCursorTest, ACursorPlacedOffAWrappingAxisEndsItsSearch) {
  Cells(4, 1, {1, 2, 3, 4});
  // Cursor 9 is outside positions 0 to 3, so a search that wraps within the axis can't end by
  // meeting its starting value again. The call must still return, with 9 put back.
  SetAxis(0, 4, 4, 0, 9, lb::kWrapCursor);
  MoveSkipping(0, 1);
  EXPECT_EQ(Cursor(0), 9) << "no filled cell: back where it started";
  EXPECT_EQ(First(0), 0);
}

TEST_F(ListBoxCursorTest, SelectionByIndexSplitsRowAndColumn) {
  Cells(3, 4, {});
  // One flag that the selection must clear and one that it must leave set. The second also
  // accounts for the activity of 1.0 below: the next test leaves it off and its level stays as it
  // was.
  PutU32(kBox + lb::kFlags, lb::kClearedBySelection | lb::kSelectionActivates);
  // With three columns, index 7 is row 7 / 3 = 2 and column 7 % 3 = 1.
  EXPECT_EQ(CallWith(addr::UIListBox_SelectIndex, {kBox, 7}), 0u);
  EXPECT_EQ(Cursor(1), 2);
  EXPECT_EQ(Cursor(0), 1);
  EXPECT_EQ(Float(kBox + lb::kActivity), 1.0f);
  EXPECT_EQ(U32(kBox + lb::kFlags), lb::kSelectionActivates);
  const auto updates = CallsTo(list_box_test::kUpdate);
  ASSERT_EQ(updates.size(), 1u);
  EXPECT_EQ(updates[0].r3(), kBox);
  // The selection runs the update through the class table with a time step of zero, so no time
  // passes for the list box.
  EXPECT_EQ(updates[0].f[0], 0.0);
}

TEST_F(ListBoxCursorTest, SelectionWithoutColumnsPutsTheWholeIndexOnTheColumns) {
  SetAxis(0, 0, 0, 0, 0);
  // The row cursor starts at 2, so the 0 expected below has to be written by the selection. With
  // no columns there is nothing to divide the index by: the row becomes 0 and the column is asked
  // for 5, then clamped to 0 - 1 = -1.
  SetAxis(1, 3, 3, 0, 2);
  PutFloat(kBox + lb::kActivity, 0.5f);
  EXPECT_EQ(CallWith(addr::UIListBox_SelectIndex, {kBox, 5}), 0u);
  EXPECT_EQ(Cursor(1), 0);
  EXPECT_EQ(Cursor(0), -1) << "clamped to the last position of an axis without positions";
  EXPECT_EQ(Float(kBox + lb::kActivity), 0.5f);
}

TEST_F(ListBoxCursorTest, ActivationOnlyBelowZero) {
  Cells(2, 1, {1, 2});
  PutU32(Axis(0) + lb::kAxisCursor, 1);
  // Zero is tested because it is the boundary: the level has to be strictly negative before an
  // event goes out.
  for (float level : {0.0f, 1.0f}) {
    PutFloat(kBox + lb::kActivity, level);
    EXPECT_EQ(CallWith(addr::UIListBox_SendActivate, {kBox}), 0u);
  }
  EXPECT_TRUE(CallsTo(addr::UIElement_SendEvent).empty());
  PutFloat(kBox + lb::kActivity, -0.5f);
  CallWith(addr::UIListBox_SendActivate, {kBox});
  const auto sent = CallsTo(addr::UIElement_SendEvent);
  ASSERT_EQ(sent.size(), 2u);
  // The current cell's element hears the event first, with 1 as the last argument, and the list
  // box follows with 0.
  EXPECT_EQ(sent[0].r3(), Element(2));
  EXPECT_EQ(sent[0].r4(), lb::kEventActivate);
  EXPECT_EQ(sent[0].r5(), 1u);
  EXPECT_EQ(sent[1].r3(), kBox);
  EXPECT_EQ(sent[1].r5(), 0u);
  ClearCalls();
  PutU32(Cell(1) + lb::kCellElement, 0);
  CallWith(addr::UIListBox_SendActivate, {kBox});
  ASSERT_EQ(CallsTo(addr::UIElement_SendEvent).size(), 1u) << "a cell without an element: the list box alone";
}

TEST_F(ListBoxCursorTest, TheHighlightFollowsTheCurrentCell) {
  EXPECT_EQ(CallWith(addr::UIListBox_UpdateHighlight, {kBox}), 0u) << "no highlight";
  Cells(2, 1, {1, 2});
  PutU32(kBox + lb::kHighlight, kHighlight);
  // The target is this base plus the axis base times the cursor: 10 + 5 * 1 = 15 in x, while y and
  // z keep 20 and 30 because the other axis adds nothing.
  PutVector(kBox + lb::kHighlightBase, 10.0f, 20.0f, 30.0f, 0.0f);
  PutVector(Axis(0) + lb::kAxisBase, 5.0f, 0.0f, 0.0f, 0.0f);
  PutU32(Axis(0) + lb::kAxisCursor, 1);
  CallWith(addr::UIListBox_UpdateHighlight, {kBox});
  EXPECT_EQ(Vector(kHighlight + lb::kPosition), (std::vector<float>{15.0f, 20.0f, 30.0f, 0.0f}));
  EXPECT_EQ(Flags(kHighlight), lb::kMoved);
  // Cleared so that a second move would show. The position already matches, so the flag has to
  // stay off.
  PutU32(kHighlight + lb::kFlags, 0);
  CallWith(addr::UIListBox_UpdateHighlight, {kBox});
  EXPECT_EQ(Flags(kHighlight), 0u) << "already there";
  // The position is still unchanged here, so the moved flag expected below comes from copying the
  // vector of cell 1's element.
  PutU32(kBox + lb::kFlags, lb::kHighlightTakesVector);
  PutVector(Element(2) + lb::kVector144, 1.0f, 2.0f, 3.0f, 4.0f);
  CallWith(addr::UIListBox_UpdateHighlight, {kBox});
  EXPECT_EQ(Vector(kHighlight + lb::kVector144), (std::vector<float>{1.0f, 2.0f, 3.0f, 4.0f}));
  EXPECT_EQ(Flags(kHighlight), lb::kMoved);
}

TEST_F(ListBoxCursorTest, WithoutACurrentCellTheHighlightTakesItsOwnVector) {
  PutU32(kBox + lb::kHighlight, kHighlight);
  // Marking the current cell as cached while its pointer is null makes the routine accept that
  // there is none, instead of looking it up.
  PutU32(kBox + lb::kFlags, lb::kHighlightTakesVector | lb::kCurrentCellCached);
  PutVector(kHighlight + lb::kOwnVectorX, 7.0f, 8.0f, 9.0f, 0.0f);
  // The own vector has 0 in its fourth lane, so the 6 surviving below shows that three lanes are
  // copied and the fourth is kept.
  PutFloat(kHighlight + lb::kVector144 + 12, 6.0f);
  CallWith(addr::UIListBox_UpdateHighlight, {kBox});
  EXPECT_EQ(Vector(kHighlight + lb::kVector144), (std::vector<float>{7.0f, 8.0f, 9.0f, 6.0f}));
  EXPECT_NE(Flags(kHighlight) & lb::kMoved, 0u);
}

TEST_F(ListBoxCursorTest, PartsCountTheHighlightsPartsAndOne) {
  EXPECT_EQ(CallWith(addr::UIListBox_CountParts, {kBox}), 1u);
  // The element's class table answers 4 parts, to which the list box adds one for itself.
  PutU32(kBox + lb::kHighlight, MakeElement(1, 3));
  EXPECT_EQ(CallWith(addr::UIListBox_CountParts, {kBox}), 5u);
}

TEST_F(ListBoxCursorTest, ACellIsVisibleInBothWindows) {
  SetAxis(0, 6, 2, 2, 2);
  SetAxis(1, 6, 3, 0, 0);
  // The arguments are row, then column. Columns 2 and 3 and rows 0 to 2 are in view, so (2, 3)
  // passes, (3, 3) fails on its row and (0, 4) on its column.
  EXPECT_EQ(CallWith(addr::UIListBox_IsCellVisible, {kBox, 2, 3}), 1u);
  EXPECT_EQ(CallWith(addr::UIListBox_IsCellVisible, {kBox, 3, 3}), 0u);
  EXPECT_EQ(CallWith(addr::UIListBox_IsCellVisible, {kBox, 0, 4}), 0u);
}

TEST_F(ListBoxCursorTest, RenderStatesOnlyWhenShown) {
  EXPECT_EQ(CallWith(addr::UIListBox_ApplyRenderStatesIfShown, {kBox}), 0u);
  EXPECT_TRUE(Calls().empty());
  PutU32(kBox + lb::kFlags, lb::kShown);
  EXPECT_EQ(CallWith(addr::UIListBox_ApplyRenderStatesIfShown, {kBox}), 9u);
  // The order matters as well as the count: culling is set before the two render state calls.
  EXPECT_EQ(pugil::testing::Targets(Calls()), (std::vector<uint32_t>{addr::Render_SetCullNone, addr::UIElement_ApplyRenderStates,
                                                                     addr::UIElement_ApplyRenderStates}));
}

}  // namespace list_box_cursor_test
