// Fighter file F12's attack-button entries and set-ups of the command region, and its move states there:
// move 3's start, the wall animation, the air attack or grab, the super start, the grab hold, move 5's
// rise, the fall and the hops.
#include <gtest/gtest.h>

#include <cstdint>
#include <tuple>
#include <utility>
#include <vector>

#include "tests/guest/fighters/specials_f12_support.h"

namespace specials_f12_states_test {

namespace addr = guest::addr;

// The M10 routines are stubbed, so a test sees that one was called but none of its effects. The
// two answers are read at the time of the call, and SetUp() zeroes them, so a test that runs
// SetUp() in a loop has to set them afterwards.
class F12StateTest : public specials_f12_support::F12Test {
 protected:
  void SetUp() override {
    F12Test::SetUp();
    StubAll({addr::M10_RiseToApex, addr::M10_DriftFallStart, addr::M10_WaitUnmarkedFrame});
    near_ground_ = 0;
    in_reach_ = 0;
    Answer(addr::CurObj_NearGroundTest, near_ground_);
    Answer(addr::Player_ReachCheckMode1, in_reach_);
  }
  int32_t near_ground_ = 0, in_reach_ = 0;
};

TEST_F(F12StateTest, EntriesAnswerZeroWithoutAButton) {
  for (uint32_t entry : {addr::F12_AttackButtonPlain, addr::F12_AttackButtonReach, addr::F12_AttackButtonByKind}) {
    pressed_ = 0;
    // D0 starts at 7, so the zero found afterwards must have been written by the entry itself.
    arc().SetDL(0, 7);
    CallGuest(entry);
    EXPECT_EQ(arc().DL(0), 0u);
    EXPECT_EQ(arc().FR(), 0);
    EXPECT_EQ(U16(kRam + 0x594), 0);
  }
}

TEST_F(F12StateTest, PlainEntryStartsTheButtonAttack) {
  pressed_ = 1;
  SetP8(0x187, 2);
  CallGuest(addr::F12_AttackButtonPlain);
  EXPECT_EQ(P8(0x188), 2);
  EXPECT_EQ(P8(0x180), 1);
  EXPECT_EQ(arc().FR(), 1);
}

// A grab needs everything at once: kind 0, a strength above 0, a direction bit (0x0001 or 0x0002),
// the near-ground answer and the reach answer. Each attack row with a direction held misses one of
// the others, and anything short of a grab becomes an ordinary attack.
TEST_F(F12StateTest, AttackOrGrabByButtonDirectionAndReach) {
  struct Case {
    uint8_t kind, strength;
    uint16_t input, speed;
    int32_t near, reach;
    bool grab;
    uint8_t variant;
    uint16_t animation;
    int facing;  // after a grab
  };
  // The variant is half the strength, plus 3 for a grab or when the sideways speed is not zero:
  // strength 4 gives 2 standing and 5 with speed 0x100. A grab at strength 2 gives 4 even at speed
  // 0. Bit 0x0001 sets facing 1 and wins when both direction bits are held.
  const Case cases[] = {
      {0, 0, 0x0001, 0, 1, 1, false, 0, 0x4C, -1},  {0, 2, 0, 0, 1, 1, false, 1, 0x4C, -1},
      {0, 4, 0, 0x100, 1, 1, false, 5, 0x4C, -1},   {2, 4, 0x0001, 0, 1, 1, false, 2, 0x4E, -1},
      {0, 2, 0x0001, 0, 0, 1, false, 1, 0x4C, -1},  {0, 2, 0x0001, 0, 1, 0, false, 1, 0x4C, -1},
      {0, 2, 0x0001, 0, 1, 1, true, 4, 0x54, 1},    {0, 4, 0x0002, 0, 1, 1, true, 5, 0x54, 0},
      {0, 4, 0x0003, 0, 1, 1, true, 5, 0x54, 1},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << int(k.kind) << " strength " << int(k.strength) << " input "
                                    << k.input << " near " << k.near << " reach " << k.reach);
    SetUp();
    pressed_ = 1;
    near_ground_ = k.near;
    in_reach_ = k.reach;
    SetP8(0x186, k.kind);
    SetP8(0x187, k.strength);
    SetP16(0x390, k.input);
    SetP16(0x3C, k.speed);
    // A value that is no facing: if it is still there, the attack path has not touched the byte.
    SetP8(0x12, 0x55);
    CallGuest(addr::F12_AttackButtonReach);
    EXPECT_EQ(U16(kRam + 0x594), 1);
    EXPECT_EQ(P8(0x188), 4);
    EXPECT_EQ(P8(0x180), k.variant);
    if (k.grab) {
      EXPECT_EQ(P8(0x03), 10);
      EXPECT_EQ(P8(0x12), k.facing);
      ASSERT_EQ(CallsTo(addr::Player_SetAnimationFirst).size(), 1u);
      EXPECT_EQ(CallsTo(addr::Player_SetAnimationFirst)[0].d[1] & 0xFFFF, 0x54u);
      // The sign of the result tells the two outcomes apart: negative for a grab, positive for an
      // attack, zero for no button.
      EXPECT_EQ(arc().FR(), -1);
      EXPECT_EQ(Count(addr::SoundCmd_PlayStrengthSound), 0u);
    } else {
      EXPECT_NE(P8(0x03), 10);
      EXPECT_EQ(P8(0x12), 0x55);
      ExpectAnimation(k.animation, k.variant);
      ASSERT_EQ(CallsTo(addr::SoundCmd_PlayStrengthSound).size(), 1u);
      // The sound goes by the strength alone, not by the variant: strength 4 plays 2 even where
      // the variant is 5.
      EXPECT_EQ(CallsTo(addr::SoundCmd_PlayStrengthSound)[0].d[0] & 0xFF, uint32_t(k.strength / 2));
      EXPECT_EQ(arc().FR(), 1);
    }
  }
}

