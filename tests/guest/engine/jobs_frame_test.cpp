// The job table's per-frame run: jobs step within the frame's budget and are freed when finished, and the
// ripple field runs its wave steps while it moves.
#include <gtest/gtest.h>

#include "tests/guest/engine/jobs_test_support.h"

namespace {

using namespace jobs_test;

class JobsFrameTest : public JobsTest {};

TEST_F(JobsFrameTest, AnIdleRunOnlyCountsTheFrameAndResetsTheAccumulator) {
  Init();
  PutU32(kQueue + jobs::kFieldTouched, 5);
  PutFloat(kQueue + jobs::kAccumulator, 3.0f);
  auto snap = Snapshot();
  RunFrame(1.0f / 60);
  EXPECT_EQ(U32(kTable + jobs::kParamFrameCounter), 1u);
  EXPECT_EQ(U32(kQueue + jobs::kFieldTouched), 0u);
  EXPECT_EQ(Float(kQueue + jobs::kAccumulator), kC0);
  EXPECT_TRUE(snap.ChangesOutside({{kTable + jobs::kParamFrameCounter, 4},
                                   {kQueue + jobs::kFieldTouched, 4},
                                   {kQueue + jobs::kAccumulator, 4},
                                   {GuestTest::kStackTop - GuestTest::kStackSize, GuestTest::kStackSize}})
                  .empty());
}

TEST_F(JobsFrameTest, ABudgetAtTheFloorStepsNothingButFreesFinishedSlots) {
  Init();
  ASSERT_EQ(Submit(10), 64u);
  ASSERT_EQ(Submit(10), 65u);
  SetState(Slot(1), 4);
  RunFrame(kC0);
  EXPECT_EQ(State(Slot(0)), 1) << "not stepped";
  EXPECT_EQ(Float(Slot(0)), kC0);
  EXPECT_EQ(State(Slot(1)), 0) << "freed without a step";
  RunFrame(-1.0f);
  EXPECT_EQ(State(Slot(0)), 1);
}

TEST_F(JobsFrameTest, AJobUsesOneFrameOfTimePerRunAndEndsAfterItsCancel) {
  Init();
  ASSERT_EQ(Submit(10), 64u);  // a level fade: rises by the frame time up to C1
  RunFrame(0.25f);
  EXPECT_EQ(Float(Slot(0)), 0.25f);
  RunFrame(0.5f);
  EXPECT_EQ(Float(Slot(0)), 0.75f);
  RunFrame(0.5f);
  EXPECT_EQ(Float(Slot(0)), kC1);
  EXPECT_EQ(State(Slot(0)), 2);
  SetCancel(Slot(0));
  // The cancel turns it to falling and it falls in that same frame.
  RunFrame(0.75f);
  EXPECT_EQ(State(Slot(0)), 3);
  EXPECT_EQ(Float(Slot(0)), 0.25f);
  RunFrame(0.5f);
  EXPECT_EQ(State(Slot(0)), 0) << "finished and freed in the same run";
  EXPECT_EQ(Float(Slot(0)), -0.25f) << "the last value may lie below the floor";
  EXPECT_EQ(Handle(Slot(0)), 128u);
}

TEST_F(JobsFrameTest, AStepThatNeitherUsesTimeNorMovesEndsTheSlotsTurn) {
  struct Case {
    const char* name;
    int32_t kind, state;
  };
  const Case cases[] = {
      {"a state no kind has", 10, 7},
      {"a negative state", 10, -3},
      {"a kind outside the table", 25, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Init();
    ASSERT_EQ(Submit(10), 64u);
    PutU32(Slot(0) + jobs::kSlotKind, uint32_t(c.kind));
    SetState(Slot(0), c.state);
    RunFrame(0.5f);  // returns
    EXPECT_EQ(State(Slot(0)), c.state);
  }
}

TEST_F(JobsFrameTest, ImpulsesStartTheFieldAndItStopsOnceEverythingIsZero) {
  Init();
  SetHeight(0, 5, 5, 64);
  PutU32(kQueue + jobs::kFieldTouched, 0);
  // Touched by a job: the field starts moving with this frame's time, 0.25, one wave step.
  PutFloat(jobs::kC1, 1.0f);
  Submit(10);  // keeps a job alive; it touches nothing
  PutU32(kQueue + jobs::kStillFlag, 0);
  RunFrame(0.25f);
  // One step: the neighbours in the other page get 64 / 4 = 16, damped by 0.5 to 8; the centre itself
  // (0 in the other page, whose neighbours are 0) stays 0.
  EXPECT_EQ(U32(kQueue + jobs::kCurrentPage), 1u);
  EXPECT_EQ(Height(1, 5, 6), 8);
  EXPECT_EQ(Height(1, 6, 5), 8);
  EXPECT_EQ(Height(1, 4, 5), 8);
  EXPECT_EQ(Height(1, 5, 4), 8);
  EXPECT_EQ(Height(1, 5, 5), 0);
  EXPECT_EQ(U32(kQueue + jobs::kStillFlag), 0u);
  EXPECT_EQ(Float(kQueue + jobs::kAccumulator), 0.0f);
}

TEST_F(JobsFrameTest, ALongFrameAddsAtMostC1AndRunsWholeStepsOnly) {
  Init();
  PutU32(kQueue + jobs::kStillFlag, 0);
  SetHeight(0, 10, 10, 30000);  // keeps the field moving for many steps
  PutFloat(kQueue + jobs::kAccumulator, 0.125f);
  RunFrame(5.0f);  // 0.125 + C1 (1.0) = 1.125: four steps of 0.25, 0.125 left
  EXPECT_FLOAT_EQ(Float(kQueue + jobs::kAccumulator), 0.125f);
  EXPECT_EQ(U32(kQueue + jobs::kCurrentPage), 0u) << "four flips";
}

TEST_F(JobsFrameTest, TheBorderIsReadAsANeighbourButOnlyDamped) {
  Init();
  SetHeight(0, 0, 5, 40);  // column 0: border
  PutU32(kQueue + jobs::kStillFlag, 0);
  RunFrame(0.25f);
  EXPECT_EQ(Height(1, 1, 5), 5) << "40 / 4 = 10, damped to 5";
  EXPECT_EQ(Height(1, 0, 5), 0) << "the other page's border is only damped (0)";
  EXPECT_EQ(Height(0, 0, 5), 40) << "the old page is not touched";
}

TEST_F(JobsFrameTest, SmallHeightsDampToZeroAndTheFieldComesToRest) {
  Init();
  SetHeight(1, 7, 7, 1);  // in the page the step writes: 1 x 0.5 truncates to 0
  PutU32(kQueue + jobs::kStillFlag, 0);
  RunFrame(0.25f);
  EXPECT_EQ(Height(1, 7, 7), 0);
  EXPECT_EQ(U32(kQueue + jobs::kStillFlag), 1u) << "every sum and every damped height was zero";
  RunFrame(0.25f);
  EXPECT_EQ(U32(kQueue + jobs::kCurrentPage), 1u) << "a still field takes no step";
  EXPECT_EQ(Float(kQueue + jobs::kAccumulator), kC0);
}

TEST_F(JobsFrameTest, HeightsWrapInSixteenBits) {
  Init();
  // Four neighbours of 32,767 sum to 131,068: a quarter is 32,767; minus -32,768 in the other page wraps.
  for (auto [x, y] : {std::pair{4u, 5u}, {6u, 5u}, {5u, 4u}, {5u, 6u}}) SetHeight(0, x, y, 32767);
  SetHeight(1, 5, 5, -32768);
  PutU32(kQueue + jobs::kStillFlag, 0);
  PutFloat(jobs::kDamping, 1.0f);
  RunFrame(0.25f);
  EXPECT_EQ(Height(1, 5, 5), int16_t(uint16_t(32767 + 32768)));
}

TEST_F(JobsFrameTest, AWaveStepThatOwesNoTimeDoesNotHang) {
  for (float step : {0.0f, -1.0f}) {
    SCOPED_TRACE(step);
    Init();
    PutFloat(jobs::kWaveStepTime, step);
    SetHeight(0, 3, 3, 100);
    PutU32(kQueue + jobs::kStillFlag, 0);
    RunFrame(0.5f);  // returns
    EXPECT_EQ(U32(kQueue + jobs::kCurrentPage), 1u) << "one step ran, and it lowered nothing";
  }
}

}  // namespace
