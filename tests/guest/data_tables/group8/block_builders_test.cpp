// The block-pool builders of the group and bank units: each fills its table first, then copies its blocks
// whole from their templates, in table order, to the addresses the table holds, and writes nothing else; the
// bank's fourth builder in both images.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "guest/data_tables/group5/routines.h"
#include "guest/data_tables/group8/routines.h"
#include "tests/guest/data_tables/support/unit_test_support.h"

namespace {

using pugil::testing::DescribeChanges;
using pugil::testing::ImageScope;
using data_tables_test::StartupUnitTest;
namespace addr = guest::addr;

// Describes each block builder as data and runs them through one shared check. Cases gives the
// table, pool, block sizes and template addresses; Check works out each destination by adding up
// the sizes, calls the builder and compares table entries, recorded copies, copied bytes and the
// extent of the writes. Addresses go through guest::GA as they are used, so a case written with
// base addresses also serves the other image. A test must install the routines, stub the copy and
// lay the read-only data before it calls Check.
struct BuilderCase {
  const char* name;
  uint32_t builder;
  uint32_t table;
  uint32_t pool;
  std::vector<uint32_t> sizes;
  std::vector<uint32_t> sources;
};

// The bank case must stay last, because the two-image test picks it with back(). In each case
// sizes and sources run in parallel, one pair for each block in table order.
std::vector<BuilderCase> Cases() {
  return {
      {"group pool 2",
       addr::PoolObjAnimGroup_CopyBlocks2,
       0x83B47730u,
       0x84A8AF58u,
       {32, 202, 58, 90, 34, 34, 34, 34, 34, 34, 50, 50, 50, 50, 50, 50, 82, 82, 82},
       {0x820D0724u, 0x820D0CE0u, 0x820A87ACu, 0x820A8750u, 0x820A872Cu, 0x820A8708u, 0x820A86E4u, 0x820A86C0u,
        0x820D0CB8u, 0x820A869Cu, 0x820D06F0u, 0x820D06BCu, 0x820D0C84u, 0x820D0C50u, 0x820A8668u, 0x820D0C1Cu,
        0x820D0BC8u, 0x820D0668u, 0x820D0610u}},
      {"group pool 3",
       addr::PoolObjAnimGroup_CopyBlocks3,
       0x83B4777Cu,
       0x84A8AE88u,
       {166, 42},
       {0x820D0770u, 0x820D0744u}},
      {"group pool 5",
       addr::PoolObjAnimGroup_CopyBlocks5,
       0x83B47798u,
       0x84A8AA50u,
       {164, 164, 150, 150, 26},
       {0x820D0A90u, 0x820D09E8u, 0x820D0950u, 0x820D08B8u, 0x820D089Cu}},
      {"bank pool 4",
       addr::PoolObjAnimBank_CopyBlocks4,
       0x83B479F0u,
       0x84A8BAE0u,
       {22, 40, 34, 68, 118, 80, 50, 80, 80},
       {0x820D1BB0u, 0x820D1B88u, 0x820D1B64u, 0x820D1B20u, 0x820D1AA8u, 0x820D1A58u, 0x820D1A20u, 0x820D19D0u,
        0x820D1980u}},
  };
}

class Group8BlockBuildersTest : public StartupUnitTest {
 protected:
  void Check(const BuilderCase& c) {
    SCOPED_TRACE(c.name);
    // One test runs several cases in the same fixture, so copies recorded for the previous case
    // have to go first.
    ClearCalls();
    uint32_t pool_size = 0;
    for (const uint32_t s : c.sizes) pool_size += s;
    const auto before = Snapshot();
    CallGuest(guest::GA(c.builder));
    EXPECT_EQ(ctx().lr, kTestReturn);
    std::vector<CopyCall> expected;
    // The pool address is translated once and then moved on by each size. For group pool 3, entry
    // 0 is 0x84A8AE88 and entry 1 is 0x84A8AE88 + 166 = 0x84A8AF2E.
    uint32_t at = guest::GA(c.pool);
    for (size_t k = 0; k < c.sizes.size(); ++k) {
      EXPECT_EQ(U32(guest::GA(c.table) + 4 * uint32_t(k)), at) << k;
      expected.push_back({at, guest::GA(c.sources[k]), c.sizes[k]});
      at += c.sizes[k];
    }
    EXPECT_EQ(CopiesTo(addr::Console_memcpy), expected);
    for (const CopyCall& copy : expected) {
      // A mismatch ends this Check at once and skips its test for stray writes; the caller still
      // goes on to the next case.
      for (uint32_t i = 0; i < copy.size; ++i) ASSERT_EQ(U8(copy.to + i), Pattern(copy.from + i)) << copy.to;
    }
    const auto changes =
        before.ChangesOutside({{guest::GA(c.table), 4 * uint32_t(c.sizes.size())}, {guest::GA(c.pool), pool_size}});
    EXPECT_TRUE(changes.empty()) << DescribeChanges(changes);
  }
};

TEST_F(Group8BlockBuildersTest, EachBlockIsCopiedWholeToItsTableEntry) {
  InstallTable(guest::routine_lists::data_tables_group5);
  InstallTable(guest::routine_lists::data_tables_group8);
  StubMemoryCopy(addr::Console_memcpy);
  // These entries are the packed addresses Check computes for group pool 5: 0x84A8AA50 + 164 =
  // 0x84A8AAF4. A change to that case's sizes needs the same change here.
  StubFiller(addr::PoolObjAnimGroup_FillBlockTable5, 0x83B47798u,
             {0x84A8AA50u, 0x84A8AAF4u, 0x84A8AB98u, 0x84A8AC2Eu, 0x84A8ACC4u});
  LayReadOnly();
  for (const BuilderCase& c : Cases()) Check(c);
}

// The Title Update runs the bank's fourth builder and its filler at their own places, with the table 0x80
// and the pool 0x520 bytes higher.
TEST_F(Group8BlockBuildersTest, TheBankBuilderInBothImages) {
  for (const guest::Image image : pugil::testing::kBothImages) {
    // The scope has to come first, since the GA calls below depend on the image it selects.
    ImageScope scope(image);
    if (image == guest::Image::Base013) {
      InstallTable(guest::routine_lists::data_tables_group5);
      InstallTable(guest::routine_lists::data_tables_group8);
    } else {
      Install(guest::addr_b::PoolObjAnimBank_CopyBlocks4, &guest::PoolObjAnimBank_CopyBlocks4);
      Install(guest::addr_b::PoolObjAnimBank_FillBlockTable4, &guest::PoolObjAnimBank_FillBlockTable4);
      // Pins the translation itself. Check passes its expected addresses through GA too, so it
      // could not notice a wrong mapping on its own.
      EXPECT_EQ(guest::GA(0x83B479F0u), 0x83B47A70u);
      EXPECT_EQ(guest::GA(0x84A8BAE0u), 0x84A8C000u);
    }
    StubMemoryCopy(guest::GA(addr::Console_memcpy));
    LayReadOnly();
    Check(Cases().back());
  }
}

}  // namespace
