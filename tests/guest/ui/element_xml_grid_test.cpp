// Grid elements, their cell style and a screen's element grid from the screen-set XML.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "guest/ui/element_xml/routines.h"
#include "guest/ui/tree/element_tree.h"
#include "tests/guest/ui/ui_test_support.h"
#include "tests/support/guest_fixture.h"

namespace element_xml_grid_test {

using pugil::testing::GuestTest;
using pugil::testing::Targets;
namespace addr = guest::addr;
namespace ut = guest::ui_tree;
using Words = std::vector<uint32_t>;

// Builds small XML trees in guest memory, runs the grid, cell style and element grid loaders on
// them, and checks the calls they make and the fields they write. Node and Tag lay out the tree
// while host-side maps keep names, hashes and child order; the stubbed XML walkers answer from
// those maps. Creation stubs hand out fixed addresses, so fields can be checked at known offsets.
// Tags must be added in document order before the loader runs, because several results depend on
// which tag is read first.
constexpr uint32_t kGrid = 0x40010000u, kTemplate = 0x40011000u, kXml = 0x40100000u, kTexts = 0x40200000u;
constexpr uint32_t kStyle = 0x40020000u, kScreen = 0x40030000u, kEgrid = 0x40031000u;
constexpr uint32_t kFound = 0x40032000u;

class GridXmlTest : public ui_test::WithCalls<GuestTest> {
 protected:
  void SetUp() override {
    WithCalls::SetUp();
    InstallTable(guest::routine_lists::ui_element_xml);
    // These stubs only record their calls and write nothing, so the tests check which address,
    // mask or node reached them rather than a parsed value.
    for (const uint32_t a : {addr::DebugLogPrintA, addr::UIElement_ReadXml, addr::UIGrid_ReadItemList,
                             addr::UIGrid_SelectIndex, addr::Xml_SetFlagFromText, addr::Xml_ParseVector3,
                             addr::UIElementGrid_Place, addr::UIScreen_SetElementGrid}) {
      Stub(a);
    }
    // The grid tests need only see that the style reader is called; the cell style test installs
    // the real routine over this stub.
    Stub(addr::UIGridCellStyle_ReadXml);
    Stub(addr::UIGrid_Create, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = kGrid; });
    Stub(addr::UIGrid_Clone, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = clone_; });
    Stub(addr::UIGrid_ReadHighlight, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 0x4444u; });
    Stub(addr::UIElementGrid_Create, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = kEgrid; });
    Stub(addr::HashName, [this](vela::PPCContext& c, uint8_t*) {
      const auto it = hash_.find(String(c.r3.u32));
      // A name without a registered hash gets 0x99990000 plus its length, so rows gives
      // 0x99990004. Two unregistered names of equal length therefore share a hash; register one
      // when a test has to tell them apart.
      c.r3.u64 = it != hash_.end() ? it->second : 0x99990000u + uint32_t(String(c.r3.u32).size());
    });
    Stub(addr::XmlElement_FloatAttribute, [this](vela::PPCContext& c, uint8_t*) {
      // std::stod throws on an empty text, so an empty one is read as 0.
      c.f1.f64 = std::stod(String(c.r3.u32).empty() ? "0" : String(c.r3.u32));
    });
    Stub(addr::Text_ParseVec4, [this](vela::PPCContext& c, uint8_t*) { PutWords(c.r4.u32, {1, 2, 3, 4}); });
    // The lookup goes by the hash in r4 alone: 0x0F0F is the one element that exists, and any
    // other hash gives 0.
    Stub(addr::UIScreen_FindElement, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = c.r4.u32 == 0x0F0F ? kFound : 0; });
    Stub(addr::XmlNode_FirstChildElement, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = First(c.r3.u32, ""); });
    Stub(addr::XmlNode_NextSiblingElement, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = Next(c.r3.u32, ""); });
    Stub(addr::XmlNode_FirstChildElementNamed, [this](vela::PPCContext& c, uint8_t*) {
      c.r3.u64 = First(c.r3.u32, String(c.r4.u32));
    });
    Stub(addr::XmlNode_NextSiblingElementNamed, [this](vela::PPCContext& c, uint8_t*) {
      c.r3.u64 = Next(c.r3.u32, String(c.r4.u32));
    });
    PutString(0x8200354Bu, "");
    PutString(0x820232C0u, "none");
    PutString(0x820261D4u, "rows");
    PutString(0x8202617Cu, "columns");
    PutString(0x820233D8u, "item");
    PutFloat(0x82000AA0u, 0.0f);
    PutWords(0x8200DB00u, {0x3F800000u, 0x3F800000u, 0x3F800000u, 0x3F800000u});
    PutWords(0x8200DAF0u, {0, 0, 0, 0});
    // Only the first lane of this mask is set, which is why a pos tag changes the word at +0x00 of
    // a style and leaves +0x04 to +0x0C as they were.
    PutWords(0x8200DB80u, {0xFFFFFFFFu, 0, 0, 0});
    // Grid creation is stubbed, so this word is put here by hand. It is the row multiplier of the
    // selected index: row 1, column 2 gives 1 * 4 + 2 = 6.
    PutU32(kGrid + 0x174, 4);
  }
  uint32_t Text(const std::string& s) {
    const uint32_t at = kTexts + used_;
    PutString(at, s);
    // The extra byte leaves room for the closing zero, so the next text cannot overwrite it.
    used_ += uint32_t(s.size()) + 1;
    return at;
  }
  uint32_t Node(const std::string& value) {
    // Nodes lie 0x40 bytes apart, and the loaders read the value's address at +0x20 and its length
    // at +0x24, so both must be kept in step.
    const uint32_t node = kXml + 0x40 * nodes_++;
    PutU32(node + 0x20, Text(value));
    PutU32(node + 0x24, uint32_t(value.size()));
    names_[node] = value;
    return node;
  }
  // A tag under the parent, named `name` and hashing to `hash` (0: its name's stand-in hash).
  uint32_t Tag(uint32_t parent, const std::string& name, uint32_t hash, const char* text = nullptr) {
    const uint32_t tag = Node(name);
    // The hash is stored by name, not by tag: tags sharing a name share the hash, and the last
    // non-zero one given wins.
    if (hash != 0) hash_[name] = hash;
    // The text becomes a node of its own, linked as first child at +0x18. It is not entered in
    // kids_, so the stubbed element walkers pass over it.
    if (text != nullptr) PutU32(tag + 0x18, Node(text));
    kids_[parent].push_back(tag);
    return tag;
  }
  uint32_t First(uint32_t parent, const std::string& name) {
    for (uint32_t t : kids_[parent]) {
      // An empty name matches any tag, which lets the named and the unnamed walker stubs share
      // this search.
      if (name.empty() || names_[t] == name) return t;
    }
    return 0;
  }
  uint32_t Next(uint32_t tag, const std::string& name) {
    // A tag does not record its parent, so the sibling is found by searching the child lists for
    // the tag. Each tag is pushed into one list only, so the first match settles it and the end of
    // that list gives 0.
    for (auto& [parent, list] : kids_) {
      for (size_t i = 0; i < list.size(); ++i) {
        if (list[i] != tag) continue;
        for (size_t j = i + 1; j < list.size(); ++j) {
          if (name.empty() || names_[list[j]] == name) return list[j];
        }
        return 0;
      }
    }
    return 0;
  }
  Words Messages() const {
    Words out;
    for (const auto& c : CallsTo(addr::DebugLogPrintA)) out.push_back(c.r3());
    return out;
  }

  // clone_ is the address the clone stub returns; a test sets it to 0 to play a failed clone.
  uint32_t used_ = 0, nodes_ = 0, clone_ = kGrid;
  std::map<std::string, uint32_t> hash_;
  std::map<uint32_t, std::string> names_;
  std::map<uint32_t, std::vector<uint32_t>> kids_;
};

