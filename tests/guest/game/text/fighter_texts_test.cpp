// The fighters' quote and name texts on synthetic string tables and a synthetic screen, with the key
// formatter, the arcade program's random draw and the element routines stubbed.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/guest/game/text/text_test_support.h"

namespace fighter_texts_test {

using namespace game_text_test;

// Tests three routines: one fills a table of quote texts, one draws a quote and writes it to six
// screen elements, and one returns a fighter's name. The table holds 24 bytes per fighter, six
// text pointers, and is what links loading to showing: the loader writes it from formatted keys
// and the show routine reads the drawn entry. Showing a quote also sets a level word and then the
// opacity of an element under the HUD container. The tests also fix which of these steps still
// happen when an element, the screen or the gate is absent.
constexpr uint32_t kQuoteTexts = 0x83C27380u;
constexpr uint32_t kQuoteFormat = 0x820091DCu;
constexpr uint32_t kQuoteElements[6] = {0x820092E8u, 0x820092D4u, 0x820092C0u, 0x820092ACu, 0x82009298u, 0x82009284u};
constexpr uint32_t kShownLevelWord = 0x83A4F014u, kShownLevel = 0x8200353Cu, kBlankedLevel = 0x82009280u;
constexpr uint32_t kRuleSet = 0x83A3876Du, kDrawnHalf = 0x83CD52CEu;
constexpr uint32_t kHudContainer = 0x83C27568u, kContainer = 0x41403000u, kOpacityName = 0x82009270u;
constexpr uint32_t kDim = 0x83C132D0u, kDivisor = 0x82009268u, kBlankText = 0x820BCE48u;
constexpr uint32_t kNameCode0 = 0x82009264u, kNameCode16 = 0x820091E8u;
constexpr uint32_t kNameKeys[17] = {0x820093C8u, 0x820093BCu, 0x820093B0u, 0x820093A4u, 0x82009398u, 0x82009388u,
                                    0x82009378u, 0x82009368u, 0x8200935Cu, 0x82009350u, 0x82009344u, 0x82009338u,
                                    0x8200932Cu, 0x82009320u, 0x82009310u, 0x82009304u, 0x820092F8u};

class FighterQuoteNameTest : public TextTest {
 protected:
  void SetUp() override {
    TextTest::SetUp();
    PutFloat(kShownLevel, 1.0f);
    PutFloat(kBlankedLevel, 0.25f);
    PutU32(kHudContainer, kContainer);
    PutDouble(kDivisor, 255.0);
    PutU16(kDim, 51);
    // The draw puts its byte into the low half's low byte, as the arcade program's generator does.
    Stub(addr::ArcadeRandom_NextByte, [this](vela::PPCContext& c, uint8_t*) {
      // Guest memory is big-endian, so the halfword's low byte is at +1. The high byte is left
      // alone, and a test can use it to make the drawn number negative or larger than 255.
      PutU8(kDrawnHalf + 1, drawn_);
      c.r3.u64 = drawn_;
    });
  }
  uint8_t drawn_ = 0;
};

TEST_F(FighterQuoteNameTest, TheQuoteTableIsBuiltFromOneFormattedKeyPerFighterAndQuote) {
  PutString(kNameCode0, "TAV");
  PutString(kNameCode16, "GOR");
  // Keys are formatted into one stack buffer: the stubbed formatter leaves a marker of (fighter code, q)
  // there, and the string tables know quote 2 of fighter 0 and quote 5 of fighter 16.
  std::vector<std::string> codes;
  // The marker is the running number of the key, so the key of fighter f and quote q leaves
  // 0x51000000 + 6 * f + q in the buffer.
  Stub(addr::FormatString, [&](vela::PPCContext& c, uint8_t*) {
    codes.push_back(String(c.r5.u32));
    PutU32(c.r3.u32, 0x51000000u + uint32_t(codes.size() - 1));
  });
  // The hash has to come from the buffer's content here. All keys share one buffer, so a hash of
  // the address would make them indistinguishable.
  Stub(addr::HashName, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = U32(c.r3.u32); });
  ids_[0x51000000u + 2] = 7;
  ids_[0x51000000u + 16 * 6 + 5] = 9;
  // Quote 3 of fighter 0 has no known key, so this value shows that the loader skips such entries
  // instead of clearing them.
  PutU32(kQuoteTexts + 4 * 3, 0xAAAA0000u);  // an entry no key fills keeps its content
  const auto before = Snapshot();
  Run(addr::FighterQuotes_Load, {0x1234});
  // 17 fighters times 6 quotes, in fighter order, with the quote number running from 0 to 5 within
  // each fighter.
  ASSERT_EQ(codes.size(), 102u);
  EXPECT_EQ(codes[0], "TAV");
  EXPECT_EQ(codes[101], "GOR");
  const auto formats = CallsTo(addr::FormatString);
  for (uint32_t k = 0; k < 102; ++k) {
    EXPECT_EQ(formats[k].r4(), kQuoteFormat);
    EXPECT_EQ(formats[k].r6(), k % 6);
  }
  // Text is fetched just for the two keys that have an id.
  EXPECT_EQ(CallsTo(addr::StringTable_GetText).size(), 2u);
  EXPECT_EQ(U32(kQuoteTexts + 4 * 2), TextOf(7));
  EXPECT_EQ(U32(kQuoteTexts + 24 * 16 + 4 * 5), TextOf(9));
  EXPECT_EQ(U32(kQuoteTexts + 4 * 3), 0xAAAA0000u);
  EXPECT_TRUE(before.ChangesOutside({{kQuoteTexts + 8, 4}, {kQuoteTexts + 24 * 16 + 20, 4},
                                     {kStackTop - kStackSize, kStackSize}}).empty());
}

