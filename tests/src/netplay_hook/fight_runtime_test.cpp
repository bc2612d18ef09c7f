// The rollback takeover's decision per logic step and its transition log, against a stand-in session.
#include "src/netplay_hook/fight_runtime.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "src/netplay/transport.h"
#include "src/netplay_hook/netplay_traits.h"
#include "src/netplay_hook/session_adapter.h"
#include "src/netplay_hook/thread_flags.h"
#include "tests/src/netplay/stand_in_simulation.h"
#include "tests/src/netplay_hook/stand_in_session.h"
#include "tests/src/support/log_capture.h"
#include "tests/support/guest_fixture.h"

namespace pugil::netplay::fight_runtime_test {
namespace {

using testing_support::StandInSession;
using Traits = Base013Netplay;
using testing_support::kLiveArena;
using testing_support::kSnapshotArena;

int g_steps = 0;
// The game's own logic step, reduced to a count. Zero after a call to Step means the frame was
// held back or given to the session.
void StepBody(vela::PPCContext&, uint8_t*) { ++g_steps; }

// Fixture for Takeover with a scripted session: a test sets the session's state, calls Step and
// checks where the frame went, which phase the runtime is in and what was logged. The clock is
// fixed, so nothing here depends on real time.
class FightRuntimeTest : public testing::GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    g_steps = 0;
    ResetCodeMatchesForTest();
    CurrentThreadFlags() = {};
    // Without the expected code words the takeover would decline and give each step to the
    // determinism test.
    for (const auto& [address, word] : ExpectedCodeWords(NetplayImage::Base013)) PutU32(address, word);
    PutU32(Traits::kSnapshotArenaPointer, kSnapshotArena);
    EnterFight();
    runtime_.now_ms = [] { return uint64_t(5000); };
  }
  void TearDown() override {
    ResetCodeMatchesForTest();
    CurrentThreadFlags() = {};
    GuestTest::TearDown();
  }
  // Sets the three guest values that make a step count as part of a fight. Tests leave the fight
  // by clearing the mode handler and call this again to enter the next one.
  void EnterFight() {
    PutU8(Traits::kOnlineMatchFlag, 0);
    PutU32(Traits::kModeHandler, Traits::kFightControl);
    PutU32(Traits::kLiveArenaPointer, kLiveArena);
  }
  void Step() { runtime_.Takeover(ctx(), base(), &StepBody, &testing_support::StandInCallback); }
  // An armed fight whose frame zero agrees: its run begins at the first step.
  void BeginRun() {
    // Arming and agreement are both in place before the step, so that one step offers frame zero
    // and begins the run. An unarmed session would hold the game at the barrier.
    session_.state = hook::kConnected;
    session_.armed = true;
    session_.status = hook::kAgreed;
    Step();
    ASSERT_EQ(runtime_.begin().phase(), kPhaseRollback);
    session_.has_engine = true;
  }

  FightRuntime runtime_{TakeoverImageOf<Traits>()};
  StandInSession session_;
};

// The session's callback runs the game's logic step, which enters the takeover again. The flag
// marks that inner call: it must run the body and leave the session alone, or the step would be
// handed over a second time.
TEST_F(FightRuntimeTest, ANestedStepOfTheCallbackRunsTheBodyAndNothingElse) {
  runtime_.AttachSession(&session_, false, 0);
  CurrentThreadFlags().in_netplay_step = true;
  Step();
  EXPECT_EQ(g_steps, 1);
  EXPECT_FALSE(session_.local_active);
  EXPECT_TRUE(session_.steps.empty());
}

// Covers two ways to have no takeover: no session at all, and a session on a game whose code does
// not match. The offer receives the body and runs it itself, so g_steps follows the number of
// offers.
TEST_F(FightRuntimeTest, WithoutAMatchOrWithOtherCodeTheStepGoesToTheDeterminismTest) {
  int offered = 0;
  runtime_.offer_to_determinism_test = [&offered](vela::PPCContext& ctx, uint8_t* base, vela::PPCFunc* body) {
    ++offered;
    body(ctx, base);
  };
  Step();
  EXPECT_EQ(offered, 1);
  PutU32(0x823E90C0u, 0);  // the callback's code differs
  // Drops the comparison result kept from earlier, so that the changed word is read.
  ResetCodeMatchesForTest();
  runtime_.AttachSession(&session_, false, 0);
  Step();
  EXPECT_EQ(offered, 2);
  EXPECT_EQ(g_steps, 2);
  EXPECT_FALSE(session_.local_active);
}

