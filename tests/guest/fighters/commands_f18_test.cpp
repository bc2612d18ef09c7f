// Fighter file F18's commands on synthetic tables, run frame by frame through its check list: the up charge
// (rising arc), the forward charge (charge dash) and the rapid presses (rapid-press attack); the check list's
// order and latch, the pending start and the rapid-press counter.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "guest/core/arc.h"
#include "guest/fighters/commands/routines.h"
#include "tests/guest/fighters/commands_test_support.h"

namespace commands_f18_test {

namespace addr = guest::addr;
using pugil::testing::CommandTest;

constexpr uint16_t kDown = 0x0004, kUp = 0x0008, kBack = 0x0001, kForward = 0x0002;
constexpr uint16_t kLightKick = 0x0100, kMediumKick = 0x0200, kLightPunch = 0x0010, kMediumPunch = 0x0020;
constexpr uint16_t kHeavyPunch = 0x0040;
constexpr uint32_t kUpTime = 0x40005000u, kForwardTime = 0x40005001u;

class F18CommandTest : public CommandTest {
 protected:
  void SetUp() override {
    CommandTest::SetUp();
    StubButtonTests(pressed_, released_);
    Answer(addr::Player_VersionRuleCheckEntry, refused_);
    Stub(addr::CurObj_UpdateState83);
    PutTable(0x83A31D70u, {addr::F18_UpChargeCmd_Reset, addr::F18_UpChargeCmd_Charge,
                           addr::F18_UpChargeCmd_AwaitRelease, addr::F18_UpChargeCmd_Up,
                           addr::F18_UpChargeCmd_Button});
    PutTable(0x83A31D84u, {addr::F18_ForwardChargeCmd_Begin, addr::F18_ForwardChargeCmd_Charge,
                           addr::F18_ForwardChargeCmd_AwaitRelease, addr::F18_ForwardChargeCmd_Forward,
                           addr::F18_ForwardChargeCmd_Button});
    PutTable(0x83A31D0Cu, {addr::F18_MashCmd_Check, addr::F18_MashCmd_Check});
    PutU32(0x83B41B68u, kUpTime);
    PutU32(0x83B41B64u, kForwardTime);
    PutU8(kUpTime, 3);
    PutU8(kForwardTime, 4);
    FillWindows(0x83A31C48u, 5);
    FillWindows(0x83A31C68u, 6);
    PutWords(0x83A31CA8u, {0x00000003u, 0x00090000u});  // least windows left: 0, 3, 9
    refused_ = 0;
    pressed_ = 0;
    released_ = 0;
  }
  // One run of the check list with the input word `now` (last frame's word moved to +0x3A6) and the buttons
  // the press tests find.
  void Frame(uint16_t now, int32_t pressed = 0) {
    PutU16(kPlayer + 0x3A6, U16(kPlayer + 0x3A4));
    Stick(now);
    pressed_ = pressed;
    ClearCalls();
    Run(guest::F18_SpecialMoveCheckList);
  }
  void Frames(int count, uint16_t now) {
    for (int i = 0; i < count; ++i) Frame(now);
  }
  bool Started() const { return P8(0x03) == 12; }
  uint8_t P8(uint32_t offset) const { return U8(kPlayer + offset); }
  int32_t refused_ = 0;
};

// Down held for the charge time, let go, then up with a kick inside the window: the rising arc starts with the
// kick's strength and the up charge's state ends.
TEST_F(F18CommandTest, TheUpChargeStartsTheRisingArc) {
  struct Case {
    uint16_t up;  // the up direction given (diagonals count)
    int32_t kick;
    uint8_t strength;
  };
  for (Case c : {Case{kUp, kLightKick, 0}, Case{kUp | kBack, kMediumKick | 0x0400, 1}, Case{kUp | kForward, 0x0400, 2}}) {
    SetUp();
    Frame(0);
    EXPECT_EQ(P8(0xAA), 2);
    EXPECT_EQ(P8(0xAB), 3);
    Frames(3, kDown | kForward);  // the down diagonal charges too
    EXPECT_EQ(P8(0xAA), 4);
    Frames(5, kDown);  // held longer: the window waits for the release
    EXPECT_EQ(P8(0xAA), 4);
    Frame(0);
    EXPECT_EQ(P8(0xAA), 6);
    EXPECT_EQ(P8(0xAB), 5);
    Frame(c.up, c.kick);
    ASSERT_TRUE(Started()) << c.up;
    EXPECT_EQ(P8(0x86), 4);
    EXPECT_EQ(P8(0xAC), c.strength);
    EXPECT_EQ(P8(0xAD), c.strength);
    EXPECT_EQ(P8(0xAA), 0);
    EXPECT_EQ(P8(0x18B), 1);
    EXPECT_EQ(U16(kRam + 0x594), 1);
    EXPECT_EQ(P8(0x16A), 4);
  }
}

// The window of 5 lets up count on the 4 runs after the release; the fifth resets the command. Letting go of
// the charge for one run starts it again from the full time.
TEST_F(F18CommandTest, TheUpChargeMissesByAFrame) {
  for (int waits : {3, 4}) {
    SetUp();
    Frame(0);
    Frames(3, kDown);
    Frame(0);
    Frames(waits, 0);
    Frame(kUp, kLightKick);
    EXPECT_EQ(Started(), waits == 3) << waits;
    if (waits == 4) EXPECT_EQ(P8(0xAA), 2);  // the reset waits for a new charge
  }
  SetUp();
  Frame(0);
  Frames(2, kDown);
  Frame(0);  // let go one run early
  EXPECT_EQ(P8(0xAA), 2);
  EXPECT_EQ(P8(0xAB), 3);
  Frames(3, kDown);
  EXPECT_EQ(P8(0xAA), 4);
}

// A direction other than up only waits; after up a kick may still come within 12 runs, a punch never does.
TEST_F(F18CommandTest, TheUpChargeWaitsOnAWrongDirection) {
  Frame(0);
  Frames(3, kDown);
  Frame(0);
  Frame(kForward, kLightKick);
  EXPECT_FALSE(Started());
  EXPECT_EQ(P8(0xAA), 6);
  Frame(kUp, kLightPunch);
  EXPECT_FALSE(Started());
  EXPECT_EQ(P8(0xAA), 8);
  EXPECT_EQ(P8(0xAB), 12);
  Frames(10, 0);
  EXPECT_EQ(P8(0xAB), 2);
  Frame(0, kLightKick);
  EXPECT_TRUE(Started());
}

// A strength whose least window left is more than the count does nothing; the command waits in state 8.
TEST_F(F18CommandTest, TheUpChargeRefusesALateHeavyKick) {
  Frame(0);
  Frames(3, kDown);
  Frame(0);
  Frame(kUp);
  Frames(3, 0);  // count 12 -> 9
  EXPECT_EQ(P8(0xAB), 9);
  Frame(0, 0x0400);  // heavy needs 9 left: the count is 8 after this run's step
  EXPECT_FALSE(Started());
  EXPECT_EQ(P8(0xAC), 2);
  EXPECT_EQ(P8(0xAA), 8);
  EXPECT_EQ(P8(0x16A), 0);
  Frame(0, kMediumKick);  // medium needs 3
  EXPECT_TRUE(Started());
  EXPECT_EQ(P8(0xAD), 1);
}

// Back held, let go, forward alone and a punch: the charge dash with the punch's strength; the level of the
// button window (6 for 8 runs) allows every strength at once.
TEST_F(F18CommandTest, TheForwardChargeStartsTheChargeDash) {
  Frame(0);
  EXPECT_EQ(P8(0x80), 2);
  EXPECT_EQ(P8(0x81), 4);
  Frames(4, kBack | kDown);
  EXPECT_EQ(P8(0x80), 4);
  Frame(0);
  EXPECT_EQ(P8(0x80), 6);
  EXPECT_EQ(P8(0x82), 6);
  Frame(kForward | kDown, kHeavyPunch);  // down-forward is not forward
  EXPECT_EQ(P8(0x80), 6);
  EXPECT_FALSE(Started());
  Frame(kForward, kHeavyPunch);
  ASSERT_TRUE(Started());
  EXPECT_EQ(P8(0x86), 0);
  EXPECT_EQ(P8(0x87), 2);
  EXPECT_EQ(P8(0x88), 2);
  EXPECT_EQ(P8(0x80), 0);
  EXPECT_EQ(P8(0x83), 8);
  EXPECT_EQ(P8(0x84), 6);
  EXPECT_EQ(P8(0x16A), 0);
  EXPECT_EQ(P8(0x16B), 2);
}

// The forward step's window of 6 ends on the sixth run after the release (the command cleared).
TEST_F(F18CommandTest, TheForwardChargeMissesByAFrame) {
  for (int waits : {4, 5}) {
    SetUp();
    Frame(0);
    Frames(4, kBack);
    Frame(0);
    Frames(waits, 0);
    Frame(kForward, kLightPunch);
    EXPECT_EQ(Started(), waits == 4) << waits;
    if (waits == 5) EXPECT_EQ(P8(0x80), 0);  // cleared; begun again on the next run
  }
}

// A strength above the button window's level steps the window; a lighter one at the same level completes.
TEST_F(F18CommandTest, TheForwardChargeNeedsTheLevelOfItsStrength) {
  Frame(0);
  Frames(4, kBack);
  Frame(0);
  Frame(kForward);
  EXPECT_EQ(P8(0x80), 8);
  PutU8(kPlayer + 0x84, 4);
  Frame(0, kHeavyPunch);
  EXPECT_FALSE(Started());
  EXPECT_EQ(CallsTo(addr::CurObj_UpdateState83).size(), 1u);
  Frame(0, kMediumPunch);
  EXPECT_TRUE(Started());
  EXPECT_EQ(P8(0x87), 1);
}

// Refused by the rule check, the completion is recorded and latched while +0x169 is set; the pending start
// then starts it when the rules allow.
TEST_F(F18CommandTest, ARefusedCommandWaitsForThePendingStart) {
  for (uint8_t allowed : {0, 1}) {
    SetUp();
    PutU8(kPlayer + 0x169, allowed);
    refused_ = 1;
    Frame(0);
    Frames(3, kDown);
    Frame(0);
    Frame(kUp, kMediumKick);
    EXPECT_FALSE(Started());
    EXPECT_EQ(P8(0x16A), 4);
    EXPECT_EQ(P8(0x16B), 1);
    EXPECT_EQ(P8(0x16D), allowed);
    EXPECT_EQ(P8(0xAA), 8);  // the command keeps its state
    refused_ = 0;
    ClearCalls();
    Run(guest::F18_StartDeferredMove);
    EXPECT_EQ(arc().DL(0), uint32_t(allowed));
    EXPECT_EQ(arc().FR(), allowed);
    EXPECT_EQ(Started(), allowed == 1);
    if (allowed) {
      EXPECT_EQ(P8(0x86), 4);
      EXPECT_EQ(P8(0xAD), 1);
    }
  }
}

// The pending start by the recorded number: 0 the charge dash, 4 the rising arc, any other the rapid-press
// attack with the strength in D0.b; refused, nothing starts.
TEST_F(F18CommandTest, ThePendingStartTakesTheRecordedMove) {
  struct Case {
    uint8_t move;
    uint32_t strength_byte;
  };
  for (Case c : {Case{0, 0x87}, Case{4, 0xAD}, Case{2, 0x98}, Case{6, 0x98}}) {
    SetUp();
    PutU8(kPlayer + 0x169, 1);
    PutU8(kPlayer + 0x16A, c.move);
    PutU8(kPlayer + 0x16B, 2);
    Run(guest::F18_StartDeferredMove);
    EXPECT_TRUE(Started()) << int(c.move);
    EXPECT_EQ(P8(c.strength_byte), 2);
    EXPECT_EQ(P8(0x86), c.move == 6 ? 2 : c.move);
    EXPECT_EQ(arc().DL(0), 1u);
    EXPECT_EQ(P8(0x169), 1);
    EXPECT_EQ(P8(0x16A), c.move);
  }
  SetUp();
  PutU8(kPlayer + 0x169, 1);
  refused_ = 1;
  Run(guest::F18_StartDeferredMove);
  EXPECT_FALSE(Started());
  EXPECT_EQ(arc().DL(0), 0u);
}

// The pending start clears FA before it asks the rule check, so the check sees it clear.
TEST_F(F18CommandTest, ThePendingStartAsksTheRuleCheckWithFACleared) {
  for (int32_t refused : {0, 1}) {
    SetUp();
    PutU8(kPlayer + 0x169, 1);
    PutU8(kPlayer + 0x16A, 4);
    PutU8(kPlayer + 0x16B, 2);
    int32_t fa_at_check = -1;
    Stub(addr::Player_VersionRuleCheckEntry, [&](vela::PPCContext&, uint8_t* b) {
      guest::Arc arc(b);
      fa_at_check = arc.FA();
      arc.SetFR(refused);
    });
    arc().SetFA(0x55);
    arc().SetFR(0x66);
    ClearCalls();
    Run(guest::F18_StartDeferredMove);
    EXPECT_EQ(fa_at_check, 0) << refused;
    EXPECT_EQ(Started(), refused == 0);
    EXPECT_EQ(arc().DL(0), refused == 0 ? 1u : 0u);
    EXPECT_EQ(arc().FA(), 0);
  }
}

// The check list clears the latch and runs forward charge, up charge, rapid press, answering with the last.
TEST_F(F18CommandTest, TheCheckListRunsItsThreeCommandsInOrder) {
  StubAll({addr::F18_ForwardChargeCmd_Run, addr::F18_UpChargeCmd_Run});
  Stub(addr::F18_MashCmd_Run, [](vela::PPCContext&, uint8_t* b) {
    guest::Arc arc(b);
    arc.SetDL(0, 0xFFFFFFFFu);
    arc.SetFR(-1);
  });
  PutU8(kPlayer + 0x16D, 1);
  Run(guest::F18_SpecialMoveCheckList);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::F18_ForwardChargeCmd_Run, addr::F18_UpChargeCmd_Run,
                                             addr::F18_MashCmd_Run}));
  EXPECT_EQ(P8(0x16D), 0);
  EXPECT_EQ(arc().DL(0), 0xFFFFFFFFu);
}

