// Fighter file F10's special-move steps: the leap and the step walk with their motion records, the landing
// steps, the super move, and the shared execution states (the held frame, the shift by frame data, the
// apex that turns into the fall, the super flash's end).
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/guest/fighters/specials_test_support.h"

namespace specials_f10_moves_test {

using pugil::testing::SpecialsTest;
namespace addr = guest::addr;

// Steps special moves through their phases by calling one routine per frame and checking the
// motion words, the state byte and the calls made. State byte 0x04 moves on by two when a phase
// ends, so each test sets up the condition that should end its phase and also one that should not.
// Motion comes from table records that the tests plant at the guest addresses, and facing 0
// mirrors it where the routine does so. SetUp() gives every loop case a fresh record, fresh stub
// answers and an empty call log.
class F10StepsTest : public SpecialsTest {
 protected:
  void PutWords(uint32_t at, std::initializer_list<uint16_t> words) {
    for (uint16_t w : words) {
      PutU16(at, w);
      at += 2;
    }
  }
};

TEST_F(F10StepsTest, LeapStartTakesTheStrengthsMotionUnmirroredAndItsSound) {
  for (uint8_t facing : {0, 1}) {
    SetUp();
    // Each record has four words, so strength byte 2 reaches the second one, at +8. The words pair
    // up by axis: 0x3C and 0x40 take the first two, 0x3E and 0x42 the last two.
    PutWords(0x83A302C4 + 2 * 4, {0x0300, 0x0010, 0x0500, 0x0040});
    SetP8(0x83, 2);
    SetP8(0x12, facing);
    SetP8(0x381, 1);
    CallGuest(addr::F10_LeapMove_Start);
    EXPECT_EQ(P8(0x04), 2);
    // The expected speed is the same for both facings, because this start stores the record
    // without mirroring it.
    EXPECT_EQ(P16(0x3C), 0x0300);
    EXPECT_EQ(P16(0x40), 0x0010);
    EXPECT_EQ(P16(0x3E), 0x0500);
    EXPECT_EQ(P16(0x42), 0x0040);
    EXPECT_EQ(P16(0x1A), 8);
    ExpectAnimation(76, 1);
    const auto sound = CallsTo(addr::SoundCmd_RequestFromRegisters);
    ASSERT_EQ(sound.size(), 1u);
    EXPECT_EQ(sound[0].d[1], 359u);
    EXPECT_EQ(sound[0].d[2], facing ? 0u : 0x2000u);
    // The order matters: the sound request takes its arguments in the registers, so they are saved
    // before it and restored after it.
    EXPECT_EQ(Targets({addr::SaveArcadeRegisters, addr::SoundCmd_RequestFromRegisters,
                       addr::RestoreArcadeRegisters}),
              (std::vector<uint32_t>{addr::SaveArcadeRegisters, addr::SoundCmd_RequestFromRegisters,
                                     addr::RestoreArcadeRegisters}));
  }
}

TEST_F(F10StepsTest, StepMoveWalksItsTableOncePerMarkAndEndsOnAnUnmarkedFrame) {
  for (uint8_t facing : {0, 1}) {
    SetUp();
    PutWords(0x83A30328 + 4 * 4, {0x0200, 0x0008, 0x0000, 0x0000});
    // Byte 4 gives an offset of 16, and the pointer at 0x9C must then point at this row of
    // distances.
    PutWords(0x83A30340 + 4 * 4, {5, 7, 9});
    SetP8(0x87, 4);
    SetP8(0x12, facing);
    SetP16(0x08, 100);
    SetP16(0x14, 0x0001);  // mark 1
    CallGuest(addr::F10_StepMove_Start);
    EXPECT_EQ(P8(0x04), 2);
    EXPECT_EQ(U32(kPlayer + 0x9C), 0x83A30340u + 16);
    // The speed 0x0200 is negated to 0xFE00 for facing 0.
    EXPECT_EQ(P16(0x3C), facing ? 0x0200 : 0xFE00);
    EXPECT_EQ(P16(0x40), 0x0008) << "the acceleration is not mirrored";
    ExpectAnimation(80, 2);
    EXPECT_EQ(CallsTo(addr::SoundCmd_RequestFromRegisters)[0].d[2], facing ? 0x00050010u : 0x00062010u);
    EXPECT_EQ(CallsTo(addr::SoundCmd_PlayOnFacingSide)[0].d[1], 0x018C018Bu);
    const int sign = facing ? 1 : -1;
    EXPECT_EQ(int16_t(P16(0x08)), 100 + sign * 5) << "the first frame walks at once";
    // The same mark is still showing, so this call must not move the player again. Byte 0x99
    // remembers the last mark that was used.
    CallGuest(addr::F10_StepMove_Advance);
    EXPECT_EQ(int16_t(P16(0x08)), 100 + sign * 5) << "a mark moves once";
    // Jumping from mark 1 to mark 3 skips the 7 in between: the total is 5 + 9 = 14.
    SetP16(0x14, 0x0003);  // mark 3 reads the third word
    CallGuest(addr::F10_StepMove_Advance);
    EXPECT_EQ(int16_t(P16(0x08)), 100 + sign * 14);
    EXPECT_EQ(P8(0x99), 3);
    // A frame without a mark ends the walk, sets the next state and raises byte 0x181.
    SetP16(0x14, 0x0000);
    CallGuest(addr::F10_StepMove_Advance);
    EXPECT_EQ(P8(0x04), 4);
    EXPECT_EQ(P8(0x181), 1);
  }
}

TEST_F(F10StepsTest, LandingStepsHoldMarkedFramesUntilTheyLand) {
  for (int32_t landed : {0, 1}) {
    // A marked frame is held while the player is in the air, so the animation is stepped for an
    // unmarked frame or on landing. Landing also clears byte 0x181 and plays one sound.
    for (uint8_t mark : {0, 1}) {
      SetUp();
      landed_ = landed;
      SetP16(0x14, mark);
      SetP8(0x181, 1);
      CallGuest(addr::F10_AirborneUntilLanding);
      EXPECT_EQ(P8(0x04), landed ? 2 : 0);
      EXPECT_EQ(P8(0x181), landed ? 0 : 1);
      EXPECT_EQ(Count(addr::SoundCmd_PlayCommonSound), landed ? 1u : 0u);
      EXPECT_EQ(Count(addr::CurObj_StepAnimation), (landed || mark == 0) ? 1u : 0u);
    }
  }
}

TEST_F(F10StepsTest, SuperMoveLeapsMirroredAndRestartsItsAnimationInTheFreeze) {
  for (uint8_t facing : {0, 1}) {
    SetUp();
    SetP8(0x12, facing);
    CallGuest(addr::F10_SuperMove_Start);
    EXPECT_EQ(P8(0x04), 2);
    EXPECT_EQ(P8(0x62), 6);
    EXPECT_EQ(P8(0x70), 8);
    EXPECT_EQ(P16(0x3C), facing ? 0x0900 : 0xF700);
    EXPECT_EQ(P16(0x3E), 0x0B00);
    EXPECT_EQ(P16(0x42), 0x01A0);
    EXPECT_EQ(P8(0x1FA), 1);
    EXPECT_EQ(Targets({addr::Player_StartSuperMove, addr::Player_SetAnimationFirst}),
              (std::vector<uint32_t>{addr::Player_StartSuperMove, addr::Player_SetAnimationFirst}));
    EXPECT_EQ(CallsTo(addr::Player_SetAnimationFirst)[0].d[1] & 0xFFFF, 84u);
  }
  // Landing while byte 0x496 is set starts animation 84 again at index 1. Otherwise word 0x18
  // becomes 1 and the running animation is stepped in the same call.
  for (uint8_t freeze : {0, 1}) {
    SetUp();
    landed_ = 1;
    PutU8(kRam + 0x496, freeze);
    SetP8(0x04, 2);
    CallGuest(addr::F10_SuperMove_Air);
    EXPECT_EQ(P8(0x04), 4);
    EXPECT_EQ(Count(addr::SoundCmd_PlayCommonSound), 1u);
    if (freeze) {
      ExpectAnimation(84, 1);
    } else {
      EXPECT_EQ(P16(0x18), 1);
      EXPECT_EQ(Count(addr::CurObj_StepAnimation), 1u);
    }
  }
  // Not landed: a marked frame is held.
  SetUp();
  SetP16(0x14, 0x0001);
  CallGuest(addr::F10_SuperMove_Air);
  EXPECT_EQ(Count(addr::CurObj_StepAnimation), 0u);
  EXPECT_EQ(P8(0x04), 0);
}

TEST_F(F10StepsTest, StartAnim74TakesTheSubIndexOfTheMove) {
  for (uint8_t move : {0, 4}) {
    SetUp();
    SetP8(0x98, move);
    CallGuest(addr::F10_StartAnim74);
    EXPECT_EQ(P8(0x04), 2);
    ExpectAnimation(74, move ? 1 : 0);
  }
}

TEST_F(F10StepsTest, SharedStatesHoldShiftAndEndTheirPhases) {
  // The held frame.
  SetP16(0x14, 0x0002);
  CallGuest(addr::F10_StepUnlessByte15);
  EXPECT_EQ(Count(addr::CurObj_StepAnimation), 0u);
  SetP16(0x14, 0x0000);
  CallGuest(addr::F10_StepUnlessByte15);
  EXPECT_EQ(Count(addr::CurObj_StepAnimation), 1u);
  // The strength and its sound.
  SetUp();
  SetP8(0x187, 4);
  CallGuest(addr::F10_SetStrengthAndSound);
  EXPECT_EQ(P8(0x180), 2);
  EXPECT_EQ(CallsTo(addr::SoundCmd_PlayStrengthSound)[0].d[0] & 0xFF, 2u);
  EXPECT_EQ(arc().DL(0), 1u);
  EXPECT_EQ(arc().FR(), 1);
  // The shift by frame data.
  const struct {
    uint8_t shift, facing;
    int16_t x;
    uint8_t sub_state, over;
  } shifts[] = {{3, 0, 97, 0, 0}, {3, 1, 103, 0, 0}, {0, 1, 100, 0, 0}, {0xFE, 1, 100, 2, 1}};
  for (const auto& c : shifts) {
    SetUp();
    SetP16(0x08, 100);
    SetP8(0x15, c.shift);
    SetP8(0x12, c.facing);
    CallGuest(addr::F10_ApplyShiftByte15);
    EXPECT_EQ(int16_t(P16(0x08)), c.x);
    EXPECT_EQ(P8(0x04), c.sub_state);
    EXPECT_EQ(P8(0x181), c.over);
    // The shift byte is used up, so a frame that stays on screen does not shift the player again
    // on the next call.
    EXPECT_EQ(P8(0x15), 0);
    EXPECT_EQ(Count(addr::CurObj_StepAnimation), 1u);
  }
}

TEST_F(F10StepsTest, SuperFlashWaitEndsWhenTheSuperByteClears) {
  // While byte 0x2AD is nonzero the state waits without a sound. Once it clears, a single call
  // moves the state on, clears 0x1FA, sets 0x2B5 and plays two sounds in a fixed order.
  SetP8(0x2AD, 1);
  CallGuest(addr::F10_SuperFlashWait);
  EXPECT_EQ(P8(0x04), 0);
  EXPECT_TRUE(CallsTo(addr::SoundCmd_PlayOnFacingSide).empty());
  SetP8(0x2AD, 0);
  SetP8(0x1FA, 1);
  CallGuest(addr::F10_SuperFlashWait);
  EXPECT_EQ(P8(0x04), 2);
  EXPECT_EQ(P8(0x1FA), 0);
  EXPECT_EQ(P8(0x2B5), 1);
  const auto sounds = CallsTo(addr::SoundCmd_PlayOnFacingSide);
  ASSERT_EQ(sounds.size(), 2u);
  EXPECT_EQ(sounds[0].d[1], 0x01680092u);
  EXPECT_EQ(sounds[0].d[3] & 0xFFFF, 0x00C0u);
  EXPECT_EQ(sounds[1].d[1], 0x018C018Bu);
  EXPECT_EQ(sounds[1].d[3] & 0xFFFF, 0x00B0u);
}

TEST_F(F10StepsTest, ApexTurnsIntoTheFallWithTheDriftOfItsRule) {
  const struct {
    uint32_t routine;
    bool rules;
    uint8_t facing;
    uint16_t drift, acceleration;
  } cases[] = {{addr::F10_ApexToFall, false, 1, 0x0100, 0}, {addr::F10_ApexToFall, true, 0, 0xFF00, 0},
               {addr::F10_ApexToFallByRule, false, 1, 0x0100, 0},
               {addr::F10_ApexToFallByRule, true, 0, 0xFC00, 0}};
  for (const auto& c : cases) {
    SetUp();
    PutU8(kRuleSet, c.rules ? 1 : 0);
    SetP8(0x12, c.facing);
    // A positive vertical speed means the player is still rising, so the first call must change
    // nothing. The later 0xFFF0 is -16, just past the apex.
    SetP16(0x3E, 0x0010);
    CallGuest(c.routine);
    EXPECT_EQ(P8(0x04), 0);
    SetP16(0x3E, 0xFFF0);
    CallGuest(c.routine);
    EXPECT_EQ(P8(0x04), 2);
    EXPECT_EQ(P16(0x3C), c.drift);
    EXPECT_EQ(P16(0x40), c.acceleration);
    EXPECT_EQ(P16(0x3E), 0);
    EXPECT_EQ(P16(0x42), 0x0060);
    if (c.routine == addr::F10_ApexToFall) {
      ExpectAnimation(0x50, 3);
    } else {
      EXPECT_EQ(Count(addr::Player_SetAnimation), 0u);
    }
  }
}

TEST_F(F10StepsTest, ProjectileLeavesOnTheLastFrameLinkedToItsPlayer) {
  for (uint8_t move : {0, 4}) {
    for (uint8_t version : {0, 1}) {
      SetUp();
      StubAll({addr::Player_PickTableByRulesE, addr::Player_PickTableFixedE});
      // A mark in the low byte is not enough to release the projectile; the top bit of the frame
      // word is needed.
      SetP16(0x14, 0x0001);
      CallGuest(addr::F10_ReleaseProjectile);
      EXPECT_EQ(P8(0x04), 0);
      EXPECT_EQ(Count(addr::Obj_AllocFromList5C3), 0u);
      SetP16(0x14, 0x8000);
      SetP8(0x98, move);
      // The move selects where the strength comes from: move 0 reads byte 0x8B (2) and move 4
      // reads byte 0x8F (4). The object gets that value in 0x21 and the matching 0 or 2 in 0x46.
      SetP8(0x8B, 2);
      SetP8(0x8F, 4);
      SetP16(0x08, 0x0123);
      SetP16(0x0C, 0x0045);
      SetP8(0x12, 1);
      SetP8(0x3B6, version);
      CallGuest(addr::F10_ReleaseProjectile);
      EXPECT_EQ(P8(0x04), 2);
      EXPECT_EQ(U8(kObject + 0x00), 1);
      EXPECT_EQ(U8(kObject + 0x20), 4);
      EXPECT_EQ(U16(kObject + 0x08), 0x0123);
      EXPECT_EQ(U16(kObject + 0x0C), 0x0045);
      EXPECT_EQ(U8(kObject + 0x12), 1);
      EXPECT_EQ(U8(kObject + 0x21), move ? 4 : 2);
      EXPECT_EQ(U8(kObject + 0x46), move ? 2 : 0);
      // The link runs both ways, and each record keeps just the low 16 bits of the other's
      // address.
      EXPECT_EQ(U16(kObject + 0x28), uint16_t(kPlayer));
      EXPECT_EQ(P16(0x1D4), uint16_t(kObject));
      EXPECT_EQ(CallsTo(addr::SoundCmd_RequestFromRegisters)[0].d[2], 0x00050010u);
      EXPECT_EQ(Count(addr::Player_PickTableFixedE), version ? 1u : 0u);
      EXPECT_EQ(Count(addr::Player_PickTableByRulesE), version ? 0u : 1u);
    }
  }
  // No free object: the phase still ends, no link and no sound.
  SetUp();
  StubAll({addr::Player_PickTableByRulesE, addr::Player_PickTableFixedE});
  free_ = false;
  SetP16(0x14, 0x8000);
  // The old link value must survive the failed allocation, so it is set to something recognisable.
  SetP16(0x1D4, 0x0777);
  CallGuest(addr::F10_ReleaseProjectile);
  EXPECT_EQ(P8(0x04), 2);
  EXPECT_EQ(P16(0x1D4), 0x0777);
  EXPECT_EQ(Count(addr::SoundCmd_RequestFromRegisters), 0u);
  EXPECT_EQ(Count(addr::CurObj_StepAnimation), 1u);
}

TEST_F(F10StepsTest, SlideStopsWhereItsVelocityPassesZeroAndMovesAsForFacingOne) {
  for (uint8_t facing : {0, 1}) {
    SetUp();
    Stub(addr::CurObj_ClampToGlobalLimit);
    std::vector<uint16_t> seen;
    // The speed is recorded during the move itself, because the routine mirrors it for facing 0
    // just before the move and restores it afterwards. Reading it after the call would show 0x0200
    // for both facings.
    Stub(addr::CurObj_AccelerateAndMove, [&seen, this](vela::PPCContext&, uint8_t*) { seen.push_back(P16(0x3C)); });
    SetP8(0x12, facing);
    SetP16(0x3C, 0x0200);
    SetP16(0x40, 0x0040);
    CallGuest(addr::F10_SlideDecelerate);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], facing ? 0x0200 : 0xFE00) << "moved mirrored for facing 0";
    EXPECT_EQ(P16(0x3C), 0x0200) << "the stored values stay those of facing 1";
    EXPECT_EQ(P16(0x40), 0x0040);
    EXPECT_EQ(P8(0x04), 0);
    // The stored speed is that of facing 1, so -16 means that it has passed zero for either
    // facing.
    SetP16(0x3C, 0xFFF0);
    CallGuest(addr::F10_SlideDecelerate);
    EXPECT_EQ(seen.size(), 1u) << "the frame that passes zero does not move";
    EXPECT_EQ(P16(0x3C), 0);
    EXPECT_EQ(P16(0x40), 0);
    EXPECT_EQ(P8(0x04), 2);
    // Clamping and stepping happen on the stopping frame as well, hence two of each against one
    // move.
    EXPECT_EQ(Count(addr::CurObj_ClampToGlobalLimit), 2u);
    EXPECT_EQ(Count(addr::CurObj_StepAnimation), 2u);
  }
}

}  // namespace specials_f10_moves_test
