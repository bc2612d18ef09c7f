// The fight-scoped parts of the rollback runtime against a stand-in session: the net-sync start that locks the
// secret capabilities, the fighter check, fight telemetry, the end of the fight's report, the frame-tail override
// and the per-present logs of the game's state around a fight.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "src/character/vezov_selection.h"
#include "src/netplay_hook/fight_runtime.h"
#include "src/netplay_hook/netplay_traits.h"
#include "src/netplay_hook/thread_flags.h"
#include "src/player_match_hook/match_input_owner.h"
#include "tests/src/netplay_hook/stand_in_session.h"
#include "tests/src/support/log_capture.h"
#include "tests/support/guest_fixture.h"

namespace pugil::netplay::fight_report_test {
namespace {

using testing_support::StandInSession;
using Traits = Base013Netplay;
using testing_support::kLiveArena;
using testing_support::kSnapshotArena;

// The arcade work RAM: the work-RAM pointer and register A5 both point at it (the pre-fight words and the win
// threshold lie below +0x700, the player objects from +0x700 on).
constexpr uint32_t kWorkRam = 0x40200000u;

int g_steps = 0;
// Counts the logic steps the game runs by itself. A step handed to the session or held back leaves
// the count alone.
void StepBody(vela::PPCContext&, uint8_t*) { ++g_steps; }
int g_replaced = 0;
// Stands for the game routine an override replaces. The value 0x77 cannot be confused with the
// override's own answer of 1, so r3 shows which of the two replied.
void Replaced(vela::PPCContext& ctx, uint8_t*) {
  ++g_replaced;
  ctx.r3.u64 = 0x77;
}

// Fixture that drives FightRuntime through its public entry points and records what it asks of its
// surroundings: leaving the match, ending the input, shutting down and sending reports.
// Process-wide state such as the secret lock, the selection and the thread flags is reset around
// each test.
class FightReportTest : public testing::GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    g_steps = g_replaced = 0;
    ResetCodeMatchesForTest();
    CurrentThreadFlags() = {};
    ResetVezovSelection();
    for (const auto& [address, word] : ExpectedCodeWords(NetplayImage::Base013)) PutU32(address, word);
    PutU32(Traits::kSnapshotArenaPointer, kSnapshotArena);
    PutU8(Traits::kOnlineMatchFlag, 0);
    PutU32(Traits::kModeHandler, Traits::kFightControl);
    PutU32(Traits::kLiveArenaPointer, kLiveArena);
    // Mode 3 is the online mode for these tests; those that write 1 here expect the runtime to
    // keep out.
    PutU8(Traits::kGameModeByte, 3);
    PutU32(Traits::kWorkRamPointer, kWorkRam);
    PutU32(Traits::kArcadeA5, kWorkRam);
    runtime_.now_ms = [] { return uint64_t(5000); };
    // The mask is read through the callback at the time of the call, so a test may change mask_
    // after the runtime was set up and see whether a locked value follows it.
    runtime_.secret_mask = [this] { return mask_; };
    runtime_.leave_match = [this] { ++leaves_; };
    runtime_.end_match_input = [this](const char* reason) { input_ended_.push_back(reason); };
    // Closes the fight's report while the session is still attached and then detaches it. With the
    // session gone, the step that caused the shutdown can go on as a normal logic step.
    runtime_.shutdown = [this](uint64_t, const char* reason) {
      shutdowns_.push_back(reason);
      runtime_.FinishFightReport();
      runtime_.AttachSession(nullptr, false, 0);
    };
    runtime_.telemetry().sink = [this](const online::FightReport& report) {
      reports_.push_back(report);
      return true;
    };
  }
  void TearDown() override {
    ResetCodeMatchesForTest();
    CurrentThreadFlags() = {};
    ResetVezovSelection();
    // A test that stops without finishing its fight report leaves the lock held, and the next test
    // would then start with frozen capabilities.
    ProcessSecretLock().locked = false;
    GuestTest::TearDown();
  }

