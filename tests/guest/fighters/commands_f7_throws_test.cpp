// File F7's command throws through its check list: each detector completed, missed by a frame of its
// window and held by a wrong direction, and move 8's full turn and move 10's codes likewise; the first directions, the turns' pairs, the button step's count
// by strength, the rule check refusing, and the kick throw's deferred start.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/guest/fighters/commands_test_support.h"

namespace pugil::testing::commands_f7_throws_test {

namespace addr = guest::addr;

class F7Throws : public CommandTest {
 protected:
  void SetUp() override {
    CommandTest::SetUp();
    StubAll({addr::Match_BumpEventCounter, addr::Player_AddSuperMeter, addr::SoundCmd_PlayObjectSound});
    // The move-8 and move-10 detectors idle on a step that does nothing.
    const uint32_t idle = Handler(0);
    PutTable(0x83A2FA80u, {idle});
    PutTable(0x83A2F9FCu, {idle});
    PutTable(0x83A2FA18u, {addr::F7_DetectorB7_Step0, addr::F7_DetectorB7_Step2, addr::F7_DetectorB7_Step4,
                           addr::F7_DetectorB7_Step6, addr::F7_DetectorB7_Step8});
    PutTable(0x83A2FA2Cu, {addr::F7_Detector80_Step0, addr::F7_Detector80_Step2, addr::F7_Detector80_Step4,
                           addr::F7_Detector80_Step6, addr::F7_Detector80_Step8});
    PutTable(0x83A2FA40u, {addr::F7_Detector9B_Step0, addr::F7_Detector9B_Step2, addr::F7_Detector9B_Step4,
                           addr::F7_Detector9B_Step6, addr::F7_Detector9B_Step8});
    // The directions: A 1, 5 | 9, 4, 6 (or up); B 1, 5 | 9, 4, 6; the kick 2, 6 | 10, 4, 5.
    PutBytes(0x83A2F82Cu, {5, 9, 0, 0});
    PutBytes(0x83A2F830u, {4, 4, 0, 0});
    PutBytes(0x83A2F8F8u, {6, 6, 0, 0});
    PutBytes(0x83A2F838u, {5, 9, 6, 10, 0, 0, 0, 0});
    PutBytes(0x83A2F840u, {4, 4, 4, 4, 0, 0, 0, 0});
    PutBytes(0x83A2F900u, {6, 6, 5, 5, 0, 0, 0, 0});
    PutBytes(0x83A2F848u, {5, 9, 6, 10, 0, 0, 0, 0});
    PutBytes(0x83A2F850u, {4, 4, 4, 4, 0, 0, 0, 0});
    PutBytes(0x83A2F908u, {6, 6, 5, 5, 0, 0, 0, 0});
    PutBytes(0x83A2F6E8u, {3, 4, 5});
    PutBytes(0x83A2F6ACu, {6, 7, 8});
    FillWindows(0x83A2F750u, 9);
    FillWindows(0x83A2F770u, 9);
    PutU8(kWindowBonus, 0);
    PutU16(kRam + 0x480, 0);
    Stub(addr::Player_VersionRuleCheckEntry, [this](vela::PPCContext&, uint8_t* b) {
      const int32_t no = refused_ != 0 || U8(guest::Arc(b).A(6) + 0x03) == 0x0C ? 1 : 0;
      guest::Arc arc(b);
      arc.SetFR(no);
      arc.SetDL(0, uint32_t(no));
      arc.SetFA(0);
    });
    Answer(addr::Player_GrabReachCheck, caught_, Reply::Register);
  }
  // One frame of the check list with this raw stick (and stick code) and these buttons found.
  void Frame(uint8_t raw, int32_t pressed = 0, uint16_t code = 0) {
    PutU16(kPlayer + 0x390, raw);
    PutU16(kPlayer + 0x392, raw);
    PutU16(kPlayer + 0x3A4, code);
    pressed_ = pressed;
    Call(addr::F7_CheckSpecialMoves);
  }
  void Idle() {
    for (uint32_t b : {0x03u, 0x80u, 0x96u, 0x9Bu, 0xA0u, 0xB7u, 0x16Du, 0x169u}) PutU8(kPlayer + b, 0);
  }
  bool InMove(uint8_t move) const { return U8(kPlayer + 0x03) == 0x0C && U8(kPlayer + 0x96) == move; }

