// Module 3's moves (range M2): the cue step, the landing recovery, rebounds and falls, the flying attacks,
// the hop and back leap, and the timed move with its repeating sound.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/guest/fighters/attacks_m2_support.h"

namespace m2_attack_tests {
namespace {

using M2MoveTest = M2AttackTest;

// The cases pin the test to bit 8 of the frame word: 0x8301 still sounds with other bits set
// beside it, while 0x0201, whose high byte is only 0x02, stays silent. A timer of 1 is the last
// tick before the step would move on.
TEST_F(M2MoveTest, TheCueStepSoundsOnTheLastTickOfAMarkedFrame) {
  const struct {
    uint16_t frame_word, timer;
    bool sound;
  } cases[] = {{0x0100, 1, true}, {0x0100, 2, false}, {0x0000, 1, false}, {0x8301, 1, true}, {0x0201, 1, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.frame_word << " timer " << c.timer);
    PutU16(kPlayer + 0x14, c.frame_word);
    PutU16(kPlayer + 0x18, c.timer);
    // The upper half of D0 is a marker and the lower half starts at 0, so a sound argument of 1
    // shows up as 0xABCD0001. A routine that wrote the whole register would lose the marker.
    arc().SetDL(0, 0xABCD0000u);
    Call(addr::CurObj_AnimateWithCue);
    std::vector<uint32_t> expected{addr::CurObj_StepAnimation};
    if (c.sound) expected.insert(expected.begin(), addr::SoundCmd_PlayStrengthSound);
    EXPECT_EQ(Called(), expected);
    EXPECT_EQ(Calls()[0].d[0], c.sound ? 0xABCD0001u : 0xABCD0000u);  // only D0.w is set
  }
}

// The recovery is set up on its first call and counts down on frames with a frame word: count n ends on
// the n-th held frame; 0 wraps to 256.
TEST_F(M2MoveTest, TheRecoveryHoldsForItsCountFromTheTable) {
  // Index 0x11 and index 23 read inside the 24-byte table and 40 reads past it. A count of 0 holds
  // for 256 frames because the byte is decremented before it is tested: 0 becomes 255, and 255
  // more calls bring it to 0.
  const struct {
    uint8_t index, count;
    int held_frames;
  } cases[] = {{2, 3, 3}, {0x11, 1, 1}, {4, 0, 256}, {23, 2, 2}, {40, 5, 5}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "index " << int(c.index) << " count " << int(c.count));
    // The filler 0x77 is 119, a length no case expects, so a read from the wrong table entry gives
    // a wrong number of held frames.
    for (uint32_t i = 0; i < 24; ++i) PutU8(0x83A2B0C8u + i, 0x77);
    PutU8(0x83A2B0C8u + c.index, c.count);  // an index past the 24 bytes reads the data after them
    PutU8(kPlayer + 0xB6, c.index);
    // A 0 at +0x05 makes the next call do the set-up. The set-up leaves 2 there, which sends later
    // calls straight to the countdown.
    PutU8(kPlayer + 0x05, 0);
    PutU8(kPlayer + 0x80, 1);
    PutU8(kPlayer + 0x181, 1);
    PutMotion(0x100, 0x10, 0x200, 0x20);
    // With a frame word of 0 the set-up call steps the animation and leaves the count whole, so
    // the loop below sees the full number of held frames.
    PutU16(kPlayer + 0x14, 0x0000);
    Call(addr::M2_LandingRecovery);
    EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::SoundCmd_PlayCommonSound, addr::Player_SetAnimation,
                                               addr::CurObj_StepAnimation}));
    EXPECT_EQ(Animation(), std::make_pair(0x56u, 6u));
    EXPECT_EQ(Motion(), (std::vector<uint16_t>{0, 0, 0, 0}));
    EXPECT_EQ(U8(kPlayer + 0x80), 0);
    EXPECT_EQ(U8(kPlayer + 0x181), 0);
    EXPECT_EQ(U8(kPlayer + 0x05), 2);
    // D0 and FR both answer 1 while the recovery is still running and 0 once it is over. Callers
    // such as the standing finish depend on that answer.
    EXPECT_EQ(arc().DL(0), 1u);
    EXPECT_EQ(arc().FR(), 1);
    PutU16(kPlayer + 0x14, 0x0002);
    int held = 0;
    // The limit of 300 lies above the longest expected hold of 256, so a countdown that never ends
    // fails the comparison below instead of hanging the test.
    do {
      Call(addr::M2_LandingRecovery);
      ++held;
      EXPECT_EQ(Called(), std::vector<uint32_t>{});
    } while (arc().FR() != 0 && held < 300);
    EXPECT_EQ(held, c.held_frames);
    EXPECT_EQ(arc().DL(0), 0u);
    // The end puts +0x05 back to 0, so the next recovery begins with its own set-up instead of
    // resuming an old count.
    EXPECT_EQ(U8(kPlayer + 0x05), 0);
  }
}

