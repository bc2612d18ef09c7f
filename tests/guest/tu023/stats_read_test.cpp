// The Title Update's read side of the rated leaderboards, on synthetic memory in image B: the ratings and slot
// records at the Title Update's places and strides, the validity rule on the deviation, the rule-set word's
// stop, and the read result's byte that asks for a fresh rating holding the player's id.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <cstdint>
#include <limits>
#include <memory>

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
                   kSyncLocalB = 0x823BF808u, kSlotResetB = 0x823BD160u;
constexpr uint32_t kPlayer = 0x50000000u, kResult = 0x50000100u, kRow = 0x50000200u, kColumns = 0x50000300u;
constexpr uint32_t kSlot = 3;
constexpr float kDefaultMean = 25.0f, kDefaultDeviation = 8.25f;

class StatsReadTest : public GuestTest {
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

 private:
  std::unique_ptr<ImageScope> scope_;
};

// The valid word follows the deviation against the floor; the release would set it in every case.
TEST_F(StatsReadTest, ARatingIsValidOnlyWithADeviationAboveTheFloor) {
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
TEST_F(StatsReadTest, TheSlotRecordAndTheRuleSetWordAtTheTitleUpdatesPlaces) {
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
TEST_F(StatsReadTest, AReadFillsTheRatingOfTheSlotAndView) {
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
TEST_F(StatsReadTest, TheFreshByteResetsTheRatingAndTheSlotRecordWithThePlayersId) {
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

}  // namespace
