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

constexpr uint32_t kRecord = 0x40000000u;
constexpr uint32_t kPath = 0x40001000u;
constexpr uint32_t kFile = 0x40002000u;
constexpr uint32_t kTexture = 0x40003000u;

class BitmapFontTest : public FontTest {
 protected:
  void SetUp() override {
    FontTest::SetUp();
    PutString(0x8202AFECu, "tex_%s");
    PutString(0x8202AFE4u, ".fnt");
    Stub(addr::Texture_LoadNamed, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = kTexture; });
    Stub(addr::FileAccessLog_WritePath);
    Stub(addr::File_Close);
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
  EXPECT_EQ(formatted_, (std::vector<std::string>{"tex_small"}));
  EXPECT_EQ(U32(kRecord + 4), kTexture);
  EXPECT_EQ(opened_, (std::vector<std::string>{"fonts/small.fnt"}));
  const auto opens = CallsTo(addr::File_Open);
  EXPECT_EQ(opens[0].r5(), 0x82000A9Cu);
  EXPECT_EQ(String(CallsTo(addr::FileAccessLog_WritePath)[0].r3()), "fonts/small.fnt");
  const auto reads = CallsTo(addr::BitmapFont_ReadDescriptor);
  ASSERT_EQ(reads.size(), 1u);
  EXPECT_EQ(reads[0].r3(), kRecord);
  EXPECT_EQ(reads[0].r4(), opens[0].r3());
  EXPECT_EQ(Float(kRecord), 1.0f);
  const auto closes = CallsTo(addr::File_Close);
  ASSERT_EQ(closes.size(), 1u);
  EXPECT_EQ(closes[0].r4(), 1u);
}

TEST_F(BitmapFontTest, BareNamePutsBothNamesThroughTheFormat) {
  OpenFilesAs({});
  Load("small");
  EXPECT_EQ(formatted_, (std::vector<std::string>{"tex_small", "tex_small.fnt"}));
  EXPECT_EQ(opened_, (std::vector<std::string>{"tex_small.fnt"}));
}

TEST_F(BitmapFontTest, MissingDescriptorKeepsTheTextureOnly) {
  Stub(addr::File_Open, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 0x100; });  // low byte 0: not opened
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
  PutU32(kRecord + 4, 0x777);
  Load("fonts/small");
  ASSERT_EQ(CallsTo(addr::BitmapFont_Release).size(), 1u);
  EXPECT_EQ(Calls()[0].target, addr::BitmapFont_Release);
  ClearCalls();
  PutU32(kRecord + 4, 0);
  Load(std::string(200, 'x'));
  EXPECT_TRUE(CallsTo(addr::Texture_LoadNamed).empty());
  EXPECT_TRUE(CallsTo(addr::File_Open).empty());
}

TEST_F(BitmapFontTest, ConstructClearsTheRecordAndLoads) {
  Stub(addr::BitmapFont_Load);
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
      out.push_back(uint8_t(c % 3));
      out.push_back(uint8_t(c == 'A' ? 1 : 0));
    }
    return out;
  }
  void Read() {
    ctx().r3.u64 = 0;
    CallWith(addr::File_Open, {kFile, 0, 0});
    CallWith(addr::BitmapFont_ReadDescriptor, {kRecord, kFile});
  }
};

TEST_F(DescriptorTest, FieldsAreTurnedToTheGuestOrder) {
  OpenFilesAs(Descriptor(2, 2));
  Read();
  EXPECT_EQ(U32(kRecord + 28), 2u);
  EXPECT_EQ(Float(kRecord + 16), 16.0f);
  EXPECT_EQ(Float(kRecord + 20), 2.0f);
  EXPECT_EQ(Float(kRecord + 24), 0.5f);
  const uint32_t glyphs = U32(kRecord + 12);
  EXPECT_EQ(glyphs, kHeap);
  EXPECT_EQ(Float(glyphs + 12), 0.125f);
  EXPECT_EQ(Float(glyphs + 16), 0.75f);  // v is stored flipped
  EXPECT_EQ(Float(glyphs + 20), 0.0625f);
  const uint32_t table = U32(kRecord + 8);
  EXPECT_EQ(U16(table + 2 * 'A'), 0x0102u);
  EXPECT_EQ(U16(table + 2 * 4), 1u);
  const auto allocs = CallsTo(addr::EngineAlloc_Thunk);
  ASSERT_EQ(allocs.size(), 2u);
  EXPECT_EQ(allocs[0].r3(), 24u);
  EXPECT_EQ(allocs[1].r3(), 512u);
}

TEST_F(DescriptorTest, NoGlyphsStillReadsTheTable) {
  OpenFilesAs(Descriptor(0, 0));
  Read();
  EXPECT_EQ(U32(kRecord + 28), 0u);
  EXPECT_NE(U32(kRecord + 12), 0u);
  EXPECT_EQ(U16(U32(kRecord + 8) + 2 * 'A'), 0x0102u);
}

