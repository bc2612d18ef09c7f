// The fight loop, the state dispatchers, the task records, the frame pump and the event flags, on a
// synthetic work RAM with every neighbour stubbed.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "guest/arcade/fight/routines.h"
#include "guest/core/arc.h"
#include "tests/guest/arcade/fight_test_support.h"
#include "tests/src/support/log_capture.h"

namespace {

namespace addr = guest::addr;
using pugil::testing::FightTest;

// kModeHandler holds the guest address of the current mode's routine. FightControl_Run goes on
// looping while the word names itself.
constexpr uint32_t kModeHandler = 0x83C1A820u, kFrameCounter = 0x83E37F78u;
constexpr uint32_t kGameMode = 0x83CA294Fu, kPadSide = 0x83CA294Eu;
// Used just as a value different from FightControl_Run. The tests compare it and never run a
// routine there.
constexpr uint32_t kOtherHandler = 0x82F00040u;  // a synthetic mode handler
constexpr uint32_t kStateRoutine = 0x82F00100u;  // synthetic state routines, 4 bytes apart

// Drives FightControl_Run with its neighbours stubbed. The three query stubs answer from members,
// so a test picks the path through a pass by setting them before the call, and the FightFrame stub
// is what normally ends the loop.
class FightLoopTest : public FightTest {
 protected:
  void SetUp() override {
    FightTest::SetUp();
    StubAll({addr::Task_Run12AndWait, addr::FighterArt_ResetForFight, addr::NetSession_SyncFrame,
             addr::NetSession_StepFrame, addr::Fight_LogicStep});
    Stub(addr::NetMatch_IsRunning, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = net_ ? 1 : 0; });
    Stub(addr::Input_IsBlocked, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = blocked_ ? 1 : 0; });
    Stub(addr::OnlineMode_QueryStorage, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = storage_; });
    Stub(addr::NetSession_FrameNumber, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 0x1234; });
    // The fight frame hands the loop over after `frames_` frames.
    Stub(addr::FightFrame, [this](vela::PPCContext&, uint8_t*) {
      // The comparison is for equality, so the hand-over happens on exactly one frame; a shown_
      // already past frames_ would never match and the loop would not end.
      if (++shown_ == frames_) PutU32(kModeHandler, kOtherHandler);
    });
    // The loop needs its own address here to keep running past a pass.
    PutU32(kModeHandler, addr::FightControl_Run);
  }
  bool net_ = false, blocked_ = false;
  uint32_t storage_ = 0;
  int frames_ = 1, shown_ = 0;
};

TEST_F(FightLoopTest, SetsUpOnceThenRunsOnePassPerFrameUntilTheHandlerChanges) {
  PutU8(kRam + 0x39F, 1);
  // D0 starts as all ones, so finding exactly 1 at the task request shows that the whole long was
  // set, not just its low word.
  arc().SetDL(0, 0xFFFFFFFFu);
  PutU32(kFrameCounter, 41);
  frames_ = 3;
  const auto before = Snapshot();
  Call(addr::FightControl_Run);
  // One offline pass. The set-up calls come once in front, and this sequence then repeats for each
  // of the three frames.
  const std::vector<uint32_t> pass{addr::NetMatch_IsRunning, addr::Input_IsBlocked, addr::Fight_LogicStep,
                                   addr::FightFrame};
  std::vector<uint32_t> expected{addr::Task_Run12AndWait, addr::FighterArt_ResetForFight};
  for (int i = 0; i < 3; ++i) expected.insert(expected.end(), pass.begin(), pass.end());
  EXPECT_EQ(Called(), expected);
  EXPECT_EQ(Calls()[0].d[0], 1u);  // D0 = 1 for the task request
  EXPECT_EQ(U8(kRam + 0x39F), 0u);
  // One count for each pass: 41 + 3 = 44.
  EXPECT_EQ(U32(kFrameCounter), 44u);
  // The handler word is in the list because the FightFrame stub writes it.
  ExpectOnlyWrote(before, {{kRam + 0x39F, 1}, {kFrameCounter, 4}, {kModeHandler, 4},
                           {guest::kArcRegisterBlock, guest::kArcRegisterBlockSize}});
}

