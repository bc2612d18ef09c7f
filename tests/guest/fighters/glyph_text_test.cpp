// The glyph text overlay on a synthetic work area and font: the set-up's calls, the string queue with its
// character mapping, advance and full queue, the glyph cache's slots and their life, the per-frame drawing and
// the glyph decoder.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

#include "guest/fighters/glyph_text/routines.h"
#include "tests/guest/arcade/call_order.h"

namespace {

namespace addr = guest::addr;
using pugil::testing::CallOrderTest;

// Exercises a text overlay that queues strings as 28-byte character records and draws them once
// per frame. Queueing maps bytes to character codes and fixes position, scale and depth; drawing
// looks each code and colour up in a cache of 480 glyph slots, decodes it on a miss, draws it and
// then empties the queue. Slots not used for a while are freed by ageing. The set-up must come
// first, because the draw does nothing without it; most tests use Ready to write that state
// directly.
constexpr uint32_t kFontRegion = 0x50000000u;
constexpr uint32_t kWork = kFontRegion + 0x1DB000u;
constexpr uint32_t kWorkSize = 0x95FD8u;
constexpr uint32_t kFont = 0x52000000u;  // synthetic glyph data
constexpr uint32_t kQueueCount = 0x83BEA684u, kQueue = 0x83BEA688u;
constexpr uint32_t kString = 0x41000000u;
// Four parallel arrays describe the 480 slots. Codes are words and the rest bytes, so the codes
// end exactly where the flags begin: 0x800 + 2 x 480 = 0xBC0. The lives follow the colours the
// same way: 0xF80 + 480 = 0x1160.
constexpr uint32_t kFlags = kWork + 0xBC0, kCodes = kWork + 0x800, kColours = kWork + 0xF80, kLives = kWork + 0x1160;

class GlyphTextTest : public CallOrderTest {
 protected:
  void SetUp() override {
    CallOrderTest::SetUp();
    InstallTable(guest::routine_lists::fighters_glyph_text);
    StubAll({addr::Arcade_SetupPictureRecord, addr::ArcadeSvc_DescribeImage, addr::ArcadeSvc_CopyRecord44,
             addr::ArcadeSvc_CreateImage, addr::Stub_Args2, addr::Stub_Args1, addr::Stub_Args4Ret0,
             addr::ArcadeSvc_SetImageDirectory, addr::ArcadeSvc_DrawBoxes});
    // Returns glyph 0 for any character. Its recorded calls also serve as the count of decoded
    // glyphs.
    Stub(addr::Text_JisCellIndex, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 0; });
    PutU32(0x83E09D70u, kFontRegion);
    PutFloat(0x83A28390u, 1.5f);   // scale table entry 0
    PutFloat(0x82000A30u, 1.0f);
    PutFloat(0x82000AD4u, 1.0f);
    PutFloat(0x82000AE0u, 2.0f);
    PutFloat(0x82004BCCu, 0.5f);
  }
  // The state the set-up leaves, without its calls: the work area, the font geometry and the text scale.
  void Ready(uint32_t rows = 24, uint32_t row_bytes = 6) {
    PutU8(0x83BEDB14u, 1);
    PutU32(0x83BEDB10u, kWork);
    PutFloat(0x83BEDB0Cu, 1.5f);
    PutFloat(0x83BEDB08u, 7.0f);
    PutU32(kWork + 0x1344, rows);
    PutU32(kWork + 0x1348, row_bytes);
    // A glyph is its rows plus a 16-byte header, here 24 x 6 + 16 = 160 bytes. At two bits per
    // pixel, 6 bytes make a row of 24 pixels.
    PutU32(kWork + 0x134C, rows * row_bytes + 16);
    PutU32(kWork + 0x1350, kFont);
  }
  void Queue(const std::string& text, uint8_t colour = 2, double x = 3, double y = 4, double z = 1) {
    PutString(kString, text);
    ctx().f1.f64 = x;
    ctx().f2.f64 = y;
    ctx().f3.f64 = z;
    // The extra bit 0x100 shows that only the low byte of r6 is taken as the colour.
    ctx().r6.u64 = 0x100 | colour;
    ctx().r7.u64 = kString;
    Call(addr::GlyphText_QueueString);
  }
  static uint32_t Record(uint32_t i) { return kQueue + 28 * i; }
  size_t Decodes() const {
    size_t n = 0;
    for (uint32_t c : Called()) n += c == addr::Text_JisCellIndex;
    return n;
  }
};

