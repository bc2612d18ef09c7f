// File F19's moves 0 and 6 (the projectile throws), move 4's take-off, move 2 (the launches, the air spin
// and its sound), and the slide loop and sub-sub-state handlers, state by state.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/guest/fighters/specials_f19_support.h"

namespace pugil::testing::specials_f19_moves_test {

namespace addr = guest::addr;
using specials_f19_support::F19Test;

// Moves 0 and 6.
TEST_F(F19Test, TheThrowStartsAnimation4CByMoveAndStrength) {
  struct Case {
    uint8_t move, strength0, strength6;
    uint64_t bits;
    uint8_t sub, hit;
  };
  // Move 0 takes its strength from +0x97 and move 6 from +0xE3. The two bytes differ in each case,
  // so reading the wrong one would show. In the last case rule bit 10 is set: the variant becomes
  // 3 and +0x187 keeps its old 0x77.
  for (const Case& c : std::vector<Case>{{0, 4, 0, 0, 2, 4}, {6, 4, 2, 0, 5, 2}, {6, 0, 4, 1u << 10, 3, 0x77}}) {
    rule_bits_ = c.bits;
    SetP8(0x04, 0);
    SetP8(0x88, c.move);
    SetP8(0x97, c.strength0);
    SetP8(0xE3, c.strength6);
    SetP8(0x187, 0x77);
    Call(addr::F19_Projectile_Start);
    EXPECT_EQ(P8(0x04), 2);
    EXPECT_EQ(P8(0x187), c.hit);
    ExpectAnimation(0x4C, c.sub);
  }
}

// The first call, with the top bit of +0x14 clear, only steps the animation. The second has it
// set, and releases the projectile in that same call.
TEST_F(F19Test, TheGroundThrowReleasesItsProjectileOnTheLastFrame) {
  for (uint8_t move : {0, 6}) {
    SetP8(0x04, 2);
    SetP8(0x88, move);
    // The two strengths differ so that byte +0x21 of the object shows which was used: 2 for move
    // 0, 4 for move 6.
    SetP8(0x97, 2);
    SetP8(0xE3, 4);
    SetP8(0x382, 1);
    SetP8(0x12, 1);
    SetP16(0x08, 0x0123);
    SetP16(0x0C, 0x0045);
    // Zeroed in each round, because only move 6 writes 0xFF here and move 0 has to leave it alone.
    PutU8(kObject + 0x46, 0);
    SetP16(0x14, 0x0002);
    Call(addr::F19_Projectile_Release);
    EXPECT_EQ(Called(), std::vector<uint32_t>{addr::CurObj_StepAnimation});
    SetP16(0x14, 0x8002);
    Call(addr::F19_Projectile_Release);
    EXPECT_EQ(P8(0x04), 4);
    EXPECT_EQ(U8(kObject + 0x00), 1);
    EXPECT_EQ(U8(kObject + 0x20), 0x0B);
    EXPECT_EQ(U16(kObject + 0x08), 0x0123);
    EXPECT_EQ(U16(kObject + 0x0C), 0x0045);
    EXPECT_EQ(U8(kObject + 0x12), 1);
    // The link goes both ways: the object keeps the player's address and the player keeps the
    // object's at +0x1D4, each cut to its low 16 bits.
    EXPECT_EQ(U16(kObject + 0x28), uint16_t(kPlayer));
    EXPECT_EQ(P16(0x1D4), uint16_t(kObject));
    EXPECT_EQ(P8(0x80), 1);
    EXPECT_EQ(U8(kObject + 0x21), move == 6 ? 4 : 2);
    EXPECT_EQ(U8(kObject + 0x46), move == 6 ? 0xFF : 0);
    EXPECT_EQ(Voices(), (std::vector<Voice>{{0x93, 0x00050010, 0x01500078}}));
    EXPECT_EQ(Only(addr::Player_PickTableByRulesD).d[2] & 0xFF, move);
    // The registers are saved and restored around the sound request, before the table is picked
    // with the move number in D2.
    EXPECT_EQ(Targets({addr::SaveArcadeRegisters, addr::SoundCmd_RequestFromRegisters, addr::RestoreArcadeRegisters,
                       addr::Player_PickTableByRulesD, addr::CurObj_StepAnimation}),
              (std::vector<uint32_t>{addr::SaveArcadeRegisters, addr::SoundCmd_RequestFromRegisters,
                                     addr::RestoreArcadeRegisters, addr::Player_PickTableByRulesD,
                                     addr::CurObj_StepAnimation}));
  }
}

// When no object is free, the state must still go on to 4, or the throw would never end. The link
// at +0x1D4 keeps its old value, and the table is still picked.
TEST_F(F19Test, WithoutAFreeObjectTheThrowStillMovesOnWithoutASound) {
  free_ = false;
  SetP8(0x04, 2);
  SetP16(0x1D4, 0x4444);
  SetP16(0x14, 0x8000);
  Call(addr::F19_Projectile_Release);
  EXPECT_EQ(P8(0x04), 4);
  EXPECT_EQ(P16(0x1D4), 0x4444);
  EXPECT_TRUE(Voices().empty());
  EXPECT_EQ(Count(addr::Player_PickTableByRulesD), 1u);
}

// Landing is only checked while the vertical speed is negative. With speed 5 the check is not made
// at all, though the stub would answer yes; this keeps a take-off from ending the move on the
// ground it is leaving.
TEST_F(F19Test, TheAirborneMotionEndsTheMoveOnLandingWhileFalling) {
  struct Case {
    int16_t vy;
    int32_t landed;
    bool ends;
  };
  for (const Case& c : std::vector<Case>{{5, 1, false}, {-5, 0, false}, {-5, 1, true}}) {
    landed_ = c.landed;
    SetP16(0x3E, uint16_t(c.vy));
    Call(addr::F19_AirborneMotion);
    EXPECT_EQ(Count(addr::CurObj_AccelerateAndMove), 1u);
    EXPECT_EQ(Count(addr::CurObj_CheckLanding), c.vy < 0 ? 1u : 0u);
    EXPECT_EQ(Count(addr::Player_EnterState4), c.ends ? 1u : 0u);
  }
}

TEST_F(F19Test, TheAirThrowFallsUntilACuedFrameThenReleasesAnAirProjectile) {
  SetP8(0x04, 2);
  // With the cue byte at zero the player just goes on moving, and the state stays at 2.
  SetP8(0x15, 0);
  Call(addr::F19_AirProjectile_Release);
  EXPECT_EQ(P8(0x04), 2);
  EXPECT_EQ(Count(addr::CurObj_AccelerateAndMove), 1u);
  for (bool rules : {false, true}) {
    for (bool free : {false, true}) {
      AlternativeRules(rules);
      free_ = free;
      SetP8(0x04, 2);
      SetP8(0x15, 1);
      SetP8(0x2B4, 0x90);
      SetP16(0x3E, 0xFF00);
      SetP16(0x1D4, 0);
      SetP8(0x97, 4);
      Call(addr::F19_AirProjectile_Release);
      // A free object changes only the projectile and its link. The state, the cue byte and the
      // sound come out the same without one, unlike the ground throw, which is silent then.
      EXPECT_EQ(P8(0x04), 4);
      EXPECT_EQ(P8(0x15), 2);
      EXPECT_EQ(P8(0x2B4), rules ? 0 : 0x90);
      // Under the alternative rules a fall of 0xFF00, which is -0x0100, is replaced by an upward
      // 0x0400, and +0x2B4 is cleared. Under the other rules both stay as they were.
      EXPECT_EQ(P16(0x3E), rules ? 0x0400 : 0xFF00);
      EXPECT_EQ(P16(0x1D4), free ? uint16_t(kObject) : 0);
      if (free) {
        EXPECT_EQ(U8(kObject + 0x20), 0x0A);
        EXPECT_EQ(U8(kObject + 0x21), 4);
      }
      const auto sound = Only(addr::SoundCmd_PlayOnFacingSide);
      EXPECT_EQ(sound.d[1], 0x01390063u);
      EXPECT_EQ(sound.d[3] & 0xFFFF, 0x0080u);
      // On the frame of the release the player is not moved.
      EXPECT_EQ(Count(addr::CurObj_AccelerateAndMove), 0u);
    }
  }
}

TEST_F(F19Test, TheCueStepReleasesTheExtraProjectileForTheAlternativeVersion) {
  struct Case {
    bool rules;
    uint8_t version, cue;
    uint8_t sub;
    bool extra;
  };
  // Cue 3 moves the state on to 4 in each case, but the extra projectile needs two more things:
  // version 0xFF and the alternative rules being off. Cue 2 does neither.
  for (const Case& c : std::vector<Case>{{false, 0xFF, 2, 2, false},
                                         {false, 0xFF, 3, 4, true},
                                         {false, 0, 2, 2, false},
                                         {false, 0, 3, 4, false},
                                         {true, 0xFF, 3, 4, false},
                                         {true, 0xFF, 2, 2, false}}) {
    AlternativeRules(c.rules);
    PutU8(kSideBossAltVersion, c.version);
    SetP8(0x04, 2);
    SetP8(0x15, c.cue);
    SetP8(0x97, 2);
    // Cleared for each case, so that a link from an earlier case cannot pass for a new one.
    SetP16(0x2AE, 0);
    Call(addr::F19_Projectile_CueStep);
    EXPECT_EQ(P8(0x04), c.sub) << c.rules << int(c.version) << int(c.cue);
    EXPECT_EQ(P16(0x2AE), c.extra ? uint16_t(kObject) : 0);
    EXPECT_EQ(Count(addr::SoundCmd_PlayOnFacingSide), c.extra ? 1u : 0u);
    if (c.extra) {
      EXPECT_EQ(P8(0x15), 2);
      // The strength byte is 2 here, so the 8 is a value of the extra projectile's own and not the
      // throw's strength.
      EXPECT_EQ(U8(kObject + 0x21), 8);
      EXPECT_EQ(U8(kObject + 0x20), 0x0A);
    }
    EXPECT_EQ(Count(addr::CurObj_StepAnimation), 1u);
  }
}

// Move 4.
TEST_F(F19Test, TheTakeOffStoresTheStrengthsSpeedsForEitherFacing) {
  // Each strength has two longwords, and strengths go up in twos, so strength 4 starts at 2 * 8 =
  // 16. The high words are the speeds 0x0100 and 0x0600, and the low words are 0x0002 and 0x0040,
  // stored at +0x40 and +0x42.
  PutWords(0x83A31EB8 + 16, {0x01000002u, 0x06000040u});  // strength 4
  for (uint8_t facing : {0, 1}) {
    SetP8(0x04, 0);
    SetP8(0x12, facing);
    SetP8(0x9B, 4);
    Call(addr::F19_RisingLeap_TakeOff);
    EXPECT_EQ(P8(0x04), 2);
    // The horizontal speed is stored with the same sign for both facings; only the sound's pan
    // follows the facing.
    EXPECT_EQ(P16(0x3C), 0x0100);
    EXPECT_EQ(P16(0x40), 0x0002);
    EXPECT_EQ(P16(0x3E), 0x0600);
    EXPECT_EQ(P16(0x42), 0x0040);
    EXPECT_EQ(Voices(), (std::vector<Voice>{{0x97, facing ? 0x00050010u : 0x00062010u, 0x01800054}}));
    ExpectAnimation(0x4E, 2);
  }
}

// Move 2.
TEST_F(F19Test, TheAirSpinCountsItsSpinsThenFallsAndLands) {
  // Byte +0x1A holds the spins left, +0x9D tells that the fall has begun, and +0xE4 counts the
  // passes.
  SetP8(0x04, 4);
  SetP8(0x1A, 0);
  SetP8(0x9D, 0);
  SetP8(0xE4, 0);
  SetP16(0x3E, 0x0100);
  SetP16(0x14, 0x0001);
  Call(addr::F19_AirSpin_Step);
  EXPECT_EQ(P8(0xE4), 1);
  SetP16(0x14, 0x8001);
  Call(addr::F19_AirSpin_Step);  // the first finished spin with no spins left: the fall
  EXPECT_EQ(Only(addr::SoundCmd_PlayObjectSound).d[1], 0x01040048u);
  EXPECT_EQ(P8(0x9D), 1);
  EXPECT_EQ(P16(0x42), 0x0050);
  ExpectAnimation(0x50, 10);
  // The pass that starts the fall is not counted.
  EXPECT_EQ(P8(0xE4), 1);
  // The top bit of +0x14 is still set, but the fall has begun, so this pass counts as an ordinary
  // one.
  Call(addr::F19_AirSpin_Step);  // the fall's passes play no sound
  EXPECT_EQ(Count(addr::SoundCmd_PlayObjectSound), 0u);
  EXPECT_EQ(P8(0xE4), 2);
  // The landing: one random pick from the table behind the pointer.
  PutU32(0x83B3D2F4, kRam + 0x3000);
  PutBytes(kRam + 0x3000 + 0x0C, {0x5C});
  // The low bits of 0xAC pick entry 0x0C, the only one that the test has filled.
  random_ = 0xAC;
  landed_ = 1;
  // The speed has to be negative, or the landing would not be looked for.
  SetP16(0x3E, 0xFF00);
  SetP8(0x181, 1);
  Call(addr::F19_AirSpin_Step);
  EXPECT_EQ(P8(0x04), 6);
  EXPECT_EQ(P8(0x181), 0);
  EXPECT_EQ(P8(0x191), 0x5C);
  EXPECT_EQ(Count(addr::Arcade_RandomByte), 1u);
  ExpectAnimation(0x50, 11);
  EXPECT_EQ(Count(addr::SoundCmd_PlayCommonSound), 1u);
  EXPECT_EQ(Count(addr::CurObj_StepAnimation), 0u);
  // The landing pass neither steps the animation nor adds to the count.
  EXPECT_EQ(P8(0xE4), 2);
}

// The top bit of +0x14 stays set, so each pass finishes a spin and plays its sound. The spins left
// go 2, 1, 0; the third pass finds none and starts the fall, so only two passes are counted.
TEST_F(F19Test, EachFinishedSpinCountsDownWhileSpinsRemain) {
  SetP8(0x1A, 2);
  SetP8(0x9D, 0);
  SetP8(0xE4, 0);
  SetP16(0x3E, 0x0100);
  SetP16(0x14, 0x8000);
  for (int pass = 1; pass <= 3; ++pass) {
    Call(addr::F19_AirSpin_Step);
    EXPECT_EQ(Count(addr::SoundCmd_PlayObjectSound), 1u);
    EXPECT_EQ(P8(0x9D), pass == 3 ? 1 : 0);
  }
  EXPECT_EQ(P8(0xE4), 2);
}

TEST_F(F19Test, TheGroundLaunchTakesItsSpeedSpinsAndAnimation) {
  // One word for each strength, found by using the strength as the byte offset: 0 gives 0x0100, 2
  // gives 0x0200 and 4 gives 0x0300. Facing 0 negates it, so strength 4 becomes 0xFD00.
  PutWords(0x83A31F3C, {0x01000200u, 0x03000000u});
  struct Case {
    bool rules;
    uint8_t version, strength, facing;
    uint8_t spins;
    uint16_t speed;
  };
  // The number of spins is normally half the strength, so 4 gives 2. With version 0xFF and the
  // alternative rules off, strength 2 gives 3 instead of 1, while strength 0 still gives none.
  for (const Case& c : std::vector<Case>{{false, 0, 0, 1, 0, 0x0100},
                                         {false, 0, 4, 0, 2, 0xFD00},
                                         {false, 0xFF, 2, 1, 3, 0x0200},
                                         {false, 0xFF, 0, 1, 0, 0x0100},
                                         {true, 0xFF, 4, 1, 2, 0x0300}}) {
    AlternativeRules(c.rules);
    PutU8(kSideBossAltVersion, c.version);
    SetP8(0x04, 0);
    SetP8(0x93, c.strength);
    SetP8(0x12, c.facing);
    // The nines stand for values left from before the launch, which it must clear.
    SetP16(0x40, 9);
    SetP16(0x0E, 9);
    Call(addr::F19_Spin_GroundLaunch);
    EXPECT_EQ(P8(0x04), 2);
    EXPECT_EQ(P8(0x1A), c.spins) << int(c.strength) << int(c.version);
    EXPECT_EQ(P16(0x3C), c.speed);
    EXPECT_EQ(P16(0x40), 0);
    EXPECT_EQ(P16(0x3E), 0x0400);
    EXPECT_EQ(P16(0x42), 0x0060);
    EXPECT_EQ(P16(0x0E), 0);
    EXPECT_EQ(P8(0x181), 1);
    EXPECT_EQ(Count(addr::F19_PlayMove2Sound), 0u);  // a routine of the file, not a stub
    EXPECT_EQ(Voices().size(), 1u);
    ExpectAnimation(0x50, c.strength / 2);
  }
}

// A vertical speed of exactly 0 still counts as rising, so the first call moves and steps. The
// speed 0xFFFF is -1, the first value that falls, and brings the spin's state.
TEST_F(F19Test, TheRiseStepsUntilTheTopThenShowsTheSpin) {
  SetP8(0x04, 2);
  SetP8(0x93, 2);
  SetP16(0x3E, 0);
  Call(addr::F19_Spin_Rise);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::CurObj_MoveUnlessFrozen, addr::CurObj_StepAnimation}));
  SetP16(0x3E, 0xFFFF);
  Call(addr::F19_Spin_Rise);
  EXPECT_EQ(P8(0x04), 4);
  ExpectAnimation(0x50, 4);
}

