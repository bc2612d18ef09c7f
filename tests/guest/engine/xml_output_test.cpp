// Printing XML trees to a C runtime stream, writing them into strings, the markup encoder and cloning.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "guest/engine/xml/xml_document.h"
#include "guest/engine/xml/xml_node.h"
#include "guest/engine/xml/xml_output.h"
#include "guest/engine/xml/xml_parse.h"
#include "guest/engine/xml/xml_query.h"
#include "runtime/console/crt_format/format.h"
#include "tests/guest/engine/xml_test_support.h"

namespace {

namespace xml = guest::xml;
using xml_test::XmlTest;

// The address works out as 0x401E0000, which leaves 0x20000 bytes (128 KB) for the parsed text
// before 0x40200000.
constexpr uint32_t kOutputText = 0x40200000u - 0x20000u;  // the parsed text, below the heap
constexpr uint32_t kFile = 0x40180000u;                    // the FILE the printers are given
constexpr uint32_t kOutput = 0x40180100u;                  // an output XmlString
constexpr uint32_t kSource = 0x40180200u;                  // a source XmlString for the encoder
constexpr uint32_t kSourceBytes = 0x40181000u;

// Each test parses a text into doc_ or builds nodes by hand, then calls the print, write or clone
// routine through the object's own table, as the guest program would. Printed bytes come back
// through the file sink into printed_, and written ones through the string at kOutput. The fixture
// owns doc_, clone_ and that string, and its teardown frees them and then checks that no block is
// left.
class XmlOutputTest : public XmlTest {
 protected:
  void SetUp() override {
    XmlTest::SetUp();
    LayOutParserData();
    PutU8(xml::kCollapseSpaceFlag, 1);
    namespace x = guest::xml;
    // The printers and the encoder read their formats from guest memory, so the fixture has to put
    // these texts there before any tree is printed. The expected strings in the tests follow from
    // them, for example the space in " />".
    const std::pair<uint32_t, const char*> texts[] = {
        {x::kIndentText, "  "},  // three bytes at most before the comment closer
        {x::kLineBreakText, "\n"},
        {x::kAttributeSeparator, " "},      {x::kElementStartFormat, "<%s"},
        {x::kEmptyElementCloser, " />"},    {x::kEndTagFormat, "</%s>"},
        {x::kAttributeFormatPlain, "%s=\"%s\""}, {x::kAttributeFormatQuoted, "%s='%s'"},
        {x::kAttributeEquals, "="},         {x::kTextFormat, "%s"},
        {x::kCommentFormat, "<!--%s-->"},   {x::kSectionFormat, "<![CDATA[%s]]>"},
        {x::kUnknownFormat, "<%s>"},        {x::kDeclarationStart, "<?xml "},
        {x::kDeclarationEnd, "?>"},         {x::kVersionFormat, "version=\"%s\" "},
        {x::kEncodingFormat, "encoding=\"%s\" "}, {x::kStandaloneFormat, "standalone=\"%s\" "},
        {x::kVersionPrefix, "version=\""},  {x::kEncodingPrefix, "encoding=\""},
        {x::kStandalonePrefix, "standalone=\""}, {x::kFieldEnd, "\" "},
        {x::kNumericReferenceFormat, "&#x%02X;"},
    };
    for (const auto& [at, text] : texts) PutString(at, text);
    // The game's sprintf, as far as the encoder asks it: one byte into the reference format.
    Stub(guest::addr::FormatString, [this](vela::PPCContext& c, uint8_t*) {
      EXPECT_EQ(String(c.r4.u32), "&#x%02X;");
      char text[16];
      std::snprintf(text, sizeof(text), "&#x%02X;", c.r5.u32 & 0xFF);
      PutString(c.r3.u32, text);
    });
    guest::console::SetFileSink([this](uint32_t file, std::string_view bytes) {
      EXPECT_EQ(file, kFile);
      printed_ += bytes;
    });
    // The output starts as a string without a buffer, so freeing it is valid even in a test that
    // writes nothing.
    PutXmlString(kOutput, 0, 0, 0);
    auto call = MakeCaller();
    doc_ = xml::XmlDocument_Construct(call, base(), xml::AllocObject(call, base(), xml::kClassDocument));
  }
  void TearDown() override {
    // The sink holds a pointer to this fixture and must go before the fixture does.
    guest::console::SetFileSink(nullptr);
    auto call = MakeCaller();
    // A clone is linked to no document, so deleting doc_ does not reach it and it needs its own
    // delete. The check for live blocks makes sense only after these frees.
    for (uint32_t node : {doc_, clone_}) {
      if (node != 0) xml::Delete(call, base(), node);
    }
    xml::StringFree(call, base(), kOutput);
    xml::StringFree(call, base(), kSource);
    EXPECT_TRUE(Live().empty()) << "left " << Live().size() << " blocks";
    XmlTest::TearDown();
  }

