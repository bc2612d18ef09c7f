// Fighter file F9's command machines fed frame by frame through the check list (with the game's state
// tables laid out as the game holds them): each command completes, misses by a frame, breaks on a wrong
// input; the check list's order and its latch; the move 2 acceptance's strength limit and record.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "guest/core/arc.h"
#include "guest/fighters/specials/f9.h"
#include "guest/fighters/specials/routines.h"
#include "tests/guest/fighters/specials_test_support.h"

namespace specials_f9_commands_test {

namespace addr = guest::addr;
namespace f9 = guest::fighters::specials::f9;
using pugil::testing::SpecialsTest;

constexpr uint32_t kBonus = 0x83CA6C94u;
constexpr uint32_t kChargeByte = 0x40003000u;  // every charge time: 3 frames
constexpr uint8_t kWindow = 5;                 // every drawn window (bonus 0)

class F9CommandTest : public SpecialsTest {
 protected:
  void SetUp() override {
    SpecialsTest::SetUp();
    const std::vector<std::pair<uint32_t, std::vector<uint32_t>>> tables{
        {f9::kStatesAC,
         {addr::F9_DetectorAC_AwaitHold, addr::F9_Cmd6ChargeHold, addr::F9_DetectorAC_AwaitRelease,
          addr::F9_DetectorAC_AwaitDirection, addr::F9_DetectorAC_AwaitButton}},
        {f9::kStates80,
         {addr::F9_Detector80_Begin, addr::F9_Detector80_Charge, addr::F9_Cmd0Release,
          addr::F9_Detector80_AwaitDirection, addr::F9_Cmd0Buttons}},
        {f9::kStates88,
         {addr::F9_Detector88_Begin, addr::F9_Cmd2ChargeHold, addr::F9_Cmd2Release, addr::F9_Cmd2LastStick,
          addr::F9_Detector88_AwaitButton}},
        {f9::kStates91,
         {addr::F9_Detector91_Begin, addr::F9_Detector91_Charge, addr::F9_Cmd4Release,
          addr::F9_Detector91_AwaitDirection, addr::F9_Cmd4Buttons}},
        {f9::kStatesC5,
         {addr::F9_Cmd8ChargeBegin, addr::F9_DetectorC5_Charge, addr::F9_DetectorC5_AwaitRelease,
          addr::F9_Cmd8StepBit1, addr::F9_Cmd8StepBit0, addr::F9_Cmd8LastStick, addr::F9_Cmd8Buttons}}};
    for (const auto& [table, routines] : tables) {
      for (uint32_t i = 0; i < routines.size(); ++i) PutU32(table + 4 * i, routines[i]);
    }
    PutU8(kChargeByte, 3);
    for (uint32_t values : {f9::kValuesFirst, f9::kValuesVersion, f9::kValuesSecond}) {
      for (uint32_t entry = 0x50; entry <= 0x60; entry += 4) PutU32(values + entry, kChargeByte);
    }
    for (uint32_t windows : {f9::kWindowsC7, f9::kWindowsAD, f9::kWindows82, f9::kWindows8A, f9::kWindows93}) {
      for (uint32_t i = 0; i < 32; ++i) PutU8(windows + i, kWindow);
    }
    PutU8(kBonus, 0);
    PutU8(kBonus + 1, 0);
    PutU8(kRuleSet, 0);
    // The button tests answer the bits of the mask in D1.w that a frame presses.
    for (auto routine : {addr::Player_TestNewPress, addr::Player_TestNewRelease}) {
      const bool press = routine == addr::Player_TestNewPress;
      Stub(routine, [this, press](vela::PPCContext&, uint8_t* b) {
        guest::Arc arc(b);
        const uint16_t found = uint16_t((press ? pressed_ : released_) & arc.DW(1));
        arc.SetDL(0, found);
        arc.SetFR(found);
      });
    }
    Answer(addr::Player_HasFlag3B6, version_, Reply::Register);
    Answer(addr::Player_VersionRuleCheckEntry, refused_);
    Stub(addr::CurObj_ClearByte80, [this](vela::PPCContext&, uint8_t*) { SetP8(0x80, 0); });
    Stub(addr::CurObj_ClearByte88, [this](vela::PPCContext&, uint8_t*) { SetP8(0x88, 0); });
    StubAll({addr::F9_Move0Shell, addr::F9_Move4Shell, addr::F9_Move6Shell, addr::F9_Move8Shell,
             addr::DebugOutputSink, addr::CurObj_UpdateState83, addr::CurObj_TickCountdown8B});
  }
  // One frame of the check list: the stick word, the buttons word and the buttons newly pressed.
  void Frame(uint16_t stick, uint16_t buttons = 0, uint16_t pressed = 0) {
    SetP16(0x3A4, stick);
    SetP16(0x390, buttons);
    SetP8(0x3B6, uint8_t(version_));
    pressed_ = pressed;
    Run(guest::F9_CheckList);
  }
  void Frames(int n, uint16_t stick, uint16_t buttons = 0) {
    for (int i = 0; i < n; ++i) Frame(stick, buttons);
  }
  // The shell's calls, with the buttons each found in D0.w.
  std::vector<uint32_t> ShellButtons(uint32_t shell) const {
    std::vector<uint32_t> out;
    for (const auto& c : CallsTo(shell)) out.push_back(c.d[0] & 0xFFFF);
    return out;
  }
  // A charge of the stick's bit 0x0001 (3 frames after the first) and its release.
  void ChargeRight() {
    Frames(4, 0x0001);
    Frame(0x0000);
  }

