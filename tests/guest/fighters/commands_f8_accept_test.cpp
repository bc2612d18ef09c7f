// File F8's cross-over command (its four steps, the button sets of each rule set and the direction code
// of its acceptance), the acceptance of the other four commands (strength, least window left, the
// blocking word, the pending pair and the rule check), the pending starter and the pending starts.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/guest/fighters/commands_test_support.h"

namespace pugil::testing::commands_f8_accept_test {

namespace addr = guest::addr;

// Drives F8's command code frame by frame or by direct call and reads back the player's bytes and
// the list of calls made. Detector 88 runs through its step table; the acceptances and pending
// starts are called on a prepared player. The move entries are stubbed, so a started move shows as
// a call. Both rule checks and the rule bit answer from members that a test may change between
// calls. The cases of one test share one player, so each begins with Idle, which also empties the
// call list.
class F8Acceptance : public CommandTest {
 protected:
  void SetUp() override {
    CommandTest::SetUp();
    StubAll({addr::F8_EnterSpecialFrom88, addr::F8_EnterSpecialFrom9A, addr::F8_EnterSpecialFrom84,
             addr::F8_EnterSpecialFrom96, addr::F8_EnterSpecialFrom80});
    // This stub does the clearing itself, because the detector tests recognise a reset by +0x88
    // reading 0.
    Stub(addr::CurObj_ClearByte88, [this](vela::PPCContext&, uint8_t*) { PutU8(kPlayer + 0x88, 0); });
    // The answer follows the member at the time of the call: tests set refused_ after SetUp and
    // still get a refusal. Non-zero refuses.
    Answer(addr::Player_VersionRuleCheckEntry, refused_, Reply::Register);
    Answer(addr::VezovRosterValueHook, marked_refused_, Reply::Register);
    Stub(addr::RuleFlags_TestBit, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = rule_bit_; });
    // One handler for each even step value: +0x88 moves 0, 2, 4, 6 through these four entries.
    PutTable(0x83A2FD94, {addr::F8_Detector88_Step0, addr::F8_Detector88_Step2, addr::F8_Detector88_Step4,
                          addr::F8_Detector88_Step6});
    FillWindows(0x83A2FB70, 9);
  }
  // One frame of detector 88 with this stick code and these buttons going down (held from then on).
  void Frame(uint16_t code, uint16_t down = 0) {
    Stick(code);
    // What was held becomes the previous sample before the new buttons are merged in, so a button
    // counts as going down in one frame only. Nothing here releases a button: pressing the same
    // one again needs Idle first.
    const uint16_t held = U16(kPlayer + 0x390);
    PutU16(kPlayer + 0x392, held);
    PutU16(kPlayer + 0x390, uint16_t(held | down));
    Call(addr::F8_RunDetector88);
  }
  // Returns the detector, the move code and the pending bytes to 0. It leaves +0x12, +0x8C, +0x169
  // and +0x1D4 alone, so a test that depends on one of these must set it for each case.
  void Idle() {
    for (uint32_t b : {0x88u, 0x89u, 0x8Au, 0x8Bu, 0x90u, 0x92u, 0x16Au, 0x16Bu, 0x16Du}) PutU8(kPlayer + b, 0);
    PutU16(kPlayer + 0x390, 0);
    PutU16(kPlayer + 0x392, 0);
    ClearCalls();
  }

  // Two separate answers, so that a test can refuse through one check and pass through the other,
  // which shows which of them a command asked.
  int32_t refused_ = 0, marked_refused_ = 0;
  uint64_t rule_bit_ = 0;
};