  void Parse(const std::string& text) {
    PutString(kOutputText, text);
    ctx().r3.u64 = doc_;
    ctx().r4.u64 = kOutputText;
    ctx().r5.u64 = 0;
    ctx().r6.u64 = 0;
    // The object's first word is its class table, and a table entry is a four-byte guest address,
    // so the slot number is multiplied by 4.
    CallGuest(U32(U32(doc_) + 4 * xml::kSlotParse));
    // A failing ASSERT leaves this helper but not the test that called it, so the caller goes on
    // with whatever tree was built.
    ASSERT_EQ(U8(doc_ + xml::kErrorFlag), 0) << "error " << U32(doc_ + xml::kErrorId);
  }
  std::string PrintOf(uint32_t object, int32_t depth = 0) {
    printed_.clear();
    ctx().r3.u64 = object;
    ctx().r4.u64 = kFile;
    ctx().r5.s64 = depth;
    CallGuest(U32(U32(object) + 4 * xml::kSlotPrint));
    return printed_;
  }
  std::string WriteOf(uint32_t object) {
    auto call = MakeCaller();
    // Emptying the output first keeps an earlier result out of this one. The return value is a
    // copy on the host, so two calls can be compared in one expression although they share
    // kOutput.
    xml::StringFree(call, base(), kOutput);
    ctx().r3.u64 = object;
    ctx().r4.u64 = kOutput;
    CallGuest(U32(U32(object) + 4 * xml::kSlotWriteTo));
    return Text(kOutput);
  }
  // Store the result in clone_, or the new tree is never freed and the teardown check fails.
  uint32_t CloneOf(uint32_t object) {
    ctx().r3.u64 = object;
    CallGuest(U32(U32(object) + 4 * xml::kSlotClone));
    return ctx().r3.u32;
  }
  std::string Encode(const std::string& bytes, bool raw, int32_t indent = 0) {
    auto call = MakeCaller();
    xml::StringFree(call, base(), kOutput);
    PutString(kSourceBytes, bytes);
    // The source string is made by hand around fixed bytes, with the capacity one above the length
    // for the terminator: "&#" has length 2 and capacity 3.
    PutXmlString(kSource, kSourceBytes, uint32_t(bytes.size() + 1), uint32_t(bytes.size()));
    xml::Xml_EncodeText(call, ctx(), base(), kSource, kOutput, raw, indent);
    PutXmlString(kSource, 0, 0, 0);  // the bytes are the test's, not the heap's
    return Text(kOutput);
  }
  std::string Text(uint32_t string) { return String(xml::StringText(base(), string), 1u << 16); }
  std::vector<uint32_t> Children(uint32_t node) {
    std::vector<uint32_t> out;
    for (uint32_t c = U32(node + xml::kFirstChild); c != 0; c = U32(c + xml::kNext)) out.push_back(c);
    return out;
  }

