// Module 6's special attacks in range M5 on a synthetic player record and synthetic tables: the super dash
// and its slide, the leaping attack, the spinning attack with its period counter, the projectile, the held
// pose, the flip and the roll.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "guest/fighters/common/player.h"
#include "tests/guest/fighters/attacks_m5_support.h"

namespace {

using m5_test::M5AttackTest;
namespace addr = guest::addr;

// Runs the special-attack routines one at a time on a seeded player record and checks what each
// leaves behind: the record's fields, the sub-state at 0x04 and the ordered list of stubbed
// services it called. Fields keep their values from one Call to the next, so a case must seed
// again whatever an earlier case changed, while the list from Called covers the latest Call alone.
// Multi-step tests use this on purpose, calling a routine repeatedly and following its counters.
// Words at 0x3C and 0x3E are x and y velocity, 0x40 and 0x42 their rates of change, with positive
// y rising.
class M5SpecialTest : public M5AttackTest {
 protected:
  // The player's x velocity and deceleration as the motion routine saw them.
  void WatchMotion() {
    // The motion has to be sampled inside the stub because M5_LeapGlide turns the velocity to the
    // facing just for the move and turns it back before returning. A check after the call would
    // see only the restored values. The cast to int16_t keeps a leftward speed negative.
    Stub(addr::CurObj_AccelerateAndMove, [this](vela::PPCContext&, uint8_t* b) {
      seen_velocity_ = int16_t(vela::Load16(b, kPlayer + 0x3C));
      seen_deceleration_ = int16_t(vela::Load16(b, kPlayer + 0x40));
    });
  }
  int16_t seen_velocity_ = 0, seen_deceleration_ = 0;
};

// The x position is 32 bits with its whole part in the upper half, so a 16-bit access at this
// offset reads or writes whole units. A speed has 8 fraction bits and is scaled by 0x100 when
// added: 0x5A0 moves the position by 0x5A000.
constexpr uint32_t kX = 0x08;

// ---- The super dash and the slide ----

TEST_F(M5SpecialTest, TheSuperDashStartsTheSuperMoveWithShortFreezesAndAForwardDash) {
  PutPlayer8(0x04, 0);
  // The vertical words start non-zero so that the zeros expected below prove the dash clears them.
  PutPlayer16(0x3E, 0x123);
  PutPlayer16(0x42, 0x45);
  Call(addr::M5_SuperDashStart);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::Player_StartSuperMove, addr::Player_SetAnimationFirst}));
  EXPECT_EQ(Calls()[1].d[1], 0x64u);
  EXPECT_EQ(Player8(0x04), 2);
  EXPECT_EQ(Player8(0x62), 5);
  EXPECT_EQ(Player8(0x70), 8);
  // The dash speed is stored as a positive magnitude whatever the facing, because M5_SlideStep
  // picks the direction itself when it moves the player.
  EXPECT_EQ(Player16(0x3C), 0x600);
  EXPECT_EQ(Player16(0x40), 0x60);
  EXPECT_EQ(Player16(0x3E), 0);
  EXPECT_EQ(Player16(0x42), 0);
  EXPECT_EQ(Player8(0x1FA), 1);
}

TEST_F(M5SpecialTest, TheSlideRunsItsSpeedDownAndMovesTowardTheFacing) {
  // The deceleration comes off first and the reduced speed makes the move: 0x600 - 0x60 = 0x5A0,
  // which moves 0x5A000. A result below zero is held at 0, as with 0x50 - 0x60, and then the
  // position stays put. Facing 1 adds to x and facing 0 subtracts.
  const struct {
    uint16_t speed, deceleration;
    uint8_t facing;
    uint16_t speed_after;
    int32_t moved;
  } cases[] = {
      {0x60, 0x60, 1, 0, 0},          {0x50, 0x60, 1, 0, 0},          {0x600, 0x60, 0, 0x5A0, -0x5A000},
      {0x600, 0x60, 1, 0x5A0, 0x5A000}, {0, 0x60, 1, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.speed << " facing " << int(c.facing));
    PutPlayer16(0x3C, c.speed);
    PutPlayer16(0x40, c.deceleration);
    PutPlayer8(0x12, c.facing);
    PutU32(kPlayer + kX, 0x01000000u);
    PutPlayer16(0x0C, 0x50);
    // The snapshot lets the check at the end of the case show that the slide touches only the
    // speed and x. The deceleration and the word at 0x0C must come through unchanged.
    const auto before = Snapshot();
    Call(addr::M5_SlideStep);
    EXPECT_EQ(Player16(0x3C), c.speed_after);
    EXPECT_EQ(U32(kPlayer + kX), uint32_t(0x01000000 + c.moved));
    ExpectOnlyWrote(before, {{kPlayer + 0x3C, 2}, {kPlayer + kX, 4}});
  }
}

// The first dash moves in 15 steps (0x5A0 down to 0x60), then one step at speed 0; the second in 26.
TEST_F(M5SpecialTest, TheDashesRunOutAfterTheirSteps) {
  // From 0xA00, 26 steps of 0x60 leave 0x40, and the 27th would go below zero, so it is held at 0
  // and moves nothing. From 0x600 the 16th step lands exactly on 0.
  for (auto [speed, moving] : {std::pair{uint16_t(0x600), 15}, std::pair{uint16_t(0xA00), 26}}) {
    SCOPED_TRACE(speed);
    PutPlayer16(0x3C, speed);
    PutPlayer16(0x40, 0x60);
    PutPlayer8(0x12, 1);
    PutU32(kPlayer + kX, 0);
    int moves = 0;
    // Forty steps outlast both dashes, so the surplus ones also prove that a stopped slide stays
    // stopped.
    for (int step = 0; step < 40; ++step) {
      const uint32_t x = U32(kPlayer + kX);
      Call(addr::M5_SlideStep);
      if (U32(kPlayer + kX) != x) ++moves;
    }
    EXPECT_EQ(moves, moving);
    EXPECT_EQ(Player16(0x3C), 0);
    // The distance is an arithmetic series of the reduced speeds. For 0x600 it runs from 1440 down
    // to 96 in 15 terms, giving (1440 + 96) * 15 / 2 = 11520, and the factor 256 turns speed units
    // into position units. For 0xA00 the last term is 64.
    const uint32_t top = speed - 0x60u, bottom = top - 0x60u * uint32_t(moving - 1);
    EXPECT_EQ(U32(kPlayer + kX), (top + bottom) * uint32_t(moving) / 2 * 256);
  }
}

