// File F15's commands on the recogniser, through its check list: each command end to end into its move, a
// window that runs out a frame early, a wrong direction that only waits, the version byte that freezes the
// super and flying-kick detectors, the window loaders, the least windows by strength, the pending record
// and its latch, the entries' meter gains, the pending start and the rush's follow-up request.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/guest/fighters/commands_test_support.h"

namespace pugil::testing {
namespace commands_f15_test {

namespace addr = guest::addr;

constexpr uint32_t kKickWindows = 0x83A31204, kSuperWindows = 0x83A31224, kRushWindows = 0x83A31244,
                   kRisingWindows = 0x83A31264, kFollowWindows = 0x83A312AC;
constexpr uint32_t kKickLimits = 0x83A31418, kRushLimits = 0x83A31420, kRisingLimits = 0x83A31428,
                   kFollowLimits = 0x83A312A4;
constexpr uint32_t kPendingTable = 0x83A314C4;

class F15Commands : public CommandTest {
 protected:
  void SetUp() override {
    CommandTest::SetUp();
    StubButtonTests(pressed_, released_);
    PutTable(0x83A315B0, {addr::F15_SuperRushCmd_Stick4, addr::F15_SuperCmdDownForward, addr::F15_SuperCmdForward,
                          addr::F15_SuperCmdDownAgain, addr::F15_SuperCmdDownForward,
                          addr::F15_SuperCmdForwardButton, addr::F15_SuperCmdButtonWait});
    PutTable(0x83A315CC, {addr::F15_ChainRushCmd_Stick4, addr::F15_ChainRushCmd_Stick6,
                          addr::F15_ChainRushCmd_Stick2Button, addr::F15_ChainRushCmd_Button});
    PutTable(0x83A3159C, {addr::F15_AirLaunchCmd_Begin, addr::F15_AirLaunchCmd_Stick4,
                          addr::F15_FlyingKickCmdDownForward, addr::F15_FlyingKickCmdLast,
                          addr::F15_FlyingKickCmdButtonWait});
    PutTable(0x83A315DC, {addr::F15_RisingLeapCmd_Stick1, addr::F15_RisingLeapCmd_Stick4,
                          addr::F15_RisingLeapCmd_Stick5Button, addr::F15_RisingKickCmdButtonWait});
    PutTable(0x83A3157C, {addr::F15_FollowUpCmdDown, addr::F15_FollowUpCmdDownForward, addr::F15_FollowUpCmdForward,
                          addr::F15_ChainRushRepeatCmd_Button, addr::F15_ChainRushRepeatCmd_Hold});
    PutTable(kPendingTable, {addr::F15_ChainRush_StartPending, addr::F15_EnterRisingKickPending,
                             addr::F15_EnterSuper, addr::F15_AirLaunch_StartPending});
    for (uint32_t table : {kKickWindows, kSuperWindows, kRushWindows, kRisingWindows, kFollowWindows}) {
      FillWindows(table, 9);
    }
    // The least windows by strength: 3, 5 and 7 frames left.
    for (uint32_t limits : {kKickLimits, kRushLimits, kRisingLimits, kFollowLimits}) {
      PutU16(limits, 3);
      PutU16(limits + 2, 5);
      PutU16(limits + 4, 7);
    }
    // The permission checks refuse what a case refuses, and a player already in a special move.
    RefuseChecks({addr::Player_VersionRuleCheckEntry, addr::VezovRosterValueHook}, refused_);
  }
  // One frame of the check list with this stick code and these buttons newly pressed.
  void Frame(uint16_t code, int32_t pressed = 0) {
    Stick(code);
    pressed_ = pressed;
    Call(addr::F15_CheckList);
    pressed_ = 0;
  }
  void Frames(const std::vector<uint16_t>& codes) {
    for (uint16_t code : codes) Frame(code);
  }
  uint16_t StartCount() const { return U16(kRam + 0x594); }

