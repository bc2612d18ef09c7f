// The Title Update's fight-area scene, on synthetic memory in image B: the arcade screen image is drawn only
// while the fight scene flag is set, where the release drawing draws it whatever the flag.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "guest/core/image.h"
#include "guest/presentation/scene/routines.h"
#include "guest/tu023/fight/routines.h"
#include "tests/support/guest_fixture.h"

namespace {

using pugil::testing::GuestTest;
using pugil::testing::ImageScope;

// Image B places of the scene's callees.
constexpr uint32_t kCallees[] = {0x8217A0A8u, 0x82179EF8u, 0x823F0FE8u, 0x823F1110u, 0x82400418u, 0x823FF918u,
                                 0x82434BF8u, 0x82434920u, 0x82432F90u, 0x823EC218u, 0x823E1528u, 0x82181280u,
                                 0x8217D890u, 0x82176488u, 0x82179718u, 0x821799B8u, 0x82172370u, 0x82174890u,
                                 0x823E2B38u};
constexpr uint32_t kRenderTargetPassB = 0x823E2750u, kSceneB = 0x82181AB8u, kReleaseSceneA = 0x82181AA8u;
constexpr uint32_t kSceneFlagB = 0x83E0A2C8u, kSceneFlagA = 0x83E09DB0u;

class TitleUpdateSceneTest : public GuestTest {
 protected:
  void StubAll() {
    for (const uint32_t t : kCallees) Stub(t);
    Stub(kRenderTargetPassB);
    PutU32(0x83A21304u, 0xFFFFFFFFu);  // no scaled image
  }
};

TEST_F(TitleUpdateSceneTest, TheRenderTargetPassWaitsForTheSceneFlag) {
  for (const bool flag : {false, true}) {
    SCOPED_TRACE(flag ? "scene flag set" : "scene flag clear");
    ImageScope scope(guest::Image::TitleUpdate023);
    InstallTable(guest::routine_lists::tu023_fight_image_b);
    ClearCalls();
    StubAll();
    PutU8(kSceneFlagB, flag);
    CallGuest(kSceneB);
    const auto passes = CallsTo(kRenderTargetPassB);
    ASSERT_EQ(passes.size(), flag ? 1u : 0u);
    if (flag) EXPECT_EQ(passes[0].r3(), 0u);
    // The eight layers and the eight sprite layers run either way.
    EXPECT_EQ(CallsTo(0x82181280u).size(), 8u);
    EXPECT_EQ(CallsTo(0x8217D890u).size(), 8u);
  }
}

// The four switch bytes that leave the pass out still do so in the fight scene.
TEST_F(TitleUpdateSceneTest, TheSwitchBytesStillLeaveThePassOut) {
  ImageScope scope(guest::Image::TitleUpdate023);
  InstallTable(guest::routine_lists::tu023_fight_image_b);
  StubAll();
  PutU8(kSceneFlagB, 1);
  PutU8(0x83A2127Eu, 1);
  PutU8(0x83A2127Du, 1);
  CallGuest(kSceneB);
  EXPECT_TRUE(CallsTo(kRenderTargetPassB).empty());
}

// The frame mask's ten vertices are built in the routine's own stack frame: 16-byte aligned, all of them
// below the caller's stack pointer.
TEST_F(TitleUpdateSceneTest, TheFrameMaskIsBuiltInTheRoutinesOwnFrame) {
  ImageScope scope(guest::Image::TitleUpdate023);
  InstallTable(guest::routine_lists::tu023_fight_image_b);
  StubAll();
  PutU8(guest::GA(0x83BE8F40u), 1);  // the frame mask is on
  const uint32_t caller_sp = ctx().r1.u32;
  CallGuest(kSceneB);
  const auto strips = CallsTo(0x823E2B38u);
  ASSERT_EQ(strips.size(), 1u);
  EXPECT_EQ(strips[0].r4(), 10u);
  const uint32_t vertices = strips[0].r3();
  EXPECT_EQ(vertices % 16, 0u);
  EXPECT_LT(vertices, caller_sp);
  EXPECT_LE(vertices + 10 * 16, caller_sp);
  EXPECT_EQ(ctx().r1.u32, caller_sp) << "the frame is taken down again";
}

TEST_F(TitleUpdateSceneTest, TheReleaseSceneDrawsThePassWithoutTheSceneFlag) {
  InstallTable(guest::routine_lists::presentation_scene);
  for (const uint32_t t : {0x8217A088u, 0x82179ED8u, 0x823E0E28u, 0x82181270u, 0x82174870u, 0x823E2078u}) Stub(t);
  PutU32(0x83A21304u, 0xFFFFFFFFu);
  PutU8(kSceneFlagA, 0);
  CallGuest(kReleaseSceneA);
  EXPECT_EQ(CallsTo(0x823E2078u).size(), 1u);
}

}  // namespace
