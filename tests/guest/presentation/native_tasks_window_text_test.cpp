// Window text slots: queuing a text in the first free slot, refusing the 97th, and drawing every queued
// text one glyph quad per visible character before freeing its slot.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/guest/presentation/native_tasks_fixture.h"

namespace {

using namespace native_tasks_test;

// Slot i starts at kSlots + 20 * i: the in-use byte at +0, font at +1, style at +2, the text's
// address at +4, then x, y and the first glyph's depth as floats at +8, +12 and +16.
constexpr uint32_t kSlots = 0x83CD5AF8u, kSlotSize = 20, kTexts = 0x40000000u;
// The seven heights end exactly where the widths begin (0x83A24F8C + 28 = 0x83A24FA8), so an
// eighth font here would overwrite the first width.
constexpr uint32_t kWidths = 0x83A24FA8u, kHeights = 0x83A24F8Cu, kPairs = 0x83A24FC8u;

class NativeTasksWindowTextTest : public NativeTasksTest {
 protected:
  void SetUp() override {
    NativeTasksTest::SetUp();
    StubDraw(addr::ArcadeSvc_DrawImageB, 24, 5);
    PutFloat(kOffsetX, 10.0f);
    PutFloat(kOffsetY, 20.0f);
    PutFloat(kOffsetYBase, 4.0f);  // not used by the texts
    // Values other than 1 make a stray scale visible: x = 4 must come out as 14, not 2 * 4 + 10 =
    // 18.
    PutFloat(kScaleX, 2.0f);       // nor the scales
    PutFloat(0x82004A50u, 0.5f);   // first depth
    PutFloat(0x82000CD8u, 256.0f);  // font texture size
    PutFloat(0x82000A28u, 15.0f);   // cell extent
    PutFloat(0x82004BCCu, 0.125f);  // texel inset
    PutFloat(0x82000A30u, 1.0f);    // spacing reduction
    // Each font has its own size, so a wrong table index changes the quad: font 2 is 10 by 14.
    for (uint32_t font = 0; font < 7; ++font) {
      PutFloat(kWidths + 4 * font, 8.0f + float(font));
      PutFloat(kHeights + 4 * font, 12.0f + float(font));
    }
    // The high byte tells top from bottom and the low byte is the pair's index, so a drawn colour
    // names the entry it came from.
    for (uint32_t pair = 0; pair < 32; ++pair) {
      PutU32(kPairs + 8 * pair, 0x11000000u + pair);
      PutU32(kPairs + 8 * pair + 4, 0x22000000u + pair);
    }
  }
  // Texts lie 0x100 bytes apart, so a string and its terminator must fit in 256 bytes. The slot
  // holds this address, not the characters, so the bytes must stay in place until the draw.
  uint32_t Text(uint32_t n, const std::string& s) {
    const uint32_t at = kTexts + 0x100 * n;
    PutString(at, s);
    return at;
  }
  // Returns the address of the slot taken, or 0 when none is free. Going through int64_t extends
  // the sign of a negative coordinate over the whole 64-bit register.
  uint32_t Queue(uint32_t text, uint32_t font, int32_t x, int32_t y, uint32_t style) {
    return Call(addr::NativeObj_SetWindowText, {text, font, uint64_t(int64_t(x)), uint64_t(int64_t(y)), style});
  }
  void DrawAll() {
    draws_.clear();
    Call(addr::WindowText_DrawAll);
  }
  float Field(size_t d, uint32_t v, uint32_t f) const { return draws_[d].floats[5 * v + f]; }
  static uint32_t Slot(uint32_t i) { return kSlots + kSlotSize * i; }
};

TEST_F(NativeTasksWindowTextTest, AQueuedTextTakesTheFirstFreeSlot) {
  PutU8(Slot(0), 1);
  const uint32_t text = Text(0, "AB");
  const auto before = Snapshot();
  // Only the low bits of each argument count: font and style bytes, x and y signed 16-bit.
  EXPECT_EQ(Queue(text, 0x302, 0x1FFF6, 0x7FFF0040, 0x1C5), Slot(1));
  // The arguments reduce to 0x302 -> 2, 0x1C5 -> 0xC5, 0x1FFF6 -> 0xFFF6 = -10 and 0x7FFF0040 ->
  // 0x40 = 64.
  EXPECT_EQ(U8(Slot(1)), 1);
  EXPECT_EQ(U8(Slot(1) + 1), 2);
  EXPECT_EQ(U8(Slot(1) + 2), 0xC5);
  EXPECT_EQ(U32(Slot(1) + 4), text);
  EXPECT_EQ(Float(Slot(1) + 8), -10.0f);
  EXPECT_EQ(Float(Slot(1) + 12), 64.0f);
  EXPECT_EQ(Float(Slot(1) + 16), 0.5f);
  // The byte at +3 is left out of the permitted ranges, so a write to it fails the test.
  const auto changes = before.ChangesOutside({kStack, {Slot(1), 3}, {Slot(1) + 4, 16}});
  EXPECT_TRUE(changes.empty()) << pugil::testing::DescribeChanges(changes);
}

TEST_F(NativeTasksWindowTextTest, The97thTextIsRefusedAndTheQueuedOnesAreDrawnUnchanged) {
  const uint32_t text = Text(0, "!");
  // Giving text i the x position i lets the draws below reveal the slot order.
  for (uint32_t i = 0; i < 96; ++i) EXPECT_EQ(Queue(text, 0, int32_t(i), 0, 0x20), Slot(i));
  const uint32_t refused = Text(1, "!");
  // Taken after the refused string is written, so that only writes made by the queue call itself
  // would be reported.
  const auto before = Snapshot();
  EXPECT_EQ(Queue(refused, 1, 5, 5, 0), 0u);
  const auto changes = before.ChangesOutside({kStack});
  EXPECT_TRUE(changes.empty()) << pugil::testing::DescribeChanges(changes);
  DrawAll();
  ASSERT_EQ(draws_.size(), 96u);
  for (uint32_t i = 0; i < 96; ++i) {
    EXPECT_EQ(Field(i, 0, 0), 10.0f + float(i)) << "slot order";
    EXPECT_EQ(U8(Slot(i)), 0) << i;
  }
}

TEST_F(NativeTasksWindowTextTest, AGlyphIsAQuadFromItsFontCell) {
  // Font 2 (10 by 14) at (4, 6): x = 4 + 10, y = 6 + 20.
  Queue(Text(0, "!0\xFF"), 2, 4, 6, 0x25);
  const auto before = Snapshot();
  DrawAll();
  ASSERT_EQ(draws_.size(), 3u);
  // The cell comes from the character code less 0x20, sixteen cells to a row and 16 texels apart.
  // '0' is 0x30, so index 16: column 0, row 1. 0xFF gives 223 = 13 * 16 + 15, hence (240, 208).
  const struct {
    float px, py;
  } cells[] = {{16, 0}, {0, 16}, {240, 208}};
  for (size_t d = 0; d < 3; ++d) {
    SCOPED_TRACE(d);
    EXPECT_EQ(draws_[d].count, 4u);
    EXPECT_EQ(draws_[d].r5, 0x8000u);
    EXPECT_EQ(draws_[d].r6, 1u);
    // Font 2 advances by 10 - 1 = 9 for each glyph, while the depth grows by 0.25 from the slot's
    // 0.5.
    const float x = 14.0f + 9.0f * float(d), y = 26.0f, z = 0.5f + 0.25f * float(d);
    // The inset is added to both edges, so it shifts the 15-texel span without narrowing it. For
    // '!' u runs from 16 / 256 + 0.125 = 0.1875 to 31 / 256 + 0.125 = 0.24609375.
    const float left = cells[d].px / 256.0f + 0.125f, right = (cells[d].px + 15.0f) / 256.0f + 0.125f;
    const float upper = cells[d].py / 256.0f + 0.125f, lower = (cells[d].py + 15.0f) / 256.0f + 0.125f;
    const float xs[4] = {x, x, x + 10, x + 10}, ys[4] = {y, y + 14, y, y + 14};
    const float us[4] = {left, left, right, right}, vs[4] = {upper, lower, upper, lower};
    for (uint32_t v = 0; v < 4; ++v) {
      EXPECT_EQ(Field(d, v, 0), xs[v]) << v;
      EXPECT_EQ(Field(d, v, 1), ys[v]) << v;
      EXPECT_EQ(Field(d, v, 2), z) << v;
      EXPECT_EQ(Field(d, v, 3), us[v]) << v;
      EXPECT_EQ(Field(d, v, 4), vs[v]) << v;
      EXPECT_EQ(draws_[d].colours[v], 0xFFFFFFFFu) << v;
    }
  }
  EXPECT_EQ(Float(Slot(0) + 8), 4.0f) << "the slot's own fields are not moved";
  EXPECT_EQ(Float(Slot(0) + 16), 0.5f);
  const auto changes = before.ChangesOutside({kStack, {Slot(0), 1}});
  EXPECT_TRUE(changes.empty()) << pugil::testing::DescribeChanges(changes);
}

// Bit 5 of the style gives plain white; otherwise bits 0 to 4 choose the colour pair, top on vertices 0 and 2.
TEST_F(NativeTasksWindowTextTest, TheStyleChoosesTheColours) {
  // 0x25 and 0x05 differ only in bit 5, which overrides the pair number. 0xC5 shows that bits 6
  // and 7 have no effect, and 0x00 and 0x1F reach the first and last of the 32 pairs.
  const struct {
    uint8_t style;
    uint32_t top, bottom;
  } cases[] = {{0x25, 0xFFFFFFFFu, 0xFFFFFFFFu}, {0x05, 0x11000005u, 0x22000005u},
               {0xC5, 0x11000005u, 0x22000005u}, {0x1F, 0x1100001Fu, 0x2200001Fu}, {0x00, 0x11000000u, 0x22000000u}};
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.style));
    Queue(Text(0, "A"), 0, 0, 0, c.style);
    DrawAll();
    ASSERT_EQ(draws_.size(), 1u);
    EXPECT_EQ(draws_[0].colours, (std::vector<uint32_t>{c.top, c.bottom, c.top, c.bottom}));
  }
}

