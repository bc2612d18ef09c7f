// Ribbon trails: the strip built across the line of sight, the draw's render states, and the table walk.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "guest/ui/ribbons/routines.h"
#include "tests/guest/ui/ui_test_support.h"
#include "tests/support/guest_fixture.h"

namespace ribbons_test {

using pugil::testing::GuestTest;
using pugil::testing::Targets;
namespace addr = guest::addr;
using Words = std::vector<uint32_t>;

// A ribbon is embedded in a list link, 8 bytes after its start, so the walk's links and the draw's
// argument differ by 8.
constexpr uint32_t kLink = 0x40010000u, kRibbon = kLink + 8, kStyle = 0x40020000u, kBytes = 0x40021000u;
constexpr uint32_t kVertices = 0x40030000u, kTexture = 0x40040000u, kOverride = 0x40041000u;
constexpr uint32_t kTable = 0x40050000u, kOwners = 0x40051000u, kLists = 0x40052000u;

// Runs the ribbon routines with the render calls only recorded, so tests check the vertices
// written to guest memory and the order of state changes. SetUp prepares one ribbon with its
// style, and a test adds points through Points.
class RibbonsTest : public ui_test::WithCalls<GuestTest> {
 protected:
  void SetUp() override {
    WithCalls::SetUp();
    InstallTable(guest::routine_lists::ui_ribbons);
    for (const uint32_t a : {addr::Render_EnableDepthTest, addr::Render_DisableDepthTest, addr::Render_EnableDepthWrite,
                             addr::Render_DisableDepthWrite, addr::Render_SetCullDefault, addr::Render_SetCullNone,
                             addr::Render_SetBlendAlpha, addr::Render_UnbindTexture0,
                             addr::Render_DrawTexturedPrimitives, addr::Render_SetTextureAddressMode0,
                             addr::Render_BindTexture0, addr::Render_SetBlendMode, addr::Stub_Args1Ret0}) {
      Stub(a);
    }
    // The normalised cross product of the two vectors, the zero vector for a zero product.
    Stub(addr::View_ComputeMatrices, [this](vela::PPCContext& c, uint8_t*) {
      // Both inputs are read in full before the result is written, so the output may overlap
      // either of them.
      const float ax = Float(c.r4.u32), ay = Float(c.r4.u32 + 4), az = Float(c.r4.u32 + 8);
      const float bx = Float(c.r5.u32), by = Float(c.r5.u32 + 4), bz = Float(c.r5.u32 + 8);
      float x = ay * bz - az * by, y = az * bx - ax * bz, z = ax * by - ay * bx;
      const float l = std::sqrt(x * x + y * y + z * z);
      // Guards the division: parallel or zero vectors must give a zero offset rather than NaN in
      // the vertices.
      if (l > 0) x /= l, y /= l, z /= l;
      PutFloat(c.r3.u32, x);
      PutFloat(c.r3.u32 + 4, y);
      PutFloat(c.r3.u32 + 8, z);
      PutFloat(c.r3.u32 + 12, 0);
    });
    // The ribbon points to its style. From the style come the texture (+0x28), the blend mode
    // (+0x2C), the distance of each vertex from its point (+0x54) and a pointer to the option
    // bytes (+0x64).
    PutU32(kRibbon, kStyle);
    PutU32(kRibbon + 0x4C, kVertices);
    PutU32(kStyle + 0x28, kTexture);
    PutU32(kStyle + 0x2C, 2);
    PutFloat(kStyle + 0x54, 0.5f);
    PutU32(kStyle + 0x64, kBytes);
    PutU8(kBytes + 3, 1);
    // Fills 16 vertices of 6 words, enough for 8 points, with a pattern that shows which lanes the
    // strip leaves alone.
    for (uint32_t i = 0; i < 2 * 8 * 6; ++i) PutU32(kVertices + 4 * i, 0xCCCCCCCCu);
  }
  // Points along the x axis at z = 5 (the eye at the origin looks along z).
  void Points(std::initializer_list<float> xs) {
    // Points are 16 bytes apart from +0x50, and the count at +0x38 is written last from the number
    // given. Calling this again replaces the points from the first one on.
    uint32_t i = 0;
    for (float x : xs) {
      PutFloat(kRibbon + 0x50 + 16 * i, x);
      PutFloat(kRibbon + 0x54 + 16 * i, 0);
      PutFloat(kRibbon + 0x58 + 16 * i, 5);
      PutFloat(kRibbon + 0x5C + 16 * i, 1);
      ++i;
    }
    PutU32(kRibbon + 0x38, i);
  }
  // A vertex is 24 bytes, six lanes; lanes 0 to 2 are its position.
  float VertexLane(uint32_t v, uint32_t lane) const { return Float(kVertices + 24 * v + 4 * lane); }
};

TEST_F(RibbonsTest, TwoPointsAreNotDrawn) {
  // A ribbon needs at least three points. The snapshot is taken after this setup, so it proves
  // that the draw returns before writing a vertex.
  Points({0, 1});
  const auto before = Snapshot();
  Call(guest::UIRibbon_Draw, {kRibbon});
  EXPECT_TRUE(Calls().empty());
  EXPECT_TRUE(before.Changes().empty());
}

TEST_F(RibbonsTest, ThreePointsDrawSixVerticesAcrossTheLineOfSight) {
  Points({0, 1, 3});
  Call(guest::UIRibbon_Draw, {kRibbon});
  const auto draws = CallsTo(addr::Render_DrawTexturedPrimitives);
  ASSERT_EQ(draws.size(), 1u);
  // The two sixes are unrelated: r3 is the primitive type, r4 the vertex count, two for each of
  // three points.
  EXPECT_EQ(draws[0].r3(), 6u);
  EXPECT_EQ(draws[0].r4(), 6u);
  EXPECT_EQ(draws[0].r5(), kVertices);
  // Sight (x, 0, 5) cross direction (+x) points along y: each vertex lies half the width off the point.
  const float xs[] = {0, 1, 3};
  for (uint32_t i = 0; i < 3; ++i) {
    // Worked for x = 1: sight (1, 0, 5) cross direction (1, 0, 0) is (0, 5, 0), normalised to (0,
    // 1, 0) and scaled by 0.5, so x and z stay those of the point and y moves by 0.5.
    EXPECT_FLOAT_EQ(VertexLane(2 * i, 0), xs[i]);
    // The absolute value leaves open which vertex of the pair lies on which side; the next check
    // demands only that they are opposite.
    EXPECT_FLOAT_EQ(std::fabs(VertexLane(2 * i, 1)), 0.5f);
    EXPECT_FLOAT_EQ(VertexLane(2 * i + 1, 1), -VertexLane(2 * i, 1));
    EXPECT_FLOAT_EQ(VertexLane(2 * i, 2), 5.0f);
    // The rest of each vertex is the owner's.
    EXPECT_EQ(U32(kVertices + 24 * 2 * i + 12), 0xCCCCCCCCu);
  }
}

TEST_F(RibbonsTest, TheFirstPointLooksTowardsTheSecondAndTheOthersBack) {
  // The last two points coincide, which gives the third one a zero direction.
  Points({2, 1, 1});
  Call(guest::UIRibbon_BuildStrip, {kRibbon});
  const auto crosses = CallsTo(addr::View_ComputeMatrices);
  // The product is taken once per point, the repeated one included.
  ASSERT_EQ(crosses.size(), 3u);
  // A repeated point has no direction: both its vertices lie on it.
  EXPECT_FLOAT_EQ(VertexLane(4, 1), 0.0f);
  EXPECT_FLOAT_EQ(VertexLane(5, 1), 0.0f);
  // Point 0's direction is point 1 - point 0 (-x), point 1's is point 1 - point 0 too: the same side.
  EXPECT_FLOAT_EQ(VertexLane(0, 1), VertexLane(2, 1));
}

TEST_F(RibbonsTest, DrawStatesInOrder) {
  Points({0, 1, 2, 3});
  Call(guest::UIRibbon_Draw, {kRibbon});
  Words states;
  // The vector helper and Stub_Args1Ret0 are left out, as only the order of render states matters
  // here.
  for (const uint32_t t : Targets(Calls())) {
    if (t != addr::View_ComputeMatrices && t != addr::Stub_Args1Ret0) states.push_back(t);
  }
  // Changes before the draw are undone after it: depth writes come back on, and alpha blending,
  // default culling and address mode 0 are set again, so later drawing does not inherit the
  // ribbon's states.
  EXPECT_EQ(states, (Words{addr::Render_SetBlendMode, addr::Render_SetCullNone, addr::Render_SetTextureAddressMode0,
                           addr::Render_BindTexture0, addr::Render_DisableDepthWrite,
                           addr::Render_DrawTexturedPrimitives, addr::Render_EnableDepthWrite,
                           addr::Render_SetBlendAlpha, addr::Render_SetCullDefault,
                           addr::Render_SetTextureAddressMode0}));
  EXPECT_EQ(CallsTo(addr::Render_SetBlendMode)[0].r3(), 2u);
  // What is bound lies 4 bytes into the texture record.
  EXPECT_EQ(CallsTo(addr::Render_BindTexture0)[0].r3(), kTexture + 4);
  const auto modes = CallsTo(addr::Render_SetTextureAddressMode0);
  EXPECT_EQ(modes[0].r3(), 0u);
  EXPECT_EQ(modes[0].r4(), 2u);
  EXPECT_EQ(modes[1].r4(), 0u);
  // Four points, two vertices each.
  EXPECT_EQ(CallsTo(addr::Render_DrawTexturedPrimitives)[0].r4(), 8u);
}

TEST_F(RibbonsTest, TextureChoiceLinesAndDepth) {
  Points({0, 1, 2});
  // A nonzero word at +0x28C takes the place of the style's texture.
  PutU32(kRibbon + 0x28C, kOverride);
  Call(guest::UIRibbon_Draw, {kRibbon});
  EXPECT_EQ(CallsTo(addr::Render_BindTexture0)[0].r3(), kOverride + 4);
  ClearCalls();
  // The option bytes and the ribbon's flag word change together here, so the checks below cover
  // their combined effect: no texture, primitive type 3 and no depth test.
  PutU8(kBytes + 3, 0);
  PutU8(kBytes + 1, 1);
  PutU32(kRibbon + 0x48, 0x20000000u);
  Call(guest::UIRibbon_Draw, {kRibbon});
  EXPECT_TRUE(CallsTo(addr::Render_BindTexture0).empty());
  EXPECT_EQ(CallsTo(addr::Render_UnbindTexture0).size(), 1u);
  EXPECT_EQ(CallsTo(addr::Render_DrawTexturedPrimitives)[0].r3(), 3u);
  Words depth;
  for (const uint32_t t : Targets(Calls())) {
    if (t == addr::Render_DisableDepthTest || t == addr::Render_EnableDepthTest ||
        t == addr::Render_DrawTexturedPrimitives) {
      depth.push_back(t);
    }
  }
  // The depth test must be off only around the draw itself.
  EXPECT_EQ(depth, (Words{addr::Render_DisableDepthTest, addr::Render_DrawTexturedPrimitives,
                          addr::Render_EnableDepthTest}));
}

TEST_F(RibbonsTest, DrawAllWalksEveryOwnersList) {
  // Replacing the draw isolates the walk: only the ribbon addresses passed to it matter.
  Stub(addr::UIRibbon_Draw);
  // The table holds a count at +0xC and an array of 112-byte owners at +0x10. Each owner points to
  // a list at +0x68, whose first link is at +0x14, and links chain through +4.
  PutU32(kTable + 0xC, 3);
  PutU32(kTable + 0x10, kOwners);
  const uint32_t links[] = {0x40060000u, 0x40061000u, 0x40062000u};
  PutU32(kOwners + 0x68, kLists);
  PutU32(kLists + 0x14, links[0]);
  PutU32(links[0] + 4, links[1]);
  PutU32(links[1] + 4, 0);
  PutU32(kOwners + 112 + 0x68, kLists + 0x100);
  // The middle owner's list is empty; the walk must go on to the third owner instead of stopping
  // there.
  PutU32(kLists + 0x100 + 0x14, 0);
  PutU32(kOwners + 224 + 0x68, kLists + 0x200);
  PutU32(kLists + 0x200 + 0x14, links[2]);
  PutU32(links[2] + 4, 0);
  Call(guest::UIRibbon_DrawAll, {kTable});
  Words drawn;
  for (const auto& c : CallsTo(addr::UIRibbon_Draw)) drawn.push_back(c.r3());
  EXPECT_EQ(drawn, (Words{links[0] + 8, links[1] + 8, links[2] + 8}));
  ClearCalls();
  // The count is signed: 0xFFFFFFFF is -1 and nothing is walked.
  PutU32(kTable + 0xC, 0xFFFFFFFFu);
  Call(guest::UIRibbon_DrawAll, {kTable});
  EXPECT_TRUE(Calls().empty());
}

}  // namespace ribbons_test
