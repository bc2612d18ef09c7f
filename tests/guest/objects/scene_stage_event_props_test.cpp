// Event-triggered stage props on a synthetic object: the pair prop that brings two listed objects to life,
// the event props with their sound, the side-triggered variant and its trigger bytes, and the dispatchers.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/guest/objects/scene_fixture.h"

namespace {

using namespace pugil::testing::scene_objects;

// Each of these longs holds the address of a list, and the routines are expected to pass on what
// the long points to, not the address of the long.
constexpr uint32_t kPairListLong = 0x83B43A08u, kFirstListLong = 0x83B43CC0u, kEventListLong = 0x83B43CC4u;
constexpr uint32_t kSideFirstLong = 0x83B43FE8u, kSideEventLong = 0x83B43FECu, kSideFramesLong = 0x83B44014u;
constexpr uint32_t kLists = 0x83B70000u;  // list n at kLists + 0x100 * n
// Two adjacent bytes, the first for side 0 and the second for side 1.
constexpr uint32_t kTriggers = 0x83C19C88u;

class SceneStageEventPropsTest : public SceneObjectTest {
 protected:
  void SetUp() override {
    SceneObjectTest::SetUp();
    // The position in this array decides the list number, and the tests spell out the resulting
    // addresses. The side's event list, for example, is number 4 at kLists + 0x400, so reordering
    // the array breaks those expectations.
    const uint32_t longs[] = {kPairListLong, kFirstListLong, kEventListLong, kSideFirstLong, kSideEventLong,
                              kSideFramesLong};
    for (uint32_t n = 0; n < 6; ++n) PutU32(longs[n], kLists + 0x100 * n);
  }
  // The records cover the latest run, so index 0 is that run's first start. If the run started no
  // animation, at() throws and the test fails instead of reading past the end.
  pugil::testing::StubCall Started() const { return CallsTo(addr::CurObj_StartAnimationFromListEx).at(0); }
};

TEST_F(SceneStageEventPropsTest, ThePairPropBringsListedObjectsToLifeOnTheEvent) {
  // The chosen animation entry tells whether the pair is complete: entry 1 needs both objects,
  // while one or none gives entry 0.
  const struct {
    int listed;
    uint32_t entry;
  } cases[] = {{2, 1}, {1, 0}, {0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.listed);
    PutU8(kSceneEvent, 0);
    PutU8(kSelf + 0x02, 2);
    // Until the event the prop calls none of the stubbed routines, not even the animation step.
    EXPECT_EQ(RunOnSelf(addr::EventProp_AwaitEventSpawnPair), std::vector<uint32_t>{});
    PutU8(kSceneEvent, 1);
    std::vector<uint32_t> records;
    for (int i = 0; i < c.listed; ++i) records.push_back(Slot(1 + i));
    ListedRecords(records);
    // The filler makes the fields set below stand out, since a field that was skipped would still
    // read 0x99.
    for (int i = 1; i <= 2; ++i) PutBytes(Slot(i), std::vector<uint8_t>(kRecordSize, 0x99));
    const auto before = Snapshot();
    RunOnSelf(addr::EventProp_AwaitEventSpawnPair);
    // The state moves on to 4 even when no object was listed, so a short list does not hold the
    // prop back.
    EXPECT_EQ(U8(kSelf + 0x02), 4);
    for (int i = 0; i < c.listed; ++i) {
      EXPECT_EQ(U8(Slot(1 + i) + 0x00), 1);
      EXPECT_EQ(U8(Slot(1 + i) + 0x20), 0);
      // The two objects get consecutive variants, 0x0E for the first and 0x0F for the second.
      EXPECT_EQ(U8(Slot(1 + i) + 0x21), 0x0E + i);
    }
    EXPECT_EQ(Started().a[0], kLists);
    EXPECT_EQ(Started().d[0] & 0xFF, c.entry);
    // The slots lie back to back, so one range covers both. With nothing listed its length is 0
    // and any write to a slot fails the test.
    ExpectWroteOnly(before, {{kSelf + 0x02, 1}, {Slot(1), kRecordSize * uint32_t(c.listed)}});
  }
}

TEST_F(SceneStageEventPropsTest, TheEventPropsSwitchOnceWithTheirSound) {
  // Both props share this flow and differ in their lists and in whether the sound comes before or
  // after the new animation.
  const struct {
    uint32_t init, await;
    uint32_t first, event;
    bool sound_first;
  } cases[] = {{addr::EventProp_InitEx, addr::EventProp_AwaitEvent, kLists + 0x100, kLists + 0x200, false},
               {addr::SideProp_Init, addr::SideProp_AwaitEvent, kLists + 0x300, kLists + 0x400, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.await);
    // The previous case leaves both state bytes at 2, so they are cleared before the next prop
    // starts.
    PutU8(kSelf + 0x02, 0);
    PutU8(kSelf + 0x03, 0);
    // Variant 2 serves as the list entry for both props. It also keeps the side prop on the scene
    // event, because its variant 3 waits for the trigger bytes instead.
    PutU8(kSelf + 0x21, 2);
    PutU8(kSceneEvent, 0);
    RunOnSelf(c.init);
    EXPECT_EQ(U8(kSelf + 0x02), 2);
    EXPECT_EQ(Started().a[0], c.first);
    EXPECT_EQ(Started().d[0] & 0xFF, 2u);
    EXPECT_EQ(RunOnSelf(c.await), std::vector<uint32_t>{addr::CurObj_StepAnimationEx});
    PutU8(kSceneEvent, 1);
    const auto before = Snapshot();
    const std::vector<uint32_t> sound = {addr::SaveArcadeRegisters, addr::SoundCmd_RequestFromRegisters,
                                         addr::RestoreArcadeRegisters};
    std::vector<uint32_t> expected = {addr::CurObj_StartAnimationFromListEx};
    // The event prop starts its animation and then requests the sound; the side prop does it the
    // other way round. The register save and restore stay around the request in both orders.
    expected.insert(c.sound_first ? expected.begin() : expected.end(), sound.begin(), sound.end());
    EXPECT_EQ(RunOnSelf(c.await), expected);
    EXPECT_EQ(Started().a[0], c.event);
    const auto request = CallsTo(addr::SoundCmd_RequestFromRegisters).at(0);
    // The request is the same for both props. D1 and D3 are compared as words, so their upper
    // halves are left open, while D2 is compared in full.
    EXPECT_EQ(request.d[1] & 0xFFFF, 0x01A2u);
    EXPECT_EQ(request.d[2], 0x00071020u);
    EXPECT_EQ(request.d[3] & 0xFFFF, 0x50u);
    EXPECT_EQ(U8(kSelf + 0x03), 2);
    ExpectWroteOnly(before, {{kSelf + 0x03, 1}});
    // The event byte is still 1 here. The sub-state 2 stops a second switch, so the sound is not
    // requested again.
    EXPECT_EQ(RunOnSelf(c.await), std::vector<uint32_t>{addr::CurObj_StepAnimationEx});
  }
}

TEST_F(SceneStageEventPropsTest, TheSideVariantClearsTheTriggersOnlyWithASide) {
  // Clearing takes variant 3 and a side other than 0 together, and then both bytes go, not just
  // the one of the object's own side.
  const struct {
    uint8_t variant, side;
    bool cleared;
  } cases[] = {{3, 1, true}, {3, 0, false}, {2, 1, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.variant) << " side " << int(c.side));
    PutU8(kTriggers, 1);
    PutU8(kTriggers + 1, 1);
    PutU8(kSelf + 0x21, c.variant);
    PutU8(kSelf + 0x11, c.side);
    RunOnSelf(addr::SideProp_Init);
    EXPECT_EQ(U8(kTriggers), c.cleared ? 0 : 1);
    EXPECT_EQ(U8(kTriggers + 1), c.cleared ? 0 : 1);
  }
}

