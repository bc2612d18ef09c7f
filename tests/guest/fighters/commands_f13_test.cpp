// File F13's five commands on the recogniser, through its check list: the codes of each rule set, the last
// direction that takes the button before it opens the window, the kind-8 first step on one bit, the
// kind-0 window of the alternative rules and the version byte that freezes kinds 6 and 8.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/guest/fighters/commands_test_support.h"

namespace pugil::testing {
namespace {

namespace addr = guest::addr;

// Plays stick codes and button presses into the recogniser of F13 and checks the player's bytes
// and the routines called. The first fixture runs the check list or single steps with the
// completions stubbed, so a finished command shows as a recorded call and nothing starts. The
// second calls the completions, entries and pending starters directly, with the rule checks
// answering from one shared flag. The two halves meet in the player's bytes: a detector leaves its
// window there, a completion weighs it against the strength of the button, and an entry clears the
// detector's state. The call record covers the latest call only, so it has to be read before the
// next one.
struct F13Command {
  const char* name;
  bool rules;
  uint32_t state;
  std::vector<uint16_t> codes;
  uint16_t button;
  uint32_t complete;
};

class F13Commands : public CommandTest {
 protected:
  void SetUp() override {
    CommandTest::SetUp();
    StubAll({addr::F13_Kind8CmdComplete, addr::F13_Kind6CmdComplete, addr::F13_Kind0CmdComplete,
             addr::F13_Kind2CmdComplete, addr::F13_Kind4CmdComplete});
    // A detector's state counts in twos and picks the step at state / 2. Kind 6 has five
    // directions and a button step, so state 8 picks the fifth entry and state 10 the last.
    PutTable(0x83A30E20, {addr::F13_Kind6CmdStep0, addr::F13_Kind6CmdStep2, addr::F13_Kind6CmdStep4,
                          addr::F13_Kind6CmdStep6, addr::F13_Kind6CmdStep8, addr::F13_Kind6CmdStep10});
    PutTable(0x83A30E0C, {addr::F13_Kind8CmdStep0, addr::F13_Kind8CmdStep2, addr::F13_Kind8CmdStep4,
                          addr::F13_Kind8CmdStep6, addr::F13_Kind8CmdStep8});
    PutTable(0x83A30E38, {addr::F13_Kind0CmdStep0, addr::F13_Kind0CmdStep2, addr::F13_Kind0CmdStep4,
                          addr::F13_Kind0CmdStep6});
    PutTable(0x83A30E48, {addr::F13_Kind2CmdStep0, addr::F13_Kind2CmdStep2, addr::F13_Kind2CmdStep4,
                          addr::F13_Kind2CmdStep6});
    PutTable(0x83A30E58, {addr::F13_Kind4CmdStep0, addr::F13_Kind4CmdStep2, addr::F13_Kind4CmdStep4,
                          addr::F13_Kind4CmdStep6});
    // Five window tables, 0x20 apart, all hold 9, so whichever entry a loader draws the result is
    // known.
    for (uint32_t table = 0x83A30AAC; table <= 0x83A30B2C; table += 0x20) FillWindows(table, 9);
  }
  // The press defaults to 0, so a button given on one frame does not carry over into the next.
  void Frame(uint16_t code, int32_t pressed = 0) {
    Stick(code);
    pressed_ = pressed;
    Call(addr::F13_CheckList);
  }
  // The commands share directions: 4, 6, 2 inside kind 6's codes also moves kind 2 along. Without
  // this, progress left by one case could complete a command in the next.
  void ClearDetectors() {
    for (uint32_t b : {0x92u, 0x93u, 0x96u, 0x97u, 0xA2u, 0xA3u, 0xA6u, 0xA7u, 0xA9u, 0xAAu, 0xABu}) {
      PutU8(kPlayer + b, 0);
    }
  }
};

TEST_F(F13Commands, EachCommandCompletesWithTheCodesOfItsRuleSet) {
  for (const F13Command& c : std::vector<F13Command>{
           {"kind6", false, 0xA6, {4, 6, 2, 4, 6}, 0x0200, addr::F13_Kind6CmdComplete},
           {"kind6 rules", true, 0xA6, {4, 6, 2, 4, 6}, 0x0200, addr::F13_Kind6CmdComplete},
           {"kind8", false, 0xA9, {0xD, 4, 6, 10}, 0x0010, addr::F13_Kind8CmdComplete},
           {"kind8 rules", true, 0xA9, {4, 6, 2}, 0x0040, addr::F13_Kind8CmdComplete},
           {"kind0", false, 0x92, {2, 4, 6}, 0x0100, addr::F13_Kind0CmdComplete},
           {"kind2", false, 0x96, {4, 6, 2}, 0x0400, addr::F13_Kind2CmdComplete},
           {"kind4", false, 0xA2, {1, 5, 2}, 0x0020, addr::F13_Kind4CmdComplete},
           {"kind4 rules", true, 0xA2, {4, 5, 1}, 0x0020, addr::F13_Kind4CmdComplete}}) {
    ClearDetectors();
    AlternativeRules(c.rules);
    // One frame for each code but the last, with no button. Kind 6 is then at state 8 after four
    // codes, with only its last direction to come.
    for (size_t i = 0; i + 1 < c.codes.size(); ++i) Frame(c.codes[i]);
    const uint8_t before = U8(kPlayer + c.state);
    Frame(c.codes.back(), c.button);
    // Only the low word of D0 is compared, as the buttons are a 16-bit mask.
    EXPECT_EQ(Only(c.complete).d[0] & 0xFFFF, c.button) << c.name;
    EXPECT_EQ(U8(kPlayer + c.state), before) << c.name;  // the completion runs instead of the advance
  }
}

TEST_F(F13Commands, LastDirectionWithoutAButtonOpensTheButtonWindow) {
  // State 6 waits for kind 8's last direction, which is 10 under the normal rules.
  PutU8(kPlayer + 0xA9, 6);
  PutU8(kPlayer + 0xAA, 5);
  Stick(10);
  Call(addr::F13_Kind8CmdStep6);
  EXPECT_EQ(U8(kPlayer + 0xA9), 8);
  EXPECT_EQ(U8(kPlayer + 0xAB), 12);  // kind 8 has a window of its own for the button
  // The direction window is still counted down on the frame that loads the button window, here
  // from 5 to 4.
  EXPECT_EQ(U8(kPlayer + 0xAA), 4);
  // Eleven calls bring the button window from 12 down to 1 with the state held; the twelfth brings
  // it to 0 and resets the command.
  for (int frame = 1; frame <= 11; ++frame) {
    Call(addr::F13_Kind8CmdStep8);
    ASSERT_EQ(U8(kPlayer + 0xA9), 8) << frame;
  }
  Call(addr::F13_Kind8CmdStep8);
  EXPECT_EQ(U8(kPlayer + 0xA9), 0);
}

TEST_F(F13Commands, KindEightStartsOnAnyCodeWithBitZeroOrJumpsUnderTheAlternativeRules) {
  for (uint16_t code : {1, 3, 5, 7, 9, 11, 13, 15}) {
    // Put back to 0 each time, so the 2 below can only come from this code.
    PutU8(kPlayer + 0xA9, 0);
    Stick(code);
    Call(addr::F13_Kind8CmdStep0);
    EXPECT_EQ(U8(kPlayer + 0xA9), 2) << code;
    EXPECT_EQ(U8(kPlayer + 0xAA), 9);
  }
  PutU8(kPlayer + 0xA9, 0);
  Stick(4);
  Call(addr::F13_Kind8CmdStep0);
  EXPECT_EQ(U8(kPlayer + 0xA9), 0);
  // A miss in kind 8's first step still makes one call, while kind 0's first step makes none.
  EXPECT_EQ(Called(), std::vector<uint32_t>{addr::DebugOutputSink});
  AlternativeRules(true);
  // The stick still holds 4, the code just turned down. State 4 skips the step at state 2, which
  // is why the alternative list for kind 8 has three codes and not four.
  Call(addr::F13_Kind8CmdStep0);
  EXPECT_EQ(U8(kPlayer + 0xA9), 4);
}

TEST_F(F13Commands, FirstStepThatMissesKeepsItsStateAndTimedStepsResetOnlyOnTheWindow) {
  Stick(6);
  Call(addr::F13_Kind0CmdStep0);
  EXPECT_EQ(U8(kPlayer + 0x92), 0);
  EXPECT_TRUE(Called().empty());
  // A window of 3 outlasts two wrong directions, going to 2 and then 1. The third call takes it to
  // 0 and resets even though the stick now holds the right code, so the count comes before the
  // comparison.
  PutU8(kPlayer + 0x92, 2);
  PutU8(kPlayer + 0x93, 3);
  Call(addr::F13_Kind0CmdStep2);  // 6 is not 4
  Call(addr::F13_Kind0CmdStep2);
  EXPECT_EQ(U8(kPlayer + 0x92), 2);
  Stick(4);
  Call(addr::F13_Kind0CmdStep2);  // the window ran out first
  EXPECT_EQ(U8(kPlayer + 0x92), 0);
  // The stick still holds 4, which this step would take, so the reset can only come from the
  // window going from 1 to 0.
  PutU8(kPlayer + 0xA9, 2);
  PutU8(kPlayer + 0xAA, 1);
  Call(addr::F13_Kind8CmdStep2);
  EXPECT_EQ(U8(kPlayer + 0xA9), 0);  // kind 8 clears its own state
}

TEST_F(F13Commands, KindZeroWindowIsFifteenUnderTheAlternativeRulesAndKindSixAddsEight) {
  AlternativeRules(true);
  Call(addr::F13_Kind0CmdLoadWindow);
  EXPECT_EQ(U8(kPlayer + 0x93), 15);
  EXPECT_TRUE(Called().empty());
  // The table's 9 plus 8 gives 17, with the alternative rules still on; the fixed 15 is for kind 0
  // alone among the three loaders called here.
  Call(addr::F13_Kind6CmdLoadWindow);
  EXPECT_EQ(U8(kPlayer + 0xA7), 17);
  Simple(true);  // F13 has no simple mode
  Call(addr::F13_Kind2CmdLoadWindow);
  EXPECT_EQ(U8(kPlayer + 0x97), 9);
}

TEST_F(F13Commands, VersionByteFreezesKindsSixAndEight) {
  // Both frozen detectors get a window of 1, which would run out on this frame if they were
  // stepped. Unchanged bytes therefore show that they did not run at all.
  PutU8(kPlayer + 0x3B6, 1);
  PutU8(kPlayer + 0xA6, 2);
  PutU8(kPlayer + 0xA7, 1);
  PutU8(kPlayer + 0xA9, 2);
  PutU8(kPlayer + 0xAA, 1);
  Frame(2);
  EXPECT_EQ(U8(kPlayer + 0xA6), 2);
  EXPECT_EQ(U8(kPlayer + 0xA7), 1);
  EXPECT_EQ(U8(kPlayer + 0xA9), 2);
  EXPECT_EQ(U8(kPlayer + 0x92), 2);  // kind 0 ran on
  EXPECT_TRUE(CallsTo(addr::Player_HasFlag3B6).empty());
}

TEST_F(F13Commands, CheckListClearsTheLatchAndRunsTheDetectorsInOrder) {
  const std::vector<uint32_t> order = {addr::F13_Kind6CmdRun, addr::F13_Kind8CmdRun, addr::F13_Kind0CmdRun,
                                       addr::F13_Kind2CmdRun, addr::F13_Kind4CmdRun};
  // With the detectors stubbed, the record holds just the order of the check list. The order
  // matters because the first refused completion to latch keeps the record for that frame.
  for (uint32_t r : order) Stub(r);
  PutU8(kPlayer + 0x16D, 1);
  Call(addr::F13_CheckList);
  EXPECT_EQ(U8(kPlayer + 0x16D), 0);
  EXPECT_EQ(Called(), order);
}

// The completions, entries and pending start of F13, each on its own.
class F13Completion : public CommandTest {
 protected:
  void SetUp() override {
    CommandTest::SetUp();
    // Both rule checks answer with the value refused_ has when they are called, so a test can
    // change it after the setup.
    Answer(addr::Player_VersionRuleCheckEntry, refused_, Reply::Register);
    Answer(addr::VezovRosterValueHook, refused_, Reply::Register);
    // The low byte of each word is the least number of frames left: 2, 5 and 9. Strengths are 0, 2
    // and 4, so the strength itself is the byte offset of its word.
    for (uint32_t table : {0x83A30C28u, 0x83A30C30u, 0x83A30C38u, 0x83A30C40u}) {
      PutU16(table + 0, 0x0102);  // strength 0 needs 2 frames left
      PutU16(table + 2, 0x0105);
      PutU16(table + 4, 0x0109);
    }
  }
  // A completion takes the buttons in D0, as the check list hands them over.
  void Complete(uint32_t completion, uint16_t buttons) {
    arc().SetDL(0, buttons);
    Call(completion);
  }
  int32_t refused_ = 0;
};

TEST_F(F13Completion, CompletionsRecordStartOrRefuseByTheirLimit) {
  struct Case {
    // The timer is the player byte that holds the frames left; for kind 8 it is the button window
    // at 0xAB, not the direction window at 0xAA.
    uint32_t completion, timer;
    uint16_t buttons;
    uint8_t left;
    uint32_t strength_byte;  // 0: none
    uint8_t strength;
    uint32_t entry;
    bool starts;
  };
  StubAll({addr::F13_EnterKind8, addr::F13_EnterKind6, addr::F13_EnterKind0, addr::F13_EnterKind2,
           addr::F13_EnterKind4});
  // The lowest button decides: 0x0600 counts as strength 2, needs 5 frames and has exactly 5, so
  // it starts. 0x0400 is strength 4, needs 9 and has 8, so it is turned down. Kind 6 starts with 1
  // frame left at strength 4, as it has no such limit.
  for (const Case& c : {Case{addr::F13_Kind0CmdComplete, 0x93, 0x0600, 5, 0x94, 2, addr::F13_EnterKind0, true},
                        Case{addr::F13_Kind0CmdComplete, 0x93, 0x0400, 8, 0x94, 4, addr::F13_EnterKind0, false},
                        Case{addr::F13_Kind2CmdComplete, 0x97, 0x0700, 2, 0x98, 0, addr::F13_EnterKind2, true},
                        Case{addr::F13_Kind4CmdComplete, 0xA3, 0x0070, 1, 0xA5, 0, addr::F13_EnterKind4, false},
                        Case{addr::F13_Kind8CmdComplete, 0xAB, 0x0040, 9, 0xAD, 4, addr::F13_EnterKind8, true},
                        Case{addr::F13_Kind6CmdComplete, 0xA7, 0x0400, 1, 0, 4, addr::F13_EnterKind6, true}}) {
    PutU8(kPlayer + c.timer, c.left);
    PutU8(kPlayer + 0x16A, 0x77);
    Complete(c.completion, c.buttons);
    EXPECT_EQ(CallsTo(c.entry).size(), c.starts ? 1u : 0u) << std::hex << c.completion << " " << c.buttons;
    if (!c.starts) {
      EXPECT_EQ(U8(kPlayer + 0x16A), 0x77);  // nothing recorded
      continue;
    }
    if (c.strength_byte != 0) EXPECT_EQ(U8(kPlayer + c.strength_byte), c.strength);
    EXPECT_EQ(U8(kPlayer + 0x16B), c.strength);
  }
  // The kind goes into +0x90 and the strength is committed before the entry (kind 8's entry does both).
  PutU8(kPlayer + 0x90, 0x55);
  // Ten frames clear the highest limit of 9, so the window cannot stop this start.
  PutU8(kPlayer + 0x97, 10);
  Complete(addr::F13_Kind8CmdComplete, 0x0010);
  EXPECT_EQ(U8(kPlayer + 0x90), 0x55);
  Complete(addr::F13_Kind2CmdComplete, 0x0200);
  EXPECT_EQ(U8(kPlayer + 0x90), 2);
  // The strength goes to 0x98 first and is copied to 0x99 when the start is allowed.
  EXPECT_EQ(U8(kPlayer + 0x99), 2);
  Complete(addr::F13_Kind6CmdComplete, 0x0100);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::VezovRosterValueHook, addr::F13_EnterKind6}));
  EXPECT_EQ(U8(kPlayer + 0x90), 6);
}

