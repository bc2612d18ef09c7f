// The random-signal jobs, run through the job table with the game's random generator scripted: the random
// pick's one draw per catch-up, the flicker's two chance-and-amplitude pairs, and the wander's glide, mode
// choice and second value.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/guest/engine/jobs_test_support.h"

namespace {

using namespace jobs_test;

constexpr uint32_t kFractionScale = 0x8201ED14u;
constexpr uint32_t kTargetScale = 0x8201ED20u;
constexpr uint32_t kTargetAmplitude = 0x82005328u;
constexpr uint32_t kJitterScale = 0x8201ED18u;
constexpr uint32_t kGlideRetention = 0x82004B1Cu;
constexpr uint32_t kGlidePull = 0x8200D9C8u;
constexpr uint32_t kArrival = 0x82000E1Cu;
constexpr uint32_t kInitialWander = 0x82000A2Cu;

class JobsRandomTest : public JobsTest {
 protected:
  void SetUp() override {
    JobsTest::SetUp();
    PutFloat(kFractionScale, std::ldexp(1.0f, -32));  // frac(r) = r / 2^32
    PutFloat(kTargetScale, std::ldexp(1.0f, -32));
    PutFloat(kTargetAmplitude, 1.0f);
    PutFloat(kJitterScale, std::ldexp(1.0f, -31));
    PutFloat(kGlideRetention, 0.5f);
    PutFloat(kGlidePull, 0.5f);
    PutFloat(kArrival, 0.2f);
    PutFloat(kInitialWander, 0.0f);
  }
};

TEST_F(JobsRandomTest, ARandomPickDrawsOneWordHoweverManyIntervalsPassed) {
  ASSERT_EQ(Start(17, {100.0f, 0, 0, 0.25f}), 64u);
  Randoms({0xCAFEF00Du});
  RunFrame(0.8f);
  EXPECT_EQ(RandomDraws(), 1u);
  EXPECT_EQ(U32(Slot(0) + 24), 0xCAFEF00Du);
  float timer = 0.8f;
  while (!(0.25f > timer)) timer -= 0.25f;
  EXPECT_EQ(F(20), timer);
  EXPECT_LT(F(20), 0.25f);
  EXPECT_EQ(F(16), 0.8f) << "the level rises beside the signal";
  RunFrame(0.1f);
  EXPECT_EQ(RandomDraws(), 1u) << "less than an interval owed";
}

TEST_F(JobsRandomTest, AnIntervalThatIsNotPositiveDrawsEveryCallWithoutHanging) {
  for (float interval : {0.0f, -1.0f, NAN}) {
    SCOPED_TRACE(interval);
    ClearCalls();
    ASSERT_EQ(Start(17, {100.0f, 0, 0, interval}), 64u);
    RunFrame(0.5f);
    RunFrame(0.5f);
    EXPECT_EQ(RandomDraws(), 2u);
    EXPECT_EQ(State(Slot(0)), 1);
  }
}

TEST_F(JobsRandomTest, AFlickerRebuildsItsValueFromTheTwoChances) {
  struct Case {
    const char* name;
    float p1, p2;
    size_t draws;
    float value;  // a1 = 4, a2 = 8; the words below give fractions 0.5, 0.25, 0.75, 0.125
  };
  const Case cases[] = {
      {"neither chance holds", -1.0f, -1.0f, 2, 0.0f},
      {"only the first", 2.0f, -1.0f, 3, 0.25f * 4},
      {"both", 2.0f, 2.0f, 4, std::fmaf(8.0f, 0.125f, 0.25f * 4)},
      {"only the second", -1.0f, 2.0f, 3, 8.0f * 0.75f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ClearCalls();
    ASSERT_EQ(Start(19, {100.0f, 0.5f, c.p1, 4.0f, c.p2, 8.0f}), 64u);
    PutFloat(Slot(0) + 24, 0.0f);  // level and timer keep what the slot held
    PutFloat(Slot(0) + 28, 0.0f);
    Randoms({0x80000000u, 0x40000000u, 0xC0000000u, 0x20000000u});
    RunFrame(0.5f);
    EXPECT_EQ(RandomDraws(), c.draws);
    EXPECT_EQ(F(32), c.value);
    EXPECT_EQ(F(28), 0.0f) << "the timer caught up by the interval";
    EXPECT_EQ(F(24), 0.5f);
    ClearRandoms();
  }
}

TEST_F(JobsRandomTest, AFlickerStartsFromTheLevelAndTimerTheSlotLastHeld) {
  Init();
  PutFloat(Slot(0) + 24, 0.75f);
  PutFloat(Slot(0) + 28, 0.25f);
  vela::GuestFill(base(), kParams, 0, 64);
  PutFloat(kParams, 1.0f);
  PutFloat(kParams + 4, 0.5f);
  ASSERT_EQ(Submit(19, 0, kParams), 64u);
  RunFrame(0.125f);
  EXPECT_EQ(F(24), 0.875f);
  EXPECT_EQ(F(28), 0.375f);
  EXPECT_EQ(RandomDraws(), 0u);
}

TEST_F(JobsRandomTest, AWanderGlidesSnapsToItsTargetAndChoosesAgainInTheSameTick) {
  // Rise time 100, second target 2, jitter 0, tick 1.
  ASSERT_EQ(Start(18, {100.0f, 2.0f, 0.0f, 1.0f}), 64u);
  PutFloat(Slot(0) + 36, 0.0f);  // the second value starts from what the slot held
  // Tick 1 chooses a glide (bit 1 clear) to (0.75 - 1) x 1 = -0.25; tick 2 glides to -0.125, within 0.2 of
  // the target: it snaps to it and chooses a jitter (bit 1 set) with a countdown of 0.5 x 2^32 x 2^-31.
  Randoms({0x00000000u, 0xC0000000u, 0x00000002u, 0x80000000u});
  RunFrame(2.0f);
  EXPECT_EQ(RandomDraws(), 4u);
  EXPECT_EQ(F(32), -0.25f) << "snapped to the target";
  EXPECT_EQ(U32(Slot(0) + 24), 3u) << "jittering";
  EXPECT_EQ(F(28), 1.0f) << "the countdown";
  EXPECT_EQ(F(36), 1.0f) << "the second value moved by T x G5 twice";
  EXPECT_EQ(F(40), 2.0f);
  EXPECT_EQ(F(20), 0.0f);
}

TEST_F(JobsRandomTest, AWandersSecondValueTakesItsTargetOnceWithinOneStep) {
  ASSERT_EQ(Start(18, {100.0f, 2.0f, 0.0f, 1.0f}), 64u);
  PutFloat(Slot(0) + 36, 1.75f);
  Randoms({0x00000000u, 0xC0000000u, 0x40000000u});  // the mode's two draws, then the new target
  RunFrame(1.0f);
  EXPECT_EQ(F(36), 2.0f);
  EXPECT_EQ(F(40), 0.25f) << "a new second target from the third draw";
}

TEST_F(JobsRandomTest, AWanderWithLessThanATickOnlyAddsToItsTimer) {
  ASSERT_EQ(Start(18, {100.0f, 2.0f, 0.0f, 1.0f}), 64u);
  PutFloat(Slot(0) + 36, 0.5f);
  RunFrame(0.5f);
  EXPECT_EQ(RandomDraws(), 0u);
  EXPECT_EQ(F(20), 0.5f);
  EXPECT_EQ(F(32), 0.0f);
  EXPECT_EQ(F(36), 0.5f);
  EXPECT_EQ(F(40), 2.0f);
}

TEST_F(JobsRandomTest, AWanderWithATickThatIsNotPositiveRunsOneTickPerCall) {
  ASSERT_EQ(Start(18, {100.0f, 2.0f, 0.0f, 0.0f}), 64u);
  Randoms({0x00000002u, 0x80000000u});
  RunFrame(0.5f);  // returns
  EXPECT_EQ(RandomDraws(), 2u);
  EXPECT_EQ(U32(Slot(0) + 24), 3u);
}

}  // namespace
