// The launched and knocked-back sequences on synthetic player records: delays, motion sets by direction,
// the bounce, the relaunch countdown, the impact with its pending damage once, the slide, the hop with its
// freeze and push, and the knocked-back pauses and vitality end.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "guest/core/arc.h"
#include "guest/fighters/common/routines.h"
#include "tests/guest/fighters/player_test_support.h"

namespace {

namespace addr = guest::addr;
using pugil::testing::PlayerTest;

// Runs steps of the launched and knocked-back states against a player record in emulated memory
// and checks the state bytes, speeds and calls each one leaves behind. The movement, animation,
// sound and spawn helpers are stubs, so a step is judged by which of them it calls, in what order
// and with which registers. Landing and slide speed are answered from two fixture members that a
// test changes between calls. The call log holds the latest Call alone, so what a step did must be
// checked before the next one runs.
class LaunchTest : public PlayerTest {
 protected:
  void SetUp() override {
    PlayerTest::SetUp();
    StubAll({addr::CurObj_AccelerateAndMove, addr::CurObj_StepAnimation, addr::TaskQueue_Push,
             addr::Player_SetAnimation, addr::Player_SetAnimationFirst, addr::Obj_SpawnType35AtPlayer,
             addr::SpawnObjectType36, addr::Player_PlayFighterSound, addr::SoundCmd_PlayCommonSound,
             addr::Player_LatchFlag123, addr::Player_FallIfAirborne, addr::Player_StartOrbitEffect,
             addr::DebugOutputSink, addr::Player_EndHitCount, addr::Player_RequestFighterSound,
             addr::AnimationStep_Call, addr::Player_ClearByte1B2});
    // The stub captures the fixture and reads the member when it is called, so a test can fly one
    // frame and land on the next without stubbing again.
    Stub(addr::CurObj_CheckLanding, [this](vela::PPCContext&, uint8_t* b) { guest::Arc(b).SetFR(lands_ ? 1 : 0); });
    Stub(addr::CurObj_PushForward, [this](vela::PPCContext&, uint8_t* b) { guest::Arc(b).SetFR(speed_); });
    // Each word packs two 16-bit values, the x value in the high half. The three sets differ in
    // every number, so a step that loads the wrong one cannot pass: 0x0100 is the launch, 0x0110
    // the relaunch, 0x0120 the bounce.
    PutWords(kPlayer + 0x100, {0x01000200u, 0x00300040u});  // launch: vx 0x100, vy 0x200, ax 0x30, ay 0x40
    PutWords(kPlayer + 0x108, {0x01100210u, 0x00310041u});  // relaunch
    PutWords(kPlayer + 0x110, {0x01200220u, 0x00320042u});  // bounce
    // The bounce test expects this number back as the animation in the low word of D1.
    PutU16(kPlayer + 0x128, 50);
  }
  bool lands_ = false;
  int32_t speed_ = 1;
};

// A delay of 0 or 1 launches on this very call and a longer one leaves the record waiting.
// Direction 1 keeps the sign of the x speed and direction 0 negates it, so 0x0100 becomes 0xFF00.
TEST_F(LaunchTest, TheLaunchWaitsForItsDelayThenLoadsTheLaunchSet) {
  const struct {
    uint32_t routine;
    uint8_t delay, direction;
    bool launches;
    uint16_t vx;
  } cases[] = {
      {addr::Player_WaitThenLaunch, 0, 1, true, 0x0100}, {addr::Player_WaitThenLaunch, 1, 0, true, 0xFF00},
      {addr::Player_WaitThenLaunch, 2, 1, false, 0x7777}, {addr::Player_WaitThenLaunchB, 1, 1, true, 0x0100},
      {addr::Player_WaitThenLaunchB, 3, 1, false, 0x7777},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.routine << " delay " << int(c.delay));
    PutU8(kPlayer + 0x05, 0);
    PutU8(kPlayer + 0x47, c.delay);
    PutU8(kPlayer + 0x54, c.direction);
    PutU8(kPlayer + 0x1A, 9);
    // Marker values: 0x7777 still in the x speed shows that no set was loaded, and 0x1111 in
    // +0x12A shows that the step never wrote there.
    PutU16(kPlayer + 0x3C, 0x7777);
    PutU16(kPlayer + 0x12A, 0x1111);
    Call(c.routine);
    EXPECT_EQ(U8(kPlayer + 0x05), c.launches ? 2u : 0u);
    EXPECT_EQ(U16(kPlayer + 0x3C), c.vx);
    if (c.launches) {
      EXPECT_EQ(U16(kPlayer + 0x3E), 0x0200u);
      EXPECT_EQ(U16(kPlayer + 0x40), 0x0030u);
      EXPECT_EQ(U16(kPlayer + 0x42), 0x0040u);
    }
    // The two routines differ in side effects alone. The first clears +0x1A when it launches and
    // copies the x speed to +0x12A even while waiting, so the delay 2 case expects 0x7777 there;
    // the second touches neither.
    const bool a = c.routine == addr::Player_WaitThenLaunch;
    EXPECT_EQ(U8(kPlayer + 0x1A), a && c.launches ? 0u : 9u);
    EXPECT_EQ(U16(kPlayer + 0x12A), a ? c.vx : 0x1111u);  // kept every frame by the first only
  }
}