TEST_F(FightLoopTest, EachPassFollowsTheSessionAndTheInputBlock) {
  // Each row is a single pass that starts with the counter at 7. Offline the input block skips the
  // logic step. In a session the local logic step is not used: NetSession_StepFrame runs if input
  // is free and the storage query gives 0, and the counter then takes the session's frame number,
  // 0x1234, instead of adding one.
  const struct {
    bool net, blocked;
    uint32_t storage;
    std::vector<uint32_t> pass;
    uint32_t counter;
  } cases[] = {
      {false, true, 0, {addr::NetMatch_IsRunning, addr::Input_IsBlocked, addr::FightFrame}, 7},
      {true, false, 0,
       {addr::NetMatch_IsRunning, addr::NetSession_SyncFrame, addr::Input_IsBlocked, addr::OnlineMode_QueryStorage,
        addr::NetSession_StepFrame, addr::NetSession_FrameNumber, addr::FightFrame},
       0x1234},
      {true, false, 1,
       {addr::NetMatch_IsRunning, addr::NetSession_SyncFrame, addr::Input_IsBlocked, addr::OnlineMode_QueryStorage,
        addr::FightFrame},
       7},
      {true, true, 0, {addr::NetMatch_IsRunning, addr::NetSession_SyncFrame, addr::Input_IsBlocked, addr::FightFrame},
       7},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.net << c.blocked << c.storage);
    // shown_ must go back to 0, or the stub would count on from the previous row, miss frames_ and
    // leave the loop running.
    net_ = c.net, blocked_ = c.blocked, storage_ = c.storage, shown_ = 0;
    // The previous row ended with the other handler in this word, so it is restored before the
    // next run.
    PutU32(kModeHandler, addr::FightControl_Run);
    PutU32(kFrameCounter, 7);
    Call(addr::FightControl_Run);
    std::vector<uint32_t> expected{addr::Task_Run12AndWait, addr::FighterArt_ResetForFight};
    expected.insert(expected.end(), c.pass.begin(), c.pass.end());
    EXPECT_EQ(Called(), expected);
    EXPECT_EQ(U32(kFrameCounter), c.counter);
  }
}

TEST_F(FightLoopTest, AHandlerChangedByTheLogicStepStillGetsItsFightFrame) {
  // Far more frames than the test runs, so the FightFrame stub does not change the handler and the
  // logic step is the one that does.
  frames_ = 100;
  Stub(addr::Fight_LogicStep, [this](vela::PPCContext&, uint8_t*) { PutU32(kModeHandler, kOtherHandler); });
  Call(addr::FightControl_Run);
  EXPECT_EQ(CallsTo(addr::Fight_LogicStep).size(), 1u);
  // The handler is compared at the end of a pass, not straight after the logic step; leaving early
  // would drop this frame.
  EXPECT_EQ(CallsTo(addr::FightFrame).size(), 1u);
  EXPECT_EQ(Called().back(), addr::FightFrame);
}

