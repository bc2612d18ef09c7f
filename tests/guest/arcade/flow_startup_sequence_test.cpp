// The start-up sequence's mode handler and its steps.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <vector>

#include "guest/arcade/flow/routines.h"
#include "tests/guest/arcade/arcade_flow_fixture.h"

namespace {

using pugil::testing::ArcadeFlowTest;
namespace addr = guest::addr;

// Drives the start-up mode handler and its steps through the state, sub-step and countdown words
// they share. The handler looks up a step by the state word, runs it and then the frame pump, and
// repeats until the handler pointer no longer names it. The steps are also run on their own, one
// call standing for one frame, so that each wait and each change of state can be checked
// separately. Drawing, fade and file helpers are stubs, and the tests compare their logged calls
// in order.
constexpr uint32_t kState = 0x83CA6D44u, kSubState = 0x83CA6D46u, kSubStep = 0x83CA6D48u;
constexpr uint32_t kCountdown = 0x83CA6D50u, kHold = 0x83CA6D52u, kModeHandler = 0x83C1A820u;
constexpr uint32_t kStepA = 0x82650000u, kStepB = 0x82650100u, kNextHandler = 0x82650200u;

// One call of a step: its target and r3, and for a fade (the service record set) its frames and direction.
struct Step {
  uint32_t target, r3, r4, r5;
  bool operator==(const Step&) const = default;
};
// gtest finds this through the namespace of Step and uses it when a comparison fails; without it
// the steps would be printed as raw bytes.
std::ostream& operator<<(std::ostream& out, const Step& s) {
  return out << std::hex << "{0x" << s.target << ", " << s.r3 << ", " << s.r4 << ", " << s.r5 << "}";
}

class StartupTest : public ArcadeFlowTest {
 protected:
  void SetUp() override {
    ArcadeFlowTest::SetUp();
    InstallTable(guest::routine_lists::arcade_flow);
    StubAll({addr::FramePump_Run, addr::Arcade_ClearVideoRam, addr::Timer_LapSeconds, addr::ServiceRecord_Set,
             addr::ServiceRecord_Update, addr::ServiceRecord_Reset, addr::NativeSvc_StepRecord3328,
             addr::NativeSvc_ResetWindows, addr::NativeObj_FloatUpdate, addr::NativeObj_StartEffectTask,
             addr::ArcadeData_LoadFile});
    // The stub reads the member at the time of the call, so a test can change the remaining fade
    // between frames without installing it again.
    Stub(addr::ServiceRecord_GetWord12, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = fade_left_; });
  }
  // Nonzero means that the fade is still running, which keeps the waiting sub-steps where they
  // are.
  uint64_t fade_left_ = 0;
};

TEST_F(StartupTest, TheModeHandlerRunsOneStepPerFrameUntilAnotherHandlerIsInstalled) {
  for (const uint32_t b : {0x83CA331Bu, 0x83CA2997u, 0x83CA297Eu, 0x83CA2976u, 0x83CA6CB2u}) PutU8(b, 1);
  // State 5 and sub-step 3 are leftovers that the handler must clear before its first lookup. The
  // table holds only two steps, and the first call has to go to entry 0.
  PutU16(kState, 5);
  PutU16(kSubStep, 3);
  PutWords(0x83A2D85Cu, {kStepA, kStepB});
  int frames = 0;
  Stub(kStepA, [&](vela::PPCContext&, uint8_t*) {
    if (++frames == 3) PutU16(kState, 1);  // the state moves on after three frames
  });
  // Replacing the handler pointer is what ends the loop. The frame pump still runs once more after
  // this step, as the expected calls show.
  Stub(kStepB, [&](vela::PPCContext&, uint8_t*) { PutU32(kModeHandler, kNextHandler); });
  PutU32(kModeHandler, addr::Startup_ModeHandler);
  Run(addr::Startup_ModeHandler);
  EXPECT_EQ(Targets(), (std::vector<uint32_t>{kStepA, addr::FramePump_Run, kStepA, addr::FramePump_Run, kStepA,
                                              addr::FramePump_Run, kStepB, addr::FramePump_Run}));
  EXPECT_EQ(CallsTo(addr::FramePump_Run)[0].r3(), 1u);
  for (const uint32_t b : {0x83CA331Bu, 0x83CA2997u, 0x83CA297Eu, 0x83CA2976u, 0x83CA6CB2u}) EXPECT_EQ(U8(b), 0);
  EXPECT_EQ(U16(kSubStep), 0);
  EXPECT_EQ(U32(0x83A25CDCu), 0xA3E09DD4u);
  // The second long is the first one without its top byte, shifted left by three: 0x00E09DD4
  // becomes 0x0704EEA0.
  EXPECT_EQ(U32(0x83A25CE0u), 0x00E09DD4u << 3);
}

TEST_F(StartupTest, CountdownToStateTwo) {
  PutU32(0x83E09E94u, 0x40100000u);
  std::vector<uint32_t> words;
  // The 16-bit halves run from 1 to 128, so a word copied to the wrong place or left out would
  // show up in the 256-byte comparison.
  for (uint32_t i = 0; i < 64; ++i) words.push_back(0x00010002u + 0x00020002u * i);
  PutWords(0x83A2D6D8u, words);
  // The count is tested before it is lowered: a count of 1 costs one idle call, and the next call
  // finds 0, does the work and puts 1 back.
  PutU16(kCountdown, 1);
  Run(addr::Startup_StepCountdownToState2);
  EXPECT_EQ(U16(kCountdown), 0);
  EXPECT_EQ(U16(kState), 0);
  EXPECT_TRUE(Calls().empty());
  Run(addr::Startup_StepCountdownToState2);
  EXPECT_EQ(U16(kState), 2);
  EXPECT_EQ(U16(kCountdown), 1);
  EXPECT_EQ(Count(addr::Arcade_ClearVideoRam), 1u);
  EXPECT_EQ(Bytes(0x40100000u, 256), Bytes(0x83A2D6D8u, 256));
}

