// Flyers and drifters on a synthetic object: the flyer's facing, start delay, launch and climb with its
// unsigned top-speed compare; the drifter's frame odds, timers and life; the runners and the free state.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/guest/objects/scene_fixture.h"

namespace {

using namespace pugil::testing::scene_objects;

// Fills the flyer and drifter tables with values that reveal their index, queues random bytes and
// checks which entries the routines pick. A flyer goes from facing and start delay to launch,
// climb and pause; a drifter picks a frame, launches and lives until its timer runs out. Both keep
// the state in +0x02, the sub-state in +0x03, a timer in +0x1A and their speeds and accelerations
// in the words from +0x3C. The tables lie back to back, so an index past the end of one reads the
// next.
constexpr uint32_t kStartDelays = 0x83A32DBCu, kFacings = 0x83A32DCCu, kPauses = 0x83A32DFCu;
constexpr uint32_t kFlyerAccelX = 0x83A32DDCu, kFlyerVelX = 0x83A32DE4u, kFlyerVelY = 0x83A32DECu;
constexpr uint32_t kLayerTimers = 0x83A32E0Cu, kLives = 0x83A32E54u;
constexpr uint32_t kDrifterAccelY = 0x83A32E14u, kDrifterAccelX = 0x83A32E24u;
constexpr uint32_t kDrifterVelY = 0x83A32E34u, kDrifterVelX = 0x83A32E44u;
constexpr uint32_t kFlyerListLong = 0x83B44464u, kFrameLongs = 0x83B44474u;
constexpr uint32_t kFlyerList = 0x83B70000u, kFrames = 0x83B71000u;
constexpr uint32_t kHandler = 0x82F30000u;

class SceneFlyersDriftersTest : public SceneObjectTest {
 protected:
  void SetUp() override {
    SceneObjectTest::SetUp();
    for (uint32_t i = 0; i < 16; ++i) {
      PutU8(kStartDelays + i, uint8_t(i == 4 ? 0 : 10 + i));
      PutU8(kFacings + i, uint8_t(i & 3));
      PutU8(kPauses + i, uint8_t(40 + i));
    }
    for (uint32_t i = 0; i < 4; ++i) {
      PutU16(kFlyerAccelX + 2 * i, uint16_t(i + 1));
      PutU16(kFlyerVelX + 2 * i, uint16_t(0x100 * (i + 1)));
    }
    for (uint32_t i = 0; i < 8; ++i) {
      PutU16(kFlyerVelY + 2 * i, uint16_t(0x80 + i));
      PutU8(kLayerTimers + i, uint8_t(i));
      PutU8(kLives + i, uint8_t(i == 0 ? 0 : 5 * i));
      PutU16(kDrifterAccelY + 2 * i, uint16_t(0x10 + i));
      PutU16(kDrifterAccelX + 2 * i, uint16_t(0x20 + i));
      PutU16(kDrifterVelY + 2 * i, uint16_t(0x30 + i));
      PutU16(kDrifterVelX + 2 * i, uint16_t(0x40 + i));
    }
    PutU32(kFlyerListLong, kFlyerList);
    PutU32(kFrameLongs, kFrames);
    PutU32(kFrameLongs + 4, kFrames + 0x100);
  }
};

TEST_F(SceneFlyersDriftersTest, TheFlyerTakesAFacingWaitsAndStartsItsAnimation) {
  // Each draw keeps its low four bits: 0x27 gives entry 7, facing 7 & 3 = 3, and 0x03 gives entry
  // 3, a delay of 10 + 3 = 13.
  RandomBytes({0x27, 0x03});
  RunOnSelf(addr::Flyer_PickFacing);
  EXPECT_EQ(U8(kSelf + 0x03), 2);
  EXPECT_EQ(U8(kSelf + 0x10), 4);
  EXPECT_EQ(U8(kSelf + 0x11), 3);
  EXPECT_EQ(U8(kSelf + 0x1A), 13);
  PutU8(kSelf + 0x02, 2);
  for (int i = 1; i < 13; ++i) EXPECT_EQ(RunOnSelf(addr::Flyer_AwaitStart), std::vector<uint32_t>{});
  EXPECT_EQ(RunOnSelf(addr::Flyer_AwaitStart), std::vector<uint32_t>{addr::CurObj_StartAnimationByFacing});
  EXPECT_EQ(CallsTo(addr::CurObj_StartAnimationByFacing).at(0).a[0], kFlyerList);
  EXPECT_EQ(U8(kSelf + 0x02), 4);
  EXPECT_EQ(U8(kSelf + 0x03), 0);
}

TEST_F(SceneFlyersDriftersTest, AStartDelayOfZeroLasts256Frames) {
  // The draw of 4 takes the entry that holds 0. The count is lowered before it is tested, so the
  // byte goes from 0 to 255 and is 0 again only after 256 calls.
  RandomBytes({0, 4});
  RunOnSelf(addr::Flyer_PickFacing);
  int frames = 0;
  while (U8(kSelf + 0x03) == 2 && frames < 1000) {
    RunOnSelf(addr::Flyer_AwaitStart);
    ++frames;
  }
  EXPECT_EQ(frames, 256);
}

TEST_F(SceneFlyersDriftersTest, TheLaunchTakesItsSpeedsByFacing) {
  const struct {
    uint8_t facing;
    uint16_t vx, ax;
  } cases[] = {{0, 0x100, 1}, {3, 0x400, 4}, {4, 0x80, 0x100}};  // 4: the first words of the next tables
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.facing));
    PutU8(kSelf + 0x03, 0);
    PutU8(kSelf + 0x11, c.facing);
    PutU16(kSelf + 0x3C, 0x7777);
    PutU16(kSelf + 0x40, 0x7777);
    // 0x0B & 0x0E = 10 bytes is word 5, so the vertical speed is 0x80 + 5 = 0x85 whatever the
    // facing.
    RandomBytes({0x0B});
    arc().SetDL(0, 0);
    const auto before = Snapshot();
    RunOnSelf(addr::Flyer_Launch);
    EXPECT_EQ(U8(kSelf + 0x03), 2);
    EXPECT_EQ(U16(kSelf + 0x3E), 0x85);
    EXPECT_EQ(U16(kSelf + 0x3C), c.vx);
    EXPECT_EQ(U16(kSelf + 0x40), c.ax);
    ExpectWroteOnly(before, {{kSelf + 0x03, 1}, {kSelf + 0x3C, 6}});
  }
}

