// The bouncing assist of variant 17 on a synthetic summoner, camera, palette region and frame pointers: its
// entrance by facing, the bounce and its re-arming, the close window, and the signal in both sub-states.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/guest/objects/assists_fixture.h"

namespace {

namespace addr = guest::addr;
using assists_test::kObject;
using assists_test::kWorkRam;

// Calls the assist's routines directly and compares the object's fields, the recorded stub calls
// and, for the entrance, the bytes written. SetUp plants the pointers the routines load and
// replaces the engine calls: the palette merge leaves its A0 and A1 in merges_, the frame start
// leaves its A0 in frames_, and moving and animating do nothing. The tests then place object and
// summoner themselves and watch the sub-state in byte 0x03: 0 while approaching, 2 while waiting,
// 4 after the signal.
constexpr uint32_t kSummoner = kWorkRam + 0xB00;
constexpr uint32_t kPaletteRegion = 0x40100000u;
constexpr uint16_t kCamera = 0x0240;
constexpr uint32_t kPalette = 0x40110000u, kWalkFrame = 0x40120000u, kSignalledFrame = 0x40120100u;

class AssistsBouncerTest : public assists_test::AssistsTest {
 protected:
  void SetUp() override {
    AssistsTest::SetUp();
    PutU32(kObject + 0x28, kSummoner);
    PutU16(kWorkRam + 0xF88, kCamera);
    PutU32(0x83E09CE8u, kPaletteRegion);
    PutU32(0x83B47A88u, kPalette);
    PutU32(0x83C19C9Cu, kWalkFrame);
    PutU32(0x83C19C98u, kSignalledFrame);
    Stub(addr::Palette_MergeIntoA1KeepBit15, [this](vela::PPCContext&, uint8_t*) {
      merges_.push_back({arc().A(0), arc().A(1)});
    });
    Stub(addr::CurObj_StartFrame, [this](vela::PPCContext&, uint8_t*) { frames_.push_back(arc().A(0)); });
    // With the move stubbed out, positions stay where a test put them unless it installs its own
    // version, as the bounce test does.
    StubAll({addr::CurObj_AccelerateAndMove, addr::CurObj_StepAnimation});
  }
  struct Merge {
    uint32_t from, to;
    bool operator==(const Merge&) const = default;
  };
  std::vector<Merge> merges_;
  std::vector<uint32_t> frames_;
};

TEST_F(AssistsBouncerTest, TheEntranceStartsOutsideTheEdgeItsFacingNames) {
  // The camera word is 576, so facing 1 starts at 544 with +256 and facing 0 at 992 with 0xFF00,
  // which is -256 as a signed word. Facing 2 must match facing 1: the choice is zero against
  // nonzero.
  const struct {
    uint8_t facing;
    uint16_t x, velocity;
  } cases[] = {{1, kCamera - 32, 256}, {0, kCamera + 416, 0xFF00}, {2, kCamera - 32, 256}};
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.facing));
    PutU8(kObject + 0x02, 0);
    PutU8(kObject + 0x12, c.facing);
    // Nonzero leftovers here and in 0x06 make the clearing visible.
    PutU8(kObject + 0x25, 4);
    PutU16(kObject + 0x06, 9);
    merges_.clear();
    frames_.clear();
    const auto before = Snapshot();
    Call(addr::BounceAssist_Enter);
    EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::Palette_MergeIntoA1KeepBit15, addr::CurObj_StartFrame}));
    EXPECT_EQ(Field8(0x02), 2);
    EXPECT_EQ(Field8(0x25), 0);
    EXPECT_EQ(Field16(0x06), 0);
    EXPECT_EQ(Field16(0x08), c.x);
    EXPECT_EQ(Field16(0x0C), 48);
    EXPECT_EQ(Field16(0x3C), c.velocity);
    EXPECT_EQ(Field16(0x40), 0);
    EXPECT_EQ(Field16(0x3E), 128);
    EXPECT_EQ(Field16(0x42), 16);
    EXPECT_EQ(merges_, (std::vector<Merge>{{kPalette, kPaletteRegion + 0x3A0}}));
    EXPECT_EQ(frames_, std::vector<uint32_t>{kWalkFrame});
    ExpectOnlyWrote(before, {{kObject + 0x02, 1}, {kObject + 0x06, 4}, {kObject + 0x0C, 2}, {kObject + 0x25, 1},
                             {kObject + 0x3C, 8}, {guest::ArcAAddress(1), 8}});
  }
}

