// The main view and the camera.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "guest/engine/frame/routines.h"
#include "guest/platform/render/routines.h"
#include "tests/guest/engine/engine_test_support.h"

namespace {

using engine_test::Targets;
using engine_test::VectorTest;
namespace addr = guest::addr;

// Runs the guest routines for the main view and the camera on values laid out in guest memory,
// then checks the floats they store and the calls they make. The fixture puts the view's address
// in its global and stubs pop, update and push, so a change to the view shows up as an ordered
// list of call targets. Whether a pop appears depends on the current-view word, which several
// tests set to zero and then to nonzero. A test fills the argument registers, runs one routine and
// reads the call log, clearing the log between passes so that earlier calls are not counted again.
constexpr uint32_t kMainViewPtr = 0x8480BC90u;
constexpr uint32_t kView = 0x83C80000u;
constexpr uint32_t kCurrentView = 0x83E5EFB0u;
constexpr uint32_t kCamera = 0x83C81000u;
constexpr uint32_t kEngineCamera = 0x8480BB00u;

class MainViewTest : public VectorTest {
 protected:
  void SetUp() override {
    VectorTest::SetUp();
    PutU32(kMainViewPtr, kView);
    for (uint32_t a : {addr::View_Update, addr::RenderViewStack_Pop, addr::RenderViewStack_Push}) Stub(a);
  }
  void UpdateView(float x, float y) {
    // Floating-point arguments travel in f1 and f2 as doubles, so the singles are widened here;
    // widening loses nothing.
    ctx().f1.f64 = x;
    ctx().f2.f64 = y;
    Run(guest::Engine_UpdateView);
  }
};

TEST_F(MainViewTest, TheExtentIsRebuiltOnlyWhenItChanges) {
  UpdateView(1280, 720);
  EXPECT_EQ(Targets(Calls()), std::vector<uint32_t>{addr::View_Update}) << "no current view: no pop, no push";
  EXPECT_EQ(Float(kView + 500), 1280.0f);
  EXPECT_EQ(Float(kView + 504), 720.0f);
  EXPECT_EQ(Float(0x8480BB84u), 1280.0f);
  EXPECT_EQ(Float(0x8480BB80u), 720.0f);
  EXPECT_EQ(Float(0x83A4ECF0u), 1280.0f);
  EXPECT_EQ(Float(0x83A4ECF4u), 720.0f);
  ClearCalls();
  UpdateView(1280, 720);
  EXPECT_TRUE(Calls().empty());

  PutU32(kCurrentView, 0x83C82000u);
  // Only the width differs from the last call, which is enough to force a rebuild. With a current
  // view set, the update must fall between the pop and the push.
  UpdateView(640, 720);
  ASSERT_EQ(Targets(Calls()),
            (std::vector<uint32_t>{addr::RenderViewStack_Pop, addr::View_Update, addr::RenderViewStack_Push}));
  // The push receives the main view, not the address that stood in the current-view word.
  EXPECT_EQ(Calls()[2].r3(), kView);

  ClearCalls();
  // The stored width and the new one are now both NaN. A comparison of their bits could call them
  // equal and skip the rebuild; a floating-point comparison cannot.
  PutFloat(0x8480BB84u, std::numeric_limits<float>::quiet_NaN());
  UpdateView(std::numeric_limits<float>::quiet_NaN(), 720);
  EXPECT_FALSE(Calls().empty()) << "a NaN never equals";
}

TEST_F(MainViewTest, RestoreUsesTheDefaultExtent) {
  PutFloat(0x83A4ECF8u, 1920);
  PutFloat(0x83A4ECFCu, 1080);
  Stub(addr::Engine_UpdateView);
  Run(guest::Engine_RestoreViewSize);
  ASSERT_EQ(Calls().size(), 1u);
  EXPECT_EQ(Calls()[0].f[0], 1920.0);
  EXPECT_EQ(Calls()[0].f[1], 1080.0);
  // The callee sees the test's own return address, so the routine branches to Engine_UpdateView as
  // its last step instead of calling it and returning.
  EXPECT_EQ(Calls()[0].lr, kTestReturn);
}

TEST_F(MainViewTest, ProjectionTermsFollowTheAngleAndAspect) {
  PutFloat(0x82000AD8u, 0.5f);
  PutFloat(0x8200D0A4u, 0.017453292f);
  PutVec(0x8200DB00u, 1, 1, 1, 1);
  ctx().r3.u64 = kView;
  ctx().f1.f64 = 90.0;
  ctx().f2.f64 = 16.0 / 9.0;
  Run(guest::View_SetProjection);
  // The checks below are exact, so the expected value rounds to single after each product, in the
  // same order as the routine: 90 * 0.5 = 45, then 45 degrees become about 0.7854 radians, whose
  // tangent is about 1.
  const float half = float(float(90.0f * 0.5f) * 0.017453292f);
  const float t = float(std::tan(double(half)));
  EXPECT_EQ(Float(kView + 492), 90.0f);
  EXPECT_EQ(Float(kView + 496), float(16.0 / 9.0));
  EXPECT_EQ(Float(kView + 484), t);
  // The aspect is rounded to single before it multiplies the tangent, and the product is rounded
  // once more, giving about 1.7778.
  EXPECT_EQ(Float(kView + 480), float(double(t) * double(float(16.0 / 9.0))));
  EXPECT_EQ(Vec(kView + 512), (std::array<float, 4>{1, 1, 1, 1}));
}

TEST_F(MainViewTest, FieldOfViewUsesTheDisplayAspectAndSkipsAZeroHeight) {
  PutFloat(0x8200E1E8u, 2.0f);
  Stub(addr::Render_GetViewportWidth, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 1280; });
  Stub(addr::Display_GetPixelAspect, [](vela::PPCContext& c, uint8_t*) { c.f1.f64 = 1.0; });
  Stub(addr::View_SetProjection);
  // The height divides the width to give the aspect, so zero must skip the projection and the
  // update. Each height runs with and without a current view, because the pop and push do not
  // depend on it.
  for (uint32_t height : {720u, 0u}) {
    for (bool current : {false, true}) {
      ClearCalls();
      PutU32(kCurrentView, current ? 0x83C82000u : 0);
      // Stubbed anew on each pass because the lambda captures that pass's height.
      Stub(addr::Render_GetViewportHeight, [height](vela::PPCContext& c, uint8_t*) { c.r3.u64 = height; });
      ctx().f1.f64 = 30.0;
      Run(guest::MainView_SetFieldOfView);
      const auto projections = CallsTo(addr::View_SetProjection);
      if (height != 0) {
        ASSERT_EQ(projections.size(), 1u);
        EXPECT_EQ(projections[0].r3(), kView);
        EXPECT_EQ(projections[0].f[0], 60.0);
        // 1280 / 720 is rounded to single first; the register then holds that single widened to
        // double, not the more precise double quotient.
        EXPECT_EQ(projections[0].f[1], double(float(1280.0f / 720.0f)));
        EXPECT_EQ(CallsTo(addr::View_Update).size(), 1u);
      } else {
        EXPECT_TRUE(projections.empty());
        EXPECT_TRUE(CallsTo(addr::View_Update).empty());
      }
      EXPECT_EQ(CallsTo(addr::RenderViewStack_Pop).size(), current ? 1u : 0u);
      EXPECT_EQ(CallsTo(addr::RenderViewStack_Push).size(), current ? 1u : 0u) << "re-pushed even without a height";
    }
  }
}