// Two frames of each flight routine: one in the air against a wall, then one that lands. The wall
// stops x movement without ending the flight, and only the landing moves +0x05 from 2 to 4.
TEST_F(LaunchTest, TheBounceOnLanding) {
  for (uint32_t routine : {addr::Player_FlyUntilBounce, addr::Player_FlyUntilBounceB}) {
    SCOPED_TRACE(routine);
    PutU8(kPlayer + 0x05, 2);
    PutU8(kPlayer + 0x48, 1);
    PutU16(kPlayer + 0x3C, 0x0500);
    lands_ = false;
    Call(routine);
    EXPECT_EQ(U16(kPlayer + 0x3C), 0u);  // stopped at the wall
    EXPECT_EQ(Called().back(), addr::CurObj_StepAnimation);
    lands_ = true;
    // Direction 0 mirrors the bounce: 0x0120 becomes 0xFEE0 and 0x0032 becomes 0xFFCE, while the
    // vertical 0x0220 is loaded as it stands.
    PutU8(kPlayer + 0x54, 0);
    PutU8(kPlayer + 0x1FE, 4);
    PutU8(kPlayer + 0x181, 1);
    Call(routine);
    EXPECT_EQ(U8(kPlayer + 0x05), 4u);
    EXPECT_EQ(U16(kPlayer + 0x3C), 0xFEE0u);  // the bounce set, x velocity and acceleration negated
    EXPECT_EQ(U16(kPlayer + 0x40), 0xFFCEu);
    EXPECT_EQ(U16(kPlayer + 0x3E), 0x0220u);
    EXPECT_EQ(U8(kPlayer + 0x181), 0u);
    const auto anim = CallsTo(addr::Player_SetAnimation)[0];
    EXPECT_EQ(anim.d[1] & 0xFFFF, 50u);
    // The animation number is shared, but D0 tells the routines apart: with 4 in +0x1FE the first
    // passes 7 and the second 3.
    EXPECT_EQ(anim.d[0], routine == addr::Player_FlyUntilBounce ? 7u : 3u);
  }
}

// The counter is decremented before it is tested. Starting at 0 it wraps to 0xFF and keeps
// waiting, while starting at 1 it reaches 0 and relaunches in the same call.
TEST_F(LaunchTest, TheRelaunchCountdown) {
  PutU8(kPlayer + 0x1A, 0);  // 255 more frames
  Call(addr::Player_WaitThenRelaunch);
  EXPECT_EQ(U8(kPlayer + 0x1A), 0xFFu);
  EXPECT_EQ(Called(), std::vector<uint32_t>{addr::CurObj_StepAnimation});
  PutU8(kPlayer + 0x1A, 1);
  PutU8(kPlayer + 0x54, 1);
  Call(addr::Player_WaitThenRelaunch);
  EXPECT_EQ(U8(kPlayer + 0x05), 2u);
  // Direction 1 keeps the sign, and 0x0110 can only have come from the relaunch set.
  EXPECT_EQ(U16(kPlayer + 0x3C), 0x0110u);
  EXPECT_EQ(U8(kPlayer + 0x181), 1u);
  EXPECT_EQ(CallsTo(addr::Player_SetAnimation)[0].d[0], 2u);
}

