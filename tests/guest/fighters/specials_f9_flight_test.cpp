// Fighter file F9's flights: move 4's start and aim, the flight to the apex, the wall stop, the falls, the
// steered air step, the air attack's follow-up and the landing bounce; move 6's aim, flight step and ground
// approach; move 0's rise, hover and fall; move 2's launch.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "guest/core/arc.h"
#include "guest/fighters/specials/routines.h"
#include "tests/guest/fighters/specials_test_support.h"

namespace specials_f9_flight_test {

namespace addr = guest::addr;
using pugil::testing::SpecialsTest;

class F9FlightTest : public SpecialsTest {
 protected:
  void SetUp() override {
    SpecialsTest::SetUp();
    StubAll({addr::Player_EnterState4, addr::AnimationStep_Call});
    rule_bit_ = 0;
    Stub(addr::RuleFlags_TestBit, [this](vela::PPCContext& c, uint8_t*) {
      rule_asked_ = uint32_t(c.r3.u64);
      c.r3.u64 = uint64_t(rule_bit_);
    });
  }
  // The opponent at (x, y), with fighter id `id`, airborne or not, its frame flag set or not.
  void PutOpponentAt(uint16_t x, uint16_t y, uint8_t id, uint8_t airborne, uint8_t frame_flag) {
    PutU16(kOpponent + 0x08, x);
    PutU16(kOpponent + 0x0C, y);
    PutU8(kOpponent + 0x39D, id);
    PutU8(kOpponent + 0x181, airborne);
    PutU32(kOpponent + 0x1C, kFrame);
    PutU8(kFrame + 0x12, frame_flag);
  }
  uint32_t X32() const { return U32(kPlayer + 0x08); }
  int32_t rule_bit_ = 0;
  uint32_t rule_asked_ = 0;
};

// Move 4's start counts the hit pause out without the version flag (going on in the frame it runs out), then
// starts animation 86 of the strength and aims.
TEST_F(F9FlightTest, MoveFourStartsAfterTheHitPause) {
  struct Case {
    uint8_t version, pause;
    bool starts;
    uint8_t pause_after, copy_after;
  };
  for (Case c : {Case{0, 0, true, 0, 0xEE}, Case{0, 1, true, 0, 0xEE}, Case{0, 3, false, 2, 2},
                 Case{1, 3, true, 3, 0xEE}}) {
    SetUp();
    Stub(addr::F9_Move4AimAtOpponent);
    SetP8(0x3B6, c.version);
    SetP8(0x47, c.pause);
    SetP8(0xA6, 0xEE);
    SetP8(0x97, 2);
    ClearCalls();
    Run(guest::F9_Move4Start);
    const std::string label = std::to_string(c.version) + "/" + std::to_string(c.pause);
    EXPECT_EQ(P8(0x47), c.pause_after) << label;
    EXPECT_EQ(P8(0xA6), c.copy_after) << label;
    if (c.starts) {
      ASSERT_EQ(Called(), (std::vector<uint32_t>{addr::Player_SetAnimation, addr::F9_Move4AimAtOpponent})) << label;
      EXPECT_EQ(Calls()[0].d[0] & 0xFF, 2u);
      EXPECT_EQ(Calls()[0].d[1] & 0xFFFF, 86u);
      EXPECT_EQ(P8(0x04), 2);
    } else {
      EXPECT_TRUE(Called().empty()) << label;
      EXPECT_EQ(P8(0x04), 0);
    }
  }
}

// The aim: the x speed covers the distance in 32 frames (wrapping in 16 bits), the y speed reaches the
// opponent's body point of its state's table, no more than 144 above and never downward.
TEST_F(F9FlightTest, MoveFourAimsAtTheOpponentsBodyPoint) {
  struct Case {
    uint16_t opponent_x, opponent_y;
    uint8_t airborne, frame_flag;
    uint16_t vx, vy;
  };
  // Player at x 100, y 0; fighter id 3; heights 10 (airborne), 20 (frame flag), 30 (otherwise).
  for (Case c : {Case{300, 0, 1, 0, 1600, 80}, Case{300, 0, 0, 1, 1600, 160}, Case{300, 0, 0, 0, 1600, 240},
                 Case{300, 200, 0, 0, 1600, 0x0480}, Case{300, 114, 0, 0, 1600, 0x0480},
                 Case{300, 113, 0, 0, 1600, 143 * 8}, Case{50, 0xFF00, 0, 0, uint16_t(-400), 0x0480},
                 Case{uint16_t(100 + 4096), 0, 0, 0, 0x8000, 240}}) {
    SetUp();
    PutU16(0x83A30024u + 6, 10);
    PutU16(0x83A30004u + 6, 20);
    PutU16(0x83A2FFE4u + 6, 30);
    PutOpponentAt(c.opponent_x, c.opponent_y, 3, c.airborne, c.frame_flag);
    SetP16(0x08, 100);
    SetP16(0x0C, 0);
    SetP8(0x04, 2);
    for (uint32_t b : {0x90u, 0xA7u, 0xA8u}) SetP8(b, 5);
    const auto before = Snapshot();
    ClearCalls();
    Run(guest::F9_Move4AimAtOpponent);
    const std::string label = std::to_string(c.opponent_x) + "/" + std::to_string(c.opponent_y);
    EXPECT_EQ(P16(0x3C), c.vx) << label;
    EXPECT_EQ(P16(0x3E), c.vy) << label;
    EXPECT_EQ(P16(0x42), 0x0400);
    EXPECT_EQ(P8(0x04), 4);
    EXPECT_EQ(P8(0x90) | P8(0xA7) | P8(0xA8), 0);
    EXPECT_TRUE(Calls().empty());
    EXPECT_EQ(DescribeChanges(before.ChangesOutside({PlayerBytes(0x04, 1), PlayerBytes(0x3C, 4),
                                                     PlayerBytes(0x42, 2), PlayerBytes(0x90, 1),
                                                     PlayerBytes(0xA7, 2), Registers(), Stack()})),
              "");
  }
}

// The flight to the apex: a landing ends the move; in the air the faced edge stops the x speed and the
// turned swing opens the 29-frame follow-up window.
TEST_F(F9FlightTest, TheFlightToTheApexOpensTheFollowUpWindow) {
  struct Case {
    int32_t landed;
    uint8_t phase;
  };
  for (Case c : {Case{1, 1}, Case{0, 0}, Case{0, 1}}) {
    SetUp();
    StubAll({addr::F9_MoveWithVerticalSwing, addr::CurObj_StopXAtFacingEdge});
    landed_ = c.landed;
    SetP8(0xA8, c.phase);
    SetP8(0x04, 4);
    ClearCalls();
    Run(guest::F9_FlightToApex);
    std::vector<uint32_t> expected{addr::F9_MoveWithVerticalSwing, addr::CurObj_StepAnimation,
                                   addr::CurObj_CheckLanding};
    expected.push_back(c.landed ? addr::Player_EnterState4 : addr::CurObj_StopXAtFacingEdge);
    EXPECT_EQ(Called(), expected);
    const bool opens = !c.landed && c.phase != 0;
    EXPECT_EQ(P8(0x04), opens ? 6 : 4);
    EXPECT_EQ(P8(0xC2), opens ? 29 : 0);
  }
  EXPECT_EQ(addr::F9_Move6RiseStep, addr::F9_FlightToApex);
}

// The wall stop: the landing ends the move (keeping the hit pause under rule bit 25); either contact byte of
// the faced side stops the x speed; a cued frame takes the next sub-state instead of stepping.
TEST_F(F9FlightTest, TheWallStopFliesOnVerticallyAgainstEitherContact) {
  for (int32_t rule : {0, 1}) {
    SetUp();
    Stub(addr::F9_MoveWithVerticalSwing);
    landed_ = 1;
    rule_bit_ = rule;
    SetP8(0x47, 7);
    ClearCalls();
    Run(guest::F9_FlightWallStop);
    EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::F9_MoveWithVerticalSwing, addr::CurObj_CheckLanding,
                                               addr::RuleFlags_TestBit, addr::Player_EnterState4}));
    EXPECT_EQ(rule_asked_, 25u);
    EXPECT_EQ(P8(0x47), rule ? 7 : 0);
  }
  struct Case {
    uint8_t facing, wall, edge, cue;
    bool stops;
  };
  for (Case c : {Case{0, 1, 0, 0, true}, Case{0, 0, 1, 0, true}, Case{1, 0, 2, 1, true}, Case{1, 1, 1, 0, false},
                 Case{0, 2, 0, 1, false}}) {
    SetUp();
    Stub(addr::F9_MoveWithVerticalSwing);
    SetP8(0x12, c.facing);
    SetP8(0x48, c.wall);
    SetP8(0x5B, c.edge);
    SetP8(0x15, c.cue);
    SetP8(0x04, 4);
    PutMotion(0x0300, 0, 0x0100, 0);
    ClearCalls();
    Run(guest::F9_FlightWallStop);
    EXPECT_EQ(P16(0x3C), c.stops ? 0 : 0x0300);
    EXPECT_EQ(P16(0x3E), 0x0100);
    EXPECT_EQ(P8(0x04), c.cue ? 6 : 4);
    EXPECT_EQ(Count(addr::CurObj_StepAnimation), c.cue ? 0u : 1u);
  }
}

