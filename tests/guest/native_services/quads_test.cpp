// The native overlays' rectangle and sprite: the mapped corners, depth, colour and texel coordinates,
// mirrored and degenerate quads, and the rotation about the first corner.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "guest/native_services/routines.h"
#include "tests/support/guest_fixture.h"

namespace quads_test {

using namespace guest;
using pugil::testing::GuestTest;
using pugil::testing::Targets;

constexpr std::pair<uint32_t, uint32_t> kStack{GuestTest::kStackTop - GuestTest::kStackSize, GuestTest::kStackSize};
constexpr uint32_t kPosition = 0x40000000u, kSprite = 0x40000100u;
// Both routines build their vertices in fixed blocks: four of 16 bytes for the rectangle, and four
// of 24 for the sprite, whose vertices also hold texel coordinates.
constexpr uint32_t kRect = 0x83BE9DF8u, kTex = 0x83BE9E38u;

class QuadsTest : public GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    InstallTable(routine_lists::native_services);
    Stub(addr::ArcadeSvc_DrawColouredStrip);
    Stub(addr::ArcadeSvc_DrawImageB);
    // The answers do not depend on the angle, so any angle that makes the routine ask for them
    // turns the sprite by 90 degrees.
    Stub(addr::ArcadeSvc_TrigOfAngleA, [](vela::PPCContext& c, uint8_t*) { c.f1.f64 = 1.0; });   // sine of 90
    Stub(addr::ArcadeSvc_TrigOfAngleB, [](vela::PPCContext& c, uint8_t*) { c.f1.f64 = 0.0; });   // cosine of 90
    // Scales and offsets differ between the axes, so swapping X and Y would show. The 16 in the Y
    // sums below is the offset 20 less the constant 4. All results are exact in binary, which
    // allows comparing floats for equality.
    PutFloat(0x83CD629Cu, 2.0f);
    PutFloat(0x83CD6298u, 3.0f);
    PutFloat(0x83CB1780u, 10.0f);
    PutFloat(0x83CB177Cu, 20.0f);
    PutFloat(0x82000AD4u, 4.0f);
    PutFloat(0x82000AA0u, 0.5f);
    PutFloat(0x82000A30u, 1.0f);
    PutFloat(0x82000CD8u, 256.0f);
    PutFloat(kPosition, 5.0f);
    PutFloat(kPosition + 4, 6.0f);
    PutFloat(kPosition + 8, 4.0f);
  }
  // A sprite record is six halfwords: four signed edges in texels, the image number and the angle.
  void PutSprite(int16_t left, int16_t top, int16_t right, int16_t bottom, uint16_t image, uint16_t angle) {
    PutU16(kSprite, uint16_t(left));
    PutU16(kSprite + 2, uint16_t(top));
    PutU16(kSprite + 4, uint16_t(right));
    PutU16(kSprite + 6, uint16_t(bottom));
    PutU16(kSprite + 8, image);
    PutU16(kSprite + 10, angle);
  }
  // Corners come in strip order: the first, the one below it, the one to its right and the
  // opposite one. Stride is the vertex size, 16 or 24 bytes.
  void ExpectCorners(uint32_t block, uint32_t stride, const std::vector<std::pair<float, float>>& corners) {
    for (uint32_t i = 0; i < corners.size(); ++i) {
      EXPECT_EQ(Float(block + stride * i), corners[i].first) << i;
      EXPECT_EQ(Float(block + stride * i + 4), corners[i].second) << i;
    }
  }
};

// X = 5 * 2 + 10 = 20, Y = 6 * 3 + 16 = 34, Z = 1 / 4.
TEST_F(QuadsTest, TheRectangle) {
  // Width, height and scale go in the float registers and the colour in r7, so they are set
  // directly; CallWith passes only the position in r3.
  ctx().f1.f64 = 4.0;
  ctx().f2.f64 = 2.0;
  ctx().f3.f64 = 1.5;
  ctx().r7.u64 = 0x80402010u;
  const auto snapshot = Snapshot();
  CallWith(addr::NativeDraw_FillRect, {kPosition});
  // W = 4 * 1.5 * 2 = 12, H = 2 * 1.5 * 3 = 9.
  ExpectCorners(kRect, 16, {{20.5f, 34.5f}, {20.5f, 43.0f}, {32.0f, 34.5f}, {32.0f, 43.0f}});
  for (uint32_t i = 0; i < 4; ++i) {
    EXPECT_EQ(Float(kRect + 16 * i + 8), 0.25f);
    EXPECT_EQ(U32(kRect + 16 * i + 12), 0x80402010u);
  }
  const auto calls = Calls();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].target, addr::ArcadeSvc_DrawColouredStrip);
  EXPECT_EQ(calls[0].r3(), kRect);
  EXPECT_EQ(calls[0].r4(), 4u);
  EXPECT_TRUE(snapshot.ChangesOutside({kStack, {kRect, 64}}).empty());
}

