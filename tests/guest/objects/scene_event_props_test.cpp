// Event-driven scene props on a synthetic object: the starters of the shared animation block, the switch to
// the event animation, the burst machine of variant 4, the event sound and the players' flag latches.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/guest/objects/scene_fixture.h"

namespace {

using namespace pugil::testing::scene_objects;

constexpr uint32_t kBlock = 0x83B42E18u;  // six longs
constexpr uint32_t kData = 0x83B80000u;   // what they name: kData + 0x100 * n
constexpr uint32_t kPlayer1 = kWorkRam + 0x700, kPlayer2 = kWorkRam + 0xB00;
constexpr uint32_t kHandler = 0x82F30000u;

class SceneEventPropsTest : public SceneObjectTest {
 protected:
  void SetUp() override {
    SceneObjectTest::SetUp();
    // Each long names its own block, so the a0 passed to a starter shows which long was read:
    // kData + 0x200 can only come from the third, at 0x2E20.
    for (uint32_t n = 0; n < 6; ++n) PutU32(kBlock + 4 * n, kData + 0x100 * n);
  }
};

TEST_F(SceneEventPropsTest, TheStartersStartTheirEntryOfTheBlock) {
  const struct {
    uint32_t routine;
    uint8_t variant;
    // The list starters take one fixed long and pass the variant as the index. The frame starter
    // instead picks the long by the variant: the fifth for variant 0, the sixth for variant 2.
    uint32_t starter, data;
  } cases[] = {
      {addr::EventProp_StartList2E18, 3, addr::CurObj_StartAnimationFromListEx, kData},
      {addr::EventProp_StartList2E20, 5, addr::CurObj_StartAnimationFromListEx, kData + 0x200},
      {addr::EventProp_StartFrameByVariant, 0, addr::CurObj_StartFrameEx, kData + 0x400},
      {addr::EventProp_StartFrameByVariant, 2, addr::CurObj_StartFrameEx, kData + 0x500},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.routine << " variant " << int(c.variant));
    PutU8(kSelf + 0x02, 0);
    PutU8(kSelf + 0x21, c.variant);
    const auto before = Snapshot();
    EXPECT_EQ(RunOnSelf(c.routine), std::vector<uint32_t>{c.starter});
    EXPECT_EQ(U8(kSelf + 0x02), 2);
    EXPECT_EQ(CallsTo(c.starter).at(0).a[0], c.data);
    // Only the list starters are given the variant in d0, so the frame rows are left out of this
    // check.
    if (c.starter == addr::CurObj_StartAnimationFromListEx) EXPECT_EQ(CallsTo(c.starter)[0].d[0] & 0xFF, c.variant);
    ExpectWroteOnly(before, {{kSelf + 0x02, 1}});
  }
}

TEST_F(SceneEventPropsTest, TheAwaitingPropsSwitchAnimationOnTheFirstEventStep) {
  const struct {
    uint32_t routine, list;
  } routines[] = {{addr::EventProp_AwaitList2E1C, kData + 0x100}, {addr::EventProp_AwaitList2E24, kData + 0x300}};
  for (const auto& r : routines) {
    SCOPED_TRACE(testing::Message() << std::hex << r.routine);
    PutU8(kSelf + 0x03, 0);
    // Variant 2 keeps the burst machine of variant 4 out of the expected calls.
    PutU8(kSelf + 0x21, 2);
    PutU8(kSceneEvent, 0);
    EXPECT_EQ(RunOnSelf(r.routine), std::vector<uint32_t>{addr::CurObj_StepAnimationEx});
    PutU8(kSceneEvent, 1);
    const auto before = Snapshot();
    // On the frame of the switch the new animation is started and not stepped as well.
    EXPECT_EQ(RunOnSelf(r.routine), std::vector<uint32_t>{addr::CurObj_StartAnimationFromListEx});
    EXPECT_EQ(CallsTo(addr::CurObj_StartAnimationFromListEx).at(0).a[0], r.list);
    EXPECT_EQ(U8(kSelf + 0x03), 2);
    ExpectWroteOnly(before, {{kSelf + 0x03, 1}});
    // The event is still on here. Sub-state 2 is what keeps the prop from restarting its animation
    // on every frame of the event.
    EXPECT_EQ(RunOnSelf(r.routine), std::vector<uint32_t>{addr::CurObj_StepAnimationEx});
  }
}