TEST_F(SceneFlyersDriftersTest, TheClimbRisesBySixUntilTheUnsignedCompareMakesItTopSpeed) {
  // The speed gains 6, then a result of 0x300 or more, read as unsigned, becomes 0x400. So 0x2F9
  // gives 0x2FF and stays, while 0x2FA gives 0x300 and jumps. 0xFFF9 is -7 and gives -1, which
  // reads as 0xFFFF and jumps too; 0xFFFA wraps to 0 and stays.
  const struct {
    uint16_t before, after;
  } cases[] = {{0, 6}, {0xFFFA, 0}, {0xFFF9, 0x400}, {0x2F9, 0x2FF}, {0x2FA, 0x400}, {0x400, 0x400}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.before);
    PutU16(kSelf + 0x3E, c.before);
    PutU32(kSelf + 0x0C, 0x00100000u);
    PutU32(kSelf + 0x08, 0x00200000u);
    PutU16(kSelf + 0x3C, 0x0010);
    PutU16(kSelf + 0x40, 0x0030);
    RunOnSelf(addr::Flyer_Move);
    EXPECT_EQ(U16(kSelf + 0x3E), c.after);
    // The position has 16 fraction bits and the speed 8, hence the shift by 8 after the sign
    // extension: a speed of 6 adds 0x600. The speed applied is the one after the gain.
    EXPECT_EQ(U32(kSelf + 0x0C), 0x00100000u + (uint32_t(int32_t(int16_t(c.after))) << 8));
    EXPECT_EQ(U16(kSelf + 0x3C), uint16_t(-0x20));  // the deceleration crosses 0
    EXPECT_EQ(U32(kSelf + 0x08), 0x00200000u - 0x2000u);
  }
  RandomBytes({0x1F});
  PutU8(kSelf + 0x03, 2);
  RunOnSelf(addr::Flyer_PickPause);
  EXPECT_EQ(U8(kSelf + 0x03), 4);
  EXPECT_EQ(U8(kSelf + 0x1A), 55);
}

