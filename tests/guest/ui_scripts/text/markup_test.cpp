// The text markup compiler with the game's tag handlers, the line splitter and the text replacements.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/guest/ui_scripts/text/text_support.h"
#include "tests/support/guest_strtok.h"

namespace {

using namespace text_test;

// Compiles tagged text in guest memory, where the result replaces the source, and compares the
// bytes and the segment list that come out. SetUp builds a tag table whose rows carry a name, an
// id, a handler address and a skip word, and installs a handler at the address in its row. Compile
// writes the text, runs the compiler and reads the segments back up to their end mark. Further
// tests cover the size of the segment array, the line splitter and the replacements, which also
// edit the text in place.
constexpr uint32_t kHandlers = 0x82FE0000u;
constexpr uint32_t kText = 0x42000000u, kSegments = 0x42100000u;

class MarkupTest : public TextTest {
 protected:
  void SetUp() override {
    TextTest::SetUp();
    Stub(addr::Console_strtok, strtok_);
    Stub(addr::Stub_ReturnZero, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 0; });
    PutString(tl::kWordS7, "DEFAULT");
    PutString(tl::kWordS8, "SELECTED");
    // A token ends at a space or at the closing bracket, so a tag's argument comes out without the
    // bracket.
    PutString(tl::kTokenDelimiters, " ]");
    PutString(tl::kHashCode3Special, "none");
    PutString(tl::kValueFormat, "%x");
    PutString(tl::kFloatFormat, "%f");
    PutFloat(tl::kFloatDefault, 0.0f);
    const struct {
      const char* name;
      uint32_t id, skip;
      vela::PPCFunc* handler;
    } tags[] = {
        {"X", 40, 0, tl::MarkupTag_Code4},       {"Y", 41, 0, tl::MarkupTag_Code5},
        {"BTN", 42, 1, tl::MarkupTag_HashCode2}, {"ICON", 43, 1, tl::MarkupTag_HashCode3},
        {"P", 44, 0, tl::MarkupTag_Plain},       {"COL", 45, 1, tl::MarkupTag_Value},
        {"NAME", 46, 1, tl::MarkupTag_NamedLookup}, {"SCALE", 47, 0, tl::MarkupTag_Float},
    };
    uint32_t i = 0;
    for (const auto& t : tags) {
      // A row's position also gives its handler address: SCALE, in row 7, gets 0x82FE0070. Later
      // tests borrow the BTN handler as kHandlers + 0x20, so the order of the rows matters.
      const uint32_t entry = tl::kMarkupTags + tl::kMarkupTagSize * i;
      PutWords(entry, {Text(t.name), t.id, kHandlers + 0x10 * i, t.skip});
      Install(kHandlers + 0x10 * i, t.handler);
      ++i;
    }
    PutU32(tl::kMarkupTagCount, i);
  }
  // Compiles the text; returns the compiled bytes and fills `segments` with (id, offset, value) triples.
  std::vector<uint8_t> Compile(const std::string& text, std::vector<std::vector<uint32_t>>& segments) {
    PutString(kText, text);
    guest::Caller call(ctx(), base(), addr::StringTable_LoadLanguage);
    tl::TextMarkup_Compile(call, base(), kText, kSegments);
    segments.clear();
    // Segments are 12 bytes long, and the closing one, with id 0xFFFFFFFF, is stored as well; the
    // vector therefore holds one more item than there were tags.
    for (uint32_t s = kSegments;; s += 12) {
      segments.push_back({U32(s), U32(s + 4), U32(s + 8)});
      if (U32(s) == 0xFFFFFFFFu) break;
    }
    // The closing segment's offset is the length of the compiled text, so a NUL must stand there.
    const uint32_t length = segments.back()[1];
    EXPECT_EQ(U8(kText + length), 0u);
    return Bytes(kText, length);
  }
  // A fixture member, so a test starts with a fresh tokenizer and no position left over from
  // another test.
  pugil::testing::GuestStrtok strtok_;
};

std::vector<uint8_t> B(const std::string& s) { return {s.begin(), s.end()}; }