// A frame with a frame word already on show at the set-up counts in the same call.
TEST_F(M2MoveTest, TheRecoveryCountsOnItsFirstCall) {
  PutU8(0x83A2B0C8u + 8, 1);
  PutU8(kPlayer + 0xB6, 8);
  PutU8(kPlayer + 0x05, 0);
  PutU16(kPlayer + 0x14, 0x0100);
  Call(addr::M2_LandingRecovery);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::SoundCmd_PlayCommonSound, addr::Player_SetAnimation}));
  // The count at +0x1A is loaded with 1 from the table and decremented to 0 within this one call.
  // The animation step is missing from the calls above because the frame is held.
  EXPECT_EQ(U8(kPlayer + 0x1A), 0);
  EXPECT_EQ(U8(kPlayer + 0x05), 0);
  EXPECT_EQ(arc().FR(), 0);
}

TEST_F(M2MoveTest, TheRecoveryHandsOverToTheStandingFinishWhenItEnds) {
  PutU8(kPlayer + 0x05, 2);
  PutU16(kPlayer + 0x14, 1);
  // With +0x05 at 2 the set-up is skipped. A count of 2 drops to 1 and nothing is reset; a count
  // of 1 drops to 0 and the reset runs in that same call.
  for (uint8_t count : {2, 1}) {
    PutU8(kPlayer + 0x1A, count);
    Call(addr::M2_RecoverThenReset);
    EXPECT_EQ(CallsTo(addr::CurObj_ResetStateA).size(), count == 1 ? 1u : 0u);
  }
  // The falls: on landing one goes into the recovery at once, the other only advances.
  const struct {
    uint32_t fall;
    int32_t landed;
    uint8_t sub_state;
    std::vector<uint32_t> calls;
  } cases[] = {
      {addr::M2_FallToRecovery, 0, 2,
       {addr::CurObj_AccelerateAndMove, addr::CurObj_CheckLanding, addr::CurObj_StepAnimation}},
      {addr::M2_FallToRecovery, 1, 6,
       {addr::CurObj_AccelerateAndMove, addr::CurObj_CheckLanding, addr::SoundCmd_PlayCommonSound,
        addr::Player_SetAnimation, addr::CurObj_StepAnimation}},
      {addr::M2_FallToNextState, 1, 4, {addr::CurObj_AccelerateAndMove, addr::CurObj_CheckLanding}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
    PutU8(kPlayer + 0x04, 2);
    PutU8(kPlayer + 0x05, 0);
    // A frame word of 0 keeps the recovery from counting when it starts within the landing step,
    // so that case ends with an animation step and not with a held frame.
    PutU16(kPlayer + 0x14, 0);
    PutMotion(0x100, 0, 0xFF00, 0x40);
    landed_ = c.landed;
    Call(c.fall);
    EXPECT_EQ(Called(), c.calls);
    EXPECT_EQ(U8(kPlayer + 0x04), c.sub_state);
    // The recovery's set-up clears all four motion words, so this can be expected only where the
    // fall went into it. Sub-state 6 marks that case.
    if (c.sub_state == 6) EXPECT_EQ(Motion(), (std::vector<uint16_t>{0, 0, 0, 0}));
  }
}

TEST_F(M2MoveTest, ReboundsMoveBackwardByTheFacingAndTheRuleSet) {
  // The motion lists hold horizontal velocity, horizontal acceleration, vertical velocity and
  // vertical acceleration. Facing 1 rebounds with 0xFE00, which is -0x200, and facing 0 with
  // +0x200. The rule set doubles the low rebound's vertical acceleration from 0x50 to 0xA0, and
  // lowers the launch of the other two from 0xA00 to 0x800.
  const struct {
    uint32_t rebound;
    uint8_t facing;
    bool rule_set;
    uint8_t sub_state;
    std::vector<uint16_t> motion;
    uint8_t hit_flag, recovery_index;
  } cases[] = {
      {addr::M2_ReboundLow, 1, false, 8, {0xFE00, 0xFFFC, 0x480, 0x50}, 0, 4},
      {addr::M2_ReboundLow, 0, true, 8, {0x0200, 0x0004, 0x480, 0xA0}, 0, 4},
      {addr::M2_ReboundHigh, 1, false, 8, {0xFE00, 0, 0xA00, 0x80}, 1, 4},
      {addr::M2_ReboundHigh, 0, true, 8, {0x0200, 0, 0x800, 0x80}, 1, 4},
      {addr::M2_ReboundBounce, 1, false, 6, {0xFE00, 0, 0xA00, 0x80}, 1, 5},
      {addr::M2_ReboundBounce, 0, true, 6, {0x0200, 0, 0x800, 0x80}, 1, 5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
    RuleSet(c.rule_set);
    PutU8(kPlayer + 0x12, c.facing);
    // The hit flag starts set, so the cases show that the low rebound clears it and the other two
    // leave it alone. The recovery index starts at 4, which only the bounce changes, to 5.
    PutU8(kPlayer + 0x80, 1);
    PutU8(kPlayer + 0xB6, 4);
    // These two words start non-zero so that their clearing can be seen.
    PutU16(kPlayer + 0x0A, 0x1234);
    PutU16(kPlayer + 0x0E, 0x5678);
    PutMotion(0x111, 0x22, 0x333, 0x44);
    const auto before = Snapshot();
    Call(c.rebound);
    EXPECT_TRUE(Called().empty());
    EXPECT_EQ(U8(kPlayer + 0x04), c.sub_state);
    EXPECT_EQ(Motion(), c.motion);
    EXPECT_EQ(U8(kPlayer + 0x80), c.hit_flag);
    EXPECT_EQ(U8(kPlayer + 0xB6), c.recovery_index);
    EXPECT_EQ(U16(kPlayer + 0x0A), 0);
    EXPECT_EQ(U16(kPlayer + 0x0E), 0);
    // The eight bytes at +0x3C are the four motion words. The register block is allowed because
    // the arcade registers themselves live in guest memory.
    ExpectOnlyWrote(before, {{kPlayer + 0x04, 1}, {kPlayer + 0x0A, 2}, {kPlayer + 0x0E, 2}, {kPlayer + 0x3C, 8},
                             {kPlayer + 0x80, 1}, {kPlayer + 0xB6, 1},
                             {guest::kArcRegisterBlock, guest::kArcRegisterBlockSize}});
  }
}

TEST_F(M2MoveTest, TheHoldingStepHoldsCuedFramesAndFinishesAtTheLast) {
  // A frame word of 0 steps the animation, and a non-zero one holds the frame with no call at all.
  // With bit 15 set as well, as in 0x8003, the move is finished instead of held.
  const struct {
    uint16_t frame_word;
    std::vector<uint32_t> calls;
  } cases[] = {{0x0000, {addr::CurObj_StepAnimation}}, {0x0003, {}}, {0x8003, {addr::CurObj_ResetByFrameFlag}}};
  for (const auto& c : cases) {
    PutU16(kPlayer + 0x14, c.frame_word);
    Call(addr::M2_StepHoldCueThenReset);
    EXPECT_EQ(Called(), c.calls);
  }
}

TEST_F(M2MoveTest, AMediumGlideStartsAndLaunchesInOneStep) {
  // The strength byte 2 is used directly as an offset into the halfwords 0x0100, 0x0280, 0x0300
  // and so picks 0x0280. In the byte table the strength is halved, and entry 1 gives the travel
  // budget of 12 expected at +0x83.
  PutWords(0x83A2B19Cu, {0x01000280u, 0x03000000u});
  PutBytes(0x83A2B12Cu, {10, 12, 14});
  for (uint8_t facing : {0, 1}) {
    SCOPED_TRACE(testing::Message() << "facing " << int(facing));
    PutU8(kPlayer + 0x04, 0);
    PutU8(kPlayer + 0x187, 2);
    PutU8(kPlayer + 0x12, facing);
    PutU8(kPlayer + 0x80, 1);
    // The two accelerations 0x55 and 0x66 must come through unchanged, while the horizontal
    // velocity is replaced and the vertical one is cleared.
    PutMotion(0, 0x55, 0x300, 0x66);
    PutU16(kPlayer + 0x0E, 0x8000);
    Call(addr::M2_GlideStart);
    EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::Player_AddSuperMeter, addr::Player_SetAnimation,
                                               addr::CurObj_StepAnimation, addr::CurObj_MoveByVelocity}));
    EXPECT_EQ(Calls()[0].d[0], 7u);
    EXPECT_EQ(Animation(), std::make_pair(0x50u, 1u));
    EXPECT_EQ(U8(kPlayer + 0x04), 4);
    // +0xB6 is the index the landing recovery later uses in its own table, so the start of a move
    // already decides how long its landing will last.
    EXPECT_EQ(U8(kPlayer + 0xB6), 2);
    EXPECT_EQ(U8(kPlayer + 0x83), 12);
    EXPECT_EQ(U8(kPlayer + 0x80), 0);
    EXPECT_EQ(U8(kPlayer + 0x181), 1);
    EXPECT_EQ(U8(kPlayer + 0x29D), 1);
    EXPECT_EQ(U16(kPlayer + 0x29E), 0x40);
    EXPECT_EQ(U16(kPlayer + 0x0E), 0);
    // Facing 1 travels with the table speed as read, and facing 0 with its negative: 0x0280
    // becomes 0xFD80.
    EXPECT_EQ(Motion(), (std::vector<uint16_t>{uint16_t(facing ? 0x0280 : 0xFD80), 0x55, 0, 0x66}));
  }
  // Only the heavy glide requests its rushing sound, on the side and facing of the player.
  for (uint8_t side : {0, 1}) {
    PutU8(kPlayer + 0x187, 4);
    PutU8(kPlayer + 0x381, side);
    PutU8(kPlayer + 0x12, 1);
    Call(addr::M2_GlideStart);
    const auto sound = CallsTo(addr::SoundCmd_RequestFromRegisters);
    ASSERT_EQ(sound.size(), 1u);
    // Only the lower half of D1 is compared and it depends on the side byte at +0x381. D2 and D3
    // are the same for both sides.
    EXPECT_EQ(sound[0].d[1] & 0xFFFF, side ? 0x151u : 0x7Bu);
    EXPECT_EQ(sound[0].d[2], 0x50010u);
    EXPECT_EQ(sound[0].d[3], 0x3400098u);
  }
}

