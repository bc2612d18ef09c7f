// The dropping prop on a synthetic object: its landing height and layer, the cue-driven cycle, the fall
// with its speed limit and the unsigned landing test, and the re-arm.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/guest/objects/scene_fixture.h"

namespace {

using namespace pugil::testing::scene_objects;

constexpr uint32_t kPauses = 0x83A32C8Cu;
constexpr uint32_t kHangingLong = 0x83B43A10u, kLandingLong = 0x83B43A14u;
constexpr uint32_t kHanging = 0x83B70000u, kLanding = 0x83B71000u;
constexpr uint32_t kGround = kWorkRam + 0x48E;

class SceneDroppingPropTest : public SceneObjectTest {
 protected:
  void SetUp() override {
    SceneObjectTest::SetUp();
    PutU32(kHangingLong, kHanging);
    PutU32(kLandingLong, kLanding);
    // Entry 2 is a pause of 0 and the others are small non-zero values, so a draw that picks entry
    // 2 exercises the wrap of the counter.
    for (uint32_t i = 0; i < 8; ++i) PutU8(kPauses + i, uint8_t(i == 2 ? 0 : 3 + i));
  }
  // Falls until the sub-state moves on; the number of frames it took.
  int FallFrames() {
    int frames = 0;
    // The cap of 1000 frames turns a fall that never lands into a failed check instead of an
    // endless loop.
    while (U8(kSelf + 0x03) == 8 && frames < 1000) {
      RunOnSelf(addr::DropProp_Fall);
      ++frames;
    }
    return frames;
  }
};

TEST_F(SceneDroppingPropTest, TheSetUpKeepsTheStartAndLandingHeights) {
  const struct {
    uint16_t y;
    uint8_t distance;
    uint16_t ground;
    uint16_t landing;
    // The landing height is y less the distance, in 16 bits: 10 - 30 wraps to 0xFFEC. The layer is
    // 6 while the ground is not above the landing height and 0 once it is (71 against 70). The
    // last row gives 6 only because 0xFFEC is compared unsigned.
    uint8_t layer;
  } cases[] = {{100, 30, 50, 70, 6}, {100, 30, 70, 70, 6}, {100, 30, 71, 70, 0}, {10, 30, 50, 0xFFEC, 6}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.y << " - " << int(c.distance) << " against " << c.ground);
    PutU8(kSelf + 0x02, 0);
    PutU16(kSelf + 0x0C, c.y);
    PutU8(kSelf + 0x11, c.distance);
    PutU16(kGround, c.ground);
    // 0x33 is neither of the two layers, so a 0 afterwards was written by the routine.
    PutU8(kSelf + 0x10, 0x33);
    arc().SetDL(0, 0);
    const auto before = Snapshot();
    RunOnSelf(addr::DropProp_Init);
    EXPECT_EQ(U8(kSelf + 0x02), 2);
    EXPECT_EQ(U16(kSelf + 0x80), c.landing);
    EXPECT_EQ(U16(kSelf + 0x82), c.y);
    EXPECT_EQ(U8(kSelf + 0x10), c.layer);
    ExpectWroteOnly(before, {{kSelf + 0x02, 1}, {kSelf + 0x10, 1}, {kSelf + 0x80, 4}});
  }
}

