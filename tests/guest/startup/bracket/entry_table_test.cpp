// The bracket record board on synthetic statistics rows, with the online layer's reads and the formatter
// stubbed.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "guest/startup/bracket/routines.h"
#include "tests/support/guest_fixture.h"

namespace {

namespace addr = guest::addr;
using pugil::testing::GuestTest;

// Feeds synthetic statistics rows to the record board and checks what it stores, formats and
// answers. Open and the paging calls issue a read, whose specification the stub captures. Fill
// unpacks the result view into records, and the Sel queries then answer from the selected record.
// The board also holds its state beyond the records: record count at 3264, first row of the page
// at 3268, pending flag at 3276, total at 3280 and selection at 3284.
constexpr uint32_t kBoard = 0x83C25AD0u, kView = 0x40000000u, kRows = 0x40100000u, kColumns = 0x40200000u;

class EntryTableTest : public GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    InstallTable(guest::routine_lists::startup_bracket);
    Stub(addr::FormatString);
    Stub(addr::Lobby_AbandonRequest);
    // The specification is read inside the stub, while the guest memory it points to still holds
    // it. Column ids are 16 bits wide, so the last one lies at 2 * (count - 1).
    Stub(addr::Lobby_RequestStatsRead, [this](vela::PPCContext& c, uint8_t* b) {
      spec_view_ = vela::Load32(b, c.r3.u32);
      column_count_ = vela::Load32(b, c.r3.u32 + 4);
      last_column_ = vela::Load16(b, vela::Load32(b, c.r3.u32 + 8) + 2 * (column_count_ - 1));
    });
    // The board writes its texts through this pointer table, so it must be set up before a fill.
    // The 24 buffers of 32 bytes make three texts for each of eight records.
    for (uint32_t i = 0; i < 24; ++i) PutU32(kBoard + 3288 + 4 * i, kBoard + 3384 + 32 * i);
  }
  uint32_t Call(uint32_t routine, std::vector<uint64_t> args) {
    ClearCalls();
    ctx().r1.u64 = kStackTop;
    for (size_t i = 0; i < args.size(); ++i) ctx().gpr(3 + int(i)).u64 = args[i];
    CallGuest(routine);
    return ctx().r3.u32;
  }
  // Player ids need all 64 bits of r3, which Call cuts to 32.
  uint64_t Call64(uint32_t routine, std::vector<uint64_t> args) {
    Call(routine, args);
    return ctx().r3.u64;
  }
  // One result row with 31 columns: winners of nodes 0..14, values, ids, names.
  void MakeRow(uint32_t row, const std::vector<uint8_t>& winners) {
    // Columns are 24 bytes apart with the value at offset 16. Column 0 is the count, 1 and 2 the
    // winners, 3 to 10 the player ids, 11 to 14 two sets of node values and 15 to 30 the names.
    // Byte arrays hold eight nodes per column, so node 9 is byte 1 of the second column.
    PutU64(row + 16, 0x03050C140F1E0000ull);  // the date: 2010-5-12 20:15:30
    PutString(row + 24, "OwnerName");
    // Every row points to the same column block, so a later MakeRow overwrites the columns of
    // earlier rows.
    PutU32(row + 44, kColumns);
    PutU32(kColumns + 16, 6);  // column 0: the player count
    for (uint32_t k = 0; k < 16; ++k) PutU8(kColumns + 24 * (1 + k / 8) + 16 + k % 8, k < winners.size() ? winners[k] : 0xEE);
    for (uint32_t p = 0; p < 8; ++p) PutU64(kColumns + 24 * (3 + p) + 16, 0x1000000000000000ull + p);
    for (uint32_t k = 0; k < 16; ++k) {
      PutU8(kColumns + 24 * (11 + k / 8) + 16 + k % 8, uint8_t(100 + k));
      PutU8(kColumns + 24 * (13 + k / 8) + 16 + k % 8, uint8_t(200 + k));
    }
    for (uint32_t n = 0; n < 16; ++n) PutU64(kColumns + 24 * (15 + n) + 16, 0x4141414141414100ull + n);
  }
  uint32_t spec_view_ = 0, column_count_ = 0, last_column_ = 0;
};

