// The fighter portrait drawers: which art each mode draws for each side, in which colour (the palette lent
// for the draw and given back), where, mirrored or not, with or without the overlay; and the pose animation.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/guest/presentation/frontend_fixture.h"

namespace {

namespace addr = frontend_test::addr;
using frontend_test::Quad;
using pugil::testing::DescribeChanges;

constexpr uint32_t kSideId[2] = {0x83A21374u, 0x83A21378u};
constexpr uint32_t kArtTable = 0x83BE59A0u, kAltTable = 0x83BE5A30u, kColourTable = 0x83BE3608u;
constexpr uint32_t kOverlay = 0x83BE32D4u, kPaletteSave = 0x83BE2F84u, kFeatured = 0x83BE5BD4u;
constexpr uint32_t kSideColour[2] = {0x83C13392u, 0x83C13391u};
constexpr uint32_t kPoseArt = 0x83BE2F40u, kPoseFrames = 0x83BE2F88u, kPoseCount = 0x83BE3230u;
constexpr uint32_t kPoseFrame = 0x83BE5BECu, kPoseTick = 0x83BE5BE8u, kPoseStep = 0x83A215A0u;
constexpr uint32_t kPoseTint = 0x83A215A4u, kPoseLimit = 0x83A215A8u;
constexpr uint32_t kPlayer[2] = {frontend_test::kWorkRam + 0x700u, frontend_test::kWorkRam + 0xB00u};

// Every layout float holds its own address's low half, so a quad's place names the floats it came from.
float Named(uint32_t address) { return float(address & 0xFFFFu); }

class FrontendPortraitsTest : public frontend_test::FrontendTest {
 protected:
  void SetUp() override {
    FrontendTest::SetUp();
    for (uint32_t a = 0x82000AA0u; a <= 0x82000D20u; a += 4) PutFloat(a, Named(a));
    overlay_ = Art(16, 16, 0xE0E0u);
    PutU32(kOverlay, overlay_);
    for (uint32_t f = 0; f < 17; ++f) {
      art_[f] = Art(64, 64, 0xA000u + f);
      alt_[f] = Art(64, 64, 0xB000u + f);
      PutU32(kArtTable + 4 * f, art_[f]);
      PutU32(kAltTable + 4 * f, alt_[f]);
      for (uint32_t c = 0; c < 10; ++c) {
        colour_[f][c] = Art(1, 1, Palette(f, c));
        PutU32(kColourTable + 40 * f + 4 * c, colour_[f][c]);
      }
    }
    PutU32(kSideId[0], 3);
    PutU32(kSideId[1], 5);
    PanelReset();
  }
  static uint32_t Palette(uint32_t fighter, uint32_t colour) { return 0xC0000u + 0x100u * fighter + colour; }
  void PanelReset() {
    PutU32(kPoseFrame, 0);
    PutU32(kPoseTick, 0);
    PutU32(kPoseStep, 1);
    PutU32(kPoseTint, 0xFFFFFFFFu);
    PutU32(kPoseLimit, 30);
  }
  // The four floats of a place, in quad order.
  static void ExpectAt(const Quad& q, uint32_t x, uint32_t y, uint32_t w, uint32_t h) {
    EXPECT_EQ(q.x, Named(x));
    EXPECT_EQ(q.y, Named(y));
    EXPECT_EQ(q.w, Named(w));
    EXPECT_EQ(q.h, Named(h));
  }
  // Every art record's palette word is its own again.
  void ExpectPalettesBack() {
    for (uint32_t f = 0; f < 17; ++f) {
      EXPECT_EQ(U32(art_[f] + 84), 0xA000u + f);
      EXPECT_EQ(U32(alt_[f] + 84), 0xB000u + f);
    }
  }
  uint32_t overlay_ = 0, art_[17] = {}, alt_[17] = {}, colour_[17][10] = {};
};

TEST_F(FrontendPortraitsTest, ModeThreeDrawsBothSidesInTheirColoursWithTheOverlay) {
  PutU8(kPlayer[0] + 0x3B1, 4);
  PutU8(kPlayer[1] + 0x3B1, 7);
  PutU32(kColourTable + 40 * 5 + 4 * 7, 0);  // side 1's colour has no record: its own palette
  const auto before = Snapshot();
  Call(addr::Portrait_DrawMode3);
  ASSERT_EQ(quads_.size(), 4u);
  EXPECT_EQ(quads_[0].texture, art_[3] + 4);
  EXPECT_EQ(quads_[0].palette, Palette(3, 4)) << "the colour's palette is lent";
  EXPECT_EQ(quads_[0].mirror, 1u);
  EXPECT_EQ(quads_[0].colour, 0xFFFFFFFFu);
  ExpectAt(quads_[0], 0x82000AE8u, 0x82000CE4u, 0x82000CE8u, 0x82000CE8u);
  EXPECT_EQ(quads_[1].texture, overlay_ + 4);
  EXPECT_EQ(quads_[1].mirror, 1u);
  ExpectAt(quads_[1], 0x82000AE8u, 0x82000CE4u, 0x82000CE8u, 0x82000CE8u);
  EXPECT_EQ(quads_[2].texture, art_[5] + 4);
  EXPECT_EQ(quads_[2].palette, 0xA005u);
  EXPECT_EQ(quads_[2].mirror, 0u);
  ExpectAt(quads_[2], 0x82000ADCu, 0x82000CE4u, 0x82000CE8u, 0x82000CE8u);
  EXPECT_EQ(quads_[3].texture, overlay_ + 4) << "the overlay is drawn without a colour record too";
  ExpectPalettesBack();
  const auto changes = ChangesBeyond(before, {{kPaletteSave, 4}});
  EXPECT_TRUE(changes.empty()) << DescribeChanges(changes);
}

TEST_F(FrontendPortraitsTest, ModeThreeGivesTheRuleFighterItsColourByTheOtherSide) {
  const struct {
    const char* what;
    uint8_t flag;
    uint32_t id0, id1;
    uint8_t colour0, colour1;
    uint32_t drawn0;
  } cases[] = {
      {"against the rule fighter in colour 0", 1, 8, 8, 6, 0, 1},
      {"against the rule fighter in another colour", 1, 8, 8, 6, 2, 0},
      {"against another fighter", 1, 8, 2, 6, 0, 0},
      {"without the flag", 0, 8, 8, 6, 0, 6},
      {"another fighter with the flag", 1, 7, 8, 6, 0, 6},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    PutU8(kPlayer[0] + 0x3C1, c.flag);
    PutU32(kSideId[0], c.id0);
    PutU32(kSideId[1], c.id1);
    PutU8(kPlayer[0] + 0x3B1, c.colour0);
    PutU8(kPlayer[1] + 0x3B1, c.colour1);
    Call(addr::Portrait_DrawMode3);
    ASSERT_EQ(quads_.size(), 4u);
    EXPECT_EQ(quads_[0].palette, Palette(c.id0, c.drawn0));
  }
}

TEST_F(FrontendPortraitsTest, ModeNineUsesThePlayersColoursAndItsOwnPlaces) {
  PutU8(kPlayer[0] + 0x3B1, 1);
  PutU8(kPlayer[1] + 0x3B1, 2);
  PutU32(kSideId[0], 0xFFFFFFFFu);  // side 0 has none: side 1 is still drawn
  Call(addr::Portrait_DrawMode9);
  ASSERT_EQ(quads_.size(), 2u);
  EXPECT_EQ(quads_[0].texture, art_[5] + 4);
  EXPECT_EQ(quads_[0].palette, Palette(5, 2));
  EXPECT_EQ(quads_[0].mirror, 0u);
  ExpectAt(quads_[0], 0x82000CECu, 0x82000CD4u, 0x82000AD0u, 0x82000AD0u);
  EXPECT_EQ(quads_[1].texture, overlay_ + 4);
  PutU32(kSideId[0], 16);
  PutU32(kSideId[1], 0xFFFFFFFFu);
  Call(addr::Portrait_DrawMode9);
  ASSERT_EQ(quads_.size(), 2u);
  EXPECT_EQ(quads_[0].texture, art_[16] + 4);
  EXPECT_EQ(quads_[0].mirror, 1u);
  ExpectAt(quads_[0], 0x82000AA0u, 0x82000CD4u, 0x82000AD0u, 0x82000AD0u);
  ExpectPalettesBack();
}

TEST_F(FrontendPortraitsTest, ModeFiveShowsTheFeaturedSidesSecondArtAndTheOverlayOnlyWithAColour) {
  PutU8(kSideColour[0], 3);
  PutU8(kSideColour[1], 9);
  const struct {
    int32_t featured;
    uint32_t art0, art1;
  } cases[] = {{1, alt_[3], art_[5]}, {2, art_[3], alt_[5]}, {3, art_[3], art_[5]}, {-1, art_[3], art_[5]}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.featured);
    PutU32(kFeatured, uint32_t(c.featured));
    Call(addr::Portrait_DrawMode5);
    ASSERT_EQ(quads_.size(), 4u);
    EXPECT_EQ(quads_[0].texture, c.art0 + 4);
    EXPECT_EQ(quads_[0].palette, Palette(3, 3));
    EXPECT_EQ(quads_[0].mirror, 1u);
    ExpectAt(quads_[0], 0x82000AE8u, 0x82000D00u, 0x82000CE8u, 0x82000D04u);
    EXPECT_EQ(quads_[1].texture, overlay_ + 4);
    EXPECT_EQ(quads_[2].texture, c.art1 + 4);
    EXPECT_EQ(quads_[2].palette, Palette(5, 9));
    ExpectAt(quads_[2], 0x82000ADCu, 0x82000D00u, 0x82000CE8u, 0x82000D04u);
    ExpectPalettesBack();
  }
  PutU32(kColourTable + 40 * 3 + 4 * 3, 0);
  PutU32(kFeatured, 2);
  Call(addr::Portrait_DrawMode5);
  ASSERT_EQ(quads_.size(), 3u) << "no overlay over side 0 without its colour record";
  EXPECT_EQ(quads_[0].palette, 0xA003u);
  EXPECT_EQ(quads_[1].texture, alt_[5] + 4);
  PutU32(kFeatured, 0);
  const auto before = Snapshot();
  Call(addr::Portrait_DrawMode5);
  EXPECT_TRUE(Calls().empty());
  EXPECT_TRUE(before.Changes().empty()) << DescribeChanges(before.Changes());
}

