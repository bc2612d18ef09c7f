// The script task helpers: the timer state, the native that creates a task from a script value, buffers
// released and references reset, a native called with a vector, and the rate, reciprocal and speed floats.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "guest/ui/script_objects/routines.h"
#include "guest/ui/script_objects/script_sync.h"
#include "tests/support/guest_fixture.h"

namespace script_tasks_test {

namespace addr = guest::addr;
namespace ss = guest::script_sync;
using pugil::testing::GuestTest;

constexpr uint32_t kTask = 0x40100000u, kClock = 0x40110000u, kClockTable = 0x40120000u, kNow = 0x40130000u;
constexpr uint32_t kClockSlot1 = 0x82500000u, kNative = 0x82500100u;
constexpr uint32_t kHolder = 0x40200000u, kScene = 0x40300000u, kPoolA = 0x40310000u, kPoolB = 0x40320000u;
constexpr uint32_t kVector = 0x40400000u;
constexpr float kLow = -0.001f, kHigh = 0.001f;

class ScriptTasksTest : public GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    InstallTable(guest::routine_lists::ui_script_objects);
    PutFloat(0x82000AA0u, 0.0f);
    PutFloat(0x82000A30u, 1.0f);
    PutFloat(0x8201EB70u, kLow);
    PutFloat(0x82004BCCu, kHigh);
    // The default reference, read back as the word 0x11223344. It stands wherever a reference is
    // reset or the script value supplies none.
    PutBytes(0x83A4F2C4u, {0x11, 0x22, 0x33, 0x44});
  }
  double F1() { return ctx().f1.f64; }
};

TEST_F(ScriptTasksTest, ATimerReportsDoneWhenItsDeadlineIsReached) {
  PutU32(kClock, kClockTable);
  // The clock is reached through a table of routines: its first word points to the table, and the
  // routine in the table's second word returns the address of the time block.
  PutWords(kClockTable, {0, kClockSlot1});
  Stub(kClockSlot1, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = kNow; });
  PutU8(kTask + 0x6F, 16);
  PutU32(kTask + 0x10, 1);
  // The deadline is at +0 and the current time at +0x44 of the time block. Deadline minus now goes
  // to +0x0C: 5 - 5 = 0 answers 3, and 5 - 3.5 = 1.5 answers 1. Equality already counts as
  // reached.
  PutFloat(kTask + 0x00, 5.0f);
  PutFloat(kNow + 0x44, 5.0f);
  EXPECT_EQ(CallWith(addr::ScriptTask_TimerState, {kTask, kClock}), 3u);
  EXPECT_EQ(Float(kTask + 0x0C), 0.0f);
  EXPECT_EQ(CallsTo(kClockSlot1).at(0).r3(), kClock);
  PutFloat(kNow + 0x44, 3.5f);
  EXPECT_EQ(CallWith(addr::ScriptTask_TimerState, {kTask, kClock}), 1u);
  EXPECT_FLOAT_EQ(Float(kTask + 0x0C), 1.5f);
  // With this byte no longer 16 the routine answers 1 early, without asking the clock or updating
  // the remaining time.
  PutU8(kTask + 0x6F, 8);
  ClearCalls();
  const auto before = Snapshot();
  EXPECT_EQ(CallWith(addr::ScriptTask_TimerState, {kTask, kClock}), 1u);
  EXPECT_TRUE(Calls().empty());
  EXPECT_TRUE(before.Changes().empty());
}

TEST_F(ScriptTasksTest, TheKind32ThunkForwardsItsArguments) {
  Stub(addr::ScriptTask_UpdateKind32, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 9; });
  EXPECT_EQ(CallWith(addr::ScriptTask_Kind32UpdateThunk, {kTask, 5, 6}), 9u);
  const auto calls = CallsTo(addr::ScriptTask_UpdateKind32);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].r3(), kTask);
  EXPECT_EQ(calls[0].r5(), 6u);
}