TEST_F(SceneStageEventPropsTest, TheSideVariantWaitsForItsSidesTriggerOnly) {
  // The frame address tells the sides apart: side 0 starts 8 bytes into the frame list and side 1
  // at its beginning. The third row also sets the scene event, which must not replace the missing
  // trigger in this variant.
  const struct {
    uint8_t side, trigger0, trigger1, event;
    bool fired;
    uint32_t frame;
  } cases[] = {{0, 1, 0, 0, true, kLists + 0x500 + 8}, {1, 0, 1, 0, true, kLists + 0x500},
               {0, 0, 1, 1, false, 0},                  {1, 1, 0, 0, false, 0},
               {2, 1, 1, 0, false, 0}};  // no trigger byte for side 2
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "side " << int(c.side));
    PutU8(kSelf + 0x21, 3);
    // Sub-state 0 is the waiting one, and a row that fired leaves 2 behind.
    PutU8(kSelf + 0x03, 0);
    PutU8(kSelf + 0x11, c.side);
    PutU8(kTriggers, c.trigger0);
    PutU8(kTriggers + 1, c.trigger1);
    PutU8(kSceneEvent, c.event);
    arc().SetDL(0, 0);
    const auto before = Snapshot();
    const auto called = RunOnSelf(addr::SideProp_AwaitEvent);
    if (c.fired) {
      EXPECT_EQ(called, std::vector<uint32_t>{addr::CurObj_StartFrameEx});
      EXPECT_EQ(CallsTo(addr::CurObj_StartFrameEx).at(0).a[0], c.frame);
      EXPECT_EQ(U8(kSelf + 0x03), 2);
      ExpectWroteOnly(before, {{kSelf + 0x03, 1}});
      // The trigger byte is still set, yet the second run just animates, because the sub-state has
      // moved on.
      EXPECT_EQ(RunOnSelf(addr::SideProp_AwaitEvent), std::vector<uint32_t>{addr::CurObj_StepAnimationEx});
    } else {
      EXPECT_EQ(called, std::vector<uint32_t>{addr::CurObj_StepAnimationEx});
      ExpectWroteOnly(before, {});
    }
  }
}

TEST_F(SceneStageEventPropsTest, TheAnimateOnlyStateAndTheDispatchers) {
  EXPECT_EQ(RunOnSelf(addr::EventProp_AnimateEx), std::vector<uint32_t>{addr::CurObj_StepAnimationEx});
  // The tables lie 0x10 bytes apart, which is exactly four longs, so each dispatcher is checked
  // for four entries selected by byte 0x02.
  const struct {
    uint32_t dispatcher, table;
  } cases[] = {{addr::EventProp_RunStateA, 0x83A32CC0u},
               {addr::EventProp_RunStateB, 0x83A32CD0u},
               {addr::EventProp_RunStateC, 0x83A32CE0u},
               {addr::EventProp_RunStateD, 0x83A32CF0u}};
  for (const auto& c : cases) ExpectDispatchesWithin(c.dispatcher, c.table, 0x02, 4);
}

}  // namespace
