// The move parameter tables of the two rule sets, built on synthetic read-only data.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "guest/data_tables/group6/routines.h"
#include "tests/guest/data_tables/group6/set_test_support.h"

namespace {

using pugil::testing::DescribeChanges;
using data_tables_test::ExpectedCopy;
namespace addr = guest::addr;

// Describes each parameter array by its place, size and source, and checks that the two builders
// reproduce those descriptions in guest memory. ExpectBuilt does the common work: it runs a
// builder, then compares the pointer table, the array contents, the recorded copies and the range
// written. Rule set 1 is derived from the first 44 rows of rule set 0, so a change to one of those
// rows alters both expectations. The 8- and 12-byte arrays are expected to go through the copy
// routine; those of 1, 2 and 4 bytes must leave no recorded copy.
struct Array {
  uint32_t address;
  uint32_t size;
  bool memory_copy;
  uint32_t source;
};

// Rule set 0's 74 arrays.
const std::vector<Array> kTable0 = {
    {0x84A63840u, 12, true, 0x820BDC48u},  // 0
    {0x84A6384Cu, 4, false, 0x820BDC44u},  // 1
    {0x84A63850u, 4, false, 0x820BDC78u},  // 2
    {0x84A63854u, 4, false, 0x820BDC74u},  // 3
    {0x84A63858u, 4, false, 0x820BDC20u},  // 4
    {0x84A6385Cu, 8, true, 0x820BDC3Cu},  // 5
    {0x84A63864u, 4, false, 0x820BDC68u},  // 6
    {0x84A63868u, 12, true, 0x820BDC30u},  // 7
    {0x84A63874u, 1, false, 0x820BDC5Au},  // 8
    {0x84A63875u, 1, false, 0x820BDC5Au},  // 9
    {0x84A63876u, 1, false, 0x820BDC5Au},  // 10
    {0x84A63877u, 1, false, 0x820BDC5Au},  // 11
    {0x84A63878u, 2, false, 0x820BDC58u},  // 12
    {0x84A6387Au, 1, false, 0x820BDC5Au},  // 13
    {0x84A6387Bu, 1, false, 0x820BDC5Au},  // 14
    {0x84A6387Cu, 1, false, 0x820BDC5Au},  // 15
    {0x84A6387Du, 1, false, 0x820BDC5Au},  // 16
    {0x84A6387Eu, 1, false, 0x820BDC5Au},  // 17
    {0x84A6387Fu, 1, false, 0x820BDC5Au},  // 18
    {0x84A63880u, 2, false, 0x820BDC58u},  // 19
    {0x84A63882u, 1, false, 0x820BDC5Au},  // 20
    {0x84A63883u, 1, false, 0x820BDC5Au},  // 21
    {0x84A63884u, 1, false, 0x820BDC5Au},  // 22
    {0x84A63885u, 1, false, 0x820BDC5Au},  // 23
    {0x84A63886u, 1, false, 0x820BDC11u},  // 24
    {0x84A63887u, 1, false, 0x820BDC5Au},  // 25
    {0x84A63888u, 1, false, 0x820BDC5Au},  // 26
    {0x84A63889u, 1, false, 0x820BDC5Au},  // 27
    {0x84A6388Au, 2, false, 0x820BDC2Cu},  // 28
    {0x84A6388Cu, 1, false, 0x820BDC54u},  // 29
    {0x84A6388Du, 1, false, 0x820BDC5Au},  // 30
    {0x84A6388Eu, 1, false, 0x820BDC2Eu},  // 31
    {0x84A6388Fu, 1, false, 0x820BDC54u},  // 32
    {0x84A63890u, 1, false, 0x820BDC54u},  // 33
    {0x84A63891u, 1, false, 0x820BDC10u},  // 34
    {0x84A63892u, 1, false, 0x820BDC54u},  // 35
    {0x84A63893u, 1, false, 0x820BDC5Au},  // 36
    {0x84A63894u, 1, false, 0x820BDC5Au},  // 37
    {0x84A63895u, 1, false, 0x820BDC5Au},  // 38
    {0x84A63896u, 2, false, 0x820BDC2Cu},  // 39
    {0x84A63898u, 1, false, 0x820BDC5Au},  // 40
    {0x84A63899u, 1, false, 0x820BDC5Au},  // 41
    {0x84A6389Au, 1, false, 0x820BDC5Au},  // 42
    {0x84A6389Bu, 1, false, 0x820BDC5Au},  // 43
    {0x84A6389Cu, 8, true, 0x820BDC24u},  // 44
    {0x84A638A4u, 4, false, 0x820BDC44u},  // 45
    {0x84A638A8u, 4, false, 0x820BDC20u},  // 46
    {0x84A638ACu, 4, false, 0x820BDC74u},  // 47
    {0x84A638B0u, 4, false, 0x820BDC20u},  // 48
    {0x84A638B4u, 8, true, 0x820BDC18u},  // 49
    {0x84A638BCu, 4, false, 0x820BDC14u},  // 50
    {0x84A638C0u, 1, false, 0x820BDC5Au},  // 51
    {0x84A638C1u, 1, false, 0x820BDC5Au},  // 52
    {0x84A638C2u, 1, false, 0x820BDC5Au},  // 53
    {0x84A638C3u, 1, false, 0x820BDC5Au},  // 54
    {0x84A638C4u, 1, false, 0x820BDC5Au},  // 55
    {0x84A638C5u, 1, false, 0x820BDC5Au},  // 56
    {0x84A638C6u, 1, false, 0x820BDC5Au},  // 57
    {0x84A638C7u, 1, false, 0x820BDC5Au},  // 58
    {0x84A638C8u, 1, false, 0x820BDC5Au},  // 59
    {0x84A638C9u, 1, false, 0x820BDC11u},  // 60
    {0x84A638CAu, 1, false, 0x820BDC5Au},  // 61
    {0x84A638CBu, 1, false, 0x820BDC5Au},  // 62
    {0x84A638CCu, 1, false, 0x820BDC5Au},  // 63
    {0x84A638CDu, 1, false, 0x820BDC54u},  // 64
    {0x84A638CEu, 1, false, 0x820BDC54u},  // 65
    {0x84A638CFu, 1, false, 0x820BDC10u},  // 66
    {0x84A638D0u, 1, false, 0x820BDC2Eu},  // 67
    {0x84A638D1u, 1, false, 0x820BDC54u},  // 68
    {0x84A638D2u, 1, false, 0x820BDC5Au},  // 69
    {0x84A638D3u, 1, false, 0x820BDC5Au},  // 70
    {0x84A638D4u, 1, false, 0x820BDC5Au},  // 71
    {0x84A638D5u, 1, false, 0x820BDC5Au},  // 72
    {0x84A638D6u, 1, false, 0x820BDC5Au},  // 73
};

// 74 pointers of 4 bytes take 296 (0x128) bytes, so this table ends exactly where rule set 1's
// begins.
constexpr uint32_t kTable0Address = 0x83B41A98u;
constexpr uint32_t kTable1Address = 0x83B41BC0u;
constexpr uint32_t kPool0 = 0x84A63840u;
// Lies 0x98 (152) bytes above pool 0, one byte more than the 151 that rule set 0 fills.
constexpr uint32_t kPool1 = 0x84A638D8u;

// Rule set 1's 44: rule set 0's first 44 moved to pool 1, with other sources for entries 5 and 7.
std::vector<Array> Table1() {
  std::vector<Array> out(kTable0.begin(), kTable0.begin() + 44);
  // Keeps each array's distance from the start of its pool. Entry 8, for example, moves from
  // 0x84A63874 to 0x84A6390C, 0x34 bytes into either pool.
  for (Array& a : out) a.address = a.address - kPool0 + kPool1;
  // Only the sources change. Sizes and the way of copying stay those of rule set 0, so the later
  // entries do not move.
  out[5].source = 0x820BDC6Cu;
  out[7].source = 0x820BDC5Cu;
  return out;
}

class MoveParamsTest : public data_tables_test::Group6Test {
 protected:

