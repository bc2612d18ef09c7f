// The list box record: its set-up, the sizing of its arrays with every cell reset, the cells built from a
// template and renamed by row and column (the highlight surviving), and its reading from a screen set.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/guest/ui/list_boxes/list_box_test_support.h"

namespace list_box_record_test {

namespace addr = guest::addr;
namespace lb = guest::list_box;
using list_box_test::ListBoxTest;
using list_box_test::kBox;

constexpr uint32_t kTemplate = 0x40800000u, kHighlight = 0x40810000u, kOldChild = 0x40820000u;
// Copy i lies at kCopies + 0x200 * i, so an address found in a cell tells which clone it was.
constexpr uint32_t kCopies = 0x40900000u, kCopyBytes = 0x200;

// Cloning, child adding and renaming are stubbed, so the tests see which calls are made and in
// what order, while the arrays and the list box's own routines run for real. Child lists therefore
// change only where the list box code itself writes them.
class ListBoxRecordTest : public ListBoxTest {
 protected:
  void SetUp() override {
    ListBoxTest::SetUp();
    for (uint32_t a : {addr::UIElement_InitBase, addr::UIElement_ForEachDescendant, addr::UIElement_AddChild,
                       addr::UIObject_SetName, addr::UIElement_ReadCommonXml, addr::XmlAttributeRecord_Read,
                       addr::Text_ParseVector4, addr::CellVectors_Step, addr::CellVectorReset}) {
      Stub(a);
    }
    Stub(addr::UIElement_CloneWithChildren, [this](vela::PPCContext& c, uint8_t*) {
      // A refused copy returns null and doesn't advance the counter.
      c.r3.u64 = refuse_copies_ ? 0 : kCopies + kCopyBytes * copies_++;
    });
    // The formats write their values so the calls show what they were given.
    Stub(addr::FormatString, [this](vela::PPCContext& c, uint8_t*) {
      // The format text is ignored. The two integers after it are written as "first,second", which
      // exposes their order.
      PutString(c.r3.u32, std::to_string(c.r5.s32) + "," + std::to_string(c.r6.s32));
    });
  }
  // The number of copies handed out so far, which fixes the address of the next one.
  uint32_t copies_ = 0;
  bool refuse_copies_ = false;
};

TEST_F(ListBoxRecordTest, SetUpGivesTheDefaults) {
  PutFloat(lb::kHighlightDepth, 5.0f);
  // A non-zero fill shows that set-up writes the zeros checked below, and that it leaves alone
  // what it doesn't own, such as the fourth lane of the highlight base.
  for (uint32_t i = 0; i < lb::kListBoxBytes; i += 4) PutU32(kBox + i, 0xA5A5A5A5u);
  CallWith(addr::UIListBox_Init, {kBox});
  ASSERT_EQ(CallsTo(addr::UIElement_InitBase).size(), 1u);
  EXPECT_EQ(U32(kBox + lb::kKindWord), 10u);
  for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(U32(kBox + lb::kSettings + 4 * i), 1u);
  EXPECT_EQ(Float(kBox + lb::kActivity), 0.0f);
  for (uint32_t a = 0; a < 2; ++a) {
    EXPECT_EQ(U32(Axis(a) + lb::kAxisTotal), 1u);
    EXPECT_EQ(U32(Axis(a) + lb::kAxisVisible), 1u);
    EXPECT_EQ(U32(Axis(a) + lb::kAxisCursor), 0u);
    EXPECT_EQ(U32(Axis(a) + lb::kAxisFlags), 0u);
    EXPECT_EQ(Vector(Axis(a) + lb::kAxisScaleFactor), (std::vector<float>{1, 1, 1, 1}));
    EXPECT_EQ(Vector(Axis(a) + lb::kAxisOffsetStep), (std::vector<float>{0, 0, 0, 0}));
  }
  // The third lane is read from a constant in guest memory, set to 5 above, and isn't a number
  // built into the routine.
  EXPECT_EQ(Float(kBox + lb::kHighlightBase + 8), 5.0f);
  EXPECT_EQ(U32(kBox + lb::kHighlightBase + 12), 0xA5A5A5A5u) << "the fourth lane is not set";
  EXPECT_EQ(Float(kBox + lb::kRate), 1.0f);
  for (uint32_t f : {lb::kHighlight, lb::kTemplate, lb::kCells, lb::kCurrentCell, lb::kAxisItems0, lb::kAxisItems1}) {
    EXPECT_EQ(U32(kBox + f), 0u) << f;
  }
  EXPECT_EQ(U32(kBox + lb::kColourFilled), 0xFFFFFFFFu);
  EXPECT_EQ(U32(kBox + lb::kColourEmpty), 0xFF7F7F7Fu);
  EXPECT_EQ(U32(kBox + lb::kColourCurrent), 0xFFFF7FFFu);
}

TEST_F(ListBoxRecordTest, ArraysFollowTheAxisTotalsAndEveryCellIsReset) {
  SetAxis(0, 3, 3, 0, 0);
  SetAxis(1, 2, 2, 0, 0);
  CallWith(addr::UIListBox_SizeArrays, {kBox});
  const uint32_t columns = U32(kBox + lb::kAxisItems0), rows = U32(kBox + lb::kAxisItems1);
  const uint32_t cells = U32(kBox + lb::kCells);
  ASSERT_NE(cells, 0u);
  // In an array record the word at 4 is the count, the one at 8 the item size and the one at 12
  // the data address. Three columns and two rows give 3 * 2 = 6 cells.
  EXPECT_EQ(U32(columns + 4), 3u);
  EXPECT_EQ(U32(columns + 8), 64u);
  EXPECT_EQ(U32(rows + 4), 2u);
  EXPECT_EQ(U32(cells + 4), 6u);
  EXPECT_EQ(U32(cells + 8), 144u);
  const auto resets = CallsTo(addr::CellVectorReset);
  ASSERT_EQ(resets.size(), 6u);
  for (uint32_t i = 0; i < 6; ++i) EXPECT_EQ(resets[i].r3(), U32(cells + 12) + 144 * i);
  // The rows grow from 2 to 4, so the cell count goes to 3 * 4 = 12. The pointer held by the list
  // box must stay valid, so the record keeps its address.
  SetAxis(1, 4, 2, 0, 0);
  CallWith(addr::UIListBox_SizeArrays, {kBox});
  EXPECT_EQ(U32(kBox + lb::kCells), cells) << "the array is resized in place";
  EXPECT_EQ(U32(cells + 4), 12u);
  EXPECT_EQ(U32(U32(kBox + lb::kAxisItems1) + 4), 4u);
}

TEST_F(ListBoxRecordTest, ArraysThatCannotBeMadeLeaveNoCellToReset) {
  SetAxis(0, 3, 3, 0, 0);
  SetAxis(1, 2, 2, 0, 0);
  Refuse(1, 4);  // the two item arrays are made (record and data each)
  CallWith(addr::UIListBox_SizeArrays, {kBox});
  // The cell pointer stays null after the failure, and the reset loop has to allow for that
  // instead of walking a missing array.
  EXPECT_EQ(U32(kBox + lb::kCells), 0u);
  EXPECT_TRUE(CallsTo(addr::CellVectorReset).empty());
}

TEST_F(ListBoxRecordTest, CellsAreCopiesRenamedByRowAndColumn) {
  SetAxis(0, 3, 3, 0, 0);
  SetAxis(1, 2, 2, 0, 0);
  CallWith(addr::UIListBox_SizeArrays, {kBox});
  std::vector<std::string> seen;
  // The suffix is passed by address and a recorded call keeps just that address, so its text has
  // to be copied while the walk is running.
  Stub(addr::UIElement_ForEachDescendant, [&](vela::PPCContext& c, uint8_t*) { seen.push_back(String(c.r5.u32)); });
  CallWith(addr::UIListBox_BuildCells, {kBox, kTemplate});
  const auto renames = CallsTo(addr::UIObject_SetName);
  const auto walks = CallsTo(addr::UIElement_ForEachDescendant);
  const auto adds = CallsTo(addr::UIElement_AddChild);
  ASSERT_EQ(walks.size(), 6u);
  ASSERT_EQ(adds.size(), 6u);
  ASSERT_EQ(renames.size(), 6u);
  // Cells are stored row by row: cell 4 of a three-column box is row 4 / 3 = 1 and column 4 % 3 =
  // 1, hence "1,1".
  const std::vector<std::string> suffixes = {"0,0", "0,1", "0,2", "1,0", "1,1", "1,2"};
  const uint32_t cells = U32(U32(kBox + lb::kCells) + 12);
  for (uint32_t i = 0; i < 6; ++i) {
    const uint32_t copy = kCopies + kCopyBytes * i;
    EXPECT_EQ(U32(cells + 144 * i + lb::kCellElement), copy) << i;
    EXPECT_EQ(walks[i].r3(), copy);
    EXPECT_EQ(walks[i].r4(), addr::UIElement_AppendNameSuffix) << "every descendant is renamed too";
    EXPECT_EQ(seen[i], suffixes[i]) << "the suffix of the walk is formatted with (row, column)";
    // The walk covers the descendants, so the copy itself needs a rename of its own. The stubbed
    // walk renames nothing, which leaves exactly one rename per cell.
    EXPECT_EQ(renames[i].r3(), copy);
    EXPECT_EQ(adds[i].r3(), kBox);
    EXPECT_EQ(adds[i].r4(), copy);
  }
  for (const auto& c : CallsTo(addr::UIElement_CloneWithChildren)) EXPECT_EQ(c.r3(), kTemplate);
  // Building the cells also puts the activity level at its settled value.
  EXPECT_EQ(Float(kBox + lb::kActivity), 1.0f);
}

TEST_F(ListBoxRecordTest, RebuildingKeepsTheHighlightAloneAndDeletesTheRest) {
  SetAxis(0, 1, 1, 0, 0);
  SetAxis(1, 1, 1, 0, 0);
  CallWith(addr::UIListBox_SizeArrays, {kBox});
  PutU32(kBox + lb::kHighlight, kHighlight);
  // The child list is list box, highlight, old child, end. The rebuild must unlink the old child
  // and still keep the highlight at the front.
  PutU32(kBox + lb::kFirstChild, kHighlight);
  PutU32(kHighlight + lb::kNextSibling, kOldChild);
  // Deletion goes through the child's class table, so the old child needs one.
  PutU32(kOldChild + lb::kClassTable, list_box_test::kElementTable);
  PutU32(kOldChild + lb::kNextSibling, 0);
  CallWith(addr::UIListBox_BuildCells, {kBox, kTemplate});
  const auto deletes = CallsTo(list_box_test::kDelete);
  ASSERT_EQ(deletes.size(), 1u);
  EXPECT_EQ(deletes[0].r3(), kOldChild);
  EXPECT_EQ(U32(kBox + lb::kFirstChild), kHighlight);
  EXPECT_EQ(U32(kHighlight + lb::kNextSibling), 0u) << "the copies are added after it by the child adder";
  ASSERT_EQ(CallsTo(addr::UIElement_AddChild).size(), 1u);
}

TEST_F(ListBoxRecordTest, TotalsPastTheArrayBuildOnlyTheCellsItHolds) {
  SetAxis(0, 2, 2, 0, 0);
  SetAxis(1, 1, 1, 0, 0);
  CallWith(addr::UIListBox_SizeArrays, {kBox});
  // The array still has two cells while the totals claim far more. The low 32 bits of 0x7FFFFFFF *
  // 0x7FFFFFFF are 1, so a bound taken from a wrapped product would build one cell; two are
  // expected, which is the array's own count.
  SetAxis(0, 0x7FFFFFFF, 2, 0, 0);
  SetAxis(1, 0x7FFFFFFF, 1, 0, 0);
  CallWith(addr::UIListBox_BuildCells, {kBox, kTemplate});
  EXPECT_EQ(CallsTo(addr::UIElement_AddChild).size(), 2u);
  PutU32(kBox + lb::kCells, 0);
  ClearCalls();
  CallWith(addr::UIListBox_BuildCells, {kBox, kTemplate});
  EXPECT_TRUE(CallsTo(addr::UIElement_CloneWithChildren).empty()) << "no cell array: no cell";
}

TEST_F(ListBoxRecordTest, ACopyThatCannotBeMadeLeavesItsCellEmpty) {
  SetAxis(0, 2, 2, 0, 0);
  SetAxis(1, 1, 1, 0, 0);
  CallWith(addr::UIListBox_SizeArrays, {kBox});
  // Every clone now comes back null. The cell must then hold null, and nothing may be renamed or
  // added as a child, since both calls would be given a null element.
  refuse_copies_ = true;
  CallWith(addr::UIListBox_BuildCells, {kBox, 0});
  EXPECT_TRUE(CallsTo(addr::UIElement_AddChild).empty());
  EXPECT_TRUE(CallsTo(addr::UIObject_SetName).empty());
  EXPECT_EQ(U32(U32(U32(kBox + lb::kCells) + 12) + lb::kCellElement), 0u);
}

TEST_F(ListBoxRecordTest, TheNameSuffixIsFormattedAfterTheName) {
  constexpr uint32_t kElement = 0x40A00000u, kSuffix = 0x40A10000u;
  // Replaces the integer version from SetUp: here the two arguments are string addresses, the
  // element's name first and the suffix second.
  Stub(addr::FormatString, [this](vela::PPCContext& c, uint8_t*) {
    PutString(c.r3.u32, String(c.r5.u32) + String(c.r6.u32));
  });
  PutString(kElement + lb::kName, "item");
  PutString(kSuffix, "_1_2");
  EXPECT_EQ(CallWith(addr::UIElement_AppendNameSuffix, {kElement, kSuffix}), 0u);
  const auto format = CallsTo(addr::FormatString);
  ASSERT_EQ(format.size(), 1u);
  EXPECT_EQ(format[0].r4(), lb::kNameFormat);
  const auto names = CallsTo(addr::UIObject_SetName);
  ASSERT_EQ(names.size(), 1u);
  EXPECT_EQ(names[0].r3(), kElement);
  EXPECT_EQ(String(names[0].r4()), "item_1_2");
}

TEST_F(ListBoxRecordTest, AScreenSetNodeGivesAxesTemplateHighlightRateAndColours) {
  StubXml();
  Stub(addr::Text_ParseFloat, [](vela::PPCContext& c, uint8_t*) { c.f1.f64 = 2.5; });
  Stub(addr::Color_PackFloat4, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 0x11223344u; });
  // Keeps the low four bits of the hash, so 0x21 gives kind 1 and 0x33 gives kind 3, and the two
  // factory calls can be told apart.
  Stub(addr::UIElementKind_FromTagHash, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = c.r3.u32 & 0xF; });
  // The first element made is taken as the template and the second as the highlight, so the
  // expectations below also fix that order of creation.
  uint32_t made = 0;
  Stub(addr::UIElementFactory_Create, [&made](vela::PPCContext& c, uint8_t*) {
    c.r3.u64 = made++ == 0 ? kTemplate : kHighlight;
  });
  // With the build stubbed no children are deleted, so the old child is still in the list when the
  // highlight is put in front of it.
  Stub(addr::UIListBox_BuildCells);
  Stub(addr::UIListBoxAxis_ReadXml);
  // The names of the axis nodes are read from guest memory, so the test picks two hashes and gives
  // a node to the second one alone.
  PutU32(lb::kAxisNodeName0, 0xC0C0C0C0u);
  PutU32(lb::kAxisNodeName1, 0xD0D0D0D0u);
  CallWith(addr::UIListBox_Init, {kBox});
  PutU32(kBox + lb::kFirstChild, kOldChild);
  // A total of 3 stands for what a copied list box brings along. It has to return to 1 even though
  // this axis has no node.
  PutU32(Axis(0) + lb::kAxisTotal, 3);
  const uint32_t node = Node(0, 0);
  const uint32_t rows = Node(node, 0xD0D0D0D0u);
  const uint32_t cell = Node(node, lb::kTagTemplate, "UIText");
  const uint32_t cell_node = Node(cell, 0x1u);
  const uint32_t highlight = Node(node, lb::kTagHighlight, "UIGraphic");
  // The kind comes from the hash of the node's text, not of its name, so the texts get hashes of
  // their own.
  HashText(cell, 0x21u);
  HashText(highlight, 0x33u);
  Node(node, lb::kTagRate, "2.5");
  const uint32_t filled = Node(node, lb::kTagColourFilled, "1 1 1 1");
  Node(node, lb::kTagColourCurrent, "1 0 1 1");
  // The last argument, 1, says that the list box was copied. It is handed on to the common reader
  // and causes the axis reset.
  CallWith(addr::UIListBox_ReadXml, {kBox, node, 1});
  const auto common = CallsTo(addr::UIElement_ReadCommonXml);
  ASSERT_EQ(common.size(), 1u);
  EXPECT_EQ(common[0].r5(), 1u);
  const auto settings = CallsTo(addr::XmlAttributeRecord_Read);
  ASSERT_EQ(settings.size(), 1u);
  EXPECT_EQ(settings[0].r3(), kBox + lb::kSettings);
  EXPECT_EQ(U32(Axis(0) + lb::kAxisTotal), 1u) << "a copied list box has its axes reset";
  const auto axes = CallsTo(addr::UIListBoxAxis_ReadXml);
  ASSERT_EQ(axes.size(), 1u) << "only the rows have a node";
  EXPECT_EQ(axes[0].r3(), Axis(1));
  EXPECT_EQ(axes[0].r4(), rows);
  const auto factory = CallsTo(addr::UIElementFactory_Create);
  ASSERT_EQ(factory.size(), 2u);
  EXPECT_EQ(factory[0].r3(), 1u) << "the kind of the template's tag text";
  EXPECT_EQ(factory[0].r4(), 0u);
  // The factory reads the element below the template node, not the template node itself.
  EXPECT_EQ(factory[0].r5(), cell_node);
  EXPECT_EQ(factory[1].r3(), 3u);
  EXPECT_EQ(U32(kBox + lb::kTemplate), kTemplate);
  const auto builds = CallsTo(addr::UIListBox_BuildCells);
  ASSERT_EQ(builds.size(), 1u);
  EXPECT_EQ(builds[0].r4(), kTemplate);
  EXPECT_EQ(U32(kBox + lb::kHighlight), kHighlight);
  // The highlight becomes the first child and the former first child follows it, which is the
  // order a rebuild relies on to keep it.
  EXPECT_EQ(U32(kBox + lb::kFirstChild), kHighlight);
  EXPECT_EQ(U32(kHighlight + lb::kNextSibling), kOldChild);
  EXPECT_EQ(Float(kBox + lb::kRate), 2.5f);
  EXPECT_EQ(U32(kBox + lb::kColourFilled), 0x11223344u);
  // There is no node for this colour, so the value from Init remains.
  EXPECT_EQ(U32(kBox + lb::kColourEmpty), 0xFF7F7F7Fu);
  EXPECT_EQ(U32(kBox + lb::kColourCurrent), 0x11223344u);
  const auto parsed = CallsTo(addr::Text_ParseVector4);
  ASSERT_EQ(parsed.size(), 2u);
  EXPECT_EQ(parsed[0].r3(), TextOf(filled));
  EXPECT_EQ(CallsTo(addr::Color_PackFloat4)[0].r3(), parsed[0].r4()) << "packed from the vector just read";
}

}  // namespace list_box_record_test
