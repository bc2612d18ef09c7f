// The online list views and their row helpers on synthetic views and results, with the string, format,
// event and page routines stubbed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "guest/startup/list_views/routines.h"
#include "tests/support/guest_fixture.h"

namespace {

using pugil::testing::GuestTest;
namespace addr = guest::addr;

// The same view address serves three different layouts, the session list, the ranking view and the
// entry table, so the offsets in one test say nothing about those in another.
constexpr uint32_t kView = 0x40000000u, kResults = 0x41000000u, kRecords = 0x41001000u;
constexpr uint32_t kTextArea = 0x42000000u;

// Texts are checked by content: the string and format stubs write out the key or format address
// and the arguments they were given. Low address halves appear in decimal, so the key at 0xB848
// reads "key47176".
class ListViewsTest : public GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    InstallTable(guest::routine_lists::startup_list_views);
    // Compares as signed, so a negative count stays the smaller one.
    Stub(addr::Int_Min, [](vela::PPCContext& c, uint8_t*) {
      c.r3.u64 = uint32_t(std::min(int32_t(c.r3.u32), int32_t(c.r4.u32)));
    });
    Stub(addr::HashName, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 0x10000000u | (c.r3.u32 & 0xFFFF); });
    Stub(addr::StringTable_FindId, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = c.r3.u32 & 0xFFFF; });
    Stub(addr::StringTable_GetText, [this](vela::PPCContext& c, uint8_t* b) {
      // Slots are chosen by the low byte of the id and are 0x40 bytes apart, so two ids that share
      // a low byte also share a slot and the later text replaces the earlier one.
      const uint32_t at = 0x43000000u + 0x40 * (c.r3.u32 & 0xFF);
      vela::GuestWrite(b, at, "", 1);
      const std::string text = "key" + std::to_string(c.r3.u32);
      vela::GuestWrite(b, at, text.c_str(), uint32_t(text.size() + 1));
      c.r3.u64 = at;
      (void)this;
    });
    // Writes "format/argument/argument" into the buffer, so each text shows what made it.
    Stub(addr::FormatString, [](vela::PPCContext& c, uint8_t* b) {
      // r5 is printed as 64 bits because the statistics rows pass a value wider than 32 bits. Two
      // formats differ: 0xB840 takes a second number in r6, and 0x3548 takes a string pointer,
      // whose text is printed in place of the address.
      std::string text = std::to_string(c.r4.u32 & 0xFFFF) + "/" + std::to_string(c.r5.u64);
      if ((c.r4.u32 & 0xFFFF) == 0xB840) text += "/" + std::to_string(c.r6.u32);
      if ((c.r4.u32 & 0xFFFF) == 0x3548) text = "choice/" + vela::LoadCString(b, c.r5.u32);
      vela::GuestWrite(b, c.r3.u32, text.c_str(), uint32_t(text.size() + 1));
    });
    Stub(addr::Sdk_AreUsersFriends, [this](vela::PPCContext& c, uint8_t* b) {
      // Answers are used up in call order, and an empty list means success. The friend flag is
      // written as 1 even when the query fails, so a row whose flag stays 0 shows that the caller
      // checks the return code first.
      const bool ok = friend_results_.empty() ? true : friend_results_.front();
      if (!friend_results_.empty()) friend_results_.erase(friend_results_.begin());
      vela::Store32(b, c.r6.u32, 1);
      c.r3.u64 = ok ? 0 : 0x80004005u;
    });
    Stub(addr::Console_memset, [](vela::PPCContext& c, uint8_t* b) { vela::GuestFill(b, c.r3.u32, uint8_t(c.r4.u32), c.r5.u32); });
    for (uint32_t a : {addr::CallRegisteredHook, addr::ScreenStack_Broadcast, addr::RankBoard_Open, addr::EntryTable_Open,
                       addr::EntryTable_Clear, addr::EntryTable_Fill, addr::EntryTable_Reset}) {
      Stub(a);
    }
    // A recognisable return value, so the ranking test can find where it is stored.
    Stub(addr::RankBoard_Fill, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 0x5151; });
    // The view's text pointers, 0x20 bytes apart.
    for (uint32_t k = 0; k < 70; ++k) PutU32(kView + 0x288 + 4 * k, kTextArea + 0x20 * k);
    PutU32(kResults + 4, kRecords);
    ctx().r1.u64 = kStackTop;
  }
  // A search result: name, the two summed counts, the open flag, the properties (id, type, value).
  void Result(uint32_t i, const std::string& name, std::vector<std::array<uint32_t, 3>> properties) {
    // Records are 120 bytes apart. Properties hang two steps away: +0x18 points to a block, whose
    // +4 points to 24-byte entries and whose +8 is the count. The index i goes into several
    // fields, so a value read from the wrong record shows up.
    const uint32_t r = kRecords + 120 * i;
    const uint32_t names = 0x41100000u + 0x100 * i, block = 0x41200000u + 0x100 * i, props = 0x41300000u + 0x400 * i;
    PutString(names, name);
    PutU32(r + 0x28, names);
    PutU32(r + 0x00, 3 + i);
    PutU32(r + 0x04, 1);
    PutU32(r + 0x1C, 2);
    PutU32(r + 0x10, i % 2);
    PutU32(r + 0x24, 40 + i);
    PutU64(r + 0x30, 0x0009000000000000ull + i);
    PutU32(r + 0x18, block);
    PutU32(block + 4, props);
    PutU8(block + 8, uint8_t(properties.size()));
    for (size_t p = 0; p < properties.size(); ++p) {
      PutU32(props + 24 * uint32_t(p), properties[p][0]);
      PutU8(props + 24 * uint32_t(p) + 8, uint8_t(properties[p][1]));
      PutU32(props + 24 * uint32_t(p) + 0x10, properties[p][2]);
    }
  }
  std::vector<std::string> Texts(uint32_t count) const {
    std::vector<std::string> out;
    for (uint32_t k = 0; k < count; ++k) out.push_back(String(kTextArea + 0x20 * k));
    return out;
  }
  // Runs the row builder once with a cleared call log. The view must already hold the request flag
  // at +0x281 or nothing is built.
  void Build() {
    ClearCalls();
    ctx().r3.u64 = kView;
    ctx().r4.u64 = kResults;
    CallGuest(addr::SessionList_BuildRows);
  }

  std::vector<bool> friend_results_;
};

