// The logic step's one or two passes per call and the game-state dispatchers, on a synthetic work RAM with
// recording stubs for the speed control, the input steps and the state routines.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "guest/arcade/flow/routines.h"
#include "tests/src/support/log_capture.h"
#include "tests/support/guest_fixture.h"

namespace {

using pugil::testing::DescribeChanges;
using pugil::testing::GuestTest;
namespace addr = guest::addr;

constexpr uint32_t kRam = 0x40030000u;
constexpr uint32_t kPassCounter = 0x83E37F5Cu;
constexpr uint32_t kPatterns = 0x83A2CED8u;
constexpr uint32_t kFightSceneFlag = 0x83C13390u;
// State routines the tables lead to: synthetic code addresses in the game's range.
constexpr uint32_t kStateA = 0x82600000u, kStateB = 0x82600040u, kStateC = 0x82600080u;

// Drives the real logic step while stubs stand in for its callees. The dispatch stub runs once per
// pass and records what the state code would see at that moment: the extra-pass marker at 0x50E
// and the four input words at 0x88 to 0x8E.
class LogicStepTest : public GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    InstallTable(guest::routine_lists::arcade_flow);
    // The answer is read when the step asks, so a test can change online_answer_ after the fixture
    // is set up.
    Stub(addr::NetMatch_Flag29, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = online_answer_; });
    // The speed control as the game's routine behaves.
    Stub(addr::Fight_StepSpeedControl, [this](vela::PPCContext&, uint8_t*) {
      // Word 0x50C is a request for one more pass. The next call takes the request, clears it and
      // sets the marker to 0xFF. Because that branch comes first, an extra pass can never ask for
      // another, which limits a call to two passes even with byte 0x39F set all the time.
      PutU8(kRam + 0x50E, 0);
      if (U16(kRam + 0x50C) != 0) {
        PutU8(kRam + 0x50E, 0xFF);
        PutU16(kRam + 0x50C, 0);
      } else if (U8(kRam + 0x39F) != 0) {
        PutU16(kRam + 0x50C, 0x00FF);
      } else if (U8(kRam + 0x50B) != 0) {
        // Each speed has a 32-bit pattern with one bit per frame. Speed 35 uses entry 35 & 31 = 3,
        // and frame counter 0x26 tests bit 6.
        const uint32_t pattern = U32(kPatterns + 4 * (U8(kRam + 0x504) & 31));
        if (pattern & (1u << (U8(kRam + 0x1C) & 31))) PutU16(kRam + 0x50C, 0x00FF);
      }
    });
    Stub(addr::Input_UpdateSides);
    Stub(addr::Input_UpdateRelativeWords);
    Stub(addr::GameState_Dispatch, [this](vela::PPCContext&, uint8_t*) {
      pass_markers_.push_back(U8(kRam + 0x50E));
      pass_inputs_.push_back({U16(kRam + 0x88), U16(kRam + 0x8A), U16(kRam + 0x8C), U16(kRam + 0x8E)});
    });
    // The step finds its work RAM through A5 and its stack through r1, so both must be set before
    // any call.
    arc().SetA(5, kRam);
    ctx().r1.u64 = kStackTop;
  }
  void Step() { CallGuest(addr::Arcade_LogicStep); }
  // Every pass ends in exactly one dispatch, so counting dispatches counts passes.
  size_t Passes() const { return CallsTo(addr::GameState_Dispatch).size(); }

  // Kept at 64 bits so that a test can set bits above the low byte, which the step must ignore.
  uint64_t online_answer_ = 0;
  // Filled across all calls in a test; ClearCalls empties only the call record, not these two
  // vectors.
  std::vector<uint8_t> pass_markers_;
  std::vector<std::vector<uint16_t>> pass_inputs_;
};