TEST_F(F12StateTest, AttackByKindRunsTheKindsSetUp) {
  pressed_ = 1;
  // The table holds one long per kind and the kind advances in twos, so kind 2 leads to offset 4.
  PutU32(0x83A30904u + 4, Handler(1));
  SetP8(0x186, 2);
  SetP8(0x188, 9);
  SetP16(0x390, 0x0042);
  CallGuest(addr::F12_AttackButtonByKind);
  const auto calls = CallsTo(Handler(1));
  ASSERT_EQ(calls.size(), 1u);
  // The set-up routine finds the current buttons word in D6, and the region byte 0x188, primed
  // with 9, has been cleared.
  EXPECT_EQ(calls[0].d[6] & 0xFFFF, 0x0042u);
  EXPECT_EQ(P8(0x188), 0);
  EXPECT_EQ(U16(kRam + 0x594), 1);
  EXPECT_EQ(arc().FR(), 1);
  EXPECT_EQ(arc().DL(0), 1u);
}

// The strength copy that move 3's command leaves in 0x8B is halved into 0x96 and picks the
// animation's sub number: 4 gives 2. A nonzero byte 0x15 holds the move at step 2; once it is zero
// the next call launches, with a negative speed for facing 0.
TEST_F(F12StateTest, Move3StartsAndLeavesTheGroundWithoutCue) {
  SetP8(0x8B, 4);
  SetP8(0x12, 0);
  SetP8(0x15, 1);
  CallGuest(addr::F12_Move3AnimationStart);
  EXPECT_EQ(P8(0x04), 2);
  EXPECT_EQ(P8(0x96), 2);
  ExpectAnimation(0x56, 2);
  EXPECT_EQ(P8(0x181), 0);
  SetP8(0x15, 0);
  ClearCalls();
  CallGuest(addr::F12_Move3FlagStep);
  EXPECT_EQ(P8(0x04), 4);
  EXPECT_EQ(P8(0x181), 1);
  EXPECT_EQ(S16(kPlayer + 0x3C), -0x0500);
  EXPECT_EQ(Count(addr::CurObj_StepAnimation), 1u);
}

// With the second rule set and both bytes set, the wall animation plays first, and the byte at
// 0x83C19C49 is used up by it. Move 6 takes sub number 7 and move 2 takes 0. The launch already
// runs in the same call, so byte 0x15 must be nonzero to keep the step at 2.
TEST_F(F12StateTest, WallAnimationBeforeTheLaunch) {
  for (auto [id, sub] : {std::pair{6, 7u}, std::pair{2, 0u}}) {
    SetUp();
    Rules(true);
    SetP8(0x381, 1);
    PutU8(0x83C19C49u, 1);
    SetP8(0x94, uint8_t(id));
    SetP8(0x15, 1);  // the launch waits on a cue frame
    CallGuest(addr::F12_StrikeAnimation58);
    EXPECT_EQ(P8(0x05), 2);
    EXPECT_EQ(U8(0x83C19C49u), 0);
    ExpectAnimation(0x58, sub);
    EXPECT_EQ(Count(addr::CurObj_StepAnimation), 1u);  // the launch's step
  }
}

