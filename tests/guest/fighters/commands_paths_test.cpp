// The recogniser's direction paths, rising button windows, catches, reach-tested buttons, air combinations
// and gated check lists, on file F14's records: the path index of the first step and of a pair, codes read
// at the path index, the up bit, a window that runs out before the stick is read, a window of 0 that lasts
// 256 frames, the strengths a rising window still takes, the catch and its miss start, the record and latch
// of a refused completion.
#include <gtest/gtest.h>

#include <cstdint>
#include <tuple>
#include <vector>

#include "tests/guest/fighters/commands_test_support.h"

namespace pugil::testing::commands_paths_test {

namespace addr = guest::addr;

using Paths = F14CommandTest;

// The first step turns the starting direction into an even path index: 1, 2, 8 and 4 give 0, 2, 4
// and 6. The gap between them leaves room for the pair step to add one. The alternative throw
// starts on the diagonals instead, 5 giving 0 and 6 giving 2.
TEST_F(Paths, FirstStepStoresThePathIndexOfTheCodeAndLoadsTheWindow) {
  struct Case {
    bool rules;
    // Offsets of the step byte and the path index in the player. Their order is not the same in
    // all commands: the super throw keeps its index after the step byte, the two throws keep it
    // before.
    uint32_t step, state, index;
    uint8_t code;
    uint8_t want_state, want_index;
  };
  for (const Case& c : {Case{false, addr::F14_SuperThrowCmdStep1, 0x9E, 0x9F, 1, 2, 0},
                        Case{false, addr::F14_SuperThrowCmdStep1, 0x9E, 0x9F, 2, 2, 2},
                        Case{false, addr::F14_SuperThrowCmdStep1, 0x9E, 0x9F, 8, 2, 4},
                        Case{false, addr::F14_SuperThrowCmdStep1, 0x9E, 0x9F, 4, 2, 6},
                        Case{true, addr::F14_SuperThrowCmdStep1, 0x9E, 0x9F, 2, 2, 2},
                        Case{true, addr::F14_SuperThrowCmdStep1, 0x9E, 0x9F, 8, 0, 0x55},  // only right or left
                        Case{true, addr::F14_SuperThrowCmdStep1, 0x9E, 0x9F, 4, 0, 0x55},
                        Case{false, addr::F14_SuperThrowCmdStep1, 0x9E, 0x9F, 5, 0, 0x55},  // a diagonal waits
                        Case{true, addr::F14_ThrowAltCmdStep1, 0xA5, 0xA4, 5, 2, 0},
                        Case{true, addr::F14_ThrowAltCmdStep1, 0xA5, 0xA4, 6, 2, 2},
                        Case{true, addr::F14_ThrowAltCmdStep1, 0xA5, 0xA4, 4, 0, 0x55},
                        Case{true, addr::F14_ThrowCmdStep1, 0x92, 0x91, 4, 2, 6},
                        Case{false, addr::F14_ThrowCmdStep1, 0x92, 0x91, 8, 2, 4}}) {
    AlternativeRules(c.rules);
    PutU8(kPlayer + c.state, 0);
    // A marker no path index can equal, so a refused code shows that the index was left alone and
    // not set to 0.
    PutU8(kPlayer + c.index, 0x55);
    Code(c.code);
    Call(c.step);
    EXPECT_EQ(U8(kPlayer + c.state), c.want_state) << std::hex << c.step << " " << int(c.code);
    EXPECT_EQ(U8(kPlayer + c.index), c.want_index) << std::hex << c.step << " " << int(c.code);
  }
}

TEST_F(Paths, FirstStepResetsOnTheNeutralStickAndTheLeapOnEveryCodeButForward) {
  PutU8(kPlayer + 0x92, 0x33);  // a stray state the reset clears
  Code(0);
  Call(addr::F14_ThrowCmdStep1);
  EXPECT_EQ(U8(kPlayer + 0x92), 0);
  EXPECT_EQ(arc().DL(0), 0u);  // the reset answers 0
  EXPECT_EQ(arc().FR(), 0);

  // The code is compared whole: 6 and 10 both contain the forward bit 2 and still reset the leap.
  for (uint8_t code : {0, 1, 4, 6, 10}) {
    PutU8(kPlayer + 0x8D, 0x33);
    Code(code);
    Call(addr::F14_LeapCmdStep1);
    EXPECT_EQ(U8(kPlayer + 0x8D), 0) << int(code);
  }
  PutU16(kPlayer + 0x390, 0x0002);  // the leap reads the facing-relative word only
  PutU16(kPlayer + 0x3A4, 0x0002);
  // Cleared first, so that the 9 found afterwards must have been loaded by the step.
  PutU8(kPlayer + 0x8E, 0);
  Call(addr::F14_LeapCmdStep1);
  EXPECT_EQ(U8(kPlayer + 0x8D), 2);
  EXPECT_EQ(U8(kPlayer + 0x8E), 9);
  PutU8(kPlayer + 0x8D, 0);
  // The plain stick word now says 1 while the facing-relative word still says 2, and the step
  // advances all the same.
  PutU16(kPlayer + 0x390, 0x0001);
  Call(addr::F14_LeapCmdStep1);
  EXPECT_EQ(U8(kPlayer + 0x8D), 2);
}

TEST_F(Paths, PairStepAddsOneForTheSecondCodeOfThePair) {
  struct Case {
    bool rules;
    uint8_t index, code;
    uint8_t want_state, want_index;
  };
  // The path index selects two neighbouring codes, and the one matched decides whether the index
  // stays even. On path 4, code 9 keeps 4 and code 10 makes it 5. Code 5 belongs to path 0, so on
  // path 4 it waits and leaves the index alone.
  for (const Case& c : {Case{false, 0, 5, 4, 0}, Case{false, 0, 4, 4, 1}, Case{false, 4, 9, 4, 4},
                        Case{false, 4, 10, 4, 5}, Case{false, 6, 6, 4, 7}, Case{false, 4, 5, 2, 4},
                        Case{false, 0, 0, 2, 0}, Case{true, 2, 6, 4, 2}, Case{true, 2, 4, 4, 3}}) {
    AlternativeRules(c.rules);
    PutU8(kPlayer + 0x9E, 2);
    PutU8(kPlayer + 0x9F, c.index);
    // A start value that tells the two outcomes apart: a match replaces it with a new window,
    // while a wait counts it down by one.
    PutU8(kPlayer + 0xA0, 5);
    Code(c.code);
    Call(addr::F14_SuperThrowCmdStep2);
    EXPECT_EQ(U8(kPlayer + 0x9E), c.want_state) << int(c.index) << " " << int(c.code);
    EXPECT_EQ(U8(kPlayer + 0x9F), c.want_index) << int(c.index) << " " << int(c.code);
    EXPECT_EQ(U8(kPlayer + 0xA0), c.want_state == 4 ? 17 : 4);  // 9 + 8 loaded, or counted down
  }
}

TEST_F(Paths, WindowRunsOutBeforeTheStickIsReadAndAWindowOfZeroLasts256Frames) {
  PutU8(kPlayer + 0x92, 2);
  // The timer is counted before the stick is looked at, so 1 becomes 0 and the command resets
  // although the right code is there. A window of n therefore gives n - 1 frames in which a code
  // is still taken.
  PutU8(kPlayer + 0x93, 1);
  Code(4);  // the code of the pair, too late
  Call(addr::F14_ThrowCmdStep2);
  EXPECT_EQ(U8(kPlayer + 0x92), 0);
  EXPECT_EQ(U8(kPlayer + 0x93), 0);

  PutU8(kPlayer + 0x92, 4);
  PutU8(kPlayer + 0x93, 0);
  Code(1);  // a wrong code waits
  // The count comes before the test for 0, so a window of 0 first wraps to 255. After 255 calls it
  // stands at 1, and the 256th call brings it to 0 and resets the command.
  for (int frame = 1; frame < 256; ++frame) {
    Call(addr::F14_ThrowCmdStep3);
    ASSERT_EQ(U8(kPlayer + 0x92), 4) << frame;
  }
  Call(addr::F14_ThrowCmdStep3);
  EXPECT_EQ(U8(kPlayer + 0x92), 0);
}

TEST_F(Paths, SingleStepReadsItsCodeAtThePathIndex) {
  struct Case {
    uint8_t index, code;
    bool advances;
  };
  // The index the pair step left, even or odd, picks the code wanted here: 6 at index 0 and 4 at
  // index 1. Code 14 holds both bits of 6 and is still refused, so this is an equality test and
  // not a bit test.
  for (const Case& c : {Case{0, 6, true}, Case{1, 4, true}, Case{0, 4, false}, Case{1, 6, false},
                        Case{0, 0, false}, Case{0, 14, false}}) {
    PutU8(kPlayer + 0x92, 4);
    PutU8(kPlayer + 0x91, c.index);
    PutU8(kPlayer + 0x93, 5);
    Code(c.code);
    Call(addr::F14_ThrowCmdStep3);
    EXPECT_EQ(U8(kPlayer + 0x92), c.advances ? 6 : 4) << int(c.index) << " " << int(c.code);
    EXPECT_EQ(U8(kPlayer + 0x93), c.advances ? 9 : 4);
    EXPECT_EQ(U8(kPlayer + 0x91), c.index);  // a single step keeps the path index
  }
}

// A single step compares the stick with its code without going through D0, on a match as on a miss, and a
// neutral stick waits even where the table's code is 0.
TEST_F(Paths, SingleStepLeavesD0AndANeutralStickNeverMatchesACodeOfZero) {
  struct Case {
    uint8_t index, code;
    bool advances;
  };
  // Puts a 0 into the table entry for path index 2. A plain comparison would then match the
  // neutral stick, so the step has to turn the neutral stick away before it compares.
  PutU8(0x83A30F9C + 2, 0);
  for (const Case& c : {Case{2, 0, false}, Case{2, 6, false}, Case{0, 6, true}, Case{0, 4, false}}) {
    PutU8(kPlayer + 0x92, 4);
    PutU8(kPlayer + 0x91, c.index);
    PutU8(kPlayer + 0x93, 5);
    Code(c.code);
    arc().SetDL(0, 0xDEADBEEFu);
    Call(addr::F14_ThrowCmdStep3);
    EXPECT_EQ(U8(kPlayer + 0x92), c.advances ? 6 : 4) << int(c.index) << " " << int(c.code);
    // Checked on the misses alone, since a match goes on to load the next window. A caller that
    // reads D0 after a wait finds what it held before the call.
    if (!c.advances) EXPECT_EQ(arc().DL(0), 0xDEADBEEFu) << int(c.index) << " " << int(c.code);
    if (!c.advances) EXPECT_TRUE(Called().empty());
  }
  // The fixed codes of the leap and F17's steps leave D0 as well.
  for (auto [step, state, value] : {std::tuple{addr::F14_LeapCmdStep2, 0x8Du, uint8_t(2)},
                                    {addr::F17_RepeatRushCmd_Stick5, 0x90u, uint8_t(2)}}) {
    PutU8(kPlayer + state, value);
    PutU8(kPlayer + state + 1, 5);
    // Code 1 is wrong for both steps, so each counts its window and stays where it is.
    Code(1);
    arc().SetDL(0, 0xDEADBEEFu);
    Call(step);
    EXPECT_EQ(arc().DL(0), 0xDEADBEEFu) << std::hex << step;
    EXPECT_EQ(U8(kPlayer + state), value) << std::hex << step;
  }
}

TEST_F(Paths, SuperThrowSkipsItsFourthStepUnderTheAlternativeRules) {
  for (bool rules : {false, true}) {
    AlternativeRules(rules);
    PutU8(kPlayer + 0x9E, 4);
    PutU8(kPlayer + 0x9F, 0);
    PutU8(kPlayer + 0xA0, 5);
    Code(4);
    Call(addr::F14_SuperThrowCmdStep3);
    // Step bytes rise by two for each step, so 4 to 8 passes over the fourth step and 4 to 6
    // enters it.
    EXPECT_EQ(U8(kPlayer + 0x9E), rules ? 8 : 6);
  }
  AlternativeRules(true);  // the sixth step reads the table of the alternative rules
  // The path index is not written again here, so this step runs on what the loop left at 0x9F.
  PutU8(kPlayer + 0x9E, 10);
  PutU8(kPlayer + 0xA0, 5);
  Code(9);
  Call(addr::F14_SuperThrowCmdStep6);
  EXPECT_EQ(U8(kPlayer + 0x9E), 12);
}

TEST_F(Paths, UpBitEndsTheLastStepsThatTakeIt) {
  struct Case {
    uint32_t step, state, index, timer;
    bool rules;
    uint8_t code;
    bool ends;
  };
  // Where the up bit is taken, the other bits do not matter: 8, 9 and 10 all end the step.
  // Elsewhere the code must match exactly, so 10 does not end the throw's fourth step, though it
  // contains the 2 that does.
  for (const Case& c : {Case{addr::F14_SuperThrowCmdStep8, 0x9E, 0x9F, 0xA0, true, 10, true},
                        Case{addr::F14_SuperThrowCmdStep8, 0x9E, 0x9F, 0xA0, true, 8, true},
                        Case{addr::F14_SuperThrowCmdStep8, 0x9E, 0x9F, 0xA0, false, 10, false},
                        Case{addr::F14_SuperThrowCmdStep8, 0x9E, 0x9F, 0xA0, false, 4, true},
                        Case{addr::F14_ThrowAltCmdStep4, 0xA5, 0xA4, 0xA6, true, 9, true},
                        Case{addr::F14_ThrowAltCmdStep4, 0xA5, 0xA4, 0xA6, true, 1, false},
                        Case{addr::F14_ThrowCmdStep4, 0x92, 0x91, 0x93, true, 10, false},
                        Case{addr::F14_ThrowCmdStep4, 0x92, 0x91, 0x93, true, 2, true}}) {
    AlternativeRules(c.rules);
    // The step byte is twice the number of steps already done: 14 for the eighth step of the super
    // throw and 6 for the fourth step of the throws.
    const uint8_t state = c.state == 0x9E ? 14 : 6;
    PutU8(kPlayer + c.state, state);
    PutU8(kPlayer + c.index, 0);
    PutU8(kPlayer + c.timer, 5);
    Code(c.code);
    // A step that ends can run its button step within the same call. With no button pressed
    // nothing completes there, and the step byte shows the advance alone.
    pressed_ = 0;
    Call(c.step);
    EXPECT_EQ(U8(kPlayer + c.state), c.ends ? state + 2 : state) << std::hex << c.step << " " << int(c.code);
  }
}

TEST_F(Paths, LastStepOpensTheButtonWindowAndRunsTheButtonStepAtOnce) {
  // The super throw: a window of 18, counted by its button step in the same frame.
  PutU8(kPlayer + 0x9E, 14);
  PutU8(kPlayer + 0xA0, 5);
  Code(4);
  Call(addr::F14_SuperThrowCmdStep8);
  EXPECT_EQ(U8(kPlayer + 0x9E), 16);
  EXPECT_EQ(U8(kPlayer + 0xA0), 17);
  // The release test is asked after the press test has found nothing, so both calls appear when no
  // button is down.
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::Player_TestNewPress, addr::Player_TestNewRelease}));

  // The throw: a window of 0, counted up by its button step.
  PutU8(kPlayer + 0x92, 6);
  // A leftover count that must not survive: the window restarts at 0, and the button step run in
  // the same call brings it to 1.
  PutU8(kPlayer + 0x93, 5);
  Code(2);
  Call(addr::F14_ThrowCmdStep4);
  EXPECT_EQ(U8(kPlayer + 0x92), 8);
  EXPECT_EQ(U8(kPlayer + 0x93), 1);

  // The leap: a window of 12 and the buttons tested by the step itself.
  Stub(addr::F14_LeapCmdButton);
  PutU8(kPlayer + 0x8D, 4);
  PutU8(kPlayer + 0x8E, 5);
  Code(6);
  pressed_ = 0x0020;
  Call(addr::F14_LeapCmdStep3);
  EXPECT_EQ(U8(kPlayer + 0x8D), 6);
  EXPECT_EQ(U8(kPlayer + 0x8E), 12);
  // The leap hands its buttons on in the low word of D0. Its window still reads 12, not 11,
  // because no button step has counted it in this frame.
  EXPECT_EQ(Only(addr::F14_LeapCmdButton).d[0] & 0xFFFF, 0x0020u);
}