TEST_F(LogicStepTest, PassesPerCallAndFrameCounterFollowTheSpeedControl) {
  // The frame counter moves by 1 per call even when two passes run. Only the case that has both an
  // extra pass and slow motion moves it by 2.
  const struct {
    const char* name;
    uint8_t every_frame, patterns_on, speed, slow_motion;
    uint32_t pattern;
    size_t passes;
    uint8_t counter_step;
  } cases[] = {
      {"no speed-up: one pass", 0, 0, 0, 0, 0xFFFFFFFFu, 1, 1},
      {"every-frame extra pass", 1, 0, 0, 0, 0, 2, 1},
      {"every-frame extra pass in slow motion", 1, 0, 0, 3, 0, 2, 2},
      {"pattern of all ones", 0, 1, 3, 0, 0xFFFFFFFFu, 2, 1},
      {"pattern of zero", 0, 1, 3, 0, 0, 1, 1},
      {"speed 35 uses pattern 3", 0, 1, 35, 0, 0xFFFFFFFFu, 2, 1},
      {"patterns off ignore the pattern", 0, 0, 3, 0, 0xFFFFFFFFu, 1, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ClearCalls();
    PutU8(kRam + 0x39F, c.every_frame);
    PutU8(kRam + 0x50B, c.patterns_on);
    PutU8(kRam + 0x504, c.speed);
    PutU8(kRam + 0x3A4, c.slow_motion);
    // The pattern always goes into entry 3, which speeds 3 and 35 share. The cases with speed 0 or
    // with patterns off must not be affected by it.
    PutU32(kPatterns + 4 * 3, c.pattern);
    // The low five bits of 0x40 are zero, so the three calls of the first case that uses this
    // value look at bits 0, 1 and 2.
    PutU8(kRam + 0x1C, 0x40);
    // Repeating the call shows that nothing is carried over: the request word is back at zero each
    // time, so the second call starts the way the first did.
    for (int call = 0; call < 3; ++call) {
      ClearCalls();
      const uint8_t before = U8(kRam + 0x1C);
      Step();
      EXPECT_EQ(Passes(), c.passes) << "call " << call;
      // The difference is cut back to a byte, so it stays right when the counter wraps from 0xFF
      // to 0.
      EXPECT_EQ(uint8_t(U8(kRam + 0x1C) - before), c.counter_step) << "call " << call;
      EXPECT_EQ(U16(kRam + 0x50C), 0u);
    }
  }
}

TEST_F(LogicStepTest, OnlyTheLowFiveBitsOfTheFrameCounterPickThePatternBit) {
  PutU8(kRam + 0x50B, 1);
  PutU8(kRam + 0x504, 0);
  PutU32(kPatterns, 1u << 6);        // an extra pass when the counter's low bits are 6
  PutU8(kRam + 0x1C, 0x20 + 6);      // looked up before it advances
  Step();
  // 0x26 & 31 is 6, which hits the only set bit. Had the counter advanced before the lookup, bit 7
  // would have been tested and only one pass would have run.
  EXPECT_EQ(Passes(), 2u);
  ClearCalls();
  Step();  // the counter is now 0x27
  EXPECT_EQ(Passes(), 1u);
}

TEST_F(LogicStepTest, PassesCallTheirRoutinesInOrder) {
  PutU8(kRam + 0x39F, 1);
  Step();
  // The order matters: the speed control has to set the marker before the input steps and the
  // dispatch run, and the online question is asked again on the extra pass.
  const std::vector<uint32_t> one_pass = {addr::NetMatch_Flag29, addr::Fight_StepSpeedControl,
                                          addr::Input_UpdateSides, addr::Input_UpdateRelativeWords,
                                          addr::GameState_Dispatch};
  std::vector<uint32_t> want = one_pass;
  want.insert(want.end(), one_pass.begin(), one_pass.end());
  std::vector<uint32_t> got;
  for (const auto& call : Calls()) got.push_back(call.target);
  EXPECT_EQ(got, want);
  // The state code can tell the passes apart by this marker: 0 on the normal pass and 0xFF on the
  // extra one.
  EXPECT_EQ(pass_markers_, (std::vector<uint8_t>{0x00, 0xFF}));
}

TEST_F(LogicStepTest, TheExtraPassSeesNoNewPress) {
  PutU8(kRam + 0x39F, 1);
  // 0x88 and 0x8C hold the current buttons of the two sides, 0x8A and 0x8E the previous ones. On
  // the first pass the second side has 0x0700 against 0x0100, so bits 0x0600 count as new.
  PutU16(kRam + 0x88, 0x0031);
  PutU16(kRam + 0x8A, 0x0000);
  PutU16(kRam + 0x8C, 0x0700);
  PutU16(kRam + 0x8E, 0x0100);
  Step();
  // The size is asserted before the two entries are indexed.
  ASSERT_EQ(pass_inputs_.size(), 2u);
  EXPECT_EQ(pass_inputs_[0], (std::vector<uint16_t>{0x0031, 0x0000, 0x0700, 0x0100}));
  // Before the extra pass the current words are copied over the previous ones. Nothing differs any
  // more, so a press cannot be acted on twice in one call.
  EXPECT_EQ(pass_inputs_[1], (std::vector<uint16_t>{0x0031, 0x0031, 0x0700, 0x0700}));
}

TEST_F(LogicStepTest, TheOfflinePassCounterCountsPassesOnlyOffline) {
  const struct {
    uint64_t answer;
    uint32_t counted;
  } cases[] = {{0, 2}, {1, 0}, {0x100, 2}};  // only the answer's low byte counts
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer);
    online_answer_ = c.answer;
    // Starting at the highest value also checks the wrap: two offline passes leave the counter at
    // 1.
    PutU32(kPassCounter, 0xFFFFFFFFu);
    PutU8(kRam + 0x39F, 1);
    Step();
    EXPECT_EQ(U32(kPassCounter), 0xFFFFFFFFu + c.counted);
  }
}

