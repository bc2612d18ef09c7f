// The natives on text elements.
#include <gtest/gtest.h>

#include <cstdint>

#include "tests/guest/ui_scripts/screen_natives/screen_natives_support.h"

namespace {

using namespace screen_natives_test;

// Calls the text natives on a text element and on a slider, with the UIText routines they forward
// to replaced by stubs. The setters are judged by the arguments those stubs receive, the readers
// by the register they return and the element fields they read. Word 20 of an element is its kind,
// 1 for text and 4 for the slider, and the natives test it before doing anything else. On a wrong
// kind they log a line, leave memory alone and return a fixed answer.
constexpr uint32_t kText = 0x51000000u, kSlider = 0x51001000u, kString = 0x51002000u;
// Addresses in the executable's data where the natives look up the no-text marker, the empty text
// and the reveal rate, so the values must be put exactly there.
constexpr uint32_t kMarker = 0x820232C0u, kEmpty = 0x8200354Bu, kRevealRate = 0x83A4F014u;
constexpr uint32_t kSecondaryTablePtr = 0x84817E68u;

class TextNativesTest : public ScreenNativesTest {
 protected:
  void SetUp() override {
    ScreenNativesTest::SetUp();
    PutU32(kText + 20, 1);
    // Word 16 is the element's name hash and offset 28 its name as a string. The log lines use one
    // or the other, depending on the native.
    PutU32(kSlider + 16, 0x5115u);
    PutU32(kSlider + 20, 4);
    PutString(kSlider + 28, "slider");
    PutString(kMarker, "<none>");
    PutString(kEmpty, "");
    PutFloat(sn::kOneFloat, 1.0f);
    PutFloat(sn::kZeroFloat, 0.0f);
    for (const uint32_t a :
         {addr::UIText_SetStyleId, addr::UIText_SetText, addr::UIText_SetTextByIndex, addr::UIText_SetInt,
          addr::UIText_SetFloat, addr::UIText_SetWrapWidth, addr::UIText_SetFont}) {
      Stub(a);
    }
  }
  // The style and text the element was given last.
  std::pair<uint32_t, uint32_t> StyleAndText() const {
    const auto style = CallsTo(addr::UIText_SetStyleId), text = CallsTo(addr::UIText_SetText);
    EXPECT_FALSE(style.empty());
    EXPECT_FALSE(text.empty());
    // EXPECT does not leave the function, so this return keeps back() from being called on an
    // empty list.
    if (style.empty() || text.empty()) return {0, 0};
    EXPECT_EQ(text.back().r5(), 0u);
    return {style.back().r4(), text.back().r4()};
  }
};

TEST_F(TextNativesTest, TextsWithAStyleAndTheNoTextMarker) {
  PutString(kString, "Hello");
  RunWith(guest::UIText_SetTextAndStyle, {kText, kString, 7});
  EXPECT_EQ(StyleAndText(), (std::pair<uint32_t, uint32_t>{7, kString}));
  // The plain form is the styled one with style 0.
  RunWith(guest::UIText_SetTextPlain, {kText, kString});
  EXPECT_EQ(StyleAndText(), (std::pair<uint32_t, uint32_t>{0, kString}));
  RunWith(guest::UIText_SetTextPlain, {kText, 0});
  EXPECT_EQ(StyleAndText(), (std::pair<uint32_t, uint32_t>{0, kEmpty})) << "a null text empties the element";
  // The marker is recognised by its characters, not its address, and it also drops the requested
  // style 7 to 0. The whole string has to match.
  PutString(kString, "<none>");
  RunWith(guest::UIText_SetTextAndStyle, {kText, kString, 7});
  EXPECT_EQ(StyleAndText(), (std::pair<uint32_t, uint32_t>{0, kEmpty})) << "the marker counts as no text";
  PutString(kString, "<none>!");
  RunWith(guest::UIText_SetTextAndStyle, {kText, kString, 7});
  EXPECT_EQ(StyleAndText(), (std::pair<uint32_t, uint32_t>{7, kString})) << "the marker as a prefix is a text";
  EXPECT_EQ(Logs(), 0u);
}

TEST_F(TextNativesTest, NumbersIndexesWrapWidthAndFontGoToTheTextRoutines) {
  // A recognisable word, which the native must copy into word 372 of the element so that the index
  // is resolved against that table.
  PutU32(kSecondaryTablePtr, 0x7AB1E000u);
  // The index has its top bit set to show that it is passed on unchanged.
  RunWith(guest::UITextNative_SetByIndex, {kText, 0x80000004u});
  EXPECT_EQ(U32(kText + 372), 0x7AB1E000u) << "the running script's table";
  ASSERT_EQ(CallsTo(addr::UIText_SetTextByIndex).size(), 1u);
  EXPECT_EQ(CallsTo(addr::UIText_SetTextByIndex)[0].r4(), 0x80000004u);
  EXPECT_EQ(CallsTo(addr::UIText_SetTextByIndex)[0].r5(), 0u);
  RunWith(guest::UITextNative_SetInt, {kText, 42});
  EXPECT_EQ(CallsTo(addr::UIText_SetInt)[0].r4(), 42u);
  ctx().f1.f64 = 2.5;
  // The float travels in f1 but still uses up the second argument place, so r4 gets a filler and
  // the digits land in r5.
  RunWith(guest::UITextNative_SetFloat, {kText, 0, 3});
  ASSERT_EQ(CallsTo(addr::UIText_SetFloat).size(), 1u);
  EXPECT_EQ(CallsTo(addr::UIText_SetFloat)[0].f[0], 2.5);
  EXPECT_EQ(CallsTo(addr::UIText_SetFloat)[0].r5(), 3u) << "the digits after the float's place";
  RunWith(guest::UITextNative_SetWrapWidth, {kText, 300});
  EXPECT_EQ(CallsTo(addr::UIText_SetWrapWidth)[0].r4(), 300u);
  RunWith(guest::UITextNative_SetFont, {kText, 0xF0F0u});
  EXPECT_EQ(CallsTo(addr::UIText_SetFont)[0].r4(), 0xF0F0u);
  EXPECT_EQ(Logs(), 0u);
}

TEST_F(TextNativesTest, TheTypingOutEffectIsFinishedAndTested) {
  // The element counts time at 384 and characters at 388; time * rate is the number of characters
  // revealed. For 9 characters the test passes once that reaches 10: 4.9 * 2 = 9.8 is too little,
  // 5.0 * 2 = 10 is enough, and the 5.5 that ShowAll stores gives 11.
  PutFloat(kRevealRate, 2.0f);
  PutU32(kText + 388, 9);
  Run(guest::UITextNative_IsAllShown);
  RunWith(guest::UITextNative_IsAllShown, {kText});
  EXPECT_EQ(ctx().r3.u32, 0u) << "nothing shown yet";
  RunWith(guest::UITextNative_ShowAll, {kText});
  EXPECT_EQ(Float(kText + 384), 5.5f);
  RunWith(guest::UITextNative_IsAllShown, {kText});
  EXPECT_EQ(ctx().r3.u32, 1u);
  PutFloat(kText + 384, 4.9f);
  RunWith(guest::UITextNative_IsAllShown, {kText});
  EXPECT_EQ(ctx().r3.u32, 0u) << "0.8 short of a whole character";
  PutFloat(kText + 384, 5.0f);
  RunWith(guest::UITextNative_IsAllShown, {kText});
  EXPECT_EQ(ctx().r3.u32, 1u);
}

TEST_F(TextNativesTest, WidthAndLineBreaksAreReadBack) {
  PutFloat(kText + 416, 123.5f);
  RunWith(guest::UITextNative_GetWidth, {kText});
  EXPECT_EQ(ctx().f1.f64, 123.5);
  // Newline characters are counted, not lines, so a trailing one counts too: "one\ntwo\n" gives 2.
  struct {
    const char* text;
    uint32_t breaks;
  } const cases[] = {{"one\ntwo\n", 2}, {"", 0}, {"no breaks", 0}, {"\n", 1}};
  for (const auto& c : cases) {
    PutString(kString, c.text);
    // The element holds a pointer to its text at 420, and both natives read the string through it.
    PutU32(kText + 420, kString);
    RunWith(guest::UITextNative_CountLineBreaks, {kText});
    EXPECT_EQ(ctx().r3.u32, c.breaks) << c.text;
    RunWith(guest::UITextNative_HasLineBreak, {kText});
    EXPECT_EQ(ctx().r3.u32, c.breaks != 0 ? 1u : 0u) << c.text;
  }
}

TEST_F(TextNativesTest, AnotherKindIsLoggedAndLeftAlone) {
  const auto before = Snapshot();
  RunWith(guest::UIText_SetTextAndStyle, {kSlider, kString, 1});
  RunWith(guest::UITextNative_SetInt, {kSlider, 1});
  RunWith(guest::UITextNative_SetWrapWidth, {kSlider, 1});
  RunWith(guest::UITextNative_SetFont, {kSlider, 1});
  RunWith(guest::UITextNative_ShowAll, {kSlider});
  RunWith(guest::UITextNative_SetFloat, {kSlider, 0, 1});
  // A nonzero f1 beforehand proves that the 0 below is written by the native and is not simply
  // left in the register.
  ctx().f1.f64 = 9.0;
  RunWith(guest::UITextNative_GetWidth, {kSlider});
  EXPECT_EQ(ctx().f1.f64, 0.0);
  RunWith(guest::UITextNative_CountLineBreaks, {kSlider});
  EXPECT_EQ(ctx().r3.u32, 0u);
  RunWith(guest::UITextNative_HasLineBreak, {kSlider});
  EXPECT_EQ(ctx().r3.u32, 0u);
  RunWith(guest::UITextNative_IsAllShown, {kSlider});
  // Unlike the other readers this one answers 1 on a wrong kind, so a slider counts as fully
  // shown.
  EXPECT_EQ(ctx().r3.u32, 1u);
  EXPECT_EQ(CallsTo(addr::DebugLogChannelPrint).size(), 10u);
  // This loop has to come before the SetByIndex calls, whose log lines carry the hash and not the
  // name.
  for (const auto& log : CallsTo(addr::DebugLogChannelPrint)) EXPECT_EQ(log.r4(), kSlider + 28);
  RunWith(guest::UITextNative_SetByIndex, {kSlider, 4});
  EXPECT_EQ(CallsTo(addr::DebugLogChannelPrint).back().r4(), 0x5115u) << "this one logs the name hash";
  RunWith(guest::UITextNative_SetByIndex, {0, 4});
  EXPECT_EQ(CallsTo(addr::DebugLogChannelPrint).size(), 12u) << "and a null element";
  // Apart from the stack, the ten refusals and the two after them wrote nothing, and the loop
  // below shows that nothing was forwarded either.
  EXPECT_TRUE(WrittenBeyondStack(before).empty());
  for (const uint32_t a :
       {addr::UIText_SetStyleId, addr::UIText_SetText, addr::UIText_SetTextByIndex, addr::UIText_SetInt,
        addr::UIText_SetFloat, addr::UIText_SetWrapWidth, addr::UIText_SetFont}) {
    EXPECT_EQ(CallsTo(a).size(), 0u);
  }
}

}  // namespace
