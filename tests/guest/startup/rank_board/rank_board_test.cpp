// The rank board on a synthetic board record, with the online layer's reads and the row copier and
// formatter stubbed.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "guest/startup/rank_board/routines.h"
#include "tests/support/guest_fixture.h"

namespace {

namespace addr = guest::addr;
using pugil::testing::GuestTest;

// Drives the rank board through guest calls and checks the record they leave at kBoard. The record
// starts with eight 48-byte rows, followed by the row count at 384, the first rank shown at 388,
// the read-pending byte at 400, the total at 404, the selected row at 408 and the text pointers
// from 412. Opening a view issues a read, Fill takes in its result, and paging moves the first
// rank within the total.
constexpr uint32_t kBoard = 0x83C25540u, kView = 0x40000000u;

class RankBoardTest : public GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    InstallTable(guest::routine_lists::startup_rank_board);
    for (const uint32_t t : {addr::StatsRow_Copy, addr::StatsRow_FormatTexts, addr::Lobby_RequestStatsRead,
                             addr::Lobby_AbandonRequest}) {
      Stub(t);
    }
    Stub(addr::Live_ShowGamerCard, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 0; });
    // The view id and the two column numbers sit in guest memory behind r3, so they are copied out
    // while the call is being made.
    Stub(addr::Lobby_RequestStatsRead, [this](vela::PPCContext& c, uint8_t* b) {
      view_id_ = vela::Load32(b, c.r3.u32);
      columns_ = {vela::Load16(b, vela::Load32(b, c.r3.u32 + 8)), vela::Load16(b, vela::Load32(b, c.r3.u32 + 8) + 2)};
    });
    Call(addr::RankBoard_Construct, {kBoard});
  }
  // The log is emptied on each use, so CallsTo afterwards shows only what this one routine called.
  uint32_t Call(uint32_t routine, std::vector<uint64_t> args) {
    ClearCalls();
    ctx().r1.u64 = kStackTop;
    for (size_t i = 0; i < args.size(); ++i) ctx().gpr(3 + int(i)).u64 = args[i];
    CallGuest(routine);
    return ctx().r3.u32;
  }
  uint32_t view_id_ = 0;
  std::vector<uint16_t> columns_;
};

TEST_F(RankBoardTest, ConstructionPointsTheTextsAndEmptiesTheBoard) {
  EXPECT_EQ(U32(kBoard + 412), kBoard + 572);
  // Forty pointers fill 412 to 571, and the 21-byte texts they point to start right behind them at
  // 572.
  EXPECT_EQ(U32(kBoard + 412 + 4 * 39), kBoard + 572 + 21 * 39);
  EXPECT_EQ(U8(kBoard + 401), 1u);
  EXPECT_EQ(U32(kBoard + 408), 0xFFFFFFFFu);
}

TEST_F(RankBoardTest, OpeningAViewReadsItsColumnsByRank) {
  // Indexed by selector - 1, so selector 1 opens view 4 and selector 4 opens view 1.
  const uint32_t views[] = {4, 2, 3, 1};
  for (uint32_t selector = 1; selector <= 4; ++selector) {
    Call(addr::RankBoard_Open, {kBoard, selector, 7});
    ASSERT_EQ(CallsTo(addr::Lobby_RequestStatsRead).size(), 1u);
    const auto read = CallsTo(addr::Lobby_RequestStatsRead)[0];
    EXPECT_EQ(view_id_, views[selector - 1]);
    EXPECT_EQ(columns_, (std::vector<uint16_t>{1, 2}));
    EXPECT_EQ(read.r4(), 1u);
    EXPECT_EQ(read.r5(), 7u);
    EXPECT_EQ(read.r6(), 1u);
    // The array starts at r3, so entry 4 is r7, and 8 is the number of rows on a page.
    EXPECT_EQ(uint32_t(read.r[4]), 8u);
    EXPECT_EQ(U8(kBoard + 400), 1u);
    EXPECT_EQ(CallsTo(addr::Lobby_AbandonRequest).size(), selector == 1 ? 0u : 1u) << "the old read is abandoned";
  }
  // The read left pending by the loop is dropped even though selector 5 starts no new one.
  Call(addr::RankBoard_Request, {kBoard, 5, 1, 0});
  EXPECT_TRUE(CallsTo(addr::Lobby_RequestStatsRead).empty()) << "no such view";
  EXPECT_EQ(U8(kBoard + 400), 0u);
}