TEST_F(GridXmlTest, AGridWithoutCountsIsOneByOneAndLogs) {
  const uint32_t xml = Node("UIGrid");
  EXPECT_EQ(Call(guest::UIGrid_CreateFromXml, {0, xml}), kGrid);
  ASSERT_EQ(CallsTo(addr::UIGrid_Create).size(), 1u);
  EXPECT_EQ(CallsTo(addr::UIGrid_Create)[0].r3(), 1u);
  EXPECT_EQ(CallsTo(addr::UIGrid_Create)[0].r4(), 1u);
  // With neither count present the grid still gets made, as 1 by 1, and the XML is read into it;
  // the three messages are the only sign of the gap.
  EXPECT_EQ(Messages(), (Words{0x82026188u, 0x82026150u, 0x8202612Cu}));
  ASSERT_EQ(CallsTo(addr::UIElement_ReadXml).size(), 1u);
  EXPECT_EQ(CallsTo(addr::UIElement_ReadXml)[0].r3(), kGrid);
  EXPECT_EQ(CallsTo(addr::UIElement_ReadXml)[0].r4(), xml);
}

TEST_F(GridXmlTest, CountsComeFromTheirChildren) {
  const uint32_t xml = Node("UIGrid");
  Tag(xml, "rows", 0, "3");
  // The leading blank checks that the number is still read as 5.
  Tag(xml, "columns", 0, " 5");
  Call(guest::UIGrid_CreateFromXml, {0, xml});
  EXPECT_EQ(CallsTo(addr::UIGrid_Create)[0].r3(), 3u);
  EXPECT_EQ(CallsTo(addr::UIGrid_Create)[0].r4(), 5u);
  EXPECT_TRUE(Messages().empty());
}