// The impact takes the pending amount from both vitality words (100 - 30 = 70) and zeroes it,
// which is what keeps the later landing from charging it again.
TEST_F(LaunchTest, TheImpactAppliesThePendingDamageOnce) {
  PutU16(kPlayer + 0x2C, 100);
  PutU16(kPlayer + 0x2E, 100);
  PutU16(kPlayer + 0x78, 30);
  PutU16(kPlayer + 0x7A, 0x0707);
  PutU8(kPlayer + 0x381, 0);
  PutU16(kPlayer + 0x3E, 0x0100);  // rising
  // With lands_ still false and the speed upward, this byte alone makes the first call an impact.
  PutU8(kPlayer + 0x5B, 2);
  Call(addr::Player_FlyUntilImpact);  // the wall
  EXPECT_EQ(U16(kPlayer + 0x2C), 70u);
  EXPECT_EQ(U16(kPlayer + 0x2E), 70u);
  EXPECT_EQ(U16(kPlayer + 0x78), 0u);
  // The impact starts a 12 frame freeze and zeroes the vertical speed. The loop below makes 12
  // calls that must do nothing at all, so the call that counts down to 0 also returns early.
  EXPECT_EQ(U8(kPlayer + 0x145), 12u);
  EXPECT_EQ(U16(kPlayer + 0x3E), 0u);
  const auto pushes = CallsTo(addr::TaskQueue_Push);
  ASSERT_EQ(pushes.size(), 1u);
  // The low word of D0 is the value prepared in +0x7A, passed on together with the damage.
  EXPECT_EQ(pushes[0].d[0] & 0xFFFF, 0x0707u);
  EXPECT_EQ(pushes[0].d[1], 1u);
  for (int frame = 0; frame < 12; ++frame) {
    Call(addr::Player_FlyUntilImpact);
    EXPECT_TRUE(Called().empty()) << frame;  // the freeze holds its last frame too
  }
  // Falling onto the ground: no more damage, the landing steps.
  PutU16(kPlayer + 0x3E, 0xFF00);
  PutU8(kPlayer + 0x12E, 1);
  lands_ = true;
  Call(addr::Player_FlyUntilImpact);
  EXPECT_EQ(U16(kPlayer + 0x2C), 70u);
  EXPECT_EQ(U8(kPlayer + 0x05), 2u);
  EXPECT_EQ(U8(kPlayer + 0x1A), 4u);
  // The order is part of the check: movement comes before the landing test, and the landing
  // effects come before the new animation.
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::CurObj_AccelerateAndMove, addr::CurObj_CheckLanding,
                                             addr::Obj_SpawnType35AtPlayer, addr::Player_PlayFighterSound,
                                             addr::SpawnObjectType36, addr::Player_SetAnimation}));
}

// Here the damage is still pending when the player lands. The subtraction does not stop at zero,
// so 10 - 12 leaves -2, and a nonzero byte at work RAM +0x555 suppresses the task request without
// suppressing the damage.
TEST_F(LaunchTest, ThePendingDamageAtTheLandingWithoutTaskRequests) {
  PutU16(kPlayer + 0x2C, 10);
  PutU16(kPlayer + 0x78, 12);
  PutU8(kRam + 0x555, 1);
  PutU16(kPlayer + 0x3E, 0xFF00);
  lands_ = true;
  Call(addr::Player_FlyUntilImpact);
  EXPECT_EQ(int16_t(U16(kPlayer + 0x2C)), -2);
  EXPECT_TRUE(CallsTo(addr::TaskQueue_Push).empty());
}

