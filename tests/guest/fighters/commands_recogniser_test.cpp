// The command recogniser's step kinds, window loader, tracker stub and check list, on file F1's records:
// windows that run out on the frame their count reaches 0, a count that wraps, exact stick values, the
// press tested before the release, simple mode, the alternative rules and the version gate.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/guest/fighters/commands_test_support.h"

namespace pugil::testing {
namespace {

namespace addr = guest::addr;

// The tables lie 0x20 bytes apart, one byte for each value of a five-bit index, so FillWindows on
// one of them ends where the next begins.
constexpr uint32_t kMove4Table = 0x83A2E448u, kMove8Table = 0x83A2E468u, kMove2Table = 0x83A2E428u;

using Recogniser = CommandTest;

TEST_F(Recogniser, DrawnWindowIsTheTableByteAtTheLowFiveBitsPlusTheSideBonus) {
  PutU8(kMove2Table + 5, 10);
  PutU8(kWindowBonus, 3);
  PutU8(kWindowBonus + 1, 40);  // the other side's
  random_ = 0xE5;               // index 5
  Call(addr::F1_Move2ReloadWindow);
  EXPECT_EQ(U8(kPlayer + 0x91), 13);
  // The stub returns 0x5A5A5AE5, so a low word of exactly 5 shows that the mask cleared the rest
  // of the word and that the loader leaves the index in D0.
  EXPECT_EQ(arc().DW(0), 5);
  EXPECT_EQ(CallsTo(addr::Arcade_RandomByte).size(), 1u);

  // A6 selects both the record written and the bonus byte: the same table byte 10 now gives 10 +
  // 40 = 50.
  arc().SetA(6, kOpponent);  // side 1 adds its own bonus
  Call(addr::F1_Move2ReloadWindow);
  EXPECT_EQ(U8(kOpponent + 0x91), 50);
}

TEST_F(Recogniser, DrawnWindowWrapsAsAByteAndTheExtraIsAddedAfterIt) {
  // random_ starts at 0, so entry 0 is drawn: 0xFE + 2 = 0x100, which the byte stores as 0, a
  // count the steps do not treat as run out.
  PutU8(kMove2Table + 0, 0xFE);
  PutU8(kWindowBonus, 2);
  Call(addr::F1_Move2ReloadWindow);
  EXPECT_EQ(U8(kPlayer + 0x91), 0);

  // The bonus of 2 still stands and move 8 adds 8 more: 0xFC + 2 + 8 = 0x106, stored as 6.
  FillWindows(kMove8Table, 0xFC);
  Call(addr::F1_Move8ReloadWindow);
  EXPECT_EQ(U8(kPlayer + 0xA1), 6);  // 0xFC + 2 + 8
}

TEST_F(Recogniser, SimpleModeAndTheAlternativeRulesDrawNoRandomByte) {
  struct Case {
    bool simple, rules;
    uint32_t loader, timer;
    uint8_t window;
    bool draws;
  };
  FillWindows(kMove4Table, 20);
  FillWindows(kMove2Table, 20);
  // With both settings on, simple mode wins: move 4 gets 8, not the 15 of the alternative rules.
  // Those rules leave move 2 on its random window, and move 8 in simple mode gets a plain 8
  // without its extra. The table value 20 differs from each fixed window, so a draw cannot pass
  // for one.
  for (const Case& c : {Case{true, false, addr::F1_Move4ReloadWindow, 0x99, 8, false},
                        Case{true, true, addr::F1_Move4ReloadWindow, 0x99, 8, false},
                        Case{false, true, addr::F1_Move4ReloadWindow, 0x99, 15, false},
                        Case{false, false, addr::F1_Move4ReloadWindow, 0x99, 20, true},
                        Case{false, true, addr::F1_Move2ReloadWindow, 0x91, 20, true},
                        Case{true, false, addr::F1_Move8ReloadWindow, 0xA1, 8, false}}) {
    Simple(c.simple);
    AlternativeRules(c.rules);
    Call(c.loader);
    EXPECT_EQ(U8(kPlayer + c.timer), c.window) << c.simple << c.rules << std::hex << c.loader;
    EXPECT_EQ(CallsTo(addr::Arcade_RandomByte).size(), c.draws ? 1u : 0u) << c.simple << c.rules;
  }
}

// The move-2 tracker in its intermediate state (waiting for 5) with `timer` frames left.
class StepTest : public CommandTest {
 protected:
  void SetUp() override {
    CommandTest::SetUp();
    FillWindows(kMove2Table, 9);
    PutU8(kPlayer + 0x90, 2);
  }
  // Calls the step itself rather than the tracker, so the same step runs whatever state the byte
  // holds; a test that needs another state must set it first.
  void Frame(uint16_t stick) {
    Stick(stick);
    Call(addr::F1_Move2Stick5);
  }
};

TEST_F(StepTest, WindowOfWFramesTakesTheDirectionOnTheWMinusOneFramesAfterTheLoad) {
  // With window 3 and the direction on frame 2, the count goes 3, 2, 1 and the step matches. On
  // frame 3 the count reaches 0 first, and the state is cleared although the stick is right.
  for (uint8_t window = 2; window <= 5; ++window) {
    for (uint8_t late = 1; late <= window; ++late) {
      PutU8(kPlayer + 0x90, 2);
      PutU8(kPlayer + 0x91, window);
      for (uint8_t f = 1; f < late; ++f) Frame(0);
      Frame(5);
      const bool in_time = late < window;
      EXPECT_EQ(U8(kPlayer + 0x90), in_time ? 4 : 0) << int(window) << " " << int(late);
      // The log covers the latest Call alone, so this counts the clears of the last frame, not of
      // the waiting frames before it.
      EXPECT_EQ(CallsTo(addr::CurObj_ClearByte90).size(), in_time ? 0u : 1u);
    }
  }
}

// The count falls from 1 to 0 before the stick is looked at. The clear is the sole call, so no
// random byte was drawn and no new window loaded.
TEST_F(StepTest, TimeOutBeatsAMatchAndAWindowOfOneAlwaysResets) {
  PutU8(kPlayer + 0x91, 1);
  Frame(5);
  EXPECT_EQ(U8(kPlayer + 0x90), 0);
  EXPECT_EQ(Called(), std::vector<uint32_t>{addr::CurObj_ClearByte90});
}

// The step decrements first and then compares with 0, so 0 wraps to 255 and does not count as run
// out. Such a tracker waits another 255 frames before it resets.
TEST_F(StepTest, CountOfZeroBecomes255AndWaitsOn) {
  PutU8(kPlayer + 0x91, 0);
  Frame(0);
  EXPECT_EQ(U8(kPlayer + 0x91), 255);
  EXPECT_EQ(U8(kPlayer + 0x90), 2);
  EXPECT_TRUE(Called().empty());
}

TEST_F(StepTest, MatchAdvancesAndReloadsTheWindowInTheSameFrame) {
  PutU8(kPlayer + 0x91, 4);
  Frame(5);
  EXPECT_EQ(U8(kPlayer + 0x90), 4);
  // The old count would be 3 here. The new window is the table's 9 with no bonus, and it is not
  // counted down in the frame that loads it.
  EXPECT_EQ(U8(kPlayer + 0x91), 9);
  EXPECT_EQ(Called(), std::vector<uint32_t>{addr::Arcade_RandomByte});
}

TEST_F(StepTest, ValueWithAnotherBitDoesNotMatch) {
  // 0xD is 5 with one more bit set, so it must miss, while 0x0035 masked to its low four bits is
  // exactly 5 and matches.
  for (uint16_t stick : {uint16_t(1), uint16_t(4), uint16_t(6), uint16_t(0xD), uint16_t(0x0035)}) {
    PutU8(kPlayer + 0x91, 4);
    Frame(stick);
    EXPECT_EQ(U8(kPlayer + 0x90), stick == 0x0035 ? 4 : 2) << stick;  // only the low four bits count
    PutU8(kPlayer + 0x90, 2);
  }
  // A step waiting for 4 does not take the diagonal 6.
  PutU8(kPlayer + 0x98, 2);
  // The miss still costs a frame: the count goes from 4 to 3 while the state stays at 2.
  PutU8(kPlayer + 0x99, 4);
  Stick(6);
  Call(addr::F1_Move4Stick4);
  EXPECT_EQ(U8(kPlayer + 0x98), 2);
  EXPECT_EQ(U8(kPlayer + 0x99), 3);
}

TEST_F(StepTest, StepsThatSinkAWaitingFrameCallTheDebugSink) {
  // Five frames are left and the stick is centred, so each step misses without timing out. Whether
  // a miss calls the sink differs from step to step, so it is listed for each.
  for (auto [step, state, sinks] : {std::tuple{addr::F1_Move8Stick6, 0xA0u, true},
                                    {addr::F1_Move6Stick4, 0xE0u, true},
                                    {addr::F1_Move0Stick6, 0x94u, false}}) {
    PutU8(kPlayer + state, 2);
    PutU8(kPlayer + state + 1, 5);
    Stick(0);
    Call(step);
    EXPECT_EQ(CallsTo(addr::DebugOutputSink).size(), sinks ? 1u : 0u) << std::hex << step;
    EXPECT_EQ(U8(kPlayer + state), 2);
  }
}

// A frame without the direction: the steps that compare the stick value leave D0 as the caller had it; the
// steps that test a bit or a masked word leave that word in D0.w (the high half kept). The stick word has
// bits above the four of the stick.
TEST_F(Recogniser, DirectionStepsThatMissLeaveD0OrTheMaskedWordThere) {
  struct Case {
    uint32_t step, state;
    uint8_t value;
    uint16_t stick;
    uint32_t d0;
    bool sinks;
  };
  constexpr uint32_t kKept = 0xDEADBEEFu;
  // The expected D0 tells the kinds of step apart. 0xDEADBEEF means the stick was compared without
  // touching D0, 0xDEAD0000 that the tested bit is not in the stick's 5, and 0xDEAD0005 that
  // 0x0035 was masked to its low four bits.
  for (const Case& c : {Case{addr::F1_Move2Stick5, 0x90, 2, 0x0036, kKept, false},
                        Case{addr::F1_Move8Stick6, 0xA0, 2, 0x0035, kKept, true},
                        Case{addr::F1_Move4LastStick, 0x98, 4, 0x0035, kKept, false},
                        Case{addr::F1_Move4FirstStick, 0x98, 0, 0x0035, kKept, false},
                        Case{addr::F2_Move6StepBit2, 0x94, 2, 0x0035, 0xDEAD0000u, false},
                        Case{addr::F13_Kind0CmdStep2, 0x92, 2, 0x0036, kKept, false},
                        Case{addr::F13_Kind6CmdStep2, 0xA6, 2, 0x0035, kKept, true},
                        Case{addr::F19_Cmd90_Step2, 0x90, 2, 0x0036, kKept, false},
                        Case{addr::F3_CmdA_LastStep, 0xC1, 2, 0x0035, 0xDEAD0000u, false},
                        Case{addr::F3_CmdC_LastStep, 0xB9, 2, 0x0035, 0xDEAD0005u, false},
                        Case{addr::F16_SuperCmdTowardStep, 0xAF, 2, 0x0035, 0xDEAD0000u, true},
                        Case{addr::F18_ForwardChargeCmd_Forward, 0x80, 2, 0x0035, 0xDEAD0005u, false}}) {
    // Three of these trackers keep their count two bytes after the state byte; for the others it
    // is the next byte. A wrong offset would leave the real count unset.
    const uint32_t timer = c.step == addr::F3_CmdA_LastStep   ? 0xC3u
                           : c.step == addr::F3_CmdC_LastStep ? 0xBBu
                           : c.step == addr::F18_ForwardChargeCmd_Forward ? 0x82u
                                                              : c.state + 1;
    PutU8(kPlayer + c.state, c.value);
    PutU8(kPlayer + timer, 5);
    Stick(c.stick);
    arc().SetDL(0, kKept);
    Call(c.step);
    EXPECT_EQ(arc().DL(0), c.d0) << std::hex << c.step;
    EXPECT_EQ(U8(kPlayer + c.state), c.step == addr::F1_Move4FirstStick ? 0 : c.value) << std::hex << c.step;
    EXPECT_EQ(CallsTo(addr::DebugOutputSink).size(), c.sinks ? 1u : 0u) << std::hex << c.step;
  }
}

// The first step compares the whole value, so 6 misses although it contains 2. A miss calls the
// clear routine even when the state is already 0; a match sets state 2 and draws the window.
TEST_F(Recogniser, FirstStepMatchesLoadsOrClears) {
  FillWindows(kMove4Table, 6);
  Stick(6);  // the diagonal holding 2
  Call(addr::F1_Move4FirstStick);
  EXPECT_EQ(U8(kPlayer + 0x98), 0);
  EXPECT_EQ(Called(), std::vector<uint32_t>{addr::CurObj_ClearByte98});
  Stick(2);
  Call(addr::F1_Move4FirstStick);
  EXPECT_EQ(U8(kPlayer + 0x98), 2);
  EXPECT_EQ(U8(kPlayer + 0x99), 6);
}

// The last direction and the button window of move 4 (last value 6, punches).
class LastTest : public CommandTest {
 protected:
  // State 4 selects the third entry of move 4's jump table, the last direction; the five frames
  // left keep the first frame of a test from timing out.
  void SetUp() override {
    CommandTest::SetUp();
    PutU8(kPlayer + 0x98, 4);
    PutU8(kPlayer + 0x99, 5);
  }
};

TEST_F(LastTest, LastDirectionOpensTheButtonWindowAndTestsTheButtonsAtOnce) {
  Stick(6);
  pressed_ = 0x0020;
  Call(addr::F1_Move4LastStick);
  EXPECT_EQ(U8(kPlayer + 0x98), 6);
  // The count is still the full 12 after the button test, so the frame of the last direction does
  // not use up any of the window.
  EXPECT_EQ(U8(kPlayer + 0x99), 12);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::Player_TestNewPress, addr::F1_Move4Decide}));
  // The button mask goes to the test in D1, and the bits it finds go on to the decision in D0.
  EXPECT_EQ(Only(addr::Player_TestNewPress).d[1] & 0xFFFF, 0x0070u);
  EXPECT_EQ(Only(addr::F1_Move4Decide).d[0] & 0xFFFF, 0x0020u);
}

