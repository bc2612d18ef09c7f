// Module 11's moving attacks on a synthetic player and synthetic move tables: the leap and the lift, the
// slide, the slide dash with its dust, the arc and dive attacks with their recoil, and the super move from
// its flash to the end of its slide.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "tests/guest/fighters/attacks_m11_fixture.h"

namespace attacks_m11_moves_test {
namespace {

namespace addr = guest::addr;
using attacks_m11::M11Test;

// Adds to the module's fixture what the moving attacks need: a random byte the test chooses, and
// launch tables whose records differ in every word, so that a wrong strength or a swapped field
// shows up in the motion.
class M11MoveTest : public M11Test {
 protected:
  void SetUp() override {
    M11Test::SetUp();
    // The answer follows the member, not its value at this point: tests change random_ later and
    // the next run draws the new byte. The base SetUp must come first, as it prepares the fixture
    // the answer is added to.
    Answer(addr::Arcade_RandomByte, random_, Reply::Register);
  }
  // Three launch records of a table, one per strength.
  void PutLaunches(uint32_t table) {
    // A record is four words: horizontal speed, horizontal acceleration, vertical speed, vertical
    // acceleration. Strength byte 2 means the second record, eight bytes in, which gives 0x110,
    // 0x12, 0x310 and 0x14.
    PutWords(table, {0x01000002, 0x03000004, 0x01100012, 0x03100014, 0x01200022, 0x03200024});
  }
  int32_t random_ = 0;
};

// The take-offs load the launch record of the strength, mirrored for facing 0, on the first unmarked frame.
TEST_F(M11MoveTest, TheLaunchesTakeOffOnAnUnmarkedFrame) {
  // The slide dash is the odd one out: its take-off frame does not step the animation, and it
  // plays a sound instead.
  const struct {
    guest::m11::Routine* routine;
    uint32_t table;
    bool steps_on_take_off;
  } cases[] = {
      {guest::m11::M11_LeapLaunch, 0x83A2C350u, true},
      {guest::m11::M11_SlideDashLaunch, 0x83A2C370u, false},
      {guest::m11::M11_ArcAttackLaunch, 0x83A2C3B8u, true},
      {guest::m11::M11_DiveAttackLaunch, 0x83A2C3D4u, true},
  };
  for (const auto& c : cases) {
    PutLaunches(c.table);
    // Only the dive reads these counts. Strength byte 2 is halved to index 1, so the dive is
    // expected to load 6 into +0x1A, the count its glide then runs down.
    PutBytes(0x83A2C3D0u, {5, 6, 7});
    for (uint8_t facing : {0, 1}) {
      SCOPED_TRACE(testing::Message() << std::hex << c.table << " facing " << int(facing));
      PutU8(kPlayer + 0x04, 2);
      PutU8(kPlayer + 0x15, 0);
      PutU8(kPlayer + 0x12, facing);
      PutU8(kPlayer + 0x187, 2);
      PutU8(kPlayer + 0x181, 0);
      Run(c.routine);
      EXPECT_EQ(U8(kPlayer + 0x04), 4);
      EXPECT_EQ(U8(kPlayer + 0x181), 1);
      // Facing 0 negates both horizontal words and leaves the vertical pair as the table has it.
      // Mirroring the speed without its acceleration would bend the path differently on each side.
      EXPECT_EQ(Motion(), (std::vector<int16_t>{int16_t(facing ? 0x110 : -0x110), int16_t(facing ? 0x12 : -0x12),
                                                0x310, 0x14}));
      EXPECT_EQ(CallsTo(addr::CurObj_StepAnimation).size(), c.steps_on_take_off ? 1u : 0u);
      if (c.table == 0x83A2C3D4u) EXPECT_EQ(U8(kPlayer + 0x1A), 6);
      if (c.table == 0x83A2C370u) EXPECT_EQ(Only(addr::SoundCmd_PlayStrengthSound).d[0] & 0xFF, 2u);
    }
    // A marked frame only steps.
    PutU8(kPlayer + 0x04, 2);
    PutU8(kPlayer + 0x15, 1);
    // Recognisable values, so that a launch record loaded too early, on a marked frame, would show
    // in the motion.
    PutMotion(1, 2, 3, 4);
    Run(c.routine);
    EXPECT_EQ(Called(), std::vector<uint32_t>{addr::CurObj_StepAnimation});
    EXPECT_EQ(U8(kPlayer + 0x04), 2);
    EXPECT_EQ(Motion(), (std::vector<int16_t>{1, 2, 3, 4}));
  }
}

TEST_F(M11MoveTest, TheLeapsAirStepsLandAndMoveTheAnimationOn) {
  // Frames marked 2 hold the animation; the move and the landing test still run.
  PutU8(kPlayer + 0x04, 4);
  PutU8(kPlayer + 0x15, 2);
  PutU16(kPlayer + 0x3E, uint16_t(-1));
  landed_ = 1;
  Run(guest::m11::M11_LeapHoldMark2);
  // On a frame marked 2 the usual step at the start is missing. The one step in this list comes
  // after the landing test and belongs to the landing, which also sets +0x18 to 1.
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::CurObj_AccelerateAndMove, addr::CurObj_CheckLanding,
                                             addr::CurObj_StepAnimation}));
  EXPECT_EQ(U8(kPlayer + 0x04), 6);
  EXPECT_EQ(U16(kPlayer + 0x18), 1);
  PutU8(kPlayer + 0x15, 1);
  landed_ = 0;
  Run(guest::m11::M11_LeapHoldMark2);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::CurObj_StepAnimation, addr::CurObj_AccelerateAndMove,
                                             addr::CurObj_CheckLanding}));
  // Landing on an unmarked frame moves the animation on twice.
  PutU8(kPlayer + 0x04, 4);
  PutU8(kPlayer + 0x15, 0);
  landed_ = 1;
  Run(guest::m11::M11_LeapStepAir);
  // The first step is the frame's own and the last belongs to the landing. This air step also
  // plays a sound as it lands, which the step that holds on mark 2 does not.
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::CurObj_StepAnimation, addr::CurObj_AccelerateAndMove,
                                             addr::CurObj_CheckLanding, addr::SoundCmd_PlayCommonSound,
                                             addr::CurObj_StepAnimation}));
  EXPECT_EQ(U8(kPlayer + 0x04), 6);
  // The lift raises the player by 40 on a marked frame.
  PutU8(kPlayer + 0x04, 2);
  PutU8(kPlayer + 0x15, 3);
  // Starting from 40 rather than 0 tells a raise from a plain store: adding gives 80, storing
  // would leave 40.
  PutU16(kPlayer + 0x0C, 40);
  Run(guest::m11::M11_LiftOnMark);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::CurObj_StepAnimation, addr::CurObj_AccelerateAndMove}));
  EXPECT_EQ(U16(kPlayer + 0x0C), 80);
  EXPECT_EQ(U8(kPlayer + 0x04), 4);
}