TEST_F(M5SpecialTest, TheSlideRedashesOnCue2AndSoundsOnOtherCues) {
  const struct {
    uint8_t cue;
    bool redash, sound;
  } cases[] = {{0, false, false}, {2, true, false}, {1, false, true}, {3, false, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.cue));
    // With speed and deceleration at 0 the slide contributes nothing, so any speed found
    // afterwards comes from the redash.
    PutPlayer16(0x3C, 0);
    PutPlayer16(0x40, 0);
    PutPlayer8(0x15, c.cue);
    PutPlayer8(0x04, 2);
    Call(addr::M5_SlideCueRedash);
    std::vector<uint32_t> expected{addr::CurObj_StepAnimation};
    if (c.sound) expected.push_back(addr::SoundCmd_PlayObjectSound);
    ASSERT_EQ(Called(), expected);
    if (c.sound) EXPECT_EQ(Calls()[1].d[1], 0x0141006Bu);
    // The cue is consumed in the same call. Left set, it would redash or sound again on the next
    // step.
    EXPECT_EQ(Player8(0x15), 0);
    EXPECT_EQ(Player8(0x04), c.redash ? 4 : 2);
    // The redash speed is still the full 0xA00 on return, so the first deceleration of 0x60 falls
    // to the next step.
    EXPECT_EQ(Player16(0x3C), c.redash ? 0xA00 : 0);
    EXPECT_EQ(Player16(0x40), c.redash ? 0x60 : 0);
  }
}

TEST_F(M5SpecialTest, TheSlideToTheEndSlidesThenFinishesAtTheLastFrame) {
  // Bit 15 of the word at 0x14 marks the animation's last frame. The cue byte at 0x15 is the low
  // half of the same word, so writing the word with either value also clears the cue.
  for (uint16_t frame_word : {uint16_t(0x8000), uint16_t(0x0000)}) {
    PutPlayer16(0x14, frame_word);
    PutPlayer16(0x3C, 0x100);
    PutPlayer16(0x40, 0x60);
    PutPlayer8(0x12, 1);
    Call(addr::M5_SlideToEnd);
    // The slide step runs in both cases, the last frame included: 0x100 - 0x60 = 0xA0. Only the
    // call that follows it differs.
    EXPECT_EQ(Player16(0x3C), 0xA0);
    EXPECT_EQ(Called(), (std::vector<uint32_t>{frame_word ? addr::CurObj_ResetByFrameFlag : addr::CurObj_StepAnimation}));
  }
}

// ---- The leaping attack ----

constexpr uint32_t kLeapTable = 0x83A2B580u;

TEST_F(M5SpecialTest, TheLeapTakesItsStrengthsMotionRecordAsReadAndRequestsItsVoice) {
  for (uint32_t row = 0; row < 3; ++row) {
    // Each 8-byte record holds four halfwords in the order x velocity, x deceleration, y velocity,
    // gravity. Row 2 becomes 0x01200010 and 0x02000022, so the leap should load 0x120, 0x10, 0x200
    // and 0x22.
    PutWords(kLeapTable + 8 * row, {0x01000010u + row * 0x00100000u, 0x02000020u + row});
  }
  // Three records of 8 bytes end at offset 24, which is also where the spin's duration table
  // begins. The word after this one is left at zero, which is why the y velocity and gravity of
  // row 3 are expected to be 0.
  PutU32(kLeapTable + 24, 0xDEADBEEFu);  // the next datum
  // Strength counts in twos, so the row is strength / 2: 4 selects row 2 and 6 selects row 3. The
  // voice follows the side byte at 0x381 and the pan value follows the facing, independently of
  // the strength.
  const struct {
    uint8_t strength, side, facing;
    uint32_t row, sub_index, voice, pan;
  } cases[] = {{0, 0, 0, 0, 0, 0x6B, 0x62010}, {2, 1, 1, 1, 1, 0x141, 0x50010}, {4, 0, 1, 2, 2, 0x6B, 0x50010},
               {6, 0, 1, 3, 3, 0x6B, 0x50010}};  // a strength past heavy reads the record after the table
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.strength));
    PutPlayer8(0x04, 0);
    PutPlayer8(0x187, c.strength);
    PutPlayer8(0x381, c.side);
    PutPlayer8(0x12, c.facing);
    Call(addr::M5_LeapStart);
    EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::Player_AddSuperMeter, addr::SaveArcadeRegisters,
                                               addr::SoundCmd_RequestFromRegisters, addr::RestoreArcadeRegisters,
                                               addr::Player_SetAnimation}));
    EXPECT_EQ(Calls()[0].d[0], 8u);
    EXPECT_EQ(Calls()[2].d[1], c.voice);
    EXPECT_EQ(Calls()[2].d[2], c.pan);
    EXPECT_EQ(Calls()[2].d[3], 0x01800054u);
    EXPECT_EQ(Calls()[4].d[1], 0x62u);
    // Only the low byte of d0 is compared, since the sub-index is passed as a byte and the upper
    // bits carry no promise.
    EXPECT_EQ(Calls()[4].d[0] & 0xFF, c.sub_index);
    EXPECT_EQ(Player8(0x04), 2);
    const bool past = c.row == 3;
    EXPECT_EQ(Player16(0x3C), past ? 0xDEAD : 0x0100 + 0x10 * c.row);
    EXPECT_EQ(Player16(0x40), past ? 0xBEEF : 0x0010);
    EXPECT_EQ(Player16(0x3E), past ? 0 : 0x0200);
    EXPECT_EQ(Player16(0x42), past ? 0 : 0x0020 + c.row);
  }
}

