// The render view stack and the loading of a view into the device, the view frustum, the batch point
// transform, sphere culling, the angle helper, the transform record and the texture-coordinate matrix, on
// synthetic views; the projection and matrix uploads are recording stubs, the view matrix helpers the
// vector area's own.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>

#include "guest/console/crt_math/routines.h"
#include "tests/guest/assets/views/views_fixture.h"

namespace {

using namespace views_test;

// The two views lie 0x400 bytes apart, more than the 528 that View_Create requests for one, so
// filling one leaves the other alone. kOut serves as scratch space for matrices, points and
// results.
constexpr uint32_t kViewA = 0x40000000u, kViewB = 0x40000400u, kOut = 0x40001000u, kPlayer = 0x40002000u;

// Shared base for the view tests. The device uploads and the record set-up are recording stubs,
// while the matrix helpers run for real, so a test can check both which uploads were made and the
// matrices computed for them.
class ViewsStackTest : public ViewsTest {
 protected:
  void SetUp() override {
    ViewsTest::SetUp();
    // The runtime maths routines are installed as working code, since the tests compare computed
    // values and not just calls.
    InstallTable(guest::routine_lists::console_crt_math);
    for (const uint32_t a : {addr::Render_SetOrthoProjection, addr::Render_SetPerspectiveProjection,
                             addr::Render_SetViewMatrix, addr::Render_ResetWorldMatrix, addr::ViewRecord_Init}) {
      Stub(a);
    }
  }
  // A view with the identity camera moved to `position`, the given projection and scale (1, 1, 1, 1).
  void PutView(uint32_t view, uint32_t kind, float x, float y, float near, float far, Row position = {0, 0, 0, 1}) {
    Rows camera = kIdentity;
    // Row 3 is the translation row, so replacing it moves the camera and leaves its axes as they
    // were.
    camera[3] = position;
    PutMatrix(view, camera);
    PutFloat(view + vw::kViewExtentX, x);
    PutFloat(view + vw::kViewExtentY, y);
    // In these tests kind 0 gives an orthographic projection, and kinds 1 and 3 give a perspective
    // one.
    PutU32(view + vw::kViewKind, kind);
    PutFloat(view + vw::kViewNear, near);
    PutFloat(view + vw::kViewFar, far);
    PutRow(view + vw::kViewScale, {1, 1, 1, 1});
  }
  // Corners 0 to 3 belong to the near face and 4 to 7 to the far face, with corner i + 4 behind
  // corner i.
  Row Corner(uint32_t view, uint32_t i) const { return GetRow(view + vw::kViewCorners + 16 * i); }
  Row PlaneAt(uint32_t view, uint32_t offset) const { return GetRow(view + offset); }
  // Whether a point lies on the inner side of all six planes.
  bool Inside(uint32_t view, const Row& q) const {
    // Depends on the corners starting right after the six 16-byte planes. A plane is an outward
    // normal with its distance in the fourth lane, and the test is strict: a point exactly on a
    // plane counts as outside.
    for (uint32_t p = vw::kViewPlanes; p < vw::kViewCorners; p += 16) {
      const Row n = GetRow(view + p);
      if (!(n[0] * q[0] + n[1] * q[1] + n[2] * q[2] < n[3])) return false;
    }
    return true;
  }
};

TEST_F(ViewsStackTest, PushingTwoViewsAndPoppingOneAppliesTheFirstAgain) {
  PutView(kViewA, 1, 1, 1, 1, 100);
  PutView(kViewB, 0, 320, 240, 0, 1);
  // Starting at 7 shows that the counter is added to and not set: two pushes and one pop apply
  // three views, which gives 10.
  PutU32(vw::kApplyCounter, 7);
  Call(addr::RenderViewStack_Push, {kViewA});
  Call(addr::RenderViewStack_Push, {kViewB});
  EXPECT_EQ(U32(vw::kCurrentView), kViewB);
  EXPECT_EQ(U32(vw::kStackDepth), 2u);
  // A push saves the view that was current before it. Slot 0 therefore holds 0, as no view was
  // current at the first push, and slot 1 holds view A.
  EXPECT_EQ(U32(vw::kSavedViews), 0u);
  EXPECT_EQ(U32(vw::kSavedViews + 4), kViewA);
  Call(addr::RenderViewStack_Pop, {});
  EXPECT_EQ(U32(vw::kCurrentView), kViewA);
  EXPECT_EQ(U32(vw::kStackDepth), 1u);
  EXPECT_EQ(U32(vw::kApplyCounter), 10u);
  // Each apply: the projection, the device view matrix (+192), then the identity as the second matrix.
  const std::vector<uint32_t> apply_a = {addr::Render_SetPerspectiveProjection, addr::Render_SetViewMatrix,
                                         addr::Render_ResetWorldMatrix};
  std::vector<uint32_t> want = apply_a;
  // View B is of kind 0, so the middle apply uses the orthographic projection between the two
  // perspective ones of view A.
  want.insert(want.end(), {addr::Render_SetOrthoProjection, addr::Render_SetViewMatrix, addr::Render_ResetWorldMatrix});
  want.insert(want.end(), apply_a.begin(), apply_a.end());
  EXPECT_EQ(Targets(), want);
  EXPECT_EQ(CallsTo(addr::Render_SetViewMatrix).back().r3(), kViewA + vw::kViewDevice);
  // The pushed view's rotation-only matrix was derived from its camera.
  EXPECT_EQ(GetRow(kViewB + vw::kViewRotation + 48), (Row{0, 0, 0, 1}));
}

// The view saved by the first push is 0, and popping back to it must make no device call, since
// there is no record to load.
TEST_F(ViewsStackTest, PoppingBackToNoViewAppliesNothing) {
  PutView(kViewA, 1, 1, 1, 1, 100);
  Call(addr::RenderViewStack_Push, {kViewA});
  ClearCalls();
  Call(addr::RenderViewStack_Pop, {});
  EXPECT_EQ(U32(vw::kCurrentView), 0u);
  EXPECT_EQ(U32(vw::kStackDepth), 0u);
  EXPECT_TRUE(Calls().empty());
}

// The extents are half sizes: 320 by 240 becomes -320 to 320 and -240 to 240.
TEST_F(ViewsStackTest, AnOrthographicViewIsProjectedOverItsExtentsBothWays) {
  PutView(kViewA, 0, 320, 240, 0, 1);
  Call(addr::RenderViewStack_Push, {kViewA});
  const auto calls = CallsTo(addr::Render_SetOrthoProjection);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].f[0], -320.0);
  EXPECT_EQ(calls[0].f[1], 320.0);
  EXPECT_EQ(calls[0].f[2], -240.0);
  EXPECT_EQ(calls[0].f[3], 240.0);
  // Near and far are the fifth and sixth float arguments and are read from the live context after
  // the push. That holds as long as nothing running after the projection call overwrites f5 or f6.
  EXPECT_EQ(ctx().f5.f64, 0.0);
  EXPECT_EQ(ctx().f6.f64, 1.0);
  EXPECT_TRUE(CallsTo(addr::Render_SetPerspectiveProjection).empty());
}

