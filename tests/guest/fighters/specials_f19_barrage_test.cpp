// File F19's dashing barrage super move, state by state: the start and the flash, the wind-up, the dash with
// its time-out, edge and reach, the connect pause, the barrage's hits and knockdown blow, the recovery and
// the miss, under both rule sets.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/guest/fighters/specials_f19_support.h"

namespace pugil::testing::specials_f19_barrage_test {

namespace addr = guest::addr;
using specials_f19_support::F19Test;

// Runs the states of a dashing super move one at a time: each test writes the player's bytes,
// calls one state routine, then reads back the bytes and the stubbed calls. Byte +0x04 holds the
// state and goes up in twos, from 0 at the start to 12 for the recovery, with 14 for a miss. Bytes
// +0x1A and +0x1B are frame counts that one state loads for a later one. No test runs on from
// another, so a count checked on the way out of one state, such as 9 for the wind-up, is written
// again by hand in the test of the next.
class F19Barrage : public F19Test {
 protected:
  static constexpr uint32_t kAnimFrame = kRam + 0x3400;
  void SetUp() override {
    F19Test::SetUp();
    // The animation start points +0x1C at a frame record whose box bytes are set.
    Stub(addr::Player_SetAnimation, [this](vela::PPCContext&, uint8_t*) {
      PutU32(kPlayer + 0x1C, kAnimFrame);
    });
    // All three bytes start non-zero, so a test can see that the first is cleared and that the
    // other two are left alone.
    PutBytes(kAnimFrame + 8, {3, 3, 3});
  }
};

// The record is reached through the pointer that the stub writes at +0x1C, so the first box byte
// can only be cleared here if that happens after the animation call.
TEST_F(F19Barrage, TheStartFlashesAndClearsTheFramesFirstBoxByte) {
  SetP8(0x04, 0);
  Call(addr::F19_BarrageSuper_Start);
  EXPECT_EQ(P8(0x04), 2);
  EXPECT_EQ(P8(0x62), 6);
  EXPECT_EQ(P8(0x70), 8);
  EXPECT_EQ(P8(0x1FA), 1);
  EXPECT_EQ(Targets({addr::Player_StartSuperMove, addr::Player_SetAnimation}),
            (std::vector<uint32_t>{addr::Player_StartSuperMove, addr::Player_SetAnimation}));
  const auto animation = Only(addr::Player_SetAnimation);
  EXPECT_EQ(animation.d[1], 0x5Eu);
  EXPECT_EQ(animation.d[0], 0u);
  EXPECT_EQ(Bytes(kAnimFrame + 8, 3), (std::vector<uint8_t>{0, 3, 3}));
}

TEST_F(F19Barrage, TheDashIsSetUpOnceTheFlashIsOverByRuleSet) {
  // The start has not run in this test, so the pointer to the frame record is written by hand.
  PutU32(kPlayer + 0x1C, kAnimFrame);
  struct Case {
    bool rules;
    uint8_t facing;
    uint8_t time;
    uint16_t speed;
  };
  // Speeds are signed words and facing 1 moves in the positive direction: 0xF800 is -0x0800 and
  // 0xFB00 is -0x0500. The alternative rules give a slower dash that lasts longer, 36 frames
  // against 30.
  for (const Case& c : std::vector<Case>{{false, 1, 30, 0x0800}, {false, 0, 30, 0xF800}, {true, 1, 36, 0x0500},
                                         {true, 0, 36, 0xFB00}}) {
    AlternativeRules(c.rules);
    PutBytes(kAnimFrame + 8, {3});
    SetP8(0x04, 2);
    SetP8(0x12, c.facing);
    // While +0x2AD is non-zero the state must hold; the second call, with the byte at zero, does
    // the whole set-up at once.
    SetP8(0x2AD, 1);
    Call(addr::F19_BarrageSuper_AwaitFlash);
    EXPECT_EQ(P8(0x04), 2);
    SetP8(0x2AD, 0);
    // The fives are leftovers from an earlier motion; the set-up has to zero them, or they would
    // bend the dash.
    SetP16(0x3E, 5);
    SetP16(0x40, 5);
    SetP16(0x42, 5);
    Call(addr::F19_BarrageSuper_AwaitFlash);
    EXPECT_EQ(P8(0x04), 4);
    EXPECT_EQ(P8(0x1FA), 0);
    EXPECT_EQ(P8(0x2B5), 1);
    EXPECT_EQ(U8(kAnimFrame + 8), 0);
    EXPECT_EQ(P8(0x1A), 9);
    EXPECT_EQ(P8(0x1B), c.time);
    EXPECT_EQ(P16(0x3C), c.speed);
    EXPECT_EQ(P16(0x3E), 0);
    EXPECT_EQ(P16(0x40), 0);
    EXPECT_EQ(P16(0x42), 0);
  }
}

TEST_F(F19Barrage, TheWindUpHoldsNineFramesWithoutMovingOrAnimating) {
  SetP8(0x04, 4);
  SetP8(0x1A, 9);
  // The count of 9 runs out on the ninth call itself: calls 1 to 8 stay in state 4 and call 9
  // moves to 6.
  for (int frame = 1; frame <= 9; ++frame) {
    Call(addr::F19_BarrageSuper_Windup);
    EXPECT_EQ(P8(0x04), frame < 9 ? 4 : 6);
    EXPECT_TRUE(Called().empty());
  }
}

// A miss is decided before the reach is tried. The first case has one frame left and an opponent
// in reach, and still ends in state 14 without a call to the reach helper.
TEST_F(F19Barrage, TheDashMissesOnTimeOutOrAtTheEdgeAhead) {
  struct Case {
    uint8_t time, facing, edge, blocking;
    int32_t reach;
    uint8_t sub;
  };
  for (const Case& c : std::vector<Case>{{1, 1, 0, 0, 1, 14},   // time-out before the reach
                                         {5, 0, 1, 0, 1, 14},   // left edge, facing left
                                         {5, 1, 0, 2, 1, 14},   // right edge (blocking byte), facing right
                                         {5, 1, 1, 0, 0, 6},    // the edge behind does not stop it
                                         {5, 0, 2, 0, 1, 8},
                                         {5, 1, 0, 0, 0, 6}}) {
    reach_ = c.reach;
    SetP8(0x04, 6);
    SetP8(0x1B, c.time);
    SetP8(0x12, c.facing);
    SetP8(0x48, c.edge);
    SetP8(0x5B, c.blocking);
    SetP8(0x18B, 0);
    SetP8(0x2BF, 0);
    Call(addr::F19_BarrageSuper_Dash);
    EXPECT_EQ(P8(0x04), c.sub) << int(c.time) << int(c.facing) << int(c.edge) << int(c.blocking);
    // The dash moves on each frame, including the one on which it misses.
    EXPECT_EQ(Count(addr::CurObj_AccelerateAndMove), 1u);
    if (c.sub == 14) {
      // Eight is the frame count that the miss state then plays out.
      EXPECT_EQ(P8(0x1A), 8);
      EXPECT_EQ(Only(addr::Player_SetAnimation).d[1], 0u);
      EXPECT_EQ(Count(addr::GorrathFixMoveHelperHook), 0u);
    } else {
      EXPECT_EQ(Only(addr::GorrathFixMoveHelperHook).d[0], 4u);
    }
    if (c.sub == 8) {
      EXPECT_EQ(P8(0x18B), 1);
      EXPECT_EQ(P8(0x2BF), 1);
      // The connect pause lasts 16 frames here, and 20 under the alternative rules in the next
      // test.
      EXPECT_EQ(P8(0x1B), 16);
      EXPECT_EQ(Targets({addr::CurObj_StepAnimation, addr::Match_BumpEventCounter}),
                (std::vector<uint32_t>{addr::CurObj_StepAnimation, addr::Match_BumpEventCounter}));
    }
  }
}

TEST_F(F19Barrage, UnderTheAlternativeRulesAnAirborneOrFallenOpponentIsNeverReached) {
  AlternativeRules(true);
  reach_ = 1;
  struct Case {
    uint8_t airborne, state;
    bool tried;
  };
  // The helper would answer yes in all three cases, so staying in state 6 shows that it was not
  // asked. State 2 passes, while state 4 or a set airborne byte does not.
  for (const Case& c : std::vector<Case>{{1, 0, false}, {0, 4, false}, {0, 2, true}}) {
    PutU8(kOpponent + 0x181, c.airborne);
    PutU8(kOpponent + 0x03, c.state);
    SetP8(0x04, 6);
    SetP8(0x1B, 5);
    SetP8(0x12, 1);
    Call(addr::F19_BarrageSuper_Dash);
    EXPECT_EQ(Count(addr::GorrathFixMoveHelperHook), c.tried ? 1u : 0u);
    EXPECT_EQ(P8(0x04), c.tried ? 8 : 6);
    if (c.tried) EXPECT_EQ(P8(0x1B), 20);
  }
}

TEST_F(F19Barrage, TheConnectPauseHoldsThenBlacksOutTheScene) {
  // The pause is shortened to three frames; the view may be overridden only on the last. The rule
  // set changes just the barrage's length, 60 or 66 frames.
  for (bool rules : {false, true}) {
    AlternativeRules(rules);
    SetP8(0x04, 8);
    SetP8(0x1B, 3);
    for (int frame = 1; frame <= 3; ++frame) {
      Call(addr::F19_BarrageSuper_Connect);
      EXPECT_EQ(Count(addr::Fight_SaveAndOverrideView), frame == 3 ? 1u : 0u);
    }
    EXPECT_EQ(P8(0x04), 10);
    EXPECT_EQ(P8(0x1A), 16);
    EXPECT_EQ(P8(0x1B), rules ? 66 : 60);
  }
}

TEST_F(F19Barrage, TheBarrageLandsItsHitsEveryFourthFrameThenTheKnockdownBlow) {
  struct Case {
    uint8_t time;
    size_t hits;
  };
  // These are the two lengths that the connect pause loads. The six extra frames bring one more
  // hit.
  for (const Case& c : std::vector<Case>{{60, 14}, {66, 15}}) {
    SetP8(0x04, 10);
    SetP8(0x1A, 16);
    SetP8(0x1B, c.time);
    SetP8(0x12, 0);
    SetP8(0x381, 1);
    // With the low eight bits set, the spread of each hit is at its widest: 0x3F across, which
    // facing 0 turns into 0xFFC1, and 0x7F for the other value.
    random_ = 0x00FF;
    size_t hits = 0;
    int frames = 0;
    // The limit of 100 ends the loop if the state never leaves 10; the frame check below then
    // fails instead of the test hanging.
    while (P8(0x04) == 10 && frames < 100) {
      // Written again before each frame, so a zero after a hit shows that this hit cleared it.
      SetP8(0x47, 12);
      Call(addr::F19_BarrageSuper_Barrage);
      ++frames;
      const auto hit = CallsTo(addr::Player_ApplyHitDEntry);
      if (hit.empty()) continue;
      ++hits;
      EXPECT_EQ(P8(0x47), 0);
      EXPECT_EQ(P8(0x150), 0xFF);
      EXPECT_EQ(hit[0].d[4] & 0xFFFF, 0xFFC1u);  // 0x3F to the left
      EXPECT_EQ(hit[0].d[5] & 0xFFFF, 0x007Fu);
      EXPECT_EQ(hit[0].d[2], 0x8Au);
      EXPECT_EQ(hit[0].d[3] & 0xFF, 2u);
      EXPECT_EQ(hit[0].d[6], 0x010B004Bu);
    }
    EXPECT_EQ(frames, c.time);
    EXPECT_EQ(hits, c.hits);
    EXPECT_EQ(P8(0x04), 12);
    EXPECT_EQ(P8(0x2B5), 0);
    EXPECT_EQ(P8(0x1A), 1);
    // The recorded calls are those of the last frame, the one that left state 10, so the pose and
    // the knockdown blow must both come on that frame.
    const auto pose = Only(addr::Player_SetAnimation);
    EXPECT_EQ(pose.d[1], 0x5Eu);
    EXPECT_EQ(pose.d[0], 1u);  // facing 0
    EXPECT_EQ(Only(addr::Player_ApplyHitToState20).d[2] & 0xFFFF, 0x0080u);
    EXPECT_EQ(U8(kRam + 0x591), 1);
    EXPECT_EQ(U8(kRam + 0x3A7), 1);
  }
}

// A count of 1 marks the first frame, when the view is restored before the animation steps. The
// second call finds the count spent and only steps. The top bit of +0x14 marks the pose's end, as
// in 0x8002, and then the move ends without another step.
TEST_F(F19Barrage, TheRecoveryEndsTheBlackoutOnItsFirstFrameAndTheMoveAtThePosesEnd) {
  SetP8(0x04, 12);
  SetP8(0x1A, 1);
  SetP16(0x14, 0x0002);
  Call(addr::F19_BarrageSuper_Recover);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::Fight_RestoreView, addr::CurObj_StepAnimation}));
  Call(addr::F19_BarrageSuper_Recover);
  EXPECT_EQ(Called(), std::vector<uint32_t>{addr::CurObj_StepAnimation});
  SetP16(0x14, 0x8002);
  Call(addr::F19_BarrageSuper_Recover);
  EXPECT_EQ(Called(), std::vector<uint32_t>{addr::Player_EnterState0});
}

TEST_F(F19Barrage, TheMissPlaysEightFramesOfItsPose) {
  SetP8(0x04, 14);
  SetP8(0x1A, 8);
  // Seven calls step the pose; the eighth ends the move and does not step.
  for (int frame = 1; frame <= 8; ++frame) {
    Call(addr::F19_BarrageSuper_Whiff);
    EXPECT_EQ(Called(), std::vector<uint32_t>{frame < 8 ? addr::CurObj_StepAnimation : addr::Player_EnterState0});
  }
}

}  // namespace pugil::testing::specials_f19_barrage_test