TEST_F(FighterQuoteNameTest, AQuoteIsDrawnFromTheRuleSetsNumberOfQuotes) {
  struct Case {
    uint8_t rule_set;
    uint8_t high;  // the half's high byte, left from before the draw
    uint8_t drawn;
    uint32_t quote;
  };
  // Rule set 1 draws from six quotes and rule set 0 from three: 11 % 6 = 5, but 11 % 3 = 2. The
  // whole signed halfword is divided, not only the byte just drawn.
  const Case cases[] = {
      {1, 0x00, 11, 5}, {0, 0x00, 11, 2}, {0, 0x00, 4, 1}, {1, 0xFF, 0xF9, 0},  // -7 gives -1, taken as 0
      {1, 0x01, 0x00, 4},                                                       // 256 % 6
  };
  for (uint32_t q = 0; q < 6; ++q) PutU32(kQuoteTexts + 24 * 3 + 4 * q, 0x41700000u + q);
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.drawn));
    PutU8(kRuleSet, c.rule_set);
    PutU8(kDrawnHalf, c.high);
    drawn_ = c.drawn;
    // Cleared on each pass, so the 1.0 written by the previous pass cannot satisfy the check.
    PutU32(kShownLevelWord, 0);
    Run(addr::FighterQuote_Show, {3});
    const auto draws = CallsTo(addr::ArcadeRandom_NextByte);
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].r3(), 0x82008E74u);
    EXPECT_EQ(draws[0].r4(), 4923u);
    // One draw serves all six elements, which receive the same text.
    std::vector<std::pair<uint32_t, uint32_t>> want;
    for (uint32_t e : kQuoteElements) want.emplace_back(ElementNamed(e), 0x41700000u + c.quote);
    EXPECT_EQ(TextsSet(), want);
    EXPECT_EQ(Float(kShownLevelWord), 1.0f);
  }
}

TEST_F(FighterQuoteNameTest, ShowingAQuoteEndsWithTheOpacityOfTheHudsElement) {
  Run(addr::FighterQuote_Show, {0});
  const auto sets = CallsTo(addr::UIElement_SetScalarVector);
  ASSERT_EQ(sets.size(), 1u);
  EXPECT_EQ(sets[0].r3(), ElementNamed(kOpacityName));
  // The dimming word is 51, so the level is (255 - 51) / 255 in single precision.
  EXPECT_EQ(sets[0].f[0], double(float(204.0 / 255.0)));
  const auto finds = CallsTo(addr::UIObject_FindChild);
  // The last search goes to the HUD's container, unlike those for the quote elements, which belong
  // to the screen.
  EXPECT_EQ(finds.back().r3(), kContainer);
  EXPECT_EQ(Calls().back().target, addr::UIElement_SetScalarVector);
}

