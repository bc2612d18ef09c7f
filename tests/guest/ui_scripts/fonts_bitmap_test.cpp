// The bitmap font record on synthetic memory: its load (texture and descriptor names), the descriptor read
// with its byte order and checks, the release, the glyph look-up, and the text expansion, measuring and draw
// entry points.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/guest/ui_scripts/fonts_test_support.h"

namespace fonts_bitmap_test {

using fonts_test::FontTest;
using fonts_test::kHeap;
using pugil::testing::Targets;
namespace addr = guest::addr;

// Checks a bitmap font from loading to drawing on records laid out by hand in guest memory. A load
// fetches a texture by name and reads a descriptor into a glyph array and a code-to-glyph table;
// measuring and drawing then go from character code through the table to a glyph's position and
// width. The text entry points first widen narrow strings into fixed buffers and pass those on
// with an inclusive range of characters. One switch byte chooses between two layouts, so the
// measuring and drawing tests cover both. Layers beneath the routine under test are stubbed, and
// their recorded arguments are part of what is checked.
constexpr uint32_t kRecord = 0x40000000u;
constexpr uint32_t kPath = 0x40001000u;
constexpr uint32_t kFile = 0x40002000u;
constexpr uint32_t kTexture = 0x40003000u;

class BitmapFontTest : public FontTest {
 protected:
  void SetUp() override {
    FontTest::SetUp();
    // The load reads its name format and the descriptor's extension from these guest addresses, so
    // both strings must be in place before it runs.
    PutString(0x8202AFECu, "tex_%s");
    PutString(0x8202AFE4u, ".fnt");
    Stub(addr::Texture_LoadNamed, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = kTexture; });
    Stub(addr::FileAccessLog_WritePath);
    Stub(addr::File_Close);
    // The descriptor reader is stubbed in this fixture, so these tests see only that it was called
    // and with what; DescriptorTest covers its work.
    Stub(addr::BitmapFont_ReadDescriptor);
  }
  void Load(const std::string& path) {
    PutString(kPath, path);
    CallWith(addr::BitmapFont_Load, {kRecord, kPath});
  }
};

TEST_F(BitmapFontTest, PathWithAFolderNamesTheTextureAndTheDescriptor) {
  OpenFilesAs({});
  Load("fonts/small");
  // Only the part after the folder goes through the format, giving "tex_small". The descriptor
  // keeps its folder and plain name and just gains the extension.
  EXPECT_EQ(formatted_, (std::vector<std::string>{"tex_small"}));
  EXPECT_EQ(U32(kRecord + 4), kTexture);
  EXPECT_EQ(opened_, (std::vector<std::string>{"fonts/small.fnt"}));
  const auto opens = CallsTo(addr::File_Open);
  EXPECT_EQ(opens[0].r5(), 0x82000A9Cu);
  EXPECT_EQ(String(CallsTo(addr::FileAccessLog_WritePath)[0].r3()), "fonts/small.fnt");
  const auto reads = CallsTo(addr::BitmapFont_ReadDescriptor);
  ASSERT_EQ(reads.size(), 1u);
  EXPECT_EQ(reads[0].r3(), kRecord);
  // The reader must get the same file object that the open call filled in.
  EXPECT_EQ(reads[0].r4(), opens[0].r3());
  EXPECT_EQ(Float(kRecord), 1.0f);
  const auto closes = CallsTo(addr::File_Close);
  ASSERT_EQ(closes.size(), 1u);
  EXPECT_EQ(closes[0].r4(), 1u);
}

TEST_F(BitmapFontTest, BareNamePutsBothNamesThroughTheFormat) {
  OpenFilesAs({});
  Load("small");
  // Without a folder the formatted name serves the descriptor too, so "small" leads to
  // "tex_small.fnt" and not to "small.fnt".
  EXPECT_EQ(formatted_, (std::vector<std::string>{"tex_small", "tex_small.fnt"}));
  EXPECT_EQ(opened_, (std::vector<std::string>{"tex_small.fnt"}));
}

TEST_F(BitmapFontTest, MissingDescriptorKeepsTheTextureOnly) {
  Stub(addr::File_Open, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 0x100; });  // low byte 0: not opened
  // A successful load sets this float to 1.0, so the 3.0 still being there shows that the failed
  // open left it alone.
  PutFloat(kRecord, 3.0f);
  Load("fonts/small");
  EXPECT_EQ(U32(kRecord + 4), kTexture);
  EXPECT_EQ(Float(kRecord), 3.0f);
  EXPECT_TRUE(CallsTo(addr::BitmapFont_ReadDescriptor).empty());
  EXPECT_TRUE(CallsTo(addr::FileAccessLog_WritePath).empty());
}

TEST_F(BitmapFontTest, ReloadReleasesFirstAndTooLongNamesLoadNothing) {
  OpenFilesAs({});
  Stub(addr::BitmapFont_Release);
  // A texture word other than 0 marks the record as already loaded, which makes the load release
  // it first.
  PutU32(kRecord + 4, 0x777);
  Load("fonts/small");
  ASSERT_EQ(CallsTo(addr::BitmapFont_Release).size(), 1u);
  EXPECT_EQ(Calls()[0].target, addr::BitmapFont_Release);
  ClearCalls();
  // The stubbed release clears nothing, so the texture word is reset by hand; otherwise the next
  // load would start with a release as well.
  PutU32(kRecord + 4, 0);
  // The load gives up on a name of 200 characters before it asks for a texture or opens a file.
  Load(std::string(200, 'x'));
  EXPECT_TRUE(CallsTo(addr::Texture_LoadNamed).empty());
  EXPECT_TRUE(CallsTo(addr::File_Open).empty());
}

