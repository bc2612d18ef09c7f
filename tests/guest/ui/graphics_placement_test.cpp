// The model graphic's placement in the view frustum, facing the camera, and its skeleton anchor offset.
#include <gtest/gtest.h>

#include <vector>

#include "guest/ui/graphics/routines.h"
#include "guest/ui/tree/element_tree.h"
#include "tests/guest/ui/ui_test_support.h"
#include "tests/support/guest_fixture.h"

namespace graphics_placement_test {

using pugil::testing::GuestTest;
using pugil::testing::Targets;
namespace addr = guest::addr;
namespace ut = guest::ui_tree;
using Words = std::vector<uint32_t>;

// Places a model graphic by mapping its screen position and depth into a small view frustum whose
// answers can be worked out by hand. SetUp builds the chain from element to scene object to
// transform, along with the skeleton, the frustum corners and its planes; each test then changes a
// few words and places the element again. Results are read from the object's transform and size,
// and from the calls recorded at the stubs. The anchor tests use the same object but reach its
// skeleton through the object's function table.
constexpr uint32_t kElement = 0x40010000u, kObject = 0x40020000u, kTransform = 0x40021000u;
constexpr uint32_t kVtable = 0x40022000u, kSkeletonSlot = 0x82F00080u, kSkeleton = 0x40023000u;
constexpr uint32_t kNodeTable = 0x40024000u, kMatrices = 0x40025000u, kRoot = 0x40026000u, kPart = 0x40027000u;
constexpr uint32_t kView = 0x8481A370u, kResult = 0x40030000u;

class PlacementTest : public ui_test::WithCalls<GuestTest> {
 protected:
  void SetUp() override {
    WithCalls::SetUp();
    InstallTable(guest::routine_lists::ui_graphics);
    for (const uint32_t a : {addr::DebugLogPrintA, addr::UIObject_SetFlags, addr::SceneObject_SetRotation,
                             addr::PooledItem_Create, addr::Rotation_FromAngles}) {
      Stub(a);
    }
    // The stubs read quat_, index_ and skeleton_ when they are called, so a test can change these
    // members after SetUp and still steer the result.
    Stub(addr::Quaternion_FromEulerAngles, [this](vela::PPCContext& c, uint8_t*) { PutVec(c.r3.u32, quat_); });
    Stub(addr::ModelParts_At, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = kPart; });
    Stub(addr::PairTable_FindKey, [this](vela::PPCContext& c, uint8_t*) { c.r3.s64 = index_; });
    Stub(kSkeletonSlot, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = skeleton_; });
    PutU32(0x83A4EFF0u, 640);
    PutU32(0x83A4EFF4u, 480);
    // The depth range: a screen depth of 5 is 5 / 10, halfway between the near and far corners.
    PutFloat(0x82021D80u, 10.0f);
    PutFloat(0x83A4F110u, 1.0f);
    PutVec(0x8200DAF0u, {0, 0, 0, 0});
    PutVec(0x8200DB00u, {1, 1, 1, 1});
    PutVec(0x8200DB20u, {0.5f, 0.5f, 0.5f, 0.5f});
    PutFloat(0x82027120u, 2.0f);
    PutFloat(0x82000A30u, 1.0f);
    PutFloat(0x82000AA0u, 0.0f);
    PutU32(0x847FAF4Cu, kRoot);
    // Near corners at depth 1 (half size 1), far corners at depth 3 (half size 2).
    const float near[4][2] = {{1, 1}, {-1, 1}, {-1, -1}, {1, -1}};
    // Corner order matters, since the mapping blends between particular corners. The far set lies
    // 0x40 bytes after the near set, directly behind its four vectors.
    for (uint32_t i = 0; i < 4; ++i) {
      PutVec(kView + 0x160 + 16 * i, {near[i][0], near[i][1], 1, 0});
      PutVec(kView + 0x1A0 + 16 * i, {2 * near[i][0], 2 * near[i][1], 3, 0});
    }
    // A point is inside a plane while its product with the first three values does not exceed the
    // fourth. Zero normals with a limit of 1 therefore accept every point.
    for (uint32_t i = 0; i < 6; ++i) PutVec(kView + 0x100 + 16 * i, {0, 0, 0, 1});
    // The bits in 0x00070000 select position, rotation and size; with the low 0x3 alone, none of
    // the three is applied.
    PutU32(kElement + ut::kElementFlags, 0x00070003u);
    PutU32(kElement + 0x180, kObject);
    PutVec(kElement + ut::kElementSize, {2, 5, 4, 1});
    PutU32(kObject, kVtable);
    // The skeleton is fetched through the third word of the object's function table, at +8, so the
    // stub has to be reachable from there.
    PutU32(kVtable + 8, kSkeletonSlot);
    PutU32(kObject + 0x10, kTransform);
    PutVec(kObject + 0x20, {1, 1, 1, 1});
    PutU32(kSkeleton, kNodeTable);
    PutU32(kNodeTable + 4, kMatrices);
    Screen(320, 240, 5);
  }
  void PutVec(uint32_t at, std::vector<float> v) {
    for (uint32_t i = 0; i < 4; ++i) PutFloat(at + 4 * i, v[i]);
  }
  std::vector<float> Vec(uint32_t at) const { return {Float(at), Float(at + 4), Float(at + 8), Float(at + 12)}; }
  void Screen(float x, float y, float z) { PutVec(kElement + 0x1C0, {x, y, z, 0}); }
  std::vector<float> Placed() const { return Vec(kTransform); }

  std::vector<float> quat_ = {0, 0, 0, 1};
  uint32_t skeleton_ = kSkeleton;
  int32_t index_ = 1;
};