TEST_F(F8Acceptance, CrossOverCompletesOnTheSetsOfEachRuleSet) {
  // With the acceptance stubbed, the group it would receive in D4 can be read from the recorded
  // call, and the step stays where the detector left it.
  Stub(addr::F8_Accept88);
  struct Case {
    const char* name;
    bool rules;
    std::vector<uint16_t> codes;
    uint16_t down;
    int d4;  // -1: not completed
  };
  // With the rule set clear, all three buttons of a group are needed: 0x0070 completes and 0x0030
  // does not. Under the rules any two will do, as 0x0050 does. 0x0330 holds a pair of each group
  // and gives 0, so punches are tested before kicks.
  for (const Case& c : {Case{"all punches", false, {2, 4, 6}, 0x0070, 0},
                        Case{"all kicks", false, {1, 4, 5}, 0x0700, 1},
                        Case{"two punches only", false, {2, 4, 6}, 0x0030, -1},
                        Case{"two punches, rules", true, {2, 4, 6}, 0x0050, 0},
                        Case{"two kicks, rules", true, {1, 4, 5}, 0x0600, 1},
                        Case{"punches win, rules", true, {1, 4, 5}, 0x0330, 0},
                        Case{"all punches hold a pair, rules", true, {1, 4, 5}, 0x0070, 0},
                        Case{"other horizontal third", false, {2, 4, 5}, 0x0070, -1}}) {
    Idle();
    AlternativeRules(c.rules);
    for (size_t i = 0; i + 1 < c.codes.size(); ++i) Frame(c.codes[i]);
    // The third code and the buttons come in the same frame, so the step that takes the code must
    // go on to the button step at once; waiting a frame would leave no call here.
    Frame(c.codes.back(), c.down);
    const auto accepted = CallsTo(addr::F8_Accept88);
    if (c.d4 < 0) {
      EXPECT_TRUE(accepted.empty()) << c.name;
      continue;
    }
    ASSERT_EQ(accepted.size(), 1u) << c.name;
    EXPECT_EQ(accepted[0].d[4], uint32_t(c.d4)) << c.name;
    EXPECT_EQ(U8(kPlayer + 0x88), 6) << c.name;
  }
}

TEST_F(F8Acceptance, CrossOverFirstStepTakesOnlyAPureHorizontalAndRecordsTheSide) {
  Stub(addr::F8_Accept88);
  struct Case {
    uint16_t code;
    uint8_t facing, step, side;
    uint16_t awaited;
  };
  // The side is 1 when exactly one of "code is 1" and "+0x12 is 1" holds: code 1 gives 1 at facing
  // 0 and 0 at facing 1. The awaited third code is the first plus 4, so 2 awaits 6.
  for (const Case& c : {Case{2, 0, 2, 0, 6}, Case{1, 0, 2, 1, 5}, Case{1, 1, 2, 0, 5}, Case{2, 1, 2, 1, 6},
                        Case{5, 0, 0, 0, 5}, Case{6, 0, 0, 0, 5}, Case{4, 0, 0, 0, 5}}) {
    Idle();
    PutU8(kPlayer + 0x12, c.facing);
    Frame(c.code);
    EXPECT_EQ(U8(kPlayer + 0x88), c.step) << c.code << " " << int(c.facing);
    // Checked for rejected codes too. The row with code 5 follows one that left 6 here, and Idle
    // does not clear this word, so its 5 is written by the step even though it does not advance.
    EXPECT_EQ(U16(kPlayer + 0x8C), c.awaited) << c.code;
    if (c.step != 0) EXPECT_EQ(U8(kPlayer + 0x90), c.side) << c.code << " " << int(c.facing);
  }
}

TEST_F(F8Acceptance, CrossOverWaitsOnAWrongCodeAndMissesByAFrame) {
  Stub(addr::F8_Accept88);
  for (int late : {0, 1}) {
    Idle();
    Frame(2);
    // Seven wrong frames put code 4 on the eighth frame after the start, which the window of 9
    // still allows. With late at 1 it falls on the ninth, when the step has gone back to 0, and
    // code 4 cannot start the command.
    for (int frame = 1; frame < 9 - 1 + late; ++frame) Frame(5);  // wrong codes wait
    Frame(4);
    EXPECT_EQ(U8(kPlayer + 0x88), late == 0 ? 4 : 0) << late;
  }
  // At the button step a later press inside the window still completes; the window then runs out.
  Idle();
  for (uint16_t code : {2, 4, 6}) Frame(code);
  Frame(0, 0x0070);
  EXPECT_EQ(CallsTo(addr::F8_Accept88).size(), 1u);
  // The stubbed acceptance does not end the command, so the step returns to 0 here through the
  // window. The buttons are still held but no longer going down.
  for (int frame = 0; frame < 8; ++frame) Frame(0);
  EXPECT_EQ(U8(kPlayer + 0x88), 0);
}