TEST_F(ViewsStackTest, ThePerspectiveProjectionTakesTheExtentsNearAndFar) {
  // Kind 3 instead of the usual 1, with four different values, so that swapped arguments would
  // show.
  PutView(kViewA, 3, 0.5f, 0.25f, 2, 50);
  Call(addr::RenderViewStack_Push, {kViewA});
  const auto calls = CallsTo(addr::Render_SetPerspectiveProjection);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].f[0], 0.5);
  EXPECT_EQ(calls[0].f[1], 0.25);
  EXPECT_EQ(calls[0].f[2], 2.0);
  EXPECT_EQ(calls[0].f[3], 50.0);
}

TEST_F(ViewsStackTest, TheDeviceMatrixIsTheInverseCameraScaledLaneByLane) {
  PutView(kViewA, 1, 1, 1, 1, 100, {1, 2, 3, 1});
  // The inverse of a camera at (1, 2, 3) has the translation (-1, -2, -3). Multiplying x by 2 and
  // y by 3 gives (-2, -6, -3), so the scale applies to the translation row as well as to the axes.
  PutRow(kViewA + vw::kViewScale, {2, 3, 1, 1});
  Call(addr::RenderViewStack_Push, {kViewA});
  const Rows m = GetMatrix(kViewA + vw::kViewDevice);
  ExpectNear(m[0], {2, 0, 0, 0}, 1e-6f, "row 0");
  ExpectNear(m[1], {0, 3, 0, 0}, 1e-6f, "row 1");
  ExpectNear(m[2], {0, 0, 1, 0}, 1e-6f, "row 2");
  ExpectNear(m[3], {-2, -6, -3, 1}, 1e-6f, "row 3");
}

