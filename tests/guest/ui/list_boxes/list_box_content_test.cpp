// The list box's content from scripts: which cells take an entry and how they are marked filled, the
// images shown or hidden, the colours, the counts of filled cells and columns, the current cell's text
// value, the cell's element search, and the natives' forwarding.
#include <gtest/gtest.h>

#include <vector>

#include "tests/guest/ui/list_boxes/list_box_test_support.h"

namespace list_box_content_test {

namespace addr = guest::addr;
namespace lb = guest::list_box;
using list_box_test::kBox;
using list_box_test::ListBoxTest;

// Guest address of the array that a script hands over, with one word per entry.
constexpr uint32_t kArray = 0x40500000u;
// Base address of the made-up text elements that lie below cell elements.
constexpr uint32_t kText = 0x40510000u;

// Fills the cells of a list box through its content routines and looks at the flags, colours and
// recorded calls that result. The text and image setters are stubs, so what counts is which
// element they are called for and with what value.
class ListBoxContentTest : public ListBoxTest {
 protected:
  void SetUp() override {
    ListBoxTest::SetUp();
    for (uint32_t a : {addr::UIText_SetStyleId, addr::UIText_SetText, addr::UIText_Refresh, addr::UIGraphic_SetImage,
                       addr::ColorU32ToVec4, addr::UIElement_FindDescendantOfType}) {
      Stub(a);
    }
    // The n-th text below an element: the text placed for it, if any.
    Stub(addr::UIElement_FindNthDescendantOfType, [this](vela::PPCContext& c, uint8_t*) {
      const auto it = below_.find(c.r3.u32);
      // Text n of an element lies 0x10 * n behind its first one, so the address shows which index
      // was asked for. An element without an entry in below_ answers 0, meaning it has no such
      // text.
      c.r3.u64 = it == below_.end() ? 0 : it->second + 0x10 * c.r5.u32;
    });
  }
  uint32_t Set(uint32_t routine, std::vector<uint64_t> args) { return CallWith(routine, args); }
  // From a cell element's address to the address of its text 0.
  std::map<uint32_t, uint32_t> below_;
};

TEST_F(ListBoxContentTest, TextsFillTheFirstCellsInOrder) {
  Cells(3, 2, {1, 2, 3, 4, 5, 6});
  // Element 3 lies behind the two cells to be filled and starts out as filled, so both a wrongly
  // set and a wrongly cleared flag would show.
  PutU32(Element(3) + lb::kFlags, lb::kFilled);
  PutWords(kArray, {0x50000000u, 0x50000100u});
  // The arguments are the box, the array, the number of entries and the index of the text within
  // the cell.
  EXPECT_EQ(Set(addr::UIListBox_SetCellTexts, {kBox, kArray, 2, 0}), 0u);
  const auto texts = CallsTo(addr::UIText_SetText);
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0].r3(), Element(1)) << "the cell element is the text itself";
  EXPECT_EQ(texts[0].r4(), 0x50000000u);
  EXPECT_EQ(texts[1].r3(), Element(2));
  EXPECT_EQ(Flags(Element(1)), lb::kFilled);
  EXPECT_EQ(Flags(Element(2)), lb::kFilled);
  EXPECT_EQ(Flags(Element(3)), lb::kFilled) << "untouched";
  EXPECT_EQ(Flags(Element(4)), 0u);
  // One update for each of the two cells that took an entry.
  EXPECT_EQ(CallsTo(list_box_test::kUpdate).size(), 2u);
  EXPECT_EQ(Float(kBox + lb::kActivity), 1.0f);
}

TEST_F(ListBoxContentTest, EveryCellWithATextTakesAnEntryAndAZeroEmptiesIt) {
  Cells(2, 2, {1, 2, 3, 4}, lb::kClassElementKind, lb::kFilled);
  below_[Element(1)] = kText;
  below_[Element(3)] = kText + 0x100;
  below_[Element(4)] = kText + 0x200;
  PutWords(kArray, {0x50000000u, 0, 0x50000200u});
  // A count of -1 means as many entries as there are cells to take them. Entries go only to cells
  // with a text at the index: element 1 gets the first, 3 the second and 4 the third.
  EXPECT_EQ(Set(addr::UIListBox_SetCellTexts, {kBox, kArray, uint64_t(-1), 1}), 0u);
  const auto texts = CallsTo(addr::UIText_SetText);
  ASSERT_EQ(texts.size(), 3u) << "element 2 has no text and takes no entry";
  EXPECT_EQ(texts[0].r3(), kText + 0x10) << "the text at index 1";
  EXPECT_EQ(texts[1].r3(), kText + 0x110);
  // A zero entry still sets a text, but with this fixed address in place of the zero.
  EXPECT_EQ(texts[1].r4(), 0x8200354Bu);
  EXPECT_EQ(texts[2].r4(), 0x50000200u);
  EXPECT_EQ(Flags(Element(3)), 0u);
  // The skipped cell keeps the flag it had, while element 3 lost its flag through the zero entry.
  EXPECT_EQ(Flags(Element(2)), lb::kFilled);
}

