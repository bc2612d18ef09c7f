// A leaderboard row decoded into the rating and slot records, and the rated view's properties written back
// after a match.
#include <bit>
#include <cmath>

#include "tests/guest/game/lobby/lobby_fixture.h"

namespace stats_rows_test {

using namespace game_lobby_test;

// kPrecision is the address of the factor used to round the mean and the deviation when they are
// written. SetUp leaves it alone, and the test of the written row fills it in.
constexpr uint32_t kTable = 0x83C318C8u, kShownScale = 0x82000E98u, kPrecision = 0x82008554u;
constexpr uint32_t kResult = 0x40680000u, kRow = 0x40681000u, kColumns = 0x40682000u;

// Four kinds of 28 bytes make up the 112 bytes of a slot. These tests also use the match counts
// that follow the deviation: wins at offset 16 and losses at 20.
uint32_t Rating(uint32_t slot, uint32_t kind) { return kTable + 112 * slot + 28 * kind; }

// The defaults are fixed at mean 25 and deviation 8, and the shown rating is (mean - 3 x
// deviation) x 10, floored at 0. Expected values can then be worked out by hand.
class StatsRowsTest : public LobbyTest {
 protected:
  void SetUp() override {
    LobbyTest::SetUp();
    Stub(addr::SkillRating_KeepFirstLocal);
    Stub(addr::SkillRating_GetDefaults, [](vela::PPCContext& c, uint8_t* b) {
      vela::StoreFloat(b, c.r3.u32, 25.0f);
      vela::StoreFloat(b, c.r4.u32, 8.0f);
    });
    Stub(addr::Float_SubScaledFloorZero,
         [](vela::PPCContext& c, uint8_t*) { c.f1.f64 = std::max(c.f1.f64 - 3 * c.f2.f64, 0.0); });
    PutFloat(kShownScale, 10.0f);
    Install(addr::RankedBoard_WriteRow, guest::RankedBoard_WriteRow);
    for (const uint32_t r : {addr::RankedMatch_CheckAchievements}) Stub(r);
    // The answer is read from found_ at the time of the call, so a test can add its player after
    // SetUp.
    Stub(addr::Lobby_FindPlayerById, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = found_; });
  }
  // A row of rank `rank` with the columns given as (id, value).
  void PutRow(uint32_t rank, const std::vector<std::pair<uint16_t, uint64_t>>& columns) {
    PutU32(kRow + 8, rank);
    PutU32(kRow + 40, uint32_t(columns.size()));
    PutU32(kRow + 44, kColumns);
    for (uint32_t i = 0; i < columns.size(); ++i) {
      PutU16(kColumns + 24 * i, columns[i].first);
      PutU8(kColumns + 24 * i + 8, 0xEE);  // the data type is not checked
      PutU64(kColumns + 24 * i + 16, columns[i].second);
    }
  }
  uint32_t found_ = 0;
};

TEST_F(StatsRowsTest, ResultStoredInTheRecordOfTheViewsKind) {
  Stub(addr::SkillRating_LoadStatsRow);
  const uint32_t p = AddPlayer(0, 6, 1);
  // The read result carries the row at 12, the view at 16 and the player at 24. The player decides
  // the slot, the view the kind.
  PutU32(kResult + 12, kRow);
  PutU32(kResult + 24, p);
  struct Case { uint32_t view, kind; };
  // Views 4, 2, 3 and 1 stand for kinds 0, 1, 2 and 3. Other views, here 9 and 0, fall back to
  // kind 1.
  for (const Case& c : {Case{4, 0}, Case{2, 1}, Case{3, 2}, Case{1, 3}, Case{9, 1}, Case{0, 1}}) {
    PutU32(kResult + 16, c.view);
    Run(addr::StatsRead_StoreResult, {kResult});
    ASSERT_EQ(CallsTo(addr::SkillRating_LoadStatsRow).size(), 1u);
    const StubCall load = CallsTo(addr::SkillRating_LoadStatsRow)[0];
    EXPECT_EQ(load.r3(), Rating(6, c.kind)) << c.view;
    EXPECT_EQ(load.r4(), kRow);
    EXPECT_EQ(load.r5(), 6u);
    // The second routine gets the record that was just loaded, so the load has to come first.
    const StubCall keep = CallsTo(addr::SkillRating_KeepFirstLocal)[0];
    EXPECT_EQ(keep.r3(), c.kind);
    EXPECT_EQ(keep.r4(), Rating(6, c.kind));
    EXPECT_EQ(keep.r5(), p);
  }
  PutU32(kResult + 24, 0);
  const auto before = Snapshot();
  Run(addr::StatsRead_StoreResult, {kResult});
  EXPECT_TRUE(CallsTo(addr::SkillRating_LoadStatsRow).empty()) << "an invalid player";
  EXPECT_TRUE(before.ChangesOutside({{kStackLow, 0x1000u}}).empty());
}