TEST_F(PlacementTest, TheScreenCentreAtHalfDepthLandsBetweenTheFrustumCentres) {
  EXPECT_EQ(Call(guest::UIModel_PlaceInFrustum, {kElement}), 0u);
  // 320 / 640 and 240 / 480 are both one half, which gives zero on each axis. Half depth between 1
  // and 3 gives 2.
  EXPECT_EQ(Placed(), (std::vector<float>{0, 0, 2, 0}));
  EXPECT_EQ(U32(0x8483388Cu), 1u);
  // Position, rotation and size are applied, then the object is shown.
  EXPECT_EQ(Vec(kObject + 0x20), (std::vector<float>{2, 5, 4, 1}));
  ASSERT_EQ(CallsTo(addr::Rotation_FromAngles).size(), 1u);
  EXPECT_EQ(CallsTo(addr::Rotation_FromAngles)[0].r4(), kRoot);
  EXPECT_EQ(CallsTo(addr::Rotation_FromAngles)[0].r5(), kElement + ut::kElementRotation);
  EXPECT_EQ(CallsTo(addr::Rotation_FromAngles)[0].r6(), 1u);
  EXPECT_EQ(CallsTo(addr::SceneObject_SetRotation)[0].r4(), CallsTo(addr::Rotation_FromAngles)[0].r3());
  Words masks;
  for (const auto& c : CallsTo(addr::UIObject_SetFlags)) masks.push_back(c.r4());
  // The first four masks come from setting the position, the same four that
  // SceneObject_SetPosition produces by itself. The closing 2 is sent even when no property is
  // applied.
  EXPECT_EQ(masks, (Words{0x8000, 0x08000000u, 0x4000, 0x08000000u, 2}));
  EXPECT_TRUE(CallsTo(addr::PooledItem_Create).empty());
}

struct MapCase {
  float sx, sy, sz;
  bool mirror_x;
  std::vector<float> expected;
};

