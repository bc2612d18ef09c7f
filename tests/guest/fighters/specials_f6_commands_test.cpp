// Fighter file F6's commands fed frame by frame through the check list: each completes, misses by a frame
// and is broken by a wrong input; the order of the list and its check byte, the floors, the deferral
// records and the deferred starts, and the five move entries.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/guest/fighters/specials_f6_support.h"

namespace specials_f6_commands_test {

namespace addr = guest::addr;
namespace f6 = guest::fighters::specials::f6;

// Drives F6's input recognisers one frame at a time with a stick word and an optional button word,
// then reads the result from the player's bytes. A recogniser climbs in even steps: for the flying
// command 2 is charging, 4 a full charge, 6 the stick let go and 8 the wait for a button.
// Completion puts 12 in 0x03 and the move number in 0x86. The helpers stop right after the
// release, so that a test can choose the next input itself.
class F6CommandTest : public specials_f6_support::F6Test {
 protected:
  // The flying command up to its tap step: stick bit 2 charged 3 frames, let go.
  void FlyUpToTheTap() {
    Frame(0x0004);  // state 0 loads the charge at once
    // The first frame loads 3 into 0xBB and these three take it through 2 and 1 to 0. With one
    // hold fewer the release would break the charge and reload it instead of opening the tap
    // window.
    for (int i = 0; i < 3; ++i) Frame(0x0004);
    Frame(0x0000);
  }
  // The super command alone (the spin command charges on the same stick bit).
  void Super(uint16_t stick, int32_t pressed = 0) { FrameOf(f6::F6_DispatchBF, stick, pressed); }
  // Same shape as the flying charge but on stick bit 0. It runs the 0xBF dispatcher alone, so the
  // spin and projectile recognisers, which charge on that bit too, cannot act in between.
  void SuperUpToTheTaps() {
    Super(0x0001);
    for (int i = 0; i < 3; ++i) Super(0x0001);
    Super(0x0000);
  }
  void SpinUpToTheTap() {
    Frame(0x0001);
    for (int i = 0; i < 3; ++i) Frame(0x0001);
    Frame(0x0000);
  }
  void ProjUpToTheTap() {
    // The count of held frames matters: three leave 0xB0 at 2 and the fourth brings it to 4, from
    // where the release leads to 6.
    for (int i = 0; i < 4; ++i) Frame(0x0001);  // the first held frame starts the charge
    Frame(0x0000);
  }
};

// Tap and button may share a frame: the machine goes from step 6 through its button step to the
// start in one call. Button 0x0200 gives strength 2 here, while the spin command turns the same
// button into 1.
TEST_F(F6CommandTest, FlyingCommandCompletesAndEntersTheFlyingMove) {
  FlyUpToTheTap();
  ASSERT_EQ(P(0xBA), 6);
  EXPECT_EQ(P(0xBB), 5);
  Frame(0x0008, 0x0200);
  EXPECT_EQ(P(0x03), 12);
  EXPECT_EQ(P(0x86), 6);
  EXPECT_EQ(P(0xBD), 2);
  EXPECT_EQ(P(0xBA), 0);
  EXPECT_EQ(P(0x16A), 6);
  EXPECT_EQ(P(0x16B), 2);
  EXPECT_EQ(P(0x18B), 1);
  EXPECT_EQ(U16(kRam + 0x594), 1);
  EXPECT_EQ(Only(addr::Player_AddSuperMeter).d[0], 8u);
  EXPECT_EQ(Count(addr::Match_BumpEventCounter), 0u);
}

// The window opens at 5 and four empty frames leave 1. The tap on the fifth frame finds the window
// spent, so even the right direction with a button falls back to charging.
TEST_F(F6CommandTest, FlyingCommandWindowRunsOutAFrameEarly) {
  FlyUpToTheTap();
  for (int i = 0; i < 4; ++i) Frame(0x0000);
  EXPECT_EQ(P(0xBB), 1);
  Frame(0x0008, 0x0100);
  EXPECT_EQ(P(0xBA), 2);  // back to the charge with the count reloaded
  EXPECT_EQ(P(0xBB), 3);
  EXPECT_NE(P(0x03), 12);
}

// A wrong direction in mid-charge does not send this machine to step 0. It stays at 2 with 3
// reloaded, so a player can start holding again at once.
TEST_F(F6CommandTest, FlyingCommandChargeBrokenReloadsTheCount) {
  Frame(0x0004);
  Frame(0x0004);
  Frame(0x0004);
  EXPECT_EQ(P(0xBB), 1);
  Frame(0x0002);
  EXPECT_EQ(P(0xBA), 2);
  EXPECT_EQ(P(0xBB), 3);
}

// A released stick would move the flying machine from 4 to 6. With 0x3B6 set both machines keep
// their step, even though the frame also brings three buttons.
TEST_F(F6CommandTest, FlyingAndSuperMachinesFreezeInTheSecondVersion) {
  Put(0x3B6, 1);
  version_ = 1;
  Put(0xBA, 4);
  Put(0xBF, 4);
  Frame(0x0000, 0x0700);
  EXPECT_EQ(P(0xBA), 4);
  EXPECT_EQ(P(0xBF), 4);
}

TEST_F(F6CommandTest, FlyingCommandInTheAirUnderTheRuleSetStartsTheAirSpin) {
  PutU8(kRuleSet, 1);
  FlyUpToTheTap();
  Put(0x181, 1);
  // The strength in 0x84 comes from this byte: the button 0x0100 pressed below would by itself
  // stand for strength 0.
  Put(0xA7, 2);
  Frame(0x0008, 0x0100);
  EXPECT_EQ(P(0x03), 12);
  EXPECT_EQ(P(0x86), 0);
  EXPECT_EQ(P(0xB4), 1);
  EXPECT_EQ(P(0x84), 2);
  EXPECT_EQ(P(0x16A), 0);
  EXPECT_EQ(Count(addr::Player_VersionRuleCheckEntry), 0u);
}

TEST_F(F6CommandTest, SuperCommandCompletesThroughTheSuperCheck) {
  SuperUpToTheTaps();
  ASSERT_EQ(P(0xBF), 6);
  Super(0x0002);
  Super(0x0001);
  ASSERT_EQ(P(0xBF), 10);
  // Stick bit 1 takes the machine from 10 to its button step and the button completes it in the
  // same call. This path asks the super check once, bumps the event counter and adds no meter.
  Super(0x0002, 0x0400);
  EXPECT_EQ(P(0x03), 12);
  EXPECT_EQ(P(0x86), 8);
  EXPECT_EQ(P(0xBF), 0);
  EXPECT_EQ(P(0x16A), 8);
  EXPECT_EQ(Count(addr::Player_SuperRuleCheckEntry), 1u);
  EXPECT_EQ(Count(addr::Match_BumpEventCounter), 1u);
  EXPECT_EQ(Count(addr::Player_AddSuperMeter), 0u);
}

// 0x0006 contains bit 1 and 0x0009 contains bit 0. The super tests for its bit being present,
// whereas the spin tap refuses the same 0x0006.
TEST_F(F6CommandTest, SuperCommandTapStepsTakeADiagonal) {
  SuperUpToTheTaps();
  Super(0x0006);
  Super(0x0009);
  EXPECT_EQ(P(0xBF), 10);
}

// With rule bit 19 the last direction is stored as step 12 and the button may follow on a neutral
// stick. Without it the machine remains at 10, so direction and button have to arrive together.
TEST_F(F6CommandTest, SuperButtonNeedsBitOneHeldWithoutRuleBit19) {
  for (bool bit19 : {false, true}) {
    SetUp();
    rule_bits_ = bit19 ? (uint64_t(1) << 19) : 0;
    SuperUpToTheTaps();
    Super(0x0002);
    Super(0x0001);
    Super(0x0002);
    EXPECT_EQ(P(0xBF), bit19 ? 12 : 10) << bit19;
    EXPECT_EQ(P(0xC0), 14);
    Super(0x0000, 0x0100);
    EXPECT_EQ(P(0x03) == 12, bit19) << bit19;
  }
}

TEST_F(F6CommandTest, SuperWindowUnderTheRuleSetIsTwelve) {
  PutU8(kRuleSet, 1);
  for (int i = 0; i < 4; ++i) FrameOf(f6::F6_DispatchBF, 0x0001);
  FrameOf(f6::F6_DispatchBF, 0x0000);
  EXPECT_EQ(P(0xBF), 6);
  EXPECT_EQ(P(0xC0), 12);
  EXPECT_EQ(Count(addr::Arcade_RandomByte), 1u) << "the random byte is still drawn";
  // Ten empty frames take the window from 12 to 2, so the eleventh frame still has time left for
  // the tap.
  for (int i = 0; i < 10; ++i) FrameOf(f6::F6_DispatchBF, 0x0000);
  FrameOf(f6::F6_DispatchBF, 0x0002);
  EXPECT_EQ(P(0xBF), 8) << "bit 1 on the eleventh frame";
}

// One empty frame more than the test before: eleven leave a window of 1, the twelfth frame uses it
// up before the tap counts, and the machine returns to charging at step 2.
TEST_F(F6CommandTest, SuperWindowUnderTheRuleSetMissesOnTheTwelfthFrame) {
  PutU8(kRuleSet, 1);
  for (int i = 0; i < 4; ++i) FrameOf(f6::F6_DispatchBF, 0x0001);
  FrameOf(f6::F6_DispatchBF, 0x0000);
  for (int i = 0; i < 11; ++i) FrameOf(f6::F6_DispatchBF, 0x0000);
  FrameOf(f6::F6_DispatchBF, 0x0002);
  EXPECT_EQ(P(0xBF), 2);
}

// Calls the completion routine directly to pin the boundary: with 1 frame left in 0xC0 the start
// is refused, with 2 it goes through.
TEST_F(F6CommandTest, SuperCompletionFloorIsTwo) {
  for (uint8_t window : {uint8_t(1), uint8_t(2)}) {
    SetUp();
    Put(0xC0, window);
    Host(f6::F6_SuperCmdComplete);
    EXPECT_EQ(P(0x03) == 12, window == 2) << int(window);
  }
}

TEST_F(F6CommandTest, SpinCommandCompletesOnTheGround) {
  SpinUpToTheTap();
  ASSERT_EQ(P(0x80), 6);
  Frame(0x0002, 0x0200);
  EXPECT_EQ(P(0x03), 12);
  EXPECT_EQ(P(0x86), 0);
  EXPECT_EQ(P(0x84), 1);
  EXPECT_EQ(P(0xB4), 0);
  EXPECT_EQ(P(0x80), 0);
  EXPECT_EQ(P(0x16B), 1);
  EXPECT_EQ(Only(addr::Player_AddSuperMeter).d[0], 8u);
  EXPECT_EQ(U16(kRam + 0x594), 0);
}

// The tap must be bit 1 by itself. Because the step is not passed, the button in the same frame is
// not even tested.
TEST_F(F6CommandTest, SpinTapRefusesADiagonal) {
  SpinUpToTheTap();
  Frame(0x0006, 0x0100);
  EXPECT_EQ(P(0x80), 6);
  EXPECT_EQ(Count(addr::Player_TestNewPress), 0u);
}

// With 0x3B6 set the spin command reads 0x390 and uses the bits 0x0004 and 0x0008 in place of
// 0x0001 and 0x0002. 0x3A4 is kept at zero to show that the charge does not come from there.
TEST_F(F6CommandTest, SpinCommandReadsTheInputWordInTheSecondVersion) {
  Put(0x3B6, 1);
  for (int i = 0; i < 4; ++i) {
    Put16(0x390, 0x0004);
    Put16(0x3A4, 0x0000);
    Host(f6::F6_Dispatch80);
  }
  EXPECT_EQ(P(0x80), 4);
  Put16(0x390, 0x0000);
  Host(f6::F6_Dispatch80);
  Put16(0x390, 0x0008);
  pressed_ = 0x0100;
  Host(f6::F6_Dispatch80);
  EXPECT_EQ(P(0x03), 12);
}

// The button window: limit 6 for the tap frame and the 8 frames after it, then 4 for 2, then 2 for 2.
TEST_F(F6CommandTest, SpinButtonWindowShrinksByStrength) {
  struct Case {
    int frames_after;
    int32_t button;
    bool starts;
  };
  for (Case c : {Case{8, 0x0400, true}, Case{9, 0x0400, false}, Case{10, 0x0200, true}, Case{11, 0x0200, false},
                 Case{12, 0x0100, true}}) {
    SetUp();
    SpinUpToTheTap();
    Frame(0x0002);
    // One frame less than frames_after, so that the button falls exactly on that frame, counted
    // from the tap.
    for (int i = 0; i < c.frames_after - 1; ++i) Frame(0x0000);
    Frame(0x0000, c.button);
    EXPECT_EQ(P(0x03) == 12, c.starts) << c.frames_after << " " << c.button;
  }
}

// The twelfth frame after the tap is the last that accepts a button (8 + 2 + 2). Left empty, it
// closes the window and the machine returns to step 0.
TEST_F(F6CommandTest, SpinButtonWindowEndsIdle) {
  SpinUpToTheTap();
  Frame(0x0002);
  for (int i = 0; i < 12; ++i) Frame(0x0000);
  EXPECT_EQ(P(0x80), 0);
}

// A start refused for height is not a deferral: at 87 the mark in 0x16D stays clear, so the move
// will not start later by itself.
TEST_F(F6CommandTest, SpinCompletionInTheAirNeedsHeightWithoutTheRuleSet) {
  for (uint16_t height : {uint16_t(87), uint16_t(88)}) {
    SetUp();
    Put(0x181, 1);
    Put16(0x0C, height);
    Put(0x87, 6);
    arc().SetDL(0, 0x0100);
    Host(f6::F6_SpinCmdComplete);
    EXPECT_EQ(P(0x03) == 12, height == 88) << height;
    EXPECT_EQ(P(0xB4), height == 88 ? 1 : 0);
    EXPECT_EQ(P(0x16A), 0);
    EXPECT_EQ(P(0x16D), 0);
  }
}

TEST_F(F6CommandTest, ProjectileCommandCompletesAndEntersTheProjectileMove) {
  ProjUpToTheTap();
  ASSERT_EQ(P(0xB0), 6);
  Frame(0x0002, 0x0040);
  EXPECT_EQ(P(0x03), 12);
  EXPECT_EQ(P(0x86), 4);
  EXPECT_EQ(P(0xB3), 4);
  EXPECT_EQ(P(0xB0), 0);
  EXPECT_EQ(P(0x16A), 4);
  EXPECT_EQ(U16(kRam + 0x594), 1);
  EXPECT_EQ(Only(addr::Player_AddSuperMeter).d[0], 5u);
  EXPECT_EQ(Count(addr::Match_BumpEventCounter), 1u);
}

// The first held frame counts towards the charge, so three frames are still step 2 and the fourth
// fills it.
TEST_F(F6CommandTest, ProjectileChargeNeedsOneFrameMore) {
  for (int i = 0; i < 3; ++i) Frame(0x0001);
  EXPECT_EQ(P(0xB0), 2);
  Frame(0x0001);
  EXPECT_EQ(P(0xB0), 4);
}

// Unlike the flying charge, a broken projectile charge drops to step 0 rather than reloading.
TEST_F(F6CommandTest, ProjectileChargeBrokenGoesIdle) {
  Frame(0x0001);
  Frame(0x0001);
  Frame(0x0000);
  EXPECT_EQ(P(0xB0), 0);
}

TEST_F(F6CommandTest, ProjectileCommandIsDroppedWhileTheProjectileIsOut) {
  ProjUpToTheTap();
  // A nonzero link word means that a projectile is out. This is tested before the rule check, so
  // neither that call nor a new deferral record happens, and the 9 in 0x16A survives as proof.
  Put16(0x1D4, 0x0C00);
  Put(0x16A, 9);
  Frame(0x0002, 0x0010);
  EXPECT_EQ(P(0xB0), 8);
  EXPECT_EQ(P(0x16A), 9);
  EXPECT_EQ(Count(addr::Player_VersionRuleCheckEntry), 0u);
}

TEST_F(F6CommandTest, ProjectileFloorFromTheTable) {
  // The strength is the byte offset into the floors: button 0x0040 is strength 4 and needs 12
  // frames left. One frame after the tap 11 remain, so it is refused, while 0x0010 reads another
  // entry and starts.
  PutU16(f6::kProjFloors + 4, 0x000C);
  ProjUpToTheTap();
  Frame(0x0002);
  Frame(0x0000, 0x0040);
  EXPECT_EQ(P(0xB1), 11);
  EXPECT_NE(P(0x03), 12);
  Frame(0x0000, 0x0010);
  EXPECT_EQ(P(0x03), 12);
}

TEST_F(F6CommandTest, MashCommandFiresOnTheCounterOfTheFirstButton) {
  // Stands in for the real counter update: it adds a press to the count byte after A0 when the
  // counter's button is among the fresh presses in 0x94. The first count goes from 4 to 5 and
  // fires, ahead of the second, which is already higher.
  Stub(addr::MashCounter_Update, [this](vela::PPCContext&, uint8_t* b) {
    guest::Arc arc(b);
    if (P16(0x94) & arc.DW(0)) PutU8(arc.A(0) + 1, uint8_t(U8(arc.A(0) + 1) + 1));
  });
  Put(0x9A, 4);
  Put(0x9C, 7);
  Put16(0x3A4, 0x0300);
  Put16(0x3A6, 0x0000);
  Host(f6::F6_Dispatch96);
  EXPECT_EQ(P16(0x94), 0x0300);
  EXPECT_EQ(P(0x03), 12);
  EXPECT_EQ(P(0x86), 2);
  EXPECT_EQ(P(0x98), 0);
  EXPECT_EQ(P(0x16A), 2);
  EXPECT_EQ(P(0x16B), 0);
  EXPECT_EQ(Only(addr::Player_AddSuperMeter).d[0], 4u);
}

TEST_F(F6CommandTest, MashCountersGetTheirWindows) {
  PutU8(kMashBonus, 2);
  Host(f6::F6_MashCommand);
  const auto calls = CallsTo(addr::MashCounter_Update);
  ASSERT_EQ(calls.size(), 3u);
  // The windows shrink by 3 from one button to the next, with the bonus byte at 2.
  const uint32_t windows[3] = {17, 14, 11};
  const uint32_t buttons[3] = {0x0100, 0x0200, 0x0400};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(calls[i].a[0], kPlayer + 0x99 + 2 * i);
    EXPECT_EQ(calls[i].d[0] & 0xFFFF, buttons[i]);
    EXPECT_EQ(calls[i].d[1] & 0xFF, windows[i]);
  }
  EXPECT_EQ(arc().FR(), 0);
}

