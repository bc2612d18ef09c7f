// Markup tokens and their length estimate, and colour conversion between RGB and HSV.
#include <gtest/gtest.h>

#include <cmath>

#include "guest/ui/text/routines.h"
#include "tests/support/guest_fixture.h"

namespace {

using pugil::testing::GuestTest;

// Tests the token table, the length estimate built on it, and the in-place colour conversions. A
// table entry takes 20 bytes, with its name pointer first and its longest expansion at +16, and an
// empty name closes the table. MarkupToken_Register must run before a lookup can succeed, because
// Find and the estimate reach the table through the global it sets. The helpers Length, Find and
// Colour write their input to fixed guest addresses, so a later call overwrites an earlier input.
constexpr uint32_t kTable = 0x40010000u, kNames = 0x40020000u, kText = 0x40030000u, kColour = 0x40040000u;

class TextHelpersTest : public GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    InstallTable(guest::routine_lists::ui_text);
    const char* names[] = {"Name", "Score", "short", ""};
    const uint32_t longest[] = {10, 6, 1, 0};
    for (uint32_t i = 0; i < 4; ++i) {
      PutString(kNames + 32 * i, names[i]);
      PutWords(kTable + 20 * i, {kNames + 32 * i, 0x82FE0000u, 0, 0, longest[i]});
    }
    // The conversions load their constants from guest memory, so these must be in place first: 6
    // turns a hue into sectors, and 1/3 and 2/3 are where green and blue start.
    PutFloat(0x82000AA0u, 0.0f);
    PutFloat(0x82000A30u, 1.0f);
    PutFloat(0x820084A4u, 6.0f);
    PutFloat(0x8200D73Cu, 1.0f / 6.0f);
    PutFloat(0x8200623Cu, 1.0f / 3.0f);
    PutFloat(0x82000ADCu, 2.0f / 3.0f);
    PutFloat(0x82004A44u, 1.0f);
  }
  uint32_t Length(const char* text, int32_t n = 0) {
    PutString(kText, text);
    ctx().r3.u64 = kText;
    // Widened through int64_t so that a negative length would arrive sign-extended in the 64-bit
    // register.
    ctx().r4.u64 = uint64_t(int64_t(n));
    Run(guest::Text_ExpandedLength);
    return ctx().r3.u32;
  }
  uint32_t Find(const char* name) {
    PutString(kText, name);
    ctx().r3.u64 = kText;
    Run(guest::MarkupToken_Find);
    return ctx().r3.u32;
  }
  // The three floats are converted in place, so the result replaces the input at kColour.
  void Colour(vela::PPCFunc* fn, float a, float b, float c) {
    PutFloat(kColour, a);
    PutFloat(kColour + 4, b);
    PutFloat(kColour + 8, c);
    ctx().r3.u64 = kColour;
    Run(fn);
  }
};

TEST_F(TextHelpersTest, RegisteringMarksEveryEntryAndFindingIgnoresCase) {
  EXPECT_EQ(Find("name"), 0u) << "no table yet";
  ctx().r3.u64 = kTable;
  Run(guest::MarkupToken_Register);
  EXPECT_EQ(U32(0x8481A220u), kTable);
  // Registering writes 0xFFFFFFFF at +12 of the three named entries.
  for (uint32_t i = 0; i < 3; ++i) EXPECT_EQ(U32(kTable + 20 * i + 12), 0xFFFFFFFFu);
  EXPECT_EQ(U32(kTable + 60 + 12), 0u) << "the closing entry is not marked";
  EXPECT_EQ(Find("NAME"), kTable);
  EXPECT_EQ(Find("name"), kTable);
  EXPECT_EQ(Find("score"), kTable + 20);
  // A prefix is no match; the whole name has to agree.
  EXPECT_EQ(Find("scor"), 0u);
  EXPECT_EQ(Find("nobody"), 0u);
}

