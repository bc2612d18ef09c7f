// The scene's stage props on a synthetic work RAM: the view bob, the placed and waiting images, and the
// random blinker run through its own sub-state dispatcher.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "guest/core/arc.h"
#include "guest/objects/props/routines.h"
#include "tests/guest/objects/props_fixture.h"

namespace {

using namespace props_test;

// Checks props that bob the view, take a fixed or computed place, wait for a scene step, or blink
// at random intervals. Each test seeds the object and the work RAM words a routine reads, calls
// it, and compares the fields, the recorded calls and often the full set of written bytes. Frame
// data is named through longs in guest memory, so the address a start call receives shows which
// long was followed. The blinker's fixture adds a sub-state table and a period table;
// Blinker_Enter comes first and Blinker_Update then carries on from the state it left in the
// object.
constexpr uint32_t kViewY = kRam + 0x100C, kLayerY = kRam + 0x3A, kSceneStep = kRam + 0x497;
// The screen-placed prop adds these two words to its own place, with the sums wrapping at sixteen
// bits.
constexpr uint32_t kCameraX = kRam + 0xF88, kCameraY = kRam + 0xF8C;

class PropsSceneTest : public PropsTest {
 protected:
  // The long at `at` names synthetic frame data `data`.
  void Names(uint32_t at, uint32_t data) { PutU32(at, data); }
  // Returns the A0 passed to the single start expected. With no start it returns 0 after the
  // failed count, so the list is not indexed while empty.
  uint32_t OnlyStart(uint32_t routine) {
    const auto starts = CallsTo(routine);
    EXPECT_EQ(starts.size(), 1u);
    return starts.empty() ? 0 : starts[0].a[0];
  }
};

// Only the low byte of the target word is replaced: 0x12FF with a layer word of 0x3456 becomes
// 0x1234. The high byte must therefore already be in the object.
TEST_F(PropsSceneTest, TheViewBobRestartsWithItsSpeedAndTheLayersHighByteAsTarget) {
  PutU8(kObject + 0x02, 0);
  PutU8(kObject + 0x03, 2);
  PutU16(kObject + 0x88, 0x12FF);
  PutU16(kLayerY, 0x3456);
  const auto before = Snapshot();
  Call(addr::ScrollBob_Enter);
  EXPECT_EQ(U8(kObject + 0x02), 2);
  EXPECT_EQ(U8(kObject + 0x03), 0);
  EXPECT_EQ(U16(kObject + 0x88), 0x1234);
  // Speed and acceleration are 16.16 fixed point: 0xFFFF6000 is -0.625 of a pixel per step, and
  // 0x1000 adds 0.0625 to it on each step.
  EXPECT_EQ(U32(kObject + 0x80), 0xFFFF6000u);
  EXPECT_EQ(U32(kObject + 0x84), 0x00001000u);
  ExpectOnlyObjectWrote(before);
}

// Each step adds the speed and then the acceleration. The first ten speeds run from -0xA000 to
// -0x1000 and add up to -0x37000; the eleventh is 0, after which the view climbs again with
// growing speed.
TEST_F(PropsSceneTest, TheViewBobSinksRisesPastItsTargetAndRestsThirtySteps) {
  // The restart fills in just the low byte of the target, so the high byte is set here to make the
  // whole target 0x5050.
  PutU8(kObject + 0x88, 0x50);
  PutU16(kLayerY, 0x5050);
  PutU32(kViewY, 0x50500000u);
  Call(addr::ScrollBob_Restart);
  int steps = 0;
  while (U8(kObject + 0x03) == 0 && steps < 100) {
    const auto before = Snapshot();
    Call(addr::ScrollBob_Update);
    ++steps;
    // The layer word follows the whole-pixel half of the view's long on each step, including the
    // one that puts the view back on its target.
    EXPECT_EQ(U16(kLayerY), U32(kViewY) >> 16) << steps;
    if (steps == 10) EXPECT_EQ(U32(kViewY), 0x50500000u - 0x37000u);  // 3.4375 pixels down
    if (steps == 11) EXPECT_EQ(U32(kViewY), 0x50500000u - 0x37000u);  // the speed is 0 on the 11th
    ExpectOnlyWrote(before, {{kObject, kObjectSize}, {guest::kArcRegisterBlock, guest::kArcRegisterBlockSize},
                             {kLayerY, 2}, {kViewY, 4}});
  }
  EXPECT_EQ(steps, 23);  // back at 0x5050.xx on the 22nd, past it on the 23rd
  // The comparison uses whole pixels and needs the view to be above the target, not equal to it.
  // Step 22 reaches 0x5050B000, whose high word still equals the target; step 23 would give
  // 0x50517000, so the view is set back to 0x50500000 with its fraction cleared.
  EXPECT_EQ(U32(kViewY), 0x50500000u);
  EXPECT_EQ(U16(kLayerY), 0x5050);
  EXPECT_EQ(U8(kObject + 0x1A), 30);
  // Twenty-nine rest steps leave the sub-state at 2 with the view still; the thirtieth brings back
  // sub-state 0 and the starting speed.
  for (int rest = 1; rest < 30; ++rest) Call(addr::ScrollBob_Update);
  EXPECT_EQ(U8(kObject + 0x03), 2);
  EXPECT_EQ(U32(kViewY), 0x50500000u);
  Call(addr::ScrollBob_Update);
  EXPECT_EQ(U8(kObject + 0x03), 0);
  EXPECT_EQ(U16(kObject + 0x88), 0x5050);
  EXPECT_EQ(U32(kObject + 0x80), 0xFFFF6000u);
}

// The first step moves 0x00500000 to 0x004F6000, whose high word is still above 0, so the bob
// counts as past its target and both view words drop to 0. The speed and acceleration are set by
// hand because no restart runs first.
TEST_F(PropsSceneTest, AZeroTargetIsPassedByAnyHeightOnTheFirstStep) {
  PutU16(kObject + 0x88, 0x0000);
  PutU32(kObject + 0x80, 0xFFFF6000u);
  PutU32(kObject + 0x84, 0x00001000u);
  PutU32(kViewY, 0x00500000u);
  Call(addr::ScrollBob_Update);
  EXPECT_EQ(U8(kObject + 0x03), 2);
  EXPECT_EQ(U16(kLayerY), 0);
  EXPECT_EQ(U32(kViewY), 0u);
  EXPECT_EQ(arc().DL(0), 0u);
}

// The timer word is preloaded with 5 to show that only variant 8, of those tried, sets it to 128.
// That variant starts entry 6 like any other, by the same subtraction of two.
TEST_F(PropsSceneTest, EnteringByVariantStartsEntryVariantLessTwo) {
  constexpr uint32_t kList = 0x83B477B8u, kListData = 0x40055000u;
  Names(kList, kListData);
  const struct {
    uint8_t variant, entry;
    uint16_t timer;
  } cases[] = {{2, 0, 5}, {4, 2, 5}, {7, 5, 5}, {8, 6, 128}, {9, 7, 5}};
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.variant));
    PutU8(kObject + 0x02, 0);
    PutU8(kObject + 0x21, c.variant);
    PutU16(kObject + 0x18, 5);
    const auto before = Snapshot();
    Call(addr::StageProp_EnterByVariant);
    EXPECT_EQ(U8(kObject + 0x02), 2);
    EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::CurObj_StartAnimationFromList, addr::CurObj_CullAndDispatch}));
    EXPECT_EQ(Calls()[0].a[0], kListData);
    EXPECT_EQ(Calls()[0].d[0] & 0xFF, c.entry);
    EXPECT_EQ(U16(kObject + 0x18), c.timer);
    ExpectOnlyObjectWrote(before);
  }
}

