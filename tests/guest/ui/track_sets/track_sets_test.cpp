// The animation track set: the set's accessors and type change, each track's flag-driven work and
// progress, the key search and the time range.
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "guest/ui/track_sets/routines.h"
#include "tests/support/guest_fixture.h"

namespace track_sets_test {

namespace addr = guest::addr;
using pugil::testing::GuestTest;
using pugil::testing::Targets;

// Exercises track sets and single tracks on hand-made records. Set tests use an array at kTracks
// with 88 bytes a track, reached through the element's words at 376 and 380; track tests use the
// lone record at kTrack. Key times don't live in guest memory here: the key routine's stub gives
// them from a vector.
constexpr uint32_t kElement = 0x40100000u, kTracks = 0x40200000u, kTrack = 0x40300000u;
constexpr uint32_t kOne = 0x82000A30u, kFlatLow = 0x8201EB70u, kFlatHigh = 0x82004ECCu, kWidening = 0x82000AD8u;
constexpr uint32_t kFlags = 0x8, kCount = 0x4;

// Shares times_ between the tests and the key time stub, so a test chooses its keys with Keys and
// then calls the routine it checks.
class TrackSetsTest : public GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    InstallTable(guest::routine_lists::ui_track_sets);
    PutFloat(kOne, 1.0f);
    PutFloat(kFlatLow, -0.0001f);
    PutFloat(kFlatHigh, 0.0001f);
    PutFloat(kWidening, 0.5f);
    // Key times as the key routine gives them: the index clamped into 0 .. count - 1.
    Stub(addr::AnimTrack_KeyTime, [this](vela::PPCContext& c, uint8_t*) {
      int32_t i = c.r4.s32;
      // The signed cast matters for an empty vector: last becomes -1, the index ends at 0, and the
      // empty check below keeps it from being read.
      const int32_t last = int32_t(times_.size()) - 1;
      if (i > last) i = last;
      if (i < 0) i = 0;
      c.f1.f64 = times_.empty() ? 0.0 : double(times_[size_t(i)]);
    });
    Stub(addr::AnimTrack_TypeFromHash, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = c.r3.u32 == 0xE25C86EBu ? 2 : 0; });
    Stub(addr::AnimTrack_AllocKeys);
    Stub(addr::AnimTrack_RebuildKeys);
    Stub(addr::AnimTrack_RebuildKeysAlt);
    Stub(addr::UIElement_UpdateCommon);
  }
  // Sets the vector and the track's count together; if they differed, the routines would ask for
  // keys the stub can only clamp.
  void Keys(std::vector<float> times) {
    times_ = std::move(times);
    PutU32(kTrack + kCount, uint32_t(times_.size()));
  }
  // The time travels in f1, so it must be set before the call.
  int32_t Find(float t) {
    ctx().f1.f64 = double(t);
    return int32_t(CallWith(addr::AnimTrack_FindKey, {kTrack}));
  }
  std::vector<float> times_;
};

TEST_F(TrackSetsTest, TheAccessorsAndTheEmptySet) {
  // Starts from nonzero words so that each value after Init is known to have been written.
  PutWords(kElement + 372, {7, 8, 9, 10});
  const auto before = Snapshot();
  CallWith(addr::AnimTrackSet_Init, {kElement});
  EXPECT_EQ(int32_t(U32(kElement + 372)), -1);
  EXPECT_EQ(U32(kElement + 376), 0u);
  EXPECT_EQ(U32(kElement + 380), 0u);
  EXPECT_EQ(U32(kElement + 384), 0u);
  EXPECT_TRUE(before.ChangesOutside({{kElement + 372, 16}}).empty());
  // The index is stored as given, without a range check: -2 comes back unchanged.
  CallWith(addr::AnimTrackSet_SetIndex, {kElement, 0xFFFFFFFEu});
  EXPECT_EQ(CallWith(addr::AnimTrackSet_GetIndex, {kElement}), 0xFFFFFFFEu);
  EXPECT_EQ(CallWith(addr::AnimTrackSet_Member464, {kElement}), kElement + 464);
}