TEST_F(M5SpecialTest, TheLeapTakesOffOnTheFirstFrameWithoutACue) {
  // The cue case must come first. The byte at 0x181 is not seeded again, so it can be expected to
  // be 0 only until the second case takes off and sets it.
  for (uint8_t cue : {uint8_t(1), uint8_t(0)}) {
    PutPlayer8(0x15, cue);
    PutPlayer8(0x04, 2);
    // This is the flag M5_LeapCueHold uses to switch gravity once. Take-off has to clear it, or a
    // leap following an earlier one would keep its table gravity while falling.
    PutPlayer8(0x97, 1);
    Call(addr::M5_LeapTakeOff);
    EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::CurObj_StepAnimation}));
    EXPECT_EQ(Player8(0x04), cue ? 2 : 4);
    EXPECT_EQ(Player8(0x181), cue ? 0 : 1);
    EXPECT_EQ(Player8(0x97), cue ? 1 : 0);
  }
}

TEST_F(M5SpecialTest, TheLeapHoldsCueFramesAndSwitchesToTheFixedGravityOnceWhileFalling) {
  // A non-zero cue holds the frame by skipping the animation step. Gravity becomes 0x60 only if
  // the cue is set, the y velocity is below 0 and the flag at 0x97 is still clear. A velocity of
  // exactly 0 does not count as falling, and a flag already set leaves the 0x30 alone.
  const struct {
    uint8_t cue, switched;
    int16_t velocity_y;
    bool stepped;
    uint8_t switched_after;
    uint16_t gravity;
  } cases[] = {{0, 0, -0x10, true, 0, 0x30},  {1, 0, -0x10, false, 1, 0x60}, {1, 1, -0x10, false, 1, 0x30},
               {1, 0, 0, false, 0, 0x30},     {1, 0, 0x10, false, 0, 0x30}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "cue " << int(c.cue) << " vy " << c.velocity_y);
    PutPlayer8(0x15, c.cue);
    PutPlayer8(0x97, c.switched);
    PutPlayer16(0x3E, uint16_t(c.velocity_y));
    PutPlayer16(0x42, 0x30);
    Call(addr::M5_LeapCueHold);
    EXPECT_EQ(Called().size(), c.stepped ? 1u : 0u);
    EXPECT_EQ(Player8(0x97), c.switched_after);
    EXPECT_EQ(Player16(0x42), c.gravity);
  }
}

TEST_F(M5SpecialTest, TheGlideMovesTowardTheFacingUntilItsSpeedRunsBelow0) {
  WatchMotion();
  // The glide ends when the speed is below 0, so a speed of exactly 0 still gets one more move.
  // The last case, -1, skips the move, clears both words and advances the sub-state, yet still
  // steps the animation.
  const struct {
    int16_t speed;
    uint8_t facing;
    bool moved;
    int16_t seen;
  } cases[] = {{0x100, 1, true, 0x100}, {0x100, 0, true, -0x100}, {0, 0, true, 0}, {-1, 1, false, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.speed << " facing " << int(c.facing));
    PutPlayer16(0x3C, uint16_t(c.speed));
    PutPlayer16(0x40, 0x10);
    PutPlayer8(0x12, c.facing);
    PutPlayer8(0x04, 4);
    PutPlayer8(0x15, 0);
    // The marker replaces the previous case's sample, so a stale reading cannot pass as this
    // case's velocity.
    seen_velocity_ = 0x7777;
    Call(addr::M5_LeapGlide);
    const std::vector<uint32_t> expected =
        c.moved ? std::vector<uint32_t>{addr::CurObj_AccelerateAndMove, addr::CurObj_StepAnimation}
                : std::vector<uint32_t>{addr::CurObj_StepAnimation};
    EXPECT_EQ(Called(), expected);
    if (c.moved) {
      EXPECT_EQ(seen_velocity_, c.seen);
      // The deceleration is mirrored along with the velocity. If only the velocity were negated
      // for facing 0, the rate would have the wrong sign relative to it during the move.
      EXPECT_EQ(seen_deceleration_, c.facing ? 0x10 : -0x10);
      // The motion stub applies no deceleration, so the stored speed comes back exactly as seeded.
      // This checks the two negations and not the slowing.
      EXPECT_EQ(int16_t(Player16(0x3C)), c.speed);  // turned back after the move
      EXPECT_EQ(Player16(0x40), 0x10);
      EXPECT_EQ(Player8(0x04), 4);
    } else {
      EXPECT_EQ(Player16(0x3C), 0);
      EXPECT_EQ(Player16(0x40), 0);
      EXPECT_EQ(Player8(0x04), 6);
    }
  }
}

TEST_F(M5SpecialTest, TheLeapLandsOnlyWhileFallingAndShowsTheNextFrameAtOnce) {
  // The rising case answers 1 for landing but expects the check not to be called at all, which
  // shows that the sign of the y velocity is tested first.
  const struct {
    int16_t velocity_y;
    int32_t landed;
    std::vector<uint32_t> called;
  } cases[] = {
      {0x10, 1, {addr::CurObj_AccelerateAndMove, addr::CurObj_StepAnimation}},
      {-0x10, 0, {addr::CurObj_AccelerateAndMove, addr::CurObj_CheckLanding, addr::CurObj_StepAnimation}},
      {-0x10, 1, {addr::CurObj_AccelerateAndMove, addr::CurObj_CheckLanding, addr::CurObj_StepAnimation}},
  };
  for (const auto& c : cases) {
    PutPlayer16(0x3E, uint16_t(c.velocity_y));
    // The value 9 differs from the 1 that landing writes, so the word tells whether the landing
    // branch ran. The animation is stepped in that same call.
    PutPlayer16(0x18, 9);
    PutPlayer8(0x04, 6);
    PutPlayer8(0x15, 0);
    Answers({{addr::CurObj_CheckLanding, c.landed}});
    Call(addr::M5_LeapFallToLand);
    EXPECT_EQ(Called(), c.called);
    const bool landed = c.landed && c.velocity_y < 0;
    EXPECT_EQ(Player8(0x04), landed ? 8 : 6);
    EXPECT_EQ(Player16(0x18), landed ? 1 : 9);
  }
}