// The glide ends at the screen edge it faces, on the opponent's body or when its budget runs out; a hit,
// tested first, bounces it.
TEST_F(M2MoveTest, TheGlideTravelsUntilItsEndOrAHit) {
  // Edge value 1 stops facing 0 and value 2 stops facing 1, so facing 1 with edge value 1 flies on
  // until its budget of 50 is spent. The edge may come from +0x48 or +0x5B. A budget of 0 wraps
  // and lasts 256 steps. The last case has both an edge and a hit, and its sub-state 6 shows that
  // the hit wins.
  const struct {
    uint8_t facing, edge, second_edge, budget, hit;
    uint16_t overlap;
    int steps;          // travel steps until it ends
    uint8_t sub_state;  // after the end
  } cases[] = {
      {0, 1, 0, 50, 0, 0, 1, 8}, {1, 1, 0, 50, 0, 0, 50, 8}, {1, 0, 2, 50, 0, 0, 1, 8}, {0, 0, 0, 5, 0, 1, 1, 8},
      {0, 0, 0, 1, 0, 0, 1, 8},  {0, 0, 0, 0, 0, 0, 256, 8}, {0, 1, 0, 50, 1, 0, 1, 6},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
    PutU8(kPlayer + 0x04, 4);
    PutU8(kPlayer + 0x05, 0);
    PutU8(kPlayer + 0x12, c.facing);
    PutU8(kPlayer + 0x48, c.edge);
    PutU8(kPlayer + 0x5B, c.second_edge);
    PutU8(kPlayer + 0x83, c.budget);
    PutU8(kPlayer + 0x80, c.hit);
    PutU16(kRam + 0x6D0, c.overlap);
    int steps = 0;
    do {
      Call(addr::M2_GlideTravel);
      ++steps;
    } while (U8(kPlayer + 0x04) == 4 && steps < 300);
    EXPECT_EQ(steps, c.steps);
    EXPECT_EQ(U8(kPlayer + 0x04), c.sub_state);
    // The end starts the recovery in the same step; the bounce only sets the motion.
    EXPECT_EQ(U8(kPlayer + 0x05), c.sub_state == 8 ? 2 : 0);
    EXPECT_EQ(CallsTo(addr::SoundCmd_PlayCommonSound).size(), c.sub_state == 8 ? 1u : 0u);
    // The step that ends the glide does not move the player any more, whether it ends in the
    // recovery or in the bounce.
    EXPECT_EQ(CallsTo(addr::CurObj_MoveByVelocity).size(), 0u);
  }
}