// The depth is never tested: a fifth push saves the current view over the apply counter (which the apply then
// counts on from), and a pop with nothing pushed takes the depth word, just made -1, as its view.
TEST_F(ViewsStackTest, AFullStackTakesAFifthPushAndAnEmptyOneAPopAsTheGameDoes) {
  PutView(kViewA, 1, 1, 1, 1, 100);
  PutView(kViewB, 1, 2, 2, 1, 100);
  // These pushes save 0, A, A and A and so fill the four slots. The next save goes to +16 from the
  // first slot, which is where the apply counter lies.
  for (int i = 0; i < 4; ++i) Call(addr::RenderViewStack_Push, {kViewA});
  Call(addr::RenderViewStack_Push, {kViewB});
  EXPECT_EQ(U32(vw::kStackDepth), 5u);
  EXPECT_EQ(U32(vw::kCurrentView), kViewB);
  EXPECT_EQ(U32(vw::kApplyCounter), kViewA + 1) << "view A saved over the counter, then counted once";
  // The depth word lies directly before slot 0, so index -1 reads the depth word itself, by then
  // 0xFFFFFFFF.
  PutU32(vw::kStackDepth, 0);
  PutU32(vw::kCurrentView, kViewA);
  Call(addr::RenderViewStack_Pop, {});
  EXPECT_EQ(U32(vw::kStackDepth), 0xFFFFFFFFu);
  EXPECT_EQ(U32(vw::kCurrentView), 0xFFFFFFFFu);
}

TEST_F(ViewsStackTest, ANewViewHasItsDefaultsAndAFailedAllocationNone) {
  // Whatever the set-up leaves in r3, the result is the new view.
  Stub(addr::ViewRecord_Init, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 0x5EEDu; });
  const uint32_t view = Call(addr::View_Create, {});
  ASSERT_NE(view, 0u);
  EXPECT_NE(view, 0x5EEDu);
  const auto allocs = CallsTo(kAllocRoutine);
  ASSERT_EQ(allocs.size(), 1u);
  EXPECT_EQ(allocs[0].r3(), 528u);
  EXPECT_EQ(allocs[0].r4(), 16u);
  EXPECT_EQ(allocs[0].r5(), 11u);
  EXPECT_EQ(allocs[0].r6(), 0u);
  ASSERT_EQ(CallsTo(addr::ViewRecord_Init).size(), 1u);
  EXPECT_EQ(CallsTo(addr::ViewRecord_Init)[0].r3(), view);
  ClearCalls();
  // The fixture's allocator now fails. The result must be 0, and the record set-up must not be
  // called, as there is no record to hand to it.
  fail_alloc_ = true;
  EXPECT_EQ(Call(addr::View_Create, {}), 0u);
  EXPECT_TRUE(CallsTo(addr::ViewRecord_Init).empty());
}

