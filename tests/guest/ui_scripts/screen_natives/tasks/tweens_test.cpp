// The interpolation curves, the clearing of object state flags, and the value tweens' templates and steps on
// nodes and bound objects the test lays out, with the property accessors as stubs.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "guest/core/call.h"
#include "guest/ui_scripts/screen_natives/tasks/routines.h"
#include "guest/ui_scripts/screen_natives/tasks/tasks.h"
#include "tests/guest/ui_scripts/screen_natives/tasks/tasks_support.h"

namespace {

namespace addr = guest::addr;
namespace st = guest::script_tasks;

// Exercises the interpolation curves, the clearing of state flags, and the pulse and move tweens
// one step at a time. An Init builder fills a task template at kTask with either a node or a bound
// object as target; Step then sets the state byte, runs the step callback and returns the state it
// asks for. A node's value is changed directly in memory, while a bound object's value goes
// through a getter and a setter found in tables by binding type, stubbed here to use bound_value_.
// No scheduler runs, so the tests set the state and the elapsed time by hand.
constexpr uint32_t kTask = 0x42000000u, kNode = 0x42001000u, kRecord = 0x42002000u, kName = 0x42003000u;
constexpr uint32_t kBound = 0x42004000u;
// Made-up routine addresses: they only need to be distinct, since the stubs answer for them when
// the guest code calls through a table or vtable.
constexpr uint32_t kGetRoutine = 0x82FF0000u, kSetRoutine = 0x82FF0010u;
constexpr uint32_t kObject = 0x42005000u, kVtable = 0x42006000u, kSlot1 = 0x82FF0020u, kRelated = 0x42007000u;

class TweenTest : public tasks_test::TasksTest {
 protected:
  void SetUp() override {
    TasksTest::SetUp();
    Stub(addr::HashName, [](vela::PPCContext& c, uint8_t* b) {
      const std::string s = vela::LoadCString(b, c.r3.u32);
      // An empty string hashes to 0, the same key that a target without a name gets.
      c.r3.u64 = s.empty() ? 0 : 0x1000u + uint32_t(s.size());
    });
    // A node named by its record; a bound object of binding type 3 whose property lives in `bound_value_`.
    PutU32(kNode + st::kNodeRecord, kRecord);
    PutU32(kRecord + st::kRecordName, kName);
    PutString(kName, "abc");
    PutU32(kBound + st::kBoundBinding, 0xB1B1B1B1u);
    PutU8(kBound + st::kBoundType, 3);
    PutString(kBound + st::kBoundName, "named");
    // The tables hold one 4-byte routine address per binding type, so type 3 is at offset 12.
    PutU32(st::kBindingGetTable + 12, kGetRoutine);
    PutU32(st::kBindingSetTable + 12, kSetRoutine);
    // The property travels as raw float bits in general registers: the getter returns them in r3
    // and the setter takes them in r5.
    Stub(kGetRoutine, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = std::bit_cast<uint32_t>(bound_value_); });
    Stub(kSetRoutine, [this](vela::PPCContext& c, uint8_t*) { bound_value_ = std::bit_cast<float>(c.r5.u32); });
  }
  guest::Caller Call() { return guest::Caller(ctx(), base(), 0); }
  // The state byte must be stored before the run because the callback chooses its branch by it. In
  // these tests 2 means carry on, 3 means the task is done and 0 answers an unknown state.
  uint32_t Step(vela::PPCFunc* callback, uint8_t state, double dt) {
    PutU8(kTask + st::kTaskState, state);
    ctx().r3.u64 = kTask;
    ctx().r4.u64 = 0;
    ctx().f1.f64 = dt;
    Run(callback);
    return ctx().r3.u32;
  }
  float bound_value_ = 0.0f;
};

