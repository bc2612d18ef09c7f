// The text box's layout on synthetic memory: runs per segment, word wrap at spaces within the lookback,
// newlines, colour and line-break markup, the run capacity, and the break inside a segment without a space.
// The font measures 10 units per character and 8 units high.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "guest/ui_scripts/text_box/routines.h"
#include "tests/support/guest_fixture.h"

namespace text_box_layout_test {

using pugil::testing::DescribeChanges;
using pugil::testing::GuestTest;
namespace addr = guest::addr;

constexpr uint32_t kBox = 0x40000000u;
constexpr uint32_t kRuns = 0x40001000u;  // the run array record
constexpr uint32_t kRunStore = 0x40010000u;
constexpr uint32_t kSource = 0x40020000u;
constexpr uint32_t kDisplay = 0x40021000u;
constexpr uint32_t kMarkup = 0x40022000u;
constexpr uint32_t kFontEntry = 0x40023000u;
constexpr uint32_t kFontObject = 0x40023100u;
constexpr uint32_t kFontClass = 0x40023200u;
constexpr uint32_t kMeasure = 0x82700000u;
constexpr uint32_t kRunInit = 0x82700100u;
constexpr uint32_t kRunClass = 0x820290C0u;
constexpr uint32_t kBoxColour = 0xFF102030u;
constexpr uint32_t kRunSize = 464;
constexpr uint32_t kCapacity = 256;

struct RunView {
  std::string text;
  float x, y;
  uint32_t colour;
  bool operator==(const RunView&) const = default;
};

void PrintTo(const RunView& r, std::ostream* os) {
  *os << "{\"" << r.text << "\", " << r.x << ", " << r.y << ", 0x" << std::hex << r.colour << "}";
}

class TextBoxLayoutTest : public GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    InstallTable(guest::routine_lists::ui_scripts_text_box);
    PutU32(kBox + 444, kRuns);
    PutU32(kBox + 440, 16);
    PutU32(kBox + 372, kCapacity);
    PutU32(kBox + 380, kSource);
    PutU32(kBox + 384, kDisplay);
    PutU32(kBox + 388, 15);
    PutFloat(kBox + 392, 1.0f);
    PutU32(kBox + 400, kFontEntry);
    PutFloat(kBox + 404, 1.0f);
    PutU32(kBox + 408, 1);
    PutU32(kBox + 412, 2);
    SetWidth(100);
    PutFloat(0x82000A30u, 1.0f);
    PutU32(kFontEntry, kFontObject);
    PutU32(kFontObject, kFontClass);
    PutU32(kFontClass + 8, kMeasure);
    PutU32(kRunClass + 4, kRunInit);
    Stub(kRunInit);
    Stub(kMeasure, [](vela::PPCContext& c, uint8_t* m) {
      vela::StoreFloat(m, c.r7.u32, float(10.0 * c.r6.u32 * c.f1.f64));
      vela::StoreFloat(m, c.r8.u32, 8.0f);
    });
    Stub(addr::DynArray_Clear);
    Stub(addr::DynArray_At, [](vela::PPCContext& c, uint8_t*) {
      c.r3.u64 = c.r4.u32 < 16 ? kRunStore + kRunSize * c.r4.u32 : 0;
    });
    Stub(addr::Color_PackVector, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = kBoxColour; });
    // The colour conversion leaves the packed colour in the run's first colour word, for the tests to read.
    Stub(addr::ColorU32ToVec4, [](vela::PPCContext& c, uint8_t* m) { vela::Store32(m, c.r3.u32, c.r4.u32); });
    Stub(addr::DebugLogChannelPrint);
  }

  void SetWidth(float right) {
    PutFloat(kBox + 416, 0.0f);
    PutFloat(kBox + 424, right);
  }

  void Layout(const std::string& text) {
    PutBytes(kSource, std::vector<uint8_t>(text.begin(), text.end()));
    PutU8(kSource + uint32_t(text.size()), 0);
    EXPECT_EQ(CallWith(addr::UITextBox_Layout, {kBox}), 0u);
  }

  std::vector<RunView> Runs() const {
    std::vector<RunView> out;
    for (uint32_t i = 0; i < U32(kBox + 436); ++i) {
      const uint32_t run = kRunStore + kRunSize * i;
      out.push_back({String(U32(run + 388)), Float(run + 128), Float(run + 132), U32(run + 160)});
    }
    return out;
  }
  int32_t Breaks() const { return int32_t(U32(kBox + 464)); }
  float Total() const { return Float(kBox + 468); }
  float Widest() const { return Float(kBox + 472); }
};