TEST_F(F19Test, TheAirStartAddsSpeedInTheDirectionOfTravelWhileRising) {
  // Again the strength is the byte offset, so strength 4 adds 0x0030.
  PutWords(0x83A31F34, {0x00100020u, 0x00300000u});
  struct Case {
    int16_t vy;
    uint16_t height;
    uint8_t facing;
    int16_t vx;
    int16_t after;
    uint16_t slowing;
  };
  // The added speed follows the present motion: -0x100 becomes -0x130 even when facing 1. Facing
  // decides only when the speed is 0. Once the player is falling, nothing is added. The slowing at
  // +0x42 becomes 0x20 only while rising at height 0x50 or more; at 0x4F it keeps the old 9.
  for (const Case& c : std::vector<Case>{{0x100, 0x50, 1, 0, 0x30, 0x20},
                                         {0x100, 0x4F, 1, -0x100, -0x130, 9},
                                         {0x100, 0x60, 0, 0, -0x30, 0x20},
                                         {0x100, 0x60, 0, 0x100, 0x130, 0x20},
                                         {0x100, 0x60, 0, -0x100, -0x130, 0x20},
                                         {-0x10, 0x60, 1, 0x100, 0x100, 9}}) {
    SetP8(0x04, 0);
    SetP8(0x93, 4);
    SetP8(0xE4, 5);
    SetP8(0x9D, 5);
    SetP8(0x12, c.facing);
    SetP16(0x3E, uint16_t(c.vy));
    SetP16(0x0C, c.height);
    SetP16(0x3C, uint16_t(c.vx));
    SetP16(0x42, 9);
    Call(addr::F19_Spin_AirStart);
    EXPECT_EQ(P8(0x04), 2);
    EXPECT_EQ(P8(0xE4), 0);
    EXPECT_EQ(P8(0x9D), 0);
    EXPECT_EQ(int16_t(P16(0x3C)), c.after) << c.vx << " " << int(c.facing);
    EXPECT_EQ(P16(0x42), c.slowing);
    EXPECT_EQ(P8(0x1A), 2);
    ExpectAnimation(0x50, 9);
    EXPECT_EQ(Count(addr::Player_SideMatchesRam3F0), 0u);
  }
  // The side check is made only with rule bit 43 set; none of the cases above had it.
  rule_bits_ = uint64_t(1) << 43;
  Call(addr::F19_Spin_AirStart);
  EXPECT_EQ(Count(addr::Player_SideMatchesRam3F0), 1u);
}