// A state word counts in twos and the table holds 4-byte addresses, so the entry lies at table + 2
// * state. State 4, for example, reads table + 8, the third routine. The routines make no range
// check, and the test fixes that behaviour.
TEST_F(FightTest, DispatchersCallTheRoutineTheirStateWordChooses) {
  const struct {
    uint32_t routine, word, table, entries;
    std::vector<uint32_t> after;
  } cases[] = {
      {addr::GameState_Dispatch, 0x00, 0x83A2D040u, 2, {}},
      {addr::GameState_Dispatch08, 0x08, 0x83A2CFF4u, 3, {}},
      {addr::GameState_Dispatch08WithObjects, 0x08, 0x83A2CF74u, 4, {addr::ObjPool_Run, addr::Match_RunFrameHelpers}},
      {addr::GameState_Dispatch0CA, 0x0C, 0x83A2CF40u, 5, {}},
      {addr::GameState_Dispatch0CB, 0x0C, 0x83A2CFA0u, 3, {}},
  };
  StubAll({addr::ObjPool_Run, addr::Match_RunFrameHelpers});
  // Six stubs cover the longest table, of five entries, plus the entry past its end.
  for (uint32_t i = 0; i < 6; ++i) Stub(kStateRoutine + 4 * i);
  Stub(kStateRoutine + 0x100);
  for (const auto& c : cases) {
    for (uint32_t i = 0; i < 6; ++i) PutU32(c.table + 4 * i, kStateRoutine + 4 * i);
    // The word -2 (0xFFFE) is sign-extended and reads the long just below the table, so a routine
    // of its own is planted there.
    PutU32(c.table - 4, kStateRoutine + 0x100);
    // Each state of the table, then one past its end and a negative word: those read the data around it.
    std::vector<uint16_t> states;
    // The upper bound is inclusive: for two entries the states are 0, 2 and 4, where 4 is already
    // one past the end.
    for (uint16_t v = 0; v <= 2 * c.entries; v = uint16_t(v + 2)) states.push_back(v);
    states.push_back(0xFFFE);
    for (uint16_t state : states) {
      SCOPED_TRACE(testing::Message() << std::hex << c.routine << " state " << state);
      PutU16(kRam + c.word, state);
      // The upper half is a pattern that must survive, since the dispatcher loads the state as a
      // word.
      arc().SetDL(0, 0xABCD0000u);
      Call(c.routine);
      std::vector<uint32_t> expected;
      expected.push_back(state == 0xFFFE ? kStateRoutine + 0x100 : kStateRoutine + 2u * state);
      expected.insert(expected.end(), c.after.begin(), c.after.end());
      EXPECT_EQ(Called(), expected);
      EXPECT_EQ(arc().DL(0), 0xABCD0000u | state);  // only D0.w
    }
  }
}

// Task records.
constexpr uint32_t kRecords = 0x83C13D78u, kActive = 0x83C13D3Cu, kRingIndex = 0x83C13D40u;
constexpr uint32_t kRingSlots = 0x83C13D44u, kCurrent = 0x83A2DA2Cu;
constexpr uint32_t kTimerA = 0x83C132D2u, kTimerB = 0x83C13314u;
constexpr uint32_t kTaskRoutine = 0x82F00200u;
// Records 0 to 3 are fixed and records 4 to 15 belong to the ring, so ring slot n normally names
// Record(4 + n).
constexpr uint32_t Record(uint32_t n) { return kRecords + 40 * n; }

// Builds a ready task system: every slot names its own record and the active count is nonzero. The
// ring index and the current pointer are left for each test to set where it needs them.
class TaskTest : public FightTest {
 protected:
  void SetUp() override {
    FightTest::SetUp();
    for (uint32_t i = 0; i < 12; ++i) PutU32(kRingSlots + 4 * i, Record(4 + i));
    PutU32(kActive, 12);
    // Notes the current pointer at the moment the task runs, which cannot be told from the RAM
    // after Task_Start has returned.
    Stub(kTaskRoutine, [this](vela::PPCContext&, uint8_t*) { current_seen_ = U32(kCurrent); });
  }
  // Puts the two arguments both in D0 and D1 and in r3 and r4, with the routine in r5. The upper
  // halves of D0 and D1 are filled with ones and Es, so storing a long where a word belongs would
  // show in the record.
  void Start(uint16_t d0, uint16_t d1) {
    arc().SetDL(0, 0xFFFF0000u | d0);
    arc().SetDL(1, 0xEEEE0000u | d1);
    ctx().r3.u64 = d0;
    ctx().r4.u64 = d1;
    ctx().r5.u64 = kTaskRoutine;
    Call(addr::Task_Start);
  }
  uint32_t current_seen_ = 0;
};

TEST_F(TaskTest, StartTakesTheNextRingRecordAndRunsTheTaskInIt) {
  // The first slot, one in the middle and the last, where the index wraps: (11 + 1) % 12 = 0.
  for (uint32_t index : {0u, 5u, 11u}) {
    SCOPED_TRACE(index);
    PutU32(kRingIndex, index);
    const auto before = Snapshot();
    Start(0x001C, 0x0003);
    const uint32_t record = Record(4 + index);
    EXPECT_EQ(U32(kRingIndex), (index + 1) % 12);
    EXPECT_EQ(U32(record), 1u);
    EXPECT_EQ(U32(record + 0x0C), kTaskRoutine);
    EXPECT_EQ(U16(record + 0x18), 0x001Cu);
    EXPECT_EQ(U16(record + 0x1A), 0x0003u);
    EXPECT_EQ(U32(kCurrent), record);
    EXPECT_EQ(current_seen_, record);  // current before the task runs
    EXPECT_EQ(Called(), std::vector<uint32_t>{kTaskRoutine});
    // Starting a task writes nothing past offset 0x1B, so the last 12 bytes of the record keep
    // what they held.
    ExpectOnlyWrote(before, {{kRingIndex, 4}, {record, 0x1C}, {kCurrent, 4},
                             {guest::kArcRegisterBlock, guest::kArcRegisterBlockSize}});
  }
}

