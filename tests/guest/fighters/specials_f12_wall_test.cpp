// Fighter file F12's wall jumps: the launch's aim at a screen edge, the side choice near the ground, the
// hold, the dive at the opponent with its panned sound, the rebound and the steering in the air.
#include <gtest/gtest.h>

#include <cstdint>
#include <tuple>
#include <utility>

#include "tests/guest/fighters/specials_f12_support.h"

namespace specials_f12_wall_test {

using specials_f12_support::F12Test;
namespace addr = guest::addr;

constexpr uint16_t kCamera = 0x0200;

// Places the player and the opponent on a screen with a known camera, runs one wall-jump routine
// and checks the speeds, the facing and the phase it sets. Positions are 16.16 and speeds 8.8, so
// the expected speeds follow from the distance in pixels. Under the camera word used here the
// screen edges that the launch aims at are kCamera and kCamera + 0x180. The input is bit 0 for
// right and bit 1 for left, and left wins when both are down.
class F12WallTest : public F12Test {
 protected:
  void SetUp() override {
    F12Test::SetUp();
    PutU16(kRam + 0xF88, kCamera);
    PutU16(kRam + 0xF8C, 0x0100);
    // The height of the ground, where the side choice puts a player who is low enough.
    PutU16(kRam + 0x48E, 0x0020);
  }
  void Place(uint16_t x, uint16_t height) {
    // The whole pixels go into the upper word, which is what P16(0x08) reads back; the fraction is
    // cleared.
    PutU32(kPlayer + 0x08, uint32_t(x) << 16);
    PutU32(kPlayer + 0x0C, uint32_t(height) << 16);
  }
};

TEST_F(F12WallTest, LaunchAimsAtTheChosenEdge) {
  struct Case {
    uint16_t input, x;
    int16_t speed;  // 8.8, over 20 frames
    uint8_t facing;
  };
  // With no direction held the nearer edge is taken: 0xBF from the left edge goes left, while
  // 0xC0, the exact middle, goes right. The last case is 200 pixels short of the right edge, so
  // 200 x 256 / 20 = 0x0A00. The divisions drop the fraction toward zero.
  const Case cases[] = {
      {0x0002, kCamera + 0x100, int16_t(-0x100 * 256 / 20), 0},
      {0x0001, kCamera + 0x100, int16_t(0x80 * 256 / 20), 1},
      {0x0003, kCamera + 0x100, int16_t(-0x100 * 256 / 20), 0},
      {0, kCamera + 0xBF, int16_t(-0xBF * 256 / 20), 0},
      {0, kCamera + 0xC0, int16_t(0xC0 * 256 / 20), 1},
      {0x0001, kCamera + 0x180 - 200, 0x0A00, 1},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << "input " << k.input << " x " << k.x);
    SetUp();
    Place(k.x, 0x0080);
    SetP16(0x390, k.input);
    CallGuest(addr::F12_WallJumpLaunch);
    EXPECT_EQ(P8(0x05), 2);
    EXPECT_EQ(P8(0x181), 1);
    EXPECT_EQ(S16(kPlayer + 0x3C), k.speed);
    // The rise: (0x100 + 0x80 - 0x80) x 256 / 20, plus 0x80.
    EXPECT_EQ(P16(0x3E), uint16_t(0x100 * 256 / 20 + 0x80));
    EXPECT_EQ(P16(0x40), 0);
    EXPECT_EQ(P16(0x42), 0x0030);
    EXPECT_EQ(P8(0x12), k.facing);
    EXPECT_EQ(Count(addr::CurObj_StepAnimation), 1u);
  }
}

TEST_F(F12WallTest, LaunchWaitsOnACueFrame) {
  // A cue holds the launch back, the reverse of F12_HoldUntilCue, which moves on when it sees one.
  // The speed seeded below must therefore survive.
  SetP8(0x15, 1);
  SetP16(0x3C, 0x1234);
  CallGuest(addr::F12_WallJumpLaunch);
  EXPECT_EQ(P8(0x05), 0);
  EXPECT_EQ(P16(0x3C), 0x1234);
  EXPECT_EQ(Count(addr::CurObj_StepAnimation), 1u);
}