TEST_F(M11MoveTest, TheSlideRunsItsVelocityDownToNought) {
  // The table holds one word per strength, 0x28, 0x30 and 0x38, and the last word only fills up
  // the long. Strength byte 2 is used directly as the byte offset and finds 0x30.
  PutWords(0x83A2C368u, {0x00280030, 0x00380000});
  for (uint8_t facing : {0, 1}) {
    PutU8(kPlayer + 0x05, 0);
    PutU8(kPlayer + 0x12, facing);
    PutU8(kPlayer + 0x187, 2);
    PutMotion(100, 0, 7, 8);
    Run(guest::m11::M11_SlideStart);
    const auto sound = Only(addr::SoundCmd_PlaySideVariant);
    EXPECT_EQ(sound.d[1], 0x01A30195u);
    EXPECT_EQ(sound.d[0] & 0xFF, facing ^ 1u);
    EXPECT_EQ(sound.d[3] & 0xFFFF, 160u);
    // The start keeps the speed of 100 the player brings along, loads only the deceleration with
    // the sign of the facing, and clears the vertical pair planted as 7 and 8.
    EXPECT_EQ(Motion(), (std::vector<int16_t>{100, int16_t(facing ? 0x30 : -0x30), 0, 0}));
    // The slide keeps its progress in +0x05, the byte the inner switch reads, and not in +0x04 as
    // the other moves here do.
    EXPECT_EQ(U8(kPlayer + 0x05), 2);
  }
  // The push service runs the velocity down; the step advances once it is 0.
  int16_t velocity = 100;
  Stub(addr::CurObj_PushForward, [&velocity](vela::PPCContext&, uint8_t* b) {
    velocity = int16_t(std::max(0, velocity - 40));
    guest::fighters::Player(b).Set16(0x3C, uint16_t(velocity));
  });
  PutU8(kPlayer + 0x15, 0);
  for (int16_t left : {60, 20, 0}) {
    Run(guest::m11::M11_SlideStep);
    EXPECT_EQ(S16(kPlayer + 0x3C), left);
    // The step reads the velocity after the push, so it advances on the very frame that reaches 0
    // and not one frame later. The animation is still stepped on that frame.
    EXPECT_EQ(U8(kPlayer + 0x05), left == 0 ? 4 : 2);
    EXPECT_EQ(CallsTo(addr::CurObj_StepAnimation).size(), 1u);
  }
  velocity = 100;
  PutU8(kPlayer + 0x15, 1);
  Run(guest::m11::M11_SlideStep);
  // A marked frame holds the animation but not the movement: the push is still made.
  EXPECT_EQ(Called(), std::vector<uint32_t>{addr::CurObj_PushForward});
}