TEST_F(FightRuntimeTest, OutsideTheFightTheStepRunsAndTheLocalSideIsNotReady) {
  runtime_.AttachSession(&session_, false, 0);
  // Set to true first, so the check below proves that the runtime withdraws the readiness and did
  // not just leave it unset.
  session_.local_active = true;
  PutU32(Traits::kModeHandler, 0);
  Step();
  EXPECT_EQ(g_steps, 1);
  EXPECT_FALSE(session_.local_active);
}

// The game waits in its first fight frame while the link comes up, and the local side reports
// ready so that the peer can arm. Connected alone is not enough to go on, because the session is
// not armed.
TEST_F(FightRuntimeTest, TheFightStandsStillWhileThePeersConnect) {
  testing::LogLines lines;
  runtime_.AttachSession(&session_, false, 0);
  session_.armed = false;
  for (const uint32_t state : {hook::kWaitingForPeer, hook::kConnecting, hook::kConnected}) {
    session_.state = state;
    Step();
  }
  EXPECT_EQ(g_steps, 0);
  EXPECT_TRUE(session_.local_active);
  EXPECT_TRUE(lines.Has("netplay connected role=host guest=base013 player=0"));
  EXPECT_TRUE(lines.Has("netplay local ready=true"));
  // A fault ends the waiting: the game gets its step back and does not stay frozen.
  session_.state = hook::kFault;
  Step();
  EXPECT_EQ(g_steps, 1);
}

// Before the net sync the game still has its own frames to run, so both steps go through and the
// notice is written once. In another mode the step also runs, but the local side is no longer
// offered as ready.
TEST_F(FightRuntimeTest, AnOnlineMatchRunsUnchangedUntilTheGameStartsItsNetSync) {
  testing::LogLines lines;
  runtime_.AttachSession(&session_, true, 4);
  PutU8(Traits::kGameModeByte, 3);
  Step();
  Step();
  EXPECT_EQ(g_steps, 2);
  EXPECT_EQ(lines.Count("player_match rollback takeover reachable guest=base013"), 1);
  PutU8(Traits::kGameModeByte, 1);  // not the online mode: not ready
  Step();
  EXPECT_FALSE(session_.local_active);
  EXPECT_EQ(g_steps, 3);
}

// The local side is the joiner, so its input comes from the second record, 156 bytes on. Of
// 0x00010216 the low 16 bits, 0x0216, reach the session, and the game's own step does not run.
TEST_F(FightRuntimeTest, ARunningFightHandsTheLocalInputToTheSession) {
  testing::LogLines lines;
  session_.side = 1;
  session_.state = hook::kRunning;
  session_.has_engine = true;
  PutU32(Traits::kInputTable + 156 + 8, 0x00010216u);  // the joiner's record; the word is the low 16 bits
  runtime_.AttachSession(&session_, false, 0);
  // Acts as an engine that rolled back during the step. The runtime notices the risen count in
  // stats[1] and logs the depth from stats[3] together with the confirmed frame.
  session_.on_step = [this] {
    session_.engine.stats[1] = 1;
    session_.engine.stats[3] = 3;
    session_.engine.confirmed_frame = 40;
  };
  Step();
  EXPECT_EQ(session_.steps, std::vector<uint16_t>{0x0216});
  EXPECT_EQ(g_steps, 0);
  EXPECT_EQ(runtime_.engine_stats()[1], 1u);
  EXPECT_TRUE(lines.Has("netplay rollback to=40 depth=3"));
  EXPECT_TRUE(lines.Has("netplay takeover started player=1"));
  ASSERT_NE(runtime_.begin().simulation(), nullptr);
}

