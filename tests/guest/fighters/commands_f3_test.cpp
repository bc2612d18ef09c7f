// File F3's charge commands on the recogniser: hold counts by rule set and version, a charge that must be
// held whole, releases read from the stick or the buttons-held word, direction windows matched on a bit or
// on the whole stick value, button windows counted before or after the test, the version gate of command A
// and the order of the check list; command E's quick presses and the buffered start.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/guest/fighters/commands_test_support.h"

namespace pugil::testing {
namespace {

namespace addr = guest::addr;

// Tests F3's commands A to E from the charge to the start of a move. A test writes a command's
// step byte and counters, makes one or more Calls and compares memory, registers and the calls
// recorded by the last Call, as each Call begins a new record. The fixtures build on one another:
// here the decisions are stubs, F3Combination puts the button combination check in, F3Decisions
// the decisions with the starters stubbed, F3Presses the starter of move 2, and F3Buffered makes
// the starters report success. Each derived SetUp runs its base first and then replaces what it
// needs.
class F3Commands : public CommandTest {
 protected:
  void SetUp() override {
    CommandTest::SetUp();
    StubAll({addr::F3_DecideMove0, addr::F3_DecideMove4, addr::F3_DecideMove6, addr::F3_DecideMove8,
             addr::F3_CheckButtonCombo, addr::CurObj_UpdateState83});
    // These two stubs keep the effect of the routines, since tests read +0xB0 and +0x80 back to
    // see that command B or D has returned to step 0.
    Stub(addr::CurObj_ClearByteB0, [this](vela::PPCContext&, uint8_t*) { PutU8(kPlayer + 0xB0, 0); });
    Stub(addr::CurObj_ClearByte80, [this](vela::PPCContext&, uint8_t*) { PutU8(kPlayer + 0x80, 0); });
  }
  // A pointer long of the game's data addressing a hold count.
  void HoldCount(uint32_t pointer, uint8_t count) {
    const uint32_t at = 0x40010000u + (pointer & 0xFFF);
    PutU32(pointer, at);
    PutU8(at, count);
  }
  // This word is separate from what Stick sets. Command B reads its release and its last direction
  // here, so tests for it set the two differently.
  void Held(uint16_t buttons) { PutU16(kPlayer + 0x390, buttons); }
};

// Four pointers get four different counts, so the loaded number tells which was used. Command B
// takes 10 or 20 by version under the normal rules and 30 under the other rule set for either
// version, while command A takes 40 in each case.
TEST_F(F3Commands, HoldCountComesFromThePointerOfTheRuleSetAndVersion) {
  HoldCount(0x83B41AD0, 10);
  HoldCount(0x83B41B70, 20);
  HoldCount(0x83B41BF8, 30);
  HoldCount(0x83B41AD8, 40);
  struct Case {
    bool rules;
    uint8_t version, b, a;
  };
  for (const Case& c : {Case{false, 0, 10, 40}, Case{false, 1, 20, 40}, Case{true, 0, 30, 40}, Case{true, 1, 30, 40}}) {
    AlternativeRules(c.rules);
    PutU8(kPlayer + 0x3B6, c.version);
    // 9 is a marker in both window bytes: command A's loader must turn its own into 0 and command
    // B's loader must leave the other alone.
    PutU8(kPlayer + 0xC3, 9);
    PutU8(kPlayer + 0xB5, 9);
    Call(addr::F3_CmdB_LoadChargeTime);
    Call(addr::F3_CmdA_LoadChargeTime);
    EXPECT_EQ(U8(kPlayer + 0xB4), c.b) << c.rules << int(c.version);
    EXPECT_EQ(U8(kPlayer + 0xC2), c.a);
    EXPECT_EQ(U8(kPlayer + 0xC3), 0);  // A clears its window, B leaves its own
    EXPECT_EQ(U8(kPlayer + 0xB5), 9);
  }
}

// Command D charges in step 0. Two held frames take 3 to 1, the neutral frame loads 3 again, and
// only three further frames in a row move the step to 2.
TEST_F(F3Commands, ChargeMustBeHeldForTheWholeCount) {
  HoldCount(0x83B41ACC, 3);
  Call(addr::F3_CmdD_LoadChargeTime);
  Stick(0x0001);
  Call(addr::F3_CmdD_HoldCharge);
  Call(addr::F3_CmdD_HoldCharge);
  Stick(0x0000);  // let go for one frame: the count starts again
  Call(addr::F3_CmdD_HoldCharge);
  EXPECT_EQ(U8(kPlayer + 0x81), 3);
  Stick(0x0005);  // the bit with another direction still charges
  for (int frame = 1; frame <= 3; ++frame) {
    EXPECT_EQ(U8(kPlayer + 0x80), 0) << frame;
    Call(addr::F3_CmdD_HoldCharge);
  }
  EXPECT_EQ(U8(kPlayer + 0x80), 2);
}

// The first half has a neutral stick and bit 4 in the held word, and the step waits. The second
// half swaps them and the release is seen, so this step must not be changed to read the stick.
TEST_F(F3Commands, CommandBChargesOnTheStickAndIsLetGoOnTheButtonsHeld) {
  PutU8(kPlayer + 0xB0, 2);
  Stick(0x0000);
  Held(0x0004);
  Call(addr::F3_CmdB_WaitRelease);
  EXPECT_EQ(U8(kPlayer + 0xB0), 2);
  EXPECT_TRUE(Called().empty());
  // The random byte 0x27 selects entry 7. The sum 0x7F + 0x02 is stored as 0x81, which reads as
  // 129 unsigned and -127 signed, without being clamped.
  PutU8(0x83A2E9B4 + 7, 0x7F);
  PutU8(kWindowBonus, 0x02);
  random_ = 0x27;
  Held(0x0000);
  Stick(0x0004);
  Call(addr::F3_CmdB_WaitRelease);
  EXPECT_EQ(U8(kPlayer + 0xB0), 4);
  EXPECT_EQ(int8_t(U8(kPlayer + 0xB5)), -127);  // the signed sum wraps
}

// 300 frames outlast anything a byte could count, so no hidden limit ends the wait. Under the
// other rule set the window is 12 although this test fills no window table, and one random byte is
// still drawn.
TEST_F(F3Commands, CommandAWaitsForTheReleaseWithoutLimitAndDrawsUnderEitherRuleSet) {
  PutU8(kPlayer + 0xC1, 2);
  Stick(0x0001);
  for (int frame = 0; frame < 300; ++frame) Call(addr::F3_CmdA_WaitRelease);
  EXPECT_EQ(U8(kPlayer + 0xC1), 2);
  // One entry and not 300, because the record covers the last Call alone.
  EXPECT_EQ(Called(), std::vector<uint32_t>{addr::DebugOutputSink});
  AlternativeRules(true);
  Stick(0);
  Call(addr::F3_CmdA_WaitRelease);
  EXPECT_EQ(U8(kPlayer + 0xC1), 4);
  EXPECT_EQ(U8(kPlayer + 0xC3), 12);
  EXPECT_EQ(CallsTo(addr::Arcade_RandomByte).size(), 1u);
}

// The step counts before it tests. A window of 1 drops to 0 and resets the command even with the
// right direction on the stick, whereas 5 drops to 4 and the same stick value advances to step 6.
TEST_F(F3Commands, WaitingStepWithAWindowOfOneResetsBeforeLookingAtTheStick) {
  PutU8(kPlayer + 0xC1, 4);
  PutU8(kPlayer + 0xC3, 1);
  Stick(0x0002);
  Call(addr::F3_CmdA_WaitDir2);
  EXPECT_EQ(U8(kPlayer + 0xC1), 0);
  EXPECT_TRUE(Called().empty());
  PutU8(kPlayer + 0xC1, 4);
  PutU8(kPlayer + 0xC3, 5);
  Call(addr::F3_CmdA_WaitDir2);
  EXPECT_EQ(U8(kPlayer + 0xC1), 6);
}

// Command A accepts 6 because it contains bit 2. Commands C and D want the value 2 exactly and
// turn down 6 and 10. Command B ignores 8 on the stick and accepts it in the held word. The window
// of 5 keeps expiry out of the result.
TEST_F(F3Commands, LastDirectionsMatchOnABitOrOnTheWholeValue) {
  struct Case {
    uint32_t step, state, timer;
    uint16_t stick, held;
    bool advances;
  };
  for (const Case& c : {Case{addr::F3_CmdA_LastStep, 0xC1, 0xC3, 0x0006, 0, true},
                        Case{addr::F3_CmdC_LastStep, 0xB9, 0xBB, 0x0006, 0, false},
                        Case{addr::F3_CmdC_LastStep, 0xB9, 0xBB, 0x0002, 0, true},
                        Case{addr::F3_CmdD_LastStep, 0x80, 0x82, 0x000A, 0, false},
                        Case{addr::F3_CmdD_LastStep, 0x80, 0x82, 0x0002, 0, true},
                        Case{addr::F3_CmdB_LastStep, 0xB0, 0xB5, 0x0008, 0, false},
                        Case{addr::F3_CmdB_LastStep, 0xB0, 0xB5, 0, 0x0008, true}}) {
    PutU8(kPlayer + c.state, 4);
    PutU8(kPlayer + c.timer, 5);
    Stick(c.stick);
    Held(c.held);
    Call(c.step);
    EXPECT_EQ(U8(kPlayer + c.state), c.advances ? 6 : 4) << std::hex << c.step << " " << c.stick;
  }
}

// The button test belongs to the frame of the last direction, so a button let go on that very
// frame already decides move 8. The release test is given its chance after the press test, which
// asks for the mask 0x0070, has found nothing.
TEST_F(F3Commands, LastStepOpensItsWindowAndTestsTheButtonsAtOnce) {
  PutU8(kPlayer + 0xC1, 4);
  PutU8(kPlayer + 0xC3, 5);
  Stick(0x0002);
  released_ = 0x0040;
  Call(addr::F3_CmdA_LastStep);
  EXPECT_EQ(U8(kPlayer + 0xC4), 16);
  EXPECT_EQ(U8(kPlayer + 0x84), 6);  // command D's pair restarts too
  EXPECT_EQ(Only(addr::Player_TestNewPress).d[1] & 0xFFFF, 0x0070u);
  EXPECT_EQ(Only(addr::F3_DecideMove8).d[0] & 0xFFFF, 0x0040u);
}

// The order of counting and testing decides the number. Command A loads 16 and counts before it
// tests, so the sixteenth frame closes the window untested and 15 remain. Command C tests first
// and counts afterwards, so its 12 counts give 12 tests. Command D is left out because its count
// routine is a stub in this fixture and its window would not close.
TEST_F(F3Commands, ButtonWindowsLastAsLongAsTheirCounts) {
  struct Case {
    uint32_t last, window, state, timer;
    uint16_t stick, held;
    int tested;  // frames after the last direction with a button test
  };
  for (const Case& c : {Case{addr::F3_CmdA_LastStep, addr::F3_CmdA_ButtonWindow, 0xC1, 0xC3, 2, 0, 15},
                        Case{addr::F3_CmdB_LastStep, addr::F3_CmdB_ButtonWindow, 0xB0, 0xB5, 0, 8, 11},
                        Case{addr::F3_CmdC_LastStep, addr::F3_CmdC_ButtonWindow, 0xB9, 0xBB, 2, 0, 12}}) {
    PutU8(kPlayer + c.state, 4);
    PutU8(kPlayer + c.timer, 5);
    Stick(c.stick);
    Held(c.held);
    Call(c.last);
    int tested = 0;
    // The limit of 20 ends the loop if a window stays open; the state check after it then fails. A
    // frame is counted when its own Call asked for a new press, including the frame on which the
    // window closes.
    for (int frame = 1; frame <= 20 && U8(kPlayer + c.state) != 0; ++frame) {
      Call(c.window);
      if (!CallsTo(addr::Player_TestNewPress).empty()) ++tested;
    }
    EXPECT_EQ(tested, c.tested) << std::hex << c.window;
    EXPECT_EQ(U8(kPlayer + c.state), 0);
  }
}

// Two bytes share the count: +0xBC runs down the frames of a stage, and +0xBD starts at 6 and is
// the value that move 6's decision holds the strength against. 8 + 2 + 2 makes 12 calls, so the
// eleventh still leaves step 6 and the twelfth ends it.
TEST_F(F3Commands, PairCountRunsEightThenTwoThenTwo) {
  PutU8(kPlayer + 0xB9, 6);
  PutU8(kPlayer + 0xBC, 8);
  PutU8(kPlayer + 0xBD, 6);
  for (int call = 1; call <= 11; ++call) {
    Call(addr::F3_CmdC_CountWindow);
    ASSERT_EQ(U8(kPlayer + 0xB9), 6) << call;
  }
  Call(addr::F3_CmdC_CountWindow);
  EXPECT_EQ(U8(kPlayer + 0xB9), 0);
}

// With no button the routine tests the press, then the release, and then counts. With a press it
// goes straight to the decision and does not count here; the decision of move 0 calls the count
// routine itself when it turns a button down.
TEST_F(F3Commands, CommandDCountsItsPairThroughItsOwnRoutineAfterAFailedTest) {
  PutU8(kPlayer + 0x80, 6);
  Call(addr::F3_CmdD_ButtonWindow);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::Player_TestNewPress, addr::Player_TestNewRelease,
                                             addr::CurObj_UpdateState83}));
  pressed_ = 0x10;
  Call(addr::F3_CmdD_ButtonWindow);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::Player_TestNewPress, addr::F3_DecideMove0}));
}

