// Module M8's airborne moves on a synthetic player: the launch by strength, the hops and their landings, the
// screen-band jump, the rising attack from its start to the end of its flight, the arc of the leaps, the leap
// at the opponent through its stages, and the leap that rebounds off the opponent or falls back.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "guest/fighters/attacks/m8.h"
#include "tests/guest/fighters/attacks_m7_m8_fixture.h"

namespace attacks_m8_air_test {
namespace {

using attacks_m7_m8::M7M8Test;
namespace addr = guest::addr;

// Each test writes a few bytes of a player record in guest memory, runs one move routine, and
// compares the recorded helper calls, motion words and state bytes with fixed values. Helpers are
// stubs whose answers come from members such as landed_, band_ and random_, so the motion words
// change by the routine's own writes. The call list starts afresh with each run while player
// memory carries over, so the stages of a move must run in the order written. The stage is the
// byte at +0x04, going up by 2, and +0x15 holds the frame's cue. Motion gives x speed, x
// acceleration, y speed (positive is up) and the y term at +0x42.
class M8AirTest : public M7M8Test {
 protected:
  // The table holds big-endian words and the strength byte is 0, 2 or 4, so it serves directly as
  // the byte offset: strength 2 reads 0x0052 and strength 4 reads 0x0054.
  void SetUp() override {
    M7M8Test::SetUp();
    // Animations by strength.
    PutBytes(0x83A2BC18u, {0x00, 0x50, 0x00, 0x52, 0x00, 0x54});
  }
  // Positions are 16.16 fixed point, stored big-endian. A 16-bit access at the same address
  // therefore sees whole pixels, while this 32-bit read also keeps the fraction that the arc tests
  // need.
  uint32_t X() const { return U32(kPlayer + 0x08); }
  uint32_t Y() const { return U32(kPlayer + 0x0C); }
};

TEST_F(M8AirTest, TheLaunchByStrengthTakesItsSpeedOnACueFrame) {
  // Each strength has four bytes, a speed word and an acceleration word, found at twice the
  // strength byte. Strength 2 gives offset 4 and so 0x0200 and 0x0020.
  PutBytes(0x83A2BBA4u, {0x01, 0x00, 0x00, 0x10, 0x02, 0x00, 0x00, 0x20, 0x03, 0x00, 0x00, 0x30});
  for (uint8_t facing : {1, 0}) {
    SCOPED_TRACE(int(facing));
    PutU8(kPlayer + 0x04, 2);
    PutU8(kPlayer + 0x15, 0);
    // Four equal sevens make any write visible. Without a cue they must all survive, and after the
    // launch the two y values must still be 7.
    PutMotion(7, 7, 7, 7);
    Call(addr::M8_LaunchByStrengthOnEvent);
    EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::CurObj_StepAnimation}));
    EXPECT_EQ(Motion(), (std::vector<int16_t>{7, 7, 7, 7}));
    PutU8(kPlayer + 0x15, 1);
    PutU8(kPlayer + 0x187, 2);
    PutU8(kPlayer + 0x12, facing);
    arc().SetDL(0, 0);
    Call(addr::M8_LaunchByStrengthOnEvent);
    EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::CurObj_StepAnimation}));
    // The table holds magnitudes for facing 1. Facing 0 negates speed and acceleration together,
    // giving -0x200 and -0x20.
    const int16_t sign = facing ? 1 : -1;
    EXPECT_EQ(Motion(), (std::vector<int16_t>{int16_t(sign * 0x200), int16_t(sign * 0x20), 7, 7}));
    EXPECT_EQ(U8(kPlayer + 0x04), 4);
  }
}

// The hops read the cue the other way round from the launch by strength: a nonzero +0x15 holds the
// stage and just steps the animation, and zero launches. Launch A steps the animation before the
// sound and again after it, while launch B steps it once, after the sound.
TEST_F(M8AirTest, AHopLaunchesOnTheFirstFrameWithoutACue) {
  const struct {
    uint32_t routine;
    std::vector<uint32_t> launched;
  } cases[] = {
      {addr::M8_HopLaunchA,
       {addr::CurObj_StepAnimation, addr::SoundCmd_PlayStrengthSound, addr::CurObj_StepAnimation}},
      {addr::M8_HopLaunchB, {addr::SoundCmd_PlayStrengthSound, addr::CurObj_StepAnimation}},
  };
  for (const auto& c : cases) {
    for (uint8_t facing : {0, 1}) {
      SCOPED_TRACE(testing::Message() << std::hex << c.routine << " facing " << int(facing));
      PutU8(kPlayer + 0x04, 2);
      PutU8(kPlayer + 0x15, 1);
      PutU8(kPlayer + 0x181, 0);
      PutU8(kPlayer + 0x12, facing);
      Call(c.routine);
      EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::CurObj_StepAnimation}));
      EXPECT_EQ(U8(kPlayer + 0x04), 2);
      PutU8(kPlayer + 0x15, 0);
      // The snapshot comes after the inputs are set, so the later comparison covers the routine's
      // own writes alone.
      const auto before = Snapshot();
      Call(c.routine);
      EXPECT_EQ(Called(), c.launched);
      EXPECT_EQ(Only(addr::SoundCmd_PlayStrengthSound).d[0], 2u);
      // The x acceleration has the opposite sign to the speed, so the hop slows as it travels:
      // 0x0800 goes with -16, and -0x0800 with 16.
      EXPECT_EQ(Motion(), facing ? (std::vector<int16_t>{0x0800, -16, 0x0200, 0x30})
                                 : (std::vector<int16_t>{-0x0800, 16, 0x0200, 0x30}));
      EXPECT_EQ(U8(kPlayer + 0x181), 1);
      EXPECT_EQ(U8(kPlayer + 0x04), 4);
      // The eight bytes at +0x3C are the four motion words. Together with the stage and the
      // airborne byte they are the complete set of player bytes a launch may change.
      ExpectOnlyPlayerWrote(before, {{0x04, 1}, {0x3C, 8}, {0x181, 1}});
    }
  }
}