// The height is compared after the move and for equality, so 47 does not re-arm either. Taking the
// move as assists_falling_prop_test.cpp models it, a speed of 128 less 16 lifts the object from 48
// by 112/256 of a pixel; the whole word still reads 48, so the speed is armed again.
TEST_F(AssistsBouncerTest, TheBounceIsReArmedWheneverTheWholePixelHeightIsTheGroundLine) {
  const struct {
    uint16_t y_after_move;
    bool bounce;
  } cases[] = {{48, true}, {49, false}, {47, false}};
  PutU16(kSummoner + 0x08, 0x0700);  // far away
  PutU16(kObject + 0x08, 0x0100);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.y_after_move);
    // Each 32-bit write fills two words: 0x3C gets 0x0100 and 0x3E gets 5, then 0x40 gets 0 and
    // 0x42 gets 3. The 5 and 3 differ from the re-armed 128 and 16, and 0x3C must survive either
    // way.
    PutU32(kObject + 0x3C, 0x01000005u);
    PutU32(kObject + 0x40, 0x00000003u);
    Stub(addr::CurObj_AccelerateAndMove, [&](vela::PPCContext&, uint8_t*) { PutU16(kObject + 0x0C, c.y_after_move); });
    Call(addr::BounceAssist_BounceToSummoner);
    EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::CurObj_AccelerateAndMove, addr::CurObj_StepAnimation}));
    EXPECT_EQ(Field16(0x3E), c.bounce ? 128 : 5);
    EXPECT_EQ(Field16(0x42), c.bounce ? 16 : 3);
    EXPECT_EQ(Field16(0x3C), 0x0100);
  }
}

// Both ends are inclusive: with the summoner at 768, the object stops at 720 and at 816 but goes
// on at 719 and 817.
TEST_F(AssistsBouncerTest, TheApproachStopsWithinFortyEightPixelsOfTheSummoner) {
  const uint16_t summoner_x = 0x0300;
  const struct {
    int own_from_summoner;
    bool stops;
  } cases[] = {{-48, true}, {48, true}, {0, true}, {-49, false}, {49, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.own_from_summoner);
    PutU16(kSummoner + 0x08, summoner_x);
    PutU16(kObject + 0x08, uint16_t(summoner_x + c.own_from_summoner));
    PutU8(kObject + 0x03, 0);
    Call(addr::BounceAssist_BounceToSummoner);
    EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::CurObj_AccelerateAndMove, addr::CurObj_StepAnimation}));
    EXPECT_EQ(Field8(0x03), c.stops ? 2 : 0);
  }
}

TEST_F(AssistsBouncerTest, TheSignalSwitchesToTheSecondAnimationFromEitherSubState) {
  const struct {
    uint32_t routine;
    uint8_t sub_state;
    std::vector<uint32_t> called;
  } cases[] = {
      // The bounce moves first, then stores 4; the wait adds 2.
      {addr::BounceAssist_BounceToSummoner, 0, {addr::CurObj_AccelerateAndMove, addr::CurObj_StartFrame}},
      {addr::BounceAssist_WaitSignal, 2, {addr::CurObj_StartFrame}},
  };
  for (const auto& c : cases) {
    // The two are 0x0600 pixels apart, so the approach cannot end by distance and store 2 in the
    // sub-state.
    PutU16(kSummoner + 0x08, 0x0700);
    PutU16(kObject + 0x08, 0x0100);
    PutU8(kObject + 0x03, c.sub_state);
    PutU8(kObject + 0x46, 0);
    Call(c.routine);
    EXPECT_EQ(Field8(0x03), c.sub_state);
    EXPECT_EQ(Called().back(), addr::CurObj_StepAnimation);
    PutU8(kObject + 0x46, 1);
    frames_.clear();
    Call(c.routine);
    EXPECT_EQ(Called(), c.called);
    EXPECT_EQ(Field8(0x03), 4);
    EXPECT_EQ(frames_, std::vector<uint32_t>{kSignalledFrame});
  }
}

}  // namespace