// A count of 3 is enough under the rule set; the test above that fires without it reaches 5.
TEST_F(F6CommandTest, MashNeedsThreeUnderTheRuleSet) {
  PutU8(kRuleSet, 1);
  Put(0x9E, 3);
  Put16(0x3A4, 0x0400);
  Host(f6::F6_MashCommand);
  EXPECT_EQ(P(0x98), 2);
  EXPECT_EQ(P(0x03), 12);
}

TEST_F(F6CommandTest, MashRefusedMarksTheDeferral) {
  refused_ = 1;
  Put(0x169, 1);
  Put(0x9C, 5);
  Put16(0x3A4, 0x0200);
  Host(f6::F6_MashCommand);
  EXPECT_EQ(P(0x16D), 1);
  EXPECT_EQ(P(0x16A), 2);
  EXPECT_EQ(P(0x16B), 1);
  EXPECT_NE(P(0x03), 12);
}

// Two commands refused in one frame: the flying command's dispatcher runs before the projectile command's;
// with deferral allowed the first keeps its record, without it the later one writes over it.
TEST_F(F6CommandTest, CheckListOrderDecidesTheDeferralRecord) {
  for (auto [deferral, latch, move, strength] : {std::tuple{1, 1, 6, 0}, std::tuple{0, 0, 4, 0}}) {
    SetUp();
    refused_ = 1;
    Put(0x169, uint8_t(deferral));
    Put(0xBA, 8);
    Put(0xBB, 5);
    Put(0xB0, 8);
    Put(0xB1, 5);
    // 0x0110 carries one button of the upper group and one of the lower, so both commands complete
    // in this frame and both are refused.
    Frame(0x0000, 0x0110);
    EXPECT_EQ(P(0x16D), latch) << deferral;
    EXPECT_EQ(P(0x16A), move) << deferral;
    EXPECT_EQ(P(0x16B), strength) << deferral;
  }
}