TEST_F(ViewsStackTest, ResettingTheCountersClearsTwoWordsOnly) {
  PutU32(vw::kApplyCounter, 9);
  PutU32(vw::kViewWord, 5);
  // A neighbouring global that must survive. The snapshot is taken after these writes, so a reset
  // that cleared this word too would show up as a change outside the two allowed ones.
  PutU32(vw::kCurrentView, kViewA);
  const auto before = Snapshot();
  Call(addr::ViewStack_ResetCounters, {});
  EXPECT_EQ(U32(vw::kApplyCounter), 0u);
  EXPECT_EQ(U32(vw::kViewWord), 0u);
  EXPECT_TRUE(before.ChangesOutside({{vw::kApplyCounter, 4}, {vw::kViewWord, 4}}).empty());
}

// The extents are divided by the scale: a half width of 2 with scale 2 gives corners at x = 1 and
// -1. This kind looks along plus z, from 0 at the near face to 10 at the far one.
TEST_F(ViewsStackTest, AnOrthographicFrustumBoundsTheBoxOfItsExtents) {
  const struct {
    const char* what;
    float scale_x;
    Row c1, c7;
  } cases[] = {
      {"scale 1", 1, {2, 1, 0}, {-2, -1, 10}},
      {"scale 2 halves x", 2, {1, 1, 0}, {-1, -1, 10}},
  };
  for (const auto& c : cases) {
    PutView(kViewA, 0, 2, 1, 0, 10);
    PutFloat(kViewA + vw::kViewScale, c.scale_x);
    const auto before = Snapshot();
    Call(addr::View_Update, {kViewA});
    // The 224 bytes are six planes and eight corners of 16 bytes each, 96 + 128. The camera,
    // extents and scale are inputs and must stay as they are.
    EXPECT_TRUE(before.ChangesOutside({{kViewA + vw::kViewPlanes, 224}, {kStackTop - 0x200, 0x200}}).empty()) << c.what;
    ExpectNear(Corner(kViewA, 1), c.c1, 1e-6f, std::string(c.what) + " C1", 3);
    ExpectNear(Corner(kViewA, 7), c.c7, 1e-6f, std::string(c.what) + " C7", 3);
    // Read with the inside test, the far plane says z < 10 and the near plane says -z < 0.
    ExpectNear(PlaneAt(kViewA, vw::kPlaneFar), {0, 0, 1, 10}, 1e-6f, std::string(c.what) + " far");
    ExpectNear(PlaneAt(kViewA, vw::kPlaneNear), {0, 0, -1, 0}, 1e-6f, std::string(c.what) + " near");
    EXPECT_TRUE(Inside(kViewA, {0, 0, 5})) << c.what;
    // Half a unit past the right side, whose position depends on the scale. The next two points
    // are past the lower side and the far plane.
    EXPECT_FALSE(Inside(kViewA, {c.c1[0] + 0.5f, 0, 5})) << c.what;
    EXPECT_FALSE(Inside(kViewA, {0, -1.5f, 5})) << c.what;
    EXPECT_FALSE(Inside(kViewA, {0, 0, 11})) << c.what;
  }
}

TEST_F(ViewsStackTest, APerspectiveFrustumLooksAlongMinusItsThirdRow) {
  PutView(kViewA, 1, 1, 1, 1, 2);
  Call(addr::View_Update, {kViewA});
  // Seen along minus the third row the faces keep their arrangement with x mirrored.
  const Row near[4] = {{1, 1, -1}, {-1, 1, -1}, {-1, -1, -1}, {1, -1, -1}};
  for (uint32_t i = 0; i < 4; ++i) {
    ExpectNear(Corner(kViewA, i), near[i], 1e-6f, "near corner " + std::to_string(i), 3);
    // Far over near is 2 / 1, so each far corner is its near corner times 2, at z = -2.
    ExpectNear(Corner(kViewA, i + 4), {2 * near[i][0], 2 * near[i][1], -2}, 1e-6f, "far corner " + std::to_string(i), 3);
  }
  ExpectNear(PlaneAt(kViewA, vw::kPlaneFar), {0, 0, -1, 2}, 1e-6f, "far");
  ExpectNear(PlaneAt(kViewA, vw::kPlaneNear), {0, 0, 1, -1}, 1e-6f, "near");
  EXPECT_TRUE(Inside(kViewA, {0, 0, -1.5f}));
  // Halfway between near and far the half width is 1.5, so 1.4 is inside, while the 1.6 used below
  // is outside.
  EXPECT_TRUE(Inside(kViewA, {1.4f, 1.4f, -1.5f}));
  // One point beyond each of the six planes: nearer than near, farther than far, then right,
  // bottom, left and top.
  for (const Row& q : {Row{0, 0, -0.5f}, Row{0, 0, -3}, Row{1.6f, 0, -1.5f}, Row{0, -1.6f, -1.5f}, Row{-1.6f, 0, -1.5f},
                       Row{0, 1.6f, -1.5f}}) {
    EXPECT_FALSE(Inside(kViewA, q)) << q[0] << "," << q[1] << "," << q[2];
  }
}