// Any one of three conditions ends the slide: a speed of 0 from the push, +0x48 set, or +0x5B set.
// Ending clears both +0x05 and +0x121, and the animation is stepped last whether the slide ends or
// not.
TEST_F(LaunchTest, TheSlideEndsAtRestOrAtAWall) {
  const struct {
    int32_t speed;
    uint8_t wall, block, ends;
  } cases[] = {{0, 0, 0, 1}, {3, 0, 0, 0}, {3, 1, 0, 1}, {3, 0, 2, 1}};
  for (const auto& c : cases) {
    speed_ = c.speed;
    PutU8(kPlayer + 0x05, 6);
    PutU8(kPlayer + 0x121, 1);
    PutU8(kPlayer + 0x48, c.wall);
    PutU8(kPlayer + 0x5B, c.block);
    Call(addr::Player_SlideUntilStop);
    EXPECT_EQ(U8(kPlayer + 0x05), c.ends ? 0u : 6u);
    EXPECT_EQ(U8(kPlayer + 0x121), c.ends ? 0u : 1u);
    EXPECT_EQ(Called().back(), addr::CurObj_StepAnimation);
  }
}

// A delay of 1 costs one full call: the first only counts down and the second starts the hop. The
// launch routines differ here, as they go on the same call when their delay is 1.
TEST_F(LaunchTest, TheHopStartsTheFrameAfterItsDelay) {
  PutU32(0x83B3D1B8u, 0x41000000u);
  for (uint32_t routine : {addr::Player_HopBackAfterDelay, addr::Player_HopBackAfterDelayB}) {
    SCOPED_TRACE(routine);
    PutU8(kPlayer + 0x04, 0);
    PutU8(kPlayer + 0x47, 1);
    PutU8(kPlayer + 0x12, 1);
    PutU16(kPlayer + 0x0C, 40);
    PutU8(kPlayer + 0x123, 1);
    Call(routine);
    EXPECT_EQ(U8(kPlayer + 0x04), 0u);
    Call(routine);
    EXPECT_EQ(U8(kPlayer + 0x04), 2u);
    // 0xFE00 is -0x200, a backward speed for the facing value 1 set above, and it is copied to
    // +0x12A.
    EXPECT_EQ(U16(kPlayer + 0x3C), 0xFE00u);
    EXPECT_EQ(U16(kPlayer + 0x12A), 0xFE00u);
    EXPECT_EQ(U16(kPlayer + 0x3E), 0x05C0u);
    EXPECT_EQ(U16(kPlayer + 0x42), 0x0048u);
    EXPECT_EQ(U8(kPlayer + 0x181), 0xFFu);
    EXPECT_EQ(U32(kPlayer + 0x118), 0x41000000u);
    const bool a = routine == addr::Player_HopBackAfterDelay;
    // Only the first routine shifts +0x0C, by 16 from 40 to 56; the second leaves it and starts
    // the orbit effect instead.
    EXPECT_EQ(U16(kPlayer + 0x0C), a ? 56u : 40u);
    EXPECT_EQ(Called(), a ? std::vector<uint32_t>{} : std::vector<uint32_t>{addr::Player_StartOrbitEffect});
  }
}

TEST_F(LaunchTest, TheHopFlightLandsOrPushes) {
  PutU32(kPlayer + 0x118, 0x41000000u);
  // The first byte of the stream is the push for this frame. With +0x48 and +0x120 set it goes to
  // the opponent, whose position moves from 50 to 54.
  PutBytes(0x41000000u, {4, 0x80});
  PutU16(kPlayer + 0x12A, 0xFE00);
  PutU8(kPlayer + 0x48, 1);
  PutU8(kPlayer + 0x120, 1);
  PutU16(kOpponent + 0x08, 50);
  Call(addr::Player_HopBackFlight);
  EXPECT_EQ(U16(kOpponent + 0x08), 54u);
  EXPECT_EQ(Called().back(), addr::CurObj_StepAnimation);
  lands_ = true;
  Call(addr::Player_HopBackFlight);
  EXPECT_EQ(U8(kPlayer + 0x04), 2u);
  EXPECT_EQ(U8(kPlayer + 0x1A), 10u);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::CurObj_AccelerateAndMove, addr::CurObj_CheckLanding,
                                             addr::SoundCmd_PlayCommonSound, addr::Player_SetAnimation,
                                             addr::Player_LatchFlag123}));
  EXPECT_EQ(CallsTo(addr::Player_SetAnimation)[0].d[1] & 0xFFFF, 36u);
}