TEST_F(M2MoveTest, TheFlyingAttackTurnsBackWhenItsSpeedIsSpent) {
  // Each strength has an eight-byte entry, so strength 4 reads at 4 * 4 = 16. The first word packs
  // horizontal velocity and acceleration, the second the vertical pair.
  PutU32(0x83A2B0B0u + 16, 0x01000040u);
  PutU32(0x83A2B0B0u + 20, 0x00000000u);
  PutU8(kPlayer + 0x04, 0);
  PutU8(kPlayer + 0x187, 4);
  PutU8(kPlayer + 0x12, 1);
  Call(addr::M2_FlyStart);
  EXPECT_EQ(U8(kPlayer + 0xB6), 12);
  EXPECT_EQ(U8(kPlayer + 0x181), 1);
  EXPECT_EQ(Animation(), std::make_pair(0x56u, 2u));
  EXPECT_EQ(CallsTo(addr::SoundCmd_RequestFromRegisters).size(), 1u);
  EXPECT_EQ(Motion(), (std::vector<uint16_t>{0x100, 0x40, 0, 0}));
  std::vector<uint16_t> velocities;
  int steps = 0;
  // Acceleration is subtracted on each step, so 0x100 with 0x40 runs through 0xC0, 0x80, 0x40 and
  // 0. A speed of exactly 0 still counts as flying; the fifth step takes it below 0 and turns the
  // player back.
  while (U8(kPlayer + 0x04) == 2 && steps < 10) {
    Call(addr::M2_FlyTurnBack);
    ++steps;
    // The turning step is left out of the list because it has already replaced the velocity with
    // the backward one, 0xFC80.
    if (U8(kPlayer + 0x04) == 2) velocities.push_back(U16(kPlayer + 0x3C));
  }
  EXPECT_EQ(velocities, (std::vector<uint16_t>{0xC0, 0x80, 0x40, 0}));
  EXPECT_EQ(steps, 5);
  EXPECT_EQ(Motion(), (std::vector<uint16_t>{0xFC80, 0xFFE8, 0, 0x70}));
  EXPECT_EQ(Animation(), std::make_pair(0x56u, 5u));
  // A hit rebounds high at once.
  PutU8(kPlayer + 0x04, 2);
  PutU8(kPlayer + 0x80, 1);
  Call(addr::M2_FlyTurnBack);
  EXPECT_TRUE(Called().empty());
  // Sub-state 8 and the vertical velocity 0xA00 at +0x3E are what the high rebound sets without
  // the rule set. No call is recorded, so the hit is tested before the player is moved.
  EXPECT_EQ(U8(kPlayer + 0x04), 8);
  EXPECT_EQ(U16(kPlayer + 0x3E), 0xA00);
}

