// The owner-attached emitter on a synthetic work RAM: set-up by flag and side, following the owner and its
// release, the pose from the owner's frame, the pose machines with their restart on a pose change, the hold
// byte, and a type 0x4D effect every 16 run steps.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/guest/objects/stage_fixture.h"

namespace {

namespace addr = guest::addr;
using pugil::testing::objects_stage::kObject;
using pugil::testing::objects_stage::kOwnObject;
using pugil::testing::objects_stage::kRegisters;
using pugil::testing::objects_stage::kWorkRam;

// The tests take the emitter's chain one link at a time: the root dispatches on +0x02, the follow
// step copies from the owner and calls a routine by the pose in +0x03, and the pose routine runs
// its own small machine on +0x04. Lower links are mostly stubs, so the recorded calls show both
// choice and order. These indexes are byte offsets into tables of four-byte addresses and
// therefore go up by 4. The routines reach the owner through +0x28, which has to be set before
// they run.
constexpr uint32_t kOwner = kWorkRam + 0x700;
constexpr uint32_t kFrame = 0x83BB0000u, kAnimationsPtr = 0x83C19D04u, kAnimations = 0x83BB1000u;
constexpr uint32_t kPoseTable = 0x83A33CC8u, kPoseATable = 0x83A33CB8u, kRootTable = 0x83A33CD8u;
constexpr uint32_t kHandler = 0x82F30000u;

class StageOwnerEmitterTest : public pugil::testing::objects_stage::StageObjectTest {
 protected:
  void SetUp() override {
    StageObjectTest::SetUp();
    StubAll({addr::CurObj_StartAnimationFromList, addr::CurObj_StepAnimation, addr::CurObj_CullAndDispatch,
             addr::CurObj_FreeOwnedToList6D8, addr::SpawnObjectType4D_B, kHandler, kHandler + 4, kHandler + 8,
             kHandler + 12});
    // The owner is held as an offset into the work RAM: the base plus 0x0700 gives kOwner.
    SetObj16(0x28, 0x0700);
    PutU8(kOwner, 1);
    // The value 1 keeps the emitter attached; with 2 the follow step frees it.
    PutU8(kOwner + 0x39D, 1);
    PutU32(kOwner + 0x1C, kFrame);
    PutU32(kAnimationsPtr, kAnimations);
  }
};

TEST_F(StageOwnerEmitterTest, SetUpChoosesTheAttributeByFlagAndSide) {
  // A set flag overrules the side: both sides get attribute 2 and zeros in +0x13 and +0x16.
  // Without it, side 0 gets attribute 8 with colour 1, and side 1 attribute 10 with colour 16.
  const struct {
    uint8_t flag, side, attribute, field13;
    uint16_t colour;
  } cases[] = {{1, 0, 2, 0, 0}, {1, 1, 2, 0, 0}, {0, 0, 8, 1, 1}, {0, 1, 10, 1, 16}};
  Stub(addr::OwnerEmitter_Follow);
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.flag) << int(c.side));
    // Clearing stops just short of +0x28, so the owner offset written in SetUp survives.
    PutBytes(kObject, std::vector<uint8_t>(0x28, 0));
    SetObj8(0x46, c.flag);
    PutU8(kOwner + 0x381, c.side);
    const auto before = Snapshot();
    Call(addr::OwnerEmitter_Setup);
    EXPECT_EQ(Obj8(0x02), 4);
    EXPECT_EQ(Obj8(0x80), 16);
    EXPECT_EQ(Obj8(0x10), c.attribute);
    EXPECT_EQ(Obj8(0x13), c.field13);
    EXPECT_EQ(Obj16(0x16), c.colour);
    // Set-up goes on into the follow step within the same call, so the emitter does not wait a
    // step for its position and pose.
    EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::OwnerEmitter_Follow}));
    ExpectOnlyWrote(before, {kOwnObject, kRegisters});
  }
}

TEST_F(StageOwnerEmitterTest, TheEmitterFollowsItsOwnerOrReleasesItself) {
  PutWords(kPoseTable, {kHandler, kHandler + 4, kHandler + 8, kHandler + 12});
  PutU16(kOwner + 0x08, 0x0111);
  PutU16(kOwner + 0x0C, 0x0022);
  PutU8(kOwner + 0x12, 1);
  PutU8(kOwner + 0xB5, 0);
  // Image 0x7000 with direction 0 gives pose 4, so the second table entry, kHandler + 4, is the
  // one called.
  PutU16(kFrame + 2, 0x7000);
  // An inactive owner is not a lost one: with active 0 the step ends without a call and the
  // position stays, while fighter value 2 frees the emitter. +0x01 is cleared in all three cases,
  // which is why it is preset to 1.
  const struct {
    uint8_t fighter, active;
    std::vector<uint32_t> called;
    bool moved;
  } cases[] = {
      {1, 1, {kHandler + 4}, true},
      {1, 0, {}, false},
      {2, 1, {addr::CurObj_FreeOwnedToList6D8}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.fighter) << int(c.active));
    PutU8(kOwner + 0x39D, c.fighter);
    PutU8(kOwner, c.active);
    SetObj8(0x01, 1);
    SetObj16(0x08, 0);
    arc().SetDL(0, 0);
    const auto before = Snapshot();
    Call(addr::OwnerEmitter_Follow);
    EXPECT_EQ(Called(), c.called);
    EXPECT_EQ(Obj8(0x01), 0);
    EXPECT_EQ(Obj16(0x08), c.moved ? 0x0111 : 0);
    if (c.moved) {
      EXPECT_EQ(Obj16(0x0C), 0x0022);
      EXPECT_EQ(Obj8(0x12), 1);
      EXPECT_EQ(Obj8(0x03), 4);
    }
    ExpectOnlyWrote(before, {kOwnObject, kRegisters});
  }
}

