// The Title Update's rated leaderboards, on synthetic memory in image B: the ratings and slot records at the
// Title Update's places and strides, the validity rule on the deviation, the rule-set word's stop, the read
// result's byte that asks for a fresh rating holding the player's id; the write guard, and the local copy of a
// rating with the player's id and the local slot record.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "guest/core/image.h"
#include "guest/game/lobby/routines.h"
#include "guest/tu023/lobby/routines.h"
#include "tests/support/guest_fixture.h"

namespace {

using pugil::testing::GuestTest;
using pugil::testing::ImageScope;

constexpr uint32_t kRatingsB = 0x83C31C60u, kSlotRecordsB = 0x83C23DC8u, kRuleSetB = 0x83C32484u;
constexpr uint32_t kFloorB = 0x82059EB4u;
// Image B places of the callees.
constexpr uint32_t kIsValidB = 0x8241ED20u, kGetSlotB = 0x8241ECF0u, kDefaultsB = 0x8242B548u,
                   kFloorZeroB = 0x8242B720u, kToShownB = 0x823BDA20u, kIdPtrB = 0x82420840u,
                   kSyncLocalB = 0x823BF808u, kSlotResetB = 0x823BD160u, kBeginWriteB = 0x82420EC8u,
                   kQueueB = 0x82420F78u, kWriteB = 0x8242B3A8u, kFindB = 0x82422298u, kStoreByKindB = 0x823C16D8u,
                   kIsLocalB = 0x82424590u, kMemcpyB = 0x839FFBC0u, kPairUpdateB = 0x8242B740u,
                   kInLobbyB = 0x823C27A8u, kCopyRowB = 0x823DA838u, kBuildEntriesB = 0x823DA798u;
constexpr uint32_t kOnlineRecordsB = 0x83C222C8u, kOfflineRecordsB = 0x83C23690u;
constexpr uint32_t kLocalViewsB = 0x83C31B80u, kLocalSlotStatsB = 0x83C23B60u, kPrecision = 0x82008554u;
constexpr uint32_t kPlayer = 0x50000000u, kResult = 0x50000100u, kRow = 0x50000200u, kColumns = 0x50000300u;
constexpr uint32_t kSlot = 3;
constexpr float kDefaultMean = 25.0f, kDefaultDeviation = 8.25f;

class RatedStatsTest : public GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    scope_ = std::make_unique<ImageScope>(guest::Image::TitleUpdate023);
    InstallTable(guest::routine_lists::tu023_lobby_image_b);
    // The local-copy step and the slot record's reset are the Title Update's own routines of other areas.
    static const guest::CodeRelocation kMoved[] = {
        {guest::addr::LobbySlotRecord_ClearStats, guest::addr::LobbySlotRecord_ClearStats + 4,
         int32_t(kSlotResetB - guest::addr::LobbySlotRecord_ClearStats)},
        {guest::addr::RatingCache_Exchange, guest::addr::RatingCache_Exchange + 4,
         int32_t(kSyncLocalB - guest::addr::RatingCache_Exchange)}};
    guest::SetCodeRelocations({kMoved, 2});
    Stub(kIsValidB, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = c.r3.u32 == kPlayer ? 1 : 0; });
    Stub(kGetSlotB, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = kSlot; });
    Stub(kDefaultsB, [](vela::PPCContext& c, uint8_t* m) {
      vela::StoreFloat(m, c.r3.u32, kDefaultMean);
      vela::StoreFloat(m, c.r4.u32, kDefaultDeviation);
    });
    Stub(kFloorZeroB, [](vela::PPCContext& c, uint8_t*) { c.f1.f64 = c.f1.f64 - 3.0 * c.f2.f64; });
    Stub(kToShownB, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = uint32_t(int32_t(c.f1.f64 * 10.0)); });
    Stub(kIdPtrB, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = c.r3.u32 + 8; });
    Stub(kSyncLocalB);
    Stub(kSlotResetB);
    Stub(kBeginWriteB, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 0; });
    Stub(kQueueB, [this](vela::PPCContext& c, uint8_t*) { queued_.push_back(U32(c.r3.u32)); });
    Stub(kWriteB);
    Stub(kFindB, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = kPlayer; });
    Stub(kStoreByKindB);
    Stub(kIsLocalB, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = c.r3.u32 == kPlayer && local_ ? 1 : 0; });
    StubMemoryCopy(kMemcpyB);
    // The pair update: the first mean up by 1, the second by 2, both deviations halved.
    Stub(kPairUpdateB, [](vela::PPCContext& c, uint8_t* m) {
      for (uint32_t i = 0; i < 2; ++i) {
        vela::StoreFloat(m, c.r3.u32 + 4 * i, vela::LoadFloat(m, c.r3.u32 + 4 * i) + float(i + 1));
        vela::StoreFloat(m, c.r4.u32 + 4 * i, vela::LoadFloat(m, c.r4.u32 + 4 * i) / 2.0f);
      }
    });
    Stub(kCopyRowB);
    Stub(kBuildEntriesB);
    Stub(kInLobbyB, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = in_lobby_ ? 1 : 0; });
    PutFloat(kPrecision, 100.0f);
    PutFloat(kFloorB, 0.0f);
    PutU64(kPlayer + 8, 0x0009000012345678ull);
    PutU32(kRuleSetB, 1);
  }
  void TearDown() override {
    scope_.reset();
    GuestTest::TearDown();
  }
  static uint32_t Rating(uint32_t slot, uint32_t index) { return kRatingsB + 160 * slot + 40 * index; }
  static uint32_t SlotRecord(uint32_t slot) { return kSlotRecordsB + 616 * slot; }

  // A ranked row with the given columns: (id, 8-byte value).
  void Row(std::initializer_list<std::pair<uint16_t, uint64_t>> columns) {
    PutU32(kRow + 8, 7);
    PutU32(kRow + 40, uint32_t(columns.size()));
    PutU32(kRow + 44, kColumns);
    uint32_t i = 0;
    for (const auto& [id, value] : columns) {
      PutU16(kColumns + 24 * i, id);
      PutU64(kColumns + 24 * i + 16, value);
      ++i;
    }
  }
  static uint64_t Bits(double d) {
    uint64_t b;
    std::memcpy(&b, &d, sizeof b);
    return b;
  }
  void Apply(uint32_t rating) { CallWith(guest::addr_b::StatsRow_Apply, {rating, kRow, kSlot}); }
  // A rating: valid word, shown rating, mean, deviation, the two counters.
  void PutRating(uint32_t at, uint32_t valid, int32_t shown, float deviation, uint32_t wins, uint32_t losses) {
    PutU32(at, valid);
    PutU32(at + 4, uint32_t(shown));
    PutFloat(at + 8, 20.0f);
    PutFloat(at + 12, deviation);
    PutU32(at + 16, wins);
    PutU32(at + 20, losses);
  }
  void Write(uint32_t rating, uint32_t winner) {
    CallWith(guest::addr_b::StatsWrite_Player, {kPlayer + 8, 2, rating, winner, kSlot});
  }

  std::vector<uint32_t> queued_;  // the property ids queued
  bool local_ = true;
  bool in_lobby_ = true;

 private:
  std::unique_ptr<ImageScope> scope_;
};