TEST_F(ListViewsTest, NoRebuildRequestDoesNothing) {
  // There are results to show, so it is the clear request byte at +0x281 that stops the rebuild.
  PutU32(kResults, 3);
  const auto before = Snapshot();
  Build();
  EXPECT_TRUE(Calls().empty());
  EXPECT_TRUE(before.ChangesOutside({{kStackTop - kStackSize, kStackSize}}).empty());
}

TEST_F(ListViewsTest, FullRowsCopyTheResultsAndFormatTheirTexts) {
  PutU8(kView + 0x281, 1);
  PutU32(kResults, 2);
  // Only entries of type 1 count here. The id ending in 0B occurs twice, 77 and then 78, to show
  // which one is kept, and the entry of type 2 must leave its field at 0.
  Result(0, "Host", {{0x1000000Eu, 1, 1}, {0x1000000Bu, 1, 77}, {0x1000000Fu, 2, 99}, {0x1000000Bu, 1, 78}});
  Result(1, std::string(30, 'x'), {{0x1000000Eu, 1, 2}});
  PutU32(0x83A38770u, 2);
  friend_results_ = {true, false};
  Build();

  EXPECT_EQ(U32(kView + 0x284), 2u);
  EXPECT_EQ(String(kView), "Host");
  // The name field is 24 bytes, 23 characters and the terminator. A longer copy would run into the
  // 64-bit id at +0x18.
  EXPECT_EQ(String(kView + 64), std::string(23, 'x'));  // cut to the name field
  EXPECT_EQ(U64(kView + 0x18), 0x0009000000000000ull);
  EXPECT_EQ(U8(kView + 0x38), 1u);
  EXPECT_EQ(U8(kView + 64 + 0x38), 0u);  // a failed friend query leaves the flag at 0
  EXPECT_EQ(U32(kView + 0x24), 40u);
  // The total is the sum of the record's first two counts: 3 + 1 = 4 here, and 4 + 1 = 5 in the
  // second row's text.
  EXPECT_EQ(U32(kView + 0x2C), 4u);
  EXPECT_EQ(U32(kView + 0x28), 2u);
  EXPECT_EQ(U32(kView + 0x30), 0u);
  EXPECT_EQ(U32(kView + 0x20), 1u);
  EXPECT_EQ(U32(kView + 0x3C), 78u);  // the later property wins
  EXPECT_EQ(U32(kView + 0x34), 0u);   // a property of another type is not taken
  const auto friends = CallsTo(addr::Sdk_AreUsersFriends);
  EXPECT_EQ(friends[0].r3(), 2u);
  // The query points at the id inside the row, so the id has to be copied there before the query
  // is made.
  EXPECT_EQ(friends[0].r4(), kView + 0x18);
  EXPECT_EQ(friends[0].r5(), 1u);
  EXPECT_EQ(uint32_t(friends[0].r[4]), 0u);  // r7

  // Row 0: name, status 1, slots, count, friend yes, open no, property. Row 1 has status 2: no status text.
  EXPECT_EQ(Texts(13), (std::vector<std::string>{
                           "Host", "key" + std::to_string(0xB848), std::to_string(0xB840) + "/2/4",
                           std::to_string(0x3504) + "/40", "choice/key" + std::to_string(0xB834),
                           "choice/key" + std::to_string(0xB828), std::to_string(0xB824) + "/78",
                           std::string(23, 'x'), std::to_string(0xB840) + "/3/5", std::to_string(0x3504) + "/41",
                           "choice/key" + std::to_string(0xB828), "choice/key" + std::to_string(0xB834),
                           std::to_string(0xB824) + "/0"}));
  EXPECT_EQ(CallsTo(addr::CallRegisteredHook)[0].r3(), 0x100086ECu);
  // The request is used up by the rebuild, so a further call does nothing until it is set again.
  EXPECT_EQ(U8(kView + 0x281), 0u);
}

