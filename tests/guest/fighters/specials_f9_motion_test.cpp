// Fighter file F9's shared motion steps and the stance-2 heavy kick: the stop at the faced edge, the vertical
// swing, the falls, the cue-gated step, and the kick's start and launch.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "guest/core/arc.h"
#include "guest/fighters/specials/routines.h"
#include "tests/guest/fighters/specials_test_support.h"

namespace specials_f9_motion_test {

namespace addr = guest::addr;
using pugil::testing::SpecialsTest;

using F9MotionTest = SpecialsTest;

TEST_F(F9MotionTest, TheFacedEdgeStopsOnlyItsOwnSide) {
  struct Case {
    uint8_t facing, contact;
    bool stops;
  };
  for (Case c : {Case{0, 0, false}, Case{1, 0, false}, Case{0, 1, true}, Case{1, 1, false}, Case{0, 2, false},
                 Case{1, 2, true}}) {
    SetUp();
    SetP8(0x12, c.facing);
    SetP8(0x48, c.contact);
    SetP16(0x3C, 0x0300);
    Run(guest::CurObj_StopXAtFacingEdge);
    EXPECT_EQ(P16(0x3C), c.stops ? 0 : 0x0300) << int(c.facing) << int(c.contact);
    EXPECT_EQ(arc().FR() == 0, c.stops);
  }
}

// The swing rises by a speed falling 64 a frame, turns when the speed would go below 0, then falls faster.
TEST_F(F9MotionTest, TheSwingRisesSlowerThenFallsFaster) {
  PutU32(kPlayer + 0x08, 0x00500000u);
  PutU32(kPlayer + 0x0C, 0x00100000u);
  SetP16(0x3C, 0xFF00);  // -1 pixel a frame
  SetP16(0x3E, 0x0000);
  SetP16(0x42, 0x0080);
  SetP8(0xA8, 0);
  std::vector<uint32_t> heights;
  for (int i = 0; i < 5; ++i) {
    Run(guest::F9_MoveWithVerticalSwing);
    heights.push_back(U32(kPlayer + 0x0C));
  }
  // Up by 0x80, 0x40, 0 (the turn), then down by 0, 0x40.
  EXPECT_EQ(heights, (std::vector<uint32_t>{0x00108000u, 0x0010C000u, 0x0010C000u, 0x0010C000u, 0x00108000u}));
  EXPECT_EQ(U32(kPlayer + 0x08), 0x004B0000u);
  EXPECT_EQ(P8(0xA8), 1);
  EXPECT_EQ(P16(0x42), 0x0080);
  // A speed of 0 on entry turns at once.
  SetUp();
  PutU32(kPlayer + 0x0C, 0x00100000u);
  Run(guest::F9_MoveWithVerticalSwing);
  EXPECT_EQ(U32(kPlayer + 0x0C), 0x00100000u);
  EXPECT_EQ(P16(0x42), 0);
  EXPECT_EQ(P8(0xA8), 1);
  // The speed is read unsigned in the position update.
  SetUp();
  PutU32(kPlayer + 0x0C, 0);
  SetP16(0x42, 0xFFC0);
  SetP8(0xA8, 1);
  Run(guest::F9_MoveWithVerticalSwing);
  EXPECT_EQ(U32(kPlayer + 0x0C), uint32_t(0u - 0x00FFC000u));
}

TEST_F(F9MotionTest, TheFallStopsAtEitherEdgeAndAnswersTheLanding) {
  for (uint8_t contact : {0, 1, 2}) {
    SetUp();
    SetP8(0x48, contact);
    SetP16(0x3C, 0x0200);
    landed_ = contact == 2 ? 1 : 0;
    Run(guest::F9_FallStopAtEdge);
    EXPECT_EQ(P16(0x3C), contact ? 0 : 0x0200);
    EXPECT_EQ(Targets({addr::CurObj_AccelerateAndMove, addr::CurObj_CheckLanding}),
              (std::vector<uint32_t>{addr::CurObj_AccelerateAndMove, addr::CurObj_CheckLanding}));
    EXPECT_EQ(arc().FR(), landed_);
    EXPECT_EQ(arc().DL(0), uint32_t(landed_));
  }
}

TEST_F(F9MotionTest, TheCueHoldsTheAnimationButNotTheMotion) {
  for (uint8_t cue : {0, 1}) {
    SetUp();
    SetP8(0x15, cue);
    Run(guest::F9_StepUnlessMarkerAndMove);
    EXPECT_EQ(Targets({addr::CurObj_StepAnimation, addr::CurObj_AccelerateAndMove}),
              cue ? std::vector<uint32_t>{addr::CurObj_AccelerateAndMove}
                  : (std::vector<uint32_t>{addr::CurObj_StepAnimation, addr::CurObj_AccelerateAndMove}));
  }
}

// The landing is tested only while falling; a landing stops every motion word and takes the next frame now.
TEST_F(F9MotionTest, TheFallEndsInALandingOnlyWhileFalling) {
  struct Case {
    uint16_t vy;
    int32_t landed;
    bool lands, tested;
  };
  for (Case c : {Case{0x0100, 1, false, false}, Case{0x0000, 1, false, false}, Case{0xFF00, 0, false, true},
                 Case{0xFF00, 1, true, true}}) {
    SetUp();
    Stub(addr::F9_StepUnlessMarkerAndMove);
    PutMotion(0x0200, 0x0010, int16_t(c.vy), -0x0030);
    SetP8(0x04, 2);
    SetP8(0x181, 1);
    SetP16(0x18, 7);
    landed_ = c.landed;
    Run(guest::F9_FallThenLand);
    EXPECT_EQ(Count(addr::CurObj_CheckLanding), c.tested ? 1u : 0u) << std::hex << c.vy;
    if (c.lands) {
      EXPECT_EQ(P8(0x04), 4);
      EXPECT_EQ(P8(0x181), 0);
      EXPECT_EQ(Motion(), (std::vector<int16_t>{0, 0, 0, 0}));
      EXPECT_EQ(P16(0x18), 1);
      EXPECT_EQ(Count(addr::CurObj_StepAnimation), 1u);
      EXPECT_EQ(Count(addr::F9_StepUnlessMarkerAndMove), 0u);
    } else {
      EXPECT_EQ(P8(0x04), 2);
      EXPECT_EQ(P16(0x18), 7);
      EXPECT_EQ(Count(addr::F9_StepUnlessMarkerAndMove), 1u);
    }
  }
}

}  // namespace specials_f9_motion_test