TEST_F(M11MoveTest, TheSlideDashStartsWithMeterAndVoice) {
  for (uint16_t voice : {0, 1}) {
    // This word selects between two voice pairs, and the dive and the super's flash consult it
    // too. Here 0 gives 0x017B00A5 and 1 gives 0x017A00A4.
    PutU16(kRam + 0x380, voice);
    PutU8(kPlayer + 0x04, 0);
    PutU8(kPlayer + 0x187, 4);
    Run(guest::m11::M11_SlideDashEntry);
    EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::Player_AddSuperMeter, addr::Player_SetAnimation,
                                               addr::SoundCmd_PlayOnFacingSide}));
    EXPECT_EQ(Calls()[0].d[0] & 0xFF, 11u);
    ExpectAnimation(80, 2);
    EXPECT_EQ(Calls()[2].d[1], voice ? 0x017A00A4u : 0x017B00A5u);
    EXPECT_EQ(Calls()[2].d[3] & 0xFFFF, 176u);
    EXPECT_EQ(U8(kPlayer + 0x04), 2);
  }
}

TEST_F(M11MoveTest, TheSlideDashLandsIntoTheSlideOfTheRules) {
  PutWords(0x83A2C388u, {0x01000010, 0x02000020, 0x03000030});
  PutWords(0x83A2C394u, {0x04000040, 0x05000050, 0x06000060});
  for (uint8_t rules : {0, 1}) {
    SCOPED_TRACE(int(rules));
    // The rules byte decides which slide table is read. Strength byte 4 takes the third record of
    // either one, so the slide begins at 0x300 with 0x30, or at 0x600 with 0x60, negated here for
    // facing 0.
    PutU8(0x83A3876Du, rules);
    PutU8(kPlayer + 0x04, 4);
    PutU8(kPlayer + 0x187, 4);
    PutU8(kPlayer + 0x12, 0);
    PutU8(kPlayer + 0x80, 9);
    PutMotion(5, 5, -5, 5);
    landed_ = 1;
    Run(guest::m11::M11_SlideDashAir);
    EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::CurObj_AccelerateAndMove, addr::CurObj_CheckLanding,
                                               addr::Player_SetAnimation, addr::SoundCmd_PlaySideVariant}));
    ExpectAnimation(80, 3);
    EXPECT_EQ(Motion(), (std::vector<int16_t>{int16_t(rules ? -0x600 : -0x300), int16_t(rules ? -0x60 : -0x30), 0, 0}));
    // The dust counter is cleared from its planted 9, so the slide can throw up dust on its first
    // flagged frame instead of waiting out an old count.
    EXPECT_EQ(U8(kPlayer + 0x80), 0);
    EXPECT_EQ(U8(kPlayer + 0x04), 6);
  }
  landed_ = 0;
  PutU16(kPlayer + 0x3E, uint16_t(-5));
  Run(guest::m11::M11_SlideDashAir);
  // Without a landing the frame steps its animation. The landing frame above does not, because it
  // has just started a new one.
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::CurObj_AccelerateAndMove, addr::CurObj_CheckLanding,
                                             addr::CurObj_StepAnimation}));
}

