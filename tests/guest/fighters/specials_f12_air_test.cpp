// Fighter file F12's airborne steps: the leap by strength, the jump's motion, the release of the opponent
// in the air, the falls and landings.
#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "tests/guest/fighters/specials_f12_support.h"

namespace specials_f12_air_test {

using specials_f12_support::F12Test;
namespace addr = guest::addr;

// Each row is four words, and the strength byte at 0xA0 counts in twos, so strength 2 starts at
// word 4. The words of a row go to 0x3C, 0x40, 0x3E and 0x42, in that order.
constexpr uint32_t kLeapRows = 0x83A30838u;

// The strength byte is halved to give the animation index: 4 becomes 2.
TEST_F(F12Test, LeapStartsItsAnimationByStrength) {
  SetP8(0xA0, 4);
  CallGuest(addr::F12_LeapAnimation5C);
  EXPECT_EQ(P8(0x04), 2);
  ExpectAnimation(0x5C, 2);
}

TEST_F(F12Test, LeapLaunchesOnTheFirstFrameWithoutCue) {
  for (auto [facing, sign] : {std::pair{0, -1}, std::pair{1, 1}}) {
    SCOPED_TRACE(testing::Message() << "facing " << facing);
    // The first pass leaves the sub-state at 2 and the step stub replaced, so the second facing
    // has to start from a fresh set-up.
    SetUp();
    // Word i holds 0x100 * (i + 1), so an expected speed tells which word it was read from: 0x500
    // is word 4, the first of the second row.
    for (uint32_t i = 0; i < 12; ++i) PutU16(kLeapRows + 2 * i, uint16_t(0x100 * (i + 1)));
    SetP8(0x12, uint8_t(facing));
    SetP8(0xA0, 2);  // the second row
    SetP8(0x15, 1);
    CallGuest(addr::F12_LeapLaunchByStrength);
    EXPECT_EQ(P8(0x04), 0);
    EXPECT_EQ(Count(addr::CurObj_StepAnimation), 1u);
    // The step that reaches the frame without cue launches at once.
    Stub(addr::CurObj_StepAnimation, [this](vela::PPCContext&, uint8_t*) { SetP8(0x15, 0); });
    ClearCalls();
    CallGuest(addr::F12_LeapLaunchByStrength);
    EXPECT_EQ(P8(0x04), 2);
    EXPECT_EQ(P8(0x181), 1);
    // Facing 0 negates the pair at 0x3C and 0x40, while the pair at 0x3E and 0x42 keeps its sign
    // for both facings.
    EXPECT_EQ(S16(kPlayer + 0x3C), sign * 0x500);
    EXPECT_EQ(S16(kPlayer + 0x40), sign * 0x600);
    EXPECT_EQ(P16(0x3E), 0x700);
    EXPECT_EQ(P16(0x42), 0x800);
    ASSERT_EQ(CallsTo(addr::SoundCmd_PlayObjectSound).size(), 1u);
    EXPECT_EQ(CallsTo(addr::SoundCmd_PlayObjectSound)[0].d[1], 0x0162008Cu);
  }
}

TEST_F(F12Test, JumpVelocityByFacing) {
  for (auto [facing, sign] : {std::pair{0, -1}, std::pair{1, 1}}) {
    SetP8(0x12, uint8_t(facing));
    // The nonzero seed makes the clear of this word visible.
    SetP16(0x40, 0x1234);
    CallGuest(addr::F12_SetJumpVelocity);
    EXPECT_EQ(S16(kPlayer + 0x3C), sign * 0x500);
    EXPECT_EQ(P16(0x40), 0);
    EXPECT_EQ(P16(0x3E), 0x0800);
    EXPECT_EQ(P16(0x42), 0x0100);
  }
}

TEST_F(F12Test, AirReleaseOnACueFrameDoesNotMove) {
  // A nonzero cue byte leads straight to the release, so the mover must not run in that call.
  SetP8(0x15, 3);
  SetP8(0x12, 1);
  CallGuest(addr::F12_AirReleaseOpponent);
  EXPECT_EQ(P8(0x04), 2);
  EXPECT_EQ(Count(addr::CurObj_AccelerateAndMove), 0u);
  const auto releases = CallsTo(addr::Opponent_EnterState20);
  ASSERT_EQ(releases.size(), 1u);
  EXPECT_EQ(releases[0].d[0], 12u);
  EXPECT_EQ(releases[0].d[1] & 0xFF, 1u);
  EXPECT_EQ(releases[0].d[2] & 0xFFFF, 0x000Bu);
}

TEST_F(F12Test, AirReleaseInFlightStepsAndOnLandingReleasesAtOnce) {
  SetP8(0x181, 1);
  SetP8(0x213, 1);
  CallGuest(addr::F12_AirReleaseOpponent);
  EXPECT_EQ(P8(0x04), 0);
  EXPECT_EQ(Count(addr::CurObj_StepAnimation), 1u);
  EXPECT_EQ(Count(addr::Opponent_EnterState20), 0u);
  // The sub-state is still 0 here, so the same routine runs again and now takes its landing
  // branch.
  landed_ = 1;
  ClearCalls();
  CallGuest(addr::F12_AirReleaseOpponent);
  EXPECT_EQ(P8(0x04), 2);
  EXPECT_EQ(P8(0x181), 0);
  EXPECT_EQ(P8(0x213), 0);
  ExpectAnimation(0x54, 1);
  // Comparing the whole list pins the order as well as the counts: animation, landing sound, then
  // the release, all within the landing call.
  EXPECT_EQ(Targets({addr::Player_SetAnimation, addr::SoundCmd_PlayCommonSound, addr::Opponent_EnterState20}),
            (std::vector<uint32_t>{addr::Player_SetAnimation, addr::SoundCmd_PlayCommonSound,
                                   addr::Opponent_EnterState20}));
}

TEST_F(F12Test, FallToStandingSoundsOnlyWhileAirborne) {
  CallGuest(addr::F12_FallToStanding);
  EXPECT_EQ(Count(addr::CurObj_StepAnimation), 1u);
  EXPECT_EQ(Count(addr::Player_EnterState4), 0u);
  landed_ = 1;
  for (uint8_t airborne : {0, 1}) {
    SetP8(0x181, airborne);
    SetP8(0x213, 1);
    ClearCalls();
    CallGuest(addr::F12_FallToStanding);
    // The loop value doubles as the expected number of sounds; the change to state 4 and the clear
    // of 0x213 happen either way.
    EXPECT_EQ(Count(addr::SoundCmd_PlayCommonSound), airborne);
    EXPECT_EQ(P8(0x213), 0);
    EXPECT_EQ(Count(addr::Player_EnterState4), 1u);
  }
}

TEST_F(F12Test, HopAdvancesOnItsCueAndTestsTheLanding) {
  // The landing answer is 1 from the start, yet without a cue the sub-state stays at 0: the
  // landing result is only left in the return register.
  landed_ = 1;
  CallGuest(addr::F12_HopMoveAdvanceOnCue);
  EXPECT_EQ(P8(0x04), 0);
  EXPECT_EQ(arc().FR(), 1);
  SetP8(0x15, 1);
  CallGuest(addr::F12_HopMoveAdvanceOnCue);
  EXPECT_EQ(P8(0x04), 2);
  // The calls are not cleared between the two runs, so six means three calls for each run, the cue
  // frame included.
  EXPECT_EQ(Targets({addr::CurObj_StepAnimation, addr::CurObj_AccelerateAndMove, addr::CurObj_CheckLanding}).size(),
            6u);
}

TEST_F(F12Test, LandStopRiseWaitsForTheGround) {
  SetP16(0x3E, 0x0300);
  CallGuest(addr::F12_LandStopRise);
  EXPECT_EQ(P8(0x04), 0);
  EXPECT_EQ(P16(0x3E), 0x0300);
  EXPECT_EQ(Count(addr::CurObj_StepAnimation), 0u);
  landed_ = 1;
  CallGuest(addr::F12_LandStopRise);
  EXPECT_EQ(P8(0x04), 2);
  EXPECT_EQ(P16(0x3E), 0);
  // This count covers the airborne call too, so a sound played before the landing would make it
  // two.
  EXPECT_EQ(Count(addr::SoundCmd_PlayCommonSound), 1u);
}

TEST_F(F12Test, AdvanceOnCue2TakesOnlyCue2) {
  // 3 and 0x82 both have the bit of value 2 set, so they show that the whole byte is compared and
  // not one bit. A refused cue stays in place.
  for (uint8_t cue : {1, 3, 0x82}) {
    SetP8(0x15, cue);
    CallGuest(addr::F12_AdvanceOnCue2);
    EXPECT_EQ(P8(0x04), 0);
    EXPECT_EQ(P8(0x15), cue);
  }
  SetP8(0x15, 2);
  CallGuest(addr::F12_AdvanceOnCue2);
  EXPECT_EQ(P8(0x04), 2);
  EXPECT_EQ(P16(0x3E), 0x0500);
  EXPECT_EQ(P8(0x1A), 10);
  EXPECT_EQ(P8(0x15), 0);
}

TEST_F(F12Test, LandAndAdvanceMovesOnACueFrameAndLands) {
  // Here a cue frame still moves, unlike in the air release, but it leaves out the ordinary
  // animation step.
  SetP8(0x15, 1);
  landed_ = 1;
  CallGuest(addr::F12_LandAndAdvance);
  EXPECT_EQ(P8(0x04), 2);
  EXPECT_EQ(Count(addr::CurObj_AccelerateAndMove), 1u);
  EXPECT_EQ(Count(addr::SoundCmd_PlayCommonSound), 1u);
  EXPECT_EQ(P16(0x18), 1);
  EXPECT_EQ(Count(addr::CurObj_StepAnimation), 1u);  // only the landing's step
  SetP8(0x15, 0);
  landed_ = 0;
  ClearCalls();
  CallGuest(addr::F12_LandAndAdvance);
  // The sub-state is left at 2 by the landing above, so 2 here means that this airborne call did
  // not advance it again.
  EXPECT_EQ(P8(0x04), 2);
  EXPECT_EQ(Count(addr::CurObj_StepAnimation), 1u);
}

}  // namespace specials_f12_air_test