TEST_F(F8Acceptance, CrossOverDirectionCodeJoinsTheRecordedSideAndTheOpponentsSideNow) {
  struct Case {
    uint16_t x, opponent_x;
    uint8_t side, group, code;
  };
  // The side now is 1 when the player's x is greater and 0 otherwise, equal included. If it
  // differs from the recorded side the code is 4 for punches and 6 for kicks; if it matches, 2 and
  // 0. Row one: 0x100 against 0x080 gives 1, recorded 0, group 0, so 4. The last row: equal x
  // gives 0, recorded 1, group 1, so 6.
  for (const Case& c : {Case{0x100, 0x080, 0, 0, 4}, Case{0x100, 0x080, 0, 1, 6}, Case{0x100, 0x080, 1, 0, 2},
                        Case{0x100, 0x080, 1, 1, 0}, Case{0x080, 0x100, 1, 0, 4}, Case{0x080, 0x100, 0, 0, 2},
                        Case{0x100, 0x100, 1, 1, 6}}) {
    Idle();
    PutU16(kPlayer + 0x08, c.x);
    PutU16(kOpponent + 0x08, c.opponent_x);
    PutU8(kPlayer + 0x90, c.side);
    // D4 carries the button group in, 0 for punches and 1 for kicks, as the button step passes it.
    guest::Arc(base()).SetDL(4, c.group);
    Call(addr::F8_Accept88);
    EXPECT_EQ(U8(kPlayer + 0x8A), c.code) << c.x << " " << int(c.side) << " " << int(c.group);
    EXPECT_EQ(U8(kPlayer + 0x8B), c.code);
    EXPECT_EQ(U8(kPlayer + 0x92), 4);
    EXPECT_EQ(U8(kPlayer + 0x16A), 4);
    EXPECT_EQ(U8(kPlayer + 0x16B), c.code);
    // The rule check has to come before the entry; the comparison is of the whole list in order.
    EXPECT_EQ(Targets(Calls()), (std::vector<uint32_t>{addr::Player_VersionRuleCheckEntry,
                                                       addr::F8_EnterSpecialFrom88}));
  }
}

TEST_F(F8Acceptance, RefusedCrossOverLeavesThePendingPairAndAsksOnlyWhenAllowed) {
  refused_ = 1;
  for (uint8_t allowed : {0, 1}) {
    Idle();
    PutU8(kPlayer + 0x169, allowed);
    // A marker other than 4, the code an accepted cross-over writes, so an early write would show.
    PutU8(kPlayer + 0x92, 8);
    Call(addr::F8_Accept88);
    EXPECT_EQ(U8(kPlayer + 0x16A), 4);
    EXPECT_EQ(U8(kPlayer + 0x16D), allowed);
    EXPECT_EQ(U8(kPlayer + 0x92), 8);
    EXPECT_TRUE(CallsTo(addr::F8_EnterSpecialFrom88).empty());
  }
}

// The four acceptances: strength buttons, the least-window words (0: the constant 8), window byte,
// strength bytes, code, check and entry.
struct Acceptance {
  const char* name;
  uint32_t routine;
  // The buttons for strengths 0 and 2. Strength 4 is b2 shifted left by one, such as 0x0200 to
  // 0x0400. Both are 0 where the strength is 4 whatever the buttons.
  uint16_t b0, b2;
  uint32_t least;
  // Offsets from the player, unlike least, which is an absolute address.
  uint32_t window, first, second;
  uint8_t code;
  uint32_t check, entry;
};
const Acceptance kAcceptances[] = {
    {"9A", addr::F8_Accept9A, 0x0100, 0x0200, 0x83A2FC20, 0x9B, 0x9C, 0x9D, 8, addr::Player_VersionRuleCheckEntry,
     addr::F8_EnterSpecialFrom9A},
    {"84", addr::F8_Accept84, 0x0010, 0x0020, 0x83A2FC28, 0x85, 0x86, 0x87, 2, addr::Player_VersionRuleCheckEntry,
     addr::F8_EnterSpecialFrom84},
    {"96", addr::F8_Accept96, 0, 0, 0, 0x97, 0x98, 0x99, 6, addr::VezovRosterValueHook,
     addr::F8_EnterSpecialFrom96},
    {"80", addr::F8_Accept80, 0x0010, 0x0020, 0x83A2FC30, 0x81, 0x82, 0x83, 0, addr::Player_VersionRuleCheckEntry,
     addr::F8_EnterSpecialFrom80}};

TEST_F(F8Acceptance, AcceptanceTakesTheLightestStrengthAndStartsTheMove) {
  for (const Acceptance& a : kAcceptances) {
    // Each entry is a word with its high byte first. Reading 0x5503 whole, or its high byte, would
    // ask for more than the 9 frames left and the command would be dropped.
    if (a.least != 0) PutBytes(a.least, {0x55, 3, 0x55, 4, 0x55, 5});  // the low bytes count
    struct Case {
      uint16_t buttons;
      uint8_t strength;
    };
    // For 9A these are 0x0300, 0x0600 and 0x0400: the lowest button present decides, giving 0, 2
    // and 4.
    for (const Case& c : {Case{uint16_t(a.b0 | a.b2), 0}, Case{uint16_t(a.b2 | (a.b2 << 1)), 2},
                          Case{uint16_t(a.b2 << 1), 4}}) {
      Idle();
      PutU8(kPlayer + a.window, 9);
      guest::Arc(base()).SetDW(0, c.buttons);
      Call(a.routine);
      const uint8_t strength = a.b0 == 0 ? 4 : c.strength;
      EXPECT_EQ(U8(kPlayer + a.first), strength) << a.name << " " << c.buttons;
      EXPECT_EQ(U8(kPlayer + a.second), strength) << a.name;
      EXPECT_EQ(U8(kPlayer + 0x16A), a.code) << a.name;
      EXPECT_EQ(U8(kPlayer + 0x16B), strength) << a.name;
      EXPECT_EQ(U8(kPlayer + 0x92), a.code) << a.name;
      // Acceptance 96 makes no rule bit test here, unlike F8_StartPending96.
      EXPECT_EQ(Targets(Calls()), (std::vector<uint32_t>{a.check, a.entry})) << a.name;
    }
  }
}