TEST_F(EntryTableTest, AReadAsksForAllColumnsAndPages) {
  Call(addr::EntryTable_Open, {kBoard, 0x22});
  EXPECT_EQ(spec_view_, 0x22u);
  EXPECT_EQ(column_count_, 31u);
  EXPECT_EQ(last_column_, 31u);
  EXPECT_EQ(U8(kBoard + 3277), 1u);
  EXPECT_EQ(U8(kBoard + 3276), 1u);
  EXPECT_EQ(CallsTo(addr::Lobby_RequestStatsRead)[0].r6(), 1u);
  // A total of 20 leaves room for another page. Pages are eight rows long, so the first row goes
  // from 1 to 9 and back, and a further page up is refused with 0.
  PutU32(kBoard + 3280, 20);
  PutU32(kBoard + 3284, 5);
  EXPECT_EQ(Call(addr::EntryTable_PageDown, {kBoard}), 1u);
  EXPECT_EQ(U32(kBoard + 3268), 9u);
  EXPECT_EQ(CallsTo(addr::Lobby_AbandonRequest).size(), 1u);
  EXPECT_EQ(U32(kBoard + 3284), 5u) << "the selection stays";
  EXPECT_EQ(Call(addr::EntryTable_PageUp, {kBoard}), 1u);
  EXPECT_EQ(U32(kBoard + 3268), 1u);
  EXPECT_EQ(Call(addr::EntryTable_PageUp, {kBoard}), 0u);
}

TEST_F(EntryTableTest, RowsAreUnpackedIntoRecords) {
  // Each value is a player index and 255 means the node has no winner. Player 2 wins nodes 0, 1
  // and 3, player 5 wins nodes 2 and 5.
  const std::vector<uint8_t> winners = {2, 2, 5, 2, 1, 5, 4, 255, 255, 255, 255, 255, 255, 255, 255};
  MakeRow(kRows, winners);
  PutU32(kView + 4, 30);
  PutU32(kView + 8, 1);
  PutU32(kView + 12, kRows);
  Call(addr::EntryTable_Fill, {kBoard, kView});
  EXPECT_EQ(U32(kBoard + 3264), 1u);
  EXPECT_EQ(U32(kBoard + 3280), 30u);
  EXPECT_EQ(U64(kBoard + 8), 0x03050C140F1E0000ull);
  EXPECT_EQ(U32(kBoard + 208), 6u);
  for (uint32_t k = 0; k < 15; ++k) {
    EXPECT_EQ(U32(kBoard + 212 + 4 * k), winners[k]) << k;
    EXPECT_EQ(U32(kBoard + 272 + 4 * k), 100 + k);
    EXPECT_EQ(U32(kBoard + 332 + 4 * k), 200 + k);
  }
  // The winner words end at 272, where the first value array begins. Had the filler byte 0xEE been
  // stored, it would show here in place of 100.
  EXPECT_EQ(U32(kBoard + 212 + 4 * 15), 100u) << "the sixteenth winner byte is dropped";
  EXPECT_EQ(U64(kBoard + 16 + 8 * 7), 0x1000000000000007ull);
  EXPECT_EQ(U64(kBoard + 80 + 8 * 15), 0x414141414141410Full);
  EXPECT_EQ(String(kBoard + 392), "OwnerName");
  // The date text takes the year from 2007 and the other five fields as they are.
  const auto date = CallsTo(addr::FormatString)[0];
  EXPECT_EQ(date.r3(), kBoard + 3384);
  EXPECT_EQ(date.r4(), 0x8200B8ACu);
  EXPECT_EQ(date.r[2], 2010u);
  EXPECT_EQ(date.r[3], 5u);
  EXPECT_EQ(date.r[7], 30u);
  EXPECT_EQ(CallsTo(addr::FormatString)[1].r5(), 6u);
  EXPECT_EQ(String(kBoard + 3384 + 64), "OwnerName");

  EXPECT_EQ(Call(addr::EntryTable_SelPlayerCount, {kBoard}), 6u);
  EXPECT_EQ(Call(addr::EntryTable_SelNodeHasWinner, {kBoard, 2}), 1u);
  EXPECT_EQ(Call(addr::EntryTable_SelNodeHasWinner, {kBoard, 7}), 0u);
  // The winner index is resolved through the id array: node 2 was won by player 5, whose id ends
  // in 5.
  EXPECT_EQ(Call64(addr::EntryTable_SelNodeWinnerId, {kBoard, 2}), 0x1000000000000005ull);
  EXPECT_EQ(Call64(addr::EntryTable_SelNodeWinnerId, {kBoard, 7}), 0u);
  // For node 0 the query compares the final's winner with nodes 1 and 2 and takes the value of the
  // match. Winner 2 matches node 1 and gives 101. Other nodes return their own value, such as 104
  // for node 4.
  EXPECT_EQ(Call(addr::EntryTable_SelNodeValue1, {kBoard, 0}), 101u) << "the final's winner came from node 1";
  EXPECT_EQ(Call(addr::EntryTable_SelNodeValue1, {kBoard, 4}), 104u);
  EXPECT_EQ(Call(addr::EntryTable_SelNodeValue2, {kBoard, 14}), 214u);
  PutU32(kBoard + 212, 5);  // now the final's winner is node 2's
  EXPECT_EQ(Call(addr::EntryTable_SelNodeValue1, {kBoard, 0}), 102u);
}