// Four quick presses of one punch start the rapid-press attack (D0 = -1); a gap of 15 runs keeps the count,
// 16 restarts it; presses of two punches count apart; a held punch counts once.
TEST_F(F18CommandTest, FourQuickPressesStartTheRapidPressAttack) {
  struct Case {
    int gap;
    bool starts;
  };
  for (Case c : {Case{1, true}, Case{14, true}, Case{15, false}}) {
    SetUp();
    for (int press = 0; press < 4; ++press) {
      if (press > 0) Frames(c.gap, 0);
      Frame(kLightPunch);
    }
    EXPECT_EQ(Started(), c.starts) << c.gap;
    if (c.starts) {
      EXPECT_EQ(arc().DL(0), 0xFFFFFFFFu);
      EXPECT_EQ(P8(0x86), 2);
      EXPECT_EQ(P8(0x98), 0);
      EXPECT_EQ(U16(kRam + 0x594), 0);  // not counted
      EXPECT_EQ(P8(0x16A), 2);
    } else {
      EXPECT_EQ(arc().DL(0), 0u);
      EXPECT_EQ(P8(0x9A), 1);
    }
  }
  SetUp();
  for (uint16_t b : {kLightPunch, kMediumPunch, kLightPunch, kMediumPunch}) {
    Frame(b);
    Frame(0);
  }
  EXPECT_FALSE(Started());
  SetUp();
  Frame(kLightPunch);
  Frames(6, kLightPunch);
  EXPECT_EQ(P8(0x9A), 1);
  // The fourth presses of two punches on one run: the light one wins.
  SetUp();
  for (int press = 0; press < 3; ++press) {
    Frame(kLightPunch | kHeavyPunch);
    Frame(0);
  }
  Frame(kLightPunch | kHeavyPunch);
  EXPECT_TRUE(Started());
  EXPECT_EQ(P8(0x98), 0);
}