TEST_F(FighterQuoteNameTest, MinusOneBlanksTheQuoteWithoutTheOpacityStep) {
  // -1 is a request to blank the quote: no number is drawn, the six elements get the blank text,
  // and the level word takes the other constant.
  Run(addr::FighterQuote_Show, {0xFFFFFFFFu});
  std::vector<std::pair<uint32_t, uint32_t>> want;
  for (uint32_t e : kQuoteElements) want.emplace_back(ElementNamed(e), kBlankText);
  EXPECT_EQ(TextsSet(), want);
  EXPECT_EQ(Float(kShownLevelWord), 0.25f);
  EXPECT_TRUE(CallsTo(addr::ArcadeRandom_NextByte).empty());
  EXPECT_TRUE(CallsTo(addr::UIElement_SetScalarVector).empty());
}

TEST_F(FighterQuoteNameTest, AScreenWithoutAllSixElementsGetsNoTextButStillTheOpacity) {
  // It is all or nothing: with one of the six gone, the other five get no text and the level word
  // keeps its old content.
  Missing(kQuoteElements[4]);
  PutU32(kShownLevelWord, 0x12345678u);
  // Here even -1 reaches the opacity step, which it skips when all six elements are present.
  for (uint32_t fighter : {0xFFFFFFFFu, 2u}) {
    Run(addr::FighterQuote_Show, {fighter});
    EXPECT_TRUE(TextsSet().empty());
    EXPECT_EQ(U32(kShownLevelWord), 0x12345678u);
    EXPECT_TRUE(CallsTo(addr::ArcadeRandom_NextByte).empty());
    EXPECT_EQ(CallsTo(addr::UIElement_SetScalarVector).size(), 1u);
  }
}

TEST_F(FighterQuoteNameTest, NoScreenOrAClosedGateShowsNothing) {
  for (int k = 0; k < 2; ++k) {
    // The first pass has no screen but an open gate, the second a screen but a closed gate, so
    // each condition is shown to be enough by itself.
    stack_ = k == 0 ? 0 : kStack;
    gate_ = k == 0 ? 1 : 0;
    const auto before = Snapshot();
    Run(addr::FighterQuote_Show, {1});
    EXPECT_TRUE(CallsTo(addr::UIObject_FindChild).empty());
    EXPECT_TRUE(before.ChangesOutside({{kStackTop - kStackSize, kStackSize}}).empty());
  }
}

TEST_F(FighterQuoteNameTest, AFightersNameIsTheTextOfItsKeyOrTheEmptyText) {
  Knows(kNameKeys[5], 40);
  EXPECT_EQ(Run(addr::FighterName_GetText, {5}), TextOf(40));
  // All 17 keys are hashed on a call, whichever fighter is asked for, but just the requested one
  // is looked up.
  ASSERT_EQ(CallsTo(addr::HashName).size(), 17u);
  for (uint32_t f = 0; f < 17; ++f) EXPECT_EQ(CallsTo(addr::HashName)[f].r3(), kNameKeys[f]);
  ASSERT_EQ(CallsTo(addr::StringTable_FindId).size(), 1u);
  EXPECT_EQ(CallsTo(addr::StringTable_FindId)[0].r3(), HashOf(kNameKeys[5]));
  // Fighter 16 has a key without a known id, and 17 is past the last key; both give the empty
  // text.
  EXPECT_EQ(Run(addr::FighterName_GetText, {16}), kEmpty);
  EXPECT_TRUE(CallsTo(addr::StringTable_GetText).empty());
  EXPECT_EQ(Run(addr::FighterName_GetText, {17}), kEmpty);
}

}  // namespace fighter_texts_test