// The slides of the slide dash and the super: the end when the motion has run out, dust on flagged frames.
TEST_F(M11MoveTest, TheSlidesEndWhenTheirMotionHasRunOut) {
  // The end test is not symmetrical. Facing 1 ends only on a speed below 0, so exactly 0 goes on,
  // while facing 0 ends on 0 or above, so -1 goes on. The -72 is what 768 comes to after seven
  // reductions of 120.
  const struct {
    guest::m11::Routine* routine;
    uint8_t facing;
    int16_t vx;
    bool ends;
  } cases[] = {
      {guest::m11::M11_SlideDashSlide, 1, -72, true}, {guest::m11::M11_SlideDashSlide, 1, 0, false},
      {guest::m11::M11_SlideDashSlide, 0, 0, true},   {guest::m11::M11_SlideDashSlide, 0, -1, false},
      {guest::m11::M11_SuperSlide, 1, -72, true},     {guest::m11::M11_SuperSlide, 0, 3, true},
  };
  for (const auto& c : cases) {
    const bool super = c.routine == guest::m11::M11_SuperSlide;
    SCOPED_TRACE(testing::Message() << (super ? "super" : "dash") << " facing " << int(c.facing) << " vx " << c.vx);
    PutU8(kPlayer + 0x04, 6);
    PutU8(kPlayer + 0x12, c.facing);
    PutU8(kPlayer + 0x187, 2);
    PutU8(kPlayer + 0x88, 1);
    PutU8(kPlayer + 0x80, 5);
    // A clear frame flag keeps the dust out of the call lists, whatever +0x80 holds.
    PutU8(kFrame + 0x12, 0);
    PutMotion(c.vx, 120, 0, 0);
    Run(c.routine);
    EXPECT_EQ(U8(kPlayer + 0x04), c.ends ? 8 : 6);
    if (!c.ends) {
      EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::CurObj_AccelerateAndMove, addr::CurObj_StepAnimation}));
      continue;
    }
    EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::CurObj_AccelerateAndMove, addr::Player_SetAnimation}));
    ExpectAnimation(super ? 86 : 80, super ? 2 : 5);
    // The dash ends at rest, but the super leaves a speed of 2048 behind, positive for either
    // facing. The take-off that mirrors the speed it finds gives such a value its direction.
    EXPECT_EQ(Motion(), (std::vector<int16_t>{int16_t(super ? 2048 : 0), 0, 0, 0}));
    EXPECT_EQ(U8(kPlayer + 0x88), super ? 0 : 1);
  }
}