TEST_F(MarkupTest, TagsBecomeControlBytesAndSegments) {
  std::vector<std::vector<uint32_t>> segments;
  EXPECT_EQ(Compile("abcdef[X]ghij", segments), B("abcdef\x04ghij"));
  ASSERT_EQ(segments.size(), 2u);
  EXPECT_EQ(segments[0], (std::vector<uint32_t>{40, 6, 0}));
  EXPECT_EQ(segments[1][0], 0xFFFFFFFFu);
  // Six letters, one control byte and four letters make 11.
  EXPECT_EQ(segments[1][1], 11u);

  const uint32_t h = Crc("START");
  // The first two items are padding that the comparison skips. What counts is the control byte 2,
  // the hash with its high byte first, and the text after the tag.
  std::vector<uint8_t> want = {'[', 'a', 0x02, uint8_t(h >> 24), uint8_t(h >> 16), uint8_t(h >> 8), uint8_t(h), '!'};
  EXPECT_EQ(Compile("[[BTN START]!", segments), std::vector<uint8_t>(want.begin() + 2, want.end()))
      << "a bracket at the very start opens a tag (its unknown name dropped)";
  EXPECT_EQ(Compile("a\\[BTN START]!", segments), B("a[BTN START]!")) << "an escaped bracket stays text";
  // Nothing but the closing segment is left, so the escaped bracket opened no tag.
  EXPECT_EQ(segments.size(), 1u);
  EXPECT_EQ(Compile("x[BTN START]y", segments)[1], 0x02);
  EXPECT_EQ(segments[0][2], h);
  EXPECT_EQ(Compile("x[BTN DEFAULT]y", segments), B("x\x01y")) << "the special word hashes itself, writes nothing";
  EXPECT_EQ(segments[0][2], Crc("DEFAULT"));
  EXPECT_EQ(Compile("x[ICON DEFAULT]y", segments), B("x\x01y"));
  // The same argument as for BTN gives another value here: this handler hashes its own special
  // word, "none".
  EXPECT_EQ(segments[0][2], Crc("none"));
  EXPECT_EQ(Compile("[Y][P]", segments), B("\x05\x01"));
  // Offsets count compiled bytes: [Y] shrank to a single byte, so [P] sits at 1.
  EXPECT_EQ(segments[1], (std::vector<uint32_t>{44, 1, 0}));
  EXPECT_EQ(Compile("[COL ff8]", segments), B("\x01"));
  EXPECT_EQ(segments[0][2], 0xFF8u);
  EXPECT_EQ(Compile("[COL SELECTED]", segments)[0], 0x01);
  // The special word gives a fixed value instead of being read as hexadecimal.
  EXPECT_EQ(segments[0][2], 0x01010102u);
  EXPECT_EQ(Compile("[COL zz]", segments)[0], 0x01);
  // "zz" is not a hexadecimal number, and the value falls back to 0.
  EXPECT_EQ(segments[0][2], 0u);
  EXPECT_EQ(Compile("[NAME hero]", segments), B("\x01"));
  EXPECT_EQ(CallsTo(addr::HashName).back().r3() != 0, true);
  EXPECT_EQ(String(CallsTo(addr::HashName).back().r3()), "hero");
  EXPECT_EQ(Compile("[SCALE = 1.5]", segments), B("\x01"));
  // The value is stored as the bits of a 32-bit float; 0x3FC00000 is 1.5.
  EXPECT_EQ(segments[0][2], 0x3FC00000u);
  EXPECT_EQ(Compile("[SCALE]", segments), B("\x01"));
  EXPECT_EQ(segments[0][2], 0u) << "the default";
  EXPECT_EQ(Compile("[Q]rest", segments), B("Q]rest")) << "a name the table lacks: the bracket is dropped";
  EXPECT_EQ(Compile("end[X", segments), B("end\x04")) << "a tag without its closing bracket runs to the end";
}

TEST_F(MarkupTest, ATagTooShortForItsHashWritesNoHash) {
  PutU32(tl::kMarkupTags, Text("B"));
  PutU32(tl::kMarkupTags + tl::kTagSkip, 0);
  PutU32(tl::kMarkupTags + 8, kHandlers + 0x20);  // the HashCode2 handler under a one-letter name
  std::vector<std::vector<uint32_t>> segments;
  // The control byte and a hash need five bytes but "[Bq" has three, so writing both would overrun
  // the text. The plain byte 1 is written instead, and the hash survives in the segment.
  EXPECT_EQ(Compile("[Bq", segments), B("\x01"));
  EXPECT_EQ(segments[0][2], Crc("q"));
}

TEST_F(MarkupTest, ACutOffTagNeverReadsPastItsText) {
  std::vector<std::vector<uint32_t>> segments;
  // The separator of a tag at the text's very end is not skipped past the end into what follows it.
  PutString(kText + 6, "[X]");
  // "a[COL" ends with its NUL at index 5, directly before the planted "[X]"; reading on would add
  // a third segment.
  EXPECT_EQ(Compile("a[COL", segments), B("a\x01"));
  EXPECT_EQ(segments.size(), 2u);
  // A hash token found past the tag's first ']': reading goes on after the hash bytes, never behind the
  // writing (which would copy the text over its own end).
  PutU32(tl::kMarkupTags, Text("B"));
  PutU32(tl::kMarkupTags + tl::kTagSkip, 0);
  PutU32(tl::kMarkupTags + 8, kHandlers + 0x20);  // the HashCode2 handler under a one-letter name
  // The hash of "cdc" holds the byte ']' where reading resumes after the tag's name.
  const uint32_t h = Crc("cdc");
  // The case depends on this value: the tag's name ends at index 1, and the second hash byte is
  // written to index 2, where a compiler reading its own output would take it for the closing
  // bracket.
  ASSERT_EQ((h >> 16) & 0xFF, uint32_t(']'));
  PutString(kText, "[Bcdc");
  // Nonzero bytes right behind the NUL, so that reading on past the end would find more text to
  // copy.
  PutBytes(kText + 6, {0xEE, 0xEE, 0xEE, 0xEE});
  const auto snapshot = Snapshot();
  guest::Caller call(ctx(), base(), addr::StringTable_LoadLanguage);
  tl::TextMarkup_Compile(call, base(), kText, kSegments);
  EXPECT_EQ(Bytes(kText, 6), (std::vector<uint8_t>{0x02, uint8_t(h >> 24), uint8_t(h >> 16), uint8_t(h >> 8), uint8_t(h), 0}));
  EXPECT_EQ(U32(kSegments + 12), 0xFFFFFFFFu);
  EXPECT_EQ(U32(kSegments + 16), 5u);
  // Allows the five compiled bytes with their NUL, two segments of 12 bytes and the upper part of
  // the stack.
  const auto changes = snapshot.ChangesOutside({{kText, 6}, {kSegments, 24}, {kStackTop - 0x1000, 0x1000}});
  EXPECT_TRUE(changes.empty()) << pugil::testing::DescribeChanges(changes);
}