TEST_F(TweenTest, CurvesRunFromTheStartValueToTheEndValue) {
  Stub(addr::Math_CosineEase, [](vela::PPCContext& c, uint8_t*) { c.f1.f64 = 42.0; });
  // From 2 to 6, kind 0 is linear (t 0.25 gives 3), kind 2 is t squared (0.5 gives 2 + 4 * 0.25 =
  // 3) and kind 3 is its mirror (0.5 gives 2 + 4 * 0.75 = 5). Kind 4 gives the end value for any
  // t, even -7. Kinds 5 and 7 hand back t itself, rounded to single precision, hence double(0.3f).
  struct Case {
    uint32_t kind;
    double t, result;
  } cases[] = {{0, 0, 2}, {0, 1, 6}, {0, 0.25, 3}, {2, 0, 2}, {2, 1, 6}, {2, 0.5, 3}, {3, 0, 2}, {3, 1, 6},
               {3, 0.5, 5}, {4, 0.3, 6}, {4, -7, 6}, {7, 0.3, double(0.3f)}, {5, 2.5, 2.5}, {1, 0.5, 42}};
  for (const Case& c : cases) {
    ClearCalls();
    ctx().f1.f64 = 2.0;
    ctx().f2.f64 = 6.0;
    ctx().f3.f64 = c.t;
    // The kind is in r6 because the three floats before it also use up the places of r3, r4 and r5
    // in the PowerPC calling convention.
    ctx().r6.u64 = c.kind;
    CallGuest(addr::Ease_Interpolate);
    EXPECT_EQ(ctx().f1.f64, c.result) << "kind " << c.kind << " t " << c.t;
    // Only the cosine curve goes to the cosine ease, with the three floats as given.
    ASSERT_EQ(Calls().size(), c.kind == 1 ? 1u : 0u);
    if (c.kind == 1) {
      EXPECT_EQ(Calls()[0].f[0], 2.0);
      EXPECT_EQ(Calls()[0].f[2], 0.5);
      EXPECT_EQ(Calls()[0].lr, kTestReturn);  // a tail branch
    }
  }
}

TEST_F(TweenTest, StateFlagsClearAndBitTwoAlsoClearsTheRelatedObjects) {
  PutU32(kObject, kVtable);
  // Offset 4 is the second vtable entry, the call that yields the related object.
  PutU32(kVtable + 4, kSlot1);
  PutU32(kObject + 16, kRecord);
  PutU32(kRecord + 36, 0xFFFFFFFFu);
  PutU32(kRelated + 20, 0xFFFFFFFFu);
  // Captured by reference, so each case can change what the stub returns, including no related
  // object.
  uint32_t related = kRelated;
  Stub(kSlot1, [&related](vela::PPCContext& c, uint8_t*) { c.r3.u64 = related; });
  // Mask 0x8001 lacks bit value 2, so the related object is never asked for. With 0x2 the getter
  // runs twice when it gives an object, and once when it gives null, where nothing further may be
  // written.
  struct Case {
    uint32_t mask;
    uint32_t related;
    size_t calls;
    uint32_t related_flags;
  } cases[] = {{0x8001, kRelated, 0, 0xFFFFFFFFu}, {0x2, kRelated, 2, 0xFFFFFFFDu}, {0x2, 0, 1, 0xFFFFFFFFu}};
  for (const Case& c : cases) {
    ClearCalls();
    // The previous case cleared bits in both words, so they are refilled before the snapshot is
    // taken.
    PutU32(kRecord + 36, 0xFFFFFFFFu);
    PutU32(kRelated + 20, 0xFFFFFFFFu);
    related = c.related;
    const auto snap = Snapshot();
    ctx().r3.u64 = kObject;
    ctx().r4.u64 = c.mask;
    CallGuest(addr::Object_ClearStateFlags);
    EXPECT_EQ(Calls().size(), c.calls);
    for (const auto& call : Calls()) EXPECT_EQ(call.r3(), kObject);
    // The flags are in the record behind word 16 of the object, not in the object itself; mask
    // 0x8001 leaves 0xFFFF7FFE.
    EXPECT_EQ(U32(kRecord + 36), ~c.mask);
    EXPECT_EQ(U32(kRelated + 20), c.related_flags);
    EXPECT_TRUE(snap.ChangesOutside({{kRecord + 36, 4}, {kRelated + 20, 4}}).empty());
  }
  CallGuest(addr::ReturnThree);
  EXPECT_EQ(ctx().r3.u32, 3u);
}