// An active count of 0 turns the start into a no-op: the ring index and the current pointer stay
// as they are and the task is not run.
TEST_F(TaskTest, StartWithoutTheTaskSystemTakesNoRecordAndRunsNothing) {
  PutU32(kActive, 0);
  PutU32(kCurrent, Record(3));
  const auto before = Snapshot();
  Start(1, 2);
  EXPECT_TRUE(Called().empty());
  ExpectOnlyWrote(before, {{guest::kArcRegisterBlock, guest::kArcRegisterBlockSize}});
}

// A ring index word past the twelve slots (written by something else) takes the slot word it names, as the
// game does; only the next index is taken modulo twelve.
TEST_F(TaskTest, AnIndexPastTheRingTakesTheSlotWordItNames) {
  // Slot 13 lies beyond the ring, at 0x83C13D44 + 52 = 0x83C13D78, which is the first word of
  // Record(0).
  PutU32(kRingSlots + 4 * 13, Record(2));
  PutU32(kRingIndex, 13);
  Start(0, 0);
  EXPECT_EQ(U32(kCurrent), Record(2));
  EXPECT_EQ(U32(Record(2) + 0x0C), kTaskRoutine);
  // (13 + 1) % 12 = 2, so a stray index is back in range after one start.
  EXPECT_EQ(U32(kRingIndex), 2u);
}

// No task is ended here, so the ring does not look for a free record: the thirteenth start comes
// round to slot 0 and overwrites Record(4) though it is still marked in use.
TEST_F(TaskTest, TheThirteenthStartReusesTheOldestRecord) {
  for (int i = 0; i < 13; ++i) Start(uint16_t(i), 0);
  EXPECT_EQ(U32(kCurrent), Record(4));
  EXPECT_EQ(U16(Record(4) + 0x18), 12u);
}

TEST_F(TaskTest, EndCurrentFreesTheCurrentRecordAndKeepsThePointer) {
  const uint32_t record = Record(6);
  // Fills all ten longs of the record with nonzero values, except two, so that cleared and kept
  // fields can be told apart.
  PutWords(record, {1, 0x44, 0, kTaskRoutine, 0, 0x55, 0x11, 0x22, 0x33, 0x66});
  PutU32(kCurrent, record);
  const auto before = Snapshot();
  Call(addr::Task_EndCurrent);
  EXPECT_EQ(U32(record), 0u);
  EXPECT_EQ(U32(record + 4), 0x44u);
  EXPECT_EQ(U32(record + 0x0C), kTaskRoutine);
  EXPECT_EQ(U32(record + 0x14), 0x55u);
  for (uint32_t off : {0x18u, 0x1Cu, 0x20u, 0x24u}) EXPECT_EQ(U32(record + off), 0u);
  EXPECT_EQ(U32(kCurrent), record);
  // The register block is not in the list: ending a task must leave the registers alone as well.
  ExpectOnlyWrote(before, {{record, 4}, {record + 0x18, 16}});
}

// The current pointer has not been set, so there is no record to free and the routine must not
// write through it.
TEST_F(TaskTest, EndCurrentBeforeAnyTaskWritesNothing) {
  const auto before = Snapshot();
  Call(addr::Task_EndCurrent);
  ExpectOnlyWrote(before, {});
}

