// File F16's charge commands through its check list: each command completed, missed by a frame of its
// window and broken by a wrong direction; hold counts by rule set and version; the strength thresholds;
// the order and the latch of the check list; the version gates; the entries with their meter gains; the
// pending start and its starters.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/guest/fighters/commands_test_support.h"

namespace pugil::testing::commands_f16_test {

namespace addr = guest::addr;

// One frame of input: the facing-relative stick word, the buttons-held word and the buttons newly pressed.
struct In {
  // Positional braces fill these in order, so {1} is a stick word alone and {0, 4} is a neutral
  // stick with bit 4 in the held word. The two words are separate inputs: some commands charge
  // from one and some from the other.
  uint16_t stick = 0, held = 0;
  int32_t press = 0;
};

// Each of the five commands has a tracker in the player's memory, a state byte followed by a frame
// count. The state rises by 2 a step and picks the step's routine from the command's table, state
// 6 being the fourth entry. SetUp fills these tables, the windows and the hold counts with small
// known values, so tests can count frames exactly.
class F16Commands : public CommandTest {
 protected:
  // Pending starters, one entry for each recorded move: the moves are the even numbers 0 to 8, so
  // move 4 takes the third entry.
  static constexpr uint32_t kPendingTable = 0x83A3185Cu;

  void SetUp() override {
    CommandTest::SetUp();
    // Bound here once; a test that later changes pressed_ or released_ changes what the button
    // tests answer, without stubbing again.
    StubButtonTests(pressed_, released_);
    PutTable(0x83A318FC, {addr::F16_SuperCmdCharge, addr::F16_SuperCmdAdvanceReload, addr::F16_SuperCmdTowardStep,
                          addr::F16_SuperCmdAwayStep, addr::F16_SuperCmdReleaseWait, addr::F16_Move8Command_WaitFinal,
                          addr::F16_SuperCmdButtonWait});
    PutTable(0x83A31918, {addr::F16_LeapCmdChargeStart, addr::F16_Move0Command_Charge, addr::F16_LeapCmdReleaseWait,
                          addr::F16_Move0Command_WaitDirection, addr::F16_Move0Command_WaitButton});
    PutTable(0x83A3192C, {addr::F16_Move6Command_Begin, addr::F16_RisingLeapCmdCharge, addr::F16_Move6Command_Release,
                          addr::F16_Move6Command_WaitDirection, addr::F16_RisingLeapCmdButtonWait});
    PutTable(0x83A31940, {addr::F16_Move2Command_Begin, addr::F16_Move2Command_Charge, addr::F16_Move2Command_Release,
                          addr::F16_FlurryCmdUpStep, addr::F16_Move2Command_WaitButton});
    PutTable(0x83A31954, {addr::F16_Move4Command_Begin, addr::F16_Move4Command_Charge,
                          addr::F16_ProjectileCmdReleaseWait, addr::F16_ProjectileCmdTowardStep,
                          addr::F16_Move4Command_WaitButton});
    PutTable(kPendingTable, {addr::F16_Move0_StartPending, addr::F16_Move2_StartPending, addr::F16_Move4_StartPending,
                             addr::F16_Move6_StartPending, addr::F16_Move8_StartPending});
    for (auto [routine, byte] : {std::pair{addr::CurObj_ClearByte92, 0x92u}, {addr::CurObj_ClearByte96, 0x96u},
                                 {addr::CurObj_ClearByteA2, 0xA2u}}) {
      // The replacement still zeroes the tracker's byte, because tests expect a completed command
      // back at state 0. The byte is captured by value since the lambda runs long after this loop
      // has ended.
      Stub(routine, [this, byte](vela::PPCContext&, uint8_t*) { PutU8(kPlayer + byte, 0); });
    }
    StubAll({addr::Match_BumpEventCounter, addr::Player_AddSuperMeter});
    RefuseChecks({addr::Player_VersionRuleCheckEntry, addr::VezovRosterValueHook}, refused_);
    // Hold counts of 3 (the version's of 5), windows of 9, thresholds 2, 4 and 6 by strength.
    for (uint32_t pointer : {0x83B41B38u, 0x83B41B3Cu, 0x83B41B40u, 0x83B41B44u}) HoldCount(pointer, 3);
    // These pointers serve the alternative rules. Their count differs from the 3 and the 5 so that
    // a loaded timer tells which pointer was followed.
    for (uint32_t pointer : {0x83B41C60u, 0x83B41C64u, 0x83B41C68u, 0x83B41C6Cu}) HoldCount(pointer, 4);
    // Three pointers, not four: the rising leap has no count of its own for the other version and
    // keeps the one of the rule set.
    for (uint32_t pointer : {0x83B41BB4u, 0x83B41BB8u, 0x83B41BBCu}) HoldCount(pointer, 5);
    for (uint32_t table : {0x83A316B4u, 0x83A316D4u, 0x83A316F4u, 0x83A31714u, 0x83A31734u}) FillWindows(table, 9);
    for (uint32_t table : {0x83A317B4u, 0x83A317BCu, 0x83A317C4u, 0x83A317CCu}) {
      PutU16(table, 0xFF02);  // only the low byte counts
      PutU16(table + 2, 0x0004);
      PutU16(table + 4, 0x0006);
    }
  }
  // A pointer long of the game's data addressing a hold count.
  void HoldCount(uint32_t pointer, uint8_t count) {
    // The low twelve bits give each pointer its own target: 0x83B41B38 leads to 0x40010B38 and
    // 0x83B41C60 to 0x40010C60. A further pointer must differ from the others in those bits, or
    // two counts would share one byte.
    const uint32_t at = 0x40010000u + (pointer & 0xFFF);
    PutU32(pointer, at);
    PutU8(at, count);
  }
  // Both input words and the press are replaced each frame, so nothing carries over from the frame
  // before. released_ is left alone and stays as the test set it.
  void Frame(const In& in) {
    PutU16(kPlayer + 0x3A4, in.stick);
    PutU16(kPlayer + 0x390, in.held);
    pressed_ = in.press;
    Call(addr::F16_SpecialMoveCheckList);
  }
  void Enter(const std::vector<In>& frames) {
    for (const In& in : frames) Frame(in);
  }
  // The state byte has to be tested too: move 0 is also what a cleared move byte holds, so the
  // move number alone would report a leap that was not started.
  bool InMove(uint8_t move) const { return U8(kPlayer + 0x03) == 0x0C && U8(kPlayer + 0x90) == move; }