TEST_F(PlacementTest, CornersDepthClampAndMirror) {
  // Depth is held between near and far, so -5 acts as 0 and 99 as the full range. The horizontal
  // position is not held: 960 / 640 = 1.5, and -1 + 1.5 * 2 = 2, outside the near edge. Mirroring
  // turns the x of the left edge from -1 into 1.
  const MapCase cases[] = {
      {0, 0, 0, false, {-1, -1, 1, 0}},     {640, 0, 0, false, {1, -1, 1, 0}},
      {0, 480, -5, false, {-1, 1, 1, 0}},   {640, 480, 99, false, {2, 2, 3, 0}},
      {960, 240, 0, false, {2, 0, 1, 0}},   {0, 0, 0, true, {1, -1, 1, 0}},
  };
  for (const MapCase& m : cases) {
    Screen(m.sx, m.sy, m.sz);
    // Written in every pass, so a mirrored case can't affect the ones after it.
    PutU32(0x83A4F104u, m.mirror_x ? 1 : 0);
    Call(guest::UIModel_PlaceInFrustum, {kElement});
    EXPECT_EQ(Placed(), m.expected) << m.sx << "," << m.sy << "," << m.sz;
  }
}

TEST_F(PlacementTest, APlaneThatRejectsThePointClearsTheInsideWordButPlacementGoesOn) {
  // The placed point has z = 2, and 2 is more than the limit of 1.5, so this one plane rejects it.
  // The result is only recorded in the word read below; the position is still applied.
  PutVec(kView + 0x100 + 16 * 3, {0, 0, 1, 1.5f});
  Call(guest::UIModel_PlaceInFrustum, {kElement});
  EXPECT_EQ(U32(0x8483388Cu), 0u);
  EXPECT_EQ(Placed(), (std::vector<float>{0, 0, 2, 0}));
}

TEST_F(PlacementTest, OnlyTheFlaggedPropertiesAreApplied) {
  PutU32(kElement + ut::kElementFlags, 0x3);
  // Values that the mapping would not produce, so an unwanted write to the transform would be
  // noticed.
  PutVec(kTransform, {9, 9, 9, 9});
  Call(guest::UIModel_PlaceInFrustum, {kElement});
  EXPECT_EQ(Placed(), (std::vector<float>{9, 9, 9, 9}));
  EXPECT_TRUE(CallsTo(addr::Rotation_FromAngles).empty());
  EXPECT_EQ(Vec(kObject + 0x20), (std::vector<float>{1, 1, 1, 1}));
  Words masks;
  for (const auto& c : CallsTo(addr::UIObject_SetFlags)) masks.push_back(c.r4());
  EXPECT_EQ(masks, (Words{2}));
}

TEST_F(PlacementTest, WithoutASceneObjectAMarkerStandsIn) {
  PutU32(kElement + 0x180, 0);
  Call(guest::UIModel_PlaceInFrustum, {kElement});
  const auto markers = CallsTo(addr::PooledItem_Create);
  ASSERT_EQ(markers.size(), 1u);
  // The position is worked out before the object is looked at, so the marker stands exactly where
  // the object would have been placed.
  EXPECT_EQ(Vec(markers[0].r4()), (std::vector<float>{0, 0, 2, 0}));
  EXPECT_EQ(markers[0].r6(), 0x400000FFu);
  EXPECT_EQ(uint32_t(markers[0].r[4]), 1u);
  EXPECT_EQ(markers[0].f[0], 2.0);
  EXPECT_TRUE(CallsTo(addr::UIObject_SetFlags).empty());
}

TEST_F(PlacementTest, ThePartMarkerFollowsTheDebugByte) {
  // This marker is drawn in addition to the normal placement, and only while the byte is nonzero.
  // It takes its position from the part's vector at +0x20 and its size from +0x2C, the fourth
  // float of that same vector.
  PutU8(0x84833884u, 1);
  PutU32(kObject + 0xC4, 0x7777u);
  PutFloat(kPart + 0x2C, 3.5f);
  Call(guest::UIModel_PlaceInFrustum, {kElement});
  ASSERT_EQ(CallsTo(addr::ModelParts_At).size(), 1u);
  EXPECT_EQ(CallsTo(addr::ModelParts_At)[0].r3(), 0x7777u);
  EXPECT_EQ(CallsTo(addr::ModelParts_At)[0].r4(), 0u);
  const auto markers = CallsTo(addr::PooledItem_Create);
  ASSERT_EQ(markers.size(), 1u);
  EXPECT_EQ(markers[0].r4(), kPart + 0x20);
  EXPECT_EQ(markers[0].r6(), 0x4000FF00u);
  EXPECT_EQ(uint32_t(markers[0].r[4]), 1u);
  EXPECT_EQ(markers[0].f[0], 3.5);
}

