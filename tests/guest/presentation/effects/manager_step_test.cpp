// The effect manager's step: a suspended library, the clock and counters, the emitters due this frame with
// their intervals from the distance callback or from being hidden, the skipped ones counting down; and the
// entry that steps inline or hands the step to the worker, and the worker's loop.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "guest/core/call.h"
#include "guest/presentation/effects/routines.h"
#include "tests/support/guest_fixture.h"

namespace manager_step_test {
namespace {

namespace addr = guest::addr;

// kManager is the block the step works on, and its +320 and +328 point at kPool and kLibrary. The
// step writes the timer's reading to kTimeVector, Update reads the byte at kThreadEnabled to
// choose between stepping inline and the worker, and the last two addresses hold the factors for
// the distance and for the unseen time.
constexpr uint32_t kManager = 0x847FAFB8u, kLibrary = 0x42000000u, kPool = 0x42000100u;
constexpr uint32_t kEmitters = 0x43000000u, kCallback = 0x82470000u;
constexpr uint32_t kTimeVector = 0x8481AB90u, kThreadEnabled = 0x83A4ED05u, kEffectClock = 0x8480BCB8u;
constexpr uint32_t kIntervalScale = 0x820258A4u, kHiddenFactor = 0x820224F8u;

// Thrown by the stubbed wait to get out of the worker's loop, which otherwise goes round again
// after each step.
struct WorkerStop {};

// Runs the real manager routines against stubbed callees. The emitter step is replaced by a
// recorder, so stepped_ tells which emitters were due and in what order, and steps_ tells how much
// time each was given.
class ManagerStepTest : public pugil::testing::GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    InstallTable(guest::routine_lists::presentation_effects);
    PutFloat(0x82000AA0u, 0.0f);
    for (uint32_t i = 0; i < 16; i += 4) PutFloat(0x8200DB00u + i, 1.0f);
    // With a scale of 2 a callback distance of 1.6 becomes 3.2 and then an interval of 3 frames;
    // with a factor of 3 an emitter counts as hidden once it is unseen for more than three frames'
    // time.
    PutFloat(kIntervalScale, 2.0f);
    PutFloat(kHiddenFactor, 3.0f);
    PutU32(kManager + 328, kLibrary);
    PutU32(kManager + 320, kPool);
    // Starting values that make each change visible: the clock at +300 advances by the step, the
    // 77 at +288 has to be reset to 0, and the 5 at +296 goes up by one.
    PutFloat(kManager + 300, 10.0f);
    PutU32(kManager + 288, 77);
    PutU32(kManager + 296, 5);
    Stub(addr::Timer_ElapsedSeconds, [](vela::PPCContext& c, uint8_t*) { c.f1.f64 = 42.5; });
    Stub(addr::EffectManager_Emit);
    Stub(addr::Emitter_StepParticles, [this](vela::PPCContext& c, uint8_t*) {
      stepped_.push_back(c.r3.u32);
      steps_.push_back(float(c.f1.f64));
    });
  }
  // A list of n emitters, each with its countdown, position radius and last-seen time.
  void Emitters(uint32_t n) {
    // Links hold the emitter's address less 8, and the next link is the word 4 bytes before the
    // emitter. Zero ends the list, and a zero head at pool +20 is the empty list.
    PutU32(kPool + 20, n != 0 ? Emitter(0) - 8 : 0);
    for (uint32_t i = 0; i < n; ++i) {
      PutU32(Emitter(i) - 4, i + 1 < n ? Emitter(i + 1) - 8 : 0);
      PutFloat(Emitter(i) + 108, 0.0f);
      // Last seen at 10.0, the clock's starting value, so no emitter is hidden unless a test sets
      // this back.
      PutFloat(Emitter(i) + 112, 10.0f);
    }
  }
  // The 16 bytes in front leave room for the link word at -4 and keep the address a multiple of
  // 16, and with it the position vector at +16.
  static uint32_t Emitter(uint32_t i) { return kEmitters + 0x100 * i + 16; }
  // The time step travels in f1, which holds a double even for a float argument.
  void Step(float dt) {
    ctx().r3.u64 = kManager;
    ctx().f1.f64 = dt;
    CallGuest(addr::EffectManager_Step);
  }
  std::vector<uint32_t> stepped_;
  std::vector<float> steps_;
};