  uint32_t doc_ = 0;
  // Zero means that there is no clone, and teardown then skips it.
  uint32_t clone_ = 0;
  std::string printed_;
};

constexpr const char* kFourChildren = "<?xml version=\"1.0\"?><!--note--><a x=\"1\"><b/></a><c/>";

// The document has four children: declaration, comment, a and c. Writing ends once a is out, with
// b inside it, so c is missing. Printing puts a line break after each of the four and indents b by
// one step because it lies one level deeper.
TEST_F(XmlOutputTest, WritingADocumentStopsAfterItsFirstElementWhilePrintingShowsEveryChild) {
  Parse(kFourChildren);
  EXPECT_EQ(WriteOf(doc_), "<?xml version=\"1.0\" ?><!--note--><a x=\"1\"><b /></a>");
  EXPECT_EQ(PrintOf(doc_),
            "<?xml version=\"1.0\" ?>\n"
            "<!--note-->\n"
            "<a x=\"1\">\n"
            "  <b />\n"
            "</a>\n"
            "<c />\n");
}

TEST_F(XmlOutputTest, ElementLayoutByItsChildren) {
  struct Case {
    const char* text;
    const char* printed;  // at depth 1
    const char* written;
  };
  // Printing at depth 1 starts with one indent of two spaces. An element without children closes
  // itself, and one whose single child is text stays on one line. Otherwise a child that is not
  // text goes on a new line at depth 2, text follows directly, and the end tag gets its own line.
  // Writing adds no white space between nodes.
  const Case cases[] = {
      {"<a k=\"v\" j=\"w\"/>", "  <a k=\"v\" j=\"w\" />", "<a k=\"v\" j=\"w\" />"},
      {"<a>hi</a>", "  <a>hi</a>", "<a>hi</a>"},
      {"<a>hi<b/>there</a>", "  <a>hi\n    <b />there\n  </a>", "<a>hi<b />there</a>"},
      {"<a><!--c--><![CDATA[x<y]]><!DOC></a>",
       "  <a>\n    <!--c-->\n    <![CDATA[x<y]]>\n    <!DOC>\n  </a>",
       "<a><!--c--><![CDATA[x<y]]><!DOC></a>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    auto call = MakeCaller();
    // The document is shared by all cases, so it is emptied first and child 0 is then the element
    // of the current case.
    xml::XmlNode_DeleteChildren(call, base(), doc_);
    Parse(c.text);
    const uint32_t a = Children(doc_).at(0);
    EXPECT_EQ(PrintOf(a, 1), c.printed);
    EXPECT_EQ(WriteOf(a), c.written);
  }
}

// The parser stores the decoded values, and the output picks the delimiter from them. The value of
// x contains a double quote, so it is put in single quotes; that of y has just an apostrophe and
// stays in double quotes. Encoding is separate from that choice, so both kinds of quote become
// references either way.
TEST_F(XmlOutputTest, AValueWithADoubleQuoteGoesInSingleQuotesWithTheQuoteStillEncoded) {
  Parse("<a x='say \"hi\" &amp; go' y=\"it's\"/>");
  const uint32_t a = Children(doc_).at(0);
  EXPECT_EQ(WriteOf(a), "<a x='say &quot;hi&quot; &amp; go' y=\"it&apos;s\" />");
  EXPECT_EQ(PrintOf(a), "<a x='say &quot;hi&quot; &amp; go' y=\"it&apos;s\" />");
}

TEST_F(XmlOutputTest, TheEncoderReplacesMarkupAndControlBytes) {
  struct Case {
    const char* name;
    std::string bytes;
    bool raw;
    int32_t indent;
    std::string encoded;
  };
  // An ampersand followed by "#x" is taken as a finished reference and copied up to its semicolon
  // or the end of the text; any other becomes "&amp;" unless raw is set. Raw also keeps quotes,
  // tabs and line feeds, and adds as many tabs after a line feed as the indent says, two in the
  // case here. High bytes must be compared as unsigned: 0xC3 taken as signed is -61 and would pass
  // for a control byte.
  const Case cases[] = {
      {"markup", "a<b>&c\"'", false, 0, "a&lt;b&gt;&amp;c&quot;&apos;"},
      {"tab and line feed become references", "x\ty\nz", false, 2, "x&#x09;y&#x0A;z"},
      {"other control bytes", std::string("\x01\x1F", 2), false, 0, "&#x01;&#x1F;"},
      {"hexadecimal reference passes", "&#x41;B", false, 0, "&#x41;B"},
      {"decimal reference is text", "&#65;", false, 0, "&amp;#65;"},
      {"reference without its end", "&#x4", false, 0, "&#x4"},
      {"too short for a reference", "&#", false, 0, "&amp;#"},
      {"high bytes unchanged", "\xC3\xA9\xFF", false, 0, "\xC3\xA9\xFF"},
      {"raw keeps ampersand and quotes", "&\"'<", true, 0, "&\"'&lt;"},
      {"raw keeps tabs, indents after line feeds", "a\tb\nc", true, 2, "a\tb\n\t\tc"},
      {"raw still references other control bytes", std::string("\r", 1), true, 0, "&#x0D;"},
      {"empty", "", false, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Encode(c.bytes, c.raw, c.indent), c.encoded);
  }
}

// The encoding was never given, so its field is skipped completely. Each field format ends in a
// space, which is where the single space before "?>" comes from.
TEST_F(XmlOutputTest, DeclarationFieldsOnlyWhenSet) {
  Parse("<?xml version=\"1.0\" standalone=\"no\"?>");
  const uint32_t d = Children(doc_).at(0);
  EXPECT_EQ(PrintOf(d), "<?xml version=\"1.0\" standalone=\"no\" ?>");
  EXPECT_EQ(WriteOf(d), "<?xml version=\"1.0\" standalone=\"no\" ?>");
}

TEST_F(XmlOutputTest, ACloneCopiesTheSubtreeWithItsClassesUnlinked) {
  Parse("<a x=\"1\" y=\"2\">t<!--c--><b z=\"3\"/><![CDATA[s]]><!u></a>");
  const uint32_t a = Children(doc_).at(0);
  // This value is set by hand to show that the clone takes over the user data, while its position
  // and its links to other nodes are reset.
  PutU32(a + xml::kUserData, 0x1234u);
  clone_ = CloneOf(a);
  ASSERT_NE(clone_, 0u);
  EXPECT_EQ(U32(clone_ + xml::kParent), 0u);
  EXPECT_EQ(U32(clone_ + xml::kNext), 0u);
  EXPECT_EQ(U32(clone_ + xml::kPrev), 0u);
  EXPECT_EQ(U32(clone_ + xml::kRow), 0xFFFFFFFFu);
  EXPECT_EQ(U32(clone_ + xml::kColumn), 0xFFFFFFFFu);
  EXPECT_EQ(U32(clone_ + xml::kUserData), 0x1234u);
  EXPECT_EQ(WriteOf(clone_), WriteOf(a));
  const auto copied = Children(clone_);
  const auto original = Children(a);
  ASSERT_EQ(copied.size(), original.size());
  for (size_t i = 0; i < copied.size(); ++i) {
    EXPECT_NE(copied[i], original[i]);
    // The first word of a node is its class table, so equal words mean that the copied child is of
    // the same class.
    EXPECT_EQ(U32(copied[i]), U32(original[i])) << "child " << i << " keeps its class";
    EXPECT_EQ(U32(copied[i] + xml::kParent), clone_);
  }
  for (uint32_t attr = xml::AttributeSetFirst(base(), clone_ + xml::kAttributeSet); attr != 0;
       attr = xml::XmlAttribute_Next(base(), attr)) {
    EXPECT_EQ(U32(attr + xml::kAttrDocument), 0u) << "a clone belongs to no document yet";
  }
}

TEST_F(XmlOutputTest, ADocumentCloneKeepsItsErrorTextButNotItsErrorIdOrPosition) {
  Parse("<a/>");
  // The error is written into the fields directly, and after Parse, because Parse requires the
  // error flag to be clear.
  PutU8(doc_ + xml::kErrorFlag, 1);
  PutU32(doc_ + xml::kErrorId, 6);
  PutU32(doc_ + xml::kErrorRow, 3);
  PutU32(doc_ + xml::kErrorColumn, 4);
  PutString(0x40190000u, "broken");
  auto call = MakeCaller();
  xml::XmlString_Assign(call, base(), doc_ + xml::kErrorText, 0x40190000u);
  clone_ = CloneOf(doc_);
  ASSERT_NE(clone_, 0u);
  EXPECT_EQ(U8(clone_ + xml::kErrorFlag), 1);
  EXPECT_EQ(Text(clone_ + xml::kErrorText), "broken");
  EXPECT_EQ(U32(clone_ + xml::kErrorId), 0u);
  EXPECT_EQ(U32(clone_ + xml::kErrorRow), 0u);
  EXPECT_EQ(U32(clone_ + xml::kErrorColumn), 0u);
  EXPECT_EQ(WriteOf(clone_), "<a />");
}

TEST_F(XmlOutputTest, ADeclarationCloneOfEmptyFieldsHasNoBuffers) {
  auto call = MakeCaller();
  const uint32_t d = xml::XmlDeclaration_Construct(base(), xml::AllocObject(call, base(), xml::kClassDeclaration));
  // Linking the declaration into doc_ hands it to the document, which frees it at teardown.
  xml::XmlNode_AppendChild(base(), doc_, d);
  clone_ = CloneOf(d);
  ASSERT_NE(clone_, 0u);
  for (uint32_t field : {xml::kVersion, xml::kEncoding, xml::kStandalone}) {
    EXPECT_EQ(U32(clone_ + field + xml::kStrCapacity), 0u);
  }
}

TEST_F(XmlOutputTest, ClonesThatCannotBeMade) {
  Parse("<a><!--x--><b/></a>");
  const uint32_t a = Children(doc_).at(0);
  // One failed allocation is enough, since the element's own record is the first thing the clone
  // needs.
  FailObjectsNext(1);
  EXPECT_EQ(CloneOf(a), 0u) << "no record, no clone";
  // A child whose clone is 0 is left out; the rest is copied.
  constexpr uint32_t kNoClone = 0x82FF2000u;
  Stub(kNoClone, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 0; });
  // Replacing the clone entry in the comment class's table affects comments and leaves elements
  // alone, so b is still copied.
  PutU32(xml::kVtComment + 4 * xml::kSlotClone, kNoClone);
  clone_ = CloneOf(a);
  ASSERT_NE(clone_, 0u);
  EXPECT_EQ(WriteOf(clone_), "<a><b /></a>");
}

}  // namespace
