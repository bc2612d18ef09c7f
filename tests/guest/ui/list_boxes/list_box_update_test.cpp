// The list box's frame: the activity level and its settling event, the shown flags and colours of the
// visible cells, the targets of the cells in the window and its margin, the cell animation; its creation,
// fresh or from a template; and the native comparing the shown columns with the rows' lead columns.
#include <gtest/gtest.h>

#include <vector>

#include "tests/guest/ui/list_boxes/list_box_test_support.h"

namespace list_box_update_test {

namespace addr = guest::addr;
namespace lb = guest::list_box;
using list_box_test::kBox;
using list_box_test::ListBoxTest;

// Marks vectors that an update must not touch. Seeing it afterwards means nothing was written
// there.
constexpr uint32_t kPattern = 0xA5A5A5A5u;

// Stepping, snapping and the highlight update are stubbed, so the tests read the targets and the
// recorded calls while the cells' current vectors stay as they were laid out.
class ListBoxUpdateTest : public ListBoxTest {
 protected:
  void SetUp() override {
    ListBoxTest::SetUp();
    for (uint32_t a : {addr::UIElement_UpdateCommon, addr::UIElement_SendEvent, addr::CellVectors_Snap,
                       addr::CellVectors_Step, addr::UIListBox_UpdateHighlight}) {
      Stub(a);
    }
    // A packed colour unpacks into its value in every lane, so the writes show which colour went where.
    Stub(addr::ColorU32ToVec4, [this](vela::PPCContext& c, uint8_t*) {
      // The low byte is enough to tell the small colour numbers apart.
      const float v = float(c.r4.u32 & 0xFF);
      PutVector(c.r3.u32, v, v, v, v);
    });
    // The three colours lie next to each other: 1 for filled cells, 2 for empty ones and 3 for the
    // current cell. With a rate of 1 the activity level rises by exactly the time step.
    PutWords(kBox + lb::kColourFilled, {1, 2, 3});
    PutFloat(kBox + lb::kRate, 1.0f);
  }
  // Four columns, one row, two columns shown from column 0: column 2 is the margin, column 3 beyond it.
  void Layout() {
    Cells(4, 1, {1, 2, 3, 4});
    // Cells leaves all four columns visible, so the window is narrowed afterwards.
    SetAxis(0, 4, 2, 0, 0);
    PutU32(Element(1) + lb::kFlags, lb::kFilled);
    // The margin cell and the one beyond it start out shown, so an update has to take the flag
    // away from both.
    PutU32(Element(3) + lb::kFlags, lb::kFilled | lb::kShown);
    PutU32(Element(4) + lb::kFlags, lb::kShown);
    PutVector(Axis(0) + lb::kAxisBase, 1.0f, 0.0f, 0.0f, 0.0f);
    PutVector(Axis(0) + lb::kAxisScaleFactor, 0.5f, 0.5f, 0.5f, 0.5f);
    PutVector(Axis(0) + lb::kAxisColourFactor, 0.5f, 0.5f, 0.5f, 0.5f);
    PutVector(Axis(1) + lb::kAxisColourFactor, 1.0f, 1.0f, 1.0f, 1.0f);
    for (uint32_t i = 0; i < 4; ++i) {
      // The fill stops at 128 of the cell's 144 bytes, which spares the element pointer that Cells
      // has just stored.
      for (uint32_t at = 0; at < 128; at += 4) PutU32(Cell(i) + at, kPattern);
    }
  }
  uint32_t Update(double dt) {
    // The time step travels in a floating-point register, so it is set apart from the integer
    // arguments and before the call.
    ctx().f1.f64 = dt;
    return CallWith(addr::UIListBox_Update, {kBox});
  }
  // The cells in the order they were stepped, which tells both how far the walk went and which
  // way.
  std::vector<uint32_t> Stepped() const {
    std::vector<uint32_t> out;
    for (const auto& c : CallsTo(addr::CellVectors_Step)) out.push_back(c.r3());
    return out;
  }
};

TEST_F(ListBoxUpdateTest, VisibleCellsShowTheirColoursAndHiddenOnesKeepTheirVectors) {
  Layout();
  EXPECT_EQ(Update(0.25), 0u);
  EXPECT_EQ(U32(lb::kUpdatingSettings), kBox + lb::kSettings);
  EXPECT_EQ(Flags(Element(1)), lb::kFilled | lb::kShown);
  EXPECT_EQ(Float(Element(1) + lb::kColour), 1.0f) << "the first colour";
  // The empty cell is in the window and gets its colour, but being in view isn't enough for the
  // shown flag: the cell must be filled too.
  EXPECT_EQ(Flags(Element(2)), 0u) << "an empty cell keeps its flags";
  EXPECT_EQ(Float(Element(2) + lb::kColour), 2.0f) << "the second colour";
  EXPECT_EQ(Flags(Element(3)), lb::kFilled) << "in the margin: hidden";
  // Hiding reaches further than the animation: column 3 loses its shown flag although its targets
  // are left alone.
  EXPECT_EQ(Flags(Element(4)), 0u);
  EXPECT_EQ(Stepped(), (std::vector<uint32_t>{Cell(0), Cell(1), Cell(2)})) << "column 3 is past the margin";
  EXPECT_EQ(U32(Cell(3) + lb::kCellPositionTarget), kPattern);
  EXPECT_EQ(CallsTo(addr::CellVectors_Step)[0].f[0], 0.25);
}

TEST_F(ListBoxUpdateTest, TargetsComeFromBothAxesAndTheCurrentCellWearsTheThirdColour) {
  Layout();
  Update(0.25);
  // Column 2 is two steps from the window's start: 2 * 1 = 2 in x, and 0.5 * 0.5 = 0.25 for the
  // scale. Row 0 is no step away, so the row's unset scale factor isn't applied.
  EXPECT_EQ(Vector(Cell(2) + lb::kCellPositionTarget), (std::vector<float>{2.0f, 0.0f, 0.0f, 0.0f}));
  EXPECT_EQ(Vector(Cell(2) + lb::kCellScaleTarget), (std::vector<float>{0.25f, 0.25f, 0.25f, 0.25f}));
  EXPECT_EQ(Vector(Cell(2) + lb::kCellOffsetTarget), (std::vector<float>{0.0f, 0.0f, 0.0f, 0.0f}));
  // The cursor is at column 0, so cell 0 takes the third colour in place of its factors. Cell 1 is
  // one step along and gets 0.5 * 1 = 0.5.
  EXPECT_EQ(Vector(Cell(0) + lb::kCellColourTarget), (std::vector<float>{3.0f, 3.0f, 3.0f, 3.0f}));
  EXPECT_EQ(Vector(Cell(1) + lb::kCellColourTarget), (std::vector<float>{0.5f, 0.5f, 0.5f, 0.5f}))
      << "the other cells' colour from the factors";
  EXPECT_EQ(U32(Cell(0) + lb::kCellPosition), kPattern) << "the current vectors are the animation's";
}

TEST_F(ListBoxUpdateTest, TheActivityLevelSettlesAtOneWithItsEventAndSnap) {
  Layout();
  Update(0.25);
  EXPECT_EQ(Float(kBox + lb::kActivity), 0.25f);
  EXPECT_TRUE(CallsTo(addr::UIElement_SendEvent).empty());
  EXPECT_TRUE(CallsTo(addr::CellVectors_Snap).empty());
  // 0.9 + 0.25 would be 1.15, so the level has to be held at one while the event still goes out.
  PutFloat(kBox + lb::kActivity, 0.9f);
  ClearCalls();
  Update(0.25);
  EXPECT_EQ(Float(kBox + lb::kActivity), 1.0f);
  const auto sent = CallsTo(addr::UIElement_SendEvent);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].r3(), kBox);
  EXPECT_EQ(sent[0].r4(), lb::kEventSettled);
  EXPECT_EQ(sent[0].r5(), 1u);
  const auto snaps = CallsTo(addr::CellVectors_Snap);
  // One snap for each of the three cells in the window and its margin; column 3 has no part in it.
  ASSERT_EQ(snaps.size(), 3u);
  EXPECT_EQ(snaps[0].f[0], 1.0);
  EXPECT_EQ(U32(kBox + lb::kFlags) & lb::kUpdateBits, lb::kUpdateBits);
  const auto common = CallsTo(addr::UIElement_UpdateCommon);
  ASSERT_EQ(common.size(), 1u);
  // The common update gets the full time step, not the part of it that the level had left to
  // climb.
  EXPECT_EQ(common[0].f[0], 0.25);
  EXPECT_TRUE(CallsTo(addr::UIListBox_UpdateHighlight).empty());
  // The highlight is updated only when there is one, and even a zero time step is enough.
  PutU32(kBox + lb::kHighlight, Element(9));
  Update(0.0);
  EXPECT_EQ(CallsTo(addr::UIListBox_UpdateHighlight).size(), 1u);
}