// There are two gates in a row. With the byte at +0x3B6 set the command returns before any
// recorded call; with the byte clear it still asks Player_HasFlag3B6 and stops on that answer.
TEST_F(F3Commands, VersionByteStopsCommandAOnly) {
  PutU8(kPlayer + 0x3B6, 1);
  PutU8(kPlayer + 0xC1, 2);
  Call(addr::F3_RunCommandA);
  EXPECT_TRUE(Called().empty());
  PutU8(kPlayer + 0x3B6, 0);
  version_ = 1;  // the flag asked after the byte
  Call(addr::F3_RunCommandA);
  EXPECT_EQ(Called(), std::vector<uint32_t>{addr::Player_HasFlag3B6});
}

// The order is A, D, E, B, C and not alphabetical. It matters because an earlier command can set
// the latch at +0x16D, which the list clears first and which later decisions look at before
// recording a move.
TEST_F(F3Commands, CheckListRunsTheComboThenTheCommandsInOrder) {
  const std::vector<uint32_t> order = {addr::F3_CheckButtonCombo, addr::F3_RunCommandA, addr::F3_RunCommandD,
                                       addr::F3_RunCommandE, addr::F3_RunCommandB, addr::F3_RunCommandC};
  for (uint32_t r : order) Stub(r);
  PutU8(kPlayer + 0x16D, 1);
  Call(addr::F3_RunCommandChecks);
  EXPECT_EQ(U8(kPlayer + 0x16D), 0);
  EXPECT_EQ(Called(), order);
}