class TaskNativeTest : public ScriptTasksTest {
 protected:
  void SetUp() override {
    ScriptTasksTest::SetUp();
    PutU32(0x8484B5DCu, 42);
    Stub(addr::ScriptValue_EvalVector);
    Stub(addr::ScriptValue_EvalFloat);
    Stub(addr::ScriptValue_Kind, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = kind_; });
    // Writes the packed value through the address in its first argument and returns that address,
    // so the caller has to provide room for four bytes.
    Stub(addr::ScriptValue_EvalPacked4, [](vela::PPCContext& c, uint8_t* m) {
      vela::Store32(m, c.r3.u32, 0xAABBCCDDu);
      c.r3.u64 = c.r3.u32;
    });
    // The reference is passed by address in r7. It is read during the call, because the caller's
    // temporary need not hold it any more once the native has returned.
    Stub(addr::ScriptTask_Create, [this](vela::PPCContext& c, uint8_t* m) {
      ref_ = vela::Load32(m, c.r7.u32);
      c.r3.u64 = 0x7A5C;
    });
  }
  // Registers are set by hand since the native takes a float in f1 beside its integer arguments. A
  // nonzero no_float means that no float is evaluated and a null address is passed on.
  uint32_t Run(uint32_t no_float) {
    ctx().r3.u64 = kTask;
    ctx().r4.u64 = 0x20000005u;
    ctx().r6.u64 = no_float;
    ctx().f1.f64 = 2.5;
    CallGuest(addr::ScriptNative_F5C38FF3);
    return ctx().r3.u32;
  }
  uint32_t kind_ = 1, ref_ = 0;
};

TEST_F(TaskNativeTest, AReferenceValueNamesTheResolvedNative) {
  // Only kind 2 yields the resolved index 42 and the packed reference; the other kinds get -1 and
  // the default reference. Whether a float address is passed depends on no_float and not on the
  // kind.
  struct Case {
    uint32_t kind, no_float;
    uint32_t native, ref;
    bool float_address;
  } const cases[] = {{2, 0, 42, 0xAABBCCDDu, true}, {1, 0, 0xFFFFFFFFu, 0x11223344u, true},
                     {3, 1, 0xFFFFFFFFu, 0x11223344u, false}};
  for (const auto& c : cases) {
    kind_ = c.kind;
    ClearCalls();
    EXPECT_EQ(Run(c.no_float), 0x7A5Cu);
    const auto creates = CallsTo(addr::ScriptTask_Create);
    ASSERT_EQ(creates.size(), 1u);
    const auto& k = creates[0];
    EXPECT_EQ(k.r3(), kTask);
    EXPECT_EQ(k.r4(), CallsTo(addr::ScriptValue_EvalVector).at(0).r3()) << "the evaluated vector";
    EXPECT_EQ(k.r5() != 0, c.float_address) << c.kind;
    EXPECT_EQ(k.r6(), 0u);
    EXPECT_EQ(uint32_t(k.r[5]), c.native);
    EXPECT_EQ(ref_, c.ref);
    EXPECT_DOUBLE_EQ(k.f[0], 2.5);
    const uint32_t value = CallsTo(addr::ScriptValue_Kind).at(0).r3();
    EXPECT_EQ(CallsTo(addr::ScriptValue_EvalVector).at(0).r4(), value);
    EXPECT_EQ(CallsTo(addr::ScriptValue_EvalFloat).empty(), !c.float_address);
  }
}

TEST_F(ScriptTasksTest, BuffersGoBackToTheirPoolsAndReferencesToTheDefault) {
  PutU32(0x83C1A8B8u, kScene);
  PutU32(kScene + 0x1AC4, kPoolA);
  PutU32(kScene + 0x1AC8, kPoolB);
  Stub(addr::TaskBufferPools_ReleaseA);
  Stub(addr::TaskBufferPools_ReleaseB);
  // Buffers at +0 and +4, references at +8 to +0x10, then a word at +0x18 and a float at +0x20.
  // The second buffer is null, which must skip its release.
  PutWords(kHolder, {0xB0Au, 0, 1, 2, 3, 0, 7, 0, 0x3F800000u});
  CallWith(addr::ScriptTask_ResetRefs, {kHolder});
  ASSERT_EQ(CallsTo(addr::TaskBufferPools_ReleaseA).size(), 1u);
  EXPECT_EQ(CallsTo(addr::TaskBufferPools_ReleaseA)[0].r3(), 0xB0Au) << "the routine finds its list itself";
  EXPECT_TRUE(CallsTo(addr::TaskBufferPools_ReleaseB).empty()) << "no second buffer";
  EXPECT_EQ(U32(kHolder + 0x00), 0u);
  for (uint32_t off : {0x08u, 0x0Cu, 0x10u}) EXPECT_EQ(U32(kHolder + off), 0x11223344u);
  EXPECT_EQ(U32(kHolder + 0x18), 0u);
  EXPECT_EQ(Float(kHolder + 0x20), 0.0f);
  // The first buffer is already null here, so only the second is released. Clearing each pointer
  // after its release keeps a later call from releasing the same buffer twice.
  PutU32(kHolder + 0x04, 0xB0Bu);
  CallWith(addr::ScriptTask_ReleaseBuffers, {kHolder});
  EXPECT_EQ(CallsTo(addr::TaskBufferPools_ReleaseB).at(0).r3(), 0xB0Bu);
  EXPECT_EQ(U32(kHolder + 0x04), 0u);
}