// The super command completing in the frame the spin command does: its dispatcher comes first, and the
// spin start then finds the player in the special-move state.
TEST_F(F6CommandTest, CheckListStartsTheFirstCompletedMove) {
  Put(0xBF, 12);
  Put(0xC0, 5);
  Put(0x80, 8);
  Put(0x83, 8);
  Put(0x87, 6);
  Frame(0x0000, 0x0100);
  EXPECT_EQ(P(0x86), 8);
  EXPECT_EQ(P(0x80), 8) << "the spin command stays at its button step";
  EXPECT_EQ(P(0x83), 7);
  EXPECT_EQ(Count(addr::Player_AddSuperMeter), 0u);
}

// Here the deferral flag and the mark are both set, yet the record of move 4 gives way to the
// spin's 0. This differs from the keep-the-first rule of the check list test.
TEST_F(F6CommandTest, SpinRecordInTheSecondVersionOverwritesAMarkedOne) {
  refused_ = 1;
  Put(0x3B6, 1);
  Put(0x169, 1);
  Put(0x16D, 1);
  Put(0x16A, 4);
  Put(0x87, 6);
  Put(0x83, 8);
  arc().SetDL(0, 0x0400);
  Host(f6::F6_SpinCmdComplete);
  EXPECT_EQ(P(0x16A), 0);
  EXPECT_EQ(P(0x16B), 2);
  EXPECT_EQ(P(0x83), 7) << "a refusal runs the countdown";
}

