// The camera-facing trail ribbon on synthetic memory: render state around the draw, the vertex pairs offset
// across the line and the eye direction, colours, texture coordinates and the strip handed on.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "guest/ui_scripts/trails/routines.h"
#include "tests/support/guest_fixture.h"

namespace trails_ribbon_test {

using pugil::testing::DescribeChanges;
using pugil::testing::GuestTest;
namespace addr = guest::addr;

// Lays points, texture coordinates, optional colours, a style record and an eye position into
// guest memory, runs TrailRibbon_Draw on them and reads back the vertices it wrote. The render,
// arena and strip routines it calls are recording stubs, so the tests can check the order and
// arguments of the calls as well as the memory. The cross product stub does real arithmetic,
// because the vertex offsets come from its result. Points and style must be in place before Draw
// runs; SetUp supplies a default style and eye that a test may override.
constexpr uint32_t kPositions = 0x40000000u;
constexpr uint32_t kColours = 0x40001000u;
constexpr uint32_t kCoordinates = 0x40002000u;
constexpr uint32_t kStyle = 0x40003000u;
constexpr uint32_t kEye = 0x40003100u;
constexpr uint32_t kHolder = 0x40003200u;
constexpr uint32_t kArena = 0x40010000u;
constexpr uint32_t kHalfWidth = 0x82000AD8u;
constexpr uint32_t kZero = 0x82000AA0u;
constexpr uint32_t kOne = 0x82000A30u;

class TrailRibbonTest : public GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    InstallTable(guest::routine_lists::ui_scripts_trails);
    PutFloat(kHalfWidth, 0.5f);
    PutFloat(kZero, 0.0f);
    PutFloat(kOne, 1.0f);
    for (const uint32_t a : {addr::Render_SetBlendAlpha, addr::Render_SetBlendAdditive, addr::Render_SetTextureAddressMode0,
                             addr::Render_DisableDepthWrite, addr::Render_ResetWorldMatrix, addr::Render_SetCullNone,
                             addr::Render_SetCullDefault, addr::Render_BindTexture0, addr::Render_UnbindTexture0,
                             addr::RibbonStrip_Draw}) {
      Stub(a);
    }
    // Repeated draws in one test would get this same block, which is the address V reads and the
    // write checks allow.
    Stub(addr::FrameArena_Alloc, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = kArena; });
    // The unit cross product of the vectors at r4 and r5 into r3, zero for parallel vectors.
    Stub(addr::View_ComputeMatrices, [](vela::PPCContext& c, uint8_t* m) {
      const auto at = [&](uint32_t p, uint32_t l) { return double(vela::LoadFloat(m, p + 4 * l)); };
      const uint32_t a = c.r4.u32, b = c.r5.u32;
      double x = at(a, 1) * at(b, 2) - at(a, 2) * at(b, 1);
      double y = at(a, 2) * at(b, 0) - at(a, 0) * at(b, 2);
      double z = at(a, 0) * at(b, 1) - at(a, 1) * at(b, 0);
      const double len = std::sqrt(x * x + y * y + z * z);
      // The guard covers all three divisions. Without it parallel inputs would give 0/0 and put
      // NaN into the vertices, instead of the zero offset that the test with a point aimed at the
      // eye expects.
      if (len != 0) x /= len, y /= len, z /= len;
      // All three components are computed before the first store, so the result may overlap either
      // input vector.
      vela::StoreFloat(m, c.r3.u32, float(x));
      vela::StoreFloat(m, c.r3.u32 + 4, float(y));
      vela::StoreFloat(m, c.r3.u32 + 8, float(z));
    });
    Style(0, 1, 4.0f);
    PutFloat(kEye, 0), PutFloat(kEye + 4, 0), PutFloat(kEye + 8, 10);
  }
  // Style record: holder address at 0, blend kind at 4, width as a float at 8. A zero holder means
  // no texture.
  void Style(uint32_t holder, uint32_t blend, float width) {
    PutU32(kStyle, holder);
    PutU32(kStyle + 4, blend);
    PutFloat(kStyle + 8, width);
  }
  void Point(uint32_t i, float x, float y, float z, float u) {
    PutFloat(kPositions + 16 * i, x);
    PutFloat(kPositions + 16 * i + 4, y);
    PutFloat(kPositions + 16 * i + 8, z);
    PutU32(kPositions + 16 * i + 12, 0xDEADBEEFu);  // the fourth lane is not read
    PutFloat(kCoordinates + 4 * i, u);
  }
  // The count is sign-extended to 64 bits, so -3 reaches the guest register as a negative number
  // and not as a large positive one.
  void Draw(int32_t count, uint32_t colours) {
    CallWith(addr::TrailRibbon_Draw, {uint64_t(int64_t(count)), kPositions, colours, kCoordinates, kStyle, kEye});
  }
  std::vector<uint32_t> Order() const {
    std::vector<uint32_t> targets;
    for (const auto& c : Calls()) targets.push_back(c.target);
    return targets;
  }
  // A point yields a pair of 24-byte vertices, 48 bytes together. Within a vertex the position is
  // at 0, 4 and 8, the colour at 12 and the texture coordinates at 16 and 20; V(1, 1, 16), for
  // instance, reads byte 48 + 24 + 16 = 88.
  float V(uint32_t pair, uint32_t side, uint32_t field) const { return Float(kArena + 48 * pair + 24 * side + field); }
};