TEST_F(TextBoxLayoutTest, ShortTextIsOneRunAtTheOrigin) {
  PutString(kSource, "hello");
  const auto before = Snapshot();
  Layout("hello");
  // The run, the display buffer, the totals and the run count; nothing else but the stack.
  const auto outside = before.ChangesOutside({{kRunStore, kRunSize}, {kDisplay, 6}, {kBox + 436, 4},
                                              {kBox + 464, 12}, {GuestTest::kStackTop - GuestTest::kStackSize, GuestTest::kStackSize}});
  EXPECT_TRUE(outside.empty()) << DescribeChanges(outside);
  EXPECT_EQ(Runs(), (std::vector<RunView>{{"hello", 0, 0, kBoxColour}}));
  EXPECT_EQ(Breaks(), 0);
  EXPECT_EQ(Total(), 8.0f);
  EXPECT_EQ(Widest(), 0.0f);
  // The run carries the box's font, placement codes and scale, and the run class.
  const uint32_t run = kRunStore;
  EXPECT_EQ(U32(run), kRunClass);
  EXPECT_EQ(U32(run + 376), kFontEntry);
  EXPECT_EQ(U32(run + 380), 1u);
  EXPECT_EQ(U32(run + 384), 2u);
  EXPECT_EQ(U32(run + 368), 1u);
  EXPECT_EQ(U32(run + 372), 0u);
  EXPECT_EQ(Float(run + 144), 1.0f);
  EXPECT_EQ(Float(run + 152), 1.0f);
  EXPECT_EQ(CallsTo(kRunInit).size(), 1u);
  EXPECT_EQ(CallsTo(kRunInit)[0].r3(), run);
}

TEST_F(TextBoxLayoutTest, EmptyTextHasNoRunAndZeroTotals) {
  PutU32(kBox + 436, 3);
  Layout("");
  EXPECT_TRUE(Runs().empty());
  EXPECT_EQ(Total(), 0.0f);
  EXPECT_EQ(Breaks(), 0);
  EXPECT_EQ(U8(kDisplay), 0u);
}

TEST_F(TextBoxLayoutTest, LinesBreakAtTheLastSpaceThatFits) {
  Layout("aaaa bbbb cccc");
  EXPECT_EQ(Runs(), (std::vector<RunView>{{"aaaa bbbb", 0, 0, kBoxColour}, {"cccc", 0, 8, kBoxColour}}));
  EXPECT_EQ(Breaks(), 1);
  EXPECT_EQ(Total(), 16.0f);
  EXPECT_EQ(Widest(), 90.0f);
  EXPECT_EQ(Bytes(kDisplay, 15), (std::vector<uint8_t>{'a', 'a', 'a', 'a', ' ', 'b', 'b', 'b', 'b', 0, 'c', 'c',
                                                        'c', 'c', 0}));
}

TEST_F(TextBoxLayoutTest, NewlineBreaksOnlyWhenItsSegmentFits) {
  Layout("ab\ncd");
  EXPECT_EQ(Runs(), (std::vector<RunView>{{"ab", 0, 0, kBoxColour}, {"cd", 0, 8, kBoxColour}}));
  EXPECT_EQ(Widest(), 30.0f);  // the newline's own width counts
  // Arriving while the segment overflows, the newline stays in the text and begins the next line.
  SetWidth(40);
  Layout("abcd\ne");
  EXPECT_EQ(Runs(), (std::vector<RunView>{{"abcd", 0, 0, kBoxColour}, {"\ne", 0, 8, kBoxColour}}));
  EXPECT_EQ(Breaks(), 1);
}

TEST_F(TextBoxLayoutTest, OnlyTheLookbackIsSearchedForASpace) {
  Layout("ab cdefghijk");
  EXPECT_EQ(Runs(), (std::vector<RunView>{{"ab", 0, 0, kBoxColour}, {"cdefghijk", 0, 8, kBoxColour}}));
  // With a lookback of 3 no space is in reach: the line breaks before the character that overflowed.
  PutU32(kBox + 388, 3);
  Layout("ab cdefghijk");
  EXPECT_EQ(Runs(), (std::vector<RunView>{{"ab cdefghi", 0, 0, kBoxColour}, {"jk", 0, 8, kBoxColour}}));
  EXPECT_EQ(Widest(), 100.0f);
}