TEST_F(F9FlightTest, TheFallEndsAtTheLanding) {
  for (int32_t landed : {0, 1}) {
    SetUp();
    Stub(addr::F9_FallStopAtEdge, [&](vela::PPCContext&, uint8_t* b) { guest::Arc(b).SetFR(landed); });
    ClearCalls();
    Run(guest::F9_StepUntilLanded);
    std::vector<uint32_t> expected{addr::CurObj_StepAnimation, addr::F9_FallStopAtEdge};
    if (landed) expected.push_back(addr::Player_EnterState4);
    EXPECT_EQ(Called(), expected);
  }
}

// The steered air step: 5 pixels by the stick (bit 0x0002 first), the wall stops the x speed, the landing is
// tested only while falling and keeps the hit pause only under rule bit 25.
TEST_F(F9FlightTest, TheSteeredAirStepLandsOnlyWhileFalling) {
  struct Case {
    uint16_t buttons;
    uint32_t x_after;
  };
  for (Case c : {Case{0x0000, 0x00640000u}, Case{0x0001, 0x00690000u}, Case{0x0002, 0x005F0000u},
                 Case{0x0003, 0x005F0000u}}) {
    SetUp();
    PutU32(kPlayer + 0x08, 0x00640000u);
    SetP16(0x390, c.buttons);
    PutMotion(0x0100, 0, 0x0100, 0);
    ClearCalls();
    Run(guest::F9_SteerInAir);
    EXPECT_EQ(X32(), c.x_after) << c.buttons;
    EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::CurObj_AccelerateAndMove, addr::CurObj_StepAnimation}));
  }
  struct Fall {
    int16_t vy;
    int32_t landed, rule;
    uint8_t wall;
    std::vector<uint32_t> calls;
    uint8_t pause;
  };
  const auto move = addr::CurObj_AccelerateAndMove, step = addr::CurObj_StepAnimation,
             land = addr::CurObj_CheckLanding;
  for (const Fall& f : {Fall{0, 1, 0, 0, {move, step}, 9}, Fall{-1, 0, 0, 1, {move, land, step}, 9},
                        Fall{-1, 1, 0, 0, {move, land, addr::RuleFlags_TestBit, addr::Player_EnterState4}, 0},
                        Fall{-1, 1, 1, 0, {move, land, addr::RuleFlags_TestBit, addr::Player_EnterState4}, 9}}) {
    SetUp();
    PutMotion(0x0200, 0, f.vy, 0);
    landed_ = f.landed;
    rule_bit_ = f.rule;
    SetP8(0x48, f.wall);
    SetP8(0x47, 9);
    ClearCalls();
    Run(guest::F9_SteerInAir);
    EXPECT_EQ(Called(), f.calls) << f.vy << f.landed;
    EXPECT_EQ(P8(0x47), f.pause);
    EXPECT_EQ(P16(0x3C), f.wall ? 0 : 0x0200);
  }
}