TEST_F(ViewsStackTest, ADegenerateSideHasAZeroNormalThatKeepsEveryPoint) {
  // Near and far alike: the corners of a side face coincide in pairs.
  PutView(kViewA, 0, 2, 1, 4, 4);
  Call(addr::View_Update, {kViewA});
  // Edges between coinciding corners have no length, so the normal built from them is zero. The
  // tolerance of 0 asks for exact zeros, which also rules out a NaN from normalising.
  ExpectNear(PlaneAt(kViewA, vw::kPlaneSide0), {0, 0, 0, 0}, 0, "side 0");
  ExpectNear(PlaneAt(kViewA, vw::kPlaneSide1), {0, 0, 0, 0}, 0, "side 1");
}

// Points are row vectors: (1, 2, 3) gives 1 * row 0 + 2 * row 1 + 3 * row 2 + row 3 = (-2 + 10, 1
// + 20, 6 + 30) = (8, 21, 36). The fourth lane of the input plays no part, since 99 and 7 both end
// as 2.
TEST_F(ViewsStackTest, TheBatchTransformMovesPointsInPlaceOrApart) {
  const Rows m = {{{0, 1, 0, 0}, {-1, 0, 0, 0}, {0, 0, 2, 0}, {10, 20, 30, 1}}};
  PutMatrix(kOut, m);
  const uint32_t in = kOut + 0x100, out = kOut + 0x200;
  PutRow(in, {1, 2, 3, 99});
  PutRow(in + 16, {0, 0, 1, 7});
  // A guard row just past the two results, which must still be there after the call.
  PutRow(out + 32, {5, 5, 5, 5});
  vw::Vec3_TransformArray(base(), kOut, out, in, 2);
  ExpectNear(GetRow(out), {8, 21, 36, 2}, 1e-6f, "first");
  ExpectNear(GetRow(out + 16), {10, 20, 32, 2}, 1e-6f, "second");
  EXPECT_EQ(GetRow(out + 32), (Row{5, 5, 5, 5}));
  // Source and destination are the same row, so a point has to be read completely before its
  // result is stored.
  vw::Vec3_TransformArray(base(), kOut, in, in, 1);
  ExpectNear(GetRow(in), {8, 21, 36, 2}, 1e-6f, "in place");
  const auto before = Snapshot();
  // Counts of zero and below must write nothing.
  vw::Vec3_TransformArray(base(), kOut, out, in, 0);
  vw::Vec3_TransformArray(base(), kOut, out, in, -3);
  EXPECT_TRUE(before.Changes().empty());
}

