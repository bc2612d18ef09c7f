// File F7's check list and detectors: the order and the gates of the check list, the runners' tables,
// move 10's steps, the last direction steps of the throw detectors, move 8's last direction and button,
// and the deferred start of the pending move.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/guest/fighters/commands_test_support.h"

namespace pugil::testing::commands_f7_checks_test {

namespace addr = guest::addr;

// The fixture cuts the detectors off at their last stage: the accept routine, the throws' button
// steps and the three-button checks are stubs, so a test sees that they were reached but nothing
// they would do. A routine that a test means to run for real must stay out of this list.
class F7Checks : public CommandTest {
 protected:
  void SetUp() override {
    CommandTest::SetUp();
    StubAll({addr::F7_DetectorB3_Advance, addr::F7_DetectorB3_Accept, addr::F7_CheckThreePunchCommand,
             addr::F7_CheckThreeKickCommand, addr::F7_LatchPendingAndFail, addr::F7_DetectorB7_Step8,
             addr::F7_Detector80_Step8, addr::F7_Detector9B_Step8, addr::Match_BumpEventCounter,
             addr::Player_AddSuperMeter, addr::SoundCmd_PlayObjectSound});
    StubClearD0();
    // The tests change these three members after SetUp and expect the routines to get the new
    // answer, so each stub has to read its member when it is called, not when it is installed.
    Answer(addr::Player_ReachCheckIfAllowed, reach_, Reply::Register);
    Answer(addr::Player_VersionRuleCheckMarked, super_refused_, Reply::Register);
    Answer(addr::Player_VersionRuleCheckEntry, refused_, Reply::Register);
    // Zero leaves the gate on the rotation detectors open; the check list test closes it by
    // putting 31 in the same word.
    PutU16(kRam + 0x480, 0);
  }
  uint8_t P8(uint32_t offset) const { return U8(kPlayer + offset); }
  void SetP8(uint32_t offset, uint8_t v) { PutU8(kPlayer + offset, v); }
  // Sets the stick byte directly. Some steps compare this byte and others the code given to Stick,
  // so ThrowLastDirections keeps the input a step should not read at 0 or at a value that would
  // not match.
  void Raw(uint8_t stick) { PutU8(kPlayer + 0x391, stick); }
  // The targets among `watched`, in call order.
  std::vector<uint32_t> Among(const std::vector<uint32_t>& watched) const {
    std::vector<uint32_t> out;
    // The outer loop walks the calls, so the result keeps their order and their repeats: a target
    // called twice comes out twice and fails against a list that names it once.
    for (uint32_t target : Called())
      for (uint32_t w : watched)
        if (target == w) out.push_back(w);
    return out;
  }

