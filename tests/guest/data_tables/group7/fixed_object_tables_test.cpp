// The fixed-object tables unit on synthetic memory, run on synthetic template addresses for the items that
// do not share the large template: the three select arrays read from the table, the 100 copies, the guard
// bits, and a second run.
#include "guest/data_tables/group7/fixed_object_tables.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "guest/data_tables/group6/routines.h"
#include "guest/data_tables/group7/routines.h"
#include "tests/guest/data_tables/support/unit_test_support.h"

namespace {

using pugil::testing::DescribeChanges;
using data_tables_test::StartupUnitTest;
namespace addr = guest::addr;
namespace fixed = guest::fixed_object_tables;

// Checks fixed::Build against a layout worked out by arithmetic in Item and ArrayEntry. The
// fixture stubs the memory copy and the table filler, fills the shared template with a byte
// pattern and hands Build the own template addresses through own_. The tests then read the guard
// word, the select arrays and the recorded copies. The guard word and the arrays' temporaries
// carry state from one Build to the next, which the second test relies on.
constexpr uint32_t kTable = 0x83B41C70u;
constexpr uint32_t kPool = 0x84A63938u;
constexpr uint32_t kGuardWord = 0x84A65238u;
constexpr uint32_t kShared = 0x82132B00u;

// The items lie back to back in runs of 128-byte and 16-byte objects, and each base is the end of
// the run before it. Items 3 to 23 take 21 * 16 = 0x150 bytes, so 0x84A63AB8 leads to 0x84A63C08
// for item 24. The size check below subtracts neighbouring addresses, so a wrong base also gives a
// wrong size.
uint32_t Item(uint32_t k) {
  if (k < 3) return kPool + 128 * k;
  if (k < 24) return 0x84A63AB8u + 16 * (k - 3);
  if (k < 36) return 0x84A63C08u + 128 * (k - 24);
  if (k < 56) return 0x84A64208u + 16 * (k - 36);
  if (k < 68) return 0x84A64348u + 128 * (k - 56);
  if (k < 91) return 0x84A64948u + 16 * (k - 68);
  return 0x84A64AB8u + 128 * (k - 91);
}

// The table entry that entry j of select array a names.
uint32_t ArrayEntry(uint32_t a, uint32_t j) {
  // Arrays 0 and 1 both put item 23 in entries 16 to 19, while array 2 has four items of its own
  // there, 84 to 87. For array 1, entry 0 is item 36, entry 20 is item 56 and entry 31 is 52 + 2 =
  // item 54.
  static const uint32_t first[3] = {3, 36, 68}, large[3] = {24, 56, 91}, tail[3] = {19, 52, 88};
  if (j < 16) return first[a] + j;
  if (j < 20) return a < 2 ? 23 : 84 + (j - 16);
  if (j < 29) return large[a] + (j - 20);
  return tail[a] + (j - 29);
}

class FixedObjectTablesTest : public StartupUnitTest {
 protected:
  void SetUp() override {
    StartupUnitTest::SetUp();
    StubMemoryCopy(addr::Console_memcpy);
    std::vector<uint32_t> items;
    for (uint32_t k = 0; k < 103; ++k) items.push_back(Item(k));
    StubFiller(addr::FixedObjectTables_FillTable, kTable, items);
    LayReadOnly();
    std::vector<uint8_t> shared(128);
    for (uint32_t i = 0; i < 128; ++i) shared[i] = Pattern(kShared + i);
    PutBytes(kShared, shared);
    // A step of 0x80 keeps even 128-byte templates from overlapping.
    for (uint32_t i = 0; i < fixed::kOwnTemplates; ++i) own_.push_back(0x820BDC80u + 0x80 * i);
  }
  void Build() { fixed::Build(ctx(), base(), own_); }
  std::vector<uint32_t> own_;
};

TEST_F(FixedObjectTablesTest, BuildsTheThreeSelectArraysAndCopiesEveryItem) {
  const auto before = Snapshot();
  Build();
  EXPECT_EQ(U32(kGuardWord), 0x7u);
  const uint32_t temporaries[3] = {0x84A651B8u, 0x84A65138u, 0x84A650B8u};
  for (uint32_t a = 0; a < 3; ++a) {
    for (uint32_t j = 0; j < 32; ++j) EXPECT_EQ(U32(Item(a) + 4 * j), Item(ArrayEntry(a, j))) << a << "," << j;
    EXPECT_EQ(Bytes(Item(a), 128), Bytes(temporaries[a], 128)) << a;
  }
  for (uint32_t j = 16; j < 20; ++j) EXPECT_EQ(U32(Item(1) + 4 * j), 0x84A63BF8u);
  // The copies: the three arrays from their temporaries, then items 3 to 102 in table order.
  const auto copies = CopiesTo(addr::Console_memcpy);
  ASSERT_EQ(copies.size(), 103u);
  uint32_t own = 0, shared = 0;
  for (uint32_t k = 0; k < 103; ++k) {
    // Item 102 has no successor to subtract, so the first temporary, which starts right after it,
    // closes the range: 0x84A650B8 - 0x84A65038 = 128.
    const uint32_t size = k == 102 ? 0x84A650B8u - Item(k) : Item(k + 1) - Item(k);
    EXPECT_EQ(copies[k].to, Item(k)) << k;
    EXPECT_EQ(copies[k].size, size) << k;
    if (k < 3) {
      EXPECT_EQ(copies[k].from, temporaries[k]);
      continue;
    }
    const bool from_shared = copies[k].from == kShared;
    shared += from_shared;
    // The index moves on just for items that do not use the shared template, so own templates must
    // be used up in list order.
    EXPECT_EQ(copies[k].from, from_shared ? kShared : own_[own++]) << k;
    ExpectCopy(Item(k), copies[k].from, size);
  }
  EXPECT_EQ(shared, 25u);
  EXPECT_EQ(own, fixed::kOwnTemplates);
  for (const uint32_t k : {24u, 56u, 58u, 61u, 91u, 96u}) EXPECT_NE(copies[k].from, kShared) << k;
  for (const uint32_t k : {25u, 35u, 57u, 62u, 92u, 97u, 102u}) EXPECT_EQ(copies[k].from, kShared) << k;
  const auto changes = before.ChangesOutside({{kTable, 4 * 103}, {kPool, 0x84A6523Cu - kPool}});
  EXPECT_TRUE(changes.empty()) << DescribeChanges(changes);
}

TEST_F(FixedObjectTablesTest, ASecondRunCopiesTheArraysWithoutWritingThemAgain) {
  Build();
  // The changed word reaches item 1 if the second run copies the temporary, and survives in the
  // temporary if the guard bit stops the rewrite.
  PutU32(0x84A65138u, 0x12345678u);  // array 1's temporary
  ClearCalls();
  Build();
  EXPECT_EQ(U32(Item(1)), 0x12345678u);
  EXPECT_EQ(U32(0x84A65138u), 0x12345678u);
  EXPECT_EQ(CopiesTo(addr::Console_memcpy).size(), 103u);
}

}  // namespace