TEST_F(GridXmlTest, TemplatesAreClonedAndKept) {
  const uint32_t xml = Node("UIGrid");
  EXPECT_EQ(Call(guest::UIGrid_CreateFromXml, {kTemplate, xml}), kGrid);
  EXPECT_EQ(U32(kGrid + ut::kElementTemplate), kTemplate);
  EXPECT_TRUE(CallsTo(addr::UIGrid_Create).empty());
  // From here the clone fails: the loader logs once, returns 0 and must not read XML into a null
  // grid.
  clone_ = 0;
  ClearCalls();
  EXPECT_EQ(Call(guest::UIGrid_CreateFromXml, {kTemplate, xml}), 0u);
  EXPECT_EQ(Messages(), (Words{0x82026104u}));
  EXPECT_TRUE(CallsTo(addr::UIElement_ReadXml).empty());
  ClearCalls();
  EXPECT_EQ(Call(guest::UIGrid_CreateFromXml, {0, 0}), 0u);
  EXPECT_EQ(Messages(), (Words{0x820261DCu}));
}

TEST_F(GridXmlTest, CursorTagsGoToTheOffsetsAtOrPastTheBound) {
  const uint32_t xml = Node("UIGrid");
  Tag(xml, "bound", 0x098D32A5u, "3");
  Tag(xml, "col", 0x8BE55423u, "2");
  // The row value 3 equals the bound 3 at +0x17C, which already counts as past it: the value ends
  // up at +0x190 and +0x180 stays 0. The column value 2 is kept at +0x184.
  Tag(xml, "row", 0x1C645488u, "3");
  Call(guest::UIGrid_CreateFromXml, {0, xml});
  EXPECT_EQ(U32(kGrid + 0x17C), 3u);
  EXPECT_EQ(U32(kGrid + 0x184), 2u);
  EXPECT_EQ(U32(kGrid + 0x180), 0u);
  EXPECT_EQ(U32(kGrid + 0x190), 3u);
  EXPECT_EQ(U8(kGrid + 0x1AC), 0u);
  // The window tag was read before the cursor tags: it selected at the cursor of that moment.
  ASSERT_EQ(CallsTo(addr::UIGrid_SelectIndex).size(), 1u);
  EXPECT_EQ(CallsTo(addr::UIGrid_SelectIndex)[0].r4(), 0u);
}

TEST_F(GridXmlTest, WindowTagAfterTheCursorSelectsTheCursorItem) {
  const uint32_t xml = Node("UIGrid");
  // The bound of 9 lies above both cursor values, and the byte at +0x1AC starts as 1 so that the 0
  // expected later proves it was written.
  PutU32(kGrid + 0x17C, 9);
  PutU8(kGrid + 0x1AC, 1);
  Tag(xml, "col", 0x8BE55423u, "2");
  Tag(xml, "row", 0x1C645488u, "1");
  // This tag has to come last: the selection uses the cursor as it stands when the tag is read, so
  // placed first it would not see row 1 and column 2.
  Tag(xml, "numVisibleRows", 0x481EC9C5u, "6");
  Call(guest::UIGrid_CreateFromXml, {0, xml});
  EXPECT_EQ(U32(kGrid + 0x178), 6u);
  ASSERT_EQ(CallsTo(addr::UIGrid_SelectIndex).size(), 1u);
  EXPECT_EQ(CallsTo(addr::UIGrid_SelectIndex)[0].r4(), 1u * 4u + 2u);
  EXPECT_EQ(U8(kGrid + 0x1AC), 0u);
}