// The side's bonus lengthens every timeout: the medium punch's 12 runs become 15.
TEST_F(F18CommandTest, TheSidesBonusLengthensTheRapidPresses) {
  for (uint8_t bonus : {0, 3}) {
    SetUp();
    PutU8(0x83CA6C90u, bonus);
    for (int press = 0; press < 4; ++press) {
      if (press > 0) Frames(13, 0);
      Frame(kMediumPunch);
    }
    EXPECT_EQ(Started(), bonus == 3);
    if (bonus == 3) EXPECT_EQ(P8(0x98), 1);
  }
}

// One counter step: a press counts and reloads the timer with D1.b; otherwise the timer runs out and its end
// clears the count and reloads it.
TEST_F(F18CommandTest, TheRapidPressCounterCountsAndTimesOut) {
  struct Case {
    uint16_t presses, mask;
    uint8_t timer, count;
    uint8_t timer_after, count_after;
  };
  for (Case c : {Case{0x0010, 0x0010, 3, 2, 9, 3}, Case{0x0020, 0x0010, 3, 2, 2, 2}, Case{0, 0x0010, 1, 2, 9, 0},
                 Case{0x0010, 0x0010, 1, 0xFF, 9, 0}}) {
    SetUp();
    PutU16(kPlayer + 0x94, c.presses);
    PutU8(kPlayer + 0x99, c.timer);
    PutU8(kPlayer + 0x9A, c.count);
    arc().SetA(0, kPlayer + 0x99);
    arc().SetDW(0, c.mask);
    arc().SetDB(1, 9);
    Run(guest::MashCounter_Update);
    EXPECT_EQ(P8(0x99), c.timer_after);
    EXPECT_EQ(P8(0x9A), c.count_after);
    EXPECT_EQ(arc().DW(2), c.presses & c.mask);
  }
}