TEST_F(F12WallTest, SideChoiceNearTheGroundDropsToIt) {
  for (auto [routine, sub] : {std::pair{addr::F12_WallSideChoice6, 6u}, std::pair{addr::F12_WallSideChoice8, 8u}}) {
    // The limit lies between these two: 63 is put on the ground and goes to phase 2, while 64
    // keeps its speed and goes to phase 6. The facing, the animation and the sound are the same
    // for both.
    for (uint16_t height : {63, 64}) {
      SCOPED_TRACE(testing::Message() << std::hex << routine << " height " << height);
      SetUp();
      Place(kCamera + 0x10, height);
      SetP16(0x390, 0x0001);
      SetP16(0x3C, 0x1234);
      CallGuest(routine);
      EXPECT_EQ(P8(0x12), 1);
      EXPECT_EQ(P8(0x1BE), 1);
      if (height == 63) {
        EXPECT_EQ(P8(0x05), 2);
        EXPECT_EQ(P16(0x0C), 0x0020);
        EXPECT_EQ(S16(kPlayer + 0x3C), -0x0010);
        EXPECT_EQ(P16(0x3E), 0x0600);
        EXPECT_EQ(P16(0x42), 0x0080);
        EXPECT_EQ(P8(0x1A), 8);
      } else {
        EXPECT_EQ(P8(0x05), 6);
        EXPECT_EQ(P16(0x3C), 0x1234);
      }
      ExpectAnimation(0x58, sub);
      ASSERT_EQ(CallsTo(addr::SoundCmd_PlayObjectSound).size(), 1u);
      EXPECT_EQ(CallsTo(addr::SoundCmd_PlayObjectSound)[0].d[1], 0x0162008Cu);
    }
  }
}

TEST_F(F12WallTest, HoldStopsAndWaitsForTheCue) {
  SetP16(0x3C, 0x0500);
  CallGuest(addr::F12_HoldUntilCue);
  EXPECT_EQ(P16(0x3C), 0);
  EXPECT_EQ(P16(0x42), 0x0080);
  EXPECT_EQ(P8(0x05), 0);
  EXPECT_EQ(Count(addr::CurObj_StepAnimation), 1u);
  SetP8(0x15, 1);
  ClearCalls();
  CallGuest(addr::F12_HoldUntilCue);
  EXPECT_EQ(P8(0x05), 2);
  // The cue frame just changes the phase; the animation is not stepped again.
  EXPECT_EQ(Count(addr::CurObj_StepAnimation), 0u);
}

TEST_F(F12WallTest, DiveAimsAtTheOpponent) {
  for (uint8_t side : {0, 1}) {
    SetUp();
    Place(0x0100, 0x0040);
    PutU16(kOpponent + 0x08, 0x0100 + 100);
    PutU16(kOpponent + 0x0C, 0x0040);
    SetP8(0x381, side);
    CallGuest(addr::F12_DiveAtOpponent);
    EXPECT_EQ(P8(0x05), 2);
    // 100 pixels over 40 frames: 100 x 256 / 40 = 0x0280. The rise fits the same flight at equal
    // heights, since 0x70 x 20 = 0x08C0, half of the 40 frames.
    EXPECT_EQ(P16(0x3C), 0x0280);
    EXPECT_EQ(P16(0x3E), 0x08C0);
    EXPECT_EQ(P16(0x42), 0x0070);
    EXPECT_EQ(P8(0x12), 1);
    const auto sounds = CallsTo(addr::SoundCmd_RequestFromRegisters);
    ASSERT_EQ(sounds.size(), 1u);
    // The sound number follows the player's side byte, while the pan in D2 follows the direction
    // of the dive.
    EXPECT_EQ(sounds[0].d[1] & 0xFFFF, side ? 353u : 139u);
    EXPECT_EQ(sounds[0].d[2], 0x00050020u);
    EXPECT_EQ(sounds[0].d[3], 0x00B00210u);
    ExpectAnimation(0x58, 1);
  }
  // Behind the player: facing 0 and the other pan.
  SetUp();
  Place(0x0100, 0x0040);
  PutU16(kOpponent + 0x08, 0x0100 - 100);
  PutU16(kOpponent + 0x0C, 0x0040);
  CallGuest(addr::F12_DiveAtOpponent);
  EXPECT_EQ(S16(kPlayer + 0x3C), -0x0280);
  EXPECT_EQ(P8(0x12), 0);
  EXPECT_EQ(CallsTo(addr::SoundCmd_RequestFromRegisters)[0].d[2], 0x00062020u);
}

