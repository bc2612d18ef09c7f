// The value badge on a synthetic badge, synthetic work RAM and players and synthetic image and sound data:
// its start, the watch that follows the player's countdown value, the dip of its drawing word, and the
// restart when the value changes under way.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "guest/core/arc.h"
#include "guest/objects/screens/routines.h"
#include "tests/guest/objects/screens_fixture.h"

namespace {

namespace addr = guest::addr;
using screens_test::kObject;
using screens_test::kObjectRange;
using screens_test::kRegisterRange;

constexpr uint32_t kRam = 0x40000000u;
// The start routine stores just the low word of these addresses in the badge, 0x700 or 0xB00.
constexpr uint32_t kPlayers[2] = {kRam + 0x700, kRam + 0xB00};
constexpr uint32_t kImageListPointer = 0x83B45A24u, kImageList = 0x40046000u;
// The ten sound words sit directly between the badge's two dispatch tables, at 0x83A32F60 and
// 0x83A32F84.
constexpr uint32_t kSounds = 0x83A32F70u, kPaceLong = 0x83A215A8u;

class ScreensBadgeTest : public screens_test::ScreensObjectTest {
 protected:
  void SetUp() override {
    ScreensObjectTest::SetUp();
    // The tests place the routines' variables at offsets from this base and hand it over in A5.
    arc().SetA(5, kRam);
    StubAll({addr::CurObj_StartAnimationFromList, addr::CurObj_StepAnimation, addr::CurObj_DispatchByte22,
             addr::SaveArcadeRegisters, addr::SoundCmd_RequestFromRegisters});
    PutU32(kImageListPointer, kImageList);
    for (uint32_t v = 0; v < 10; ++v) PutU16(kSounds + 2 * v, uint16_t(0x600 + v));
    // A marker that differs from the paces 30, 15 and 10, so an untouched long can be recognised.
    PutU32(kPaceLong, 1234);
  }
  // Besides linking the side, the start leaves 10 in byte 0x1A as the last value seen, and later
  // changes are measured against it.
  void StartOnSide(int side) {
    PutU8(kRam + 0x54C, uint8_t(side));
    Call(addr::ValueBadge_Init);
  }
};

TEST_F(ScreensBadgeTest, TheBadgeStartsAtItsPlaceLinkedToTheSelectedSide) {
  for (const int side : {0, 1}) {
    SCOPED_TRACE(side);
    PutU8(kObject + 0x02, 0);
    PutU16(kObject + 0x16, 0x1234);
    // Side 1 is selected with 3 here, yet the badge has to store 1, so the selector is reduced to
    // a side number and not copied.
    PutU8(kRam + 0x54C, uint8_t(side ? 3 : 0));
    const auto before = Snapshot();
    Call(addr::ValueBadge_Init);
    EXPECT_EQ(U8(kObject + 0x02), 2);
    EXPECT_EQ(U16(kObject + 0x08), 0x110);
    EXPECT_EQ(U16(kObject + 0x0C), 0x90);
    EXPECT_EQ(U8(kObject + 0x13), 0xFF);
    EXPECT_EQ(U16(kObject + 0x16), 0);
    EXPECT_EQ(U8(kObject + 0x11), 0);
    EXPECT_EQ(U8(kObject + 0x21), side);
    EXPECT_EQ(U16(kObject + 0x28), side ? 0xB00 : 0x700);
    EXPECT_EQ(U8(kObject + 0x1A), 10);
    ASSERT_EQ(Called(), (std::vector<uint32_t>{addr::CurObj_StartAnimationFromList, addr::CurObj_StepAnimation}));
    // The first image is entry 10, the same number as the starting value in byte 0x1A.
    EXPECT_EQ(Calls()[0].d[0] & 0xFF, 10u);
    EXPECT_EQ(Calls()[0].a[0], kImageList);
    ExpectOnlyWrote(before, {kObjectRange, kRegisterRange});
  }
}

TEST_F(ScreensBadgeTest, AChangedValueOfAnEnabledSidePlaysItsSoundSetsThePaceAndStartsTheDip) {
  // The enable byte has one bit per side, 1 for side 0 and 2 for side 1. The pace follows the
  // signed value: 7 and up give 30, 4 to 6 give 15, and anything lower, such as -2, gives 10.
  const struct {
    int side;
    uint8_t enabled;
    int16_t value;
    bool moves;
    uint32_t pace;
    bool sound;
  } cases[] = {
      {0, 1, 7, true, 30, true},     {0, 1, 9, true, 30, true},      {0, 1, 6, true, 15, true},
      {0, 1, 4, true, 15, true},     {0, 1, 3, true, 10, true},      {0, 1, -2, true, 10, true},
      {1, 2, 5, true, 15, true},     {0, 1, 10, false, 1234, false},  // the start value: no change
      {0, 2, 5, false, 1234, false}, {1, 1, 5, false, 1234, false},   // the side is not enabled
      {0, 1, 12, true, 30, true},  // past the table (and before it): the words there, as sounds
  };
  // The value indexes the sound words as a signed number without a limit: -2 reads 4 bytes before
  // the table and 12 reads 24 bytes into it. Both places belong to the neighbouring dispatch
  // tables, which this test does not run.
  PutU16(kSounds - 4, 0x0555);
  PutU16(kSounds + 24, 0x0666);
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.side << " " << c.value);
    // Starting anew in each row puts the last value back to 10; otherwise a row would be compared
    // with the value of the row before.
    StartOnSide(c.side);
    PutU32(kPaceLong, 1234);
    PutU8(kObject + 0x03, 0);
    PutU8(kRam + 0x4B6, c.enabled);
    PutU16(kPlayers[c.side] + 0x388, uint16_t(c.value));
    const auto before = Snapshot();
    Call(addr::ValueBadge_Watch);
    EXPECT_EQ(U32(kPaceLong), c.pace);
    // The value is stored as a byte, so -2 is kept as 0xFE.
    EXPECT_EQ(U8(kObject + 0x1A), c.moves ? uint8_t(c.value) : 10);
    EXPECT_EQ(U8(kObject + 0x03), c.moves ? 2 : 0);
    EXPECT_EQ(U16(kObject + 0x16), c.moves ? 0xFFFE : 0);  // the first frame of the dip runs at once
    // A4 is left on the side's player, even when nothing has changed.
    EXPECT_EQ(arc().A(4), kPlayers[c.side]);
    const auto sounds = CallsTo(addr::SoundCmd_RequestFromRegisters);
    ASSERT_EQ(sounds.size(), c.sound ? 1u : 0u);
    if (c.sound) {
      const uint32_t sound = c.value < 0 ? 0x0555u : c.value > 9 ? 0x0666u : 0x600u + uint32_t(c.value);
      EXPECT_EQ(sounds[0].d[1] & 0xFFFF, sound);
      EXPECT_EQ(sounds[0].d[2], 0x71010u);
      EXPECT_EQ(sounds[0].d[3] & 0xFFFF, 0xA0u);
    }
    // The badge is dispatched exactly once per run, whether or not a movement starts.
    EXPECT_EQ(CallsTo(addr::CurObj_DispatchByte22).size(), 1u);
    ExpectOnlyWrote(before, {kObjectRange, kRegisterRange, {kPaceLong, 4}});
  }
}