// ---- The spinning attack ----

constexpr uint32_t kDurations = 0x83A2B598u, kDurationsRules = 0x83A2B5A0u, kPeriodSteps = 0x83A2B5A8u;
// The spin's tables lie 8 bytes apart, and each is indexed by the strength row in 16-bit entries.
// Three rows are used, and the fourth halfword stays zero in these tests.
constexpr uint32_t kStartPeriods = 0x83A2B5B0u, kSpinAnimations = 0x83A2B5B8u;

TEST_F(M5SpecialTest, TheSpinWindsUpWithMeterVoiceAndStrengthRow) {
  PutPlayer8(0x187, 4);
  PutPlayer8(0x381, 1);
  PutPlayer8(0x12, 0);
  Call(addr::M5_SpinStart);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::Player_AddSuperMeter, addr::SaveArcadeRegisters,
                                             addr::SoundCmd_RequestFromRegisters, addr::RestoreArcadeRegisters,
                                             addr::Player_SetAnimation}));
  EXPECT_EQ(Calls()[0].d[0], 8u);
  EXPECT_EQ(Calls()[2].d[1], 0x140u);
  EXPECT_EQ(Calls()[2].d[2], 0x62010u);
  EXPECT_EQ(Calls()[2].d[3], 0x01D0004Eu);
  EXPECT_EQ(Calls()[4].d[1], 0x52u);
  EXPECT_EQ(Calls()[4].d[0], 2u);
  // Strength 4 is reduced to row 2 and kept here, because the later spin routines index their
  // tables with this byte and do not go back to the strength.
  EXPECT_EQ(Player8(0x84), 2);
  EXPECT_EQ(Player8(0x04), 2);
}

TEST_F(M5SpecialTest, TheSpinLaunchesAtTheWindUpsLastFrameByStrengthAndRuleSet) {
  PutWords(kDurations, {0x00110012u, 0x00130000u});
  PutWords(kDurationsRules, {0x00210022u, 0x00230000u});
  PutWords(kPeriodSteps, {0x00800090u, 0x00A00000u});
  PutWords(kStartPeriods, {0x04000500u, 0x06000000u});
  // The period and its step come from the same tables under both rule sets, while the duration
  // table, rise and gravity change with the rule byte. Row 1 without rules gives 0x500, 0x90 and
  // 0x12; row 2 with rules gives 0x600, 0xA0 and 0x23. The sideways drift is 0x380, signed by the
  // facing. The first case has no last frame, so nothing is loaded.
  const struct {
    uint16_t frame_word;
    uint8_t rules, facing, row;
    uint16_t period, step, duration, rise, gravity;
    int16_t drift;
  } cases[] = {
      {0x0000, 0, 1, 1, 0, 0, 0, 0, 0, 0},
      {0x8000, 0, 1, 1, 0x500, 0x90, 0x12, 0x400, 0x60, 0x380},
      {0x8000, 1, 0, 2, 0x600, 0xA0, 0x23, 0x800, 0x65, -0x380},
      {0x8000, 1, 1, 0x20, 0x609, 0xA9, 0x29, 0x800, 0x65, 0x380},  // a row past the tables: the words there
  };
  // Row 0x20 times 2 bytes is offset 0x40, so these are the entries the last case reads from its
  // three tables.
  PutU16(kDurationsRules + 0x40, 0x0029);
  PutU16(kPeriodSteps + 0x40, 0x00A9);
  PutU16(kStartPeriods + 0x40, 0x0609);
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.frame_word << " rules " << int(c.rules) << " row " << int(c.row));
    PutU8(guest::fighters::kRuleSetByte, c.rules);
    PutPlayer16(0x14, c.frame_word);
    PutPlayer8(0x12, c.facing);
    PutPlayer8(0x84, c.row);
    PutPlayer8(0x8B, 5);
    PutPlayer8(0x04, 2);
    // Clearing the outputs for each case makes the waiting case's zeros mean that nothing was
    // written, and keeps one launch from supplying the values of the next.
    for (uint32_t off : {0x86u, 0x88u, 0x8Cu, 0x8Eu, 0x3Cu, 0x3Eu, 0x40u, 0x42u}) PutPlayer16(off, 0);
    PutPlayer8(0x181, 0);
    Call(addr::M5_SpinLaunch);
    const bool launched = c.frame_word != 0;
    const std::vector<uint32_t> expected =
        launched ? std::vector<uint32_t>{addr::Match_BumpEventCounter, addr::CurObj_StepAnimation}
                 : std::vector<uint32_t>{addr::CurObj_StepAnimation};
    EXPECT_EQ(Called(), expected);
    EXPECT_EQ(Player8(0x04), launched ? 4 : 2);
    EXPECT_EQ(Player8(0x8B), launched ? 0 : 5);
    EXPECT_EQ(Player16(0x86), c.period);
    // The start period is stored twice. The copy at 0x86 shrinks as the spin speeds up, while the
    // one at 0x88 stays as the limit to which M5_SpinDescend slows it again.
    EXPECT_EQ(Player16(0x88), c.period);
    EXPECT_EQ(Player16(0x8E), c.step);
    EXPECT_EQ(Player16(0x8C), c.duration);
    EXPECT_EQ(Player16(0x3E), c.rise);
    EXPECT_EQ(Player16(0x42), c.gravity);
    EXPECT_EQ(int16_t(Player16(0x3C)), c.drift);
    EXPECT_EQ(Player16(0x40), 0);
    EXPECT_EQ(Player8(0x181), launched ? 1 : 0);
  }
}