TEST_F(TaskTest, ResetAllFreesTheRingAndMakesTheSystemReady) {
  // The system starts as not ready and the ring index away from 0, so the values checked below can
  // come from the reset alone.
  PutU32(kActive, 0);
  PutU32(kRingIndex, 7);
  PutU8(kTimerA, 1);
  PutU8(kTimerB, 1);
  // Marks two fixed records and three of the ring, among them its first and last, to show where
  // the reset begins and ends.
  for (uint32_t n : {0u, 3u, 4u, 9u, 15u}) PutWords(Record(n), {1, 0, 0, kTaskRoutine, 0, 0, 9, 9, 9, 9});
  Call(addr::Task_ResetAll);
  for (uint32_t n : {4u, 9u, 15u}) {
    SCOPED_TRACE(n);
    EXPECT_EQ(U32(Record(n)), 0u);
    EXPECT_EQ(U32(Record(n) + 0x0C), kTaskRoutine);  // the routine field stays
    for (uint32_t off : {0x18u, 0x1Cu, 0x20u, 0x24u}) EXPECT_EQ(U32(Record(n) + off), 0u);
  }
  for (uint32_t n : {0u, 3u}) EXPECT_EQ(U32(Record(n)), 1u);  // the fixed records are not touched
  EXPECT_EQ(U32(Record(3) + 0x18), 9u);
  EXPECT_EQ(U32(kRingIndex), 0u);
  EXPECT_EQ(U32(kActive), 12u);
  EXPECT_EQ(U8(kTimerA), 0u);
  EXPECT_EQ(U8(kTimerB), 0u);
}

// Drives FramePump_Run with its services stubbed. The session and input answers come from members,
// and the recorded order of calls is the main result.
class FramePumpTest : public FightTest {
 protected:
  void SetUp() override {
    FightTest::SetUp();
    StubAll({addr::FightFrame, addr::DelayTimerA_Tick, addr::DelayTimerB_Tick, addr::TaskQueue_StartNext,
             addr::Arcade_LatchFrame, addr::FramePump_ServiceB, addr::SoundCmd_Process});
    Stub(addr::NetMatch_IsRunning, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = net_; });
    Stub(addr::Input_IsBlocked, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = blocked_; });
    // Comes after StubAll so that it replaces the plain stub. It notes which record is current
    // when the queue starts its next task.
    Stub(addr::TaskQueue_StartNext, [this](vela::PPCContext&, uint8_t*) { current_seen_ = U32(kCurrent); });
  }
  uint32_t net_ = 0, blocked_ = 0, current_seen_ = 0;
};

TEST_F(FramePumpTest, RunsTheFrameServicesOnlyInANetSession) {
  // Outside a session the pump stops after the fight frame and the query. With input blocked, just
  // the sound service is left. Otherwise each delay timer is ticked if its byte is nonzero, and
  // the remaining services follow in a fixed order.
  const struct {
    uint32_t net, blocked;
    uint8_t timer_a, timer_b;
    std::vector<uint32_t> calls;
  } cases[] = {
      {0, 0, 1, 1, {addr::FightFrame, addr::NetMatch_IsRunning}},
      {1, 1, 1, 1, {addr::FightFrame, addr::NetMatch_IsRunning, addr::Input_IsBlocked, addr::SoundCmd_Process}},
      {1, 0, 0, 0,
       {addr::FightFrame, addr::NetMatch_IsRunning, addr::Input_IsBlocked, addr::TaskQueue_StartNext,
        addr::Arcade_LatchFrame, addr::FramePump_ServiceB, addr::SoundCmd_Process}},
      {1, 0, 1, 1,
       {addr::FightFrame, addr::NetMatch_IsRunning, addr::Input_IsBlocked, addr::DelayTimerA_Tick,
        addr::DelayTimerB_Tick, addr::TaskQueue_StartNext, addr::Arcade_LatchFrame, addr::FramePump_ServiceB,
        addr::SoundCmd_Process}},
      {1, 0, 0, 1,
       {addr::FightFrame, addr::NetMatch_IsRunning, addr::Input_IsBlocked, addr::DelayTimerB_Tick,
        addr::TaskQueue_StartNext, addr::Arcade_LatchFrame, addr::FramePump_ServiceB, addr::SoundCmd_Process}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.net << c.blocked << int(c.timer_a) << int(c.timer_b));
    net_ = c.net, blocked_ = c.blocked;
    PutU8(kTimerA, c.timer_a);
    PutU8(kTimerB, c.timer_b);
    // Starts from a ring record so that the switch to Record(3), one of the fixed records, is
    // visible. The switch must happen before TaskQueue_StartNext runs.
    PutU32(kCurrent, Record(7));
    ctx().r3.u64 = 1;
    const auto before = Snapshot();
    Call(addr::FramePump_Run);
    EXPECT_EQ(Called(), c.calls);
    if (c.net && !c.blocked) {
      EXPECT_EQ(current_seen_, Record(3));
      ExpectOnlyWrote(before, {{kCurrent, 4}});
    } else {
      ExpectOnlyWrote(before, {});
    }
  }
}