TEST_F(StatsRowsTest, RowColumnsDecodedIntoTheRecords) {
  const uint32_t record = Rating(2, 1), slot = SlotRecord(2);
  // An old win count shows that the row's value replaces it and is not added to it.
  PutU32(record + 16, 77);
  PutU32(slot + 240 + 4, 0x1234);  // statistic 2 of fighter 1 has no column
  // Columns 1 and 2 use the low 32 bits, so the ones in the upper half are dropped and 9 remains.
  // Columns 3 and 4 hold doubles. Columns 5 to 21 give fighters 0 to 16 two words each. Columns 22
  // to 38 pack three numbers for the same fighters: 16 bits, 16 bits and 32 bits. Columns 39 to 46
  // use the upper word.
  PutRow(1, {{1, 0xFFFFFFFF00000009ull}, {2, 4}, {3, std::bit_cast<uint64_t>(40.25)},
             {4, std::bit_cast<uint64_t>(5.0)}, {5, 0x0000000500000007ull}, {21, 0x0000000200000003ull},
             {22, 0x0001000200000003ull}, {38, 0xFFFFFFFFFFFFFFFFull}, {39, 0x0000002A00000000ull},
             {43, 0x0000000B00000000ull}, {46, 0x0000000C00000000ull}, {47, 0x99}, {0, 0x98}});
  Run(addr::SkillRating_LoadStatsRow, {record, kRow, 2});
  EXPECT_EQ(U32(record + 16), 9u);
  EXPECT_EQ(U32(record + 20), 4u);
  EXPECT_EQ(Float(record + 8), 40.25f);
  EXPECT_EQ(Float(record + 12), 5.0f);
  EXPECT_EQ(U32(record + 4), 252u);  // (40.25 - 15) x 10, truncated
  EXPECT_EQ(U32(record), 1u);
  EXPECT_EQ(U8(slot + 1), 1u);
  EXPECT_EQ(U32(slot + 20), 5u);
  EXPECT_EQ(U32(slot + 88), 7u);
  // Fighter 16 is the last of the 17, so its word lies 16 x 4 = 64 bytes into each array.
  EXPECT_EQ(U32(slot + 20 + 64), 2u);
  EXPECT_EQ(U32(slot + 88 + 64), 3u);
  EXPECT_EQ(U32(slot + 376), 1u);
  EXPECT_EQ(U32(slot + 172), 2u);
  EXPECT_EQ(U32(slot + 308), 3u);
  // The two 16-bit parts are widened without a sign: all ones become 65535, not -1.
  EXPECT_EQ(U32(slot + 376 + 64), 0xFFFFu);
  EXPECT_EQ(U32(slot + 172 + 64), 0xFFFFu);
  EXPECT_EQ(U32(slot + 308 + 64), 0xFFFFFFFFu);
  EXPECT_EQ(U32(slot + 240), 42u);
  // Column 43 is the fifth of its group and belongs to fighter 7, at 7 x 4 = 28 bytes. The group
  // covers only some of the fighters.
  EXPECT_EQ(U32(slot + 240 + 28), 11u);
  EXPECT_EQ(U32(slot + 240 + 64), 12u);
  EXPECT_EQ(U32(slot + 240 + 4), 0x1234u);
  // The defaults are fetched even for a ranked row, before its columns are read.
  EXPECT_EQ(Targets(Calls()), (std::vector<uint32_t>{addr::SkillRating_GetDefaults, addr::Float_SubScaledFloorZero}));
  EXPECT_EQ(U32(slot + 8), 0u) << "the slot's totals and wins are not touched";
}

