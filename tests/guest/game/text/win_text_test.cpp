// The winner banner on a synthetic screen, with the string tables, the element lookup, the text setter and
// the top screen's hand-over stubbed.
#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "tests/guest/game/text/text_test_support.h"

namespace win_text_test {

using namespace game_text_test;

// Runs the routine that turns a key into text and puts it in eight banner elements. The key is
// either the default one, matched by content, or is hashed and sought in the string tables; gate,
// screen and key all have to hold before anything changes. After that the first element must exist
// for the text to be set, while the two side words are copied even without it. The tests take away
// one of these conditions at a time.
constexpr uint32_t kDefaultKey = 0x820064C0u, kDefaultText = 0x820BCE48u, kTopName = 0x82009154u;
constexpr uint32_t kBanner[8] = {0x820091D4u, 0x820091C4u, 0x820091B4u, 0x820091A4u,
                                 0x82009194u, 0x82009184u, 0x82009174u, 0x82009164u};
constexpr uint32_t kWorkRamPointer = 0x83E09CC0u, kWorkRam = 0x41000000u;
constexpr uint32_t kSideWords = 0x83E37F90u;
constexpr uint32_t kKey = 0x41200000u;

class WinnerBannerTest : public TextTest {
 protected:
  void SetUp() override {
    TextTest::SetUp();
    PutString(kDefaultKey, "WIN_DEFAULT");
    PutU32(kWorkRamPointer, kWorkRam);
    // The two bytes lie 0x400 apart and come out as whole words: 2 stays 2, while 0xFF is
    // sign-extended to 0xFFFFFFFF.
    PutU8(kWorkRam + 0x700 + 0x39C, 2);
    PutU8(kWorkRam + 0xB00 + 0x39C, 0xFF);
  }
  std::vector<std::pair<uint32_t, uint32_t>> Banner(uint32_t text, uint32_t from = 0) const {
    std::vector<std::pair<uint32_t, uint32_t>> out;
    for (uint32_t i = from; i < 8; ++i) out.emplace_back(ElementNamed(kBanner[i]), text);
    return out;
  }
};

TEST_F(WinnerBannerTest, AKnownKeyGoesIntoTheEightBannerElementsAndTheTopScreenAndTheSidesRoundsAreCopied) {
  PutString(kKey, "WIN_TAVOR");
  Knows(kKey, 12);
  const auto before = Snapshot();
  Run(addr::WinText_ShowKey, {kKey, 0x101});
  std::vector<uint32_t> want = {addr::GetGameGlobal847FAF4C, addr::UIObject_GetField136,
                                addr::NetMatch_PresentationGate, addr::HashName, addr::StringTable_FindId,
                                addr::StringTable_GetText};
  // The text is fetched once, before the loop; each element is then hashed, looked up and set in
  // turn, so the full list has 6 + 24 + 2 calls.
  for (int i = 0; i < 8; ++i) {
    want.push_back(addr::HashName);
    want.push_back(addr::UIObject_FindChild);
    want.push_back(addr::UIText_SetText);
  }
  want.push_back(addr::HashName);
  want.push_back(addr::ScreenStack_SendToTop);
  ASSERT_EQ(Targets(Calls()), want);
  EXPECT_EQ(TextsSet(), Banner(TextOf(12)));
  for (const auto& c : CallsTo(addr::UIText_SetText)) EXPECT_EQ(c.r5(), 1u);
  for (const auto& c : CallsTo(addr::UIObject_FindChild)) EXPECT_EQ(c.r3(), kStack);
  EXPECT_EQ(CallsTo(addr::ScreenStack_SendToTop)[0].r3(), HashOf(kTopName));
  EXPECT_EQ(U32(kSideWords), 2u);
  EXPECT_EQ(U32(kSideWords + 4), 0xFFFFFFFFu);
  EXPECT_TRUE(before.ChangesOutside({{kSideWords, 8}, {kStackTop - kStackSize, kStackSize}}).empty());
}

TEST_F(WinnerBannerTest, TheDefaultKeyByContentShowsTheDefaultTextWithoutALookup) {
  // kKey is not the address of the default key, so comparing pointers would miss the match. The
  // second argument 0 also leaves out the hand-over to the top screen.
  PutString(kKey, "WIN_DEFAULT");
  Run(addr::WinText_ShowKey, {kKey, 0});
  EXPECT_TRUE(CallsTo(addr::StringTable_FindId).empty());
  EXPECT_EQ(TextsSet(), Banner(kDefaultText));
  EXPECT_TRUE(CallsTo(addr::ScreenStack_SendToTop).empty());
}

TEST_F(WinnerBannerTest, AnUnknownKeyChangesNothingNotEvenTheSideWords) {
  PutString(kKey, "WIN_NOBODY");
  const auto before = Snapshot();
  Run(addr::WinText_ShowKey, {kKey, 1});
  EXPECT_TRUE(TextsSet().empty());
  EXPECT_TRUE(before.ChangesOutside({{kStackTop - kStackSize, kStackSize}}).empty());
}

TEST_F(WinnerBannerTest, AMissingAnchorSkipsTheBannerAndTheTopScreenButStillCopiesTheSides) {
  PutString(kKey, "WIN_TAVOR");
  Knows(kKey, 3);
  // The first element decides for all eight: the other seven would be found, yet none is set.
  Missing(kBanner[0]);
  Run(addr::WinText_ShowKey, {kKey, 1});
  EXPECT_TRUE(TextsSet().empty());
  EXPECT_TRUE(CallsTo(addr::ScreenStack_SendToTop).empty());
  EXPECT_EQ(U32(kSideWords), 2u);
}

TEST_F(WinnerBannerTest, AMissingLaterElementIsSkipped) {
  PutString(kKey, "WIN_TAVOR");
  Knows(kKey, 3);
  Missing(kBanner[5]);
  Run(addr::WinText_ShowKey, {kKey, 0});
  auto want = Banner(TextOf(3));
  want.erase(want.begin() + 5);
  EXPECT_EQ(TextsSet(), want);
}

TEST_F(WinnerBannerTest, AClosedGateOrNoScreenChangesNothing) {
  PutString(kKey, "WIN_TAVOR");
  Knows(kKey, 3);
  for (int k = 0; k < 2; ++k) {
    // Pass 0 closes the gate with a screen present; pass 1 opens it without a screen, so each
    // condition is shown to be enough alone.
    gate_ = k == 0 ? 0 : 1;
    stack_ = k == 0 ? kStack : 0;
    const auto before = Snapshot();
    Run(addr::WinText_ShowKey, {kKey, 1});
    EXPECT_TRUE(TextsSet().empty());
    EXPECT_TRUE(CallsTo(addr::StringTable_FindId).empty());
    EXPECT_TRUE(before.ChangesOutside({{kStackTop - kStackSize, kStackSize}}).empty());
  }
}

}  // namespace win_text_test
