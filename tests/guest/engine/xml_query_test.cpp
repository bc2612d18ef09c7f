// Walking a loaded XML tree: elements by name or not, attribute texts and numbers, handles, setting.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "guest/engine/xml/routines.h"
#include "guest/engine/xml/xml_document.h"
#include "guest/engine/xml/xml_node.h"
#include "guest/engine/xml/xml_query.h"
#include "tests/guest/engine/xml_test_support.h"

namespace {

namespace xml = guest::xml;
namespace addr = guest::addr;
using xml_test::XmlTest;

// Parses one small document in guest memory and checks what can be asked of it: element walks,
// attribute texts and numbers, handles, the integer scan and attribute setting. Every test starts
// from the tree SetUp builds, reached through doc_ and root_. Some routines are called through the
// guest registers, with arguments from r3 up and the result in r3, and others directly as C++
// functions. The fixed addresses kText, kName and kOut are scratch that tests overwrite, so a name
// or text has to be laid out again before the call that reads it.
constexpr uint32_t kText = 0x40020000u;
constexpr uint32_t kName = 0x40030000u;
constexpr uint32_t kOut = 0x40030100u;

// Owns the document for one test: SetUp parses it, and TearDown deletes it and then demands that
// no block is left, so a leak in any routine a test calls fails that test too.
class XmlQueryTest : public XmlTest {
 protected:
  void SetUp() override {
    XmlTest::SetUp();
    // The parser reads its entity, length and marker tables from guest memory, so they must be
    // laid out before Parse runs.
    LayOutParserData();
    PutU8(xml::kCollapseSpaceFlag, 1);
    // The float case for a missing attribute expects the all-zero word that 0.0f gives.
    PutFloat(xml::kMissingFloat, 0.0f);
    auto call = MakeCaller();
    doc_ = xml::XmlDocument_Construct(call, base(), xml::AllocObject(call, base(), xml::kClassDocument));
    // Under root stand, in order, a comment, an element, a text, the element "other" and a second
    // "item" element. The comment and the text both have the value "item", so a walk that compared
    // values without looking at the kind would stop at the wrong node.
    PutString(kText,
              "<root><!--item--><item id='1' w='2.5' e=''/>item<other/><item id='x'/></root>");
    xml::Parse(call, ctx(), base(), xml::ParseClass::XmlDocument, doc_, kText, 0, 0);
    // Nothing precedes the root element in the text, so the document's first child is the root.
    root_ = U32(doc_ + xml::kFirstChild);
  }
  void TearDown() override {
    auto call = MakeCaller();
    // Deleting the document has to give back the whole tree, including attributes the test added,
    // before the live blocks are checked.
    xml::Delete(call, base(), doc_);
    EXPECT_TRUE(Live().empty());
    XmlTest::TearDown();
  }
  // Calls a guest routine that takes a node in r3 and a name in r4, and returns its r3. The name
  // goes to kName, overwriting what was there. It serves the named walks and the attribute lookup
  // alike.
  uint32_t Named(uint32_t routine, uint32_t node, const char* name) {
    PutString(kName, name);
    ctx().r3.u64 = node;
    ctx().r4.u64 = kName;
    CallGuest(routine);
    return ctx().r3.u32;
  }
  // For an element the value is its tag name; for a comment or a text it is the content.
  std::string Value(uint32_t node) { return String(xml::StringText(base(), node + xml::kValue)); }
  uint32_t doc_ = 0, root_ = 0;
};

TEST_F(XmlQueryTest, ElementWalks) {
  Install(addr::XmlNode_FirstChildElement, guest::XmlNode_FirstChildElement);
  Install(addr::XmlNode_NextSiblingElement, guest::XmlNode_NextSiblingElement);
  ctx().r3.u64 = root_;
  CallGuest(addr::XmlNode_FirstChildElement);
  const uint32_t item = ctx().r3.u32;
  EXPECT_EQ(Value(item), "item") << "the comment before it is skipped";
  // No argument is set here: r3 still holds the element the last call returned, so each step walks
  // on from the one before.
  CallGuest(addr::XmlNode_NextSiblingElement);
  EXPECT_EQ(Value(ctx().r3.u32), "other") << "the text between is skipped";
  CallGuest(addr::XmlNode_NextSiblingElement);
  const uint32_t last = ctx().r3.u32;
  CallGuest(addr::XmlNode_NextSiblingElement);
  EXPECT_EQ(ctx().r3.u32, 0u);
  // Shows that the walk ended at a real third element, and that the 0 did not come from passing a
  // node of 0.
  EXPECT_NE(last, 0u);
}

TEST_F(XmlQueryTest, NamedWalksSkipOtherKindsWithTheSameValue) {
  Install(addr::XmlNode_FirstChildElementNamed, guest::XmlNode_FirstChildElementNamed);
  Install(addr::XmlNode_NextSiblingElementNamed, guest::XmlNode_NextSiblingElementNamed);
  const uint32_t first = Named(addr::XmlNode_FirstChildElementNamed, root_, "item");
  ASSERT_NE(first, 0u);
  EXPECT_EQ(U32(first + xml::kKind), xml::kKindElement) << "the comment 'item' is not an element";
  const uint32_t second = Named(addr::XmlNode_NextSiblingElementNamed, first, "item");
  ASSERT_NE(second, 0u);
  EXPECT_EQ(U32(second + xml::kKind), xml::kKindElement) << "the text 'item' is not an element";
  EXPECT_NE(second, first);
  // The second "item" is the last child, so the search runs off the end and gives 0.
  EXPECT_EQ(Named(addr::XmlNode_NextSiblingElementNamed, second, "item"), 0u);
  EXPECT_EQ(Named(addr::XmlNode_FirstChildElementNamed, root_, "none"), 0u);
  // A node of 0 gives 0, and so does an empty name in the line below.
  EXPECT_EQ(Named(addr::XmlNode_FirstChildElementNamed, 0, "item"), 0u);
  EXPECT_EQ(Named(addr::XmlNode_FirstChildElementNamed, root_, ""), 0u);
}

TEST_F(XmlQueryTest, AttributeTextsAndNumbers) {
  Install(addr::XmlElement_Attribute, guest::XmlElement_Attribute);
  Install(addr::XmlElement_AttributeInt, guest::XmlElement_AttributeInt);
  Install(addr::XmlElement_AttributeFloat, guest::XmlElement_AttributeFloat);
  // The conversions are stubs that read the guest text at r3 and answer as the runtime would, the
  // integer in r3 and the double in f1.
  Stub(addr::Console_atoi, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = uint32_t(std::atoi(String(c.r3.u32).c_str())); });
  Stub(addr::Console_atof, [this](vela::PPCContext& c, uint8_t*) { c.f1.f64 = std::atof(String(c.r3.u32).c_str()); });
  auto call = MakeCaller();
  const uint32_t item = xml::FirstChildElement(base(), root_);
  EXPECT_EQ(String(Named(addr::XmlElement_Attribute, item, "id")), "1");
  const uint32_t empty = Named(addr::XmlElement_Attribute, item, "e");
  EXPECT_NE(empty, 0u) << "an empty value is a text, not 0";
  EXPECT_EQ(String(empty), "");
  EXPECT_EQ(Named(addr::XmlElement_Attribute, item, "nope"), 0u);