TEST_F(F8Acceptance, AcceptanceIgnoresACommandTooSlowForItsStrengthOrBlocked) {
  for (const Acceptance& a : kAcceptances) {
    if (a.least != 0) PutBytes(a.least, {0, 8, 0, 8, 0, 8});
    // The least window itself is enough: 8 left passes and 7 does not.
    for (uint8_t left : {7, 8}) {
      Idle();
      PutU8(kPlayer + a.window, left);
      PutU8(kPlayer + a.first, 0xEE);
      guest::Arc(base()).SetDW(0, a.b2);
      Call(a.routine);
      EXPECT_EQ(U8(kPlayer + a.first), left == 8 ? (a.b0 == 0 ? 4 : 2) : 0xEE) << a.name << " " << int(left);
    }
    Idle();
    // Ample window, so only the word at +0x1D4 can stop the command. It does so before either
    // check is asked.
    PutU8(kPlayer + a.window, 12);
    PutU8(kPlayer + a.first, 0xEE);
    PutU16(kPlayer + 0x1D4, 1);
    Call(a.routine);
    EXPECT_EQ(U8(kPlayer + a.first), 0xEE) << a.name;
    EXPECT_TRUE(Calls().empty()) << a.name;
    // Idle does not clear this word; left at 1 it would block the next command's first cases.
    PutU16(kPlayer + 0x1D4, 0);
  }
}

TEST_F(F8Acceptance, RefusedAcceptanceKeepsTheFirstPendingPairOfTheFrame) {
  refused_ = 1;
  marked_refused_ = 1;
  for (const Acceptance& a : kAcceptances) {
    for (uint8_t latched : {0, 1}) {
      Idle();
      PutU8(kPlayer + 0x169, 1);
      PutU8(kPlayer + 0x16D, latched);
      // No command has the code 0x0E, so a kept pair can be told from a rewritten one, even for 80
      // whose code is 0.
      PutU8(kPlayer + 0x16A, 0x0E);
      PutU8(kPlayer + a.window, 12);
      PutU8(kPlayer + 0x92, 0x0C);
      guest::Arc(base()).SetDW(0, a.b0);
      Call(a.routine);
      EXPECT_EQ(U8(kPlayer + 0x16A), latched ? 0x0E : a.code) << a.name;
      EXPECT_EQ(U8(kPlayer + 0x16D), 1) << a.name;
      EXPECT_EQ(U8(kPlayer + 0x92), 0x0C) << a.name;
      EXPECT_TRUE(CallsTo(a.entry).empty()) << a.name;
    }
  }
}

// A refusal sets the latch to 1 whatever it stood at, and only while a pending move exists.
TEST_F(F8Acceptance, RefusedAcceptanceSetsTheLatchOutright) {
  refused_ = 1;
  marked_refused_ = 1;
  for (const Acceptance& a : kAcceptances) {
    for (uint8_t pending : {1, 0}) {
      Idle();
      PutU8(kPlayer + 0x169, pending);
      // Starting at 2 tells a plain store of 1 from an increment or an OR, which would both give
      // 3.
      PutU8(kPlayer + 0x16D, 2);
      PutU8(kPlayer + a.window, 12);
      guest::Arc(base()).SetDW(0, a.b0);
      Call(a.routine);
      EXPECT_EQ(U8(kPlayer + 0x16D), pending ? 1 : 2) << a.name;
      EXPECT_TRUE(CallsTo(a.entry).empty()) << a.name;
    }
  }
}