TEST_F(F13Completion, RefusedCompletionLatchesOnlyWithTheBufferFlag) {
  refused_ = 1;
  // Both windows lie above the highest limit, so only the rule check can refuse.
  PutU8(kPlayer + 0x93, 10);
  PutU8(kPlayer + 0x97, 10);
  Complete(addr::F13_Kind0CmdComplete, 0x0100);
  EXPECT_EQ(U8(kPlayer + 0x16A), 0);
  EXPECT_EQ(U8(kPlayer + 0x16D), 0);
  PutU8(kPlayer + 0x169, 1);
  Complete(addr::F13_Kind2CmdComplete, 0x0200);
  EXPECT_EQ(U8(kPlayer + 0x16A), 2);
  EXPECT_EQ(U8(kPlayer + 0x16D), 1);
  // The latch is already set, so this later refusal must not replace kind 2 and strength 2 with
  // its own 0 and 4.
  Complete(addr::F13_Kind0CmdComplete, 0x0400);
  EXPECT_EQ(U8(kPlayer + 0x16A), 2);
  EXPECT_EQ(U8(kPlayer + 0x16B), 2);
}

TEST_F(F13Completion, EntriesEnterTheSpecialMoveStateWithTheirOwnWrites) {
  struct Case {
    uint32_t entry, detector;
    uint32_t meter;  // 0: none
    bool clears_contact;
  };
  PutU8(kPlayer + 0x99, 4);
  // Kind 8's entry copies this byte to 0xAC, which is checked at the end.
  PutU8(kPlayer + 0xAD, 2);
  for (const Case& c : {Case{addr::F13_EnterKind8, 0xA9, 0, false}, Case{addr::F13_EnterKind6, 0xA6, 0, true},
                        Case{addr::F13_EnterKind0, 0x92, 6, true}, Case{addr::F13_EnterKind2, 0x96, 11, false},
                        Case{addr::F13_EnterKind4, 0xA2, 4, true}}) {
    // All start at 6, so a byte that reads 0 afterwards was cleared by this entry and the other
    // detectors can be seen to keep their progress.
    for (uint32_t b : {0x92u, 0x96u, 0xA2u, 0xA6u, 0xA9u, 0xA0u}) PutU8(kPlayer + b, 6);
    Call(c.entry);
    EXPECT_EQ(U8(kPlayer + 0x03), 12);
    EXPECT_EQ(U8(kPlayer + 0x18B), 1);
    for (uint32_t b : {0x92u, 0x96u, 0xA2u, 0xA6u, 0xA9u}) {
      EXPECT_EQ(U8(kPlayer + b), b == c.detector ? 0 : 6) << std::hex << c.entry << " " << b;
    }
    EXPECT_EQ(U8(kPlayer + 0xA0), c.clears_contact ? 0 : 6);
    std::vector<uint32_t> calls = {addr::Match_BumpEventCounter};
    if (c.meter != 0) calls.push_back(addr::Player_AddSuperMeter);
    EXPECT_EQ(Called(), calls) << std::hex << c.entry;
    if (c.meter != 0) EXPECT_EQ(Only(addr::Player_AddSuperMeter).d[0], c.meter);
    EXPECT_EQ(arc().FR(), 1);
  }
  Call(addr::F13_EnterKind8);
  EXPECT_EQ(U8(kPlayer + 0x90), 8);
  EXPECT_EQ(U8(kPlayer + 0xAC), 2);
}

