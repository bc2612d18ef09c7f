// Fighter file F14's special moves run frame by frame from the special-move frame routine through tables laid
// out as the game's: the leap, the air dive to its slide or its rebound, the caught command throw, the miss
// form that a follow-up button turns into the caught throw, and the super throw. The motion and the landing
// act here as the arcade program's do, so each move reaches its end by its own phases.
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "guest/fighters/specials/routines.h"
#include "tests/guest/fighters/specials_test_support.h"

namespace specials_f14_chains_test {

namespace addr = guest::addr;
using pugil::testing::SpecialsTest;

// Four routine pointers, 4 bytes apart, which the frame routine picks by the move number at player
// byte 0x8B. That number is even, so the slot is number / 2: move 4 reads the pointer at +8, where
// SetUp puts F14_ThrowRun.
constexpr uint32_t kMoveTable = 0x83A311F4u;
// Ground height in whole pixels. The landing stub looks for a height below it, so a player
// standing at exactly 40 does not count as landed.
constexpr int16_t kGround = 40;

// The fighter's own routines run for real while the shared helpers are stubbed. The sub-state at
// player byte 0x04 goes up in twos and picks the phase from the move's own table, so a test fills
// that table, sets move number, strength and facing, and lets the frames run.
class F14ChainTest : public SpecialsTest {
 protected:
  void SetUp() override {
    SpecialsTest::SetUp();
    StubAll({addr::Player_ResetByFrameFlag, addr::Player_EnterState4, addr::Opponent_ClearOnCatch,
             addr::CurObj_ClampToGlobalLimit});
    StubButtonTests(pressed_buttons_, released_buttons_);
    // A clear rule bit makes the super throw catch through Opponent_ClearOnCatch instead of asking
    // the reach test.
    Stub(addr::RuleFlags_TestBit, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 0; });
    // The motion: the decelerations first, then the move; the height in whole pixels.
    Stub(addr::CurObj_AccelerateAndMove, [this](vela::PPCContext&, uint8_t*) {
      SetP16(0x3C, uint16_t(S16(kPlayer + 0x3C) - S16(kPlayer + 0x40)));
      SetP16(0x3E, uint16_t(S16(kPlayer + 0x3E) - S16(kPlayer + 0x42)));
      Move();
    });
    // Unlike the stub above, this one moves before it slows. With speed 0x300 and deceleration
    // 0x20 the first frame covers 0x300 here but 0x2E0 there, so swapping the two changes how far
    // a move travels.
    Stub(addr::CurObj_ApplyVelocity, [this](vela::PPCContext&, uint8_t*) {
      Move();
      SetP16(0x3C, uint16_t(S16(kPlayer + 0x3C) - S16(kPlayer + 0x40)));
      SetP16(0x3E, uint16_t(S16(kPlayer + 0x3E) - S16(kPlayer + 0x42)));
    });
    // The answer goes to both D0 and FR, so a caller may test either. A landing resets the
    // whole-pixel word and leaves the fraction below it alone.
    Stub(addr::CurObj_CheckLanding, [this](vela::PPCContext&, uint8_t* b) {
      guest::Arc arc(b);
      const bool landed = S16(kPlayer + 0x0C) < kGround;
      if (landed) SetP16(0x0C, uint16_t(kGround));
      arc.SetDL(0, landed ? 1 : 0);
      arc.SetFR(landed ? 1 : 0);
    });
    PutU32(kMoveTable + 0, addr::F14_SequenceRunE);
    PutU32(kMoveTable + 4, addr::F14_SequenceRunF);
    PutU32(kMoveTable + 8, addr::F14_ThrowRun);
    PutU32(kMoveTable + 12, addr::F14_SequenceRunD);
    SetP8(0x03, 12);
    SetP16(0x0C, uint16_t(kGround));
    pressed_buttons_ = released_buttons_ = 0;
  }
  // Positions are 32 bits wide with whole pixels in the high word, and a speed of 0x100 is one
  // pixel a frame. The factor 256 lines them up: 0x0300 * 256 = 0x30000, three pixels. Going
  // through int32_t keeps the sign, so a negative speed lowers the unsigned sum.
  void Move() {
    PutU32(kPlayer + 0x08, U32(kPlayer + 0x08) + uint32_t(int32_t(S16(kPlayer + 0x3C)) * 256));
    PutU32(kPlayer + 0x0C, U32(kPlayer + 0x0C) + uint32_t(int32_t(S16(kPlayer + 0x3E)) * 256));
  }
  void PutRoutines(uint32_t table, std::initializer_list<uint32_t> routines) {
    for (uint32_t r : routines) {
      PutU32(table, r);
      table += 4;
    }
  }
  void PutWords(uint32_t at, std::initializer_list<uint16_t> words) {
    for (uint16_t w : words) {
      PutU16(at, w);
      at += 2;
    }
  }
  // Frames of the move until `end` is called (at most `limit`); the sub-states it passed, in order. The common
  // player code calls the frame routine with the high byte of D0.w clear.
  std::vector<uint8_t> RunMove(uint32_t end, int limit = 400) {
    // A sub-state is added when the value left after a frame differs from the last one noted, so a
    // phase entered and left within one frame does not show.
    std::vector<uint8_t> states{P8(0x04)};
    ended_ = false;
    for (int frame = 0; frame < limit && !ended_; ++frame) {
      // Dropping the calls before each frame lets Count(end) see this frame alone.
      ClearCalls();
      arc().SetDL(0, 0);
      CallGuest(addr::F14_SpecialMoveRun);
      ended_ = Count(end) != 0;
      if (P8(0x04) != states.back()) states.push_back(P8(0x04));
      for (const auto& c : Calls()) seen_.push_back(c.target);
    }
    return states;
  }
  size_t Seen(uint32_t target) const {
    size_t n = 0;
    for (uint32_t t : seen_) n += t == target;
    return n;
  }
  int32_t pressed_buttons_ = 0, released_buttons_ = 0;
  bool ended_ = false;
  // Targets called so far in the test. RunMove adds to it without clearing, so a test that runs in
  // several parts gets totals over all of them.
  std::vector<uint32_t> seen_;
};

