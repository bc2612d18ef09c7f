// The paged font's markup drawing on synthetic memory: runs cut at the control bytes, their alignment modes,
// group breaks, tabs, line breaks and font switches, the colour cursor, and the bounds quad.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "guest/ui_scripts/fonts/fonts.h"
#include "tests/guest/ui_scripts/fonts_test_support.h"

namespace fonts_markup_test {

using fonts_test::FontTest;
namespace addr = guest::addr;

constexpr uint32_t kFont = 0x40000000u, kDefinition = 0x40001000u;
constexpr uint32_t kOtherFont = 0x40002000u, kOtherDefinition = 0x40003000u;
// Nothing is stored at kColours: the tests check only the address and count of the colour cursor,
// at four bytes an entry.
constexpr uint32_t kText = 0x40004000u, kColours = 0x40005000u;
constexpr uint32_t kDraw = 0x82700400u;
constexpr uint32_t kBounds = 0x8484BC10u;

// One call of the draw routine, as its registers held it. The floats are compared exactly, which
// works because the expected places are whole numbers.
struct Drawn {
  std::string text;
  float x, y;
  uint32_t definition, colour_at;
  int32_t colours_left;
  bool operator==(const Drawn&) const = default;
};

// GoogleTest finds this by argument lookup, so it must stay in Drawn's namespace. The switch back
// to decimal keeps the colour count from printing in hex.
void PrintTo(const Drawn& d, std::ostream* os) {
  *os << "{\"" << d.text << "\", " << d.x << ", " << d.y << ", 0x" << std::hex << d.definition << ", 0x"
      << d.colour_at << std::dec << ", " << d.colours_left << "}";
}

// A control byte followed by its four operand bytes, highest first: Op(0x02, 0x11223344) gives 02
// 11 22 33 44.
std::string Op(uint8_t code, uint32_t id) {
  return std::string(1, char(code)) + char(id >> 24) + char(id >> 16) + char(id >> 8) + char(id);
}

class MarkupDrawTest : public FontTest {
 protected:
  // Puts in guest memory the constants, fonts and pointers the drawing reads, and replaces
  // measuring, font lookup, logging and the draw routine with stubs, so every expected place
  // follows from the small numbers set here.
  void SetUp() override {
    FontTest::SetUp();
    PutFloat(0x82000AD8u, 0.5f);  // Kh
    PutFloat(0x8200E1E4u, -0.5f); // Kc
    PutFloat(0x8200D9C8u, 0.25f); // Ka
    PutFloat(0x82004B1Cu, 0.75f); // Kb
    PutString(0x82005318u, "M");  // the tab reference
    PutU8(0x82028EF9u, 0x0A);
    PutU8(0x82028EFAu, 0x06);
    PutWords(0x8200DB80u, {0xFFFFFFFFu, 0, 0, 0});
    PutU32(kFont + 8, kDefinition);
    // The byte at +2 is the design height. The two fonts differ, 20 and 30, so a line advance
    // shows which one was used.
    PutU8(kDefinition + 2, 20);
    PutU32(kOtherFont + 8, kOtherDefinition);
    PutU8(kOtherDefinition + 2, 30);
    // Ten units per character, five for the tab reference.
    Stub(addr::FontFile_MeasureText, [](vela::PPCContext& c, uint8_t* m) {
      uint32_t n = 0;
      while (vela::Load8(m, c.r4.u32 + n) != 0) ++n;
      vela::Store32(m, c.r5.u32, c.r4.u32 == 0x82005318u ? 5 : 10 * n);
      vela::Store32(m, c.r6.u32, 0);
    });
    // The run is copied during the call because it is ended in place inside the text, whose bytes
    // are back once drawing returns. Keeping only the pointer would later read the whole text.
    Stub(kDraw, [this](vela::PPCContext& c, uint8_t*) {
      drawn_.push_back({String(c.r4.u32), float(c.f1.f64), float(c.f2.f64), c.r3.u32, c.r5.u32, c.r6.s32});
      // The single scale given in f1 arrives as both f3 and f4.
      EXPECT_EQ(c.f3.f64, 2.0);
      EXPECT_EQ(c.f4.f64, 2.0);
    });
    // The lookup yields the address of a word that holds the font, not the font itself, and zero
    // for an id it does not know.
    Stub(addr::UIFont_Lookup, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = c.r4.u32 == 0x11223344u ? kEntry : 0; });
    Stub(addr::DebugLogPrintA);
    Stub(addr::DebugLogChannelPrint);
    PutU32(kEntry, kOtherFont);
    // The font owner is reached through three loads: this global, then +136, then +52. A test
    // zeroes the last one to take the owner away.
    PutU32(0x847FAF4Cu, 0x40006000u);
    PutU32(0x40006000u + 136, 0x40007000u);
    PutU32(0x40007000u + 52, 0x40008000u);
  }
  uint32_t Draw(const std::string& text, uint32_t width = 100, int32_t horizontal = 0, int32_t vertical = 0,
                int32_t colours = 64) {
    PutBytes(kText, std::vector<uint8_t>(text.begin(), text.end()));
    PutU8(kText + uint32_t(text.size()), 0);
    return DrawAt(kText, width, horizontal, vertical, colours);
  }
  // Takes an address rather than a string so that a null text can be passed too. The recorded runs
  // are cleared first, so drawn_ describes the latest call alone.
  uint32_t DrawAt(uint32_t text, uint32_t width, int32_t horizontal, int32_t vertical, int32_t colours) {
    drawn_.clear();
    guest::Caller call(ctx(), base(), addr::UIPagedFont_MeasureText);
    ctx().r3.u64 = kFont;
    ctx().r4.u64 = text;
    ctx().r5.u64 = width;
    ctx().r6.u64 = kColours;
    // Signed arguments are widened with their sign to fill the 64-bit register.
    ctx().r7.u64 = uint64_t(int64_t(colours));
    ctx().r8.u64 = uint64_t(int64_t(horizontal));
    ctx().r9.u64 = uint64_t(int64_t(vertical));
    ctx().f1.f64 = 2.0;
    return guest::PagedFont_DrawMarkup(call, ctx(), base(), kDraw);
  }
  // Four corners 16 bytes apart, x then y: top left, top right, bottom left, bottom right. Index 2
  // is therefore the right edge.
  std::vector<float> Bounds() const {
    std::vector<float> out;
    for (uint32_t k = 0; k < 4; ++k) {
      out.push_back(Float(kBounds + 16 * k));
      out.push_back(Float(kBounds + 16 * k + 4));
    }
    return out;
  }
  static constexpr uint32_t kEntry = 0x40009000u;
  std::vector<Drawn> drawn_;
};