// From a start period of 0x400 and a step of 0x80 the directions are shown 4, 3, 3, 2, 2, 1 and 1 steps;
// the seventh turn would take the period below 0x100, so it stays there and the sub-state moves on.
TEST_F(M5SpecialTest, TheSpinSpeedsUpByItsPeriodStepToOneStepPerDirection) {
  PutWords(kSpinAnimations, {0x00660068u, 0x006A0000u});
  PutPlayer8(0x84, 1);
  PutPlayer8(0x8B, 0);
  PutPlayer16(0x86, 0x400);
  PutPlayer16(0x8E, 0x80);
  PutPlayer8(0x04, 4);
  std::vector<uint8_t> directions;
  std::vector<uint8_t> sub_states;
  Call(addr::M5_SpinFirstFrame);
  ASSERT_EQ(Called(), (std::vector<uint32_t>{addr::Player_SetAnimation, addr::CurObj_AccelerateAndMove}));
  EXPECT_EQ(Calls()[0].d[1], 0x68u);
  EXPECT_EQ(Calls()[0].d[0], 0u);
  directions.push_back(Player8(0x8B));
  sub_states.push_back(Player8(0x04));
  // Each turn takes 0x80 off the period and the new whole part becomes the step count: 0x380 and
  // 0x300 both give 3, 0x280 and 0x200 give 2, 0x180 and 0x100 give 1. Those steps add up to 16,
  // so the 17th entry is the first with direction 7.
  for (int step = 1; step < 17; ++step) {
    Call(addr::M5_SpinAccelerate);
    directions.push_back(Player8(0x8B));
    sub_states.push_back(Player8(0x04));
    // An animation is set only on a step that turns, and its sub-index must then be the direction
    // just stored.
    const auto shown = CallsTo(addr::Player_SetAnimation);
    if (!shown.empty()) EXPECT_EQ(shown[0].d[0], Player8(0x8B));
  }
  EXPECT_EQ(directions, (std::vector<uint8_t>{0, 0, 0, 0, 1, 1, 1, 2, 2, 2, 3, 3, 4, 4, 5, 6, 7}));
  EXPECT_EQ(sub_states, (std::vector<uint8_t>{6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 8}));
  EXPECT_EQ(Player16(0x86), 0x100);
  EXPECT_EQ(Player8(0x8A), 1);
}

TEST_F(M5SpecialTest, ThePeriodsWholePartIsTheStepsOfADirectionAndALastFrameSounds) {
  // The whole part is truncated and not rounded, so 0x2C0 gives 2 steps. The last-frame case comes
  // second because the check after the loop reads the call list of the final Call.
  for (auto [period, steps, frame_word] :
       {std::tuple{uint16_t(0x180), 1, uint16_t(0)}, std::tuple{uint16_t(0x2C0), 2, uint16_t(0x8000)}}) {
    PutPlayer16(0x86, period);
    PutPlayer16(0x14, frame_word);
    Call(addr::M5_SpinSetFrame);
    EXPECT_EQ(Player8(0x8A), steps);
    EXPECT_EQ(CallsTo(addr::SoundCmd_PlayStrengthSound).size(), frame_word ? 1u : 0u);
  }
  EXPECT_EQ(Only(addr::SoundCmd_PlayStrengthSound).d[0], 2u);
}

TEST_F(M5SpecialTest, TheHoverStopsTheFallBeforeSpeedingUp) {
  // A falling player has both velocity and gravity zeroed, since gravity left in place would start
  // the fall again on the next move. A rising one keeps both. The counter dropping from 5 to 4
  // shows that the normal speeding-up still runs in either case.
  for (int16_t velocity : {int16_t(-0x20), int16_t(0x20)}) {
    PutPlayer16(0x3E, uint16_t(velocity));
    PutPlayer16(0x42, 0x60);
    PutPlayer8(0x8A, 5);
    Call(addr::M5_SpinAccelerateHover);
    EXPECT_EQ(int16_t(Player16(0x3E)), velocity < 0 ? 0 : velocity);
    EXPECT_EQ(Player16(0x42), velocity < 0 ? 0 : 0x60);
    EXPECT_EQ(Player8(0x8A), 4);
  }
}

TEST_F(M5SpecialTest, TheFullSpeedSpinTurnsEveryStepForItsDurationThenStartsTheDescent) {
  PutPlayer16(0x86, 0x100);
  PutPlayer16(0x8E, 0x80);
  PutPlayer8(0x8A, 1);
  PutPlayer8(0x8B, 6);
  // Three steps of duration give two turns, 6 to 7 and 7 round to 0. The third step brings the
  // count to 0 and changes the sub-state in place of turning, so the direction stays at 0.
  PutPlayer16(0x8C, 3);
  PutPlayer8(0x04, 8);
  const std::vector<uint8_t> directions{7, 0, 0};
  const std::vector<uint8_t> sub_states{8, 8, 10};
  for (size_t step = 0; step < 3; ++step) {
    SCOPED_TRACE(step);
    Call(addr::M5_SpinHold);
    EXPECT_EQ(Player8(0x8B), directions[step]);
    EXPECT_EQ(Player8(0x04), sub_states[step]);
  }
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::CurObj_AccelerateAndMove}));
  // This loads the delay that M5_SpinDescend counts down before it begins testing for the ground.
  EXPECT_EQ(Player8(0x1A), 12);
  EXPECT_EQ(Player16(0x8C), 0);
}

