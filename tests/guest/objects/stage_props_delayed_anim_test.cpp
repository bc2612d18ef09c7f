// The delayed animation object on a synthetic work RAM: the hidden delay, the first animation's 50 shown
// steps, and the second animation played to its last frame.
#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "guest/core/arc.h"
#include "tests/guest/objects/stage_props_fixture.h"

namespace {

namespace addr = guest::addr;
using stage_props_test::kObject;

// Follows one object through its whole life and counts, for each state, the steps spent and the
// steps drawn. Byte 0x02 picks the phase and byte 0x03 the sub-state within it, so a pair of
// values names each stretch: (0, 0) start, (0, 2) hidden wait, (2, 0) first animation, (2, 2)
// second animation. The stubs keep the started entries and the frames since the last start, from
// which the end of the second animation is made.
constexpr uint32_t kList = 0x40050000u, kLater = 0x82F40000u;

class StagePropsDelayedAnimTest : public stage_props_test::StagePropsTest {
 protected:
  void SetUp() override {
    StagePropsTest::SetUp();
    LayJumpTable(0x83A342B4u, {addr::CurObj_DispatchByte3_42A4, addr::DelayedAnimObject_ShownStep, kLater});
    LayJumpTable(0x83A342A4u, {addr::DelayedAnimObject_Start, addr::DelayedAnimObject_Wait});
    LayJumpTable(0x83A342ACu, {addr::DelayedAnimObject_Play, addr::CurObj_AnimateToEndThenAdvance});
    PutU32(0x83B5218Cu, kList);
    Stub(kLater);
    Stub(addr::CurObj_DispatchByte22);
    Stub(addr::CurObj_StartAnimationFromList, [this](vela::PPCContext&, uint8_t*) {
      EXPECT_EQ(arc().A(0), kList);
      entries_.push_back(arc().DL(0));
      // Counting afresh at each start keeps the first animation's steps out of the second's
      // length.
      frames_ = 0;
    });
    Stub(addr::CurObj_StepAnimation, [this](vela::PPCContext&, uint8_t*) {
      ++frames_;
      // The last-frame bit is held back until two entries have started, so the 50 steps of the
      // first animation pass frame 4 without ending.
      PutU8(kObject + 0x14, entries_.size() == 2 && frames_ == last_ ? 0x80 : 0x00);
    });
  }
  // Runs steps until the routine and sub-state change; answers the number of steps and of drawn steps.
  std::pair<uint32_t, uint32_t> RunWhileIn(uint8_t routine, uint8_t sub_state) {
    uint32_t steps = 0, drawn = 0;
    // The step that changes the state is counted in the state it leaves. The limit of 200 stops a
    // state that never changes.
    while (U8(kObject + 0x02) == routine && U8(kObject + 0x03) == sub_state && steps < 200) {
      RunRoot(addr::CurObj_DispatchByte2_42B4);
      ++steps;
      // Recorded calls cover one root run, so the draws are added up step by step.
      drawn += uint32_t(CallsTo(addr::CurObj_DispatchByte22).size());
    }
    return {steps, drawn};
  }
  std::vector<uint32_t> entries_;
  uint32_t frames_ = 0, last_ = 4;
};

TEST_F(StagePropsDelayedAnimTest, TheObjectHidesTwentyStepsShowsFiftyThenPlaysItsSecondAnimationToTheEnd) {
  const auto before = Snapshot();
  EXPECT_EQ(RunWhileIn(0, 0), (std::pair<uint32_t, uint32_t>{1, 0}));
  EXPECT_EQ(U8(kObject + 0x25), 0xFF);
  EXPECT_EQ(entries_, std::vector<uint32_t>{0});
  EXPECT_EQ(RunWhileIn(0, 2), (std::pair<uint32_t, uint32_t>{20, 0}));  // hidden
  EXPECT_EQ(RunWhileIn(2, 0), (std::pair<uint32_t, uint32_t>{50, 50}));
  // Entry 1 was started by the fiftieth shown step itself, before sub-state 2 first ran.
  EXPECT_EQ(entries_, (std::vector<uint32_t>{0, 1}));
  EXPECT_EQ(RunWhileIn(2, 2), (std::pair<uint32_t, uint32_t>{4, 4}));  // the step landing on the last frame
  EXPECT_EQ(U8(kObject + 0x02), 4);
  EXPECT_EQ(U8(kObject + 0x03), 0);
  RunRoot(addr::CurObj_DispatchByte2_42B4);
  EXPECT_EQ(CallsTo(kLater).size(), 1u);
  ExpectOnlyObjectWrote(before);
}

TEST_F(StagePropsDelayedAnimTest, AnAnimationWhoseFirstStepLandsOnItsLastFrameAdvancesAtOnce) {
  PutU8(kObject + 0x02, 2);
  PutU8(kObject + 0x03, 2);
  // Two entries tell the stub that the second animation is playing; with `last_` at 1 its first
  // step raises the last-frame bit.
  entries_ = {0, 1};
  last_ = 1;
  Call(addr::CurObj_AnimateToEndThenAdvance);
  EXPECT_EQ(U8(kObject + 0x02), 4);
  EXPECT_EQ(U8(kObject + 0x03), 0);
}

}  // namespace