// The air attack's follow-up: on a cued frame a new press of 0x0020 starts sub-index 6 of animation 76; a held
// button, another button or an uncued frame only steps the animation; a landing ends the attack.
TEST_F(F9FlightTest, TheAirAttackFollowsUpOnANewPressOnACuedFrame) {
  struct Case {
    uint8_t cue;
    uint16_t now, before;
    bool follows;
  };
  for (Case c : {Case{1, 0x0020, 0x0000, true}, Case{1, 0x0030, 0x0010, true}, Case{1, 0x0020, 0x0020, false},
                 Case{1, 0x0010, 0x0000, false}, Case{0, 0x0020, 0x0000, false}}) {
    SetUp();
    SetP8(0x15, c.cue);
    SetP16(0x390, c.now);
    SetP16(0x392, c.before);
    SetP8(0x04, 2);
    ClearCalls();
    Run(guest::F9_AirAttackFollowUp);
    if (c.follows) {
      EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::CurObj_AccelerateAndMove, addr::CurObj_CheckLanding,
                                                 addr::Player_SetAnimation}));
      ExpectAnimation(76, 6);
      EXPECT_EQ(P8(0x04), 4);
    } else {
      EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::CurObj_AccelerateAndMove, addr::CurObj_CheckLanding,
                                                 addr::AnimationStep_Call}));
      EXPECT_EQ(P8(0x04), 2);
    }
  }
  SetUp();
  landed_ = 1;
  ClearCalls();
  Run(guest::F9_AirAttackFollowUp);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::CurObj_AccelerateAndMove, addr::CurObj_CheckLanding,
                                             addr::Player_EnterState4}));
}