  int32_t refused_ = 0;
};

struct Road {
  const char* name;
  bool rules;
  std::vector<uint16_t> codes;  // the last one comes with the button
  uint16_t button;
  bool button_next_frame;       // the button comes in the frame after the last code
  uint8_t move;
  uint32_t strength_byte;       // 0: the move has none
  uint8_t strength;
  uint32_t detector;
};

TEST_F(F15Commands, EachCommandStartsItsMoveThroughTheCheckList) {
  for (const Road& r : std::vector<Road>{
           {"super", false, {4, 6, 2, 4, 6, 2}, 0x0040, false, 4, 0, 0, 0xB0},
           {"rush", false, {4, 6, 2}, 0x0020, false, 0, 0x93, 2, 0x90},
           {"rush rules", true, {4, 6, 2}, 0x0010, false, 0, 0x93, 0, 0x90},
           {"flying kick", false, {9, 4, 6, 10}, 0x0400, true, 6, 0xB7, 4, 0xB4},
           {"flying kick from back", false, {1, 4, 6, 10}, 0x0300, true, 6, 0xB7, 0, 0xB4},
           {"flying kick rules", true, {4, 6, 2}, 0x0200, true, 6, 0xB7, 2, 0xB4},
           {"rising kick", false, {1, 4, 5}, 0x0100, false, 2, 0x97, 0, 0x94},
           {"rising kick rules", true, {1, 4, 5}, 0x0600, false, 2, 0x97, 2, 0x94}}) {
    for (uint32_t b = 0x90; b <= 0xB8; ++b) PutU8(kPlayer + b, 0);
    PutU8(kPlayer + 0x03, 0);
    PutU8(kPlayer + 0x98, 0xEE);
    AlternativeRules(r.rules);
    for (size_t i = 0; i + 1 < r.codes.size(); ++i) Frame(r.codes[i]);
    if (r.button_next_frame) {
      Frame(r.codes.back());
      ASSERT_NE(U8(kPlayer + 0x03), 0x0C) << r.name;
      Frame(0, r.button);
    } else {
      Frame(r.codes.back(), r.button);
    }
    EXPECT_EQ(U8(kPlayer + 0x03), 0x0C) << r.name;
    EXPECT_EQ(U8(kPlayer + 0x98), r.move) << r.name;
    if (r.strength_byte != 0) EXPECT_EQ(U8(kPlayer + r.strength_byte), r.strength) << r.name;
    EXPECT_EQ(U8(kPlayer + r.detector), 0) << r.name;
    EXPECT_EQ(U8(kPlayer + 0x18B), 1) << r.name;
  }
}

TEST_F(F15Commands, AFrameTooLateEndsTheTryAndAWrongDirectionOnlyWaits) {
  Frame(4);
  EXPECT_EQ(U8(kPlayer + 0x90), 2);
  EXPECT_EQ(U8(kPlayer + 0x91), 9);
  Frames({0, 0, 2, 5, 0, 0, 0});  // seven frames of nothing that counts
  Frame(6);                       // the eighth frame of the window still takes it
  EXPECT_EQ(U8(kPlayer + 0x90), 4);
  PutU8(kPlayer + 0x90, 0);
  Frame(4);
  Frames({0, 0, 0, 0, 0, 0, 0, 0});
  EXPECT_EQ(U8(kPlayer + 0x90), 2);
  EXPECT_EQ(U8(kPlayer + 0x91), 1);
  Frame(6);  // the ninth frame closes the window before the direction counts
  EXPECT_EQ(U8(kPlayer + 0x90), 0);
}

TEST_F(F15Commands, AWindowLoadedAsZeroWrapsToTheLongestWait) {
  FillWindows(kRushWindows, 0xFD);
  PutU8(kWindowBonus, 3);  // 0xFD + 3 is 0 in eight bits
  Frame(4);
  EXPECT_EQ(U8(kPlayer + 0x91), 0);
  Frames({0, 0, 0});
  EXPECT_EQ(U8(kPlayer + 0x90), 2);
  EXPECT_EQ(U8(kPlayer + 0x91), 253);
}

TEST_F(F15Commands, LastDirectionWithoutAButtonOpensTheButtonWindowOfTwelve) {
  Frames({4, 6, 2});
  EXPECT_EQ(U8(kPlayer + 0x90), 6);
  EXPECT_EQ(U8(kPlayer + 0x91), 12);
  for (int frame = 1; frame <= 11; ++frame) {
    Frame(0);
    ASSERT_EQ(U8(kPlayer + 0x90), 6) << frame;
  }
  Frame(0, 0x0010);
  EXPECT_EQ(U8(kPlayer + 0x90), 0);  // the twelfth frame closes it before the button counts
  EXPECT_NE(U8(kPlayer + 0x03), 0x0C);
}

TEST_F(F15Commands, AReleaseClosesTheCommandWhenNothingIsPressed) {
  Frames({1, 4});
  released_ = 0x0200;
  Frame(5);
  EXPECT_EQ(U8(kPlayer + 0x03), 0x0C);
  EXPECT_EQ(U8(kPlayer + 0x97), 2);
}

TEST_F(F15Commands, FlyingKickWithItsLastDirectionIsJudgedByTheButtonWindowLeftBefore) {
  Frames({1, 4, 6});
  PutU8(kPlayer + 0xB6, 2);  // what an earlier try left there
  Frame(10, 0x0100);         // light needs 3
  EXPECT_EQ(U8(kPlayer + 0xB4), 6);
  EXPECT_NE(U8(kPlayer + 0x03), 0x0C);
  PutU8(kPlayer + 0xB6, 3);
  Frame(10, 0x0100);
  EXPECT_EQ(U8(kPlayer + 0x03), 0x0C);
  EXPECT_EQ(U8(kPlayer + 0x98), 6);
}

TEST_F(F15Commands, VersionByteFreezesTheSuperAndFlyingKickDetectors) {
  PutU8(kPlayer + 0x3B6, 1);
  Frame(4);
  Frame(1);
  EXPECT_EQ(U8(kPlayer + 0xB0), 0);
  EXPECT_EQ(U8(kPlayer + 0xB4), 0);
  EXPECT_EQ(U8(kPlayer + 0x90), 2);  // the rush's still runs
  EXPECT_EQ(U8(kPlayer + 0x94), 2);  // and the rising kick's
  PutU8(kPlayer + 0x3B6, 0);
  version_ = 1;  // the version flag stops the super detector alone
  Frame(1);
  Frame(4);
  EXPECT_EQ(U8(kPlayer + 0xB0), 0);
  EXPECT_EQ(U8(kPlayer + 0xB4), 4);  // back then down
}

TEST_F(F15Commands, FlyingKickFirstStepTakesTheBackBitOrJumpsOnDownUnderTheAlternativeRules) {
  for (uint16_t code : {1, 5, 9}) {
    PutU8(kPlayer + 0xB4, 0);
    Stick(code);
    Call(addr::F15_AirLaunchCmd_Begin);
    EXPECT_EQ(U8(kPlayer + 0xB4), 2) << code;
  }
  for (uint16_t code : {0, 2, 4, 6}) {
    PutU8(kPlayer + 0xB4, 0);
    Stick(code);
    Call(addr::F15_AirLaunchCmd_Begin);
    EXPECT_EQ(U8(kPlayer + 0xB4), 0) << code;
    EXPECT_TRUE(Called().empty()) << code;
  }
  AlternativeRules(true);
  Stick(4);
  Call(addr::F15_AirLaunchCmd_Begin);
  EXPECT_EQ(U8(kPlayer + 0xB4), 4);
  PutU8(kPlayer + 0xB4, 0);
  Stick(1);
  Call(addr::F15_AirLaunchCmd_Begin);
  EXPECT_EQ(U8(kPlayer + 0xB4), 0);
}

TEST_F(F15Commands, SuperSecondDownCountsItsWindowThenTakesTheFirstStepsTest) {
  PutU8(kPlayer + 0xB0, 6);
  PutU8(kPlayer + 0xB1, 5);
  Stick(2);
  Call(addr::F15_SuperCmdDownAgain);
  EXPECT_EQ(U8(kPlayer + 0xB0), 6);
  EXPECT_EQ(U8(kPlayer + 0xB1), 4);
  Stick(4);
  Call(addr::F15_SuperCmdDownAgain);
  EXPECT_EQ(U8(kPlayer + 0xB0), 8);
  EXPECT_EQ(U8(kPlayer + 0xB1), 17);  // 9 drawn and 8 more
  PutU8(kPlayer + 0xB1, 1);
  Call(addr::F15_SuperCmdDownAgain);
  EXPECT_EQ(U8(kPlayer + 0xB0), 0);
}

TEST_F(F15Commands, WindowLoadersDrawTheirTableByteAndTheSidesBonus) {
  PutU8(kWindowBonus, 3);
  PutU8(kRushWindows + 0x1A, 20);
  random_ = 0x3A;  // index 0x1A
  struct Load {
    uint32_t routine, window;
    uint8_t drawn, rules;  // the window drawn, and the window under the alternative rules (0: drawn too)
  };
  for (const Load& l : std::vector<Load>{{addr::F15_RushCmdLoadWindow, 0x91, 23, 15},
                                         {addr::F15_RisingKickCmdLoadWindow, 0x95, 12, 20},
                                         {addr::F15_SuperRushCmd_LoadWindow, 0xB1, 20, 0},
                                         {addr::F15_AirLaunchCmd_LoadWindow, 0xB5, 12, 0},
                                         {addr::F15_ChainRushRepeatCmd_LoadWindow, 0xA1, 9, 0}}) {
    AlternativeRules(false);
    Call(l.routine);
    EXPECT_EQ(U8(kPlayer + l.window), l.drawn) << std::hex << l.routine;
    EXPECT_EQ(CallsTo(addr::Arcade_RandomByte).size(), 1u);
    AlternativeRules(true);
    Call(l.routine);
    EXPECT_EQ(U8(kPlayer + l.window), l.rules != 0 ? l.rules : l.drawn) << std::hex << l.routine;
    EXPECT_EQ(CallsTo(addr::Arcade_RandomByte).size(), l.rules != 0 ? 0u : 1u) << std::hex << l.routine;
  }
  PutU8(kSuperWindows + 5, 0xFC);  // a negative byte: 3 - 4 + 8
  random_ = 5;
  Call(addr::F15_SuperRushCmd_LoadWindow);
  EXPECT_EQ(U8(kPlayer + 0xB1), 7);
}

struct Limit {
  uint32_t complete, window;
  uint16_t button;
  uint8_t left;
  bool accepted;
};

TEST_F(F15Commands, CompletionNeedsTheLeastWindowOfItsStrength) {
  for (const Limit& l : std::vector<Limit>{{addr::F15_RushCmdComplete, 0x91, 0x0010, 3, true},
                                           {addr::F15_RushCmdComplete, 0x91, 0x0010, 2, false},
                                           {addr::F15_RushCmdComplete, 0x91, 0x0060, 5, true},
                                           {addr::F15_RushCmdComplete, 0x91, 0x0040, 6, false},
                                           {addr::F15_RisingKickCmdComplete, 0x95, 0x0400, 7, true},
                                           {addr::F15_RisingKickCmdComplete, 0x95, 0x0200, 4, false},
                                           {addr::F15_AirLaunchCmd_Fire, 0xB6, 0x0700, 3, true},
                                           {addr::F15_AirLaunchCmd_Fire, 0xB6, 0x0400, 6, false},
                                           {addr::F15_SuperRushCmd_Fire, 0xB1, 0x0010, 4, true},
                                           {addr::F15_SuperRushCmd_Fire, 0xB1, 0x0010, 3, false}}) {
    PutU8(kPlayer + 0x03, 0);
    PutU8(kPlayer + 0x16A, 0xEE);
    PutU8(kPlayer + l.window, l.left);
    arc().SetDL(0, l.button);
    Call(l.complete);
    EXPECT_EQ(U8(kPlayer + 0x03) == 0x0C, l.accepted) << std::hex << l.complete << " " << int(l.left);
    EXPECT_EQ(U8(kPlayer + 0x16A) != 0xEE, l.accepted) << std::hex << l.complete;
    if (!l.accepted) EXPECT_TRUE(Called().empty()) << std::hex << l.complete;
  }
}

TEST_F(F15Commands, RefusedCommandsRecordTheFirstOfTheFrameUnlessTheRushComesForTheOtherVersion) {
  refused_ = 1;
  PutU8(kPlayer + 0x169, 1);
  PutU8(kPlayer + 0x95, 20);
  PutU8(kPlayer + 0x91, 20);
  arc().SetDL(0, 0x0400);
  Call(addr::F15_RisingKickCmdComplete);
  EXPECT_EQ(U8(kPlayer + 0x16A), 2);
  EXPECT_EQ(U8(kPlayer + 0x16B), 4);
  EXPECT_EQ(U8(kPlayer + 0x16D), 1);
  EXPECT_EQ(U8(kPlayer + 0x96), 4);
  EXPECT_NE(U8(kPlayer + 0x03), 0x0C);
  arc().SetDL(0, 0x0020);
  Call(addr::F15_RushCmdComplete);
  EXPECT_EQ(U8(kPlayer + 0x16A), 2);  // the latch keeps the first
  EXPECT_EQ(U8(kPlayer + 0x92), 2);
  PutU8(kPlayer + 0x3B6, 1);
  arc().SetDL(0, 0x0020);
  Call(addr::F15_RushCmdComplete);
  EXPECT_EQ(U8(kPlayer + 0x16A), 0);  // the other version's rush records over it
  EXPECT_EQ(U8(kPlayer + 0x16B), 2);
  // Without the pending enable nothing latches and the next command records over the last.
  PutU8(kPlayer + 0x3B6, 0);
  PutU8(kPlayer + 0x169, 0);
  PutU8(kPlayer + 0x16D, 0);
  PutU8(kPlayer + 0xB1, 9);
  Call(addr::F15_SuperRushCmd_Fire);
  EXPECT_EQ(U8(kPlayer + 0x16A), 4);
  EXPECT_EQ(U8(kPlayer + 0x16B), 2);  // the super move records no strength
  EXPECT_EQ(U8(kPlayer + 0x16D), 0);
  EXPECT_EQ(CallsTo(addr::VezovRosterValueHook).size(), 1u);
}

TEST_F(F15Commands, CheckListClearsTheLatchFirstAndRunsTheDetectorsInOrder) {
  PutU8(kPlayer + 0x16D, 1);
  Stub(addr::F15_SuperRushCmd_Stick4);
  Stub(addr::F15_ChainRushCmd_Stick4);
  Stub(addr::F15_AirLaunchCmd_Begin);
  Stub(addr::F15_RisingLeapCmd_Stick1);
  Call(addr::F15_CheckList);
  EXPECT_EQ(U8(kPlayer + 0x16D), 0);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::Player_HasFlag3B6, addr::F15_SuperRushCmd_Stick4,
                                             addr::F15_ChainRushCmd_Stick4, addr::F15_AirLaunchCmd_Begin,
                                             addr::F15_RisingLeapCmd_Stick1}));
}