TEST_F(M5SpecialTest, TheDescentTestsForLandingFromItsThirteenthStepAndSlowsTheSpinToTheStartPeriod) {
  PutPlayer8(0x1A, 12);
  PutPlayer16(0x86, 0x100);
  PutPlayer16(0x88, 0x180);
  // The first turn raises the period from 0x100 to 0x160. The second would reach 0x1C0, so it is
  // held at the start period 0x180. The whole part is 1 throughout, so the spin turns on each of
  // the twelve steps and direction 7 becomes (7 + 12) mod 8 = 3.
  PutPlayer16(0x8E, 0x60);
  PutPlayer8(0x8A, 1);
  PutPlayer8(0x8B, 7);
  PutPlayer8(0x84, 1);
  PutPlayer8(0x04, 10);
  PutPlayer16(0x3E, 0x100);
  PutPlayer16(0x42, 0x40);
  for (int step = 1; step <= 12; ++step) {
    Call(addr::M5_SpinDescend);
    EXPECT_TRUE(CallsTo(addr::CurObj_CheckLanding).empty()) << step;
  }
  EXPECT_EQ(Player8(0x8B), 3);  // wrapped from 7
  EXPECT_EQ(Player16(0x86), 0x180);
  // The seeded rise survives the twelve delayed steps. The fall speed, 0xFC00 or -0x400 as a
  // signed word, is loaded on the thirteenth, together with the first landing test.
  EXPECT_EQ(Player16(0x3E), 0x100);
  Answers({{addr::CurObj_CheckLanding, 0}});
  Call(addr::M5_SpinDescend);
  EXPECT_EQ(CallsTo(addr::CurObj_CheckLanding).size(), 1u);
  EXPECT_EQ(Player16(0x3E), 0xFC00);
  EXPECT_EQ(Player16(0x42), 0xFFA0);
  // On landing the routine changes animation without calling the motion service, and passes the
  // strength row kept at 0x84 as the sub-index.
  Answers({{addr::CurObj_CheckLanding, 1}});
  Call(addr::M5_SpinDescend);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::CurObj_CheckLanding, addr::Player_SetAnimation,
                                             addr::CurObj_StepAnimation}));
  EXPECT_EQ(Calls()[1].d[1], 0x56u);
  EXPECT_EQ(Calls()[1].d[0], 1u);
  EXPECT_EQ(Player8(0x04), 12);
}

// ---- The projectile, the held pose, the flip and the roll ----

TEST_F(M5SpecialTest, TheProjectileLeavesOnItsCueWithItsVoiceOrWithoutAFreeObject) {
  Call(addr::M5_ProjectileStart);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::Player_AddSuperMeter, addr::Player_SetAnimationFirst}));
  EXPECT_EQ(Calls()[0].d[0], 5u);
  EXPECT_EQ(Calls()[1].d[1], 0x5Eu);
  // The fixture's pool stub answers from this flag, so the second pass sees an empty pool.
  for (bool free : {true, false}) {
    SCOPED_TRACE(free);
    free_object_ = free;
    PutPlayer8(0x04, 2);
    // Without a cue the routine only steps the animation. The release needs the non-zero cue
    // written after this first call.
    PutPlayer8(0x15, 0);
    Call(addr::M5_ProjectileReleaseOnCue);
    EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::CurObj_StepAnimation}));
    PutPlayer8(0x15, 1);
    PutU16(kPlayer + kX, 0x0123);
    PutPlayer16(0x0C, 0x0045);
    PutPlayer8(0x12, 1);
    PutPlayer8(0x187, 4);
    PutPlayer16(0x1D4, 0);
    const auto before = Snapshot();
    Call(addr::M5_ProjectileReleaseOnCue);
    std::vector<uint32_t> expected{addr::CurObj_StepAnimation, addr::Obj_AllocFromList5C3};
    if (free) {
      expected.insert(expected.end(), {addr::SaveArcadeRegisters, addr::SoundCmd_RequestFromRegisters,
                                       addr::RestoreArcadeRegisters});
    }
    expected.insert(expected.end(), {addr::Player_PickTableByRulesC, addr::CurObj_StepAnimation});
    EXPECT_EQ(Called(), expected);
    EXPECT_EQ(Player8(0x04), 4);
    // With no object available the attack still advances to sub-state 4 and steps on, but requests
    // no voice and leaves the link at 0x1D4 alone. The register block is allowed to change because
    // the calls pass their arguments through it.
    if (!free) {
      ExpectOnlyWrote(before, {{kPlayer + 0x04, 1}, {guest::kArcRegisterBlock, guest::kArcRegisterBlockSize}});
      continue;
    }
    EXPECT_EQ(Only(addr::SoundCmd_RequestFromRegisters).d[1], 0x6Du);
    EXPECT_EQ(Only(addr::SoundCmd_RequestFromRegisters).d[3], 0x01500078u);
    EXPECT_EQ(U8(kObject + 0x00), 1);
    EXPECT_EQ(U8(kObject + 0x20), 6);
    EXPECT_EQ(U16(kObject + 0x08), 0x0123);
    EXPECT_EQ(U16(kObject + 0x0C), 0x0045);
    EXPECT_EQ(U8(kObject + 0x12), 1);
    // The projectile receives the raw strength, 4 here, and not the halved row that the animations
    // use.
    EXPECT_EQ(U8(kObject + 0x21), 4);
    // The link works both ways and stores only the low 16 bits of each address: the object holds
    // its player at 0x28 and the player holds the object at 0x1D4.
    EXPECT_EQ(U16(kObject + 0x28), uint16_t(kPlayer));
    EXPECT_EQ(Player16(0x1D4), uint16_t(kObject));
  }
}

TEST_F(M5SpecialTest, TheRecoveryCountsDownThenFinishesAndStepsTheFinishsAnimation) {
  // The count is decremented first and compared with 0 afterwards. A count of 1 therefore finishes
  // at once, while a count of 0 wraps to 0xFF and keeps counting.
  const struct {
    uint8_t count, after;
    std::vector<uint32_t> called;
  } cases[] = {{1, 0, {addr::CurObj_ResetByFrameFlag, addr::CurObj_StepAnimation}},
               {2, 1, {addr::CurObj_StepAnimation}},
               {0, 0xFF, {addr::CurObj_StepAnimation}}};
  for (const auto& c : cases) {
    PutPlayer8(0x1A, c.count);
    Call(addr::M5_RecoveryCountdown);
    EXPECT_EQ(Called(), c.called);
    EXPECT_EQ(Player8(0x1A), c.after);
  }
}