// A sphere is rejected when its centre's distance along a normal exceeds the plane's 10 plus the
// radius. At z = 12 a radius of 1 gives 12 > 11 and is rejected, while 3 gives 12 < 13 and is
// visible. Touching counts as visible: x = -12 with radius 2 is exactly 12.
TEST_F(ViewsStackTest, ASphereIsRejectedOnlyWhenWhollyOutsideAPlane) {
  // A box of half-size 10 about the origin; the normals face out.
  const uint32_t planes[6] = {vw::kPlaneFar, vw::kPlaneNear, vw::kPlaneSide0, vw::kPlaneSide1, vw::kPlaneSide2,
                              vw::kPlaneSide3};
  const Row normals[6] = {{0, 0, 1}, {0, 0, -1}, {1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}};
  for (int i = 0; i < 6; ++i) PutRow(kViewA + planes[i], {normals[i][0], normals[i][1], normals[i][2], 10});
  const struct {
    Row sphere;
    uint32_t visible;
  } cases[] = {
      {{0, 0, 0, 1}, 1},   {{10, 0, 0, 0}, 1},  {{0, 0, 12, 1}, 0}, {{0, 0, 12, 3}, 1},
      {{0, -12, 0, 1}, 0}, {{-12, 0, 0, 2}, 1}, {{-12, 0, 0, 1.5f}, 0}, {{0, 11, 0, 0}, 0},
  };
  for (const auto& c : cases) {
    PutRow(kOut, c.sphere);
    EXPECT_EQ(Call(addr::View_SphereVisible, {kViewA, kOut}), c.visible)
        << c.sphere[0] << "," << c.sphere[1] << "," << c.sphere[2] << " r " << c.sphere[3];
  }
}

TEST_F(ViewsStackTest, TheAngleHelperScalesItsAngleAndWritesCosineThenSine) {
  PutFloat(vw::kAngleScale, 0.5f);
  const auto before = Snapshot();
  // The angle 2.0 times the scale 0.5 is 1.0. The outputs are addressed by r4 and r5, and r3 gets
  // a junk value because the result must not depend on it.
  Call(addr::AngleSinCos, {0xDEADBEEFu, kOut, kOut + 4}, {2.0});
  EXPECT_FLOAT_EQ(Float(kOut), float(std::cos(1.0)));
  EXPECT_FLOAT_EQ(Float(kOut + 4), float(std::sin(1.0)));
  EXPECT_TRUE(before.ChangesOutside({{kOut, 8}, {kStackTop - 0x100, 0x100}}).empty());
}

TEST_F(ViewsStackTest, ATransformRecordStartsFromTheConstants) {
  // The fill shows what stays unwritten: the three bytes after the flag at +64, of which +65 is
  // checked, and the word at +76 past the last field.
  PutBytes(kOut, std::vector<uint8_t>(96, 0xAB));
  Call(addr::Transform_Init, {kOut});
  EXPECT_EQ(GetRow(kOut), (Row{0, 0, 0, 1}));
  EXPECT_EQ(GetRow(kOut + 16), (Row{1, 1, 1, 1}));
  EXPECT_EQ(GetRow(kOut + 32), (Row{0, 0, 0, 1}));
  EXPECT_EQ(GetRow(kOut + 48), (Row{1, 1, 1, 1}));
  EXPECT_EQ(U8(kOut + 64), 0u);
  EXPECT_EQ(U8(kOut + 65), 0xABu);
  EXPECT_EQ(Float(kOut + 68), 0.0f);
  EXPECT_EQ(U32(kOut + 72), 0u);
  EXPECT_EQ(U32(kOut + 76), 0xABABABABu);
}

// A five-channel parameter player: output offset 48, entries of 12 bytes, the values at +8.
class ViewsUvTest : public ViewsStackTest {
 protected:
  void SetUp() override {
    ViewsStackTest::SetUp();
    // With the advance stubbed, the planted channel values stay as they are until the matrix is
    // built from them.
    Stub(addr::Pose_Advance);
    PutU32(kPlayer + 8, 48);
    PutU32(kPlayer + 24, 12);
  }
  // Sets the five channels in the order the matrix uses them: angle, x scale, y scale, x move and
  // y move. Channel k lands at 48 + 12k + 8 from the player, so the y move is at +104.
  void Values(const float (&v)[5]) {
    for (uint32_t k = 0; k < 5; ++k) PutFloat(kPlayer + 48 + 12 * k + 8, v[k]);
  }
  void Build(float step) {
    guest::Caller call(ctx(), base(), kHelperSelf);
    vw::AnimPlayer_BuildUvMatrix(call, ctx(), base(), kPlayer, kOut, step);
  }
};