TEST_F(ScriptTasksTest, ANativeTakesACopyOfTheVector) {
  PutU32(ss::kNativeRegistry + ss::kNativeEntryBytes * 7 + ss::kNativeRoutine, kNative);
  PutWords(kVector, {1, 2, 3, 4});
  std::vector<uint32_t> seen;
  // Reads the vector while the native runs, as the copy is only sure to exist during the call.
  Stub(kNative, [&](vela::PPCContext& c, uint8_t* m) {
    for (uint32_t i = 0; i < 4; ++i) seen.push_back(vela::Load32(m, c.r3.u32 + 4 * i));
    c.r3.u64 = 55;
  });
  EXPECT_EQ(CallWith(addr::Native_CallWithVector, {7, kVector, 8, 9}), 55u);
  EXPECT_EQ(seen, (std::vector<uint32_t>{1, 2, 3, 4}));
  const auto call = CallsTo(kNative).at(0);
  // The address must differ from the caller's, so a native that writes to its argument leaves the
  // original vector alone. The index 7 is used up by the lookup, and 8 and 9 follow the copy.
  EXPECT_NE(call.r3(), kVector);
  EXPECT_EQ(call.r4(), 8u);
  EXPECT_EQ(call.r5(), 9u);
}

TEST_F(ScriptTasksTest, NearZeroDurationsGiveZeroRateButAClampedReciprocal) {
  constexpr uint32_t kBlock = 0x40500000u, kOut = 0x40600000u;
  // Zero is where the two routines part: the rate becomes 0, while the reciprocal uses the band's
  // edge, 1 / 0.001 = 1000. Outside the band both are plain reciprocals with the sign kept, as -2
  // gives -0.5.
  struct Case {
    float x;
    double rate, reciprocal;
  } const cases[] = {{4.0f, 0.25, 0.25}, {0.0f, 0.0, 1000.0}, {-2.0f, -0.5, -0.5}, {kHigh, 1000.0, 1000.0}};
  for (const auto& c : cases) {
    PutFloat(kBlock, c.x);
    ctx().r3.u64 = kBlock;
    CallGuest(addr::ScriptTaskArgs_Rate);
    EXPECT_NEAR(F1(), c.rate, 1e-3) << c.x;
    ctx().r3.u64 = kOut;
    ctx().f1.f64 = c.x;
    CallGuest(addr::StoreReciprocalClamped);
    EXPECT_NEAR(Float(kOut), c.reciprocal, 1e-2) << c.x;
    // The result is also returned in f1, already rounded to the stored single precision.
    EXPECT_EQ(F1(), double(Float(kOut)));
  }
}

TEST_F(ScriptTasksTest, ASpeedIsAtLeastZeroAndScalesAfterAFirstSpeed) {
  constexpr uint32_t kRecord = 0x40700000u;
  // With an old speed of 0 the value at +4 stays 3. With an old speed of 1, the new speed 2 turns
  // 3 into 6. Negative and NaN speeds both become 0, which takes the scaled value to 0 as well.
  struct Case {
    double speed;
    float old_speed, scaled, want_speed, want_scaled;
  } const cases[] = {{2.0, 0.0f, 3.0f, 2.0f, 3.0f},
                     {2.0, 1.0f, 3.0f, 2.0f, 6.0f},
                     {-1.0, 1.0f, 3.0f, 0.0f, 0.0f},
                     {std::numeric_limits<double>::quiet_NaN(), 1.0f, 3.0f, 0.0f, 0.0f}};
  for (const auto& c : cases) {
    PutFloat(kRecord + 4, c.scaled);
    PutFloat(kRecord + 8, c.old_speed);
    ctx().r3.u64 = kRecord;
    ctx().f1.f64 = c.speed;
    CallGuest(addr::ScriptTask_SetSpeed);
    EXPECT_EQ(Float(kRecord + 8), c.want_speed) << c.speed;
    EXPECT_EQ(Float(kRecord + 4), c.want_scaled) << c.speed;
  }
}

}  // namespace script_tasks_test