  void Step() { runtime_.Takeover(ctx(), base(), &StepBody, &testing_support::StandInCallback); }
  // Enters the override at the point where the game starts its net sync. g_replaced rises only if
  // the runtime passes the call on to the game's routine.
  void NetSync() { runtime_.NetSyncStart(ctx(), base(), &Replaced); }
  // Writes the four state words of the presentation before the fight, its timer and its request
  // byte. The logs compare the four words; timer and request are printed but do not cause a line
  // by themselves.
  void PreFight(uint16_t w0, uint16_t w1, uint16_t w2, uint16_t w3, uint16_t timer = 0, uint8_t request = 0) {
    PutU16(kWorkRam + 0, w0);
    PutU16(kWorkRam + 4, w1);
    PutU16(kWorkRam + 8, w2);
    PutU16(kWorkRam + 12, w3);
    PutU16(kWorkRam + 14, timer);
    PutU8(kWorkRam + 0x667, request);
  }
  // The presentation counts as over at 1/4/6. The fourth word does not matter for that: another
  // test reaches completion with 0xAB in it.
  void PresentationComplete() { PreFight(1, 4, 6, 0); }
  // Player objects lie 0x400 apart from +0x700 on. For side 1 the fighter id is at 0x700 + 0x400 +
  // 0x39D = 0xE9D and the boss flag at 0xEC1. The side is zero-based here, while the log lines
  // call the sides 1 and 2.
  void Fighter(int side, uint8_t id, bool boss = false) {
    PutU8(kWorkRam + 0x700 + 0x400 * side + 0x39D, id);
    PutU8(kWorkRam + 0x700 + 0x400 * side + 0x3C1, boss ? 1 : 0);
  }
  void Wins(int side, uint8_t wins) { PutU8(kWorkRam + 0x700 + 0x400 * side + 0x39C, wins); }
  // The win routines and the versus set-up hold the accesses the fight state is read with.
  void TelemetryCode() {
    // The low halves of these words are offsets into the same memory the helpers write: 0xA9C is
    // 0x700 + 0x39C, the win count of side 0, and 0xE9C is that of side 1. If the offsets in Wins
    // or Fighter change, these words must change with them.
    PutWords(Traits::kWinRoutineSide0, {0x88000A9Cu, 0x98000A9Cu, 0xA00006DAu, 0x98000494u, Traits::kWorkRamLoadPattern,
                                        Traits::kA5LoadPattern});
    PutWords(Traits::kWinRoutineSide1, {0x88000E9Cu, 0x98000E9Cu, 0xA00006DAu, 0x98000494u, Traits::kWorkRamLoadPattern,
                                        Traits::kA5LoadPattern});
    PutWords(Traits::kVersusSetup, {0x88000A9Du, 0x88000AC1u, 0x88000E9Du, 0x88000EC1u, Traits::kWorkRamLoadPattern});
  }
  // An online match from the game's net-sync start through frame zero to the running rollback fight.
  void BeginOnlineFight() {
    runtime_.AttachSession(&session_, true, 9);
    // The net sync has to come before the first step, because it moves the runtime from idle to
    // the barrier and locks the capabilities; without it an online match keeps running the game's
    // own steps.
    NetSync();
    session_.state = hook::kConnected;
    session_.armed = true;
    // The agreement is set in advance, so the single step below both offers frame zero and begins
    // the run.
    session_.status = hook::kAgreed;
    Step();
    // A failed assertion leaves this helper but not the calling test, so later failures in that
    // test may just follow from this one.
    ASSERT_EQ(runtime_.begin().phase(), kPhaseRollback);
    // The engine and the running state are switched on only after the begin, so the next step is
    // the first one of the rollback run.
    session_.state = hook::kRunning;
    session_.fight_counter = 3;
    session_.has_engine = true;
  }