TEST_F(MarkupDrawTest, LineFeedStartsTheNextLineAtTheDesignHeight) {
  EXPECT_EQ(Draw("A\nB"), kBounds);
  // The line feed uses up a colour as a letter does: A and the feed take two entries, so B starts
  // 8 bytes on with 62 left.
  EXPECT_EQ(drawn_, (std::vector<Drawn>{{"A", 0, 0, kDefinition, kColours, 64},
                                        {"B", 0, 20, kDefinition, kColours + 8, 62}}));
  EXPECT_EQ(Bounds(), (std::vector<float>{0, 0, 10, 0, 0, 40, 10, 40}));
  EXPECT_EQ(String(kText), "A\nB");  // the text holds its bytes again
  EXPECT_EQ(U32(0x8484BC50u) & 1, 1u);
}

TEST_F(MarkupDrawTest, ControlBytesAloneDrawNothing) {
  // The literal is split because a hex escape would otherwise take the A as one more digit.
  Draw("\x01" "A");
  EXPECT_EQ(drawn_, (std::vector<Drawn>{{"A", 0, 0, kDefinition, kColours + 4, 63}}));
  Draw("\x04\n\x05");
  EXPECT_TRUE(drawn_.empty());
  EXPECT_EQ(Bounds(), (std::vector<float>(8, 0.0f)));
  DrawAt(0, 100, 0, 0, 64);
  EXPECT_TRUE(drawn_.empty());
  EXPECT_EQ(Bounds(), (std::vector<float>(8, 0.0f)));
}