// A step result of 2 reports a fault. The frame was not played by the session, so after the
// shutdown the game's own step runs once and the frame is not lost.
TEST_F(FightRuntimeTest, AStepFaultEndsTheMatchAndRunsTheLogicStep) {
  testing::LogLines lines;
  const char* reason = nullptr;
  runtime_.shutdown = [&reason](uint64_t, const char* why) { reason = why; };
  session_.state = hook::kRunning;
  session_.step_result = 2;
  session_.has_engine = true;
  session_.engine.current_frame = 77;
  runtime_.AttachSession(&session_, false, 0);
  Step();
  EXPECT_STREQ(reason, "fault");
  EXPECT_EQ(g_steps, 1);
  EXPECT_TRUE(lines.Has("netplay fault frame=77"));
}

// Here the fault arises between two steps, when a packet is handled. The first step after the
// begin still passes without a reason; the next one must find the fault, end the match and run the
// logic step.
TEST_F(FightRuntimeTest, ARunTheSessionFaultedBetweenStepsEndsTheMatch) {
  testing::LogLines lines;
  const char* reason = nullptr;
  runtime_.shutdown = [&reason](uint64_t, const char* why) { reason = why; };
  runtime_.AttachSession(&session_, false, 0);
  BeginRun();
  session_.engine.current_frame = 12;
  Step();
  ASSERT_EQ(reason, nullptr);
  // The session's tick took a packet that ended the run in a fault.
  session_.state = hook::kFault;
  session_.step_result = 2;
  Step();
  EXPECT_STREQ(reason, "fault");
  EXPECT_TRUE(lines.Has("netplay fault frame=12"));
  EXPECT_EQ(g_steps, 1);
}

// The fault comes while the runtime still waits for agreement. No run has started, so the log
// names frame 0, and the match must end instead of waiting for an answer.
TEST_F(FightRuntimeTest, AFrameZeroTheSessionFaultedEndsTheMatch) {
  testing::LogLines lines;
  const char* reason = nullptr;
  runtime_.shutdown = [&reason](uint64_t, const char* why) { reason = why; };
  runtime_.AttachSession(&session_, false, 0);
  session_.state = hook::kConnected;
  session_.armed = true;
  Step();
  ASSERT_EQ(runtime_.begin().phase(), kPhaseAgreement);
  ASSERT_EQ(reason, nullptr);
  // The two sides disagree on the fight's number: the session gives the fight up.
  session_.state = hook::kFault;
  session_.step_result = 2;
  Step();
  EXPECT_STREQ(reason, "fault");
  EXPECT_TRUE(lines.Has("netplay fault frame=0"));
}

// Splits the begin into its two halves. The first step saves and offers frame zero, then waits;
// the second finds the agreement and hands the session the runtime's own simulation. Neither runs
// the game's step.
TEST_F(FightRuntimeTest, AnArmedFightOffersFrameZeroAndBeginsOnAgreement) {
  runtime_.AttachSession(&session_, false, 0);
  session_.state = hook::kConnected;
  session_.armed = true;
  Step();
  EXPECT_EQ(session_.offers, 1);
  EXPECT_EQ(runtime_.begin().phase(), kPhaseAgreement);
  session_.status = hook::kAgreed;
  Step();
  EXPECT_EQ(runtime_.begin().phase(), kPhaseRollback);
  EXPECT_EQ(session_.begun_with, runtime_.begin().simulation());
  EXPECT_EQ(g_steps, 0);
}

