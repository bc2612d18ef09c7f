// Fighter file F2's special-move states: move 2's start and launch with its stage fields, the friction
// mover and the end-of-sequence test, the strikes and leaps of animations 0x56 and 0x54, move 4's start and
// rise, move 0's timed state, the common end, and the turn to the opponent with its random variant.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/guest/fighters/specials_test_support.h"

namespace specials_f2_moves_test {

using pugil::testing::SpecialsTest;
namespace addr = guest::addr;

// Stubs the hits, the spawned object, the movement and the state changes that the special-move
// routines end in, so a test reads their arguments and order from the recorded calls. Most tests
// drive a single state routine per call: they seed the cue at 0x15 or the image at 0x14 and look
// at how the state byte at 0x04 moves on. Tests with several cases call SetUp again before
// seeding.
class F2MovesTest : public SpecialsTest {
 protected:
  void SetUp() override {
    SpecialsTest::SetUp();
    StubAll({addr::Player_ResetByFrameFlag, addr::Player_EnterState0, addr::Player_ApplyHitB,
             addr::Player_ApplyHitCEntryB, addr::SpawnObjectType36, addr::CurObj_MoveByVelocity});
  }
};

// The start clears the vertical motion and plays animation 0x4E with the strength as its variant:
// a doubled strength of 4 gives variant 2. The launch waits for its frame and then fills the
// motion and the stage fields from four tables.
TEST_F(F2MovesTest, Move2StartsAndLaunchesOnTheLaunchFrame) {
  SetP8(0x8F, 4);
  SetP16(0x3E, 0x100);
  SetP16(0x42, 0x60);
  CallGuest(addr::F2_BeginMove2);
  EXPECT_EQ(P8(0x04), 2);
  EXPECT_EQ(P16(0x3E), 0);
  EXPECT_EQ(P16(0x42), 0);
  ExpectAnimation(0x4E, 2);

  for (const uint8_t facing : {uint8_t(1), uint8_t(0)}) {
    SetUp();
    PutWords(0x83A2E740u, {0x01000010u, 0x02000020u, 0x03000030u});
    PutWords(0x83A2E734u, {0x03040500u, 0x06070800u, 0x090A0B00u});
    PutBytes(0x83A2E730u, {20, 21, 22});
    PutBytes(0x83A2E72Cu, {2, 3, 4});
    // Strength 2 picks the second entry of each table. The motion word 0x02000020 splits into
    // speed 0x0200 and friction 0x0020, and facing 0 negates both.
    SetP8(0x8F, 2);
    SetP8(0x12, facing);
    SetP8(0x04, 2);
    SetP8(0x9C, 7);
    SetP16(0x14, 0x0005);
    CallGuest(addr::F2_LaunchMove2);
    EXPECT_EQ(P8(0x04), 2) << "not the launch frame";
    EXPECT_EQ(Count(addr::CurObj_StepAnimation), 1u);
    // This image differs from the one before in bit 0x0100 alone, so that bit marks the launch
    // frame and the low byte 5 does not matter.
    SetP16(0x14, 0x0105);
    CallGuest(addr::F2_LaunchMove2);
    EXPECT_EQ(P8(0x04), 4);
    EXPECT_EQ(Count(addr::CurObj_StepAnimation), 1u) << "no step on the launch step";
    EXPECT_EQ(P16(0x3C), facing != 0 ? 0x0200 : 0xFE00);
    EXPECT_EQ(P16(0x40), facing != 0 ? 0x0020 : 0xFFE0);
    EXPECT_EQ(P8(0x9C) + P8(0x9D) + P8(0x9E), 0);
    // 0xA0 keeps the address of the strength's stage record, 0x83A2E734 + 4, rather than a copy.
    // 0x9F already holds the first byte of that record, 6.
    EXPECT_EQ(U32(kPlayer + 0xA0), 0x83A2E738u);
    EXPECT_EQ(P8(0x9F), 6);
    EXPECT_EQ(P8(0xA4), 21);
    EXPECT_EQ(P8(0xA5), 3);
    EXPECT_EQ(P8(0xA6), 3);
    // The timer at 0x1A starts from the same table byte as 0xA4, so the two agree at the launch.
    EXPECT_EQ(P8(0x1A), 21);
  }
}

// Friction has the sign of the speed and is subtracted from it: 0xFF00 less 0xFFF0 is 0xFF10. If
// the speed would change sign it becomes 0 without a move. The two directions differ at exactly 0:
// 0x0010 less 0x0010 still moves once, while 0xFFF0 less 0xFFF0 stops at once.
TEST_F(F2MovesTest, SlideWithFrictionStopsWithoutMovingWhenTheSpeedWouldTurn) {
  const struct {
    uint16_t v, d;
    uint16_t v_after;
    bool moved;
  } cases[] = {
      {0x0000, 0x0010, 0x0000, false}, {0x0100, 0x0010, 0x00F0, true}, {0x0008, 0x0010, 0x0000, false},
      {0x0010, 0x0010, 0x0000, true},  {0xFF00, 0xFFF0, 0xFF10, true}, {0xFFF0, 0xFFF0, 0x0000, false},
      {0xFFF8, 0xFFF0, 0x0000, false},
  };
  for (const auto& c : cases) {
    SetUp();
    SetP16(0x3C, c.v);
    SetP16(0x40, c.d);
    // Seeded with 7, which is neither answer, so both the 1 for a move and the 0 for a stop must
    // have been written.
    SetP8(0xB5, 7);
    CallGuest(addr::F2_SlideWithFriction);
    EXPECT_EQ(P16(0x3C), c.v_after) << c.v << " " << c.d;
    EXPECT_EQ(P8(0xB5), c.moved ? 1 : 0) << c.v << " " << c.d;
    EXPECT_EQ(Count(addr::CurObj_MoveByVelocity), c.moved ? 1u : 0u) << c.v << " " << c.d;
  }
}

// The sequence is over when the frame timer is at 1 and the image halfword of the frame record has
// bit 0x8000. A timer of 2 on the last frame and a timer of 1 on an earlier frame both answer 0.
TEST_F(F2MovesTest, StepAndTestEndAnswersOnTheLastTickOfTheSequence) {
  constexpr uint32_t kFrameRecord = kRam + 0x3000;
  const struct {
    uint16_t timer, image;
    uint32_t answer;
  } cases[] = {{1, 0x8001, 1}, {2, 0x8001, 0}, {1, 0x0001, 0}};
  for (const auto& c : cases) {
    SetUp();
    // The image is read through the record pointer at 0x1C, not from the copy at 0x14.
    PutU32(kPlayer + 0x1C, kFrameRecord);
    PutU16(kFrameRecord + 2, c.image);
    SetP16(0x18, c.timer);
    CallGuest(addr::F2_StepAndTestEnd);
    EXPECT_EQ(Count(addr::CurObj_StepAnimation), 1u);
    EXPECT_EQ(arc().DL(0), c.answer);
    EXPECT_EQ(arc().FR(), int32_t(c.answer));
  }
}

TEST_F(F2MovesTest, EndingStateSoundsOnCuesAndEndsOnTheLastFrame) {
  SetP8(0x15, 4);
  CallGuest(addr::F2_RunToEndWithSound);
  EXPECT_EQ(P8(0x15), 0);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::SoundCmd_PlayCommonSound, addr::CurObj_StepAnimation}));
  ClearCalls();
  CallGuest(addr::F2_RunToEndWithSound);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::CurObj_StepAnimation}));
  ClearCalls();
  // The low byte still carries cue 4, yet no sound and no step follow: the last-frame test comes
  // first.
  SetP16(0x14, 0x8004);
  CallGuest(addr::F2_RunToEndWithSound);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::Player_ResetByFrameFlag}));
}

