// The random idle animator, the late event props and the sub-state dispatchers on a synthetic object.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/guest/objects/scene_fixture.h"

namespace {

using namespace pugil::testing::scene_objects;

// Steps small objects through the sub-state byte at +0x03 and checks the animation, sound or
// handler each step leads to. An event prop plays its first list until the scene event byte is
// set, then switches once. The idle animator goes round in a circle: pick a delay, count it down,
// start a random animation, play it to its last frame and begin again. The dispatchers call
// through tables that the tests fill with stub addresses.
constexpr uint32_t kFirstListLong = 0x83B43444u, kEventListLong = 0x83B43448u, kIdleListLong = 0x83B434A4u;
constexpr uint32_t kFirstList = 0x83B70000u, kEventList = 0x83B71000u, kIdleList = 0x83B72000u;
constexpr uint32_t kIdleDelays = 0x83A32BC0u, kIdleAnims = 0x83A32BE0u;
constexpr uint32_t kHandler = 0x82F30000u;

class SceneIdleAnimatorTest : public SceneObjectTest {
 protected:
  void SetUp() override {
    SceneObjectTest::SetUp();
    PutU32(kFirstListLong, kFirstList);
    PutU32(kEventListLong, kEventList);
    PutU32(kIdleListLong, kIdleList);
    for (uint32_t i = 0; i < 16; ++i) {
      PutU16(kIdleDelays + 2 * i, uint16_t(20 + i));
      PutU8(kIdleAnims + i, uint8_t(0x30 + i));
    }
  }
};

TEST_F(SceneIdleAnimatorTest, TheEventPropSwitchesOnceWithItsSound) {
  PutU8(kSelf + 0x21, 6);
  RunOnSelf(addr::EventProp_StartList3444);
  EXPECT_EQ(U8(kSelf + 0x02), 2);
  EXPECT_EQ(CallsTo(addr::CurObj_StartAnimationFromListEx).at(0).a[0], kFirstList);
  // The variant is the list entry as it stands, with no one taken off.
  EXPECT_EQ(CallsTo(addr::CurObj_StartAnimationFromListEx).at(0).d[0] & 0xFF, 6u);
  EXPECT_EQ(RunOnSelf(addr::EventProp_AwaitList3448), std::vector<uint32_t>{addr::CurObj_StepAnimationEx});
  PutU8(kSceneEvent, 1);
  const auto before = Snapshot();
  EXPECT_EQ(RunOnSelf(addr::EventProp_AwaitList3448),
            (std::vector<uint32_t>{addr::SaveArcadeRegisters, addr::SoundCmd_RequestFromRegisters,
                                   addr::RestoreArcadeRegisters, addr::CurObj_StartAnimationFromListEx}));
  const auto sound = CallsTo(addr::SoundCmd_RequestFromRegisters).at(0);
  EXPECT_EQ(sound.d[1] & 0xFFFF, 418u);
  EXPECT_EQ(sound.d[2], 0x00071020u);
  EXPECT_EQ(sound.d[3] & 0xFFFF, 80u);
  EXPECT_EQ(CallsTo(addr::CurObj_StartAnimationFromListEx).at(0).a[0], kEventList);
  EXPECT_EQ(U8(kSelf + 0x03), 2);
  ExpectWroteOnly(before, {{kSelf + 0x03, 1}});
  // The event byte is still 1, so it is sub-state 2 that keeps the sound and the switch from
  // coming again on each run.
  EXPECT_EQ(RunOnSelf(addr::EventProp_AwaitList3448), std::vector<uint32_t>{addr::CurObj_StepAnimationEx});
}

TEST_F(SceneIdleAnimatorTest, TheIdleCycleWaitsPlaysToTheLastFrameAndStartsOver) {
  // Bits 1-4 of the random byte pick one of the sixteen delays, the upper eight too.
  const struct {
    uint8_t random;
    uint16_t delay;
  } picks[] = {{0x10, 28}, {0x1E, 35}, {0xFF, 35}};
  // The masked bits are an even byte offset into the words: 0x10 is word 8, 20 + 8 = 28, and both
  // 0x1E and 0xFF give word 15, a delay of 35.
  for (const auto& p : picks) {
    PutU8(kSelf + 0x03, 0);
    RandomBytes({p.random});
    RunOnSelf(addr::IdleAnim_PickDelay);
    EXPECT_EQ(U16(kSelf + 0x1A), p.delay) << "random byte " << int(p.random);
  }
  PutU8(kSelf + 0x03, 0);
  RandomBytes({0x25, 0x1C});  // & 0x1E = 4: the third delay; then & 0x0F = 12
  RunOnSelf(addr::IdleAnim_PickDelay);
  EXPECT_EQ(U8(kSelf + 0x03), 2);
  EXPECT_EQ(U16(kSelf + 0x1A), 22);
  // The first 21 runs only count down and call nothing; the 22nd reaches 0 and draws the
  // animation.
  for (int step = 1; step < 22; ++step) {
    EXPECT_EQ(RunOnSelf(addr::IdleAnim_StartRandom), std::vector<uint32_t>{}) << step;
  }
  EXPECT_EQ(RunOnSelf(addr::IdleAnim_StartRandom),
            (std::vector<uint32_t>{addr::Arcade_RandomByte, addr::CurObj_StartAnimationFromListEx}));
  EXPECT_EQ(U8(kSelf + 0x03), 4);
  EXPECT_EQ(CallsTo(addr::CurObj_StartAnimationFromListEx).at(0).a[0], kIdleList);
  EXPECT_EQ(CallsTo(addr::CurObj_StartAnimationFromListEx).at(0).d[0] & 0xFFFF, 0x3Cu);
  // The step that makes the last frame current ends the play.
  PutU16(kSelf + 0x14, 0x0003);
  RunOnSelf(addr::IdleAnim_PlayToEnd);
  EXPECT_EQ(U8(kSelf + 0x03), 4);
  // The stub changes the frame word during the step: 0x8004 has bit 15 set, the mark of the last
  // frame, and 0x0003 does not. The routine must therefore read +0x14 after stepping, or it would
  // see the old word and stay in sub-state 4 for one more run.
  Stub(addr::CurObj_StepAnimationEx, [this](vela::PPCContext&, uint8_t*) { PutU16(kSelf + 0x14, 0x8004); });
  RunOnSelf(addr::IdleAnim_PlayToEnd);
  EXPECT_EQ(U8(kSelf + 0x03), 0);
}

TEST_F(SceneIdleAnimatorTest, TheEventDispatcherRunsTheSubStateThenMovesOnAtTheEvent) {
  // The third word, at 0x83A32BF8, lies past this table's two entries and is the first entry of
  // the next dispatcher's table.
  for (uint32_t i = 0; i < 3; ++i) {
    PutU32(0x83A32BF0u + 4 * i, kHandler + 4 * i);
    Stub(kHandler + 4 * i);
  }
  // The sub-state's routine runs even when the event is set; then the state goes from 2 to 4 and
  // the sub-state back to 0, so the next state starts at its first step. Without the event both
  // bytes stay.
  const struct {
    uint8_t sub, event;
    std::vector<uint32_t> called;
    uint8_t state, sub_after;
  } cases[] = {{2, 0, {kHandler + 4}, 2, 2}, {2, 1, {kHandler + 4}, 4, 0},
               {4, 1, {kHandler + 8}, 4, 0}};  // sub-state 4: the word past the two entries
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.sub) << " event " << int(c.event));
    PutU8(kSelf + 0x02, 2);
    PutU8(kSelf + 0x03, c.sub);
    PutU8(kSceneEvent, c.event);
    arc().SetDL(0, 0);
    EXPECT_EQ(RunOnSelf(addr::CurObj_DispatchByte3UntilEvent_2BF0), c.called);
    EXPECT_EQ(U8(kSelf + 0x02), c.state);
    EXPECT_EQ(U8(kSelf + 0x03), c.sub_after);
  }
}

TEST_F(SceneIdleAnimatorTest, ThePlainSubStateDispatchersKeepToTheirRoom) {
  // The tables follow one another: two longs from 0x83A32BF8 reach 0x83A32C00, and four from there
  // reach 0x83A32C10. The value just past the room of the first two thus calls through the next
  // table's first entry.
  const struct {
    uint32_t dispatcher, table;
    uint32_t room;
  } cases[] = {{addr::CurObj_DispatchByte3_2BF8, 0x83A32BF8u, 2},
               {addr::CurObj_DispatchByte3_2C00, 0x83A32C00u, 4},
               {addr::CurObj_DispatchByte3_2C10, 0x83A32C10u, 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.dispatcher);
    ExpectDispatchesWithin(c.dispatcher, c.table, 0x03, c.room);
  }
}

}  // namespace