TEST_F(LastTest, PressIsTestedBeforeTheRelease) {
  struct Case {
    int32_t pressed, released;
    std::vector<uint32_t> calls;
    uint32_t bits;
  };
  const uint32_t press = addr::Player_TestNewPress, release = addr::Player_TestNewRelease;
  // In the first case a release of 0x20 is also on offer, but the press ends the search and its
  // 0x10 is what the decision gets. The release test runs only when no press was found, with the
  // same mask.
  for (const Case& c : {Case{0x10, 0x20, {press, addr::F1_Move4Decide}, 0x10},
                        Case{0, 0x40, {press, release, addr::F1_Move4Decide}, 0x40},
                        Case{0, 0, {press, release}, 0}}) {
    pressed_ = c.pressed;
    released_ = c.released;
    // The stubbed decision leaves the state alone, but each call takes one from the count, so both
    // are put back for every case.
    PutU8(kPlayer + 0x98, 6);
    PutU8(kPlayer + 0x99, 5);
    Call(addr::F1_Move4ButtonWindow);
    EXPECT_EQ(Called(), c.calls) << c.pressed << " " << c.released;
    if (c.bits != 0) EXPECT_EQ(Only(addr::F1_Move4Decide).d[0] & 0xFFFF, c.bits);
    if (c.pressed == 0) EXPECT_EQ(Only(release).d[1] & 0xFFFF, 0x0070u);
  }
}