TEST_F(ScreensBadgeTest, TheDipReachesMinus16OnItsEighthFrameAndComesBackOnTheEighthAfter) {
  StartOnSide(0);
  PutU8(kRam + 0x4B6, 1);
  PutU16(kPlayers[0] + 0x388, 5);
  Call(addr::ValueBadge_Watch);  // frame 1 of the rise
  std::vector<uint16_t> words = {U16(kObject + 0x16)};
  std::vector<uint8_t> turns = {U8(kObject + 0x11)};
  for (int frame = 2; frame <= 16; ++frame) {
    // Picks the routine by sub-state in place of the dispatcher: the watch does frame 1, the rise
    // frames 2 to 8 and the settle frames 9 to 16.
    Call(U8(kObject + 0x03) == 2 ? addr::ValueBadge_Rise : addr::ValueBadge_Settle);
    words.push_back(U16(kObject + 0x16));
    turns.push_back(U8(kObject + 0x11));
    if (frame == 8) {
      EXPECT_EQ(U8(kObject + 0x03), 4);
      EXPECT_EQ(U8(kObject + 0x13), 0xFF);
      // The call record covers just the latest routine, so entry 0 is the first thing done on the
      // frame of the turn.
      EXPECT_EQ(Called()[0], addr::CurObj_StartAnimationFromList);  // the image starts again at the turn
      EXPECT_EQ(Calls()[0].d[0] & 0xFF, 5u);
    }
  }
  // The word moves by 2 per frame, from -2 to -16 (0xFFF0) on frame 8 and back to 0 on frame 16.
  const std::vector<uint16_t> expected_words = {0xFFFE, 0xFFFC, 0xFFFA, 0xFFF8, 0xFFF6, 0xFFF4, 0xFFF2, 0xFFF0,
                                                0xFFF2, 0xFFF4, 0xFFF6, 0xFFF8, 0xFFFA, 0xFFFC, 0xFFFE, 0x0000};
  EXPECT_EQ(words, expected_words);
  // The three samples fit 0x20 minus twice the frame number: 30 on frame 1, 16 on frame 8 and 0 on
  // frame 16.
  EXPECT_EQ(turns[0], 0x1E);
  EXPECT_EQ(turns[7], 0x10);
  EXPECT_EQ(turns[15], 0);
  // Sub-state 0 hands the badge back to the watch, so the next change can start a new dip.
  EXPECT_EQ(U8(kObject + 0x03), 0);
}