TEST_F(SceneFlyersDriftersTest, TheDrifterTakesTheSecondFrameOnEvenLowDraws) {
  for (uint8_t n = 0; n < 32; ++n) {
    SCOPED_TRACE(int(n));
    PutU8(kSelf + 0x02, 0);
    arc().SetDL(1, 0);
    // The top three bits are set in every draw and must be ignored. Bits 4 and 0 decide, and both
    // must be 0 for the second frame, which makes 8 draws in 32. The second byte, 0x0D & 7 = 5,
    // picks the timer kept in +0x1B.
    RandomBytes({uint8_t(n | 0xE0), 0x0D});
    RunOnSelf(addr::Drifter_Init);
    const bool second = n < 16 && n % 2 == 0;
    EXPECT_EQ(CallsTo(addr::CurObj_StartFrame).at(0).a[0], second ? kFrames + 0x100 : kFrames);
    EXPECT_EQ(U8(kSelf + 0x02), 2);
    EXPECT_EQ(U8(kSelf + 0x10), 4);
    EXPECT_EQ(U8(kSelf + 0x1B), 5);
  }
}

TEST_F(SceneFlyersDriftersTest, TheDrifterLaunchesAndItsLifeEndsTheState) {
  for (uint32_t i = 0; i < 3; ++i) {
    PutU32(0x83A32E74u + 4 * i, i == 0 ? addr::Drifter_Launch : i == 1 ? addr::Drifter_Move : kHandler);
  }
  Stub(kHandler);
  PutU8(kSelf + 0x02, 2);
  PutU8(kSelf + 0x03, 0);
  PutU8(kSelf + 0x10, 4);
  PutU8(kSelf + 0x1B, 3);
  // One 0x02 is a byte index and picks the life, 5 * 2 = 10. The other four draws are byte offsets
  // into word tables, so 2, 4, 6 and 8 pick entries 1 to 4 for x speed, y speed, x acceleration
  // and y acceleration.
  RandomBytes({0x02, 0x02, 0x04, 0x06, 0x08});
  arc().SetDL(0, 0);
  EXPECT_EQ(RunOnSelf(addr::Drifter_Main),
            (std::vector<uint32_t>{addr::Arcade_RandomByte, addr::Arcade_RandomByte, addr::Arcade_RandomByte,
                                   addr::Arcade_RandomByte, addr::Arcade_RandomByte, addr::CurObj_StepAnimation,
                                   addr::CurObj_CullAndDispatch}));
  EXPECT_EQ(U16(kSelf + 0x3C), 0x41);
  EXPECT_EQ(U16(kSelf + 0x3E), 0x32);
  EXPECT_EQ(U16(kSelf + 0x40), 0x23);
  EXPECT_EQ(U16(kSelf + 0x42), 0x14);
  EXPECT_EQ(U8(kSelf + 0x1A), 9);  // a life of 10, already counted once
  int frames = 1;
  while (U8(kSelf + 0x02) == 2 && frames < 1000) {
    arc().SetDL(0, 0);
    EXPECT_EQ(RunOnSelf(addr::Drifter_Main),
              (std::vector<uint32_t>{addr::CurObj_AccelerateAndMove, addr::CurObj_StepAnimation,
                                     addr::CurObj_CullAndDispatch}));
    ++frames;
    // The timer of 3 is also counted on the launch frame, so +0x10 keeps its 4 on frames 1 and 2
    // and is 0 from frame 3.
    EXPECT_EQ(U8(kSelf + 0x10), frames < 3 ? 4 : 0) << frames;
  }
  EXPECT_EQ(frames, 10);
  EXPECT_EQ(U8(kSelf + 0x02), 4);
  EXPECT_EQ(U8(kSelf + 0x03), 0);
}

