// A grid cell's XML node: bindings to their readers, text and class-element children as items in document
// order, other children logged and skipped, failed items logged.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "guest/ui/element_xml/xml_text.h"
#include "guest/ui/grid_elements/routines.h"
#include "guest/ui/grid_elements/ui_grid.h"
#include "tests/support/guest_fixture.h"

namespace grid_cell_xml_test {

namespace addr = guest::addr;
namespace ug = guest::ui_grid;
namespace xt = guest::element_xml::xml_text;
using Words = std::vector<uint32_t>;
using pugil::testing::GuestTest;

// Tag i lies at kTags + 0x100 * i with its name text 0x80 bytes in, so tag 2 is at 0x40030200 and
// its text at 0x40030280. A name must stay under 0x80 bytes or it runs into the next tag.
constexpr uint32_t kCell = 0x40010000u, kNode = 0x40020000u, kTags = 0x40030000u, kTagBytes = 0x100;
// The stubbed readers return kItems + 0x200 * i for tag i, so an item's address tells which tag
// produced it.
constexpr uint32_t kItems = 0x40040000u, kItemBytes = 0x200;

// One child of the node as the stubs report it. The hash and kind are handed back as given and not
// computed from the name; a kind of -1 stands for a tag name with no element kind.
struct Tag {
  std::string name;
  uint32_t hash;
  int32_t kind;
};

class GridCellXmlTest : public GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    InstallTable(guest::routine_lists::ui_grid_elements);
    // Any parent other than kNode gets no child, so a walk that starts from the wrong node finds
    // nothing.
    Stub(addr::XmlNode_FirstChildElement, [this](vela::PPCContext& c, uint8_t*) {
      c.r3.u64 = c.r3.u32 == kNode && !tags_.empty() ? TagAt(0) : 0;
    });
    // The index comes back out of the address: tag 1 at kTags + 0x100 gives next = 2, and 0 ends
    // the walk once next reaches the number of tags.
    Stub(addr::XmlNode_NextSiblingElement, [this](vela::PPCContext& c, uint8_t*) {
      const uint32_t next = (c.r3.u32 - kTags) / kTagBytes + 1;
      c.r3.u64 = next < tags_.size() ? TagAt(next) : 0;
    });
    // The argument is the address of the name text, not of the tag, so this works only if the
    // reader passes on the pointer that Tags() stored in the node.
    Stub(addr::HashName, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = tags_[Index(c.r3.u32)].hash; });
    Stub(addr::UIElementKind_FromTagName, [this](vela::PPCContext& c, uint8_t*) {
      // Sign extension matters here: -1 has to fill the whole 64-bit register, as a signed guest
      // result does.
      c.r3.u64 = uint64_t(int64_t(tags_[Index(c.r3.u32)].kind));
    });
    for (uint32_t reader : {addr::UIText_ReadXml, addr::UIClassElement_ReadXml}) {
      Stub(reader, [this](vela::PPCContext& c, uint8_t*) {
        const uint32_t i = (c.r4.u32 - kTags) / kTagBytes;
        // failing_ is one-based so that its default 0 fails no tag; failing_ = 1 makes the reader
        // return 0 for tag 0.
        c.r3.u64 = failing_ == i + 1 ? 0 : kItems + kItemBytes * i;
      });
    }
    for (uint32_t s : {addr::UIElement_ReadNameBinding, addr::UIElement_ReadScriptBinding,
                       addr::UIElement_ReadAnimEventBinding, addr::DebugLogPrintA}) {
      Stub(s);
    }
  }
  static uint32_t TagAt(uint32_t i) { return kTags + kTagBytes * i; }
  // The tag whose name text is at `text`.
  static uint32_t Index(uint32_t text) { return (text - kTags - 0x80) / kTagBytes; }
  // Call before Run(). The guest memory gets the name pointer and length, while the hash and kind
  // stay in tags_ for the stubs to look up.
  void Tags(std::vector<Tag> tags) {
    tags_ = std::move(tags);
    for (uint32_t i = 0; i < tags_.size(); ++i) {
      PutString(TagAt(i) + 0x80, tags_[i].name);
      PutU32(TagAt(i) + xt::kNodeValue, TagAt(i) + 0x80);
      PutU32(TagAt(i) + xt::kNodeValueLength, uint32_t(tags_[i].name.size()));
    }
  }
  Words Children() const {
    Words out;
    // Follows the guest's own sibling links from the cell, so the result shows the order in which
    // items were linked.
    for (uint32_t c = U32(kCell + ug::kElementFirstChild); c != 0; c = U32(c + ug::kElementNextSibling)) out.push_back(c);
    return out;
  }
  // Flattens the binding calls to (reader, tag address) pairs in call order, and checks on the way
  // that the cell was passed in r3.
  Words Readers() const {
    Words out;
    for (const auto& c : Calls()) {
      if (c.target == addr::UIElement_ReadNameBinding || c.target == addr::UIElement_ReadScriptBinding ||
          c.target == addr::UIElement_ReadAnimEventBinding) {
        EXPECT_EQ(c.r3(), kCell);
        out.push_back(c.target);
        out.push_back(c.r4());
      }
    }
    return out;
  }
  uint32_t Run() { return CallWith(addr::UIGridCell_ReadXml, {kCell, kNode}); }

  std::vector<Tag> tags_;
  uint32_t failing_ = 0;
};