TEST_F(MarkupDrawTest, BoxModesAlignTheWholeGroup) {
  const std::string right = Op(0x03, 0x439EB7A4u);  // mode 9
  Draw(right + "ABCD");
  EXPECT_EQ(drawn_.at(0).x, 60.0f);
  // The group is 30 + 20 = 50 wide, so it starts at 100 - 50 = 50 and its second run follows at
  // 80. Aligning each run by itself would put them at 70 and 80.
  Draw(right + "ABC\x01" "DE");
  ASSERT_EQ(drawn_.size(), 2u);
  EXPECT_EQ(drawn_[0].text, "ABC");
  EXPECT_EQ(drawn_[0].x, 50.0f);
  EXPECT_EQ(drawn_[1].text, "DE");
  EXPECT_EQ(drawn_[1].x, 80.0f);
  // With a width of 100 and a run of 40, the first id gives 100 x 0.25 - 40 x 0.5 = 5 and the
  // fifth 100 x 0.75 - 20 = 55.
  const std::pair<uint32_t, float> modes[] = {{0xCAAB42DFu, 25 - 20}, {0x8AAA622Fu, 50 - 40}, {0xB0082CA2u, 50 - 20},
                                              {0x4EFDDBA5u, 50}, {0xBF210E50u, 75 - 20}, {0x4CF20ADCu, 0}};
  for (const auto& [id, x] : modes) {
    Draw(Op(0x03, id) + "ABCD");
    EXPECT_EQ(drawn_.at(0).x, x) << std::hex << id;
  }
}

TEST_F(MarkupDrawTest, HorizontalModesChooseTheStartingAlignment) {
  // The box width plays no part here: 40 x -0.5 = -20.
  Draw("ABCD", 100, 1);  // mode 2: w x Kc
  EXPECT_EQ(drawn_.at(0).x, -20.0f);
  // Mode 0 moves the pen leftward: the run after a font switch is drawn left of the first.
  Draw("AB" + Op(0x02, 0x11223344u) + "CD", 100, 2);
  ASSERT_EQ(drawn_.size(), 2u);
  EXPECT_EQ(drawn_[0].x, -20.0f);
  EXPECT_EQ(drawn_[1].x, -40.0f);
  EXPECT_EQ(drawn_[1].definition, kOtherDefinition);
  // The switch lasts only for the drawing; the font object still points to its own definition
  // afterwards.
  EXPECT_EQ(U32(kFont + 8), kDefinition);
}

TEST_F(MarkupDrawTest, UnknownAlignmentKeepsTheModeButStartsALine) {
  Draw("AB" + Op(0x03, 0x01010101u) + "CD");
  ASSERT_EQ(drawn_.size(), 2u);
  // The pen returns to 0 instead of going on at 20, yet y stays on the same line.
  EXPECT_EQ(drawn_[1].x, 0.0f);
  EXPECT_EQ(drawn_[1].y, 0.0f);
}

TEST_F(MarkupDrawTest, TabsCountInThePlaceAndTheAdvance) {
  // At a line start the tab width (1 x 8 x 5) places the run and adds to its advance.
  Draw("\x04" "AB" "\x01" "C");
  ASSERT_EQ(drawn_.size(), 2u);
  EXPECT_EQ(drawn_[0].x, 40.0f);
  // The tab counts twice: 40 for the place, then 40 + 20 for the advance.
  EXPECT_EQ(drawn_[1].x, 100.0f);  // the pen after the first run: 2t + a
}