// The four rows share one outcome, state 4 becoming 6, and differ in which start routine they use
// and which fields they overwrite. The fillers tell these apart: a layer still at 0x99 or a place
// still at 0x0111, 0x0222 was left alone.
TEST_F(PropsSceneTest, TheEntryRoutinesPlaceThePropAndStartItsFrame) {
  constexpr uint32_t kData = 0x40056000u;
  const struct {
    uint32_t routine, frame_long, start;
    uint8_t variant;
    uint16_t x, y;
    uint8_t layer;
  } cases[] = {
      {addr::StageProp_EnterFrameEx, 0x83B477B4u, addr::CurObj_StartFrameEx, 0, 0x0111, 0x0222, 0x99},
      {addr::StageProp_EnterByVariant7, 0x83B477E0u, addr::CurObj_StartFrame, 7, 0x0111, 0x0222, 0},
      {addr::StageProp_EnterByVariant7, 0x83B477E4u, addr::CurObj_StartFrame, 6, 0x0111, 0x0222, 0},
      {addr::StageProp_EnterFixedPlace, 0x83B477B8u, addr::CurObj_StartAnimationFromList, 0, 1216, 1872, 0x99},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.routine << " " << int(c.variant));
    // Each long gets its own data address, for example 0x400560E0 for 0x83B477E0, so variants 7
    // and 6 can be seen to follow different longs.
    Names(c.frame_long, kData + c.frame_long % 0x100);
    PutU8(kObject + 0x02, 4);
    PutU8(kObject + 0x21, c.variant);
    PutU8(kObject + 0x10, 0x99);
    PutU8(kObject + 0x13, 0x7F);
    PutU16(kObject + 0x08, 0x0111);
    PutU16(kObject + 0x0C, 0x0222);
    const auto before = Snapshot();
    Call(c.routine);
    EXPECT_EQ(U8(kObject + 0x02), 6);
    EXPECT_EQ(OnlyStart(c.start), kData + c.frame_long % 0x100);
    EXPECT_EQ(U16(kObject + 0x08), c.x);
    EXPECT_EQ(U16(kObject + 0x0C), c.y);
    EXPECT_EQ(U8(kObject + 0x10), c.layer);
    // The fixed place also passes entry 3 in D0, clears byte 0x13 and ends by drawing the prop.
    if (c.routine == addr::StageProp_EnterFixedPlace) {
      EXPECT_EQ(Calls()[0].d[0], 3u);
      EXPECT_EQ(U8(kObject + 0x13), 0);
      EXPECT_EQ(Called().back(), addr::CurObj_CullAndDispatch);
    }
    ExpectOnlyObjectWrote(before);
  }
}

