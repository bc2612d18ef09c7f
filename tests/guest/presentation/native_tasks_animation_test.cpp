// The task colour pulse and the blink countdown on a task of the pool, with the sine of the arcade angle
// stubbed.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/guest/presentation/native_tasks_fixture.h"

namespace {

using namespace native_tasks_test;

constexpr uint32_t kRequest = 0x83C9F0E2u, kCentre = 0x82000AD8u;

class NativeTasksAnimationTest : public NativeTasksTest {
 protected:
  void SetUp() override {
    NativeTasksTest::SetUp();
    PutFloat(kCentre, 0.5f);
    // The sine stub answers angle / 65536, so the factors show which angle was asked for.
    Stub(addr::ArcadeSvc_TrigOfAngleA, [](vela::PPCContext& c, uint8_t*) { c.f1.f64 = double(c.r3.u32) / 65536.0; });
    // A value the pulse would not produce here, so a write to the alpha shows.
    PutFloat(task_ + 0x50, 0.75f);
  }
  uint32_t Pulse() { return Call(addr::NativeTask_PulseColour, {task_}); }
  uint32_t Blink(uint32_t task) { return Call(addr::NativeTask_BlinkCountdown, {task}); }
  void ExpectFactors(float v) {
    EXPECT_EQ(Float(task_ + 0x54), v);
    EXPECT_EQ(Float(task_ + 0x58), v);
    EXPECT_EQ(Float(task_ + 0x5C), v);
    EXPECT_EQ(Float(task_ + 0x50), 0.75f) << "alpha is not touched";
  }
  const uint32_t task_ = Task(2);
};

TEST_F(NativeTasksAnimationTest, TheFirstPulseAlreadyTakesOneStep) {
  const auto before = Snapshot();
  Pulse();
  ASSERT_EQ(CallsTo(addr::ArcadeSvc_TrigOfAngleA).size(), 1u);
  // The count goes from 0 to 1 before it is used, and the angle is the count shifted left by 11: 1
  // << 11 = 2048.
  EXPECT_EQ(CallsTo(addr::ArcadeSvc_TrigOfAngleA)[0].r3(), 2048u);
  ExpectFactors(0.5f + 0.5f * (2048.0f / 65536.0f));
  EXPECT_EQ(U16(task_ + 0x72), 1);
  EXPECT_EQ(U16(task_ + 0x70), 1);
  // The 12 bytes are the three colour factors; the 4 bytes are the started word at 0x70 and the
  // count at 0x72.
  const auto changes = before.ChangesOutside({kStack, {task_ + 0x54, 12}, {task_ + 0x70, 4}});
  EXPECT_TRUE(changes.empty()) << pugil::testing::DescribeChanges(changes);
}

TEST_F(NativeTasksAnimationTest, ThePulseStepsItsAngleByElevenBitsAndWraps) {
  // The count wraps at 16 bits but the shifted angle is not cut to 16: 0x1234 gives 0x91A000. From
  // 0xFFFF the count becomes 0, the angle 0 and the factor 0.5.
  const struct {
    uint16_t step_before;
    uint32_t angle;
    uint16_t step_after;
  } cases[] = {{1, 2 << 11, 2}, {0x1233, 0x1234u << 11, 0x1234}, {0xFFFE, 0xFFFFu << 11, 0xFFFF}, {0xFFFF, 0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.step_before);
    // The started word must be set, or the pulse would drop the planted count and begin again at
    // 1.
    PutU16(task_ + 0x70, 1);
    PutU16(task_ + 0x72, c.step_before);
    Pulse();
    EXPECT_EQ(CallsTo(addr::ArcadeSvc_TrigOfAngleA)[0].r3(), c.angle);
    EXPECT_EQ(U16(task_ + 0x72), c.step_after);
    const float s = float(double(c.angle) / 65536.0);
    ExpectFactors(0.5f + 0.5f * s);
  }
}

TEST_F(NativeTasksAnimationTest, ClearingTheStartedWordRestartsThePulse) {
  PutU16(task_ + 0x70, 1);
  PutU16(task_ + 0x72, 300);
  Pulse();
  EXPECT_EQ(U16(task_ + 0x72), 301);
  // With the word at 0 the count of 301 is thrown away, and the same call already takes the first
  // step.
  PutU16(task_ + 0x70, 0);
  Pulse();
  EXPECT_EQ(U16(task_ + 0x72), 1);
  EXPECT_EQ(CallsTo(addr::ArcadeSvc_TrigOfAngleA)[0].r3(), 2048u);
}

TEST_F(NativeTasksAnimationTest, WithNoRequestTheCountdownWaits) {
  PutU8(task_ + 0x02, 1);
  const auto before = Snapshot();
  EXPECT_EQ(Blink(task_), 0u);
  EXPECT_TRUE(before.ChangesOutside({kStack}).empty());
}

// A request of 16 taken on call 1: hidden on calls 1, 5, 9 and 13 (counter 16, 12, 8, 4), done on call 16.
TEST_F(NativeTasksAnimationTest, ARequestOfSixteenBlinksForSixteenCalls) {
  PutU8(kRequest, 16);
  PutU16(task_ + 0x70, 1);
  // A pulse far along, so that the restart on the first call can be told from a plain step, which
  // would give 501.
  PutU16(task_ + 0x72, 500);
  std::vector<int> shown, results;
  // Two calls more than the blink needs show that a finished countdown keeps answering 1 and
  // leaves the task hidden.
  for (int call = 1; call <= 18; ++call) {
    results.push_back(int(Blink(task_)));
    shown.push_back(U8(task_ + 0x02));
    if (call == 1) {
      EXPECT_EQ(U8(kRequest), 0) << "the request is taken";
      EXPECT_EQ(U16(task_ + 0x72), 1) << "and the pulse restarted";
      EXPECT_EQ(U16(task_ + 0x70), 1);
    }
  }
  const std::vector<int> expected_shown = {0, 1, 1, 1, 0, 1, 1, 1, 0, 1, 1, 1, 0, 1, 1, 0, 0, 0};
  std::vector<int> expected_results(18, 1);
  // Calls 1 to 15 answer 0, still blinking; call 16 ends the blink and already answers 1.
  for (int i = 0; i < 15; ++i) expected_results[size_t(i)] = 0;
  EXPECT_EQ(shown, expected_shown);
  EXPECT_EQ(results, expected_results);
  EXPECT_EQ(U8(task_ + 0x06), 2);
}

TEST_F(NativeTasksAnimationTest, ANegativeRequestEndsOnTheCallThatTakesIt) {
  // Read as signed bytes these are -128 and -1, so nothing is left to count and the task is hidden
  // at once instead of blinking for 128 or 255 calls.
  for (const uint8_t request : {uint8_t(0x80), uint8_t(0xFF)}) {
    SCOPED_TRACE(int(request));
    // The round before left the phase at 2, which would make the countdown ignore the request; 0
    // lets it wait for one again.
    PutU8(task_ + 0x06, 0);
    PutU8(task_ + 0x02, 1);
    PutU8(kRequest, request);
    EXPECT_EQ(Blink(task_), 1u);
    EXPECT_EQ(U8(task_ + 0x02), 0);
    EXPECT_EQ(U8(task_ + 0x06), 2);
    EXPECT_EQ(U8(kRequest), 0);
  }
}

TEST_F(NativeTasksAnimationTest, AFinishedCountdownLeavesANewRequestForAnotherTask) {
  // Phase 0 waits and phase 1 counts; the values tried here all behave as finished.
  for (const uint8_t phase : {uint8_t(2), uint8_t(3), uint8_t(0xFF)}) {
    SCOPED_TRACE(int(phase));
    PutU8(task_ + 0x06, phase);
    PutU8(task_ + 0x02, 1);
    PutU8(kRequest, 16);
    const auto before = Snapshot();
    EXPECT_EQ(Blink(task_), 1u);
    EXPECT_TRUE(before.ChangesOutside({kStack}).empty());
  }
  // The request of 16 from the last round is still there, since the finished task did not take it.
  EXPECT_EQ(Blink(Task(3)), 0u) << "the waiting task takes it";
  EXPECT_EQ(U8(kRequest), 0);
  EXPECT_EQ(U8(Task(3) + 0x06), 1);
}

TEST_F(NativeTasksAnimationTest, OnlyTheFirstWaitingTaskTakesARequest) {
  // Taking a request clears the shared byte, so the order in which tasks are called decides which
  // one blinks.
  PutU8(kRequest, 8);
  EXPECT_EQ(Blink(Task(3)), 0u);
  EXPECT_EQ(U8(Task(3) + 0x06), 1);
  EXPECT_EQ(Blink(Task(4)), 0u);
  EXPECT_EQ(U8(Task(4) + 0x06), 0) << "no request left for the second task";
}

}  // namespace