namespace specials_f9_motion_test {

// The upper-group heavy attack of stance 2: its start (normal or the variant of index 3) and its launch.
TEST_F(F9MotionTest, TheStanceTwoHeavyKickStartsItsAnimationOrTheVariants) {
  struct Case {
    uint8_t index;
    uint32_t animation, sub_index;
    uint8_t variant;
  };
  for (Case c : {Case{2, 74, 2, 0}, Case{3, 92, 0, 1}}) {
    SetUp();
    SetP8(0x187, 4);
    SetP8(0x180, c.index);
    SetP8(0x04, 0);
    Run(guest::F9_Stance2Kind2Strength2Start);
    EXPECT_EQ(P8(0x04), 2);
    EXPECT_EQ(P8(0x180), 2);
    EXPECT_EQ(P8(0xCB), c.variant);
    ExpectAnimation(c.animation, c.sub_index);
  }
}

TEST_F(F9MotionTest, TheStanceTwoHeavyKickLaunchesOnItsFirstCuedFrame) {
  struct Case {
    uint8_t cue, facing, variant;
    int16_t velocity, deceleration;
  };
  for (Case c : {Case{0, 1, 0, 0x0111, 0x0222}, Case{1, 1, 0, 0x0600, -0x0040}, Case{1, 0, 0, -0x0600, 0x0040},
                 Case{1, 0, 1, -0x0600, -0x00C0}}) {
    SetUp();
    PutWords(0x83A2FEECu, {0x01000010u, 0x02000020u, 0x0600FFC0u});
    SetP8(0x187, 4);
    SetP8(0x15, c.cue);
    SetP8(0x12, c.facing);
    SetP8(0xCB, c.variant);
    SetP8(0x04, 2);
    PutMotion(0x0111, 0x0222, 0, 0);
    arc().SetDL(0, 0);
    Run(guest::F9_Stance2Kind2Strength2Launch);
    EXPECT_EQ(Motion()[0], c.velocity) << int(c.cue) << int(c.facing) << int(c.variant);
    EXPECT_EQ(Motion()[1], c.deceleration);
    EXPECT_EQ(P8(0x04), c.cue ? 4 : 2);
    EXPECT_EQ(Count(addr::CurObj_StepAnimation), 1u);
  }
}

// Move 0's leap waits for the last frame of its start animation, then takes its speeds by the strength.
TEST_F(F9MotionTest, MoveZeroLeapsAtTheLastFrameByItsStrength) {
  SetP16(0x14, 0x0001);
  Run(guest::F9_Move0Leap);
  EXPECT_EQ(Called(), std::vector<uint32_t>{addr::CurObj_StepAnimation});
  for (uint8_t facing : {0, 1}) {
    SetUp();
    PutWords(0x83A2FFB8u, {0x00110000u, 0x00220000u, 0x01000033u, 0x02000044u});
    SetP16(0x14, 0x8001);
    SetP8(0x86, 1);
    SetP8(0x12, facing);
    SetP8(0x04, 2);
    SetP16(0x08, 0x0123);
    SetP16(0xA0, 0x0055);
    PutMotion(0x0777, 0x0666, 0, 0);
    Run(guest::F9_Move0Leap);
    EXPECT_EQ(P8(0x04), 4);
    EXPECT_EQ(Motion(), (std::vector<int16_t>{int16_t(facing ? 0x0200 : -0x0200), 0, 0x0400, 0x00C0}));
    EXPECT_EQ(P16(0xA2), 0x0044);
    EXPECT_EQ(P16(0xAA), 0x0022);
    EXPECT_EQ(P8(0x181), 1);
    EXPECT_EQ(P16(0xA4), 0x0123);
    ExpectAnimation(0x55, 1);
  }
}

}  // namespace specials_f9_motion_test