// The scene step must match exactly. Steps 2, 3 and 0xFF do not release the first prop, so a step
// that has gone by is not caught up with later. Both props are drawn on each call, waiting or not.
TEST_F(PropsSceneTest, TheWaitingPropsMoveOnlyAtTheirSceneStep) {
  constexpr uint32_t kStepOneFrame = 0x83B477D0u, kData = 0x40057000u;
  Names(kStepOneFrame, kData);
  for (uint8_t step : {uint8_t(0), uint8_t(1), uint8_t(2), uint8_t(3), uint8_t(0xFF)}) {
    SCOPED_TRACE(int(step));
    PutU8(kSceneStep, step);
    PutU8(kObject + 0x03, 0);
    PutU16(kObject + 0x08, 0x0111);
    PutU16(kObject + 0x0C, 0x0222);
    auto before = Snapshot();
    Call(addr::StageProp_AwaitSceneStep1);
    if (step == 1) {
      EXPECT_EQ(U8(kObject + 0x03), 2);
      EXPECT_EQ(U16(kObject + 0x08), 1208);
      EXPECT_EQ(U16(kObject + 0x0C), 1872);
      EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::CurObj_StartFrame, addr::CurObj_CullAndDispatch}));
      EXPECT_EQ(Calls()[0].a[0], kData);
    } else {
      EXPECT_EQ(U8(kObject + 0x03), 0);
      EXPECT_EQ(U16(kObject + 0x08), 0x0111);
      EXPECT_EQ(Called(), std::vector<uint32_t>{addr::CurObj_CullAndDispatch});
    }
    ExpectOnlyObjectWrote(before);

    // The sub-state is put back to 0 because the first routine may just have set it to 2.
    PutU8(kObject + 0x03, 0);
    before = Snapshot();
    Call(addr::StageProp_AwaitSceneStep2);
    EXPECT_EQ(U8(kObject + 0x03), step == 2 ? 2 : 0);
    EXPECT_EQ(Called(), std::vector<uint32_t>{addr::CurObj_CullAndDispatchThunk});
    ExpectOnlyObjectWrote(before);
  }
}