TEST_F(F19Test, Move2sSoundTakesItsIdBySideAndItsPanByFacing) {
  for (uint8_t side : {0, 1}) {
    for (uint8_t facing : {0, 1}) {
      SetP8(0x381, side);
      SetP8(0x12, facing);
      arc().SetDL(1, 0x11111111);
      Call(addr::F19_PlayMove2Sound);
      EXPECT_EQ(Voices(), (std::vector<Voice>{{side ? 0x157u : 0x81u, facing ? 0x00050010u : 0x00062010u,
                                               0x0180004C}}));
      // The save must be the first call and the restore the last, so that the sound request cannot
      // change the registers the caller is using.
      EXPECT_EQ(Called().front(), addr::SaveArcadeRegisters);
      EXPECT_EQ(Called().back(), addr::RestoreArcadeRegisters);
    }
  }
}

TEST_F(F19Test, TheFallAndCueHandlersStartTheirAirbornePhase) {
  SetP8(0x04, 0);
  SetP16(0x3E, 1);
  Call(addr::F19_Anim54_Fall);
  EXPECT_EQ(P8(0x04), 2);
  EXPECT_EQ(Only(addr::Player_SetAnimationFirst).d[1] & 0xFFFF, 0x54u);
  EXPECT_EQ(Count(addr::CurObj_AccelerateAndMove), 1u);
  // This handler waits for the cue byte to become zero, the reverse of the air throw, which waits
  // for it to become non-zero. Only then is +0x181 set and the position clamped, while the
  // animation steps in both cases.
  for (uint8_t cue : {1, 0}) {
    SetP8(0x04, 2);
    SetP8(0x181, 0);
    SetP8(0x15, cue);
    Call(addr::F19_AwaitCueThenAirborne);
    EXPECT_EQ(P8(0x04), cue == 0 ? 4 : 2);
    EXPECT_EQ(P8(0x181), cue == 0 ? 1 : 0);
    EXPECT_EQ(Count(addr::CurObj_ClampToGlobalLimit), cue == 0 ? 1u : 0u);
    EXPECT_EQ(Count(addr::CurObj_StepAnimation), 1u);
  }
}

