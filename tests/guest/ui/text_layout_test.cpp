// Breaking a text into lines, loading a string id's text with its tokens, and the per-frame update.
#include <gtest/gtest.h>

#include <map>

#include "guest/ui/text/routines.h"
#include "tests/support/guest_fixture.h"

namespace {

using pugil::testing::GuestTest;
namespace addr = guest::addr;

// Covers line breaking, token expansion and the update that chains them, with text, buffer and
// font built by hand in guest memory. Layout works inside the buffer at +420, turning spaces into
// line feeds and noting the widest line at +416. The second fixture adds a string source and a
// registered token table, so that loading by id can expand tokens through a provider. Stubbed
// glyphs and measures are one unit wide, which lets expected breaks be counted in characters.
constexpr uint32_t kText = 0x40010000u, kBuffer = 0x40020000u, kFont = 0x40030000u, kGlyphs = 0x40040000u;
constexpr uint32_t kFontTable = 0x40050000u, kMeasure = 0x82FE0000u, kList = 0x40060000u;
constexpr uint32_t kTokens = 0x40070000u, kProvider = 0x82FE0100u;

class TextLayoutTest : public GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    InstallTable(guest::routine_lists::ui_text);
    PutU32(kText + 420, kBuffer);
    PutU32(kText + 408, 64);
    PutU32(kText + 400, kFont);
    PutU32(kFont + 8, kGlyphs);
    PutU32(kText + 412, 0xFFFFFFFFu);
    PutFloat(0x82000AA0u, -1.0f);  // the rest value of the widest line
    // Every character but '#' has a glyph; each advances by one, a space by one too, no kerning.
    Stub(addr::GlyphSet_FindGlyph, [](vela::PPCContext& c, uint8_t* b) {
      // The address differs by character, and the byte at +8 is the advance. A '#' returns null
      // instead.
      const uint32_t glyph = 0x40041000u + 16 * c.r4.u32;
      vela::Store8(b, glyph + 8, 1);
      c.r3.u64 = c.r4.u32 == '#' ? 0 : glyph;
    });
    Stub(addr::GlyphSet_GetKerning, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 0; });
    // A measured font is reached through its own function table: the first word points at the
    // table, and the entry at +8 measures.
    PutU32(kFont, kFontTable);
    PutU32(kFontTable + 8, kMeasure);
    // The measured font: each character is one unit wide.
    Stub(kMeasure, [](vela::PPCContext& c, uint8_t* b) {
      // r5 and r6 are the first and last index, both included, hence the added 1; the width goes
      // to the address in r8.
      vela::StoreFloat(b, c.r8.u32, float(c.r6.u32 - c.r5.u32 + 1));
    });
  }
  // Kind 1 lays out with the glyph set and kind 0 with the font's own measure. The buffer is
  // rewritten for each call, since layout changes it in place.
  std::string Layout(const std::string& s, int32_t wrap, uint32_t kind) {
    PutString(kBuffer, s);
    PutU32(kFont + 4, kind);
    PutU32(kText + 404, uint32_t(wrap));
    ctx().r3.u64 = kText;
    Run(guest::UIText_Layout);
    return String(kBuffer);
  }
};

TEST_F(TextLayoutTest, AGlyphSetFontBreaksAtTheLastSpaceThatFits) {
  // The first seven characters fill the width exactly, so the space after them becomes the line
  // feed.
  EXPECT_EQ(Layout("aaa bbb ccc", 7, 1), "aaa bbb\nccc");
  EXPECT_EQ(Float(kText + 416), 7.0f);
  EXPECT_EQ(Layout("aaa bbb", 7, 1), "aaa bbb") << "exactly the wrap width fits";
  EXPECT_EQ(Layout("aa  bbbbb", 6, 1), "aa \nbbbbb") << "the later of two spaces breaks";
  EXPECT_EQ(Layout("aaaaaaaa bb", 5, 1), "aaaaaaaa bb") << "a first word too wide ends the layout";
  // Only a, b and the space add width, 3 in all, so c is the first character that does not fit.
  EXPECT_EQ(Layout("a##b c", 3, 1), "a##b\nc") << "characters without a glyph add nothing";
  PutU32(kText + 112, 0x10000);
  EXPECT_EQ(Layout("aaa bbb ccc", 3, 1), "aaa bbb ccc") << "no layout while the flag is set";
  // A skipped layout leaves no line width behind, only the rest value.
  EXPECT_EQ(Float(kText + 416), -1.0f);
}