// Every byte advances x, drawn or not: by the width less the spacing reduction, or by the full width for
// font 5; only drawn glyphs step the depth.
TEST_F(NativeTasksWindowTextTest, SpacesAdvanceWithoutDrawingAndFontFiveKeepsTheFullWidth) {
  // Font 0 moves 8 - 1 = 7 and font 6 moves 14 - 1 = 13, while font 5 moves its whole width of 13.
  const struct {
    uint32_t font;
    float advance;
  } cases[] = {{0, 7.0f}, {5, 13.0f}, {6, 13.0f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.font);
    // The literal is split because a hex escape would take the following B as another digit. A is
    // byte 1 and B is byte 4, hence one and four advances below; the space and the 0x01 between
    // them draw nothing.
    Queue(Text(0, " A \x01" "B"), c.font, 0, 0, 0x20);
    DrawAll();
    ASSERT_EQ(draws_.size(), 2u);
    EXPECT_EQ(Field(0, 0, 0), 10.0f + c.advance);
    EXPECT_EQ(Field(1, 0, 0), 10.0f + 4 * c.advance);
    EXPECT_EQ(Field(0, 0, 2), 0.5f);
    EXPECT_EQ(Field(1, 0, 2), 0.75f);
  }
}

TEST_F(NativeTasksWindowTextTest, SlotsAreFreedEvenWhenNothingIsDrawn) {
  // An empty text and one of spaces only both produce no quad, yet a slot left in use by either
  // would reduce the 96 available for later frames.
  Queue(Text(0, ""), 0, 0, 0, 0x20);
  Queue(Text(1, "   "), 0, 0, 0, 0x20);
  DrawAll();
  EXPECT_TRUE(draws_.empty());
  EXPECT_EQ(U8(Slot(0)), 0);
  EXPECT_EQ(U8(Slot(1)), 0);
}