TEST_F(LastTest, ButtonIsTakenInTheFrameOfTheLastDirectionAndTheElevenAfter) {
  Stick(6);
  Call(addr::F1_Move4LastStick);
  // The window of 12 reads 1 after eleven frames. The twelfth brings it to 0 and clears the state
  // without testing the buttons.
  for (int frame = 1; frame <= 11; ++frame) {
    Call(addr::F1_Move4ButtonWindow);
    ASSERT_EQ(U8(kPlayer + 0x98), 6) << frame;
    EXPECT_EQ(CallsTo(addr::Player_TestNewPress).size(), 1u) << frame;
  }
  Call(addr::F1_Move4ButtonWindow);
  EXPECT_EQ(U8(kPlayer + 0x98), 0);
  EXPECT_EQ(Called(), std::vector<uint32_t>{addr::CurObj_ClearByte98});
}

// The stubbed decision changes nothing, as a refusal would. The step itself does not leave state 6
// after a press, so the count simply runs on, from 5 to 4 to 3.
TEST_F(LastTest, RefusedDecisionLeavesTheTrackerInTheButtonWindow) {
  PutU8(kPlayer + 0x98, 6);
  pressed_ = 0x10;
  Call(addr::F1_Move4ButtonWindow);
  Call(addr::F1_Move4ButtonWindow);
  EXPECT_EQ(CallsTo(addr::F1_Move4Decide).size(), 1u);  // each press inside the window asks again
  EXPECT_EQ(U8(kPlayer + 0x98), 6);
}