namespace specials_f9_motion_test {

// The airborne attack moves, then either lands into state 4 or steps its animation.
TEST_F(F9MotionTest, TheAirAttackFallsUntilItLandsIntoStateFour) {
  for (int32_t landed : {0, 1}) {
    SetUp();
    StubAll({addr::CurObj_AccelerateAndMove, addr::Player_EnterState4, addr::AnimationStep_Call});
    landed_ = landed;
    const auto before = Snapshot();
    Run(guest::F9_AirAttackFall);
    const uint32_t last = landed != 0 ? addr::Player_EnterState4 : addr::AnimationStep_Call;
    EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::CurObj_AccelerateAndMove, addr::CurObj_CheckLanding, last}));
    EXPECT_EQ(DescribeChanges(before.ChangesOutside({Registers(), Stack()})), "");
  }
}

// A ground attack's first sub-state: the animation of the stance (standing or stance 2) and the button kind,
// at the attack index, and the next sub-state.
TEST_F(F9MotionTest, TheGroundAttackStartsTheAnimationOfItsStanceAndKind) {
  struct Case {
    uint8_t stance, kind;
    uint16_t animation;
    vela::PPCFunc* routine = guest::F9_GroundAttackStartAnimation;
  };
  // The single-button attack's start takes animation 68 whatever the stance and kind.
  for (Case c : {Case{0, 0, 68}, Case{0, 2, 70}, Case{2, 0, 72}, Case{2, 2, 74},
                 Case{2, 2, 68, guest::F9_StartAttackAnimation}}) {
    SetUp();
    Stub(addr::Player_SetAnimation);
    SetP8(0x188, c.stance);
    SetP8(0x186, c.kind);
    SetP8(0x180, 5);
    SetP8(0x04, 0);
    arc().SetDL(1, 0xABCD0000u);
    arc().SetDL(0, 0x11223300u);
    const auto before = Snapshot();
    Run(c.routine);
    ASSERT_EQ(Called(), std::vector<uint32_t>{addr::Player_SetAnimation});
    EXPECT_EQ(Calls()[0].d[1], 0xABCD0000u | c.animation) << int(c.stance) << " " << int(c.kind);
    EXPECT_EQ(Calls()[0].d[0], 0x11223305u);
    EXPECT_EQ(P8(0x04), 2);
    EXPECT_EQ(DescribeChanges(before.ChangesOutside({PlayerBytes(0x04, 1), Registers(), Stack()})), "");
  }
}

}  // namespace specials_f9_motion_test