TEST_F(PlacementTest, AnchorOffsetIsTheScaledNodeLessTheRoot) {
  PutU32(kElement + 0x188, 0xA1u);
  PutVec(kMatrices + 0x30, {1, 1, 1, 1});
  // Matrices are 64 bytes apart with their position row at +0x30, so this is the node with index
  // 1, the value index_ starts with. The node is scaled by the object's size before the root is
  // taken off, and the root is not scaled: 3 * 2 - 1 = 5, 4 * 2 - 1 = 7, 5 * 2 - 1 = 9, and 2 * 1
  // - 1 = 1 for the fourth value.
  PutVec(kMatrices + 64 + 0x30, {3, 4, 5, 2});
  PutVec(kObject + 0x20, {2, 2, 2, 1});
  EXPECT_EQ(Call(guest::UIModel_GetAnchorOffset, {kResult, kElement}), kResult);
  EXPECT_EQ(Vec(kResult), (std::vector<float>{5, 7, 9, 1}));
  EXPECT_EQ(CallsTo(kSkeletonSlot).size(), 4u);
  EXPECT_EQ(CallsTo(addr::PairTable_FindKey)[0].r3(), kSkeleton);
  EXPECT_EQ(CallsTo(addr::PairTable_FindKey)[0].r4(), 0xA1u);
  // A successful lookup keeps the key, unlike the failures in the next test.
  EXPECT_EQ(U32(kElement + 0x188), 0xA1u);
}

TEST_F(PlacementTest, AnchorFailuresClearTheKeyAndGiveZero) {
  struct Failure {
    uint32_t skeleton;
    int32_t index;
    uint32_t matrices;
    Words messages;
  };
  // A missing skeleton fails silently, while an unknown key and a null row each log their own
  // message. In the last case the base plus 0x30 wraps round to zero in 32 bits, so the root's
  // position row has a null address.
  const Failure cases[] = {{0, 1, kMatrices, {}},
                           {kSkeleton, -1, kMatrices, {0x820270B4u}},
                           {kSkeleton, 1, 0u - 0x30u, {0x820270E4u}}};
  for (const Failure& f : cases) {
    ClearCalls();
    skeleton_ = f.skeleton;
    index_ = f.index;
    PutU32(kNodeTable + 4, f.matrices);
    // Each failure clears the key, so it has to be set again for the next case to get as far as
    // the skeleton.
    PutU32(kElement + 0x188, 0xA1u);
    // Sevens show that the zero vector is really written and not just left over.
    PutVec(kResult, {7, 7, 7, 7});
    Call(guest::UIModel_GetAnchorOffset, {kResult, kElement});
    EXPECT_EQ(Vec(kResult), (std::vector<float>{0, 0, 0, 0}));
    EXPECT_EQ(U32(kElement + 0x188), 0u);
    Words messages;
    for (const auto& c : CallsTo(addr::DebugLogPrintA)) messages.push_back(c.r3());
    EXPECT_EQ(messages, f.messages);
  }
  // Without an anchor key the skeleton is not asked for.
  ClearCalls();
  // The last failure above has already cleared the key, which is why none is set here.
  Call(guest::UIModel_GetAnchorOffset, {kResult, kElement});
  EXPECT_TRUE(CallsTo(kSkeletonSlot).empty());
}