TEST_F(LastTest, LastDirectionRunsOutInNormalModeOnly) {
  PutU8(kPlayer + 0x99, 1);
  Stick(6);
  Call(addr::F1_Move4LastStick);
  EXPECT_EQ(U8(kPlayer + 0x98), 0);

  Simple(true);
  PutU8(kPlayer + 0x98, 4);
  PutU8(kPlayer + 0x99, 1);
  Stick(0);
  // 300 frames are more than a byte can count, so a count that ran at all would have reached 0 and
  // reset the state.
  for (int frame = 0; frame < 300; ++frame) Call(addr::F1_Move4LastStick);
  EXPECT_EQ(U8(kPlayer + 0x98), 4);
  EXPECT_EQ(U8(kPlayer + 0x99), 1);
}

TEST_F(LastTest, DiagonalDoesNotEndTheCommand) {
  Stick(5);  // holds neither 6 nor only 2
  Call(addr::F1_Move4LastStick);
  EXPECT_EQ(U8(kPlayer + 0x98), 4);
  EXPECT_TRUE(CallsTo(addr::Player_TestNewPress).empty());
  // State 10 is the sixth entry of move 8's table, its last direction. Stick 6 contains 2 but is
  // not equal to it, so the step misses.
  PutU8(kPlayer + 0xA0, 10);
  PutU8(kPlayer + 0xA1, 5);
  Stick(6);  // move 8 waits for 2 and sinks a miss
  Call(addr::F1_Move8LastStick);
  EXPECT_EQ(Called(), std::vector<uint32_t>{addr::DebugOutputSink});
}