TEST_F(Paths, RisingWindowTakesEachStrengthOnlyUpToItsLastFrame) {
  struct Case {
    uint8_t window;
    uint16_t buttons;
    int strength;  // -1: none
    uint8_t after;
  };
  Stub(addr::F14_ThrowStart);
  // Light 0x0010 is looked at first and gives 0 at any count tried up to 13, then 0x0020 gives 2
  // up to 10, then 0x0040 gives 4 up to 8. At 9, 0x0060 therefore gives 2, while 0x0040 alone
  // gives nothing.
  for (const Case& c : {Case{0, 0x0070, 0, 0}, Case{13, 0x0050, 0, 13}, Case{10, 0x0020, 2, 10},
                        Case{11, 0x0020, -1, 11}, Case{8, 0x0040, 4, 8}, Case{9, 0x0040, -1, 9},
                        Case{10, 0x0040, -1, 10}, Case{9, 0x0060, 2, 9}, Case{12, 0x0000, -1, 13},
                        Case{3, 0x0000, -1, 4}}) {
    PutU8(kPlayer + 0x92, 8);
    PutU8(kPlayer + 0x93, c.window);
    pressed_ = c.buttons;
    Call(addr::F14_ThrowCmdButton);
    const auto starts = CallsTo(addr::F14_ThrowStart);
    // An ASSERT, because the next line reads the first element and must not be reached with an
    // empty list.
    ASSERT_EQ(starts.size(), c.strength < 0 ? 0u : 1u) << int(c.window) << " " << c.buttons;
    if (c.strength >= 0) EXPECT_EQ(starts[0].d[6], uint32_t(c.strength));
    // The window rises only in a frame without a press: 12 becomes 13 with no button, but a press
    // that comes too late for its strength leaves 11 at 11.
    EXPECT_EQ(U8(kPlayer + 0x93), c.after) << int(c.window) << " " << c.buttons;
    EXPECT_EQ(U8(kPlayer + 0x92), 8);
  }
  // A released button counts as pressed; the window's fourteenth count resets the command.
  pressed_ = 0;
  released_ = 0x0010;
  PutU8(kPlayer + 0x93, 12);
  Call(addr::F14_ThrowCmdButton);
  EXPECT_EQ(Only(addr::F14_ThrowStart).d[6], 0u);
  released_ = 0;
  // The light button is accepted at 13, so the reset comes one count later: 13 rises to 14, the
  // step byte is cleared and the answer is 0.
  PutU8(kPlayer + 0x93, 13);
  Call(addr::F14_ThrowCmdButton);
  EXPECT_EQ(U8(kPlayer + 0x93), 14);
  EXPECT_EQ(U8(kPlayer + 0x92), 0);
  EXPECT_EQ(arc().DL(0), 0u);
}