// The three hop flights share one frame order, landing test, animation step, then movement, and
// differ in what a landing does. Bounce launches again and stays airborne, stop clears all four
// motion words, and keep leaves them as they were.
TEST_F(M8AirTest, AHopFlightLandsOnlyWhileFalling) {
  const struct {
    const char* name;
    uint32_t routine;
    std::vector<int16_t> motion_after;
    uint8_t airborne_after;
    std::vector<uint32_t> landed;
  } cases[] = {
      {"bounce",
       addr::M8_HopBounce,
       {-0x0A00, 16, 0x0200, 0x30},
       1,
       {addr::CurObj_CheckLanding, addr::SoundCmd_PlayStrengthSound, addr::CurObj_StepAnimation}},
      {"stop", addr::M8_HopLandStop, {0, 0, 0, 0}, 0, {addr::CurObj_CheckLanding, addr::CurObj_StepAnimation}},
      {"keep", addr::M8_HopLand, {5, 6, -7, 8}, 0, {addr::CurObj_CheckLanding, addr::CurObj_StepAnimation}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PutU8(kPlayer + 0x04, 4);
    PutU8(kPlayer + 0x12, 0);
    PutU8(kPlayer + 0x181, 1);
    // Rising below the ground: no landing test; a cued frame is held.
    landed_ = 1;
    // A y speed of 7 means rising, so the routine must not ask for a landing even though the stub
    // would answer yes. Otherwise a hop that starts at ground level could end on its first frame.
    PutMotion(5, 6, 7, 8);
    PutU8(kPlayer + 0x15, 1);
    Call(c.routine);
    EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::CurObj_AccelerateAndMove}));
    PutU8(kPlayer + 0x15, 0);
    landed_ = 0;
    PutMotion(5, 6, -7, 8);
    Call(c.routine);
    EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::CurObj_CheckLanding, addr::CurObj_StepAnimation,
                                               addr::CurObj_AccelerateAndMove}));
    landed_ = 1;
    // The old value 9 shows that the landing writes 1 itself: counting down once would have left
    // 8.
    PutU16(kPlayer + 0x18, 9);
    // The y speed is still -7 here, because the stubbed movement call leaves the motion words
    // alone. The keep case relies on this when it expects {5, 6, -7, 8}.
    Call(c.routine);
    EXPECT_EQ(Called(), c.landed);
    EXPECT_EQ(Motion(), c.motion_after);
    EXPECT_EQ(U8(kPlayer + 0x181), c.airborne_after);
    EXPECT_EQ(U16(kPlayer + 0x18), 1);
    EXPECT_EQ(U8(kPlayer + 0x04), 6);
  }
  // The flight until landing tests on every frame, and only moves while in the air.
  PutMotion(0, 0, 5, 0);
  // The y speed is 5, so this routine accepts a landing even while rising, unlike the hops above.
  // The stage goes to 8 because the last loop case left it at 6.
  landed_ = 1;
  Call(addr::M8_AirUntilLanding);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::CurObj_CheckLanding, addr::CurObj_StepAnimation}));
  EXPECT_EQ(U8(kPlayer + 0x04), 8);
  landed_ = 0;
  Call(addr::M8_AirUntilLanding);
  // In the air the frame is moved but the animation is not stepped, so the pose holds until the
  // landing.
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::CurObj_CheckLanding, addr::CurObj_AccelerateAndMove}));
}

// Band 0 is the left edge, 1 the right edge and -1 the middle. An edge overrides the facing, 1 at
// the left and 0 at the right, while the middle keeps the facing the player had. The speed follows
// the resulting facing, so band 0 with facing 0 ends at facing 1 and +0x0380.
TEST_F(M8AirTest, TheScreenBandJumpFacesAwayFromTheNearEdge) {
  const struct {
    int32_t band;
    uint8_t facing, facing_after;
    int16_t vx;
  } cases[] = {{0, 0, 1, 0x0380}, {1, 1, 0, -0x0380}, {-1, 1, 1, 0x0380}, {-1, 0, 0, -0x0380}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.band << " " << int(c.facing));
    band_ = c.band;
    PutU8(kPlayer + 0x12, c.facing);
    PutU8(kPlayer + 0x8C, 9);
    const auto before = Snapshot();
    Call(addr::M8_JumpByScreenBand);
    EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::CurObj_ClassifyScreenX, addr::Player_SetAnimation}));
    // The animation number travels in the low word of d1 and the sub-index in d0, so the upper
    // half of d1 is masked off before comparing.
    EXPECT_EQ(Calls()[1].d[1] & 0xFFFF, 0x56u);
    EXPECT_EQ(Calls()[1].d[0], 12u);
    EXPECT_EQ(U8(kPlayer + 0x12), c.facing_after);
    // The x acceleration is 5 for both facings. Only the speed takes the sign of the facing.
    EXPECT_EQ(Motion(), (std::vector<int16_t>{c.vx, 5, 0x0500, 0x48}));
    EXPECT_EQ(U8(kPlayer + 0x8C), 0);
    ExpectOnlyPlayerWrote(before, {{0x12, 1}, {0x3C, 8}, {0x8C, 1}});
  }
}