TEST_F(SceneEventPropsTest, AfterTheEventVariantFourRunsItsBurstMachine) {
  PutU32(0x83A32B6Cu, kHandler);
  PutU32(0x83A32B70u, kHandler + 4);
  // The burst table has two entries, so this third long lies past its end; the row with burst
  // state 4 reads it.
  PutU32(0x83A32B74u, kHandler + 8);
  for (uint32_t h : {kHandler, kHandler + 4, kHandler + 8}) Stub(h);
  const struct {
    uint8_t variant, burst_state;
    std::vector<uint32_t> called;
  } cases[] = {{4, 0, {kHandler, addr::CurObj_StepAnimationEx}},
               {4, 2, {kHandler + 4, addr::CurObj_StepAnimationEx}},
               {4, 4, {kHandler + 8, addr::CurObj_StepAnimationEx}},  // the data past the two entries
               {3, 0, {addr::CurObj_StepAnimationEx}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.variant) << " burst state " << int(c.burst_state));
    // Sub-state 2 is set directly, so the routine runs as it does after the switch and the scene
    // event does not matter.
    PutU8(kSelf + 0x03, 2);
    PutU8(kSelf + 0x21, c.variant);
    PutU8(kSelf + 0x04, c.burst_state);
    // The burst handler runs ahead of the animation step and so works on the image word as the
    // previous frame left it.
    EXPECT_EQ(RunOnSelf(addr::EventProp_AwaitList2E24), c.called);
  }
}

TEST_F(SceneEventPropsTest, TheBurstThrowsUpToTenParticlesInTheirSquare) {
  const struct {
    uint16_t image;
    // An image word of 0 means wait; a bit in either byte of the word sets off the burst, as
    // 0x0100 shows. With too few free records the burst makes what it can, and with none it still
    // moves to state 2 and does not try again.
    int free;
  } cases[] = {{0, 12}, {0x0001, 12}, {0x0100, 4}, {0x0001, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.image << " with " << c.free << " free");
    PutU8(kSelf + 0x04, 0);
    PutU16(kSelf + 0x14, c.image);
    PutU16(kSelf + 0x08, 200);
    PutU16(kSelf + 0x0C, 50);
    std::vector<uint32_t> records;
    for (int i = 0; i < c.free; ++i) records.push_back(Slot(1 + i));
    FreeRecords(records);
    std::vector<uint8_t> random;
    // Each particle uses two draws, one for x and one for y, so twenty bytes serve ten particles.
    // The last values wrap past 0xFF, which does not change their low two bits.
    for (int i = 0; i < 20; ++i) random.push_back(uint8_t(0xF0 + i));
    RandomBytes(random);
    for (int i = 1; i <= 12; ++i) PutBytes(Slot(i), std::vector<uint8_t>(kRecordSize, 0));
    const auto before = Snapshot();
    RunOnSelf(addr::EventProp_Burst);
    const int made = c.image == 0 ? 0 : (c.free < 10 ? c.free : 10);
    EXPECT_EQ(U8(kSelf + 0x04), c.image == 0 ? 0 : 2);
    for (int i = 0; i < made; ++i) {
      SCOPED_TRACE(i);
      const uint32_t p = Slot(1 + i);
      EXPECT_EQ(U8(p + 0x00), 1);
      EXPECT_EQ(U8(p + 0x20), 16);
      EXPECT_EQ(U8(p + 0x25), 4);
      // The square is four by four, its corner 13 left of the prop's x and 11 above its y value:
      // 200 - 13 = 187 and 50 + 11 = 61. Particle 1 draws 0xF2 and 0xF3, whose low bits 2 and 3
      // put it at 189 and 64.
      EXPECT_EQ(U16(p + 0x08), 187 + ((0xF0 + 2 * i) & 3));
      EXPECT_EQ(U16(p + 0x0C), 61 + ((0xF1 + 2 * i) & 3));
    }
    if (c.image == 0)
      ExpectWroteOnly(before, {});
    else
      ExpectWroteOnly(before, {{kSelf + 0x04, 1}, {Slot(1), kRecordSize * uint32_t(made)}});
  }
}

TEST_F(SceneEventPropsTest, TheBurstRearmsOnceTheImagesHighByteIsZero) {
  const struct {
    uint16_t image;
    // Only the high byte counts here, so 0x00FF re-arms although the word is not zero, while the
    // burst itself tests the whole word.
    uint8_t state;
  } cases[] = {{0x0100, 2}, {0x00FF, 0}, {0x0000, 0}, {0x8000, 2}};
  for (const auto& c : cases) {
    PutU8(kSelf + 0x04, 2);
    PutU16(kSelf + 0x14, c.image);
    RunOnSelf(addr::EventProp_BurstRearm);
    EXPECT_EQ(U8(kSelf + 0x04), c.state) << c.image;
  }
}