TEST_F(MainViewTest, FrameUpdateAppliesACopyOfTheEngineCamera) {
  PutFloat(0x83A4EBE4u, 45.0f);
  PutFloat(0x82023088u, 2.0f);
  Stub(addr::MainView_SetFieldOfView);
  // The real getter runs here and leaves no entry in the call log, which is why just two targets
  // are expected below.
  Install(addr::Engine_GetCamera, guest::Engine_GetCamera);
  for (uint32_t k = 0; k < 16; ++k) PutFloat(kEngineCamera + 4 * k, float(k));
  std::vector<float> seen;
  // The matrix is read while the call is in progress, since the caller's local copy need not
  // survive its return.
  Stub(addr::MainView_ApplyCamera, [&](vela::PPCContext& c, uint8_t*) {
    for (uint32_t k = 0; k < 16; ++k) seen.push_back(Float(c.r4.u32 + 4 * k));
  });
  Run(guest::MainView_FrameUpdate);
  ASSERT_EQ(Targets(Calls()), (std::vector<uint32_t>{addr::MainView_SetFieldOfView, addr::MainView_ApplyCamera}));
  EXPECT_EQ(Calls()[0].f[0], 90.0);
  EXPECT_EQ(Calls()[1].r3(), 0x83A4EB40u);
  EXPECT_NE(Calls()[1].r4(), kEngineCamera) << "a local copy";
  EXPECT_EQ(Calls()[1].r5(), kView);
  // Sixteen floats mean the stub ran once; the last one, 15, shows that the copy reaches the end
  // of the 64 bytes.
  EXPECT_EQ(seen.size(), 16u);
  EXPECT_EQ(seen[15], 15.0f);
}