// In the quarter turn the origin (0, 0) turns about the centre (0.5, 0.5) to (0, 1), which becomes
// row 3. With zero scale the first two rows vanish and each point lands on (0, 1). The y move is
// applied negated: 0.125 becomes -0.125.
TEST_F(ViewsUvTest, TheUvMatrixRotatesAboutTheCentreScalesAndMoves) {
  const float quarter = float(M_PI / 2);
  const struct {
    const char* what;
    float v[5];
    Rows want;
  } cases[] = {
      {"all zero", {0, 0, 0, 0, 0}, {{{0, 0, 0}, {0, 0, 0}, {0, 0, 1, 0}, {0, 1, 0}}}},
      {"no turn, unit scale", {0, 1, 1, 0.25f, 0.125f}, {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1, 0}, {0.25f, -0.125f, 0}}}},
      {"quarter turn", {quarter, 2, 1, 0, 0}, {{{0, -2, 0}, {1, 0, 0}, {0, 0, 1, 0}, {0, 1, 0}}}},
  };
  for (const auto& c : cases) {
    Values(c.v);
    // The fourth word of rows 0, 1 and 3 is not written, so a marker in row 0 must survive. Row 2
    // is the one row with four lanes written, which is why it alone is compared in full.
    PutU32(kOut + 12, 0x12345678u);
    Build(0.5f);
    for (uint32_t r = 0; r < 4; ++r) {
      ExpectNear(GetRow(kOut + 16 * r), c.want[r], 1e-6f, std::string(c.what) + " row " + std::to_string(r), r == 2 ? 4 : 3);
    }
    EXPECT_EQ(U32(kOut + 12), 0x12345678u) << c.what;
  }
  const auto advances = CallsTo(addr::Pose_Advance);
  ASSERT_EQ(advances.size(), 3u);
  EXPECT_EQ(advances[0].r3(), kPlayer);
  EXPECT_EQ(advances[0].f[0], 0.5);
}

// At its address, as a material's update calls it for each stage with an animation: r3 the material (not
// read), r4 the player, r5 the stage's matrix block, f1 the step. A stage without a matrix block gets its
// player advanced and nothing written.
TEST_F(ViewsUvTest, TheMaterialStageUpdateBuildsTheStagesMatrixAtItsAddress) {
  Values({0, 1, 1, 0.25f, 0.125f});
  PutU32(kOut + 12, 0x12345678u);
  auto before = Snapshot();
  Call(addr::AnimPlayer_BuildUvMatrix, {0x47000000u, kPlayer, kOut}, {0.25});
  const Rows want = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1, 0}, {0.25f, -0.125f, 0}}};
  for (uint32_t r = 0; r < 4; ++r) {
    ExpectNear(GetRow(kOut + 16 * r), want[r], 1e-6f, "row " + std::to_string(r), r == 2 ? 4 : 3);
  }
  ASSERT_EQ(Targets(), std::vector<uint32_t>{addr::Pose_Advance});
  EXPECT_EQ(CallsTo(addr::Pose_Advance)[0].r3(), kPlayer);
  EXPECT_EQ(CallsTo(addr::Pose_Advance)[0].f[0], 0.25);
  // The windows follow the partial rows: 12 bytes for rows 0, 1 and 3 and 16 for row 2, so a write
  // to one of the skipped fourth words fails here.
  EXPECT_EQ(pugil::testing::DescribeChanges(
                before.ChangesOutside({{kOut, 12}, {kOut + 16, 12}, {kOut + 32, 16}, {kOut + 48, 12},
                                       {kStackTop - 0x1000, 0x1000}})),
            "");
  ClearCalls();
  before = Snapshot();
  // With a null matrix block the player must still be advanced, or its animation would stop while
  // the stage has no matrix.
  Call(addr::AnimPlayer_BuildUvMatrix, {0x47000000u, kPlayer, 0}, {0.25});
  EXPECT_EQ(Targets(), std::vector<uint32_t>{addr::Pose_Advance});
  EXPECT_EQ(pugil::testing::DescribeChanges(before.ChangesOutside({{kStackTop - 0x1000, 0x1000}})), "");
}

}  // namespace