TEST_F(BitmapFontTest, ConstructClearsTheRecordAndLoads) {
  Stub(addr::BitmapFont_Load);
  // Each word starts with a different value from the one expected, so the checks prove that the
  // constructor wrote them. It also hands the record back in r3.
  PutWords(kRecord, {1, 2, 3, 4});
  EXPECT_EQ(CallWith(addr::BitmapFont_Construct, {kRecord, kPath}), kRecord);
  EXPECT_EQ(Float(kRecord), 1.0f);
  EXPECT_EQ(U32(kRecord + 4), 0u);
  EXPECT_EQ(U32(kRecord + 8), 0u);
  EXPECT_EQ(U32(kRecord + 12), 0u);
  const auto loads = CallsTo(addr::BitmapFont_Load);
  ASSERT_EQ(loads.size(), 1u);
  EXPECT_EQ(loads[0].r4(), kPath);
}

TEST_F(BitmapFontTest, ReplaceExtensionWritesAtTheFirstDot) {
  // The first pair holds the path and the extension, and the second begins with the expected
  // result. Everything from the first dot on is replaced, even when that dot is in a folder name:
  // "ui.v2/font" becomes "ui.fnt". No dot is added, so "a.b.c" with "e" gives "ae".
  const std::pair<const char*, const char*> cases[][2] = {
      {{"fonts/small", ".fnt"}, {"fonts/small.fnt", ""}},
      {{"ui.v2/font", ".fnt"}, {"ui.fnt", ""}},
      {{"a.b.c", "e"}, {"ae", ""}},
  };
  for (const auto& c : cases) {
    PutString(0x40005000u, c[0].first);
    PutString(0x40006000u, c[0].second);
    CallWith(addr::Path_ReplaceExtension, {0x40007000u, 0x40005000u, 0x40006000u});
    EXPECT_EQ(String(0x40007000u), c[1].first);
  }
}

class DescriptorTest : public FontTest {
 protected:
  // Builds a little-endian file: a count, three floats, 12 bytes for each glyph, then 256 two-byte
  // table entries. The stated count and the number of glyphs written are separate arguments, so a
  // test can make them disagree.
  std::vector<uint8_t> Descriptor(uint32_t count, uint32_t glyphs_in_file) {
    std::vector<uint8_t> out;
    PutLE32(out, count);
    PutLEFloat(out, 16.0f);
    PutLEFloat(out, 2.0f);
    PutLEFloat(out, 0.5f);
    for (uint32_t i = 0; i < glyphs_in_file; ++i) {
      PutLEFloat(out, 0.125f * float(i));
      PutLEFloat(out, 0.25f);
      PutLEFloat(out, 0.0625f);
    }
    for (uint32_t c = 0; c < 256; ++c) {
      // The low byte comes first. For 'A', code 65, the bytes are 02 and 01, which read as 0x0102;
      // a reader that did not swap them would get 0x0201.
      out.push_back(uint8_t(c % 3));
      out.push_back(uint8_t(c == 'A' ? 1 : 0));
    }
    return out;
  }
  // The open stub has to fill the file object before the descriptor routine can read from it, so
  // the two calls must stay in this order.
  void Read() {
    ctx().r3.u64 = 0;
    CallWith(addr::File_Open, {kFile, 0, 0});
    CallWith(addr::BitmapFont_ReadDescriptor, {kRecord, kFile});
  }
};

TEST_F(DescriptorTest, FieldsAreTurnedToTheGuestOrder) {
  OpenFilesAs(Descriptor(2, 2));
  Read();
  // The count is first in the file but goes to +28 of the record, after the three floats at +16 to
  // +24.
  EXPECT_EQ(U32(kRecord + 28), 2u);
  EXPECT_EQ(Float(kRecord + 16), 16.0f);
  EXPECT_EQ(Float(kRecord + 20), 2.0f);
  EXPECT_EQ(Float(kRecord + 24), 0.5f);
  const uint32_t glyphs = U32(kRecord + 12);
  EXPECT_EQ(glyphs, kHeap);
  // Glyph 1 starts 12 bytes into the array. Its u is 0.125 x 1, and its v of 0.25 is stored as 1 -
  // 0.25 = 0.75.
  EXPECT_EQ(Float(glyphs + 12), 0.125f);
  EXPECT_EQ(Float(glyphs + 16), 0.75f);  // v is stored flipped
  EXPECT_EQ(Float(glyphs + 20), 0.0625f);
  const uint32_t table = U32(kRecord + 8);
  EXPECT_EQ(U16(table + 2 * 'A'), 0x0102u);
  EXPECT_EQ(U16(table + 2 * 4), 1u);
  const auto allocs = CallsTo(addr::EngineAlloc_Thunk);
  ASSERT_EQ(allocs.size(), 2u);
  // Two glyphs of 12 bytes, and then 256 table entries of two bytes.
  EXPECT_EQ(allocs[0].r3(), 24u);
  EXPECT_EQ(allocs[1].r3(), 512u);
}

