// The state steps around the end of a round and of a match.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "guest/arcade/flow/routines.h"
#include "tests/guest/arcade/arcade_flow_fixture.h"

namespace {

using pugil::testing::ArcadeFlowTest;
using pugil::testing::DescribeChanges;
namespace addr = guest::addr;

// Runs single guest state routines against prepared work RAM and checks the words, bytes and calls
// they leave behind. SetUp replaces many of the routines they call with recording stubs, so a test
// sees the effect of one step. The state words at 0x08, 0x0C and 0x10 normally move up by two per
// step, and the words at 0x0E and 0x12 serve as timers. Spawned objects come from a stubbed
// allocator whose records the tests read back. Table-driven cases share the same RAM, so each case
// has to set the cells its routine depends on.
constexpr uint32_t kGameMode = 0x83CA294Fu, kSubRoutine = 0x82670000u;

class MatchStepsTest : public ArcadeFlowTest {
 protected:
  void SetUp() override {
    ArcadeFlowTest::SetUp();
    InstallTable(guest::routine_lists::arcade_flow);
    // A stub does none of the real routine's work, so a changed cell can be put down to the step
    // being run. kSubRoutine stands in a dispatch table, where a recorded call proves which entry
    // was taken.
    StubAll({addr::Fight_RunObjectPhase, addr::Match_RunFrameHelpers, addr::Match_SetFlags416,
             addr::Fight_UpdateBackgroundPlanes, addr::ObjPool_Run, addr::Fight_CheckSideRequest,
             addr::SpawnObjectType21Once, addr::Arcade_NoOp, addr::SpawnObjectType22Thunk, addr::Text_ShowKey,
             addr::Grid_SelectSource, addr::SaveArcadeRegisters, addr::RestoreArcadeRegisters,
             addr::SoundCmd_RequestFromRegisters, addr::Arcade_CheckAttackButtons, addr::Round_ShowWinText,
             addr::Match_WinnerSoundCheck, addr::PlayerEvent_ReportFlaggedSide, addr::SoundCmd_SendFF06,
             addr::Round_StoreWinner, addr::MatchStats_RecordResult, kSubRoutine});
    Answer(addr::Match_IsModeFlagA82, 0);
    // The lambda reads gate_ at the time of the call, so a case changes the answer by assigning
    // the field and need not install the stub again.
    Stub(addr::NetMatch_PresentationGate, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = gate_; });
    // Records lie 0xC0 bytes apart from kRam + 0x2500, so the third one is at kRam + 0x2680. The
    // outcome goes into both D0 and the flag set by SetFR, so a caller can test either. With no
    // objects left, A4 still receives an address, but the record is not added to allocated_.
    Stub(addr::Obj_Alloc, [this](vela::PPCContext&, uint8_t*) {
      auto a = arc();
      const bool ok = free_objects_ > 0;
      if (ok) --free_objects_;
      a.SetA(4, kRam + 0x2500 + 0xC0 * uint32_t(allocated_.size()));
      if (ok) allocated_.push_back(a.A(4));
      a.SetDL(0, ok);
      a.SetFR(ok);
    });
  }
  // The bounds-checked at() makes a test fail with an exception when the expected object was never
  // allocated, instead of reading beyond the vector.
  uint8_t Sub(size_t n) const { return U8(allocated_.at(n) + 0x21); }
  uint8_t Type(size_t n) const { return U8(allocated_.at(n) + 0x20); }
  int free_objects_ = 10;
  // Its size picks the next record address. Clearing it between cases therefore hands out the
  // first record again, and the allocator stub does not wipe the old bytes.
  std::vector<uint32_t> allocated_;
  uint64_t gate_ = 1;
};

