// Fighter file F12's normal attacks: each set-up's variant by range and grab, the button attack, the chain
// window of the attack's run, and the strike states with the dash and its braking.
#include <gtest/gtest.h>

#include <cstdint>
#include <tuple>
#include <utility>

#include "tests/guest/fighters/specials_f12_support.h"

namespace specials_f12_attacks_test {

using specials_f12_support::F12Test;
namespace addr = guest::addr;

// One row gives the inputs of a set-up routine and what it must leave behind. The near and far
// variants of light, medium and heavy are 0 and 1, 2 and 3, 4 and 5; 6 and 7 are the grabs, which
// play no strength sound and write the facing.
struct SetUpCase {
  uint32_t routine;
  uint16_t range;
  uint16_t input;  // D6.w
  int32_t reach;
  uint8_t index;
  int sound;      // -1: none
  int facing;     // -1: unchanged
};
// Neighbouring ranges pin the limits, such as 48 for variant 2 and 49 for variant 3. Range 0x8000
// must count as far, which holds only if the word is compared unsigned. A grab needs both a
// direction in the low two bits and a nonzero reach answer: input 1 with reach 0 stays a normal
// attack, and so does reach 1 without a direction.
constexpr SetUpCase kSetUps[] = {
    {addr::F12_AttackSetupLightA, 41, 0, 0, 0, 0, -1},       {addr::F12_AttackSetupLightA, 42, 0, 0, 1, 0, -1},
    {addr::F12_AttackSetupLightB, 40, 0, 0, 0, 0, -1},       {addr::F12_AttackSetupLightB, 41, 0, 0, 1, 0, -1},
    {addr::F12_AttackSetupMedium, 48, 0, 0, 2, 1, -1},       {addr::F12_AttackSetupMedium, 49, 0, 0, 3, 1, -1},
    {addr::F12_AttackSetupHeavy, 32, 0, 0, 4, 2, -1},        {addr::F12_AttackSetupHeavy, 0x8000, 0, 0, 5, 2, -1},
    {addr::F12_AttackSetupMediumOrGrab, 48, 0, 1, 2, 1, -1}, {addr::F12_AttackSetupMediumOrGrab, 49, 0x0001, 0, 3, 1, -1},
    {addr::F12_AttackSetupMediumOrGrab, 60, 0x0001, 1, 6, -1, 1},
    {addr::F12_AttackSetupMediumOrGrab, 60, 0x0002, 1, 6, -1, 0},
    {addr::F12_AttackSetupHeavyOrGrab, 52, 0x00F4, 1, 4, 2, -1},  // no horizontal direction
    {addr::F12_AttackSetupHeavyOrGrab, 53, 0x0001, 1, 7, -1, 1},
    {addr::F12_AttackSetupHeavyOrGrab, 0x8000, 0x0002, 0, 5, 2, -1},
};

TEST_F(F12Test, AttackSetUpsPickTheVariant) {
  for (const SetUpCase& k : kSetUps) {
    SCOPED_TRACE(testing::Message() << std::hex << k.routine << " range " << k.range << " input " << k.input);
    SetUp();
    reach_ = k.reach;
    SetP8(0x80, 1);
    // 0x55 is neither facing value, so a row that expects no change would catch a write of 0 or 1.
    SetP8(0x12, 0x55);
    SetP16(0x182, k.range);
    SetP16(0x390, k.input);
    // The input is given both in the player's word and in D6, so a routine finds the same value in
    // either place.
    arc().SetDW(6, k.input);
    CallGuest(k.routine);
    EXPECT_EQ(P8(0x80), 0);
    EXPECT_EQ(P8(0x180), k.index);
    EXPECT_EQ(P8(0x12), k.facing < 0 ? 0x55 : k.facing);
    const auto sounds = CallsTo(addr::SoundCmd_PlayStrengthSound);
    ASSERT_EQ(sounds.size(), k.sound < 0 ? 0u : 1u);
    if (k.sound >= 0) EXPECT_EQ(sounds[0].d[0] & 3, uint32_t(k.sound));
    // The hook runs once whenever a direction is held, even in the rows where the reach answer
    // then refuses the grab.
    EXPECT_EQ(Count(addr::GorrathFixMoveHelperHook), (k.input & 3) != 0 ? 1u : 0u);
  }
}

// The strength index at 0x187 counts in twos, so 4 becomes variant 2; the same halved value goes
// to 0x188 and to the sound call.
TEST_F(F12Test, ButtonAttackTakesTheStrengthAsItsVariant) {
  SetP8(0x187, 4);
  SetP8(0x80, 1);
  arc().SetDL(0, 1);
  CallGuest(addr::F12_AttackStartFromButton);
  EXPECT_EQ(P8(0x180), 2);
  EXPECT_EQ(P8(0x188), 2);
  EXPECT_EQ(P8(0x80), 0);
  EXPECT_EQ(U16(kRam + 0x594), 1);
  ASSERT_EQ(CallsTo(addr::SoundCmd_PlayStrengthSound).size(), 1u);
  EXPECT_EQ(CallsTo(addr::SoundCmd_PlayStrengthSound)[0].d[0], 2u);
  EXPECT_EQ(arc().DL(0), 1u);
  EXPECT_EQ(arc().FR(), 1);
}

// The set-up opens a chain window in which a new press succeeds, so each test can spoil one
// condition at a time. Byte 0x80 opens the window, 0x81 is the number of the awaited button bit,
// 0x82 and 0x83 are the variants below and from the range limit at 0x84, and 0x86 holds the
// animation code.
class F12ChainTest : public F12Test {
 protected:
  void SetUp() override {
    F12Test::SetUp();
    // Tests change the member after this set-up, so the stub has to read it at each call and not
    // keep its value from here.
    Answer(addr::Player_UpdateState127, taken_);
    taken_ = 0;
    SetP8(0x80, 1);
    SetP8(0x81, 5);  // bit 0x0020
    SetP8(0x82, 2);
    SetP8(0x83, 3);
    SetP16(0x84, 40);
    SetP16(0x86, 0x50);
    SetP8(0x187, 2);
    SetP8(0x15, 1);
    SetP16(0x182, 10);
    // A nonzero seed, so that the clear made by a chain shows.
    SetP8(0x4A, 9);
  }
  // With the default last word of 0, each bit in the current word counts as newly pressed.
  void Run(uint16_t now, uint16_t last = 0) {
    SetP16(0x390, now);
    SetP16(0x392, last);
    ClearCalls();
    CallGuest(addr::F12_AttackRunChainWindow);
  }
  int32_t taken_ = 0;
};

TEST_F(F12ChainTest, NewPressOnACueFrameChainsByRange) {
  // The limit is 40: range 39 takes variant 2 and range 40 already takes variant 3.
  for (auto [range, index] : {std::pair{39, 2}, std::pair{40, 3}}) {
    SetUp();
    SetP16(0x182, uint16_t(range));
    Run(0x0020);
    EXPECT_EQ(P8(0x180), index);
    EXPECT_EQ(P8(0x4A), 0);
    EXPECT_EQ(U16(kRam + 0x594), 1);
    ExpectAnimation(0x50, uint32_t(index));
    EXPECT_EQ(Count(addr::CurObj_StepAnimation), 0u);
  }
}

TEST_F(F12ChainTest, WithoutTheWindowOrTheCueOrANewPressTheAnimationSteps) {
  Run(0x0020, 0x0020);  // held, not new
  EXPECT_EQ(Count(addr::CurObj_StepAnimation), 1u);
  SetP8(0x15, 0);
  Run(0x0020);
  EXPECT_EQ(Count(addr::CurObj_StepAnimation), 1u);
  SetP8(0x15, 1);
  SetP8(0x80, 0);
  Run(0x0020);
  EXPECT_EQ(Count(addr::CurObj_StepAnimation), 1u);
  SetP8(0x80, 1);
  // Reduced modulo 16 or 32, 40 would become bit 8, which the word 0xFFFF has set, so this also
  // shows that the bit number is not wrapped.
  SetP8(0x81, 40);  // past the word: never matches
  Run(0xFFFF);
  EXPECT_EQ(Count(addr::CurObj_StepAnimation), 1u);
  EXPECT_EQ(U16(kRam + 0x594), 0);
}

TEST_F(F12ChainTest, LastFrameEndsTheAttackEvenWithAPress) {
  // The word write puts 0x80 in byte 0x14 and leaves the cue byte 0x15 at 1, so the press would
  // chain if the end of the animation were not tested first.
  SetP16(0x14, 0x8001);
  Run(0x0020);
  EXPECT_EQ(Count(addr::Player_ResetByFrameFlag), 1u);
  EXPECT_EQ(Count(addr::Player_SetAnimation), 0u);
}

TEST_F(F12ChainTest, CancelIntoTheGuardStateDropsTheLowerGroupForBit8) {
  taken_ = 1;
  // For bit 8 the bits of 0x0070 are removed from the current buttons: 0x0153 becomes 0x0103. For
  // bit 5 the word stays whole.
  for (auto [bit, now, kept] : {std::tuple{8, 0x0153, 0x0103}, std::tuple{5, 0x0073, 0x0073}}) {
    SetP8(0x81, uint8_t(bit));
    Run(uint16_t(now));
    EXPECT_EQ(P16(0x390), kept);
    EXPECT_EQ(Count(addr::CurObj_DispatchByte127), 1u);
    EXPECT_EQ(Count(addr::CurObj_StepAnimation), 0u);
    EXPECT_EQ(Count(addr::Player_SetAnimation), 0u);
  }
}

TEST_F(F12Test, StrikeAnimationAndHitOnCue) {
  SetP8(0x180, 3);
  CallGuest(addr::F12_StrikeAnimation44);
  EXPECT_EQ(P8(0x04), 2);
  ExpectAnimation(0x44, 3);
  ASSERT_EQ(CallsTo(addr::SoundCmd_PlayObjectSound).size(), 1u);
  EXPECT_EQ(CallsTo(addr::SoundCmd_PlayObjectSound)[0].d[1], 0x0162008Cu);
  ClearCalls();
  SetP8(0x15, 0);
  CallGuest(addr::F12_StrikeHitOnCue);
  EXPECT_EQ(P8(0x04), 2);
  EXPECT_EQ(Count(addr::CurObj_StepAnimation), 1u);
  EXPECT_EQ(Count(addr::Player_ApplyHitCEntry), 0u);
  // The horizontal offset is 64 towards the facing side: 0xFFC0 is -64 as a signed word.
  for (auto [facing, x] : {std::pair{0, 0xFFC0u}, std::pair{1, 0x0040u}}) {
    SetP8(0x12, uint8_t(facing));
    SetP8(0x15, 1);
    // The hit moves the sub-state on to 4, so it is put back for the second facing.
    SetP8(0x04, 2);
    ClearCalls();
    CallGuest(addr::F12_StrikeHitOnCue);
    EXPECT_EQ(P8(0x04), 4);
    const auto hits = CallsTo(addr::Player_ApplyHitCEntry);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].d[0], 2u);
    EXPECT_EQ(hits[0].d[1] & 0xFF, uint32_t(facing));
    EXPECT_EQ(hits[0].d[2] & 0xFFFF, 0x000Bu);
    EXPECT_EQ(hits[0].d[3] & 0xFF, 2u);
    EXPECT_EQ(hits[0].d[4] & 0xFFFF, x);
    EXPECT_EQ(hits[0].d[5] & 0xFFFF, 0u);
    EXPECT_EQ(hits[0].d[6], 0x01180050u);
    EXPECT_EQ(Count(addr::SpawnObjectType36), 1u);
    EXPECT_EQ(Count(addr::CurObj_StepAnimation), 0u);
  }
}