TEST_F(DescriptorTest, NoGlyphsStillReadsTheTable) {
  OpenFilesAs(Descriptor(0, 0));
  Read();
  EXPECT_EQ(U32(kRecord + 28), 0u);
  // Even with no glyphs the array pointer is not null, so a null here cannot be taken to mean an
  // empty font.
  EXPECT_NE(U32(kRecord + 12), 0u);
  EXPECT_EQ(U16(U32(kRecord + 8) + 2 * 'A'), 0x0102u);
}

TEST_F(DescriptorTest, CountsThatDoNotFitTheFileAreRefused) {
  // Three glyphs need 16 + 36 + 512 = 564 bytes, but the file with two has 552. The huge count
  // times 12 is 0x300000000, whose low 32 bits are 0, so a size check in 32 bits would let it
  // through. The last file is shorter than the 16-byte header.
  for (const auto& bytes : {Descriptor(3, 2), Descriptor(0x40000000u, 2), std::vector<uint8_t>(10, 0)}) {
    ClearCalls();
    PutWords(kRecord, {0, 0, 0, 0, 0, 0, 0, 0});
    OpenFilesAs(bytes);
    Read();
    EXPECT_EQ(U32(kRecord + 28), 0u);
    EXPECT_EQ(U32(kRecord + 8), 0u);
    EXPECT_EQ(U32(kRecord + 12), 0u);
    // The size is checked before memory is asked for, so a refused file leaves no block to free.
    EXPECT_TRUE(CallsTo(addr::EngineAlloc_Thunk).empty());
  }
}

TEST_F(FontTest, ReleaseDropsTheTextureReferenceAndTheBlocks) {
  // The texture's reference count is at +88. Going from 2 to 1 keeps the texture, and going from 1
  // to 0 destroys it; the font's own blocks are freed in both cases.
  for (const uint32_t count : {2u, 1u}) {
    ClearCalls();
    Stub(addr::Resource_Destroy);
    Stub(addr::Mem_Free);
    PutWords(kRecord, {0, kTexture, 0x40010000u, 0x40011000u});
    PutU32(kTexture + 88, count);
    CallWith(addr::BitmapFont_Release, {kRecord});
    EXPECT_EQ(U32(kTexture + 88), count - 1);
    EXPECT_EQ(CallsTo(addr::Resource_Destroy).size(), count == 1 ? 1u : 0u);
    const auto frees = CallsTo(addr::Mem_Free);
    ASSERT_EQ(frees.size(), 2u);
    // The glyph array at +12 is freed before the code table at +8.
    EXPECT_EQ(frees[0].r3(), 0x40011000u);
    EXPECT_EQ(frees[1].r3(), 0x40010000u);
    EXPECT_EQ(U32(kRecord + 4), 0u);
    EXPECT_EQ(U32(kRecord + 8), 0u);  // no pointer to a freed block stays
    EXPECT_EQ(U32(kRecord + 12), 0u);
  }
}

TEST_F(FontTest, GlyphIndexReadsTheTableAndNamesNoGlyphAboveIt) {
  PutU32(kRecord + 8, 0x40010000u);
  PutU32(kRecord + 28, 9);
  PutU16(0x40010000u + 2 * 0x41, 5);
  EXPECT_EQ(CallWith(addr::BitmapFont_GlyphIndex, {kRecord, 0x41}), 5u);
  // Only the low 16 bits of the code count, so 0x10041 is looked up as 0x41.
  EXPECT_EQ(CallWith(addr::BitmapFont_GlyphIndex, {kRecord, 0x10041}), 5u);
  // The table covers codes below 256. For a higher code the answer is the glyph count, 9 here, an
  // index no glyph has.
  EXPECT_EQ(CallWith(addr::BitmapFont_GlyphIndex, {kRecord, 0x141}), 9u);
}

TEST_F(FontTest, NarrowTextExpandsWithItsHighByteEscapes) {
  // FF is an escape whose next byte becomes the high byte of the characters after it, and it stays
  // in force: FF 30 41 42 gives 3041 and 3042. An escape at the very end of the text has no byte
  // to take and adds nothing.
  const std::pair<std::string, std::vector<uint16_t>> cases[] = {
      {"AB", {0x41, 0x42, 0}},
      {"\xFF\x30\x41\x42", {0x3041, 0x3042, 0}},
      {"A\xFF", {0x41, 0}},
      {"", {0}},
  };
  for (const auto& [text, codes] : cases) {
    PutString(0x40020000u, text);
    CallWith(addr::TextNarrow_ToWide, {0, 0x40030000u, 0x40020000u});
    for (size_t i = 0; i < codes.size(); ++i) EXPECT_EQ(U16(0x40030000u + 2 * uint32_t(i)), codes[i]) << text;
  }
  // A text longer than the fixed buffers is cut at 1,023 characters.
  PutU16(0x40030000u + 2 * 1024, 0xBEEF);
  PutString(0x40020000u, std::string(3000, 'x'));
  CallWith(addr::TextNarrow_ToWide, {0, 0x40030000u, 0x40020000u});
  // Unit 1022 is the last character and unit 1023 the terminator. The marker just past those 1,024
  // units must survive, which shows that the cut happens before the write.
  EXPECT_EQ(U16(0x40030000u + 2 * 1022), 'x');
  EXPECT_EQ(U16(0x40030000u + 2 * 1023), 0u);
  EXPECT_EQ(U16(0x40030000u + 2 * 1024), 0xBEEFu);
}

