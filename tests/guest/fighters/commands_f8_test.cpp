// File F8's commands: the window reloads by rule set and side bonus, the move entries with the meter each
// adds, the button-set test, the check list's order and gates, and each detector through the check list
// (completes, misses by a frame of its window, waits on a wrong direction, resets at its first step).
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/guest/fighters/commands_test_support.h"

namespace pugil::testing::commands_f8_test {

namespace addr = guest::addr;

// Guest addresses of the window tables, each named by the offset of the timer byte it serves. They
// stand 0x20 bytes apart, which is as far as a draw reaches: the random byte is cut to its low
// five bits, so 0xF3 picks entry 0x13.
constexpr uint32_t kTable89 = 0x83A2FB70u, kTable9B = 0x83A2FB90u, kTable85 = 0x83A2FBB0u;
constexpr uint32_t kTable97 = 0x83A2FBD0u, kTable81 = 0x83A2FBF0u;

class F8Commands : public CommandTest {
 protected:
  void SetUp() override {
    CommandTest::SetUp();
    StubAll({addr::F8_Accept9A, addr::F8_Accept84, addr::F8_Accept96, addr::F8_Accept80,
             addr::Match_BumpEventCounter, addr::Player_AddSuperMeter});
    // These stubs really store the 0, because later tests read a reset detector's step byte back.
    // A stub that merely noted the call would leave the old step in place and the detector would
    // seem to wait instead of reset.
    for (auto [routine, byte] : {std::pair{addr::CurObj_ClearByte9A, 0x9Au}, {addr::CurObj_ClearByte84, 0x84u},
                                 {addr::CurObj_ClearByte96, 0x96u}, {addr::CurObj_ClearByte80, 0x80u}}) {
      Stub(routine, [this, byte](vela::PPCContext&, uint8_t*) { PutU8(kPlayer + byte, 0); });
    }
    PutTable(0x83A2FD94, {Handler(0), Handler(1), Handler(2), Handler(3)});
    // The step tables lie end to end: six entries of four bytes from 0x83A2FDA4 reach 0x83A2FDBC,
    // where the table of detector 84 begins. One entry too many here would overwrite the first
    // step of the next detector. Step bytes count in twos, so step byte 10 picks the sixth entry.
    PutTable(0x83A2FDA4, {addr::F8_Detector9A_Step0, addr::F8_Detector9A_Step2, addr::F8_Detector9A_Step4,
                          addr::F8_Detector9A_Step6, addr::F8_Detector9A_Step8, addr::F8_Detector9A_Step10});
    PutTable(0x83A2FDBC, {addr::F8_Detector84_Step0, addr::F8_Detector84_Step2, addr::F8_Detector84_Step4,
                          addr::F8_Detector84_Step6, addr::F8_Detector84_Step8, addr::F8_Detector84_Step10});
    // Detector 96 on a synthetic table: steps A to E in turn, then the last direction and the button.
    PutTable(0x83A2FDD4, {addr::F8_Detector96_StepA, addr::F8_Detector96_StepB, addr::F8_Detector96_StepC,
                          addr::F8_Detector96_StepD, addr::F8_Detector96_StepE, addr::F8_Detector96_StepF,
                          addr::F8_Detector96_StepG, addr::F8_Detector96_StepG, addr::F8_Detector96_StepG,
                          addr::F8_Detector96_StepG});
    PutTable(0x83A2FDFC, {addr::F8_Detector80_Step0, addr::F8_Detector80_Step2, addr::F8_Detector80_Step4,
                          addr::F8_Detector80_Step6});
    // With the same value in the whole table the random byte has no effect on a window, so the
    // frame counts below are fixed: 9 for a plain draw and 9 + 8 = 17 for detector 96.
    for (uint32_t table : {kTable89, kTable9B, kTable85, kTable97, kTable81}) FillWindows(table, 9);
  }
  // One game frame as the detectors see it: the whole check list runs, so all the detectors that
  // are not gated off see the same code. The buttons are set anew on each call and do not carry
  // over, while released_ keeps what the test last gave it.
  void Frame(uint16_t code, int32_t pressed = 0) {
    Stick(code);
    pressed_ = pressed;
    Call(addr::F8_CheckSpecialMoves);
  }
  // The range covers the step and timer bytes of all five detectors, from 0x80/0x81 to 0x9A/0x9B.
  // Without it a detector half way through the previous command could complete inside the next
  // case.
  void ClearDetectors() {
    for (uint32_t b = 0x80; b <= 0x9B; ++b) PutU8(kPlayer + b, 0);
    ClearCalls();
  }
};

// Each reload: its timer byte, its table, the window of the alternative rules (0: drawn there too) and
// the bonus detector 96 adds.
struct Reload {
  uint32_t routine, timer, table;
  uint8_t rules_window, extra;
};
const Reload kReloads[] = {{addr::F8_ReloadStepTimer89, 0x89, kTable89, 15, 0},
                           {addr::F8_ReloadStepTimer9B, 0x9B, kTable9B, 0, 0},
                           {addr::F8_ReloadStepTimer85, 0x85, kTable85, 0, 0},
                           {addr::F8_ReloadStepTimer97, 0x97, kTable97, 18, 8},
                           {addr::F8_ReloadStepTimer81, 0x81, kTable81, 0, 0}};

TEST_F(F8Commands, ReloadsDrawFromTheirOwnTableWithTheSideBonusWrapping) {
  for (const Reload& r : kReloads) {
    // The single entry that differs from the 9 around it, so a draw at a wrong index would show:
    // it would give 9 - 5 = 4 in place of 3 - 5.
    PutU8(r.table + 0x13, 3);
    PutU8(kWindowBonus + 1, 0xFB);  // -5 for side 1
    PutU8(kPlayer + 0x381, 1);
    random_ = 0xF3;  // index 0x13
    ClearCalls();
    Call(r.routine);
    // The sum is kept as a byte: 3 - 5 is -2, stored as 0xFE, and the 8 of detector 96 takes that
    // on to 0x106, stored as 0x06. Nothing clamps a negative window, which then lasts very long.
    EXPECT_EQ(U8(kPlayer + r.timer), uint8_t(0xFE + r.extra)) << std::hex << r.routine;
    EXPECT_EQ(guest::Arc(base()).DW(0), 0x0013) << std::hex << r.routine;
    EXPECT_EQ(CallsTo(addr::Arcade_RandomByte).size(), 1u);
  }
}

TEST_F(F8Commands, UnderTheAlternativeRulesTwoReloadsStoreAFixedWindowAndStillDraw) {
  AlternativeRules(true);
  for (const Reload& r : kReloads) {
    PutU8(r.table + 4, 7);
    random_ = 4;
    ClearCalls();
    Call(r.routine);
    // A fixed window replaces the whole sum: timer 0x97 gets 18, not 18 + 8. The other three
    // reloads still take the 7 drawn at index 4.
    EXPECT_EQ(U8(kPlayer + r.timer), r.rules_window != 0 ? r.rules_window : 7 + r.extra) << std::hex << r.routine;
    // The draw is made even where its value is dropped, so a reload moves the random sequence on
    // by the same one step under both rule sets.
    EXPECT_EQ(CallsTo(addr::Arcade_RandomByte).size(), 1u);
  }
}

// Each entry: the detector it ends and the meter it adds under each rule set (0: no meter call).
struct Entry {
  uint32_t routine, detector;
  uint8_t meter, rules_meter;
};
TEST_F(F8Commands, EntriesPutThePlayerIntoTheMoveAndAddTheirMeter) {
  for (const Entry& e :
       {Entry{addr::F8_EnterSpecialFrom88, 0x88, 6, 6}, Entry{addr::F8_EnterSpecialFrom9A, 0x9A, 8, 6},
        Entry{addr::F8_EnterSpecialFrom84, 0x84, 8, 6}, Entry{addr::F8_EnterSpecialFrom96, 0x96, 0, 0},
        Entry{addr::F8_EnterSpecialFrom80, 0x80, 3, 3}}) {
    for (bool rules : {false, true}) {
      AlternativeRules(rules);
      // The player bytes start from values that differ from the expected ones, so that each store
      // of the entry can be seen. Byte 0x92 is the exception: it must still hold its 4 afterwards.
      PutU8(kPlayer + 0x03, 2);
      PutU8(kPlayer + 0x04, 6);
      PutU8(kPlayer + 0x05, 4);
      PutU8(kPlayer + 0x92, 4);
      PutU8(kPlayer + e.detector, 8);
      PutU8(kPlayer + 0x18B, 0);
      PutU16(kRam + 0x594, 0xFFFF);
      ClearCalls();
      Call(e.routine);
      const std::string name = std::to_string(e.detector) + (rules ? " rules" : "");
      EXPECT_EQ(U8(kPlayer + 0x03), 12) << name;
      EXPECT_EQ(U8(kPlayer + 0x04), 0) << name;
      EXPECT_EQ(U8(kPlayer + 0x05), 0) << name;
      EXPECT_EQ(U8(kPlayer + e.detector), 0) << name;
      EXPECT_EQ(U8(kPlayer + 0x18B), 1) << name;
      EXPECT_EQ(U8(kPlayer + 0x92), 4) << name;  // the move code is the caller's
      EXPECT_EQ(U16(kRam + 0x594), 0) << name;   // the count wraps
      const uint8_t meter = rules ? e.rules_meter : e.meter;
      // The order matters as well as the set: the event counter is bumped first and the meter
      // added after it. Detector 96 adds no meter, and then the meter routine is not called at
      // all, not even with an amount of 0.
      std::vector<uint32_t> expected{addr::Match_BumpEventCounter};
      if (meter != 0) expected.push_back(addr::Player_AddSuperMeter);
      EXPECT_EQ(Targets(Calls()), expected) << name;
      if (meter != 0) EXPECT_EQ(Only(addr::Player_AddSuperMeter).d[0], meter) << name;
      guest::Arc arc(base());
      // The entry answers 1 in the whole of D0, and FR agrees with it, so a caller may test either
      // one.
      EXPECT_EQ(arc.DL(0), 1u) << name;
      EXPECT_EQ(arc.FR(), 1) << name;
      EXPECT_EQ(arc.FA(), 0) << name;
    }
  }
}

TEST_F(F8Commands, ButtonSetNeedsTheWholeSetPressedOrReleasedTogether) {
  struct Case {
    uint16_t now, before, set;
    bool met;
    int32_t fa;
  };
  // A bit counts as pressed when it is set now and was clear before, and as released the other way
  // round. So 0x0050 after 0x0010 fails, since 0x0010 was already held, and 0x0010 after 0x0060
  // fails because a press and a release do not add up to one set. Bits outside the set do no harm:
  // 0x0031 meets 0x0030.
  for (const Case& c : {Case{0x0070, 0x0000, 0x0070, true, 0}, Case{0x0030, 0x0000, 0x0070, false, -1},
                        Case{0x0000, 0x0070, 0x0070, true, 0}, Case{0x0010, 0x0060, 0x0070, false, -1},
                        Case{0x0031, 0x0000, 0x0030, true, 0}, Case{0x0050, 0x0010, 0x0050, false, -1},
                        Case{0x0060, 0x0000, 0x0060, true, 0}}) {
    PutU16(kPlayer + 0x390, c.now);
    PutU16(kPlayer + 0x392, c.before);
    guest::Arc(base()).SetDW(1, c.set);
    Call(addr::F8_TestButtonSetPressOrRelease);
    guest::Arc arc(base());
    EXPECT_EQ(arc.FR() == 0, c.met) << std::hex << c.now << " " << c.before << " " << c.set;
    EXPECT_EQ(arc.FA(), c.fa) << std::hex << c.now << " " << c.before << " " << c.set;
  }
  // A partial press and nothing released: the signed difference of the release test.
  PutU16(kPlayer + 0x390, 0x0010);
  PutU16(kPlayer + 0x392, 0x0000);
  guest::Arc(base()).SetDW(1, 0x0030);
  Call(addr::F8_TestButtonSetPressOrRelease);
  // No bit was released, so the release test compares 0 with the set: 0 - 0x30 = -0x30. D0 keeps
  // the 0 it compared.
  EXPECT_EQ(guest::Arc(base()).FR(), -0x30);
  EXPECT_EQ(guest::Arc(base()).DW(0), 0);
}

TEST_F(F8Commands, CheckListClearsTheLatchAndRunsTheRunnersInOrderWithTheirGates) {
  for (uint32_t runner : {addr::F8_RunDetector88, addr::F8_RunDetector9A, addr::F8_RunDetector96,
                          addr::F8_RunDetector84, addr::F8_RunDetector80}) {
    Stub(runner);
  }
  struct Case {
    uint8_t byte;
    int32_t flag;
    std::vector<uint32_t> expected;
  };
  // The byte at 0x3B6 gates both 9A and 96, and when it is set the flag routine is not even asked.
  // With the byte clear, an answer of 1 from that routine drops 96 alone. Detectors 88, 84 and 80
  // run in each case.
  for (const Case& c :
       {Case{0, 0, {addr::F8_RunDetector88, addr::F8_RunDetector9A, addr::Player_HasFlag3B6, addr::F8_RunDetector96,
                    addr::F8_RunDetector84, addr::F8_RunDetector80}},
        Case{0, 1, {addr::F8_RunDetector88, addr::F8_RunDetector9A, addr::Player_HasFlag3B6, addr::F8_RunDetector84,
                    addr::F8_RunDetector80}},
        Case{1, 0, {addr::F8_RunDetector88, addr::F8_RunDetector84, addr::F8_RunDetector80}}}) {
    PutU8(kPlayer + 0x16D, 1);
    PutU8(kPlayer + 0x3B6, c.byte);
    version_ = c.flag;
    ClearCalls();
    Call(addr::F8_CheckSpecialMoves);
    EXPECT_EQ(Targets(Calls()), c.expected) << int(c.byte) << " " << c.flag;
    EXPECT_EQ(U8(kPlayer + 0x16D), 0);
  }
}

TEST_F(F8Commands, RunnersDispatchOnTheirStepByte) {
  PutU8(kPlayer + 0x88, 4);
  Call(addr::F8_RunDetector88);
  // Step byte 4 picks the third entry, 4 * 2 = 8 bytes into a table of four-byte addresses, and
  // the handler still finds the step byte in D0.
  EXPECT_EQ(Only(kHandler + 8).d[0], 4u);
}

// Each command: its step byte, the codes in turn, the button and the acceptance.
struct Command {
  const char* name;
  bool rules;
  uint32_t state;
  std::vector<uint16_t> codes;
  uint16_t button;
  uint32_t accept;
};
// Within a rule set 9A and 84 share their codes and differ by button alone, so both reach their
// button step together. The two sequences of 96 are mirror images, with 1 and 2 swapped and so 5
// and 6. For 80 the codes stay the same.
const std::vector<Command> kCommands = {
    {"9A", false, 0x9A, {1, 5, 4, 6, 2}, 0x0200, addr::F8_Accept9A},
    {"9A rules", true, 0x9A, {4, 5, 1}, 0x0400, addr::F8_Accept9A},
    {"84", false, 0x84, {1, 5, 4, 6, 2}, 0x0010, addr::F8_Accept84},
    {"84 rules", true, 0x84, {4, 5, 1}, 0x0040, addr::F8_Accept84},
    {"96", false, 0x96, {1, 4, 6, 1, 5, 2}, 0x0020, addr::F8_Accept96},
    {"96 rules", true, 0x96, {2, 4, 5, 2, 6, 1}, 0x0020, addr::F8_Accept96},
    {"80", false, 0x80, {4, 6, 2}, 0x0010, addr::F8_Accept80},
    {"80 rules", true, 0x80, {4, 6, 2}, 0x0020, addr::F8_Accept80}};

TEST_F(F8Commands, EachCommandCompletesOnTheButtonWithItsLastCode) {
  for (const Command& c : kCommands) {
    ClearDetectors();
    AlternativeRules(c.rules);
    for (size_t i = 0; i + 1 < c.codes.size(); ++i) Frame(c.codes[i]);
    Frame(c.codes.back(), c.button);
    ASSERT_EQ(CallsTo(c.accept).size(), 1u) << c.name;
    EXPECT_EQ(Only(c.accept).d[0] & 0xFFFF, c.button) << c.name;
    EXPECT_EQ(U8(kPlayer + c.state + 1), 12) << c.name;  // the button window opened
    // The button step takes a button later inside the window too.
    ClearCalls();
    // The stubbed acceptance leaves the detector in its button step, so after a neutral frame a
    // second press is accepted again without any new directions.
    Frame(0);
    Frame(0, c.button);
    EXPECT_EQ(CallsTo(c.accept).size(), 1u) << c.name;
  }
}

TEST_F(F8Commands, EachCommandMissesByAFrameOfItsWindow) {
  for (const Command& c : kCommands) {
    for (int late : {0, 1}) {
      ClearDetectors();
      AlternativeRules(c.rules);
      Frame(c.codes[0]);
      // Read back after the first step because it differs by detector and rule set, for instance 9
      // for 80 and 17 for 96 under the standard rules.
      const uint8_t window = U8(kPlayer + c.state + 1);
      // Code 15 is in none of the commands, so these frames just run the timer down. With a window
      // of 9, seven of them leave 2 and the next code counts it to 1 and is still taken. An eighth
      // leaves 1, and the next code finds the window at 0.
      for (int frame = 1; frame < window - 1 + late; ++frame) Frame(15);
      for (size_t i = 1; i + 1 < c.codes.size(); ++i) Frame(c.codes[i]);
      Frame(c.codes.back(), c.button);
      EXPECT_EQ(CallsTo(c.accept).size(), late == 0 ? 1u : 0u) << c.name << " late " << late;
    }
  }
}

TEST_F(F8Commands, WrongCodeWaitsInsideTheWindowAndResetsAtTheFirstStep) {
  for (const Command& c : kCommands) {
    ClearDetectors();
    AlternativeRules(c.rules);
    Frame(15);  // no first code: the first step resets the idle detector
    EXPECT_EQ(U8(kPlayer + c.state), 0) << c.name;
    Frame(c.codes[0]);
    // Taken from the detector and compared after a wrong code and a neutral stick. The rest of the
    // sequence then has to complete, which shows that waiting costs frames of the window but no
    // progress.
    const uint8_t step = U8(kPlayer + c.state);
    Frame(15);
    Frame(0);
    EXPECT_EQ(U8(kPlayer + c.state), step) << c.name;
    for (size_t i = 1; i + 1 < c.codes.size(); ++i) Frame(c.codes[i]);
    Frame(c.codes.back(), c.button);
    EXPECT_EQ(CallsTo(c.accept).size(), 1u) << c.name;
  }
}

TEST_F(F8Commands, ButtonWindowRunsOutAndAReleaseCompletesToo) {
  ClearDetectors();
  for (uint16_t code : {4, 6}) Frame(code);
  Stick(2);
  released_ = 0x0040;
  // The list is run directly with the last direction and a release in the same frame. That opens
  // the button window of 12, so the 11 idle frames below leave 1 and the twelfth resets the
  // detector.
  Call(addr::F8_CheckSpecialMoves);
  EXPECT_EQ(Only(addr::F8_Accept80).d[0] & 0xFFFF, 0x0040u);
  released_ = 0;
  for (int frame = 0; frame < 11; ++frame) Frame(0);
  EXPECT_EQ(U8(kPlayer + 0x80), 6);
  Frame(0);
  EXPECT_EQ(U8(kPlayer + 0x80), 0);
}

TEST_F(F8Commands, VersionByteHoldsDetectors9AAnd96WhereTheyStand) {
  ClearDetectors();
  Frame(1);
  EXPECT_EQ(U8(kPlayer + 0x9A), 2);
  EXPECT_EQ(U8(kPlayer + 0x96), 2);
  PutU8(kPlayer + 0x3B6, 1);
  // Code 5 is the second code of 9A, so it would have advanced had it run. Twenty frames also
  // outlast the 17 of detector 96, so a step byte still at 2 means that neither the stick nor the
  // timer was looked at.
  for (int frame = 0; frame < 20; ++frame) Frame(5);
  EXPECT_EQ(U8(kPlayer + 0x9A), 2);
  EXPECT_EQ(U8(kPlayer + 0x96), 2);
  EXPECT_EQ(U8(kPlayer + 0x84), 0);  // 84 ran on and its window ran out
}

TEST_F(F8Commands, FifthStepOfDetector96TakesTheRuleSetsCode) {
  struct Case {
    guest::Image image;
    bool rules;
    uint16_t code;
    bool advances;
  };
  for (const Case& c : {Case{guest::Image::Base013, false, 5, true}, Case{guest::Image::Base013, true, 6, true},
                        Case{guest::Image::Base013, false, 6, false},
                        Case{guest::Image::Base013, true, 5, false}}) {
    ImageScope scope(c.image);
    guest::Arc arc(base());
    arc.SetA(5, kRam);
    arc.SetA(6, kPlayer);
    // The rule byte is written through GA, and the reload below is stubbed through
    // CodeAddressInImage, because both addresses depend on the image in force.
    PutU8(guest::GA(kRuleSet), c.rules ? 1 : 0);
    // With the reload stubbed, the timer shows the bare count from 5 to 4 on a match as on a miss.
    // The real reload would overwrite it when the step advances.
    Stub(guest::CodeAddressInImage(addr::F8_ReloadStepTimer97));
    PutU8(kPlayer + 0x96, 8);
    PutU8(kPlayer + 0x97, 5);
    Stick(c.code);
    Call(addr::F8_Detector96_StepE);
    EXPECT_EQ(U8(kPlayer + 0x96), c.advances ? 10 : 8) << int(c.image) << " " << c.rules << " " << c.code;
    EXPECT_EQ(U8(kPlayer + 0x97), 4);
  }
}

}  // namespace pugil::testing::commands_f8_test