TEST_F(MainViewTest, ApplyCameraChoosesTheShakenBuilderOnRequest) {
  Stub(addr::View_SetFromCameraPlain);
  Stub(addr::View_SetFromCamera);
  for (uint32_t request : {0u, 1u}) {
    ClearCalls();
    PutU32(0x83A4EC68u, request);
    ctx().r4.u64 = kCamera;
    ctx().r5.u64 = kView;
    Run(guest::MainView_ApplyCamera);
    ASSERT_EQ(Calls().size(), 1u);
    EXPECT_EQ(Calls()[0].target, request ? addr::View_SetFromCamera : addr::View_SetFromCameraPlain);
    EXPECT_EQ(Calls()[0].r3(), kView);
    EXPECT_EQ(Calls()[0].r4(), kCamera);
    if (request) EXPECT_EQ(Calls()[0].r5(), 1u);
  }
}

TEST_F(MainViewTest, CameraRowsAreMaskedAndShakenOnlyAboveTheThreshold) {
  PutVec(0x8200DBD0u, -0.0f, -0.0f, -0.0f, 0.0f);  // flips the signs of x, y, z
  PutFloat(0x82000AA0u, 0.0f);
  PutFloat(0x82000AD8u, 0.5f);
  PutVec(kCamera, 1, 2, 3, 0);
  // Camera row 1 holds nines so that any use of it would show. The view's rows 1 and 2 both come
  // from camera row 2, the second with its signs flipped.
  PutVec(kCamera + 16, 9, 9, 9, 9);
  PutVec(kCamera + 32, 4, 5, 6, 0);
  PutVec(kCamera + 48, 7, 8, 9, 1);
  Stub(addr::Matrix_RebuildBasis);
  Stub(addr::Vec_RandomInRange, [this](vela::PPCContext& c, uint8_t*) { PutVec(c.r3.u32, 0.25f, -0.25f, 0, 0); });
  struct Case {
    float amplitude;
    uint32_t shake;
    bool shaken;
  };
  // Shaking needs both the request and an amplitude above the threshold: 0 with a request and 2
  // without one must each leave the position alone.
  for (const Case& c : {Case{0.0f, 1, false}, Case{2.0f, 0, false}, Case{2.0f, 1, true}}) {
    ClearCalls();
    PutFloat(0x8480BA84u, c.amplitude);
    ctx().r3.u64 = kView;
    ctx().r4.u64 = kCamera;
    ctx().r5.u64 = c.shake;
    Run(guest::View_SetFromCamera);
    EXPECT_EQ(CallsTo(addr::Vec_RandomInRange).size(), c.shaken ? 1u : 0u);
    if (c.shaken) {
      EXPECT_EQ(CallsTo(addr::Vec_RandomInRange).at(0).f[0], -1.0);
      EXPECT_EQ(CallsTo(addr::Vec_RandomInRange).at(0).f[1], 1.0);
    }
    EXPECT_EQ(Vec(kView), (std::array<float, 4>{1, 2, 3, 0})) << "masked twice";
    EXPECT_EQ(Vec(kView + 16), (std::array<float, 4>{4, 5, 6, 0})) << "camera row 2";
    EXPECT_EQ(Vec(kView + 32), (std::array<float, 4>{-4, -5, -6, 0}));
    // The stubbed offset arrives unchanged at amplitude 2: 7 + 0.25 = 7.25 and 8 - 0.25 = 7.75,
    // while z and w stay as they were.
    EXPECT_EQ(Vec(kView + 48), c.shaken ? (std::array<float, 4>{7.25f, 7.75f, 9, 1}) : (std::array<float, 4>{7, 8, 9, 1}));
    EXPECT_EQ(Targets(Calls()).back(), addr::View_Update);
  }
}