// The valid word follows the deviation against the floor; the release would set it in every case.
TEST_F(RatedStatsTest, ARatingIsValidOnlyWithADeviationAboveTheFloor) {
  struct Case {
    double deviation;
    uint32_t valid;
  };
  const Case cases[] = {
      {2.5, 1}, {1e-30, 1}, {0.0, 0}, {-1.0, 0}, {std::numeric_limits<double>::quiet_NaN(), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.deviation);
    const uint32_t rating = Rating(kSlot, 2);
    PutU32(rating, 0xFFFFFFFFu);
    Row({{3, Bits(30.0)}, {4, Bits(c.deviation)}, {1, 0x11}, {2, 0x22}});
    Apply(rating);
    EXPECT_EQ(U32(rating), c.valid);
    EXPECT_EQ(Float(rating + 8), 30.0f);
    EXPECT_EQ(U32(rating + 16), 0x11u);
    EXPECT_EQ(U32(rating + 20), 0x22u);
  }
  // A row without data keeps the default deviation, which is above the floor.
  PutU32(kRow + 8, 0);
  Apply(Rating(0, 0));
  EXPECT_EQ(U32(Rating(0, 0)), 1u);
  EXPECT_EQ(Float(Rating(0, 0) + 12), kDefaultDeviation);
}