TEST_F(StartupTest, ResetVideoWordsAndStateEight) {
  PutU16(kState, 4);
  PutU16(kSubState, 9);
  Run(addr::Startup_StepResetVideoWords);
  EXPECT_EQ(U16(kState), 5);
  EXPECT_EQ(U16(kSubState), 0);
  EXPECT_EQ(CallsTo(addr::Timer_LapSeconds)[0].r3(), 0x83E37FC8u);
  EXPECT_EQ(W(0x4E), 0x0B43);
  EXPECT_EQ(W(0x54), 0x4630);
  EXPECT_EQ(W(0x318), 0xE000);
  EXPECT_EQ(W(0x32), 0x0100);
  // The step before has just zeroed this word, so it needs a leftover again to show that this step
  // clears it too.
  PutU16(kSubState, 9);
  Run(addr::Startup_StepGoToState8);
  EXPECT_EQ(U16(kState), 8);
  EXPECT_EQ(U16(kSubState), 0);
}

TEST_F(StartupTest, PresentationSequenceFrameByFrame) {
  const auto fade = [](uint32_t frames, uint32_t towards) {
    return Step{addr::ServiceRecord_Set, 0xFF000000u, frames, towards};
  };
  const auto call = [](uint32_t target, uint32_t r3 = 0) { return Step{target, r3, 0, 0}; };
  // Each frame: the fade still to run, the sub-step and hold countdown after it, and the step's own calls in
  // order, ahead of the three frame calls every sub-step ends with.
  const struct {
    uint64_t fade_left;
    uint16_t sub_step, hold;
    // Waits come in two kinds. A fade wait asks for the remaining frames and moves on at zero, so
    // the 5 in the third row repeats sub-step 2. A hold wait lowers its count and moves on only in
    // the frame after it reaches 0, so a hold of 1 adds one frame in sub-steps 3 and 7.
    std::vector<Step> calls;
  } frames[] = {
      {0, 1, 1,
       {call(addr::NativeSvc_ResetWindows), call(addr::ArcadeData_LoadFile, 3), call(addr::ServiceRecord_Reset),
        fade(1, 1)}},
      {0, 2, 1, {fade(16, 0), call(addr::NativeObj_StartEffectTask, 120)}},
      {5, 2, 1, {call(addr::ServiceRecord_GetWord12)}},  // the fade still runs
      {0, 3, 1, {call(addr::ServiceRecord_GetWord12)}},  // the fade is over
      {0, 3, 0, {}},                                     // hold
      {0, 4, 0, {fade(16, 1)}},                          // hold over, fade towards
      {0, 5, 0, {call(addr::ServiceRecord_GetWord12)}},
      {0, 6, 1, {fade(16, 0), call(addr::NativeSvc_ResetWindows), call(addr::NativeObj_StartEffectTask, 126)}},
      {0, 7, 1, {call(addr::ServiceRecord_GetWord12)}},
      {0, 7, 0, {}},
      {0, 8, 0, {fade(16, 1)}},
      {0, 9, 0, {call(addr::ServiceRecord_GetWord12)}},
      {0, 0, 0, {call(addr::NativeSvc_ResetWindows), call(addr::ArcadeData_LoadFile, 5)}},  // next state
  };
  PutU16(kState, 3);
  int n = 0;
  for (const auto& f : frames) {
    SCOPED_TRACE(n++);
    ClearCalls();
    fade_left_ = f.fade_left;
    Run(addr::Startup_StepPresentationSequence);
    EXPECT_EQ(U16(kSubStep), f.sub_step);
    EXPECT_EQ(U16(kHold), f.hold);
    std::vector<Step> made;
    for (const auto& c : Calls()) {
      // Only registers that carry an argument are kept. The others may hold leftovers from earlier
      // calls, so they are compared as zero.
      made.push_back(c.target == addr::ServiceRecord_Set ? Step{c.target, c.r3(), c.r4(), c.r5()}
                     : c.target == addr::NativeObj_StartEffectTask || c.target == addr::ArcadeData_LoadFile
                         ? call(c.target, c.r3())
                         : call(c.target));
    }
    std::vector<Step> want = f.calls;
    for (const uint32_t t : {addr::ServiceRecord_Update, addr::NativeSvc_StepRecord3328, addr::NativeObj_FloatUpdate})
      want.push_back(call(t));
    EXPECT_EQ(made, want);
    // The conversion above drops r3 for these two calls, so their zero argument is checked on the
    // logged calls themselves.
    EXPECT_EQ(CallsTo(addr::NativeSvc_StepRecord3328).at(0).r3(), 0u);
    EXPECT_EQ(CallsTo(addr::NativeObj_FloatUpdate).at(0).r3(), 0u);
  }
  // Only the last row, in which sub-step 9 goes back to 0, moves the state from 3 to 4.
  EXPECT_EQ(U16(kState), 4);
}

TEST_F(StartupTest, SubStepsAboveNineOnlyRunTheFrameCalls) {
  PutU16(kSubStep, 10);
  Run(addr::Startup_StepPresentationSequence);
  EXPECT_EQ(Targets(), (std::vector<uint32_t>{addr::ServiceRecord_Update, addr::NativeSvc_StepRecord3328,
                                              addr::NativeObj_FloatUpdate}));
  // An out-of-range sub-step is neither advanced nor reset, so the sequence stays where it is.
  EXPECT_EQ(U16(kSubStep), 10);
}

}  // namespace