// A level that lands on one exactly (0.75 + 0.25) is settled as one past it is: its event, its snap.
TEST_F(ListBoxUpdateTest, ALevelLandingExactlyOnOneSettles) {
  Layout();
  // Both numbers are exact in binary, so the sum is one without rounding, and a comparison that
  // accepted only levels above one would fail here.
  PutFloat(kBox + lb::kActivity, 0.75f);
  Update(0.25);
  EXPECT_EQ(Float(kBox + lb::kActivity), 1.0f);
  const auto sent = CallsTo(addr::UIElement_SendEvent);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].r4(), lb::kEventSettled);
  EXPECT_EQ(CallsTo(addr::CellVectors_Snap).size(), 3u);
}

TEST_F(ListBoxUpdateTest, TheWalkEndsWithTheCellArray) {
  Layout();
  // The row total claims far more rows than the four cells hold. Row 1 would fall in the margin
  // and be stepped, so it is the array's count that has to end the walk.
  SetAxis(1, 0x7FFFFFFF, 1, 0, 0);
  Update(0.25);
  EXPECT_EQ(Stepped(), (std::vector<uint32_t>{Cell(0), Cell(1), Cell(2)}));
}

TEST_F(ListBoxUpdateTest, MoreLeadColumnsThanShown) {
  // Five columns, four rows; row r's first filled cell is in column r.
  std::vector<uint32_t> elements(20);
  for (uint32_t i = 0; i < 20; ++i) elements[i] = i + 1;
  Cells(5, 4, elements);
  // Cell 5 * r + r holds element 5 * r + r + 1, so the filled cells are 0, 6, 12 and 18 and the
  // lead columns 0, 1, 2 and 3. That is four: more than three shown columns, but not more than
  // four.
  for (uint32_t r = 0; r < 4; ++r) PutU32(Element(5 * r + r + 1) + lb::kFlags, lb::kFilled);
  PutU32(Axis(0) + lb::kAxisVisible, 3);
  EXPECT_EQ(CallWith(addr::UIListBoxNative_HasMoreLeadColumns, {kBox}), 1u);
  PutU32(Axis(0) + lb::kAxisVisible, 4);
  EXPECT_EQ(CallWith(addr::UIListBoxNative_HasMoreLeadColumns, {kBox}), 0u);
}