TEST_F(M8AirTest, TheRisingAttackWindsUpClimbsAndEndsAtTheTimerOrAWall) {
  PutBytes(0x83A2BCE4u, {0x00, 0x03, 0x00, 0x00, 0x00, 0x04, 0x00, 0x00});  // timers at 2 x strength
  // For strength 2 the entry at offset 4 gives the speed 0x0200 and the word 0x22. The second word
  // goes to +0x88 and not to the x acceleration, which the launch sets to 0.
  PutBytes(0x83A2BCECu, {0x01, 0x00, 0x00, 0x11, 0x02, 0x00, 0x00, 0x22, 0x03, 0x00, 0x00, 0x33});
  PutU8(kPlayer + 0x04, 0);
  PutU8(kPlayer + 0x187, 2);
  PutU8(kPlayer + 0x12, 0);
  PutU16(kPlayer + 0x14, 0);
  // An x that nothing else here produces, so that the copy the launch keeps at +0x86 can be
  // recognised.
  PutU16(kPlayer + 0x08, 123);
  Call(addr::M8_RisingAttackStart);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::Player_AddSuperMeter, addr::Player_SetAnimation,
                                             addr::SoundCmd_PlaySideVariant, addr::CurObj_StepAnimation}));
  EXPECT_EQ(Calls()[0].d[0], 6u);
  EXPECT_EQ(Calls()[1].d[1] & 0xFFFF, 0x52u);
  EXPECT_EQ(Calls()[1].d[0], 0u);
  // The side passed to the sound is the opposite of the facing: facing 0 gives 1.
  EXPECT_EQ(Calls()[2].d[0] & 0xFF, 1u);
  EXPECT_EQ(Calls()[2].d[1], 0x018E018Du);
  EXPECT_EQ(Calls()[2].d[3] & 0xFFFF, 0x50u);
  EXPECT_EQ(U8(kPlayer + 0x29D), 1);
  EXPECT_EQ(U16(kPlayer + 0x29E), 0x68);
  EXPECT_EQ(U8(kPlayer + 0x04), 2);
  // The wind-up's last frame: the climb.
  PutU16(kPlayer + 0x14, 0x8000);
  arc().SetDL(0, 0);
  // Bit 15 of the word at +0x14 marks the last frame of the animation. On that frame the climb's
  // animation is started and no step is made.
  Call(addr::M8_RisingAttackLaunch);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::Player_SetAnimation}));
  EXPECT_EQ(Calls()[0].d[0], 1u);
  EXPECT_EQ(Motion(), (std::vector<int16_t>{-0x0200, 0, 0x0400, 0xC0}));
  EXPECT_EQ(U16(kPlayer + 0x88), 0x22);
  EXPECT_EQ(U16(kPlayer + 0xAA), 4);
  EXPECT_EQ(U16(kPlayer + 0x86), 123);
  EXPECT_EQ(U8(kPlayer + 0x181), 1);
  EXPECT_EQ(U8(kPlayer + 0x04), 4);
  // Three frames of flight, the fourth ends it.
  for (int frame = 0; frame < 3; ++frame) {
    // The launch stored 4 at +0xAA and each flight frame takes one off, 4 to 3 to 2 to 1. The next
    // call reaches 0 and ends the climb.
    Call(addr::M8_RisingAttackFlight);
    EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::CurObj_StepAnimation, addr::CurObj_AccelerateAndMove}));
  }
  // Clearing +0x42 first proves that the end of the flight writes 0xC0 again and does not merely
  // leave the launch value in place.
  PutU16(kPlayer + 0x42, 0);
  Call(addr::M8_RisingAttackFlight);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::Player_SetAnimation, addr::CurObj_AccelerateAndMove}));
  EXPECT_EQ(U16(kPlayer + 0x42), 0xC0);
  EXPECT_EQ(U8(kPlayer + 0x04), 6);
  // A wall on the facing side ends the flight whatever the timer; one behind does not.
  const struct {
    // The value 1 marks the side of facing 0 and 2 the side of facing 1, and either byte, +0x48 or
    // +0x5B, can report it. Facing 1 with an edge value of 2 ends the flight, while facing 1 with
    // a wall value of 1 flies on.
    uint8_t facing, wall, edge;
    bool ends;
  } walls[] = {{0, 1, 0, true}, {1, 0, 2, true}, {0, 2, 0, false}, {1, 1, 0, false}};
  for (const auto& w : walls) {
    SCOPED_TRACE(testing::Message() << int(w.facing) << " " << int(w.wall) << " " << int(w.edge));
    PutU8(kPlayer + 0x04, 4);
    PutU16(kPlayer + 0xAA, 0);  // counts on from 0xFFFF
    PutU8(kPlayer + 0x12, w.facing);
    PutU8(kPlayer + 0x48, w.wall);
    PutU8(kPlayer + 0x5B, w.edge);
    // Starting from 0, the timer wraps to 0xFFFF and so cannot end the flight by reaching 0. A
    // change of stage in this loop comes from the wall alone.
    Call(addr::M8_RisingAttackFlight);
    EXPECT_EQ(U16(kPlayer + 0xAA), 0xFFFF);
    EXPECT_EQ(U8(kPlayer + 0x04), w.ends ? 6 : 4);
  }
}

