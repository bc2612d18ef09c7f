// The keyed-table lookup on synthetic tables of 1,040-byte entries, sorted and unsorted.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "guest/presentation/art_tables/routines.h"
#include "tests/support/guest_fixture.h"

namespace {

namespace addr = guest::addr;
using pugil::testing::GuestTest;

constexpr uint32_t kTable = 0x40000000u, kEntries = 0x40010000u, kEntrySize = 1040;
constexpr int32_t kAll = INT32_MAX;  // the table counts every key laid out

class ArtTablesKeyedTableTest : public GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    InstallTable(guest::routine_lists::presentation_art_tables);
  }
  // A table of `keys.size()` entries (count `count`, or the number of keys) with the sorted flag.
  void PutTable(const std::vector<uint32_t>& keys, bool sorted, int32_t count = kAll) {
    PutU32(kTable, uint32_t(count != kAll ? count : int32_t(keys.size())));
    PutU32(kTable + 4, kEntries);
    PutU8(kTable + 8, sorted ? 1 : 0);
    for (size_t i = 0; i < keys.size(); ++i) {
      PutU32(kEntries + kEntrySize * uint32_t(i), keys[i]);
      PutU32(kEntries + kEntrySize * uint32_t(i) + 4, 0xEEEEEEEEu);  // the rest of the entry is not a key
    }
  }
  uint64_t Find(uint32_t routine, uint32_t key) {
    ctx().r1.u64 = kStackTop;
    ctx().r3.u64 = kTable;
    ctx().r4.u64 = key;
    const auto before = Snapshot();
    CallGuest(routine);
    EXPECT_TRUE(before.ChangesOutside({{kStackTop - 0x1000u, 0x1000u}}).empty());
    return ctx().r3.u64;
  }
  int64_t Index(uint32_t key) { return int64_t(Find(addr::KeyedTable_FindIndex, key)); }
};

TEST_F(ArtTablesKeyedTableTest, IndexOfAKey) {
  const struct {
    const char* what;
    std::vector<uint32_t> keys;
    bool sorted;
    int32_t count;
    uint32_t key;
    int64_t index;
  } cases[] = {
      {"sorted, found", {10, 20, 30}, true, kAll, 20, 1},
      {"sorted, between", {10, 20, 30}, true, kAll, 25, -1},
      {"sorted, above all (the entry past the count is not read)", {10, 20, 30, 40}, true, 3, 40, -1},
      {"sorted, below all", {10, 20, 30}, true, kAll, 5, -1},
      {"sorted, first", {10, 20, 30}, true, kAll, 10, 0},
      {"sorted, last", {10, 20, 30}, true, kAll, 30, 2},
      {"sorted, one entry", {7}, true, kAll, 7, 0},
      {"sorted, equal keys give the first", {10, 20, 20, 30}, true, kAll, 20, 1},
      {"sorted, many equal keys", {5, 5, 5, 5, 5, 5, 5}, true, kAll, 5, 0},
      {"sorted, unsigned order", {10, 0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFFu}, true, kAll, 0x80000000u, 2},
      {"sorted, top key", {10, 0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFFu}, true, kAll, 0xFFFFFFFFu, 3},
      {"sorted, empty", {10}, true, 0, 10, -1},
      {"sorted, negative count", {10}, true, -3, 10, -1},
      {"unsorted, found", {30, 10, 20}, false, kAll, 20, 2},
      {"unsorted, missing", {30, 10, 20}, false, kAll, 40, -1},
      {"unsorted, first of equal keys", {30, 20, 20}, false, kAll, 20, 1},
      {"unsorted, past the count", {30, 10, 20}, false, 2, 20, -1},
      {"unsorted, empty", {30}, false, 0, 30, -1},
      {"unsorted, negative count", {30}, false, -1000, 30, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    PutTable(c.keys, c.sorted, c.count);
    EXPECT_EQ(Index(c.key), c.index) << "the index is a sign-extended word";
  }
}

TEST_F(ArtTablesKeyedTableTest, SortedSearchFindsEveryKeyOfALargerTable) {
  std::vector<uint32_t> keys;
  for (uint32_t i = 0; i < 37; ++i) keys.push_back(3 * i + 1);
  PutTable(keys, true);
  for (uint32_t i = 0; i < 37; ++i) {
    EXPECT_EQ(Index(3 * i + 1), int64_t(i));
    EXPECT_EQ(Index(3 * i + 2), -1);
  }
}

TEST_F(ArtTablesKeyedTableTest, FindGivesTheEntryAddressOrZero) {
  PutTable({10, 20, 30}, true);
  EXPECT_EQ(Find(addr::KeyedTable_Find, 20), kEntries + kEntrySize);
  EXPECT_EQ(Find(addr::KeyedTable_Find, 10), kEntries);
  EXPECT_EQ(Find(addr::KeyedTable_Find, 25), 0u);
  EXPECT_EQ(addr::EffectDef_FindById, addr::KeyedTable_FindIndex);
}

// The address lookup goes through the index lookup in the function table, so a replaced index lookup serves it.
TEST_F(ArtTablesKeyedTableTest, FindAsksTheIndexLookupThroughTheTable) {
  PutTable({10, 20, 30}, true);
  Stub(addr::KeyedTable_FindIndex, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 2; });
  EXPECT_EQ(Find(addr::KeyedTable_Find, 99), kEntries + 2 * kEntrySize);
  ASSERT_EQ(CallsTo(addr::KeyedTable_FindIndex).size(), 1u);
  EXPECT_EQ(CallsTo(addr::KeyedTable_FindIndex)[0].r3(), kTable);
  EXPECT_EQ(CallsTo(addr::KeyedTable_FindIndex)[0].r4(), 99u);
  Stub(addr::KeyedTable_FindIndex, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = uint64_t(-1); });
  EXPECT_EQ(Find(addr::KeyedTable_Find, 10), 0u);
}

}  // namespace