// Three pairs of timer and count. A timer of 1 with a count of 0 means the first run without a
// press brings the timer to 0 and loads the proper reload value.
TEST_F(F3Commands, CommandEFirstStepArmsThePressCounters) {
  for (uint32_t b : {0x99u, 0x9Au, 0x9Bu, 0x9Cu, 0x9Du, 0x9Eu}) PutU8(kPlayer + b, 7);
  Call(addr::F3_CmdE_InitCounters);
  EXPECT_EQ(U8(kPlayer + 0x96), 2);
  EXPECT_EQ(Bytes(kPlayer + 0x99, 6), (std::vector<uint8_t>{1, 0, 1, 0, 1, 0}));
}

// A starter copies the strength from the byte in from to the byte in strength, moves +0x47 to
// +0xAE and clears only its own step byte. Move 2 differs: it takes the strength from the low byte
// of D0, clears no step, and leaves +0xAC and the start count at 0x594 alone.
TEST_F(F3Commands, StartersHandTheHitFreezeToTheMove) {
  struct Case {
    uint32_t starter;
    uint8_t code;
    uint32_t strength, from, step;
    bool contact_and_count;
    uint32_t meter;  // 0: none
  };
  for (const Case& c : {Case{addr::F3_StartMove0, 0, 0x87, 0x88, 0x80, true, 7},
                        Case{addr::F3_StartMove2, 2, 0x98, 0, 0, false, 5},
                        Case{addr::F3_StartMove4, 4, 0xB3, 0xB2, 0xB0, true, 7},
                        Case{addr::F3_StartMove6, 6, 0xBE, 0xBF, 0xB9, true, 7},
                        Case{addr::F3_StartMove8, 8, 0xC6, 0xC5, 0xC1, true, 0}}) {
    // Each step byte starts at 6, so a starter that cleared a neighbour's command would be caught.
    // +0xC7 is in the list because move 8 clears it along with +0xC1.
    for (uint32_t b : {0x80u, 0xB0u, 0xB9u, 0xC1u, 0xC7u, 0x96u}) PutU8(kPlayer + b, 6);
    PutU8(kPlayer + 0x47, 5);
    PutU8(kPlayer + 0xAC, 3);
    PutU16(kRam + 0x594, 10);
    if (c.from != 0) PutU8(kPlayer + c.from, 2);
    // Only the low byte, 2, may be used as a strength. The upper bits also show later that the
    // answer of -1 fills the whole register.
    arc().SetDL(0, 0x12345602);
    Call(c.starter);
    EXPECT_EQ(U8(kPlayer + 0x03), 12);
    EXPECT_EQ(U8(kPlayer + 0x86), c.code);
    EXPECT_EQ(U8(kPlayer + c.strength), 2) << std::hex << c.starter;
    EXPECT_EQ(U8(kPlayer + 0xAE), 5);
    EXPECT_EQ(U8(kPlayer + 0x47), 0);
    EXPECT_EQ(U8(kPlayer + 0xAC), c.contact_and_count ? 0 : 3);
    EXPECT_EQ(U16(kRam + 0x594), c.contact_and_count ? 11 : 10);
    for (uint32_t b : {0x80u, 0xB0u, 0xB9u, 0xC1u}) EXPECT_EQ(U8(kPlayer + b), b == c.step ? 0 : 6);
    EXPECT_EQ(U8(kPlayer + 0xC7), c.starter == addr::F3_StartMove8 ? 0 : 6);
    EXPECT_EQ(U8(kPlayer + 0x96), 6);  // command E keeps its step
    EXPECT_EQ(U8(kPlayer + 0x18B), 1);
    if (c.meter == 0) {
      EXPECT_TRUE(Called().empty());
    } else {
      EXPECT_EQ(Only(addr::Player_AddSuperMeter).d[0], c.meter);
    }
    EXPECT_EQ(arc().DL(0), 0xFFFFFFFFu);
    EXPECT_EQ(arc().FR(), -1);
  }
}