TEST_F(M11MoveTest, TheSlidesThrowUpDustOnFlaggedFrames) {
  PutBytes(0x83A2C3A0u, {3, 0, 9, 9, 9, 9, 9, 9});
  PutWords(0x83A2C3A8u, {0x00110022, 0x00330044, 0x00550066, 0x00770088});
  PutU8(kFrame + 0x12, 1);
  PutU8(kPlayer + 0x12, 1);
  PutU8(kPlayer + 0x04, 6);
  PutU8(kPlayer + 0x181, 1);
  PutU8(kPlayer + 0x15, 1);
  PutU8(kPlayer + 0x80, 0);
  // Facing 1 with a speed of 500 is far from the end of the slide, so both dash runs below stay in
  // it and differ only in the dust counter.
  PutMotion(500, 0, 0, 0);
  random_ = 0x06;  // the variant word at offset 6, then the interval byte at offset 6 & 7 = 6
  Run(guest::m11::M11_SlideDashSlide);
  // The random byte is drawn twice, once before the dust object is created, for its variant, and
  // once after it, for the interval. The order matters to any code that shares the sequence of
  // random numbers.
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::CurObj_AccelerateAndMove, addr::Arcade_RandomByte,
                                             addr::SpawnObjectType4D, addr::Arcade_RandomByte,
                                             addr::CurObj_StepAnimation}));
  EXPECT_EQ(Calls()[2].d[2] & 0xFFFF, 0x44u);
  EXPECT_EQ(U8(kPlayer + 0x80), 8);  // 9 drawn, then counted down on the reload frame
  EXPECT_EQ(U8(kPlayer + 0x181), 0);
  // Counted down on every flagged frame; an interval of 0 gives 255 after the puff.
  Run(guest::m11::M11_SlideDashSlide);
  EXPECT_EQ(U8(kPlayer + 0x80), 7);
  EXPECT_TRUE(CallsTo(addr::SpawnObjectType4D).empty());
  PutU8(kPlayer + 0x80, 0);
  // A draw of 1 picks the interval byte 0. The countdown on the same frame then takes the byte
  // below 0 and it wraps to 255.
  random_ = 0x01;
  Run(guest::m11::M11_SuperSlide);
  EXPECT_EQ(CallsTo(addr::SpawnObjectType4D).size(), 1u);
  EXPECT_EQ(U8(kPlayer + 0x80), 255);
  // Unflagged frames neither puff nor count.
  PutU8(kFrame + 0x12, 0);
  PutU8(kPlayer + 0x80, 0);
  Run(guest::m11::M11_SuperSlide);
  EXPECT_TRUE(CallsTo(addr::SpawnObjectType4D).empty());
  EXPECT_EQ(U8(kPlayer + 0x80), 0);
}

TEST_F(M11MoveTest, TheArcAndDiveAttacksStartWithMeter) {
  PutU8(kPlayer + 0x187, 4);
  PutU8(kPlayer + 0x04, 0);
  Run(guest::m11::M11_ArcAttackEntry);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::Player_AddSuperMeter, addr::Player_SetAnimation}));
  // Each move adds its own amount of meter: 5 for the arc attack, 7 for the dive and 11 for the
  // slide dash. The arc attack is the one of the three that starts without a voice.
  EXPECT_EQ(Calls()[0].d[0], 5u);
  ExpectAnimation(84, 2);
  for (uint16_t voice : {0, 1}) {
    PutU16(kRam + 0x380, voice);
    PutU8(kPlayer + 0x04, 0);
    PutU8(kPlayer + 0x88, 1);
    Run(guest::m11::M11_DiveAttackEntry);
    EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::Player_AddSuperMeter, addr::Player_SetAnimation,
                                               addr::SoundCmd_PlayObjectSound}));
    EXPECT_EQ(Calls()[0].d[0], 7u);
    ExpectAnimation(78, 2);
    EXPECT_EQ(Calls()[2].d[1], voice ? 0x017C00A6u : 0x017D00A7u);
    // +0x88 is the flag that sends the flight steps into the recoil, so the entry has to clear it.
    // A flag left over from earlier would end the dive on its first flight step.
    EXPECT_EQ(U8(kPlayer + 0x88), 0);
    EXPECT_EQ(U8(kPlayer + 0x04), 2);
  }
}

