// File F19's commands (the hidden boss): the window loaders and starts against their tables, each command
// end to end through the check list (completes, misses its window by a frame, broken by a wrong code), the
// check list's order, super check and latch, the completions' strength, least window, linked objects and
// air starts, and the release of a buffered move.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/guest/fighters/commands_test_support.h"

namespace pugil::testing {
namespace commands_f19_test {

namespace addr = guest::addr;

// kBossAltVersion is a whole address and is written as it stands, while kCountWord is an offset
// that has to be added to kRam. The top bit of the kBossAltVersion byte lets the check list try
// the super command first.
inline constexpr uint32_t kBossAltVersion = 0x83CA6C88u, kCountWord = 0x594;
inline constexpr uint32_t kBufferedTable = 0x83A31F74u;

// The fixture stands in for the routines the commands call, and its stubs read the fields at the
// bottom when they are called. A test can therefore change an answer, such as refused_, after
// SetUp and between two calls.
class F19Commands : public CommandTest {
 protected:
  void SetUp() override {
    CommandTest::SetUp();
    // The button tests as the game's: the bits of the mask in D1.w newly pressed (or released).
    for (auto [routine, press] : {std::pair{addr::Player_TestNewPress, true}, {addr::Player_TestNewRelease, false}}) {
      Stub(routine, [this, press](vela::PPCContext&, uint8_t* b) {
        guest::Arc arc(b);
        const uint16_t now = U16(kPlayer + 0x390), before = U16(kPlayer + 0x392);
        // With 0x0040 held now and 0x0010 held the frame before, the press test finds 0x0040 and
        // the release test finds 0x0010, each cut down to the mask. Zero means no button of the
        // mask changed.
        const uint16_t found = uint16_t((press ? now & ~before : before & ~now) & arc.DW(1));
        arc.SetDL(0, found);
        arc.SetFA(0);
        arc.SetFR(int16_t(found));
      });
    }
    // The rule checks refuse what a case refuses, and a player already in a special move.
    for (auto [routine, refused] : {std::pair{addr::Player_VersionRuleCheckEntry, &refused_},
                                    {addr::Player_VersionRuleCheckB, &air_refused_},
                                    {addr::Player_FullMeterRuleCheck, &super_refused_}}) {
      // The pointer to the field is captured, not its value, so a later change of refused_,
      // air_refused_ or super_refused_ reaches the stub.
      Stub(routine, [this, refused](vela::PPCContext&, uint8_t* b) {
        guest::Arc arc(b);
        // The condition groups as (refused or already at 0x0C) ? 1 : 0. Because a started move
        // makes later checks refuse, a second command that completes in the same frame cannot
        // replace the first, and a test must zero +0x03 before it expects another start.
        const int32_t no = *refused != 0 || U8(kPlayer + 0x03) == 0x0C ? 1 : 0;
        arc.SetFR(no);
        arc.SetDL(1, uint32_t(no));
        arc.SetFA(0);
      });
    }
    Answer(addr::Player_CmdSeqRunFixedList, super_complete_);
    // The state byte goes up in twos while the table holds one handler per step, so state 4 takes
    // the third entry. The handlers have to stay in step order.
    PutTable(0x83A32024, {addr::F19_Cmd9E_Step0, addr::F19_Cmd9E_Step2, addr::F19_Cmd9E_Step4,
                          addr::F19_Cmd9E_Step6});
    PutTable(0x83A320AC, {addr::F19_Cmd90_Step0, addr::F19_Cmd90_Step2, addr::F19_Cmd90_Step4,
                          addr::F19_Cmd90_Step6});
    PutTable(0x83A3203C, {addr::F19_Cmd98_Step0, addr::F19_Cmd98_Step2, addr::F19_Cmd98_Step4,
                          addr::F19_Cmd98_Step6});
    PutTable(0x83A3205C, {addr::F19_CmdE0_Step0, addr::F19_CmdE0_Step2, addr::F19_CmdE0_Step4,
                          addr::F19_CmdE0_Step6, addr::F19_CmdE0_Step8, addr::F19_CmdE0_Step10});
    PutTable(0x83A3204C, {addr::F19_Cmd94_Step0, addr::F19_Cmd94_Step2, addr::F19_Cmd94_Step4,
                          addr::F19_Cmd94_Step6});
    // Move numbers also go up in twos, so recorded move 6 takes the fourth start in this table.
    PutTable(kBufferedTable, {addr::F19_StartBufferedMove0, addr::F19_StartBufferedMove2,
                              addr::F19_StartBufferedMove4, addr::F19_StartBufferedMove6,
                              addr::F19_StartBufferedMove8, addr::F19_StartBufferedMove10});
    // With the same value throughout a table, the drawn window does not depend on the random byte,
    // and the tests can count frames exactly.
    for (uint32_t table : {0x83A31DF8u, 0x83A31E18u, 0x83A31E38u, 0x83A31E58u, 0x83A31E78u}) {
      FillWindows(table, kWindow);
    }
  }
  // One frame of the check list: this stick code, these buttons held now and last frame.
  void Frame(uint16_t stick, uint16_t now = 0, uint16_t before = 0) {
    // The last frame's buttons default to none, so buttons passed only as now are newly pressed.
    // Passing them only as before makes them newly released.
    Stick(stick);
    PutU16(kPlayer + 0x390, now);
    PutU16(kPlayer + 0x392, before);
    Call(addr::F19_SpecialMoveCheckList);
    // Call starts a fresh call log, so the event counter's calls have to be added up frame by
    // frame to get the total for a whole command.
    bumps_ += CallsTo(addr::Match_BumpEventCounter).size();
  }
  // Clears bytes 0x88 to 0xEF, which hold the commands' states, timers and strengths, and the
  // state byte at 0x03. The record at 0x169 to 0x16D, the height, the air byte and the object
  // links lie outside that range and keep their values, so a test that uses them must set them
  // itself.
  void ClearRecognisers() {
    for (uint32_t byte = 0x88; byte < 0xF0; ++byte) PutU8(kPlayer + byte, 0);
    PutU8(kPlayer + 0x03, 0);
  }
  // The threshold words of the three strengths.
  void Thresholds(uint32_t table, uint8_t light, uint8_t middle, uint8_t heavy) {
    // The strengths are 0, 2 and 4, which are also the byte offsets of their words in the table.
    PutU16(table, light);
    PutU16(table + 2, middle);
    PutU16(table + 4, heavy);
  }