TEST_F(ListViewsTest, AtMostTenRowsAndReducedRowsHaveFewerTexts) {
  PutU8(kView + 0x281, 1);
  // This byte selects the reduced rows.
  PutU8(kView + 0x280, 1);
  PutU32(kResults, 12);
  for (uint32_t i = 0; i < 12; ++i) Result(i, "n", {{0x1000000Eu, 1, 0}});
  Build();
  // Ten rows of 64 bytes fill the view exactly up to +0x280, where the mode byte, the request byte
  // and the row count begin; an eleventh row would overwrite them. Ten full rows of seven texts
  // also use up the 70 text pointers.
  EXPECT_EQ(U32(kView + 0x284), 10u);
  EXPECT_TRUE(CallsTo(addr::Sdk_AreUsersFriends).empty());
  EXPECT_EQ(String(kView), "");  // no names in reduced rows
  // Four texts per reduced row make 40, so row 1 starts at index 4 and index 39 is the last text
  // of row 9, whose open flag is 9 % 2 = 1. Index 40 must stay empty.
  const auto texts = Texts(41);
  EXPECT_EQ(texts[0], std::to_string(0x3504) + "/0");
  EXPECT_EQ(texts[1], "key" + std::to_string(0xB858));
  EXPECT_EQ(texts[2], std::to_string(0x3504) + "/40");
  EXPECT_EQ(texts[3], "choice/key" + std::to_string(0xB828));
  EXPECT_EQ(texts[4], std::to_string(0x3504) + "/1");
  EXPECT_EQ(texts[39], "choice/key" + std::to_string(0xB834));
  EXPECT_EQ(texts[40], "");
}