// The strike waits for cue 1 on the ground and the leap for cue 2. Both work 0x5D units in front
// of the fighter: the strike puts its hit there, and the leap moves the fighter there before it
// sets the speed.
TEST_F(F2MovesTest, GroundStrikeAndLeap) {
  CallGuest(addr::F2_StartStrikeAnimation);
  ExpectAnimation(0x56, 0);
  EXPECT_EQ(Only(addr::SoundCmd_PlayObjectSound).d[1], 0x014C0076u);

  for (const uint8_t facing : {uint8_t(0), uint8_t(1)}) {
    SetUp();
    PutBytes(0x83A2E754u, {0x00, 0x21, 0x00, 0x22, 0x00, 0x23});
    PutBytes(0x83A2E74Cu, {1, 2, 3, 4, 5, 6});
    // The doubled strength at 0x99 is a byte offset into both tables. 2 picks the halfword 0x0022
    // and the byte pair 3, 4, which goes to 0x28F and 0x290.
    SetP8(0x99, 2);
    SetP8(0x12, facing);
    SetP8(0x04, 2);
    CallGuest(addr::F2_StrikeOnCue);
    EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::CurObj_StepAnimation}));
    SetP8(0x15, 1);
    CallGuest(addr::F2_StrikeOnCue);
    EXPECT_EQ(P8(0x04), 4);
    const auto hit = Only(addr::Player_ApplyHitCEntryB);
    EXPECT_EQ(hit.d[2] & 0xFFFF, 0x22u);
    EXPECT_EQ(hit.d[0] & 0xFF, 0x10u);
    EXPECT_EQ(hit.d[1] & 0xFF, facing);
    EXPECT_EQ(hit.d[3] & 0xFF, 2u);
    EXPECT_EQ(hit.d[4] & 0xFFFF, facing != 0 ? 0x5Du : 0xFFA3u);
    EXPECT_EQ(hit.d[5] & 0xFFFF, 0xFFF8u);
    EXPECT_EQ(hit.d[6], 0x01180050u);
    EXPECT_EQ(P8(0x28F), 3);
    EXPECT_EQ(P8(0x290), 4);
    EXPECT_EQ(P8(0x47), 12);
    // The hit is applied before the object is spawned.
    EXPECT_EQ(Targets({addr::Player_ApplyHitCEntryB, addr::SpawnObjectType36}),
              (std::vector<uint32_t>{addr::Player_ApplyHitCEntryB, addr::SpawnObjectType36}));
    EXPECT_EQ(Count(addr::CurObj_StepAnimation), 1u) << "no step on the strike";
  }

  const struct {
    uint8_t facing, rule_set;
    // The rule set cuts the forward speed to three quarters, from 0x0240 to 0x01B0, but leaves the
    // shift in x alone. Facing 0 mirrors both: 0xFDC0 is -0x0240, and 0x100 - 0x5D is 0xA3.
    uint16_t vx, x;
  } leaps[] = {{1, 0, 0x0240, 0x15D}, {0, 0, 0xFDC0, 0xA3}, {1, 1, 0x01B0, 0x15D}};
  for (const auto& c : leaps) {
    SetUp();
    SetP8(0x12, c.facing);
    PutU8(kRuleSet, c.rule_set);
    SetP16(0x08, 0x100);
    SetP16(0x0C, 0x10);
    SetP8(0x04, 4);
    SetP8(0x15, 1);
    CallGuest(addr::F2_LeapOnCue2);
    EXPECT_EQ(P8(0x04), 4);
    SetP8(0x15, 2);
    CallGuest(addr::F2_LeapOnCue2);
    EXPECT_EQ(P8(0x04), 6);
    EXPECT_EQ(P8(0x181), 1);
    EXPECT_EQ(P16(0x0C), 0x27);
    EXPECT_EQ(P16(0x08), c.x);
    EXPECT_EQ(P16(0x3C), c.vx);
    EXPECT_EQ(P16(0x40), 0);
    EXPECT_EQ(P16(0x3E), 0x0800);
    EXPECT_EQ(P16(0x42), 0x0080);
    EXPECT_EQ(Count(addr::CurObj_StepAnimation), 2u);
  }
}

