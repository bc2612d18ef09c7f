// The fight frame on synthetic state with every callee stubbed: drawn and catch-up steps, the network
// takeover, blocked input, the speed measurement and the fade handshake.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "guest/startup/frame/routines.h"
#include "tests/support/guest_fixture.h"

namespace {

using pugil::testing::GuestTest;

constexpr uint32_t kFightFrame = 0x823EDB18u;
// Guest addresses of the callees. The same constant installs a stub in SetUp and later picks out
// its calls in the log.
constexpr uint32_t kElapsed = 0x823F1A60u, kLap = 0x823F1B28u, kModeFlag = 0x823F3E38u, kBlocked = 0x823E99F8u;
constexpr uint32_t kIsRunning = 0x8241CC08u, kSlowDown = 0x8241CE78u, kCatchUp = 0x8241CDE8u, kFlag29 = 0x8241CC18u;
constexpr uint32_t kPadsRead = 0x823D37C0u, kLobbyUpdate = 0x823C6428u, kPadsAssign = 0x823D3168u;
constexpr uint32_t kStepPlayers = 0x823C1B48u, kPadsRepeat = 0x823D32F0u, kUiUpdate = 0x823BC510u;
constexpr uint32_t kRunOnUi = 0x82459DA0u, kJobTick = 0x82410A30u, kAreaView = 0x823EBB28u, kBootLogo = 0x823ECB08u;
constexpr uint32_t kPresent = 0x823ED578u, kPrepareLayers = 0x8217F0F0u, kSceneDraw = 0x82181AA8u;
constexpr uint32_t kInputState = 0x82446458u, kWordsA = 0x824369F0u, kWordsB = 0x82436A08u;
constexpr uint32_t kLatchPads = 0x82250968u, kServiceA = 0x82251800u, kServiceB = 0x822506B0u;
constexpr uint32_t kSideRoutines = 0x8225D608u, kDelayA = 0x821D1BF8u, kDelayB = 0x821DB230u;
constexpr uint32_t kScreenFade = 0x821D3608u, kTaskNext = 0x823A97C0u, kSound = 0x823773B8u, kGameTick = 0x823EC8A8u;

constexpr uint32_t kRam = 0x40000000u;
// The steps counted since the last measurement restart, the catch-up steps taken in a row, and a
// byte telling whether the current step is a catch-up step.
constexpr uint32_t kStepCount = 0x83E37F5Cu, kCatchUpRun = 0x83E38258u, kCatchUpStep = 0x83E3825Cu;

// Calls the real fight frame with its callees stubbed. A step either catches up, updating without
// drawing, or is drawn and ticked; the flags at the end of the class choose what the stubs answer,
// and the tests set the rest as guest memory.
class FightFrameTest : public GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    Install(kFightFrame, &guest::FightFrame);
    Stub(kElapsed, [this](vela::PPCContext& c, uint8_t*) { c.f1.f64 = elapsed_; });
    // When input is free the stub returns 0x100, not 0. Only the low byte of the answer counts, so
    // code testing the whole register would take this for blocked.
    Stub(kBlocked, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = blocked_ ? 1 : 0x100; });
    Stub(kIsRunning, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = network_ ? 1 : 0; });
    Stub(kFlag29, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = flag29_ ? 1 : 0; });
    Stub(kModeFlag, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 1; });
    Stub(kSlowDown, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = slow_down_ ? 1 : 0; });
    Stub(kCatchUp, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = catch_up_ ? 1 : 0; });
    for (uint32_t a : {kLap, kPadsRead, kLobbyUpdate, kPadsAssign, kStepPlayers, kPadsRepeat,
                       kUiUpdate, kRunOnUi, kJobTick, kAreaView, kBootLogo, kPresent, kPrepareLayers, kSceneDraw,
                       kInputState, kWordsA, kWordsB, kLatchPads, kServiceA, kServiceB, kSideRoutines, kDelayA,
                       kDelayB, kScreenFade, kTaskNext, kSound, kGameTick}) {
      Stub(a);
    }
    PutU32(0x83E09CC0u, kRam);
    PutFloat(0x8200D57Cu, 60.0f);
    PutFloat(0x82000CE0u, 32.0f);
    PutFloat(0x82008E6Cu, 0.0f);
    PutFloat(0x820084A4u, 1.0f / 60);
    PutFloat(0x82000EA0u, 640.0f);
    PutFloat(0x82000E9Cu, 480.0f);
    // A non-zero word here stands for a running mode, the state from which the tests start.
    PutU32(0x83C1A820u, 0x82300000u);  // a mode runs
    PutU8(0x83C19C28u, 1);
  }
  // Forgets the earlier calls but not guest memory, so the counters run on from one call to the
  // next. The catch-up test depends on this.
  void Run() {
    ClearCalls();
    ctx().r1.u64 = kStackTop;
    CallGuest(kFightFrame);
  }
  size_t Count(uint32_t a) const { return CallsTo(a).size(); }
  // True only if all three calls happened exactly once. A false result means at least one is
  // missing, not that none was made, so tests check the game tick separately where that matters.
  bool Drew() const { return Count(kSceneDraw) == 1 && Count(kGameTick) == 1 && Count(kPresent) == 1; }
  bool Serviced() const { return Count(kServiceA) == 1 && Count(kSound) == 1; }

  double elapsed_ = 0.5;
  bool blocked_ = false, network_ = false, flag29_ = false, slow_down_ = false, catch_up_ = false;
};