TEST_F(ListBoxContentTest, StringIdsClearTheFilledFlagOnlyForTheFirstText) {
  Cells(2, 1, {1, 2}, lb::kTextKind, lb::kFilled);
  // The ID -1 is the empty value here, but it is still passed on to the text. Only the flag treats
  // it differently from 7.
  PutWords(kArray, {0xFFFFFFFFu, 7});
  Set(addr::UIListBox_SetCellStringIds, {kBox, kArray, 2, 0});
  EXPECT_EQ(Flags(Element(1)), 0u);
  EXPECT_EQ(Flags(Element(2)), lb::kFilled);
  const auto ids = CallsTo(addr::UIText_Refresh);
  ASSERT_EQ(ids.size(), 2u);
  EXPECT_EQ(ids[0].r4(), 0xFFFFFFFFu);
  EXPECT_EQ(ids[1].r4(), 7u);
  // Text index 1 is searched for below the element, so the element needs an entry in the map.
  below_[Element(1)] = kText;
  Set(addr::UIListBox_SetCellStringIds, {kBox, kArray, 1, 1});
  EXPECT_EQ(Flags(Element(1)), lb::kFilled) << "with n = 1 even -1 fills";
}

TEST_F(ListBoxContentTest, NoArrayOrNoCellsIsRefused) {
  Cells(2, 1, {1, 2});
  const auto before = Snapshot();
  for (uint32_t routine : {addr::UIListBox_SetCellTexts, addr::UIListBox_SetCellStringIds}) {
    // The refusal is the result -2. It comes before any cell is touched or any stubbed routine is
    // called.
    EXPECT_EQ(int32_t(Set(routine, {kBox, 0, 2, 0})), -2);
  }
  EXPECT_EQ(int32_t(Set(addr::UIListBox_SetCellColors, {kBox, 0, 2, 1, 0})), -2);
  EXPECT_TRUE(before.ChangesOutside({{kStackTop - kStackSize, kStackSize}}).empty()) << "nothing but the stack changed";
  EXPECT_TRUE(Calls().empty());
  PutU32(kBox + lb::kCells, 0);
  EXPECT_EQ(int32_t(Set(addr::UIListBox_SetCellTexts, {kBox, kArray, 2, 0})), -2);
  // Without cells the image routine answers 0 where the text routine answers -2.
  EXPECT_EQ(Set(addr::UIListBox_SetCellImages, {kBox, kArray, 2}), 0u) << "no cell to fill";
  EXPECT_TRUE(CallsTo(addr::UIGraphic_SetImage).empty());
}

TEST_F(ListBoxContentTest, ImagesShowOrAreHiddenAndReleased) {
  // All three cells start as filled and shown, so hiding one has something to clear.
  Cells(3, 1, {1, 2, 3}, lb::kClassElementKind, lb::kFilled | lb::kShown);
  PutWords(kArray, {0x60000000u, 0});
  Set(addr::UIListBox_SetCellImages, {kBox, kArray, 2});
  // An image keeps the element filled and shown, a zero clears both flags and releases the
  // element, and both mark the content as changed. The third cell lies beyond the count and stays
  // as it was.
  EXPECT_EQ(Flags(Element(1)), lb::kFilled | lb::kShown | lb::kContentChanged);
  EXPECT_EQ(Flags(Element(2)), lb::kContentChanged);
  EXPECT_EQ(Flags(Element(3)), lb::kFilled | lb::kShown);
  const auto released = CallsTo(list_box_test::kRelease);
  ASSERT_EQ(released.size(), 1u);
  EXPECT_EQ(released[0].r3(), Element(2));
  // The release from the first call must not add to the three expected from the second.
  ClearCalls();
  // A missing array is allowed here, unlike for texts. Element 2 is released again although it is
  // already hidden.
  Set(addr::UIListBox_SetCellImages, {kBox, 0, uint64_t(-1)});
  EXPECT_EQ(CallsTo(list_box_test::kRelease).size(), 3u) << "no array hides every image";
  for (uint32_t e : {1u, 2u, 3u}) EXPECT_EQ(Flags(Element(e)) & (lb::kFilled | lb::kShown), 0u) << e;
}