TEST_F(TweenTest, APulseTemplateOrdersAndClampsItsLevels) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // The levels may come in either order and end up within 0 to 1: 1.5 and -0.3 become high 1 and
  // low 0. A NaN paired with 0.5 ends as the high level 1, so no NaN reaches the template.
  struct Case {
    float a, b, low, high;
  } cases[] = {{0.8f, 0.2f, 0.2f, 0.8f}, {1.5f, -0.3f, 0.0f, 1.0f}, {nan, 0.5f, 0.5f, 1.0f}, {0.25f, 0.75f, 0.25f, 0.75f}};
  for (const Case& c : cases) {
    // Filled with a pattern so that a zero found later must have been written by the builder and
    // is not left over from empty memory.
    for (uint32_t i = 0; i < st::kTaskSize; i += 4) PutU32(kTask + i, 0xEEEEEEEEu);
    const auto snap = Snapshot();
    auto call = Call();
    EXPECT_EQ(st::TweenPulse_InitForBound(call, base(), kTask, kBound, 0.5, c.a, c.b), kTask);
    // The builder doubles the speed it is given: 0.5 is stored as 1.
    EXPECT_EQ(Float(kTask + st::kPulseSpeed), 1.0f);
    EXPECT_EQ(Float(kTask + st::kPulseLow), c.low);
    EXPECT_EQ(Float(kTask + st::kPulseHigh), c.high);
    EXPECT_EQ(Float(kTask + st::kPulseRange), c.high - c.low);
    EXPECT_EQ(U8(kTask + st::kPulseRising), 1u);
    EXPECT_EQ(U32(kTask + st::kTweenBound), kBound);
    EXPECT_EQ(U32(kTask + st::kTweenNode), 0u);
    EXPECT_EQ(U32(kTask + st::kTaskKey), 0x1005u);
    EXPECT_EQ(U32(kTask + st::kTaskCallback), st::kTweenPulseStepRoutine);
    EXPECT_EQ(Bytes(kTask + st::kTaskUser, 4), std::vector<uint8_t>(4, 0));
    EXPECT_EQ(Bytes(kTask + 96, 8), std::vector<uint8_t>(8, 0));
    // The halfword at 108, which a stop native copies as the task's handle, starts out as 0xFFFF.
    EXPECT_EQ(Bytes(kTask + 104, 8), (std::vector<uint8_t>{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0}));
    EXPECT_EQ(Bytes(kTask + 28, 56), std::vector<uint8_t>(56, 0));
    EXPECT_TRUE(snap.ChangesOutside({{kTask, st::kTaskSize}}).empty());
  }
}

TEST_F(TweenTest, ANodeTemplateTakesItsKeyFromTheNodesRecord) {
  auto call = Call();
  st::TweenPulse_InitForNode(call, base(), kTask, kNode, 1.0, 0, 1);
  EXPECT_EQ(U32(kTask + st::kTweenNode), kNode);
  EXPECT_EQ(U32(kTask + st::kTweenBound), 0u);
  EXPECT_EQ(U32(kTask + st::kTaskKey), 0x1003u);
  // A null name gives key 0 without a hash call, and so does a null bound object further down.
  // That is why the last check counts a single HashName call over three builds.
  PutU32(kRecord + st::kRecordName, 0);
  st::TweenMove_InitForNode(call, base(), kTask, kNode, 1.0, 1.0);
  EXPECT_EQ(U32(kTask + st::kTaskKey), 0u);
  EXPECT_EQ(U32(kTask + st::kTaskCallback), st::kTweenMoveStepRoutine);
  st::TweenMove_InitForBound(call, base(), kTask, 0, 1.0, 1.0);
  EXPECT_EQ(U32(kTask + st::kTaskKey), 0u);
  EXPECT_EQ(U32(kTask + st::kTweenBound), 0u);
  EXPECT_TRUE(CallsTo(addr::HashName).size() == 1);
}

TEST_F(TweenTest, AMoveTemplateHasNoRateWithoutADuration) {
  // The rate is 1 / duration, so 4 gives 0.25. Zero and negative durations are both stored as 0
  // with rate 0, which avoids the division.
  struct Case {
    double duration;
    float kept, rate;
  } cases[] = {{4.0, 4.0f, 0.25f}, {0.0, 0.0f, 0.0f}, {-2.0, 0.0f, 0.0f}};
  for (const Case& c : cases) {
    auto call = Call();
    st::TweenMove_InitForBound(call, base(), kTask, kBound, 0.75, c.duration);
    EXPECT_EQ(Float(kTask + st::kMoveTarget), 0.75f);
    EXPECT_EQ(Float(kTask + st::kMoveDuration), c.kept);
    EXPECT_EQ(Float(kTask + st::kMoveRate), c.rate);
    EXPECT_EQ(U8(kTask + 24), 0u);
  }
}