// The forward charge's completion on its own: the strength's level (2 x strength + 2) left in D1.b; in
// time, the record written over this run's latch; refused, the latch set whatever it stood at and the window
// stepped; too late, only the strength byte and the step.
TEST_F(F18CommandTest, TheForwardChargesCompletionRecordsOverTheLatchAndStepsTheWindow) {
  struct Case {
    int32_t refused;
    uint8_t level;
    std::vector<uint32_t> calls;
    uint8_t move, latch;
  };
  const uint32_t entry = addr::Player_VersionRuleCheckEntry, step = addr::CurObj_UpdateState83;
  for (const Case& c : {Case{0, 6, {entry, addr::F18_ChargeDash_Begin}, 0, 2},
                        Case{1, 6, {entry, step}, 0, 1},
                        Case{0, 4, {step}, 9, 2}}) {
    SetUp();
    Stub(addr::F18_ChargeDash_Begin);
    refused_ = c.refused;
    PutU8(kPlayer + 0x84, c.level);
    PutU8(kPlayer + 0x169, 1);
    PutU8(kPlayer + 0x16A, 9);
    PutU8(kPlayer + 0x16D, 2);
    arc().SetDL(0, kHeavyPunch);
    ClearCalls();
    Run(guest::F18_ForwardChargeCmd_Fire);
    EXPECT_EQ(Called(), c.calls) << c.refused << " " << int(c.level);
    EXPECT_EQ(Only(c.calls.back()).d[1], 6u);
    EXPECT_EQ(P8(0x88), 2);
    EXPECT_EQ(P8(0x16A), c.move);
    if (c.move == 0) EXPECT_EQ(P8(0x16B), 2);
    EXPECT_EQ(P8(0x16D), c.latch);
  }
}