TEST_F(TrackSetsTest, ATypeChangeNeedsAnExistingTrack) {
  PutWords(kElement + 376, {2, kTracks});
  // The retyped track must keep its 12 keys, so this count should reappear as the allocation's
  // size.
  PutU32(kTracks + 88 + kCount, 12);
  PutU32(kElement + 112, 0x1);
  CallWith(addr::AnimTrackSet_SetTrackType, {kElement, 1, 0xE25C86EBu, 0x7});
  const auto alloc = CallsTo(addr::AnimTrack_AllocKeys);
  ASSERT_EQ(alloc.size(), 1u);
  EXPECT_EQ(alloc[0].r3(), kTracks + 88);
  EXPECT_EQ(alloc[0].r4(), 2u);
  EXPECT_EQ(alloc[0].r5(), 12u);
  EXPECT_EQ(alloc[0].r6(), 2u) << "only the ownership bit";
  // The change also sets 0x10 in the element's flags and keeps the 0x1 already there.
  EXPECT_EQ(U32(kElement + 112), 0x11u);
  // The first index equals the count, the lowest one out of range; the last would be -1 if read as
  // signed.
  for (uint32_t index : {2u, 3u, 0xFFFFFFFFu}) {
    ClearCalls();
    const auto before = Snapshot();
    CallWith(addr::AnimTrackSet_SetTrackType, {kElement, index, 0xE25C86EBu, 2});
    EXPECT_TRUE(Calls().empty()) << index;
    EXPECT_TRUE(before.ChangesOutside({}).empty());
  }
  // The count still says 2, so only the null array can stop this call.
  PutU32(kElement + 380, 0);
  CallWith(addr::AnimTrackSet_SetTrackType, {kElement, 0, 0xE25C86EBu, 2});
  EXPECT_TRUE(Calls().empty()) << "no tracks";
}

TEST_F(TrackSetsTest, ProgressStopsAtOneAndFallsWithoutABound) {
  // Each value moves by rate x dt: 0.25 + 1 x 0.125 = 0.375. The second row would reach 1.4 and
  // stops at 1, the third drops to -4 with no lower stop, and the last lacks flag 0x1, so nothing
  // moves.
  struct Case {
    uint32_t flags;
    float a, b, rate_a, rate_b, dt;
    float want_a, want_b;
  } const cases[] = {
      {1, 0.25f, 0.5f, 1.0f, 2.0f, 0.125f, 0.375f, 0.75f},
      {1, 0.9f, 0.0f, 1.0f, 1.0f, 0.5f, 1.0f, 0.5f},
      {1, 0.0f, -3.0f, -2.0f, -1.0f, 1.0f, -2.0f, -4.0f},
      {0, 0.25f, 0.5f, 1.0f, 1.0f, 1.0f, 0.25f, 0.5f},
  };
  for (const auto& c : cases) {
    PutU32(kTrack + kFlags, c.flags);
    PutFloat(kTrack + 60, c.a);
    PutFloat(kTrack + 64, c.b);
    PutFloat(kTrack + 68, c.rate_a);
    PutFloat(kTrack + 72, c.rate_b);
    ctx().f1.f64 = c.dt;
    const auto before = Snapshot();
    CallWith(addr::AnimTrack_Advance, {kTrack});
    EXPECT_FLOAT_EQ(Float(kTrack + 60), c.want_a);
    EXPECT_FLOAT_EQ(Float(kTrack + 64), c.want_b);
    EXPECT_TRUE(before.ChangesOutside({{kTrack + 60, 8}}).empty());
  }
}

TEST_F(TrackSetsTest, TheTrackWorkFollowsItsFlags) {
  // Without bit 0x1 no work is done at all. Bit 0x20 asks for a new range but needs 0x4, and 0x40
  // asks for a rebuild but needs 0x8, with 0x10 choosing the other routine. A request bit is
  // cleared once served and stays set while its condition is missing.
  struct Case {
    uint32_t flags;
    std::vector<uint32_t> calls;
    uint32_t after;
  } const cases[] = {
      {0x7E, {}, 0x7E},
      {0x25, {addr::AnimTrack_KeyTime}, 0x05},
      {0x21, {}, 0x21},
      {0x49, {addr::AnimTrack_RebuildKeys}, 0x09},
      {0x59, {addr::AnimTrack_RebuildKeysAlt}, 0x19},
      {0x41, {}, 0x41},
  };
  Keys({2.0f});
  for (const auto& c : cases) {
    ClearCalls();
    PutU32(kTrack + kFlags, c.flags);
    CallWith(addr::AnimTrack_Update, {kTrack});
    auto targets = Targets(Calls());
    // The range reads several key times; the test asks only whether it ran, so the list is cut to
    // one entry.
    if (!targets.empty() && targets[0] == addr::AnimTrack_KeyTime) targets.resize(1);
    EXPECT_EQ(targets, c.calls) << std::hex << c.flags;
    EXPECT_EQ(U32(kTrack + kFlags), c.after) << std::hex << c.flags;
  }
}

TEST_F(TrackSetsTest, TheSetUpdatesEveryTrackThenTheElement) {
  PutWords(kElement + 376, {2, kTracks});
  PutU32(kTracks + kFlags, 0x49);
  PutU32(kTracks + 88 + kFlags, 0x1);
  PutFloat(kTracks + 88 + 68, 1.0f);
  ctx().f1.f64 = 0.25;
  EXPECT_EQ(CallWith(addr::AnimTrackSet_Update, {kElement}), 0u);
  EXPECT_EQ(Targets(Calls()), (std::vector<uint32_t>{addr::AnimTrack_RebuildKeys, addr::UIElement_UpdateCommon}));
  EXPECT_EQ(CallsTo(addr::AnimTrack_RebuildKeys)[0].r3(), kTracks);
  EXPECT_EQ(CallsTo(addr::UIElement_UpdateCommon)[0].r3(), kElement);
  // The time step must still reach the element's update after the track work, although f1 may be
  // overwritten by calls in between.
  EXPECT_DOUBLE_EQ(CallsTo(addr::UIElement_UpdateCommon)[0].f[0], 0.25);
  EXPECT_FLOAT_EQ(Float(kTracks + 88 + 60), 0.25f) << "the second track advanced too";
}