TEST_F(MatchStepsTest, FightSceneStep) {
  // State words are even and table entries are four bytes, so word 2 selects the second entry. The
  // zero in the first entry must not be chosen.
  PutWords(0x83A2D658u, {0, kSubRoutine});
  const struct {
    uint16_t mode;
    uint8_t keep;
    uint16_t stage_after, sub_after;
    // Mode 2 runs the object phase, and with the keep byte clear it also moves the stage from 2 to
    // 4 and resets the sub-state to 0. A set keep byte holds both words. Mode 12 takes the other
    // branch, which calls Match_SetFlags416 and leaves the state alone.
    bool objects;
  } cases[] = {{2, 0, 4, 0, true}, {2, 1, 2, 2, true}, {12, 0, 2, 2, false}};
  for (const auto& c : cases) {
    ClearCalls();
    SetW(0x04, c.mode);
    SetB(0x3A5, c.keep);
    SetW(0x08, 2);
    SetW(0x0C, 2);
    Run(addr::Fight_SceneStepA);
    EXPECT_EQ(Count(kSubRoutine), 1u);
    EXPECT_EQ(W(0x08), c.stage_after);
    EXPECT_EQ(W(0x0C), c.sub_after);
    EXPECT_EQ(Count(addr::Fight_RunObjectPhase), c.objects ? 1u : 0u);
    EXPECT_EQ(Count(addr::Match_SetFlags416), c.objects ? 0u : 1u);
  }
}

TEST_F(MatchStepsTest, SecondSubStateDispatchers) {
  for (const auto& [routine, table] :
       {std::pair{addr::WorkRam_DispatchWord10A, 0x83A2D640u}, std::pair{addr::WorkRam_DispatchWord10B, 0x83A2D67Cu}}) {
    ClearCalls();
    // Word 4 at 0x10 means entry 4 / 2 = 2, the third one. Both dispatchers use the same key word
    // and differ in their table.
    PutWords(table, {0, 0, kSubRoutine});
    SetW(0x10, 4);
    Run(routine);
    EXPECT_EQ(Count(kSubRoutine), 1u);
  }
}

TEST_F(MatchStepsTest, TimedSteps) {
  const struct {
    const char* name;
    uint32_t routine, timer, word;
    uint16_t step, reload;
  } cases[] = {
      {"count down +0x0E", addr::Match_CountDown0E, 0x0E, 0x0C, 2, 0},
      {"count +0x12 then +0x0C", addr::Match_Count12ThenNext0C, 0x12, 0x0C, 2, 0},
      {"scroll plane", addr::Match_ScrollPlaneStep, 0x0E, 0x0C, 2, 130},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A timer of 2 needs two runs: the first leaves 1 and must not touch the state word, the
    // second reaches 0 and moves the word from 4 to 6. The scroll step then loads 130 for the next
    // wait, while the other two leave the timer at 0.
    SetW(c.timer, 2);
    SetW(c.word, 4);
    SetW(0x10, 6);
    SetB(0x39F, 1);
    Run(c.routine);
    EXPECT_EQ(W(c.word), 4);
    Run(c.routine);
    EXPECT_EQ(W(c.word), 4 + c.step);
    EXPECT_EQ(W(c.timer), c.reload);
  }
  EXPECT_EQ(U16(0x83CA6C98u), 600);
  // U16 returns an unsigned value, so the expected -4 is cast to the same width and compared as
  // 0xFFFC.
  EXPECT_EQ(U16(kRam + 0x1000 + 0x0C), uint16_t(-4));
  EXPECT_EQ(U8(kRam + 0x1000 + 0x24), 4);
  EXPECT_EQ(U8(kRam + 0x1000 + 0x25), 8);
}

TEST_F(MatchStepsTest, NextStageSteps) {
  for (const uint32_t routine : {addr::Match_NextStage, addr::Match_Count12ThenNextStage, addr::Match_Count12ThenNextStageB}) {
    SetW(0x08, 2);
    SetW(0x0C, 4);
    SetW(0x10, 6);
    // One tick is left, so the two routines that count 0x12 expire on their first run and can
    // share the expectations of the one that advances at once. The lower state words return to 0
    // so that the new stage begins at its first step.
    SetW(0x12, 1);
    SetB(0x39F, 1);
    Run(routine);
    EXPECT_EQ(W(0x08), 4);
    EXPECT_EQ(W(0x0C), 0);
    EXPECT_EQ(W(0x10), 0);
    EXPECT_EQ(B(0x39F), 0);
  }
}

