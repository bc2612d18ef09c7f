// The screen fade record: start, clear and query, and the step that counts the fade down and draws the quad
// with the opacity of each frame, towards the colour and towards clear.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "guest/native_services/fade.h"
#include "guest/native_services/routines.h"
#include "tests/support/guest_fixture.h"

namespace fade_test {

using namespace guest;
using namespace guest::native_fade;
using pugil::testing::GuestTest;

// A start address and a length, the form ChangesOutside takes. The routines may write freely to
// their own guest stack.
constexpr std::pair<uint32_t, uint32_t> kStack{GuestTest::kStackTop - GuestTest::kStackSize, GuestTest::kStackSize};

class ScreenFadeTest : public GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    InstallTable(routine_lists::native_services);
    // The opacity is read at the moment of the draw, from the top byte of the first vertex colour,
    // because the next step overwrites the quad.
    Stub(addr::ArcadeSvc_DrawColouredStrip, [this](vela::PPCContext& c, uint8_t*) {
      drawn_.push_back(U32(uint32_t(c.r3.u64) + kVertexColour) >> 24);
    });
    // Each vertex starts with its own number, so a step that disturbs more than the colours can be
    // noticed.
    for (uint32_t v = 0; v < kQuadVertices; ++v) PutFloat(kQuad + kVertexSize * v, float(v));
  }
  void Set(uint32_t colour, uint32_t frames, uint32_t direction) {
    CallWith(addr::ServiceRecord_Set, {colour, frames, direction});
  }
  // The opacities drawn by n steps (-1 for a step that drew nothing).
  std::vector<int> Steps(int n) {
    std::vector<int> out;
    for (int i = 0; i < n; ++i) {
      drawn_.clear();
      CallGuest(addr::ServiceRecord_Update);
      // Only the first draw of a step is kept, and -1 cannot be mistaken for an opacity, which
      // lies between 0 and 255.
      out.push_back(drawn_.empty() ? -1 : int(drawn_[0]));
    }
    return out;
  }
  uint32_t Word(uint32_t offset) const { return U32(kRecord + offset); }
  std::vector<uint32_t> drawn_;
};

TEST_F(ScreenFadeTest, SetStoresTheFiveWords) {
  Set(0x11223344u, 16, 1);
  EXPECT_EQ(Word(kActive), 1u);
  EXPECT_EQ(Word(kDirection), 1u);
  EXPECT_EQ(Word(kColour), 0x11223344u);
  EXPECT_EQ(Word(kFramesLeft), 16u);
  EXPECT_EQ(Word(kTotalFrames), 16u);
  // The getter follows the frames left: 16 here, and 0 once a fade has run out.
  EXPECT_EQ(CallWith(addr::ServiceRecord_GetWord12, {}), 16u);
  CallGuest(addr::ServiceRecord_Reset);
  for (uint32_t offset = 0; offset < kRecordSize; offset += 4) EXPECT_EQ(Word(offset), 0u) << offset;
  EXPECT_EQ(CallWith(addr::ServiceRecord_GetWord12, {}), 0u);
}

TEST_F(ScreenFadeTest, FadingOutOfBlackEndsIdleWithoutDrawing) {
  Set(0xFF000000u, 10, 0);
  // The count drops before the draw, so the first step has 9 of 10 frames left: 255 * 9 / 10 =
  // 229.5, cut to 229. The tenth step reaches zero, draws nothing and turns the record idle.
  EXPECT_EQ(Steps(11), (std::vector<int>{229, 204, 178, 153, 127, 102, 76, 51, 25, -1, -1}));
  EXPECT_EQ(Word(kActive), 0u);
}

TEST_F(ScreenFadeTest, FadingToBlackHoldsTheColour) {
  Set(0xFF000000u, 10, 1);
  // Towards the colour the elapsed share counts: 255 * 1 / 10 = 25.5, cut to 25. From the tenth
  // step on the full colour is still drawn every frame, so the record must stay active.
  EXPECT_EQ(Steps(12), (std::vector<int>{25, 51, 76, 102, 127, 153, 178, 204, 229, 255, 255, 255}));
  EXPECT_EQ(Word(kActive), 1u);
  EXPECT_EQ(CallWith(addr::ServiceRecord_GetWord12, {}), 0u);
}

TEST_F(ScreenFadeTest, AZeroFrameFadeTowardsClearTurnsIdleAtOnce) {
  Set(0xFF000000u, 0, 0);
  EXPECT_EQ(Steps(1), std::vector<int>{-1});
  EXPECT_EQ(Word(kActive), 0u);
}

TEST_F(ScreenFadeTest, AZeroFrameFadeTowardsTheColourDrawsItWhole) {
  // There is no total to divide by, so the opacity goes straight to 255 and is held.
  Set(0xFF000000u, 0, 1);
  EXPECT_EQ(Steps(2), (std::vector<int>{255, 255}));
}

TEST_F(ScreenFadeTest, SettingAgainRestartsTheFade) {
  Set(0xFF000000u, 10, 1);
  Steps(5);
  // After five steps the opacity stood at 127. The new fade ignores that and begins at 9 / 10 of
  // 255.
  Set(0xFF000000u, 10, 0);
  EXPECT_EQ(Steps(1), std::vector<int>{229});
}

TEST_F(ScreenFadeTest, OnlyTheTopByteOfTheColourChangesAndEveryVertexGetsIt) {
  Set(0x80123456u, 4, 1);
  const auto snapshot = Snapshot();
  Steps(1);
  // One of four frames gives 255 / 4 = 63.75, cut to 63 or 0x3F. The 0x80 passed to Set is
  // replaced, not scaled.
  EXPECT_EQ(Word(kColour), 0x3F123456u);
  for (uint32_t v = 0; v < kQuadVertices; ++v) {
    EXPECT_EQ(U32(kQuad + kVertexSize * v + kVertexColour), 0x3F123456u);
    EXPECT_EQ(Float(kQuad + kVertexSize * v), float(v));
  }
  const auto calls = CallsTo(addr::ArcadeSvc_DrawColouredStrip);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].r3(), kQuad);
  EXPECT_EQ(calls[0].r4(), 4u);
  EXPECT_EQ(calls[0].r5(), 1u);
  EXPECT_TRUE(snapshot.ChangesOutside({kStack, {kRecord, kRecordSize}, {kQuad, kQuadVertices * kVertexSize}}).empty());
}

TEST_F(ScreenFadeTest, AnIdleRecordDoesNothing) {
  // Frames are left but the active word is not set, and the active word alone decides whether a
  // step does anything.
  PutU32(kRecord + kFramesLeft, 5);
  const auto snapshot = Snapshot();
  EXPECT_EQ(Steps(1), std::vector<int>{-1});
  EXPECT_TRUE(snapshot.ChangesOutside({kStack}).empty());
}

}  // namespace fade_test