// Reading and array sizing are stubbed, so the fields checked after a creation are those left by
// the copy or by Init, which runs for real.
class ListBoxCreateTest : public ListBoxTest {
 protected:
  void SetUp() override {
    ListBoxTest::SetUp();
    for (uint32_t a : {addr::UIElement_InitBase, addr::UIListBox_ReadXml, addr::UIListBox_SizeArrays,
                       addr::UIElement_CopyBindings}) {
      Stub(a);
    }
    Stub(addr::UIElement_CloneChildren, [this](vela::PPCContext& c, uint8_t*) {
      // Gives the new list box a recognisable first child, so that its highlight can be traced to
      // its own children.
      PutU32(c.r3.u32 + lb::kFirstChild, Element(7));
    });
  }
};

TEST_F(ListBoxCreateTest, AFreshListBoxIsSetUpThenRead) {
  const uint32_t box = CallWith(addr::UIListBox_Create, {0, 0x40600000u});
  ASSERT_NE(box, 0u);
  const auto alloc = CallsTo(addr::Mem_AllocTagged);
  ASSERT_EQ(alloc.size(), 1u);
  EXPECT_EQ(alloc[0].r3(), 752u);
  EXPECT_EQ(alloc[0].r4(), lb::kAllocSource);
  EXPECT_EQ(alloc[0].r5(), lb::kAllocTag);
  EXPECT_EQ(alloc[0].r6(), 1434u);
  EXPECT_EQ(U32(box + lb::kClassTable), lb::kListBoxClassTable);
  // Init is reached through the class table, which therefore has to be in place before the call.
  EXPECT_EQ(U32(box + lb::kKindWord), 10u) << "set up through its class table";
  const auto read = CallsTo(addr::UIListBox_ReadXml);
  ASSERT_EQ(read.size(), 1u);
  EXPECT_EQ(read[0].r3(), box);
  EXPECT_EQ(read[0].r4(), 0x40600000u);
  // Zero tells the reader that the list box is fresh, so the axes keep what Init gave them.
  EXPECT_EQ(read[0].r5(), 0u);
  ASSERT_EQ(CallsTo(addr::UIListBox_SizeArrays).size(), 1u);
  EXPECT_TRUE(CallsTo(addr::UIElement_CopyBindings).empty());
}