// The first step goes straight from state 0 to 10, the button window, and tests the buttons in the
// same frame. When that window closes, the state returns to 8, the last direction, instead of 0,
// so the player need not start over.
TEST_F(Recogniser, SimpleModeJumpsToTheLastDirectionAndAClosedWindowReturnsThere) {
  Simple(true);
  Stick(1);  // move 6 takes 1 in simple mode
  pressed_ = 0x40;
  Call(addr::F1_Move6FirstStick);
  EXPECT_EQ(U8(kPlayer + 0xE0), 10);
  EXPECT_EQ(U8(kPlayer + 0xE1), 12);
  EXPECT_EQ(Only(addr::F1_Move6Decide).d[0] & 0xFFFF, 0x40u);

  pressed_ = 0;
  Stick(0);
  PutU8(kPlayer + 0xE1, 1);
  Call(addr::F1_Move6ButtonWindow);
  EXPECT_EQ(U8(kPlayer + 0xE0), 8);
  EXPECT_EQ(U8(kPlayer + 0xE1), 0);  // the last direction does not count in simple mode
  EXPECT_TRUE(CallsTo(addr::Player_TestNewPress).empty());
}

// The alternative rules add 0x0100 to the usual mask 0x0070, giving 0x0170.
TEST_F(Recogniser, AlternativeRulesLetMoveZeroTakeTheLightestKick) {
  for (bool rules : {false, true}) {
    AlternativeRules(rules);
    PutU8(kPlayer + 0x94, 6);
    PutU8(kPlayer + 0x95, 5);
    Call(addr::F1_Move0ButtonWindow);
    EXPECT_EQ(Only(addr::Player_TestNewPress).d[1] & 0xFFFF, rules ? 0x0170u : 0x0070u);
  }
}