// Twice the look is a byte offset into the colour words, while only the low byte of that product
// chooses the frame: zero takes the first, anything else the second. That is why look 2 reads past
// the colours yet still shows the second frame.
TEST_F(PropsSceneTest, TheScreenPlacedPropTakesTheViewsPlaceAndItsLook) {
  constexpr uint32_t kColours = 0x83A332A4u, kFrames[2] = {0x83B3D748u, 0x83B3D74Cu};
  constexpr uint32_t kData = 0x40058000u;
  PutU16(kColours, 0x0011);
  PutU16(kColours + 2, 0x0022);
  PutU16(kColours + 4, 0x0EEE);  // the datum after the table
  Names(kFrames[0], kData);
  Names(kFrames[1], kData + 0x100);
  PutU16(kCameraX, 0x0400);
  PutU16(kCameraY, 0xFF00);
  const struct {
    uint8_t look;
    uint16_t colour;
    uint32_t frame;
  } cases[] = {{0, 0x0011, kData}, {1, 0x0022, kData + 0x100}, {2, 0x0EEE, kData + 0x100},
               {0x80, 0x0ABC, kData}};  // twice 0x80: word 0x100 for the colour, byte 0 for the frame
  PutU16(kColours + 0x100, 0x0ABC);  // what lies 0x100 bytes into the data
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.look));
    PutU8(kObject + 0x02, 0);
    PutU8(kObject + 0x46, c.look);
    PutU16(kObject + 0x16, 0x0555);
    PutU16(kObject + 0x08, 0x0010);
    PutU16(kObject + 0x0C, 0x0120);
    const auto before = Snapshot();
    Call(addr::StageProp_EnterScreenPlaced);
    EXPECT_EQ(U8(kObject + 0x02), 2);
    EXPECT_EQ(U8(kObject + 0x10), 0);
    // 0x0010 plus 0x0400 gives 0x0410; below, 0x0120 plus 0xFF00 wraps to 0x0020, as if 0x0100
    // were subtracted.
    EXPECT_EQ(U16(kObject + 0x08), 0x0410);
    EXPECT_EQ(U16(kObject + 0x0C), 0x0020);
    EXPECT_EQ(U8(kObject + 0x13), 1);
    EXPECT_EQ(U8(kObject + 0x12), c.look);
    EXPECT_EQ(U16(kObject + 0x16), c.colour);
    EXPECT_EQ(OnlyStart(addr::CurObj_StartFrame), c.frame);
    ExpectOnlyObjectWrote(before);
  }
}

// State 0 runs the set-up and goes on to the drawing dispatch within the same call. In state 2
// only the dispatch is left, so a place changed from outside, 0x0777 here, is kept.
TEST_F(PropsSceneTest, TheSelfPlacingPropsSetUpOnceAndThenOnlyDraw) {
  const struct {
    uint32_t routine, frame_long;
    uint16_t x, y;
  } cases[] = {{addr::StageProp_SelfPlaceA, 0x83B477E8u, 248, 64}, {addr::StageProp_SelfPlaceB, 0x83B477ECu, 192, 192}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.routine);
    Names(c.frame_long, 0x40059000u + c.frame_long % 0x100);
    PutU8(kObject + 0x02, 0);
    PutU16(kObject + 0x08, 0);
    auto before = Snapshot();
    Call(c.routine);
    EXPECT_EQ(U8(kObject + 0x02), 2);
    EXPECT_EQ(U8(kObject + 0x25), 0xFF);
    EXPECT_EQ(U8(kObject + 0x10), 2);
    EXPECT_EQ(U16(kObject + 0x08), c.x);
    EXPECT_EQ(U16(kObject + 0x0C), c.y);
    EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::CurObj_StartFrame, addr::CurObj_DispatchByte22}));
    EXPECT_EQ(Calls()[0].a[0], 0x40059000u + c.frame_long % 0x100);
    ExpectOnlyObjectWrote(before);
    PutU16(kObject + 0x08, 0x0777);
    before = Snapshot();
    Call(c.routine);
    EXPECT_EQ(Called(), std::vector<uint32_t>{addr::CurObj_DispatchByte22});
    EXPECT_EQ(U16(kObject + 0x08), 0x0777);
    ExpectOnlyObjectWrote(before);
  }
}

