// The level and fade jobs, run through the job table: the level machine's rising, holding and falling with
// each kind's rules, the timed fades, the cycle, the oscillator, the wave and the textured ramp's textures.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "tests/guest/engine/jobs_test_support.h"

namespace {

using namespace jobs_test;

class JobsLevelTest : public JobsTest {};

TEST_F(JobsLevelTest, ARateFadeReachesTheCapInTheStepWhereTheFusedSumIsNotBelowIt) {
  ASSERT_EQ(Start(0, {0, 0, 0.3f}), 64u);  // rate at +8, level at +12
  const float t = 1.0f;
  RunFrame(t);
  EXPECT_EQ(F(12), std::fmaf(0.3f, t, 0.0f));
  RunFrame(t);
  RunFrame(t);
  EXPECT_EQ(State(Slot(0)), 1);
  EXPECT_EQ(F(12), std::fmaf(0.3f, t, std::fmaf(0.3f, t, 0.3f)));
  RunFrame(t);
  EXPECT_EQ(State(Slot(0)), 2);
  EXPECT_EQ(F(12), kC1) << "exactly the cap";
  RunFrame(t);
  EXPECT_EQ(State(Slot(0)), 2) << "held until cancelled";
  SetCancel(Slot(0));
  RunFrame(0.5f);
  EXPECT_EQ(F(12), std::fmaf(-0.3f, 0.5f, 1.0f)) << "falls by rate x t, fused";
}

TEST_F(JobsLevelTest, ACancelWhileRisingFallsInTheSameFrameWithTheSameTime) {
  ASSERT_EQ(Start(5, {}), 64u);  // level at +48
  RunFrame(0.5f);
  EXPECT_EQ(F(48), 0.5f);
  SetCancel(Slot(0));
  RunFrame(0.25f);
  EXPECT_EQ(State(Slot(0)), 3);
  EXPECT_EQ(F(48), 0.25f) << "not raised first: the cancel starts the fall at 0.5";
}

// A job whose cancel flag is already set at its first step goes from state 1 to state 3 without rising and,
// falling from C0, ends in that same frame.
TEST_F(JobsLevelTest, ACancelBeforeTheFirstStepEndsTheJobInThatFrame) {
  struct Case {
    int32_t kind;
    uint32_t level;
    std::vector<float> block;
  };
  const Case cases[] = {
      {0, 12, {0, 0, 0.5f}}, {3, 16, {0, 1, 1}},        {4, 36, {0, 0, 0, 0, 0, 1, 1}},
      {5, 48, {}},           {10, 0, {}},                {11, 32, {}},
      {12, 20, {1, 1}},      {13, 24, {1, 1}},           {14, 28, {1, 1}},
      {15, 32, {1}},         {16, 32, {1}},              {17, 16, {1, 0, 0, 1}},
      {18, 16, {1, 0, 0, 1}}, {19, 24, {1, 1}},          {20, 32, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    vela::GuestFill(base(), kParams, 0, 64);
    for (size_t i = 0; i < c.block.size(); ++i) PutFloat(kParams + 4 * uint32_t(i), c.block[i]);
    Init();
    PutFloat(Slot(0) + 24, kC0);  // the flicker's level keeps what the slot held
    ASSERT_EQ(Submit(c.kind, 0, kParams), 64u);
    SetCancel(Slot(0));
    const size_t draws = RandomDraws();
    RunFrame(0.5f);
    EXPECT_EQ(State(Slot(0)), 0) << "ended and freed";
    EXPECT_LE(F(c.level), kC0);
    if (c.kind >= 17 && c.kind <= 19) EXPECT_EQ(RandomDraws(), draws) << "no interval passed";
  }
}

TEST_F(JobsLevelTest, APulseHasNoHoldingFrame) {
  ASSERT_EQ(Start(12, {0.5f, 2.0f}), 64u);  // rise 0.5 s, fall 2 s, level at +20
  RunFrame(0.5f);
  EXPECT_EQ(F(20), kC1);
  EXPECT_EQ(State(Slot(0)), 2);
  RunFrame(0.5f);
  EXPECT_EQ(State(Slot(0)), 3) << "state 2 became 3 and fell in the same call sequence";
  EXPECT_EQ(F(20), 0.75f);
}

TEST_F(JobsLevelTest, AHeldPulseWaitsForItsCancel) {
  ASSERT_EQ(Start(13, {0.25f, 0.5f}), 64u);
  RunFrame(0.25f);
  RunFrame(10.0f);
  EXPECT_EQ(State(Slot(0)), 2);
  EXPECT_EQ(F(24), kC1);
  SetCancel(Slot(0));
  RunFrame(0.25f);
  EXPECT_EQ(F(24), 0.5f) << "falls by t / the fall duration";
}

TEST_F(JobsLevelTest, AVectorFadeCancelledWhileHoldingDoesNotFallThatFrame) {
  ASSERT_EQ(Start(11, {}), 64u);  // level +32, copy +36
  RunFrame(0.75f);
  EXPECT_EQ(F(36), 0.75f) << "the copy follows every rising step";
  RunFrame(0.75f);
  EXPECT_EQ(F(32), kC1);
  EXPECT_EQ(F(36), kC1);
  PutFloat(Slot(0) + 32, 0.5f);
  SetCancel(Slot(0));
  RunFrame(0.25f);
  EXPECT_EQ(State(Slot(0)), 3);
  EXPECT_EQ(F(32), kC1);
  EXPECT_EQ(F(36), kC1);
  RunFrame(0.25f);
  EXPECT_EQ(F(32), 0.75f);
  EXPECT_EQ(F(36), 0.75f);
}

TEST_F(JobsLevelTest, TimedFadesRampHoldAndFall) {
  // Kind 3: ramp 1 s, hold 0.5 s; phase +12, level +16.
  ASSERT_EQ(Start(3, {0, 1.0f, 0.5f}), 64u);
  RunFrame(0.5f);
  EXPECT_EQ(F(16), 0.5f);
  RunFrame(0.5f);
  EXPECT_EQ(State(Slot(0)), 2);
  EXPECT_EQ(F(16), kC1);
  EXPECT_EQ(F(12), kC0) << "the phase times the hold from C0";
  RunFrame(0.25f);
  EXPECT_EQ(F(12), 0.5f);
  RunFrame(0.25f);
  EXPECT_EQ(State(Slot(0)), 3);
  EXPECT_EQ(F(12), kC1);
  RunFrame(0.75f);
  EXPECT_EQ(F(16), 0.25f);
  RunFrame(0.75f);
  EXPECT_EQ(State(Slot(0)), 0);

  // A hold of 0 gives an infinite quotient: the hold ends in its first step.
  ASSERT_EQ(Start(3, {0, 1.0f, 0.0f}), 64u);
  RunFrame(1.0f);
  RunFrame(0.125f);
  EXPECT_EQ(State(Slot(0)), 3);

  // Kind 4 with a hold of C0 or less holds until cancelled, and a cancel sets the phase and level to C1.
  ASSERT_EQ(Start(4, {0, 0, 0, 0, 0, 1.0f, 0.0f}), 64u);  // ramp +20, hold +24, phase +32, level +36
  RunFrame(1.0f);
  RunFrame(5.0f);
  RunFrame(5.0f);
  EXPECT_EQ(State(Slot(0)), 2);
  PutFloat(Slot(0) + 36, 0.5f);
  SetCancel(Slot(0));
  RunFrame(0.25f);
  EXPECT_EQ(State(Slot(0)), 3);
  EXPECT_EQ(F(32), 0.75f) << "from C1, less t / ramp";
  EXPECT_EQ(F(36), 0.75f);
}

TEST_F(JobsLevelTest, ACancelledCycleRunsOnToTheEndOfItsCycle) {
  PutFloat(0x820087C8u, 1.0f);  // cycle rate
  ASSERT_EQ(Start(7, {}), 64u);
  RunFrame(1.25f);
  EXPECT_EQ(State(Slot(0)), 2);
  EXPECT_EQ(F(0), 0.25f) << "wrapped by its integer part";
  SetCancel(Slot(0));
  RunFrame(0.5f);
  EXPECT_EQ(State(Slot(0)), 3);
  EXPECT_EQ(F(0), 0.75f);
  RunFrame(0.5f);
  EXPECT_EQ(State(Slot(0)), 0) << "the unwrapped phase reached 1.25";
}

TEST_F(JobsLevelTest, ACycleCancelledAtItsFirstStepStillPassesThroughHolding) {
  PutFloat(0x820087C8u, 1.0f);
  ASSERT_EQ(Start(7, {}), 64u);
  SetCancel(Slot(0));
  RunFrame(0.5f);
  EXPECT_EQ(State(Slot(0)), 3);
  EXPECT_EQ(F(0), 0.5f);
  RunFrame(0.5f);
  EXPECT_EQ(State(Slot(0)), 0) << "a phase of exactly 1 has the integer part 1: it ends";
}

TEST_F(JobsLevelTest, AnOscillationBuildsItsEnvelopeAndWrapsItsPhase) {
  ASSERT_EQ(Start(8, {2.0f}), 64u);  // frequency +0, phase +12, envelope +16
  RunFrame(0.625f);
  EXPECT_EQ(F(16), 0.625f);
  EXPECT_EQ(F(12), 0.25f);
  RunFrame(0.625f);
  EXPECT_EQ(F(16), kC1);
  EXPECT_EQ(F(12), 0.5f);
  SetCancel(Slot(0));
  RunFrame(0.5f);
  EXPECT_EQ(F(16), 0.5f);
  EXPECT_EQ(F(12), 1.5f) << "not wrapped while falling";
  RunFrame(0.5f);
  EXPECT_EQ(State(Slot(0)), 0);
}

TEST_F(JobsLevelTest, AWaveWrapsItsPhaseOnEveryCallBesideItsLevel) {
  PutFloat(0x8201F170u, 1.0f);  // the period
  ASSERT_EQ(Start(14, {0.5f, 0.5f, 0, 0, 0.75f}), 64u);  // rise and fall 0.5 s, phase rate +16
  RunFrame(1.0f);
  EXPECT_EQ(F(32), 0.75f);
  EXPECT_EQ(F(28), kC1);
  RunFrame(1.0f);
  EXPECT_EQ(F(32), 0.5f) << "1.5 wrapped once";
  EXPECT_EQ(State(Slot(0)), 2);
  SetCancel(Slot(0));
  // The cancel transition calls the step again in the same frame: the phase advances twice.
  RunFrame(0.25f);
  EXPECT_EQ(F(32), 0.875f);
  EXPECT_EQ(F(28), 0.5f);
}

TEST_F(JobsLevelTest, ASwitchJumpsUpAndDown) {
  ASSERT_EQ(Start(20, {}), 64u);
  RunFrame(0.001f);
  EXPECT_EQ(F(32), kC1);
  EXPECT_EQ(State(Slot(0)), 2);
  SetCancel(Slot(0));
  RunFrame(0.001f);
  EXPECT_EQ(State(Slot(0)), 0);
  EXPECT_EQ(F(32), kC0);
}

TEST_F(JobsLevelTest, ATexturedRampCountsItsTimeAndReleasesItsTexturesWhenItEnds) {
  for (uint8_t held : {0, 1}) {
    SCOPED_TRACE(held);
    ClearCalls();
    ASSERT_EQ(Start(16, {1.0f}), 64u);  // rise time +0 caps the level at +32; time +36
    PutU8(Slot(0) + 40, held);
    RunFrame(0.5f);
    RunFrame(0.75f);
    EXPECT_EQ(F(32), 1.0f);
    RunFrame(0.25f);  // holding uses the time too
    EXPECT_EQ(F(36), 1.5f);
    SetCancel(Slot(0));
    RunFrame(2.0f);
    EXPECT_EQ(State(Slot(0)), 0);
    EXPECT_EQ(F(36), 3.5f);
    const auto releases = CallsTo(addr::Texture_FreeMemory);
    if (held) {
      ASSERT_EQ(releases.size(), 2u);
      EXPECT_EQ(releases[0].r3(), Slot(0) + 48);
      EXPECT_EQ(releases[1].r3(), Slot(0) + 132);
      EXPECT_EQ(U8(Slot(0) + 40), 0);
    } else {
      EXPECT_TRUE(releases.empty());
    }
  }
}

}  // namespace