// A grab needs a direction bit beside the button and the reach answer; the last two rows each lack
// one and become attacks. Only move 10 of version 0 goes to state 6, and only there is 0x9C
// cleared, since F12_SuperStart counts its own steps in that byte. Button 0x0020 is stored as
// strength 1 in 0x8F.
TEST_F(F12StateTest, AirGrabOrAttackOnANewLowerButton) {
  struct Case {
    uint16_t buttons;
    int32_t reach;
    uint8_t version, id;
    bool grab;
    uint8_t sub_state;
  };
  const Case cases[] = {
      {0x0021, 1, 0, 2, true, 2},  {0x0021, 1, 0, 10, true, 6}, {0x0021, 1, 1, 10, true, 2},
      {0x0021, 0, 0, 2, false, 0}, {0x0020, 1, 0, 2, false, 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << "buttons " << k.buttons << " id " << int(k.id) << " version "
                                    << int(k.version));
    SetUp();
    in_reach_ = k.reach;
    SetP8(0x3B6, k.version);
    SetP8(0x94, k.id);
    SetP8(0x05, 2);
    SetP8(0x9C, 0x55);
    SetP16(0x3C, 0xFF00);
    SetP16(0x390, k.buttons);
    CallGuest(addr::F12_AirAttackOrGrab);
    EXPECT_EQ(P8(0x8F), 1);
    EXPECT_EQ(U16(kRam + 0x594), 1);
    EXPECT_EQ(P8(0x04), k.sub_state);
    if (k.grab) {
      EXPECT_EQ(P8(0x2BF), 1);
      EXPECT_EQ(P8(0x05), 0);
      EXPECT_EQ(P8(0x9C), k.sub_state == 6 ? 0 : 0x55);
      EXPECT_EQ(Count(addr::Player_AddSuperMeter), 0u);
    } else {
      EXPECT_EQ(P8(0x05), 4);
      ASSERT_EQ(CallsTo(addr::Player_AddSuperMeter).size(), 1u);
      EXPECT_EQ(CallsTo(addr::Player_AddSuperMeter)[0].d[0], 8u);
      ExpectAnimation(0x58, 3);
      // The attack ends with facing 1, which goes with the negative speed 0xFF00 set above.
      EXPECT_EQ(P8(0x12), 1);
    }
  }
}

// In the air a call moves the player and steps the animation. On landing both routines start the
// rebound, but F12_AirAttackOrGrab first moves its own step on by 2, so from the same 2 it ends at
// 6 and F12_AirStep at 4.
TEST_F(F12StateTest, AirStatesSteerMoveAndRebound) {
  CallGuest(addr::F12_AirAttackOrGrab);
  EXPECT_EQ(Count(addr::CurObj_AccelerateAndMove), 1u);
  EXPECT_EQ(Count(addr::CurObj_StepAnimation), 1u);
  landed_ = 1;
  SetP8(0x05, 2);
  ClearCalls();
  CallGuest(addr::F12_AirAttackOrGrab);
  EXPECT_EQ(P8(0x05), 6);  // 4, then the rebound's step
  EXPECT_EQ(Count(addr::Player_SetAnimationFirst), 1u);
  SetP8(0x05, 2);
  ClearCalls();
  CallGuest(addr::F12_AirStep);
  EXPECT_EQ(P8(0x05), 4);  // only the rebound's step
  EXPECT_EQ(Count(addr::Player_SetAnimationFirst), 1u);
}

// Byte 0x9C carries the stages: the first call starts the super and sets 2, a nonzero 0x2AD then
// holds it there, and its release sets 0xFF and marks both players in 0x2B5. Only after that does
// 0x1A count down, and the call that brings it to zero begins the rise.
TEST_F(F12StateTest, SuperStartCountsDownToTheRise) {
  SetP8(0x1A, 2);
  CallGuest(addr::F12_SuperStart);
  EXPECT_EQ(P8(0x9C), 2);
  EXPECT_EQ(Count(addr::Player_StartSuperMove), 1u);
  SetP8(0x2AD, 1);
  CallGuest(addr::F12_SuperStart);
  EXPECT_EQ(P8(0x9C), 2);
  SetP8(0x2AD, 0);
  CallGuest(addr::F12_SuperStart);
  EXPECT_EQ(P8(0x9C), 0xFF);
  EXPECT_EQ(U8(kOpponent + 0x2B5), 1);
  EXPECT_EQ(P8(0x2B5), 1);
  // The call that ends the wait does not count, so a count of 2 takes two more calls.
  EXPECT_EQ(P8(0x1A), 2);
  CallGuest(addr::F12_SuperStart);
  EXPECT_EQ(P8(0x1A), 1);
  EXPECT_EQ(Count(addr::M10_RiseToApex), 0u);
  CallGuest(addr::F12_SuperStart);
  EXPECT_EQ(P8(0x05), 2);
  EXPECT_EQ(Count(addr::M10_RiseToApex), 1u);
  // Calls are not cleared anywhere in this test, so this total shows that the super is started
  // once over the whole sequence.
  EXPECT_EQ(Count(addr::Player_StartSuperMove), 1u);
}