  FightRuntime runtime_{TakeoverImageOf<Traits>()};
  StandInSession session_;
  uint32_t mask_ = 0;
  int leaves_ = 0;
  std::vector<std::string> input_ended_;
  std::vector<std::string> shutdowns_;
  std::vector<online::FightReport> reports_;
};

// Each of the three calls lacks one condition: a session, an online match, or the online mode. In
// each case the game's own routine must run, no barrier may start and the lock must stay open.
TEST_F(FightReportTest, TheGamesNetSyncRunsOutsideTheOnlineMatchesOfThePort) {
  NetSync();  // no session
  runtime_.AttachSession(&session_, false, 0);
  NetSync();  // a developer match
  runtime_.AttachSession(&session_, true, 4);
  PutU8(Traits::kGameModeByte, 1);
  NetSync();  // not the online mode
  EXPECT_EQ(g_replaced, 3);
  EXPECT_EQ(runtime_.begin().phase(), kPhaseIdle);
  EXPECT_FALSE(ProcessSecretLock().locked);
}

// Fills the selection with leftovers of an earlier choice, then checks that the net sync locks the
// mask, wipes the selection and holds back the game's routine. The lock must come from the moment
// of the net sync, since both sides build their fight on it.
TEST_F(FightReportTest, TheNetSyncOfAnOnlineMatchLocksTheSecretCapabilitiesOnce) {
  testing::LogLines lines;
  mask_ = 0x0D;  // Gorrath and Savage Dask, and a bit above the three
  VezovSelection().variant_flags = 0x5;
  VezovSelection().variant_code[0] = kVariantSavageDask;
  VezovSelection().selection = {3, 7};
  VezovSelection().switches = {1, 1};
  VezovSelection().per_side_block[10] = 9;
  runtime_.AttachSession(&session_, true, 4);
  NetSync();
  EXPECT_EQ(g_replaced, 0);
  EXPECT_EQ(runtime_.begin().phase(), kPhaseBarrier);
  EXPECT_TRUE(ProcessSecretLock().locked);
  // Only the three lowest bits are kept: 0x0D is binary 1101, and with the bit above them removed
  // 101 remains, which is 5.
  EXPECT_EQ(ProcessSecretLock().bits, 5);
  EXPECT_EQ(VezovSelection().variant_flags, 0);
  EXPECT_EQ(VezovVariantCode(0), kVariantNone);
  // An empty selection is -1, not 0, because 0 is a valid fighter id.
  EXPECT_EQ(VezovSelection().selection[1], -1);
  EXPECT_EQ(VezovSelection().switches[0], 0);
  EXPECT_EQ(VezovSelection().per_side_block[10], 0);
  EXPECT_TRUE(lines.Has("online secret-cap locked gorrath=1 dark=0 generation=4 fight=2 guest=base013"));
  // The mask changes after the lock. The second net sync is suppressed again and logged again, but
  // it neither locks a second time nor picks up the new mask, so the bits stay 5.
  mask_ = 0;
  NetSync();
  EXPECT_EQ(lines.Count("online secret-cap locked"), 1);
  EXPECT_EQ(lines.Count("player_match original netsync suppressed guest=base013"), 2);
  EXPECT_EQ(ProcessSecretLock().bits, 5);
}

// The locked mask travels as the ninth setup word, with the 5 in its low bits under a fixed upper
// half. Finishing the report releases the lock and returns the runtime to idle, which makes room
// for the next fight's net sync.
TEST_F(FightReportTest, TheLockedCapabilitiesJoinTheFrameZeroSetUpAndAreReleasedWithTheReport) {
  mask_ = 5;
  runtime_.AttachSession(&session_, true, 4);
  NetSync();
  session_.state = hook::kConnected;
  Step();
  ASSERT_EQ(session_.setup_words.size(), 9u);
  EXPECT_EQ(session_.setup_words[8], 0x53430005u);
  runtime_.FinishFightReport();
  EXPECT_FALSE(ProcessSecretLock().locked);
  EXPECT_EQ(runtime_.begin().phase(), kPhaseIdle);
}