TEST_F(LogicStepTest, WritesOnlyItsCountersAndTheExtraPassInputs) {
  PutU8(kRam + 0x39F, 1);
  // A non-zero current word makes the extra pass's copy into 0x8A visible as a change.
  PutU16(kRam + 0x88, 0x1234);
  const auto before = Snapshot();
  Step();
  // The three bytes at 0x50C are the request word and the marker byte after it, both written by
  // the speed control stub. The last range is the 4 KB of stack below the top.
  const auto changes = before.ChangesOutside({{kRam + 0x1C, 1},
                                              {kRam + 0x8A, 2},
                                              {kRam + 0x50C, 3},
                                              {kPassCounter, 4},
                                              {kStackTop - 0x1000, 0x1000}});
  EXPECT_TRUE(changes.empty()) << DescribeChanges(changes);
}

// In image B the step stands at its image B place (where the netplay callback's command 5 and the fight
// control reach it) and calls the pass's routines at that image's places; the speed control and the relative
// input words have no image B place in any piece of the game, so their calls miss, logged and counted, and
// nothing at their image A places (stubbed by the fixture) is called.
TEST_F(LogicStepTest, InImageBThePassCallsImageBsRoutinesAndTheUnplacedOnesMiss) {
  constexpr uint32_t kStepB = 0x8223DEE0u, kFlag29B = 0x8241D2F0u, kInputSidesB = 0x8237B240u;
  constexpr uint32_t kDispatchB = 0x8223DE80u;
  pugil::testing::LogLines log;
  pugil::testing::ImageScope scope(guest::Image::TitleUpdate023);
  // The same host function is installed at the image B address, so what it calls must depend on
  // the active image and not on where the function itself comes from.
  Install(kStepB, &guest::Arcade_LogicStep);
  // Answering 0 makes this an offline pass, which is what moves the counter from 41 to 42.
  Stub(kFlag29B, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 0; });
  Stub(kInputSidesB);
  Stub(kDispatchB);
  arc().SetA(5, kRam);
  // The counter's address is translated while the image scope is active, because image B keeps it
  // at its own place.
  const uint32_t counter = guest::GA(kPassCounter);
  PutU32(counter, 41);
  PutU8(kRam + 0x1C, 0x40);
  // Taken after the seeds are written, so only the step's own writes are compared.
  const auto before = Snapshot();
  ClearCalls();
  CallGuest(kStepB);
  std::vector<uint32_t> got;
  for (const auto& call : Calls()) got.push_back(call.target);
  // Three of the five calls arrive, in the usual order. With no speed control to set the request
  // word, only one pass runs.
  EXPECT_EQ(got, (std::vector<uint32_t>{kFlag29B, kInputSidesB, kDispatchB}));
  for (const auto& call : Calls()) EXPECT_EQ(call.lr, kStepB + 4) << "returns into image B's step";
  EXPECT_EQ(U32(counter), 42u) << "an offline pass";
  EXPECT_EQ(U8(kRam + 0x1C), 0x41u);
  EXPECT_EQ(guest::ImageBCodeMisses(), 2u);
  EXPECT_EQ(vela::GetUnresolvedCallStats().count, 2u) << "both calls went to the miss path";
  EXPECT_TRUE(log.Has("Image B has no routine for image A code address 0x82238CA0")) << log.All();
  EXPECT_TRUE(log.Has("Image B has no routine for image A code address 0x8237C3C0")) << log.All();
  // The bytes at 0x50C are missing from this list, unlike in the image A test, because the routine
  // that writes them is not reached here.
  const auto changes = before.ChangesOutside({{kRam + 0x1C, 1}, {counter, 4}, {kStackTop - 0x1000, 0x1000}});
  EXPECT_TRUE(changes.empty()) << DescribeChanges(changes);
}