class MeasureTest : public FontTest {
 protected:
  void SetUp() override {
    FontTest::SetUp();
    PutFloat(0x82000AA0u, 0.0f);
    PutU32(kRecord + 8, 0x40010000u);
    PutU32(kRecord + 12, 0x40011000u);
    // The measuring uses the line height of 4 at +16, the width scale of 2 at +24 and the glyph
    // count at +28, beyond which an index names no glyph.
    PutFloat(kRecord + 16, 4.0f);
    PutFloat(kRecord + 24, 2.0f);
    PutU32(kRecord + 28, 4);
    const std::pair<char, float> glyphs[] = {{'a', 10}, {'b', 30}, {'c', 20}, {'\n', 0}};
    for (uint16_t g = 0; g < 4; ++g) {
      PutU16(0x40010000u + 2 * uint8_t(glyphs[g].first), g);
      // A glyph is 12 bytes, and its width is the last of its three floats.
      PutFloat(0x40011000u + 12 * g + 8, glyphs[g].second);
    }
    PutU16(0x40010000u + 2 * 'z', 7);  // names no glyph
  }
  // The range includes its last character, and an end beyond the text is allowed. The outputs
  // start at -1, a value no measurement here gives, so an output that was not written stands out.
  std::pair<float, float> Measure(const std::u16string& text, int32_t first, int32_t last) {
    PutWideString(0x40020000u, text);
    PutFloat(0x40030000u, -1.0f);
    PutFloat(0x40030004u, -1.0f);
    CallWith(addr::Font_MeasureText, {kRecord, 0x40020000u, uint64_t(int64_t(first)), uint64_t(int64_t(last)),
                                      0x40030000u, 0x40030004u});
    return {Float(0x40030000u), Float(0x40030004u)};
  }
};

TEST_F(MeasureTest, FontUnitsTakeTheWidestLine) {
  // The widest line is "b": 30 x 2 = 60. The height is one line height of 4 however many lines
  // there are.
  EXPECT_EQ(Measure(u"a\nb\nc", 0, 100), std::make_pair(60.0f, 4.0f));
  // A range from 0 to 0 still holds one character: 10 x 2 = 20.
  EXPECT_EQ(Measure(u"a\nb\nc", 0, 0), std::make_pair(20.0f, 4.0f));
  EXPECT_EQ(Measure(u"a\nb\nc", 3, 1), std::make_pair(0.0f, 4.0f));  // an empty range
  EXPECT_EQ(Measure(u"azc", 0, 2), std::make_pair(60.0f, 4.0f));    // a code without a glyph adds nothing
}

TEST_F(MeasureTest, LineUnitsTakeTheLastLineRelativeToTheLineHeight) {
  // A non-zero byte here switches to line units. The width is then that of the last line divided
  // by the line height, 20 x 2 / 4 = 10 for "c", and the height is 1.
  PutU8(0x8480BCD1u, 1);
  EXPECT_EQ(Measure(u"a\nb\nc", 0, 100), std::make_pair(10.0f, 1.0f));
  // With a single line both characters count: (10 + 30) x 2 / 4 = 20.
  EXPECT_EQ(Measure(u"ab", 0, 100), std::make_pair(20.0f, 1.0f));
}

TEST_F(MeasureTest, MissingOutputsAreNotWritten) {
  PutWideString(0x40020000u, u"ab");
  // Either output address may be 0, in which case nothing is written through it.
  CallWith(addr::Font_MeasureText, {kRecord, 0x40020000u, 0, 5, 0, 0});
  EXPECT_EQ(U32(0), 0u);
}

TEST_F(FontTest, DrawTextRangePassesTheDrawersArguments) {
  uint32_t stacked[5] = {};
  Stub(addr::BitmapFont_DrawText, [&](vela::PPCContext& c, uint8_t* m) {
    // The drawer's five further arguments lie in the caller's parameter area, 8 bytes apart from
    // r1 + 92. They have to be read while the stub runs, because that stack frame is gone once the
    // call returns.
    for (uint32_t i = 0; i < 5; ++i) stacked[i] = vela::Load32(m, c.r1.u32 + 92 + 8 * i);
    c.r3.u64 = 0x848559C0u;
  });
  PutFloat(0x82000AA0u, 0.0f);
  // The ninth argument does not fit in r3 to r10, so it is passed on the stack at r1 + 0x54. The
  // routine must forward it as the drawer's last word.
  PutU32(ctx().r1.u32 + 0x54, 0x99);
  ctx().f1.f64 = 2.5;
  EXPECT_EQ(CallWith(addr::Font_DrawTextRange, {kRecord, 0x40020000u, 1, 7, 0x11, 0x22, 0x33, 0x44}),
            0x848559C0u);
  const auto draws = CallsTo(addr::BitmapFont_DrawText);
  ASSERT_EQ(draws.size(), 1u);
  EXPECT_EQ(draws[0].r3(), kRecord);
  EXPECT_EQ(draws[0].r4(), 1u);
  EXPECT_EQ(draws[0].r5(), 0x40020000u);
  EXPECT_EQ(draws[0].r6(), 1u);
  EXPECT_EQ(uint32_t(draws[0].r[4]), 7u);
  EXPECT_EQ(draws[0].f[0], 0.0);
  EXPECT_EQ(draws[0].f[2], 0.0);
  // The scale arrives in f1 but leaves in f4, since the drawer takes x, y and z first, and the
  // position passed on is zero.
  EXPECT_EQ(draws[0].f[3], 2.5);
  EXPECT_EQ(std::vector<uint32_t>(stacked, stacked + 5), (std::vector<uint32_t>{0x11, 0x22, 0x33, 0x44, 0x99}));
}