// One row of the fighter check. Arrays are indexed by side, and an empty initialiser leaves both
// entries zero, meaning no boss flag or no variant code.
struct SelectionCase {
  const char* name;
  // The capability bits: 1 allows Gorrath, 2 Dark Tavor and 4 Savage Dask. Mask 6 therefore allows
  // both variants but not Gorrath.
  uint32_t mask;
  uint8_t id[2];
  // Id 9 with this flag set is Gorrath, and so is id 16 without it, so both ways to reach him have
  // a row.
  bool boss[2];
  uint8_t code[2];
  // The line of a side comes before its rejection. A refused variant by code appears as
  // variant=none in the first line and by name in the second, while Gorrath keeps his name in
  // both.
  std::vector<std::string> lines;  // in order
  bool ends;
};

// Runs each row through a whole online fight. A variant code counts only on its own base fighter:
// the Dark Tavor code on Mabu or Dask is ignored, so it passes even with an empty mask.
TEST_F(FightReportTest, TheFighterCheckLogsBothSidesAndEndsTheMatchOnAFighterNotAllowed) {
  const std::vector<SelectionCase> cases = {
      {"dark tavor without the capability", 0, {0, 5}, {}, {kVariantDarkTavor, 0},
       {"online fighter side=1 base=Tavor variant=none",
        "online fighter reject side=1 variant=DarkTavor reason=capability-disabled",
        "online fighter side=2 base=Selka variant=none"},
       true},
      {"dark tavor with it", 2, {0, 5}, {}, {kVariantDarkTavor, 0},
       {"online fighter side=1 base=Tavor variant=DarkTavor", "online fighter side=2 base=Selka variant=none"},
       false},
      {"gorrath allowed", 1, {3, 9}, {false, true}, {},
       {"online fighter side=1 base=Hatch variant=none", "online fighter side=2 base=Gorrath variant=Gorrath"}, false},
      {"gorrath not allowed", 6, {16, 2}, {}, {},
       {"online fighter side=1 base=Gorrath variant=Gorrath",
        "online fighter reject side=1 variant=Gorrath reason=capability-disabled",
        "online fighter side=2 base=Vorgo variant=none"},
       true},
      {"savage dask on both sides, allowed on none", 3, {4, 4}, {}, {kVariantSavageDask, kVariantSavageDask},
       {"online fighter side=1 base=Dask variant=none",
        "online fighter reject side=1 variant=SavageDask reason=capability-disabled",
        "online fighter side=2 base=Dask variant=none",
        "online fighter reject side=2 variant=SavageDask reason=capability-disabled"},
       true},
      {"a variant code on another base fighter", 0, {1, 4}, {}, {kVariantDarkTavor, kVariantDarkTavor},
       {"online fighter side=1 base=Mabu variant=none", "online fighter side=2 base=Dask variant=none"}, false},
  };
  for (const SelectionCase& c : cases) {
    SCOPED_TRACE(c.name);
    testing::LogLines lines;
    // The rows share one fixture, so whatever the previous row recorded has to go before the exact
    // comparisons below.
    leaves_ = 0;
    input_ended_.clear();
    shutdowns_.clear();
    g_steps = 0;
    mask_ = c.mask;
    BeginOnlineFight();
    // The fighters and codes are written after the fight has begun, because the net sync inside
    // BeginOnlineFight clears the variant codes.
    for (int side = 0; side < 2; ++side) {
      Fighter(side, c.id[side], c.boss[side]);
      VezovSelection().variant_code[side] = c.code[side];
    }
    PreFight(1, 3, 0, 0);  // the presentation before the fight still runs: no check yet
    Step();
    EXPECT_FALSE(runtime_.selection_checked());
    EXPECT_EQ(lines.Count("online fighter"), 0);
    PresentationComplete();
    Step();
    std::vector<std::string> fighter_lines;
    for (const std::string& text : lines.Texts()) {
      // A search that may match only at position zero is a prefix test. It keeps both the fighter
      // lines and the rejections, in the order they were logged, and drops everything else.
      if (text.rfind("online fighter", 0) == 0) fighter_lines.push_back(text);
    }
    EXPECT_EQ(fighter_lines, c.lines);
    // One rejection or two, the match is left once and the input and the session are each ended
    // once with the same reason.
    if (c.ends) {
      EXPECT_EQ(leaves_, 1);
      EXPECT_EQ(input_ended_, std::vector<std::string>{"invalid_selection"});
      EXPECT_EQ(shutdowns_, std::vector<std::string>{"invalid_selection"});
      EXPECT_EQ(g_steps, 1);  // the logic step of the ended match runs normally
    } else {
      EXPECT_TRUE(runtime_.selection_checked());
      EXPECT_TRUE(shutdowns_.empty());
      EXPECT_EQ(g_steps, 0);
      Step();
      // The presentation is still over at this second step, so a repeated check would raise the
      // count to 2.
      EXPECT_EQ(lines.Count("online fighter side=1"), 1);  // checked once per fight
      // A row that ended its match was already closed by the shutdown callback. The others must be
      // closed here, or the next row would start inside this fight.
      runtime_.FinishFightReport();
      runtime_.AttachSession(nullptr, false, 0);
    }
  }
}