// While byte 0x15 is zero the player is placed at the opponent on each call. The cue ends that:
// the height is taken from the word at kRam + 0x48E, the step moves on and the cue is cleared, so
// the next step does not see it again.
TEST_F(F12StateTest, GrabHoldFollowsTheOpponentUntilTheCue) {
  StubAll({addr::F12_PlaceRelativeToOpponent});
  CallGuest(addr::F12_LandSnapStep);
  EXPECT_EQ(Count(addr::F12_PlaceRelativeToOpponent), 1u);
  EXPECT_EQ(P8(0x05), 0);
  PutU16(kRam + 0x48E, 0x0020);
  SetP8(0x15, 1);
  ClearCalls();
  CallGuest(addr::F12_LandSnapStep);
  EXPECT_EQ(Count(addr::F12_PlaceRelativeToOpponent), 0u);
  EXPECT_EQ(P8(0x05), 2);
  EXPECT_EQ(P16(0x0C), 0x0020);
  EXPECT_EQ(P8(0x15), 0);
}

TEST_F(F12StateTest, RiseEndsByTheFirstMatchingTest) {
  StubAll({addr::F12_HopBack, addr::F12_StopAndDrop, addr::F12_FollowUpButtonPress});
  struct Case {
    uint8_t hit;
    uint16_t stop_word;
    uint8_t edge, facing;
    uint16_t speed;
    uint32_t ending;  // 0: none
  };
  // The tests run in this order: hit, stop word, edge, speed. The first row sets both hit and stop
  // word and the hit wins. Edge bit 0x01 counts for facing 0 and bit 0x02 for facing 1, so 0x01
  // with facing 1 ends nothing. The speed must be below 0x0500 to start the fall: 0x04FF does,
  // 0x0500 does not.
  const Case cases[] = {
      {1, 1, 0, 0, 0x0600, addr::F12_HopBack},     {0, 1, 0, 0, 0x0600, addr::F12_StopAndDrop},
      {0, 0, 0x01, 0, 0x0600, addr::F12_StopAndDrop}, {0, 0, 0x01, 1, 0x0600, 0},
      {0, 0, 0x02, 1, 0x0600, addr::F12_StopAndDrop}, {0, 0, 0, 1, 0x04FF, addr::M10_DriftFallStart},
      {0, 0, 0, 1, 0x0500, 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << "hit " << int(k.hit) << " edge " << int(k.edge) << " facing "
                                    << int(k.facing) << " speed " << k.speed);
    SetUp();
    // The fixture's SetUp() names only the M10 routines, so these three have to be stubbed again
    // after it.
    StubAll({addr::F12_HopBack, addr::F12_StopAndDrop, addr::F12_FollowUpButtonPress});
    SetP8(0x95, k.hit);
    PutU16(kRam + 0x6D0, k.stop_word);
    SetP8(0x48, k.edge);
    SetP8(0x12, k.facing);
    SetP16(0x3C, k.speed);
    SetP16(0x0C, 0x0100);
    CallGuest(addr::F12_RisingMoveStep);
    const auto endings = Targets({addr::F12_HopBack, addr::F12_StopAndDrop, addr::M10_DriftFallStart});
    if (k.ending == 0) {
      EXPECT_TRUE(endings.empty());
    } else {
      EXPECT_EQ(endings, std::vector<uint32_t>{k.ending});
    }
    // The follow-up button is looked at in every case, also in the call that ends the rise.
    EXPECT_EQ(Count(addr::F12_FollowUpButtonPress), 1u);
  }
}

