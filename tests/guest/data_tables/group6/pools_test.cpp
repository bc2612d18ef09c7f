// The paired record lists at 0x84A633B8 and the large block pools at 0x84A63640 and 0x84A65240, built on
// synthetic read-only data.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "guest/data_tables/group6/routines.h"
#include "tests/guest/data_tables/group6/set_test_support.h"

namespace {

using pugil::testing::DescribeChanges;
using data_tables_test::ExpectedCopy;
namespace addr = guest::addr;

// S2 to S35.
const std::vector<ExpectedCopy> kRecords = {
    {0x84A63438u, 0x820BDA04u, 8},  // S2
    {0x84A63440u, 0x820BD9F8u, 12},  // S3
    {0x84A6344Cu, 0x820BD9ECu, 12},  // S4
    {0x84A63458u, 0x820BD9E0u, 10},  // S5
    {0x84A63462u, 0x820BD9D8u, 8},  // S6
    {0x84A6346Au, 0x820BD9CCu, 12},  // S7
    {0x84A63476u, 0x820BD9C0u, 12},  // S8
    {0x84A63482u, 0x820BD9B0u, 14},  // S9
    {0x84A63490u, 0x820BD9A4u, 10},  // S10
    {0x84A6349Au, 0x820BD998u, 10},  // S11
    {0x84A634A4u, 0x820BD98Cu, 12},  // S12
    {0x84A634B0u, 0x820BD980u, 12},  // S13
    {0x84A634BCu, 0x820BD974u, 12},  // S14
    {0x84A634C8u, 0x820BD968u, 12},  // S15
    {0x84A634D4u, 0x820BD95Cu, 12},  // S16
    {0x84A634E0u, 0x820BD950u, 12},  // S17
    {0x84A634ECu, 0x820BD944u, 12},  // S18
    {0x84A634F8u, 0x820BD93Cu, 8},  // S19
    {0x84A63500u, 0x820BD930u, 12},  // S20
    {0x84A6350Cu, 0x820BD924u, 12},  // S21
    {0x84A63518u, 0x820BD918u, 10},  // S22
    {0x84A63522u, 0x820BD910u, 8},  // S23
    {0x84A6352Au, 0x820BD904u, 12},  // S24
    {0x84A63536u, 0x820BD8F8u, 12},  // S25
    {0x84A63542u, 0x820BD8E8u, 14},  // S26
    {0x84A63550u, 0x820BD8DCu, 10},  // S27
    {0x84A6355Au, 0x820BD8D0u, 10},  // S28
    {0x84A63564u, 0x820BD8C4u, 12},  // S29
    {0x84A63570u, 0x820BD8B8u, 12},  // S30
    {0x84A6357Cu, 0x820BD8ACu, 12},  // S31
    {0x84A63588u, 0x820BD8A0u, 12},  // S32
    {0x84A63594u, 0x820BD894u, 12},  // S33
    {0x84A635A0u, 0x820BD888u, 12},  // S34
    {0x84A635ACu, 0x820BD87Cu, 12},  // S35
};

// The base fixture installs the group's routines and stubs the hook point, the sink and the memory
// copy, so a test here only has to build a pool and compare its copies, table words and bytes.
class PoolsTest : public data_tables_test::Group6Test {
 protected:
  // The first two copies cross over: the list at 0x84A633B8 comes from 0x84A635F8, and the one at
  // 0x84A633F8 from 0x84A635B8. Both sources lie inside the pool, right after the last record,
  // while the records come from read-only templates.
  static std::vector<ExpectedCopy> PairedCopies() {
    std::vector<ExpectedCopy> out = {{0x84A633B8u, 0x84A635F8u, 64}, {0x84A633F8u, 0x84A635B8u, 64}};
    out.insert(out.end(), kRecords.begin(), kRecords.end());
    return out;
  }
};

TEST_F(PoolsTest, PairedListsNameBothRunsRecordsAndCopiesRepeat) {
  const auto before = Snapshot();
  Build(addr::Pool84A633B8_Build);
  ExpectCopies(1, PairedCopies());
  // The table has 36 words, two lists and then 34 records, which gives the 144 bytes allowed
  // below. The word after it, 0x83B41A94, already belongs to the table of the 512-byte pool.
  const uint32_t table = 0x83B41A04u;
  EXPECT_EQ(U32(table), 0x84A633B8u);
  EXPECT_EQ(U32(table + 4), 0x84A633F8u);
  for (size_t r = 0; r < kRecords.size(); ++r) EXPECT_EQ(U32(table + 8 + 4 * uint32_t(r)), kRecords[r].destination) << r;
  EXPECT_EQ(kRecords.back().destination + kRecords.back().size, 0x84A635B8u);
  // An entry is a byte distance from the start of its own list: 0x84A633B8 + 0x80 and 0x84A633F8 +
  // 0x40 both give 0x84A63438, which is S2.
  const uint16_t s0[16] = {0x0080, 0x0088, 0x0094, 0x00A0, 0x00AA, 0x00B2, 0x00BE, 0x00CA,
                           0x00D8, 0x00E2, 0x00EC, 0x00F8, 0x0104, 0x0110, 0x011C, 0x0128};
  // The order departs from the first list at entry 8: 0xAC, 0xA2, 0xB8 and 0x98 lead to S12, S11,
  // S13 and S10.
  const uint16_t s1[12] = {0x0040, 0x0048, 0x0054, 0x0060, 0x006A, 0x0072, 0x007E, 0x008A, 0x00AC, 0x00A2, 0x00B8, 0x0098};
  for (uint32_t i = 0; i < 16; ++i) EXPECT_EQ(U16(0x84A633B8u + 2 * i), s0[i]) << i;
  // Entry 15 reached S17 and this one reaches S19 at 0x84A634F8, so S18 is passed over.
  EXPECT_EQ(U16(0x84A633B8u + 32), 0x0140u);
  EXPECT_EQ(U16(0x84A633B8u + 62), 0x01E8u);
  for (uint32_t i = 0; i < 12; ++i) EXPECT_EQ(U16(0x84A633F8u + 2 * i), s1[i]) << i;
  // Every entry of either list leads to a record of the pool, never to A16 or B16.
  for (const uint32_t list : {0x84A633B8u, 0x84A633F8u}) {
    for (uint32_t i = 0; i < 32; ++i) {
      const uint32_t target = list + U16(list + 2 * i);
      bool found = false;
      // Index r stands for S(r + 2), so 16 and 33 are S18 and S35, which have table words but no
      // list entry.
      for (size_t r = 0; r < kRecords.size(); ++r) found = found || (kRecords[r].destination == target && r != 16 && r != 33);
      EXPECT_TRUE(found) << std::hex << list << " " << i;
    }
  }
  EXPECT_EQ(U32(0x84A63638u), 3u);
  // The ranges are pairs of begin and end addresses, with the end not included.
  const auto changes = ChangesOutsideA(before, {{table, table + 144}, {0x84A633B8u, 0x84A6363Cu}});
  EXPECT_TRUE(changes.empty()) << DescribeChanges(changes);

  const auto pool = Bytes(0x84A633B8u, 0x84A6363Cu - 0x84A633B8u);
  // Wipes the first entry, 0x0080, so the comparison with the saved pool holds only if the second
  // build writes it again.
  PutU16(0x84A633B8u, 0);
  ClearCalls();
  Build(addr::Pool84A633B8_Build);
  ExpectCopies(1, PairedCopies());
  EXPECT_EQ(Bytes(0x84A633B8u, 0x84A6363Cu - 0x84A633B8u), pool);
}

TEST_F(PoolsTest, LargeBlocksGoInOneCopyEach) {
  for (int call = 0; call < 2; ++call) {
    ClearCalls();
    const auto before = Snapshot();
    Build(addr::Pool84A65240_Build);
    // 51008 is 0xC740, so the first block ends at 0x84A71980, where the second begins. Their
    // templates lie in the opposite order.
    ExpectCopies(0, {{0x84A65240u, 0x820C0310u, 51008}, {0x84A71980u, 0x820BE310u, 8192}});
    EXPECT_EQ(U32(0x83B41E0Cu), 0x84A65240u);
    EXPECT_EQ(U32(0x83B41E10u), 0x84A71980u);
    EXPECT_EQ(0x84A71980u + 8192, 0x84A73980u);
    EXPECT_EQ(0x820BE310u + 8192, 0x820C0310u);
    const auto changes = ChangesOutsideA(before, {{0x83B41E0Cu, 0x83B41E14u}, {0x84A65240u, 0x84A73980u}});
    EXPECT_TRUE(changes.empty()) << DescribeChanges(changes);
    // This address is inside the first block, so the second pass starts from a damaged pool and
    // must still make both copies.
    PutU32(0x84A70000u, 0);
  }
  for (int call = 0; call < 2; ++call) {
    ClearCalls();
    const auto before = Snapshot();
    Build(addr::Pool84A63640_Build);
    ExpectCopies(1, {{0x84A63640u, 0x820BDA10u, 512}});
    EXPECT_EQ(U32(0x83B41A94u), 0x84A63640u);
    const auto changes = ChangesOutsideA(before, {{0x83B41A94u, 0x83B41A98u}, {0x84A63640u, 0x84A63840u}});
    EXPECT_TRUE(changes.empty()) << DescribeChanges(changes);
    PutU32(0x84A63700u, 0);
  }
}

TEST(PoolsImage, TitleUpdateSources) {
  pugil::testing::ImageScope scope(guest::Image::TitleUpdate023);
  // No single offset turns base addresses into title update ones: this template moves by 0x244,
  // the one at 0x820BDA10 by 0x240, the pool by 0x520 and the table by 0x80.
  EXPECT_EQ(guest::GA(0x820BDA04u), 0x820BDC48u);
  EXPECT_EQ(guest::GA(0x820BD87Cu), 0x820BDAC0u);
  EXPECT_EQ(guest::GA(0x820C0310u), 0x820C0550u);
  EXPECT_EQ(guest::GA(0x820BE310u), 0x820BE550u);
  EXPECT_EQ(guest::GA(0x820BDA10u), 0x820BDC50u);
  // The last byte of the 51008 must move by the same 0x240 as the first, or one copy could not
  // serve the block.
  EXPECT_EQ(guest::GA(0x820C0310u + 51007), 0x820C0550u + 51007);
  EXPECT_EQ(guest::GA(0x84A633B8u), 0x84A638D8u);
  EXPECT_EQ(guest::GA(0x83B41A04u), 0x83B41A84u);
}

}  // namespace