struct Gain {
  uint32_t entry;
  uint32_t detector;
  uint8_t clear, rules;  // the meter gained (0: none)
};

TEST_F(F15Commands, EntriesEnterTheSpecialMoveStateAndGainTheirMeterByRuleSet) {
  for (const Gain& g : std::vector<Gain>{{addr::F15_ChainRush_Start, 0x90, 6, 4},
                                         {addr::F15_EnterRisingKick, 0x94, 8, 6},
                                         {addr::F15_AirLaunch_Start, 0xB4, 7, 6},
                                         {addr::F15_EnterSuper, 0xB0, 0, 0}}) {
    for (bool rules : {false, true}) {
      AlternativeRules(rules);
      for (uint32_t b : {0x03u, 0x04u, 0x05u, g.detector, 0xA0u, 0xA3u}) PutU8(kPlayer + b, 0x22);
      PutU8(kPlayer + 0x18B, 0);
      const uint16_t count = StartCount();
      Call(g.entry);
      EXPECT_EQ(U8(kPlayer + 0x03), 0x0C);
      EXPECT_EQ(U8(kPlayer + 0x04), 0);
      EXPECT_EQ(U8(kPlayer + 0x05), 0);
      EXPECT_EQ(U8(kPlayer + g.detector), 0);
      EXPECT_EQ(U8(kPlayer + 0x18B), 1);
      EXPECT_EQ(StartCount(), count + 1);
      EXPECT_EQ(arc().DL(0), 1u);
      EXPECT_NE(arc().FR(), 0);
      const uint8_t meter = rules ? g.rules : g.clear;
      if (meter == 0) {
        EXPECT_EQ(Called(), std::vector<uint32_t>{addr::Match_BumpEventCounter}) << std::hex << g.entry;
      } else {
        EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::Match_BumpEventCounter, addr::Player_AddSuperMeter}));
        EXPECT_EQ(Only(addr::Player_AddSuperMeter).d[0], meter) << std::hex << g.entry << rules;
      }
      // The rush and the super move end the follow-up request too.
      const bool follow = g.entry == addr::F15_ChainRush_Start || g.entry == addr::F15_EnterSuper;
      EXPECT_EQ(U8(kPlayer + 0xA0), follow ? 0 : 0x22) << std::hex << g.entry;
      EXPECT_EQ(U8(kPlayer + 0xA3), follow ? 0 : 0x22) << std::hex << g.entry;
    }
  }
  PutU8(kPlayer + 0xB8, 4);
  Call(addr::F15_AirLaunch_Start);
  EXPECT_EQ(U8(kPlayer + 0x98), 6);
  EXPECT_EQ(U8(kPlayer + 0xB7), 4);
}