  struct Case {
    uint32_t routine;
    const char* name;
    uint32_t out_word;
  };
  const float w = 2.5f;
  uint32_t w_bits;
  // The out word is compared as raw bits, so the expected float is turned into its pattern: 2.5f
  // is 0x40200000.
  std::memcpy(&w_bits, &w, 4);
  for (const Case& c : {Case{addr::XmlElement_AttributeInt, "id", 1}, Case{addr::XmlElement_AttributeInt, "nope", 0},
                        Case{addr::XmlElement_AttributeFloat, "w", w_bits},
                        Case{addr::XmlElement_AttributeFloat, "nope", 0}}) {
    SCOPED_TRACE(c.name);
    // With this filler in place, the 0 expected for "nope" proves that a missing attribute stores
    // zero and does not leave the word alone.
    PutU32(kOut, 0xDEADBEEFu);
    PutString(kName, c.name);
    ctx().r3.u64 = item;
    ctx().r4.u64 = kName;
    ctx().r5.u64 = kOut;
    CallGuest(c.routine);
    EXPECT_EQ(U32(kOut), c.out_word);
  }
  // Forgets the conversions made by the cases above, so the check for no atoi call covers only the
  // call below.
  ClearCalls();
  PutU32(kOut, 7);
  PutString(kName, "id");
  ctx().r3.u64 = item;
  ctx().r4.u64 = kName;
  ctx().r5.u64 = 0;
  CallGuest(addr::XmlElement_AttributeInt);
  EXPECT_EQ(String(ctx().r3.u32), "1");
  EXPECT_TRUE(CallsTo(addr::Console_atoi).empty()) << "a zero out address only returns the text";
  (void)call;
}