  // Differs from the fixed windows 12 and 15, so a timer byte shows whether a drawn or a fixed
  // window was loaded.
  static constexpr uint8_t kWindow = 9;
  // Zero means allowed for the three refusals, and means not completed for the super's command
  // sequence.
  int32_t refused_ = 0, air_refused_ = 0, super_refused_ = 0, super_complete_ = 0;
  size_t bumps_ = 0;
};

// The window loaders: window byte, table, the fixed window under the alternative rules (0: drawn), and
// whether the random byte is drawn there all the same.
struct Loader {
  // timer is an offset from kPlayer, while table is a whole address.
  uint32_t routine, timer, table;
  uint8_t rule_set_window;
  bool draws_under_rules;
};
const std::vector<Loader> kLoaders = {
    {addr::F19_Cmd9E_LoadWindow, 0x9F, 0x83A31DF8, 15, true},
    {addr::F19_Cmd90_LoadWindow, 0x91, 0x83A31E18, 0, true},
    {addr::F19_Cmd98_LoadWindow, 0x99, 0x83A31E38, 15, false},
    {addr::F19_Cmd94_LoadWindow, 0x95, 0x83A31E58, 0, true},
    {addr::F19_CmdE0_LoadWindow, 0xE1, 0x83A31E78, 0, true},
};

TEST_F(F19Commands, WindowLoadersDrawFromTheirTablesPlusTheSideBonus) {
  for (const Loader& l : kLoaders) {
    // Each entry has its own value, so the loaded byte shows which index was read. The largest,
    // 0x40 + 93, still fits a byte.
    for (uint32_t i = 0; i < 32; ++i) PutU8(l.table + i, uint8_t(0x40 + 3 * i));
    PutU8(kWindowBonus, 0xD0);  // side 0; a sum above 255 wraps
    random_ = 0xE5;             // index 5
    for (bool rules : {false, true}) {
      AlternativeRules(rules);
      Call(l.routine);
      // The fixed 15 is stored without the side bonus. Otherwise index 5 gives 0x4F, and adding
      // 0xD0 gives 0x11F, stored as 0x1F.
      const bool fixed = rules && l.rule_set_window != 0;
      EXPECT_EQ(U8(kPlayer + l.timer), fixed ? l.rule_set_window : uint8_t(0x40 + 15 + 0xD0)) << std::hex << l.routine;
      const bool draws = !rules || l.draws_under_rules;
      EXPECT_EQ(CallsTo(addr::Arcade_RandomByte).size(), draws ? 1u : 0u) << std::hex << l.routine << rules;
      // The index, 0xE5 cut to its low five bits, is left in D0.w, even by the loader that draws a
      // byte and then stores the fixed 15.
      if (draws) EXPECT_EQ(arc().DW(0), 5u);
    }
  }
}

// The starts: move number written by the start itself (0xFF: none), the bytes cleared, the meter gained
// under the alternative rules, the answer.
struct Start {
  uint32_t routine;
  uint8_t move;
  std::vector<uint32_t> cleared;
  uint8_t meter;
  uint32_t answer;
};
// Move 8 clears 0x98, the leap's state, and leaves its own 0x9E alone; the dash forward and the
// leap follow the same codes 2, 4, 6. Move 10 is the only start here that writes its own number,
// and it answers -1 instead of 1.
const std::vector<Start> kStarts = {
    {addr::F19_Move0_Start, 0xFF, {0x94}, 2, 1},       {addr::F19_Move2_Start, 0xFF, {0x90}, 4, 1},
    {addr::F19_Move4_Start, 0xFF, {0x98}, 5, 1},       {addr::F19_Move6_Start, 0xFF, {0xE6, 0xE0}, 4, 1},
    {addr::F19_Move8_Start, 0xFF, {0x98}, 0, 1},       {addr::F19_Move10_Start, 10, {}, 0, 0xFFFFFFFFu},
};

TEST_F(F19Commands, StartsEnterTheSpecialMoveStateAndGainMeterOnlyUnderTheAlternativeRules) {
  for (const Start& s : kStarts) {
    for (bool rules : {false, true}) {
      AlternativeRules(rules);
      // The value 6 is neither 0 nor a value the starts write here, so a cleared byte and an
      // untouched one can be told apart below.
      for (uint32_t byte : {0x04u, 0x05u, 0x90u, 0x94u, 0x98u, 0x9Eu, 0xE0u, 0xE6u}) PutU8(kPlayer + byte, 6);
      PutU8(kPlayer + 0x88, 0x22);
      PutU8(kPlayer + 0x18B, 0);
      // Counting from 0x00FF to 0x0100 carries into the high byte, which shows that the counter is
      // stepped as a word.
      PutU16(kRam + kCountWord, 0x00FF);
      const auto before = Snapshot();
      Call(s.routine);
      EXPECT_EQ(U8(kPlayer + 0x03), 0x0C);
      EXPECT_EQ(U8(kPlayer + 0x04), 0);
      EXPECT_EQ(U8(kPlayer + 0x05), 0);
      EXPECT_EQ(U8(kPlayer + 0x18B), 1);
      EXPECT_EQ(U8(kPlayer + 0x88), s.move == 0xFF ? 0x22 : s.move);
      EXPECT_EQ(U16(kRam + kCountWord), 0x0100);
      for (uint32_t byte : {0x90u, 0x94u, 0x98u, 0x9Eu, 0xE0u, 0xE6u}) {
        const bool cleared = std::find(s.cleared.begin(), s.cleared.end(), byte) != s.cleared.end();
        EXPECT_EQ(U8(kPlayer + byte), cleared ? 0 : 6) << std::hex << s.routine << " " << byte;
      }
      EXPECT_EQ(CallsTo(addr::Match_BumpEventCounter).size(), 1u);
      const auto meter = CallsTo(addr::Player_AddSuperMeter);
      if (rules && s.meter != 0) {
        ASSERT_EQ(meter.size(), 1u);
        EXPECT_EQ(meter[0].d[0], s.meter);
        EXPECT_EQ(Called().back(), addr::Player_AddSuperMeter);  // after the event counter
      } else {
        EXPECT_TRUE(meter.empty()) << std::hex << s.routine;
      }
      EXPECT_EQ(arc().DL(0), s.answer);
      EXPECT_EQ(arc().FR(), int32_t(s.answer));
      // Bounds the start's writes: apart from the register block, only the first 0x200 bytes of
      // the player and the count word may change.
      ExpectOnlyWrote(before, {{kPlayer, 0x200}, {kRam + kCountWord, 2}, {guest::kArcRegisterBlock,
                                                                          guest::kArcRegisterBlockSize}});
    }
  }
}

// The commands end to end: the sticks, the buttons of the last frame, the move and its strength copy.
struct Command {
  // copy, state and timer are offsets from kPlayer. buttons are given together in a single frame
  // after the last stick code.
  std::string name;
  bool rules;
  std::vector<uint16_t> sticks;
  uint16_t buttons;
  uint8_t move;
  uint32_t copy;
  uint8_t strength;
  uint32_t state, timer;
  uint8_t button_window;  // the frames the buttons may still come after the last stick code (the dash's
                          // chord gets a drawn window, 15 under the alternative rules)
};
// The punches 0x0010, 0x0020, 0x0040 and the kicks from 0x0100 up give strengths 0, 2 and 4. The
// dash stores its direction joined with its button group instead: beginning with code 1 gives 2,
// the kicks give 1, so the dash back with kicks stores 3.
const std::vector<Command> kCommands = {
    {"leap", false, {2, 4, 6}, 0x0010, 4, 0x9B, 0, 0x98, 0x99, 12},
    {"throw", false, {4, 6, 2}, 0x0020, 0, 0x97, 2, 0x94, 0x95, 12},
    {"second throw", false, {1, 5, 4, 6, 2}, 0x0040, 6, 0xE3, 4, 0xE0, 0xE1, 12},
    {"second throw, alternative rules", true, {4, 5, 1}, 0x0010, 6, 0xE3, 0, 0xE0, 0xE1, 12},
    {"dash forward", false, {2, 4, 6}, 0x0070, 8, 0xA1, 0, 0x9E, 0x9F, 9},
    {"dash back, kicks", false, {1, 4, 5}, 0x0700, 8, 0xA1, 3, 0x9E, 0x9F, 9},
    {"dash, alternative rules", true, {2, 4, 6}, 0x0050, 8, 0xA1, 0, 0x9E, 0x9F, 15},
    {"air spin", false, {4, 5, 1}, 0x0200, 2, 0x93, 2, 0x90, 0x91, 12},
};

TEST_F(F19Commands, EachCommandStartsItsMoveThroughTheCheckList) {
  for (const Command& c : kCommands) {
    // The case before left +0x03 at 0x0C, which the rule stubs refuse, so without this no later
    // command could start.
    ClearRecognisers();
    AlternativeRules(c.rules);
    bumps_ = 0;
    for (uint16_t stick : c.sticks) Frame(stick);
    EXPECT_EQ(U8(kPlayer + 0x03), 0) << c.name;
    Frame(0, c.buttons);
    EXPECT_EQ(U8(kPlayer + 0x03), 0x0C) << c.name;
    // The second throw's last three codes, 4, 6, 2, are also the throw's whole sequence. The check
    // list steps the second throw first, so it takes the move, and the throw is then refused
    // because the player is already in a special move.
    EXPECT_EQ(U8(kPlayer + 0x88), c.move) << c.name;
    EXPECT_EQ(U8(kPlayer + c.copy), c.strength) << c.name;
    // The dash's start leaves its own command at the chord step (the window ends it).
    EXPECT_EQ(U8(kPlayer + c.state), c.move == 8 ? 6 : 0) << c.name;
    EXPECT_EQ(bumps_, 1u) << c.name;
  }
}

TEST_F(F19Commands, TheButtonsMustComeWithinTheWindowAfterTheLastStickCode) {
  for (const Command& c : kCommands) {
    // With a window of 12, a press on the 11th frame after the last code still starts the move and
    // one on the 12th does not, because the timer reaches 0 before the buttons are tested.
    for (uint8_t late : {uint8_t(c.button_window - 1), c.button_window}) {
      ClearRecognisers();
      AlternativeRules(c.rules);
      for (uint16_t stick : c.sticks) Frame(stick);
      // Counting from 1 leaves room for the button frame itself: late = 11 gives 10 empty frames
      // and then the press.
      for (uint8_t i = 1; i < late; ++i) Frame(0);
      Frame(0, c.buttons);
      const bool started = U8(kPlayer + 0x03) == 0x0C && U8(kPlayer + 0x88) == c.move;
      EXPECT_EQ(started, late < c.button_window) << c.name << int(late);
    }
  }
}

TEST_F(F19Commands, AReleaseAlsoClosesACommand) {
  for (const Command& c : kCommands) {
    ClearRecognisers();
    AlternativeRules(c.rules);
    for (uint16_t stick : c.sticks) Frame(stick);
    // Nothing is held now and the buttons were held the frame before, so only the release test
    // finds them.
    Frame(0, 0, c.buttons);
    EXPECT_EQ(U8(kPlayer + 0x88), c.move) << c.name;
    EXPECT_EQ(U8(kPlayer + 0x03), 0x0C) << c.name;
  }
}

TEST_F(F19Commands, AWrongOrDiagonalCodeBreaksTheCommand) {
  for (const Command& c : kCommands) {
    // Spoils one position at a time, so a command of five codes is run five times.
    for (size_t wrong = 0; wrong < c.sticks.size(); ++wrong) {
      ClearRecognisers();
      AlternativeRules(c.rules);
      for (size_t i = 0; i < c.sticks.size(); ++i) {
        // Each replacement differs from the code it stands in for. The leap 2, 4, 6 spoiled at its
        // second code becomes 2, 6, 6.
        const uint16_t code = c.sticks[i];
        // A diagonal in place of a straight code, a straight code in place of a diagonal.
        Frame(i == wrong ? uint16_t(code == 5 ? 4 : code == 4 ? 6 : code == 6 ? 2 : code == 1 ? 5 : 6) : code);
      }
      Frame(0, c.buttons);
      // Both bytes are compared because another command may still start: the second throw spoiled
      // at its first code still ends in 4, 6, 2 and starts the throw. The throw's number is 0, the
      // same as a cleared byte, so for it only +0x03 tells whether it started.
      EXPECT_FALSE(U8(kPlayer + 0x88) == c.move && U8(kPlayer + 0x03) == 0x0C) << c.name << wrong;
    }
  }
}

TEST_F(F19Commands, APressDecidesOverAReleaseInTheSameFrame) {
  for (uint16_t stick : {2, 4, 6}) Frame(stick);
  Frame(0, 0x0040, 0x0010);  // 0x0040 newly pressed, 0x0010 newly released
  EXPECT_EQ(U8(kPlayer + 0x88), 4);
  // Strength 4 comes from the pressed 0x0040; the released 0x0010 would have given 0.
  EXPECT_EQ(U8(kPlayer + 0x9B), 4);
}

TEST_F(F19Commands, HoldingACodeAdvancesACommandByOneStepOnly) {
  for (int frame = 0; frame < 4; ++frame) Frame(4);
  EXPECT_EQ(U8(kPlayer + 0x94), 2);
  EXPECT_EQ(U8(kPlayer + 0x90), 2);
  // The first frame takes the code and loads 9. The other three find the wrong code for the next
  // step and only count, which leaves 6.
  EXPECT_EQ(U8(kPlayer + 0x95), kWindow - 3);
}

TEST_F(F19Commands, ATimerIsCountedBeforeTheStickAndWrapsFromZero) {
  // The timer of 1 is counted down to 0 and ends the command before the stick, which does hold the
  // code this step wants, is looked at.
  PutU8(kPlayer + 0x98, 2);
  PutU8(kPlayer + 0x99, 1);
  Stick(4);
  Call(addr::F19_Cmd98_Step2);
  EXPECT_EQ(U8(kPlayer + 0x98), 0);  // the right code on the last frame does not count
  PutU8(kPlayer + 0x98, 2);
  // Only a count that arrives at 0 ends the command. From 0 the byte goes to 255, so the command
  // stays in its state although the stick code is wrong.
  PutU8(kPlayer + 0x99, 0);
  Stick(1);
  Call(addr::F19_Cmd98_Step2);
  EXPECT_EQ(U8(kPlayer + 0x98), 2);
  EXPECT_EQ(U8(kPlayer + 0x99), 0xFF);
}

TEST_F(F19Commands, TheSecondThrowsStepsTakeTheirCodeAndAdvanceByTheRuleSet) {
  struct Case {
    bool rules;
    uint8_t state, stick, after;
  };
  // Under the normal rules the first step takes code 1 and goes to state 2. Under the alternative
  // rules it takes 4 and jumps to state 4, where code 5 leads on to state 8, so states 2 and 6 are
  // passed over and three codes are enough.
  for (const Case& c : std::vector<Case>{{false, 0, 1, 2},
                                         {false, 0, 4, 0},
                                         {true, 0, 4, 4},
                                         {true, 0, 1, 0},
                                         {false, 4, 4, 6},
                                         {false, 4, 5, 4},
                                         {true, 4, 5, 8},
                                         {true, 4, 4, 4}}) {
    AlternativeRules(c.rules);
    PutU8(kPlayer + 0xE0, c.state);
    PutU8(kPlayer + 0xE1, 5);
    Stick(c.stick);
    Call(c.state == 0 ? addr::F19_CmdE0_Step0 : addr::F19_CmdE0_Step4);
    EXPECT_EQ(U8(kPlayer + 0xE0), c.after) << c.rules << int(c.state) << int(c.stick);
    // A step that advances loads a new window of 9. One that stays keeps its 5 in state 0, where
    // no window is running yet, and counts it down to 4 in state 4.
    EXPECT_EQ(U8(kPlayer + 0xE1), c.after == c.state ? (c.state == 0 ? 5 : 4) : kWindow);
  }
}

TEST_F(F19Commands, TheDashsFirstStepKeepsTheWayItBeganAndTheCodeItAsksNext) {
  struct Case {
    uint16_t stick;
    uint8_t state, direction;
    uint16_t code;
  };
  // The order of the cases matters: the loop does not reset the word at 0xA4, so the last case,
  // whose stick code is not accepted, expects the 5 left there by the case before it.
  for (const Case& c : std::vector<Case>{{2, 2, 0, 6}, {1, 2, 2, 5}, {6, 0, 0x77, 5}}) {
    PutU8(kPlayer + 0x9E, 0);
    PutU8(kPlayer + 0xA0, 0x77);
    Stick(c.stick);
    Call(addr::F19_Cmd9E_Step0);
    EXPECT_EQ(U8(kPlayer + 0x9E), c.state);
    EXPECT_EQ(U8(kPlayer + 0xA0), c.direction);
    EXPECT_EQ(U16(kPlayer + 0xA4), c.code);
  }
}

TEST_F(F19Commands, TheDashsChordAsksForAllThreeButtonsOrUnderTheAlternativeRulesAnyTwo) {
  struct Case {
    bool rules;
    uint16_t now, before;
    bool completes;
    uint8_t group;
  };
  // A group is complete with all three of its bits under the normal rules, so 0x0030 fails. With
  // two bits enough under the alternative rules, 0x0060 and 0x0500 pass, and a single button still
  // fails.
  for (const Case& c : std::vector<Case>{{false, 0x0070, 0, true, 0},
                                         {false, 0x0030, 0, false, 0},
                                         {false, 0x0700, 0, true, 1},
                                         {false, 0, 0x0070, true, 0},
                                         {true, 0x0060, 0, true, 0},
                                         {true, 0x0500, 0, true, 1},
                                         {true, 0x0070, 0, true, 0},
                                         {true, 0x0010, 0, false, 0}}) {
    AlternativeRules(c.rules);
    // Has to come before the writes below, because the dash's bytes from 0x9E to 0xA1 are in the
    // range it clears.
    ClearRecognisers();
    PutU8(kPlayer + 0x9E, 6);
    PutU8(kPlayer + 0x9F, 5);
    PutU8(kPlayer + 0xA0, 2);
    PutU16(kPlayer + 0x390, c.now);
    PutU16(kPlayer + 0x392, c.before);
    Call(addr::F19_Cmd9E_Step6);
    EXPECT_EQ(U8(kPlayer + 0x03), c.completes ? 0x0C : 0) << c.rules << std::hex << c.now;
    // The direction 2 set above is kept and the group is joined to it: punches leave 2, kicks give
    // 3.
    if (c.completes) EXPECT_EQ(U8(kPlayer + 0xA1), 2 | c.group);
  }
}

TEST_F(F19Commands, TheThrowsLastStepHoldsInTheAirWithTheMetersTopBitUnderTheAlternativeRules) {
  for (bool rules : {false, true}) {
    for (uint8_t meter : {0x7F, 0x80}) {
      for (uint8_t air : {0, 1}) {
        AlternativeRules(rules);
        PutU8(kPlayer + 0x94, 4);
        PutU8(kPlayer + 0x95, 5);
        PutU8(kPlayer + 0x2B4, meter);
        PutU8(kPlayer + 0x181, air);
        Stick(2);
        Call(addr::F19_Cmd94_Step4);
        // All three conditions are needed to hold the step. 0x7F is the largest meter value
        // without the top bit and 0x80 the smallest with it.
        const bool holds = rules && meter == 0x80 && air != 0;
        EXPECT_EQ(U8(kPlayer + 0x94), holds ? 4 : 6);
        // Holding still costs a frame, so 5 becomes 4. Advancing loads the fixed window of 12 for
        // the buttons, not one drawn from the table.
        EXPECT_EQ(U8(kPlayer + 0x95), holds ? 4 : 12);
      }
    }
  }
}

// The completions given the buttons in D0: strength, least window, recorded move and strength.
struct Completion {
  // lightest is the bit of the weakest button in the group the command accepts. thresholds is a
  // whole address, while timer and candidate are offsets from kPlayer.
  uint32_t routine;
  uint16_t lightest;
  uint32_t thresholds, timer, candidate;
  uint8_t move;
};
const std::vector<Completion> kCompletions = {
    {addr::F19_Cmd98_Complete, 0x0010, 0x83A31ED0, 0x99, 0x9A, 4},
    {addr::F19_Cmd94_Complete, 0x0010, 0x83A31ED8, 0x95, 0x96, 0},
    {addr::F19_CmdE0_Complete, 0x0010, 0x83A31EE0, 0xE1, 0xE2, 6},
    {addr::F19_Cmd90_Complete, 0x0100, 0x83A32034, 0x91, 0x92, 2},
};

TEST_F(F19Commands, CompletionsTakeTheLowestButtonAndNeedItsLeastWindow) {
  for (const Completion& c : kCompletions) {
    Thresholds(c.thresholds, 3, 5, 7);
    struct Case {
      uint16_t buttons;  // in steps of the lightest button
      uint8_t window;
      bool starts;
      uint8_t strength;
    };
    // The number 6 is the middle and heavy buttons together: the lower one decides, giving
    // strength 2 and a least window of 5. A window equal to the least one is enough. All three
    // buttons, 7, count as light and need only 3.
    for (const Case& k : std::vector<Case>{{1, 3, true, 0}, {1, 2, false, 0}, {6, 5, true, 2}, {6, 4, false, 2},
                                           {4, 7, true, 4}, {4, 6, false, 4}, {7, 3, true, 0}}) {
      ClearRecognisers();
      PutU8(kPlayer + 0x16A, 0x55);
      PutU8(kPlayer + c.timer, k.window);
      arc().SetDL(0, uint32_t(k.buttons * c.lightest));
      Call(c.routine);
      EXPECT_EQ(U8(kPlayer + 0x03), k.starts ? 0x0C : 0) << std::hex << c.routine << " " << k.buttons;
      EXPECT_EQ(U8(kPlayer + 0x16A), k.starts ? c.move : 0x55);  // too late: not even recorded
      if (k.starts) {
        EXPECT_EQ(U8(kPlayer + c.candidate), k.strength);
        EXPECT_EQ(U8(kPlayer + 0x16B), k.strength);
        EXPECT_EQ(U8(kPlayer + 0x88), c.move);
      }
    }
  }
}

TEST_F(F19Commands, ARefusedCompletionIsRecordedAndLatchedOnlyOnce) {
  refused_ = 1;
  for (const Completion& c : kCompletions) {
    ClearRecognisers();
    Thresholds(c.thresholds, 0, 0, 0);
    PutU8(kPlayer + 0x169, 1);
    PutU8(kPlayer + 0x16D, 0);
    PutU8(kPlayer + c.timer, 4);
    arc().SetDL(0, 4u * c.lightest);
    Call(c.routine);
    EXPECT_EQ(U8(kPlayer + 0x16A), c.move);
    EXPECT_EQ(U8(kPlayer + 0x16B), 4);
    EXPECT_EQ(U8(kPlayer + 0x16D), 1);
    EXPECT_EQ(U8(kPlayer + 0x03), 0);
    // A later completion in the same check leaves the record alone.
    PutU8(kPlayer + 0x16A, 0x33);
    // The light button would record strength 0, so the 4 still found at 0x16B shows that the latch
    // kept the whole record from being written again.
    arc().SetDL(0, c.lightest);
    Call(c.routine);
    EXPECT_EQ(U8(kPlayer + 0x16A), 0x33);
    EXPECT_EQ(U8(kPlayer + 0x16B), 4);
  }
}

TEST_F(F19Commands, TheThrowsRefuseWhileThePlayerOwnsALinkedObject) {
  for (uint32_t link : {0x1D4u, 0x2AEu}) {
    for (const Completion& c : kCompletions) {
      ClearRecognisers();
      Thresholds(c.thresholds, 0, 0, 0);
      PutU16(kPlayer + link, 0x1234);
      PutU8(kPlayer + c.timer, 4);
      arc().SetDL(0, c.lightest);
      Call(c.routine);
      // Only the two throws look at the links; the leap and the air spin start with either link
      // set.
      const bool linked = c.routine == addr::F19_Cmd94_Complete || c.routine == addr::F19_CmdE0_Complete;
      EXPECT_EQ(U8(kPlayer + 0x03), linked ? 0 : 0x0C) << std::hex << c.routine << " " << link;
    }
    // ClearRecognisers does not reach the links, so the first one is zeroed here to let the second
    // be tested alone.
    PutU16(kPlayer + link, 0);
  }
}

TEST_F(F19Commands, TheThrowInTheAirStartsAboveItsLeastHeightUnrecorded) {
  struct Case {
    bool rules;
    int16_t height;
    bool starts;
  };
  Thresholds(0x83A31ED8, 0, 0, 0);
  // The least height is 72, or 18 under the alternative rules, and reaching it exactly is enough.
  // The height is compared without sign: -1 is read as 0xFFFF and passes.
  for (const Case& k : std::vector<Case>{{false, 71, false}, {false, 72, true}, {false, 0, false},
                                         {false, -1, true}, {true, 17, false}, {true, 18, true}}) {
    AlternativeRules(k.rules);
    ClearRecognisers();
    PutU8(kPlayer + 0x181, 1);
    PutU16(kPlayer + 0x0C, uint16_t(k.height));
    PutU8(kPlayer + 0x95, 4);
    PutU8(kPlayer + 0x16A, 0x55);
    arc().SetDL(0, 0x0040);
    Call(addr::F19_Cmd94_Complete);
    EXPECT_EQ(U8(kPlayer + 0x03), k.starts ? 0x0C : 0) << k.height;
    // In the air the throw asks check B instead of the usual entry, and below the least height it
    // asks nothing at all.
    EXPECT_EQ(CallsTo(addr::Player_VersionRuleCheckB).size(), k.starts ? 1u : 0u);
    EXPECT_TRUE(CallsTo(addr::Player_VersionRuleCheckEntry).empty());
    EXPECT_EQ(U8(kPlayer + 0x16A), 0x55);
    if (k.starts) {
      // A start from the air leaves 1 at 0xE6; the release of a buffered throw clears the same
      // byte.
      EXPECT_EQ(U8(kPlayer + 0xE6), 1);
      EXPECT_EQ(U8(kPlayer + 0x97), 4);
    }
  }
  // The air byte and the alternative rules are still set from the loop, and height 100 is above
  // either limit, so the refusal alone stops this throw. Although 0x169 is set, nothing is latched
  // for a later release.
  air_refused_ = 1;
  ClearRecognisers();
  PutU8(kPlayer + 0x169, 1);
  PutU16(kPlayer + 0x0C, 100);
  PutU8(kPlayer + 0x95, 4);
  Call(addr::F19_Cmd94_Complete);
  EXPECT_EQ(U8(kPlayer + 0x16D), 0);  // an air command refused is lost
}

TEST_F(F19Commands, TheAirSpinStartsInTheAirFromHeight56) {
  Thresholds(0x83A32034, 0, 0, 0);
  // 0x37 is 55, one below the least height, and 0x38 is 56.
  for (uint16_t height : {0x37, 0x38}) {
    ClearRecognisers();
    PutU8(kPlayer + 0x181, 1);
    PutU16(kPlayer + 0x0C, height);
    PutU8(kPlayer + 0x91, 4);
    PutU8(kPlayer + 0x16A, 0x55);
    arc().SetDL(0, 0x0400);
    Call(addr::F19_Cmd90_Complete);
    EXPECT_EQ(U8(kPlayer + 0x03), height >= 0x38 ? 0x0C : 0);
    EXPECT_EQ(U8(kPlayer + 0x9C), height >= 0x38 ? 1 : 0);
    EXPECT_EQ(U8(kPlayer + 0x93), height >= 0x38 ? 4 : 0);
    EXPECT_EQ(U8(kPlayer + 0x16A), 0x55);
  }
}

TEST_F(F19Commands, TheCheckListStepsTheCommandsInItsOrderAfterTheSuperCheck) {
  const uint32_t tables[] = {0x83A32024, 0x83A320AC, 0x83A3203C, 0x83A3205C, 0x83A3204C};
  std::vector<uint32_t> handlers;
  for (uint32_t i = 0; i < 5; ++i) {
    handlers.push_back(Handler(i));
    // Only the first entry of each table is replaced, which is enough while the commands stand in
    // state 0.
    PutU32(tables[i], handlers.back());
  }
  PutU8(kPlayer + 0x16D, 1);
  Frame(0);
  EXPECT_EQ(U8(kPlayer + 0x16D), 0);
  EXPECT_EQ(Called(), handlers);  // no super check for a side whose byte lacks its top bit
  PutU8(kBossAltVersion, 0x80);
  Frame(0);
  std::vector<uint32_t> with_check{addr::Player_HasFlag3B6, addr::Player_CmdSeqRunFixedList};
  with_check.insert(with_check.end(), handlers.begin(), handlers.end());
  EXPECT_EQ(Called(), with_check);
  super_complete_ = 1;
  Frame(0);
  EXPECT_EQ(U8(kPlayer + 0x03), 0x0C);
  EXPECT_EQ(U8(kPlayer + 0x88), 10);
  EXPECT_EQ(U8(kPlayer + 0x16A), 10);
  // Once the super has started, the check list returns its answer of -1 without stepping the other
  // five commands.
  for (uint32_t h : handlers) EXPECT_TRUE(CallsTo(h).empty());
  EXPECT_EQ(arc().FR(), -1);
}

TEST_F(F19Commands, TheSuperCheckAnswersZeroUnlessItStartedTheSuper) {
  PutU8(kBossAltVersion, 0xFF);
  version_ = 1;
  super_complete_ = 1;
  Call(addr::F19_CheckSuperCommand);
  // With version_ at 1 the check answers 0 without running the command sequence, even though the
  // top bit is set and the sequence would report complete.
  EXPECT_EQ(arc().FR(), 0);
  EXPECT_TRUE(CallsTo(addr::Player_CmdSeqRunFixedList).empty());
  version_ = 0;
  super_complete_ = 0;
  PutU8(kPlayer + 0x16A, 0x55);
  Call(addr::F19_CheckSuperCommand);
  EXPECT_EQ(arc().FR(), 0);
  EXPECT_EQ(Only(addr::Player_CmdSeqRunFixedList).a[4], kPlayer + 0xE8);
  EXPECT_EQ(U8(kPlayer + 0x16A), 0x55);
  super_complete_ = 1;
  // A completed but refused super still answers 0, so the check list would go on to the other
  // commands. It is recorded as move 10 and latched, because 0x169 is set.
  super_refused_ = 1;
  PutU8(kPlayer + 0x169, 1);
  Call(addr::F19_CheckSuperCommand);
  EXPECT_EQ(arc().FR(), 0);
  EXPECT_EQ(arc().DL(0), 0u);
  EXPECT_EQ(U8(kPlayer + 0x16A), 10);
  EXPECT_EQ(U8(kPlayer + 0x16D), 1);
  EXPECT_EQ(U8(kPlayer + 0x03), 0);
}

TEST_F(F19Commands, ABufferedMoveIsReleasedThroughItsPermissionAndItsStart) {
  struct Case {
    uint8_t move;
    uint32_t check;
    uint32_t copy;  // the strength copy (0: none)
    int32_t answer;
  };
  // Moves 0 to 8 ask the usual rule check and answer 1. Move 10 asks the full meter check, has no
  // strength copy and answers -1.
  for (const Case& c : std::vector<Case>{{0, addr::Player_VersionRuleCheckEntry, 0x97, 1},
                                         {2, addr::Player_VersionRuleCheckEntry, 0x93, 1},
                                         {4, addr::Player_VersionRuleCheckEntry, 0x9B, 1},
                                         {6, addr::Player_VersionRuleCheckEntry, 0xE3, 1},
                                         {8, addr::Player_VersionRuleCheckEntry, 0xA1, 1},
                                         {10, addr::Player_FullMeterRuleCheck, 0, -1}}) {
    ClearRecognisers();
    // Both air marks are set beforehand so that the release has to clear them: a buffered throw or
    // air spin starts as a ground move.
    PutU8(kPlayer + 0x9C, 1);
    PutU8(kPlayer + 0xE6, 1);
    PutU8(kPlayer + 0x16A, c.move);
    PutU8(kPlayer + 0x16B, 2);
    // With 0x169 at zero the release answers 0 before it asks for permission, so the check must
    // not have been called.
    PutU8(kPlayer + 0x169, 0);
    Call(addr::F19_ReleaseBufferedMove);
    EXPECT_EQ(arc().FR(), 0);
    EXPECT_TRUE(CallsTo(c.check).empty());
    PutU8(kPlayer + 0x169, 1);
    Call(addr::F19_ReleaseBufferedMove);
    EXPECT_EQ(CallsTo(c.check).size(), 1u) << int(c.move);
    EXPECT_EQ(U8(kPlayer + 0x88), c.move);
    EXPECT_EQ(U8(kPlayer + 0x03), 0x0C);
    if (c.copy != 0) EXPECT_EQ(U8(kPlayer + c.copy), 2);
    EXPECT_EQ(arc().FR(), c.answer);
    // The release leaves 0x169 set; it does not use up the byte that allowed it.
    EXPECT_EQ(U8(kPlayer + 0x169), 1);
    if (c.move == 0) EXPECT_EQ(U8(kPlayer + 0xE6), 0);
    if (c.move == 2) EXPECT_EQ(U8(kPlayer + 0x9C), 0);
  }
  ClearRecognisers();
  // 0x169 is still 1 from the loop, so the refused rule check is the only thing that keeps move 4
  // from starting.
  refused_ = 1;
  PutU8(kPlayer + 0x16A, 4);
  Call(addr::F19_ReleaseBufferedMove);
  EXPECT_EQ(arc().FR(), 0);
  EXPECT_EQ(U8(kPlayer + 0x03), 0);
}

}  // namespace commands_f19_test
}  // namespace pugil::testing