TEST_F(QuadsTest, AnEmptyRectangleIsStillDrawn) {
  // Only the first edges get the half pixel: left is 20 + 0.5, while right is 20 + 0 without it.
  // With no size the right edge therefore falls half a pixel left of the left one, and the strip
  // is still sent.
  ctx().f1.f64 = 0.0;
  ctx().f2.f64 = 0.0;
  ctx().f3.f64 = 1.0;
  CallWith(addr::NativeDraw_FillRect, {kPosition});
  ExpectCorners(kRect, 16, {{20.5f, 34.5f}, {20.5f, 34.0f}, {20.0f, 34.5f}, {20.0f, 34.0f}});
  EXPECT_EQ(Calls().size(), 1u);
}

TEST_F(QuadsTest, TheSpriteAxisAligned) {
  PutSprite(16, 32, 48, 40, 7, 0);
  ctx().f1.f64 = 0.5;
  const auto snapshot = Snapshot();
  CallWith(addr::NativeDraw_Sprite, {kSprite, kPosition});
  // W = 32 * 0.5 * 2 = 32, H = 8 * 0.5 * 3 = 12.
  ExpectCorners(kTex, 24, {{20.5f, 34.5f}, {20.5f, 46.0f}, {52.0f, 34.5f}, {52.0f, 46.0f}});
  // Texel coordinates are the edges divided by 256, so 16 gives 0.0625 and 40 gives 0.15625. No
  // half texel is added to them.
  const float u[] = {0.0625f, 0.0625f, 0.1875f, 0.1875f}, v[] = {0.125f, 0.15625f, 0.125f, 0.15625f};
  for (uint32_t i = 0; i < 4; ++i) {
    EXPECT_EQ(Float(kTex + 24 * i + 8), 0.25f);
    EXPECT_EQ(Float(kTex + 24 * i + 12), u[i]);
    EXPECT_EQ(Float(kTex + 24 * i + 16), v[i]);
    EXPECT_EQ(U32(kTex + 24 * i + 20), 0xFFFFFFFFu);
  }
  const auto calls = Calls();
  // One call in all: at angle 0 no sine or cosine is asked for.
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].target, addr::ArcadeSvc_DrawImageB);
  EXPECT_EQ(calls[0].r3(), kTex);
  EXPECT_EQ(calls[0].r4(), 4u);
  EXPECT_EQ(calls[0].r5(), 7u);
  EXPECT_TRUE(snapshot.ChangesOutside({kStack, {kTex, 96}}).empty());
}

TEST_F(QuadsTest, AMirroredSpriteKeepsItsNegativeSize) {
  // The edges are swapped, so the size comes out negative: W = -32 * 0.5 * 2 = -32 puts the far
  // edge at 20 - 32 = -12, and H = -8 * 0.5 * 3 = -12 puts the lower one at 34 - 12 = 22. The
  // texel coordinates swap along with the edges.
  PutSprite(48, 40, 16, 32, 1, 0);
  ctx().f1.f64 = 0.5;
  CallWith(addr::NativeDraw_Sprite, {kSprite, kPosition});
  ExpectCorners(kTex, 24, {{20.5f, 34.5f}, {20.5f, 22.0f}, {-12.0f, 34.5f}, {-12.0f, 22.0f}});
  EXPECT_EQ(Float(kTex + 12), 0.1875f);
  EXPECT_EQ(Float(kTex + 24 * 3 + 16), 0.125f);
}

TEST_F(QuadsTest, ARotatedSpriteTurnsAboutItsFirstCorner) {
  PutSprite(0, 0, 32, 8, 1, 0x40);
  ctx().f1.f64 = 0.5;
  CallWith(addr::NativeDraw_Sprite, {kSprite, kPosition});
  // Unrotated: (20.5, 34.5), (20.5, 46), (52, 34.5), (52, 46); a = 1, b = 0: (dx, dy) -> (-dy, dx).
  ExpectCorners(kTex, 24, {{20.5f, 34.5f}, {9.0f, 34.5f}, {20.5f, 66.0f}, {9.0f, 66.0f}});
  std::vector<uint32_t> trig;
  for (const auto& c : Calls()) {
    if (c.target != addr::ArcadeSvc_DrawImageB) {
      trig.push_back(c.target);
      // The raw angle from the record goes to the trig routines without conversion.
      EXPECT_EQ(c.r3(), 0x40u);
    }
  }
  // Each corner asks for cosine, sine, sine, cosine, the order of x' = dx * cos - dy * sin and y'
  // = dx * sin + dy * cos. The first corner is included although its offsets are 0, which makes
  // sixteen calls.
  std::vector<uint32_t> expected;
  for (int i = 0; i < 4; ++i) {
    for (const uint32_t t : {addr::ArcadeSvc_TrigOfAngleB, addr::ArcadeSvc_TrigOfAngleA, addr::ArcadeSvc_TrigOfAngleA,
                             addr::ArcadeSvc_TrigOfAngleB}) {
      expected.push_back(t);
    }
  }
  EXPECT_EQ(trig, expected);
  EXPECT_EQ(Calls().back().target, addr::ArcadeSvc_DrawImageB);
}

}  // namespace quads_test