TEST_F(FontTest, DrawTextDrawsTheWholeTextAtScaleOne) {
  uint32_t ninth = 0;
  // The ninth argument is on the stack, so it too is picked up during the call.
  Stub(addr::Font_DrawTextRange, [&](vela::PPCContext& c, uint8_t* m) { ninth = vela::Load32(m, c.r1.u32 + 0x54); });
  for (const std::string text : {"hello", ""}) {
    ClearCalls();
    PutString(0x40020000u, text);
    CallWith(addr::Font_DrawText, {kRecord, 0x40020000u, 0x11, 0x22, 0x33, 0x44, 0x55});
    const auto runs = CallsTo(addr::Font_DrawTextRange);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].r5(), 0u);
    // The range's end is the text length itself, one past the last character: 5 for "hello". An
    // empty text is still passed on, as the range 0 to 0.
    EXPECT_EQ(runs[0].r6(), uint32_t(text.size()));
    EXPECT_EQ((std::vector<uint64_t>(runs[0].r + 4, runs[0].r + 8)), (std::vector<uint64_t>{0x11, 0x22, 0x33, 0x44}));
    EXPECT_EQ(ninth, 0x55u);
    EXPECT_EQ(runs[0].f[0], 1.0);
  }
}

// The drawer on a font of four glyphs in a table of 196: 'A' and 'B', glyph 194 ('}') and glyph 195 ('~'); 'z'
// names glyph 250, past the table. The measuring is stubbed to the text's width and height.
class DrawTextTest : public FontTest {
 protected:
  static constexpr uint32_t kTable = 0x40010000u, kGlyphs = 0x40011000u, kColours = 0x40012000u;
  static constexpr uint32_t kArena = 0x43000000u, kArenaCursor = 0x83E3D8FCu;
  static constexpr uint32_t kBlock = 0x848559C0u, kGuard = 0x84855A00u, kViewMatrix = 0x8480BB90u;
  static constexpr uint32_t kPixelCodes = 0x848549B8u, kLineUnitCodes = 0x848551B8u;
  static constexpr uint32_t kText = 0x40020000u, kClip = 0x40021000u;

  void SetUp() override {
    FontTest::SetUp();
    PutFloat(0x82000AA0u, 0.0f);
    PutFloat(0x82000AD8u, 0.5f);
    PutWords(kRecord, {0, kTexture, kTable, kGlyphs});
    PutFloat(kRecord + 16, 8.0f);  // line height
    PutFloat(kRecord + 20, 4.0f);  // height divisor: a glyph is 2.0 high in the texture
    PutFloat(kRecord + 24, 2.0f);  // width scale
    PutU32(kRecord + 28, 196);
    Glyph('A', 0, 0.0f, 0.5f, 0.25f);
    Glyph('B', 1, 0.25f, 0.5f, 0.125f);
    Glyph('}', 194, 0.75f, 0.25f, 0.25f);
    Glyph('~', 195, 0.5f, 0.25f, 0.25f);
    PutU16(kTable + 2 * 'z', 250);
    PutU32(kArenaCursor, kArena);
    // Only the lowest bit should be set by a draw. Starting with the highest bit set shows that
    // the other bits are kept.
    PutU32(kGuard, 0x80000000u);
    // The drawer passes the two output addresses in r7 and r8, and the stub answers with whatever
    // the test put in measured_.
    Stub(addr::BitmapFont_MeasureCodes, [this](vela::PPCContext& c, uint8_t*) {
      PutFloat(c.r7.u32, measured_[0]);
      PutFloat(c.r8.u32, measured_[1]);
    });
    // Reserving space here does not move the arena cursor. The drawer sets it afterwards, to the
    // end of the vertices it really wrote.
    Stub(addr::FrameArena_AllocB, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = kArena; });
    Stub(addr::ViewMatrix_PrepareGlobals, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = kViewMatrix; });
    for (const uint32_t a : {addr::Render_SetRenderTarget0, addr::Render_ClearRenderTarget0,
                             addr::Render_SetMatrixBVariant, addr::Render_BindSurface}) {
      Stub(a);
    }
  }
  void Glyph(char c, uint16_t index, float u, float v, float width) {
    // The table maps the character to a glyph index, and the glyph itself is three floats: u, v
    // and width.
    PutU16(kTable + 2 * uint8_t(c), index);
    PutFloat(kGlyphs + 12 * index, u);
    PutFloat(kGlyphs + 12 * index + 4, v);
    PutFloat(kGlyphs + 12 * index + 8, width);
  }
  // The caller's five further arguments in its parameter area.
  void Params(uint32_t colour_count, uint32_t horizontal, uint32_t vertical, uint32_t clip) {
    // These offsets match the ones DrawTextRange fills, 8 bytes apart from r1 + 92: colours, their
    // count, the two alignments and the clip rectangle.
    const uint32_t sp = ctx().r1.u32;
    PutU32(sp + 92, kColours);
    PutU32(sp + 100, colour_count);
    PutU32(sp + 108, horizontal);
    PutU32(sp + 116, vertical);
    PutU32(sp + 124, clip);
  }
  uint32_t Draw(uint32_t matrix, uint32_t text, uint32_t first, uint32_t last, double x, double y, double z,
                double scale) {
    ctx().f1.f64 = x;
    ctx().f2.f64 = y;
    ctx().f3.f64 = z;
    ctx().f4.f64 = scale;
    return CallWith(addr::BitmapFont_DrawText, {kRecord, matrix, text, first, last});
  }
  struct Vertex {
    float x, y, z;
    uint32_t colour;
    float u, v;
    bool operator==(const Vertex&) const = default;
  };
  std::vector<Vertex> Vertices(uint32_t n) const {
    std::vector<Vertex> out;
    for (uint32_t i = 0; i < n; ++i) {
      // A vertex takes 24 bytes: position, colour word, then texture position. Four of them make a
      // quad of 96 bytes.
      const uint32_t at = kArena + 24 * i;
      out.push_back({Float(at), Float(at + 4), Float(at + 8), U32(at + 12), Float(at + 16), Float(at + 20)});
    }
    return out;
  }
  std::vector<float> Corners() const {
    std::vector<float> out;
    for (uint32_t i = 0; i < 4; ++i) {
      for (uint32_t lane = 0; lane < 4; ++lane) out.push_back(Float(kBlock + 16 * i + 4 * lane));
    }
    return out;
  }
  float measured_[2] = {0.0f, 0.0f};
};