TEST_F(GlyphTextTest, TheFirstSetUpBuildsTheImageSetsAndEveryCallSetsTheScreenScales) {
  PutU32(0x83CD629Cu, 0);
  // A marker inside the work area, which the first set-up has to clear.
  PutU32(kWork + 0x2000, 0xDEADBEEFu);
  PutU32(kQueueCount, 12);
  Call(addr::GlyphText_Setup);
  EXPECT_EQ(U8(0x83BEDB14u), 1);
  EXPECT_EQ(U32(0x83BEDB10u), kWork);
  EXPECT_EQ(Float(0x83BEDB0Cu), 1.5f);
  EXPECT_EQ(Float(0x83CD629Cu), 1.0f);
  EXPECT_EQ(Float(0x83CD6298u), 1.0f);
  EXPECT_EQ(U32(kWork + 0x2000), 0u);
  EXPECT_EQ(U32(kQueueCount), 0u);
  // The image set's header follows its 480 entries of 12 bytes: 0x6DDC + 5760 = 0x845C. The second
  // set is laid out likewise, with 8 entries from 0x85C4 to 0x8624.
  EXPECT_EQ(U32(kWork + 0x845C), kWork + 0x6DDC);
  EXPECT_EQ(U32(kWork + 0x8460), 480u);
  EXPECT_EQ(U32(kWork + 0x8624), kWork + 0x85C4);
  EXPECT_EQ(U32(kWork + 0x8628), 8u);
  const auto calls = Calls();
  // The 987 calls are one picture record, two for each of the 480 glyph images, one to create that
  // set, three for each of the 8 further images and one to create theirs.
  ASSERT_EQ(calls.size(), 1u + 2 * 480 + 1 + 3 * 8 + 1);
  EXPECT_EQ(calls[0].target, addr::Arcade_SetupPictureRecord);
  EXPECT_EQ(calls[0].r3(), kFontRegion);
  EXPECT_EQ(calls[0].r4(), 0u);
  const auto& last_desc = calls[1 + 2 * 479];
  EXPECT_EQ(last_desc.target, addr::ArcadeSvc_DescribeImage);
  EXPECT_EQ(last_desc.r3(), kWork + 0x1B5C + 44 * 479);
  EXPECT_EQ(last_desc.r5(), 0x900u);
  const auto& last_entry = calls[2 + 2 * 479];
  EXPECT_EQ(last_entry.r3(), kWork + 0x6DDC + 12 * 479);
  EXPECT_EQ(last_entry.r4(), kWork + 0x1B5C);
  // Image ids run on from 0x1000, one per slot, so the last slot has 0x1000 + 479.
  EXPECT_EQ(last_entry.r5(), 0x1000u + 479);
  EXPECT_EQ(last_entry.r6(), 0x40800000u);
  EXPECT_EQ(calls[961].target, addr::ArcadeSvc_CreateImage);
  EXPECT_EQ(calls[961].r3(), kWork + 0x845C);
  const auto& small = calls[962 + 3 * 7];
  EXPECT_EQ(small.target, addr::ArcadeSvc_DescribeImage);
  EXPECT_EQ(small.r4(), kWork + 0x135C);
  EXPECT_EQ(small.r5(), 0x500u);
  EXPECT_EQ(calls[962 + 3 * 7 + 2].target, addr::Stub_Args2);
  EXPECT_EQ(calls[962 + 3 * 7 + 2].r3(), 0x807u);
  EXPECT_EQ(calls.back().target, addr::ArcadeSvc_CreateImage);
  EXPECT_EQ(calls.back().r3(), kWork + 0x8624);

  PutFloat(0x82000A30u, 2.0f);
  PutU32(kQueueCount, 5);
  const auto before = Snapshot();
  Call(addr::GlyphText_Setup);
  EXPECT_TRUE(Calls().empty());
  // Once the flag is set, a further call writes just the two screen scales. The queue count of 5
  // is kept, so text queued before it is not lost.
  ExpectOnlyWrote(before, {{0x83CD6298u, 8}});
  EXPECT_EQ(Float(0x83CD629Cu), 2.0f);
  EXPECT_EQ(Float(0x83CD6298u), 2.0f);
}