// In image B the pump stands at its image B place and calls each service, and the fight frame, at that
// image's place; nothing at the image A places (stubbed here) is called.
TEST_F(FramePumpTest, InImageBTheServicesAndTheFightFrameRunAtImageBsPlaces) {
  constexpr uint32_t kPumpB = 0x82252BD8u, kNetRunningB = 0x8241D2E0u, kInputBlockedB = 0x823EA130u;
  constexpr uint32_t kDelayAB = 0x821D1D18u, kDelayBB = 0x821DB8A0u, kTaskNextB = 0x823A97B0u;
  constexpr uint32_t kLatchB = 0x82251848u, kServiceBB = 0x822506F8u, kSoundB = 0x82377488u;
  constexpr uint32_t kTimerAB = 0x83C13352u, kTimerBB = 0x83C13394u, kFightFrameB = 0x823EE208u;
  // Selects the image until the end of the test. It has to stand before the GA() calls below,
  // which turn image A addresses into those of the selected image.
  pugil::testing::ImageScope scope(guest::Image::TitleUpdate023);
  // The pump's real code is installed at its image B address; the services around it stay stubs.
  Install(kPumpB, &guest::FramePump_Run);
  Stub(kNetRunningB, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 1; });
  Stub(kInputBlockedB, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 0; });
  const uint32_t current = guest::GA(kCurrent);
  uint32_t current_seen = 0;
  Stub(kTaskNextB, [&](vela::PPCContext&, uint8_t*) { current_seen = U32(current); });
  StubAll({kFightFrameB, kDelayAB, kDelayBB, kLatchB, kServiceBB, kSoundB});
  // Each timer byte lies 0x80 above its image A place, for example 0x83C132D2 + 0x80 = 0x83C13352.
  PutU8(kTimerAB, 1);
  PutU8(kTimerBB, 1);
  PutU8(kTimerA, 0);  // image A's places say nothing is due
  PutU8(kTimerB, 0);
  ctx().r3.u64 = 1;
  const auto before = Snapshot();
  Call(kPumpB);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{kFightFrameB, kNetRunningB, kInputBlockedB, kDelayAB, kDelayBB,
                                             kTaskNextB, kLatchB, kServiceBB, kSoundB}));
  for (const auto& c : Calls()) EXPECT_EQ(c.lr, kPumpB + 4) << "returns into image B's pump";
  EXPECT_EQ(current_seen, guest::GA(Record(3)));
  EXPECT_EQ(guest::ImageBCodeMisses(), 0u);
  EXPECT_EQ(vela::GetUnresolvedCallStats().count, 0u);
  ExpectOnlyWrote(before, {{current, 4}});
}

// Event flags.
constexpr uint32_t kEvents = 0x83C134F8u, kEnable = 0x83CD516Eu;

class EventFlagTest : public FightTest {
 protected:
  void SetUp() override {
    FightTest::SetUp();
    Stub(addr::Input_IsBlocked, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = blocked_; });
  }
  // The level is sign-extended to 64 bits, so a level of -1 reaches the routine as all ones and
  // can be compared as a signed number.
  void Raise(uint32_t event, int32_t level) {
    ctx().r3.u64 = event;
    ctx().r4.u64 = uint64_t(int64_t(level));
    Call(addr::EventFlag_Raise);
  }
  uint32_t blocked_ = 0;
};