TEST_F(M2MoveTest, TheDriftCancelsForwardMotionAndHoldsCuedFrames) {
  // Forward is positive for facing 1 and negative for facing 0, and only forward velocity is cut
  // to 0. The first two rows have a landing ready but stay in sub-state 4: a cued frame skips the
  // move, and a rising player is not checked for landing. The landing step leaves out the
  // animation step.
  const struct {
    uint8_t facing, cue;
    uint16_t vx, vy;
    int32_t landed;
    std::vector<uint32_t> calls;
    uint16_t vx_after;
    uint8_t sub_state;
  } cases[] = {
      {1, 2, 0x100, 0xFF00, 1, {addr::CurObj_StepAnimation}, 0x100, 4},
      {1, 0, 0x100, 0x0100, 1, {addr::CurObj_AccelerateAndMove, addr::CurObj_StepAnimation}, 0, 4},
      {1, 0, 0xFF00, 0x0100, 0, {addr::CurObj_AccelerateAndMove, addr::CurObj_StepAnimation}, 0xFF00, 4},
      {0, 0, 0xFF00, 0xFF00, 0,
       {addr::CurObj_AccelerateAndMove, addr::CurObj_CheckLanding, addr::CurObj_StepAnimation}, 0, 4},
      {0, 0, 0x0100, 0xFF00, 1, {addr::CurObj_AccelerateAndMove, addr::CurObj_CheckLanding}, 0x100, 6},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
    PutU8(kPlayer + 0x04, 4);
    PutU8(kPlayer + 0x12, c.facing);
    // The cue at +0x15 is the low byte of the big-endian frame word at +0x14, so writing one
    // changes the other.
    PutU8(kPlayer + 0x15, c.cue);
    // Both accelerations are 0, so a change in the horizontal velocity can only come from the
    // cancelling.
    PutMotion(c.vx, 0, c.vy, 0);
    landed_ = c.landed;
    Call(addr::M2_FlyDrift);
    EXPECT_EQ(Called(), c.calls);
    EXPECT_EQ(U16(kPlayer + 0x3C), c.vx_after);
    EXPECT_EQ(U8(kPlayer + 0x04), c.sub_state);
  }
}