TEST_F(ListBoxCreateTest, ACopyOfATemplateTakesItsFirstChildAsHighlight) {
  constexpr uint32_t kTemplate = 0x40800000u;
  // Each word holds its own offset, so a copied field shows where it came from. The class table,
  // kind and highlight are then overwritten with real values.
  for (uint32_t i = 0; i < 752; i += 4) PutU32(kTemplate + i, i);
  PutU32(kTemplate + lb::kClassTable, lb::kListBoxClassTable);
  PutU32(kTemplate + lb::kKindWord, lb::kListBoxKind);
  PutU32(kTemplate + lb::kHighlight, Element(3));
  const uint32_t box = CallWith(addr::UIListBox_Create, {kTemplate, 0x40600000u});
  ASSERT_NE(box, 0u);
  EXPECT_EQ(U32(box + lb::kAxisTotal + lb::kAxis0), lb::kAxis0 + lb::kAxisTotal) << "the record is copied";
  // The axis item pointers are cleared in the copy, so sizing its arrays can't resize those of the
  // template.
  EXPECT_EQ(U32(box + lb::kAxisItems0), 0u);
  EXPECT_EQ(U32(box + lb::kAxisItems1), 0u);
  EXPECT_EQ(U32(box + lb::kCells), lb::kCells);
  // The template's highlight is Element(3), but the copy must point at its own cloned child, or
  // two list boxes would move the same element.
  EXPECT_EQ(U32(box + lb::kHighlight), Element(7));
  const auto bindings = CallsTo(addr::UIElement_CopyBindings);
  ASSERT_EQ(bindings.size(), 1u);
  EXPECT_EQ(bindings[0].r3(), box);
  EXPECT_EQ(bindings[0].r4(), kTemplate);
  EXPECT_EQ(CallsTo(addr::UIListBox_ReadXml).at(0).r5(), 1u);
  // Init would overwrite the copied fields with defaults, so a copy skips it.
  EXPECT_TRUE(CallsTo(addr::UIElement_InitBase).empty());
}

TEST_F(ListBoxCreateTest, ATemplateThatIsNoListBoxIsNotCopied) {
  // The kind word decides: an element of another kind doesn't have the list box's layout, so its
  // bytes must not be taken over.
  const uint32_t text = MakeElement(5, lb::kTextKind);
  // A value that would turn up in the new list box if the record were copied after all.
  PutU32(text + lb::kHighlight, 0x12345678u);
  const uint32_t box = CallWith(addr::UIListBox_Create, {text, 0x40600000u});
  ASSERT_NE(box, 0u);
  EXPECT_EQ(U32(box + lb::kKindWord), 10u) << "set up fresh";
  EXPECT_EQ(U32(box + lb::kHighlight), 0u);
  EXPECT_TRUE(CallsTo(addr::UIElement_CopyBindings).empty());
  EXPECT_EQ(CallsTo(addr::UIListBox_ReadXml).at(0).r5(), 0u);
}

TEST_F(ListBoxCreateTest, NoMemoryGivesNoListBox) {
  // With the allocation refused, the routine logs its message and returns null before anything is
  // read into or sized for the list box.
  Refuse(1);
  EXPECT_EQ(CallWith(addr::UIListBox_Create, {0, 0x40600000u}), 0u);
  const auto logged = CallsTo(addr::DebugLogChannelPrint);
  ASSERT_EQ(logged.size(), 1u);
  EXPECT_EQ(logged[0].r3(), lb::kMsgNoMemory);
  EXPECT_TRUE(CallsTo(addr::UIListBox_ReadXml).empty());
  EXPECT_TRUE(CallsTo(addr::UIListBox_SizeArrays).empty());
}

}  // namespace list_box_update_test