// The latch becomes 1 when it was already set or when +0x169 is set, and is not taken back. D0
// starts at 7, so the 0 has to come from the routine; its caller can pass that on as no move
// started.
TEST_F(F3Commands, LatchIsSetOnlyWhenAPendingMoveExistsAndAnswersZero) {
  struct Case {
    uint8_t latch, pending, after;
  };
  for (const Case& c : {Case{0, 0, 0}, Case{0, 1, 1}, Case{1, 0, 1}, Case{1, 1, 1}}) {
    PutU8(kPlayer + 0x16D, c.latch);
    PutU8(kPlayer + 0x169, c.pending);
    arc().SetDL(0, 7);
    Call(addr::CurObj_LatchByte16D);
    EXPECT_EQ(U8(kPlayer + 0x16D), c.after);
    EXPECT_EQ(arc().DL(0), 0u);
    EXPECT_EQ(arc().FR(), 0);
  }
}

// The button combination, with the rule check answering what a case sets.
class F3Combination : public F3Commands {
 protected:
  void SetUp() override {
    F3Commands::SetUp();
    // The base fixture has stubbed this routine, so the real one has to be installed after the
    // base SetUp.
    Install(addr::F3_CheckButtonCombo, guest::F3_CheckButtonCombo);
    // The reply follows refused_ as it stands at the time of the call, which is why tests can
    // change the member after SetUp. 0 lets the move through and 1 refuses it.
    Answer(addr::Player_VersionRuleCheckEntry, refused_, Reply::Register);
    Stub(addr::F3_StartComboMove);
  }
  // The combination counts when its buttons are down now and were not before, or the other way
  // round, so a test gives both frames.
  void Buttons(uint16_t now, uint16_t before) {
    PutU16(kPlayer + 0x390, now);
    PutU16(kPlayer + 0x392, before);
  }
  int32_t refused_ = 0;
};

// The normal rules want the three bits 0x0700 together, and 0x0600 or 0x0110 is not enough. The
// other rule set takes a pair such as 0x0110 or 0x0440, but not 0x0111 with its extra bit. Stick
// bit 2 gives move 0x0A and goes before bit 1, so 3 also gives 0x0A; bit 1 alone gives 0x0C, and 4
// gives nothing.
TEST_F(F3Combination, CombinationsPressedOrReleasedTogetherPickTheMoveByDirection) {
  struct Case {
    bool rules;
    uint16_t now, before, stick;
    uint8_t move;  // 0: nothing
  };
  for (const Case& c : {Case{false, 0x0770, 0x0000, 0x0002, 0x0A}, Case{false, 0x0700, 0x0000, 0x0003, 0x0A},
                        Case{false, 0x0700, 0x0000, 0x0001, 0x0C}, Case{false, 0x0000, 0x0700, 0x0001, 0x0C},
                        Case{false, 0x0700, 0x0000, 0x0004, 0}, Case{false, 0x0110, 0x0000, 0x0002, 0},
                        Case{true, 0x0110, 0x0000, 0x0002, 0x0A}, Case{true, 0x0111, 0x0000, 0x0002, 0},
                        Case{true, 0x0000, 0x0440, 0x0001, 0x0C}, Case{false, 0x0600, 0x0000, 0x0002, 0}}) {
    AlternativeRules(c.rules);
    Buttons(c.now, c.before);
    Stick(c.stick);
    // 0x77 is no move number, so finding it afterwards proves that a case without a move wrote
    // neither byte.
    PutU8(kPlayer + 0xD1, 0x77);
    PutU8(kPlayer + 0x16A, 0x77);
    PutU8(kPlayer + 0x86, 0);
    Call(addr::F3_CheckButtonCombo);
    EXPECT_EQ(CallsTo(addr::F3_StartComboMove).size(), c.move != 0 ? 1u : 0u) << c.now << " " << c.stick;
    EXPECT_EQ(U8(kPlayer + 0xD1), c.move != 0 ? c.move : 0x77);
    EXPECT_EQ(U8(kPlayer + 0x16A), c.move != 0 ? c.move : 0x77);
    EXPECT_EQ(U8(kPlayer + 0x86), c.move);
  }
}

// A refusal sets the latch because +0x169 is 1, but leaves the move byte +0x86 at 0. With the
// version byte set, the same buttons do not even reach the rule check.
TEST_F(F3Combination, RefusedCombinationLatchesAndTheOtherVersionDoesNothing) {
  Buttons(0x0700, 0);
  Stick(0x0002);
  refused_ = 1;
  PutU8(kPlayer + 0x169, 1);
  Call(addr::F3_CheckButtonCombo);
  EXPECT_EQ(U8(kPlayer + 0x16D), 1);
  EXPECT_EQ(U8(kPlayer + 0x16B), 0);
  EXPECT_EQ(U8(kPlayer + 0x86), 0);
  PutU8(kPlayer + 0x3B6, 1);
  Call(addr::F3_CheckButtonCombo);
  EXPECT_TRUE(Called().empty());
}