TEST_F(TweenTest, APulseIsClampedOnceThenReflectsAtItsLevels) {
  auto call = Call();
  st::TweenPulse_InitForNode(call, base(), kTask, kNode, 0.5, 0.25, 0.75);  // speed 1 level per second
  // 1.5 lies outside the levels on purpose: the added state must leave it alone, and only the
  // begin state pulls it in to 0.75.
  PutFloat(kNode + st::kNodeValue, 1.5f);
  EXPECT_EQ(Step(guest::TweenPulse_Step, st::kStateAdded, 0.0), 2u);
  EXPECT_EQ(Float(kNode + st::kNodeValue), 1.5f);
  EXPECT_EQ(Step(guest::TweenPulse_Step, st::kStateBegin, 0.0), 2u);
  EXPECT_EQ(Float(kNode + st::kNodeValue), 0.75f);
  PutFloat(kNode + st::kNodeValue, 0.0f);
  EXPECT_EQ(Step(guest::TweenPulse_Step, st::kStateBegin, 0.0), 2u);
  EXPECT_EQ(Float(kNode + st::kNodeValue), 0.25f);
  // A step moves the value by speed * dt and mirrors it at a level it passes: 0.625 + 0.25 = 0.875
  // becomes 2 * 0.75 - 0.875 = 0.625. Reaching the high level exactly already turns the direction,
  // but reaching the low level exactly does not. There is one reflection per step, so 0.5 + 2 =
  // 2.5 becomes 1.5 - 2.5 = -1, below the low level.
  struct Case {
    float value;
    uint8_t rising;
    double dt;
    float result;
    uint8_t rising_after;
  } cases[] = {
      {0.5f, 1, 0.125, 0.625f, 1},   // rising
      {0.5f, 1, 0.25, 0.75f, 0},     // exactly the high level: reflected, stays there
      {0.625f, 1, 0.25, 0.625f, 0},  // past it: reflected
      {0.5f, 0, 0.25, 0.25f, 0},     // falling to exactly the low level: not reflected
      {0.375f, 0, 0.25, 0.375f, 1},  // below it: reflected
      {0.5f, 1, 2.0, -1.0f, 0},      // a step past the whole range reflects once
  };
  for (const Case& c : cases) {
    PutFloat(kNode + st::kNodeValue, c.value);
    PutU8(kTask + st::kPulseRising, c.rising);
    EXPECT_EQ(Step(guest::TweenPulse_Step, st::kStateRunning, c.dt), 2u);
    EXPECT_EQ(Float(kNode + st::kNodeValue), c.result) << c.value << " " << c.dt;
    EXPECT_EQ(U8(kTask + st::kPulseRising), c.rising_after) << c.value << " " << c.dt;
  }
  // The finishing state answers 3; a state the callback does not know, such as 128, answers 0.
  EXPECT_EQ(Step(guest::TweenPulse_Step, st::kStateFinishing, 0.0), 3u);
  EXPECT_EQ(Step(guest::TweenPulse_Step, 128, 0.0), 0u);
}

TEST_F(TweenTest, ABoundObjectsPropertyGoesThroughItsAccessors) {
  auto call = Call();
  st::TweenPulse_InitForBound(call, base(), kTask, kBound, 0.5, 0.0, 1.0);
  bound_value_ = 0.5f;
  ClearCalls();
  EXPECT_EQ(Step(guest::TweenPulse_Step, st::kStateRunning, 0.25), 2u);
  EXPECT_EQ(bound_value_, 0.75f);
  // One read and one write per step. Both get the word 16 in r4, and the getter gets the binding
  // word from the object in r3.
  ASSERT_EQ(Calls().size(), 2u);
  EXPECT_EQ(Calls()[0].target, kGetRoutine);
  EXPECT_EQ(Calls()[0].r3(), 0xB1B1B1B1u);
  EXPECT_EQ(Calls()[0].r4(), 16u);
  EXPECT_EQ(Calls()[1].target, kSetRoutine);
  EXPECT_EQ(Calls()[1].r4(), 16u);
  // No target: the task ends without reading or writing.
  st::TweenPulse_InitForBound(call, base(), kTask, 0, 0.5, 0.0, 1.0);
  ClearCalls();
  const auto snap = Snapshot();
  EXPECT_EQ(Step(guest::TweenPulse_Step, st::kStateBegin, 0.0), 3u);
  // The move step runs on a pulse template here. That works because both tweens look at the same
  // target fields and stop before reading anything of their own.
  EXPECT_EQ(Step(guest::TweenMove_Step, st::kStateRunning, 0.1), 3u);
  EXPECT_TRUE(Calls().empty());
  // Step itself writes the state byte, so that byte is allowed to change along with the stack.
  EXPECT_TRUE(snap.ChangesOutside({{kTask + st::kTaskState, 1}, {kStackTop - 0x100, 0x100}}).empty());
}