// Width 4 times the factor 0.5 gives an offset of 2. The sign of the offset is left open: swapping
// the cross product's operands would flip it, so the test asks for magnitude 2 and opposite sides.
// Passing 0 for the colours gives opaque white words.
TEST_F(TrailRibbonTest, StraightLineGivesPairsAcrossItFacingTheEye) {
  Point(0, 0, 0, 0, 0.25f);
  Point(1, 1, 0, 0, 0.75f);
  Draw(2, 0);
  // Line along x, eye along z: the offsets lie along y, half of the width times the factor on each side.
  for (uint32_t i = 0; i < 2; ++i) {
    EXPECT_FLOAT_EQ(V(i, 0, 0), float(i));
    EXPECT_FLOAT_EQ(std::fabs(V(i, 0, 4)), 2.0f);
    EXPECT_FLOAT_EQ(V(i, 1, 4), -V(i, 0, 4));
    EXPECT_FLOAT_EQ(V(i, 0, 8), 0.0f);
    EXPECT_EQ(U32(kArena + 48 * i + 12), 0xFFFFFFFFu);
    EXPECT_EQ(U32(kArena + 48 * i + 36), 0xFFFFFFFFu);
    EXPECT_FLOAT_EQ(V(i, 0, 16), i == 0 ? 0.25f : 0.75f);
    EXPECT_FLOAT_EQ(V(i, 1, 16), V(i, 0, 16));
    EXPECT_FLOAT_EQ(V(i, 0, 20), 0.0f);
    EXPECT_FLOAT_EQ(V(i, 1, 20), 1.0f);
  }
  // Two points at 48 bytes a pair make 96 bytes, while the strip routine is handed the number of
  // points, 2, and not the 4 vertices.
  EXPECT_EQ(CallsTo(addr::FrameArena_Alloc)[0].r3(), 96u);
  ASSERT_EQ(CallsTo(addr::RibbonStrip_Draw).size(), 1u);
  EXPECT_EQ(CallsTo(addr::RibbonStrip_Draw)[0].r3(), kArena);
  EXPECT_EQ(CallsTo(addr::RibbonStrip_Draw)[0].r[1], 2u);
}

// The exact sequence matters: state is set before the arena block is taken, there is one cross
// product per point, and culling, depth and address mode calls follow the strip. The default style
// has no holder, hence the unbind.
TEST_F(TrailRibbonTest, RenderStateAroundTheDraw) {
  Point(0, 0, 0, 0, 0);
  Point(1, 1, 0, 0, 0);
  Draw(2, 0);
  const std::vector<uint32_t> expected = {
      addr::Render_SetBlendAlpha,  addr::Render_SetTextureAddressMode0, addr::Render_DisableDepthWrite,
      addr::Render_ResetWorldMatrix, addr::Render_SetCullNone,          addr::Render_UnbindTexture0,
      addr::FrameArena_Alloc,      addr::View_ComputeMatrices,          addr::View_ComputeMatrices,
      addr::RibbonStrip_Draw,      addr::Render_SetCullDefault,         addr::Render_DisableDepthWrite,
      addr::Render_SetTextureAddressMode0};
  EXPECT_EQ(Order(), expected);
  const auto modes = CallsTo(addr::Render_SetTextureAddressMode0);
  EXPECT_EQ(modes[0].r[0], 0u);
  EXPECT_EQ(modes[0].r[1], 2u);
  EXPECT_EQ(modes[1].r[0], 0u);
  EXPECT_EQ(modes[1].r[1], 0u);
}