// The start decisions of moves 0, 4, 6 and 8.
class F3Decisions : public F3Combination {
 protected:
  void SetUp() override {
    F3Combination::SetUp();
    // The table brings in the real routines, so the StubAll below has to come after it; in the
    // other order the stubs would be replaced.
    InstallTable(guest::routine_lists::fighters_commands);
    Answer(addr::VezovRosterValueHook, refused_, Reply::Register);
    StubAll({addr::F3_StartMove0, addr::F3_StartMove4, addr::F3_StartMove6, addr::F3_StartMove8,
             addr::F3_CmdC_CountWindow, addr::CurObj_UpdateState83, addr::CurObj_ClearByteB0});
  }
  // Passes the buttons in D0, as the button windows do when they call a decision.
  void Decide(uint32_t decision, uint16_t buttons) {
    arc().SetDL(0, buttons);
    Call(decision);
  }
};

// The lowest button bit gives the index, so 0x0600 counts as 0x0200 and gives 1. Move 6 needs 2 *
// (index + 1) to fit in +0xBD: with 4 left, index 1 needs 4 and starts, index 2 needs 6 and the
// window just counts on. The strength byte is written in both cases.
TEST_F(F3Decisions, StrengthIsAnIndexLimitedByTheWindowPair) {
  struct Case {
    uint32_t decision, window, strength_byte;
    uint16_t buttons;
    uint8_t left, strength;
    std::vector<uint32_t> calls;
  };
  const uint32_t entry = addr::Player_VersionRuleCheckEntry;
  for (const Case& c : {Case{addr::F3_DecideMove6, 0xBD, 0xBF, 0x0600, 4, 1, {entry, addr::F3_StartMove6}},
                        Case{addr::F3_DecideMove6, 0xBD, 0xBF, 0x0400, 4, 2, {addr::F3_CmdC_CountWindow}},
                        Case{addr::F3_DecideMove0, 0x84, 0x88, 0x0040, 6, 2, {entry, addr::F3_StartMove0}},
                        Case{addr::F3_DecideMove0, 0x84, 0x88, 0x0010, 1, 0, {addr::CurObj_UpdateState83}}}) {
    PutU8(kPlayer + c.window, c.left);
    Decide(c.decision, c.buttons);
    EXPECT_EQ(Called(), c.calls) << std::hex << c.decision << " " << c.buttons;
    EXPECT_EQ(U8(kPlayer + c.strength_byte), c.strength);
  }
}

// Entry 1 of the table belongs to button 0x0200. The move needs a window above the threshold, so 7
// against 7 is too late and ends the command, and 8 starts the move and records it as move 4 with
// strength 1.
TEST_F(F3Decisions, MoveFourEndsCommandBWhenItsThresholdIsNotBelowTheWindow) {
  PutU8(0x83A2EAAC + 1, 7);
  PutU8(kPlayer + 0xB6, 7);
  PutU8(kPlayer + 0xB2, 0x55);
  Decide(addr::F3_DecideMove4, 0x0200);
  EXPECT_EQ(Called(), std::vector<uint32_t>{addr::CurObj_ClearByteB0});
  EXPECT_EQ(U8(kPlayer + 0xB2), 0x55);  // too late: the strength byte is not written
  PutU8(kPlayer + 0xB6, 8);
  Decide(addr::F3_DecideMove4, 0x0200);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::Player_VersionRuleCheckEntry, addr::F3_StartMove4}));
  EXPECT_EQ(U8(kPlayer + 0xB2), 1);
  EXPECT_EQ(U8(kPlayer + 0x16A), 4);
  EXPECT_EQ(U8(kPlayer + 0x16B), 1);
}

// From 0x0060 the lowest bit itself, 0x20, is stored and not an index. The permission is also
// asked of a different routine than for the other moves.
TEST_F(F3Decisions, MoveEightKeepsTheButtonAndTakesTheMeterCheck) {
  Decide(addr::F3_DecideMove8, 0x0060);
  EXPECT_EQ(U8(kPlayer + 0xC5), 0x20);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::VezovRosterValueHook, addr::F3_StartMove8}));
}

// Pins down the registers as well as the memory. Move 4 loads its threshold into the low byte of
// D0, so 0x0200 becomes 0x0207. Move 6 leaves D0 alone and puts the limit in D1, 6 for index 2 and
// 4 for index 1. Move 4 ends with the index in D1 and move 8 with the button bit.
TEST_F(F3Decisions, LimitsLeaveTheirValueInDZeroOrDOneAndTheStrengthInDOne) {
  struct Case {
    uint32_t decision, window;
    uint16_t buttons;
    uint8_t left;
    uint32_t called, d1;  // D1 where the decision ends
    uint32_t asked, d0;   // D0 at the first call after the limit
  };
  const uint32_t entry = addr::Player_VersionRuleCheckEntry;
  PutU8(0x83A2EAAC + 1, 7);
  for (const Case& c :
       {Case{addr::F3_DecideMove4, 0xB6, 0x0200, 7, addr::CurObj_ClearByteB0, 1, addr::CurObj_ClearByteB0, 0x0207},
        Case{addr::F3_DecideMove4, 0xB6, 0x0200, 8, addr::F3_StartMove4, 1, entry, 0x0207},
        Case{addr::F3_DecideMove6, 0xBD, 0x0400, 4, addr::F3_CmdC_CountWindow, 6, addr::F3_CmdC_CountWindow, 0x0400},
        Case{addr::F3_DecideMove6, 0xBD, 0x0200, 4, addr::F3_StartMove6, 4, entry, 0x0200},
        Case{addr::F3_DecideMove8, 0, 0x0060, 0, addr::F3_StartMove8, 0x20, addr::VezovRosterValueHook, 0x0060}}) {
    if (c.window != 0) PutU8(kPlayer + c.window, c.left);
    Decide(c.decision, c.buttons);
    EXPECT_EQ(Only(c.called).d[1], c.d1) << std::hex << c.decision << " " << c.called;
    EXPECT_EQ(Only(c.asked).d[0], c.d0) << std::hex << c.decision << " " << c.asked;
  }
}