// The bounce: only a landing while falling bounces (mirrored for facing 0) with the strength-2 sound and the
// next frame at once; rising never tests the landing.
TEST_F(F9FlightTest, TheLandingBouncesOnlyWhileFalling) {
  Stub(addr::F9_StepUnlessMarkerAndMove);
  PutMotion(0, 0, 0x0100, 0);
  landed_ = 1;
  ClearCalls();
  Run(guest::F9_LandAndBounce);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::F9_StepUnlessMarkerAndMove}));
  PutMotion(0, 0, -0x0100, 0);
  landed_ = 0;
  ClearCalls();
  Run(guest::F9_LandAndBounce);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::CurObj_CheckLanding, addr::F9_StepUnlessMarkerAndMove}));
  for (uint8_t facing : {0, 1}) {
    SetUp();
    Stub(addr::F9_StepUnlessMarkerAndMove);
    PutMotion(0, 0, -0x0100, 0);
    SetP8(0x12, facing);
    SetP8(0x04, 4);
    SetP16(0x18, 6);
    landed_ = 1;
    ClearCalls();
    Run(guest::F9_LandAndBounce);
    EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::CurObj_CheckLanding, addr::SoundCmd_PlayStrengthSound,
                                               addr::CurObj_StepAnimation}));
    EXPECT_EQ(Calls()[1].d[0], 2u);
    const int16_t sign = facing ? 1 : -1;
    EXPECT_EQ(Motion(), (std::vector<int16_t>{int16_t(sign * 0x0A00), int16_t(sign * -0x0010), 0x0200, 0x0030}));
    EXPECT_EQ(P16(0x18), 1);
    EXPECT_EQ(P8(0x04), 6);
  }
}