TEST_F(Paths, HeavyAloneLateKeepsTheThrowWaitingWithoutEnd) {
  PutU8(kPlayer + 0x92, 8);
  PutU8(kPlayer + 0x93, 9);
  pressed_ = 0x0040;
  // Each call reports the same new press. At 9 it is too late for 0x0040, and a frame with a press
  // is not counted, so the window never gets to the 14 that would reset the command.
  for (int frame = 0; frame < 40; ++frame) Call(addr::F14_ThrowCmdButton);
  EXPECT_EQ(U8(kPlayer + 0x92), 8);
  EXPECT_EQ(U8(kPlayer + 0x93), 9);
}

TEST_F(Paths, CatchStartsTheThrowAndTheMissStartsItsOtherFormUnderTheAlternativeRules) {
  struct Case {
    bool rules;
    int32_t caught;
    uint32_t start;  // 0: nothing started, the window counted
  };
  StubAll({addr::F14_ThrowBegin, addr::F14_ThrowMissBegin});
  // A catch starts the throw under both rule sets. A miss starts something under the alternative
  // rules alone. Under the standard rules the command stays open, its window rising from 3 to 4,
  // so a later frame may still catch.
  for (const Case& c : {Case{false, 1, addr::F14_ThrowBegin}, Case{true, 1, addr::F14_ThrowBegin},
                        Case{true, 0, addr::F14_ThrowMissBegin}, Case{false, 0, 0}}) {
    AlternativeRules(c.rules);
    caught_ = c.caught;
    // The latch has to be clear for the record at 0x16A and 0x16B to be written. The refusal test
    // below shows a set latch keeping the older record.
    PutU8(kPlayer + 0x16D, 0);
    PutU8(kPlayer + 0xA7, 7);
    PutU8(kPlayer + 0x93, 3);
    PutU8(kPlayer + 0x8B, 0x55);
    arc().SetDL(6, 2);
    Call(addr::F14_ThrowStart);
    EXPECT_EQ(U8(kPlayer + 0x94), 2);
    EXPECT_EQ(U8(kPlayer + 0x16A), 4);
    EXPECT_EQ(U8(kPlayer + 0x16B), 2);
    EXPECT_EQ(CallsTo(addr::Player_GrabReachCheck).at(0).d[0], 3u);
    if (c.start != 0) {
      EXPECT_EQ(Called().back(), c.start);
      EXPECT_EQ(U8(kPlayer + 0x93), 3);
    } else {
      EXPECT_EQ(U8(kPlayer + 0x93), 4);
      EXPECT_EQ(arc().DL(0), 0u);
    }
    const bool caught = c.start == addr::F14_ThrowBegin;
    // The strength is copied to 0x95 on a catch and not on a miss, while 0x94 receives it in both
    // cases.
    EXPECT_EQ(U8(kPlayer + 0x95), caught ? 2 : 0);
    EXPECT_EQ(U8(kPlayer + 0x8B), caught ? 4 : 0x55);
    // Two conditions together clear this byte, a catch and the alternative rules. In the other
    // three cases the 7 stays.
    EXPECT_EQ(U8(kPlayer + 0xA7), caught && c.rules ? 0 : 7);
    // Cleared for the next pass, since the routine does not touch this byte on a miss and the 2 of
    // an earlier catch would remain.
    PutU8(kPlayer + 0x95, 0);
  }
}

