// The rows node of a grid's XML: cells take their columns in document order, offsets go to the row record,
// cells without content leave their slot empty and a row's remaining columns are cleared.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "guest/ui/element_xml/xml_text.h"
#include "guest/ui/grid_elements/routines.h"
#include "guest/ui/grid_elements/ui_grid.h"
#include "tests/guest/ui/arrays/array_test_support.h"

namespace grid_rows_xml_test {

namespace addr = guest::addr;
namespace ug = guest::ui_grid;
namespace xt = guest::element_xml::xml_text;
using Words = std::vector<uint32_t>;

// Nodes are laid out from kNodes in steps of 0x40 bytes; kContent is a non-zero word that stands
// for a cell having content.
constexpr uint32_t kInit = 0x82500000u, kNodes = 0x40400000u, kNodeBytes = 0x40, kContent = 0x40500000u;
constexpr uint32_t kOther = 0x12345678u;

// The XML tree lives in host maps instead of guest parser data: Node() records the links, and the
// stubbed navigation routines answer from them by node address.
class GridRowsXmlTest : public array_test::HeapTest {
 protected:
  void SetUp() override {
    HeapTest::SetUp();
    InstallTable(guest::routine_lists::ui_grid_elements);
    PutWords(ug::kGridClassTable, {0, kInit});
    PutWords(ug::kCellClassTable, {0, kInit});
    Stub(kInit);
    // A node without recorded children answers 0, which is how a row with no cells ends its walk.
    Stub(addr::XmlNode_FirstChildElement, [this](vela::PPCContext& c, uint8_t*) {
      const auto found = children_.find(c.r3.u32);
      c.r3.u64 = found == children_.end() || found->second.empty() ? 0 : found->second[0];
    });
    Stub(addr::XmlNode_NextSiblingElement, [this](vela::PPCContext& c, uint8_t*) {
      const auto found = next_.find(c.r3.u32);
      c.r3.u64 = found == next_.end() ? 0 : found->second;
    });
    // The key is the address of the node's text, not the node itself. at() throws for text that
    // Node() did not register, so a wrong pointer cannot pass as some other tag.
    Stub(addr::HashName, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = hash_.at(c.r3.u32); });
    Stub(addr::UIGridRow_ReadProperty);
    Stub(addr::UIGridCell_ReadXml, [this](vela::PPCContext& c, uint8_t*) {
      // A cell node gives content unless it was made empty.
      PutU32(c.r3.u32 + ug::kElementFirstChild, empty_.count(c.r4.u32) != 0 ? 0 : kContent);
    });
    PutWords(ug::kCellDefaultColour, {0, 0, 0, 0});
    PutWords(ug::kZeroVector, {0, 0, 0, 0});
  }
  // A node with the given tag hash under `parent`.
  uint32_t Node(uint32_t parent, uint32_t hash) {
    // count_ starts at 1, so the first node is at 0x40400040 and kNodes itself stays free to serve
    // as the root. The node's text address, node + 0x30, is still inside its own 0x40-byte block.
    const uint32_t node = kNodes + kNodeBytes * count_++;
    PutU32(node + xt::kNodeValue, node + 0x30);
    PutU32(node + xt::kNodeValueLength, 1);
    hash_[node + 0x30] = hash;
    auto& list = children_[parent];
    // The sibling link has to be made before push_back, while back() is still the previous child
    // of this parent.
    if (!list.empty()) next_[list.back()] = node;
    list.push_back(node);
    return node;
  }
  Words Row(uint32_t grid, int32_t r, int32_t columns) {
    Words out;
    for (int32_t c = 0; c < columns; ++c) out.push_back(Call(guest::UIGrid_CellAt, {grid, uint64_t(r), uint64_t(c)}));
    return out;
  }

  std::map<uint32_t, Words> children_;
  std::map<uint32_t, uint32_t> next_, hash_;
  // Presence of the key decides, not the bool: an entry set to false would make the cell empty as
  // well.
  std::map<uint32_t, bool> empty_;
  uint32_t count_ = 1;
};

