// The text-entry window's text drawing, conversion step and window drawing.
#include <gtest/gtest.h>

#include <cstdint>

#include "tests/guest/native_services/text_entry_fixture.h"

namespace text_entry_draw_test {

using namespace text_entry_fixture;

// Guest addresses of the constants the drawing code loads. Each must be filled at the width it is
// read with, so SetUp writes some as floats and others as doubles.
constexpr uint32_t kScale = 0x82000A30u, kTextOffsetX = 0x82000AD4u, kTextOffsetY = 0x82004B80u;
constexpr uint32_t kTextDepth = 0x82000AB0u, kDepthStep = 0x82004B84u, kKeyCell = 0x82000AE8u;
constexpr uint32_t kPhaseScale = 0x82004E90u, kPhaseDivisor = 0x82004E88u, kAlphaScale = 0x82004E84u;
constexpr uint32_t kAlphaBase = 0x82000CE8u;
constexpr uint32_t kOverlayHiragana = 0x83A27E34u, kOverlayLetters = 0x83A27E54u, kKeyCaps = 0x83A27BD8u;
constexpr uint32_t kBarIcons = 0x83A27CA8u;

// Replaces the rectangle and sprite calls with recorders, so tests check drawing by list position.
// The lists keep growing over several draws, and a test that wants a single frame clears them
// first.
class DrawTest : public TextEntryTest {
 protected:
  void SetUp() override {
    // An override replaces the base SetUp, so it has to be called by hand before this class adds
    // its own values.
    TextEntryTest::SetUp();
    // Small round values keep the expected positions easy to add up by hand, and distinct offsets
    // show which constant went into which axis.
    PutFloat(kScale, 1.0f);
    PutFloat(kTextOffsetX, 2.0f);
    PutFloat(kTextOffsetY, 3.0f);
    PutDouble(kTextDepth, 0.5);
    PutFloat(kDepthStep, 0.25f);
    PutFloat(kKeyCell, 8.0f);
    PutDouble(kPhaseScale, 1.0);
    PutDouble(kPhaseDivisor, 1.0);
    PutFloat(kAlphaScale, 100.0f);
    PutFloat(kAlphaBase, 28.0f);
    PutFloat(kFieldPosition, 100.0f);
    PutFloat(kFieldPosition + 4, 50.0f);
    PutFloat(kFieldPosition + 8, 4.0f);
    PutFloat(kGridPosition, 10.0f);
    PutFloat(kGridPosition + 4, 20.0f);
    PutSingleKeyGrid();
    // An overlay list that names keys 1 and 70 and ends past the last key.
    PutBytes(kOverlayHiragana, {1, 5, 70, 6, 0xFF});
    PutBytes(kOverlayLetters, {0xFF});
    // The position is read during the call, because r3 only points at guest memory that may hold
    // other values by the time the test looks. The width comes in f1 and the colour in r7.
    Stub(addr::NativeDraw_FillRect, [this](vela::PPCContext& c, uint8_t*) {
      rects_.push_back({Float(c.r3.u32), Float(c.r3.u32 + 4), Float(c.r3.u32 + 8), c.f1.f64, c.r7.u32});
    });
    // Sprites take the record in r3 and the position in r4, and their width is stored as 0.
    Stub(addr::NativeDraw_Sprite, [this](vela::PPCContext& c, uint8_t*) {
      sprites_.push_back({Float(c.r4.u32), Float(c.r4.u32 + 4), Float(c.r4.u32 + 8), 0, c.r3.u32});
    });
  }
  struct Drawn {
    float x, y, z;
    double width;
    uint32_t word;  // a rectangle's colour, a sprite's record
  };
  std::vector<Drawn> rects_, sprites_;
};

TEST_F(DrawTest, DrawTextQueuesTheDisplayTextAtTheField) {
  Call(addr::TextEntry_DrawText);
  const auto q = CallsTo(addr::GlyphText_QueueString);
  ASSERT_EQ(q.size(), 1u);
  // The field position plus the text offsets: 100 + 2 and 50 + 3. The depth is subtracted instead,
  // 4 - 0.5 = 3.5.
  EXPECT_EQ(q[0].f[0], 102.0);
  EXPECT_EQ(q[0].f[1], 53.0);
  EXPECT_EQ(q[0].f[2], 3.5);
  EXPECT_EQ(q[0].r[4], kDisplayText);
  // This compares the whole call sequence, so an additional guest call, or one in a different
  // order, fails the test.
  EXPECT_EQ(Targets(), (std::vector<uint32_t>{addr::ArcadeFloatTable_Get, addr::GlyphText_QueueString,
                                              addr::ArcadeFloatTable_Get}));
}

TEST_F(DrawTest, ConversionStepBuildsTheReadingAndCloses) {
  // Only the two middle cells are unfixed. Their codes are joined into a zero-terminated reading
  // four bytes long, and a romaji cell gives its two-byte code here, not its letter.
  PutField({{kFixedSingle, 'a'}, {kComposing, kHiraA}, {kRomaji, 0x8282}, {kFixedSingle, 'b'}}, 3);
  const auto before = Snapshot();
  Call(addr::TextEntry_ConvertKanji, {0});
  EXPECT_EQ(Bytes(kReading, 5), (std::vector<uint8_t>{0x82, 0xA0, 0x82, 0x82, 0}));
  EXPECT_EQ(U8(kReadingWidth), 4);
  EXPECT_EQ(S16(kCompositionFirst), 1);
  // The end index is exclusive, so the number of entries is 3 - 1 = 2.
  EXPECT_EQ(S16(kCompositionAfter), 3);
  EXPECT_EQ(S16(kCompositionEntries), 2);
  EXPECT_EQ(U8(kConversionActive), 0);
  EXPECT_EQ(U8(kCandidatesLoaded), 0);
  const auto ask = CallsTo(addr::Stub_Args3Ret0);
  ASSERT_EQ(ask.size(), 1u);
  EXPECT_EQ(ask[0].r3(), kReading);
  EXPECT_TRUE(before.ChangesOutside({kStateRange, kStack}).empty());
  // All fixed: nothing is written.
  PutField({{kFixedSingle, 'a'}}, 1);
  const auto fixed = Snapshot();
  Call(addr::TextEntry_Convert, {0});
  EXPECT_TRUE(fixed.ChangesOutside({kStack}).empty());
}

TEST_F(DrawTest, CaretPulsesAndRestartsWhenItMoves) {
  PutU8(kPadMode, 0);
  // 99 differs from the caret's real position 0, so the first draw sees a move and starts the
  // pulse afresh.
  PutU16(kCursorSeen, 99);
  Call(addr::TextEntry_DrawWindow);
  EXPECT_EQ(S16(kCaretPhase), 9);
  EXPECT_EQ(S16(kCursorSeen), 0);
  // Each frame adds 9 to the phase. With the first draw these make 40 frames, and 40 * 9 = 360
  // wraps to 0.
  for (int i = 0; i < 39; ++i) Call(addr::TextEntry_DrawWindow);
  EXPECT_EQ(S16(kCaretPhase), 0);  // a full pulse in 40 frames
  Call(addr::TextEntry_DrawWindow);
  EXPECT_EQ(S16(kCaretPhase), 9);
  PutU16(kCursor, 1);
  Call(addr::TextEntry_DrawWindow);
  // Without the restart the phase would have gone on from 9 to 18.
  EXPECT_EQ(S16(kCaretPhase), 9);
  // Border, field and caret: the caret's alpha from the trig stub (1.0 * 100 + 28).
  rects_.clear();
  Call(addr::TextEntry_DrawWindow);
  ASSERT_GE(rects_.size(), 3u);
  EXPECT_EQ(rects_[0].word, 0xFF000000u);
  // The border starts two units left of the field at 100 and is drawn first, so the field covers
  // its middle.
  EXPECT_EQ(rects_[0].x, 98.0f);
  EXPECT_EQ(rects_[1].word, 0xFFFFFFFFu);
  EXPECT_EQ(rects_[1].x, 100.0f);
  EXPECT_EQ(rects_[2].word, 128u << 24);
}

TEST_F(DrawTest, ShortFieldHasNoFrameAndCompositionIsHighlighted) {
  PutU16(kMode, 0x0200);
  PutField({{kFixedSingle, 'a'}, {kComposing, kHiraA}, {kComposing, kHiraKa}}, 3);
  PutU8(kConversionActive, 1);
  Call(addr::TextEntry_DrawWindow);
  ASSERT_EQ(rects_.size(), 4u);  // caret, highlight, underline, the mode bar's background
  EXPECT_EQ(rects_[1].word, 0xFF000000u);
  // Field position 100, text offset 2 and one single cell of 10. The highlight is 40 wide because
  // each two-byte cell takes 20.
  EXPECT_EQ(rects_[1].x, 112.0f);  // after the fixed single cell
  EXPECT_EQ(rects_[1].width, 40.0);
  EXPECT_EQ(rects_[2].word, 0x8000FFFFu);
  // A composed segment wider than the field is cut after the cell that reaches the width.
  PutFloat(kVisibleWidth, 25.0f);
  rects_.clear();
  Call(addr::TextEntry_DrawWindow);
  EXPECT_EQ(rects_[1].width, 20.0);
  // Nothing composed: no highlight.
  PutField({{kFixedSingle, 'a'}}, 1);
  rects_.clear();
  Call(addr::TextEntry_DrawWindow);
  // The caret and the mode bar's background remain.
  EXPECT_EQ(rects_.size(), 2u);
}

TEST_F(DrawTest, KeyGridDrawsCapsAndHighlights) {
  PutU8(kPadMode, 1);
  PutU16(kMode, 0x0008);
  PutU8(kGridSelected, 16);
  Call(addr::TextEntry_DrawWindow);
  ASSERT_EQ(sprites_.size(), 2u);
  // The overlay list holds pairs of key and cap number: key 1 has cap 5, and cap records are 12
  // bytes apart.
  EXPECT_EQ(sprites_[0].word, kKeyCaps + 12 * 5);
  EXPECT_EQ(sprites_[0].x, 18.0f);
  EXPECT_EQ(sprites_[0].y, 20.0f);
  // Key 70 sits one cell lower than its row.
  EXPECT_EQ(sprites_[1].x, 10.0f + 10 * 8);
  EXPECT_EQ(sprites_[1].y, 20.0f + 4 * 8 + 8);
  // Panel, then the selected, width and layout keys.
  const size_t n = rects_.size();
  ASSERT_GE(n, 4u);
  // Highlights are counted from the end of the list, so the rectangles before them do not matter.
  // Selected key 16 is row 1, column 1, hence 18 and 28.
  EXPECT_EQ(rects_[n - 3].word, 0x60FFFF00u);
  EXPECT_EQ(rects_[n - 3].x, 18.0f);
  EXPECT_EQ(rects_[n - 3].y, 28.0f);
  EXPECT_EQ(rects_[n - 2].word, 0x6000FF00u);
  EXPECT_EQ(rects_[n - 2].x, 10.0f);  // key 0: double width
  EXPECT_EQ(rects_[n - 1].x, 26.0f);  // key 2: hiragana layout
}

TEST_F(DrawTest, ModeBarIcons) {
  PutU8(kPadMode, 0);
  PutU8(kKanaOn, 1);
  PutU8(kKanaScript, 2);
  PutU8(kKanaRomaji, 1);
  Call(addr::TextEntry_DrawWindow);
  ASSERT_EQ(sprites_.size(), 3u);
  // Icon records are 12 bytes apart as well, so the factor is the icon's number. The first icon is
  // number 1 with kana on and number 0 with it off, as the second half shows.
  EXPECT_EQ(sprites_[0].word, kBarIcons + 12 * 1);
  EXPECT_EQ(sprites_[1].word, kBarIcons + 12 * 5);
  EXPECT_EQ(sprites_[2].word, kBarIcons + 12 * 2);
  sprites_.clear();
  PutU8(kKanaOn, 0);
  PutU8(kKanaScript, 0);
  PutU16(kMode, 0x0040);
  // The second half draws the bar on its own. kKanaRomaji is still 1 from before, yet with kana
  // off the last three icons are all number 8.
  Call(addr::TextEntry_DrawModeBar);
  ASSERT_EQ(sprites_.size(), 5u);
  EXPECT_EQ(sprites_[0].word, kBarIcons);
  EXPECT_EQ(sprites_[1].word, kBarIcons + 12 * 6);
  for (size_t i = 2; i < 5; ++i) EXPECT_EQ(sprites_[i].word, kBarIcons + 12 * 8);
}

}  // namespace text_entry_draw_test