TEST_F(FightRuntimeTest, AGameWhoseRunThePeersLeavingEndedPlaysItsFightOutAlone) {
  testing::LogLines lines;
  runtime_.AttachSession(&session_, false, 0);
  BeginRun();
  Step();
  ASSERT_EQ(g_steps, 0);
  // The peer left the fight (its leaving, or its setup of the next fight, ended the run) a few frames before
  // the local game's own end of it: the game goes on to that end by itself, armed or not, and offers nothing.
  session_.state = hook::kConnected;
  session_.has_engine = false;
  session_.status = hook::kNotReady;
  // Arming now belongs to the next fight. Even when it is set, the fight in progress must not
  // offer a frame zero again, so the single offer is still the one from BeginRun.
  for (const bool armed : {false, true}) {
    session_.armed = armed;
    Step();
  }
  EXPECT_EQ(g_steps, 2);
  EXPECT_EQ(session_.offers, 1);
  EXPECT_TRUE(lines.Has("netplay takeover stopped reason=fight_ended checksums=0 mismatches=0"));
  // Its fight over, the game leaves it; in the next one, frame zero is offered again.
  PutU32(Traits::kModeHandler, 0);
  // Leaving the fight is what returns the phase to idle. Without this step the next fight would
  // still be treated as the one being played out.
  Step();
  EXPECT_EQ(runtime_.begin().phase(), kPhaseIdle);
  EXPECT_FALSE(session_.local_active);
  EnterFight();
  Step();
  EXPECT_EQ(session_.offers, 2);
  EXPECT_EQ(runtime_.begin().phase(), kPhaseAgreement);
  // The third step is the one outside the fight. The first frame of the new fight is held back
  // while its offer is open.
  EXPECT_EQ(g_steps, 3);
}

TEST_F(FightRuntimeTest, ARunTakenBackPutsTheGameBackAtItsFrameZeroAndOffersItAgain) {
  testing::LogLines lines;
  runtime_.AttachSession(&session_, false, 0);
  // A marker in the live arena, written before frame zero is saved, so that it becomes part of the
  // saved state.
  PutU32(kLiveArena + 0x40, 0x1234);
  BeginRun();
  ASSERT_FALSE(runtime_.begin().begin_state().empty());
  // The run goes a few frames (the game's state moves on), then the peer leaves before either side confirmed
  // an input: the session takes the run back.
  Step();
  // Overwrites the marker as later frames would. Finding 0x1234 again proves that the saved state
  // was copied back into the game.
  PutU32(kLiveArena + 0x40, 0x9999);
  session_.state = hook::kConnected;
  session_.has_engine = false;
  session_.taken_back = true;
  session_.armed = false;
  // This step restores the game and returns to the barrier. Running a logic step as well would
  // move the game off the frame zero it has to offer again.
  Step();
  EXPECT_EQ(vela::Load32(base(), kLiveArena + 0x40), 0x1234u);
  EXPECT_EQ(g_steps, 0);
  EXPECT_EQ(runtime_.begin().phase(), kPhaseBarrier);
  EXPECT_TRUE(lines.Has("netplay takeover taken back state=frame0"));
  // The game stands at its frame zero until the fight is armed again, then offers it as it was.
  const std::vector<uint8_t> first_offer = session_.offered;
  Step();
  EXPECT_EQ(session_.offers, 1);
  session_.taken_back = false;
  session_.armed = true;
  // BeginRun left the status at agreed. Unless it is withdrawn, the step would go straight on to
  // rollback and not stop at the agreement.
  session_.status = hook::kNotReady;
  Step();
  EXPECT_EQ(session_.offers, 2);
  EXPECT_EQ(session_.offered, first_offer);
  EXPECT_EQ(runtime_.begin().phase(), kPhaseAgreement);
  EXPECT_EQ(g_steps, 0);
}

// A refusal is a phase the runtime can leave again. It keeps asking for the status while the game
// stands still, and once the status turns to agreed, a single step begins the run.
TEST_F(FightRuntimeTest, ARefusalThatPassesGoesBackToTheAgreementAndTheFightBegins) {
  testing::LogLines lines;
  runtime_.AttachSession(&session_, false, 0);
  session_.state = hook::kConnected;
  session_.armed = true;
  session_.status = hook::kRefused;
  session_.refusal = 1;
  Step();
  EXPECT_EQ(runtime_.begin().phase(), kPhaseRefused);
  EXPECT_TRUE(lines.Has("netplay takeover refused reason=setup_mismatch"));
  // The peer's setup that disagreed was replaced by one that agrees.
  session_.status = hook::kAgreed;
  Step();
  EXPECT_EQ(runtime_.begin().phase(), kPhaseRollback);
  EXPECT_EQ(g_steps, 0);
  // A refusal that stands ends the match in the session: the log says why.
  session_.start_refused = true;
  session_.state = hook::kTimedOut;
  runtime_.LogTransitions();
  EXPECT_TRUE(lines.Has("netplay disconnect reason=start_refused"));
}