TEST_F(GlyphTextTest, AStringQueuesNarrowRecordsWithTheirAdvanceAndNegatedDepth) {
  Ready();
  PutFloat(0x83CD629Cu, 2.0f);
  PutFloat(0x83CD6298u, 1.0f);
  PutFloat(0x83CB1780u, 10.0f);
  PutFloat(0x83CB177Cu, 5.0f);
  const auto before = Snapshot();
  Queue("A1");
  // The string is in the list because the helper writes it after the snapshot; the routine itself
  // adds two records and the count.
  ExpectOnlyWrote(before, {{kString, 16}, {kQueueCount, 4}, {kQueue, 2 * 28}});
  EXPECT_EQ(U32(kQueueCount), 2u);
  // The letter is 0x41, 0x21 past the space, and the space maps to 0x853F: 0x853F + 0x21 = 0x8560.
  EXPECT_EQ(U16(Record(0)), 0x8560);
  EXPECT_EQ(U16(Record(1)), 0x8550);
  for (uint32_t i = 0; i < 2; ++i) {
    EXPECT_EQ(U8(Record(i) + 2), 1);
    EXPECT_EQ(U8(Record(i) + 3), 2);
    EXPECT_EQ(Float(Record(i) + 8), 8.0f);  // 4 x 1 + (5 - 1)
    EXPECT_EQ(Float(Record(i) + 16), 1.5f);
    EXPECT_EQ(Float(Record(i) + 20), 1.5f);
    EXPECT_EQ(Float(Record(i) + 24), 7.0f);
  }
  EXPECT_EQ(Float(Record(0) + 4), 16.0f);       // 3 x 2 + 10
  EXPECT_EQ(Float(Record(1) + 4), 16.0f + 36);  // 24 rows / 2, x 1.5, x 2
  // Depth starts at the given z of 1, grows by 0.5 per character and is stored negated.
  EXPECT_EQ(Float(Record(0) + 12), -1.0f);
  EXPECT_EQ(Float(Record(1) + 12), -1.5f);
}