// The slide loop and the sub-sub-state handlers.
TEST_F(F19Test, TheSlideLoopSlidesAndCountsItsEndFrames) {
  SetP8(0x04, 2);
  SetP8(0x1A, 1);
  // The position is a longword with 16 bits of fraction and the speed has 8, so the speed is
  // shifted up by 8 before it is added: 0xFF80 becomes -0x8000, and 0x00400000 goes to 0x003F8000.
  PutU32(kPlayer + 0x08, 0x00400000);
  SetP16(0x3C, 0xFF80);  // -0.5 pixel a frame
  SetP16(0x14, 0x0001);
  Call(addr::F19_SlideLoop_Step);
  EXPECT_EQ(U32(kPlayer + 0x08), 0x003F8000u);
  EXPECT_EQ(Count(addr::CurObj_StepAnimation), 1u);
  SetP16(0x14, 0x8001);
  Call(addr::F19_SlideLoop_Step);  // an end frame with one more loop to go
  EXPECT_EQ(P8(0x1A), 0);
  // One loop was left, so this end frame uses it up, plays the sound and slides on in the same
  // state.
  EXPECT_EQ(P8(0x04), 2);
  EXPECT_EQ(Count(addr::SoundCmd_PlayObjectSound), 1u);
  EXPECT_EQ(U32(kPlayer + 0x08), 0x003F0000u);
  Call(addr::F19_SlideLoop_Step);  // the loops are spent: no move, no step
  EXPECT_EQ(P8(0x04), 4);
  EXPECT_EQ(Only(addr::SoundCmd_PlayObjectSound).d[1], 0x01040048u);
  EXPECT_EQ(U32(kPlayer + 0x08), 0x003F0000u);
  EXPECT_EQ(Count(addr::CurObj_StepAnimation), 0u);
  ExpectAnimation(0x50, 6);
}