TEST_F(F12StateTest, RiseStopsAtTheStrengthsHeightAndMovesByTheFacing) {
  StubAll({addr::F12_FollowUpButtonPress});
  // One word per strength, with the strength itself as the byte offset: strength 4 reads the third
  // word.
  PutU16(0x83A308FCu + 4, 0x0080);
  SetP8(0x93, 4);
  SetP16(0x3C, 0x0600);
  SetP16(0x40, 0x0010);
  SetP16(0x3E, 0x0200);
  SetP16(0x42, 0x0020);
  SetP16(0x0C, 0x0081);
  uint16_t seen_speed = 0;
  // The negated speed exists only during the move and is turned back before the step returns, so
  // it has to be caught from inside the stub.
  Stub(addr::CurObj_AccelerateAndMove, [this, &seen_speed](vela::PPCContext&, uint8_t*) { seen_speed = P16(0x3C); });
  CallGuest(addr::F12_RisingMoveStep);
  EXPECT_EQ(P16(0x3E), 0x0200);  // still above the height
  EXPECT_EQ(seen_speed, 0xFA00);  // facing 0 moves with the words negated ...
  EXPECT_EQ(P16(0x3C), 0x0600);   // ... and turns them back
  EXPECT_EQ(P16(0x40), 0x0010);
  // Equal to the limit already counts as reached: 0x0081 rises on, while 0x0080 clears the
  // vertical speed and its acceleration.
  SetP16(0x0C, 0x0080);
  CallGuest(addr::F12_RisingMoveStep);
  EXPECT_EQ(P16(0x3E), 0);
  EXPECT_EQ(P16(0x42), 0);
}

// The landing ends in the same step and animation as F12_LandAnimation5A, called on its own in the
// rebound tests.
TEST_F(F12StateTest, FallUntilLandingThenTheLandingAnimation) {
  CallGuest(addr::F12_FallUntilLanding);
  EXPECT_EQ(Count(addr::CurObj_StepAnimation), 1u);
  landed_ = 1;
  ClearCalls();
  CallGuest(addr::F12_FallUntilLanding);
  EXPECT_EQ(P8(0x05), 6);
  ExpectAnimation(0x5A, 5);
}

TEST_F(F12StateTest, HopsGoAgainstTheFacing) {
  for (uint8_t facing : {0, 1}) {
    SetUp();
    SetP8(0x12, facing);
    CallGuest(addr::F12_HopStartLow);
    EXPECT_EQ(P8(0x04), 2);
    EXPECT_EQ(S16(kPlayer + 0x3C), facing ? -0x01C0 : 0x01C0);
    EXPECT_EQ(P16(0x3E), 0x08C0);
    EXPECT_EQ(P16(0x42), 0x00A0);
    ExpectAnimation(0x42, 1);
    // The low hop goes on into the stubbed M10 wait in the same call, so the wait leaves no trace
    // here but its count.
    EXPECT_EQ(Count(addr::M10_WaitUnmarkedFrame), 1u);
    SetUp();
    SetP8(0x12, facing);
    // The high hop runs its wait in the same call too, and that one is not stubbed. The cue keeps
    // it waiting, so 0x04 stays at 2.
    SetP8(0x15, 1);
    CallGuest(addr::F12_HopStartHigh);
    EXPECT_EQ(P8(0x04), 2);
    EXPECT_EQ(S16(kPlayer + 0x3C), facing ? -0x0300 : 0x0300);
    EXPECT_EQ(P16(0x3E), 0x0A00);
    ASSERT_EQ(CallsTo(addr::Player_SetAnimationFirst).size(), 1u);
    EXPECT_EQ(CallsTo(addr::Player_SetAnimationFirst)[0].d[1] & 0xFFFF, 0x42u);
    EXPECT_EQ(Count(addr::CurObj_StepAnimation), 1u);  // the wait's step, on a cue frame
  }
}

// Without a cue the wait ends at once: 0x04 moves from 0 to 2, the sound plays, and the hop's own
// step follows in the same call. That is why the animation steps twice and landing is checked
// once.
TEST_F(F12StateTest, HopWaitSoundsOnTheFirstFrameWithoutCue) {
  SetP8(0x15, 0);
  CallGuest(addr::F12_HopWaitFlag);
  EXPECT_EQ(P8(0x04), 2);
  ASSERT_EQ(CallsTo(addr::SoundCmd_PlayObjectSound).size(), 1u);
  EXPECT_EQ(CallsTo(addr::SoundCmd_PlayObjectSound)[0].d[1], 0x0162008Cu);
  EXPECT_EQ(Count(addr::CurObj_StepAnimation), 2u);  // the wait's and the hop's
  EXPECT_EQ(Count(addr::CurObj_CheckLanding), 1u);
}

}  // namespace specials_f12_states_test