// Move 6's aim: the target beside the opponent by the recorded direction (mirrored for facing 0) reached in
// 32 frames, the body point of the opponent's state no more than 144 above, gravity 4, the leap animation.
TEST_F(F9FlightTest, MoveSixAimsBesideTheOpponent) {
  struct Case {
    uint8_t direction, facing, airborne, frame_flag;
    uint16_t opponent_y;
    uint16_t vx, vy;
  };
  // Offsets by direction 0..3: 0, 40, -40, 16; heights for id 2: 11 (airborne), 22 (flag), 33 (otherwise).
  for (Case c : {Case{0, 1, 0, 0, 0, 1600, 33 * 8}, Case{1, 1, 0, 0, 0, 1920, 33 * 8},
                 Case{1, 0, 0, 0, 0, 1280, 33 * 8}, Case{3, 1, 1, 0, 0, 1728, 11 * 8},
                 Case{2, 1, 0, 1, 200, 1280, 144 * 8}, Case{0, 1, 0, 1, 0xFF00, 1600, 144 * 8},
                 Case{0, 0, 0, 1, 10, 1600, 32 * 8}}) {
    SetUp();
    PutWords(0x83A2FF58u, {0x00000028u, 0xFFD80010u});
    PutU16(0x83A2FF38u + 4, 11);
    PutU16(0x83A2FF18u + 4, 22);
    PutU16(0x83A2FEF8u + 4, 33);
    PutOpponentAt(300, c.opponent_y, 2, c.airborne, c.frame_flag);
    SetP16(0x08, 100);
    SetP16(0x0C, 0);
    SetP8(0xC0, c.direction);
    SetP8(0x12, c.facing);
    SetP8(0xAF, 4);
    for (uint32_t b : {0x90u, 0xA7u, 0xA8u, 0xC3u}) SetP8(b, 5);
    PutMotion(7, 7, 7, 7);
    ClearCalls();
    Run(guest::F9_Move6Aim);
    const std::string label = std::to_string(c.direction) + "/" + std::to_string(c.facing);
    EXPECT_EQ(Motion(), (std::vector<int16_t>{int16_t(c.vx), 0, int16_t(c.vy), 4})) << label;
    EXPECT_EQ(P8(0x90) | P8(0xA7) | P8(0xA8) | P8(0xC3), 0);
    EXPECT_EQ(P8(0x04), 2);
    ExpectAnimation(90, 2);
  }
}

// The flight step: rising until the apex, then 8 frames of braking to a stop, then steered 5 pixels a frame
// (both bits cancel); the stick is ignored before the steering phase.
TEST_F(F9FlightTest, MoveSixsFlightRisesBrakesThenSteers) {
  PutU32(kPlayer + 0x08, 0x00640000u);
  SetP16(0x390, 0x0001);
  SetP8(0x05, 0);
  PutMotion(0x0400, 0, 0x0010, 0);
  ClearCalls();
  Run(guest::F9_Move6FlightStep);
  EXPECT_EQ(P8(0x05), 0);
  EXPECT_EQ(X32(), 0x00640000u);
  PutMotion(0x0400, 0, -1, 0);
  ClearCalls();
  Run(guest::F9_Move6FlightStep);
  EXPECT_EQ(P8(0x05), 2);
  EXPECT_EQ(P8(0x1A), 8);
  EXPECT_EQ(P16(0x40), 0x0080);
  for (int frame = 0; frame < 7; ++frame) Run(guest::F9_Move6FlightStep);
  EXPECT_EQ(P8(0x05), 2);
  EXPECT_EQ(P8(0x1A), 1);
  EXPECT_EQ(X32(), 0x00640000u);
  ClearCalls();
  Run(guest::F9_Move6FlightStep);
  EXPECT_EQ(P8(0x05), 0xFE);
  EXPECT_EQ(P16(0x3C), 0);
  EXPECT_EQ(P16(0x40), 0);
  EXPECT_EQ(Count(addr::CurObj_AccelerateAndMove), 1u);
  struct Case {
    uint16_t buttons;
    uint32_t x;
  };
  for (Case c : {Case{0x0001, 0x00690000u}, Case{0x0002, 0x005F0000u}, Case{0x0003, 0x00640000u},
                 Case{0x0000, 0x00640000u}}) {
    PutU32(kPlayer + 0x08, 0x00640000u);
    SetP16(0x390, c.buttons);
    ClearCalls();
    Run(guest::F9_Move6FlightStep);
    EXPECT_EQ(X32(), c.x) << c.buttons;
    EXPECT_EQ(P8(0x05), 0xFE);
  }
  // A negative x speed brakes with an arithmetic shift.
  SetUp();
  PutMotion(-0x0400, 0, -1, 0);
  ClearCalls();
  Run(guest::F9_Move6FlightStep);
  EXPECT_EQ(S16(kPlayer + 0x40), -0x0080);
}