  int32_t refused_ = 0, caught_ = 1;
};

TEST_F(F7Throws, EachThrowCompletesThroughTheCheckList) {
  struct Case {
    const char* name;
    bool rules;
    std::vector<uint8_t> raws;
    std::vector<uint16_t> codes;
    int32_t button;
    uint8_t move, strength;
    uint32_t strength_byte;
  };
  for (const Case& c : {Case{"punch throw B", false, {1, 5, 4, 6}, {}, 0x0020, 2, 1, 0x84},
                        Case{"punch throw B other sense", false, {1, 9, 4, 6}, {}, 0x0010, 2, 0, 0x84},
                        Case{"punch throw A with up", true, {5, 5, 4, 8}, {}, 0x0040, 2, 2, 0x84},
                        Case{"kick throw", false, {2, 6, 4, 5}, {}, 0x0100, 4, 0, 0x99},
                        Case{"kick throw rules", true, {}, {1, 4, 6, 2}, 0x0200, 4, 1, 0x99}}) {
    Idle();
    AlternativeRules(c.rules);
    const size_t n = c.raws.empty() ? c.codes.size() : c.raws.size();
    for (size_t i = 0; i < n; ++i) {
      const uint8_t raw = c.raws.empty() ? 0 : c.raws[i];
      const uint16_t code = c.codes.empty() ? 0 : c.codes[i];
      Frame(raw, i + 1 == n ? c.button : 0, code);
    }
    EXPECT_TRUE(InMove(c.move)) << c.name;
    EXPECT_EQ(U8(kPlayer + c.strength_byte), c.strength) << c.name;
    EXPECT_EQ(U8(kPlayer + 0xA0), 0) << c.name << ": caught";
  }
}

TEST_F(F7Throws, OutOfReachTheThrowIsMissed) {
  caught_ = 0;
  Idle();
  AlternativeRules(false);
  for (uint8_t raw : {1, 5, 4}) Frame(raw);
  Frame(6, 0x0010);
  EXPECT_TRUE(InMove(2));
  EXPECT_EQ(U8(kPlayer + 0xA0), 1);
  EXPECT_EQ(Only(addr::Player_GrabReachCheck).d[0] & 0xFF, 3u);  // the light punch's reach record
}

TEST_F(F7Throws, ADirectionOnTheWindowsLastFrameIsLate) {
  // The window of 9 gives 8 further frames: a direction on the 8th still counts, on the 9th the detector
  // has reset.
  for (int late : {0, 1}) {
    Idle();
    AlternativeRules(false);
    Frame(1);
    for (int frame = 0; frame < 7 + late; ++frame) Frame(3);  // no direction of the command
    Frame(5);
    EXPECT_EQ(U8(kPlayer + 0x80), late ? 0 : 4) << late;
  }
}

TEST_F(F7Throws, AWrongDirectionWaits) {
  Idle();
  AlternativeRules(false);
  Frame(1);
  Frame(5);
  Frame(2);  // wrong at step 4: waits
  EXPECT_EQ(U8(kPlayer + 0x80), 4);
  Frame(0);  // at rest: waits too
  EXPECT_EQ(U8(kPlayer + 0x80), 4);
  Frame(4);
  Frame(6, 0x0010);
  EXPECT_TRUE(InMove(2));
}

TEST_F(F7Throws, FirstDirections) {
  struct Case {
    uint32_t routine, step, variant;
    bool rules;
    uint8_t raw;
    uint16_t code;
    int32_t expected;  // the variant taken; -1 unchanged; -2 reset
  };
  const uint32_t a = addr::F7_DetectorB7_Step0, b = addr::F7_Detector80_Step0, k = addr::F7_Detector9B_Step0;
  for (const Case& c : {Case{a, 0xB7, 0xB8, true, 1, 0, 0}, Case{a, 0xB7, 0xB8, true, 5, 0, 0},
                        Case{a, 0xB7, 0xB8, true, 6, 0, 2}, Case{a, 0xB7, 0xB8, true, 3, 0, -1},
                        Case{a, 0xB7, 0xB8, true, 9, 0, -1}, Case{a, 0xB7, 0xB8, true, 0, 0, -2},
                        Case{b, 0x80, 0x81, false, 8, 0, 4}, Case{b, 0x80, 0x81, false, 4, 0, 6},
                        Case{b, 0x80, 0x81, false, 5, 0, -1}, Case{k, 0x9B, 0x9C, false, 2, 0, 2},
                        Case{k, 0x9B, 0x9C, true, 0, 2, 2}, Case{k, 0x9B, 0x9C, true, 0, 0, -1},
                        Case{k, 0x9B, 0x9C, true, 0, 4, -1}}) {
    AlternativeRules(c.rules);
    PutU8(kPlayer + c.step, 0x20);  // a marker: the reset clears it, an acceptance adds 2
    PutU8(kPlayer + c.variant, 0x33);
    PutU16(kPlayer + 0x390, c.raw);
    Stick(c.code);
    Call(c.routine);
    const uint8_t step = U8(kPlayer + c.step), variant = U8(kPlayer + c.variant);
    if (c.expected == -2) {
      EXPECT_EQ(step, 0) << std::hex << c.routine << " " << int(c.raw);
    } else if (c.expected == -1) {
      EXPECT_EQ(step, 0x20) << std::hex << c.routine << " " << int(c.raw);
      EXPECT_EQ(variant, 0x33);
    } else {
      EXPECT_EQ(step, 0x22) << std::hex << c.routine << " " << int(c.raw);
      EXPECT_EQ(variant, c.expected) << std::hex << c.routine << " " << int(c.raw);
    }
  }
}

TEST_F(F7Throws, TurnsPairGivesTheSenseAndTheFirstWins) {
  PutBytes(0x83A2F838u, {7, 7});
  PutU8(kPlayer + 0x80, 2);
  PutU8(kPlayer + 0x81, 0);
  PutU8(kPlayer + 0x82, 5);
  PutU16(kPlayer + 0x390, 7);
  Call(addr::F7_Detector80_Step2);
  EXPECT_EQ(U8(kPlayer + 0x80), 4);
  EXPECT_EQ(U8(kPlayer + 0x81), 0);
  // The kick under the alternative rules: step 4 with variant 2 wants code 5.
  AlternativeRules(true);
  for (auto [code, step] : {std::pair{uint16_t(6), 4}, {uint16_t(5), 6}}) {
    PutU8(kPlayer + 0x9B, 4);
    PutU8(kPlayer + 0x9C, 2);
    PutU8(kPlayer + 0x9D, 5);
    Stick(code);
    Call(addr::F7_Detector9B_Step4);
    EXPECT_EQ(U8(kPlayer + 0x9B), step) << code;
  }
}

TEST_F(F7Throws, ButtonStepCountsUpAndTakesEachStrengthWhileItsCountAllows) {
  struct Case {
    const char* name;
    uint8_t count;
    int32_t pressed, released;
    bool taken;
    uint8_t strength, next_count;
  };
  for (const Case& c : {Case{"light at 13", 13, 0x10, 0, true, 0, 13}, Case{"medium released at 10", 10, 0, 0x20, true, 1, 10},
                        Case{"medium at 11 waits uncounted", 11, 0x20, 0, false, 0, 11},
                        Case{"heavy at 8", 8, 0x40, 0, true, 2, 8}, Case{"heavy at 9", 9, 0x40, 0, false, 0, 9},
                        Case{"light and heavy", 3, 0x50, 0, true, 0, 3}, Case{"nothing", 5, 0, 0, false, 0, 6},
                        Case{"press before release", 4, 0x40, 0x10, true, 2, 4},
                        Case{"count reaches 14", 13, 0, 0, false, 0, 14}}) {
    Idle();
    PutU8(kPlayer + 0x80, 8);
    PutU8(kPlayer + 0x82, c.count);
    pressed_ = c.pressed;
    released_ = c.released;
    ClearCalls();
    Call(addr::F7_Detector80_Step8);
    EXPECT_EQ(InMove(2), c.taken) << c.name;
    if (c.taken) {
      EXPECT_EQ(U8(kPlayer + 0x9E), c.strength) << c.name;
      EXPECT_EQ(U8(kPlayer + 0x16B), c.strength) << c.name;
      EXPECT_EQ(U8(kPlayer + 0xAB), c.count) << c.name;
      EXPECT_EQ(U8(kPlayer + 0xA9), c.strength) << c.name;
      EXPECT_EQ(U8(kPlayer + 0xAA), 3 + c.strength) << c.name;
    } else {
      EXPECT_EQ(U8(kPlayer + 0x82), c.next_count) << c.name;
      EXPECT_EQ(U8(kPlayer + 0x80), c.next_count >= 14 ? 0 : 8) << c.name;
      EXPECT_EQ(arc().FR(), 0) << c.name;
    }
  }
}

TEST_F(F7Throws, RefusedButtonStepRecordsAndLatchesOnlyWhenAllowed) {
  refused_ = 1;
  for (uint8_t allowed : {0, 1}) {
    Idle();
    PutU8(kPlayer + 0x169, allowed);
    PutU8(kPlayer + 0x9B, 8);
    PutU8(kPlayer + 0x9D, 2);
    pressed_ = 0x0400;
    Call(addr::F7_Detector9B_Step8);
    EXPECT_EQ(U8(kPlayer + 0x16A), 4);
    EXPECT_EQ(U8(kPlayer + 0x16B), 2);
    EXPECT_EQ(U8(kPlayer + 0x16D), allowed);
    EXPECT_EQ(U8(kPlayer + 0x9B), 8);
    EXPECT_EQ(U8(kPlayer + 0x03), 0);
  }
}

TEST_F(F7Throws, KickThrowsDeferredStartAlwaysAnswersOne) {
  for (int32_t caught : {1, 0}) {
    caught_ = caught;
    Idle();
    PutU8(kPlayer + 0x16B, 2);
    PutU8(kPlayer + 0x9F, 1);
    ClearCalls();
    Call(addr::F7_StartKickThrow);
    // The reach record of the recorded strength; the entry then takes the button step's strength.
    EXPECT_EQ(Only(addr::Player_GrabReachCheck).d[0] & 0xFF, 8u);
    EXPECT_EQ(U8(kPlayer + 0x99), 1);
    EXPECT_TRUE(InMove(4));
    EXPECT_EQ(U8(kPlayer + 0xA0), caught ? 0 : 1);
    EXPECT_EQ(arc().DL(0), 1u);
    EXPECT_EQ(arc().FR(), 1);
  }
}

// Move 8's full turn: its steps in the table, directions along the circle from right (record 0).
class F7Move8 : public F7Throws {
 protected:
  void SetUp() override {
    F7Throws::SetUp();
    // The throw detectors idle, so that the turn's directions and buttons are move 8's alone.
    const uint32_t idle = Handler(1);
    for (uint32_t table : {0x83A2FA18u, 0x83A2FA2Cu, 0x83A2FA40u}) PutTable(table, {idle});
    PutTable(0x83A2FA80u, {addr::F7_DetectorAC_Step0, addr::F7_DetectorAC_Step2, addr::F7_DetectorAC_Step4,
                           addr::F7_DetectorAC_Step6, addr::F7_DetectorAC_Step8, addr::F7_DetectorAC_Step10,
                           addr::F7_DetectorAC_Step12, addr::F7_DetectorAC_Step14, addr::F7_DetectorAC_Step16});
    PutBytes(0x83A2F7F4u, {0, 0, 5, 9, 0, 0, 0, 0});  // the pair read at index 2 and 3
    PutBytes(0x83A2F7FCu, {0, 0, 5, 9});
    PutBytes(0x83A2F800u, {4, 3});
    PutBytes(0x83A2F808u, {6, 3});
    PutBytes(0x83A2F810u, {2, 3});
    PutBytes(0x83A2F818u, {10, 3});
    PutBytes(0x83A2F820u, {10, 3});
    PutBytes(0x83A2F824u, {8, 3});
    PutBytes(0x83A2FA0Cu, {9, 3});
    PutBytes(0x83A2FA14u, {9, 3});
    FillWindows(0x83A2F730u, 9);  // 9, plus 8: 17
    Answer(addr::Player_ReachCheckIfAllowed, reach_, Reply::Register);
    Answer(addr::Player_VersionRuleCheckMarked, super_refused_, Reply::Register);
  }
  void Turn(const std::vector<uint8_t>& raws, int32_t button) {
    for (size_t i = 0; i < raws.size(); ++i) Frame(raws[i], i + 1 == raws.size() ? button : 0);
  }
  int32_t reach_ = 1, super_refused_ = 0;
};

const std::vector<uint8_t> kFullTurn = {1, 5, 4, 6, 2, 10, 8, 9};
const std::vector<uint8_t> kRuleTurn = {1, 5, 4, 2, 10, 8, 12};  // step 6 skipped; the last any stick with up

TEST_F(F7Move8, FullTurnAndAPunchStartMove8) {
  struct Case {
    const char* name;
    bool rules;
    const std::vector<uint8_t>& raws;
  };
  for (const Case& c : {Case{"rule set clear", false, kFullTurn}, Case{"rule set", true, kRuleTurn}}) {
    Idle();
    PutU8(kPlayer + 0xAC, 0);
    AlternativeRules(c.rules);
    std::vector<uint8_t> steps;
    for (size_t i = 0; i + 1 < c.raws.size(); ++i) {
      Frame(c.raws[i]);
      steps.push_back(U8(kPlayer + 0xAC));
    }
    const std::vector<uint8_t> clear = {2, 4, 6, 8, 10, 12, 14}, rules = {2, 4, 8, 10, 12, 14};
    EXPECT_EQ(steps, c.rules ? rules : clear) << c.name;
    Frame(c.raws.back(), 0x0020);
    EXPECT_TRUE(InMove(8)) << c.name;
    EXPECT_EQ(U8(kPlayer + 0xB1), 1) << c.name;
    EXPECT_EQ(U8(kPlayer + 0xAC), 0) << c.name;
  }
}

TEST_F(F7Move8, OutOfReachTheButtonStepWaitsForTheNextPress) {
  reach_ = 0;
  Idle();
  AlternativeRules(false);
  Turn(kFullTurn, 0x0010);
  EXPECT_EQ(U8(kPlayer + 0xAC), 16);
  EXPECT_EQ(U8(kPlayer + 0x03), 0);
  reach_ = 1;
  Frame(0, 0x0040);
  EXPECT_TRUE(InMove(8));
  EXPECT_EQ(U8(kPlayer + 0xB1), 2);
}

TEST_F(F7Move8, ADirectionOnTheWindowsLastFrameIsLate) {
  // The window of 17 gives 16 further frames.
  for (int late : {0, 1}) {
    Idle();
    PutU8(kPlayer + 0xAC, 0);
    AlternativeRules(false);
    Frame(1);
    for (int frame = 0; frame < 15 + late; ++frame) Frame(3);
    Frame(5);
    EXPECT_EQ(U8(kPlayer + 0xAC), late ? 0 : 4) << late;
  }
}

TEST_F(F7Move8, WrongOrRestingSticksWaitAndTheStartNeedsRightUnderTheRules) {
  Idle();
  PutU8(kPlayer + 0xAC, 0);
  AlternativeRules(false);
  Frame(1);
  Frame(5);
  Frame(2);  // wrong at step 4
  Frame(0);  // at rest
  EXPECT_EQ(U8(kPlayer + 0xAC), 4);
  EXPECT_EQ(U8(kPlayer + 0xAE), 15);
  // Start directions.
  struct Case {
    bool rules;
    uint8_t raw;
    int32_t record;  // -1: stays idle
  };
  for (const Case& c : {Case{false, 2, 2}, Case{false, 8, 4}, Case{false, 4, 6}, Case{false, 5, -1},
                        Case{true, 2, -1}, Case{true, 1, 0}}) {
    AlternativeRules(c.rules);
    PutU8(kPlayer + 0xAC, 0);
    PutU8(kPlayer + 0xAD, 0x33);
    PutU16(kPlayer + 0x390, c.raw);
    Call(addr::F7_DetectorAC_Step0);
    EXPECT_EQ(U8(kPlayer + 0xAC), c.record < 0 ? 0 : 2) << c.rules << " " << int(c.raw);
    EXPECT_EQ(U8(kPlayer + 0xAD), c.record < 0 ? 0x33 : c.record) << c.rules << " " << int(c.raw);
  }
}

TEST_F(F7Move8, SecondDirectionReadsThePairAtTheStepValue) {
  // Started from left (record 2): the pair is still the one at index 2 and 3, and a stick equal to both
  // bytes takes sense 0.
  PutBytes(0x83A2F7F4u, {0, 0, 7, 7, 5, 9});
  AlternativeRules(false);
  PutU8(kPlayer + 0xAC, 2);
  PutU8(kPlayer + 0xAD, 2);
  PutU8(kPlayer + 0xAE, 5);
  PutU16(kPlayer + 0x390, 7);
  arc().SetDL(0, 2);  // as the runner leaves it
  Call(addr::F7_DetectorAC_Step2);
  EXPECT_EQ(U8(kPlayer + 0xAC), 4);
  EXPECT_EQ(U8(kPlayer + 0xAD), 2);
}

// The pair's offset comes from D0.w, which the step then clears: a wrong stick leaves D0 = 0, while a
// stick at rest returns before the pair is read and leaves D0 as the runner left it.
TEST_F(F7Move8, SecondDirectionClearsD0OnceItHasReadThePair) {
  AlternativeRules(false);
  struct Case {
    uint8_t raw;
    uint32_t d0;
  };
  for (const Case& c : {Case{0, 2}, Case{3, 0}}) {
    PutU8(kPlayer + 0xAC, 2);
    PutU8(kPlayer + 0xAD, 0);
    PutU8(kPlayer + 0xAE, 5);
    PutU16(kPlayer + 0x390, c.raw);
    arc().SetDL(0, 2);
    ClearCalls();
    Call(addr::F7_DetectorAC_Step2);
    EXPECT_EQ(arc().DL(0), c.d0) << int(c.raw);
    EXPECT_EQ(U8(kPlayer + 0xAC), 2) << int(c.raw);
    EXPECT_EQ(U8(kPlayer + 0xAD), 0) << int(c.raw);
    EXPECT_EQ(U8(kPlayer + 0xAE), 4) << int(c.raw);
    EXPECT_TRUE(Called().empty()) << int(c.raw);
  }
}

TEST_F(F7Move8, LatchPendingAndFail) {
  StubClearD0();
  struct Case {
    uint8_t latch, allowed, after;
  };
  for (const Case& c : {Case{0, 1, 1}, Case{0, 0, 0}, Case{1, 0, 1}, Case{1, 1, 1}}) {
    PutU8(kPlayer + 0x16D, c.latch);
    PutU8(kPlayer + 0x169, c.allowed);
    arc().SetDL(0, 5);
    Call(addr::F7_LatchPendingAndFail);
    EXPECT_EQ(U8(kPlayer + 0x16D), c.after);
    EXPECT_EQ(arc().DL(0), 0u);
  }
}

// Move 10: its steps in the table, windows of 9, the least windows 0, 5 and 10 by strength.
class F7Move10 : public F7Throws {
 protected:
  void SetUp() override {
    F7Throws::SetUp();
    const uint32_t idle = Handler(1);
    for (uint32_t table : {0x83A2FA18u, 0x83A2FA2Cu, 0x83A2FA40u}) PutTable(table, {idle});
    PutTable(0x83A2F9FCu, {addr::F7_DetectorB3_Step0, addr::F7_DetectorB3_Step2, addr::F7_DetectorB3_Step4,
                           addr::F7_DetectorB3_Step6});
    FillWindows(0x83A2F710u, 9);
    PutU16(0x83A2F7ECu, 0x7700);
    PutU16(0x83A2F7EEu, 0x7705);
    PutU16(0x83A2F7F0u, 0x770A);
  }
  void Codes(const std::vector<uint16_t>& codes, int32_t button) {
    for (size_t i = 0; i < codes.size(); ++i) Frame(0, i + 1 == codes.size() ? button : 0, codes[i]);
  }
  void IdleMove10() {
    Idle();
    PutU8(kPlayer + 0xB3, 0);
    PutU8(kPlayer + 0x3B6, 0);
  }
};

TEST_F(F7Move10, CodesAndAPunchStartMove10) {
  struct Case {
    bool rules;
    std::vector<uint16_t> codes;
    int32_t button;
    uint8_t strength;
  };
  for (const Case& c : {Case{false, {2, 6, 4}, 0x0010, 0}, Case{true, {4, 6, 2}, 0x0060, 2},
                        Case{false, {2, 6, 4}, 0x0040, 4}}) {
    IdleMove10();
    AlternativeRules(c.rules);
    Codes(c.codes, c.button);
    EXPECT_TRUE(InMove(10)) << c.rules;
    EXPECT_EQ(U8(kPlayer + 0xB5), c.strength) << c.rules;
    EXPECT_EQ(U8(kPlayer + 0xB3), 0) << c.rules;
  }
}

TEST_F(F7Move10, ButtonNeedsItsLeastWindowLeft) {
  // At step 6 the window counts down from 12: the heavy punch needs 10 left.
  for (int wait : {1, 2}) {
    IdleMove10();
    AlternativeRules(false);
    Codes({2, 6, 4}, 0);
    for (int frame = 0; frame < wait; ++frame) Frame(0);
    Frame(0, 0x0040);
    EXPECT_EQ(InMove(10), wait == 1) << wait;
    if (wait == 2) EXPECT_EQ(U8(kPlayer + 0xB3), 6);
  }
}

// The acceptance gives its strength to +0xB6 and the pending record, never to D1: taken, too late or
// refused, D1 stays as the caller had it.
TEST_F(F7Move10, AcceptanceLeavesD1AsTheCallerHadIt) {
  struct Case {
    const char* name;
    uint16_t buttons;
    uint8_t window;
    int32_t refused;
    bool started;
  };
  for (const Case& c : {Case{"light taken", 0x0010, 3, 0, true}, Case{"heavy taken", 0x0040, 10, 0, true},
                        Case{"heavy too late", 0x0040, 9, 0, false}, Case{"medium refused", 0x0020, 9, 1, false}}) {
    IdleMove10();
    AlternativeRules(false);
    refused_ = c.refused;
    PutU8(kPlayer + 0xB3, 6);
    PutU8(kPlayer + 0xB4, c.window);
    arc().SetDL(0, c.buttons);
    arc().SetDL(1, 0x12345678u);
    Call(addr::F7_DetectorB3_Accept);
    EXPECT_EQ(arc().DL(1), 0x12345678u) << c.name;
    EXPECT_EQ(InMove(10), c.started) << c.name;
  }
}

TEST_F(F7Move10, SecondCodeMissedByAFrameAndHeldByAWrongCode) {
  for (int late : {0, 1}) {
    IdleMove10();
    AlternativeRules(false);
    Frame(0, 0, 2);
    for (int frame = 0; frame < 7 + late; ++frame) Frame(0, 0, 1);  // a wrong code waits
    EXPECT_EQ(U8(kPlayer + 0xB3), 2) << late;
    Frame(0, 0, 6);  // on the window's last frame the code no longer counts
    EXPECT_EQ(U8(kPlayer + 0xB3), late ? 0 : 4) << late;
  }
}

TEST_F(F7Move10, RefusedTheCommandIsLatchedAndStartsLaterFromTheRecord) {
  refused_ = 1;
  IdleMove10();
  PutU8(kPlayer + 0x169, 1);
  AlternativeRules(false);
  Codes({2, 6, 4}, 0x0020);
  EXPECT_EQ(U8(kPlayer + 0x03), 0);
  EXPECT_EQ(U8(kPlayer + 0x16A), 10);
  EXPECT_EQ(U8(kPlayer + 0x16B), 2);
  EXPECT_EQ(U8(kPlayer + 0x16D), 1);
  EXPECT_EQ(U8(kPlayer + 0xB3), 6);
  // Allowed now: the deferred start through its table.
  PutTable(0x83A2F8E0u, {0, 0, addr::F7_StartKickThrow, 0, 0, addr::F7_StartMove10});
  refused_ = 0;
  PutU8(kPlayer + 0xB6, 0x33);
  Call(addr::F7_StartPendingSpecialMove);
  EXPECT_TRUE(InMove(10));
  EXPECT_EQ(U8(kPlayer + 0xB5), 2);
}

}  // namespace pugil::testing::commands_f7_throws_test