TEST_F(MatchStepsTest, RoundStepsAndTimeOver) {
  const struct {
    uint8_t time_over;
    uint16_t timer;
    size_t texts;
  } cases[] = {{1, 400, 1}, {0, 7, 0}};
  for (const auto& c : cases) {
    ClearCalls();
    SetB(0x587, c.time_over);
    SetW(0x0E, 7);
    // Starting from 10 shows that the routine stores 4 outright; a step of two would give 12. The
    // timer keeps its 7 unless the time-over byte is set, which loads 400 and shows one text.
    SetW(0x0C, 10);
    Run(addr::Round_ShowTimeOver);
    EXPECT_EQ(W(0x0C), 4);
    EXPECT_EQ(W(0x0E), c.timer);
    ASSERT_EQ(Count(addr::Text_ShowKey), c.texts);
    if (c.texts) {
      EXPECT_EQ(CallsTo(addr::Text_ShowKey)[0].r3(), 0x82006514u);
      EXPECT_EQ(CallsTo(addr::Text_ShowKey)[0].r4(), 1u);
    }
  }
  ClearCalls();
  // Any value but 7 should leave the step waiting, and 6 checks the nearest one below. At 7 the
  // three calls must come in the listed order, and both trigger bytes are cleared so that the
  // spawn does not repeat.
  SetB(0x3C4, 6);
  Run(addr::Round_SpawnWhen3C4Is7);
  EXPECT_TRUE(Calls().empty());
  SetB(0x3C4, 7);
  SetW(0x0C, 2);
  PutU8(0x83C19CD4u, 1);
  Run(addr::Round_SpawnWhen3C4Is7);
  EXPECT_EQ(Targets(), (std::vector<uint32_t>{addr::SpawnObjectType21Once, addr::Arcade_NoOp,
                                              addr::SpawnObjectType22Thunk}));
  EXPECT_EQ(W(0x0C), 4);
  EXPECT_EQ(B(0x3C4), 0);
  EXPECT_EQ(U8(0x83C19CD4u), 0);
}

TEST_F(MatchStepsTest, AdvanceOrSkipToSix) {
  const struct {
    int32_t flag;
    uint16_t rounds;
    uint8_t mode, a92;
    // The skip to 6 needs a zero flag and a zero word at 0x542. In mode 0 it also needs the byte
    // at 0x83CA0A92 to be zero, whereas in mode 1 that byte does not matter. Otherwise the step
    // advances normally from 2 to 4.
    uint16_t sub;
  } cases[] = {{0, 0, 1, 1, 6}, {0, 0, 0, 0, 6}, {0, 0, 0, 1, 4}, {1, 0, 1, 0, 4}, {0, 1, 1, 0, 4}};
  for (const auto& c : cases) {
    Answer(addr::Match_IsModeFlagA82, c.flag);
    SetW(0x542, c.rounds);
    PutU8(kGameMode, c.mode);
    PutU8(0x83CA0A92u, c.a92);
    SetW(0x0C, 2);
    Run(addr::Round_AdvanceOrSkipTo6);
    EXPECT_EQ(W(0x0C), c.sub);
  }
}

TEST_F(MatchStepsTest, SmallSteps) {
  // While 0x39E is set the step holds its state; once it is clear, the step advances and loads a
  // wait of 60.
  SetB(0x39E, 1);
  SetW(0x0C, 2);
  Run(addr::Match_WaitEffectThenTimer60);
  EXPECT_EQ(W(0x0C), 2);
  SetB(0x39E, 0);
  Run(addr::Match_WaitEffectThenTimer60);
  EXPECT_EQ(W(0x0C), 4);
  EXPECT_EQ(W(0x0E), 60);
  PutU8(0x83C983D0u, 1);
  PutU16(0x83C983D4u, 1);
  Run(addr::Match_Start10Chain);
  EXPECT_EQ(W(0x10), 2);
  EXPECT_EQ(W(0x12), 120);
  EXPECT_EQ(U8(0x83C983D0u), 0);
  EXPECT_EQ(U16(0x83C983D4u), 0);
  Run(addr::Match_JoinCheckStep);
  EXPECT_EQ(Count(addr::Fight_CheckSideRequest), 1u);
  // The timer is loaded with 64 either way. Only the sound depends on the word being exactly 30,
  // which 29 checks from below.
  for (const uint16_t stage : {30, 29}) {
    ClearCalls();
    SetW(0x480, stage);
    Run(addr::Match_SoundIf480Is30);
    EXPECT_EQ(W(0x12), 64);
    EXPECT_EQ(Count(addr::SoundCmd_RequestFromRegisters), stage == 30 ? 1u : 0u);
  }
}