TEST_F(TrackSetsTest, TheKeySearchFindsTheKeyAtOrBelowTheTime) {
  Keys({0.0f, 1.0f, 2.0f, 4.0f, 8.0f, 9.0f});
  struct Case {
    float t;
    // A time between two keys belongs to the lower one: 3.9 lies between 2 and 4 and gives index
    // 2. Times outside the keys give the first or the last index.
    int32_t key;
  } const cases[] = {{-1.0f, 0}, {0.0f, 0}, {9.0f, 5}, {12.0f, 5}, {1.0f, 1}, {1.5f, 1}, {3.9f, 2},
                     {4.0f, 3}, {7.0f, 3}, {8.5f, 4}, {0.5f, 0}};
  for (const auto& c : cases) EXPECT_EQ(Find(c.t), c.key) << c.t;
}

TEST_F(TrackSetsTest, TwoKeysNeverSearch) {
  Keys({1.0f, 3.0f});
  EXPECT_EQ(Find(2.0f), 0);
  EXPECT_EQ(Find(2.999f), 0);
  EXPECT_EQ(Find(3.0f), 1);
  // Three searches with two reads each make 6; a further read would mean the search loop was
  // entered.
  EXPECT_EQ(CallsTo(addr::AnimTrack_KeyTime).size(), 6u) << "only the two ends each time";
}

TEST_F(TrackSetsTest, InfiniteEndsStartTheSearchInsideTheKeys) {
  constexpr float kInf = std::numeric_limits<float>::infinity();
  Keys({-kInf, 1.0f, 2.0f, 3.0f, kInf});
  EXPECT_EQ(Find(2.5f), 2);
  // The right index alone would not reveal a long walk, so the number of key reads is limited as
  // well.
  EXPECT_LE(CallsTo(addr::AnimTrack_KeyTime).size(), 12u) << "no walk from a far-off guess";
  Keys({-kInf, 1.0f, 2.0f, 3.0f, 4.0f});
  EXPECT_EQ(Find(1.5f), 1);
}

TEST_F(TrackSetsTest, UnorderedKeysStillEndTheSearch) {
  // With keys out of order there is no single right answer, so the test asks only that the search
  // ends with an index from 0 to 7.
  Keys({0.0f, 9.0f, 1.0f, 8.0f, 2.0f, 7.0f, 3.0f, 10.0f});
  for (float t : {0.5f, 2.5f, 5.0f, 9.5f}) {
    const int32_t key = Find(t);
    EXPECT_GE(key, 0) << t;
    EXPECT_LE(key, 7) << t;
  }
}

TEST_F(TrackSetsTest, TheRangeCoversTheKeysTheMarginAndTheLimits) {
  // The widening on each side is margin x span x 0.5, and a span of zero counts as 1. In the
  // second row 2 x 1 x 0.5 = 1 turns the key 3 into 2 to 4. Limits of 100 and -100 lie on the
  // wrong side of the keys, so they don't extend the range.
  struct Case {
    std::vector<float> times;
    float margin, least, most;
    float start, end;
  } const cases[] = {
      {{2.0f, 6.0f, 4.0f}, 0.5f, 100.0f, -100.0f, 1.0f, 7.0f},   // span 4, widening 0.5 x 4 x 0.5
      {{3.0f}, 2.0f, 100.0f, -100.0f, 2.0f, 4.0f},               // one key: span 1
      {{5.0f, 1.0f}, 0.0f, -2.0f, 10.0f, -2.0f, 10.0f},          // the limits reach further
      {{5.0f, 5.0f}, 1.0f, 100.0f, -100.0f, 4.5f, 5.5f},         // equal keys: span 1
  };
  for (const auto& c : cases) {
    Keys(c.times);
    PutFloat(kTrack + 52, c.margin);
    PutFloat(kTrack + 36, c.least);
    PutFloat(kTrack + 40, c.most);
    const auto before = Snapshot();
    CallWith(addr::AnimTrack_ComputeRange, {kTrack});
    EXPECT_FLOAT_EQ(Float(kTrack + 20), c.start) << c.times.size();
    EXPECT_FLOAT_EQ(Float(kTrack + 24), c.end) << c.times.size();
    EXPECT_TRUE(before.ChangesOutside({{kTrack + 20, 8}}).empty());
  }
}

}  // namespace track_sets_test