  // Runs one builder and checks its whole result. The list must not be empty, because its first
  // address is taken as the start of the pool; pool_end is the first address after the last array.
  // Callers clear the recorded calls beforehand, so the copies compared belong to this build
  // alone.
  void ExpectBuilt(uint32_t builder, uint32_t table, const std::vector<Array>& arrays, uint32_t pool_end) {
    // Taken before the build but after a caller's deliberate damage, so repairing that damage
    // counts as a change and must also fall inside the permitted ranges.
    const auto before = Snapshot();
    Build(builder);
    std::vector<ExpectedCopy> copies;
    for (size_t i = 0; i < arrays.size(); ++i) {
      const Array& a = arrays[i];
      EXPECT_EQ(U32(table + 4 * uint32_t(i)), a.address) << i;
      EXPECT_EQ(Bytes(a.address, a.size), Bytes(a.source, a.size)) << i;
      // Keeps table order. For rule set 0 this leaves entries 0, 5, 7, 44 and 49; for rule set 1
      // only the first three of them.
      if (a.memory_copy) copies.push_back({a.address, a.source, a.size});
    }
    ExpectCopies(0, copies);
    // Four bytes for each table entry, and the pool up to but not including pool_end. A write one
    // byte too far fails here.
    const auto changes = ChangesOutsideA(before, {{table, table + 4 * uint32_t(arrays.size())}, {arrays[0].address, pool_end}});
    EXPECT_TRUE(changes.empty()) << DescribeChanges(changes);
  }
};

TEST_F(MoveParamsTest, RuleSetZeroFillsSeventyFourArraysBackToBack) {
  ASSERT_EQ(kTable0.size(), 74u);
  uint32_t at = kPool0;
  for (const Array& a : kTable0) {
    // Each address must equal the sum of the sizes before it, which checks the expected rows
    // themselves before a builder is judged by them.
    EXPECT_EQ(a.address, at);
    at += a.size;
  }
  EXPECT_EQ(at, 0x84A638D7u);  // 151 bytes; the byte before pool 1 is not written
  // The first pass builds from the initial state. The second starts with entry 8 overwritten and
  // must give the same result with the same copies, so the builder may not skip work because it
  // has already run.
  for (int call = 0; call < 2; ++call) {
    if (call) PutU8(0x84A63874u, 0xEE);  // a changed array is restored
    ClearCalls();
    ExpectBuilt(addr::MoveParams0_Build, kTable0Address, kTable0, 0x84A638D7u);
  }
  // This is the spare byte between the two pools, still zero after both passes.
  EXPECT_EQ(U8(0x84A638D7u), 0u);
}

TEST_F(MoveParamsTest, RuleSetOneDiffersOnlyInEntriesFiveAndSeven) {
  const auto arrays = Table1();
  EXPECT_EQ(arrays[8].address, 0x84A6390Cu);
  // The first 44 arrays take 92 (0x5C) bytes, and 0x84A638D8 + 0x5C = 0x84A63934.
  EXPECT_EQ(arrays.back().address + arrays.back().size, 0x84A63934u);
  for (int call = 0; call < 2; ++call) {
    // Entry 8 again, this time in pool 1.
    if (call) PutU8(0x84A6390Cu, 0xEE);
    ClearCalls();
    ExpectBuilt(addr::MoveParams1_Build, kTable1Address, arrays, 0x84A63934u);
  }
  ClearCalls();
  // Fills rule set 0 as well, so that both pools can be compared. They do not overlap, so rule set
  // 1's arrays stay as built.
  ExpectBuilt(addr::MoveParams0_Build, kTable0Address, kTable0, 0x84A638D7u);
  for (uint32_t k = 0; k < 44; ++k) {
    const bool same = Bytes(U32(kTable0Address + 4 * k), kTable0[k].size) == Bytes(U32(kTable1Address + 4 * k), kTable0[k].size);
    // Works in both directions: 42 entries must match, and entries 5 and 7 must differ. The second
    // part needs synthetic data whose bytes are not the same at the two sources.
    EXPECT_EQ(same, k != 5 && k != 7) << k;
  }
}

}  // namespace