TEST_F(EventFlagTest, ASmallerLevelTakesPrecedenceAndTheMaskAndPadSideFilter) {
  // A free record takes any level: the first row stores 6 over an old 0. A pending one gives way
  // if the new level is not greater than the stored one. Unsigned, the stored -1 would be the
  // largest value and 3 would wrongly pass. An enable byte of 2 has bit 0 clear and drops event 0,
  // and event 8 has no bit in a byte. In mode 2 the event must equal the pad side, unless input is
  // blocked.
  const struct {
    const char* name;
    uint8_t mode, pad_side, enable;
    uint32_t blocked;
    uint32_t event;
    uint32_t pending;
    int32_t stored, level;
    bool raised;
  } cases[] = {
      {"idle, enabled", 0, 0, 3, 0, 1, 0, 0, 6, true},
      {"pending 5 blocks 6", 0, 0, 3, 0, 1, 0xFFFFFFFFu, 5, 6, false},
      {"pending 6 gives way to 5", 0, 0, 3, 0, 1, 0xFFFFFFFFu, 6, 5, true},
      {"pending 6 gives way to 6", 0, 0, 3, 0, 0, 0xFFFFFFFFu, 6, 6, true},
      {"levels compare signed", 0, 0, 3, 0, 0, 0xFFFFFFFFu, -1, 3, false},
      {"enable bit clear", 0, 0, 2, 0, 0, 0, 0, 1, false},
      {"mode 2 drops the other pad's side", 2, 1, 3, 0, 0, 0, 0, 6, false},
      {"mode 2 keeps the pad's side", 2, 1, 3, 0, 1, 0, 0, 6, true},
      {"mode 2 with input blocked skips the filter", 2, 1, 3, 1, 0, 0, 0, 6, true},
      {"an event without an enable bit", 0, 0, 0xFF, 0, 8, 0, 0, 1, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PutU8(kGameMode, c.mode);
    PutU8(kPadSide, c.pad_side);
    PutU8(kEnable, c.enable);
    blocked_ = c.blocked;
    const uint32_t record = kEvents + 8 * c.event;
    PutU32(record, c.pending);
    PutU32(record + 4, uint32_t(c.stored));
    const auto before = Snapshot();
    Raise(c.event, c.level);
    EXPECT_EQ(U32(record), c.raised ? 0xFFFFFFFFu : c.pending);
    EXPECT_EQ(int32_t(U32(record + 4)), c.raised ? c.level : c.stored);
    // The record is allowed to change in every row; the two checks above already pin its values
    // when the event is dropped.
    ExpectOnlyWrote(before, {{record, 8}});
  }
}

TEST_F(FightTest, TheArcadeProgramStartsUpInItsOrder) {
  // The order is part of the contract: the list is used both to stub the steps and to compare the
  // recorded calls.
  const std::vector<uint32_t> order{
      addr::Arcade_SetUpNativeState, addr::Arcade_ResetMatchBytes3F7, addr::SetupRecord_Init, addr::RuleFlags_Select,
      addr::HighScore_InitTable, addr::Arcade_StartupStepTwice, addr::Presentation_StartupStep,
      addr::ArcadeData_LoadFile, addr::Task_ResetTable, addr::TaskQueue_Reset, addr::ArcadeImage_SetupRecords,
      addr::FighterPresentation_SetupFromRegisters, addr::ScreenEffect_Start};
  for (uint32_t r : order) Stub(r);
  for (uint32_t at : {0x83CA2973u, 0x83CA6CAFu, 0x83CA293Au, 0x83CA6C9Fu}) PutU8(at, 1);
  PutU16(0x83CD62ACu, 5);
  // A5 starts at 0, so the work RAM address seen by the second step shows that the program had set
  // it by then.
  arc().SetA(5, 0);
  Call(addr::Arcade_StartProgram);
  EXPECT_EQ(Called(), order);
  EXPECT_EQ(CallsTo(addr::ArcadeData_LoadFile)[0].r3(), 4u);
  EXPECT_EQ(CallsTo(addr::ScreenEffect_Start)[0].r3(), 6u);
  EXPECT_EQ(CallsTo(addr::Arcade_ResetMatchBytes3F7)[0].a[5], kRam);  // A5 set before the resets
  for (uint32_t at : {0x83CA2973u, 0x83CA6CAFu, 0x83CA293Au, 0x83CA6C9Fu}) EXPECT_EQ(U8(at), 0u);
  EXPECT_EQ(U16(0x83CD62ACu), 0u);
}

}  // namespace