// The flights: run-out motion stopped, the drift once falling, or the recoil when its flag is set.
TEST_F(M11MoveTest, TheFlightsStopRunOutMotionAndDriftWhenFalling) {
  PutWords(0x83A2C434u, {0x00400050, 0x00600000});
  // In the third row a speed of 50 against facing 0 counts as run out and is zeroed with its
  // acceleration. The vertical speed of -1 then means falling, so the drift of -128 is loaded and
  // +0x04 moves to 6. In the second row the speed agrees with the facing and the player still
  // rises, so nothing changes.
  const struct {
    guest::m11::Routine* routine;
    uint8_t facing;
    int16_t vx, vy;
    std::vector<int16_t> motion;
    uint8_t sub_state;
  } cases[] = {
      {guest::m11::M11_ArcAttackFlight, 1, -5, 10, {0, 0, 10, 9}, 4},
      {guest::m11::M11_ArcAttackFlight, 1, 50, 10, {50, 7, 10, 9}, 4},
      {guest::m11::M11_ArcAttackFlight, 0, 50, -1, {-128, 0, -1, 9}, 6},
      {guest::m11::M11_ArcAttackFlight, 1, 50, -1, {128, 0, -1, 9}, 6},
      {guest::m11::M11_DiveAttackFall, 0, 0, 10, {0, 0, 10, 9}, 4},
      {guest::m11::M11_DiveAttackFall, 0, 0, -1, {-0x50, 0, -1, 9}, 6},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "facing " << int(c.facing) << " vx " << c.vx << " vy " << c.vy);
    PutU8(kPlayer + 0x04, 4);
    PutU8(kPlayer + 0x12, c.facing);
    PutU8(kPlayer + 0x187, 2);
    PutU8(kPlayer + 0x88, 0);
    PutU8(kPlayer + 0x15, 1);
    PutMotion(c.vx, 7, c.vy, 9);
    Run(c.routine);
    EXPECT_EQ(Called(), std::vector<uint32_t>{addr::CurObj_AccelerateAndMove});
    EXPECT_EQ(Motion(), c.motion);
    EXPECT_EQ(U8(kPlayer + 0x04), c.sub_state);
    // Moving on to the fall also clears the planted frame mark, so the step that follows does not
    // mistake the old mark for one of its own.
    EXPECT_EQ(U8(kPlayer + 0x15), c.sub_state == 6 ? 0 : 1);
  }
}

TEST_F(M11MoveTest, TheRecoilTakesOverEveryFlightStep) {
  for (auto* routine : {guest::m11::M11_ArcAttackFlight, guest::m11::M11_DiveAttackGlide,
                        guest::m11::M11_DiveAttackFall}) {
    for (uint8_t kind : {0, 2}) {
      // Each kind is paired with one facing, so two runs per routine cover both signs of the
      // recoil speed and both values of +0x04 that follow.
      const uint8_t facing = kind == 0 ? 1 : 0;
      SCOPED_TRACE(testing::Message() << "kind " << int(kind));
      PutU8(kPlayer + 0x04, 4);
      PutU8(kPlayer + 0x186, kind);
      PutU8(kPlayer + 0x187, 4);
      PutU8(kPlayer + 0x12, facing);
      PutU8(kPlayer + 0x88, 1);
      PutU8(kPlayer + 0x15, 0);
      PutU32(kPlayer + 0x08, 0x01230456);
      PutU32(kPlayer + 0x0C, 0x00780999);
      Run(routine);
      // The recoil takes the place of the flight's movement: no accelerate-and-move call is made
      // on this frame.
      EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::CurObj_StepAnimation, addr::Player_SetAnimation}));
      ExpectAnimation(78, 5);
      EXPECT_EQ(U8(kPlayer + 0x04), kind == 2 ? 8 : 16);
      // The recoil goes against the facing, -192 for facing 1, where the launches would be
      // positive. Its speeds do not come from the strength tables.
      EXPECT_EQ(Motion(), (std::vector<int16_t>{int16_t(facing ? -192 : 192), 0, 2560, 128}));
      // Position is a long with the whole part in the high word. The recoil drops the fraction, so
      // 0x01230456 becomes 0x01230000 and the new path starts on a whole coordinate.
      EXPECT_EQ(U32(kPlayer + 0x08), 0x01230000u);
      EXPECT_EQ(U32(kPlayer + 0x0C), 0x00780000u);
    }
  }
}