TEST_F(StatsRowsTest, UnrankedRowGivesTheDefaultsAndAnOddRuleSetStops) {
  const uint32_t record = Rating(0, 0), slot = SlotRecord(0);
  PutU32(record + 16, 5);
  PutU32(slot + 20, 8);
  // Rank 0 means the player has no entry in the view. Column 1 would give 9 wins, but the count is
  // reset to 0.
  PutRow(0, {{1, 9}, {5, 0x0000000100000001ull}});
  Run(addr::SkillRating_LoadStatsRow, {record, kRow, 0});
  EXPECT_EQ(U32(record + 16), 0u);
  EXPECT_EQ(Float(record + 8), 25.0f);
  EXPECT_EQ(Float(record + 12), 8.0f);
  // (25 - 3 x 8) x 10 = 10, from the default mean and deviation.
  EXPECT_EQ(U32(record + 4), 10u);
  EXPECT_EQ(U32(record), 1u);
  EXPECT_EQ(U32(slot + 20), 8u) << "columns of an unranked row are not read";
  // A session rule set other than 0 and 1: the decoding stops at the first column.
  PutU32(kRankedMode, 2);
  // The valid word is cleared again because the first half of the test set it. It has to stay 0
  // when the decoding stops.
  PutU32(record, 0);
  PutFloat(record + 8, 1.0f);
  PutU32(record + 16, 5);
  PutRow(1, {{1, 9}});
  Run(addr::SkillRating_LoadStatsRow, {record, kRow, 0});
  // The old count of 5 is gone and the 9 of column 1 was not taken, so the count was reset before
  // the columns were read.
  EXPECT_EQ(U32(record + 16), 0u);
  EXPECT_EQ(U32(record), 0u);
  EXPECT_EQ(Float(record + 8), 1.0f);
  EXPECT_EQ(U8(slot + 1), 1u);
}

