// File F19's attack set-ups (throw attempt, close or far, the velocity variants), the turning attack, the
// attack animation start, and move 8, the directional dash, state by state.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/guest/fighters/specials_f19_support.h"

namespace pugil::testing::specials_f19_attacks_test {

namespace addr = guest::addr;
using specials_f19_support::F19Test;

// Only the low two bits of D6 open the throw. 0x0010 masks to 0, so the reach test is not asked
// even when it would answer 1, while 0x0011 and 0x0012 both ask it with record 1. A catch gives
// variant 6 whatever the gap and stays silent; a miss falls back to the gap's choice, 2 at gap 0
// and 3 at gaps 7 and 9, with strength sound 1.
TEST_F(F19Test, TheSetUpOfButton0200TriesTheThrowWithTheStickPushedEitherWay) {
  struct Case {
    uint16_t d6;
    int32_t caught;
    uint16_t gap;
    uint8_t variant;
    bool tried, sound;
  };
  for (const Case& c : std::vector<Case>{{0x0010, 1, 0, 2, false, true},
                                         {0x0010, 1, 7, 3, false, true},
                                         {0x0011, 1, 0, 6, true, false},
                                         {0x0012, 1, 7, 6, true, false},
                                         {0x0012, 0, 0, 2, true, true},
                                         {0x0011, 0, 9, 3, true, true}}) {
    reach_ = c.caught;
    // Seeded nonzero so that the 0 expected below has to be written by the set-up.
    SetP8(0x87, 1);
    SetP16(0x182, c.gap);
    arc().SetDW(6, c.d6);
    Call(addr::F19_AttackSetup0200);
    EXPECT_EQ(P8(0x180), c.variant) << std::hex << c.d6 << " " << c.caught;
    EXPECT_EQ(P16(0x80), 0x0200);
    EXPECT_EQ(P8(0x86), 3);
    EXPECT_EQ(P16(0x84), 0);
    EXPECT_EQ(P8(0x87), 0);
    // The mask is left behind in D6.w: 0x0012 comes back as 2, so a caller can't read the higher
    // bits there afterwards.
    EXPECT_EQ(arc().DW(6), c.d6 & 3);
    EXPECT_EQ(Count(addr::GorrathFixMoveHelperHook), c.tried ? 1u : 0u);
    if (c.tried) EXPECT_EQ(Only(addr::GorrathFixMoveHelperHook).d[0], 1u);
    const auto sound = CallsTo(addr::SoundCmd_PlayStrengthSound);
    ASSERT_EQ(sound.size(), c.sound ? 1u : 0u);
    if (c.sound) EXPECT_EQ(sound[0].d[0], 1u);
  }
}

// The variant is 2n plus 1 when the speed word is not zero, so set-up 2 at 0xFFFF gives 5. The
// sign doesn't matter, and 0x0100, whose low byte is 0, shows that the whole word is tested. The
// sound follows the set-up's number and ignores the speed.
TEST_F(F19Test, TheVelocityVariantsTakeTheOddVariantOnTheMove) {
  const uint32_t setups[] = {addr::F19_VelocityVariantSetup0, addr::F19_VelocityVariantSetup1,
                             addr::F19_VelocityVariantSetup2};
  for (uint32_t n = 0; n < 3; ++n) {
    for (uint16_t velocity : {0x0000, 0xFFFF, 0x0100}) {
      SetP16(0x3C, velocity);
      Call(setups[n]);
      EXPECT_EQ(P8(0x180), 2 * n + (velocity != 0 ? 1 : 0));
      EXPECT_EQ(Only(addr::SoundCmd_PlayStrengthSound).d[0], n);
    }
  }
}

// Starting from facing 1, a neutral stick turns the player to 0 and bit 0x0001 keeps 1. The end
// flips whichever facing the start left, so the neutral case finishes at 1 again and the held case
// at 0.
TEST_F(F19Test, TheTurningAttackTurnsUnlessBackIsHeldAndTurnsAgainAtItsEnd) {
  for (uint16_t stick : {0x0000, 0x0001}) {
    for (uint8_t kind : {0, 2}) {
      SetP8(0x04, 0);
      SetP8(0x12, 1);
      SetP8(0x1BE, 1);
      SetP8(0x186, kind);
      SetP8(0x180, 3);
      SetP16(0x3A4, stick);
      Call(addr::F19_TurningAttack_Start);
      EXPECT_EQ(P8(0x04), 2);
      const uint8_t facing = stick != 0 ? 1 : 0;
      EXPECT_EQ(P8(0x12), facing);
      EXPECT_EQ(P8(0x1BE), facing);
      ExpectAnimation(kind != 0 ? 0x42 : 0x40, 3);
      SetP16(0x14, 0x0001);
      Call(addr::F19_TurningAttack_Run);
      EXPECT_EQ(Called(), std::vector<uint32_t>{addr::CurObj_StepAnimation});
      SetP16(0x14, 0x8001);
      // A junk value shows that the end stores the new facing here; flipping this byte by itself
      // would give 0x54.
      SetP8(0x1BE, 0x55);
      Call(addr::F19_TurningAttack_Run);
      EXPECT_EQ(Called(), std::vector<uint32_t>{addr::Player_ResetByFrameFlag});
      EXPECT_EQ(P8(0x12), facing ^ 1);
      EXPECT_EQ(P8(0x1BE), facing ^ 1);
    }
  }
}

TEST_F(F19Test, TheAttackAnimationComesFromTheTableByStanceAndKind) {
  // Four halfwords in big-endian order, at byte offset 2 * stance + kind: stance 2 with kind 2
  // reads offset 6, which is 0x46.
  PutWords(0x83A31E98, {0x00480044u, 0x004C0046u});  // standing 0, 2; crouching 0, 2
  struct Case {
    uint8_t stance, kind;
    uint16_t animation;
  };
  for (const Case& c : std::vector<Case>{{0, 0, 0x48}, {0, 2, 0x44}, {2, 0, 0x4C}, {2, 2, 0x46}}) {
    SetP8(0x04, 0);
    SetP8(0x188, c.stance);
    SetP8(0x186, c.kind);
    SetP8(0x180, 4);
    Call(addr::F19_Attack_StartAnimation);
    EXPECT_EQ(P8(0x04), 2);
    EXPECT_EQ(P16(0x82), c.animation);
    ExpectAnimation(c.animation, 4);
  }
}

// Move 8.
TEST_F(F19Test, TheDashStartsItsWindUpWithItsSound) {
  SetP8(0x04, 0);
  Call(addr::F19_Dash_Start);
  EXPECT_EQ(P8(0x04), 2);
  // This flag stays raised until F19_Dash_Recover meets the last frame and clears it.
  EXPECT_EQ(P8(0x2B5), 1);
  EXPECT_EQ(Only(addr::Player_SetAnimationFirst).d[1] & 0xFFFF, 0x58u);
  const auto sound = Only(addr::SoundCmd_PlayOnFacingSide);
  EXPECT_EQ(sound.d[1], 0x0190018Fu);
  EXPECT_EQ(sound.d[3] & 0xFFFF, 0x00A0u);
}

// Cues below 0x10 are the offset itself; from 0x10 up it is 0x10 minus the cue, so 0x11 gives -1
// (0xFFFF) and 0x7F gives -0x6F (0xFF91). 0x7F is the largest cue without the top bit, which
// starts the take-off in the next test.
TEST_F(F19Test, TheWindUpTakesItsOffsetFromTheCueUntilTheTakeOff) {
  struct Case {
    uint8_t cue;
    uint16_t offset;
  };
  for (const Case& c : std::vector<Case>{{0x00, 0}, {0x0F, 0x0F}, {0x10, 0}, {0x11, 0xFFFF}, {0x7F, 0xFF91}}) {
    SetP8(0x04, 2);
    SetP8(0x15, c.cue);
    Call(addr::F19_Dash_Windup);
    EXPECT_EQ(P16(0x52), c.offset) << int(c.cue);
    EXPECT_EQ(P8(0x04), 2);
    EXPECT_EQ(Count(addr::CurObj_StepAnimation), 1u);
  }
}

TEST_F(F19Test, TheTakeOffTakesTheVariantsSpeedsNegatedForFacingLeft) {
  // Each word pairs a speed with its acceleration, and the second table holds one least speed per
  // halfword. Variant 2 therefore reads 0x0300, 0x0030 and least speed 0x0030; facing 0 negates
  // the first two to 0xFD00 and 0xFFD0, but not the least speed.
  PutWords(0x83A31EA0, {0x01000010u, 0x02000020u, 0x03000030u, 0x04000040u});
  PutWords(0x83A31EB0, {0x00100020u, 0x00300040u});
  for (uint8_t facing : {0, 1}) {
    SetP8(0x04, 2);
    SetP8(0x15, 0x80);
    SetP8(0xA1, 2);
    SetP8(0x12, facing);
    SetP16(0x52, 7);
    SetP16(0x3E, 9);
    SetP16(0x42, 9);
    Call(addr::F19_Dash_Windup);
    EXPECT_EQ(P8(0x04), 4);
    EXPECT_EQ(P16(0x52), 0);
    EXPECT_EQ(P8(0x181), 1);
    // The count that F19_Dash_Pause later runs down.
    EXPECT_EQ(P8(0x1A), 5);
    EXPECT_EQ(P16(0xA2), 0x0030);
    EXPECT_EQ(P16(0x3C), facing ? 0x0300 : 0xFD00);
    EXPECT_EQ(P16(0x40), facing ? 0x0030 : 0xFFD0);
    EXPECT_EQ(P16(0x3E), 0);
    EXPECT_EQ(P16(0x42), 0);
    // The take-off frame leaves the animation unstepped, unlike the wind-up frames before it.
    EXPECT_EQ(Count(addr::CurObj_StepAnimation), 0u);
  }
}

// Edge 1 stops a negative speed and edge 2 a speed of 0 or more. The value is compared whole,
// since 3 stops nothing. The least speed is held against the magnitude and is itself still
// allowed: 0x0FF stops under 0x100, -0x100 glides on. With speed 0 and least 0 only the edge can
// cause the stop.
TEST_F(F19Test, TheGlideStopsAtTheEdgeAheadOrBelowItsLeastSpeed) {
  struct Case {
    int16_t speed;
    uint8_t edge;
    uint16_t least;
    bool stops;
  };
  for (const Case& c : std::vector<Case>{{-0x200, 1, 0x100, true},
                                         {-0x200, 2, 0x100, false},
                                         {0x200, 2, 0x100, true},
                                         {0, 2, 0, true},
                                         {0x200, 3, 0x100, false},
                                         {0x0FF, 0, 0x100, true},
                                         {-0x100, 0, 0x100, false}}) {
    SetP8(0x04, 4);
    SetP16(0x3C, uint16_t(c.speed));
    SetP16(0x40, 5);
    SetP8(0x48, c.edge);
    SetP16(0xA2, c.least);
    SetP8(0x12, 0);
    SetP8(0x1BE, 1);
    Call(addr::F19_Dash_Glide);
    EXPECT_EQ(Count(addr::CurObj_AccelerateAndMove), 1u);
    EXPECT_EQ(P8(0x04), c.stops ? 6 : 4) << c.speed << " " << int(c.edge);
    EXPECT_EQ(P16(0x3C), c.stops ? 0 : uint16_t(c.speed));
    EXPECT_EQ(P16(0x40), c.stops ? 0 : 5);
    // The facing is taken from 0x1BE on stopping frames too.
    EXPECT_EQ(P8(0x12), 1);
  }
}

TEST_F(F19Test, ThePauseLastsFiveFramesAndPlaysItsSoundOnce) {
  SetP8(0x04, 6);
  SetP8(0x1A, 5);
  SetP8(0x181, 1);
  size_t sounds = 0;
  for (int frame = 1; frame <= 5; ++frame) {
    // Reset on each pass to differ from 0x1BE, so the check shows which frames copy the facing:
    // the first four do, the fifth, which moves on to sub-state 8, doesn't.
    SetP8(0x12, 0);
    SetP8(0x1BE, 1);
    Call(addr::F19_Dash_Pause);
    // Calls are recorded per Call, so the total has to be gathered here; the step count after the
    // loop covers the fifth frame alone.
    sounds += Count(addr::SoundCmd_PlayCommonSound);
    EXPECT_EQ(P8(0x04), frame < 5 ? 6 : 8);
    EXPECT_EQ(P8(0x12), frame < 5 ? 1 : 0);
  }
  EXPECT_EQ(sounds, 1u);
  EXPECT_EQ(P8(0x181), 0);
  EXPECT_EQ(P16(0x18), 1);
  EXPECT_EQ(Count(addr::CurObj_StepAnimation), 1u);
}

TEST_F(F19Test, TheRecoveryEndsTheMoveOnItsLastFrame) {
  SetP8(0x2B5, 1);
  SetP16(0x14, 0x0003);
  Call(addr::F19_Dash_Recover);
  EXPECT_EQ(Called(), std::vector<uint32_t>{addr::CurObj_StepAnimation});
  EXPECT_EQ(P8(0x2B5), 1);
  // Differs from 0x0003 only in the top bit, so that bit alone decides the end, and the ending
  // frame makes no animation step.
  SetP16(0x14, 0x8003);
  Call(addr::F19_Dash_Recover);
  EXPECT_EQ(Called(), std::vector<uint32_t>{addr::Player_ResetByFrameFlag});
  EXPECT_EQ(P8(0x2B5), 0);
}

}  // namespace pugil::testing::specials_f19_attacks_test