TEST_F(F8Acceptance, PendingStarterGoesThroughItsTableOrStraightToMove6) {
  // The entry is chosen by half the move code: 2 takes the second, 8 the fifth.
  PutTable(0x83A2FD08, {addr::F8_StartPending80, addr::F8_StartPending84, addr::F8_StartPending88,
                        addr::F8_StartPending96, addr::F8_StartPending9A});
  struct Case {
    const char* name;
    uint8_t allowed, version, code;
    int32_t refused, marked_refused;
    std::vector<uint32_t> calls;
    uint8_t move_code;  // +0x92 afterwards (0x0C: not written)
  };
  // Code 6 with +0x3B6 at 0 asks VezovRosterValueHook, so it starts although the common check
  // would refuse. With +0x3B6 at 1 it asks the common check instead, and the marked refusal has no
  // effect.
  for (const Case& c : std::vector<Case>{
           {"not allowed", 0, 0, 2, 0, 0, {}, 0x0C},
           {"move 2", 1, 0, 2, 0, 0, {addr::Player_VersionRuleCheckEntry, addr::F8_EnterSpecialFrom84}, 2},
           {"move 2 refused", 1, 0, 2, 1, 0, {addr::Player_VersionRuleCheckEntry}, 0x0C},
           {"move 6", 1, 0, 6, 1, 0, {addr::VezovRosterValueHook, addr::RuleFlags_TestBit,
                                      addr::F8_EnterSpecialFrom96}, 6},
           {"move 6 refused", 1, 0, 6, 0, 1, {addr::VezovRosterValueHook}, 0x0C},
           {"move 6 version", 1, 1, 6, 0, 1, {addr::Player_VersionRuleCheckEntry, addr::RuleFlags_TestBit,
                                              addr::F8_EnterSpecialFrom96}, 6},
           {"move 8", 1, 1, 8, 0, 0, {addr::Player_VersionRuleCheckEntry, addr::F8_EnterSpecialFrom9A}, 8}}) {
    Idle();
    PutU8(kPlayer + 0x169, c.allowed);
    PutU8(kPlayer + 0x3B6, c.version);
    PutU8(kPlayer + 0x16A, c.code);
    PutU8(kPlayer + 0x16B, 4);
    PutU8(kPlayer + 0x92, 0x0C);
    refused_ = c.refused;
    marked_refused_ = c.marked_refused;
    Call(addr::F8_StartPendingSpecial);
    EXPECT_EQ(Targets(Calls()), c.calls) << c.name;
    EXPECT_EQ(U8(kPlayer + 0x92), c.move_code) << c.name;
    // Fewer than two calls means that no move was started; the caller must then find 0 in D0 and
    // in both results.
    if (c.calls.size() < 2) {
      guest::Arc arc(base());
      EXPECT_EQ(arc.DL(0), 0u) << c.name;
      EXPECT_EQ(arc.FR(), 0) << c.name;
      EXPECT_EQ(arc.FA(), 0) << c.name;
    }
  }
}

TEST_F(F8Acceptance, PendingStartsCommitThePendingStrength) {
  struct Case {
    uint32_t routine, committed, entry;
  };
  // Each start copies the strength from +0x16B to the second of its command's two strength bytes,
  // the one listed as second in kAcceptances, except that 88 uses +0x8B.
  for (const Case& c : {Case{addr::F8_StartPending88, 0x8B, addr::F8_EnterSpecialFrom88},
                        Case{addr::F8_StartPending9A, 0x9D, addr::F8_EnterSpecialFrom9A},
                        Case{addr::F8_StartPending84, 0x87, addr::F8_EnterSpecialFrom84},
                        Case{addr::F8_StartPending80, 0x83, addr::F8_EnterSpecialFrom80},
                        Case{addr::F8_StartPending96, 0x99, addr::F8_EnterSpecialFrom96}}) {
    Idle();
    PutU8(kPlayer + 0x16B, 2);
    Call(c.routine);
    EXPECT_EQ(U8(kPlayer + c.committed), 2) << std::hex << c.routine;
    EXPECT_EQ(CallsTo(c.entry).size(), 1u) << std::hex << c.routine;
  }
  // Move 6 under rule bit 4 keeps the move code it had.
  for (uint64_t bit : {0u, 1u}) {
    Idle();
    rule_bit_ = bit;
    PutU8(kPlayer + 0x16A, 6);
    PutU8(kPlayer + 0x92, 0x0C);
    Call(addr::F8_StartPending96);
    EXPECT_EQ(U8(kPlayer + 0x92), bit != 0 ? 0x0C : 6);
    // r3 takes the bit number in and brings the answer back; the record holds it as it was at the
    // call.
    EXPECT_EQ(CallsTo(addr::RuleFlags_TestBit)[0].r3(), 4u);
  }
}

}  // namespace pugil::testing::commands_f8_accept_test