TEST_F(MatchStepsTest, ObjectThreeBAdvancesEvenWithoutAnObject) {
  // The empty pool is the edge case: the state and the 50-tick wait must still move on, or the
  // sequence would hang for want of an object. Only the Grid_SelectSource call depends on getting
  // one.
  for (const int free : {1, 0}) {
    ClearCalls();
    free_objects_ = free;
    allocated_.clear();
    SetW(0x10, 2);
    Run(addr::Match_SpawnObject3B);
    EXPECT_EQ(W(0x10), 4);
    EXPECT_EQ(W(0x12), 50);
    EXPECT_EQ(Count(addr::Grid_SelectSource), free ? 1u : 0u);
    if (free) {
      EXPECT_EQ(Type(0), 0x3B);
      EXPECT_EQ(Sub(0), 2);
    }
  }
}

TEST_F(MatchStepsTest, ResultMarks) {
  const struct {
    uint8_t result;
    int free;
    std::vector<uint8_t> subs;
    // Result 1 makes mark 0, result 2 makes mark 1, and the draw value 0xFF asks for both. The
    // last two draw cases run short of objects yet still wait for two.
    uint8_t wait_for;
  } cases[] = {{1, 5, {0}, 1}, {2, 5, {1}, 1}, {0xFF, 5, {0, 1}, 2}, {0xFF, 1, {0}, 2}, {0xFF, 0, {}, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.result));
    ClearCalls();
    allocated_.clear();
    free_objects_ = c.free;
    SetB(0x584, c.result);
    SetW(0x10, 2);
    SetW(0x12, 1);
    // A leftover 9 shows that the spawn step resets the count; otherwise the wait step that
    // follows would start from a stale number.
    SetB(0x497, 9);
    Run(addr::Match_SpawnResultMarks);
    EXPECT_EQ(W(0x10), 4);
    EXPECT_EQ(B(0x497), 0);
    EXPECT_EQ(CallsTo(addr::Grid_SelectSource)[0].d[0] & 0xFFFF, 0x9Du);
    std::vector<uint8_t> subs;
    for (size_t i = 0; i < allocated_.size(); ++i) {
      EXPECT_EQ(Type(i), 0x71);
      subs.push_back(Sub(i));
    }
    EXPECT_EQ(subs, c.subs);
    // The wait counts the marks of the result, not the marks made.
    SetB(0x497, uint8_t(c.wait_for - 1));
    Run(addr::Match_WaitResultMarks);
    EXPECT_EQ(W(0x10), 4);
    SetB(0x497, c.wait_for);
    Run(addr::Match_WaitResultMarks);
    EXPECT_EQ(W(0x10), 6);
    EXPECT_EQ(W(0x12), 60);
  }
}

TEST_F(MatchStepsTest, WinnerFigure) {
  const struct {
    const char* name;
    uint8_t type, judged, result, extra;
    int free;
    bool spawned;
    uint16_t sub2;
    // Only type 3 with a clear 0x598 and a single winner makes a figure. Its number is the
    // winner's byte 0x39D, here 5 or 9, unless the extra byte forces 16. When allocation fails the
    // state stays at 2, so the step is tried again; when no figure is wanted it advances to 4.
    uint8_t figure;
  } cases[] = {
      {"player 1 wins", 3, 0, 1, 0, 1, true, 4, 5},
      {"player 2 wins", 3, 0, 2, 0, 1, true, 4, 9},
      {"extra fighter", 3, 0, 1, 1, 1, true, 4, 16},
      {"no object", 3, 0, 1, 0, 0, false, 2, 0},
      {"other game type", 1, 0, 1, 0, 1, false, 4, 0},
      {"draw", 3, 0, 0xFF, 0, 1, false, 4, 0},
      {"second end", 3, 1, 1, 0, 1, false, 4, 0},
  };
  SetB(0x700 + 0x39D, 5);
  SetB(0xB00 + 0x39D, 9);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    allocated_.clear();
    free_objects_ = c.free;
    SetB(0x397, c.type);
    SetB(0x598, c.judged);
    SetB(0x584, c.result);
    SetB(0x55F, c.extra);
    SetW(0x10, 2);
    Run(addr::Match_SpawnWinnerFigure);
    EXPECT_EQ(allocated_.size(), c.spawned ? 1u : 0u);
    if (c.spawned) {
      EXPECT_EQ(Type(0), 0x48);
      EXPECT_EQ(Sub(0), c.figure);
      EXPECT_EQ(W(0x0E), 60);
    }
    EXPECT_EQ(W(0x10), c.sub2 == 4 && c.spawned ? 4 : c.sub2);
  }
}