// A nonzero byte at library +32 suspends everything: not even the timer is read, and neither clock
// nor counters move.
TEST_F(ManagerStepTest, ASuspendedLibraryFreezesTheManager) {
  Emitters(2);
  PutU8(kLibrary + 32, 1);
  const auto snap = Snapshot();
  Step(0.5f);
  EXPECT_TRUE(Calls().empty());
  EXPECT_TRUE(snap.Changes().empty());
}

// With the flags at +332 zero, neither the callback nor the unseen time is consulted, so each
// interval is 1 frame and each emitter gets the plain 0.25.
TEST_F(ManagerStepTest, NearEmittersAreSteppedEveryFrameAndTheCountersMove) {
  Emitters(3);
  PutU32(kManager + 332, 0);
  const auto snap = Snapshot();
  Step(0.25f);
  EXPECT_EQ(stepped_, (std::vector<uint32_t>{Emitter(0), Emitter(1), Emitter(2)}));
  for (float s : steps_) EXPECT_EQ(s, 0.25f);
  for (const auto& c : CallsTo(addr::Emitter_StepParticles)) {
    // The manager arrives in r5, since the float passed in f1 also uses up the integer register of
    // its place, r4.
    EXPECT_EQ(c.r5(), kManager);
    EXPECT_EQ(c.lr, guest::ReturnAddress(addr::EffectManager_Step));
  }
  // A stepped emitter's countdown is loaded again with interval times step, here 1 x 0.25.
  for (uint32_t i = 0; i < 3; ++i) EXPECT_EQ(Float(Emitter(i) + 108), 0.25f);
  EXPECT_EQ(U32(kManager + 288), 0u);
  EXPECT_EQ(Float(kManager + 300), 10.25f);
  EXPECT_EQ(U32(kManager + 284), 3u);
  EXPECT_EQ(U32(kManager + 296), 6u);
  EXPECT_EQ(Float(kTimeVector), 42.5f);
  for (uint32_t lane = 4; lane < 16; lane += 4) EXPECT_EQ(Float(kTimeVector + lane), 0.0f);
  ASSERT_EQ(CallsTo(addr::Timer_ElapsedSeconds).size(), 1u);
  EXPECT_EQ(CallsTo(addr::Timer_ElapsedSeconds)[0].r3(), kEffectClock);
  const auto emit = CallsTo(addr::EffectManager_Emit);
  ASSERT_EQ(emit.size(), 1u);
  EXPECT_EQ(emit[0].r3(), kManager);
  EXPECT_EQ(float(emit[0].f[0]), 0.25f);
  // The emission pass comes after the emitters.
  EXPECT_EQ(Calls().back().target, addr::EffectManager_Emit);
  // The 20 bytes from +284 end at +304 and take in both counters, the reset word and the clock.
  // The stack is exempt because the step keeps its frame there.
  const auto changes = snap.ChangesOutside({{kManager + 284, 20},
                                            {kTimeVector, 16},
                                            {Emitter(0) + 108, 4},
                                            {Emitter(1) + 108, 4},
                                            {Emitter(2) + 108, 4},
                                            {kStackTop - kStackSize, kStackSize}});
  EXPECT_TRUE(changes.empty()) << pugil::testing::DescribeChanges(changes);
}

// A null list head skips the walk only; the emission pass and the frame counter do not depend on
// there being an emitter.
TEST_F(ManagerStepTest, AnEmptyManagerStillEmitsAndCounts) {
  Emitters(0);
  Step(0.5f);
  EXPECT_EQ(U32(kManager + 284), 0u);
  EXPECT_EQ(CallsTo(addr::EffectManager_Emit).size(), 1u);
  EXPECT_EQ(U32(kManager + 296), 6u);
}