TEST_F(GlyphTextTest, EachByteMapsToItsDoubleByteCode) {
  Ready();
  // Single bytes fall into three ranges with their own offsets: 0x20 to 0x5F add 0x851F, 0x60 to
  // 0x7F add 0x8520 and 0xA0 to 0xDF add 0x84FE. The step at 0x60 skips 0x857F, since 0x7F is no
  // second byte in Shift JIS. Two-byte characters keep their code and are not marked narrow.
  const struct {
    std::string text;
    uint16_t code;
    uint8_t narrow;
  } cases[] = {
      {"\x20", 0x853F, 1}, {"\x5F", 0x857E, 1}, {"\x60", 0x8580, 1}, {"\x7F", 0x859F, 1},
      {"\xA0", 0x859E, 1}, {"\xDF", 0x85DD, 1}, {"\x80\x40", 0x8040, 0}, {"\x9F\xFC", 0x9FFC, 0},
      {"\xE0\x41", 0xE041, 0}, {"\xFF\x7E", 0xFF7E, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    PutU32(kQueueCount, 0);
    Queue(c.text);
    ASSERT_EQ(U32(kQueueCount), 1u);
    EXPECT_EQ(U16(Record(0)), c.code);
    EXPECT_EQ(U8(Record(0) + 2), c.narrow);
  }
  // A wide character advances by the full glyph rows.
  PutU32(kQueueCount, 0);
  PutFloat(0x83CD629Cu, 1.0f);
  Queue("\x82\xA0\x82\xA2");
  EXPECT_EQ(Float(Record(1) + 4) - Float(Record(0) + 4), 24 * 1.5f);
}

TEST_F(GlyphTextTest, ALeadByteBeforeTheTerminatorEndsTheString) {
  Ready();
  PutU8(kString + 2, 0);
  PutU8(kString + 3, 'B');  // past the terminator: never read as text
  const auto before = Snapshot();
  // The lead byte 0x81 would pair with the terminator. Taking that pair as a character would carry
  // the reading on to the B behind it, so only the A is queued.
  Queue("A\x81");
  ExpectOnlyWrote(before, {{kString, 3}, {kQueueCount, 4}, {kQueue, 28}});
  EXPECT_EQ(U32(kQueueCount), 1u);
}

TEST_F(GlyphTextTest, TheQueueStopsAtItsFourHundredEightiethRecord) {
  Ready();
  // One place is left, so A takes record 479 and the rest of the string is dropped without writing
  // behind the queue. With the count at 480 a further string changes neither count nor records.
  PutU32(kQueueCount, 479);
  auto before = Snapshot();
  Queue("ABC");
  ExpectOnlyWrote(before, {{kString, 16}, {kQueueCount, 4}, {Record(479), 28}});
  EXPECT_EQ(U32(kQueueCount), 480u);
  EXPECT_EQ(U16(Record(479)), 0x8560);
  before = Snapshot();
  Queue("D");
  ExpectOnlyWrote(before, {{kString, 16}});
}

TEST_F(GlyphTextTest, TheCacheFindsAllocatesAndAgesSlots) {
  Ready();
  PutU8(kFlags + 3, 1);
  PutU16(kCodes + 6, 0x8260);
  PutU8(kColours + 3, 4);
  PutU8(kLives + 3, 2);
  // A slot matches on code and colour together, and the code is cut to 16 bits, so 0x18260 finds
  // 0x8260.
  const struct {
    uint32_t code, colour;
    int32_t slot;
  } finds[] = {{0x8260, 4, 3}, {0x18260, 4, 3}, {0x8260, 5, -1}, {0x8261, 4, -1}};
  for (const auto& f : finds) {
    ctx().r3.u64 = f.code;
    ctx().r4.u64 = f.colour;
    Call(addr::GlyphCache_Find);
    EXPECT_EQ(int32_t(ctx().r3.u32), f.slot) << f.code << " " << f.colour;
  }
  // The successful lookups raised the life from 2 back to 8; this is how a glyph in use stays
  // cached.
  EXPECT_EQ(U8(kLives + 3), 8);
  // The first free slot is taken, so slot 3, still in use, is passed over. A new slot starts with
  // a life of 8.
  for (int32_t want : {0, 1, 2, 4}) {
    Call(addr::GlyphCache_Allocate);
    EXPECT_EQ(int32_t(ctx().r3.u32), want);
    EXPECT_EQ(U8(kFlags + uint32_t(want)), 1);
    EXPECT_EQ(U8(kLives + uint32_t(want)), 8);
  }
  for (uint32_t i = 0; i < 480; ++i) PutU8(kFlags + i, 1);
  Call(addr::GlyphCache_Allocate);
  EXPECT_EQ(int32_t(ctx().r3.u32), -1);

  for (uint32_t i = 0; i < 480; ++i) PutU8(kFlags + i, 0);
  PutU8(kFlags + 3, 1);
  PutU8(kLives + 3, 1);
  PutU8(kLives + 7, 5);  // a free slot's life is left alone
  // A slot is freed one ageing after its life reaches 0: the first pass takes 1 to 0 and keeps the
  // slot, the second clears flag and code. The colour stays behind, which does no harm because the
  // flag decides whether the slot is in use.
  for (auto [flag, life, code] : {std::tuple<int, int, int>{1, 0, 0x8260}, {0, 0, 0}}) {
    Call(addr::GlyphCache_Age);
    EXPECT_EQ(U8(kFlags + 3), flag);
    EXPECT_EQ(U8(kLives + 3), life);
    EXPECT_EQ(U16(kCodes + 6), code);
    EXPECT_EQ(U8(kColours + 3), 4);
    EXPECT_EQ(U8(kLives + 7), 5);
  }
}

TEST_F(GlyphTextTest, DrawingDecodesACharacterOncePerColourAndFreesItAfterEightFrames) {
  Ready();
  PutU16(0x83A29048u, 17);
  PutFloat(0x83CD629Cu, 2.0f);
  PutFloat(0x83CD6298u, 3.0f);
  Queue("AA");
  Queue("A", 5);
  Call(addr::GlyphText_DrawQueue);
  // Three characters need two decodes: the two in colour 2 share slot 0, and the same letter in
  // colour 5 needs a slot of its own.
  EXPECT_EQ(Decodes(), 2u);
  EXPECT_EQ(U32(kQueueCount), 0u);
  EXPECT_EQ(U16(kCodes + 0), 0x8560);
  EXPECT_EQ(U8(kColours + 0), 2);
  EXPECT_EQ(U8(kColours + 1), 5);
  const auto draws = CallsTo(addr::ArcadeSvc_DrawBoxes);
  ASSERT_EQ(draws.size(), 3u);
  const uint32_t quad = draws[0].r3();
  EXPECT_EQ(draws[0].r4(), 0u);
  EXPECT_EQ(draws[0].r6(), 33u);
  EXPECT_EQ(draws[0].f[0], -1.0);
  EXPECT_EQ(draws[1].f[0], -1.5);
  // The last glyph's quad and rectangle stay on the stack: a narrow glyph of width 17 is drawn 8 wide.
  EXPECT_EQ(U32(quad + 24), kWork + 0x845C);
  // The quad's size factors are the text scale times the screen scales: 1.5 x 2 = 3 and 1.5 x 3 =
  // 4.5.
  EXPECT_EQ(Float(quad + 12), 3.0f);
  EXPECT_EQ(Float(quad + 16), 4.5f);
  const uint32_t rect = U32(quad + 28);
  EXPECT_EQ(U16(rect), 8);
  EXPECT_EQ(U16(rect + 12), 95);
  EXPECT_EQ(U16(rect + 16), 1);

  // This second frame finds the letter in slot 0 and refreshes its life, so slot 0 outlasts slot 1
  // by one frame.
  Queue("A");
  Call(addr::GlyphText_DrawQueue);
  EXPECT_EQ(Decodes(), 0u);
  // Slot 1 was last used in frame 1: still there during the draw of frame 9, free after it.
  for (int frame = 3; frame <= 9; ++frame) Call(addr::GlyphText_DrawQueue);
  EXPECT_EQ(U8(kFlags + 1), 0);
  EXPECT_EQ(U8(kFlags + 0), 1);
  // Each draw ages the cache once, including the one that used the slot, so a life of 8 ends with
  // the ninth. Slot 0, last used in frame 2, goes in frame 10.
  Call(addr::GlyphText_DrawQueue);
  EXPECT_EQ(U8(kFlags + 0), 0);
}

TEST_F(GlyphTextTest, AWideGlyphUsesTheFullWidth) {
  Ready();
  PutU16(0x83A29048u, 17);
  Queue("\x82\x60");
  Call(addr::GlyphText_DrawQueue);
  const uint32_t rect = U32(CallsTo(addr::ArcadeSvc_DrawBoxes).at(0).r3() + 28);
  EXPECT_EQ(U16(rect), 17);
  // Twice the narrow extent: 96 units end at 95, and 192 end at 191.
  EXPECT_EQ(U16(rect + 12), 191);
}

TEST_F(GlyphTextTest, AFullCacheStopsTheFrameAndEmptiesTheQueue) {
  Ready();
  for (uint32_t i = 0; i < 480; ++i) {
    PutU8(kFlags + i, 1);
    PutU16(kCodes + 2 * i, uint16_t(0x8800 + i));
    PutU8(kColours + i, 2);
  }
  PutU32(kQueueCount, 3);
  PutU16(Record(0), 0x8800);  // held by slot 0: drawn
  PutU8(Record(0) + 3, 2);
  // This code is in no slot and none is free, so the draw stops here. Record 2 would have been
  // found in slot 1 but is not drawn, and both are dropped with the queue.
  PutU16(Record(1), 0x9999);
  PutU16(Record(2), 0x8801);
  PutU8(Record(1) + 3, 2);
  PutU8(Record(2) + 3, 2);
  Call(addr::GlyphText_DrawQueue);
  EXPECT_EQ(CallsTo(addr::ArcadeSvc_DrawBoxes).size(), 1u);
  EXPECT_EQ(Decodes(), 0u);
  EXPECT_EQ(U32(kQueueCount), 0u);
}

TEST_F(GlyphTextTest, BeforeTheSetUpTheDrawKeepsTheQueue) {
  // Ready is not called, so the set-up flag is still clear; the draw has to return before it
  // touches the queue or the cache.
  PutU32(kQueueCount, 4);
  const auto before = Snapshot();
  Call(addr::GlyphText_DrawQueue);
  ExpectOnlyWrote(before, {});
  EXPECT_TRUE(Calls().empty());
}

TEST_F(GlyphTextTest, TheDecoderWritesColoursOfTheGlyphsColourRow) {
  Ready(2, 1);  // two rows of four pixels
  // The colour table has four entries per colour, one for each pixel value. Numbering the entries
  // makes the chosen one readable from the result: colour 3 and pixel value 0 give entry 12,
  // stored as 0x10C.
  for (uint32_t e = 0; e < 16; ++e) PutU16(0x83A282D0u + 2 * e, uint16_t(0x100 + e));
  // A glyph is 2 x 1 + 16 = 18 bytes here, so glyph 5 starts at 90 and its pixels follow the
  // header.
  const uint32_t glyph = kFont + 5 * 18 + 16;
  // Pixels are read from the high bits down, so this byte holds the values 0, 1, 2, 3 from left to
  // right.
  PutU8(glyph, 0b00011011);
  PutU8(glyph + 1, 0b10101010);
  constexpr uint32_t kImage = 0x43000000u;
  PutU16(kImage + 8, 0xAAAA);  // past the glyph's width: kept
  const auto before = Snapshot();
  ctx().r3.u64 = 0x10005;  // the index is a 16-bit value
  ctx().r4.u64 = kImage;
  ctx().r5.u64 = 3;
  Call(addr::GlyphText_DecodeGlyph);
  // Image rows are 64 bytes apart whatever the glyph's width, so the second row lands at +64 and
  // the rest of each row is kept.
  ExpectOnlyWrote(before, {{kImage, 8}, {kImage + 64, 8}});
  for (uint32_t p = 0; p < 4; ++p) EXPECT_EQ(U16(kImage + 2 * p), 0x10C + p);
  for (uint32_t p = 0; p < 4; ++p) EXPECT_EQ(U16(kImage + 64 + 2 * p), 0x10E);  // pixel 2 in colour 3: entry 14
  EXPECT_EQ(U16(kImage + 8), 0xAAAA);
}

TEST_F(GlyphTextTest, AFontWiderOrTallerThanTheImageWritesOnlyInsideIt) {
  // Rows of 10 bytes hold 40 pixels, and there are 40 of them, while the image takes 32 by 32
  // pixels of two bytes, 0x800 in all. Both directions must be cut, or the rows would run into
  // each other and past the end.
  Ready(40, 10);
  for (uint32_t b = 0; b < 400; ++b) PutU8(kFont + 16 + b, 0xFF);
  // With all bits set the pixel value is 3, and in colour 0 that is entry 3, at byte offset 6.
  PutU16(0x83A282D0u + 6, 0x7777);
  constexpr uint32_t kImage = 0x43000000u;
  const auto before = Snapshot();
  ctx().r3.u64 = 0;
  ctx().r4.u64 = kImage;
  ctx().r5.u64 = 0;
  Call(addr::GlyphText_DecodeGlyph);
  ExpectOnlyWrote(before, {{kImage, 0x800}});
  EXPECT_EQ(U16(kImage + 0x7FE), 0x7777);
}

}  // namespace