TEST_F(Paths, RefusedThrowLatchesOnceAndCountsTheThrowWindowToItsReset) {
  refused_ = 1;
  PutU8(kPlayer + 0x169, 1);
  PutU8(kPlayer + 0x93, 12);
  PutU8(kPlayer + 0x92, 8);
  arc().SetDL(6, 4);
  Call(addr::F14_ThrowStart);
  EXPECT_EQ(U8(kPlayer + 0x16D), 1);
  EXPECT_EQ(U8(kPlayer + 0x16B), 4);
  EXPECT_EQ(U8(kPlayer + 0x93), 13);
  // The refusal is decided before the reach check, so a refused throw never asks whether the
  // opponent is near. It still counts its window, from 12 to 13.
  EXPECT_TRUE(CallsTo(addr::Player_GrabReachCheck).empty());
  arc().SetDL(6, 0);  // a second completion of the frame records nothing
  Call(addr::F14_ThrowStart);
  EXPECT_EQ(U8(kPlayer + 0x16B), 4);
  // The latch guards the record at 0x16B but not this byte: the second completion stores its own
  // strength 0 over the 4 of the first.
  EXPECT_EQ(U8(kPlayer + 0x94), 0);
  EXPECT_EQ(U8(kPlayer + 0x93), 14);
  EXPECT_EQ(U8(kPlayer + 0x92), 0);  // counted to 14: the throw command resets
}