// Colour indexes and fighter ids from game state that are not in the tables draw the art in its own palette,
// or nothing, never another fighter's record.
TEST_F(FrontendPortraitsTest, IndexesOutsideTheTablesReadTheDataAroundThem) {
  // A colour past a fighter's ten is the next fighter's record, -1 the previous one's last; a fighter id
  // outside the roster reads an art word of 0 here (left out), while side 1's colour -1 lends fighter 4's
  // tenth colour.
  const struct {
    const char* what;
    uint32_t id0;
    uint8_t colour0;
    size_t quads, checked;
    uint32_t palette;
  } cases[] = {
      {"colour 10", 3, 10, 4, 0, Palette(4, 0)},
      {"colour -1", 3, 0xFF, 4, 0, Palette(2, 9)},
      {"fighter 17", 17, 0, 2, 0, Palette(4, 9)},
      {"fighter -5", 0xFFFFFFFBu, 0, 2, 0, Palette(4, 9)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    PutU32(kSideId[0], c.id0);
    PutU8(kPlayer[0] + 0x3B1, c.colour0);
    PutU8(kPlayer[1] + 0x3B1, 0xFF);
    Call(addr::Portrait_DrawMode9);
    ASSERT_EQ(quads_.size(), c.quads);
    EXPECT_EQ(quads_[c.checked].palette, c.palette);
  }
  // Art that did not load is never bound, nor its colour lent to address 0: the portrait is left out.
  PutU32(kSideId[0], 3);
  PutU8(kPlayer[0] + 0x3B1, 1);
  PutU32(kArtTable + 4 * 3, 0);
  PutU32(kSideId[1], 0xFFFFFFFFu);
  const auto before = Snapshot();
  Call(addr::Portrait_DrawMode9);
  EXPECT_TRUE(quads_.empty());
  const auto changes = ChangesBeyond(before);
  EXPECT_TRUE(changes.empty()) << DescribeChanges(changes);
}

class FrontendPoseTest : public FrontendPortraitsTest {
 protected:
  void SetUp() override {
    FrontendPortraitsTest::SetUp();
    for (uint32_t f = 0; f < 17; ++f) {
      pose_[f] = Art(32, 32, 0xD000u + f);
      PutU32(kPoseArt + 4 * f, pose_[f]);
      for (uint32_t i = 0; i < 10; ++i) {
        frame_[f][i] = Art(32, 32, 0xF0000u + 0x100u * f + i);
        PutU32(kPoseFrames + 40 * f + 4 * i, frame_[f][i]);
      }
      PutU32(kPoseCount + 4 * f, 3);
    }
    PutU32(kFeatured, 2);
    PutU8(kSideColour[1], 4);
  }
  // The frame index drawn on each of `calls` calls in mode 6.
  std::vector<int> Frames(int calls) {
    std::vector<int> out;
    for (int i = 0; i < calls; ++i) {
      Call(addr::Portrait_DrawMode6And7, 0);
      out.push_back(-1);
      for (int k = 0; k < 10; ++k) {
        if (!quads_.empty() && quads_[0].texture == frame_[5][k] + 4) out.back() = k;
      }
    }
    return out;
  }
  uint32_t pose_[17] = {}, frame_[17][10] = {};
};

TEST_F(FrontendPoseTest, TheAnimatedPoseStepsBackAndForthEveryThirtyOneCalls) {
  const std::vector<int> frames = Frames(31 * 6);
  // The frame moves on every 31st call, before that call draws.
  const int before[] = {0, 1, 2, 1, 0, 1}, after[] = {1, 2, 1, 0, 1, 2};
  for (int step = 0; step < 6; ++step) {
    SCOPED_TRACE(step);
    EXPECT_EQ(frames[31 * step + 29], before[step]);
    EXPECT_EQ(frames[31 * step + 30], after[step]);
  }
  ASSERT_EQ(quads_.size(), 2u);
  EXPECT_EQ(quads_[0].mirror, 1u);
  EXPECT_EQ(quads_[0].colour, 0xFFFFFFFFu);
  EXPECT_EQ(quads_[0].palette, Palette(5, 4));
  ExpectAt(quads_[0], 0x82000AE8u, 0x82000CE4u, 0x82000CE8u, 0x82000D04u);
  EXPECT_EQ(quads_[1].texture, overlay_ + 4);
  for (uint32_t i = 0; i < 10; ++i) EXPECT_EQ(U32(frame_[5][i] + 84), 0xF0500u + i) << "the palette is given back";
}

TEST_F(FrontendPoseTest, TheStillPoseShowsThePoseArtWhileTheFrameGoesOn) {
  PutU32(kPoseTick, 30);
  Call(addr::Portrait_DrawMode6And7, 0x101);  // only the low byte counts
  ASSERT_EQ(quads_.size(), 2u);
  EXPECT_EQ(quads_[0].texture, pose_[5] + 4);
  EXPECT_EQ(U32(kPoseFrame), 1u);
  Call(addr::Portrait_DrawMode6And7, 0x100);
  EXPECT_EQ(quads_[0].texture, frame_[5][1] + 4) << "0x100 has a low byte of 0: the animated pose";
  // Side 0 is featured with 1 only.
  PutU32(kFeatured, 1);
  PutU8(kSideColour[0], 2);
  Call(addr::Portrait_DrawMode6And7, 1);
  EXPECT_EQ(quads_[0].texture, pose_[3] + 4);
  EXPECT_EQ(quads_[0].palette, Palette(3, 2));
}

TEST_F(FrontendPoseTest, AHeldPoseFadesItsTintToTheFloorAndStopsMoving) {
  PutU8(frontend_test::kWorkRam + 0x4B8, 1);
  PutU32(kPoseLimit, 0);  // a step on every call
  const uint32_t tints[] = {0xFFDDDDDDu, 0xFFBBBBBBu, 0xFF999999u, 0xFF777777u, 0xFF555555u, 0xFF444444u,
                            0xFF444444u};
  for (const uint32_t tint : tints) {
    Call(addr::Portrait_DrawMode6And7, 0);
    EXPECT_EQ(U32(kPoseTint), tint);
    ASSERT_EQ(quads_.size(), 2u);
    EXPECT_EQ(quads_[0].colour, tint) << "the portrait and its overlay take the tint";
    EXPECT_EQ(quads_[1].colour, tint);
    EXPECT_EQ(U32(kPoseFrame), 0u);
  }
}

TEST_F(FrontendPoseTest, FewFramesNoFeaturedSideAndStrayIndexesAreHandled) {
  // One frame: the index stays on it.
  PutU32(kPoseCount + 4 * 5, 1);
  PutU32(kPoseLimit, 0);
  for (int i = 0; i < 4; ++i) Call(addr::Portrait_DrawMode6And7, 0);
  EXPECT_EQ(U32(kPoseFrame), 0u);
  EXPECT_EQ(quads_[0].texture, frame_[5][0] + 4);
  // No featured side, or a featured side without a fighter: nothing drawn, the animation untouched.
  for (const uint32_t featured : {0u, 2u}) {
    PutU32(kFeatured, featured);
    PutU32(kSideId[1], featured ? 0xFFFFFFFFu : 5u);
    const auto before = Snapshot();
    Call(addr::Portrait_DrawMode6And7, 0);
    EXPECT_TRUE(Calls().empty());
    EXPECT_TRUE(before.Changes().empty()) << DescribeChanges(before.Changes());
  }
  // An index outside the fighter's frames (left by another fighter) turns only on frame 0 or the last frame,
  // and draws the entry it points at, in the fighter's row past its count or in the rows around it.
  PutU32(kFeatured, 2);
  PutU32(kSideId[1], 5);
  const struct {
    uint32_t count, frame, step, frame_after, step_after, art;
  } strays[] = {
      {3, 7, 1, 8, 1, frame_[5][8]},
      {3, 11, 1, 12, 1, frame_[6][2]},
      {3, 0xFFFFFFFDu, 0xFFFFFFFFu, 0xFFFFFFFCu, 0xFFFFFFFFu, frame_[4][6]},
      {14, 9, 1, 10, 1, frame_[6][0]},  // more than ten frames counted: the next row's first
      {14, 13, 1, 12, 0xFFFFFFFFu, frame_[6][2]},
  };
  for (const auto& c : strays) {
    SCOPED_TRACE(testing::Message() << "count " << c.count << " frame " << int32_t(c.frame));
    PutU32(kPoseCount + 4 * 5, c.count);
    PutU32(kPoseFrame, c.frame);
    PutU32(kPoseStep, c.step);
    Call(addr::Portrait_DrawMode6And7, 0);
    EXPECT_EQ(U32(kPoseFrame), c.frame_after);
    EXPECT_EQ(U32(kPoseStep), c.step_after);
    ASSERT_FALSE(quads_.empty());
    EXPECT_EQ(quads_[0].texture, c.art + 4);
  }
}

}  // namespace