TEST_F(M5SpecialTest, TheHeldPoseHoldsForItsCountOrUntilTheRoundIsDecided) {
  PutPlayer8(0x149, 3);
  PutPlayer8(0x168, 1);
  PutPlayer8(0x187, 2);
  PutPlayer8(0x04, 0);
  Call(addr::M5_HoldPoseStart);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::Player_AddSuperMeter, addr::Player_SetAnimation}));
  EXPECT_EQ(Calls()[1].d[1], 0x58u);
  EXPECT_EQ(Calls()[1].d[0], 1u);
  // The hold length is copied from 0x149 into a working count at 0x85, and it is the copy that
  // M5_HoldPoseStep runs down.
  EXPECT_EQ(Player8(0x85), 3);
  EXPECT_EQ(Player8(0x168), 0);
  // A decided round ends the pose before the count is touched, so 5 stays 5. Otherwise the count
  // drops first and only a result of 0 ends the pose, which makes a starting 0 wrap to 0xFF and
  // continue. The last frame adds a sound without ending the hold.
  const struct {
    uint8_t count, decided;
    uint16_t frame_word;
    bool advanced, sounded;
    uint8_t count_after;
  } cases[] = {{1, 0, 0, true, false, 0},        {3, 0, 0, false, false, 2},   {0, 0, 0, false, false, 0xFF},
               {5, 1, 0, true, false, 5},        {2, 0, 0x8000, false, true, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "count " << int(c.count) << " decided " << int(c.decided));
    PutPlayer8(0x85, c.count);
    PutU8(kRam + 0x584, c.decided);
    PutPlayer16(0x14, c.frame_word);
    PutPlayer8(0x04, 2);
    Call(addr::M5_HoldPoseStep);
    EXPECT_EQ(Player8(0x04), c.advanced ? 4 : 2);
    EXPECT_EQ(Player8(0x85), c.count_after);
    EXPECT_EQ(CallsTo(addr::SoundCmd_PlayObjectSound).size(), c.sounded ? 1u : 0u);
    if (c.advanced) {
      const auto follow_up = Only(addr::Player_SetAnimation);
      EXPECT_EQ(follow_up.d[1], 0x58u);
      EXPECT_EQ(follow_up.d[0], 4u);
    } else {
      EXPECT_EQ(CallsTo(addr::CurObj_StepAnimation).size(), 1u);
    }
  }
}

TEST_F(M5SpecialTest, TheFlipBoostsLessWhenAlreadyRisingFast) {
  // A rise of up to 0x600 gains 0x200, and anything faster gains 0x80, so 0x601 becomes 0x681. The
  // comparison is signed: 0xFF00 is -0x100, counts as slow and becomes 0x100.
  for (auto [rise, after] : {std::pair{uint16_t(0x600), uint16_t(0x800)}, std::pair{uint16_t(0x601), uint16_t(0x681)},
                             std::pair{uint16_t(0xFF00), uint16_t(0x100)}}) {
    PutPlayer16(0x3E, rise);
    PutPlayer8(0x04, 0);
    Call(addr::M5_FlipBoost);
    EXPECT_EQ(Player16(0x3E), after);
    EXPECT_EQ(Player8(0x04), 2);
    ASSERT_EQ(Called(), (std::vector<uint32_t>{addr::Player_AddSuperMeter, addr::Player_SetAnimation,
                                               addr::SoundCmd_PlayOnFacingSide}));
    EXPECT_EQ(Calls()[0].d[0], 8u);
    EXPECT_EQ(Calls()[1].d[1], 0x60u);
    EXPECT_EQ(Calls()[1].d[0], 2u);
    EXPECT_EQ(Calls()[2].d[1], 0x0140006Au);
    EXPECT_EQ(Calls()[2].d[3] & 0xFFFF, 0x80u);
  }
}

// Adds the airborne setup and the landing check that the flip and roll tests share. The two belong
// together: the setup makes non-zero whatever the check later expects to be cleared.
class M5LandingTest : public M5SpecialTest {
 protected:
  void InTheAir(int16_t velocity_x, int16_t velocity_y) {
    PutPlayer16(0x3C, uint16_t(velocity_x));
    PutPlayer16(0x3E, uint16_t(velocity_y));
    PutPlayer16(0x40, 0x10);
    PutPlayer16(0x42, 0x60);
    for (uint32_t off : {0x181u, 0x18Bu, 0x1B2u}) PutPlayer8(off, 1);
    // Facing 1 is the value ExpectLandedTurned relies on to see the turn to 0. Tests that need
    // another facing write it after this call.
    PutPlayer8(0x12, 1);
  }
  // A landing from the flip or the roll: motion stopped, the jump bytes cleared, the player turned round.
  void ExpectLandedTurned() {
    for (uint32_t off : {0x3Cu, 0x3Eu, 0x40u, 0x42u}) EXPECT_EQ(Player16(off), 0) << std::hex << off;
    for (uint32_t off : {0x181u, 0x18Bu, 0x1B2u}) EXPECT_EQ(Player8(off), 0) << std::hex << off;
    EXPECT_EQ(Player8(0x12), 0);
  }
};

TEST_F(M5LandingTest, TheFlipLandsOnlyWhileFallingTurningRound) {
  // The landing stub would answer 1 here too, but a rising player is not tested, so the first call
  // leaves the sub-state at 4 for the falling call that follows.
  InTheAir(0x100, 0x10);
  PutPlayer8(0x04, 4);
  Answers({{addr::CurObj_CheckLanding, 1}});
  Call(addr::M5_FlipFallToLand);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::CurObj_StepAnimation, addr::CurObj_AccelerateAndMove}));
  InTheAir(0x100, -0x10);
  Call(addr::M5_FlipFallToLand);
  EXPECT_EQ(Decided(), (std::vector<uint32_t>{addr::CurObj_StepAnimation, addr::CurObj_AccelerateAndMove,
                                              addr::SoundCmd_PlayCommonSound, addr::Player_SetAnimation}));
  EXPECT_EQ(Only(addr::Player_SetAnimation).d[1], 0x60u);
  EXPECT_EQ(Only(addr::Player_SetAnimation).d[0], 8u);
  EXPECT_EQ(Player8(0x04), 6);
  ExpectLandedTurned();
}

TEST_F(M5LandingTest, TheRollsLandingJumpsToSubState8TurnedRound) {
  InTheAir(0x100, -0x10);
  PutPlayer8(0x04, 2);
  Call(addr::M5_FlipLandReset);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::SoundCmd_PlayCommonSound, addr::Player_SetAnimation}));
  EXPECT_EQ(Calls()[1].d[1], 0x60u);
  EXPECT_EQ(Calls()[1].d[0], 7u);
  // The landing routine is called directly here. It goes to sub-state 8 with sub-index 7, whereas
  // the flip's own landing goes to 6 with sub-index 8.
  EXPECT_EQ(Player8(0x04), 8);
  ExpectLandedTurned();
}