// Row 0 holds cell, offset, other, cell, so a gets column 0 and b column 1. Row 1 holds an empty
// cell for column 0 and a filled one for column 1. Column 2 has no node in either row.
TEST_F(GridRowsXmlTest, CellsTakeTheirColumnsAndTheRestIsCleared) {
  const uint32_t grid = Call(guest::UIGrid_Create, {2, 3});
  const uint32_t root = kNodes;
  const uint32_t row0 = Node(root, kOther), row1 = Node(root, kOther);
  const uint32_t a = Node(row0, ug::kTagCell);
  const uint32_t offset = Node(row0, ug::kTagRowOffset);
  Node(row0, kOther);
  const uint32_t b = Node(row0, ug::kTagCell);
  const uint32_t hollow = Node(row1, ug::kTagCell);
  Node(row1, ug::kTagCell);
  empty_[hollow] = true;
  // A cell already in row 1, column 2 is cleared with the row's remaining columns.
  Call(guest::UIGrid_SetCell, {grid, 1, 2, 0x40600000u});
  EXPECT_EQ(Call(guest::UIGrid_ReadItemList, {grid, root}), 0u);
  const Words first = Row(grid, 0, 3), second = Row(grid, 1, 3);
  EXPECT_NE(first[0], 0u);
  EXPECT_NE(first[1], 0u) << "the row offset and the other tag take no column";
  EXPECT_EQ(first[2], 0u);
  EXPECT_EQ(second[0], 0u) << "a cell without content leaves its slot";
  EXPECT_NE(second[1], 0u);
  EXPECT_EQ(second[2], 0u);
  const auto reads = CallsTo(addr::UIGridCell_ReadXml);
  // Two cells from each row are read. The hollow one counts too, because its lack of content shows
  // only after the read.
  ASSERT_EQ(reads.size(), 4u);
  // The object handed to the reader is the same one later found in the slot, so the cell is not
  // replaced after its XML is read.
  EXPECT_EQ(reads[0].r3(), first[0]);
  EXPECT_EQ(reads[0].r4(), a);
  EXPECT_EQ(reads[1].r4(), b);
  const auto offsets = CallsTo(addr::UIGridRow_ReadProperty);
  ASSERT_EQ(offsets.size(), 1u);
  EXPECT_EQ(offsets[0].r3(), Call(guest::UIGrid_RowAt, {grid, 0}));
  EXPECT_EQ(offsets[0].r4(), offset);
}

// Three cell nodes meet a row of three columns whose first slot is already filled.
TEST_F(GridRowsXmlTest, AnExistingCellIsReadInPlaceAndAFailedOneKeepsItsColumn) {
  const uint32_t grid = Call(guest::UIGrid_Create, {1, 3});
  const uint32_t kept = 0x40600000u;
  Call(guest::UIGrid_SetCell, {grid, 0, 0, kept});
  const uint32_t root = kNodes;
  const uint32_t row = Node(root, kOther);
  Node(row, ug::kTagCell);
  Node(row, ug::kTagCell);
  Node(row, ug::kTagCell);
  // The cell array and row records are made; the first new cell is refused.
  Refuse(1);
  EXPECT_EQ(Call(guest::UIGrid_ReadItemList, {grid, root}), 0u);
  const Words cells = Row(grid, 0, 3);
  // The kept cell needs no allocation, so the single refusal falls on the second node. Its column
  // still counts as used, which puts the third node in column 2 rather than column 1.
  EXPECT_EQ(cells[0], kept);
  EXPECT_EQ(cells[1], 0u) << "the refused cell's column";
  EXPECT_NE(cells[2], 0u);
  EXPECT_EQ(Printed(addr::DebugLogPrintA), Words{ug::kMsgNoCell});
}

// The grid has one row, so the second row node has index 1 and no row record to read an offset
// into. Its offset tag is passed over and the load still returns 0.
TEST_F(GridRowsXmlTest, AnOffsetForARowPastTheGridIsNotRead) {
  const uint32_t grid = Call(guest::UIGrid_Create, {1, 1});
  const uint32_t root = kNodes;
  Node(root, kOther);
  const uint32_t extra = Node(root, kOther);
  Node(extra, ug::kTagRowOffset);
  EXPECT_EQ(Call(guest::UIGrid_ReadItemList, {grid, root}), 0u);
  EXPECT_TRUE(CallsTo(addr::UIGridRow_ReadProperty).empty());
}

}  // namespace grid_rows_xml_test