TEST_F(SceneFlyersDriftersTest, ADrawSelectorTimerOfZeroNeverClearsTheSelector) {
  Stub(kHandler);
  PutU32(0x83A32E74u, kHandler);
  PutU8(kSelf + 0x03, 0);
  PutU8(kSelf + 0x10, 4);
  // Here 0 means no timer: the byte must stay 0 and not wrap to 255 as the start delay does. The
  // life of 100 outlasts the 20 runs.
  PutU8(kSelf + 0x1B, 0);
  PutU8(kSelf + 0x1A, 100);
  for (int i = 0; i < 20; ++i) {
    arc().SetDL(0, 0);
    RunOnSelf(addr::Drifter_Main);
  }
  EXPECT_EQ(U8(kSelf + 0x10), 4);
  EXPECT_EQ(U8(kSelf + 0x1B), 0);
}

TEST_F(SceneFlyersDriftersTest, TheCulledRunnerTestsTheViewOnItsSlotsFrames) {
  PutU32(0x83A32E64u, kHandler);
  Stub(kHandler);
  // The view is tested when the step counter plus D7 is a multiple of 8: 3 + 5 = 8 passes, 3 + 4 =
  // 7 does not, and 0xFF + 0x01 carries out of the byte and passes. Objects with different D7
  // values can so take the test on different frames.
  const struct {
    uint8_t step, d7;
    bool tested;
  } cases[] = {{0, 0, true}, {3, 5, true}, {3, 4, false}, {0xFF, 0x01, true}, {0x10, 0x08, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.step) << " + " << int(c.d7));
    PutU8(kStepCounter, c.step);
    PutU8(kSelf + 0x03, 0);
    arc().SetDL(0, 0);
    arc().SetDL(7, 0x1200u | c.d7);
    std::vector<uint32_t> expected = {kHandler};
    if (c.tested) expected.push_back(addr::CurObj_LeaveWhenOffScreen);
    expected.insert(expected.end(), {addr::CurObj_StepAnimation, addr::CurObj_CullAndDispatch});
    EXPECT_EQ(RunOnSelf(addr::Flyer_MainCulled), expected);
    EXPECT_EQ(arc().DL(7), 0x1200u | c.d7);
  }
}

TEST_F(SceneFlyersDriftersTest, TheRunnersAndTheFreeState) {
  EXPECT_EQ(RunOnSelf(addr::Drifter_Move), std::vector<uint32_t>{addr::CurObj_AccelerateAndMove});
  EXPECT_EQ(RunOnSelf(addr::Obj_FreeState), std::vector<uint32_t>{addr::CurObj_FreeSelf});
  // The room is the number of entries in a table, and the helper also runs the state just past
  // them. Some tables adjoin: the word after the four of Drifter_RunStateA, at 0x83A32E8C, is the
  // first of Drifter_RunStateB. The helper fills each table before it runs it, so the overlap does
  // not upset later cases.
  const struct {
    uint32_t dispatcher, table, byte, room;
  } cases[] = {{addr::Flyer_RunState, 0x83A32DACu, 0x02, 4},    {addr::Flyer_RunSubStateA, 0x83A32E5Cu, 0x03, 2},
               {addr::Flyer_RunSubStateB, 0x83A32E6Cu, 0x03, 2}, {addr::Drifter_RunStateA, 0x83A32E7Cu, 0x02, 4},
               {addr::Drifter_RunStateB, 0x83A32E8Cu, 0x02, 4}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.dispatcher);
    ExpectDispatchesWithin(c.dispatcher, c.table, c.byte, c.room);
  }
}

}  // namespace