TEST_F(F6CommandTest, DeferredStartRunsTheRecordedMove) {
  struct Case {
    uint8_t move, strength, version;
    uint8_t move_after, strength_field, strength_after;
    int32_t answer;
  };
  // In the second version a recorded move 6 is started as move 2, and its strength then goes to
  // 0x98 instead of 0xBD.
  for (Case c : {Case{0, 2, 0, 0, 0x84, 2, 1}, Case{2, 1, 0, 2, 0x98, 1, 1}, Case{4, 4, 0, 4, 0xB3, 4, 1},
                 Case{6, 2, 0, 6, 0xBD, 2, -1}, Case{6, 1, 1, 2, 0x98, 1, 1}}) {
    SetUp();
    Put(0x169, 1);
    Put(0x3B6, c.version);
    Put(0x16A, c.move);
    Put(0x16B, c.strength);
    Host(f6::F6_DeferredMoveStart);
    EXPECT_EQ(P(0x03), 12) << int(c.move);
    EXPECT_EQ(P(0x86), c.move_after) << int(c.move);
    EXPECT_EQ(P(c.strength_field), c.strength_after) << int(c.move);
    EXPECT_EQ(arc().FR(), c.answer) << int(c.move);
    EXPECT_EQ(P(0x169), 1);
  }
}