// Follows one fight from its start report to its end report. The code words are placed before the
// fight begins, since the decision whether telemetry can run is taken there and kept.
TEST_F(FightReportTest, TelemetryReportsTheStartAndTheConfirmedWinnerOfAnOnlineFight) {
  testing::LogLines lines;
  TelemetryCode();
  // Dark Tavor must be allowed, otherwise the fighter check would end the match before anything is
  // reported.
  mask_ = 2;
  BeginOnlineFight();
  EXPECT_EQ(runtime_.telemetry_ready(), 1u);
  ASSERT_TRUE(runtime_.telemetry().active);
  Fighter(0, 0);
  VezovSelection().variant_code[0] = kVariantDarkTavor;  // Dark Tavor is reported by his own id
  Fighter(1, 11);
  PutU8(kWorkRam + 0x6DB, 1);  // a side needs two wins
  PreFight(1, 3, 0, 0);
  Step();
  EXPECT_TRUE(reports_.empty());  // the fighters are known only once the presentation is over
  PresentationComplete();
  Step();
  ASSERT_EQ(reports_.size(), 1u);
  EXPECT_EQ(reports_[0].kind, 0);
  EXPECT_EQ(reports_[0].match_generation, 9u);
  // Side 1 has Tavor's base id 0 in memory; with the Dark Tavor code the report carries 17
  // instead.
  EXPECT_EQ(reports_[0].p1, 17);
  EXPECT_EQ(reports_[0].p2, 11);
  Wins(0, 2);
  // The win is first seen at frame 500 while inputs are confirmed only up to 490, so a rollback
  // could still undo it. Once 505 is confirmed, frame 500 can no longer change and the winner
  // stands.
  session_.engine.current_frame = 500;
  session_.engine.confirmed_frame = 490;
  Step();  // side 1 leads from frame 500 on, not yet confirmed
  session_.engine.current_frame = 510;
  session_.engine.confirmed_frame = 505;
  Step();
  // The end report appears when the fight is finished: kind 1, with result 1 naming side 1 as the
  // winner.
  runtime_.FinishFightReport();
  ASSERT_EQ(reports_.size(), 2u);
  EXPECT_EQ(reports_[1].kind, 1);
  EXPECT_EQ(reports_[1].result, 1);
  EXPECT_TRUE(lines.Has("fight telemetry end started=true completed=true winner=p1 wins=2:0 guest=base013"));
  EXPECT_FALSE(runtime_.telemetry().active);
}