TEST_F(Paths, ReachButtonsRecordTheIndexStrengthAndStartOnlyInReach) {
  struct Case {
    uint16_t buttons;
    int32_t refused, reach;
    uint8_t strength;
    bool starts;
  };
  Stub(addr::F14_SuperThrowStart);
  // Strength is an index here, 0, 1 or 2, not the 0, 2 and 4 of the throw. The lowest button wins
  // again, so 0x0050 gives 0 and 0x0060 gives 1. Strength and record are stored even when the
  // reach check fails or the move is refused.
  for (const Case& c : {Case{0x0010, 0, 1, 0, true}, Case{0x0050, 0, 1, 0, true}, Case{0x0020, 0, 1, 1, true},
                        Case{0x0040, 0, 1, 2, true}, Case{0x0060, 0, 0, 1, false},
                        Case{0x0040, 1, 1, 2, false}}) {
    refused_ = c.refused;
    reach_ = c.reach;
    PutU8(kPlayer + 0x16D, 0);
    PutU8(kPlayer + 0x169, 1);
    PutU8(kPlayer + 0x9E, 16);
    PutU8(kPlayer + 0xA0, 5);
    pressed_ = c.buttons;
    Call(addr::F14_SuperThrowCmdButton);
    EXPECT_EQ(U8(kPlayer + 0xA1), c.strength) << c.buttons;
    EXPECT_EQ(U8(kPlayer + 0x16A), 6);
    EXPECT_EQ(U8(kPlayer + 0x16B), c.strength);
    EXPECT_EQ(U8(kPlayer + 0x16D), c.refused ? 1 : 0);
    EXPECT_EQ(CallsTo(addr::F14_SuperThrowStart).size(), c.starts ? 1u : 0u) << c.buttons;
    EXPECT_EQ(CallsTo(addr::Player_ReachCheckIfAllowed).size(), c.refused ? 0u : 1u);
    if (!c.refused) EXPECT_EQ(Only(addr::Player_ReachCheckIfAllowed).d[0], 4u);
    if (!c.starts) EXPECT_EQ(arc().DL(0), 0u);
    EXPECT_EQ(U8(kPlayer + 0x9E), 16);  // a refusal or a miss stays in the button step
    // This window falls and is counted before the buttons are looked at, so it goes from 5 to 4
    // whatever the outcome.
    EXPECT_EQ(U8(kPlayer + 0xA0), 4);
  }
  PutU8(kPlayer + 0xA0, 1);  // the window runs out before the buttons are asked
  Call(addr::F14_SuperThrowCmdButton);
  EXPECT_EQ(U8(kPlayer + 0x9E), 0);
  EXPECT_TRUE(CallsTo(addr::Player_TestNewPress).empty());
}