TEST_F(FightFrameTest, NormalStepDrawsRunsTheServicesAndTicks) {
  Run();
  EXPECT_TRUE(Drew());
  EXPECT_TRUE(Serviced());
  EXPECT_EQ(Count(kPadsRead), 0u);
  EXPECT_EQ(Count(kRunOnUi), 2u);
  EXPECT_EQ(CallsTo(kRunOnUi)[0].r3(), 0x847FAFB8u);
  EXPECT_EQ(CallsTo(kRunOnUi)[1].r3(), 0x83E37FD8u);
  EXPECT_EQ(CallsTo(kJobTick)[0].r3(), 0x847CBFB0u);
  EXPECT_EQ(CallsTo(kAreaView)[0].f[0], 640.0);
  EXPECT_EQ(CallsTo(kAreaView)[0].f[1], 480.0);
  EXPECT_EQ(U32(0x83CD52DCu), kRam);  // A5
  EXPECT_EQ(U32(0x83A2DA2Cu), 0x83C13DF0u);
  EXPECT_EQ(Float(0x83E38254u), 0.5f);
  // The two network questions come with their own return addresses.
  const auto asks = CallsTo(kIsRunning);
  ASSERT_EQ(asks.size(), 2u);
  EXPECT_EQ(uint32_t(asks[0].lr), 0x823EDC20u);
  EXPECT_EQ(uint32_t(asks[1].lr), 0x823EDF08u);
  // The present and the tick close the frame, after the screen fade.
  const auto& calls = Calls();
  // Yields the position of the first call, or the length of the log if there is none. The chain
  // below still detects a missing screen fade, because its position would then not be smaller than
  // that of the present.
  const auto at = [&](uint32_t target) {
    return std::find_if(calls.begin(), calls.end(), [&](const auto& c) { return c.target == target; }) - calls.begin();
  };
  EXPECT_LT(at(kSound), at(kScreenFade));
  EXPECT_LT(at(kScreenFade), at(kPresent));
  EXPECT_LT(at(kPresent), at(kGameTick));
}