  // Nonzero makes both permission checks refuse. At 0 they still refuse a player who is already in
  // the special-move state.
  int32_t refused_ = 0;
};

// The five commands: charge (3 frames), release, finishing direction with the button.
std::vector<In> LeapFrames(int32_t button) { return {{1}, {1}, {1}, {1}, {0}, {2, 0, button}}; }
// The motion is the leap's, so both trackers advance together and the button decides: 0x0100 to
// 0x0400 finish the leap, 0x0010 to 0x0040 the projectile. A press of 0x0110 finishes both in one
// frame.
std::vector<In> ProjectileFrames(int32_t button) { return LeapFrames(button); }
// The charge is bit 4 of the held word. With a count of 3 the first frame loads it, the next three
// count 2, 1, 0, the fifth is the release and the sixth brings up with the button.
std::vector<In> FlurryFrames(int32_t button) { return {{0, 4}, {0, 4}, {0, 4}, {0, 4}, {0, 0}, {8, 0, button}}; }
std::vector<In> RisingFrames(int32_t button) { return FlurryFrames(button); }
// The super move: the hold count loaded, away held 3 frames, armed, toward, away, let go, toward with a kick.
std::vector<In> SuperFrames(int32_t button) { return {{0}, {1}, {1}, {1}, {1}, {2}, {1}, {0}, {2, 0, button}}; }

TEST_F(F16Commands, EachCommandCompletesIntoItsMoveWithItsStrength) {
  struct Case {
    const char* name;
    std::vector<In> frames;
    uint8_t move;
    uint32_t state, kept;  // the tracker's byte and the strength kept for the move
    uint8_t strength;
  };
  for (const Case& c : {Case{"leap", LeapFrames(0x0200), 0, 0x92, 0x95, 2},
                        Case{"flurry", FlurryFrames(0x0010), 2, 0x96, 0x99, 0},
                        Case{"projectile", ProjectileFrames(0x0040), 4, 0xA2, 0xA9, 4},
                        Case{"rising leap", RisingFrames(0x0400), 6, 0xAB, 0xAE, 4},
                        Case{"super", SuperFrames(0x0100), 8, 0xAF, 0, 0}}) {
    // A case leaves other trackers part way, as the leap's frames also bring the projectile's to
    // its button window. They are cleared so that the next case starts from state 0.
    for (uint32_t b = 0x90; b <= 0xB1; ++b) PutU8(kPlayer + b, 0);
    // Left at 0x0C, this byte would have the checks refuse the next case's move.
    PutU8(kPlayer + 0x03, 0);
    Enter(c.frames);
    // The super's frames also carry the leap through: away charges it, the first toward releases
    // it and the last toward comes with a kick. Move 8 is the one seen because the super's runner
    // comes earlier in the check list.
    EXPECT_TRUE(InMove(c.move)) << c.name;
    EXPECT_EQ(U8(kPlayer + c.state), 0) << c.name;
    if (c.kept != 0) EXPECT_EQ(U8(kPlayer + c.kept), c.strength) << c.name;
  }
}

TEST_F(F16Commands, ReleaseOfAButtonCompletesLikeAPress) {
  // With no button the finishing direction still counts, and the tracker goes on to state 8, where
  // it waits for a button.
  std::vector<In> frames = LeapFrames(0);
  Enter(frames);
  EXPECT_EQ(U8(kPlayer + 0x92), 8);
  released_ = 0x0100;
  // The stick is back at neutral: once in the button window the direction need not be held. Bit
  // 0x0100 gives strength 0 on release as on press.
  Frame({0});
  EXPECT_TRUE(InMove(0));
  EXPECT_EQ(U8(kPlayer + 0x95), 0);
}

TEST_F(F16Commands, TheFinishingDirectionMayComeOnTheWindowsLastFrameButNotOneLater) {
  // A window of 9 is loaded at the release: 8 frames later the finishing direction is taken, 9 are too late.
  struct Case {
    const char* name;
    std::vector<In> before;
    In finish;
    uint8_t move;
  };
  const std::vector<In> leap = {{1}, {1}, {1}, {1}, {0}};
  const std::vector<In> flurry = {{0, 4}, {0, 4}, {0, 4}, {0, 4}, {0, 0}};
  const std::vector<In> super = {{0}, {1}, {1}, {1}, {1}, {2}, {1}, {0}};
  for (const Case& c : {Case{"leap", leap, {2, 0, 0x0100}, 0}, Case{"flurry", flurry, {8, 0, 0x0010}, 2},
                        Case{"super", super, {2, 0, 0x0100}, 8}}) {
    // Seven idle frames bring the window from 9 to 2 and the finishing frame to 1, which is still
    // open. Eight bring it to 1, and the finishing frame counts it to 0 and closes the command
    // before its direction is looked at.
    for (int idle : {7, 8}) {
      for (uint32_t b = 0x90; b <= 0xB1; ++b) PutU8(kPlayer + b, 0);
      PutU8(kPlayer + 0x03, 0);
      Enter(c.before);
      for (int i = 0; i < idle; ++i) Frame({0});
      Frame(c.finish);
      EXPECT_EQ(InMove(c.move), idle == 7) << c.name << " " << idle;
    }
  }
}

TEST_F(F16Commands, TheLeapAndProjectileNeedForwardAloneTheFlurryAndRisingLeapAnyUp) {
  Enter({{1}, {1}, {1}, {1}, {0}});
  Frame({0x000A, 0, 0x0100});  // forward and up: not the stick value 2
  EXPECT_EQ(U8(kPlayer + 0x92), 6);
  EXPECT_EQ(U8(kPlayer + 0x93), 8);  // the window keeps running
  EXPECT_NE(U8(kPlayer + 0x03), 0x0C);
  // The leap's tracker is still in state 6 here, so everything is cleared before the flurry is
  // tried.
  for (uint32_t b = 0x90; b <= 0xB1; ++b) PutU8(kPlayer + b, 0);
  Enter({{0, 4}, {0, 4}, {0, 4}, {0, 4}, {0, 0}});
  Frame({0x000A, 0, 0x0010});  // forward and up: the up bit is enough
  EXPECT_TRUE(InMove(2));
}

TEST_F(F16Commands, AChargeLetGoBeforeItsCountEndsTheCommand) {
  Frame({1});
  Frame({1});
  // The count was loaded with 3 on the first frame and stands at 2, so letting go now is a broken
  // charge and not the release that leads to state 6.
  EXPECT_EQ(U8(kPlayer + 0x92), 2);
  Frame({0});
  EXPECT_EQ(U8(kPlayer + 0x92), 0);
  EXPECT_EQ(U8(kPlayer + 0xA2), 0);
  // The buttons-held charges read the down bit of the input word, not the stick.
  Frame({4, 0});
  EXPECT_EQ(U8(kPlayer + 0x96), 0);
  EXPECT_EQ(U8(kPlayer + 0xAB), 0);
  Frame({0, 4});
  EXPECT_EQ(U8(kPlayer + 0x96), 2);
  EXPECT_EQ(U8(kPlayer + 0xAB), 2);
}

// One frame of each charge on its own: D0.w the bit as read (the stick for moves 0 and 4, the buttons-held
// word for moves 2 and 6); only the stick charges leave the flags of that read, the buttons-held ones leave
// the caller's flags.
TEST_F(F16Commands, ChargesLeaveTheBitInD0AndOnlyTheStickChargesSetTheFlags) {
  // One row for each charge: its routine and tracker bytes, the two input words, the value
  // expected in D0 and whether the flags follow that value.
  struct Charge {
    uint32_t routine, state, timer;
    uint16_t stick, held, read;
    bool flags;
  };
  // The words carry extra bits to show the masking: 0x0005 must read as 1, and 0x0006 and 0x0014
  // as 4. In the first and third rows the word the charge should not use is nonzero too, so
  // reading the wrong one would give 0.
  constexpr Charge kCharges[] = {
      {addr::F16_Move0Command_Charge, 0x92, 0x93, 0x0005, 0x0004, 0x0001, true},
      {addr::F16_Move4Command_Charge, 0xA2, 0xA3, 0x0007, 0x0000, 0x0001, true},
      {addr::F16_Move2Command_Charge, 0x96, 0x97, 0x0001, 0x0006, 0x0004, false},
      {addr::F16_RisingLeapCmdCharge, 0xAB, 0xAC, 0x0000, 0x0014, 0x0004, false},
  };
  for (const Charge& c : kCharges) {
    SCOPED_TRACE(::testing::Message() << std::hex << c.routine);
    // Run again for each row so that memory and stubs start fresh and no tracker is left over from
    // the row before.
    SetUp();
    PutU8(kPlayer + c.state, 2);
    PutU8(kPlayer + c.timer, 3);
    PutU16(kPlayer + 0x3A4, c.stick);
    PutU16(kPlayer + 0x390, c.held);
    guest::Arc arc(base());
    arc.SetDL(0, 0xABCD0000u);
    // The pattern in the upper half shows that the charge replaces just the low word of D0.
    arc.SetFR(-7);
    // Neither -7 nor 0x55 can result from reading the bit, so finding them afterwards proves the
    // caller's flags were kept.
    arc.SetFA(0x55);
    Call(c.routine);
    EXPECT_EQ(arc.DL(0), 0xABCD0000u | c.read);
    EXPECT_EQ(arc.FR(), c.flags ? int32_t(c.read) : -7);
    EXPECT_EQ(arc.FA(), c.flags ? 0 : 0x55);
    EXPECT_EQ(U8(kPlayer + c.state), 2);
    EXPECT_EQ(U8(kPlayer + c.timer), 2);
  }
}

TEST_F(F16Commands, HoldingTheChargeLongerWaitsWithoutLimitForTheRelease) {
  // More frames than a byte can count. The charge is complete after the fourth, and a timer still
  // running in state 4 would have passed through 0 long before the end.
  for (int frame = 0; frame < 300; ++frame) Frame({1});
  EXPECT_EQ(U8(kPlayer + 0x92), 4);
  Frame({0});
  EXPECT_EQ(U8(kPlayer + 0x92), 6);
  EXPECT_EQ(U8(kPlayer + 0x93), 9);
}

TEST_F(F16Commands, HoldCountsComeFromThePointerOfTheRuleSetReplacedByTheVersions) {
  struct Case {
    bool rules;
    uint8_t version;
    uint8_t leap, flurry, projectile, rising;
  };
  // The version's count goes before the rule set's for the first three commands, which is why they
  // load 5 in both rows with version 1. The rising leap goes by the rule set there as well and
  // loads 3 or 4.
  for (const Case& c : {Case{false, 0, 3, 3, 3, 3}, Case{true, 0, 4, 4, 4, 4}, Case{false, 1, 5, 5, 5, 3},
                        Case{true, 1, 5, 5, 5, 4}}) {
    AlternativeRules(c.rules);
    PutU8(kPlayer + 0x3B6, c.version);
    for (uint32_t b : {0x92u, 0x96u, 0xA2u, 0xABu}) PutU8(kPlayer + b, 0);
    // Bit 1 on the stick and bit 4 in the held word together let both kinds of first step begin.
    PutU16(kPlayer + 0x3A4, 1);
    PutU16(kPlayer + 0x390, 4);
    Call(addr::F16_LeapCmdChargeStart);
    Call(addr::F16_Move2Command_Begin);
    Call(addr::F16_Move4Command_Begin);
    Call(addr::F16_Move6Command_Begin);
    EXPECT_EQ(U8(kPlayer + 0x93), c.leap) << c.rules << int(c.version);
    EXPECT_EQ(U8(kPlayer + 0x97), c.flurry);
    EXPECT_EQ(U8(kPlayer + 0xA3), c.projectile);
    EXPECT_EQ(U8(kPlayer + 0xAC), c.rising);
    for (uint32_t b : {0x92u, 0x96u, 0xA2u, 0xABu}) EXPECT_EQ(U8(kPlayer + b), 2);
  }
}

// A first step leaves D0 and the flags as the caller had them, and A0 at the hold count it loaded; without
// its bit it writes nothing.
TEST_F(F16Commands, FirstStepsLeaveD0AndPointA0AtTheHoldCount) {
  for (auto [routine, state] : {std::pair{addr::F16_LeapCmdChargeStart, 0x92u}, {addr::F16_Move2Command_Begin, 0x96u},
                                {addr::F16_Move4Command_Begin, 0xA2u}, {addr::F16_Move6Command_Begin, 0xABu}}) {
    SCOPED_TRACE(::testing::Message() << std::hex << routine);
    SetUp();
    guest::Arc arc(base());
    arc.SetDL(0, 0xABCD1234u);
    arc.SetA(0, 0x11111111u);
    arc.SetFR(-7);
    arc.SetFA(0x55);
    // Every low bit but the needed one: 0x000E lacks bit 1 and 0x0003 lacks bit 4. The first call
    // must therefore leave state, timer and A0 untouched.
    PutU16(kPlayer + 0x3A4, 0x000E);
    PutU16(kPlayer + 0x390, 0x0003);
    Call(routine);
    EXPECT_EQ(U8(kPlayer + state), 0);
    EXPECT_EQ(U8(kPlayer + state + 1), 0);
    EXPECT_EQ(arc.A(0), 0x11111111u);
    PutU16(kPlayer + 0x3A4, 0x0001);
    PutU16(kPlayer + 0x390, 0x0004);
    Call(routine);
    EXPECT_EQ(U8(kPlayer + state), 2);
    EXPECT_EQ(U8(kPlayer + state + 1), 3);
    EXPECT_EQ(arc.DL(0), 0xABCD1234u);
    EXPECT_EQ(arc.FR(), -7);
    EXPECT_EQ(arc.FA(), 0x55);
    EXPECT_EQ(U8(arc.A(0)), 3);
    // A0 holds the address of the count itself, in the area HoldCount fills, and not that of the
    // pointer long in the game's data.
    EXPECT_EQ(arc.A(0) & 0xFFFF0000u, 0x40010000u);
  }
}

TEST_F(F16Commands, SuperChargeReloadsOnEveryFrameWithoutTheBitAndNeverTimesOut) {
  PutU8(kPlayer + 0xAF, 0);
  PutU8(kPlayer + 0xB0, 0);
  Stick(1);
  // State 0 both loads and counts, so a frame without the away bit has to come first to load the
  // timer. SuperFrames opens with a neutral frame for this reason.
  Call(addr::F16_SuperCmdCharge);
  EXPECT_EQ(U8(kPlayer + 0xB0), 255);  // from 0 it wraps: 256 frames of charge
  EXPECT_EQ(U8(kPlayer + 0xAF), 0);
  Stick(0);
  AlternativeRules(true);
  Call(addr::F16_SuperCmdCharge);
  EXPECT_EQ(U8(kPlayer + 0xB0), 4);
  // This step draws no random byte for its count and makes no debug call when the bit is missing,
  // unlike the later steps of the command.
  EXPECT_EQ(Called(), std::vector<uint32_t>{});
}

TEST_F(F16Commands, SuperWindowsAreTwelveUnderTheAlternativeRulesWithTheRandomByteStillDrawn) {
  PutU8(kWindowBonus, 2);
  PutU8(0x83A316B4 + 5, 20);
  // The low five bits index the 32-byte table: 0x25 gives entry 5, so the window is 20 plus the
  // bonus of 2.
  random_ = 0x25;
  Call(addr::F16_Move8Command_LoadWindow);
  EXPECT_EQ(U8(kPlayer + 0xB0), 22);
  AlternativeRules(true);
  Call(addr::F16_Move8Command_LoadWindow);
  // The fixed 12 takes no bonus; with it the window would be 14.
  EXPECT_EQ(U8(kPlayer + 0xB0), 12);
  EXPECT_EQ(Called(), std::vector<uint32_t>{addr::Arcade_RandomByte});  // drawn all the same
}

TEST_F(F16Commands, SuperStepsWithoutTheirBitCallTheDebugSink) {
  for (uint32_t routine : {addr::F16_SuperCmdTowardStep, addr::F16_SuperCmdAwayStep, addr::F16_SuperCmdReleaseWait,
                           addr::F16_Move8Command_WaitFinal}) {
    ClearCalls();
    // The routines are called directly, so this state does not choose them. It is there to show
    // that a step without its bit does not advance, and the 5 below keeps the window from closing
    // first.
    PutU8(kPlayer + 0xAF, 4);
    PutU8(kPlayer + 0xB0, 5);
    // The release step waits for away to be let go, so holding it is what fails that step. The
    // other three want a direction and fail on a neutral stick.
    Stick(routine == addr::F16_SuperCmdReleaseWait ? 1 : 0);
    Call(routine);
    EXPECT_EQ(Called(), std::vector<uint32_t>{addr::DebugOutputSink}) << std::hex << routine;
    EXPECT_EQ(U8(kPlayer + 0xAF), 4);
  }
}

TEST_F(F16Commands, TheSuperButtonWindowIsFourteenFrames) {
  PutU8(kPlayer + 0xAF, 10);
  PutU8(kPlayer + 0xB0, 5);
  Stick(2);
  Call(addr::F16_Move8Command_WaitFinal);
  EXPECT_EQ(U8(kPlayer + 0xAF), 12);
  EXPECT_EQ(U8(kPlayer + 0xB0), 14);
  // No button is pressed, so each call just counts: thirteen take 14 down to 1 with the command
  // still open, and the next reaches 0 and ends it.
  for (int frame = 0; frame < 13; ++frame) Call(addr::F16_SuperCmdButtonWait);
  EXPECT_EQ(U8(kPlayer + 0xAF), 12);
  Call(addr::F16_SuperCmdButtonWait);
  EXPECT_EQ(U8(kPlayer + 0xAF), 0);
}

TEST_F(F16Commands, AStrengthIsTakenWhileTheWindowLeftIsAtLeastItsThreshold) {
  struct Case {
    uint8_t left;
    int32_t button;
    bool starts;
  };
  // The buttons 0x0100, 0x0200 and 0x0400 need 2, 4 and 6 frames left. The window is judged as it
  // stands, without a countdown first, because the completion routine is called directly.
  for (const Case& c : {Case{4, 0x0200, true}, Case{3, 0x0200, false}, Case{2, 0x0100, true},
                        Case{5, 0x0400, false}, Case{6, 0x0400, true}}) {
    PutU8(kPlayer + 0x03, 0);
    PutU8(kPlayer + 0x92, 8);
    PutU8(kPlayer + 0x93, c.left);
    arc().SetDL(0, uint32_t(c.button));
    Call(addr::F16_LeapCmdComplete);
    EXPECT_EQ(InMove(0), c.starts) << int(c.left) << " " << c.button;
    // Too weak a window does not end the command: the tracker stays in its button step.
    EXPECT_EQ(U8(kPlayer + 0x92), c.starts ? 0 : 8);
  }
}

TEST_F(F16Commands, TheProjectileIsRefusedWhileItsObjectLives) {
  // Any nonzero word here counts as a living object. The refusal comes before the permission
  // check, which is why no call to that check is expected below.
  PutU16(kPlayer + 0x1D4, 0x1234);
  PutU8(kPlayer + 0xA3, 9);
  arc().SetDL(0, 0x0010);
  Call(addr::F16_Move4Command_Trigger);
  EXPECT_NE(U8(kPlayer + 0x03), 0x0C);
  EXPECT_TRUE(CallsTo(addr::Player_VersionRuleCheckEntry).empty());
  PutU16(kPlayer + 0x1D4, 0);
  Call(addr::F16_Move4Command_Trigger);
  EXPECT_TRUE(InMove(4));
}

TEST_F(F16Commands, CheckListRunsItsRunnersInOrderAndClearsTheLatch) {
  // Set beforehand, so that finding 0 afterwards shows the check list cleared it; the stubbed
  // runners write nothing.
  PutU8(kPlayer + 0x16D, 1);
  std::vector<uint32_t> order;
  for (uint32_t runner : {addr::F16_SuperCmdRun, addr::F16_RisingLeapCmdRun, addr::F16_Move0Command_Step,
                          addr::F16_Move2Command_Step, addr::F16_Move4Command_Step}) {
    Stub(runner);
    // The expected order is the order of this list, with the super first. That order decides which
    // of two commands finished in one frame gets to start.
    order.push_back(runner);
  }
  Call(addr::F16_SpecialMoveCheckList);
  EXPECT_EQ(Called(), order);
  EXPECT_EQ(U8(kPlayer + 0x16D), 0);
}

TEST_F(F16Commands, RefusedCommandsOfOneFrameKeepTheFirstWhileTheBufferFlagIsSet) {
  // The leap (kick) and the projectile (punch) complete in the same frame while the rule check refuses.
  for (uint8_t buffer : {1, 0}) {
    for (uint32_t b = 0x90; b <= 0xB1; ++b) PutU8(kPlayer + b, 0);
    PutU8(kPlayer + 0x169, buffer);
    // Refusal does not disturb the charging, since the checks are asked on completion; both
    // trackers still reach their last step.
    refused_ = 1;
    Enter(LeapFrames(0x0110));
    // With the buffer flag the leap records move 0 and sets the latch, which keeps the projectile
    // out. Without it nothing latches and the projectile, later in the list, writes its 4 over the
    // leap's 0.
    EXPECT_EQ(U8(kPlayer + 0x16A), buffer != 0 ? 0 : 4) << int(buffer);
    EXPECT_EQ(U8(kPlayer + 0x16D), buffer);
    EXPECT_EQ(U8(kPlayer + 0x92), 8);  // refused, both wait in their button windows
    EXPECT_EQ(U8(kPlayer + 0xA2), 8);
  }
}

TEST_F(F16Commands, OfTwoCommandsOfOneFrameTheEarlierInTheListStartsAndTheLaterIsRefused) {
  Enter(LeapFrames(0x0110));  // the leap's kick and the projectile's punch together
  EXPECT_TRUE(InMove(0));
  EXPECT_EQ(U8(kPlayer + 0x92), 0);
  EXPECT_EQ(U8(kPlayer + 0xA2), 8);  // refused in the special-move state, it waits in its button window
  // The record names the command that lost. Its strength is 0 because the punch in 0x0110 is the
  // lightest, 0x0010.
  EXPECT_EQ(U8(kPlayer + 0x16A), 4);
  EXPECT_EQ(U8(kPlayer + 0x16B), 0);
}

TEST_F(F16Commands, OnlyTheLeapRecordsOverTheLatchForAPlayerOfTheOtherVersion) {
  for (uint8_t version : {0, 1}) {
    PutU8(kPlayer + 0x3B6, version);
    PutU8(kPlayer + 0x16D, 1);
    // No move has this number, so it stays recognisable when the latch holds. The windows of 9
    // below are enough for the heavy button's 6, leaving the latch as the thing under test.
    PutU8(kPlayer + 0x16A, 0x22);
    PutU8(kPlayer + 0x93, 9);
    PutU8(kPlayer + 0xAC, 9);
    refused_ = 1;
    arc().SetDL(0, 0x0400);
    Call(addr::F16_Move6Command_Trigger);
    EXPECT_EQ(U8(kPlayer + 0x16A), 0x22);
    // D0 is both the button input of a completion and a register the call before may have changed,
    // so it is loaded again.
    arc().SetDL(0, 0x0400);
    Call(addr::F16_LeapCmdComplete);
    EXPECT_EQ(U8(kPlayer + 0x16A), version != 0 ? 0 : 0x22) << int(version);
  }
}

TEST_F(F16Commands, TheOtherVersionNeverRunsTheSuperOrRisingLeapCommands) {
  // With the trackers at state 0 the first entry is the one a runner would call, so a handler
  // there shows whether the runner got that far.
  PutTable(0x83A318FC, {Handler(0)});
  PutTable(0x83A3192C, {Handler(1)});
  PutU8(kPlayer + 0x3B6, 1);
  Call(addr::F16_SuperCmdRun);
  // Byte 0x3B6 is looked at before the version flag: not even the call that asks for the flag is
  // made.
  EXPECT_TRUE(Called().empty());
  Call(addr::F16_RisingLeapCmdRun);
  EXPECT_TRUE(Called().empty());
  PutU8(kPlayer + 0x3B6, 0);
  version_ = 1;  // the version flag holds the super move alone
  Call(addr::F16_SuperCmdRun);
  EXPECT_EQ(Called(), std::vector<uint32_t>{addr::Player_HasFlag3B6});
  Call(addr::F16_RisingLeapCmdRun);
  // The handler is the sole call, so this runner does not ask for the version flag at all.
  EXPECT_EQ(Called(), std::vector<uint32_t>{Handler(1)});
}

TEST_F(F16Commands, EntriesWriteTheMoveStateAndGainTheirMeter) {
  struct Case {
    uint32_t entry, state;
    int32_t meter;  // -1: none
  };
  for (const Case& c : {Case{addr::F16_Move0_Start, 0x92, 8}, Case{addr::F16_EnterFlurry, 0x96, 7},
                        Case{addr::F16_Move4_Start, 0xA2, 4}, Case{addr::F16_Move6_Start, 0xAB, 9},
                        Case{addr::F16_Move8_Start, 0xAF, -1}}) {
    ClearCalls();
    PutU16(kRam + 0x594, 5);
    // Filled with a value no entry writes, so each byte checked below must have been written by
    // the entry.
    for (uint32_t b : {0x03u, 0x04u, 0x05u, 0x18Bu}) PutU8(kPlayer + b, 0x33);
    PutU8(kPlayer + c.state, 6);
    PutU8(kPlayer + 0x90, 2);
    Call(c.entry);
    EXPECT_EQ(U8(kPlayer + 0x03), 0x0C);
    EXPECT_EQ(U8(kPlayer + 0x04), 0);
    EXPECT_EQ(U8(kPlayer + 0x05), 0);
    EXPECT_EQ(U8(kPlayer + 0x18B), 1);
    EXPECT_EQ(U8(kPlayer + c.state), 0);
    EXPECT_EQ(U16(kRam + 0x594), 6);
    // The entries of the leap, the projectile and the rising leap leave the move byte alone, so
    // whoever calls them has to write the move as well.
    EXPECT_EQ(U8(kPlayer + 0x90), c.meter < 0 ? 8 : 2);  // only the super entry writes its move
    EXPECT_EQ(arc().DB(0), 1);
    EXPECT_NE(arc().FR(), 0);
    if (c.meter < 0) {
      EXPECT_EQ(Called(), std::vector<uint32_t>{addr::Match_BumpEventCounter});
    } else {
      EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::Match_BumpEventCounter, addr::Player_AddSuperMeter}));
      EXPECT_EQ(CallsTo(addr::Player_AddSuperMeter)[0].d[0], uint32_t(c.meter));
    }
  }
}

