// Fighter file F6's attack set-ups, throw and hop states, attack starts and the states of its five moves:
// what each writes and calls, frame by frame where a state runs over several frames.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/guest/fighters/specials_f6_support.h"

namespace specials_f6_moves_test {

namespace addr = guest::addr;
namespace f6 = guest::fighters::specials::f6;

// Runs single routines of F6's attacks and moves against a prepared player and checks the bytes
// written and the calls recorded. Most of them share a few bytes: 0x04 selects the state within a
// move, the word at 0x14 carries the end-frame bit 0x8000 with the cue in its low byte 0x15, and
// 0x3C, 0x3E, 0x40 and 0x42 hold the speeds and their changes. The set-ups store a sub-index in
// 0x180, which the animation start then uses. Facing begins at 1, so a turn shows as 0.
class F6MoveTest : public specials_f6_support::F6Test {
 protected:
  void SetUp() override {
    F6Test::SetUp();
    Put(0x12, 1);
  }
  // The strength sounds requested, in order.
  std::vector<uint32_t> StrengthSounds() const {
    std::vector<uint32_t> out;
    for (const auto& c : CallsTo(addr::SoundCmd_PlayStrengthSound)) out.push_back(c.d[0]);
    return out;
  }
  // Counts by the whole of D1, so both halves of the sound pair have to match.
  size_t ObjectSounds(uint32_t pair) const {
    size_t n = 0;
    for (const auto& c : CallsTo(addr::SoundCmd_PlayObjectSound)) n += c.d[1] == pair;
    return n;
  }
};

// Subtracting 40 without a sign gives one range test: 39 wraps to 0xFFFF, 87 gives 47 and 88 gives
// 48. The answer is 1 from 48 upwards, which is why a very low height answers like a high one.
TEST_F(F6MoveTest, NearGroundTestWrapsBelowForty) {
  for (auto [height, answer] : {std::pair{39, 1}, std::pair{40, 0}, std::pair{87, 0}, std::pair{88, 1}}) {
    Put16(0x0C, uint16_t(height));
    Run(guest::CurObj_NearGroundTest);
    EXPECT_EQ(arc().FR(), answer) << height;
    EXPECT_EQ(arc().DL(0), uint32_t(answer)) << height;
  }
}

// With the screen edge at 100 the accepted range is 96 to 288 from it. Both sides answer 1, but
// beyond the right margin the speed and its change are negated as well, 0x0300 becoming 0xFD00 and
// 0x0010 becoming 0xFFF0.
TEST_F(F6MoveTest, ScreenMarginTestReversesAtTheRightMargin) {
  PutU16(kRam + 0xF88, 100);
  struct Case {
    uint16_t x;
    int32_t answer;
    uint16_t velocity;
  };
  for (Case c : {Case{195, 1, 0x0300}, Case{196, 0, 0x0300}, Case{388, 0, 0x0300}, Case{389, 1, 0xFD00}}) {
    Put16(0x08, c.x);
    Put16(0x3C, 0x0300);
    Put16(0x40, 0x0010);
    Run(guest::F6_ScreenMarginTest);
    EXPECT_EQ(arc().FR(), c.answer) << c.x;
    EXPECT_EQ(P16(0x3C), c.velocity) << c.x;
    EXPECT_EQ(P16(0x40), c.velocity == 0x0300 ? 0x0010 : 0xFFF0) << c.x;
  }
}

// The distance must be below the threshold for sub-index 0; the threshold itself already gives 1.
// The same threshold, both sub-indexes and the button mask are stored from 0x9F on, where the
// press repeat reads them to make that choice again.
TEST_F(F6MoveTest, StrengthZeroSetUpsLoadThePressRepeat) {
  struct Case {
    void (*setup)(guest::Caller&, uint8_t*);
    uint16_t distance;
    uint8_t sub_index, allowed;
    uint16_t threshold, mask;
  };
  for (Case c : {Case{f6::F6_PickStrength0Repeat, 20, 0, 1, 21, 0x0010},
                 Case{f6::F6_PickStrength0Repeat, 21, 1, 1, 21, 0x0010},
                 Case{f6::F6_PickStrength0Upper, 35, 0, 0, 36, 0x0100},
                 Case{f6::F6_PickStrength0Upper, 36, 1, 0, 36, 0x0100}}) {
    SetUp();
    Put16(0x182, c.distance);
    Host(c.setup);
    EXPECT_EQ(P(0x180), c.sub_index) << c.distance;
    EXPECT_EQ(P(0x9F), c.allowed);
    EXPECT_EQ(P16(0xA0), c.threshold);
    EXPECT_EQ(P(0xA2), 0);
    EXPECT_EQ(P(0xA3), 1);
    EXPECT_EQ(P16(0xA4), c.mask);
    EXPECT_EQ(StrengthSounds(), std::vector<uint32_t>{0});
  }
}

// The base is half the strength, and stick bit 1 adds 2 to it: strength 4 gives 2 or 4. Strength 0
// ignores the direction, and under the rule set strength 2 does too, staying at 1.
TEST_F(F6MoveTest, PickByStrengthDirection) {
  struct Case {
    uint8_t strength, rules;
    uint16_t d6;
    uint8_t sub_index;
  };
  for (Case c : {Case{2, 0, 0x0002, 3}, Case{4, 0, 0x0002, 4}, Case{2, 1, 0x0002, 1}, Case{4, 1, 0x0002, 4},
                 Case{4, 0, 0x0001, 2}, Case{0, 0, 0x0002, 0}}) {
    SetUp();
    PutU8(kRuleSet, c.rules);
    Put(0x187, c.strength);
    arc().SetDW(6, c.d6);
    Host(f6::F6_PickByStrengthDirection);
    EXPECT_EQ(P(0x180), c.sub_index) << int(c.strength) << " " << int(c.rules) << " " << c.d6;
    EXPECT_EQ(StrengthSounds(), std::vector<uint32_t>{uint32_t(c.strength / 2)});
  }
}

TEST_F(F6MoveTest, PickByStrengthLoadsTheRepeatForStrengthZeroOnly) {
  Put(0x186, 2);
  Host(f6::F6_PickByStrength);
  EXPECT_EQ(P16(0xA0), 51);
  EXPECT_EQ(P16(0xA4), 0x0100);
  // Cleared between the calls so that a second load would show: strength 2 must leave the
  // threshold at 0.
  Put16(0xA0, 0);
  Put(0x187, 2);
  Host(f6::F6_PickByStrength);
  EXPECT_EQ(P16(0xA0), 0);
  EXPECT_EQ(P(0x180), 1);
}

// Sub-index 6 needs the opponent in reach and an accepted direction, and it asks for no strength
// sound. Rule bit 6 takes 0x0008 out of the accepted directions but leaves 0x0001, so the first
// two rows differ by that bit alone.
TEST_F(F6MoveTest, ReachSetUpsUnderRuleBitSix) {
  struct Case {
    bool bit6;
    uint16_t d6;
    int32_t reach;
    uint8_t sub_index;
    size_t sounds;
  };
  for (Case c : {Case{false, 0x0008, 1, 6, 0}, Case{true, 0x0008, 1, 3, 1}, Case{true, 0x0001, 1, 6, 0},
                 Case{false, 0x0001, 0, 3, 1}}) {
    SetUp();
    rule_bits_ = c.bit6 ? (uint64_t(1) << 6) : 0;
    in_reach_ = c.reach;
    Put16(0x182, 40);
    arc().SetDW(6, c.d6);
    Host(f6::F6_PickStrength1Reach);
    EXPECT_EQ(P(0x180), c.sub_index) << c.bit6 << " " << c.d6;
    EXPECT_EQ(StrengthSounds().size(), c.sounds);
  }
  SetUp();
  Put16(0x182, 40);
  Host(f6::F6_PickStrength2Reach);
  EXPECT_EQ(P(0x180), 4);
  EXPECT_EQ(StrengthSounds(), std::vector<uint32_t>{2});
}

// The version changes the bands as well as the numbers: at 60 the second version gives 7 and the
// first 5. The close direction attack exists in the second version's rows, where 0x0001 at
// distance 30 turns 5 into 6 and swaps the object sound for the strength sound.
TEST_F(F6MoveTest, StrengthTwoVersionSetUp) {
  struct Case {
    uint8_t version;
    uint16_t distance, d6;
    uint8_t sub_index;
    size_t strength_sounds, object_sounds;
  };
  for (Case c : {Case{1, 60, 0, 7, 1, 0}, Case{1, 50, 0, 5, 0, 1}, Case{1, 30, 0x0001, 6, 1, 0},
                 Case{1, 30, 0, 5, 0, 1}, Case{0, 50, 0, 4, 1, 1}, Case{0, 60, 0, 5, 1, 0}}) {
    SetUp();
    Put(0x3B6, c.version);
    Put16(0x182, c.distance);
    arc().SetDW(6, c.d6);
    Host(f6::F6_PickStrength2Version);
    EXPECT_EQ(P(0x180), c.sub_index) << int(c.version) << " " << c.distance;
    EXPECT_EQ(StrengthSounds().size(), c.strength_sounds);
    EXPECT_EQ(ObjectSounds(0x0141006Bu), c.object_sounds);
  }
}

// Distance 40 is still close and 41 is far. Stick bit 3 matters up close in the second version,
// giving the silent sub-index 3, while the first version ignores it and keeps 2 with its sound.
TEST_F(F6MoveTest, StrengthOneVersionSetUp) {
  struct Case {
    uint8_t version;
    uint16_t distance, d6;
    uint8_t sub_index;
    size_t sounds;
  };
  for (Case c : {Case{1, 41, 0, 4, 1}, Case{1, 40, 0, 2, 1}, Case{1, 40, 0x0008, 3, 0}, Case{0, 41, 0, 3, 1},
                 Case{0, 40, 0x0008, 2, 1}}) {
    SetUp();
    Put(0x3B6, c.version);
    Put16(0x182, c.distance);
    arc().SetDW(6, c.d6);
    Host(f6::F6_PickStrength1Version);
    EXPECT_EQ(P(0x180), c.sub_index) << int(c.version) << " " << c.distance << " " << c.d6;
    EXPECT_EQ(StrengthSounds().size(), c.sounds);
  }
}

// A catch sets 0x91 and clears 0x92; the other choices must leave the 7 there untouched. In the
// first version stick bit 1 next to bit 2 cancels the catch, in the second it does not.
TEST_F(F6MoveTest, MovingSetUps) {
  struct Case {
    uint8_t version;
    uint16_t velocity, d6;
    uint8_t sub_index, catch_flag;
  };
  for (Case c : {Case{0, 0, 0x0004, 1, 1}, Case{0, 0, 0x0006, 3, 0}, Case{1, 0, 0x0006, 1, 1},
                 Case{0, 0x0100, 0x0004, 8, 1}, Case{0, 0x0100, 0, 6, 0}}) {
    SetUp();
    Put(0x3B6, c.version);
    Put16(0x3C, c.velocity);
    Put(0x92, 7);
    arc().SetDW(6, c.d6);
    Host(f6::F6_PickMovingStrength1);
    EXPECT_EQ(P(0x180), c.sub_index) << int(c.version) << " " << c.velocity << " " << c.d6;
    EXPECT_EQ(P(0x91), c.catch_flag);
    EXPECT_EQ(P(0x92), c.catch_flag ? 0 : 7);
    EXPECT_EQ(StrengthSounds(), std::vector<uint32_t>{1});
  }
  for (auto [setup, moving, still] : {std::tuple{&f6::F6_PickMovingStrength0, 5, 0},
                                      std::tuple{&f6::F6_PickMovingStrength2, 7, 4}}) {
    // 0xFF00 is a negative speed: movement in that direction counts as moving too, since the
    // choice depends on the speed being nonzero.
    for (uint16_t velocity : {uint16_t(0), uint16_t(0xFF00)}) {
      SetUp();
      Put16(0x3C, velocity);
      Host(setup);
      EXPECT_EQ(P(0x180), velocity != 0 ? moving : still);
    }
  }
}

TEST_F(F6MoveTest, PickAnimationReadsTheRowAndKindWord) {
  // Offset 6 is twice the row value plus the kind: 2 * 2 + 2. A row therefore takes 4 bytes, one
  // word for kind 0 and one for kind 2.
  PutU16(f6::kAttackAnimations + 6, 0x1234);
  Put(0x188, 2);
  Put(0x186, 2);
  Put(0x180, 5);
  Host(f6::F6_PickAnimation);
  ExpectAnimation(0x1234, 5);
}

// The sound cue is consumed by the first call, so a frame that lasts longer does not repeat the
// sound. The grab itself needs a cue with the top bit set, and the sub-index decides the code
// handed over: 13 for 6 and 11 for 7.
TEST_F(F6MoveTest, ThrowGrabSoundsOnceAndGrabsAtTheNegativeCue) {
  Put(0x15, 3);
  Host(f6::F6_ThrowGrabCue);
  Host(f6::F6_ThrowGrabCue);
  EXPECT_EQ(ObjectSounds(0x0142006Cu), 1u);
  EXPECT_EQ(P(0x04), 0);
  for (auto [sub_index, code] : {std::pair{6, 13}, std::pair{7, 11}}) {
    SetUp();
    Put(0x180, uint8_t(sub_index));
    Put(0x15, 0x80);
    Host(f6::F6_ThrowGrabCue);
    EXPECT_EQ(P(0x04), 2);
    EXPECT_EQ(P(0x1BE), 1);
    const auto grab = Only(addr::Opponent_EnterState20);
    EXPECT_EQ(grab.d[0], 12u);
    EXPECT_EQ(grab.d[2], uint32_t(code)) << "the whole of D2";
    EXPECT_EQ(grab.d[1] & 0xFF, 1u);
  }
}

// Once the opponent is held the frame timer is halved, rounding down: 3 becomes 1 and 10 becomes
// 5. Without a hold the timer is left alone and the end frame returns the player to normal.
TEST_F(F6MoveTest, ThrowHoldShortensTheFrame) {
  for (auto [timer, after] : {std::pair{3, 1}, std::pair{10, 5}}) {
    SetUp();
    opponent_held_ = 1;
    Put16(0x18, uint16_t(timer));
    Host(f6::F6_ThrowHoldWait);
    EXPECT_EQ(P16(0x18), after);
    EXPECT_EQ(P(0x04), 2);
  }
  SetUp();
  Put16(0x18, 10);
  Host(f6::F6_ThrowHoldWait);
  EXPECT_EQ(P16(0x18), 10);
  Put16(0x14, 0x8000);
  Host(f6::F6_ThrowHoldWait);
  EXPECT_EQ(Count(addr::Player_ResetByFrameFlag), 1u);
}

// The two hops read the facing in opposite ways: facing 0 sends the first by +0x0180 and the
// second by -0x0180. The rule set slows the launch to -0x0120. Both lift the height by 16 at once,
// from 100 to 116, as they mark the player airborne in 0x181.
TEST_F(F6MoveTest, HopsTakeOffWithOppositeSignRules) {
  struct Case {
    void (*hop)(guest::Caller&, uint8_t*);
    uint8_t facing, rules;
    uint16_t vx, gravity;
  };
  for (Case c : {Case{f6::F6_HopTakeoffOnCue, 0, 0, 0x0180, 0x0068}, Case{f6::F6_HopTakeoffOnCue, 1, 0, 0xFE80, 0x0068},
                 Case{f6::F6_HopLaunch, 0, 0, 0xFE80, 0x0050}, Case{f6::F6_HopLaunch, 0, 1, 0xFEE0, 0x0050},
                 Case{f6::F6_HopLaunch, 1, 0, 0x0180, 0x0050}}) {
    SetUp();
    Put(0x12, c.facing);
    PutU8(kRuleSet, c.rules);
    Put16(0x0C, 100);
    Host(c.hop);
    EXPECT_EQ(P16(0x3C), c.vx) << int(c.facing) << " " << int(c.rules);
    EXPECT_EQ(P16(0x3E), 0x0780);
    EXPECT_EQ(P16(0x42), c.gravity);
    EXPECT_EQ(P(0x181), 1);
    EXPECT_EQ(P16(0x0C), 116);
    EXPECT_EQ(P(0x04), 2);
  }
}

// Both flights step the animation until the landing test answers, then clear the air flag and hand
// back. The sole difference checked is the facing, which the second one flips from 1 to 0.
TEST_F(F6MoveTest, HopFlightsLandWithOrWithoutTurning) {
  for (auto [flight, facing] : {std::pair{&f6::F6_HopFlight, 1}, std::pair{&f6::F6_HopFlightTurn, 0}}) {
    SetUp();
    Put(0x181, 1);
    Host(flight);
    EXPECT_EQ(Count(addr::CurObj_StepAnimation), 1u);
    landed_ = 1;
    Host(flight);
    EXPECT_EQ(P(0x181), 0);
    EXPECT_EQ(P(0x12), facing);
    EXPECT_EQ(Count(addr::SoundCmd_PlayCommonSound), 1u);
    EXPECT_EQ(Count(addr::Player_ResetByFrameFlag), 1u);
  }
}

// Stick bit 0 decides the facing directly: set gives 1, clear gives 0. The old facing is set to
// the opposite before each call, so the change is visible.
TEST_F(F6MoveTest, InputFacingStates) {
  Put16(0x390, 0x0000);
  Host(f6::F6_InputFacingAnim);
  EXPECT_EQ(P(0x12), 0);
  ExpectAnimation(0x40, 0);
  Put16(0x390, 0x0001);
  Put(0x12, 0);
  Host(f6::F6_InputFacingSound);
  EXPECT_EQ(P(0x12), 1);
  EXPECT_EQ(P(0x47), 12);
  EXPECT_EQ(ObjectSounds(0x0142006Cu), 1u);
  EXPECT_EQ(P(0x04), 4);
}

TEST_F(F6MoveTest, SuperMoveStartSlides) {
  Put(0x12, 0);
  Host(f6::F6_SuperMoveStart);
  EXPECT_EQ(P(0x04), 2);
  EXPECT_EQ(P(0x62), 5);
  EXPECT_EQ(P(0x70), 8);
  EXPECT_EQ(P16(0x3C), 0x0500);
  EXPECT_EQ(P16(0x40), 0x0050);
  EXPECT_EQ(P16(0x3E), 0);
  EXPECT_EQ(P(0x1FA), 1);
  // The super start has to come before the animation request; the exact list also rules out
  // further calls.
  EXPECT_EQ(Targets(Calls()), (std::vector<uint32_t>{addr::Player_StartSuperMove, addr::Player_SetAnimationFirst}));
  EXPECT_EQ(Only(addr::Player_SetAnimationFirst).d[1] & 0xFFFF, 0x64u);
}

TEST_F(F6MoveTest, FlyLaunchTakesTheStrengthRecord) {
  // A record is 8 bytes and strengths go up by 2, so strength 4 starts at 4 * 4 = 16. Its four
  // halves go in turn to 0x3C, 0x40, 0x3E and 0x42, which is not the order of the fields in the
  // player.
  PutWords(f6::kFlyTrajectories + 16, {0x01000002u, 0x03000004u});
  Put(0xBD, 4);
  Put(0x381, 1);
  Host(f6::F6_FlyLaunch);
  EXPECT_EQ(P16(0x3C), 0x0100);
  EXPECT_EQ(P16(0x40), 0x0002);
  EXPECT_EQ(P16(0x3E), 0x0300);
  EXPECT_EQ(P16(0x42), 0x0004);
  ExpectAnimation(0x62, 2);
  const auto sound = Only(addr::SoundCmd_RequestFromRegisters);
  EXPECT_EQ(sound.d[1] & 0xFFFF, 0x141u);
  EXPECT_EQ(sound.d[2], 0x00050010u);
  EXPECT_EQ(sound.d[3], 0x01800054u);
}

// Nothing happens while the player rises. The first falling frame sets the latch 0xBE together
// with the gravity 0x0060; the later 0x0010 survives because the latch keeps the load from running
// again.
TEST_F(F6MoveTest, FlyHoldSetsTheFallingGravityOnce) {
  Put(0x15, 1);
  Put16(0x3E, 0x0100);
  Host(f6::F6_FlyHoldFrame);
  EXPECT_EQ(P(0xBE), 0);
  EXPECT_TRUE(Calls().empty());
  Put16(0x3E, 0xFF00);
  Host(f6::F6_FlyHoldFrame);
  EXPECT_EQ(P(0xBE), 1);
  EXPECT_EQ(P16(0x42), 0x0060);
  Put16(0x42, 0x0010);
  Host(f6::F6_FlyHoldFrame);
  EXPECT_EQ(P16(0x42), 0x0010);
}

TEST_F(F6MoveTest, FlyTakeoffAndLanding) {
  Host(f6::F6_FlyTakeoffCue);
  EXPECT_EQ(P(0x04), 2);
  EXPECT_EQ(P(0x181), 1);
  EXPECT_EQ(Count(addr::CurObj_StepAnimation), 1u);
  Put16(0x3E, 0xFF00);
  landed_ = 1;
  Host(f6::F6_FlyFlight);
  EXPECT_EQ(P(0x04), 4);
  EXPECT_EQ(P16(0x18), 1);
  // The landing answer is still 1 here, so the upward speed alone keeps the state from being left
  // again.
  Put16(0x3E, 0x0100);
  Host(f6::F6_FlyFlight);
  EXPECT_EQ(P(0x04), 4) << "no landing while rising";
}

// The new object takes over position, facing and strength from the player, and the low word of its
// address goes to 0x1D4. That word is what holds back a second projectile command while this one
// is out.
TEST_F(F6MoveTest, ProjectileReleaseFillsAndLinksTheObject) {
  constexpr uint32_t kObject = kRam + 0x2000;
  bool free = true;
  StubPoolObject(kObject, free);
  Put16(0x08, 0x0123);
  Put16(0x0C, 0x0045);
  Put(0xB3, 4);
  Put(0x15, 1);
  Host(f6::F6_ProjectileSpawn);
  EXPECT_EQ(P(0x04), 2);
  EXPECT_EQ(U8(kObject), 1);
  EXPECT_EQ(U8(kObject + 0x20), 6);
  EXPECT_EQ(U16(kObject + 0x08), 0x0123);
  EXPECT_EQ(U16(kObject + 0x0C), 0x0045);
  EXPECT_EQ(U8(kObject + 0x12), 1);
  EXPECT_EQ(U8(kObject + 0x21), 4);
  EXPECT_EQ(U16(kObject + 0x28), 0x0700);
  EXPECT_EQ(P16(0x1D4), 0x2000);
  EXPECT_EQ(Only(addr::SoundCmd_RequestFromRegisters).d[3], 0x01500078u);
  EXPECT_EQ(Count(addr::Player_PickTableByRulesC), 1u);
  EXPECT_EQ(Count(addr::CurObj_StepAnimation), 2u);
}

// With no object to be had the old link word stays as it was and the release sound is left out.
// The state must still advance, or the player would hang in the release frame.
TEST_F(F6MoveTest, ProjectileReleaseWithoutAnObjectStillRecovers) {
  bool free = false;
  StubPoolObject(kRam + 0x2000, free);
  Put16(0x1D4, 0x0BBB);
  Put(0x15, 1);
  Host(f6::F6_ProjectileSpawn);
  EXPECT_EQ(P(0x04), 2);
  EXPECT_EQ(P16(0x1D4), 0x0BBB);
  EXPECT_EQ(Count(addr::SoundCmd_RequestFromRegisters), 0u);
  EXPECT_EQ(Count(addr::Player_PickTableByRulesC), 1u);
}

TEST_F(F6MoveTest, ProjectileAnimationFollowsTheButtonStrength) {
  // The strength is taken from the button byte 0x187 and halved for the sub-index: 4 gives 2.
  Put(0x187, 4);
  Host(f6::F6_ProjectileAnimStart);
  ExpectAnimation(0x5E, 2);
}

// Strength 1 reads the second word of each table, hence the offset 2. The period is stored twice
// because 0x88 changes during the spin, while 0x8A keeps the start value as the limit for slowing
// down.
TEST_F(F6MoveTest, SpinLaunchLoadsTheTablesAtTheEndFrame) {
  PutU16(f6::kSpinPeriods + 2, 0x0380);
  PutU16(f6::kSpinChanges + 2, 0x0080);
  PutU16(f6::kSpinFullSpeed + 2, 20);
  Put(0x84, 1);
  Put(0x12, 0);
  Host(f6::F6_SpinLaunch);
  EXPECT_EQ(P(0x04), 0) << "not the end frame";
  Put16(0x14, 0x8000);
  Host(f6::F6_SpinLaunch);
  EXPECT_EQ(P(0x04), 2);
  EXPECT_EQ(P16(0x88), 0x0380);
  EXPECT_EQ(P16(0x8A), 0x0380);
  EXPECT_EQ(P16(0x90), 0x0080);
  EXPECT_EQ(P16(0x8E), 20);
  EXPECT_EQ(P16(0x3C), 0xFC80);
  EXPECT_EQ(P16(0x3E), 0x0400);
  EXPECT_EQ(P16(0x42), 0x0060);
  EXPECT_EQ(P(0x181), 1);
  EXPECT_EQ(Count(addr::CurObj_StepAnimation), 2u);
}

// The high byte of the period is the number of frames to the next step, and the change is taken
// off before it is read. From 0x0380 that gives 0x0300, 0x0280, 0x0200, 0x0180 and 0x0100, so
// after the preset 3 the intervals are 3, 2, 2, 1, 1. At 0x0100 the period stops falling and the
// state moves on, after 12 frames in all.
TEST_F(F6MoveTest, SpinUpStepsShortenToOneFrame) {
  Put16(0x88, 0x0380);
  Put16(0x90, 0x0080);
  Put(0x8C, 3);
  Put(0x04, 6);
  std::vector<int> steps;
  int frames = 0;
  // The counter restarts at each step, so the limit of 40 applies to a single interval.
  while (P(0x04) == 6 && frames < 40) {
    const uint8_t step = P(0x8D);
    Host(f6::F6_SpinUp);
    ++frames;
    if (P(0x8D) != step) {
      steps.push_back(frames);
      frames = 0;
    }
  }
  EXPECT_EQ(steps, (std::vector<int>{3, 3, 2, 2, 1, 1}));
  EXPECT_EQ(P16(0x88), 0x0100);
  EXPECT_EQ(P(0x04), 8);
  EXPECT_EQ(Count(addr::CurObj_AccelerateAndMove), 12u);
}

// The spin has eight steps, so 7 is followed by 0, whose animation is the first word of the table.
// The strength sound comes from the end-frame bit set here.
TEST_F(F6MoveTest, SpinStepWrapsAndSoundsOnAnEndFrame) {
  PutU16(f6::kSpinAnimations, 0x0054);
  Put(0x8D, 7);
  Put(0x8C, 1);
  Put16(0x88, 0x0300);
  Put16(0x14, 0x8000);
  Host(f6::F6_SpinUp);
  EXPECT_EQ(P(0x8D), 0);
  ExpectAnimation(0x54, 0);
  EXPECT_EQ(StrengthSounds(), std::vector<uint32_t>{2});
}

// 0x8E counts the frames at full speed: 2 becomes 1, and on reaching 0 the state goes to 10. The
// 12 loaded into 0x1A at that moment is the delay before the descent tests for landing.
TEST_F(F6MoveTest, FullSpeedHoldsThePhase) {
  Put16(0x88, 0x0100);
  Put16(0x90, 0x0080);
  Put16(0x8E, 2);
  Put(0x8C, 1);
  Put(0x04, 8);
  Host(f6::F6_SpinFullSpeed);
  EXPECT_EQ(P(0x04), 8);
  Host(f6::F6_SpinFullSpeed);
  EXPECT_EQ(P(0x04), 10);
  EXPECT_EQ(P(0x1A), 12);
  EXPECT_EQ(Count(addr::CurObj_AccelerateAndMove), 2u);
}

// The ground is reported from the first frame, yet it is not asked about until the 12 in 0x1A has
// run out, so the landing falls on the thirteenth call. Meanwhile the period grows by 0x0100 and
// is cut back from 0x0200 to the 0x0180 in 0x8A.
TEST_F(F6MoveTest, SpinDownTestsNoLandingForTwelveFrames) {
  landed_ = 1;
  Put(0x1A, 12);
  Put(0x04, 10);
  Put16(0x88, 0x0100);
  Put16(0x8A, 0x0180);
  Put16(0x90, 0x0100);
  Put(0x8C, 1);
  for (int i = 0; i < 12; ++i) Host(f6::F6_SpinDownDescent);
  EXPECT_EQ(Count(addr::CurObj_CheckLanding), 0u);
  EXPECT_EQ(P16(0x88), 0x0180) << "never beyond the initial period";
  ClearCalls();
  Host(f6::F6_SpinDownDescent);
  EXPECT_EQ(P(0x04), 12);
  ExpectAnimation(0x56, 0);
}

// The vertical speed and its change are written outright once the delay is over, whatever the rise
// left in them.
TEST_F(F6MoveTest, SpinDescentForcesTheDropRate) {
  Put(0x1A, 0);
  Put(0x8C, 5);
  Host(f6::F6_SpinDownDescent);
  EXPECT_EQ(P16(0x3E), 0xFC00);
  EXPECT_EQ(P16(0x42), 0xFFA0);
}

TEST_F(F6MoveTest, SpinLandCueAndEnd) {
  Host(f6::F6_SpinLandCue);
  EXPECT_EQ(Count(addr::CurObj_StepAnimation), 1u);
  Put(0x15, 1);
  Put(0x181, 1);
  Host(f6::F6_SpinLandCue);
  EXPECT_EQ(P(0x181), 0);
  EXPECT_EQ(P(0x04), 2);
  // The air form's flag must be cleared at the end, otherwise the next spin on the ground would
  // run the air form's states.
  Put(0xB4, 1);
  Put16(0x14, 0x8000);
  Host(f6::F6_SpinEnd);
  EXPECT_EQ(P(0xB4), 0);
  EXPECT_EQ(Count(addr::Player_ResetByFrameFlag), 1u);
}

TEST_F(F6MoveTest, SpinLandTurnSubIndexByRuleSet) {
  for (auto [rules, sub_index] : {std::pair{0, 7}, std::pair{1, 2}}) {
    SetUp();
    PutU8(kRuleSet, uint8_t(rules));
    Put(0x84, 2);
    Put16(0x3C, 0x0300);
    Host(f6::F6_SpinLandTurn);
    EXPECT_EQ(P(0x04), 8);
    EXPECT_EQ(P(0x12), 0);
    EXPECT_EQ(P16(0x3C), 0);
    ExpectAnimation(0x60, uint32_t(sub_index));
  }
}

// Starting from 0x0600 the boost adds 0x0200. From 0x0700 the same sum would be 0x0900, but the
// result is held to 0x0780, lower than what the slower start reaches. Under the rule set the
// upward speed is cleared instead.
TEST_F(F6MoveTest, SpinBoostByRuleSet) {
  for (auto [rules, before, after] : {std::tuple{0, 0x0700, 0x0780}, std::tuple{0, 0x0600, 0x0800},
                                      std::tuple{1, 0x0700, 0}}) {
    SetUp();
    PutU8(kRuleSet, uint8_t(rules));
    Put16(0x3E, uint16_t(before));
    Host(f6::F6_SpinBoostStart);
    EXPECT_EQ(P16(0x3E), after);
    const auto sound = Only(addr::SoundCmd_PlayOnFacingSide);
    EXPECT_EQ(sound.d[1], 0x0140006Au);
    EXPECT_EQ(sound.d[3] & 0xFFFF, 0x0080u);
  }
}

// The speed is looked at before the ground: while it is positive the landing test is not called at
// all, so a start near the floor cannot end the move.
TEST_F(F6MoveTest, SpinFallTurnLandsOnlyWhileFalling) {
  landed_ = 1;
  Put16(0x3E, 0x0100);
  Host(f6::F6_SpinFallTurn);
  EXPECT_EQ(Count(addr::CurObj_CheckLanding), 0u);
  Put16(0x3E, 0xFF00);
  Host(f6::F6_SpinFallTurn);
  EXPECT_EQ(P(0x04), 2);
  EXPECT_EQ(P(0x12), 0);
  ExpectAnimation(0x60, 8);
}

// The third call belongs to the launch, which steps the animation because the end frame has not
// come. The state is already 2, so the next frame goes straight to the launch.
TEST_F(F6MoveTest, SpinStartRunsTheLaunchInTheSameFrame) {
  Put(0x84, 1);
  Host(f6::F6_SpinStart);
  EXPECT_EQ(P(0x04), 2);
  EXPECT_EQ(Targets(Calls()), (std::vector<uint32_t>{addr::Player_SetAnimation, addr::SoundCmd_PlayOnFacingSide,
                                                     addr::CurObj_StepAnimation}));
  ExpectAnimation(0x52, 1);
}

// With the vertical speed below zero, both it and the gravity are set to 0 so the player hangs in
// place while the step counter goes on from 5 to 4.
TEST_F(F6MoveTest, SpinUpHoverStopsTheRise) {
  Put16(0x3E, 0xFF00);
  Put16(0x42, 0x0060);
  Put(0x8C, 5);
  Host(f6::F6_SpinUpHover);
  EXPECT_EQ(P16(0x3E), 0);
  EXPECT_EQ(P16(0x42), 0);
  EXPECT_EQ(P(0x8C), 4);
}

// A player already moving keeps that direction at 0x0380 whatever the facing. Standing still, the
// facing decides and the speed is lower: -0x0180 for 0 and +0x0180 for 1. The speed is kept in
// 0xB6 as well as in 0x3C.
TEST_F(F6MoveTest, RollSpeedFollowsTheMotion) {
  struct Case {
    uint16_t vx;
    uint8_t facing;
    uint16_t speed;
  };
  for (Case c : {Case{0, 0, 0xFE80}, Case{0, 1, 0x0180}, Case{0x0010, 0, 0x0380}, Case{0xFFF0, 1, 0xFC80}}) {
    SetUp();
    PutU8(f6::kRollLoops + 1, 3);
    Put(0x84, 1);
    Put(0x12, c.facing);
    Put16(0x3C, c.vx);
    Put16(0x14, 0x8000);
    Host(f6::F6_SpinRollStart);
    EXPECT_EQ(P16(0xB6), c.speed) << c.vx << " " << int(c.facing);
    EXPECT_EQ(P16(0x3C), c.speed);
    EXPECT_EQ(P(0xB5), 3);
    ExpectAnimation(0x60, 4);
  }
}

TEST_F(F6MoveTest, RollStartLandsOnlyWhileMovingSideways) {
  landed_ = 1;
  Host(f6::F6_SpinRollStart);
  EXPECT_EQ(Count(addr::CurObj_CheckLanding), 0u);
  Put16(0x3C, 0x0100);
  Host(f6::F6_SpinRollStart);
  EXPECT_EQ(P(0x04), 8) << "the landing turn";
}

// The last loop ends when its end frame takes the count from 1 to 0. That frame does not move the
// player. The rule set gives gravity back at once, where the other rules leave it at 0.
TEST_F(F6MoveTest, RollLoopEndsAfterItsCount) {
  for (auto [rules, sub_index] : {std::pair{0, 1}, std::pair{1, 4}}) {
    SetUp();
    PutU8(kRuleSet, uint8_t(rules));
    Put(0x84, 1);
    Put(0xB5, 1);
    Put16(0x14, 0x8000);
    Host(f6::F6_SpinRollLoop);
    EXPECT_EQ(P(0x04), 2);
    EXPECT_EQ(P16(0x42), rules ? 0x0060 : 0);
    ExpectAnimation(0x60, uint32_t(sub_index));
    EXPECT_EQ(Count(addr::CurObj_AccelerateAndMove), 0u);
  }
}

TEST_F(F6MoveTest, MashPressesReloadAboveTheLimit) {
  for (uint32_t v = 0; v < 3; ++v) PutU8(f6::kMashLimits + v, 10);
  struct Case {
    uint8_t timer;
    uint8_t after;
  };
  for (Case c : {Case{11, 15}, Case{10, 9}}) {
    SetUp();
    // Written again because SetUp() has just prepared the player and memory anew for this case. A
    // press reloads the timer to 15 while it is above the limit 10; at 10 the press is ignored and
    // the timer falls to 9.
    for (uint32_t v = 0; v < 3; ++v) PutU8(f6::kMashLimits + v, 10);
    Put(0x97, c.timer);
    Put16(0x94, 0x0500);
    Host(f6::F6_MashState);
    EXPECT_EQ(P(0x97), c.after) << int(c.timer);
    EXPECT_EQ(Count(addr::CurObj_StepAnimation), 1u);
  }
}

// Changing strength swaps the animation without starting it over: the offset 0x0024 is added to
// the base at 0x1C, so the new variant goes on at 0x40004024, the same place in the loop.
TEST_F(F6MoveTest, MashVariantSwitchKeepsTheLoopPosition) {
  PutU32(kPlayer + 0x1C, 0x40004000u);
  Put16(0x14, 0x0024);
  Put(0x97, 12);
  Put16(0x94, 0x0200);
  Host(f6::F6_MashState);
  EXPECT_EQ(P(0x98), 1);
  ExpectAnimation(0x58, 1);
  EXPECT_EQ(Only(addr::CurObj_StartFrame).a[0], 0x40004024u);
}

// Two ways lead to the closing animation, numbered 3 plus the strength: 5 for strength 2 and 3 for
// strength 0. The fight flag closes the move before the timer is touched, so 12 remains even with
// a press, while the end frame's loop sound is still requested.
TEST_F(F6MoveTest, MashClosesOnAFightFlagAndWhenTheTimerRunsOut) {
  PutU8(kRam + 0x587, 1);
  Put(0x98, 2);
  Put(0x97, 12);
  Put16(0x94, 0x0100);
  Put16(0x14, 0x8000);
  Host(f6::F6_MashState);
  EXPECT_EQ(P(0x04), 2);
  const auto close = Only(addr::Player_SetAnimation);
  EXPECT_EQ(close.d[1] & 0xFFFF, 0x58u) << "D1.w after the loop sound";
  EXPECT_EQ(close.d[0] & 0xFF, 5u);
  EXPECT_EQ(ObjectSounds(0x0141006Bu), 1u);
  EXPECT_EQ(P(0x97), 12);
  SetUp();
  Put(0x97, 1);
  Host(f6::F6_MashState);
  EXPECT_EQ(P(0x04), 2);
  ExpectAnimation(0x58, 3);
}

// Landing is handled before the countdown, so the timer keeps its 5.
TEST_F(F6MoveTest, MashLandingHandsBack) {
  landed_ = 1;
  Put(0x97, 5);
  Host(f6::F6_MashState);
  EXPECT_EQ(Count(addr::Player_ResetMoveFields), 1u);
  EXPECT_EQ(P(0x97), 5);
}

TEST_F(F6MoveTest, MashStartRunsTheWindupAndTheState) {
  Put(0x98, 1);
  Put16(0x14, 0x0100);
  Put(0x97, 3);
  Host(f6::F6_MashStart);
  EXPECT_EQ(P(0x04), 4);
  // The windup loads 15 and the state that runs in the same call takes one off.
  EXPECT_EQ(P(0x97), 14);
  EXPECT_EQ(Count(addr::Match_BumpEventCounter), 1u);
}

// With the byte at 0x496 set, random bit 0 decides and the rank plays no part. Otherwise the rank
// is compared with the one in memory: above it, 0x12 gives 0 and 0x10 gives 1; when equal, 0x02
// gives 1 and 0 gives 0.
TEST_F(F6MoveTest, RandomVariantPatterns) {
  struct Case {
    uint8_t freeze, rank, ram_rank;
    uint32_t random;
    uint32_t sub_index;
  };
  for (Case c : {Case{1, 9, 0, 0x01, 1}, Case{1, 9, 0, 0x00, 0}, Case{0, 5, 4, 0x12, 0}, Case{0, 5, 4, 0x10, 1},
                 Case{0, 4, 4, 0x02, 1}, Case{0, 4, 4, 0x00, 0}}) {
    SetUp();
    PutU8(kRam + 0x496, c.freeze);
    Put(0x39C, c.rank);
    PutU8(kRam + 0x6DB, c.ram_rank);
    Put(0x1BE, 1);
    random_ = c.random;
    Host(f6::F6_RandomVariantStart);
    EXPECT_EQ(P(0x05), 2);
    EXPECT_EQ(P(0x12), 0);
    ExpectAnimation(0x50, c.sub_index);
  }
}

// Three cues are given but two voices are expected, and the animation steps on each of the three
// calls, so a cue does not hold the sequence up.
TEST_F(F6MoveTest, CueStatesOfTheSequence) {
  Put(0x15, 0x4F);
  Host(f6::F6_CueVoiceState);
  Put(0x15, 1);
  Host(f6::F6_CueVoiceState);
  Put(0x15, 0x90);
  Host(f6::F6_CueVoiceState);
  EXPECT_EQ(ObjectSounds(0x006F006Fu), 1u);
  EXPECT_EQ(ObjectSounds(0x006E006Eu), 1u);
  EXPECT_EQ(Count(addr::CurObj_StepAnimation), 3u);
  Host(f6::F6_CueFlagState);
  EXPECT_EQ(P(0x05), 2);
  EXPECT_EQ(U8(kRam + 0x593), 1);
  EXPECT_EQ(P(0x1A0), 1);
}

TEST_F(F6MoveTest, AttackEntryWithoutAButtonChangesNothing) {
  Host(f6::F6_AttackEntryRow0);
  EXPECT_EQ(arc().FR(), 0);
  EXPECT_EQ(U16(kRam + 0x594), 0);
}

// Row 0 passes on the stick word from 0x390 and row 2 the one from 0x3A4, both in D6, which the
// pickers read. Row 0 also clears the repeat permission left by an earlier attack. When a catch
// has been flagged, 0x03 becomes 10 and the answer is -1 instead of 1.
TEST_F(F6MoveTest, AttackStartsByRow) {
  button_ = 1;
  Put16(0x390, 0x1111);
  Put16(0x3A4, 0x2222);
  Put(0x9F, 1);
  Host(f6::F6_AttackEntryRow0);
  EXPECT_EQ(P(0x188), 0);
  EXPECT_EQ(P(0x9F), 0);
  EXPECT_EQ(arc().DW(6), 0x1111);
  EXPECT_EQ(arc().FR(), 1);
  Host(f6::F6_AttackEntryRow2);
  EXPECT_EQ(P(0x188), 2);
  EXPECT_EQ(arc().DW(6), 0x2222);
  Put(0x91, 1);
  Put(0x04, 6);
  Host(f6::F6_AttackEntryRow4);
  EXPECT_EQ(P(0x188), 4);
  EXPECT_EQ(P(0x03), 10);
  EXPECT_EQ(P(0x04), 6) << "only the state changes on a catch";
  EXPECT_EQ(arc().FR(), -1);
  EXPECT_EQ(U16(kRam + 0x594), 3);
}

// The pause is dropped when the byte at 0x496 is set and rule bit 39 is clear; either one the
// other way leaves the 5.
TEST_F(F6MoveTest, AttackStartHitPauseStep) {
  for (auto [freeze, bit39, pause] : {std::tuple{1, false, 0}, std::tuple{1, true, 5}, std::tuple{0, false, 5}}) {
    SetUp();
    PutU8(kRam + 0x496, uint8_t(freeze));
    rule_bits_ = bit39 ? (uint64_t(1) << 39) : 0;
    Put(0x47, 5);
    Host(f6::F6_AttackStartRow0);
    EXPECT_EQ(P(0x47), pause) << freeze << " " << bit39;
  }
}

// The catch needs height, reach and an accepted direction together; each of the next rows takes
// one of them away. The fallback is 1 for a vertical jump and 4 with sideways speed, and unlike
// the catch it asks for a strength sound.
TEST_F(F6MoveTest, AirPickersCatchOrChooseByMotion) {
  struct Case {
    int32_t high, reach;
    uint16_t d6, vx;
    uint8_t sub_index, catch_flag;
    size_t sounds;
  };
  for (Case c : {Case{1, 1, 0x0001, 0, 6, 1, 0}, Case{0, 1, 0x0001, 0, 1, 0, 1}, Case{1, 1, 0x0008, 0, 1, 0, 1},
                 Case{1, 0, 0x0001, 0xFF00, 4, 0, 1}}) {
    SetUp();
    high_ = c.high;
    in_reach_ = c.reach;
    arc().SetDW(6, c.d6);
    Put16(0x3C, c.vx);
    Host(f6::F6_AirPickCatch1);
    EXPECT_EQ(P(0x180), c.sub_index) << c.high << " " << c.reach << " " << c.d6;
    EXPECT_EQ(P(0x91), c.catch_flag);
    EXPECT_EQ(StrengthSounds().size(), c.sounds);
  }
}

// The picker writes the sub-index first and the animation start then reads it, so reversing them
// would show the previous attack. The expected 7 is the catch for strength 4.
TEST_F(F6MoveTest, AirAttackStartsItsAnimationAfterThePicker) {
  high_ = 1;
  in_reach_ = 1;
  arc().SetDW(6, 0x0002);
  Put(0x187, 4);
  Put(0x91, 1);
  Host(f6::F6_AirAttack48);
  EXPECT_EQ(P(0x91), 1);
  ExpectAnimation(0x48, 7);
}

// The rebound carries on in the direction of motion, 0x0400 or its negative, and falls back on the
// facing when there is none. The change in 0x40 has the same sign as the speed, 5 or -5.
TEST_F(F6MoveTest, ReboundDirection) {
  struct Case {
    uint16_t vx;
    uint8_t facing;
    uint16_t after;
  };
  for (Case c : {Case{0x0100, 0, 0x0400}, Case{0xFF00, 1, 0xFC00}, Case{0, 0, 0xFC00}, Case{0, 1, 0x0400}}) {
    SetUp();
    Put(0x92, 1);
    Put16(0x08, 200);
    Put(0x12, c.facing);
    Put16(0x3C, c.vx);
    Host(f6::F6_ReboundOrLand);
    EXPECT_EQ(P16(0x3C), c.after) << c.vx << " " << int(c.facing);
    EXPECT_EQ(P16(0x40), c.after == 0x0400 ? 5 : 0xFFFB);
    EXPECT_EQ(P(0x03), 4);
    EXPECT_EQ(P(0x04), 2);
    EXPECT_EQ(P16(0x3E), 0x0600);
  }
}

TEST_F(F6MoveTest, WithoutTheReboundFlagTheMoveLandsWhileFalling) {
  landed_ = 1;
  Put16(0x3E, 0x0100);
  Host(f6::F6_ReboundOrLand);
  EXPECT_EQ(Count(addr::Player_EnterState4), 0u);
  Put16(0x3E, 0xFF00);
  Host(f6::F6_ReboundOrLand);
  EXPECT_EQ(Count(addr::Player_EnterState4), 1u);
}

// With the landing and the grab cue in the same frame the landing wins: code 14 and state 2.
// Without ground contact the same cue gives code 12 and sends the player to 0x03 = 4 with 0x04 =
// 6.
TEST_F(F6MoveTest, AirGrabPrefersTheLanding) {
  landed_ = 1;
  Put16(0x3E, 0xFF00);
  Put(0x15, 0x80);
  Host(f6::F6_AirGrabState);
  EXPECT_EQ(P(0x04), 2);
  ExpectAnimation(0x48, 8);
  EXPECT_EQ(Only(addr::Opponent_EnterState20).d[2] & 0xFF, 14u);
  SetUp();
  Put(0x15, 0x80);
  Host(f6::F6_AirGrabState);
  EXPECT_EQ(P(0x03), 4);
  EXPECT_EQ(P(0x04), 6);
  const auto grab = Only(addr::Opponent_EnterState20);
  EXPECT_EQ(grab.d[0], 8u);
  EXPECT_EQ(grab.d[2] & 0xFF, 12u);
  EXPECT_EQ(P(0x1BE), 1);
}

TEST_F(F6MoveTest, GlideMirrorsTheMotionForFacingZero) {
  Put(0x12, 0);
  Put16(0x3C, 0x0200);
  Put16(0x40, 0x0010);
  uint16_t seen = 0;
  // Reads the speed during the move, since the mirroring lasts for that call alone: 0x0200 is
  // stored as 0xFE00 for the move and put back afterwards.
  Stub(addr::CurObj_AccelerateAndMove, [this, &seen](vela::PPCContext&, uint8_t*) { seen = P16(0x3C); });
  Host(f6::F6_FlyGlide);
  EXPECT_EQ(seen, 0xFE00);
  EXPECT_EQ(P16(0x3C), 0x0200);
  Put16(0x3C, 0xFFF0);
  Host(f6::F6_FlyGlide);
  EXPECT_EQ(P(0x04), 2);
  EXPECT_EQ(P16(0x3C), 0);
}

// The speed is reduced first, 0x0100 - 0x0040 = 0x00C0, and the new value moves the player.
// Position is 16.16 and speed 8.8, so the step is 0xC000, added for facing 1 and subtracted for
// facing 0.
TEST_F(F6MoveTest, SlideEndDecelerates) {
  for (auto [facing, x] : {std::pair{1, 0x0064C000u}, std::pair{0, 0x00634000u}}) {
    SetUp();
    Put(0x12, uint8_t(facing));
    Put16(0x3C, 0x0100);
    Put16(0x40, 0x0040);
    PutU32(kPlayer + 0x08, 0x00640000u);
    Host(f6::F6_SlideEnd);
    EXPECT_EQ(P16(0x3C), 0x00C0);
    EXPECT_EQ(U32(kPlayer + 0x08), x);
  }
}

TEST_F(F6MoveTest, SubSubDispatchRunsTheSequence) {
  Host(f6::F6_SubSubDispatch);
  EXPECT_EQ(P(0x05), 2);
  Put(0x15, 1);
  Host(f6::F6_SubSubDispatch);
  EXPECT_EQ(P(0x05), 4);
}

TEST_F(F6MoveTest, AttackIdDispatchRunsNothingOutsideTheSecondVersion) {
  Put(0x180, 3);
  Host(f6::F6_AttackIdDispatchA);
  EXPECT_TRUE(Calls().empty());
}

// The move number in 0x86 selects the table of states. Looking at the first animation request
// tells the moves apart, even where a start state runs on into the next one.
TEST_F(F6MoveTest, SpecialMoveStateRunsEachMovesFirstState) {
  struct Case {
    uint8_t move;
    uint32_t animation;
  };
  for (Case c : {Case{2, 0x58}, Case{4, 0x5E}, Case{6, 0x62}}) {
    SetUp();
    Put(0x86, c.move);
    Host(f6::F6_SpecialMoveState);
    EXPECT_EQ(P(0x04), 2) << int(c.move);
    EXPECT_EQ(CallsTo(addr::Player_SetAnimation).at(0).d[1], c.animation);
  }
  SetUp();
  Put(0x86, 8);
  Host(f6::F6_SpecialMoveState);
  EXPECT_EQ(Count(addr::Player_StartSuperMove), 1u);
}

// Prepares an attack in mid-animation on a cue frame, with the fields a strength-0 set-up would
// have stored, so that one call of the repeat routine is enough. The answer of the state 127
// update comes from hand_over_, which SetUp() returns to 0, so a test that wants the hand-over has
// to set it afterwards. Press gives the current and previous button words, and a press counts when
// its bit is in the first but not in the second.
class F6PressRepeatTest : public F6MoveTest {
 protected:
  void SetUp() override {
    F6MoveTest::SetUp();
    Answer(addr::Player_UpdateState127, hand_over_, Reply::Register);
    StubAll({addr::CurObj_DispatchByte127});
    // A strength-0 set-up's load: allowed, threshold 21, sub-indexes 0 and 1, the lightest lower button.
    Put(0x9F, 1);
    Put16(0xA0, 21);
    Put(0xA2, 0);
    Put(0xA3, 1);
    Put16(0xA4, 0x0010);
    Put(0x15, 1);
    Put(0x180, 4);
    PutU16(f6::kAttackAnimations + 2, 0x0076);  // row 0, kind 2
    Put(0x186, 2);
    PutU8(kOpponent + 0x4A, 9);
    hand_over_ = 0;
  }
  void Press(uint16_t now, uint16_t before) {
    Put16(0x390, now);
    Put16(0x392, before);
    Host(f6::F6_PressRepeat);
  }
  int32_t hand_over_ = 0;
};

// The stored threshold is applied to the current distance again: 20 is below 21 and gives
// sub-index 0, 21 gives 1. The opponent's byte 0x4A is cleared so that the repeated attack starts
// afresh, and both repeats are counted in 0x594.
TEST_F(F6PressRepeatTest, RepeatsTheAttackOnANewPress) {
  Put(0x187, 4);
  for (auto [distance, sub_index] : {std::pair{20, 0}, std::pair{21, 1}}) {
    Put16(0x182, uint16_t(distance));
    ClearCalls();
    Press(0x0010, 0x0000);
    EXPECT_EQ(P(0x180), sub_index) << distance;
    EXPECT_EQ(U8(kOpponent + 0x4A), 0);
    EXPECT_EQ(Targets(Calls()), (std::vector<uint32_t>{addr::Player_UpdateState127, addr::SoundCmd_PlayStrengthSound,
                                                       addr::Player_SetAnimation}));
    EXPECT_EQ(StrengthSounds(), std::vector<uint32_t>{2});
    ExpectAnimation(0x0076, uint32_t(sub_index));
  }
  EXPECT_EQ(U16(kRam + 0x594), 2);
}

// Each row fails one condition: permission, cue, a bit that was not held before, and the right
// button. The animation then simply steps, and the state 127 update is not asked.
TEST_F(F6PressRepeatTest, StepsOnWithoutACountedPress) {
  struct Case {
    uint8_t allowed, cue;
    uint16_t now, before;
  };
  for (Case c : {Case{0, 1, 0x0010, 0}, Case{1, 0, 0x0010, 0}, Case{1, 1, 0x0010, 0x0010}, Case{1, 1, 0x0020, 0}}) {
    SetUp();
    Put(0x9F, c.allowed);
    Put(0x15, c.cue);
    Press(c.now, c.before);
    EXPECT_EQ(Targets(Calls()), std::vector<uint32_t>{addr::CurObj_StepAnimation}) << int(c.allowed) << int(c.cue);
  }
}

TEST_F(F6PressRepeatTest, LastFrameEndsTheAttackEvenWithAPress) {
  // End bit and cue in one word: the end is checked first, so a valid press cannot extend an
  // attack that is over.
  Put16(0x14, 0x8001);
  Press(0x0010, 0);
  EXPECT_EQ(Targets(Calls()), std::vector<uint32_t>{addr::Player_ResetByFrameFlag});
}

// When the hand-over is accepted, 0x594 is not counted and no repeat starts. For mask 0x0100 the
// word 0x1111 loses 0x1010 and keeps 0x0101; for the lower mask it passes on whole.
TEST_F(F6PressRepeatTest, HandOverDropsButtonsOnlyForTheUpperLightestMask) {
  hand_over_ = 1;
  for (auto [mask, after] : {std::pair{0x0100, 0x0101}, std::pair{0x0010, 0x1111}}) {
    Put16(0xA4, uint16_t(mask));
    Press(0x1111, 0);
    EXPECT_EQ(P16(0x390), after) << mask;
  }
  EXPECT_EQ(Count(addr::CurObj_DispatchByte127), 2u);
  EXPECT_EQ(U16(kRam + 0x594), 0);
}

}  // namespace specials_f6_moves_test