// Id 30 names no fighter and the presentation is not over, so no start report goes out. Without a
// start there is no end report either, although the log still notes that telemetry ended.
TEST_F(FightReportTest, AFightLeftBeforeItsFightersWereKnownReportsNothing) {
  testing::LogLines lines;
  TelemetryCode();
  BeginOnlineFight();
  Fighter(0, 30);  // no fighter
  Step();
  runtime_.FinishFightReport();
  EXPECT_TRUE(reports_.empty());
  EXPECT_TRUE(lines.Has("fight telemetry end started=false completed=false winner= wins=0:0 guest=base013"));
}

// The win routines are missing from guest memory here, so the readiness becomes 2, where matching
// code gives 1. Adding the right words later changes nothing for this runtime, and the reason is
// logged once over both fights.
TEST_F(FightReportTest, TelemetryIsSwitchedOffOnceWhenTheGuestCodeDiffers) {
  testing::LogLines lines;
  BeginOnlineFight();
  EXPECT_EQ(runtime_.telemetry_ready(), 2u);
  EXPECT_FALSE(runtime_.telemetry().active);
  runtime_.FinishFightReport();
  runtime_.AttachSession(nullptr, false, 0);
  TelemetryCode();  // decided once per runtime, not again
  BeginOnlineFight();
  EXPECT_EQ(runtime_.telemetry_ready(), 2u);
  EXPECT_EQ(lines.Count("fight telemetry off reason=code_differs guest=base013"), 1);
  EXPECT_FALSE(lines.Has("fight telemetry end"));
}

// The two sides agree, but the session cannot start the run. The game must then not stand still:
// its step runs, the phase returns to idle and the lock taken at the net sync is released.
TEST_F(FightReportTest, AFailedBeginClosesTheFightsReportAndRunsTheStep) {
  mask_ = 1;
  runtime_.AttachSession(&session_, true, 9);
  NetSync();
  session_.state = hook::kConnected;
  session_.status = hook::kAgreed;
  session_.begin_result = false;
  Step();
  EXPECT_EQ(g_steps, 1);
  EXPECT_EQ(runtime_.begin().phase(), kPhaseIdle);
  EXPECT_FALSE(ProcessSecretLock().locked);
}

TEST_F(FightReportTest, TheFrameTailOverrideTellsTheFightLoopsFrameThatAnOnlineMatchRuns) {
  testing::LogLines lines;
  // Clears r3 before each call, so an answer left over from the previous call cannot pass for a
  // new one. The return address in lr is what tells the callers apart.
  const auto tail = [this](uint32_t lr) {
    ctx().lr = lr;
    ctx().r3.u64 = 0;
    runtime_.FrameTail(ctx(), base(), &Replaced);
    return ctx().r3.u64;
  };
  EXPECT_EQ(tail(Traits::kFightFrameFlagReturn), 0x77u);  // no session
  BeginOnlineFight();
  // Four bytes further is a different return address, hence a different caller, and it gets the
  // game's own answer even during the match.
  EXPECT_EQ(tail(Traits::kFightFrameFlagReturn + 4), 0x77u);  // another caller
  EXPECT_EQ(tail(Traits::kFightFrameFlagReturn), 1u);
  EXPECT_EQ(tail(Traits::kFightFrameFlagReturn), 1u);
  // The same return address is also reached from inside the frame pump. The depth tells the two
  // apart, and there the game's answer must come through.
  CurrentThreadFlags().fight_loop_depth = 1;  // inside the frame pump
  EXPECT_EQ(tail(Traits::kFightFrameFlagReturn), 0x77u);
  EXPECT_EQ(tail(Traits::kFightFrameFlagReturn), 0x77u);
  // The answers true, true, false, false give two lines: a line is written when the answer
  // changes, not on each call.
  EXPECT_EQ(lines.Count("netplay frame_tail net_active_override=true caller=fight_loop generation=9 guest=base013"),
            1);
  EXPECT_EQ(lines.Count("netplay frame_tail net_active_override=false caller=frame_pump generation=9 guest=base013"),
            1);
  // The four are the call without a session, the one from another address and the two inside the
  // frame pump.
  EXPECT_EQ(g_replaced, 4);
  PutU8(Traits::kGameModeByte, 1);  // an online match outside the online mode
  CurrentThreadFlags().fight_loop_depth = 0;
  EXPECT_EQ(tail(Traits::kFightFrameFlagReturn), 0x77u);
}