TEST_F(StatsRowsTest, RatedViewWrittenFromTheRatingAndTheSlotRecord) {
  std::vector<std::vector<uint8_t>> properties;
  // Each property is copied as it is queued, so its contents are kept for the checks after the
  // run.
  Stub(addr::Lobby_QueueStatsRecord, [&](vela::PPCContext& c, uint8_t*) { properties.push_back(Bytes(c.r3.u32, 24)); });
  PutFloat(kPrecision, 100.0f);
  constexpr uint32_t kId = 0x40690000u;
  const uint32_t rating = Rating(3, 2), slot = SlotRecord(3);
  // With a factor of 100 the mean becomes 2512.34, is cut to 2512 and goes out as about 25.12.
  PutFloat(rating + 8, 25.1234f);
  // Multiplied by 100 this is far beyond 32 bits, so the conversion has to stop at 2147483647.
  PutFloat(rating + 12, 1e12f);
  PutU32(rating + 4, uint32_t(-5));
  // Each of the six arrays starts from another base, so a value taken from the wrong array or
  // fighter shows up at once.
  for (uint32_t f = 0; f < 17; ++f) {
    PutU32(slot + 20 + 4 * f, f);
    PutU32(slot + 88 + 4 * f, 100 + f);
    PutU32(slot + 376 + 4 * f, 0x10000 + f);
    PutU32(slot + 172 + 4 * f, 0x20000 + f);
    PutU32(slot + 308 + 4 * f, 0x300 + f);
    PutU32(slot + 240 + 4 * f, 0x50 + f);
  }
  found_ = AddPlayer(0, 3, 1);
  struct Case { uint32_t winner; uint32_t wins, losses; };
  // The row belongs to slot 3, so winner 3 is a win and winner 1 a loss. The record is not reset
  // in between, which is why the second case still has one win.
  for (const Case& c : {Case{3, 1, 0}, Case{1, 1, 1}}) {
    properties.clear();
    Run(addr::RankedBoard_WriteRow, {kId, 3, rating, c.winner, 3});
    EXPECT_EQ(U32(rating + 16), c.wins);
    EXPECT_EQ(U32(rating + 20), c.losses);
    // 47 is 5 general properties, 17 with two words for each fighter, 17 with three packed numbers
    // and 8 for the fighters in stat2.
    ASSERT_EQ(properties.size(), 47u);
    const auto id = [&](uint32_t i) { return uint32_t(properties[i][0]) << 24 | uint32_t(properties[i][1]) << 16 |
                                             uint32_t(properties[i][2]) << 8 | properties[i][3]; };
    const auto value64 = [&](uint32_t i) {
      uint64_t v = 0;
      for (uint32_t k = 16; k < 24; ++k) v = v << 8 | properties[i][k];
      return v;
    };
    EXPECT_EQ(id(0), 0x30000006u);
    EXPECT_EQ(properties[0][8], 3u);
    // The expected value goes through float at both steps, as the written one does. A plain 25.12
    // as a double would differ in its last bits.
    EXPECT_EQ(std::bit_cast<double>(value64(0)), double(float(double(float(2512.0)) / 100.0)));
    EXPECT_EQ(id(1), 0x30000007u);
    EXPECT_EQ(std::bit_cast<double>(value64(1)), double(float(double(float(2147483647.0)) / 100.0))) << "saturated";
    EXPECT_EQ(id(2), 0x2000000Cu);
    // The shown rating is a signed 32-bit word and is widened with its sign, so -5 stays -5 in 64
    // bits.
    EXPECT_EQ(value64(2), uint64_t(-5));
    EXPECT_EQ(id(3), 0x20000001u);
    // These two hold the result of this match alone, 1 or 0, while the record keeps the running
    // totals.
    EXPECT_EQ(value64(3), c.winner == 3 ? 1u : 0u);
    EXPECT_EQ(value64(4), c.winner == 3 ? 0u : 1u);
    EXPECT_EQ(id(5 + 3), 0x20000068u);
    EXPECT_EQ(value64(5 + 3), (uint64_t(3) << 32) | 103);
    EXPECT_EQ(id(22 + 16), 0x20000086u);
    // For fighter 16 the stored 0x10010 and 0x20010 are cut to their low 16 bits, 16 each. The
    // third number, 0x310, keeps its 32 bits.
    EXPECT_EQ(value64(22 + 16), (uint64_t(16) << 48) | (uint64_t(16) << 32) | 0x310);
    // The same fighters that columns 39 to 46 of a read row belong to, in the same order.
    const uint32_t stat2[8] = {0, 3, 4, 5, 7, 9, 15, 16};
    for (uint32_t i = 0; i < 8; ++i) {
      EXPECT_EQ(id(39 + i), 0x10000087u + i);
      EXPECT_EQ(properties[39 + i][8], 1u);
      // Byte 19 is the low byte of the 32-bit value. That is enough because the largest value is
      // 0x60.
      EXPECT_EQ(uint32_t(properties[39 + i][19]), 0x50 + stat2[i]);
    }
    // The achievement check comes last, after the properties have been queued.
    EXPECT_EQ(Calls().back().target, addr::RankedMatch_CheckAchievements);
    EXPECT_EQ(Calls().back().r3(), found_);
    EXPECT_EQ(Calls().back().r4(), 3u);
    EXPECT_EQ(Calls().back().r5(), rating);
    EXPECT_EQ(Calls().back().r6(), 3u);
  }
  // A refused write only counts the match.
  view_result_ = 8;
  properties.clear();
  Run(addr::RankedBoard_WriteRow, {kId, 3, rating, 1, 3});
  EXPECT_EQ(U32(rating + 20), 2u);
  EXPECT_TRUE(properties.empty());
  EXPECT_EQ(Targets(Calls()), std::vector<uint32_t>{addr::Lobby_BeginStatsWrite});
}

}  // namespace stats_rows_test