TEST_F(MainViewTest, BeginCameraInstallsTheCameraAndStartsThreeDDrawing) {
  for (uint32_t k = 0; k < 16; ++k) PutFloat(kCamera + 4 * k, float(k + 1));
  for (uint32_t a : {addr::MainView_ApplyCamera, addr::Render_EnableDepthTest, addr::Render_EnableDepthWrite,
                     addr::Render_SetBlendAlpha, addr::Render_SetCullDefault}) {
    Stub(a);
  }
  for (bool current : {false, true}) {
    ClearCalls();
    PutU32(kCurrentView, current ? 0x83C82000u : 0);
    ctx().r4.u64 = kCamera;
    Run(guest::Scene_BeginCamera);
    std::vector<uint32_t> expected = {addr::MainView_ApplyCamera};
    // The pop happens only with a current view, but the push always follows, unlike in
    // Engine_UpdateView, which pushes nothing when there was no current view.
    if (current) expected.push_back(addr::RenderViewStack_Pop);
    expected.insert(expected.end(), {addr::RenderViewStack_Push, addr::Render_EnableDepthTest,
                                     addr::Render_EnableDepthWrite, addr::Render_SetBlendAlpha,
                                     addr::Render_SetCullDefault});
    ASSERT_EQ(Targets(Calls()), expected);
    // The camera passed on is the engine's own record, not the caller's matrix, so the caller's
    // values must have been copied there; the last float, 16, confirms it.
    EXPECT_EQ(Calls()[0].r4(), kEngineCamera);
    EXPECT_EQ(Calls()[0].r5(), kView);
    EXPECT_EQ(Float(kEngineCamera + 60), 16.0f);
  }
}

TEST_F(MainViewTest, RandomVectorLiesBetweenTheBounds) {
  Stub(addr::Random_RangeB, [this](vela::PPCContext& c, uint8_t*) { PutVec(c.r3.u32, 0, 0.5f, 1, 0); });
  constexpr uint32_t kOut = 0x83C83000u;
  ctx().r3.u64 = kOut;
  // The greater bound is in f1 here. The stubbed fractions 0, 0.5 and 1 map to -1 + 4 * r, that is
  // -1, 1 and 3.
  ctx().f1.f64 = 3.0;
  ctx().f2.f64 = -1.0;
  Run(guest::Vec_RandomInRange);
  EXPECT_EQ(Vec(kOut), (std::array<float, 4>{-1, 1, 3, -1}));
}

TEST_F(MainViewTest, EngineRecordAddresses) {
  Run(guest::Engine_GetCamera);
  EXPECT_EQ(ctx().r3.u32, kEngineCamera);
  Run(guest::GetEngineGlobal8480BAC0);
  EXPECT_EQ(ctx().r3.u32, 0x8480BAC0u);
}

}  // namespace