// Four calls in the online match give three lines, because the second call sees an unchanged word.
// The first line reports was=00000000, so the remembered word starts at zero and an unchanged zero
// would not be logged.
TEST_F(FightReportTest, TheModeHandlerWordIsLoggedAsItChangesInAnOnlineMatch) {
  testing::LogLines lines;
  runtime_.AttachSession(&session_, false, 0);
  runtime_.LogGameState(base());  // a developer match logs nothing
  runtime_.AttachSession(&session_, true, 6);
  runtime_.LogGameState(base());
  runtime_.LogGameState(base());
  PutU32(Traits::kModeHandler, 0);
  runtime_.LogGameState(base());
  PutU32(Traits::kModeHandler, 0x82001234u);
  runtime_.LogGameState(base());
  EXPECT_EQ(lines.Texts(), (std::vector<std::string>{
                               "post_fight state=8223DEA8 name=fight_loop was=00000000 generation=6 guest=base013",
                               "post_fight state=00000000 name=frontend was=8223DEA8 generation=6 guest=base013",
                               "post_fight state=82001234 name=other was=00000000 generation=6 guest=base013"}));
}

// Walks through the cases that stay silent: a change of timer and request alone, a change outside
// the online mode, and a change after completion. The 1/3/0/0 written in mode 1 never shows up in
// the log.
TEST_F(FightReportTest, PreFightStatesAreLoggedWhenAStateWordChangesUntilThePresentationIsOver) {
  testing::LogLines lines;
  runtime_.AttachSession(&session_, true, 6);
  PreFight(1, 2, 0, 0, 30, 5);
  runtime_.LogPreFight(base());
  PreFight(1, 2, 0, 0, 29, 6);  // timer and request alone
  runtime_.LogPreFight(base());
  PutU8(Traits::kGameModeByte, 1);  // outside the online mode
  PreFight(1, 3, 0, 0);
  runtime_.LogPreFight(base());
  PutU8(Traits::kGameModeByte, 3);
  PreFight(1, 4, 6, 0xAB, 12, 1);
  // This one call writes two lines: first the changed state, then the completion that the state
  // brings about.
  runtime_.LogPreFight(base());
  PreFight(1, 4, 7, 0xAB);
  runtime_.LogPreFight(base());  // complete: nothing more this fight
  EXPECT_EQ(lines.Texts(),
            (std::vector<std::string>{"pre_fight state=1/2/0/0 timer=30 request=5 generation=6 guest=base013",
                                      "pre_fight state=1/4/6/AB timer=12 request=1 generation=6 guest=base013",
                                      "pre_fight presentation complete state=1/4/6/AB generation=6 guest=base013"}));
  EXPECT_TRUE(runtime_.prefight_complete());
  // Finishing the report opens the log for the next fight, so the 1/4/7/AB that was silent before
  // is now logged once.
  runtime_.FinishFightReport();
  EXPECT_FALSE(runtime_.prefight_complete());
  runtime_.LogPreFight(base());
  EXPECT_EQ(lines.Count("pre_fight state=1/4/7/AB"), 1);
}