TEST_F(F19Test, TheRandomFacingTurnsByItsChanceMaskOrPlaysTheSound) {
  struct Case {
    uint8_t freeze, standing, ahead_of;
    uint8_t random;
    bool turns;
  };
  // 0x1082 has bits 1, 7 and 12; 0xEF7D lacks bits 1, 7 and 12; 0x5555 the even bits.
  for (const Case& c : std::vector<Case>{{0, 5, 5, 1, true},
                                         {0, 5, 5, 2, false},
                                         {0, 6, 5, 1, false},
                                         {0, 6, 5, 2, true},
                                         {1, 6, 5, 2, true},
                                         {1, 6, 5, 0x13, false}}) {
    PutU8(kRam + 0x496, c.freeze);
    SetP8(0x39C, c.standing);
    PutU8(kRam + 0x6DB, c.ahead_of);
    random_ = c.random;
    SetP8(0x05, 0);
    SetP8(0x12, 0);
    SetP8(0x1BE, 1);
    Call(addr::F19_RandomFacing_Start);
    EXPECT_EQ(P8(0x05), 2);
    EXPECT_EQ(P8(0x1A0), 1);
    EXPECT_EQ(U8(kRam + 0x593), 1);
    // With +0x1BE at 1, a set bit leaves +0x12 at 0 without a sound, while a clear bit makes it 1
    // and plays one.
    EXPECT_EQ(P8(0x12), c.turns ? 0 : 1) << int(c.freeze) << int(c.standing) << int(c.random);
    EXPECT_EQ(Count(addr::SoundCmd_PlayObjectSound), c.turns ? 0u : 1u);
    ExpectAnimation(0x52, c.turns ? 1 : 0);
  }
}