namespace specials_f9_motion_test {

// The ground attack's run: the last frame ends it before anything else; a repeat needs the enable, a cue frame
// and a press of the repeat button made this very frame; a guard or input change takes the press (the kick
// group's repeat dropping all but the directions and its group); otherwise the attack restarts at the index of
// the distance with the strength sound.
TEST_F(F9MotionTest, TheGroundAttackRunEndsRepeatsOrHandsOverThePress) {
  enum Outcome { kEnds, kSteps, kHandsOver, kRepeats };
  struct Case {
    uint16_t frame;
    uint8_t enable, bit;
    uint16_t now, before;
    int32_t guard;
    uint16_t distance, threshold;
    Outcome outcome;
    uint8_t index;
    uint16_t buttons_after;
  };
  for (Case c : {Case{0x8003, 1, 4, 0x0010, 0, 0, 5, 10, kEnds, 0x33, 0x0010},
                 Case{0x0000, 1, 4, 0x0010, 0, 0, 5, 10, kSteps, 0x33, 0x0010},
                 Case{0x0003, 0, 4, 0x0010, 0, 0, 5, 10, kSteps, 0x33, 0x0010},
                 Case{0x0003, 1, 4, 0x0010, 0x0010, 0, 5, 10, kSteps, 0x33, 0x0010},
                 Case{0x0003, 1, 8, 0x0010, 0, 0, 5, 10, kSteps, 0x33, 0x0010},
                 Case{0x0003, 1, 8, 0xF91F, 0, 1, 5, 10, kHandsOver, 0x33, 0x010F},
                 Case{0x0003, 1, 4, 0xF91F, 0, 1, 5, 10, kHandsOver, 0x33, 0xF91F},
                 Case{0x0003, 1, 4, 0x0010, 0, 0, 9, 10, kRepeats, 0x0A, 0x0010},
                 Case{0x0003, 1, 4, 0x0010, 0, 0, 10, 10, kRepeats, 0x0B, 0x0010},
                 Case{0x0003, 1, 8, 0x0100, 0, 0, 0, 0, kRepeats, 0x0B, 0x0100}}) {
    SetUp();
    StubAll({addr::Player_ResetByFrameFlag, addr::CurObj_StepAnimation, addr::CurObj_DispatchByte127,
             addr::SoundCmd_PlayStrengthSound, addr::Player_SetAnimation});
    const int32_t guard = c.guard;
    Answer(addr::Player_UpdateState127, guard);
    SetP16(0x14, c.frame);
    SetP8(0xB0, c.enable);
    SetP8(0xB1, 0x0A);
    SetP8(0xB2, 0x0B);
    SetP8(0xB3, c.bit);
    SetP16(0xB4, c.threshold);
    SetP16(0xB6, 68);
    SetP16(0x182, c.distance);
    SetP16(0x390, c.now);
    SetP16(0x392, c.before);
    SetP8(0x180, 0x33);
    SetP8(0x187, 4);
    SetP8(0x4A, 0x66);
    PutU16(kRam + 0x594, 3);
    arc().SetDL(1, 0x12340000u);
    const auto before = Snapshot();
    Run(guest::F9_AttackRunWithRepeat);
    const std::string label = std::to_string(int(c.outcome)) + "/" + std::to_string(c.now);
    std::vector<uint32_t> expected;
    switch (c.outcome) {
      case kEnds: expected = {addr::Player_ResetByFrameFlag}; break;
      case kSteps: expected = {addr::CurObj_StepAnimation}; break;
      case kHandsOver: expected = {addr::Player_UpdateState127, addr::CurObj_DispatchByte127}; break;
      case kRepeats:
        expected = {addr::Player_UpdateState127, addr::SoundCmd_PlayStrengthSound, addr::Player_SetAnimation};
        break;
    }
    ASSERT_EQ(Called(), expected) << label;
    EXPECT_EQ(P16(0x390), c.buttons_after) << label;
    EXPECT_EQ(P8(0x180), c.index) << label;
    const bool repeats = c.outcome == kRepeats;
    EXPECT_EQ(U16(kRam + 0x594), repeats ? 4 : 3);
    EXPECT_EQ(P8(0x4A), repeats ? 0 : 0x66);
    if (repeats) {
      EXPECT_EQ(Calls()[1].d[0] & 0xFF, 2u);
      EXPECT_EQ(Calls()[2].d[0] & 0xFF, c.index);
      EXPECT_EQ(Calls()[2].d[1], 0x12340000u | 68u);
    }
    EXPECT_EQ(DescribeChanges(before.ChangesOutside({PlayerBytes(0x390, 2), PlayerBytes(0x180, 1),
                                                     PlayerBytes(0x4A, 1), {kRam + 0x594, 2}, Registers(),
                                                     Stack()})),
              "");
  }
}

}  // namespace specials_f9_motion_test