// The entries gain their meter after the start has answered: the meter's call sees the answer's flags
// (FR = 1, FA = 0), not the event counter's, and the answer is set again after it.
TEST_F(F15Commands, EntriesGainTheirMeterAfterTheyHaveAnswered) {
  for (const Gain& g : std::vector<Gain>{{addr::F15_ChainRush_Start, 0x90, 6, 4},
                                         {addr::F15_EnterRisingKick, 0x94, 8, 6},
                                         {addr::F15_AirLaunch_Start, 0xB4, 7, 6}}) {
    for (bool rules : {false, true}) {
      SCOPED_TRACE(::testing::Message() << std::hex << g.entry << " rules " << rules);
      AlternativeRules(rules);
      AtMeter seen;
      WatchTheMeter(seen);
      Call(g.entry);
      EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::Match_BumpEventCounter, addr::Player_AddSuperMeter}));
      EXPECT_EQ(seen.d0, rules ? g.rules : g.clear);
      EXPECT_EQ(seen.fr, 1);
      EXPECT_EQ(seen.fa, 0);
      EXPECT_EQ(arc().DL(0), 1u);
      EXPECT_EQ(arc().FR(), 1);
      EXPECT_EQ(arc().FA(), 0);
    }
  }
}

TEST_F(F15Commands, PendingStartAsksTheRightCheckAndStartsTheRecordedMove) {
  Call(addr::F15_PendingSpecialStart);  // nothing enabled: no check at all
  EXPECT_TRUE(Called().empty());
  EXPECT_EQ(arc().DL(0), 0u);
  EXPECT_EQ(arc().FR(), 0);
  PutU8(kPlayer + 0x169, 1);
  PutU8(kPlayer + 0x16A, 4);
  PutU8(kPlayer + 0x16D, 1);  // the latch is not read
  Call(addr::F15_PendingSpecialStart);
  EXPECT_EQ(CallsTo(addr::VezovRosterValueHook).size(), 1u);
  EXPECT_EQ(U8(kPlayer + 0x98), 4);
  EXPECT_EQ(U8(kPlayer + 0x03), 0x0C);
  EXPECT_EQ(arc().DL(0), 1u);
  // The other version asks the ordinary check even for move 4.
  PutU8(kPlayer + 0x3B6, 1);
  PutU8(kPlayer + 0x03, 0);
  Call(addr::F15_PendingSpecialStart);
  EXPECT_TRUE(CallsTo(addr::VezovRosterValueHook).empty());
  EXPECT_EQ(CallsTo(addr::Player_VersionRuleCheckEntry).size(), 1u);
  // Each pending starter copies the recorded strength.
  struct Resumed {
    uint8_t move;
    uint32_t strength_byte;
  };
  for (const Resumed& r : std::vector<Resumed>{{0, 0x93}, {2, 0x97}, {6, 0xB7}}) {
    PutU8(kPlayer + 0x16A, r.move);
    PutU8(kPlayer + 0x16B, 2);
    PutU8(kPlayer + r.strength_byte, 0);
    PutU8(kPlayer + 0x03, 0);
    Call(addr::F15_PendingSpecialStart);
    EXPECT_EQ(U8(kPlayer + 0x98), r.move);
    EXPECT_EQ(U8(kPlayer + r.strength_byte), 2) << int(r.move);
  }
  refused_ = 1;
  PutU8(kPlayer + 0x16A, 2);
  PutU8(kPlayer + 0x98, 0xEE);
  Call(addr::F15_PendingSpecialStart);
  EXPECT_EQ(U8(kPlayer + 0x98), 0xEE);
  EXPECT_EQ(arc().DL(0), 0u);
  EXPECT_EQ(arc().FR(), 0);
}