// The interval is distance times scale, divided by the radius's absolute value when that is large,
// and held between 1 and 8. For radius -4 and distance 8 that is 8 x 2 / 4 = 4. NaN has to be
// caught by the lower bound, as it has no meaningful integer value.
TEST_F(ManagerStepTest, TheDistanceCallbackSetsTheInterval) {
  struct Case {
    const char* name;
    float radius;    // lane 3 of the emitter's position
    float distance;  // lane 0 of the callback's answer
    uint32_t want;   // frames between steps
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const Case cases[] = {
      {"a small radius takes the distance undivided", 1.0f, 1.6f, 3},
      {"a larger radius divides", 4.0f, 8.0f, 4},
      {"a negative radius counts by its size", -4.0f, 8.0f, 4},
      {"zero gives 1", 1.0f, 0.0f, 1},
      {"a negative result gives 1", 1.0f, -5.0f, 1},
      {"NaN gives 1", 1.0f, nan, 1},
      {"9 or more gives 8", 1.0f, 4.5f, 8},
      {"far beyond gives 8", 1.0f, 1e12f, 8},
  };
  Emitters(1);
  PutU32(kManager + 332, 0x10);
  PutU32(kManager + 304, kCallback);
  float answer = 0;
  uint32_t position_seen = 0;
  // The callback gets the position in r3 and the place for its answer in r4. The radius is read
  // from the copy during the call, because the copy need not outlast it.
  Stub(kCallback, [&](vela::PPCContext& c, uint8_t* b) {
    position_seen = vela::Load32(b, c.r3.u32 + 12);
    vela::StoreFloat(b, c.r4.u32, answer);
  });
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    answer = c.distance;
    PutFloat(Emitter(0) + 28, c.radius);
    // Due now: the countdown runs out this frame whatever the interval.
    PutFloat(Emitter(0) + 108, 0.1f);
    stepped_.clear();
    steps_.clear();
    Step(0.5f);
    ASSERT_EQ(steps_.size(), 1u);
    // The emitter is given the time of the whole interval at once: interval 3 at 0.5 a frame makes
    // 1.5, and the countdown gets the same value, so the time handed out matches the frames until
    // the next step.
    EXPECT_EQ(steps_[0], 0.5f * float(c.want));
    // Compared as raw words, so the radius must reach the callback with its sign and bits intact.
    EXPECT_EQ(position_seen, U32(Emitter(0) + 12 + 16));
    EXPECT_EQ(Float(Emitter(0) + 108), 0.5f * float(c.want));
  }
  // The callback is handed a copy of the position and a place for its answer.
  const auto calls = CallsTo(kCallback);
  ASSERT_FALSE(calls.empty());
  EXPECT_NE(calls[0].r3(), Emitter(0) + 16);
  EXPECT_EQ(calls[0].r3() % 16, 0u);
}

// Distance 2 times scale 2 gives an interval of 4. The countdown goes 1.0, 0.75, 0.5, 0.25, 0.0,
// and reaching exactly zero already counts as due. Steps of 0.25 are exact in binary, so no
// rounding can shift the frame.
TEST_F(ManagerStepTest, ASkippedEmitterCountsDownUntilItIsDue) {
  Emitters(1);
  PutU32(kManager + 332, 0x10);
  PutU32(kManager + 304, kCallback);
  Stub(kCallback, [](vela::PPCContext& c, uint8_t* b) { vela::StoreFloat(b, c.r4.u32, 2.0f); });  // interval 4
  PutFloat(Emitter(0) + 108, 1.0f);
  Step(0.25f);
  EXPECT_TRUE(stepped_.empty());
  EXPECT_EQ(Float(Emitter(0) + 108), 0.75f);
  Step(0.25f);
  Step(0.25f);
  EXPECT_TRUE(stepped_.empty());
  EXPECT_EQ(Float(Emitter(0) + 108), 0.25f);
  // The fourth frame brings it to 0.0: stepped with four frames' time.
  Step(0.25f);
  ASSERT_EQ(steps_.size(), 1u);
  EXPECT_EQ(steps_[0], 1.0f);
  EXPECT_EQ(Float(Emitter(0) + 108), 1.0f);
  // The emitter is counted whether it is stepped or not.
  EXPECT_EQ(U32(kManager + 284), 1u);
}

// The flag 0x10 alone is not enough: with a zero address at +304 there is nothing to call, and the
// interval is 1. Emitter 0's countdown of 5.0 must then be ignored, as 5.0 - 0.5 would still leave
// it waiting.
TEST_F(ManagerStepTest, NoCallbackAddressStepsEveryFrame) {
  Emitters(2);
  PutU32(kManager + 332, 0x10);
  PutU32(kManager + 304, 0);
  PutFloat(Emitter(0) + 108, 5.0f);
  Step(0.5f);
  EXPECT_EQ(stepped_.size(), 2u);
  EXPECT_EQ(steps_[0], 0.5f);
}

