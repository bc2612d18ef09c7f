// The scene's scroll drivers, bouncers and followers: their set-ups, the drivers' bounces, drift and page flips
// that they publish as plane scrolls, the bouncer's carried object, the followers' placement and the scene
// steps that move them on.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/guest/objects/fight_fixture.h"

namespace {

namespace addr = guest::addr;
using pugil::testing::objects_fight::FightObjectsTest;
using pugil::testing::objects_fight::kObject;
using pugil::testing::objects_fight::kWorkRam;
using pugil::testing::objects_fight::Slot;

constexpr uint32_t kByVariant = 0x83A33F98u, kObjectByVariant = 0x83A33FB8u;

// The shared object helpers are stubbed, so a run's call list gives their order while the scene
// routines themselves run for real. The stubs move nothing, which is why the tests put positions
// and counts into the object by hand.
class FightSceneScrollTest : public FightObjectsTest {
 protected:
  void SetUp() override {
    FightObjectsTest::SetUp();
    StubAll({addr::CurObj_CountDownAndAdvance, addr::CurObj_AccelerateAndMove, addr::CurObj_StartAnimationFromList,
             addr::CurObj_StepAnimation, addr::CurObj_StartFrame, addr::CurObj_DispatchByte22, addr::Obj_Free});
    // A driver takes +0x3E from 0x83A33F54, +0x42 from 0x83A33F58 and +0x1A from 0x83A33F64, each
    // at twice its variant. The ten words end at 0x83A33F68, where the waits begin, so an index
    // past the last table lands on 30.
    PutWords16(0x83A33F54u, {0xFF80, 0x0300, 0x0500, 0x0010, 0x0040, 0x0050, 0x0030, 0x0040, 0x0050, 0x0060});
    // 0x83A33F68: waits, 0x83A33F70: base lines, 0x83A33F78 / 0x83A33F80: velocities and accelerations.
    PutWords16(0x83A33F68u, {30, 31, 32, 33});
    PutWords16(0x83A33F70u, {100, 110, 120, 130});
    PutWords16(0x83A33F78u, {0x200, 0x201, 0x202, 0x203});
    PutWords16(0x83A33F80u, {0x20, 0x21, 0x22, 0x23});
    // The second velocity and acceleration tables, which the bouncer reads when it turns at its
    // base line; the pair before them serves its set-up. All entries differ, so a value read from
    // the wrong table or row shows at once.
    PutWords16(0x83A33F88u, {0x300, 0x301, 0x302, 0x303});
    PutWords16(0x83A33F90u, {0x30, 0x31, 0x32, 0x33});
    // Pointer cells, read through by the routines: the bouncer's animation list, the carried
    // object's frame and the frame a follower starts at scene step 1.
    PutU32(0x83B51118u, 0x83B70000u);
    PutU32(0x83B51124u, 0x83B71000u);
    PutU32(0x83B51138u, 0x83B72000u);
  }
  void Scene(uint8_t step) { PutU8(kWorkRam + 0x497, step); }
};

// A driver variant past the two reads the words after its tables (the next tables' first), as the arcade
// program does.
TEST_F(FightSceneScrollTest, ADriverVariantPastItsTablesReadsTheWordsAfterThem) {
  PutU8(kObject + 0x21, 2);
  PutU8(kObject + 0x03, 0);
  RunOn(addr::SceneScroll_Setup);
  // Entries are two bytes wide, so variant 2 reads four bytes on: 0x0500 for +0x3E, 0x0040 for
  // +0x42 and, from 0x83A33F68, the first wait, 30, for +0x1A.
  EXPECT_EQ(U16(kObject + 0x3E), U16(0x83A33F54u + 4));
  EXPECT_EQ(U16(kObject + 0x42), U16(0x83A33F58u + 4));
  EXPECT_EQ(U16(kObject + 0x1A), U16(0x83A33F64u + 4));
}

TEST_F(FightSceneScrollTest, TheDriversSetUpAndCountTheirFirstWaitStep) {
  for (const uint8_t variant : {0, 1}) {
    // With 0xEE in the object beforehand, a zero found afterwards must have been written by the
    // set-up.
    for (uint32_t i = 0; i < 192; ++i) PutU8(kObject + i, 0xEE);
    PutU8(kObject + 0x21, variant);
    PutU8(kObject + 0x03, 0);
    const auto before = Snapshot();
    // The set-up goes on into its first wait step in the same run, so the countdown is already
    // called once here.
    EXPECT_EQ(RunOn(addr::SceneScroll_Setup), std::vector<uint32_t>{addr::CurObj_CountDownAndAdvance});
    EXPECT_EQ(U8(kObject + 0x03), 2u);
    EXPECT_EQ(U8(kObject + 0x11), 0u);
    EXPECT_EQ(U8(kObject + 0x80), 0u);
    EXPECT_EQ(U16(kObject + 0x08), 0u);
    EXPECT_EQ(U16(kObject + 0x0C), 0x400u);
    EXPECT_EQ(U16(kObject + 0x3C), 0x40u);
    EXPECT_EQ(U16(kObject + 0x40), 0u);
    EXPECT_EQ(U16(kObject + 0x3E), variant ? 0x0300u : 0xFF80u);
    EXPECT_EQ(U16(kObject + 0x42), variant ? 0x0010u : 0x0500u);
    // This count is what the plane 0 driver starts from: with 19 in +0x18 its first page flip
    // comes on the 19th step.
    EXPECT_EQ(U16(kObject + 0x18), 19u);
    EXPECT_EQ(U8(kObject + 0x14), 0u);
    EXPECT_EQ(U16(kObject + 0x1A), variant ? 0x0060u : 0x0050u);
    ExpectOnlyWrote(before, {{kObject, 0x81}, {guest::kArcRegisterBlock, guest::kArcRegisterBlockSize}});
  }
}

TEST_F(FightSceneScrollTest, ThePlane4DriverDriftsAfterEveryOtherBounce) {
  PutU8(kObject + 0x02, 2);
  PutU16(kObject + 0x08, 0x123);
  std::vector<uint16_t> drift, fall;
  for (int bounce = 0; bounce < 6; ++bounce) {
    // Putting y back on the ground line, 0x400, makes each of the six runs a bounce.
    PutU16(kObject + 0x0C, 0x400);
    RunOn(addr::SceneScroll_DrivePlane4);
    drift.push_back(U16(kObject + 0x3C));
    fall.push_back(U16(kObject + 0x3E));
  }
  // The drift repeats over four bounces: none, -0x40, none, +0x40. +0x3E alternates with it,
  // 0x0040 on the bounces without drift and 0xFF80 on those with one.
  EXPECT_EQ(drift, (std::vector<uint16_t>{0, 0xFFC0, 0, 0x0040, 0, 0xFFC0}));
  EXPECT_EQ(fall, (std::vector<uint16_t>{0x0040, 0xFF80, 0x0040, 0xFF80, 0x0040, 0xFF80}));
  // The position is published twice: at +0x1008 and +0x100C, where the plane 0 driver and the
  // followers read it, and again at +0x38 and +0x3A.
  EXPECT_EQ(U16(kWorkRam + 0x1008), 0x123u);
  EXPECT_EQ(U16(kWorkRam + 0x100C), 0x400u);
  EXPECT_EQ(U16(kWorkRam + 0x38), 0x123u);
  EXPECT_EQ(U16(kWorkRam + 0x3A), 0x400u);
  // Off the ground line nothing turns; scene step 2 ends the run.
  PutU16(kObject + 0x0C, 0x401);
  Scene(2);
  const auto before = Snapshot();
  RunOn(addr::SceneScroll_DrivePlane4);
  EXPECT_EQ(U16(kObject + 0x3C), 0xFFC0u);
  EXPECT_EQ(U8(kObject + 0x02), 4u);
  // x is still 0x123, so just the two y words change among the published ones. Leaving the run
  // does not skip the publishing of that step.
  ExpectOnlyWrote(before, {{kObject + 0x02, 1}, {kWorkRam + 0x100C, 2}, {kWorkRam + 0x3A, 2},
                           {guest::kArcRegisterBlock, guest::kArcRegisterBlockSize}});
}

TEST_F(FightSceneScrollTest, ThePlane0DriverFlipsItsPageAndReboundsFromPlane4) {
  PutU8(kObject + 0x02, 2);
  PutU16(kObject + 0x18, 19);
  PutU16(kObject + 0x0C, 0x300);
  // Plane 4's published position, put by hand here: the plane 0 driver takes its x from it and
  // uses its y as the floor to rebound from.
  PutU16(kWorkRam + 0x1008, 0x40);
  PutU16(kWorkRam + 0x100C, 0x350);
  std::vector<int> flips;
  for (int step = 1; step <= 50; ++step) {
    const uint8_t page = U8(kObject + 0x14);
    RunOn(addr::SceneScroll_DrivePlane0);
    if (U8(kObject + 0x14) != page) flips.push_back(step);
    // The published x is plane 4's x with 0x200 added while page byte +0x14 is set: 0x40 becomes
    // 0x240.
    EXPECT_EQ(U16(kWorkRam + 0xF88), U8(kObject + 0x14) ? 0x240u : 0x40u);
  }
  // The count of 19 runs out on step 19 and is then reloaded for 14 steps, giving 33 and 47; the
  // next flip, on 61, lies past the loop.
  EXPECT_EQ(flips, (std::vector<int>{19, 33, 47}));
  EXPECT_EQ(U16(kWorkRam + 0xF8C), 0x300u);  // above plane 4: no rebound
  // y grows downwards, so 0x360 is below plane 4's 0x350. The driver pulls y back to 0x350, sets
  // +0x3E to 0x0300 and publishes the corrected y in the same step.
  PutU16(kObject + 0x0C, 0x360);
  RunOn(addr::SceneScroll_DrivePlane0);
  EXPECT_EQ(U16(kObject + 0x0C), 0x350u);
  EXPECT_EQ(U16(kObject + 0x3E), 0x0300u);
  EXPECT_EQ(U16(kWorkRam + 0xF8C), 0x350u);
}

TEST_F(FightSceneScrollTest, TheVariantDispatchersTakeOneEntryPerVariant) {
  PutWords(kByVariant, {0x82F30000u, 0x82F30004u});
  PutWords(kObjectByVariant, {0x82F30010u, 0x82F30014u, 0x82F30018u, 0x82F3001Cu, 0x82F30020u});
  // Each table entry gets its own stub address, so the call list names the very entry taken.
  // Variant 2 on the two-entry table must call none of them.
  StubAll({0x82F30000u, 0x82F30004u, 0x82F30010u, 0x82F30014u, 0x82F30018u, 0x82F3001Cu, 0x82F30020u});
  const struct {
    uint32_t dispatcher;
    uint8_t variant;
    std::vector<uint32_t> called;
  } cases[] = {
      {addr::SceneScroll_RunByVariant, 1, {0x82F30004u}},
      {addr::SceneScroll_RunByVariant, 2, {}},  // past the table
      {addr::SceneObject_RunByVariant, 4, {0x82F30020u}},
      {addr::SceneObject_RunByVariant, 0, {0x82F30010u}},
  };
  for (const auto& c : cases) {
    PutU8(kObject + 0x21, c.variant);
    EXPECT_EQ(RunOn(c.dispatcher), c.called);
  }
}

TEST_F(FightSceneScrollTest, TheBouncerMakesAndCarriesItsObject) {
  for (uint32_t i = 0; i < 192; ++i) PutU8(Slot(0) + i, 0);
  PutU8(kObject + 0x21, 0);
  PutU8(kObject + 0x25, 2);
  PutU16(kObject + 0x08, 77);
  // One free slot for the allocator to hand out, cleared above so that the fields checked below
  // come from the set-up.
  Free({Slot(0)});
  EXPECT_EQ(RunOn(addr::SceneBouncer_Setup),
            (std::vector<uint32_t>{addr::Obj_Alloc, addr::CurObj_StartAnimationFromList,
                                   addr::CurObj_CountDownAndAdvance}));
  EXPECT_EQ(U16(kObject + 0x0C), 100u);
  EXPECT_EQ(U16(kObject + 0x3E), 0x200u);
  EXPECT_EQ(U16(kObject + 0x42), 0x20u);
  EXPECT_EQ(U16(kObject + 0x1A), 30u);
  // The link keeps only the low 16 bits of the carried object's address.
  EXPECT_EQ(U16(kObject + 0x28), uint16_t(Slot(0)));
  EXPECT_EQ(U8(Slot(0) + 0x00), 1u);
  EXPECT_EQ(U8(Slot(0) + 0x20), 0x43u);
  EXPECT_EQ(U8(Slot(0) + 0x21), 4u);
  EXPECT_EQ(U8(Slot(0) + 0x02), 2u);
  EXPECT_EQ(U32(Slot(0) + 0x1C), 0x83B71000u);
  EXPECT_EQ(U16(Slot(0) + 0x50), 0xA000u);
  EXPECT_EQ(U8(Slot(0) + 0x25), 2u);
  // Call 0 is the allocation, so call 1 is the animation start; A0 holds the list read from its
  // pointer cell.
  EXPECT_EQ(Calls()[1].a[0], 0x83B70000u);

  // Each step the carried object is put on the bouncer; at the base line the bouncer turns.
  PutU8(kObject + 0x02, 2);
  // 100 is variant 0's base line. Reaching it loads the second pair, 0x300 and 0x30, in place of
  // the 0x200 and 0x20 from the set-up.
  PutU16(kObject + 0x0C, 100);
  EXPECT_EQ(RunOn(addr::SceneBouncer_Run),
            (std::vector<uint32_t>{addr::CurObj_AccelerateAndMove, addr::CurObj_StepAnimation,
                                   addr::CurObj_DispatchByte22}));
  EXPECT_EQ(U8(kObject + 0x11), 1u);
  EXPECT_EQ(U16(kObject + 0x3E), 0x300u);
  EXPECT_EQ(U16(kObject + 0x42), 0x30u);
  EXPECT_EQ(U16(Slot(0) + 0x08), 77u);
  EXPECT_EQ(U16(Slot(0) + 0x0C), 100u);
  // Scene step 2: the bouncer leaves its run and frees the carried object, A6 its own again.
  Scene(2);
  EXPECT_EQ(RunOn(addr::SceneBouncer_Run),
            (std::vector<uint32_t>{addr::CurObj_AccelerateAndMove, addr::Obj_Free, addr::CurObj_StepAnimation,
                                   addr::CurObj_DispatchByte22}));
  // A6 at the moment of the call names what is freed. It must point to the bouncer again before
  // the animation step and dispatch that follow, or these would work on the freed slot.
  EXPECT_EQ(CallsTo(addr::Obj_Free)[0].a[6], Slot(0));
  EXPECT_EQ(arc().A(6), kObject);
  EXPECT_EQ(arc().A(4), Slot(0));
  EXPECT_EQ(U8(kObject + 0x02), 4u);
}

TEST_F(FightSceneScrollTest, ABouncerWithoutItsObjectTouchesNoOther) {
  // The slot held an old link; no object was free.
  PutU16(kObject + 0x28, 0x0700);
  PutU8(kObject + 0x21, 0);
  Free({});
  RunOn(addr::SceneBouncer_Setup);
  // A failed allocation has to clear the link. With 0x0700 left there, the run would place, and at
  // scene step 2 free, an object the bouncer does not own.
  EXPECT_EQ(U16(kObject + 0x28), 0u);
  PutU8(kObject + 0x02, 2);
  // Far from the base line of 100, so no turn adds writes of its own.
  PutU16(kObject + 0x0C, 5);
  for (const uint8_t step : {0, 2}) {
    Scene(step);
    const auto before = Snapshot();
    const auto called = RunOn(addr::SceneBouncer_Run);
    EXPECT_TRUE(CallsTo(addr::Obj_Free).empty());
    // Neither the carrying at step 0 nor the release at step 2 may write anywhere but the routine
    // byte and the register block.
    ExpectOnlyWrote(before, {{kObject + 0x02, 1}, {guest::kArcRegisterBlock, guest::kArcRegisterBlockSize}});
  }
  // A variant other than 0 makes no object.
  PutU8(kObject + 0x21, 2);
  // A slot is free this time, so the missing allocation is due to the variant and not to a
  // shortage.
  Free({Slot(0)});
  RunOn(addr::SceneBouncer_Setup);
  EXPECT_TRUE(CallsTo(addr::Obj_Alloc).empty());
  EXPECT_EQ(U16(kObject + 0x0C), 120u);
}

TEST_F(FightSceneScrollTest, FollowersRideAQuarterOfPlane4sMotion) {
  // y is 120 plus a quarter of plane 4's distance from 0x400, rounded down and not towards zero:
  // 0x3FF is -1 and gives 119, 0x3FC is -4 and also 119, 0x3FB is -5 and gives 118.
  const struct {
    uint16_t plane4_y;
    int16_t y;
  } cases[] = {{0x400, 120}, {0x3FF, 119}, {0x3FD, 119}, {0x3FC, 119}, {0x3FB, 118}, {0x410, 124}};
  for (const auto& c : cases) {
    PutU16(kWorkRam + 0x100C, c.plane4_y);
    // The object's y is not reset between cases: the placement is computed afresh from plane 4 and
    // does not add to the old y.
    RunOn(addr::SceneFollower_WaitStep2);
    EXPECT_EQ(int16_t(U16(kObject + 0x0C)), c.y) << "plane 4 y " << c.plane4_y;
  }
  // A wait either keeps its state and shows the object or moves on when its scene step comes.
  // Leaving step 2 clears +0x03, while going to routine 4 at step 4 leaves it at 2. At step 5 the
  // last wait returns without showing anything.
  const struct {
    uint32_t routine;
    uint8_t scene;
    uint8_t routine_after, sub_after;
    std::vector<uint32_t> called;
  } steps[] = {
      {addr::SceneFollower_WaitStep1, 0, 2, 0, {addr::CurObj_StepAnimation, addr::CurObj_DispatchByte22}},
      {addr::SceneFollower_WaitStep1, 1, 2, 2,
       {addr::CurObj_StartFrame, addr::CurObj_StepAnimation, addr::CurObj_DispatchByte22}},
      {addr::SceneFollower_WaitStep2, 1, 2, 2, {addr::CurObj_DispatchByte22}},
      {addr::SceneFollower_WaitStep2, 2, 4, 0, {addr::CurObj_DispatchByte22}},
      {addr::SceneFollower_WaitStep4, 5, 2, 2, {}},
      {addr::SceneFollower_WaitStep4, 4, 4, 2, {addr::CurObj_DispatchByte22}},
  };
  for (const auto& s : steps) {
    PutU8(kObject + 0x02, 2);
    PutU8(kObject + 0x03, s.routine == addr::SceneFollower_WaitStep1 ? 0 : 2);
    PutU16(kObject + 0x0C, 0);
    Scene(s.scene);
    EXPECT_EQ(RunOn(s.routine), s.called);
    EXPECT_EQ(U8(kObject + 0x02), s.routine_after);
    EXPECT_EQ(U8(kObject + 0x03), s.sub_after);
    if (s.scene == 5) EXPECT_EQ(U16(kObject + 0x0C), 0u);  // no placement at step 5
    if (s.routine == addr::SceneFollower_WaitStep4) EXPECT_EQ(U8(kObject + 0x10), 2u);
    if (s.scene == 1 && s.routine == addr::SceneFollower_WaitStep1) {
      EXPECT_EQ(CallsTo(addr::CurObj_StartFrame)[0].a[0], 0x83B72000u);
    }
  }
}

TEST_F(FightSceneScrollTest, ThePageFollowerKeepsPlane0sPageBit) {
  // Only bit 0x200 comes from plane 0; the object keeps its other bits. 0x1634 with the bit clear
  // becomes 0x1434, and 0x01FF, all bits below it, still clears it in 0xFFFF.
  const struct {
    uint16_t x, plane0, expected;
  } cases[] = {{0x1234, 0x0200, 0x1234 | 0x200}, {0x1634, 0x0000, 0x1434}, {0xFFFF, 0x01FF, 0xFDFF}};
  for (const auto& c : cases) {
    PutU16(kObject + 0x08, c.x);
    PutU16(kWorkRam + 0xF88, c.plane0);
    EXPECT_EQ(RunOn(addr::ScenePageFollower_Run),
              (std::vector<uint32_t>{addr::CurObj_StepAnimation, addr::CurObj_DispatchByte22}));
    EXPECT_EQ(U16(kObject + 0x08), c.expected);
  }
  // The plain display step dispatches without stepping an animation, unlike the follower above.
  EXPECT_EQ(RunOn(addr::CurObj_DisplayStep22), std::vector<uint32_t>{addr::CurObj_DispatchByte22});
}

}  // namespace