TEST_F(M11MoveTest, TheDiveGlidesItsCountThenDives) {
  PutWords(0x83A2C420u, {0x01000010, 0x02000020, 0x03000030});
  PutWords(0x83A2C42Cu, {0x00280030, 0x00380000});
  for (uint8_t facing : {0, 1}) {
    PutU8(kPlayer + 0x04, 4);
    PutU8(kPlayer + 0x12, facing);
    PutU8(kPlayer + 0x187, 2);
    PutU8(kPlayer + 0x88, 0);
    PutU8(kPlayer + 0x15, 1);
    // With a count of 2 the first frame only counts down to 1 and leaves the motion alone. The
    // second reaches 0 and loads the dive on that same frame, not on the one after.
    PutU8(kPlayer + 0x1A, 2);
    PutMotion(77, 0, 5, 6);
    Run(guest::m11::M11_DiveAttackGlide);
    EXPECT_EQ(U8(kPlayer + 0x1A), 1);
    EXPECT_EQ(U8(kPlayer + 0x04), 4);
    EXPECT_EQ(Motion(), (std::vector<int16_t>{77, 0, 5, 6}));
    Run(guest::m11::M11_DiveAttackGlide);
    EXPECT_EQ(Called(), std::vector<uint32_t>{addr::CurObj_AccelerateAndMove});
    EXPECT_EQ(U8(kPlayer + 0x04), 6);
    // The glide's horizontal speed of 77 is carried into the dive. Only the mirrored deceleration
    // 0x30 and the vertical pair 0x200 and 0x20 are loaded, both picked by strength byte 2.
    EXPECT_EQ(Motion(), (std::vector<int16_t>{77, int16_t(facing ? 0x30 : -0x30), 0x200, 0x20}));
  }
}

TEST_F(M11MoveTest, TheSuperWaitsForItsFlashThenFlies) {
  PutU8(kPlayer + 0x04, 0);
  Run(guest::m11::M11_SuperEntry);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::Player_SetAnimation, addr::Player_StartSuperMove}));
  ExpectAnimation(86, 0);
  EXPECT_EQ(U8(kPlayer + 0x62), 6);
  EXPECT_EQ(U8(kPlayer + 0x70), 8);
  EXPECT_EQ(U8(kPlayer + 0x1FA), 1);
  EXPECT_EQ(U8(kPlayer + 0x04), 2);

  PutU8(kPlayer + 0x2AD, 1);
  const auto before = Snapshot();
  Run(guest::m11::M11_SuperWaitFlash);
  EXPECT_TRUE(Called().empty());
  // While +0x2AD is not 0 the wait must change nothing at all. The empty list does not even allow
  // the register block, which the other checks of this kind let through.
  ExpectOnlyWrote(before, {});
  for (uint16_t voice : {0, 1}) {
    PutU16(kRam + 0x380, voice);
    PutU8(kPlayer + 0x2AD, 0);
    PutU8(kPlayer + 0x04, 2);
    PutU8(kPlayer + 0x12, 1);
    Run(guest::m11::M11_SuperWaitFlash);
    const auto sound = Only(addr::SoundCmd_PlaySideVariant);
    EXPECT_EQ(sound.d[1], voice ? 0x00C800C7u : 0x00C600C5u);
    EXPECT_EQ(sound.d[0] & 0xFF, 0u);
    EXPECT_EQ(sound.d[3] & 0xFFFF, 176u);
    EXPECT_EQ(U8(kPlayer + 0x04), 4);
    // The entry sets +0x1FA to 1 and this step takes it back once the wait is over, so the two
    // routines have to stay paired.
    EXPECT_EQ(U8(kPlayer + 0x1FA), 0);
    EXPECT_EQ(U8(kPlayer + 0x2B5), 1);
  }
  for (uint8_t facing : {0, 1}) {
    PutU8(kPlayer + 0x04, 4);
    PutU8(kPlayer + 0x15, 0);
    PutU8(kPlayer + 0x12, facing);
    Run(guest::m11::M11_SuperLaunch);
    // The horizontal acceleration has the opposite sign to the speed, 1152 with -32, and both are
    // mirrored together. The slide after the landing has the two with the same sign.
    EXPECT_EQ(Motion(), (std::vector<int16_t>{int16_t(facing ? 1152 : -1152), int16_t(facing ? -32 : 32), 512, 48}));
    EXPECT_EQ(U8(kPlayer + 0x89), 12);
    EXPECT_EQ(U8(kPlayer + 0x181), 1);
    EXPECT_EQ(U8(kPlayer + 0x04), 6);
  }
}