TEST_F(F13Completion, PendingStartAsksTheMeterCheckForKindSixOfTheFirstVersionOnly) {
  const uint32_t entries[] = {Handler(0), Handler(1), Handler(2), Handler(3), Handler(4)};
  // The table is indexed by kind / 2, so the recorded kind 6 reaches the fourth entry.
  PutTable(0x83A30D18, {entries[0], entries[1], entries[2], entries[3], entries[4]});
  Call(addr::F13_PendingSpecialStart);
  EXPECT_TRUE(Called().empty());
  PutU8(kPlayer + 0x169, 1);
  PutU8(kPlayer + 0x16A, 6);
  Call(addr::F13_PendingSpecialStart);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::VezovRosterValueHook, entries[3]}));
  EXPECT_EQ(U8(kPlayer + 0x90), 6);
  PutU8(kPlayer + 0x3B6, 1);
  // The flag and the recorded kind are not written again here: a start leaves both in place.
  Call(addr::F13_PendingSpecialStart);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::Player_VersionRuleCheckEntry, entries[3]}));
  // A refusal ends after the check, with D0 and FR at 0 and no entry reached.
  refused_ = 1;
  Call(addr::F13_PendingSpecialStart);
  EXPECT_EQ(Called(), std::vector<uint32_t>{addr::Player_VersionRuleCheckEntry});
  EXPECT_EQ(arc().DL(0), 0u);
  EXPECT_EQ(arc().FR(), 0);
}

TEST_F(F13Completion, PendingStartersCommitTheRecordedStrength) {
  for (auto [starter, byte, entry] : {std::tuple{addr::F13_PendingStartKind8, 0xADu, addr::F13_EnterKind8},
                                      {addr::F13_PendingStartKind6, 0x95u, addr::F13_EnterKind6},
                                      {addr::F13_PendingStartKind0, 0x95u, addr::F13_EnterKind0},
                                      {addr::F13_PendingStartKind2, 0x99u, addr::F13_EnterKind2},
                                      {addr::F13_PendingStartKind4, 0xA4u, addr::F13_EnterKind4}}) {
    Stub(entry);
    PutU8(kPlayer + 0x16B, 4);
    // Kinds 6 and 0 share the byte 0x95, so without this the 4 left by one would let the other
    // pass.
    PutU8(kPlayer + byte, 0);
    Call(starter);
    EXPECT_EQ(U8(kPlayer + byte), 4);
    EXPECT_EQ(Called(), std::vector<uint32_t>{entry});
  }
}

}  // namespace
}  // namespace pugil::testing