TEST_F(F14ChainTest, LeapBeginsTakesOffRisesLandsAndEnds) {
  PutRoutines(0x83A310C8, {addr::F14_LeapBegin, addr::F14_LeapTakeOff, addr::F14_LeapRise, addr::F14_LeapLand,
                           addr::F14_FinishOnFrameFlag});
  // Strength 2 reads its motion at 4 * 2 = 8 bytes: x speed 0x300, x deceleration 0x80, y speed
  // 0x400, y deceleration 0x40. The seventh slowdown takes the x speed to -0x80, and a negative x
  // speed ends the rise.
  PutWords(0x83A31018 + 8, {0x0300, 0x0080, 0x0400, 0x0040});
  SetP8(0x8B, 0);
  SetP8(0x8F, 2);
  SetP8(0x12, 0);
  SetP16(0x08, 200);
  // The landing frame's animation carries the end mark.
  Stub(addr::CurObj_StepAnimation, [this](vela::PPCContext&, uint8_t*) {
    if (P8(0x04) >= 8) SetP16(0x14, 0x8000);
  });
  const auto states = RunMove(addr::Player_ResetByFrameFlag);
  ASSERT_TRUE(ended_);
  EXPECT_EQ(states, (std::vector<uint8_t>{0, 2, 4, 6, 8}));
  EXPECT_LT(S16(kPlayer + 0x08), 200) << "facing left the leap goes towards smaller x";
  EXPECT_EQ(S16(kPlayer + 0x0C), kGround);
  EXPECT_EQ(P8(0x181), 0);
  EXPECT_EQ(Seen(addr::SoundCmd_PlayCommonSound), 1u);
}