// The three pauses run one after another on the same record, each adding 2 to +0x04, so their
// order matters to the expected values.
TEST_F(LaunchTest, TheKnockedBackPauses) {
  PutU8(kPlayer + 0x1A, 2);
  Call(addr::Player_CountDownThenAdvance);
  EXPECT_EQ(U8(kPlayer + 0x04), 0u);
  EXPECT_EQ(Called(), std::vector<uint32_t>{addr::Player_FallIfAirborne});
  Call(addr::Player_CountDownThenAdvance);
  EXPECT_EQ(U8(kPlayer + 0x04), 2u);

  // A nonzero flag holds the state for as long as it is set. Once it clears, the step also loads
  // 40 into +0x1A, the counter that the next pause uses.
  PutU8(kRam + 0x59D, 1);
  Call(addr::Player_WaitFlag59DThenAdvance);
  EXPECT_EQ(U8(kPlayer + 0x04), 2u);
  PutU8(kRam + 0x59D, 0);
  Call(addr::Player_WaitFlag59DThenAdvance);
  EXPECT_EQ(U8(kPlayer + 0x04), 4u);
  EXPECT_EQ(U8(kPlayer + 0x1A), 40u);

  // Shortens the 40 frame wait just loaded so that a single call finishes it.
  PutU8(kPlayer + 0x1A, 1);
  Call(addr::Player_CountDownThenAnimate60);
  EXPECT_EQ(U8(kPlayer + 0x04), 6u);
  EXPECT_EQ(U8(kPlayer + 0x1A0), 1u);
  EXPECT_EQ(Called(), std::vector<uint32_t>{addr::Player_SetAnimationFirst});
}

TEST_F(LaunchTest, TheFallLandsAndMarksTheSide) {
  // A side index past the two bytes marks the byte of the data there, as the console does.
  for (uint8_t side : {0, 1, 3, 0xFF}) {
    SCOPED_TRACE(int(side));
    PutU8(kPlayer + 0x381, side);
    PutU8(kPlayer + 0x04, 0);
    PutU16(kPlayer + 0x3E, 0x0100);
    // Landing is already on offer, yet a rising player must not take it: the first call never even
    // asks CurObj_CheckLanding.
    lands_ = true;
    Call(addr::Player_FallUntilLanding);
    EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::CurObj_AccelerateAndMove, addr::DebugOutputSink}));
    PutU16(kPlayer + 0x3E, 0xFF00);
    PutBytes(0x83BEDB18u, {0, 0, 0, 0, 0, 0, 0, 0});
    // The marker makes the write visible. The side is used as an unsigned byte, so 0xFF reaches
    // 0x83BEDC17 and not the byte before the table.
    PutU8(0x83BEDB18u + side, 0x5A);
    const auto before = Snapshot();
    Call(addr::Player_FallUntilLanding);
    EXPECT_EQ(U8(kPlayer + 0x04), 2u);
    EXPECT_EQ(U8(0x83BEDB18u + side), 0xFFu);
    ExpectOnlyWrote(before,
                    {{kPlayer + 0x04, 1}, {0x83BEDB18u + side, 1}, {guest::kArcRegisterBlock, guest::kArcRegisterBlockSize}});
    EXPECT_EQ(CallsTo(addr::Player_SetAnimation)[0].d[1] & 0xFFFF, 38u);
    EXPECT_EQ(CallsTo(addr::Player_SetAnimation)[0].d[0] & 0xFF, 4u);
  }
}