TEST_F(NativeTasksWindowTextTest, ATextIsShownForOneFrameUnlessQueuedAgain) {
  const uint32_t text = Text(0, "AB");
  Queue(text, 0, 0, 0, 0x20);
  DrawAll();
  EXPECT_EQ(draws_.size(), 2u);
  DrawAll();
  EXPECT_TRUE(draws_.empty());
  EXPECT_EQ(Queue(text, 0, 0, 0, 0x20), Slot(0)) << "the freed slot is taken again";
  DrawAll();
  EXPECT_EQ(draws_.size(), 2u);
}

TEST_F(NativeTasksWindowTextTest, TheLowerSlotIsDrawnFirstWithItsOwnDepths) {
  Queue(Text(0, "AB"), 0, 0, 0, 0x20);
  Queue(Text(1, "C"), 0, 100, 0, 0x20);
  // Changing the depth after queuing shows that each text starts from its own slot: carrying on
  // from the first text would give C a depth of 1.0.
  PutFloat(Slot(1) + 16, 2.0f);
  DrawAll();
  ASSERT_EQ(draws_.size(), 3u);
  EXPECT_EQ(Field(0, 0, 2), 0.5f);
  EXPECT_EQ(Field(1, 0, 2), 0.75f);
  EXPECT_EQ(Field(2, 0, 0), 110.0f);
  EXPECT_EQ(Field(2, 0, 2), 2.0f);
}

}  // namespace