// The slot record of the row's slot lies at the Title Update's stride; its fields below +0x1BC keep their
// offsets. The rule-set word at its Title Update place stops the row before the rating is stored.
TEST_F(RatedStatsTest, TheSlotRecordAndTheRuleSetWordAtTheTitleUpdatesPlaces) {
  Row({{5, 0x0000000A0000000Bull}, {38, 0x0001000200000003ull}});
  const uint32_t rating = Rating(kSlot, 1);
  Apply(rating);
  const uint32_t record = SlotRecord(kSlot);
  EXPECT_EQ(U8(record + 1), 1u);
  EXPECT_EQ(U32(record + 0x14), 0xAu);
  EXPECT_EQ(U32(record + 0x58), 0xBu);
  EXPECT_EQ(U32(record + 0x178 + 64), 1u);
  EXPECT_EQ(U32(record + 0xAC + 64), 2u);
  EXPECT_EQ(U32(record + 0x134 + 64), 3u);
  EXPECT_EQ(U32(rating), 1u);

  PutU32(rating, 0x5A5A5A5Au);
  PutU32(kRuleSetB, 2);
  Apply(rating);
  EXPECT_EQ(U32(rating), 0x5A5A5A5Au);
  EXPECT_EQ(U32(rating + 16), 0u);
}

// A completed read fills the rating of the player's slot and the view's index, then hands it to the local
// copy; an invalid player changes nothing.
TEST_F(RatedStatsTest, AReadFillsTheRatingOfTheSlotAndView) {
  struct Case {
    uint32_t view;
    uint32_t index;
  };
  for (const Case& c : {Case{4, 0}, Case{2, 1}, Case{3, 2}, Case{1, 3}, Case{5, 1}, Case{0, 1}}) {
    SCOPED_TRACE(c.view);
    ClearCalls();
    PutWords(kResult, {3, 0, 0, kRow, c.view, 0, kPlayer, 0});
    Row({{4, Bits(1.0)}});
    CallWith(guest::addr_b::StatsRead_Complete, {kResult});
    EXPECT_EQ(U32(Rating(kSlot, c.index)), 1u);
    EXPECT_EQ(Float(Rating(kSlot, c.index) + 12), 1.0f);
    const auto sync = CallsTo(kSyncLocalB);
    ASSERT_EQ(sync.size(), 1u);
    EXPECT_EQ(sync[0].r[0], c.index);
    EXPECT_EQ(sync[0].r[1], Rating(kSlot, c.index));
    EXPECT_EQ(sync[0].r[2], kPlayer);
    EXPECT_TRUE(CallsTo(kSlotResetB).empty());
    PutU32(Rating(kSlot, c.index), 0);
  }
  ClearCalls();
  PutU32(kResult + 24, kPlayer + 0x40);
  const auto before = Snapshot();
  CallWith(guest::addr_b::StatsRead_Complete, {kResult});
  EXPECT_TRUE(CallsTo(kSyncLocalB).empty());
  EXPECT_TRUE(before.ChangesOutside({{kStackTop - kStackSize, kStackSize}}).empty());
}