TEST_F(EntryTableTest, AResultOfMoreThanEightRowsFillsEight) {
  // Rows are 48 bytes apart. Twelve exceed the eight records the board has room for, so the fill
  // has to stop at eight.
  for (uint32_t i = 0; i < 12; ++i) MakeRow(kRows + 48 * i, {0});
  PutU32(kView + 8, 12);
  PutU32(kView + 12, kRows);
  Call(addr::EntryTable_Fill, {kBoard, kView});
  EXPECT_EQ(U32(kBoard + 3264), 8u);
  EXPECT_EQ(CallsTo(addr::FormatString).size(), 16u) << "two formatted texts per record";
}

TEST_F(EntryTableTest, ReadErrorsAndClearing) {
  // With no read pending the report must do nothing. The snapshot excludes the stack area, which
  // the routine may use for its frame.
  const auto before = Snapshot();
  Call(addr::EntryTable_ReportReadError, {kBoard});
  EXPECT_TRUE(Calls().empty());
  EXPECT_TRUE(before.ChangesOutside({{kStackTop - 0x1000u, 0x1000u}}).empty());
  PutU8(kBoard + 3276, 1);
  PutU32(kBoard + 3264, 4);
  Call(addr::EntryTable_ReportReadError, {kBoard});
  EXPECT_EQ(U8(kBoard + 3276), 0u);
  EXPECT_EQ(U32(kBoard + 3264), 0u);
  ASSERT_EQ(CallsTo(addr::FormatString).size(), 1u);
  // The error text goes into the second text buffer, 32 bytes after the first.
  EXPECT_EQ(CallsTo(addr::FormatString)[0].r3(), kBoard + 3384 + 32);
  EXPECT_EQ(CallsTo(addr::FormatString)[0].r4(), 0x8200B8C4u);
  // A value inside the first record, planted to show that the reset clears record data.
  PutU32(kBoard + 100, 7);
  Call(addr::EntryTable_Reset, {kBoard, 1});
  EXPECT_EQ(U32(kBoard + 100), 0u);
  EXPECT_EQ(U8(kBoard + 3277), 1u);
}

}  // namespace