TEST_F(F15Commands, FollowUpRequestStandsForTenFramesAndAButtonTooLateIsIgnored) {
  const auto step = [&](uint16_t code, int32_t pressed = 0) {
    Stick(code);
    pressed_ = pressed;
    Call(addr::F15_FollowUpCmdRun);
    pressed_ = 0;
  };
  step(4);
  step(6);
  EXPECT_EQ(U8(kPlayer + 0xA0), 4);
  EXPECT_EQ(U8(kPlayer + 0xA1), 9);  // no side bonus
  step(2, 0x0020);
  EXPECT_EQ(U8(kPlayer + 0xA0), 6);  // into the button step, not the hold
  EXPECT_EQ(U8(kPlayer + 0xA1), 10);
  EXPECT_EQ(U8(kPlayer + 0xA3), 1);
  EXPECT_EQ(U8(kPlayer + 0xA2), 2);
  EXPECT_NE(U8(kPlayer + 0x03), 0x0C);  // no move starts
  step(0, 0x0040);                      // a second button in the window asks again
  EXPECT_EQ(U8(kPlayer + 0xA0), 8);
  EXPECT_EQ(U8(kPlayer + 0xA2), 4);
  for (int frame = 1; frame < 10; ++frame) {
    step(0);
    ASSERT_EQ(U8(kPlayer + 0xA3), 1) << frame;
  }
  step(0);
  EXPECT_EQ(U8(kPlayer + 0xA3), 0);
  EXPECT_EQ(U8(kPlayer + 0xA0), 0);
  // Too late for heavy: nothing written.
  PutU8(kPlayer + 0xA0, 6);
  PutU8(kPlayer + 0xA1, 7);  // counted down to 6 first
  step(0, 0x0040);
  EXPECT_EQ(U8(kPlayer + 0xA0), 6);
  EXPECT_EQ(U8(kPlayer + 0xA3), 0);
}