TEST_F(M5LandingTest, TheRollStartsAtTheLastFrameFastAlongTheMotionOrSlowTowardTheFacing) {
  // Any sideways motion selects the fast 0x380 and keeps its own direction, so -0x100 with facing
  // 1 still rolls at -0x380. With no motion the slow 0x180 follows the facing.
  const struct {
    int16_t velocity_x;
    uint8_t facing;
    int16_t speed;
  } cases[] = {{-0x100, 1, -0x380}, {0x10, 0, 0x380}, {0, 0, -0x180}, {0, 1, 0x180}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.velocity_x << " facing " << int(c.facing));
    InTheAir(c.velocity_x, 0);
    PutPlayer8(0x12, c.facing);
    PutPlayer16(0x14, 0x8000);
    PutPlayer8(0x04, 2);
    Call(addr::M5_RollStart);
    EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::Player_SetAnimation}));
    EXPECT_EQ(Calls()[0].d[1], 0x60u);
    EXPECT_EQ(Calls()[0].d[0], 5u);
    EXPECT_EQ(Player8(0x04), 4);
    // This is the number of animation loops that M5_RollLoop counts down, one at each last frame.
    EXPECT_EQ(Player8(0x96), 2);
    // The chosen speed is kept at 0x94 as well as in the velocity, and the deceleration is cleared
    // so that the roll does not slow down.
    EXPECT_EQ(int16_t(Player16(0x94)), c.speed);
    EXPECT_EQ(int16_t(Player16(0x3C)), c.speed);
    EXPECT_EQ(Player16(0x40), 0);
  }
}

TEST_F(M5LandingTest, BeforeTheRollTheLandingIsTestedOnlyWhenMovingSideways) {
  // With no sideways velocity the landing service is not asked, so its answer of 1 has no effect.
  // When a landing is found, the landing sound and animation replace the normal animation step and
  // the sub-state becomes 8.
  const struct {
    int16_t velocity_x;
    int32_t landed;
    std::vector<uint32_t> decided;
    uint8_t sub_state;
  } cases[] = {
      {0, 1, {addr::CurObj_AccelerateAndMove, addr::CurObj_StepAnimation}, 2},
      {0x100, 0, {addr::CurObj_AccelerateAndMove, addr::CurObj_StepAnimation}, 2},
      {0x100, 1, {addr::CurObj_AccelerateAndMove, addr::SoundCmd_PlayCommonSound, addr::Player_SetAnimation}, 8},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.velocity_x << " landed " << c.landed);
    InTheAir(c.velocity_x, -0x10);
    PutPlayer16(0x14, 0);
    PutPlayer8(0x04, 2);
    Answers({{addr::CurObj_CheckLanding, c.landed}});
    Call(addr::M5_RollStart);
    EXPECT_EQ(Decided(), c.decided);
    // This count uses the unfiltered call list, because Decided leaves out the landing test.
    EXPECT_EQ(CallsTo(addr::CurObj_CheckLanding).size(), c.velocity_x != 0 ? 1u : 0u);
    EXPECT_EQ(Player8(0x04), c.sub_state);
  }
}

TEST_F(M5LandingTest, TheRollSoundsAtEachLastFrameAndEndsAfterTwoLoopsOrOnLanding) {
  // Each last frame sounds and takes one loop off before the move. Running out of loops ends the
  // roll at once with sub-state 6, so the third case neither moves nor lands although the stub
  // would answer 1. Otherwise the player moves, and only a falling one can land, which leads to
  // sub-state 8.
  const struct {
    uint16_t frame_word;
    uint8_t loops;
    int16_t velocity_y;
    int32_t landed;
    std::vector<uint32_t> decided;
    uint8_t loops_after, sub_state;
  } cases[] = {
      {0x0000, 2, -0x10, 0, {addr::CurObj_StepAnimation, addr::CurObj_AccelerateAndMove}, 2, 4},
      {0x8000, 2, -0x10, 0,
       {addr::CurObj_StepAnimation, addr::SoundCmd_PlayStrengthSound, addr::CurObj_AccelerateAndMove}, 1, 4},
      {0x8000, 1, -0x10, 1, {addr::CurObj_StepAnimation, addr::SoundCmd_PlayStrengthSound, addr::Player_SetAnimation},
       0, 6},
      {0x0000, 2, 0x10, 1, {addr::CurObj_StepAnimation, addr::CurObj_AccelerateAndMove}, 2, 4},
      {0x0000, 2, -0x10, 1,
       {addr::CurObj_StepAnimation, addr::CurObj_AccelerateAndMove, addr::SoundCmd_PlayCommonSound,
        addr::Player_SetAnimation},
       2, 8},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.frame_word << " loops " << int(c.loops) << " vy " << c.velocity_y);
    InTheAir(0x380, c.velocity_y);
    PutPlayer16(0x14, c.frame_word);
    PutPlayer8(0x96, c.loops);
    PutPlayer8(0x04, 4);
    Answers({{addr::CurObj_CheckLanding, c.landed}});
    Call(addr::M5_RollLoop);
    EXPECT_EQ(Decided(), c.decided);
    EXPECT_EQ(Player8(0x96), c.loops_after);
    EXPECT_EQ(Player8(0x04), c.sub_state);
    const auto shown = CallsTo(addr::Player_SetAnimation);
    // The sub-index tells the two endings apart: 6 when the loops ran out and 7 for a landing, the
    // same value M5_FlipLandReset passes.
    if (!shown.empty()) EXPECT_EQ(shown[0].d[0], c.sub_state == 6 ? 6u : 7u);
    if (c.frame_word) EXPECT_EQ(Only(addr::SoundCmd_PlayStrengthSound).d[0], 2u);
  }
}

}  // namespace