// A refusal keeps the record: the second call starts the super from the same bytes once the check
// allows it.
TEST_F(F6CommandTest, DeferredSuperTakesTheSuperCheck) {
  Put(0x169, 1);
  Put(0x16A, 8);
  super_refused_ = 1;
  Host(f6::F6_DeferredMoveStart);
  EXPECT_EQ(arc().FR(), 0);
  EXPECT_NE(P(0x03), 12);
  super_refused_ = 0;
  Host(f6::F6_DeferredMoveStart);
  EXPECT_EQ(P(0x86), 8);
  EXPECT_EQ(arc().FR(), -1);
  EXPECT_EQ(Count(addr::Player_VersionRuleCheckEntry), 0u);
}

TEST_F(F6CommandTest, DeferredStartNeedsTheDeferralFlag) {
  Put(0x16A, 4);
  Host(f6::F6_DeferredMoveStart);
  EXPECT_EQ(arc().FR(), 0);
  EXPECT_EQ(arc().DL(0), 0u);
  EXPECT_TRUE(Calls().empty());
}

TEST_F(F6CommandTest, SpecialMoveStateCountsTheHitPauseDown) {
  Put(0x47, 3);
  Put(0x86, 0);
  Host(f6::F6_SpecialMoveState);
  EXPECT_EQ(P(0x47), 2);
  EXPECT_TRUE(Calls().empty());
  Put(0x47, 0);
  Put(0x04, 0);
  Host(f6::F6_SpecialMoveState);
  EXPECT_EQ(P(0x04), 2) << "the spin move's start state";
  ExpectAnimation(0x52, 0);
}

}  // namespace specials_f6_commands_test