TEST_F(TextHelpersTest, TheLengthEstimateAllowsForEachKnownToken) {
  ctx().r3.u64 = kTable;
  Run(guest::MarkupToken_Register);
  struct Case {
    const char* text;
    int32_t n;
    // A known token adds its longest expansion minus its name length plus 1: name gives 10 - 4 + 1
    // = 7 and score 6 - 5 + 1 = 2. For short that is negative, so nothing is added. A dollar sign
    // that ends a name is used up, so in $Score$name the second token does not count.
    uint32_t expected;
  } const cases[] = {
      {"plain text", 0, 10},      {"plain text", 40, 40},     {"hi $name!", 0, 9 + 7},
      {"end $name", 0, 9 + 7},    {"$$name", 0, 6},           {"$unknown x", 0, 10},
      {"$short.", 0, 7},          {"$Score$name", 0, 11 + 2}, {"$name $score", 0, 12 + 7 + 2},
  };
  for (const Case& c : cases) EXPECT_EQ(Length(c.text, c.n), c.expected) << c.text;
  // A token name longer than the buffer is cut there and matches nothing.
  const std::string long_token = "$" + std::string(3000, 'a');
  EXPECT_EQ(Length(long_token.c_str()), 3001u);
}

TEST_F(TextHelpersTest, RgbToHsvAndBack) {
  Colour(guest::Color_RgbToHsv, 0.5f, 0.5f, 0.5f);
  // A grey has no spread between its components, so hue and saturation are both 0.
  EXPECT_EQ(Float(kColour), 0.0f);
  EXPECT_EQ(Float(kColour + 4), 0.0f);
  EXPECT_EQ(Float(kColour + 8), 0.5f);
  Colour(guest::Color_RgbToHsv, 0.0f, 0.0f, 0.0f);
  EXPECT_EQ(Float(kColour + 8), 0.0f) << "black is left as it was";
  struct Case {
    // In the last case red is the largest and green minus blue is -0.5; a sixth of that is below
    // zero, so a full turn is added.
    float r, g, b, h;
  } const cases[] = {{1, 0, 0, 0}, {0, 1, 0, 1.0f / 3}, {0, 0, 1, 2.0f / 3}, {1, 0, 0.5f, 1.0f - 0.5f / 6}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.r << " " << c.g << " " << c.b);
    Colour(guest::Color_RgbToHsv, c.r, c.g, c.b);
    EXPECT_NEAR(Float(kColour), c.h, 1e-6);
    EXPECT_EQ(Float(kColour + 4), 1.0f);
    EXPECT_EQ(Float(kColour + 8), 1.0f);
    // The HSV result still in kColour is the input here, which makes this a round trip.
    ctx().r3.u64 = kColour;
    Run(guest::Color_HsvToRgb);
    EXPECT_NEAR(Float(kColour), c.r, 1e-5);
    EXPECT_NEAR(Float(kColour + 4), c.g, 1e-5);
    EXPECT_NEAR(Float(kColour + 8), c.b, 1e-5);
  }
}

TEST_F(TextHelpersTest, HsvToRgbEdgeCases) {
  Colour(guest::Color_HsvToRgb, 0.3f, 0.0f, 0.7f);
  // With no saturation the hue does not matter, and the value 0.7 fills all three components.
  EXPECT_EQ(Float(kColour), 0.7f);
  EXPECT_EQ(Float(kColour + 4), 0.7f);
  EXPECT_EQ(Float(kColour + 8), 0.7f);
  Colour(guest::Color_HsvToRgb, -0.5f, 1.0f, 1.0f);
  EXPECT_EQ(Float(kColour), -0.5f) << "a negative sector leaves the colour as it was";
  EXPECT_EQ(Float(kColour + 4), 1.0f);
  Colour(guest::Color_HsvToRgb, std::nanf(""), 1.0f, 1.0f);
  // A hue that is not a number comes out as it went in.
  EXPECT_TRUE(std::isnan(Float(kColour)));
  // A hue of 1 or more: x = 7 gives i = 1 but f = x - i = 6, so q = 1 - f leaves the range.
  Colour(guest::Color_HsvToRgb, 7.0f / 6.0f, 1.0f, 1.0f);
  // Sector 1 yields q, v and p, here -5, 1 and 0.
  EXPECT_EQ(Float(kColour), -5.0f);
  EXPECT_EQ(Float(kColour + 4), 1.0f);
  EXPECT_EQ(Float(kColour + 8), 0.0f);
}

}  // namespace