TEST_F(MarkupDrawTest, VerticalModesRaiseTheRuns) {
  Draw("A", 100, 0, 1);
  EXPECT_EQ(drawn_.at(0).y, -10.0f);
  Draw("A", 100, 0, 2);
  // Mode 2 raises by the full design height of 20, mode 1 by half, and the bounds move up with the
  // run.
  EXPECT_EQ(drawn_.at(0).y, -20.0f);
  EXPECT_EQ(Bounds(), (std::vector<float>{0, -20, 10, -20, 0, 0, 10, 0}));
}

TEST_F(MarkupDrawTest, FontsThatCannotBeFoundKeepTheStartingFont) {
  Draw("A" + Op(0x02, 0x99999999u) + "B\n" + "C");
  ASSERT_EQ(drawn_.size(), 3u);
  EXPECT_EQ(drawn_[1].definition, kDefinition);
  EXPECT_EQ(drawn_[2].y, 20.0f);
  ASSERT_EQ(CallsTo(addr::DebugLogChannelPrint).size(), 1u);
  // The missing id itself is passed to the log.
  EXPECT_EQ(CallsTo(addr::DebugLogChannelPrint)[0].r4(), 0x99999999u);
  PutU32(0x40007000u + 52, 0);  // no font owner
  Draw("A" + Op(0x02, 0x11223344u) + "B");
  EXPECT_EQ(drawn_.at(1).definition, kDefinition);
  EXPECT_EQ(CallsTo(addr::DebugLogPrintA).size(), 1u);
}

TEST_F(MarkupDrawTest, HalfLineMovesByHalfTheDesignHeight) {
  PutU8(kDefinition + 2, 21);
  Draw("A\x05" "B");
  // Half of 21 is cut to 10, not 10.5.
  EXPECT_EQ(drawn_.at(1).y, 10.0f);
}

TEST_F(MarkupDrawTest, TheColourCursorStopsAtTheLastEntry) {
  Draw("AB\nCD\nEF", 100, 0, 0, 4);
  ASSERT_EQ(drawn_.size(), 3u);
  // AB and the line feed use three of the four entries, leaving the cursor on the last at +12. CD
  // and its feed would pass the end, so it stays there for EF.
  EXPECT_EQ(drawn_[1].colour_at, kColours + 12);
  EXPECT_EQ(drawn_[1].colours_left, 1);
  EXPECT_EQ(drawn_[2].colour_at, kColours + 12);
  Draw("AB", 100, 0, 0, 0);  // no colours: nothing can be drawn
  EXPECT_TRUE(drawn_.empty());
  // The text is still measured, so the bounds are 20 wide though no run was drawn.
  EXPECT_EQ(Bounds()[2], 20.0f);
}

TEST_F(MarkupDrawTest, ATextEndingInsideAnOperandStopsThere) {
  // The font switch needs four operand bytes but the text ends after one. A is still drawn, and
  // the text is left unchanged.
  Draw(std::string("A\x02\x12"));
  EXPECT_EQ(drawn_.size(), 1u);
  EXPECT_EQ(String(kText), "A\x02\x12");
}

TEST_F(FontTest, FindAnyOfIsTheFirstByteOfTheSet) {
  PutString(0x40010000u, "hello, world");
  PutString(0x40011000u, ",w");
  // The comma at offset 5 comes before the w at offset 7; the order of bytes in the set does not
  // matter.
  EXPECT_EQ(guest::Text_FindAnyOf(base(), 0x40010000u, 0x40011000u), 0x40010005u);
  PutString(0x40011000u, "xyz");
  EXPECT_EQ(guest::Text_FindAnyOf(base(), 0x40010000u, 0x40011000u), 0u);
  PutString(0x40011000u, "");
  EXPECT_EQ(guest::Text_FindAnyOf(base(), 0x40010000u, 0x40011000u), 0u);
}

}  // namespace fonts_markup_test