// The three calls build on each other and cannot be reordered. The first records move 6 and sets
// the latch, the second finds the latch and leaves the record alone, and the third, with the
// version byte set, writes move 0 and strength 1 over it.
TEST_F(F3Decisions, LatchesAndRecordsFollowEachMovesRule) {
  refused_ = 1;
  PutU8(kPlayer + 0x169, 1);
  PutU8(kPlayer + 0xBD, 6);
  PutU8(kPlayer + 0x84, 6);
  Decide(addr::F3_DecideMove6, 0x0100);  // refused: latched, then the window counts on
  EXPECT_EQ(U8(kPlayer + 0x16D), 1);
  EXPECT_EQ(U8(kPlayer + 0x16A), 6);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::Player_VersionRuleCheckEntry, addr::F3_CmdC_CountWindow}));
  Decide(addr::F3_DecideMove0, 0x0010);  // the latch stands: no record
  EXPECT_EQ(U8(kPlayer + 0x16A), 6);
  PutU8(kPlayer + 0x3B6, 1);
  Decide(addr::F3_DecideMove0, 0x0020);  // the other version records over it
  EXPECT_EQ(U8(kPlayer + 0x16A), 0);
  EXPECT_EQ(U8(kPlayer + 0x16B), 1);
}

// Unlike the starters above, this entry leaves the freeze at +0x47 and clears +0x18B where they
// set it. The start count is a 16-bit word, and 0xFFFF goes round to 0.
TEST_F(F3Commands, CombinationEntryCountsAndLeavesTheFreeze) {
  PutU8(kPlayer + 0x47, 5);
  PutU8(kPlayer + 0x18B, 1);
  PutU8(kPlayer + 0x86, 0x0C);
  PutU16(kRam + 0x594, 0xFFFF);
  Call(addr::F3_StartComboMove);
  EXPECT_EQ(U8(kPlayer + 0x03), 12);
  EXPECT_EQ(U8(kPlayer + 0x47), 5);
  EXPECT_EQ(U8(kPlayer + 0x18B), 0);
  EXPECT_EQ(U8(kPlayer + 0x86), 0x0C);
  EXPECT_EQ(U16(kRam + 0x594), 0);
  EXPECT_EQ(Called(), std::vector<uint32_t>{addr::Match_BumpEventCounter});
  EXPECT_EQ(arc().FR(), -1);
}

// The combination entry bumps the event counter before it counts the start and clears the started flag.
TEST_F(F3Commands, CombinationEntryBumpsTheEventCounterBeforeItCountsTheStart) {
  PutU8(kPlayer + 0x18B, 1);
  PutU16(kRam + 0x594, 7);
  uint16_t count_at_bump = 0;
  uint8_t started_at_bump = 0, state_at_bump = 0;
  // The stub notes what memory holds at the moment of the call, which the final values could not
  // show: the state is already 12, while the count and the started flag are still the old ones.
  Stub(addr::Match_BumpEventCounter, [&](vela::PPCContext&, uint8_t*) {
    count_at_bump = U16(kRam + 0x594);
    started_at_bump = U8(kPlayer + 0x18B);
    state_at_bump = U8(kPlayer + 0x03);
  });
  Call(addr::F3_StartComboMove);
  EXPECT_EQ(count_at_bump, 7);
  EXPECT_EQ(started_at_bump, 1);
  EXPECT_EQ(state_at_bump, 12);
  EXPECT_EQ(U16(kRam + 0x594), 8);
  EXPECT_EQ(U8(kPlayer + 0x18B), 0);
  EXPECT_EQ(arc().DL(0), 0xFFFFFFFFu);
  EXPECT_EQ(arc().FA(), 0);
}

// Command E: quick presses of one punch counted by the shared press counter, which the fixture models as
// the game's counter routine does (a watched press counts and reloads the timer; otherwise the timer runs
// down and at 0 clears the count and reloads).
class F3Presses : public F3Decisions {
 protected:
  // One signed byte per side, added to the reload value of each press counter. A positive value
  // gives more time between presses and a negative one less.
  static constexpr uint32_t kPressBonus = 0x83CA6C90u;

  void SetUp() override {
    F3Decisions::SetUp();
    Install(addr::F3_StartMove2, guest::F3_StartMove2);
    // A0 points at a timer with its count in the next byte, D0 holds the watched bit and D1 the
    // reload. The press is read from the word at +0x94, so the decision has to store the new
    // presses there before it calls the counters.
    Stub(addr::MashCounter_Update, [this](vela::PPCContext&, uint8_t* b) {
      guest::Arc arc(b);
      const uint32_t timer = arc.A(0);
      if ((U16(arc.A(6) + 0x94) & arc.DW(0)) != 0) {
        PutU8(timer + 1, uint8_t(U8(timer + 1) + 1));
        PutU8(timer, arc.DB(1));
      } else {
        // On a run without the watched press the timer drops by one, so a reload of 3 survives two
        // such runs and loses the count on the third.
        PutU8(timer, uint8_t(U8(timer) - 1));
        if (U8(timer) == 0) {
          PutU8(timer + 1, 0);
          PutU8(timer, arc.DB(1));
        }
      }
    });
    PutTable(0x83A2EB04, {addr::F3_CmdE_InitCounters, addr::F3_DecideMove2});
  }
  // One run of the decision with these input bits now, after those of the last frame.
  void Run(uint16_t now, uint16_t before) {
    PutU16(kPlayer + 0x3A4, now);
    PutU16(kPlayer + 0x3A6, before);
    Call(addr::F3_DecideMove2);
  }
  // Command E through the check list: one frame of these bits, the last frame's kept as the game does.
  void Frame(uint16_t now) {
    PutU16(kPlayer + 0x3A6, U16(kPlayer + 0x3A4));
    PutU16(kPlayer + 0x3A4, now);
    Call(addr::F3_RunCommandChecks);
  }
  // The timers get 10 so that a counter whose button is not pressed only drops to 9 in the next
  // run and keeps the count given here.
  void Counts(uint8_t light, uint8_t middle, uint8_t heavy) {
    PutU8(kPlayer + 0x9A, light);
    PutU8(kPlayer + 0x9C, middle);
    PutU8(kPlayer + 0x9E, heavy);
    for (uint32_t timer : {0x99u, 0x9Bu, 0x9Du}) PutU8(kPlayer + timer, 10);
  }
};