// Movement comes first, then the landing test, which is made only while falling. In the air, cue 3
// holds the animation on its frame. The landing must release that hold, so it cuts the frame timer
// at 0x18 to 1 and steps in the same call.
TEST_F(F2MovesTest, LandingStrikeForcesTheNextFrame) {
  const struct {
    const char* name;
    uint16_t vy;
    uint8_t cue;
    int32_t landed;
    bool tested, strikes, steps;
  } cases[] = {
      {"rising", 0x0100, 0, 1, false, false, true},
      {"rising on the held cue", 0x0100, 3, 1, false, false, false},
      {"falling in the air", 0xFF00, 1, 0, true, false, true},
      {"landing", 0xFF00, 3, 1, true, true, true},
  };
  for (const auto& c : cases) {
    SetUp();
    PutBytes(0x83A2E764u, {0x00, 0x31, 0x00, 0x32, 0x00, 0x33});
    PutBytes(0x83A2E75Cu, {1, 2, 3, 4, 5, 6});
    SetP8(0x99, 4);
    SetP8(0x04, 6);
    SetP16(0x3E, c.vy);
    SetP8(0x15, c.cue);
    SetP16(0x18, 9);
    // Both rising cases answer 1 here, so a landing test made on the way up would wrongly strike.
    landed_ = c.landed;
    CallGuest(addr::F2_FallAndStrikeOnLanding);
    EXPECT_EQ(Called().front(), addr::CurObj_AccelerateAndMove) << c.name;
    EXPECT_EQ(Count(addr::CurObj_CheckLanding), c.tested ? 1u : 0u) << c.name;
    EXPECT_EQ(Count(addr::Player_ApplyHitB), c.strikes ? 1u : 0u) << c.name;
    EXPECT_EQ(Count(addr::CurObj_StepAnimation), c.steps ? 1u : 0u) << c.name;
    if (!c.strikes) continue;
    EXPECT_EQ(P8(0x04), 8);
    EXPECT_EQ(P8(0x47), 0x12);
    EXPECT_EQ(P16(0x18), 1);
    EXPECT_EQ(P8(0x28F), 5);
    EXPECT_EQ(P8(0x290), 6);
    const auto hit = Only(addr::Player_ApplyHitB);
    EXPECT_EQ(hit.d[2] & 0xFFFF, 0x33u);
    EXPECT_EQ(hit.d[4] & 0xFFFF, 0u);
    EXPECT_EQ(hit.d[5] & 0xFFFF, 0xFFF8u);
    // The step sits between the hit and the spawn, so the object is spawned after the animation
    // has been stepped.
    EXPECT_EQ(Targets({addr::Player_ApplyHitB, addr::CurObj_StepAnimation, addr::SpawnObjectType36}),
              (std::vector<uint32_t>{addr::Player_ApplyHitB, addr::CurObj_StepAnimation, addr::SpawnObjectType36}));
  }
}