TEST_F(F14ChainTest, AirDiveLandsAndSlidesToItsEnd) {
  // Slot 3 can stay 0 because the dive does not enter sub-state 6: a landing goes from 2 to 4, a
  // hit from 2 straight to 8.
  PutRoutines(0x83A310E0, {addr::F14_AirDiveBegin, addr::F14_AirDiveFall, addr::F14_AirDiveSlide, 0,
                           addr::F14_AirDiveReboundLand});
  SetP8(0x8B, 2);
  SetP8(0x12, 1);
  SetP8(0x181, 1);
  // The dive sinks at 0x300, faster by 8 a frame. From 120 it is at 42 after 23 moves and at 38
  // after 24, so the 24th move lands.
  SetP16(0x0C, 120);
  const auto states = RunMove(addr::Player_ResetByFrameFlag);
  ASSERT_TRUE(ended_);
  EXPECT_EQ(states, (std::vector<uint8_t>{0, 2, 4}));
  EXPECT_EQ(Seen(addr::SoundCmd_PlayOnFacingSide), 1u);
  // Facing right the slide ends below zero: 24 frames bring 0x300 to 0 and one more passes it.
  // Dust comes on slide frames 4 and 18; the next would be frame 32.
  EXPECT_EQ(Seen(addr::SpawnObjectType4D), 2u) << "a slide of 0x300 slowing by 0x20 lasts 25 frames";
  EXPECT_EQ(Seen(addr::Player_EnterState4), 0u);
}

TEST_F(F14ChainTest, AirDiveThatHitsWaitsOutThePauseReboundsAndLands) {
  PutRoutines(0x83A310E0, {addr::F14_AirDiveBegin, addr::F14_AirDiveFall, addr::F14_AirDiveSlide, 0,
                           addr::F14_AirDiveReboundLand});
  SetP8(0x8B, 2);
  SetP8(0x12, 1);
  SetP16(0x0C, 200);
  RunMove(addr::Player_ResetByFrameFlag, 3);
  ASSERT_EQ(P8(0x04), 2);
  // The pause counts 5 down to 0 and copies 4, 3, 2, 1 to byte 0x8C. The 1 that remains is what
  // makes the fall rebound once the move resumes.
  SetP8(0x47, 5);  // the dive's attack has hit
  const auto states = RunMove(addr::Player_EnterState4);
  ASSERT_TRUE(ended_);
  EXPECT_EQ(states, (std::vector<uint8_t>{2, 8}));
  EXPECT_EQ(Seen(addr::SoundCmd_PlayOnFacingSide), 0u) << "the rebound does not land as a dive";
  EXPECT_EQ(S16(kPlayer + 0x0C), kGround);
}

TEST_F(F14ChainTest, CaughtCommandThrowJumpsSlamsWaitsOutThePauseRisesAndLands) {
  PutRoutines(0x83A311D4, {addr::F14_ThrowPoseBegin, addr::F14_ThrowJump, addr::F14_ThrowSlam, addr::F14_ThrowRise,
                           addr::F14_ThrowFallLand, addr::F14_FinishOnFrameFlag});
  // Strength 4 reads the jump at 4 * 4 = 16 bytes and the fall at 2 * 4 = 8 bytes, because a jump
  // record has four words and a fall record two.
  PutWords(0x83A30F1C + 16, {0x0100, 0x0000, 0x0600, 0x0040});
  PutWords(0x83A31030 + 8, {0x0000, 0x0080});
  SetP8(0x8B, 4);
  SetP8(0x95, 4);
  SetP8(0x12, 1);
  Stub(addr::CurObj_StepAnimation, [this](vela::PPCContext&, uint8_t*) {
    if (P8(0x04) >= 10) SetP16(0x14, 0x8000);
  });
  const auto states = RunMove(addr::Player_ResetByFrameFlag);
  ASSERT_TRUE(ended_);
  EXPECT_EQ(states, (std::vector<uint8_t>{0, 2, 4, 6, 8, 10}));
  EXPECT_EQ(Seen(addr::Player_ApplyHitCEntry), 1u);
  EXPECT_EQ(P8(0x47), 0);
  // The slam sets a pause of 12, so 11 down to 1 are copied here and the final 0 is not.
  EXPECT_EQ(P8(0x8C), 1) << "the slam's pause was counted out";
  EXPECT_EQ(S16(kPlayer + 0x0C), kGround);
  EXPECT_EQ(P16(0x96), 0) << "no cue came in the fall";
}

