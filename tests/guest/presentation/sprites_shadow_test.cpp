// The soft shadow of fighter sprites in the shadow layer: the band's corners, the per-fighter lifts, the
// grid of translucent copies, and the marker image's palette given back.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/guest/presentation/sprites_fixture.h"

namespace sprites_test {
namespace {

using pugil::testing::DescribeChanges;

constexpr uint32_t kShadowColour = 0x22000000u;

class SpritesShadowTest : public SpritesTest {
 protected:
  void SetUp() override {
    SpritesTest::SetUp();
    PutStandardArt();
    PutFloat(0x82000AE8u, 0.0f);    // screen offset: x 10 -> 20, w 32 -> 64
    PutDouble(0x82000E10u, -16.0);  // ground offset: g = -16 with no scroll
    PutFloat(0x82000E94u, 180.0f);  // height reference: base = 16 x 720 / 180 = 64
    PutFloat(0x83A21268u, 0.5f);    // shadow scale: limit = 360
    PutFloat(0x82000E08u, 100.0f);  // lift = 50
    PutFloat(0x82000E00u, 2.0f);    // tall = 2
    PutFloat(0x82000E04u, 500.0f);  // ground line
    PutFloat(0x82000CE0u, 10.0f);   // slant
    PutFloat(0x82000DFCu, 5.0f);    // lift of image 0xDEAD
    PutFloat(0x83A21B08u + 4 * 5, 3.0f);  // fighter 5: lift a
    PutFloat(0x83A21A80u + 4 * 5, 7.0f);  // fighter 5: lift b
  }
  // The copies the shadow must draw: corners (x, y) before the offsets, the texture coordinates of the
  // sprite's corners, a 3 x 3 grid of offsets from -1 to 1, outer loop x.
  static std::vector<std::vector<Vertex>> Expected(const float (&xy)[4][2], bool mirrored) {
    const float u[4] = {0, 0, 0.5f, 0.5f}, v[4] = {0, 0.75f, 0, 0.75f};
    std::vector<std::vector<Vertex>> out;
    for (float ox = -1; ox <= 1; ox += 1) {
      for (float oy = -1; oy <= 1; oy += 1) {
        std::vector<Vertex> quad;
        for (int i = 0; i < 4; ++i) {
          quad.push_back({xy[i][0] + ox, (kScreenH - xy[i][1]) + oy, 0.25f, kShadowColour,
                          mirrored ? 0.5f - u[i] : u[i], v[i]});
        }
        out.push_back(quad);
      }
    }
    return out;
  }
  void Shadow(uint16_t image, uint16_t frame_word = 0) {
    PutRecord(0, {image, frame_word, 10, 20, 6, descriptor_, frame_, 0});
    Draw();
  }
};

TEST_F(SpritesShadowTest, AFighterInTheShadowLayerIsNineTranslucentCopiesOfASlantedBand) {
  PutRecord(0, {0xCA05, 0, 10, 20, 6, descriptor_, frame_, 0});
  const auto before = Snapshot();
  Draw();
  // Upper edge: 564 - 2 x 50, shifted by the slant; lower edge on ground + base = 564, lifted by 7 (left)
  // and 3 (right).
  const float xy[4][2] = {{30, 464}, {20, 571}, {94, 464}, {84, 567}};
  EXPECT_EQ(DrawnQuads(), Expected(xy, false));
  const auto draws = CallsTo(addr::Render_DrawTexturedPrimitives);
  for (const auto& d : draws) {
    EXPECT_EQ(d.r3(), 6u);
    EXPECT_EQ(d.r4(), 4u);
  }
  const auto filters = CallsTo(addr::Render_SetTextureFilter0);
  ASSERT_EQ(filters.size(), 9u);
  for (const auto& f : filters) {
    EXPECT_EQ(f.r3(), 0u);
    EXPECT_EQ(f.r4(), 0u);
  }
  EXPECT_EQ(CallsTo(addr::Render_BindTexture0).size(), 1u);
  EXPECT_EQ(U32(kCursor), kBuffer0 + 9 * 96) << "each copy its own block";
  EXPECT_EQ(Float(kDepthCounter), kCounterStep) << "the one step the drawer took";
  const auto changes =
      before.ChangesOutside({{kBuffer0, 9 * 96}, {kCursor, 4}, {kDepthCounter, 4}, {kStackTop - 0x1000u, 0x1000u}});
  EXPECT_TRUE(changes.empty()) << DescribeChanges(changes);
}

TEST_F(SpritesShadowTest, MirroringExchangesWhichLowerCornerGetsWhichLift) {
  Shadow(0xCB05, 0x8000);
  const float xy[4][2] = {{30, 464}, {20, 567}, {94, 464}, {84, 571}};
  EXPECT_EQ(DrawnQuads(), Expected(xy, true)) << "the slant stays to the right";
}

TEST_F(SpritesShadowTest, LiftsByFighter) {
  const struct {
    const char* what;
    uint16_t image;
    float a, b, left, right;
  } cases[] = {
      {"both lifts at the base value", 0xCA05, 0, 0, 564, 564},
      {"one lift at the base value", 0xCA05, 0, 2, 566, 564},
      {"fighter 0x21 is the last in the tables", 0xCA21, 1, 2, 566, 565},
      // Past the tables the lifts are read from the floats there (the first table's run into the second).
      {"fighter 0x22 is past the tables", 0xCA22, 1, 2, 566, 565},
      {"fighter 0xFF is past the tables", 0xCBFF, 1, 2, 566, 565},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const uint32_t id = c.image & 0xFF;
    PutFloat(0x83A21B08u + 4 * id, c.a);
    PutFloat(0x83A21A80u + 4 * id, c.b);
    OpenArena();
    Shadow(c.image);
    const float xy[4][2] = {{30, 464}, {20, c.left}, {94, 464}, {84, c.right}};
    EXPECT_EQ(DrawnQuads(), Expected(xy, false));
  }
}

TEST_F(SpritesShadowTest, TheUpperEdgeStaysInsideTheBand) {
  const struct {
    const char* what;
    float tall_factor;
    int16_t scroll;
    float top, ground;
  } cases[] = {
      {"inside", 2, 0, 464, 564},
      {"above the limit: clamped to limit + base", 3, 0, 424, 564},
      {"below the ground: clamped to it", -1, 0, 564, 564},
      {"a scroll moves the ground line", 2, -100, 64, 164},
      {"a scroll and a clamp", 4, -100, 24, 164},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    PutFloat(0x82000E00u, c.tall_factor);
    PutU16(kWorkRam + 0x36, uint16_t(c.scroll));
    PutFloat(0x83A21B08u + 4 * 5, 0);
    PutFloat(0x83A21A80u + 4 * 5, 0);
    OpenArena();
    Shadow(0xCA05);
    const float xy[4][2] = {{30, c.top}, {20, c.ground}, {94, c.top}, {84, c.ground}};
    EXPECT_EQ(DrawnQuads(), Expected(xy, false));
  }
}

TEST_F(SpritesShadowTest, TheMarkerImageLiftsByOneConstantAndGetsItsPaletteBack) {
  PutU32(descriptor_ + 80, 0x55000000u);
  PutU8(0x83BE58E0u, 2);
  PutU32(0x83BE3274u + 8, PutPaletteRecord(0, 0x66000000u));
  uint32_t bound = 0;
  Stub(addr::Render_BindTexture0, [&bound, this](vela::PPCContext& c, uint8_t*) { bound = U32(c.r3.u32 + 80); });
  Shadow(0xDEAD);
  EXPECT_EQ(bound, 0x66000000u) << "the marker's palette is lent in any layer";
  EXPECT_EQ(U32(descriptor_ + 80), 0x55000000u);
  const float xy[4][2] = {{30, 464}, {20, 569}, {94, 464}, {84, 569}};
  EXPECT_EQ(DrawnQuads(), Expected(xy, false));
}

TEST_F(SpritesShadowTest, OtherImagesInTheShadowLayerAreNormalQuads) {
  for (const uint16_t image : {uint16_t(0xC905), uint16_t(0xCC05), uint16_t(0x1234)}) {
    SCOPED_TRACE(image);
    OpenArena();
    Shadow(image);
    const auto quads = DrawnQuads();
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_NE(quads[0][0].colour, kShadowColour);
  }
}

// A unit that never steps the offsets past itself would repeat the copies for ever: the grid stops at 16
// copies a side.
TEST_F(SpritesShadowTest, AUnitThatDoesNotStepEndsTheGrid) {
  PutFloat(0x82000A30u, 0.0f);
  Shadow(0xCA05);
  EXPECT_EQ(CallsTo(addr::Render_DrawTexturedPrimitives).size(), 16u * 16u);
}

}  // namespace
}  // namespace sprites_test