// The read result's byte +28 gives a fresh rating (defaults, valid, the player's id at +32) and a reset slot
// record holding the id, without applying the row.
TEST_F(RatedStatsTest, TheFreshByteResetsTheRatingAndTheSlotRecordWithThePlayersId) {
  const uint32_t rating = Rating(kSlot, 3);
  vela::GuestFill(base(), rating, 0xCD, 40);
  PutWords(kResult, {3, 0, 0, kRow, 1, 0, kPlayer, 0x01000000u});
  Row({{4, Bits(0.0)}, {1, 9}});
  CallWith(guest::addr_b::StatsRead_Complete, {kResult});
  EXPECT_EQ(U32(rating), 1u);
  EXPECT_EQ(U32(rating + 4), 0u);
  EXPECT_EQ(Float(rating + 8), kDefaultMean);
  EXPECT_EQ(Float(rating + 12), kDefaultDeviation);
  EXPECT_EQ(U32(rating + 16), 0u);
  EXPECT_EQ(U32(rating + 24), 0u);
  EXPECT_EQ(U64(rating + 32), 0x0009000012345678ull);
  const auto reset = CallsTo(kSlotResetB);
  ASSERT_EQ(reset.size(), 1u);
  EXPECT_EQ(reset[0].r[0], SlotRecord(kSlot));
  EXPECT_EQ(U8(SlotRecord(kSlot) + 1), 1u);
  EXPECT_EQ(U64(SlotRecord(kSlot) + 0x260), 0x0009000012345678ull);
  EXPECT_EQ(CallsTo(kSyncLocalB).size(), 1u);
}

// The guard: a rating that is not valid, has a deviation not above the floor, or has won with a shown rating
// of 0 or below writes nothing and keeps its counters; the release would write every one.
TEST_F(RatedStatsTest, OnlyAValidRatingIsWritten) {
  struct Case {
    uint32_t valid;
    int32_t shown;
    float deviation;
    uint32_t wins;
    bool written;
  };
  const Case cases[] = {
      {1, 5, 2.0f, 3, true},
      {1, 0, 2.0f, 0, true},
      {1, -4, 2.0f, 0, true},
      {0, 5, 2.0f, 3, false},
      {1, 5, 0.0f, 3, false},
      {1, 5, std::numeric_limits<float>::quiet_NaN(), 3, false},
      {1, 0, 2.0f, 1, false},
      {1, -4, 2.0f, 1, false},
  };
  const uint32_t rating = Rating(kSlot, 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.valid << " " << c.shown << " " << c.deviation << " " << c.wins);
    ClearCalls();
    queued_.clear();
    PutRating(rating, c.valid, c.shown, c.deviation, c.wins, 7);
    Write(rating, kSlot);
    if (c.written) {
      EXPECT_EQ(U32(rating + 16), c.wins + 1);
      EXPECT_EQ(U32(rating + 20), 7u);
      ASSERT_EQ(queued_.size(), 47u);
      EXPECT_EQ(CallsTo(kWriteB).size(), 1u);
      const auto stored = CallsTo(kStoreByKindB);
      ASSERT_EQ(stored.size(), 1u);
      EXPECT_EQ(stored[0].r[0], kPlayer);
      EXPECT_EQ(stored[0].r[1], 2u);
      EXPECT_EQ(stored[0].r[2], rating);
      EXPECT_EQ(stored[0].r[3], kSlot);
    } else {
      EXPECT_EQ(U32(rating + 16), c.wins);
      EXPECT_TRUE(Calls().empty());
    }
  }
}

// The properties come from the slot record at the Title Update's stride; a lost match raises the second counter.
TEST_F(RatedStatsTest, TheWrittenRowReadsTheSlotRecordAtTheTitleUpdatesStride) {
  const uint32_t rating = Rating(kSlot, 0);
  PutRating(rating, 1, 3, 2.0f, 0, 0);
  const uint32_t record = SlotRecord(kSlot);
  PutU32(record + 0x14 + 4 * 16, 0x12u);
  PutU32(record + 0x58 + 4 * 16, 0x34u);
  PutU32(record + 0x130, 0x99u);
  std::vector<std::vector<uint32_t>> properties;
  Stub(kQueueB, [&](vela::PPCContext& c, uint8_t*) {
    properties.push_back({U32(c.r3.u32), U8(c.r3.u32 + 8), U32(c.r3.u32 + 16), U32(c.r3.u32 + 20)});
  });
  Write(rating, kSlot + 1);
  EXPECT_EQ(U32(rating + 16), 0u);
  EXPECT_EQ(U32(rating + 20), 1u);
  ASSERT_EQ(properties.size(), 47u);
  EXPECT_EQ(properties[3], (std::vector<uint32_t>{0x20000001u, 2, 0, 0}));
  EXPECT_EQ(properties[4], (std::vector<uint32_t>{0x20000002u, 2, 0, 1}));
  EXPECT_EQ(properties[21], (std::vector<uint32_t>{0x20000065u + 16, 2, 0x12u, 0x34u}));
  EXPECT_EQ(properties[46][0], 0x1000008Eu);
  EXPECT_EQ(properties[46][2], 0x99u);
}