namespace specials_f9_motion_test {

// Move 4's rise: a landing ends it in state 4, clearing the hit pause only without rule flag 25; in the air an
// edge stops the x motion and the contact takes the next state at once with the opponent's facing.
TEST_F(F9MotionTest, MoveFoursRiseEndsOnLandingOrStepsOnAtContact) {
  struct Case {
    int32_t landed;
    uint32_t rule;
    uint8_t edge, contact;
  };
  for (Case c : {Case{1, 0, 0, 0}, Case{1, 1, 0, 1}, Case{0, 0, 1, 0}, Case{0, 0, 0, 1}, Case{0, 0, 1, 1}}) {
    SetUp();
    StubAll({addr::F9_MoveWithVerticalSwing, addr::Player_EnterState4, addr::CurObj_StepAnimation});
    Stub(addr::RuleFlags_TestBit, [&c](vela::PPCContext& ctx, uint8_t*) { ctx.r3.u64 = c.rule; });
    landed_ = c.landed;
    SetP8(0x48, c.edge);
    SetP8(0x90, c.contact);
    SetP8(0x47, 5);
    SetP8(0x04, 2);
    SetP16(0x3C, 0x0300);
    SetP16(0x18, 9);
    PutU8(kOpponent + 0x12, 1);
    const auto before = Snapshot();
    Run(guest::F9_Move4Rise);
    const std::string label = std::to_string(c.landed) + std::to_string(c.edge) + std::to_string(c.contact);
    std::vector<uint32_t> expected{addr::F9_MoveWithVerticalSwing, addr::CurObj_CheckLanding};
    if (c.landed != 0) {
      expected.insert(expected.end(), {addr::RuleFlags_TestBit, addr::Player_EnterState4});
      ASSERT_EQ(Called(), expected) << label;
      EXPECT_EQ(Calls()[2].r3(), 25u);
      EXPECT_EQ(P8(0x47), c.rule != 0 ? 5 : 0);
      EXPECT_EQ(DescribeChanges(before.ChangesOutside({PlayerBytes(0x47, 1), Registers(), Stack()})), "");
      continue;
    }
    if (c.contact != 0) expected.push_back(addr::CurObj_StepAnimation);
    ASSERT_EQ(Called(), expected) << label;
    EXPECT_EQ(P16(0x3C), c.edge != 0 ? 0 : 0x0300) << label;
    EXPECT_EQ(P8(0x04), c.contact != 0 ? 4 : 2);
    EXPECT_EQ(P8(0xA9), c.contact != 0 ? 1 : 0);
    EXPECT_EQ(P16(0x18), c.contact != 0 ? 1 : 9);
    EXPECT_EQ(P8(0x47), c.contact != 0 ? 0 : 5);
    EXPECT_EQ(DescribeChanges(before.ChangesOutside({PlayerBytes(0x04, 1), PlayerBytes(0x18, 2), PlayerBytes(0x3C, 2),
                                                     PlayerBytes(0x47, 1), PlayerBytes(0xA9, 1), Registers(),
                                                     Stack()})),
              "");
  }
}

// Move 4 in the air: 5 pixels a frame by the stick (bit 1 first), a held lower-group button starts the air
// strike with the lowest button held, and a landing ends the move.
TEST_F(F9MotionTest, MoveFoursAirStateSteersStrikesAndLands) {
  struct Case {
    uint16_t buttons;
    int32_t landed;
    uint32_t x_after;
    int strike;  // -1: none
  };
  for (Case c : {Case{0x0000, 0, 0x00640000u, -1}, Case{0x0003, 0, 0x005F0000u, -1}, Case{0x0001, 1, 0x00690000u, -1},
                 Case{0x0070, 0, 0x00640000u, 6}, Case{0x0060, 0, 0x00640000u, 7}, Case{0x0040, 1, 0x00640000u, 8}}) {
    SetUp();
    StubAll({addr::CurObj_StepAnimation, addr::Player_SetAnimation, addr::Player_EnterState4});
    const int32_t landed = c.landed;
    Answer(addr::F9_FallStopAtEdge, landed);
    PutU32(kPlayer + 0x08, 0x00640000u);
    SetP16(0x390, c.buttons);
    SetP8(0x05, 2);
    PutU16(kRam + 0x594, 7);
    const auto before = Snapshot();
    Run(guest::F9_Move4AirControl);
    const std::string label = std::to_string(c.buttons);
    std::vector<uint32_t> expected{addr::CurObj_StepAnimation};
    if (c.strike >= 0) expected.push_back(addr::Player_SetAnimation);
    expected.push_back(addr::F9_FallStopAtEdge);
    if (c.landed != 0) expected.push_back(addr::Player_EnterState4);
    ASSERT_EQ(Called(), expected) << label;
    EXPECT_EQ(U32(kPlayer + 0x08), c.x_after) << label;
    EXPECT_EQ(P8(0x05), c.strike >= 0 ? 4 : 2);
    EXPECT_EQ(U16(kRam + 0x594), c.strike >= 0 ? 8 : 7);
    if (c.strike >= 0) {
      EXPECT_EQ(Calls()[1].d[0], uint32_t(c.strike)) << label;
      EXPECT_EQ(Calls()[1].d[1] & 0xFFFF, 0x56u);
    }
    EXPECT_EQ(DescribeChanges(before.ChangesOutside(
                  {PlayerBytes(0x05, 1), PlayerBytes(0x08, 4), {kRam + 0x594, 2}, Registers(), Stack()})),
              "");
  }
}

}  // namespace specials_f9_motion_test