// The kinds are -1, yet nothing is logged as unknown in the kind lookup's place: the hash settles
// a binding first, and the lookup must not be called.
TEST_F(GridCellXmlTest, BindingsGoToTheirReadersAndLeaveNoItems) {
  Tags({{"sound", ug::kTagNameBinding, -1}, {"event", ug::kTagScriptBinding, -1},
        {"animEvent", ug::kTagAnimEventBinding, -1}});
  EXPECT_EQ(Run(), 0u);
  EXPECT_EQ(Readers(), (Words{addr::UIElement_ReadNameBinding, TagAt(0), addr::UIElement_ReadScriptBinding, TagAt(1),
                              addr::UIElement_ReadAnimEventBinding, TagAt(2)}));
  EXPECT_TRUE(Children().empty());
  EXPECT_TRUE(CallsTo(addr::UIElementKind_FromTagName).empty());
}

TEST_F(GridCellXmlTest, TextAndClassElementsBecomeItemsInDocumentOrder) {
  // Tags 0 and 2 have the two accepted kinds. UIGroup and UIGrid have valid kinds that a cell does
  // not take, so they go the same way as the unknown tag.
  Tags({{"UIGraphic", 0x1001, int32_t(ug::kClassElementKind)}, {"UIGroup", 0x1002, 0},
        {"UIText", 0x1003, int32_t(ug::kTextElementKind)}, {"UIGrid", 0x1004, int32_t(ug::kGridKind)},
        {"bogus", 0x1005, -1}});
  EXPECT_EQ(Run(), 0u);
  // The items come from tags 0 and 2, hence the gap: 0x40040000 and 0x40040400.
  EXPECT_EQ(Children(), (Words{kItems, kItems + 2 * kItemBytes}));
  for (uint32_t item : Children()) EXPECT_EQ(U32(item + ug::kElementFlags), ug::kAppendedFlags);
  const auto text = CallsTo(addr::UIText_ReadXml), image = CallsTo(addr::UIClassElement_ReadXml);
  ASSERT_EQ(text.size(), 1u);
  ASSERT_EQ(image.size(), 1u);
  EXPECT_EQ(text[0].r3(), 0u) << "a fresh element, no prototype";
  EXPECT_EQ(image[0].r3(), 0u);
  const auto logged = CallsTo(addr::DebugLogPrintA);
  ASSERT_EQ(logged.size(), 3u) << "the group, the grid and the unknown tag";
  for (size_t i = 0; i < logged.size(); ++i) EXPECT_EQ(logged[i].r3(), ug::kMsgCellItemKind);
  EXPECT_EQ(String(logged[2].r4()), "bogus");
}

TEST_F(GridCellXmlTest, AFailedItemIsLoggedAndTheRestRead) {
  // Both tags are alike, so the failure of tag 0 is the one difference, and the surviving item
  // must be tag 1's at 0x40040200.
  Tags({{"UIText", 0x1003, int32_t(ug::kTextElementKind)}, {"UIText", 0x1003, int32_t(ug::kTextElementKind)}});
  failing_ = 1;
  EXPECT_EQ(Run(), 0u);
  EXPECT_EQ(Children(), Words{kItems + kItemBytes});
  const auto logged = CallsTo(addr::DebugLogPrintA);
  ASSERT_EQ(logged.size(), 1u);
  EXPECT_EQ(logged[0].r3(), ug::kMsgCellItemFailed);
}

// Tags() is not called, so the first-child stub returns 0; that lookup must be the sole call and
// guest memory must stay as it was.
TEST_F(GridCellXmlTest, AnEmptyNodeReadsNothing) {
  const auto before = Snapshot();
  EXPECT_EQ(Run(), 0u);
  EXPECT_EQ(pugil::testing::Targets(Calls()), Words{addr::XmlNode_FirstChildElement});
  EXPECT_TRUE(before.Changes().empty());
}

}  // namespace grid_cell_xml_test
