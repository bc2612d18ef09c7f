// The bitmap fonts on synthetic font records (bucket starts, glyph records, kerning pairs laid out by the
// test), font registration and choice, UTF-8 decoding, measuring and drawing a text, the byte order of a
// loaded font, and the glyph quad cache with its text pass. The node append, the C runtime's allocator, the
// texture creator, the kerning look-up, the glyph drawer and the device wrappers are recording stubs.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/guest/assets/views/views_fixture.h"

namespace {

using namespace views_test;

// Checks font choice, glyph look-up, text measuring and drawing, and the queued glyph quads
// against records that the tests lay out in guest memory. A test builds its font, list or queue
// first, then runs a routine through its guest address or its host function, and reads the outcome
// from guest memory and from the calls the stubs recorded. The first fixture gives memory and
// kerning through stubs; the second builds on it with stubs for the render calls and the frame
// arena. Where set-up itself makes recorded calls, ClearCalls has to run before the call whose
// sequence is compared.
constexpr uint32_t kFont = 0x44000000u, kText = 0x44100000u, kOut = 0x44100100u, kColours = 0x44100200u;
constexpr uint32_t kList = 0x44200000u, kCache = 0x44300000u, kPlacement = 0x44300100u;
constexpr uint32_t kMallocHeap = 0x5C000000u;

// What PutFont needs for one 16-byte record: the code goes to +0, kerning to +6, advance to +8,
// height to +9 and flags to +15. The defaults let a look-up test write just {'A'}, which then has
// advance 4 and height 8.
struct Glyph {
  uint16_t code;
  int8_t advance = 4, height = 8;
  uint16_t kerning = 0;
  uint8_t flags = 0;
};

class ViewsFontsTest : public ViewsTest {
 protected:
  // The base set-up installs the routine lists and resets the stack pointer, so it runs before the
  // stubs are put in place here.
  void SetUp() override {
    ViewsTest::SetUp();
    // A bump allocator: the size arrives in r3 and the block's address leaves in r3. With
    // fail_malloc_ set it returns 0 and leaves next_malloc_ where it was.
    Stub(addr::Console_malloc, [this](vela::PPCContext& c, uint8_t*) {
      if (fail_malloc_) {
        c.r3.u64 = 0;
        return;
      }
      const uint32_t block = next_malloc_;
      // Adding 31 before masking keeps blocks on 16-byte boundaries with at least 16 unused bytes
      // between them. A request of 60 bytes at 0x5C000000 gives 60 + 31 = 91, masked to 80, so the
      // next block is at 0x5C000050.
      next_malloc_ = (block + c.r3.u32 + 31u) & ~15u;
      // The 0xC5 fill makes a field that the tested code forgets to clear read as non-zero, so the
      // checks for 0 mean something.
      PutBytes(block, std::vector<uint8_t>(c.r3.u32, 0xC5));
      c.r3.u64 = block;
    });
    Stub(addr::Font_GetKerning, [this](vela::PPCContext& c, uint8_t*) {
      // r4 and r5 are glyph records whose first halfword is the code. The pair A, B gives 0xFFFE,
      // which is -2 only when the caller reads it as a signed 16-bit number; the order matters, so
      // B, A gives 0.
      c.r3.u64 = U16(c.r4.u32) == 'A' && U16(c.r5.u32) == 'B' ? 0xFFFEu : 0;
    });
    Stub(addr::Font_DrawGlyph);
  }
  // A font of one page with the glyphs in the given order; every bucket starts at the first record of its
  // low six bits, or at `empty_start` when no glyph has them.
  void PutFont(uint32_t font, int8_t s1, int8_t s2, const std::vector<Glyph>& glyphs, uint16_t empty_start = 0) {
    PutU8(font + 1, uint8_t(s1));
    PutU8(font + 2, uint8_t(s2));
    PutU8(font + 3, 1);
    PutU16(font + 8, uint16_t(glyphs.size()));
    PutU16(font + 10, 0);
    // The bucket is the code modulo 64: 'A' is 0x41, so 0x41 & 63 = 1, and 'B' is in 2. A bucket
    // stores just its first record, so glyphs that share one must stand next to each other in the
    // vector or the look-up stops before reaching the later ones.
    for (uint32_t b = 0; b < 64; ++b) {
      uint16_t start = empty_start;
      for (uint32_t i = 0; i < glyphs.size(); ++i) {
        if ((glyphs[i].code & 63u) == b) {
          start = uint16_t(i);
          break;
        }
      }
      PutU16(font + 12 + 2 * b, start);
    }
    // The records follow the page words, so their start depends on the page count written at +3:
    // one page gives 140 + 4 = 144, while the two-page font of the byte order test has them at
    // 148.
    PutU32(font + 140, 0x7E000000u);
    for (uint32_t i = 0; i < glyphs.size(); ++i) {
      const uint32_t r = font + 144 + 16 * i;
      PutU16(r, glyphs[i].code);
      PutU16(r + 6, glyphs[i].kerning);
      PutU8(r + 8, uint8_t(glyphs[i].advance));
      PutU8(r + 9, uint8_t(glyphs[i].height));
      PutU8(r + 15, glyphs[i].flags);
    }
  }
  // Holds for fonts of one page, as PutFont lays them out.
  uint32_t GlyphRecord(uint32_t font, uint32_t i) const { return font + 144 + 16 * i; }
  // A font list of nodes {font, holder, next}.
  void PutList(const std::vector<uint32_t>& fonts) {
    // The list's first word is its head and the second its tail. With no fonts the loop never runs
    // and prev stays 0, so both words become 0, which is the empty list.
    uint32_t prev = 0;
    PutU32(kList, 0);
    for (uint32_t i = 0; i < fonts.size(); ++i) {
      const uint32_t node = kList + 0x10 + 16 * i;
      PutWords(node, {fonts[i], 0, 0});
      if (prev) PutU32(prev + 8, node);
      else PutU32(kList, node);
      prev = node;
    }
    PutU32(kList + 4, prev);
  }
  // Set by a test before the call to make each Console_malloc return 0.
  bool fail_malloc_ = false;
  uint32_t next_malloc_ = kMallocHeap;
};

// Registers the fonts twice. The first run must make three nodes with their textures; the second
// must find the flag already set and make no recorded call and no change outside the stack.
TEST_F(ViewsFontsTest, TheBuiltInFontsAreRegisteredOnce) {
  Stub(addr::FontList_AppendNode, [this](vela::PPCContext& c, uint8_t*) {
    const uint32_t list = c.r3.u32, node = next_malloc_;
    next_malloc_ += 16;
    PutWords(node, {0, 0, 0});
    if (U32(list + 4)) PutU32(U32(list + 4) + 8, node);
    else PutU32(list, node);
    PutU32(list + 4, node);
    c.r3.u64 = node;
  });
  // Stores a value that differs from the argument by one bit in the holder's word +4. The font's
  // page word at +140 is later expected to be that same value, which proves that it was read from
  // the holder after the texture was made and not copied from the argument.
  Stub(addr::Texture_InitFromIndexed4, [this](vela::PPCContext& c, uint8_t*) { PutU32(c.r3.u32 + 4, c.r4.u32 ^ 1); });
  Stub(addr::ScreenText_Init);
  Call(addr::Fonts_InitBuiltIn, {});
  EXPECT_EQ(U8(vw::kFontsRegistered), 1u);
  EXPECT_EQ(U32(vw::kFontListWord), vw::kFontList);
  const auto textures = CallsTo(addr::Texture_InitFromIndexed4);
  ASSERT_EQ(textures.size(), 3u);
  // Column 0 is the font that the list node must name; columns 1 to 5 are compared with the
  // arguments after the holder in the matching texture call. The rows are in registration order,
  // so a reordering in the list fails too.
  const uint32_t want[3][6] = {{0x83A3CEB0u, 0x83A3AEB0u, 0x83A3AE70u, 128, 128, 0x8201E1B4u},
                               {0x83A42A08u, 0x83A3EA08u, 0x83A3E9C8u, 256, 128, 0x8201E19Cu},
                               {0x83A4C858u, 0x83A44858u, 0x83A44818u, 256, 256, 0x8201E180u}};
  // Follows the links at +8 from the head. The word at +4 of a node must be the same holder that
  // the texture call of the same index received.
  uint32_t node = U32(vw::kFontList);
  for (uint32_t i = 0; i < 3; ++i) {
    ASSERT_NE(node, 0u);
    EXPECT_EQ(U32(node), want[i][0]) << i;
    EXPECT_EQ(textures[i].r3(), U32(node + 4)) << i;
    for (uint32_t k = 1; k < 6; ++k) EXPECT_EQ(uint32_t(textures[i].r[k]), want[i][k]) << i << " argument " << k;
    EXPECT_EQ(U32(want[i][0] + 140), want[i][1] ^ 1) << i;
    node = U32(node + 8);
  }
  EXPECT_EQ(CallsTo(kAllocRoutine).size(), 0u);
  EXPECT_EQ(CallsTo(addr::Console_malloc).size(), 3u);  // the three texture holders
  for (const auto& m : CallsTo(addr::Console_malloc)) EXPECT_EQ(m.r3(), 84u);
  EXPECT_EQ(CallsTo(addr::ScreenText_Init).size(), 1u);
  ClearCalls();
  // Taken after the first registration, so that writing the same flag or list again with other
  // contents would show as a change.
  const auto before = Snapshot();
  Call(addr::Fonts_InitBuiltIn, {});
  EXPECT_TRUE(Calls().empty());
  EXPECT_TRUE(before.ChangesOutside({{kStackTop - 0x200, 0x200}}).empty());
}

// From (19, 19), fonts d (17, 21) and e (21, 17) are off by 2 in each size, in opposite
// directions. Signed differences would cancel to 0 and pass for a perfect match, so the distance
// has to ignore the sign. Swapping d and e in the list swaps the winner, and an empty list gives
// 0.
TEST_F(ViewsFontsTest, TheFontNearestToTheSizesWinsAndTheFirstOfATie) {
  const uint32_t a = kFont, b = kFont + 0x1000, c = kFont + 0x2000, d = kFont + 0x3000;
  PutFont(a, 13, 13, {});
  PutFont(b, 19, 19, {});
  PutFont(c, 29, 29, {});
  const uint32_t e = kFont + 0x4000;
  PutFont(d, 17, 21, {});
  PutFont(e, 21, 17, {});  // as near to (19, 19) as d
  PutList({a, b, c, d});
  EXPECT_EQ(vw::FontList_FindNearestSize(base(), kList, 19, 19), b);
  EXPECT_EQ(vw::FontList_FindNearestSize(base(), kList, 30, 28), c);
  // A request below all the sizes, even a negative one, still gets the smallest font and not a
  // failure.
  EXPECT_EQ(vw::FontList_FindNearestSize(base(), kList, -5, 0), a);
  PutList({d, e});
  EXPECT_EQ(vw::FontList_FindNearestSize(base(), kList, 19, 19), d);
  PutList({e, d});
  EXPECT_EQ(vw::FontList_FindNearestSize(base(), kList, 19, 19), e);
  PutList({});
  EXPECT_EQ(vw::FontList_FindNearestSize(base(), kList, 19, 19), 0u);
}

// A setting of -1 leaves the choice to the display height: below 720 the small font, from 720 the
// medium, from 1080 the large. Settings 1 and 2 choose medium and large whatever the height, and 0
// or an unknown 7 gives small even at 1080.
TEST_F(ViewsFontsTest, TheFontIsChosenByDisplayHeightOrSetting) {
  const uint32_t small = kFont, medium = kFont + 0x1000, large = kFont + 0x2000;
  PutFont(small, 13, 14, {});
  PutFont(medium, 19, 21, {});
  PutFont(large, 29, 30, {});
  PutList({small, medium, large});
  PutU32(vw::kFontListWord, kList);
  // The stub captures this by reference, so each case changes the reported height without
  // installing the stub again.
  uint32_t height = 0;
  Stub(addr::Display_GetModeWordB, [&](vela::PPCContext& c, uint8_t*) { c.r3.u64 = height; });
  const struct {
    int32_t setting;
    uint32_t height, font;
    int32_t size;
  } cases[] = {
      {-1, 720, medium, 19}, {-1, 1080, large, 29}, {-1, 719, small, 13}, {-1, 2160, large, 29},
      {1, 0, medium, 19},    {2, 0, large, 29},     {0, 1080, small, 13}, {7, 1080, small, 13},
  };
  for (const auto& c : cases) {
    PutU32(vw::kSizeSetting, uint32_t(c.setting));
    height = c.height;
    Call(addr::Font_SelectForDisplay, {});
    EXPECT_EQ(U32(vw::kGlyphCache + vw::kCacheFont), c.font) << c.setting << " " << c.height;
    const int32_t s1 = int8_t(U8(c.font + 1)), s2 = int8_t(U8(c.font + 2));
    // The lead is the second size less a tenth of the requested size, in whole numbers: for medium
    // 21 - 19 / 10 = 21 - 1 = 20, for large 30 - 2 = 28. The two sizes of each font differ, so
    // storing them the wrong way round would fail.
    EXPECT_EQ(int32_t(U32(vw::kTextLead)), s2 - c.size / 10);
    EXPECT_EQ(int32_t(U32(vw::kFontSize1)), s1);
    EXPECT_EQ(int32_t(U32(vw::kFontSize2)), s2);
  }
}

TEST_F(ViewsFontsTest, AGlyphIsFoundInItsBucketAndNowhereElse) {
  // 'A' and 0x81 share bucket 1; 'B' is bucket 2; bucket 5 has no glyph and starts at 'B'.
  PutFont(kFont, 13, 13, {{'A'}, {0x81}, {'B'}, {0}}, 2);
  // 0xC1 belongs to bucket 1, so the search passes 'A' and 0x81 and must end at 'B', whose bucket
  // is 2. 'E' is 0x45, bucket 5, and meets 'B' at once. Code 0 finds nothing although the last
  // record has that code and bucket 0 starts there.
  const struct {
    uint32_t code, want;
  } cases[] = {
      {'A', GlyphRecord(kFont, 0)}, {0x81, GlyphRecord(kFont, 1)}, {'B', GlyphRecord(kFont, 2)},
      {0xC1, 0},                    {'E', 0},                      {0, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(Call(addr::Font_FindGlyph, {kFont, c.code}), c.want) << c.code;
  // A bucket start past the font's records finds nothing.
  PutU16(kFont + 12 + 2 * 5, 40);
  EXPECT_EQ(Call(addr::Font_FindGlyph, {kFont, 'E'}), 0u);
  // A run of one bucket that ends at the last record stops there.
  PutFont(kFont, 13, 13, {{'A'}, {0x81}});
  EXPECT_EQ(Call(addr::Font_FindGlyph, {kFont, 0xC1}), 0u);
}

TEST_F(ViewsFontsTest, Utf8CharactersDecodeToTheirCodeAndLength) {
  // 0xC3 0xA9 gives 3 * 64 + 0x29 = 0xE9, and 0xE2 0x82 0xAC gives 0x2000 + 0x80 + 0x2C = 0x20AC.
  // A stray continuation byte or a four-byte lead gives code 0 with length 1, so a caller can step
  // past it; length 0 is left for the end of the text.
  const struct {
    std::vector<uint8_t> bytes;
    uint32_t code, length;
  } cases[] = {
      {{'A'}, 'A', 1},
      {{0xC3, 0xA9}, 0xE9, 2},
      {{0xE2, 0x82, 0xAC}, 0x20AC, 3},
      {{0xC3, 0x29}, 0xE9, 2},  // continuation bytes are not checked
      {{0x80}, 0, 1},
      {{0xBF}, 0, 1},
      {{0xF0, 0x9F, 0x98, 0x80}, 0, 1},
      {{0x00}, 0, 0},
      {{0xC3, 0x00}, 0, 1},  // a text that ends inside a character ends at its NUL
      {{0xE2, 0x82, 0x00}, 0, 2},
  };
  for (const auto& c : cases) {
    std::vector<uint8_t> bytes = c.bytes;
    bytes.push_back(0);
    PutBytes(kText, bytes);
    // Starts at a value that no case expects, so a decoder that left the length unwritten would
    // fail.
    uint32_t length = 99;
    EXPECT_EQ(vw::Utf8_DecodeChar(base(), kText, &length), c.code) << int(c.bytes[0]);
    EXPECT_EQ(length, c.length) << int(c.bytes[0]);
  }
}

TEST_F(ViewsFontsTest, MeasuringSumsAdvancesAndKerningAndTakesTheTallestGlyph) {
  PutFont(kFont, 13, 13, {{'A', 5, 7}, {'B', 6, 9}, {'C', 3, 4}});
  // A character without a glyph adds neither width nor height and does not break the pair around
  // it, so A and B still kern across the byte 0x80: 5 - 2 + 6 = 9. The literal is split after \x80
  // because a B directly behind it would be read as another hexadecimal digit of the escape.
  const struct {
    const char* text;
    int32_t width, height;
  } cases[] = {
      {"AB", 5 - 2 + 6, 9}, {"BA", 6 + 5, 9}, {"??", 0, 0}, {"", 0, 0}, {"?C", 3, 4}, {"A\x80" "B", 5 - 2 + 6, 9},
      {"CA", 8, 7},
  };
  for (const auto& c : cases) {
    PutString(kText, c.text);
    guest::Caller call(ctx(), base(), kHelperSelf);
    vw::Font_MeasureText(call, base(), kFont, kText, kOut, kOut + 4);
    EXPECT_EQ(int32_t(U32(kOut)), c.width) << c.text;
    EXPECT_EQ(int32_t(U32(kOut + 4)), c.height) << c.text;
  }
}

// The measuring routine the text layout calls: r3 font, r4 text, r5 and r6 the two result words.
TEST_F(ViewsFontsTest, TheMeasuringRoutineStoresWidthAndHeightAndAsksTheKerningOfEachPair) {
  PutFont(kFont, 13, 13, {{'A', 5, 7}, {'B', 6, 9}, {'C', 3, 4}});
  PutString(kText, "A?BC");
  PutWords(kOut, {0xEEEEEEEEu, 0xEEEEEEEEu, 0xEEEEEEEEu});
  const auto before = Snapshot();
  // The width goes to the higher address and the height to the lower, so a routine that mixed up
  // r5 and r6 would fail, and the marker word between them shows a store of the wrong size. The
  // width is 5 - 2 + 6 + 3 = 12 with the height of 'B', 9.
  Call(addr::FontFile_MeasureText, {kFont, kText, kOut + 8, kOut});
  EXPECT_EQ(int32_t(U32(kOut + 8)), 5 - 2 + 6 + 3);
  EXPECT_EQ(int32_t(U32(kOut)), 9);
  EXPECT_EQ(U32(kOut + 4), 0xEEEEEEEEu);
  const auto kernings = CallsTo(addr::Font_GetKerning);
  ASSERT_EQ(Targets(), (std::vector<uint32_t>{addr::Font_GetKerning, addr::Font_GetKerning}));
  EXPECT_EQ(kernings[0].r3(), kFont);
  EXPECT_EQ(kernings[0].r4(), GlyphRecord(kFont, 0));  // A, then B (the ? has no glyph)
  EXPECT_EQ(kernings[0].r5(), GlyphRecord(kFont, 1));
  EXPECT_EQ(kernings[1].r4(), GlyphRecord(kFont, 1));
  EXPECT_EQ(kernings[1].r5(), GlyphRecord(kFont, 2));
  EXPECT_EQ(pugil::testing::DescribeChanges(before.ChangesOutside({{kOut, 4}, {kOut + 8, 4},
                                                                    {kStackTop - 0x1000, 0x1000}})),
            "");
}

TEST_F(ViewsFontsTest, DrawingGivesEachCharacterItsColourAndMovesThePen) {
  PutFont(kFont, 13, 13, {{'A', 5, 7}, {'B', 6, 9}, {'C', 3, 4}});
  PutWords(kColours, {0x11111111u, 0x22222222u, 0x33333333u});
  // The colour index is the character's place in the text, held at the last colour: in ABC with
  // two colours, C takes the second one again. The missing glyph in A?B still uses up a colour, so
  // B takes the third. A count of 0 falls back to the first. The pen moves by advance and kerning:
  // 10, then 10 + 5 - 2 = 13, then 13 + 6 = 19.
  const struct {
    const char* text;
    int32_t count;
    std::vector<uint32_t> colours;
    std::vector<double> pens;
  } cases[] = {
      {"ABC", 2, {0x11111111u, 0x22222222u, 0x22222222u}, {10, 13, 19}},
      {"A?B", 3, {0x11111111u, 0x33333333u}, {10, 13}},
      {"CC", 0, {0x11111111u, 0x11111111u}, {10, 13}},
  };
  for (const auto& c : cases) {
    ClearCalls();
    PutString(kText, c.text);
    guest::Caller call(ctx(), base(), kHelperSelf);
    vw::Font_DrawText(call, ctx(), base(), kFont, kText, {1, 2, 3, 4}, kColours, c.count, 10, 20, 1.5f, 2.5f);
    const auto draws = CallsTo(addr::Font_DrawGlyph);
    ASSERT_EQ(draws.size(), c.colours.size()) << c.text;
    for (size_t i = 0; i < draws.size(); ++i) {
      EXPECT_EQ(draws[i].r3(), kFont);
      EXPECT_EQ(uint32_t(draws[i].r[6]), c.colours[i]) << c.text << " " << i;
      // The four values {1, 2, 3, 4} travel in r[2] to r[5], just before the colour in r[6];
      // checking the first and the last is enough to catch a shift by one argument.
      EXPECT_EQ(uint32_t(draws[i].r[2]), 1u);
      EXPECT_EQ(uint32_t(draws[i].r[5]), 4u);
      EXPECT_EQ(draws[i].f[0], c.pens[i]) << c.text << " " << i;
      EXPECT_EQ(draws[i].f[1], 20.0);
      EXPECT_EQ(draws[i].f[2], 1.5);
      EXPECT_EQ(draws[i].f[3], 2.5);
    }
  }
}

TEST_F(ViewsFontsTest, ALittleEndianFontIsTurnedAroundAndItsPagesCleared) {
  // Two glyphs, two kerning pairs (M = 1), two pages, all 16-bit fields written little-endian.
  PutU8(kFont + 3, 2);
  // Until it is turned round, the count 2 reads as 0x0200 = 512, so the record walk has to use the
  // swapped value or it would run far past the two glyphs. The page count at +3 is a single byte
  // and needs no swap.
  PutBytes(kFont + 8, {0x02, 0x00, 0x01, 0x00});
  for (uint32_t b = 0; b < 64; ++b) PutBytes(kFont + 12 + 2 * b, {uint8_t(b), 0x01});
  PutWords(kFont + 140, {0xAAAAAAAAu, 0xBBBBBBBBu});
  const uint32_t records = kFont + 148;
  for (uint32_t i = 0; i < 2; ++i) {
    // The first four fields are halfwords and get swapped: 0x10, 0x20 becomes 0x2010. The eight
    // bytes from +8 on are single values and must stay in place, hence the checks of +8 and +15.
    PutBytes(records + 16 * i, {uint8_t(0x41 + i), 0x00, 0x10, 0x20, 0x30, 0x40, 0x01, 0x00, 7, 8, 9, 10, 11, 12, 13, 14});
  }
  const uint32_t pairs = records + 32;
  // Two pairs of three halfwords, 12 bytes in all: codes 0x41, 0x42 with 0xFFFE = -2, then 0x42,
  // 0x41 with 3. The word after them is a guard against swapping one pair too many.
  PutBytes(pairs, {0x41, 0, 0x42, 0, 0xFE, 0xFF, 0x42, 0, 0x41, 0, 0x03, 0x00});
  PutU32(pairs + 12, 0x99999999u);
  vw::Font_SwapBytes(base(), kFont);
  vw::Font_ClearPages(base(), kFont);
  EXPECT_EQ(U16(kFont + 8), 2u);
  EXPECT_EQ(U16(kFont + 10), 1u);
  for (uint32_t b = 0; b < 64; ++b) EXPECT_EQ(U16(kFont + 12 + 2 * b), 0x100u + b) << b;
  // The page words held nonsense from the file image, so both must be 0 afterwards, while the
  // record at 148 right behind them keeps its data.
  EXPECT_EQ(U32(kFont + 140), 0u);
  EXPECT_EQ(U32(kFont + 144), 0u);
  for (uint32_t i = 0; i < 2; ++i) {
    EXPECT_EQ(U16(records + 16 * i), 0x41u + i);
    EXPECT_EQ(U16(records + 16 * i + 2), 0x2010u);
    EXPECT_EQ(U16(records + 16 * i + 4), 0x4030u);
    EXPECT_EQ(U16(records + 16 * i + 6), 1u);
    EXPECT_EQ(U8(records + 16 * i + 8), 7u);
    EXPECT_EQ(U8(records + 16 * i + 15), 14u);
  }
  EXPECT_EQ(U16(pairs), 0x41u);
  EXPECT_EQ(U16(pairs + 2), 0x42u);
  EXPECT_EQ(int16_t(U16(pairs + 4)), -2);
  EXPECT_EQ(U16(pairs + 10), 3u);
  EXPECT_EQ(U32(pairs + 12), 0x99999999u);
}

class ViewsGlyphCacheTest : public ViewsFontsTest {
 protected:
  void SetUp() override {
    ViewsFontsTest::SetUp();
    // These stubs do nothing but record, which is what lets a test compare the whole pass as a
    // list of targets.
    for (const uint32_t a : {addr::Render_DisableDepthTest, addr::Render_ResetViewMatrix, addr::Render_ResetWorldMatrix,
                             addr::Render_SetOrthoProjection, addr::Render_SetTextureFilter0,
                             addr::Render_WriteStateWord, addr::Render_DisableAlphaTest, addr::Render_SetStateFloatPair,
                             addr::Render_SetCullNone, addr::Render_EnableAlphaBlend, addr::Render_SetBlendAlpha,
                             addr::Render_ResetTextureMatrix0, addr::Render_SetWireframe, addr::Render_UnbindTexture0,
                             addr::Render_DrawTexturedQuads, addr::GlyphQueue_DrawTextured,
                             addr::ScreenText_RestoreStates}) {
      Stub(a);
    }
    // Blocks are 0x1000 apart, enough for a full batch of 32 quads at 96 bytes = 3072. The stub
    // leaves kFrameArenaCursor alone, so a change in that word comes from the drawing code itself.
    Stub(addr::FrameArena_AllocB, [this](vela::PPCContext& c, uint8_t*) {
      c.r3.u64 = kArena + 0x1000u * arena_blocks_++;
    });
    // The placement maps a point by scale and offset: x * 2 + 1 and y * -1 + 0.5. Four different
    // values make a mixed-up field visible in the vertices.
    PutFloat(kPlacement + 8, 2.0f);
    PutFloat(kPlacement + 12, -1.0f);
    PutFloat(kPlacement + 16, 1.0f);
    PutFloat(kPlacement + 20, 0.5f);
  }
  // The first number is one less than the bucket count, so Init(1, 3) makes two buckets and three
  // nodes.
  void Init(uint32_t buckets_less_one, uint32_t nodes) {
    Call(addr::GlyphCache_Init, {kCache, buckets_less_one, nodes});
  }
  // Queues `count` nodes into bucket i from the free list, first to last.
  void Queue(uint32_t i, uint32_t count, uint32_t colour = 0x80FF0000u) {
    // A bucket is 12 bytes: the page word, then the head of its chain at +4. The chain is started
    // afresh, so a second call for the same bucket would drop the nodes queued before.
    const uint32_t bucket = U32(kCache + vw::kCacheBucketArray) + 12 * i;
    uint32_t last = 0;
    for (uint32_t n = 0; n < count; ++n) {
      const uint32_t node = U32(kCache + vw::kCacheFree);
      // Init must have made enough nodes. A failed ASSERT leaves just this helper, and the test
      // that called it carries on with a shorter queue.
      ASSERT_NE(node, 0u);
      // The free head has to take the node's link before the next line clears it, or the rest of
      // the free chain would be lost.
      PutU32(kCache + vw::kCacheFree, U32(node));
      PutU32(node, 0);
      PutU32(node + 4, colour);
      PutU16(node + 8, 4);
      PutU16(node + 10, 2);
      // Width 4 and height 2 at (n, 3): the x position carries the node's index, so a quad in the
      // output tells which node it came from.
      PutU16(node + 12, uint16_t(n));
      PutU16(node + 14, 3);
      if (last) PutU32(last, node);
      else PutU32(bucket + 4, node);
      last = node;
    }
  }
  void Flush() { Call(addr::GlyphCache_Flush, {kCache, kPlacement}); }
  static constexpr uint32_t kArena = 0x48000000u;
  uint32_t arena_blocks_ = 0;
};

TEST_F(ViewsGlyphCacheTest, ANewCacheHasItsBucketsAndAChainOfFreeNodes) {
  Init(1, 3);
  EXPECT_EQ(U32(kCache), 2u);
  const auto mallocs = CallsTo(addr::Console_malloc);
  ASSERT_EQ(mallocs.size(), 2u);
  // Three nodes of 20 bytes make 60 and two buckets of 12 bytes make 24; the pool is asked for
  // before the bucket array.
  EXPECT_EQ(mallocs[0].r3(), 60u);
  EXPECT_EQ(mallocs[1].r3(), 24u);
  const uint32_t pool = U32(kCache + vw::kCachePool), array = U32(kCache + vw::kCacheBucketArray);
  EXPECT_EQ(pool, mallocs[0].r3() ? pool : 0u);
  for (uint32_t a = array; a < array + 24; a += 4) EXPECT_EQ(U32(a), 0u);
  EXPECT_EQ(U32(kCache + vw::kCacheFree), pool);
  // Each free node links to the next one 20 bytes on, and the last holds 0 to end the chain.
  EXPECT_EQ(U32(pool), pool + 20);
  EXPECT_EQ(U32(pool + 20), pool + 40);
  EXPECT_EQ(U32(pool + 40), 0u);
  EXPECT_EQ(U32(kCache + 16), 0u);
  EXPECT_EQ(U16(kCache + 20), 0xFFFFu);
  EXPECT_EQ(U16(kCache + 22), 0xFFFFu);
  EXPECT_EQ(U16(kCache + 24), 0u);
  EXPECT_EQ(U16(kCache + 26), 0u);
}

// When memory fails the bucket count is stored as 0, so the flush has nothing to walk and never
// begins the render pass or follows a null array.
TEST_F(ViewsGlyphCacheTest, ACacheWithoutMemoryHasNoBucketsToDraw) {
  fail_malloc_ = true;
  Init(1, 8192);
  EXPECT_EQ(U32(kCache), 0u);
  EXPECT_EQ(U32(kCache + vw::kCacheFree), 0u);
  Flush();
  EXPECT_TRUE(CallsTo(addr::Render_DisableDepthTest).empty());
}

TEST_F(ViewsGlyphCacheTest, ChangingTheFontClearsThePagesAndTheSameFontDoesNot) {
  Init(1, 4);
  const uint32_t array = U32(kCache + vw::kCacheBucketArray);
  PutU32(array, 0x7E000000u);
  PutU32(array + 12, 0x7E001000u);
  PutU16(kCache + 24, 5);
  vw::GlyphCache_SetFont(base(), kCache, kFont);
  EXPECT_EQ(U32(array), 0u);
  EXPECT_EQ(U32(array + 12), 0u);
  EXPECT_EQ(U16(kCache + 24), 0u);
  EXPECT_EQ(U32(kCache + vw::kCacheFont), kFont);
  // Puts a page back after the change of font, because pages already cleared could not show
  // whether a second call with the same font clears them again.
  PutU32(array, 0x7E000000u);
  const auto before = Snapshot();
  vw::GlyphCache_SetFont(base(), kCache, kFont);
  EXPECT_TRUE(before.Changes().empty());
}

TEST_F(ViewsGlyphCacheTest, AFlushOfEmptyBucketsSetsNoState) {
  Init(1, 4);
  ClearCalls();
  Flush();
  EXPECT_TRUE(Calls().empty());
}

TEST_F(ViewsGlyphCacheTest, AFlushBeginsThePassOnceDrawsEachBucketByItsKindAndEndsIt) {
  // Three buckets: 0 gets a page and goes to the textured routine, 1 stays empty and is skipped, 2
  // has no page and is drawn as plain quads after the texture is unbound.
  Init(2, 8);
  Queue(0, 1);
  Queue(2, 2);
  PutU32(U32(kCache + vw::kCacheBucketArray), 0x7E000000u);  // bucket 0 has a page
  ClearCalls();
  Flush();
  // The state calls in the order the pass must make them. They stand once in the expected list
  // although two buckets are drawn, and ScreenText_RestoreStates closes the pass.
  const std::vector<uint32_t> pass = {
      addr::Render_DisableDepthTest, addr::Render_ResetViewMatrix,    addr::Render_ResetWorldMatrix,
      addr::Render_SetOrthoProjection, addr::Render_SetTextureFilter0, addr::Render_WriteStateWord,
      addr::Render_DisableAlphaTest,  addr::Render_SetStateFloatPair, addr::Render_SetCullNone,
      addr::Render_EnableAlphaBlend,  addr::Render_SetBlendAlpha,     addr::Render_ResetTextureMatrix0,
      addr::Render_SetWireframe};
  std::vector<uint32_t> want = pass;
  want.insert(want.end(), {addr::GlyphQueue_DrawTextured, addr::Render_UnbindTexture0, addr::FrameArena_AllocB,
                           addr::Render_DrawTexturedQuads, addr::ScreenText_RestoreStates});
  EXPECT_EQ(Targets(), want);
  const auto ortho = CallsTo(addr::Render_SetOrthoProjection)[0];
  EXPECT_EQ(ortho.f[0], -1.0);
  EXPECT_EQ(ortho.f[1], 1.0);
  EXPECT_EQ(ortho.f[2], -1.0);
  EXPECT_EQ(ortho.f[3], 1.0);
  EXPECT_EQ(CallsTo(addr::Render_WriteStateWord)[0].r3(), vw::kOnes);
  EXPECT_EQ(CallsTo(addr::Render_SetWireframe)[0].r3(), 0u);
  const auto filter = CallsTo(addr::Render_SetTextureFilter0)[0];
  EXPECT_EQ(filter.r3(), 0u);
  EXPECT_EQ(filter.r4(), 0u);
  const auto textured = CallsTo(addr::GlyphQueue_DrawTextured)[0];
  EXPECT_EQ(textured.r3(), kCache);
  EXPECT_EQ(textured.r4(), kPlacement);
  EXPECT_EQ(textured.r5(), 0u);
  EXPECT_EQ(CallsTo(addr::Render_DrawTexturedQuads)[0].r3(), 2u);
}

TEST_F(ViewsGlyphCacheTest, ThirtyThreeQuadsGoOutAsBatchesOfThirtyTwoAndOne) {
  Init(1, 40);
  Queue(1, 33);
  // The cursor starts at the address of the first arena block, so its end value shows how many
  // bytes the drawing code claimed.
  PutU32(vw::kFrameArenaCursor, 0x48000000u);
  ClearCalls();
  guest::Caller call(ctx(), base(), kHelperSelf);
  vw::GlyphCache_DrawBucket(call, ctx(), base(), kCache, kPlacement, 1);
  const auto draws = CallsTo(addr::Render_DrawTexturedQuads);
  ASSERT_EQ(draws.size(), 2u);
  EXPECT_EQ(draws[0].r3(), 32u);
  EXPECT_EQ(draws[0].r4(), kArena);
  EXPECT_EQ(draws[1].r3(), 1u);
  EXPECT_EQ(draws[1].r4(), kArena + 0x1000);
  EXPECT_EQ(CallsTo(addr::FrameArena_AllocB).size(), 2u);
  EXPECT_EQ(CallsTo(addr::FrameArena_AllocB)[0].r3(), 3072u);
  // A batch reserves room for 32 quads but claims what it filled: 32 * 96 = 3072 for the first and
  // 1 * 96 for the second.
  EXPECT_EQ(U32(vw::kFrameArenaCursor), 0x48000000u + 3072 + 96);
  // The last quad: x = 32, width 4, y = 3, height 2, mapped by x * 2 + 1 and y * -1 + 0.5.
  const uint32_t v = kArena + 0x1000;
  // The corners run top left, bottom left, bottom right, top right. Left is 32 * 2 + 1 = 65 and
  // right (32 + 4) * 2 + 1 = 73; top is 3 * -1 + 0.5 = -2.5 and bottom (3 + 2) * -1 + 0.5 = -4.5.
  const float want[4][2] = {{65, -2.5f}, {65, -4.5f}, {73, -4.5f}, {73, -2.5f}};
  for (uint32_t i = 0; i < 4; ++i) {
    EXPECT_EQ(Float(v + 24 * i), want[i][0]) << i;
    EXPECT_EQ(Float(v + 24 * i + 4), want[i][1]) << i;
    EXPECT_EQ(Float(v + 24 * i + 8), 0.0f);
    EXPECT_EQ(U32(v + 24 * i + 12), 0x800000FFu);  // red and blue exchanged
    EXPECT_EQ(Float(v + 24 * i + 16), 0.0f);
    EXPECT_EQ(Float(v + 24 * i + 20), 0.0f);
  }
  EXPECT_EQ(U32(v + 96), 0u);  // nothing past the last quad
}

// The flush skips empty buckets, so this reaches the drawing routine directly. It unbinds the
// texture and reserves its block before it looks at the chain, then claims no bytes.
TEST_F(ViewsGlyphCacheTest, AnEmptyBucketReservesABlockAndDrawsNothing) {
  Init(1, 4);
  PutU32(vw::kFrameArenaCursor, 0x48000000u);
  ClearCalls();
  guest::Caller call(ctx(), base(), kHelperSelf);
  vw::GlyphCache_DrawBucket(call, ctx(), base(), kCache, kPlacement, 0);
  EXPECT_EQ(Targets(), (std::vector<uint32_t>{addr::Render_UnbindTexture0, addr::FrameArena_AllocB}));
  EXPECT_EQ(U32(vw::kFrameArenaCursor), 0x48000000u);
}

}  // namespace