TEST_F(M8AirTest, TheApexHoldStopsTheRiseWhenThePlayerStartsToFall) {
  PutU8(kPlayer + 0x04, 6);
  PutU8(kPlayer + 0x187, 4);
  // A y speed of 1 is still a rise, so this frame just moves. At -1 the hold begins: both y values
  // become 0, the x speed of 3 is kept, and the frame is still moved once after the animation
  // change.
  PutMotion(3, 0, 1, 9);
  Call(addr::M8_ApexHoldStep);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::CurObj_AccelerateAndMove}));
  PutMotion(3, 0, -1, 9);
  Call(addr::M8_ApexHoldStep);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::Player_SetAnimation, addr::CurObj_AccelerateAndMove}));
  EXPECT_EQ(Calls()[0].d[1] & 0xFFFF, 0x54u);
  EXPECT_EQ(Calls()[0].d[0], 2u);
  EXPECT_EQ(Motion(), (std::vector<int16_t>{3, 0, 0, 0}));
  EXPECT_EQ(U8(kPlayer + 0x04), 8);
}

// Position moves by the fixed y speed plus a separate term at +0x42, both in 1/256 pixel. While
// +0x8B is 0 the term is added, then loses 64; once it would go below zero it stays at 0 and +0x8B
// becomes 1. From then on it is subtracted, then gains 64. From 0x80 the frames read 0x80, 0x40
// and 0, and the fall reads 0, 64 and so on.
TEST_F(M8AirTest, TheArcRisesThenFallsBySixtyFourMoreEachFrame) {
  PutU32(kPlayer + 0x08, 0x00640000u);
  PutU32(kPlayer + 0x0C, 0x00280000u);
  PutMotion(0x0100, 0, -0x0080, 0x0080);
  PutU8(kPlayer + 0x8B, 0);
  Call(addr::M8_MoveArc);
  // The arc updates the position itself. Calling CurObj_AccelerateAndMove as well would move the
  // player twice in a frame.
  EXPECT_TRUE(Called().empty());
  // A speed of 0x0100 is one pixel a frame: 100 becomes 101 in the upper half.
  EXPECT_EQ(X(), 0x00650000u);
  EXPECT_EQ(Y(), 0x00280000u - 0x8000u + 0x8000u);
  EXPECT_EQ(U16(kPlayer + 0x42), 0x40);
  Call(addr::M8_MoveArc);
  EXPECT_EQ(Y(), 0x00280000u - 0x8000u + 0x4000u);
  EXPECT_EQ(U16(kPlayer + 0x42), 0);
  EXPECT_EQ(U8(kPlayer + 0x8B), 0);
  Call(addr::M8_MoveArc);  // 0 - 64 goes below zero: the fall begins
  EXPECT_EQ(U16(kPlayer + 0x42), 0);
  EXPECT_EQ(U8(kPlayer + 0x8B), 1);
  const uint32_t y = Y();
  Call(addr::M8_MoveArc);
  EXPECT_EQ(Y(), y - 0x8000u);
  EXPECT_EQ(U16(kPlayer + 0x42), 64);
  EXPECT_EQ(arc().DL(0), 0u);
  // The second falling frame adds the fixed -0x8000 to the previous one and subtracts a term of
  // 64, which is 0x4000 in 16.16.
  Call(addr::M8_MoveArc);
  EXPECT_EQ(Y(), y - 0x10000u - 0x4000u);
  EXPECT_EQ(U16(kPlayer + 0x42), 128);
}

// Puts the two fighters 100 pixels apart at equal height and fills the aiming tables. The height
// tables are indexed by twice the opponent's byte at +0x39D, here 3, and give a different value
// for each state, so a wrong table shows up in the y speed.
class M8LeapTest : public M8AirTest {
 protected:
  void SetUp() override {
    M8AirTest::SetUp();
    PutBytes(0x83A2BC10u, {0x00, 0x10, 0x00, 0x20});  // x offsets by +0x149
    PutU16(0x83A2BBB0u + 2 * 3, 0x0008);              // standing, fighter 3
    PutU16(0x83A2BBD0u + 2 * 3, 0x0018);              // posture
    PutU16(0x83A2BBF0u + 2 * 3, 0x0028);              // airborne
    PutU8(kOpponent + 0x39D, 3);
    PutU16(kOpponent + 0x08, 200);
    PutU16(kOpponent + 0x0C, 40);
    PutU16(kPlayer + 0x08, 100);
    PutU16(kPlayer + 0x0C, 40);
  }
};