TEST_F(StageOwnerEmitterTest, ThePoseFollowsTheOwnersFrameAndDirection) {
  // An image below 0x7000 gives pose 0 whatever the direction. The comparison is unsigned, since
  // 0xF123 still gives pose 4 with direction 0. Otherwise direction and facing combine: 0xFF with
  // facing 0 and 1 with facing 1 give pose 8, the two mixed pairs pose 12.
  const struct {
    uint16_t image;
    uint8_t direction, facing, pose;
  } cases[] = {
      {0x6FFF, 0x80, 0, 0}, {0x3000, 0, 0, 0},     {0x7000, 0, 0, 4}, {0xF123, 0, 1, 4},
      {0x7000, 0xFF, 0, 8}, {0x7000, 0xFF, 1, 12}, {0x7000, 1, 1, 8}, {0x7000, 1, 0, 12},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.image << " " << int(c.direction) << int(c.facing));
    PutU16(kFrame + 2, c.image);
    SetObj8(0xB5, c.direction);
    SetObj8(0x12, c.facing);
    Call(addr::OwnerEmitter_PickPose);
    EXPECT_EQ(Obj8(0x03), c.pose);
  }
}

TEST_F(StageOwnerEmitterTest, APoseChangeRestartsThePoseAnimation) {
  PutWords(kPoseATable, {addr::OwnerEmitter_StartAnim0, addr::OwnerEmitter_Run});
  // Recorded instead of run, so its place in the call order can be checked without the effect
  // counter taking part.
  Stub(addr::Emitter_CountAndSpawn);
  // A pose that differs from the last one in +0x81 puts +0x04 back to 0, so the start entry runs,
  // sets it to 4 and continues into the run entry in the same call. Pose 8 after 4 thus adds one
  // start call ahead of the usual three.
  const struct {
    uint8_t pose, last, machine;
    std::vector<uint32_t> called;
    uint8_t machine_after;
  } cases[] = {
      {4, 4, 4, {addr::Emitter_CountAndSpawn, addr::CurObj_StepAnimation, addr::CurObj_CullAndDispatch}, 4},
      {8,
       4,
       4,
       {addr::CurObj_StartAnimationFromList, addr::Emitter_CountAndSpawn, addr::CurObj_StepAnimation,
        addr::CurObj_CullAndDispatch},
       4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.pose));
    SetObj8(0x03, c.pose);
    SetObj8(0x81, c.last);
    SetObj8(0x04, c.machine);
    arc().SetDL(0, 0);
    Call(addr::OwnerEmitter_PoseA);
    EXPECT_EQ(Called(), c.called);
    EXPECT_EQ(Obj8(0x04), c.machine_after);
    EXPECT_EQ(Obj8(0x81), c.pose);
  }
  // The owner's hold byte stops the animation, not the display.
  PutU8(kOwner + 0x47, 1);
  // Effects are still counted during the hold; the animation step is the one call that drops out.
  Call(addr::OwnerEmitter_Run);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::Emitter_CountAndSpawn, addr::CurObj_CullAndDispatch}));
  // The held pose restarts animation entry 0 every step.
  Call(addr::OwnerEmitter_HoldPose);
  const auto start = CallsTo(addr::CurObj_StartAnimationFromList).at(0);
  EXPECT_EQ(start.a[0], kAnimations);
  EXPECT_EQ(start.d[0], 0u);
  // This start differs from the other in the entry number passed in D0, 1 instead of 0.
  Call(addr::OwnerEmitter_StartAnim1);
  EXPECT_EQ(CallsTo(addr::CurObj_StartAnimationFromList).at(0).d[0], 1u);
}

TEST_F(StageOwnerEmitterTest, AnEffectIsThrownEverySixteenRunSteps) {
  // The counter starts at 16 and reloads after each effect, so 40 steps give effects at 16 and 32;
  // the next would come at 48.
  SetObj8(0x80, 16);
  std::vector<int> spawned_at;
  for (int step = 1; step <= 40; ++step) {
    Call(addr::Emitter_CountAndSpawn);
    // The record starts afresh with each Call, so a spawn is noted at its own step and not again
    // later.
    if (!CallsTo(addr::SpawnObjectType4D_B).empty()) spawned_at.push_back(step);
  }
  EXPECT_EQ(spawned_at, (std::vector<int>{16, 32}));
}

TEST_F(StageOwnerEmitterTest, TheRootStepsByFour) {
  PutWords(kRootTable, {kHandler, kHandler + 4, kHandler + 8, kHandler + 12});
  // Routine 12 reaches the last of the four entries; 16 lies past the table and must call nothing.
  const struct {
    uint8_t routine;
    std::vector<uint32_t> called;
  } cases[] = {{0, {kHandler}}, {4, {kHandler + 4}}, {12, {kHandler + 12}}, {16, {}}};
  for (const auto& c : cases) {
    SetObj8(0x02, c.routine);
    arc().SetDL(0, 0);
    Call(addr::OwnerEmitter_Root);
    EXPECT_EQ(Called(), c.called) << int(c.routine);
  }
}

}  // namespace