TEST_F(F12WallTest, ReboundMovesAwayFromTheOpponent) {
  // An opponent at the same x counts as ahead: the player faces 1 and is thrown back at -3 pixels
  // a frame. One pixel further left turns both round.
  for (auto [opponent_x, facing, speed] : {std::tuple{0x0100, 1, -0x0300}, std::tuple{0x00FF, 0, 0x0300}}) {
    SetUp();
    Place(0x0100, 0x0040);
    PutU16(kOpponent + 0x08, uint16_t(opponent_x));
    CallGuest(addr::F12_BounceBack);
    EXPECT_EQ(P8(0x05), 2);
    EXPECT_EQ(P8(0x12), facing);
    EXPECT_EQ(S16(kPlayer + 0x3C), speed);
    EXPECT_EQ(P16(0x3E), 0x0800);
    EXPECT_EQ(P16(0x42), 0x0200);
    EXPECT_EQ(Count(addr::SoundCmd_PlayCommonSound), 1u);
    const auto first = CallsTo(addr::Player_SetAnimationFirst);
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0].d[0], 5u);
    EXPECT_EQ(first[0].d[1] & 0xFFFF, 0x58u);
  }
}

TEST_F(F12WallTest, SteeringMovesFourPixels) {
  for (auto [input, moved] : {std::pair{0x0001, 4}, std::pair{0x0002, -4}, std::pair{0x0003, -4}, std::pair{0, 0}}) {
    // The player is put back for each input, so the steps do not add up.
    Place(0x0100, 0x0040);
    SetP16(0x390, uint16_t(input));
    CallGuest(addr::F12_AirSteer);
    EXPECT_EQ(int(P16(0x08)) - 0x0100, moved);
  }
}

TEST_F(F12WallTest, SteeringUnderTheRuleSetDropsOncePerFlight) {
  Rules(true);
  SetP8(0x381, 1);
  Place(0x0100, 0x0040);
  // No button was down in the last frame, so the 0x0001 below is a new press.
  SetP16(0x392, 0);
  SetP16(0x390, 0x0001);
  SetP8(0x05, 2);
  CallGuest(addr::F12_AirSteer);
  EXPECT_EQ(P8(0x05), 4);
  EXPECT_EQ(U8(0x83C19C49u), 1);
  EXPECT_EQ(P16(0x3E), 0x0360);
  EXPECT_EQ(P16(0x42), 0x0056);
  EXPECT_EQ(P16(0x08), 0x0100);  // the flag set blocks the steering at once
  // Different from the 0x0360 the drop writes, so a second drop would be seen.
  SetP16(0x3E, 0x0100);
  SetP16(0x390, 0x0000);
  // Also a new press, because the last frame's word is still 0. The flag alone keeps it from
  // starting another drop or moving the player by -4.
  SetP16(0x390, 0x0002);
  CallGuest(addr::F12_AirSteer);  // a second press in the flight changes nothing
  EXPECT_EQ(P8(0x05), 4);
  EXPECT_EQ(P16(0x3E), 0x0100);
  EXPECT_EQ(P16(0x08), 0x0100);
}

}  // namespace specials_f12_wall_test