// Both speeds are eight times a distance, which is 1/32 of it per frame. Standing at facing 1 aims
// at 200 + 16 - 100 = 116 pixels, so 928, or 3.625 pixels a frame, covers it in 32 frames. Facing
// 0 subtracts the offset instead, giving 84. The y distance is the table value plus the height
// difference, capped at 144.
TEST_F(M8LeapTest, TheLeapAimsAtTheOpponentWithAnOffsetAndACap) {
  const struct {
    const char* name;
    uint8_t facing, offset_key, airborne, posture;
    uint16_t opponent_height;
    int16_t vx, vy;
  } cases[] = {
      {"standing", 1, 0, 0, 0, 40, (200 + 16 - 100) * 8, 8 * 8},
      {"posture", 1, 1, 0, 1, 40, (200 + 32 - 100) * 8, 0x18 * 8},
      {"airborne whatever its posture", 0, 0, 1, 1, 100, (200 - 16 - 100) * 8, (0x28 + 60) * 8},
      {"capped", 1, 0, 0, 0, 300, (200 + 16 - 100) * 8, 144 * 8},
      {"a negative difference is capped too", 1, 0, 0, 0, 0, (200 + 16 - 100) * 8, 144 * 8},
  };
  // The cap compares unsigned. An opponent at height 300 gives 8 + 260 = 268, which is over 144,
  // and one at height 0 gives 8 - 40 = -32, which wraps to a large number and also becomes 144.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PutU8(kPlayer + 0x04, 0);
    PutU8(kPlayer + 0x12, c.facing);
    PutU8(kPlayer + 0x149, c.offset_key);
    PutU8(kOpponent + 0x181, c.airborne);
    // The posture is read from the opponent's current frame data and not from the opponent's own
    // record. The airborne byte is tested first, so posture 1 has no effect in the third case.
    PutU8(kOpponentFrame + 0x12, c.posture);
    PutU16(kOpponent + 0x0C, c.opponent_height);
    PutU8(kPlayer + 0x187, 4);
    // Nonzero bytes are planted so that the clearing can be seen. The later OR of all four is 0
    // only if every one was cleared.
    PutBytes(kPlayer + 0x8B, {9, 9, 9});
    PutU8(kPlayer + 0x90, 9);
    arc().SetDL(0, 0);
    const auto before = Snapshot();
    Call(addr::M8_LeapStart);
    EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::Player_SetAnimation, addr::Player_AddSuperMeter}));
    EXPECT_EQ(Calls()[0].d[1] & 0xFFFF, 0x5Au);
    EXPECT_EQ(Calls()[0].d[0] & 0xFF, 2u);
    EXPECT_EQ(Calls()[1].d[0], 8u);
    // The arc term starts at 0x0400. Losing 64 a frame it reaches 0 after 16 frames, and the
    // seventeenth starts the fall.
    EXPECT_EQ(Motion(), (std::vector<int16_t>{c.vx, 0, c.vy, 0x0400}));
    EXPECT_EQ(U8(kPlayer + 0x8B) | U8(kPlayer + 0x8C) | U8(kPlayer + 0x8D) | U8(kPlayer + 0x90), 0);
    EXPECT_EQ(U8(kPlayer + 0x04), 2);
    ExpectOnlyPlayerWrote(before, {{0x04, 1}, {0x3C, 8}, {0x8B, 3}, {0x90, 1}});
  }
}