// The ground approach: switches at once while still rising, or falling within 24 pixels of the ground.
TEST_F(F9FlightTest, MoveSixApproachesTheGround) {
  struct Case {
    int16_t vy;
    uint16_t y;
    bool switches;
  };
  for (Case c : {Case{0, 500, true}, Case{0x0100, 500, true}, Case{-1, 124, true}, Case{-1, 125, false},
                 Case{-1, 50, true}}) {
    SetUp();
    PutU16(kRam + 0x48E, 100);
    PutMotion(0, 0, c.vy, 0);
    SetP16(0x0C, c.y);
    SetP8(0x12, 0);
    SetP8(0x1BE, 1);
    SetP8(0xAF, 2);
    SetP8(0x04, 4);
    ClearCalls();
    Run(guest::F9_Move6GroundApproach);
    const std::string label = std::to_string(c.vy) + "/" + std::to_string(c.y);
    if (c.switches) {
      EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::CurObj_AccelerateAndMove, addr::Player_SetAnimation}))
          << label;
      ExpectAnimation(90, 7);
      EXPECT_EQ(P8(0x12), 1);
      EXPECT_EQ(P8(0x04), 6);
    } else {
      EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::CurObj_AccelerateAndMove, addr::CurObj_StepAnimation}))
          << label;
      EXPECT_EQ(P8(0x12), 0);
      EXPECT_EQ(P8(0x04), 4);
    }
  }
}

// Move 0's rise moves while the y speed is 0 or more and hangs (sub-index 2) once it is below 0.
TEST_F(F9FlightTest, MoveZeroRisesToItsApexAndHangs) {
  SetP16(0xA0, 0x60);
  SetP8(0x04, 4);
  PutMotion(0x0100, 0, 0, 0x00C0);
  ClearCalls();
  Run(guest::F9_Move0Rise);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::CurObj_AccelerateAndMove}));
  EXPECT_EQ(P8(0x04), 4);
  PutMotion(0x0100, 0, -1, 0x00C0);
  ClearCalls();
  Run(guest::F9_Move0Rise);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::Player_SetAnimation}));
  ExpectAnimation(0x60, 2);
  EXPECT_EQ(Motion(), (std::vector<int16_t>{0x0100, 0, 0, 0}));
  EXPECT_EQ(P8(0x04), 6);
}