TEST_F(SceneDroppingPropTest, TheCycleRunsOnItsCues) {
  PutU16(kSelf + 0x82, 100);
  // The height is a long with the whole number in its high word. The re-arm replaces 0x0040 with
  // 100 (0x0064) and leaves 0x1234 below it alone.
  PutU32(kSelf + 0x0C, 0x00401234u);
  PutU8(kSelf + 0x21, 3);
  PutU8(kSelf + 0x03, 0);
  EXPECT_EQ(RunOnSelf(addr::DropProp_Rearm), std::vector<uint32_t>{addr::CurObj_StartAnimationFromList});
  EXPECT_EQ(U32(kSelf + 0x0C), 0x00641234u);  // the fraction stays
  EXPECT_EQ(U16(kSelf + 0x06), 100);
  EXPECT_EQ(CallsTo(addr::CurObj_StartAnimationFromList).at(0).a[0], kHanging);
  EXPECT_EQ(U8(kSelf + 0x03), 2);
  // Each wait answers to its own cue only: the first goes on at 1, the second at 2. On any frame
  // without its cue it just steps the animation.
  PutU8(kSelf + 0x15, 2);
  EXPECT_EQ(RunOnSelf(addr::DropProp_AwaitCue1), std::vector<uint32_t>{addr::CurObj_StepAnimation});
  PutU8(kSelf + 0x15, 1);
  RandomBytes({0x0A});  // & 7 = 2: a pause of 0, 256 frames
  EXPECT_EQ(RunOnSelf(addr::DropProp_AwaitCue1), std::vector<uint32_t>{addr::Arcade_RandomByte});
  EXPECT_EQ(U8(kSelf + 0x03), 4);
  // A speed is put in beforehand because the hold has to leave 0 here; otherwise the next fall
  // would not begin from rest.
  PutU16(kSelf + 0x3E, 0x1234);
  int frames = 0;
  // The pause is lowered before it is tested, so 0 first becomes 255 and runs out after 256
  // frames, not at once.
  while (U8(kSelf + 0x03) == 4 && frames < 1000) {
    EXPECT_EQ(RunOnSelf(addr::DropProp_Hold), std::vector<uint32_t>{});
    ++frames;
  }
  EXPECT_EQ(frames, 256);
  EXPECT_EQ(U16(kSelf + 0x3E), 0);
  PutU8(kSelf + 0x15, 1);
  EXPECT_EQ(RunOnSelf(addr::DropProp_AwaitCue2), std::vector<uint32_t>{addr::CurObj_StepAnimation});
  PutU8(kSelf + 0x15, 2);
  EXPECT_EQ(RunOnSelf(addr::DropProp_AwaitCue2), std::vector<uint32_t>{});
  EXPECT_EQ(U8(kSelf + 0x03), 8);
}

TEST_F(SceneDroppingPropTest, TheFallReachesItsSpeedLimitAndLandsOnTheUnsignedCompare) {
  const struct {
    uint16_t start, landing;
    // A 0 here means that the number of frames is not checked. From 100.0 any downward step leaves
    // 99 in the high word, already below a landing height of 100. Against 0xFFEC the first frame
    // lands as well, since 99 is lower when read unsigned.
    int frames;
  } cases[] = {{100, 100, 1}, {100, 0xFFEC, 1}, {1000, 10, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.start << " to " << c.landing);
    PutU8(kSelf + 0x03, 8);
    PutU32(kSelf + 0x0C, uint32_t(c.start) << 16);
    PutU16(kSelf + 0x80, c.landing);
    PutU16(kSelf + 0x3E, 0);
    const int frames = FallFrames();
    if (c.frames) EXPECT_EQ(frames, c.frames);
    EXPECT_EQ(U8(kSelf + 0x03), 10);
    EXPECT_EQ(CallsTo(addr::CurObj_StartAnimationFromList).at(0).a[0], kLanding);
  }
  // From rest the speed grows by 0x18 a frame up to the limit, reached on frame 43.
  PutU8(kSelf + 0x03, 8);
  // The start is so high above a landing height of 0 that the prop cannot land within the 45
  // frames watched.
  PutU32(kSelf + 0x0C, 0x7F000000u);
  PutU16(kSelf + 0x80, 0);
  PutU16(kSelf + 0x3E, 0);
  for (int frame = 1; frame <= 45; ++frame) {
    RunOnSelf(addr::DropProp_Fall);
    // After 42 frames the speed is 42 * 24 = 1008; the next step would make 1032, past the limit
    // of 0x400 = 1024, so it is held there.
    const int expected = frame < 43 ? -0x18 * frame : -0x400;
    EXPECT_EQ(int16_t(U16(kSelf + 0x3E)), expected) << frame;
  }
}

TEST_F(SceneDroppingPropTest, TheSettleReArmsOnAnyCueAndAlwaysSteps) {
  const struct {
    // Any non-zero cue ends the settle, 0x80 included, and sends the sub-state back to 0, from
    // where the cycle starts over.
    uint8_t cue, sub;
  } cases[] = {{0, 10}, {1, 0}, {0x80, 0}};
  for (const auto& c : cases) {
    PutU8(kSelf + 0x03, 10);
    PutU8(kSelf + 0x15, c.cue);
    EXPECT_EQ(RunOnSelf(addr::DropProp_Settle), std::vector<uint32_t>{addr::CurObj_StepAnimation});
    EXPECT_EQ(U8(kSelf + 0x03), c.sub) << int(c.cue);
  }
}

TEST_F(SceneDroppingPropTest, TheMainRoutineDispatchesSixSubStatesThenCulls) {
  // The sub-state goes up in twos, so six entries serve 0 to 10, the value that the fall leaves
  // behind.
  ExpectDispatchesWithin(addr::DropProp_Main, 0x83A32CA8u, 0x03, 6, {addr::CurObj_CullAndDispatch});
}

}  // namespace