TEST_F(DescriptorTest, CountsThatDoNotFitTheFileAreRefused) {
  for (const auto& bytes : {Descriptor(3, 2), Descriptor(0x40000000u, 2), std::vector<uint8_t>(10, 0)}) {
    ClearCalls();
    PutWords(kRecord, {0, 0, 0, 0, 0, 0, 0, 0});
    OpenFilesAs(bytes);
    Read();
    EXPECT_EQ(U32(kRecord + 28), 0u);
    EXPECT_EQ(U32(kRecord + 8), 0u);
    EXPECT_EQ(U32(kRecord + 12), 0u);
    EXPECT_TRUE(CallsTo(addr::EngineAlloc_Thunk).empty());
  }
}

TEST_F(FontTest, ReleaseDropsTheTextureReferenceAndTheBlocks) {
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
  EXPECT_EQ(CallWith(addr::BitmapFont_GlyphIndex, {kRecord, 0x10041}), 5u);
  EXPECT_EQ(CallWith(addr::BitmapFont_GlyphIndex, {kRecord, 0x141}), 9u);
}

TEST_F(FontTest, NarrowTextExpandsWithItsHighByteEscapes) {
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
    PutFloat(kRecord + 16, 4.0f);
    PutFloat(kRecord + 24, 2.0f);
    PutU32(kRecord + 28, 4);
    const std::pair<char, float> glyphs[] = {{'a', 10}, {'b', 30}, {'c', 20}, {'\n', 0}};
    for (uint16_t g = 0; g < 4; ++g) {
      PutU16(0x40010000u + 2 * uint8_t(glyphs[g].first), g);
      PutFloat(0x40011000u + 12 * g + 8, glyphs[g].second);
    }
    PutU16(0x40010000u + 2 * 'z', 7);  // names no glyph
  }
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
  EXPECT_EQ(Measure(u"a\nb\nc", 0, 100), std::make_pair(60.0f, 4.0f));
  EXPECT_EQ(Measure(u"a\nb\nc", 0, 0), std::make_pair(20.0f, 4.0f));
  EXPECT_EQ(Measure(u"a\nb\nc", 3, 1), std::make_pair(0.0f, 4.0f));  // an empty range
  EXPECT_EQ(Measure(u"azc", 0, 2), std::make_pair(60.0f, 4.0f));    // a code without a glyph adds nothing
}

TEST_F(MeasureTest, LineUnitsTakeTheLastLineRelativeToTheLineHeight) {
  PutU8(0x8480BCD1u, 1);
  EXPECT_EQ(Measure(u"a\nb\nc", 0, 100), std::make_pair(10.0f, 1.0f));
  EXPECT_EQ(Measure(u"ab", 0, 100), std::make_pair(20.0f, 1.0f));
}

TEST_F(MeasureTest, MissingOutputsAreNotWritten) {
  PutWideString(0x40020000u, u"ab");
  CallWith(addr::Font_MeasureText, {kRecord, 0x40020000u, 0, 5, 0, 0});
  EXPECT_EQ(U32(0), 0u);
}

TEST_F(FontTest, DrawTextRangePassesTheDrawersArguments) {
  uint32_t stacked[5] = {};
  Stub(addr::BitmapFont_DrawText, [&](vela::PPCContext& c, uint8_t* m) {
    for (uint32_t i = 0; i < 5; ++i) stacked[i] = vela::Load32(m, c.r1.u32 + 92 + 8 * i);
    c.r3.u64 = 0x848559C0u;
  });
  PutFloat(0x82000AA0u, 0.0f);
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
  EXPECT_EQ(draws[0].f[3], 2.5);
  EXPECT_EQ(std::vector<uint32_t>(stacked, stacked + 5), (std::vector<uint32_t>{0x11, 0x22, 0x33, 0x44, 0x99}));
}

TEST_F(FontTest, DrawTextDrawsTheWholeTextAtScaleOne) {
  uint32_t ninth = 0;
  Stub(addr::Font_DrawTextRange, [&](vela::PPCContext& c, uint8_t* m) { ninth = vela::Load32(m, c.r1.u32 + 0x54); });
  for (const std::string text : {"hello", ""}) {
    ClearCalls();
    PutString(0x40020000u, text);
    CallWith(addr::Font_DrawText, {kRecord, 0x40020000u, 0x11, 0x22, 0x33, 0x44, 0x55});
    const auto runs = CallsTo(addr::Font_DrawTextRange);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].r5(), 0u);
    EXPECT_EQ(runs[0].r6(), uint32_t(text.size()));
    EXPECT_EQ((std::vector<uint64_t>(runs[0].r + 4, runs[0].r + 8)), (std::vector<uint64_t>{0x11, 0x22, 0x33, 0x44}));
    EXPECT_EQ(ninth, 0x55u);
    EXPECT_EQ(runs[0].f[0], 1.0);
  }
}

}  // namespace fonts_bitmap_test