TEST_F(XmlQueryTest, HandleFirstChild) {
  Install(addr::XmlHandle_FirstChild, guest::XmlHandle_FirstChild);
  constexpr uint32_t kIn = 0x40031000u, kProduced = 0x40031010u;
  // A handle is one word holding a node. The routine fills the handle at r3 from the one at r4 and
  // returns the address it filled; an input handle of 0 must produce a written 0, not the filler.
  for (uint32_t node : {doc_, 0u}) {
    PutU32(kIn, node);
    PutU32(kProduced, 0xDEADBEEFu);
    ctx().r3.u64 = kProduced;
    ctx().r4.u64 = kIn;
    CallGuest(addr::XmlHandle_FirstChild);
    EXPECT_EQ(ctx().r3.u32, kProduced);
    EXPECT_EQ(U32(kProduced), node != 0 ? root_ : 0u);
  }
}

TEST_F(XmlQueryTest, QueryIntScansTheValueWithTheGamesFormat) {
  Install(addr::XmlElement_QueryIntAttribute, guest::XmlElement_QueryIntAttribute);
  PutString(xml::kIntScanFormat, "%d");
  const uint32_t item = xml::FirstChildElement(base(), root_);
  // Two element steps from the first "item" pass over "other" and reach the second one, whose id
  // is "x".
  const uint32_t second = xml::NextSiblingElement(base(), xml::NextSiblingElement(base(), item));
  struct Case {
    uint32_t element;
    const char* name;
    uint32_t result, out_word;
  };
  const Case cases[] = {
      {item, "id", xml::kQuerySuccess, 1},
      {item, "w", xml::kQuerySuccess, 2},  // "2.5": the scan stops at the point
      {item, "e", xml::kQueryWrongType, 0xDEADBEEFu},
      {second, "id", xml::kQueryWrongType, 0xDEADBEEFu},  // "x": left as the scan left it
      {item, "nope", xml::kQueryNoAttribute, 0xDEADBEEFu},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Refilled for each case, because a successful query overwrites it and the failing ones must
    // leave it untouched.
    PutU32(kOut, 0xDEADBEEFu);
    PutString(kName, c.name);
    ctx().r3.u64 = c.element;
    ctx().r4.u64 = kName;
    ctx().r5.u64 = kOut;
    CallGuest(addr::XmlElement_QueryIntAttribute);
    EXPECT_EQ(ctx().r3.u32, c.result);
    EXPECT_EQ(U32(kOut), c.out_word);
  }
}