TEST_F(TextLayoutTest, AMeasuredFontBreaksLinesByItsOwnWidths) {
  EXPECT_EQ(Layout("aaa bbb", 10, 0), "aaa bbb");
  EXPECT_EQ(Float(kText + 416), -1.0f) << "no line needed a break";
  // The measure counts its last character (the terminator of the last line, a space at a break) too.
  EXPECT_EQ(Layout("aaa bbb ccc", 7, 0), "aaa\nbbb\nccc");
  EXPECT_EQ(Float(kText + 416), 5.0f);
  // "aa " measures exactly 3 and fits; line feeds already in the text stay, the empty line
  // included.
  EXPECT_EQ(Layout("aa bb\n\ncc dd", 3, 0), "aa\nbb\n\ncc\ndd");
  EXPECT_EQ(Layout("abcdefgh", 3, 0), "abcdefgh") << "no space: the layout ends";
  EXPECT_EQ(Layout("a bcdefgh", 1, 0), "a bcdefgh") << "the search ends at the segment's start";
}

// Adds a string source keyed by id and three tokens whose provider is told apart by the argument
// in its entry.
class LoadIdTextTest : public TextLayoutTest {
 protected:
  void SetUp() override {
    TextLayoutTest::SetUp();
    Stub(addr::StringTable_GetText, [this](vela::PPCContext& c, uint8_t*) {
      // An id that a test has not listed gives an empty string.
      PutString(0x40080000u, strings_[c.r3.u32]);
      c.r3.u64 = 0x40080000u;
    });
    Stub(addr::UIText_BuildColors);
    PutString(0x40090000u, "name");
    PutString(0x40090010u, "self");
    PutString(0x40090020u, "gone");
    // An entry holds name, provider, argument, mark and longest expansion. The fourth one, with
    // its empty name, closes the table and must exist before registering walks it.
    PutWords(kTokens, {0x40090000u, kProvider, 1, 0, 10, 0x40090010u, kProvider, 2, 0, 10, 0x40090020u, kProvider,
                       3, 0, 10, 0x40090030u, 0, 0, 0, 0});
    PutString(0x40090030u, "");
    ctx().r3.u64 = kTokens;
    Run(guest::MarkupToken_Register);
    Stub(kProvider, [this](vela::PPCContext& c, uint8_t*) {
      const std::map<uint32_t, std::string> values = {{1, "Dask"}, {2, "$self"}};
      // Argument 3 plays a provider that has no text to give.
      if (c.r3.u32 == 3) {
        c.r3.u64 = 0;
        return;
      }
      PutString(0x400A0000u + 0x100 * c.r3.u32, values.at(c.r3.u32));
      c.r3.u64 = 0x400A0000u + 0x100 * c.r3.u32;
    });
  }
  // Returns 1 when at least one token was replaced and 0 otherwise, as the cases below show.
  uint32_t Load(uint32_t id) {
    PutU32(kText + 412, id);
    ctx().r3.u64 = kText;
    Run(guest::UIText_LoadIdText);
    return ctx().r3.u32;
  }
  std::map<uint32_t, std::string> strings_;
};

