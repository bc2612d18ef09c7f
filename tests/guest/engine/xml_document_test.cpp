// Parsing document texts into the XML reader's tree, good and bad.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "guest/engine/xml/xml_document.h"
#include "guest/engine/xml/xml_node.h"
#include "guest/engine/xml/xml_parse.h"
#include "tests/guest/engine/xml_test_support.h"

namespace {

namespace xml = guest::xml;
using xml_test::XmlTest;

// Feeds texts to the guest XML parser and checks the tree, the end position and the recorded
// error. The fixture lays out the parser's data, then constructs one document in guest memory;
// ParseText writes the text at kText and calls the document's parse, and the small readers walk
// the result by field offsets. Teardown deletes the document and expects no live block, so each
// test, including those whose parse fails halfway, also checks that the tree is released in full.
constexpr uint32_t kText = 0x40200000u - 0x10000u;  // the document text, below the heap

class XmlDocumentTest : public XmlTest {
 protected:
  void SetUp() override {
    XmlTest::SetUp();
    LayOutParserData();
    PutU8(xml::kCollapseSpaceFlag, 1);
    auto call = MakeCaller();
    doc_ = xml::XmlDocument_Construct(call, base(), xml::AllocObject(call, base(), xml::kClassDocument));
  }
  // Parses a text through the document's slot 2; the result position as an offset into the text, or -1.
  int64_t ParseText(const std::string& text, uint32_t encoding = 0) {
    PutString(kText, text);
    ctx().r3.u64 = doc_;
    ctx().r4.u64 = kText;
    ctx().r5.u64 = 0;
    ctx().r6.u64 = encoding;
    CallGuest(U32(U32(doc_) + 4 * xml::kSlotParse));
    const uint32_t r = ctx().r3.u32;
    return r == 0 ? -1 : int64_t(r) - kText;
  }
  uint32_t ErrorId() { return U32(doc_ + xml::kErrorId); }
  bool HasError() { return U8(doc_ + xml::kErrorFlag) != 0; }
  std::string Value(uint32_t node) { return String(xml::StringText(base(), node + xml::kValue)); }
  std::vector<uint32_t> Children(uint32_t node) {
    std::vector<uint32_t> out;
    for (uint32_t c = U32(node + xml::kFirstChild); c != 0; c = U32(c + xml::kNext)) out.push_back(c);
    return out;
  }
  uint32_t Kind(uint32_t node) { return U32(node + xml::kKind); }
  std::string Attr(uint32_t element, const char* name) {
    PutString(0x40190000u, name);
    auto call = MakeCaller();
    const uint32_t a = xml::XmlAttributeSet_Find(call, ctx(), base(), element + xml::kAttributeSet, 0x40190000u);
    return a == 0 ? "<none>" : String(xml::StringText(base(), a + xml::kAttrValue), 1u << 20);
  }
  void TearDown() override {
    auto call = MakeCaller();
    xml::Delete(call, base(), doc_);
    EXPECT_TRUE(Live().empty()) << "the tree leaked " << Live().size() << " blocks";
    XmlTest::TearDown();
  }
  uint32_t doc_ = 0;
};

TEST_F(XmlDocumentTest, EveryNodeClassFromOneText) {
  const std::string text =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<!-- a comment -->\n"
      "<!DOCTYPE screens>\n"
      "<screens count='2'>\n"
      "  Hello  <b>&lt;bold&gt;</b> world\n"
      "  <![CDATA[raw <text>]]>\n"
      "  <item name=x id=\"7\"/>\n"
      "</screens>\n";
  EXPECT_EQ(ParseText(text), int64_t(text.size())) << "the parse ends on the text's zero";
  EXPECT_FALSE(HasError()) << U32(doc_ + xml::kErrorId);
  const auto top = Children(doc_);
  ASSERT_EQ(top.size(), 4u);
  EXPECT_EQ(Kind(top[0]), xml::kKindDeclaration);
  EXPECT_EQ(String(xml::StringText(base(), top[0] + xml::kVersion)), "1.0");
  EXPECT_EQ(String(xml::StringText(base(), top[0] + xml::kEncoding)), "UTF-8");
  EXPECT_EQ(Kind(top[1]), xml::kKindComment);
  EXPECT_EQ(Value(top[1]), " a comment ");
  EXPECT_EQ(Kind(top[2]), xml::kKindUnknown);
  EXPECT_EQ(Value(top[2]), "!DOCTYPE screens");
  EXPECT_EQ(Kind(top[3]), xml::kKindElement);
  EXPECT_EQ(Value(top[3]), "screens");
  EXPECT_EQ(Attr(top[3], "count"), "2");
  const auto inner = Children(top[3]);
  // Text is trimmed at both ends, and white space between two nodes makes no node. That leaves
  // five children: "Hello", the b element, "world", the raw section and the item.
  ASSERT_EQ(inner.size(), 5u);
  EXPECT_EQ(Kind(inner[0]), xml::kKindText);
  EXPECT_EQ(Value(inner[0]), "Hello");
  EXPECT_EQ(Value(inner[1]), "b");
  ASSERT_EQ(Children(inner[1]).size(), 1u);
  EXPECT_EQ(Value(Children(inner[1])[0]), "<bold>");
  EXPECT_EQ(Value(inner[2]), "world");
  EXPECT_EQ(Kind(inner[3]), xml::kKindSection);
  EXPECT_EQ(Value(inner[3]), "raw <text>");
  EXPECT_EQ(Value(inner[4]), "item");
  EXPECT_EQ(Attr(inner[4], "name"), "x");
  EXPECT_EQ(Attr(inner[4], "id"), "7");
  // Rows and columns count from zero: the item is on the seventh line of the text, after two
  // spaces.
  EXPECT_EQ(U32(inner[4] + xml::kRow), 6u);
  EXPECT_EQ(U32(inner[4] + xml::kColumn), 2u);
}

TEST_F(XmlDocumentTest, TheDocumentsParseStandsAtItsOwnAddressToo) {
  Install(guest::addr::XmlDocument_Parse, guest::XmlDocument_Parse);
  const std::string text = "<screens count='2'><item/></screens>\n";
  PutString(kText, text);
  ctx().r3.u64 = doc_;
  ctx().r4.u64 = kText;
  ctx().r5.u64 = 0;
  ctx().r6.u64 = 0;
  CallGuest(guest::addr::Xml_ParseText);
  EXPECT_EQ(ctx().r3.u32, kText + uint32_t(text.size())) << "the position where parsing ended";
  EXPECT_FALSE(HasError()) << ErrorId();
  const auto top = Children(doc_);
  ASSERT_EQ(top.size(), 1u);
  EXPECT_EQ(Value(top[0]), "screens");
  EXPECT_EQ(Attr(top[0], "count"), "2");
  ASSERT_EQ(Children(top[0]).size(), 1u);
  EXPECT_EQ(Value(Children(top[0])[0]), "item");
}

TEST_F(XmlDocumentTest, BadInputGivesItsError) {
  struct Case {
    const char* name;
    std::string text;
    uint32_t error;  // 0: none recorded
  };
  // All cases run on the same document without clearing it, so the parse itself must reset the
  // error: "unclosed comment" expects 0 right after a case that recorded 5. An error of 0 does not
  // mean success here, since an unclosed comment and a duplicate attribute fail with -1 and record
  // nothing.
  const Case cases[] = {
      {"empty", "", 14},
      {"unclosed element", "<a><b></b>", 6},
      {"truncated text", "<a>some text", 6},
      {"truncated tag", "<a b='1' ", 7},
      {"attribute ending the text", "<a b='1'", 4},
      {"truncated attribute value", "<a b='1>", 4},
      {"missing equals", "<a b c='1'/>", 7},
      {"slash without closer", "<a / >", 8},
      {"wrong end tag", "<a></b>", 9},
      {"name cut by the end", "<abc", 5},
      {"unclosed comment", "<!-- never", 0},
      {"duplicate attribute", "<a x='1' x='2'/>", 0},
      {"bad reference", "<a x='&#xZZ;'/>", 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ParseText(c.text), -1);
    EXPECT_EQ(HasError(), c.error != 0);
    EXPECT_EQ(ErrorId(), c.error);
  }
}

// The second x overwrites the value of the first, then the parse stops, so y is never read. The
// element is already linked into the document by then and stays there.
TEST_F(XmlDocumentTest, DuplicateAttributeKeepsTheFirstWithTheSecondValue) {
  EXPECT_EQ(ParseText("<a x='1' x='2' y='3'/>"), -1);
  ASSERT_EQ(Children(doc_).size(), 1u);
  const uint32_t a = Children(doc_)[0];
  EXPECT_EQ(Attr(a, "x"), "2");
  EXPECT_EQ(Attr(a, "y"), "<none>");
}

TEST_F(XmlDocumentTest, WhiteSpaceOnlyTextBuildsNothing) {
  EXPECT_EQ(ParseText("  \n "), 4);
  EXPECT_FALSE(HasError());
  EXPECT_TRUE(Children(doc_).empty());
}

TEST_F(XmlDocumentTest, DigitAfterTheOpenerIsAnUnknownNode) {
  ParseText("<9lives>");
  ASSERT_EQ(Children(doc_).size(), 1u);
  EXPECT_EQ(Kind(Children(doc_)[0]), xml::kKindUnknown);
}

TEST_F(XmlDocumentTest, DeepNestingStopsWithAnErrorInsteadOfRunningOutOfStack) {
  // None of these elements is closed, which at small depth gives error 6. Error 4 shows that the
  // depth limit stopped the parse before the end of the text was reached.
  std::string text;
  for (int i = 0; i < 2000; ++i) text += "<a>";
  EXPECT_EQ(ParseText(text), -1);
  EXPECT_TRUE(HasError());
  EXPECT_EQ(ErrorId(), 4u);
}

TEST_F(XmlDocumentTest, NestingWithinTheLimitParses) {
  std::string text;
  for (uint32_t i = 0; i < xml::kMaxElementDepth; ++i) text += "<a>";
  for (uint32_t i = 0; i < xml::kMaxElementDepth; ++i) text += "</a>";
  ParseText(text + " ");
  EXPECT_FALSE(HasError()) << ErrorId();
}

TEST_F(XmlDocumentTest, HugeAttributeValueIsReadWhole) {
  const std::string value(100000, 'v');
  ParseText("<a big='" + value + "'/>");
  EXPECT_FALSE(HasError());
  ASSERT_EQ(Children(doc_).size(), 1u);
  EXPECT_EQ(Attr(Children(doc_)[0], "big"), value);
}

TEST_F(XmlDocumentTest, ByteOrderMarkAndDeclarationChooseUtf8) {
  // In UTF-8 mode a byte from 127 up is a name byte.
  ParseText("\xEF\xBB\xBF<n\xC3\xA9/>");
  EXPECT_FALSE(HasError());
  ASSERT_EQ(Children(doc_).size(), 1u);
  EXPECT_EQ(Value(Children(doc_)[0]), "n\xC3\xA9");
  auto call = MakeCaller();
  // Empties the tree before the second text. Both parses pass encoding 0, so the choice of mode
  // comes from the text: the mark selects UTF-8 in the first, and the declaration names another
  // encoding in the second.
  xml::XmlNode_DeleteChildren(call, base(), doc_);
  ParseText("<?xml encoding='latin1'?><n\xC3\xA9/>");
  EXPECT_EQ(ErrorId(), 7u) << "legacy mode: the name ends before the byte from 128 up, which is no attribute name";
}

TEST_F(XmlDocumentTest, FailedAllocationRecordsErrorThree) {
  // The document already exists from SetUp, so the one failing object is the node for the a
  // element. The parser returns its current position, not 0, hence offset 0 and not -1.
  FailObjectsNext(1);
  EXPECT_EQ(ParseText("<a/>"), 0) << "no node could be made: the parse stops where it stood";
  EXPECT_EQ(ErrorId(), 3u);
}

}  // namespace