namespace {

using namespace views_test;

// Derives from the plain fixture, because the test itself installs its stubs and routines at the
// addresses of whichever image is running.
class ViewsStackImagesTest : public ViewsTest {};

// Runs one push and one pop for each image, with code addresses translated by GACode and data
// addresses by GA. An untranslated address in either routine would miss the stubs or the globals
// set up here.
TEST_F(ViewsStackImagesTest, PushAndPopRunInBothImages) {
  constexpr uint32_t kView = 0x40000000u;
  static const guest::CodeRelocation kCode[] = {{0x823F4000u, 0x82400800u, 0x6B0}};
  for (const guest::Image image : pugil::testing::kBothImages) {
    pugil::testing::ImageScope scope(image);
    if (image != guest::Image::Base013) guest::SetCodeRelocations({kCode, 1});
    // The callees where the running image keeps them.
    for (const uint32_t a : {addr::Render_SetOrthoProjection, addr::Render_SetViewMatrix, addr::Render_ResetWorldMatrix,
                             addr::View_BuildDerivedMatrices, addr::Matrix44_InvertScaledRotation}) {
      Stub(guest::GACode(a));
    }
    Install(guest::GACode(addr::RenderViewStack_Push), &guest::RenderViewStack_Push);
    Install(guest::GACode(addr::RenderViewStack_Pop), &guest::RenderViewStack_Pop);
    PutU32(kView + vw::kViewKind, 0);
    PutRow(kView + vw::kViewScale, {1, 1, 1, 1});
    // Cleared for each image, so that the push starts from no current view, and the depth and
    // counter of 1 expected below come from that push alone.
    for (const uint32_t g : {vw::kStackDepth, vw::kCurrentView, vw::kApplyCounter}) PutU32(guest::GA(g), 0);
    ClearCalls();
    // CallGuest is given just the target, so the stack pointer and the view argument are put into
    // the registers by hand.
    ctx().r1.u64 = kStackTop;
    ctx().r3.u64 = kView;
    CallGuest(guest::GACode(addr::RenderViewStack_Push));
    EXPECT_EQ(U32(guest::GA(vw::kCurrentView)), kView);
    EXPECT_EQ(U32(guest::GA(vw::kStackDepth)), 1u);
    EXPECT_EQ(U32(guest::GA(vw::kApplyCounter)), 1u);
    CallGuest(guest::GACode(addr::RenderViewStack_Pop));
    EXPECT_EQ(U32(guest::GA(vw::kCurrentView)), 0u);
    EXPECT_EQ(U32(guest::GA(vw::kStackDepth)), 0u);
    // These five calls are those of the push. The pop returns to no view and adds none.
    EXPECT_EQ(Targets(), (std::vector<uint32_t>{
                             guest::GACode(addr::View_BuildDerivedMatrices), guest::GACode(addr::Render_SetOrthoProjection),
                             guest::GACode(addr::Matrix44_InvertScaledRotation), guest::GACode(addr::Render_SetViewMatrix),
                             guest::GACode(addr::Render_ResetWorldMatrix)}));
    if (image != guest::Image::Base013) {
      // Exact addresses, to show that the translation was really in effect; if GACode handed back
      // the base addresses, the checks above could pass without testing the relocated layout.
      EXPECT_EQ(guest::GACode(addr::RenderViewStack_Push), 0x82400418u);
      EXPECT_EQ(guest::GACode(addr::Render_SetOrthoProjection), 0x823F5888u);
    }
  }
}

}  // namespace