namespace specials_f6_commands_test {

// The release answer is set from the beginning but takes effect at the button step alone. A press
// is asked for first, then a release, so a button let go can finish the command.
TEST_F(F6CommandTest, AReleaseAtTheButtonStepCompletesTheCommand) {
  released_ = 0x0010;
  ProjUpToTheTap();
  ClearCalls();
  Frame(0x0002);
  EXPECT_EQ(P(0x03), 12);
  EXPECT_EQ(P(0xB3), 0);
  std::vector<uint32_t> lower;  // the button tests of the lower group, in order
  for (const auto& c : Calls()) {
    const bool button_test = c.target == addr::Player_TestNewPress || c.target == addr::Player_TestNewRelease;
    if (button_test && (c.d[1] & 0xFFFF) == 0x0070) lower.push_back(c.target);
  }
  EXPECT_EQ(lower, (std::vector<uint32_t>{addr::Player_TestNewPress, addr::Player_TestNewRelease}));
}

TEST_F(F6CommandTest, AFullChargeWaitsForTheRelease) {
  Frame(0x0004);
  for (int i = 0; i < 10; ++i) Frame(0x0004);
  EXPECT_EQ(P(0xBA), 4);
  EXPECT_EQ(Count(addr::Arcade_RandomByte), 0u) << "no window before the release";
  Frame(0x0000);
  EXPECT_EQ(P(0xBA), 6);
}

TEST_F(F6CommandTest, WindowBonusAddsToTheDrawnWindow) {
  PutU8(kBonus + 1, 0xFC);
  Put(0x381, 1);
  // The byte at 0x381 picks the bonus entry. The sum 0x101 keeps its low byte, leaving a window of
  // 1 instead of a very long one.
  FlyUpToTheTap();
  EXPECT_EQ(P(0xBB), 1) << "5 + 0xFC wraps";
}

}  // namespace specials_f6_commands_test