TEST_F(ListBoxContentTest, ColoursGoToTheTargetAndBothCellColours) {
  Cells(2, 1, {1, 2}, lb::kTextKind);
  // This replaces the plain stub from SetUp. The last component carries the entry's own number, so
  // each colour shows which array entry it came from.
  Stub(addr::ColorU32ToVec4, [this](vela::PPCContext& c, uint8_t*) { PutVector(c.r3.u32, 0.5f, 0.25f, 1.0f, float(c.r4.u32)); });
  PutWords(kArray, {3, 4});
  EXPECT_EQ(Set(addr::UIListBox_SetCellColors, {kBox, kArray, uint64_t(-1), lb::kTextKind, 0}), 0u);
  for (uint32_t i = 0; i < 2; ++i) {
    const std::vector<float> want = {0.5f, 0.25f, 1.0f, float(3 + i)};
    // The same colour goes to three places: the element and both the present and target colour of
    // the cell.
    EXPECT_EQ(Vector(Element(i + 1) + lb::kColour), want);
    EXPECT_EQ(Vector(Cell(i) + lb::kCellColour), want);
    EXPECT_EQ(Vector(Cell(i) + lb::kCellColourTarget), want);
    // The elements start without flags, so the comparison also shows that nothing but the colour
    // flag is set.
    EXPECT_EQ(Flags(Element(i + 1)), lb::kColourChanged) << "the filled flag is left alone";
  }
  EXPECT_TRUE(CallsTo(list_box_test::kUpdate).empty());
}

TEST_F(ListBoxContentTest, CountsOfFilledCellsAndColumns) {
  // 3 columns x 3 rows; filled: (0,1), (1,1), (2,0).
  Cells(3, 3, {1, 2, 3, 4, 5, 6, 7, 8, 9});
  // Elements are numbered row by row, so 2 and 5 stand in column 1 and 7 stands in column 0 of the
  // last row.
  for (uint32_t e : {2u, 5u, 7u}) PutU32(Element(e) + lb::kFlags, lb::kFilled);
  EXPECT_EQ(CallWith(addr::UIListBox_CountFilledCells, {kBox}), 3u);
  // Three cells are filled, but two of them share a column, so only two different columns count.
  EXPECT_EQ(CallWith(addr::UIListBox_CountFilledColumns, {kBox}), 2u);
  // Each row contributes the column of its first filled cell, and equal columns count once.
  EXPECT_EQ(CallWith(addr::UIListBox_CountRowLeadColumns, {kBox}), 2u) << "rows lead in columns 1, 1 and 0";
  PutU32(kBox + lb::kCells, 0);
  EXPECT_EQ(CallWith(addr::UIListBox_CountFilledColumns, {kBox}), 0u);
}

TEST_F(ListBoxContentTest, OnlyTheFirst32ColumnsCount) {
  std::vector<uint32_t> elements(40);
  for (uint32_t i = 0; i < 40; ++i) elements[i] = i + 1;
  Cells(40, 1, elements, lb::kTextKind, lb::kFilled);
  // Columns 32 to 39 are filled too but add nothing, while the cell count below has no such limit
  // and gives 40. With a single row, only column 0 leads.
  EXPECT_EQ(CallWith(addr::UIListBox_CountFilledColumns, {kBox}), 32u);
  EXPECT_EQ(CallWith(addr::UIListBox_CountRowLeadColumns, {kBox}), 1u);
  EXPECT_EQ(CallWith(addr::UIListBox_CountFilledCells, {kBox}), 40u);
}