// Only a negative vitality ends the state. At exactly 0 the step moves +0x04 from 6 to 8 and loads
// a new count of 10; at -1 it replaces all four state bytes and clears three flags.
TEST_F(LaunchTest, TheVitalityEndOfTheKnockedBackStates) {
  for (int16_t vitality : {0, -1}) {
    SCOPED_TRACE(vitality);
    PutU16(kPlayer + 0x2C, uint16_t(vitality));
    PutBytes(kPlayer + 0x02, {2, 14, 6, 4});
    PutU8(kPlayer + 0x1A, 1);
    for (uint32_t off : {0x190u, 0x124u, 0x1F0u}) PutU8(kPlayer + off, 1);
    Call(addr::Player_CountDownThenCheckVitality);
    if (vitality == 0) {
      EXPECT_EQ(Bytes(kPlayer + 0x02, 4), (std::vector<uint8_t>{2, 14, 8, 4}));
      EXPECT_EQ(U8(kPlayer + 0x1A), 10u);
      EXPECT_EQ(Called(), std::vector<uint32_t>{addr::Player_LatchFlag123});
    } else {
      EXPECT_EQ(Bytes(kPlayer + 0x02, 4), (std::vector<uint8_t>{4, 2, 0, 0}));
      EXPECT_EQ(Called(), std::vector<uint32_t>{addr::Player_ClearByte1B2});
      for (uint32_t off : {0x190u, 0x124u, 0x1F0u}) EXPECT_EQ(U8(kPlayer + off), 0u);
    }
  }
}

TEST_F(LaunchTest, ThePoseMarksTheByteAtAnySideIndex) {
  // The index is not bounded: past the two per-side bytes the pose marks the data there.
  for (uint8_t side : {0, 1, 2, 0x80, 0xFF}) {
    SCOPED_TRACE(int(side));
    PutU8(kPlayer + 0x381, side);
    PutU8(kPlayer + 0x04, 0);
    PutU8(0x83BEDB1Cu + side, 0x5A);
    const auto before = Snapshot();
    Call(addr::Player_AdvanceWithAnimation46);
    EXPECT_EQ(U8(0x83BEDB1Cu + side), 1u);
    // Compared with the snapshot, nothing else in memory may change, so a mark landing at a wrong
    // address fails even when the expected byte is right.
    ExpectOnlyWrote(before, {{kPlayer + 0x04, 1}, {kPlayer + 0x1A, 2}, {0x83BEDB1Cu + side, 1},
                             {guest::kArcRegisterBlock, guest::kArcRegisterBlockSize}});
  }
}

// Three steps in a row take +0x04 from 0 to 6, two at a time. Only the sound variant is checked
// for clearing +0x1FE and requesting a fighter sound.
TEST_F(LaunchTest, ThePosesOfTheKnockedBackStates) {
  PutU8(kPlayer + 0x381, 1);
  Call(addr::Player_AdvanceWithAnimation46);
  EXPECT_EQ(U8(kPlayer + 0x04), 2u);
  EXPECT_EQ(U8(0x83BEDB1Cu + 1), 1u);
  EXPECT_EQ(U8(kPlayer + 0x1A), 60u);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::Player_EndHitCount, addr::Player_SetAnimationFirst}));
  PutU8(kPlayer + 0x1FE, 5);
  Call(addr::Player_AdvanceWithAnimation46Sound);
  EXPECT_EQ(U8(kPlayer + 0x1FE), 0u);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::Player_EndHitCount, addr::Player_SetAnimationFirst,
                                             addr::Player_RequestFighterSound}));
  Call(addr::Player_AdvanceAndStepAnimation);
  EXPECT_EQ(U8(kPlayer + 0x04), 6u);
  EXPECT_EQ(U8(kPlayer + 0x1A0), 1u);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::Player_EndHitCount, addr::AnimationStep_Call}));
}

}  // namespace