// The neutral frames between presses are needed, since a button that stays down is not a new
// press. Counting starts after the first step has run, so the start comes with the sixth press of
// the test, when +0x9A goes from 4 to 5.
TEST_F(F3Presses, MoveTwoStartsOnTheFifthQuickPressThroughTheCheckList) {
  Frame(0x0010);  // the first step arms the counters; this press is not counted
  EXPECT_EQ(U8(kPlayer + 0x96), 2);
  Frame(0x0000);
  for (int press = 1; press <= 4; ++press) {
    Frame(0x0010);
    Frame(0x0000);
    ASSERT_EQ(U8(kPlayer + 0x03), 0) << press;
  }
  EXPECT_EQ(U8(kPlayer + 0x9A), 4);
  Frame(0x0010);
  EXPECT_EQ(U8(kPlayer + 0x03), 12);
  EXPECT_EQ(U8(kPlayer + 0x86), 2);
  EXPECT_EQ(U8(kPlayer + 0x98), 0);
  EXPECT_EQ(U8(kPlayer + 0x16A), 2);
  EXPECT_EQ(U8(kPlayer + 0x96), 2);  // command E keeps its step
}

TEST_F(F3Presses, PressesFurtherApartThanTheReloadLoseTheCount) {
  // The light reload is 15 plus the bonus, so -12 leaves 3. At a gap of 3 the two neutral runs end
  // at 1 and the next press counts; at a gap of 4 the third neutral run reaches 0 and clears the
  // count, which then never gets past 1.
  PutU8(kPressBonus, uint8_t(-12));  // a light reload of 3
  for (int gap : {3, 4}) {  // runs from one press to the next
    // Step 0 makes the next frame arm the counters again, and +0x03 is cleared because the first
    // gap leaves it at 12.
    PutU8(kPlayer + 0x96, 0);
    PutU8(kPlayer + 0x03, 0);
    Frame(0);
    for (int press = 1; press <= 5; ++press) {
      Frame(0x0010);
      for (int frame = 1; frame < gap; ++frame) Frame(0);
    }
    EXPECT_EQ(U8(kPlayer + 0x03), gap == 3 ? 12 : 0) << gap;
  }
}

// With a bonus of 3 the reloads 15, 12 and 9 become 18, 15 and 12, and the other rule set raises
// just the last one, to 14. A value built on 40 would mean that the wrong side's byte was read.
TEST_F(F3Presses, CountersGetTheirTimerByteBitAndReload) {
  PutU8(kPressBonus, 3);
  PutU8(kPressBonus + 1, 40);  // the other side's
  for (bool rules : {false, true}) {
    AlternativeRules(rules);
    Run(0, 0);
    const auto calls = CallsTo(addr::MashCounter_Update);
    ASSERT_EQ(calls.size(), 3u);
    const uint32_t timers[] = {0x99, 0x9B, 0x9D}, bits[] = {0x10, 0x20, 0x40};
    const uint32_t reloads[] = {18, 15, rules ? 14u : 12u};
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(calls[i].a[0], kPlayer + timers[i]);
      EXPECT_EQ(calls[i].d[0] & 0xFFFF, bits[i]);
      EXPECT_EQ(calls[i].d[1] & 0xFF, reloads[i]) << rules;
    }
  }
}

// The press of the run is counted before the test, so a count of 4 becomes 5 and starts while 3
// becomes 4 and does not. The other rule set needs 3. A full counter also needs its own bit newly
// pressed, and when two qualify the lower bit gives the strength.
TEST_F(F3Presses, NewPressOfAFullCounterGivesTheStrengthAndTheLowestBitWins) {
  struct Case {
    bool rules;
    uint16_t now, before;
    uint8_t light, middle, heavy;  // the counts before this run's press
    int strength;                  // -1: no start
  };
  for (const Case& c : {Case{false, 0x0010, 0, 4, 0, 0, 0}, Case{false, 0x0010, 0, 3, 0, 0, -1},
                        Case{true, 0x0010, 0, 2, 0, 0, 0}, Case{false, 0x0030, 0, 4, 4, 0, 0},
                        Case{false, 0x0030, 0, 0, 4, 0, 1}, Case{false, 0x0040, 0, 9, 9, 4, 2},
                        Case{false, 0x0010, 0x0010, 9, 0, 0, -1},  // held, not newly pressed
                        Case{false, 0x0020, 0, 9, 0, 0, -1}}) {   // the full counter's bit not pressed
    AlternativeRules(c.rules);
    PutU8(kPlayer + 0x03, 0);
    // A latch left over from an earlier case would keep the move from being recorded at +0x16A.
    PutU8(kPlayer + 0x16D, 0);
    PutU8(kPlayer + 0x16A, 0x55);
    Counts(c.light, c.middle, c.heavy);
    Run(c.now, c.before);
    EXPECT_EQ(U16(kPlayer + 0x94), uint16_t(c.now & ~c.before));
    if (c.strength < 0) {
      EXPECT_EQ(U8(kPlayer + 0x03), 0) << c.now;
      EXPECT_EQ(U8(kPlayer + 0x16A), 0x55);
      EXPECT_EQ(arc().DL(0), 0u);
    } else {
      EXPECT_EQ(U8(kPlayer + 0x03), 12) << c.now;
      EXPECT_EQ(U8(kPlayer + 0x98), c.strength) << c.now;
      EXPECT_EQ(U8(kPlayer + 0x16B), c.strength);
      EXPECT_EQ(arc().DL(0), 0xFFFFFFFFu);
    }
  }
}