TEST_F(M8LeapTest, TheLeapRisesWaitsJumpsAgainAndEndsOnALanding) {
  // Rising: no delay drawn until the fall begins.
  PutU8(kPlayer + 0x04, 2);
  PutU8(kPlayer + 0x8B, 0);
  PutMotion(0, 0, 0, 0x0100);
  Call(addr::M8_LeapRise);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::CurObj_StepAnimation, addr::CurObj_CheckLanding,
                                             addr::Player_StopAtFacingWall}));
  EXPECT_EQ(U8(kPlayer + 0x04), 2);
  // The fall begins: the random delay, once.
  PutBytes(0x83A2BCD4u, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16});
  // With the arc term already at 0, this very call takes it below zero and starts the fall, which
  // is what draws the delay.
  PutMotion(0, 0, 0, 0);
  // The low four bits of the random byte pick one of the sixteen delays: 0x35 gives index 5, whose
  // entry is 6.
  random_ = 0x35;
  Call(addr::M8_LeapRise);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::CurObj_StepAnimation, addr::CurObj_CheckLanding,
                                             addr::Player_StopAtFacingWall, addr::Arcade_RandomByte}));
  EXPECT_EQ(U8(kPlayer + 0x1A), 6);
  EXPECT_EQ(U8(kPlayer + 0x04), 4);
  // The delay counts down; at 0 the second jump turns to the opponent.
  PutU8(kPlayer + 0x1A, 2);
  // The byte at +0x1BE supplies the facing for the second jump. It differs from the current facing
  // of 1, so the turn is visible.
  PutU8(kPlayer + 0x1BE, 0);
  PutU8(kPlayer + 0x12, 1);
  Call(addr::M8_LeapSecondJump);
  EXPECT_EQ(U8(kPlayer + 0x04), 4);
  Call(addr::M8_LeapSecondJump);
  EXPECT_EQ(U8(kPlayer + 0x04), 6);
  EXPECT_EQ(U8(kPlayer + 0x12), 0);
  // Facing 0 makes both x values negative. Here speed and acceleration share a sign, while the
  // hops use opposite ones.
  EXPECT_EQ(Motion(), (std::vector<int16_t>{-0x0800, -0x00E0, 0x0580, 0x0040}));
  ExpectAnimation(0x5A, 3);
  // The air stage stops against the facing wall and moves on at a cue without a step.
  PutU8(kPlayer + 0x48, 1);
  PutU8(kPlayer + 0x15, 1);
  Call(addr::M8_LeapAirStep);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::CurObj_CheckLanding}));
  EXPECT_EQ(U16(kPlayer + 0x3C), 0);
  EXPECT_EQ(U8(kPlayer + 0x04), 8);
  // A landing during a flight stage ends the move in the landing state.
  landed_ = 1;
  for (uint32_t stage : {addr::M8_LeapRise, addr::M8_LeapSecondJump, addr::M8_LeapAirStep}) {
    SCOPED_TRACE(testing::Message() << std::hex << stage);
    // The stage is set back to 2 for each routine, so the check after the call proves that a
    // landing leaves the stage byte alone and hands over to CurObj_ResetStateB.
    PutU8(kPlayer + 0x04, 2);
    Call(stage);
    EXPECT_EQ(Called().back(), addr::CurObj_ResetStateB);
    EXPECT_EQ(U8(kPlayer + 0x04), 2);
  }
}

TEST_F(M8LeapTest, TheDescentBrakesTurnsOnceAndHomesOnTheOpponent) {
  // The word at +0x48E of the work RAM is the ground height that the end of the descent measures
  // against.
  PutU16(kRam + 0x48E, 40);
  PutU8(kPlayer + 0x04, 8);
  PutU8(kPlayer + 0x15, 1);
  Call(addr::M8_LeapDescentStart);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::CurObj_StepAnimation}));
  EXPECT_EQ(U8(kPlayer + 0x04), 8);
  // Braking starts when the fall begins: an eighth of the speed for 8 frames.
  PutU8(kPlayer + 0x15, 0);
  PutU8(kPlayer + 0x05, 7);
  PutU16(kPlayer + 0x0C, 200);
  // The y speed of -1 counts as falling. An eighth of -0x0100 is -0x20, which the braking
  // subtracts each frame: -0x0100 less eight times -0x20 is exactly 0.
  PutMotion(-0x0100, 0, -1, 0);
  Call(addr::M8_LeapDescentStart);
  EXPECT_EQ(U8(kPlayer + 0x04), 10);
  EXPECT_EQ(U8(kPlayer + 0x05), 2);
  EXPECT_EQ(U8(kPlayer + 0x1A), 8);
  EXPECT_EQ(S16(kPlayer + 0x40), -0x20);
  // The count goes from 8 to 1 in these seven frames. The eighth brings it to 0, clears both x
  // values and sets +0x05 to 0xFE, the homing phase that the checks below rely on.
  for (int frame = 0; frame < 7; ++frame) Call(addr::M8_LeapDescentMotion);
  EXPECT_EQ(U8(kPlayer + 0x05), 2);
  Call(addr::M8_LeapDescentMotion);
  EXPECT_EQ(U8(kPlayer + 0x05), 0xFE);
  EXPECT_EQ(Motion()[0], 0);
  EXPECT_EQ(Motion()[1], 0);
  // Homing: 5 pixels a frame towards the opponent's x; none over it.
  const struct {
    // The step is not shortened near the target: 199 moves to 204, past the opponent at 200, and a
    // later frame would bring it back. Equality is the one case that stays put.
    uint16_t x;
    uint32_t after;
  } homing[] = {{100, 0x00690000u}, {199, 0x00CC0000u}, {200, 0x00C80000u}, {300, 0x01270000u}};
  for (const auto& h : homing) {
    SCOPED_TRACE(h.x);
    PutU32(kPlayer + 0x08, uint32_t(h.x) << 16);
    Call(addr::M8_LeapDescentMotion);
    EXPECT_EQ(U32(kPlayer + 0x08), h.after);
  }
  // The turn of 24 pixels happens once, on the first cue.
  PutU32(kPlayer + 0x08, 100u << 16);
  PutU8(kPlayer + 0x8D, 0);
  PutU8(kPlayer + 0x12, 1);
  PutU8(kPlayer + 0x15, 1);
  PutU8(kPlayer + 0x04, 10);
  // The turn moves the player 24 pixels to the left and the same call then homes 5 to the right,
  // so 100 becomes 81. Setting +0x8D records that the turn is done.
  Call(addr::M8_LeapDescent);
  EXPECT_EQ(U8(kPlayer + 0x12), 0);
  EXPECT_EQ(U16(kPlayer + 0x08), 100 - 24 + 5);
  EXPECT_EQ(U8(kPlayer + 0x8D), 1);
  PutU8(kPlayer + 0x12, 0);
  // The cue is still set, so it is +0x8D that prevents a second turn.
  Call(addr::M8_LeapDescent);
  EXPECT_EQ(U8(kPlayer + 0x12), 0);
  // Within 24 pixels of the ground: the landing animation, facing the opponent.
  PutU16(kPlayer + 0x0C, 64);
  // The height 64 is exactly 24 above the ground at 40, so the limit itself counts as near.
  PutU8(kPlayer + 0x1BE, 1);
  PutU8(kPlayer + 0x187, 2);
  Call(addr::M8_LeapDescent);
  ExpectAnimation(0x5A, 7);
  EXPECT_EQ(U8(kPlayer + 0x04), 12);
  EXPECT_EQ(U8(kPlayer + 0x05), 0);
  EXPECT_EQ(U8(kPlayer + 0x12), 1);
}

