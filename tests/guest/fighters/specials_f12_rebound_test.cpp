// Fighter file F12's wall rebound: the bounce by strength, the drop and the hop back, the follow-up punch,
// the landing, the placement at the opponent from the game's rows and the end at the last frame.
#include <gtest/gtest.h>

#include <cstdint>
#include <tuple>
#include <utility>
#include <vector>

#include "tests/guest/fighters/specials_f12_support.h"

namespace specials_f12_rebound_test {

using specials_f12_support::F12Test;
namespace addr = guest::addr;

// One row of four words for each strength 0, 2 and 4, eight bytes a row.
constexpr uint32_t kRows = 0x83A30850u;

// The bounce turns the player round, but the row's words are stored unchanged for both facings: no
// sign is flipped to match the new direction.
TEST_F(F12Test, BounceTakesTheStrengthsRowAsItStands) {
  for (uint8_t facing : {0, 1}) {
    SetUp();
    // Each word carries its own index, so the stored values tell which row was read. Strength 4 is
    // row 2, words 8 to 11, which land in 0x3C, 0x3E, 0x40 and 0x42 in that order.
    for (uint32_t i = 0; i < 12; ++i) PutU16(kRows + 2 * i, uint16_t(0xF000 + i));
    SetP8(0x93, 4);
    SetP8(0x12, facing);
    SetP8(0x95, 3);
    SetP8(0x98, 1);
    // The long puts 0x0040 in the word at 0x0C, and the bounce leaves it 0x20 higher, at 0x0060.
    PutU32(kPlayer + 0x0C, 0x00400000u);
    CallGuest(addr::F12_WallBounceByStrength);
    EXPECT_EQ(P8(0x05), 2);
    EXPECT_EQ(P8(0x12), facing ^ 1);
    EXPECT_EQ(P8(0x95), 0);
    EXPECT_EQ(P8(0x98), 0);
    EXPECT_EQ(P16(0x0C), 0x0060);
    EXPECT_EQ(P16(0x3C), 0xF008);
    EXPECT_EQ(P16(0x3E), 0xF009);
    EXPECT_EQ(P16(0x40), 0xF00A);
    EXPECT_EQ(P16(0x42), 0xF00B);
    const auto meter = CallsTo(addr::Player_AddSuperMeter);
    ASSERT_EQ(meter.size(), 1u);
    EXPECT_EQ(meter[0].d[0], 8u);
    ExpectAnimation(0x5A, 0);
  }
}

TEST_F(F12Test, DropAndHopBackEndTheRise) {
  SetP16(0x3C, 0x0300);
  CallGuest(addr::F12_StopAndDrop);
  EXPECT_EQ(P8(0x05), 4);
  EXPECT_EQ(P16(0x3C), 0);
  EXPECT_EQ(P16(0x42), 0x0048);
  ExpectAnimation(0x5A, 6);
  // Both endings go to step 4 with the same 0x0048 in 0x42. The hop back differs in its animation,
  // its upward speed and a sideways speed signed by the facing: positive for 0, negative for 1.
  for (auto [facing, speed] : {std::pair{0, 0x0100}, std::pair{1, -0x0100}}) {
    SetUp();
    SetP8(0x12, uint8_t(facing));
    CallGuest(addr::F12_HopBack);
    EXPECT_EQ(P8(0x05), 4);
    EXPECT_EQ(S16(kPlayer + 0x3C), speed);
    EXPECT_EQ(P16(0x3E), 0x0600);
    EXPECT_EQ(P16(0x40), 0);
    EXPECT_EQ(P16(0x42), 0x0048);
    ExpectAnimation(0x5A, 4);
  }
}

// A button counts as new when its bit is set in 0x390 and clear in 0x392. The strength halved is
// the sound, and one more is the animation's sub number: strength 4 gives sound 2 and sub 3.
TEST_F(F12Test, FollowUpPunchOncePerBounce) {
  for (auto [strength, sub, sound] : {std::tuple{4, 3u, 2u}, std::tuple{0, 1u, 0u}}) {
    SetUp();
    SetP8(0x93, uint8_t(strength));
    SetP16(0x390, 0x0010);
    SetP16(0x392, 0x0010);  // held, not new
    CallGuest(addr::F12_FollowUpButtonPress);
    EXPECT_EQ(Count(addr::CurObj_StepAnimation), 0u);
    EXPECT_EQ(Count(addr::Player_SetAnimation), 0u);
    SetP16(0x392, 0);
    CallGuest(addr::F12_FollowUpButtonPress);
    EXPECT_EQ(P8(0x98), 1);
    ExpectAnimation(0x5A, sub);
    ASSERT_EQ(CallsTo(addr::SoundCmd_PlayStrengthSound).size(), 1u);
    EXPECT_EQ(CallsTo(addr::SoundCmd_PlayStrengthSound)[0].d[0], sound);
    ClearCalls();
    // The button still reads as new here, since 0x392 stays 0. Only the mark in 0x98 turns the
    // punch down, and the call steps the animation instead. F12_WallBounceByStrength clears that
    // mark, which allows one punch for the next bounce.
    CallGuest(addr::F12_FollowUpButtonPress);
    EXPECT_EQ(Count(addr::CurObj_StepAnimation), 1u);
    EXPECT_EQ(Count(addr::Player_SetAnimation), 0u);
  }
}

TEST_F(F12Test, LandingStartsTheLandingAnimation) {
  SetP8(0x181, 1);
  CallGuest(addr::F12_LandAnimation5A);
  EXPECT_EQ(P8(0x05), 6);
  EXPECT_EQ(P8(0x181), 0);
  ExpectAnimation(0x5A, 5);
  EXPECT_EQ(Targets({addr::Player_SetAnimation, addr::CurObj_StepAnimation, addr::SoundCmd_PlayCommonSound}),
            (std::vector<uint32_t>{addr::Player_SetAnimation, addr::CurObj_StepAnimation,
                                   addr::SoundCmd_PlayCommonSound}));
}

// The row is found through a chain: the global points to a block, its long at 0x2C to the lists,
// and the word at twice the opponent's fighter number gives that fighter's offset from the start
// of the lists.
TEST_F(F12Test, PlacementFollowsTheOpponentByTheFramesRow) {
  constexpr uint32_t kBlock = 0x40004000u, kLists = 0x40004100u, kFrame = 0x40004400u;
  PutU32(0x83B3D740u, kBlock);
  PutU32(kBlock + 0x2C, kLists);
  PutU8(kOpponent + 0x39D, 3);
  PutU16(kLists + 6, 0x0040);  // fighter 3's rows at kLists + 0x40
  PutU32(kPlayer + 0x1C, kFrame);
  PutU8(kFrame + 0x10, 2);
  // The frame's byte at 0x10 counts rows of eight bytes, so 2 leads to offset 16, with x first and
  // y after it.
  PutU16(kLists + 0x40 + 16, 20);
  PutU16(kLists + 0x40 + 18, uint16_t(-10));
  PutU16(kOpponent + 0x08, 0x0100);
  PutU16(kOpponent + 0x0C, 0x0030);
  // The x offset is added for facing 1 and subtracted for facing 0. The y offset is subtracted for
  // both, so -10 raises the player by 10.
  for (auto [facing, x] : {std::pair{1, 0x0100 + 20}, std::pair{0, 0x0100 - 20}}) {
    SetP8(0x12, uint8_t(facing));
    CallGuest(addr::F12_PlaceRelativeToOpponent);
    EXPECT_EQ(P16(0x08), x);
    EXPECT_EQ(P16(0x0C), 0x0030 + 10);
    EXPECT_EQ(arc().A(2), kLists + 0x40);
  }
}

TEST_F(F12Test, EndAtTheFrameThatEndsTheMove) {
  // Only the high byte of this word, the one at 0x14, ends the move. The 5 in the low byte, 0x15,
  // leaves the animation stepping.
  SetP16(0x14, 0x0005);
  CallGuest(addr::F12_EndAtLastFrame);
  EXPECT_EQ(Count(addr::CurObj_StepAnimation), 1u);
  EXPECT_EQ(Count(addr::Player_ResetByFrameFlag), 0u);
  SetP16(0x14, 0x0100);
  SetP8(0x12, 1);
  ClearCalls();
  CallGuest(addr::F12_EndAtLastFrame);
  EXPECT_EQ(P8(0x1BE), 1);
  EXPECT_EQ(Count(addr::Player_ResetByFrameFlag), 1u);
  EXPECT_EQ(Count(addr::CurObj_StepAnimation), 0u);
}

}  // namespace specials_f12_rebound_test