// The up charge's completion on its own: the strength index in D1 and its byte, the word of its least window
// in D0.w; too late (the word's low byte above the count) nothing more, in time the record and the start.
TEST_F(F18CommandTest, TheUpChargesCompletionLeavesItsLeastWindowWordInD0) {
  for (uint8_t count : {2, 3}) {
    SetUp();
    Stub(addr::F18_RisingArc_Begin);
    PutU16(0x83A31CA8u + 2, 0x7703);
    PutU8(kPlayer + 0xAB, count);
    PutU8(kPlayer + 0x16A, 9);
    arc().SetDL(0, 0x00010000u | kMediumKick);
    ClearCalls();
    Run(guest::F18_UpChargeCmd_Fire);
    EXPECT_EQ(P8(0xAC), 1);
    if (count == 2) {
      EXPECT_TRUE(Called().empty());
      EXPECT_EQ(arc().DL(0), 0x00017703u);
      EXPECT_EQ(arc().DL(1), 1u);
      EXPECT_EQ(P8(0x16A), 9);
      continue;
    }
    EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::Player_VersionRuleCheckEntry, addr::F18_RisingArc_Begin}));
    EXPECT_EQ(Only(addr::Player_VersionRuleCheckEntry).d[0], 0x00017703u);
    EXPECT_EQ(Only(addr::F18_RisingArc_Begin).d[1], 1u);
    EXPECT_EQ(P8(0x16A), 4);
    EXPECT_EQ(P8(0x16B), 1);
  }
}

}  // namespace commands_f18_test