// The leap that rebounds, at no known address but its step after the contact.
TEST_F(M8LeapTest, TheReboundingLeapAimsStraightAtTheOpponent) {
  // Words indexed by the strength byte give the animation's sub-index: strength 2 reads 2. The
  // three tables below are read at 6, twice the opponent's byte of 3.
  PutBytes(0x83A2BC20u, {0x00, 0x01, 0x00, 0x02, 0x00, 0x03});
  PutU16(0x83A2BC28u + 6, 4);
  PutU16(0x83A2BC48u + 6, 14);
  PutU16(0x83A2BC68u + 6, 24);
  const struct {
    uint8_t freeze, airborne, posture;
    bool runs;
    int16_t vy;
  } cases[] = {
      {2, 0, 0, false, 0}, {1, 0, 0, true, 4 * 8}, {0, 0, 1, true, 14 * 8}, {0, 1, 0, true, 24 * 8},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.freeze) << int(c.airborne) << int(c.posture));
    PutU8(kPlayer + 0x04, 0);
    // The freeze is counted down first and tested afterwards. A value of 2 becomes 1 and ends the
    // call, while 1 becomes 0 and the leap starts in the same frame.
    PutU8(kPlayer + 0x47, c.freeze);
    PutU8(kOpponent + 0x181, c.airborne);
    PutU8(kOpponentFrame + 0x12, c.posture);
    PutU8(kPlayer + 0x187, 2);
    PutMotion(0, 0, 0, 0);
    RunUnplaced(guest::M8_LeapAtOpponentEntry);
    if (!c.runs) {
      EXPECT_TRUE(Called().empty());
      EXPECT_EQ(U8(kPlayer + 0x47), 1);
      continue;
    }
    EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::Player_AddSuperMeter, addr::Player_SetAnimation}));
    ExpectAnimation(86, 2);
    // No side offset is added here: the full gap of 100 pixels times 8 is the x speed. The heights
    // are equal, so the y speed is eight times the table value.
    EXPECT_EQ(Motion(), (std::vector<int16_t>{100 * 8, 0, c.vy, 4}));
    EXPECT_EQ(U8(kPlayer + 0x04), 2);
  }
}

TEST_F(M8LeapTest, TheContactAdvancesAtOnceAndTheLastFrameReboundsOrFallsBack) {
  // Flight: the wall stops it, no contact no step.
  PutU8(kPlayer + 0x04, 2);
  PutU8(kPlayer + 0x48, 1);
  PutMotion(9, 0, 0, 0);
  RunUnplaced(guest::M8_ArcUntilContactStep);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::CurObj_CheckLanding}));
  EXPECT_EQ(Motion()[0], 0);
  PutU8(kPlayer + 0x90, 1);
  // A freeze of 5 is still pending, and the contact clears it at once so that the move does not
  // wait it out. The opponent's facing is saved at +0x91, where the rebound later compares it with
  // the new facing.
  PutU8(kPlayer + 0x47, 5);
  PutU8(kOpponent + 0x12, 1);
  RunUnplaced(guest::M8_ArcUntilContactStep);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::CurObj_CheckLanding, addr::CurObj_StepAnimation}));
  EXPECT_EQ(U8(kPlayer + 0x04), 4);
  EXPECT_EQ(U8(kPlayer + 0x91), 1);
  EXPECT_EQ(U8(kPlayer + 0x47), 0);
  EXPECT_EQ(U16(kPlayer + 0x18), 1);
  // The contact byte is still set, yet the landing decides the frame.
  landed_ = 1;
  RunUnplaced(guest::M8_ArcUntilContactStep);
  EXPECT_EQ(Called().back(), addr::CurObj_ResetStateB);
  landed_ = 0;

  // Any one of three conditions chooses the fall back: bit 7 of the contact byte, a nonzero
  // opponent byte at +0x123, or a height below 64. The last two rows differ from their neighbours
  // by a single input, so 63 falls back and 64 rebounds.
  const struct {
    const char* name;
    uint8_t contact, opponent_dizzy;
    uint16_t height;
    bool falls_back;
  } cases[] = {
      {"bit 7 of the contact", 0x81, 0, 100, true},
      {"low", 1, 0, 63, true},
      {"the opponent's byte", 1, 1, 100, true},
      {"rebound", 1, 0, 64, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PutU8(kPlayer + 0x04, 4);
    PutU8(kPlayer + 0x05, 9);
    PutU16(kPlayer + 0x14, 0);
    Call(addr::M8_AfterContactStep);
    EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::CurObj_StepAnimation}));
    PutU16(kPlayer + 0x14, 0x8000);
    PutU8(kPlayer + 0x90, c.contact);
    PutU8(kOpponent + 0x123, c.opponent_dizzy);
    PutU16(kPlayer + 0x0C, c.height);
    band_ = 0;
    Call(addr::M8_AfterContactStep);
    EXPECT_EQ(U8(kPlayer + 0x04), 6);
    EXPECT_EQ(U8(kPlayer + 0x05), 0);
    const auto started = Only(addr::Player_SetAnimation);
    // The rebound uses sub-index 9 plus half the strength, with 0 for the strength here. The fall
    // back uses 12, the same as the screen-band jump.
    EXPECT_EQ(started.d[0] & 0xFF, c.falls_back ? 12u : 9u + 0);
  }
}