// The blinker, with its sub-state table naming its two routines as the game's data does.
constexpr uint32_t kBlinkFrames = 0x83B477D4u, kBlinkFrameList = 0x4005A000u;
constexpr uint32_t kPeriods = 0x83A3330Cu, kSubStates = 0x83A332A8u;

class PropsBlinkerTest : public PropsSceneTest {
 protected:
  void SetUp() override {
    PropsSceneTest::SetUp();
    Names(kBlinkFrames, kBlinkFrameList);
    // This address is also the word just after the screen-placed prop's colours, 0x83A332A4 plus
    // 4, which that test overwrites. The table is written again for each blinker test.
    PutU32(kSubStates, addr::Blinker_PickPeriod);
    PutU32(kSubStates + 4, addr::Blinker_CountAndToggle);
    // The eight periods are all different, so a period identifies its entry. Entry 2 holds the 0
    // that the long-period test needs.
    const uint8_t periods[8] = {3, 1, 0, 5, 2, 7, 4, 6};
    for (uint32_t i = 0; i < 8; ++i) PutU8(kPeriods + i, periods[i]);
  }
  // One logic step; the image the step showed (the last started).
  uint32_t Step(uint32_t routine) {
    // The step that picks a period starts an image twice, so the last start is the one left
    // showing. 99 stands for no start and matches neither image number, 0 or 1.
    Call(routine);
    const auto starts = CallsTo(addr::CurObj_StartAnimationFromList);
    EXPECT_FALSE(starts.empty());
    return starts.empty() ? 99 : starts.back().d[0] & 0xFF;
  }
};

// Periods of 3, 1 and 5 cover steps 1 to 9, the picking step being the first of its own period.
// Image 1 returns on step 10 with a fourth draw; the queue is empty by then, so the stub gives 0
// and the period is 3 again.
TEST_F(PropsBlinkerTest, EachImageIsShownForItsRandomPeriod) {
  PutU8(kObject + 0x11, 1);
  Random({0x00, 0xF9, 0x0B});  // periods 3, 1 and 5 (masked to 3)
  std::vector<uint32_t> shown{Step(addr::Blinker_Enter)};
  EXPECT_EQ(U8(kObject + 0x02), 2);
  EXPECT_EQ(U8(kObject + 0x12), 1);
  EXPECT_EQ(CallsTo(addr::CurObj_CullAndDispatch).size(), 2u);  // the picking step draws twice
  while (shown.size() < 11) shown.push_back(Step(addr::Blinker_Update));
  EXPECT_EQ(shown, (std::vector<uint32_t>{0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 1}));
  EXPECT_EQ(draws_, 4);  // one draw per period: the fourth began on step 10
}

// The count is a byte taken down before it is tested, so 0 wraps to 0xFF and needs 256 steps to
// come back to 0. Blinker_Enter is the first of them, which is why the count starts at 1.
TEST_F(PropsBlinkerTest, APeriodOfZeroLastsTwoHundredFiftySixSteps) {
  Random({0x02});
  int steps = 1;
  Step(addr::Blinker_Enter);
  while (U8(kObject + 0x80) == 0 && steps < 300) {
    const auto before = Snapshot();
    Step(addr::Blinker_Update);
    ++steps;
    EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::CurObj_StartAnimationFromList, addr::CurObj_CullAndDispatch}));
    ExpectOnlyObjectWrote(before);
  }
  EXPECT_EQ(steps, 256);
  EXPECT_EQ(draws_, 1);
}

// State 2 selects the long at offset 4. The address stored there is a stub's own, so the recorded
// call shows that the table was followed.
TEST_F(PropsBlinkerTest, TheCallWrapperRunsItsDispatcher) {
  constexpr uint32_t kTable = 0x83A332F0u, kRoutine = 0x82F42000u;
  PutU32(kTable + 4, kRoutine);
  Stub(kRoutine);
  PutU8(kObject + 0x02, 2);
  Call(addr::CurObj_DispatchByte2_32F0Call);
  EXPECT_EQ(Called(), std::vector<uint32_t>{kRoutine});
}

}  // namespace