TEST_F(F16Commands, PendingStartEntersTheRecordedMoveWithItsStrength) {
  struct Case {
    uint8_t move;
    uint32_t kept;
  };
  for (const Case& c : {Case{0, 0x95}, Case{2, 0x99}, Case{4, 0xA9}, Case{6, 0xAE}, Case{8, 0}}) {
    // The starters go through the permission check, which would refuse the second case if the
    // first one's special-move state were still there.
    PutU8(kPlayer + 0x03, 0);
    PutU8(kPlayer + 0x169, 1);
    PutU8(kPlayer + 0x16A, c.move);
    PutU8(kPlayer + 0x16B, 4);
    if (c.kept != 0) PutU8(kPlayer + c.kept, 0);
    Call(addr::F16_PendingSpecialStart);
    EXPECT_TRUE(InMove(c.move)) << int(c.move);
    // The recorded strength goes to the byte the same command fills when it completes directly;
    // the super has no such byte.
    if (c.kept != 0) EXPECT_EQ(U8(kPlayer + c.kept), 4);
    EXPECT_EQ(arc().DB(0), 1);
  }
}

TEST_F(F16Commands, PendingSuperGoesThroughTheSuperCheckOnlyForTheFirstVersion) {
  for (uint8_t version : {0, 1}) {
    ClearCalls();
    PutU8(kPlayer + 0x3B6, version);
    PutU8(kPlayer + 0x03, 0);
    PutU8(kPlayer + 0x169, 1);
    PutU8(kPlayer + 0x16A, 8);
    // A refusal ends the start right after the check, so the call list holds the check that was
    // chosen and nothing of the move's entry.
    refused_ = 1;
    Call(addr::F16_PendingSpecialStart);
    EXPECT_EQ(Called(), std::vector<uint32_t>{version == 0 ? addr::VezovRosterValueHook
                                                           : addr::Player_VersionRuleCheckEntry});
    EXPECT_EQ(arc().DL(0), 0u);
    EXPECT_EQ(arc().FR(), 0);
  }
}