TEST_F(GridXmlTest, OtherGridPropertiesReachTheirReaders) {
  const uint32_t xml = Node("UIGrid");
  const uint32_t items = Tag(xml, "UIGridItemList", 0x8054DA7Au);
  Tag(xml, "hl", 0x8D5AC6DBu);
  Tag(xml, "speed", 0x962E119Au, "2.5");
  const uint32_t style = Tag(xml, "style", 0x5B685CC0u);
  Tag(xml, "wrap", 0x154A06E0u, "1");
  Tag(xml, "centre", 0xD4830FC8u, "0");
  Call(guest::UIGrid_CreateFromXml, {0, xml});
  ASSERT_EQ(CallsTo(addr::UIGrid_ReadItemList).size(), 1u);
  EXPECT_EQ(CallsTo(addr::UIGrid_ReadItemList)[0].r4(), items);
  EXPECT_EQ(U32(kGrid + 0x1F0), 0x4444u);
  EXPECT_EQ(Float(kGrid + 0x1A0), 2.5f);
  ASSERT_EQ(CallsTo(addr::UIGridCellStyle_ReadXml).size(), 1u);
  EXPECT_EQ(CallsTo(addr::UIGridCellStyle_ReadXml)[0].r3(), kGrid + 0x1B0);
  EXPECT_EQ(CallsTo(addr::UIGridCellStyle_ReadXml)[0].r4(), style);
  const auto flags = CallsTo(addr::Xml_SetFlagFromText);
  ASSERT_EQ(flags.size(), 2u);
  // The flag setter is a stub, so the texts 1 and 0 make no difference here; what counts is the
  // flag word's address and the two masks, in tag order.
  EXPECT_EQ(flags[0].r4(), kGrid + ut::kElementFlags);
  EXPECT_EQ(flags[0].r5(), 0x10000u);
  EXPECT_EQ(flags[1].r5(), 0x800000u);
}

TEST_F(GridXmlTest, CellStyleDefaultsAndItsTags) {
  Install(addr::UIGridCellStyle_ReadXml, guest::UIGridCellStyle_ReadXml);
  const uint32_t xml = Node("style");
  // The sevens at +0x30 must survive the first read, which shows that the defaults cover +0x00,
  // +0x10 and +0x20 but not this vector.
  PutWords(kStyle + 0x30, {7, 7, 7, 7});
  Call(guest::UIGridCellStyle_ReadXml, {kStyle, xml});
  EXPECT_EQ(ctx().r3.u32, 0u);
  EXPECT_EQ(U32(kStyle + 0x00), 0x3F800000u);
  EXPECT_EQ(U32(kStyle + 0x20), 0x3F800000u);
  EXPECT_EQ(U32(kStyle + 0x10), 0u);
  EXPECT_EQ(U32(kStyle + 0x30), 7u);
  Tag(xml, "pos", 0x167EA426u, "2");
  Tag(xml, "tint", 0x2FFDE616u, "1 1 1 1");
  Tag(xml, "rotation", 0xEF4F04BDu, "0 0 1");
  Tag(xml, "extra", 0x097DF944u, "1 2 3");
  Call(guest::UIGridCellStyle_ReadXml, {kStyle, xml});
  // pos changes only the lane the mask selects.
  EXPECT_EQ(Float(kStyle + 0x00), 2.0f);
  EXPECT_EQ(U32(kStyle + 0x04), 0x3F800000u);
  EXPECT_EQ(U32(kStyle + 0x0C), 0x3F800000u);
  // The small integers come from the Text_ParseVec4 stub, not from the tint text, and show that
  // its output went straight to +0x20.
  EXPECT_EQ(Words({U32(kStyle + 0x20), U32(kStyle + 0x24), U32(kStyle + 0x28), U32(kStyle + 0x2C)}), (Words{1, 2, 3, 4}));
  const auto vectors = CallsTo(addr::Xml_ParseVector3);
  ASSERT_EQ(vectors.size(), 2u);
  EXPECT_EQ(vectors[0].r4(), kStyle + 0x10);
  EXPECT_EQ(vectors[1].r4(), kStyle + 0x30);
  ClearCalls();
  // A null style is refused with -2 and one message, although the XML given is valid.
  EXPECT_EQ(int32_t(Call(guest::UIGridCellStyle_ReadXml, {0, xml})), -2);
  EXPECT_EQ(Messages(), (Words{0x82026020u}));
}