TEST_F(TextBoxLayoutTest, BreakInsideASegmentNeverGrowsPastTheBuffer) {
  // A word longer than the line, in a buffer with no byte to spare: the line stays whole.
  PutU32(kBox + 372, 14);
  Layout("abcdefghijkl");
  EXPECT_EQ(Runs(), (std::vector<RunView>{{"abcdefghij", 0, 0, kBoxColour}, {"kl", 0, 8, kBoxColour}}));
  PutU32(kBox + 372, 13);
  PutBytes(kDisplay, std::vector<uint8_t>(16, 0xEE));
  Layout("abcdefghijkl");
  EXPECT_EQ(Runs(), (std::vector<RunView>{{"abcdefghijkl", 0, 0, kBoxColour}}));
  EXPECT_EQ(U8(kDisplay + 13), 0xEEu);  // nothing written past the capacity
}

TEST_F(TextBoxLayoutTest, WhatTheLastLayoutLeftIsNotMeasured) {
  // The display buffer holds an earlier, longer text without a space: it does not break the new one.
  PutBytes(kDisplay, std::vector<uint8_t>(40, 'x'));
  Layout("ab");
  EXPECT_EQ(Runs(), (std::vector<RunView>{{"ab", 0, 0, kBoxColour}}));
  EXPECT_EQ(Breaks(), 0);
}

TEST_F(TextBoxLayoutTest, ColourMarkupStartsARunAfterTheTextBeforeIt) {
  PutWords(kMarkup, {0, 0, 0xFFAA0000u, 0, 0, 0x01010101u});
  PutU32(kBox + 396, kMarkup);
  Layout("ab\x01" "cd\x01" "ef");
  EXPECT_EQ(Runs(), (std::vector<RunView>{{"ab", 0, 0, kBoxColour},
                                          {"cd", 20, 0, 0xFFAA0000u},
                                          {"ef", 40, 0, kBoxColour}}));
  EXPECT_EQ(Breaks(), 0);
  EXPECT_EQ(Total(), 8.0f);
}

TEST_F(TextBoxLayoutTest, ConsecutiveEscapesApplyToOneRunAndOtherTypesAreSkipped) {
  PutWords(kMarkup, {7, 0, 0x11111111u, 0, 0, 0xFF00FF00u});
  PutU32(kBox + 396, kMarkup);
  Layout("ab\x01\x01" "cd");
  EXPECT_EQ(Runs(), (std::vector<RunView>{{"ab", 0, 0, kBoxColour}, {"cd", 20, 0, 0xFF00FF00u}}));
  // Without a markup list the escapes are skipped.
  PutU32(kBox + 396, 0);
  Layout("ab\x01" "cd");
  EXPECT_EQ(Runs(), (std::vector<RunView>{{"ab", 0, 0, kBoxColour}, {"cd", 20, 0, kBoxColour}}));
}

TEST_F(TextBoxLayoutTest, LineBreakMarkupMovesTheRunToANewLine) {
  PutWords(kMarkup, {3, 0, 0});
  PutU32(kBox + 396, kMarkup);
  Layout("ab\x01" "cd");
  EXPECT_EQ(Runs(), (std::vector<RunView>{{"ab", 0, 0, kBoxColour}, {"cd", 0, 8, kBoxColour}}));
  EXPECT_EQ(Breaks(), 1);
  EXPECT_EQ(Total(), 16.0f);
  EXPECT_EQ(Widest(), 40.0f);  // the run's own x after the text before it, plus that text's width
}

TEST_F(TextBoxLayoutTest, EscapeAfterANewlineBreakLeavesAnEmptyRun) {
  PutWords(kMarkup, {0, 0, 0xFF0000FFu});
  PutU32(kBox + 396, kMarkup);
  Layout("abc\n\x01" "d");
  EXPECT_EQ(Runs(), (std::vector<RunView>{{"abc", 0, 0, kBoxColour},
                                          {"", 0, 8, kBoxColour},
                                          {"d", 40, 8, 0xFF0000FFu}}));
}

TEST_F(TextBoxLayoutTest, RunCapacityStopsTheLayoutWithALogLine) {
  PutU32(kBox + 440, 3);
  Layout("a\nb\nc\nd");
  EXPECT_EQ(Runs().size(), 2u);
  EXPECT_EQ(Runs()[0].text, "a");
  EXPECT_EQ(Runs()[1].text, "b");
  const auto logs = CallsTo(addr::DebugLogChannelPrint);
  ASSERT_EQ(logs.size(), 2u);
  EXPECT_EQ(logs[0].r3(), 0x82029050u);  // no run left
  EXPECT_EQ(logs[1].r3(), 0x82029148u);  // the layout stopped
}

TEST_F(TextBoxLayoutTest, LineSpacingScalesEveryLine) {
  PutFloat(kBox + 392, 1.5f);
  Layout("ab\ncd");
  EXPECT_EQ(Runs()[1].y, 12.0f);
  EXPECT_EQ(Total(), 24.0f);
}

}  // namespace text_box_layout_test