TEST_F(F16Commands, PendingStartWithoutTheBufferFlagAsksNothing) {
  PutU8(kPlayer + 0x169, 0);
  // A recorded move is present, yet without the flag at 0x169 it is neither checked nor started,
  // and the answer in D0 is 0.
  PutU8(kPlayer + 0x16A, 4);
  PutU8(kPlayer + 0x90, 2);
  Call(addr::F16_PendingSpecialStart);
  EXPECT_TRUE(Called().empty());
  EXPECT_EQ(U8(kPlayer + 0x90), 2);
  EXPECT_EQ(arc().DL(0), 0u);
}

TEST_F(F16Commands, SuperCompletionRecordsMoveEightAndLatchesWhenRefused) {
  PutU8(kPlayer + 0x169, 1);
  // An odd number is not a move, so the 8 found afterwards was written by this call.
  PutU8(kPlayer + 0x16A, 3);
  PutU8(kPlayer + 0x16B, 2);
  refused_ = 1;
  // No button is put in D0 and no window is set up: the super has no strengths, and its completion
  // goes straight to the check.
  Call(addr::F16_SuperCmdComplete);
  EXPECT_EQ(U8(kPlayer + 0x16A), 8);
  EXPECT_EQ(U8(kPlayer + 0x16B), 2);  // no strength
  EXPECT_EQ(U8(kPlayer + 0x16D), 1);
  EXPECT_EQ(Called(), std::vector<uint32_t>{addr::VezovRosterValueHook});
}

}  // namespace pugil::testing::commands_f16_test