  int32_t version_ = 0, refused_ = 0;
  uint16_t released_ = 0;
};

TEST_F(F9CommandTest, TheCheckListClearsItsLatchAndRunsTheChecksInItsOrder) {
  const std::vector<uint32_t> checks{addr::F9_RunDetectorAC, addr::F9_CheckMove0Command,
                                     addr::F9_CheckMove8Command, addr::F9_CheckMove2Command,
                                     addr::F9_CheckMove4Command};
  for (uint32_t c : checks) Stub(c);
  SetP8(0x16D, 1);
  Frame(0);
  EXPECT_EQ(P8(0x16D), 0);
  EXPECT_EQ(Targets({checks[0], checks[1], checks[2], checks[3], checks[4]}), checks);
  ClearCalls();
  version_ = 1;
  Frame(0);
  EXPECT_EQ(Targets({checks[0], checks[1], checks[2], checks[3], checks[4]}),
            (std::vector<uint32_t>{checks[1], checks[3], checks[0], checks[4]}));
}

// Move 0: charge, release, the stick value 2 inside the window, a lower button on that frame.
TEST_F(F9CommandTest, MoveZeroCompletesOnTheLastFrameOfItsWindowAndNotAfter) {
  for (int wait : {kWindow - 2, kWindow - 1}) {
    SetUp();
    ChargeRight();
    EXPECT_EQ(P8(0x80), 6);
    EXPECT_EQ(P8(0x82), kWindow);
    Frames(wait, 0x0000);
    Frame(0x0002, 0, 0x0020);
    if (wait == kWindow - 2) {
      EXPECT_EQ(ShellButtons(addr::F9_Move0Shell), std::vector<uint32_t>{0x0020});
      EXPECT_EQ(P8(0x80), 8);
      EXPECT_EQ(P8(0x83), 8);
      EXPECT_EQ(P8(0x84), 6);
    } else {
      EXPECT_TRUE(CallsTo(addr::F9_Move0Shell).empty());
      EXPECT_EQ(P8(0x80), 0);
    }
  }
}

TEST_F(F9CommandTest, MoveZeroTakesNoDiagonalAndRestartsAnUnfinishedCharge) {
  Frames(2, 0x0001);
  EXPECT_EQ(P8(0x81), 2);
  Frame(0x0000);  // let go early: the full charge again, still charging
  EXPECT_EQ(P8(0x80), 2);
  EXPECT_EQ(P8(0x81), 3);
  SetUp();
  ChargeRight();
  Frame(0x0006, 0, 0x0010);  // down with back: not the stick value 2
  Frame(0x0003, 0, 0x0010);
  EXPECT_TRUE(CallsTo(addr::F9_Move0Shell).empty());
  EXPECT_EQ(P8(0x80), 6);
  // Later, a button without the direction waits in the button state and counts the level down.
  Frame(0x0002);
  Frame(0x0000);
  EXPECT_EQ(Count(addr::CurObj_UpdateState83), 1u);
  released_ = 0x0040;
  Frame(0x0000);
  EXPECT_EQ(ShellButtons(addr::F9_Move0Shell), std::vector<uint32_t>{0x0040});
}

// Move 6: hold down (bit 0x0004), let go, up (0x0008) with a lower button; the horizontal bits kept.
TEST_F(F9CommandTest, MoveSixCompletesAndKeepsTheHorizontalBits) {
  Frame(0x0004);
  EXPECT_EQ(P8(0xAC), 2);
  EXPECT_EQ(P8(0xAD), 3);
  Frames(3, 0x0004);
  EXPECT_EQ(P8(0xAC), 4);
  Frames(6, 0x0004);  // held past the charge: still waiting for the release
  EXPECT_EQ(P8(0xAC), 4);
  Frame(0x0000);
  EXPECT_EQ(P8(0xAC), 6);
  EXPECT_EQ(P8(0xAD), kWindow);
  Frame(0x0009, 0, 0x0010);
  EXPECT_EQ(P8(0xAC), 8);
  EXPECT_EQ(P8(0xAD), 12);
  EXPECT_EQ(P8(0xC1), 1);
  EXPECT_EQ(ShellButtons(addr::F9_Move6Shell), std::vector<uint32_t>{0x0010});
}

TEST_F(F9CommandTest, MoveSixBreaksOnAnEarlyReleaseAndStopsUnderItsGates) {
  Frames(2, 0x0004);
  Frame(0x0000);
  EXPECT_EQ(P8(0xAC), 0);
  struct Case {
    uint8_t mode, freeze;
    uint16_t stage;
    bool runs;
  };
  for (Case c : {Case{0, 1, 0, false}, Case{3, 1, 0, true}, Case{0, 0, 31, false}, Case{3, 1, 31, false},
                 Case{0, 0, 30, true}}) {
    SetUp();
    PutU8(kRam + 0x397, c.mode);
    PutU8(kRam + 0x496, c.freeze);
    PutU16(kRam + 0x480, c.stage);
    Frame(0x0004);
    EXPECT_EQ(P8(0xAC), c.runs ? 2 : 0) << int(c.mode) << int(c.freeze) << c.stage;
  }
}

// Move 4 reads the buttons word's direction bits, not the stick's; its machine stands still under the freeze.
TEST_F(F9CommandTest, MoveFourFollowsTheButtonsWordAndStandsStillUnderTheFreeze) {
  Frames(4, 0x0000, 0x0004);
  Frame(0x0004, 0x0000);  // the stick's bit is not the charge: released
  EXPECT_EQ(P8(0x91), 6);
  EXPECT_EQ(P8(0x93), kWindow);
  Frame(0x0008, 0x0000, 0x0100);  // the stick's up does not count
  EXPECT_TRUE(CallsTo(addr::F9_Move4Shell).empty());
  PutU8(kRam + 0x496, 1);
  Frame(0x0000, 0x0008, 0x0100);
  EXPECT_EQ(P8(0x91), 6);
  EXPECT_EQ(P8(0x93), kWindow - 1);
  PutU8(kRam + 0x496, 0);
  Frame(0x0000, 0x0008, 0x0200);
  EXPECT_EQ(P8(0x91), 8);
  EXPECT_EQ(P8(0x94), 8);
  EXPECT_EQ(P8(0x95), 6);
  EXPECT_EQ(ShellButtons(addr::F9_Move4Shell), std::vector<uint32_t>{0x0200});
  Frame(0x0000);
  EXPECT_EQ(Count(addr::F9_Cmd4ButtonWindow), 0u);  // real: one step of the window
  EXPECT_EQ(P8(0x94), 7);
}

// Move 2 completes through its acceptance into the move; the strength the level no longer allows is refused.
TEST_F(F9CommandTest, MoveTwoStartsThroughItsAcceptance) {
  ChargeRight();
  Frame(0x0002, 0, 0x0300);
  EXPECT_EQ(P8(0x8D), 0);
  EXPECT_EQ(P8(0x8E), 0);
  EXPECT_EQ(P8(0x16A), 2);
  EXPECT_EQ(P8(0x03), 12);
  EXPECT_EQ(P8(0x98), 2);
  EXPECT_EQ(P8(0x88), 0);
  EXPECT_EQ(Count(addr::CurObj_TickCountdown8B), 0u);
}

TEST_F(F9CommandTest, MoveTwosAcceptanceHoldsTheStrengthLimitAndTheRecord) {
  struct Case {
    uint16_t buttons;
    uint8_t level, latch, allowed;
    int32_t refused;
    bool started, recorded;
    uint8_t latch_after;
  };
  for (Case c : {Case{0x0400, 4, 0, 0, 0, false, false, 0}, Case{0x0100, 4, 0, 0, 0, true, true, 0},
                 Case{0x0600, 6, 0, 0, 0, true, true, 0}, Case{0x0100, 6, 0, 1, 1, false, true, 1},
                 Case{0x0100, 6, 0, 0, 1, false, true, 0}, Case{0x0100, 6, 1, 1, 1, false, false, 1}}) {
    SetUp();
    SetP8(0x8C, c.level);
    SetP8(0x16D, c.latch);
    SetP8(0x169, c.allowed);
    SetP8(0x16A, 0x77);
    refused_ = c.refused;
    guest::Arc(base()).SetDL(0, c.buttons);
    Run(guest::F9_Accept88);
    EXPECT_EQ(P8(0x03), c.started ? 12 : 0) << std::hex << c.buttons << int(c.level);
    EXPECT_EQ(P8(0x16A), c.recorded ? 2 : 0x77);
    EXPECT_EQ(P8(0x16D), c.latch_after);
    EXPECT_EQ(Count(addr::CurObj_TickCountdown8B), c.started ? 0u : 1u);
  }
}

// Move 8: charge, release, 0x0002 then 0x0001 each inside a drawn window, 0x0002 with an upper button
// (or that button within 14 frames); never run with the version flag.
TEST_F(F9CommandTest, MoveEightFollowsItsStepsAndIsAbsentWithTheVersionFlag) {
  ChargeRight();
  EXPECT_EQ(P8(0xC5), 6);
  EXPECT_EQ(P8(0xC7), kWindow);
  Frame(0x0004);  // a wrong direction waits
  EXPECT_EQ(P8(0xC5), 6);
  Frame(0x0002);
  EXPECT_EQ(P8(0xC5), 8);
  EXPECT_EQ(P8(0xC7), kWindow);
  Frame(0x0001);
  EXPECT_EQ(P8(0xC5), 10);
  Frame(0x0002);
  EXPECT_EQ(P8(0xC5), 12);
  EXPECT_EQ(P8(0xC8), 14);
  Frames(12, 0x0000);
  released_ = 0x0100;
  Frame(0x0000);
  EXPECT_EQ(ShellButtons(addr::F9_Move8Shell), std::vector<uint32_t>{0x0100});
  EXPECT_GT(Count(addr::DebugOutputSink), 0u);

  SetUp();
  version_ = 1;
  ChargeRight();
  EXPECT_EQ(P8(0xC5), 0);
  EXPECT_EQ(P8(0xC6), 0);
}

TEST_F(F9CommandTest, MoveEightsButtonWindowEndsAfterFourteenFrames) {
  ChargeRight();
  Frame(0x0002);
  Frame(0x0001);
  Frame(0x0002);
  Frames(13, 0x0000);
  EXPECT_EQ(P8(0xC5), 12);
  Frame(0x0000, 0, 0x0100);
  EXPECT_EQ(P8(0xC5), 0);
  EXPECT_TRUE(CallsTo(addr::F9_Move8Shell).empty());
}

}  // namespace specials_f9_commands_test