TEST_F(ListViewsTest, RankingResultsAskForMoreOrStoreOrClearTheRows) {
  // With nothing pending, a total of 5 below the limit of 10 asks again and stores nothing. With a
  // request already pending the same total is accepted, which keeps the view from asking forever.
  // A total of 10 or 11 is enough; the rows are then stored, or cleared if there are none.
  const struct {
    uint8_t pending;
    uint32_t total, limit, rows, state;
    bool requested, cleared, filled;
    uint32_t state_after;
  } cases[] = {
      {0, 5, 10, 3, 2, true, false, false, 2},  {1, 5, 10, 3, 2, false, false, true, 2},
      {0, 10, 10, 3, 1, false, false, true, 0}, {0, 10, 10, 0, 1, false, true, false, 1},
      {0, 11, 10, 3, 0, false, false, true, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.pending) << " " << c.total << " " << c.rows << " " << c.state);
    PutU8(kView + 0x190, 1);
    PutU8(kView + 0x191, c.pending);
    PutU32(kView + 0x194, c.limit);
    PutU32(kView + 0x188, 0x88);
    PutU32(kView + 0x18C, c.state);
    // Nonzero values at +0x180 and +0x23C make a clear visible; without one they must survive as 9
    // and 0xEE.
    PutU32(kView + 0x180, 9);
    PutU32(kView + 0x184, 0);
    PutU8(kView + 0x23C, 0xEE);
    PutU32(kResults + 4, c.total);
    PutU32(kResults + 8, c.rows);
    PutU32(kResults + 0x14, 0x1414);
    ClearCalls();
    ctx().r3.u64 = kView;
    ctx().r4.u64 = kResults;
    CallGuest(addr::RankingView_ApplyResults);
    EXPECT_EQ(U8(kView + 0x190), 0u);
    EXPECT_EQ(CallsTo(addr::RankBoard_Open).size(), c.requested ? 1u : 0u);
    if (c.requested) {
      EXPECT_EQ(CallsTo(addr::RankBoard_Open)[0].r4(), 0x88u);
      EXPECT_EQ(CallsTo(addr::RankBoard_Open)[0].r5(), c.state);
      // Asking again ends the call early: the hook does not run, so the screen is not told about
      // results that are still incomplete.
      EXPECT_TRUE(CallsTo(addr::CallRegisteredHook).empty());
      continue;
    }
    EXPECT_EQ(U8(kView + 0x191), 0u);
    EXPECT_EQ(CallsTo(addr::CallRegisteredHook)[0].r3(), 0x1000B894u);
    ASSERT_EQ(CallsTo(addr::ScreenStack_Broadcast).size(), 1u);
    EXPECT_EQ(CallsTo(addr::ScreenStack_Broadcast)[0].r3(), c.cleared ? 0x1000B884u : 0x1000B874u);
    EXPECT_EQ(U8(kView + 0x23C), c.cleared ? 0u : 0xEEu);
    EXPECT_EQ(U32(kView + 0x180), c.cleared ? 0u : 9u);
    EXPECT_EQ(CallsTo(addr::RankBoard_Fill).size(), c.filled ? 1u : 0u);
    // Storing rows in state 1 moves the state to 0 and keeps both the fill's return value and the
    // word at results + 0x14. With no rows state 1 remains, so a later result can still complete
    // it.
    EXPECT_EQ(U32(kView + 0x18C), c.state_after);
    EXPECT_EQ(U32(kView + 0x184), c.filled && c.state == 1 ? 0x5151u : 0u);
    if (c.filled && c.state == 1) EXPECT_EQ(U32(kView + 0x198), 0x1414u);
  }
}