// The refused move is recorded before the latch is set, which is why +0x16A holds 2 after the
// first run. In the second run the latch is already up, so the 8 put there by the test survives.
TEST_F(F3Presses, RefusedMoveTwoGoesToTheLatchRoutine) {
  refused_ = 1;
  PutU8(kPlayer + 0x169, 1);
  Counts(4, 0, 0);
  Run(0x0010, 0);
  EXPECT_EQ(U8(kPlayer + 0x16A), 2);
  EXPECT_EQ(U8(kPlayer + 0x16D), 1);  // set by the latch routine
  EXPECT_EQ(U8(kPlayer + 0x03), 0);
  EXPECT_EQ(arc().DL(0), 0u);
  PutU8(kPlayer + 0x16A, 8);  // the latch stands: nothing more is recorded
  Counts(4, 0, 0);
  Run(0x0010, 0);
  EXPECT_EQ(U8(kPlayer + 0x16A), 8);
}

// The buffered start, each starter a stub that answers as the starters do.
class F3Buffered : public F3Decisions {
 protected:
  void SetUp() override {
    F3Decisions::SetUp();
    for (uint32_t start : {addr::F3_StartMove0, addr::F3_StartMove2, addr::F3_StartMove4, addr::F3_StartMove6,
                           addr::F3_StartMove8, addr::F3_StartComboMove}) {
      // A plain stub would leave D0 and the flags as they were. These give the starters' answer of
      // -1, so the test can tell that the buffered start returns its own 1 and not the starter's
      // value.
      Stub(start, [](vela::PPCContext&, uint8_t* b) {
        guest::Arc arc(b);
        arc.SetDL(0, 0xFFFFFFFFu);
        arc.SetFR(-1);
      });
    }
  }
};

// Nothing happens unless +0x169 is set. With the version byte set, moves 8 and 0x0C both go to the
// starter of move 2. Otherwise the latched number picks the starter, and strength 2 goes to the
// byte that starter reads, or into D0 for move 2. A refusal ends after the check.
TEST_F(F3Buffered, LatchedMoveStartsThroughItsStarterWithTheLatchedStrength) {
  struct Case {
    uint8_t flag169, version, move;
    int32_t refused;
    std::vector<uint32_t> calls;
    uint32_t strength_byte;  // 0: none; 1: D0.b
  };
  // A marker that matches none of the offsets 0x88, 0xB2 and 0xBF, so in these cases the loop
  // below expects the three bytes to be untouched.
  const uint32_t kD0 = 1;
  for (const Case& c : std::vector<Case>{
           {0, 0, 4, 0, {}, 0},
           {1, 0, 8, 0, {addr::VezovRosterValueHook, addr::F3_StartMove8}, 0},
           {1, 0, 8, 1, {addr::VezovRosterValueHook}, 0},
           {1, 1, 8, 0, {addr::Player_VersionRuleCheckEntry, addr::F3_StartMove2}, kD0},
           {1, 0, 0, 0, {addr::Player_VersionRuleCheckEntry, addr::F3_StartMove0}, 0x88},
           {1, 0, 0x0A, 0, {addr::Player_VersionRuleCheckEntry, addr::F3_StartComboMove}, 0},
           {1, 0, 0x0C, 0, {addr::Player_VersionRuleCheckEntry, addr::F3_StartComboMove}, 0},
           {1, 1, 0x0C, 0, {addr::Player_VersionRuleCheckEntry, addr::F3_StartMove2}, kD0},
           {1, 0, 6, 0, {addr::Player_VersionRuleCheckEntry, addr::F3_StartMove6}, 0xBF},
           {1, 0, 4, 0, {addr::Player_VersionRuleCheckEntry, addr::F3_StartMove4}, 0xB2},
           {1, 0, 2, 0, {addr::Player_VersionRuleCheckEntry, addr::F3_StartMove2}, kD0},
           {1, 0, 4, 1, {addr::Player_VersionRuleCheckEntry}, 0}}) {
    refused_ = c.refused;
    PutU8(kPlayer + 0x169, c.flag169);
    PutU8(kPlayer + 0x3B6, c.version);
    PutU8(kPlayer + 0x16A, c.move);
    PutU8(kPlayer + 0x16B, 2);
    PutU8(kPlayer + 0x86, 0x55);
    for (uint32_t b : {0x88u, 0xB2u, 0xBFu}) PutU8(kPlayer + b, 0x33);
    // The low byte starts at 0, so the 2 that move 2's starter sees must have been loaded from
    // +0x16B.
    arc().SetDL(0, 0x12345600);
    Call(addr::F3_StartBufferedMove);
    EXPECT_EQ(Called(), c.calls) << int(c.move) << " " << int(c.version);
    // Two recorded calls mean a permission check followed by a starter; one call is a refusal and
    // none means that nothing was pending.
    const bool started = c.calls.size() == 2;
    EXPECT_EQ(arc().DL(0), started ? 1u : 0u) << int(c.move);
    EXPECT_EQ(arc().FR(), started ? 1 : 0);
    EXPECT_EQ(arc().FA(), 0);
    // Move 8 through the meter's check keeps +0x86 for its starter; the others get the latched number.
    const bool by_number = started && !(c.move == 8 && c.version == 0);
    EXPECT_EQ(U8(kPlayer + 0x86), by_number ? c.move : 0x55) << int(c.move);
    for (uint32_t b : {0x88u, 0xB2u, 0xBFu}) EXPECT_EQ(U8(kPlayer + b), b == c.strength_byte ? 2 : 0x33);
    if (c.strength_byte == kD0) EXPECT_EQ(Only(addr::F3_StartMove2).d[0] & 0xFF, 2u);
  }
}

}  // namespace
}  // namespace pugil::testing