// Adds three recording state routines to the logic step fixture. Each notes D0 on entry, which
// shows whether a dispatcher hands its key on to the routine it calls.
class StateDispatchTest : public LogicStepTest {
 protected:
  void SetUp() override {
    LogicStepTest::SetUp();
    for (uint32_t target : {kStateA, kStateB, kStateC})
      Stub(target, [this](vela::PPCContext&, uint8_t*) { seen_d0_.push_back(arc().DL(0)); });
  }
  std::vector<uint32_t> seen_d0_;
};

TEST_F(StateDispatchTest, EachDispatcherCallsTheEntryOfItsWord) {
  const struct {
    const char* name;
    uint32_t dispatcher, word, table;
    bool sets_d0;
  } cases[] = {
      {"word +0x04", addr::WorkRam_DispatchWord04, 0x04, 0x83A2D01Cu, true},
      {"word +0x08", addr::WorkRam_DispatchWord08, 0x08, 0x83A2CFC8u, true},
      {"word +0x08, second table", addr::WorkRam_DispatchWord08B, 0x08, 0x83A2CF84u, true},
      {"word +0x0C", addr::WorkRam_DispatchWord0C, 0x0C, 0x83A2CFACu, true},
      {"word +0x0C, second table", addr::WorkRam_DispatchWord0CB, 0x0C, 0x83A2CF94u, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PutWords(c.table, {kStateA, kStateB, kStateC});
    // Keys go up by 2 while table entries are 4 bytes wide, so the entry lies at table + 2 * key:
    // key 4 reads table + 8, the third entry.
    for (const uint16_t value : {0, 2, 4}) {
      ClearCalls();
      seen_d0_.clear();
      // The upper half shows that only the low word of D0 is replaced. The low 1 matches none of
      // the keys, so an untouched D0 can be told from a loaded one.
      arc().SetDL(0, 0xABCD0001u);
      PutU16(kRam + c.word, value);
      CallGuest(c.dispatcher);
      const uint32_t want = value == 0 ? kStateA : value == 2 ? kStateB : kStateC;
      ASSERT_EQ(CallsTo(want).size(), 1u) << value;
      // With key 4, D0 reads 0xABCD0004 for the first four dispatchers. The last one leaves it at
      // 0xABCD0001.
      EXPECT_EQ(seen_d0_.at(0), c.sets_d0 ? 0xABCD0000u | value : 0xABCD0001u) << value;
    }
  }
}

TEST_F(StateDispatchTest, TheModeDispatcherClearsTheFightSceneFlagFirst) {
  PutWords(0x83A2D01Cu, {kStateA});
  PutU8(kFightSceneFlag, 1);
  // 0xEE is neither 0 nor 1, so the final check also fails if the state routine never ran.
  uint8_t seen = 0xEE;
  Stub(kStateA, [&](vela::PPCContext&, uint8_t*) { seen = U8(kFightSceneFlag); });
  CallGuest(addr::WorkRam_DispatchWord04);
  EXPECT_EQ(seen, 0);
}

TEST_F(StateDispatchTest, KeysOutsideTheTableReadTheDataAroundIt) {
  // Past the room, before the table or between two entries: the word there is the routine, as the arcade
  // program reads it.
  const struct {
    uint32_t dispatcher, word, table;
    uint16_t value;
  } cases[] = {
      {addr::WorkRam_DispatchWord04, 0x04, 0x83A2D01Cu, 18},     // 9 entries
      {addr::WorkRam_DispatchWord08B, 0x08, 0x83A2CF84u, 8},     // 4 entries
      {addr::WorkRam_DispatchWord0C, 0x0C, 0x83A2CFACu, 0xFFFE}, // negative
      {addr::WorkRam_DispatchWord0C, 0x0C, 0x83A2CFACu, 3},      // odd: half of two entries
      {addr::WorkRam_DispatchWord0CB, 0x0C, 0x83A2CF94u, 6},     // 3 entries
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    ClearCalls();
    // The fill starts two words before the table and covers 32 words, enough for the negative key
    // and for the largest one.
    PutWords(c.table - 8, std::vector<uint32_t>(32, kStateA));
    // Written after the fill because it overlaps the second half of entry 1 and the first half of
    // entry 2. A dispatcher that rounded the key down would find kStateA.
    if (c.value == 3) PutU32(c.table + 6, kStateC);  // the unaligned word an odd key names
    PutU16(kRam + c.word, c.value);
    CallGuest(c.dispatcher);
    EXPECT_EQ(CallsTo(c.value == 3 ? kStateC : kStateA).size(), 1u);
  }
  // The second +0x0C table takes an odd value as the even one below it.
  ClearCalls();
  PutWords(0x83A2CF94u, {kStateA, kStateB, kStateC});
  PutU16(kRam + 0x0C, 3);
  CallGuest(addr::WorkRam_DispatchWord0CB);
  // Key 3 is taken as 2, which selects entry 1.
  EXPECT_EQ(CallsTo(kStateB).size(), 1u);
}

// The rollback engine replays passes from saved guest memory: the same memory must give the same bytes.
class FightPassDeterminismTest : public LogicStepTest {
 protected:
  void SetUp() override {
    LogicStepTest::SetUp();
    Stub(addr::GameState_Dispatch, [](vela::PPCContext& c, uint8_t* b) {
      vela::Call(c, b, addr::WorkRam_DispatchWord04, kTestReturn);
    });
    PutWords(0x83A2D01Cu, {addr::Fight_ObjectPassWithSlowMotion});
    // The neighbours of the pass leave marks that depend on the memory they find.
    for (const uint32_t target : {addr::Fight_RunObjectPhase, addr::Fight_RunPlayerPass, addr::Match_RunFrameHelpers,
                                  addr::Fight_RunFixedObjects, addr::Match_SetFlags416,
                                  addr::Fight_UpdatePlayerInteraction, addr::SuperFlash_RunBoth,
                                  addr::Fight_RunCompanions, addr::ObjPool_Run16At1900, addr::Grid_SetUpBase}) {
      Stub(target, [this, target](vela::PPCContext&, uint8_t*) {
        // Each routine gets one of 64 word slots from the low byte of its address. Routines with
        // the same low byte share a slot.
        const uint32_t slot = kRam + 0x7000 + (target & 0xFC);
        // Multiplying the old mark makes the result depend on the number and order of calls as
        // well as on the two bytes read. For example, a mark of 2 with bytes 1 and 0 becomes 67.
        PutU32(slot, U32(slot) * 33 + U8(kRam + 0x1C) + U8(kRam + 0x3C1));
      });
    }
  }
};

TEST_F(FightPassDeterminismTest, APassRunTwiceFromTheSameMemoryWritesTheSameBytes) {
  const struct {
    const char* name;
    uint8_t every_frame, slow_motion, divider, freeze_request;
  } cases[] = {
      {"full passes", 0, 0, 0, 0},
      {"extra passes in slow motion", 1, 5, 3, 0},
      {"player freeze", 1, 5, 3, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PutU8(kRam + 0x39F, c.every_frame);
    PutU8(kRam + 0x3A4, c.slow_motion);
    PutU8(kRam + 0x3C2, c.divider);
    PutU8(kRam + 0x3C1, c.divider);
    PutU8(kRam + 0x700 + 0x1FA, c.freeze_request);
    PutU16(kRam + 0x88, 0x0011);
    // The snapshot follows the seeding, so restoring to it brings back the start of this case and
    // not that of an empty memory.
    const auto saved = Snapshot();
    // Four steps let the slow motion and divider bytes change over several passes, where one step
    // could miss a difference.
    for (int step = 0; step < 4; ++step) Step();
    const auto first = saved.Changes();
    // Without this, a pass that wrote nothing would count as repeatable.
    ASSERT_FALSE(first.empty());
    for (const auto& change : first) PutU8(change.address, change.before);  // back to the saved memory
    // Confirms that the restore is complete, since the second run proves nothing unless it starts
    // from the same bytes.
    ASSERT_TRUE(saved.Changes().empty());
    for (int step = 0; step < 4; ++step) Step();
    const auto second = saved.Changes();
    // Equal sizes are required first so that the loop can index both lists with one counter.
    ASSERT_EQ(first.size(), second.size());
    for (size_t i = 0; i < first.size(); ++i) {
      EXPECT_EQ(first[i].address, second[i].address);
      EXPECT_EQ(first[i].after, second[i].after) << std::hex << first[i].address;
    }
    // Undoes the second run as well, so the next case does not inherit its marks.
    for (const auto& change : second) PutU8(change.address, change.before);
  }
}

}  // namespace