TEST_F(LoadIdTextTest, TokensAreReplacedByTheirProvidersTexts) {
  strings_ = {{5, "hi $name!"}, {6, "x $nobody y"}, {7, "a$gone."}, {8, "plain"}};
  EXPECT_EQ(Load(5), 1u);
  EXPECT_EQ(String(kBuffer), "hi Dask!");
  // The character count is that of the expanded text, not of the source string.
  EXPECT_EQ(U32(kText + 388), 8u);
  EXPECT_EQ(CallsTo(addr::UIText_BuildColors).size(), 1u);
  EXPECT_EQ(Load(6), 0u);
  EXPECT_EQ(String(kBuffer), "x $nobody y");
  EXPECT_EQ(Load(7), 1u);
  EXPECT_EQ(String(kBuffer), "a.") << "a provider that gives nothing removes its token";
  EXPECT_EQ(Load(0xFFFFFFFFu), 0u);
  // A capacity of 4 leaves room for three characters and the terminator.
  PutU32(kText + 408, 4);
  EXPECT_EQ(Load(8), 0u);
  EXPECT_EQ(String(kBuffer), "pla") << "cut to the capacity";
}

TEST_F(LoadIdTextTest, AProviderThatNamesItsOwnTokenStopsAfterTheLastPass) {
  strings_ = {{9, "$self"}};
  EXPECT_EQ(Load(9), 1u);
  EXPECT_EQ(String(kBuffer), "$self");
  // The replacement brings the same token back, so another pass finds it again; after 16 passes
  // the text stays as it is.
  EXPECT_EQ(CallsTo(kProvider).size(), 16u);
}

TEST_F(LoadIdTextTest, EventsAfterATokenMoveWithTheText) {
  strings_ = {{5, "ab$name\x01z"}};
  PutWords(kList, {0, 99, 0, 0xFFFFFFFFu, 0, 0});
  PutU32(kText + 376, kList);
  EXPECT_EQ(Load(5), 1u);
  EXPECT_EQ(String(kBuffer), "abDask\x01z");
  // Before the expansion the marker byte stood at index 7; "Dask" is one character shorter than
  // "$name", which moves it to 6.
  EXPECT_EQ(U32(kList + 4), 6u) << "the marker's position after the expansion";
}

TEST_F(LoadIdTextTest, TheUpdateRunsItsStepsInOrder) {
  // With the steps stubbed, what is left to check is the update's own work: the order of calls,
  // the clock and the flags.
  for (uint32_t a : {addr::UIElement_DrawChildren, addr::UIText_SetStringId, addr::UIText_FlattenLines,
                     addr::UIText_LoadIdText, addr::UIText_Layout, addr::UIText_UpdateWorldMatrix,
                     addr::UIText_RunEvents}) {
    Stub(a);
  }
  PutU32(kText + 372, 0x1234);
  PutU32(kText + 412, 5);
  PutU32(kText + 112, 0x1000 | 0x10);
  PutFloat(kText + 384, 0.5f);
  ctx().r3.u64 = kText;
  ctx().f1.f64 = 0.25;
  Run(guest::UIText_Update);
  // The text's own secondary string table is published in the global that string lookups read.
  EXPECT_EQ(U32(0x84817E68u), 0x1234u);
  std::vector<uint32_t> order;
  for (const auto& c : Calls()) order.push_back(c.target);
  EXPECT_EQ(order, (std::vector<uint32_t>{addr::UIElement_DrawChildren, addr::UIText_SetStringId,
                                          addr::UIText_FlattenLines, addr::UIText_LoadIdText, addr::UIText_Layout,
                                          addr::UIText_UpdateWorldMatrix, addr::UIText_FlattenLines,
                                          addr::UIText_Layout, addr::UIText_BuildColors, addr::UIText_RunEvents}));
  // The frame time in f1 is added to the clock: 0.5 + 0.25.
  EXPECT_EQ(Float(kText + 384), 0.75f);
  EXPECT_EQ(U32(kText + 112) & 0x4000, 0x4000u);
}

}  // namespace