TEST_F(Paths, AirCombinationNeedsHeightAndARisingOrLevelFlight) {
  struct Case {
    uint8_t airborne;
    uint16_t height;
    int16_t velocity;
    bool starts;
  };
  Stub(addr::F14_AirDiveStart);
  // All three conditions must hold. Height 0x38 is the lowest that passes and 0x37 fails, a
  // velocity of 0 still counts as level, and -1 is already falling. The buttons are a full set in
  // each case, so they never decide the result.
  for (const Case& c : {Case{1, 0x38, 0, true}, Case{1, 0x90, 0x200, true}, Case{1, 0x37, 0x100, false},
                        Case{0, 0x90, 0x100, false}, Case{1, 0x90, -1, false}}) {
    PutU8(kPlayer + 0x181, c.airborne);
    PutU16(kPlayer + 0x0C, c.height);
    PutU16(kPlayer + 0x3E, uint16_t(c.velocity));
    PutU16(kPlayer + 0x390, 0x0070);
    PutU16(kPlayer + 0x392, 0x0000);
    PutU8(kPlayer + 0x8B, 0x55);
    Call(addr::F14_AirDiveCheck);
    EXPECT_EQ(CallsTo(addr::F14_AirDiveStart).size(), c.starts ? 1u : 0u) << c.height << " " << c.velocity;
    EXPECT_EQ(U8(kPlayer + 0x8B), c.starts ? 2 : 0x55);
  }
}