TEST_F(DrawTextTest, PixelLayoutDrawsColouredQuadsDownwardFromTheAlignedStart) {
  measured_[0] = 10.0f;  // scaled by 3: the text is 30 wide, a line 24 high
  measured_[1] = 8.0f;
  PutWords(kColours, {0x11223344u, 0x55667788u});
  // Horizontal alignment 1 centres the text on x, and vertical alignment 2 puts its whole height
  // below y.
  Params(2, 1, 2, kClip);
  PutString(kText, "AB\n~}z");
  // The result block gets known values first, since this layout returns its address but must not
  // write to it.
  PutWords(kBlock, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16});
  const auto before = Snapshot();
  EXPECT_EQ(Draw(1, kText, 0, 5, 100.0, 50.0, 0.75, 3.0), kBlock);

  EXPECT_EQ(pugil::testing::Targets(Calls()),
            (std::vector<uint32_t>{addr::BitmapFont_MeasureCodes, addr::FrameArena_AllocB,
                                   addr::Render_SetRenderTarget0, addr::ViewMatrix_PrepareGlobals,
                                   addr::Render_SetMatrixBVariant, addr::Render_BindSurface}));
  const auto& measure = Calls()[0];
  EXPECT_EQ(measure.r3(), kRecord);
  EXPECT_EQ(measure.r4(), kPixelCodes);
  EXPECT_EQ((std::vector<uint64_t>(measure.r + 2, measure.r + 4)), (std::vector<uint64_t>{0, 5}));
  // Space is reserved for all six codes in the range at 96 bytes each, although the line break and
  // 'z' produce no quad.
  EXPECT_EQ(Calls()[1].r3(), 6u * 96u);
  EXPECT_EQ(Calls()[2].r3(), kTexture + 4);
  EXPECT_EQ(Calls()[4].r3(), kViewMatrix);
  // The count passed is that of the quads really drawn, four out of six codes.
  EXPECT_EQ(Calls()[5].r3(), 4u);
  EXPECT_EQ(Calls()[5].r4(), kArena);
  for (uint32_t i = 0; i < 7; ++i) EXPECT_EQ(U16(kPixelCodes + 2 * i), uint16_t("AB\n~}z"[i]));

  // Centred on x: 100 - 30 / 2; the whole height below y: 50 - 24. A quad is 24 high; 'A' advances 0.25 x 2 x 3.
  const uint32_t first = 0x11443322u, rest = 0x55887766u;
  // 'A' runs from 85 to 86.5, and 'B' adds 0.125 x 2 x 3 = 0.75 to reach 87.25. The line break
  // returns to 85 and takes 24 off y, so the second line spans 2 to 26.
  EXPECT_EQ(Vertices(16), (std::vector<Vertex>{
                              {85.0f, 26.0f, 0.75f, first, 0.0f, 2.5f},
                              {85.0f, 50.0f, 0.75f, first, 0.0f, 0.5f},
                              {86.5f, 50.0f, 0.75f, first, 0.25f, 0.5f},
                              {86.5f, 26.0f, 0.75f, first, 0.25f, 2.5f},
                              {86.5f, 26.0f, 0.75f, rest, 0.25f, 2.5f},
                              {86.5f, 50.0f, 0.75f, rest, 0.25f, 0.5f},
                              {87.25f, 50.0f, 0.75f, rest, 0.375f, 0.5f},
                              {87.25f, 26.0f, 0.75f, rest, 0.375f, 2.5f},
                              // The new line starts at the same left edge, one line lower.
                              {85.0f, 2.0f, 0.75f, 0x55C3C6C4u, 0.5f, 2.25f},
                              {85.0f, 26.0f, 0.75f, 0x55C3C6C4u, 0.5f, 0.25f},
                              {86.5f, 26.0f, 0.75f, 0x55C3C6C4u, 0.75f, 0.25f},
                              {86.5f, 2.0f, 0.75f, 0x55C3C6C4u, 0.75f, 2.25f},
                              {86.5f, 2.0f, 0.75f, rest, 0.75f, 2.25f},
                              {86.5f, 26.0f, 0.75f, rest, 0.75f, 0.25f},
                              {88.0f, 26.0f, 0.75f, rest, 1.0f, 0.25f},
                              {88.0f, 2.0f, 0.75f, rest, 1.0f, 2.25f},
                          }))
      << "glyph 195 takes the game's grey with the caller's alpha, 194 keeps the colour; 'z' draws nothing";
  // The cursor moves by the 16 vertices written and not by the larger space reserved, so the
  // remainder stays free for the next user.
  EXPECT_EQ(U32(kArenaCursor), kArena + 16 * 24);
  EXPECT_EQ(U32(kGuard), 0x80000001u);
  EXPECT_TRUE(before
                  .ChangesOutside({{kStackTop - kStackSize, kStackSize},
                                   {kPixelCodes, 2048},
                                   {kArena, 16 * 24},
                                   {kArenaCursor, 4},
                                   {kGuard, 4}})
                  .empty())
      << "the pixel layout leaves the result block as it was";
}