TEST_F(RankBoardTest, PagingDownAndUp) {
  Call(addr::RankBoard_Open, {kBoard, 1, 0});
  PutU32(kBoard + 404, 20);
  PutU32(kBoard + 408, 3);
  EXPECT_EQ(Call(addr::RankBoard_PageDown, {kBoard}), 1u);
  // The first rank moves from 1 to 9, and the selection is dropped with the old page.
  EXPECT_EQ(U32(kBoard + 388), 9u);
  EXPECT_EQ(U32(kBoard + 408), 0xFFFFFFFFu);
  EXPECT_EQ(Call(addr::RankBoard_PageDown, {kBoard}), 1u);
  // A full step would reach 17, but the last full page of 20 starts at 20 - 8 + 1 = 13. At 13 the
  // next call returns 0.
  EXPECT_EQ(U32(kBoard + 388), 13u);
  EXPECT_EQ(Call(addr::RankBoard_PageDown, {kBoard}), 0u);
  PutU32(kBoard + 384, 8);
  EXPECT_EQ(Call(addr::RankBoard_VisibleRows, {kBoard}), 8u);
  // From 5 a full step back would give -3, so the first rank stops at 1.
  for (const auto& [from, to] : {std::pair{9u, 1u}, std::pair{5u, 1u}, std::pair{13u, 5u}}) {
    PutU32(kBoard + 388, from);
    EXPECT_EQ(Call(addr::RankBoard_PageUp, {kBoard}), 1u);
    EXPECT_EQ(U32(kBoard + 388), to);
  }
  PutU32(kBoard + 388, 1);
  EXPECT_EQ(Call(addr::RankBoard_PageUp, {kBoard}), 0u);
  PutU32(kBoard + 404, 8);
  EXPECT_EQ(Call(addr::RankBoard_PageDown, {kBoard}), 0u);
  PutU32(kBoard + 404, 10);
  // Ranks 9 and 10 are all that is left of a total of 10, so two rows are visible although the row
  // count is still 8.
  PutU32(kBoard + 388, 9);
  EXPECT_EQ(Call(addr::RankBoard_VisibleRows, {kBoard}), 2u);
  PutU32(kBoard + 384, 0);
  EXPECT_EQ(Call(addr::RankBoard_VisibleRows, {kBoard}), 0u);
}

TEST_F(RankBoardTest, AReadFillsAtMostEightRows) {
  PutU32(kView + 4, 50);
  // The view offers twelve rows but the board has space for eight. The total of 50 is stored
  // uncapped, since paging depends on it.
  PutU32(kView + 8, 12);
  PutU32(kView + 12, 0x41000000u);
  Call(addr::RankBoard_Fill, {kBoard, kView});
  EXPECT_EQ(U32(kBoard + 404), 50u);
  EXPECT_EQ(U32(kBoard + 384), 8u);
  const auto copies = CallsTo(addr::StatsRow_Copy);
  ASSERT_EQ(copies.size(), 8u);
  EXPECT_EQ(copies[7].r4(), kBoard + 48 * 7);
  EXPECT_EQ(copies[7].r5(), 0x41000000u + 48 * 7);
  const auto texts = CallsTo(addr::StatsRow_FormatTexts);
  ASSERT_EQ(texts.size(), 8u);
  // Each row has five text pointers of four bytes, so row 1 starts 20 bytes into the table; eight
  // rows use all forty.
  EXPECT_EQ(texts[1].r4(), kBoard + 412 + 20);
}

TEST_F(RankBoardTest, AResetWithoutClearOnlyAbandonsTheRead) {
  Call(addr::RankBoard_Reset, {kBoard, 0});
  EXPECT_TRUE(CallsTo(addr::Lobby_AbandonRequest).empty());
  PutU8(kBoard + 400, 1);
  PutU32(kBoard + 404, 33);
  // The clear argument is read as a byte. 0x100 has a zero low byte, so the total of 33 stays
  // while the pending read is abandoned.
  Call(addr::RankBoard_Reset, {kBoard, 0x100});
  EXPECT_EQ(CallsTo(addr::Lobby_AbandonRequest).size(), 1u);
  EXPECT_EQ(U8(kBoard + 400), 0u);
  EXPECT_EQ(U32(kBoard + 404), 33u);
}

TEST_F(RankBoardTest, TheGamerCardOfARowsPlayer) {
  PutU64(kBoard + 48 * 2, 0x0009000012345678ull);
  EXPECT_EQ(Call(addr::RankBoard_ShowGamerCard, {kBoard, 2}), 0u);
  EXPECT_EQ(CallsTo(addr::Live_ShowGamerCard)[0].r[0], 0x0009000012345678ull);
  // A row past the page takes the id its number names after the rows.
  PutU64(kBoard + 48 * 8, 0x0009000087654321ull);
  Call(addr::RankBoard_ShowGamerCard, {kBoard, 8});
  ASSERT_EQ(CallsTo(addr::Live_ShowGamerCard).size(), 1u);
  EXPECT_EQ(CallsTo(addr::Live_ShowGamerCard)[0].r[0], 0x0009000087654321ull);
  // The comparison is signed: taken as unsigned, -3 would be 4294967293 and 2 would be the
  // smaller.
  EXPECT_EQ(Call(addr::Int_Min, {uint32_t(-3), 2}), uint32_t(-3));
}

}  // namespace