// The local copy: for a local player the loaded slot record goes to the local slot record, the player's id
// into the rating at +32, and the 40 bytes into the view's 56-byte local record from +16.
TEST_F(RatedStatsTest, TheLocalCopyKeepsTheIdAndTheLocalSlotRecord) {
  const uint32_t rating = Rating(kSlot, 2);
  for (uint32_t i = 0; i < 32; i += 4) PutU32(rating + i, 0xA0000000u + i);
  const uint32_t record = SlotRecord(kSlot);
  PutU8(record + 1, 1);
  PutU32(record + 0x200, 0x77u);
  for (const uint32_t index : {0u, 3u}) {
    SCOPED_TRACE(index);
    CallWith(guest::addr_b::StatsSummary_StoreLocal, {index, rating, kPlayer});
    EXPECT_EQ(U64(rating + 32), 0x0009000012345678ull);
    const uint32_t local = kLocalViewsB + 56 * index;
    EXPECT_EQ(Bytes(local + 16, 40), Bytes(rating, 40));
    EXPECT_EQ(U32(local), 0u);
    EXPECT_EQ(U32(kLocalSlotStatsB + 0x200), 0x77u);
    EXPECT_EQ(U8(kLocalSlotStatsB + 1), 1u);
  }

  // Not loaded: the local slot record stays as it was, the rating is still stored.
  PutU8(record + 1, 0);
  PutU32(record + 0x200, 0x88u);
  PutU32(rating + 20, 0x55u);
  CallWith(guest::addr_b::StatsSummary_StoreLocal, {1, rating, kPlayer});
  EXPECT_EQ(U32(kLocalSlotStatsB + 0x200), 0x77u);
  EXPECT_EQ(U32(kLocalViewsB + 56 + 16 + 20), 0x55u);

  // A remote player changes nothing.
  local_ = false;
  PutU32(rating + 20, 0x66u);
  const auto before = Snapshot();
  CallWith(guest::addr_b::StatsSummary_StoreLocal, {1, rating, kPlayer});
  EXPECT_TRUE(before.ChangesOutside({{kStackTop - kStackSize, kStackSize}}).empty());
}

// The update runs only with exactly two valid ratings of the view, in slot order; the winner's position in the
// pair is 0 when the winner is not in it.
TEST_F(RatedStatsTest, TheRatingUpdateNeedsExactlyTwoValidRatings) {
  struct Case {
    std::vector<uint32_t> valid;
    uint32_t winner;
    bool updated;
    uint32_t position;
  };
  const Case cases[] = {
      {{3, 6}, 6, true, 1},
      {{3, 6}, 3, true, 0},
      {{0, 7}, 5, true, 0},
      {{2}, 2, false, 0},
      {{}, 0, false, 0},
      {{1, 4, 5}, 4, false, 0},
  };
  constexpr uint32_t kView = 2;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.valid.size());
    ClearCalls();
    for (uint32_t s = 0; s < 8; ++s) PutRating(Rating(s, kView), 0, 77, 4.0f, 0, 0);
    for (const uint32_t s : c.valid) {
      PutRating(Rating(s, kView), 1, 77, 4.0f, 0, 0);
      PutFloat(Rating(s, kView) + 8, 10.0f + float(s));
    }
    CallWith(guest::addr_b::StatsRating_UpdateView, {kView, c.winner});
    const auto pair = CallsTo(kPairUpdateB);
    if (!c.updated) {
      EXPECT_TRUE(pair.empty());
      for (const uint32_t s : c.valid) {
        EXPECT_EQ(Float(Rating(s, kView) + 8), 10.0f + float(s));
        EXPECT_EQ(U32(Rating(s, kView) + 4), 77u);
      }
      continue;
    }
    ASSERT_EQ(pair.size(), 1u);
    EXPECT_EQ(pair[0].r[2], c.position);
    for (uint32_t m = 0; m < 2; ++m) {
      const uint32_t at = Rating(c.valid[m], kView);
      const float mean = 10.0f + float(c.valid[m]) + float(m + 1);
      EXPECT_EQ(Float(at + 8), mean);
      EXPECT_EQ(Float(at + 12), 2.0f);
      EXPECT_EQ(U32(at + 4), uint32_t(int32_t((mean - 6.0f) * 10.0f)));
    }
  }
}