TEST_F(F19Test, TheRandomFacingSkipsAheadAgainstAnExtraFighterOnlyWhenAllHold) {
  // Round -1 meets all three conditions and goes straight to 4. Rounds 0 to 2 each break one of
  // them, the last by making the two compared bytes equal, and take the usual path to 2.
  for (int missing = -1; missing < 3; ++missing) {
    SetP8(0x382, missing == 0 ? 0 : 1);
    PutU8(kRam + 0x3AB, missing == 1 ? 0 : 1);
    SetP8(0x39C, missing == 2 ? 5 : 6);
    PutU8(kRam + 0x6DB, 5);
    PutU8(kOpponent + 0x3C1, 1);
    SetP8(0x05, 0);
    Call(addr::F19_RandomFacing_Start);
    EXPECT_EQ(P8(0x05), missing < 0 ? 4 : 2) << missing;
    // The skip comes before the random byte is drawn, so it does not use one up.
    EXPECT_EQ(Count(addr::Arcade_RandomByte), missing < 0 ? 0u : 1u);
  }
}

// The phase byte alone decides when the handler goes on. With no free object it still goes to 4
// and leaves the old link, so a later state may not take going on as proof that the object exists.
TEST_F(F19Test, TheLinkedObjectComesWhenThePhaseReachesTwo) {
  PutU8(kRam + 0x497, 1);
  SetP8(0x05, 2);
  Call(addr::F19_AwaitPhase2_SpawnLinked);
  EXPECT_EQ(P8(0x05), 2);
  EXPECT_TRUE(Called().empty());
  PutU8(kRam + 0x497, 2);
  free_ = false;
  SetP16(0x2C4, 0x7777);
  Call(addr::F19_AwaitPhase2_SpawnLinked);
  EXPECT_EQ(P8(0x05), 4);
  EXPECT_EQ(P16(0x2C4), 0x7777);
  free_ = true;
  // Put back to 2 because the call before has already moved it to 4; otherwise the check below
  // would prove nothing.
  SetP8(0x05, 2);
  Call(addr::F19_AwaitPhase2_SpawnLinked);
  EXPECT_EQ(P8(0x05), 4);
  EXPECT_EQ(U8(kLinkedObject), 1);
  EXPECT_EQ(U8(kLinkedObject + 0x20), 0x99);
  EXPECT_EQ(U16(kLinkedObject + 0x28), uint16_t(kPlayer));
  EXPECT_EQ(P16(0x2C4), uint16_t(kLinkedObject));
}

}  // namespace pugil::testing::specials_f19_moves_test