TEST_F(GridXmlTest, ElementGridPlacesNamedElementsRowByRow) {
  const uint32_t xml = Node("grid");
  const uint32_t row0 = Tag(xml, "row", 0x1297B451u);
  Tag(row0, "item", 0, "Known");
  // An unknown name still uses up a column: it is placed as element 0 at column 1. The tag named
  // other and the item with the text none are not placed and use none, so the last Known lands at
  // column 2.
  Tag(row0, "item", 0, "Missing");
  Tag(row0, "other", 0, "Known");
  Tag(row0, "item", 0, "none");
  Tag(row0, "item", 0, "Known");
  Tag(xml, "row", 0x1297B451u);
  const uint32_t row2 = Tag(xml, "row", 0x1297B451u);
  // An item without a text is not placed, so the rows after the first add no placement at all.
  Tag(row2, "item", 0);
  Tag(xml, "a", 0x467F563Cu, "4");
  Tag(xml, "b", 0xD1FE5697u, "-3");
  Tag(xml, "c", 0x530081DBu, "8");
  Tag(xml, "f", 0x7910B2A3u, "1");
  // Tag registers hashes for tag names only, so the hash of this item text is set by hand to the
  // one the find stub knows.
  hash_["Known"] = 0x0F0F;
  EXPECT_EQ(Call(guest::UIScreen_LoadElementGrid, {kScreen, xml}), 0u);
  std::vector<Words> placed;
  for (const auto& c : CallsTo(addr::UIElementGrid_Place)) placed.push_back({c.r3(), c.r4(), c.r5(), c.r6()});
  EXPECT_EQ(placed, (std::vector<Words>{{kEgrid, kFound, 0, 0}, {kEgrid, 0, 0, 1}, {kEgrid, kFound, 0, 2}}));
  EXPECT_EQ(Messages(), (Words{0x820259B8u, 0x820259DCu, 0x8202599Cu, 0x820259B8u, 0x820259DCu}));
  // One tag fills two words: 4 goes to +0x0C and +0x1C, and -3 goes to +0x10 and +0x20. The
  // negative text checks that the sign is kept.
  EXPECT_EQ(U32(kEgrid + 0x0C), 4u);
  EXPECT_EQ(U32(kEgrid + 0x1C), 4u);
  EXPECT_EQ(int32_t(U32(kEgrid + 0x10)), -3);
  EXPECT_EQ(int32_t(U32(kEgrid + 0x20)), -3);
  EXPECT_EQ(U32(kEgrid + 0x24), 8u);
  ASSERT_EQ(CallsTo(addr::Xml_SetFlagFromText).size(), 1u);
  EXPECT_EQ(CallsTo(addr::Xml_SetFlagFromText)[0].r4(), kEgrid);
  EXPECT_EQ(CallsTo(addr::Xml_SetFlagFromText)[0].r5(), 0x2u);
  ASSERT_EQ(CallsTo(addr::UIScreen_SetElementGrid).size(), 1u);
  EXPECT_EQ(CallsTo(addr::UIScreen_SetElementGrid)[0].r4(), kEgrid);
}

TEST_F(GridXmlTest, ElementGridWithoutScreenOrXmlIsRefused) {
  EXPECT_EQ(int32_t(Call(guest::UIScreen_LoadElementGrid, {0, kXml})), -2);
  EXPECT_EQ(int32_t(Call(guest::UIScreen_LoadElementGrid, {kScreen, 0})), -2);
  // Both refusals log the same message, and they come before anything is created, so no grid is
  // left behind.
  EXPECT_EQ(Messages(), (Words{0x82025968u, 0x82025968u}));
  EXPECT_TRUE(CallsTo(addr::UIElementGrid_Create).empty());
}

}  // namespace element_xml_grid_test