TEST_F(M2MoveTest, TheLeapHopsTakesOffOnACueAndRecoversOnLanding) {
  // The first pair is the hop and the second, 24 bytes further on, is the take-off. Strength 0
  // reads the first entry of each. Facing 0 negates the horizontal halves, so 0x0200 and 0x0010
  // become 0xFE00 and 0xFFF0, and the vertical halves are used as read.
  PutU32(0x83A2B080u, 0x02000010u);
  PutU32(0x83A2B084u, 0x04000060u);
  PutU32(0x83A2B098u, 0x05000020u);
  PutU32(0x83A2B09Cu, 0x06000070u);
  PutU8(kPlayer + 0x04, 0);
  PutU8(kPlayer + 0x187, 0);
  PutU8(kPlayer + 0x12, 0);
  PutU8(kPlayer + 0x181, 0);
  Call(addr::M2_LeapStart);
  EXPECT_EQ(U8(kPlayer + 0xB6), 0x10);
  EXPECT_EQ(U8(kPlayer + 0x181), 0);
  EXPECT_EQ(Motion(), (std::vector<uint16_t>{0xFE00, 0xFFF0, 0x400, 0x60}));
  EXPECT_EQ(Animation(), std::make_pair(0x58u, 0u));
  // The hop holds a cued frame and lands only while falling, the next frame at once.
  PutU8(kPlayer + 0x15, 1);
  // The move subtracts 0x20 from 0x10, so the player is falling by the time the velocity is tested
  // and the landing is checked in this same call. Landing also overrides the hold that the cue
  // would otherwise cause.
  PutMotion(0, 0, 0x10, 0x20);
  landed_ = 1;
  Call(addr::M2_LeapHopLand);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::CurObj_AccelerateAndMove, addr::CurObj_CheckLanding,
                                             addr::CurObj_StepAnimation}));
  EXPECT_EQ(U8(kPlayer + 0x04), 4);
  EXPECT_EQ(U16(kPlayer + 0x18), 1);
  // The take-off on the cue frame the step puts on show.
  PutU8(kPlayer + 0x15, 0);
  // The cue is 0 before the call and appears only during the animation step. The take-off
  // therefore happens only if the routine reads the cue after stepping.
  Stub(addr::CurObj_StepAnimation, [](vela::PPCContext&, uint8_t* b) { vela::Store8(b, kPlayer + 0x15, 3); });
  Call(addr::M2_LeapTakeOffOnCue);
  EXPECT_EQ(U8(kPlayer + 0x04), 6);
  EXPECT_EQ(U8(kPlayer + 0x15), 0);
  EXPECT_EQ(U8(kPlayer + 0x181), 1);
  EXPECT_EQ(Motion(), (std::vector<uint16_t>{0xFB00, 0xFFE0, 0x600, 0x70}));
  // The flight: a hit rebounds only on a frame with a frame-word high byte.
  const struct {
    // The second row has a hit on a frame word of 0x0002, whose high byte is 0: the flight goes
    // on, but the hit flag is still cleared, so that hit cannot cause a rebound later. The third
    // row lands and starts the recovery in the same step.
    uint8_t hit;
    uint16_t frame_word, vy;
    int32_t landed;
    uint8_t sub_state, hit_after;
    std::vector<uint32_t> calls;
  } flights[] = {
      {1, 0x0100, 0x100, 0, 8, 0, {}},
      {1, 0x0002, 0x100, 0, 6, 0, {addr::CurObj_AccelerateAndMove, addr::CurObj_StepAnimation}},
      {0, 0x0000, 0xFF00, 1, 8, 0,
       {addr::CurObj_AccelerateAndMove, addr::CurObj_CheckLanding, addr::SoundCmd_PlayCommonSound,
        addr::Player_SetAnimation, addr::CurObj_StepAnimation}},
  };
  for (const auto& f : flights) {
    SCOPED_TRACE(testing::Message() << "flight " << (&f - flights));
    PutU8(kPlayer + 0x04, 6);
    PutU8(kPlayer + 0x05, 0);
    PutU8(kPlayer + 0x80, f.hit);
    PutU16(kPlayer + 0x14, f.frame_word);
    PutMotion(0x100, 0, f.vy, 0);
    landed_ = f.landed;
    Call(addr::M2_LeapFly);
    EXPECT_EQ(Called(), f.calls);
    EXPECT_EQ(U8(kPlayer + 0x04), f.sub_state);
    EXPECT_EQ(U8(kPlayer + 0x80), f.hit_after);
  }
}