// The route line shows which user's input feeds the fight, and the frame lines show pad and game
// word side by side, so a press lost between the two can be located.
TEST_F(FightReportTest, AnOnlineFightLogsItsInputRouteAndTheChangesOfItsFirst120InputFrames) {
  testing::LogLines lines;
  // Without an owner of the match input the route reports match_input_user=-1 and falls back to
  // the active user, here 1.
  player_match::ResetMatchInput();
  PutU32(Traits::kActiveUser, 1);
  PutU32(Traits::kUiInputPointer, 0x40300000u);
  PutU32(0x40300000u + 8, 0x12);
  struct Pad {
    uint16_t buttons;
    int16_t x, y;
  } pad{};
  int reads = 0;
  // Fills the controller state as the guest sees it, high byte first: buttons in bytes 4 and 5,
  // stick x in 8 and 9, y in 10 and 11. The callback must be in place before the fight starts.
  runtime_.read_controller = [&](uint32_t user, uint8_t (&state)[16]) {
    ++reads;
    EXPECT_EQ(user, 1u);
    state[4] = uint8_t(pad.buttons >> 8);
    state[5] = uint8_t(pad.buttons);
    state[8] = uint8_t(uint16_t(pad.x) >> 8);
    state[9] = uint8_t(pad.x);
    state[10] = uint8_t(uint16_t(pad.y) >> 8);
    state[11] = uint8_t(pad.y);
    return true;
  };
  BeginOnlineFight();
  EXPECT_TRUE(lines.Has("netplay input route active_user=1 match_input_user=-1 live_user=1 controller_mask=0x12 "
                        "local_input_slot=1 rollback_player=0 fighter_slot=0 guest=base013"));
  // User 1 has the second record of the table; records are 156 bytes long and the current word is
  // at +8.
  const uint32_t word_address = Traits::kUserInputTable + 156 + 8;
  struct Frame {
    Pad pad;
    uint32_t word;
    const char* line;  // null: nothing logged
  };
  // A stick value of 7849 still counts as centred and 7850 is the first that gives a direction, on
  // either side of zero. Frame 0 is logged although everything is zero, since nothing precedes it.
  // The silent frame 1 still counts, so the next line says frame=2. In 0x0016 the 0x10 reads as LP
  // and the low digit as direction 6.
  const std::vector<Frame> frames = {
      {{0, 7849, -7849}, 0, "netplay input frame=0 user=1 buttons=0000 stick=0,0 word=0000 fight=none"},
      {{0, 0, 0}, 0, nullptr},  // the same after the dead zone
      {{0, 7850, -7850}, 0, "netplay input frame=2 user=1 buttons=0000 stick=1,-1 word=0000 fight=none"},
      {{0x1000, 7850, -7850}, 0, "netplay input frame=3 user=1 buttons=1000 stick=1,-1 word=0000 fight=none"},
      {{0x1000, 7850, -7850}, 0x0016, "netplay input frame=4 user=1 buttons=1000 stick=1,-1 word=0016 fight=LP+dir6"},
  };
  for (const Frame& frame : frames) {
    const int before = lines.Count("netplay input frame=");
    pad = frame.pad;
    PutU32(word_address, frame.word);
    Step();
    EXPECT_EQ(lines.Count("netplay input frame="), before + (frame.line ? 1 : 0));
    if (frame.line) EXPECT_TRUE(lines.Has(frame.line)) << frame.line;
  }
  // The word that was logged is also the one the session received as local input.
  EXPECT_EQ(session_.steps.back(), 0x0016);
  // The buttons change on each step, so a missing line can only come from the limit. With the five
  // frames above this makes 205 steps, of which frames 0 to 119 are read.
  for (int i = 0; i < 200; ++i) {
    pad.buttons = uint16_t(i);
    Step();
  }
  EXPECT_EQ(reads, 120);  // the log covers the first 120 frames of the fight
  // The trailing space closes the number, so the search cannot match a longer frame number that
  // begins with the same digits.
  EXPECT_TRUE(lines.Has("netplay input frame=119 "));
  EXPECT_FALSE(lines.Has("netplay input frame=120 "));
}

}  // namespace
}  // namespace pugil::netplay::fight_report_test