TEST_F(ListBoxContentTest, TheCurrentCellsTextValue) {
  // The stub answers its argument plus 1, so the result reveals which text element was asked.
  Stub(addr::UIText_GetField420, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = c.r3.u32 + 1; });
  // The search stub reads this variable at each call, so the test can let the search fail first
  // and succeed later.
  uint32_t found = 0;
  Stub(addr::UIListBoxCell_FindElementOfType, [&found](vela::PPCContext& c, uint8_t*) { c.r3.u64 = found; });
  Cells(2, 1, {1, 2}, lb::kClassElementKind);
  // Cursor 1 on the first axis selects the second cell, which the search must then receive.
  PutU32(Axis(0) + lb::kAxisCursor, 1);
  EXPECT_EQ(CallWith(addr::UIListBox_CurrentCellTextValue, {kBox}), 0u) << "no text in the chain";
  const auto search = CallsTo(addr::UIListBoxCell_FindElementOfType);
  ASSERT_EQ(search.size(), 1u);
  EXPECT_EQ(search[0].r3(), Cell(1));
  EXPECT_EQ(search[0].r4(), lb::kTextKind);
  found = MakeElement(3, lb::kTextKind);
  EXPECT_EQ(CallWith(addr::UIListBox_CurrentCellTextValue, {kBox}), Element(3) + 1);
  // The search would still find element 3, so this 0 comes from the current cell being empty.
  PutU32(kBox + lb::kCurrentCell, 0);
  EXPECT_EQ(CallWith(addr::UIListBox_CurrentCellTextValue, {kBox}), 0u) << "a cached empty current cell";
}

// One native, the routine it must call, and the argument registers that routine must see.
struct Forwarding {
  uint32_t native, target;
  std::vector<uint64_t> want;  // r3.. as the target receives them
};

TEST_F(ListBoxContentTest, NativesForwardWithTheirConstants) {
  // The same value serves as the count for "all entries" and, for RowUp, as a step of -1.
  const uint64_t all = uint64_t(-1);
  const std::vector<Forwarding> table = {
      {addr::UIListBoxNative_SetColumnTotal, addr::UIListBox_SetAxisTotal, {kBox, 0, 11}},
      {addr::UIListBoxNative_SetRowTotal, addr::UIListBox_SetAxisTotal, {kBox, 1, 11}},
      {addr::UIListBoxNative_CountRowLeadColumns, addr::UIListBox_CountRowLeadColumns, {kBox, 11}},
      {addr::UIListBoxNative_CountFilledCells, addr::UIListBox_CountFilledCells, {kBox, 11}},
      {addr::UIListBoxNative_SetCellTexts, addr::UIListBox_SetCellTexts, {kBox, 11, all, 0}},
      {addr::UIListBoxNative_SetCellStringIds, addr::UIListBox_SetCellStringIds, {kBox, 11, all, 0}},
      {addr::UIListBoxNative_SetCellStringIdsAt, addr::UIListBox_SetCellStringIds, {kBox, 11, all, 22}},
      {addr::UIListBoxNative_SetCellImages, addr::UIListBox_SetCellImages, {kBox, 11, all}},
      {addr::UIListBoxNative_SetCellValues, addr::UIListBox_SetCellValues, {kBox, 11, 22, all}},
      {addr::UIListBoxNative_SetBindingWords, addr::UIListBox_SetBindingWordsOfChildren, {kBox, 11}},
      {addr::UIListBoxNative_SendActivate, addr::UIListBox_SendActivate, {kBox}},
      {addr::UIListBoxNative_SelectIndex, addr::UIListBox_SelectIndex, {kBox, 11}},
      {addr::UIListBoxNative_SetCellColorsType1, addr::UIListBox_SetCellColors, {kBox, 11, all, 1, 22}},
      {addr::UIListBoxNative_SetCellColorsType3, addr::UIListBox_SetCellColors, {kBox, 11, all, 3, 22}},
      {addr::UIListBoxNative_RowUp, addr::UIListBox_MoveSkippingEmpty, {kBox, 1, all}},
      {addr::UIListBoxNative_RowDown, addr::UIListBox_MoveSkippingEmpty, {kBox, 1, 1}},
  };
  for (const Forwarding& f : table) {
    // Stubbing the target keeps it from running, so no cells are needed and only the registers
    // matter.
    Stub(f.target);
    ClearCalls();
    // Each native receives three arguments even if it uses fewer. Only the registers listed in
    // want are compared, so leftovers in the others don't count.
    CallWith(f.native, {kBox, 11, 22});
    const auto calls = CallsTo(f.target);
    ASSERT_EQ(calls.size(), 1u) << std::hex << f.native;
    for (size_t i = 0; i < f.want.size(); ++i) EXPECT_EQ(calls[0].r[i], f.want[i]) << std::hex << f.native << " r" << i + 3;
  }
}

}  // namespace list_box_content_test