TEST_F(MarkupTest, SegmentArraysCountTheBrackets) {
  guest::Caller call(ctx(), base(), addr::StringTable_LoadLanguage);
  PutString(kText, "plain text");
  EXPECT_EQ(tl::TextMarkup_AllocSegments(call, base(), kText), 0u);
  EXPECT_TRUE(CallsTo(kTaggedHook).empty());
  PutString(kText, "[a] and [b");
  EXPECT_NE(tl::TextMarkup_AllocSegments(call, base(), kText), 0u);
  ASSERT_EQ(CallsTo(kTaggedHook).size(), 1u);
  // Two opening brackets and the closing segment need 3 * 12 = 36 bytes; the unclosed "[b" counts
  // too.
  EXPECT_EQ(CallsTo(kTaggedHook)[0].r3(), 36u);
  EXPECT_EQ(CallsTo(kTaggedHook)[0].r4(), tl::kTextTag);
  PutString(kText, "[X] stays");
  // Without a segment array the compiler leaves the text alone, which fits the allocator answering
  // 0 for text without brackets.
  tl::TextMarkup_Compile(call, base(), kText, 0);
  EXPECT_EQ(String(kText), "[X] stays");
}

TEST_F(MarkupTest, TheLineSplitterEndsLinesWithNul) {
  PutString(kText, "one\r\ntwo\nthree");
  // The text is 14 characters long, so this is the address of its NUL.
  const uint32_t end = kText + 14;
  const auto next = [&](uint32_t at) {
    ctx().r3.u64 = at;
    ctx().r4.u64 = end;
    CallGuest(addr::Text_NextLine);
    return ctx().r3.u32;
  };
  const uint32_t second = next(kText);
  // The line break takes two characters here, so the next line starts at 3 + 2; the carriage
  // return is cut from the line as well.
  EXPECT_EQ(second, kText + 5);
  EXPECT_EQ(String(kText), "one");
  const uint32_t third = next(second);
  EXPECT_EQ(String(second), "two");
  EXPECT_EQ(next(third), end + 1) << "no line is left";
  EXPECT_EQ(String(third), "three");
}

TEST_F(MarkupTest, ReplacementsWorkInPlace) {
  const auto replace_all = [&](const std::string& text, const std::string& from, const std::string& to) {
    PutString(kText, text);
    ctx().r3.u64 = kText;
    ctx().r4.u64 = Text(from);
    ctx().r5.u64 = Text(to);
    CallGuest(addr::Text_ReplaceAll);
    return String(kText);
  };
  EXPECT_EQ(replace_all("a--b--c", "--", "+"), "a+b+c");
  EXPECT_EQ(replace_all("abc", "x", "y"), "abc");
  EXPECT_EQ(replace_all("aaa", "a", "a"), "aaa") << "a replacement that holds the searched text ends";
  // A replacement can create a new match further left: the three a's pass the three b's in nine
  // swaps of "ab".
  EXPECT_EQ(replace_all("xaaabbby", "ab", "ba"), "xbbbaaay") << "as many rounds as it takes";
  guest::Caller call(ctx(), base(), addr::Text_ReplaceAll);
  PutString(kText, "xyz");
  // An empty search text or a null text answers 0, meaning nothing was replaced; an empty
  // replacement, below, deletes the match and answers 1.
  EXPECT_EQ(tl::Text_ReplaceFirst(call, base(), kText, Text(""), Text("q")), 0u);
  EXPECT_EQ(tl::Text_ReplaceFirst(call, base(), 0, Text("x"), Text("q")), 0u);
  EXPECT_EQ(tl::Text_ReplaceFirst(call, base(), kText, Text("y"), Text("")), 1u);
  EXPECT_EQ(String(kText), "xz");
  PutString(kText, "a--b--");
  tl::Text_ReplaceAllOnePass(base(), kText, Text("--"), Text("-"));
  EXPECT_EQ(String(kText), "a-b-");
  PutString(kText, "abc");
  tl::Text_ReplaceAllOnePass(base(), kText, Text("z"), Text(""));
  EXPECT_EQ(String(kText), "abc");
  PutWords(tl::kTextWordTable, {7, 8, 9});
  EXPECT_EQ(tl::TextWordTable_Get(base(), 2), 9u);
}

}  // namespace