// Kind 2 selects additive blending, while 3 falls back to alpha just as 1 does. A non-zero holder
// binds the texture found 4 bytes into it. State is set even for a count of 0, so no points are
// needed here.
TEST_F(TrailRibbonTest, AdditiveBlendAndTexture) {
  Style(kHolder, 2, 1.0f);
  Draw(0, 0);
  EXPECT_EQ(CallsTo(addr::Render_SetBlendAdditive).size(), 1u);
  ASSERT_EQ(CallsTo(addr::Render_BindTexture0).size(), 1u);
  EXPECT_EQ(CallsTo(addr::Render_BindTexture0)[0].r3(), kHolder + 4);
  EXPECT_TRUE(CallsTo(addr::Render_UnbindTexture0).empty());
  ClearCalls();
  Style(kHolder, 3, 1.0f);
  Draw(0, 0);
  EXPECT_TRUE(CallsTo(addr::Render_SetBlendAdditive).empty());
  EXPECT_EQ(CallsTo(addr::Render_SetBlendAlpha).size(), 1u);
}

TEST_F(TrailRibbonTest, NoPointsWritesNoVertexAndPassesTheCountOn) {
  for (const int32_t count : {0, -3}) {
    ClearCalls();
    const auto before = Snapshot();
    Draw(count, 0);
    EXPECT_TRUE(CallsTo(addr::View_ComputeMatrices).empty());
    ASSERT_EQ(CallsTo(addr::RibbonStrip_Draw).size(), 1u);
    EXPECT_EQ(int32_t(CallsTo(addr::RibbonStrip_Draw)[0].r[1]), count);
    // The guest stack is exempt because the routine may use it for its frame; a stray write to the
    // vertex block would show up here.
    const auto outside = before.ChangesOutside({{kStackTop - kStackSize, kStackSize}});
    EXPECT_TRUE(outside.empty()) << DescribeChanges(outside);
  }
}

// From the second point (0, 0, 5) the eye at (0, 0, 10) lies along the line itself, so the cross
// product is zero and both vertices of the pair collapse onto the point. The colour list holds one
// word per point, shared by the pair.
TEST_F(TrailRibbonTest, ColoursAndAPointAimedAtTheEye) {
  Point(0, 0, 0, 0, 0);
  Point(1, 0, 0, 5, 0);  // the line runs straight at the eye
  PutWords(kColours, {0x11223344u, 0x55667788u});
  Draw(2, kColours);
  EXPECT_EQ(U32(kArena + 12), 0x11223344u);
  EXPECT_EQ(U32(kArena + 36), 0x11223344u);
  EXPECT_EQ(U32(kArena + 48 + 12), 0x55667788u);
  for (uint32_t side = 0; side < 2; ++side) {
    EXPECT_FLOAT_EQ(V(1, side, 0), 0.0f);
    EXPECT_FLOAT_EQ(V(1, side, 4), 0.0f);
    EXPECT_FLOAT_EQ(V(1, side, 8), 5.0f);
  }
}

// Three points on a bend, (0,0), (1,1) and (2,4), may touch 3 * 48 = 144 bytes of the arena and no
// more.
TEST_F(TrailRibbonTest, WritesOnlyItsVertexBlock) {
  for (uint32_t i = 0; i < 3; ++i) Point(i, float(i), float(i * i), 0, float(i));
  const auto before = Snapshot();
  Draw(3, 0);
  const auto outside = before.ChangesOutside({{kArena, 3 * 48}, {kStackTop - kStackSize, kStackSize}});
  EXPECT_TRUE(outside.empty()) << DescribeChanges(outside);
  EXPECT_EQ(CallsTo(addr::View_ComputeMatrices).size(), 3u);
}

}  // namespace trails_ribbon_test