TEST_F(FightFrameTest, ExtraStepsCatchUpUpToTheLimit) {
  // At speed 0 two steps in a row may catch up. The third is drawn although the wish still stands,
  // and that sets the run counter back to 0.
  PutU16(kRam + 0x50C, 1);  // the arcade program asks for extra steps
  Run();  // catch-up 1
  EXPECT_FALSE(Drew());
  EXPECT_EQ(Count(kGameTick), 0u);
  EXPECT_TRUE(Serviced());
  EXPECT_EQ(Count(kPadsRead) + Count(kLobbyUpdate) + Count(kPadsAssign) + Count(kStepPlayers) + Count(kPadsRepeat), 5u);
  // A catch-up step does the pad and player work itself, passing 2 to the lobby update and 1 to
  // the player step.
  EXPECT_EQ(CallsTo(kLobbyUpdate)[0].r4(), 2u);
  EXPECT_EQ(CallsTo(kStepPlayers)[0].r3(), 1u);
  EXPECT_EQ(U8(kCatchUpStep), 1u);
  EXPECT_EQ(U32(kCatchUpRun), 1u);
  Run();  // catch-up 2
  EXPECT_EQ(U32(kCatchUpRun), 2u);
  Run();  // the limit: drawn
  EXPECT_TRUE(Drew());
  EXPECT_EQ(U32(kCatchUpRun), 0u);
  // At speed 9 and above three steps in a row catch up.
  PutU16(kRam + 0x504, 9);
  PutU8(0x83CA294Fu, 3);  // an online match: the pads are not assigned
  PutU8(0x83E37F7Eu, 5);
  // Starts from a run counter of 0, left by the drawn step above, so exactly three calls skip
  // drawing and the fourth reaches the limit.
  for (int i = 0; i < 3; ++i) {
    Run();
    EXPECT_FALSE(Drew()) << i;
  }
  EXPECT_EQ(Count(kPadsAssign), 0u);
  EXPECT_EQ(U8(0x83E37F7Eu), 0u);
  Run();
  EXPECT_TRUE(Drew());
  // The arcade program's veto holds the wish back.
  PutU16(kRam + 0x504, 0);
  // The run counter is 0 again after the drawn step, so it is this byte and not the limit that
  // causes the next step to be drawn.
  PutU8(kRam + 0x3A4, 1);
  Run();
  EXPECT_TRUE(Drew());
}

TEST_F(FightFrameTest, FlagTwentyNineMakesEveryCallACatchUpStepWithoutPadWork) {
  // The pads are left alone here, unlike in a catch-up step that the arcade program asks for.
  flag29_ = true;
  Run();
  EXPECT_FALSE(Drew());
  EXPECT_EQ(Count(kGameTick) + Count(kPadsRead) + Count(kLobbyUpdate), 0u);
  EXPECT_TRUE(Serviced());
  EXPECT_EQ(U8(kCatchUpStep), 1u);
}

TEST_F(FightFrameTest, BlockedInputRestartsTheMeasurementAndSkipsTheServices) {
  blocked_ = true;
  // The counters start at non-zero values to tell apart what is reset and what is kept: the step
  // count goes to 0 and the timer is restarted, while the catch-up run stays at 1.
  PutU32(kStepCount, 40);
  PutU32(kCatchUpRun, 1);
  PutU16(kRam + 0x50C, 1);
  Run();
  EXPECT_EQ(U32(kStepCount), 0u);
  ASSERT_EQ(Count(kLap), 1u);
  EXPECT_EQ(CallsTo(kLap)[0].r3(), 0x83E37FC8u);
  EXPECT_EQ(U32(kCatchUpRun), 1u);
  EXPECT_EQ(Count(kRunOnUi) + Count(kJobTick) + Count(kServiceA) + Count(kLatchPads), 0u);
  // The pending wish for an extra step is ignored, so the frame is drawn. Sound and screen fade
  // still run, although the other services do not.
  EXPECT_TRUE(Drew());
  EXPECT_EQ(Count(kSound), 1u);
  EXPECT_EQ(Count(kScreenFade), 1u);
}

TEST_F(FightFrameTest, NetworkMatchTakesTheArcadeServicesOver) {
  network_ = true;
  Run();
  EXPECT_TRUE(Drew());
  EXPECT_EQ(Count(kServiceA) + Count(kServiceB) + Count(kTaskNext) + Count(kSound) + Count(kLatchPads), 0u);
  EXPECT_EQ(Count(kScreenFade), 1u);
  // In a network match each question is put once per frame, and the answers replace the offline
  // speed measurement.
  EXPECT_EQ(Count(kSlowDown), 1u);
  EXPECT_EQ(Count(kCatchUp), 1u);

  // The match slows the fight down: one more step is counted and the arcade program's wish is dropped.
  slow_down_ = true;
  PutU16(kRam + 0x50C, 1);
  // Slowing down moves the step count from 7 to 8, although the frame is drawn as usual.
  PutU32(kStepCount, 7);
  Run();
  EXPECT_EQ(U32(kStepCount), 8u);
  EXPECT_TRUE(Drew());
  // The match asks to catch up.
  catch_up_ = true;
  Run();
  EXPECT_FALSE(Drew());
  EXPECT_EQ(U8(kCatchUpStep), 1u);
}