TEST_F(F14ChainTest, MissedThrowRestartsCaughtOnAFollowUpButtonInReach) {
  PutRoutines(0x83A311D4, {addr::F14_ThrowPoseBegin});
  const uint32_t miss_step = Handler(0);
  PutRoutines(0x83A311C0, {miss_step, miss_step, miss_step});
  PutRoutines(0x83A31184, {addr::F14_ThrowMissFollowUpLight, addr::F14_ThrowMissFollowUpMedium,
                           addr::F14_ThrowMissFollowUpHeavy});
  PutU8(kRuleSet, 1);
  SetP8(0x8B, 4);
  SetP8(0xA7, 1);
  // Two frames without a button take the count from 6 to 8 and the press out of reach takes it to
  // 9, which is still inside the medium check's last count of 10.
  SetP8(0xAC, 6);
  SetP8(0xAF, 1);
  // Out of reach the button counts the window; in reach the next one restarts the throw.
  RunMove(addr::Player_ResetByFrameFlag, 2);
  EXPECT_EQ(P8(0xAC), 8);
  pressed_buttons_ = 0x20;
  RunMove(addr::Player_ResetByFrameFlag, 1);
  EXPECT_EQ(P8(0xA7), 1);
  EXPECT_EQ(P8(0xAC), 9);
  reach_ = 1;
  RunMove(addr::Player_ResetByFrameFlag, 1);
  EXPECT_EQ(P8(0xA7), 0);
  EXPECT_EQ(P8(0x95), 1);
  EXPECT_EQ(Seen(miss_step), 3u) << "the restart's frame runs no miss step";
  pressed_buttons_ = 0;
  RunMove(addr::Player_ResetByFrameFlag, 1);
  EXPECT_EQ(P8(0x04), 2) << "the caught form from its first step";
  EXPECT_EQ(Seen(addr::Player_SetAnimationFirst), 1u);
}

TEST_F(F14ChainTest, SuperThrowFlashesCatchesHopsSlamsReboundsAndLands) {
  PutRoutines(0x83A31090,
              {addr::F14_SuperThrowFlash, addr::F14_SuperThrowCatch, addr::F14_SuperThrowHopStart,
               addr::F14_SuperThrowHop, addr::F14_SuperThrowHopRise, addr::F14_SuperThrowHopFall,
               addr::F14_SuperThrowSlam, addr::F14_SuperThrowRise, addr::F14_SuperThrowFallLand,
               addr::F14_FinishOnFrameFlag});
  SetP8(0x8B, 6);
  SetP8(0x12, 0);
  // The flash lasts three frames.
  int flash = 0;
  Stub(addr::Player_StartSuperMove, [this, &flash](vela::PPCContext&, uint8_t*) {
    SetP8(0x2AD, 1);
    flash = 3;
  });
  Stub(addr::CurObj_StepAnimation, [this](vela::PPCContext&, uint8_t*) {
    if (P8(0x04) >= 18) SetP16(0x14, 0x8000);
  });
  std::vector<uint8_t> states{0};
  // The flash has to be counted between frames, so RunMove does not serve here. Set to 3 during
  // frame 0, it reaches 0 just before frame 3, and the catch waits through frames 1 and 2.
  for (int frame = 0; frame < 400 && Seen(addr::Player_ResetByFrameFlag) == 0; ++frame) {
    if (flash > 0 && --flash == 0) SetP8(0x2AD, 0);
    ClearCalls();
    arc().SetDL(0, 0);
    CallGuest(addr::F14_SpecialMoveRun);
    for (const auto& c : Calls()) seen_.push_back(c.target);
    if (P8(0x04) != states.back()) states.push_back(P8(0x04));
  }
  EXPECT_EQ(states, (std::vector<uint8_t>{0, 2, 4, 8, 10, 12, 14, 16, 18})) << "the hop starts in its start's frame";
  EXPECT_EQ(Seen(addr::Player_ApplyHitCEntryB), 1u);
  EXPECT_EQ(Seen(addr::Opponent_ClearOnCatch), 1u);
  // The catch sets this byte on both players; the slam then clears the opponent's and leaves this
  // one.
  EXPECT_EQ(P8(0x2B5), 1);
  EXPECT_EQ(U8(kOpponent + 0x2B5), 0);
  EXPECT_EQ(S16(kPlayer + 0x0C), kGround);
}

}  // namespace specials_f14_chains_test