// The jump goes forward by the facing, and the rule set reverses it: facing 1 gives 0x0300 without
// it and 0xFD00, which is -0x0300, with it. Cue 1 then takes off and cue 2 lands, with 0x181 at 1
// in between.
TEST_F(F2MovesTest, JumpTakesOffAndLandsOnItsCues) {
  const struct {
    uint8_t facing, rule_set;
    uint16_t vx;
  } jumps[] = {{1, 0, 0x0300}, {0, 0, 0xFD00}, {1, 1, 0xFD00}, {0, 1, 0x0300}};
  for (const auto& c : jumps) {
    SetUp();
    SetP8(0x12, c.facing);
    PutU8(kRuleSet, c.rule_set);
    CallGuest(addr::F2_StartJumpAnimation);
    EXPECT_EQ(P16(0x3C), c.vx);
    EXPECT_EQ(P16(0x3E), 0x0800);
    EXPECT_EQ(P16(0x42), 0x0060);
    ExpectAnimation(0x56, 1);
  }
  SetUp();
  SetP8(0x12, 1);
  // A leftover contact value is seeded to show that the take-off clears it, so the flight starts
  // without one.
  SetP8(0x9A, 3);
  SetP8(0x15, 2);
  CallGuest(addr::F2_TakeOffOnCue1);
  EXPECT_EQ(P8(0x04), 0);
  SetP8(0x15, 1);
  CallGuest(addr::F2_TakeOffOnCue1);
  EXPECT_EQ(P8(0x04), 2);
  EXPECT_EQ(P8(0x181), 1);
  EXPECT_EQ(P8(0x9A), 0);
  const auto sound = Only(addr::SoundCmd_PlaySideVariant);
  EXPECT_EQ(sound.d[0] & 0xFF, 0u);
  EXPECT_EQ(sound.d[1], 0x014E0078u);
  EXPECT_EQ(sound.d[3] & 0xFFFF, 0xA0u);
  CallGuest(addr::F2_LandOnCue2);
  EXPECT_EQ(P8(0x04), 2);
  SetP8(0x15, 2);
  CallGuest(addr::F2_LandOnCue2);
  EXPECT_EQ(P8(0x04), 4);
  EXPECT_EQ(P8(0x181), 0);
  // The four take-off and landing calls all step the animation, whether or not their cue was
  // showing.
  EXPECT_EQ(Count(addr::CurObj_StepAnimation), 4u);
  SetUp();
  CallGuest(addr::F2_EnterRebound);
  EXPECT_EQ(P8(0x04), 16);
  ExpectAnimation(0x54, 1);
}