namespace specials_f6_moves_test {

// The spin move's two forms run their own sub-states from the special-move state routine.
TEST_F(F6MoveTest, SpinFormsRunTheirOwnStates) {
  struct Case {
    uint8_t air, sub_state;
    uint32_t first_call;
  };
  for (Case c : {Case{0, 6, addr::CurObj_AccelerateAndMove}, Case{1, 0, addr::Player_SetAnimation},
                 Case{1, 8, addr::CurObj_StepAnimation}}) {
    SetUp();
    Put(0x86, 0);
    Put(0xB4, c.air);
    Put(0x04, c.sub_state);
    Put(0x8C, 5);
    Host(f6::F6_SpecialMoveState);
    ASSERT_FALSE(Calls().empty());
    EXPECT_EQ(Calls()[0].target, c.first_call) << int(c.air) << " " << int(c.sub_state);
  }
}

TEST_F(F6MoveTest, ProjectileReleaseSoundForTheSecondSide) {
  bool free = true;
  StubPoolObject(kRam + 0x2000, free);
  Put(0x381, 1);
  Put(0x15, 1);
  // Puts a pattern in the upper half of D1: the expected 0x143 then shows that the whole register
  // is loaded and not just its low word.
  arc().SetDL(1, 0xABCD0000u);
  Stub(addr::SaveArcadeRegisters);
  Host(f6::F6_ProjectileSpawn);
  const auto sound = Only(addr::SoundCmd_RequestFromRegisters);
  EXPECT_EQ(sound.d[1], 0x143u);
  EXPECT_EQ(sound.d[2], 0x00050010u);
}

}  // namespace specials_f6_moves_test