TEST_F(M2MoveTest, TheHopAndBackLeapMirrorByTheFacing) {
  for (uint8_t facing : {0, 1}) {
    SCOPED_TRACE(testing::Message() << "facing " << int(facing));
    PutU8(kPlayer + 0x12, facing);
    PutU8(kPlayer + 0x04, 0);
    PutU8(kPlayer + 0x15, 0);
    Call(addr::M2_HopTakeOffOnCue);
    EXPECT_EQ(U8(kPlayer + 0x04), 0);  // no cue: only the step
    PutU8(kPlayer + 0x15, 1);
    Call(addr::M2_HopTakeOffOnCue);
    EXPECT_EQ(U8(kPlayer + 0x04), 2);
    EXPECT_EQ(U8(kPlayer + 0x15), 1);  // the hop leaves its cue set
    EXPECT_EQ(Motion(), (std::vector<uint16_t>{uint16_t(facing ? 0x700 : 0xF900), uint16_t(facing ? 0x10 : 0xFFF0),
                                               0x400, 0x70}));
    // No cue is set before this call. The back leap starts on the one the hop left behind, and
    // clears it itself.
    Call(addr::M2_BackLeapOnCue);
    EXPECT_EQ(U8(kPlayer + 0x04), 4);
    EXPECT_EQ(U8(kPlayer + 0x15), 0);
    EXPECT_EQ(U8(kPlayer + 0x181), 1);
    EXPECT_EQ(Motion(), (std::vector<uint16_t>{uint16_t(facing ? 0xF700 : 0x900), uint16_t(facing ? 0xFFE0 : 0x20),
                                               0x400, 0x70}));
    // Rising, a cued frame is held; the fall starts the slow backward drift.
    PutU8(kPlayer + 0x15, 2);
    // The vertical velocity goes from 0x80 to 0x40 and is still rising, so the cued frame is held.
    // In the next call 0x20 becomes -0x20 and the fall begins despite the cue.
    PutMotion(0x100, 0, 0x80, 0x40);
    Call(addr::M2_BackLeapRise);
    EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::CurObj_AccelerateAndMove}));
    PutMotion(0x100, 0, 0x20, 0x40);
    Call(addr::M2_BackLeapRise);
    EXPECT_EQ(U8(kPlayer + 0x04), 6);
    // The drift is backward, so its sign is opposite to the facing: facing 1 gets 0xFF00, which is
    // -0x100, against 0xF700 at the take-off.
    EXPECT_EQ(U16(kPlayer + 0x3C), facing ? 0xFF00 : 0x100);
    EXPECT_EQ(U16(kPlayer + 0x40), facing ? 0xFFF0 : 0x10);
    EXPECT_EQ(Animation(), std::make_pair(0x5Cu, 4u));
    landed_ = 0;
    Call(addr::M2_BackLeapLand);
    EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::CurObj_AccelerateAndMove, addr::CurObj_CheckLanding}));
    landed_ = 1;
    Call(addr::M2_BackLeapLand);
    EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::CurObj_AccelerateAndMove, addr::CurObj_CheckLanding,
                                               addr::CurObj_StepAnimation, addr::SoundCmd_PlayCommonSound}));
    EXPECT_EQ(U8(kPlayer + 0x04), 8);
    EXPECT_EQ(U8(kPlayer + 0x181), 0);
  }
  // The hop's flight steps on every airborne frame, cue or not, and lands into sub-index 2.
  PutU8(kPlayer + 0x04, 2);
  PutU8(kPlayer + 0x15, 3);
  landed_ = 0;
  Call(addr::M2_HopLand);
  EXPECT_EQ(Called().back(), addr::CurObj_StepAnimation);
  landed_ = 1;
  Call(addr::M2_HopLand);
  EXPECT_EQ(Animation(), std::make_pair(0x5Cu, 2u));
  EXPECT_EQ(Called().back(), addr::SoundCmd_PlayCommonSound);
  for (bool rule_set : {false, true}) {
    RuleSet(rule_set);
    Call(addr::M2_HopRecoilStart);
    // The rule set lowers the meter gain from 5 to 2 and leaves the animation as it is.
    EXPECT_EQ(CallsTo(addr::Player_AddSuperMeter)[0].d[0], rule_set ? 2u : 5u);
    EXPECT_EQ(Animation(), std::make_pair(0x5Cu, 3u));
  }
}