TEST_F(DrawTextTest, LineUnitLayoutClipsGlyphsAndWritesTheCorners) {
  PutU8(0x8480BCD1u, 1);
  // Without a texture the drawer clears the render target slot instead of setting it.
  PutU32(kRecord + 4, 0);
  measured_[0] = 4.0f;
  measured_[1] = 1.0f;
  PutWords(kColours, {0xFF000080u});
  // The left edge of the clip rectangle is at +0 and the right edge at +8. The text would span 6.0
  // to 6.09375, so both edges cut into it.
  PutFloat(kClip, 6.015625f);
  PutFloat(kClip + 8, 6.0625f);
  Params(0, 2, 1, kClip);
  PutString(kText, "BA\nA");
  for (uint32_t i = 0; i < 16; ++i) PutFloat(kBlock + 4 * i, -1.0f);
  // The scale of 99 has no effect in this layout, where sizes depend on the line height alone. A
  // first argument of 0 leaves out the two view matrix calls.
  EXPECT_EQ(Draw(0, kText, 0, 3, 10.0, 20.0, 0.0, 99.0), kBlock);

  EXPECT_EQ(pugil::testing::Targets(Calls()),
            (std::vector<uint32_t>{addr::BitmapFont_MeasureCodes, addr::FrameArena_AllocB,
                                   addr::Render_ClearRenderTarget0, addr::Render_BindSurface}));
  EXPECT_EQ(Calls()[0].r4(), kLineUnitCodes);
  EXPECT_EQ(Calls()[3].r3(), 3u);
  // Right-aligned on 10 - 4, centred on 20 - 0.5; 'B' advances 0.125 x 2 / 8, 'A' twice that. A quad is one unit
  // high and the texture runs from v to v + 2 upward.
  const uint32_t c = 0xFF800000u;
  const float b_left = float(0.25f * float(6.015625f / 6.0f)) + 0.25f;
  const float a_right = 0.25f * float(6.0625f / 6.09375f);
  // 'B' would begin at 6.0 and is cut to 6.015625; the 'A' after it would end at 6.09375 and is
  // cut to 6.0625. On the second line 'A' ends exactly on the right edge, so only its left side is
  // cut.
  EXPECT_EQ(Vertices(12), (std::vector<Vertex>{
                              {6.015625f, 19.5f, 0.0f, c, b_left, 0.5f},
                              {6.015625f, 20.5f, 0.0f, c, b_left, 2.5f},
                              {6.03125f, 20.5f, 0.0f, c, 0.375f, 2.5f},
                              {6.03125f, 19.5f, 0.0f, c, 0.375f, 0.5f},
                              {6.03125f, 19.5f, 0.0f, c, 0.0f, 0.5f},
                              {6.03125f, 20.5f, 0.0f, c, 0.0f, 2.5f},
                              {6.0625f, 20.5f, 0.0f, c, a_right, 2.5f},
                              {6.0625f, 19.5f, 0.0f, c, a_right, 0.5f},
                              // A new line goes down by one unit.
                              {6.015625f, 20.5f, 0.0f, c, 0.0f, 0.5f},
                              {6.015625f, 21.5f, 0.0f, c, 0.0f, 2.5f},
                              {6.0625f, 21.5f, 0.0f, c, 0.25f, 2.5f},
                              {6.0625f, 20.5f, 0.0f, c, 0.25f, 0.5f},
                          }));
  // Left and top the aligned start; right the pen after the text plus the last glyph's advance; bottom the last
  // line plus one unit. Lanes z and w keep their values.
  EXPECT_EQ(Corners(), (std::vector<float>{6.0f, 19.5f, -1, -1, 6.125f, 19.5f, -1, -1, 6.0f, 21.5f, -1, -1, 6.125f,
                                           21.5f, -1, -1}));
}