// Refusal and start timeout replace the reason for a timed-out or closed session, on whichever
// side it ended. A rejected session keeps its own reason even with both flags set.
TEST_F(FightRuntimeTest, AMatchEndedAtTheFightsStartSaysWhyOnTheSideThatEndedItAndOnThePeer) {
  struct Case {
    uint32_t state;
    bool refused, stood;
    const char* reason;
  };
  for (const Case& c : std::vector<Case>{{hook::kTimedOut, true, false, "start_refused"},
                                         {hook::kClosed, true, false, "start_refused"},
                                         {hook::kTimedOut, false, true, "start_timeout"},
                                         {hook::kClosed, false, true, "start_timeout"},
                                         {hook::kTimedOut, false, false, "timeout"},
                                         {hook::kClosed, false, false, "closed"},
                                         {hook::kRejected, true, true, "rejected"}}) {
    SCOPED_TRACE(c.reason);
    testing::LogLines lines;
    testing_support::StandInSession session;
    runtime_.AttachSession(&session, false, 0);
    session.state = hook::kConnected;
    // Records the connected state first, so the call after the change has a transition to report.
    runtime_.LogTransitions();
    session.state = c.state;
    session.start_refused = c.refused;
    session.start_timed_out = c.stood;
    runtime_.LogTransitions();
    EXPECT_EQ(lines.Count("netplay disconnect reason="), 1);
    EXPECT_TRUE(lines.Has(std::string("netplay disconnect reason=") + c.reason)) << lines.All();
    // The session lives for one pass of the loop, so the runtime has to let go of it before it is
    // destroyed.
    runtime_.AttachSession(nullptr, false, 0);
  }
}

// The confirmed frame is logged at 300 but not at 299 or 301, so the log does not fill with a line
// per frame. The desync is logged once, although the last of the repeated calls still sees the
// flag.
TEST_F(FightRuntimeTest, TransitionLogOfStatesConfirmedFramesAndDesync) {
  testing::LogLines lines;
  runtime_.AttachSession(&session_, false, 0);
  session_.has_engine = true;
  session_.state = hook::kRunning;
  session_.engine.confirmed_frame = 299;
  runtime_.LogTransitions();
  session_.engine.confirmed_frame = 300;
  runtime_.LogTransitions();
  session_.engine.confirmed_frame = 301;
  session_.engine.desync = true;
  session_.engine.desync_frame = 90;
  session_.engine.local_checksum = 0xAB;
  session_.engine.remote_checksum = 0xCD;
  runtime_.LogTransitions();
  runtime_.LogTransitions();
  EXPECT_EQ(lines.Count("netplay confirmed frame="), 1);
  EXPECT_TRUE(lines.Has("netplay confirmed frame=300"));
  EXPECT_EQ(lines.Count("netplay desync frame=90 local=000000AB remote=000000CD"), 1);
  session_.state = hook::kConnected;
  runtime_.LogTransitions();
  EXPECT_TRUE(lines.Has("netplay takeover stopped reason=fight_ended checksums=0 mismatches=0"));
  for (const auto& [state, text] : {std::pair{hook::kRejected, "rejected"}, std::pair{hook::kTimedOut, "timeout"},
                                    std::pair{hook::kClosed, "closed"}}) {
    session_.state = state;
    runtime_.LogTransitions();
    EXPECT_TRUE(lines.Has(std::string("netplay disconnect reason=") + text));
  }
}

