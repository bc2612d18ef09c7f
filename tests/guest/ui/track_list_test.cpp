// The track player's list view: rows, sorting, grouping and the row natives.
#include <gtest/gtest.h>

#include <map>

#include "guest/ui/tracks/routines.h"
#include "tests/guest/ui/ui_test_support.h"
#include "tests/support/guest_fixture.h"

namespace {

using pugil::testing::GuestTest;
namespace addr = guest::addr;

// Builds a player with three entries in guest memory and checks how the list view is derived from
// them. A rebuild fills the row list with entry pointers, sorting reorders that list, and the
// grouped view expands it into display rows with headers; parallel arrays hold each row's text,
// value, group count, flag and colour. Sorting and grouping work on the current row list, so the
// tests rebuild first. The row natives then translate a display row back to its entry.
constexpr uint32_t kPlayer = 0x40010000u, kEntries = 0x40020000u, kArrays = 0x40100000u;
// Entries lie back to back, 540 bytes each, and are identified by address in the row list.
constexpr uint32_t Entry(uint32_t i) { return kEntries + 540 * i; }
constexpr uint32_t Arr(uint32_t n) { return kArrays + 0x1000 * n; }

class TrackListTest : public ui_test::WithCalls<GuestTest> {
 protected:
  void SetUp() override {
    WithCalls::SetUp();
    InstallTable(guest::routine_lists::ui_tracks);
    Stub(addr::DebugOutputSink);
    Call(guest::TrackPlayerSettings_Init, {0x848189D8u});
    Call(guest::TrackPlayer_Register, {kPlayer});
    PutU32(kPlayer + 0x2C, 3);
    PutU32(kPlayer + 0x30, kEntries);
    PutWords(kPlayer + 0x40, {Arr(0)});
    // Parallel arrays indexed by row: texts, values, group counts, one-byte flags and colours.
    // Arr(0) above is the row list itself.
    PutWords(kPlayer + 0x4C, {Arr(1), Arr(2), Arr(3), Arr(4), Arr(5)});
    // Eight column ids from 0x60 on, where 0xFFFFFFFF means not offered. Columns 0 to 3 get 10 to
    // 13; the next line adds 15 at 0x74, which is column 5, so column 4 stays without an id.
    for (uint32_t c = 0; c < 8; ++c) PutU32(kPlayer + 0x60 + 4 * c, c < 4 ? 10 + c : 0xFFFFFFFFu);
    PutU32(kPlayer + 0x64 + 4 * 4, 15);  // column 5 offered
    PutU32(kPlayer + 0x80, 0xDEF);
    // Column n of an entry is the word at 388 + 4 * n: column 1 at 392 holds the text id, column 2
    // is at 396, column 4 at 404 and column 5 at 408.
    const uint32_t c2[] = {9, 7, 7}, c4[] = {0xFFFFFFFFu, 1, 5}, texts[] = {2, 1, 3};
    for (uint32_t i = 0; i < 3; ++i) {
      PutU32(Entry(i), 100 + i);
      PutU32(Entry(i) + 392, 50 + i);
      PutU32(Entry(i) + 392, texts[i]);
      PutU32(Entry(i) + 396, c2[i]);
      PutU32(Entry(i) + 404, c2[i]);
      PutU32(Entry(i) + 408, c4[i]);
    }
    Stub(addr::StringTable_GetText, [this](vela::PPCContext& c, uint8_t*) {
      static const std::map<uint32_t, std::string> t = {{1, "abc"}, {2, "ABD"}, {3, "zz"}};
      // Each text id has its own 16-byte slot, so two texts fetched for one comparison do not
      // overwrite each other.
      PutString(0x40090000u + 16 * c.r3.u32, t.count(c.r3.u32) ? t.at(c.r3.u32) : "");
      c.r3.u64 = 0x40090000u + 16 * c.r3.u32;
    });
  }
  std::vector<uint32_t> Rows() const {
    std::vector<uint32_t> out;
    for (uint32_t i = 0; i < U32(kPlayer + 0x3C); ++i) out.push_back(U32(Arr(0) + 4 * i));
    return out;
  }
};

TEST_F(TrackListTest, RebuildListsTheAcceptedEntriesAfterTheRandomRow) {
  // This bit asks for the random row, which takes row 0 and is stored in the row list as a null
  // entry.
  PutU32(kPlayer + 0x94, 0x4);
  PutU32(Entry(1) + 388, 1);  // hidden
  // Row 63 is given a value other than the filler, so the later check proves that the clearing
  // reaches it.
  PutU32(Arr(2) + 4 * 63, 0);
  Call(guest::TrackList_Rebuild, {0});
  EXPECT_EQ(Rows(), (std::vector<uint32_t>{0, Entry(0), Entry(2)}));
  EXPECT_EQ(U32(Arr(2)), 0xDEFu) << "the random row shows the default value";
  EXPECT_EQ(U8(Arr(4)), 1u);
  EXPECT_EQ(U32(Arr(1) + 4), Entry(0) + 260);
  EXPECT_EQ(U32(Arr(5)), 0xFFFFFFFFu);
  EXPECT_EQ(U32(Arr(2) + 4 * 63), 0xFFFFFFFFu) << "64 rows are cleared";
  // A listed entry that becomes hidden keeps its row, disabled.
  PutU32(Entry(2) + 388, 1);
  Call(guest::TrackList_RefreshRows, {});
  EXPECT_EQ(U8(Arr(4) + 2), 0u);
  EXPECT_EQ(Call(guest::TrackNative_HasRandomRow, {}), 1u);
}

TEST_F(TrackListTest, SortingByTextAndNumberColumns) {
  Call(guest::TrackList_Rebuild, {0});
  Call(guest::TrackList_SortBy, {1});
  // Case is ignored: by plain character codes the capital A would put "ABD" before "abc".
  EXPECT_EQ(Rows(), (std::vector<uint32_t>{Entry(1), Entry(0), Entry(2)})) << "abc, ABD, zz";
  Call(guest::TrackList_SortBy, {5});
  // The values 0xFFFFFFFF, 1 and 5 are compared unsigned; as signed numbers entry 0 would come
  // first with -1.
  EXPECT_EQ(Rows(), (std::vector<uint32_t>{Entry(1), Entry(2), Entry(0)})) << "0xFFFFFFFF sorts last";
  Call(guest::TrackList_SortBy, {4});
  Call(guest::TrackList_SortBy, {8});  // one past the last
  Call(guest::TrackList_SortBy, {9});
  EXPECT_EQ(U32(kPlayer + 0x84), 4u) << "an invalid column changes nothing";
  EXPECT_EQ(Call(guest::TrackNative_SortColumn, {}), 4u);
  // Column 4 can be sorted by although it has no id, so its id reads as 0xFFFFFFFF.
  EXPECT_EQ(Call(guest::TrackNative_SortColumnId, {}), 0xFFFFFFFFu);
  PutU32(kPlayer + 0x84, 3);
  Call(guest::TrackList_SortByNextColumn, {});
  // Column 4 is skipped because it is not offered. From 5, columns 6 and 7 are skipped too, and
  // the search restarts at 1, not at 0.
  EXPECT_EQ(U32(kPlayer + 0x84), 5u);
  Call(guest::TrackList_SortByNextColumn, {});
  EXPECT_EQ(U32(kPlayer + 0x84), 1u) << "wraps to the first sort column";
}

TEST_F(TrackListTest, TheGroupedViewPutsAHeaderBeforeEachValue) {
  Call(guest::TrackList_Rebuild, {0});
  Call(guest::TrackList_SortBy, {4});  // values 9, 7, 7
  EXPECT_EQ(Rows(), (std::vector<uint32_t>{Entry(1), Entry(2), Entry(0)}));
  EXPECT_EQ(Call(guest::TrackList_BuildGroupedView, {}), Arr(2));
  const uint32_t values[] = {7, 1, 3, 9, 2};  // headers carry the group value, entry rows their column 1
  // An entry row holds the number of headers above it, so row minus count is its place in the row
  // list: row 4 - 2 = 2, which is Entry(0). A header holds its own group number negated, which
  // marks it as having no entry.
  const int32_t headers[] = {-1, 1, 1, -2, 2};
  const uint8_t flags[] = {0, 1, 1, 0, 1};
  for (uint32_t d = 0; d < 5; ++d) {
    SCOPED_TRACE(d);
    EXPECT_EQ(U32(Arr(2) + 4 * d), values[d]);
    EXPECT_EQ(int32_t(U32(Arr(3) + 4 * d)), headers[d]);
    EXPECT_EQ(U8(Arr(4) + d), flags[d]);
  }
  EXPECT_EQ(U32(Arr(2) + 4 * 63), 0xFFFFFFFFu);
  EXPECT_EQ(U32(kPlayer + 0x48), 64u);
  // Display rows map back to entries.
  EXPECT_EQ(int32_t(Call(guest::TrackList_RowToEntryIndex, {0})), -1) << "a header row";
  EXPECT_EQ(int32_t(U32(kPlayer + 0x44)), -1);
  EXPECT_EQ(Call(guest::TrackList_RowToEntryIndex, {4}), 0u);
  EXPECT_EQ(Call(guest::TrackNative_LastRowIndex, {0}), 0u);
  EXPECT_EQ(Call(guest::TrackNative_RowValue2, {1}), 7u);
  // 0 - (-1) = 1, the second listed entry, which is Entry(2) with column 1 equal to 3.
  EXPECT_EQ(Call(guest::TrackNative_RowValue1, {0}), 3u) << "a header row's negative count looks one row further";
  EXPECT_EQ(Call(guest::TrackNative_RowValue1, {70}), 0xFFFFFFFFu) << "a filler row has no entry";
  EXPECT_EQ(Call(guest::TrackNative_RowColumnValue, {4, 15}), 0xFFFFFFFFu) << "entry 0's column 5";
  EXPECT_EQ(Call(guest::TrackNative_RowColumnValue, {1, 15}), 1u) << "entry 1's column 5";
  EXPECT_EQ(Call(guest::TrackNative_EntryColumnValue, {1, 12}), 7u);
  // Only entries 0 to 2 exist, so index 3 is answered with 0xFFFFFFFF.
  EXPECT_EQ(Call(guest::TrackNative_EntryColumnValue, {3, 12}), 0xFFFFFFFFu);
}

TEST_F(TrackListTest, ARandomEntryNeedsARowBesideTheRandomRow) {
  PutU32(kPlayer + 0x94, 0x4);
  // With no entries the rebuilt list holds just the random row, which must not be drawn itself.
  PutU32(kPlayer + 0x2C, 0);
  Call(guest::TrackList_Rebuild, {0});
  Stub(addr::Random_Next, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 7; });
  EXPECT_EQ(int32_t(Call(guest::TrackList_RandomEntryIndex, {})), -1);
  PutU32(kPlayer + 0x2C, 3);
  Call(guest::TrackList_Rebuild, {0});
  // Four rows are listed, three of them entries: 7 mod 3 = 1, plus 1 for the random row, is row 2,
  // which holds entry 1.
  EXPECT_EQ(Call(guest::TrackList_RandomEntryIndex, {}), 1u) << "7 mod 3 rows skips to row 2";
  EXPECT_EQ(Call(guest::TrackNative_RowTexts, {}), Arr(1));
  EXPECT_EQ(Call(guest::TrackNative_RowFlags, {}), Arr(4));
  EXPECT_EQ(Call(guest::TrackNative_RowColours, {}), Arr(5));
}

TEST_F(TrackListTest, WithoutAPlayerTheRowNativesAnswerMinusOne) {
  // The global pointer to the registered player; zeroing it takes away the player that SetUp
  // registered.
  PutU32(0x848189CCu, 0);
  EXPECT_EQ(Call(guest::TrackNative_RowValue1, {0}), 0xFFFFFFFFu);
  EXPECT_EQ(Call(guest::TrackNative_RowValue2, {0}), 0xFFFFFFFFu);
  EXPECT_EQ(Call(guest::TrackNative_RowColumnValue, {0, 1}), 0xFFFFFFFFu);
  EXPECT_EQ(Call(guest::TrackNative_LastRowIndex, {0}), 0xFFFFFFFFu);
}

}  // namespace