// The player moves opposite to the way it faces: facing 0 gives a positive x speed. At an edge the
// band sets the facing, and in the middle bit 0 of the random byte does, with 0 giving facing 1.
// If the new facing equals the one saved at +0x91 the speed is 0x0900 with 80, otherwise 0x0680
// with 78.
TEST_F(M8LeapTest, TheReboundFacesByTheBandOrAtRandomInTheMiddle) {
  const struct {
    const char* name;
    int32_t band;
    uint8_t random, contact_facing;
    uint8_t facing;
    std::vector<int16_t> motion;
  } cases[] = {
      {"left band", 0, 0, 1, 0, {0x0680, 78, 0x0800, 128}},
      {"right band", 1, 0, 0, 1, {-0x0680, -78, 0x0800, 128}},
      {"right band, the opponent faced the same way", 1, 0, 1, 1, {-0x0900, -80, 0x0800, 128}},
      {"middle, even bit", -1, 0x12, 1, 1, {-0x0900, -80, 0x0800, 128}},
      {"middle, odd bit", -1, 0x13, 1, 0, {0x0680, 78, 0x0800, 128}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    band_ = c.band;
    random_ = c.random;
    PutU8(kPlayer + 0x91, c.contact_facing);
    PutU8(kPlayer + 0x187, 4);
    RunUnplaced(guest::M8_ReboundStart);
    EXPECT_EQ(U8(kPlayer + 0x12), c.facing);
    EXPECT_EQ(Motion(), c.motion);
    EXPECT_EQ(U8(kPlayer + 0x8C), 2);
    ExpectAnimation(86, 11);
    // The random byte is drawn in the middle band alone, so the edges do not use up a random
    // number.
    EXPECT_EQ(CallsTo(addr::Arcade_RandomByte).size(), c.band < 0 ? 1u : 0u);
  }
}

TEST_F(M8LeapTest, TheAirStepsLandByTheirTestAndTheMarkedFramesAdvance) {
  using Step = void (*)(guest::Caller&, uint8_t*);
  for (auto [fall, rising_lands] : {std::pair<Step, bool>{guest::M8_AirFallStep, false},
                                    std::pair<Step, bool>{guest::M8_AirLandStep, true}}) {
    SCOPED_TRACE(rising_lands);
    landed_ = 1;
    PutU8(kPlayer + 0x48, 1);
    // A y speed of 3 with a landing on offer separates the two steps: M8_AirFallStep ignores it
    // until the player falls, and M8_AirLandStep takes it while rising. Both clear the x speed at
    // the wall first.
    PutMotion(5, 0, 3, 0);
    RunUnplaced(fall);
    EXPECT_EQ(Motion()[0], 0);
    EXPECT_EQ(Called().back(), rising_lands ? addr::CurObj_ResetStateB : addr::CurObj_StepAnimation);
    PutMotion(5, 0, -3, 0);
    RunUnplaced(fall);
    // Both steps move before they test for the landing, the reverse of the hop flights, so the
    // test sees the new position.
    EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::CurObj_AccelerateAndMove, addr::CurObj_CheckLanding,
                                               addr::CurObj_ResetStateB}));
    landed_ = 0;
    RunUnplaced(fall);
    EXPECT_EQ(Called().back(), addr::CurObj_StepAnimation);
  }
  PutU8(kPlayer + 0x05, 2);
  PutU8(kPlayer + 0x15, 0);
  RunUnplaced(guest::M8_MarkedFrameAdvance);
  EXPECT_EQ(U8(kPlayer + 0x05), 2);
  // Any nonzero cue advances +0x05 by 2, not just 1, and the animation is stepped once whichever
  // way it goes.
  PutU8(kPlayer + 0x15, 3);
  RunUnplaced(guest::M8_MarkedFrameAdvance);
  EXPECT_EQ(U8(kPlayer + 0x05), 4);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::CurObj_StepAnimation}));
}

}  // namespace
}  // namespace attacks_m8_air_test