// The takeover of the hosting PC on the game's memory against a real joining session over loopback UDP, whose
// game is a stand-in that offers the host's own comparable frame zero. The two games differ, so checksums are off.
TEST_F(FightRuntimeTest, TheTakeoverRunsARollbackFightAgainstARealJoinerOverLoopback) {
  testing::LogLines lines;
  UdpTransport host_socket, joiner_socket;
  // Port 0 lets the system choose a free port, so the sockets must be open before the two
  // configurations can name each other's port.
  ASSERT_TRUE(host_socket.Open(0, true));
  ASSERT_TRUE(joiner_socket.Open(0, true));
  NetplaySessionConfig config{kRoleHost, {0x7F000001u, joiner_socket.BoundPort()}, &host_socket};
  config.checksum_interval = 0;
  NetplaySession host(config);
  // The same configuration is turned round for the other side: role, peer and socket change, while
  // the disabled checksums carry over.
  config.role = kRoleJoiner;
  config.peer = {0x7F000001u, host_socket.BoundPort()};
  config.transport = &joiner_socket;
  NetplaySession joiner(config);
  SessionAdapter host_port(host);
  uint64_t now = 1000;
  // Both sessions and the runtime read one clock that the test moves by hand, so timeouts follow
  // the loop and not the speed of the machine.
  runtime_.now_ms = [&now] { return now; };
  host.Start(now);
  joiner.Start(now);
  const auto tick = [&] {
    now += 10;
    host.Tick(now);
    joiner.Tick(now);
  };
  runtime_.AttachSession(&host_port, false, 0);
  // No runtime drives the joiner, so its readiness is set directly; the host's is set by Step.
  joiner.SetLocalFightActive(true);
  // At most 300 rounds of 10 ms, so a connection that fails ends in the assertion below and not in
  // an endless loop.
  for (int i = 0; i < 300 && !(host_port.FightArmed() && joiner.start_decided()); ++i) {
    Step();  // stands still while connecting and arming
    tick();
  }
  ASSERT_TRUE(host_port.FightArmed());
  EXPECT_EQ(g_steps, 0);
  // The loop can end on a tick that arms the fight after the last step. One more step is then
  // needed before frame zero is offered.
  if (runtime_.begin().phase() != kPhaseAgreement) Step();
  ASSERT_EQ(runtime_.begin().phase(), kPhaseAgreement);
  ASSERT_NE(host.frame_zero_check(), nullptr);
  EXPECT_EQ(host.frame_zero_check()->state.size(), kSavedStateBytes);
  // The joiner has no game memory to save from, so it offers the host's state, block base and
  // setup words, and the comparison must agree.
  joiner.OfferFrameZero(host.frame_zero_check()->state, host.frame_zero_check()->block_base,
                        host.frame_zero_check()->local.setup_words);
  const auto agreed = [&] {
    return host.FrameZeroStatus() == kFrameZeroAgreed && joiner.FrameZeroStatus() == kFrameZeroAgreed;
  };
  // Only the sessions are ticked here. The host's begin waits for the step below, by which time
  // both sides have seen the agreement.
  for (int i = 0; i < 300 && !agreed(); ++i) tick();
  ASSERT_EQ(host.FrameZeroStatus(), kFrameZeroAgreed);
  ASSERT_EQ(joiner.FrameZeroStatus(), kFrameZeroAgreed);
  Step();
  ASSERT_EQ(runtime_.begin().phase(), kPhaseRollback);
  testing_support::StandInSimulation joiner_game;
  ASSERT_TRUE(joiner.BeginRollback(joiner_game, now));

  constexpr uint32_t kFrames = 120;
  // The first statistic counts the frames the host has advanced. A step may bring no new frame
  // while the peer's input is awaited, so the loop is bounded by 2000 rounds and not by 120.
  for (int i = 0; i < 2000 && runtime_.engine_stats()[0] < kFrames; ++i) {
    // The inputs of both sides change each round, so an input predicted by repeating the last one
    // would be wrong and the engine has to correct it.
    PutU32(Traits::kInputTable + 8, uint32_t(i & 0xFF));
    Step();
    joiner.Step(uint16_t(i * 3), now);
    now += 4;
    host.Tick(now);
    joiner.Tick(now);
  }
  EXPECT_EQ(runtime_.engine_stats()[0], kFrames);
  EXPECT_EQ(g_steps, 0);  // every logic step went to the session
  EXPECT_TRUE(lines.Has("netplay takeover started player=0"));
  EXPECT_EQ(host.state(), NetplaySessionState::Running);
  // The joiner's game may trail the host's; a lag of up to 16 frames is accepted, so it must have
  // reached at least frame 104.
  EXPECT_GE(joiner_game.frame, kFrames - 16);
}

}  // namespace
}  // namespace pugil::netplay::fight_runtime_test