// The timed move: its sound on the start, on the next step and then every 8 steps; it turns to the
// opponent on every countdown step; a decided round leaves 20 steps.
TEST_F(M2MoveTest, TheTimedMoveRepeatsItsSoundUntilItsCountdownEnds) {
  PutU8(kPlayer + 0x04, 0);
  PutU8(kPlayer + 0x149, 20);
  PutU8(kPlayer + 0x187, 4);
  PutU8(kPlayer + 0x381, 1);
  Call(addr::M2_LoopMoveStart);
  // The pan and the sound request load registers of their own, so they run between the save and
  // the restore, and the start goes on with the registers it had.
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::Player_AddSuperMeter, addr::SaveArcadeRegisters,
                                             addr::SoundCmd_ObjectPan, addr::SoundCmd_RequestFromRegisters,
                                             addr::RestoreArcadeRegisters, addr::Player_SetAnimation}));
  EXPECT_EQ(Calls()[0].d[0], 5u);
  EXPECT_EQ(Calls()[2].d[2], 0u);
  EXPECT_EQ(Calls()[3].d[1] & 0xFFFF, 0x11Du);
  EXPECT_EQ(Calls()[3].d[3], 0u);
  EXPECT_EQ(Animation(), std::make_pair(0x52u, 2u));
  EXPECT_EQ(U8(kPlayer + 0x81), 20);
  std::vector<int> sounds;
  for (int step = 1; step <= 19; ++step) {
    Call(addr::M2_LoopMoveCountdown);
    EXPECT_EQ(Called()[0], addr::Player_TurnToOpponent);
    if (!CallsTo(addr::SoundCmd_PlayObjectSound).empty()) {
      sounds.push_back(step);
      // The upper half, 0x11D, is the same sound the start requested for side byte 1.
      EXPECT_EQ(CallsTo(addr::SoundCmd_PlayObjectSound)[0].d[1], 0x011D0055u);
    }
  }
  // The count starts at 20, so 19, 11 and 3 steps are left after these sounds.
  EXPECT_EQ(sounds, (std::vector<int>{1, 9, 17}));
  Call(addr::M2_LoopMoveCountdown);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::Player_TurnToOpponent, addr::CurObj_ResetStateA}));

  // The count is decremented and tested for 0 before the round is looked at, so a count of 1 ends
  // the move even in a decided round. A count of 0 wraps to 0xFF and goes on. The second countdown
  // routine ignores the round, so the 0x14 loaded on the way to sub-state 4 is not loaded again
  // there.
  const struct {
    uint32_t countdown;
    uint8_t left, round;
    uint8_t left_after, sub_state;
    bool ends;
  } cases[] = {
      {addr::M2_LoopMoveCountdown, 6, 1, 0x14, 4, false}, {addr::M2_LoopMoveCountdown, 1, 1, 0, 2, true},
      {addr::M2_LoopMoveCountdown, 0, 0, 0xFF, 2, false}, {addr::M2_LoopMoveCountdownEnd, 6, 1, 5, 2, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
    PutU8(kPlayer + 0x04, 2);
    PutU8(kPlayer + 0x81, c.left);
    PutU8(kRam + 0x584, c.round);
    Call(c.countdown);
    EXPECT_EQ(U8(kPlayer + 0x81), c.left_after);
    EXPECT_EQ(U8(kPlayer + 0x04), c.sub_state);
    EXPECT_EQ(CallsTo(addr::CurObj_ResetStateA).size(), c.ends ? 1u : 0u);
    EXPECT_EQ(CallsTo(addr::CurObj_StepAnimation).size(), c.ends ? 0u : 1u);
  }
}

}  // namespace
}  // namespace m2_attack_tests