// The hover: its time (a word, 0 wrapping) or a contact on the faced side ends it with gravity 192 and
// sub-index 1; the drift moves every frame.
TEST_F(F9FlightTest, MoveZeroHoversForItsTimeOrUntilTheFacedEdge) {
  struct Case {
    uint16_t time;
    uint8_t facing, wall, edge;
    bool ends;
    uint16_t left;
  };
  for (Case c : {Case{1, 0, 0, 0, true, 0}, Case{2, 0, 0, 0, false, 1}, Case{0, 0, 0, 0, false, 0xFFFF},
                 Case{5, 0, 1, 0, true, 4}, Case{5, 0, 0, 1, true, 4}, Case{5, 0, 2, 2, false, 4},
                 Case{5, 1, 2, 0, true, 4}, Case{5, 1, 1, 1, false, 4}}) {
    SetUp();
    SetP16(0xAA, c.time);
    SetP16(0xA0, 0x61);
    SetP8(0x12, c.facing);
    SetP8(0x48, c.wall);
    SetP8(0x5B, c.edge);
    SetP8(0x04, 6);
    ClearCalls();
    Run(guest::F9_Move0Hover);
    const std::string label = std::to_string(c.time) + "/" + std::to_string(c.facing) + std::to_string(c.wall) +
                              std::to_string(c.edge);
    EXPECT_EQ(P16(0xAA), c.left) << label;
    if (c.ends) {
      EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::Player_SetAnimation, addr::CurObj_AccelerateAndMove}))
          << label;
      ExpectAnimation(0x61, 1);
      EXPECT_EQ(P16(0x42), 0x00C0);
      EXPECT_EQ(P8(0x04), 8);
    } else {
      EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::CurObj_StepAnimation, addr::CurObj_AccelerateAndMove}))
          << label;
      EXPECT_EQ(P8(0x04), 6);
    }
  }
}

TEST_F(F9FlightTest, MoveZeroFallsUntilItLands) {
  for (int32_t landed : {0, 1}) {
    SetUp();
    landed_ = landed;
    SetP8(0x181, 1);
    SetP8(0x04, 8);
    ClearCalls();
    Run(guest::F9_Move0Fall);
    EXPECT_EQ(Called(), landed ? (std::vector<uint32_t>{addr::CurObj_CheckLanding, addr::CurObj_StepAnimation})
                               : (std::vector<uint32_t>{addr::CurObj_CheckLanding, addr::CurObj_AccelerateAndMove}));
    EXPECT_EQ(P8(0x181), landed ? 0 : 1);
    EXPECT_EQ(P8(0x04), landed ? 10 : 8);
  }
}

// Move 2's launch waits for the first uncued frame, then takes the motion of its strength (mirrored for facing
// 0), goes airborne, steps the animation twice and plays the strength-2 sound whatever its strength.
TEST_F(F9FlightTest, MoveTwoLaunchesOnTheFirstUncuedFrame) {
  SetP8(0x15, 1);
  ClearCalls();
  Run(guest::F9_Move2Launch);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::CurObj_StepAnimation}));
  EXPECT_EQ(P8(0x04), 0);
  for (uint8_t facing : {0, 1}) {
    for (uint8_t strength : {0, 1, 2}) {
      SetUp();
      for (uint32_t s = 0; s < 3; ++s) {
        PutWords(0x83A2FFCCu + 8 * s, {(0x0300u + s) << 16 | (0x0010u + s), (0x0500u + s) << 16 | (0x0040u + s)});
      }
      SetP8(0x12, facing);
      SetP8(0x8E, strength);
      SetP8(0x04, 2);
      ClearCalls();
      Run(guest::F9_Move2Launch);
      ASSERT_EQ(Called(), (std::vector<uint32_t>{addr::CurObj_StepAnimation, addr::SoundCmd_PlayStrengthSound,
                                                 addr::CurObj_StepAnimation}));
      EXPECT_EQ(Calls()[1].d[0], 2u);
      const int16_t sign = facing ? 1 : -1;
      EXPECT_EQ(Motion(), (std::vector<int16_t>{int16_t(sign * (0x0300 + strength)), int16_t(sign * (0x0010 + strength)),
                                                int16_t(0x0500 + strength), int16_t(0x0040 + strength)}));
      EXPECT_EQ(P8(0x181), 1);
      EXPECT_EQ(P8(0x04), 4);
    }
  }
}

}  // namespace specials_f9_flight_test