// A motion record is 8 bytes: horizontal speed and acceleration, then the vertical pair. The
// doubled strength 4 is the third record, at offset 16. The facing negates the horizontal pair and
// leaves the vertical one as it is.
TEST_F(F2MovesTest, Move4RisesWithItsStrengthsMotionAndSound) {
  for (const uint8_t facing : {uint8_t(1), uint8_t(0)}) {
    SetUp();
    PutWords(0x83A2E76Cu + 16, {0x02000010u, 0x06000040u});
    SetP8(0x93, 4);
    SetP8(0x12, facing);
    CallGuest(addr::F2_BeginMove4);
    EXPECT_EQ(P8(0x04), 2);
    ExpectAnimation(0x52, 2);
    EXPECT_EQ(P16(0x3C), facing != 0 ? 0x0200 : 0xFE00);
    EXPECT_EQ(P16(0x40), facing != 0 ? 0x0010 : 0xFFF0);
    EXPECT_EQ(P16(0x3E), 0x0600);
    EXPECT_EQ(P16(0x42), 0x0040);
  }
  SetUp();
  // The rise works on the object in A6, so pointing A6 at the opponent shows that the state byte
  // and the flag at 0x181 are written there. Cue 0 is the one that fires; 5 only steps.
  arc().SetA(6, kOpponent);
  PutU8(kOpponent + 0x15, 5);
  CallGuest(addr::F2_RiseWithSound);
  EXPECT_TRUE(Voices().empty());
  PutU8(kOpponent + 0x15, 0);
  CallGuest(addr::F2_RiseWithSound);
  EXPECT_EQ(U8(kOpponent + 0x04), 2);
  EXPECT_EQ(U8(kOpponent + 0x181), 1);
  EXPECT_EQ(Voices(), (std::vector<Voice>{{0x14C, 0x00062010u, 0x03400098u}}));
  EXPECT_EQ(Count(addr::CurObj_StepAnimation), 2u);
}

TEST_F(F2MovesTest, SmallCueStatesAndTheCommonEnd) {
  // The cue is read as a signed byte: 0 and 5 advance the state, while 0x80 is -128 and does not.
  // The animation steps in all three cases.
  for (const uint8_t cue : {uint8_t(0), uint8_t(5), uint8_t(0x80)}) {
    SetUp();
    SetP8(0x15, cue);
    CallGuest(addr::F2_AdvanceOnNonNegativeCue);
    EXPECT_EQ(P8(0x04), cue < 0x80 ? 2 : 0);
    EXPECT_EQ(Count(addr::CurObj_StepAnimation), 1u);
  }
  SetUp();
  SetP8(0x15, 1);
  CallGuest(addr::F2_MoveUntilCue2);
  SetP8(0x15, 2);
  CallGuest(addr::F2_MoveUntilCue2);
  EXPECT_EQ(P8(0x04), 2);
  // Both calls move first. The call that finds cue 2 plays its sound in place of the step.
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::CurObj_AccelerateAndMove, addr::CurObj_StepAnimation,
                                             addr::CurObj_AccelerateAndMove, addr::SoundCmd_PlayCommonSound}));
  // The common end has to clear the speed, the flag at 0x181 and the contact byte itself, before
  // it enters state 0.
  SetP16(0x3C, 0x100);
  SetP8(0x181, 1);
  SetP8(0x9A, 2);
  ClearCalls();
  CallGuest(addr::F2_EndSpecialMove);
  EXPECT_EQ(P16(0x3C), 0);
  EXPECT_EQ(P8(0x181), 0);
  EXPECT_EQ(P8(0x9A), 0);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::Player_EnterState0}));
}