TEST_F(ListViewsTest, EntryTableResultsAskForMoreOrStoreOrClearTheRows) {
  // Follows the same rule as the ranking view: total 1 below last 2 opens the table again, unless
  // a request is pending, and a total that reaches last fills it, or clears it when there are no
  // rows.
  const struct {
    uint8_t pending;
    uint32_t total, last, rows;
    uint32_t expected;  // the one routine of the table called
  } cases[] = {
      {0, 1, 2, 5, addr::EntryTable_Open},
      {1, 1, 2, 5, addr::EntryTable_Fill},
      {0, 2, 2, 0, addr::EntryTable_Clear},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expected);
    PutU8(kView + 0xCCC, 1);
    PutU8(kView + 0xCCD, c.pending);
    PutU32(kView + 0xCD0, c.last);
    PutU32(kView + 0xCC8, 0x77);
    PutU32(kResults + 4, c.total);
    PutU32(kResults + 8, c.rows);
    ClearCalls();
    ctx().r3.u64 = kView;
    ctx().r4.u64 = kResults;
    CallGuest(addr::EntryTable_ApplyResults);
    EXPECT_EQ(U8(kView + 0xCCC), 0u);
    for (uint32_t a : {addr::EntryTable_Open, addr::EntryTable_Fill, addr::EntryTable_Clear}) {
      EXPECT_EQ(CallsTo(a).size(), a == c.expected ? 1u : 0u);
    }
    if (c.expected == addr::EntryTable_Open) {
      EXPECT_EQ(CallsTo(addr::EntryTable_Open)[0].r4(), 0x77u);
      // Opening leaves the pending byte as it was; the other two paths set it to 0.
      EXPECT_EQ(U8(kView + 0xCCD), c.pending);
    } else {
      EXPECT_EQ(U8(kView + 0xCCD), 0u);
      EXPECT_EQ(CallsTo(addr::ScreenStack_Broadcast)[0].r3(),
                c.expected == addr::EntryTable_Fill ? 0x1000B874u : 0x1000B884u);
    }
  }
}

TEST_F(ListViewsTest, EntryTableConstructionPointsItsTextsAndResets) {
  ctx().r3.u64 = kView;
  CallGuest(addr::EntryTable_Construct);
  // The 24 pointers take 96 bytes, so the texts start right behind them at 0xCD8 + 0x60 = 0xD38.
  // They point into the object itself, so a byte copy placed elsewhere would still refer to the
  // texts of the first one.
  for (uint32_t k = 0; k < 24; ++k) EXPECT_EQ(U32(kView + 0xCD8 + 4 * k), kView + 0xD38 + 32 * k) << k;
  EXPECT_EQ(CallsTo(addr::EntryTable_Reset)[0].r4(), 1u);
  EXPECT_EQ(ctx().r3.u32, kView);
}

TEST_F(ListViewsTest, EntryTableRowHelpers) {
  // The count is last - first + 1, at most 8, and 0 when the total is 0. First 1 and last 20 give
  // 20, cut to 8; 3 to 7 gives 5. A total of 5 does not limit the 8, and a reversed range gives 3
  // - 7 + 1 = -3, so callers must expect a negative count.
  const struct {
    uint32_t total;
    int32_t first, last;
    uint32_t expected;
  } counts[] = {{0, 1, 20, 0}, {5, 1, 20, 8}, {5, 3, 7, 5}, {5, 7, 3, uint32_t(-3)}};
  for (const auto& c : counts) {
    PutU32(kView + 0xCC0, c.total);
    PutU32(kView + 0xCC4, uint32_t(c.first));
    PutU32(kView + 0xCD0, uint32_t(c.last));
    ctx().r3.u64 = kView;
    CallGuest(addr::EntryTable_PageRowCount);
    EXPECT_EQ(ctx().r3.u32, c.expected);
  }
  // Page 2, slot 3 reads the word at 0x330 + 0xD4 + 12 and finds 5, which names the entry at 0x330
  // + 0x50 + 80 = 0x3D0. The value 0xFF means no entry and gives 0.
  const struct {
    uint32_t page, slot, value, expected;
  } entries[] = {
      {2, 3, 5, kView + 0x198 * 2 + 0x50 + 16 * 5},
      {0, 0, 0xFF, 0},
      // A page or entry past the eight names the bytes there, as the game reads them.
      {8, 0, 1, kView + 0x198 * 8 + 0x50 + 16 * 1},
      {1, 2, 9, kView + 0x198 * 1 + 0x50 + 16 * 9},
      {7, 1, 7, kView + 0x198 * 7 + 0x50 + 16 * 7},
  };
  for (const auto& e : entries) {
    SCOPED_TRACE(e.page);
    PutU32(kView + 0xCD4, e.page);
    PutU32(kView + 0x198 * e.page + 0xD4 + 4 * e.slot, e.value);
    ctx().r3.u64 = kView;
    ctx().r4.u64 = e.slot;
    CallGuest(addr::EntryTable_EntryAt);
    EXPECT_EQ(ctx().r3.u32, e.expected);
  }
  ctx().r3.u64 = kView + 8;
  ctx().r4.u64 = 0xABCD1234u;
  CallGuest(addr::Ptr_StoreWord);
  EXPECT_EQ(U32(kView + 8), 0xABCD1234u);
}