TEST_F(DrawTextTest, LineUnitLayoutSkipsControlCodesAndTheUnitsAfterAnEscape) {
  PutU8(0x8480BCD1u, 1);
  // Code 1 shares glyph 0 with 'A', so if it is not drawn, a missing glyph cannot be the reason.
  Glyph('\x01', 0, 0.0f, 0.5f, 0.25f);
  measured_[0] = 1.0f;
  Params(0, 0, 0, 0);
  Stub(addr::BitmapFont_EncodeText, [this](vela::PPCContext& c, uint8_t*) {
    // The encoder is replaced so the units can be set directly. The escape is at index 1, and
    // skipping the four units after it leads to 'B' at index 6.
    const uint16_t units[] = {0x0001, 0x0200, 'A', 'A', 'A', 'A', 'B', 'A', 0};
    for (uint32_t i = 0; i < 9; ++i) PutU16(c.r4.u32 + 2 * i, units[i]);
  });
  // The range 0 to 2 allows three processed units, not three positions in the buffer. That is why
  // 'B' at index 6 is still drawn and the 'A' after it is not.
  Draw(0, kText, 0, 2, 1.0, 2.0, 0.0, 0.0);
  // Code 1 has a glyph but is not drawn; the escape unit moves four units on; the third unit processed is 'B'.
  ASSERT_EQ(CallsTo(addr::Render_BindSurface).size(), 1u);
  EXPECT_EQ(CallsTo(addr::Render_BindSurface)[0].r3(), 1u);
  // The u of 0.25 belongs to 'B', and its x is still the starting 1.0, so neither the control code
  // nor the escape moved the pen.
  EXPECT_EQ(Float(kArena + 16), 0.25f);
  EXPECT_EQ(Float(kArena), 1.0f);
}

TEST_F(DrawTextTest, NothingToDrawLeavesTheArenaAndTheDevice) {
  Params(0, 0, 0, 0);
  PutString(kText, "zz");
  const struct {
    const char* what;
    uint32_t text, first, last;
  } cases[] = {{"no text", 0, 0, 4}, {"an empty run", kText, 3, 2}, {"missing glyphs", kText, 0, 9}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ClearCalls();
    PutU32(kGuard, 0);
    EXPECT_EQ(Draw(1, c.text, c.first, c.last, 0.0, 0.0, 0.0, 1.0), kBlock);
    // Space may have been reserved for the range, but with no quad written the cursor must stay at
    // the start.
    EXPECT_EQ(U32(kArenaCursor), kArena);
    EXPECT_TRUE(CallsTo(addr::Render_BindSurface).empty());
    EXPECT_TRUE(CallsTo(addr::Render_SetRenderTarget0).empty());
    // The guard bit is set even when there is nothing to draw, including the case without text.
    EXPECT_EQ(U32(kGuard), 1u);
    // A null text returns before anything is encoded or measured.
    if (c.text == 0) EXPECT_TRUE(Calls().empty());
  }
}

TEST_F(DrawTextTest, ColourWordsRunOutOnTheLastOne) {
  PutWords(kColours, {0x01000001u, 0x02000002u, 0x03000003u});
  PutString(kText, "AAAAA");
  measured_[1] = 8.0f;
  // A count of 0 acts like 1, with the first word used for every glyph. With 3, the fourth and
  // fifth glyphs repeat the third word.
  for (const uint32_t count : {0u, 1u, 3u}) {
    SCOPED_TRACE(count);
    Params(count, 0, 0, 0);
    // The allocation stub hands out the same block each time, so each draw overwrites the quads of
    // the one before.
    Draw(0, kText, 0, 4, 0.0, 0.0, 0.0, 1.0);
    std::vector<uint32_t> colours;
    // The colour is at +12 of a vertex, and the first vertex of each quad stands for the whole
    // quad.
    for (uint32_t q = 0; q < 5; ++q) colours.push_back(U32(kArena + 96 * q + 12));
    // The same byte swap applies as above: 01 00 00 01 becomes 01 01 00 00.
    const uint32_t w0 = 0x01010000u, w1 = 0x02020000u, w2 = 0x03030000u;
    EXPECT_EQ(colours, count == 3 ? (std::vector<uint32_t>{w0, w1, w2, w2, w2}) : std::vector<uint32_t>(5, w0));
  }
}

TEST_F(FontTest, MeasureTextExpandsIntoItsOwnBufferAndMeasures) {
  Stub(addr::BitmapFont_MeasureCodes);
  // The literal is split because "\x01A" would be read as the single byte 0x1A. The escape gives
  // 'A' the high byte 01, hence 0x0141 in the buffer.
  PutString(0x40020000u, "\xFF\x01" "A");
  CallWith(addr::BitmapFont_MeasureText, {kRecord, 0x40020000u, 2, 9, 0x40030000u, 0x40030004u});
  EXPECT_EQ(U16(0x848541B8u), 0x0141u);
  EXPECT_EQ(U16(0x848541BAu), 0u);
  const auto measures = CallsTo(addr::BitmapFont_MeasureCodes);
  ASSERT_EQ(measures.size(), 1u);
  // Every argument is handed on as it came, except the text, which is replaced by the address of
  // the widened copy.
  EXPECT_EQ((std::vector<uint64_t>(measures[0].r, measures[0].r + 6)),
            (std::vector<uint64_t>{kRecord, 0x848541B8u, 2, 9, 0x40030000u, 0x40030004u}));
  EXPECT_EQ(Calls().size(), 1u);
}

}  // namespace fonts_bitmap_test