TEST_F(Paths, AirCombinationTakesExactlyItsSetsPressedOrReleased) {
  struct Case {
    bool rules;
    uint16_t now, before;
    bool starts;
  };
  Stub(addr::F14_AirDiveStart);
  PutU8(kPlayer + 0x181, 1);
  PutU16(kPlayer + 0x0C, 0x60);
  // The standard rules take 0x0070 alone, the alternative ones a matching pair such as 0x0110,
  // 0x0220 or 0x0440. An extra button spoils a set, as 0x0170 shows, while stick bits are ignored.
  // A set also fails when part of it was already held, or when it is half pressed and half
  // released.
  for (const Case& c : {Case{false, 0x0070, 0x0000, true}, Case{false, 0x0073, 0x0000, true},  // the stick aside
                        Case{false, 0x0170, 0x0000, false}, Case{false, 0x0110, 0x0000, false},
                        Case{true, 0x0110, 0x0000, true}, Case{true, 0x0440, 0x0000, true},
                        Case{true, 0x0120, 0x0000, false}, Case{false, 0x0000, 0x0070, true},
                        Case{true, 0x0000, 0x0220, true}, Case{false, 0x0070, 0x0010, false},
                        Case{false, 0x0010, 0x0060, false}}) {
    AlternativeRules(c.rules);
    PutU16(kPlayer + 0x390, c.now);
    PutU16(kPlayer + 0x392, c.before);
    Call(addr::F14_AirDiveCheck);
    EXPECT_EQ(CallsTo(addr::F14_AirDiveStart).size(), c.starts ? 1u : 0u) << std::hex << c.now << " " << c.before;
  }
  // The last case left the standard rules in force, so 0x0070 is a full set and the refusal alone
  // stops the start. Unlike the throw, this check sets no latch when refused, which the memory
  // comparison confirms.
  refused_ = 1;  // a refusal records nothing
  PutU16(kPlayer + 0x390, 0x0070);
  PutU16(kPlayer + 0x392, 0);
  PutU8(kPlayer + 0x8B, 0x55);
  const MemorySnapshot before = Snapshot();
  Call(addr::F14_AirDiveCheck);
  EXPECT_EQ(Called(), std::vector<uint32_t>{addr::Player_VersionRuleCheckB});
  ExpectOnlyWrote(before, {{0x83CD52A0u, 0x60}});
}