namespace specials_f9_motion_test {

// Move 4's leap decision: it waits for the end of the rise animation, then sets up the high leap (height 64 or
// more, contact bit 7 clear, the opponent's +0x123 clear) or the low one, with the direction and motion words
// the band, the stick, chance and the opponent's facing at contact choose.
TEST_F(F9MotionTest, MoveFoursLeapDecisionChoosesTheLeapItsDirectionAndMotion) {
  struct Case {
    uint16_t frame, y;
    uint8_t contact, opponent_blocks, facing_before;
    int32_t band;
    uint16_t stick, random;
    uint8_t a9;
    bool random_drawn;
    uint8_t facing, kind;
    std::vector<int16_t> motion;  // vx, ax, vy, ay
    uint32_t d0;
  };
  const std::vector<int16_t> high{0x0680, 0x004E, 0x0800, 0x0080}, high_away{-0x0680, -0x004E, 0x0800, 0x0080};
  const std::vector<int16_t> flat_away{-0x0900, -0x0050, 0x0800, 0x0080};
  const std::vector<int16_t> low{0x0380, 0x0005, 0x0500, 0x0048}, low_away{-0x0380, 0x0005, 0x0500, 0x0048};
  const std::vector<Case> cases{
      {0x8001, 64, 0, 0, 1, 0, 0, 0, 5, false, 0, 2, high, 4},          // left band: toward growing x
      {0x8001, 64, 0, 0, 0, 1, 0, 0, 5, false, 1, 2, high_away, 4},     // right band
      {0x8001, 64, 0, 0, 0, -1, 0, 0x12, 5, true, 1, 2, high_away, 4},  // middle, even byte
      {0x8001, 64, 0, 0, 0, -1, 0, 0x13, 5, true, 0, 2, high, 4},       // middle, odd byte
      {0x8001, 64, 0, 0, 0, 0, 3, 0, 1, false, 1, 2, flat_away, 4},     // both directions: 1; same facing: flatter
      {0x8001, 63, 0, 0, 0, 0, 0, 0x12, 5, true, 1, 0, low_away, 12},   // too low: the low leap, even byte
      {0x8001, 80, 0x80, 0, 0, 0, 0, 0x13, 5, true, 0, 0, low, 12},     // contact bit 7
      {0x8001, 80, 0, 1, 0, 0, 1, 0, 5, false, 0, 0, low, 12},          // the opponent forbids it; stick bit 0
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    SetUp();
    StubAll({addr::CurObj_StepAnimation, addr::Player_SetAnimation});
    const int32_t band = c.band;
    Stub(addr::CurObj_ClassifyScreenX, [band](vela::PPCContext&, uint8_t* b) {
      guest::Arc(b).SetDL(0, uint32_t(band));
      guest::Arc(b).SetFR(band);
    });
    random_ = c.random;
    SetP16(0x14, c.frame);
    SetP16(0x0C, c.y);
    SetP8(0x90, c.contact);
    PutU8(kOpponent + 0x123, c.opponent_blocks);
    SetP8(0x12, c.facing_before);
    SetP16(0x390, c.stick);
    SetP8(0xA9, c.a9);
    SetP8(0x97, 1);
    SetP8(0x04, 2);
    SetP8(0x05, 6);
    SetP8(0xA7, 0x77);
    arc().SetDL(0, 0xAB000000u);
    const auto before = Snapshot();
    Run(guest::F9_Move4LeapDecision);
    const bool is_high = c.kind == 2;
    std::vector<uint32_t> expected;
    if (is_high) expected.push_back(addr::CurObj_ClassifyScreenX);
    if (c.random_drawn) expected.push_back(addr::Arcade_RandomByte);
    expected.push_back(addr::Player_SetAnimation);
    ASSERT_EQ(Called(), expected) << i;
    EXPECT_EQ(P8(0x12), c.facing) << i;
    EXPECT_EQ(P8(0xA7), c.kind) << i;
    EXPECT_EQ(Motion(), c.motion) << i;
    EXPECT_EQ(P8(0x04), 4);
    EXPECT_EQ(P8(0x05), 0);
    const auto& animation = Calls().back();
    EXPECT_EQ(animation.d[1] & 0xFFFF, 0x56u);
    EXPECT_EQ(is_high ? animation.d[0] & 0xFF : animation.d[0], c.d0) << i;
    EXPECT_EQ(DescribeChanges(before.ChangesOutside({PlayerBytes(0x04, 2), PlayerBytes(0x12, 1), PlayerBytes(0x3C, 8),
                                                     PlayerBytes(0xA7, 1), Registers(), Stack()})),
              "");
  }
  // Before the last frame of the rise it only steps the animation.
  SetUp();
  Stub(addr::CurObj_StepAnimation);
  SetP16(0x14, 0x0001);
  SetP8(0x04, 2);
  const auto before = Snapshot();
  Run(guest::F9_Move4LeapDecision);
  EXPECT_EQ(Called(), std::vector<uint32_t>{addr::CurObj_StepAnimation});
  EXPECT_EQ(DescribeChanges(before.ChangesOutside({Registers(), Stack()})), "");
}

}  // namespace specials_f9_motion_test