TEST_F(MatchStepsTest, MarkSeventyTwo) {
  SetW(0x10, 2);
  // The first mark clears the count at 0x497, and the second holds until the count becomes 1. This
  // keeps the two marks in sequence.
  SetB(0x497, 3);
  Run(addr::Match_SpawnMark72Side0);
  EXPECT_EQ(W(0x10), 4);
  EXPECT_EQ(B(0x497), 0);
  EXPECT_EQ(Sub(0), 0);
  Run(addr::Match_SpawnMark72Side1);
  EXPECT_EQ(W(0x10), 4);  // waits for the first mark
  SetB(0x497, 1);
  Run(addr::Match_SpawnMark72Side1);
  EXPECT_EQ(W(0x10), 6);
  EXPECT_EQ(Sub(1), 1);
  EXPECT_EQ(Type(1), 0x72);
}

TEST_F(MatchStepsTest, AnnounceWinner) {
  const struct {
    const char* name;
    uint8_t result, draw_byte, mode, type, took_part, extra;
    uint16_t sub_after;
    std::vector<uint32_t> keys;
    // A win advances from 2 to 4, a draw jumps to 6. Draws show one text, and the 0x80 draw byte
    // adds a second. The figure is the byte at 0x544 unless the extra byte gives 16; in mode 0
    // with type 1 it is 16 or 17, depending on whether the winner took part.
    uint8_t figure;
  } cases[] = {
      {"win in mode 1", 1, 0, 1, 0, 1, 0, 4, {}, 7},
      {"win with the extra fighter", 1, 0, 1, 0, 1, 1, 4, {}, 16},
      {"mode 0 type 1", 1, 0, 0, 1, 1, 0, 4, {}, 16},
      {"mode 0 type 1, winner took no part", 1, 0, 0, 1, 0, 0, 4, {}, 17},
      {"mode 0 type 3", 1, 0, 0, 3, 1, 0, 4, {}, 7},
      {"draw", 0xFF, 0, 1, 0, 1, 0, 6, {0x82006628u}, 7},
      {"double draw", 0xFF, 0x80, 1, 0, 1, 0, 6, {0x82006628u, 0x82006618u}, 7},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ClearCalls();
    allocated_.clear();
    SetB(0x584, c.result);
    SetB(0x586, c.draw_byte);
    PutU8(kGameMode, c.mode);
    SetB(0x397, c.type);
    SetB(0x548, c.took_part);
    SetB(0x55F, c.extra);
    SetB(0x544, 7);
    SetB(0x59C, 1);
    SetW(0x0C, 2);
    Run(addr::Match_AnnounceWinner);
    EXPECT_EQ(W(0x0C), c.sub_after);
    EXPECT_EQ(W(0x0E), 90);
    EXPECT_EQ(B(0x59C), 0);
    std::vector<uint32_t> keys;
    for (const auto& call : CallsTo(addr::Text_ShowKey)) keys.push_back(call.r3());
    EXPECT_EQ(keys, c.keys);
    EXPECT_EQ(Sub(0), c.figure);
    EXPECT_EQ(Targets().back(), addr::Round_ShowWinText);
  }
}

TEST_F(MatchStepsTest, ShowWinnerThenContinue) {
  // Two ticks are left, so the first run only counts down and makes no call. The second run
  // expires the timer and does the work.
  SetW(0x0E, 2);
  Run(addr::Match_ShowWinnerThenContinue);
  EXPECT_TRUE(Calls().empty());
  // A draw: the name text and the next stage.
  SetB(0x584, 0xFF);
  SetW(0x08, 2);
  SetB(0x39F, 1);
  Run(addr::Match_ShowWinnerThenContinue);
  EXPECT_EQ(W(0x08), 4);
  EXPECT_EQ(W(0x0C), 0);
  EXPECT_EQ(B(0x39F), 0);
  EXPECT_EQ(CallsTo(addr::Text_ShowKey)[0].r3(), 0x820064C0u);
  EXPECT_EQ(CallsTo(addr::Text_ShowKey)[0].r4(), 0u);
}