  int32_t reach_ = 1, super_refused_ = 0, refused_ = 0;
};

TEST_F(F7Checks, CheckListRunsItsChecksInOrderUnderItsGates) {
  // The cases below pick from this list by index and expect the calls in this sequence, so
  // reordering it changes both which check a case drops and the order it demands.
  const std::vector<uint32_t> all = {addr::F7_CheckThreePunchCommand, addr::F7_CheckThreeKickCommand,
                                     addr::F7_RunDetectorAC,           addr::F7_RunDetectorB7,
                                     addr::F7_RunDetector80,           addr::F7_RunDetector9B,
                                     addr::F7_RunDetectorB3};
  // These are stubbed in this test alone, because later tests call the real runners.
  StubAll({addr::F7_RunDetectorAC, addr::F7_RunDetectorB7, addr::F7_RunDetector80, addr::F7_RunDetector9B,
           addr::F7_RunDetectorB3});
  struct Case {
    const char* name;
    bool rules;
    uint16_t blocked;
    std::vector<uint32_t> expected;
  };
  // Without the alternative rules only the B7 runner, all[3], drops out. A blocked word of 31
  // drops the four from all[2] to all[5] and leaves the two three-button checks and the B3 runner.
  for (const Case& c :
       {Case{"rules", true, 0, all},
        Case{"no detector A", false, 0,
             {all[0], all[1], all[2], all[4], all[5], all[6]}},
        Case{"rotations blocked", true, 31, {all[0], all[1], all[6]}}}) {
    AlternativeRules(c.rules);
    PutU16(kRam + 0x480, c.blocked);
    // The latch is set beforehand so that the zero expected after the call can only come from the
    // check list clearing it, as the checks themselves are stubs here.
    SetP8(0x16D, 1);
    ClearCalls();
    Call(addr::F7_CheckSpecialMoves);
    EXPECT_EQ(P8(0x16D), 0) << c.name;
    EXPECT_EQ(Among(all), c.expected) << c.name;
  }
}

// The detector runners: each with its step byte and its table of steps.
struct Runner {
  // The step is the offset of the step byte within the player; the table is the address of the
  // handler pointers that this byte selects from.
  uint32_t runner, step, table;
};
const Runner kRunners[] = {{addr::F7_RunDetectorAC, 0xAC, 0x83A2FA80u}, {addr::F7_RunDetectorB7, 0xB7, 0x83A2FA18u},
                           {addr::F7_RunDetector80, 0x80, 0x83A2FA2Cu}, {addr::F7_RunDetector9B, 0x9B, 0x83A2FA40u},
                           {addr::F7_RunDetectorB3, 0xB3, 0x83A2F9FCu}};

TEST_F(F7Checks, RunnersCallTheStepOfTheirTableWithD0Cleared) {
  for (const Runner& c : kRunners) {
    const uint32_t h0 = Handler(0), h1 = Handler(1), h2 = Handler(2), h3 = Handler(3);
    PutTable(c.table, {h0, h1, h2, h3});
    // Steps go up in twos and table entries are four bytes long, so the runner doubles the byte:
    // step 6 gives offset 12, the fourth entry, h3.
    SetP8(c.step, 6);
    // D0 starts as all ones, so the handler sees exactly 6 only if the upper bits were cleared as
    // well as the low byte loaded.
    arc().SetDL(0, 0xFFFFFFFFu);
    ClearCalls();
    Call(c.runner);
    ASSERT_EQ(CallsTo(h3).size(), 1u) << std::hex << c.runner;
    EXPECT_EQ(Only(h3).d[0], 6u) << std::hex << c.runner;
  }
}

// The runners take the step byte as D0.w, so a byte of 0x80 or more reads forward in the table, never back.
TEST_F(F7Checks, RunnersReadTheStepByteUnsigned) {
  for (const Runner& c : kRunners) {
    const uint32_t forward = Handler(0), back = Handler(1);
    // Doubled, 0x80 is an offset of 0x100. Taken as a signed byte it would be -0x80 and land 0x100
    // below the table, so a handler is planted at both places to tell the two readings apart.
    PutTable(c.table + 0x100, {forward});
    PutTable(c.table - 0x100, {back});
    SetP8(c.step, 0x80);
    ClearCalls();
    Call(c.runner);
    EXPECT_EQ(CallsTo(forward).size(), 1u) << std::hex << c.runner;
    EXPECT_TRUE(CallsTo(back).empty()) << std::hex << c.runner;
    ASSERT_EQ(CallsTo(forward).size(), 1u);
    EXPECT_EQ(Only(forward).d[0], 0x80u) << std::hex << c.runner;
  }
}

// Move 8's runner asks the version flag but runs its step whatever the answer.
TEST_F(F7Checks, Move8RunnerRunsItsStepWhateverTheVersionFlagAnswers) {
  const uint32_t h0 = Handler(0);
  PutTable(0x83A2FA80u, {h0});
  SetP8(0xAC, 0);
  for (int32_t flag : {0, 1}) {
    // This changes only what the call to Player_HasFlag3B6 answers. The byte at 0x3B6 itself is
    // left alone here; the next test sets it, and there the runner does stop.
    version_ = flag;
    ClearCalls();
    Call(addr::F7_RunDetectorAC);
    EXPECT_EQ(CallsTo(addr::Player_HasFlag3B6).size(), 1u) << flag;
    EXPECT_EQ(CallsTo(h0).size(), 1u) << flag;
    EXPECT_TRUE(CallsTo(addr::DebugOutputSink).empty()) << flag;
  }
}

TEST_F(F7Checks, VersionFlagStopsTheMove8AndMove10Runners) {
  for (auto [runner, table] : {std::pair{addr::F7_RunDetectorAC, 0x83A2FA80u}, {addr::F7_RunDetectorB3, 0x83A2F9FCu}}) {
    const uint32_t h0 = Handler(0);
    PutTable(table, {h0});
    // Both step bytes are zeroed because the loop covers two runners; whichever one runs its step
    // then lands on the first table entry, h0.
    SetP8(0xAC, 0);
    SetP8(0xB3, 0);
    for (uint8_t version : {1, 0}) {
      SetP8(0x3B6, version);
      ClearCalls();
      Call(runner);
      EXPECT_EQ(CallsTo(h0).size(), version ? 0u : 1u) << std::hex << runner;
    }
  }
  // With the byte clear, the move 8 runner still makes its one call to Player_HasFlag3B6, so the
  // gate on the byte does not replace that call.
  SetP8(0x3B6, 0);
  ClearCalls();
  Call(addr::F7_RunDetectorAC);
  EXPECT_EQ(CallsTo(addr::Player_HasFlag3B6).size(), 1u);
}

TEST_F(F7Checks, Move10FirstCodeByRuleSet) {
  // With the reset stubbed, a rejected code shows up as a call, so each case can demand exactly
  // one of the two outcomes.
  Stub(addr::F7_ResetDetectorB3);
  struct Case {
    bool rules;
    uint16_t code;
    uint32_t next;
  };
  // The rule sets swap the first code: 2 normally, 4 under the alternative rules. Each set is also
  // given the other's code, which must reset, and so must a stick at rest.
  for (const Case& c : {Case{false, 2, addr::F7_DetectorB3_Advance}, Case{false, 4, addr::F7_ResetDetectorB3},
                        Case{true, 4, addr::F7_DetectorB3_Advance}, Case{true, 2, addr::F7_ResetDetectorB3},
                        Case{false, 0, addr::F7_ResetDetectorB3}}) {
    AlternativeRules(c.rules);
    Stick(c.code);
    SetP8(0xB3, 0);
    ClearCalls();
    Call(addr::F7_DetectorB3_Step0);
    EXPECT_EQ(Among({addr::F7_DetectorB3_Advance, addr::F7_ResetDetectorB3}), std::vector<uint32_t>{c.next})
        << c.rules << " " << c.code;
  }
}

TEST_F(F7Checks, Move10LastCodeWithAPunchAcceptsInTheSameFrame) {
  for (bool rules : {false, true}) {
    AlternativeRules(rules);
    SetP8(0xB3, 4);
    SetP8(0xB4, 5);
    // The last code mirrors the first one: 4 under the normal rules, where the move began with 2,
    // and 2 under the alternative rules, where it began with 4.
    Stick(rules ? 2 : 4);
    pressed_ = 0x0020;
    ClearCalls();
    Call(addr::F7_DetectorB3_Step4);
    EXPECT_EQ(P8(0xB3), 6);
    // The new window still holds its full 12 because the punch is tested in this frame without
    // counting it down. Move 8 differs: its button step has already taken one off.
    EXPECT_EQ(P8(0xB4), 12);
    ASSERT_EQ(CallsTo(addr::F7_DetectorB3_Accept).size(), 1u) << rules;
    EXPECT_EQ(Only(addr::F7_DetectorB3_Accept).d[0] & 0xFFFF, 0x0020u);
    // The mask 0x0070 covers the three punch buttons, 0x0010, 0x0020 and 0x0040, so a kick does
    // not complete the move.
    EXPECT_EQ(Only(addr::Player_TestNewPress).d[1] & 0xFFFF, 0x0070u);
  }
  // A wrong code waits; the window running out resets.
  AlternativeRules(false);
  // Code 6 is wrong under either rule set. The step stays at 4 and the window goes from 5 to 4, so
  // the player may still reach the right code in a later frame.
  SetP8(0xB3, 4);
  SetP8(0xB4, 5);
  Stick(6);
  Call(addr::F7_DetectorB3_Step4);
  EXPECT_EQ(P8(0xB3), 4);
  EXPECT_EQ(P8(0xB4), 4);
  // The right code is on the stick this time, with a punch still pressed, yet the detector resets:
  // the window is counted down to 0 before the code is compared.
  SetP8(0xB4, 1);
  Stick(4);
  Call(addr::F7_DetectorB3_Step4);
  EXPECT_EQ(P8(0xB3), 0);
}

// Move 10's last code is compared without going through D0: D0 stays the caller's, waiting or not.
TEST_F(F7Checks, Move10LastCodeLeavesD0AsItWas) {
  AlternativeRules(false);
  // Under the normal rules 6 is the waiting case and 4 the matching one, so both paths out of the
  // comparison are covered.
  for (uint16_t code : {6, 4}) {
    SetP8(0xB3, 4);
    SetP8(0xB4, 5);
    Stick(code);
    pressed_ = 0x0020;
    arc().SetDL(0, 0x12345678u);
    ClearCalls();
    Call(addr::F7_DetectorB3_Step4);
    if (code == 6) {
      EXPECT_EQ(arc().DL(0), 0x12345678u);
      EXPECT_TRUE(CallsTo(addr::Player_TestNewPress).empty());
    } else {
      ASSERT_EQ(CallsTo(addr::Player_TestNewPress).size(), 1u);
      // The call for the new press receives the caller's D0 untouched, so loading the stick code
      // into D0 on the way would break this.
      EXPECT_EQ(Only(addr::Player_TestNewPress).d[0], 0x12345678u);
    }
  }
}

TEST_F(F7Checks, Move10ButtonStepTakesAReleaseAndTimesOut) {
  SetP8(0xB3, 6);
  // A window of 3 outlasts both calls below: the first finds no button and waits, the second finds
  // the release.
  SetP8(0xB4, 3);
  pressed_ = 0;
  released_ = 0;
  ClearCalls();
  Call(addr::F7_DetectorB3_Step6);
  EXPECT_TRUE(CallsTo(addr::F7_DetectorB3_Accept).empty());
  released_ = 0x0040;
  Call(addr::F7_DetectorB3_Step6);
  EXPECT_EQ(CallsTo(addr::F7_DetectorB3_Accept).size(), 1u);
  // The release of 0x0040 is still being reported here, but a window of 1 runs out first, so the
  // detector resets without asking about the buttons.
  SetP8(0xB4, 1);
  ClearCalls();
  Call(addr::F7_DetectorB3_Step6);
  EXPECT_EQ(P8(0xB3), 0);
  EXPECT_TRUE(CallsTo(addr::Player_TestNewPress).empty());
}

TEST_F(F7Checks, ThrowLastDirections) {
  // The three tables hold the same bytes, so a variant of 0 wants stick 1 and a variant of 1 wants
  // stick 2, whichever throw is tested.
  PutBytes(0x83A2F8F8u, {1, 2});
  PutBytes(0x83A2F900u, {1, 2});
  PutBytes(0x83A2F908u, {1, 2});
  struct Case {
    const char* name;
    uint32_t routine, step, variant, window, buttons;
    bool rules;
    uint8_t variant_value, raw;
    uint16_t code;
    bool match;
  };
  const uint32_t a = addr::F7_DetectorB7_Step6, b = addr::F7_Detector80_Step6, k = addr::F7_Detector9B_Step6;
  const uint32_t ab = addr::F7_DetectorB7_Step8, bb = addr::F7_Detector80_Step8, kb = addr::F7_Detector9B_Step8;
  // Throw A also takes up: with variant 0 the table wants 1, yet raw 8 and 9 match. B and the kick
  // throw refuse 8. Under the alternative rules the kick throw compares the code instead, with the
  // values swapped: variant 1 wants 1 and variant 0 wants 2.
  for (const Case& c : {
           Case{"A exact", a, 0xB7, 0xB8, 0xB9, ab, true, 1, 2, 0, true},
           Case{"A wrong", a, 0xB7, 0xB8, 0xB9, ab, true, 1, 1, 0, false},
           Case{"A up", a, 0xB7, 0xB8, 0xB9, ab, true, 0, 8, 0, true},
           Case{"A up and right", a, 0xB7, 0xB8, 0xB9, ab, true, 0, 9, 0, true},
           Case{"A at rest", a, 0xB7, 0xB8, 0xB9, ab, true, 0, 0, 0, false},
           Case{"B exact", b, 0x80, 0x81, 0x82, bb, false, 0, 1, 0, true},
           Case{"B no up", b, 0x80, 0x81, 0x82, bb, false, 0, 8, 0, false},
           Case{"kick exact", k, 0x9B, 0x9C, 0x9D, kb, false, 1, 2, 0, true},
           Case{"kick up", k, 0x9B, 0x9C, 0x9D, kb, false, 1, 8, 0, false},
           Case{"kick rules variant 1", k, 0x9B, 0x9C, 0x9D, kb, true, 1, 0, 1, true},
           Case{"kick rules variant 0", k, 0x9B, 0x9C, 0x9D, kb, true, 0, 0, 2, true},
           Case{"kick rules wrong code", k, 0x9B, 0x9C, 0x9D, kb, true, 0, 2, 1, false},
       }) {
    AlternativeRules(c.rules);
    SetP8(c.step, 6);
    SetP8(c.variant, c.variant_value);
    SetP8(c.window, 4);
    Raw(c.raw);
    Stick(c.code);
    ClearCalls();
    Call(c.routine);
    EXPECT_EQ(P8(c.step), c.match ? 8 : 6) << c.name;
    // A match clears the window and goes on to the button step in the same call; anything else
    // just counts 4 down to 3.
    EXPECT_EQ(P8(c.window), c.match ? 0 : 3) << c.name;
    EXPECT_EQ(CallsTo(c.buttons).size(), c.match ? 1u : 0u) << c.name;
    EXPECT_EQ(CallsTo(addr::DebugOutputSink).size(), c.match ? 0u : 1u) << c.name;
    // The window's last frame resets the detector before the stick is read.
    SetP8(c.step, 6);
    // The stick still holds the input from above, so in the matching cases this shows that the
    // countdown is checked ahead of the direction.
    SetP8(c.window, 1);
    ClearCalls();
    Call(c.routine);
    EXPECT_EQ(P8(c.step), 0) << c.name;
    EXPECT_TRUE(CallsTo(c.buttons).empty()) << c.name;
  }
}

TEST_F(F7Checks, Move8LastDirectionThenItsButtonInTheSameFrame) {
  PutBytes(0x83A2FA0Cu, {4, 1});
  PutBytes(0x83A2FA14u, {2, 1});
  struct Case {
    bool rules;
    uint8_t raw;
    bool match;
  };
  // With 0xAD at 0 the first byte of each table counts: 4 under the normal rules, 2 under the
  // alternative ones. The latter also accept raw 12, which is not in the table, but refuse a plain
  // 4.
  for (const Case& c : {Case{false, 4, true}, Case{false, 8, false}, Case{false, 0, false}, Case{true, 2, true},
                        Case{true, 12, true}, Case{true, 4, false}}) {
    AlternativeRules(c.rules);
    SetP8(0xAC, 14);
    SetP8(0xAD, 0);
    SetP8(0xAE, 6);
    Raw(c.raw);
    // No button is reported, so after a match the button step finds nothing and returns, leaving
    // step 16 and its window for the checks below.
    pressed_ = 0;
    released_ = 0;
    ClearCalls();
    Call(addr::F7_DetectorAC_Step14);
    EXPECT_EQ(P8(0xAC), c.match ? 16 : 14) << c.rules << " " << int(c.raw);
    // Matched, the button step has already counted the new window of 18 once.
    EXPECT_EQ(P8(0xAE), c.match ? 17 : 5) << c.rules << " " << int(c.raw);
  }
}

TEST_F(F7Checks, Move8ButtonRecordsStrengthChecksTheSuperRuleAndTheReach) {
  struct Case {
    const char* name;
    uint16_t buttons;
    uint8_t latch;
    int32_t super_refused, reach;
    uint8_t strength;
    bool started, latched;
  };
  // When several punches arrive together the weakest counts: 0x0060 holds medium and heavy and
  // records strength 1. The last case shows that an existing latch does not stop the move from
  // starting.
  for (const Case& c : {Case{"light", 0x0010, 0, 0, 1, 0, true, false},
                        Case{"medium and heavy", 0x0060, 0, 0, 1, 1, true, false},
                        Case{"heavy out of reach", 0x0040, 0, 0, 0, 2, false, false},
                        Case{"refused", 0x0020, 0, 1, 1, 1, false, true},
                        Case{"latched already", 0x0040, 1, 0, 1, 2, true, false}}) {
    SetP8(0x03, 2);
    SetP8(0xAC, 16);
    SetP8(0xAE, 10);
    SetP8(0x16D, c.latch);
    // 0x33 is a value the routine does not write, so finding it afterwards proves that the pending
    // record was left alone.
    SetP8(0x16A, 0x33);
    SetP8(0x16B, 0x33);
    pressed_ = c.buttons;
    super_refused_ = c.super_refused;
    reach_ = c.reach;
    ClearCalls();
    Call(addr::F7_DetectorAC_Step16);
    // The detector's own strength byte is written in each case, even when the move is refused or
    // out of reach; only the pending record depends on the latch.
    EXPECT_EQ(P8(0xB1), c.strength) << c.name;
    EXPECT_EQ(P8(0x16A), c.latch ? 0x33 : 8) << c.name;
    EXPECT_EQ(P8(0x16B), c.latch ? 0x33 : c.strength) << c.name;
    // The rule check comes before the reach test: a refusal goes to the latch routine and the
    // reach is not asked. Being out of reach fails without latching and leaves the step at 16.
    EXPECT_EQ(CallsTo(addr::F7_LatchPendingAndFail).size(), c.latched ? 1u : 0u) << c.name;
    EXPECT_EQ(P8(0x03), c.started ? 12 : 2) << c.name;
    EXPECT_EQ(P8(0xAC), c.started ? 0 : 16) << c.name;
    if (!c.latched) EXPECT_EQ(Only(addr::Player_ReachCheckIfAllowed).d[0], 15u) << c.name;
    // A start answers with all ones, a failed reach with 0. The refused case is left out because
    // its answer belongs to the stubbed latch routine.
    if (c.started) EXPECT_EQ(arc().DL(0), 0xFFFFFFFFu) << c.name;
    if (!c.started && !c.latched) EXPECT_EQ(arc().DL(0), 0u) << c.name;
  }
  // No punch: waits; a window of 1 resets before the buttons are looked at.
  SetP8(0xAC, 16);
  SetP8(0xAE, 10);
  pressed_ = 0;
  released_ = 0;
  Call(addr::F7_DetectorAC_Step16);
  EXPECT_EQ(P8(0xAC), 16);
  EXPECT_EQ(arc().FR(), 0);
  // A light punch is waiting this time, but the window expires first and the detector resets.
  SetP8(0xAE, 1);
  pressed_ = 0x0010;
  ClearCalls();
  Call(addr::F7_DetectorAC_Step16);
  EXPECT_EQ(P8(0xAC), 0);
  EXPECT_TRUE(CallsTo(addr::Player_TestNewPress).empty());
}

TEST_F(F7Checks, DeferredStartRunsThePendingMovesStart) {
  const uint32_t s0 = Handler(0), s2 = Handler(1), s4 = Handler(2), s6 = Handler(3), s10 = Handler(5);
  // Move numbers are even and index this table by half their value: move 10 is the sixth entry.
  // Move 8, the fifth, keeps its real address, stubbed below, so it can be told from the plain
  // handlers.
  PutTable(0x83A2F8E0u, {s0, s2, s4, s6, addr::F7_TryMove8InReach, s10});
  Stub(addr::F7_TryMove8InReach);
  struct Case {
    const char* name;
    uint8_t allowed, version, move;
    int32_t refused, super_refused;
    uint32_t expected;  // the start run (0: none)
  };
  // Moves 2, 6 and 10 depend on the general rule check, move 8 on the super rule. The version flag
  // lets move 8 start although the super rule refuses it.
  for (const Case& c : {Case{"not allowed", 0, 0, 2, 0, 0, 0}, Case{"punch throw", 1, 0, 2, 0, 0, s2},
                        Case{"move 10", 1, 0, 10, 0, 0, s10}, Case{"refused", 1, 0, 6, 1, 0, 0},
                        Case{"move 8", 1, 0, 8, 0, 0, addr::F7_TryMove8InReach},
                        Case{"move 8 super refused", 1, 0, 8, 0, 1, 0},
                        Case{"move 8 with the version flag", 1, 1, 8, 0, 1, addr::F7_TryMove8InReach}}) {
    SetP8(0x169, c.allowed);
    SetP8(0x3B6, c.version);
    SetP8(0x16A, c.move);
    SetP8(0x96, 0x33);
    refused_ = c.refused;
    super_refused_ = c.super_refused;
    reach_ = 0;  // move 8 stays out of reach here: only which start runs is looked at
    ClearCalls();
    Call(addr::F7_StartPendingSpecialMove);
    std::vector<uint32_t> starts = Among({s0, s2, s4, s6, s10, addr::F7_TryMove8InReach});
    EXPECT_EQ(starts, c.expected ? std::vector<uint32_t>{c.expected} : std::vector<uint32_t>{}) << c.name;
    if (c.expected == 0) EXPECT_EQ(arc().DL(0), 0u) << c.name;
    // The allowed flag and the pending move must outlast the call whether or not a start ran, so
    // clearing them is not this routine's job.
    EXPECT_EQ(P8(0x169), c.allowed) << c.name;
    EXPECT_EQ(P8(0x16A), c.move) << c.name;
  }
}

}  // namespace pugil::testing::commands_f7_checks_test