TEST_F(SceneEventPropsTest, TheLatchesMakeTheCurrentFlagsThePendingOnes) {
  const struct {
    uint8_t pending142, pending1AE;
    // Whatever non-zero value is pending, the current flag becomes exactly 1: 0x80, 5 and 0xFF all
    // give 1.
    uint8_t current72, current1AD;
  } cases[] = {{0, 0, 0, 0}, {1, 0, 1, 0}, {0x80, 5, 1, 1}, {0, 0xFF, 0, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.pending142) << " " << int(c.pending1AE));
    PutU8(kPlayer1 + 0x142, c.pending142);
    PutU8(kPlayer1 + 0x1AE, c.pending1AE);
    // The old current flags are non-zero, so a result of 0 shows that the latch replaces them and
    // does not merge the pending value into them.
    PutU8(kPlayer1 + 0x72, 0x33);
    PutU8(kPlayer1 + 0x1AD, 0x33);
    arc().SetA(4, kPlayer1);
    const auto before = Snapshot();
    Call(addr::Player_LatchFlags);
    EXPECT_EQ(U8(kPlayer1 + 0x72), c.current72);
    EXPECT_EQ(U8(kPlayer1 + 0x1AD), c.current1AD);
    // Clearing the pending flags makes each one last for a single latch: without a new request the
    // next latch brings the current flag back to 0.
    EXPECT_EQ(U8(kPlayer1 + 0x142), 0);
    EXPECT_EQ(U8(kPlayer1 + 0x1AE), 0);
    // The two bytes at 0x1AD are the current flag and its pending partner at 0x1AE.
    ExpectWroteOnly(before, {{kPlayer1 + 0x72, 1}, {kPlayer1 + 0x142, 1}, {kPlayer1 + 0x1AD, 2}});
  }
}

TEST_F(SceneEventPropsTest, TheSignallerLatchesBothPlayersForNonZeroVariantsAndSignalsOnce) {
  // Each player has a different flag pending, so the two checks below pass only if both players
  // were latched.
  PutU8(kPlayer1 + 0x142, 1);
  PutU8(kPlayer2 + 0x1AE, 1);
  PutU8(kSelf + 0x21, 1);
  PutU8(kSceneEvent, 1);
  EXPECT_EQ(RunOnSelf(addr::EventProp_SignalAndLatch),
            (std::vector<uint32_t>{addr::CurObj_MoveTowardsTarget, addr::SoundCmd_PlayLeft,
                                   addr::CurObj_StepAnimationEx}));
  // The latch works on a player in a4, and the object has to stay in a6 for the helpers that
  // follow.
  EXPECT_EQ(CallsTo(addr::CurObj_MoveTowardsTarget).at(0).a[6], kSelf);
  EXPECT_EQ(CallsTo(addr::SoundCmd_PlayLeft).at(0).d[1] & 0xFFFF, 417u);
  EXPECT_EQ(U8(kSelf + 0x03), 2);
  EXPECT_EQ(U8(kPlayer1 + 0x72), 1);
  EXPECT_EQ(U8(kPlayer2 + 0x1AD), 1);
  // Player 2 is latched last, which leaves its address in a4.
  EXPECT_EQ(arc().A(4), kPlayer2);
  PutU8(kSelf + 0x21, 0);
  // The event is still on, but the first run left sub-state 2, so the move and the sound do not
  // come again.
  EXPECT_EQ(RunOnSelf(addr::EventProp_SignalAndLatch), std::vector<uint32_t>{addr::CurObj_StepAnimationEx});
}

TEST_F(SceneEventPropsTest, TheStateDispatchersUseTheWordForm) {
  for (uint32_t i = 0; i < 5; ++i) {
    // The first table has room for four longs. A fifth would fall on 0x2B5C, the first entry of
    // the second table, which the last row reads on purpose with state 8.
    if (i < 4) PutU32(0x83A32B4Cu + 4 * i, kHandler + 4 * i);
    PutU32(0x83A32B5Cu + 4 * i, kHandler + 0x100 + 4 * i);
    Stub(kHandler + 4 * i);
    Stub(kHandler + 0x100 + 4 * i);
  }
  // State 2 with 0x100 left in d0 makes the word 0x102, and doubled that is the offset 0x204.
  PutU32(0x83A32B5Cu + 0x204, kHandler + 0x200);  // what lies 0x204 bytes into the second table
  Stub(kHandler + 0x200);
  const struct {
    uint32_t dispatcher;
    uint8_t state;
    uint32_t d0_high;
    std::vector<uint32_t> called;
  } cases[] = {{addr::CurObj_DispatchByte2_2B4C, 6, 0, {kHandler + 12}},
               {addr::CurObj_DispatchByte2_2B5C, 2, 0, {kHandler + 0x104}},
               {addr::CurObj_DispatchByte2_2B5C, 2, 0x100, {kHandler + 0x200}},
               {addr::CurObj_DispatchByte2_2B4C, 8, 0, {kHandler + 0x100}}};  // the next table's first
  for (const auto& c : cases) {
    PutU8(kSelf + 0x02, c.state);
    // Loading the state replaces only the low byte of d0, so what the caller left in the byte
    // above it takes part in the index.
    arc().SetDL(0, c.d0_high);
    EXPECT_EQ(RunOnSelf(c.dispatcher), c.called) << int(c.state);
  }
}

}  // namespace