TEST_F(ListViewsTest, StatisticsRowsAreCopiedAndFormatted) {
  constexpr uint32_t kSource = 0x44000000u, kRow = 0x44001000u, kColumns = 0x44002000u;
  PutU64(kSource, 0x0009000011112222ull);
  PutU32(kSource + 8, 42);
  PutU64(kSource + 0x10, 0x123456789ull);
  PutString(kSource + 0x18, "Gamer");
  PutU32(kSource + 0x28, 2);
  PutU32(kSource + 0x2C, kColumns);
  const struct {
    uint32_t count;
    uint8_t type0, type1;
    uint32_t col0, col1;
  } cases[] = {{2, 2, 2, 0x55, 0x66}, {2, 1, 2, 0, 0x66}, {1, 2, 2, 0x55, 0}, {0, 2, 2, 0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.count << int(c.type0) << int(c.type1));
    PutU32(kSource + 0x28, c.count);
    PutU8(kColumns + 8, c.type0);
    PutU64(kColumns + 0x10, 0x7700000055ull);
    PutU8(kColumns + 24 + 8, c.type1);
    PutU64(kColumns + 24 + 0x10, 0x8800000066ull);
    // Taken again for each case, while the row still holds the previous case's values. The
    // expected zeros therefore prove that unused columns are written, and the copy may change
    // nothing beyond the 48 bytes of the row.
    const auto before = Snapshot();
    ctx().r4.u64 = kRow;
    ctx().r5.u64 = kSource;
    CallGuest(addr::StatsRow_Copy);
    EXPECT_EQ(U64(kRow), 0x0009000011112222ull);
    EXPECT_EQ(U32(kRow + 8), 42u);
    EXPECT_EQ(String(kRow + 0x0C), "Gamer");
    EXPECT_EQ(U64(kRow + 0x20), 0x123456789ull);
    // A column is taken when its index is below the count and its type is 2, and then just its low
    // 32 bits: 0x7700000055 gives 0x55. Otherwise the field becomes 0.
    EXPECT_EQ(U32(kRow + 0x28), c.col0);
    EXPECT_EQ(U32(kRow + 0x2C), c.col1);
    EXPECT_TRUE(before.ChangesOutside({{kRow, 48}}).empty());
  }
  // The formatter gets a table of five text pointers in r4 and the copied row in r5. The row is
  // the one left by the last case, which had no columns, so both column texts end in 0.
  PutWords(0x44003000u, {kTextArea, kTextArea + 0x20, kTextArea + 0x40, kTextArea + 0x60, kTextArea + 0x80});
  ctx().r4.u64 = 0x44003000u;
  ctx().r5.u64 = kRow;
  CallGuest(addr::StatsRow_FormatTexts);
  EXPECT_EQ(Texts(5), (std::vector<std::string>{std::to_string(0xB824) + "/42", "Gamer",
                                                 std::to_string(0xB86C) + "/" + std::to_string(0x123456789ull),
                                                 std::to_string(0xB824) + "/0", std::to_string(0xB824) + "/0"}));
}

}  // namespace