namespace specials_f9_motion_test {

// Move 6's descent: 24 above the ground starts the landing strike of the strength facing the opponent's side,
// 25 keeps falling; the first cue frame turns the player once, 24 pixels toward the new facing.
TEST_F(F9MotionTest, MoveSixsDescentStrikesNearTheGroundAndTurnsOnce) {
  struct Case {
    uint16_t y;
    uint8_t cue, turned, facing;
    bool strikes;
    uint8_t facing_after;
    uint16_t x_after;
  };
  for (Case c : {Case{124, 1, 0, 0, true, 1, 200}, Case{110, 0, 0, 0, true, 1, 200},
                 Case{125, 1, 0, 0, false, 1, 224}, Case{125, 1, 0, 1, false, 0, 176},
                 Case{125, 1, 1, 0, false, 0, 200}, Case{125, 0, 0, 0, false, 0, 200}}) {
    SetUp();
    StubAll({addr::F9_Move6FlightStep, addr::CurObj_StepAnimation, addr::Player_SetAnimation});
    PutU16(kRam + 0x48E, 100);
    SetP16(0x0C, c.y);
    SetP16(0x08, 200);
    SetP8(0x15, c.cue);
    SetP8(0xC3, c.turned);
    SetP8(0x12, c.facing);
    SetP8(0x1BE, 1);
    SetP8(0xAF, 4);
    SetP8(0x04, 2);
    SetP8(0x05, 3);
    arc().SetDL(0, 0xAB000000u);
    const auto before = Snapshot();
    Run(guest::F9_Move6Descent);
    const std::string label = std::to_string(c.y) + "/" + std::to_string(c.facing);
    if (c.strikes) {
      ASSERT_EQ(Called(), (std::vector<uint32_t>{addr::F9_Move6FlightStep, addr::Player_SetAnimation})) << label;
      EXPECT_EQ(Calls()[1].d[0], 0xAB000008u);
      EXPECT_EQ(Calls()[1].d[1] & 0xFFFF, 0x5Au);
      EXPECT_EQ(P8(0x04), 4);
      EXPECT_EQ(P8(0x05), 0);
    } else {
      ASSERT_EQ(Called(), (std::vector<uint32_t>{addr::F9_Move6FlightStep, addr::CurObj_StepAnimation})) << label;
      EXPECT_EQ(P8(0xC3), c.turned != 0 || c.cue != 0 ? 1 : 0);
    }
    EXPECT_EQ(P8(0x12), c.facing_after) << label;
    EXPECT_EQ(P16(0x08), c.x_after) << label;
    EXPECT_EQ(DescribeChanges(before.ChangesOutside({PlayerBytes(0x04, 2), PlayerBytes(0x08, 2), PlayerBytes(0x12, 1),
                                                     PlayerBytes(0xC3, 1), Registers(), Stack()})),
              "");
  }
}

// Move 6's cue step goes on to the descent in the same frame once a frame has no cue.
TEST_F(F9MotionTest, MoveSixsCueStepStartsTheDescentOnAFrameWithoutCue) {
  for (uint8_t cue : {1, 0}) {
    SetUp();
    StubAll({addr::CurObj_StepAnimation, addr::F9_Move6Descent});
    SetP8(0x15, cue);
    SetP8(0x04, 2);
    SetP8(0x05, 3);
    const auto before = Snapshot();
    Run(guest::F9_Move6CueStep);
    if (cue != 0) {
      EXPECT_EQ(Called(), std::vector<uint32_t>{addr::CurObj_StepAnimation});
      EXPECT_EQ(P8(0x04), 2);
    } else {
      EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::CurObj_StepAnimation, addr::F9_Move6Descent}));
      EXPECT_EQ(P8(0x04), 4);
      EXPECT_EQ(P8(0x05), 0);
    }
    EXPECT_EQ(DescribeChanges(before.ChangesOutside({PlayerBytes(0x04, 2), Registers(), Stack()})), "");
  }
}

