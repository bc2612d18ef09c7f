// The worker-job, display-pass, math, random and debug natives, with the job queue's submit and cancel, the
// render parameters, the random generators and the debug sink as recording stubs.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <vector>

#include "guest/engine/jobs/job_queue.h"
#include "guest/ui_scripts/screen_natives/tasks/routines.h"
#include "guest/ui_scripts/screen_natives/tasks/tasks.h"
#include "tests/guest/ui_scripts/screen_natives/tasks/tasks_support.h"

namespace {

namespace addr = guest::addr;
namespace st = guest::script_tasks;

// Job blocks mix integers and floats, so they are compared as raw words; 1.0f becomes 0x3F800000.
uint32_t Bits(float v) { return std::bit_cast<uint32_t>(v); }

class JobNativesTest : public tasks_test::TasksTest {
 protected:
  void SetUp() override {
    TasksTest::SetUp();
    PutFloat(st::kJobK2, 0.5f);
    PutFloat(st::kJobK3, 4.0f);
    // The 0.5 and 4.0 bound the second float of the kind 0 job, and the scale of 10 turns the
    // third float of kind 13 from 3 into 30, so a native that skipped one of them would fail.
    PutFloat(st::kJobScale, 10.0f);
    // The block as the submit finds it: the set-up copies it before the native returns.
    Stub(addr::JobQueue_Submit, [this](vela::PPCContext& c, uint8_t* b) {
      std::vector<uint32_t> words;
      // Nine words is the longest block, that of kind 5. After a shorter block this copy holds
      // whatever follows it in guest memory, which is why Block takes a length.
      for (uint32_t i = 0; i < 9; ++i) words.push_back(vela::Load32(b, c.r6.u32 + 4 * i));
      blocks_.push_back(words);
      c.r3.u64 = 0x1234;
    });
    Stub(addr::JobQueue_CancelByKind);
  }
  void Floats(std::initializer_list<float> fs) {
    // Float arguments start at f1, and the registers hold doubles, so the singles are widened.
    int i = 1;
    for (const float f : fs) ctx().fpr(i++).f64 = double(f);
  }
  // Needs a recorded submit, since back() of an empty vector is undefined, and a length of at most
  // nine.
  std::vector<uint32_t> Block(size_t words) const { return {blocks_.back().begin(), blocks_.back().begin() + long(words)}; }
  std::vector<std::vector<uint32_t>> blocks_;
};

TEST_F(JobNativesTest, EachJobNativeSubmitsItsKindWithItsBlock) {
  struct Case {
    const char* what;
    vela::PPCFunc* native;
    uint32_t kind;
    // Floats are 1 to 7 in f1 to f7 and the integer argument is 77. It ends the blocks of kinds 13
    // and 14, while kind 11 ends in 0 and kind 5 has a 1.0 after its third and its sixth float.
    std::vector<uint32_t> block;
  } cases[] = {
      {"13", guest::Job_Submit13, 13, {Bits(1), Bits(2), Bits(30), Bits(4), Bits(5), 77}},
      {"14", guest::Job_Submit14, 14, {Bits(1), Bits(2), Bits(3), Bits(4), Bits(5), Bits(6), 77}},
      {"4", guest::Job_Submit4, 4, {Bits(1), Bits(2), Bits(3), Bits(4), Bits(5), Bits(6), Bits(7)}},
      {"11", guest::Job_Submit11, 11, {Bits(1), Bits(2), Bits(3), Bits(4), Bits(5), 0}},
      {"5", guest::Job_ReplaceKind5, 5, {Bits(1), Bits(2), Bits(3), Bits(1), Bits(4), Bits(5), Bits(6), Bits(1), Bits(7)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ClearCalls();
    blocks_.clear();
    Floats({1, 2, 3, 4, 5, 6, 7});
    ctx().r3.u64 = 77;
    const auto snap = Snapshot();
    Run(c.native);
    const auto submits = CallsTo(addr::JobQueue_Submit);
    ASSERT_EQ(submits.size(), 1u);
    EXPECT_EQ(submits[0].r3(), st::kGameJobQueue);
    EXPECT_EQ(submits[0].r4(), c.kind);
    EXPECT_EQ(submits[0].r5(), 0u);
    EXPECT_EQ(Block(c.block.size()), c.block);
    EXPECT_EQ(ctx().r1.u64, kStackTop);
    // The block is built in the native's own frame, so memory may change just below the stack top
    // and nowhere else.
    EXPECT_TRUE(snap.ChangesOutside({{kStackTop - 0x200, 0x200}}).empty());
    // Only the replacing natives cancel first, and only their own kind.
    const auto cancels = CallsTo(addr::JobQueue_CancelByKind);
    EXPECT_EQ(cancels.size(), c.kind == 5 ? 1u : 0u);
    if (!cancels.empty()) {
      // The cancel must be the first call; coming after the submit it could take the new job of
      // the same kind with it.
      EXPECT_EQ(Calls()[0].target, addr::JobQueue_CancelByKind);
      EXPECT_EQ(cancels[0].r4(), 5u);
    }
  }
}

// With the fixture's constants the integer is held to 1..3, the first float to 0..1 and the second
// to 0.5..4. So {-5, 2, 9} is sent as {1, 1, 4}, and values on a limit pass unchanged.
TEST_F(JobNativesTest, TheKindZeroJobKeepsItsArgumentsWithinTheirLimits) {
  struct Case {
    int32_t n;
    float a, b;
    uint32_t n_sent;
    float a_sent, b_sent;
  } cases[] = {{0, 0.5f, 1.0f, 1, 0.5f, 1.0f},   {7, 0.5f, 1.0f, 3, 0.5f, 1.0f},  {2, -1.0f, 0.1f, 2, 0.0f, 0.5f},
               {-5, 2.0f, 9.0f, 1, 1.0f, 4.0f},  {3, 1.0f, 4.0f, 3, 1.0f, 4.0f},  {4, 0.0f, 0.5f, 3, 0.0f, 0.5f}};
  for (const Case& c : cases) {
    ClearCalls();
    // A signed argument fills the 64-bit register sign-extended, so -5 arrives as
    // 0xFFFFFFFFFFFFFFFB.
    ctx().r3.u64 = uint64_t(int64_t(c.n));
    Floats({c.a, c.b});
    Run(guest::Job_ReplaceKind0);
    ASSERT_EQ(Calls().size(), 2u);
    EXPECT_EQ(Calls()[0].target, addr::JobQueue_CancelByKind);
    EXPECT_EQ(Calls()[0].r4(), 0u);
    EXPECT_EQ(Calls()[1].r4(), 0u);
    EXPECT_EQ(Block(3), (std::vector<uint32_t>{c.n_sent, Bits(c.a_sent), Bits(c.b_sent)})) << c.n;
  }
}

TEST_F(JobNativesTest, CancellingMarksQueuedAndRunningJobs) {
  ctx().r3.u64 = 9;
  Run(guest::Job_CancelKind);
  ASSERT_EQ(CallsTo(addr::JobQueue_CancelByKind).size(), 1u);
  EXPECT_EQ(CallsTo(addr::JobQueue_CancelByKind)[0].r3(), st::kGameJobQueue);
  EXPECT_EQ(CallsTo(addr::JobQueue_CancelByKind)[0].r4(), 9u);
  namespace jobs = guest::jobs;
  const int32_t states[] = {0, 1, 2, 3};
  // Slot i gets state i, so the index in the check below is also the state: 1 and 2 are flagged, 0
  // and 3 stay clear.
  for (uint32_t i = 0; i < 4; ++i) PutU32(jobs::kGlobalQueue + jobs::kSlotSize * i + jobs::kSlotState, uint32_t(states[i]));
  Run(guest::Job_CancelAll);
  for (uint32_t i = 0; i < 4; ++i) {
    EXPECT_EQ(U8(jobs::kGlobalQueue + jobs::kSlotSize * i + jobs::kSlotCancel), i == 1 || i == 2 ? 1u : 0u) << i;
  }
}

TEST_F(JobNativesTest, TheDisplayPassGetsItsFloatsOrTheDefaults) {
  Stub(addr::Render_SetParamBlock);
  Floats({1, 2, 3, 4, 5});
  // Cleared so that the 1 found in r3 at the call must come from the native.
  ctx().r3.u64 = 0;
  Run(guest::DisplayPass_Set);
  const float defaults[5] = {0.5f, 1.5f, 0.0f, 2.5f, 3.5f};
  for (uint32_t i = 0; i < 5; ++i) PutFloat(st::kDisplayDefaults[i], defaults[i]);
  Run(guest::DisplayPass_SetDefaults);
  const auto calls = CallsTo(addr::Render_SetParamBlock);
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].r3(), 1u);
  EXPECT_EQ(calls[0].f[0], 1.0);
  EXPECT_EQ(calls[0].f[3], 4.0);
  EXPECT_EQ(calls[1].r3(), 1u);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(calls[1].f[i], double(defaults[i]));
  // The fifth float is read from the live context, which still holds what the native loaded
  // because the stub changes no register.
  EXPECT_EQ(ctx().f5.f64, 3.5);
}

// Lerp is a + x * (b - a) and does not clamp: x = 2 between 1 and 2 gives 3. The inverse is (x -
// a) / (b - a), so 1 between 2 and 4 gives -0.5, and equal bounds divide by zero.
TEST_F(JobNativesTest, InterpolationNativesRoundToSinglePrecision) {
  struct Case {
    vela::PPCFunc* native;
    float x, a, b;
    double result;
  } cases[] = {{guest::Math_Lerp, 0.5f, 2, 4, 3}, {guest::Math_Lerp, 0, 2, 4, 2}, {guest::Math_Lerp, 2, 1, 2, 3},
               {guest::Math_InverseLerp, 3, 2, 4, 0.5}, {guest::Math_InverseLerp, 1, 2, 4, -0.5},
               {guest::Math_InverseLerp, 3, 2, 2, INFINITY}};
  for (const Case& c : cases) {
    Floats({c.x, c.a, c.b});
    Run(c.native);
    EXPECT_EQ(ctx().f1.f64, c.result);
  }
  Floats({2, 2, 2});
  Run(guest::Math_InverseLerp);
  EXPECT_TRUE(std::isnan(ctx().f1.f64));
  // 0 / 0 on PowerPC gives a NaN with a clear sign bit, whereas x86 sets it, so the host's own
  // result would not match.
  EXPECT_FALSE(std::signbit(ctx().f1.f64));  // the console's NaN
}

// The result is lo + r % (hi - lo + 1) with r unsigned: 0xFFFFFFFF % 10 is 5, and 10 % 7 from -3
// gives 0. Bounds in reverse order give lo. Over the full int32 range the span wraps to 0, and the
// draw is added whole.
TEST_F(JobNativesTest, RandomIntegersLieBetweenTheirBounds) {
  uint32_t next = 0;
  Stub(addr::Random_Next, [&next](vela::PPCContext& c, uint8_t*) { c.r3.u64 = next; });
  struct Case {
    int32_t lo, hi;
    uint32_t r;
    int32_t result;
  } cases[] = {{5, 5, 123, 5}, {5, 3, 99, 5}, {0, 9, 1234567, 7}, {-3, 3, 10, 0}, {INT32_MIN, INT32_MAX, 17, INT32_MIN + 17},
               {0, 9, 0xFFFFFFFFu, 5}};
  for (const Case& c : cases) {
    next = c.r;
    ctx().r3.u64 = uint64_t(int64_t(c.lo));
    ctx().r4.u64 = uint64_t(int64_t(c.hi));
    Run(guest::Random_IntBetween);
    EXPECT_EQ(int32_t(ctx().r3.u32), c.result) << c.lo << ".." << c.hi;
    EXPECT_EQ(ctx().r3.u64, uint64_t(int64_t(c.result)));
  }
  // The engine calls it at its own address too, with the random draw its one call.
  ClearCalls();
  next = 1234567;
  ctx().r3.u64 = 0;
  ctx().r4.u64 = 9;
  CallGuest(addr::Random_IntInclusive);
  EXPECT_EQ(ctx().r3.u64, 7u);
  EXPECT_EQ(pugil::testing::Targets(Calls()), (std::vector<uint32_t>{addr::Random_Next}));
  // Adding the two bounds shows that both arrive, in f1 and f2, and that the result comes back in
  // f1.
  Stub(addr::Random_RangeA, [](vela::PPCContext& c, uint8_t*) { c.f1.f64 = c.f1.f64 + c.f2.f64; });
  Floats({1.5f, 2.0f});
  Run(guest::Random_FloatBetween);
  EXPECT_EQ(ctx().f1.f64, 3.5);
  // The link register still holds the test's return address, so the native jumps to the generator
  // instead of calling it.
  EXPECT_EQ(CallsTo(addr::Random_RangeA)[0].lr, kTestReturn);
}

TEST_F(JobNativesTest, TheFixedIdTestAndTheOperandPrint) {
  // The second value differs from the id in its lowest bit, so a partial comparison would be
  // caught.
  for (const uint32_t v : {0xA6150241u, 0xA6150240u, 0u}) {
    ctx().r3.u64 = v;
    Run(guest::Value_EqualsFixedId);
    EXPECT_EQ(ctx().r3.u32, v == 0xA6150241u ? 1u : 0u);
  }
  Stub(addr::DebugOutputSink);
  ctx().r3.u64 = 0;
  Run(guest::Debug_PrintOperands);
  EXPECT_TRUE(Calls().empty());
  const auto snap = Snapshot();
  ctx().r3.u64 = 0x42000000u;
  Run(guest::Debug_PrintOperands);
  ASSERT_EQ(Calls().size(), 1u);
  EXPECT_EQ(Calls()[0].r3(), 1u);
  EXPECT_EQ(Calls()[0].r4(), 4u);
  EXPECT_EQ(Calls()[0].r5(), st::kOperandsFormat);
  EXPECT_EQ(Calls()[0].r6(), 0x42000000u);
  // Not even stack memory may change here, unlike in the job tests, which allow for a frame.
  EXPECT_TRUE(snap.Changes().empty());
}

}  // namespace