// The flight flips the opponent's bit every twelve frames that do not land; the landing starts the slide.
TEST_F(M11MoveTest, TheSuperFlightCountsItsFramesAndLandsIntoTheSlide) {
  PutU8(kPlayer + 0x89, 12);
  PutU8(kOpponent + 0x4A, 0x10);
  PutU16(kPlayer + 0x3E, uint16_t(-1));
  landed_ = 0;
  for (int frame = 1; frame <= 24; ++frame) {
    Run(guest::m11::M11_SuperFlight);
    // Frame 12 counts 12 down to 0, flips bit 0 of the opponent's byte from 0x10 to 0x11 and loads
    // 12 again. Frame 24 flips it back, and the other bits stay as they were.
    EXPECT_EQ(U8(kOpponent + 0x4A), frame < 12 ? 0x10 : frame < 24 ? 0x11 : 0x10) << frame;
  }
  EXPECT_EQ(U8(kPlayer + 0x89), 12);
  // With 1 left, one more count would flip the opponent's bit. A landing frame that still counted
  // would therefore show up in both bytes checked below.
  PutU8(kPlayer + 0x89, 1);
  PutU8(kPlayer + 0x04, 6);
  PutU8(kPlayer + 0x12, 0);
  PutU8(kPlayer + 0x80, 4);
  landed_ = 1;
  Run(guest::m11::M11_SuperFlight);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::CurObj_AccelerateAndMove, addr::CurObj_CheckLanding,
                                             addr::Player_SetAnimation, addr::SoundCmd_PlaySideVariant}));
  EXPECT_EQ(U8(kPlayer + 0x89), 1);  // no count on the landing frame
  EXPECT_EQ(U8(kOpponent + 0x4A), 0x10);
  ExpectAnimation(86, 1);
  EXPECT_EQ(Motion(), (std::vector<int16_t>{-768, -120, 0, 0}));
  EXPECT_EQ(U8(kPlayer + 0x80), 0);
  EXPECT_EQ(U8(kPlayer + 0x04), 8);
}

TEST_F(M11MoveTest, TheTakeOffMirrorsTheSpeedItFinds) {
  for (uint8_t facing : {0, 1}) {
    PutU8(kPlayer + 0x04, 10);
    PutU8(kPlayer + 0x15, 0);
    PutU8(kPlayer + 0x12, facing);
    PutU8(kPlayer + 0x88, 1);
    // 2048 is the speed the super's slide leaves when it ends. It has no direction yet, so the
    // take-off negates both horizontal words for facing 0 and keeps the vertical pair.
    PutMotion(2048, 16, 3, 4);
    Run(guest::m11::M11_TakeOff);
    EXPECT_EQ(Called(), std::vector<uint32_t>{addr::CurObj_StepAnimation});
    EXPECT_EQ(Motion(), (std::vector<int16_t>{int16_t(facing ? 2048 : -2048), int16_t(facing ? 16 : -16), 3, 4}));
    EXPECT_EQ(U8(kPlayer + 0x04), 12);
    // Clearing the recoil flag here keeps a flight step that tests it from going into the recoil
    // at once.
    EXPECT_EQ(U8(kPlayer + 0x88), 0);
    EXPECT_EQ(U8(kPlayer + 0x181), 1);
    EXPECT_EQ(U8(kPlayer + 0x1A), 5);
  }
}

}  // namespace
}  // namespace attacks_m11_moves_test