// Contact is tested first and advances the state with neither a count nor a move. Without it the
// timer goes down and the fighter still moves, even on the call that reaches 0. That call also
// reloads 0x1A for the next state.
TEST_F(F2MovesTest, Move0TimerRunsOutOrEndsOnContact) {
  const struct {
    const char* name;
    uint8_t connected, timer, rule_set;
    uint8_t timer_after;
    bool advances, moves;
  } cases[] = {
      {"contact", 1, 5, 0, 5, true, false},
      {"counting", 0, 5, 0, 4, false, true},
      {"runs out", 0, 1, 0, 12, true, true},
      {"runs out under the rule set", 0, 1, 1, 22, true, true},
  };
  for (const auto& c : cases) {
    SetUp();
    // The reload table has two rows of four, the second for the rule set. Strength 4 is column 2,
    // so the timer becomes 12, or 22 under the rule set.
    PutBytes(0x83A2E784u, {10, 11, 12, 13, 20, 21, 22, 23});
    PutU8(kRuleSet, c.rule_set);
    SetP8(0x8B, 4);
    SetP8(0x9A, c.connected);
    SetP8(0x1A, c.timer);
    CallGuest(addr::F2_RunMove0Timer);
    EXPECT_EQ(P8(0x04), c.advances ? 2 : 0) << c.name;
    EXPECT_EQ(P8(0x1A), c.timer_after) << c.name;
    EXPECT_EQ(Count(addr::CurObj_MoveByVelocity), c.moves ? 1u : 0u) << c.name;
  }
}

// The variant is one bit of a 16-bit pattern, picked by the low four bits of the random number. A
// set byte at 0x496 selects 0xAAAA whatever the levels are; otherwise a level at 0x39C above the
// one at 0x6DB selects 0xEFBB, and an equal or lower one 0x1044. The latter has bits 2, 6 and 12
// set, so 3 draws in 16 give variant 1, against 13 in 16 for 0xEFBB.
TEST_F(F2MovesTest, TurnToTheOpponentDrawsAVariantFromItsPattern) {
  const struct {
    const char* name;
    uint8_t freeze, level, level_ram;
    uint16_t x, opponent_x;
    uint16_t pattern;
    uint8_t facing;
  } cases[] = {
      {"frozen", 1, 9, 1, 0x100, 0x200, 0xAAAA, 1}, {"ahead", 0, 9, 1, 0x200, 0x100, 0xEFBB, 0},
      {"level", 0, 4, 4, 0x100, 0x100, 0x1044, 0},  {"behind", 0, 1, 9, 0x100, 0x101, 0x1044, 1},
  };
  for (const auto& c : cases) {
    for (uint16_t n = 0; n < 16; ++n) {
      SetUp();
      SetP8(0x39C, c.level);
      PutU8(kRam + 0x6DB, c.level_ram);
      PutU8(kRam + 0x496, c.freeze);
      SetP16(0x08, c.x);
      PutU16(kOpponent + 0x08, c.opponent_x);
      SetP8(0x12, 5);
      // The upper bits 0x0A50 must not matter: 0x0A56 draws bit 6 of the pattern.
      random_ = uint16_t(0x0A50 + n);
      CallGuest(addr::F2_StartAnimation4CAtRandom);
      EXPECT_EQ(P8(0x05), 2);
      // Facing becomes 1 when the opponent's x is greater. At equal x, as in the level case, it is
      // 0, and the seeded 5 proves that it was written.
      EXPECT_EQ(P8(0x12), c.facing) << c.name;
      EXPECT_EQ(U8(kRam + 0x593), 1);
      const auto started = Only(addr::Player_SetAnimation);
      EXPECT_EQ(started.d[1], 0x4Cu);
      EXPECT_EQ(started.d[0], uint32_t((c.pattern >> n) & 1)) << c.name << " " << n;
    }
  }
  SetUp();
  for (const uint8_t cue : {uint8_t(0), uint8_t(0x4A), uint8_t(3)}) {
    SetP8(0x15, cue);
    CallGuest(addr::F2_RunAnimation4CSounds);
  }
  EXPECT_EQ(P8(0x1A0), 1);
  EXPECT_EQ(P8(0x15), 3) << "the cue is not cleared";
  const auto sounds = CallsTo(addr::SoundCmd_PlayObjectSound);
  ASSERT_EQ(sounds.size(), 2u);
  EXPECT_EQ(sounds[0].d[1], 0x00790079u);
  // The cue itself is passed on in the low byte of D0. Because it is not cleared, a cue that stays
  // up would sound again on the next call, unlike in F2_RunToEndWithSound.
  EXPECT_EQ(sounds[0].d[0] & 0xFF, 0x4Au);
  EXPECT_EQ(sounds[1].d[1], 0x00780078u);
  EXPECT_EQ(Count(addr::CurObj_StepAnimation), 3u);
}

}  // namespace specials_f2_moves_test