// Move 0's sound step plays the side sound pair on the side away from the facing, then the leap at once; move
// 2's jump start starts the jump animation of its strength, then the launch at once.
TEST_F(F9MotionTest, MovesZeroAndTwoStepOnIntoTheirNextStateInTheSameFrame) {
  for (uint8_t facing : {0, 1}) {
    SetUp();
    StubAll({addr::SoundCmd_PlaySideVariant, addr::F9_Move0Leap});
    SetP8(0x12, facing);
    SetP8(0x04, 2);
    arc().SetDL(3, 0x77770000u);
    const auto before = Snapshot();
    Run(guest::F9_Move0SoundStep);
    ASSERT_EQ(Called(), (std::vector<uint32_t>{addr::SoundCmd_PlaySideVariant, addr::F9_Move0Leap}));
    EXPECT_EQ(Calls()[0].d[0] & 0xFF, uint32_t(facing ^ 1));
    EXPECT_EQ(Calls()[0].d[1], 0x018E018Du);
    EXPECT_EQ(Calls()[0].d[3], 0x77770050u);
    EXPECT_EQ(P8(0x04), 4);
    EXPECT_EQ(DescribeChanges(before.ChangesOutside({PlayerBytes(0x04, 1), Registers(), Stack()})), "");
  }
  SetUp();
  StubAll({addr::Player_SetAnimation, addr::F9_Move2Launch});
  SetP8(0x8E, 2);
  SetP8(0x04, 0);
  arc().SetDL(1, 0x12340000u);
  const auto before = Snapshot();
  Run(guest::F9_Move2JumpStart);
  ASSERT_EQ(Called(), (std::vector<uint32_t>{addr::Player_SetAnimation, addr::F9_Move2Launch}));
  EXPECT_EQ(Calls()[0].d[0] & 0xFF, 2u);
  EXPECT_EQ(Calls()[0].d[1], 0x12340058u);
  EXPECT_EQ(P8(0x04), 2);
  EXPECT_EQ(DescribeChanges(before.ChangesOutside({PlayerBytes(0x04, 1), Registers(), Stack()})), "");
}

}  // namespace specials_f9_motion_test

namespace specials_f9_motion_test {

// Move 6 in the air: a landing ends it; the follow-up window counts down and a new press in it (its last frame
// too) starts the strike by the lowest button held now, toward the opponent's side.
TEST_F(F9MotionTest, MoveSixsAirStateLandsOrStartsTheFollowUpInItsWindow) {
  struct Case {
    int32_t landed;
    uint8_t window;
    int32_t pressed;
    uint16_t held;
    uint8_t side;
    int strike;  // -1: none
  };
  for (Case c : {Case{1, 5, 1, 0x0010, 1, -1}, Case{0, 0, 1, 0x0010, 1, -1}, Case{0, 1, 0, 0x0010, 1, -1},
                 Case{0, 1, 1, 0x0050, 1, 3}, Case{0, 4, 1, 0x0060, 0, 4}, Case{0, 4, 1, 0x0040, 1, 5}}) {
    SetUp();
    StubAll({addr::F9_MoveWithVerticalSwing, addr::CurObj_StepAnimation, addr::Player_EnterState4,
             addr::CurObj_StopXAtFacingEdge, addr::Player_SetAnimation});
    landed_ = c.landed;
    const int32_t pressed = c.pressed;
    Answer(addr::Player_TestNewPress, pressed);
    SetP8(0xC2, c.window);
    SetP16(0x390, c.held);
    SetP8(0x1BE, c.side);
    SetP8(0x12, 0x55);
    SetP8(0x04, 2);
    const auto before = Snapshot();
    Run(guest::F9_Move6AirFollowUp);
    const std::string label = std::to_string(c.window) + "/" + std::to_string(c.held);
    std::vector<uint32_t> expected{addr::F9_MoveWithVerticalSwing, addr::CurObj_StepAnimation,
                                   addr::CurObj_CheckLanding};
    if (c.landed != 0) {
      expected.push_back(addr::Player_EnterState4);
    } else {
      expected.push_back(addr::CurObj_StopXAtFacingEdge);
      if (c.window != 0) expected.push_back(addr::Player_TestNewPress);
      if (c.strike >= 0) expected.push_back(addr::Player_SetAnimation);
    }
    ASSERT_EQ(Called(), expected) << label;
    EXPECT_EQ(P8(0xC2), c.landed == 0 && c.window != 0 ? c.window - 1 : c.window) << label;
    if (c.window != 0 && c.landed == 0) EXPECT_EQ(CallsTo(addr::Player_TestNewPress)[0].d[1] & 0xFFFF, 0x70u);
    if (c.strike >= 0) {
      EXPECT_EQ(Calls().back().d[0], uint32_t(c.strike)) << label;
      EXPECT_EQ(Calls().back().d[1] & 0xFFFF, 0x5Au);
      EXPECT_EQ(P8(0x04), 4);
      EXPECT_EQ(P8(0x12), c.side);
      const bool toward_falling_x = c.side == 0;
      EXPECT_EQ(Motion(), (std::vector<int16_t>{int16_t(toward_falling_x ? -0x0800 : 0x0800),
                                                int16_t(toward_falling_x ? -0x00E0 : 0x00E0), 0x0580, 0x0040}));
    }
    EXPECT_EQ(DescribeChanges(before.ChangesOutside({PlayerBytes(0x04, 1), PlayerBytes(0x12, 1), PlayerBytes(0x3C, 8),
                                                     PlayerBytes(0xC2, 1), Registers(), Stack()})),
              "");
    if (c.strike < 0) EXPECT_EQ(P8(0x12), 0x55);
  }
}

}  // namespace specials_f9_motion_test