TEST_F(F12Test, DashStrikeBrakesUntilTheSpeedTurns) {
  // The speed starts at 0x0E00 either way and loses 0x0100 a call, reaching 0 after 14. From the
  // negative side 0 already counts as turned; from the positive side it does not, so facing 1
  // needs a fifteenth call to reach -0x0100.
  for (auto [facing, frames] : {std::pair{0, 14}, std::pair{1, 15}}) {
    SCOPED_TRACE(testing::Message() << "facing " << facing);
    SetUp();
    // The mover applies the braking as the game's does.
    Stub(addr::CurObj_AccelerateAndMove, [this](vela::PPCContext&, uint8_t*) {
      // The braking is subtracted, so it carries the same sign as the speed: 0xF200 - 0xFF00 wraps
      // to 0xF300, which is closer to zero.
      SetP16(0x3C, uint16_t(P16(0x3C) - P16(0x40)));
    });
    SetP8(0x12, uint8_t(facing));
    SetP8(0x180, 1);
    CallGuest(addr::F12_DashStrikeStart);
    EXPECT_EQ(P8(0x04), 2);
    EXPECT_EQ(P16(0x3C), facing ? 0x0E00 : 0xF200);
    EXPECT_EQ(P16(0x40), facing ? 0x0100 : 0xFF00);
    ExpectAnimation(0x4A, 1);
    const auto sounds = CallsTo(addr::SoundCmd_PlaySideVariant);
    ASSERT_EQ(sounds.size(), 1u);
    EXPECT_EQ(sounds[0].d[0] & 0xFF, uint32_t(facing ^ 1));
    EXPECT_EQ(sounds[0].d[1], 0x01A30195u);
    EXPECT_EQ(sounds[0].d[3] & 0xFFFF, 0x00C0u);
    int ran = 0;
    // The cap ends the loop if the speed never turns, and the count check below then fails instead
    // of the test hanging.
    while (P8(0x04) == 2 && ran < 20) {
      CallGuest(addr::F12_DashBrakeUntilTurned);
      ++ran;
    }
    EXPECT_EQ(ran, frames);
    EXPECT_EQ(P8(0x04), 4);
  }
}

// A call either steps the animation or advances the sub-state, not both.
TEST_F(F12Test, AdvanceOnCueStepsUntilTheCue) {
  CallGuest(addr::F12_AdvanceSubStateOnCue);
  EXPECT_EQ(P8(0x04), 0);
  EXPECT_EQ(Count(addr::CurObj_StepAnimation), 1u);
  SetP8(0x15, 2);
  ClearCalls();
  CallGuest(addr::F12_AdvanceSubStateOnCue);
  EXPECT_EQ(P8(0x04), 2);
  EXPECT_EQ(Count(addr::CurObj_StepAnimation), 0u);
}

}  // namespace specials_f12_attacks_test