// The follow-up's button at each strength with the window counted down to the strength's least window (in
// time) and to one frame under it (too late).
TEST_F(F15Commands, FollowUpButtonOnItsLeastWindowIsInTime) {
  const struct {
    int32_t button;
    uint8_t strength, least;
  } strengths[] = {{0x0010, 0, 3}, {0x0020, 2, 5}, {0x0040, 4, 7}};
  for (const auto& s : strengths) {
    for (const bool in_time : {true, false}) {
      SCOPED_TRACE(::testing::Message() << "button " << s.button << (in_time ? " in time" : " too late"));
      PutU8(kPlayer + 0xA0, 6);
      PutU8(kPlayer + 0xA1, uint8_t(s.least + (in_time ? 1 : 0)));  // counted down by one first
      PutU8(kPlayer + 0xA2, 0xEE);
      PutU8(kPlayer + 0xA3, 0);
      Stick(0);
      pressed_ = s.button;
      Call(addr::F15_FollowUpCmdRun);
      pressed_ = 0;
      EXPECT_EQ(U8(kPlayer + 0xA0), in_time ? 8 : 6);
      EXPECT_EQ(U8(kPlayer + 0xA1), in_time ? 10 : s.least - 1);
      EXPECT_EQ(U8(kPlayer + 0xA3), in_time ? 1 : 0);
      EXPECT_EQ(U8(kPlayer + 0xA2), in_time ? s.strength : 0xEE);
    }
  }
}

}  // namespace commands_f15_test
}  // namespace pugil::testing