TEST_F(TweenTest, AMoveReachesItsTargetAndNeverPassesIt) {
  auto call = Call();
  st::TweenMove_InitForNode(call, base(), kTask, kNode, 1.0, 2.0);  // rate 0.5
  PutFloat(kNode + st::kNodeValue, 0.0f);
  EXPECT_EQ(Step(guest::TweenMove_Step, st::kStateBegin, 0.0), 2u);
  // The begin step stores the whole distance, 1 - 0. Each running step then adds distance * rate *
  // dt, so the next one adds 1 * 0.5 * 0.5 = 0.25.
  EXPECT_EQ(Float(kTask + st::kMoveDelta), 1.0f);
  PutFloat(kTask + st::kTaskElapsed, 0.5f);
  EXPECT_EQ(Step(guest::TweenMove_Step, st::kStateRunning, 0.5), 2u);
  EXPECT_EQ(Float(kNode + st::kNodeValue), 0.25f);
  PutFloat(kTask + st::kTaskElapsed, 1.5f);
  // 5 seconds would add 2.5, so the value is held at 1. The answer is still 2 because the end
  // depends on the elapsed time, 1.5 of 2, and not on having arrived.
  EXPECT_EQ(Step(guest::TweenMove_Step, st::kStateRunning, 5.0), 2u);
  EXPECT_EQ(Float(kNode + st::kNodeValue), 1.0f);  // clamped at the target
  // Once the elapsed time reaches the duration the target is written outright: adding 0.25 to 0.5
  // would only give 0.75.
  PutFloat(kTask + st::kTaskElapsed, 2.0f);
  PutFloat(kNode + st::kNodeValue, 0.5f);
  EXPECT_EQ(Step(guest::TweenMove_Step, st::kStateRunning, 0.5), 3u);
  EXPECT_EQ(Float(kNode + st::kNodeValue), 1.0f);
  // Downwards: never below the target.
  st::TweenMove_InitForNode(call, base(), kTask, kNode, -1.0, 1.0);
  PutFloat(kNode + st::kNodeValue, 0.0f);
  EXPECT_EQ(Step(guest::TweenMove_Step, st::kStateBegin, 0.0), 2u);
  // A distance of -1 at rate 1 over 3 seconds would reach -3, so for a downward move the limit
  // works from the other side.
  EXPECT_EQ(Step(guest::TweenMove_Step, st::kStateRunning, 3.0), 2u);
  EXPECT_EQ(Float(kNode + st::kNodeValue), -1.0f);
  // Already at the target: the begin step ends it without writing.
  const auto snap = Snapshot();
  EXPECT_EQ(Step(guest::TweenMove_Step, st::kStateBegin, 0.0), 3u);
  EXPECT_TRUE(snap.ChangesOutside({{kTask + st::kTaskState, 1}, {kTask + st::kMoveDelta, 4}}).empty());
  // No duration: the first run step writes the target and ends.
  st::TweenMove_InitForNode(call, base(), kTask, kNode, 0.5, 0.0);
  // An elapsed time of 0 already meets a duration of 0, so the move ends here even though no begin
  // step stored a distance.
  EXPECT_EQ(Step(guest::TweenMove_Step, st::kStateRunning, 0.1), 3u);
  EXPECT_EQ(Float(kNode + st::kNodeValue), 0.5f);
}

}  // namespace