TEST_F(ScreensBadgeTest, AValueChangedUnderWayRestartsTheBadgeWithoutSound) {
  for (const uint32_t routine : {addr::ValueBadge_Rise, addr::ValueBadge_Settle}) {
    SCOPED_TRACE(routine);
    StartOnSide(1);
    PutU8(kRam + 0x4B6, 0);  // a disabled side still follows changes during a movement
    // The sub-state has to match the routine under test, 2 for the rise and 4 for the settle.
    PutU8(kObject + 0x03, routine == addr::ValueBadge_Rise ? 2 : 4);
    PutU8(kObject + 0x1A, 5);
    // A movement caught halfway, so the zeros expected below prove a reset and not an untouched
    // start.
    PutU16(kObject + 0x16, 0xFFF6);
    PutU8(kObject + 0x11, 0x18);
    PutU16(kPlayers[1] + 0x388, 0x0103);  // the low byte counts
    const auto before = Snapshot();
    Call(routine);
    EXPECT_EQ(U8(kObject + 0x03), 0);
    EXPECT_EQ(U8(kObject + 0x1A), 3);
    EXPECT_EQ(U16(kObject + 0x16), 0);
    EXPECT_EQ(U8(kObject + 0x11), 0);
    // The list must match exactly, so a sound request would fail it. The badge still reaches its
    // dispatch in the same frame.
    ASSERT_EQ(Called(), (std::vector<uint32_t>{addr::CurObj_StartAnimationFromList, addr::CurObj_StepAnimation,
                                               addr::CurObj_DispatchByte22}));
    EXPECT_EQ(Calls()[0].d[0] & 0xFF, 3u);
    ExpectOnlyWrote(before, {kObjectRange, kRegisterRange});
  }
}

TEST_F(ScreensBadgeTest, TheBadgesDispatchersRunTheirEntries) {
  // The second table has three entries, for the sub-states 0, 2 and 4 used by the watch, the rise
  // and the settle.
  ExpectDispatchers(
      {{addr::ValueBadge_RunState, 0x02, 0x83A32F60u, 4}, {addr::ValueBadge_RunSubState, 0x03, 0x83A32F84u, 3}});
}

}  // namespace
