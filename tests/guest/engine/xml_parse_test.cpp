// Character-level rules of the XML reader's parser.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "guest/engine/xml/xml_node.h"
#include "guest/engine/xml/xml_parse.h"
#include "tests/guest/engine/xml_test_support.h"

namespace {

namespace xml = guest::xml;
using xml_test::XmlTest;

constexpr uint32_t kPos = 0x40020000u;     // the text under test
constexpr uint32_t kEnd = 0x40021000u;     // an end text or prefix
// The buffer has 16 bytes before the length word at kLenOut; the longest result expected in these
// tests is four bytes.
constexpr uint32_t kOut = 0x40022000u;     // an output buffer
constexpr uint32_t kLenOut = 0x40022010u;  // a length word
constexpr uint32_t kStr = 0x40023000u;     // an XmlString
constexpr uint32_t kState = 0x40024000u;   // a parse state

class XmlParseTest : public XmlTest {
 protected:
  void SetUp() override {
    XmlTest::SetUp();
    LayOutParserData();
  }
  // The length word decides how much is read, so a result of no bytes compares equal to an empty
  // list whatever the buffer still holds.
  std::vector<uint8_t> Out() { return Bytes(kOut, U32(kLenOut)); }
  std::string Str(uint32_t s) { return String(xml::StringText(base(), s)); }
  // The stamp is the address in the text up to which row and column have been counted; the next
  // advance starts from there.
  void PutState(int32_t row, int32_t column, uint32_t stamp, int32_t tab) {
    PutWords(kState, {uint32_t(row), uint32_t(column), stamp, uint32_t(tab)});
  }
};

// In UTF-8 the bytes from 127 up count as letters, which lets names contain parts of longer
// sequences without decoding them. The legacy encoding gives 0xC3 no such treatment. Bytes 0xA0
// and 0x85 are spaces in some character sets but not here.
TEST_F(XmlParseTest, CharacterClasses) {
  for (uint8_t b : {uint8_t(' '), uint8_t('\t'), uint8_t('\n'), uint8_t('\r'), uint8_t('\v'), uint8_t('\f')})
    EXPECT_TRUE(xml::Xml_IsSpace(b)) << int(b);
  for (uint8_t b : {uint8_t('a'), uint8_t(0), uint8_t(0xA0), uint8_t(0x85)})
    EXPECT_FALSE(xml::Xml_IsSpace(b)) << int(b);
  EXPECT_TRUE(xml::Xml_IsAlpha(0xC3, xml::kEncodingUtf8));
  EXPECT_TRUE(xml::Xml_IsAlpha(127, xml::kEncodingUtf8));
  EXPECT_FALSE(xml::Xml_IsAlpha(0xC3, xml::kEncodingLegacy));
  EXPECT_FALSE(xml::Xml_IsAlpha('1', xml::kEncodingUtf8));
  EXPECT_TRUE(xml::IsAlphaNum('1', xml::kEncodingUnknown));
  EXPECT_FALSE(xml::IsAlphaNum('-', xml::kEncodingUtf8));
}

TEST_F(XmlParseTest, Xml_SkipSpace) {
  struct Case {
    std::vector<uint8_t> text;
    uint32_t encoding;
    int32_t offset;  // -1: returns 0
  };
  // Encoding 1 behaves as UTF-8 and also skips three special three-byte sequences: EF BB BF, EF BF
  // BE and EF BF BF. So a mark and a space give 3 + 1 = 4, and two marks give 6. Under encoding 2
  // the same bytes are ordinary text. A text that is empty from the start returns 0, but one that
  // runs out after its spaces returns the address of its terminator.
  const Case cases[] = {
      {{0}, 0, -1},
      {{' ', ' ', 0}, 0, 2},
      {{' ', '\n', 'a', 0}, 0, 2},
      {{0xEF, 0xBB, 0xBF, ' ', 'a', 0}, 1, 4},
      {{0xEF, 0xBF, 0xBE, 0xEF, 0xBF, 0xBF, 'a', 0}, 1, 6},
      {{0xEF, 0xBB, 0xBF, 'a', 0}, 2, 0},
      {{0xEF, 0xBB, 0}, 1, 0},
  };
  for (const Case& c : cases) {
    PutBytes(kPos, c.text);
    const uint32_t r = xml::Xml_SkipSpace(base(), kPos, c.encoding);
    EXPECT_EQ(r, c.offset < 0 ? 0u : kPos + uint32_t(c.offset)) << c.text.size();
  }
  EXPECT_EQ(xml::Xml_SkipSpace(base(), 0, 0), 0u);
}

TEST_F(XmlParseTest, Xml_MatchPrefix) {
  struct Case {
    const char* text;
    const char* prefix;
    bool ignore;
    bool match;
  };
  // An empty prefix matches as long as there is text to match against; with an empty text even
  // that fails.
  const Case cases[] = {
      {"<?XML version", "<?xml", true, true}, {"<?XML version", "<?xml", false, false},
      {"<!--", "<!--", false, true},          {"<!", "<!--", false, false},
      {"abc", "", false, true},               {"", "", false, false},
  };
  for (const Case& c : cases) {
    PutString(kPos, c.text);
    PutString(kEnd, c.prefix);
    EXPECT_EQ(xml::Xml_MatchPrefix(base(), kPos, kEnd, c.ignore), c.match) << c.text << " / " << c.prefix;
  }
  // The two bytes differ by 0x20, just as capital and small ASCII letters do, so case folding that
  // went beyond ASCII would wrongly match them.
  PutBytes(kPos, {0xC4, 0});
  PutBytes(kEnd, {0xE4, 0});
  EXPECT_FALSE(xml::Xml_MatchPrefix(base(), kPos, kEnd, true)) << "bytes from 128 up compare exactly";
  EXPECT_FALSE(xml::Xml_MatchPrefix(base(), 0, kEnd, false));
}

TEST_F(XmlParseTest, Xml_ScanName) {
  struct Case {
    const char* text;
    const char* name;
    int32_t after;  // -1: returns 0
  };
  // A name must begin with a letter or an underscore, so a digit or a hyphen in front fails,
  // although hyphen, point and colon are accepted further on. The string at kStr is shared by the
  // cases: "9tag" expects it empty after "tag" was stored, so a failed scan must also clear it.
  const Case cases[] = {{"_a-b.c:d=1", "_a-b.c:d", 8}, {"tag>", "tag", 3}, {"9tag", "", -1}, {"", "", -1},
                        {"-x", "", -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    PutString(kPos, c.text);
    auto call = MakeCaller();
    const uint32_t r = xml::Xml_ScanName(call, ctx(), base(), kPos, kStr, 0);
    EXPECT_EQ(r, c.after < 0 ? 0u : kPos + uint32_t(c.after));
    EXPECT_EQ(Str(kStr), c.name);
  }
}

TEST_F(XmlParseTest, Xml_Utf32ToUtf8) {
  struct Case {
    uint32_t cp;
    std::vector<uint8_t> bytes;
  };
  // The length grows with the code point. For 0xE9 the upper bits give 0xC0 | 3 = 0xC3 and the low
  // six give 0x80 | 0x29 = 0xA9. From 0x200000 the value no longer fits in four bytes, and the
  // reported length is 0.
  const Case cases[] = {{0x41, {0x41}},
                        {0xE9, {0xC3, 0xA9}},
                        {0x20AC, {0xE2, 0x82, 0xAC}},
                        {0x1F600, {0xF0, 0x9F, 0x98, 0x80}},
                        {0x200000, {}}};
  for (const Case& c : cases) {
    xml::Xml_Utf32ToUtf8(base(), c.cp, kOut, kLenOut);
    EXPECT_EQ(Out(), c.bytes) << c.cp;
  }
}

TEST_F(XmlParseTest, Xml_DecodeReference) {
  struct Case {
    const char* text;
    uint32_t encoding;
    std::vector<uint8_t> out;
    int32_t after;  // -1: returns 0
  };
  // The last number is how many bytes the reference takes up. A numeric one needs its semicolon
  // and valid digits or the call returns 0, yet "&#x;" passes and yields a zero byte. In encoding
  // 2 just the low byte is kept, so 0x20AC becomes 0xAC. A name that is not known yields the
  // ampersand alone and moves on one byte, leaving the rest to be read as text.
  const Case cases[] = {
      {"&#x41;", 0, {0x41}, 6},
      {"&#65;", 1, {0x41}, 5},
      {"&#x20AC;", 1, {0xE2, 0x82, 0xAC}, 8},
      {"&#x20ac;", 2, {0xAC}, 8},
      {"&#x;", 0, {0}, 4},
      {"&#x4g;", 0, {}, -1},
      {"&#x", 0, {}, -1},
      {"&#12", 0, {}, -1},
      {"&#1a;", 0, {}, -1},
      {"&#x200000;", 1, {}, 10},
      {"&lt;x", 0, {'<'}, 4},
      {"&apos;", 0, {'\''}, 6},
      {"&nbsp;", 0, {'&'}, 1},
      {"&", 0, {'&'}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    PutString(kPos, c.text);
    const uint32_t r = xml::Xml_DecodeReference(base(), kPos, kOut, kLenOut, c.encoding);
    EXPECT_EQ(r, c.after < 0 ? 0u : kPos + uint32_t(c.after));
    if (c.after >= 0) EXPECT_EQ(Out(), c.out);
  }
}

TEST_F(XmlParseTest, Xml_ScanChar) {
  struct Case {
    std::vector<uint8_t> text;
    uint32_t encoding;
    std::vector<uint8_t> out;
    int32_t after;
  };
  // Under encoding 1 the lead byte sets the length, 2 for 0xC3 and 3 for 0xE2, while encoding 2
  // takes a single byte. An ampersand is decoded as a reference, so "&gt;" uses four bytes to give
  // one.
  const Case cases[] = {
      {{'a', 0}, 1, {'a'}, 1},
      {{0xC3, 0xA9, 'x', 0}, 1, {0xC3, 0xA9}, 2},
      {{0xC3, 0xA9, 0}, 2, {0xC3}, 1},
      {{0xA9, 0}, 1, {}, -1},             // cannot lead a sequence
      {{0xE2, 0x82, 0}, 1, {}, -1},       // cut short by the end of the text
      {{'&', 'g', 't', ';', 0}, 1, {'>'}, 4},
  };
  for (const Case& c : cases) {
    PutBytes(kPos, c.text);
    const uint32_t r = xml::Xml_ScanChar(base(), kPos, kOut, kLenOut, c.encoding);
    EXPECT_EQ(r, c.after < 0 ? 0u : kPos + uint32_t(c.after)) << c.text.size();
    if (c.after >= 0) EXPECT_EQ(Out(), c.out);
  }
}

TEST_F(XmlParseTest, ParseStateAdvanceCountsRowsColumnsAndTabStops) {
  struct Case {
    const char* name;
    std::vector<uint8_t> text;
    uint32_t encoding;
    int32_t start_column;
    int32_t row, column;
  };
  // A tab moves to the next multiple of the tab size: with 4, column 5 goes to 8 and column 8 to
  // 12. CR LF and LF CR are one line break, CR CR is two. In encoding 1 a sequence counts as one
  // column and the byte order mark as none; in encoding 2 each byte counts.
  const Case cases[] = {
      {"tab from 5", {'\t', 0}, 0, 5, 0, 8},
      {"tab from 8", {'\t', 0}, 0, 8, 0, 12},
      {"lf cr", {'\n', '\r', 'a', 0}, 0, 3, 1, 1},
      {"cr lf", {'\r', '\n', 'a', 0}, 0, 3, 1, 1},
      {"cr cr", {'\r', '\r', 0}, 0, 0, 2, 0},
      {"bom", {0xEF, 0xBB, 0xBF, 'a', 0}, 1, 0, 0, 1},
      {"other ef", {0xEF, 0x80, 0x80, 'a', 0}, 1, 0, 0, 2},
      {"ef legacy", {0xEF, 0xBB, 0xBF, 0}, 2, 0, 0, 3},
      {"two-byte", {0xC3, 0xA9, 'a', 0}, 1, 0, 0, 2},
      {"ef before the end", {'a', 0xEF, 0xBB, 0}, 1, 0, 0, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PutBytes(kPos, c.text);
    PutState(0, c.start_column, kPos, 4);
    // The list's last byte is the terminator, so the target is the address just past the visible
    // text.
    const uint32_t target = kPos + uint32_t(c.text.size()) - 1;
    xml::XmlParseState_Advance(base(), kState, target, c.encoding);
    EXPECT_EQ(int32_t(U32(kState + xml::kStateRow)), c.row);
    EXPECT_EQ(int32_t(U32(kState + xml::kStateColumn)), c.column);
    EXPECT_EQ(U32(kState + xml::kStateStamp), target);
  }
}

// In the first call the target lies beyond a zero byte, and the state stays exactly as it was,
// row, column and stamp alike. In the second the tab size is 0, which turns counting off.
TEST_F(XmlParseTest, ParseStateAdvanceStopsAtAZeroAndWithoutATabSize) {
  PutBytes(kPos, {'a', 0, 'b'});
  PutState(2, 3, kPos, 4);
  const auto snap = Snapshot();
  xml::XmlParseState_Advance(base(), kState, kPos + 3, 0);
  EXPECT_TRUE(snap.Changes().empty());
  PutState(0, 0, kPos, 0);
  xml::XmlParseState_Advance(base(), kState, kPos + 1, 0);
  EXPECT_EQ(U32(kState + xml::kStateStamp), kPos);
}

TEST_F(XmlParseTest, ScanTextKeepsOrCollapsesWhiteSpace) {
  struct Case {
    const char* name;
    const char* text;
    bool collapse;
    uint8_t flag;
    const char* value;
  };
  // Collapsing needs both the argument and the global flag. It drops white space at both ends and
  // reduces a run inside to one character, a line feed if the run contains one: the run between a
  // and b becomes "\n", the one between b and c a space. A "<" that comes from "&lt;" does not end
  // the text.
  const Case cases[] = {
      {"collapse", "  a \n  b  c  <", true, 1, "a\nb c"},
      {"flag off keeps all", "  a \n b<", true, 0, "  a \n b"},
      {"argument off keeps all", " a  b <", false, 1, " a  b "},
      {"references", "a&amp;b&#x41;<", false, 0, "a&bA"},
      {"references collapsed", " &lt; x <", true, 1, "< x"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PutString(kPos, c.text);
    PutString(kEnd, "<");
    PutU8(xml::kCollapseSpaceFlag, c.flag);
    auto call = MakeCaller();
    const uint32_t r = xml::Xml_ScanText(call, ctx(), base(), kPos, kStr, c.collapse, kEnd, false, 0);
    EXPECT_EQ(Str(kStr), c.value);
    // The returned address lies after the end text, not at it.
    EXPECT_EQ(r, kPos + uint32_t(std::string(c.text).size()));
  }
}

TEST_F(XmlParseTest, ScanTextThatNeverMeetsItsEndFails) {
  PutString(kEnd, "-->");
  for (bool collapse : {false, true}) {
    for (const char* text : {"never closed", "bad &#xZ; ref"}) {
      PutString(kPos, text);
      PutU8(xml::kCollapseSpaceFlag, 1);
      auto call = MakeCaller();
      EXPECT_EQ(xml::Xml_ScanText(call, ctx(), base(), kPos, kStr, collapse, kEnd, false, 0), 0u) << text;
    }
  }
  auto call = MakeCaller();
  EXPECT_EQ(xml::Xml_ScanText(call, ctx(), base(), 0, kStr, false, kEnd, false, 0), 0u);
}

TEST_F(XmlParseTest, XmlText_IsBlank) {
  auto call = MakeCaller();
  const uint32_t node = xml::XmlNode_Construct(base(), 0x40030000u, xml::kKindText);
  // A node with no value at all counts as blank.
  EXPECT_TRUE(xml::XmlText_IsBlank(base(), node));
  for (auto [text, blank] : {std::pair{" \t\r\n", true}, std::pair{" x ", false}}) {
    PutString(kPos, text);
    xml::XmlString_Assign(call, base(), node + xml::kValue, kPos);
    EXPECT_EQ(xml::XmlText_IsBlank(base(), node), blank) << text;
  }
}

TEST_F(XmlParseTest, SetErrorKeepsTheFirstError) {
  auto call = MakeCaller();
  const uint32_t doc = xml::XmlDocument_Construct(call, base(), 0x40030000u);
  PutString(kPos, "<a>\n  <b");
  PutState(0, 0, kPos, 4);
  // Offset 6 is the second "<". Counting from row 0 and column 0, the line feed at offset 3 gives
  // row 1 and the two spaces give column 2.
  xml::XmlDocument_SetError(call, base(), doc, 9, kPos + 6, kState, 0);
  EXPECT_EQ(U8(doc + xml::kErrorFlag), 1u);
  EXPECT_EQ(U32(doc + xml::kErrorId), 9u);
  EXPECT_EQ(Str(doc + xml::kErrorText), "error 9");
  EXPECT_EQ(U32(doc + xml::kErrorRow), 1u);
  EXPECT_EQ(U32(doc + xml::kErrorColumn), 2u);
  // The whole record is compared, so a later error may not alter even one field while the first
  // still stands.
  const auto before = Bytes(doc, xml::kDocumentSize);
  xml::XmlDocument_SetError(call, base(), doc, 4, kPos + 1, kState, 0);
  EXPECT_EQ(Bytes(doc, xml::kDocumentSize), before);

  // Clearing is what lets the next error be recorded. Without a text position, or without a parse
  // state in the last call, there is nothing to count from, and row and column become -1.
  xml::XmlDocument_ClearError(call, base(), doc);
  xml::XmlDocument_SetError(call, base(), doc, 2, 0, kState, 0);
  EXPECT_EQ(U32(doc + xml::kErrorRow), 0xFFFFFFFFu);
  EXPECT_EQ(U32(doc + xml::kErrorColumn), 0xFFFFFFFFu);
  xml::XmlDocument_ClearError(call, base(), doc);
  xml::XmlDocument_SetError(call, base(), doc, 3, kPos, 0, 0);
  EXPECT_EQ(U32(doc + xml::kErrorRow), 0xFFFFFFFFu);
}

}  // namespace