TEST_F(MatchStepsTest, WinsWithTheSpecialMoveAndPlayerEvents) {
  const struct {
    const char* name;
    uint8_t mode, loser_pad;
    uint64_t gate;
    uint32_t wins_before, wins_after;
    uint16_t ticks;
    uint8_t block10;
    std::vector<uint32_t> events;
    // In mode 0 a win counts only against the computer; going from 4 to 5 reports event 7, and a
    // 15-tick win reports event 10 unless 0x393 blocks it. Mode 3 counts against a player too, but
    // not when the gate answers 0, and it reports no event. The sound check runs in modes 1 and 3.
    bool sound_check;
  } cases[] = {
      {"mode 0 against the computer", 0, 0, 1, 4, 5, 100, 0, {7}, false},
      {"mode 0, a quick win", 0, 0, 1, 0, 1, 15, 0, {10}, false},
      {"mode 0, quick win blocked", 0, 0, 1, 0, 1, 15, 1, {}, false},
      {"mode 0 against a player", 0, 1, 1, 4, 4, 100, 0, {}, false},
      {"online counts against a player", 3, 1, 1, 4, 5, 100, 0, {}, true},
      {"online replayed frame", 3, 1, 0, 4, 4, 100, 0, {}, true},
      {"mode 1 counts nothing", 1, 0, 1, 4, 4, 100, 0, {}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ClearCalls();
    PutU8(kGameMode, c.mode);
    gate_ = c.gate;
    SetB(0x584, 2);
    SetB(0x54A, 1);  // player 2 won
    // 0x90 is the value that counts as the special move, read from the winner's side as chosen by
    // 0x54A.
    SetW(0xB00 + 0x2C, 0x0090);
    SetB(0x700 + 0x382, c.loser_pad);
    PutU32(0x83E09DB8u, c.wins_before);
    SetW(0x5A2, c.ticks);
    SetB(0x393, c.block10);
    SetW(0x0E, 1);
    Run(addr::Match_ShowWinnerThenContinue);
    EXPECT_EQ(U32(0x83E09DB8u), c.wins_after);
    std::vector<uint32_t> events;
    for (const auto& call : CallsTo(addr::PlayerEvent_ReportFlaggedSide)) events.push_back(call.r3());
    EXPECT_EQ(events, c.events);
    EXPECT_EQ(Count(addr::Match_WinnerSoundCheck), c.sound_check ? 1u : 0u);
    // 0x0C is not reset between cases, so 8 has to be a stored value; adding a step each time
    // would drift away from it.
    EXPECT_EQ(W(0x0C), 8);
    EXPECT_EQ(B(0x59C), 1);
  }
}

TEST_F(MatchStepsTest, RecordAndShowWinner) {
  const struct {
    uint8_t result;
    // The side passed on is the result minus one, and -1 when nobody won. It is compared as a full
    // 64-bit register, so the -1 must arrive sign-extended and not as 0x00000000FFFFFFFF.
    uint64_t stats;
    size_t figures;
  } cases[] = {{1, 0, 1}, {2, 1, 1}, {0, uint64_t(int64_t(-1)), 0}, {0xFF, uint64_t(int64_t(-1)), 0}};
  for (const auto& c : cases) {
    ClearCalls();
    allocated_.clear();
    SetB(0x584, c.result);
    SetB(0x544, 3);
    SetW(0x0C, 2);
    Run(addr::Match_RecordAndShowWinner);
    EXPECT_EQ(W(0x0C), 4);
    EXPECT_EQ(W(0x0E), 120);
    EXPECT_EQ(CallsTo(addr::SoundCmd_SendFF06)[0].d[0] & 0xFFFF, 0xDAu);
    EXPECT_EQ(CallsTo(addr::MatchStats_RecordResult)[0].r[0], c.stats);
    EXPECT_EQ(allocated_.size(), c.figures);
    if (c.figures) EXPECT_EQ(Sub(0), 3);
    // The Grid_SelectSource call and the figure exclude each other: a win spawns the figure, no
    // winner selects the source instead.
    EXPECT_EQ(Count(addr::Grid_SelectSource), c.figures ? 0u : 1u);
  }
}

}  // namespace