TEST_F(XmlQueryTest, TheIntegerScanAsTheRuntimeDoesIt) {
  struct Case {
    const char* format;
    const char* text;
    int32_t fields;
    uint32_t out_word;
  };
  // The result counts stored fields: 1 for a number, 0 when the text does not match the format,
  // and -1 when the text ends before anything could be matched. %i takes the base from the prefix,
  // so "010" is 8, and 4294967297, which is 2^32 + 1, leaves 1.
  const Case cases[] = {
      {"%d", "  -42tail", 1, uint32_t(-42)},
      {"%d", "+7", 1, 7},
      {"%d", "", -1, 0xDEADBEEFu},
      {"%d", "   ", -1, 0xDEADBEEFu},
      {"%d", "-", 0, 0xDEADBEEFu},
      {"%d", "4294967297", 1, 1},  // wraps at 32 bits
      {"%x", "ff", 1, 0xFF},
      {"%i", "0x1A", 1, 0x1A},
      {"%i", "010", 1, 8},
      {"%2d", "1234", 1, 12},
      {"id=%d", "id=5", 1, 5},
      {"id=%d", "ip=5", 0, 0xDEADBEEFu},
      {"%d %d", "1 2", 1, 1},  // one out address: the second field is not stored
      {"%s", "text", 0, 0xDEADBEEFu},
      {"%%%d", "%3", 1, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.format) + " on '" + c.text + "'");
    PutString(kName, c.format);
    // The text stands 0x200 past the format, so both exist at once with kOut between them.
    PutString(kName + 0x200, c.text);
    PutU32(kOut, 0xDEADBEEFu);
    EXPECT_EQ(xml::ScanIntegerField(base(), kName + 0x200, kName, kOut), c.fields);
    EXPECT_EQ(U32(kOut), c.out_word);
  }
  PutString(kName, "%hd");
  PutString(kName + 0x200, "65537");
  // 65537 is 0x10001, cut to 0x0001 by the short field. Guest words are big-endian, so the two
  // bytes written are the upper half of the filler, DEAD, and BEEF stays.
  PutU32(kOut, 0xDEADBEEFu);
  EXPECT_EQ(xml::ScanIntegerField(base(), kName + 0x200, kName, kOut), 1);
  EXPECT_EQ(U32(kOut), 0x0001BEEFu) << "a short field writes its two bytes only";
}

TEST_F(XmlQueryTest, HandleChildElementQueries) {
  constexpr uint32_t kIn = 0x40031000u, kProduced = 0x40031010u;
  auto call = MakeCaller();
  const uint32_t item = xml::FirstChildElement(base(), root_);
  PutString(kName, "other");
  for (uint32_t node : {root_, 0u}) {
    PutU32(kIn, node);
    PutU32(kProduced, 0xDEADBEEFu);
    EXPECT_EQ(xml::XmlHandle_FirstChildElement(base(), kProduced, kIn), kProduced);
    // The first child element skips the comment, and the named query further down has to pass
    // "item" to reach "other".
    EXPECT_EQ(U32(kProduced), node != 0 ? item : 0u);
    PutU32(kProduced, 0xDEADBEEFu);
    EXPECT_EQ(xml::XmlHandle_FirstChildElementNamed(call, ctx(), base(), kProduced, kIn, kName), kProduced);
    EXPECT_EQ(U32(kProduced), node != 0 ? xml::NextSiblingElement(base(), item) : 0u);
  }
}

TEST_F(XmlQueryTest, SetAttributeKeepsThePlaceOrAddsAtTheEnd) {
  auto call = MakeCaller();
  const uint32_t item = xml::FirstChildElement(base(), root_);
  // The set embedded in the element links its attributes: its next word leads to the first one and
  // its previous word to the last.
  const uint32_t set = item + xml::kAttributeSet;
  const uint32_t first = U32(set + xml::kAttrNext);
  PutString(kName, "id");
  PutString(kText, "9");
  xml::XmlElement_SetAttribute(call, ctx(), base(), item, kName, kText);
  // The same first attribute after the set means that "id" was changed in place and not removed
  // and added again.
  EXPECT_EQ(U32(set + xml::kAttrNext), first);
  EXPECT_EQ(String(xml::ElementAttribute(call, ctx(), base(), item, kName)), "9");
  PutString(kName, "new");
  xml::XmlElement_SetAttribute(call, ctx(), base(), item, kName, kText);
  EXPECT_EQ(String(xml::StringText(base(), U32(set + xml::kAttrPrev) + xml::kAttrName)), "new");

  // Only object allocations fail here, so the new attribute record cannot be made while strings
  // still can. The error must land on the owning document, although only the element is passed,
  // and no half-made attribute may remain.
  FailObjectsNext(1);
  PutString(kName, "other");
  xml::XmlElement_SetAttribute(call, ctx(), base(), item, kName, kText);
  EXPECT_EQ(U32(doc_ + xml::kErrorId), 3u);
  EXPECT_EQ(xml::ElementAttribute(call, ctx(), base(), item, kName), 0u);
}

}  // namespace
