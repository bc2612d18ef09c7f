// The track set's play flag and key queues on synthetic memory: the changed and playing bits, the track
// selection, and keys appended to the ring of three slots that holds at most two.
#include <gtest/gtest.h>

#include <cstdint>

#include "guest/ui_scripts/values/routines.h"
#include "tests/support/guest_fixture.h"

namespace values_track_sets_test {

using pugil::testing::DescribeChanges;
using pugil::testing::GuestTest;

// Calls the track set's routines on one set in guest memory and checks its flag word and key
// rings. The set holds its flags at +4 and two tracks of 68 bytes at +12 and +80. A track keeps
// the slot to write next at +4, the number of held keys at +8 and a pointer to the current key at
// +12. The tests play the reader themselves by editing those words between calls to Add.
constexpr uint32_t kSet = 0x40000000u;
constexpr uint32_t kZero = 0x82000AA0u;
constexpr uint32_t kTrack0 = kSet + 12;
constexpr uint32_t kTrack1 = kSet + 80;

// Slots take 16 bytes and start at +20, so three of them end at 20 + 48 = 68, the size of a track.
uint32_t SlotOf(uint32_t track, uint32_t k) { return track + 20 + 16 * k; }

class TrackSetsTest : public GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    InstallTable(guest::routine_lists::ui_scripts_values);
    PutFloat(kZero, 0.0f);
  }
  // The three values travel as doubles in f1 to f3 and are stored as single floats. The last
  // integer argument is a filler.
  void Add(uint32_t track, double a, double b, double c) {
    ctx().f1.f64 = a;
    ctx().f2.f64 = b;
    ctx().f3.f64 = c;
    CallWith(guest::addr::TrackSet_AddKey, {kSet, track, 0xDEAD});
  }
};

TEST_F(TrackSetsTest, SetPlaySetsTheChangedBitAndThePlayingBit) {
  PutU32(kSet + 4, 0xF0);
  CallWith(guest::addr::TrackSet_SetPlay, {kSet, 5});
  // The value 5 counts as plain true: 0xF0 gains bit 1 for playing and bit 0 for changed, and the
  // upper bits stay.
  EXPECT_EQ(U32(kSet + 4), 0xF3u);
  CallWith(guest::addr::TrackSet_SetPlay, {kSet, 0});
  EXPECT_EQ(U32(kSet + 4), 0xF1u);
}

TEST_F(TrackSetsTest, ToggleTwiceReturnsThePlayingBitAndLeavesChangedSet) {
  PutU32(kSet + 4, 0x2);
  CallWith(guest::addr::TrackSet_TogglePlay, {kSet});
  // Playing is flipped off and changed is set, so 2 becomes 1; the second call gives 3.
  EXPECT_EQ(U32(kSet + 4), 0x1u);
  CallWith(guest::addr::TrackSet_TogglePlay, {kSet});
  EXPECT_EQ(U32(kSet + 4), 0x3u);
}

TEST_F(TrackSetsTest, GetTrackAnswersTheTwoTracksOnly) {
  EXPECT_EQ(CallWith(guest::addr::TrackSet_GetTrack, {kSet, 0}), kTrack0);
  EXPECT_EQ(CallWith(guest::addr::TrackSet_GetTrack, {kSet, 1}), kTrack1);
  // The last two are negative when read as signed, so a check against the upper limit alone would
  // let them through.
  for (const uint32_t index : {2u, 0xFFFFFFFFu, 0x80000000u}) {
    EXPECT_EQ(CallWith(guest::addr::TrackSet_GetTrack, {kSet, index}), 0u) << index;
  }
}

TEST_F(TrackSetsTest, ThreeKeysOnAnEmptyTrackKeepTwoThenTheRingWraps) {
  Add(0, 1.0, 2.0, 3.0);
  EXPECT_EQ(U32(kTrack0 + 12), SlotOf(kTrack0, 0));
  EXPECT_EQ(U32(kTrack0 + 16), 1u);
  Add(0, 4.0, 5.0, 6.0);
  Add(0, 7.0, 8.0, 9.0);  // dropped
  EXPECT_EQ(U32(kTrack0 + 8), 2u);
  // The dropped key did not move the write position, so slot 2 is still empty and is used next.
  EXPECT_EQ(U32(kTrack0 + 4), 2u);
  EXPECT_EQ(U32(kTrack0 + 12), SlotOf(kTrack0, 0));
  EXPECT_EQ(U32(kTrack0 + 16), 1u);
  EXPECT_EQ(Float(SlotOf(kTrack0, 0)), 1.0f);
  EXPECT_EQ(Float(SlotOf(kTrack0, 0) + 8), 3.0f);
  EXPECT_EQ(Float(SlotOf(kTrack0, 1) + 4), 5.0f);
  EXPECT_EQ(U32(SlotOf(kTrack0, 2)), 0u);
  // The reader takes one key.
  PutU32(kTrack0 + 8, 1);
  // The current key moves on to slot 1, which leaves room for one more key.
  PutU32(kTrack0 + 12, SlotOf(kTrack0, 1));
  Add(0, 10.0, 11.0, 0.1);
  EXPECT_EQ(Float(SlotOf(kTrack0, 2)), 10.0f);
  EXPECT_EQ(Float(SlotOf(kTrack0, 2) + 8), 0.1f);  // rounded to single
  EXPECT_EQ(U32(SlotOf(kTrack0, 2) + 12), 0u);
  // After slot 2 the write position wraps from 2 to 0.
  EXPECT_EQ(U32(kTrack0 + 4), 0u);
  EXPECT_EQ(U32(kTrack0 + 8), 2u);
  EXPECT_EQ(U32(kTrack0 + 12), SlotOf(kTrack0, 1));  // a current key stays
  EXPECT_EQ(U32(kSet + 4), 0x1u);
}

TEST_F(TrackSetsTest, KeyFillsWithTheEngineZeroAndWritesOnlyItsTrack) {
  // Puts a value where the fourth float goes, so the zero checked below must have been written by
  // AddKey.
  PutFloat(SlotOf(kTrack1, 0) + 12, 5.0f);
  const auto before = Snapshot();
  Add(1, -1.5, 0.0, 2.5);
  EXPECT_EQ(Float(SlotOf(kTrack1, 0)), -1.5f);
  EXPECT_EQ(U32(SlotOf(kTrack1, 0) + 12), 0u);
  EXPECT_EQ(U32(kTrack1 + 8), 1u);
  const auto changes = before.ChangesOutside({{kSet + 4, 4}, {kTrack1, 68}, {kStackTop - kStackSize, kStackSize}});
  EXPECT_TRUE(changes.empty()) << DescribeChanges(changes);
}

TEST_F(TrackSetsTest, OtherTrackIndexesChangeNothing) {
  for (const uint32_t index : {2u, 0xFFFFFFFFu}) {
    const auto before = Snapshot();
    Add(index, 1.0, 2.0, 3.0);
    // Even the changed bit at +4 stays clear, so the index is checked before anything is written.
    const auto changes = before.ChangesOutside({{kStackTop - kStackSize, kStackSize}});
    EXPECT_TRUE(changes.empty()) << DescribeChanges(changes);
  }
}

}  // namespace values_track_sets_test