TEST_F(ManagerStepTest, AnEmitterUnseenForLongStepsEveryEighthFrame) {
  Emitters(2);
  // Bit 0x08 turns on the test of the unseen time and 0x10 the callback. With both set, the near
  // answer of 0.0 would give interval 1, so the hidden emitter's 8 x 0.5 = 4.0 shows that being
  // hidden is decided first.
  PutU32(kManager + 332, 0x08 | 0x10);
  PutU32(kManager + 304, kCallback);
  Stub(kCallback, [](vela::PPCContext& c, uint8_t* b) { vela::StoreFloat(b, c.r4.u32, 0.0f); });  // near
  // The clock becomes 10.5; 0.5 x 3 = 1.5 is the limit of the unseen time.
  PutFloat(Emitter(0) + 112, 8.0f);   // unseen 2.5: hidden
  PutFloat(Emitter(1) + 112, 9.25f);  // unseen 1.25: seen
  PutFloat(Emitter(0) + 108, 0.0f);
  PutFloat(Emitter(1) + 108, 0.0f);
  Step(0.5f);
  ASSERT_EQ(steps_.size(), 2u);
  EXPECT_EQ(steps_[0], 4.0f);
  EXPECT_EQ(steps_[1], 0.5f);
  // The hidden one never asked the callback.
  EXPECT_EQ(CallsTo(kCallback).size(), 1u);
}

// A walk that read the link at -4 only after the step would find the zero written here and lose
// emitter 1.
TEST_F(ManagerStepTest, TheSuccessorIsFetchedBeforeTheEmitterIsStepped) {
  Emitters(2);
  Stub(addr::Emitter_StepParticles, [this](vela::PPCContext& c, uint8_t*) {
    stepped_.push_back(c.r3.u32);
    if (c.r3.u32 == Emitter(0)) PutU32(Emitter(0) - 4, 0);  // the step unlinks it
  });
  Step(0.5f);
  EXPECT_EQ(stepped_, (std::vector<uint32_t>{Emitter(0), Emitter(1)}));
}

// The switch byte is 0, so Update passes its arguments straight to the step and leaves the
// hand-over fields at +12 and +16 alone.
TEST_F(ManagerStepTest, UpdateStepsInlineWhileTheWorkerIsOff) {
  PutU8(kThreadEnabled, 0);
  Stub(addr::EffectManager_Step);
  const auto snap = Snapshot();
  ctx().r3.u64 = kManager;
  ctx().f1.f64 = 0.125;
  CallGuest(addr::EffectManager_Update);
  ASSERT_EQ(Calls().size(), 1u);
  EXPECT_EQ(Calls()[0].target, addr::EffectManager_Step);
  EXPECT_EQ(Calls()[0].r3(), kManager);
  EXPECT_EQ(Calls()[0].f[0], 0.125);
  EXPECT_TRUE(snap.Changes().empty());
}

// The order matters: the worker reads the manager from +12 and the time from +16, so Update must
// hold the idle token before it replaces them, and may release the worker's semaphore at +4 only
// once they are stored.
TEST_F(ManagerStepTest, UpdateHandsTheStepToTheWorker) {
  PutU8(kThreadEnabled, 1);
  Stub(addr::EffectManager_WaitIdle);
  Stub(addr::Sema_Release);
  const auto snap = Snapshot();
  ctx().r3.u64 = kManager;
  ctx().f1.f64 = 0.125;
  CallGuest(addr::EffectManager_Update);
  ASSERT_EQ(Calls().size(), 2u);
  EXPECT_EQ(Calls()[0].target, addr::EffectManager_WaitIdle);
  EXPECT_EQ(Calls()[0].r3(), kManager);
  EXPECT_EQ(Calls()[1].target, addr::Sema_Release);
  EXPECT_EQ(Calls()[1].r3(), kManager + 4);
  // The return address is the test's own: the release is the last act of Update and returns
  // directly to its caller.
  EXPECT_EQ(Calls()[1].lr, uint64_t(kTestReturn));
  EXPECT_EQ(Float(kManager + 16), 0.125f);
  EXPECT_EQ(U32(kManager + 12), kManager);
  const auto changes = snap.ChangesOutside({{kManager + 12, 8}});
  EXPECT_TRUE(changes.empty()) << pugil::testing::DescribeChanges(changes);
  // Through the real wrapper the token is the semaphore word at +8.
  ClearCalls();
  // Installing the table again puts the real EffectManager_WaitIdle back over the stub from above.
  // The semaphore stubs come after it, so that they are the ones in force.
  InstallTable(guest::routine_lists::presentation_effects);
  Stub(addr::Sema_Wait);
  Stub(addr::Sema_Release);
  ctx().r3.u64 = kManager;
  ctx().f1.f64 = 0.125;
  CallGuest(addr::EffectManager_Update);
  ASSERT_EQ(Calls().size(), 2u);
  EXPECT_EQ(Calls()[0].target, addr::Sema_Wait);
  EXPECT_EQ(Calls()[0].r3(), kManager + 8);
}