TEST_F(FightFrameTest, OfflineSpeedAsksForCatchUpWhenBehind) {
  // speed 32: rate = 60 x (64 / 32) = 120 steps a second; 0.5 s in, 60 are expected.
  PutU16(kRam + 0x504, 32);
  // With 60 steps expected, 59 is behind and 60 is not. A count of 10 is 50 behind, still within
  // the limit of 60, and catches up only while the timing switch is off.
  const struct {
    uint32_t steps;
    uint8_t timing_off;
    bool catches_up;
  } cases[] = {{59, 0, true}, {60, 0, false}, {10, 1, true}, {10, 0, true}};
  for (const auto& c : cases) {
    PutU32(kStepCount, c.steps);
    // Without this reset, the catch-up step of one case would count toward the limit of the next.
    PutU32(kCatchUpRun, 0);
    PutU8(0x83E37F7Du, c.timing_off);
    Run();
    EXPECT_EQ(U8(kCatchUpStep) == 1, c.catches_up && c.timing_off == 0) << c.steps;
  }
  // A backlog above 60 steps restarts the measurement instead.
  elapsed_ = 1.0;  // 120 expected
  // The backlog is 120 - 59 = 61, one more than allowed. This step still catches up, but the count
  // goes to 0 and the timer restarts, so the remaining backlog is dropped.
  PutU32(kStepCount, 59);
  PutU32(kCatchUpRun, 0);
  Run();
  EXPECT_EQ(U8(kCatchUpStep), 1u);
  EXPECT_EQ(U32(kStepCount), 0u);
  EXPECT_EQ(Count(kLap), 1u);
}

TEST_F(FightFrameTest, FadeHandshake) {
  // A request is answered only when the fade is at one of its ends, with 1 for 0x00FF and 0 for
  // 0x0000, and answering clears both request bytes. In between, timer A is started and the
  // request stays open.
  const struct {
    const char* name;
    uint16_t fade;
    uint8_t timer_a;
    uint8_t ask;
    uint16_t answer;
    uint8_t ask_after, timer_after;
  } cases[] = {
      {"fully dark", 0x00FF, 0, 1, 1, 0, 0},
      {"clear", 0x0000, 0, 1, 0, 0, 0},
      {"fading: timer A starts, answer later", 0x0080, 0, 1, 0x7777, 1, 1},
      {"timer A busy", 0x00FF, 1, 1, 0x7777, 1, 1},
      {"nothing asked", 0x00FF, 0, 0, 0x7777, 0, 0},
  };
  for (const auto& c : cases) {
    PutU16(0x83C132D0u, c.fade);
    PutU8(0x83C132D2u, c.timer_a);
    PutU8(kRam + 0x667, c.ask);
    PutU8(kRam + 0x666, c.ask);
    // The marker separates an answer of 0 from no answer at all, since 0x7777 is neither of the
    // two possible answers.
    PutU16(kRam + 0x680, 0x7777);
    Run();
    EXPECT_EQ(U16(kRam + 0x680), c.answer) << c.name;
    EXPECT_EQ(U8(kRam + 0x667), c.ask_after) << c.name;
    EXPECT_EQ(U8(kRam + 0x666), c.ask_after) << c.name;
    EXPECT_EQ(U8(0x83C132D2u), c.timer_after) << c.name;
    EXPECT_EQ(Count(kSound), 1u) << c.name;
  }
}

TEST_F(FightFrameTest, StartUpPresentationDrawsTheBootLogosInsteadOfTheFight) {
  // The word and the byte together select the start-up presentation. The pointer stored next must
  // reach both word routines in r3.
  PutU32(0x83A2130Cu, 1);
  PutU8(0x83E37F57u, 1);
  PutU32(0x8480BD80u, 0x48000000u);
  Run();
  EXPECT_EQ(Count(kBootLogo), 1u);
  EXPECT_EQ(Count(kSceneDraw), 0u);
  EXPECT_EQ(Count(kInputState), 1u);
  EXPECT_EQ(CallsTo(kWordsA)[0].r3(), 0x48000000u);
  EXPECT_EQ(CallsTo(kWordsB)[0].r3(), 0x48000000u);
  // The UI update still runs during the logos, with 0 as its second argument.
  EXPECT_EQ(CallsTo(kUiUpdate)[0].r4(), 0u);
}

}  // namespace