// The readers of a position's record: lobby entries 0 to 7 in a lobby, sides 0 and 1 outside, at the Title
// Update's tables and stride; any other position gives the refusal.
TEST_F(RatedStatsTest, TheRecordReadersStepByTheLargerRecord) {
  for (uint32_t i = 0; i < 8; ++i) {
    PutU32(kOnlineRecordsB + 616 * i + 8, 0x800 + i);
    PutU32(kOnlineRecordsB + 616 * i + 16, 0x1600 + i);
  }
  for (uint32_t i = 0; i < 2; ++i) {
    PutU32(kOfflineRecordsB + 616 * i + 8, 0x900 + i);
    PutU32(kOfflineRecordsB + 616 * i + 16, 0x1900 + i);
  }
  struct Case {
    bool in_lobby;
    int32_t position;
    uint32_t word8;
    uint32_t word16;
  };
  const Case cases[] = {
      {true, 0, 0x800, 0x1600},        {true, 7, 0x807, 0x1607},  {true, 8, 0xFFFFFFFFu, 0},
      {true, -1, 0xFFFFFFFFu, 0},      {false, 1, 0x901, 0x1901}, {false, 2, 0xFFFFFFFFu, 0},
      {false, -1, 0xFFFFFFFFu, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.in_lobby << " " << c.position);
    in_lobby_ = c.in_lobby;
    EXPECT_EQ(CallWith(guest::addr_b::SlotStats_GetWord8, {uint64_t(int64_t(c.position))}), c.word8);
    EXPECT_EQ(CallWith(guest::addr_b::SlotStats_GetWord16, {uint64_t(int64_t(c.position))}), c.word16);
  }
}

// The page holds at most eight rows, and the read's view keeps the clamped count; the answer is the rank of
// the read's first row.
TEST_F(RatedStatsTest, TheLeaderboardPageHoldsAtMostEightRows) {
  constexpr uint32_t kPage = 0x50010000u, kRows = 0x50020000u;
  struct Case {
    uint32_t returned;
    uint32_t copied;
  };
  for (const Case& c : {Case{12, 8}, Case{8, 8}, Case{3, 3}, Case{0, 0}, Case{0xFFFFFFFFu, 8}}) {
    SCOPED_TRACE(c.returned);
    ClearCalls();
    PutWords(kResult, {2, 40, c.returned, kRows});
    PutU32(kRows + 8, 17);
    EXPECT_EQ(CallWith(guest::addr_b::LeaderboardPage_CopyView, {kPage, kResult}), 17u);
    EXPECT_EQ(U32(kResult + 8), c.copied);
    EXPECT_EQ(U32(kPage + 0x180), c.copied);
    EXPECT_EQ(U32(kPage + 0x194), 40u);
    const auto copies = CallsTo(kCopyRowB);
    ASSERT_EQ(copies.size(), c.copied);
    for (uint32_t i = 0; i < c.copied; ++i) {
      EXPECT_EQ(copies[i].r[0], kPage);
      EXPECT_EQ(copies[i].r[1], kPage + 48 * i);
      EXPECT_EQ(copies[i].r[2], kRows + 48 * i);
    }
    EXPECT_EQ(CallsTo(kBuildEntriesB).size(), 1u);
  }
}

}  // namespace
