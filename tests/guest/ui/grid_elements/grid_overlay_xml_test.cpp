// The overlay node of a grid's XML: flags, vectors and colour to their fields, the last class element kept
// with its colour, colour children only logged.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "guest/ui/element_xml/xml_text.h"
#include "guest/ui/grid_elements/routines.h"
#include "guest/ui/grid_elements/ui_grid.h"
#include "tests/guest/ui/arrays/array_test_support.h"

namespace grid_overlay_xml_test {

namespace addr = guest::addr;
namespace ug = guest::ui_grid;
namespace xt = guest::element_xml::xml_text;
using Words = std::vector<uint32_t>;

// Child i of the root stands at kNodes + 0x40 * i, and the image read from it at kImages + 0x200 *
// i, so each address leads back to the child's number.
constexpr uint32_t kInit = 0x82500000u, kRoot = 0x40400000u, kNodes = 0x40401000u, kNodeBytes = 0x40;
constexpr uint32_t kImages = 0x40500000u, kImageBytes = 0x200;

// Replaces the XML tree with a list of tag hashes: the stubs walk node addresses by arithmetic and
// look up each tag in hashes_. Children() has to run before Read(), because an empty list makes
// the root childless.
class GridOverlayXmlTest : public array_test::HeapTest {
 protected:
  void SetUp() override {
    HeapTest::SetUp();
    InstallTable(guest::routine_lists::ui_grid_elements);
    PutWords(ug::kOverlayClassTable, {0, kInit});
    Stub(kInit);
    Stub(addr::XmlNode_FirstChildElement, [this](vela::PPCContext& c, uint8_t*) {
      // Only the root has children, so any other node answers 0 and the walk goes one level deep.
      c.r3.u64 = c.r3.u32 == kRoot && !hashes_.empty() ? kNodes : 0;
    });
    Stub(addr::XmlNode_NextSiblingElement, [this](vela::PPCContext& c, uint8_t*) {
      const uint32_t next = (c.r3.u32 - kNodes) / kNodeBytes + 1;
      c.r3.u64 = next < hashes_.size() ? kNodes + kNodeBytes * next : 0;
    });
    Stub(addr::HashName, [this](vela::PPCContext& c, uint8_t*) {
      // The argument is the address of the name text, 0x30 into its node. For node 2 that is
      // kNodes + 0xB0, and (0xB0 - 0x30) / 0x40 = 2. The text itself is never read, so the nodes
      // need no real names.
      c.r3.u64 = hashes_[(c.r3.u32 - kNodes - 0x30) / kNodeBytes];
    });
    Stub(addr::UIClassElement_ReadXml, [this](vela::PPCContext& c, uint8_t*) {
      const uint32_t i = (c.r4.u32 - kNodes) / kNodeBytes;
      c.r3.u64 = refused_ ? 0 : kImages + kImageBytes * i;
    });
    // The parsers write nothing here; the tests check the destination and the flag bit that were
    // passed to them.
    for (uint32_t s : {addr::Text_ParseBoolIntoFlags, addr::Text_ParseVec3, addr::Text_ParseVec4}) Stub(s);
    for (uint32_t lane = 0; lane < 16; lane += 4) {
      PutFloat(ug::kUnitVector + lane, 1.0f);
      PutFloat(ug::kZeroVector + lane, 0.0f);
    }
  }
  void Children(const Words& hashes) {
    hashes_ = hashes;
    for (uint32_t i = 0; i < hashes.size(); ++i) {
      const uint32_t node = kNodes + kNodeBytes * i;
      PutU32(node + xt::kNodeValue, node + 0x30);
      PutU32(node + xt::kNodeValueLength, 1);
    }
  }
  uint32_t Read() { return Call(guest::UIGrid_ReadHighlight, {kRoot}); }

  Words hashes_;
  bool refused_ = false;
};

TEST_F(GridOverlayXmlTest, ChildrenGoToTheirFields) {
  // The last hash belongs to no known tag. It has to be passed over without a parser call or a log
  // line.
  Children({ug::kTagOverlayColumnWrap, ug::kTagOverlayRowWrap, ug::kTagOverlayCopyScale, ug::kTagOverlayOffsetByCell,
            ug::kTagPos, ug::kTagRotation, ug::kTagColourVector, 0x5555u});
  const uint32_t overlay = Read();
  ASSERT_NE(overlay, 0u);
  const auto flags = CallsTo(addr::Text_ParseBoolIntoFlags);
  ASSERT_EQ(flags.size(), 4u);
  // The bits are listed in the order of the children above, because the calls are compared by
  // position.
  const Words bits = {ug::kHighlightJumpHorizontal, ug::kHighlightJumpVertical, ug::kOverlayCopiesCellScale,
                      ug::kOverlayOffsetByCell};
  for (size_t i = 0; i < flags.size(); ++i) {
    EXPECT_EQ(flags[i].r4(), overlay + ug::kElementFlags);
    EXPECT_EQ(flags[i].r5(), bits[i]);
  }
  const auto vectors = CallsTo(addr::Text_ParseVec3);
  ASSERT_EQ(vectors.size(), 2u);
  EXPECT_EQ(vectors[0].r4(), overlay + ug::kOverlayVectorC);
  EXPECT_EQ(vectors[1].r4(), overlay + ug::kOverlayVectorD);
  const auto colour = CallsTo(addr::Text_ParseVec4);
  ASSERT_EQ(colour.size(), 1u);
  EXPECT_EQ(colour[0].r4(), overlay + ug::kOverlayVectorB);
  EXPECT_TRUE(CallsTo(addr::DebugLogPrintA).empty());
}

TEST_F(GridOverlayXmlTest, TheLastClassElementIsKeptWithItsColour) {
  Children({ug::kTagUIGraphic, ug::kTagColor, ug::kTagUIGraphic});
  // The nodes are numbered 0 to 2 with the colour child in between, so the second graphic's image
  // has number 2. Only this one gets a colour, so taking it from the first graphic would be
  // noticed.
  const uint32_t second = kImages + 2 * kImageBytes;
  PutWords(second + ug::kElementColour, {1, 2, 3, 4});
  const uint32_t overlay = Read();
  EXPECT_EQ(U32(overlay + ug::kHighlightSub), second);
  EXPECT_EQ(Bytes(overlay + ug::kOverlayVectorA, 16), Bytes(second + ug::kElementColour, 16));
  EXPECT_EQ(Printed(addr::DebugLogPrintA), Words{ug::kMsgOverlayColour}) << "a colour child only logs";
}

TEST_F(GridOverlayXmlTest, AFailedClassElementIsLoggedAndARefusedOverlayIsZero) {
  Children({ug::kTagUIGraphic});
  refused_ = true;
  const uint32_t overlay = Read();
  // A graphic that cannot be read costs a log line but not the overlay, which is still returned.
  ASSERT_NE(overlay, 0u);
  EXPECT_EQ(Printed(addr::DebugLogPrintA), Words{ug::kMsgOverlayNoGraphic});
  // The next allocation is refused. The overlay is allocated before the children are visited, so
  // the failed read consists of that single call.
  Refuse(1);
  ClearCalls();
  EXPECT_EQ(Read(), 0u);
  EXPECT_EQ(pugil::testing::Targets(Calls()), Words{addr::Mem_AllocTagged});
}

}  // namespace grid_overlay_xml_test