// The old address holds 0 and the moved one 1, so a read that missed the relocation would step
// inline and fail the first check.
TEST_F(ManagerStepTest, ImageBReadsTheWorkerSwitchAtItsOwnPlace) {
  // The Title Update keeps the switch 0x80 bytes on.
  pugil::testing::ImageScope scope(guest::Image::TitleUpdate023);
  // Addresses in this range move up by 0x80, which takes the switch from 0x83A4ED05 to 0x83A4ED85.
  static const guest::DataRelocation kMoved[] = {{0x83A4E000u, 0x83A4F000u, 0x80}};
  guest::SetDataRelocations({kMoved, 1});
  PutU8(kThreadEnabled, 0);
  PutU8(kThreadEnabled + 0x80, 1);
  Stub(addr::EffectManager_WaitIdle);
  Stub(addr::Sema_Release);
  Stub(addr::EffectManager_Step);
  ctx().r3.u64 = kManager;
  ctx().f1.f64 = 0.125;
  CallGuest(addr::EffectManager_Update);
  // Relocations and recorded misses are set through free functions outside the fixture, so the
  // test clears them itself to keep them from later tests.
  guest::SetDataRelocations({});
  guest::ResetImageBCodeMisses();
  // The hand-over path ran (its callees have no image B place yet, so only its stores show).
  EXPECT_TRUE(CallsTo(addr::EffectManager_Step).empty());
  EXPECT_EQ(U32(kManager + 12), kManager);
  EXPECT_EQ(Float(kManager + 16), 0.125f);
}

// The worker's argument is the address of its semaphore, manager +4, and it finds the manager
// through the word at +12. Each round waits on +4, steps, then releases the idle token at +8, the
// one Update waits for.
TEST_F(ManagerStepTest, TheWorkerStepsOnEveryReleaseAndGivesTheTokenBack) {
  Stub(addr::Thread_BindToHardwareThread);
  int waits = 0;
  // Stands in for Update: each wait leaves a new time at +16, first 0.25 and then 0.5, so a worker
  // that read the time once before its loop would fail. The third wait ends the loop.
  Stub(addr::Sema_Wait, [&](vela::PPCContext&, uint8_t*) {
    if (++waits == 3) throw WorkerStop{};
    PutFloat(kManager + 16, 0.25f * float(waits));
  });
  Stub(addr::Sema_Release);
  Stub(addr::EffectManager_Step);
  PutU32(kManager + 12, kManager);
  ctx().r3.u64 = kManager + 4;
  EXPECT_THROW(CallGuest(addr::EffectManager_WorkerMain), WorkerStop);
  const auto& calls = Calls();
  // One binding, two rounds of three calls, and the third wait that throws: 1 + 2 x 3 + 1 = 8.
  ASSERT_EQ(calls.size(), 8u);
  EXPECT_EQ(calls[0].target, addr::Thread_BindToHardwareThread);
  EXPECT_EQ(calls[0].r3(), 0xFFFFFFFEu);
  EXPECT_EQ(calls[0].r4(), 5u);
  for (int round = 0; round < 2; ++round) {
    const auto& wait = calls[1 + 3 * round];
    const auto& step = calls[2 + 3 * round];
    const auto& release = calls[3 + 3 * round];
    EXPECT_EQ(wait.target, addr::Sema_Wait);
    EXPECT_EQ(wait.r3(), kManager + 4);
    EXPECT_EQ(step.target, addr::EffectManager_Step);
    EXPECT_EQ(step.r3(), kManager);
    EXPECT_EQ(float(step.f[0]), 0.25f * float(round + 1));
    EXPECT_EQ(release.target, addr::Sema_Release);
    EXPECT_EQ(release.r3(), kManager + 8);
  }
  EXPECT_EQ(calls[7].target, addr::Sema_Wait);
}

}  // namespace
}  // namespace manager_step_test