TEST_F(Recogniser, AlternativeRulesLetMoveZerosLastDirectionTestTheLightestKickInItsFrame) {
  for (bool rules : {false, true}) {
    AlternativeRules(rules);
    PutU8(kPlayer + 0x94, 4);
    PutU8(kPlayer + 0x95, 5);
    Stick(2);
    // The stubbed press test answers 0x0100 whatever mask it is given, so the decision is called
    // under both rule sets; the mask in D1 is what shows the difference.
    pressed_ = 0x0100;
    Call(addr::F1_Move0LastStick);
    EXPECT_EQ(U8(kPlayer + 0x94), 6);
    EXPECT_EQ(U8(kPlayer + 0x95), 12);
    EXPECT_EQ(Only(addr::Player_TestNewPress).d[1] & 0xFFFF, rules ? 0x0170u : 0x0070u);
    EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::Player_TestNewPress, addr::F1_Move0Decide})) << rules;
  }
}

// States are even, so state 4 takes entry 2. D0 starts as all ones, and an entry that receives
// exactly the state shows that the upper bits were cleared.
TEST_F(Recogniser, StubClearsD0AndCallsTheEntryOfItsState) {
  const uint32_t entries[] = {Handler(0), Handler(1), Handler(2), Handler(3)};
  PutTable(0x83A2E688, {entries[0], entries[1], entries[2], entries[3]});
  for (uint8_t state : {0, 2, 4, 6}) {
    arc().SetDL(0, 0xFFFFFFFFu);
    PutU8(kPlayer + 0x90, state);
    Call(addr::F1_TrackMove2Command);
    EXPECT_EQ(Called(), std::vector<uint32_t>{entries[state / 2]});
    EXPECT_EQ(Only(entries[state / 2]).d[0], state);
  }
}

TEST_F(Recogniser, VersionFlagStopsTheGatedTrackerOnly) {
  LayOutF1Tables();
  version_ = 1;
  PutU8(kPlayer + 0xA0, 2);
  // One frame is left, so a step that ran would clear the state at once. With the flag set both
  // bytes keep their values, which shows that the tracker returned before its jump table.
  PutU8(kPlayer + 0xA1, 1);
  Stick(6);
  Call(addr::F1_TrackMove8Command);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::Player_HasFlag3B6, addr::DebugOutputSink}));
  EXPECT_EQ(U8(kPlayer + 0xA0), 2);
  EXPECT_EQ(U8(kPlayer + 0xA1), 1);

  version_ = 0;
  Call(addr::F1_TrackMove8Command);
  EXPECT_EQ(U8(kPlayer + 0xA0), 0);  // its window ran out
}

TEST_F(Recogniser, CheckListClearsTheLatchAndRunsTheStubsInOrder) {
  const std::vector<uint32_t> order = {addr::F1_TrackMove2Command, addr::F1_TrackMove8Command,
                                       addr::F1_TrackMove4Command, addr::F1_TrackMove6Command,
                                       addr::F1_TrackMove0Command};
  // The trackers are replaced here, so the log shows just the order of the list, and no step can
  // touch the records.
  for (uint32_t stub : order) Stub(stub);
  PutU8(kPlayer + 0x16D, 1);
  Call(addr::F1_RunCommandChecks);
  EXPECT_EQ(U8(kPlayer + 0x16D), 0);
  EXPECT_EQ(Called(), order);
}

TEST_F(Recogniser, IdleTrackersRunTheirFirstStepEveryFrame) {
  LayOutF1Tables();
  Stick(0);
  for (int frame = 0; frame < 2; ++frame) {
    Call(addr::F1_RunCommandChecks);
    // The clears follow the list's order, with the version test before move 8's. Move 6 runs
    // between moves 4 and 0 but adds no entry, as the fixture stubs no clear routine for its state
    // byte 0xE0.
    EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::CurObj_ClearByte90, addr::Player_HasFlag3B6,
                                               addr::CurObj_ClearByteA0, addr::CurObj_ClearByte98,
                                               addr::CurObj_ClearByte94}));
  }
}

TEST_F(Recogniser, ClearByteE0LeavesTheWindow) {
  PutU8(kPlayer + 0xE0, 6);
  PutU8(kPlayer + 0xE1, 9);
  // Taken after the two bytes are set, so that the comparison sees the routine's own write and not
  // the test's.
  const auto before = Snapshot();
  Call(addr::CurObj_ClearByteE0);
  EXPECT_EQ(U8(kPlayer + 0xE0), 0);
  ExpectOnlyWrote(before, {{kPlayer + 0xE0, 1}});
}

}  // namespace
}  // namespace pugil::testing