TEST_F(PlacementTest, FacingCameraTurnsWithTheCameraAndScalesByPixelSize) {
  PutVec(kRoot + 0x30, {0.1f, 0.2f, 0.3f, 0.9f});
  PutVec(kElement + ut::kElementRotation, {1, 2, 3, 0});
  quat_ = {1, 0, 0, 0};
  PutU32(0x83A4F11Cu, 3);
  EXPECT_EQ(Call(guest::UIModel_PlaceFacingCamera, {kElement}), 0u);
  const auto euler = CallsTo(addr::Quaternion_FromEulerAngles);
  ASSERT_EQ(euler.size(), 1u);
  // The angles (1, 2, 3) arrive as (3, 6, 4): each is doubled, the second and third change places,
  // and the first gets 1 added.
  EXPECT_EQ(Vec(euler[0].r4()).at(0), 1.0f + 2.0f * 1);
  EXPECT_EQ(Vec(euler[0].r4()).at(1), 2.0f * 3);
  EXPECT_EQ(Vec(euler[0].r4()).at(2), 2.0f * 2);
  const auto rotation = CallsTo(addr::SceneObject_SetRotation);
  ASSERT_EQ(rotation.size(), 1u);
  // This is the camera's rotation times the element's, in that order. With (1, 0, 0, 0) on the
  // right, (0.1, 0.2, 0.3, 0.9) becomes (0.9, 0.3, -0.2, -0.1); the reverse order would flip the
  // signs of the middle two values.
  EXPECT_EQ(Vec(rotation[0].r4()), (std::vector<float>{0.9f, 0.3f, -0.2f, -0.1f}));
  // Depth 0.5: the frustum is 3 wide and 3 high there.
  const auto t = Vec(kObject + 0x20);
  // One pixel covers 3 / 640 units across and 3 / 480 down, and the element's first and third
  // sizes are counted in such pixels. The second size stays 5 because the depth mode set above is
  // 3.
  EXPECT_FLOAT_EQ(t[0], 3.0f / 640 * 2);
  EXPECT_FLOAT_EQ(t[1], 5.0f);
  EXPECT_FLOAT_EQ(t[2], 3.0f / 480 * 4);
  EXPECT_FLOAT_EQ(t[3], 0.0f);
  EXPECT_EQ(Placed(), (std::vector<float>{0, 0, 2, 0}));
  // Farther away the same element gets a larger scale.
  Screen(320, 240, 10);
  // At full depth the frustum is 4 wide, so the scale rises from 3 / 640 * 2 to 4 / 640 * 2.
  Call(guest::UIModel_PlaceFacingCamera, {kElement});
  EXPECT_GT(Float(kObject + 0x20), t[0]);
}

TEST_F(PlacementTest, DepthScaleModes) {
  // A screen of 3 by 3 pixels matches the frustum's size of 3 at half depth, which keeps the
  // expected scales whole. The position has to move to 1.5 to stay in the centre.
  PutU32(0x83A4EFF0u, 3);
  PutU32(0x83A4EFF4u, 3);
  Screen(1.5f, 1.5f, 5);
  // With a second size of 5, mode 3 gives that size unchanged, mode 2 gives 3 * 5, mode 1 gives 3
  // and mode 0 gives 1.
  const std::pair<uint32_t, float> modes[] = {{0, 1.0f}, {1, 3.0f}, {2, 15.0f}, {3, 5.0f}};
  for (const auto& [mode, y] : modes) {
    PutU32(0x83A4F11Cu, mode);
    Call(guest::UIModel_PlaceFacingCamera, {kElement});
    EXPECT_FLOAT_EQ(Float(kObject + 0x24), y) << mode;
  }
}

TEST_F(PlacementTest, SetPositionMarksTheTransformChanged) {
  PutVec(kResult, {1, 2, 3, 4});
  // The four values go to the transform that the object points to at +0x10, not into the object
  // itself.
  Call(guest::SceneObject_SetPosition, {kObject, kResult});
  EXPECT_EQ(Vec(kTransform), (std::vector<float>{1, 2, 3, 4}));
  Words masks;
  for (const auto& c : CallsTo(addr::UIObject_SetFlags)) masks.push_back(c.r4());
  EXPECT_EQ(masks, (Words{0x8000, 0x08000000u, 0x4000, 0x08000000u}));
}

}  // namespace graphics_placement_test