TEST_F(Paths, CheckListGatesItsStubsByTheRulesAndAWorkRamWord) {
  StubAll({addr::F14_SuperThrowCmdRun, addr::F14_ThrowAltCmdRun, addr::F14_ThrowCmdRun, addr::F14_LeapCmdRun,
           addr::F14_AirDiveCheck});
  PutU8(kPlayer + 0x16D, 1);
  Call(addr::F14_CheckList);
  EXPECT_EQ(U8(kPlayer + 0x16D), 0);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::F14_SuperThrowCmdRun, addr::F14_ThrowCmdRun,
                                             addr::F14_LeapCmdRun, addr::F14_AirDiveCheck}));
  AlternativeRules(true);
  // Under the alternative rules the value 0x1F takes the leap out of the list, while the
  // alternative throw comes in. With 0x11F the low byte is the same but the leap runs again, which
  // makes five calls.
  PutU16(kRam + 0x480, 0x1F);
  Call(addr::F14_CheckList);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::F14_SuperThrowCmdRun, addr::F14_ThrowAltCmdRun,
                                             addr::F14_ThrowCmdRun, addr::F14_AirDiveCheck}));
  PutU16(kRam + 0x480, 0x11F);  // the whole word is compared
  Call(addr::F14_CheckList);
  EXPECT_EQ(Called().size(), 5u);
}

TEST_F(Paths, FixedWindowDrawsNothingAndTheDrawnOnesAddTheSideByte) {
  // A bonus of 2 that separates the kinds of window: a drawn one becomes 9 + 2 = 11, a fixed one
  // stays at 15 or 20.
  PutU8(kWindowBonus, 2);
  Call(addr::F14_ThrowAltCmdSetTimer);
  EXPECT_EQ(U8(kPlayer + 0xA6), 15);
  EXPECT_TRUE(CallsTo(addr::Arcade_RandomByte).empty());
  Call(addr::F14_SuperThrowCmdSetTimer);
  EXPECT_EQ(U8(kPlayer + 0xA0), 19);  // 9 + 2 + 8
  Call(addr::F14_ThrowCmdSetTimer);
  EXPECT_EQ(U8(kPlayer + 0x93), 11);
  // The throw changes from a drawn window to a fixed 15 here, and the leap takes a fixed 20.
  // Neither adds the side byte.
  AlternativeRules(true);
  Call(addr::F14_ThrowCmdSetTimer);
  EXPECT_EQ(U8(kPlayer + 0x93), 15);
  Call(addr::F14_LeapCmdSetTimer);
  EXPECT_EQ(U8(kPlayer + 0x8E), 20);
  EXPECT_TRUE(CallsTo(addr::Arcade_RandomByte).empty());
  Call(addr::F14_SuperThrowCmdSetTimer);  // the super throw draws under both rule sets
  EXPECT_EQ(U8(kPlayer + 0xA0), 19);
}

}  // namespace pugil::testing::commands_paths_test
